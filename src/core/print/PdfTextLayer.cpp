#include "print/PdfTextLayer.h"

#include <QGlyphRun>
#include <QHash>
#include <QMap>
#include <QRawFont>
#include <QRegularExpression>
#include <QTextLayout>
#include <QtEndian>

#include <optional>

namespace moque::print {

namespace {

// One face of the document as Qt embeds it: its glyphs in the order Qt met
// them (Qt numbers a font's glyphs in the PDF that way, .notdef first) and the
// character first drawn with each glyph.
struct DrawnFace
{
    QRawFont raw;
    QList<quint32> glyphOrder{0};
    QHash<quint32, char32_t> firstCharacter;
};

// The name a PDF gives a font: the PostScript name of its name table.
QByteArray postscriptName(const QRawFont &raw)
{
    const QByteArray table = raw.fontTable("name");
    const auto *d = reinterpret_cast<const uchar *>(table.constData());
    if (table.size() < 6)
        return {};
    const int count = qFromBigEndian<quint16>(d + 2);
    const int strings = qFromBigEndian<quint16>(d + 4);
    QByteArray mac;
    for (int i = 0; i < count && 6 + 12 * (i + 1) <= table.size(); ++i) {
        const uchar *r = d + 6 + 12 * i;
        const int platform = qFromBigEndian<quint16>(r);
        const int nameId = qFromBigEndian<quint16>(r + 6);
        const int length = qFromBigEndian<quint16>(r + 8);
        const int offset = strings + qFromBigEndian<quint16>(r + 10);
        if (nameId != 6 || offset + length > table.size())
            continue;
        if (platform == 1) {
            mac = table.mid(offset, length);
            continue;
        }
        QString name;
        for (int k = 0; k + 1 < length; k += 2)
            name += QChar(qFromBigEndian<quint16>(d + offset + k));
        return name.toLatin1();
    }
    return mac;
}

// The face and glyph Qt draws the character with in the font, as its painter
// would lay it out (the canvas turns shaping off, so one character is one glyph).
std::optional<std::pair<QRawFont, quint32>> glyphOf(const QFont &font, char32_t character)
{
    QTextLayout layout(QString::fromUcs4(&character, 1), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun &run : layout.glyphRuns()) {
        if (!run.glyphIndexes().isEmpty() && run.glyphIndexes().first() != 0)
            return std::make_pair(run.rawFont(), run.glyphIndexes().first());
    }
    return std::nullopt;
}

quint32 glyphOfCodePoint(const QRawFont &raw, char32_t codePoint)
{
    const QList<quint32> glyphs = raw.glyphIndexesForString(QString::fromUcs4(&codePoint, 1));
    return glyphs.isEmpty() ? 0 : glyphs.first();
}

using UnicodeMap = QMap<int, char32_t>; // glyph number in the PDF font → character

// Reads the character map Qt writes: bfrange lines of a single code, a run of
// consecutive codes or an array of codes.
UnicodeMap readUnicodeMap(const QByteArray &cmap)
{
    static const QRegularExpression line(QStringLiteral(
        R"(<([0-9A-Fa-f]{4})>\s*<([0-9A-Fa-f]{4})>\s*(?:<([0-9A-Fa-f]{4})>|\[([^\]]*)\]))"));
    static const QRegularExpression code(QStringLiteral("<([0-9A-Fa-f]{4})>"));
    UnicodeMap map;
    const QString text = QString::fromLatin1(cmap);
    for (auto it = line.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const int first = m.captured(1).toInt(nullptr, 16);
        const int last = m.captured(2).toInt(nullptr, 16);
        if (m.hasCaptured(3)) {
            const char32_t start = m.captured(3).toUInt(nullptr, 16);
            for (int g = first; g <= last; ++g)
                map.insert(g, start + char32_t(g - first));
        } else {
            int g = first;
            for (auto c = code.globalMatch(m.captured(4)); c.hasNext() && g <= last; ++g)
                map.insert(g, c.next().captured(1).toUInt(nullptr, 16));
        }
    }
    map.remove(0);
    return map;
}

QByteArray utf16Hex(char32_t character)
{
    QByteArray hex;
    for (const QChar unit : QString::fromUcs4(&character, 1))
        hex += QByteArray::number(unit.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex;
}

QByteArray writeUnicodeMap(const UnicodeMap &map)
{
    QByteArray out = "/CIDInit /ProcSet findresource begin\n"
                     "12 dict begin\n"
                     "begincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def\n"
                     "/CMapType 2 def\n"
                     "1 begincodespacerange\n"
                     "<0000> <FFFF>\n"
                     "endcodespacerange\n";
    // A block holds at most 100 entries.
    for (auto it = map.cbegin(); it != map.cend();) {
        QByteArray block;
        int n = 0;
        for (; it != map.cend() && n < 100; ++it, ++n)
            block += '<' + QByteArray::number(it.key(), 16).rightJustified(4, '0').toUpper() + "> <"
                     + utf16Hex(it.value()) + ">\n";
        out += QByteArray::number(n) + " beginbfchar\n" + block + "endbfchar\n";
    }
    out += "endcmap\n"
           "CMapName currentdict /CMap defineresource pop\n"
           "end\n"
           "end\n";
    return out;
}

// Whether Qt's map agrees, glyph for glyph, with the order the face's glyphs
// were drawn in: then that order tells every glyph's character.
bool agrees(const UnicodeMap &qtMap, const DrawnFace &face)
{
    for (auto it = qtMap.cbegin(); it != qtMap.cend(); ++it) {
        if (it.key() >= face.glyphOrder.size()
            || glyphOfCodePoint(face.raw, it.value()) != face.glyphOrder.at(it.key()))
            return false;
    }
    return true;
}

UnicodeMap drawnMap(const UnicodeMap &qtMap, const DrawnFace &face, bool inOrder)
{
    UnicodeMap map;
    if (inOrder) {
        for (int g = 1; g < face.glyphOrder.size(); ++g)
            map.insert(g, face.firstCharacter.value(face.glyphOrder.at(g)));
        return map;
    }
    // Without the order only the glyphs Qt named can be told: each by the
    // character drawn with the glyph its name stands for.
    for (auto it = qtMap.cbegin(); it != qtMap.cend(); ++it)
        map.insert(it.key(), face.firstCharacter.value(glyphOfCodePoint(face.raw, it.value()), it.value()));
    return map;
}

} // namespace

void PdfTextLayer::noteText(int fontId, const QFont &font, QStringView text)
{
    if (m_fonts.size() <= fontId) {
        m_fonts.resize(fontId + 1);
        m_seen.resize(fontId + 1);
    }
    // A font set but never drawn leaves its number unused until its first text.
    QSet<char32_t> &seen = m_seen[fontId];
    if (seen.isEmpty())
        m_fonts[fontId] = font;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t character = text[i].unicode();
        if (QChar::isHighSurrogate(character) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            character = QChar::surrogateToUcs4(char16_t(character), text[++i].unicode());
        if (!seen.contains(character)) {
            seen.insert(character);
            m_firstUses.append({fontId, character});
        }
    }
}

QByteArray PdfTextLayer::updateFor(const QByteArray &tail, qint64 tailOffset) const
{
    if (m_firstUses.isEmpty())
        return {};
    QHash<QByteArray, DrawnFace> faces;
    for (const FirstUse &use : m_firstUses) {
        const auto glyph = glyphOf(m_fonts.at(use.font), use.character);
        if (!glyph)
            continue;
        const QByteArray name = postscriptName(glyph->first).replace(' ', '_');
        DrawnFace &face = faces[name];
        if (!face.raw.isValid())
            face.raw = glyph->first;
        if (!face.firstCharacter.contains(glyph->second)) {
            face.firstCharacter.insert(glyph->second, use.character);
            face.glyphOrder.append(glyph->second);
        }
    }

    static const QRegularExpression fontRe(QStringLiteral(
        R"((\d+) 0 obj\s*<<\s*/Type\s*/Font\s*/Subtype\s*/Type0\s*/BaseFont\s*/([^\s/]+)[^>]*?/ToUnicode\s+(\d+) 0 R)"));
    static const QRegularExpression trailerRe(QStringLiteral(R"(trailer\s*<<(.*)>>\s*startxref\s*(\d+)\s*%%EOF\s*$)"),
                                              QRegularExpression::DotMatchesEverythingOption);
    const QString text = QString::fromLatin1(tail);
    const auto trailer = trailerRe.match(text, qMax(0, text.lastIndexOf(QLatin1String("trailer"))));
    if (!trailer.hasMatch())
        return {};

    QMap<int, QByteArray> newMaps; // object number → stream content
    for (auto it = fontRe.globalMatch(text); it.hasNext();) {
        const auto font = it.next();
        const int object = font.captured(3).toInt();
        const QRegularExpression streamRe(QStringLiteral(R"(\b%1 0 obj\s*<<\s*/Length (\d+)\s*>>\s*stream\r?\n)").arg(object));
        const auto stream = streamRe.match(text);
        if (!stream.hasMatch())
            continue;
        const QByteArray cmap = tail.mid(stream.capturedEnd(), stream.captured(1).toInt());
        const UnicodeMap qtMap = readUnicodeMap(cmap);

        const QByteArray baseName = font.captured(2).toLatin1();
        const DrawnFace *face = nullptr;
        bool inOrder = false;
        if (const auto named = faces.constFind(baseName); named != faces.cend()) {
            face = &named.value();
            inOrder = agrees(qtMap, *face);
        }
        if (!inOrder) {
            for (const DrawnFace &other : faces) {
                if (agrees(qtMap, other)) {
                    face = &other;
                    inOrder = true;
                    break;
                }
            }
        }
        if (!face)
            continue;
        const UnicodeMap map = drawnMap(qtMap, *face, inOrder);
        if (map != qtMap)
            newMaps.insert(object, writeUnicodeMap(map));
    }
    if (newMaps.isEmpty())
        return {};

    // An incremental update: the new maps under their old object numbers, a
    // cross-reference section for them and a trailer that points back.
    QByteArray update = "\n";
    QMap<int, qint64> offsets;
    const qint64 start = tailOffset + tail.size();
    for (auto it = newMaps.cbegin(); it != newMaps.cend(); ++it) {
        offsets.insert(it.key(), start + update.size());
        update += QByteArray::number(it.key()) + " 0 obj\n<< /Length " + QByteArray::number(it.value().size())
                  + " >>\nstream\n" + it.value() + "\nendstream\nendobj\n";
    }
    const qint64 xref = start + update.size();
    update += "xref\n";
    for (auto it = offsets.cbegin(); it != offsets.cend(); ++it)
        update += QByteArray::number(it.key()) + " 1\n" + QByteArray::number(it.value()).rightJustified(10, '0')
                  + " 00000 n \n";
    static const QRegularExpression prevRe(QStringLiteral(R"(/Prev\s+\d+)"));
    QString dictionary = trailer.captured(1);
    dictionary.remove(prevRe);
    update += "trailer\n<<" + dictionary.toLatin1() + "/Prev " + trailer.captured(2).toLatin1() + "\n>>\nstartxref\n"
              + QByteArray::number(xref) + "\n%%EOF\n";
    return update;
}

} // namespace moque::print
