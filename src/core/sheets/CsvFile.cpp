#include "sheets/CsvFile.h"

#include <algorithm>
#include <array>

#include <QFile>
#include <QStringDecoder>

namespace moque::sheets {

namespace {

// Read and decoded at a time.
constexpr qint64 pieceSize = 1 << 20;

} // namespace

QStringDecoder CsvFile::decoder() const
{
    switch (m_encoding) {
    case Encoding::Utf16LE:
        return QStringDecoder(QStringDecoder::Utf16LE);
    case Encoding::Utf16BE:
        return QStringDecoder(QStringDecoder::Utf16BE);
    case Encoding::Gb18030:
        return QStringDecoder("GB18030");
    case Encoding::Utf8:
        break;
    }
    return QStringDecoder(QStringDecoder::Utf8);
}

namespace {

// How many lines tell the separator, and how much text at most.
constexpr int sampleLines = 5;
constexpr qsizetype sampleChars = 64 * 1024;

// The separator of a file's first lines: comma, tab, semicolon or vertical bar
// (the exports of shop tools and of spreadsheets set to a decimal comma). The
// one found the same number of times, outside quotes, in every whole line
// wins, the most frequent first; else the most frequent in the first line; a
// line with none of them is comma separated.
QChar separatorOf(QStringView text)
{
    static constexpr char16_t candidates[] = {u',', u'\t', u';', u'|'};
    QList<std::array<int, 4>> lines;
    std::array<int, 4> counts{};
    bool quoted = false;
    for (qsizetype i = 0; i < qMin(text.size(), sampleChars) && lines.size() < sampleLines; ++i) {
        const QChar c = text[i];
        if (c == u'"') {
            quoted = !quoted;
        } else if (!quoted && (c == u'\n' || c == u'\r')) {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            lines << counts;
            counts = {};
        } else if (!quoted) {
            for (int k = 0; k < 4; ++k)
                counts[k] += c == QChar(candidates[k]);
        }
    }
    if (lines.isEmpty())
        lines << counts;
    int best = -1;
    for (int k = 0; k < 4; ++k) {
        const int first = lines.first()[k];
        const bool steady = first > 0 && std::all_of(lines.cbegin(), lines.cend(),
                                                     [&](const std::array<int, 4> &line) { return line[k] == first; });
        if (steady && (best < 0 || first > lines.first()[best]))
            best = k;
    }
    if (best < 0) {
        for (int k = 0; k < 4; ++k)
            if (lines.first()[k] > 0 && (best < 0 || lines.first()[k] > lines.first()[best]))
                best = k;
    }
    return QChar(candidates[best < 0 ? 0 : best]);
}

} // namespace

// The encoding, and the separator from the first lines; a file with NUL bytes
// (not UTF-16) is no text.
bool CsvFile::examine(QFile &file)
{
    m_size = file.size();
    if (m_size > m_limits.maxBytes)
        return fail(Failure::TooLarge);
    const QByteArray head = file.peek(3);
    m_bom = 0;
    m_encoding = Encoding::Utf8;
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
        m_encoding = head.startsWith("\xFF") ? Encoding::Utf16LE : Encoding::Utf16BE;
        m_bom = 2;
        QStringDecoder sampleDecoder = decoder();
        file.seek(m_bom);
        m_separator = separatorOf(QString(sampleDecoder.decode(file.read(2 * sampleChars))));
        return true;
    }
    if (head.startsWith("\xEF\xBB\xBF"))
        m_bom = 3;
    // Commas, tabs and line feeds are the same bytes in UTF-8 and GBK, and no
    // part of another character in either.
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The first lines are decoded once the encoding is known: in GBK a
    // vertical bar can be the second byte of a character.
    QByteArray sample;
    while (!file.atEnd()) {
        const QByteArray piece = file.read(pieceSize);
        if (piece.contains('\0'))
            return fail(Failure::NotSpreadsheet);
        if (sample.isEmpty())
            sample = piece.left(2 * sampleChars);
        if (m_bom == 0 && !utf8.hasError()) {
            // Decoding is what tells whether the bytes are UTF-8.
            const QString decoded = utf8.decode(piece);
            Q_UNUSED(decoded)
        }
    }
    if (m_bom == 0 && utf8.hasError())
        m_encoding = Encoding::Gb18030;
    QStringDecoder sampleDecoder = decoder();
    m_separator = separatorOf(QString(sampleDecoder.decode(sample.mid(m_bom))));
    return true;
}

bool CsvFile::read(RowStream &rows, MemoryBudget held)
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(Failure::CannotOpen);
    if (!examine(file))
        return false;
    if (!file.seek(m_bom))
        return fail(Failure::CannotOpen);
    m_done = m_bom;
    m_state = State::FieldStart;
    m_field.clear();
    m_row = 0;
    m_column = 0;
    QStringDecoder text = decoder();
    while (!file.atEnd()) {
        const QByteArray piece = file.read(pieceSize);
        if (piece.isEmpty())
            return fail(Failure::CannotOpen);
        m_done += piece.size();
        const QString decoded = text.decode(piece);
        // The piece stays while its fields are taken out of it.
        const qint64 cost = MemoryBudget::text(decoded);
        if (!held.charge(cost))
            return fail(Failure::TooLarge);
        if (!parse(decoded, rows, held))
            return false;
        held.release(cost);
    }
    const bool fieldOpen = m_state != State::FieldStart && m_state != State::AfterCarriageReturn;
    return (!fieldOpen || endField(rows)) && rows.finish();
}

bool CsvFile::append(const QChar *from, const QChar *to, const MemoryBudget &held)
{
    m_field.append(from, to - from);
    if (m_field.size() > m_limits.maxXmlToken || held.used() + MemoryBudget::text(m_field) > held.limit())
        return fail(Failure::TooLarge);
    return true;
}

bool CsvFile::endField(RowStream &rows)
{
    const bool placed = rows.place(m_row, m_column, std::move(m_field));
    m_field = QString();
    return placed;
}

// Goes on with the fields where the last piece left them.
bool CsvFile::parse(QStringView text, RowStream &rows, const MemoryBudget &held)
{
    const QChar *p = text.data();
    const QChar *const end = p + text.size();
    while (p < end) {
        switch (m_state) {
        case State::AfterCarriageReturn:
            if (*p == u'\n')
                ++p;
            m_state = State::FieldStart;
            break;
        case State::FieldStart:
            if (*p == u'"') {
                ++p;
                m_state = State::Quoted;
            } else {
                m_state = State::Unquoted;
            }
            break;
        case State::Quoted: {
            const QChar *q = p;
            while (q < end && *q != u'"')
                ++q;
            if (!append(p, q, held))
                return false;
            p = q;
            if (p < end) {
                ++p;
                m_state = State::QuoteSeen;
            }
            break;
        }
        case State::QuoteSeen:
            // A doubled quote is one quote; any other closes the quoted part,
            // and what follows runs to the field's end.
            if (*p == u'"') {
                m_field += u'"';
                ++p;
                m_state = State::Quoted;
            } else {
                m_state = State::Unquoted;
            }
            break;
        case State::Unquoted: {
            const QChar *q = p;
            while (q < end && *q != m_separator && *q != u'\n' && *q != u'\r')
                ++q;
            if (!append(p, q, held))
                return false;
            p = q;
            if (p == end)
                break;
            if (!endField(rows))
                return false;
            if (*p == m_separator) {
                ++m_column;
                m_state = State::FieldStart;
            } else {
                ++m_row;
                m_column = 0;
                m_state = *p == u'\r' ? State::AfterCarriageReturn : State::FieldStart;
            }
            ++p;
            break;
        }
        }
    }
    return true;
}

} // namespace moque::sheets
