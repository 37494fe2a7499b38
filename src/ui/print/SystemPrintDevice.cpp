#include "ui/print/SystemPrintDevice.h"

#include "common/Dialogs.h"
#include "print/PainterCanvas.h"
#include "print/PdfPrintDevice.h"
#include "print/PrinterChoice.h"
#include "ui/print/KeptPrinters.h"

#include <QPrinterInfo>

#include <algorithm>
#include <cmath>

namespace moque::ui {

SystemPrintDevice::SystemPrintDevice(const QString &printerName)
    : m_printer(KeptPrinters::session().printer(printerName))
{
    // The engine measures from the printable area's corner.
    m_printer.setFullPage(false);
}

SystemPrintDevice::~SystemPrintDevice()
{
    abort();
}

print::DeviceFacts SystemPrintDevice::factsOf(const QPrinter &printer)
{
    const int dpi = printer.resolution();
    const QRect paint = printer.pageLayout().paintRectPixels(dpi);
    return {printer.logicalDpiX(), printer.logicalDpiY(), paint.left(), paint.top()};
}

bool SystemPrintDevice::printsToFile() const
{
    return m_printer.outputFormat() == QPrinter::PdfFormat && !m_printer.outputFileName().isEmpty();
}

std::optional<print::PrinterPaper> SystemPrintDevice::setUpPaper(const print::PageSetup &setup)
{
    // A file is written on the form's own paper; an unusable printer is reported when the job begins.
    if (printsToFile() || !m_printer.isValid())
        return std::nullopt;
    if (!m_keptLayout)
        m_keptLayout = m_printer.pageLayout();
    m_printer.setPageOrientation(setup.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Setting a paper also takes the printer's margins for it, turned as the page is.
    if (KeptPrinters::session().paperChosen(m_printer) || !askForFormPaper(setup))
        m_printer.setPageSize(m_printer.pageLayout().pageSize());
    QPageLayout layout = m_printer.pageLayout();
    layout.setUnits(QPageLayout::Millimeter);
    const QPageSize size = layout.pageSize();
    // A size of the printer's own is named; one made for the form is told by its measures alone.
    const bool madeForForm = size.key().startsWith(QLatin1String("Custom."));
    // The job's margins are wider than the printer needs (Qt keeps earlier ones);
    // the printer itself prints up to its minimum margins.
    const QRectF sheet = layout.fullRect();
    return print::PrinterPaper{madeForForm ? QString() : size.name(), sheet.size(),
                               sheet.marginsRemoved(layout.minimumMargins())};
}

bool SystemPrintDevice::setUpByUser(bool landscape, QWidget *parent)
{
    m_printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (KeptPrinters::session().setUp(m_printer, parent).isEmpty())
        return false;
    m_landscapeChosen = m_printer.pageLayout().orientation() == QPageLayout::Landscape;
    return true;
}

bool SystemPrintDevice::askForFormPaper(const print::PageSetup &setup)
{
    const QSizeF form = print::uprightPaper(setup);
    auto near = [&](const QPageSize &size) {
        const QSizeF mm = size.size(QPageSize::Millimeter);
        return qAbs(mm.width() - form.width()) < 1 && qAbs(mm.height() - form.height()) < 1;
    };
    // A paper of the form's size that the printer names (one the user defined for the
    // bill, or a standard size) is taken by that name; otherwise a size of the form's own.
    const QPrinterInfo info(m_printer);
    const QList<QPageSize> named = info.supportedPageSizes();
    const auto it = std::find_if(named.begin(), named.end(), near);
    if (it != named.end())
        return m_printer.setPageSize(*it);
    if (info.supportsCustomPageSizes()) {
        // CUPS cuts a size of the job's own to whole points and would centre a
        // page of fractions on it, shifting the print: the size is asked in whole
        // points, never smaller than the form.
        const QSizeF points = form * 72 / 25.4;
        const QSizeF whole(std::ceil(points.width() - 0.01), std::ceil(points.height() - 0.01));
        return m_printer.setPageSize(QPageSize(whole, QPageSize::Point, QString(), QPageSize::ExactMatch));
    }
    return false;
}

void SystemPrintDevice::restoreLayout()
{
    if (m_keptLayout)
        m_printer.setPageLayout(*m_keptLayout);
    m_keptLayout.reset();
}

bool SystemPrintDevice::begin(const print::PageSetup &setup)
{
    m_error.clear();
    m_pdfFile.reset();
    // Qt would write the file itself, unchecked and in place.
    if (printsToFile()) {
        m_pdfFile = std::make_unique<print::PdfPrintDevice>(m_printer.outputFileName());
        return m_pdfFile->begin(setup);
    }
    if (!m_printer.isValid()) {
        m_error = QStringLiteral("打印机不可用：%1").arg(m_printer.printerName());
        return false;
    }
    m_printer.setPageOrientation(setup.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    m_printer.setCopyCount(qMax(1, setup.copies));
    // A kept printer would otherwise carry the last job's title.
    m_printer.setDocName(setup.title);
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(&m_printer)) {
        m_error = QStringLiteral("打印机拒绝了打印任务：%1").arg(m_printer.printerName());
        m_painter.reset();
        return false;
    }
    m_canvas = std::make_unique<print::PainterCanvas>(*m_painter, factsOf(m_printer));
    return true;
}

print::Canvas *SystemPrintDevice::canvas()
{
    return m_pdfFile ? m_pdfFile->canvas() : m_canvas.get();
}

bool SystemPrintDevice::newPage()
{
    if (m_pdfFile)
        return m_pdfFile->newPage();
    return m_painter && m_printer.newPage();
}

bool SystemPrintDevice::end()
{
    if (m_pdfFile)
        return m_pdfFile->end();
    if (!m_painter)
        return false;
    m_canvas.reset();
    const bool ok = m_painter->end();
    m_painter.reset();
    restoreLayout();
    if (!ok || m_printer.printerState() == QPrinter::Error) {
        m_error = QStringLiteral("打印任务没有完成：%1").arg(m_printer.printerName());
        return false;
    }
    return true;
}

void SystemPrintDevice::abort()
{
    if (m_pdfFile)
        m_pdfFile->abort();
    m_canvas.reset();
    if (m_painter && m_painter->isActive()) {
        m_printer.abort();
        m_painter->end();
    }
    m_painter.reset();
    restoreLayout();
}

QString SystemPrintDevice::errorText() const
{
    return m_pdfFile ? m_pdfFile->errorText() : m_error;
}

QStringList billPrinterNames()
{
    QStringList names = QPrinterInfo::availablePrinterNames();
    names.removeAll(print::PdfPrintDevice::printerName);
    names << print::PdfPrintDevice::printerName;
    return names;
}

} // namespace moque::ui

namespace moque::ui {

QString jobPrinterName(const QString &billPrinter)
{
    return print::jobPrinterName(billPrinter, QPrinterInfo::availablePrinterNames(),
                                 QPrinterInfo::defaultPrinterName());
}

std::function<bool(bool landscape)> printerSetupFor(print::PrintDevice &device, QWidget *parent)
{
    auto *system = dynamic_cast<SystemPrintDevice *>(&device);
    if (!system)
        return [](bool) { return true; };
    // What the user sets here is kept for the printer's later jobs too.
    return [system, parent](bool landscape) { return system->setUpByUser(landscape, parent); };
}

std::unique_ptr<print::PrintDevice> makeBillPrintDevice(const QString &printerName, Dialogs &dialogs,
                                                        const QString &suggestedFileName)
{
    const QString printer = jobPrinterName(printerName);
    if (printer != print::PdfPrintDevice::printerName)
        return std::make_unique<SystemPrintDevice>(printer);
    QString file = dialogs.saveFileName(QStringLiteral("打印到PDF文件"), suggestedFileName,
                                        QStringLiteral("PDF文件 (*.pdf)"));
    if (file.isEmpty())
        return nullptr;
    if (!file.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        file += QStringLiteral(".pdf");
    return std::make_unique<print::PdfPrintDevice>(file);
}

} // namespace moque::ui
