#pragma once

#include "sheets/SpreadsheetReader.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <array>
#include <cstring>
#include <memory>
#include <optional>

class QStringDecoder;

namespace moque::sheets {

// The zip container of an .xlsx.
class ZipFile
{
public:
    ZipFile() = default;
    ~ZipFile();
    ZipFile(const ZipFile &) = delete;
    ZipFile &operator=(const ZipFile &) = delete;

    bool open(const QString &path);
    // Makes the entry current, by exact name else ignoring case.
    bool locate(const QString &name);
    void *handle() const { return m_zip; }

private:
    void *m_zip = nullptr;
};

// One XML part of a zip, inflated as it is read and cut into elements by a
// scanner of its own: a sheet has millions of elements, and a general XML
// parser spends a microsecond on each. It keeps the bounds that stop a hostile
// part: at most maxBytes inflated, and no more than the reading allows; no
// tag, text or run of spaces longer than maxXmlToken; no DTD (its entities expand); few attributes in a tag; shallow
// nesting. The part must be well-formed UTF-8 or UTF-16 XML. Namespace
// prefixes are not resolved: elements and attributes go by their local names.
class XmlPart
{
public:
    using Failure = SpreadsheetReader::Failure;

    // allowance: what the parts of one reading may still inflate together;
    // this part takes what it inflates from it.
    XmlPart(ZipFile &zip, const SpreadsheetLimits &limits, qint64 &allowance);
    ~XmlPart();
    XmlPart(const XmlPart &) = delete;
    XmlPart &operator=(const XmlPart &) = delete;

    // Starts reading the entry; false with failure() set.
    bool open(const QString &entry);

    // Moves to the next start or end of an element (an empty element gives
    // both); text between elements is passed over. False at the end of the
    // part or on a failure.
    bool next();
    bool isStart() const { return m_token == Token::Start; }
    bool isEnd() const { return m_token == Token::End; }
    // The current element's local name, and whether it is this one.
    QByteArrayView name() const { return m_name; }
    template<qsizetype N>
    bool is(const char (&name)[N]) const
    {
        return m_name.size() == N - 1 && std::memcmp(m_name.data(), name, N - 1) == 0;
    }

    // On a start: the raw value of the unprefixed attribute of this name, and
    // its text with character references resolved; the text of a prefixed one
    // (r:id), whatever the prefix (a prefix "xmlns" declares, it never names).
    QByteArrayView attribute(QByteArrayView name) const;
    template<qsizetype N>
    QByteArrayView attribute(const char (&name)[N]) const
    {
        return attribute(QByteArrayView(name, N - 1));
    }
    QString attributeText(QByteArrayView name);
    QString prefixedAttributeText(QByteArrayView name);

    // On a start whose content is one run of plain text (no references, no
    // markup) up to its end: that text's bytes, valid until the next call,
    // and the element read to its end. Otherwise nothing, nothing is read,
    // and readText() gives the text; nothing also on a failure.
    std::optional<QByteArrayView> plainText();
    // Skips to the end of the current element.
    bool skipElement();
    // Appends the text of the current element and the elements inside it, up
    // to its end; false when text would pass maxXmlToken.
    bool readText(QString *text);

    // Stops reading with a failure of the reader's own (a cell beyond the
    // limits, a broken reference ...); the first failure stays.
    bool fail(Failure failure, const QString &detail = {});
    bool failed() const { return m_failure != Failure::None; }

    // After next() returned false: whether the whole part was read, checked
    // and closed. Otherwise failure() and failureDetail() say why.
    bool finish();
    Failure failure() const { return m_failure; }
    QString failureDetail() const { return m_detail; }

    // How much of the part has been read, in thousandths.
    int permille() const;

private:
    enum class Token { None, Start, End };
    enum class Scan { Done, Failed, NeedMore };
    // No tag of a spreadsheet part has as many attributes, no element nests
    // this deep: a file that does was made to hurt the reader.
    static constexpr int maxAttributes = 64;
    static constexpr int maxDepth = 128;
    struct Attribute
    {
        QByteArrayView prefix;
        QByteArrayView name;
        QByteArrayView value;
    };

    bool more();
    bool ensure(qsizetype bytes);
    qsizetype find(char c, qsizetype from);
    qsizetype findEnd(QByteArrayView end, qsizetype from);
    bool step(QString *text);
    bool passText(QString *text);
    bool readStartTag();
    Scan scanStartTag();
    bool readEndTag();
    bool skipMarkup(QString *text);
    bool malformed();
    QString decoded(QByteArrayView raw, bool attribute);
    const Attribute *findAttribute(QByteArrayView name, bool prefixed) const;

    const SpreadsheetLimits &m_limits;
    qint64 &m_allowance;
    ZipFile &m_zip;
    bool m_entryOpen = false;
    bool m_atEnd = false;
    qint64 m_size = 0;
    qint64 m_inflated = 0;
    std::unique_ptr<QStringDecoder> m_utf16;
    QByteArray m_raw;
    QByteArray m_buffer;
    qsizetype m_pos = 0;

    Token m_token = Token::None;
    QByteArrayView m_name;
    std::array<Attribute, maxAttributes> m_attributes;
    int m_attributeCount = 0;
    bool m_emptyElement = false;
    // The open elements, each by a hash of its name: an end tag must name
    // the element it closes.
    std::array<quint64, maxDepth> m_openNames;
    int m_depth = 0;
    bool m_rootSeen = false;

    Failure m_failure = Failure::None;
    QString m_detail;
};

// A short quote of text from a file for a one-line message.
QString quoteInMessage(QStringView text);

} // namespace moque::sheets
