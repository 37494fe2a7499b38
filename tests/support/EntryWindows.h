#pragma once

#include "support/Widgets.h"
#include "ui/entry/EntryWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHash>
#include <QInputMethodEvent>
#include <QSet>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <functional>
#include <memory>

// Driving a bill entry window as a user does: open it active, read what a
// control shows, type into a box and leave it.
namespace moque::test {

// The window shown and active, so that focus moves as it does on a desk.
template<class Window>
std::unique_ptr<Window> openActive(app::AppCore &core)
{
    auto w = std::make_unique<Window>(core);
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w.get()))
        qWarning("the %s did not become active", w->metaObject()->className());
    return w;
}

// The text a control of the window shows.
inline QString shownText(const ui::EntryWindow &w, const QString &name)
{
    const QWidget *c = w.control(name);
    if (auto *edit = qobject_cast<const QLineEdit *>(c))
        return edit->text();
    if (auto *combo = qobject_cast<const QComboBox *>(c))
        return combo->currentText();
    if (auto *memo = qobject_cast<const QPlainTextEdit *>(c))
        return memo->toPlainText();
    return {};
}

// Types over what a box holds and leaves it, as Tab would.
inline void enterText(ui::EntryWindow &w, const QString &name, const QString &text)
{
    QWidget *c = w.control(name);
    c->setFocus(Qt::TabFocusReason);
    auto *edit = qobject_cast<QLineEdit *>(c);
    if (!edit)
        edit = qobject_cast<QComboBox *>(c)->lineEdit();
    replaceText(edit, text);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(c, &out);
}

// The bill's field that has the keyboard: a combo box for its line edit, the
// box under a floating picker for the picker.
inline QWidget *focusedField(const ui::EntryWindow &w)
{
    QWidget *f = QApplication::focusWidget();
    if (f && qobject_cast<QComboBox *>(f->parentWidget()))
        f = f->parentWidget();
    if (!f || entry::findField(w.kind().fields, f->objectName()))
        return f;
    for (QWidget *box : f->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (box != f && !box->isHidden() && box->geometry() == f->geometry()
            && entry::findField(w.kind().fields, box->objectName()))
            return box;
    return f;
}

// Types where the keyboard is, as an input method commits text of any script.
inline void typeAtFocus(const QString &text)
{
    QWidget *f = QApplication::focusWidget();
    if (auto *combo = qobject_cast<QComboBox *>(f))
        f = combo->lineEdit();
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(f, &commit);
}

inline void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

// What Tab should reach: the input fields the template shows and the option boxes.
inline QSet<QWidget *> tabbedFields(const ui::EntryWindow &w)
{
    QSet<QWidget *> shown;
    for (const entry::BillField &f : w.kind().fields)
        if (f.isInput() && !f.readOnly && w.control(f.name)->isVisibleTo(&w))
            shown << w.control(f.name);
    for (QCheckBox *box : w.optionBoxes())
        if (box->isVisibleTo(&w))
            shown << box;
    return shown;
}

// Tabs once round the bill from where the keyboard is: in each field types its
// text of `typed`, then lets `inField` press what else it wants. The names of
// the fields visited, in order.
inline QStringList tabRound(const ui::EntryWindow &w, const QHash<QString, QString> &typed,
                            const std::function<void(const QString &field)> &inField = {})
{
    QStringList round;
    const qsizetype steps = tabbedFields(w).size();
    for (qsizetype step = 0; step < steps; ++step) {
        const QWidget *f = focusedField(w);
        const QString name = f ? f->objectName() : QStringLiteral("nothing");
        round << name;
        if (typed.contains(name))
            typeAtFocus(typed.value(name));
        if (inField)
            inField(name);
        pressKey(Qt::Key_Tab);
    }
    return round;
}

// The object names of the widgets.
inline QSet<QString> namesOf(const QSet<QWidget *> &widgets)
{
    QSet<QString> names;
    for (const QWidget *w : widgets)
        names << w->objectName();
    return names;
}

} // namespace moque::test
