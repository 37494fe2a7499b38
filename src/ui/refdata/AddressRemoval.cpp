#include "ui/refdata/AddressRemoval.h"

#include "app/AppCore.h"
#include "common/Dialogs.h"
#include "refdata/PersonListModel.h"
#include "store/SqlListModel.h"
#include "ui/grid/GridOperations.h"

namespace moque::ui {

namespace {

const QString table = QStringLiteral("CKPersonalInfoTable");
const QString keyColumn = QStringLiteral("ID");

} // namespace

AddressRemoval::AddressRemoval(moque::app::AppCore &core)
    : m_core(core)
    , m_persons(core.people())
{
}

bool AddressRemoval::removeSelected(const QVariantList &ids) const
{
    const auto remove = [this, &ids](QString *error) {
        return deleteRowsByKeys(m_core.db(), table, keyColumn, ids, error);
    };
    return confirmDeleteSelected(int(ids.size()), QStringLiteral("单位信息"), remove, m_core.dialogs());
}

bool AddressRemoval::removeListed(const refdata::PersonListModel &model) const
{
    const auto remove = [this, &model](QString *error) {
        QVariantList ids;
        for (const int id : model.listedIds())
            ids << id;
        return deleteRowsByKeys(m_core.db(), table, keyColumn, ids, error);
    };
    return confirmDeleteListed(remove, m_core.dialogs());
}

bool AddressRemoval::removeAll(const QString &partyType) const
{
    Dialogs &dialogs = m_core.dialogs();
    if (!dialogs.ask(QStringLiteral("警告:此操作将删除所有") + partyType
                         + QStringLiteral("的资料,且不可恢复,建议此操作在导出备份后进行!确定立即清空吗？"),
                     QStringLiteral("警告"), Dialogs::Icon::Warning))
        return false;
    if (m_persons.deleteAll(partyType) < 0)
        dialogs.error(QStringLiteral("清空失败！"));
    return true;
}

} // namespace moque::ui
