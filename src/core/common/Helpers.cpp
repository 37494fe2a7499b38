/*
 * Small text and file helpers: digit checks that share one character test, a whole-or-nothing file
 * copy built on WholeFile, folder listing, random prefixes, and GB18030 encoding for counting byte
 * lengths.
 */
#include "common/Helpers.h"

#include "common/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringEncoder>

namespace moque {

namespace {

bool allOf(const QString &text, bool (*accept)(QChar))
{
    // Empty or whitespace-only text fails before the character loop. The loop checks the untrimmed
    // text, so any surrounding space also fails.
    if (text.trimmed().isEmpty())
        return false;
    for (QChar c : text)
        if (!accept(c))
            return false;
    return true;
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

bool isDigitsOnly(const QString &text)
{
    return allOf(text, isAsciiDigit);
}

bool isDecimalText(const QString &text)
{
    return allOf(text, [](QChar c) { return isAsciiDigit(c) || c == QLatin1Char('.'); });
}

bool copyWholeFile(const QString &source, const QString &target, QString *error)
{
    const auto failed = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    const auto unreadable = [&](const QFile &in) {
        return failed(QStringLiteral("无法读取文件：%1（%2）").arg(QDir::toNativeSeparators(source), in.errorString()));
    };
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return unreadable(in);
    WholeFile out(target);
    if (!out.open())
        return failed(out.errorText());
    // Copies in 64 KiB chunks; an empty chunk means end of file unless QFile reports an error. A
    // short write leaves the loop, and commit then fails with WholeFile's recorded cause and
    // removes the partial temporary.
    for (;;) {
        const QByteArray chunk = in.read(1 << 16);
        if (chunk.isEmpty()) {
            if (in.error() != QFile::NoError)
                return unreadable(in);
            break;
        }
        if (out.write(chunk) != chunk.size())
            break;
    }
    return out.commit() || failed(out.errorText());
}

QStringList listFiles(const QString &directory, const QString &pattern)
{
    if (directory.trimmed().isEmpty())
        return {};
    const QDir dir(directory);
    if (!dir.exists())
        return {};
    return dir.entryList({pattern}, QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

QString buildRadomStr(int length, bool upper, const QString &alphabet, const QString &text)
{
    if (alphabet.isEmpty())
        return text;
    QString result = text;
    // Each picked character is prepended, so the random part comes before text, and upper-casing
    // applies to text too; a length of zero or less adds nothing.
    for (int i = 0; i < length; ++i)
        result.prepend(alphabet.at(QRandomGenerator::global()->bounded(int(alphabet.size()))));
    return upper ? result.toUpper() : result;
}

QByteArray toGbk(const QString &text)
{
    QStringEncoder gbk("GB18030");
    return gbk.encode(text);
}

int gbkLength(const QString &text)
{
    return int(toGbk(text).size());
}

} // namespace moque
