/*
 * Specializes the shared invoice window for the freight kind, with six charge lines and the
 * Freight form. The sender is written into the partner party and the receiver into the own party.
 * Besides the amount options on the strip, it adds one tool button that copies the own party's
 * full name into the address book as an own-type person.
 */
#include "ui/entry/FreightInvoiceWindow.h"

#include "app/AppCore.h"
#include "ui/refdata/AddressEntryDialog.h"

#include <QToolButton>

namespace moque::ui {

using refdata::Person;
using Party = entry::BillField::Party;

FreightInvoiceWindow::FreightInvoiceWindow(app::AppCore &core, QWidget *parent)
    : InvoiceWindow(core, entry::freightInvoiceKind(), 6, entry::InvoiceForm::Freight, parent)
{
    setUp(*this);
}

QString FreightInvoiceWindow::kindName()
{
    return entry::freightInvoiceKind().name;
}

void FreightInvoiceWindow::setSender(const std::optional<Person> &person)
{
    // An empty optional returns without touching the partner party; only a present person replaces
    // it.
    if (person)
        setParty(Party::Partner, person);
}

void FreightInvoiceWindow::setReceiver(const std::optional<Person> &person)
{
    if (person)
        setParty(Party::Own, person);
}

void FreightInvoiceWindow::addKindButtons()
{
    connect(addToolButton(QStringLiteral("btSaveSKRen"), QStringLiteral("存收款人")), &QToolButton::clicked, this,
            &FreightInvoiceWindow::savePayeeToAddressBook);
}

void FreightInvoiceWindow::addStripOptions(OptionStrip *strip)
{
    addAmountOptions(strip);
}

void FreightInvoiceWindow::savePayeeToAddressBook()
{
    const QString name = text(entry::partyControl(kind().fields, Party::Own, Person::FullName)).trimmed();
    Person person;
    // The customer placeholder text counts as no name, so the book receives an empty name rather
    // than the placeholder itself.
    person.setText(Person::FullName, name == entry::customerPlaceholder() ? QString() : name);
    person.setText(Person::PartyType, refdata::partyOwn);
    AddressEntryDialog::savePersonToBook(core(), &person, this);
}

} // namespace moque::ui
