/*
 * Serves the dictionaries kept in DMTable, where each row holds a DMName, one DMValue and the
 * CheckTypeId of its template, with template 0 read as a fallback and as the common set.
 * Dictionaries reads value lists and names per template, creates a dictionary by inserting a
 * placeholder value, and writes edited rows back in one transaction. DictionaryValueModel holds
 * one dictionary's rows for editing: setRows loads them, appendRow adds blank new rows, setData
 * marks edits, and pendingRows hands new and changed rows to saveValues.
 */
#include "refdata/Dictionaries.h"

#include "store/BoundQuery.h"
#include "store/WriteTransaction.h"

#include <QBrush>
#include <QColor>
#include <QSqlError>
#include <QSqlQuery>

namespace moque::refdata {

namespace {

using store::execBound;

// Gives count comma-joined question marks: 3 gives "?,?,?", and 0 an empty string.
QString placeholders(qsizetype count)
{
    return QStringList(count, QStringLiteral("?")).join(QLatin1Char(','));
}

} // namespace

const QString Dictionaries::placeholderValue = QStringLiteral("<空>");

// Parts that are not whole numbers are skipped: " 3, x,5," gives [3, 5].
QList<int> parseTemplateIds(const QString &ids)
{
    QList<int> result;
    const QStringList parts = ids.split(QLatin1Char(','));
    for (const QString &part : parts) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (ok)
            result << id;
    }
    return result;
}

QStringList presetDictionaryNames()
{
    return {QStringLiteral("计量单位"), QStringLiteral("收费内容"), QStringLiteral("开票人"),
            QStringLiteral("收款人"),   QStringLiteral("始发站"),   QStringLiteral("发件人签名"),
            QStringLiteral("国家"),     QStringLiteral("备注"),     QStringLiteral("物品内容"),
            QStringLiteral("自定义1"),  QStringLiteral("自定义2")};
}

QStringList Dictionaries::loadDMListByName(const QString &name, const QString &templateIds) const
{
    return loadDMListByName(name, parseTemplateIds(templateIds));
}

QStringList Dictionaries::loadDMListByName(const QString &name, const QList<int> &templateIds) const
{
    QStringList values;
    // With no template nothing can match, and returning here keeps the statement from getting an
    // empty in() list.
    if (templateIds.isEmpty())
        return values;
    // Grouping keeps one row per (value, template) as "distinct" would, and
    // lets each template's values keep the order they were entered in.
    const QString sql = QStringLiteral("select DMValue from DMTable where DMName=? and CheckTypeId in(")
                        + placeholders(templateIds.size())
                        + QStringLiteral(") group by CheckTypeId, DMValue order by CheckTypeId desc, min(ID)");
    // The name binds first, then one id for each placeholder, in the order they appear in the
    // statement.
    QVariantList binds{name};
    for (int id : templateIds)
        binds << id;
    QSqlQuery q(m_db);
    // Higher template ids come first, so with ids 5 and 0 the values of 5 list before those of 0;
    // a failed query gives an empty list, with the error in m_error.
    if (!execBound(q, sql, binds, m_error))
        return {};
    while (q.next())
        values << q.value(0).toString();
    return values;
}

QStringList Dictionaries::loadDictionaryNames(int templateId) const
{
    // Names beginning with cfg are left out of the list.
    auto namesOf = [this](int id) {
        QStringList names;
        QSqlQuery q(m_db);
        if (!execBound(q,
                 QStringLiteral("select distinct DMName from DMTable where (DMName not like 'cfg%') and CheckTypeId=? "
                                "order by DMName"),
                 {id}, m_error))
            return names;
        while (q.next())
            names << q.value(0).toString();
        return names;
    };
    QStringList names = namesOf(templateId);
    // A template with no dictionaries of its own gets those of template 0.
    if (names.isEmpty() && templateId != 0)
        names = namesOf(0);
    return names;
}

QString Dictionaries::valuesStatement(bool withCommon)
{
    // withCommon adds template 0's rows to the template's own; either way rows are ordered by
    // value, then by ID.
    return withCommon ? QStringLiteral("select ID,DMName,DMValue,CheckTypeId from DMTable where DMName=? and "
                                       "CheckTypeId in(?,0) order by DMValue ASC, ID")
                      : QStringLiteral("select ID,DMName,DMValue,CheckTypeId from DMTable where DMName=? and "
                                       "CheckTypeId=? order by DMValue ASC, ID");
}

std::optional<QList<DictionaryValue>> Dictionaries::loadValues(const QString &name, int templateId,
                                                               bool withCommon) const
{
    QSqlQuery q(m_db);
    // Both statements bind the name and the template id, so one bind list serves either; nullopt
    // tells a failed query apart from an empty result.
    if (!execBound(q, valuesStatement(withCommon), {name, templateId}, m_error))
        return std::nullopt;
    QList<DictionaryValue> rows;
    while (q.next())
        rows << DictionaryValue{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt()};
    return rows;
}

Dictionaries::Outcome Dictionaries::addDictionary(int templateId, const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return {Result::EmptyName, QStringLiteral("请输入字典名称"), QStringLiteral("提示")};
    store::WriteTransaction t(m_db);
    // The transaction's error text is preferred; without one, the last query error in m_error is
    // shown.
    const auto failed = [&] {
        return Outcome{Result::Failed, t.errorText().isEmpty() ? m_error : t.errorText(), QStringLiteral("错误")};
    };
    if (!t)
        return failed();
    QSqlQuery q(m_db);
    if (!execBound(q, QStringLiteral("select 1 from DMTable where CheckTypeId=? and DMName=?"), {templateId, trimmed},
             m_error))
        return failed();
    // A dictionary exists once any row under this template has that name.
    if (q.next())
        return {Result::Exists, QStringLiteral("字典项目【") + trimmed + QStringLiteral("】已经存在"),
                QStringLiteral("提示")};
    QSqlQuery insert(m_db);
    // A new dictionary is stored as one row holding placeholderValue, so that it has a row to be
    // listed by.
    if (!execBound(insert, QStringLiteral("insert into DMTable (CheckTypeId,DMName,DMValue) values(?,?,?)"),
             {templateId, trimmed, placeholderValue}, m_error)
        || !t.commit())
        return failed();
    return {Result::Done, {}, {}};
}

bool Dictionaries::saveValues(const QList<DictionaryValue> &rows)
{
    if (rows.isEmpty())
        return true;
    store::WriteTransaction t(m_db);
    if (!t) {
        m_error = t.errorText();
        return false;
    }
    for (const DictionaryValue &row : rows) {
        QSqlQuery q(m_db);
        // Id 0 marks a row not yet stored, which is inserted; any other id updates only that row's
        // value.
        const bool stored =
            row.id == 0 ? execBound(q, QStringLiteral("insert into DMTable (CheckTypeId,DMName,DMValue) values(?,?,?)"),
                              {row.templateId, row.name, row.value}, m_error)
                        : execBound(q, QStringLiteral("update DMTable set DMValue=? where ID=?"), {row.value, row.id},
                              m_error);
        // Returns without committing, with the failed statement's error in m_error.
        if (!stored)
            return false;
    }
    if (!t.commit()) {
        m_error = t.errorText();
        return false;
    }
    return true;
}

bool Dictionaries::deleteValue(int id)
{
    QSqlQuery q(m_db);
    // This call passes no error string, so the message is built here from the query's last error.
    if (execBound(q, QStringLiteral("delete from DMTable where ID=?"), {id}))
        return true;
    m_error = store::errorMessage(m_db, q.lastError());
    return false;
}

// Loading clears every changed mark, so only later edits count as pending.
void DictionaryValueModel::setRows(const QList<DictionaryValue> &rows)
{
    beginResetModel();
    m_rows = rows;
    m_changed = QList<bool>(rows.size(), false);
    endResetModel();
}

int DictionaryValueModel::appendRow(const QString &name, int templateId)
{
    const int r = int(m_rows.size());
    beginInsertRows({}, r, r);
    // A blank value marks a row the user has not typed into yet.
    m_rows << DictionaryValue{0, name, QStringLiteral(" "), templateId};
    m_changed << false;
    endInsertRows();
    return r;
}

void DictionaryValueModel::removeListedRow(int r)
{
    // An out-of-range row is ignored; removing a row takes it out of the list only, not out of the
    // table.
    if (r < 0 || r >= m_rows.size())
        return;
    beginRemoveRows({}, r, r);
    m_rows.removeAt(r);
    m_changed.removeAt(r);
    endRemoveRows();
}

QList<DictionaryValue> DictionaryValueModel::pendingRows() const
{
    QList<DictionaryValue> pending;
    // New rows count when they hold non-space text, stored rows only when setData changed them.
    for (int r = 0; r < m_rows.size(); ++r) {
        const DictionaryValue &row = m_rows[r];
        // An appended row left blank is dropped, as an untouched new record would be.
        if (row.id == 0 ? !row.value.trimmed().isEmpty() : m_changed[r])
            pending << row;
    }
    return pending;
}

int DictionaryValueModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int DictionaryValueModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DictionaryValueModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const DictionaryValue &row = m_rows[index.row()];
    // The template column is painted yellow and centred, whatever its value.
    if (role == Qt::BackgroundRole && index.column() == TemplateColumn)
        return QBrush(QColor(Qt::yellow));
    if (role == Qt::TextAlignmentRole && index.column() == TemplateColumn)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case IdColumn:
        return row.id;
    case NameColumn:
        return row.name;
    case ValueColumn:
        return row.value;
    case TemplateColumn:
        return row.templateId;
    default:
        return {};
    }
}

QVariant DictionaryValueModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const QStringList titles{QStringLiteral("ID"), QStringLiteral("DMName"), QStringLiteral("字典内容"),
                                    QStringLiteral("单据号")};
    return titles.value(section);
}

Qt::ItemFlags DictionaryValueModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Only the value column is editable, so DMValue is the only field that saveValues is given to
    // change.
    if (index.isValid() && index.column() == ValueColumn)
        f |= Qt::ItemIsEditable;
    return f;
}

bool DictionaryValueModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.column() != ValueColumn || index.row() >= m_rows.size())
        return false;
    DictionaryValue &row = m_rows[index.row()];
    const QString text = value.toString();
    // Writing the same text back neither marks the row changed nor emits dataChanged.
    if (text == row.value)
        return true;
    row.value = text;
    m_changed[index.row()] = true;
    Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

} // namespace moque::refdata
