/*
 * Wraps the PersonStore deletions in confirmations: selected and listed removals go through the
 * shared grid helpers with a lambda that does the deletion, while removeAll asks its own warning
 * first.
 */
#include "ui/refdata/AddressRemoval.h"

#include "common/Dialogs.h"
#include "refdata/PersonListModel.h"
#include "ui/grid/GridOperations.h"

namespace moque::ui {

AddressRemoval::AddressRemoval(const refdata::PersonStore &persons, Dialogs &dialogs)
    : m_persons(persons)
    , m_dialogs(dialogs)
{
}

bool AddressRemoval::removeSelected(const QVariantList &ids) const
{
    const auto remove = [this, &ids](QString *error) {
        return m_persons.deleteByIds(ids, error);
    };
    return confirmDeleteSelected(int(ids.size()), QStringLiteral("单位信息"), remove, m_dialogs);
}

bool AddressRemoval::removeListed(const refdata::PersonListModel &model) const
{
    // The ids are gathered inside the lambda, so the model is read only when the deletion runs.
    const auto remove = [this, &model](QString *error) {
        QVariantList ids;
        for (const int id : model.listedIds())
            ids << id;
        return m_persons.deleteByIds(ids, error);
    };
    return confirmDeleteListed(remove, m_dialogs);
}

bool AddressRemoval::removeAll(const QString &partyType) const
{
    if (!m_dialogs.ask(QStringLiteral("警告:此操作将删除所有") + partyType
                         + QStringLiteral("的资料,且不可恢复,建议此操作在导出备份后进行!确定立即清空吗？"),
                     QStringLiteral("警告"), Dialogs::Icon::Warning))
        return false;
    // After a confirmed clearing the result is true even when deleting failed, so the list is read
    // afresh; false only when the user declined.
    if (m_persons.deleteAll(partyType) < 0)
        m_dialogs.error(QStringLiteral("清空失败！"));
    return true;
}

} // namespace moque::ui
