// moque-cli upgrade: an older data file brought to this version, what changed
// printed one line each; nothing to do on a current file; refused when the
// version is recorded already. Another program writing is waited for; the
// three newest backups are kept; a backup that cannot be made names the cause
// and the upgrade does not run.

#include "app/AppVersion.h"
#include "support/CliRun.h"
#include "support/SmallDisk.h"
#include "support/TestData.h"
#include "support/TestFiles.h"
#include "support/WriteLockHolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString version = moque::app::getAppVersion(2);

// What an earlier version leaves behind: the version it recorded differs.
const QStringList olderVersion{QStringLiteral("update configtable set cvalue='9.0' where cname='version'")};

// The version a data file records.
QString recordedVersion(const QString &path)
{
    return moque::test::scalarOnFile(path, QStringLiteral("select cvalue from configtable where cname='version'"))
        .toString();
}

} // namespace

class TestCliUpgrade : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    QString dataDir() const { return m_dir->filePath(QStringLiteral("data")); }
    QString dataFile() const { return dataDir() + QStringLiteral("/Data/EPData.ini"); }
    QStringList backups() const
    {
        return QDir(dataDir() + QStringLiteral("/Data")).entryList({QStringLiteral("EPData.ini.bak-*")}, QDir::Files);
    }
    moque::test::CliRun runUpgrade() const { return moque::test::runCli({"--data-dir", dataDir(), "upgrade"}); }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QCOMPARE(moque::test::runCli({"--data-dir", dataDir(), "init"}).exitCode, 0);
    }

    void upgrade_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("lines"); // patterns of the lines printed, in order
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("backedUp");
        QTest::newRow("current file") << QStringList{} << 0 << QStringList{"nothing to upgrade"} << "" << false;
        QTest::newRow("older file")
            << QStringList{"alter table CKTypeTable drop column IsCommon",
                           "alter table ReceiverList drop column 代收金额",
                           "delete from NameDict where CtlName in ('ZDTIJI','DEFCHECK3')",
                           "delete from configtable where cname='version'"}
            << 0
            << QStringList{"CKTypeTable: added IsCommon", "ReceiverList: added 代收金额", "_Config: version " + version,
                           "NameDict: added ZDTIJI", "NameDict: added DEFCHECK3",
                           "CKTypeTable: \\d+ templates made common", "configtable: version " + version}
            << "" << true;
        QTest::newRow("only the version differs")
            << QStringList{"update configtable set cvalue='9.0' where cname='version'"} << 0
            << QStringList{"_Config: version " + version, "configtable: version " + version} << "" << true;
        // Written by an earlier build of this version: what it lacks is added all the same.
        QTest::newRow("version recorded, column missing")
            << QStringList{"alter table CKTypeTable drop column IsCommon"} << 0
            << QStringList{"CKTypeTable: added IsCommon", "_Config: version " + version,
                           "CKTypeTable: \\d+ templates made common", "configtable: version " + version}
            << "" << true;
        // Written by the version before the contains-search index.
        QTest::newRow("version recorded, search index missing")
            << QStringList{"drop table DataKDDTable_search", "drop trigger DataKDDTable_search_insert",
                           "drop trigger DataKDDTable_search_delete", "drop trigger DataKDDTable_search_update"}
            << 0
            << QStringList{"DataKDDTable: contains-search index made", "_Config: version " + version,
                           "configtable: version " + version}
            << "" << true;
    }

    void upgrade()
    {
        QFETCH(QStringList, statements);
        QFETCH(int, exitCode);
        QFETCH(QStringList, lines);
        QFETCH(QString, error);
        QFETCH(bool, backedUp);
        QVERIFY(moque::test::execOnFile(dataFile(), statements));

        const moque::test::CliRun run = runUpgrade();
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.err, error.isEmpty() ? QStringList{} : QStringList{error});
        QStringList out = run.out;
        QCOMPARE(backups().size(), backedUp ? 1 : 0);
        if (backedUp) {
            QVERIFY(!out.isEmpty());
            const QString backup = out.takeLast();
            QCOMPARE(backup, QStringLiteral("backup: ") + dataDir() + QStringLiteral("/Data/") + backups().first());
        }
        QCOMPARE(out.size(), lines.size());
        for (int i = 0; i < lines.size(); ++i)
            QVERIFY2(QRegularExpression(QStringLiteral("^") + lines[i] + QStringLiteral("$")).match(out[i]).hasMatch(),
                     qPrintable(out[i]));

        // Whatever happened, a second run finds nothing more to do unless it was refused.
        if (exitCode == 0)
            QCOMPARE(runUpgrade().out, QStringList{QStringLiteral("nothing to upgrade")});
    }

    // Another program holding the data file for a while: the upgrade waits and runs.
    void waitsForAnotherProgram()
    {
        QVERIFY(moque::test::execOnFile(dataFile(), olderVersion));
        moque::test::WriteLockHolder holder;
        QVERIFY(holder.hold(dataFile(), 2500));
        QElapsedTimer waited;
        waited.start();
        const moque::test::CliRun run = runUpgrade();
        QVERIFY2(run.exitCode == 0, qPrintable(run.err.join(QLatin1Char('\n'))));
        QVERIFY(waited.elapsed() >= 1000);
        QVERIFY(holder.wait());
        QCOMPARE(recordedVersion(dataFile()), version);
        QCOMPARE(backups().size(), 1);
    }

    // Upgraded again and again: the three newest backups stay, each the file
    // as it was before its upgrade; other files beside them are left alone.
    void keepsTheThreeNewestBackups()
    {
        const QString notes = dataDir() + QStringLiteral("/Data/EPData.ini.bak-notes.txt");
        QVERIFY(moque::test::writeFile(notes, "the user's own"));
        QStringList made;
        for (int round = 1; round <= 5; ++round) {
            QVERIFY(moque::test::execOnFile(dataFile(), olderVersion));
            const moque::test::CliRun run = runUpgrade();
            QVERIFY2(run.exitCode == 0, qPrintable(run.err.join(QLatin1Char('\n'))));
            QVERIFY(!run.out.isEmpty() && run.out.last().startsWith(QStringLiteral("backup: ")));
            made << run.out.last().mid(8);
            QCOMPARE(recordedVersion(made.last()), QStringLiteral("9.0"));
            QStringList kept;
            for (const QString &name : backups())
                if (!name.endsWith(QLatin1String(".txt")))
                    kept << dataDir() + QStringLiteral("/Data/") + name;
            QCOMPARE(kept, made.mid(qMax(0, made.size() - 3)));
        }
        QVERIFY(QFileInfo::exists(notes));
    }

    // A backup that cannot be made says why, and the data file stays as it was
    // with nothing half-written beside it.
    void failedBackupNamesTheCause_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("cause");
        QTest::newRow("full disk") << false << "磁盘空间已满";
        QTest::newRow("read-only disk") << true << "磁盘或文件夹只读";
    }
    void failedBackupNamesTheCause()
    {
        QFETCH(bool, readOnly);
        QFETCH(QString, cause);
        const QString folder = m_dir->filePath(QStringLiteral("small"));
        MOQUE_SMALL_DISK(disk, folder, 4096);
        QCOMPARE(moque::test::runCli({"--data-dir", folder, "init"}).exitCode, 0);
        const QString file = folder + QStringLiteral("/Data/EPData.ini");
        QVERIFY(moque::test::execOnFile(file, olderVersion));
        const QByteArray before = moque::test::readAll(file);
        const QStringList files = QDir(folder + QStringLiteral("/Data")).entryList(QDir::Files | QDir::Hidden);
        QVERIFY(readOnly ? disk.setReadOnly(true) : disk.fill(64));

        const moque::test::CliRun run = moque::test::runCli({"--data-dir", folder, "upgrade"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("moque-cli: cannot back up %1: %2").arg(file, cause)),
                 qPrintable(run.err.join(QLatin1Char('\n'))));
        QVERIFY(run.out.isEmpty());
        QVERIFY(moque::test::readAll(file) == before);
        QCOMPARE(QDir(folder + QStringLiteral("/Data")).entryList(QDir::Files | QDir::Hidden), files);
        if (readOnly)
            QVERIFY(disk.setReadOnly(false));
        else
            disk.drain();
        QCOMPARE(recordedVersion(file), QStringLiteral("9.0"));
    }
};

QTEST_GUILESS_MAIN(TestCliUpgrade)
#include "test_cli_upgrade.moc"
