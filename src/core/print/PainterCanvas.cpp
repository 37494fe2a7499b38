/*
 * Draws text and black lines through a QPainter, measuring text with metrics made for the
 * painter's own device so that widths match what prints. Each distinct font description is built
 * once and cached. setFont must come before measuring or drawing, or widths and heights are zero
 * and nothing is drawn. With a text layer, each text drawn is reported under its font's cache
 * number.
 */
#include "print/PainterCanvas.h"

#include "print/PdfTextLayer.h"

#include <QPainter>
#include <QPen>

#include <cmath>

namespace moque::print {

PainterCanvas::PainterCanvas(QPainter &painter, const DeviceFacts &facts, PdfTextLayer *textLayer)
    : m_painter(painter)
    , m_facts(facts)
    , m_textLayer(textLayer)
{
}

void PainterCanvas::setFont(const CanvasFont &font)
{
    // Face, size and the three style flags make the key, e.g. "宋体|12|100" for bold, upright and
    // underlined; equal keys share one cached font.
    const QString key = QStringLiteral("%1|%2|%3%4%5")
                            .arg(font.face)
                            .arg(font.pointSize)
                            .arg(int(font.bold))
                            .arg(int(font.italic))
                            .arg(int(font.underline));
    auto it = m_fonts.find(key);
    if (it == m_fonts.end()) {
        QFont f(font.face);
        f.setPointSize(qMax(1, font.pointSize));
        f.setBold(font.bold);
        f.setItalic(font.italic);
        f.setUnderline(font.underline);
        // Shaping swaps in glyphs (digits after Latin letters in the CJK faces) that a PDF's
        // character map cannot name, so they vanish from the text a PDF reader finds.
        f.setStyleStrategy(QFont::PreferNoShaping);
        // The number is the count of fonts cached before this one, so fonts are numbered 0, 1, 2 …
        // in the order first set; the text layer groups characters by it.
        it = m_fonts.insert(key, FontEntry{f, QFontMetricsF(f, m_painter.device()), int(m_fonts.size())});
    }
    m_current = &it.value();
    m_color = font.color;
}

int PainterCanvas::textWidth(const QString &text)
{
    if (!m_current)
        return 0;
    // Rounded to the nearest device unit.
    return int(std::lround(m_current->metrics.horizontalAdvance(text)));
}

int PainterCanvas::textHeight() const
{
    return m_current ? int(std::ceil(m_current->metrics.ascent() + m_current->metrics.descent())) : 0;
}

void PainterCanvas::drawText(int x, int y, const QString &text)
{
    if (!m_current)
        return;
    m_painter.setFont(m_current->font);
    m_painter.setPen(m_color);
    // y is the top of the text line; adding the ascent moves it to the baseline QPainter draws
    // from.
    m_painter.drawText(QPointF(x, y + m_current->metrics.ascent()), text);
    if (m_textLayer)
        m_textLayer->noteText(m_current->id, m_current->font, text);
}

void PainterCanvas::drawLine(int x1, int y1, int x2, int y2, int penWidth)
{
    // Lines are black whatever the font's colour; drawText sets its own pen each time, so this pen
    // does not carry over to text.
    m_painter.setPen(QPen(Qt::black, penWidth));
    m_painter.drawLine(x1, y1, x2, y2);
}

} // namespace moque::print
