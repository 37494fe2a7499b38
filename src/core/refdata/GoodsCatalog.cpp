/*
 * Keeps the goods catalogue in the Products table and shows it in a list that fills itself lazily.
 * kColumns fixes the column order, and textsOf maps a Good's texts onto it, so binding, trimming,
 * reading rows and display all follow one sequence. GoodsCatalog builds filtered selects, saves an
 * entry by id or by name and model inside a WriteTransaction, and deletes entries. GoodsListModel
 * loads only the matching ids, then reads whole entries a batch of batchRows at a time when a row
 * of that batch is first shown.
 */
#include "refdata/GoodsCatalog.h"

#include "store/BoundQuery.h"
#include "store/WriteTransaction.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <array>

namespace moque::refdata {

using store::execBound;

namespace {

// This order must match the fields in textsOf and the nine placeholders of the insert in save.
const QStringList kColumns{QStringLiteral("商品名"), QStringLiteral("规格"), QStringLiteral("货号"),
                           QStringLiteral("单位"),   QStringLiteral("单价"), QStringLiteral("批价"),
                           QStringLiteral("简码"),   QStringLiteral("备注"), QStringLiteral("分类")};

// An entry's texts in the order of kColumns (const or not, as the entry).
template<typename Entry>
auto textsOf(Entry &g)
{
    // As a template, the same list gives const pointers for a const entry and writable ones
    // otherwise.
    return std::array{&g.name, &g.model, &g.articleNo, &g.unit, &g.price,
                      &g.wholesalePrice, &g.shortCode, &g.remark, &g.category};
}

QVariantList valuesOf(const Good &g)
{
    QVariantList values;
    for (const QString *text : textsOf(g))
        values << *text;
    return values;
}

QString assignments()
{
    // Gives "商品名=?,规格=?,…,分类=?", one placeholder per column in kColumns order, matching valuesOf.
    return kColumns.join(QStringLiteral("=?,")) + QStringLiteral("=?");
}

void trim(Good &g)
{
    for (QString *text : textsOf(g))
        *text = text->trimmed();
}

QStringList firstColumn(QSqlQuery &q)
{
    QStringList values;
    while (q.next())
        values << q.value(0).toString();
    return values;
}

// The entry at the query's row, read as "ID" and the catalogue's columns.
Good goodOf(const QSqlQuery &q)
{
    Good g;
    // Column 0 is the ID; the texts follow from column 1 in kColumns order.
    g.id = q.value(0).toLongLong();
    int column = 1;
    for (QString *text : textsOf(g))
        *text = q.value(column++).toString();
    return g;
}

// Column 0 shows the id and columns 1 to 9 the texts; any other column gives an empty string.
QString textAt(const Good &g, int column)
{
    const auto texts = textsOf(g);
    if (column == 0)
        return QString::number(g.id);
    return column > 0 && column <= int(texts.size()) ? *texts[column - 1] : QString();
}

} // namespace

void GoodsFilter::sortBy(const QString &column)
{
    sortColumn = column;
    // Every call flips the direction, including when the column changes.
    descending = !descending;
}

QString GoodsCatalog::categoryPath(const QString &category)
{
    // allCategories(), a backslash, then the name; an empty name gives the root prefix that
    // categoryOfPath strips.
    return allCategories() + QLatin1Char('\\') + category;
}

QString GoodsCatalog::categoryOfPath(const QString &path)
{
    const QString root = categoryPath(QString());
    // A path outside the root gives an empty category, which select reads as no category filter.
    return path.startsWith(root) ? path.mid(root.size()) : QString();
}

QStringList GoodsCatalog::columns()
{
    return QStringList{QStringLiteral("ID")} + kColumns;
}

QString GoodsCatalog::refusal(const Good &good)
{
    // Only the name and the price are required; an empty result means the entry may be saved.
    if (good.name.trimmed().isEmpty())
        return QStringLiteral("商品名不能为空！");
    if (good.price.trimmed().isEmpty())
        return QStringLiteral("单价不能为空！");
    return {};
}

QList<Good> GoodsCatalog::find(const GoodsFilter &filter, QString *error) const
{
    QList<Good> goods;
    QSqlQuery q(m_db);
    // Read once from first to last: the engine need not keep the rows read.
    q.setForwardOnly(true);
    if (!select(q, QStringLiteral("ID,") + kColumns.join(QLatin1Char(',')), filter, error))
        return goods;
    while (q.next())
        goods << goodOf(q);
    return goods;
}

QList<qint64> GoodsCatalog::findIds(const GoodsFilter &filter, QString *error) const
{
    QList<qint64> ids;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!select(q, QStringLiteral("ID"), filter, error))
        return ids;
    while (q.next())
        ids << q.value(0).toLongLong();
    return ids;
}

QList<Good> GoodsCatalog::read(const QList<qint64> &ids) const
{
    QList<Good> goods;
    if (ids.isEmpty())
        return goods;
    // Rows come back in the database's order, not that of ids; the list model matches them by id.
    QVariantList values;
    for (const qint64 id : ids)
        values << id;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!execBound(q,
                   QStringLiteral("select ID,") + kColumns.join(QLatin1Char(','))
                       + QStringLiteral(" from Products where ID in (")
                       + QStringList(ids.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')'),
                   values))
        return goods;
    while (q.next())
        goods << goodOf(q);
    return goods;
}

bool GoodsCatalog::select(QSqlQuery &q, const QString &fields, const GoodsFilter &filter, QString *error) const
{
    QStringList conditions;
    QVariantList values;
    const QString keyword = filter.keyword.trimmed();
    if (!keyword.isEmpty()) {
        // The keyword matches anywhere in the text: 灯 becomes %灯%.
        const QString pattern = QLatin1Char('%') + keyword + QLatin1Char('%');
        if (filter.keywordInModel) {
            conditions << QStringLiteral("(商品名 like ? or 规格 like ?)");
            values << pattern << pattern;
        } else {
            conditions << QStringLiteral("商品名 like ?");
            values << pattern;
        }
    }
    // allNames(), like an empty name, means no filter by name.
    if (!filter.name.isEmpty() && filter.name != allNames()) {
        conditions << QStringLiteral("商品名=?");
        values << filter.name;
    }
    if (!filter.category.isEmpty()) {
        conditions << QStringLiteral("分类=?");
        values << filter.category;
    }
    QString sql = QStringLiteral("select ") + fields + QStringLiteral(" from Products");
    if (!conditions.isEmpty())
        sql += QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    // Only a catalogue column names the order: it is written into the statement.
    if (kColumns.contains(filter.sortColumn))
        sql += QStringLiteral(" order by ") + filter.sortColumn + (filter.descending ? QStringLiteral(" desc") : QString());
    QString failure;
    if (execBound(q, sql, values, failure))
        return true;
    if (error)
        *error = failure;
    return false;
}

QStringList GoodsCatalog::names() const
{
    QSqlQuery q(m_db);
    if (!execBound(q, QStringLiteral("select distinct 商品名 from Products order by 商品名 desc")))
        return {};
    return firstColumn(q);
}

QStringList GoodsCatalog::categories() const
{
    QSqlQuery q(m_db);
    if (!execBound(q, QStringLiteral("select distinct trim(分类) from Products where trim(分类)<>'' order by 1")))
        return {};
    return firstColumn(q);
}

QStringList GoodsCatalog::units() const
{
    QSqlQuery q(m_db);
    // An empty catalogue offers a fixed set of common units instead.
    if (!execBound(q, QStringLiteral("select count(*) from Products")) || !q.next())
        return {};
    if (q.value(0).toInt() == 0)
        return {QStringLiteral("台"), QStringLiteral("只"), QStringLiteral("个"),
                QStringLiteral("箱"), QStringLiteral("套"), QStringLiteral("件")};
    // Each unit once, in the order the catalogue first used it.
    if (!execBound(q, QStringLiteral("select 单位 from Products group by 单位 order by min(ID)")))
        return {};
    return firstColumn(q);
}

bool GoodsCatalog::save(Good &good, QString *message) const
{
    // Trimmed first, so the checks and the stored values use the same text, and the caller's entry
    // comes back trimmed.
    trim(good);
    *message = refusal(good);
    if (!message->isEmpty())
        return false;
    // The look-up and the write in one transaction, so that two programs saving
    // one new good do not add it twice.
    store::WriteTransaction t(m_db);
    if (!t) {
        *message = t.errorText();
        return false;
    }
    QSqlQuery q(m_db);
    QString success;
    bool ok = true;
    bool inserted = false;
    // An id above 0 updates the entry with that id.
    if (good.id > 0) {
        ok = execBound(q, QStringLiteral("select 1 from Products where ID=?"), {good.id});
        if (ok && !q.next())
            return false;
        ok = ok
             && execBound(q, QStringLiteral("update Products set ") + assignments() + QStringLiteral(" where ID=?"),
                          valuesOf(good) << good.id);
        success = QStringLiteral("历史商品资料更新成功！");
    } else {
        // Without an id, an entry is matched by name and model, updating every match or inserting
        // a new one.
        ok = execBound(q, QStringLiteral("select 1 from Products where 商品名=? and 规格=?"), {good.name, good.model});
        if (ok && q.next()) {
            // Every entry of that name and model takes the new values.
            ok = execBound(q,
                           QStringLiteral("update Products set ") + assignments()
                               + QStringLiteral(" where 商品名=? and 规格=?"),
                           valuesOf(good) << good.name << good.model);
            success = QStringLiteral("历史商品信息修改成功！");
        } else if (ok) {
            ok = execBound(q,
                           QStringLiteral("insert into Products (") + kColumns.join(QLatin1Char(','))
                               + QStringLiteral(") values(?,?,?,?,?,?,?,?,?)"),
                           valuesOf(good));
            inserted = true;
            success = QStringLiteral("成功新增一条商品信息！");
        }
    }
    if (!ok) {
        *message = store::errorMessage(m_db, q.lastError());
        return false;
    }
    // Taken from the last statement run; with no row written, nothing is committed and false is
    // returned.
    const int written = q.numRowsAffected();
    const QVariant newId = q.lastInsertId();
    if (written > 0 && !t.commit()) {
        *message = t.errorText();
        return false;
    }
    // The new id is kept only after an insert. The success text is set only when exactly one row
    // was written, so an update of several same-named entries returns true with an empty message.
    if (inserted && written == 1)
        good.id = newId.toLongLong();
    if (written == 1)
        *message = success;
    return written > 0;
}

bool GoodsCatalog::remove(const QList<qint64> &ids, QString *error) const
{
    store::WriteTransaction t(m_db);
    if (!t) {
        *error = t.errorText();
        return false;
    }
    QSqlQuery q(m_db);
    // All deletions share one transaction; an id matching no row is not an error.
    for (const qint64 id : ids) {
        if (!execBound(q, QStringLiteral("delete from Products where ID=?"), {id})) {
            *error = store::errorMessage(m_db, q.lastError());
            return false;
        }
    }
    if (t.commit())
        return true;
    *error = t.errorText();
    return false;
}

bool GoodsCatalog::clear(QString *error) const
{
    // Deletes every entry at once, outside any transaction.
    QSqlQuery q(m_db);
    if (execBound(q, QStringLiteral("delete from Products")))
        return true;
    *error = store::errorMessage(m_db, q.lastError());
    return false;
}

void GoodsListModel::load(QSqlDatabase db, const GoodsFilter &filter, QString *error)
{
    beginResetModel();
    m_db = db;
    m_ids = GoodsCatalog(db).findIds(filter, error);
    m_goods = QList<Good>(m_ids.size());
    // One flag per batch, rounded up: 250 ids in batches of 100 give (250+99)/100 = 3 flags.
    m_batchRead = QList<bool>((m_ids.size() + batchRows - 1) / batchRows, false);
    endResetModel();
}

void GoodsListModel::setGoods(const QList<Good> &goods)
{
    beginResetModel();
    m_ids.clear();
    for (const Good &g : goods)
        m_ids << g.id;
    m_goods = goods;
    // The entries are given whole, so every batch is marked read and at() never queries.
    m_batchRead = QList<bool>((m_ids.size() + batchRows - 1) / batchRows, true);
    endResetModel();
}

Good GoodsListModel::good(int row) const
{
    // A row out of range gives an empty Good instead of reaching at().
    return row >= 0 && row < m_ids.size() ? at(row) : Good();
}

const Good &GoodsListModel::at(int row) const
{
    const int batch = row / batchRows;
    // The first access to any row of a batch reads the whole batch with one query.
    if (!m_batchRead[batch]) {
        m_batchRead[batch] = true;
        const int first = batch * batchRows;
        const QList<qint64> ids = m_ids.mid(first, batchRows);
        QHash<qint64, Good> byId;
        for (const Good &g : GoodsCatalog(m_db).read(ids))
            byId.insert(g.id, g);
        for (int i = 0; i < ids.size(); ++i) {
            // An id whose row has gone gives an empty entry that keeps the id, so rows do not
            // shift.
            Good g = byId.value(ids[i]);
            g.id = ids[i];
            m_goods[first + i] = g;
        }
    }
    return m_goods[row];
}

int GoodsListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_ids.size());
}

int GoodsListModel::columnCount(const QModelIndex &parent) const
{
    // One more than the catalogue columns, for the ID.
    return parent.isValid() ? 0 : int(kColumns.size()) + 1;
}

QVariant GoodsListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_ids.size() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return textAt(at(index.row()), index.column());
}

QVariant GoodsListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return GoodsCatalog::columns().value(section);
}

} // namespace moque::refdata
