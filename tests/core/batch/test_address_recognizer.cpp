/*
 * Checks that AddressRecognizer turns pasted shop texts into the fields of a RecognizedAddress,
 * and checks the ChinaDivisions list it reads places from. Most checks come in pairs: a _data slot
 * fills named columns with QTest::newRow, and the slot of the same name QFETCHes each row and
 * compares what recognize(), normalize() or verbatimMatch() return. The verbatimMatch rows set
 * what one raw Pattern takes from a text beside what the full recognition makes of it, so each row
 * shows where the recognition departs from the raw pattern. QtTest runs private slots in the order
 * they are declared, and threads() relies on that to come first. The large fixtures are read from
 * the directory that MOQUE_ADDRESS_FIXTURES names.
 */
#include "batch/AddressRecognizer.h"
#include "batch/ChinaDivisions.h"
#include "support/ShopTexts.h"

#include <QFile>
#include <QHash>
#include <QTest>
#include <QTextStream>

#include <algorithm>
#include <thread>
#include <vector>

using namespace moque::batch;

namespace {

// The eight fields one mends() row wants, filled by brace initialisation in declaration order, so
// the values in each row must follow the order of the members.
struct Expected
{
    // An empty value asks the recognizer to leave that field empty, because mends() compares all
    // eight fields of every row.
    QString name, mobile, phone, province, city, district, address, zipcode;
};

using moque::testing::unescapeShopText;

} // namespace

// Registers Expected with the meta-type system so that QTest::addColumn<Expected> and
// QFETCH(Expected, ...) can carry it as a column type.
Q_DECLARE_METATYPE(Expected)

class TestAddressRecognizer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The division list loads once however many threads recognise at the same time.
    // First of all, so that the threads are the first to need the list.
    void threads()
    {
        // A province and a city that share a name, the same text as the mends() row of that name,
        // so every thread needs the division list to split it.
        const QString text = QStringLiteral("吉林省吉林市昌邑区解放中路123号 李四 13912345678");
        // One result per thread, sized before any thread starts and never resized, so each thread
        // writes only its own element and the references the lambdas hold stay valid.
        std::vector<RecognizedAddress> results(8);
        std::vector<std::thread> threads;
        // A single const recognizer is shared, so all eight threads call recognize() on the same
        // object at once.
        const AddressRecognizer recognizer;
        for (auto &result : results)
            threads.emplace_back([&recognizer, &result, &text] { result = recognizer.recognize(text); });
        // Every thread is joined before any result is read, so the reads below never race with a
        // write.
        for (auto &t : threads)
            t.join();
        // All eight results must agree; a thread that saw a half-loaded list would differ here.
        for (const RecognizedAddress &r : results) {
            QCOMPARE(r.city, QStringLiteral("吉林市"));
            QCOMPARE(r.district, QStringLiteral("昌邑区"));
            QCOMPARE(r.address, QStringLiteral("解放中路123号"));
        }
    }

    // Real shop texts of every format: name, handset, province, city, district and
    // street address all right for at least 95 of every 100.
    void shopTexts()
    {
        // The macro and the file name are adjacent string literals, so the compiler joins them
        // into one path.
        QFile file(QStringLiteral(MOQUE_ADDRESS_FIXTURES "/shop-texts.tsv"));
        // Text mode turns the file's line endings into \n before readLine splits them.
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        QTextStream in(&file);
        const AddressRecognizer recognizer;
        int rows = 0;
        int allRight = 0;
        int phonesAndCodesRight = 0;
        while (!in.atEnd()) {
            const QString line = in.readLine();
            // Comment lines and blank lines are skipped and not counted in rows.
            if (line.startsWith(QLatin1Char('#')) || line.isEmpty())
                continue;
            // Nine tab-separated columns: the escaped text, then name, mobile, phone, province,
            // city, district, street address and post code, indexed 0 to 8 below.
            const QStringList c = line.split(QLatin1Char('\t'));
            QCOMPARE(c.size(), 9);
            // The text column is stored escaped, since a raw tab or line break inside it would
            // split the row.
            const QString text = unescapeShopText(c.at(0));
            const RecognizedAddress r = recognizer.recognize(text);
            ++rows;
            // The six checked fields go into one list, so a text counts as allRight only when all
            // six match; phone and post code are counted apart below.
            const QStringList got{r.name, r.mobile, r.province, r.city, r.district, r.address};
            const QStringList want{c.at(1), c.at(2), c.at(4), c.at(5), c.at(6), c.at(7)};
            if (got == want)
                ++allRight;
            else
                qInfo().noquote() << "missed:" << text << "→" << got.join(QLatin1Char('|')) << "want"
                                  << want.join(QLatin1Char('|'));
            // Phone and post code, columns 3 and 8, have their own tally, so a miss there does not
            // cost the six-field count.
            if (r.phone == c.at(3) && r.zipcode == c.at(8))
                ++phonesAndCodesRight;
            else
                qInfo().noquote() << "phone/post code missed:" << text << "→" << r.phone << r.zipcode;
        }
        // A truncated fixture would make the ratio meaningless. It also keeps the division on the
        // next line from meeting zero rows.
        QVERIFY(rows >= 100);
        // Only a report; the thresholds follow.
        qInfo("recognised all six fields of %d of %d texts (%.1f%%); phone and post code of %d", allRight, rows,
              100.0 * allRight / rows, phonesAndCodesRight);
        // The integer form of allRight/rows >= 95%, without floating point: with 120 rows, 120 *
        // 95 = 11400, so allRight * 100 must reach 11400, that is 114 texts.
        QVERIFY2(allRight * 100 >= rows * 95, "fewer than 95 of 100 texts recognised");
        // The same threshold for the phone and post code tally.
        QVERIFY2(phonesAndCodesRight * 100 >= rows * 95, "fewer than 95 of 100 phones and post codes recognised");
    }

    // Shop texts of every format the window offers, written by scripts/make-address-texts.py: every field
    // right for at least 97 of 100 texts of each format.
    void tuningTexts()
    {
        // Each ShopText carries the text, its format name, its layout and the expected field list.
        const QList<moque::testing::ShopText> texts
            = moque::testing::readShopTexts(QStringLiteral(MOQUE_ADDRESS_FIXTURES "/tuning-texts.tsv"));
        // Fewer than 800 texts would mean a cut-off fixture rather than a pass.
        QVERIFY(texts.size() >= 800);
        const AddressRecognizer recognizer;
        // Per format name, first counts texts with every field right and second counts all texts
        // of that format.
        QHash<QString, QPair<int, int>> rightOfFormat; // format → texts all right, texts
        for (const moque::testing::ShopText &s : texts) {
            // This overload passes the text's own layout; fieldsOf lays the result out in the same
            // order as s.expected, so the two lists compare directly.
            const QStringList got = moque::testing::ShopText::fieldsOf(recognizer.recognize(s.text, s.layout()));
            // operator[] inserts a zeroed pair the first time a format is met, and the bindings
            // are references into the hash, so the increments below change the stored pair.
            auto &[right, all] = rightOfFormat[s.format];
            ++all;
            if (got == s.expected)
                ++right;
            else
                qInfo().noquote() << "missed:" << s.text << "→" << got.join(QLatin1Char('|')) << "want"
                                  << s.expected.join(QLatin1Char('|'));
        }
        // Exactly four formats must appear; a fixture missing one fails here instead of passing
        // with fewer checks.
        QCOMPARE(rightOfFormat.size(), 4);
        for (auto it = rightOfFormat.cbegin(); it != rightOfFormat.cend(); ++it) {
            const auto &[right, all] = it.value();
            qInfo("%s: every field right for %d of %d texts", qPrintable(it.key()), right, all);
            // The check is per format, so a weak format cannot hide behind strong ones: 200 texts
            // of one format need 194 right, since 194 * 100 = 19400 = 200 * 97.
            QVERIFY2(right * 100 >= all * 97, qPrintable(it.key() + QStringLiteral(": fewer than 97 of 100 texts right")));
        }
    }

    // The fields come out in the buyer's own words: full-width punctuation and delivery notes stay in the
    // street, a name keeps its two-character surname; a phone found inside a handset number stands as that
    // handset.
    void buyersOwnWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        // The char literals hold UTF-8, so each is converted with fromUtf8; field must name one of
        // the three keys buyersOwnWords() looks up.
        auto row = [](const char *name, const char *text, const char *field, const char *expected) {
            QTest::newRow(name) << QString::fromUtf8(text) << QString::fromUtf8(field) << QString::fromUtf8(expected);
        };
        // The bracketed note stays in the street, and the post code after the last comma does not.
        row("note in full-width brackets", "张伟，13800138000，广东省 深圳市 南山区 科技南十二路28号（放门卫），518057",
            "address", "科技南十二路28号（放门卫）");
        row("note in brackets before the post code", "收货地址:王芳，13912345678,江苏省 南京市 鼓楼区 中山北路30号（放门卫）（210003）",
            "address", "中山北路30号（放门卫）");
        row("full-width hyphen", "李娜 15057112345 浙江省杭州市西湖区文三路12－3号", "address", "文三路12－3号");
        row("full-width letters and number sign", "收货人：陈静\n地址：北京朝阳区建国路88号现代城Ａ座３＃楼1501\n手机：18601234567",
            "address", "建国路88号现代城Ａ座３＃楼1501");
        row("note after a space", "收货人：李娜\n地址：浙江省杭州市西湖区文三路478号 放快递柜\n手机：15057112345", "address",
            "文三路478号 放快递柜");
        row("note after a full-width comma", "王芳，13912345678，江苏省 南京市 鼓楼区 中山北路30号，送货前电话联系，210003",
            "address", "中山北路30号，送货前电话联系");
        row("note on the street's line before the name", "广东省深圳市南山区科技南十二路28号 放快递柜\n张伟 13800138000",
            "address", "科技南十二路28号 放快递柜");
        // The rows from here on check names that begin with a two-character surname; each expects
        // the whole name kept, not one character dropped or joined to the street.
        row("司马", "司马光 13800138000 广东省深圳市南山区科技南十二路28号", "name", "司马光");
        row("东方", "东方红，13912345678，江苏省 南京市 鼓楼区 中山北路30号", "name", "东方红");
        row("长孙", "长孙无忌 13800138000\n陕西省 西安市 雁塔区 小寨东路126号", "name", "长孙无忌");
        row("公孙", "【收货人】公孙策 【手机】13700001111 【地址】河南省 开封市 龙亭区 中山路北段1号", "name", "公孙策");
        // This row and the next share one text: one asks that the name keeps its surname, the
        // other that the street stops before that name.
        row("端木 after the street", "麻烦发到：山西省太原市小店区长风街100号 端木蓉 17750505050 谢谢", "name", "端木蓉");
        row("端木 not in the street", "麻烦发到：山西省太原市小店区长风街100号 端木蓉 17750505050 谢谢", "address", "长风街100号");
        row("慕容 after the street", "麻烦发到：江苏省苏州市姑苏区平江路128号 慕容复 13800138000 谢谢", "name", "慕容复");
        row("尉迟 after the street", "麻烦发到：山西省朔州市朔城区开发南路8号 尉迟恭 13800138000 谢谢", "name", "尉迟恭");
        row("令狐 after the street", "寄到 陕西省渭南市华阴市玉泉路1号 令狐冲 13566667777", "name", "令狐冲");
        row("澹台 after the street", "麻烦发到：湖北省武汉市洪山区珞瑜路1037号 澹台明月 18971234567 谢谢", "name", "澹台明月");
        row("皇甫 after the street", "麻烦发到：甘肃省平凉市崆峒区西大街12号 皇甫嵩 13800138000 谢谢", "name", "皇甫嵩");
        row("宇文 after the street", "麻烦发到：陕西省西安市未央区凤城八路1号 宇文泰 13512345678 谢谢", "name", "宇文泰");
        // The text holds two handsets in a row, and the phone field is expected to hold the first
        // of them.
        row("phone inside a second handset", "张伟 13800138000 15012345678 广东省深圳市南山区科技南十二路28号", "phone",
            "13800138000");
    }
    void buyersOwnWords()
    {
        QFETCH(QString, text);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        // A default-constructed recognizer for each row, with no user substitutions.
        const RecognizedAddress r = AddressRecognizer().recognize(text);
        // Only these three fields can be asked for; the QVERIFY below catches a misspelt field in
        // a row instead of comparing it with an empty value.
        const QHash<QString, QString> fields{{"name", r.name}, {"phone", r.phone}, {"address", r.address}};
        QVERIFY(fields.contains(field));
        QCOMPARE(fields.value(field), expected);
    }

    // Texts that the window's own patterns lose or corrupt a field of, mended.
    void mends_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Expected>("expected");
        // The post code in full-width brackets is taken out of the street and into zipcode.
        QTest::newRow("post code in full-width brackets")
            << QStringLiteral("张伟，13800138000，广东省 深圳市 南山区 科技南十二路28号（518057）")
            << Expected{"张伟", "13800138000", "", "广东省", "深圳市", "南山区", "科技南十二路28号", "518057"};
        // The province comes out in its short form, and no post code is invented for a text that
        // has none.
        QTest::newRow("香港")
            << QStringLiteral("香港特别行政区 九龙 油尖旺区 弥敦道100号 陈大文 13612345678")
            << Expected{"陈大文", "13612345678", "", "香港", "九龙", "油尖旺区", "弥敦道100号", ""};
        QTest::newRow("澳门")
            << QStringLiteral("收货人：梁小玲，13726781234，澳门澳门半岛大堂区友谊大马路555号")
            << Expected{"梁小玲", "13726781234", "", "澳门", "澳门半岛", "大堂区", "友谊大马路555号", ""};
        QTest::newRow("吉林省吉林市")
            << QStringLiteral("吉林省吉林市昌邑区解放中路123号 李四 13912345678")
            << Expected{"李四", "13912345678", "", "吉林省", "吉林市", "昌邑区", "解放中路123号", ""};
        // Only a city is written; the province is found from the city.
        QTest::newRow("city standing for the province")
            << QStringLiteral("吉林市船营区北京路5号 王五 13512345678")
            << Expected{"王五", "13512345678", "", "吉林省", "吉林市", "船营区", "北京路5号", ""};
        // Province and city written without their suffix come back with the suffix added.
        QTest::newRow("without 省 and 市")
            << QStringLiteral("广东深圳南山区科技园路1号，张三，13800138000")
            << Expected{"张三", "13800138000", "", "广东省", "深圳市", "南山区", "科技园路1号", ""};
        QTest::newRow("comma line")
            << QStringLiteral("孙悦,13145678901,福建省,厦门市,思明区,湖滨南路388号国贸大厦15楼")
            << Expected{"孙悦", "13145678901", "", "福建省", "厦门市", "思明区", "湖滨南路388号国贸大厦15楼", ""};
        QTest::newRow("labelled lines")
            << QStringLiteral("收货人：刘洋\n手机号码：137 1234 5678\n所在地区：湖北省 武汉市 洪山区\n详细地址：珞瑜路1037号\n邮编：430074")
            << Expected{"刘洋", "13712345678", "", "湖北省", "武汉市", "洪山区", "珞瑜路1037号", "430074"};
        // A landline standing between handset and address goes to phone with its hyphen kept.
        QTest::newRow("Taobao old")
            << QStringLiteral("张伟，13800138000，0755-26888888，广东省 深圳市 南山区 科技南十二路28号，518057")
            << Expected{"张伟", "13800138000", "0755-26888888", "广东省", "深圳市", "南山区", "科技南十二路28号", "518057"};
        // A country prefix before the handset is dropped and only the eleven digits remain.
        QTest::newRow("Taobao new")
            << QStringLiteral("收货地址：王芳，86-13912345678，江苏省 南京市 鼓楼区 中山北路30号 ，210003")
            << Expected{"王芳", "13912345678", "", "江苏省", "南京市", "鼓楼区", "中山北路30号", "210003"};
        // The masked handset with asterisks is passed over for the full one after it.
        QTest::newRow("JD")
            << QStringLiteral("收货人：陈静\n地址：北京朝阳区建国路88号SOHO现代城C座1501\n手机：186****4567 18601234567")
            << Expected{"陈静", "18601234567", "", "北京", "北京市", "朝阳区", "建国路88号SOHO现代城C座1501", ""};
        // A municipality: the province field takes its short name and the city field its full
        // name.
        QTest::newRow("Pinduoduo")
            << QStringLiteral("赵磊 13983001234 重庆市渝中区解放碑邹容路100号")
            << Expected{"赵磊", "13983001234", "", "重庆", "重庆市", "渝中区", "解放碑邹容路100号", ""};
        QTest::newRow("WeChat free text")
            << QStringLiteral("老板麻烦发到：浙江省杭州市西湖区文三路478号 王小明 15957112345 谢谢")
            << Expected{"王小明", "15957112345", "", "浙江省", "杭州市", "西湖区", "文三路478号", ""};
        QTest::newRow("labels without their colon")
            << QStringLiteral("收货地址 广东省深圳市福田区福华路88号 姓名 何明 手机 13800138000")
            << Expected{"何明", "13800138000", "", "广东省", "深圳市", "福田区", "福华路88号", ""};
        QTest::newRow("labels in heavy brackets")
            << QStringLiteral("【收货人】周星 【手机】13700001111 【地址】广东省 佛山市 顺德区 大良街道凤山中路18号【邮编】528300")
            << Expected{"周星", "13700001111", "", "广东省", "佛山市", "顺德区", "大良街道凤山中路18号", "528300"};
        QTest::newRow("name and labels inside the street's line")
            << QStringLiteral("寄到 山东省济南市历下区泉城路180号 给 张小凡 手机 13605311234")
            << Expected{"张小凡", "13605311234", "", "山东省", "济南市", "历下区", "泉城路180号", ""};
        // The brackets and the trailing 收 are dropped from the name; the title inside the brackets
        // is kept.
        QTest::newRow("name with 收 and a bracketed title")
            << QStringLiteral("收件人：何（先生）收 13800138000 上海市静安区南京西路1266号恒隆广场")
            << Expected{"何先生", "13800138000", "", "上海", "上海市", "静安区", "南京西路1266号恒隆广场", ""};
        QTest::newRow("name in Latin letters")
            << QStringLiteral("Tom Lee, 13800138000, 广东省广州市越秀区北京路步行街100号")
            << Expected{"Tom Lee", "13800138000", "", "广东省", "广州市", "越秀区", "北京路步行街100号", ""};
        // The autonomous region comes out in its short form.
        QTest::newRow("新疆维吾尔族自治区")
            << QStringLiteral("何雪，13909912345，新疆维吾尔族自治区 乌鲁木齐市 天山区 解放北路88号")
            << Expected{"何雪", "13909912345", "", "新疆", "乌鲁木齐市", "天山区", "解放北路88号", ""};
        // A prefecture written by its short name comes back with its full name.
        QTest::newRow("autonomous prefecture by its short name")
            << QStringLiteral("梁晨 13012345678 湖北恩施恩施市舞阳大道168号")
            << Expected{"梁晨", "13012345678", "", "湖北省", "恩施土家族苗族自治州", "恩施市", "舞阳大道168号", ""};
        QTest::newRow("旺旺在线 between fields")
            << QStringLiteral("宋佳旺旺在线13922223333，广东省 广州市 天河区 天河路385号")
            << Expected{"宋佳", "13922223333", "", "广东省", "广州市", "天河区", "天河路385号", ""};
        // Only a landline is present, so mobile stays empty; the bracketed area code becomes a
        // hyphenated prefix and the extension is kept.
        QTest::newRow("landline in brackets with extension")
            << QStringLiteral("韩梅 (0411)82345678-801 辽宁省大连市中山区人民路23号")
            << Expected{"韩梅", "", "0411-82345678-801", "辽宁省", "大连市", "中山区", "人民路23号", ""};
        // Emoji and a control character stuck to the fields are removed from name and handset.
        QTest::newRow("emoji and control characters between fields")
            << QStringLiteral("😀林峰\u0007，13666688888🎁，广西 南宁市 青秀区 民族大道136号")
            << Expected{"林峰", "13666688888", "", "广西", "南宁市", "青秀区", "民族大道136号", ""};
    }
    void mends()
    {
        QFETCH(QString, text);
        QFETCH(Expected, expected);
        // All eight fields are compared, so every row also asserts that the fields it leaves empty
        // stay empty.
        const RecognizedAddress r = AddressRecognizer().recognize(text);
        QCOMPARE(r.name, expected.name);
        QCOMPARE(r.mobile, expected.mobile);
        QCOMPARE(r.phone, expected.phone);
        QCOMPARE(r.province, expected.province);
        QCOMPARE(r.city, expected.city);
        QCOMPARE(r.district, expected.district);
        QCOMPARE(r.address, expected.address);
        QCOMPARE(r.zipcode, expected.zipcode);
    }

    // Each mend: the window's own pattern alone loses or corrupts a field of the text, the mended
    // recognition gets it right.
    void verbatimPatternMended_data()
    {
        using P = AddressRecognizer::Pattern;
        // The pattern is stored as an int and cast back to Pattern in the test, so the enum needs
        // no meta-type registration.
        QTest::addColumn<int>("pattern");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("verbatim");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("mended");
        auto row = [](const char *name, P pattern, const char *text, const char *verbatim, const char *field,
                      const char *mended) {
            // Each row gives the raw pattern's match as verbatim and the recognized value of one
            // field as mended.
            QTest::newRow(name) << int(pattern) << QString::fromUtf8(text) << QString::fromUtf8(verbatim)
                                << QString::fromUtf8(field) << QString::fromUtf8(mended);
        };
        // An empty verbatim means the raw pattern finds nothing in the text, while the recognition
        // still reads a handset out of the grouped digits.
        row("handset in groups", P::Mobile, "何雪,139 0991 2345,新疆维吾尔族自治区 乌鲁木齐市 天山区 解放北路88号", "",
            "mobile", "13909912345");
        row("handset with hyphens", P::Mobile, "地址:内蒙古自治区呼和浩特市新城区新华大街63号,高远,158-4711-2345", "",
            "mobile", "15847112345");
        // A twelve-digit run: the raw pattern takes all twelve digits, while the recognition
        // reports no handset at all.
        row("handset inside a longer number", P::Mobile, "张伟 138001380001 广东省深圳市南山区科技南十二路28号",
            "138001380001", "mobile", "");
        // The raw phone pattern stops after the hyphen and loses the extension.
        row("landline in brackets with extension", P::Phone4, "韩梅 (0411)82345678-801 辽宁省大连市中山区人民路23号",
            "(0411)82345678-", "phone", "0411-82345678-801");
        // The raw match is cut at 15 characters: area code 4, hyphen 5, local number 13, hyphen
        // 14, and one extension digit makes 15, so two of the three extension digits are lost.
        row("extension past 15 characters", P::Phone3, "张伟 0755-26888888-123 广东省深圳市南山区科技南十二路28号",
            "0755-26888888-1", "phone", "0755-26888888-123");
        // With a space instead of a hyphen, the raw pattern takes only the eight-digit local
        // number and drops the area code.
        row("area code set off by a space", P::Phone2, "张伟 0755 26888888 广东省深圳市南山区科技南十二路28号",
            "26888888", "phone", "0755-26888888");
        row("post code in full-width brackets", P::PostCodeBracketed,
            "高远,15847112345,内蒙古自治区 呼和浩特市 新城区 新华大街63号（010050）\n", "", "zipcode", "010050");
        // The raw name pattern runs on past the tab into the next label and part of the number.
        row("name running into the next label", P::Name1, "联系人:潘越\t联系电话:18830303030\t收货地址:甘肃省 兰州市 城关区天水南路222号",
            "潘越\t联系电话:1883030", "name", "潘越");
        // The expected verbatim joins the pattern's captures with a bar; here the word of thanks
        // after the number is taken as part of the name.
        row("word of thanks after a surname", P::Name3, "麻烦发到:山西省太原市小店区长风街100号 于洋 17750505050 谢谢\n",
            "于洋|谢谢", "name", "于洋");
        // The raw pattern takes fragments of the place names as names; the recognition finds the
        // real name between the commas.
        row("place after a surname", P::Name3, "江苏 苏州 姑苏区 平江路128号,顾城,13962101234", "江苏|苏州|苏区", "name",
            "顾城");
        row("surname not in the list", P::Name3, "13566667777 欧阳娜娜\n云南省 昆明市 五华区 东风西路11号", "", "name",
            "欧阳娜娜");
        // An empty capture leaves two bars together: the raw Region match has no city and runs the
        // district into the rest.
        row("香港", P::Region, "香港特别行政区九龙油尖旺区弥敦道100号 罗斌 13611112222", "香港||特别行政区九龙油尖旺区",
            "district", "油尖旺区");
        // The raw pattern splits the repeated name at the wrong place, so the city begins with 省.
        row("吉林省吉林市", P::Region, "吉林省吉林市船营区北京路5号院2单元301 黄丽 13512345678", "吉林|省吉林市|船营区",
            "city", "吉林市");
        row("内蒙古自治区", P::Region, "内蒙古自治区呼和浩特市新城区新华大街63号 高远 15847112345",
            "内蒙古自治区|呼和浩特市|新城区", "province", "内蒙古");
        row("city without a district", P::Region, "湖北省仙桃市干河街道仙桃大道38号 郑爽 18971234567", "", "city",
            "仙桃市");
        // The raw Region pattern finds nothing without the suffixes; the recognition still
        // supplies the province with its suffix.
        row("without 省 and 市", P::Region, "浙江杭州西湖区文三路478号华星时代广场A座1203,李娜,15057112345", "",
            "province", "浙江省");
        // The raw street pattern takes everything from the province to the end, name, handset and
        // thanks included.
        row("street running into the name", P::Address1, "麻烦发到:山西省太原市小店区长风街100号 于洋 17750505050 谢谢",
            "山西省太原市小店区长风街100号 于洋 17750505050 谢谢", "address", "长风街100号");
        row("country running into the next field", P::Country,
            "国家:中国,姓名:张小明,手机:13800138000,地址:广东省深圳市南山区科苑路15号", "中国,姓名:张小明,手机:13800138000", "country",
            "中国");
        // The company name at the end of the street is split off into the company field.
        row("company at the end of the street", P::Organisation1,
            "张小明,13800138000,广东省深圳市南山区科苑路15号墨雀科技有限公司", "广东省深圳市南山区科苑路15号墨雀科技有限公司",
            "company", "墨雀科技有限公司");
        // A street ending in a station is not taken as a company, so company stays empty.
        row("street ending in 站", P::Organisation1, "张小明,13800138000,广东省深圳市南山区科技园地铁站",
            "广东省深圳市南山区科技园地铁站", "company", "");
        // The raw street keeps the bracketed post code; the recognition removes it along with the
        // region.
        row("street with its post code", P::Address1, "高远,15847112345,内蒙古自治区 呼和浩特市 新城区 新华大街63号（010050）",
            "内蒙古自治区 呼和浩特市 新城区 新华大街63号（010050）", "address", "新华大街63号");
    }
    void verbatimPatternMended()
    {
        QFETCH(int, pattern);
        QFETCH(QString, text);
        QFETCH(QString, verbatim);
        QFETCH(QString, field);
        QFETCH(QString, mended);
        // The text is unescaped before both the raw match and the recognition, so both read the
        // same characters.
        text = unescapeShopText(text);
        // The int column is cast back to the Pattern it was stored from.
        QCOMPARE(AddressRecognizer::verbatimMatch(AddressRecognizer::Pattern(pattern), text), unescapeShopText(verbatim));
        const RecognizedAddress r = AddressRecognizer().recognize(text);
        // Ten fields can be named by the rows; an unknown name fails the QVERIFY below.
        const QHash<QString, QString> fields{{"mobile", r.mobile}, {"phone", r.phone}, {"zipcode", r.zipcode},
                                             {"name", r.name}, {"province", r.province}, {"city", r.city},
                                             {"district", r.district}, {"address", r.address},
                                             {"company", r.company}, {"country", r.country}};
        QVERIFY(fields.contains(field));
        QCOMPARE(fields.value(field), mended);
    }

    // The window's patterns read as ECMAScript reads them: a "|" in a class and a "]" outside one are
    // literal characters, and an empty text finds nothing.
    void verbatimPatternReads_data()
    {
        using P = AddressRecognizer::Pattern;
        QTest::addColumn<int>("pattern");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("verbatim");
        auto row = [](const char *name, P pattern, const char *text, const char *verbatim) {
            QTest::newRow(name) << int(pattern) << QString::fromUtf8(text) << QString::fromUtf8(verbatim);
        };
        // Each row gives only what the raw pattern must return, with no mended value.
        row("labelled phone", P::Phone1, "电话:0755-26888888,广东省", "0755-26888888");
        row("phone with area code", P::Phone3, "张伟 0755-26888888 广东省", "0755-26888888");
        row("phone without area code", P::PhoneFallback, "分机 26888888-8001 广东省", "26888888-8001");
        row("labelled post code", P::PostCodeLabelled, "邮编:518057\n", "518057");
        // The expected match keeps its leading comma, so the raw capture includes the separator.
        row("post code after a comma", P::PostCodeBracketed, "科技南十二路28号,518057\n", ",518057");
        row("municipality", P::Region, "天津市和平区南京路189号津汇广场", "天津|天津市|和平区");
        // Inside a character class the bar is literal, so it is taken as part of the match before
        // the name.
        row("a | in a class", P::Name2, "备注|王芳,13912345678", "|王芳,");
        row("province and city line", P::Address2, "地址 广东省深圳市南山区科技南十二路28号\n",
            "广东省深圳市南山区科技南十二路28号");
        // A closing bracket outside a class is literal and stays in the raw capture.
        row("a ] outside a class", P::Region, "香港特别行政区]九龙油尖旺区弥敦道100号", "香港||特别行政区]九龙油尖旺区");
        // Three patterns on an empty text, each expected to return an empty string.
        row("empty text", P::Region, "", "");
        row("empty text, handset", P::Mobile, "", "");
        row("empty text, company", P::Organisation1, "", "");
        row("labelled company", P::Organisation1, "公司:墨雀科技有限公司\n姓名:张小明", "墨雀科技有限公司");
        row("court", P::Organisation2, "单位:深圳市南山区人民法院\n", "深圳市南山区人民法院");
        row("labelled country", P::Country, "国家:中国\n省:广东省", "中国");
        // The trailing comma is part of the raw capture.
        row("company standing for the address, with its comma", P::CompanyAsAddress, "公司:墨雀科技有限公司,张小明",
            "墨雀科技有限公司,");

    }
    void verbatimPatternReads()
    {
        QFETCH(int, pattern);
        QFETCH(QString, text);
        QFETCH(QString, verbatim);
        // Only the text is unescaped here; none of the expected values above holds an escape.
        QCOMPARE(AddressRecognizer::verbatimMatch(AddressRecognizer::Pattern(pattern), unescapeShopText(text)), verbatim);
    }

    // 拍拍 texts: the window's 拍拍 pattern chooses the street, mended to the street alone; any other
    // layout leaves the choice to the general steps.
    void paipaiLayout_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("verbatim");
        QTest::addColumn<QString>("anyLayout");
        QTest::addColumn<QString>("paipai");
        // The four columns: the text, the raw Paipai capture, the street from the default
        // recognition, and the street with the Paipai layout.
        QTest::newRow("the window's sample")
            << QStringLiteral("张小明 广东省深圳市南山区 科苑路15号科兴科学园A栋(518057) 13800138000 0755-86001234")
            << QStringLiteral("广东省深圳市南山区 科苑路15号科兴科学园A栋(518057) 13800138000 0755-86001234")
            << QStringLiteral("科苑路15号科兴科学园A栋") << QStringLiteral("科苑路15号科兴科学园A栋");
        QTest::newRow("street written in two words")
            << QStringLiteral("李娜 浙江省杭州市西湖区 文三路478号 华星时代广场A座1203(310012) 15057112345")
            << QStringLiteral("浙江省杭州市西湖区 文三路478号 华星时代广场A座1203(310012) 15057112345")
            << QStringLiteral("文三路478号 华星时代广场A座1203") << QStringLiteral("文三路478号 华星时代广场A座1203");
        // Here the general steps stop the street before the estate's words, while the Paipai
        // layout keeps them.
        QTest::newRow("estate named like a person")
            << QStringLiteral("陈明 浙江省杭州市余杭区 古墩路1号 万科 金色家园(311113) 13800138000")
            << QStringLiteral("浙江省杭州市余杭区 古墩路1号 万科 金色家园(311113) 13800138000")
            << QStringLiteral("古墩路1号") << QStringLiteral("古墩路1号 万科 金色家园");
    }
    void paipaiLayout()
    {
        QFETCH(QString, text);
        QFETCH(QString, verbatim);
        QFETCH(QString, anyLayout);
        QFETCH(QString, paipai);
        // The raw Paipai capture runs from the province to the end of the text, post code and
        // numbers included.
        QCOMPARE(AddressRecognizer::verbatimMatch(AddressRecognizer::Pattern::Paipai, text), verbatim);
        const AddressRecognizer recognizer;
        // The same recognizer serves both calls, so only the layout argument changes the outcome
        // between this line and the next.
        QCOMPARE(recognizer.recognize(text).address, anyLayout);
        const RecognizedAddress r = recognizer.recognize(text, AddressRecognizer::Layout::Paipai);
        QCOMPARE(r.address, paipai);
        // The first street candidate offered is the street chosen.
        QCOMPARE(r.addresses.constFirst(), paipai);
    }

    // The labelled lines of the general format: company and country chosen, every candidate offered.
    void companyAndCountry_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("companies");
        QTest::addColumn<QStringList>("countries");
        // The labelled block yields one company and one country.
        QTest::newRow("labelled lines")
            << QStringLiteral("公司:墨雀科技有限公司\n姓名:张小明\n电话:0755-86001234\n手机:13800138000\n国家:中国\n"
                              "省:广东省\n市:深圳市\n地址:南山区科苑路15号科兴科学园A栋\n邮编:518057")
            << QStringList{QStringLiteral("墨雀科技有限公司")} << QStringList{QStringLiteral("中国")};
        QTest::newRow("hospital beside the street")
            << QStringLiteral("收货人:王芳,13912345678,湖北省武汉市江岸区解放大道1095号 武汉市中心医院")
            << QStringList{QStringLiteral("武汉市中心医院")} << QStringList{};
        QTest::newRow("company named after a building")
            << QStringLiteral("李四,13912345678,四川省成都市锦江区滨江东路9号 望江楼酒店有限公司")
            << QStringList{QStringLiteral("望江楼酒店有限公司")} << QStringList{};
        // A text with neither gives empty candidate lists.
        QTest::newRow("neither") << QStringLiteral("张伟 13800138000 广东省深圳市南山区科技南十二路28号")
                                 << QStringList{} << QStringList{};
    }
    void companyAndCountry()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, companies);
        QFETCH(QStringList, countries);
        const RecognizedAddress r = AddressRecognizer().recognize(text);
        QCOMPARE(r.companies, companies);
        // value(0) gives an empty string for an empty list, so the chosen field must be empty
        // whenever no candidate is offered.
        QCOMPARE(r.company, companies.value(0));
        QCOMPARE(r.countries, countries);
        QCOMPARE(r.country, countries.value(0));
    }

    // Nothing is invented from text that holds no address, and nothing crashes.
    void badInput_data()
    {
        QTest::addColumn<QString>("text");
        // A null QString, as distinct from the empty literals used elsewhere.
        QTest::newRow("empty") << QString();
        // A full-width space among the ordinary blanks.
        QTest::newRow("only spaces") << QStringLiteral("   \u3000  \n\n   ");
        QTest::newRow("only emoji") << QStringLiteral("😀😀🎁🎉👍");
        QTest::newRow("control characters") << QStringLiteral("\u0001\u0002\u0007\u001b[0m\u0000");
        // A digit run longer than any handset or landline.
        QTest::newRow("only digits") << QStringLiteral("12345678901234567890123");
        // 5,000 repeats of a single character.
        QTest::newRow("5,000 characters") << QString(5000, QChar(0x554a));
        // A four-character label repeated 1250 times gives 5,000 characters of labels with nothing
        // after them.
        QTest::newRow("5,000 characters of a line") << QStringLiteral("收货人：").repeated(1250);
        QTest::newRow("only Latin letters") << QStringLiteral("hello world");
        // UTF-16 surrogate code units, ending in a high surrogate with nothing after it.
        QTest::newRow("lone surrogates") << QString(QChar(0xd800)) + QChar(0xdfff) + QChar(0xd83d);
    }
    void badInput()
    {
        QFETCH(QString, text);
        const RecognizedAddress r = AddressRecognizer().recognize(text);
        // The failure message joins every field, so a run shows what was invented.
        QVERIFY2(r.isEmpty(), qPrintable(r.name + r.mobile + r.phone + r.province + r.city + r.district + r.address
                                         + r.zipcode));
        // The candidate lists must be empty too, not only the chosen fields.
        QVERIFY(r.addresses.isEmpty());
        QVERIFY(r.names.isEmpty());
    }

    // A long pasted page keeps the window's limit and still finds what stands in it.
    void longTextKeepsItsStart()
    {
        // The whole address stands in the first line, before 5,000 filler characters.
        const QString text = QStringLiteral("张伟，13800138000，广东省 深圳市 南山区 科技南十二路28号\n")
            + QString(5000, QLatin1Char('x'));
        const RecognizedAddress r = AddressRecognizer().recognize(text);
        QCOMPARE(r.mobile, QStringLiteral("13800138000"));
        QCOMPARE(r.district, QStringLiteral("南山区"));
        // normalize() applies the same limit that recognize() works under, so the fields above
        // come from the text's start.
        QVERIFY(AddressRecognizer().normalize(text).size() <= AddressRecognizer::maxTextLength);
    }

    // Every handset found is offered, the first chosen.
    void candidates()
    {
        const RecognizedAddress r = AddressRecognizer().recognize(
            QStringLiteral("张伟 13800138000 备用15012345678 广东省深圳市南山区科技南十二路28号"));
        // Both handsets are offered in the order they stand, the one after a label included.
        QCOMPARE(r.mobiles, (QStringList{QStringLiteral("13800138000"), QStringLiteral("15012345678")}));
        QCOMPARE(r.mobile, r.mobiles.constFirst());
        // fullAddress() joins province, city, district and street with nothing between them.
        QCOMPARE(r.fullAddress(), QStringLiteral("广东省深圳市南山区科技南十二路28号"));
    }

    void normalize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Full-width digits, hyphen, colon, comma and brackets become their ASCII forms.
        QTest::newRow("full-width forms") << QStringLiteral("电话：０７５５－２６８８８８８８，（５１８０５７）")
                                          << QStringLiteral("电话:0755-26888888,(518057)");
        // The shop's status words between name and handset become one comma.
        QTest::newRow("shop status") << QStringLiteral("张伟旺旺在线13800138000") << QStringLiteral("张伟,13800138000");
        // Blank and whitespace-only lines go, and so do leading and trailing line breaks.
        QTest::newRow("blank lines") << QStringLiteral("\n\n张伟\n  \n广东\n\n") << QStringLiteral("张伟\n广东");
        QTest::newRow("spaces round colons and commas") << QStringLiteral("姓名 ：  张伟 , 手机")
                                                        << QStringLiteral("姓名:张伟,手机");
        // A text of blanks only normalizes to an empty string.
        QTest::newRow("only blanks") << QStringLiteral(" \u3000 \n ") << QString();
        // A line break goes in before each label found in the running text.
        QTest::newRow("line break before 地址 and 电话") << QStringLiteral("姓名：张三电话：0755-26888888 地址：广东")
                                                       << QStringLiteral("姓名:张三\n电话:0755-26888888\n地址:广东");
        // The break goes before the whole compound label, not inside it before its shorter tail.
        QTest::newRow("line break before the whole label") << QStringLiteral("联系人:潘越 联系电话:18830303030 收货地址:甘肃")
                                                           << QStringLiteral("联系人:潘越\n联系电话:18830303030\n收货地址:甘肃");
        // Labels already on their own lines are left as they are, so no blank line is added.
        QTest::newRow("labels already on their own lines") << QStringLiteral("地址:广东\n电话:0755-26888888")
                                                           << QStringLiteral("地址:广东\n电话:0755-26888888");
        // The pair given to the constructor replaces its first text with its second.
        QTest::newRow("user substitution") << QStringLiteral("魔都浦东新区") << QStringLiteral("上海市浦东新区");
    }
    void normalize()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // The constructor takes a list of replacement pairs, applied by normalize().
        const AddressRecognizer recognizer({{QStringLiteral("魔都"), QStringLiteral("上海市")}});
        QCOMPARE(recognizer.normalize(text), expected);
    }

    void divisions_data()
    {
        QTest::addColumn<QString>("province");
        QTest::addColumn<QString>("city");
        QTest::addColumn<QString>("district");
        QTest::newRow("province") << "广东省" << "深圳市" << "南山区";
        QTest::newRow("municipality") << "北京" << "北京市" << "朝阳区";
        QTest::newRow("municipality's counties") << "重庆" << "重庆市" << "城口县";
        QTest::newRow("autonomous region") << "内蒙古" << "锡林郭勒盟" << "二连浩特市";
        QTest::newRow("same name as its province") << "吉林省" << "吉林市" << "船营区";
        QTest::newRow("香港") << "香港" << "九龙" << "油尖旺区";
    }
    void divisions()
    {
        QFETCH(QString, province);
        QFETCH(QString, city);
        QFETCH(QString, district);
        // ChinaDivisions is reached through its single instance.
        const auto &provinces = ChinaDivisions::instance().provinces();
        // The number of top-level divisions the list must hold.
        QCOMPARE(provinces.size(), 34);
        // Lookups are by exact name, so the rows above also fix the stored form of each name:
        // provinces with their suffix, municipalities and the special regions without one.
        const auto p = std::find_if(provinces.begin(), provinces.end(), [&](const auto &x) { return x.name == province; });
        QVERIFY(p != provinces.end());
        const auto c = std::find_if(p->cities.begin(), p->cities.end(), [&](const auto &x) { return x.name == city; });
        QVERIFY(c != p->cities.end());
        QVERIFY(std::any_of(c->districts.begin(), c->districts.end(), [&](const auto &x) { return x.name == district; }));
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestAddressRecognizer)
#include "test_address_recognizer.moc"
