/*
 * Turns free address text into waybill recipients. AddressRecognizer splits the text into fields,
 * and recipient trims each field into a WaybillParty and rewrites the street address with
 * addressWithDivisions according to the 含省市 option. The database constructor loads the
 * substitution pairs and that option once, and later calls read only the copies held, so
 * setContainDivisions changes what the following recipient calls produce. missing then checks a
 * finished recipient against what a waybill needs.
 */
#include "batch/RecipientRecognition.h"

#include "settings/Options.h"
#include "store/BoundQuery.h"

#include <QSqlQuery>

#include <algorithm>

namespace moque::batch {

QString addressWithDivisions(const QString &address, const QString &province, const QString &city,
                             const QString &town, bool containDivisions)
{
    QString result = address.trimmed();
    const qsizetype space = result.indexOf(QLatin1Char(' '));
    if (space >= 0)
        result.remove(space, 1);
    QStringList divisions{province.trimmed(), city.trimmed(), town.trimmed()};
    // Worked example: province 北京, city 北京市, town 朝阳区 and address 朝阳路1号 first give front 北京. Then
    // 北京市 starts with last 北京, so 北京 is chopped and front becomes 北京市, and then 北京市朝阳区, giving
    // 北京市朝阳区朝阳路1号. A division already present in front or in the address is skipped.
    if (containDivisions) {
        // A municipality is its own province and city: "北京" + "北京市" is written once.
        QString front;
        QString last;
        for (const QString &division : divisions) {
            if (division.isEmpty() || (front + result).contains(division))
                continue;
            if (!last.isEmpty() && division.startsWith(last))
                front.chop(last.size());
            front += division;
            last = division;
        }
        return front + result;
    }
    // The longest first, so that "北京市" goes whole before "北京" could split it.
    std::stable_sort(divisions.begin(), divisions.end(),
                     [](const QString &a, const QString &b) { return a.size() > b.size(); });
    // Only the first occurrence of each division is removed, and any leading ASCII commas left
    // behind are stripped. For 北京市朝阳区,朝阳路1号 with the same divisions, 北京市 goes, then 朝阳区, then the
    // comma, leaving 朝阳路1号; 北京 then finds nothing.
    for (const QString &division : divisions) {
        if (division.isEmpty())
            continue;
        const qsizetype at = result.indexOf(division);
        if (at >= 0)
            result = result.remove(at, division.size()).trimmed();
        while (result.startsWith(QLatin1Char(',')))
            result = result.mid(1).trimmed();
    }
    return result;
}

RecipientRecognition::RecipientRecognition(QSqlDatabase db)
    : RecipientRecognition(substitutions(db), containDivisionsOption(db))
{
}

RecipientRecognition::RecipientRecognition(AddressRecognizer::Substitutions substitutions, bool containDivisions)
    : m_recognizer(std::move(substitutions)), m_containDivisions(containDivisions)
{
}

AddressRecognizer::Substitutions RecipientRecognition::substitutions(QSqlDatabase db)
{
    AddressRecognizer::Substitutions subs;
    QSqlQuery q(db);
    // A failed query yields no substitutions rather than an error, and rows with an empty first
    // code are dropped, so every pair has something to replace.
    if (!store::execBound(q, QStringLiteral("select 一级代码,二级代码 from DMTable2 where 类型=?"),
                          QVariantList{QStringLiteral("其他字符")}))
        return subs;
    while (q.next()) {
        const QString from = q.value(0).toString();
        if (!from.isEmpty())
            subs.append({from, q.value(1).toString()});
    }
    return subs;
}

bool RecipientRecognition::containDivisionsOption(QSqlDatabase db)
{
    // Only the exact stored text "checked" turns the option on; any other or missing value means
    // off.
    return settings::Options(db).getConfigByname(QStringLiteral("checkContainSS")) == QStringLiteral("checked");
}

refdata::WaybillParty RecipientRecognition::recipient(const QString &text, AddressRecognizer::Layout layout) const
{
    const RecognizedAddress found = m_recognizer.recognize(text, layout);
    refdata::WaybillParty p;
    p.reset();
    p.setFullName(found.company.trimmed());
    p.setContact(found.name.trimmed());
    p.setPhone(found.phone.trimmed());
    p.setMobile(found.mobile.trimmed());
    p.setZipCode(found.zipcode.trimmed());
    p.setCountry(found.country.trimmed());
    p.setProvince(found.province.trimmed());
    p.setCity(found.city.trimmed());
    p.setTown(found.district.trimmed());
    // The divisions passed here are the already trimmed fields, so the containment and removal
    // tests match the values stored in the recipient.
    p.setAddress(addressWithDivisions(found.address, p.province(), p.city(), p.town(), m_containDivisions).trimmed());
    p.setDestination(p.city());
    return p;
}

QList<refdata::WaybillParty> RecipientRecognition::recipients(const QStringList &texts,
                                                            AddressRecognizer::Layout layout) const
{
    QList<refdata::WaybillParty> found;
    for (const QString &text : texts)
        found << recipient(text, layout);
    return found;
}

QStringList RecipientRecognition::missing(const refdata::WaybillParty &person)
{
    QStringList lacks;
    // Each check is independent, so one recipient can get up to four texts, always in this order;
    // a phone alone or a mobile alone satisfies the second check.
    if (person.contact().trimmed().isEmpty())
        lacks << QStringLiteral("没有联系人");
    if (person.mobile().trimmed().isEmpty() && person.phone().trimmed().isEmpty())
        lacks << QStringLiteral("没有手机或电话");
    if (person.province().trimmed().isEmpty() || person.city().trimmed().isEmpty())
        lacks << QStringLiteral("没有省或市");
    if (person.address().trimmed().isEmpty())
        lacks << QStringLiteral("没有详细地址");
    return lacks;
}

} // namespace moque::batch
