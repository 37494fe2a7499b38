// Spreadsheets made to cost far more than their size: each is refused as too
// large, or read within budgets in proportion to the file, while a file that
// holds as much in honest bytes is read. And rows handed on as they are read
// are the rows of the whole sheet.

#include "XlsFiles.h"
#include "ZipFiles.h"
#include "sheets/SpreadsheetReader.h"
#include "support/CliRun.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using moque::sheets::SpreadsheetLimits;
using moque::sheets::SpreadsheetReader;
using moque::test::ZipEntries;
using Rows = QList<QStringList>;
using Failure = SpreadsheetReader::Failure;

Q_DECLARE_METATYPE(SpreadsheetLimits)

namespace {

QString fixture(const QString &name)
{
    return QStringLiteral(MOQUE_SPREADSHEET_FIXTURES "/") + name;
}

// Rows as readRows() hands them on, each checked to come in order.
bool readRows(SpreadsheetReader &reader, int sheet, Rows *rows)
{
    return reader.readRows(sheet, [rows](int row, const QStringList &cells) {
        if (row != rows->size())
            return false;
        rows->append(cells);
        return true;
    });
}

// A sheet whose every row reaches the last column.
ZipEntries rowsToTheLastColumn(int rows)
{
    QByteArray data;
    for (int r = 1; r <= rows; ++r) {
        const QByteArray n = QByteArray::number(r);
        data += "<row r=\"" + n + "\"><c r=\"XFD" + n + "\"><v>1</v></c></row>";
    }
    return moque::test::workbookEntries(data);
}

// An .xls with a cell in its first and in its last place.
QByteArray xlsCorners()
{
    using namespace moque::test::xls;
    return compoundFile(workbookStream({}, {{QStringLiteral("表"), number(0, 0, 1) + number(65535, 255, 2)}})).bytes;
}

// The same numbers in an .xls, stored row by row or column by column.
QByteArray xlsTable(bool columnByColumn)
{
    using namespace moque::test::xls;
    constexpr int rows = 3;
    constexpr int columns = 4;
    QByteArray records;
    for (int i = 0; i < rows * columns; ++i) {
        const int row = columnByColumn ? i % rows : i / columns;
        const int column = columnByColumn ? i / rows : i % columns;
        records += number(row, column, row * 10 + column + 1);
    }
    return compoundFile(workbookStream({}, {{QStringLiteral("表"), records}})).bytes;
}

} // namespace

class TestCraftedSpreadsheets : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString write(const QString &name, const ZipEntries &entries)
    {
        const QString path = m_dir.filePath(name);
        QFile::remove(path);
        return moque::test::writeZip(path, entries) ? path : QString();
    }

private Q_SLOTS:
    // A few cells far apart claim a sheet of millions: padded, it is refused
    // (by the reader and by moque-cli sheet), while its rows are read as they
    // are, each as long as its own cells.
    void paddedSheetRefused_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("firstRow");  // cells in the first row
        QTest::addColumn<int>("lastRow");   // and in the last
        QTest::addColumn<int>("widest");
        QTest::newRow("xlsx: a cell in the last column")
            << fixture(QStringLiteral("padded-far-column.xlsx")) << 1200 << 16384 << 1 << 16384;
        QVERIFY(moque::test::writeFile(m_dir.filePath(QStringLiteral("corners.xls")), xlsCorners()));
        QTest::newRow("xls: cells in the first and the last place")
            << m_dir.filePath(QStringLiteral("corners.xls")) << 65536 << 1 << 256 << 256;
    }
    void paddedSheetRefused()
    {
        QFETCH(QString, path);
        QFETCH(int, rows);
        QFETCH(int, firstRow);
        QFETCH(int, lastRow);
        QFETCH(int, widest);
        QString error;
        QVERIFY(SpreadsheetReader::readFirstSheet(path, &error).isEmpty());
        QVERIFY2(error.contains(QStringLiteral("表格过大")), qPrintable(error));

        SpreadsheetReader reader;
        QVERIFY(reader.open(path));
        Rows read;
        QVERIFY2(readRows(reader, 0, &read), qPrintable(reader.errorString()));
        QCOMPARE(read.size(), rows);
        QCOMPARE(read.first().size(), firstRow);
        QCOMPARE(read.last().size(), lastRow);
        SpreadsheetReader::SheetSize size;
        QVERIFY(reader.measureSheet(0, &size));
        QCOMPARE(size.rows, rows);
        QCOMPARE(size.columns, widest);
        QVERIFY(!reader.checkPadded(size));
        QCOMPARE(reader.failure(), Failure::TooLarge);

        const moque::test::CliRun cli = moque::test::runCli({QStringLiteral("sheet"), path});
        QCOMPARE(cli.exitCode, 1);
        QVERIFY(cli.out.isEmpty());
        QCOMPARE(cli.err.size(), 1);
        QVERIFY2(cli.err.first().contains(QStringLiteral("表格过大")), qPrintable(cli.err.first()));
    }

    // Every row padded by itself: the cells handed on run out of budget and
    // the reading stops, after handing on the rows before.
    void cellsHandedOnRunOutOfBudget()
    {
        const QString path = write(QStringLiteral("wide.xlsx"), rowsToTheLastColumn(300));
        QVERIFY(QFileInfo(path).size() < 64 * 1024);
        SpreadsheetReader reader;
        QVERIFY(reader.open(path));
        Rows read;
        QVERIFY(!readRows(reader, 0, &read));
        QCOMPARE(reader.failure(), Failure::TooLarge);
        QVERIFY(!read.isEmpty());
        QVERIFY(read.size() < 300);
        QString error;
        QVERIFY(SpreadsheetReader::readFirstSheet(path, &error).isEmpty());
        QVERIFY(error.contains(QStringLiteral("表格过大")));
    }

    // What a file claims is weighed against its size: the claim is refused
    // from a small file and read from a file as large as an honest one holding
    // as much (made so by an entry of random bytes nothing reads). The floors
    // are lowered here so that small claims show it; the benchmark measures
    // the program's own.
    void budgetsInProportionToTheFile_data()
    {
        QTest::addColumn<ZipEntries>("entries");
        QTest::addColumn<int>("rows");

        const QByteArray first = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>";
        QByteArray strings;
        for (int i = 0; i < 200'000; ++i)
            strings += "<si><t>" + QByteArray::number(i % 100) + "</t></si>";
        QTest::newRow("shared strings") << moque::test::workbookEntries(first, strings) << 1;

        ZipEntries styles = moque::test::withNumberFormats(
            moque::test::workbookEntries("<row r=\"1\"><c r=\"A1\" s=\"0\"><v>1</v></c></row>"), {{0, {}}});
        styles.last().second.replace("</cellXfs>", QByteArray("<xf numFmtId=\"0\"/>").repeated(200'000) + "</cellXfs>");
        QTest::newRow("styles") << styles << 1;

        QByteArray spaces = "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>";
        for (int i = 0; i < 4; ++i)
            spaces += QByteArray(1024 * 1024, ' ') + "<x/>";
        QTest::newRow("spaces") << moque::test::workbookEntries(spaces) << 1;

        QTest::newRow("tiny cells")
            << moque::test::workbookEntries(("<row>" + QByteArray("<c><v>1</v></c>").repeated(1000) + "</row>").repeated(300))
            << 300;

        QTest::newRow("empty rows between two cells")
            << moque::test::workbookEntries("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
                                            "<row r=\"400000\"><c r=\"A400000\"><v>2</v></c></row>")
            << 400'000;
    }
    void budgetsInProportionToTheFile()
    {
        QFETCH(ZipEntries, entries);
        QFETCH(int, rows);
        SpreadsheetLimits limits;
        limits.minXmlBytes = 1024 * 1024;
        limits.minCells = 100'000;
        limits.minMemory = 1024 * 1024;

        const QString small = write(QStringLiteral("small.xlsx"), entries);
        QVERIFY(QFileInfo(small).size() < 100 * 1024);
        SpreadsheetReader reader(limits);
        Rows read;
        QVERIFY(!reader.open(small) || !readRows(reader, 0, &read));
        QCOMPARE(reader.failure(), Failure::TooLarge);

        QByteArray noise(1024 * 1024, Qt::Uninitialized);
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
        entries.append({QStringLiteral("xl/media/image1.png"), noise});
        const QString large = write(QStringLiteral("large.xlsx"), entries);
        QVERIFY(QFileInfo(large).size() > 1024 * 1024);
        read.clear();
        QVERIFY2(reader.open(large) && readRows(reader, 0, &read), qPrintable(reader.errorString()));
        QCOMPARE(read.size(), rows);
    }

    // Rows that go back are no sheet a spreadsheet program writes: handed on
    // rows cannot be taken back, so the file is damaged.
    void xlsxRowsGoingBackAreDamaged()
    {
        const QString path = write(QStringLiteral("back.xlsx"),
                                   moque::test::workbookEntries("<row r=\"2\"><c r=\"A2\"><v>2</v></c></row>"
                                                                "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"));
        QString error;
        QVERIFY(SpreadsheetReader::readFirstSheet(path, &error).isEmpty());
        QVERIFY2(error.contains(QStringLiteral("（文件已损坏：第1行排在了后面的行之后）")), qPrintable(error));
    }

    // Some writers store an .xls column by column: its rows are the same.
    void xlsColumnByColumn()
    {
        const QString byRow = m_dir.filePath(QStringLiteral("byrow.xls"));
        const QString byColumn = m_dir.filePath(QStringLiteral("bycolumn.xls"));
        QVERIFY(moque::test::writeFile(byRow, xlsTable(false)));
        QVERIFY(moque::test::writeFile(byColumn, xlsTable(true)));
        const Rows expected{{"1", "2", "3", "4"}, {"11", "12", "13", "14"}, {"21", "22", "23", "24"}};
        QCOMPARE(SpreadsheetReader::readFirstSheet(byRow), expected);
        QCOMPARE(SpreadsheetReader::readFirstSheet(byColumn), expected);
        SpreadsheetReader reader;
        Rows read;
        QVERIFY(reader.open(byColumn) && readRows(reader, 0, &read));
        QCOMPARE(read, expected);
    }

    // Every sheet of every fixture: the rows handed on, padded, are the sheet.
    void rowsAsTheyAreRead_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("sheet");
        for (const char *folder : {MOQUE_SPREADSHEET_FIXTURES, MOQUE_XLS_FIXTURES, MOQUE_REAL_FIXTURES}) {
            const QDir dir(QString::fromUtf8(folder));
            for (const QString &name : dir.entryList({"*.xlsx", "*.xls", "*.csv"}, QDir::Files)) {
                SpreadsheetReader reader;
                if (!reader.open(dir.filePath(name)))
                    continue;
                for (int sheet = 0; sheet < reader.sheetNames().size(); ++sheet)
                    QTest::addRow("%s sheet %d", qPrintable(name), sheet + 1) << dir.filePath(name) << sheet;
            }
        }
    }
    void rowsAsTheyAreRead()
    {
        QFETCH(QString, path);
        QFETCH(int, sheet);
        SpreadsheetReader reader;
        QVERIFY(reader.open(path));
        const Rows whole = reader.readSheet(sheet);
        if (reader.failure() != Failure::None)
            QSKIP("the sheet is refused whole");
        Rows read;
        QVERIFY(readRows(reader, sheet, &read));
        qsizetype width = 0;
        for (const QStringList &cells : std::as_const(read)) {
            QVERIFY(cells.isEmpty() || !cells.last().isEmpty());
            width = qMax(width, cells.size());
        }
        for (QStringList &cells : read)
            cells.resize(width);
        QCOMPARE(read, whole);

        // A consumer that has what it needs stops the reading, which is no failure.
        int handed = 0;
        QVERIFY(reader.readRows(sheet, [&handed](int, const QStringList &) { return ++handed < 1; }));
        QCOMPARE(handed, whole.isEmpty() ? 0 : 1);
        QCOMPARE(reader.failure(), Failure::None);
    }
};

QTEST_GUILESS_MAIN(TestCraftedSpreadsheets)
#include "test_crafted_spreadsheets.moc"
