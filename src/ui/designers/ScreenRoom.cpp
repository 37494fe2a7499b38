#include "ui/designers/ScreenRoom.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace moque::ui {

namespace {

// A window not shown yet has no frame: room for a title bar and borders.
QSize frameAllowance(const QWidget *window)
{
    if (window->isVisible()) {
        const QSize frame = window->frameGeometry().size() - window->geometry().size();
        if (!frame.isEmpty())
            return frame;
    }
    return {16, 40};
}

} // namespace

QRect screenRoom(const QWidget *window)
{
    const QWidget *opener = window->parentWidget() ? window->parentWidget()->window() : window;
    const QScreen *screen = opener->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1366, 768);
}

void fitToScreen(QWidget *window)
{
    // The hint of a window not shown yet counts once the style has sized its parts.
    window->ensurePolished();
    const QSize wanted = window->sizeHint();
    const QRect room = screenRoom(window);
    const QSize frame = frameAllowance(window);
    const QSize size = wanted.boundedTo(room.size() - frame).expandedTo(window->minimumSize());
    window->resize(size);
    // The frame's top-left corner at the same place as the window's, kept in the room.
    const QSize outer = size + frame;
    QPoint corner = window->isVisible() ? window->frameGeometry().topLeft() : room.center() - QPoint(outer.width() / 2, outer.height() / 2);
    corner.setX(std::clamp(corner.x(), room.left(), std::max(room.left(), room.right() + 1 - outer.width())));
    corner.setY(std::clamp(corner.y(), room.top(), std::max(room.top(), room.bottom() + 1 - outer.height())));
    window->move(corner);
}

QSize WholeViewScrollArea::sizeHint() const
{
    const int frame = 2 * frameWidth();
    const QSize whole = !widget() ? QSize() : widgetResizable() ? widget()->sizeHint() : widget()->size();
    return whole + QSize(frame, frame);
}

} // namespace moque::ui
