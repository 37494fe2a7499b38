/*
 * Maps each invoice kind to its table and column names, and builds the list and totals statements
 * for the invoice history windows. conditions() trims the filter and collects its text, period,
 * template, state, contract and amount conditions. Both statements build on it, so the totals
 * cover exactly the rows the list shows. For export invoices the listed number column is computed
 * from two columns. rowColoursOfState picks a row's colours from its state.
 */
#include "history/InvoiceQuery.h"

#include "history/InvoiceStates.h"
#include "store/Schema.h"
#include "store/Store.h"

#include <cmath>

namespace moque::history {

InvoiceFilter InvoiceFilter::trimmed() const
{
    InvoiceFilter f = *this;
    // Only the texts are trimmed; the dates, anyDate and the match mode are copied as they are.
    for (QString *text : {&f.number, &f.party, &f.templateName, &f.state, &f.contract, &f.amountFrom, &f.amountTo})
        *text = text->trimmed();
    return f;
}

std::optional<double> amountBound(const QString &typed)
{
    bool ok = false;
    const double value = typed.trimmed().toDouble(&ok);
    // An empty or unparsable text gives no bound, and so does a non-finite value, so it never
    // reaches the SQL.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool isInvalidAmount(const QString &typed)
{
    // An empty text means "no bound", not an error; "12a" fails to parse and counts as invalid.
    return !typed.trimmed().isEmpty() && !amountBound(typed);
}

QString InvoiceQuery::kindName() const
{
    switch (m_kind) {
    case InvoiceKind::Receipt:
        return QStringLiteral("普通发票收据");
    case InvoiceKind::Freight:
        return QStringLiteral("国际货运发票");
    case InvoiceKind::Export:
        // Export, and any value the switch does not name, falls through to the export name below.
        break;
    }
    return QStringLiteral("出口商品发票");
}

QString InvoiceQuery::table() const
{
    switch (m_kind) {
    case InvoiceKind::Receipt:
        return QStringLiteral("DataCheckReceipt");
    case InvoiceKind::Freight:
        return QStringLiteral("DataCheckIntel");
    case InvoiceKind::Export:
        break;
    }
    return QStringLiteral("DataCKSPTable");
}

QString InvoiceQuery::partyColumn() const
{
    return m_kind == InvoiceKind::Export ? QStringLiteral("购方单位") : QStringLiteral("顾客名称");
}

QStringList InvoiceQuery::numberColumns() const
{
    if (m_kind == InvoiceKind::Export)
        return {numberColumn(), QStringLiteral("发票编号")};
    return {numberColumn()};
}

QString InvoiceQuery::amountColumn() const
{
    return m_kind == InvoiceKind::Export ? QStringLiteral("金额合计") : QStringLiteral("合计金额");
}

QStringList InvoiceQuery::columns() const
{
    const store::TableDef *def = store::findTable(store::dataFileTables(), table());
    // With no schema entry for the table, the list is empty.
    return def ? def->columnNames() : QStringList();
}

QStringList InvoiceQuery::frontColumns() const
{
    // Only receipts name front columns; the other kinds return an empty list.
    if (m_kind != InvoiceKind::Receipt)
        return {};
    return {keyColumn(), numberColumn(), dateColumn(), partyColumn(), amountColumn(), stateColumn()};
}

Conditions InvoiceQuery::conditions(QSqlDatabase db, const InvoiceFilter &filter) const
{
    const InvoiceFilter f = filter.trimmed();
    // The TextSearch built from this connection and table decides how contains-conditions are
    // asked.
    Conditions c{store::TextSearch(db, table())};
    c.addText(numberColumns(), f.number, f.match);
    c.addText({partyColumn()}, f.party, f.match);
    // An invalid date drops the whole period, just as "不限日期" does.
    if (!f.anyDate && f.from.isValid() && f.to.isValid())
        c.addDateRange(dateColumn(), f.from, f.to);
    if (hasTemplateFilter())
        c.addText({QStringLiteral("模板种类")}, f.templateName, f.match);
    if (hasStateFilter())
        c.addText({stateColumn()}, f.state, f.match);
    if (hasContractFilter())
        c.addText({QStringLiteral("合同号码")}, f.contract, f.match);
    // An amount that cannot be parsed gives no bound here, so the condition is silently left out.
    c.addValRange(amountColumn(), amountBound(f.amountFrom), amountBound(f.amountTo));
    return c;
}

// An export invoice saved into a registered number has it in both columns, one
// saved without registration in 票据编号 only, a number not used yet in 发票编号
// only: the list shows whichever it has under 票据编号, the one number column.
QString InvoiceQuery::listedColumns() const
{
    // The other kinds list every column unchanged.
    if (m_kind != InvoiceKind::Export)
        return QStringLiteral("*");
    const QString saved = store::quoteIdentifier(numberColumn());
    const QString registered = store::quoteIdentifier(QStringLiteral("发票编号"));
    QStringList listed;
    for (const QString &column : columns()) {
        // 发票编号 is not listed on its own; its value is shown in the 票据编号 slot.
        if (column == QStringLiteral("发票编号"))
            continue;
        if (column == numberColumn())
            listed << QStringLiteral("COALESCE(NULLIF(TRIM(") + saved + QStringLiteral("), ''), ") + registered
                          + QStringLiteral(") AS ") + saved;
        else
            listed << store::quoteIdentifier(column);
    }
    return listed.join(QStringLiteral(", "));
}

BoundStatement InvoiceQuery::listStatement(QSqlDatabase db, const InvoiceFilter &filter,
                                           const QString &sortColumn) const
{
    const Conditions c = conditions(db, filter);
    QString sql = QStringLiteral("SELECT ") + listedColumns() + QStringLiteral(" FROM ") + table();
    if (!c.isEmpty())
        sql += QStringLiteral(" WHERE 1=1") + c.sql();
    sql += descendingOrder(columns(), sortColumn, keyColumn());
    return {sql, c.values()};
}

BoundStatement InvoiceQuery::totalsStatement(QSqlDatabase db, const InvoiceFilter &filter) const
{
    const Conditions c = conditions(db, filter);
    const QString amount = store::quoteIdentifier(amountColumn());
    // trim() of a null amount is null, so the CASE leaves null and blank amounts out of the sum;
    // a voided invoice was never paid, so it is listed but not summed.
    QString sql = QStringLiteral("SELECT count(*), sum(CASE WHEN trim(") + amount
                  + QStringLiteral(") <> '' AND coalesce(") + store::quoteIdentifier(stateColumn())
                  + QStringLiteral(", '') <> ? THEN val(") + amount + QStringLiteral(") END) FROM ") + table();
    if (!c.isEmpty())
        sql += QStringLiteral(" WHERE 1=1") + c.sql();
    // The voided state is bound first because its "?" comes before the WHERE's "?"s in the text;
    // the values must follow the order of the "?"s.
    return {sql, QVariantList{kStateVoided} + c.values()};
}

QString InvoiceQuery::totalLabel(const Totals &totals)
{
    // The sum always shows two decimals (12.5 gives "12.50"), and nothing when there is no sum.
    const QString sum = totals.sum.isNull() ? QString() : QString::number(totals.sum.toDouble(), 'f', 2);
    return QStringLiteral("金额汇总:￥") + sum;
}

RowColours rowColoursOfState(const QString &state)
{
    // The state is trimmed, so "作废 " still counts as voided; any other state, empty included, gets
    // the plain black and white pair.
    const QString s = state.trimmed();
    if (s == kStateVoided)
        return {Qt::white, Qt::red};
    if (s == kStateUsed)
        return {Qt::black, Qt::yellow};
    return {Qt::black, Qt::white};
}

} // namespace moque::history
