/*
 * A table model over the rows of one SQL statement, holding every cell read so far in one
 * row-major list and reading later rows in pages as views ask. setSource only records the
 * connection, statement, values, table and key column; refresh then reads the first page and the
 * column fields, and fetchMore or fetchAll append further rows, all through readRows, which adds
 * LIMIT and OFFSET when a page size is set. Column titles default to the column names as the
 * description spells them. Two free functions delete rows by their keys in one transaction and
 * append keys to a comma-separated list.
 */
#include "store/SqlListModel.h"

#include "store/BoundQuery.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "store/WriteTransaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <limits>

namespace moque {

namespace {

// A limit that no list reaches, for reading the rest of a statement's rows.
constexpr qint64 everyRow = std::numeric_limits<qint64>::max();

} // namespace

// Only records the source; nothing is read, and the rows shown stay until refresh.
void SqlListModel::setSource(QSqlDatabase db, const QString &statement, const QVariantList &values,
                             const QString &table, const QString &keyColumn)
{
    m_db = db;
    m_statement = statement;
    m_values = values;
    m_table = table;
    m_keyColumn = keyColumn;
}

// Appends each row's cells in column order to `cells` and returns the number of rows read, or -1
// with m_error set.
int SqlListModel::readRows(int offset, int limit, QList<QVariant> &cells, QSqlRecord *fields)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    QVariantList values = m_values;
    QString statement = m_statement;
    // With a page size of 0 the statement runs whole and offset and limit are not used.
    if (m_pageSize > 0) {
        statement += QStringLiteral(" LIMIT ? OFFSET ?");
        // A limit of 0 or less means the rest of the rows, passed as the largest qint64 because
        // LIMIT needs a number.
        values << (limit > 0 ? qint64(limit) : everyRow) << offset;
    }
    if (!store::execBound(q, statement, values)) {
        m_error = q.lastError();
        return -1;
    }
    if (fields)
        *fields = q.record();
    const int columns = int(q.record().count());
    int read = 0;
    while (q.next()) {
        for (int c = 0; c < columns; ++c)
            cells << q.value(c);
        ++read;
    }
    // next() returning false may be a failure part way rather than the end; cells already appended
    // are then dropped by each caller on the -1.
    if (q.lastError().isValid()) {
        m_error = q.lastError();
        return -1;
    }
    return read;
}

bool SqlListModel::refresh()
{
    beginResetModel();
    m_cells.clear();
    m_rows = 0;
    m_fields.clear();
    m_error = QSqlError();
    // The first page only, or every row when the page size is 0.
    const int read = readRows(0, m_pageSize, m_cells, &m_fields);
    m_open = read >= 0;
    if (!m_open) {
        m_cells.clear();
        m_fields.clear();
    }
    m_rows = qMax(read, 0);
    // The list is complete when the read failed, when paging is off, or when the first page came
    // back short; e.g. a page size of 100 with 37 rows read.
    m_atEnd = !m_open || m_pageSize == 0 || read < m_pageSize;
    endResetModel();
    return m_open;
}

bool SqlListModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_open && !m_atEnd;
}

void SqlListModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    // Each page as large as what is read already: reading on to the end of a
    // long list takes a few statements, not one for every screenful.
    const int asked = qMax(m_pageSize, m_rows);
    QList<QVariant> cells;
    const int read = readRows(m_rows, asked, cells, nullptr);
    // E.g. with a page size of 100 the pages read are 100, 100, 200, 400 rows; a failure gives -1,
    // which marks the end, and appendRows ignores it.
    m_atEnd = read < asked;
    appendRows(cells, read);
}

void SqlListModel::appendRows(const QList<QVariant> &cells, int rows)
{
    if (rows <= 0)
        return;
    beginInsertRows({}, m_rows, m_rows + rows - 1);
    m_cells << cells;
    m_rows += rows;
    endInsertRows();
}

QVariant SqlListModel::cell(int row, int column) const
{
    // Each row takes m_fields.count() cells; e.g. with 5 columns, row 2 column 1 is cell 11.
    return m_cells.at(qsizetype(row) * m_fields.count() + column);
}

bool SqlListModel::fetchAll()
{
    // With nothing left to read, or after a failed refresh, it only reports whether the source is
    // open.
    if (!canFetchMore())
        return m_open;
    QList<QVariant> cells;
    // A limit of 0 reads every remaining row in one statement.
    const int read = readRows(m_rows, 0, cells, nullptr);
    if (read < 0)
        return false;
    m_atEnd = true;
    appendRows(cells, read);
    return true;
}

void SqlListModel::clear()
{
    beginResetModel();
    m_cells.clear();
    m_rows = 0;
    m_fields.clear();
    m_headers.clear();
    m_error = QSqlError();
    m_atEnd = true;
    m_open = false;
    endResetModel();
}

QSqlRecord SqlListModel::record(int row) const
{
    // A row out of range gives the fields with no values set.
    QSqlRecord r = m_fields;
    if (row < 0 || row >= m_rows)
        return r;
    const int columns = int(m_fields.count());
    for (int c = 0; c < columns; ++c)
        r.setValue(c, cell(row, c));
    return r;
}

int SqlListModel::fieldIndex(const QString &field) const
{
    // Case-insensitive, so "ID" finds the server's "id".
    for (int i = 0; i < m_fields.count(); ++i)
        if (m_fields.fieldName(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString SqlListModel::fieldName(int column) const
{
    // The server gives the names folded to lower case; a file as they were made.
    const QString name = m_fields.fieldName(column);
    return store::engineOf(m_db) == store::Engine::Postgres ? store::describedName(name) : name;
}

QVariant SqlListModel::fieldValue(int row, const QString &field) const
{
    const int c = fieldIndex(field);
    return c < 0 || row < 0 || row >= m_rows ? QVariant() : cell(row, c);
}

QVariantList SqlListModel::allKeys(QString *error) const
{
    QVariantList keys;
    const int c = fieldIndex(m_keyColumn);
    if (c < 0)
        return keys;
    // With every row read the keys come from the cells already held.
    if (m_atEnd) {
        for (int r = 0; r < m_rows; ++r)
            keys << cell(r, c);
        return keys;
    }
    // Only the key column of the rows not read yet, rather than every column.
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // The statement is wrapped as a subquery without LIMIT, so it gives the keys of all its rows,
    // read or not.
    if (!store::execBound(q,
                          QStringLiteral("SELECT ") + store::quoteIdentifier(m_keyColumn) + QStringLiteral(" FROM (")
                              + m_statement + QStringLiteral(") AS listed"),
                          m_values)) {
        if (error)
            *error = q.lastError().text();
        // A failure gives an empty list, just as a missing key column does; only `error` tells
        // them apart.
        return {};
    }
    while (q.next())
        keys << q.value(0);
    return keys;
}

int SqlListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int SqlListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.count());
}

QVariant SqlListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole) || index.row() >= m_rows
        || index.column() >= m_fields.count())
        return {};
    return cell(index.row(), index.column());
}

QVariant SqlListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::EditRole)) {
        // A title set with setHeaderData comes first for both roles.
        const QVariant title = m_headers.value(section);
        if (title.isValid())
            return title;
        // Unless one was set, a column's title is its name as the table names it, on either engine.
        if (role == Qt::DisplayRole && section >= 0 && section < m_fields.count())
            return fieldName(section);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool SqlListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole) || section < 0)
        return false;
    // Titles are kept by section through refresh; only clear drops them.
    m_headers.insert(section, value);
    Q_EMIT headerDataChanged(orientation, section, section);
    return true;
}

// Returns the number of rows deleted, 0 for no keys without opening a transaction, or -1 with
// `error` set; a failing slice returns before commit is reached.
int deleteRowsByKeys(QSqlDatabase db, const QString &table, const QString &keyColumn, const QVariantList &keys,
                     QString *error)
{
    if (keys.isEmpty())
        return 0;
    store::WriteTransaction t(db);
    const auto failed = [&](const QString &message) {
        if (error)
            *error = message;
        return -1;
    };
    if (!t)
        return failed(t.errorText());
    int deleted = 0;
    // Bound in slices: SQLite limits the number of parameters of one statement.
    constexpr int slice = 500;
    for (int start = 0; start < keys.size(); start += slice) {
        // E.g. 1200 keys are deleted in slices of 500, 500 and 200.
        const int n = qMin(slice, int(keys.size()) - start);
        QSqlQuery q(db);
        q.prepare(QStringLiteral("delete from ") + store::quoteIdentifier(table) + QStringLiteral(" where ")
                  + store::quoteIdentifier(keyColumn) + QStringLiteral(" in(")
                  + QStringList(n, QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')'));
        for (int i = 0; i < n; ++i)
            q.bindValue(i, keys[start + i]);
        if (!q.exec())
            return failed(store::errorMessage(db, q.lastError()));
        deleted += q.numRowsAffected();
    }
    if (!t.commit())
        return failed(t.errorText());
    return deleted;
}

QString appendKeyList(const QString &text, const QVariantList &keys, const QString &keyType)
{
    // Key type STR, in any case, wraps each key in single quotes; e.g. text "1" with keys 2 and 3
    // gives "1,2,3", or "1,'2','3'" for STR.
    const bool quoted = keyType.toUpper() == QLatin1String("STR");
    QString result = text;
    for (const QVariant &k : keys) {
        if (!result.isEmpty())
            result += QLatin1Char(',');
        result += quoted ? QLatin1Char('\'') + k.toString() + QLatin1Char('\'') : k.toString();
    }
    return result;
}

} // namespace moque
