#include "history/InvoiceNumbers.h"

#include "history/InvoiceStates.h"
#include "store/Store.h"
#include "store/WriteTransaction.h"

#include <QSqlError>
#include <QSet>
#include <QSqlQuery>

#include <optional>

namespace moque::history {

QString numberText(qint64 n, int digits)
{
    const int count = qMax(1, digits);
    const QString text = QString::number(n);
    if (text.size() >= count)
        return text.right(count);
    return QString(count - text.size(), QLatin1Char('0')) + text;
}

namespace {

enum class Outcome { Registered, Duplicate, Failed, Stopped };

// Looks the number up and inserts it, in one transaction of its own.
Outcome registerNumber(QSqlDatabase db, const NumberRange &range, const QString &code, const QString &number,
                       QString *error)
{
    store::WriteTransaction t(db);
    if (!t) {
        *error = t.errorText();
        return Outcome::Stopped;
    }
    QSqlQuery existing(db);
    existing.prepare(QStringLiteral("SELECT 1 FROM DataCKSPTable WHERE 发票代码 = ? AND 发票编号 = ?"));
    existing.bindValue(0, code);
    existing.bindValue(1, number);
    if (!existing.exec()) {
        *error = store::errorMessage(db, existing.lastError());
        return Outcome::Stopped;
    }
    if (existing.next())
        return Outcome::Duplicate;

    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO DataCKSPTable(模板种类, 发票代码, 发票编号, 票据状态) VALUES(?, ?, ?, ?)"));
    insert.bindValue(0, range.templateName);
    insert.bindValue(1, code);
    insert.bindValue(2, number);
    insert.bindValue(3, kStateUnused);
    if (!insert.exec()) {
        *error = store::errorMessage(db, insert.lastError());
        return Outcome::Failed;
    }
    if (!t.commit()) {
        *error = t.errorText();
        return Outcome::Failed;
    }
    return Outcome::Registered;
}

// Takes each number's outcome into the report, telling the listener in order.
class ReportWriter
{
public:
    ReportWriter(RegistrationReport &report, const RegistrationListener &listener)
        : m_report(report)
        , m_listener(listener)
    {
    }

    // False when the outcome ends the run.
    bool take(Outcome outcome, const QString &number, const QString &error)
    {
        switch (outcome) {
        case Outcome::Registered:
            ++m_report.registered;
            return true;
        case Outcome::Duplicate:
            if (m_report.duplicates < RegistrationReport::namedDuplicates) {
                m_report.firstDuplicates << number;
                if (m_listener.duplicate)
                    m_listener.duplicate(number);
            }
            ++m_report.duplicates;
            return true;
        case Outcome::Failed:
            m_report.failedNumbers << number;
            if (m_listener.failed)
                m_listener.failed(number, error.isEmpty() ? QStringLiteral("unknown error") : error);
            return true;
        case Outcome::Stopped:
            m_report.error = error.isEmpty() ? QStringLiteral("unknown error") : error;
            return false;
        }
        return false;
    }

private:
    RegistrationReport &m_report;
    const RegistrationListener &m_listener;
};

// Registers a run of numbers in one transaction: one commit for hundreds of
// numbers rather than one each. Empty when an insert or the commit failed: the
// transaction is rolled back and the numbers are to be registered one by one,
// so that only the failing number is left out. *error is set when the run
// must end.
std::optional<QList<Outcome>> registerTogether(QSqlDatabase db, const NumberRange &range, const QString &code,
                                               const QStringList &numbers, QString *error)
{
    store::WriteTransaction t(db);
    if (!t) {
        *error = t.errorText();
        return std::nullopt;
    }
    QSqlQuery existing(db);
    existing.prepare(QStringLiteral("SELECT 发票编号 FROM DataCKSPTable WHERE 发票代码 = ? AND 发票编号 IN (")
                     + QStringList(numbers.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')'));
    existing.bindValue(0, code);
    for (int i = 0; i < numbers.size(); ++i)
        existing.bindValue(i + 1, numbers[i]);
    if (!existing.exec()) {
        *error = store::errorMessage(db, existing.lastError());
        return std::nullopt;
    }
    QSet<QString> taken;
    while (existing.next())
        taken.insert(existing.value(0).toString());

    QList<Outcome> outcomes;
    QStringList fresh;
    for (const QString &number : numbers) {
        if (taken.contains(number)) {
            outcomes << Outcome::Duplicate;
            continue;
        }
        taken.insert(number); // the cut digits of a later number may give it again
        fresh << number;
        outcomes << Outcome::Registered;
    }
    // One statement for every new number: on the server each statement is a round trip.
    if (!fresh.isEmpty()) {
        QSqlQuery insert(db);
        insert.prepare(QStringLiteral("INSERT INTO DataCKSPTable(模板种类, 发票代码, 发票编号, 票据状态) VALUES")
                       + QStringList(fresh.size(), QStringLiteral("(?, ?, ?, ?)")).join(QLatin1Char(',')));
        int at = 0;
        for (const QString &number : fresh) {
            insert.bindValue(at++, range.templateName);
            insert.bindValue(at++, code);
            insert.bindValue(at++, number);
            insert.bindValue(at++, kStateUnused);
        }
        if (!insert.exec())
            return std::nullopt;
    }
    if (!t.commit())
        return std::nullopt;
    return outcomes;
}

} // namespace

RegistrationReport registerNumbers(QSqlDatabase db, const NumberRange &range, const RegistrationListener &listener)
{
    // Bound in runs: SQLite limits the number of parameters of one statement.
    constexpr int run = 500;
    RegistrationReport report;
    ReportWriter writer(report, listener);
    // No code is the empty code, never null: null would match no registered number.
    const QString code = range.code.isNull() ? QStringLiteral("") : range.code;
    qint64 n = range.first;
    bool more = range.first <= range.last;
    while (more) {
        QStringList numbers;
        while (more && numbers.size() < run) {
            numbers << numberText(n, range.digits);
            if (listener.progress)
                listener.progress(numbers.last());
            if (n == range.last) // n + 1 would overflow at the largest number
                more = false;
            else
                ++n;
        }
        QString error;
        const std::optional<QList<Outcome>> together = registerTogether(db, range, code, numbers, &error);
        if (!error.isEmpty()) {
            writer.take(Outcome::Stopped, QString(), error);
            return report;
        }
        for (int i = 0; i < numbers.size(); ++i) {
            error.clear();
            const Outcome outcome = together ? together->at(i) : registerNumber(db, range, code, numbers[i], &error);
            if (!writer.take(outcome, numbers[i], error))
                return report;
        }
    }
    return report;
}

QString duplicateText(const QString &number)
{
    return number + QStringLiteral("编号票据已经存在了，跳过登记了！");
}

int voidInvoices(QSqlDatabase db, InvoiceKind kind, const QVariantList &keys, QString *error)
{
    if (keys.isEmpty())
        return 0;
    const InvoiceQuery query(kind);
    const auto failed = [&](const QString &message) {
        if (error)
            *error = message;
        return -1;
    };
    store::WriteTransaction t(db);
    if (!t)
        return failed(t.errorText());
    int voided = 0;
    // Bound in slices: SQLite limits the number of parameters of one statement.
    constexpr int slice = 500;
    for (int start = 0; start < keys.size(); start += slice) {
        const int n = qMin(slice, int(keys.size()) - start);
        QSqlQuery q(db);
        q.prepare(QStringLiteral("UPDATE ") + store::quoteIdentifier(query.table()) + QStringLiteral(" SET ")
                  + store::quoteIdentifier(InvoiceQuery::stateColumn()) + QStringLiteral(" = ? WHERE ")
                  + store::quoteIdentifier(InvoiceQuery::keyColumn()) + QStringLiteral(" IN (")
                  + QStringList(n, QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')'));
        q.bindValue(0, kStateVoided);
        for (int i = 0; i < n; ++i)
            q.bindValue(i + 1, keys[start + i]);
        if (!q.exec())
            return failed(store::errorMessage(db, q.lastError()));
        voided += q.numRowsAffected();
    }
    if (!t.commit())
        return failed(t.errorText());
    return voided;
}

QString voidReport(int voided)
{
    return QStringLiteral("成功作废") + QString::number(voided) + QStringLiteral("条记录！");
}

} // namespace moque::history
