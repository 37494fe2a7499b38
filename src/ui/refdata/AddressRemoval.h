#pragma once

#include "refdata/PersonStore.h"

#include <QString>
#include <QVariantList>

namespace moque {
class Dialogs;
}

namespace moque::refdata {
class PersonListModel;
}

namespace moque::ui {

// The deletions of the address book, each asked first and reported; each
// tells whether entries may have gone, so the list is read afresh.
class AddressRemoval
{
public:
    AddressRemoval(const refdata::PersonStore &persons, Dialogs &dialogs);

    // 删除选中: the entries of the ids.
    bool removeSelected(const QVariantList &ids) const;
    // 删除列出: every entry the list shows.
    bool removeListed(const refdata::PersonListModel &model) const;
    // 删除所有: every entry of the party type (every entry when empty).
    bool removeAll(const QString &partyType) const;

private:
    const refdata::PersonStore &m_persons;
    Dialogs &m_dialogs;
};

} // namespace moque::ui
