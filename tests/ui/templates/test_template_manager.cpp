// The template management window driven through its controls: state tabs and
// the commands they allow, the kind and keyword filters, default, hide and
// delete through the buttons, the picture viewer and the requests to the main
// window.

#include "support/TemplateFixture.h"
#include "support/TemplateGrid.h"
#include "support/Widgets.h"
#include "ui/designers/ImageViewer.h"
#include "ui/templates/TemplateManagerWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace moque;
using test::addTemplate;
using test::child;
using test::testKind;
using ui::TemplateManagerWindow;
namespace marker = templates::marker;

namespace {

// The kind given to template 1004 only; the other three templates take testKind, so choosing this
// kind narrows the list to 1004, as kindChangesCaptions checks.
const QString waybill = QStringLiteral("快递单");

// Each test builds its own Fixture, so every test starts from the same four templates and a
// freshly opened window.
struct Fixture
{
    test::TestData data;
    std::unique_ptr<TemplateManagerWindow> window;

    // Sets up 1001 (default and common), 1002 (plain), 1003 (hidden) and 1004 (common, waybill
    // kind). The || chain stops at the first failed step and returns false, so a test's
    // QVERIFY(f.open()) fails before any window exists. A startTemplateId of 0 opens the window
    // with no start template.
    bool open(int startTemplateId = 0)
    {
        if (!test::openWithoutTemplates(data) || !test::addField(data, QStringLiteral("ZDTEST"))
            || !addTemplate(data, {.id = 1001, .name = QStringLiteral("甲"), .isDefault = marker::isDefault,
                                   .isCommon = marker::common})
            || !addTemplate(data, {.id = 1002, .name = QStringLiteral("乙")})
            || !addTemplate(data, {.id = 1003, .name = QStringLiteral("丙"), .visible = marker::hidden})
            || !addTemplate(data, {.id = 1004, .kind = waybill, .name = QStringLiteral("顺丰"),
                                   .isCommon = marker::common}))
            return false;
        // The window is created only after all rows are written, so its first listing already
        // holds every template.
        window = std::make_unique<TemplateManagerWindow>(*data.core, startTemplateId);
        window->show();
        // Waiting for exposure lets later mouse clicks on tabs and rows land on laid-out widgets.
        return QTest::qWaitForWindowExposed(window.get());
    }
    QTableView *grid() const { return child<QTableView>(window.get(), "gridTemplates"); }
    // Reads the id in column 0 of every row and sorts the ids, so the comparisons do not depend on
    // the grid's own row order.
    QList<int> listed() const
    {
        QList<int> ids;
        for (int r = 0; r < grid()->model()->rowCount(); ++r)
            ids << grid()->model()->index(r, 0).data().toInt();
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // Records a test failure when no row carries the id. The modifiers are passed on so that a
    // Ctrl-click adds to the selection.
    void clickRow(int id, Qt::KeyboardModifiers modifiers = {}) const
    {
        if (!test::clickTemplateRow(grid(), id, modifiers))
            QFAIL("template not listed");
    }
    void clickTab(int tab) const
    {
        QTabBar *tabs = child<QTabBar>(window.get(), "tabState");
        // Clicks the centre of the tab's rectangle, so the tab changes through the mouse as it
        // would for a user.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
    }
    void chooseKind(const QString &kind) const
    {
        QComboBox *kinds = child<QComboBox>(window.get(), "cbTypeFirstName");
        // findText gives -1 for a kind that is not in the box, which leaves no current item.
        kinds->setCurrentIndex(kinds->findText(kind));
    }
    // Returns the first action of the context menu whose text matches exactly. qFatal ends the
    // whole test run if none matches.
    QAction *menuAction(const QString &text) const
    {
        for (QAction *a : child<QMenu>(window.get(), "pmTemplates")->actions())
            if (a->text() == text)
                return a;
        qFatal("missing menu item");
    }
    QString value(int id, const char *column) const
    {
        // The column name is spliced into the SQL, while the id is bound as a parameter.
        return data.scalar(QStringLiteral("select %1 from CKTypeTable where CheckTypeID=?").arg(QLatin1String(column)),
                           {id})
            .toString();
    }
};

} // namespace

class TestTemplateManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tabs_data()
    {
        QTest::addColumn<int>("tab");
        // Ids expected on each tab, sorted as listed() returns them.
        QTest::addColumn<QList<int>>("listed");
        // 设为默认, 设为常用, 隐藏, 启用, 移出常用, 删除, then 模板设计 of the menu.
        QTest::addColumn<QString>("enabled");
        // One character per command in the order btSetDefault, btSetCommon, btHide, btEnable,
        // btRemoveCommon, btDelete and then the design menu item, with '1' meaning enabled. Here
        // "1110011" means the first three and the last two are enabled, while enable and
        // remove-common are not.
        QTest::newRow("所有可用模板") << 0 << QList<int>{1001, 1002, 1004} << QStringLiteral("1110011");
        QTest::newRow("常用的模板") << 1 << QList<int>{1001, 1004} << QStringLiteral("1010111");
        QTest::newRow("默认的模板") << 2 << QList<int>{1001} << QStringLiteral("0000001");
        QTest::newRow("隐藏的模板") << 3 << QList<int>{1003} << QStringLiteral("1101010");
    }

    void tabs()
    {
        QFETCH(int, tab);
        QFETCH(QList<int>, listed);
        QFETCH(QString, enabled);
        Fixture f;
        QVERIFY(f.open());
        f.clickTab(tab);

        QCOMPARE(f.listed(), listed);
        // The title's count follows the number of rows shown on the tab.
        QCOMPARE(f.window->windowTitle(), QStringLiteral("所有模板种类模板管理(查询%1个)").arg(listed.size()));
        // Pairs each button with the menu item for the same command, so both can be read in one
        // pass.
        const QList<std::pair<const char *, QString>> commands{
            {"btSetDefault", QStringLiteral("设为默认模板")}, {"btSetCommon", QStringLiteral("设为常用模板")},
            {"btHide", QStringLiteral("隐藏模板-停用")},      {"btEnable", QStringLiteral("启用模板-不隐藏")},
            {"btRemoveCommon", QStringLiteral("移出常用模板")}, {"btDelete", QStringLiteral("删除选中模板")}};
        QString buttons;
        QString menu;
        for (const auto &[button, item] : commands) {
            buttons += child<QPushButton>(f.window.get(), button)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
            menu += f.menuAction(item)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        }
        // The design command has a menu item but no button, so it is appended only to the menu
        // string.
        menu += f.menuAction(QStringLiteral("模板设计"))->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        // The six button characters plus the menu's last (design) character make the
        // seven-character expectation. The next compare then makes the menu agree with the
        // buttons.
        QCOMPARE(buttons + menu.back(), enabled);
        QCOMPARE(menu, enabled);
        // Cloning stays enabled on each of the four tabs, and the export item is never visible.
        QVERIFY(f.menuAction(QStringLiteral("克隆为新模板"))->isEnabled());
        QVERIFY(!f.menuAction(QStringLiteral("导出模板"))->isVisible());
    }

    void kindChangesCaptions()
    {
        Fixture f;
        QVERIFY(f.open());
        QPushButton *setDefault = child<QPushButton>(f.window.get(), "btSetDefault");
        QPushButton *setCommon = child<QPushButton>(f.window.get(), "btSetCommon");
        // The caption shown at opening differs from the one btAll restores later, so the two are
        // checked separately.
        QCOMPARE(setDefault->text(), QStringLiteral("设置为【默认票据模板】"));

        f.chooseKind(waybill);
        QCOMPARE(setDefault->text(), QStringLiteral("设置为【默认】快递单"));
        QCOMPARE(setCommon->text(), QStringLiteral("设置为【常用】快递单"));
        QCOMPARE(f.listed(), QList<int>{1004});
        QCOMPARE(f.window->windowTitle(), QStringLiteral("快递单模板管理(查询1个)"));

        // The hidden tab has no waybill templates. With the list empty, clone turns off while
        // rename stays on.
        f.clickTab(3);
        QCOMPARE(f.listed(), QList<int>{});
        QVERIFY(!f.menuAction(QStringLiteral("克隆为新模板"))->isEnabled());
        QVERIFY(f.menuAction(QStringLiteral("模板重命名"))->isEnabled());
        // btAll resets both the kind box and the tab to their first entries, and the captions
        // return to the generic wording.
        test::click(f.window.get(), "btAll");
        QCOMPARE(child<QComboBox>(f.window.get(), "cbTypeFirstName")->currentIndex(), 0);
        QCOMPARE(child<QTabBar>(f.window.get(), "tabState")->currentIndex(), 0);
        QCOMPARE(setDefault->text(), QStringLiteral("设置为【默认】模板"));
        QCOMPARE(setCommon->text(), QStringLiteral("设置为【常用】模板"));
        QCOMPARE(f.listed(), (QList<int>{1001, 1002, 1004}));
    }

    void startTemplateChoosesItsKind()
    {
        Fixture f;
        // Opening on 1002 selects its kind in the box, filters the list to that kind (1001 and
        // 1002) and puts the cursor on 1002.
        QVERIFY(f.open(1002));
        QCOMPARE(child<QComboBox>(f.window.get(), "cbTypeFirstName")->currentText(), testKind);
        QCOMPARE(child<QPushButton>(f.window.get(), "btSetDefault")->text(), QStringLiteral("设置为【默认】测试单"));
        QCOMPARE(f.listed(), (QList<int>{1001, 1002}));
        QCOMPARE(f.window->currentTemplateId(), 1002);
    }

    void search()
    {
        Fixture f;
        QVERIFY(f.open());
        QLineEdit *keyword = child<QLineEdit>(f.window.get(), "edtKeyword");
        // Spaces around the keyword still match 1002.
        test::typeText(keyword, QStringLiteral(" 乙 "));
        QTest::keyClick(keyword, Qt::Key_Return);
        QCOMPARE(f.listed(), QList<int>{1002});
        // Searching with Return empties the keyword field afterwards.
        QCOMPARE(keyword->text(), QString());

        test::typeText(keyword, QStringLiteral("顺"));
        test::click(f.window.get(), "btQuery");
        QCOMPARE(f.listed(), QList<int>{1004});

        // A second btQuery right after the first lists every available template again.
        test::click(f.window.get(), "btQuery");
        QCOMPARE(f.listed(), (QList<int>{1001, 1002, 1004}));
    }

    void setDefaultThroughButton()
    {
        Fixture f;
        QVERIFY(f.open());
        f.clickRow(1002);
        test::click(f.window.get(), "btSetDefault");

        // Only one default is kept: 1002 takes the marker and 1001 is reset to "0".
        QCOMPARE(f.value(1002, "IsDefault"), marker::isDefault);
        QCOMPARE(f.value(1001, "IsDefault"), QStringLiteral("0"));
        QCOMPARE(f.data.dialogs.lastText(), QStringLiteral("默认【测试单票据】模板设置成功！"));
        // After the change the window moves to the default tab (index 2), which lists just the new
        // default.
        QCOMPARE(child<QTabBar>(f.window.get(), "tabState")->currentIndex(), 2);
        QCOMPARE(f.listed(), QList<int>{1002});
    }

    void hideSeveral()
    {
        Fixture f;
        QVERIFY(f.open());
        f.clickRow(1002);
        // The Ctrl-click adds 1004 to the selection, so btHide acts on both templates at once.
        f.clickRow(1004, Qt::ControlModifier);
        QCOMPARE(f.window->selectedTemplateIds().size(), 2);
        test::click(f.window.get(), "btHide");

        QCOMPARE(f.listed(), QList<int>{1001});
        f.clickTab(3);
        // The hidden tab now holds the two just hidden plus 1003. Enabling 1003 takes it back off
        // the tab.
        QCOMPARE(f.listed(), (QList<int>{1002, 1003, 1004}));
        f.clickRow(1003);
        test::click(f.window.get(), "btEnable");
        QCOMPARE(f.listed(), (QList<int>{1002, 1004}));
    }

    void deleteAfterTwoYes()
    {
        Fixture f;
        QVERIFY(f.open());
        // Two yes answers are queued because the delete asks for confirmation twice before
        // removing anything.
        f.data.dialogs.answers << true << true;
        f.clickRow(1002);
        test::click(f.window.get(), "btDelete");

        QCOMPARE(f.data.dialogs.lastText(), QStringLiteral("共删除 1 个模板！"));
        QCOMPARE(f.data.scalar(QStringLiteral("select count(*) from CKTypeTable where CheckTypeID=1002")).toInt(), 0);
        QCOMPARE(f.listed(), (QList<int>{1001, 1004}));
    }

    void cloneAndRenameThroughButtons()
    {
        Fixture f;
        QVERIFY(f.open());
        // An item is attached to 1004 so the clone has content to copy.
        QVERIFY(test::addItem(f.data, {.templateId = 1004, .name = QStringLiteral("ZDSKR")}));
        f.clickRow(1004);
        // The inputs are used in order: the clone takes the first and the rename the second.
        f.data.dialogs.inputs << QStringLiteral("中通") << QStringLiteral("韵达");
        test::click(f.window.get(), "btClone");
        // The clone gets id 1005. Its stored TypeName is the kind followed by the typed name in
        // full-width brackets.
        QCOMPARE(f.listed(), (QList<int>{1001, 1002, 1004, 1005}));
        QCOMPARE(f.value(1005, "TypeName"), QStringLiteral("快递单（中通）"));

        f.clickRow(1004);
        test::click(f.window.get(), "btRename");
        QCOMPARE(f.value(1004, "TypeName"), QStringLiteral("快递单（韵达）"));
        QCOMPARE(f.data.dialogs.lastText(), QStringLiteral("重名名成功~"));
        // Column 1 of the grid shows the new name, so the grid is refreshed after the rename.
        QStringList shown;
        for (int r = 0; r < f.grid()->model()->rowCount(); ++r)
            shown << f.grid()->model()->index(r, 1).data().toString();
        QVERIFY(shown.contains(QStringLiteral("快递单（韵达）")));
    }

    // A rename moves the row in the list sorted by name; the cursor and the
    // selection stay on the templates chosen, so that the next command acts on them.
    void renameKeepsTheSelection()
    {
        Fixture f;
        QVERIFY(f.open());
        f.clickRow(1001);
        f.clickRow(1002, Qt::ControlModifier);
        // A single input is enough: the rename acts on the current template 1002 even with two
        // selected.
        f.data.dialogs.inputs << QStringLiteral("龙");
        test::click(f.window.get(), "btRename");
        QCOMPARE(f.value(1002, "TypeName"), QStringLiteral("测试单（龙）"));
        QCOMPARE(f.window->currentTemplateId(), 1002);
        QCOMPARE(f.window->selectedTemplateIds(), (QList<int>{1001, 1002}));

        // With 1001 and 1002 both selected, setting the default acts on the current one, 1002.
        // 1001 and 1004, of the other kind, both end at "0".
        test::click(f.window.get(), "btSetDefault");
        QCOMPARE(f.value(1002, "IsDefault"), marker::isDefault);
        QCOMPARE(f.value(1001, "IsDefault"), QStringLiteral("0"));
        QCOMPARE(f.value(1004, "IsDefault"), QStringLiteral("0"));
        // The default tab lists the new default with the cursor on it.
        QCOMPARE(f.listed(), QList<int>{1002});
        QCOMPARE(f.window->currentTemplateId(), 1002);
    }

    void requestsToMainWindow()
    {
        Fixture f;
        QVERIFY(f.open());
        QSignalSpy offset(f.window.get(), &TemplateManagerWindow::offsetRequested);
        QSignalSpy import(f.window.get(), &TemplateManagerWindow::importRequested);

        f.clickRow(1004);
        // The design item emits offsetRequested carrying the id of the current template.
        f.menuAction(QStringLiteral("模板设计"))->trigger();
        QCOMPARE(offset.size(), 1);
        QCOMPARE(offset.first().first().toInt(), 1004);

        // The button and the menu item both emit importRequested, hence two emissions.
        test::click(f.window.get(), "btImport");
        f.menuAction(QStringLiteral("导入模板"))->trigger();
        QCOMPARE(import.size(), 2);
    }

    void doubleClickShowsPicture()
    {
        Fixture f;
        QVERIFY(f.open());
        QString shownTitle;
        // The viewer runs its own event loop: it is read and closed from there.
        QTimer poll;
        // Every 20 ms the slot looks for a modal ImageViewer, stores its title and rejects it, so
        // that the double-click's exec returns.
        connect(&poll, &QTimer::timeout, f.window.get(), [&shownTitle] {
            if (auto *viewer = qobject_cast<ui::ImageViewer *>(QApplication::activeModalWidget())) {
                shownTitle = viewer->windowTitle();
                viewer->reject();
            }
        });
        poll.start(20);
        QTableView *grid = f.grid();
        // The row is found by id because its position depends on the sort. A single click first
        // makes it current, then the double-click on column 1 opens the picture.
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            if (grid->model()->index(r, 0).data().toInt() == 1004) {
                const QPoint at = grid->visualRect(grid->model()->index(r, 1)).center();
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
            }
        // The title ends with the template's full name, the kind plus its name in brackets.
        QCOMPARE(shownTitle, QStringLiteral("墨雀软件-模板图片查看【快递单（顺丰）】"));
    }
};

QTEST_MAIN(TestTemplateManager)
#include "test_template_manager.moc"
