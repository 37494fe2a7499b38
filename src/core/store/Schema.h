#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QSqlDatabase;

namespace moque::store {

// The engines the data can live in: a SQLite file on one PC, or an office's
// PostgreSQL server shared by several.
enum class Engine {
    Sqlite,
    Postgres,
};

// The engine behind an open connection, by its Qt driver.
Engine engineOf(const QSqlDatabase &db);

// Makes what the server needs before the tables can be made and used: its
// extensions and the Jet functions; nothing for SQLite. The engine's message
// on failure, empty text on success.
QString setUpEngine(QSqlDatabase db);
// Whether the server holds the functions setUpEngine makes now, rather than
// those of an earlier version; always true for SQLite.
bool engineSetUpCurrent(QSqlDatabase db);

// The kinds a column can have; each maps onto a declaration of either engine.
enum class ColumnKind {
    Counter,  // auto-increment key starting at 1
    Key,      // 32-bit integer key the program gives (max + 1), never generated
    Long,     // 32-bit integer
    Text,     // text; width in `size` when fixed (0 = free)
    Date,     // ISO yyyy-MM-dd text, so that periods compare correctly
    Binary,   // file bytes
    Memo,     // long text
};

struct ColumnDef
{
    QString name;
    ColumnKind kind = ColumnKind::Text;
    int size = 0;
    QString defaultValue; // SQL literal, empty for none

    QString declaration(Engine engine = Engine::Sqlite) const;
    // The same with the name quoted, for a column whose name is not the system's own.
    QString quotedDeclaration(QSqlDatabase db) const;
};

struct TableDef
{
    QString name;
    QList<ColumnDef> columns;

    QStringList columnNames() const;
    QString createStatement(Engine engine = Engine::Sqlite) const;
    // The same with every name quoted, for a table whose names are not the system's own.
    QString quotedCreateStatement(QSqlDatabase db) const;
};

// The tables of the data file `Data/EPData.ini`.
const QList<TableDef> &dataFileTables();
// The tables of the package skeleton `Data/Template.a01` and of template packages.
const QList<TableDef> &packageTables();

// A column name as the description spells it ("ID" for the server's "id");
// a name the description lacks as it is.
QString describedName(const QString &name);

const TableDef *findTable(const QList<TableDef> &tables, const QString &name);

// On the server, sets each counter of the given tables to go on after the
// highest number its rows hold, as SQLite does by itself after rows written
// with their numbers (the default data, a copied data file); a counter that
// is already further on stays there, so no number is ever given twice. The
// engine's message on failure, empty text on success; nothing to do on SQLite.
QString continueCounters(QSqlDatabase db, const QList<TableDef> &tables);

// Starts the table's counter column again at 1, in the caller's
// transaction. The engine's message on failure, empty text on success.
QString restartCounter(QSqlDatabase db, const QString &table, const QString &column);

// Creates every given table that does not exist yet, in the declarations of
// the connection's engine (on the server after setUpEngine). Returns the
// engine's message on failure, empty text on success.
QString createMissingTables(QSqlDatabase db, const QList<TableDef> &tables);

} // namespace moque::store
