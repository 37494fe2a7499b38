/*
 * Reads and writes address book entries in CKPersonalInfoTable with bound queries on m_db, and
 * lists lookup values from it and from DMTable2, DMTable and ClassPerson. readFromRow turns rows
 * into Person objects, picking each column by the name Person::columnName gives, so that array is
 * the one place where texts map to columns. The single-entry finders all go through findFirst and
 * return nullopt both when nothing matches and when the query fails. The list loaders all go
 * through loadList. Writes that need several statements run inside a WriteTransaction. Two free
 * functions settle the party type of an entry taken from a bill.
 */
#include "refdata/PersonStore.h"

#include "store/BoundQuery.h"
#include "store/SqlListModel.h"
#include "store/WriteTransaction.h"

#include <QSqlError>
#include <QSqlQuery>

namespace moque::refdata {

using store::execBound;

namespace {

// select * lets readFromRow take columns by name, whatever their order in the table.
const QString selectAll = QStringLiteral("select * from CKPersonalInfoTable");

// A text for a LIKE pattern that matches itself only: "\" escapes the wildcards.
QString escapeLike(QString text)
{
    // The backslash is doubled first; if this were done last, it would also double the backslashes
    // just added before % and _. Example: a_b%c becomes a\_b\%c.
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    text.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return text;
}

// Empty texts are stored as empty strings, never as NULL, so that "=" finds them.
QVariant storedText(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

QString Person::columnName(Field field)
{
    // The names follow the Field enum's order, and the array is built once, on the first call.
    // Example: columnName(Person::Phone) gives 电话.
    static const std::array<QString, FieldCount> names = {
        QStringLiteral("全称"),     QStringLiteral("识别号"),   QStringLiteral("助记码"),     QStringLiteral("联系人"),
        QStringLiteral("开户银行"), QStringLiteral("开户行账号"), QStringLiteral("开户行地址"), QStringLiteral("开户行行号"),
        QStringLiteral("电话"),     QStringLiteral("手机"),     QStringLiteral("邮编"),       QStringLiteral("国家"),
        QStringLiteral("地址"),     QStringLiteral("省"),       QStringLiteral("市"),         QStringLiteral("镇区"),
        QStringLiteral("分组"),     QStringLiteral("单位类型"), QStringLiteral("自定义1"),    QStringLiteral("自定义2"),
        QStringLiteral("自定义3"),  QStringLiteral("扩展信息"),
    };
    return names[field];
}

void PersonStore::readFromRow(Person &person, const QSqlRecord &row)
{
    // A column missing from the record gives an invalid value, so the ID becomes 0 and the text
    // becomes empty.
    person.setID(row.value(QStringLiteral("ID")).toInt());
    for (int f = 0; f < Person::FieldCount; ++f) {
        const auto field = Person::Field(f);
        person.setText(field, row.value(Person::columnName(field)).toString());
    }
}

int PersonStore::loadById(Person &person) const
{
    // Returns -1 for an unstored ID (0 or less) or a failed query, 0 when no row has the ID, and 1
    // when the entry was read. person is changed only in the last case.
    if (person.ID() <= 0)
        return -1;
    QSqlQuery q(m_db);
    if (!execBound(q, selectAll + QStringLiteral(" where ID=?"), {person.ID()}))
        return -1;
    if (!q.next())
        return 0;
    readFromRow(person, q.record());
    return 1;
}

std::optional<Person> PersonStore::findFirst(const QString &where, const QVariantList &values) const
{
    QSqlQuery q(m_db);
    // Only the first row is read. With no order clause, the database decides which of several
    // matches comes first.
    if (!execBound(q, selectAll + QStringLiteral(" where ") + where, values) || !q.next())
        return std::nullopt;
    Person person;
    readFromRow(person, q.record());
    return person;
}

std::optional<Person> PersonStore::findByInputCode(const QString &code) const
{
    if (code.isEmpty())
        return std::nullopt;
    // A % or * anywhere turns the code into a contains search: both characters are removed, and
    // the rest is escaped and wrapped in %. Example: *ab_ gives the pattern %ab\_%, which matches
    // ab_ literally. A code made only of wildcards finds nothing.
    if (code.contains(QLatin1Char('%')) || code.contains(QLatin1Char('*'))) {
        QString rest = code;
        rest.remove(QLatin1Char('%')).remove(QLatin1Char('*'));
        if (rest.isEmpty())
            return std::nullopt;
        return findFirst(QStringLiteral("助记码 like ? escape '\\'"),
                         {QLatin1Char('%') + escapeLike(rest) + QLatin1Char('%')});
    }
    return findFirst(QStringLiteral("助记码=?"), {code});
}

std::optional<Person> PersonStore::findByFullName(const QString &name) const
{
    if (name.isEmpty())
        return std::nullopt;
    return findFirst(QStringLiteral("全称=?"), {name});
}

std::optional<Person> PersonStore::findByNameAndAccount(const QString &name, const QString &account) const
{
    if (name.isEmpty())
        return std::nullopt;
    // The account is compared as given. An empty one matches entries stored with an empty account,
    // which save writes as "" rather than NULL.
    return findFirst(QStringLiteral("全称=? and 开户行账号=?"), {name, account});
}

std::optional<Person> PersonStore::findByNameAndContact(const QString &name, const QString &contact) const
{
    if (name.isEmpty())
        return std::nullopt;
    return findFirst(QStringLiteral("全称=? and 联系人=?"), {name, contact});
}

std::optional<Person> PersonStore::findByContact(const QString &contact) const
{
    if (contact.isEmpty())
        return std::nullopt;
    return findFirst(QStringLiteral("联系人=?"), {contact});
}

std::optional<Person> PersonStore::loadDefaultIssuer() const
{
    // When the marker was set through setDefaultIssuer, which clears it from all other entries
    // first, this finds the entry marked last.
    return findFirst(QStringLiteral("分组=?"), {groupDefaultIssuer});
}

int PersonStore::save(const Person &person, QString *error) const
{
    // Every failure path returns -1, with error set when a pointer was given.
    auto failWith = [&](const QString &text) {
        if (error)
            *error = text;
        return -1;
    };
    auto fail = [&](const QSqlQuery &q) { return failWith(store::errorMessage(m_db, q.lastError())); };
    // The look-up and the write in one transaction: an entry another program
    // removes meanwhile is written anew, not lost.
    store::WriteTransaction t(m_db);
    if (!t)
        return failWith(t.errorText());
    QSqlQuery find(m_db);
    // An ID of 0 or less matches no stored row, so such an entry is inserted. ID is not among the
    // written columns and person is const, so this call reports no ID for a new row.
    if (!execBound(find, QStringLiteral("select ID from CKPersonalInfoTable where ID=?"), {person.ID()}))
        return fail(find);
    const bool exists = find.next();
    // Releases the select's result before the write runs on the same connection.
    find.finish();

    QStringList columns;
    QVariantList values;
    for (int f = 0; f < Person::FieldCount; ++f) {
        columns << Person::columnName(Person::Field(f));
        // All 22 texts are written, with null ones stored as empty strings.
        values << storedText(person.text(Person::Field(f)));
    }
    QSqlQuery write(m_db);
    if (exists) {
        // The ID goes last, to fill the where clause after the 22 set placeholders. Joining with
        // "=?," and appending "=?" gives 全称=?,识别号=?,...,扩展信息=?.
        values << person.ID();
        if (!execBound(write,
                      QStringLiteral("update CKPersonalInfoTable set ") + columns.join(QStringLiteral("=?,"))
                          + QStringLiteral("=? where ID=?"),
                      values))
            return fail(write);
    } else if (!execBound(write,
                         QStringLiteral("insert into CKPersonalInfoTable (") + columns.join(QLatin1Char(','))
                             + QStringLiteral(") values (")
                             + QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')'),
                         values)) {
        return fail(write);
    }
    // An insert counts as one row written. An update counts only when exactly one row changed;
    // otherwise save returns 0, still after committing.
    const int written = !exists || write.numRowsAffected() == 1 ? 1 : 0;
    if (!t.commit())
        return failWith(t.errorText());
    return written;
}

QStringList PersonStore::loadList(const QString &sql, const QVariantList &values, bool skipBlank) const
{
    QStringList list;
    QSqlQuery q(m_db);
    // A long list read once: no row is kept for going back.
    q.setForwardOnly(true);
    if (!execBound(q, sql, values))
        return list;
    // skipBlank drops values that are blank after trimming, but the values kept are returned
    // untrimmed.
    while (q.next()) {
        const QString v = q.value(0).toString();
        if (!skipBlank || !v.trimmed().isEmpty())
            list << v;
    }
    return list;
}

QStringList PersonStore::loadCompanyList(const QString &type) const
{
    // An empty type lists every full name. Names are not filtered for blanks here.
    if (type.isEmpty())
        return loadList(QStringLiteral("select distinct 全称 from CKPersonalInfoTable order by 1"), {}, false);
    return loadList(QStringLiteral("select distinct 全称 from CKPersonalInfoTable where 单位类型=? order by 1"), {type}, false);
}

QStringList PersonStore::loadPersonTableGroupList() const
{
    // SQL leaves out the default issuer marker and NULL groups; skipBlank drops blank groups.
    return loadList(QStringLiteral("select distinct 分组 from CKPersonalInfoTable where 分组 is not null and 分组<>? "
                                   "order by 分组"),
                    {groupDefaultIssuer}, true);
}

QStringList PersonStore::loadPersonTableProvinceList() const
{
    return loadList(QStringLiteral("select distinct 省 from CKPersonalInfoTable where 省 is not null order by 省"), {},
                    true);
}

QStringList PersonStore::loadAccountsByCompany(const QString &name) const
{
    // A blank name returns an empty list without querying. The trimmed name must equal the stored
    // one exactly.
    const QString n = name.trimmed();
    if (n.isEmpty())
        return {};
    return loadList(QStringLiteral("select distinct 开户行账号 from CKPersonalInfoTable where 全称=? order by 1"), {n}, false);
}

QStringList PersonStore::loadBankNamesByAccount(const QString &account) const
{
    const QString a = account.trimmed();
    if (a.isEmpty())
        return {};
    return loadList(QStringLiteral("select distinct 开户银行 from CKPersonalInfoTable where 开户行账号=? order by 1"), {a}, false);
}

QStringList PersonStore::loadProvinces() const
{
    return loadList(QStringLiteral("select distinct 一级代码 from DMTable2 where 类型=? order by 一级代码"),
                    {QStringLiteral("省市")}, false);
}

QStringList PersonStore::loadCitiesOfProvince(const QString &province) const
{
    // Both sides are trimmed, so stored codes with surrounding spaces still match the province
    // given.
    return loadList(QStringLiteral("select 二级代码 from DMTable2 where 类型=? and trim(一级代码)=? order by 一级代码"),
                    {QStringLiteral("省市"), province.trimmed()}, false);
}

QStringList PersonStore::loadCountries() const
{
    return loadList(QStringLiteral("select distinct DMValue from DMTable where DMName=? and CheckTypeID in(0) order by 1"),
                    {QStringLiteral("国家")}, false);
}

std::optional<Person> PersonStore::findForBill(const Person &party) const
{
    // The search narrows by what the party carries: name with account, else name with contact,
    // else name alone, else contact alone. Example: name X, no account and contact Y search for
    // 全称=X and 联系人=Y. With neither a name nor a contact, the last finder returns nothing.
    const bool name = !party.fullName().isEmpty();
    if (name && !party.bankAccount().isEmpty())
        return findByNameAndAccount(party.fullName(), party.bankAccount());
    if (name && !party.contact().isEmpty())
        return findByNameAndContact(party.fullName(), party.contact());
    if (name)
        return findByFullName(party.fullName());
    return findByContact(party.contact());
}

bool PersonStore::setDefaultIssuer(int id, QString *error) const
{
    store::WriteTransaction t(m_db);
    QSqlQuery clear(m_db);
    QSqlQuery set(m_db);
    // Both updates and the commit are chained. The marker is first cleared from every entry by
    // setting the group to an empty text, then set on id, which also becomes partyOwn. An id that
    // no stored row has still returns true, leaving the marker on no entry.
    if (t && execBound(clear, QStringLiteral("update CKPersonalInfoTable set 分组='' where 分组=?"), {groupDefaultIssuer})
        && execBound(set, QStringLiteral("update CKPersonalInfoTable set 分组=?,单位类型=? where ID=?"),
                     {groupDefaultIssuer, partyOwn, id})
        && t.commit())
        return true;
    if (error) {
        // The error reported is the clearing update's, else the setting update's, else the
        // transaction's text, which covers a failed start or commit.
        const QSqlError e = clear.lastError().isValid() ? clear.lastError() : set.lastError();
        *error = e.isValid() ? store::errorMessage(m_db, e) : t.errorText();
    }
    return false;
}

int PersonStore::deleteAll(const QString &partyType, QString *error) const
{
    const QString type = partyType.trimmed();
    QSqlQuery q(m_db);
    // A blank type deletes every entry; otherwise only entries of exactly that party type are
    // deleted.
    const bool ok = type.isEmpty()
                        ? execBound(q, QStringLiteral("delete from CKPersonalInfoTable"), {})
                        : execBound(q, QStringLiteral("delete from CKPersonalInfoTable where 单位类型=?"), {type});
    if (!ok) {
        if (error)
            *error = store::errorMessage(m_db, q.lastError());
        return -1;
    }
    return q.numRowsAffected();
}

int PersonStore::deleteByIds(const QVariantList &ids, QString *error) const
{
    return deleteRowsByKeys(m_db, QStringLiteral("CKPersonalInfoTable"), QStringLiteral("ID"), ids, error);
}

int PersonStore::count() const
{
    QSqlQuery q(m_db);
    // -1 marks a failed query, distinct from an empty table's 0.
    if (!execBound(q, QStringLiteral("select count(*) from CKPersonalInfoTable"), {}) || !q.next())
        return -1;
    return q.value(0).toInt();
}

QStringList PersonStore::loadClassPersonPaths() const
{
    return loadList(QStringLiteral("select FullPathName from ClassPerson order by FullPathName"), {}, true);
}

QString normalizedPartyType(const QString &chosen)
{
    // Anything other than partyOwn, an empty text included, becomes partyPartner.
    return chosen == partyOwn ? partyOwn : partyPartner;
}

Person overlayBillParty(const Person &entry, const Person &party)
{
    // 17 of the 22 texts are carried over. TaxNo, InputCode, Group, PartyType and Remark stay as
    // the entry has them, and so does the ID.
    static const Person::Field carried[] = {
        Person::FullName, Person::Country,  Person::Mobile,      Person::Contact,     Person::Address,
        Person::Phone,    Person::Province, Person::City,        Person::Town,        Person::ZipCode,
        Person::Bank,     Person::BankAccount, Person::BankAddress, Person::BankNo, Person::Def1,
        Person::Def2,     Person::Def3,
    };
    Person result = entry;
    // Only the bill party's non-empty texts overwrite the entry's, so an empty bill field keeps
    // what is stored.
    for (const Person::Field f : carried)
        if (!party.text(f).isEmpty())
            result.setText(f, party.text(f));
    // This is the reverse default of normalizedPartyType: only partyPartner stays partyPartner,
    // and any other type, empty included, becomes partyOwn.
    result.setPartyType(party.partyType() == partyPartner ? partyPartner : partyOwn);
    return result;
}

} // namespace moque::refdata
