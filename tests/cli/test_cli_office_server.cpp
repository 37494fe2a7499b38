// moque-cli with an office's PostgreSQL server, run as a script runs it: a
// database made with db init needs no upgrade, an older one upgrades without
// a file backup, and db copy carries the whole data between data directories
// and servers: every table and row value for value, the pictures byte for
// byte, the counters going on; a target that holds data is refused, a row
// the target refuses leaves it as it was, and a merge adds only what the
// target lacks.

#include "app/AppCore.h"
#include "app/AppVersion.h"
#include "entry/BillStore.h"
#include "support/CliRun.h"
#include "support/FilledData.h"
#include "support/PostgresServer.h"
#include "support/ScriptedDialogs.h"
#include "support/TestData.h"
#include "support/TestFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <algorithm>
#include <memory>

using namespace moque;

namespace {

// Tests drive the moque-cli through test::runCli against one PostgreSQL server, started in
// initTestCase, and against SQLite data directories made under a temporary folder. Helpers build
// the sources and targets: newFilledDirectory runs init and then fills every table,
// newServerDatabase creates a uniquely named database and runs db init on it, and newTarget picks
// one of these by kind. exec and state pick SQLite or the server by the "postgresql:" prefix and
// work through a throwaway named connection, removed once the QSqlDatabase has left scope. Most
// tests take state() before and after a CLI run and compare, or query the target directly, then
// check the CLI's report lines with hasLine.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The database of a data directory is an SQLite file at Data/EPData.ini under it; every SQLite
// connection here points QSQLITE at this path.
QString dataFile(const QString &dir)
{
    return dir + QStringLiteral("/Data/EPData.ini");
}

// Every file of a folder with its bytes' hash, hidden ones too.
QStringList folderState(const QString &folder)
{
    // Each line is "name hexhash", in name order; a folder that does not exist yields an empty
    // list.
    QStringList state;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name))
        state << name + QLatin1Char(' ') + QString::fromLatin1(fileHash(folder + QLatin1Char('/') + name).toHex());
    return state;
}

// The pattern is anchored at both ends, so it must match the whole line; it is a regular
// expression, which is why callers escape parentheses, as in "Products.折扣 \\(REAL\\)", where the
// unescaped dot matches any character.
bool hasLine(const QStringList &lines, const QString &pattern)
{
    const QRegularExpression re(QStringLiteral("^") + pattern + QStringLiteral("$"));
    return std::any_of(lines.cbegin(), lines.cend(), [&](const QString &l) { return re.match(l).hasMatch(); });
}

} // namespace

// QTest runs each private slot as a test in declaration order; a slot ending in _data supplies the
// rows for the slot of the same name.
class TestCliOfficeServer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void initNeedsNoUpgrade();
    void olderServerUpgradesWithoutBackup();
    void copyGoesToTheServerAndBackRowForRow();
    void targetHoldingDataIsRefused_data();
    void targetHoldingDataIsRefused();
    void refusedRowLeavesTheTargetAsItWas_data();
    void refusedRowLeavesTheTargetAsItWas();
    void countersGoOnAfterTheCopy_data();
    void countersGoOnAfterTheCopy();
    void mergeAddsWhatTheTargetLacks_data();
    void mergeAddsWhatTheTargetLacks();
    void badArgumentsAreRefused_data();
    void badArgumentsAreRefused();

private:
    // A new database made with db init; its address.
    QString newServerDatabase();
    // A new data directory with every table filled; its path.
    QString newFilledDirectory();
    // A new target of the kind ("directory" or "server") made as the program
    // makes one: a data directory with its default data, or db init.
    QString newTarget(const QString &kind);
    // Runs statements on a target (a data directory's data file or a server's database).
    bool exec(const QString &target, const QStringList &statements);
    // Every row of the target's tables, sorted, value for value; for a data
    // directory also the files under Image/.
    QStringList state(const QString &target);
    // Takes the URI's path without its leading slash: a URI whose path is "/t_abc" gives the
    // database name "t_abc".
    QString databaseName(const QString &uri) const { return QUrl(uri).path().mid(1); }

    // Made once in initTestCase and shared by every test; each test still gets fresh databases
    // from newServerDatabase.
    std::unique_ptr<test::PostgresServer> m_server;
    // Holds every data directory the tests make; it and its contents are removed when the test
    // object is destroyed.
    QTemporaryDir m_work;
    // Pre-incremented on each use, so names such as filled-1, target-2 and back-3 never collide
    // within one run.
    int m_made = 0;
};

void TestCliOfficeServer::initTestCase()
{
    // If the work folder or the server is not ready, the whole suite fails here, with the server's
    // errorText in the message.
    QVERIFY(m_work.isValid());
    m_server = std::make_unique<test::PostgresServer>();
    QVERIFY2(m_server->isReady(), qPrintable(m_server->errorText()));
}

QString TestCliOfficeServer::newServerDatabase()
{
    // Id128 gives 32 hex digits with no braces or dashes; the "t_" prefix makes the name begin
    // with a letter whatever the first digit is.
    const QString name = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128);
    // An empty return marks any failure; every caller checks it with QVERIFY before going on.
    if (!m_server->createDatabase(name))
        return {};
    const QString uri = m_server->uri(name);
    // Run with no --data-dir, so only the server database is initialised.
    const test::CliRun init = test::runCli({"db", "init", uri});
    if (init.exitCode != 0) {
        // The CLI's error lines go to the log, so the caller's failed QVERIFY has a reason next to
        // it.
        qWarning() << init.err;
        return {};
    }
    return uri;
}

QString TestCliOfficeServer::newFilledDirectory()
{
    const QString dir = m_work.filePath(QStringLiteral("filled-%1").arg(++m_made));
    // init makes the data directory with its default data, which fillEveryTable then fills.
    if (test::runCli({"--data-dir", dir, "init"}).exitCode != 0)
        return {};
    // A unique connection name keeps this connection apart from any other that exec, state or a
    // test has open.
    const QString connection = QUuid::createUuid().toString();
    QString error;
    {
        // The braces end the QSqlDatabase's scope before removeDatabase, which Qt expects to be
        // called only once no handle to the connection is left.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(dataFile(dir));
        // fillEveryTable returns error text, empty on success, and writes its pictures under the
        // directory's Image folder; a failed open gives the driver's error instead.
        error = db.open() ? test::fillEveryTable(db, dir + QStringLiteral("/Image")) : db.lastError().text();
    }
    QSqlDatabase::removeDatabase(connection);
    if (!error.isEmpty()) {
        qWarning() << error;
        return {};
    }
    return dir;
}

QString TestCliOfficeServer::newTarget(const QString &kind)
{
    // Any kind other than "server" is taken as a data directory.
    if (kind == QLatin1String("server"))
        return newServerDatabase();
    const QString dir = m_work.filePath(QStringLiteral("target-%1").arg(++m_made));
    // Returns the new directory only if init exited with 0, otherwise an empty string.
    return test::runCli({"--data-dir", dir, "init"}).exitCode == 0 ? dir : QString();
}

bool TestCliOfficeServer::exec(const QString &target, const QStringList &statements)
{
    // A target not starting with "postgresql:" is taken as a data directory path, and its
    // statements run on its SQLite file.
    if (!target.startsWith(QLatin1String("postgresql:")))
        return test::execOnFile(dataFile(target), statements);
    const QString connection = QUuid::createUuid().toString();
    bool ok = true;
    {
        // The server supplies a connection set up for the named database; opening it is checked
        // before any statement runs.
        QSqlDatabase db = m_server->connection(connection, databaseName(target));
        ok = db.open();
        QSqlQuery q(db);
        // After the first failing statement, ok stays false and the remaining statements are
        // skipped; only that first failure is logged.
        for (const QString &s : statements)
            if (ok && !q.exec(s)) {
                qWarning() << s << q.lastError().text();
                ok = false;
            }
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

QStringList TestCliOfficeServer::state(const QString &target)
{
    QStringList lines;
    const QString connection = QUuid::createUuid().toString();
    {
        // Same prefix rule as exec: a "postgresql:" target is read from the server, anything else
        // from a data directory.
        const bool server = target.startsWith(QLatin1String("postgresql:"));
        QSqlDatabase db = server ? m_server->connection(connection, databaseName(target))
                                 : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        if (!server)
            db.setDatabaseName(dataFile(target));
        if (db.open()) {
            if (server) {
                QSqlQuery tables(db);
                // Lists the tables of the connection's current schema by name; order by 1 keeps
                // the table order stable.
                tables.exec(QStringLiteral("select table_name from information_schema.tables "
                                           "where table_schema=current_schema() order by 1"));
                while (tables.next()) {
                    QSqlQuery rows(db);
                    // The name is quoted so it is used exactly as information_schema reports it.
                    rows.exec(QStringLiteral("select * from \"%1\"").arg(tables.value(0).toString()));
                    while (rows.next()) {
                        // Each line is "table|v1|v2|…"; a NULL is written as the word NULL, so it
                        // differs from an empty text value.
                        QStringList values{tables.value(0).toString()};
                        for (int i = 0; i < rows.record().count(); ++i)
                            values << (rows.value(i).isNull() ? QStringLiteral("NULL") : rows.value(i).toString());
                        lines << values.join(QLatin1Char('|'));
                    }
                }
            } else {
                // For a data directory, the rows come from dumpTables and the Image folder's files
                // are added as name-hash lines.
                lines = test::dumpTables(db);
                lines << folderState(target + QStringLiteral("/Image"));
            }
        }
    }
    QSqlDatabase::removeDatabase(connection);
    // Sorting makes the result independent of the order in which rows and tables were read, so two
    // snapshots compare line for line.
    lines.sort();
    return lines;
}

void TestCliOfficeServer::initNeedsNoUpgrade()
{
    const QString uri = newServerDatabase();
    QVERIFY(!uri.isEmpty());
    // The --data-dir is a fresh folder; the check is about the server database given as its
    // argument.
    const test::CliRun check = test::runCli({"--data-dir", m_work.filePath("pc"), "db", "check", uri});
    QCOMPARE(check.exitCode, 0);
    QVERIFY2(check.out.contains(QStringLiteral("upgrade: not needed")), qPrintable(check.out.join('\n')));
    // Upgrade addresses the server with --database; on a database made by db init it must print
    // that single line and exit with 0.
    const test::CliRun upgrade = test::runCli({"--data-dir", m_work.filePath("pc"), "--database", uri, "upgrade"});
    QCOMPARE(upgrade.exitCode, 0);
    QCOMPARE(upgrade.out, QStringList{QStringLiteral("nothing to upgrade")});
}

void TestCliOfficeServer::olderServerUpgradesWithoutBackup()
{
    const QString uri = newServerDatabase();
    QVERIFY(!uri.isEmpty());
    // The version the upgrade is expected to write into configtable.
    const QString version = app::getAppVersion(2);
    // What a server made by an earlier version lacks.
    QVERIFY(exec(uri, {"drop table TemplatePicture", "alter table CKTypeTable drop column IsCommon",
                       "alter table ReceiverList drop column 代收金额",
                       "delete from NameDict where CtlName in ('ZDTIJI','DEFCHECK3')",
                       "update NameDict set CtlName='zdHkr' where CtlName='ZDHKR'",
                       "update configtable set cvalue='9.0' where cname='version'"}));
    const QString pc = m_work.filePath(QStringLiteral("pc-older"));
    // Before the upgrade, check must report that one is needed, naming the command to run.
    const test::CliRun before = test::runCli({"--data-dir", pc, "db", "check", uri});
    QVERIFY2(before.out.contains(QStringLiteral("upgrade: needed (moque-cli --database URI upgrade)")),
             qPrintable(before.out.join('\n')));

    const test::CliRun upgrade = test::runCli({"--data-dir", pc, "--database", uri, "upgrade"});
    // stderr is checked before the exit code, so a failure shows the CLI's own error lines.
    QVERIFY2(upgrade.err.isEmpty(), qPrintable(upgrade.err.join('\n')));
    QCOMPARE(upgrade.exitCode, 0);
    // The entries are regular expressions; \\d+ accepts any count of templates made common.
    for (const QString &line : QStringList{"TemplatePicture: created", "CKTypeTable: added IsCommon",
                                           "ReceiverList: added 代收金额", "NameDict: added ZDTIJI",
                                           "NameDict: added DEFCHECK3", "NameDict: 1 names upper-cased",
                                           "CKTypeTable: \\d+ templates made common", "configtable: version " + version})
        QVERIFY2(hasLine(upgrade.out, line), qPrintable(line + " in " + upgrade.out.join('\n')));
    // The server is backed up by its own means: no file is written and none is named.
    QVERIFY(!hasLine(upgrade.out, QStringLiteral("backup: .*")));
    // No file matching *.bak-* may appear in the data directory's Data folder.
    QVERIFY(QDir(pc + QStringLiteral("/Data")).entryList({QStringLiteral("*.bak-*")}, QDir::Files).isEmpty());

    // A second check and a second upgrade prove the upgrade completed: nothing is left to do.
    const test::CliRun after = test::runCli({"--data-dir", pc, "db", "check", uri});
    QVERIFY2(after.out.contains(QStringLiteral("upgrade: not needed")), qPrintable(after.out.join('\n')));
    QCOMPARE(test::runCli({"--data-dir", pc, "--database", uri, "upgrade"}).out,
             QStringList{QStringLiteral("nothing to upgrade")});
}

void TestCliOfficeServer::copyGoesToTheServerAndBackRowForRow()
{
    const QString source = newFilledDirectory();
    QVERIFY(!source.isEmpty());
    // The hash of the source database file is taken first and compared at the end, proving the
    // copy only read it.
    const QByteArray sourceBefore = fileHash(dataFile(source));
    const QString uri = newServerDatabase();
    QVERIFY(!uri.isEmpty());

    // No --data-dir here: both ends are given by --from and --to.
    const test::CliRun there = test::runCli({"db", "copy", "--from", source, "--to", uri});
    QVERIFY2(there.err.isEmpty(), qPrintable(there.err.join('\n')));
    QCOMPARE(there.exitCode, 0);
    // The filled data has three waybills; the report names each table with its row count.
    QVERIFY2(hasLine(there.out, QStringLiteral("DataKDDTable: 3 rows")), qPrintable(there.out.join('\n')));
    // This table is not one the target already has, so the copy creates it there before filling
    // it.
    QVERIFY(hasLine(there.out, QStringLiteral("客户附件: table made on the target, 3 rows")));
    // REAL columns are reported as left out, one line per column; the expected dump below drops
    // them via leftOutColumns.
    for (const QString &column : {QStringLiteral("Products.折扣 \\(REAL\\)"), QStringLiteral("客户附件.比率 \\(REAL\\)")})
        QVERIFY2(hasLine(there.out, QStringLiteral("left out: %1, no column kind keeps its values unchanged").arg(column)),
                 qPrintable(column));
    QVERIFY(hasLine(there.out, QStringLiteral("copied \\d+ tables, \\d+ rows, \\d+ pictures")));

    // The server keeps every template's picture, so that each PC shows the same form.
    const QString connection = QUuid::createUuid().toString();
    {
        // Every TemplatePicture row must hold exactly the bytes of the source's Image file of the
        // same name, and there must be as many rows as distinct non-empty ImgFile values in
        // CKTypeTable.
        QSqlDatabase db = m_server->connection(connection, databaseName(uri));
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("select ImgFile, Picture from TemplatePicture")));
        int pictures = 0;
        while (q.next()) {
            ++pictures;
            QCOMPARE(q.value(1).toByteArray(), fileBytes(source + QStringLiteral("/Image/") + q.value(0).toString()));
        }
        QVERIFY(q.exec(QStringLiteral("select count(distinct ImgFile) from CKTypeTable where ImgFile<>''")) && q.next());
        QCOMPARE(pictures, q.value(0).toInt());
    }
    QSqlDatabase::removeDatabase(connection);

    // The back directory does not exist yet, so the report must say it was made new.
    const QString back = m_work.filePath(QStringLiteral("back-%1").arg(++m_made));
    const test::CliRun again = test::runCli({"db", "copy", "--from", uri, "--to", back});
    QVERIFY2(again.err.isEmpty(), qPrintable(again.err.join('\n')));
    QCOMPARE(again.exitCode, 0);
    QVERIFY2(hasLine(again.out, QStringLiteral("to: .* \\(data directory, made new\\)")), qPrintable(again.out.join('\n')));

    // Row for row and value for value, NULL apart from empty text and bytes
    // as they were; only the columns no kind keeps stayed behind.
    const QString sourceConnection = QUuid::createUuid().toString();
    const QString backConnection = QUuid::createUuid().toString();
    {
        QSqlDatabase from = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), sourceConnection);
        from.setDatabaseName(dataFile(source));
        QSqlDatabase to = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), backConnection);
        to.setDatabaseName(dataFile(back));
        QVERIFY(from.open() && to.open());
        // leftOutColumns removes the columns that were not copied, so the source's dump can equal
        // the copy's dump from the round trip through the server.
        const QStringList expected = test::dumpTables(from, test::leftOutColumns);
        const QStringList copied = test::dumpTables(to);
        // Guards against a comparison that passes only because both dumps are nearly empty.
        QVERIFY(expected.size() > 1000);
        QCOMPARE(copied.size(), expected.size());
        // Comparing line by line makes a failure name the first differing row, not just a size
        // mismatch.
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(copied.at(i), expected.at(i));
    }
    QSqlDatabase::removeDatabase(sourceConnection);
    QSqlDatabase::removeDatabase(backConnection);
    // Each .jpg not starting with "sys" or "Sys" must have the same hash in both Image folders.
    for (const QString &name : QDir(source + QStringLiteral("/Image")).entryList({QStringLiteral("*.jpg")}, QDir::Files))
        if (!name.startsWith(QLatin1String("sys")) && !name.startsWith(QLatin1String("Sys")))
            QCOMPARE(fileHash(back + QStringLiteral("/Image/") + name), fileHash(source + QStringLiteral("/Image/") + name));
    // The filled picture must also arrive byte for byte.
    QCOMPARE(fileBytes(back + QStringLiteral("/Image/") + test::filledPictureName),
             fileBytes(source + QStringLiteral("/Image/") + test::filledPictureName));
    // The source was only read.
    QCOMPARE(fileHash(dataFile(source)), sourceBefore);
}

void TestCliOfficeServer::targetHoldingDataIsRefused_data()
{
    // The single column "kind" picks the target; the counter and merge tests reuse these same two
    // rows.
    QTest::addColumn<QString>("kind");
    QTest::newRow("data directory") << "directory";
    QTest::newRow("server") << "server";
}

void TestCliOfficeServer::targetHoldingDataIsRefused()
{
    QFETCH(QString, kind);
    const QString source = newFilledDirectory();
    const QString target = newTarget(kind);
    QVERIFY(!source.isEmpty() && !target.isEmpty());
    // A new target takes the copy; one with a waybill and a changed option does not.
    QVERIFY(exec(target, {"insert into DataKDDTable (收件单位) values ('已有的单')",
                          "update configtable set cvalue='yes' where cname='进入系统需验证'"}));
    const QStringList before = state(target);
    const test::CliRun run = test::runCli({"db", "copy", "--from", source, "--to", target});
    // Refused with exit code 1, nothing on stdout and one error line that points to --merge.
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QStringList{});
    QCOMPARE(run.err.size(), 1);
    QVERIFY2(run.err.first().contains(QStringLiteral("已有默认数据以外的数据（configtable 1 行，DataKDDTable 1 行）"))
                 && run.err.first().contains(QStringLiteral("--merge")),
             qPrintable(run.err.first()));
    // The target is unchanged, pictures included for a data directory.
    QCOMPARE(state(target), before);
}

void TestCliOfficeServer::refusedRowLeavesTheTargetAsItWas_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("refusal");
    // SQLite needs only a trigger that aborts with RAISE for the row numbered
    // test::highestWaybill.
    QTest::newRow("data directory")
        << "directory"
        << QStringList{QStringLiteral("create trigger refuse_row before insert on DataKDDTable when new.流水号=%1 "
                                      "begin select raise(abort, '拒收此行'); end")
                           .arg(test::highestWaybill)};
    // PostgreSQL needs a plpgsql function that raises the error and a separate row trigger that
    // calls it, hence two statements.
    QTest::newRow("server")
        << "server"
        << QStringList{QStringLiteral("create function refuse_row() returns trigger language plpgsql as $f$ begin "
                                      "if new.流水号=%1 then raise exception '拒收此行'; end if; return new; end $f$")
                           .arg(test::highestWaybill),
                       QStringLiteral("create trigger refuse_row before insert on DataKDDTable for each row "
                                      "execute function refuse_row()")};
}

void TestCliOfficeServer::refusedRowLeavesTheTargetAsItWas()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, refusal);
    const QString source = newFilledDirectory();
    const QString target = newTarget(kind);
    QVERIFY(!source.isEmpty() && !target.isEmpty());
    // The trigger is installed before the snapshot, so the comparison at the end sees only what
    // the copy itself might have left.
    QVERIFY(exec(target, refusal));
    const QStringList before = state(target);
    const test::CliRun run = test::runCli({"db", "copy", "--from", source, "--to", target});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.size() == 1, qPrintable(run.err.join('\n')));
    // The one error line must name the table and the refused waybill's number and carry the
    // trigger's own message text.
    QVERIFY2(run.err.first().contains(QStringLiteral("未做任何改动"))
                 && run.err.first().contains(QStringLiteral("DataKDDTable 中 流水号=%1 的行未能写入").arg(test::highestWaybill))
                 && run.err.first().contains(QStringLiteral("拒收此行")),
             qPrintable(run.err.first()));
    // Not a row, a column, a table or a picture of the copy stayed behind.
    QCOMPARE(state(target), before);
}

void TestCliOfficeServer::countersGoOnAfterTheCopy_data()
{
    // Same two rows: one data directory and one server.
    targetHoldingDataIsRefused_data();
}

void TestCliOfficeServer::countersGoOnAfterTheCopy()
{
    QFETCH(QString, kind);
    const QString source = newFilledDirectory();
    const QString target = newTarget(kind);
    QVERIFY(!source.isEmpty() && !target.isEmpty());
    // A full copy into a fresh target must succeed before the counter can be tested.
    QCOMPARE(test::runCli({"db", "copy", "--from", source, "--to", target}).exitCode, 0);

    // A PC saves its next waybill on the target, as the waybill window saves it.
    test::ScriptedDialogs dialogs;
    QTemporaryDir pc;
    // For a server, the AppCore gets an empty temporary data directory and is then pointed at the
    // database; for a data directory, it opens the target itself.
    app::AppCore core(store::DataDirectory(kind == QLatin1String("server") ? pc.path() : target), dialogs);
    if (kind == QLatin1String("server"))
        QCOMPARE(core.useServer(target), QString());
    QVERIFY2(core.open(), qPrintable(core.errorText()));
    QString error;
    // The save returns a result that tests false on failure, with the reason written to error.
    const auto saved = entry::BillStore(core.db()).save(-1, {{QStringLiteral("收件单位"), QStringLiteral("新的一单")}}, &error);
    QVERIFY2(saved, qPrintable(error));
    // The new waybill's id must be one past the highest one copied, so the counter carried over
    // rather than restarting.
    QCOMPARE(saved->id, test::highestWaybill + 1);
    // The server's picture reached the PC.
    QCOMPARE(fileBytes(core.dir().imageDir() + test::filledPictureName),
             fileBytes(source + QStringLiteral("/Image/") + test::filledPictureName));
}

void TestCliOfficeServer::mergeAddsWhatTheTargetLacks_data()
{
    // Same two rows: one data directory and one server.
    targetHoldingDataIsRefused_data();
}

void TestCliOfficeServer::mergeAddsWhatTheTargetLacks()
{
    QFETCH(QString, kind);
    const QString source = newFilledDirectory();
    const QString target = newTarget(kind);
    QVERIFY(!source.isEmpty() && !target.isEmpty());
    // A plain copy first makes the target match the source, and the changes below then make them
    // differ.
    QCOMPARE(test::runCli({"db", "copy", "--from", source, "--to", target}).exitCode, 0);
    // The target goes its own way: a waybill gone, one changed, a template
    // changed under its name, one renamed, an option of its own.
    QVERIFY(exec(target, {"delete from DataKDDTable where 流水号=1",
                          "update DataKDDTable set 收件单位='目标改过' where 流水号=2",
                          "update CKTypeTable set TypeDescribe='目标改过' where CheckTypeID=9001",
                          "update CKTypeTable set TypeName='另一个模板' where CheckTypeID=9002",
                          "update configtable set cvalue='目标的值' where cname='version'"}));
    // The template that comes back has a picture whose name the target uses for another one.
    const QByteArray sourcePicture = test::smallJpeg(qRgb(0, 0, 255));
    QVERIFY(exec(source, {"update CKTypeTable set ImgFile='shared.jpg' where CheckTypeID=9002"}));
    QVERIFY(test::writeFile(source + QStringLiteral("/Image/shared.jpg"), sourcePicture));
    // On a server the clashing picture goes into TemplatePicture; in a data directory it is a file
    // under Image.
    if (kind == QLatin1String("server"))
        QVERIFY(exec(target, {"insert into TemplatePicture (ImgFile, Picture) values ('shared.jpg', decode('00ff', 'hex'))"}));
    else
        QVERIFY(test::writeFile(target + QStringLiteral("/Image/shared.jpg"), QByteArray("\x00\xff", 2)));

    const test::CliRun run = test::runCli({"db", "copy", "--from", source, "--to", target, "--merge"});
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err.join('\n')));
    QCOMPARE(run.exitCode, 0);
    const QString out = run.out.join('\n');
    // Of the source's three waybills, two are added, one of them under a new number, and one is
    // found already there.
    QVERIFY2(hasLine(run.out, QStringLiteral("DataKDDTable: 2 added \\(1 under new numbers\\), 1 already there")), qPrintable(out));
    // Template 9001, changed on the target, is kept as the target has it and named in the report;
    // 9002, renamed on the target, comes back as an addition under a new number.
    QVERIFY2(hasLine(run.out, QStringLiteral("CKTypeTable: 1 added \\(1 under new numbers\\), \\d+ already there, "
                                             "1 kept as on the target: 快递单（填满的模板0 'x'）")),
             qPrintable(out));
    // The print items of templates the target keeps stay as the target has them.
    QVERIFY2(hasLine(run.out, QStringLiteral("ckControl: 1 added \\(1 under new numbers\\), 1 already there, "
                                             "\\d+ of templates kept as on the target")),
             qPrintable(out));
    // The version option changed on the target is kept, and no configtable row is added.
    QVERIFY2(hasLine(run.out, QStringLiteral("configtable: 0 added, \\d+ already there, 1 kept as on the target: version")),
             qPrintable(out));
    // The table the first copy created is already complete, so nothing is added to it.
    QVERIFY2(hasLine(run.out, QStringLiteral("客户附件: 0 added, 3 already there")), qPrintable(out));
    // One picture is written: the source's shared.jpg under its new name.
    QVERIFY2(hasLine(run.out, QStringLiteral("pictures: 1")), qPrintable(out));

    const QString connection = QUuid::createUuid().toString();
    {
        // Opened the same way as in state(): the server for a "postgresql:" target, the SQLite
        // file otherwise.
        QSqlDatabase db = target.startsWith(QLatin1String("postgresql:"))
                              ? m_server->connection(connection, databaseName(target))
                              : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        if (!target.startsWith(QLatin1String("postgresql:")))
            db.setDatabaseName(dataFile(target));
        QVERIFY(db.open());
        QSqlQuery q(db);
        // The missing waybill came back under its number, the changed one stayed, the source's came after the highest.
        QVERIFY(q.exec(QStringLiteral("select 流水号, 收件单位 from DataKDDTable order by 流水号")));
        QStringList waybills;
        while (q.next())
            waybills << q.value(0).toString() + QLatin1Char(':') + q.value(1).toString().left(6);
        QCOMPARE(waybills, (QStringList{"1:收件单位：中", "2:目标改过", "5000:", "5001:"}));
        QVERIFY(q.exec(QStringLiteral("select TypeDescribe from CKTypeTable where CheckTypeID=9001")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("目标改过"));
        // The template renamed on the target came back under a new number, with its print item.
        QVERIFY(q.exec(QStringLiteral("select CheckTypeID from CKTypeTable where TypeName='快递单（填满的模板1 ''x''）'")) && q.next());
        const int renumbered = q.value(0).toInt();
        QCOMPARE(renumbered, 9004);
        // The template's one print item came with it, under the template's new number.
        QVERIFY(q.exec(QStringLiteral("select count(*) from ckControl where CheckTypeID=9004")) && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        // Its picture came under a new name; the target's picture of the name stayed.
        QVERIFY(q.exec(QStringLiteral("select ImgFile from CKTypeTable where CheckTypeID=9004")) && q.next());
        // shared.jpg already belonged to other bytes on the target, so the returning picture gets
        // the "_2" name and the template points to it.
        QCOMPARE(q.value(0).toString(), QStringLiteral("shared_2.jpg"));
        if (kind == QLatin1String("server")) {
            // Re-prepares the shared query on each call and returns empty bytes when no row
            // matches.
            const auto kept = [&](const QString &name) {
                q.prepare(QStringLiteral("select Picture from TemplatePicture where ImgFile=?"));
                q.addBindValue(name);
                return q.exec() && q.next() ? q.value(0).toByteArray() : QByteArray();
            };
            QCOMPARE(kept(QStringLiteral("shared.jpg")), QByteArray("\x00\xff", 2));
            QCOMPARE(kept(QStringLiteral("shared_2.jpg")), sourcePicture);
        } else {
            QCOMPARE(fileBytes(target + QStringLiteral("/Image/shared.jpg")), QByteArray("\x00\xff", 2));
            QCOMPARE(fileBytes(target + QStringLiteral("/Image/shared_2.jpg")), sourcePicture);
        }
        QVERIFY(q.exec(QStringLiteral("select cvalue from configtable where cname='version'")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("目标的值"));
    }
    QSqlDatabase::removeDatabase(connection);

    // The same merge again adds nothing.
    const QStringList before = state(target);
    const test::CliRun again = test::runCli({"db", "copy", "--from", source, "--to", target, "--merge"});
    QCOMPARE(again.exitCode, 0);
    // Kept: the template and the option changed on the target, and the
    // template that came back, now under its new picture's name.
    QVERIFY2(hasLine(again.out, QStringLiteral("merged \\d+ tables: 0 rows added, \\d+ already there, 3 kept as on the target, 0 pictures")),
             qPrintable(again.out.join('\n')));
    QCOMPARE(state(target), before);
}

void TestCliOfficeServer::badArgumentsAreRefused_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error");
    // This path is never created, so it serves as a source with no data.
    const QString missing = m_work.filePath(QStringLiteral("nothing-here"));
    // A missing --to is reported before the source is looked at.
    QTest::newRow("no target") << QStringList{"db", "copy", "--from", missing}
                               << "moque-cli: db copy needs --from SOURCE and --to TARGET (each a data directory, "
                                  "a postgresql:// URI or service=NAME)";
    // An absent source reports the full path of its missing data file.
    QTest::newRow("no source data")
        << QStringList{"db", "copy", "--from", missing, "--to", m_work.filePath(QStringLiteral("unused"))}
        << QStringLiteral("moque-cli: 数据文件不存在：%1/Data/EPData.ini").arg(missing);
    // A path and the same path with "/." are recognised as one place even though no data exists
    // there, so sameness is checked before existence; the message shows the path without "/.".
    QTest::newRow("same data") << QStringList{"db", "copy", "--from", m_work.path(), "--to", m_work.path() + "/."}
                               << QStringLiteral("moque-cli: 源和目标是同一份数据：%1").arg(m_work.path());
    // A non-numeric port in the keyword form is refused while reading the address, before the
    // missing target matters.
    QTest::newRow("bad address") << QStringList{"db", "copy", "--from", "host=x port=seventy", "--to", missing}
                                 << "moque-cli: 数据库端口无效：seventy";
}

void TestCliOfficeServer::badArgumentsAreRefused()
{
    QFETCH(QStringList, args);
    QFETCH(QString, error);
    // Each case must fail with exit code 1, exactly the expected stderr line and nothing on
    // stdout.
    const test::CliRun run = test::runCli(args);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QStringList{error});
    QCOMPARE(run.out, QStringList{});
}

// QTEST_MAIN supplies main(); the .moc include that follows is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_MAIN(TestCliOfficeServer)
#include "test_cli_office_server.moc"
