/*
 * Turns typed invoice amounts into what the form shows and prints. This covers the per-line shown
 * text and digit boxes, the sum of the lines, the total with its capital text and boxes, and the
 * export invoice's foreign, RMB and free-on-board totals through an exchange rate. Amounts travel
 * as qint64 fen, read with parseFen. digitBoxesOf spreads the fen digits from right to left over
 * the eleven place boxes, and on the total row it also fills the capital boxes. Failures come back
 * as messages in the result structs.
 */
#include "entry/InvoiceAmounts.h"

#include "entry/Amounts.h"
#include "entry/ReceiptAids.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace moque::entry {

namespace {

// Compared with the currency name to decide whether the capital text needs a currency prefix.
const QString kRmb = QStringLiteral("人民币");

// Above 0 before rounding to fen, as the window compares the typed value:
// 0.004 still fills the boxes (with a single 0).
bool aboveZero(const QString &plain, qint64 fen)
{
    if (fen != 0)
        return fen > 0;
    static const QRegularExpression nonZeroDigit(QStringLiteral("[1-9]"));
    // A leading minus rules out amounts like "-0.004", which round to 0 fen. A text like "0.00"
    // has no non-zero digit, so it is not above zero.
    return !plain.startsWith(u'-') && plain.contains(nonZeroDigit);
}

// The shortest decimal text of an amount in fen: 1250 → "12.5", 0 → "0".
QString shortestText(qint64 fen)
{
    QString text = formatMoney(fen, false).text;
    // Trailing zeros go first, then a bare point. For example, 300 fen formats as "3.00", trims to
    // "3." and ends as "3".
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

// The capital text, or the reason there is none in its place.
QString capitalText(qint64 fen)
{
    const AmountText capital = toChineseCapital(fen);
    return capital.ok() ? capital.text : capital.error;
}

// An export amount as the window reads it: the first run of digits, ","
// and "." (at most 16 characters), without the ",".
std::optional<qint64> readExportAmount(const QString &text)
{
    // Letters before the first run are skipped. "USD1,234.50" matches "1,234.50" and reduces to
    // "1234.50", and a run longer than 16 characters is cut to its first 16.
    static const QRegularExpression pattern(QStringLiteral("[0-9,.]{1,16}"));
    const QString reduced = pattern.match(text).captured(0).remove(u',');
    if (reduced.isEmpty())
        return std::nullopt;
    return parseFen(reduced);
}

// The sum of the non-empty export texts; badLine is the first unreadable one.
struct ExportSum
{
    qint64 fen = 0;
    int badLine = 0;
    QString badText;
};

ExportSum sumExportTexts(const QStringList &texts)
{
    ExportSum sum;
    for (int i = 0; i < texts.size(); ++i) {
        // Blank lines are skipped and never count as bad.
        if (texts[i].trimmed().isEmpty())
            continue;
        const std::optional<qint64> fen = readExportAmount(texts[i]);
        // At most 16 characters per line keep seven lines far inside qint64.
        if (!fen) {
            // badLine is 1-based, so a value of 0 means every non-blank line was read.
            sum.badLine = i + 1;
            sum.badText = texts[i];
            return sum;
        }
        sum.fen += *fen;
    }
    return sum;
}

} // namespace

QStringList digitPlaces()
{
    // The places run from the highest down to fen, so index 8 is Y, 9 is J and 10 is F.
    // digitBoxesOf fills them from the end.
    return {QStringLiteral("YY"), QStringLiteral("QW"), QStringLiteral("BW"), QStringLiteral("SW"),
            QStringLiteral("WY"), QStringLiteral("QY"), QStringLiteral("BY"), QStringLiteral("SY"),
            QStringLiteral("Y"),  QStringLiteral("J"),  QStringLiteral("F")};
}

QStringList digitBoxNames(int row)
{
    QStringList names;
    for (const QString &place : digitPlaces())
        names << QStringLiteral("zd") + place + QString::number(row);
    return names;
}

QStringList capitalBoxNames()
{
    QStringList names;
    for (const QString &place : digitPlaces())
        names << QStringLiteral("zddx") + place;
    return names;
}

QHash<QString, QString> digitBoxesOf(int row, const QString &amount, const AmountLook &look)
{
    QHash<QString, QString> boxes;
    const QStringList names = digitBoxNames(row);
    const QStringList capitalNames = capitalBoxNames();
    const bool totalRow = row == kTotalRow;
    // Every box starts empty, so a smaller amount clears the digits a larger one left behind. An
    // unreadable or non-positive amount returns these blanks.
    for (const QString &name : names)
        boxes.insert(name, QString());
    if (totalRow) {
        for (const QString &name : capitalNames)
            boxes.insert(name, QString());
    }

    const QString plain = QString(amount).remove(u',').trimmed();
    const std::optional<qint64> fen = parseFen(plain);
    if (!fen || !aboveZero(plain, *fen))
        return boxes;

    // Example: 12.34 is 1234 fen. 4 goes to F, 3 to J, 2 to Y and 1 to SY, leaving highest at 7.
    // Digits beyond eleven places are dropped.
    const QString digits = QString::number(*fen);
    const int places = int(names.size());
    int highest = places;
    for (int i = 0; i < digits.size() && i < places; ++i) {
        highest = places - 1 - i;
        boxes[names[highest]] = digits[digits.size() - 1 - i];
    }

    if (totalRow) {
        const AmountText capital = toCapitalDigits(plain, 9, QStringLiteral(".00"));
        // The capital boxes are filled only when the text has exactly one character per box, and
        // otherwise they stay blank.
        if (capital.ok() && capital.text.size() == capitalNames.size()) {
            for (int i = 0; i < capitalNames.size(); ++i)
                boxes[capitalNames[i]] = capital.text[i];
        }
    }

    // The currency code goes in the box left of the highest digit, which is BY for 12.34. An
    // eleven-digit amount leaves no room for it.
    if (look.lineCurrencySign && highest > 0)
        boxes[names[highest - 1]] = look.currencyCode;
    return boxes;
}

LineLook lineLook(int row, const QString &typed, const QString &charge, const AmountLook &look)
{
    LineLook line;
    const QString text = typed.trimmed();
    if (!text.isEmpty()) {
        const std::optional<qint64> fen = parseFen(text);
        // An unreadable amount returns at once with no shown text and no boxes.
        if (!fen) {
            line.invalid = true;
            return line;
        }
        line.shown = formatMoney(*fen, look.lineThousands).text;
        if (look.lineCurrencySign)
            line.shown.prepend(look.currencyCode);
    }
    line.boxes = digitBoxesOf(row, text, look);
    static const QStringList zeros{QStringLiteral("0"),   QStringLiteral("0.00"),   QStringLiteral("0.0"),
                                   QStringLiteral("￥0"), QStringLiteral("￥0.00"), QStringLiteral("￥0.0")};
    // The check runs after the code is prepended, so a zero line clears only when the code is
    // empty or ￥ and the line has no charge text.
    if (charge.isEmpty() && zeros.contains(line.shown))
        line.shown.clear();
    return line;
}

SumResult sumLines(const QStringList &typedAmounts, const QString &digitLimitChoice, InvoiceForm form)
{
    const QString failed = QStringLiteral("金额汇总合计失败-");
    qint64 sum = 0;
    bool anyAmount = false;
    for (const QString &typed : typedAmounts) {
        const QString text = typed.trimmed();
        if (text.isEmpty())
            continue;
        anyAmount = true;
        const std::optional<qint64> fen = parseFen(text);
        if (!fen)
            return {QStringLiteral("0"), failed + kNotANumber};
        // This GCC/Clang builtin stores the wrapped sum and reports overflow, which is returned as
        // the digit-limit message.
        if (__builtin_add_overflow(sum, *fen, &sum))
            return {QStringLiteral("0"), failed + kDigitLimitExceeded};
    }
    // Only receipts compare the sum against the limit chosen by digitLimitChoice.
    if (form == InvoiceForm::Receipt) {
        const qint64 limit = sumLimitFen(digitLimitChoice);
        if (sum > limit)
            return {QStringLiteral("0"), sumOverflowMessage(sum, limit)};
    }
    // No amount typed is no total, not a total of 0.
    if (!anyAmount)
        return {};
    // For example, lines "10" and "2.5" give 1250 fen and the text "12.5".
    return {shortestText(sum), {}};
}

TotalLook totalLook(const QString &text, const AmountLook &look, InvoiceForm form)
{
    TotalLook total;
    const bool freight = form == InvoiceForm::Freight;
    // The freight invoice has no digit boxes of its own, only the capital ones.
    const auto ownBoxes = [freight](QHash<QString, QString> boxes) {
        if (freight) {
            for (const QString &name : digitBoxNames(kTotalRow))
                boxes.remove(name);
        }
        return boxes;
    };
    // A bill without an amount shows and prints none, not 0.00 or 零元整.
    if (text.trimmed().isEmpty()) {
        total.zero = true;
        total.boxes = ownBoxes(digitBoxesOf(kTotalRow, QString(), look));
        return total;
    }
    // A failed check leaves every output empty except the message and the caption.
    const TotalCheck check = checkTotal(text, freight);
    if (!check.fen) {
        total.message = check.message;
        total.caption = QStringLiteral("金额输入");
        return total;
    }
    const qint64 fen = *check.fen;

    // A zero total shows nothing but keeps "0.00" as its plain value, and only freight gets 零元整 as
    // its capital.
    if (fen == 0) {
        total.zero = true;
        total.plain = QStringLiteral("0.00");
        if (freight)
            total.capital = QStringLiteral("零元整");
        total.boxes = ownBoxes(digitBoxesOf(kTotalRow, QString(), look));
        return total;
    }

    total.plain = formatMoney(fen, false).text;
    total.shown = formatMoney(fen, true).text;
    if (look.totalCurrencySign)
        total.shown.prepend(look.currencyCode);
    // formatMoney(fen, true) inserts the commas, and they are stripped again when thousands
    // separators are off.
    if (!look.totalThousands)
        total.shown.remove(u',');
    if (look.totalWithYuan)
        total.shown += QStringLiteral("元");

    // The boxes come from the plain text, which has neither code nor commas.
    total.boxes = ownBoxes(digitBoxesOf(kTotalRow, total.plain, look));

    if (look.nonStandardCapital) {
        QStringList capitalBoxes;
        for (const QString &name : capitalBoxNames())
            capitalBoxes << total.boxes.value(name);
        // A non-standard capital is read back from the capital boxes filled just above.
        total.capital = capitalFromBoxes(capitalBoxes);
    } else {
        total.capital = capitalText(fen);
    }
    // An RMB total gets the currency name only when capitalWithCurrency is set, while any other
    // currency always gets it.
    if (look.currencyName != kRmb || look.capitalWithCurrency)
        total.capital.prepend(look.currencyName);
    // Every 元 in the capital text is replaced, not just the first one.
    if (look.capitalYuan)
        total.capital.replace(QStringLiteral("元"), QStringLiteral("圆"));
    return total;
}

ExportLine exportLineSum(const QString &quantity, const QString &price)
{
    // When both inputs are blank, the line is empty with no error. If only one is blank, it still
    // goes to lineAmount.
    if (quantity.trimmed().isEmpty() && price.trimmed().isEmpty())
        return {};
    const LineAmount product = lineAmount(quantity, price);
    if (!product.ok())
        return {{}, product.error};
    const AmountText money = formatMoney(product.amount, true);
    if (!money.ok())
        return {{}, money.error};
    return {money.text, {}};
}

ExportTotals exportTotals(const QStringList &lineSums, const QString &rate, const ExportLook &look)
{
    ExportTotals totals;
    const ExportSum sum = sumExportTexts(lineSums);
    if (sum.badLine > 0) {
        totals.badLine = sum.badLine;
        totals.message = QStringLiteral("不正确的金额(") + sum.badText + QStringLiteral(")！");
        return totals;
    }
    // Without any line amount the totals stay blank; the rate is only tidied.
    const bool noLines = std::all_of(lineSums.begin(), lineSums.end(),
                                     [](const QString &line) { return line.trimmed().isEmpty(); });
    if (noLines) {
        // changeRate runs on 0 here only to obtain the tidied rate text.
        totals.cleanedRate = changeRate(0, rate).cleanedRate;
        return totals;
    }
    // A zero sum leaves the foreign figure blank but still fills its capital and the RMB totals.
    if (sum.fen != 0) {
        totals.foreign = formatMoney(sum.fen, false).text;
        if (look.totalWithCurrency)
            totals.foreign.prepend(look.currencyCode);
    }
    totals.foreignCapital = capitalText(sum.fen);
    if (look.capitalWithCurrencyName)
        totals.foreignCapital.prepend(look.currencyName);

    const RateResult rmb = changeRate(sum.fen, rate);
    totals.rateMessage = rmb.message;
    totals.cleanedRate = rmb.cleanedRate;
    totals.rmb = formatMoney(rmb.fen, false).text;
    if (look.totalWithCurrency)
        totals.rmb.prepend(QStringLiteral("RMB"));
    totals.rmbCapital = capitalText(rmb.fen);
    if (look.rmbCapitalWithRmb)
        totals.rmbCapital.prepend(kRmb);
    return totals;
}

FobTotals fobTotals(const QStringList &fobValues, const QString &rate, const ExportLook &look)
{
    FobTotals totals;
    const ExportSum sum = sumExportTexts(fobValues);
    if (sum.badLine > 0) {
        totals.badLine = sum.badLine;
        totals.message = QStringLiteral("请输入正确的离岸价(如：256.89 或 USD256.89)！");
        return totals;
    }
    // A zero free-on-board sum, including all lines blank, returns empty totals without tidying
    // the rate.
    if (sum.fen == 0)
        return totals;
    // The currency code is always prepended here, whatever the look says.
    totals.foreign = look.currencyCode + formatMoney(sum.fen, true).text;
    const RateResult rmb = changeRate(sum.fen, rate);
    totals.rateMessage = rmb.message;
    totals.cleanedRate = rmb.cleanedRate;
    if (rmb.fen != 0)
        totals.rmb = QStringLiteral("RMB") + formatMoney(rmb.fen, true).text;
    return totals;
}

QString withoutCurrencyPrefix(const QString &shown, const QString &code)
{
    // An empty code returns the text unchanged, since every string starts with an empty prefix.
    if (!code.isEmpty() && shown.startsWith(code))
        return shown.mid(code.size());
    return shown;
}

} // namespace moque::entry
