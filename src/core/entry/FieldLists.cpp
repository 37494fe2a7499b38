/*
 * FieldLists::values supplies the choices a field's drop-down list offers. The kind of its
 * ListSource selects the source, which is read from m_db through the refdata stores. m_kind
 * supplies the party types and the field table, and textOf lets the caller pass in current box
 * texts, which the city list needs. An empty optional comes back for countries, for no list, and
 * for cities when no province or no city is found.
 */
#include "entry/FieldLists.h"

#include "refdata/CodeLists.h"
#include "refdata/Dictionaries.h"
#include "refdata/PersonStore.h"

namespace moque::entry {

using Kind = ListSource::Kind;
using refdata::Person;

std::optional<QStringList> FieldLists::values(const BillField &field, int templateId, const TextOf &textOf) const
{
    switch (field.list.kind) {
    case Kind::AddressBook:
        // Own fields list companies of the own shape's party type, and every other party uses the
        // partner shape's.
        return refdata::PersonStore(m_db).loadCompanyList(field.party == BillField::Party::Own
                                                            ? m_kind.ownShape.partyType
                                                            : m_kind.partnerShape.partyType);
    case Kind::Dictionary: {
        const refdata::Dictionaries dictionaries(m_db);
        QStringList values = dictionaries.loadDMListByName(field.list.dictionary, field.list.templateList(templateId));
        if (values.isEmpty() && field.list.scope == ListSource::Scope::TemplateElseAll)
            values = dictionaries.loadDMListByName(field.list.dictionary, QStringLiteral("0"));
        return values;
    }
    case Kind::Provinces:
        return refdata::CodeLists(m_db).loadProvinces();
    case Kind::Cities: {
        // The cities of the party's own province, else of the receiver's.
        QString province = textOf(partyControl(m_kind.fields, field.party, Person::Province));
        if (province.isEmpty())
            province = textOf(partyControl(m_kind.fields, BillField::Party::Partner, Person::Province));
        const QStringList cities = refdata::CodeLists(m_db).loadCitysByProvince(province);
        // A blank province, or one with no cities, gives no value rather than an empty list.
        if (province.isEmpty() || cities.isEmpty())
            return std::nullopt;
        return cities;
    }
    case Kind::Fixed:
        return field.list.values;
    case Kind::Countries:
    case Kind::None:
        break;
    }
    return std::nullopt;
}

} // namespace moque::entry
