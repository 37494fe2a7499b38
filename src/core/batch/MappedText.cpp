/*
 * Keeps a rewritten text beside its original together with, per character of the rewritten text,
 * the half-open range of original characters it stands for. The constructor only stores the
 * original: callers build m_text with append(), then rewrite it. Every edit goes through splice(),
 * which keeps both range lists exactly as long as the text. originalOf() maps a span of the
 * rewritten text back to the original.
 */
#include "batch/MappedText.h"

#include <QRegularExpression>

#include <algorithm>

namespace moque::batch {

MappedText::MappedText(const QString &original) : m_original(original)
{
}

void MappedText::append(QChar c, qsizetype from, qsizetype to)
{
    m_text.append(c);
    m_from.append(from);
    m_to.append(to);
}

void MappedText::splice(qsizetype at, qsizetype length, const QString &with)
{
    // The replacement stands for the replaced characters; inserted text for the point where it goes.
    const qsizetype point = at < m_from.size() ? m_from.at(at) : m_original.size();
    // Over "abc" mapped [0,1),[1,2),[2,3), splice(1, 2, "X") gives "aX" with X standing for [1,3);
    // splice(1, 0, "--") gives both dashes the empty range [1,1).
    const qsizetype from = length > 0 ? m_from.at(at) : point;
    const qsizetype to = length > 0 ? m_to.at(at + length - 1) : point;
    m_text.replace(at, length, with);
    m_from.remove(at, length);
    m_to.remove(at, length);
    m_from.insert(at, with.size(), from);
    m_to.insert(at, with.size(), to);
}

void MappedText::replace(const QString &what, const QString &with)
{
    if (what.isEmpty())
        return;
    // The search resumes past the replacement, so replacing "a" with "aa" never meets its own
    // output.
    for (qsizetype at = m_text.indexOf(what); at >= 0; at = m_text.indexOf(what, at + with.size()))
        splice(at, what.size(), with);
}

void MappedText::replaceFirst(const QString &what, const QString &with)
{
    if (const qsizetype at = what.isEmpty() ? -1 : m_text.indexOf(what); at >= 0)
        splice(at, what.size(), with);
}

void MappedText::replace(const QRegularExpression &what, const QString &with)
{
    qsizetype from = 0;
    for (;;) {
        const QRegularExpressionMatch m = what.match(m_text, from);
        // An empty match ends the loop, since splicing it would not move the search on.
        if (!m.hasMatch() || m.capturedLength() == 0)
            return;
        splice(m.capturedStart(), m.capturedLength(), with);
        from = m.capturedStart() + with.size();
    }
}

void MappedText::insert(qsizetype at, const QString &inserted)
{
    splice(at, 0, inserted);
}

void MappedText::remove(qsizetype at, qsizetype length)
{
    splice(at, length, QString());
}

QString MappedText::originalOf(qsizetype at, qsizetype length) const
{
    // Blanks at the ends may stand for marks of the original (【, an emoji) that belong to no field.
    qsizetype end = std::min(at + length, m_text.size());
    at = std::max<qsizetype>(at, 0);
    while (at < end && m_text.at(at).isSpace())
        ++at;
    while (end > at && m_text.at(end - 1).isSpace())
        --end;
    length = end - at;
    if (length <= 0)
        return {};
    const qsizetype from = m_from.at(at);
    const qsizetype to = m_to.at(at + length - 1);
    // A span made only of inserted characters has to equal to from and yields an empty string.
    return to > from ? m_original.mid(from, to - from).trimmed() : QString();
}

} // namespace moque::batch
