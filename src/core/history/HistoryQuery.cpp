/*
 * Builds the SQL that lists and totals saved waybills in DataKDDTable, and maps the period tree's
 * nodes to date ranges. WaybillQuery::conditions trims the filter and collects one Conditions of
 * SQL parts and positional values. listStatement and totalsStatement append those parts after
 * "WHERE 1=1" and pair the SQL with the values, which readTotals binds in order. periodError
 * reports a range whose end precedes its start.
 */
#include "history/HistoryQuery.h"

#include "store/Schema.h"
#include "store/Store.h"

#include <QSqlError>
#include <QSqlQuery>

namespace moque::history {

namespace {

QString isoDate(QDate date)
{
    return date.toString(Qt::ISODate);
}

} // namespace

// Empty text or no columns adds nothing. Exact mode ORs a "= ?" test per column and binds the text
// once for each: a sender text X binds X twice, for 寄件单位 and 寄件联系人.
void Conditions::addText(const QStringList &columns, const QString &text, MatchMode mode)
{
    if (text.isEmpty() || columns.isEmpty())
        return;
    if (mode == MatchMode::Contains) {
        m_parts << m_search.contains(columns, text, m_values);
        return;
    }
    QStringList alternatives;
    for (const QString &column : columns) {
        alternatives << store::quoteIdentifier(column) + QStringLiteral(" = ?");
        m_values << text;
    }
    m_parts << QLatin1Char('(') + alternatives.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

void Conditions::addDateRange(const QString &column, QDate from, QDate to)
{
    const QString name = store::quoteIdentifier(column);
    m_parts << name + QStringLiteral(" >= ? AND ") + name + QStringLiteral(" < ?");
    // The upper bound is the day after the end, exclusive, so a range ending on a month's last day
    // binds the next month's first day.
    m_values << isoDate(from) << isoDate(to.addDays(1));
}

void Conditions::addValRange(const QString &column, std::optional<double> from, std::optional<double> to)
{
    // Either bound may be absent; with both absent nothing is added.
    const QString value = QStringLiteral("val(") + store::quoteIdentifier(column) + QLatin1Char(')');
    if (from) {
        m_parts << value + QStringLiteral(" >= ?");
        m_values << *from;
    }
    if (to) {
        m_parts << value + QStringLiteral(" <= ?");
        m_values << *to;
    }
}

QString Conditions::sql() const
{
    QString c;
    // Every part starts with " AND ", so the result only fits after a condition such as the
    // callers' "WHERE 1=1"; no parts give an empty string.
    for (const QString &part : m_parts)
        c += QStringLiteral(" AND ") + part;
    return c;
}

WaybillFilter WaybillFilter::trimmed() const
{
    WaybillFilter f = *this;
    f.number = number.trimmed();
    f.sender = sender.trimmed();
    f.receiver = receiver.trimmed();
    f.templateName = templateName.trimmed();
    return f;
}

QString WaybillQuery::table()
{
    return QStringLiteral("DataKDDTable");
}

QString WaybillQuery::keyColumn()
{
    return QStringLiteral("流水号");
}

QString WaybillQuery::dateColumn()
{
    return QStringLiteral("寄件日期");
}

QString WaybillQuery::feeColumn()
{
    return QStringLiteral("总费用");
}

QStringList WaybillQuery::columns()
{
    const store::TableDef *def = store::findTable(store::dataFileTables(), table());
    // An empty list when the schema lacks the table; descendingOrder then sorts by the key alone.
    return def ? def->columnNames() : QStringList();
}

QString periodError(bool anyDate, QDate from, QDate to)
{
    // An equal start and end is a valid one-day period; an invalid date gives no error.
    if (anyDate || !from.isValid() || !to.isValid() || to >= from)
        return {};
    return QStringLiteral("日期选择有误:\"") + isoDate(from) + QStringLiteral("\">\"") + isoDate(to) + QLatin1Char('"');
}

QString WaybillQuery::dateError(const WaybillFilter &filter)
{
    return periodError(filter.anyDate, filter.from, filter.to);
}

Conditions WaybillQuery::conditions(QSqlDatabase db, const WaybillFilter &filter)
{
    const WaybillFilter f = filter.trimmed();
    Conditions c{store::TextSearch(db, table())};
    c.addText({QStringLiteral("快递单号")}, f.number, f.match);
    c.addText({QStringLiteral("寄件单位"), QStringLiteral("寄件联系人")}, f.sender, f.match);
    c.addText({QStringLiteral("收件单位"), QStringLiteral("收件联系人")}, f.receiver, f.match);
    // A reversed range is still added here.
    if (!f.anyDate && f.from.isValid() && f.to.isValid())
        c.addDateRange(dateColumn(), f.from, f.to);
    c.addText({QStringLiteral("模板种类")}, f.templateName, f.match);
    return c;
}

QString descendingOrder(const QStringList &columns, const QString &sortColumn, const QString &keyColumn)
{
    const QString key = store::quoteIdentifier(keyColumn);
    // Sorting by 总费用 gives 总费用 DESC, then 流水号 DESC. An unknown column, or the key itself, matched
    // case-insensitively, gives 流水号 DESC alone.
    if (!columns.contains(sortColumn, Qt::CaseInsensitive) || sortColumn.compare(keyColumn, Qt::CaseInsensitive) == 0)
        return QStringLiteral(" ORDER BY ") + key + QStringLiteral(" DESC");
    return QStringLiteral(" ORDER BY ") + store::quoteIdentifier(sortColumn) + QStringLiteral(" DESC, ") + key
           + QStringLiteral(" DESC");
}

BoundStatement WaybillQuery::listStatement(QSqlDatabase db, const WaybillFilter &filter, const QString &sortColumn)
{
    const Conditions c = conditions(db, filter);
    QString sql = QStringLiteral("SELECT * FROM ") + table();
    if (!c.isEmpty())
        sql += QStringLiteral(" WHERE 1=1") + c.sql();
    sql += descendingOrder(columns(), sortColumn, keyColumn());
    return {sql, c.values()};
}

BoundStatement WaybillQuery::totalsStatement(QSqlDatabase db, const WaybillFilter &filter)
{
    const Conditions c = conditions(db, filter);
    const QString fee = store::quoteIdentifier(feeColumn());
    // trim() of a null fee is null, so the CASE leaves null and blank fees out of the sum.
    QString sql = QStringLiteral("SELECT count(*), sum(CASE WHEN trim(") + fee + QStringLiteral(") <> '' THEN val(")
                  + fee + QStringLiteral(") END) FROM ") + table();
    if (!c.isEmpty())
        sql += QStringLiteral(" WHERE 1=1") + c.sql();
    return {sql, c.values()};
}

QString Totals::sumText() const
{
    if (sum.isNull())
        return {};
    // A null sum, where no row had a fee, gives empty text rather than "0"; 'g' with 15 digits
    // writes 12.5 as "12.5".
    return QString::number(sum.toDouble(), 'g', 15);
}

std::optional<Totals> readTotals(QSqlDatabase db, const BoundStatement &statement, QString *error)
{
    QSqlQuery q(db);
    q.prepare(statement.sql);
    // Values bind by index in the order the conditions appended them, so the SQL and the values
    // must come from the same Conditions.
    for (int i = 0; i < statement.values.size(); ++i)
        q.bindValue(i, statement.values[i]);
    if (!q.exec() || !q.next()) {
        if (error)
            *error = q.lastError().text();
        return std::nullopt;
    }
    Totals t;
    t.count = q.value(0).toLongLong();
    t.sum = q.value(1).isNull() ? QVariant() : QVariant(q.value(1).toDouble());
    return t;
}

QStringList periodNodes()
{
    return {QStringLiteral("今天"),     QStringLiteral("最近三天"),   QStringLiteral("最近一周"),
            QStringLiteral("最近一个月"), QStringLiteral("最近三个月"), QStringLiteral("最近一年"),
            QStringLiteral("本月内"),   QStringLiteral("本年度内"),   QStringLiteral("其他日期")};
}

Period periodOfNode(const QString &node, QDate today)
{
    // Counts days back with today included: 最近三天 runs from today minus 2 to today.
    static const QList<QPair<QString, int>> daysBack{
        {QStringLiteral("今天"), 0},        {QStringLiteral("最近三天"), 2},    {QStringLiteral("最近一周"), 6},
        {QStringLiteral("最近一个月"), 30}, {QStringLiteral("最近三个月"), 90}, {QStringLiteral("最近一年"), 365}};
    for (const auto &[name, days] : daysBack)
        if (node == name)
            return {today.addDays(-days), today, true};
    if (node == QStringLiteral("本月内"))
        return {QDate(today.year(), today.month(), 1), today, true};
    if (node == QStringLiteral("本年度内"))
        return {QDate(today.year(), 1, 1), today, true};
    // Any other node, 其他日期 included, starts 548 days back, with the third member false where the
    // listed nodes give true.
    return {today.addDays(-548), today, false};
}

} // namespace moque::history
