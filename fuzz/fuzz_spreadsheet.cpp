// Spreadsheets as users are sent them, .xlsx, .xls and .csv, read row by row
// and shown under their number formats: the program must survive anything.
// The input is read as a file of its own (the format by its bytes), and as
// the sheet part of a workbook that has shared strings and number formats, so
// that the XML scanner and the cells meet any bytes at all.

#include "sheets/SpreadsheetReader.h"

#include <QFile>

#include <minizip/zip.h>

#include <cstddef>
#include <cstdint>

#include <unistd.h>

using namespace moque;

namespace {

// Smaller limits than the program's, so that running out of them is reached too.
sheets::SpreadsheetLimits fuzzLimits()
{
    sheets::SpreadsheetLimits limits;
    limits.maxBytes = 16 * 1024 * 1024;
    limits.maxMemory = 64 * 1024 * 1024;
    limits.maxXmlToken = 1024 * 1024;
    limits.minXmlBytes = 4 * 1024 * 1024;
    limits.minCells = 256 * 1024;
    limits.minMemory = 8 * 1024 * 1024;
    return limits;
}

void readAll(const QString &path)
{
    sheets::SpreadsheetReader reader(fuzzLimits());
    if (!reader.open(path))
        return;
    const int sheets = int(reader.sheetNames().size());
    for (int i = 0; i < sheets && i < 4; ++i) {
        qint64 cells = 0;
        reader.readRows(i, [&cells](int, const QStringList &row) {
            cells += row.size();
            return true;
        });
        sheets::SpreadsheetReader::SheetSize size;
        if (reader.measureSheet(i, &size) && reader.checkPadded(size))
            reader.readSheet(i);
    }
}

bool addEntry(zipFile zip, const char *name, const char *data, size_t size)
{
    zip_fileinfo info{};
    return zipOpenNewFileInZip(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, 0, 0) == ZIP_OK
        && zipWriteInFileInZip(zip, data, unsigned(size)) == ZIP_OK && zipCloseFileInZip(zip) == ZIP_OK;
}

bool addEntry(zipFile zip, const char *name, const QByteArray &data)
{
    return addEntry(zip, name, data.constData(), size_t(data.size()));
}

// A workbook whose one sheet part is the bytes given, stored as they are.
bool writeWorkbook(const QString &path, const uint8_t *sheet, size_t size)
{
    const QByteArray relationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const QByteArray ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    zipFile zip = zipOpen(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    const bool ok =
        addEntry(zip, "_rels/.rels",
                 "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                 "<Relationship Id=\"rId1\" Type=\"" + relationships + "/officeDocument\" Target=\"xl/workbook.xml\"/>"
                 "</Relationships>")
        && addEntry(zip, "xl/workbook.xml",
                    "<workbook " + ns + " xmlns:r=\"" + relationships
                        + "\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>")
        && addEntry(zip, "xl/_rels/workbook.xml.rels",
                    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                    "<Relationship Id=\"rId1\" Type=\"" + relationships + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                    "<Relationship Id=\"rId2\" Type=\"" + relationships + "/sharedStrings\" Target=\"sharedStrings.xml\"/>"
                    "<Relationship Id=\"rId3\" Type=\"" + relationships + "/styles\" Target=\"styles.xml\"/>"
                    "</Relationships>")
        && addEntry(zip, "xl/sharedStrings.xml",
                    "<sst " + ns + "><si><t>收件人</t></si><si><r><t>a</t></r><r><t xml:space=\"preserve\"> b</t></r>"
                    "<rPh><t>x</t></rPh></si><si/><si><t>_x000D_&amp;</t></si></sst>")
        && addEntry(zip, "xl/styles.xml",
                    "<styleSheet " + ns + "><numFmts><numFmt numFmtId=\"164\" formatCode=\"yyyy&quot;年&quot;m&quot;月&quot;\"/>"
                    "<numFmt numFmtId=\"165\" formatCode=\";;;\"/><numFmt numFmtId=\"166\" formatCode=\"0.00%\"/></numFmts>"
                    "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/><xf numFmtId=\"166\"/>"
                    "<xf numFmtId=\"14\"/></cellXfs></styleSheet>")
        && addEntry(zip, "xl/worksheets/sheet1.xml", reinterpret_cast<const char *>(sheet), size);
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString file = QStringLiteral("/dev/shm/moque-fuzz-%1.dat").arg(getpid());
    static const QString workbook = QStringLiteral("/dev/shm/moque-fuzz-%1.xlsx").arg(getpid());
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
            return 0;
    }
    readAll(file);
    QFile::remove(workbook);
    if (writeWorkbook(workbook, data, size))
        readAll(workbook);
    return 0;
}
