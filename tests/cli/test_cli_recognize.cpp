// moque-cli recognize: address text on standard input, JSON on standard output.

#include "support/TestFiles.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run
{
    // Stays -1 when the program did not exit normally, for instance after a crash, so any test
    // expecting 0 or 1 fails instead of reading a leftover code.
    int exitCode = -1;
    // Standard output split on newlines, so each entry should hold one JSON object and out.size()
    // counts the objects written.
    QList<QByteArray> out;
    QByteArray err;
};

// Standard input from a pipe; or from a file, when the program may stop
// reading before the end (a pipe would refuse the rest to the writer).
Run recognize(const QByteArray &input, const QStringList &args = {}, const QString &inputFile = {})
{
    // Both the input and the arguments reach the program the same way in every test, so a
    // difference in output comes only from what was read.
    QProcess p;
    if (!inputFile.isEmpty())
        p.setStandardInputFile(inputFile);
    p.start(QStringLiteral(MOQUE_CLI), QStringList{QStringLiteral("recognize")} + args);
    if (inputFile.isEmpty()) {
        p.write(input);
        // Closing the write channel gives the program end of input; without it the program would
        // wait for more and the run would last until the two-minute wait ran out.
        p.closeWriteChannel();
    }
    p.waitForFinished(120000);
    Run r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput().split('\n');
    // Output such as "a\nb\n" splits into "a", "b" and a final empty piece, which is dropped here;
    // output with no bytes at all splits into one empty piece and so leaves out empty.
    if (!r.out.isEmpty() && r.out.last().isEmpty())
        r.out.removeLast();
    r.err = p.readAllStandardError();
    return r;
}

QJsonObject object(const QByteArray &line)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
    // Anything that does not parse, and any JSON that is not an object, gives an empty object, so
    // a later key comparison fails instead of the test crashing.
    return error.error == QJsonParseError::NoError ? doc.object() : QJsonObject{};
}

// Kept in sorted order because QJsonObject::keys() returns keys sorted; comparing against this
// list requires exactly these eight keys, with none missing and none extra.
const QStringList keys{QStringLiteral("address"), QStringLiteral("city"),     QStringLiteral("district"),
                       QStringLiteral("mobile"),  QStringLiteral("name"),     QStringLiteral("phone"),
                       QStringLiteral("province"), QStringLiteral("zipcode")};

} // namespace

class TestCliRecognize : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void oneText()
    {
        const Run r = recognize(QStringLiteral("收货人：刘洋\n手机号码：137 1234 5678\n所在地区：湖北省 武汉市 洪山区\n"
                                               "详细地址：珞瑜路1037号\n电话：027-87541234\n邮编：430074\n")
                                    .toUtf8());
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out.size(), 1);
        const QJsonObject o = object(r.out.first());
        QCOMPARE(o.keys(), keys);
        QCOMPARE(o.value(QStringLiteral("name")).toString(), QStringLiteral("刘洋"));
        // The spaced handset "137 1234 5678" must come back with its spaces removed, and every
        // value without its label.
        QCOMPARE(o.value(QStringLiteral("mobile")).toString(), QStringLiteral("13712345678"));
        QCOMPARE(o.value(QStringLiteral("phone")).toString(), QStringLiteral("027-87541234"));
        QCOMPARE(o.value(QStringLiteral("province")).toString(), QStringLiteral("湖北省"));
        QCOMPARE(o.value(QStringLiteral("city")).toString(), QStringLiteral("武汉市"));
        QCOMPARE(o.value(QStringLiteral("district")).toString(), QStringLiteral("洪山区"));
        QCOMPARE(o.value(QStringLiteral("address")).toString(), QStringLiteral("珞瑜路1037号"));
        QCOMPARE(o.value(QStringLiteral("zipcode")).toString(), QStringLiteral("430074"));
    }

    void nothingToRecognize_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("no input") << QByteArray();
        QTest::newRow("only spaces") << QByteArray("     \n  \n");
        QTest::newRow("not UTF-8") << QByteArray("\xff\xfe\x80\x81");
        QTest::newRow("only digits") << QByteArray("98765432109876543210");
    }
    // Input with nothing in it still yields one object, with exit code 0, holding all eight keys
    // with empty values.
    void nothingToRecognize()
    {
        QFETCH(QByteArray, input);
        const Run r = recognize(input);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out.size(), 1);
        const QJsonObject o = object(r.out.first());
        QCOMPARE(o.keys(), keys);
        for (const QString &key : keys)
            QVERIFY2(o.value(key).toString().isEmpty(), qPrintable(key));
    }

    // One object a line, in the order of the texts, an empty text giving an empty object.
    void lines()
    {
        // Each line is a JSON string. The doubled backslashes leave \n escapes in the JSON, so the
        // third text spans three lines of its own. The second line is an empty text, and the last
        // line has no final newline.
        const QByteArray input = QStringLiteral("\"张伟，13800138000，广东省 深圳市 南山区 科技南十二路28号（518057）\"\n"
                                                "\"\"\n"
                                                "\"收货人：陈静\\n地址：北京朝阳区建国路88号\\n手机：18601234567\"\n"
                                                "\"赵磊 13983001234 重庆市渝中区解放碑邹容路100号\"")
                                     .toUtf8();
        const Run r = recognize(input, {QStringLiteral("--lines")});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out.size(), 4);
        const QStringList names{QStringLiteral("张伟"), QString(), QStringLiteral("陈静"), QStringLiteral("赵磊")};
        const QStringList districts{QStringLiteral("南山区"), QString(), QStringLiteral("朝阳区"), QStringLiteral("渝中区")};
        for (int i = 0; i < 4; ++i) {
            const QJsonObject o = object(r.out.at(i));
            QCOMPARE(o.keys(), keys);
            QCOMPARE(o.value(QStringLiteral("name")).toString(), names.at(i));
            QCOMPARE(o.value(QStringLiteral("district")).toString(), districts.at(i));
        }
        QCOMPARE(object(r.out.at(0)).value(QStringLiteral("zipcode")).toString(), QStringLiteral("518057"));
        // The district and street come out even though the text omits both the province and 市.
        QCOMPARE(object(r.out.at(2)).value(QStringLiteral("address")).toString(), QStringLiteral("建国路88号"));
    }

    // A line that is not a JSON string keeps its place with an empty object and fails the run.
    void badLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("bare text") << QByteArray("张伟 13800138000");
        QTest::newRow("an object") << QByteArray("{\"text\":\"张伟\"}");
        QTest::newRow("two strings") << QByteArray("\"a\",\"b\"");
        QTest::newRow("unterminated") << QByteArray("\"张伟");
    }
    void badLines()
    {
        QFETCH(QByteArray, line);
        // The bad line sits between a good text and an empty text, so the test can check that it
        // neither stops the run nor shifts the lines after it.
        const Run r = recognize("\"王芳 13912345678 江苏省南京市鼓楼区中山北路30号\"\n" + line + "\n\"\"\n",
                                {QStringLiteral("--lines")});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.out.size(), 3);
        QCOMPARE(object(r.out.at(0)).value(QStringLiteral("name")).toString(), QStringLiteral("王芳"));
        QCOMPARE(object(r.out.at(1)).keys(), keys);
        QVERIFY(object(r.out.at(1)).value(QStringLiteral("name")).toString().isEmpty());
        // The error names the bad line by its number on standard error, while its object stays in
        // place on standard output.
        QVERIFY(r.err.contains("line 2"));
    }

    // An address text is a few lines: an input past 64 KB is refused before
    // it is held, one of exactly 64 KB is read.
    void oversizedText_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<bool>("refused");
        QTest::newRow("64 KB") << 64 * 1024 << false;
        QTest::newRow("a byte more") << 64 * 1024 + 1 << true;
        QTest::newRow("100 MB") << 100 * 1024 * 1024 << true;
    }
    void oversizedText()
    {
        QFETCH(int, bytes);
        QFETCH(bool, refused);
        QByteArray input = QStringLiteral("王芳 13912345678 江苏省南京市鼓楼区中山北路30号\n").toUtf8();
        // The address line is 64 bytes. For 65536 bytes it is repeated 65536 / 64 + 1 = 1025 times
        // and cut back to exactly 1024 lines; for 65537 bytes the cut keeps one byte of the 1025th
        // copy.
        input = input.repeated(bytes / input.size() + 1).left(bytes);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("input.txt"));
        QVERIFY(moque::test::writeFile(file, input));
        // No bytes are written and no arguments passed; the file alone serves as standard input.
        const Run r = recognize({}, {}, file);
        QCOMPARE(r.exitCode, refused ? 1 : 0);
        // A refused input writes no object at all, not even an empty one.
        QCOMPARE(r.out.size(), refused ? 0 : 1);
        QCOMPARE(r.err.contains("longer than 64 KB"), refused);
        if (!refused)
            QCOMPARE(object(r.out.first()).value(QStringLiteral("name")).toString(), QStringLiteral("王芳"));
    }

    // An over-long line of --lines is passed over in pieces; the lines around it are read.
    void oversizedLine()
    {
        // 400 KB of letters between quotes, more than the 384 KB the error reports as the limit
        // for one line.
        const QByteArray longText = "\"" + QByteArray(400 * 1024, 'x') + "\"";
        const Run r = recognize("\"王芳 13912345678 江苏省南京市鼓楼区中山北路30号\"\n" + longText + "\n\"赵磊 13983001234 重庆市渝中区解放碑邹容路100号\"\n",
                                {QStringLiteral("--lines")});
        // The run fails even though the lines on both sides of the long one are still recognized.
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.out.size(), 3);
        QCOMPARE(object(r.out.at(0)).value(QStringLiteral("name")).toString(), QStringLiteral("王芳"));
        QCOMPARE(object(r.out.at(1)).keys(), keys);
        QVERIFY(object(r.out.at(1)).value(QStringLiteral("address")).toString().isEmpty());
        QCOMPARE(object(r.out.at(2)).value(QStringLiteral("name")).toString(), QStringLiteral("赵磊"));
        QVERIFY2(r.err.contains("line 2: longer than 384 KB"), r.err.constData());
    }

    // A pasted block of many addresses: one object a line per recipient, in
    // the order written, each with its own handset.
    void many()
    {
        // A heading and a blank line come before the addresses and must not produce an object of
        // their own.
        QString block = QStringLiteral("今天的单子：\n\n");
        QStringList names;
        QStringList handsets;
        for (int i = 0; i < 12; ++i) {
            names << QStringList{"张伟", "李娜", "王芳", "刘洋", "陈静", "杨磊", "黄敏", "赵强", "周杰", "吴霞", "徐明", "孙丽"}.at(i);
            // These come to 13900001000, 13900001037 and so on up to 13900001407: eleven digits
            // each, and all different.
            handsets << QStringLiteral("1390000%1").arg(1000 + i * 37);
            // The layouts rotate with i % 3: a comma-separated line, a labelled block between
            // blank lines, and a numbered line followed by a dash rule. Each address ends in i + 1
            // followed by 号, which is checked below.
            block += i % 3 == 0 ? QStringLiteral("%1，%2，广东省深圳市南山区幸福路%3号\n").arg(names.last(), handsets.last()).arg(i + 1)
                     : i % 3 == 1 ? QStringLiteral("\n收货人：%1\n手机：%2\n所在地区：浙江省 杭州市 西湖区\n详细地址：文三路%3号\n\n")
                                        .arg(names.last(), handsets.last()).arg(i + 1)
                                  : QStringLiteral("%1. %2 %3 北京市朝阳区建国路%4号\n-----\n")
                                        .arg(i + 1).arg(names.last(), handsets.last()).arg(i + 1);
        }
        const Run r = recognize(block.toUtf8(), {QStringLiteral("--many")});
        QCOMPARE(r.exitCode, 0);
        // Exactly one object for each recipient, so the heading and separators produced none.
        QCOMPARE(r.out.size(), names.size());
        for (int i = 0; i < names.size(); ++i) {
            const QJsonObject o = object(r.out.at(i));
            QCOMPARE(o.keys(), keys);
            QCOMPARE(o.value(QStringLiteral("name")).toString(), names.at(i));
            QCOMPARE(o.value(QStringLiteral("mobile")).toString(), handsets.at(i));
            QVERIFY2(o.value(QStringLiteral("address")).toString().endsWith(QStringLiteral("%1号").arg(i + 1)),
                     r.out.at(i).constData());
        }
    }

    void manyOfOneOrNone_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QStringList>("names");
        // Under --many, blank input writes no line at all, unlike the single empty object written
        // without it.
        QTest::newRow("blank") << QByteArray(" \n\n") << QStringList{};
        // Four labelled lines belong to one recipient, so they must give one object rather than
        // one per line.
        QTest::newRow("one address over labelled lines")
            << QStringLiteral("收货人：刘洋\n手机号码：137 1234 5678\n所在地区：湖北省 武汉市 洪山区\n详细地址：珞瑜路1037号\n")
                   .toUtf8()
            << QStringList{QStringLiteral("刘洋")};
    }
    void manyOfOneOrNone()
    {
        QFETCH(QByteArray, input);
        QFETCH(QStringList, names);
        const Run r = recognize(input, {QStringLiteral("--many")});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out.size(), names.size());
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(object(r.out.at(i)).value(QStringLiteral("name")).toString(), names.at(i));
    }

    void linesAndManyRefusedTogether()
    {
        // The two modes cannot be combined; the run fails before it writes any object.
        const Run r = recognize("张伟", {QStringLiteral("--lines"), QStringLiteral("--many")});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.out.isEmpty());
    }

    void extraArgumentRefused()
    {
        // Text cannot be named as an argument; the error points the user to standard input.
        const Run r = recognize("张伟", {QStringLiteral("text.txt")});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.out.isEmpty());
        QVERIFY(r.err.contains("standard input"));
    }
};

QTEST_GUILESS_MAIN(TestCliRecognize)
#include "test_cli_recognize.moc"
