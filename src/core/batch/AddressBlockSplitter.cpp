#include "batch/AddressBlockSplitter.h"

#include <QList>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace moque::batch {

namespace {

// What a line tells of its recipient.
enum Slot { Name = 1, Handset = 2, Landline = 4, Address = 8, Phones = Handset | Landline };

struct Line
{
    QString text;
    int slots = 0;
    bool nameLabel = false;
    bool province = false; // a new address begins on this line
    QStringList handsets;
};

// The lines of one recipient, as far as they are read.
struct Piece
{
    QStringList lines;
    int slots = 0;
    QSet<QString> handsets;
    bool lastWasAddress = false;
};

const QRegularExpression &separatorLine()
{
    static const QRegularExpression re(QStringLiteral("^\\s*[-=_*~—─━#+·.]{3,}\\s*$"));
    return re;
}

// 1. 2、 3) (4) ① 第5单: the numbering of a list item, at the start of its line.
const QRegularExpression &itemNumber()
{
    static const QRegularExpression re(QStringLiteral(
        "^\\s*(?:\\d{1,3}\\s*[.、．)）](?!\\d)|[(（]\\d{1,3}[)）]|[\\x{2460}-\\x{2473}\\x{2776}-\\x{277f}]"
        "|第\\s*\\d{1,3}\\s*[个条单位件][:：.、]?)\\s*"));
    return re;
}

const QRegularExpression &nameLabel()
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*[【\\[]?\\s*(?:收货人|收件人|收货姓名|收件姓名|客户姓名|买家姓名|姓名|联系人)"
                       "(?!电话|手机|号码|方式|地址)\\s*[】\\]]?\\s*[:：]?"));
    return re;
}

// A short label and its colon at the start of a line: 备注: 邮编：【留言】…
const QRegularExpression &anyLabel()
{
    static const QRegularExpression re(QStringLiteral("^\\s*[【\\[]?[\\p{Han}A-Za-z]{1,6}[】\\]]?\\s*[:：]"));
    return re;
}

const QRegularExpression &handset()
{
    // 138 0013 8000, 138-0013-8000 and the masked 138****8000 of shop pages too.
    static const QRegularExpression re(QStringLiteral("(?<!\\d)1[3-9]\\d(?:[- ]?[\\d*]{4})[- ]?\\d{4}(?!\\d)"));
    return re;
}

const QRegularExpression &landline()
{
    static const QRegularExpression re(QStringLiteral("(?<![\\d-])(?:[(（]0\\d{2,3}[)）]|0\\d{2,3})[- ]?\\d{7,8}(?!\\d)"));
    return re;
}

const QRegularExpression &province()
{
    static const QRegularExpression re(QStringLiteral(
        "北京|天津|上海|重庆|河北|山西|辽宁|吉林|黑龙江|江苏|浙江|安徽|福建|江西|山东|河南|湖北|湖南|广东|海南|四川"
        "|贵州|云南|陕西|甘肃|青海|台湾|内蒙古|广西|西藏|宁夏|新疆|香港|澳门|\\p{Han}{2,}?(?:省|自治区)"));
    return re;
}

const QRegularExpression &region()
{
    static const QRegularExpression re(QStringLiteral(
        "\\p{Han}{2,}?(?:自治州|市|州|盟|县|旗)"
        // 小区, 社区, 园区 … name a place inside a district, not the district.
        "|\\p{Han}{2,}?(?<![小社园校景厂营])区"
        "|(?:地址|所在地区|地区|收货地)\\s*[:：]"));
    return re;
}

const QRegularExpression &digit()
{
    static const QRegularExpression re(QStringLiteral("\\d"));
    return re;
}

const QRegularExpression &letters()
{
    static const QRegularExpression re(QStringLiteral("^[\\p{Han}A-Za-z·. ]{2,12}$"));
    return re;
}

// Full-width digits, letters and colons read as their plain forms, one for one.
QString folded(const QString &text)
{
    QString plain = text;
    for (QChar &c : plain) {
        if (c.unicode() >= 0xff01 && c.unicode() <= 0xff5e)
            c = QChar(char16_t(c.unicode() - 0xfee0));
        else if (c.unicode() == 0x3000)
            c = QLatin1Char(' ');
    }
    return plain;
}

Line readLine(const QString &original)
{
    Line line;
    line.text = original;
    const QString text = folded(original);
    line.nameLabel = nameLabel().match(text).hasMatch();
    line.province = province().match(text).hasMatch();
    const bool address = line.province || region().match(text).hasMatch();
    // 电话: names a second number, which may be a handset too.
    const bool phoneLabel = text.contains(QStringLiteral("电话")) && !text.contains(QStringLiteral("手机"));
    for (auto it = handset().globalMatch(text); it.hasNext();)
        line.handsets << it.next().captured().remove(QLatin1Char('-')).remove(QLatin1Char(' '));
    if (!line.handsets.isEmpty())
        line.slots |= phoneLabel ? Landline : Handset;
    if (landline().match(text).hasMatch())
        line.slots |= Landline;
    if (address)
        line.slots |= Address;
    if (line.nameLabel)
        line.slots |= Name;
    return line;
}

// A one-line recipient (its numbers and address on one line) names its
// buyer there too; without name labels in the part a name may also stand
// alone on its line.
void addUnlabelledName(Line &line, bool labelled)
{
    const QString bare = folded(line.text).trimmed();
    if (line.nameLabel || anyLabel().match(bare).hasMatch())
        return;
    const bool alone =
        !labelled && line.slots == 0 && !digit().match(bare).hasMatch() && letters().match(bare).hasMatch();
    const bool oneLine = (line.slots & Phones) && (line.slots & Address);
    if (alone || oneLine)
        line.slots |= Name;
}

// Whether the line begins the next recipient rather than going on with this one.
bool beginsAnother(const Piece &piece, const Line &line, bool labelled)
{
    if (piece.lines.isEmpty())
        return false;
    int clash = piece.slots & line.slots;
    // The same handset written twice is still one recipient.
    if ((clash & Handset) && std::all_of(line.handsets.begin(), line.handsets.end(),
                                         [&](const QString &h) { return piece.handsets.contains(h); }))
        clash &= ~Handset;
    // An address goes on over the next line unless that begins with a
    // province again; with labels only the name and the numbers decide.
    if ((clash & Address) && (labelled || (piece.lastWasAddress && line.slots == Address && !line.province)))
        clash &= ~Address;
    return clash != 0;
}

// The lines of one part between hard breaks, cut where a recipient begins again.
QList<Piece> cutPart(const QStringList &texts)
{
    QList<Line> lines;
    bool labelled = false;
    for (const QString &text : texts) {
        lines << readLine(text);
        labelled = labelled || lines.last().nameLabel;
    }
    QList<Piece> pieces{Piece{}};
    for (Line &line : lines) {
        addUnlabelledName(line, labelled);
        if (beginsAnother(pieces.last(), line, labelled))
            pieces << Piece{};
        Piece &piece = pieces.last();
        piece.lines << line.text;
        piece.slots |= line.slots;
        for (const QString &h : line.handsets)
            piece.handsets.insert(h);
        piece.lastWasAddress = line.slots & Address;
    }
    return pieces;
}

// A part that holds no telephone number is no recipient of its own: a name
// alone goes with the numbers after it, anything else with the recipient
// before it. Without any number in the block the address decides.
QList<Piece> joinIncomplete(const QList<Piece> &pieces)
{
    int anchor = Phones;
    if (std::none_of(pieces.begin(), pieces.end(), [](const Piece &p) { return p.slots & Phones; }))
        anchor = Address;
    QList<Piece> joined;
    Piece pending;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        Piece piece = pieces.at(i);
        if (!pending.lines.isEmpty()) {
            piece.lines = pending.lines + piece.lines;
            piece.slots |= pending.slots;
            pending = Piece{};
        }
        const bool complete = piece.slots & anchor;
        const bool next = i + 1 < pieces.size();
        const bool nameForNext = (piece.slots & Name) && next && !(pieces.at(i + 1).slots & Name);
        if (!complete && (joined.isEmpty() || nameForNext) && next) {
            pending = piece;
        } else if (!complete && !joined.isEmpty()) {
            joined.last().lines << piece.lines;
            joined.last().slots |= piece.slots;
        } else {
            joined << piece;
        }
    }
    return joined;
}

} // namespace

QStringList AddressBlockSplitter::split(const QString &text)
{
    QString block = text.left(maxTextLength);
    block.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QList<Piece> pieces;
    QStringList part;
    const auto endPart = [&] {
        if (!part.isEmpty())
            pieces << cutPart(part);
        part.clear();
    };
    for (QString line : block.split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty() || separatorLine().match(line).hasMatch()) {
            endPart();
            continue;
        }
        const QRegularExpressionMatch number = itemNumber().match(folded(line));
        if (number.hasMatch()) {
            endPart();
            line.remove(0, number.capturedLength());
            if (line.trimmed().isEmpty())
                continue;
        }
        part << line;
    }
    endPart();
    QStringList texts;
    for (const Piece &piece : joinIncomplete(pieces))
        texts << piece.lines.join(QLatin1Char('\n')).trimmed();
    return texts;
}

} // namespace moque::batch
