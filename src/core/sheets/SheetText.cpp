/*
 * Joins a row's cells into one tab-separated line. A tab, newline, carriage return or backslash
 * inside a cell is written as a backslash sequence, so no cell can show the line's own separators.
 */
#include "sheets/SheetText.h"

namespace moque::sheets {

QString sheetLine(const QStringList &cells)
{
    QString line;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            line += u'\t';
        const QStringView cell = cells.at(i);
        qsizetype from = 0;
        for (qsizetype at = 0; at < cell.size(); ++at) {
            const char16_t c = cell.at(at).unicode();
            const QLatin1StringView escape = c == u'\t' ? QLatin1StringView("\\t")
                : c == u'\n'                              ? QLatin1StringView("\\n")
                : c == u'\r'                              ? QLatin1StringView("\\r")
                : c == u'\\'                             ? QLatin1StringView("\\\\")
                                                          : QLatin1StringView();
            if (escape.isEmpty())
                continue;
            // Copies the run since the last escape in one piece, then the escape: "a\tb" appends
            // "a" and "\\t" here, and "b" after the loop.
            line.append(cell.sliced(from, at - from));
            line.append(escape);
            from = at + 1;
        }
        line.append(cell.sliced(from));
    }
    return line;
}

} // namespace moque::sheets
