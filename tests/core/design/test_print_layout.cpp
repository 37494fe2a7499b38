// The print layout designer's decisions: the single-column save, moves, batch
// alignment and sizes, distribution, test texts, paper size limits, the labels
// drawn for an item, and undo of every write.

#include "design/DesignHistory.h"
#include "design/PrintLayout.h"
#include "print/Units.h"
#include "support/TemplateFixture.h"

#include <QSqlQuery>
#include <QTest>

#include <memory>

using namespace moque;
using design::BatchOp;
using design::DesignHistory;
using design::MoveDirection;
using design::PrintLayout;

// Drives the print layout designer (PrintLayout with its DesignHistory undo stack) against a
// scratch data directory and checks both the DesignResult messages and what ends up in the
// ckControl, NameDict and CKTypeTable tables. Each test builds a fresh Layout: it writes rows
// straight through SQL, has the designer reread template 1000, calls one designer method, then
// compares stored columns and the history stack's step count. The fixture's direct SQL writes add
// no undo steps, so step counts measure only designer writes. labelsOf, scaleFor, zoomOf and
// LayoutSelection are also exercised on hand-made input. The three metatype declarations let
// QFETCH carry these enums through data-driven rows.
Q_DECLARE_METATYPE(moque::design::BatchOp)
Q_DECLARE_METATYPE(moque::design::MoveDirection)
Q_DECLARE_METATYPE(moque::design::ItemProperty)

namespace {

// A data directory with template 1000 of the test kind and its print items A, B, C …
struct Layout
{
    test::TestData data;
    // Declared before layout, so it is destroyed after the PrintLayout that holds a reference to
    // it.
    std::unique_ptr<DesignHistory> history;
    std::unique_ptr<PrintLayout> layout;

    // Builds template 1000 with items named by letters from A, in creation order, then opens the
    // designer on it; returns false at the first step that fails. With the default 3 the items are
    // A, B and C.
    bool open(int items = 3)
    {
        if (!test::openWithoutTemplates(data) || !test::addTemplate(data, {1000, test::testKind, QStringLiteral("甲")}))
            return false;
        for (int i = 0; i < items; ++i) {
            const QString name = QString(QChar(u'A' + i));
            if (!test::addField(data, name, i) || !test::addItem(data, {1000, name}))
                return false;
        }
        // Places and boxes away from the defaults, so that a write shows.
        if (!data.exec(QStringLiteral("update ckControl set CtlX=100,CtlY=200,CtlW=400,CtlH=50")))
            return false;
        // The history is created only after the seeding SQL and is handed to the designer by
        // reference, so none of the seeding counts as a step.
        history = std::make_unique<DesignHistory>(data.db());
        layout = std::make_unique<PrintLayout>(data.db(), *history);
        // Reading the template last makes the seeded X 100, Y 200, W 400 and H 50 the designer's
        // starting point.
        return layout->open(1000);
    }
    // Reads an integer column of the named item in template 1000; the column name is pasted into
    // the SQL text, so only column names from this file belong there.
    int value(const QString &name, const QString &column) const
    {
        return data.scalar(QStringLiteral("select %1 from ckControl where CheckTypeID=1000 and CtlName=?").arg(column),
                           {name})
            .toInt();
    }
    // The same lookup as value, returned as text, for font names, break counts and default values.
    QString text(const QString &name, const QString &column) const
    {
        return data.scalar(QStringLiteral("select %1 from ckControl where CheckTypeID=1000 and CtlName=?").arg(column),
                           {name})
            .toString();
    }
    // Prepares a value, then the designer reads the template as it now is: a
    // designer refuses to write over a template changed after it read it.
    bool set(const QString &name, const QString &column, const QVariant &v) const
    {
        // The && skips the reread when the update fails; either failure makes the caller's QVERIFY
        // fail.
        return data.exec(QStringLiteral("update ckControl set %1=? where CheckTypeID=1000 and CtlName=?").arg(column),
                         {v, name})
               && layout->open(1000);
    }
    // Collects the values in the order of names, which is the order the expected lists below use.
    QList<int> values(const QStringList &names, const QString &column) const
    {
        QList<int> list;
        for (const QString &n : names)
            list << value(n, column);
        return list;
    }
};

// The three default items in creation order; batch calls and value lists rely on this order.
const QStringList kABC{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};

} // namespace

class TestPrintLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A template number with no row is refused with an error text, even though the designer was
    // open on 1000 just before.
    void unknownTemplateIsRefused()
    {
        Layout l;
        QVERIFY(l.open());
        QVERIFY(!l.layout->open(4711));
        QCOMPARE(l.layout->errorText(), QStringLiteral("没有找到对应的单据信息~"));
    }

    void titleAndPageDefaults()
    {
        Layout l;
        QVERIFY(l.open());
        // The title combines the template's kind with its name 甲 given in open().
        QCOMPARE(l.layout->title(), QStringLiteral("【测试单（甲）】打印设置"));
        // No paper size stored: a waybill page of 230 × 127 mm.
        QCOMPARE(l.layout->pageWidth(), 2300);
        QCOMPARE(l.layout->pageHeight(), 1270);
        // Y may go up to 1265, five tenths short of the page height 1270; the save rows below
        // accept 1265 and refuse 1266.
        QCOMPARE(l.layout->rangeOf(design::ItemProperty::Y)->max, 1265);
    }

    void availableEntriesByShowOrderDescending()
    {
        Layout l;
        QVERIFY(l.open());
        // Gives each item the display name 名 plus its name, so available entries read as
        // display=name.
        QVERIFY(l.data.exec(QStringLiteral("update ckControl set CtlCName='名'||CtlName")));
        // B is no longer printed and drops out of the available entries.
        QVERIFY(l.data.exec(QStringLiteral("update ckControl set NeedPrint=0 where CtlName='B'")));
        // C comes before A, in line with descending show order and C created last.
        QCOMPARE(l.layout->availableEntries(), QStringList({QStringLiteral("名C=C"), QStringLiteral("名A=A")}));
        // A selected entry shows the item's label A标签, not its display name.
        QCOMPARE(l.layout->selectedEntry(QStringLiteral("A")), QStringLiteral("A标签=A"));
        // An unknown name is still answered, with 错误 in place of a label and the name kept.
        QCOMPARE(l.layout->selectedEntry(QStringLiteral("ZZ")), QStringLiteral("错误=ZZ"));
    }

    // Each row gives the property, the value to save, whether A gets a second row first, the
    // expected max of the column over A's rows, the expected undo steps and the message.
    void singleColumnSave_data()
    {
        QTest::addColumn<design::ItemProperty>("property");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("duplicate");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("steps");
        QTest::addColumn<QString>("message");

        QTest::newRow("one row writes") << design::ItemProperty::X << QVariant(120) << false << 120 << 1
                                        << QStringLiteral("A:CtlX=120属性保存成功~");
        // Saving the value already stored reports success but leaves no undo step.
        QTest::newRow("unchanged writes nothing") << design::ItemProperty::X << QVariant(100) << false << 100 << 0
                                                  << QStringLiteral("A:CtlX=100属性保存成功~");
        // With two rows for A the save is refused; a max of 100 shows that no row reached 120.
        QTest::newRow("two rows refuse") << design::ItemProperty::X << QVariant(120) << true << 100 << 0
                                         << QStringLiteral("保存出错,同一个项目多条记录=！A,1000");
        // 21 is outside 6-20, so A keeps its stored font size 9.
        QTest::newRow("font size above 20 refused") << design::ItemProperty::FontSize << QVariant(21) << false << 9 << 0
                                                    << QStringLiteral("CtlFontSize超出范围:6-20");
        // With the default page of 1270 the Y range ends at 1265: 1265 is the last accepted value,
        // and 1266 is refused with A still at 200.
        QTest::newRow("Y below the page end") << design::ItemProperty::Y << QVariant(1265) << false << 1265 << 1
                                              << QStringLiteral("A:CtlY=1265属性保存成功~");
        QTest::newRow("Y beyond the page refused") << design::ItemProperty::Y << QVariant(1266) << false << 200 << 0
                                                   << QStringLiteral("CtlY超出范围:0-1265");
    }
    void singleColumnSave()
    {
        QFETCH(design::ItemProperty, property);
        QFETCH(QVariant, value);
        QFETCH(bool, duplicate);
        QFETCH(int, stored);
        QFETCH(int, steps);
        QFETCH(QString, message);
        Layout l;
        QVERIFY(l.open());
        // The second A row is added after the designer read the template, without rereading it.
        if (duplicate)
            QVERIFY(test::addItem(l.data, {1000, QStringLiteral("A"), 10, 10, 50, 20, 1, QString(), 100}));
        const design::DesignResult r = l.layout->saveProperty(QStringLiteral("A"), property, value);
        QCOMPARE(r.message(), message);
        // Takes the max over every A row, so a write to either row of a duplicated item would
        // show.
        QCOMPARE(l.data.scalar(QStringLiteral("select max(%1) from ckControl where CtlName='A'")
                                       .arg(design::columnOf(property)))
                     .toInt(),
                 stored);
        // Only saves that changed a value leave an undo step.
        QCOMPARE(l.history->stack().count(), steps);
    }

    void emptyFontNameSavesSongti()
    {
        Layout l;
        QVERIFY(l.open());
        // An empty font name is not stored as empty: B ends up with 宋体.
        QVERIFY(l.layout->saveProperty(QStringLiteral("B"), design::ItemProperty::FontName, QString()).ok);
        QCOMPARE(l.text(QStringLiteral("B"), QStringLiteral("CtlFontName")), QStringLiteral("宋体"));
    }

    void moveByStep_data()
    {
        QTest::addColumn<MoveDirection>("direction");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        // Step 7 in tenths: Up 200→193, Down 200→207, Left 100→93, Right 100→107; the other
        // coordinate stays.
        QTest::newRow("上移") << MoveDirection::Up << 100 << 193;
        QTest::newRow("下移") << MoveDirection::Down << 100 << 207;
        QTest::newRow("左移") << MoveDirection::Left << 93 << 200;
        QTest::newRow("右移") << MoveDirection::Right << 107 << 200;
    }
    void moveByStep()
    {
        QFETCH(MoveDirection, direction);
        QFETCH(int, x);
        QFETCH(int, y);
        Layout l;
        QVERIFY(l.open());
        // Only A and C are selected.
        const design::DesignResult r = l.layout->move({QStringLiteral("A"), QStringLiteral("C")}, direction, 7);
        QVERIFY(r.ok);
        QCOMPARE(l.values({QStringLiteral("A"), QStringLiteral("C")}, QStringLiteral("CtlX")), QList<int>({x, x}));
        QCOMPARE(l.values({QStringLiteral("A"), QStringLiteral("C")}, QStringLiteral("CtlY")), QList<int>({y, y}));
        // B was not selected.
        QCOMPARE(l.value(QStringLiteral("B"), QStringLiteral("CtlX")), 100);
        QCOMPARE(l.value(QStringLiteral("B"), QStringLiteral("CtlY")), 200);
        // Both items move in one step of the history.
        QCOMPARE(l.history->stack().count(), 1);
    }

    void moveOfAnItemWithTwoRowsIsReported()
    {
        Layout l;
        QVERIFY(l.open());
        // A gets a second row, then the designer rereads, so the refusal below comes from the
        // duplicate and not from a template changed after reading.
        QVERIFY(test::addItem(l.data, {1000, QStringLiteral("A"), 10, 10, 50, 20, 1, QString(), 100}));
        QVERIFY(l.layout->open(1000));
        const design::DesignResult r = l.layout->move({QStringLiteral("A"), QStringLiteral("B")}, MoveDirection::Right, 5);
        // The error text carries the update statement used for A.
        QCOMPARE(r.message(), QStringLiteral("修改错误！update CkControl set CtlX=CtlX+(5) where "
                                             "CheckTypeId=:pCheckTypeId and CtlName=:pCtlName "));
        // No A row moved, yet B still went 100→105: the item with two rows is reported while the
        // other item is written.
        QCOMPARE(l.data.scalar(QStringLiteral("select max(CtlX) from ckControl where CtlName='A'")).toInt(), 100);
        QCOMPARE(l.value(QStringLiteral("B"), QStringLiteral("CtlX")), 105);
    }

    void batchOperations_data()
    {
        QTest::addColumn<BatchOp>("op");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QList<int>>("before");
        QTest::addColumn<QList<int>>("after");
        QTest::addColumn<QString>("message");

        // before and after list A, B, C in order; every row runs with the step 5 passed in
        // batchOperations. Align left takes the smallest X, 100.
        QTest::newRow("最左对齐") << BatchOp::AlignLeft << "CtlX" << QList<int>{300, 100, 200} << QList<int>{100, 100, 100}
                              << QStringLiteral("3批量修改最左对齐成功！");
        // Every width is 400 from open, so the largest X 300 also has the rightmost right edge;
        // all three end at 300.
        QTest::newRow("最右对齐") << BatchOp::AlignRight << "CtlX" << QList<int>{300, 100, 200}
                              << QList<int>{300, 300, 300} << QStringLiteral("3批量修改最右对齐成功！");
        QTest::newRow("最顶对齐") << BatchOp::AlignTop << "CtlY" << QList<int>{300, 100, 200} << QList<int>{100, 100, 100}
                              << QStringLiteral("3批量修改距最顶对齐成功！");
        // Every height is 50, so aligning bottoms also ends at the largest Y, 300.
        QTest::newRow("最底对齐") << BatchOp::AlignBottom << "CtlY" << QList<int>{300, 100, 200}
                              << QList<int>{300, 300, 300} << QStringLiteral("3批量修改距最底对齐成功！");
        QTest::newRow("等宽-最宽") << BatchOp::SameWidthMax << "CtlW" << QList<int>{30, 90, 60} << QList<int>{90, 90, 90}
                               << QStringLiteral("3批量修改等量宽度（最宽）成功！");
        // With every width 0 the widest gives 120, not 0.
        QTest::newRow("等宽-最宽 all 0") << BatchOp::SameWidthMax << "CtlW" << QList<int>{0, 0, 0}
                                     << QList<int>{120, 120, 120} << QStringLiteral("3批量修改等量宽度（最宽）成功！");
        QTest::newRow("等高-最高") << BatchOp::SameHeightMax << "CtlH" << QList<int>{30, 90, 60}
                               << QList<int>{90, 90, 90} << QStringLiteral("3批量修改等量高度（最高）成功！");
        QTest::newRow("等宽-最窄") << BatchOp::SameWidthMin << "CtlW" << QList<int>{30, 90, 60} << QList<int>{30, 30, 30}
                               << QStringLiteral("3个批量修改等量宽度(最窄)成功！");
        // With every width 0 the narrowest gives 35.
        QTest::newRow("等宽-最窄 all 0") << BatchOp::SameWidthMin << "CtlW" << QList<int>{0, 0, 0}
                                     << QList<int>{35, 35, 35} << QStringLiteral("3个批量修改等量宽度(最窄)成功！");
        // A zero height next to 90 and 60 gives 40, not the smallest non-zero 60.
        QTest::newRow("等高-最矮 with 0") << BatchOp::SameHeightMin << "CtlH" << QList<int>{0, 90, 60}
                                      << QList<int>{40, 40, 40} << QStringLiteral("3个批量修改等量高度(最矮)成功！");
        // Widen adds the step 5 to each item, the zero width of C included: 0→5.
        QTest::newRow("+宽") << BatchOp::Widen << "CtlW" << QList<int>{5, 40, 0} << QList<int>{10, 45, 5}
                            << QStringLiteral("3个批量加宽成功！");
        // Narrow subtracts 5 only where at least 1 is left: A at 5 would reach 0, so it is refused
        // and named; B goes 40→35 and C goes 6→1. The count covers only the items written.
        QTest::newRow("-宽") << BatchOp::Narrow << "CtlW" << QList<int>{5, 40, 6} << QList<int>{5, 35, 1}
                            << QStringLiteral("A的CtlW更新失败！ 2个批量减宽成功！");
        QTest::newRow("+高") << BatchOp::Heighten << "CtlH" << QList<int>{5, 40, 0} << QList<int>{10, 45, 5}
                            << QStringLiteral("3个批量加高成功！");
        // All three would drop to 0 or below, so each is named and the count is 0; before equals
        // after, so no step is expected.
        QTest::newRow("-高 none") << BatchOp::Lower << "CtlH" << QList<int>{5, 4, 0} << QList<int>{5, 4, 0}
                                << QStringLiteral("A的CtlH更新失败！ B的CtlH更新失败！ C的CtlH更新失败！ 影响了0个项目！");
    }
    void batchOperations()
    {
        QFETCH(BatchOp, op);
        QFETCH(QString, column);
        QFETCH(QList<int>, before);
        QFETCH(QList<int>, after);
        QFETCH(QString, message);
        Layout l;
        QVERIFY(l.open());
        // Each value is written by SQL and the designer rereads, so the batch starts from these
        // values with the stack still empty.
        for (int i = 0; i < kABC.size(); ++i)
            QVERIFY(l.set(kABC[i], column, before[i]));
        const design::DesignResult r = l.layout->batch(kABC, op, 5);
        QCOMPARE(r.message(), message);
        QCOMPARE(l.values(kABC, column), after);
        // A batch that changed anything is one step, however many items it wrote.
        QCOMPARE(l.history->stack().count(), before == after ? 0 : 1);
    }

    void narrowEdgeCaseOfTwoItems()
    {
        Layout l;
        QVERIFY(l.open(2));
        QVERIFY(l.set(QStringLiteral("A"), QStringLiteral("CtlW"), 5));
        QVERIFY(l.set(QStringLiteral("B"), QStringLiteral("CtlW"), 40));
        // The same refusal with only two items: A at 5 fails, B goes 40→35.
        const design::DesignResult r = l.layout->batch({QStringLiteral("A"), QStringLiteral("B")}, BatchOp::Narrow, 5);
        // The first entry of messages is A's failure text.
        QCOMPARE(r.messages.first(), QStringLiteral("A的CtlW更新失败！"));
        QCOMPARE(l.values({QStringLiteral("A"), QStringLiteral("B")}, QStringLiteral("CtlW")), QList<int>({5, 35}));
    }

    void batchFonts()
    {
        Layout l;
        QVERIFY(l.open());
        // Only A and C get 14; B keeps 9.
        QCOMPARE(l.layout->setFontSize({QStringLiteral("A"), QStringLiteral("C")}, 14).message(),
                 QStringLiteral("2修改字号（字体大小）成功！"));
        QCOMPARE(l.values(kABC, QStringLiteral("CtlFontSize")), QList<int>({14, 9, 14}));
        // An empty font name is refused with 字体必须选择.
        QCOMPARE(l.layout->setFontName(kABC, QString()).message(), QStringLiteral("字体必须选择"));
        QCOMPARE(l.layout->setFontName(kABC, QStringLiteral("黑体")).message(), QStringLiteral("3修改字体成功！！"));
        QCOMPARE(l.text(QStringLiteral("B"), QStringLiteral("CtlFontName")), QStringLiteral("黑体"));
    }

    void distributeInSelectionOrder_data()
    {
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<QString>("column");
        QTest::newRow("横向") << true << "CtlX";
        QTest::newRow("纵向") << false << "CtlY";
    }
    void distributeInSelectionOrder()
    {
        QFETCH(bool, horizontal);
        QFETCH(QString, column);
        Layout l;
        QVERIFY(l.open());
        // The stored positions A 500, B 60 and C 100 do not follow the order passed to distribute.
        QVERIFY(l.set(QStringLiteral("A"), column, 500));
        QVERIFY(l.set(QStringLiteral("B"), column, 60));
        QVERIFY(l.set(QStringLiteral("C"), column, 100));
        const QStringList order{QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")};
        // Spacing 40 in the given order C, A, B: C stays at 100, A gets 140 and B gets 180,
        // whatever their old positions.
        const design::DesignResult r = l.layout->distribute(order, horizontal, 40);
        QCOMPARE(r.message(), QStringLiteral("3个等宽分布修改成功！"));
        QCOMPARE(l.values(order, column), QList<int>({100, 140, 180}));
        // The whole distribution is one undo step.
        QCOMPARE(l.history->stack().count(), 1);
    }

    void distributeWithoutTheFirstItemStops()
    {
        Layout l;
        QVERIFY(l.open());
        const QStringList order{QStringLiteral("ZZ"), QStringLiteral("A")};
        // ZZ has no row, so the first item has no start value: the distribution stops with a
        // message naming the left or top value, and A stays at 100.
        QCOMPARE(l.layout->distribute(order, true, 40).message(),
                 QStringLiteral("没有找到第一个项目的距左参数,中断分布动作！"));
        QCOMPARE(l.layout->distribute(order, false, 40).message(),
                 QStringLiteral("没有找到第一个项目的距顶参数,中断分布动作！"));
        QCOMPARE(l.value(QStringLiteral("A"), QStringLiteral("CtlX")), 100);
    }

    void paperSizeLimits_data()
    {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("pWidth");
        QTest::addColumn<int>("pHeight");
        // Sizes are given in cm and stored in tenths of a mm: 23 → 2300, 32.04 → 3204. 32.04 cm is
        // 320.4 mm, which rounds to 320 and so meets the 32 cm limit, yet 3204 is what is stored.
        QTest::newRow("32.04 cm high rounds to 320 mm") << "23" << "32.04" << QStringLiteral("底图实际长和宽保存成功！")
                                                       << 2300 << 3204;
        // 32.1 cm is 321 mm, over the 32 cm height limit; nothing is stored.
        QTest::newRow("32.1 cm high") << "23" << "32.1" << QStringLiteral("失败，票据最高不能大于32厘米。") << 0 << 0;
        // The width limit is 30 cm; 30 itself is accepted in the next row.
        QTest::newRow("30.1 cm wide") << "30.1" << "12" << QStringLiteral("失败，票据最宽不能大于30厘米。") << 0 << 0;
        QTest::newRow("30 cm wide") << "30" << "12.7" << QStringLiteral("底图实际长和宽保存成功！") << 3000 << 1270;
        QTest::newRow("32 cm high") << "23" << "32" << QStringLiteral("底图实际长和宽保存成功！") << 2300 << 3200;
        // The lower limits are 2 cm high and 3 cm wide; 3 × 2 cm is the smallest size accepted.
        QTest::newRow("1.9 cm high") << "23" << "1.9" << QStringLiteral("失败，票据最矮不能小于2厘米。") << 0 << 0;
        QTest::newRow("2.9 cm wide") << "2.9" << "12" << QStringLiteral("失败，票据最窄不能小于3厘米。") << 0 << 0;
        QTest::newRow("3 × 2 cm") << "3" << "2" << QStringLiteral("底图实际长和宽保存成功！") << 300 << 200;
    }
    void paperSizeLimits()
    {
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(QString, message);
        QFETCH(int, pWidth);
        QFETCH(int, pHeight);
        Layout l;
        QVERIFY(l.open());
        QCOMPARE(l.layout->savePaperSize(width, height).message(), message);
        // A refused size leaves both columns unset, and toInt() of a null reads as 0.
        QCOMPARE(l.data.scalar(QStringLiteral("select PWidth from CKTypeTable where CheckTypeID=1000")).toInt(), pWidth);
        QCOMPARE(l.data.scalar(QStringLiteral("select PHeight from CKTypeTable where CheckTypeID=1000")).toInt(),
                 pHeight);
        // After a successful save the designer's page height follows the stored value without
        // reopening.
        if (pWidth > 0)
            QCOMPARE(l.layout->pageHeight(), pHeight);
    }

    void testTextUpdate()
    {
        Layout l;
        QVERIFY(l.open());
        // The test text is stored in NameDict.CtlData with the surrounding spaces trimmed.
        QCOMPARE(l.layout->updateTestText(QStringLiteral("B"), QStringLiteral("  深圳市  ")).message(),
                 QStringLiteral("更新成功！"));
        QCOMPARE(l.data.scalar(QStringLiteral("select CtlData from NameDict where CtlName='B'")).toString(),
                 QStringLiteral("深圳市"));
        // An unknown item updates no row and the update fails.
        QCOMPARE(l.layout->updateTestText(QStringLiteral("ZZ"), QStringLiteral("x")).message(),
                 QStringLiteral("测试值更新失败.没有有效的行！"));
        // The failed update left no step, so this single undo takes back B's text.
        l.history->stack().undo();
        QVERIFY(l.data.scalar(QStringLiteral("select CtlData from NameDict where CtlName='B'")).toString().isEmpty());
    }

    void shownTextChoice_data()
    {
        QTest::addColumn<QString>("initValue");
        QTest::addColumn<QString>("testText");
        QTest::addColumn<QString>("shown");
        // A non-blank default value wins over the test text.
        QTest::newRow("default value") << "默认" << "测试" << "默认";
        // A default value of spaces counts as blank, so the test text is shown.
        QTest::newRow("blank default value") << "  " << "测试" << "测试";
        // With neither, the item's label A标签 is shown.
        QTest::newRow("label") << "" << "" << "A标签";
    }
    void shownTextChoice()
    {
        QFETCH(QString, initValue);
        QFETCH(QString, testText);
        QFETCH(QString, shown);
        Layout l;
        QVERIFY(l.open(1));
        QVERIFY(l.set(QStringLiteral("A"), QStringLiteral("InitValue"), initValue));
        QVERIFY(l.data.exec(QStringLiteral("update NameDict set CtlData=? where CtlName='A'"), {testText}));
        // The item is read at 0.25 mm a pixel, and labels are laid out at the same ratio.
        const auto item = l.layout->item(QStringLiteral("A"), 0.25);
        QVERIFY(item);
        QCOMPARE(PrintLayout::labelsOf(*item, 0.25).first().text, shown);
    }

    void labelsOfAnItem_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("breakNum");
        QTest::addColumn<QString>("fitParam");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("xs");
        QTest::addColumn<QList<int>>("ys");

        // 0.25 mm a pixel: 0.1 mm values divide by 2.5. CtlX 100, CtlY 200, CtlLH 60.
        QTest::newRow("one line") << "北京" << "" << "" << QStringList{"A"} << QList<int>{40} << QList<int>{80};
        // FitParam 25 still gives a single label for the whole text.
        QTest::newRow("FitParam 25 is not spread") << "北京" << "" << "25" << QStringList{"A"} << QList<int>{40}
                                                   << QList<int>{80};
        // FitParam 30 gives one label per character 12 pixels apart (30 / 2.5): index 0 at 40,
        // index 2 at 40 + 2 × 12 = 64; the space at index 1 gets no label, so there is no AR1.
        QTest::newRow("FitParam 30 spreads characters") << "北 京" << "" << "30" << QStringList{"AR0", "AR2"}
                                                        << QList<int>{40, 64} << QList<int>{80, 80};
        // BreakNum 4 cuts the eleven characters into lines of 4, 4 and 3, each one line height (60
        // / 2.5 = 24 pixels) below the last: 80, 104, 128.
        QTest::newRow("broken lines") << "上海市浦东新区世纪大道" << "4" << "" << QStringList{"AL0", "AL1", "AL2"}
                                      << QList<int>{40, 40, 40} << QList<int>{80, 104, 128};
        // Two characters fit within a line of 4, so the text stays the single label A.
        QTest::newRow("short text with BreakNum") << "上海" << "4" << "" << QStringList{"A"} << QList<int>{40}
                                                  << QList<int>{80};
        QTest::newRow("lines spread") << "ABCDEFGHIJ" << "4" << "40" << QStringList{"AL0R0", "AL0R1", "AL0R2", "AL0R3",
                                                                                    "AL0R4", "AL0R5", "AL0R6", "AL0R7",
                                                                                    "AL1R0", "AL1R1"}
                                      << QList<int>{40, 56, 72, 88, 104, 120, 136, 152, 40, 56}
                                      << QList<int>{80, 80, 80, 80, 80, 80, 80, 80, 104, 104};
    }
    void labelsOfAnItem()
    {
        QFETCH(QString, text);
        QFETCH(QString, breakNum);
        QFETCH(QString, fitParam);
        QFETCH(QStringList, names);
        QFETCH(QList<int>, xs);
        QFETCH(QList<int>, ys);
        // labelsOf is static, so a hand-made item with the fixture's placement is enough.
        design::DesignItem item;
        item.name = QStringLiteral("A");
        item.x = 100;
        item.y = 200;
        item.width = 400;
        item.height = 50;
        item.lineHeight = 60;
        item.fontSize = 12;
        item.breakFontSize = 8;
        item.initValue = text;
        item.breakNum = breakNum;
        item.fitParam = fitParam;
        const QList<design::LayoutLabel> labels = PrintLayout::labelsOf(item, 0.25);
        QStringList gotNames;
        QList<int> gotXs;
        QList<int> gotYs;
        // Every label keeps its item name. The font check expects breakFontSize only when the text
        // was broken into several lines: 12 pt is 12/72 in ≈ 4.23 mm, 16.9 → 17 pixels at 0.25 mm,
        // and 8 pt ≈ 2.82 mm gives 11. A single label keeps fontSize 12 even with BreakNum set.
        for (const design::LayoutLabel &label : labels) {
            gotNames << label.name;
            gotXs << label.rect.x();
            gotYs << label.rect.y();
            QCOMPARE(label.itemName, QStringLiteral("A"));
            // 12 or 8 points at 0.25 mm a pixel.
            QCOMPARE(label.pixelSize, names.size() > 1 && names.first().contains(QLatin1Char('L')) ? 11 : 17);
        }
        QCOMPARE(gotNames, names);
        QCOMPARE(gotXs, xs);
        QCOMPARE(gotYs, ys);
    }

    void untickedBreakPrintsOneLine()
    {
        Layout l;
        QVERIFY(l.open(1));
        QVERIFY(l.set(QStringLiteral("A"), QStringLiteral("BreakNum"), QStringLiteral("2")));
        QVERIFY(l.set(QStringLiteral("A"), QStringLiteral("InitValue"), QStringLiteral("上海市浦东")));
        // BreakNum 2 cuts the five characters into lines of 2, 2 and 1, so three labels.
        QCOMPARE(PrintLayout::labelsOf(*l.layout->item(QStringLiteral("A"), 0.25), 0.25).size(), 3);
        // Saving an empty BreakNum clears the column; the item read afterwards has breaking off
        // and one label.
        QVERIFY(l.layout->saveProperty(QStringLiteral("A"), design::ItemProperty::BreakNum, QString()).ok);
        QVERIFY(l.text(QStringLiteral("A"), QStringLiteral("BreakNum")).isEmpty());
        const auto item = l.layout->item(QStringLiteral("A"), 0.25);
        QCOMPARE(PrintLayout::labelsOf(*item, 0.25).size(), 1);
        QVERIFY(!PrintLayout::propertiesOf(*item, 0.25).breakOn);
    }

    void zeroBoxTakesTheEntryControlsSize()
    {
        Layout l;
        QVERIFY(l.open(2));
        // A has width 0 next to an entry width SrcW 100; B has height 0 next to SrcH 30.
        QVERIFY(l.data.exec(QStringLiteral("update ckControl set CtlW=0,SrcW=100 where CtlName='A'")));
        QVERIFY(l.data.exec(QStringLiteral("update ckControl set CtlH=0,SrcH=30 where CtlName='B'")));
        const design::CanvasScale scale = l.layout->scale(100);
        // Reading the items fills each zero side from the entry control's size, converted to
        // tenths with the canvas ratio, and stores it; the other side keeps its value.
        const QList<design::DesignItem> items = l.layout->items(scale.ratioX);
        QCOMPARE(items.size(), 2);
        QCOMPARE(l.value(QStringLiteral("A"), QStringLiteral("CtlW")), print::canvasToTenths(100, scale.ratioX));
        QCOMPARE(l.value(QStringLiteral("A"), QStringLiteral("CtlH")), 50);
        // B's height is converted with ratioX as well, the only ratio passed to items().
        QCOMPARE(l.value(QStringLiteral("B"), QStringLiteral("CtlH")), print::canvasToTenths(30, scale.ratioX));
        QCOMPARE(l.value(QStringLiteral("B"), QStringLiteral("CtlW")), 400);
        // These fill-ins are stored without an undo step.
        QCOMPARE(l.history->stack().count(), 0);
    }

    void canvasScaleAtZoom_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QSize>("size");
        // The default page of 2300 × 1270 tenths fits 869 × 480 pixels at 100 %; 50 % and 150 %
        // give about half and one and a half times, with 434.5 and 1303.5 shown as 435 and 1304.
        QTest::newRow("100") << 100 << QSize(869, 480);
        QTest::newRow("50") << 50 << QSize(435, 240);
        QTest::newRow("150") << 150 << QSize(1304, 720);
    }
    void canvasScaleAtZoom()
    {
        QFETCH(int, zoom);
        QFETCH(QSize, size);
        const design::CanvasScale s = PrintLayout::scaleFor(2300, 1270, zoom);
        QCOMPARE(s.size, size);
        // Ratios are millimetres per pixel: 230 mm over the width and 127 mm over the height.
        QCOMPARE(s.ratioX, 230.0 / size.width());
        QCOMPARE(s.ratioY, 127.0 / size.height());
        // A zoom text that is not a number falls back to 100.
        QCOMPARE(PrintLayout::zoomOf(QStringLiteral("abc")), 100);
    }

    void undoAndRedoOfAMoveAndABatch()
    {
        Layout l;
        QVERIFY(l.open());
        // B at 300 is written by SQL, outside the history.
        QVERIFY(l.set(QStringLiteral("B"), QStringLiteral("CtlX"), 300));
        QVERIFY(l.layout->move({QStringLiteral("A")}, MoveDirection::Right, 5).ok);
        // After A's move to 105, the right alignment takes every X to 300; that makes two steps.
        QVERIFY(l.layout->batch(kABC, BatchOp::AlignRight, 5).ok);
        QCOMPARE(l.values(kABC, QStringLiteral("CtlX")), QList<int>({300, 300, 300}));
        QCOMPARE(l.history->stack().count(), 2);

        // Undo takes back the whole alignment at once, then the move; redo writes them again in
        // the same order.
        l.history->stack().undo();
        QCOMPARE(l.values(kABC, QStringLiteral("CtlX")), QList<int>({105, 300, 100}));
        l.history->stack().undo();
        QCOMPARE(l.values(kABC, QStringLiteral("CtlX")), QList<int>({100, 300, 100}));
        l.history->stack().redo();
        QCOMPARE(l.values(kABC, QStringLiteral("CtlX")), QList<int>({105, 300, 100}));
        l.history->stack().redo();
        QCOMPARE(l.values(kABC, QStringLiteral("CtlX")), QList<int>({300, 300, 300}));
    }

    // A write refused half-way through a step leaves the data as it was and
    // no step behind: nothing for undo to take back, nothing for redo to write.
    void aStepThatFailsHalfWayLeavesNoStep_data()
    {
        QTest::addColumn<bool>("paper");
        QTest::newRow("a move of two items") << false;
        QTest::newRow("the paper size") << true;
    }
    void aStepThatFailsHalfWayLeavesNoStep()
    {
        QFETCH(bool, paper);
        Layout l;
        QVERIFY(l.open());
        // The triggers make SQLite abort any write of B's X and any write of a paper height.
        QVERIFY(l.data.exec(QStringLiteral("create trigger refuseB before update of CtlX on ckControl "
                                           "when new.CtlName='B' begin select raise(abort,'refused'); end")));
        QVERIFY(l.data.exec(QStringLiteral("create trigger refuseHeight before update of PHeight on CKTypeTable "
                                           "begin select raise(abort,'refused'); end")));
        // In the move, A's write is allowed and B's is aborted; in the size save, the height write
        // is aborted.
        const design::DesignResult r = paper ? l.layout->savePaperSize(QStringLiteral("20"), QStringLiteral("10"))
                                             : l.layout->move({QStringLiteral("A"), QStringLiteral("B")},
                                                              MoveDirection::Right, 5);
        QVERIFY(!r.ok);
        QVERIFY(r.message().contains(QStringLiteral("refused")));
        // A is back at 100 as well, so the step's writes stand or fall together; the paper width
        // stays unset, read as 0.
        QCOMPARE(l.values({QStringLiteral("A"), QStringLiteral("B")}, QStringLiteral("CtlX")), QList<int>({100, 100}));
        QCOMPARE(l.data.scalar(QStringLiteral("select PWidth from CKTypeTable where CheckTypeID=1000")).toInt(), 0);
        QCOMPARE(l.history->stack().count(), 0);
        // The failed step leaves nothing for redo either.
        QVERIFY(!l.history->stack().canRedo());
    }

    void undoOfAPaperSize()
    {
        Layout l;
        QVERIFY(l.open());
        // 20 × 10 cm is stored as 2000 × 1000.
        QVERIFY(l.layout->savePaperSize(QStringLiteral("20"), QStringLiteral("10")).ok);
        l.history->stack().undo();
        // Undo restores the unset width as null, not 0.
        QVERIFY(l.data.scalar(QStringLiteral("select PWidth from CKTypeTable where CheckTypeID=1000")).isNull());
        l.history->stack().redo();
        QCOMPARE(l.data.scalar(QStringLiteral("select PWidth from CKTypeTable where CheckTypeID=1000")).toInt(), 2000);
    }

    void groupsAndLabelPatterns()
    {
        Layout l;
        QVERIFY(l.open());
        QVERIFY(l.data.exec(QStringLiteral("update NameDict set Groups='收件' where CtlName in ('A','C')")));
        QVERIFY(l.data.exec(QStringLiteral("update NameDict set CtlLabel='数量1' where CtlName='B'")));
        // Groups are listed with the placeholder 请选择分组 last.
        QCOMPARE(l.layout->groups(), QStringList({QStringLiteral("收件"), QStringLiteral("请选择分组")}));
        QCOMPARE(l.layout->groupItems(QStringLiteral("收件")), QStringList({QStringLiteral("A"), QStringLiteral("C")}));
        // A name ending in * is matched against labels: B's label 数量1 matches 数量*.
        QCOMPARE(l.layout->groupItems(QStringLiteral("数量*")), QStringList({QStringLiteral("B")}));
    }

    void selectionModes()
    {
        design::LayoutSelection s;
        // In single mode a click replaces the selection, so only B remains.
        s.click(QStringLiteral("A"));
        s.click(QStringLiteral("B"));
        QCOMPARE(s.names(), QStringList({QStringLiteral("B")}));
        // Turning multiple mode on keeps B; clicks then toggle: A and C join and B leaves, giving
        // A, C in click order.
        s.setMultiple(true);
        s.click(QStringLiteral("A"));
        s.click(QStringLiteral("C"));
        s.click(QStringLiteral("B"));
        QCOMPARE(s.names(), QStringList({QStringLiteral("A"), QStringLiteral("C")}));
        // Inverting against A, B, C leaves only B.
        s.invert(kABC);
        QCOMPARE(s.names(), QStringList({QStringLiteral("B")}));
        // A double click on a label selects only that item, even in multiple mode.
        s.doubleClickLabel(QStringLiteral("C"));
        QCOMPARE(s.names(), QStringList({QStringLiteral("C")}));
        // Leaving multiple mode clears the selection.
        s.setMultiple(false);
        QCOMPARE(s.size(), 0);
        // Select all turns multiple mode on and keeps the given order.
        s.selectAll(kABC);
        QVERIFY(s.multiple());
        QCOMPARE(s.names(), kABC);
    }

    void testValuesPreferTheTestText()
    {
        Layout l;
        // Only A and B exist, so C has no row in this template.
        QVERIFY(l.open(2));
        QVERIFY(l.data.exec(QStringLiteral("update NameDict set CtlData='样本' where CtlName='B'")));
        // A has no test text and shows its label, B shows its test text, and C, absent from the
        // template, is not shown.
        const print::MapValueSource values = l.layout->testValues();
        QCOMPARE(values.value(QStringLiteral("A")).text, QStringLiteral("A标签"));
        QCOMPARE(values.value(QStringLiteral("B")).text, QStringLiteral("样本"));
        QVERIFY(!values.value(QStringLiteral("C")).shown);
    }

    // Another program (another PC of the office) moved item A while this
    // designer showed the template: this designer's next step, undo or redo is
    // refused and changes nothing, until it reads the template again.
    void aTemplateChangedElsewhereIsNotOverwritten()
    {
        Layout l;
        QVERIFY(l.open());
        // The first move succeeds and is the one step on the stack.
        QVERIFY(l.layout->move({QStringLiteral("B")}, MoveDirection::Right, 10).ok);
        QCOMPARE(l.value(QStringLiteral("B"), QStringLiteral("CtlX")), 110);
        {
            // A second connection to the same database writes A's X outside this designer.
            QSqlDatabase other = QSqlDatabase::cloneDatabase(l.data.db(), QStringLiteral("other-program"));
            QVERIFY(other.open());
            QSqlQuery q(other);
            QVERIFY(q.exec(QStringLiteral("update ckControl set CtlX=321 where CheckTypeID=1000 and CtlName='A'")));
        }
        // The block has already destroyed the query and the connection handle, which Qt needs
        // before removeDatabase so that the connection is no longer in use.
        QSqlDatabase::removeDatabase(QStringLiteral("other-program"));

        // B's move is refused even though only A changed: the check covers the whole template.
        const design::DesignResult r = l.layout->move({QStringLiteral("B")}, MoveDirection::Right, 10);
        QVERIFY(!r.ok);
        QVERIFY2(r.message().contains(DesignHistory::changedElsewhereMessage()), qPrintable(r.message()));
        // Undo is refused for the same reason and reports it in the history's error text.
        QVERIFY(!l.history->undo());
        QCOMPARE(l.history->errorText(), DesignHistory::changedElsewhereMessage());
        QCOMPARE(l.value(QStringLiteral("A"), QStringLiteral("CtlX")), 321);
        QCOMPARE(l.value(QStringLiteral("B"), QStringLiteral("CtlX")), 110);
        // Nothing changed: A keeps 321, B keeps 110, and the one step stays on the stack.
        QCOMPARE(l.history->stack().count(), 1);

        // Read again, the designer goes on from the other program's change.
        QVERIFY(l.layout->open(1000));
        QVERIFY(l.layout->move({QStringLiteral("B")}, MoveDirection::Right, 10).ok);
        QCOMPARE(l.value(QStringLiteral("B"), QStringLiteral("CtlX")), 120);
        QCOMPARE(l.value(QStringLiteral("A"), QStringLiteral("CtlX")), 321);
        // This undo takes back only the newest move, B 120→110, and leaves A's 321 alone.
        QVERIFY(l.history->undo());
        QCOMPARE(l.value(QStringLiteral("B"), QStringLiteral("CtlX")), 110);
    }

    // Two designers of this program on one template (the entry designer and
    // the print designer it opens) do not take each other's writes for another PC's.
    void designersOfThisProgramShareWhatTheyWrote()
    {
        Layout l;
        QVERIFY(l.open());
        // A second history and designer on the same connection, as a nested designer would have.
        DesignHistory second(l.data.db());
        PrintLayout nested(l.data.db(), second);
        QVERIFY(nested.open(1000));
        // nested writes A, then the first designer moves B without rereading, and its move is not
        // refused.
        QVERIFY(nested.move({QStringLiteral("A")}, MoveDirection::Down, 5).ok);
        QVERIFY(l.layout->move({QStringLiteral("B")}, MoveDirection::Down, 5).ok);
        QCOMPARE(l.value(QStringLiteral("A"), QStringLiteral("CtlY")), 205);
        QCOMPARE(l.value(QStringLiteral("B"), QStringLiteral("CtlY")), 205);
    }
};

// Runs the slots with a QCoreApplication; no widgets are needed.
QTEST_GUILESS_MAIN(TestPrintLayout)
#include "test_print_layout.moc"
