/*
 * Tests XlsWorkbook, the reader for binary .xls workbooks, against fixture files written by
 * spreadsheet programs and against workbooks built byte by byte with the moque::test::xls
 * builders. Every delivered cell is flattened by describe into one line of cell name, kind, value,
 * format id and format code, so whole sheets compare as string lists. One workbook stream is also
 * rewrapped in different compound file layouts, and fixtures are cut or patched at known offsets,
 * to check the Failure and detail text that open and readSheet report. A workbook is opened first;
 * readSheet then hands cells to a callback that can stop the read by returning false.
 */
#include "XlsFiles.h"
#include "sheets/XlsCompoundFile.h"
#include "sheets/XlsWorkbook.h"
#include "support/TestFiles.h"

#include <QtTest>

#include <climits>

using moque::sheets::XlsCell;
using moque::sheets::XlsCompoundFile;
using moque::sheets::XlsWorkbook;
using Failure = XlsWorkbook::Failure;
using namespace moque::test::xls;

// Lets Failure values serve as QTest data columns.
Q_DECLARE_METATYPE(Failure)

namespace {

QByteArray fixture(const QString &name)
{
    return moque::test::readAll(QStringLiteral(MOQUE_XLS_FIXTURES "/") + name);
}

// Failures are compared as names so that a mismatch prints readably in the test log.
QString failureName(Failure failure)
{
    switch (failure) {
    case Failure::None: return QStringLiteral("None");
    case Failure::NotXls: return QStringLiteral("NotXls");
    case Failure::Encrypted: return QStringLiteral("Encrypted");
    case Failure::Damaged: return QStringLiteral("Damaged");
    case Failure::TooLarge: return QStringLiteral("TooLarge");
    case Failure::NoSuchSheet: return QStringLiteral("NoSuchSheet");
    }
    return {};
}

// Spreadsheet name of a zero-based cell, with the letters from a bijective base-26 loop. For
// column 200, c = 201 gives letter 200 % 26 = 18, S; then c = 7 gives letter 6, G. Row 60000 there
// is therefore GS60001.
QString cellName(int row, int column)
{
    QString name;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(u'A' + (c - 1) % 26));
    return name + QString::number(row + 1);
}

// A cell as one line: where, kind, value, format id and code.
QString describe(int row, int column, const XlsCell &cell)
{
    QString value;
    switch (cell.kind) {
    // Fifteen significant digits print stored times as 0.395833333333333 instead of all the digits
    // of the double, so the expected lists can spell them out.
    case XlsCell::Kind::Number: value = QStringLiteral("Number ") + QString::number(cell.number, 'g', 15); break;
    case XlsCell::Kind::Text: value = QStringLiteral("Text ") + cell.text; break;
    case XlsCell::Kind::Boolean: value = QStringLiteral("Boolean ") + cell.text; break;
    case XlsCell::Kind::Error: value = QStringLiteral("Error ") + cell.text; break;
    }
    return QStringLiteral("%1 %2 #%3 %4").arg(cellName(row, column), value, QString::number(cell.formatId),
                                              cell.formatCode);
}

// ok is what readSheet returned; cells keeps whatever arrived before any failure.
struct SheetRead
{
    bool ok = false;
    QStringList cells;  // described, in the order they came
};

SheetRead readSheet(XlsWorkbook &book, int index, int rowsBelow = INT_MAX)
{
    SheetRead read;
    // The callback always returns true, so rows at or past rowsBelow are left out of cells but
    // still read, and damage later in the sheet still makes ok false.
    read.ok = book.readSheet(index, [&](int row, int column, const XlsCell &cell) {
        if (row < rowsBelow)
            read.cells.append(describe(row, column, cell));
        return true;
    });
    return read;
}

// Everything a workbook yields, for comparing two containers of one stream.
QStringList everything(const QByteArray &file)
{
    XlsWorkbook book;
    if (!book.open(file))
        return {QStringLiteral("open failed: ") + book.detail()};
    // Sheet names joined by | and the date system lead the list, so a difference in either shows
    // up as well as one in cells.
    QStringList all{book.sheetNames().join(u'|'), book.date1904() ? QStringLiteral("1904") : QStringLiteral("1900")};
    for (int i = 0; i < book.sheetNames().size(); ++i) {
        const SheetRead read = readSheet(book, i);
        // A failed sheet adds one line with its detail in place of cells.
        all += read.ok ? read.cells : QStringList{QStringLiteral("read failed: ") + book.detail()};
    }
    return all;
}

// Extracts the raw workbook stream, Workbook for BIFF8 or Book for BIFF5, and gives an empty array
// when the container does not open.
QByteArray workbookStreamOf(const QByteArray &file)
{
    XlsCompoundFile container;
    QByteArray stream;
    if (container.open(file)) {
        container.readStream(container.hasStream(QStringLiteral("Workbook")) ? QStringLiteral("Workbook")
                                                                               : QStringLiteral("Book"),
                             &stream);
    }
    return stream;
}

// The fifteen title cells of row 1 as describe prints them, all under the given General format id.
QStringList headerCells(int generalId)
{
    const QStringList headers{"收件人", "地址", "邮编", "单价", "数量", "金额", "折扣", "货款",
                              "下单日期", "到货日期", "时间", "已付", "错误", "拼接", "空串"};
    QStringList cells;
    for (int column = 0; column < headers.size(); ++column)
        cells.append(QStringLiteral("%1 Text %2 #%3 General")
                         .arg(cellName(0, column), headers.at(column), QString::number(generalId)));
    return cells;
}

// The customer rows as LibreOffice Calc 7.4 wrote them (BIFF8).
QStringList libreOfficeCustomers()
{
    return headerCells(164) + QStringList{
        "A2 Text 张三 #164 General",
        "B2 Text 深圳市南山区科技园南区深南大道10000号 #164 General",
        "C2 Number 1234 #165 000000",
        "D2 Number 12.5 #164 General",
        "E2 Number 4 #164 General",
        "F2 Number 50 #164 General",
        "G2 Number 0.15 #166 0%",
        "H2 Number 1234.5 #167 [$¥-804]#,##0.00",
        "I2 Number 45322 #168 yyyy\\年m\\月d\\日",
        "J2 Number 45351 #169 yyyy\\-mm\\-dd",
        "K2 Number 0.395833333333333 #170 hh:mm",
        "L2 Boolean TRUE #171 \"TRUE\";\"TRUE\";\"FALSE\"",
        "M2 Error #DIV/0! #164 General",
        "N2 Text 张三x #164 General",
        "O2 Text  #164 General",
        "A3 Text 李四 #164 General",
        "B3 Text 北京市海淀区中关村大街1号 #164 General",
        "C3 Number 100080 #165 000000",
        "D3 Number 3.2 #164 General",
        "E3 Number 10 #164 General",
        "F3 Number 32 #164 General",
        "G3 Number 0.5 #166 0%",
        "H3 Number -88 #167 [$¥-804]#,##0.00",
        "I3 Number 36525 #168 yyyy\\年m\\月d\\日",
        "J3 Number 61 #169 yyyy\\-mm\\-dd",
        "K3 Number 0.999305555555556 #170 hh:mm",
        "L3 Boolean FALSE #171 \"TRUE\";\"TRUE\";\"FALSE\"",
        "M3 Error #N/A #164 General",
        "N3 Text 北京市海淀区中关村大街1号x #164 General",
        "O3 Boolean TRUE #172 General",
    };
}

// The same rows as Gnumeric wrote them for Excel 5.0/95 (BIFF7, GBK): its
// own format numbers, the built-in 0% (9), and no ¥ in GBK.
QStringList gnumericCustomers()
{
    return headerCells(0) + QStringList{
        "A2 Text 张三 #0 General",
        "B2 Text 深圳市南山区科技园南区深南大道10000号 #0 General",
        "C2 Number 1234 #54 000000",
        "D2 Number 12.5 #0 General",
        "E2 Number 4 #0 General",
        "F2 Number 50 #0 General",
        "G2 Number 0.15 #9 0%",
        "H2 Number 1234.5 #52 [$?]#,##0.00",
        "I2 Number 45322 #53 yyyy\"年\"m\"月\"d\"日\"",
        "J2 Number 45351 #50 yyyy-mm-dd",
        "K2 Number 0.395833333333333 #51 hh:mm",
        "L2 Boolean TRUE #0 General",
        "M2 Error #DIV/0! #0 General",
        "N2 Text 张三x #0 General",
        "O2 Text  #0 General",
        "A3 Text 李四 #0 General",
        "B3 Text 北京市海淀区中关村大街1号 #0 General",
        "C3 Number 100080 #54 000000",
        "D3 Number 3.2 #0 General",
        "E3 Number 10 #0 General",
        "F3 Number 32 #0 General",
        "G3 Number 0.5 #9 0%",
        "H3 Number -88 #52 [$?]#,##0.00",
        "I3 Number 36525 #53 yyyy\"年\"m\"月\"d\"日\"",
        "J3 Number 61 #50 yyyy-mm-dd",
        "K3 Number 0.999305555555556 #51 hh:mm",
        "L3 Boolean FALSE #0 General",
        "M3 Error #N/A #0 General",
        "N3 Text 北京市海淀区中关村大街1号x #0 General",
        "O3 Boolean TRUE #0 General",
    };
}

// The second sheet of both customer fixtures: a title row and two goods, all under the given
// General id.
QStringList goods(int generalId)
{
    const QString general = QStringLiteral(" #%1 General").arg(generalId);
    return {"A1 Text 名称" + general, "B1 Text 单价" + general, "A2 Text 钢笔" + general,
            "B2 Number 12.5" + general, "A3 Text 本子" + general, "B3 Number 3" + general};
}

// A hand-made BIFF8 workbook with one worksheet, in a compound file.
QByteArray oneSheetBook(const QByteArray &globals, const QByteArray &sheet)
{
    // The single worksheet is named 表, which the handMade rows expect as the only sheet name.
    return compoundFile(workbookStream(globals, {{QStringLiteral("表"), sheet}})).bytes;
}

QByteArray sharedStrings(const QStringList &strings)
{
    // The total and unique string counts are both set to the number of strings given.
    QByteArray body = le32(quint32(strings.size())) + le32(quint32(strings.size()));
    for (const QString &text : strings)
        body += biff8Text(text);
    return record(Type::Sst, body);
}

// Raw little-endian UTF-16 code units with no length or flag byte, for strings whose header the
// caller writes itself.
QByteArray utf16(const QString &text)
{
    QByteArray bytes;
    for (const QChar c : text)
        bytes += le16(c.unicode());
    return bytes;
}

// An XF record that gives its cells the format id.
QByteArray xf(int formatId)
{
    // The second 16-bit field carries the format id; the leading zero field and the 16 zero bytes
    // fill the rest of the 20-byte body.
    return record(Type::Xf, le16(0) + le16(formatId) + QByteArray(16, 0));
}

QByteArray biff5Label(int row, int column, const QByteArray &bytes)
{
    // A BIFF5 label holds a 16-bit byte count and the bytes in the workbook's code page, with no
    // flag byte.
    return record(Type::Label, cellHeader(row, column) + le16(int(bytes.size())) + bytes);
}

QByteArray biff5CodePage(const QByteArray &text, int codePage)
{
    // Code page 0 leaves the CODEPAGE record out, for the row about a stream without one.
    const QByteArray globals = codePage ? record(Type::CodePage, le16(codePage)) : QByteArray();
    return compoundFile(workbookStream(globals, {{QStringLiteral("Sheet1"), biff5Label(0, 0, text)}}, false)).bytes;
}

// Where the first record of a type starts in a workbook stream.
qsizetype recordAt(QByteArrayView stream, quint16 type)
{
    qsizetype at = 0;
    // Walks the record headers, each a 16-bit type and a 16-bit length, skipping 4 plus length
    // bytes at a time; -1 means no header of that type fits in the stream.
    while (at + 4 <= stream.size() && qFromLittleEndian<quint16>(stream.constData() + at) != type)
        at += 4 + qFromLittleEndian<quint16>(stream.constData() + at + 2);
    return at + 4 <= stream.size() ? at : -1;
}

QByteArray flipped(QByteArray bytes, qsizetype at, char mask)
{
    // The argument is taken by value, so the fixture itself stays intact while the mask XORs one
    // byte of the copy.
    bytes[at] = char(bytes.at(at) ^ mask);
    return bytes;
}

QByteArray withFat(QByteArray file, qsizetype at, quint32 value)
{
    // Overwrites any 32-bit field of a copy of the file: FAT entries, header fields and directory
    // fields alike.
    put32(&file, at, value);
    return file;
}

} // namespace

class TestXlsWorkbook : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Files written by spreadsheet programs, cell by cell against what
    // LibreOffice shows for them (README.md beside the fixtures).
    void fixtures_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("sheets");
        QTest::addColumn<bool>("date1904");
        QTest::addColumn<int>("sheet");
        // rowsBelow limits which rows are compared cell by cell, while count is checked over the
        // whole sheet.
        QTest::addColumn<int>("rowsBelow");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<int>("count");

        const QStringList names{"客户", "货品"};
        // For count, rows 1 to 3 of 15 columns make 45, row 4 adds its 3 long texts, and 1500 rows
        // of 2 cells add 3000, giving 3048 in all.
        QTest::newRow("BIFF8 customers") << "workbook.xls" << names << false << 0 << 3 << libreOfficeCustomers()
                                         << 3 * 15 + 3 + 2 * 1500;
        // The second sheet sits beside a chart and a drawing, whose records must not yield cells.
        QTest::newRow("BIFF8 goods beside a chart and a drawing")
            << "workbook.xls" << names << false << 1 << INT_MAX << goods(164) << 6;
        QTest::newRow("BIFF5 customers") << "workbook95.xls" << names << false << 0 << 3 << gnumericCustomers()
                                         << 3 * 15 + 3 + 2 * 1500;
        QTest::newRow("BIFF5 goods") << "workbook95.xls" << names << false << 1 << INT_MAX << goods(0) << 6;
        // Here date1904 is true, and the small workbook stream is kept in the container's mini
        // stream.
        QTest::newRow("1904 dates in a mini stream")
            << "date1904.xls" << QStringList{"日期"} << true << 0 << INT_MAX
            << QStringList{"A1 Text 日期 #164 General", "B1 Text 数量 #164 General",
                           "A2 Number 43860 #165 yyyy\\-mm\\-dd", "B2 Number 7 #164 General"}
            << 4;
    }

    void fixtures()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, sheets);
        QFETCH(bool, date1904);
        QFETCH(int, sheet);
        QFETCH(int, rowsBelow);
        QFETCH(QStringList, cells);
        QFETCH(int, count);

        XlsWorkbook book;
        QVERIFY2(book.open(fixture(file)), qPrintable(book.detail()));
        QCOMPARE(book.sheetNames(), sheets);
        QCOMPARE(book.date1904(), date1904);
        int delivered = 0;
        const SheetRead read = readSheet(book, sheet, rowsBelow);
        QVERIFY2(read.ok, qPrintable(book.detail()));
        QCOMPARE(read.cells, cells);
        // A second read of the same sheet counts every cell, so one open serves more than one
        // read.
        QVERIFY(book.readSheet(sheet, [&](int, int, const XlsCell &) {
            ++delivered;
            return true;
        }));
        QCOMPARE(delivered, count);
    }

    // Shared strings (BIFF8) and labels (BIFF5) longer than a record, and
    // thousands of distinct ones: every character arrives.
    void longAndManyStrings_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("BIFF8") << "workbook.xls";
        QTest::newRow("BIFF5") << "workbook95.xls";
    }

    void longAndManyStrings()
    {
        QFETCH(QString, file);
        // Keyed by cell name; each check takes its entry out, so an empty hash at the end proves
        // no cell from row 4 on went unchecked.
        QHash<QString, QString> texts;
        XlsWorkbook book;
        QVERIFY(book.open(fixture(file)));
        QVERIFY(book.readSheet(0, [&](int row, int column, const XlsCell &cell) {
            if (row >= 3)
                texts.insert(cellName(row, column), cell.text);
            return true;
        }));

        QString latin;
        // 330 lines of 28 characters give 9240 characters, more than one record holds.
        for (int i = 0; i < 330; ++i)
            latin += QStringLiteral("Line %1 of a long remark. ").arg(i, 4, 10, QLatin1Char('0'));
        QString chinese;
        for (int i = 0; i < 300; ++i)
            chinese += QStringLiteral("第%1段：收件人地址深圳市南山区科技园。").arg(i);
        QCOMPARE(texts.take(QStringLiteral("A4")), latin);
        QCOMPARE(texts.take(QStringLiteral("B4")), chinese);
        // A formula's text result longer than a record.
        QCOMPARE(texts.take(QStringLiteral("C4")), QString(5000, QChar(u'长')));
        // Rows 5 to 1504 hold a code padded to five digits and a goods name, 3000 distinct strings
        // in all.
        for (int i = 1; i <= 1500; ++i) {
            QCOMPARE(texts.take(cellName(3 + i, 0)), QStringLiteral("K%1").arg(i, 5, 10, QLatin1Char('0')));
            QCOMPARE(texts.take(cellName(3 + i, 1)), QStringLiteral("货品%1").arg(i));
        }
        QVERIFY(texts.isEmpty());
    }

    // One workbook stream in every container layout reads the same.
    void containers_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("extraFatSectors");
        QTest::addColumn<QString>("streamName");

        QTest::newRow("version 3") << "workbook.xls" << 3 << 0 << "Workbook";
        QTest::newRow("version 4, 4096-byte sectors") << "workbook.xls" << 4 << 0 << "Workbook";
        QTest::newRow("version 3, FAT listed in DIFAT sectors") << "workbook.xls" << 3 << 300 << "Workbook";
        QTest::newRow("version 4, FAT listed in a DIFAT sector") << "workbook.xls" << 4 << 110 << "Workbook";
        QTest::newRow("version 4 mini stream") << "date1904.xls" << 4 << 0 << "Workbook";
        QTest::newRow("BIFF5 Book stream, version 4") << "workbook95.xls" << 4 << 0 << "Book";
        QTest::newRow("stream name in capitals") << "workbook.xls" << 3 << 0 << "WORKBOOK";
    }

    void containers()
    {
        QFETCH(QString, file);
        QFETCH(int, version);
        QFETCH(int, extraFatSectors);
        QFETCH(QString, streamName);

        const QByteArray original = fixture(file);
        // The stream is rewrapped with the given version, the number of extra FAT sectors that
        // force a DIFAT index, and the stream name.
        const Compound compound =
            compoundFile(workbookStreamOf(original), Container{version, extraFatSectors, streamName});
        // The builder writes DIFAT sectors exactly when extra FAT sectors are asked for.
        QCOMPARE(compound.difatAt >= 0, extraFatSectors > 0);
        const QStringList expected = everything(original);
        // The list must hold more than the two lines of names and date system, so the comparison
        // covers cells.
        QVERIFY(expected.size() > 2);
        // WORKBOOK in capitals must match too, so the stream name is found regardless of case.
        QCOMPARE(everything(compound.bytes), expected);
    }

    // A writer may leave the unused end of the last sector out of the file.
    void lastSectorLeftShort_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("BIFF8") << "workbook.xls";
        QTest::newRow("mini stream") << "date1904.xls";
    }

    void lastSectorLeftShort()
    {
        QFETCH(QString, file);
        const QByteArray original = fixture(file);
        qsizetype unused = 0;
        // Counts the zero bytes at the end of the file, at most 511, so the cut stays within one
        // 512-byte sector.
        while (unused < 511 && original.at(original.size() - 1 - unused) == '\0')
            ++unused;
        // The fixture must end in padding, or the cut below would change nothing.
        QVERIFY(unused > 0);
        const QStringList expected = everything(original);
        QVERIFY(expected.size() > 2);
        // The shortened file must read the same as it did with the sector complete.
        QCOMPARE(everything(original.left(original.size() - unused)), expected);
    }

    // Workbooks written by hand, for records and forms the spreadsheet
    // programs here do not write.
    void handMade_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("sheet");
        QTest::addColumn<QStringList>("sheets");
        QTest::addColumn<QStringList>("cells");

        const QStringList oneSheet{"表"};
        {
            // "abc"; a 16-bit string with two rich text runs and 6 bytes of
            // phonetic data that run on into the first CONTINUE; an 8-bit
            // string whose characters go on as 16-bit, then 8-bit again.
            const QByteArray sst = le32(3) + le32(3) + biff8Text(QStringLiteral("abc")) + le16(3) + char(0x0D)
                + le16(2) + le32(6) + utf16(QStringLiteral("富文本")) + le32(0x00010000);
            // The third string declares 7 characters: abc here, 中文 after a flag byte of 1 in the
            // next CONTINUE, and de after a flag byte of 0 in the last, 3 + 2 + 2.
            const QByteArray first = le32(0x00020002) + QByteArray(6, 'p') + le16(7) + char(0) + "abc";
            const QByteArray second = char(1) + utf16(QStringLiteral("中文"));
            const QByteArray third = char(0) + QByteArray("de");
            // The ExtSst after the last CONTINUE closes the table; C1 reading abc中文de shows it is
            // not taken as more string data.
            const QByteArray globals = record(Type::Sst, sst) + record(Type::Continue, first)
                + record(Type::Continue, second) + record(Type::Continue, third)
                + record(Type::ExtSst, le16(8) + QByteArray(8, 0));
            QTest::newRow("shared strings over CONTINUE records")
                << oneSheetBook(globals, labelSst(0, 0, 0) + labelSst(0, 1, 1) + labelSst(0, 2, 2)) << 0 << oneSheet
                << QStringList{"A1 Text abc #0 General", "B1 Text 富文本 #0 General", "C1 Text abc中文de #0 General"};
        }
        // Both counts are the largest 32-bit value while only one string follows, so the row
        // passes only if the reader stops at the strings actually present.
        const QByteArray hugeCount = record(Type::Sst, le32(~0u) + le32(~0u) + biff8Text(QStringLiteral("唯一")));
        QTest::newRow("shared string count far above the strings there")
            << oneSheetBook(hugeCount, labelSst(0, 0, 0)) << 0 << oneSheet << QStringList{"A1 Text 唯一 #0 General"};
        // The STRING declares 5 characters: ab as 8-bit, then a flag byte of 1 and 中文x as 16-bit
        // in the CONTINUE, so A1 reads ab中文x even with a SharedFormula record between the formula
        // and its STRING. F1 is followed by a NUMBER instead of a STRING and yields no cell, and
        // the stray STRING after G1 yields nothing either.
        QTest::newRow("formula results")
            << oneSheetBook({}, formula(0, 0, specialResult(0)) + record(Type::SharedFormula, QByteArray(10, 0))
                                + record(Type::String, le16(5) + char(0) + "ab")
                                + record(Type::Continue, char(1) + utf16(QStringLiteral("中文x")))
                                + formula(0, 1, specialResult(1, 0)) + formula(0, 2, specialResult(2, 0x17))
                                + formula(0, 3, specialResult(3)) + formula(0, 4, f64(2.5))
                                + formula(0, 5, specialResult(0)) + number(0, 6, 7)
                                + record(Type::String, biff8Text(QStringLiteral("stray"))))
            << 0 << oneSheet
            << QStringList{"A1 Text ab中文x #0 General", "B1 Boolean FALSE #0 General", "C1 Error #REF! #0 General",
                           "D1 Text  #0 General", "E1 Number 2.5 #0 General", "G1 Number 7 #0 General"};
        // An RK record: a cell header and one 32-bit RK value for one cell in row 1.
        const auto rk = [](int column, quint32 value) { return record(Type::Rk, cellHeader(0, column) + le32(value)); };
        // In RK values the low two bits are flags: 123 << 2 | 2 reads as the integer 123 and 12345
        // << 2 | 3 as 123.45, so bit 0 divides by 100, and E1, which has D1's bits plus bit 0,
        // turns 1.5 into 0.015. The MULRK covers zero-based row 1, columns 2 to 4, with three XF
        // and RK pairs. In BOOLERR the value byte comes first and a flag byte of 1 marks an error.
        // BLANK and MULBLANK cells yield nothing.
        QTest::newRow("numbers, booleans and errors")
            << oneSheetBook({}, rk(0, 123 << 2 | 2) + rk(1, quint32(-5 * 4) | 2) + rk(2, 12345 << 2 | 3)
                                + rk(3, 0x3FF80000) + rk(4, 0x3FF80000 | 1)
                                + record(Type::MulRk, le16(1) + le16(2) + le16(0) + le32(1 << 2 | 2) + le16(0)
                                                     + le32(2 << 2 | 2) + le16(0) + le32(3 << 2 | 2) + le16(4))
                                + number(2, 0, 0.1) + record(Type::BoolErr, cellHeader(2, 1) + char(1) + char(0))
                                + record(Type::BoolErr, cellHeader(2, 2) + char(0x24) + char(1))
                                + record(Type::BoolErr, cellHeader(2, 3) + char(0x63) + char(1))
                                + record(Type::Blank, cellHeader(2, 4))
                                + record(Type::MulBlank, le16(2) + le16(5) + le16(0) + le16(0) + le16(6)))
            << 0 << oneSheet
            << QStringList{"A1 Number 123 #0 General",   "B1 Number -5 #0 General",   "C1 Number 123.45 #0 General",
                           "D1 Number 1.5 #0 General",   "E1 Number 0.015 #0 General", "C2 Number 1 #0 General",
                           "D2 Number 2 #0 General",     "E2 Number 3 #0 General",    "A3 Number 0.1 #0 General",
                           "B3 Boolean TRUE #0 General", "C3 Error #NUM! #0 General", "D3 Error #N/A #0 General"};
        // DIMENSIONS claims a single cell, yet the cell at zero-based row 60000, column 200 must
        // still arrive.
        QTest::newRow("cells past the declared dimensions")
            << oneSheetBook({}, record(Type::Dimensions, le32(0) + le32(1) + le16(0) + le16(1) + le16(0))
                                    + number(0, 0, 1) + number(60000, 200, 2))
            << 0 << oneSheet << QStringList{"A1 Number 1 #0 General", "GS60001 Number 2 #0 General"};
        // The BOF inside the sheet opens an embedded substream whose records up to its EOF are
        // skipped, and the NUMBER inside the MSODRAWING's CONTINUE is drawing data, not a cell, so
        // only A1 and A2 come through.
        QTest::newRow("embedded chart and drawing skipped")
            << oneSheetBook({}, number(0, 0, 1) + record(Type::Bof, le16(0x0600) + le16(0x0020) + QByteArray(12, 0))
                                    + number(5, 5, 99) + record(Type::Eof, {})
                                    + record(Type::MsoDrawing, QByteArray(20, 'd'))
                                    + record(Type::Continue, number(3, 3, 5)) + number(1, 0, 2))
            << 0 << oneSheet << QStringList{"A1 Number 1 #0 General", "A2 Number 2 #0 General"};
        // Entries given a nonzero third field are left out of the names, while the one with a
        // nonzero fourth field is kept, so sheet index 1 is 隐藏.
        QTest::newRow("worksheets only, hidden ones too")
            << compoundFile(workbookStream({}, {{QStringLiteral("数据"), number(0, 0, 1)},
                                                {QStringLiteral("图表"), number(0, 0, 9), 2},
                                                {QStringLiteral("宏"), {}, 1},
                                                {QStringLiteral("隐藏"), number(0, 0, 2), 0, 1}}))
                   .bytes
            << 1 << QStringList{"数据", "隐藏"} << QStringList{"A1 Number 2 #0 General"};
        // The last argument of number is the XF index. XFs 1 to 4 name formats 14, 31, 164
        // (defined just before as 0.000) and 200, which has no FORMAT record and falls back to
        // General. Index 9 has no XF at all and gives id 0.
        QTest::newRow("built-in and own formats")
            << oneSheetBook(record(Type::Format, le16(164) + biff8Text(QStringLiteral("0.000"))) + xf(0) + xf(14)
                                + xf(31) + xf(164) + xf(200),
                        number(0, 0, 45322, 1) + number(0, 1, 45322, 2) + number(0, 2, 1.5, 3)
                            + number(0, 3, 1, 4) + number(0, 4, 1, 9))
            << 0 << oneSheet
            << QStringList{"A1 Number 45322 #14 yyyy/m/d", "B1 Number 45322 #31 yyyy\"年\"m\"月\"d\"日\"",
                           "C1 Number 1.5 #164 0.000", "D1 Number 1 #200 General", "E1 Number 1 #0 General"};
        // LABEL declares 4 characters, ab as 8-bit, and its CONTINUE carries the other two as
        // 16-bit after a flag byte; the RSTRING's run count of 1 and its single 4-byte run follow
        // the text and are dropped.
        QTest::newRow("BIFF8 labels over CONTINUE and rich strings")
            << oneSheetBook({}, record(Type::Label, cellHeader(0, 0) + le16(4) + char(0) + "ab")
                                + record(Type::Continue, char(1) + utf16(QStringLiteral("中文")))
                                + record(Type::RString, cellHeader(0, 1) + biff8Text(QStringLiteral("富")) + le16(1)
                                                     + le32(0)))
            << 0 << oneSheet << QStringList{"A1 Text ab中文 #0 General", "B1 Text 富 #0 General"};
        // A double-byte character split between LABEL and CONTINUE; a rich
        // string with its runs; a formula's 8-bit STRING.
        const QByteArray gbk("\xca\xd5\xbc\xfe\xc8\xcb");
        // The LABEL declares 6 bytes with three in each record. The BIFF5 RSTRING gives its runs
        // as a count byte of 1 and one 2-byte run after its text. The formula's STRING has an
        // 8-bit body: a 16-bit length of 3 and no flag byte.
        QTest::newRow("BIFF5 labels over CONTINUE, rich strings and formula text")
            << compoundFile(workbookStream(record(Type::CodePage, le16(936)),
                                           {{QStringLiteral("Sheet1"),
                                             record(Type::Label, cellHeader(0, 0) + le16(6) + gbk.left(3))
                                                 + record(Type::Continue, gbk.mid(3))
                                                 + record(Type::RString, cellHeader(0, 1) + le16(2) + "ab" + char(1)
                                                                      + le16(0))
                                                 + formula(0, 2, specialResult(0))
                                                 + record(Type::String, le16(3) + "xyz")}},
                                           false))
                   .bytes
            << 0 << QStringList{"Sheet1"}
            << QStringList{"A1 Text 收件人 #0 General", "B1 Text ab #0 General", "C1 Text xyz #0 General"};
        const QStringList sheet1{"Sheet1"};
        // The same label bytes must decode by whichever CODEPAGE the globals give.
        QTest::newRow("BIFF5 Mac Roman") << biff5CodePage("caf\x8e", 10000) << 0 << sheet1
                                         << QStringList{"A1 Text café #0 General"};
        QTest::newRow("BIFF5 Mac Chinese Simplified")
            << biff5CodePage(gbk, 10008) << 0 << sheet1 << QStringList{"A1 Text 收件人 #0 General"};
        QTest::newRow("BIFF5 Windows Latin 1") << biff5CodePage("caf\xe9", 1252) << 0 << sheet1
                                               << QStringList{"A1 Text café #0 General"};
        QTest::newRow("BIFF5 GBK") << biff5CodePage(gbk, 936) << 0 << sheet1
                                   << QStringList{"A1 Text 收件人 #0 General"};
        // With no CODEPAGE record the bytes are expected to decode as they do in the GBK row.
        QTest::newRow("BIFF5 without a code page")
            << biff5CodePage(gbk, 0) << 0 << sheet1 << QStringList{"A1 Text 收件人 #0 General"};
    }

    void handMade()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, sheet);
        QFETCH(QStringList, sheets);
        QFETCH(QStringList, cells);

        XlsWorkbook book;
        QVERIFY2(book.open(file), qPrintable(book.detail()));
        QCOMPARE(book.sheetNames(), sheets);
        const SheetRead read = readSheet(book, sheet);
        QVERIFY2(read.ok, qPrintable(book.detail()));
        QCOMPARE(read.cells, cells);
    }

    // Damaged, cut, hostile and encrypted files fail with their reason,
    // without a crash or a hang; cells read before damage in a sheet are
    // handed over.
    void brokenFiles_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<Failure>("openFailure");
        QTest::addColumn<Failure>("readFailure");
        // cellsBefore counts the cells delivered before readSheet fails; detail is a fragment the
        // failure text must contain.
        QTest::addColumn<int>("cellsBefore");
        QTest::addColumn<QString>("detail");

        const QByteArray workbook = fixture(QStringLiteral("workbook.xls"));
        // An empty file, a zip and a file cut to 7 bytes all lack the compound file signature and
        // are NotXls; from 100 bytes on the signature is present, so a cut counts as damage.
        QTest::newRow("empty") << QByteArray() << Failure::NotXls << Failure::None << 0 << "signature";
        QTest::newRow("a zip file") << QByteArray("PK\x03\x04\x14\0\0\0\x08\0", 10) << Failure::NotXls
                                    << Failure::None << 0 << "signature";
        QTest::newRow("cut to 7 bytes") << workbook.left(7) << Failure::NotXls << Failure::None << 0 << "signature";
        QTest::newRow("cut inside the header") << workbook.left(100) << Failure::Damaged << Failure::None << 0
                                               << "header";
        // At 4096 bytes the header points to a FAT sector beyond the cut.
        QTest::newRow("cut after 4 KiB") << workbook.left(4096) << Failure::Damaged << Failure::None << 0
                                         << "FAT sector lies outside";
        QTest::newRow("cut in half") << workbook.left(workbook.size() / 2) << Failure::Damaged << Failure::None << 0
                                     << "leaves the file";
        QTest::newRow("last sector cut off") << workbook.left(workbook.size() - 512) << Failure::Damaged
                                             << Failure::None << 0 << "leaves the file";
        // A container whose only stream is EncryptedPackage counts as encrypted.
        QTest::newRow("encrypted Office package")
            << compoundFile(QByteArray(5000, '\x5A'), Container{3, 0, QStringLiteral("EncryptedPackage")}).bytes
            << Failure::Encrypted << Failure::None << 0 << "encrypted";
        QTest::newRow("encrypted by LibreOffice")
            << fixture(QStringLiteral("encrypted.xls")) << Failure::Encrypted << Failure::None << 0 << "encrypted";

        // The stream name in its directory entry, in UTF-16LE; flipping bit 0 of its first byte
        // changes the name, so no Workbook stream is found.
        const qsizetype streamName = workbook.indexOf(QByteArray("W\0o\0r\0k\0b\0o\0o\0k\0", 16));
        QTest::newRow("flipped bit in the stream's name") << flipped(workbook, streamName, 0x01) << Failure::NotXls
                                                          << Failure::None << 0 << "no Workbook";

        const QByteArray stream = workbookStreamOf(workbook);
        // The high byte of the first worksheet's offset in its BOUNDSHEET.
        QTest::newRow("flipped bit in a sheet's offset")
            << compoundFile(flipped(stream, recordAt(stream, Type::BoundSheet) + 4 + 3, 0x10)).bytes
            << Failure::None << Failure::Damaged << 0 << "does not start with BOF";
        // plain records where the builder put the FAT, the directory entry and the directory
        // sector, so the rows below can patch them.
        const Compound plain = compoundFile(stream);
        // The FAT entry at fatAt + 4 belongs to sector 1. Setting it to 1 makes the chain loop,
        // 0x00FFFFFF sends it outside the file, and endOfChain ends it early.
        QTest::newRow("sector chain pointing to itself")
            << withFat(plain.bytes, plain.fatAt + 4, 1) << Failure::Damaged << Failure::None << 0 << "loops";
        QTest::newRow("sector id outside the file") << withFat(plain.bytes, plain.fatAt + 4, 0x00FFFFFF)
                                                    << Failure::Damaged << Failure::None << 0 << "leaves the file";
        QTest::newRow("sector chain ending early") << withFat(plain.bytes, plain.fatAt + 4, endOfChain)
                                                   << Failure::Damaged << Failure::None << 0 << "ends early";
        // Offset 120 of a directory entry holds the stream size; twice the file size cannot fit.
        QTest::newRow("stream size past the file")
            << withFat(plain.bytes, plain.entryAt + 120, quint32(plain.bytes.size() * 2)) << Failure::Damaged
            << Failure::None << 0 << "longer than the file";
        // The header's list of FAT sectors starts at offset 76; copying its first entry into the
        // second at 80 lists one sector twice.
        const quint32 firstFatSector = qFromLittleEndian<quint32>(plain.bytes.constData() + 76);
        QTest::newRow("FAT sector listed twice") << withFat(plain.bytes, 80, firstFatSector) << Failure::Damaged
                                                 << Failure::None << 0 << "twice";
        // The directory sector's own FAT entry is made to point back to it.
        QTest::newRow("directory chain pointing to itself")
            << withFat(plain.bytes, plain.fatAt + 4 * plain.directorySector, plain.directorySector)
            << Failure::Damaged << Failure::None << 0 << "loops";
        // Offset 44 of the header counts FAT sectors, and 0x7FFFFFFF is more than any file here
        // holds.
        QTest::newRow("more FAT sectors than the file holds")
            << withFat(plain.bytes, 44, 0x7FFFFFFF) << Failure::Damaged << Failure::None << 0 << "more FAT";
        // 300 extra FAT sectors force DIFAT sectors, so the index chain itself can be patched.
        const Compound indexed = compoundFile(stream, Container{3, 300});
        // The last 4 bytes of a DIFAT sector name the next one. Sector n starts at (n + 1) times
        // the sector size because the header fills the first slot. So difatAt / sectorSize - 1 is
        // the sector's own id, and the index loops.
        QTest::newRow("DIFAT sector pointing to itself")
            << withFat(indexed.bytes, indexed.difatAt + indexed.sectorSize - 4,
                       quint32(indexed.difatAt / indexed.sectorSize - 1))
            << Failure::Damaged << Failure::None << 0 << "index loops";
        QByteArray bigSectors = plain.bytes;
        // Offset 30 holds the sector shift: 12 means 4096-byte sectors, which version 3 does not
        // allow.
        bigSectors[30] = 12;
        QTest::newRow("version 3 with 4096-byte sectors") << bigSectors << Failure::Damaged << Failure::None << 0
                                                          << "sector size";
        // The only stream is named Contents.
        QTest::newRow("no workbook stream") << compoundFile(stream, Container{3, 0, QStringLiteral("Contents")}).bytes
                                            << Failure::NotXls << Failure::None << 0 << "no Workbook";

        // Declares 50 8-bit characters, gives 3, and has no CONTINUE to supply the rest.
        const QByteArray cutString = record(Type::Sst, le32(1) + le32(1) + le16(50) + char(0) + "abc");
        QTest::newRow("shared string cut short, no CONTINUE")
            << oneSheetBook(cutString, labelSst(0, 0, 0)) << Failure::Damaged << Failure::None << 0 << "SST";
        // A1 refers to string 0 and arrives; B1 refers to string 5 of a table of 1, so one cell
        // comes before the failure.
        QTest::newRow("cell pointing past the shared strings")
            << oneSheetBook(sharedStrings({QStringLiteral("a")}), labelSst(0, 0, 0) + labelSst(0, 1, 5))
            << Failure::None << Failure::Damaged << 1 << "shared string 5 of 1";
        // A record of an unknown type claims 100 bytes while only 2 follow.
        QTest::newRow("record running past the stream")
            << compoundFile(workbookStream(le16(0x1234) + le16(100) + "xx", {})).bytes << Failure::Damaged
            << Failure::None << 0 << "runs past";
        const QByteArray bof8 = record(Type::Bof, le16(0x0600) + le16(5) + QByteArray(12, 0));
        QTest::newRow("globals without EOF") << compoundFile(bof8 + record(Type::CodePage, le16(1200))).bytes
                                             << Failure::Damaged << Failure::None << 0 << "no EOF";
        QTest::newRow("stream not starting with BOF") << compoundFile(record(Type::CodePage, le16(1200)) + bof8).bytes
                                                      << Failure::Damaged << Failure::None << 0 << "BOF";
        // A BOF with version 0x0400 is refused as a BIFF version the reader does not handle.
        QTest::newRow("Excel 4 workbook")
            << compoundFile(record(Type::Bof, le16(0x0400) + le16(5) + QByteArray(4, 0)) + record(Type::Eof, {})).bytes
            << Failure::NotXls << Failure::None << 0 << "BIFF version";
        // A BOUNDSHEET with only its 4-byte offset and no name.
        QTest::newRow("BOUNDSHEET cut short") << oneSheetBook(record(Type::BoundSheet, le32(0)), {}) << Failure::Damaged
                                              << Failure::None << 0 << "BOUNDSHEET";
        const QByteArray cells = number(0, 0, 1) + number(0, 1, 2);
        QByteArray sheetPast = workbookStream({}, {{QStringLiteral("表"), cells}});
        // Chops the sheet's 20-byte BOF, its cells and its 4-byte EOF from the end of the stream,
        // so the sheet's offset points at the end of the stream.
        sheetPast.chop(20 + cells.size() + 4);
        QTest::newRow("sheet starting past the stream") << compoundFile(sheetPast).bytes << Failure::None
                                                        << Failure::Damaged << 0 << "does not start with BOF";
        QByteArray noEof = workbookStream({}, {{QStringLiteral("表"), cells}});
        // Only the sheet's EOF is chopped, so both cells arrive before the failure.
        noEof.chop(4);
        QTest::newRow("sheet without EOF") << compoundFile(noEof).bytes << Failure::None << Failure::Damaged << 2
                                           << "no EOF";
        // BOF (20 bytes), then BOUNDSHEET records of 13 bytes with the offset after their header.
        QByteArray twice = workbookStream({}, {{QStringLiteral("a"), cells}, {QStringLiteral("b"), cells}});
        // The first BOUNDSHEET's offset lies at 20 + 4 and the second's at 20 + 13 + 4; copying
        // one into the other makes both sheets start at one place, which open refuses.
        put32(&twice, 20 + 13 + 4, qFromLittleEndian<quint32>(twice.constData() + 20 + 4));
        QTest::newRow("two sheets at one place") << compoundFile(twice).bytes << Failure::Damaged << Failure::None
                                                 << 0 << "same place";
        // The first NUMBER arrives; the second has only 2 bytes after its cell header.
        QTest::newRow("NUMBER cut short")
            << oneSheetBook({}, number(0, 0, 1) + record(Type::Number, cellHeader(0, 1) + "\1\2")) << Failure::None
            << Failure::Damaged << 1 << "cut short";
        // A MULRK with a row and first column but no values.
        QTest::newRow("MULRK cut short") << oneSheetBook({}, record(Type::MulRk, le16(0) + le16(0)))
                                         << Failure::None << Failure::Damaged << 0 << "cut short";
        // The STRING after the formula declares 10 characters but holds 2.
        QTest::newRow("formula text cut short")
            << oneSheetBook({}, formula(0, 0, specialResult(0)) + record(Type::String, le16(10) + char(0) + "ab"))
            << Failure::None << Failure::Damaged << 0 << "STRING";
    }

    void brokenFiles()
    {
        QFETCH(QByteArray, file);
        QFETCH(Failure, openFailure);
        QFETCH(Failure, readFailure);
        QFETCH(int, cellsBefore);
        QFETCH(QString, detail);

        XlsWorkbook book;
        const bool opened = book.open(file);
        QCOMPARE(failureName(book.failure()), failureName(openFailure));
        // open's result must agree with the failure it reports.
        QCOMPARE(opened, openFailure == Failure::None);
        if (opened) {
            // Only a file that opens is read, and every such row expects the read of sheet 0 to
            // fail.
            const SheetRead read = readSheet(book, 0);
            QVERIFY(!read.ok);
            QCOMPARE(failureName(book.failure()), failureName(readFailure));
            QCOMPARE(read.cells.size(), cellsBefore);
        }
        // The detail fragment is checked against whichever step failed last, open or the read.
        QVERIFY2(book.detail().contains(detail), qPrintable(book.detail()));
    }

    void stopsWhenTold()
    {
        XlsWorkbook book;
        QVERIFY(book.open(fixture(QStringLiteral("workbook.xls"))));
        int calls = 0;
        // The callback returns false on its second call, so the read stops there.
        QVERIFY(!book.readSheet(0, [&](int, int, const XlsCell &) { return ++calls < 2; }));
        QCOMPARE(calls, 2);
        // Stopping on request leaves the failure at None, unlike damage.
        QCOMPARE(failureName(book.failure()), failureName(Failure::None));
        // The fixture has two sheets, so index 2 does not exist.
        QVERIFY(!book.readSheet(2, [](int, int, const XlsCell &) { return true; }));
        QCOMPARE(failureName(book.failure()), failureName(Failure::NoSuchSheet));
    }

    // The stream alone, or the stream and its shared strings, can pass the limit.
    void memoryLimit_data()
    {
        // 100000 is below the stream alone, 200000 admits the stream but not its shared strings as
        // well, and 400000 admits both.
        QTest::addColumn<qint64>("maxMemory");
        QTest::addColumn<Failure>("failure");
        QTest::newRow("stream over the limit") << qint64(100'000) << Failure::TooLarge;
        QTest::newRow("shared strings over the limit") << qint64(200'000) << Failure::TooLarge;
        QTest::newRow("within the limit") << qint64(400'000) << Failure::None;
    }

    void memoryLimit()
    {
        QFETCH(qint64, maxMemory);
        QFETCH(Failure, failure);
        XlsWorkbook book(maxMemory);
        QCOMPARE(book.open(fixture(QStringLiteral("workbook.xls"))), failure == Failure::None);
        QCOMPARE(failureName(book.failure()), failureName(failure));
    }
};

QTEST_GUILESS_MAIN(TestXlsWorkbook)
#include "test_xls_workbook.moc"
