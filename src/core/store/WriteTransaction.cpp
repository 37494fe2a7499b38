#include "store/WriteTransaction.h"

#include "common/WholeFile.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QDir>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlQuery>

#include <cerrno>

namespace moque::store {

namespace {

bool isSqlite(const QSqlDatabase &db)
{
    return db.driverName() == QLatin1String("QSQLITE");
}

} // namespace

QString busyMessage(const QString &filePath)
{
    return QStringLiteral("数据文件正被其他程序使用，请稍后再试或关闭该程序：%1").arg(QDir::toNativeSeparators(filePath));
}

bool connectionLost(QSqlDatabase db, const QSqlError &error)
{
    if (isSqlite(db))
        return false;
    // Class 08 is a connection exception; 57P01..57P03 the server shutting down or starting.
    const auto lostCode = [](const QString &code) {
        return code.startsWith(QLatin1String("08")) || code.startsWith(QLatin1String("57P0"));
    };
    const QString code = error.nativeErrorCode();
    if (!code.isEmpty())
        return lostCode(code);
    // A connection that broke reports no code at all: it is lost when it no longer answers.
    QSqlQuery probe(db);
    if (probe.exec(QStringLiteral("SELECT 1")))
        return false;
    const QString probeCode = probe.lastError().nativeErrorCode();
    return probeCode.isEmpty() || lostCode(probeCode);
}

QString errorMessage(QSqlDatabase db, const QSqlError &error)
{
    if (connectionLost(db, error)) {
        const QString place = db.hostName().isEmpty() ? db.databaseName()
                                                      : db.hostName() + QLatin1Char('/') + db.databaseName();
        return QStringLiteral("与办公室数据库 %1 的连接已断开，本次操作没有完成，也没有留下半截数据；连接恢复后再试一次即可。（%2）")
            .arg(place, error.text().trimmed());
    }
    if (isSqlite(db) && Database::isBusy(error))
        return busyMessage(db.databaseName());
    // SQLITE_FULL: the data file or its journal did not fit on the disk.
    if (isSqlite(db) && (error.nativeErrorCode().toInt() & 0xff) == 13)
        return fileWriteMessage(db.databaseName(), fileErrorCause(ENOSPC));
    if (!isSqlite(db)) {
        // The server's text puts its severity first and goes on with where in
        // its functions the error arose: the user needs the message itself.
        static const QRegularExpression severity(QStringLiteral("^(ERROR|FATAL|PANIC|错误|致命错误):\\s*"));
        QString message = error.databaseText().section(QLatin1Char('\n'), 0, 0).trimmed();
        message.remove(severity);
        if (!message.isEmpty())
            return (message + QLatin1Char(' ') + error.driverText()).trimmed();
    }
    return error.text();
}

QString failureMessage(QSqlDatabase db, const QSqlError &error, const QString &message)
{
    return isSqlite(db) && Database::isBusy(error) ? busyMessage(db.databaseName()) : message;
}

WriteTransaction::WriteTransaction(QSqlDatabase db)
    : m_db(db)
{
    if (isSqlite(m_db)) {
        m_open = exec(QStringLiteral("BEGIN IMMEDIATE"));
    } else if (!beginOnServer()) {
        // The server went away since the last statement: connect again once.
        const QSqlError failure = m_db.lastError();
        if (connectionLost(m_db, failure)) {
            m_db.close();
            if (m_db.open())
                beginOnServer();
            else
                m_error = errorMessage(m_db, m_db.lastError());
        }
    }
}

bool WriteTransaction::beginOnServer()
{
    m_open = m_db.transaction();
    if (!m_open) {
        m_error = errorMessage(m_db, m_db.lastError());
        return false;
    }
    // The office's PCs write one after another, as programs sharing a data
    // file do: a number read as the highest, or a row found missing, stays so
    // until this transaction ends, so two PCs never register one number twice.
    // The lock goes with the transaction.
    m_open = exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(writerLockKey));
    if (!m_open)
        m_db.rollback();
    return m_open;
}

WriteTransaction::~WriteTransaction()
{
    rollback();
}

bool WriteTransaction::exec(const QString &statement)
{
    QSqlQuery q(m_db);
    if (q.exec(statement))
        return true;
    m_busy = isSqlite(m_db) && Database::isBusy(q.lastError());
    m_error = errorMessage(m_db, q.lastError());
    return false;
}

bool WriteTransaction::commit()
{
    if (!m_open)
        return false;
    const bool ok = isSqlite(m_db) ? exec(QStringLiteral("COMMIT")) : m_db.commit();
    if (!ok && !isSqlite(m_db))
        m_error = errorMessage(m_db, m_db.lastError());
    if (ok)
        m_open = false;
    else
        rollback();
    return ok;
}

void WriteTransaction::rollback()
{
    if (!m_open)
        return;
    m_open = false;
    if (isSqlite(m_db)) {
        QSqlQuery q(m_db);
        q.exec(QStringLiteral("ROLLBACK"));
    } else {
        m_db.rollback();
    }
}

RowAttempt::RowAttempt(QSqlDatabase db)
    : m_db(db)
{
    if (engineOf(m_db) == Engine::Postgres)
        m_pending = QSqlQuery(m_db).exec(QStringLiteral("SAVEPOINT row_attempt"));
}

RowAttempt::~RowAttempt()
{
    if (m_pending)
        QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK TO SAVEPOINT row_attempt"));
}

void RowAttempt::keep()
{
    if (m_pending)
        QSqlQuery(m_db).exec(QStringLiteral("RELEASE SAVEPOINT row_attempt"));
    m_pending = false;
}

} // namespace moque::store
