#pragma once

#include "refdata/PersonListModel.h"

#include <QString>
#include <QStringList>

namespace moque::refdata {

// What the address book lists: the chosen group and party type and the
// column order, turned into the filter of a search or of "全部".
class AddressListQuery
{
public:
    QString group() const { return m_group; }
    void setGroup(const QString &group) { m_group = group; }
    QString partyType() const { return m_partyType; }
    void setPartyType(const QString &type) { m_partyType = type; }

    // True when nothing narrows the list (no keyword, no exact key, every
    // group, every type), so the search lists everything instead.
    bool listsEverything(const QString &keyword, bool exactKey);
    // Narrows the filter of a search by the keyword (which searches every
    // party type), the party type and the group, and orders it.
    void narrow(PersonFilter &filter, const QString &keyword);
    // "全部": every group and type, in the stored order unless a column was chosen.
    PersonFilter everything();
    // A click on the column's title orders by it, turning the direction over.
    void sortBy(const QString &column);

private:
    QString direction() const;

    QString m_group;
    QString m_partyType;
    QString m_sortColumn;
    QString m_direction = QStringLiteral("DESC");
};

} // namespace moque::refdata
