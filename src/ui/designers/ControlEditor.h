#pragma once

#include "design/EntryLayout.h"

#include <QObject>
#include <QPointer>

class QEvent;
class QKeyEvent;
class QLabel;
class QWidget;

namespace moque {
class Dialogs;
}

namespace moque::ui {

class CaptionList;
class DesignPicture;
class EntryLayoutPage;

// The entry layout designer's work on the control being adjusted: shows its
// stored layout on the page, writes it back (one undo step a save), and moves
// and sizes it by the page's buttons, the keyboard and the mouse.
class ControlEditor : public QObject
{
    Q_OBJECT
public:
    // How a save reports its success: a message box, the window's title, or not at all.
    enum class Report { Box, Caption, Quiet };

    // The parts of the designer the editor shows in.
    struct Views
    {
        QWidget *window = nullptr;
        DesignPicture *picture = nullptr;
        EntryLayoutPage *page = nullptr;
        CaptionList *list = nullptr;
        QLabel *status = nullptr;   // what is adjusted
        QLabel *control = nullptr;  // the control's name
    };

    ControlEditor(Dialogs &dialogs, design::EntryLayout &layout, const Views &views,
                  QObject *parent = nullptr);

    // Another template: nothing is current, nothing is left to write.
    void setTemplate(int templateId);
    QWidget *current() const { return m_current; }
    bool isSaved() const { return m_saved; }

    void select(QWidget *control);
    // Shows the current control's stored values again (after undo or redo).
    void reload();
    void save(Report report);
    // Saves reporting in the title only.
    void saveSilently();
    // A change not yet written becomes a step of its own.
    void saveUnsaved();
    // Ctrl+arrow moves, Shift+arrow sizes the current control; false for other keys.
    bool handleKey(QKeyEvent *event);
    // The mouse and keys over a control of the picture.
    bool controlEvent(QWidget *control, QEvent *event);
    // The field caption of a control of the picture.
    QString captionOf(const QWidget *control) const;

private:
    void connectPage();
    void load(bool createMissing);
    void placeEdited();
    void moveByButton(design::Direction direction);
    void sizeByButton(bool height, int delta);
    void setMessage(const QString &text);

    Dialogs &m_dialogs;
    design::EntryLayout &m_layout;
    Views m_views;
    int m_templateId = 0;
    QPointer<QWidget> m_current;
    QPointer<QWidget> m_previous;
    QPointer<QWidget> m_dragging;
    bool m_saved = true;
    bool m_showSuccess = true;
};

} // namespace moque::ui
