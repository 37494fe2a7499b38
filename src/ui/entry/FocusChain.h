#pragma once

#include "entry/BillKind.h"

#include <QList>

class QScrollArea;
class QWidget;

namespace moque::ui {

class BillForm;

// Tab through a bill as a person reads the form: the shown fields block by
// block, the option boxes with the contents, each row by row as the template
// places them, round and round without leaving the bill.
class FocusChain
{
public:
    FocusChain(const entry::BillKind &kind, const BillForm &form, QWidget *panel, QScrollArea *scroll);

    QList<QWidget *> sequence() const;
    // Moves the focus on from the control (back with `next` false), scrolling
    // it into sight; false when the control is no part of the sequence.
    bool move(QWidget *current, bool next) const;
    // A new bill starts in the kind's first field (the waybill's receiver name:
    // the sender usually stays), or in the first field the template shows.
    void focusFirstField() const;

private:
    const entry::BillKind &m_kind;
    const BillForm &m_form;
    QWidget *m_panel;
    QScrollArea *m_scroll;
};

} // namespace moque::ui
