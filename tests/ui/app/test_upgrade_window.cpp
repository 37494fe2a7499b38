// The upgrade window offscreen: its environment test, an upgrade with its
// progress and backup, the refusal when the version is already recorded, and
// no upgrade when the backup cannot be made.

#include "app/AppVersion.h"
#include "app/OfficeServer.h"
#include "support/PostgresServer.h"
#include "support/SmallDisk.h"
#include "support/TestData.h"
#include "support/TestFiles.h"
#include "support/Widgets.h"
#include "templates/DatabaseUpgrade.h"
#include "ui/app/UpgradeWindow.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace moque;
using test::child;
using test::click;

namespace {

// The version string that the title label and the recorded config value are compared against.
const QString version = app::getAppVersion(2);

// Backups are looked for only in the Data folder under the test data root. Only files named
// EPData.ini.bak-* count.
QStringList backups(const test::TestData &data)
{
    return QDir(data.root() + QStringLiteral("Data")).entryList({QStringLiteral("EPData.ini.bak-*")}, QDir::Files);
}

// Whether the file's table has the column, read through a connection of the test's own.
bool fileHasColumn(const QString &path, const QString &table, const QString &column)
{
    // A fresh UUID as connection name keeps this connection apart from the program's own and from
    // earlier calls.
    const QString name = QUuid::createUuid().toString();
    bool found = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("select count(*) from pragma_table_info(?) where name=?"));
            q.addBindValue(table);
            q.addBindValue(column);
            // A failed open, exec or fetch leaves found false, so an unreadable file reads as "no
            // column".
            found = q.exec() && q.next() && q.value(0).toInt() > 0;
        }
    }
    QSqlDatabase::removeDatabase(name);
    return found;
}

} // namespace

class TestUpgradeWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsTheProgramAndItsControls()
    {
        test::TestData data;
        QVERIFY(data.open());
        ui::UpgradeWindow window(*data.core);
        window.show();
        QCOMPARE(window.objectName(), QStringLiteral("frmUp2NewVersion"));
        QCOMPARE(window.windowTitle(), QStringLiteral("墨雀软件升级包"));
        QCOMPARE(child<QLabel>(&window, "lbTitle")->text(), QStringLiteral("升级到V") + version);
        QCOMPARE(child<QLabel>(&window, "lbMessage")->text(), QStringLiteral("进度:"));
        auto *appFile = child<QComboBox>(&window, "cbAppFile");
        QVERIFY(!appFile->isEditable());
        // The default program is the running executable, shown with native separators.
        QCOMPARE(appFile->currentText(), QDir::toNativeSeparators(QCoreApplication::applicationFilePath()));
        QVERIFY(window.width() <= 580 && window.height() <= 430);
        for (const auto &[name, text] : {std::pair{"btBrowse", "浏览"}, std::pair{"btCheck", "升级环境检测"},
                                         std::pair{"btStart", "3、开始升级"}, std::pair{"btClose", "4、关   闭"}})
            QCOMPARE(child<QAbstractButton>(&window, name)->text(), QString::fromUtf8(text));

        // The scripted dialogs hand this queued path to the Browse file dialog instead of asking a
        // user.
        data.dialogs.files.enqueue(data.root() + QStringLiteral("其他/moque"));
        click(&window, "btBrowse");
        QCOMPARE(appFile->currentText(), data.root() + QStringLiteral("其他/moque"));
    }

    // Three rows: the default program with its data present, a chosen program path that does not
    // exist, and the data file moved away.
    void environmentTest_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("removeDataFile");
        QTest::addColumn<QString>("message");
        QTest::newRow("ready") << "" << false << "环境OK，可以升级~";
        QTest::newRow("program chosen that does not exist") << "/nonexistent/moque" << false << "主程序文件无效~";
        QTest::newRow("no data file") << "" << true << "主程序数据文件无效，请重新选择符合完整的主程序文件~";
    }

    void environmentTest()
    {
        QFETCH(QString, program);
        QFETCH(bool, removeDataFile);
        QFETCH(QString, message);
        test::TestData data;
        QVERIFY(data.open());
        ui::UpgradeWindow window(*data.core);
        window.show();
        // An empty program keeps the default, which is this test executable.
        if (!program.isEmpty()) {
            data.dialogs.files.enqueue(program);
            click(&window, "btBrowse");
            // Clearing the scripted dialogs makes texts() below hold only the check's message.
            data.dialogs.clear();
        }
        if (removeDataFile)
            QVERIFY(QFile::rename(data.core->dir().dataFile(), data.core->dir().dataFile() + QStringLiteral(".away")));
        click(&window, "btCheck");
        // Exactly one message, the one of that row.
        QCOMPARE(data.dialogs.texts(), QStringList{message});
        // Start stays enabled whatever the check reports.
        QVERIFY(child<QAbstractButton>(&window, "btStart")->isEnabled());
    }

    void upgradesWithProgressAndBackup()
    {
        test::TestData data;
        QVERIFY(data.open());
        // Dropping IsCommon gives the upgrade a column to add back; the column is looked for after
        // the upgrade.
        QVERIFY(data.exec(QStringLiteral("alter table CKTypeTable drop column IsCommon")));
        // Without a version row the window does not refuse; with one it does, as
        // refusedWhenTheVersionIsRecorded shows.
        QVERIFY(data.exec(QStringLiteral("delete from configtable where cname='version'")));
        ui::UpgradeWindow window(*data.core);
        window.show();
        click(&window, "btStart");

        QCOMPARE(data.dialogs.texts(), QStringList{QStringLiteral("恭喜，升级成功啦！")});
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QVERIFY(!window.isVisible());
        auto *progress = child<QProgressBar>(&window, "ProgressBar1");
        // A positive maximum keeps the value comparison below from passing as 0 == 0.
        QVERIFY(progress->maximum() > 0);
        QCOMPARE(progress->value(), progress->maximum());
        QCOMPARE(child<QLabel>(&window, "lbMessage")->text(),
                 QStringLiteral("进度:%1/%1    升级完成！").arg(progress->maximum()));
        // The upgraded file is read through the test's own connection, not the program's.
        QVERIFY(fileHasColumn(data.core->dir().dataFile(), QStringLiteral("CKTypeTable"), QStringLiteral("IsCommon")));
        QCOMPARE(data.scalar(QStringLiteral("select cvalue from configtable where cname='version'")).toString(), version);

        // The backup is the data file as it was before.
        const QStringList saved = backups(data);
        QCOMPARE(saved.size(), 1);
        QCOMPARE(window.backupFile(), data.root() + QStringLiteral("Data/") + saved.first());
        // The suffix is exactly 14 digits.
        QVERIFY(QRegularExpression(QStringLiteral("^EPData\\.ini\\.bak-\\d{14}$")).match(saved.first()).hasMatch());
        // The backup still lacks IsCommon, so it was copied before the upgrade. It still has
        // TypeName, so it is a copy of the real table and not an empty file.
        QVERIFY(!fileHasColumn(window.backupFile(), QStringLiteral("CKTypeTable"), QStringLiteral("IsCommon")));
        QVERIFY(fileHasColumn(window.backupFile(), QStringLiteral("CKTypeTable"), QStringLiteral("TypeName")));
    }

    void refusedWhenTheVersionIsRecorded()
    {
        // Freshly opened test data already records the current version. Start therefore refuses,
        // makes no backup and leaves the window open.
        test::TestData data;
        QVERIFY(data.open());
        ui::UpgradeWindow window(*data.core);
        window.show();
        click(&window, "btStart");
        QCOMPARE(data.dialogs.texts(),
                 QStringList{QStringLiteral("当前软件已经是V") + version + QStringLiteral("，无需再升级！")});
        QVERIFY(window.isVisible());
        QVERIFY(backups(data).isEmpty());
        QVERIFY(child<QAbstractButton>(&window, "btStart")->isEnabled());
    }

    // On the office's server the connection is the environment, and the
    // server is backed up by its own means: the upgrade runs without a file.
    void upgradesTheOfficeServerWithoutBackup()
    {
        test::PostgresServer server;
        // Fails with the server's own error text when no PostgreSQL server is ready.
        QVERIFY2(server.isReady(), qPrintable(server.errorText()));
        QVERIFY(server.createDatabase(QStringLiteral("office")));
        const auto address = store::ServerAddress::parse(server.uri(QStringLiteral("office")));
        QVERIFY(address);
        {
            app::OfficeServer office(*address);
            QVERIFY2(office.connect() && office.initialize(), qPrintable(office.errorText()));
            QSqlQuery q(office.db());
            QVERIFY(q.exec(QStringLiteral("alter table CKTypeTable drop column IsCommon")));
            // A version other than the current one, together with the dropped column, makes an
            // upgrade needed.
            QVERIFY(q.exec(QStringLiteral("update configtable set cvalue='9.0' where cname='version'")));
        }
        // A local data directory holding no data file; core.open() then uses the server given by
        // useServer.
        QTemporaryDir pc;
        test::ScriptedDialogs dialogs;
        app::AppCore core(store::DataDirectory(pc.path()), dialogs);
        core.useServer(*address);
        QVERIFY2(core.open(), qPrintable(core.errorText()));
        ui::UpgradeWindow window(core);
        window.show();
        click(&window, "btCheck");
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("环境OK，可以升级~")});
        dialogs.clear();
        click(&window, "btStart");
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("恭喜，升级成功啦！")});
        // No backup name is recorded and no local data file is created. DatabaseUpgrade on the
        // core's connection then finds nothing left to do.
        QVERIFY(window.backupFile().isEmpty());
        QVERIFY(!QFileInfo::exists(core.dir().dataFile()));
        QVERIFY(!templates::DatabaseUpgrade(core.db(), core.dir().packageSkeleton(), version).isNeeded());
    }

    // A backup that cannot be made says why, and the upgrade does not run.
    void failedBackupNamesTheCause()
    {
        test::TestData data;
        // The small disk is set up on the test data's temporary folder before data.open().
        MOQUE_SMALL_DISK(disk, data.tempDir.path(), 4096);
        QVERIFY(data.open());
        QVERIFY(data.exec(QStringLiteral("alter table CKTypeTable drop column IsCommon")));
        const QString file = data.core->dir().dataFile();
        // The file's bytes before the attempt, to prove below that the failed backup left it as it
        // was.
        const QByteArray before = test::readAll(file);
        // The disk is full before Start is clicked, so the backup copy cannot be written.
        QVERIFY(disk.fill(64));
        ui::UpgradeWindow window(*data.core);
        window.show();
        click(&window, "btStart");
        // The message names the data file with native separators and gives the cause.
        QCOMPARE(data.dialogs.texts(), QStringList{QStringLiteral("升级失败，意外错误:无法备份数据文件 %1（磁盘空间已满）")
                                                        .arg(QDir::toNativeSeparators(file))});
        QVERIFY(test::readAll(file) == before);
        QVERIFY(backups(data).isEmpty());
        QVERIFY(child<QAbstractButton>(&window, "btStart")->isEnabled());
        // Space is freed before the file is opened again through a connection of the test's own.
        disk.drain();
        // IsCommon is still missing, so the upgrade did not run after the failed backup.
        QVERIFY(!fileHasColumn(file, QStringLiteral("CKTypeTable"), QStringLiteral("IsCommon")));
    }
};

// QTEST_MAIN builds a QApplication, which the widgets need.
QTEST_MAIN(TestUpgradeWindow)
#include "test_upgrade_window.moc"
