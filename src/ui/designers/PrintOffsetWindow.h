#pragma once

#include "templates/PrintItemStore.h"
#include "design/TemplateOffset.h"

#include <QDialog>

#include <memory>

namespace Ui {
class PrintOffsetWindow;
}

namespace moque::app {
class AppCore;
}

namespace moque::ui {

// The whole-template offset window ("frmPrintOffset"): per template, the shift
// added to every print item, the paper orientation, the size of the entry
// picture and the real paper size. Offsets save as the user leaves a box or
// clicks an arrow; 保存整体设置 saves everything and says so.
class PrintOffsetWindow : public QDialog
{
    Q_OBJECT
public:
    PrintOffsetWindow(app::AppCore &core, int templateId, QWidget *parent = nullptr);
    ~PrintOffsetWindow() override;

    int templateId() const { return m_templateId; }
    // Reloads the values of the selected template (after the designer changed its paper).
    void loadParam();

Q_SIGNALS:
    // "整体上差不多，我要调整某单项的打印位置": the main window opens the design mode on the template.
    void designRequested(int templateId);

private:
    void fillTemplates(int templateId);
    void templateChosen();
    void saveClicked();
    void autoSave();
    void arrowClicked(bool xAxis, bool up);
    void updateCentimetres();
    void openPreview();
    void showFeedPicture(const QString &file);
    void printGrid();
    design::WholeTemplateSettings boxes() const;
    void setBoxes(const design::WholeTemplateSettings &settings);
    void saveBoxes(const design::WholeTemplateSettings &values, bool fromButton);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

    app::AppCore &m_core;

    templates::PrintItemStore m_items;
    design::TemplateOffset m_offsets;
    std::unique_ptr<Ui::PrintOffsetWindow> m_ui;
    int m_templateId = 0;
    QString m_templateName;
    bool m_loading = false;
    bool m_placed = false;
};

} // namespace moque::ui
