#pragma once

#include <QObject>

class QWidget;

namespace moque::app {
class AppCore;
}

namespace moque::ui {

class AddressRecognitionWindow;
class BatchPrintWindow;
class BillPrinterDialog;
class WaybillWindow;

// Opens the windows one window asks another for and wires the two together,
// so that no window folder includes the windows of another.
class WindowNavigator : public QObject
{
    Q_OBJECT
public:
    // Windows it opens for the main window's own requests sit over parent.
    WindowNavigator(app::AppCore &core, QWidget *parent);

    // 批量打印 (the batch list, made on first use and kept by the waybill
    // window) and 地址串识别 of a waybill window.
    void connectWaybill(WaybillWindow &waybill);
    // 校准 of the bill-printer window: the calibration window on the chosen printer.
    void connectBillPrinter(BillPrinterDialog &dialog);
    // 地址串识别: the recognised party goes to the waybill window that asked.
    void openAddressRecognition(WaybillWindow &waybill);

    // The batch list prints with what the waybill window holds and previews a row in it.
    static void link(BatchPrintWindow &batch, WaybillWindow &waybill);
    // The recognised parties and remark are handed to the waybill window.
    static void link(AddressRecognitionWindow &recognition, WaybillWindow &waybill);

private:
    void openBatchPrint(WaybillWindow &waybill);

    app::AppCore &m_core;
    QWidget *m_parent;
};

} // namespace moque::ui
