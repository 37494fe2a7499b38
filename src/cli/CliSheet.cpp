/*
 * Prints a spreadsheet file to standard output the way the spreadsheet reader reads it, or lists
 * its worksheet names. printSheet first checks the --sheet number and opens the file with
 * SpreadsheetReader. For rows it then calls measureSheet and checkPadded before readRows, so the
 * widest row is known before the first row is printed and each row can be padded with tabs to that
 * width. A CSV's detected separator is reported on standard error, so standard output holds
 * nothing but the sheet.
 */
#include "CliSheet.h"

#include "CliErrors.h"

#include "sheets/SheetText.h"
#include "sheets/SpreadsheetReader.h"

#include <QTextStream>

namespace moque::cli {

namespace {

// Only tab, semicolon and bar get their own names; any other separator character is reported as a
// comma.
QString separatorName(QChar separator)
{
    switch (separator.unicode()) {
    case u'\t':
        return QStringLiteral("tab");
    case u';':
        return QStringLiteral("semicolon (;)");
    case u'|':
        return QStringLiteral("vertical bar (|)");
    default:
        return QStringLiteral("comma (,)");
    }
}

} // namespace

int printSheet(const SheetOptions &options)
{
    bool numbered = false;
    // An absent --sheet means the first worksheet. A given one must parse as a whole number of at
    // least 1, so "0" and "two" are both refused. The reader takes sheet - 1 as a zero-based
    // index.
    const int sheet = options.sheet.isEmpty() ? 1 : options.sheet.toInt(&numbered);
    if (!options.sheet.isEmpty() && (!numbered || sheet < 1))
        return fail(QStringLiteral("--sheet must be a whole number from 1"));

    sheets::SpreadsheetReader reader;
    if (!reader.open(options.file))
        return fail(reader.errorString());
    QTextStream out(stdout);
    if (options.names) {
        for (const QString &name : reader.sheetNames())
            out << sheets::sheetLine({name}) << '\n';
    } else {
        // Every row is as wide as the widest, which is known once the sheet
        // has been read: a first reading measures, a second prints row by row.
        sheets::SpreadsheetReader::SheetSize size;
        if (!reader.measureSheet(sheet - 1, &size) || !reader.checkPadded(size))
            return fail(reader.errorString());
        // Each row is printed as soon as it is read, and the callback returns whether the stream
        // is still in a good state.
        const bool read = reader.readRows(sheet - 1, [&](int, const QStringList &cells) {
            out << sheets::sheetLine(cells);
            // An empty row still prints as one empty cell, so it counts as width 1. With
            // size.columns 5, a row of 3 cells gets 2 tabs and an empty row gets 4.
            const qint64 padding = size.columns - qMax<qint64>(cells.size(), 1);
            if (padding > 0)
                out << QString(padding, u'\t');
            out << '\n';
            return out.status() == QTextStream::Ok;
        });
        if (!read)
            return fail(reader.errorString());
        // On standard error: standard output is the sheet itself.
        if (const QChar separator = reader.csvSeparator(); !separator.isNull())
            QTextStream(stderr) << QStringLiteral("separator: %1").arg(separatorName(separator)) << Qt::endl;
    }
    // The flush comes before the status check, so a write that failed only once buffered text
    // reached standard output is still caught.
    out.flush();
    if (out.status() != QTextStream::Ok)
        return fail(QStringLiteral("cannot write to standard output"));
    return 0;
}

} // namespace moque::cli
