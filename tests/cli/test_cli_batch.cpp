// moque-cli batch print: the batch list in one job, as a script drives it;
// --unprinted prints each row once, however many programs print the list.

#include "support/CliRun.h"
#include "support/PdfText.h"
#include "support/TestData.h"

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

namespace {

using Run = moque::test::CliRun;

// Forwards the arguments to moque::test::runCli and returns its exit code together with the lines
// from standard output and standard error. Every test here uses it, except the concurrent one,
// which starts its programs directly.
Run cli(const QStringList &args)
{
    return moque::test::runCli(args);
}

} // namespace

// Two tests share the data directory that initTestCase seeds: printsTheListInOneJob and
// errorsAreOneLineAndLeaveNoPdf. The other tests build a fresh directory of their own, so rows
// they add never reach the shared list.
class TestCliBatch : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString dataDir() const { return m_dir.filePath(QStringLiteral("data")); }
    QString database() const { return dataDir() + QStringLiteral("/Data/EPData.ini"); }
    // Output PDFs go in the temporary root, next to the data directory rather than inside it.
    QString pdf(const QString &name) const { return m_dir.filePath(name); }

    // The page texts of a PDF, each page's words joined by spaces.
    static QStringList pageTexts(const QString &path)
    {
        QStringList pages;
        // Each page's words are joined with single spaces, which is why the concurrent test can
        // split a page on ' ' to get its words back.
        for (const moque::test::PdfPage &page : moque::test::readPdfPages(path)) {
            QStringList words;
            for (const moque::test::PdfWord &w : page.words)
                words << w.text;
            pages << words.join(QLatin1Char(' '));
        }
        return pages;
    }

    int receiverRows() const
    {
        // Stays -1 if the file cannot be opened or the query fails, so the QCOMPARE against 3
        // fails instead of passing by accident.
        int rows = -1;
        {
            // The database handle and the query live in this inner block so that both are
            // destroyed before removeDatabase. Removing a connection that is still in use makes Qt
            // warn, and the next addDatabase under the name "count" would then meet a live
            // connection.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("count"));
            db.setDatabaseName(database());
            QSqlQuery q(db);
            if (db.open() && q.exec(QStringLiteral("select count(*) from ReceiverList")) && q.next())
                rows = q.value(0).toInt();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("count"));
        return rows;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // init creates the data directory and database file that the rows below are inserted into.
        QCOMPARE(cli({"--data-dir", dataDir(), "init"}).exitCode, 0);
        // Three recipients are seeded: AlphaCo with a null group, OtherGroupCo in group 分组甲 and
        // BetaCo with an empty group. The print test expects AlphaCo and BetaCo, and never
        // OtherGroupCo, so a null group and an empty group count as the same list. Sender 777 is
        // the entry that --sender selects.
        QVERIFY(moque::test::execOnFile(
            database(),
            {"insert into ReceiverList (全称,联系人,批打分组) values ('AlphaCo','Li',null)",
             "insert into ReceiverList (全称,联系人,批打分组) values ('OtherGroupCo','Zhao','分组甲')",
             "insert into ReceiverList (全称,联系人,批打分组) values ('BetaCo','Wang','')",
             "insert into CKPersonalInfoTable (ID,全称,联系人) values (777,'SenderCo','Qian')"}));
    }

    void printsTheListInOneJob_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("withSender");
        // withSender is true only in rows that pass --sender 777, and then SenderCo must appear on
        // every page.
        QTest::newRow("default template, no sender") << QStringList{} << false;
        QTest::newRow("a sender") << QStringList{"--sender", "777"} << true;
        QTest::newRow("another template") << QStringList{"--template", "快递单（标准快递单）", "--sender", "777"} << true;
        QTest::newRow("the PDF printer") << QStringList{"--printer", "pdf"} << false;
    }

    void printsTheListInOneJob()
    {
        QFETCH(QStringList, options);
        QFETCH(bool, withSender);
        // Each row writes its own file, named after its data tag, so no row can find a PDF left by
        // an earlier one.
        const QString path = pdf(QStringLiteral("%1.pdf").arg(QTest::currentDataTag()));
        const Run r = cli(QStringList{"--data-dir", dataDir(), "batch", "print", "--output", path} + options);
        // On failure, standard error joined with '|' becomes the test message.
        QVERIFY2(r.exitCode == 0, qPrintable(r.err.join('|')));
        // There are two waybills, AlphaCo and BetaCo; OtherGroupCo sits in another group and is
        // left out.
        QCOMPARE(r.out, QStringList{QStringLiteral("printed 2 waybill(s) on %1").arg(path)});
        const QStringList pages = pageTexts(path);
        QCOMPARE(pages.size(), 2);
        // Insertion order gives the page order: AlphaCo alone on page 1, BetaCo alone on page 2.
        QVERIFY2(pages[0].contains("AlphaCo") && !pages[0].contains("BetaCo"), qPrintable(pages[0]));
        QVERIFY2(pages[1].contains("BetaCo") && !pages[1].contains("AlphaCo"), qPrintable(pages[1]));
        for (const QString &page : pages) {
            QVERIFY(!page.contains("OtherGroupCo"));
            QCOMPARE(page.contains("SenderCo"), withSender);
        }
        // Without --unprinted, printing neither deletes nor adds rows; the list still holds all 3
        // seeded rows.
        QCOMPARE(receiverRows(), 3); // printing keeps the list
    }

    void errorsAreOneLineAndLeaveNoPdf_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("no action") << QStringList{"batch"} << "batch takes one action: batch print";
        QTest::newRow("an unknown action") << QStringList{"batch", "list"} << "batch takes one action: batch print";
        QTest::newRow("a sender that is no number") << QStringList{"batch", "print", "--sender", "abc"}
                                                    << "--sender takes the number of an address book entry, not abc";
        QTest::newRow("a sender of 0") << QStringList{"batch", "print", "--sender", "0"}
                                       << "--sender takes the number of an address book entry, not 0";
        QTest::newRow("a sender not in the book") << QStringList{"batch", "print", "--sender", "999"}
                                                  << "no address book entry 999";
        QTest::newRow("an unknown template") << QStringList{"batch", "print", "--template", "快递单（没有）"}
                                             << "unknown template: 快递单（没有）";
        QTest::newRow("not a waybill template")
            << QStringList{"batch", "print", "--template", "出口商品发票（通用出口发票）"}
            << "出口商品发票（通用出口发票） is not a 快递单 template";
        QTest::newRow("an unknown printer") << QStringList{"batch", "print", "--printer", "No_Such_Printer"}
                                            << "unknown printer: No_Such_Printer";
    }

    void errorsAreOneLineAndLeaveNoPdf()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const QString path = pdf(QStringLiteral("error.pdf"));
        QStringList full{"--data-dir", dataDir()};
        full << args;
        // Rows that name a printer get no --output. Every other row writes to the same error.pdf,
        // so a row that left that file behind would also fail every row after it.
        if (!args.contains("--printer"))
            full << "--output" << path;
        const Run r = cli(full);
        QCOMPARE(r.exitCode, 1);
        // The whole of standard error must be one line, the prefixed message, and standard output
        // must be empty.
        QCOMPARE(r.err, QStringList{QStringLiteral("moque-cli: ") + message});
        QVERIFY(r.out.isEmpty());
        QVERIFY(!QFile::exists(path));
    }

    void anEmptyListPrintsNothing()
    {
        QTemporaryDir other;
        const QString data = other.filePath(QStringLiteral("data"));
        // A fresh init with no inserted rows gives an empty batch list.
        QCOMPARE(cli({"--data-dir", data, "init"}).exitCode, 0);
        const QString path = other.filePath(QStringLiteral("empty.pdf"));
        const Run r = cli({"--data-dir", data, "batch", "print", "--output", path});
        // An empty list is an error (exit 1), unlike the --unprinted case with nothing left, which
        // exits 0.
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, QStringList{"moque-cli: the batch list is empty: nothing to print"});
        QVERIFY(!QFile::exists(path));
    }

    void unprintedPrintsEachRowOnce()
    {
        QTemporaryDir other;
        const QString data = other.filePath(QStringLiteral("data"));
        QCOMPARE(cli({"--data-dir", data, "init"}).exitCode, 0);
        const QString file = data + QStringLiteral("/Data/EPData.ini");
        // These rows set no group column, so they fall in the default list.
        QVERIFY(moque::test::execOnFile(file, {"insert into ReceiverList (全称,联系人) values ('AlphaCo','Li')",
                                               "insert into ReceiverList (全称,联系人) values ('BetaCo','Wang')"}));
        const QString first = other.filePath(QStringLiteral("first.pdf"));
        Run r = cli({"--data-dir", data, "batch", "print", "--unprinted", "--output", first});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err.join('|')));
        QCOMPARE(r.out, QStringList{QStringLiteral("printed 2 waybill(s) on %1").arg(first)});
        QCOMPARE(pageTexts(first).size(), 2);
        // A row counts as printed once both the print time and the template column are non-empty.
        const QString printed = QStringLiteral("select count(*) from ReceiverList where 打印时间<>'' and 打印模板<>''");
        QCOMPARE(moque::test::scalarOnFile(file, printed).toInt(), 2);

        // GammaCo is added after the first run, so it is the only row still unprinted.
        QVERIFY(moque::test::execOnFile(file, {"insert into ReceiverList (全称,联系人) values ('GammaCo','Zhou')"}));
        const QString second = other.filePath(QStringLiteral("second.pdf"));
        r = cli({"--data-dir", data, "batch", "print", "--unprinted", "--output", second});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err.join('|')));
        const QStringList secondPages = pageTexts(second);
        QCOMPARE(secondPages.size(), 1);
        QVERIFY2(secondPages[0].contains("GammaCo"), qPrintable(secondPages[0]));

        const QString third = other.filePath(QStringLiteral("third.pdf"));
        r = cli({"--data-dir", data, "batch", "print", "--unprinted", "--output", third});
        QCOMPARE(r.exitCode, 0);
        // With nothing left, the program exits 0, reports on standard output and writes no PDF.
        QCOMPARE(r.out, QStringList{"nothing to print: every recipient of the batch list is printed"});
        QVERIFY(!QFile::exists(third));
        // Result: 2 rows from the first run plus GammaCo from the second makes 3; the third run
        // marked nothing.
        QCOMPARE(moque::test::scalarOnFile(file, printed).toInt(), 3);
    }

    // Programs printing the same list at once share it out: every row is printed, none twice.
    void processesPrintingAtOnceNeverPrintARowTwice()
    {
        QTemporaryDir other;
        const QString data = other.filePath(QStringLiteral("data"));
        QCOMPARE(cli({"--data-dir", data, "init"}).exitCode, 0);
        constexpr int rows = 120;
        const QString file = data + QStringLiteral("/Data/EPData.ini");
        // A recursive CTE inserts 120 rows named Shop1001 to Shop1120. Every name has four digits,
        // so none is a prefix of another and each counts as a distinct word.
        QVERIFY(moque::test::execOnFile(
            file, {QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<%1) "
                                  "insert into ReceiverList (全称,联系人) select 'Shop'||(1000+i),'Li' from n")
                       .arg(rows)}));
        constexpr int programs = 3;
        std::vector<std::unique_ptr<QProcess>> running;
        // All three programs are started before any is waited on, so they run over the same list
        // at once. MOQUE_CLI is the path of the program given at build time.
        for (int i = 0; i < programs; ++i) {
            running.push_back(std::make_unique<QProcess>());
            running.back()->start(QStringLiteral(MOQUE_CLI),
                                  {"--data-dir", data, "batch", "print", "--unprinted", "--output",
                                   other.filePath(QStringLiteral("p%1.pdf").arg(i))});
        }
        QMap<QString, int> times;
        QStringList shares;
        for (int i = 0; i < programs; ++i) {
            QProcess &p = *running[size_t(i)];
            // Each program gets up to 120 s; its standard error becomes the failure message.
            QVERIFY(p.waitForFinished(120000));
            QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, p.readAllStandardError().constData());
            shares << QString::fromUtf8(p.readAllStandardOutput()).trimmed();
            const QString path = other.filePath(QStringLiteral("p%1.pdf").arg(i));
            // A program that finds every row already taken writes no PDF, as in the third run of
            // unprintedPrintsEachRowOnce.
            if (!QFile::exists(path))
                continue;
            for (const QString &page : pageTexts(path))
                for (const QString &word : page.split(QLatin1Char(' ')))
                    if (word.startsWith(QLatin1String("Shop")))
                        ++times[word];
        }
        // Logs each program's output line, showing how the rows were shared out.
        qInfo("%s", qPrintable(shares.join(QLatin1String(" | "))));
        // 120 distinct names means no row was missed; the loop below checks that none was printed
        // twice.
        QCOMPARE(times.size(), rows);
        for (auto it = times.cbegin(); it != times.cend(); ++it)
            QVERIFY2(it.value() == 1, qPrintable(QStringLiteral("%1 printed %2 times").arg(it.key()).arg(it.value())));
        // Every row must end with a print time, whichever program printed it.
        QCOMPARE(moque::test::scalarOnFile(file, QStringLiteral("select count(*) from ReceiverList where 打印时间<>''")).toInt(),
                 rows);
    }
};

QTEST_MAIN(TestCliBatch)
#include "test_cli_batch.moc"
