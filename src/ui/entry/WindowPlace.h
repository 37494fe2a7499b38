#pragma once

#include <QString>

class QMdiSubWindow;
class QScrollArea;
class QSize;
class QWidget;

namespace moque::settings {
class UserSettings;
}

namespace moque::ui {

// Where a bill window stood and where its toolbar was docked, kept in
// Config.ini under the kind's section for the next time it opens.
class WindowPlace
{
public:
    WindowPlace(settings::UserSettings &settings, const QString &section);

    // Moves the window's frame back; true when the toolbar was at the bottom.
    bool restore(QWidget *frame) const;
    void store(const QWidget *frame, bool toolbarAtBottom);

    // Gives the sub-window the size of its form with the title bar and borders
    // and keeps it inside its area, where a form too large scrolls.
    static void fitInArea(QMdiSubWindow *frame, const QSize &framed, const QScrollArea &scroll);

private:
    settings::UserSettings &m_settings;
    QString m_section;
};

} // namespace moque::ui
