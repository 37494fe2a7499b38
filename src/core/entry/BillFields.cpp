/*
 * Builds and queries the field tables of bill windows. Each BillField builder copies the field and
 * sets one property, so a table row reads as one chained expression. The free functions filter a
 * table by saving, reading back, clearing, party or date role. billRow turns what a window shows
 * into one history row, and readingOrder sorts field places into reading order.
 */
#include "entry/BillFields.h"

#include "entry/BillValues.h"

#include <algorithm>
#include <numeric>

namespace moque::entry {

QString ListSource::templateList(int templateId) const
{
    // For template 12 the scopes give "0,12", "12,0", "12" and "0".
    const QString id = QString::number(templateId);
    switch (scope) {
    case Scope::AllThenTemplate:
        return QStringLiteral("0,") + id;
    case Scope::TemplateThenAll:
        return id + QStringLiteral(",0");
    case Scope::TemplateElseAll:
        return id;
    case Scope::AllOnly:
        return QStringLiteral("0");
    }
    return id;
}

BillField BillField::saved(const QString &historyColumn, int step) const
{
    // Each builder works on a copy and leaves *this unchanged, so one base field can seed several
    // rows.
    BillField f = *this;
    f.column = historyColumn;
    f.readBackStep = step;
    return f;
}

BillField BillField::ofParty(Party p, std::optional<refdata::Person::Field> r) const
{
    BillField f = *this;
    f.party = p;
    f.role = r;
    return f;
}

BillField BillField::listedFrom(ListSource source) const
{
    BillField f = *this;
    f.list = std::move(source);
    return f;
}

BillField BillField::asDateBox(DateBox box) const
{
    BillField f = *this;
    f.dateBox = box;
    return f;
}

BillField BillField::clearedOnNew() const
{
    BillField f = *this;
    f.clearedByNewBill = true;
    return f;
}

BillField BillField::notPrinted() const
{
    BillField f = *this;
    f.printed = false;
    return f;
}

BillField BillField::withPlaceholder(const QString &prompt) const
{
    BillField f = *this;
    f.placeholder = prompt;
    return f;
}

BillField BillField::computed() const
{
    BillField f = *this;
    f.readOnly = true;
    return f;
}

BillField BillField::savedOnlyWhenShown(const QStringList &controls) const
{
    BillField f = *this;
    f.savedWhenShown = controls;
    return f;
}

QString BillField::valueOf(const QString &shown) const
{
    // Only an exact match with a non-empty placeholder counts as empty: with placeholder "日期",
    // "日期" saves as "" and "日期1" as typed.
    return !placeholder.isEmpty() && shown == placeholder ? QString() : shown;
}

const BillField *findField(const BillFields &fields, const QString &name)
{
    // Names compare case-insensitively and the first match wins; the pointer lasts only while
    // fields is unchanged.
    for (const BillField &f : fields)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

namespace {

BillFields fieldsWhere(const BillFields &fields, const auto &keep)
{
    // copy_if keeps table order, so each selector returns fields in table order unless it sorts
    // them afterwards.
    BillFields kept;
    std::copy_if(fields.cbegin(), fields.cend(), std::back_inserter(kept), keep);
    return kept;
}

} // namespace

QStringList fieldNames(const BillFields &fields)
{
    QStringList names;
    for (const BillField &f : fields)
        names << f.name;
    return names;
}

BillFields savedFields(const BillFields &fields)
{
    return fieldsWhere(fields, [](const BillField &f) { return !f.column.isEmpty(); });
}

QStringList saveColumns(const BillFields &fields)
{
    QStringList columns;
    for (const BillField &f : savedFields(fields))
        columns << f.column;
    return columns;
}

BillFields readBackFields(const BillFields &fields)
{
    BillFields read = fieldsWhere(fields, [](const BillField &f) { return f.readBackStep > 0; });
    // stable_sort keeps table order among fields sharing a step.
    std::stable_sort(read.begin(), read.end(),
                     [](const BillField &a, const BillField &b) { return a.readBackStep < b.readBackStep; });
    return read;
}

QStringList newBillClears(const BillFields &fields)
{
    return fieldNames(fieldsWhere(fields, [](const BillField &f) { return f.clearedByNewBill; }));
}

BillFields partyFields(const BillFields &fields, BillField::Party party, bool withRoleOnly)
{
    return fieldsWhere(fields, [party, withRoleOnly](const BillField &f) {
        return f.party == party && (!withRoleOnly || f.role.has_value());
    });
}

BillFields dateBoxFields(const BillFields &fields)
{
    return fieldsWhere(fields, [](const BillField &f) { return f.dateBox != BillField::DateBox::None; });
}

QString partyControl(const BillFields &fields, BillField::Party party, refdata::Person::Field role)
{
    for (const BillField &f : fields)
        if (f.party == party && f.role == role)
            return f.name;
    return {};
}

QHash<QString, QString> billRow(const BillFields &fields, const BillInput &input)
{
    QHash<QString, QString> row;
    for (const BillField &f : savedFields(fields)) {
        // A field restricted to some controls is left out of the row unless at least one of them
        // is in input.shown.
        const bool hidden = !f.savedWhenShown.isEmpty()
                            && std::none_of(f.savedWhenShown.cbegin(), f.savedWhenShown.cend(),
                                            [&input](const QString &c) { return input.shown.contains(c); });
        if (hidden)
            continue;
        QString value;
        switch (f.control) {
        case BillField::Control::DatePicker:
            value = dateText(input.date);
            break;
        case BillField::Control::OptionBoxes:
            value = input.options;
            break;
        case BillField::Control::TemplateChoice:
            value = input.templateName;
            break;
        case BillField::Control::Edit:
        case BillField::Control::Combo:
        case BillField::Control::Memo:
            // A control absent from input.controls reads as the empty text.
            value = f.valueOf(input.controls.value(f.name));
            break;
        }
        row.insert(f.column, value);
    }
    return row;
}

QList<qsizetype> readingOrder(const QList<FieldPlace> &places)
{
    QList<qsizetype> order(places.size());
    std::iota(order.begin(), order.end(), 0);
    const auto middle = [&places](qsizetype i) { return places.at(i).rect.center().y(); };
    // Top to bottom first, so that rows can be cut where the middles jump.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        if (places.at(a).block != places.at(b).block)
            return places.at(a).block < places.at(b).block;
        return middle(a) < middle(b);
    });
    QList<int> row(places.size());
    int rows = 0;
    qsizetype rowStart = -1;
    int rowHeight = 0;
    for (const qsizetype i : std::as_const(order)) {
        const QRect &rect = places.at(i).rect;
        // A place joins the current row when it is in the row's block and its middle lies less
        // than half the smaller height below the row's first middle. An edit at y 100, height 20
        // (middle 109) and a combo at y 102, height 24 (middle 113) differ by 4, under 10, so they
        // share a row.
        const bool sameRow = rowStart >= 0 && places.at(rowStart).block == places.at(i).block
            && middle(i) - middle(rowStart) < std::min(rowHeight, rect.height()) / 2.0;
        if (!sameRow) {
            ++rows;
            rowStart = i;
            rowHeight = rect.height();
        } else {
            // The row keeps its smallest height, and distances are always measured from the row's
            // first place, so a row cannot creep downwards.
            rowHeight = std::min(rowHeight, rect.height());
        }
        // Row numbers keep rising across blocks, so sorting by row alone keeps the block order.
        row[i] = rows;
    }
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        if (row.at(a) != row.at(b))
            return row.at(a) < row.at(b);
        return places.at(a).rect.x() < places.at(b).rect.x();
    });
    return order;
}

} // namespace moque::entry
