#include "ui/entry/ToolbarKeys.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QToolBar>

namespace moque::ui {

ToolbarKeys::ToolbarKeys(QWidget *window, QToolBar *toolBar)
    : QObject(window)
    , m_window(window)
    , m_toolBar(toolBar)
{
    window->installEventFilter(this);
}

QAbstractButton *ToolbarKeys::buttonFor(const QKeyEvent &key) const
{
    if (key.modifiers() != Qt::AltModifier)
        return nullptr;
    const QKeySequence pressed(key.keyCombination());
    const QList<QAction *> actions = m_toolBar->actions();
    for (QAction *a : actions) {
        // Buttons the bar has moved out of sight still count; hidden commands do not. A greyed
        // button keeps its letter, so that the key never falls through to the next one (关闭&C).
        auto *button = qobject_cast<QAbstractButton *>(m_toolBar->widgetForAction(a));
        if (button && a->isVisible() && QKeySequence::mnemonic(button->text()) == pressed)
            return button;
    }
    return nullptr;
}

bool ToolbarKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (QAbstractButton *button = buttonFor(*key)) {
            // Claimed here, the key press goes to the focused control instead of the shortcuts.
            key->accept();
            m_claimed = button;
            m_key = key->keyCombination();
            QObject *target = QApplication::focusWidget();
            m_keyTarget = target ? target : m_window;
            m_keyTarget->installEventFilter(this);
            return true;
        }
    }
    if (watched == m_keyTarget && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->keyCombination() == m_key) {
            // The letter of the key must not land in the focused box.
            if (watched != m_window)
                watched->removeEventFilter(this);
            m_keyTarget = nullptr;
            if (QAbstractButton *button = m_claimed)
                button->click();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace moque::ui
