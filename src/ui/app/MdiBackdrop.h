#pragma once

#include <QImage>
#include <QObject>

class QMdiArea;
class QPlainTextEdit;
class QPoint;

namespace moque::app {
class AppCore;
}

namespace moque::ui {

// What the empty MDI area shows: the system background picture (sys_bg.jpg,
// when the option is on) or the first-use notes over it; a right click on the
// empty area asks for the background menu.
class MdiBackdrop : public QObject
{
    Q_OBJECT
public:
    MdiBackdrop(app::AppCore &core, QMdiArea &area);

    // Reads the picture when the option is on; shows it unless the notes do.
    void loadBackground();
    void showBackground(bool shown);
    bool backgroundShown() const { return m_backgroundShown; }
    // 第一次用: shows the notes, or hides them and shows the background again.
    void toggleNotes();
    bool notesVisible() const;
    // The area changed size: the notes close, the picture is scaled again.
    void areaResized();

Q_SIGNALS:
    void notesHidden();
    // A right click on the area with no window open.
    void menuRequested(const QPoint &globalPos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    app::AppCore &m_core;
    QMdiArea &m_area;
    QPlainTextEdit *m_notes = nullptr;
    QImage m_background;
    bool m_backgroundShown = false;
};

} // namespace moque::ui
