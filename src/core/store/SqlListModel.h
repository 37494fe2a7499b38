#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>
#include <QVariantList>

namespace moque {

// The model behind a list grid: the rows of one query over one table, with
// the table and its key column known so that listed rows can be deleted.
//
// It reads every row at once, or, given a page size, the first page only and
// more as the grid scrolls to them (canFetchMore/fetchMore), each page a
// statement of its own (LIMIT/OFFSET) that holds no lock between pages. Then
// rowCount() counts the rows read so far; allKeys() and fetchAll() reach every
// matching row whatever has been read. The statement must give its rows in
// one order every time (a key at the end of its ORDER BY).
class SqlListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit SqlListModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}

    // Sets the statement (values bound by position) and the table it lists.
    void setSource(QSqlDatabase db, const QString &statement, const QVariantList &values, const QString &table,
                   const QString &keyColumn);
    // Rows read by refresh() and by each fetchMore(); 0, the default, reads every row at once.
    void setPageSize(int rows) { m_pageSize = qMax(0, rows); }
    int pageSize() const { return m_pageSize; }

    // Runs the statement again and reads every row, or the first page; false with lastError() on failure.
    bool refresh();
    // Reads the rows not read yet; false with lastError() on failure.
    bool fetchAll();
    // Forgets the statement's rows and fields.
    void clear();

    QSqlError lastError() const { return m_error; }
    QString table() const { return m_table; }
    QString keyColumn() const { return m_keyColumn; }
    bool isOpen() const { return m_open; }

    // The fields of the statement, without values.
    QSqlRecord record() const { return m_fields; }
    // The fields with the values of a row read.
    QSqlRecord record(int row) const;
    // Column of a field name, without regard to case; -1 when missing.
    int fieldIndex(const QString &field) const;
    // The field name of a column.
    QString fieldName(int column) const;
    QVariant fieldValue(int row, const QString &field) const;

    // Key values of every row the statement gives, whether read yet or not;
    // empty with the engine's message in `error` when they cannot be read.
    QVariantList allKeys(QString *error = nullptr) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;

private:
    // Appends up to `limit` rows from `offset` on (every row when limit is 0);
    // the number read, -1 with m_error on failure.
    int readRows(int offset, int limit, QList<QVariant> &cells, QSqlRecord *fields);
    // Adds rows read after those the model holds, telling the views.
    void appendRows(const QList<QVariant> &cells, int rows);
    // The value of a row read, in a column of the statement.
    QVariant cell(int row, int column) const;

    QSqlDatabase m_db;
    QString m_statement;
    QVariantList m_values;
    QString m_table;
    QString m_keyColumn;
    int m_pageSize = 0;

    QSqlRecord m_fields;
    QList<QVariant> m_cells; // row after row
    int m_rows = 0;
    bool m_atEnd = true;
    bool m_open = false;
    QSqlError m_error;
    QHash<int, QVariant> m_headers;
};

// Deletes the rows of the table whose key is one of the values, in one
// transaction, every value bound. The number of rows deleted, -1 on an error.
int deleteRowsByKeys(QSqlDatabase db, const QString &table, const QString &keyColumn, const QVariantList &keys,
                     QString *error = nullptr);

// The key list as the system shows it: values joined by ",", each in single
// quotes when the key type is "STR" (any letter case), appended to the text.
QString appendKeyList(const QString &text, const QVariantList &keys, const QString &keyType);

} // namespace moque
