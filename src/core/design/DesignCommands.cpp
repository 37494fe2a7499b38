/*
 * Builds the undoable design steps that write template rows through DesignHistory.
 * DesignCommand::redo keeps a small state: the first redo (run by DesignHistory::perform) calls
 * writeFirst, which also learns the values before; the second, made when QUndoStack::push calls
 * redo, only marks the step Kept; every later redo and every undo calls write with its direction
 * and emits applied() on success. ChangeRows keeps, for each row, only the columns it really
 * changed and their old values, while InsertRow keeps the new row's ID. The concrete commands only
 * turn their arguments into a table, key columns and column values.
 */
#include "design/DesignCommands.h"

namespace moque::design {

namespace {

// Print items are rows of ckControl, found by their ID alone.
RowKey itemRow(const QVariant &id)
{
    return RowKey{QStringLiteral("ckControl"), {{QStringLiteral("ID"), id}}};
}

// Settings of a whole template live in its CKTypeTable row, found by CheckTypeID.
RowKey templateRow(int templateId)
{
    return RowKey{QStringLiteral("CKTypeTable"), {{QStringLiteral("CheckTypeID"), templateId}}};
}

// NeedPrint follows NeedShow.
QVariantMap entryColumns(int templateId, const QString &name, const EntrySave &layout)
{
    // A hidden control writes 0 into both NeedShow and NeedPrint, and a shown one writes 1 into
    // both, so the two columns always leave this function equal.
    const int shown = layout.hidden ? 0 : 1;
    return {
        {QStringLiteral("CheckTypeID"), templateId},
        {QStringLiteral("CtlName"), name},
        {QStringLiteral("SrcX"), layout.place.x()},
        {QStringLiteral("SrcY"), layout.place.y()},
        {QStringLiteral("SrcW"), layout.place.width()},
        {QStringLiteral("SrcH"), layout.place.height()},
        {QStringLiteral("NeedPrint"), shown},
        {QStringLiteral("NeedShow"), shown},
        {QStringLiteral("CtlFontName"), layout.fontName},
        {QStringLiteral("CtlFontSize"), layout.fontSize},
        {QStringLiteral("InitValue"), layout.initValue.trimmed()},
        {QStringLiteral("Bold"), layout.bold ? 1 : 0},
        {QStringLiteral("Italic"), layout.italic ? 1 : 0},
        {QStringLiteral("UnderLine"), layout.underline ? 1 : 0},
    };
}

} // namespace

DesignCommand::DesignCommand(DesignHistory &history, const QString &text) : m_history(history)
{
    setText(text);
}

void DesignCommand::undo()
{
    // A failing write has already emitted failed() through reportFailure, so applied() follows
    // only when every statement of the step succeeded.
    if (write(false))
        m_history.reportApplied();
}

void DesignCommand::redo()
{
    switch (m_state) {
    case State::New:
        // Failed is what written() reports to perform, which then keeps no step.
        m_state = writeFirst() ? State::Written : State::Failed;
        return;
    case State::Written:
        // Pushed after DesignHistory::perform wrote it.
        m_state = State::Kept;
        return;
    case State::Failed:
    case State::Kept:
        break;
    }
    // Every redo after the push writes the values after again.
    if (write(true))
        m_history.reportApplied();
}

ChangeRows::ChangeRows(DesignHistory &history, const QString &text, QList<Row> rows)
    : DesignCommand(history, text), m_rows(std::move(rows))
{
}

bool ChangeRows::writeFirst()
{
    QList<Row> changed;
    for (Row &row : m_rows) {
        QVariantMap after;
        for (auto it = row.after.constBegin(); it != row.after.constEnd(); ++it) {
            const QVariant before = m_history.read(row.key, it.key());
            // Values are compared as text, so a stored 12 and a requested "12" count as equal and
            // the column is left out; a null or missing stored value always counts as a change,
            // and that null or invalid value becomes the one undo writes back.
            if (before.isValid() && !before.isNull() && before.toString() == it.value().toString())
                continue;
            after.insert(it.key(), it.value());
            row.before.insert(it.key(), before);
        }
        // A row with no column left to change is dropped without running any statement.
        if (after.isEmpty())
            continue;
        int reached = 0;
        // A failing statement ends the first write at once, and perform then keeps no step.
        if (!m_history.apply(row.key, after, &reached))
            return false;
        // reached is the count of rows the update matched; 0 means the key found no row, so there
        // is nothing for undo to restore.
        if (reached > 0)
            changed << Row{row.key, after, row.before};
    }
    // From here on m_rows holds only rows that were written, which makes changesSomething false
    // when none was and lets undo write back exactly those columns.
    m_rows = changed;
    return true;
}

bool ChangeRows::write(bool forward)
{
    // Each row is tried even after one fails, and each failure emits failed() with the engine's
    // message.
    bool ok = true;
    for (const Row &row : std::as_const(m_rows)) {
        if (!m_history.apply(row.key, forward ? row.after : row.before)) {
            m_history.reportFailure();
            ok = false;
        }
    }
    return ok;
}

namespace {

// One row per item, each setting the single column its property maps to.
QList<ChangeRows::Row> itemRows(ItemProperty property, const QList<ItemValue> &values)
{
    QList<ChangeRows::Row> rows;
    for (const ItemValue &v : values)
        rows << ChangeRows::Row{itemRow(v.id), {{columnOf(property), v.value}}};
    return rows;
}

QVariantMap itemColumns(const QList<std::pair<ItemProperty, QVariant>> &values)
{
    QVariantMap columns;
    // A property given twice keeps its last value, because insert replaces an existing key.
    for (const auto &[property, value] : values)
        columns.insert(columnOf(property), value);
    return columns;
}

} // namespace

ChangeItemProperty::ChangeItemProperty(DesignHistory &history, ItemProperty property,
                                       const QList<ItemValue> &values, const QString &text)
    : ChangeRows(history, text, itemRows(property, values))
{
}

ChangeItemProperties::ChangeItemProperties(DesignHistory &history, int id,
                                           const QList<std::pair<ItemProperty, QVariant>> &values,
                                           const QString &text)
    : ChangeRows(history, text, {Row{itemRow(id), itemColumns(values)}})
{
}

ChangePaperSize::ChangePaperSize(DesignHistory &history, int templateId, QSize tenths)
    : ChangeRows(history, QStringLiteral("票据尺寸"),
                 {Row{templateRow(templateId),
                      {{QStringLiteral("PWidth"), tenths.width()}, {QStringLiteral("PHeight"), tenths.height()}}}})
{
}

ChangeTestText::ChangeTestText(DesignHistory &history, int dictionaryId, const QString &text)
    : ChangeRows(history, QStringLiteral("更新测试"),
                 {Row{RowKey{QStringLiteral("NameDict"), {{QStringLiteral("ID"), dictionaryId}}},
                      {{QStringLiteral("CtlData"), text}}}})
{
}

ChangeCheckBoxList::ChangeCheckBoxList(DesignHistory &history, int templateId, const QString &list)
    : ChangeRows(history, QStringLiteral("CheckBoxs"), {Row{templateRow(templateId), {{QStringLiteral("CheckBoxs"), list}}}})
{
}

ChangeEntryControl::ChangeEntryControl(DesignHistory &history, int id, int templateId, const QString &name,
                                       const EntrySave &layout)
    : ChangeRows(history, name, {Row{itemRow(id), entryColumns(templateId, name, layout)}})
{
}

InsertRow::InsertRow(DesignHistory &history, const QString &text, QString table, QVariantMap values)
    : DesignCommand(history, text), m_table(std::move(table)), m_values(std::move(values))
{
}

bool InsertRow::writeFirst()
{
    QVariant id;
    if (!m_history.insertRow(m_table, m_values, &id))
        return false;
    // The engine's id of the new row is kept with the values, so a redo after an undo inserts the
    // row again under the same ID and undo deletes by it.
    m_values.insert(QStringLiteral("ID"), id);
    return true;
}

bool InsertRow::write(bool forward)
{
    // Forward inserts the stored values, ID included; backward deletes the row whose ID matches.
    const bool ok = forward ? m_history.insertRow(m_table, m_values)
                            : m_history.removeRow(RowKey{m_table, {{QStringLiteral("ID"), m_values.value(QStringLiteral("ID"))}}});
    if (!ok)
        m_history.reportFailure();
    return ok;
}

namespace {

QVariantMap newEntryItem(int templateId, const QString &name, const EntrySave &layout, const QString &type,
                         const QString &caption)
{
    // A new item carries the same columns as an update, plus its type and its caption.
    QVariantMap values = entryColumns(templateId, name, layout);
    values.insert(QStringLiteral("CtlType"), type);
    values.insert(QStringLiteral("CtlCName"), caption);
    return values;
}

} // namespace

AddEntryControl::AddEntryControl(DesignHistory &history, int templateId, const QString &name,
                                 const EntrySave &layout, const QString &type, const QString &caption)
    : InsertRow(history, name, QStringLiteral("ckControl"), newEntryItem(templateId, name, layout, type, caption))
{
}

} // namespace moque::design
