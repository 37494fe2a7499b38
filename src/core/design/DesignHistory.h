#pragma once

#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QUndoStack>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <utility>

namespace moque::store {
class WriteTransaction;
}

namespace moque::design {

class DesignCommand;

// One row of a table, found by key columns that must all match.
struct RowKey
{
    QString table;
    QList<std::pair<QString, QVariant>> match;
};

// The designers write every change at once, each as a typed command
// (DesignCommands.h) whose redo() writes it. The history keeps those commands
// for the session so that Undo (Ctrl+Z) writes the values before back and
// Redo (Ctrl+Y) writes them again.
class DesignHistory : public QObject
{
    Q_OBJECT
public:
    explicit DesignHistory(QSqlDatabase db, QObject *parent = nullptr);
    ~DesignHistory() override;

    QUndoStack &stack() { return m_stack; }
    // Undoes or redoes one step in one transaction; false, reported through
    // failed(), when it could not begin or commit.
    bool undo();
    bool redo();

    // Writes the command's change now (its first redo), then commits the
    // caller's transaction when one is given. The command becomes a step when
    // it changed something (`changed`). False with errorText() when the write
    // or the commit failed; nothing is kept then.
    bool perform(std::unique_ptr<DesignCommand> command, store::WriteTransaction *transaction = nullptr,
                 bool *changed = nullptr);
    QString errorText() const { return m_error; }

    // A designer that reads a template calls this: from then on a step, an
    // undo or a redo is refused with changedElsewhereMessage() when another
    // program (another PC of the office) changed the template after this
    // program last read it here or wrote it, so that nobody's change is
    // overwritten unseen. The check and the write run in one transaction.
    void guardTemplate(int templateId);
    static QString changedElsewhereMessage();

    // For the commands, keyed by the names their typed properties map to
    // (plain identifiers; every value is bound). The stored value of the
    // column, invalid when the row is missing.
    QVariant read(const RowKey &row, const QString &column);
    // Writes the column of the row; `changed` counts the rows it reached.
    bool apply(const RowKey &row, const QString &column, const QVariant &value, int *changed = nullptr);
    // Writes several columns of the row in one statement.
    bool apply(const RowKey &row, const QVariantMap &values, int *changed = nullptr);
    bool removeRow(const RowKey &row);
    // Inserts the row; `id` gets the engine's id of the new row.
    bool insertRow(const QString &table, const QVariantMap &values, QVariant *id = nullptr);

    // What an undo or redo tells the designers.
    void reportApplied() { Q_EMIT applied(); }
    void reportFailure() { Q_EMIT failed(m_error); }

Q_SIGNALS:
    // An undo or redo changed the data: the designers redraw what they show.
    void applied();
    // An undo or redo could not be written; the engine's message.
    void failed(const QString &error);

private:
    static bool isIdentifier(const QString &name);
    QString whereClause(const RowKey &row, QVariantList &values) const;
    bool run(const QString &sql, const QVariantList &values, int *changed = nullptr);
    template<typename Step>
    bool inTransaction(Step step);
    // True when the guarded template is as this program last knew it; false
    // with errorText() when it was changed elsewhere or cannot be read.
    bool templateAsKnown();
    // This program's own write is what it now knows of the template.
    void rememberTemplate();
    QString guardKey() const;

    QSqlDatabase m_db;
    int m_guardedTemplate = 0;
    QUndoStack m_stack;
    QString m_error;
};

} // namespace moque::design
