/*
 * Makes the batch list grid editable in place. flags marks every column editable except the key
 * column and the print columns. setData stores each change through BatchList::setCell. data shows
 * the stored edits over the rows as last read, until the model is reset.
 */
#include "ui/batch/BatchListModel.h"

#include "batch/BatchList.h"

namespace moque::ui {

BatchListModel::BatchListModel(QSqlDatabase db, QObject *parent) : SqlListModel(parent), m_list(db)
{
    // A reset reads the rows again, and they then hold the stored values; overlays keyed by row
    // and column would otherwise land on other rows.
    connect(this, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_edits.clear(); });
}

Qt::ItemFlags BatchListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = SqlListModel::flags(index);
    const QString field = index.isValid() ? fieldName(index.column()) : QString();
    // The key column is matched without regard to case, the print columns exactly.
    if (index.isValid() && field.compare(keyColumn(), Qt::CaseInsensitive) != 0
        && !batch::BatchList::printColumns().contains(field))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant BatchListModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        const auto edited = m_edits.constFind({index.row(), index.column()});
        if (edited != m_edits.constEnd())
            return *edited;
    }
    return SqlListModel::data(index, role);
}

bool BatchListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QString text = value.toString();
    // Unchanged text counts as success and never touches the database.
    if (text == data(index, Qt::EditRole).toString())
        return true;
    // The record is found by the row's key; the edit is remembered only by row and column, for
    // display.
    const qint64 id = fieldValue(index.row(), keyColumn()).toLongLong();
    QString error;
    if (!m_list.setCell(id, fieldName(index.column()), text, &error)) {
        Q_EMIT cellRefused(error);
        return false;
    }
    m_edits.insert({index.row(), index.column()}, text);
    Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    Q_EMIT cellStored();
    return true;
}

} // namespace moque::ui
