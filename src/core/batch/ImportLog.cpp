/*
 * Writes the import log into a WholeFile. The constructor copies the old file's lines outside
 * [LOG], [ERR] and [INFO], then opens a fresh [LOG] section that log() fills as rows are skipped.
 * Bytes go through a 64 KiB buffer, so memory stays bounded however many rows are logged. error()
 * and info() only collect entries in memory; save() writes them as [ERR] and [INFO] after the log
 * lines, flushes and commits the file. readSection() reads any section back, line by line, from a
 * finished file.
 */
#include "batch/ImportLog.h"

#include "common/WholeFile.h"
#include "store/DataDirectory.h"

#include <QFile>

namespace moque::batch {

namespace {

const QStringList kSections{QStringLiteral("LOG"), QStringLiteral("ERR"), QStringLiteral("INFO")};

// Written to the file in pieces of this size.
constexpr qsizetype pieceSize = 64 * 1024;

// A line break inside a value would start a new entry.
QString oneLine(QString text)
{
    // "\r\n" is replaced first so that a Windows line break becomes one space, not two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

QByteArray entryLine(const QString &key, const QString &text)
{
    return key.toUtf8() + '=' + oneLine(text).toUtf8() + '\n';
}

QString rowKey(int sheetRow)
{
    return QStringLiteral("N%1").arg(sheetRow);
}

// Returns the name between the brackets; "[]" and "[ ]" give an empty name and so count as
// ordinary lines, not headers.
QString sectionOf(const QString &line)
{
    const QString t = line.trimmed();
    if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')))
        return t.mid(1, t.size() - 2).trimmed();
    return {};
}

// Calls line for each line of the file, read one at a time.
template<typename Line>
void forEachLine(const QString &path, Line line)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    while (!file.atEnd()) {
        QByteArray bytes = file.readLine();
        if (bytes.endsWith('\n'))
            bytes.chop(1);
        line(QString::fromUtf8(bytes));
    }
}

} // namespace

ImportLog::ImportLog(const QString &path) : m_path(path), m_file(std::make_unique<WholeFile>(path))
{
    // When the file cannot be opened nothing is copied or buffered for writing, and save() still
    // goes on to commit().
    if (!m_file->open())
        return;
    // The sections this log does not own, as they were.
    bool skipping = false;
    // A header line sets skipping for itself and every line up to the next header. For "[Other]
    // a=1 [LOG] N3=x [Keep] b=2" only the [Other] and [Keep] lines survive; lines before any
    // header are kept.
    forEachLine(m_path, [&](const QString &line) {
        const QString section = sectionOf(line);
        if (!section.isEmpty())
            skipping = kSections.contains(section, Qt::CaseInsensitive);
        if (!skipping)
            write(line.toUtf8() + '\n');
    });
    write("[LOG]\n");
}

ImportLog::~ImportLog() = default;

QString ImportLog::pathIn(const store::DataDirectory &dir)
{
    return dir.root() + QStringLiteral("ImportLog.txt");
}

void ImportLog::write(const QByteArray &bytes)
{
    m_pending += bytes;
    if (m_pending.size() >= pieceSize)
        flush();
}

// A failed write is remembered by the file and told by save().
void ImportLog::flush()
{
    // When the file is not open the pending bytes are discarded, not kept for later.
    if (m_file->isOpen() && !m_pending.isEmpty())
        m_file->write(m_pending);
    m_pending.clear();
}

void ImportLog::log(int sheetRow, const QString &text)
{
    write(entryLine(rowKey(sheetRow), text));
}

void ImportLog::error(int sheetRow, const QString &text)
{
    // Only the first errorsKept (1000) errors are held; later ones only raise the count that
    // save() writes under the key "More".
    if (m_err.size() < errorsKept)
        m_err.append({rowKey(sheetRow), text});
    else
        ++m_errorsLeftOut;
}

void ImportLog::info(const QString &key, const QString &text)
{
    // An existing key keeps its place and takes the new text, so a second info("Finish", …) leaves
    // a single entry.
    for (auto &entry : m_info) {
        if (entry.first == key) {
            entry.second = text;
            return;
        }
    }
    m_info.append({key, text});
}

bool ImportLog::save(QString *error)
{
    // [ERR] and [INFO] always follow the [LOG] lines written so far, since all of them go through
    // the same buffer.
    write("[ERR]\n");
    for (const auto &entry : std::as_const(m_err))
        write(entryLine(entry.first, entry.second));
    if (m_errorsLeftOut > 0)
        write(entryLine(QStringLiteral("More"), QStringLiteral("另有 %1 行错误未列出").arg(m_errorsLeftOut)));
    write("[INFO]\n");
    for (const auto &entry : std::as_const(m_info))
        write(entryLine(entry.first, entry.second));
    flush();
    if (m_file->commit())
        return true;
    if (error)
        *error = m_file->errorText();
    return false;
}

ImportLog::Entries ImportLog::readSection(const QString &path, const QString &section)
{
    Entries entries;
    bool inside = false;
    forEachLine(path, [&](const QString &line) {
        const QString name = sectionOf(line);
        if (!name.isEmpty()) {
            inside = name.compare(section, Qt::CaseInsensitive) == 0;
            return;
        }
        // Lines without "=", or starting with it, are ignored; the key is trimmed, the value kept
        // as written.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (inside && eq > 0)
            entries.append({line.left(eq).trimmed(), line.mid(eq + 1)});
    });
    return entries;
}

} // namespace moque::batch
