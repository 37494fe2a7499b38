#pragma once

#include "batch/AddressRecognizer.h"
#include "refdata/Person.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace moque::batch {

// The street address as the 含省市 option writes it: with province, city and
// district in front (each only when the address does not hold it already),
// or with them taken out. Its first space goes either way.
QString addressWithDivisions(const QString &address, const QString &province, const QString &city,
                             const QString &town, bool containDivisions);

// Address text read into recipients the way the recognition window reads it:
// with the user's own substitutions (code list "其他字符") and the 含省市 option.
class RecipientRecognition
{
public:
    // Substitutions and option as the data file keeps them.
    explicit RecipientRecognition(QSqlDatabase db);
    RecipientRecognition(AddressRecognizer::Substitutions substitutions, bool containDivisions);

    static AddressRecognizer::Substitutions substitutions(QSqlDatabase db);
    // The 含省市 option ("checkContainSS").
    static bool containDivisionsOption(QSqlDatabase db);

    const AddressRecognizer &recognizer() const { return m_recognizer; }
    void setContainDivisions(bool contain) { m_containDivisions = contain; }

    // The recipient one address text describes, as the window hands it over
    // (目的站 = the city).
    refdata::WaybillParty recipient(const QString &text,
                                  AddressRecognizer::Layout layout = AddressRecognizer::Layout::Any) const;
    // One recipient per address text (as AddressBlockSplitter cuts a pasted block), in order.
    QList<refdata::WaybillParty> recipients(const QStringList &texts,
                                          AddressRecognizer::Layout layout = AddressRecognizer::Layout::Any) const;

    // What the recipient lacks for a waybill, one text each ("没有联系人" …);
    // empty when nothing is missing.
    static QStringList missing(const refdata::WaybillParty &person);

private:
    AddressRecognizer m_recognizer;
    bool m_containDivisions = false;
};

} // namespace moque::batch
