#pragma once

#include "design/DesignHistory.h"
#include "design/PrintLayout.h"

#include <QDialog>
#include <QHash>

#include <memory>

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

namespace moque::app {
class AppCore;
}

namespace moque::ui {

class BatchEditPages;
class ItemPropertyPanel;
class ItemSelectionBox;
class LayoutCanvas;
class LayoutToolBox;

// The print layout designer ("【…】打印设置", form fmTemplateDesigner): the
// template's picture at its real proportions with every print item as a label
// at its print place. Items are selected, dragged, nudged, aligned and edited
// one property at a time; every change is written at once and can be undone.
class PrintLayoutDesigner : public QDialog
{
    Q_OBJECT
public:
    // Undo and redo reach only what this window does while it is open.
    PrintLayoutDesigner(moque::app::AppCore &core, int templateId, QWidget *parent = nullptr);
    // The steps go into the history given, which outlives the window: opened
    // again on the template, the window can still undo what was done before.
    PrintLayoutDesigner(moque::app::AppCore &core, int templateId, design::DesignHistory &history,
                        QWidget *parent = nullptr);
    ~PrintLayoutDesigner() override;

    // False for an unknown template: the dialog was told so and is not shown.
    bool isUsable() const { return m_usable; }

    LayoutCanvas *canvas() const { return m_canvas; }
    design::DesignHistory &history() { return *m_history; }
    // The last message of the status bar.
    QString statusMessage() const;
    QStringList selectedNames() const;

Q_SIGNALS:
    void paperSizeSaved(int templateId);

private:
    PrintLayoutDesigner(moque::app::AppCore &core, int templateId, std::unique_ptr<design::DesignHistory> ownHistory,
                        design::DesignHistory *history, QWidget *parent);

    void buildWindow();
    QWidget *buildSide();
    QLabel *addStatusBar(QVBoxLayout *root);
    void connectCanvas();
    void connectSelection();
    void connectTools();
    void connectPanels();

    void relayout();
    void drawItems();
    void redrawItem(const QString &name);
    void showNotes();
    void showMessage(const QString &text);
    void showResult(const design::DesignResult &result);

    const design::LayoutSelection &selection() const;
    void syncSelection();
    void loadProperties(const QString &name);

    void saveProperty(design::ItemProperty property, const QVariant &value, bool redraw);
    void saveLineBreak(bool on);
    void saveEvenWidth(bool on);
    void saveItem();
    void moveSelected(design::MoveDirection direction);
    void afterBatch(const design::DesignResult &result);
    void savePaper();
    void updateTestText();
    void browsePicture();
    void toggleFullScreen();
    void testPrint();
    void historyApplied();

    moque::app::AppCore &m_core;
    std::unique_ptr<design::DesignHistory> m_ownHistory;
    design::DesignHistory *m_history;
    std::unique_ptr<design::PrintLayout> m_layout;
    design::CanvasScale m_scale;
    QHash<QString, design::DesignItem> m_items;
    bool m_usable = false;
    bool m_pictureFound = false;
    int m_zoom = 100;

    LayoutCanvas *m_canvas = nullptr;
    QScrollArea *m_canvasArea = nullptr;
    QWidget *m_side = nullptr;
    QPushButton *m_fullScreen = nullptr;
    QLabel *m_statusPage = nullptr;
    QLabel *m_statusMessage = nullptr;
    ItemSelectionBox *m_selectionBox = nullptr;
    LayoutToolBox *m_tools = nullptr;
    QStackedWidget *m_panels = nullptr;
    ItemPropertyPanel *m_propertyPanel = nullptr;
    BatchEditPages *m_batchPages = nullptr;
};

} // namespace moque::ui
