/*
 * Keeps a bill window's frame position and toolbar side in a settings section under PositionX,
 * PositionY and PositionBar. store flushes the settings at once. fitInArea sizes an MDI sub-window
 * to its form and keeps it inside the area's viewport.
 */
#include "ui/entry/WindowPlace.h"

#include "settings/UserSettings.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QScrollBar>

namespace moque::ui {

WindowPlace::WindowPlace(settings::UserSettings &settings, const QString &section)
    : m_settings(settings), m_section(section)
{
}

bool WindowPlace::restore(QWidget *frame) const
{
    const settings::IniFile &ini = m_settings.file();
    // Missing keys put the frame at 0,0. Only a stored "bottom" counts as the toolbar at the
    // bottom.
    frame->move(ini.value(m_section, QStringLiteral("PositionX"), QStringLiteral("0")).toInt(),
                ini.value(m_section, QStringLiteral("PositionY"), QStringLiteral("0")).toInt());
    return ini.value(m_section, QStringLiteral("PositionBar")) == QStringLiteral("bottom");
}

void WindowPlace::store(const QWidget *frame, bool toolbarAtBottom)
{
    settings::IniFile &ini = m_settings.file();
    ini.setValue(m_section, QStringLiteral("PositionX"), QString::number(frame->x()));
    ini.setValue(m_section, QStringLiteral("PositionY"), QString::number(frame->y()));
    ini.setValue(m_section, QStringLiteral("PositionBar"),
                 toolbarAtBottom ? QStringLiteral("bottom") : QStringLiteral("top"));
    m_settings.flush();
}

void WindowPlace::fitInArea(QMdiSubWindow *frame, const QSize &framed, const QScrollArea &scroll)
{
    const QSize room = frame->mdiArea()->viewport()->size();
    // Example: an 800×600 form in a 700×500 viewport. It is taller, so its width grows by the
    // vertical bar's width (say 16, giving 816). 816 is then wider than 700, so its height grows
    // by the horizontal bar's height. The result is bounded to 700×500.
    QSize fixed = framed;
    // A form taller than the area scrolls: its scroll bar takes room beside it, not from it.
    if (fixed.height() > room.height())
        fixed.rwidth() += scroll.verticalScrollBar()->sizeHint().width();
    if (fixed.width() > room.width())
        fixed.rheight() += scroll.horizontalScrollBar()->sizeHint().height();
    fixed = fixed.boundedTo(room);
    frame->setFixedSize(fixed);
    // The position is clamped so the whole frame stays in the viewport. Since fixed never exceeds
    // room, the upper bound is never below 0.
    frame->move(qBound(0, frame->x(), room.width() - fixed.width()),
                qBound(0, frame->y(), room.height() - fixed.height()));
}

} // namespace moque::ui
