/*
 * Writes the designers' changes through one database connection and keeps them as QUndoStack
 * steps. perform, undo and redo each run inside a write transaction: they check that the guarded
 * template still has the stamp this process last knew, run the command, commit, and record the new
 * stamp as known. The stamps live in one map for the whole process, keyed by connection name and
 * template id, so designers sharing a connection do not refuse each other's writes. read, apply,
 * removeRow and insertRow splice table and column names checked against an identifier pattern into
 * the SQL and bind every value.
 */
#include "design/DesignHistory.h"

#include "design/DesignCommands.h"
#include "store/BoundQuery.h"
#include "store/WriteTransaction.h"
#include "templates/TemplateStamp.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <optional>

namespace moque::design {

namespace {

// What this program last read or wrote of each template, by connection and
// template: the designers of one run share it, so that a change one of them
// wrote is not taken for another PC's by the next.
QHash<QString, QByteArray> &knownStamps()
{
    // A function-local static: one map shared by every DesignHistory of the process.
    static QHash<QString, QByteArray> stamps;
    return stamps;
}

} // namespace

DesignHistory::DesignHistory(QSqlDatabase db, QObject *parent) : QObject(parent), m_db(db) {}

QString DesignHistory::changedElsewhereMessage()
{
    return QStringLiteral("该模板已在其他电脑上修改过，这次的改动没有保存，以免覆盖别人的修改。"
                          "请关闭设计窗口后重新打开，在最新的模板上再改。");
}

QString DesignHistory::guardKey() const
{
    // Connection "main" and template 12 give the key "main/12".
    return m_db.connectionName() + QLatin1Char('/') + QString::number(m_guardedTemplate);
}

void DesignHistory::guardTemplate(int templateId)
{
    m_guardedTemplate = templateId;
    // The stamp taken now, when the designer has just read the template, becomes the baseline; an
    // id of 0 or less turns the guard off.
    if (templateId > 0)
        rememberTemplate();
}

void DesignHistory::rememberTemplate()
{
    if (m_guardedTemplate > 0)
        knownStamps().insert(guardKey(), templates::templateStamp(m_db, m_guardedTemplate));
}

bool DesignHistory::templateAsKnown()
{
    if (m_guardedTemplate <= 0)
        return true;
    QString error;
    const QByteArray now = templates::templateStamp(m_db, m_guardedTemplate, &error);
    // An empty stamp means the template could not be read; the error comes from templateStamp.
    if (now.isEmpty()) {
        m_error = error;
        return false;
    }
    // When nothing has been recorded for the key, value() gives an empty array, which never equals
    // a non-empty stamp, so the step is refused.
    if (now != knownStamps().value(guardKey())) {
        m_error = changedElsewhereMessage();
        return false;
    }
    return true;
}

DesignHistory::~DesignHistory()
{
    // The commands emit through this object: they go before its signals do.
    m_stack.clear();
}

bool DesignHistory::isIdentifier(const QString &name)
{
    // Only ASCII identifiers pass, because table and column names go into the SQL text rather than
    // being bound.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

QString DesignHistory::whereClause(const RowKey &row, QVariantList &values) const
{
    QStringList parts;
    // Each key column becomes "column=?" and its value is appended in the same order; a match of
    // ID 5 gives "ID=?" with 5 appended.
    for (const auto &[column, value] : row.match) {
        parts << column + QStringLiteral("=?");
        values << value;
    }
    return parts.join(QStringLiteral(" and "));
}

bool DesignHistory::run(const QString &sql, const QVariantList &values, int *changed)
{
    QSqlQuery q(m_db);
    if (!store::execBound(q, sql, values)) {
        m_error = store::errorMessage(m_db, q.lastError());
        return false;
    }
    if (changed)
        *changed = q.numRowsAffected();
    return true;
}

template<typename Step>
bool DesignHistory::inTransaction(Step step)
{
    store::WriteTransaction t(m_db);
    // An open transaction on a changed template stops before the step runs; a transaction that did
    // not begin falls through to errorText below.
    if (t && !templateAsKnown()) {
        Q_EMIT failed(m_error);
        return false;
    }
    if (t) {
        // The step reports its own write failures through signals; only the commit decides what
        // this returns.
        step();
        if (t.commit()) {
            // After the commit, this program's own write becomes the known stamp, so the next step
            // is not refused for it.
            rememberTemplate();
            return true;
        }
    }
    m_error = t.errorText();
    Q_EMIT failed(m_error);
    return false;
}

bool DesignHistory::undo()
{
    return inTransaction([this] { m_stack.undo(); });
}

bool DesignHistory::redo()
{
    return inTransaction([this] { m_stack.redo(); });
}

bool DesignHistory::perform(std::unique_ptr<DesignCommand> command, store::WriteTransaction *transaction,
                            bool *changed)
{
    // A guarded step checks the template and writes in one transaction: on the
    // office's server the writers' lock keeps the other PCs out in between.
    std::optional<store::WriteTransaction> own;
    // perform opens its own transaction only for a guarded template with no caller's transaction,
    // so that the check and the write are not separated.
    if (!transaction && m_guardedTemplate > 0) {
        own.emplace(m_db);
        if (!own->isOpen()) {
            m_error = own->errorText();
            return false;
        }
        transaction = &*own;
    }
    if (!templateAsKnown())
        return false;
    command->redo();
    // A failed first write returns with m_error left by the failing call and without committing
    // any transaction.
    if (!command->written())
        return false;
    // The caller's transaction, or perform's own, is committed only after the write succeeded.
    if (transaction && !transaction->commit()) {
        m_error = transaction->errorText();
        return false;
    }
    rememberTemplate();
    const bool kept = command->changesSomething();
    if (changed)
        *changed = kept;
    // push calls redo once more, which only marks the step Kept; from then on the stack owns the
    // command.
    if (kept)
        m_stack.push(command.release());
    return true;
}

QVariant DesignHistory::read(const RowKey &row, const QString &column)
{
    if (!isIdentifier(row.table) || !isIdentifier(column))
        return {};
    QVariantList values;
    const QString where = whereClause(row, values);
    QSqlQuery q(m_db);
    // No matching row gives an invalid value, which ChangeRows treats as a change.
    if (!store::execBound(q, QStringLiteral("select %1 from %2 where %3").arg(column, row.table, where), values,
                          m_error)
        || !q.next())
        return {};
    return q.value(0);
}

bool DesignHistory::apply(const RowKey &row, const QString &column, const QVariant &value, int *changed)
{
    return apply(row, QVariantMap{{column, value}}, changed);
}

bool DesignHistory::apply(const RowKey &row, const QVariantMap &values, int *changed)
{
    if (!isIdentifier(row.table))
        return false;
    QStringList sets;
    QVariantList bound;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        if (!isIdentifier(it.key())) {
            m_error = QStringLiteral("无效的列名:") + it.key();
            return false;
        }
        sets << it.key() + QStringLiteral("=?");
        bound << it.value();
    }
    const QString where = whereClause(row, bound);
    // Values {PWidth: 2100, PHeight: 2970} on key CheckTypeID 3 give "update CKTypeTable set
    // PHeight=?,PWidth=? where CheckTypeID=?" bound to 2970, 2100, 3, since QVariantMap iterates
    // in key order.
    return run(QStringLiteral("update %1 set %2 where %3").arg(row.table, sets.join(QLatin1Char(',')), where),
               bound, changed);
}

bool DesignHistory::removeRow(const RowKey &row)
{
    if (!isIdentifier(row.table))
        return false;
    QVariantList values;
    const QString where = whereClause(row, values);
    return run(QStringLiteral("delete from %1 where %2").arg(row.table, where), values);
}

bool DesignHistory::insertRow(const QString &table, const QVariantMap &values, QVariant *id)
{
    if (!isIdentifier(table))
        return false;
    QStringList columns;
    QStringList marks;
    QVariantList bound;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        if (!isIdentifier(it.key()))
            return false;
        columns << it.key();
        marks << QStringLiteral("?");
        bound << it.value();
    }
    QSqlQuery q(m_db);
    if (!store::execBound(q,
                          QStringLiteral("insert into %1 (%2) values (%3)")
                              .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                          bound)) {
        m_error = store::errorMessage(m_db, q.lastError());
        return false;
    }
    // lastInsertId comes from the driver; InsertRow keeps it as the row's ID.
    if (id)
        *id = q.lastInsertId();
    return true;
}

} // namespace moque::design
