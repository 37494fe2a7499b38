#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QStringList>
#include <QString>

namespace moque::store {

class ServerAddress;

// One named connection, removed when the object goes: to a SQLite database
// file on this PC, or to an office's PostgreSQL server. Opening a file checks
// that it really is a database before anything is written; opening a server
// checks that it holds the system's tables.
class Database
{
public:
    Database() = default;
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    enum class Access {
        ReadWrite,
        ReadOnly, // nothing can be written through the connection, not even a journal
    };

    // Opens an existing database file, waiting up to busyWait ms for another
    // program that holds it. On failure returns false and leaves the reason in
    // errorText(); the file is not changed.
    bool open(const QString &filePath, const QString &connectionName, int busyWait = busyWaitMs,
              Access access = Access::ReadWrite);
    // Connects to the server. On failure returns false with the server and the
    // cause in errorText(); `unreachable()` then tells a server that did not
    // answer or refused the login from one that lacks the system's tables.
    // An empty database is only connected to when `requireTables` is false.
    bool openServer(const ServerAddress &address, const QString &connectionName, bool requireTables = true);
    void close();

    bool isOpen() const;
    QSqlDatabase db() const;
    QString connectionName() const { return m_connectionName; }
    QString filePath() const { return m_filePath; }
    QString errorText() const { return m_error; }
    bool unreachable() const { return m_unreachable; }
    // How messages name the data: the file's path or the server.
    QString displayName() const { return m_displayName; }

    // True when the file starts with the SQLite header.
    static bool looksLikeDatabase(const QString &filePath);
    // True when the error says another connection holds the file.
    static bool isBusy(const QSqlError &error);
    // SQLite's quick check: empty when the file is sound, else its first finding.
    // Run where a query fails or comes back empty where it never should. A
    // server keeps its own data sound: empty for it.
    static QString integrityProblem(QSqlDatabase db);
    // Whether the data holds the system's tables at all (its templates' table),
    // as opposed to an empty database.
    static bool holdsSystemTables(QSqlDatabase db);
    // The first of the tables that the data lacks; empty when it has them all.
    static QString missingTable(QSqlDatabase db, const QStringList &tables);

    // How long a statement waits for another program that holds the file.
    static constexpr int busyWaitMs = 10000;

private:
    QString m_connectionName;
    QString m_filePath;
    QString m_displayName;
    QString m_error;
    bool m_unreachable = false;
};

} // namespace moque::store
