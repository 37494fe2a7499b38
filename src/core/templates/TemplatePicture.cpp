/*
 * Draws a picture of a print template's form and writes such pictures for the templates of the
 * data file. writeMissingPictures reads every CKTypeTable row, and for each row whose picture file
 * needs drawing it loads the row's print items and saves the result of drawFormPicture as a JPG.
 * drawFormPicture sizes an image, builds a PictureLayout, and calls placeCaptions only when text
 * can be drawn. The constructor classifies the visible items. placeCaptions puts caption labels
 * into space that no box or earlier label occupies. draw then paints the background, title,
 * section frames, boxes and labels, so placeCaptions must come first.
 */
#include "templates/TemplatePicture.h"

#include "common/PictureFiles.h"
#include "common/WholeFile.h"
#include "templates/PrintItemStore.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace moque::templates {

namespace {

constexpr int captionPx = 11;     // captions of the boxes
constexpr int smallPx = 9;        // a caption that only fits inside its box
constexpr int placePx = 10;       // the place names over digit boxes
constexpr int captionHeight = 14; // a caption line above a box
constexpr int captionGap = 3;     // between a caption and its box
constexpr int sectionPad = 4;     // between a section's frame and its contents
constexpr int bandWidth = 16;     // the section title's band left of the frame

const QString fontFamily = QStringLiteral("Noto Sans CJK SC");

// Text needs a running GUI application for its fonts.
bool canDrawText()
{
    // qobject_cast yields null when there is no application or only a plain QCoreApplication;
    // drawFormPicture then skips captions and draws frames and boxes only.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

// Each kind's forms are printed in an ink of their own, as paper forms are.
QColor inkOf(const QString &kind)
{
    if (kind == QStringLiteral("快递单"))
        return QColor(0xa6, 0x30, 0x2b);
    if (kind == QStringLiteral("普通发票收据"))
        return QColor(0x2a, 0x55, 0x96);
    if (kind == QStringLiteral("国际货运发票"))
        return QColor(0x1d, 0x6b, 0x5f);
    if (kind == QStringLiteral("出口商品发票"))
        return QColor(0x70, 0x4c, 0x22);
    return QColor(0x3c, 0x4a, 0x66);
}

// A block of the form that belongs to one party: its items are found by name,
// and their captions lose the party's prefix inside the block ("寄方电话" is
// "电话" under "寄件人"), as on a printed form.
struct SectionRule
{
    QString title;
    QStringList names;
    QStringList namePrefixes;
    QStringList captionPrefixes;

    // Only the item name is compared, upper-cased, so names and namePrefixes must be written in
    // upper case; "zdhkrName" becomes "ZDHKRNAME", which starts with "ZDHKR".
    bool contains(const QString &name) const
    {
        const QString upper = name.toUpper();
        return names.contains(upper)
            || std::any_of(namePrefixes.cbegin(), namePrefixes.cend(),
                           [&](const QString &p) { return upper.startsWith(p); });
    }
};

// The position of a rule in this list is the section index stored in Shown; the constructor gives
// an item to the first rule that contains it. Kinds not listed get no sections and so no frames.
QList<SectionRule> sectionRules(const QString &kind)
{
    const SectionRule payer{QStringLiteral("付款方"), {}, {QStringLiteral("ZDGK")}, {QStringLiteral("顾客")}};
    // "收款方" comes before "收款" because the constructor strips only the first prefix that matches:
    // "收款方名称" becomes "名称" rather than "方名称".
    const SectionRule payee{QStringLiteral("收款方"),
                            {},
                            {QStringLiteral("ZDIN")},
                            {QStringLiteral("收款方"), QStringLiteral("收款")}};
    if (kind == QStringLiteral("快递单"))
        return {{QStringLiteral("寄件人"),
                 {QStringLiteral("HKRHANDSET"), QStringLiteral("EDTCOUNTRYFROM"), QStringLiteral("EDTFJRTOWN"),
                  QStringLiteral("ZDJFKHBM"), QStringLiteral("CBFROMSITE")},
                 {QStringLiteral("ZDHKR")},
                 {QStringLiteral("寄件"), QStringLiteral("寄方")}},
                {QStringLiteral("收件人"),
                 {QStringLiteral("SKRHANDSET"), QStringLiteral("EDTCOUNTRYDEST"), QStringLiteral("EDTSJRTOWN"),
                  QStringLiteral("ZDSFKHBM"), QStringLiteral("CBDESTSITE")},
                 {QStringLiteral("ZDSKR")},
                 {QStringLiteral("收件"), QStringLiteral("收方")}}};
    // Both kind names get the same three blocks; the third is the counterfoil, which drawSections
    // and drawTitle treat specially by its title.
    if (kind == QStringLiteral("普通发票收据") || kind == QStringLiteral("发票及收据"))
        return {payer, payee, {QStringLiteral("存根"), {}, {QStringLiteral("CG")}, {QStringLiteral("存根")}}};
    if (kind == QStringLiteral("国际货运发票"))
        return {payer, payee};
    if (kind == QStringLiteral("出口商品发票"))
        return {{QStringLiteral("销货方"), {}, {QStringLiteral("ZDXIAOH")}, {QStringLiteral("销方")}},
                {QStringLiteral("购货方"), {}, {QStringLiteral("ZDGOUH")}, {QStringLiteral("购方")}}};
    return {};
}

// "大写千位" prints as 仟 after its box, as on the capital amount line of a form.
QString capitalUnit(const QString &place)
{
    static const QHash<QString, QString> units{
        {QStringLiteral("千万"), QStringLiteral("仟万")}, {QStringLiteral("百万"), QStringLiteral("佰万")},
        {QStringLiteral("十万"), QStringLiteral("拾万")}, {QStringLiteral("千"), QStringLiteral("仟")},
        {QStringLiteral("百"), QStringLiteral("佰")},     {QStringLiteral("十"), QStringLiteral("拾")}};
    // Places without a capital form, such as "元", come back unchanged.
    return units.value(place, place);
}

// One visible item together with the layout facts the constructor derives for it.
struct Shown
{
    // Only a pointer is kept, so the item list must outlive the layout.
    const PrintItem *item = nullptr;
    QRect box;
    QString caption;  // as shown: without the section's prefix
    QString stem;     // the caption without its line number
    QString rowKey;   // a digit box: what the row is ("金额", "合计", "大写")
    QString place;    // a digit box: its place ("千", "元" …)
    QString dateStem; // a date part: "开票" of "开票年"
    QString dateUnit; // a date part: 年, 月 or 日
    // Index into m_rules, or -1 when no block claims the item.
    int section = -1;
    // Index into m_columns, or -1 when the item is in no column.
    int column = -1;  // a column of line items
    // Set on the topmost member of its column, which alone carries the column's header.
    bool columnTop = false;
    // Non-empty only for DEFCHECKn items; drawBoxes shows it beside a square.
    QString checkCaption;
};

struct Label
{
    QRect rect;
    QString text;
    // smallPx marks a caption forced inside its own box.
    int pixelSize = captionPx;
    Qt::Alignment align;
    // Used by sectionFrame to grow a block's frame and by placeSuperHeaders to find column
    // headers.
    int owner = -1; // the item it belongs to, -1 for none
};

struct Column
{
    QList<int> members; // top to bottom
    // Another column has as many members, each at the same height within 2 px.
    bool table = false;
};

// Lays out and paints one form. Its rects are in picture pixels taken directly from the items'
// screen positions.
class PictureLayout
{
public:
    PictureLayout(const TemplateRow &row, const QList<PrintItem> &items, QSize size);

    void placeCaptions();
    void draw(QPainter &p, bool text) const;

private:
    QFont font(int pixelSize, bool bold = false) const;
    int textWidth(const QString &text, int pixelSize = captionPx) const;
    bool isFree(const QRect &r) const;
    bool place(const QRect &r, const QString &text, Qt::Alignment align, int owner, int pixelSize = captionPx);
    QRect leftOf(const QRect &box, int width) const;
    QRect above(const QRect &box, int width, bool centred) const;
    QRect rightOf(const QRect &box, int width) const;
    void findColumns();
    void placeColumnHeader(int i);
    void placeDigitBox(int i);
    void placeSuperHeaders();
    QRect sectionFrame(int section) const;
    void drawTitle(QPainter &p, bool text) const;
    void drawSections(QPainter &p, bool text) const;
    void drawBoxes(QPainter &p, bool text) const;

    // Held by reference, so the TemplateRow must outlive the layout.
    const TemplateRow &m_row;
    QSize m_size;
    QColor m_ink;
    QList<SectionRule> m_rules;
    QList<Shown> m_shown;
    QList<Column> m_columns;
    // Every shown box first, then each label as it is placed, so labels placed earlier block those
    // placed later.
    QList<QRect> m_taken;
    QList<Label> m_labels;
};

PictureLayout::PictureLayout(const TemplateRow &row, const QList<PrintItem> &items, QSize size)
    : m_row(row), m_size(size), m_ink(inkOf(row.kind)), m_rules(sectionRules(row.kind))
{
    static const QRegularExpression digits(QStringLiteral("[0-9]"));
    // Example: "大写十万位" gives rowKey "大写" and place "十万". The lazy first group stops at the
    // earliest place name, and "千万" is tried before "千", so "金额千万位" yields "千万".
    static const QRegularExpression placeName(
        QStringLiteral("^(.*?)(亿|千万|百万|十万|万|千|百|十|元|角|分)位$"));
    // Applied to the caption with its digits and only up to four characters, so a longer caption
    // ending in 年, 月 or 日 gets an ordinary caption. The else means place names win over date
    // parts.
    static const QRegularExpression datePart(QStringLiteral("^(.+)([年月日])$"));
    static const QRegularExpression checkName(QStringLiteral("^DEFCHECK([0-9]+)$"),
                                              QRegularExpression::CaseInsensitiveOption);
    // The index n of DEFCHECKn counts from 0 in this comma list: with "甲,乙,丙", DEFCHECK1 shows
    // "乙". A blank or missing entry falls back to the item's unstripped caption.
    const QStringList checkCaptions = row.checkBoxes.split(QLatin1Char(','));

    for (const PrintItem &item : items) {
        const QString type = item.type.toUpper();
        // Hidden items, images and shapes are neither drawn nor taken, so labels may cover them.
        if (item.needShow != 1 || type == QStringLiteral("IMAGE") || type == QStringLiteral("SHAPE"))
            continue;
        Shown s;
        s.item = &item;
        // The size is at least 1 px, so a zero-sized item still occupies space for the overlap
        // tests.
        s.box = QRect(item.screenX, item.screenY, std::max(1, item.screenW), std::max(1, item.screenH));
        s.caption = item.caption;
        for (int r = 0; r < m_rules.size(); ++r) {
            if (!m_rules[r].contains(item.name))
                continue;
            s.section = r;
            for (const QString &prefix : m_rules[r].captionPrefixes) {
                // The prefix is stripped only when something remains: a caption that is just "寄件"
                // stays as it is.
                if (s.caption.startsWith(prefix) && s.caption.size() > prefix.size()) {
                    s.caption = s.caption.mid(prefix.size());
                    break;
                }
            }
            break;
        }
        // "收费内容3" gives the stem "收费内容". The stem equals the caption when there are no digits, and
        // findColumns skips such items.
        s.stem = QString(s.caption).remove(digits);
        if (const auto m = placeName.match(s.stem); m.hasMatch()) {
            s.rowKey = m.captured(1);
            s.place = m.captured(2);
        } else if (const auto d = datePart.match(s.caption); d.hasMatch() && s.caption.size() <= 4) {
            s.dateStem = d.captured(1);
            s.dateUnit = d.captured(2);
        }
        if (const auto c = checkName.match(item.name); c.hasMatch()) {
            const int index = c.captured(1).toInt();
            s.checkCaption = index < checkCaptions.size() && !checkCaptions[index].trimmed().isEmpty()
                ? checkCaptions[index].trimmed()
                : item.caption;
        }
        m_taken << s.box;
        m_shown << s;
    }
}

QFont PictureLayout::font(int pixelSize, bool bold) const
{
    QFont f(fontFamily);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

int PictureLayout::textWidth(const QString &text, int pixelSize) const
{
    // One extra pixel keeps a label from clipping its last glyph.
    return QFontMetrics(font(pixelSize)).horizontalAdvance(text) + 1;
}

bool PictureLayout::isFree(const QRect &r) const
{
    // A label must lie inside the picture inset by 4 px, which keeps it off the outer frame that
    // draw paints last. It must also touch no taken rect.
    if (!QRect(QPoint(0, 0), m_size).adjusted(4, 4, -4, -4).contains(r))
        return false;
    return std::none_of(m_taken.cbegin(), m_taken.cend(), [&](const QRect &t) { return t.intersects(r); });
}

bool PictureLayout::place(const QRect &r, const QString &text, Qt::Alignment align, int owner, int pixelSize)
{
    // Returns false so that callers can try another position; on success the rect becomes taken.
    if (text.isEmpty() || !isFree(r))
        return false;
    m_taken << r;
    m_labels << Label{r, text, pixelSize, align, owner};
    return true;
}

// Example: a box at x=100 and a width of 40 give a rect from 57 to 96, leaving the three pixels 97
// to 99 as captionGap.
QRect PictureLayout::leftOf(const QRect &box, int width) const
{
    // A tall box (an address) has its caption beside its first line.
    return QRect(box.left() - captionGap - width, box.top(), width, std::min(box.height(), 24));
}

QRect PictureLayout::above(const QRect &box, int width, bool centred) const
{
    // Example: a 20 px box at x=100 with a 30 px text gives a left edge of 95, so the caption
    // overhangs both sides by 5 px.
    const int left = centred ? box.left() + (box.width() - width) / 2 : box.left();
    return QRect(left, box.top() - 1 - captionHeight, width, captionHeight);
}

QRect PictureLayout::rightOf(const QRect &box, int width) const
{
    // QRect::right() is the last pixel inside the box, hence the +1 before the gap.
    return QRect(box.right() + 1 + captionGap, box.top(), width, std::min(box.height(), 24));
}

// Line items (收费内容1 … 收费内容5 under each other) form columns; columns
// over the same rows form a table, captioned once above its first row.
void PictureLayout::findColumns()
{
    // Only items whose caption carries digits and that are not check boxes start a column. Members
    // share the stem and have left edges and widths within 2 px. A single match is no column.
    for (int i = 0; i < m_shown.size(); ++i) {
        const Shown &s = m_shown[i];
        if (s.column >= 0 || s.stem == s.caption || !s.checkCaption.isEmpty())
            continue;
        Column c;
        for (int j = i; j < m_shown.size(); ++j) {
            const Shown &o = m_shown[j];
            if (o.column < 0 && o.stem == s.stem && std::abs(o.box.left() - s.box.left()) <= 2
                && std::abs(o.box.width() - s.box.width()) <= 2)
                c.members << j;
        }
        if (c.members.size() < 2)
            continue;
        // Sorting by top makes members[k] the k-th row, which the table test below relies on.
        std::sort(c.members.begin(), c.members.end(),
                  [&](int a, int b) { return m_shown[a].box.top() < m_shown[b].box.top(); });
        for (int m : c.members)
            m_shown[m].column = int(m_columns.size());
        m_shown[c.members.first()].columnTop = true;
        m_columns << c;
    }
    // A column that no partner matches stays a plain column, and placeCaptions then captions its
    // items one by one.
    for (Column &c : m_columns) {
        for (const Column &o : std::as_const(m_columns)) {
            if (&o == &c || o.members.size() != c.members.size())
                continue;
            bool sameRows = true;
            for (int k = 0; k < c.members.size() && sameRows; ++k)
                sameRows = std::abs(m_shown[c.members[k]].box.top() - m_shown[o.members[k]].box.top()) <= 2;
            if (sameRows) {
                c.table = true;
                break;
            }
        }
    }
}

void PictureLayout::placeColumnHeader(int i)
{
    const Shown &s = m_shown[i];
    // Ordinary line items show their stem, digit columns their place, and capital rows the unit:
    // "大写1千位" shows "仟".
    const QString text = s.place.isEmpty() ? s.stem
        : s.rowKey.startsWith(QStringLiteral("大写")) ? capitalUnit(s.place)
                                                      : s.place;
    // Place names stand over narrow digit boxes.
    const int px = s.place.isEmpty() ? captionPx : placePx;
    const int w = textWidth(text, px);
    // The header is tried centred above the top member and then left of it; if neither spot is
    // free, no header is drawn.
    if (!place(above(s.box, w, true), text, Qt::AlignCenter, i, px))
        place(leftOf(s.box, w), text, Qt::AlignRight | Qt::AlignVCenter, i, px);
}

// A digit box outside a table: capital digits carry their unit after the box
// (□仟□佰□拾□元), other digits their place above it when there is room; the
// row's name stands before its first box.
void PictureLayout::placeDigitBox(int i)
{
    const Shown &s = m_shown[i];
    const bool capital = s.rowKey.startsWith(QStringLiteral("大写"));
    const QString unit = capital ? capitalUnit(s.place) : s.place;
    const int w = textWidth(unit);
    if (capital)
        place(rightOf(s.box, w), unit, Qt::AlignLeft | Qt::AlignVCenter, i);
    else
        place(above(s.box, w, true), unit, Qt::AlignCenter, i);

    // The row name goes only on the leftmost digit box of its row outside tables, counting boxes
    // with the same rowKey whose tops lie within 2 px.
    const bool first = std::none_of(m_shown.cbegin(), m_shown.cend(), [&](const Shown &o) {
        return !o.place.isEmpty() && o.rowKey == s.rowKey && o.column < 0
            && std::abs(o.box.top() - s.box.top()) <= 2 && o.box.left() < s.box.left();
    });
    // A caption that is just a place, such as "千位", has an empty rowKey and gets no row name.
    if (first && !s.rowKey.isEmpty())
        place(leftOf(s.box, textWidth(s.rowKey)), s.rowKey, Qt::AlignRight | Qt::AlignVCenter, i);
}

// The digit columns of a table get their amount's name over their place names.
void PictureLayout::placeSuperHeaders()
{
    // For each rowKey, the union of the header labels above the top boxes of table digit columns.
    // Headers that fell back to the left of their box are excluded by the bottom test.
    QHash<QString, QRect> spans;
    for (const Label &l : std::as_const(m_labels)) {
        if (l.owner < 0)
            continue;
        const Shown &s = m_shown[l.owner];
        if (s.columnTop && !s.place.isEmpty() && m_columns[s.column].table && l.rect.bottom() < s.box.top())
            spans[s.rowKey] = spans.value(s.rowKey).united(l.rect);
    }
    for (auto it = spans.cbegin(); it != spans.cend(); ++it) {
        if (it.key().isEmpty())
            continue;
        const QRect span = it.value();
        // The name may not fit above the span; place then drops it silently.
        place(QRect(span.left(), span.top() - captionHeight, span.width(), captionHeight), it.key(),
              Qt::AlignCenter, -1);
    }
}

void PictureLayout::placeCaptions()
{
    findColumns();
    QList<int> order(m_shown.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    // Boxes are handled top to bottom and then left to right, so upper-left captions claim
    // contested space first.
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const QRect &ra = m_shown[a].box;
        const QRect &rb = m_shown[b].box;
        return ra.top() != rb.top() ? ra.top() < rb.top() : ra.left() < rb.left();
    });
    const Qt::Alignment leftAlign = Qt::AlignRight | Qt::AlignVCenter;
    for (int i : order) {
        const Shown &s = m_shown[i];
        const QString type = s.item->type.toUpper();
        // Check boxes are captioned inside their own box by drawBoxes, and lines carry no caption.
        if (!s.checkCaption.isEmpty() || type == QStringLiteral("CHECKBOX") || type == QStringLiteral("LINE"))
            continue;
        if (s.column >= 0 && m_columns[s.column].table) {
            if (s.columnTop)
                placeColumnHeader(i);
        } else if (!s.place.isEmpty()) {
            placeDigitBox(i);
        } else if (!s.dateUnit.isEmpty()) {
            place(rightOf(s.box, textWidth(s.dateUnit)), s.dateUnit, Qt::AlignLeft | Qt::AlignVCenter, i);
            // Only the year part also gets a name before it: "开票年" gets "开票日期" on its left, and
            // the month and day parts get only their unit.
            if (s.dateUnit == QStringLiteral("年")) {
                const QString caption = s.dateStem + QStringLiteral("日期");
                place(leftOf(s.box, textWidth(caption)), caption, leftAlign, i);
            }
        } else {
            const int w = textWidth(s.caption);
            // The caption is tried left of the box first and then above its left edge.
            if (!place(leftOf(s.box, w), s.caption, leftAlign, i) && !place(above(s.box, w, false), s.caption,
                                                                              Qt::AlignLeft | Qt::AlignVCenter, i))
                m_labels << Label{s.box.adjusted(2, 1, 0, 0), s.caption, smallPx, Qt::AlignLeft | Qt::AlignTop, i};
        }
    }
    // This runs last because it needs every column header already placed.
    placeSuperHeaders();
}

QRect PictureLayout::sectionFrame(int section) const
{
    QRect r;
    int members = 0;
    for (int i = 0; i < m_shown.size(); ++i) {
        if (m_shown[i].section != section)
            continue;
        r = r.united(m_shown[i].box);
        ++members;
    }
    // A block with fewer than two items gets a null rect, which drawSections and drawTitle skip.
    if (members < 2)
        return {};
    // Labels owned by the block's items widen the frame; super headers have owner -1 and do not.
    for (const Label &l : m_labels) {
        if (l.owner >= 0 && m_shown[l.owner].section == section)
            r = r.united(l.rect);
    }
    return r.adjusted(-sectionPad, -sectionPad, sectionPad, sectionPad);
}

void PictureLayout::drawSections(QPainter &p, bool text) const
{
    for (int s = 0; s < m_rules.size(); ++s) {
        const QRect frame = sectionFrame(s);
        if (frame.isNull())
            continue;
        p.setPen(QPen(m_ink, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawRect(frame);
        // A counterfoil is torn off along a perforation right of it.
        if (m_rules[s].title == QStringLiteral("存根") && frame.right() < m_size.width() / 2) {
            p.setPen(QPen(m_ink, 1, Qt::DashLine));
            p.drawLine(frame.right() + 7, 8, frame.right() + 7, m_size.height() - 9);
        }
        if (!text)
            continue;
        // The title band sits just left of the frame and spans its full height.
        const QRect band(frame.left() - bandWidth - 1, frame.top(), bandWidth, frame.height());
        const QString &title = m_rules[s].title;
        // The title stands letter under letter in a band, smaller in a low block.
        const int step = std::min(captionPx + 8, band.height() / std::max(1, int(title.size())));
        if (isFree(band) && step >= 9) {
            p.fillRect(band, m_ink);
            p.setPen(QColor(0xff, 0xff, 0xff));
            p.setFont(font(std::min(captionPx, step - 1), true));
            // Centres the letters in the band: with a height of 60 and a step of 19, top is the
            // band's top plus 1.
            const int top = band.top() + (band.height() - step * int(title.size())) / 2;
            for (int k = 0; k < title.size(); ++k)
                p.drawText(QRect(band.left(), top + k * step, band.width(), step), Qt::AlignCenter, title.mid(k, 1));
        } else {
            // Otherwise the title goes above the frame, but only if that spot is free; else the
            // block has no title.
            const QRect above(frame.left(), frame.top() - captionHeight - 1, textWidth(title) + 4, captionHeight);
            if (isFree(above)) {
                p.setPen(m_ink);
                p.setFont(font(captionPx, true));
                p.drawText(above, Qt::AlignLeft | Qt::AlignVCenter, title);
            }
        }
    }
}

void PictureLayout::drawTitle(QPainter &p, bool text) const
{
    if (!text)
        return;
    // Centre the title over the form itself, right of a counterfoil.
    int left = 0;
    for (int s = 0; s < m_rules.size(); ++s) {
        const QRect frame = sectionFrame(s);
        // The title's left limit moves to 8 px right of a counterfoil in the left half.
        if (m_rules[s].title == QStringLiteral("存根") && !frame.isNull() && frame.right() < m_size.width() / 2)
            left = frame.right() + 8;
    }
    // Example: a height of 400 gives int(16.8) = 16, 500 gives 21, and 800 would give 33, which is
    // clamped to 26.
    const int px = std::clamp(int(m_size.height() * 0.042), 16, 26);
    QFont big = font(px, true);
    big.setLetterSpacing(QFont::AbsoluteSpacing, px * 0.4);
    // The kind names the form, and the full name is used when the kind is empty.
    const QString title = m_row.kind.isEmpty() ? m_row.fullName : m_row.kind;
    const int width = QFontMetrics(big).horizontalAdvance(title);
    const int centre = (left + m_size.width()) / 2;
    const int top = 7;
    const int height = px + px / 4;
    p.setPen(m_ink);
    p.setFont(big);
    p.drawText(QRect(centre - width / 2 - px, top, width + 2 * px, height), Qt::AlignCenter, title);
    // The double rule under a bill's title.
    const double rule = top + height + 1.5;
    p.setPen(QPen(m_ink, 1.2));
    p.drawLine(QPointF(centre - width / 2.0 - 6, rule), QPointF(centre + width / 2.0 + 6, rule));
    p.setPen(QPen(m_ink, 0.7));
    p.drawLine(QPointF(centre - width / 2.0 - 6, rule + 3), QPointF(centre + width / 2.0 + 6, rule + 3));
    // The display name is shown under the rules only when it adds something beyond the kind.
    if (!m_row.displayName.isEmpty() && m_row.displayName != m_row.kind) {
        p.setFont(font(captionPx));
        p.drawText(QRect(centre - 150, int(rule) + 5, 300, captionHeight), Qt::AlignCenter, m_row.displayName);
    }
}

void PictureLayout::drawBoxes(QPainter &p, bool text) const
{
    // Box outlines use the ink at partial opacity, while lines and check squares use it at full
    // strength.
    QColor line = m_ink;
    line.setAlpha(190);
    for (const Shown &s : m_shown) {
        const PrintItem &item = *s.item;
        const QString type = item.type.toUpper();
        if (type == QStringLiteral("LINE")) {
            p.setPen(QPen(m_ink, item.bold > 0 ? 2 : 1));
            // A line item is drawn along the longer side of its box.
            if (s.box.height() > s.box.width())
                p.drawLine(s.box.topLeft(), s.box.bottomLeft());
            else
                p.drawLine(s.box.topLeft(), s.box.topRight());
            continue;
        }
        if (!s.checkCaption.isEmpty() || type == QStringLiteral("CHECKBOX")) {
            // Example: a 20 px high box gives a 12 px square and a 15 px box gives 9 px, centred
            // on the box's height.
            const int side = std::clamp(s.box.height() - 6, 8, 12);
            const QRect square(s.box.left() + 2, s.box.top() + (s.box.height() - side) / 2, side, side);
            p.setPen(QPen(m_ink, 1.2));
            p.setBrush(QColor(0xff, 0xff, 0xff));
            p.drawRect(square);
            if (text) {
                p.setPen(m_ink);
                p.setFont(font(captionPx));
                p.drawText(QRect(square.right() + 4, s.box.top(), s.box.right() - square.right() - 3, s.box.height()),
                           Qt::AlignLeft | Qt::AlignVCenter,
                           s.checkCaption.isEmpty() ? s.caption : s.checkCaption);
            }
            continue;
        }
        p.setPen(QPen(line, 1));
        p.setBrush(QColor(0xff, 0xff, 0xff));
        // Insetting by half a pixel puts the 1 px outline on whole pixels when antialiased.
        p.drawRect(QRectF(s.box).adjusted(0.5, 0.5, -0.5, -0.5));
        // Equal-width printing spreads the value over digit boxes of the form.
        bool ok = false;
        const int advance = item.fitParam.trimmed().toInt(&ok);
        if (ok && advance > 0 && m_row.effectivePaperWidth() > 0) {
            // The advance is given in paper units and scaled to picture pixels. Example: an
            // advance of 50, a picture 800 px wide and a paper width of 2000 give 20 px. A box
            // from 100 to 199 then gets dividers at 120, 140, 160 and 180.
            const double step = double(advance) * m_size.width() / m_row.effectivePaperWidth();
            if (step >= 4) {
                for (double x = s.box.left() + step; x < s.box.right() - 2; x += step)
                    p.drawLine(QPointF(x, s.box.top() + 0.5), QPointF(x, s.box.bottom() + 0.5));
            }
        }
    }
}

void PictureLayout::draw(QPainter &p, bool text) const
{
    // The paint order matters: boxes cover section frames, and labels come last so that they stay
    // readable over both.
    p.fillRect(QRect(QPoint(0, 0), m_size), QColor(0xfb, 0xf8, 0xef));
    drawTitle(p, text);
    drawSections(p, text);
    drawBoxes(p, text);
    if (text) {
        p.setPen(m_ink);
        for (const Label &l : m_labels) {
            p.setFont(font(l.pixelSize));
            p.drawText(l.rect, l.align, l.text);
        }
    }
    p.setPen(QPen(m_ink, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(QPoint(0, 0), m_size).adjusted(3, 3, -4, -4));
}

int intValue(const QSqlQuery &q, const char *column, int fallback)
{
    // A null or non-numeric value gives the fallback, so missing sizes read as 0.
    const QVariant v = q.value(QLatin1String(column));
    bool ok = false;
    const int i = v.toInt(&ok);
    return v.isNull() || !ok ? fallback : i;
}

QString textValue(const QSqlQuery &q, const char *column)
{
    return q.value(QLatin1String(column)).toString();
}

} // namespace

QImage drawFormPicture(const TemplateRow &row, const QList<PrintItem> &items)
{
    // At about 96 dpi when the template has no screen size of its own.
    const int width = row.screenWidth > 0 ? row.screenWidth : qRound(row.effectivePaperWidth() * 0.378);
    const int height = row.screenHeight > 0 ? row.screenHeight : qRound(row.effectivePaperHeight() * 0.378);
    // Each side is at least 1 px, so the image is never null.
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    const bool text = canDrawText();
    PictureLayout layout(row, items, image.size());
    if (text)
        layout.placeCaptions();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    layout.draw(p, text);
    return image;
}

// Directories in the stored path are dropped, so each picture is written into imageDir under its
// bare file name; a blank value gives an empty name.
QString pictureFileName(const QString &imgFile)
{
    return QFileInfo(imgFile.trimmed()).fileName();
}

// Returns an empty string when the query fails or every picture was written; otherwise it returns
// the first write error.
QString writeMissingPictures(QSqlDatabase db, const QString &imageDir)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select CheckTypeID,TypeName,TypeFirstName,TypeDescribe,TWidth,THeight,PWidth,PHeight,"
                             "HVPrint,ImgFile,CheckBoxs from CKTypeTable order by CheckTypeID"));
    if (!q.exec())
        return {};
    QList<TemplateRow> rows;
    while (q.next()) {
        TemplateRow row;
        row.id = intValue(q, "CheckTypeID", 0);
        row.fullName = textValue(q, "TypeName");
        row.kind = textValue(q, "TypeFirstName");
        row.displayName = textValue(q, "TypeDescribe");
        row.screenWidth = intValue(q, "TWidth", 0);
        row.screenHeight = intValue(q, "THeight", 0);
        row.paperWidth = intValue(q, "PWidth", 0);
        row.paperHeight = intValue(q, "PHeight", 0);
        row.orientation = intValue(q, "HVPrint", 0);
        row.imageFile = textValue(q, "ImgFile").trimmed();
        row.checkBoxes = textValue(q, "CheckBoxs");
        rows << row;
    }
    // All rows are read and the query is finished before any drawing starts, so PrintItemStore
    // runs its own queries on the same connection with this result set released.
    q.finish();
    // A folder that cannot be created stops the run before anything is drawn.
    if (!QDir().mkpath(imageDir))
        return fileWriteMessage(imageDir, QStringLiteral("无法创建文件夹"));
    const QDir dir(imageDir);
    QString firstError;
    for (const TemplateRow &row : std::as_const(rows)) {
        const QString file = pictureFileName(row.imageFile);
        // Rows without a picture name are skipped, as are files that pictureNeedsDrawing rejects.
        if (file.isEmpty() || !pictureNeedsDrawing(dir.filePath(file)))
            continue;
        QString error;
        // A failed file does not stop the loop; later rows are still drawn, and only the first
        // error is kept.
        if (!savePictureWhole(drawFormPicture(row, PrintItemStore(db).itemList(row.id)), dir.filePath(file), "JPG", 90,
                              &error)
            && firstError.isEmpty())
            firstError = error;
    }
    return firstError;
}

} // namespace moque::templates
