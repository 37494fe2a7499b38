#pragma once

#include "store/Schema.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace moque::store {

// A table as a database holds it: the columns that can be carried to either
// engine with their values unchanged, named as the data spells them. The
// system's tables take their kinds from the schema description; a column or
// table of the user's own takes the kind its declared type maps onto.
struct StoredTable
{
    TableDef table;
    bool described = false;
    // Columns no kind carries unchanged (a REAL, a column without a type), as
    // "name (type)"; columns the engine computes itself are not listed.
    QStringList leftOut;
    // The column rows are read in so that they keep the order they were
    // written in; empty when the rows have no order of their own.
    QString rowOrder;

    // The column of that name, regardless of letter case; null when missing.
    const ColumnDef *column(const QString &name) const;
    // The table's counter (流水号, ID …); null when it has none.
    const ColumnDef *counter() const;

    // Statements on the table with its names exactly as stored, the values bound by position.
    QString selectStatement(const QStringList &columns) const;
    QString insertStatement(const QStringList &columns) const;
    QString deleteStatement() const;
    QString countStatement() const;
};

struct StoredTables
{
    QList<StoredTable> tables;
    QString error; // the engine's message when the tables could not be read

    // The table of that name, regardless of letter case; null when missing.
    const StoredTable *find(const QString &name) const;
};

// The tables a database holds, with the system's own tables first in the
// order of the description. Left out: the engine's own tables, views and
// virtual tables, and the store's record of pending picture files.
StoredTables readStoredTables(QSqlDatabase db);

// Makes a table or adds a column, in the caller's transaction; names are
// quoted, so any name the other engine took is taken. A counter or key added
// to a table that has rows becomes a plain number. The engine's message on
// failure, empty text on success.
QString createStoredTable(QSqlDatabase db, const TableDef &table);
QString addStoredColumn(QSqlDatabase db, const StoredTable &table, ColumnDef column);

} // namespace moque::store
