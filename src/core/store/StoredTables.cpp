#include "store/StoredTables.h"

#include "store/PendingFiles.h"
#include "store/Store.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <optional>

namespace moque::store {

namespace {

// Each name is quoted as spelled and the names are joined by commas, so a and B give "a","B".
QString exactList(const QStringList &names)
{
    QStringList quoted;
    for (const QString &n : names)
        quoted << quoteExactName(n);
    return quoted.join(QLatin1Char(','));
}

// A column of the user's own, by its declared type as SQLite reads types.
std::optional<ColumnDef> fromSqliteType(const QString &name, const QString &declared, bool rowidKey)
{
    const QString type = declared.toUpper();
    // The row-number key is checked first, so an INTEGER PRIMARY KEY becomes a Counter rather than
    // a Long.
    if (rowidKey)
        return ColumnDef{name, ColumnKind::Counter, 0, {}};
    // Any declared type containing INT maps to Long, e.g. BIGINT or int.
    if (type.contains(QLatin1String("INT")))
        return ColumnDef{name, ColumnKind::Long, 0, {}};
    if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB"))
        || type.contains(QLatin1String("TEXT"))) {
        // The size inside parentheses is kept, e.g. VARCHAR(40) gives 40; a type without one gives
        // 0. The pattern is built once.
        static const QRegularExpression size(QStringLiteral("\\((\\d+)\\)"));
        const auto m = size.match(type);
        return ColumnDef{name, ColumnKind::Text, m.hasMatch() ? m.captured(1).toInt() : 0, {}};
    }
    // Types beginning DATE or TIME, such as DATETIME or TIMESTAMP, map to Date.
    if (type.startsWith(QLatin1String("DATE")) || type.startsWith(QLatin1String("TIME")))
        return ColumnDef{name, ColumnKind::Date, 0, {}};
    // Only a type spelled exactly BLOB maps to Binary.
    if (type == QLatin1String("BLOB"))
        return ColumnDef{name, ColumnKind::Binary, 0, {}};
    // REAL, NUMERIC and no type at all keep values no kind of either engine keeps unchanged.
    return std::nullopt;
}

// The same for a column the server holds, by its type.
std::optional<ColumnDef> fromServerType(const QString &name, const QString &type, const QString &udt, int size,
                                        bool identity)
{
    // An identity integer is the table's counter; other integers are plain numbers.
    if (type == QLatin1String("integer") || type == QLatin1String("smallint") || type == QLatin1String("bigint"))
        return ColumnDef{name, identity ? ColumnKind::Counter : ColumnKind::Long, 0, {}};
    // Text types keep the length the catalog reports, which is 0 for an unbounded column.
    if (udt == QLatin1String("citext") || type == QLatin1String("text") || type == QLatin1String("character varying")
        || type == QLatin1String("character"))
        return ColumnDef{name, ColumnKind::Text, size, {}};
    if (type == QLatin1String("bytea"))
        return ColumnDef{name, ColumnKind::Binary, 0, {}};
    // Any other server type, such as numeric or date, has no kind and is left out.
    return std::nullopt;
}

struct CatalogColumn
{
    QString name;
    QString type;
    // type is the declared or catalog type, used only in the leftOut text.
    std::optional<ColumnDef> carried; // nothing: left out
};

struct CatalogTable
{
    QString name;
    QList<CatalogColumn> columns;
    // Either rowid or empty.
    QString rowOrder;
};

QString readSqliteCatalog(QSqlDatabase db, QList<CatalogTable> &tables)
{
    QSqlQuery q(db);
    // Shadow tables of a full-text index and the engine's own tables are not the user's data.
    if (!q.exec(QStringLiteral("SELECT name, wr FROM pragma_table_list WHERE schema='main' AND type='table' "
                               "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name")))
        return q.lastError().text();
    while (q.next())
        tables.append({q.value(0).toString(), {}, q.value(1).toInt() ? QString() : QStringLiteral("rowid")});
    // Releases the list query before the per-table queries run on the same connection.
    q.finish();
    for (CatalogTable &table : tables) {
        QSqlQuery c(db);
        c.prepare(QStringLiteral("SELECT name, type, pk, hidden FROM pragma_table_xinfo(?) ORDER BY cid"));
        c.addBindValue(table.name);
        if (!c.exec())
            return c.lastError().text();
        QList<std::pair<QString, QString>> keys;
        QList<CatalogColumn> columns;
        while (c.next()) {
            // Generated columns: the target computes its own.
            if (c.value(3).toInt() != 0)
                continue;
            // pk greater than 0 marks a primary-key column; its declared type is kept for the
            // row-number test.
            if (c.value(2).toInt() > 0)
                keys.append({c.value(0).toString(), c.value(1).toString()});
            columns.append({c.value(0).toString(), c.value(1).toString(), std::nullopt});
        }
        // A single INTEGER PRIMARY KEY is SQLite's row number: a counter.
        const bool rowidKey = keys.size() == 1 && keys.first().second.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0
                              && !table.rowOrder.isEmpty();
        for (CatalogColumn &column : columns)
            column.carried = fromSqliteType(column.name, column.type, rowidKey && column.name == keys.first().first);
        table.columns = columns;
    }
    return {};
}

QString readServerCatalog(QSqlDatabase db, QList<CatalogTable> &tables)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema=current_schema() "
                               "AND table_type='BASE TABLE' ORDER BY table_name")))
        return q.lastError().text();
    while (q.next())
        tables.append({q.value(0).toString(), {}, {}});
    q.finish();
    for (CatalogTable &table : tables) {
        QSqlQuery c(db);
        c.prepare(QStringLiteral("SELECT column_name, data_type, udt_name, coalesce(character_maximum_length, 0), "
                                 "is_identity, identity_generation, is_generated FROM information_schema.columns "
                                 "WHERE table_schema=current_schema() AND table_name=? ORDER BY ordinal_position"));
        c.addBindValue(table.name);
        if (!c.exec())
            return c.lastError().text();
        while (c.next()) {
            const QString name = c.value(0).toString();
            // is_identity is YES for both ALWAYS and BY DEFAULT identities; the BY DEFAULT ones
            // stay as counters.
            const bool identity = c.value(4).toString() == QLatin1String("YES");
            // Generated columns are skipped: the target computes its own.
            if (c.value(6).toString() == QLatin1String("ALWAYS"))
                continue;
            // The row number the server gives a list without a key of its own.
            if (identity && c.value(5).toString() == QLatin1String("ALWAYS")) {
                // Only an always-identity column named rowid becomes the row order; others of that
                // sort are just skipped.
                if (name == QLatin1String("rowid"))
                    table.rowOrder = name;
                continue;
            }
            // For a USER-DEFINED type the udt name, e.g. citext, is what leftOut shows.
            const QString type = c.value(1).toString() == QLatin1String("USER-DEFINED") ? c.value(2).toString()
                                                                                        : c.value(1).toString();
            table.columns.append({name, type,
                                  fromServerType(name, c.value(1).toString(), c.value(2).toString(),
                                                 c.value(3).toInt(), identity)});
        }
    }
    return {};
}

} // namespace

// The first column matching in any letter case is returned.
const ColumnDef *StoredTable::column(const QString &name) const
{
    for (const ColumnDef &c : table.columns)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// The first Counter in column order is returned.
const ColumnDef *StoredTable::counter() const
{
    for (const ColumnDef &c : table.columns)
        if (c.kind == ColumnKind::Counter)
            return &c;
    return nullptr;
}

QString StoredTable::selectStatement(const QStringList &columns) const
{
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(exactList(columns), quoteExactName(table.name));
    // Ordering by rowOrder keeps rows in the order they were written.
    if (!rowOrder.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + quoteExactName(rowOrder);
    return sql;
}

QString StoredTable::insertStatement(const QStringList &columns) const
{
    // One placeholder per column, so three columns give ?,?,?.
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(quoteExactName(table.name), exactList(columns),
             QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')));
}

QString StoredTable::deleteStatement() const
{
    return QStringLiteral("DELETE FROM ") + quoteExactName(table.name);
}

QString StoredTable::countStatement() const
{
    return QStringLiteral("SELECT count(*) FROM ") + quoteExactName(table.name);
}

const StoredTable *StoredTables::find(const QString &name) const
{
    for (const StoredTable &t : tables)
        if (t.table.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

StoredTables readStoredTables(QSqlDatabase db)
{
    StoredTables result;
    QList<CatalogTable> catalog;
    // Any engine other than SQLite is read through the server's catalog.
    result.error = engineOf(db) == Engine::Sqlite ? readSqliteCatalog(db, catalog) : readServerCatalog(db, catalog);
    if (!result.error.isEmpty())
        return result;
    catalog.removeIf([](const CatalogTable &t) {
        return t.name.compare(PendingFiles::tableName(), Qt::CaseInsensitive) == 0;
    });
    const QList<TableDef> &described = dataFileTables();
    const auto describedIndex = [&](const CatalogTable &t) {
        const auto it = std::find_if(described.cbegin(), described.cend(), [&](const TableDef &d) {
            return d.name.compare(t.name, Qt::CaseInsensitive) == 0;
        });
        // An undescribed table gets the description's size as its index and so sorts after every
        // described one; stable_sort keeps catalog name order among equals.
        return it == described.cend() ? described.size() : it - described.cbegin();
    };
    std::stable_sort(catalog.begin(), catalog.end(),
                     [&](const CatalogTable &a, const CatalogTable &b) { return describedIndex(a) < describedIndex(b); });

    for (const CatalogTable &t : std::as_const(catalog)) {
        StoredTable stored;
        stored.table.name = t.name;
        const TableDef *description = findTable(described, t.name);
        stored.described = description != nullptr;
        for (const CatalogColumn &c : t.columns) {
            const ColumnDef *d = nullptr;
            // The loop keeps the last described column matching in any letter case.
            if (description)
                for (const ColumnDef &dc : description->columns)
                    if (dc.name.compare(c.name, Qt::CaseInsensitive) == 0)
                        d = &dc;
            if (d) {
                ColumnDef column = *d;
                // The data's spelling replaces the described one, so the exact-quoted statements
                // find the column.
                column.name = c.name;
                stored.table.columns << column;
            } else if (c.carried) {
                stored.table.columns << *c.carried;
            } else {
                // A column without a type is shown as "(no type)".
                stored.leftOut << QStringLiteral("%1 (%2)").arg(c.name, c.type.isEmpty() ? QStringLiteral("no type") : c.type);
            }
        }
        // Rows of a numbered table keep the order of their numbers.
        for (const ColumnDef &c : std::as_const(stored.table.columns))
            if (stored.rowOrder.isEmpty() && (c.kind == ColumnKind::Counter || c.kind == ColumnKind::Key))
                stored.rowOrder = c.name;
        if (stored.rowOrder.isEmpty())
            stored.rowOrder = t.rowOrder;
        result.tables << stored;
    }
    return result;
}

QString createStoredTable(QSqlDatabase db, const TableDef &table)
{
    QSqlQuery q(db);
    return q.exec(table.quotedCreateStatement(db)) ? QString() : q.lastError().text();
}

QString addStoredColumn(QSqlDatabase db, const StoredTable &table, ColumnDef column)
{
    // Replaced by a plain Long of the same name with size 0.
    if (column.kind == ColumnKind::Counter || column.kind == ColumnKind::Key)
        column = {column.name, ColumnKind::Long, 0, {}};
    QSqlQuery q(db);
    return q.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoteExactName(table.table.name), column.quotedDeclaration(db)))
               ? QString()
               : q.lastError().text();
}

} // namespace moque::store
