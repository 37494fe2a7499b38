/*
 * Reads one statement's result into a TextTable: field names, a numeric flag per column, and every
 * cell as text, row after row. readTextTable empties the table, then steps the statement through
 * SQLite's C API when the connection has a raw handle, and otherwise through readThroughQuery's
 * forward-only QSqlQuery; a failure gives false with the engine's message in the optional error.
 */
#include "store/SqliteRows.h"

#include "store/Schema.h"
#include "store/Store.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

namespace moque::store {

namespace {

// The same for the server, through its driver.
bool readThroughQuery(QSqlDatabase db, const QString &sql, TextTable *table, QString *error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    const QSqlRecord record = q.record();
    for (int c = 0; c < record.count(); ++c) {
        table->fields << describedName(record.fieldName(c));
        const int type = record.field(c).metaType().id();
        // Only Int and LongLong columns count as numeric; a double column does not.
        table->numeric << (type == QMetaType::Int || type == QMetaType::LongLong);
    }
    // Cells go in row-major order, so row r, column c sits at r times the field count plus c.
    while (q.next())
        for (int c = 0; c < record.count(); ++c)
            table->cells << textOf(q.value(c));
    return true;
}

} // namespace

bool readTextTable(QSqlDatabase db, const QString &sql, TextTable *table, QString *error)
{
    *table = {};
    sqlite3 *sqlite = sqliteHandle(db);
    if (!sqlite)
        return readThroughQuery(db, sql, table, error);
    sqlite3_stmt *statement = nullptr;
    const QByteArray text = sql.toUtf8();
    // The null tail pointer means only the first statement in the text is prepared.
    if (sqlite3_prepare_v2(sqlite, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(sqlite));
        return false;
    }
    const int columns = sqlite3_column_count(statement);
    for (int c = 0; c < columns; ++c) {
        table->fields << QString::fromUtf8(sqlite3_column_name(statement, c));
        const char *declared = sqlite3_column_decltype(statement, c);
        // Numeric when the declared type holds INT in any letter case, e.g. bigint; an expression
        // column has no declared type and is not numeric.
        table->numeric << (declared && QByteArray(declared).toUpper().contains("INT"));
    }
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            // SQLite keeps text as UTF-8; Qt's own decoder is faster than asking SQLite for UTF-16.
            const auto *utf8 = reinterpret_cast<const char *>(sqlite3_column_text(statement, c));
            // A NULL gives a null pointer and so empty text; the byte count is asked after the
            // text, so it measures the UTF-8 form.
            table->cells << (utf8 ? QString::fromUtf8(utf8, sqlite3_column_bytes(statement, c)) : QString());
        }
    }
    const bool ok = step == SQLITE_DONE;
    if (!ok && error)
        *error = QString::fromUtf8(sqlite3_errmsg(sqlite));
    sqlite3_finalize(statement);
    // A step error midway drops the rows read so far.
    if (!ok)
        *table = {};
    return ok;
}

} // namespace moque::store
