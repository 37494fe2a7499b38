/*
 * Wires up windows that ask for one another. A waybill window's batch-print and
 * address-recognition requests, and a bill printer's calibration request, each open the wanted
 * window and connect its signals back to the window that asked. The static link overloads hold
 * this wiring, so a window opened elsewhere can be linked the same way.
 */
#include "ui/app/WindowNavigator.h"

#include "app/AppCore.h"
#include "ui/batch/AddressRecognitionWindow.h"
#include "ui/batch/BatchPrintWindow.h"
#include "ui/entry/WaybillWindow.h"
#include "ui/print/BillPrinterDialog.h"
#include "ui/print/PrinterCalibrationWindow.h"

#include <QPlainTextEdit>
#include <QPointer>

namespace moque::ui {

WindowNavigator::WindowNavigator(app::AppCore &core, QWidget *parent)
    : QObject(parent)
    , m_core(core)
    , m_parent(parent)
{
}

void WindowNavigator::connectWaybill(WaybillWindow &waybill)
{
    connect(&waybill, &WaybillWindow::batchPrintRequested, this, [this, &waybill] { openBatchPrint(waybill); });
    connect(&waybill, &WaybillWindow::addressRecognitionRequested, this,
            [this, &waybill] { openAddressRecognition(waybill); });
}

void WindowNavigator::openBatchPrint(WaybillWindow &waybill)
{
    // The list keeps its place and filters while the waybill window is open.
    auto *batch = waybill.findChild<BatchPrintWindow *>(QString(), Qt::FindDirectChildrenOnly);
    // Only direct children are searched, so the batch list made here, parented on the waybill
    // window, is found again later and reused with its state. It lives as long as that waybill
    // window.
    if (!batch) {
        batch = new BatchPrintWindow(m_core, &waybill);
        link(*batch, waybill);
    }
    batch->exec();
}

void WindowNavigator::openAddressRecognition(WaybillWindow &waybill)
{
    // Unlike the batch list, this window sits over the navigator's parent and is destroyed when
    // exec returns. It reads the clipboard before it is shown.
    AddressRecognitionWindow window(m_core, m_parent);
    link(window, waybill);
    window.pasteAndRecognize();
    window.exec();
}

void WindowNavigator::connectBillPrinter(BillPrinterDialog &dialog)
{
    connect(&dialog, &BillPrinterDialog::calibrationRequested, this, [this, &dialog](const QString &printer) {
        PrinterCalibrationWindow window(m_core, dialog.installedPrinters(), printer, dialog.printerSelector(),
                                        &dialog);
        window.exec();
    });
}

void WindowNavigator::link(BatchPrintWindow &batch, WaybillWindow &waybill)
{
    // The QPointer lets the batch list ask after the waybill window is gone; it then gets no side
    // instead of reaching a deleted window.
    batch.setWaybillSide([window = QPointer<WaybillWindow>(&waybill)]() -> std::optional<batch::WaybillSide> {
        if (!window)
            return std::nullopt;
        return window->batchSide();
    });
    connect(&batch, &BatchPrintWindow::billPreviewRequested, &waybill, &WaybillWindow::showBatchBill);
}

void WindowNavigator::link(AddressRecognitionWindow &recognition, WaybillWindow &waybill)
{
    connect(&recognition, &AddressRecognitionWindow::partyRecognized, &waybill, &WaybillWindow::pasteRecognizedParty);
    connect(&recognition, &AddressRecognitionWindow::remarkRecognized, &waybill,
            [&waybill](const QString &field, const QString &remark) {
                // The waybill's control for the field is filled only when it is a plain-text memo;
                // any other control, or none, leaves the remark unshown.
                if (auto *memo = qobject_cast<QPlainTextEdit *>(waybill.control(field)))
                    memo->setPlainText(remark);
            });
}

} // namespace moque::ui
