/*
 * Holds the export invoice's filling helpers. They tidy a typed exchange rate and fetch the
 * buyer's address book entry by name, which unsavedPartyDetails turns into the bank details a
 * saved invoice lacks. They also pick a starting currency, read the stored total looks through a
 * lookup the caller supplies, and choose the rate an opened invoice shows. openedRate reuses
 * typedRate's completeness test on the kept rate.
 */
#include "entry/ExportInvoiceAids.h"

#include "refdata/PersonStore.h"
#include "settings/Options.h"
#include "store/BoundQuery.h"

#include <QSqlRecord>

namespace moque::entry {

TypedRate typedRate(const QString &typed)
{
    TypedRate rate{typed, false};
    // Only the first full-width colon is removed and a later one stays. For example, "100:100："
    // becomes "100:100", whose ":" at index 3 is not last, so it is complete.
    const qsizetype wide = rate.text.indexOf(QChar(0xFF1A));
    if (wide >= 0)
        rate.text.remove(wide, 1);
    const qsizetype colon = rate.text.indexOf(u':');
    // A trailing colon, as in "100:", marks a rate still being typed, so it is not complete.
    rate.complete = colon >= 0 && !rate.text.endsWith(u':');
    return rate;
}

std::optional<refdata::Person> lastEntryNamed(QSqlDatabase db, const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    QSqlQuery q(db);
    if (!store::execBound(q, QStringLiteral("select * from CKPersonalInfoTable where trim(全称)=:name order by ID"),
                          {{":name", trimmed}}))
        return std::nullopt;
    std::optional<refdata::Person> found;
    // Rows arrive in ascending ID and each one overwrites found, so the row with the highest ID
    // wins.
    while (q.next()) {
        refdata::Person person;
        refdata::PersonStore::readFromRow(person, q.record());
        found = person;
    }
    return found;
}

QHash<QString, QString> unsavedPartyDetails(const BillFields &fields, BillField::Party party,
                                            const std::optional<refdata::Person> &entry)
{
    QHash<QString, QString> details;
    for (const BillField &field : partyFields(fields, party, true))
        if (field.column.isEmpty())
            details.insert(field.name, entry ? entry->text(*field.role) : QString());
    return details;
}

QString exportStartCurrency(const QStringList &currencies)
{
    static const QString usual = QStringLiteral("美元");
    // QStringList::value(0) gives an empty string when the list is empty.
    return currencies.contains(usual) ? usual : currencies.value(0);
}

ExportLook storedExportLook(const std::function<QString(const QString &name)> &stored)
{
    // Any stored text other than exactly "0" counts as on.
    const auto ticked = [&stored](const char *name) { return stored(QString::fromLatin1(name)) != QLatin1String("0"); };
    ExportLook look;
    look.capitalWithCurrencyName = ticked("cfgJEDXWithMoneyName");
    look.rmbCapitalWithRmb = ticked("cfgRMBJEDXWithRMB");
    look.totalWithCurrency = ticked("cfgTotalJEWithSheep");
    return look;
}

QString keptRate(const settings::Options &options, const QString &currency)
{
    const QString kept = options.getConfigByname(currency);
    // An empty option value counts as no rate kept.
    return kept.isEmpty() ? kDefaultRate : kept;
}

QString openedRate(const QString &savedRate, const QString &kept)
{
    const QString saved = savedRate.trimmed();
    if (!saved.isEmpty())
        return saved;
    const TypedRate rate = typedRate(kept);
    // An incomplete kept rate such as "100:" leaves the box empty rather than showing half a rate.
    return rate.complete ? rate.text : QString();
}

} // namespace moque::entry
