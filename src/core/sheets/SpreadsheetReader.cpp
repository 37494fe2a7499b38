/*
 * Reads .xlsx, .xls and CSV files into rows of cell text. open() picks the format by the file's
 * first bytes or its name, sets budgets in proportion to the file's size and lists the sheets.
 * readRows() then sends one sheet's cells through a RowStream to the caller's callback, each
 * format by its own path in Private. Failures go through fail(), which sets both the Failure and
 * its message. readSheet() gathers every row, pads the rows to one width and charges the memory
 * they hold.
 */
#include "sheets/SpreadsheetReader.h"

#include "sheets/CsvFile.h"
#include "sheets/NumberFormat.h"
#include "sheets/SheetRows.h"
#include "sheets/SheetText.h"
#include "sheets/XlsWorkbook.h"
#include "sheets/ZipXml.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace moque::sheets {

namespace {

using Rows = QList<QStringList>;
using Stop = RowStream::Stop;
using Failure = SpreadsheetReader::Failure;

// The message for a failure, with the path in the platform's native form; detail fills the second
// place only for NoSuchSheet and Damaged.
QString failureText(Failure failure, const QString &path, const QString &detail)
{
    const QString file = QDir::toNativeSeparators(path);
    switch (failure) {
    case Failure::None:
        return {};
    case Failure::CannotOpen:
        return QStringLiteral("无法打开表格文件：%1（文件不存在或没有读取权限）").arg(file);
    case Failure::NotSpreadsheet:
        return QStringLiteral("无法读取表格文件：%1（文件已损坏或不是Excel/CSV格式）").arg(file);
    case Failure::Truncated:
        return QStringLiteral("无法读取表格文件：%1（文件不完整，可能在复制或下载时被截断）").arg(file);
    case Failure::Encrypted:
        return QStringLiteral("无法读取表格文件：%1（文件已加密，请先取消密码保护）").arg(file);
    case Failure::TooLarge:
        return QStringLiteral("无法读取表格文件：%1（表格过大，超出可读取的范围）").arg(file);
    case Failure::NoSuchSheet:
        return QStringLiteral("无法读取表格文件：%1（找不到工作表：%2）").arg(file, detail);
    case Failure::Damaged:
        return QStringLiteral("无法读取表格文件：%1（文件已损坏：%2）").arg(file, detail);
    }
    return {};
}

// A whole number of up to 15 digits, as most number cells hold; nothing for
// any other text.
std::optional<qint64> wholeNumber(QStringView value)
{
    const bool minus = value.startsWith(u'-');
    const QStringView digits = value.sliced(minus ? 1 : 0);
    // At most 15 digits stay far inside qint64, so the loop below cannot overflow; a lone "-" has
    // no digits and gives nothing.
    if (digits.isEmpty() || digits.size() > 15)
        return std::nullopt;
    qint64 number = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        number = number * 10 + (c.unicode() - u'0');
    }
    return minus ? -number : number;
}

// A number cell as its format code shows it (General when none is given); a
// value that is not a number stays as written.
QString numberText(const QString &value, const QString *formatCode, bool date1904)
{
    // Only General takes the whole-number shortcut, so "007" shows as 7 without going through a
    // double; a given format code always gets the double.
    if (!formatCode) {
        if (const std::optional<qint64> whole = wholeNumber(value))
            return QString::number(*whole);
    }
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        return value;
    return formatCode ? formatCellNumber(number, *formatCode, date1904) : generalNumber(number);
}

// The serial day number of an ISO date cell (some writers store dates so),
// counting the 29 February 1900 that the 1900 system has.
std::optional<double> isoDateSerial(const QString &value, bool date1904)
{
    const QDateTime moment = QDateTime::fromString(value, Qt::ISODate);
    if (!moment.isValid())
        return std::nullopt;
    const QDate date = moment.date();
    // In the 1900 system serial 1 is 1 January 1900; from 1 March on, the base moves a day earlier
    // to count the 29 February. 1900-03-01 counted from 1899-12-30 gives serial 61. In the 1904
    // system, 1 January 1904 is 0.
    const QDate base = date1904 ? QDate(1904, 1, 1) : date < QDate(1900, 3, 1) ? QDate(1899, 12, 31) : QDate(1899, 12, 30);
    // The time of day adds a fraction of a day: noon adds 0.5.
    return double(base.daysTo(date)) + moment.time().msecsSinceStartOfDay() / 86'400'000.0;
}

// OOXML writes characters XML cannot hold as _xHHHH_.
QString decodeEscapes(QString text)
{
    qsizetype at = text.indexOf(QLatin1String("_x"));
    // An escape needs seven characters from at on: "_x", four hex digits and "_".
    while (at >= 0 && at + 7 <= text.size()) {
        bool ok = false;
        const ushort code = text.mid(at + 2, 4).toUShort(&ok, 16);
        if (ok && text.at(at + 6) == u'_') {
            // Seven characters become one. Searching again from at + 1 keeps a decoded "_" from
            // starting another escape; "_x000D_" becomes a carriage return.
            text.replace(at, 7, QChar(code));
            at = text.indexOf(QLatin1String("_x"), at + 1);
        } else {
            // Not an escape: only "_x" is skipped, so in "_x_x0041_" the escape that starts at
            // place 2 is still found.
            at = text.indexOf(QLatin1String("_x"), at + 2);
        }
    }
    return text;
}

// The text of a shared string <si> or inline string <is>: every run's <t>,
// without phonetic runs.
bool readRichText(XmlPart &part, QString *text)
{
    text->clear();
    // The caller has just read the start tag of <si> or <is>, so the walk starts one level deep
    // and ends at that element's end tag.
    int depth = 1;
    while (depth > 0 && part.next()) {
        if (part.isEnd()) {
            --depth;
        } else if (part.isStart()) {
            if (part.is("rPh")) {
                part.skipElement();
            } else if (part.is("t")) {
                if (!part.readText(text))
                    return false;
            } else {
                // Other elements, such as a run <r>, add a level that their end tag takes away
                // again.
                ++depth;
            }
        }
    }
    // The part ended before the element closed.
    if (depth > 0)
        return false;
    // Escapes are decoded once all runs are joined.
    if (text->contains(QLatin1String("_x")))
        *text = decodeEscapes(std::move(*text));
    return true;
}

// The folder part of an entry name, with its "/".
QString entryFolder(const QString &entry)
{
    // "xl/workbook.xml" gives "xl/"; a name without "/" gives an empty folder.
    return entry.left(entry.lastIndexOf(u'/') + 1);
}

struct Relationship
{
    QString type;
    QString target;
};

// A row number as OOXML writes it: 1 to 7 digits, no leading zero.
bool parseRowNumber(QByteArrayView digits, qint64 *row)
{
    // Leading zeros and more than 7 digits are refused, so the highest row is 9999999; the result
    // counts from 0.
    if (digits.isEmpty() || digits.size() > 7 || digits.front() == '0')
        return false;
    qint64 number = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + (c - '0');
    }
    *row = number - 1;
    return true;
}

// "AB12": one to three letters give the column, then the row number. A
// well-formed place beyond the limits is the limits' business.
bool parseCellReference(QByteArrayView reference, qint64 *row, qint64 *column)
{
    qint64 letters = 0;
    qsizetype i = 0;
    // The loop may look at a fourth character, so that a fourth letter pushes i to 4 and the
    // reference is refused below.
    for (; i < reference.size() && i <= 3; ++i) {
        // Lower-case letters count as upper-case ones.
        const char c = reference.at(i) >= 'a' && reference.at(i) <= 'z' ? char(reference.at(i) - 'a' + 'A')
                                                                        : reference.at(i);
        if (c < 'A' || c > 'Z')
            break;
        // Letters count from 1 with no zero: "A" is 1, "Z" 26, "AA" 27, so "AB" gives 28, which is
        // column 27.
        letters = letters * 26 + (c - 'A' + 1);
    }
    // Refuses no letters, a fourth letter, or a missing or bad row number; "AB12" gives row 11 and
    // column 27.
    if (i == 0 || i > 3 || !parseRowNumber(reference.sliced(i), row))
        return false;
    *column = letters - 1;
    return true;
}

// A short quote of a raw value: what quoteInMessage() shows of it and a mark
// that more followed.
QString quoteInMessage(QByteArrayView text)
{
    // Takes at most the first 33 bytes of the raw value before quoting it.
    constexpr qsizetype shown = 33;
    return sheets::quoteInMessage(QString::fromUtf8(text.first(qMin(text.size(), shown))));
}

// A name with an Excel suffix: open() refuses such a file as NotSpreadsheet when its first bytes
// match neither Excel format, instead of reading it as CSV.
bool hasExcelName(const QString &path)
{
    static const QStringList suffixes = {QStringLiteral("xls"),  QStringLiteral("xlsx"), QStringLiteral("xlsm"),
                                         QStringLiteral("xlt"),  QStringLiteral("xltx"), QStringLiteral("xltm"),
                                         QStringLiteral("xlsb"), QStringLiteral("et"),   QStringLiteral("ett")};
    // The suffix is compared in lower case, so "Book.XLSX" counts.
    return suffixes.contains(QFileInfo(path).suffix().toLower());
}

// What kind of value an .xlsx cell holds, by its t="" attribute.
enum class CellKind { Number, Shared, Inline, Text, Boolean, Date };

CellKind cellKind(QByteArrayView type)
{
    const auto is = [type](QLatin1StringView name) {
        // Compares the whole attribute, so "st" or "strx" match nothing.
        return type.size() == name.size() && std::equal(type.begin(), type.end(), name.begin());
    };
    // A cell without t="" is a number.
    if (type.isEmpty() || is(QLatin1StringView("n")))
        return CellKind::Number;
    if (is(QLatin1StringView("s")))
        return CellKind::Shared;
    if (is(QLatin1StringView("inlineStr")))
        return CellKind::Inline;
    // Formula strings and error values show their stored text.
    if (is(QLatin1StringView("str")) || is(QLatin1StringView("e")))
        return CellKind::Text;
    if (is(QLatin1StringView("b")))
        return CellKind::Boolean;
    if (is(QLatin1StringView("d")))
        return CellKind::Date;
    // An unknown type is read as a number; numberText() leaves text it cannot parse unchanged.
    return CellKind::Number;
}

// A budget in proportion to the file's size, within its floor and its cap.
qint64 scaled(qint64 fileSize, qint64 perByte, qint64 floor, qint64 cap)
{
    // huge marks a product that would overflow qint64 and takes the cap. With perByte 10, floor
    // 1000 and cap 1000000, a 50-byte file gets 1000, a 5000-byte file 50000 and a 1000000-byte
    // file the cap.
    const bool huge = perByte > 0 && fileSize > std::numeric_limits<qint64>::max() / perByte;
    return qMin(cap, huge ? cap : qMax(floor, perByte * fileSize));
}

} // namespace

// Holds the open file's state. Only the members of the format open() chose are filled, and reset()
// clears them all.
struct SpreadsheetReader::Private
{
    SpreadsheetLimits limits;
    QString path;
    Format format = Format::None;
    Failure failure = Failure::None;
    QString error;
    QStringList sheetNames;
    // In proportion to the open file's size: the XML the parts of one reading
    // (opening the file, or reading a sheet with the parts it needs) may
    // inflate together, and the cells a sheet may hand on.
    qint64 xmlBytes = 0;
    // What is left of xmlBytes for the current reading; setBudgets() and readRows() restore it to
    // the whole.
    qint64 xmlLeft = 0;
    // The cell budget each RowStream gets, and the bound checkPadded() holds a padded sheet to.
    qint64 cells = 0;
    // What the open file holds (names, shared strings, styles).
    MemoryBudget budget{0};

    // .xlsx
    std::unique_ptr<ZipFile> zip;
    // The zip entry of each .xlsx sheet, at the place of its name in sheetNames; .xls sheets get
    // an empty entry.
    QStringList sheetEntries;
    QString sharedStringsEntry;
    QString stylesEntry;
    // Set from the workbook's workbookPr; it selects the 1904 date system for dates and number
    // formats.
    bool date1904 = false;
    // Shared strings and styles are loaded at the first reading of a sheet, not at open().
    bool partsLoaded = false;
    // Set once a shared string part was read; a shared-string cell without one is damaged.
    bool hasSharedStrings = false;
    // The shared strings one after another, and where each ends.
    QString sharedText;
    // One string per stretch of sharedText: strings "ab" and "cde" give sharedText "abcde" and
    // ends {2, 5}.
    QList<qsizetype> sharedEnds;
    // The number format code of each cell format (by the cells' s="" index),
    // as a place in formatCodes.
    QList<int> cellFormats;
    // Each distinct format code once; cellFormats points into it.
    QStringList formatCodes;
    // True at the place of each code that is exactly "General".
    QList<bool> generalFormats;
    // The sheet part being read.
    const XmlPart *reading = nullptr;

    // .xls
    std::unique_ptr<XlsWorkbook> xls;

    // .csv
    std::unique_ptr<CsvFile> csv;

    // Always returns false, so a caller can return fail(...) directly.
    bool fail(Failure cause, const QString &detail = {})
    {
        failure = cause;
        error = failureText(cause, path, detail);
        return false;
    }

    // Takes the XmlPart's own failure and detail.
    bool fail(const XmlPart &part) { return fail(part.failure(), part.failureDetail()); }

    // After the rows stopped: fine when their consumer asked for it.
    bool stopped(const RowStream &rows, qint64 row)
    {
        switch (rows.stop()) {
        case RowStream::Stop::Consumer:
            return true;
        case RowStream::Stop::OutOfOrder:
            // row counts from 0 and is shown from 1.
            return fail(Failure::Damaged, QStringLiteral("第%1行排在了后面的行之后").arg(row + 1));
        case RowStream::Stop::TooLarge:
        // No recorded stop is reported as too large as well.
        case RowStream::Stop::None:
            break;
        }
        return fail(Failure::TooLarge);
    }

    // limits, path, failure and error are kept; open() sets those itself.
    void reset()
    {
        zip.reset();
        xls.reset();
        csv.reset();
        format = Format::None;
        sheetNames.clear();
        xmlBytes = 0;
        xmlLeft = 0;
        cells = 0;
        budget = MemoryBudget(0);
        sheetEntries.clear();
        sharedStringsEntry.clear();
        stylesEntry.clear();
        date1904 = false;
        partsLoaded = false;
        hasSharedStrings = false;
        sharedText.clear();
        sharedEnds.clear();
        cellFormats.clear();
        formatCodes.clear();
        generalFormats.clear();
    }

    void setBudgets(qint64 fileSize)
    {
        xmlBytes = scaled(fileSize, limits.xmlBytesPerByte, limits.minXmlBytes, limits.maxBytes);
        xmlLeft = xmlBytes;
        // maxRows times maxColumns caps the cells a sheet may hand on, whatever the file's size.
        cells = scaled(fileSize, limits.cellsPerByte, limits.minCells, qint64(limits.maxRows) * limits.maxColumns);
        budget = MemoryBudget(scaled(fileSize, limits.memoryPerByte, limits.minMemory, limits.maxMemory));
    }

    bool addSheet(const QString &name, const QString &entry = {})
    {
        // Two list slots, for the name and the entry, and both texts are charged before anything
        // is added, so a file with very many sheets stops at the memory budget.
        if (!budget.charge(2 * MemoryBudget::slot + MemoryBudget::text(name) + MemoryBudget::text(entry)))
            return fail(Failure::TooLarge);
        sheetNames.append(name);
        sheetEntries.append(entry);
        return true;
    }

    // A relationship target as an entry name: absolute from the root, else
    // relative to the folder of the part that refers to it. A target above
    // the root points out of the file.
    bool resolveTarget(const QString &folder, const QString &target, QString *entry)
    {
        if (target.startsWith(u'/')) {
            *entry = target.mid(1);
            return true;
        }
        // Empty parts are dropped, so a doubled "/" changes nothing. With folder "xl/",
        // "worksheets/s.xml" gives "xl/worksheets/s.xml" and "../media/a.xml" gives "media/a.xml".
        const QStringList parts = (folder + target).split(u'/', Qt::SkipEmptyParts);
        QStringList resolved;
        for (const QString &part : parts) {
            if (part == QLatin1String("..")) {
                // A ".." with nothing left to go back from, such as "../x" from the root, fails.
                if (resolved.isEmpty())
                    return fail(Failure::Damaged, QStringLiteral("内部引用%1指向文件之外").arg(quoteInMessage(target)));
                resolved.removeLast();
            } else if (part != QLatin1String(".")) {
                resolved.append(part);
            }
        }
        *entry = resolved.join(u'/');
        return true;
    }

    bool readRelationships(const QString &part, QHash<QString, Relationship> *relations)
    {
        // The relationships of "xl/workbook.xml" are in "xl/_rels/workbook.xml.rels"; an empty
        // part gives the root's "_rels/.rels".
        const QString entry = entryFolder(part) + QStringLiteral("_rels/") + part.mid(part.lastIndexOf(u'/') + 1)
            + QStringLiteral(".rels");
        XmlPart xml(*zip, limits, xmlLeft);
        if (!xml.open(entry))
            return fail(xml);
        while (xml.next()) {
            if (!xml.isStart() || !xml.is("Relationship"))
                continue;
            const QString id = xml.attributeText("Id");
            Relationship relation{xml.attributeText("Type"), xml.attributeText("Target")};
            // A rough heap cost of one hash entry, charged together with its three texts.
            constexpr qint64 hashNode = 64;
            if (!budget.charge(hashNode + MemoryBudget::text(id) + MemoryBudget::text(relation.type)
                               + MemoryBudget::text(relation.target)))
                return fail(Failure::TooLarge);
            // A later duplicate Id replaces the earlier one.
            relations->insert(id, std::move(relation));
        }
        return xml.finish() || fail(xml);
    }

    bool openXlsx()
    {
        zip = std::make_unique<ZipFile>();
        if (!zip->open(path))
            return fail(Failure::Truncated);
        // Kept when the package has no root relationships, or none of type officeDocument.
        QString workbook = QStringLiteral("xl/workbook.xml");
        if (zip->locate(QStringLiteral("_rels/.rels"))) {
            QHash<QString, Relationship> rootRelations;
            if (!readRelationships(QString(), &rootRelations))
                return false;
            for (const Relationship &relation : std::as_const(rootRelations)) {
                // Each officeDocument relationship overwrites workbook in turn.
                if (relation.type.endsWith(QLatin1String("/officeDocument"))
                    && !resolveTarget(QString(), relation.target, &workbook))
                    return false;
            }
        }
        // A zip without the workbook part is some other kind of zip file.
        if (!zip->locate(workbook))
            return fail(Failure::NotSpreadsheet);
        QHash<QString, Relationship> relations;
        if (!readRelationships(workbook, &relations))
            return false;
        const QString folder = entryFolder(workbook);
        for (const Relationship &relation : std::as_const(relations)) {
            // When no such relationship exists the entry stays empty, and loadXlsxParts() skips
            // that part.
            if (relation.type.endsWith(QLatin1String("/sharedStrings"))
                && !resolveTarget(folder, relation.target, &sharedStringsEntry))
                return false;
            if (relation.type.endsWith(QLatin1String("/styles")) && !resolveTarget(folder, relation.target, &stylesEntry))
                return false;
        }

        XmlPart part(*zip, limits, xmlLeft);
        if (!part.open(workbook))
            return fail(part);
        while (part.next()) {
            if (!part.isStart())
                continue;
            // Extensions may hold elements of the same local names (a newer
            // suite's workbookPr there says nothing about the date system).
            if (part.is("extLst")) {
                part.skipElement();
            } else if (part.is("workbookPr")) {
                const QByteArrayView value = part.attribute("date1904");
                // Only "1" and "true" select the 1904 system; without the attribute the 1900
                // system stays.
                date1904 = value == "1" || value == "true";
            } else if (part.is("sheet")) {
                // The relationship id is the "id" attribute with a namespace prefix, whatever the prefix.
                const Relationship relation = relations.value(part.prefixedAttributeText("id"));
                QString entry;
                // A sheet whose relationship is missing, or is not a worksheet, is left out of
                // sheetNames, so sheet indexes count worksheets only.
                if (relation.type.endsWith(QLatin1String("/worksheet"))
                    && !(resolveTarget(folder, relation.target, &entry) && addSheet(part.attributeText("name"), entry)))
                    return false;
            }
        }
        return part.finish() || fail(part);
    }

    bool loadSharedStrings()
    {
        XmlPart part(*zip, limits, xmlLeft);
        if (!part.open(sharedStringsEntry))
            return fail(part);
        QString text;
        while (part.next()) {
            if (!part.isStart() || !part.is("si"))
                continue;
            // A broken <si> ends the loop, and finish() below decides the result.
            if (!readRichText(part, &text))
                break;
            const qsizetype capacity = sharedText.capacity();
            sharedText += text;
            sharedEnds.append(sharedText.size());
            // The string's end, with the room the list keeps for more, and
            // what the text grew by.
            if (!budget.charge(2 * qint64(sizeof(qsizetype)) + 2 * (sharedText.capacity() - capacity)))
                return fail(Failure::TooLarge);
        }
        // Set even when the part held no <si>, so every index is then out of range instead of the
        // table counting as missing.
        hasSharedStrings = true;
        return part.finish() || fail(part);
    }

    QString sharedString(qsizetype index) const
    {
        // Index 0 starts at 0, any other where the one before ended; callers check the range
        // first.
        const qsizetype start = index > 0 ? sharedEnds.at(index - 1) : 0;
        return sharedText.mid(start, sharedEnds.at(index) - start);
    }

    bool loadStyles()
    {
        XmlPart part(*zip, limits, xmlLeft);
        if (!part.open(stylesEntry))
            return fail(part);
        QHash<int, QString> customFormats;
        QList<int> formatIds;
        bool inCellFormats = false;
        while (part.next()) {
            // The end of <cellXfs> is handled before the start test, so <xf> elements outside
            // <cellXfs>, as in <cellStyleXfs>, are not taken.
            if (part.isEnd() && part.is("cellXfs"))
                inCellFormats = false;
            if (!part.isStart())
                continue;
            if (part.is("numFmt")) {
                const QString code = part.attributeText("formatCode");
                constexpr qint64 hashNode = 48;
                if (!budget.charge(hashNode + MemoryBudget::text(code)))
                    return fail(Failure::TooLarge);
                // A numFmtId that is not a number reads as 0; a later duplicate id replaces the
                // earlier code.
                customFormats.insert(part.attribute("numFmtId").toInt(), code);
            } else if (part.is("cellXfs")) {
                inCellFormats = true;
            } else if (inCellFormats && part.is("xf")) {
                // The id, and again as the cell's place in formatCodes, each with room to grow.
                if (!budget.charge(4 * qint64(sizeof(int))))
                    return fail(Failure::TooLarge);
                // The n-th <xf> here is the style that a cell names with s="n".
                formatIds.append(part.attribute("numFmtId").toInt());
            }
        }
        if (!part.finish())
            return fail(part);
        // Each code once, however many cell formats show it.
        QHash<int, int> placeOfId;
        // Ids {0, 14, 0} give two entries in formatCodes and cellFormats {0, 1, 0}.
        for (int id : std::as_const(formatIds)) {
            auto place = placeOfId.constFind(id);
            if (place == placeOfId.constEnd()) {
                place = placeOfId.insert(id, int(formatCodes.size()));
                // customFormats.value() gives an empty string for an id that has no custom code.
                formatCodes.append(cellFormatCode(id, customFormats.value(id)));
                // numberFormat() treats a code that is exactly "General" as no format.
                generalFormats.append(formatCodes.last() == QLatin1String("General"));
            }
            cellFormats.append(*place);
        }
        return true;
    }

    bool loadXlsxParts()
    {
        if (partsLoaded)
            return true;
        // A part named but not in the zip is skipped, leaving its cells without shared strings or
        // number formats.
        if (!sharedStringsEntry.isEmpty() && zip->locate(sharedStringsEntry) && !loadSharedStrings())
            return false;
        if (!stylesEntry.isEmpty() && zip->locate(stylesEntry) && !loadStyles())
            return false;
        partsLoaded = true;
        return true;
    }

    const QString &cellFormat(int style) const
    {
        static const QString general = QStringLiteral("General");
        // A style out of range, a negative one included, is General.
        return style >= 0 && style < cellFormats.size() ? formatCodes.at(cellFormats.at(style)) : general;
    }

    // The cell's format code, or nothing for General.
    const QString *numberFormat(int style) const
    {
        if (style < 0 || style >= cellFormats.size() || generalFormats.at(cellFormats.at(style)))
            return nullptr;
        return &formatCodes.at(cellFormats.at(style));
    }

    // The text a cell shows; false with the failure set when it refers to a
    // shared string that is not there.
    bool xlsxCellText(CellKind kind, const QString &value, const QString &inlineText, int style, QString *text)
    {
        switch (kind) {
        case CellKind::Shared: {
            // An empty index shows an empty cell instead of failing.
            if (value.isEmpty()) {
                text->clear();
                return true;
            }
            if (!hasSharedStrings)
                return fail(Failure::Damaged, QStringLiteral("缺少共享字符串表"));
            bool ok = false;
            const qsizetype index = value.toLongLong(&ok);
            if (!ok)
                return fail(Failure::Damaged, QStringLiteral("共享字符串编号%1无效").arg(quoteInMessage(value)));
            // index counts from 0 among the strings loaded; a negative or too large one is
            // damaged.
            if (index < 0 || index >= sharedEnds.size())
                return fail(Failure::Damaged, QStringLiteral("共享字符串编号%1超出范围").arg(quoteInMessage(value)));
            *text = sharedString(index);
            return true;
        }
        case CellKind::Inline:
            *text = inlineText;
            return true;
        case CellKind::Text:
            *text = decodeEscapes(value);
            return true;
        case CellKind::Boolean:
            // A boolean cell without a value shows nothing.
            *text = value.isEmpty() ? QString() : value == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            return true;
        case CellKind::Date: {
            const std::optional<double> serial = isoDateSerial(value, date1904);
            // A date cell left in General format still shows a date.
            QString code = cellFormat(style);
            // A parsed date whose style is not a date format takes built-in 14 when the serial is
            // whole and built-in 22 when it has a time of day; a date that does not parse is shown
            // as written.
            if (serial && !isDateFormat(code))
                code = builtinFormatCode(*serial == std::trunc(*serial) ? 14 : 22);
            *text = serial ? formatCellNumber(*serial, code, date1904) : value;
            return true;
        }
        case CellKind::Number:
            break;
        }
        *text = numberText(value, numberFormat(style), date1904);
        return true;
    }

    // The text of the most common cells straight from the bytes of their
    // value: whole numbers in General written as General shows them, and
    // shared strings by a plain index. Nothing for any other: the cell then
    // takes the way of xlsxCellText().
    std::optional<QString> plainCellText(CellKind kind, QByteArrayView value, int style) const
    {
        const bool minus = value.startsWith('-');
        const QByteArrayView digits = value.sliced(minus ? 1 : 0);
        // Refuses leading zeros and "-0", which General would not show as written, so "007" takes
        // the xlsxCellText() way.
        if (digits.isEmpty() || digits.size() > 15 || (digits.front() == '0' && (digits.size() > 1 || minus)))
            return std::nullopt;
        qint64 number = 0;
        for (const char c : digits) {
            if (c < '0' || c > '9')
                return std::nullopt;
            number = number * 10 + (c - '0');
        }
        // A General number is returned as its own bytes: "-42" stays "-42".
        if (kind == CellKind::Number && !numberFormat(style))
            return QString::fromLatin1(value);
        // A shared string by a plain index within range. Every other case returns nothing, so a
        // boolean "1", for one, still gets TRUE from xlsxCellText().
        if (kind == CellKind::Shared && !minus && hasSharedStrings && number < sharedEnds.size())
            return sharedString(number);
        return std::nullopt;
    }

    bool readXlsxRows(int index, RowStream &rows)
    {
        if (!loadXlsxParts())
            return false;
        XmlPart part(*zip, limits, xmlLeft);
        if (!part.open(sheetEntries.at(index)))
            return fail(part);
        // permille() follows this part while it is read; the guard clears the pointer on every
        // return.
        reading = &part;
        const auto done = qScopeGuard([this] { reading = nullptr; });
        // Starts at -1 so that a first <row> without r="" is row 0.
        qint64 row = -1;
        qint64 column = 0;
        QString value;
        QString inlineText;
        QString text;
        while (part.next()) {
            if (!part.isStart())
                continue;
            if (part.is("row")) {
                const QByteArrayView number = part.attribute("r");
                // A <row> without r="" comes right after the one before.
                if (number.isEmpty())
                    ++row;
                else if (!parseRowNumber(number, &row))
                    return fail(Failure::Damaged, QStringLiteral("行号%1无效").arg(quoteInMessage(number)));
                // Cells without r="" count their columns from 0 in each row.
                column = 0;
                continue;
            }
            if (!part.is("c"))
                continue;
            const QByteArrayView reference = part.attribute("r");
            // A reference sets both row and column; a cell without one takes the next column of
            // the current row.
            if (!reference.isEmpty() && !parseCellReference(reference, &row, &column))
                return fail(Failure::Damaged, QStringLiteral("单元格位置%1无效").arg(quoteInMessage(reference)));
            const CellKind kind = cellKind(part.attribute("t"));
            // A missing or unreadable s="" gives style 0.
            const int style = part.attribute("s").toInt();
            value.clear();
            inlineText.clear();
            std::optional<QString> ready;
            // Walks the cell's children up to its end tag: <v> and <is> are read, anything else
            // skipped.
            while (part.next() && !part.isEnd()) {
                if (part.is("v")) {
                    value.clear();
                    // A second <v> replaces the first.
                    ready.reset();
                    // When plainText() gives the bytes, the common cells skip building a QString;
                    // otherwise, unless the part failed, readText() reads the value.
                    if (const std::optional<QByteArrayView> raw = part.plainText()) {
                        ready = plainCellText(kind, *raw, style);
                        if (!ready)
                            value = QString::fromUtf8(*raw);
                    } else if (!part.failed()) {
                        part.readText(&value);
                    }
                } else if (part.is("is")) {
                    readRichText(part, &inlineText);
                } else {
                    part.skipElement();
                }
            }
            // The cell ended early: the part is broken or a limit was hit.
            if (part.failed() || !part.isEnd())
                break;
            if (ready)
                text = std::move(*ready);
            else if (!xlsxCellText(kind, value, inlineText, style, &text))
                return false;
            // An empty text only keeps its place; the row number goes into the out-of-order
            // message when the stream stops.
            if (!rows.place(row, column, std::move(text)))
                return stopped(rows, row);
            // The next cell without r="" goes one column further.
            ++column;
        }
        if (!part.finish())
            return fail(part);
        // Hands on the last row once the sheet has ended.
        return rows.finish() || stopped(rows, row);
    }

    bool openXls()
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return fail(Failure::CannotOpen);
        // The whole file is read into memory; open() has already refused files over maxBytes.
        const QByteArray bytes = file.readAll();
        // The workbook gets what the memory budget has left after the open file's holdings.
        xls = std::make_unique<XlsWorkbook>(budget.limit() - budget.used());
        if (!xls->open(bytes)) {
            // A compound file is whole sectors of 512 bytes: one that is not
            // was cut short in copying or downloading.
            constexpr qint64 sector = 512;
            const bool cut = bytes.size() < sector || bytes.size() % sector != 0;
            switch (xls->failure()) {
            case XlsWorkbook::Failure::Encrypted:
                return fail(Failure::Encrypted);
            case XlsWorkbook::Failure::TooLarge:
                return fail(Failure::TooLarge);
            case XlsWorkbook::Failure::NotXls:
                // A 1000-byte file is not whole sectors and counts as cut short rather than as
                // another format.
                return fail(cut ? Failure::Truncated : Failure::NotSpreadsheet);
            default:
                return cut ? fail(Failure::Truncated) : failXlsDamaged();
            }
        }
        for (const QString &name : xls->sheetNames()) {
            if (!addSheet(name))
                return false;
        }
        return true;
    }

    bool failXlsDamaged()
    {
        return fail(Failure::Damaged, QStringLiteral("工作簿内部结构有误（%1）").arg(xls->detail()));
    }

    bool failXls()
    {
        return xls->failure() == XlsWorkbook::Failure::TooLarge ? fail(Failure::TooLarge) : failXlsDamaged();
    }

    QString xlsCellText(const XlsCell &cell) const
    {
        // Numbers are formatted with the cell's own format code and the workbook's date system;
        // other cells carry their text.
        return cell.kind == XlsCell::Kind::Number ? formatCellNumber(cell.number, cell.formatCode, xls->date1904())
                                                  : cell.text;
    }

    bool readXlsRows(int index, RowStream &rows)
    {
        // Rows stored in order go straight to the stream, cell by cell.
        if (xls->rowsInOrder(index)) {
            const bool read = xls->readSheet(index, [&](int row, int column, const XlsCell &cell) {
                return rows.place(row, column, xlsCellText(cell));
            });
            // A stop of the stream is checked first, so a consumer stop or a limit is reported
            // before any failure of the workbook.
            if (rows.stop() != RowStream::Stop::None)
                return stopped(rows, 0);
            // A full read hands on the last row; otherwise the workbook's failure is reported.
            return read ? rows.finish() || stopped(rows, 0) : failXls();
        }
        // Stored column by column: the cells are gathered, put in row order
        // (one place twice keeps the later) and handed on.
        struct Placed
        {
            int row;
            int column;
            QString text;
        };
        QList<Placed> cells;
        // A copy, so the gathered cells are charged on top of what the file holds while the open
        // file's own budget stays as it was.
        MemoryBudget held = budget;
        bool fits = true;
        const bool read = xls->readSheet(index, [&](int row, int column, const XlsCell &cell) {
            QString text = xlsCellText(cell);
            // Empty cells are not gathered, since they would only keep their places empty.
            if (text.isEmpty())
                return true;
            // The list keeps as much room again for more.
            fits = held.charge(2 * qint64(sizeof(Placed)) + MemoryBudget::text(text));
            if (fits)
                cells.append({row, column, std::move(text)});
            return fits;
        });
        if (!fits)
            return fail(Failure::TooLarge);
        if (!read)
            return failXls();
        // Sorting by row, then column, gives the stream rows that never go back.
        std::stable_sort(cells.begin(), cells.end(), [](const Placed &a, const Placed &b) {
            return a.row < b.row || (a.row == b.row && a.column < b.column);
        });
        for (Placed &cell : cells) {
            if (!rows.place(cell.row, cell.column, std::move(cell.text)))
                return stopped(rows, cell.row);
        }
        return rows.finish() || stopped(rows, 0);
    }

    bool readCsvRows(RowStream &rows)
    {
        // The CSV file is made at each reading, so csvSeparator() has a value only after a
        // reading.
        csv = std::make_unique<CsvFile>(path, limits);
        if (csv->read(rows, budget))
            return true;
        // No failure of the file's own means the row stream stopped.
        return csv->failure() != Failure::None ? fail(csv->failure()) : stopped(rows, 0);
    }
};

SpreadsheetReader::SpreadsheetReader(const SpreadsheetLimits &limits)
    : d(std::make_unique<Private>())
{
    d->limits = limits;
}

SpreadsheetReader::~SpreadsheetReader()
{
    d->reset();
}

bool SpreadsheetReader::open(const QString &path)
{
    // Starts from nothing, so one reader can be opened again with another file.
    d->reset();
    d->path = path;
    d->failure = Failure::None;
    d->error.clear();

    QFile file(path);
    // A folder counts as a file that cannot be opened.
    if (!file.open(QIODevice::ReadOnly) || QFileInfo(path).isDir())
        return d->fail(Failure::CannotOpen);
    const qint64 size = file.size();
    // Eight bytes are enough for both signatures compared below.
    const QByteArray head = file.read(8);
    file.close();
    // The budgets come from the size before any format is read.
    d->setBudgets(size);

    bool ok = false;
    if (head.startsWith("PK\x03\x04")) {
        d->format = Format::Xlsx;
        ok = d->openXlsx();
    } else if (head == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) {
        d->format = Format::Xls;
        // The whole .xls file would be read into memory, so its size is checked first.
        if (size > d->limits.maxBytes)
            ok = d->fail(Failure::TooLarge);
        else
            ok = d->openXls();
    } else if (hasExcelName(path)) {
        ok = d->fail(Failure::NotSpreadsheet);
    } else {
        d->format = Format::Csv;
        // A CSV file has one sheet, named after the file without its last suffix: "a.b.csv" gives
        // "a.b".
        d->sheetNames.append(QFileInfo(path).completeBaseName());
        ok = true;
    }
    // A failed open leaves no format, so isOpen() is false, while failure() and errorString()
    // still tell why.
    if (!ok)
        d->reset();
    return ok;
}

void SpreadsheetReader::close()
{
    d->reset();
    d->path.clear();
}

bool SpreadsheetReader::isOpen() const
{
    return d->format != Format::None;
}

QString SpreadsheetReader::fileName() const
{
    return d->path;
}

SpreadsheetReader::Format SpreadsheetReader::format() const
{
    return d->format;
}

QStringList SpreadsheetReader::sheetNames() const
{
    return d->sheetNames;
}

QChar SpreadsheetReader::csvSeparator() const
{
    // The separator is known only after readRows() has read a CSV file.
    return d->format == Format::Csv && d->csv ? d->csv->separator() : QChar();
}

bool SpreadsheetReader::readRows(int index, const RowCallback &row)
{
    // Each reading starts without the last one's failure.
    d->failure = Failure::None;
    d->error.clear();
    if (!isOpen())
        return d->fail(Failure::CannotOpen);
    if (index < 0 || index >= d->sheetNames.size())
        return d->fail(Failure::NoSuchSheet, QString::number(index + 1));
    // A new stream for each reading, with the cell budget open() set.
    RowStream rows(d->limits, d->cells, row);
    // Every reading may inflate the whole XML budget again.
    d->xmlLeft = d->xmlBytes;
    switch (d->format) {
    case Format::Xlsx:
        return d->readXlsxRows(index, rows);
    case Format::Xls:
        return d->readXlsRows(index, rows);
    case Format::Csv:
        return d->readCsvRows(rows);
    case Format::None:
        break;
    }
    return false;
}

int SpreadsheetReader::permille() const
{
    switch (d->format) {
    case Format::Xlsx:
        // For .xlsx only a reading in progress reports; between readings it is 0.
        return d->reading ? d->reading->permille() : 0;
    case Format::Xls:
        return d->xls ? d->xls->permille() : 0;
    case Format::Csv:
        return d->csv ? d->csv->permille() : 0;
    case Format::None:
        break;
    }
    return 0;
}

bool SpreadsheetReader::measureSheet(int index, SheetSize *size)
{
    SheetSize measured;
    const bool read = readRows(index, [&measured](int row, const QStringList &cells) {
        // Empty rows are handed on too, so the last row number plus one gives the sheet's height;
        // columns is the widest row.
        measured.rows = row + 1;
        measured.columns = qMax<qint64>(measured.columns, cells.size());
        return true;
    });
    *size = read ? measured : SheetSize{};
    return read;
}

bool SpreadsheetReader::checkPadded(const SheetSize &size)
{
    // The sheet padded to its widest row must fit the cell budget: 1000 rows with one row 500 wide
    // make 500000 cells.
    return size.rows * size.columns <= d->cells || d->fail(Failure::TooLarge);
}

QList<QStringList> SpreadsheetReader::readSheet(int index)
{
    // The rows held count on top of what the file holds, every cell at the
    // room its list gives it.
    MemoryBudget held(d->limits.maxMemory);
    // The file's own holdings are charged first, so maxMemory covers both.
    held.charge(d->budget.used());
    Rows rows;
    bool fits = true;
    const bool read = readRows(index, [&](int, const QStringList &cells) {
        // A row costs its slot in rows, its list block, a slot for each place it reserves and each
        // cell's text.
        qint64 cost = MemoryBudget::slot + MemoryBudget::listBlock + cells.capacity() * MemoryBudget::slot;
        for (const QString &cell : cells)
            cost += MemoryBudget::text(cell);
        fits = held.charge(cost);
        if (fits)
            rows.append(cells);
        return fits;
    });
    if (!fits)
        d->fail(Failure::TooLarge);
    if (!read || !fits)
        return {};
    qsizetype width = 0;
    for (const QStringList &cells : std::as_const(rows))
        width = qMax(width, cells.size());
    // Padding charges the slots each row must gain to reach the widest beyond those it already
    // reserves: a row with capacity 3 in a sheet 5 wide adds 2 slots.
    qint64 padding = 0;
    for (const QStringList &cells : std::as_const(rows))
        padding += qMax<qint64>(0, width - cells.capacity()) * MemoryBudget::slot;
    // maxCells, the cell budget and the memory are all checked before any row is resized.
    if (qint64(width) * rows.size() > d->limits.maxCells || !checkPadded({rows.size(), width})
        || !held.charge(padding)) {
        d->fail(Failure::TooLarge);
        return {};
    }
    for (QStringList &cells : rows)
        cells.resize(width);
    return rows;
}

QList<QStringList> SpreadsheetReader::readSheet(const QString &name)
{
    const qsizetype index = d->sheetNames.indexOf(name);
    // When the reader is not open, index -1 goes on to readSheet(int), whose reading reports
    // CannotOpen.
    if (index < 0 && isOpen()) {
        d->fail(Failure::NoSuchSheet, name);
        return {};
    }
    return readSheet(int(index));
}

SpreadsheetReader::Failure SpreadsheetReader::failure() const
{
    return d->failure;
}

QString SpreadsheetReader::errorString() const
{
    return d->error;
}

QList<QStringList> SpreadsheetReader::readFirstSheet(const QString &path, QString *error,
                                                     const SpreadsheetLimits &limits)
{
    // A reader for a single call: the first sheet's rows, or an empty list with *error set; error
    // may be null and is empty after success.
    SpreadsheetReader reader(limits);
    Rows rows;
    if (reader.open(path))
        rows = reader.readSheet(0);
    if (error)
        *error = reader.errorString();
    return rows;
}

} // namespace moque::sheets
