/*
 * Writes and reads the rows of one history table through prepared statements on the given
 * QSqlDatabase. save opens a WriteTransaction, looks the id up with exists, then calls update or
 * insert and commits; any failure returns before the commit with the reason in error. insert and
 * update first pass checkColumns, which checks the value keys against the schema's columns minus
 * the 流水号 key and puts them in schema order, then bind each value under an ASCII placeholder. load
 * returns a whole row as column-to-text pairs.
 */
#include "entry/BillStore.h"

#include "store/Schema.h"
#include "store/Store.h"
#include "store/WriteTransaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace moque::entry {

namespace {

void setError(QString *error, const QString &text)
{
    // Every error output is optional; a null pointer just drops the message.
    if (error)
        *error = text;
}

// Placeholders must be ASCII; columns are Chinese, so each value gets :vN.
QString placeholder(qsizetype i)
{
    // Index 0 gives :v0, index 3 gives :v3; the index follows the checked column order, and
    // binding uses the same index.
    return QStringLiteral(":v") + QString::number(i);
}

// Empty text is stored as '' rather than NULL, so that searches comparing
// with the empty text find it.
QString storedText(const QString &value)
{
    // A null QString, such as the default value for a missing hash key, becomes the empty text;
    // any other value passes unchanged.
    return value.isNull() ? QStringLiteral("") : value;
}

// Runs the prepared statement; false with the user's message in `error`.
bool run(QSqlDatabase db, QSqlQuery &q, QString *error)
{
    if (q.exec())
        return true;
    setError(error, store::errorMessage(db, q.lastError()));
    return false;
}

} // namespace

BillStore::BillStore(QSqlDatabase db, QString table) : m_db(db), m_table(std::move(table)) {}

QStringList BillStore::writableColumns() const
{
    // The table must be among the data file's table definitions; the key is removed because the
    // database assigns it.
    const store::TableDef *def = store::findTable(store::dataFileTables(), m_table);
    if (!def)
        return {};
    QStringList columns = def->columnNames();
    columns.removeAll(keyColumn());
    return columns;
}

bool BillStore::checkColumns(const QHash<QString, QString> &values, QStringList *columns, QString *error) const
{
    const QStringList known = writableColumns();
    // An unknown table is reported as such rather than as a list of unknown columns.
    if (known.isEmpty()) {
        setError(error, QStringLiteral("unknown table ") + m_table);
        return false;
    }
    if (values.isEmpty()) {
        setError(error, QStringLiteral("no column to write"));
        return false;
    }
    // Schema order keeps the statement the same for the same set of columns.
    for (const QString &column : known) {
        if (values.contains(column))
            *columns << column;
    }
    // A size mismatch means some key is not a writable column, e.g. a value for 流水号 itself; the
    // first such key found is named, and the check fails either way.
    if (columns->size() != values.size()) {
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            if (!known.contains(it.key())) {
                setError(error, QStringLiteral("unknown column ") + it.key() + QStringLiteral(" in ") + m_table);
                break;
            }
        }
        return false;
    }
    return true;
}

std::optional<int> BillStore::insert(const QHash<QString, QString> &values, QString *error)
{
    QStringList columns;
    if (!checkColumns(values, &columns, error))
        return std::nullopt;
    QStringList names;
    QStringList holders;
    // Column i pairs with placeholder :vi, so checked columns [a, b] give (a,b) values (:v0,:v1)
    // after quoting.
    for (qsizetype i = 0; i < columns.size(); ++i) {
        names << store::quoteIdentifier(columns[i]);
        holders << placeholder(i);
    }
    QSqlQuery q(m_db);
    const QString sql = QStringLiteral("insert into ") + store::quoteIdentifier(m_table) + QStringLiteral(" (")
                        + names.join(QLatin1Char(',')) + QStringLiteral(") values (") + holders.join(QLatin1Char(','))
                        + QLatin1Char(')');
    if (!q.prepare(sql)) {
        setError(error, store::errorMessage(m_db, q.lastError()));
        return std::nullopt;
    }
    for (qsizetype i = 0; i < columns.size(); ++i)
        q.bindValue(placeholder(i), storedText(values.value(columns[i])));
    if (!run(m_db, q, error))
        return std::nullopt;
    // lastInsertId is the row's database-assigned key, converted to int.
    return q.lastInsertId().toInt();
}

bool BillStore::update(int id, const QHash<QString, QString> &values, QString *error)
{
    QStringList columns;
    if (!checkColumns(values, &columns, error))
        return false;
    QStringList sets;
    for (qsizetype i = 0; i < columns.size(); ++i)
        sets << store::quoteIdentifier(columns[i]) + QLatin1Char('=') + placeholder(i);
    QSqlQuery q(m_db);
    const QString sql = QStringLiteral("update ") + store::quoteIdentifier(m_table) + QStringLiteral(" set ")
                        + sets.join(QLatin1Char(',')) + QStringLiteral(" where ") + store::quoteIdentifier(keyColumn())
                        + QStringLiteral("=:id");
    if (!q.prepare(sql)) {
        setError(error, store::errorMessage(m_db, q.lastError()));
        return false;
    }
    for (qsizetype i = 0; i < columns.size(); ++i)
        q.bindValue(placeholder(i), storedText(values.value(columns[i])));
    // The key is bound as :id, apart from the :vN values, so it never collides with a column
    // placeholder.
    q.bindValue(QStringLiteral(":id"), id);
    if (!run(m_db, q, error))
        return false;
    // An update that matched no row still runs without an error, so a missing id is caught here
    // and reported as a failure.
    if (q.numRowsAffected() < 1) {
        setError(error, QStringLiteral("no row ") + QString::number(id) + QStringLiteral(" in ") + m_table);
        return false;
    }
    return true;
}

std::optional<BillStore::Saved> BillStore::save(int id, const QHash<QString, QString> &values, QString *error)
{
    // Each early return below leaves without a commit, so the look-up and the write form one unit.
    store::WriteTransaction t(m_db);
    if (!t) {
        setError(error, t.errorText());
        return std::nullopt;
    }
    QString failure;
    // Ids of 0 or below, such as -1 for an unsaved bill, skip the look-up and insert. An engine
    // error in exists fills failure, which tells it apart from a missing row.
    Saved saved{id, id > 0 && exists(id, &failure)};
    if (!failure.isEmpty()) {
        setError(error, failure);
        return std::nullopt;
    }
    if (saved.updated) {
        if (!update(id, values, error))
            return std::nullopt;
    } else {
        const std::optional<int> newId = insert(values, error);
        if (!newId)
            return std::nullopt;
        // On update saved.id keeps the given id.
        saved.id = *newId;
    }
    if (!t.commit()) {
        setError(error, t.errorText());
        return std::nullopt;
    }
    return saved;
}

bool BillStore::exists(int id, QString *error)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("select 1 from ") + store::quoteIdentifier(m_table) + QStringLiteral(" where ")
              + store::quoteIdentifier(keyColumn()) + QStringLiteral("=:id"));
    q.bindValue(QStringLiteral(":id"), id);
    if (!q.exec()) {
        setError(error, store::errorMessage(m_db, q.lastError()));
        return false;
    }
    // A result row means the id exists; none means it does not, with error left alone.
    return q.next();
}

std::optional<QHash<QString, QString>> BillStore::load(qint64 id, QString *error)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("select * from ") + store::quoteIdentifier(m_table) + QStringLiteral(" where ")
              + store::quoteIdentifier(keyColumn()) + QStringLiteral("=:id"));
    q.bindValue(QStringLiteral(":id"), id);
    if (!q.exec()) {
        setError(error, store::errorMessage(m_db, q.lastError()));
        return std::nullopt;
    }
    // A missing row returns nothing and leaves error untouched.
    if (!q.next())
        return std::nullopt;
    const QSqlRecord record = q.record();
    QHash<QString, QString> row;
    for (int i = 0; i < record.count(); ++i)
        row.insert(record.fieldName(i), q.value(i).toString());
    return row;
}

} // namespace moque::entry
