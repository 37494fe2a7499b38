/*
 * Applies the template cache's placements to a window's input controls. placeControls asks the
 * print item store for the field names of a kind and passes each one to placeControl. placeControl
 * looks the name up, moves and sizes the widget or hides it, repaints its parent, and writes the
 * cached start value if there is one. setStartValue chooses how to write that text from the
 * control's class.
 */
#include "ui/templates/FormPlacement.h"

#include "common/Dialogs.h"
#include "templates/PrintItemStore.h"
#include "templates/TemplateCache.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace moque::ui {

namespace {

// Only the first class that matches is written. A checkable button is ticked whatever the text
// says. Buttons that cannot be checked, and controls of any other class, keep their value.
void setStartValue(QWidget *control, const QString &text)
{
    if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        edit->setText(text);
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        // An editable combo shows the text as typed even when no item matches it. A fixed combo
        // only moves to an item whose text matches.
        if (combo->isEditable())
            combo->setEditText(text);
        else
            combo->setCurrentText(text);
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(control)) {
        memo->setPlainText(text);
    } else if (auto *rich = qobject_cast<QTextEdit *>(control)) {
        rich->setPlainText(text);
    } else if (auto *label = qobject_cast<QLabel *>(control)) {
        label->setText(text);
    } else if (auto *button = qobject_cast<QAbstractButton *>(control); button && button->isCheckable()) {
        // Any start value ticks a tick box.
        button->setChecked(true);
    }
}

} // namespace

void placeControl(const QString &fieldName, const templates::TemplateCacheFile &cache, const ControlLookup &lookup)
{
    QWidget *control = lookup(fieldName);
    if (!control)
        return;
    const templates::Placement p = cache.placement(fieldName);
    if (p.visible) {
        control->setGeometry(p.x, p.y, p.w, p.h);
        control->show();
    } else {
        control->hide();
    }
    // Repainting the parent clears the area a moved or hidden control has left.
    if (QWidget *window = control->parentWidget())
        window->update();
    // An empty start value leaves the control's current value as it is.
    if (!p.defaultText.isEmpty())
        setStartValue(control, p.defaultText);
}

void placeControls(const QString &kind, const ControlLookup &control, const templates::TemplateCacheFile *cache,
                   templates::PrintItemStore &items, Dialogs &dialogs)
{
    if (!cache)
        return;
    QString error;
    const QStringList names = items.fieldNames(kind, &error);
    // A failure is recognised by a non-empty message, not by an empty list, so a kind with no
    // fields passes silently.
    if (!error.isEmpty()) {
        dialogs.error(QStringLiteral("调入项目参数失败!") + error);
        return;
    }
    for (const QString &name : names)
        placeControl(name, *cache, control);
}

} // namespace moque::ui
