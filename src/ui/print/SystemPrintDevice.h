#pragma once

#include "print/PrintDevice.h"

#include <QPainter>
#include <QPrinter>

#include <functional>
#include <optional>
#include <memory>

namespace moque {
class Dialogs;
namespace print {
class PainterCanvas;
class PdfPrintDevice;
}
} // namespace moque

class QWidget;

namespace moque::ui {

// A printer the printing system (CUPS) knows, as the user set it up for this
// session (see KeptPrinters). A job asks it for the form's paper, as a size of
// its own where the printer takes one, unless the user chose a paper for it in
// the printer dialog: that choice is the user's and is kept. The job also sets
// orientation, copies and title; the printer is left as the user set it after
// the job. Set up to print into a PDF file instead, it writes that file as the
// "PDF" printer does: whole or not at all.
class SystemPrintDevice : public print::PrintDevice
{
public:
    explicit SystemPrintDevice(const QString &printerName);
    ~SystemPrintDevice() override;

    QPrinter &printer() { return m_printer; }

    bool makesCopies() const override { return !m_pdfFile; }
    bool isPrinter() const override { return !m_pdfFile; }
    std::optional<print::PrinterPaper> setUpPaper(const print::PageSetup &setup) override;
    std::optional<bool> landscapeChosen() const override { return m_landscapeChosen; }
    // Shows the printer dialog on this printer turned as the template is; what the
    // user confirms there, orientation included, is this job's. False when cancelled.
    bool setUpByUser(bool landscape, QWidget *parent);
    bool begin(const print::PageSetup &setup) override;
    print::Canvas *canvas() override;
    bool newPage() override;
    bool end() override;
    void abort() override;
    QString errorText() const override;

    // The printer's resolution and printable-area offsets in device units.
    static print::DeviceFacts factsOf(const QPrinter &printer);

private:
    bool printsToFile() const;
    // True when the printer was set to the form's paper.
    bool askForFormPaper(const print::PageSetup &setup);
    void restoreLayout();

    QPrinter &m_printer;
    std::optional<QPageLayout> m_keptLayout; // the printer's own layout while a job has changed it
    std::optional<bool> m_landscapeChosen;
    QString m_error;
    std::unique_ptr<QPainter> m_painter;
    std::unique_ptr<print::PainterCanvas> m_canvas;
    std::unique_ptr<print::PdfPrintDevice> m_pdfFile; // the job's PDF file when the printer prints to one
};

// The printers a bill can go to: every installed printer, then "PDF".
QStringList billPrinterNames();

// The printer a bill goes to (see print::jobPrinterName): the bill printer, else
// the system's default printer, else the first one, else "PDF".
QString jobPrinterName(const QString &billPrinter);

// The printer set-up shown before a job when the option asks for it: the
// platform's dialog for a CUPS printer, turned as the template is (false when
// cancelled); the PDF printer has none.
std::function<bool(bool landscape)> printerSetupFor(print::PrintDevice &device, QWidget *parent);

// The device for a bill printer by name: the "PDF" printer asks where to save
// the file (nothing when the user cancels), any other name is a CUPS printer
// with the settings kept for it. No name, or a printer no longer installed,
// means the system's default printer, or the PDF printer when there is none.
std::unique_ptr<print::PrintDevice> makeBillPrintDevice(const QString &printerName, Dialogs &dialogs,
                                                        const QString &suggestedFileName);

} // namespace moque::ui
