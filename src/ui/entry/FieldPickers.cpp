/*
 * Gives each field with a list picker a hidden editable combo box, the picker, which is laid over
 * the field's edit or memo while it is filled and writes its text back when it loses the focus;
 * fields naming the same picker share one box. One event filter sees the pickers, the field
 * controls, memo viewports and double-click edits, and routes picker events to pickerEvent, memo
 * double clicks to memoDoubleClicked and focus-ins to fieldEntered, then hands each field event to
 * the kind's aids. m_pickTarget ties an open picker to its field, and m_textBeforePick with
 * m_pickerKeptClosed let Esc restore the text without the picker reopening.
 */
#include "ui/entry/FieldPickers.h"

#include "entry/FieldLists.h"
#include "ui/entry/BillForm.h"
#include "ui/entry/KindAids.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>

namespace moque::ui {

using entry::BillField;

QComboBox *editableCombo(QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

// The blocker stops clear and addItems from emitting editTextChanged, so a picker that writes
// while choosing does not overwrite its field; index -1 followed by the saved text keeps the box
// showing what it showed rather than the first new item.
void replaceItems(QComboBox *combo, const QStringList &values)
{
    const QSignalBlocker blocker(combo);
    const QString shown = combo->currentText();
    combo->clear();
    combo->addItems(values);
    combo->setCurrentIndex(-1);
    combo->setEditText(shown);
}

FieldPickers::FieldPickers(QSqlDatabase db, const entry::BillKind &kind, BillForm &form, KindAids &aids,
                           std::function<int()> templateId, std::function<void()> tabOn, QObject *parent)
    : QObject(parent),
      m_db(db),
      m_kind(kind),
      m_form(form),
      m_aids(aids),
      m_templateId(std::move(templateId)),
      m_tabOn(std::move(tabOn))
{
}

void FieldPickers::makePickers(QWidget *panel)
{
    for (const BillField &field : m_kind.fields) {
        // A picker name that already has a box is skipped, so every field naming it reuses the
        // same combo.
        if (field.list.picker.isEmpty() || pickerOf(field))
            continue;
        QComboBox *combo = editableCombo(panel);
        combo->setObjectName(field.list.picker);
        combo->hide();
        combo->installEventFilter(this);
        // The line edit needs the filter as well, because key presses and double clicks reach it
        // rather than the combo itself.
        combo->lineEdit()->installEventFilter(this);
        m_selectAllOnDoubleClick.append(combo->lineEdit());
        m_pickers.append(combo);
        m_form.addControl(combo);
        if (field.list.writesWhileChoosing) {
            connect(combo, &QComboBox::editTextChanged, this, [this, combo](const QString &value) {
                // Writes only while the picker is open over a target, so text changes while it is
                // hidden or closed reach no field.
                if (m_pickTarget && combo->isVisible())
                    m_form.setText(m_pickTarget->objectName(), value);
            });
        }
    }
}

void FieldPickers::watchField(QWidget *control)
{
    if (auto *memo = qobject_cast<QPlainTextEdit *>(control))
        memo->viewport()->installEventFilter(this);
    control->installEventFilter(this);
}

void FieldPickers::selectAllOnDoubleClick(QLineEdit *edit)
{
    edit->installEventFilter(this);
    m_selectAllOnDoubleClick.append(edit);
}

QWidget *FieldPickers::standIn(QWidget *focused) const
{
    return m_pickTarget && m_pickers.contains(focused) ? m_pickTarget : focused;
}

void FieldPickers::hidePickers()
{
    for (QComboBox *p : std::as_const(m_pickers))
        p->hide();
}

QComboBox *FieldPickers::pickerOf(const BillField &field) const
{
    for (QComboBox *picker : m_pickers)
        if (picker->objectName() == field.list.picker)
            return picker;
    return nullptr;
}

void FieldPickers::fillList(const BillField &field, QComboBox *combo)
{
    // The list source may read other fields through the lookup by name; an empty result leaves the
    // current list untouched.
    const auto values = entry::FieldLists(m_db, m_kind)
                            .values(field, m_templateId(), [this](const QString &name) { return m_form.text(name); });
    if (values)
        replaceItems(combo, *values);
}

void FieldPickers::fillFirstValueLists()
{
    for (const auto &[w, field] : m_form.fields()) {
        auto *combo = qobject_cast<QComboBox *>(w);
        if (!combo || !field->list.firstByDefault)
            continue;
        fillList(*field, combo);
        // A box already holding text keeps it; only an empty box with a non-empty list takes the
        // first value.
        if (combo->currentText().isEmpty() && combo->count() > 0)
            combo->setCurrentIndex(0);
    }
}

void FieldPickers::openPicker(QComboBox *picker, const BillField &field, QWidget *target)
{
    // A city list is refilled on every opening; any other list is filled only while it is still
    // empty.
    if (picker->count() == 0 || field.list.kind == entry::ListSource::Kind::Cities)
        fillList(field, picker);
    m_pickTarget = target;
    // Saved so that Esc can put the field back as it was before picking.
    m_textBeforePick = m_form.text(target->objectName());
    {
        const QSignalBlocker blocker(picker);
        // Blocked so that showing the field's own text does not fire the write-while-choosing
        // handler.
        picker->setEditText(m_textBeforePick);
    }
    picker->setGeometry(target->geometry());
    picker->show();
    picker->raise();
    picker->setFocus(Qt::OtherFocusReason);
    // Typing replaces what the box held, as in any box reached by Tab.
    picker->lineEdit()->selectAll();
}

void FieldPickers::closePicker(QComboBox *picker)
{
    picker->hide();
    // With no target the choice goes nowhere; otherwise the picker's text becomes the field's
    // text.
    if (m_pickTarget)
        m_form.setText(m_pickTarget->objectName(), picker->currentText());
    m_pickTarget = nullptr;
}

void FieldPickers::cancelPicker(QComboBox *picker)
{
    QWidget *target = m_pickTarget;
    // Cleared before the focus moves: setFocus makes the picker lose the focus, and closePicker
    // then finds no target and cannot write the picker's text over the restored one.
    m_pickTarget = nullptr;
    if (target) {
        m_form.setText(target->objectName(), m_textBeforePick);
        // Marks the box so its coming focus-in does not reopen the picker; the mark is dropped on
        // the box's next focus-out.
        m_pickerKeptClosed = target;
        target->setFocus(Qt::OtherFocusReason);
    }
    picker->hide();
}

bool FieldPickers::eventFilter(QObject *watched, QEvent *event)
{
    // Consumed, so the double click only selects the whole text.
    if (event->type() == QEvent::MouseButtonDblClick && m_selectAllOnDoubleClick.contains(watched)) {
        static_cast<QLineEdit *>(watched)->selectAll();
        return true;
    }
    if (m_pickers.contains(watched))
        return pickerEvent(static_cast<QComboBox *>(watched), event) || QObject::eventFilter(watched, event);
    // Memo viewports are watched apart from the memo, so their double clicks are checked before
    // the field lookup, which finds no field for a viewport.
    if (event->type() == QEvent::MouseButtonDblClick && memoDoubleClicked(watched))
        return true;
    if (const BillField *field = m_form.fieldOf(watched)) {
        auto *w = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::FocusIn)
            fieldEntered(*field, w, static_cast<QFocusEvent *>(event)->reason());
        if (event->type() == QEvent::FocusOut && w == m_pickerKeptClosed)
            m_pickerKeptClosed = nullptr;
        // The aids see every event of a field, focus-ins that opened a picker included.
        m_aids.fieldEvent(*field, w, event);
        // A picker opened over the field took the focus: the field must not take
        // this focus-in after it lost the focus, or its caret stays drawn.
        if (event->type() == QEvent::FocusIn && !w->hasFocus())
            return true;
    }
    return QObject::eventFilter(watched, event);
}

// True when the picker used up the event.
bool FieldPickers::pickerEvent(QComboBox *picker, QEvent *event)
{
    // With its drop-down closed, Enter keeps the choice and goes on as Tab does.
    if (event->type() == QEvent::KeyPress && !picker->view()->isVisible()) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Tabbing on makes the picker lose the focus with a Tab reason, so closePicker writes
            // the choice into the field.
            m_tabOn();
            return true;
        }
        if (key == Qt::Key_Escape) {
            cancelPicker(picker);
            return true;
        }
    }
    // The picker's own drop-down takes the focus for a moment; that is not leaving.
    if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
        closePicker(picker);
    return false;
}

// A memo with a list opens its picker; any other takes its whole text.
bool FieldPickers::memoDoubleClicked(QObject *watched)
{
    // Returns false when the watched object is no memo's viewport, so the event goes on to the
    // other checks.
    for (const auto &[w, field] : m_form.fields()) {
        auto *memo = qobject_cast<QPlainTextEdit *>(w);
        if (!memo || watched != memo->viewport())
            continue;
        if (QComboBox *picker = pickerOf(*field))
            openPicker(picker, *field, memo);
        else
            memo->selectAll();
        return true;
    }
    return false;
}

// What entering a field does on every kind: a memo reached by Tab takes its
// whole text, an edit with a list opens its picker, a combo box fills its list.
void FieldPickers::fieldEntered(const BillField &field, QWidget *w, Qt::FocusReason reason)
{
    auto *memo = qobject_cast<QPlainTextEdit *>(w);
    if (memo && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason))
        memo->selectAll();
    // Edit fields stop here: they get a picker, or nothing, and never a list of their own.
    if (field.control == BillField::Control::Edit) {
        QComboBox *picker = pickerOf(field);
        if (picker && w != m_pickerKeptClosed)
            openPicker(picker, field, w);
        return;
    }
    auto *combo = qobject_cast<QComboBox *>(w);
    if (!combo)
        return;
    // The prompt goes away when the user comes to type; the bill holds no other value for it.
    if (!field.placeholder.isEmpty() && combo->currentText() == field.placeholder) {
        const QSignalBlocker blocker(combo);
        combo->setEditText(QString());
    }
    // Fixed lists keep their items and are neither refilled nor reset on entry.
    if (field.list.kind == entry::ListSource::Kind::Fixed)
        return;
    if (combo->count() == 0)
        fillList(field, combo);
    else if (field.list.firstByDefault)
        combo->setCurrentIndex(0);
}

} // namespace moque::ui
