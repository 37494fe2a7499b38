/*
 * Tests InvoiceQuery against invoices that the fixture seeds for each kind. Each filter row builds
 * an InvoiceFilter and asks the query for a bound list statement. It runs that statement through
 * SqlListModel and compares the keys listed, then does the same again after ensureHistoryIndexes.
 * Last, it checks that readTotals on the totals statement for the same filter counts the same
 * number of rows. Other slots check per-kind names and columns, sorting by a named column, parsing
 * of typed amounts, row colours by state, the totals label and the message for a reversed period.
 * Each data slot feeds its paired test slot through QFETCH, in the order its columns are declared.
 */
#include "InvoiceFixture.h"
#include "history/HistoryStore.h"
#include "history/InvoiceQuery.h"
#include "store/SqlListModel.h"

#include <QSqlError>
#include <QTest>

using namespace moque;
using namespace moque::history;

// Lets InvoiceKind serve as a QTest data column and as a QFETCH target; addColumn<InvoiceKind>
// needs this declaration to compile.
Q_DECLARE_METATYPE(moque::history::InvoiceKind)

namespace {

// Runs a built statement the way a list view would, through SqlListModel keyed on the query's key
// column, and returns each row's key in the model's order. On a refresh failure it logs the SQL
// error and returns {-1}, which no data row expects, so the comparison fails instead of passing on
// an empty list.
QList<int> listedIds(QSqlDatabase db, const InvoiceQuery &query, const BoundStatement &statement)
{
    SqlListModel model;
    // The SQL text and its bound values go in separately, so typed filter texts stay in
    // statement.values.
    model.setSource(db, statement.sql, statement.values, query.table(), InvoiceQuery::keyColumn());
    if (!model.refresh()) {
        qWarning() << model.lastError().text();
        return {-1};
    }
    QList<int> ids;
    // Keys are read row by row, so a comparison also checks the statement's ordering and not just
    // which rows it selects.
    for (int row = 0; row < model.rowCount(); ++row)
        ids << model.fieldValue(row, InvoiceQuery::keyColumn()).toInt();
    return ids;
}

} // namespace

class TestInvoiceQuery : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row gives the kind, the typed filter texts, the period ends as ISO strings, the amount
    // bounds exactly as typed, the match mode, and the keys expected in list order. The expected
    // keys refer to the rows that test::addInvoices adds for that kind.
    void filters_data()
    {
        QTest::addColumn<InvoiceKind>("kind");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("party");
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("contract");
        // filters() turns an empty from into anyDate, and QDate::fromString turns an empty to into
        // an invalid date.
        QTest::addColumn<QString>("from"); // empty: "不限日期"
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("amountFrom");
        QTest::addColumn<QString>("amountTo");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<QList<int>>("ids");

        using L = QList<int>;
        const auto receipt = InvoiceKind::Receipt;
        const auto freight = InvoiceKind::Freight;
        const auto exportKind = InvoiceKind::Export;
        // With every field empty, nothing is filtered and all five rows come back by key, newest
        // first; other rows compare against this order.
        QTest::newRow("receipt, none, newest first")
            << receipt << "" << "" << "" << "" << "" << "" << "" << "" << "" << false << L{5, 4, 3, 2, 1};
        // The blanks around the party show that typed text is trimmed before matching.
        QTest::newRow("receipt, party contains")
            << receipt << "" << " 广州甲 " << "" << "" << "" << "" << "" << "" << "" << false << L{4, 1};
        QTest::newRow("receipt, party exact")
            << receipt << "" << "广州甲公司" << "" << "" << "" << "" << "" << "" << "" << true << L{1};
        // A percent sign typed by the user must match itself and not act as a LIKE wildcard: exact
        // "50%折扣店" finds only row 3.
        QTest::newRow("receipt, party exact, % is a character")
            << receipt << "" << "50%折扣店" << "" << "" << "" << "" << "" << "" << "" << true << L{3};
        // In contains mode, "0%" still finds only row 3; if % were a wildcard, every party
        // containing a 0 would match.
        QTest::newRow("receipt, party contains %, literally")
            << receipt << "" << "0%" << "" << "" << "" << "" << "" << "" << "" << false << L{3};
        // Single and double quotes in an exact match have to reach the database as a bound value
        // for row 5 to be found.
        QTest::newRow("receipt, party exact with quotes")
            << receipt << "" << "O'Brien \"Ltd\"" << "" << "" << "" << "" << "" << "" << "" << true << L{5};
        QTest::newRow("receipt, number exact, letter case ignored")
            << receipt << "R001" << "" << "" << "" << "" << "" << "" << "" << "" << true << L{4, 1};
        // "R0" as a substring matches four rows; row 5's number does not contain it.
        QTest::newRow("receipt, number contains")
            << receipt << "R0" << "" << "" << "" << "" << "" << "" << "" << "" << false << L{4, 3, 2, 1};
        QTest::newRow("receipt, template exact")
            << receipt << "" << "" << "通用收据" << "" << "" << "" << "" << "" << "" << true << L{4, 3, 1};
        // An exact template match does not fall back to a prefix: "通用" finds nothing, while "通用收据"
        // finds three rows.
        QTest::newRow("receipt, template exact, a prefix finds nothing")
            << receipt << "" << "" << "通用" << "" << "" << "" << "" << "" << "" << true << L{};
        QTest::newRow("receipt, template contains")
            << receipt << "" << "" << "定额" << "" << "" << "" << "" << "" << "" << false << L{5, 2};
        QTest::newRow("receipt, period, both ends included")
            << receipt << "" << "" << "" << "" << "" << "2024-03-01" << "2024-03-10" << "" << "" << false
            << L{3, 2, 1};
        // Both days of this span, on either side of 2024-02-29, are kept and give rows 4 and 1.
        QTest::newRow("receipt, period across the leap day")
            << receipt << "" << "" << "" << "" << "" << "2024-02-29" << "2024-03-01" << "" << "" << false << L{4, 1};
        // " 20 " is trimmed and used as a lower bound. A stored amount with a unit after the
        // number is still compared, and a null amount is left out.
        QTest::newRow("receipt, amount from: unit counted, null left out")
            << receipt << "" << "" << "" << "" << "" << "" << "" << " 20 " << "" << false << L{2, 1};
        // With only an upper bound of 50, blank and text amounts count as 0 and so fall under it.
        QTest::newRow("receipt, amount to: blank and text count 0")
            << receipt << "" << "" << "" << "" << "" << "" << "" << "" << "50" << false << L{5, 3, 2};
        QTest::newRow("receipt, amount range")
            << receipt << "" << "" << "" << "" << "" << "" << "" << "20" << "20.5" << false << L{2};
        // Unparseable bounds add no condition rather than failing the query, so every row is
        // listed.
        QTest::newRow("receipt, invalid amounts add nothing")
            << receipt << "" << "" << "" << "" << "" << "" << "" << "abc" << "12元" << false << L{5, 4, 3, 2, 1};
        // Receipts have no state or contract filter, so even exact values for those fields leave
        // all rows.
        QTest::newRow("receipt, state and contract are not its filters")
            << receipt << "" << "" << "" << "作废" << "HT-100" << "" << "" << "" << "" << true << L{5, 4, 3, 2, 1};
        // All conditions combine: only row 1 passes number, party, template, March dates and an
        // amount of at least 50.
        QTest::newRow("receipt, combined")
            << receipt << "R0" << "广州" << "通用收据" << "" << "" << "2024-03-01" << "2024-03-31" << "50" << ""
            << false << L{1};
        QTest::newRow("freight, party contains")
            << freight << "" << "广州甲" << "" << "" << "" << "" << "" << "" << "" << false << L{4, 1};
        // Freight filters template and amount the same way receipts do; kinds() shows that it uses
        // the same party and amount columns.
        QTest::newRow("freight, template and amount")
            << freight << "" << "" << "通用收据" << "" << "" << "" << "" << "1" << "" << true << L{1};
        QTest::newRow("export, buyer exact")
            << exportKind << "" << "广州甲公司" << "" << "" << "" << "" << "" << "" << "" << true << L{1};
        // Export invoices do filter on state; an exact state picks row 2 only.
        QTest::newRow("export, state exact")
            << exportKind << "" << "" << "" << "作废" << "" << "" << "" << "" << "" << true << L{2};
        QTest::newRow("export, state contains")
            << exportKind << "" << "" << "" << "用" << "" << "" << "" << "" << "" << false << L{5, 3, 1};
        // "HT-1" as a substring finds rows 3 and 1, but as an exact contract it finds none.
        QTest::newRow("export, contract contains")
            << exportKind << "" << "" << "" << "" << "HT-1" << "" << "" << "" << "" << false << L{3, 1};
        QTest::newRow("export, contract exact")
            << exportKind << "" << "" << "" << "" << "HT-1" << "" << "" << "" << "" << true << L{};
        // An exact template name is ignored for export invoices and all rows remain.
        QTest::newRow("export, template is not its filter")
            << exportKind << "" << "" << "定额收据" << "" << "" << "" << "" << "" << "" << true << L{5, 4, 3, 2, 1};
        QTest::newRow("export, amount on 金额合计")
            << exportKind << "" << "" << "" << "" << "" << "" << "" << "20" << "" << false << L{2, 1};
        QTest::newRow("export, combined")
            << exportKind << "" << "广州" << "" << "已用" << "" << "" << "" << "" << "" << false << L{1};
    }
    // Builds the filter from the row, checks that no typed text is spliced into the SQL, lists the
    // rows with and without the history indexes, and compares the totals count.
    void filters()
    {
        QFETCH(InvoiceKind, kind);
        QFETCH(QString, number);
        QFETCH(QString, party);
        QFETCH(QString, templateName);
        QFETCH(QString, state);
        QFETCH(QString, contract);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, amountFrom);
        QFETCH(QString, amountTo);
        QFETCH(bool, exact);
        QFETCH(QList<int>, ids);

        test::TestData data;
        QVERIFY(data.open());
        QVERIFY(test::addInvoices(data, kind));
        const InvoiceQuery query(kind);
        InvoiceFilter f;
        f.number = number;
        f.party = party;
        f.templateName = templateName;
        f.state = state;
        f.contract = contract;
        f.amountFrom = amountFrom;
        f.amountTo = amountTo;
        // A from date left empty means no period at all, whatever to holds.
        f.anyDate = from.isEmpty();
        f.from = QDate::fromString(from, Qt::ISODate);
        f.to = QDate::fromString(to, Qt::ISODate);
        f.match = exact ? MatchMode::Exact : MatchMode::Contains;

        const BoundStatement list = query.listStatement(data.db(), f);
        // Typed values are bound, never part of the conditions' text (column names may hold them).
        const QString conditions = list.sql.mid(list.sql.indexOf(QStringLiteral(" FROM ")));
        // Each nonblank typed text, trimmed the way the query uses it, must be absent from the SQL
        // after FROM. For example, party " 广州甲 " checks that "广州甲" does not appear, so it can only
        // arrive through list.values.
        for (const QString &typed : {number, party, templateName, state, contract})
            if (!typed.trimmed().isEmpty())
                QVERIFY2(!conditions.contains(typed.trimmed()), qPrintable(list.sql));
        QCOMPARE(listedIds(data.db(), query, list), ids);

        // Once the indexes exist, the same statement must list the same keys in the same order.
        QVERIFY(ensureHistoryIndexes(data.db()));
        QCOMPARE(listedIds(data.db(), query, list), ids);

        // The totals statement built from the same filter must count exactly the rows the list
        // shows.
        const std::optional<Totals> totals = readTotals(data.db(), query.totalsStatement(data.db(), f));
        QVERIFY(totals);
        QCOMPARE(totals->count, qint64(ids.size()));
    }

    // Export invoices keep two number columns, and a number filter must still find the row whose
    // 发票编号 is "00000042", either exactly or by its substring "0042".
    void exportNumberFindsARegisteredNumber_data()
    {
        QTest::addColumn<bool>("exact");
        QTest::newRow("exact") << true;
        QTest::newRow("contains") << false;
    }
    void exportNumberFindsARegisteredNumber()
    {
        QFETCH(bool, exact);
        test::TestData data;
        QVERIFY(data.open());
        QVERIFY(test::addInvoices(data, InvoiceKind::Export));
        // Adds one export row with only template, code, number and state set; the other seeded
        // rows must not match either number.
        QVERIFY(data.exec("insert into DataCKSPTable(模板种类, 发票代码, 发票编号, 票据状态) values(?, ?, ?, ?)",
                          {QStringLiteral("通用出口发票"), QStringLiteral("4400"), QStringLiteral("00000042"),
                           QStringLiteral("未用")}));
        // The added row is taken as the one with the largest 流水号.
        const int registered = data.scalar("select max(流水号) from DataCKSPTable").toInt();
        const InvoiceQuery query(InvoiceKind::Export);
        InvoiceFilter f;
        f.number = exact ? QStringLiteral("00000042") : QStringLiteral("0042");
        f.match = exact ? MatchMode::Exact : MatchMode::Contains;
        QCOMPARE(listedIds(data.db(), query, query.listStatement(data.db(), f)), QList<int>{registered});
    }

    // stateOfR002 is written into the row numbered R002, whose amount is "20.5元". Voiding that row
    // takes its amount out of the sum but not out of the count: voided, five rows sum to 100.00;
    // used, 100 + 20.5 gives 120.50.
    void totals_data()
    {
        QTest::addColumn<InvoiceKind>("kind");
        QTest::addColumn<QString>("party");
        QTest::addColumn<QString>("stateOfR002");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("label");
        // Amounts: "100", "20.5元" (voided), "  ", null, "abc".
        QTest::newRow("receipt, all: blank, null and voided left out, text counts 0")
            << InvoiceKind::Receipt << "" << "作废" << qint64(5) << "金额汇总:￥100.00";
        // A filter that matches only the voided row still counts 1, but nothing is summed, so the
        // label ends right after ￥.
        QTest::newRow("receipt, only a voided amount: empty sum")
            << InvoiceKind::Receipt << "北京丙" << "作废" << qint64(1) << "金额汇总:￥";
        QTest::newRow("receipt, unit after the number, in yuan and fen")
            << InvoiceKind::Receipt << "北京丙" << "已用" << qint64(1) << "金额汇总:￥20.50";
        QTest::newRow("receipt, all once not voided")
            << InvoiceKind::Receipt << "" << "已用" << qint64(5) << "金额汇总:￥120.50";
        QTest::newRow("receipt, only a blank amount: empty sum")
            << InvoiceKind::Receipt << "50%折扣店" << "作废" << qint64(1) << "金额汇总:￥";
        QTest::newRow("freight, only a null amount: empty sum")
            << InvoiceKind::Freight << "广州甲公司分部" << "作废" << qint64(1) << "金额汇总:￥";
        // A text amount on its own sums to 0.00, whereas a null or blank amount on its own leaves
        // the sum empty.
        QTest::newRow("freight, only a text amount")
            << InvoiceKind::Freight << "O'Brien \"Ltd\"" << "作废" << qint64(1) << "金额汇总:￥0.00";
        QTest::newRow("export sums 金额合计") << InvoiceKind::Export << "" << "未用" << qint64(5)
                                              << "金额汇总:￥120.50";
        // No matching rows gives a count of 0 and the same empty label as a sum with nothing in
        // it.
        QTest::newRow("no rows") << InvoiceKind::Receipt << "nobody" << "作废" << qint64(0) << "金额汇总:￥";
    }
    // Sets R002's state, then totals rows filtered by an exact party (or by none) and checks the
    // count and the formatted label.
    void totals()
    {
        QFETCH(InvoiceKind, kind);
        QFETCH(QString, party);
        QFETCH(QString, stateOfR002);
        QFETCH(qint64, count);
        QFETCH(QString, label);
        test::TestData data;
        QVERIFY(data.open());
        QVERIFY(test::addInvoices(data, kind));
        const InvoiceQuery query(kind);
        // The table comes from the query, so one statement serves all three kinds; the state and
        // the number are bound values.
        QVERIFY(data.exec(QStringLiteral("update ") + query.table() + QStringLiteral(" set 票据状态=? where 票据编号=?"),
                          {stateOfR002, QStringLiteral("R002")}));
        InvoiceFilter f;
        f.party = party;
        f.match = MatchMode::Exact;
        QString error;
        // readTotals fills error on failure, and QVERIFY2 shows that text.
        const std::optional<Totals> totals = readTotals(data.db(), query.totalsStatement(data.db(), f), &error);
        QVERIFY2(totals, qPrintable(error));
        QCOMPARE(totals->count, count);
        // totalLabel prints two decimals after the prefix, or nothing when no amount was summed.
        QCOMPARE(InvoiceQuery::totalLabel(*totals), label);
    }

    // Each kind's display name, its table, and the party and amount columns that its filters use.
    void kinds_data()
    {
        QTest::addColumn<InvoiceKind>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("party");
        QTest::addColumn<QString>("amount");
        QTest::newRow("receipt") << InvoiceKind::Receipt << "普通发票收据" << "DataCheckReceipt" << "顾客名称"
                                 << "合计金额";
        QTest::newRow("freight") << InvoiceKind::Freight << "国际货运发票" << "DataCheckIntel" << "顾客名称"
                                 << "合计金额";
        QTest::newRow("export") << InvoiceKind::Export << "出口商品发票" << "DataCKSPTable" << "购方单位"
                                << "金额合计";
    }
    void kinds()
    {
        QFETCH(InvoiceKind, kind);
        QFETCH(QString, name);
        QFETCH(QString, table);
        QFETCH(QString, party);
        QFETCH(QString, amount);
        const InvoiceQuery query(kind);
        QCOMPARE(query.kindName(), name);
        QCOMPARE(query.table(), table);
        QCOMPARE(query.partyColumn(), party);
        QCOMPARE(query.amountColumn(), amount);
        const QStringList columns = query.columns();
        // The key column comes first in every kind's column list.
        QCOMPARE(columns.value(0), QStringLiteral("流水号"));
        // Number, date, state, party, amount and template must all be among the listed columns for
        // every kind.
        for (const QString &c : {InvoiceQuery::numberColumn(), InvoiceQuery::dateColumn(), InvoiceQuery::stateColumn(),
                                 party, amount, QStringLiteral("模板种类")})
            QVERIFY2(columns.contains(c), qPrintable(c));

        test::TestData data;
        QVERIFY(data.open());
        SqlListModel model;
        // A default InvoiceFilter lists every row, so the model's column count comes from the
        // statement's select list.
        const BoundStatement all = query.listStatement(data.db(), InvoiceFilter());
        model.setSource(data.db(), all.sql, all.values, query.table(), InvoiceQuery::keyColumn());
        QVERIFY(model.refresh());
        // The export invoice lists its two number columns as one.
        QCOMPARE(model.columnCount(), columns.size() - (kind == InvoiceKind::Export ? 1 : 0));
    }

    // A known column sorts descending: "出票日期" puts row 4 last. An unknown column sorts by key.
    void sortColumn_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("key") << "流水号" << QList<int>{5, 4, 3, 2, 1};
        QTest::newRow("date, descending") << "出票日期" << QList<int>{5, 3, 2, 1, 4};
        // A name that is no column, here one holding SQL text, must not reach the statement. Were
        // it run, the refresh would fail, listedIds would return {-1}, and the comparison would
        // fail.
        QTest::newRow("unknown column sorts by key") << "x\"; DROP TABLE DataCheckReceipt; --"
                                                     << QList<int>{5, 4, 3, 2, 1};
    }
    void sortColumn()
    {
        QFETCH(QString, column);
        QFETCH(QList<int>, ids);
        test::TestData data;
        QVERIFY(data.open());
        QVERIFY(test::addInvoices(data, InvoiceKind::Receipt));
        const InvoiceQuery query(InvoiceKind::Receipt);
        // The third argument of listStatement names the column to sort by.
        QCOMPARE(listedIds(data.db(), query, query.listStatement(data.db(), InvoiceFilter(), column)), ids);
    }

    // valid says whether amountBound yields a number, and invalid says whether isInvalidAmount
    // flags the text. Empty or blank input is neither, so it adds no bound and raises no
    // complaint.
    void amounts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("invalid");
        QTest::newRow("whole") << "12" << true << 12.0 << false;
        QTest::newRow("trimmed decimal") << " 12.5 " << true << 12.5 << false;
        QTest::newRow("negative") << "-3" << true << -3.0 << false;
        QTest::newRow("empty: no bound, not invalid") << "" << false << 0.0 << false;
        QTest::newRow("blank: no bound, not invalid") << "   " << false << 0.0 << false;
        QTest::newRow("text") << "abc" << false << 0.0 << true;
        // A number followed by a unit is rejected as a bound, even though stored amounts written
        // that way are summed.
        QTest::newRow("number with a unit") << "12元" << false << 0.0 << true;
        QTest::newRow("the replacement itself") << "非法数字" << false << 0.0 << true;
    }
    void amounts()
    {
        QFETCH(QString, typed);
        QFETCH(bool, valid);
        QFETCH(double, value);
        QFETCH(bool, invalid);
        const std::optional<double> bound = amountBound(typed);
        QCOMPARE(bool(bound), valid);
        // The value is compared only when a bound exists, since an empty optional has nothing to
        // dereference.
        if (valid)
            QCOMPARE(*bound, value);
        QCOMPARE(isInvalidAmount(typed), invalid);
    }

    // The state is trimmed and then compared whole: " 作废 " is voided, but "作废了" gets the default
    // black on white.
    void rowColours_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("background");
        QTest::newRow("voided") << "作废" << QColor(Qt::white) << QColor(Qt::red);
        QTest::newRow("voided, blanks around") << " 作废 " << QColor(Qt::white) << QColor(Qt::red);
        QTest::newRow("used") << "已用" << QColor(Qt::black) << QColor(Qt::yellow);
        QTest::newRow("unused") << "未用" << QColor(Qt::black) << QColor(Qt::white);
        QTest::newRow("none") << "" << QColor(Qt::black) << QColor(Qt::white);
        QTest::newRow("other text") << "作废了" << QColor(Qt::black) << QColor(Qt::white);
    }
    void rowColours()
    {
        QFETCH(QString, state);
        QFETCH(QColor, text);
        QFETCH(QColor, background);
        // The parentheses keep the comma inside RowColours{...} from splitting the QCOMPARE
        // macro's arguments.
        QCOMPARE(rowColoursOfState(state), (RowColours{text, background}));
    }

    // periodError reports a from date later than the to date, quoting both in ISO form. It returns
    // an empty string when dates are ignored (anyDate) or when they are in order.
    void reversedPeriod()
    {
        InvoiceFilter f;
        f.anyDate = false;
        f.from = QDate(2024, 3, 10);
        f.to = QDate(2024, 3, 1);
        QCOMPARE(periodError(f.anyDate, f.from, f.to), QStringLiteral("日期选择有误:\"2024-03-10\">\"2024-03-01\""));
        QVERIFY(periodError(true, f.from, f.to).isEmpty());
        QVERIFY(periodError(false, f.to, f.from).isEmpty());
    }
};

// Runs the tests under a QCoreApplication without a GUI; the moc include supplies the meta-object
// code for a Q_OBJECT class defined in this .cpp.
QTEST_GUILESS_MAIN(TestInvoiceQuery)
#include "test_invoice_query.moc"
