#include "store/ReadSnapshot.h"

#include "store/Schema.h"
#include "store/WriteTransaction.h"

#include <QSqlQuery>

namespace moque::store {

ReadSnapshot::ReadSnapshot(QSqlDatabase db)
    : m_db(db)
{
    const bool sqlite = engineOf(m_db) == Engine::Sqlite;
    QSqlQuery q(m_db);
    // SQLite takes the shared lock at the first read of a transaction, not at its start.
    m_open = sqlite ? q.exec(QStringLiteral("BEGIN")) && q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))
                    : q.exec(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
    if (!m_open) {
        m_error = errorMessage(m_db, q.lastError());
        QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
    }
}

ReadSnapshot::~ReadSnapshot()
{
    if (m_open)
        QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
}

} // namespace moque::store
