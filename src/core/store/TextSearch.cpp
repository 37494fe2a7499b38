#include "store/TextSearch.h"

#include "store/Store.h"

#include <QSqlError>
#include <QSqlQuery>

namespace moque::store {

QString escapeLike(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

const QList<SearchedTable> &searchedTables()
{
    const QString key = QStringLiteral("流水号");
    const QStringList invoice{QStringLiteral("票据编号"), QStringLiteral("顾客名称")};
    static const QList<SearchedTable> tables{
        {QStringLiteral("DataKDDTable"), key,
         {QStringLiteral("快递单号"), QStringLiteral("寄件单位"), QStringLiteral("寄件联系人"), QStringLiteral("收件单位"),
          QStringLiteral("收件联系人")}},
        {QStringLiteral("DataCheckReceipt"), key, invoice},
        {QStringLiteral("DataCheckIntel"), key, invoice},
        {QStringLiteral("DataCKSPTable"), key,
         {QStringLiteral("票据编号"), QStringLiteral("发票编号"), QStringLiteral("购方单位"), QStringLiteral("合同号码")}}};
    return tables;
}

namespace {

// The trigram tokenizer's shortest text: a shorter one gives it nothing to look up.
constexpr int shortestIndexedText = 3;

const SearchedTable *searchedTable(const QString &table)
{
    for (const SearchedTable &t : searchedTables())
        if (t.table.compare(table, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

bool coversColumns(const SearchedTable &table, const QStringList &columns)
{
    for (const QString &column : columns)
        if (!table.columns.contains(column, Qt::CaseInsensitive))
            return false;
    return true;
}

// "a", "b": the columns as written in the statements that make the index.
QString columnList(const QStringList &columns, const QString &prefix = {})
{
    QStringList names;
    for (const QString &column : columns)
        names << prefix + quoteExactName(column);
    return names.join(QStringLiteral(", "));
}

QString likeCondition(const QStringList &columns, const QString &text, QVariantList &values,
                      const QString &compare = QStringLiteral("%1 LIKE ? ESCAPE '\\'"))
{
    QStringList alternatives;
    for (const QString &column : columns) {
        alternatives << compare.arg(quoteIdentifier(column));
        values << QLatin1Char('%') + escapeLike(text) + QLatin1Char('%');
    }
    return QLatin1Char('(') + alternatives.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// The SQLite index of a table: an FTS5 table over the searched columns that
// reads its texts from the table itself (it keeps only the index), and the
// triggers that bring it each row written. Each is made by its statement,
// and is as this version makes it when the data file holds that statement.
struct SqliteIndexPart
{
    QString name;
    QString statement;
};

QString ftsName(const SearchedTable &table)
{
    return table.table + QStringLiteral("_search");
}

QList<SqliteIndexPart> sqliteIndexParts(const SearchedTable &table)
{
    const QString fts = ftsName(table);
    const QString quotedFts = quoteExactName(fts);
    const QString quotedTable = quoteExactName(table.table);
    const QString key = quoteExactName(table.keyColumn);
    const QString columns = columnList(table.columns);
    const QString insertNew = QStringLiteral("INSERT INTO %1(rowid, %2) VALUES (new.%3, %4);")
                                  .arg(quotedFts, columns, key, columnList(table.columns, QStringLiteral("new.")));
    const QString deleteOld = QStringLiteral("INSERT INTO %1(%1, rowid, %2) VALUES ('delete', old.%3, %4);")
                                  .arg(quotedFts, columns, key, columnList(table.columns, QStringLiteral("old.")));
    const QString trigger = QStringLiteral("CREATE TRIGGER \"%1_%2\" AFTER %3 ON %4 BEGIN %5 END");
    // columnsize=0: no per-row token counts, which only ranking needs.
    return {{fts, QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(%2, content='%3', content_rowid='%4', "
                                 "tokenize='trigram', columnsize=0)")
                      .arg(quotedFts, columns, table.table, table.keyColumn)},
            {fts + QStringLiteral("_insert"), trigger.arg(fts, QStringLiteral("insert"), QStringLiteral("INSERT"),
                                                         quotedTable, insertNew)},
            {fts + QStringLiteral("_delete"), trigger.arg(fts, QStringLiteral("delete"), QStringLiteral("DELETE"),
                                                         quotedTable, deleteOld)},
            {fts + QStringLiteral("_update"),
             trigger.arg(fts, QStringLiteral("update"),
                         QStringLiteral("UPDATE OF %1, %2").arg(key, columns), quotedTable,
                         deleteOld + QLatin1Char(' ') + insertNew)}};
}

bool sqliteIndexInPlace(QSqlDatabase db, const SearchedTable &table)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE lower(name) = lower(?)"));
    for (const SqliteIndexPart &part : sqliteIndexParts(table)) {
        q.addBindValue(part.name);
        if (!q.exec() || !q.next() || q.value(0).toString() != part.statement)
            return false;
    }
    return true;
}

QString makeSqliteIndex(QSqlDatabase db, const SearchedTable &table)
{
    const QList<SqliteIndexPart> parts = sqliteIndexParts(table);
    // Whatever stands of an index made otherwise goes first: it may have missed rows.
    QStringList statements;
    for (qsizetype i = parts.size() - 1; i > 0; --i)
        statements << QStringLiteral("DROP TRIGGER IF EXISTS \"%1\"").arg(parts[i].name);
    statements << QStringLiteral("DROP TABLE IF EXISTS \"%1\"").arg(parts[0].name);
    for (const SqliteIndexPart &part : parts)
        statements << part.statement;
    statements << QStringLiteral("INSERT INTO \"%1\"(\"%1\") VALUES ('rebuild')").arg(ftsName(table));
    for (const QString &statement : statements) {
        QSqlQuery q(db);
        if (!q.exec(statement))
            return q.lastError().text();
    }
    return {};
}

// The server's index of one column: pg_trgm's trigrams in a GIN index.
QString serverIndexName(const SearchedTable &table, const QString &column)
{
    return (table.table + QStringLiteral("_search_") + column).toLower();
}

bool serverIndexInPlace(QSqlDatabase db, const SearchedTable &table)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT count(*) FROM pg_indexes WHERE schemaname = current_schema() AND indexname = ?"));
    for (const QString &column : table.columns) {
        q.addBindValue(serverIndexName(table, column));
        if (!q.exec() || !q.next() || q.value(0).toInt() == 0)
            return false;
    }
    return true;
}

QString makeServerIndex(QSqlDatabase db, const SearchedTable &table)
{
    for (const QString &column : table.columns) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 USING gin (%3 gin_trgm_ops)")
                        .arg(quoteIdentifier(serverIndexName(table, column)), quoteIdentifier(table.table),
                             quoteIdentifier(column))))
            return q.lastError().text();
    }
    return {};
}

bool indexInPlace(QSqlDatabase db, const SearchedTable &table)
{
    return engineOf(db) == Engine::Postgres ? serverIndexInPlace(db, table) : sqliteIndexInPlace(db, table);
}

} // namespace

TextSearch::TextSearch(QSqlDatabase db, const QString &table)
    : m_engine(engineOf(db))
{
    const SearchedTable *searched = searchedTable(table);
    // The server's ILIKE finds what its LIKE on these columns finds, index or not.
    m_plain = !searched;
    if (searched && (m_engine == Engine::Postgres || sqliteIndexInPlace(db, *searched)))
        m_indexed = searched;
}

QString TextSearch::contains(const QStringList &columns, const QString &text, QVariantList &values) const
{
    if (m_plain)
        return likeCondition(columns, text, values);
    // The server's columns ignore the case of every letter, and so does ILIKE;
    // as text rather than citext the columns meet the trigram index.
    if (m_engine == Engine::Postgres)
        return likeCondition(columns, text, values, QStringLiteral("CAST(%1 AS text) ILIKE ? ESCAPE '\\'"));
    const bool lookUp = m_indexed && coversColumns(*m_indexed, columns) && !text.contains(QChar(u'\0'))
                        && text.toUcs4().size() >= shortestIndexedText;
    if (!lookUp)
        return likeCondition(columns, text, values);
    // The index names the rows whose folded trigrams hold the text's in a row,
    // in one of these columns: every row LIKE finds, and perhaps a few more
    // (letters beyond ASCII fold too), which LIKE then leaves out.
    QStringList quotedColumns;
    for (const QString &column : columns)
        quotedColumns << quoteExactName(column);
    const QString fts = quoteIdentifier(ftsName(*m_indexed));
    values << QLatin1Char('{') + quotedColumns.join(QLatin1Char(' ')) + QStringLiteral("} : ") + quoteExactName(text);
    return QStringLiteral("(%1 IN (SELECT rowid FROM %2 WHERE %2 MATCH ?) AND %3)")
        .arg(quoteIdentifier(m_indexed->keyColumn), fts, likeCondition(columns, text, values));
}

QString makeTextSearch(QSqlDatabase db, QStringList *changes)
{
    const bool server = engineOf(db) == Engine::Postgres;
    for (const SearchedTable &table : searchedTables()) {
        if (indexInPlace(db, table))
            continue;
        const QString error = server ? makeServerIndex(db, table) : makeSqliteIndex(db, table);
        if (!error.isEmpty())
            return table.table + QStringLiteral(": ") + error;
        if (changes)
            *changes << table.table + QStringLiteral(": contains-search index made");
    }
    return {};
}

QStringList tablesLackingTextSearch(QSqlDatabase db)
{
    QStringList lacking;
    for (const SearchedTable &table : searchedTables())
        if (!indexInPlace(db, table))
            lacking << table.table;
    return lacking;
}

} // namespace moque::store
