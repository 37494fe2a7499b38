#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace moque::sheets {

// What a reader accepts before it gives up with "too large": a hostile or
// broken file must not take unbounded memory or time.
struct SpreadsheetLimits
{
    // The most bytes read from one zip entry (declared or while inflating) or
    // from a whole .csv/.xls file.
    qint64 maxBytes = 512LL * 1024 * 1024;
    // A sheet's full size: 1,048,576 rows of 16,384 columns.
    int maxRows = 1'048'576;
    int maxColumns = 16384;
    // Rows times columns of a sheet held whole, padded (readSheet()).
    qint64 maxCells = 20'000'000;
    // What the text read may take in memory: the shared strings and styles
    // held while a sheet is read and, for readSheet(), the rows, at what their
    // QStrings cost.
    qint64 maxMemory = 1024LL * 1024 * 1024;
    // The longest piece of an .xlsx's XML held at once: a tag, a text, a run
    // of spaces; also the longest text of one cell, and of one row of an .xls.
    qint64 maxXmlToken = 8LL * 1024 * 1024;

    // What a file may make the reader do in proportion to its own size, so
    // that a small file that claims a large sheet is refused early. Each is
    // per byte of the file, never below its floor for small real sheets and
    // never above the limits above.
    // Inflated XML of the parts of an .xlsx read together: opening the file,
    // or reading a sheet with its shared strings and styles.
    qint64 xmlBytesPerByte = 32;
    qint64 minXmlBytes = 64LL * 1024 * 1024;
    // Cells handed on: the empty ones inside rows, and every empty row
    // between non-empty ones as one cell, count with the others; so do the
    // cells a padded sheet fills in.
    qint64 cellsPerByte = 16;
    qint64 minCells = 4LL * 1024 * 1024;
    // The shared strings, styles and names held while a sheet is read.
    qint64 memoryPerByte = 16;
    qint64 minMemory = 64LL * 1024 * 1024;
};

// Called with every row of a sheet in order, numbered from 0; returning false
// stops the reading.
using RowCallback = std::function<bool(int row, const QStringList &cells)>;

// Reads the cells of a worksheet as text, from .xlsx, .xls or .csv, row by
// row as they are read, so that memory does not grow with the sheet. The real
// format comes from the file's bytes, not its name: a zip is read as .xlsx, an
// OLE compound file as .xls, anything else as comma (or tab) separated text,
// except that a file named as a workbook (.xls, .xlsx, ...) must be one.
//
// Rows come in sheet order: each row holds its cells up to its last non-empty
// one; the empty rows before and between non-empty ones come as empty rows,
// none after the last non-empty one. A padded sheet (readSheet()) gives every
// row as many cells as the widest. Cells show what the spreadsheet program
// shows: numbers and dates under their cell's number format (see
// NumberFormat.h), formulas by their last computed result, booleans as
// TRUE/FALSE, error values as #DIV/0! and the like. A .csv's cells are its text.
//
// On any failure errorString() names the file and the cause in one line, one
// message per Failure.
class SpreadsheetReader
{
public:
    enum class Format { None, Xlsx, Xls, Csv };
    enum class Failure {
        None,
        CannotOpen,
        NotSpreadsheet,
        Truncated,
        Encrypted,
        TooLarge,
        NoSuchSheet,
        Damaged,
    };

    explicit SpreadsheetReader(const SpreadsheetLimits &limits = {});
    ~SpreadsheetReader();
    SpreadsheetReader(const SpreadsheetReader &) = delete;
    SpreadsheetReader &operator=(const SpreadsheetReader &) = delete;

    // Opens the file and lists its worksheets; false with errorString() set.
    bool open(const QString &path);
    void close();
    bool isOpen() const;

    QString fileName() const;
    Format format() const;
    // Worksheet names in workbook order; a .csv has one, named after the file.
    QStringList sheetNames() const;
    // The field separator of a .csv (comma, tab, semicolon or vertical bar)
    // once its rows have been read; a null character for other formats.
    QChar csvSeparator() const;

    // Reads the worksheet (by position, from 0) and hands its rows to row as
    // they are read. True when the sheet was read to its end or row stopped
    // it; false with errorString() set, after the rows read before the
    // failure were handed on.
    bool readRows(int index, const RowCallback &row);
    // How much of the sheet readRows() has read, in thousandths.
    int permille() const;

    // How many rows a sheet has and how many cells its widest row.
    struct SheetSize
    {
        qint64 rows = 0;
        qint64 columns = 0;
    };
    // Reads the sheet through to learn its size; false with errorString() set.
    bool measureSheet(int index, SheetSize *size);
    // Whether the sheet padded to its size stays within the limits; false
    // with errorString() set.
    bool checkPadded(const SheetSize &size);

    // The padded cells of a worksheet by position or by name, held whole: for
    // small sheets. Empty with errorString() set when it cannot be read.
    QList<QStringList> readSheet(int index);
    QList<QStringList> readSheet(const QString &name);

    Failure failure() const;
    QString errorString() const;

    // Opens the file and reads its first worksheet in one go.
    static QList<QStringList> readFirstSheet(const QString &path, QString *error = nullptr,
                                             const SpreadsheetLimits &limits = {});

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace moque::sheets
