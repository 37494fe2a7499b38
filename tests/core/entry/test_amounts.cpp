/*
 * Exercises the amount helpers in moque::entry through QTest data-driven pairs: each `_data` slot
 * declares columns and named rows, and the matching slot fetches one row at a time and checks the
 * returned AmountText, TotalCheck or RateResult. Success rows check ok() and the text. Failure
 * rows check the exact error constant or message and, where asserted, that text is left empty. The
 * rows cover capital words, digit boxes, input normalisation, money formatting, reading boxes
 * back, sum limits, total checks, waybill formats and currency conversion.
 */
#include "entry/Amounts.h"

#include <QTest>

using namespace moque::entry;

// QTest runs every private slot as a test function, feeding each `x_data` row to the slot `x`.
// Q_OBJECT plus the moc include at the end are required because the class lives in this .cpp file.
class TestAmounts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void chineseCapital_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("expected");
        // The expected strings pin the word layout: skipped places between nonzero digits collapse
        // to one zero character (1005.30), a zero jiao before a nonzero fen also gives one zero
        // (1010.01), and results without a fen part end in the closing character.
        QTest::newRow("zeros in the middle") << "1005.30" << "壹仟零伍元叁角整";
        QTest::newRow("100000") << "100000" << "壹拾万元整";
        QTest::newRow("100010") << "100010" << "壹拾万零壹拾元整";
        QTest::newRow("1000001") << "1000001" << "壹佰万零壹元整";
        QTest::newRow("one yi") << "100000000" << "壹亿元整";
        QTest::newRow("zero jiao, some fen") << "1010.01" << "壹仟零壹拾元零壹分";
        QTest::newRow("all places") << "12345678.9" << "壹仟贰佰叁拾肆万伍仟陆佰柒拾捌元玖角整";
        QTest::newRow("no zero before jiao") << "20000000.1" << "贰仟万元壹角整";
        QTest::newRow("10.5") << "10.5" << "壹拾元伍角整";
        QTest::newRow("10") << "10" << "壹拾元整";
        QTest::newRow("110") << "110" << "壹佰壹拾元整";
        QTest::newRow("50") << "50" << "伍拾元整";
        QTest::newRow("1") << "1" << "壹元整";
        QTest::newRow("jiao without fen") << "0.1" << "壹角整";
        QTest::newRow("fen only") << "0.05" << "伍分";
        QTest::newRow("negative") << "-12.5" << "负壹拾贰元伍角整";
        QTest::newRow("exactly 0") << "0" << "零元整";
        QTest::newRow("0.00") << "0.00" << "零元整";
        // Rounding happens at the fen: 0.125 is 12.5 fen, which becomes 13 fen, printed as one
        // jiao three fen; 0.004 is 0.4 fen, which becomes 0 and prints as the zero result.
        QTest::newRow("rounds half up") << "0.125" << "壹角叁分";
        QTest::newRow("rounds to zero") << "0.004" << "零元整";
        QTest::newRow("yi and wan") << "100050000" << "壹亿零伍万元整";
        // Thirteen integer digits is the widest accepted amount; the failure rows show that
        // 10000000000000 is refused.
        QTest::newRow("largest") << "9999999999999.99"
                                 << "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分";
        // Surrounding blanks are trimmed before parsing.
        QTest::newRow("padded by blanks") << " 50 " << "伍拾元整";
    }
    void chineseCapital()
    {
        QFETCH(QString, amount);
        QFETCH(QString, expected);
        const AmountText r = toChineseCapital(amount);
        // The error text is passed as the failure message, so a broken row reports why conversion
        // failed.
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.text, expected);
    }

    void chineseCapitalFailures_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");
        QTest::newRow("one beyond the largest") << "10000000000000" << kDigitLimitExceeded;
        // This row rounds up to 10000000000000 yuan, so the limit is checked after rounding, not
        // on the typed digits.
        QTest::newRow("rounds beyond the largest") << "9999999999999.995" << kDigitLimitExceeded;
        // A value past the qint64 range is still reported as a digit-limit error, not as a bad
        // number.
        QTest::newRow("far beyond qint64") << "123456789012345678901234" << kDigitLimitExceeded;
        QTest::newRow("letters") << "abc" << kNotANumber;
        QTest::newRow("empty") << "" << kNotANumber;
        QTest::newRow("two points") << "1.2.3" << kNotANumber;
        // Unlike toCapitalDigits, this function does not strip thousands separators.
        QTest::newRow("separator") << "1,005.30" << kNotANumber;
        QTest::newRow("sign only") << "-" << kNotANumber;
    }
    void chineseCapitalFailures()
    {
        QFETCH(QString, amount);
        QFETCH(QString, message);
        const AmountText r = toChineseCapital(amount);
        QVERIFY(!r.ok());
        QCOMPARE(r.error, message);
        QVERIFY(r.text.isEmpty());
    }

    void chineseCapitalFromFen()
    {
        // The qint64 overload takes fen: 100530 fen is 1005.30 yuan, so it yields the same text as
        // the string row.
        QCOMPARE(toChineseCapital(qint64(100530)).text, QStringLiteral("壹仟零伍元叁角整"));
        // Negative amounts are bounded by the same magnitude as positive ones; qint64 min and
        // -kMaxCapitalFen - 1 both fail.
        QCOMPARE(toChineseCapital(std::numeric_limits<qint64>::min()).error, kDigitLimitExceeded);
        QCOMPARE(toChineseCapital(-kMaxCapitalFen - 1).error, kDigitLimitExceeded);
    }

    // Here `count` is the number of integer boxes and `format` picks the decimals. For example,
    // "1005.3" with 7 and "0.00" zero-pads the integer part to 0001005, appends 30, and gives nine
    // characters.
    void capitalDigits_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        QTest::newRow("seven digits") << "1005.3" << 7 << "0.00" << "零零零壹零零伍叁零";
        QTest::newRow("no decimals") << "88" << 4 << "0" << "零零捌捌";
        QTest::newRow("one decimal") << "6.78" << 2 << "0.0" << "零陆捌";
        QTest::newRow("point format") << "6.78" << 2 << ".0" << "零陆捌";
        // An unrecognised format falls back to two decimals, so 6.785 rounds to 6.79 and fills one
        // integer box.
        QTest::newRow("other format is two decimals") << "6.785" << 1 << "#" << "陆柒玖";
        QTest::newRow("separators removed") << "1,005.30" << 4 << ".00" << "壹零零伍叁零";
        QTest::newRow("exactly fills") << "9999" << 4 << "0" << "玖玖玖玖";
        // An amount of zero gives a single zero character whatever the box count. In contrast,
        // 0.29 is padded to the full 3 + 2 boxes.
        QTest::newRow("zero is one box") << "0" << 7 << "0.00" << "零";
        QTest::newRow("0.00 is one box") << "0.00" << 7 << "0.00" << "零";
        QTest::newRow("fraction only") << "0.29" << 3 << "0.00" << "零零零贰玖";
        QTest::newRow("row 6 boxes") << "999999999.99" << 9 << ".00" << "玖玖玖玖玖玖玖玖玖玖玖";
    }
    void capitalDigits()
    {
        QFETCH(QString, amount);
        QFETCH(int, count);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        const AmountText r = toCapitalDigits(amount, count, format);
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.text, expected);
        // The filler never shows in the result.
        QCOMPARE(toCapitalDigits(amount, count, format, u'*').text, expected);
    }

    void capitalDigitsOverflow_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("message");
        // 1005 needs four integer boxes, but only three are given.
        QTest::newRow("too many digits") << "1005.3" << 3 << "0.00" << kDigitLimitExceeded;
        // 999.995 rounds to 1000.00, which carries into a fourth integer digit; 99.5 with no
        // decimals likewise rounds to 100.
        QTest::newRow("rounding carries over") << "999.995" << 3 << "0.00" << kDigitLimitExceeded;
        QTest::newRow("rounding without decimals") << "99.5" << 2 << "0" << kDigitLimitExceeded;
        QTest::newRow("billion on nine boxes") << "1000000000" << 9 << ".00" << kDigitLimitExceeded;
        // Negative amounts are refused with the digit-limit error, not the not-a-number error.
        QTest::newRow("negative") << "-5" << 3 << "0.00" << kDigitLimitExceeded;
        QTest::newRow("huge") << "123456789012345678901" << 30 << "0.00" << kDigitLimitExceeded;
        QTest::newRow("letters") << "12a" << 5 << "0.00" << kNotANumber;
    }
    void capitalDigitsOverflow()
    {
        QFETCH(QString, amount);
        QFETCH(int, count);
        QFETCH(QString, format);
        QFETCH(QString, message);
        const AmountText r = toCapitalDigits(amount, count, format);
        QCOMPARE(r.error, message);
        QVERIFY(r.text.isEmpty());
    }

    void normalize_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        // normalizeDigits maps full-width digits, full-width commas and stops, and the ideographic
        // full stop to ASCII. It drops currency signs, separators and the yuan character, keeps
        // the minus sign, and returns empty when no digits remain.
        QTest::newRow("full-width with yuan") << "１，２３４．５元" << "1234.5";
        QTest::newRow("currency sign and separators") << "￥1,005.30" << "1005.30";
        QTest::newRow("full-width") << "１２３．５０" << "123.50";
        QTest::newRow("ideographic full stop") << "12。5" << "12.5";
        QTest::newRow("letters only") << "abc" << "";
        QTest::newRow("blank") << "   " << "";
        QTest::newRow("negative kept") << " -12.5 " << "-12.5";
        QTest::newRow("all full-width digits") << "０１２３４５６７８９" << "0123456789";
    }
    void normalize()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QCOMPARE(normalizeDigits(typed), expected);
    }

    // Both forms round to two decimals, half away from zero (-2.345 gives -2.35). The grouped form
    // inserts a comma every three integer digits, and a carry can add a digit, as in 999.999
    // becoming 1,000.00.
    void money_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("grouped");
        QTest::newRow("1005.3") << "1005.3" << "1005.30" << "1,005.30";
        QTest::newRow("1234567") << "1234567" << "1234567.00" << "1,234,567.00";
        QTest::newRow("three digits") << "999.999" << "1000.00" << "1,000.00";
        QTest::newRow("zero") << "0" << "0.00" << "0.00";
        QTest::newRow("fen only") << "0.05" << "0.05" << "0.05";
        QTest::newRow("half away from zero") << "-2.345" << "-2.35" << "-2.35";
        QTest::newRow("negative grouped") << "-1234.5" << "-1234.50" << "-1,234.50";
        QTest::newRow("just below a billion") << "999999999.99" << "999999999.99" << "999,999,999.99";
    }
    void money()
    {
        QFETCH(QString, amount);
        QFETCH(QString, plain);
        QFETCH(QString, grouped);
        QCOMPARE(formatMoney(amount, false).text, plain);
        QCOMPARE(formatMoney(amount, true).text, grouped);
    }

    void moneyFailures()
    {
        QCOMPARE(formatMoney(QStringLiteral("12x"), true).error, kNotANumber);
        // A 17-digit string is reported as not-a-number here, unlike toChineseCapital, which
        // reports the digit limit.
        QCOMPARE(formatMoney(QStringLiteral("99999999999999999"), false).error, kNotANumber);
        // The fen overload formats the most negative qint64 digit for digit, with its last two
        // digits as fen, even though its magnitude has no positive qint64 counterpart.
        QCOMPARE(formatMoney(std::numeric_limits<qint64>::min(), true).text,
                 QStringLiteral("-92,233,720,368,547,758.08"));
    }

    // The eleven boxes read from high place to low, ending with yuan, jiao and fen. Blank boxes
    // and leading zeros are skipped, while a zero after the first nonzero digit keeps its unit.
    // All-zero or all-blank input gives an empty string, and passing false as the second argument
    // gives an empty string for every row.
    void noStandard_data()
    {
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("1005.30") << QStringList{"", "", "", "", "", "壹", "零", "零", "伍", "叁", "零"}
                                 << "壹仟零佰零拾伍元叁角零分";
        QTest::newRow("leading zeros skipped")
            << QStringList{"零", "零", "零", "零", "零", "零", "零", "零", "零", "贰", "玖"} << "贰角玖分";
        QTest::newRow("all zeros") << QStringList(11, QStringLiteral("零")) << "";
        QTest::newRow("all empty") << QStringList(11, QString()) << "";
    }
    void noStandard()
    {
        QFETCH(QStringList, boxes);
        QFETCH(QString, expected);
        QCOMPARE(capitalFromBoxes(boxes), expected);
        QCOMPARE(capitalFromBoxes(boxes, false), QString());
    }

    void noStandardFromDigits()
    {
        // The receipt total row: eleven capital digits spread into the boxes, read back.
        const QString digits = toCapitalDigits(QStringLiteral("1005.30"), 9, QStringLiteral(".00")).text;
        QCOMPARE(digits.size(), 11);
        QStringList boxes;
        for (const QChar c : digits)
            boxes << QString(c);
        QCOMPARE(capitalFromBoxes(boxes), QStringLiteral("壹仟零佰零拾伍元叁角零分"));
    }

    // The limit is read from the zero pattern: with n integer zeros and two decimal places it is
    // 10^(n+2) - 1 fen. For example, four zeros give 999999 fen (9999.99 yuan). An empty choice
    // falls back to the three-digit pattern.
    void sumLimit_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<qint64>("limitFen");
        QTest::newRow("thousands") << "     0000.00 千位发票" << qint64(999999);
        QTest::newRow("hundreds") << "      000.00 百位发票" << qint64(99999);
        QTest::newRow("empty means hundreds") << "" << qint64(99999);
        QTest::newRow("yi") << "000000000.00 亿位发票" << qint64(99999999999);
        QTest::newRow("tens") << "       00.00 十位发票" << qint64(9999);
    }
    void sumLimit()
    {
        QFETCH(QString, choice);
        QFETCH(qint64, limitFen);
        QCOMPARE(sumLimitFen(choice), limitFen);
    }

    void sumOverflow()
    {
        // 100000 fen (1000.00 yuan) exceeds 99999 fen (999.99 yuan). The message shows both values
        // with two decimals.
        const qint64 limit = sumLimitFen(QStringLiteral("      000.00 百位发票"));
        QVERIFY(qint64(100000) > limit);
        QCOMPARE(sumOverflowMessage(100000, limit),
                 QStringLiteral("溢出，发票金额合计“1000.00”大于限位[999.99],请重填金额数量或者修改发票模版设置~"));
    }

    // Ordinary totals must lie from 0 to 999999999.99. Freight totals may be negative but still
    // must stay below a billion, and each case has its own message. Blank text counts as zero, and
    // a value too large for the range gets the range message rather than not-a-number.
    void total_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("freight");
        QTest::addColumn<qint64>("fen");
        QTest::addColumn<QString>("message");
        const QString range = QStringLiteral("金额值必须介于0~1,000,000,000之间！");
        const QString freightRange = QStringLiteral("金额值必须小于1,000,000,000之间！");
        QTest::newRow("largest accepted") << "999999999.99" << false << qint64(99999999999) << "";
        QTest::newRow("a billion refused") << "1000000000" << false << qint64(-1) << range;
        QTest::newRow("negative refused") << "-0.01" << false << qint64(-1) << range;
        QTest::newRow("empty is zero") << " " << false << qint64(0) << "";
        QTest::newRow("not a number") << "12元" << false << qint64(-1) << kNotANumber;
        QTest::newRow("huge") << "99999999999999999999" << false << qint64(-1) << range;
        QTest::newRow("freight billion") << "1000000000" << true << qint64(-1) << freightRange;
        QTest::newRow("freight negative allowed") << "-12.5" << true << qint64(-1250) << "";
    }
    void total()
    {
        QFETCH(QString, text);
        QFETCH(bool, freight);
        QFETCH(qint64, fen);
        QFETCH(QString, message);
        const TotalCheck r = checkTotal(text, freight);
        QCOMPARE(r.message, message);
        // fen is present exactly when the message is empty, so a refused row carries no value.
        QCOMPARE(r.fen.has_value(), message.isEmpty());
        if (r.fen)
            QCOMPARE(*r.fen, fen);
    }

    // The choice selects zero-padded digit boxes, traditional capital words, or, for the lowercase
    // choice or an empty choice, the figure returned unchanged. Only plain ASCII digits with at
    // most one point are accepted; full-width digits, separators and minus signs give the
    // input-hint message. A blank figure gives empty text and no error.
    void waybill_data()
    {
        QTest::addColumn<QString>("figure");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("error");
        const QString invalid = QStringLiteral("请输入有效数字，例如：116.5。 不接受全角数字,请尽量用小键盘输入~");
        QTest::newRow("hundreds overflow") << "1005.3" << "000.00    限百位到分" << "" << kDigitLimitExceeded;
        QTest::newRow("thousands no decimals") << "88" << "0000      限千位无小数" << "零零捌捌" << "";
        // The jiao format rounds 1005.36 to 1005.4 and pads the integer part to five boxes.
        QTest::newRow("ten-thousands to jiao") << "1005.36" << "00000.0   限万位到角" << "零壹零零伍肆" << "";
        QTest::newRow("hundred-thousands to fen") << "1005.3" << "000000.00 限十万位到分" << "零零壹零零伍叁零" << "";
        QTest::newRow("traditional capital") << "1005.30" << "打印中国传统大写金额" << "壹仟零伍元叁角整" << "";
        QTest::newRow("figure unchanged") << "1005.3" << "打印小写金额" << "1005.3" << "";
        QTest::newRow("no choice") << "1005.3" << "" << "1005.3" << "";
        QTest::newRow("blank figure") << "" << "0000      限千位无小数" << "" << "";
        QTest::newRow("full-width digits") << "１２" << "0000      限千位无小数" << "" << invalid;
        QTest::newRow("separator") << "1,005" << "0000      限千位无小数" << "" << invalid;
        QTest::newRow("negative") << "-5" << "0000      限千位无小数" << "" << invalid;
        QTest::newRow("two points") << "1.2.3" << "0000      限千位无小数" << "" << invalid;
    }
    void waybill()
    {
        QFETCH(QString, figure);
        QFETCH(QString, choice);
        QFETCH(QString, expected);
        QFETCH(QString, error);
        const AmountText r = waybillAmount(figure, choice);
        QCOMPARE(r.error, error);
        QCOMPARE(r.text, expected);
    }

    // The integer box count is the number of zeros before the point, and the decimals format
    // mirrors the part after it: "00000.00" gives 5 and "0.00".
    void waybillFormat_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("format");
        QTest::newRow("to fen") << "00000.00  限万位到分" << 5 << "0.00";
        QTest::newRow("to jiao") << "0000.0    限千位到角" << 4 << "0.0";
        QTest::newRow("no decimals") << "000000    限十万位无小数" << 6 << "0";
    }
    void waybillFormat()
    {
        QFETCH(QString, choice);
        QFETCH(int, count);
        QFETCH(QString, format);
        const auto f = parseWaybillFormat(choice);
        QVERIFY(f);
        QCOMPARE(f->integerDigits, count);
        QCOMPARE(f->decimalsFormat, format);
    }

    // The rate is written as units:yuan. The result is amountFen × yuan ÷ units, rounded half away
    // from zero: 10000 fen × 680.23 ÷ 100 = 68023 fen, and 1 fen gives 6.8023, which rounds to 7.
    // cleanedRate is the trimmed text with a full-width colon replaced; thousands separators in
    // the yuan side stay.
    void rate_data()
    {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<qint64>("amountFen");
        QTest::addColumn<qint64>("expectedFen");
        QTest::addColumn<QString>("cleaned");
        QTest::addColumn<QString>("message");
        QTest::newRow("100 units") << "100:680.23" << qint64(10000) << qint64(68023) << "100:680.23" << "";
        QTest::newRow("full-width colon") << " 100：680.23 " << qint64(10000) << qint64(68023) << "100:680.23" << "";
        QTest::newRow("rounds half away") << "100:680.23" << qint64(1) << qint64(7) << "100:680.23" << "";
        QTest::newRow("separator in yuan") << "10:1,000" << qint64(250) << qint64(25000) << "10:1,000" << "";
        // 99999999999 × 12345678 = 1234567799987654322, still within qint64; dividing by 100 gives
        // …543.22, which rounds to …543.
        QTest::newRow("large amount") << "100:12345678" << qint64(99999999999) << qint64(12345677999876543)
                                      << "100:12345678" << "";
        QTest::newRow("empty") << "  " << qint64(100) << qint64(0) << "" << "没有输入汇率！";
        QTest::newRow("malformed") << "100-680" << qint64(100) << qint64(0) << "100-680"
                                   << "没有输入正确的汇率(如: 100:680.23等)！";
        QTest::newRow("one digit side") << "1:5" << qint64(100) << qint64(0) << "1:5"
                                        << "没有输入正确的汇率(如: 100:680.23等)！";
        // "00:50" passes the format check, but a zero unit count is refused as an invalid rate.
        // Every failed rate returns 0 fen.
        QTest::newRow("zero rate") << "00:50" << qint64(100) << qint64(0) << "00:50" << "无效的外汇汇率！";
    }
    void rate()
    {
        QFETCH(QString, rate);
        QFETCH(qint64, amountFen);
        QFETCH(qint64, expectedFen);
        QFETCH(QString, cleaned);
        QFETCH(QString, message);
        const RateResult r = changeRate(amountFen, rate);
        QCOMPARE(r.message, message);
        QCOMPARE(r.fen, expectedFen);
        QCOMPARE(r.cleanedRate, cleaned);
    }
};

// QTEST_GUILESS_MAIN runs the tests under QCoreApplication, so no GUI is required.
QTEST_GUILESS_MAIN(TestAmounts)
#include "test_amounts.moc"
