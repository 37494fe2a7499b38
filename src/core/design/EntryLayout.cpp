/*
 * Backs the entry layout designer. Pure helpers map control types, work out keyboard moves and
 * resizes, the type and caption of a new print item, and edits of the option box list. EntryLayout
 * reads dictionary fields and print items with direct queries, but its writes go through
 * DesignHistory commands, so every save is an undo step. save looks up the control's row and
 * writes it within one WriteTransaction that it hands to perform, which commits it.
 */
#include "design/EntryLayout.h"

#include "store/BoundQuery.h"
#include "store/WriteTransaction.h"
#include "templates/PrintItemStore.h"
#include "templates/TemplateCatalog.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantMap>

#include <algorithm>

namespace moque::design {

using store::execBound;

namespace {

// The edge a keyboard move never crosses, from each side of the picture.
constexpr int edgeMargin = 10;

} // namespace

ControlKind controlKindOf(const QString &ctlType)
{
    // Trimmed and compared in upper case; an empty type counts as text, and any unknown type gives
    // None.
    const QString t = ctlType.trimmed().toUpper();
    if (t.isEmpty() || t == QLatin1String("TEXT"))
        return ControlKind::Text;
    if (t == QLatin1String("SHAPE"))
        return ControlKind::Shape;
    if (t == QLatin1String("LINE"))
        return ControlKind::Line;
    if (t == QLatin1String("CHECKBOX"))
        return ControlKind::CheckBox;
    if (t == QLatin1String("LABEL"))
        return ControlKind::Label;
    return ControlKind::None;
}

QRect spinPlace(const EntryItem &item)
{
    if (item.type != QLatin1String("LINE"))
        return {item.x, item.y, item.w, item.h};
    // A line's spin box shows its thickness, bold plus one: with bold 2 a line whose print size is
    // 300 by 5 is flat, so it becomes x, y, w, 3.
    const int thickness = item.boldValue + 1;
    if (item.printH < item.printW)
        return {item.x, item.y, item.w, thickness};
    return {item.x, item.y, thickness, item.h};
}

QString newItemType(ControlKind kind, const QString &name)
{
    // Only the outline shapes tell their kind by name; every other control is a text item.
    if (kind != ControlKind::Shape && kind != ControlKind::Line)
        return QStringLiteral("TEXT");
    // The names are compared in upper case: the two shapes by exact name, the others by substring
    // and in this order, so a name holding both DEFCHECK and LINE gives CHECKBOX.
    const QString upper = name.toUpper();
    if (upper == QLatin1String("SHPHKR") || upper == QLatin1String("SHPSKR"))
        return QStringLiteral("SHAPE");
    if (upper.contains(QLatin1String("DEFCHECK")))
        return QStringLiteral("CHECKBOX");
    if (upper.contains(QLatin1String("LINE")))
        return QStringLiteral("LINE");
    return QStringLiteral("TEXT");
}

QString newItemCaption(ControlKind kind, const QString &caption, const QString &hint, const QString &listCaption)
{
    // Check boxes prefix their caption; text, shape and line items take the hint; labels and
    // unknown kinds take the list caption, or the literal "NULL" when it is empty.
    switch (kind) {
    case ControlKind::CheckBox:
        return QStringLiteral("勾选-") + caption;
    case ControlKind::Text:
    case ControlKind::Shape:
    case ControlKind::Line:
        return hint;
    default:
        return listCaption.isEmpty() ? QStringLiteral("NULL") : listCaption;
    }
}

QString refusedSaveMessage(const QString &name)
{
    return QStringLiteral("错误:CKControlTable ") + name + QStringLiteral(" not found!");
}

QString savedMessage(const QString &caption)
{
    return QLatin1Char('\'') + caption + QStringLiteral("' 打印细节修改成功！");
}

KeyMove moveByKey(const QRect &place, Direction direction, int step, const QSize &picture)
{
    QRect moved = place;
    QString what;
    switch (direction) {
    case Direction::Left:
        // Left and up stop at the margin: x 15 moved left by 10 gives max(10, 5) = 10.
        moved.moveLeft(std::max(edgeMargin, place.x() - step));
        what = QStringLiteral("左移了");
        break;
    case Direction::Up:
        moved.moveTop(std::max(edgeMargin, place.y() - step));
        what = QStringLiteral("上移了");
        break;
    case Direction::Right:
        // Right and down stop at the picture size less the margin, only when that size is known:
        // width 800, x 785, step 10 gives min(790, 795) = 790; the limit applies to the left or
        // top edge, not the far one.
        if (picture.width() > 0)
            moved.moveLeft(std::min(picture.width() - edgeMargin, place.x() + step));
        else
            moved.moveLeft(place.x() + step);
        what = QStringLiteral("右移了");
        break;
    case Direction::Down:
        if (picture.height() > 0)
            moved.moveTop(std::min(picture.height() - edgeMargin, place.y() + step));
        else
            moved.moveTop(place.y() + step);
        what = QStringLiteral("下移了");
        break;
    }
    const QString reminder = QStringLiteral("移动后不要忘记修正打印距左距顶参数，否则不会影响打印效果哦。");
    QString message = what + QString::number(step) + QStringLiteral("像素");
    // A one-pixel move also hints at the faster key; a move of 10 reads "右移了10像素" followed by the
    // reminder.
    message += step == 1 ? QStringLiteral("(Ctrl+Shift+方向键：可更快的移动),") + reminder : reminder;
    return {moved, message};
}

QRect moveByStep(const QRect &place, Direction direction, int step)
{
    switch (direction) {
    case Direction::Up:
        // Unlike moveByKey, this move has no margin or picture limit.
        return place.translated(0, -step);
    case Direction::Left:
        return place.translated(-step, 0);
    case Direction::Right:
        return place.translated(step, 0);
    case Direction::Down:
        break;
    }
    return place.translated(0, step);
}

QRect sizeByKey(const QRect &place, Direction direction)
{
    QRect sized = place;
    switch (direction) {
    case Direction::Left:
        // Shrinking stops at one pixel, so a width of 1 stays 1.
        sized.setWidth(std::max(1, place.width() - 1));
        break;
    case Direction::Right:
        sized.setWidth(place.width() + 1);
        break;
    case Direction::Up:
        sized.setHeight(std::max(1, place.height() - 1));
        break;
    case Direction::Down:
        sized.setHeight(place.height() + 1);
        break;
    }
    return sized;
}

CheckBoxListEdit editCheckBoxList(const QString &answer, const QString &current)
{
    CheckBoxListEdit edit;
    // An empty or unchanged answer returns the edit as default-built, with no list.
    if (answer.isEmpty() || answer == current)
        return edit;
    QString list = answer.trimmed();
    static const QString removed = QStringLiteral("()（）'%*?");
    QString kept;
    // The listed characters and every space are removed from anywhere in the text, then full-width
    // commas become ASCII ones: "（甲， 乙）" gives "甲,乙".
    for (const QChar c : std::as_const(list))
        if (!removed.contains(c) && !c.isSpace())
            kept += c;
    kept.replace(QStringLiteral("，"), QStringLiteral(","));
    // An answer made only of removed characters, such as "'%'", is Invalid.
    if (kept.isEmpty()) {
        edit.outcome = CheckBoxListEdit::Outcome::Invalid;
        edit.message = QStringLiteral("输入了无效的字符(引号\\?\\*\\(\\)\\%)!");
        return edit;
    }
    edit.outcome = CheckBoxListEdit::Outcome::Changed;
    edit.list = kept;
    return edit;
}

int chooseTemplate(templates::TemplateCatalog &catalog, int requested, int current)
{
    // The requested template wins when it exists, then the current one; otherwise the default
    // template of the default kind, or 0 when there is no default kind.
    for (const int id : {requested, current})
        if (id > 0 && catalog.templateById(id))
            return id;
    const QString kind = catalog.defaultKind();
    if (kind.isEmpty())
        return 0;
    return catalog.defaultTemplateId(kind);
}

EntryLayout::EntryLayout(QSqlDatabase db, DesignHistory &history) : m_db(db), m_history(history) {}

QList<FieldControl> EntryLayout::controls(int templateId, const QString &kind, QString *error) const
{
    QList<FieldControl> controls;
    QSqlQuery q(m_db);
    if (!execBound(q,
                   QStringLiteral("select CtlName,CtlLabel,CtlType from NameDict where CheckTypeName=:kind "
                                  "order by ID"),
                   {{":kind", kind}})) {
        if (error)
            *error = q.lastError().text();
        return controls;
    }
    // The template's print items are read once and matched to each field by its upper-cased name.
    const templates::PrintItemSet items = templates::PrintItemStore(m_db).itemsOf(templateId);
    while (q.next()) {
        FieldControl c;
        c.name = q.value(0).toString().toUpper();
        c.label = q.value(1).toString();
        c.kind = controlKindOf(q.value(2).toString());
        if (const templates::PrintItem *item = items.find(c.name)) {
            c.hasItem = true;
            c.x = item->screenX;
            c.y = item->screenY;
            c.w = item->screenW;
            c.h = item->screenH;
            c.shown = item->needShow > 0;
            c.initValue = item->initValue;
        }
        controls << c;
    }
    return controls;
}

QStringList EntryLayout::captions(const QString &kind) const
{
    QStringList list;
    QSqlQuery q(m_db);
    if (!execBound(q,
                   QStringLiteral("select CtlLabel from NameDict where CheckTypeName=:kind "
                                  "order by ShowOrd desc,ID"),
                   {{":kind", kind}}))
        return list;
    while (q.next())
        list << q.value(0).toString();
    return list;
}

QString EntryLayout::fieldOfCaption(const QString &kind, const QString &caption) const
{
    QSqlQuery q(m_db);
    // When several fields share a caption, the lowest ID wins; no match or a failed query gives an
    // empty name.
    if (!execBound(q,
                   QStringLiteral("select CtlName from NameDict where CtlLabel=:label and CheckTypeName=:kind "
                                  "order by ID"),
                   {{":label", caption}, {":kind", kind}})
        || !q.next())
        return {};
    return q.value(0).toString().toUpper();
}

std::optional<EntryItem> EntryLayout::item(int templateId, const QString &name) const
{
    const templates::PrintItemSet items = templates::PrintItemStore(m_db).itemsOf(templateId);
    const templates::PrintItem *found = items.find(name);
    if (!found)
        return std::nullopt;
    EntryItem item;
    item.type = found->type;
    item.x = found->screenX;
    item.y = found->screenY;
    item.w = found->screenW;
    item.h = found->screenH;
    item.printW = found->width;
    item.printH = found->height;
    item.shown = found->needShow > 0;
    item.initValue = found->initValue;
    item.fontName = found->fontName;
    item.fontSize = found->fontSize;
    item.bold = found->bold > 0;
    item.italic = found->italic > 0;
    item.underline = found->underline > 0;
    // The raw number is kept beside the bold flag for spinPlace's line thickness.
    item.boldValue = found->bold;
    return item;
}

SaveOutcome EntryLayout::save(int templateId, const QString &name, const EntrySave &values, const QString &newType,
                              const QString &newCaption)
{
    // The look-up compares upper(CtlName), so a stored name matches whatever its case.
    const QString upper = name.toUpper();
    // The look-up and the write in one transaction: two programs saving one
    // new control add one row, not two.
    store::WriteTransaction t(m_db);
    if (!t) {
        m_error = t.errorText();
        return SaveOutcome::Failed;
    }
    QSqlQuery q(m_db);
    if (!execBound(q,
                   QStringLiteral("select * from ckControl where CheckTypeID=:id and upper(CtlName)=:name "
                                  "order by ID"),
                   {{":id", templateId}, {":name", upper}})) {
        m_error = q.lastError().text();
        return SaveOutcome::Failed;
    }
    QList<QSqlRecord> rows;
    while (q.next())
        rows << q.record();
    // More than one matching row is refused before anything is written, since which one to update
    // is unclear.
    if (rows.size() > 1) {
        m_error = refusedSaveMessage(upper);
        return SaveOutcome::Refused;
    }

    if (rows.isEmpty()) {
        // No row yet: the control gets a new print item, and passing t lets perform commit the
        // look-up and the insert together.
        if (!m_history.perform(std::make_unique<AddEntryControl>(m_history, templateId, upper, values, newType,
                                                                 newCaption),
                               &t)) {
            m_error = m_history.errorText();
            return SaveOutcome::Failed;
        }
        return SaveOutcome::Inserted;
    }
    // One undo step: a save is the control's whole layout.
    const int id = rows.first().value(QStringLiteral("ID")).toInt();
    // One existing row: its whole layout is written as one step under that row's ID.
    if (!m_history.perform(std::make_unique<ChangeEntryControl>(m_history, id, templateId, upper, values), &t)) {
        m_error = m_history.errorText();
        return SaveOutcome::Failed;
    }
    return SaveOutcome::Updated;
}

QString EntryLayout::checkBoxes(int templateId) const
{
    QSqlQuery q(m_db);
    // A missing template row or a failed query gives an empty list.
    if (!execBound(q, QStringLiteral("select CheckBoxs from CKTypeTable where CheckTypeID=:id"), {{":id", templateId}})
        || !q.next())
        return {};
    return q.value(0).toString();
}

bool EntryLayout::setCheckBoxes(int templateId, const QString &list)
{
    // No caller's transaction here: perform opens its own when a template is guarded.
    if (m_history.perform(std::make_unique<ChangeCheckBoxList>(m_history, templateId, list)))
        return true;
    m_error = m_history.errorText();
    return false;
}

} // namespace moque::design
