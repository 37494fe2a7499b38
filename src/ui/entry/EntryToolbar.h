#pragma once

#include <QKeySequence>
#include <QToolBar>

class QShortcut;
class QToolButton;
class QVBoxLayout;

namespace moque::ui {

// A bill window's toolbar (toolBarCheck): its buttons by component name in
// the order they are added, keys that reach the main ones however narrow the
// window is, and its place at the top or the bottom of the window.
class EntryToolbar : public QToolBar
{
    Q_OBJECT
public:
    EntryToolbar(QWidget *window, QVBoxLayout *windowLayout);

    QToolButton *addButton(const QString &name, const QString &caption);
    // The key works anywhere in the window and shows in the button's tooltip.
    QShortcut *addKey(QKeySequence::StandardKey key, QToolButton *button);
    void hideButton(const QToolButton *button);

    bool atBottom() const;
    // 下/上: the button that moves the toolbar says where it would go.
    void dockAtBottom(bool bottom, QToolButton *moveButton);

private:
    QWidget *m_window;
    QVBoxLayout *m_layout;
};

} // namespace moque::ui
