/*
 * Works out the Tab order of a bill form's controls from their places and moves the focus along
 * it. The order is rebuilt from the controls visible and enabled at each call, so hidden or
 * disabled controls drop out of it.
 */
#include "ui/entry/FocusChain.h"

#include "entry/BillFields.h"
#include "ui/entry/BillForm.h"

#include <QCheckBox>
#include <QScrollArea>

namespace moque::ui {

using entry::BillField;

FocusChain::FocusChain(const entry::BillKind &kind, const BillForm &form, QWidget *panel, QScrollArea *scroll)
    : m_kind(kind), m_form(form), m_panel(panel), m_scroll(scroll)
{
}

QList<QWidget *> FocusChain::sequence() const
{
    QList<QWidget *> shown;
    QList<entry::FieldPlace> places;
    // shown and places grow together, so each index readingOrder returns picks the widget at the
    // same index.
    const auto add = [&](QWidget *w, BillField::Block block) {
        if (w->isVisibleTo(m_panel) && w->isEnabled()) {
            shown.append(w);
            places.append({block, w->geometry()});
        }
    };
    for (const auto &[w, field] : m_form.fields())
        if (!field->readOnly)
            add(w, m_kind.tabsPartByPart ? field->block : BillField::Block::Contents);
    for (QCheckBox *box : m_form.optionBoxes())
        add(box, BillField::Block::Contents);
    QList<QWidget *> sequence;
    for (const qsizetype i : entry::readingOrder(places))
        sequence.append(shown.at(i));
    return sequence;
}

bool FocusChain::move(QWidget *current, bool next) const
{
    const QList<QWidget *> chain = sequence();
    const qsizetype at = chain.indexOf(current);
    // A control outside the chain, such as an open picker or a read-only field, leaves the focus
    // where it is.
    if (at < 0)
        return false;
    // Backward adds size minus one to wrap: with 5 controls, going back from index 0 gives (0 + 4)
    // % 5 = 4, the last one, and going on from 4 gives 5 % 5 = 0.
    QWidget *target = chain.at((at + (next ? 1 : chain.size() - 1)) % chain.size());
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    m_scroll->ensureWidgetVisible(target);
    return true;
}

void FocusChain::focusFirstField() const
{
    QWidget *first = m_form.control(m_kind.firstField);
    const QList<QWidget *> chain = sequence();
    // The kind's first field is used only when it is in the chain; otherwise the first control of
    // the order, and an empty chain focuses nothing.
    if (first && chain.contains(first))
        first->setFocus(Qt::OtherFocusReason);
    else if (!chain.isEmpty())
        chain.first()->setFocus(Qt::OtherFocusReason);
}

} // namespace moque::ui
