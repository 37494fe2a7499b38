/*
 * Drives WaybillHistoryWindow against a fresh test database holding four waybills and checks what
 * it lists, counts and totals, and how it filters, sorts, deletes, opens, tracks and exports them.
 * Each test builds the window on `m_data->core`, acts through child widgets found by object name
 * or through its public calls, and then compares `listedIds` (rows held by the window's model)
 * with `storedIds` (rows in `DataKDDTable`). Dialogs are not shown for real: answers and inputs
 * are queued on `m_data->dialogs` before the action that asks, and its recorded texts and captions
 * are checked afterwards. The person picker, the URL opener and the exporter are replaced by
 * lambdas, so the tests can record what was asked for and return a chosen answer.
 */
#include "history/HistoryQuery.h"
#include "sheets/SpreadsheetReader.h"
#include "store/SqlListModel.h"
#include "support/TestData.h"
#include "support/Widgets.h"
#include "ui/grid/GridExport.h"
#include "ui/history/WaybillHistoryWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace moque;
using ui::WaybillHistoryWindow;
using test::child;

namespace {

// Four waybills, 流水号 1..4: the newest sent today, the oldest over a year ago.
// A company name of one row is the contact of another; fees with a unit, a
// leading blank and a blank fee.
bool addWaybills(const test::TestData &data)
{
    // One waybill as inserted. `daysAgo` becomes `寄件日期` counted back from today, so the period
    // filters give the same result on any day.
    struct Row
    {
        int id;
        QString receiver, receiverContact, sender, senderContact;
        int daysAgo;
        QString templateName, number, fee;
    };
    // The order of rows here sets no list order; the window's own default sort lists 流水号 4, 3, 2,
    // 1.
    const QList<Row> rows{
        {1, "广州甲公司", "张三", "深圳乙", "李四", 0, "顺丰", "SF001", "10"},
        {2, "北京丙", "广州甲公司", "上海丁", "王五", 10, "圆通", "YT002", "20元"},
        {3, "广州甲公司分部", "", "深圳乙", "", 100, "顺丰", "SF003", " 5.5"},
        {4, "上海戊", "赵六", "北京己", "", 400, "韵达", "YD004", ""},
    };
    // Read once, so that every row is dated from the same day even if the loop runs past midnight.
    const QDate today = QDate::currentDate();
    for (const Row &r : rows)
        if (!data.exec("insert into DataKDDTable(流水号, 收件单位, 收件联系人, 寄件单位, 寄件联系人, 寄件日期, "
                       "模板种类, 快递单号, 总费用) values(?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       {r.id, r.receiver, r.receiverContact, r.sender, r.senderContact,
                        today.addDays(-r.daysAgo).toString(Qt::ISODate), r.templateName, r.number, r.fee}))
            return false;
    // Any failed insert returns false at once and leaves the rows already inserted, so `init`
    // fails through its QVERIFY.
    return true;
}

// Reads 流水号 from the rows the window's model holds now, in display order. For a long history this
// is only the rows read so far, not every matching row.
QList<int> listedIds(WaybillHistoryWindow &w)
{
    QList<int> ids;
    for (int r = 0; r < w.model()->rowCount(); ++r)
        ids << w.model()->fieldValue(r, QStringLiteral("流水号")).toInt();
    return ids;
}

// Reads the table directly, sorted by 流水号 in descending order, so that the result can be compared
// with `listedIds` after a delete.
QList<int> storedIds(const test::TestData &data)
{
    QSqlQuery q(data.db());
    q.exec(QStringLiteral("select 流水号 from DataKDDTable order by 流水号 desc"));
    QList<int> ids;
    while (q.next())
        ids << q.value(0).toInt();
    return ids;
}

// Returns -1 when the waybill is not listed, because `indexOf` finds nothing.
int rowOf(WaybillHistoryWindow &w, int id)
{
    return int(listedIds(w).indexOf(id));
}

// Centre of the first cell of a grid row, used as the point for simulated mouse clicks.
QPoint cellCenter(QTableView *grid, int row)
{
    return grid->visualRect(grid->model()->index(row, 0)).center();
}

} // namespace

class TestWaybillHistoryWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestData> m_data;

private Q_SLOTS:
    // Qt runs this before every test function and before every data row, so each case starts from
    // its own database holding exactly the four waybills.
    void init()
    {
        m_data = std::make_unique<test::TestData>();
        QVERIFY(m_data->open());
        QVERIFY(addWaybills(*m_data));
    }
    // Destroys the test data after each case, so no window or row carries over into the next one.
    void cleanup() { m_data.reset(); }

    void opensWithEveryRowNewestFirstAndTheTotal()
    {
        WaybillHistoryWindow w(*m_data->core);
        QCOMPARE(w.objectName(), QStringLiteral("fmSearch_KDD"));
        QCOMPARE(w.windowTitle(), QStringLiteral("快递单查询"));
        // The default order is by 流水号, newest first.
        QCOMPARE(listedIds(w), QList<int>({4, 3, 2, 1}));
        QCOMPARE(child<QLabel>(&w, "Pjcount")->text(), QStringLiteral("4"));
        // 10 + 20元 + " 5.5"; the blank fee is left out.
        QCOMPARE(child<QLabel>(&w, "lbSumMoney")->text(), QStringLiteral("总费用汇总:￥35.5"));
        QTableView *grid = child<QTableView>(&w, "gridKDD");
        QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("流水号"));
        // By default dates are ignored: the "any date" box starts ticked, the start date is
        // disabled and matching is by substring.
        QVERIFY(child<QCheckBox>(&w, "ckNomatterRQ")->isChecked());
        QVERIFY(!child<QDateEdit>(&w, "Date1")->isEnabled());
        QVERIFY(child<QRadioButton>(&w, "rbContains")->isChecked());
        QStringList templates;
        QComboBox *templateBox = child<QComboBox>(&w, "filterTemplate");
        for (int i = 0; i < templateBox->count(); ++i)
            templates << templateBox->itemText(i);
        // Sorted before comparing so that the test does not depend on the order of the combo box;
        // the blank entry stands for "any template".
        templates.sort();
        QCOMPARE(templates, QStringList({"", "圆通", "韵达", "顺丰"}));
    }

    void emptyTableDisablesDeleteAndExport()
    {
        // Every row is deleted before the window opens, so it starts on an empty list.
        QVERIFY(m_data->exec(QStringLiteral("delete from DataKDDTable")));
        WaybillHistoryWindow w(*m_data->core);
        QCOMPARE(child<QLabel>(&w, "Pjcount")->text(), QStringLiteral("0"));
        // With no fees the total keeps its prefix and shows no number, not zero.
        QCOMPARE(child<QLabel>(&w, "lbSumMoney")->text(), QStringLiteral("总费用汇总:￥"));
        QVERIFY(!child<QPushButton>(&w, "del")->isEnabled());
        QVERIFY(!child<QPushButton>(&w, "pri")->isEnabled());
    }

    // Each row sets the four filter texts and the match mode, then gives the 流水号 expected in the
    // list and the total fee they add up to.
    void filtersNarrowListAndTotal_data()
    {
        QTest::addColumn<QString>("receiver");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<QString>("sum");
        // The padding is trimmed before matching. "Contains" then finds 1 (company), 2 (the
        // contact field) and 3 (company 广州甲公司分部): 10 + 20 + 5.5 = 35.5.
        QTest::newRow("receiver contains: company or contact") << " 广州甲公司 " << "" << "" << "" << false
                                                             << QList<int>{3, 2, 1} << "35.5";
        // Exact matching drops 3, whose company only starts with the text: 10 + 20 = 30.
        QTest::newRow("receiver exact: company or contact") << "广州甲公司" << "" << "" << "" << true
                                                           << QList<int>{2, 1} << "30";
        QTest::newRow("sender contact exact") << "" << "李四" << "" << "" << true << QList<int>{1} << "10";
        // Only 1 and 3 have a sender company containing 深圳: 10 + 5.5 = 15.5.
        QTest::newRow("sender company contains") << "" << "深圳" << "" << "" << false << QList<int>{3, 1} << "15.5";
        QTest::newRow("template exact") << "" << "" << "顺丰" << "" << true << QList<int>{3, 1} << "15.5";
        // In exact mode a template must match the whole name, so part of a name finds nothing and
        // the total stays empty.
        QTest::newRow("template exact, part of a name") << "" << "" << "顺" << "" << true << QList<int>{} << "";
        QTest::newRow("number contains") << "" << "" << "" << "SF0" << false << QList<int>{3, 1} << "15.5";
        QTest::newRow("number exact") << "" << "" << "" << "SF0" << true << QList<int>{} << "";
        // The filters are combined: only waybill 1 meets all four, and in contains mode "001"
        // matches its number SF001.
        QTest::newRow("every filter applies") << "广州甲公司" << "深圳乙" << "顺丰" << "001" << false
                                              << QList<int>{1} << "10";
        // Waybill 4 matches but its fee is blank, so the total shows no number.
        QTest::newRow("blank fee only") << "上海戊" << "" << "" << "" << true << QList<int>{4} << "";
    }
    void filtersNarrowListAndTotal()
    {
        QFETCH(QString, receiver);
        QFETCH(QString, sender);
        QFETCH(QString, templateName);
        QFETCH(QString, number);
        QFETCH(bool, exact);
        QFETCH(QList<int>, ids);
        QFETCH(QString, sum);
        WaybillHistoryWindow w(*m_data->core);
        w.show();
        // The match mode is set before the texts, and nothing is queried until the query button is
        // clicked.
        child<QRadioButton>(&w, exact ? "rbExact" : "rbContains")->setChecked(true);
        child<QLineEdit>(&w, "filterSKR")->setText(receiver);
        child<QLineEdit>(&w, "filterOutComp")->setText(sender);
        child<QComboBox>(&w, "filterTemplate")->setEditText(templateName);
        child<QComboBox>(&w, "cb_PJBH")->setEditText(number);
        child<QPushButton>(&w, "btQur")->click();

        QCOMPARE(listedIds(w), ids);
        QCOMPARE(child<QLabel>(&w, "Pjcount")->text(), QString::number(ids.size()));
        QCOMPARE(child<QLabel>(&w, "lbSumMoney")->text(), QStringLiteral("总费用汇总:￥") + sum);
        // After the query the receiver box holds the trimmed text.
        QCOMPARE(child<QLineEdit>(&w, "filterSKR")->text(), receiver.trimmed());
        QCOMPARE(child<QPushButton>(&w, "del")->isEnabled(), !ids.isEmpty());
        // No dialog is shown for any filter, including one that finds nothing.
        QVERIFY(m_data->dialogs.shown.isEmpty());

        // The "all" button clears the filters and lists every waybill again.
        child<QPushButton>(&w, "btAll")->click();
        QCOMPARE(listedIds(w), QList<int>({4, 3, 2, 1}));
        QVERIFY(child<QLineEdit>(&w, "filterSKR")->text().isEmpty());
    }

    void choosingTemplateOrMatchModeQueriesAtOnce()
    {
        WaybillHistoryWindow w(*m_data->core);
        QComboBox *templateBox = child<QComboBox>(&w, "filterTemplate");
        // Choosing a template in the list queries at once, with no click on the query button.
        templateBox->setCurrentIndex(templateBox->findText(QStringLiteral("圆通")));
        QCOMPARE(listedIds(w), QList<int>({2}));
        child<QLineEdit>(&w, "filterSKR")->setText(QStringLiteral("北京"));
        // Switching the match mode also queries at once. No receiver is exactly 北京, so the list is
        // empty, while "contains" finds 北京丙 (waybill 2).
        child<QRadioButton>(&w, "rbExact")->setChecked(true);
        QCOMPARE(listedIds(w), QList<int>({}));
        child<QRadioButton>(&w, "rbContains")->setChecked(true);
        QCOMPARE(listedIds(w), QList<int>({2}));
    }

    // The waybills are 0, 10, 100 and 400 days old, so "week" keeps only 1, "month" and "three
    // months" keep 1 and 2, and "year" adds 3.
    void periodNodes_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("today") << "今天" << QList<int>{1};
        QTest::newRow("week") << "最近一周" << QList<int>{1};
        QTest::newRow("month: day 30 back included") << "最近一个月" << QList<int>{2, 1};
        QTest::newRow("three months") << "最近三个月" << QList<int>{2, 1};
        QTest::newRow("year") << "最近一年" << QList<int>{3, 2, 1};
    }
    void periodNodes()
    {
        QFETCH(QString, node);
        QFETCH(QList<int>, ids);
        WaybillHistoryWindow w(*m_data->core);
        w.show();
        // A previous filter is reset by the period.
        child<QLineEdit>(&w, "filterSKR")->setText(QStringLiteral("上海戊"));
        // This query leaves the list on waybill 4 alone, so the later comparison shows that the
        // period replaced the filter.
        child<QPushButton>(&w, "btQur")->click();
        QTreeWidget *tree = child<QTreeWidget>(&w, "ATreeView1");
        const QList<QTreeWidgetItem *> items = tree->findItems(node, Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        // The node is clicked with the mouse, not selected in code, so that the tree's click
        // handling runs.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(items.first()).center());
        QCOMPARE(listedIds(w), ids);
        QVERIFY(!child<QCheckBox>(&w, "ckNomatterRQ")->isChecked());
        QVERIFY(child<QLineEdit>(&w, "filterSKR")->text().isEmpty());
        // The end date of every period is today, and choosing a period unticks "any date".
        QCOMPARE(child<QDateEdit>(&w, "Date2")->date(), QDate::currentDate());
    }

    void otherPeriodSetsDatesWithoutQuery()
    {
        WaybillHistoryWindow w(*m_data->core);
        // Choosing a period by name through the public call has the same effect as clicking its
        // tree node.
        w.selectPeriod(QStringLiteral("今天"));
        QCOMPARE(listedIds(w), QList<int>({1}));
        // This period only shows a hint and sets the dates: the start goes back 548 days and "any
        // date" is unticked. The list stays as it was until the query button is clicked; then all
        // four waybills fall inside the range.
        w.selectPeriod(QStringLiteral("其他日期"));
        QCOMPARE(m_data->dialogs.lastText(), QStringLiteral("请选择右侧限定的起始年月日~再点击【查询】按钮"));
        QCOMPARE(child<QDateEdit>(&w, "Date1")->date(), QDate::currentDate().addDays(-548));
        QVERIFY(!child<QCheckBox>(&w, "ckNomatterRQ")->isChecked());
        QCOMPARE(listedIds(w), QList<int>({1}));
        child<QPushButton>(&w, "btQur")->click();
        QCOMPARE(listedIds(w), QList<int>({4, 3, 2, 1}));
    }

    void reversedDatesShowErrorAndKeepList()
    {
        WaybillHistoryWindow w(*m_data->core);
        const QDate today = QDate::currentDate();
        // Changing a date unticks "any date", so the query uses these dates.
        child<QDateEdit>(&w, "Date1")->setDate(today);
        child<QDateEdit>(&w, "Date2")->setDate(today.addDays(-1));
        QVERIFY(!child<QCheckBox>(&w, "ckNomatterRQ")->isChecked());
        child<QPushButton>(&w, "btQur")->click();
        // The message quotes both dates in ISO form, start first, joined by `>`.
        QCOMPARE(m_data->dialogs.lastText(), QStringLiteral("日期选择有误:\"") + today.toString(Qt::ISODate)
                                                  + QStringLiteral("\">\"") + today.addDays(-1).toString(Qt::ISODate)
                                                  + QLatin1Char('"'));
        QCOMPARE(m_data->dialogs.lastCaption(), QStringLiteral("日期输入"));
        // The failed query leaves the previous list as it was.
        QCOMPARE(listedIds(w), QList<int>({4, 3, 2, 1}));
    }

    void sameQueryRunsOnceUntilRefreshed()
    {
        WaybillHistoryWindow w(*m_data->core);
        // The row is added behind the window's back. Clicking the query button again with the same
        // filters does not read the table again, and only `refresh` lists waybill 5.
        QVERIFY(m_data->exec(QStringLiteral("insert into DataKDDTable(流水号, 模板种类) values(5, '顺丰')")));
        child<QPushButton>(&w, "btQur")->click();
        QCOMPARE(listedIds(w), QList<int>({4, 3, 2, 1}));
        w.refresh();
        QCOMPARE(listedIds(w), QList<int>({5, 4, 3, 2, 1}));
    }

    void headerClickSortsDescending()
    {
        WaybillHistoryWindow w(*m_data->core);
        w.show();
        QTableView *grid = child<QTableView>(&w, "gridKDD");
        const int column = w.model()->fieldIndex(QStringLiteral("快递单号"));
        QVERIFY(column >= 0);
        // The signal is emitted directly, without a real header click, to sort by this column.
        Q_EMIT grid->horizontalHeader()->sectionClicked(column);
        QCOMPARE(w.sortColumn(), QStringLiteral("快递单号"));
        // Descending by text, so YT002 comes before YD004, which comes before the two SF numbers.
        QCOMPARE(listedIds(w), QList<int>({2, 4, 3, 1})); // YT002, YD004, SF003, SF001
    }

    void enterExpandsPartyMnemonic_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expanded");
        // A leading `%` in a typed code selects "contains" matching of the code (jgs is part of
        // gzjgs). Without it the code must match the whole code. Either way the box is replaced by
        // the full name from the address table.
        QTest::newRow("receiver, contains code") << "filterSKR" << " %jgs " << "广州甲公司";
        QTest::newRow("sender, exact code") << "filterOutComp" << "gzjgs" << "广州甲公司";
        // If no code matches, the box keeps the typed text, trimmed.
        QTest::newRow("no entry: trimmed text stays") << "filterSKR" << " %zz " << "%zz";
    }
    void enterExpandsPartyMnemonic()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, expanded);
        // One address-book entry whose code the cases can type.
        QVERIFY(m_data->exec(QStringLiteral("insert into CKPersonalInfoTable(全称, 助记码) values(?, ?)"),
                             {QStringLiteral("广州甲公司"), QStringLiteral("gzjgs")}));
        WaybillHistoryWindow w(*m_data->core);
        w.show();
        QLineEdit *edit = child<QLineEdit>(&w, qPrintable(box));
        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(edit->text(), expanded);
        // Return only expands the code and does not accept or close the window.
        QVERIFY(w.isVisible());
    }

    void pickButtonsWriteThePickedParty()
    {
        WaybillHistoryWindow w(*m_data->core);
        QStringList asked;
        // The picker records the party type and caption it is asked with. It returns nothing for
        // one caption to stand for a cancelled pick.
        w.setPersonPicker([&](const QString &type, const QString &caption) -> std::optional<QString> {
            asked << type + QLatin1Char('/') + caption;
            if (caption == QStringLiteral("选择发件单位"))
                return std::nullopt;
            return QStringLiteral("我方公司");
        });
        child<QLineEdit>(&w, "filterOutComp")->setText(QStringLiteral("kept"));
        // Button2 asks with type 我方单位 and its pick fills the receiver box. Button3's cancelled
        // pick leaves the sender box unchanged.
        child<QPushButton>(&w, "Button2")->click();
        child<QPushButton>(&w, "Button3")->click();
        QCOMPARE(asked, QStringList({"我方单位/选择寄件单位", "往来单位/选择发件单位"}));
        QCOMPARE(child<QLineEdit>(&w, "filterSKR")->text(), QStringLiteral("我方公司"));
        QCOMPARE(child<QLineEdit>(&w, "filterOutComp")->text(), QStringLiteral("kept"));
    }

    void leavingPartyFilterForAFieldPicksFromAddressBook()
    {
        WaybillHistoryWindow w(*m_data->core);
        QStringList asked;
        w.setPersonPicker([&](const QString &type, const QString &caption) -> std::optional<QString> {
            asked << type + QLatin1Char('/') + caption;
            return QStringLiteral("往来甲");
        });
        w.show();
        w.activateWindow();
        // The window must be active for real focus changes, because the pick is triggered by focus
        // leaving the field.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QLineEdit *receiver = child<QLineEdit>(&w, "filterSKR");
        receiver->setFocus();
        // Tab moves the focus from the receiver box to the sender box. Leaving the receiver box
        // asks the picker once, with type 往来单位, and writes its answer into the box.
        QTest::keyClick(receiver, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QCOMPARE(asked, QStringList({"往来单位/选择收件单位"}));
        QCOMPARE(receiver->text(), QStringLiteral("往来甲"));

        // A button takes the focus for its own action: no address book.
        QLineEdit *sender = child<QLineEdit>(&w, "filterOutComp");
        QVERIFY(sender->hasFocus());
        QPushButton *query = child<QPushButton>(&w, "btQur");
        // Focus leaving the sender box for the query button must not ask again. `asked` keeps one
        // entry and the sender box stays empty.
        QTest::mouseClick(query, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(asked.size(), 1);
        QVERIFY(sender->text().isEmpty());
    }

    void deleteSelectedAsksAndDeletesOnlySelected_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QList<int>>("remaining");
        // Waybills 3 and 1 are selected, so "yes" leaves 4 and 2, and "no" leaves all four in both
        // the table and the list.
        QTest::newRow("yes") << true << QList<int>{4, 2};
        QTest::newRow("no") << false << QList<int>{4, 3, 2, 1};
    }
    void deleteSelectedAsksAndDeletesOnlySelected()
    {
        QFETCH(bool, confirm);
        QFETCH(QList<int>, remaining);
        WaybillHistoryWindow w(*m_data->core);
        w.show();
        QTableView *grid = child<QTableView>(&w, "gridKDD");
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCenter(grid, rowOf(w, 3)));
        // The Control modifier adds waybill 1 to the selection that already holds waybill 3.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, cellCenter(grid, rowOf(w, 1)));
        // The answer is queued before the click, because the stubbed question takes it from the
        // queue while the button's handler runs.
        m_data->dialogs.answers.enqueue(confirm);
        child<QPushButton>(&w, "del")->click();

        QCOMPARE(m_data->dialogs.shown.first().kind, QStringLiteral("ask"));
        QCOMPARE(m_data->dialogs.shown.first().text, QStringLiteral("确认要删除所选中的2个快递单吗?"));
        QCOMPARE(m_data->dialogs.shown.first().caption, QStringLiteral("删除确认"));
        QCOMPARE(storedIds(*m_data), remaining);
        QCOMPARE(listedIds(w), remaining);
        if (confirm)
            QCOMPARE(m_data->dialogs.lastText(), QStringLiteral("2个快递单删除成功！"));
        else
            QCOMPARE(m_data->dialogs.shown.size(), 1);
    }

    void deleteListedDeletesOnlyListed()
    {
        WaybillHistoryWindow w(*m_data->core);
        child<QLineEdit>(&w, "filterSKR")->setText(QStringLiteral("广州甲公司"));
        child<QPushButton>(&w, "btQur")->click();
        // The filter keeps waybills 1-3; "delete listed" acts on these and not on the whole table.
        QCOMPARE(listedIds(w), QList<int>({3, 2, 1}));

        // Declined first: the table keeps all four rows. The second, accepted click then removes
        // only the three listed rows.
        m_data->dialogs.answers.enqueue(false);
        child<QPushButton>(&w, "btDeleteList")->click();
        QCOMPARE(m_data->dialogs.lastText(), QStringLiteral("此操作将删除当前查询到的所有记录，确定删除吗？"));
        QCOMPARE(storedIds(*m_data), QList<int>({4, 3, 2, 1}));

        m_data->dialogs.answers.enqueue(true);
        child<QPushButton>(&w, "btDeleteList")->click();
        QCOMPARE(m_data->dialogs.lastText(), QStringLiteral("3条记录删除成功！"));
        QCOMPARE(storedIds(*m_data), QList<int>({4}));
        QCOMPARE(listedIds(w), QList<int>({}));
    }

    void deleteAllEmptiesTableOncePerOpening()
    {
        WaybillHistoryWindow w(*m_data->core);
        m_data->dialogs.answers.enqueue(true);
        child<QPushButton>(&w, "DelAll")->click();
        // The first dialog is the question; the last reports the 4 rows that were cleared.
        QCOMPARE(m_data->dialogs.shown.first().text, QStringLiteral("清空操作将删除所有保存的历史开票数据，确定要清空吗？"));
        QCOMPARE(m_data->dialogs.lastText(), QStringLiteral("清空成功！共删除4条记录"));
        QCOMPARE(storedIds(*m_data), QList<int>({}));
        QCOMPARE(listedIds(w), QList<int>({}));
        // After one clear the button stays disabled for as long as this window is open.
        QVERIFY(!child<QPushButton>(&w, "DelAll")->isEnabled());
    }

    void doubleClickOpensOnlyWhenTicked_data()
    {
        QTest::addColumn<bool>("ticked");
        QTest::newRow("ticked") << true;
        QTest::newRow("unticked") << false;
    }
    void doubleClickOpensOnlyWhenTicked()
    {
        QFETCH(bool, ticked);
        WaybillHistoryWindow w(*m_data->core);
        w.show();
        QCheckBox *box = child<QCheckBox>(&w, "ckDBLClick");
        // The tick is saved under KDDView_DBLOPEN. With nothing saved it starts ticked.
        QVERIFY(box->isChecked()); // no stored value means ticked
        // The box is toggled away and back so that it emits a change in both cases and the setting
        // is written as "1" or "0".
        box->setChecked(!ticked);
        box->setChecked(ticked);
        QCOMPARE(m_data->core->settings().getINIConfigByname(QStringLiteral("KDDView_DBLOPEN")),
                 ticked ? QStringLiteral("1") : QStringLiteral("0"));
        QSignalSpy opened(&w, &WaybillHistoryWindow::openBillRequested);
        QTableView *grid = child<QTableView>(&w, "gridKDD");
        const QPoint cell = cellCenter(grid, rowOf(w, 2));
        // A single click first makes waybill 2 the current row, which the double click then opens.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
        if (ticked) {
            // A double click, with the box ticked, emits the template name and 流水号 of the current
            // row, then accepts and hides the window.
            QCOMPARE(opened.size(), 1);
            QCOMPARE(opened.first().at(0).toString(), QStringLiteral("圆通"));
            QCOMPARE(opened.first().at(1).toInt(), 2);
            QVERIFY(!w.isVisible());
            QCOMPARE(w.result(), int(QDialog::Accepted));
            return;
        }
        QCOMPARE(opened.size(), 0);
        QVERIFY(w.isVisible());
        // The button opens whatever the option says.
        child<QPushButton>(&w, "btOpenView")->click();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().at(1).toInt(), 2);

        // A new window reads the saved "0", so its box starts unticked.
        WaybillHistoryWindow reopened(*m_data->core);
        QVERIFY(!child<QCheckBox>(&reopened, "ckDBLClick")->isChecked());
    }

    void cancelledOpenKeepsWindowOpen()
    {
        WaybillHistoryWindow w(*m_data->core);
        w.show();
        // A direct connection runs `cancelOpen` inside the emit, before the window returns from
        // handling the button. The window stays open.
        connect(&w, &WaybillHistoryWindow::openBillRequested, &w, [&w] { w.cancelOpen(); }, Qt::DirectConnection);
        child<QPushButton>(&w, "btOpenView")->click();
        QVERIFY(w.isVisible());
    }

    void exportCallsExporterWithTitleAndDate()
    {
        WaybillHistoryWindow w(*m_data->core);
        QString title;
        QTableView *exported = nullptr;
        // The exporter gets the grid itself and a title made of a fixed prefix and today's date in
        // yyyy-MM-dd form.
        w.setExporter([&](QTableView *grid, const QString &t) {
            exported = grid;
            title = t;
        });
        child<QPushButton>(&w, "pri")->click();
        QCOMPARE(exported, child<QTableView>(&w, "gridKDD"));
        QCOMPARE(title, QStringLiteral("快递单历史开票") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    }

    void trackingOpensTheCourierPage_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("message");
        // Each known template maps to a courier code in the tracking link, with the waybill number
        // appended.
        QTest::newRow("顺丰") << 3 << "https://www.kuaidi100.com/chaxun?com=shunfeng&nu=SF003" << "";
        QTest::newRow("圆通") << 2 << "https://www.kuaidi100.com/chaxun?com=yuantong&nu=YT002" << "";
        // Waybill 5 has no number and waybill 6 has a template the window cannot map to a courier.
        // In both cases nothing is opened and one message is shown; the second message quotes the
        // template and the number.
        QTest::newRow("no number") << 5 << "" << "该快递单没有快递单号，请先补录入单号！";
        QTest::newRow("courier unknown") << 6 << "" << "无法从模板种类【通用快递单】得知快递公司，请到快递公司网站查询单号TY006！";
    }
    void trackingOpensTheCourierPage()
    {
        QFETCH(int, id);
        QFETCH(QString, url);
        QFETCH(QString, message);
        QVERIFY(m_data->exec("insert into DataKDDTable(流水号, 寄件日期, 模板种类, 快递单号) values(?, ?, ?, ?)",
                             {5, QDate::currentDate().toString(Qt::ISODate), QStringLiteral("韵达"), QString()}));
        QVERIFY(m_data->exec("insert into DataKDDTable(流水号, 寄件日期, 模板种类, 快递单号) values(?, ?, ?, ?)",
                             {6, QDate::currentDate().toString(Qt::ISODate), QStringLiteral("通用快递单"),
                              QStringLiteral("TY006")}));
        WaybillHistoryWindow w(*m_data->core);
        QStringList opened;
        w.setUrlOpener([&](const QUrl &u) {
            opened << u.toString();
            return true;
        });
        // Tracking uses the grid's current row, so it is set here without a click.
        child<QTableView>(&w, "gridKDD")->setCurrentIndex(w.model()->index(rowOf(w, id), 0));
        // Cleared so that only the messages from tracking are compared.
        m_data->dialogs.clear();
        w.trackCurrentRow();
        QCOMPARE(opened, url.isEmpty() ? QStringList() : QStringList{url});
        QCOMPARE(m_data->dialogs.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    void trackingWithoutBrowserSaysSo()
    {
        WaybillHistoryWindow w(*m_data->core);
        // An opener that reports failure makes the window show a message about the browser.
        w.setUrlOpener([](const QUrl &) { return false; });
        child<QTableView>(&w, "gridKDD")->setCurrentIndex(w.model()->index(rowOf(w, 1), 0));
        w.trackCurrentRow();
        QCOMPARE(m_data->dialogs.lastText(), QStringLiteral("网页打开失败，请确认已安装浏览器！"));
    }

    void supplementWritesCurrentRow()
    {
        WaybillHistoryWindow w(*m_data->core);
        QTableView *grid = child<QTableView>(&w, "gridKDD");
        grid->setCurrentIndex(w.model()->index(rowOf(w, 3), 0));
        // The queued input contains a quote, and it must be stored and shown exactly as typed.
        m_data->dialogs.inputs.enqueue(QStringLiteral("SF'999"));
        w.supplementNumber();
        // The prompt that asks for the number is recorded as the last dialog.
        QCOMPARE(m_data->dialogs.shown.last().text, QStringLiteral("补录,输入已发出的快递单号"));
        QCOMPARE(m_data->scalar(QStringLiteral("select 快递单号 from DataKDDTable where 流水号=3")).toString(),
                 QStringLiteral("SF'999"));
        // The list shows the new number as well as the table, with no refresh.
        QCOMPARE(w.model()->fieldValue(rowOf(w, 3), QStringLiteral("快递单号")).toString(), QStringLiteral("SF'999"));
        // Cancelling changes nothing.
        w.supplementRemark();
        QVERIFY(m_data->scalar(QStringLiteral("select 备注 from DataKDDTable where 流水号=3")).isNull());
    }

    // A long history lists its first rows at once and reads on as the grid
    // scrolls; the count, the total, sorting, selecting all, exporting and
    // "删除列出" still take in every matching row.
    void longListReadsItsRowsAsShownAndActsOnEveryRow()
    {
        // Seven rows more than three pages, so the list needs several reads. Each row has fee 1
        // and numbers from 100, so it sorts below the four test waybills by 流水号.
        const int added = 3 * history::listPageSize + 7;
        // One transaction for all the inserts, so they are written together.
        QVERIFY(m_data->db().transaction());
        for (int i = 0; i < added; ++i)
            QVERIFY(m_data->exec("insert into DataKDDTable(流水号, 收件单位, 模板种类, 总费用) values(?, ?, ?, ?)",
                                 {100 + i, QStringLiteral("客户%1").arg(i, 4, 10, QLatin1Char('0')),
                                  QStringLiteral("顺丰"), QStringLiteral("1")}));
        QVERIFY(m_data->db().commit());
        const int all = added + 4;
        WaybillHistoryWindow w(*m_data->core);
        w.show();
        // Only the first page is read at first, yet the count and the total cover every row: 35.5
        // from the four test waybills plus 1 for each added row.
        QCOMPARE(w.model()->rowCount(), history::listPageSize);
        QCOMPARE(child<QLabel>(&w, "Pjcount")->text(), QString::number(all));
        QCOMPARE(child<QLabel>(&w, "lbSumMoney")->text(), QStringLiteral("总费用汇总:￥") + QString::number(35.5 + added));

        // Sorted by receiver: the two oldest rows, far beyond the first page by number, come first.
        QTableView *grid = child<QTableView>(&w, "gridKDD");
        Q_EMIT grid->horizontalHeader()->sectionClicked(w.model()->fieldIndex(QStringLiteral("收件单位")));
        // Descending by receiver text, the two 广州甲公司 rows come before every 客户 name, and the
        // highest-numbered 客户 row is the last one added.
        QCOMPARE(listedIds(w).mid(0, 3), QList<int>({3, 1, 100 + added - 1})); // 广州甲公司分部, 广州甲公司, 客户0606

        // Scrolling to the end of the grid reads more.
        grid->scrollToBottom();
        QCoreApplication::processEvents();
        // More rows are read when the grid is scrolled to its end.
        QVERIFY(w.model()->rowCount() > history::listPageSize);

        QString exported;
        w.setExporter([&](QTableView *shown, const QString &title) {
            // The real spreadsheet export runs, and only the step that opens the file is replaced,
            // so the test can read the file back.
            ui::exportGridToSpreadsheet(shown, title, m_data->dialogs, [&](const QUrl &url) {
                exported = url.toLocalFile();
                return true;
            });
        });
        child<QPushButton>(&w, "pri")->click();
        // One header row plus every matching row, not just the rows read so far.
        QCOMPARE(sheets::SpreadsheetReader::readFirstSheet(exported).size(), 1 + all);
        QFile::remove(exported);

        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
        // Select-all covers every matching row, and the delete question counts all of them.
        QCOMPARE(grid->selectionModel()->selectedRows().size(), all);
        m_data->dialogs.clear();
        // Declined, so nothing is deleted here.
        m_data->dialogs.answers.enqueue(false);
        child<QPushButton>(&w, "del")->click();
        QCOMPARE(m_data->dialogs.lastText(), QStringLiteral("确认要删除所选中的%1个快递单吗?").arg(all));

        child<QLineEdit>(&w, "filterSKR")->setText(QStringLiteral("客户"));
        child<QPushButton>(&w, "btQur")->click();
        // A new query starts again from a single page, while the count still covers all the
        // matching rows.
        QCOMPARE(w.model()->rowCount(), history::listPageSize);
        QCOMPARE(child<QLabel>(&w, "Pjcount")->text(), QString::number(added));
        m_data->dialogs.answers.enqueue(true);
        child<QPushButton>(&w, "btDeleteList")->click();
        QCOMPARE(m_data->dialogs.lastText(), QStringLiteral("%1条记录删除成功！").arg(added));
        // Every added row matched the filter and is deleted, including those never read into the
        // list. Only the four test waybills remain.
        QCOMPARE(storedIds(*m_data), QList<int>({4, 3, 2, 1}));
    }
};

// `QTEST_MAIN` supplies `main`. The `.moc` include is needed because the Q_OBJECT test class is
// declared in this source file.
QTEST_MAIN(TestWaybillHistoryWindow)
#include "test_waybill_history_window.moc"
