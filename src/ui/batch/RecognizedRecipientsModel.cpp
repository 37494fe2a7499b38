/*
 * Shows a list of recognized waybill parties as an editable table of seven columns, with each
 * column index mapped through kFields to one person field. setRecipients replaces the whole list,
 * and setData writes one cell back. For every row, data asks RecipientRecognition::missing which
 * fields are in doubt, and that answer drives the tooltip, the warning icon and the background
 * colour. The answer is recomputed on each call, not cached, so the marks always follow the
 * current text.
 */
#include "ui/batch/RecognizedRecipientsModel.h"

#include "batch/RecipientRecognition.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QStyle>

#include <algorithm>

#include <array>

namespace moque::ui {

namespace {

using Field = refdata::Person::Field;

// The order must match the Column enum because a column index picks its field here directly; for
// example, column City (4) reads Field::City.
constexpr std::array<Field, RecognizedRecipientsModel::ColumnCount> kFields{
    Field::Contact, Field::Mobile, Field::Phone, Field::Province, Field::City, Field::Town, Field::Address};

// Header captions in the same column order, read by headerData.
const std::array<QString, RecognizedRecipientsModel::ColumnCount> kTitles{
    QStringLiteral("联系人"), QStringLiteral("手机"),  QStringLiteral("电话"), QStringLiteral("省"),
    QStringLiteral("市/县"),  QStringLiteral("镇/区"), QStringLiteral("地址")};

} // namespace

RecognizedRecipientsModel::RecognizedRecipientsModel(QObject *parent) : QAbstractTableModel(parent) {}

void RecognizedRecipientsModel::setRecipients(const QList<refdata::WaybillParty> &recipients)
{
    // A reset rather than row inserts, because the whole list is swapped at once; attached views
    // drop their selection and current index.
    beginResetModel();
    m_recipients = recipients;
    endResetModel();
}

int RecognizedRecipientsModel::doubtfulCount() const
{
    // Reruns the recognition check on every row each time it is called, so the count always
    // reflects edits made through setData.
    return int(std::count_if(m_recipients.begin(), m_recipients.end(), [](const refdata::WaybillParty &p) {
        return !batch::RecipientRecognition::missing(p).isEmpty();
    }));
}

int RecognizedRecipientsModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invisible root has rows.
    return parent.isValid() ? 0 : int(m_recipients.size());
}

int RecognizedRecipientsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RecognizedRecipientsModel::data(const QModelIndex &index, int role) const
{
    // Rows past the end of the list give an empty value for every role.
    if (!index.isValid() || index.row() >= m_recipients.size())
        return {};
    const refdata::WaybillParty &person = m_recipients.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return person.text(kFields[index.column()]);
    case Qt::ToolTipRole: {
        // The tooltip joins the missing field names with the enumeration comma after a fixed
        // prefix; with nothing missing there is no tooltip at all.
        const QStringList missing = batch::RecipientRecognition::missing(person);
        return missing.isEmpty() ? QVariant() : QVariant(QStringLiteral("请核对：") + missing.join(QStringLiteral("、")));
    }
    case Qt::DecorationRole:
        // The icon appears only in the contact column, so a doubtful row carries one mark rather
        // than seven.
        if (index.column() == Contact && !batch::RecipientRecognition::missing(person).isEmpty())
            return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
        return {};
    case Qt::BackgroundRole:
        // Every cell of a doubtful row gets the same pale background, so the whole row stands out.
        if (!batch::RecipientRecognition::missing(person).isEmpty())
            return QBrush(QColor(255, 236, 179));
        return {};
    default:
        return {};
    }
}

bool RecognizedRecipientsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.row() >= m_recipients.size())
        return false;
    refdata::WaybillParty &person = m_recipients[index.row()];
    // The text is trimmed first, so an edit that differs only in surrounding spaces counts as
    // unchanged, returns false and emits nothing.
    const QString text = value.toString().trimmed();
    if (person.text(kFields[index.column()]) == text)
        return false;
    person.setText(kFields[index.column()], text);
    // Editing the city also sets the destination, keeping the two in step.
    if (index.column() == City)
        person.setDestination(text);
    // The mark and tooltip of the whole row follow what is now missing.
    Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), ColumnCount - 1));
    return true;
}

QVariant RecognizedRecipientsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return section >= 0 && section < ColumnCount ? QVariant(kTitles[section]) : QVariant();
}

Qt::ItemFlags RecognizedRecipientsModel::flags(const QModelIndex &index) const
{
    // Adds the editable flag to whatever the base class gives, so every cell opens an editor.
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

} // namespace moque::ui
