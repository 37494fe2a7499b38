#include "history/InvoiceNumbers.h"

#include "history/InvoiceStates.h"
#include "store/Store.h"
#include "store/WriteTransaction.h"

#include <QSqlError>
#include <QSqlQuery>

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

} // namespace

RegistrationReport registerNumbers(QSqlDatabase db, const NumberRange &range, const RegistrationListener &listener)
{
    RegistrationReport report;
    // No code is the empty code, never null: null would match no registered number.
    const QString code = range.code.isNull() ? QStringLiteral("") : range.code;
    for (qint64 n = range.first; n <= range.last; ++n) {
        const QString number = numberText(n, range.digits);
        if (listener.progress)
            listener.progress(number);
        QString error;
        switch (registerNumber(db, range, code, number, &error)) {
        case Outcome::Registered:
            ++report.registered;
            break;
        case Outcome::Duplicate:
            if (report.duplicates < RegistrationReport::namedDuplicates) {
                report.firstDuplicates << number;
                if (listener.duplicate)
                    listener.duplicate(number);
            }
            ++report.duplicates;
            break;
        case Outcome::Failed:
            report.failedNumbers << number;
            if (listener.failed)
                listener.failed(number, error.isEmpty() ? QStringLiteral("unknown error") : error);
            break;
        case Outcome::Stopped:
            report.error = error.isEmpty() ? QStringLiteral("unknown error") : error;
            return report;
        }
        if (n == range.last) // n + 1 would overflow at the largest number
            break;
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
