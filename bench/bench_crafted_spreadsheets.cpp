// Spreadsheets made to cost far more than their size, one of each kind, and
// real sheets of the full 1,048,576 rows: each is read by `moque-cli sheet`
// and imported by `moque-cli import` into a fresh data directory, and the time
// and peak memory of every run are printed. Targets: any file under 10 MB read
// or refused in under 300 MB and 10 s; the full sheets read and imported.
//
//   bench_crafted_spreadsheets [--cli PATH] [--timeout SECONDS] [--only TEXT]
//
// --cli measures another build of moque-cli (an earlier one, to compare);
// runs past the timeout (default 120 s) are stopped; --only runs the kinds
// whose name holds the text. The peak memory is the run's own: a launcher
// that has hardly any memory forks it and reads its rusage, as /usr/bin/time.

#include "XlsFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <minizip/zip.h>
#include <xlsxwriter.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The launcher: runs the program with its output thrown away and prints
// "seconds peak-KB outcome". It starts before Qt does, so that what the run
// inherits at the fork is small.
int measure(char **argv)
{
    // Here argv starts after --measure: argv[0] is the timeout in seconds, argv[1] the program,
    // and the rest its arguments. argv + 1 is a valid execv vector because main's argv ends in a
    // null pointer.
    const double timeout = std::atof(argv[0]);
    timespec start{};
    // A monotonic clock keeps the seconds free of wall-clock changes; the start is taken before
    // the fork, so the fork itself is counted.
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t pid = fork();
    // In the child only stdout goes to /dev/null, and stderr stays open so measured() can still
    // read the run's message. execv returns only on failure, and then _exit(127) ends the child
    // without the parent's exit handlers; the outcome reads exit-other.
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        execv(argv[1], argv + 1);
        _exit(127);
    }
    const auto elapsed = [&start] {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return double(now.tv_sec - start.tv_sec) + double(now.tv_nsec - start.tv_nsec) / 1e9;
    };
    int status = 0;
    rusage usage{};
    bool stopped = false;
    // The loop polls with WNOHANG every 5 ms instead of blocking, so the timeout can be checked
    // between polls. SIGKILL is sent once, and the loop keeps waiting until the killed child is
    // reaped. That way usage holds the child's rusage, with its peak, even for a stopped run.
    while (wait4(pid, &status, WNOHANG, &usage) != pid) {
        if (!stopped && elapsed() > timeout) {
            kill(pid, SIGKILL);
            stopped = true;
        }
        usleep(5000);
    }
    // The line is "seconds peak-KB outcome", e.g. "3.41 182340 exit-1". A stop by the timeout wins
    // over any status; exit statuses 0 and 1 are told apart, and death by any other cause reads
    // crashed.
    std::printf("%.2f %ld %s\n", elapsed(), usage.ru_maxrss,
                stopped                 ? "stopped"
                    : WIFEXITED(status) ? (WEXITSTATUS(status) == 0 ? "exit-0" : WEXITSTATUS(status) == 1 ? "exit-1" : "exit-other")
                                        : "crashed");
    // The launcher itself returns 0 whatever the run did; the outcome travels only in the printed
    // line.
    return 0;
}

using Put = std::function<void(QByteArrayView)>;
using Writer = std::function<void(const Put &)>;

// Writes a zip entry piece by piece.
bool addEntry(zipFile zip, const QString &name, const Writer &write)
{
    // Best compression keeps each crafted part small on disk against its expanded size. The final
    // 1 asks for zip64 fields, so the entry's sizes are not held to 32 bits.
    zip_fileinfo info{};
    if (zipOpenNewFileInZip64(zip, name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_BEST_COMPRESSION, 1)
        != ZIP_OK)
        return false;
    bool ok = true;
    // Pieces gather in pending and go to the zip once it reaches 1 MiB (1 << 20), so millions of
    // small puts become few writes. The last partial chunk goes out by the flush after write
    // returns.
    QByteArray pending;
    const auto flush = [&] {
        // Once a write fails, ok stays false and && skips the writes after it. The entry is still
        // closed, and the result needs both the close and every write to succeed.
        ok = ok && zipWriteInFileInZip(zip, pending.constData(), unsigned(pending.size())) == ZIP_OK;
        pending.clear();
    };
    write([&](QByteArrayView bytes) {
        pending.append(bytes);
        if (pending.size() >= 1 << 20)
            flush();
    });
    flush();
    return zipCloseFileInZip(zip) == ZIP_OK && ok;
}

const QByteArray relationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// A workbook of one sheet: its rows, and the shared strings and the cell
// formats when given.
bool writeXlsx(const QString &path, const Writer &rows, const Writer &strings = {}, const Writer &formats = {})
{
    // APPEND_STATUS_CREATE starts a new archive at the path; the entries below are its whole
    // content.
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    // text turns fixed bytes into a Writer that hands them over in one put.
    const auto text = [](const QByteArray &bytes) { return Writer([bytes](const Put &put) { put(bytes); }); };
    // The workbook's relationships always name the sheet, and name shared strings and styles only
    // when their writers are given. Those are exactly the parts added below, so no relationship
    // points at a missing part.
    QByteArray parts = "<Relationship Id=\"rId1\" Type=\"" + relationships + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>";
    if (strings)
        parts += "<Relationship Id=\"rId2\" Type=\"" + relationships + "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
    if (formats)
        parts += "<Relationship Id=\"rId3\" Type=\"" + relationships + "/styles\" Target=\"styles.xml\"/>";
    const QByteArray ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    // Entries are added in order, and && stops at the first failure. The sheet entry wraps
    // whatever rows writes in worksheet and sheetData, so rows writers give only row elements.
    bool ok = addEntry(zip, QStringLiteral("_rels/.rels"),
                       text("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                            "<Relationship Id=\"rId1\" Type=\"" + relationships + "/officeDocument\" Target=\"xl/workbook.xml\"/>"
                            "</Relationships>"))
        && addEntry(zip, QStringLiteral("xl/workbook.xml"),
                    text("<workbook " + ns + " xmlns:r=\"" + relationships
                         + "\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"))
        && addEntry(zip, QStringLiteral("xl/_rels/workbook.xml.rels"),
                    text("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + parts
                         + "</Relationships>"))
        && addEntry(zip, QStringLiteral("xl/worksheets/sheet1.xml"), [&](const Put &put) {
               put("<worksheet " + ns + "><sheetData>");
               rows(put);
               put("</sheetData></worksheet>");
           });
    // Shared strings and styles are each wrapped in their root element; a formats writer gives
    // only xf elements, since cellXfs is already open.
    if (ok && strings)
        ok = addEntry(zip, QStringLiteral("xl/sharedStrings.xml"), [&](const Put &put) {
            put("<sst " + ns + ">");
            strings(put);
            put("</sst>");
        });
    if (ok && formats)
        ok = addEntry(zip, QStringLiteral("xl/styles.xml"), [&](const Put &put) {
            put("<styleSheet " + ns + "><cellXfs>");
            formats(put);
            put("</cellXfs></styleSheet>");
        });
    // The archive is closed even after a failed entry, and the result is false if either failed.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// The titles a recipient sheet starts with.
const QByteArray titleRow = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>姓名</t></is></c>"
                            "<c r=\"B1\" t=\"inlineStr\"><is><t>电话</t></is></c>"
                            "<c r=\"C1\" t=\"inlineStr\"><is><t>地址</t></is></c></row>";

QByteArray digits(qint64 n)
{
    return QByteArray::number(n);
}

// A real recipient list as an export program writes it, with libxlsxwriter.
bool writeRealSheet(const QString &path, int rows)
{
    // With constant_memory each row goes to disk as it is finished, so a million rows do not build
    // up in memory. The rows have to be written in ascending order, which the loop below keeps.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *workbook = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!workbook)
        return false;
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, "收件人");
    const char *titles[] = {"姓名", "电话", "手机", "省", "市", "区县", "地址", "备注"};
    // Titles fill row 0 and data rows run from 1 to rows - 1, so rows counts the title row:
    // 1,048,576 gives 1,048,575 data rows and fills the sheet.
    for (int c = 0; c < 8; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), titles[c], nullptr);
    static const char *provinces[] = {"广东省", "浙江省", "江苏省", "北京市", "四川省"};
    for (int r = 1; r < rows; ++r) {
        // For the rows written here r stays below 9,999,999, so the landline is 80000000 + r. The
        // mobile pads r to 8 digits, e.g. r = 42 gives 13800000042, and only every 7th row has a
        // remark.
        const QByteArray cells[] = {"收件人" + digits(r),
                                    "0755-" + digits(80000000 + r % 9999999),
                                    "138" + QByteArray::number(r).rightJustified(8, '0'),
                                    provinces[r % 5],
                                    "市" + digits(r % 300),
                                    "区" + digits(r % 50),
                                    "科技园路" + digits(r % 997) + "号" + digits(r % 31) + "栋" + digits(r % 1999) + "室",
                                    r % 7 == 0 ? QByteArray("请尽快发货") : QByteArray()};
        for (int c = 0; c < 8; ++c) {
            // Empty values are not written, so rows without a remark hold 7 cells, not 8.
            if (!cells[c].isEmpty())
                worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), cells[c].constData(), nullptr);
        }
    }
    return workbook_close(workbook) == LXW_NO_ERROR;
}

// The bytes go straight to the file with no zip around them; after a short write ok stays false
// and later writes are skipped.
bool writeBytes(const QString &path, const Writer &write)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    bool ok = true;
    write([&](QByteArrayView bytes) { ok = ok && file.write(bytes.data(), bytes.size()) == bytes.size(); });
    return ok;
}

// name is printed and matched by --only. file is the name in the temporary directory and also
// makes the data directory's name. make writes the file and reports success.
struct Kind
{
    QString name;
    QString file;
    std::function<bool(const QString &)> make;
};

QList<Kind> kinds()
{
    // xlsx captures the writers by value, so the make functions it returns still hold them after
    // kinds() returns.
    const auto xlsx = [](const Writer &rows, const Writer &strings = {}, const Writer &formats = {}) {
        return [=](const QString &path) { return writeXlsx(path, rows, strings, formats); };
    };
    QList<Kind> list;
    // The file holds two rows, yet its second cell is XFD1048576, the last column and row of a
    // sheet, so its used range spans the whole grid.
    list.append({QStringLiteral("a cell in the last row and column"), QStringLiteral("far-corner.xlsx"),
                 xlsx([](const Put &put) {
                     put(titleRow);
                     put("<row r=\"1048576\"><c r=\"XFD1048576\"><v>1</v></c></row>");
                 })});
    // Only row 1 reaches column XFD; rows 2 to 1200 each hold one number in column A.
    list.append({QStringLiteral("one far cell pads 1,200 rows"), QStringLiteral("padded.xlsx"), xlsx([](const Put &put) {
                     put("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>姓名</t></is></c><c r=\"XFD1\"><v>1</v></c></row>");
                     for (int r = 2; r <= 1200; ++r)
                         put("<row r=\"" + digits(r) + "\"><c r=\"A" + digits(r) + "\"><v>" + digits(r) + "</v></c></row>");
                 })});
    // Rows 2 to 60,000 each hold a single cell in column XFD, 59,999 rows that each reach the last
    // column.
    list.append({QStringLiteral("60,000 rows each to the last column"), QStringLiteral("wide-rows.xlsx"),
                 xlsx([](const Put &put) {
                     put(titleRow);
                     for (int r = 2; r <= 60000; ++r)
                         put("<row r=\"" + digits(r) + "\"><c r=\"XFD" + digits(r) + "\"><v>1</v></c></row>");
                 })});
    // 1,000 puts of 10,000 empty si elements make 10,000,000 strings; the repeats compress to
    // little.
    list.append({QStringLiteral("10 million empty shared strings"), QStringLiteral("empty-strings.xlsx"),
                 xlsx([](const Put &put) { put(titleRow); },
                      [](const Put &put) {
                          const QByteArray many = QByteArray("<si/>").repeated(10000);
                          for (int i = 0; i < 1000; ++i)
                              put(many);
                      })});
    // 3,000,000 strings whose text cycles through 0 to 99.
    list.append({QStringLiteral("3 million short shared strings"), QStringLiteral("short-strings.xlsx"),
                 xlsx([](const Put &put) { put(titleRow); },
                      [](const Put &put) {
                          for (int i = 0; i < 3'000'000; ++i)
                              put("<si><t>" + digits(i % 100) + "</t></si>");
                      })});
    // 2,000 puts of 1,000 xf elements make 2,000,000 cell formats.
    list.append({QStringLiteral("2 million cell formats"), QStringLiteral("formats.xlsx"),
                 xlsx([](const Put &put) { put(titleRow); }, {},
                      [](const Put &put) {
                          const QByteArray many = QByteArray("<xf numFmtId=\"164\"/>").repeated(1000);
                          for (int i = 0; i < 2000; ++i)
                              put(many);
                      })});
    // 500 puts of 1 MiB of spaces make one unbroken 500 MiB run of whitespace inside sheetData
    // after the title row.
    list.append({QStringLiteral("500 MB of spaces in one run"), QStringLiteral("spaces-run.xlsx"),
                 xlsx([](const Put &put) {
                     put(titleRow);
                     const QByteArray spaces(1 << 20, ' ');
                     for (int i = 0; i < 500; ++i)
                         put(spaces);
                 })});
    // Here each MiB of spaces ends with an empty x element, so the same 500 MiB comes as 500 runs
    // between elements.
    list.append({QStringLiteral("500 MB of spaces between elements"), QStringLiteral("spaces-between.xlsx"),
                 xlsx([](const Put &put) {
                     put(titleRow);
                     const QByteArray spaces = QByteArray(1 << 20, ' ') + "<x/>";
                     for (int i = 0; i < 500; ++i)
                         put(spaces);
                 })});
    // 20,000 rows of 1,000 cells make 20,000,000 cells; neither rows nor cells carry an r
    // attribute, so their places follow from their order.
    list.append({QStringLiteral("20 million tiny cells"), QStringLiteral("tiny-cells.xlsx"), xlsx([](const Put &put) {
                     put(titleRow);
                     const QByteArray row = "<row>" + QByteArray("<c><v>1</v></c>").repeated(1000) + "</row>";
                     for (int r = 0; r < 20000; ++r)
                         put(row);
                 })});
    // Made as large as its claims allow by 9 MB that nothing reads: the most
    // XML and cells a file under 10 MB may hold.
    const auto padded = [](const Writer &rows, const Writer &strings = {}, const Writer &formats = {}) {
        // After the workbook is written, the archive is reopened in add mode and a 9 MiB (9 << 20)
        // entry of std::rand bytes is appended. Random bytes hardly compress, so the entry adds
        // about 9 MB to the file. No seed is set, so each run writes the same bytes.
        return [=](const QString &path) {
            if (!writeXlsx(path, rows, strings, formats))
                return false;
            zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_ADDINZIP);
            QByteArray noise(9 << 20, Qt::Uninitialized);
            for (qsizetype i = 0; i < noise.size(); ++i)
                noise[i] = char(std::rand());
            const bool added = zip && addEntry(zip, QStringLiteral("xl/media/image1.png"), [&](const Put &put) { put(noise); });
            return zip && zipClose(zip, nullptr) == ZIP_OK && added;
        };
    };
    // Empty elements: the slowest XML to get through per byte.
    const auto elements = [](int megabytes) {
        return Writer([megabytes](const Put &put) {
            // 1 << 18 copies of the 4-byte "<x/>" make exactly 1 MiB per put, so megabytes counts
            // MiB of XML: elements(90) is 90 MiB.
            const QByteArray many = QByteArray("<x/>").repeated(1 << 18);
            for (int i = 0; i < megabytes; ++i)
                put(many);
        });
    };
    // withTitles puts the title row before the given rows.
    const auto withTitles = [](const Writer &rows) {
        return Writer([rows](const Put &put) {
            put(titleRow);
            rows(put);
        });
    };
    // The sheet, shared strings and styles parts each get the same empty elements, 3 × 90 MiB here
    // and 3 × 300 MiB in the next kind. Both kinds use elements.xlsx; each file is removed before
    // the next kind is written.
    list.append({QStringLiteral("10 MB file: 3 parts of 90 MB of empty elements"), QStringLiteral("elements.xlsx"),
                 padded(withTitles(elements(90)), elements(90), elements(90))});
    list.append({QStringLiteral("10 MB file: 3 parts of 300 MB of empty elements"), QStringLiteral("elements.xlsx"),
                 padded(withTitles(elements(300)), elements(300), elements(300))});
    list.append({QStringLiteral("10 MB file: shared strings up to its budget"), QStringLiteral("budget-strings.xlsx"),
                 padded(withTitles([](const Put &put) {
                            // Rows 2 to 1001 each hold one shared-string cell whose index is its
                            // row number, and the strings part holds 7,000,000 entries cycling 0
                            // to 99.
                            for (int r = 2; r < 1002; ++r)
                                put("<row r=\"" + digits(r) + "\"><c r=\"A" + digits(r) + "\" t=\"s\"><v>" + digits(r)
                                    + "</v></c></row>");
                        }),
                        [](const Put &put) {
                            for (int i = 0; i < 7'000'000; ++i)
                                put("<si><t>" + digits(i % 100) + "</t></si>");
                        })});
    list.append({QStringLiteral("10 MB file: tiny cells up to its budget"), QStringLiteral("budget-cells.xlsx"),
                 padded(withTitles([](const Put &put) {
                     const QByteArray row = "<row>" + QByteArray("<c><v>1</v></c>").repeated(1000) + "</row>";
                     // 19,500 rows of 1,000 cells make 19,500,000 cells.
                     for (int r = 0; r < 19500; ++r)
                         put(row);
                 }))});
    list.append({QStringLiteral("1,048,576 rows of formatted empty cells"), QStringLiteral("styled-empty.xlsx"),
                 xlsx([](const Put &put) {
                     put(titleRow);
                     // Each of the 1,048,575 rows after the title has cells A and P with style 0
                     // and no value.
                     for (int r = 2; r <= 1048576; ++r)
                         put("<row r=\"" + digits(r) + "\"><c r=\"A" + digits(r) + "\" s=\"0\"/><c r=\"P" + digits(r)
                             + "\" s=\"0\"/></row>");
                 })});
    list.append({QStringLiteral("xls: cells in its first and last place"), QStringLiteral("corners.xls"),
                 [](const QString &path) {
                     namespace xls = moque::test::xls;
                     // The test helper builds an xls file whose one sheet has a number at row 0,
                     // column 0 and at row 65535, column 255. These are the first and last places
                     // of an xls sheet of 65,536 rows and 256 columns.
                     return writeBytes(path, [](const Put &put) {
                         put(xls::compoundFile(xls::workbookStream(
                                                   {}, {{QStringLiteral("表"), xls::number(0, 0, 1) + xls::number(65535, 255, 2)}}))
                                 .bytes);
                     });
                 }});
    list.append({QStringLiteral("csv: 9 million separators"), QStringLiteral("separators.csv"), [](const QString &path) {
                     return writeBytes(path, [](const Put &put) {
                         put("姓名,电话,地址\n");
                         const QByteArray commas(1 << 20, ',');
                         // Nine puts of 1 MiB of commas make one line of 9,437,184 separators,
                         // ended by a single x.
                         for (int i = 0; i < 9; ++i)
                             put(commas);
                         put("x\n");
                     });
                 }});
    list.append({QStringLiteral("csv: 9 million empty lines"), QStringLiteral("lines.csv"), [](const QString &path) {
                     return writeBytes(path, [](const Put &put) {
                         put("姓名,电话,地址\n");
                         const QByteArray lines(1 << 20, '\n');
                         // 9,437,184 empty lines stand between the header and the one data row.
                         for (int i = 0; i < 9; ++i)
                             put(lines);
                         put("张三,1,x\n");
                     });
                 }});
    list.append({QStringLiteral("real: 1,048,576 rows of 8 columns (libxlsxwriter)"), QStringLiteral("real-full.xlsx"),
                 [](const QString &path) { return writeRealSheet(path, 1'048'576); }});
    list.append({QStringLiteral("real: 1,048,576 rows of 8 columns (csv)"), QStringLiteral("real-full.csv"),
                 [](const QString &path) {
                     return writeBytes(path, [](const Put &put) {
                         put("姓名,电话,手机,省,市,区县,地址,备注\n");
                         // The CSV counterpart has the same 8 columns for r = 1 to 1,048,575, with
                         // the landline 80000000 + r and a remark on every 7th row; unlike the
                         // xlsx, every row has the same province.
                         for (int r = 1; r < 1'048'576; ++r)
                             put("收件人" + digits(r) + ",0755-" + digits(80000000 + r) + ",138"
                                 + QByteArray::number(r).rightJustified(8, '0') + ",广东省,市" + digits(r % 300)
                                 + ",区" + digits(r % 50) + ",科技园路" + digits(r % 997) + "号,"
                                 + (r % 7 == 0 ? "请尽快发货" : "") + "\n");
                     });
                 }});
    return list;
}

// seconds is kept as the text the launcher printed, peakMb is in MB, outcome is one of the
// launcher's words, and message is a trimmed first stderr line.
struct Run
{
    QString seconds;
    long peakMb = 0;
    QString outcome;
    QString message;
};

Run measured(const QString &self, double timeout, const QString &program, const QStringList &args)
{
    QProcess launcher;
    // This same program is started with --measure, so main hands it to measure() before any Qt
    // object exists. The wait has no limit because the launcher enforces the timeout itself.
    launcher.start(self, QStringList{QStringLiteral("--measure"), QString::number(timeout), program} + args);
    launcher.waitForFinished(-1);
    // If the launcher prints nothing usable, value() gives empty fields, and the peak reads 0.
    const QStringList figures = QString::fromUtf8(launcher.readAllStandardOutput()).split(u' ');
    Run run;
    run.seconds = figures.value(0);
    // Integer division turns the launcher's kilobytes into MB, e.g. 182340 → 178.
    run.peakMb = figures.value(1).toLong() / 1024;
    run.outcome = figures.value(2).trimmed();
    const QStringList errors = QString::fromUtf8(launcher.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    // The cause the message gives, without the file's long name before it.
    const QString message = errors.isEmpty() ? QString() : errors.first();
    // The part from the first full-width opening parenthesis to the end is kept; without one, only
    // the last 60 characters are.
    const qsizetype cause = message.indexOf(u'（');
    run.message = cause >= 0 ? message.mid(cause) : message.right(60);
    return run;
}

} // namespace

int main(int argc, char *argv[])
{
    // The check comes before QCoreApplication so the launcher stays small when it forks. argc > 3
    // ensures a timeout and a program follow the flag.
    if (argc > 3 && QByteArrayView(argv[1]) == "--measure")
        return measure(argv + 2);

    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString cli = QCoreApplication::applicationDirPath() + QStringLiteral("/moque-cli");
    double timeout = 120;
    QString only;
    // Options are read in pairs: an unknown option is dropped with its value, and a lone trailing
    // argument is ignored.
    while (args.size() >= 2) {
        const QString option = args.takeFirst();
        const QString value = args.takeFirst();
        if (option == QLatin1String("--cli"))
            cli = value;
        else if (option == QLatin1String("--timeout"))
            timeout = value.toDouble();
        else if (option == QLatin1String("--only"))
            only = value;
    }
    QTemporaryDir dir;
    QTextStream out(stdout);
    out << "moque-cli: " << cli << Qt::endl;
    // A negative width left-aligns and a positive one right-aligns: kind 52 left, file size 9
    // right, sheet 34 left. The rows below use the same widths, so the columns line up.
    out << QStringLiteral("%1 | %2 | %3 | %4").arg(QStringLiteral("kind"), -52).arg(QStringLiteral("file"), 9)
                                              .arg(QStringLiteral("sheet: s, peak MB, outcome"), -34)
                                              .arg(QStringLiteral("import: s, peak MB, outcome"))
        << Qt::endl;
    bool allWithin = true;
    for (const Kind &kind : kinds()) {
        if (!only.isEmpty() && !kind.name.contains(only))
            continue;
        const QString path = dir.filePath(kind.file);
        if (!kind.make(path)) {
            out << kind.name << ": could not be written" << Qt::endl;
            return 1;
        }
        const qint64 size = QFileInfo(path).size();
        // Each kind gets its own data directory, made by the CLI's init command with its output
        // discarded, before the import runs into it.
        const QString data = dir.filePath(QStringLiteral("data-") + kind.file);
        QProcess init;
        init.setStandardOutputFile(QProcess::nullDevice());
        init.start(cli, {QStringLiteral("--data-dir"), data, QStringLiteral("init")});
        init.waitForFinished(-1);
        // sheet only reads the file, and import also writes into the kind's data directory; both
        // go through the launcher with the same timeout.
        const Run sheet = measured(app.applicationFilePath(), timeout, cli, {QStringLiteral("sheet"), path});
        const Run import = measured(app.applicationFilePath(), timeout, cli,
                                    {QStringLiteral("--data-dir"), data, QStringLiteral("import"), path});
        const auto shown = [](const Run &run) {
            return QStringLiteral("%1 s, %2 MB, %3").arg(run.seconds).arg(run.peakMb).arg(run.outcome);
        };
        // Sizes of 1 MiB and above show in MB with one decimal, e.g. 9,700,000 bytes → 9.3 MB;
        // smaller ones show in KB.
        const QString sizeText = size >= 1024 * 1024 ? QStringLiteral("%1 MB").arg(size / 1048576.0, 0, 'f', 1)
                                                     : QStringLiteral("%1 KB").arg(size / 1024.0, 0, 'f', 1);
        out << QStringLiteral("%1 | %2 | %3 | %4").arg(kind.name, -52).arg(sizeText, 9).arg(shown(sheet), -34).arg(shown(import))
            << Qt::endl;
        for (const Run *run : {&sheet, &import}) {
            if (!run->message.isEmpty())
                out << "    " << run->message << Qt::endl;
            // Only files under 10 MiB are held to the targets; the full-size sheets are printed
            // but never fail the bench. A run misses when its peak reaches 300 MB, it takes 10 s
            // or more, or it was stopped.
            if (size < 10 * 1024 * 1024 && (run->peakMb >= 300 || run->seconds.toDouble() >= 10 || run->outcome == QLatin1String("stopped")))
                allWithin = false;
        }
        // Removing the data directory and the file after each kind keeps at most one crafted file
        // on disk, and lets kinds that share a file name start fresh.
        QDir(data).removeRecursively();
        QFile::remove(path);
    }
    out << (allWithin ? "every file under 10 MB read or refused in under 300 MB and 10 s"
                      : "some file under 10 MB took 300 MB or 10 s or more")
        << Qt::endl;
    // The exit status is 1 when any small file missed a target. A file that could not be written
    // already returned 1 above.
    return allWithin ? 0 : 1;
}
