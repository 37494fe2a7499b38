#pragma once

#include "design/DesignHistory.h"
#include "design/ItemProperty.h"

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QUndoCommand>
#include <QVariant>
#include <QVariantMap>

namespace moque::design {

// One step of the designers' history. redo() writes the change, undo() the
// values before; the first redo runs through DesignHistory::perform, which
// keeps the step only when the write succeeded and changed something.
class DesignCommand : public QUndoCommand
{
public:
    DesignCommand(DesignHistory &history, const QString &text);

    void undo() final;
    void redo() final;

    // After the first redo: whether it was written, and whether it changed anything.
    bool written() const { return m_state == State::Written; }
    virtual bool changesSomething() const = 0;

protected:
    // The first write also learns the values before.
    virtual bool writeFirst() = 0;
    virtual bool write(bool forward) = 0;
    DesignHistory &m_history;

private:
    enum class State { New, Written, Failed, Kept };
    State m_state = State::New;
};

// Columns of rows, each row written in one statement. The values before are
// read by the first write; a column that already holds its value is left out,
// and so is a row the write does not reach.
class ChangeRows : public DesignCommand
{
public:
    struct Row
    {
        RowKey key;
        QVariantMap after;
        QVariantMap before = {};
    };
    ChangeRows(DesignHistory &history, const QString &text, QList<Row> rows);

    bool changesSomething() const override { return !m_rows.isEmpty(); }

protected:
    bool writeFirst() override;
    bool write(bool forward) override;

private:
    QList<Row> m_rows;
};

// One property of several print items: an edit in the property panel, a
// move, an alignment or a size of the selection.
class ChangeItemProperty : public ChangeRows
{
public:
    ChangeItemProperty(DesignHistory &history, ItemProperty property, const QList<ItemValue> &values,
                       const QString &text);
};

// Several properties of one print item ("【保存项目设置】", the end of a drag).
class ChangeItemProperties : public ChangeRows
{
public:
    ChangeItemProperties(DesignHistory &history, int id, const QList<std::pair<ItemProperty, QVariant>> &values,
                         const QString &text);
};

// The template's paper, in 0.1 mm.
class ChangePaperSize : public ChangeRows
{
public:
    ChangePaperSize(DesignHistory &history, int templateId, QSize tenths);
};

// The test text of one dictionary field (NameDict.ID).
class ChangeTestText : public ChangeRows
{
public:
    ChangeTestText(DesignHistory &history, int dictionaryId, const QString &text);
};

// The template's list of option boxes.
class ChangeCheckBoxList : public ChangeRows
{
public:
    ChangeCheckBoxList(DesignHistory &history, int templateId, const QString &list);
};

// What the entry layout designer keeps of one control in its print item.
struct EntrySave
{
    QRect place;      // SrcX, SrcY, SrcW, SrcH
    bool hidden = false;
    QString initValue; // trimmed before writing
    QString fontName;
    int fontSize = 9;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

// The entry layout of a control whose print item exists.
class ChangeEntryControl : public ChangeRows
{
public:
    // `name` is the control's name in upper case.
    ChangeEntryControl(DesignHistory &history, int id, int templateId, const QString &name, const EntrySave &layout);
};

// A row added to a table with an ID column; undo removes it, redo puts it
// back under the same ID.
class InsertRow : public DesignCommand
{
public:
    InsertRow(DesignHistory &history, const QString &text, QString table, QVariantMap values);

    bool changesSomething() const override { return true; }

protected:
    bool writeFirst() override;
    bool write(bool forward) override;

private:
    QString m_table;
    QVariantMap m_values;
};

// A print item added for a control the template had none for.
class AddEntryControl : public InsertRow
{
public:
    AddEntryControl(DesignHistory &history, int templateId, const QString &name, const EntrySave &layout,
                    const QString &type, const QString &caption);
};

} // namespace moque::design
