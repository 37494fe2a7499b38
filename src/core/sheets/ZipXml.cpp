#include "sheets/ZipXml.h"

#include <QFile>
#include <QStringDecoder>

#include <minizip/unzip.h>

#include <cstring>

namespace moque::sheets {

namespace {

// Inflated at a time.
constexpr qsizetype chunkSize = 64 * 1024;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool onlySpaces(const char *p, qsizetype length)
{
    for (qsizetype i = 0; i < length; ++i) {
        if (!isSpace(p[i]))
            return false;
    }
    return true;
}

// A character a name cannot hold.
bool breaksName(char c)
{
    return c == '<' || c == '"' || c == '\'' || c == '&';
}

// Names and values are short: compared here, not through a library call each.
bool same(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a.data()[i] != b.data()[i])
            return false;
    }
    return true;
}

// A name as the stack of open elements keeps it.
quint64 nameHash(QByteArrayView name)
{
    quint64 hash = 14695981039346656037ULL;
    for (const char c : name)
        hash = (hash ^ quint8(c)) * 1099511628211ULL;
    return hash;
}

// The name after its prefix.
QByteArrayView localName(QByteArrayView qualified)
{
    for (qsizetype i = 0; i < qualified.size(); ++i) {
        if (qualified.data()[i] == ':')
            return qualified.sliced(i + 1);
    }
    return qualified;
}

// The code point a character reference names; 0 when it names none XML allows.
char32_t referencedCharacter(QByteArrayView reference)
{
    if (reference == "lt")
        return U'<';
    if (reference == "gt")
        return U'>';
    if (reference == "amp")
        return U'&';
    if (reference == "quot")
        return U'"';
    if (reference == "apos")
        return U'\'';
    if (reference.size() < 2 || reference.size() > 10 || reference.front() != '#')
        return 0;
    const bool hex = reference.at(1) == 'x';
    const QByteArrayView digits = reference.sliced(hex ? 2 : 1);
    if (digits.isEmpty())
        return 0;
    char32_t code = 0;
    for (const char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return 0;
        code = code * (hex ? 16 : 10) + char32_t(digit);
        if (code > 0x10FFFF)
            return 0;
    }
    const bool allowed = code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF)
        || (code >= 0xE000 && code <= 0xFFFD) || code >= 0x10000;
    return allowed ? code : 0;
}

void appendUtf8(char32_t code, QByteArray *out)
{
    if (code < 0x80) {
        out->append(char(code));
    } else if (code < 0x800) {
        out->append(char(0xC0 | (code >> 6)));
        out->append(char(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out->append(char(0xE0 | (code >> 12)));
        out->append(char(0x80 | ((code >> 6) & 0x3F)));
        out->append(char(0x80 | (code & 0x3F)));
    } else {
        out->append(char(0xF0 | (code >> 18)));
        out->append(char(0x80 | ((code >> 12) & 0x3F)));
        out->append(char(0x80 | ((code >> 6) & 0x3F)));
        out->append(char(0x80 | (code & 0x3F)));
    }
}

} // namespace

ZipFile::~ZipFile()
{
    if (m_zip)
        unzClose(m_zip);
}

bool ZipFile::open(const QString &path)
{
    m_zip = unzOpen64(QFile::encodeName(path).constData());
    return m_zip != nullptr;
}

bool ZipFile::locate(const QString &name)
{
    const QByteArray entry = name.toUtf8();
    constexpr int caseSensitive = 1;
    constexpr int caseInsensitive = 2;
    return unzLocateFile(m_zip, entry.constData(), caseSensitive) == UNZ_OK
        || unzLocateFile(m_zip, entry.constData(), caseInsensitive) == UNZ_OK;
}

XmlPart::XmlPart(ZipFile &zip, const SpreadsheetLimits &limits, qint64 &allowance)
    : m_limits(limits), m_allowance(allowance), m_zip(zip)
{
}

XmlPart::~XmlPart()
{
    if (m_entryOpen)
        unzCloseCurrentFile(m_zip.handle());
}

bool XmlPart::open(const QString &entry)
{
    if (!m_zip.locate(entry))
        return fail(Failure::NotSpreadsheet);
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(m_zip.handle(), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return fail(Failure::NotSpreadsheet);
    if (info.flag & 1u)
        return fail(Failure::Encrypted);
    if (info.uncompressed_size > quint64(qMin(m_limits.maxBytes, m_allowance)))
        return fail(Failure::TooLarge);
    if (unzOpenCurrentFile(m_zip.handle()) != UNZ_OK)
        return fail(Failure::NotSpreadsheet);
    m_entryOpen = true;
    m_size = qint64(info.uncompressed_size);
    return true;
}

// Inflates the next piece of the entry onto the end of the buffer, dropping
// what has been read; false at the end of the entry or on a failure.
bool XmlPart::more()
{
    if (m_atEnd || failed() || !m_entryOpen)
        return false;
    if (m_pos > 0) {
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    m_raw.resize(chunkSize);
    const int got = unzReadCurrentFile(m_zip.handle(), m_raw.data(), unsigned(chunkSize));
    if (got < 0)
        return fail(Failure::Truncated);
    if (got == 0) {
        m_atEnd = true;
        m_entryOpen = false;
        // Closing checks the entry's CRC.
        if (unzCloseCurrentFile(m_zip.handle()) != UNZ_OK)
            return fail(Failure::Truncated);
        return false;
    }
    const bool first = m_inflated == 0;
    m_inflated += got;
    m_allowance -= got;
    if (m_inflated > m_limits.maxBytes || m_allowance < 0)
        return fail(Failure::TooLarge);
    QByteArrayView bytes(m_raw.constData(), got);
    if (first) {
        // A byte order mark, or "<?" in UTF-16, tells the encoding; else UTF-8.
        if (bytes.startsWith("\xFF\xFE") || bytes.startsWith(QByteArrayView("<\0?\0", 4))) {
            m_utf16 = std::make_unique<QStringDecoder>(QStringDecoder::Utf16LE);
        } else if (bytes.startsWith("\xFE\xFF") || bytes.startsWith(QByteArrayView("\0<\0?", 4))) {
            m_utf16 = std::make_unique<QStringDecoder>(QStringDecoder::Utf16BE);
        } else if (bytes.startsWith("\xEF\xBB\xBF")) {
            bytes = bytes.sliced(3);
        }
        if (m_utf16 && (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")))
            bytes = bytes.sliced(2);
    }
    if (m_utf16)
        m_buffer.append(QString(m_utf16->decode(bytes)).toUtf8());
    else
        m_buffer.append(bytes);
    return true;
}

// Whether that many bytes from the current place are in the buffer.
bool XmlPart::ensure(qsizetype bytes)
{
    while (m_buffer.size() - m_pos < bytes) {
        if (!more())
            return false;
    }
    return true;
}

// Where the byte is, counted from the current place and looking from `from`
// on; -1 at the end of the part, or when the token would pass maxXmlToken.
qsizetype XmlPart::find(char c, qsizetype from)
{
    for (;;) {
        const qsizetype size = m_buffer.size() - m_pos;
        if (from < size) {
            const char *start = m_buffer.constData() + m_pos;
            if (const void *found = std::memchr(start + from, c, size_t(size - from)))
                return static_cast<const char *>(found) - start;
            from = size;
        }
        if (from > m_limits.maxXmlToken) {
            fail(Failure::TooLarge);
            return -1;
        }
        if (!more())
            return -1;
    }
}

// Where the closing mark ("-->", "?>", "]]>") starts, as find() does.
qsizetype XmlPart::findEnd(QByteArrayView end, qsizetype from)
{
    for (;;) {
        const qsizetype at = find(end.front(), from);
        if (at < 0 || !ensure(at + end.size()))
            return -1;
        if (QByteArrayView(m_buffer).sliced(m_pos + at, end.size()) == end)
            return at;
        from = at + 1;
    }
}

bool XmlPart::malformed()
{
    return fail(Failure::NotSpreadsheet);
}

bool XmlPart::next()
{
    return step(nullptr);
}

// Moves to the next start or end of an element; the text and CDATA passed on
// the way go to *text when it is given.
bool XmlPart::step(QString *text)
{
    m_token = Token::None;
    if (failed())
        return false;
    if (m_emptyElement) {
        m_emptyElement = false;
        --m_depth;
        m_token = Token::End;
        return true;
    }
    for (;;) {
        if (!passText(text)) {
            if (failed())
                return false;
            // The end of the part: whole only when its one element was closed.
            return m_rootSeen && m_depth == 0 ? false : fail(Failure::Truncated);
        }
        if (!ensure(2))
            return failed() ? false : fail(Failure::Truncated);
        const char c = m_buffer.at(m_pos + 1);
        if (c == '/')
            return readEndTag();
        if (c != '?' && c != '!')
            return readStartTag();
        if (!skipMarkup(text))
            return false;
    }
}

// Passes the text up to the next '<', appending it to *text when given. False
// at the end of the part or on a failure.
bool XmlPart::passText(QString *text)
{
    if (text) {
        const qsizetype at = find('<', 0);
        if (at < 0)
            return false;
        if (at > 0) {
            text->append(decoded(QByteArrayView(m_buffer).sliced(m_pos, at), false));
            if (text->size() > m_limits.maxXmlToken)
                return fail(Failure::TooLarge);
            m_pos += at;
        }
        return !failed();
    }
    // Between elements there is mostly nothing at all.
    if (m_pos < m_buffer.size() && m_buffer.at(m_pos) == '<')
        return true;
    // Text passed over is not kept: only its length counts.
    qint64 run = 0;
    for (;;) {
        const char *start = m_buffer.constData() + m_pos;
        const qsizetype size = m_buffer.size() - m_pos;
        const void *found = std::memchr(start, '<', size_t(size));
        const qsizetype length = found ? static_cast<const char *>(found) - start : size;
        // Outside the one element of the part only spaces may stand.
        if (m_depth == 0 && !onlySpaces(start, length))
            return malformed();
        run += length;
        if (run > m_limits.maxXmlToken)
            return fail(Failure::TooLarge);
        m_pos += length;
        if (found)
            return true;
        if (!more())
            return false;
    }
}

// Passes a comment or a processing instruction (the XML declaration among
// them), or a CDATA section, whose text goes to *text when given. A DOCTYPE
// could declare entities that expand without end: no spreadsheet part has one.
bool XmlPart::skipMarkup(QString *text)
{
    const auto truncated = [this] { return failed() ? false : fail(Failure::Truncated); };
    if (m_buffer.at(m_pos + 1) == '?') {
        const qsizetype at = findEnd("?>", 2);
        if (at < 0)
            return truncated();
        m_pos += at + 2;
        return true;
    }
    if (!ensure(3))
        return truncated();
    const char kind = m_buffer.at(m_pos + 2);
    if (kind == '-') {
        if (!ensure(4))
            return truncated();
        if (m_buffer.at(m_pos + 3) != '-')
            return malformed();
        const qsizetype at = findEnd("-->", 4);
        if (at < 0)
            return truncated();
        m_pos += at + 3;
        return true;
    }
    if (kind != '[')
        return fail(Failure::Damaged, QStringLiteral("含有不允许的DOCTYPE声明"));
    if (!ensure(9))
        return truncated();
    if (QByteArrayView(m_buffer).sliced(m_pos, 9) != "<![CDATA[" || m_depth == 0)
        return malformed();
    const qsizetype at = findEnd("]]>", 9);
    if (at < 0)
        return truncated();
    if (text) {
        // Its text is taken as it stands: no references, line ends still made "\n".
        QByteArray raw = QByteArrayView(m_buffer).sliced(m_pos + 9, at - 9).toByteArray();
        raw.replace("\r\n", "\n").replace('\r', '\n');
        text->append(QString::fromUtf8(raw));
        if (text->size() > m_limits.maxXmlToken)
            return fail(Failure::TooLarge);
    }
    m_pos += at + 3;
    return true;
}

bool XmlPart::readStartTag()
{
    for (;;) {
        switch (scanStartTag()) {
        case Scan::Done:
            return true;
        case Scan::Failed:
            return false;
        case Scan::NeedMore:
            break;
        }
        // The tag runs past what has been inflated: read on, and again from its start.
        if (m_buffer.size() - m_pos > m_limits.maxXmlToken)
            return fail(Failure::TooLarge);
        if (!more())
            return failed() ? false : fail(Failure::Truncated);
    }
}

XmlPart::Scan XmlPart::scanStartTag()
{
    const char *p = m_buffer.constData() + m_pos;
    const qsizetype size = m_buffer.size() - m_pos;
    const auto malformedTag = [this] {
        malformed();
        return Scan::Failed;
    };
    const auto skipSpaces = [p, size](qsizetype &i) {
        while (i < size && isSpace(p[i]))
            ++i;
    };
    qsizetype i = 1;
    qsizetype colon = -1;
    for (; i < size && !isSpace(p[i]) && p[i] != '/' && p[i] != '>'; ++i) {
        if (breaksName(p[i]) || p[i] == '=')
            return malformedTag();
        if (p[i] == ':' && colon < 0)
            colon = i;
    }
    if (i == size)
        return Scan::NeedMore;
    if (i == 1)
        return malformedTag();
    const QByteArrayView qualified(p + 1, i - 1);
    const QByteArrayView local = colon < 0 ? qualified : QByteArrayView(p + colon + 1, i - colon - 1);
    m_attributeCount = 0;
    bool empty = false;
    for (;;) {
        const qsizetype before = i;
        skipSpaces(i);
        if (i == size)
            return Scan::NeedMore;
        if (p[i] == '>')
            break;
        if (p[i] == '/') {
            if (i + 1 == size)
                return Scan::NeedMore;
            if (p[i + 1] != '>')
                return malformedTag();
            empty = true;
            ++i;
            break;
        }
        // Attributes stand apart from the name and from each other.
        if (i == before)
            return malformedTag();
        const qsizetype nameStart = i;
        qsizetype nameColon = -1;
        for (; i < size && !isSpace(p[i]) && p[i] != '='; ++i) {
            if (breaksName(p[i]) || p[i] == '/' || p[i] == '>')
                return malformedTag();
            if (p[i] == ':' && nameColon < 0)
                nameColon = i;
        }
        const qsizetype nameEnd = i;
        skipSpaces(i);
        if (i == size)
            return Scan::NeedMore;
        if (nameEnd == nameStart || p[i] != '=')
            return malformedTag();
        ++i;
        skipSpaces(i);
        if (i == size)
            return Scan::NeedMore;
        if (p[i] != '"' && p[i] != '\'')
            return malformedTag();
        const char closing = p[i++];
        const qsizetype valueStart = i;
        for (; i < size && p[i] != closing; ++i) {
            if (p[i] == '<')
                return malformedTag();
        }
        if (i == size)
            return Scan::NeedMore;
        if (m_attributeCount == maxAttributes) {
            fail(Failure::Damaged, QStringLiteral("一个标记中的属性过多"));
            return Scan::Failed;
        }
        Attribute &attribute = m_attributes[m_attributeCount++];
        attribute.prefix = nameColon < 0 ? QByteArrayView() : QByteArrayView(p + nameStart, nameColon - nameStart);
        attribute.name = nameColon < 0 ? QByteArrayView(p + nameStart, nameEnd - nameStart)
                                       : QByteArrayView(p + nameColon + 1, nameEnd - nameColon - 1);
        attribute.value = QByteArrayView(p + valueStart, i - valueStart);
        ++i;
    }
    // A part has one element that holds all others.
    if (m_rootSeen && m_depth == 0)
        return malformedTag();
    if (m_depth == maxDepth) {
        fail(Failure::Damaged, QStringLiteral("XML嵌套过深"));
        return Scan::Failed;
    }
    m_rootSeen = true;
    m_openNames[m_depth++] = nameHash(qualified);
    m_name = local;
    m_emptyElement = empty;
    m_pos += i + 1;
    m_token = Token::Start;
    return Scan::Done;
}

bool XmlPart::readEndTag()
{
    // An end tag is short: looked for here before the buffer is searched.
    qsizetype end = -1;
    const qsizetype near = qMin<qsizetype>(m_buffer.size() - m_pos, 64);
    for (qsizetype i = 2; i < near; ++i) {
        if (m_buffer.at(m_pos + i) == '>') {
            end = i;
            break;
        }
    }
    if (end < 0)
        end = find('>', 2);
    if (end < 0)
        return failed() ? false : fail(Failure::Truncated);
    const char *p = m_buffer.constData() + m_pos;
    qsizetype i = 2;
    while (i < end && !isSpace(p[i]))
        ++i;
    const QByteArrayView qualified(p + 2, i - 2);
    if (!onlySpaces(p + i, end - i) || m_depth == 0 || m_openNames[m_depth - 1] != nameHash(qualified))
        return malformed();
    --m_depth;
    m_name = localName(qualified);
    m_pos += end + 1;
    m_token = Token::End;
    return true;
}

// Text or an attribute value as it reads: references resolved, line ends made
// "\n", and in a value every line end and tab a space, as XML has it.
QString XmlPart::decoded(QByteArrayView raw, bool attribute)
{
    bool plain = true;
    for (const char c : raw) {
        if (c == '&' || c == '\r' || (attribute && (c == '\n' || c == '\t'))) {
            plain = false;
            break;
        }
    }
    if (plain)
        return QString::fromUtf8(raw);
    QByteArray out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw.at(i);
        if (c == '\r') {
            if (i + 1 < raw.size() && raw.at(i + 1) == '\n')
                ++i;
            out.append(attribute ? ' ' : '\n');
        } else if (attribute && (c == '\n' || c == '\t')) {
            out.append(' ');
        } else if (c != '&') {
            out.append(c);
        } else {
            const qsizetype semicolon = raw.indexOf(';', i);
            const char32_t code = semicolon < 0 ? 0 : referencedCharacter(raw.sliced(i + 1, semicolon - i - 1));
            if (code == 0) {
                malformed();
                return {};
            }
            appendUtf8(code, &out);
            i = semicolon;
        }
    }
    return QString::fromUtf8(out);
}

const XmlPart::Attribute *XmlPart::findAttribute(QByteArrayView name, bool prefixed) const
{
    for (int i = 0; i < m_attributeCount; ++i) {
        const Attribute &attribute = m_attributes[i];
        if (same(attribute.name, name) && (prefixed ? !attribute.prefix.isEmpty() && attribute.prefix != "xmlns"
                                                : attribute.prefix.isEmpty()))
            return &attribute;
    }
    return nullptr;
}

QByteArrayView XmlPart::attribute(QByteArrayView name) const
{
    const Attribute *found = findAttribute(name, false);
    return found ? found->value : QByteArrayView();
}

QString XmlPart::attributeText(QByteArrayView name)
{
    const Attribute *found = findAttribute(name, false);
    return found ? decoded(found->value, true) : QString();
}

QString XmlPart::prefixedAttributeText(QByteArrayView name)
{
    const Attribute *found = findAttribute(name, true);
    return found ? decoded(found->value, true) : QString();
}

std::optional<QByteArrayView> XmlPart::plainText()
{
    if (m_emptyElement)
        return step(nullptr) ? std::optional(QByteArrayView()) : std::nullopt;
    // A value is short: it and its end tag are looked for in what is inflated already.
    constexpr qsizetype near = 64;
    const char *p = m_buffer.constData() + m_pos;
    const qsizetype size = qMin(m_buffer.size() - m_pos, 2 * near);
    qsizetype end = 0;
    while (end < size && end < near && p[end] != '<') {
        if (p[end] == '&' || p[end] == '\r')
            return std::nullopt;
        ++end;
    }
    if (end + 1 >= size || p[end] != '<' || p[end + 1] != '/'
        || !std::memchr(p + end, '>', size_t(size - end)))
        return std::nullopt;
    m_pos += end;
    // The end tag is whole in the buffer: reading it moves nothing in it.
    if (!readEndTag())
        return std::nullopt;
    return QByteArrayView(p, end);
}

bool XmlPart::skipElement()
{
    int depth = 1;
    while (depth > 0 && next()) {
        if (isStart())
            ++depth;
        else
            --depth;
    }
    return depth == 0;
}

bool XmlPart::readText(QString *text)
{
    int depth = 1;
    while (step(text)) {
        if (isStart())
            ++depth;
        else if (--depth == 0)
            return true;
    }
    return false;
}

bool XmlPart::fail(Failure failure, const QString &detail)
{
    if (m_failure == Failure::None) {
        m_failure = failure;
        m_detail = detail;
    }
    return false;
}

bool XmlPart::finish()
{
    return m_failure == Failure::None;
}

int XmlPart::permille() const
{
    return m_size > 0 ? int(qMin<qint64>(1000, m_inflated * 1000 / m_size)) : 0;
}

QString quoteInMessage(QStringView text)
{
    constexpr qsizetype longest = 32;
    QString quoted = text.left(longest).toString();
    for (QChar &c : quoted) {
        if (!c.isPrint())
            c = u'?';
    }
    if (text.size() > longest)
        quoted += u'…';
    return u'“' + quoted + u'”';
}

} // namespace moque::sheets
