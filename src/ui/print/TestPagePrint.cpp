/*
 * Prints one test page through the same device a bill would use, either a PDF file the user names
 * or a system printer, and shows a warning when the job cannot begin or end.
 */
#include "ui/print/TestPagePrint.h"

#include "common/Dialogs.h"
#include "ui/print/SystemPrintDevice.h"

namespace moque::ui {

bool printTestPage(Dialogs &dialogs, const QString &printerName, const QString &pdfFileName,
                   const print::PageSetup &setup, const std::function<void(print::Canvas &)> &draw)
{
    const std::unique_ptr<print::PrintDevice> device = makeBillPrintDevice(printerName, dialogs, pdfFileName);
    // A null device means the user cancelled the PDF save dialog.
    if (!device)
        return false;
    if (!device->begin(setup)) {
        dialogs.message(device->errorText(), QStringLiteral("提示"), Dialogs::Icon::Warning);
        return false;
    }
    draw(*device->canvas());
    if (!device->end()) {
        dialogs.message(device->errorText(), QStringLiteral("提示"), Dialogs::Icon::Warning);
        // Abort follows the failed end so the device drops the job it began.
        device->abort();
        return false;
    }
    return true;
}

} // namespace moque::ui
