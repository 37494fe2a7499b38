#pragma once

#include "design/DesignHistory.h"
#include "design/EntryLayout.h"
#include "templates/TemplateCache.h"
#include "templates/TemplateCatalog.h"

#include <QDialog>

#include <map>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSplitter;
class QTabWidget;

namespace moque::app {
class AppCore;
}

namespace moque::ui {

class CaptionList;
class ControlEditor;
class DesignPicture;
class EntryLayoutPage;

// The entry layout designer ("模板设计"): moves and sizes the input controls
// of a template over its picture, sets their visibility and default values
// and the template's tick-box captions. Print positions are not touched.
// Every write can be undone for the session.
class EntryLayoutDesigner : public QDialog
{
    Q_OBJECT
public:
    // templateId <= 0: the session's template, else the default one.
    EntryLayoutDesigner(moque::app::AppCore &core, int templateId, QWidget *parent = nullptr);
    ~EntryLayoutDesigner() override;

    // False when the data has no template at all; the dialog then shows nothing.
    bool isUsable() const { return m_usable; }
    int templateId() const { return m_templateId; }
    design::DesignHistory &history() { return m_history; }
    // The print layout designer's steps on a template, kept while this window
    // is open so that the print designer opened again can still undo them.
    design::DesignHistory &printHistory(int templateId);

    // However the dialog closes, the template's cache is rebuilt so that the
    // entry windows see the new places.
    void done(int result) override;

Q_SIGNALS:
    // "设置打印参数": the print layout designer is to open on the template,
    // its steps going into the history this window keeps for the template.
    void printDesignRequested(int templateId, moque::design::DesignHistory *history);
    // The page "整体打印偏移" was chosen: the offset dialog is to open.
    void offsetRequested(int templateId);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildWindow();
    QWidget *buildTopGroup();
    void connectPage();
    void connectHistory();

    void fillKinds();
    void fillNames();
    void fillCaptions();
    void kindChosen();
    void nameChosen();
    void openTemplate();
    void reloadTemplate();
    void showPicture(int templateId);
    void fitToPicture();
    void buildControls();
    void applyOptionBoxes();
    void refreshFromData();

    void listClicked();
    void undo();
    void setMessage(const QString &text);
    void editCheckBoxes();
    void rebuildCache();

    moque::app::AppCore &m_core;
    templates::TemplateCatalog &m_catalog;
    templates::TemplateCache m_cache;
    design::DesignHistory m_history;
    std::map<int, std::unique_ptr<design::DesignHistory>> m_printHistories;
    design::EntryLayout m_layout;

    bool m_usable = false;
    bool m_shownOnce = false;
    int m_templateId = 0;
    int m_loadedId = 0;
    QString m_kind;
    QString m_listKind;
    bool m_changing = false;

    QComboBox *m_kinds = nullptr;
    QComboBox *m_names = nullptr;
    CaptionList *m_list = nullptr;
    QSplitter *m_splitter = nullptr;
    QScrollArea *m_pictureArea = nullptr;
    DesignPicture *m_picture = nullptr;
    QLabel *m_background = nullptr;
    QTabWidget *m_pages = nullptr;
    EntryLayoutPage *m_page = nullptr;
    QLabel *m_statusText = nullptr;
    QLabel *m_statusName = nullptr;
    QPushButton *m_undo = nullptr;
    QPushButton *m_redo = nullptr;
    ControlEditor *m_editor = nullptr;
};

} // namespace moque::ui
