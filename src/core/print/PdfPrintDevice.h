#pragma once

#include "print/PrintDevice.h"

#include <QPainter>

#include <memory>

class QPdfWriter;

namespace moque {
class WholeFile;
}

namespace moque::print {

class PainterCanvas;
class PdfTextLayer;

// The "PDF" printer: pages of the template's paper size in a PDF file. The
// file appears only when the whole job was written; an aborted job, or one
// the disk could not take, leaves the earlier file as it was or none.
class PdfPrintDevice : public PrintDevice
{
public:
    static inline const QString printerName = QStringLiteral("PDF");
    static constexpr int resolution = 1200;

    explicit PdfPrintDevice(const QString &outputPath);
    ~PdfPrintDevice() override;

    bool makesCopies() const override { return false; }
    bool isPrinter() const override { return false; }
    bool begin(const PageSetup &setup) override;
    Canvas *canvas() override;
    bool newPage() override;
    bool end() override;
    void abort() override;
    QString errorText() const override { return m_error; }

private:
    class Output;

    QString m_path;
    QString m_error;
    std::unique_ptr<WholeFile> m_file;
    std::unique_ptr<Output> m_output;
    std::unique_ptr<PdfTextLayer> m_textLayer;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    std::unique_ptr<PainterCanvas> m_canvas;
};

} // namespace moque::print
