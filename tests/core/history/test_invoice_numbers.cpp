/*
 * Tests invoice number handling: numberText formatting, registerNumbers filling DataCKSPTable with
 * a range of numbers, voidInvoices marking rows voided by key, and registration by several
 * processes at once. registerNumbers takes a kind, code, first, last and digit count, plus an
 * optional listener of progress, duplicate and failed callbacks, and returns a RegistrationReport
 * of counts, named duplicates, failed numbers and an error text. Each case checks that report
 * against what storedNumbers and data.scalar read back from the table. The void cases cover each
 * InvoiceKind's table, long key lists and the rule that an error changes nothing.
 */
#include "InvoiceFixture.h"
#include "UnusedNumbers.h"
#include "history/InvoiceNumbers.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>

#include <limits>
#include <memory>
#include <vector>

using namespace moque;
using namespace moque::history;

// Lets InvoiceKind be a QTest data column read with QFETCH.
Q_DECLARE_METATYPE(moque::history::InvoiceKind)

namespace {

// The registered numbers of the code, in the order they were inserted.
QStringList storedNumbers(const test::TestData &data, const QString &code)
{
    QSqlQuery q(data.db());
    // Ordering by 流水号 returns numbers in insertion order; a failed query gives an empty list.
    q.prepare(QStringLiteral("select 发票编号 from DataCKSPTable where 发票代码 = ? order by 流水号"));
    q.addBindValue(code);
    QStringList numbers;
    if (q.exec())
        while (q.next())
            numbers << q.value(0).toString();
    return numbers;
}

// Builds the expected texts with numberText itself, so range expectations rest on the formatting
// checked in numberTexts; a reversed range gives an empty list.
QStringList rangeTexts(qint64 first, qint64 last, int digits)
{
    QStringList texts;
    for (qint64 n = first; n <= last; ++n)
        texts << numberText(n, digits);
    return texts;
}

} // namespace

class TestInvoiceNumbers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void numberTexts_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("text");
        QTest::newRow("padded") << qint64(1) << 8 << "00000001";
        QTest::newRow("padded hundred") << qint64(100) << 8 << "00000100";
        QTest::newRow("exact length") << qint64(12345678) << 8 << "12345678";
        // A number longer than the digit count keeps only its last digits: 123456789 with 4
        // becomes 6789.
        QTest::newRow("cut to the last digits") << qint64(123456789) << 4 << "6789";
        QTest::newRow("zero") << qint64(0) << 4 << "0000";
        QTest::newRow("twenty digits") << qint64(5) << 20 << "00000000000000000005";
        // The largest qint64, 9223372036854775807, ends in 5807, showing the cut holds at the top
        // of the range.
        QTest::newRow("largest number, cut") << std::numeric_limits<qint64>::max() << 4 << "5807";
    }
    void numberTexts()
    {
        QFETCH(qint64, n);
        QFETCH(int, digits);
        QFETCH(QString, text);
        QCOMPARE(numberText(n, digits), text);
    }

    void registers_data()
    {
        QTest::addColumn<QStringList>("existing"); // numbers already registered under code "A"
        QTest::addColumn<QString>("code");
        QTest::addColumn<qint64>("first");
        QTest::addColumn<qint64>("last");
        QTest::addColumn<int>("digits");
        QTest::addColumn<int>("registered");
        QTest::addColumn<int>("duplicates");
        QTest::addColumn<QStringList>("named");
        QTest::addColumn<QStringList>("stored"); // every number of the code afterwards

        const QStringList ten = rangeTexts(1, 10, 8);
        QTest::newRow("1 to 100 with 8 digits") << QStringList() << "A" << qint64(1) << qint64(100) << 8 << 100 << 0
                                                << QStringList() << rangeTexts(1, 100, 8);
        // All ten collide, but only the first four are named in firstDuplicates.
        QTest::newRow("the same ten again: four named")
            << ten << "A" << qint64(1) << qint64(10) << 8 << 0 << 10 << ten.mid(0, 4) << ten;
        QTest::newRow("another code registers again")
            << ten << "B" << qint64(1) << qint64(10) << 8 << 10 << 0 << QStringList() << ten;
        // Code a matches stored code A, so 9 and 10 collide and only 11 and 12 are added.
        QTest::newRow("code compared without letter case")
            << ten << "a" << qint64(9) << qint64(12) << 8 << 2 << 2 << QStringList({"00000009", "00000010"})
            << ten + QStringList({"00000011", "00000012"});
        // With 4 digits 123450001 becomes 0001, which is already stored, so only 0002 and 0003 are
        // added.
        QTest::newRow("cut digits collide with a registered number")
            << QStringList({"0001"}) << "A" << qint64(123450001) << qint64(123450003) << 4 << 2 << 1
            << QStringList({"0001"}) << QStringList({"0001", "0002", "0003"});
        // With one digit, 5 to 15 gives 5 to 9, 0 to 5; the final 5, from 15, collides with the
        // first, leaving ten registered in that order.
        QTest::newRow("cut digits collide within the range")
            << QStringList() << "A" << qint64(5) << qint64(15) << 1 << 10 << 1 << QStringList({"5"})
            << QStringList({"5", "6", "7", "8", "9", "0", "1", "2", "3", "4"});
        // Numbers already taken just before and after the 500th and at the last place of the range
        // must all be detected; the stored order is these three followed by the rest ascending.
        const QStringList takenAround500{"00000500", "00000501", "00001001"};
        QStringList afterTaken = takenAround500;
        for (const QString &number : rangeTexts(1, 1001, 8))
            if (!takenAround500.contains(number))
                afterTaken << number;
        QTest::newRow("numbers taken on both sides of the 500th and at the end")
            << takenAround500 << "A" << qint64(1) << qint64(1001) << 8 << 998 << 3 << takenAround500 << afterTaken;
        // With 3 digits, 1 to 999 give 001 to 999, 1000 gives 000, and 1001 to 1500 repeat 001 to
        // 500, so 1000 are registered and 500 collide.
        QTest::newRow("cut digits collide with a number of an earlier five hundred")
            << QStringList() << "A" << qint64(1) << qint64(1500) << 3 << 1000 << 500
            << QStringList({"001", "002", "003", "004"}) << rangeTexts(1, 1000, 3);
        QTest::newRow("reversed range registers nothing")
            << QStringList() << "A" << qint64(10) << qint64(1) << 8 << 0 << 0 << QStringList() << QStringList();
        QTest::newRow("one number") << QStringList() << "A" << qint64(7) << qint64(7) << 8 << 1 << 0 << QStringList()
                                    << QStringList({"00000007"});
    }
    void registers()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, code);
        QFETCH(qint64, first);
        QFETCH(qint64, last);
        QFETCH(int, digits);
        QFETCH(int, registered);
        QFETCH(int, duplicates);
        QFETCH(QStringList, named);
        QFETCH(QStringList, stored);

        test::TestData data;
        QVERIFY(data.open());
        // Pre-existing rows have code A and state 未用 but no 模板种类, so the count check below leaves
        // them out.
        for (const QString &number : existing)
            QVERIFY(data.exec(QStringLiteral("insert into DataCKSPTable(发票代码, 发票编号, 票据状态) values('A', ?, '未用')"),
                              {number}));
        QStringList heard;
        const RegistrationReport report = registerNumbers(
            data.db(), {QStringLiteral("通用出口发票"), code, first, last, digits},
            {.progress = [&](const QString &number) { heard << number; }, .duplicate = {}, .failed = {}});
        QVERIFY2(report.ok(), qPrintable(report.error));
        QCOMPARE(report.registered, registered);
        QCOMPARE(report.duplicates, duplicates);
        QCOMPARE(report.firstDuplicates, named);
        // Progress fires once per number of the range, duplicates included, so 1 to 1500 is heard
        // 1500 times.
        QCOMPARE(heard.size(), int(last >= first ? last - first + 1 : 0));
        QCOMPARE(storedNumbers(data, code), stored);
        // Every newly registered row carries the given kind, state 未用 and code.
        QCOMPARE(data.scalar(QStringLiteral("select count(*) from DataCKSPTable where 模板种类 = ? and 票据状态 = ? "
                                            "and 发票代码 = ?"),
                             {QStringLiteral("通用出口发票"), QStringLiteral("未用"), code})
                     .toInt(),
                 registered);
    }

    void noCodeIsTheEmptyCode()
    {
        test::TestData data;
        QVERIFY(data.open());
        // A null code is stored as the empty code, so the second call with "" sees all three as
        // duplicates.
        QCOMPARE(registerNumbers(data.db(), {QStringLiteral("t"), QString(), 1, 3, 8}).registered, 3);
        const RegistrationReport again = registerNumbers(data.db(), {QStringLiteral("t"), QStringLiteral(""), 1, 3, 8});
        QCOMPARE(again.registered, 0);
        QCOMPARE(again.duplicates, 3);
        QCOMPARE(data.scalar(QStringLiteral("select count(*) from DataCKSPTable where 发票代码 = ''")).toInt(), 3);
    }

    void aFailedInsertSkipsOnlyItsNumber()
    {
        test::TestData data;
        QVERIFY(data.open());
        // 00000004 is stored beforehand so one duplicate falls between the two refused numbers.
        QVERIFY(data.exec(QStringLiteral("insert into DataCKSPTable(发票代码, 发票编号) values('A', '00000004')")));
        QVERIFY(data.exec(QStringLiteral("create trigger refuse before insert on DataCKSPTable when "
                                         "new.发票编号 in ('00000003', '00000005') begin select raise(abort, 'refused'); end")));
        QStringList events; // what the listener heard, in order
        const RegistrationListener listener{
            .progress = {},
            .duplicate = [&](const QString &number) { events << QStringLiteral("duplicate ") + number; },
            .failed = [&](const QString &number, const QString &error) {
                events << QStringLiteral("failed ") + number + QLatin1Char(' ') + error;
            }};
        const RegistrationReport report =
            registerNumbers(data.db(), {QStringLiteral("通用出口发票"), QStringLiteral("A"), 1, 6, 8}, listener);
        QVERIFY2(report.ok(), qPrintable(report.error));
        // A refused insert is listed as failed without making the report fail; 1, 2 and 6 are
        // registered.
        QCOMPARE(report.failedNumbers, QStringList({"00000003", "00000005"}));
        QCOMPARE(report.registered, 3);
        QCOMPARE(report.firstDuplicates, QStringList({"00000004"}));
        // Events arrive in number order, each failure carrying the database's error text.
        QCOMPARE(events.size(), 3);
        QVERIFY2(events[0].startsWith(QStringLiteral("failed 00000003 ")) && events[0].contains(QStringLiteral("refused")),
                 qPrintable(events[0]));
        QCOMPARE(events[1], QStringLiteral("duplicate 00000004"));
        QVERIFY2(events[2].startsWith(QStringLiteral("failed 00000005 ")), qPrintable(events[2]));
        // The pre-existing number comes first, then the new ones by insertion.
        QCOMPARE(storedNumbers(data, QStringLiteral("A")), QStringList({"00000004", "00000001", "00000002", "00000006"}));

        // The connection is usable afterwards: no transaction was left open.
        QVERIFY(data.exec(QStringLiteral("drop trigger refuse")));
        // 1, 2, 4 and 6 are already stored, so six of 1 to 10 are new.
        QCOMPARE(registerNumbers(data.db(), {QStringLiteral("t"), QStringLiteral("A"), 1, 10, 8}).registered, 6);
    }

    void voids_data()
    {
        QTest::addColumn<InvoiceKind>("kind");
        QTest::addColumn<QVariantList>("keys");
        QTest::addColumn<int>("voided");
        QTest::addColumn<QStringList>("states"); // of rows 1..5 afterwards
        // The seeded states of rows 1 to 5 are 已用, 作废, 未用, empty and 已用, as the empty-key row
        // shows; each row lists the kind, keys, expected count and states afterwards.
        QTest::newRow("receipt, two rows") << InvoiceKind::Receipt << QVariantList{1, 3} << 2
                                           << QStringList({"作废", "作废", "作废", "", "已用"});
        // Only key 4 exists among 4 and 99, so one row changes.
        QTest::newRow("export, a missing key") << InvoiceKind::Export << QVariantList{4, 99} << 1
                                               << QStringList({"已用", "作废", "未用", "作废", "已用"});
        QTest::newRow("freight, none") << InvoiceKind::Freight << QVariantList{} << 0
                                       << QStringList({"已用", "作废", "未用", "", "已用"});
        // A key given as text still matches the integer key.
        QTest::newRow("keys as text") << InvoiceKind::Receipt << QVariantList{QStringLiteral("5")} << 1
                                      << QStringList({"已用", "作废", "未用", "", "作废"});
    }
    void voids()
    {
        QFETCH(InvoiceKind, kind);
        QFETCH(QVariantList, keys);
        QFETCH(int, voided);
        QFETCH(QStringList, states);
        test::TestData data;
        QVERIFY(data.open());
        QVERIFY(test::addInvoices(data, kind));
        QString error;
        // Success leaves the error text empty.
        QCOMPARE(voidInvoices(data.db(), kind, keys, &error), voided);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QSqlQuery q(data.db());
        // InvoiceQuery picks the table of the kind under test.
        QVERIFY(q.exec(QStringLiteral("select 票据状态 from ") + InvoiceQuery(kind).table()
                       + QStringLiteral(" order by 流水号")));
        QStringList after;
        while (q.next())
            after << q.value(0).toString();
        QCOMPARE(after, states);
        // The report text is built from the count.
        QCOMPARE(voidReport(voided), QStringLiteral("成功作废") + QString::number(voided) + QStringLiteral("条记录！"));
    }

    void manyKeysVoidInSlices()
    {
        test::TestData data;
        QVERIFY(data.open());
        QVERIFY(test::addUnusedNumbers(data, QStringLiteral("A"), 1, 1200));
        QVariantList keys;
        // 1200 keys, more than one slice, all matching the rows just added.
        for (int id = 1; id <= 1200; ++id)
            keys << id;
        QCOMPARE(voidInvoices(data.db(), InvoiceKind::Export, keys), 1200);
        QCOMPARE(data.scalar(QStringLiteral("select count(*) from DataCKSPTable where 票据状态 = '作废'")).toInt(), 1200);
    }

    void voidErrorChangesNothing()
    {
        test::TestData data;
        QVERIFY(data.open());
        QVERIFY(test::addInvoices(data, InvoiceKind::Export));
        // The trigger refuses only the update of row 3.
        QVERIFY(data.exec(QStringLiteral("create trigger refuse before update on DataCKSPTable when "
                                         "old.流水号 = 3 begin select raise(abort, 'refused'); end")));
        QString error;
        QCOMPARE(voidInvoices(data.db(), InvoiceKind::Export, {1, 3}, &error), -1);
        QVERIFY(error.contains(QStringLiteral("refused")));
        // Row 1 keeps its state, so the update of row 1 was undone along with the failed one.
        QCOMPARE(data.scalar(QStringLiteral("select 票据状态 from DataCKSPTable where 流水号 = 1")).toString(),
                 QStringLiteral("已用"));
    }

    // Three PCs register overlapping ranges at once: every number is there
    // once, registered by one of them, and the others count it as a duplicate.
    void overlappingRangesOfSeveralPcs()
    {
        test::TestData data;
        QVERIFY(data.open());
        // The ranges cover 9000 numbers but only 5000 distinct ones, so 4000 must come back as
        // duplicates.
        const QList<QPair<qint64, qint64>> ranges{{1, 3000}, {1001, 4000}, {2001, 5000}};
        std::vector<std::unique_ptr<QProcess>> pcs;
        for (const auto &[first, last] : ranges) {
            pcs.push_back(std::make_unique<QProcess>());
            // The helper gets the data root, the server URI or "-" when there is none, the code
            // and the range; all three start before any is waited on, so their work overlaps.
            pcs.back()->start(QStringLiteral(MOQUE_REGISTER_NUMBERS),
                              {data.root(), data.serverUri.isEmpty() ? QStringLiteral("-") : data.serverUri,
                               QStringLiteral("A"), QString::number(first), QString::number(last)});
        }
        // The helper reports one line of counts, and no number may fail.
        static const QRegularExpression said(QStringLiteral("^registered (\\d+) duplicates (\\d+) failed 0$"));
        int registered = 0;
        int duplicates = 0;
        for (const auto &pc : pcs) {
            // Each helper gets up to two minutes.
            QVERIFY(pc->waitForFinished(120000));
            const QString out = QString::fromUtf8(pc->readAllStandardOutput()).trimmed();
            // The helper's error output is added to the message when the exit code is not zero.
            QVERIFY2(pc->exitCode() == 0, qPrintable(out + QString::fromUtf8(pc->readAllStandardError())));
            const QRegularExpressionMatch m = said.match(out);
            QVERIFY2(m.hasMatch(), qPrintable(out));
            registered += m.captured(1).toInt();
            duplicates += m.captured(2).toInt();
        }
        QCOMPARE(registered, 5000);
        QCOMPARE(duplicates, 4000);
        QStringList stored = storedNumbers(data, QStringLiteral("A"));
        // The three helpers insert in interleaved order, so the list is sorted before comparing.
        stored.sort();
        QCOMPARE(stored, rangeTexts(1, 5000, 8));
    }

    void duplicateMessage()
    {
        // The number leads the message text.
        QCOMPARE(duplicateText(QStringLiteral("00000001")), QStringLiteral("00000001编号票据已经存在了，跳过登记了！"));
    }
};

// The test runs without a GUI; the moc include is needed because the Q_OBJECT class lives in this
// .cpp file.
QTEST_GUILESS_MAIN(TestInvoiceNumbers)
#include "test_invoice_numbers.moc"
