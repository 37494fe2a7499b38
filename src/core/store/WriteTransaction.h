#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

namespace moque::store {

// "数据文件正被其他程序使用…": what a user hears when another program held the
// data file past the wait, with the file named.
QString busyMessage(const QString &filePath);
// The message for a failed statement: busyMessage() when another program held
// the file, the file and "磁盘空间已满" when it did not fit on the disk, else
// the engine's own text.
QString errorMessage(QSqlDatabase db, const QSqlError &error);
// True when the error came from the office's server no longer answering on
// this connection (the server stopped or restarted, the network went away).
bool connectionLost(QSqlDatabase db, const QSqlError &error);
// For a write whose failure the system tells in its own words ("清空失败！"):
// busyMessage() when another program held the file, since that is what the
// user can act on, else the given message.
QString failureMessage(QSqlDatabase db, const QSqlError &error, const QString &message);

// The one way a write transaction begins, for every write of more than one
// statement (and for a read that a write depends on). On SQLite it takes the
// write lock as it begins (BEGIN IMMEDIATE): a second program then waits out
// the busy timeout here instead of failing at once when the first write meets
// a lock that a transaction begun with a read cannot wait for. On the
// office's server it takes the writers' lock of the database as it begins,
// so that writers of several PCs follow one another there as well.
//
// A connection to the server that was lost is opened again as the next
// transaction begins, so a write the user retries once the server is back
// goes through; what was written in a transaction cut off was never kept.
//
// Rolls back when it goes out of scope uncommitted, so every early return of a
// writer leaves nothing behind.
class WriteTransaction
{
public:
    // The server's advisory lock every writer holds ("moque" in ASCII).
    static constexpr qint64 writerLockKey = 0x6d6f717565;

    explicit WriteTransaction(QSqlDatabase db);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction &) = delete;
    WriteTransaction &operator=(const WriteTransaction &) = delete;

    // Whether the transaction began; if not, errorText() says why.
    bool isOpen() const { return m_open; }
    explicit operator bool() const { return m_open; }

    bool commit();
    void rollback();

    // Why beginning or committing failed, in the user's words.
    QString errorText() const { return m_error; }
    // Whether that failure was another program holding the file.
    bool busy() const { return m_busy; }
    // For a write that failed in this transaction and is told in the system's
    // own words: errorText() when another program held the file, else the message.
    QString failureText(const QString &message) const { return m_busy ? m_error : message; }

private:
    bool exec(const QString &statement);
    bool beginOnServer();

    QSqlDatabase m_db;
    bool m_open = false;
    bool m_busy = false;
    QString m_error;
};

// One row's write inside a transaction that goes on when the row is refused.
// SQLite undoes just the refused statement; the server would refuse every
// later statement of the transaction, so there the row runs under a
// savepoint that a refusal rolls back to.
class RowAttempt
{
public:
    explicit RowAttempt(QSqlDatabase db);
    ~RowAttempt();
    RowAttempt(const RowAttempt &) = delete;
    RowAttempt &operator=(const RowAttempt &) = delete;

    // The row went in: keep it.
    void keep();

private:
    QSqlDatabase m_db;
    bool m_pending = false;
};

} // namespace moque::store
