/*
 * Loads one template's printable items from ckControl joined with NameDict, turns them into canvas
 * labels and property-panel values, and writes property edits, moves, batch alignments, test texts
 * and paper size through DesignHistory, so each write is an undo step. open has to succeed first,
 * because templateId() and kind() filter every later query. Item writers read each named item's
 * rows through rowsOf (directly or through singleRow), compare the current value with the new one,
 * and hand only the differences to a history command, mostly inside a WriteTransaction. Readers
 * leave engine errors in m_error, while writers return a DesignResult with ok, a changed count and
 * messages. LayoutSelection keeps the names picked on the canvas, in single or multiple mode.
 */
#include "design/PrintLayout.h"

#include "design/BillPreview.h"
#include "design/DesignCommands.h"

#include "print/ItemRenderer.h"
#include "print/Units.h"
#include "store/BoundQuery.h"
#include "store/WriteTransaction.h"
#include "templates/PrintItemStore.h"
#include "templates/TemplateCatalog.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>

namespace moque::design {

using store::execBound;

namespace {

// The history key of one ckControl row by ID; readItems uses it to write back filled-in widths and
// heights.
RowKey itemRow(int id)
{
    return RowKey{QStringLiteral("ckControl"), {{QStringLiteral("ID"), id}}};
}

// A text of digits alone as a number, -1 otherwise.
int digitsValue(const QString &text)
{
    // Trimming first lets " 12 " count as 12, while a sign or a decimal point gives -1; in
    // labelsOf, -1 turns line breaking and character spreading off.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return -1;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    return t.toInt();
}

// A column missing from the record, or a NULL value, gives the fallback; open reads a NULL PWidth
// as 0 this way.
int intOf(const QSqlQuery &q, const QSqlRecord &r, const char *column, int fallback)
{
    const int i = r.indexOf(QLatin1String(column));
    if (i < 0 || q.value(i).isNull())
        return fallback;
    return q.value(i).toInt();
}

// A column missing from the record gives an empty string, and a NULL value also becomes empty
// through toString.
QString textOf(const QSqlQuery &q, const QSqlRecord &r, const char *column)
{
    const int i = r.indexOf(QLatin1String(column));
    return i < 0 ? QString() : q.value(i).toString();
}

// Zero gives a fixed "0 items" text whatever the caller passed; otherwise the count is put in
// front of the text, e.g. 3 and "个批量加宽成功！" give "3个批量加宽成功！".
QString countMessage(int changed, const QString &text)
{
    return changed == 0 ? QStringLiteral("影响了0个项目！") : QString::number(changed) + text;
}

// A typographic point is 25.4 / 72 mm.
int pointsToPixels(int points, double ratioX)
{
    // Points become millimetres, and millimetres become canvas pixels by dividing by ratioX (mm
    // per pixel): 9 pt is 3.175 mm, which at ratioX 0.2646 is 12 px. The result is at least 1, and
    // a ratio of 0 or less returns the point value unchanged.
    return ratioX > 0 ? std::max(1, int(std::lround(points * 25.4 / 72.0 / ratioX))) : points;
}

// Labels stay big enough to be grabbed with the mouse.
constexpr int kMinLabelSide = 6;

} // namespace

PrintLayout::PrintLayout(QSqlDatabase db, DesignHistory &history) : m_db(db), m_history(history) {}

// The history is given the template id before the lookup, even when the template turns out to be
// missing. A failed query or a missing row sets the message and keeps the previous m_template. An
// empty TypeFirstName takes the kind the catalogue derives from the full name.
bool PrintLayout::open(int templateId)
{
    m_error.clear();
    m_history.guardTemplate(templateId);
    QSqlQuery q(m_db);
    if (!execBound(q, QStringLiteral("select * from CKTypeTable where CheckTypeID=:id"), {{":id", templateId}})
        || !q.next()) {
        m_error = QStringLiteral("没有找到对应的单据信息~");
        return false;
    }
    const QSqlRecord r = q.record();
    templates::TemplateRow row;
    row.id = templateId;
    row.fullName = textOf(q, r, "TypeName");
    row.kind = textOf(q, r, "TypeFirstName");
    if (row.kind.isEmpty())
        row.kind = templates::TemplateCatalog::kindByFullName(row.fullName);
    row.displayName = textOf(q, r, "TypeDescribe");
    row.paperWidth = intOf(q, r, "PWidth", 0);
    row.paperHeight = intOf(q, r, "PHeight", 0);
    row.imageFile = textOf(q, r, "ImgFile");
    m_template = row;
    return true;
}

QString PrintLayout::title() const
{
    return QStringLiteral("【") + m_template.fullName + QStringLiteral("】打印设置");
}

// Paper sizes are in tenths of a millimetre, so dividing by 10 gives the millimetres shown, e.g.
// 2100 becomes 210.
QString PrintLayout::pageText() const
{
    return m_template.kind + QStringLiteral(" ") + QString::number(pageWidth() / 10.0) + QStringLiteral("×")
           + QString::number(pageHeight() / 10.0) + QStringLiteral("mm");
}

// A millimetre is 96/25.4 pixels at 100% and scales with the zoom. Each side is at least 1 pixel,
// so the ratios below never divide by zero. The ratios are millimetres per pixel of the rounded
// size: 2100 tenths at 100% is 793.7, which rounds to 794 px, giving ratioX 210/794 ≈ 0.2645.
CanvasScale PrintLayout::scaleFor(int pageWidthTenths, int pageHeightTenths, int zoomPercent)
{
    const double pixelsPerMm = 96.0 / 25.4 * zoomPercent / 100.0;
    CanvasScale s;
    s.size = QSize(std::max(1, int(std::lround(pageWidthTenths / 10.0 * pixelsPerMm))),
                   std::max(1, int(std::lround(pageHeightTenths / 10.0 * pixelsPerMm))));
    s.ratioX = pageWidthTenths / 10.0 / s.size.width();
    s.ratioY = pageHeightTenths / 10.0 / s.size.height();
    return s;
}

// Anything that is not a positive whole number, such as empty text, "0" or "150%", gives 100.
int PrintLayout::zoomOf(const QString &text)
{
    bool ok = false;
    const int zoom = text.trimmed().toInt(&ok);
    return ok && zoom > 0 ? zoom : 100;
}

// Each entry is "caption=name" so that nameOfEntry can take the name back. Only items marked
// printable in the dictionary and with NeedPrint=1 on the control row are listed, by ShowOrd
// descending. A failed query sets m_error and returns an empty list.
QStringList PrintLayout::availableEntries()
{
    QStringList entries;
    QSqlQuery q(m_db);
    if (!execBound(q,
                   QStringLiteral("select a.ID,a.CtlName,a.CtlCName from CkControl a,NameDict b where "
                                  "a.CtlName=b.CtlName and b.CheckTypeName=:kind and b.PrintItem=1 and "
                                  "a.NeedPrint=1 and a.CheckTypeId=:id order by b.ShowOrd DESC"),
                   {{":kind", kind()}, {":id", templateId()}})) {
        m_error = q.lastError().text();
        return entries;
    }
    while (q.next())
        entries << q.value(2).toString() + QLatin1Char('=') + q.value(1).toString();
    return entries;
}

// Splitting at the last '=' keeps a caption that contains '=' whole; text without '=' is taken as
// the name itself.
QString PrintLayout::nameOfEntry(const QString &entry)
{
    const qsizetype at = entry.lastIndexOf(QLatin1Char('='));
    return at < 0 ? entry : entry.mid(at + 1);
}

// Builds the same "label=name" form as availableEntries; an unknown name gets "错误" as its label,
// so nameOfEntry still recovers the name.
QString PrintLayout::selectedEntry(const QString &name)
{
    QSqlQuery q(m_db);
    if (execBound(q, QStringLiteral("select CtlLabel from NameDict where CheckTypeName=:kind and CtlName=:name"),
                  {{":kind", kind()}, {":name", name}})
        && q.next())
        return q.value(0).toString() + QLatin1Char('=') + name;
    return QStringLiteral("错误=") + name;
}

// With `only` null every printable item of the template is read, otherwise just the rows of that
// name. Widths or heights of 0 are filled in from the screen size and written back before
// returning.
QList<DesignItem> PrintLayout::readItems(const QString *only, double ratioX)
{
    QList<DesignItem> items;
    QString sql = QStringLiteral("SELECT a.*,b.Id as tId, b.ctlData, b.ctlLabel FROM ckControl AS a, NameDict AS b "
                                 "WHERE a.CtlName=b.ctlName and b.PrintItem=1 and a.CheckTypeId=? and "
                                 "b.CheckTypeName=?");
    // The values follow the ? marks in order, and `only` adds a third for the extra condition.
    QVariantList values{templateId(), kind()};
    if (only) {
        sql += QStringLiteral(" and a.CtlName=?");
        values << *only;
    }
    QSqlQuery q(m_db);
    if (!execBound(q, sql, values, m_error))
        return items;
    const QSqlRecord r = q.record();
    while (q.next()) {
        DesignItem it;
        // The shared PrintItem columns come from PrintItemStore::readItem; the dictionary columns
        // of the join are set afterwards, and rows whose needPrint is not 1 are dropped here.
        static_cast<templates::PrintItem &>(it) = templates::PrintItemStore::readItem(q, r);
        if (it.needPrint != 1)
            continue;
        it.name = textOf(q, r, "CtlName");
        it.dictionaryId = intOf(q, r, "tId", 0);
        it.testText = textOf(q, r, "ctlData");
        it.label = textOf(q, r, "ctlLabel");
        items << it;
    }
    // Releases the result set before the write transaction below opens on the same connection.
    q.finish();

    // A box of 0 takes the entry control's size: kept for the next drawing and for printing.
    bool anyMissing = false;
    // Checking first means an ordinary read, with every size set, opens no transaction.
    for (const DesignItem &it : std::as_const(items))
        anyMissing = anyMissing || it.width == 0 || it.height == 0;
    if (!anyMissing)
        return items;
    store::WriteTransaction t(m_db);
    // All fill-ins share one transaction. Once ok is false, && stops further history writes, yet
    // the in-memory sizes are still filled, so the caller always gets drawable boxes.
    bool ok = t.isOpen();
    for (DesignItem &it : items) {
        if (it.width == 0) {
            it.width = print::canvasToTenths(it.screenW, ratioX);
            ok = ok && m_history.apply(itemRow(it.id), columnOf(ItemProperty::Width), it.width);
        }
        if (it.height == 0) {
            it.height = print::canvasToTenths(it.screenH, ratioX);
            ok = ok && m_history.apply(itemRow(it.id), columnOf(ItemProperty::Height), it.height);
        }
    }
    if (ok && t.commit())
        return items;
    // The transaction's own error takes precedence over the history's. reportFailure runs only
    // when a history write failed inside an open transaction; a failed commit alone does not call
    // it.
    m_error = t.errorText().isEmpty() ? m_history.errorText() : t.errorText();
    if (!ok && t.isOpen())
        m_history.reportFailure();
    return items;
}

QList<DesignItem> PrintLayout::items(double ratioX)
{
    return readItems(nullptr, ratioX);
}

std::optional<DesignItem> PrintLayout::item(const QString &name, double ratioX)
{
    // When a name has several rows, the first one read is the item.
    const QList<DesignItem> found = readItems(&name, ratioX);
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

QString PrintLayout::shownText(const DesignItem &item)
{
    // The default value comes first, then the test text, then the dictionary label; blank text
    // counts as empty, but the chosen text is returned untrimmed.
    if (!item.initValue.trimmed().isEmpty())
        return item.initValue;
    if (!item.testText.trimmed().isEmpty())
        return item.testText;
    return item.label;
}

QList<LayoutLabel> PrintLayout::labelsOf(const DesignItem &item, double ratioX, int fallbackPitch)
{
    using print::tenthsToCanvas;
    const QString text = shownText(item);
    // The pitch between broken lines is the item's line height, or fallbackPitch when that is 0 or
    // less.
    const int pitch = item.lineHeight > 0 ? item.lineHeight : fallbackPitch;
    const int breakNum = digitsValue(item.breakNum);
    QStringList lines = breakNum > 0 ? print::ItemRenderer::breakByWidth(text, breakNum) : QStringList{text};
    // An empty result from breakByWidth is replaced by the whole text, so every item yields at
    // least one label.
    if (lines.isEmpty())
        lines << text;
    const bool multi = lines.size() >= 2;
    const int fit = digitsValue(item.fitParam);
    // Only a FitParam above 25 spreads the characters. Values from 20 to 25, which the range
    // allows, draw the text as one label per line.
    const int advanceTenths = fit > 25 ? fit : 0;

    LayoutLabel base;
    base.itemName = item.name;
    base.fontName = item.fontName.trimmed().isEmpty() ? QStringLiteral("宋体") : item.fontName;
    // Broken text uses the break font size, and a single line uses the normal one.
    base.pixelSize = pointsToPixels(multi ? item.breakFontSize : item.fontSize, ratioX);
    base.bold = item.bold > 0;
    base.italic = item.italic > 0;
    base.underline = item.underline > 0;
    base.align = item.align.trimmed() == QLatin1String("2") ? 2 : item.align.trimmed() == QLatin1String("1") ? 1 : 0;

    const int boxW = std::max(kMinLabelSide, tenthsToCanvas(item.width, ratioX));
    // Each label is as wide as the item; its height is the pitch when broken and the item height
    // otherwise, and neither side is less than kMinLabelSide pixels.
    const int lineH = std::max(kMinLabelSide, tenthsToCanvas(multi ? pitch : item.height, ratioX));
    QList<LayoutLabel> labels;
    for (int i = 0; i < lines.size(); ++i) {
        // Label names let the canvas tell the parts apart: "NAME" for a single line, "NAMEL0",
        // "NAMEL1" for broken lines, and an added "R" and character index for spread characters,
        // e.g. "NAMEL1R3".
        const QString lineName = multi ? item.name + QLatin1Char('L') + QString::number(i) : item.name;
        const int lineY = tenthsToCanvas(item.y + i * pitch, ratioX);
        if (advanceTenths == 0) {
            LayoutLabel l = base;
            l.name = lineName;
            l.text = lines[i];
            l.rect = QRect(tenthsToCanvas(item.x, ratioX), lineY, boxW, lineH);
            labels << l;
            continue;
        }
        const int advance = std::max(kMinLabelSide, tenthsToCanvas(advanceTenths, ratioX));
        // Spaces get no label but still use their slot: with x 100 and FitParam 40, "AB C" puts A
        // at 100, B at 140 and C at 220 tenths.
        for (int k = 0; k < lines[i].size(); ++k) {
            if (lines[i][k].isSpace())
                continue;
            LayoutLabel l = base;
            l.name = lineName + QLatin1Char('R') + QString::number(k);
            l.text = lines[i][k];
            // A spread character fills its own box, so it is always left aligned.
            l.align = 0;
            l.rect = QRect(tenthsToCanvas(item.x + k * advanceTenths, ratioX), lineY, advance, lineH);
            labels << l;
        }
    }
    return labels;
}

// A width or height of 0 shows the converted screen size, the same value readItems writes back.
// When breaking or spreading is off, the panel shows 50 characters, a 50 line pitch and a FitParam
// of 20, and the break font size follows the normal size.
ItemProperties PrintLayout::propertiesOf(const DesignItem &item, double ratioX)
{
    ItemProperties p;
    p.x = item.x;
    p.y = item.y;
    p.width = item.width != 0 ? item.width : print::canvasToTenths(item.screenW, ratioX);
    p.height = item.height != 0 ? item.height : print::canvasToTenths(item.screenH, ratioX);
    p.fontSize = item.fontSize;
    p.fontName = item.fontName.trimmed().isEmpty() ? QStringLiteral("宋体") : item.fontName;
    p.bold = item.bold > 0;
    p.italic = item.italic > 0;
    p.underline = item.underline > 0;
    p.breakOn = !item.breakNum.isEmpty();
    p.breakNum = p.breakOn ? item.breakNum.trimmed().toInt() : 50;
    p.breakFontSize = p.breakOn ? item.breakFontSize : item.fontSize;
    p.lineHeight = item.lineHeight > 0 ? item.lineHeight : 50;
    p.widthAveOn = !item.fitParam.isEmpty();
    p.fitParam = p.widthAveOn ? item.fitParam.trimmed().toInt() : 20;
    p.testText = item.testText;
    p.defaultValue = item.initValue;
    const QString a = item.align.trimmed();
    p.align = a == QLatin1String("1") ? 1 : a == QLatin1String("2") ? 2 : 0;
    return p;
}

QString PrintLayout::groupHint()
{
    return QStringLiteral("请选择分组");
}

// Blank groups are left out and the query sorts the rest. The hint is always appended last, even
// when the query fails.
QStringList PrintLayout::groups()
{
    QStringList list;
    QSqlQuery q(m_db);
    if (execBound(q, QStringLiteral("select distinct Groups from NameDict where CheckTypeName=:kind order by 1"),
                  {{":kind", kind()}}))
        while (q.next())
            if (!q.value(0).toString().trimmed().isEmpty())
                list << q.value(0).toString();
    list << groupHint();
    return list;
}

// Text containing '*' matches captions with each '*' turned into SQL '%', so "*金额*" becomes
// "%金额%"; other text must equal the group name. Names come back in ShowOrd order.
QStringList PrintLayout::groupItems(const QString &text)
{
    QStringList names;
    const bool pattern = text.contains(QLatin1Char('*'));
    const QString sql = pattern ? QStringLiteral("select CtlName,CtlLabel from NameDict where PrintItem=1 and "
                                                 "CheckTypeName=:kind and CtlLabel like :value order by ShowOrd")
                                : QStringLiteral("select CtlName,CtlLabel from NameDict where PrintItem=1 and "
                                                 "CheckTypeName=:kind and Groups=:value order by ShowOrd");
    const QString value = pattern ? QString(text).replace(QLatin1Char('*'), QLatin1Char('%')) : text;
    QSqlQuery q(m_db);
    if (execBound(q, sql, {{":kind", kind()}, {":value", value}}))
        while (q.next())
            names << q.value(0).toString();
    return names;
}

// A column name cannot be a bound parameter, so it is formatted into the statement; it only ever
// comes from columnOf, while the values are bound. rows is cleared first, and success with no
// match leaves it empty.
bool PrintLayout::rowsOf(const QString &name, ItemProperty property, QList<Row> &rows, QString &error)
{
    rows.clear();
    const QString column = columnOf(property);
    QSqlQuery q(m_db);
    if (!execBound(q,
                   QStringLiteral("select id,CheckTypeId,CtlName,%1 from CKControl where CheckTypeId=:typeid and "
                                  "CtlName=:ctlName")
                       .arg(column),
                   {{":typeid", templateId()}, {":ctlName", name}})) {
        error = q.lastError().text();
        return false;
    }
    while (q.next())
        rows << Row{q.value(0).toInt(), q.value(3)};
    return true;
}

// Requires exactly one row: a query error, duplicates and a missing item each add their own
// message and return nullopt.
std::optional<PrintLayout::Row> PrintLayout::singleRow(const QString &name, ItemProperty property,
                                                       QStringList &messages)
{
    QList<Row> rows;
    QString error;
    if (!rowsOf(name, property, rows, error)) {
        messages << QStringLiteral("保存错误") + error;
        return std::nullopt;
    }
    if (rows.size() > 1) {
        messages << QStringLiteral("保存出错,同一个项目多条记录=！") + name + QLatin1Char(',')
                        + QString::number(templateId());
        return std::nullopt;
    }
    if (rows.isEmpty()) {
        messages << QStringLiteral("没有找到") + name;
        return std::nullopt;
    }
    return rows.first();
}

// An empty value passes, so optional columns such as BreakNum can be cleared; non-numeric text
// converts to 0 and is checked as 0. A fault reads e.g. "CtlFontSize超出范围:6-20".
QString PrintLayout::rangeFault(ItemProperty property, const QVariant &value) const
{
    const auto range = rangeOf(property);
    if (!range || value.toString().isEmpty())
        return {};
    const int v = value.toInt();
    if (v >= range->min && v <= range->max)
        return {};
    return columnOf(property) + QStringLiteral("超出范围:") + QString::number(range->min) + QLatin1Char('-')
           + QString::number(range->max);
}

// All changes go into one ChangeItemProperty command inside one transaction, so a whole multi-item
// edit is undone in one step.
bool PrintLayout::writeItems(const QString &text, ItemProperty property, const QList<ItemValue> &changes,
                             QString &error)
{
    store::WriteTransaction t(m_db);
    if (!t) {
        error = t.errorText();
        return false;
    }
    if (m_history.perform(std::make_unique<ChangeItemProperty>(m_history, property, changes, text), &t))
        return true;
    error = m_history.errorText();
    return false;
}

DesignResult PrintLayout::saveProperty(const QString &name, ItemProperty property, const QVariant &value)
{
    DesignResult r;
    const QString column = columnOf(property);
    QVariant stored = value;
    // A blank font name is stored as 宋体, the same font labelsOf falls back to.
    if (property == ItemProperty::FontName && value.toString().trimmed().isEmpty())
        stored = QStringLiteral("宋体");
    if (const QString fault = rangeFault(property, stored); !fault.isEmpty()) {
        r.messages << fault;
        return r;
    }
    const std::optional<Row> row = singleRow(name, property, r.messages);
    if (!row)
        return r;
    // Values are compared as text; an unchanged value writes nothing but still reports success,
    // with changed left at 0.
    if (row->value.toString() != stored.toString()) {
        if (!m_history.perform(std::make_unique<ChangeItemProperty>(m_history, property,
                                                                    QList<ItemValue>{{row->id, stored}},
                                                                    name + QLatin1Char(':') + column))) {
            r.messages << QStringLiteral("保存错误") + m_history.errorText();
            return r;
        }
        r.changed = 1;
    }
    r.ok = true;
    r.messages << name + QLatin1Char(':') + column + QLatin1Char('=') + stored.toString()
                      + QStringLiteral("属性保存成功~");
    return r;
}

DesignResult PrintLayout::saveProperties(const QString &name, const QList<std::pair<ItemProperty, QVariant>> &values,
                                         const QString &text)
{
    DesignResult r;
    QList<std::pair<ItemProperty, QVariant>> changes;
    int id = 0;
    // Every property is checked before anything is written, so the first missing row or range
    // fault stops the save with nothing stored. The id comes from the rows of the one name being
    // saved.
    for (const auto &[property, value] : values) {
        const std::optional<Row> row = singleRow(name, property, r.messages);
        if (!row)
            return r;
        if (const QString fault = rangeFault(property, value); !fault.isEmpty()) {
            r.messages << fault;
            return r;
        }
        id = row->id;
        if (row->value.toString() != value.toString())
            changes.append({property, value});
    }
    // Only the properties that differ go into a single ChangeItemProperties command, and changed
    // counts them.
    if (!changes.isEmpty()) {
        store::WriteTransaction t(m_db);
        if (!t || !m_history.perform(std::make_unique<ChangeItemProperties>(m_history, id, changes, text), &t)) {
            r.messages << QStringLiteral("保存错误") + (t ? m_history.errorText() : t.errorText());
            return r;
        }
    }
    r.ok = true;
    r.changed = int(changes.size());
    // The success message names only the last pair passed in, whether or not it changed.
    const auto &[lastProperty, lastValue] = values.last();
    r.messages << name + QLatin1Char(':') + columnOf(lastProperty) + QLatin1Char('=') + lastValue.toString()
                      + QStringLiteral("属性保存成功~");
    return r;
}

DesignResult PrintLayout::move(const QStringList &names, MoveDirection direction, int step)
{
    DesignResult r;
    const bool vertical = direction == MoveDirection::Up || direction == MoveDirection::Down;
    const ItemProperty property = vertical ? ItemProperty::Y : ItemProperty::X;
    // Up and Left subtract the step: step 5 Left moves an X of 120 to 115. No bound is checked.
    const int delta = direction == MoveDirection::Up || direction == MoveDirection::Left ? -step : step;
    // The statement text is only shown in the message for an item that does not have exactly one
    // row; such items are skipped while the rest still move.
    const QString statement = QStringLiteral("update CkControl set %1=%1+(%2) where CheckTypeId=:pCheckTypeId and "
                                             "CtlName=:pCtlName ")
                                  .arg(columnOf(property))
                                  .arg(delta);
    QList<ItemValue> changes;
    for (const QString &name : names) {
        QList<Row> rows;
        QString error;
        if (!rowsOf(name, property, rows, error)) {
            r.messages << QStringLiteral("移动项目,修改错误！") + error;
            return r;
        }
        if (rows.size() != 1) {
            r.messages << QStringLiteral("修改错误！") + statement;
            continue;
        }
        changes << ItemValue{rows.first().id, rows.first().value.toInt() + delta};
    }
    // With nothing to move, or a step of 0, nothing is written and ok stays false.
    if (changes.isEmpty() || delta == 0)
        return r;
    QString error;
    const bool ok = writeItems(QStringLiteral("移动"), property, changes, error);
    if (!ok) {
        r.messages << QStringLiteral("移动项目,修改错误！") + error;
        return r;
    }
    r.ok = true;
    r.changed = int(changes.size());
    return r;
}

DesignResult PrintLayout::setAll(const QStringList &names, ItemProperty property, const QVariant &value,
                                 const QString &text)
{
    DesignResult r;
    QList<ItemValue> changes;
    int matched = 0;
    for (const QString &name : names) {
        QList<Row> rows;
        QString error;
        if (!rowsOf(name, property, rows, error)) {
            r.messages << QStringLiteral("Error:") + error;
            return r;
        }
        // Every matched row counts toward changed and the message, even one that already has the
        // value; only the differing rows are written. For example, three items with one already at
        // size 9 report 3 and write 2.
        matched += int(rows.size());
        for (const Row &row : std::as_const(rows))
            if (row.value.toString() != value.toString())
                changes << ItemValue{row.id, value};
    }
    QString error;
    if (!changes.isEmpty() && !writeItems(text, property, changes, error)) {
        r.messages << QStringLiteral("Error:") + error;
        return r;
    }
    r.ok = true;
    r.changed = matched;
    r.messages << countMessage(matched, text);
    return r;
}

DesignResult PrintLayout::batch(const QStringList &names, BatchOp op, int step)
{
    DesignResult r;
    if (names.isEmpty()) {
        r.messages << countMessage(0, QString());
        return r;
    }
    struct Rule
    {
        ItemProperty property;
        QString text;
        bool extreme;  // a value of the selection (else grow or shrink by the step)
        bool largest;  // the largest (else the smallest); grow (else shrink)
        int fallback;  // for a value not positive; 0: none
    };
    // An extreme rule sets the whole selection to its smallest or largest value of the column; the
    // other rules add or subtract the step item by item.
    static const auto ruleOf = [](BatchOp which) -> Rule {
        switch (which) {
        case BatchOp::AlignLeft:
            return {ItemProperty::X, QStringLiteral("批量修改最左对齐成功！"), true, false, 0};
        case BatchOp::AlignRight:
            return {ItemProperty::X, QStringLiteral("批量修改最右对齐成功！"), true, true, 0};
        case BatchOp::AlignTop:
            return {ItemProperty::Y, QStringLiteral("批量修改距最顶对齐成功！"), true, false, 0};
        case BatchOp::AlignBottom:
            return {ItemProperty::Y, QStringLiteral("批量修改距最底对齐成功！"), true, true, 0};
        case BatchOp::SameWidthMax:
            return {ItemProperty::Width, QStringLiteral("批量修改等量宽度（最宽）成功！"), true, true, 120};
        case BatchOp::SameHeightMax:
            return {ItemProperty::Height, QStringLiteral("批量修改等量高度（最高）成功！"), true, true, 40};
        case BatchOp::SameWidthMin:
            return {ItemProperty::Width, QStringLiteral("个批量修改等量宽度(最窄)成功！"), true, false, 35};
        case BatchOp::SameHeightMin:
            return {ItemProperty::Height, QStringLiteral("个批量修改等量高度(最矮)成功！"), true, false, 40};
        case BatchOp::Widen:
            return {ItemProperty::Width, QStringLiteral("个批量加宽成功！"), false, true, 0};
        case BatchOp::Narrow:
            return {ItemProperty::Width, QStringLiteral("个批量减宽成功！"), false, false, 0};
        case BatchOp::Heighten:
            return {ItemProperty::Height, QStringLiteral("个批量加高成功！"), false, true, 0};
        case BatchOp::Lower:
            break;
        }
        return {ItemProperty::Height, QStringLiteral("个批量减高成功！"), false, false, 0};
    };
    const Rule rule = ruleOf(op);

    if (rule.extreme) {
        QStringList marks;
        // One ? mark per selected name follows the template id, in the same order as the bound
        // values.
        QVariantList values{templateId()};
        for (const QString &name : names) {
            marks << QStringLiteral("?");
            values << name;
        }
        QSqlQuery q(m_db);
        if (!execBound(q,
                       QStringLiteral("select %1(%2) from ckControl where CheckTypeId=? and CtlName in(%3)")
                           .arg(rule.largest ? QStringLiteral("Max") : QStringLiteral("Min"), columnOf(rule.property),
                                marks.join(QLatin1Char(','))),
                       values)) {
            r.messages << QStringLiteral("Error:") + q.lastError().text();
            return r;
        }
        int value = q.next() ? q.value(0).toInt() : 0;
        // No rows, or an extreme of 0 or less, takes the fallback: SameWidthMax over widths that
        // are all 0 sets 120. Rules with fallback 0 keep the value found.
        if (rule.fallback > 0 && value <= 0)
            value = rule.fallback;
        return setAll(names, rule.property, value, rule.text);
    }

    QList<ItemValue> changes;
    for (const QString &name : names) {
        QList<Row> rows;
        QString error;
        if (!rowsOf(name, rule.property, rows, error)) {
            r.messages << QStringLiteral("Error:") + error;
            return r;
        }
        bool changed = false;
        for (const Row &row : std::as_const(rows)) {
            const int before = row.value.toInt();
            // Growing adds the step to every row, while shrinking changes only rows larger than
            // the step, so a width of 10 narrowed by 10 stays and is named in a failure message.
            if (rule.largest) {
                changes << ItemValue{row.id, before + step};
                changed = true;
            } else if (before > step) {
                changes << ItemValue{row.id, before - step};
                changed = true;
            }
        }
        if (!changed && !rule.largest)
            r.messages << name + QStringLiteral("的") + columnOf(rule.property) + QStringLiteral("更新失败！");
    }
    QString error;
    // A step of 0 writes nothing, but the rows collected are still counted and reported as
    // changed.
    if (!changes.isEmpty() && step != 0 && !writeItems(rule.text, rule.property, changes, error)) {
        r.messages << QStringLiteral("Error:") + error;
        return r;
    }
    r.ok = true;
    r.changed = int(changes.size());
    r.messages << countMessage(r.changed, rule.text);
    return r;
}

DesignResult PrintLayout::setFontSize(const QStringList &names, int size)
{
    // The size goes straight to setAll, so every selected item's rows take it and no range is
    // checked here.
    return setAll(names, ItemProperty::FontSize, size, QStringLiteral("修改字号（字体大小）成功！"));
}

DesignResult PrintLayout::setFontName(const QStringList &names, const QString &fontName)
{
    // Unlike saveProperty, which stores 宋体 for a blank name, a blank font name is refused here.
    if (fontName.trimmed().isEmpty()) {
        DesignResult r;
        r.messages << QStringLiteral("字体必须选择");
        return r;
    }
    return setAll(names, ItemProperty::FontName, fontName, QStringLiteral("修改字体成功！！"));
}

DesignResult PrintLayout::distribute(const QStringList &names, bool horizontal, int increment)
{
    DesignResult r;
    const ItemProperty property = horizontal ? ItemProperty::X : ItemProperty::Y;
    const QString text = QStringLiteral("个等宽分布修改成功！");
    // Fewer than two names give the "0 items" message and write nothing.
    if (names.size() < 2) {
        r.messages << countMessage(0, text);
        return r;
    }
    QList<Row> first;
    QString error;
    // The first name's current X or Y is the start; it has to exist and be non-NULL.
    if (!rowsOf(names.first(), property, first, error) || first.isEmpty() || first.first().value.isNull()) {
        r.messages << (horizontal ? QStringLiteral("没有找到第一个项目的距左参数,中断分布动作！")
                                  : QStringLiteral("没有找到第一个项目的距顶参数,中断分布动作！"));
        return r;
    }
    const int start = first.first().value.toInt();
    QList<ItemValue> changes;
    int matched = 0;
    // The k-th name goes to start + k × increment: start 100 with increment 50 gives 100, 150,
    // 200. All rows of one name take the same place.
    for (int k = 0; k < names.size(); ++k) {
        QList<Row> rows;
        if (!rowsOf(names[k], property, rows, error)) {
            r.messages << QStringLiteral("Error:") + error;
            return r;
        }
        matched += int(rows.size());
        for (const Row &row : std::as_const(rows))
            if (row.value.toInt() != start + k * increment)
                changes << ItemValue{row.id, start + k * increment};
    }
    if (!changes.isEmpty() && !writeItems(text, property, changes, error)) {
        r.messages << QStringLiteral("Error:") + error;
        return r;
    }
    r.ok = true;
    r.changed = matched;
    r.messages << countMessage(matched, text);
    return r;
}

DesignResult PrintLayout::updateTestText(const QString &name, const QString &text)
{
    DesignResult r;
    QSqlQuery q(m_db);
    // Test text belongs to the NameDict row of the kind, so it is shared by every template of that
    // kind; exactly one row must match.
    if (!execBound(q, QStringLiteral("select ID,CtlData from NameDict where CheckTypeName=:typname and "
                                     "CtlName=:ctlName"),
                   {{":typname", kind()}, {":ctlName", name}})) {
        r.messages << QStringLiteral("更新失败！") + q.lastError().text();
        return r;
    }
    QList<int> ids;
    while (q.next())
        ids << q.value(0).toInt();
    if (ids.size() != 1) {
        r.messages << QStringLiteral("测试值更新失败.没有有效的行！");
        return r;
    }
    // The trimmed text is stored and changed is 1 even when the text was already the same.
    if (!m_history.perform(std::make_unique<ChangeTestText>(m_history, ids.first(), text.trimmed()))) {
        r.messages << QStringLiteral("更新失败！") + m_history.errorText();
        return r;
    }
    r.ok = true;
    r.changed = 1;
    r.messages << QStringLiteral("更新成功！");
    return r;
}

DesignResult PrintLayout::savePaperSize(const QString &widthCm, const QString &heightCm)
{
    DesignResult r;
    bool widthOk = false;
    bool heightOk = false;
    // Sizes are typed in centimetres.
    const double width = widthCm.trimmed().toDouble(&widthOk);
    const double height = heightCm.trimmed().toDouble(&heightOk);
    if (!widthOk || !heightOk || width <= 0 || height <= 0) {
        r.messages << QStringLiteral("失败，票据长和宽必须是大于0的数字。");
        return r;
    }
    // The limits compare whole millimetres: 32.04 cm is 320 mm and is taken.
    if (std::lround(height * 10) > templates::paperRange::heightMax / 10) {
        r.messages << QStringLiteral("失败，票据最高不能大于32厘米。");
        return r;
    }
    if (std::lround(width * 10) > templates::paperRange::widthMax / 10) {
        r.messages << QStringLiteral("失败，票据最宽不能大于30厘米。");
        return r;
    }
    // Stored in tenths of a millimetre: 21 cm becomes 2100.
    const int pWidth = int(std::lround(width * 100));
    const int pHeight = int(std::lround(height * 100));
    // The smallest paper the offset window offers, so that it never has to show less.
    if (pHeight < templates::paperRange::heightMin) {
        r.messages << QStringLiteral("失败，票据最矮不能小于2厘米。");
        return r;
    }
    if (pWidth < templates::paperRange::widthMin) {
        r.messages << QStringLiteral("失败，票据最窄不能小于3厘米。");
        return r;
    }
    bool changes = false;
    store::WriteTransaction t(m_db);
    if (!t
        || !m_history.perform(std::make_unique<ChangePaperSize>(m_history, templateId(), QSize(pWidth, pHeight)), &t,
                              &changes)) {
        r.messages << QStringLiteral("保存错误") + (t ? m_history.errorText() : t.errorText());
        return r;
    }
    // The cached template changes only after the write succeeds, so pageText and later queries
    // follow the stored size.
    m_template.paperWidth = pWidth;
    m_template.paperHeight = pHeight;
    r.ok = true;
    // changed comes from perform's own report of whether the stored size differed.
    r.changed = changes ? 1 : 0;
    r.messages << QStringLiteral("底图实际长和宽保存成功！");
    return r;
}

print::MapValueSource PrintLayout::testValues()
{
    // Sample values for the preview are built from the kind's printable fields.
    return BillPreview::testValues(templates::PrintItemStore(m_db).printableFields(kind()));
}

void LayoutSelection::setMultiple(bool multiple)
{
    m_multiple = multiple;
    // Leaving multiple mode clears the selection altogether.
    if (!multiple)
        m_names.clear();
}

void LayoutSelection::click(const QString &name)
{
    // Single mode replaces the selection, and multiple mode toggles the name in or out.
    if (!m_multiple) {
        m_names = QStringList{name};
        return;
    }
    if (m_names.contains(name))
        m_names.removeAll(name);
    else
        m_names << name;
}

void LayoutSelection::doubleClickLabel(const QString &name)
{
    // Selects only this label in either mode, without changing the mode.
    m_names = QStringList{name};
}

void LayoutSelection::doubleClickEntry(const QString &name)
{
    // In multiple mode a double click adds the entry without toggling an already selected one off.
    if (!m_multiple)
        m_names = QStringList{name};
    else
        add(name);
}

void LayoutSelection::add(const QString &name)
{
    // A name already selected is not added twice.
    if (!m_names.contains(name))
        m_names << name;
}

void LayoutSelection::selectAll(const QStringList &all)
{
    // Selecting everything always switches to multiple mode.
    m_multiple = true;
    m_names = all;
}

void LayoutSelection::invert(const QStringList &all)
{
    QStringList inverted;
    // The new selection is every name in `all` that was not selected before.
    for (const QString &name : all)
        if (!m_names.contains(name))
            inverted << name;
    m_names = inverted;
    // Multiple mode is switched on only when more than one name results; otherwise the mode stays
    // as it was.
    if (m_names.size() > 1)
        m_multiple = true;
}

void LayoutSelection::selectGroup(const QStringList &names)
{
    // A group replaces the selection and switches to multiple mode.
    m_multiple = true;
    m_names = names;
}

} // namespace moque::design
