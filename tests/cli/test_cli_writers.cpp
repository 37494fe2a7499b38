// Writers wait for each other: moque-cli importing into the address book and
// the batch list while another program holds the data file for a while, and
// several moque-cli programs importing recipients and template packages and
// printing on one data directory at once. Every one succeeds and the rows add up.

#include "support/CliRun.h"
#include "support/TestData.h"
#include "support/TestFiles.h"
#include "support/WriteLockHolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// A spreadsheet of recipients, each row its own: `tag` keeps files apart.
QByteArray recipients(const QString &tag, int rows)
{
    QByteArray csv = "全称,联系人,电话,地址\n";
    for (int i = 0; i < rows; ++i)
        csv += QStringLiteral("公司%1-%2,联系人%1-%2,1%3,地址%2\n").arg(tag).arg(i).arg(i, 10, 10, QLatin1Char('0')).toUtf8();
    return csv;
}

// One moque-cli started beside others.
struct Writer
{
    QString what;
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    QElapsedTimer took;

    Writer(QString name, const QStringList &args) : what(std::move(name))
    {
        took.start();
        process->start(QStringLiteral(MOQUE_CLI), args);
    }
    // Empty when it succeeded, else what it said.
    QString failure()
    {
        if (!process->waitForFinished(120000))
            return what + QStringLiteral(": did not finish");
        if (process->exitStatus() != QProcess::NormalExit || process->exitCode() != 0)
            return what + QStringLiteral(": exit %1: ").arg(process->exitCode())
                   + QString::fromUtf8(process->readAllStandardError()).trimmed();
        return {};
    }
};

} // namespace

class TestCliWriters : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    QString dataDir() const { return m_dir->filePath(QStringLiteral("data")); }
    QString dataFile() const { return dataDir() + QStringLiteral("/Data/EPData.ini"); }

    int rowsOf(const QString &table) const
    {
        const QVariant rows = moque::test::scalarOnFile(dataFile(), QStringLiteral("select count(*) from ") + table);
        return rows.isValid() ? rows.toInt() : -1;
    }
    QString sheet(const QString &tag, int rows) const
    {
        const QString path = m_dir->filePath(tag + QStringLiteral(".csv"));
        return moque::test::writeFile(path, recipients(tag, rows)) ? path : QString();
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QCOMPARE(moque::test::runCli({"--data-dir", dataDir(), "init"}).exitCode, 0);
    }

    // Another program holds the data file for a while: the import waits and lands.
    void importWaitsForAnotherProgram_data()
    {
        QTest::addColumn<QString>("into");
        QTest::addColumn<QString>("table");
        QTest::newRow("address book") << "book" << "CKPersonalInfoTable";
        QTest::newRow("batch list") << "batch" << "ReceiverList";
    }
    void importWaitsForAnotherProgram()
    {
        QFETCH(QString, into);
        QFETCH(QString, table);
        const int before = rowsOf(table);
        const QString file = sheet(QStringLiteral("wait"), 50);
        moque::test::WriteLockHolder holder;
        QVERIFY(holder.hold(dataFile(), 2500));
        QElapsedTimer waited;
        waited.start();
        const moque::test::CliRun run =
            moque::test::runCli({"--data-dir", dataDir(), "import", file, "--into", into});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err.join(QLatin1Char('\n'))));
        QVERIFY(waited.elapsed() >= 1000);
        QVERIFY(holder.wait());
        QCOMPARE(rowsOf(table), before + 50);
    }

    // Rounds of programs at once on one data directory: two address book
    // imports, a batch list import, a template package import and a print.
    // None fails, no row is lost.
    void writersAtOnce()
    {
        constexpr int rounds = 5;
        constexpr int rows = 20000;
        const int book = rowsOf(QStringLiteral("CKPersonalInfoTable"));
        const int batch = rowsOf(QStringLiteral("ReceiverList"));
        const int templates = rowsOf(QStringLiteral("CKTypeTable"));
        const QString values = m_dir->filePath(QStringLiteral("bill.json"));
        QVERIFY(moque::test::writeFile(values, R"({"ZDSKR": "收件单位"})"));
        // The shipped templates as a package, imported again over themselves each round.
        const QString package = m_dir->filePath(QStringLiteral("templates.tpk"));
        const QString ids = moque::test::scalarOnFile(dataFile(), QStringLiteral("select group_concat(CheckTypeID) from CKTypeTable"))
                                .toString();
        QCOMPARE(moque::test::runCli({"--data-dir", dataDir(), "templates", "export", "--ids", ids, "--output", package})
                     .exitCode,
                 0);
        QStringList failures;
        qint64 longest = 0;
        for (int round = 0; round < rounds; ++round) {
            const auto importing = [&](const QString &tag, const QString &into) {
                return QStringList{"--data-dir", dataDir(), "import", sheet(tag + QString::number(round), rows),
                                   "--into", into};
            };
            const QString pdf = m_dir->filePath(QStringLiteral("round%1.pdf").arg(round));
            std::vector<Writer> writers;
            writers.emplace_back(QStringLiteral("import --into book"), importing(QStringLiteral("a"), "book"));
            writers.emplace_back(QStringLiteral("import --into book"), importing(QStringLiteral("b"), "book"));
            writers.emplace_back(QStringLiteral("import --into batch"), importing(QStringLiteral("c"), "batch"));
            writers.emplace_back(QStringLiteral("templates import"),
                                 QStringList{"--data-dir", dataDir(), "templates", "import", package});
            writers.emplace_back(QStringLiteral("print --output"),
                                 QStringList{"--data-dir", dataDir(), "print", "--template", "快递单（通用快递单）",
                                             "--values", values, "--output", pdf});
            for (Writer &w : writers) {
                const QString failure = w.failure();
                longest = qMax(longest, w.took.elapsed());
                if (!failure.isEmpty())
                    failures << QStringLiteral("round %1: ").arg(round + 1) + failure;
            }
            QVERIFY(QFileInfo(pdf).size() > 0);
        }
        qInfo("%d rounds of 5 programs at once: %lld failed, the longest took %lld ms", rounds,
              qint64(failures.size()), longest);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        QCOMPARE(rowsOf(QStringLiteral("CKPersonalInfoTable")), book + rounds * 2 * rows);
        QCOMPARE(rowsOf(QStringLiteral("ReceiverList")), batch + rounds * rows);
        QCOMPARE(rowsOf(QStringLiteral("CKTypeTable")), templates);
    }
};

QTEST_GUILESS_MAIN(TestCliWriters)
#include "test_cli_writers.moc"
