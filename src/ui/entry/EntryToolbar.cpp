/*
 * Adds buttons to the window's toolbar as widgets in call order, binds window-wide keys to them
 * and shows each key in its button's tooltip. It docks at the top or the bottom by moving itself
 * inside the window's vertical layout, and it reads its place back from its index there.
 */
#include "ui/entry/EntryToolbar.h"

#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace moque::ui {

EntryToolbar::EntryToolbar(QWidget *window, QVBoxLayout *windowLayout)
    : QToolBar(window), m_window(window), m_layout(windowLayout)
{
    setObjectName(QStringLiteral("toolBarCheck"));
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
}

QToolButton *EntryToolbar::addButton(const QString &name, const QString &caption)
{
    auto *b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(caption);
    addWidget(b);
    return b;
}

QShortcut *EntryToolbar::addKey(QKeySequence::StandardKey key, QToolButton *button)
{
    auto *shortcut = new QShortcut(QKeySequence(key), m_window);
    // With this context the key fires while focus is anywhere inside the window, not only on the
    // toolbar, and not while focus is in another window.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    button->setToolTip(shortcut->key().toString(QKeySequence::NativeText));
    return shortcut;
}

void EntryToolbar::hideButton(const QToolButton *button)
{
    const QList<QAction *> all = actions();
    for (QAction *a : all)
        if (widgetForAction(a) == button)
            a->setVisible(false);
}

bool EntryToolbar::atBottom() const
{
    // Any index but 0 counts as the bottom, including -1 when the layout does not hold the
    // toolbar.
    return m_layout->indexOf(this) != 0;
}

void EntryToolbar::dockAtBottom(bool bottom, QToolButton *moveButton)
{
    m_layout->removeWidget(this);
    if (bottom)
        m_layout->addWidget(this);
    else
        m_layout->insertWidget(0, this);
    moveButton->setText(bottom ? QStringLiteral("上") : QStringLiteral("下"));
}

} // namespace moque::ui
