/*
 * Prints into a PDF file. begin opens a WholeFile at the path and stacks on it an Output that
 * counts and can keep bytes, a QPdfWriter writing into that Output, a QPainter on the writer and a
 * PainterCanvas that notes every text in a PdfTextLayer. end has Output keep what Qt writes while
 * it finishes the document, asks the text layer for an incremental update correcting the character
 * maps in those bytes, appends it and commits the file. abort drops the whole stack without a
 * commit. Members are released canvas first and file last, each before the one it uses.
 */
#include "print/PdfPrintDevice.h"

#include "common/WholeFile.h"
#include "print/PainterCanvas.h"
#include "print/PaperFit.h"
#include "print/PdfTextLayer.h"

#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

namespace moque::print {

// Passes Qt's PDF on to the file, counting the bytes and keeping the last part
// (the fonts, their character maps and the trailer Qt writes when it ends).
class PdfPrintDevice::Output : public QIODevice
{
public:
    explicit Output(QIODevice &file)
        : m_file(file)
    {
        // Opened at once, so the writer can write through it as soon as it is given.
        open(WriteOnly);
    }

    // Offsets come only from the byte count kept here, never from seeking.
    bool isSequential() const override { return true; }
    void keepFromHere()
    {
        m_keeping = true;
        // The file offset of the first kept byte, from which the text layer works out where its
        // appended objects will stand.
        m_keptFrom = m_written;
        m_kept.clear();
    }
    const QByteArray &kept() const { return m_kept; }
    qint64 keptFrom() const { return m_keptFrom; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        // Only bytes the file accepted are counted and kept; a short or failed write's count goes
        // back to Qt unchanged.
        const qint64 n = m_file.write(data, size);
        if (n > 0) {
            m_written += n;
            if (m_keeping)
                m_kept.append(data, n);
        }
        return n;
    }

private:
    QIODevice &m_file;
    qint64 m_written = 0;
    qint64 m_keptFrom = 0;
    bool m_keeping = false;
    QByteArray m_kept;
};

PdfPrintDevice::PdfPrintDevice(const QString &outputPath)
    : m_path(outputPath)
{
}

PdfPrintDevice::~PdfPrintDevice()
{
    abort();
}

bool PdfPrintDevice::begin(const PageSetup &setup)
{
    // Any job still open is dropped first, so one device can run jobs one after another.
    abort();
    m_error.clear();
    // Through a link the file it names is written; a device, pipe or folder is
    // no place for a PDF and is never replaced.
    m_file = std::make_unique<WholeFile>(m_path);
    if (!m_file->open()) {
        m_error = m_file->errorText();
        m_file.reset();
        return false;
    }
    m_output = std::make_unique<Output>(*m_file);
    m_textLayer = std::make_unique<PdfTextLayer>();
    // The writer writes into Output, not into the file, so end can capture the last part of the
    // document.
    m_writer = std::make_unique<QPdfWriter>(m_output.get());
    m_writer->setResolution(resolution);
    m_writer->setTitle(setup.title);
    m_writer->setCreator(QStringLiteral("墨雀票据打印"));
    // The page is the upright paper exactly, with no margins, and the orientation turns it, so it
    // matches formOnPage.
    const QPageSize size(uprightPaper(setup), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    m_writer->setPageLayout(QPageLayout(size, setup.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                        QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(m_writer.get())) {
        m_error = QStringLiteral("无法开始PDF文件：%1").arg(QDir::toNativeSeparators(m_path));
        // Also drops the opened file without a commit.
        abort();
        return false;
    }
    m_canvas = std::make_unique<PainterCanvas>(*m_painter, DeviceFacts{resolution, resolution, 0, 0},
                                               m_textLayer.get());
    return true;
}

Canvas *PdfPrintDevice::canvas()
{
    return m_canvas.get();
}

bool PdfPrintDevice::newPage()
{
    // Fails before begin and after end, when there is no writer.
    if (!m_writer || !m_writer->newPage())
        return false;
    // The finished page went to the file: a disk that refused it ends the job here.
    if (!m_file->errorText().isEmpty()) {
        m_error = m_file->errorText();
        return false;
    }
    return true;
}

bool PdfPrintDevice::end()
{
    if (!m_painter)
        return false;
    // The canvas holds a reference to the painter, so it goes first.
    m_canvas.reset();
    // Keeping must start before the painter ends, since ending it is when Qt writes the fonts,
    // their character maps and the trailer.
    m_output->keepFromHere();
    m_painter->end();
    m_painter.reset();
    m_writer.reset();
    // An empty update means nothing needs correcting, and nothing is appended.
    const QByteArray update = m_textLayer->updateFor(m_output->kept(), m_output->keptFrom());
    if (!update.isEmpty())
        m_file->write(update);
    m_output.reset();
    m_textLayer.reset();
    // The job succeeds only if the file commits; its error text then becomes the device's.
    const bool ok = m_file->commit();
    if (!ok)
        m_error = m_file->errorText();
    m_file.reset();
    return ok;
}

void PdfPrintDevice::abort()
{
    m_canvas.reset();
    // A painter whose begin failed is not active and is not ended.
    if (m_painter && m_painter->isActive())
        m_painter->end();
    m_painter.reset();
    m_writer.reset();
    m_output.reset();
    m_textLayer.reset();
    // The file is released last, without a commit.
    m_file.reset();
}

} // namespace moque::print
