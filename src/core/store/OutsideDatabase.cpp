/*
 * Opens a database file received from elsewhere so that nothing in it can run and nothing can be
 * read past fixed limits. open() first checks the file without SQLite: it must exist, pass
 * notAPlainFile, stay under Limits::fileBytes, start with the SQLite magic string, and have a
 * schema b-tree that schemaTooLarge, walking it page by page, finds small enough. Only then is a
 * uniquely named QSQLITE connection opened on an immutable read-only URI. Its limits and defensive
 * options are set, and checkSchema and the integrity check run. Every refusal goes through
 * refuse(), which closes the connection and keeps the reason for errorText().
 */
#include "store/OutsideDatabase.h"

#include "common/WholeFile.h"
#include "store/Database.h"
#include "store/SqliteRows.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSet>
#include <QSqlQuery>
#include <QUrl>

#include <sqlite3.h>

#include <atomic>

namespace moque::store {

namespace {

// A plain data file has a handful of tables and their indexes.
constexpr int maxSchemaEntries = 64;
// Ceiling on the summed payload bytes of all schema entries, 262144 bytes.
constexpr qint64 maxSchemaBytes = 256 * 1024;
// Caps the pages walked, so a schema spread over many near-empty pages is still refused early.
constexpr int maxSchemaPages = 1024;
// Set as SQLITE_LIMIT_COLUMN in open(), so no table or result on this connection may have more
// columns.
constexpr int maxColumns = 200;
// Set as SQLITE_LIMIT_SQL_LENGTH in open(): the longest statement this connection will prepare, 1
// MiB.
constexpr int maxStatementBytes = 1024 * 1024;

// Reads `bytes` bytes most significant first, as SQLite stores its integers; for example 0x10 0x00
// gives 4096. Callers pass at most 4 bytes.
quint32 bigEndian(const uchar *p, int bytes)
{
    quint32 v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | p[i];
    return v;
}

// SQLite's variable-length integer at p, read no further than end; -1 when it runs past it.
qint64 varint(const uchar *p, const uchar *end)
{
    quint64 v = 0;
    for (int i = 0; i < 9; ++i) {
        if (p + i >= end)
            return -1;
        // The ninth byte adds all eight of its bits, while the first eight add 7 bits each, so
        // nine bytes cover 64 bits.
        if (i == 8)
            return qint64((v << 8) | p[i]);
        v = (v << 7) | (p[i] & 0x7f);
        // A clear high bit ends the number: 0x81 0x00 gives (1<<7)|0 = 128.
        if (!(p[i] & 0x80))
            return qint64(v);
    }
    return -1;
}

// The entries of the schema (the table b-tree rooted at page 1) and the bytes
// they hold, read from the file's pages, so that a schema too large to parse
// is refused before SQLite parses it. Empty when it is small enough.
QString schemaTooLarge(QFile &file)
{
    // The 100-byte file header of the SQLite file format, with the page size at offset 16 and the
    // reserved bytes per page at offset 20.
    const QByteArray header = file.read(100);
    if (header.size() < 100)
        return QStringLiteral("文件已损坏：文件头不完整");
    const auto *h = reinterpret_cast<const uchar *>(header.constData());
    qint64 pageSize = bigEndian(h + 16, 2);
    // A stored 1 stands for 65536, which does not fit in the two header bytes.
    if (pageSize == 1)
        pageSize = 65536;
    // Bytes reserved at the end of each page are not part of the b-tree, so only `usable` bytes of
    // a page are read.
    const qint64 usable = pageSize - h[20];
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0 || usable < 480)
        return QStringLiteral("文件已损坏：页大小不对");
    const qint64 pages = file.size() / pageSize;

    // Depth-first walk from page 1; `seen` turns a cycle, or a page reached twice, into a refusal
    // instead of an endless loop.
    QList<quint32> todo{1};
    QSet<quint32> seen;
    int entries = 0;
    qint64 bytes = 0;
    while (!todo.isEmpty()) {
        const quint32 page = todo.takeLast();
        if (page < 1 || page > pages || seen.contains(page))
            return QStringLiteral("文件已损坏：表结构页不对");
        seen.insert(page);
        if (seen.size() > maxSchemaPages)
            return QStringLiteral("表结构过大");
        if (!file.seek(qint64(page - 1) * pageSize))
            return file.errorString();
        const QByteArray data = file.read(usable);
        if (data.size() != usable)
            return QStringLiteral("文件已损坏：文件不完整");
        const auto *p = reinterpret_cast<const uchar *>(data.constData());
        const uchar *end = p + usable;
        // Page 1 starts with the 100-byte file header, so its b-tree header begins at offset 100.
        const int at = page == 1 ? 100 : 0;
        const uchar type = p[at];
        // 0x0d is a leaf page and 0x05 an interior page of a table b-tree; sqlite_master can hold
        // no other kind.
        const bool leaf = type == 0x0d;
        if (!leaf && type != 0x05)
            return QStringLiteral("文件已损坏：表结构页不对");
        const int cells = int(bigEndian(p + at + 3, 2));
        // The cell pointer array follows the 8-byte leaf header, or the 12-byte interior header
        // that adds the right-most child page at offset 8.
        const int pointers = at + (leaf ? 8 : 12);
        if (pointers + 2 * cells > usable)
            return QStringLiteral("文件已损坏：表结构页不对");
        if (!leaf)
            todo << bigEndian(p + at + 8, 4);
        for (int i = 0; i < cells; ++i) {
            const quint32 cell = bigEndian(p + pointers + 2 * i, 2);
            // Four bytes must lie inside the page: an interior cell's child page number, or the
            // start of a leaf cell's payload-size varint.
            if (cell + 4 > quint32(usable))
                return QStringLiteral("文件已损坏：表结构页不对");
            if (!leaf) {
                todo << bigEndian(p + cell, 4);
                continue;
            }
            // A leaf cell begins with its payload size; only that size is read, so overflow pages
            // count toward `bytes` without being visited.
            const qint64 payload = varint(p + cell, end);
            if (payload < 0)
                return QStringLiteral("文件已损坏：表结构页不对");
            ++entries;
            bytes += payload;
        }
        // Checked after each page, so a huge schema is refused before the rest of its pages are
        // read.
        if (entries > maxSchemaEntries || bytes > maxSchemaBytes)
            return QStringLiteral("表结构过大（超过 %1 个表和索引或 %2 KB）").arg(maxSchemaEntries).arg(maxSchemaBytes / 1024);
    }
    return {};
}

QString newConnectionName()
{
    // Atomic so that connections opened at the same time on different threads still get distinct
    // names, such as moque-outside-1 and moque-outside-2.
    static std::atomic<int> serial{0};
    return QStringLiteral("moque-outside-%1").arg(++serial);
}

// Opened by its URI, so that SQLite takes the file as immutable: no locks, no journal, no WAL.
QString immutableUri(const QString &file)
{
    // The absolute path is percent-encoded with '/' kept, so a space becomes %20 and a '?' in a
    // folder name cannot cut the path short.
    return QStringLiteral("file:")
           + QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(file).absoluteFilePath(), "/"))
           + QStringLiteral("?immutable=1&mode=ro");
}

} // namespace

OutsideDatabase::~OutsideDatabase()
{
    close();
}

QSqlDatabase OutsideDatabase::db() const
{
    return QSqlDatabase::database(m_connection, false);
}

void OutsideDatabase::close()
{
    if (m_connection.isEmpty())
        return;
    {
        // Kept in its own scope so that this handle is gone before removeDatabase, which Qt
        // requires of every copy of a connection.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
    m_connection.clear();
}

bool OutsideDatabase::refuse(const QString &why)
{
    close();
    m_error = why;
    return false;
}

QString OutsideDatabase::readError(const QSqlError &error) const
{
    // Extended result codes keep the primary code in their low byte, so every SQLITE_TOOBIG
    // variant is reported as a value over Limits::valueBytes.
    if ((error.nativeErrorCode().toInt() & 0xff) == SQLITE_TOOBIG)
        return QStringLiteral("文件中有一项数据超过 %1 MB").arg(m_limits.valueBytes / (1024 * 1024));
    return QStringLiteral("文件已损坏：") + error.text();
}

bool OutsideDatabase::open(const QString &file, const Limits &limits)
{
    // Drops any earlier connection first, so a failed open leaves the object closed instead of
    // still on the old file.
    close();
    m_error.clear();
    m_limits = limits;
    const QFileInfo info(file);
    if (!info.exists())
        return refuse(QStringLiteral("文件不存在"));
    if (const QString what = notAPlainFile(file); !what.isEmpty())
        return refuse(what);
    if (info.size() > limits.fileBytes)
        return refuse(QStringLiteral("文件有 %1 MB，超过 %2 MB")
                          .arg(info.size() / (1024 * 1024))
                          .arg(limits.fileBytes / (1024 * 1024)));
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return refuse(f.errorString());
        // The first 16 bytes of every SQLite 3 file, the final zero included; peek leaves the
        // position at 0, where schemaTooLarge starts reading.
        if (f.peek(16) != QByteArray("SQLite format 3\0", 16))
            return refuse(QStringLiteral("文件不是%1（不是数据库文件）").arg(limits.kind));
        if (const QString why = schemaTooLarge(f); !why.isEmpty())
            return refuse(why);
    }

    // Set before addDatabase so that refuse(), through close(), also removes a connection that
    // failed to open.
    m_connection = newConnectionName();
    QString why;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(immutableUri(file));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            why = db.lastError().text();
        } else if (sqlite3 *sqlite = sqliteHandle(db)) {
            // From here, reading any string or blob longer than valueBytes fails with
            // SQLITE_TOOBIG, which readError names as such.
            sqlite3_limit(sqlite, SQLITE_LIMIT_LENGTH, limits.valueBytes);
            sqlite3_limit(sqlite, SQLITE_LIMIT_SQL_LENGTH, maxStatementBytes);
            sqlite3_limit(sqlite, SQLITE_LIMIT_COLUMN, maxColumns);
            // DEFENSIVE blocks direct changes to the schema. TRUSTED_SCHEMA off keeps functions
            // that are not marked innocuous out of the schema. The two DQS options stop
            // double-quoted words from being taken as string literals.
            sqlite3_db_config(sqlite, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
            sqlite3_db_config(sqlite, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
            sqlite3_db_config(sqlite, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
            sqlite3_db_config(sqlite, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
            // Makes SQLite check each cell's size as it reads a page, so bad cells fail the read
            // instead of being followed.
            QSqlQuery(db).exec(QStringLiteral("PRAGMA cell_size_check=ON"));
        } else {
            why = QStringLiteral("not a SQLite connection");
        }
    }
    if (!why.isEmpty())
        return refuse(QStringLiteral("文件已损坏：") + why);
    // The schema is checked before the integrity check, which reads every table and index.
    if (const QString schema = checkSchema(); !schema.isEmpty())
        return refuse(schema);
    if (const QString damage = Database::integrityProblem(db()); !damage.isEmpty())
        return refuse(QStringLiteral("文件已损坏：") + damage);
    return true;
}

// Only plain tables and their indexes: anything else would run while the file is read.
QString OutsideDatabase::checkSchema()
{
    QSqlQuery q(db());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select name,sql from sqlite_master")))
        return readError(q.lastError());
    QStringList tables;
    while (q.next()) {
        const QString name = q.value(0).toString();
        if (q.value(1).isNull())
            continue; // an index SQLite made for a key
        // Whitespace is collapsed and letters raised, so "create   table" matches "CREATE TABLE ".
        const QString sql = q.value(1).toString().simplified().toUpper();
        if (sql.startsWith(QLatin1String("CREATE TABLE ")))
            tables << name;
        else if (sql.startsWith(QLatin1String("CREATE VIEW ")))
            return QStringLiteral("文件含有视图“%1”").arg(name);
        else if (sql.startsWith(QLatin1String("CREATE TRIGGER ")))
            return QStringLiteral("文件含有触发器“%1”").arg(name);
        else if (sql.startsWith(QLatin1String("CREATE VIRTUAL TABLE ")))
            return QStringLiteral("文件含有虚拟表“%1”").arg(name);
        else if (!sql.startsWith(QLatin1String("CREATE INDEX ")) && !sql.startsWith(QLatin1String("CREATE UNIQUE INDEX ")))
            return QStringLiteral("文件含有无法识别的结构“%1”").arg(name);
    }
    if (q.lastError().isValid())
        return readError(q.lastError());
    // Releases the first result before the query is prepared again for each table.
    q.finish();
    for (const QString &table : tables) {
        // hidden 2 and 3: a column computed from an expression whenever it is read or written.
        if (!q.prepare(QStringLiteral("select name from pragma_table_xinfo(?) where hidden in (2,3)")))
            return readError(q.lastError());
        q.addBindValue(table);
        if (!q.exec())
            return readError(q.lastError());
        if (q.next())
            return QStringLiteral("表“%1”含有生成列“%2”").arg(table, q.value(0).toString());
    }
    return {};
}

} // namespace moque::store
