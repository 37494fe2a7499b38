/*
 * Row operations shared by the history windows on one bill table, plus index creation and the
 * expansion of typed party codes. The constructor checks the table and key column against the data
 * file's schema once, because both names go into the SQL text rather than being bound. Each delete
 * method stops with -1 through checkValid before touching the database. deleteListed reads every
 * key a list model holds and passes them to deleteRows, which hands them to deleteRowsByKeys.
 * ensureHistoryIndexes and the two expand functions work on a connection alone.
 */
#include "history/HistoryStore.h"

#include "history/HistoryQuery.h"
#include "refdata/PersonStore.h"
#include "store/Schema.h"
#include "store/SqlListModel.h"
#include "store/Store.h"
#include "store/WriteTransaction.h"

#include <QSqlError>
#include <QSqlQuery>

namespace moque::history {

namespace {

const store::TableDef *dataTable(const QString &table)
{
    return store::findTable(store::dataFileTables(), table);
}

// A null definition (a table the data file lacks) gives false; names match case-insensitively, so
// "datakddtable" finds "DataKDDTable".
bool hasColumn(const store::TableDef *def, const QString &column)
{
    return def && def->columnNames().contains(column, Qt::CaseInsensitive);
}

} // namespace

// m_valid is decided here once; every later call relies on it instead of looking the schema up
// again.
HistoryStore::HistoryStore(QSqlDatabase db, const QString &table, const QString &keyColumn)
    : m_db(db), m_table(table), m_keyColumn(keyColumn), m_valid(hasColumn(dataTable(table), keyColumn))
{
}

bool HistoryStore::checkValid(QString *error) const
{
    // *error is written only on failure; a valid store leaves it as the caller set it.
    if (!m_valid && error)
        *error = QStringLiteral("unknown table or column: ") + m_table + QLatin1Char('.') + m_keyColumn;
    return m_valid;
}

int HistoryStore::deleteRows(const QVariantList &keys, QString *error) const
{
    if (!checkValid(error))
        return -1;
    return deleteRowsByKeys(m_db, m_table, m_keyColumn, keys, error);
}

int HistoryStore::deleteListed(const SqlListModel &model, QString *error) const
{
    if (!checkValid(error))
        return -1;
    // A model on another table or key column is refused, so its keys are never deleted from this
    // table.
    if (model.table().compare(m_table, Qt::CaseInsensitive) != 0
        || model.keyColumn().compare(m_keyColumn, Qt::CaseInsensitive) != 0) {
        if (error)
            *error = QStringLiteral("the list shows another table: ") + model.table();
        return -1;
    }
    QString keysError;
    const QVariantList keys = model.allKeys(&keysError);
    // An error from reading the keys stops the delete before any row is touched.
    if (!keysError.isEmpty()) {
        if (error)
            *error = keysError;
        return -1;
    }
    return deleteRows(keys, error);
}

int HistoryStore::deleteAll(QString *error) const
{
    if (!checkValid(error))
        return -1;
    QSqlQuery q(m_db);
    // With no WHERE clause, every row of the table goes.
    if (!q.exec(QStringLiteral("DELETE FROM ") + store::quoteIdentifier(m_table))) {
        if (error)
            *error = store::errorMessage(m_db, q.lastError());
        return -1;
    }
    // Qt's numRowsAffected gives -1 when the driver cannot tell the count, which looks the same as
    // an error to the caller.
    return q.numRowsAffected();
}

bool HistoryStore::supplement(const QVariant &key, const QString &column, const QString &value, QString *error) const
{
    // These refusals return false without writing *error; only an engine error fills it.
    if (!m_valid || value.isEmpty() || !hasColumn(dataTable(m_table), column))
        return false;
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("UPDATE ") + store::quoteIdentifier(m_table) + QStringLiteral(" SET ")
              + store::quoteIdentifier(column) + QStringLiteral(" = ? WHERE ") + store::quoteIdentifier(m_keyColumn)
              + QStringLiteral(" = ?"));
    q.bindValue(0, value);
    q.bindValue(1, key);
    // A key that matches no row gives false with no error.
    if (q.exec())
        return q.numRowsAffected() > 0;
    if (error)
        *error = store::errorMessage(m_db, q.lastError());
    return false;
}

QString HistoryStore::deleteAllReport(int deleted)
{
    return QStringLiteral("清空成功！共删除") + QString::number(deleted) + QStringLiteral("条记录");
}

bool ensureHistoryIndexes(QSqlDatabase db, QString *error)
{
    const QStringList invoice{QStringLiteral("票据编号"), QStringLiteral("顾客名称"), QStringLiteral("出票日期"),
                              QStringLiteral("模板种类")};
    const QList<QPair<QString, QStringList>> filtered{
        {QStringLiteral("DataKDDTable"),
         {QStringLiteral("快递单号"), QStringLiteral("寄件单位"), QStringLiteral("寄件联系人"),
          QStringLiteral("收件单位"), QStringLiteral("收件联系人"), QStringLiteral("寄件日期"),
          QStringLiteral("模板种类")}},
        {QStringLiteral("DataCheckReceipt"), invoice},
        {QStringLiteral("DataCheckIntel"), invoice},
        {QStringLiteral("DataCKSPTable"),
         {QStringLiteral("票据编号"), QStringLiteral("购方单位"), QStringLiteral("出票日期"),
          QStringLiteral("票据状态"), QStringLiteral("合同号码")}}};
    // An older data file may lack a column: its index is skipped, the others are still made.
    bool all = true;
    // Each index is its own statement, so one missing column fails only its index, and the loop
    // goes on. For example, DataKDDTable with 快递单号 gives the index name "ix_DataKDDTable_快递单号".
    for (const auto &[table, columns] : filtered) {
        for (const QString &column : columns) {
            QSqlQuery q(db);
            const QString sql = QStringLiteral("CREATE INDEX IF NOT EXISTS ")
                                + store::quoteNewName(db, QStringLiteral("ix_") + table + QLatin1Char('_') + column)
                                + QStringLiteral(" ON ") + store::quoteIdentifier(table) + QLatin1Char('(')
                                + store::quoteIdentifier(column) + QLatin1Char(')');
            if (!q.exec(sql)) {
                if (error)
                    *error = q.lastError().text();
                // *error keeps only the last failure's text.
                all = false;
            }
        }
    }
    return all;
}

QString expandPartyCode(QSqlDatabase db, const QString &text)
{
    const QString code = text.trimmed();
    // A blank text returns empty without querying the address book.
    if (code.isEmpty())
        return code;
    const std::optional<refdata::Person> person = refdata::PersonStore(db).findByInputCode(code);
    return person ? person->fullName() : code;
}

QString expandMnemonic(QSqlDatabase db, const QString &text, QString *error)
{
    const QString typed = text.trimmed();
    // Anything not starting with "%" after trimming comes back untrimmed, exactly as typed.
    if (!typed.startsWith(QLatin1Char('%')))
        return text;
    const QString rest = typed.mid(1).trimmed();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT 全称 FROM CKPersonalInfoTable WHERE 助记码 LIKE ? ESCAPE '\\' "
                             "ORDER BY len(助记码) ASC"));
    // The typed rest is escaped so its own "%" or "_" match literally, then a trailing "%" makes a
    // prefix match: " %zs " looks for codes starting with "zs".
    q.bindValue(0, store::escapeLike(rest) + QLatin1Char('%'));
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return text;
    }
    // Only the first row, the one with the shortest code, is used; with no match the text after
    // "%" ("zs") is returned.
    return q.next() ? q.value(0).toString() : rest;
}

} // namespace moque::history
