// Fills a fresh data directory with 100,000 receipts, then times the receipt
// history's searches as the window runs them (the first rows of the list,
// then the count and amount total) and the registration of 10,000 export
// invoice numbers.

#include "HistoryBench.h"
#include "app/AppCore.h"
#include "history/InvoiceNumbers.h"
#include "history/InvoiceQuery.h"

#include <QCoreApplication>
#include <QTextStream>

using namespace moque;
using namespace moque::history;

namespace {

// The receipt count is the default ROWS. Receipts cycle over 2000 customers, and each registration
// range holds 10,000 numbers.
constexpr int receiptCount = 100000;
constexpr int customerCount = 2000;
constexpr qint64 registeredCount = 10000;

// Appends the 17 values of each receipt in the order of columns into DataCheckReceipt.
bool fill(QSqlDatabase db, int rows)
{
    const QStringList columns{QStringLiteral("模板种类"), QStringLiteral("票据编号"), QStringLiteral("票据代码"),
                              QStringLiteral("票据状态"), QStringLiteral("出票日期"), QStringLiteral("币种"),
                              QStringLiteral("合计金额"), QStringLiteral("销货方名称"), QStringLiteral("顾客名称"),
                              QStringLiteral("顾客地址"), QStringLiteral("顾客电话"), QStringLiteral("开票人"),
                              QStringLiteral("收款人"), QStringLiteral("收费内容1"), QStringLiteral("数量1"),
                              QStringLiteral("单价1"), QStringLiteral("金额1")};
    const QStringList templates{QStringLiteral("通用收据"), QStringLiteral("定额收据"), QStringLiteral("增值税普通发票")};
    // 已用 appears twice, so half the receipts are used, a quarter unused and a quarter void.
    const QStringList states{QStringLiteral("已用"), QStringLiteral("已用"), QStringLiteral("未用"), QStringLiteral("作废")};
    const QDate first(2022, 1, 1);
    return insertRows(db, QStringLiteral("DataCheckReceipt"), columns, rows, [&](int i, QVariantList &values) {
        // The same 7919 scatter as the waybill bench: c = 1919 for i = 1.
        const int c = int(qint64(i) * 7919 % customerCount);
        // Amounts: plain numbers, numbers with a unit, a few blanks and texts.
        QString amount = QString::number(50 + (i * 37) % 5000) + (i % 3 == 0 ? QStringLiteral(".50") : QString());
        if (i % 10 == 0)
            amount += QStringLiteral("元");
        else if (i % 17 == 0)
            amount.clear();
        else if (i % 29 == 0)
            amount = QStringLiteral("待定");
        // The 票据编号 is i zero-padded to eight digits, e.g. 00000042, under one fixed 票据代码. The
        // amount fills the total, 单价1 and 金额1, with 数量1 as 1.
        values << templates[i % templates.size()] << QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'))
               << QStringLiteral("144001900111") << states[i % states.size()]
               << first.addDays(i % 1095).toString(Qt::ISODate) << QStringLiteral("人民币") << amount
               << QStringLiteral("我方贸易有限公司") << QStringLiteral("客户公司%1有限公司").arg(c, 4, 10, QLatin1Char('0'))
               << QStringLiteral("某某省某某市某某区某某路%1号").arg(c)
               << QStringLiteral("1380000%1").arg(c, 4, 10, QLatin1Char('0')) << QStringLiteral("开票员%1").arg(i % 7)
               << QStringLiteral("收款员%1").arg(i % 5) << QStringLiteral("服务费") << QStringLiteral("1") << amount
               << amount;
    });
}

// The list and totals statements come from the same query object and filter.
HistorySearch search(QSqlDatabase db, const InvoiceQuery &query, const QString &name, const InvoiceFilter &filter)
{
    return {name, query.listStatement(db, filter), query.totalsStatement(db, filter)};
}

// Registers a range through the core and prints how long it took.
bool timeRegistration(QSqlDatabase db, const QString &what, const NumberRange &range, QTextStream &out)
{
    QElapsedTimer t;
    t.start();
    // Only registerNumbers is timed. The report gives the counts of registered numbers and
    // duplicates, or an error.
    const RegistrationReport report = registerNumbers(db, range);
    const qint64 ms = t.elapsed();
    if (!report.ok()) {
        out << what << " failed: " << report.error << Qt::endl;
        return false;
    }
    out << "  " << what << ": " << report.registered << " registered, " << report.duplicates << " duplicates, "
        << ms << " ms" << Qt::endl;
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const BenchArguments args = benchArguments(app.arguments(), receiptCount);
    if (!args.valid) {
        out << "usage: bench_invoice_history [ROWS] [--database URI]" << Qt::endl;
        return 2;
    }
    BenchCore bench;
    if (!openBenchData(bench.core, args.database, out)
        || !fillAndTime(bench.core.db(), [&args](QSqlDatabase db) { return fill(db, args.rows); }, args.rows,
                        QStringLiteral("receipts"), out))
        return 1;
    QSqlDatabase db = bench.core.db();

    // Receipt queries name their table from the kind. totalLabel is passed as a function pointer
    // for the totals line.
    const InvoiceQuery receipts(InvoiceKind::Receipt);
    const HistoryTable receiptTable{receipts.table(), InvoiceQuery::keyColumn(), &InvoiceQuery::totalLabel};
    QList<HistorySearch> searches;
    InvoiceFilter f;
    f.party = QStringLiteral("公司0123");
    searches << search(db, receipts, QStringLiteral("customer contains"), f);
    // The exact search keeps f and replaces only the party text.
    f.party = QStringLiteral("客户公司0123有限公司");
    f.match = MatchMode::Exact;
    searches << search(db, receipts, QStringLiteral("customer exact"), f);
    f = InvoiceFilter();
    f.party = QStringLiteral("公司01");
    // The amount bounds are passed as text.
    f.amountFrom = QStringLiteral("1000");
    f.amountTo = QStringLiteral("3000");
    searches << search(db, receipts, QStringLiteral("customer contains, amount range"), f);
    f = InvoiceFilter();
    f.anyDate = false;
    f.from = QDate(2023, 5, 1);
    f.to = QDate(2023, 5, 31);
    searches << search(db, receipts, QStringLiteral("one month"), f);
    searches << search(db, receipts, QStringLiteral("no filter (every row)"), InvoiceFilter());
    out << "receipt history searches:" << Qt::endl;
    timeHistorySearches(bench.core.db(), receiptTable, searches, out);
    out << "target: customer search (first rows and totals) under 300 ms" << Qt::endl;

    out << "export invoice number registration:" << Qt::endl;
    const QString templateName = QStringLiteral("通用出口发票");
    // The three ranges depend on their order: 1 to 10,000 are new, the same range again holds only
    // duplicates once the first has stored it, and 10,001 to 20,000 sit beside them under the same
    // code 1100 and width 8. The chain stops at the first failure.
    if (!timeRegistration(bench.core.db(), QStringLiteral("10,000 new numbers"),
                          {templateName, QStringLiteral("1100"), 1, registeredCount, 8}, out)
        || !timeRegistration(bench.core.db(), QStringLiteral("the same 10,000 again (all duplicates)"),
                             {templateName, QStringLiteral("1100"), 1, registeredCount, 8}, out)
        || !timeRegistration(bench.core.db(), QStringLiteral("10,000 more beside 10,000 of the code"),
                             {templateName, QStringLiteral("1100"), registeredCount + 1, 2 * registeredCount, 8}, out))
        return 1;
    out << "target: 10,000 numbers registered under 1 s" << Qt::endl;
    return 0;
}
