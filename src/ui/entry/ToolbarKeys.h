#pragma once

#include <QKeyCombination>
#include <QObject>
#include <QPointer>

class QAbstractButton;
class QKeyEvent;
class QToolBar;
class QWidget;

namespace moque::ui {

// Gives a bill window's toolbar commands their Alt letters while the focus is in
// the window. The main window's menu bar takes some of the same letters
// (打印设置(&P), 历史开票管理(&S)); two owners of one key make Qt only move the
// focus, so the window claims the key before Qt looks for shortcuts and runs
// the command itself. Where two buttons of the bar share a letter, the first wins
// (复制(&C) over 关闭&C).
class ToolbarKeys : public QObject
{
public:
    ToolbarKeys(QWidget *window, QToolBar *toolBar);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAbstractButton *buttonFor(const QKeyEvent &key) const;

    QWidget *m_window;
    QToolBar *m_toolBar;
    // The command claimed, run when its key press reaches the focused control.
    QPointer<QAbstractButton> m_claimed;
    QPointer<QObject> m_keyTarget;
    QKeyCombination m_key;
};

} // namespace moque::ui
