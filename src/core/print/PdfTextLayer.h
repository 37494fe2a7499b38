#pragma once

#include <QByteArray>
#include <QFont>
#include <QHash>
#include <QList>
#include <QSet>

namespace moque::print {

// Makes the text of a PDF that Qt wrote read back as the characters drawn.
//
// Qt names each glyph of an embedded font by the lowest code point the font
// maps to it. Where a font gives two characters one glyph, the lower one wins:
// the CJK faces draw 人 and the radical ⼈ alike, so 人民币 was read back as
// ⼈⺠币, and characters beyond the first 65,536 were not named at all. This
// class notes which characters were drawn in which font and, once the PDF is
// written, gives an update to append to it: each affected font's character
// map written anew from the characters actually drawn. The pages and fonts
// stay byte for byte as Qt wrote them; the update only replaces the maps.
class PdfTextLayer
{
public:
    // Notes a text as drawn in the font; fontId is the caller's number for the
    // font, the same for every text drawn in it.
    void noteText(int fontId, const QFont &font, QStringView text);

    // The bytes to append to the PDF whose last part (from the start of the
    // tail up to its final %%EOF) is tail, beginning tailOffset bytes into the
    // file; empty when every glyph already reads back as drawn.
    QByteArray updateFor(const QByteArray &tail, qint64 tailOffset) const;

private:
    struct FirstUse
    {
        int font;
        char32_t character;
    };

    QList<QFont> m_fonts;              // by font id
    QList<QSet<char32_t>> m_seen;      // by font id
    QList<FirstUse> m_firstUses;       // in drawing order, as Qt adds glyphs
};

} // namespace moque::print
