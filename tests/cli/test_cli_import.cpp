// moque-cli import: recipients from a spreadsheet into the batch list or the address book.

#include "support/CliRun.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// __FILE__ is joined onto the folder that holds moque-cli; if __FILE__ is already absolute,
// QDir::filePath returns it unchanged. The fixtures are then found next to the source's own
// folder. For example, a relative "tests/cli/test_cli_import.cpp" yields
// <build>/tests/cli/../fixtures/import/<name>.
QString fixture(const QString &name)
{
    // __FILE__ may be relative to the build folder (ccache's base directory), where moque-cli is.
    const QString source = QFileInfo(QStringLiteral(MOQUE_CLI)).dir().filePath(QStringLiteral(__FILE__));
    return QFileInfo(source).dir().filePath(QStringLiteral("../fixtures/import/") + name);
}

// The spreadsheet both runs of importTwice read, always as sheet 1; the counts expected from it
// are spelled out in importTwice_data.
QString orders()
{
    return fixture(QStringLiteral("orders-gbk.csv"));
}

// Row 4 of that spreadsheet is skipped in every run and for both targets, because it has no unit,
// contact or phone.
const QString invalidRow4 = QStringLiteral("第4行：单位、联系人、电话都为空，已跳过");
// The expected skip line for a row that matches a record already stored.
QString duplicateRow(int row)
{
    return QStringLiteral("第%1行：与已有记录重复，已跳过").arg(row);
}

} // namespace

// m_dir is rebuilt by init() before each test function and each data row. Row counts and the
// import log therefore start from a freshly initialised data directory every time.
class TestCliImport : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    QString dataDir() const { return m_dir->filePath(QStringLiteral("data")); }
    // The log that import writes into the data directory; summary() prints this path with native
    // separators.
    QString logPath() const { return dataDir() + QStringLiteral("/ImportLog.txt"); }

    // Every call runs the import subcommand against this test's data directory.
    moque::test::CliRun import(const QStringList &args)
    {
        return moque::test::runCli(QStringList{"--data-dir", dataDir(), "import"} + args);
    }
    // Rows of the table, read through a connection of the test's own.
    int rowsOf(const QString &table) const
    {
        // -1 is returned when the file cannot be opened or the query fails, so any comparison with
        // a real count fails.
        int rows = -1;
        {
            // The inner block destroys the QSqlDatabase and QSqlQuery before removeDatabase,
            // because removing a connection that is still held leaves it in use. The named
            // connection "check" keeps it apart from any default connection.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
            db.setDatabaseName(dataDir() + QStringLiteral("/Data/EPData.ini"));
            if (db.open()) {
                QSqlQuery q(db);
                if (q.exec(QStringLiteral("select count(*) from ") + table) && q.next())
                    rows = q.value(0).toInt();
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
        return rows;
    }
    // The skipped count is duplicates plus invalid rows. For example, the address book's first run
    // (4, 2, 1, 1) reads "rows read: 4, imported: 2, skipped: 2 (duplicates: 1, …: 1)".
    QString summary(int read, int stored, int duplicates, int invalid) const
    {
        return QStringLiteral("rows read: %1, imported: %2, skipped: %3 (duplicates: %4, without 全称, 联系人 and 电话: %5), "
                              "log: %6")
            .arg(read)
            .arg(stored)
            .arg(duplicates + invalid)
            .arg(duplicates)
            .arg(invalid)
            .arg(QDir::toNativeSeparators(logPath()));
    }

private Q_SLOTS:
    // A fresh init must leave ReceiverList empty, so later counts need no baseline for that table.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QCOMPARE(moque::test::runCli({"--data-dir", dataDir(), "init"}).exitCode, 0);
        QCOMPARE(rowsOf(QStringLiteral("ReceiverList")), 0);
    }

    // Imported twice: the batch list takes every row again, the address book none.
    void importTwice_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("second");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("unmatched");
        QTest::addColumn<QStringList>("firstSkipped");
        QTest::addColumn<QStringList>("secondSkipped");
        // The batch list keeps no check for duplicates: both runs read 4 rows, store 3 and skip
        // only row 4, so 3 + 3 = 6 rows are added.
        QTest::newRow("batch list by default") << QStringList{} << "ReceiverList" << QStringList{"4", "3", "0", "1"}
                                               << QStringList{"4", "3", "0", "1"} << 6 << "未匹配的列：无"
                                               << QStringList{invalidRow4} << QStringList{invalidRow4};
        // The address book refuses duplicates. The first run stores 2 and skips row 5 as a repeat
        // of an earlier row. The second run stores none, because rows 2 and 3 now match stored
        // entries. That gives 2 + 0 = 2 added rows.
        QTest::newRow("address book") << QStringList{"--into", "book"} << "CKPersonalInfoTable"
                                      << QStringList{"4", "2", "1", "1"} << QStringList{"4", "0", "3", "1"} << 2
                                      << "未匹配的列：列9:宝贝标题、列10:数量、列11:订单号"
                                      << QStringList{invalidRow4, duplicateRow(5)}
                                      << QStringList{duplicateRow(2), duplicateRow(3), invalidRow4, duplicateRow(5)};
    }
    void importTwice()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, table);
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        QFETCH(int, rows);
        QFETCH(QString, unmatched);
        QFETCH(QStringList, firstSkipped);
        QFETCH(QStringList, secondSkipped);
        // Read first because init() checks only ReceiverList, so the address book's starting count
        // is taken as it is.
        const int before = rowsOf(table);
        // The same file is imported twice, each pass compared with its own counts and skip lines.
        for (const auto &[counts, skipped] : {std::pair{first, firstSkipped}, std::pair{second, secondSkipped}}) {
            const auto run = import(QStringList{orders(), "--sheet", "1"} + args);
            QCOMPARE(run.exitCode, 0);
            // Standard output must be exactly these lines in order: the summary, the
            // unmatched-columns line, the skipped-rows header and then each skipped row.
            const QStringList expected = QStringList{summary(counts.at(0).toInt(), counts.at(1).toInt(),
                                                             counts.at(2).toInt(), counts.at(3).toInt()),
                                                     unmatched, QStringLiteral("跳过的行：")}
                + skipped;
            QCOMPARE(run.out, expected);
        }
        // The total added across both runs, measured against the count taken before the first run.
        QCOMPARE(rowsOf(table), before + rows);
        // The log is checked only after the second run, for its section headers and the entry for
        // the invalid row.
        const QByteArray log = moque::test::readAll(logPath());
        QVERIFY(log.contains("[LOG]\n"));
        QVERIFY(log.contains("\nN4=无效行，联系人、电话、全称均为空！\n"));
        QVERIFY(log.contains("[INFO]\nFile=数据文件来源:"));
    }

    // A shop's export: the columns no item takes are named, and nothing else.
    void shopExportColumns()
    {
        // The first output line is the summary, so only the lines after it are compared.
        const auto run = import({fixture(QStringLiteral("pinduoduo-orders.csv"))});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out.mid(1), (QStringList{"未匹配的列：列3:订单状态、列4:商品总价(元)、列5:用户实付金额(元)、列7:商家备注、"
                                              "列14:快递单号、列15:快递公司",
                                              "跳过的行：", "第3行：单位、联系人、电话都为空，已跳过"}));
        QCOMPARE(rowsOf(QStringLiteral("ReceiverList")), 2);
    }

    // An empty error means refused() checks only that the one error line names the spreadsheet
    // file.
    void refused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown target") << QStringList{"--into", "shop"} << QByteArray("姓名\n张三\n")
                                        << "moque-cli: --into must be batch or book";
        QTest::newRow("sheet 0") << QStringList{"--sheet", "0"} << QByteArray("姓名\n张三\n")
                                 << "moque-cli: --sheet must be a whole number from 1";
        QTest::newRow("no such sheet") << QStringList{"--sheet", "2"} << QByteArray("姓名\n张三\n") << "";
        // The explicit length keeps all 11 bytes. Because the content starts with "PK", refused()
        // writes it as list.xlsx.
        QTest::newRow("broken workbook") << QStringList{} << QByteArray("PK\x03\x04 broken", 11) << "";
        QTest::newRow("no key column") << QStringList{} << QByteArray("电话\n1\n")
                                       << "moque-cli: 收、发件单位名称、联系人、地址不能同时为空，请选择有效的Excel数据文件并匹配项目！";
        // An empty file makes refused() pass no path at all.
        QTest::newRow("no file") << QStringList{} << QByteArray() << "moque-cli: import needs one spreadsheet file";
    }
    void refused()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, file);
        QFETCH(QString, error);
        // Content starting with "PK" is saved with an .xlsx name, everything else as .csv.
        const QString path = m_dir->filePath(file.startsWith("PK") ? QStringLiteral("list.xlsx") : QStringLiteral("list.csv"));
        if (!file.isEmpty())
            QVERIFY(moque::test::writeFile(path, file));
        const auto run = import((file.isEmpty() ? QStringList{} : QStringList{path}) + args);
        QCOMPARE(run.exitCode, 1);
        // A refusal prints nothing on standard output and exactly one line on standard error.
        QVERIFY(run.out.isEmpty());
        QCOMPARE(run.err.size(), 1);
        if (error.isEmpty())
            QVERIFY2(run.err.first().contains(QFileInfo(path).fileName()), qPrintable(run.err.first()));
        else
            QCOMPARE(run.err.first(), error);
        // No refused import leaves a row in the batch list.
        QCOMPARE(rowsOf(QStringLiteral("ReceiverList")), 0);
    }
};

// These tests only run the command line and read the database, so no widgets are involved.
QTEST_GUILESS_MAIN(TestCliImport)
#include "test_cli_import.moc"
