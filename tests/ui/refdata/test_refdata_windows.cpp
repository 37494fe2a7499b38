/*
 * Drives the reference-data windows through their real widgets, with each test working against a
 * fresh test database seeded by init with three entries. The helpers in the anonymous namespace
 * find child widgets by object name, read the listed 全称 values back from the grid model, and click
 * tree nodes or grid rows at their on-screen centres. Answers to message boxes are queued on
 * m_data->dialogs before the click that asks, and the texts shown are read back afterwards. Modal
 * calls such as fetchOnePerson block, so the test's actions are queued with a zero-delay timer and
 * run inside that modal loop.
 */
#include "refdata/PersonStore.h"
#include "support/TestData.h"
#include "support/Widgets.h"
#include "ui/refdata/AddressBookWindow.h"
#include "ui/refdata/AddressEntryDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace moque;
using refdata::Person;
using ui::AddressBookWindow;
using ui::AddressEntryDialog;
using test::child;

namespace {

// Inserts one entry and returns the largest ID in the table, which is the new row's ID as long as
// IDs only grow.
int addPerson(const test::TestData &data, const QString &name, const QString &type, const QString &group = {},
              const QString &province = {})
{
    data.exec(QStringLiteral("insert into CKPersonalInfoTable (全称,单位类型,分组,省) values (?,?,?,?)"),
              {name, type, group, province});
    return data.scalar(QStringLiteral("select max(ID) from CKPersonalInfoTable")).toInt();
}

// Reads the 全称 value of every model row and sorts the result, so comparisons do not depend on the
// grid's own row order. With the seeded data the sorted list is 客户丙 100%, 客户乙, 我方甲.
QStringList listedNames(AddressBookWindow &w)
{
    QTableView *grid = child<QTableView>(&w, "gridPerson");
    auto *model = qobject_cast<refdata::PersonListModel *>(grid->model());
    QStringList names;
    for (int r = 0; r < model->rowCount(); ++r)
        names << model->value(r, QStringLiteral("全称"));
    names.sort();
    return names;
}

// Gives the model row whose 全称 equals name, or -1 when no listed row has it.
int rowOf(AddressBookWindow &w, const QString &name)
{
    auto *model = qobject_cast<refdata::PersonListModel *>(child<QTableView>(&w, "gridPerson")->model());
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->value(r, QStringLiteral("全称")) == name)
            return r;
    return -1;
}

QTreeWidgetItem *treeNode(AddressBookWindow &w, const QString &path)
{
    QTreeWidget *tree = child<QTreeWidget>(&w, "tvGroup");
    // A path is one top-level text, or a top-level text and a child text joined by a backslash.
    // Only these two levels are searched, so any further part is ignored.
    const QStringList parts = path.split(QLatin1Char('\\'));
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = tree->topLevelItem(i);
        if (item->text(0) != parts[0])
            continue;
        if (parts.size() == 1)
            return item;
        for (int c = 0; c < item->childCount(); ++c)
            if (item->child(c)->text(0) == parts[1])
                return item->child(c);
    }
    return nullptr;
}

// Fails the running test with the path as its message when treeNode finds nothing; otherwise it
// clicks the centre of the node's visible rectangle.
void clickTree(AddressBookWindow &w, const QString &path)
{
    QTreeWidget *tree = child<QTreeWidget>(&w, "tvGroup");
    QTreeWidgetItem *item = treeNode(w, path);
    QVERIFY2(item, qPrintable(path));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

// Clicks the centre of the row's column-1 cell; passing Qt::ControlModifier adds the row to the
// selection instead of replacing it.
void clickRow(AddressBookWindow &w, int row, Qt::KeyboardModifiers modifiers = {})
{
    QTableView *grid = child<QTableView>(&w, "gridPerson");
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, grid->visualRect(grid->model()->index(row, 1)).center());
}

void doubleClickRow(AddressBookWindow &w, int row)
{
    QTableView *grid = child<QTableView>(&w, "gridPerson");
    const QPoint at = grid->visualRect(grid->model()->index(row, 1)).center();
    // The plain click makes the row current before the double click arrives at the same point.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

class TestRefdataWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test function, so each test gets its own database. The three rows cover
    // one own entry with a province, one partner with a group, and one partner whose name holds a
    // literal % for the wildcard cases.
    void init()
    {
        m_data = std::make_unique<test::TestData>();
        QVERIFY(m_data->open());
        addPerson(*m_data, QStringLiteral("我方甲"), refdata::partyOwn, {}, QStringLiteral("广东"));
        addPerson(*m_data, QStringLiteral("客户乙"), refdata::partyPartner, QStringLiteral("华南客户"));
        addPerson(*m_data, QStringLiteral("客户丙 100%"), refdata::partyPartner, {}, QStringLiteral("浙江"));
    }

    // Each row gives a type filter and the sorted names it should list; an empty type lists all
    // three entries.
    void typeFilterListsOneParty_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("own") << refdata::partyOwn << QStringList{QStringLiteral("我方甲")};
        QTest::newRow("partner") << refdata::partyPartner
                                 << QStringList{QStringLiteral("客户丙 100%"), QStringLiteral("客户乙")};
        QTest::newRow("all") << QString()
                             << QStringList{QStringLiteral("客户丙 100%"), QStringLiteral("客户乙"),
                                            QStringLiteral("我方甲")};
    }
    void typeFilterListsOneParty()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, expected);
        AddressBookWindow w(*m_data->core);
        // A non-empty type is wrapped in 【】 to form the caption, for example partyOwn gives 【 +
        // partyOwn + 】. That caption becomes the first tab's text; with no filter the window title
        // carries the count, 3 here.
        const QString caption = type.isEmpty() ? QString() : QStringLiteral("【") + type + QStringLiteral("】");
        w.setTypeFilter(type, caption);
        w.show();
        QCOMPARE(listedNames(w), expected);
        if (!type.isEmpty())
            QCOMPARE(child<QTabWidget>(&w, "pcPerson")->tabText(0), caption);
        else
            QCOMPARE(w.windowTitle(), QStringLiteral("单位及客户资料管理(3)"));
    }

    // The window starts filtered to partners, yet a keyword search runs over all types and clears
    // the type filter. In 客户%100 the % stands for any run of characters, so 客户 + 丙 + space + 100
    // matches 客户丙 100%.
    void keywordIgnoresTypeFilterAndTreatsPercentAsWildcard_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("own entry while partners listed") << QStringLiteral("我方") << QStringList{QStringLiteral("我方甲")};
        QTest::newRow("literal percent found") << QStringLiteral("100%") << QStringList{QStringLiteral("客户丙 100%")};
        QTest::newRow("percent wildcard") << QStringLiteral("客户%100") << QStringList{QStringLiteral("客户丙 100%")};
        QTest::newRow("province column") << QStringLiteral("浙江") << QStringList{QStringLiteral("客户丙 100%")};
    }
    void keywordIgnoresTypeFilterAndTreatsPercentAsWildcard()
    {
        QFETCH(QString, keyword);
        QFETCH(QStringList, expected);
        AddressBookWindow w(*m_data->core);
        w.setTypeFilter(refdata::partyPartner, QStringLiteral("【往来单位】"));
        w.show();
        child<QLineEdit>(&w, "KeyEdit")->setText(keyword);
        child<QPushButton>(&w, "btQuery")->click();
        QCOMPARE(listedNames(w), expected);
        QVERIFY(w.typeFilter().isEmpty());
    }

    // Each row gives a tree path, the names it lists and the tab caption, which is the path
    // wrapped in 【】. No seeded entry is a default issuer, so that node lists nothing.
    void treeNodesFilter_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("tab");
        QTest::newRow("own") << QStringLiteral("我方单位") << QStringList{QStringLiteral("我方甲")}
                             << QStringLiteral("【我方单位】");
        QTest::newRow("province") << QStringLiteral("[按地区分组]\\广东") << QStringList{QStringLiteral("我方甲")}
                                  << QStringLiteral("【[按地区分组]\\广东】");
        QTest::newRow("group") << QStringLiteral("[按其他分组]\\华南客户") << QStringList{QStringLiteral("客户乙")}
                               << QStringLiteral("【[按其他分组]\\华南客户】");
        QTest::newRow("default issuer, none") << QStringLiteral("默认出票人") << QStringList{}
                                              << QStringLiteral("【默认出票人】");
    }
    void treeNodesFilter()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, expected);
        QFETCH(QString, tab);
        AddressBookWindow w(*m_data->core);
        w.show();
        clickTree(w, path);
        QCOMPARE(listedNames(w), expected);
        QCOMPARE(w.tabCaption(), tab);
        // Clicking the 全部分组 root afterwards lifts the node's filter and all three entries are
        // listed again.
        clickTree(w, QStringLiteral("全部分组"));
        QCOMPARE(listedNames(w).size(), 3);
    }

    void deleteSelectedAsksAndReports()
    {
        AddressBookWindow w(*m_data->core);
        w.show();
        clickRow(w, rowOf(w, QStringLiteral("客户乙")));
        clickRow(w, rowOf(w, QStringLiteral("我方甲")), Qt::ControlModifier);
        // Two of the three listed rows are selected after the plain click and the Ctrl click,
        // hence 2/3.
        QCOMPARE(child<QLabel>(&w, "lbSelected")->text(), QStringLiteral("选中[2/3]条"));
        // The first queued answer declines the confirmation, so nothing is deleted and all three
        // rows stay listed.
        m_data->dialogs.answers.enqueue(false);
        child<QPushButton>(&w, "btDeleteSelected")->click();
        QCOMPARE(m_data->dialogs.lastText(), QStringLiteral("确认要删除所选中的2个单位信息吗?"));
        QCOMPARE(m_data->dialogs.lastCaption(), QStringLiteral("删除确认"));
        QCOMPARE(listedNames(w).size(), 3);

        m_data->dialogs.answers.enqueue(true);
        child<QPushButton>(&w, "btDeleteSelected")->click();
        QCOMPARE(m_data->dialogs.lastText(), QStringLiteral("2个单位信息删除成功！"));
        QCOMPARE(listedNames(w), QStringList{QStringLiteral("客户丙 100%")});
        // After the deletion the title shows the remaining count, 1, in this form.
        QCOMPARE(w.windowTitle(), QStringLiteral("单位、客户管理(1)"));
    }

    void deleteListedDeletesOnlyListed()
    {
        AddressBookWindow w(*m_data->core);
        w.setTypeFilter(refdata::partyPartner, QStringLiteral("【往来单位】"));
        w.show();
        m_data->dialogs.answers.enqueue(true);
        child<QPushButton>(&w, "btDeleteListed")->click();
        // The confirmation is the first dialog shown and the success report the last; the report
        // counts the two partners that were listed.
        QCOMPARE(m_data->dialogs.texts().first(), QStringLiteral("此操作将删除当前查询到的所有记录，确定删除吗？"));
        QCOMPARE(m_data->dialogs.lastText(), QStringLiteral("2条记录删除成功！"));
        QCOMPARE(refdata::PersonStore(m_data->db()).loadCompanyList(), QStringList{QStringLiteral("我方甲")});
    }

    void deleteAllWithPartnerFilterKeepsOwn()
    {
        AddressBookWindow w(*m_data->core);
        w.setTypeFilter(refdata::partyPartner, QStringLiteral("【往来单位】"));
        w.show();
        child<QLabel>(&w, "lbDeleteAll");
        // Clicking the lbDeleteAll label reveals btDeleteAll, which is checked to be visible
        // before it is clicked.
        QTest::mouseClick(child<QLabel>(&w, "lbDeleteAll"), Qt::LeftButton);
        QVERIFY(child<QPushButton>(&w, "btDeleteAll")->isVisible());
        m_data->dialogs.answers.enqueue(true);
        child<QPushButton>(&w, "btDeleteAll")->click();
        // The warning names 往来单位, matching the partner filter, and the own entry survives the
        // clear.
        QCOMPARE(m_data->dialogs.shown.first().text,
                 QStringLiteral("警告:此操作将删除所有往来单位的资料,且不可恢复,建议此操作在导出备份后进行!确定立即清空吗？"));
        QCOMPARE(refdata::PersonStore(m_data->db()).loadCompanyList(), QStringList{QStringLiteral("我方甲")});
    }

    void setDefaultIssuerMarksCurrentRow()
    {
        AddressBookWindow w(*m_data->core);
        bool closeAsked = false;
        int reloads = 0;
        // Counts how often the window reports a changed default issuer and notes whether it asks
        // for entry windows to close.
        connect(&w, &AddressBookWindow::defaultIssuerChanged, this, [&] { ++reloads; });
        connect(&w, &AddressBookWindow::closeEntryWindowsRequested, this, [&] { closeAsked = true; });
        // Reporting entry windows as open leads to the second message and to
        // closeEntryWindowsRequested.
        w.setEntryWindowsOpen([] { return true; });
        w.show();
        clickRow(w, rowOf(w, QStringLiteral("客户乙")));
        child<QPushButton>(&w, "btSetDefault")->click();
        QCOMPARE(m_data->dialogs.texts(), (QStringList{QStringLiteral("默认出票人设置成功！"),
                                                       QStringLiteral("默认出票人已经修改，请重新填开票据！")}));
        QCOMPARE(reloads, 1);
        QVERIFY(closeAsked);
        const std::optional<Person> issuer = refdata::PersonStore(m_data->db()).loadDefaultIssuer();
        QCOMPARE(issuer->fullName(), QStringLiteral("客户乙"));
        // The entry chosen as default issuer is stored as partyOwn, although it was seeded as a
        // partner.
        QCOMPARE(issuer->partyType(), refdata::partyOwn);
    }

    void emptyListRefusesEditAndDefault()
    {
        AddressBookWindow w(*m_data->core);
        w.show();
        // A keyword that matches nothing leaves the list empty, so edit and set-default each
        // refuse with their own message and show no other dialog.
        child<QLineEdit>(&w, "KeyEdit")->setText(QStringLiteral("无此单位"));
        child<QPushButton>(&w, "btQuery")->click();
        child<QPushButton>(&w, "btEdit")->click();
        child<QPushButton>(&w, "btSetDefault")->click();
        QCOMPARE(m_data->dialogs.texts(), (QStringList{QStringLiteral("没有单位可修改，请先选中一个要修改的单位！"),
                                                       QStringLiteral("没有单位资料可设置，请先选中一个要设置的单位资料！")}));
    }

    void advancedSearchChecksAndMatchesExactly()
    {
        AddressBookWindow w(*m_data->core);
        w.show();
        child<QPushButton>(&w, "btAdvanced")->click();
        // After the click btAdvanced reads >>, and the Column1 choices leave out the 排序 and ID
        // columns.
        QCOMPARE(child<QPushButton>(&w, "btAdvanced")->text(), QStringLiteral(">>"));
        QComboBox *column = child<QComboBox>(&w, "Column1");
        QVERIFY(column->findText(QStringLiteral("排序")) < 0);
        QVERIFY(column->findText(QStringLiteral("ID")) < 0);
        // Each missing input is refused in turn: first no column, then no keyword.
        child<QPushButton>(&w, "btExactQuery")->click();
        QCOMPARE(m_data->dialogs.lastText(), QStringLiteral("请选择要查询的列."));
        column->setCurrentText(QStringLiteral("全称"));
        child<QPushButton>(&w, "btExactQuery")->click();
        QCOMPARE(m_data->dialogs.lastText(), QStringLiteral("请输入精确查询的关键字"));
        // With 等于 the key must equal the whole value, and its trailing % is matched as it stands.
        // Dropping the % then leaves no match, unlike the keyword search, where % is a wildcard.
        child<QComboBox>(&w, "EqualOrContain1")->setCurrentText(QStringLiteral("等于"));
        child<QLineEdit>(&w, "key1")->setText(QStringLiteral("客户丙 100%"));
        child<QPushButton>(&w, "btExactQuery")->click();
        QCOMPARE(listedNames(w), QStringList{QStringLiteral("客户丙 100%")});
        child<QLineEdit>(&w, "key1")->setText(QStringLiteral("客户丙 100"));
        child<QPushButton>(&w, "btExactQuery")->click();
        QVERIFY(listedNames(w).isEmpty());
    }

    void headerClickTogglesOrder()
    {
        AddressBookWindow w(*m_data->core);
        w.show();
        QTableView *grid = child<QTableView>(&w, "gridPerson");
        auto *model = qobject_cast<refdata::PersonListModel *>(grid->model());
        const int nameColumn = model->fieldIndex(QStringLiteral("全称"));
        // Emits the header signal directly instead of clicking the header. The first emit puts 客户丙
        // 100% first, and the second reverses the order so 我方甲 comes first.
        grid->horizontalHeader()->sectionClicked(nameColumn);
        QCOMPARE(model->value(0, QStringLiteral("全称")), QStringLiteral("客户丙 100%"));
        grid->horizontalHeader()->sectionClicked(nameColumn);
        QCOMPARE(model->value(0, QStringLiteral("全称")), QStringLiteral("我方甲"));
    }

    void pickModeReturnsDoubleClickedEntry()
    {
        std::optional<Person> picked;
        // fetchOnePerson blocks in its modal loop, so these checks are queued to run inside that
        // loop, where the window is found as the active modal widget. Only partners are listed,
        // and the grid's tooltip explains the double click.
        QTimer::singleShot(0, this, [&] {
            auto *w = qobject_cast<AddressBookWindow *>(QApplication::activeModalWidget());
            QVERIFY(w);
            QCOMPARE(w->windowTitle(), QStringLiteral("选择收件人资料"));
            QCOMPARE(listedNames(*w), (QStringList{QStringLiteral("客户丙 100%"), QStringLiteral("客户乙")}));
            QCOMPARE(child<QTableView>(w, "gridPerson")->toolTip(), QStringLiteral("鼠标双击选择指定的单位！"));
            doubleClickRow(*w, rowOf(*w, QStringLiteral("客户乙")));
        });
        picked = AddressBookWindow::fetchOnePerson(*m_data->core, refdata::partyPartner, QStringLiteral("选择收件人资料"));
        QVERIFY(picked);
        QCOMPARE(picked->fullName(), QStringLiteral("客户乙"));
        // The returned entry carries its stored group as well as its name.
        QCOMPARE(picked->group(), QStringLiteral("华南客户"));
    }

    // By keys alone: arrows to a row and Enter pick it; Esc picks nothing.
    void pickModeAnswersKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("picked");
        QTest::newRow("Enter") << int(Qt::Key_Return) << QStringLiteral("客户乙");
        QTest::newRow("Esc") << int(Qt::Key_Escape) << QString();
    }
    void pickModeAnswersKeys()
    {
        QFETCH(int, key);
        QFETCH(QString, picked);
        // Starts on row 0 and presses Down until 客户乙's row is current, then sends the row's key:
        // Enter picks that row and Esc picks nothing.
        QTimer::singleShot(0, this, [&] {
            auto *w = qobject_cast<AddressBookWindow *>(QApplication::activeModalWidget());
            QVERIFY(w);
            auto *grid = child<QTableView>(w, "gridPerson");
            grid->setFocus();
            grid->setCurrentIndex(grid->model()->index(0, 0));
            while (grid->currentIndex().row() != rowOf(*w, QStringLiteral("客户乙")))
                QTest::keyClick(grid, Qt::Key_Down);
            QTest::keyClick(grid, Qt::Key(key));
        });
        const std::optional<Person> person =
            AddressBookWindow::fetchOnePerson(*m_data->core, refdata::partyPartner, QStringLiteral("选择收件人资料"));
        // No pick is compared as an empty string, matching the Esc row's empty expectation.
        QCOMPARE(person ? person->fullName() : QString(), picked);
    }

    void pickModeClosedWithoutChoiceReturnsNone()
    {
        // Selecting a row with a single click is not a choice; closing the window then makes
        // fetchOnePerson return no entry.
        QTimer::singleShot(0, this, [] {
            auto *w = qobject_cast<AddressBookWindow *>(QApplication::activeModalWidget());
            QVERIFY(w);
            clickRow(*w, 0);
            child<QPushButton>(w, "btClose")->click();
        });
        QVERIFY(!AddressBookWindow::fetchOnePerson(*m_data->core, refdata::partyOwn, QStringLiteral("选择发件人资料")));
    }

    void exportCallsExporterWithTitle()
    {
        QString title;
        QTableView *exported = nullptr;
        // The third constructor argument receives the grid to export and a title; the test
        // captures both so it can check what the export button passes.
        AddressBookWindow w(*m_data->core, nullptr, [&](QTableView *grid, const QString &t) {
            exported = grid;
            title = t;
        });
        w.show();
        child<QPushButton>(&w, "btExport")->click();
        QCOMPARE(title, QStringLiteral("单位信息导出"));
        QCOMPARE(exported, child<QTableView>(&w, "gridPerson"));
    }

    void editorSavesNewThenUpdatesAndCopies()
    {
        AddressEntryDialog editor(*m_data->core);
        // A new entry starts in 中国. The name holds both quote kinds and a full-width semicolon,
        // and the input code is padded with spaces.
        QCOMPARE(child<QComboBox>(&editor, "edtCountry")->currentText(), QStringLiteral("中国"));
        child<QLineEdit>(&editor, "edtName")->setText(QStringLiteral("新\"公司\"'；"));
        child<QLineEdit>(&editor, "edtInputCode")->setText(QStringLiteral("  xgs  "));
        child<QComboBox>(&editor, "cbAcountType")->setCurrentText(refdata::partyOwn);
        child<QPushButton>(&editor, "btSave")->click();
        QCOMPARE(m_data->dialogs.lastText(), QStringLiteral("新增单位资料添加成功！"));
        // A second save with no change adds another row rather than updating the first, so two
        // rows then share the name.
        child<QPushButton>(&editor, "btSave")->click();
        refdata::PersonStore dao(m_data->db());
        // The lookup by the bare code, without the spaces, finds the saved entry.
        const std::optional<Person> saved = dao.findByInputCode(QStringLiteral("xgs"));
        QVERIFY(saved);
        QCOMPARE(saved->fullName(), QStringLiteral("新\"公司\"'；"));
        QCOMPARE(saved->partyType(), refdata::partyOwn);
        QCOMPARE(m_data->scalar(QStringLiteral("select count(*) from CKPersonalInfoTable where 全称=?"),
                                {QStringLiteral("新\"公司\"'；")})
                     .toInt(),
                 2);

        // Loading an existing entry switches the editor to updating it, so the next save reports
        // an update and writes the phone to that row.
        QVERIFY(editor.loadPerson(saved->ID()));
        child<QLineEdit>(&editor, "edtPhone")->setText(QStringLiteral("123"));
        child<QPushButton>(&editor, "btSave")->click();
        QCOMPARE(m_data->dialogs.lastText(), QStringLiteral("历史单位资料资料更新成功！"));
        Person reread;
        reread.setID(saved->ID());
        dao.loadById(reread);
        QCOMPARE(reread.phone(), QStringLiteral("123"));

        // btMulti drops the loaded ID, so the following save adds a new entry again.
        child<QPushButton>(&editor, "btMulti")->click();
        QCOMPARE(editor.editorId(), 0);
        child<QPushButton>(&editor, "btSave")->click();
        QCOMPARE(m_data->dialogs.lastText(), QStringLiteral("新增单位资料添加成功！"));
    }

    void editorTownGoesBeforeAddress()
    {
        AddressEntryDialog editor(*m_data->core);
        editor.show();
        // The window has to be active for the focus changes below to move focus and take effect.
        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        QComboBox *town = child<QComboBox>(&editor, "edtTown");
        town->setFocus();
        town->setCurrentText(QStringLiteral("天河区"));
        child<QLineEdit>(&editor, "edtName")->setFocus();
        // Leaving the town box puts the town before the address; the address was empty, so it
        // becomes just 天河区.
        QCOMPARE(editor.person().address(), QStringLiteral("天河区"));
        town->setFocus();
        // Choosing 请直接输入 and leaving the box clears the town text.
        town->setCurrentText(QStringLiteral("请直接输入"));
        child<QLineEdit>(&editor, "edtName")->setFocus();
        QCOMPARE(town->currentText(), QString());
    }

    // Enter walks the boxes in entry order (the town hands on to the address,
    // where Enter is a new line), any key leaves the type box for the group,
    // and Tab goes on through the check box and the buttons back to the name.
    void editorKeysWalkTheBoxesInOrder()
    {
        AddressEntryDialog editor(*m_data->core);
        editor.show();
        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        child<QLineEdit>(&editor, "edtName")->setFocus();
        const QList<std::pair<Qt::Key, QString>> walk = {
            {Qt::Key_Return, QStringLiteral("edtInputCode")}, {Qt::Key_Return, QStringLiteral("edtBank")},
            {Qt::Key_Return, QStringLiteral("edtBankAcct")},  {Qt::Key_Return, QStringLiteral("edtBankAddr")},
            {Qt::Key_Return, QStringLiteral("edtBankNo")},    {Qt::Key_Return, QStringLiteral("edtIdentity")},
            {Qt::Key_Return, QStringLiteral("edtContactor")}, {Qt::Key_Return, QStringLiteral("edtPhone")},
            {Qt::Key_Return, QStringLiteral("edtHandset")},   {Qt::Key_Return, QStringLiteral("edtZipcode")},
            {Qt::Key_Return, QStringLiteral("edtCountry")},   {Qt::Key_Return, QStringLiteral("edtProvince")},
            {Qt::Key_Return, QStringLiteral("edtCity")},      {Qt::Key_Return, QStringLiteral("edtTown")},
            {Qt::Key_Return, QStringLiteral("edtAddress")},   {Qt::Key_Return, QStringLiteral("edtAddress")},
            {Qt::Key_Tab, QStringLiteral("cbAcountType")},    {Qt::Key_Return, QStringLiteral("edtGroup")},
            {Qt::Key_Return, QStringLiteral("edtRemark")},    {Qt::Key_Return, QStringLiteral("edtDef1")},
            {Qt::Key_Return, QStringLiteral("edtDef2")},      {Qt::Key_Return, QStringLiteral("edtDef3")},
            {Qt::Key_Return, QStringLiteral("cbAddNext")},    {Qt::Key_Tab, QStringLiteral("btSave")},
            {Qt::Key_Tab, QStringLiteral("btMulti")},         {Qt::Key_Tab, QStringLiteral("btSaveClose")},
            {Qt::Key_Tab, QStringLiteral("btReset")},         {Qt::Key_Tab, QStringLiteral("btClose")},
            {Qt::Key_Tab, QStringLiteral("edtName")},
        };
        QStringList expected;
        QStringList reached;
        // Each key goes to whatever widget holds focus. Focus inside an editable combo box sits on
        // its inner line edit, so the parent box's name is recorded instead. The reached names are
        // compared only at the end, so a failure shows the whole walk.
        for (const auto &[key, name] : walk) {
            QTest::keyClick(QApplication::focusWidget(), key);
            QWidget *box = QApplication::focusWidget();
            if (box && qobject_cast<QComboBox *>(box->parentWidget()))
                box = box->parentWidget();
            expected << name;
            reached << (box ? box->objectName() : QString());
        }
        QCOMPARE(reached, expected);
    }

    void editorCodeHelp()
    {
        AddressEntryDialog editor(*m_data->core);
        editor.show();
        // Clicking the label shows a help message with the caption message.
        QTest::mouseClick(child<QLabel>(&editor, "lbInputCode"), Qt::LeftButton);
        QCOMPARE(m_data->dialogs.lastCaption(), QStringLiteral("message"));
        QVERIFY(m_data->dialogs.lastText().startsWith(QStringLiteral("助记码不是必填项目")));
    }

    void addFromWindowPrefillsTypeAndRelists()
    {
        AddressBookWindow w(*m_data->core);
        w.setTypeFilter(refdata::partyOwn, QStringLiteral("【我方单位】"));
        w.show();
        // btAdd opens the editor modally, so the editor is driven from the queued call. Its type
        // is taken from the window's partyOwn filter, and after save-and-close the list is
        // reloaded under that filter.
        QTimer::singleShot(0, this, [&] {
            AddressEntryDialog *editor = w.editor();
            QCOMPARE(child<QComboBox>(editor, "cbAcountType")->currentText(), refdata::partyOwn);
            child<QLineEdit>(editor, "edtName")->setText(QStringLiteral("我方丁"));
            child<QPushButton>(editor, "btSaveClose")->click();
        });
        child<QPushButton>(&w, "btAdd")->click();
        QCOMPARE(listedNames(w), (QStringList{QStringLiteral("我方丁"), QStringLiteral("我方甲")}));
    }

    // A new entry starts in 中国, also the next one of "单位保存后立即添加下一条".
    void addStoresNewEntriesInChina()
    {
        AddressBookWindow w(*m_data->core);
        w.show();
        QString shownCountry;
        QTimer::singleShot(0, this, [&] {
            AddressEntryDialog *editor = w.editor();
            shownCountry = child<QComboBox>(editor, "edtCountry")->currentText();
            // With cbAddNext checked the editor stays open after the first save, ready for the
            // next entry, and save-and-close ends it after the second.
            child<QCheckBox>(editor, "cbAddNext")->setChecked(true);
            child<QLineEdit>(editor, "edtName")->setText(QStringLiteral("客户丁"));
            child<QPushButton>(editor, "btSave")->click();
            child<QLineEdit>(editor, "edtName")->setText(QStringLiteral("客户戊"));
            child<QPushButton>(editor, "btSaveClose")->click();
        });
        child<QPushButton>(&w, "btAdd")->click();
        QCOMPARE(shownCountry, QStringLiteral("中国"));
        refdata::PersonStore dao(m_data->db());
        // Both entries are stored with 中国 as their country, the one saved first and the one
        // entered next.
        for (const QString &name : {QStringLiteral("客户丁"), QStringLiteral("客户戊")}) {
            const std::optional<Person> stored = dao.findByFullName(name);
            QVERIFY2(stored, qPrintable(name));
            QCOMPARE(stored->country(), QStringLiteral("中国"));
        }
    }

    // Only widths the user set are remembered: the fit of a grid is not.
    void closingRemembersOnlyWidthsTheUserSet_data()
    {
        // Each row gives whether the table is emptied first and the width dragged onto 全称, if any.
        QTest::addColumn<bool>("empty");
        QTest::addColumn<int>("dragged"); // width the user gives 全称; 0: none
        QTest::newRow("empty book, untouched") << true << 0;
        QTest::newRow("listed book, untouched") << false << 0;
        QTest::newRow("empty book, 全称 widened") << true << 180;
    }
    void closingRemembersOnlyWidthsTheUserSet()
    {
        QFETCH(bool, empty);
        QFETCH(int, dragged);
        if (empty)
            QVERIFY(m_data->exec(QStringLiteral("delete from CKPersonalInfoTable")));
        settings::UserSettings &settings = m_data->core->settings();
        {
            AddressBookWindow w(*m_data->core);
            w.show();
            QTableView *grid = child<QTableView>(&w, "gridPerson");
            const int column = qobject_cast<refdata::PersonListModel *>(grid->model())->fieldIndex(QStringLiteral("全称"));
            QVERIFY(column >= 0);
            if (dragged)
                grid->horizontalHeader()->resizeSection(column, dragged);
            // Closing with reject is what writes the widths. Untouched grids, empty or listed,
            // leave nothing stored; a dragged column is stored with the width it was given, 180
            // here.
            w.reject();
            QCOMPARE(settings.hasGridWidths(QStringLiteral("fm_PersonManage"), QStringLiteral("gridPerson")), dragged > 0);
            if (dragged)
                QCOMPARE(settings.loadGridWidths(QStringLiteral("fm_PersonManage"), QStringLiteral("gridPerson"),
                                                 grid->model()->columnCount())
                             .value(column),
                         dragged);
        }
    }

    void savePartyToBookMatchesExistingEntry()
    {
        Person party;
        party.setFullName(QStringLiteral("客户乙"));
        party.setAddress(QStringLiteral("新地址"));
        party.setPartyType(refdata::partyPartner);
        // savePersonToBook opens the editor modally with the given entry, and the queued call
        // saves and closes it.
        QTimer::singleShot(0, this, [] {
            auto *editor = qobject_cast<AddressEntryDialog *>(QApplication::activeModalWidget());
            QVERIFY(editor);
            child<QPushButton>(editor, "btSaveClose")->click();
        });
        AddressEntryDialog::savePersonToBook(*m_data->core, &party);
        // The name matches the seeded 客户乙, so the existing entry is updated rather than a new one
        // added. The address changes while the stored group is kept, although the passed entry has
        // no group.
        QCOMPARE(m_data->dialogs.lastText(), QStringLiteral("历史单位资料资料更新成功！"));
        const std::optional<Person> stored = refdata::PersonStore(m_data->db()).findByFullName(QStringLiteral("客户乙"));
        QCOMPARE(stored->address(), QStringLiteral("新地址"));
        QCOMPARE(stored->group(), QStringLiteral("华南客户"));
    }

private:
    // Replaced in each init, which destroys the previous test's data.
    std::unique_ptr<test::TestData> m_data;
};

// The class is declared in this source file, so its moc output is included below.
QTEST_MAIN(TestRefdataWindows)
#include "test_refdata_windows.moc"
