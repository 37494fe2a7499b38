/*
 * Turns the address book's chosen group, party type and sort column into a PersonFilter. A search
 * first asks listsEverything; when nothing narrows the list, the caller uses everything(), which
 * resets both choices, and otherwise narrow() adds keyword, type and group to the search's filter.
 * sortBy flips the shared direction on each click.
 */
#include "refdata/AddressListQuery.h"

#include "refdata/Person.h"

namespace moque::refdata {

bool AddressListQuery::listsEverything(const QString &keyword, bool exactKey)
{
    // Fills an empty group with groupAll, so later calls to narrow() treat it as every group.
    if (m_group.isEmpty())
        m_group = groupAll;
    return keyword.isEmpty() && m_group == groupAll && m_partyType.isEmpty() && !exactKey;
}

void AddressListQuery::narrow(PersonFilter &filter, const QString &keyword)
{
    if (!keyword.isEmpty()) {
        // A keyword searches every party type, so the chosen type is dropped for this search and
        // for later ones.
        m_partyType.clear();
        filter.keyword = keyword;
    }
    if (!m_partyType.isEmpty())
        filter.partyType = m_partyType;
    if (m_group != groupAll)
        filter.group = m_group;
    filter.sortColumns = {m_sortColumn.trimmed().isEmpty() ? QStringLiteral("全称") : m_sortColumn};
    filter.direction = direction();
}

PersonFilter AddressListQuery::everything()
{
    m_partyType.clear();
    m_group = groupAll;
    PersonFilter filter;
    // The stored order: sort weight first, then the name.
    filter.sortColumns = m_sortColumn.trimmed().isEmpty() ? QStringList{QStringLiteral("排序"), QStringLiteral("全称")}
                                                          : QStringList{m_sortColumn};
    filter.direction = direction();
    return filter;
}

void AddressListQuery::sortBy(const QString &column)
{
    m_sortColumn = column;
    m_direction = m_direction.compare(QLatin1String("ASC"), Qt::CaseInsensitive) == 0 ? QStringLiteral("DESC")
                                                                                      : QStringLiteral("ASC");
}

QString AddressListQuery::direction() const
{
    return m_direction.trimmed().isEmpty() ? QStringLiteral("DESC") : m_direction;
}

} // namespace moque::refdata
