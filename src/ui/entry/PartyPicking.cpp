/*
 * Ties a bill's two parties to the address book through three paths that all end in
 * BillForm::setParty: the shape button beside each party opens the address book picker, Enter in
 * the party's full-name combo looks up the typed text, and choosing an item from that combo's list
 * looks up the chosen name. connectTo reads the buttons from the panel and the combos from the
 * form, so it needs both built first.
 */
#include "ui/entry/PartyPicking.h"

#include "app/AppCore.h"
#include "refdata/PersonStore.h"
#include "ui/entry/BillForm.h"
#include "ui/entry/BillPanel.h"
#include "ui/entry/FieldPickers.h"
#include "ui/refdata/AddressBookWindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

namespace moque::ui {

using refdata::Person;
using Party = entry::BillField::Party;

PartyPicking::PartyPicking(app::AppCore &core, const entry::BillKind &kind, BillForm &form, entry::BillState &state,
                           FieldPickers &pickers, QWidget *window)
    : m_core(core), m_kind(kind), m_form(form), m_state(state), m_pickers(pickers), m_window(window)
{
}

void PartyPicking::connectTo(const BillPanel &panel)
{
    // Each button passes its kind's party shape, which gives the address book picker its party
    // type and caption.
    connect(panel.shape(Party::Own), &QToolButton::clicked, this, [this] { pick(m_kind.ownShape, Party::Own); });
    connect(panel.shape(Party::Partner), &QToolButton::clicked, this,
            [this] { pick(m_kind.partnerShape, Party::Partner); });
    for (const Party party : {Party::Own, Party::Partner}) {
        auto *combo =
            qobject_cast<QComboBox *>(m_form.control(entry::partyControl(m_kind.fields, party, Person::FullName)));
        // A kind whose field table has no full-name combo for a party gets no Enter or list
        // handling for that party.
        if (!combo)
            continue;
        connect(combo->lineEdit(), &QLineEdit::returnPressed, this, [this, party] { lookUp(party); });
        connect(combo, &QComboBox::activated, this, [this, combo, party](int index) {
            // The change is reported even while a bill loads; only the lookup is skipped then, so
            // loading does not pull the address book's entry into the form.
            m_state.valueChanged();
            if (m_state.isLoading())
                return;
            // A name not in the book leaves the party as it stands.
            if (const auto found = m_core.people().findByFullName(combo->itemText(index)))
                m_form.setParty(party, found);
        });
        m_pickers.selectAllOnDoubleClick(combo->lineEdit());
    }
}

void PartyPicking::pick(const entry::PartyShape &kindShape, Party party)
{
    // The field pickers are hidden before the address book window opens.
    m_pickers.hidePickers();
    const std::optional<Person> person =
        AddressBookWindow::fetchOnePerson(m_core, kindShape.partyType, kindShape.pickCaption, m_window);
    // A cancelled pick gives an empty optional, which reaches setParty only when the kind's
    // emptyPickClears is set; otherwise the party stays as it was.
    if (person || m_kind.emptyPickClears)
        m_form.setParty(party, person);
}

void PartyPicking::lookUp(Party party)
{
    const QString name = m_form.text(entry::partyControl(m_kind.fields, party, Person::FullName)).trimmed();
    if (name.isEmpty())
        return;
    const refdata::PersonStore &people = m_core.people();
    // The full name is tried first and the input code only when no full name matches; when neither
    // matches, the box keeps what was typed.
    std::optional<Person> found = people.findByFullName(name);
    if (!found)
        found = people.findByInputCode(name);
    if (found)
        m_form.setParty(party, found);
}

} // namespace moque::ui
