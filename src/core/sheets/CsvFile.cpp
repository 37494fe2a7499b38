#include "sheets/CsvFile.h"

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

// The encoding, and the separator from the first line; a file with NUL bytes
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
        QStringDecoder firstLineDecoder = decoder();
        file.seek(m_bom);
        QString firstLine;
        while (!file.atEnd() && !firstLine.contains(u'\n'))
            firstLine += firstLineDecoder.decode(file.read(pieceSize));
        firstLine.truncate(firstLine.indexOf(u'\n'));
        m_separator = !firstLine.contains(u',') && firstLine.contains(u'\t') ? u'\t' : u',';
        return true;
    }
    if (head.startsWith("\xEF\xBB\xBF"))
        m_bom = 3;
    // Commas, tabs and line feeds are the same bytes in UTF-8 and GBK, and no
    // part of another character in either.
    QStringDecoder utf8(QStringDecoder::Utf8);
    bool lineSeen = false;
    bool comma = false;
    bool tab = false;
    while (!file.atEnd()) {
        const QByteArray piece = file.read(pieceSize);
        if (piece.contains('\0'))
            return fail(Failure::NotSpreadsheet);
        for (qsizetype i = 0; i < piece.size() && !lineSeen; ++i) {
            lineSeen = piece.at(i) == '\n';
            comma = comma || piece.at(i) == ',';
            tab = tab || piece.at(i) == '\t';
        }
        if (m_bom == 0 && !utf8.hasError()) {
            // Decoding is what tells whether the bytes are UTF-8.
            const QString decoded = utf8.decode(piece);
            Q_UNUSED(decoded)
        }
    }
    if (m_bom == 0 && utf8.hasError())
        m_encoding = Encoding::Gb18030;
    m_separator = !comma && tab ? u'\t' : u',';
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
