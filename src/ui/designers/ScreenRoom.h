#pragma once

#include <QRect>
#include <QScrollArea>
#include <QSize>

namespace moque::ui {

// The part of the screen a window may take: the available geometry (without
// panels and docks) of the screen its opener is on, else of the primary screen.
QRect screenRoom(const QWidget *window);

// Gives the window its size hint as far as the room allows, room kept for
// the window frame, and moves it so that it lies whole in the room.
void fitToScreen(QWidget *window);

// A scroll area that asks for room to show its whole widget: a window sized
// to its hint within the screen shows the whole form when the screen has
// room for it, and scrolls otherwise.
class WholeViewScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override;
};

} // namespace moque::ui
