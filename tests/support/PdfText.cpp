/*
 * Reads the text of a printed PDF by running pdftotext, either plain or with -bbox. The -bbox
 * XHTML output is scanned line by line with regular expressions into pages and positioned words.
 * readPdfWords and placedWords flatten those pages into one list, and wordDifference compares two
 * placed-word lists.
 */
#include "PdfText.h"

#include <QProcess>
#include <QRegularExpression>

namespace moque::test {

namespace {

QString pdftotext(const QStringList &arguments)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), arguments);
    // Waits at most 30 seconds. A pdftotext that is missing, fails to start or takes longer yields
    // an empty string, so the readers return no pages and no text.
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// pdftotext -bbox writes XHTML: the five markup characters come escaped.
QString unescapeXml(QString text)
{
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&apos;"), QLatin1String("'"));
    // &amp; is replaced last so that an escaped entity stays literal: "&amp;lt;" becomes "&lt;",
    // not "<".
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
}

} // namespace

QList<PdfPage> readPdfPages(const QString &path)
{
    static const QRegularExpression pageRe(QString::fromLatin1(R"re(<page width="([\d.]+)" height="([\d.]+)">)re"));
    static const QRegularExpression wordRe(QString::fromLatin1(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re"));
    QList<PdfPage> pages;
    const QString html = pdftotext({QStringLiteral("-bbox"), path, QStringLiteral("-")});
    for (const QString &line : html.split(QLatin1Char('\n'))) {
        // A page line opens a new page, and a word line before any page is dropped. yMax is
        // matched but unused, and the width is xMax minus xMin, e.g. 10.5 to 30.0 gives 19.5.
        if (const auto m = pageRe.match(line); m.hasMatch())
            pages << PdfPage{m.captured(1).toDouble(), m.captured(2).toDouble(), {}};
        else if (const auto w = wordRe.match(line); w.hasMatch() && !pages.isEmpty())
            pages.last().words << PdfWord{w.captured(1).toDouble(), w.captured(2).toDouble(),
                                          unescapeXml(w.captured(4)),
                                          w.captured(3).toDouble() - w.captured(1).toDouble()};
    }
    return pages;
}

QList<PdfWord> readPdfWords(const QString &path)
{
    QList<PdfWord> words;
    for (const PdfPage &page : readPdfPages(path))
        words += page.words;
    return words;
}

QString readPdfText(const QString &path)
{
    return pdftotext({path, QStringLiteral("-")});
}

QStringList placedWords(const QString &path)
{
    QStringList words;
    for (const PdfWord &word : readPdfWords(path))
        words << QStringLiteral("%1 @%2,%3").arg(word.text).arg(word.x, 0, 'f', 1).arg(word.y, 0, 'f', 1);
    return words;
}

QString wordDifference(const QStringList &expected, const QStringList &actual)
{
    QStringList missing;
    QStringList extra;
    // Only membership counts, not how often a word occurs: a word listed twice in one list and
    // once in the other shows in neither part.
    for (const QString &word : expected)
        if (!actual.contains(word))
            missing << word;
    for (const QString &word : actual)
        if (!expected.contains(word))
            extra << word;
    return QStringLiteral("missing: ") + missing.join(QStringLiteral(" | ")) + QStringLiteral("; extra: ")
           + extra.join(QStringLiteral(" | "));
}

} // namespace moque::test
