// A pasted block of many addresses cut into one text per recipient, however
// the block separates them, while one address written over several lines
// stays one text.

#include "batch/AddressBlockSplitter.h"

#include <QFile>
#include <QTest>
#include <QTextStream>

using moque::batch::AddressBlockSplitter;

namespace {

// One made-up recipient. The texts built from it are later checked by name alone.
struct Buyer
{
    QString name;
    QString handset;
    QString region;
    QString street;
};

// Twenty surnames and twenty given names. buyers() takes the surname at i % 20, so the first 20
// buyers all have different surnames and so different names.
const QStringList surnames{"张", "李", "王", "刘", "陈", "杨", "黄", "赵", "周", "吴",
                           "徐", "孙", "朱", "马", "胡", "郭", "林", "何", "高", "罗"};
const QStringList givenNames{"伟", "娜", "秀英", "敏", "静", "丽", "强", "磊", "军", "洋",
                             "勇", "艳", "杰", "娟", "涛", "明", "超", "霞", "平", "刚"};
// Ten regions, chosen by i % 10.
const QStringList regions{"广东省深圳市南山区", "浙江省杭州市西湖区", "北京市朝阳区", "上海市浦东新区",
                          "江苏省南京市鼓楼区", "四川省成都市武侯区", "湖北省武汉市洪山区",
                          "福建省厦门市思明区", "山东省青岛市市南区", "河南省郑州市金水区"};

// n made-up buyers, each with a name and handset of its own.
QList<Buyer> buyers(int n)
{
    QList<Buyer> list;
    // The modulo binds before the addition, so the number is 10000000 + (i * 1234567 % 90000000),
    // which always has 8 digits. For example, i = 0 gives 13910000000 and i = 1 gives 13911234567.
    // The street for i = 0 is "幸福路3号1栋".
    for (int i = 0; i < n; ++i)
        list << Buyer{surnames.at(i % 20) + givenNames.at((i * 7) % 20),
                      QStringLiteral("139%1").arg(10000000 + i * 1234567 % 90000000, 8, 10, QLatin1Char('0')),
                      regions.at(i % regions.size()), QStringLiteral("幸福路%1号%2栋").arg(i + 3).arg(i % 9 + 1)};
    return list;
}

// The way a chat message or a shop page writes one buyer, by number.
QString written(const Buyer &b, int way)
{
    // way % 6 maps any number to one of six layouts; layouts 1, 3 and 4 spread one buyer over
    // several lines.
    switch (way % 6) {
    case 0:
        return b.name + QStringLiteral("，") + b.handset + QStringLiteral("，") + b.region + b.street;
    case 1:
        return QStringLiteral("收货人：%1\n手机号码：%2\n所在地区：%3\n详细地址：%4").arg(b.name, b.handset, b.region, b.street);
    case 2:
        return b.name + QLatin1Char(' ') + b.handset + QLatin1Char(' ') + b.region + QLatin1Char(' ') + b.street;
    case 3:
        return b.name + QLatin1Char('\n') + b.handset + QLatin1Char('\n') + b.region + QLatin1Char('\n') + b.street;
    case 4:
        return QStringLiteral("姓名:%1 电话:%2\n地址:%3%4").arg(b.name, b.handset, b.region, b.street);
    // Layout 5 puts the address first, the name in brackets and the handset last.
    default:
        return b.region + b.street + QStringLiteral(" (") + b.name + QStringLiteral(") ") + b.handset;
    }
}

// The buyers' names in order: the recipients each text is checked against.
QStringList names(const QList<Buyer> &list)
{
    QStringList n;
    for (const Buyer &b : list)
        n << b.name;
    return n;
}

// A negative way gives each buyer its own index as the way, so the layouts cycle. For example,
// buyer 7 gets 7 % 6 = 1, the labelled layout.
QString joined(const QList<Buyer> &list, int way, const QString &between)
{
    QStringList texts;
    for (int i = 0; i < list.size(); ++i)
        texts << written(list.at(i), way < 0 ? i : way);
    return texts.join(between);
}

// The shop texts of the recognition fixtures, each one address.
QStringList shopTexts()
{
    // The fixture folder comes from MOQUE_ADDRESS_FIXTURES. A file that cannot be opened gives an
    // empty list, which the size check in shopTextsStayWhole then fails.
    QFile file(QStringLiteral(MOQUE_ADDRESS_FIXTURES "/shop-texts.tsv"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&file);
    QStringList texts;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // Comment lines and empty lines are not fixtures.
        if (line.startsWith(QLatin1Char('#')) || line.isEmpty())
            continue;
        // Only the first tab-separated column is used. Escaped \n and \t become real ones, so one
        // fixture line can hold a text of several lines.
        texts << line.section(QLatin1Char('\t'), 0, 0)
                     .replace(QStringLiteral("\\n"), QStringLiteral("\n"))
                     .replace(QStringLiteral("\\t"), QStringLiteral("\t"));
    }
    return texts;
}

} // namespace

// Tests AddressBlockSplitter::split on blocks of many recipients, on single addresses and on blank
// input.
class TestAddressBlockSplitter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachRecipientGetsItsOwnText_data()
    {
        QTest::addColumn<QString>("text");
        // Text i must contain recipient i's name and no other's.
        QTest::addColumn<QStringList>("recipients"); // a text of each recipient and no other's

        const QList<Buyer> twenty = buyers(20);
        QTest::newRow("20 in a chat, one a line") << joined(twenty, 0, "\n") << names(twenty);
        // The same block with CRLF line ends.
        QTest::newRow("20 in a chat, one a line, spaces") << joined(twenty, 2, "\r\n") << names(twenty);
        QTest::newRow("20 mixed ways, blank lines between") << joined(twenty, -1, "\n\n") << names(twenty);
        QTest::newRow("20 mixed ways, separator lines") << joined(twenty, -1, "\n-----------\n") << names(twenty);
        QTest::newRow("20 mixed ways, ==== lines") << joined(twenty, -1, "\n====\n") << names(twenty);
        QTest::newRow("20 in a chat, address first") << joined(twenty, 5, "\n") << names(twenty);

        const QList<Buyer> six = buyers(6);
        QTest::newRow("labelled lines, the label repeats") << joined(six, 1, "\n") << names(six);
        QTest::newRow("name and handset on a line, address below") << joined(six, 4, "\n") << names(six);
        QTest::newRow("one part a line, no blank lines") << joined(six, 3, "\n") << names(six);

        // Each of the six gets a different numbering style and its own layout (its index).
        QStringList numbered;
        for (int i = 0; i < six.size(); ++i)
            numbered << QStringLiteral("%1%2").arg(QStringList{"1. ", "2、", "③", "(4)", "5）", "第6单："}.at(i),
                                                   written(six.at(i), i));
        QTest::newRow("numbered items") << numbered.join('\n') << names(six);

        // Each recipient starts with its handset line, not its name label.
        QTest::newRow("handset before the name label")
            << QStringLiteral("手机:13800138000\n收货人:张伟\n地址:广东省深圳市南山区科苑路15号\n"
                              "手机:13912345678\n收货人:李娜\n地址:浙江省杭州市西湖区文三路90号")
            << QStringList{"张伟", "李娜"};
        QTest::newRow("labelled, blank lines inside and between")
            << QStringLiteral("收货人:张伟\n\n手机:13800138000\n\n地址:广东省深圳市南山区科苑路15号\n\n\n"
                              "收货人:李娜\n\n手机:13912345678\n\n地址:浙江省杭州市西湖区文三路90号")
            << QStringList{"张伟", "李娜"};
        // One-line recipients and a labelled one follow each other with no blank line between.
        QTest::newRow("one-line recipients, then labelled lines, no blank line")
            << QStringLiteral("王敏，13800138082，江苏省南京市鼓楼区幸福路3号\n刘静，13800138123，四川省成都市武侯区幸福路4号\n"
                              "收货人：陈磊\n手机：13800138164\n地址：广东省深圳市南山区幸福路5号\n"
                              "杨伟 13800138205 浙江省杭州市西湖区幸福路6号")
            << QStringList{"王敏", "刘静", "陈磊", "杨伟"};
        QTest::newRow("address over two lines, no blank lines")
            << QStringLiteral("张伟\n13800138000\n广东省深圳市\n南山区科苑路15号\n"
                              "李娜\n13912345678\n浙江省杭州市\n西湖区文三路90号")
            << QStringList{"张伟", "李娜"};
        // Only two texts may come back, so the heading and the closing word must be joined to a
        // recipient's text, not split off on their own.
        QTest::newRow("a heading and a closing word stay with the recipients")
            << QStringLiteral("今天的单子：\n\n张伟 13800138000 广东省深圳市南山区科苑路15号\n"
                              "李娜 13912345678 浙江省杭州市西湖区文三路90号\n\n谢谢老板")
            << QStringList{"张伟", "李娜"};
        QTest::newRow("masked handsets of a shop page")
            << QStringLiteral("张伟，138****8000，广东省深圳市南山区科苑路15号\n"
                              "李娜，139****5678，浙江省杭州市西湖区文三路90号")
            << QStringList{"张伟", "李娜"};
        QTest::newRow("landlines only")
            << QStringLiteral("张伟 0755-86001234 广东省深圳市南山区科苑路15号\n"
                              "李娜 0571-88886666 浙江省杭州市西湖区文三路90号")
            << QStringList{"张伟", "李娜"};
        QTest::newRow("no numbers at all, one a line")
            << QStringLiteral("张伟 广东省深圳市南山区科苑路15号\n李娜 浙江省杭州市西湖区文三路90号")
            << QStringList{"张伟", "李娜"};
    }
    // The count must match, and text i must name only recipient i, so the order of the block is
    // kept as well.
    void eachRecipientGetsItsOwnText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, recipients);
        const QStringList texts = AddressBlockSplitter::split(text);
        QCOMPARE(texts.size(), recipients.size());
        for (qsizetype i = 0; i < texts.size(); ++i) {
            for (qsizetype j = 0; j < recipients.size(); ++j)
                QVERIFY2(texts.at(i).contains(recipients.at(j)) == (i == j),
                         qPrintable(QStringLiteral("text %1: %2").arg(i).arg(texts.at(i))));
        }
    }

    // Each text keeps every line of its recipient and no numbering or separator.
    void textsKeepTheirLines()
    {
        const QList<Buyer> two = buyers(2);
        // The "1. " and "2、" numbering and the "------" line must be dropped, and every line of
        // each recipient kept exactly.
        const QStringList texts =
            AddressBlockSplitter::split("1. " + written(two.at(0), 1) + "\n------\n2、" + written(two.at(1), 3));
        QCOMPARE(texts, (QStringList{written(two.at(0), 1), written(two.at(1), 3)}));
    }

    void oneAddressOverSeveralLinesStaysOne_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("labelled lines") << QStringLiteral(
            "收货人:李四\n手机:13912345678\n电话:0571-88886666\n所在地区:浙江省 杭州市 西湖区\n"
            "详细地址:浙江省杭州市西湖区文三路90号3号楼\n邮编:310012");
        QTest::newRow("heading, blank line, one line") << QStringLiteral(
            "淘宝新格式（商城地址格式、发货管理地址格式也支持哦）:\n\n收货地址:张小明，0755-86001234，"
            "13800138000,广东省 深圳市 南山区科苑路15号科兴科学园A栋（518057）");
        QTest::newRow("unlabelled, address over three lines") << QStringLiteral(
            "张小明\n13800138000\n广东省 深圳市\n南山区\n科苑路15号科兴科学园A栋");
        QTest::newRow("address first, name and handset last") << QStringLiteral(
            "广东省深圳市南山区科苑路15号\n科兴科学园A栋\n张小明\n13800138000");
        QTest::newRow("blank lines between labelled lines") << QStringLiteral(
            "收件人：王芳\n\n联系电话：13700137000\n\n收货地址：北京市朝阳区建国路88号\n\n备注：周末送");
        QTest::newRow("numbered fields of one form") << QStringLiteral(
            "1.收货人:王芳\n2.手机:13700137000\n3.地址:北京市朝阳区建国路88号");
        QTest::newRow("handset and a second number") << QStringLiteral(
            "收货人:王芳\n手机:13700137000\n电话:13600136000\n地址:北京市朝阳区建国路88号");
        // A handset that appears twice is still one recipient.
        QTest::newRow("the same handset twice") << QStringLiteral(
            "王芳 13700137000\n北京市朝阳区建国路88号\n联系我 13700137000");
        QTest::newRow("bracketed labels") << QStringLiteral(
            "【收货人】王芳\n【手机】13700137000\n【地址】北京市朝阳区建国路88号 阳光小区3栋");
        QTest::newRow("separator line under a heading") << QStringLiteral(
            "订单收货信息\n==========\n王芳，13700137000，北京市朝阳区建国路88号");
    }
    // Only the number of texts is checked: each row must give exactly one.
    void oneAddressOverSeveralLinesStaysOne()
    {
        QFETCH(QString, text);
        const QStringList texts = AddressBlockSplitter::split(text);
        QCOMPARE(texts.size(), 1);
    }

    // Every shop text of the recognition fixtures is one address; pasted
    // together with blank lines between they are as many.
    void shopTextsStayWhole()
    {
        const QStringList texts = shopTexts();
        // More than 100 fixtures are required, so an unread fixture file cannot pass with nothing
        // to check.
        QVERIFY(texts.size() > 100);
        for (const QString &text : texts)
            QVERIFY2(AddressBlockSplitter::split(text).size() == 1, qPrintable(text));
        // Joined with blank lines, the fixtures must come back as the same number of pieces, in
        // order, each equal to its text trimmed.
        const QStringList pieces = AddressBlockSplitter::split(texts.join(QStringLiteral("\n\n")));
        QCOMPARE(pieces.size(), texts.size());
        for (qsizetype i = 0; i < texts.size(); ++i)
            QCOMPARE(pieces.at(i), texts.at(i).trimmed());
    }

    void blanksGiveNothing()
    {
        // Empty input, and input made only of whitespace and a separator line, give no texts at
        // all.
        QVERIFY(AddressBlockSplitter::split(QString()).isEmpty());
        QVERIFY(AddressBlockSplitter::split(QStringLiteral(" \n\n\t\n-----\n")).isEmpty());
    }
};

// Defines main(), which runs every private slot of TestAddressBlockSplitter.
QTEST_MAIN(TestAddressBlockSplitter)
#include "test_address_block_splitter.moc"
