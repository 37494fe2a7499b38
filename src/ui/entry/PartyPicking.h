#pragma once

#include "entry/BillKind.h"

#include <QObject>

namespace moque::app {
class AppCore;
}

namespace moque::ui {

class BillForm;
class BillPanel;
class FieldPickers;

// A bill's parties taken from the address book: by the red circle beside a
// party's name box, by Enter in the name box (full name or input code), or
// by a name chosen from the box's list.
class PartyPicking : public QObject
{
    Q_OBJECT
public:
    PartyPicking(moque::app::AppCore &core, const entry::BillKind &kind, BillForm &form, entry::BillState &state,
                 FieldPickers &pickers, QWidget *window);

    void connectTo(const BillPanel &panel);

private:
    void pick(const entry::PartyShape &kindShape, entry::BillField::Party party);
    void lookUp(entry::BillField::Party party);

    moque::app::AppCore &m_core;
    const entry::BillKind &m_kind;
    BillForm &m_form;
    entry::BillState &m_state;
    FieldPickers &m_pickers;
    QWidget *m_window;
};

} // namespace moque::ui
