// An office's PostgreSQL server as the program reaches it: the addresses a
// user gives, the Jet functions the statements use (the same answers on the
// server as on a SQLite file), making the tables on an empty database, and
// the messages a user gets when the server cannot be used.

#include "app/AppCore.h"
#include "app/AppVersion.h"
#include "app/DataSetup.h"
#include "app/OfficeServer.h"
#include "store/JetFunctions.h"
#include "store/Schema.h"
#include "store/ServerAddress.h"
#include "store/TextSearch.h"
#include "store/WriteTransaction.h"
#include "support/FilledData.h"
#include "support/PostgresServer.h"
#include "support/ScriptedDialogs.h"
#include "templates/DatabaseUpgrade.h"
#include "templates/StoredPictures.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <memory>

using namespace moque;

// Runs the program's server code against a live PostgreSQL instance that test::PostgresServer
// starts once for the whole run. The tests cover reading user-given addresses, checking that the
// server's val, ucase, lcase and len give the same answers as store::jetVal and Qt's string
// functions, having OfficeServer make the tables exactly once, having AppCore open a server
// database and fetch the pictures the server stores, bringing an older database up to date with
// DatabaseUpgrade, and the error text for servers that cannot be used. Most tests get a fresh
// database from newDatabase, so no test sees another test's rows. Each query runs in an inner
// block so every handle is gone before removeDatabase is called.
class TestOfficeServer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every other slot uses m_server, so if the server cannot start, the check here fails and
    // QtTest skips the rest of the run.
    void initTestCase();
    void addressesAreRead_data();
    void addressesAreRead();
    void jetFunctionsAnswerAlike_data();
    void jetFunctionsAnswerAlike();
    void amountsSumInAParallelPlan();
    void initMakesTheTablesOnceAndThePcOpensThem();
    void pcTakesThePicturesTheServerKeeps();
    void earlierDatabaseIsUpgraded();
    void unusableServersAreNamed();

private:
    // Returns the name of a new, empty database on the test server, or an empty string if it could
    // not be created; callers check for the empty string.
    QString newDatabase();

    // Owned by the test object and kept for the whole run, so each database made through it lives
    // on one server.
    std::unique_ptr<test::PostgresServer> m_server;
};

void TestOfficeServer::initTestCase()
{
    m_server = std::make_unique<test::PostgresServer>();
    QVERIFY2(m_server->isReady(), qPrintable(m_server->errorText()));
}

QString TestOfficeServer::newDatabase()
{
    // Id128 gives 32 hex digits with no braces or dashes, so the name (for example t_ followed by
    // 32 hex digits) is a plain identifier that no other call will produce.
    const QString name = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128);
    return m_server->createDatabase(name) ? name : QString();
}

// A port of -1 means no port was given, "shown" is the expected displayName(), and an empty
// "error" means parsing must succeed.
void TestOfficeServer::addressesAreRead_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("error");

    // The user comes before the @ and the port after the colon; the sslmode query parameter shows
    // up in none of the checked fields.
    QTest::newRow("uri") << "postgresql://kaipiao@db.office:5433/moque?sslmode=require"
                         << "db.office" << 5433 << "moque" << "kaipiao" << "" << "db.office:5433/moque" << "";
    // The spaces around the text are trimmed, a missing port gives -1, and a non-ASCII database
    // name is kept as written.
    QTest::newRow("uri without port") << " postgres://192.168.1.20/账本 " << "192.168.1.20" << -1 << "账本" << ""
                                      << "" << "192.168.1.20/账本" << "";
    // The percent-encoded host in the query decodes to a socket folder. It fills the empty
    // authority part and also appears in the shown name.
    QTest::newRow("socket in the query") << "postgresql:///moque?host=%2Fvar%2Frun%2Fpostgresql&port=5432"
                                         << "/var/run/postgresql" << 5432 << "moque" << "" << ""
                                         << "/var/run/postgresql:5432/moque" << "";
    // A service address leaves host, database and user empty, and its shown form repeats
    // service=office.
    QTest::newRow("service") << "service=office" << "" << -1 << "" << "" << "office" << "service=office" << "";
    // In the key-word form, a quoted value may hold a space: dbname='my db' gives "my db".
    QTest::newRow("key words") << "host=db port=6543 dbname='my db' user=li" << "db" << 6543 << "my db" << "li"
                               << "" << "db:6543/my db" << "";
    // Text that is only whitespace counts as no address at all.
    QTest::newRow("empty") << "  " << "" << -1 << "" << "" << "" << "" << "没有给出数据库地址";
    // A bare host name is not an address; the message repeats the input and shows the two accepted
    // forms.
    QTest::newRow("not an address") << "db.office" << "" << -1 << "" << "" << "" << ""
                                    << "数据库地址无法识别：db.office（应为 postgresql://用户@主机:端口/数据库 或 service=服务名）";
    // A port that is not a number is rejected, and the message names the bad value.
    QTest::newRow("bad port") << "host=db port=seventy" << "" << -1 << "" << "" << "" << ""
                              << "数据库端口无效：seventy";
    // A quote that is never closed is rejected with the same "cannot recognise" message as a bare
    // host name.
    QTest::newRow("quote left open") << "host='db" << "" << -1 << "" << "" << "" << ""
                                     << "数据库地址无法识别：host='db（应为 postgresql://用户@主机:端口/数据库 或 service=服务名）";
}

void TestOfficeServer::addressesAreRead()
{
    QFETCH(QString, text);
    QFETCH(QString, error);
    QString why;
    // parse returns an optional and writes the reason for a failure into why.
    const auto address = store::ServerAddress::parse(text, &why);
    QCOMPARE(why, error);
    // Success and an error message are mutually exclusive: the optional holds a value exactly when
    // no reason was written.
    QCOMPARE(address.has_value(), error.isEmpty());
    if (!address)
        return;
    // Each QTEST compares the parsed field with the column of the same name in the current data
    // row.
    QTEST(address->host(), "host");
    QTEST(address->port(), "port");
    QTEST(address->database(), "database");
    QTEST(address->user(), "user");
    QTEST(address->service(), "service");
    QTEST(address->displayName(), "shown");
}

void TestOfficeServer::jetFunctionsAnswerAlike_data()
{
    QTest::addColumn<QString>("text");
    // The rows mix hex (&H) and octal (&O) prefixes, exponents with and without digits, signs,
    // commas, inner whitespace, an empty string and text with no number. The expected answer is
    // not stored in the table; each row compares the server with store::jetVal.
    for (const char *text : {"12.50", " 1 2 3元", "-7.5kg", "+.5", "1e3", "2.5d2", "1e", "1e999", "&H1F", "&hff zz",
                             "&O17", "&O9", "&H", "到付", "", ".", "-", "1,200", "\t3\n4", "00012"})
        QTest::newRow(text) << QString::fromUtf8(text);
}

void TestOfficeServer::jetFunctionsAnswerAlike()
{
    QFETCH(QString, text);
    // A new database for each row, so the functions installed by setUpEngine are checked on an
    // empty database every time.
    const QString database = newDatabase();
    QVERIFY(!database.isEmpty());
    // The connection name is built from the unique database name, so rows never reuse a Qt
    // connection that is still registered.
    const QString connection = QStringLiteral("jet-") + database;
    {
        // This block holds every QSqlDatabase and QSqlQuery copy, so they are all destroyed before
        // removeDatabase runs after it.
        QSqlDatabase db = m_server->connection(connection, database);
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        // setUpEngine returns an empty string on success, otherwise the error text; it must run
        // before any statement that calls val, ucase, lcase or len.
        const QString setUp = store::setUpEngine(db);
        QVERIFY2(setUp.isEmpty(), qPrintable(setUp));
        QSqlQuery q(db);
        // The same as the columns hold the text: the server's case-blind text type.
        q.prepare(QStringLiteral("SELECT val(CAST(? AS citext)), ucase(CAST(? AS citext)), lcase(?), len(?)"));
        // Adding "Ab" gives the case functions letters to change even for digit-only rows: "12.50"
        // becomes "12.50Ab", so ucase should give "12.50AB" and lcase "12.50ab".
        const QString mixed = text + QStringLiteral("Ab");
        q.addBindValue(text);
        q.addBindValue(mixed);
        q.addBindValue(mixed);
        q.addBindValue(text);
        QVERIFY2(q.exec() && q.next(), qPrintable(q.lastError().text()));
        QCOMPARE(q.value(0).toDouble(), store::jetVal(text));
        QCOMPARE(q.value(1).toString(), mixed.toUpper());
        QCOMPARE(q.value(2).toString(), mixed.toLower());
        // len gets the unchanged text and is compared with QString::size().
        QCOMPARE(q.value(3).toInt(), int(text.size()));
    }
    // Removed only after the block has closed, because Qt warns and keeps the connection if a
    // handle to it still exists.
    QSqlDatabase::removeDatabase(connection);
}

// A long history's totals are summed by parallel workers where the server
// finds that quicker; val() must then still answer, in the leader if need be.
void TestOfficeServer::amountsSumInAParallelPlan()
{
    const QString database = newDatabase();
    QVERIFY(!database.isEmpty());
    const QString connection = QStringLiteral("parallel-") + database;
    {
        QSqlDatabase db = m_server->connection(connection, database);
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        QVERIFY(store::setUpEngine(db).isEmpty());
        QSqlQuery q(db);
        // Makes 1000 rows holding "1" to "1000", where every tenth value has a 元 suffix, such as
        // "10元", so val has to drop the suffix for those rows.
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE fees AS SELECT CASE WHEN i % 10 = 0 THEN i || '元' ELSE i::text END "
                                      "AS fee FROM generate_series(1, 1000) i")));
        // ANALYZE gives the planner real row counts to work with when it weighs a parallel plan.
        QVERIFY(q.exec(QStringLiteral("ANALYZE fees")));
        // Every plan that may have workers gets them.
        QVERIFY(q.exec(QStringLiteral("SET force_parallel_mode = on")));
        QVERIFY2(q.exec(QStringLiteral("SELECT sum(val(fee)) FROM fees")) && q.next(), qPrintable(q.lastError().text()));
        // 1 + 2 + … + 1000 = 1000·1001/2 = 500500; any row that val failed to read, such as "10元",
        // would lower the total.
        QCOMPARE(q.value(0).toDouble(), 500500.0);
    }
    QSqlDatabase::removeDatabase(connection);
}

void TestOfficeServer::initMakesTheTablesOnceAndThePcOpensThem()
{
    const QString database = newDatabase();
    QVERIFY(!database.isEmpty());
    // uri() describes the test server's address for this database; parsing it checks that the
    // helper's form is one that ServerAddress accepts.
    const auto address = store::ServerAddress::parse(m_server->uri(database));
    QVERIFY(address);

    // The PC's local data folder, shared by the AppCore instance that fails to open and the one
    // that later opens.
    QTemporaryDir pc;
    test::ScriptedDialogs dialogs;
    {
        // A PC pointed at the empty database is told what to do, and nothing is made.
        app::AppCore core(store::DataDirectory(pc.path()), dialogs);
        // useServer must come before open(), which then uses the server in place of a local data
        // file.
        core.useServer(*address);
        QVERIFY(!core.open());
        // The server was reached and only the tables were missing, so this is not reported as an
        // unreachable server; compare unusableServersAreNamed.
        QVERIFY(!core.serverUnreachable());
        QVERIFY2(core.errorText().contains(QStringLiteral("还没有本软件的数据表")), qPrintable(core.errorText()));
    }
    {
        // The required order is connect(), then hasTables() or initialize(); errorText() explains
        // a false result from either call.
        app::OfficeServer server(*address);
        QVERIFY2(server.connect(), qPrintable(server.errorText()));
        QVERIFY(!server.hasTables());
        QVERIFY2(server.initialize(), qPrintable(server.errorText()));
        QVERIFY(server.hasTables());
        // A second init leaves the data alone.
        QVERIFY(!server.initialize());
        QVERIFY2(server.errorText().contains(QStringLiteral("已经有本软件的数据表")), qPrintable(server.errorText()));
        QSqlQuery q(server.db());
        // The default data's numbered rows were written with their numbers; a new row gets the next one.
        QVERIFY(q.exec(QStringLiteral("SELECT max(id) FROM namedict")) && q.next());
        const int highest = q.value(0).toInt();
        QVERIFY(highest > 0);
        // The insert gives no id, so the server picks it and RETURNING reports it. The expected
        // value is highest + 1, so the id generator must continue past the ids written explicitly.
        QVERIFY2(q.exec(QStringLiteral("INSERT INTO NameDict (CheckTypeName, CtlName) VALUES ('快递单', 'x') RETURNING id")),
                 qPrintable(q.lastError().text()));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), highest + 1);
    }
    // Opened after the OfficeServer block has closed, so the only connection in use is the one
    // AppCore makes.
    app::AppCore core(store::DataDirectory(pc.path()), dialogs);
    core.useServer(*address);
    QVERIFY2(core.open(), qPrintable(core.errorText()));
    QVERIFY(core.onServer());
    QCOMPARE(core.db().driverName(), QStringLiteral("QPSQL"));
    // damageFound() is expected to be empty for tables that initialize() has just made.
    QVERIFY(core.damageFound().isEmpty());
    // The PC keeps its own settings and pictures; its data is only on the server.
    QVERIFY(QFileInfo::exists(core.dir().configIni()));
    QVERIFY(!QFileInfo::exists(core.dir().dataFile()));
}

void TestOfficeServer::pcTakesThePicturesTheServerKeeps()
{
    const QString database = newDatabase();
    QVERIFY(!database.isEmpty());
    const auto address = store::ServerAddress::parse(m_server->uri(database));
    QVERIFY(address);
    QStringList pictures;
    // A distinctive colour, so a byte comparison can tell this picture from the black one left on
    // the PC.
    const QByteArray kept = test::smallJpeg(qRgb(10, 120, 200));
    {
        app::OfficeServer server(*address);
        QVERIFY2(server.connect() && server.initialize(), qPrintable(server.errorText()));
        QSqlQuery q(server.db());
        QVERIFY(q.exec(QStringLiteral("SELECT ImgFile FROM CKTypeTable ORDER BY CheckTypeID")));
        while (q.next())
            pictures << q.value(0).toString();
        // At least two names are needed: the first gets a picture stored on the server and the
        // last does not.
        QVERIFY(pictures.size() >= 2);
        // put returns an empty string on success; the stored picture reaches the server only once
        // commit() succeeds.
        store::WriteTransaction t(server.db());
        QCOMPARE(templates::StoredPictures(server.db()).put(pictures.first(), kept), QString());
        QVERIFY(t.commit());
    }

    // The PC held another picture of that name: the server's takes its place.
    QTemporaryDir pc;
    // Writes a black picture under the same name into the PC's Image folder before AppCore opens.
    QVERIFY(QDir().mkpath(pc.filePath(QStringLiteral("Image"))));
    QFile stale(pc.filePath(QStringLiteral("Image/") + pictures.first()));
    QVERIFY(stale.open(QIODevice::WriteOnly) && stale.write(test::smallJpeg(qRgb(0, 0, 0))) > 0);
    stale.close();
    test::ScriptedDialogs dialogs;
    app::AppCore core(store::DataDirectory(pc.path()), dialogs);
    core.useServer(*address);
    QVERIFY2(core.open(), qPrintable(core.errorText()));
    QFile taken(core.dir().imageDir() + pictures.first());
    QVERIFY(taken.open(QIODevice::ReadOnly));
    // The file now holds the server's bytes, so opening replaced the PC's own copy with them.
    QCOMPARE(taken.readAll(), kept);
    // A picture the server does not keep is drawn by the PC, as before.
    QVERIFY(QFileInfo(core.dir().imageDir() + pictures.last()).size() > 0);
}

// A database made by the version before the contains-search indexes, the
// present val() and a column: "db check" says an upgrade is needed, and the
// upgrade brings all three.
void TestOfficeServer::earlierDatabaseIsUpgraded()
{
    const QString database = newDatabase();
    QVERIFY(!database.isEmpty());
    const auto address = store::ServerAddress::parse(m_server->uri(database));
    QVERIFY(address);
    app::OfficeServer server(*address);
    QVERIFY2(server.connect() && server.initialize(), qPrintable(server.errorText()));
    QSqlDatabase db = server.db();
    QTemporaryDir pc;
    const store::DataDirectory dir(pc.path());
    // prepare(false) builds the local directory, including the package skeleton that the upgrade
    // below is given.
    QVERIFY(app::DataSetup(dir).prepare(false));
    templates::DatabaseUpgrade upgrade(db, dir.packageSkeleton(), app::getAppVersion(2));
    // A database fresh from initialize() needs no upgrade; this is the baseline before parts of it
    // are removed.
    QVERIFY(!upgrade.isNeeded());

    QSqlQuery q(db);
    // Removes the server-side function behind val, so engineSetUpCurrent must report the set-up as
    // out of date.
    QVERIFY(q.exec(QStringLiteral("DROP FUNCTION jet_val(text)")));
    QVERIFY(q.exec(QStringLiteral("ALTER TABLE datakddtable DROP COLUMN 代收金额")));
    QVERIFY(q.exec(QStringLiteral("SELECT indexname FROM pg_indexes WHERE indexname LIKE 'datakddtable_search_%'")));
    QStringList indexes;
    while (q.next())
        indexes << q.value(0).toString();
    // A database made by initialize() has five contains-search indexes on datakddtable; all five
    // are dropped.
    QCOMPARE(indexes.size(), 5);
    for (const QString &index : indexes)
        QVERIFY(q.exec(QStringLiteral("DROP INDEX \"%1\"").arg(index)));
    // Only DataKDDTable lost its search indexes, so it is the one table reported as lacking text
    // search.
    QCOMPARE(store::tablesLackingTextSearch(db), QStringList{QStringLiteral("DataKDDTable")});
    QVERIFY(!store::engineSetUpCurrent(db));

    QVERIFY(upgrade.isNeeded());
    // run() returns false on failure and leaves the reason in message().
    QVERIFY2(upgrade.run(), qPrintable(upgrade.message()));
    // Each expected change must appear in changes(); if one is missing, the failure message prints
    // the whole list.
    for (const char *change : {"server: functions set up anew", "DataKDDTable: added 代收金额",
                               "DataKDDTable: contains-search index made"})
        QVERIFY2(upgrade.changes().contains(QString::fromUtf8(change)), qPrintable(upgrade.changes().join('\n')));
    QVERIFY(!upgrade.isNeeded());
    QVERIFY(store::tablesLackingTextSearch(db).isEmpty());
    // val('12元') giving 12 shows that the function was installed again and reads a number followed
    // by a suffix.
    QVERIFY(q.exec(QStringLiteral("SELECT val('12元')")) && q.next());
    QCOMPARE(q.value(0).toDouble(), 12.0);
}

void TestOfficeServer::unusableServersAreNamed()
{
    // A folder where no server listens, as a server that is switched off.
    QTemporaryDir nowhere;
    QTemporaryDir pc;
    test::ScriptedDialogs dialogs;
    app::AppCore core(store::DataDirectory(pc.path()), dialogs);
    // A host that is a folder path makes libpq look for a Unix socket there. No server listens in
    // an empty temporary folder, and connect_timeout=2 keeps the wait short. useServer returns an
    // empty string when it accepts the address.
    QCOMPARE(core.useServer(QStringLiteral("host=%1 port=5499 dbname=moque user=moque connect_timeout=2")
                                .arg(nowhere.path())),
             QString());
    QVERIFY(!core.open());
    QVERIFY(core.serverUnreachable());
    // The message starts with the shown address host:port/database, followed by the reason for the
    // failure.
    QVERIFY2(core.errorText().startsWith(QStringLiteral("无法连接办公室数据库 %1:5499/moque：").arg(nowhere.path())),
             qPrintable(core.errorText()));

    // A database that does not exist on a running server is named as well.
    app::AppCore other(store::DataDirectory(pc.path()), dialogs);
    // A database missing on a running server also counts as unreachable, unlike a database that
    // exists but has no tables.
    QCOMPARE(other.useServer(m_server->uri(QStringLiteral("no_such_db"))), QString());
    QVERIFY(!other.open());
    QVERIFY(other.serverUnreachable());
    QVERIFY2(other.errorText().contains(QStringLiteral("no_such_db")), qPrintable(other.errorText()));
}

QTEST_MAIN(TestOfficeServer)
#include "test_office_server.moc"
