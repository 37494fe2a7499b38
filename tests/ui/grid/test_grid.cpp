/*
 * Tests the grid helpers against a SQLite-backed list model shown in a table view. They cover
 * collecting selected keys into text, deleting the selected or listed rows, storing column widths
 * and window sizes, and the column configuration dialog. Each test builds a fresh Grid fixture, so
 * no database or settings state carries between test functions. Messages go to scripted dialogs
 * that record every text, kind and caption shown, and take queued yes/no answers. Database state
 * is checked by querying table T directly rather than through the model.
 */
#include "store/SqlListModel.h"
#include "support/TestData.h"
#include "ui/grid/GridColumnsDialog.h"
#include "ui/grid/GridOperations.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QHeaderView>
#include <QTest>
#include <QTimer>

using namespace moque;
using namespace moque::ui;

namespace {

using Rows = QList<int>;

// A list grid over table T; the query lists the rows with ID below 10, so
// that row 10 is in the table but not in the list.
struct Grid
{
    // Owns the database and settings that every helper call below writes to; declared before model
    // and view so it outlives them on destruction.
    test::TestData data;
    SqlListModel model;
    QTableView view;

    // Returns false at the first failing step so a test can stop with QVERIFY before touching a
    // half-built fixture.
    bool open()
    {
        if (!data.open())
            return false;
        if (!data.exec(QStringLiteral("create table T(ID integer primary key, Name text, Note text, City text)")))
            return false;
        // Name values cover non-Latin text and an embedded single quote, which the key-quoting and
        // deleting tests rely on.
        const QList<QVariantList> rows = {{1, QStringLiteral("甲"), QStringLiteral("a"), QStringLiteral("北京")},
                                          {2, QStringLiteral("O'Brien"), QStringLiteral("b"), QStringLiteral("上海")},
                                          {3, QStringLiteral("丙"), QStringLiteral("c"), QStringLiteral("广州")},
                                          {10, QStringLiteral("外"), QStringLiteral("d"), QStringLiteral("深圳")}};
        for (const QVariantList &r : rows)
            if (!data.exec(QStringLiteral("insert into T(ID, Name, Note, City) values(?, ?, ?, ?)"), r))
                return false;
        // The bound 10 keeps ID 10 out of the list, so model rows 0, 1, 2 hold IDs 1, 2, 3. Table
        // T and key column ID are what the delete helpers act on.
        model.setSource(data.db(), QStringLiteral("select ID, Name, Note, City from T where ID < ? order by ID"), {10},
                        QStringLiteral("T"), QStringLiteral("ID"));
        if (!model.refresh())
            return false;
        // The object name is the prefix of stored width keys, written upper-cased, e.g. DGLIST.W0
        // for column 0.
        view.setObjectName(QStringLiteral("dgList"));
        view.setModel(&model);
        // Whole-row, extended selection lets one test select several rows, in an order it chooses.
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.setSelectionMode(QAbstractItemView::ExtendedSelection);
        return true;
    }

    // Selects rows in the given order; the fetch tests show that this order carries into the
    // collected text.
    void select(const Rows &rows)
    {
        for (int r : rows)
            view.selectionModel()->select(model.index(r, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // Reads table T itself, not the model, so rows the list never shows, such as ID 10, are
    // checked as well.
    QVariantList ids() const
    {
        QVariantList ids;
        QSqlQuery q(data.db());
        q.exec(QStringLiteral("select ID from T order by ID"));
        while (q.next())
            ids << q.value(0).toInt();
        return ids;
    }

    settings::UserSettings &settings() { return data.core->settings(); }
    test::ScriptedDialogs &dialogs() { return data.dialogs; }
};

// Returns the list's texts top to bottom, so tests can compare both content and order.
QStringList entries(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

void selectEntries(QListWidget *list, const QStringList &texts)
{
    // Clearing first means only the named entries are selected, whatever an earlier step left
    // selected.
    list->clearSelection();
    for (int i = 0; i < list->count(); ++i)
        if (texts.contains(list->item(i)->text()))
            list->item(i)->setSelected(true);
}

} // namespace

class TestGrid : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Rows are model row indexes, not IDs: row 0 is ID 1, row 2 is ID 3.
    void fetchSelectedKeys_data()
    {
        QTest::addColumn<QString>("keyColumn");
        QTest::addColumn<QString>("keyType");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Rows>("selected");
        QTest::addColumn<QString>("expected");
        // Selecting rows 2 then 0 gives '3','1': str keys are quoted and follow selection order,
        // not row order.
        QTest::newRow("str quotes, selection order") << "ID" << "str" << "" << Rows{2, 0} << "'3','1'";
        QTest::newRow("other type as it stands") << "ID" << "int" << "" << Rows{0, 2} << "1,3";
        // Key type is matched without regard to case. Existing text gets a comma and then the new
        // keys, so "9" becomes "9,2".
        QTest::newRow("appended after text") << "ID" << "INT" << "9" << Rows{1} << "9,2";
        // The key column "name" finds the Name column, so column lookup ignores case; the quote
        // inside O'Brien is kept as it is.
        QTest::newRow("text keys") << "name" << "Str" << "" << Rows{1, 0} << "'O'Brien','甲'";
        // With no rows selected, the call returns 0 and leaves the existing text untouched.
        QTest::newRow("nothing selected") << "ID" << "str" << "x" << Rows{} << "x";
    }
    void fetchSelectedKeys()
    {
        QFETCH(QString, keyColumn);
        QFETCH(QString, keyType);
        QFETCH(QString, text);
        QFETCH(Rows, selected);
        QFETCH(QString, expected);
        Grid g;
        QVERIFY(g.open());
        g.select(selected);
        // The return value must equal the number of selected rows, and a successful fetch shows no
        // dialog.
        QCOMPARE(fetchGridSelection(&g.view, keyColumn, keyType, text, g.dialogs()), int(selected.size()));
        QCOMPARE(text, expected);
        QVERIFY(g.dialogs().shown.isEmpty());
    }

    // Both failure rows expect exactly one message, naming the missing column when one was given.
    void fetchFailures_data()
    {
        QTest::addColumn<QString>("keyColumn");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no key column") << "" << "DBGrid记录选取失败~没有指定列名~";
        QTest::newRow("unknown key column") << "Code" << "DBGrid记录选取失败~没有找到列：Code";
    }
    void fetchFailures()
    {
        QFETCH(QString, keyColumn);
        QFETCH(QString, shown);
        Grid g;
        QVERIFY(g.open());
        g.select({0});
        QString text = QStringLiteral("x");
        // Row 0 is selected, yet a bad key column still yields 0 and leaves text as "x".
        QCOMPARE(fetchGridSelection(&g.view, keyColumn, QStringLiteral("str"), text, g.dialogs()), 0);
        QCOMPARE(text, QStringLiteral("x"));
        QCOMPARE(g.dialogs().texts(), QStringList{shown});
    }

    // A view over a model that is not a SqlListModel must make all three helpers return without
    // touching text or showing any dialog.
    void fetchOtherModelDoesNothing()
    {
        test::ScriptedDialogs dialogs;
        QStandardItemModel model(2, 2);
        QTableView view;
        view.setModel(&model);
        view.selectAll();
        QString text;
        QCOMPARE(fetchGridSelection(&view, QStringLiteral("ID"), QStringLiteral("str"), text, dialogs), 0);
        QVERIFY(text.isEmpty());
        // An empty database handle is passed here, which is enough because nothing may reach the
        // database for this model.
        deleteGridSelection(&view, QStringLiteral("T"), {}, QStringLiteral("int"), QStringLiteral("ID"), {}, dialogs);
        deleteGridListed(&view, {}, dialogs);
        QVERIFY(dialogs.shown.isEmpty());
    }

    void deleteSelected_data()
    {
        QTest::addColumn<Rows>("selected");
        QTest::addColumn<QString>("keyColumn");
        QTest::addColumn<QString>("keyType");
        QTest::addColumn<QString>("itemWord");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QVariantList>("remaining");
        const QVariantList all = {1, 2, 3, 10};
        // With nothing selected, no confirmation is asked even though an answer is queued, and all
        // four IDs remain.
        QTest::newRow("nothing selected") << Rows{} << "ID" << "int" << "客户" << true << QStringList{} << all;
        QTest::newRow("answered no") << Rows{0, 1} << "ID" << "int" << "客户" << false
                                     << QStringList{"确认要删除所选中的2个客户吗?"} << all;
        // Rows 2 and 0 are IDs 3 and 1, leaving 2 and 10. The count and item word appear in both
        // the question and the result.
        QTest::newRow("answered yes") << Rows{2, 0} << "ID" << "int" << "客户" << true
                                      << QStringList{"确认要删除所选中的2个客户吗?", "2个客户删除成功！"}
                                      << QVariantList{2, 10};
        // Deleting by Name selects the row holding O'Brien, so only ID 2 goes. An empty item word
        // falls back to a default word in both messages.
        QTest::newRow("key with a quote, default word")
            << Rows{1} << "Name" << "str" << "" << true
            << QStringList{"确认要删除所选中的1个数据记录吗?", "1个数据记录删除成功！"} << QVariantList{1, 3, 10};
    }
    void deleteSelected()
    {
        QFETCH(Rows, selected);
        QFETCH(QString, keyColumn);
        QFETCH(QString, keyType);
        QFETCH(QString, itemWord);
        QFETCH(bool, answer);
        QFETCH(QStringList, shown);
        QFETCH(QVariantList, remaining);
        Grid g;
        QVERIFY(g.open());
        g.select(selected);
        // The answer is queued before the call, because the confirmation is answered from this
        // queue during the call.
        g.dialogs().answers.enqueue(answer);
        deleteGridSelection(&g.view, QStringLiteral("T"), itemWord, keyType, keyColumn, g.data.db(), g.dialogs());
        QCOMPARE(g.dialogs().texts(), shown);
        if (!shown.isEmpty()) {
            QCOMPARE(g.dialogs().shown.first().kind, QStringLiteral("ask"));
            QCOMPARE(g.dialogs().shown.first().caption, QStringLiteral("删除确认"));
        }
        if (shown.size() > 1)
            QCOMPARE(g.dialogs().lastCaption(), QStringLiteral("提示"));
        QCOMPARE(g.ids(), remaining);
        // The list never holds ID 10, so it must show one row fewer than the table after it is
        // refreshed, e.g. {2, 10} leaves 1 row.
        QCOMPARE(g.model.rowCount(), int(remaining.size()) - 1);
    }

    // A delete against a table that does not exist must report the engine's error text after the
    // fixed prefix and leave T unchanged.
    void deleteSelectedReportsEngineError()
    {
        Grid g;
        QVERIFY(g.open());
        g.select({0});
        g.dialogs().answers.enqueue(true);
        deleteGridSelection(&g.view, QStringLiteral("Missing"), {}, QStringLiteral("int"), QStringLiteral("ID"),
                           g.data.db(), g.dialogs());
        QVERIFY(g.dialogs().lastText().startsWith(QStringLiteral("删除失败，错误=")));
        QVERIFY(g.dialogs().lastText().size() > QStringLiteral("删除失败，错误=").size());
        QCOMPARE(g.ids(), (QVariantList{1, 2, 3, 10}));
    }

    void deleteCurrentList_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QVariantList>("remaining");
        QTest::newRow("yes") << true << QStringList{"此操作将删除当前查询到的所有记录，确定删除吗？", "3条记录删除成功！"}
                             << QVariantList{10};
        QTest::newRow("no") << false << QStringList{"此操作将删除当前查询到的所有记录，确定删除吗？"}
                            << QVariantList{1, 2, 3, 10};
    }
    // Deleting the listed rows ignores selection and removes every row the list holds; ID 10
    // survives because the query never listed it.
    void deleteCurrentList()
    {
        QFETCH(bool, answer);
        QFETCH(QStringList, shown);
        QFETCH(QVariantList, remaining);
        Grid g;
        QVERIFY(g.open());
        // Only a current cell is set, with no selection, to show the listed delete does not depend
        // on selection.
        g.view.setCurrentIndex(g.model.index(g.model.rowCount() - 1, 1));
        g.dialogs().answers.enqueue(answer);
        deleteGridListed(&g.view, g.data.db(), g.dialogs());
        QCOMPARE(g.dialogs().texts(), shown);
        QCOMPARE(g.dialogs().shown.first().caption, QStringLiteral("警告"));
        QCOMPARE(g.ids(), remaining);
        QCOMPARE(g.model.rowCount(), int(remaining.size()) - 1);
    }

    // Keys and deletes must follow what the proxy shows, mapped back to the source model, not raw
    // source row numbers.
    void throughSortingAndFilteringProxy()
    {
        Grid g;
        QVERIFY(g.open());
        QSortFilterProxyModel proxy;
        proxy.setSourceModel(&g.model);
        // Filtering column 1 on two names leaves IDs 1 and 3. Sorting descending puts ID 3 at
        // proxy row 0, which the fetch must return.
        proxy.setFilterKeyColumn(1);
        proxy.setFilterRegularExpression(QStringLiteral("^(甲|丙)$"));
        proxy.sort(0, Qt::DescendingOrder);
        g.view.setModel(&proxy);
        g.view.selectionModel()->select(proxy.index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QString text;
        QCOMPARE(fetchGridSelection(&g.view, QStringLiteral("ID"), QStringLiteral("int"), text, g.dialogs()), 1);
        QCOMPARE(text, QStringLiteral("3"));

        g.dialogs().answers.enqueue(true);
        // Only the two filtered rows are deleted, IDs 1 and 3, so 2 and 10 remain, although the
        // source list holds three rows.
        deleteGridListed(&g.view, g.data.db(), g.dialogs());
        QCOMPARE(g.dialogs().lastText(), QStringLiteral("2条记录删除成功！"));
        QCOMPARE(g.ids(), (QVariantList{2, 10}));
    }

    // Widths are saved under one spelling of the key and loaded under another, showing that the
    // section name is matched without regard to case.
    void widthsRoundTrip()
    {
        Grid g;
        QVERIFY(g.open());
        g.view.setColumnWidth(0, 80);
        g.view.setColumnWidth(1, 120);
        g.view.setColumnHidden(2, true);
        g.view.setColumnWidth(3, 33);
        QVERIFY(saveGridColumnWidths(&g.view, QStringLiteral("kddView"), g.settings(), g.dialogs()));
        const settings::IniFile stored(g.settings().file().path());
        // The key "kddView" is stored as the upper-cased section KDDVIEW.
        const QString section = QStringLiteral("KDDVIEW");
        QCOMPARE(stored.value(section, QStringLiteral("DGLIST.W0")), QStringLiteral("80"));
        // A hidden column is stored as -1 rather than as its width; loading -1 hides the column
        // again.
        QCOMPARE(stored.value(section, QStringLiteral("DGLIST.W2")), QStringLiteral("-1"));

        QTableView other;
        other.setObjectName(QStringLiteral("dgList"));
        other.setModel(&g.model);
        // A second view with the same object name reads the first view's stored widths, since the
        // view's name, not the view itself, forms the key.
        loadGridColumnWidths(&other, QStringLiteral("KDDView"), g.settings(), g.dialogs());
        QCOMPARE(other.columnWidth(0), 80);
        QCOMPARE(other.columnWidth(1), 120);
        QVERIFY(other.isColumnHidden(2));
        QCOMPARE(other.columnWidth(3), 33);
        QVERIFY(!other.isColumnHidden(3));

        // Nothing stored under another key: every column 40 wide and shown.
        loadGridColumnWidths(&other, QStringLiteral("Other"), g.settings(), g.dialogs());
        for (int c = 0; c < 4; ++c) {
            QVERIFY(!other.isColumnHidden(c));
            QCOMPARE(other.columnWidth(c), 40);
        }
        QVERIFY(g.dialogs().shown.isEmpty());
    }

    // loadOrFitGridColumnWidths fits columns to their titles only when nothing is stored under the
    // key; stored widths take precedence over fitting.
    void gridWithoutStoredWidthsFitsItsTitles()
    {
        Grid g;
        QVERIFY(g.open());
        g.model.setHeaderData(1, Qt::Horizontal, QStringLiteral("一个很长很长的栏目标题"));
        g.view.setColumnWidth(0, 80);
        g.view.setColumnWidth(1, 40);
        QVERIFY(saveGridColumnWidths(&g.view, QStringLiteral("Saved"), g.settings(), g.dialogs()));

        QTableView fresh;
        fresh.setObjectName(QStringLiteral("dgList"));
        fresh.setModel(&g.model);
        fresh.setColumnWidth(1, 40);
        // Nothing remembered under this key: the long title is shown whole.
        loadOrFitGridColumnWidths(&fresh, QStringLiteral("Fresh"), g.settings(), g.dialogs());
        // The fitted width is at least the header's size hint for the long title, so the whole
        // title fits.
        QVERIFY(fresh.columnWidth(1) >= fresh.horizontalHeader()->sectionSizeHint(1));
        QVERIFY(fresh.columnWidth(1) > 40);
        // Remembered widths win.
        loadOrFitGridColumnWidths(&fresh, QStringLiteral("Saved"), g.settings(), g.dialogs());
        QCOMPARE(fresh.columnWidth(0), 80);
        QCOMPARE(fresh.columnWidth(1), 40);
    }

    // An empty key counts as an error only when the view's model holds data. A never-refreshed
    // list makes saving a no-op that reports success.
    void widthsNeedKeyAndOpenData()
    {
        Grid g;
        QVERIFY(g.open());
        saveGridColumnWidths(&g.view, {}, g.settings(), g.dialogs());
        loadGridColumnWidths(&g.view, {}, g.settings(), g.dialogs());
        // Saving and loading each report the same message once, so two identical texts are
        // expected.
        QCOMPARE(g.dialogs().texts(), QStringList(2, QStringLiteral("保存表格列宽异常！")));

        // A list that never ran its statement holds no data set: nothing is stored or shown.
        g.dialogs().clear();
        SqlListModel closed;
        QTableView view;
        view.setObjectName(QStringLiteral("dgClosed"));
        view.setModel(&closed);
        // Even with an empty key this returns true and shows nothing, so the no-data check comes
        // before the key check.
        QVERIFY(saveGridColumnWidths(&view, {}, g.settings(), g.dialogs()));
        QVERIFY(saveGridColumnWidths(&view, QStringLiteral("K"), g.settings(), g.dialogs()));
        QVERIFY(g.dialogs().shown.isEmpty());
        QVERIFY(g.settings().file().keys(QStringLiteral("K")).isEmpty());
    }

    // Window size is stored under the upper-cased object name. A maximised window does not
    // overwrite the stored size.
    void formFace()
    {
        test::TestData data;
        QVERIFY(data.open());
        QWidget saved;
        saved.setObjectName(QStringLiteral("frmSized"));
        saved.resize(300, 200);
        saveWindowSize(&saved, data.core->settings());
        QCOMPARE(data.core->settings().file().value(QStringLiteral("FRMSIZED"), QStringLiteral("FormWidth")),
                 QStringLiteral("300"));

        QWidget loaded;
        loaded.setObjectName(QStringLiteral("frmSized"));
        loaded.resize(500, 400);
        // Loading replaces the widget's 500x400 with the stored 300x200.
        loadWindowSize(&loaded, data.core->settings());
        QCOMPARE(loaded.size(), QSize(300, 200));

        QWidget maximised;
        maximised.setObjectName(QStringLiteral("frmSized"));
        maximised.resize(640, 480);
        maximised.setWindowState(Qt::WindowMaximized);
        // Saving while maximised leaves FormWidth at 300, not 640.
        saveWindowSize(&maximised, data.core->settings());
        QCOMPARE(data.core->settings().file().value(QStringLiteral("FRMSIZED"), QStringLiteral("FormWidth")),
                 QStringLiteral("300"));
    }

    // A stored width of 100000 is cut to the screen's available width, while the stored height of
    // 100 is used as stored.
    void formFaceCappedAtScreen()
    {
        test::TestData data;
        QVERIFY(data.open());
        data.core->settings().saveFormSize(QStringLiteral("frmWide"), QSize(100000, 100));
        QWidget w;
        w.setObjectName(QStringLiteral("frmWide"));
        loadWindowSize(&w, data.core->settings());
        QCOMPARE(w.width(), w.screen()->availableGeometry().width());
        QCOMPARE(w.height(), 100);
    }

    // The dialog lists visible columns and hidden ones by header title, in column order. Moved
    // entries go to the end of the other list.
    void configListsAndMoves()
    {
        Grid g;
        QVERIFY(g.open());
        g.view.setColumnHidden(3, true);
        GridColumnsDialog d(&g.view, QStringLiteral("KDDView"), g.settings(), g.dialogs());
        QCOMPARE(d.windowTitle(), QStringLiteral("表格栏目配置"));
        auto *shown = d.findChild<QListWidget *>(QStringLiteral("lstShown"));
        auto *hidden = d.findChild<QListWidget *>(QStringLiteral("lstHidden"));
        QCOMPARE(entries(shown), (QStringList{"ID", "Name", "Note"}));
        QCOMPARE(entries(hidden), (QStringList{"City"}));

        selectEntries(shown, {"Name", "Note"});
        d.findChild<QPushButton *>(QStringLiteral("btnHide"))->click();
        QCOMPARE(entries(shown), (QStringList{"ID"}));
        // Hiding Name and Note appends them in reverse of their list order, after City, which was
        // already hidden.
        QCOMPARE(entries(hidden), (QStringList{"City", "Note", "Name"}));

        selectEntries(hidden, {"City", "Name"});
        // Showing City and Name, taken from hidden positions 0 and 2, appends Name then City,
        // again in reverse list order.
        d.findChild<QPushButton *>(QStringLiteral("btnShow"))->click();
        QCOMPARE(entries(shown), (QStringList{"ID", "Name", "City"}));
        QCOMPARE(entries(hidden), (QStringList{"Note"}));
        // Sorting stays off so the list keeps the order entries were moved in.
        QVERIFY(!shown->isSortingEnabled());
    }

    // Applying hides the chosen columns in the view, saves widths with -1 for hidden ones, and
    // confirms with one message.
    void configApply()
    {
        Grid g;
        QVERIFY(g.open());
        // The list shows header titles, so after renaming column 1 its entry reads by the new
        // title, not by the field name.
        g.model.setHeaderData(1, Qt::Horizontal, QStringLiteral("名称"));
        g.view.setColumnWidth(1, 90);
        GridColumnsDialog d(&g.view, QStringLiteral("KDDView"), g.settings(), g.dialogs());
        auto *shown = d.findChild<QListWidget *>(QStringLiteral("lstShown"));
        QCOMPARE(entries(shown), (QStringList{"ID", "名称", "Note", "City"}));
        selectEntries(shown, {"名称"});
        // hideSelected and showSelected are the same actions the buttons trigger; calling them
        // directly skips the click.
        d.hideSelected();
        d.findChild<QPushButton *>(QStringLiteral("btnApply"))->click();

        QVERIFY(g.view.isColumnHidden(1));
        QVERIFY(!g.view.isColumnHidden(0));
        QCOMPARE(g.dialogs().texts(), QStringList{QStringLiteral("栏目显示设置成功~")});
        QCOMPARE(g.dialogs().lastCaption(), QStringLiteral("提示"));
        const settings::IniFile stored(g.settings().file().path());
        // The hidden column is stored as -1, while visible ones keep their current widths.
        QCOMPARE(stored.value(QStringLiteral("KDDVIEW"), QStringLiteral("DGLIST.W1")), QStringLiteral("-1"));
        QCOMPARE(stored.value(QStringLiteral("KDDVIEW"), QStringLiteral("DGLIST.W0")),
                 QString::number(g.view.columnWidth(0)));

        // Shown again within the same dialog: the column keeps the width it had.
        selectEntries(d.findChild<QListWidget *>(QStringLiteral("lstHidden")), {"名称"});
        d.showSelected();
        d.apply();
        QVERIFY(!g.view.isColumnHidden(1));
        QCOMPARE(g.view.columnWidth(1), 90);
    }

    // A column hidden by a stored -1 has no width to return to; showing it through the dialog
    // gives it 50, which is also written back.
    void columnHiddenByStoredWidthComesBackFiftyWide()
    {
        Grid g;
        QVERIFY(g.open());
        // Stored widths are listed by column index; -1 at index 2 hides Note when they are loaded.
        g.settings().saveGridWidths(QStringLiteral("KDDView"), QStringLiteral("dgList"), {60, 70, -1, 80});
        loadGridColumnWidths(&g.view, QStringLiteral("KDDView"), g.settings(), g.dialogs());
        QVERIFY(g.view.isColumnHidden(2));

        GridColumnsDialog d(&g.view, QStringLiteral("KDDView"), g.settings(), g.dialogs());
        auto *hidden = d.findChild<QListWidget *>(QStringLiteral("lstHidden"));
        // Note appears as the only hidden entry, since the load hid only column 2.
        QCOMPARE(entries(hidden), (QStringList{"Note"}));
        selectEntries(hidden, {"Note"});
        d.showSelected();
        d.apply();
        QVERIFY(!g.view.isColumnHidden(2));
        // Here the column comes back 50 wide, unlike configApply, where it kept 90 because it had
        // that width in the same dialog before it was hidden.
        QCOMPARE(g.view.columnWidth(2), 50);
        const settings::IniFile stored(g.settings().file().path());
        QCOMPARE(stored.value(QStringLiteral("KDDVIEW"), QStringLiteral("DGLIST.W2")), QStringLiteral("50"));
    }

    // configureGridColumns blocks in a modal loop, so the checks run from a zero-delay timer that
    // fires once that loop is running.
    void configOpensModallyAndKeepsItsSize()
    {
        Grid g;
        QVERIFY(g.open());
        g.settings().saveFormSize(QStringLiteral("frmGridConfig"), QSize(420, 330));
        QString title;
        QSize size;
        // The timer records the title and the opening size, resizes the dialog, and closes it, so
        // the size stored on close can be checked.
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<GridColumnsDialog *>(QApplication::activeModalWidget());
            // If no column dialog is the active modal widget, nothing is recorded and the later
            // comparisons fail.
            if (!d)
                return;
            title = d->windowTitle();
            size = d->size();
            d->resize(440, 350);
            d->findChild<QPushButton *>(QStringLiteral("btnClose"))->click();
        });
        configureGridColumns(&g.view, QStringLiteral("KDDView"), g.settings(), g.dialogs());
        QCOMPARE(title, QStringLiteral("表格栏目配置"));
        // The dialog opens at the 420x330 stored under frmGridConfig before the timer resizes it.
        QCOMPARE(size, QSize(420, 330));
        const settings::IniFile stored(g.settings().file().path());
        // Closing stores the resized 440x350, under the upper-cased name FRMGRIDCONFIG.
        QCOMPARE(stored.value(QStringLiteral("FRMGRIDCONFIG"), QStringLiteral("FormWidth")), QStringLiteral("440"));
        QCOMPARE(stored.value(QStringLiteral("FRMGRIDCONFIG"), QStringLiteral("FormHeight")), QStringLiteral("350"));
    }
};

// Creates the application object that the views, dialogs and screen queries need, then runs every
// private slot as a test. The moc include is required because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestGrid)
#include "test_grid.moc"
