#pragma once

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <functional>

namespace moque {
class Dialogs;
}

namespace moque::store {

// Double-quotes a table or column name so that Chinese names and any others
// are taken as they stand, in statements that use tables and columns. Latin
// capitals are folded to lower case: the server keeps the unquoted names the
// tables were made with in lower case, and SQLite matches names regardless
// of letter case, so one spelling serves both.
QString quoteIdentifier(const QString &name);
// The same for a column or index being made: a SQLite file keeps the name as
// written, the server as it folds unquoted names.
QString quoteNewName(QSqlDatabase db, const QString &name);
// Double-quotes a name exactly as it is spelled, capitals kept: a name as a
// catalog gives it, which the server keeps with its capitals when it was
// made quoted.
QString quoteExactName(const QString &name);

// A text expression that compares with its letter case, where the system's
// text columns compare without: "CtlName" as written, not as upper(CtlName).
QString caseExact(QSqlDatabase db, const QString &expression);

// A value read from the data as text: empty for NULL. A number column's
// NULL comes from the server as a number that would read "0".
inline QString textOf(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

// The columns a table has in the data as it stands; empty for a missing table.
QSqlRecord tableColumns(QSqlDatabase db, const QString &table);

// The store's operations on the main connection. Failures are reported
// through the dialogs with the system's messages.
class Store
{
public:
    Store(QSqlDatabase db, Dialogs &dialogs) : m_db(db), m_dialogs(dialogs) {}

    QSqlDatabase db() const { return m_db; }

    // Rows of a table; on an engine error shows "计算表格总数失败:" + table + "-" + message and gives 0.
    int countRows(const QString &table);

    // True when the column can be selected from the table (false for a missing table too).
    bool aIFExistsColumn(const QString &table, const QString &column, QSqlDatabase connection = {});

    // Adds a column; kind "text"/"string"/"varchar" (size, default 50),
    // "numeric"/"number"/"long", or another engine type. Each call advances
    // the upgrade progress by one step.
    bool aAddColumn(const QString &table, const QString &column, QSqlDatabase connection = {},
                    const QString &size = {}, const QString &kind = QStringLiteral("varchar"));

    // Runs the create statement when the table cannot be read.
    bool createTableIfMissing(const QString &table, const QString &createStatement);

    // The next template number: max + 1, 1 for an empty catalogue.
    int newTemplateId();

    // Empties the batch-print list and restarts its counter so the next entry is number 1.
    bool clearReceiverList();

    // Called with "升级表存储结构..." + table after each column added.
    void setProgress(std::function<void(const QString &)> progress) { m_progress = std::move(progress); }

private:
    QSqlDatabase connectionOrMain(QSqlDatabase connection) const;

    QSqlDatabase m_db;
    Dialogs &m_dialogs;
    std::function<void(const QString &)> m_progress;
};

} // namespace moque::store
