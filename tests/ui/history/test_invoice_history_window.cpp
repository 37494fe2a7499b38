/*
 * Tests InvoiceHistoryWindow for all three InvoiceKinds against a TestData database. Each test
 * opens fresh data with openData, seeds rows with addInvoices or direct SQL, builds the window,
 * and drives it through named child widgets found with child<>. Results are read three ways: the
 * window's list through model(), the stored rows through direct queries that bypass the window,
 * and the messages through m_data->dialogs, which also supplies queued confirmation answers.
 * cleanup drops the data after every test function and data row, so no test sees another's rows.
 * Behaviour covered: listing with the newest id first, filters and the total, range registration
 * for export invoices, voiding, deleting, row colours, opening a bill, and the export hook.
 */
#include "core/history/UnusedNumbers.h"
#include "history/InvoiceNumbers.h"
#include "store/SqlListModel.h"
#include "support/TestData.h"
#include "support/Widgets.h"
#include "ui/history/InvoiceHistoryWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

#include <memory>

using namespace moque;
using history::InvoiceKind;
using history::InvoiceQuery;
using test::child;
using ui::InvoiceHistoryWindow;

// Lets InvoiceKind be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(moque::history::InvoiceKind)

namespace {

// Four invoices of the kind, 流水号 1..4: the newest dated today, the oldest
// over a year ago; amounts with a unit, blank and text; every state and none.
bool addInvoices(const test::TestData &data, InvoiceKind kind)
{
    // daysAgo is counted back from the current date at insert time, so the period tests hold
    // whenever they run.
    struct Row
    {
        int id;
        QString number, party;
        int daysAgo;
        QString templateName, amount;
        QVariant state;
        QString contract;
    };
    // Amounts cover a plain number, a number with a unit, a blank and text, and row 4 has a null
    // state. The tests expect the window's total to leave voided rows out: with row 2 voided, the
    // full receipt list totals 100.00.
    const QList<Row> rows{
        {1, "FP001", "广州甲公司", 0, "通用收据", "100", "已用", "HT-1"},
        {2, "FP002", "北京丙", 10, "定额收据", "20.5元", "作废", "HT-2"},
        {3, "FP003", "广州甲公司分部", 100, "通用收据", "", "未用", "HT-13"},
        {4, "FP004", "上海戊", 400, "定额收据", "abc", QVariant(), ""},
    };
    // The table and the party and amount column names depend on the kind. The contract column, and
    // its eighth placeholder, are added only when the kind has a contract filter; otherwise the
    // insert has seven values.
    const InvoiceQuery query(kind);
    const bool contract = query.hasContractFilter();
    const QString sql = QStringLiteral("insert into ") + query.table() + QStringLiteral("(流水号, 票据编号, ")
                        + query.partyColumn() + QStringLiteral(", 出票日期, 模板种类, ") + query.amountColumn()
                        + QStringLiteral(", 票据状态") + (contract ? QStringLiteral(", 合同号码") : QString())
                        + QStringLiteral(") values(?, ?, ?, ?, ?, ?, ?")
                        + (contract ? QStringLiteral(", ?") : QString()) + QLatin1Char(')');
    const QDate today = QDate::currentDate();
    for (const Row &r : rows) {
        QVariantList values{r.id,         r.number, r.party, today.addDays(-r.daysAgo).toString(Qt::ISODate),
                            r.templateName, r.amount, r.state};
        if (contract)
            values << r.contract;
        // Stops at the first failed insert, so the caller's QVERIFY fails instead of testing a
        // half-filled table.
        if (!data.exec(sql, values))
            return false;
    }
    return true;
}

// Returns ids in the window's row order, read by field name so column position and hiding do not
// matter.
QList<int> listedIds(const InvoiceHistoryWindow &w)
{
    QList<int> ids;
    for (int r = 0; r < w.model()->rowCount(); ++r)
        ids << w.model()->fieldValue(r, QStringLiteral("流水号")).toInt();
    return ids;
}

QList<int> storedIds(const test::TestData &data, InvoiceKind kind)
{
    QSqlQuery q(data.db());
    // Reads the table directly, in descending order, so the result compares directly with the
    // window's newest-first listing.
    q.exec(QStringLiteral("select 流水号 from ") + InvoiceQuery(kind).table() + QStringLiteral(" order by 流水号 desc"));
    QList<int> ids;
    while (q.next())
        ids << q.value(0).toInt();
    return ids;
}

QStringList storedStates(const test::TestData &data, InvoiceKind kind)
{
    QSqlQuery q(data.db());
    // Ascending, so index id - 1 holds the state of id; voidSelected relies on this.
    q.exec(QStringLiteral("select 票据状态 from ") + InvoiceQuery(kind).table() + QStringLiteral(" order by 流水号"));
    QStringList states;
    while (q.next())
        states << q.value(0).toString();
    return states;
}

// The registered numbers of the code, in registration order.
QStringList registeredNumbers(const test::TestData &data, const QString &code)
{
    // Reads 发票编号 by code straight from the table, so it shows what registration stored, in the
    // order it was stored, whatever the window lists.
    QSqlQuery q(data.db());
    q.prepare(QStringLiteral("select 发票编号 from DataCKSPTable where 发票代码 = ? order by 流水号"));
    q.addBindValue(code);
    q.exec();
    QStringList numbers;
    while (q.next())
        numbers << q.value(0).toString();
    return numbers;
}

int rowOf(const InvoiceHistoryWindow &w, int id)
{
    // Gives -1 when the id is not listed.
    return int(listedIds(w).indexOf(id));
}

QPoint cellCenter(QTableView *grid, int row)
{
    // The rectangle is only meaningful once the view is laid out, which is why tests that click
    // show the window first.
    return grid->visualRect(grid->model()->index(row, 0)).center();
}

void selectRows(InvoiceHistoryWindow &w, const QList<int> &ids)
{
    QTableView *grid = child<QTableView>(&w, "DBGrid1");
    // The first click replaces any selection, and later clicks add to it with Ctrl held. An empty
    // list clicks nothing and leaves nothing selected.
    for (int i = 0; i < ids.size(); ++i)
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, i == 0 ? Qt::NoModifier : Qt::ControlModifier,
                          cellCenter(grid, rowOf(w, ids[i])));
}

void leave(QWidget *edit)
{
    // A synthetic focus-out is sent straight to the widget, so the window's leave handling runs
    // without real focus moving, even while the window is hidden.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(edit, &out);
}

void enter(QWidget *box)
{
    // A synthetic focus-in, used to trigger the lazy filling of the combo boxes.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(box, &in);
}

// Fills the registration panel and starts it.
void registerRange(InvoiceHistoryWindow &w, const QString &code, const QString &first, const QString &last)
{
    // Fills the code and the first and last numbers, then starts the registration, which reports
    // through m_data->dialogs.
    test::replaceText(child<QLineEdit>(&w, "edtFPDM"), code);
    test::replaceText(child<QLineEdit>(&w, "edtBH1"), first);
    test::replaceText(child<QLineEdit>(&w, "edtBH2"), last);
    child<QPushButton>(&w, "btStartImport")->click();
}

} // namespace

class TestInvoiceHistoryWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestData> m_data;

    // Replaces any earlier data and returns whether it opened, so callers can QVERIFY it.
    bool openData()
    {
        m_data = std::make_unique<test::TestData>();
        return m_data->open();
    }

private Q_SLOTS:
    // Runs after each test function and each data row. The windows are locals and are already gone
    // by then, so the database is never dropped under a live window.
    void cleanup() { m_data.reset(); }

    void opensWithEveryRowAndItsControls_data()
    {
        QTest::addColumn<InvoiceKind>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        // Export invoices have no total label, so their row leaves sum empty and the check is
        // skipped.
        QTest::addColumn<QString>("sum"); // empty: no total label
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("receipt") << InvoiceKind::Receipt << "fmSearch_Receipts" << "收据及发票查询"
                                 << "金额汇总:￥100.00" << QStringList({"filterTemplate", "btFailedSelects"})
                                 << QStringList({"cbStates", "edtHeTNo", "btRecordNOs", "panelImport"});
        QTest::newRow("freight") << InvoiceKind::Freight << "fmSearch_IVIntel" << "国际货运发票查询"
                                 << "金额汇总:￥100.00" << QStringList({"filterTemplate"})
                                 << QStringList({"cbStates", "edtHeTNo", "btFailedSelects", "btRecordNOs"});
        QTest::newRow("export") << InvoiceKind::Export << "fmSearch_CKSP" << "出口商品发票查询" << ""
                                << QStringList({"cbStates", "edtHeTNo", "btFailedSelects", "btRecordNOs",
                                                "panelImport"})
                                << QStringList({"filterTemplate", "lbSumMoney"});
    }
    void opensWithEveryRowAndItsControls()
    {
        QFETCH(InvoiceKind, kind);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, sum);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        QVERIFY(openData());
        QVERIFY(addInvoices(*m_data, kind));
        InvoiceHistoryWindow w(*m_data->core, kind);
        QCOMPARE(w.objectName(), name);
        QCOMPARE(w.windowTitle(), caption);
        // With no filter set, all four rows are listed with the newest id first.
        QCOMPARE(listedIds(w), QList<int>({4, 3, 2, 1}));
        QCOMPARE(child<QLabel>(&w, "Pjcount")->text(), QStringLiteral("4"));
        if (!sum.isEmpty())
            QCOMPARE(child<QLabel>(&w, "lbSumMoney")->text(), sum);
        // By default the list ignores dates and matches by containment.
        QVERIFY(child<QCheckBox>(&w, "ckNomatterRQ")->isChecked());
        QVERIFY(child<QRadioButton>(&w, "rbContains")->isChecked());
        for (const QString &control : present)
            QVERIFY2(w.findChild<QWidget *>(control), qPrintable(control));
        for (const QString &control : absent)
            QVERIFY2(!w.findChild<QWidget *>(control), qPrintable(control));
        QVERIFY(m_data->dialogs.shown.isEmpty());
    }

    // Saved, registered, and registered then saved: every export invoice shows
    // its number in one column, and the number filter finds each there.
    void everyExportInvoiceShowsItsNumberInOneColumn()
    {
        QVERIFY(openData());
        // Four shapes of number: only 票据编号, only 发票编号 with 票据编号 null, both equal, and 票据编号 empty
        // with 发票编号 set. The expected list shows the window's 票据编号 falling back to 发票编号 when the
        // first is null or empty.
        QVERIFY(m_data->exec(QStringLiteral("insert into DataCKSPTable(流水号, 票据编号, 发票编号, 票据状态) values"
                                            "(1, '00000007', NULL, '已用'), (2, NULL, '00000008', '未用'), "
                                            "(3, '00000009', '00000009', '已用'), (4, '', '00000010', '未用')")));
        InvoiceHistoryWindow w(*m_data->core, InvoiceKind::Export);
        QCOMPARE(listedIds(w), QList<int>({4, 3, 2, 1}));
        QStringList numbers;
        for (int r = 0; r < w.model()->rowCount(); ++r)
            numbers << w.model()->fieldValue(r, QStringLiteral("票据编号")).toString();
        QCOMPARE(numbers, QStringList({"00000010", "00000009", "00000008", "00000007"}));
        const QAbstractItemModel *shown = child<QTableView>(&w, "DBGrid1")->model();
        QStringList headers;
        for (int c = 0; c < shown->columnCount(); ++c)
            headers << shown->headerData(c, Qt::Horizontal).toString();
        // Exactly one shown header contains 编号, so the two numbers are merged into one visible
        // column.
        QCOMPARE(headers.filter(QStringLiteral("编号")), QStringList{QStringLiteral("票据编号")});
        auto *number = child<QComboBox>(&w, "cb_PJBH");
        // An exact search finds row 2, whose number exists only in 发票编号.
        number->setEditText(QStringLiteral("00000008"));
        child<QRadioButton>(&w, "rbExact")->setChecked(true);
        child<QPushButton>(&w, "btQur")->click();
        QCOMPARE(listedIds(w), QList<int>({2}));
    }

    void emptyTableDisablesDeleteAndExport()
    {
        QVERIFY(openData());
        InvoiceHistoryWindow w(*m_data->core, InvoiceKind::Receipt);
        QCOMPARE(child<QLabel>(&w, "Pjcount")->text(), QStringLiteral("0"));
        // With no rows, the total label shows its prefix and no number.
        QCOMPARE(child<QLabel>(&w, "lbSumMoney")->text(), QStringLiteral("金额汇总:￥"));
        QVERIFY(!child<QPushButton>(&w, "del")->isEnabled());
        QVERIFY(!child<QPushButton>(&w, "pri")->isEnabled());
    }

    void filtersNarrowListAndTotal_data()
    {
        QTest::addColumn<InvoiceKind>("kind");
        QTest::addColumn<QString>("party");
        QTest::addColumn<QString>("number");
        // Worked cases: a party padded with spaces is trimmed and matches rows 1 and 3 by
        // containment, but exact matching keeps only row 1. "fp002" matches FP002 regardless of
        // letter case. A lower bound of 20 keeps row 1 (100) and row 2 ("20.5元"), so a unit suffix
        // does not stop the amount filter. The range 0..50 also takes the blank and the text
        // amounts as 0. Contract "HT-1" contains-matches HT-1 and HT-13. An empty sum means no
        // number follows the label, which is the case when nothing or only the voided row 2 is
        // listed.
        QTest::addColumn<QString>("choice"); // 模板种类, or 票据状态 for the export invoice
        QTest::addColumn<QString>("contract");
        QTest::addColumn<QString>("amountFrom");
        QTest::addColumn<QString>("amountTo");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<QString>("sum");
        using L = QList<int>;
        const auto receipt = InvoiceKind::Receipt;
        const auto exportKind = InvoiceKind::Export;
        QTest::newRow("receipt, customer contains") << receipt << " 广州甲 " << "" << "" << "" << "" << "" << false
                                                    << L{3, 1} << "100.00";
        QTest::newRow("receipt, customer exact") << receipt << "广州甲公司" << "" << "" << "" << "" << "" << true
                                                 << L{1} << "100.00";
        QTest::newRow("receipt, number exact, letter case ignored")
            << receipt << "" << "fp002" << "" << "" << "" << "" << true << L{2} << "";
        QTest::newRow("receipt, number contains") << receipt << "" << "FP00" << "" << "" << "" << "" << false
                                                  << L{4, 3, 2, 1} << "100.00";
        QTest::newRow("receipt, template exact") << receipt << "" << "" << "定额收据" << "" << "" << "" << true
                                                 << L{4, 2} << "0.00";
        QTest::newRow("receipt, amount from") << receipt << "" << "" << "" << "" << " 20 " << "" << false << L{2, 1}
                                              << "100.00";
        QTest::newRow("receipt, amount range: blank and text count 0")
            << receipt << "" << "" << "" << "" << "0" << "50" << false << L{4, 3, 2} << "0.00";
        QTest::newRow("receipt, nothing found") << receipt << "nobody" << "" << "" << "" << "" << "" << false << L{}
                                                << "";
        QTest::newRow("freight, payer contains") << InvoiceKind::Freight << "广州" << "" << "" << "" << "" << ""
                                                 << false << L{3, 1} << "100.00";
        QTest::newRow("export, buyer exact") << exportKind << "北京丙" << "" << "" << "" << "" << "" << true << L{2}
                                             << "";
        QTest::newRow("export, state exact") << exportKind << "" << "" << "作废" << "" << "" << "" << true << L{2}
                                             << "";
        QTest::newRow("export, contract contains") << exportKind << "" << "" << "" << "HT-1" << "" << "" << false
                                                   << L{3, 1} << "";
        QTest::newRow("export, contract exact") << exportKind << "" << "" << "" << "HT-1" << "" << "" << true << L{1}
                                                << "";
        QTest::newRow("export, amount to") << exportKind << "" << "" << "" << "" << "" << "50" << false
                                           << L{4, 3, 2} << "";
    }
    void filtersNarrowListAndTotal()
    {
        QFETCH(InvoiceKind, kind);
        QFETCH(QString, party);
        QFETCH(QString, number);
        QFETCH(QString, choice);
        QFETCH(QString, contract);
        QFETCH(QString, amountFrom);
        QFETCH(QString, amountTo);
        QFETCH(bool, exact);
        QFETCH(QList<int>, ids);
        QFETCH(QString, sum);
        QVERIFY(openData());
        QVERIFY(addInvoices(*m_data, kind));
        InvoiceHistoryWindow w(*m_data->core, kind);
        // Shown so the filter widgets behave as they do on screen.
        w.show();
        child<QRadioButton>(&w, exact ? "rbExact" : "rbContains")->setChecked(true);
        child<QLineEdit>(&w, "filterSKR")->setText(party);
        child<QComboBox>(&w, "cb_PJBH")->setEditText(number);
        child<QComboBox>(&w, kind == InvoiceKind::Export ? "cbStates" : "filterTemplate")->setEditText(choice);
        if (kind == InvoiceKind::Export)
            child<QLineEdit>(&w, "edtHeTNo")->setText(contract);
        child<QLineEdit>(&w, "edtMoney1")->setText(amountFrom);
        child<QLineEdit>(&w, "edtMoney2")->setText(amountTo);
        child<QPushButton>(&w, "btQur")->click();

        QCOMPARE(listedIds(w), ids);
        QCOMPARE(child<QLabel>(&w, "Pjcount")->text(), QString::number(ids.size()));
        if (kind != InvoiceKind::Export)
            QCOMPARE(child<QLabel>(&w, "lbSumMoney")->text(), QStringLiteral("金额汇总:￥") + sum);
        // The window writes the trimmed party and amount back into their boxes.
        QCOMPARE(child<QLineEdit>(&w, "filterSKR")->text(), party.trimmed());
        QCOMPARE(child<QLineEdit>(&w, "edtMoney1")->text(), amountFrom.trimmed());
        QCOMPARE(child<QPushButton>(&w, "del")->isEnabled(), !ids.isEmpty());
        QVERIFY(m_data->dialogs.shown.isEmpty());

        // btAll clears the filters and lists every row again.
        child<QPushButton>(&w, "btAll")->click();
        QCOMPARE(listedIds(w), QList<int>({4, 3, 2, 1}));
        QVERIFY(child<QLineEdit>(&w, "filterSKR")->text().isEmpty());
        QVERIFY(child<QLineEdit>(&w, "edtMoney1")->text().isEmpty());
    }

    void invalidAmountIsMarkedAndIgnored()
    {
        QVERIFY(openData());
        QVERIFY(addInvoices(*m_data, InvoiceKind::Receipt));
        InvoiceHistoryWindow w(*m_data->core, InvoiceKind::Receipt);
        child<QLineEdit>(&w, "edtMoney1")->setText(QStringLiteral("12元"));
        child<QLineEdit>(&w, "edtMoney2")->setText(QStringLiteral("50"));
        child<QPushButton>(&w, "btQur")->click();
        // A bound that is not a number is replaced in its box by a marker text and ignored, while
        // the valid upper bound of 50 still applies, giving rows 4, 3 and 2.
        QCOMPARE(child<QLineEdit>(&w, "edtMoney1")->text(), QStringLiteral("非法数字"));
        QCOMPARE(child<QLineEdit>(&w, "edtMoney2")->text(), QStringLiteral("50"));
        QCOMPARE(listedIds(w), QList<int>({4, 3, 2}));
    }

    void periodToday()
    {
        QVERIFY(openData());
        QVERIFY(addInvoices(*m_data, InvoiceKind::Freight));
        InvoiceHistoryWindow w(*m_data->core, InvoiceKind::Freight);
        // The last-month preset keeps only the rows dated today and ten days ago, and it unchecks
        // the ignore-dates box.
        w.selectPeriod(QStringLiteral("最近一个月"));
        QCOMPARE(listedIds(w), QList<int>({2, 1}));
        QVERIFY(!child<QCheckBox>(&w, "ckNomatterRQ")->isChecked());
        const QDate today = QDate::currentDate();
        child<QDateEdit>(&w, "Date1")->setDate(today);
        // With the start after the end, a date-input message is shown and the listing stays as it
        // was.
        child<QDateEdit>(&w, "Date2")->setDate(today.addDays(-1));
        child<QPushButton>(&w, "btQur")->click();
        QCOMPARE(m_data->dialogs.lastCaption(), QStringLiteral("日期输入"));
        QCOMPARE(listedIds(w), QList<int>({2, 1}));
    }

    void templateAndNumberListsFilledOnFirstEntry()
    {
        QVERIFY(openData());
        QVERIFY(addInvoices(*m_data, InvoiceKind::Receipt));
        InvoiceHistoryWindow w(*m_data->core, InvoiceKind::Receipt);
        QComboBox *templates = child<QComboBox>(&w, "filterTemplate");
        // Lists are not filled when the window opens; the first focus-in fills them.
        QCOMPARE(templates->count(), 0);
        templates->setEditText(QStringLiteral("typed"));
        enter(templates);
        QStringList items;
        for (int i = 0; i < templates->count(); ++i)
            items << templates->itemText(i);
        // Sorted before comparing because the fill order is not part of what is checked. The blank
        // item lets the user clear the choice.
        items.sort();
        QCOMPARE(items, QStringList({"", "定额收据", "通用收据"}));
        // Filling keeps the text typed before it.
        QCOMPARE(templates->currentText(), QStringLiteral("typed"));
        enter(templates);
        // A second entry does not fill the list again, so the count stays at three.
        QCOMPARE(templates->count(), 3);

        QComboBox *numbers = child<QComboBox>(&w, "cb_PJBH");
        enter(numbers);
        QCOMPARE(numbers->count(), 4);
        QVERIFY(numbers->currentText().isEmpty());
        // Filling is no query.
        QCOMPARE(listedIds(w), QList<int>({4, 3, 2, 1}));
    }

    void leavingPartyExpandsMnemonic_data()
    {
        QTest::addColumn<InvoiceKind>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        // The code after % is trimmed and looked up in the mnemonics. "gz" and "gzj" prefix both
        // stored codes, and the expected full name is the shorter one. An unknown code just loses
        // its %, text without % is left as typed, and freight invoices expand nothing.
        QTest::newRow("receipt, code") << InvoiceKind::Receipt << " %gz " << "广州甲公司";
        QTest::newRow("receipt, unknown code") << InvoiceKind::Receipt << "%zz" << "zz";
        QTest::newRow("receipt, no %") << InvoiceKind::Receipt << "gz" << "gz";
        QTest::newRow("export, code") << InvoiceKind::Export << "%gzj" << "广州甲公司";
        QTest::newRow("freight, nothing") << InvoiceKind::Freight << "%gz" << "%gz";
    }
    void leavingPartyExpandsMnemonic()
    {
        QFETCH(InvoiceKind, kind);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        QVERIFY(openData());
        QVERIFY(m_data->exec(QStringLiteral("insert into CKPersonalInfoTable(全称, 助记码) values(?, ?), (?, ?)"),
                             {QStringLiteral("广州甲公司分部"), QStringLiteral("gzjgsfb"),
                              QStringLiteral("广州甲公司"), QStringLiteral("gzjgs")}));
        InvoiceHistoryWindow w(*m_data->core, kind);
        QLineEdit *party = child<QLineEdit>(&w, "filterSKR");
        party->setText(typed);
        leave(party);
        QCOMPARE(party->text(), after);
        QVERIFY(m_data->dialogs.shown.isEmpty());
    }

    void pickButtonWritesThePickedParty_data()
    {
        QTest::addColumn<InvoiceKind>("kind");
        QTest::addColumn<QString>("asked");
        QTest::newRow("receipt") << InvoiceKind::Receipt << "往来单位/选择购货单位";
        QTest::newRow("freight") << InvoiceKind::Freight << "往来单位/选择付款单位";
        QTest::newRow("export") << InvoiceKind::Export << "往来单位/选择购货单位";
    }
    void pickButtonWritesThePickedParty()
    {
        QFETCH(InvoiceKind, kind);
        QFETCH(QString, asked);
        QVERIFY(openData());
        InvoiceHistoryWindow w(*m_data->core, kind);
        QStringList calls;
        std::optional<QString> answer = QStringLiteral("往来甲");
        // setPersonPicker replaces the chooser. It receives a type and a caption, joined here with
        // '/' so the data row can name both.
        w.setPersonPicker([&](const QString &type, const QString &caption) {
            calls << type + QLatin1Char('/') + caption;
            return answer;
        });
        child<QPushButton>(&w, "Button2")->click();
        QCOMPARE(calls, QStringList({asked}));
        QCOMPARE(child<QLineEdit>(&w, "filterSKR")->text(), QStringLiteral("往来甲"));
        // An empty answer, as from a cancelled chooser, leaves the party box as it was.
        answer.reset();
        child<QPushButton>(&w, "Button2")->click();
        QCOMPARE(child<QLineEdit>(&w, "filterSKR")->text(), QStringLiteral("往来甲"));
    }

    void registersARange()
    {
        QVERIFY(openData());
        InvoiceHistoryWindow w(*m_data->core, InvoiceKind::Export);
        w.show();
        QGroupBox *panel = child<QGroupBox>(&w, "panelImport");
        // The registration panel stays hidden until btRecordNOs is pressed.
        QVERIFY(!panel->isVisible());
        child<QPushButton>(&w, "btRecordNOs")->click();
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->title(), QStringLiteral("登记领用连号票据"));
        // The only export invoice template is chosen.
        QCOMPARE(child<QComboBox>(&w, "cbTempName")->currentText(), QStringLiteral("通用出口发票"));
        QCOMPARE(child<QSpinBox>(&w, "CtlLen")->value(), 8);
        QCOMPARE(child<QLineEdit>(&w, "edtFPDM")->maxLength(), 20);

        // " 1 " is trimmed, so the range is 1..100, exactly the limit. Each number is zero-padded
        // to the digit count of 8; for example, 7 becomes "00000007".
        registerRange(w, QStringLiteral("1100"), QStringLiteral(" 1 "), QStringLiteral("100"));
        QStringList expected;
        for (int n = 1; n <= 100; ++n)
            expected << QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0'));
        QCOMPARE(registeredNumbers(*m_data, QStringLiteral("1100")), expected);
        QCOMPARE(m_data->dialogs.texts(), QStringList({"登记结束！"}));
        QVERIFY(child<QLabel>(&w, "lbStatus")->text().isEmpty());
        QCOMPARE(w.model()->rowCount(), 100);
        // Registration stores numbers in ascending order, and the list shows the newest first, so
        // row 0 is the last number, stored unused with the chosen template.
        QCOMPARE(w.model()->fieldValue(0, QStringLiteral("票据编号")).toString(), QStringLiteral("00000100"));
        QCOMPARE(w.model()->fieldValue(0, QStringLiteral("票据状态")).toString(), QStringLiteral("未用"));
        QCOMPARE(w.model()->fieldValue(0, QStringLiteral("模板种类")).toString(), QStringLiteral("通用出口发票"));

        child<QPushButton>(&w, "btEndImport")->click();
        QVERIFY(!panel->isVisible());
    }

    void refusesABadRange_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<bool>("noTemplate");
        QTest::addColumn<QString>("message");
        // 1..101 is 101 numbers, one over the limit. The size check is made before the template
        // check, as the last row shows.
        QTest::newRow("101 numbers") << "1" << "101" << false << "一次不能导入超过100张！";
        QTest::newRow("letters") << "a" << "5" << false << "请输入合法的编号范围，只能是数字！";
        QTest::newRow("empty end") << "1" << "" << false << "请输入合法的编号范围，只能是数字！";
        QTest::newRow("negative") << "-1" << "5" << false << "请输入合法的编号范围，只能是数字！";
        QTest::newRow("reversed") << "10" << "1" << false << "编号范围输入错误！";
        QTest::newRow("no template") << "1" << "5" << true << "模板种类不能为空！";
        QTest::newRow("no template, but 101 numbers first") << "1" << "101" << true << "一次不能导入超过100张！";
    }
    void refusesABadRange()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(bool, noTemplate);
        QFETCH(QString, message);
        QVERIFY(openData());
        InvoiceHistoryWindow w(*m_data->core, InvoiceKind::Export);
        child<QPushButton>(&w, "btRecordNOs")->click();
        if (noTemplate)
            child<QComboBox>(&w, "cbTempName")->setCurrentIndex(-1);
        registerRange(w, QStringLiteral("1100"), first, last);
        QCOMPARE(m_data->dialogs.texts(), QStringList({message}));
        // Every refused range leaves the table empty.
        QCOMPARE(storedIds(*m_data, InvoiceKind::Export), QList<int>());
    }

    void registeringTwiceReportsFourDuplicates()
    {
        QVERIFY(openData());
        InvoiceHistoryWindow w(*m_data->core, InvoiceKind::Export);
        child<QPushButton>(&w, "btRecordNOs")->click();
        registerRange(w, QStringLiteral("1100"), QStringLiteral("1"), QStringLiteral("10"));
        m_data->dialogs.clear();
        registerRange(w, QStringLiteral("1100"), QStringLiteral("1"), QStringLiteral("10"));
        // All ten numbers are skipped on the second run, yet only four duplicate notices are
        // expected before the closing message.
        QCOMPARE(m_data->dialogs.texts(),
                 QStringList({"00000001编号票据已经存在了，跳过登记了！", "00000002编号票据已经存在了，跳过登记了！",
                              "00000003编号票据已经存在了，跳过登记了！", "00000004编号票据已经存在了，跳过登记了！",
                              "登记结束！"}));
        QCOMPARE(registeredNumbers(*m_data, QStringLiteral("1100")).size(), 10);

        // Another code registers the same numbers again.
        m_data->dialogs.clear();
        // Duplicates are checked per code, so the same numbers under another code all register,
        // and the list then shows 20 rows.
        registerRange(w, QStringLiteral("2200"), QStringLiteral("1"), QStringLiteral("10"));
        QCOMPARE(m_data->dialogs.texts(), QStringList({"登记结束！"}));
        QCOMPARE(registeredNumbers(*m_data, QStringLiteral("2200")).size(), 10);
        QCOMPARE(w.model()->rowCount(), 20);
    }

    void aFailedNumberIsToldInTurnAndTheRestRegistered()
    {
        QVERIFY(openData());
        InvoiceHistoryWindow w(*m_data->core, InvoiceKind::Export);
        child<QPushButton>(&w, "btRecordNOs")->click();
        registerRange(w, QStringLiteral("1100"), QStringLiteral("2"), QStringLiteral("2"));
        // The trigger makes the insert of number 3 fail with the text "refused", which the window
        // appends to its failure message.
        QVERIFY(m_data->exec(QStringLiteral("create trigger refuse before insert on DataCKSPTable when "
                                            "new.发票编号 = '00000003' begin select raise(abort, 'refused'); end")));
        m_data->dialogs.clear();
        registerRange(w, QStringLiteral("1100"), QStringLiteral("1"), QStringLiteral("4"));
        const QStringList texts = m_data->dialogs.texts();
        QCOMPARE(texts.size(), 3);
        QCOMPARE(texts[0], QStringLiteral("00000002编号票据已经存在了，跳过登记了！"));
        QVERIFY2(texts[1].startsWith(QStringLiteral("登记票据“00000003”失败！refused")), qPrintable(texts[1]));
        QCOMPARE(texts[2], QStringLiteral("登记结束！"));
        // Number 2 is from the first run. 1 and 4 follow it, so one failure does not stop the rest
        // of the range.
        QCOMPARE(registeredNumbers(*m_data, QStringLiteral("1100")), QStringList({"00000002", "00000001", "00000004"}));
        QCOMPARE(w.model()->rowCount(), 3);
    }

    void digitCountCutsLongNumbers()
    {
        QVERIFY(openData());
        InvoiceHistoryWindow w(*m_data->core, InvoiceKind::Export);
        child<QPushButton>(&w, "btRecordNOs")->click();
        child<QSpinBox>(&w, "CtlLen")->setValue(4);
        registerRange(w, QString(), QStringLiteral("123450009"), QStringLiteral("123450011"));
        // With 4 digits kept, 123450009 becomes "0009", the last four digits. An empty code is
        // accepted.
        QCOMPARE(registeredNumbers(*m_data, QStringLiteral("")), QStringList({"0009", "0010", "0011"}));
    }

    void voidSelected_data()
    {
        QTest::addColumn<InvoiceKind>("kind");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QString>("message");
        // States of rows 1..4 afterwards. Voiding rows 1 and 3 leaves row 2 voided as before, and
        // the total drops to 0.00 because row 1's 100 was all of it.
        QTest::addColumn<QStringList>("states"); // rows 1..4 afterwards
        QTest::addColumn<QString>("sum");        // the total label afterwards; empty: none shown
        QTest::newRow("receipt, none selected")
            << InvoiceKind::Receipt << QList<int>{} << "没有点中要作废的票据!（按住ctrl+点击，可多选哦）"
            << QStringList({"已用", "作废", "未用", ""}) << "金额汇总:￥100.00";
        QTest::newRow("receipt, two rows: the voided amount leaves the total")
            << InvoiceKind::Receipt << QList<int>{1, 3} << "成功作废2条记录！"
            << QStringList({"作废", "作废", "作废", ""}) << "金额汇总:￥0.00";
        QTest::newRow("export, one row") << InvoiceKind::Export << QList<int>{4} << "成功作废1条记录！"
                                         << QStringList({"已用", "作废", "未用", "作废"}) << "";
    }
    void voidSelected()
    {
        QFETCH(InvoiceKind, kind);
        QFETCH(QList<int>, selected);
        QFETCH(QString, message);
        QFETCH(QStringList, states);
        QFETCH(QString, sum);
        QVERIFY(openData());
        QVERIFY(addInvoices(*m_data, kind));
        InvoiceHistoryWindow w(*m_data->core, kind);
        // Selection is made with mouse clicks, which need the grid on screen.
        w.show();
        selectRows(w, selected);
        child<QPushButton>(&w, "btFailedSelects")->click();
        QCOMPARE(m_data->dialogs.texts(), QStringList({message}));
        QCOMPARE(storedStates(*m_data, kind), states);
        // The list shows the new states.
        for (int id = 1; id <= 4; ++id)
            QCOMPARE(w.model()->fieldValue(rowOf(w, id), QStringLiteral("票据状态")).toString(), states[id - 1]);
        if (!sum.isEmpty())
            QCOMPARE(child<QLabel>(&w, "lbSumMoney")->text(), sum);
    }

    // At its first size on a 1366×768 desk, the receipt list shows who was
    // billed, how much and in which state without scrolling.
    void receiptListShowsCustomerAndAmountAtFirstSize()
    {
        QVERIFY(openData());
        QVERIFY(addInvoices(*m_data, InvoiceKind::Receipt));
        // Long text in other columns tries to widen the grid. The four key columns must still lie
        // wholly inside the viewport at the window's first size.
        QVERIFY(m_data->exec(QStringLiteral("update DataCheckReceipt set 其他选项=?, 销货方名称=?, 备注=?"),
                             {QStringLiteral("打印复写联,打印存根联,打印记账联,打印发票联"),
                              QStringLiteral("广州明远贸易有限公司华南分公司"),
                              QStringLiteral("三月份办公用品采购，已经核对无误")}));
        InvoiceHistoryWindow w(*m_data->core, InvoiceKind::Receipt);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.width() <= 1366 && w.height() <= 768);
        auto *grid = child<QTableView>(&w, "DBGrid1");
        const QHeaderView *header = grid->horizontalHeader();
        for (const char *column : {"票据编号", "顾客名称", "合计金额", "票据状态"}) {
            const int c = w.model()->fieldIndex(QString::fromUtf8(column));
            QVERIFY2(c >= 0, column);
            QVERIFY2(header->sectionViewportPosition(c) >= 0
                         && header->sectionViewportPosition(c) + header->sectionSize(c) <= grid->viewport()->width(),
                     column);
        }
    }

    void rowColoursFollowTheState_data()
    {
        QTest::addColumn<InvoiceKind>("kind");
        QTest::addColumn<int>("id");
        // An invalid QColor means the role gives no colour.
        QTest::addColumn<QColor>("text"); // invalid: not coloured
        QTest::addColumn<QColor>("background");
        QTest::newRow("receipt, used") << InvoiceKind::Receipt << 1 << QColor(Qt::black) << QColor(Qt::yellow);
        QTest::newRow("receipt, voided") << InvoiceKind::Receipt << 2 << QColor(Qt::white) << QColor(Qt::red);
        QTest::newRow("receipt, unused") << InvoiceKind::Receipt << 3 << QColor(Qt::black) << QColor(Qt::white);
        QTest::newRow("export, no state") << InvoiceKind::Export << 4 << QColor(Qt::black) << QColor(Qt::white);
        QTest::newRow("export, voided") << InvoiceKind::Export << 2 << QColor(Qt::white) << QColor(Qt::red);
        QTest::newRow("freight is not coloured") << InvoiceKind::Freight << 2 << QColor() << QColor();
    }
    void rowColoursFollowTheState()
    {
        QFETCH(InvoiceKind, kind);
        QFETCH(int, id);
        QFETCH(QColor, text);
        QFETCH(QColor, background);
        QVERIFY(openData());
        QVERIFY(addInvoices(*m_data, kind));
        InvoiceHistoryWindow w(*m_data->core, kind);
        const QAbstractItemModel *shown = child<QTableView>(&w, "DBGrid1")->model();
        const int row = rowOf(w, id);
        // The first and the last shown column are checked, so the colour covers the whole row.
        for (int column : {0, shown->columnCount() - 1}) {
            const QModelIndex cell = shown->index(row, column);
            QCOMPARE(cell.data(Qt::ForegroundRole).value<QColor>(), text);
            QCOMPARE(cell.data(Qt::BackgroundRole).value<QColor>(), background);
        }
    }

    void voidingRecoloursTheRow()
    {
        QVERIFY(openData());
        QVERIFY(addInvoices(*m_data, InvoiceKind::Receipt));
        InvoiceHistoryWindow w(*m_data->core, InvoiceKind::Receipt);
        w.show();
        selectRows(w, {3});
        child<QPushButton>(&w, "btFailedSelects")->click();
        // Voiding must recolour the row in the listing without reopening the window.
        const QModelIndex cell = w.model()->index(rowOf(w, 3), 1);
        QCOMPARE(cell.data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
    }

    void deleteSelectedAsksWithTheKindName()
    {
        QVERIFY(openData());
        QVERIFY(addInvoices(*m_data, InvoiceKind::Receipt));
        InvoiceHistoryWindow w(*m_data->core, InvoiceKind::Receipt);
        w.show();
        selectRows(w, {2, 4});
        // The queued true answers the confirmation; the first message asks, and the last reports.
        m_data->dialogs.answers.enqueue(true);
        child<QPushButton>(&w, "del")->click();
        QCOMPARE(m_data->dialogs.shown.first().text, QStringLiteral("确认要删除所选中的2个普通发票收据吗?"));
        QCOMPARE(m_data->dialogs.lastText(), QStringLiteral("2个普通发票收据删除成功！"));
        QCOMPARE(storedIds(*m_data, InvoiceKind::Receipt), QList<int>({3, 1}));
        QCOMPARE(listedIds(w), QList<int>({3, 1}));
    }

    // The filter lists rows 1 and 3, and btDeleteList deletes only those, leaving 4 and 2. DelAll
    // then empties the table and disables itself.
    void deleteListedAndAll()
    {
        QVERIFY(openData());
        QVERIFY(addInvoices(*m_data, InvoiceKind::Export));
        InvoiceHistoryWindow w(*m_data->core, InvoiceKind::Export);
        child<QLineEdit>(&w, "filterSKR")->setText(QStringLiteral("广州甲"));
        child<QPushButton>(&w, "btQur")->click();
        m_data->dialogs.answers.enqueue(true);
        child<QPushButton>(&w, "btDeleteList")->click();
        QCOMPARE(m_data->dialogs.lastText(), QStringLiteral("2条记录删除成功！"));
        QCOMPARE(storedIds(*m_data, InvoiceKind::Export), QList<int>({4, 2}));

        m_data->dialogs.answers.enqueue(true);
        child<QPushButton>(&w, "DelAll")->click();
        QCOMPARE(m_data->dialogs.lastText(), QStringLiteral("清空成功！共删除2条记录"));
        QCOMPARE(storedIds(*m_data, InvoiceKind::Export), QList<int>());
        QVERIFY(!child<QPushButton>(&w, "DelAll")->isEnabled());
    }

    void openEmitsKindAndId_data()
    {
        QTest::addColumn<InvoiceKind>("kind");
        QTest::addColumn<QString>("kindName");
        QTest::newRow("receipt") << InvoiceKind::Receipt << "普通发票收据";
        QTest::newRow("freight") << InvoiceKind::Freight << "国际货运发票";
        QTest::newRow("export") << InvoiceKind::Export << "出口商品发票";
    }
    void openEmitsKindAndId()
    {
        QFETCH(InvoiceKind, kind);
        QFETCH(QString, kindName);
        QVERIFY(openData());
        QVERIFY(addInvoices(*m_data, kind));
        InvoiceHistoryWindow w(*m_data->core, kind);
        w.show();
        QSignalSpy opened(&w, &InvoiceHistoryWindow::openBill);
        QTableView *grid = child<QTableView>(&w, "DBGrid1");
        const QPoint cell = cellCenter(grid, rowOf(w, 3));
        // A click selects, then the double click opens: one openBill with the kind name and the
        // id, after which the window closes as accepted.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().at(0).toString(), kindName);
        QCOMPARE(opened.first().at(1).toLongLong(), qint64(3));
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }

    void doubleClickSettingAndCancelledOpen()
    {
        QVERIFY(openData());
        QVERIFY(addInvoices(*m_data, InvoiceKind::Receipt));
        // The stored setting of "0" turns double-click opening off before the window reads it.
        m_data->core->settings().setINIConfigByname(QStringLiteral("ZPView_DBLOPEN"), QStringLiteral("0"));
        InvoiceHistoryWindow w(*m_data->core, InvoiceKind::Receipt);
        w.show();
        QVERIFY(!child<QCheckBox>(&w, "ckDBLClick")->isChecked());
        QSignalSpy opened(&w, &InvoiceHistoryWindow::openBill);
        // A direct connection runs cancelOpen inside the emission, before the window would close,
        // so it stays open.
        connect(&w, &InvoiceHistoryWindow::openBill, &w, [&w] { w.cancelOpen(); }, Qt::DirectConnection);
        QTableView *grid = child<QTableView>(&w, "DBGrid1");
        const QPoint cell = cellCenter(grid, rowOf(w, 2));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
        QCOMPARE(opened.size(), 0);
        // The button opens whatever the option says; the receiver kept the window open.
        child<QPushButton>(&w, "btOpenView")->click();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().at(1).toLongLong(), qint64(2));
        QVERIFY(w.isVisible());

        // Checking the box writes "1" back to the settings at once.
        child<QCheckBox>(&w, "ckDBLClick")->setChecked(true);
        QCOMPARE(m_data->core->settings().getINIConfigByname(QStringLiteral("ZPView_DBLOPEN")), QStringLiteral("1"));
    }

    void exportCallsExporterWithTitleAndDate_data()
    {
        QTest::addColumn<InvoiceKind>("kind");
        QTest::addColumn<QString>("title");
        QTest::newRow("receipt") << InvoiceKind::Receipt << "普通发票收据历史开票";
        QTest::newRow("freight") << InvoiceKind::Freight << "国际货运发票历史开票";
        QTest::newRow("export") << InvoiceKind::Export << "出口商品发票历史开票";
    }
    void exportCallsExporterWithTitleAndDate()
    {
        QFETCH(InvoiceKind, kind);
        QFETCH(QString, title);
        QVERIFY(openData());
        QVERIFY(addInvoices(*m_data, kind));
        InvoiceHistoryWindow w(*m_data->core, kind);
        QString exportedTitle;
        QTableView *exported = nullptr;
        // setExporter replaces the spreadsheet export. It receives the grid and a title made of
        // the kind's title and today's date as yyyy-MM-dd.
        w.setExporter([&](QTableView *grid, const QString &t) {
            exported = grid;
            exportedTitle = t;
        });
        child<QPushButton>(&w, "pri")->click();
        QCOMPARE(exported, child<QTableView>(&w, "DBGrid1"));
        QCOMPARE(exportedTitle, title + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    }

    void exportWarnsAboveFiveThousandRows()
    {
        QVERIFY(openData());
        // 5000 rows stay at the limit. The inner scope destroys the first window before the 5001st
        // row is added, and the warning then appears on opening.
        QVERIFY(test::addUnusedNumbers(*m_data, QStringLiteral("A"), 1, 5000));
        {
            InvoiceHistoryWindow w(*m_data->core, InvoiceKind::Export);
            QVERIFY(m_data->dialogs.shown.isEmpty());
        }
        QVERIFY(test::addUnusedNumbers(*m_data, QStringLiteral("A"), 5001, 5001));
        InvoiceHistoryWindow w(*m_data->core, InvoiceKind::Export);
        QCOMPARE(m_data->dialogs.texts(),
                 QStringList({"发票资料数目已经超出5000条，为了保证查询性能，请按月导出并清理！"}));
    }

    void databaseErrorIsReported()
    {
        QVERIFY(openData());
        QVERIFY(addInvoices(*m_data, InvoiceKind::Receipt));
        InvoiceHistoryWindow w(*m_data->core, InvoiceKind::Receipt);
        // Renaming the table under a live window makes refresh fail, and the database error is
        // reported under a failure caption.
        QVERIFY(m_data->exec(QStringLiteral("alter table DataCheckReceipt rename to Gone")));
        w.refresh();
        QVERIFY2(m_data->dialogs.lastText().startsWith(QStringLiteral("数据库错误,Error=")),
                 qPrintable(m_data->dialogs.lastText()));
        QCOMPARE(m_data->dialogs.lastCaption(), QStringLiteral("失败"));
    }
};

QTEST_MAIN(TestInvoiceHistoryWindow)
#include "test_invoice_history_window.moc"
