#pragma once

#include "batch/BatchList.h"
#include "batch/BatchPrint.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QTabBar;
class QTableView;

namespace moque::app {
class AppCore;
}

namespace moque::ui {

class BatchFillPanel;
class BatchFilterBar;
class BatchListModel;
class CreationDatePanel;

// The batch print list ("墨雀软件-批量打印快递单-收件人"): the recipients of
// ReceiverList without a group, filtered, sorted and edited in place, printed
// in one job with the sender, template and options of the waybill window that
// opened it, one bill a recipient.
class BatchPrintWindow : public QDialog
{
    Q_OBJECT
public:
    // Exports a grid to a spreadsheet under the title.
    using Exporter = std::function<void(QTableView *, const QString &)>;

    // What every bill takes from the waybill window; none without a template.
    using WaybillSideSource = std::function<std::optional<batch::WaybillSide>()>;

    explicit BatchPrintWindow(moque::app::AppCore &core, QWidget *parent = nullptr);

    void setWaybillSide(WaybillSideSource side) { m_waybillSide = std::move(side); }


    void setExporter(Exporter exporter) { m_exporter = std::move(exporter); }
    // Opens the spreadsheet import into the list (the import window by
    // default); without one 导入Excel is disabled.
    void setImporter(std::function<void(QWidget *)> importer);

    // The window's actions, as its buttons and menu items run them.
    void loadList();        // 查 询, 【刷新】 and the filter controls
    void showAll();         // 全 部: the keyword emptied
    void printListed();     // 3.【开始】批量打印列出条目
    void printSelected();   // 【批量打印选中】条目
    void selectFirstN();    // 选中前 N 条
    void previewCurrent();  // 【预览】第1个
    void recognizeRecipients(); // 识别复制串或输入
    void deleteSelected();  // 删除选中条目
    void deleteListed();    // 删除当前列出条目
    void clearAll();        // 清空系统所有条目
    void exportListed();    // 导出到Excel(列出)
    void toggleFillPanel(); // 批量填充列
    void pickFromAddressBook(); // 选取地址本
    void markUnprinted();   // 标记为未打印: the selected rows
    // A caption of the creation-date tree: sets the date range and reloads.
    void chooseDatePeriod(const QString &caption);

    // The grid's visible columns by field name, in the order shown.
    QStringList gridColumns() const;
    int listedCount() const;
    QList<qint64> selectedIds() const;

Q_SIGNALS:
    // 【预览】第1个: the bill of a row is looked over in the waybill window.
    void billPreviewRequested(const moque::print::ValueSource &bill);

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void buildGrid();
    QLayout *buildPrintPanel();
    QLayout *buildCommands();
    void printRows(const QList<qint64> &ids);
    void placePrintColumns(bool upFront);
    void setBusy(bool busy);
    void updateCounters();
    void gridMenu(const QPoint &pos);
    void goToRow(int row);
    std::optional<batch::WaybillSide> waybillSide() const;

    moque::app::AppCore &m_core;
    batch::BatchList m_list;
    WaybillSideSource m_waybillSide;
    Exporter m_exporter;
    std::function<void(QWidget *)> m_importer;
    BatchListModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    BatchFilterBar *m_filterBar = nullptr;
    QLabel *m_listed = nullptr;
    QLabel *m_selected = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_printAll = nullptr;
    QPushButton *m_printSelected = nullptr;
    QPushButton *m_import = nullptr;
    BatchFillPanel *m_fillPanel = nullptr;
    CreationDatePanel *m_datePanel = nullptr;
    QTabBar *m_printState = nullptr;
};

} // namespace moque::ui
