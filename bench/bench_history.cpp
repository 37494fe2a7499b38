// Fills fresh data with waybills, then times the waybill history's searches
// as the window runs them: the first rows of the list, and the totals (count
// and sum) of every matching row.
//
//   bench_history [ROWS] [--database URI]
//
// ROWS defaults to 100,000. The data is a new data file in a temporary data
// directory, or, with --database, the given PostgreSQL database, which must
// be empty: the bench makes the system's tables there and fills them.

#include "HistoryBench.h"
#include "history/HistoryStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>

using namespace moque;
using namespace moque::history;

namespace {

// Receivers cycle over this many values, so each receiver name recurs across many waybills.
constexpr int receiverCount = 2000;

// Appends the 17 values of each waybill in the order of columns, through insertRows into the table
// that WaybillQuery reads.
bool fill(QSqlDatabase db, int waybillCount)
{
    const QStringList columns{QStringLiteral("模板种类"), QStringLiteral("寄件单位"), QStringLiteral("寄件地址"),
                              QStringLiteral("寄件联系人"), QStringLiteral("寄件电话"), QStringLiteral("寄件日期"),
                              QStringLiteral("收件单位"), QStringLiteral("收件地址"), QStringLiteral("收件省"),
                              QStringLiteral("收件市县"), QStringLiteral("收件联系人"), QStringLiteral("收件电话"),
                              QStringLiteral("物品内容"), QStringLiteral("件数"), QStringLiteral("重量"),
                              QStringLiteral("总费用"), QStringLiteral("快递单号")};
    const QStringList templates{QStringLiteral("顺丰速运"), QStringLiteral("圆通快递"), QStringLiteral("中通快递"),
                                QStringLiteral("韵达快递"), QStringLiteral("EMS")};
    const QDate first(2022, 1, 1);
    return insertRows(db, WaybillQuery::table(), columns, waybillCount, [&](int i, QVariantList &values) {
        // 7919 scatters receivers across rows: i = 1 gives 1919 and i = 2 gives 15838 % 2000 =
        // 1838. The qint64 product avoids int overflow once i passes about 271,000.
        const int r = int(qint64(i) * 7919 % receiverCount);
        // Fees: plain numbers, numbers with a unit, a few blanks and texts.
        QVariant fee = QString::number(5 + (i * 37) % 200) + (i % 3 == 0 ? QStringLiteral(".5") : QString());
        if (i % 10 == 0)
            fee = fee.toString() + QStringLiteral("元");
        else if (i % 17 == 0)
            fee = QString();
        else if (i % 29 == 0)
            fee = QStringLiteral("到付");
        // Dates step through 1095 days from 2022-01-01. The receiver number is zero-padded to four
        // digits, so r = 123 gives 客户公司0123有限公司, the name the exact search looks for.
        values << templates[i % templates.size()] << QStringLiteral("我方贸易有限公司%1部").arg(i % 5)
               << QStringLiteral("广东省深圳市南山区科技园路%1号").arg(i % 300) << QStringLiteral("寄件人%1").arg(i % 40)
               << QStringLiteral("0755-8%1").arg(1000000 + i % 9000000) << first.addDays(i % 1095).toString(Qt::ISODate)
               << QStringLiteral("客户公司%1有限公司").arg(r, 4, 10, QLatin1Char('0'))
               << QStringLiteral("某某省某某市某某区某某路%1号%2室").arg(r).arg(i % 50)
               << QStringLiteral("省份%1").arg(r % 31) << QStringLiteral("城市%1").arg(r % 300)
               << QStringLiteral("联系人%1").arg(r, 4, 10, QLatin1Char('0'))
               << QStringLiteral("1380000%1").arg(r, 4, 10, QLatin1Char('0')) << QStringLiteral("文件资料")
               << QString::number(1 + i % 5) << QString::number(0.5 + (i % 20) * 0.5) << fee
               << QStringLiteral("SF%1").arg(100000000 + i);
    });
}

// Pairs the list statement and the totals statement built from the same filter under one name.
HistorySearch search(QSqlDatabase db, const QString &name, const WaybillFilter &filter)
{
    return {name, WaybillQuery::listStatement(db, filter), WaybillQuery::totalsStatement(db, filter)};
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    // ROWS defaults to 100,000 when it is not given.
    const BenchArguments args = benchArguments(app.arguments(), 100000);
    if (!args.valid) {
        out << "usage: bench_history [ROWS] [--database URI]" << Qt::endl;
        return 2;
    }
    BenchCore bench;
    if (!openBenchData(bench.core, args.database, out))
        return 1;
    QSqlDatabase db = bench.core.db();
    if (!fillAndTime(db, [&args](QSqlDatabase db) { return fill(db, args.rows); }, args.rows,
                     QStringLiteral("waybills"), out))
        return 1;
    out << "data size: " << dataSize(bench.core) << Qt::endl;
    // On PostgreSQL, VACUUM ANALYZE refreshes the planner statistics after the bulk fill. Its
    // result is not checked.
    if (bench.core.onServer())
        QSqlQuery(db).exec(QStringLiteral("VACUUM ANALYZE"));

    const HistoryTable waybills{WaybillQuery::table(), WaybillQuery::keyColumn(),
                                [](const Totals &totals) { return totals.waybillLabel(); }};
    QList<HistorySearch> searches;
    // f is reused, so the fields set for one search carry into the next until f is reset. The
    // exact search replaces only the receiver text, and the one-month receiver search keeps its
    // dates.
    WaybillFilter f;
    f.receiver = QStringLiteral("公司0123");
    searches << search(db, QStringLiteral("receiver contains"), f);
    f.receiver = QStringLiteral("客户公司0123有限公司");
    f.match = MatchMode::Exact;
    searches << search(db, QStringLiteral("receiver exact"), f);
    f = WaybillFilter();
    // Two characters match a large share of the receivers.
    f.receiver = QStringLiteral("01");
    searches << search(db, QStringLiteral("receiver contains, two characters"), f);
    f = WaybillFilter();
    // Both number searches target row i = 54321 (SF100054321), which exists only when ROWS exceeds
    // 54,321.
    f.number = QStringLiteral("0054321");
    searches << search(db, QStringLiteral("waybill number contains"), f);
    f = WaybillFilter();
    f.anyDate = false;
    f.from = QDate(2023, 5, 1);
    // 2023-05-01 is day 485 after 2022-01-01 and 2023-05-31 is day 515. With 100,000 rows each day
    // value occurs 91 or 92 times, about 2,830 rows in total.
    f.to = QDate(2023, 5, 31);
    searches << search(db, QStringLiteral("one month"), f);
    f.receiver = QStringLiteral("公司01");
    searches << search(db, QStringLiteral("one month, receiver contains"), f);
    f = WaybillFilter();
    f.number = QStringLiteral("SF100054321");
    f.match = MatchMode::Exact;
    searches << search(db, QStringLiteral("waybill number exact"), f);
    // The unfiltered search is kept apart so timeWholeList can also time its full list.
    const HistorySearch everyRow = search(db, QStringLiteral("no filter (every row)"), WaybillFilter());
    searches << everyRow;

    out << "history searches (first " << listPageSize << " rows as the window lists them, then the totals):"
        << Qt::endl;
    timeHistorySearches(db, waybills, searches, out);
    timeWholeList(db, waybills, everyRow, out);
    out << "targets: receiver contains with its totals under 100 ms; first rows of the unfiltered list under 300 ms"
        << Qt::endl;
    return 0;
}
