// 工具 → 数据库连接, driven as a user drives it, against a server of the test's own.

#include "app/DatabaseChoice.h"
#include "app/OfficeServer.h"
#include "settings/IniFile.h"
#include "settings/UserSettings.h"
#include "store/ServerAddress.h"
#include "support/PostgresServer.h"
#include "support/ScriptedDialogs.h"
#include "ui/app/DatabaseConnectionDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace moque;

// The dialog is checked against a PostgreSQL server made in initTestCase. There, "office" gets the
// program's tables and default data through OfficeServer, and "empty" stays bare. This lets the
// connection test tell a ready database from one without tables.
class TestDatabaseConnectionDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void aNewPcKeepsItsDataFile();
    void testConnection_data();
    void testConnection();
    void theChoiceIsSavedWithoutPassword();
    void anIncompleteChoiceIsNotSaved();

private:
    // Types the server's parts into the dialog, as a user would.
    void typeServer(ui::DatabaseConnectionDialog &dialog, const QString &database);

    // Made in initTestCase, where QVERIFY2 can report a server that is not ready, and kept for
    // every test after it.
    std::unique_ptr<test::PostgresServer> m_server;
    // The address of "office". typeServer takes the host, port and user from it, so each test
    // types the running server's parts.
    std::optional<store::ServerAddress> m_address;
};

void TestDatabaseConnectionDialog::initTestCase()
{
    m_server = std::make_unique<test::PostgresServer>();
    QVERIFY2(m_server->isReady(), qPrintable(m_server->errorText()));
    QVERIFY(m_server->createDatabase(QStringLiteral("office")));
    QVERIFY(m_server->createDatabase(QStringLiteral("empty")));
    m_address = store::ServerAddress::parse(m_server->uri(QStringLiteral("office")));
    QVERIFY(m_address);
    app::OfficeServer office(*m_address);
    QVERIFY2(office.connect() && office.initialize(), qPrintable(office.errorText()));
}

void TestDatabaseConnectionDialog::typeServer(ui::DatabaseConnectionDialog &dialog, const QString &database)
{
    // Clicking the server button enables the server fields, which the QVERIFY checks before
    // typing. Each field is cleared first, so the typed text replaces what the dialog filled in,
    // such as the port's 5432.
    QTest::mouseClick(dialog.serverButton(), Qt::LeftButton);
    QVERIFY(dialog.hostEdit()->isEnabled());
    dialog.hostEdit()->clear();
    QTest::keyClicks(dialog.hostEdit(), m_address->host());
    dialog.portBox()->clear();
    QTest::keyClicks(dialog.portBox(), QString::number(m_address->port()));
    dialog.databaseEdit()->clear();
    QTest::keyClicks(dialog.databaseEdit(), database);
    dialog.userEdit()->clear();
    QTest::keyClicks(dialog.userEdit(), m_address->user());
}

void TestDatabaseConnectionDialog::aNewPcKeepsItsDataFile()
{
    // A fresh folder has no Config.ini, so the dialog starts on the data file with the server's
    // parts disabled.
    QTemporaryDir pc;
    settings::UserSettings settings(pc.filePath(QStringLiteral("Config.ini")));
    test::ScriptedDialogs dialogs;
    ui::DatabaseConnectionDialog dialog(settings, dialogs, QStringLiteral("/home/a/Data/EPData.ini"));
    QVERIFY(dialog.dataFileButton()->isChecked());
    QCOMPARE(dialog.portBox()->value(), 5432);
    for (QWidget *serverPart : {static_cast<QWidget *>(dialog.hostEdit()), static_cast<QWidget *>(dialog.testButton())})
        QVERIFY(!serverPart->isEnabled());
}

void TestDatabaseConnectionDialog::testConnection_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("result");
    // A %1 and %2 in a result are filled with the server's host and port by testConnection.
    QTest::newRow("ready") << QStringLiteral("office") << QStringLiteral("连接成功：%1:%2/office");
    QTest::newRow("no tables yet") << QStringLiteral("empty")
                                   << QStringLiteral("已连上 %1:%2/empty，但它还没有本软件的数据表：请管理员先用 "
                                                     "moque-cli db init 建立。");
    // Only the start is compared, because the server's own reason follows the colon.
    QTest::newRow("no such database") << QStringLiteral("nowhere") << QStringLiteral("无法连接办公室数据库 %1:%2/nowhere：");
    // An empty name: typeServer types nothing into databaseEdit, and the dialog must refuse before
    // connecting.
    QTest::newRow("no database named") << QString() << QStringLiteral("请填写办公室数据库的数据库名。");
}

void TestDatabaseConnectionDialog::testConnection()
{
    QFETCH(QString, database);
    QFETCH(QString, result);
    QTemporaryDir pc;
    settings::UserSettings settings(pc.filePath(QStringLiteral("Config.ini")));
    test::ScriptedDialogs dialogs;
    ui::DatabaseConnectionDialog dialog(settings, dialogs, QStringLiteral("/home/a/Data/EPData.ini"));
    typeServer(dialog, database);
    QTest::mouseClick(dialog.testButton(), Qt::LeftButton);
    // The first arg fills %1 with the host, then the second fills %2 with the port. For example,
    // host localhost and port 5433 give 连接成功：localhost:5433/office.
    const QString expected = result.contains(QLatin1String("%1"))
                                 ? result.arg(m_address->host()).arg(m_address->port())
                                 : result;
    // startsWith lets a failure message carry the server's varying text after the expected part.
    // The actual label text is printed when the check fails.
    QVERIFY2(dialog.testResult()->text().startsWith(expected), qPrintable(dialog.testResult()->text()));
    // Testing saves nothing.
    QVERIFY(!QFile::exists(pc.filePath(QStringLiteral("Config.ini"))));
}

void TestDatabaseConnectionDialog::theChoiceIsSavedWithoutPassword()
{
    QTemporaryDir pc;
    const QString config = pc.filePath(QStringLiteral("Config.ini"));
    settings::UserSettings settings(config);
    test::ScriptedDialogs dialogs;
    {
        ui::DatabaseConnectionDialog dialog(settings, dialogs, QStringLiteral("/home/a/Data/EPData.ini"));
        typeServer(dialog, QStringLiteral("office"));
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(dialog.changed());
    }
    const app::DatabaseChoice saved = app::DatabaseChoice::read(settings::IniFile(config));
    QVERIFY(saved.onServer);
    QCOMPARE(saved.host, m_address->host());
    QCOMPARE(saved.port, m_address->port());
    QCOMPARE(saved.database, QStringLiteral("office"));
    QCOMPARE(saved.user, m_address->user());
    QFile file(config);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The whole file is searched, ignoring case, so neither a key nor a value may mention a
    // password.
    QVERIFY(!QString::fromUtf8(file.readAll()).contains(QStringLiteral("password"), Qt::CaseInsensitive));

    // Opened again, it shows the choice; going back to the data file keeps the server's parts for later.
    ui::DatabaseConnectionDialog again(settings, dialogs, QStringLiteral("office"));
    // The saved choice makes the reopened dialog start on the server with the typed database.
    QVERIFY(again.serverButton()->isChecked());
    QCOMPARE(again.databaseEdit()->text(), QStringLiteral("office"));
    QTest::mouseClick(again.dataFileButton(), Qt::LeftButton);
    QVERIFY(!again.hostEdit()->isEnabled());
    again.accept();
    QVERIFY(again.changed());
    const app::DatabaseChoice back = app::DatabaseChoice::read(settings::IniFile(config));
    // Going back to the data file saves onServer as false, yet the database name "office" is still
    // stored.
    QVERIFY(!back.onServer);
    QCOMPARE(back.database, QStringLiteral("office"));
    // Neither dialog showed a message box along the way.
    QVERIFY(dialogs.shown.isEmpty());
}

void TestDatabaseConnectionDialog::anIncompleteChoiceIsNotSaved()
{
    QTemporaryDir pc;
    const QString config = pc.filePath(QStringLiteral("Config.ini"));
    settings::UserSettings settings(config);
    test::ScriptedDialogs dialogs;
    ui::DatabaseConnectionDialog dialog(settings, dialogs, QStringLiteral("/home/a/Data/EPData.ini"));
    // Only the database is typed and the host is left empty. accept must then reject with one
    // message asking for the server address, and write no Config.ini.
    QTest::mouseClick(dialog.serverButton(), Qt::LeftButton);
    QTest::keyClicks(dialog.databaseEdit(), QStringLiteral("office"));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(dialogs.lastText(), QStringLiteral("请填写办公室数据库的服务器地址。"));
    QVERIFY(!QFile::exists(config));
}

// QTEST_MAIN creates the application the widgets need and runs each private slot as a test.
QTEST_MAIN(TestDatabaseConnectionDialog)
#include "test_database_connection_dialog.moc"
