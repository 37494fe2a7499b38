#pragma once

#include "store/Schema.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace moque::store {

// The text a LIKE pattern needs to find the text itself: "\", "%" and "_"
// each preceded by "\" (the statements say ESCAPE '\').
QString escapeLike(const QString &text);

// A table whose text columns are searched by contains, with the integer key
// that names its rows in the index.
struct SearchedTable
{
    QString table;
    QString keyColumn;
    QStringList columns;
};

// The bill tables' columns that the history windows search by contains: the
// numbers, parties and contracts a clerk types a piece of.
const QList<SearchedTable> &searchedTables();

// Contains searches: "one of these columns holds this text", the text taken
// literally (LIKE's wildcards in it are plain characters). They find exactly
// the rows LIKE finds as each engine compares text: SQLite's LIKE ignores the
// case of ASCII letters only; the server's text ignores the case of every
// letter, so there the search is ILIKE, as the server's LIKE on its columns is.
//
// Where a table's trigram index is in place, the engine reads only the rows
// the index names: on SQLite an FTS5 table of the trigram tokenizer, kept in
// step with its table by triggers in the same transactions, whose candidates
// LIKE then confirms; on the server pg_trgm GIN indexes that serve the ILIKE
// itself. Texts of fewer than three characters, columns outside the index and
// data without the index (an earlier version's file before its upgrade) are
// searched by LIKE alone.
class TextSearch
{
public:
    // Plain LIKE, on either engine, for tables without an index.
    TextSearch() = default;
    // The searches over the table on this connection.
    TextSearch(QSqlDatabase db, const QString &table);

    // The condition, in parentheses; its values are appended in the order of its "?"s.
    QString contains(const QStringList &columns, const QString &text, QVariantList &values) const;

private:
    Engine m_engine = Engine::Sqlite;
    bool m_plain = true;
    const SearchedTable *m_indexed = nullptr;
};

// Makes the trigram index of every searched table where it is missing or not
// as this version makes it, on SQLite with the triggers that keep it in step,
// and fills it from the rows the table holds. Runs in the caller's
// transaction. The changes made, one line each ("DataKDDTable: contains-search
// index made"), in `changes`; the engine's message on failure, empty text on
// success.
QString makeTextSearch(QSqlDatabase db, QStringList *changes = nullptr);

// The searched tables whose index is missing or not as this version makes it.
QStringList tablesLackingTextSearch(QSqlDatabase db);

} // namespace moque::store
