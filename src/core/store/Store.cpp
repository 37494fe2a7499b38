/*
 * Quotes table and column names and runs the store's schema and maintenance statements, choosing
 * per engine between the SQLite file and the Postgres server. quoteIdentifier trims a name and
 * folds its ASCII capitals before quoteExactName wraps it. quoteNewName, caseExact and
 * tableColumns pick the spelling or expression each engine needs. Store methods build statements
 * from these quoted names and report failures through m_dialogs. They take an optional connection
 * that falls back to m_db.
 */
#include "store/Store.h"

#include "common/Dialogs.h"
#include "store/Schema.h"
#include "store/WriteTransaction.h"

#include <QSqlError>
#include <QSqlQuery>

namespace moque::store {

QString quoteExactName(const QString &name)
{
    // Embedded double quotes are doubled, so a"b becomes "a""b".
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString quoteIdentifier(const QString &name)
{
    QString n = name.trimmed();
    // Only ASCII A to Z are lowered, so " MyTable " gives "mytable"; other letters keep their
    // case.
    for (QChar &c : n)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = c.toLower();
    return quoteExactName(n);
}

QString quoteNewName(QSqlDatabase db, const QString &name)
{
    return engineOf(db) == Engine::Postgres ? quoteIdentifier(name) : quoteExactName(name.trimmed());
}

QString caseExact(QSqlDatabase db, const QString &expression)
{
    // On the server the text form is compared rather than the case-blind citext; on SQLite, BINARY
    // collation overrides a column's NOCASE.
    return engineOf(db) == Engine::Postgres ? QStringLiteral("CAST(%1 AS text)").arg(expression)
                                            : expression + QStringLiteral(" COLLATE BINARY");
}

QSqlRecord tableColumns(QSqlDatabase db, const QString &table)
{
    // The server's driver looks the name up as written; its tables have folded names.
    return db.record(engineOf(db) == Engine::Postgres ? quoteIdentifier(table) : table);
}

QSqlDatabase Store::connectionOrMain(QSqlDatabase connection) const
{
    return connection.isValid() ? connection : m_db;
}

int Store::countRows(const QString &table)
{
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("select count(*) from ") + quoteIdentifier(table))) {
        m_dialogs.error(QStringLiteral("计算表格总数失败:") + table + QStringLiteral("-") + q.lastError().text());
        // A failed count and an empty table both give 0.
        return 0;
    }
    return q.next() ? q.value(0).toInt() : 0;
}

bool Store::aIFExistsColumn(const QString &table, const QString &column, QSqlDatabase connection)
{
    const QSqlDatabase db = connectionOrMain(connection);
    QString name = column.trimmed();
    // On SQLite backquotes, unlike double quotes, always name a column, whatever
    // the connection's settings: a missing column is an error, not a text value.
    if (engineOf(db) == Engine::Sqlite)
        name = QLatin1Char('`') + name.replace(QLatin1Char('`'), QStringLiteral("``")) + QLatin1Char('`');
    else
        name = quoteIdentifier(name);
    QSqlQuery q(db);
    // 1>2 is never true, so no row is read; the result depends only on whether the statement runs
    // with that column and table.
    return q.exec(QStringLiteral(" select ") + name + QStringLiteral(" from ") + quoteIdentifier(table)
                  + QStringLiteral(" where 1>2 "));
}

bool Store::aAddColumn(const QString &table, const QString &column, QSqlDatabase connection, const QString &size,
                       const QString &kind)
{
    // Synonyms fold first, e.g. " String " becomes varchar and "number" becomes long.
    QString k = kind.trimmed().toLower();
    if (k == QLatin1String("text") || k == QLatin1String("string"))
        k = QStringLiteral("varchar");
    if (k == QLatin1String("numeric") || k == QLatin1String("number"))
        k = QStringLiteral("long");

    const QSqlDatabase db = connectionOrMain(connection);
    const bool server = engineOf(db) == Engine::Postgres;
    QString type;
    if (k == QLatin1String("varchar")) {
        // An empty size means 50, which gives VARCHAR(50) COLLATE NOCASE on SQLite.
        const QString n = size.trimmed().isEmpty() ? QStringLiteral("50") : size.trimmed();
        // The server's text compares regardless of letter case, and keeps any length as a file does.
        type = server ? QStringLiteral("CITEXT")
                      : QStringLiteral("VARCHAR(") + QString::number(n.toInt()) + QStringLiteral(") COLLATE NOCASE");
    } else if (k == QLatin1String("long")) {
        type = QStringLiteral("INTEGER");
    } else if (k == QLatin1String("memo")) {
        type = QStringLiteral("TEXT");
    } else if (k == QLatin1String("datetime") || k == QLatin1String("date")) {
        type = server ? QStringLiteral("TEXT") : QStringLiteral("DATE");
    } else {
        // Any other kind is used as the engine type, trimmed, in its original letter case.
        type = kind.trimmed();
    }

    QSqlQuery q(db);
    const bool ok = q.exec(QStringLiteral(" alter table ") + quoteIdentifier(table) + QStringLiteral(" ADD column ")
                           + quoteNewName(db, column) + QLatin1Char(' ') + type);
    if (!ok)
        m_dialogs.error(QStringLiteral("修改表结构(") + column + QStringLiteral(")错误,Error=") + q.lastError().text());
    // Progress is reported after a failed ALTER too.
    if (m_progress)
        m_progress(QStringLiteral("升级表存储结构...") + table);
    return ok;
}

bool Store::createTableIfMissing(const QString &table, const QString &createStatement)
{
    QSqlQuery probe(m_db);
    // Any failure of the probe, not only a missing table, leads to running the create statement.
    if (probe.exec(QStringLiteral("select * from ") + quoteIdentifier(table) + QStringLiteral(" where 1>2")))
        return true;
    QSqlQuery create(m_db);
    if (create.exec(createStatement))
        return true;
    m_dialogs.error(QStringLiteral("创建表格失败") + table);
    return false;
}

int Store::newTemplateId()
{
    QSqlQuery q(m_db);
    // An empty table gives a NULL max, and a failed query gives no row; both yield 1.
    if (!q.exec(QStringLiteral("select max(checktypeid)+1 as MaxId from CkTypeTable")) || !q.next()
        || q.value(0).isNull())
        return 1;
    return q.value(0).toInt();
}

bool Store::clearReceiverList()
{
    WriteTransaction t(m_db);
    QSqlQuery q(m_db);
    const QString table = QStringLiteral("ReceiverList");
    // The steps stop at the first failure: the delete, then the counter restart (empty text means
    // success), then the commit. Any failure shows the transaction's failure text with the given
    // message.
    if (t && q.exec(QStringLiteral("delete from ") + table) && restartCounter(m_db, table, QStringLiteral("ID")).isEmpty()
        && t.commit())
        return true;
    m_dialogs.error(t.failureText(QStringLiteral("清空失败！")));
    return false;
}

} // namespace moque::store
