/*
 * Opens and closes one named Qt SQL connection, either to a SQLite file or to a PostgreSQL server,
 * and offers static checks on a connection's data. Opening a file first checks that it exists, is
 * readable and starts with the SQLite header. It then opens, probes with a read, and installs the
 * Jet functions and settings. Opening a server connects and can require the system's templates
 * table. Either open first closes the previous connection, and any failure closes and removes the
 * new one, leaving the message in m_error. The connection is looked up by name in Qt's registry
 * each time it is needed.
 */
#include "store/Database.h"

#include "store/JetFunctions.h"
#include "store/Schema.h"
#include "store/ServerAddress.h"
#include "store/WriteTransaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace moque::store {

Database::~Database()
{
    close();
}

bool Database::isBusy(const QSqlError &error)
{
    // SQLITE_BUSY and SQLITE_LOCKED, also as extended codes (the low byte).
    const int code = error.nativeErrorCode().toInt() & 0xff;
    return code == 5 || code == 6;
}

QString Database::integrityProblem(QSqlDatabase db)
{
    if (engineOf(db) != Engine::Sqlite)
        return {};
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA quick_check")))
        return q.lastError().text();
    // Only the first row of the check is returned; a check that gives no rows reports "no answer".
    const QString first = q.next() ? q.value(0).toString() : QStringLiteral("no answer");
    return first == QLatin1String("ok") ? QString() : first;
}

QString Database::missingTable(QSqlDatabase db, const QStringList &tables)
{
    QSqlQuery q(db);
    // Names are compared case-insensitively. On PostgreSQL the name is lowered because unquoted
    // identifiers are stored in lower case.
    q.prepare(engineOf(db) == Engine::Sqlite
                  ? QStringLiteral("select count(*) from sqlite_master where type='table' and lower(name)=lower(?)")
                  : QStringLiteral("select count(*) from information_schema.tables "
                                   "where table_schema=current_schema() and table_name=lower(?)"));
    // Tables are checked in the given order and the first one that fails is returned; a query
    // error counts as missing. An empty list gives empty text.
    for (const QString &table : tables) {
        q.addBindValue(table);
        if (!q.exec() || !q.next() || q.value(0).toInt() == 0)
            return table;
    }
    return {};
}

bool Database::holdsSystemTables(QSqlDatabase db)
{
    return missingTable(db, {QStringLiteral("CKTypeTable")}).isEmpty();
}

namespace {

// Years of bills make indexes of hundreds of MB. With SQLite's default cache
// of 2 MB, a transaction that writes many rows (or a statement journal that
// a trigger's write needs) sends the same index pages to the file and reads
// them back thousands of times: a million waybills wrote 10 GB for a 540 MB
// file. 64 MB keeps them at hand; statement journals stay in memory.
bool keepPagesAtHand(QSqlDatabase db)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("PRAGMA cache_size = -65536")) && q.exec(QStringLiteral("PRAGMA temp_store = MEMORY"));
}

} // namespace

bool Database::looksLikeDatabase(const QString &filePath)
{
    QFile f(filePath);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The header is the 16 bytes "SQLite format 3" plus its terminating zero; a shorter file reads
    // fewer bytes and fails.
    return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

bool Database::open(const QString &filePath, const QString &connectionName, int busyWait, Access access)
{
    close();
    m_error.clear();
    m_unreachable = false;
    m_displayName = QDir::toNativeSeparators(filePath);
    const QFileInfo info(filePath);
    if (!info.exists()) {
        m_error = QStringLiteral("数据文件不存在：%1").arg(QDir::toNativeSeparators(filePath));
        return false;
    }
    if (!info.isReadable()) {
        m_error = QStringLiteral("数据文件无法读取：%1").arg(QDir::toNativeSeparators(filePath));
        return false;
    }
    if (!looksLikeDatabase(filePath)) {
        m_error = QStringLiteral("数据文件已损坏或不是本软件的数据库：%1").arg(QDir::toNativeSeparators(filePath));
        return false;
    }
    {
        // The block scopes this handle so it is released before close() removes the connection; Qt
        // warns when a connection is removed while a handle still uses it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(filePath);
        // Another program writing the file holds it for a moment; wait that out.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyWait)
                             + (access == Access::ReadOnly ? QStringLiteral(";QSQLITE_OPEN_READONLY") : QString()));
        // These are set before opening so that the close() below finds and removes the registered
        // connection even when opening fails.
        m_connectionName = connectionName;
        m_filePath = filePath;
        QString reason;
        bool busy = false;
        if (!db.open()) {
            reason = db.lastError().text();
        } else {
            QSqlQuery probe(db);
            // SQLite reads nothing when opening, so this first read is what finds a file that is
            // not a database or is held by another program; busy chooses the message.
            if (!probe.exec(QStringLiteral("select count(*) from sqlite_master"))) {
                busy = isBusy(probe.lastError());
                reason = probe.lastError().text();
            } else if (!registerJetFunctions(db) || !namesOnlyInDoubleQuotes(db) || !keepPagesAtHand(db))
                reason = QStringLiteral("the SQL functions and settings could not be set up");
        }
        if (reason.isEmpty())
            return true;
        // A busy file gets its own message; every other failure is reported as a damaged or
        // foreign file with the engine's reason.
        m_error = busy ? busyMessage(filePath)
                       : QStringLiteral("数据文件已损坏或不是本软件的数据库：%1（%2）")
                             .arg(QDir::toNativeSeparators(filePath), reason);
    }
    close();
    return false;
}

bool Database::openServer(const ServerAddress &address, const QString &connectionName, bool requireTables)
{
    close();
    m_error.clear();
    m_unreachable = false;
    m_displayName = address.displayName();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
        m_connectionName = connectionName;
        address.applyTo(db);
        if (!db.open()) {
            // Only a failed connect sets unreachable; a server lacking the tables leaves it false,
            // as the header promises.
            m_unreachable = true;
            // libpq's message runs over indented lines; a message box shows it as one.
            const QString cause = db.lastError().databaseText().simplified();
            m_error = QStringLiteral("无法连接办公室数据库 %1：%2")
                          .arg(m_displayName, cause.isEmpty() ? db.lastError().text() : cause);
        } else if (requireTables && !holdsSystemTables(db)) {
            m_error = QStringLiteral("办公室数据库 %1 还没有本软件的数据表，请先用 moque-cli db init 建立。")
                          .arg(m_displayName);
        }
        if (m_error.isEmpty())
            return true;
    }
    close();
    return false;
}

void Database::close()
{
    if (m_connectionName.isEmpty())
        return;
    {
        // Passing false looks the connection up without opening it again.
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    m_connectionName.clear();
}

bool Database::isOpen() const
{
    // An empty name means nothing was opened, or it was already closed.
    return !m_connectionName.isEmpty() && QSqlDatabase::database(m_connectionName, false).isOpen();
}

QSqlDatabase Database::db() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

} // namespace moque::store
