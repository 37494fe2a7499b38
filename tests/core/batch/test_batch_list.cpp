// The batch print list over ReceiverList and its one-job print: filters,
// in-place edits, clearing, the recipient written over the waybill's values,
// a job that is cancelled or loses its printer keeping every row, and each
// printed row marked with its time and template, only once it went to the device.

#include "app/FontSetup.h"
#include "batch/BatchList.h"
#include "batch/BatchPrint.h"
#include "print/PdfPrintDevice.h"
#include "support/PdfText.h"
#include "support/TestData.h"
#include "support/WriteLockHolder.h"
#include "templates/PrintItemStore.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTest>

using namespace moque;
using batch::BatchList;
using batch::ListFilter;
using batch::Receiver;
using batch::RowChoice;
using Row = QHash<QString, QString>;

namespace {

// A PDF that stops taking pages after a number of them, as a printer that jams mid-job.
class JammingDevice : public print::PdfPrintDevice
{
public:
    // m_left counts how many more newPage() calls may succeed.
    JammingDevice(const QString &path, int pagesBeforeJam) : PdfPrintDevice(path), m_left(pagesBeforeJam) {}
    bool newPage() override
    {
        // The first page needs no newPage() call, so with pagesBeforeJam 2 the second page gets a
        // new page (m_left 1) and the third fails (m_left 0): the device takes two pages.
        if (--m_left < 1)
            return false;
        return PdfPrintDevice::newPage();
    }
    // The tests look for this text in the dialog the job shows on failure.
    QString errorText() const override { return QStringLiteral("卡纸"); }

private:
    int m_left;
};

// A printer that jams in the same way: its queue prints the pages it was sent before.
class JammingPrinter : public JammingDevice
{
public:
    using JammingDevice::JammingDevice;
    // Reporting a printer is what lets the job mark the pages already sent; the file device above
    // marks none.
    bool isPrinter() const override { return true; }
};

// The contact of each row, in list order, so a whole listing compares as one string list.
QStringList contacts(const QList<Receiver> &rows)
{
    QStringList names;
    for (const Receiver &r : rows)
        names << r.value(QStringLiteral("联系人"));
    return names;
}

} // namespace

// Every test starts from the same four rows, refilled by init(); all state lives in the database
// m_data opens.
class TestBatchList : public QObject
{
    Q_OBJECT

    test::TestData m_data;
    // Holds the PDFs the print tests write.
    QTemporaryDir m_out;

    // A new BatchList over the same database on each call, so nothing is kept in the object
    // between calls.
    BatchList list() const { return BatchList(m_data.db()); }

    // Three recipients of the default list, and one of another group.
    void fillList()
    {
        // Clearing restarts the numbering, so these four rows get the same IDs in every test.
        QVERIFY(BatchList::clear(m_data.core->store()));
        BatchList l = list();
        // A blank group, the next row a group of spaces, the third no group at all: all three
        // belong to the default list.
        QVERIFY(l.add({{"联系人", "张三"}, {"全称", "星河贸易"}, {"电话", "0755-1"}, {"省", "广东"}, {"市", "深圳"},
                       {"地址", "科技路1号"}, {"件数", "3"}, {"批打分组", ""}}));
        QVERIFY(l.add({{"联系人", "李四"}, {"全称", "月光商行"}, {"电话", "021-2"}, {"手机", "13800000002"},
                       {"省", "上海"}, {"市", "上海"}, {"批打分组", "  "}}));
        // The % in the company name is what the % filter row finds.
        QVERIFY(l.add({{"联系人", "王五"}, {"全称", "100%纯棉"}, {"省", "广东"}, {"市", "广州"}, {"目的站", "广州站"}}));
        // A named group, so this row stays out of the default list.
        QVERIFY(l.add({{"联系人", "赵六"}, {"全称", "星河贸易"}, {"省", "北京"}, {"市", "北京"}, {"地址", "人民路2号"},
                       {"批打分组", "分组甲"}}));
    }

    // The receiver name item of a template, with the template's offset: its place in 0.1 mm.
    QPoint receiverItemPlace(int templateId)
    {
        // The item is found by its control name in upper case, and the template's shift is read
        // alongside it.
        QSqlQuery q(m_data.db());
        q.prepare("select c.CtlX,c.CtlY,t.XMove,t.YMove from ckControl c join CKTypeTable t on "
                  "t.CheckTypeID=c.CheckTypeID where c.CheckTypeID=? and upper(c.CtlName)='ZDSKR'");
        q.addBindValue(templateId);
        if (!q.exec() || !q.next())
            return {};
        // The control's coordinates plus the template's shift, both in 0.1 mm. A failed query
        // gives a null point, which the caller rejects.
        return {q.value(0).toInt() + q.value(2).toInt(), q.value(1).toInt() + q.value(3).toInt()};
    }

    batch::WaybillSide defaultSide()
    {
        QString error;
        // An empty template name and sender 0 ask for the defaults.
        const auto side = batch::waybillSideFor(*m_data.core, QString(), 0, &error);
        if (!side)
            qWarning("%s", qPrintable(error));
        // On failure the error is logged and an empty side returned, so the test fails on its
        // later checks instead of here.
        return side.value_or(batch::WaybillSide{});
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Font substitutions are installed before any page is drawn, so the PDF text comes out in
        // the substituted fonts.
        app::installFontSubstitutions();
        QVERIFY(m_data.open());
        QVERIFY(m_out.isValid());
    }

    void init()
    {
        // Refilled before every test, and the recorded dialogs cleared, so each test sees only its
        // own messages.
        fillList();
        m_data.dialogs.clear();
    }

    void filters_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QStringList>("listed");

        // The combined entry searches three columns at once.
        const QString combined = QStringLiteral("联系人|全称|电话");
        // An empty group name lists only the default list: the blank, spaces and null groups.
        QTest::newRow("default list: blank, spaces and null groups") << "" << combined << "" << false << false
                                                                      << QStringList{"张三", "李四", "王五"};
        QTest::newRow("倒序") << "" << combined << "" << false << true << QStringList{"王五", "李四", "张三"};
        QTest::newRow("包含 over the combined entry") << "" << combined << "星河" << false << false
                                                      << QStringList{"张三"};
        // Exact matching compares the whole text, so a part of the company name finds nothing.
        QTest::newRow("等于 needs the whole text") << "" << combined << "星河" << true << false << QStringList{};
        QTest::newRow("等于 the whole text") << "" << combined << "星河贸易" << true << false << QStringList{"张三"};
        // The keyword is trimmed before the exact comparison.
        QTest::newRow("keyword trimmed") << "" << combined << "  李四 " << true << false << QStringList{"李四"};
        QTest::newRow("全部列表 takes every group") << "全部列表" << combined << "星河" << false << false
                                                   << QStringList{"张三", "赵六"};
        QTest::newRow("one group") << "分组甲" << combined << "" << false << false << QStringList{"赵六"};
        // Only the one row whose handset holds the digits.
        QTest::newRow("电话|手机") << "" << "电话|手机" << "138" << false << false << QStringList{"李四"};
        QTest::newRow("省|市|镇区") << "" << "省|市|镇区" << "广东" << false << false
                                    << QStringList{"张三", "王五"};
        // The % is matched as a character, not as a wildcard, so only the row that holds it is
        // listed.
        QTest::newRow("a % is a character") << "" << combined << "%" << false << false << QStringList{"王五"};
        QTest::newRow("目的地 is 目的站") << "" << "目的地" << "广州站" << true << false << QStringList{"王五"};
        // The quote is taken as text: nothing is found, and the query does not fail, since rows
        // must still be set.
        QTest::newRow("a quote is a character") << "" << combined << "x' or '1'='1" << false << false
                                                << QStringList{};
        // An unknown column gives an empty listing, not an error.
        QTest::newRow("a keyword over no column finds nothing") << "" << "no such column" << "张三" << false
                                                               << false << QStringList{};
    }

    void filters()
    {
        QFETCH(QString, group);
        QFETCH(QString, entry);
        QFETCH(QString, keyword);
        QFETCH(bool, exact);
        QFETCH(bool, descending);
        QFETCH(QStringList, listed);
        ListFilter filter;
        filter.group = group;
        filter.filterEntry = entry;
        filter.keyword = keyword;
        filter.match = exact ? history::MatchMode::Exact : history::MatchMode::Contains;
        filter.descending = descending;
        QString error;
        // An empty optional means the query failed, with the reason written into error.
        const auto rows = list().list(filter, &error);
        QVERIFY2(rows, qPrintable(error));
        QCOMPARE(contacts(*rows), listed);
        // The IDs alone, as a print of every listed row takes them, in the same order.
        const auto ids = list().listedIds(filter, &error);
        QVERIFY2(ids, qPrintable(error));
        // The IDs alone must come out in the same order as the rows, which is the order a print of
        // every listed row uses.
        QCOMPARE(*ids, BatchList::chosenRows(*rows, RowChoice::All));
    }

    void filterEntriesStartWithTheCombinedOnes()
    {
        // The combined entries come first, then the given columns with ID left out.
        QCOMPARE(BatchList::filterEntries({"ID", "全称", "联系人"}),
                 (QStringList{"联系人|全称|电话", "电话|手机", "省|市|镇区", "全称", "联系人"}));
    }

    void addNeedsContactCompanyOrAddress_data()
    {
        QTest::addColumn<Row>("values");
        QTest::addColumn<bool>("added");
        // add() needs a contact, a company or an address; the new row's ID is above zero, and a
        // refusal gives none.
        QTest::newRow("only an address") << Row{{"地址", "人民路1号"}} << true;
        QTest::newRow("only a company") << Row{{"全称", "星河贸易"}} << true;
        QTest::newRow("only a contact") << Row{{"联系人", "张三"}} << true;
        QTest::newRow("phone and province only") << Row{{"电话", "123"}, {"省", "广东"}} << false;
        // One unknown column refuses the whole row.
        QTest::newRow("an unknown column") << Row{{"联系人", "张三"}, {"生日", "1月1日"}} << false;
    }

    void addNeedsContactCompanyOrAddress()
    {
        QFETCH(Row, values);
        QFETCH(bool, added);
        const int before = list().count();
        BatchList l = list();
        QCOMPARE(l.add(values) > 0, added);
        // The count across all groups grows by one only when the row was added.
        QCOMPARE(list().count(), before + (added ? 1 : 0));
    }

    // Many recipients go in together or not at all; rows add() passes over are passed over.
    void addAllStoresEveryRowOrNone_data()
    {
        QTest::addColumn<QList<Row>>("rows");
        QTest::addColumn<int>("added");
        const Row zhang{{"联系人", "张伟"}, {"手机", "13800138000"}, {"地址", "科苑路15号"}};
        const Row li{{"联系人", "李娜"}, {"手机", "13912345678"}};
        const Row wang{{"地址", "建国路88号"}};
        QTest::newRow("all stored") << QList<Row>{zhang, li, wang} << 3;
        // The row with only a handset is passed over and not counted, while the rows around it are
        // stored.
        QTest::newRow("a row with nothing to send to passed over")
            << QList<Row>{zhang, Row{{"手机", "13700137000"}}, li} << 2;
        // -1: the unknown column refuses the call, and the two rows before it are not kept either.
        QTest::newRow("an unknown column keeps the rows before it out")
            << QList<Row>{zhang, li, Row{{"联系人", "王芳"}, {"生日", "1月1日"}}, wang} << -1;
    }
    void addAllStoresEveryRowOrNone()
    {
        QFETCH(QList<Row>, rows);
        QFETCH(int, added);
        const int before = list().count();
        BatchList l = list();
        QString error;
        QCOMPARE(l.addAll(rows, &error), added);
        // qMax turns a refusal's -1 into no rows added.
        QCOMPARE(list().count(), before + qMax(added, 0));
        // An error text is set exactly when the call is refused.
        QCOMPARE(error.isEmpty(), added >= 0);
        // The handset landed in its own column.
        if (added > 0)
            QCOMPARE(m_data.scalar("select 手机 from ReceiverList where 联系人='李娜'").toString(),
                     QStringLiteral("13912345678"));
    }

    // Another program holding the data file for a while makes the adding wait, not fail.
    void addAllWaitsForAnotherWriter()
    {
        if (test::onServer())
            QSKIP("another program holding the data file is a matter of the data file");
        const int before = list().count();
        QList<Row> rows;
        // Twenty contacts, each with a different eleven-digit handset.
        for (int i = 0; i < 20; ++i)
            rows << Row{{"联系人", QStringLiteral("收件人%1").arg(i)}, {"手机", QStringLiteral("1380013%1").arg(8000 + i)}};
        test::WriteLockHolder holder;
        // Holds a write lock on the data file, with 1500 as its hold time.
        QVERIFY(holder.hold(m_data.core->dir().dataFile(), 1500));
        QElapsedTimer timer;
        timer.start();
        BatchList l = list();
        QString error;
        QCOMPARE(l.addAll(rows, &error), 20);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // More than 800 ms passed, so the add waited for the lock to go instead of failing at
        // once.
        QVERIFY(timer.elapsed() > 800);
        // Waits for the holder to finish before the count is read.
        QVERIFY(holder.wait());
        QCOMPARE(list().count(), before + 20);
    }

    void editCell_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("storedIn");
        QTest::newRow("address") << "地址" << "人民路1号" << true << "地址";
        QTest::newRow("a quote in the text") << "全称" << "O'Brien & Co" << true << "全称";
        QTest::newRow("emptied") << "电话" << "" << true << "电话";
        // The grid's 目的地 column is stored in 目的站.
        QTest::newRow("目的地 is 目的站") << "目的地" << "深圳站" << true << "目的站";
        QTest::newRow("the ID is not editable") << "ID" << "99" << false << "";
        QTest::newRow("an unknown column") << "生日" << "x" << false << "";
        // A column name that reads as SQL is refused, not put into a statement.
        QTest::newRow("a column name made of SQL") << "地址=1,全称" << "x" << false << "";
    }

    void editCell()
    {
        QFETCH(QString, column);
        QFETCH(QString, text);
        QFETCH(bool, stored);
        QFETCH(QString, storedIn);
        BatchList l = list();
        // The default filter lists the three rows of the default list.
        const auto rows = l.list({});
        QVERIFY(rows && rows->size() == 3);
        // The middle row is edited, so rows on both sides of it can be checked.
        const Receiver before = rows->at(1);
        QString error;
        QCOMPARE(l.setCell(before.id, column, text, &error), stored);
        QCOMPARE(error.isEmpty(), stored);
        const auto after = l.row(before.id);
        QVERIFY(after);
        // Every column of the row keeps its value, except storedIn when the edit was stored.
        for (auto it = before.values.begin(); it != before.values.end(); ++it)
            QCOMPARE(after->value(it.key()), stored && it.key() == storedIn ? text : it.value());
        // The other rows keep their values.
        QCOMPARE(l.row(rows->at(0).id)->values, rows->at(0).values);
    }

    void editOfAMissingRowFails()
    {
        BatchList l = list();
        QString error;
        QVERIFY(!l.setCell(9999, QStringLiteral("地址"), QStringLiteral("x"), &error));
        // The error names the missing ID.
        QCOMPARE(error, QStringLiteral("调用错误，找不到记录，编号=9999"));
    }

    void deleteTakesOnlyTheRowsGiven()
    {
        BatchList l = list();
        const auto rows = l.list({});
        QVERIFY(rows);
        // 9999 matches no row, so two rows are removed.
        QCOMPARE(l.remove({rows->at(0).id, rows->at(2).id, 9999}), 2);
        QCOMPARE(contacts(*l.list({})), QStringList{"李四"});
        // count() takes every group: four rows less two leaves the default list's remaining row
        // and the other group's row.
        QCOMPARE(l.count(), 2); // the other group's row stays
    }

    void clearEmptiesEveryGroupAndRestartsTheNumbers()
    {
        BatchList l = list();
        // Numbering restarts at 1 after clearing.
        QVERIFY(l.count() == 4);
        QVERIFY(BatchList::clear(m_data.core->store()));
        QCOMPARE(l.count(), 0);
        QCOMPARE(l.add({{"联系人", "孙七"}}), qint64(1));
        QCOMPARE(l.add({{"联系人", "周八"}}), qint64(2));
    }

    void fillColumn_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("parts");
        // -1 means the fill was refused.
        QTest::addColumn<int>("changed"); // -1: refused
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("values"); // the target of every row, every group, by ID
        // How many rows hold null in the column afterwards.
        QTest::addColumn<int>("nulls");

        // A part beginning with @ names a column. Only the first row has province, city and
        // address, while the two rows with no address get null, not a shortened text.
        QTest::newRow("columns joined, every group; a null column gives null")
            << "@地址" << QStringList{"@省", "@市", "@地址"} << 4 << QString()
            << QStringList{"广东深圳科技路1号", "", "", "北京北京人民路2号"} << 2;
        // Fixed text round a column: the first row's 3 gives the joined text; the three rows with
        // no 件数 become null.
        QTest::newRow("text before and after a column")
            << "@内件说明" << QStringList{"光盘数:", "@件数", "个"} << 4 << QString()
            << QStringList{"光盘数:3个", "", "", ""} << 3;
        // Empty parts give an empty text, not null, so no null is left.
        QTest::newRow("three empty parts empty the column") << "@备注" << QStringList{"", "", ""} << 4 << QString()
                                                            << QStringList{"", "", "", ""} << 0;
        // Fixed text with a quote goes into every row of every group unchanged.
        QTest::newRow("fixed text with a quote") << "@备注" << QStringList{"O'Brien", "", ""} << 4 << QString()
                                                 << QStringList{"O'Brien", "O'Brien", "O'Brien", "O'Brien"} << 0;
        // Refusals: an empty target, the ID column, and an unknown column in a part. The 备注
        // column, which fillList never sets, stays null in all four rows.
        QTest::newRow("no target") << "@" << QStringList{"x", "", ""} << -1 << "请选择要批量改写列~"
                                   << QStringList{"", "", "", ""} << 4;
        QTest::newRow("the ID") << "@ID" << QStringList{"1", "", ""} << -1 << "不能修改这一列：@ID"
                                << QStringList{"", "", "", ""} << 4;
        QTest::newRow("an unknown part column") << "@备注" << QStringList{"@生日", "", ""} << -1
                                                << "没有这一列：@生日" << QStringList{"", "", "", ""} << 4;
    }

    void fillColumn()
    {
        QFETCH(QString, target);
        QFETCH(QStringList, parts);
        QFETCH(int, changed);
        QFETCH(QString, error);
        QFETCH(QStringList, values);
        QFETCH(int, nulls);
        BatchList l = list();
        QString message;
        QCOMPARE(l.fillColumn(target, parts, &message), changed);
        QCOMPARE(message, error);
        // When refused, 备注 is read so the test sees that no row changed.
        const QString column = changed < 0 ? QStringLiteral("备注") : QString(target).remove('@');
        ListFilter all;
        // Every group is listed, so the other group's row is checked too.
        all.group = ListFilter::allGroups();
        const auto rows = l.list(all);
        QVERIFY(rows);
        QStringList read;
        for (const Receiver &r : *rows)
            read << r.value(column);
        QCOMPARE(read, values);
        // value() gives an empty string for a null as well, so nulls are counted with SQL.
        QCOMPARE(m_data.scalar(QStringLiteral("select count(*) from ReceiverList where \"%1\" is null").arg(column)).toInt(),
                 nulls);
    }

    void fillDictionaryValues_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("备注: the remark texts") << "@备注" << QStringList{"FragileNote"};
        QTest::newRow("内件说明: the goods texts") << "@内件说明" << QStringList{"BooksGoods"};
        QTest::newRow("物品内容: the goods texts") << "@物品内容" << QStringList{"BooksGoods"};
        QTest::newRow("any other column: none") << "@地址" << QStringList{};
    }

    void fillDictionaryValues()
    {
        QFETCH(QString, target);
        QFETCH(QStringList, offered);
        // The three column names are cleared first, so only the rows inserted below are offered.
        QVERIFY(m_data.exec(QStringLiteral("delete from DMTable where DMName in ('备注','物品内容','地址')")));
        // The same remark under two CheckTypeIds is offered only once.
        QVERIFY(m_data.exec(QStringLiteral("insert into DMTable (CheckTypeId,DMName,DMValue) values (0,'备注','FragileNote')")));
        QVERIFY(m_data.exec(QStringLiteral("insert into DMTable (CheckTypeId,DMName,DMValue) values (3,'备注','FragileNote')")));
        // 内件说明 and 物品内容 both offer the texts stored under 物品内容.
        QVERIFY(m_data.exec(QStringLiteral("insert into DMTable (CheckTypeId,DMName,DMValue) values (0,'物品内容','BooksGoods')")));
        // An entry under 地址 exists, yet that column is offered nothing.
        QVERIFY(m_data.exec(QStringLiteral("insert into DMTable (CheckTypeId,DMName,DMValue) values (0,'地址','NotOffered')")));
        QCOMPARE(list().fillDictionaryValues(target), offered);
    }

    void chosenRows_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QList<int>>("selected"); // positions in the list
        QTest::addColumn<int>("n");
        QTest::addColumn<QList<int>>("printed");
        QTest::newRow("all") << int(RowChoice::All) << QList<int>{} << 0 << QList<int>{0, 1, 2};
        // Selected rows print in the order they were selected, not in list order.
        QTest::newRow("selected, in the order selected")
            << int(RowChoice::Selected) << QList<int>{2, 0} << 0 << QList<int>{2, 0};
        // A row selected twice prints once.
        QTest::newRow("a row selected twice prints once")
            << int(RowChoice::Selected) << QList<int>{1, 1} << 0 << QList<int>{1};
        QTest::newRow("the first 2") << int(RowChoice::FirstN) << QList<int>{} << 2 << QList<int>{0, 1};
        // Asking for more rows than the list holds gives all of them.
        QTest::newRow("the first 5 of 3") << int(RowChoice::FirstN) << QList<int>{} << 5 << QList<int>{0, 1, 2};
        QTest::newRow("the first 0") << int(RowChoice::FirstN) << QList<int>{} << 0 << QList<int>{};
    }

    void chosenRows()
    {
        QFETCH(int, choice);
        QFETCH(QList<int>, selected);
        QFETCH(int, n);
        QFETCH(QList<int>, printed);
        const auto rows = list().list({});
        QVERIFY(rows);
        QList<qint64> selectedIds;
        for (int i : selected)
            selectedIds << rows->at(i).id;
        // An ID that is not in the listing is always added; chosenRows must leave it out.
        selectedIds << 9999; // not listed: never printed
        QList<qint64> expected;
        for (int i : printed)
            expected << rows->at(i).id;
        QCOMPARE(BatchList::chosenRows(*rows, RowChoice(choice), selectedIds, n), expected);
    }

    void billFor_data()
    {
        QTest::addColumn<Row>("row");
        QTest::addColumn<QStringList>("grid");
        QTest::addColumn<bool>("handsetShown");
        QTest::addColumn<bool>("destinationIsCity");
        QTest::addColumn<QString>("amountFormat");
        QTest::addColumn<Row>("expected"); // control -> text

        const QStringList allColumns = BatchList::columns();
        QStringList noWeight = allColumns;
        noWeight.removeAll(QStringLiteral("重量"));
        QStringList weightFirst = noWeight;
        weightFirst.prepend(QStringLiteral("重量"));
        const Row phones{{"联系人", "张三"}, {"电话", "0755-1"}, {"手机", "13800000001"}};

        // With the handset box shown, phone and handset go into their own controls.
        QTest::newRow("handset box shown") << phones << allColumns << true << false << ""
                                           << Row{{"zdskrDH", "0755-1"}, {"skrHandset", "13800000001"}};
        // With it hidden, the phone control carries phone/handset, while the handset control still
        // gets the number.
        QTest::newRow("handset box hidden") << phones << allColumns << false << false << ""
                                            << Row{{"zdskrDH", "0755-1/13800000001"}, {"skrHandset", "13800000001"}};
        // With no phone, the phone control holds the handset alone.
        QTest::newRow("handset box hidden, no phone")
            << Row{{"联系人", "张三"}, {"手机", "13800000001"}} << allColumns << false << false << ""
            << Row{{"zdskrDH", "13800000001"}};
        // The grid shows only ID, yet the recipient's controls are filled all the same.
        QTest::newRow("recipient block always")
            << Row{{"全称", "星河贸易"}, {"联系人", "张三"}, {"国家", "中国"}, {"省", "广东"}, {"市", "深圳"},
                   {"镇区", "南山"}, {"地址", "科技路1号"}, {"邮编", "518000"}}
            << QStringList{"ID"} << true << false << ""
            << Row{{"zdSKR", "星河贸易"}, {"zdSKRLXR", "张三"}, {"edtCountryDest", "中国"}, {"zdSKRS", "广东"},
                   {"zdSKRXS", "深圳"}, {"edtSJRTown", "南山"}, {"zdSkrDZ", "科技路1号"}, {"zdSKRYB", "518000"}};
        QTest::newRow("weight column shown") << Row{{"联系人", "张三"}, {"重量", "2.5"}} << allColumns << true
                                             << false << "" << Row{{"edtWeight", "2.5"}};
        // Weight comes from the row only when the weight column is in the grid and not first;
        // otherwise the window's 9 stays.
        QTest::newRow("weight column hidden keeps the window's")
            << Row{{"联系人", "张三"}, {"重量", "2.5"}} << noWeight << true << false << "" << Row{{"edtWeight", "9"}};
        QTest::newRow("weight column first keeps the window's")
            << Row{{"联系人", "张三"}, {"重量", "2.5"}} << weightFirst << true << false << ""
            << Row{{"edtWeight", "9"}};
        QTest::newRow("contents and fees")
            << Row{{"联系人", "张三"}, {"内件说明", "文件"}, {"件数", "2"}, {"费用", "12"}, {"备注", "易碎"},
                   {"代收金额", "100"}, {"保价费", "3"}, {"自定义5", "x"}}
            << allColumns << true << false << ""
            << Row{{"zdWPNR", "文件"}, {"edtAmount", "2"}, {"edtMoney", "12"}, {"zdBz", "易碎"},
                   {"zdDaisJE", "100"}, {"zdBJFee", "3"}, {"zdDef5", "x"}};
        // With the lower-case format a whole number is copied as is.
        QTest::newRow("capital amount of digits is copied")
            << Row{{"联系人", "张三"}, {"金额大写1", "120"}} << allColumns << true << false << "打印小写金额"
            << Row{{"zdJEDX1", "120"}};
        // A value that is not all digits empties the box.
        QTest::newRow("capital amount not digits empties the box")
            << Row{{"联系人", "张三"}, {"金额大写1", "12.5"}} << allColumns << true << false << "打印小写金额"
            << Row{{"zdJEDX1", ""}};
        // With the traditional format the digits are written out as the capital amount.
        QTest::newRow("capital amount converted on leaving")
            << Row{{"联系人", "张三"}, {"金额大写1", "120"}} << allColumns << true << false << "打印中国传统大写金额"
            << Row{{"zdJEDX1", "壹佰贰拾元整"}};
        QTest::newRow("destination from the list") << Row{{"联系人", "张三"}, {"目的站", "宝安站"}, {"市", "深圳"}}
                                                   << allColumns << true << false << "" << Row{{"cbDestSite", "宝安站"}};
        // destinationIsCity takes the city in place of the listed station.
        QTest::newRow("目的站=城市 follows the city")
            << Row{{"联系人", "张三"}, {"目的站", "宝安站"}, {"市", "深圳"}} << allColumns << true << true << ""
            << Row{{"cbDestSite", "深圳"}};
        // A grid without the destination column keeps the station the window had.
        QTest::newRow("destination hidden keeps the window's")
            << Row{{"联系人", "张三"}, {"目的站", "宝安站"}, {"市", "深圳"}} << QStringList{"ID", "联系人"} << true
            << false << "" << Row{{"cbDestSite", "北京站"}};
    }

    void billFor()
    {
        QFETCH(Row, row);
        QFETCH(QStringList, grid);
        QFETCH(bool, handsetShown);
        QFETCH(bool, destinationIsCity);
        QFETCH(QString, amountFormat);
        QFETCH(Row, expected);
        batch::WaybillSide side;
        // The sender, handset visibility, weight and station the window would print, which billFor
        // either keeps or writes over.
        side.values.set(QStringLiteral("zdHKR"), QStringLiteral("我方公司"));
        side.values.set(QStringLiteral("skrHandset"), QString(), handsetShown);
        side.values.set(QStringLiteral("edtWeight"), QStringLiteral("9"));
        side.values.set(QStringLiteral("cbDestSite"), QStringLiteral("北京站"));
        side.destinationIsCity = destinationIsCity;
        side.amountFormat = amountFormat;
        Receiver receiver;
        receiver.id = 1;
        receiver.values = row;
        const print::MapValueSource bill = batch::billFor(side, receiver, grid);
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QCOMPARE(bill.value(it.key()).text, it.value());
        // The sender's values pass through untouched.
        QCOMPARE(bill.value(QStringLiteral("zdHKR")).text, QStringLiteral("我方公司"));
        // Visibility comes from the window's side, not from the row.
        QCOMPARE(bill.value(QStringLiteral("skrHandset")).shown, handsetShown);
    }

    void aMissingRowEmptiesTheRecipient()
    {
        batch::WaybillSide side;
        side.values.set(QStringLiteral("zdSKR"), QStringLiteral("上一位"));
        side.values.set(QStringLiteral("zdHKR"), QStringLiteral("我方公司"));
        // No row: the recipient from the previous bill is cleared, not carried over.
        const print::MapValueSource bill = batch::billFor(side, std::nullopt, BatchList::columns());
        QCOMPARE(bill.value(QStringLiteral("zdSKR")).text, QString());
        QCOMPARE(bill.value(QStringLiteral("zdHKR")).text, QStringLiteral("我方公司"));
    }

    void printPutsEachReceiverAtItsItemPlace()
    {
        QVERIFY(BatchList::clear(m_data.core->store()));
        BatchList l = list();
        const QStringList names{"XingheTrading", "MoonShop", "SunriseCo"};
        for (const QString &name : names)
            QVERIFY(l.add({{"全称", name}, {"联系人", "Zhang"}}));
        const batch::WaybillSide side = defaultSide();
        // The default template must place a receiver item that is shown, or there is no place to
        // check the names against.
        QVERIFY(side.templateId > 0);
        QVERIFY(side.values.value(QStringLiteral("zdSKR")).shown);
        const QPoint place = receiverItemPlace(side.templateId);
        QVERIFY(!place.isNull());

        const QString path = m_out.filePath(QStringLiteral("three.pdf"));
        print::PdfPrintDevice device(path);
        QList<int> progress;
        batch::BatchPrint job(*m_data.core, device);
        const batch::BatchResult result =
            job.print(side, BatchList::chosenRows(*l.list({}), RowChoice::All), BatchList::columns(),
                      [&](int done, int total) {
                          progress << done;
                          return total == 3;
                      });
        QCOMPARE(int(result.status), int(batch::BatchResult::Status::Printed));
        QCOMPARE(result.printed, 3);
        // Called once before the first bill and once after each, so four calls for three bills.
        QCOMPARE(progress, (QList<int>{0, 1, 2, 3}));
        const QList<test::PdfPage> pages = test::readPdfPages(path);
        QCOMPARE(pages.size(), 3);
        // Points per 0.1 mm: an inch is 254 tenths of a millimetre and 72 points, so the tolerance
        // is one tenth of a millimetre.
        const double tolerance = 72.0 / 254.0;
        for (int i = 0; i < pages.size(); ++i) {
            const auto &words = pages[i].words;
            const auto it = std::find_if(words.begin(), words.end(),
                                         [&](const test::PdfWord &w) { return w.text == names[i]; });
            QVERIFY2(it != words.end(), qPrintable(names[i]));
            // The word's position in points must lie within that tolerance of the item's place.
            QVERIFY2(qAbs(it->x - test::tenthsToPoints(place.x())) <= tolerance, qPrintable(QString::number(it->x)));
            QVERIFY2(qAbs(it->y - test::tenthsToPoints(place.y())) <= tolerance, qPrintable(QString::number(it->y)));
        }
        // Printing leaves every row in the list.
        QCOMPARE(l.count(), 3);
    }

    void aMissingRowPrintsAnEmptyRecipient()
    {
        const batch::WaybillSide side = defaultSide();
        const QString path = m_out.filePath(QStringLiteral("missing.pdf"));
        print::PdfPrintDevice device(path);
        const auto rows = list().list({});
        QVERIFY(rows);
        const batch::BatchResult result =
            batch::BatchPrint(*m_data.core, device).print(side, {rows->at(0).id, 9999}, BatchList::columns());
        QCOMPARE(int(result.status), int(batch::BatchResult::Status::Printed));
        QCOMPARE(result.printed, 2);
        QCOMPARE(result.missing, QList<qint64>{9999});
        QVERIFY(m_data.dialogs.texts().contains(QStringLiteral("调用错误，找不到记录，编号=9999")));
        QCOMPARE(test::readPdfPages(path).size(), 2);
    }

    void anInterruptedJobKeepsEveryRow_data()
    {
        // The callback returns false when done equals cancelAt, so 1 cancels after the first bill
        // and before the second.
        QTest::addColumn<int>("cancelAt"); // -1: never
        QTest::addColumn<int>("jamAfter"); // pages the device takes; 0: never jams
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("cancelled before the second bill") << 1 << 0 << int(batch::BatchResult::Status::Cancelled)
                                                          << QString();
        QTest::newRow("cancelled after the last bill") << 3 << 0 << int(batch::BatchResult::Status::Cancelled)
                                                       << QString();
        QTest::newRow("printer jams on the second page") << -1 << 1 << int(batch::BatchResult::Status::Failed)
                                                         << QStringLiteral("卡纸");
        QTest::newRow("printer jams on the third page") << -1 << 2 << int(batch::BatchResult::Status::Failed)
                                                        << QStringLiteral("卡纸");
    }

    void anInterruptedJobKeepsEveryRow()
    {
        QFETCH(int, cancelAt);
        QFETCH(int, jamAfter);
        QFETCH(int, status);
        QFETCH(QString, message);
        const batch::WaybillSide side = defaultSide();
        const QString path = m_out.filePath(QStringLiteral("interrupted.pdf"));
        QFile::remove(path);
        // 1000 pages is far more than three bills need, so that device never jams.
        JammingDevice device(path, jamAfter > 0 ? jamAfter : 1000);
        const auto rows = list().list({});
        QVERIFY(rows);
        const QList<qint64> ids = BatchList::chosenRows(*rows, RowChoice::All);
        const batch::BatchResult result = batch::BatchPrint(*m_data.core, device)
                                              .print(side, ids, BatchList::columns(),
                                                     [&](int done, int) { return done != cancelAt; });
        QCOMPARE(int(result.status), status);
        // Nothing counts as printed, and no PDF is left behind: the file is written whole or not
        // at all.
        QCOMPARE(result.printed, 0);
        QVERIFY(!QFile::exists(path));
        if (!message.isEmpty())
            QVERIFY2(m_data.dialogs.lastText().contains(message), qPrintable(m_data.dialogs.texts().join('|')));
        else
            QVERIFY2(m_data.dialogs.shown.isEmpty(), qPrintable(m_data.dialogs.texts().join('|')));
        QCOMPARE(list().count(), 4);
        // Every row comes back with the same values, in the same order.
        QCOMPARE(*list().list({}), *rows);
    }

    void printerSetupComesBeforeTheJob_data()
    {
        QTest::addColumn<bool>("optionOn");
        QTest::addColumn<bool>("setupAnswer");
        QTest::addColumn<int>("setupsShown");
        QTest::addColumn<int>("status");
        QTest::newRow("option off: no set-up") << false << false << 0 << int(batch::BatchResult::Status::Printed);
        QTest::newRow("option on, set up") << true << true << 1 << int(batch::BatchResult::Status::Printed);
        QTest::newRow("option on, cancelled") << true << false << 1 << int(batch::BatchResult::Status::Failed);
    }

    void printerSetupComesBeforeTheJob()
    {
        QFETCH(bool, optionOn);
        QFETCH(bool, setupAnswer);
        QFETCH(int, setupsShown);
        QFETCH(int, status);
        const batch::WaybillSide side = defaultSide();
        const QString path = m_out.filePath(QStringLiteral("setup.pdf"));
        QFile::remove(path);
        print::PdfPrintDevice device(path);
        const auto rows = list().list({});
        QVERIFY(rows);
        // The option lives in the shared session, so it is set back to false straight after the
        // job.
        m_data.core->session().params.popPrinterSetup = optionOn;
        int shown = 0;
        batch::BatchPrint job(*m_data.core, device);
        // Returns whether to go on, and only while no file exists yet, so a set-up shown after the
        // device was opened counts as cancelled.
        job.setPrinterSetup([&](bool) {
            ++shown;
            // Nothing is on the device yet when the set-up is shown.
            return !QFile::exists(path) && setupAnswer;
        });
        const batch::BatchResult result = job.print(side, BatchList::chosenRows(*rows, RowChoice::All), BatchList::columns());
        m_data.core->session().params.popPrinterSetup = false;
        QCOMPARE(shown, setupsShown);
        QCOMPARE(int(result.status), status);
        // A cancelled set-up leaves no file and prints nothing.
        QCOMPARE(QFile::exists(path), status == int(batch::BatchResult::Status::Printed));
        QCOMPARE(result.printed, status == int(batch::BatchResult::Status::Printed) ? int(rows->size()) : 0);
    }

    // The contacts of the default list's rows in one print state.
    QStringList listedIn(batch::PrintState state)
    {
        ListFilter filter;
        filter.printState = state;
        const auto rows = list().list(filter);
        // The one-word list makes a failed listing show in the comparison.
        return rows ? contacts(*rows) : QStringList{QStringLiteral("failed")};
    }

    qint64 idOf(const QString &contact)
    {
        const auto rows = list().list({});
        for (const Receiver &r : *rows)
            if (r.value(QStringLiteral("联系人")) == contact)
                return r.id;
        // 0 means no row has that contact.
        return 0;
    }

    void printingMarksExactlyThePrintedRows()
    {
        const batch::WaybillSide side = defaultSide();
        QVERIFY(!side.templateName.isEmpty());
        const QString path = m_out.filePath(QStringLiteral("marked.pdf"));
        print::PdfPrintDevice device(path);
        const QList<qint64> ids{idOf(QStringLiteral("王五")), idOf(QStringLiteral("张三"))};
        // The marks' times must fall between these two texts; the check compares them as strings.
        const QString before = BatchList::timeText(QDateTime::currentDateTime());
        const batch::BatchResult result = batch::BatchPrint(*m_data.core, device).print(side, ids, BatchList::columns());
        const QString after = BatchList::timeText(QDateTime::currentDateTime());
        QCOMPARE(int(result.status), int(batch::BatchResult::Status::Printed));
        // The two rows given are marked, and no others.
        QCOMPARE(result.marked, 2);

        // The printed list comes in list order, not in the order the rows were printed.
        QCOMPARE(listedIn(batch::PrintState::Printed), (QStringList{"张三", "王五"}));
        QCOMPARE(listedIn(batch::PrintState::Unprinted), QStringList{"李四"});
        QCOMPARE(listedIn(batch::PrintState::Any), (QStringList{"张三", "李四", "王五"}));
        // The unprinted row is asked for too, to check that it has no mark.
        const QHash<qint64, batch::PrintMark> marks = list().marksOf(ids + QList<qint64>{idOf(QStringLiteral("李四"))});
        for (qint64 id : ids) {
            QCOMPARE(marks.value(id).templateName, side.templateName);
            QVERIFY2(marks.value(id).printedAt >= before && marks.value(id).printedAt <= after,
                     qPrintable(marks.value(id).printedAt));
        }
        QVERIFY(!marks.value(idOf(QStringLiteral("李四"))).isPrinted());
        // The group's row and every text of the rows are left as they were.
        QCOMPARE(list().count(), 4);
        // Marking leaves the row's text untouched, the % included.
        QCOMPARE(list().row(ids[0])->value(QStringLiteral("全称")), QStringLiteral("100%纯棉"));

        // 标记为未打印 takes the mark back.
        QVERIFY(list().clearMarks({ids[0]}));
        QCOMPARE(listedIn(batch::PrintState::Printed), QStringList{"张三"});
        QCOMPARE(listedIn(batch::PrintState::Unprinted), (QStringList{"李四", "王五"}));
    }

    void anAbortedJobMarksWhatReachedThePrinter_data()
    {
        QTest::addColumn<bool>("printer"); // false: a PDF file, written whole or not at all
        QTest::addColumn<int>("cancelAt");  // -1: never
        QTest::addColumn<int>("jamAfter");  // pages the device takes; 0: never jams
        QTest::addColumn<int>("marked");
        QTest::newRow("printer, cancelled before the second bill") << true << 1 << 0 << 1;
        QTest::newRow("printer, cancelled before the third bill") << true << 2 << 0 << 2;
        QTest::newRow("printer, cancelled after the last bill") << true << 3 << 0 << 3;
        QTest::newRow("printer jams on the second page") << true << -1 << 1 << 1;
        QTest::newRow("printer jams on the third page") << true << -1 << 2 << 2;
        QTest::newRow("file, cancelled before the third bill") << false << 2 << 0 << 0;
        QTest::newRow("file, jams on the third page") << false << -1 << 2 << 0;
    }

    void anAbortedJobMarksWhatReachedThePrinter()
    {
        QFETCH(bool, printer);
        QFETCH(int, cancelAt);
        QFETCH(int, jamAfter);
        QFETCH(int, marked);
        // The second row was printed before: a reprint that never reached paper keeps that mark.
        const batch::PrintMark earlier{QStringLiteral("2026-01-02 08:00:00"), QStringLiteral("旧模板")};
        const QList<qint64> ids{idOf(QStringLiteral("张三")), idOf(QStringLiteral("李四")), idOf(QStringLiteral("王五"))};
        QVERIFY(list().restoreMarks({batch::MarkedRow{ids[1], earlier}}));
        const batch::WaybillSide side = defaultSide();
        const QString path = m_out.filePath(QStringLiteral("aborted.pdf"));
        QFile::remove(path);
        // A printer marks the pages already sent; a file marks none, since it is kept whole or not
        // at all.
        std::unique_ptr<JammingDevice> device = printer ? std::make_unique<JammingPrinter>(path, jamAfter > 0 ? jamAfter : 1000)
                                                        : std::make_unique<JammingDevice>(path, jamAfter > 0 ? jamAfter : 1000);
        const batch::BatchResult result = batch::BatchPrint(*m_data.core, *device)
                                              .print(side, ids, BatchList::columns(),
                                                     [&](int done, int) { return done != cancelAt; });
        QVERIFY(result.status != batch::BatchResult::Status::Printed);
        // With cancelAt 2 the first two bills reached the printer, so two rows are marked.
        QCOMPARE(result.marked, marked);
        const QHash<qint64, batch::PrintMark> marks = list().marksOf(ids);
        for (int i = 0; i < ids.size(); ++i) {
            const batch::PrintMark mark = marks.value(ids[i]);
            // Rows that reached the printer carry the side's template; the second row, if not
            // reached, keeps its earlier mark; the others stay unmarked.
            if (i < marked)
                QCOMPARE(mark.templateName, side.templateName);
            else if (i == 1)
                QCOMPARE(mark, earlier);
            else
                QVERIFY2(!mark.isPrinted(), qPrintable(mark.printedAt));
        }
    }

    // Another program claims a row while this job runs: the row is left to it,
    // while the row the user agreed to print again is printed again.
    void onlyUnprintedLeavesARowClaimedMeanwhile()
    {
        const batch::WaybillSide side = defaultSide();
        const QList<qint64> ids{idOf(QStringLiteral("张三")), idOf(QStringLiteral("李四")), idOf(QStringLiteral("王五"))};
        const batch::PrintMark earlier{QStringLiteral("2026-01-02 08:00:00"), QStringLiteral("旧模板")};
        QVERIFY(list().restoreMarks({batch::MarkedRow{ids[0], earlier}}));
        const QString path = m_out.filePath(QStringLiteral("claimed.pdf"));
        print::PdfPrintDevice device(path);
        batch::BatchPrint job(*m_data.core, device);
        // Rows already printed are skipped, except the first row, which the user agreed to print
        // again.
        job.setOnlyUnprinted(true);
        job.setReprints({ids[0]});
        const QDateTime otherTime(QDate(2026, 3, 4), QTime(5, 6, 7));
        const batch::BatchResult result = job.print(side, ids, BatchList::columns(), [&](int done, int) {
            if (done == 1) {
                // After the first bill another program claims the second row, marking it with its
                // own name and time. The job goes on only if that claim took the row.
                const auto claimed = list().markPrinted({ids[1]}, QStringLiteral("另一台"), otherTime, true);
                return claimed && claimed->size() == 1;
            }
            return true;
        });
        QCOMPARE(int(result.status), int(batch::BatchResult::Status::Printed));
        QCOMPARE(result.printed, 2);
        // The claimed row is skipped, so two pages are printed.
        QCOMPARE(result.skipped, QList<qint64>{ids[1]});
        QCOMPARE(test::readPdfPages(path).size(), 2);
        const QHash<qint64, batch::PrintMark> marks = list().marksOf(ids);
        // The other program's mark stays as it wrote it, the time in the mark's own text form.
        QCOMPARE(marks.value(ids[1]), (batch::PrintMark{QStringLiteral("2026-03-04 05:06:07"), QStringLiteral("另一台")}));
        QCOMPARE(marks.value(ids[2]).templateName, side.templateName);
        QCOMPARE(marks.value(ids[0]).templateName, side.templateName);
        // The reprinted row's new time sorts after its earlier one.
        QVERIFY(marks.value(ids[0]).printedAt > earlier.printedAt);
        // A claim finds nothing left: the job makes no page and no file.
        job.setReprints({});
        QFile::remove(path);
        const batch::BatchResult again = job.print(side, ids, BatchList::columns());
        QCOMPARE(again.printed, 0);
        QCOMPARE(again.skipped, ids);
        QVERIFY(!QFile::exists(path));
    }

    void senderFromTheAddressBook()
    {
        QSqlQuery q(m_data.db());
        QVERIFY(q.exec("insert into CKPersonalInfoTable (全称,联系人,地址) values ('寄件公司','钱九','和平路2号')"));
        // The sender is chosen by its row ID in the address book.
        const int id = q.lastInsertId().toInt();
        QString error;
        const auto side = batch::waybillSideFor(*m_data.core, QString(), id, &error);
        QVERIFY2(side, qPrintable(error));
        QCOMPARE(side->values.value(QStringLiteral("zdHKR")).text, QStringLiteral("寄件公司"));
        QCOMPARE(side->values.value(QStringLiteral("zdHKRLXR")).text, QStringLiteral("钱九"));
        QCOMPARE(side->values.value(QStringLiteral("zdHkrDZ")).text, QStringLiteral("和平路2号"));
        // An unknown sender ID or an unknown template name gives no side.
        QVERIFY(!batch::waybillSideFor(*m_data.core, QString(), 99999, &error));
        QVERIFY(!batch::waybillSideFor(*m_data.core, QStringLiteral("没有这个模板"), 0, &error));
    }
};

QTEST_MAIN(TestBatchList)
#include "test_batch_list.moc"
