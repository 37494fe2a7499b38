/*
 * Drives the goods catalogue window, its entry editor and its import dialog through clicks, keys
 * and menu actions, then checks the grid, the category tree, the message texts and the Products
 * table behind them. Each test opens its own test::TestData, which supplies the database, the core
 * passed to every window and the recorded dialogs, whose queued answers and file names stand in
 * for the user. The helpers in the anonymous namespace find widgets by object name, read the grid
 * and tree back as strings, and click at computed positions. A modal editor or popup is driven by
 * a zero-delay timer queued before the click that opens it, because the click only returns once
 * that window has closed.
 */
#include "settings/UserSettings.h"
#include "support/TestData.h"
#include "support/TestFiles.h"
#include "support/Widgets.h"
#include "ui/refdata/GoodEntryDialog.h"
#include "ui/refdata/GoodsCatalogWindow.h"
#include "ui/refdata/GoodsImportDialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

using namespace moque;
using refdata::Good;
using test::child;
using test::click;
using test::typeText;
using test::replaceText;
using ui::GoodEntryDialog;
using ui::GoodsCatalogWindow;
using ui::GoodsImportDialog;

namespace {

// Replaces the text of the line edit named box inside editor.
void fill(QWidget *editor, const char *box, const QString &text)
{
    replaceText(child<QLineEdit>(editor, box), text);
}

// Combo boxes are filled through their line edit, so a text not yet in the list, such as a new
// category or unit, can be typed.
void fillCombo(QWidget *editor, const char *box, const QString &text)
{
    replaceText(child<QComboBox>(editor, box)->lineEdit(), text);
}

// Drives the editor the window's button opens, then closes it.
void throughEditor(QWidget *window, const char *button, const std::function<void(QWidget *)> &drive)
{
    // QVERIFY inside the timer lambda only leaves the lambda, so this flag is what makes a missing
    // editor or an aborted drive fail the test after the click returns.
    bool driven = false;
    // Queued before the click: the click opens the editor modally and blocks, and the timer then
    // fires inside the editor's own event loop.
    QTimer::singleShot(0, window, [&] {
        auto *editor = qobject_cast<GoodEntryDialog *>(QApplication::activeModalWidget());
        QVERIFY(editor);
        drive(editor);
        driven = true;
        // Closes the editor so the blocked click returns. This also covers a drive that never
        // pressed a closing button.
        editor->reject();
    });
    click(window, button);
    QVERIFY(driven);
}

// The window's goods grid. Every grid helper below reads it.
QTableView *gridOf(const QWidget *window)
{
    return child<QTableView>(window, "gridGoods");
}

// "商品名/规格" of each listed row.
QStringList listed(const QWidget *window)
{
    // Column 0 is hidden, so the listing reads columns 1 and 2. The seeded pen row gives "笔/黑".
    const QAbstractItemModel *model = gridOf(window)->model();
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r)
        rows << model->index(r, 1).data().toString() + QLatin1Char('/') + model->index(r, 2).data().toString();
    return rows;
}

// Returns only the direct children of the single top-level item, which is "全部分类". An empty table
// gives an empty list.
QStringList treeCategories(const QWidget *window)
{
    // The tree's root item; its children are the category names.
    const QTreeWidgetItem *root = child<QTreeWidget>(window, "tvCategory")->topLevelItem(0);
    QStringList categories;
    for (int i = 0; i < root->childCount(); ++i)
        categories << root->child(i)->text(0);
    return categories;
}

void clickTree(QWidget *window, const QString &caption)
{
    auto *tree = child<QTreeWidget>(window, "tvCategory");
    // MatchRecursive also finds children of the root, so both "全部分类" and a category name can be
    // passed.
    const QList<QTreeWidgetItem *> items = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    QVERIFY(!items.isEmpty());
    // Clicks the centre of the first match's rectangle. Like a user's click, this goes through the
    // tree's own selection handling.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(items.first()).center());
}

void clickTitle(QWidget *window, int column)
{
    QHeaderView *header = gridOf(window)->horizontalHeader();
    // Centre of the section in viewport coordinates. A section starting at 300 that is 100 wide is
    // clicked at x = 350, half the header height down.
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

void clickRow(QWidget *window, int row, Qt::KeyboardModifiers modifiers = {})
{
    QTableView *grid = gridOf(window);
    // Aims at column 1 because column 0 is hidden and its visual rectangle would be empty.
    const QPoint at = grid->visualRect(grid->model()->index(row, 1)).center();
    // Pass Qt::ControlModifier to add the row to the selection instead of replacing it.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, at);
}

// Three entries in two categories, written straight into the table.
void seed(test::TestData &data)
{
    // Empties the table first, so each test starts from exactly these three rows.
    QVERIFY(data.exec(QStringLiteral("delete from Products")));
    // Prices 3, 5 and 2 give the ascending price order 尺, 笔, 本 that the sorting test expects.
    // "红笔刻度" lets a keyword 笔 match through 规格 as well as through a name.
    QVERIFY(data.exec(QStringLiteral("insert into Products (商品名,规格,单位,单价,分类) values"
                                     "('笔','黑','支','3','文具'),('本','A5','本','5','纸品'),"
                                     "('尺','红笔刻度','把','2','文具')")));
}

} // namespace

// Qt Test runs each private slot as one test case. A slot with a matching _data slot runs once for
// each row that slot adds.
class TestGoodsWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addThroughEditorThenSameAgainUpdates();
    // Rows of whitespace-only name or empty price, each with the message and the box expected to
    // receive the focus.
    void editorRefusesMissingTexts_data();
    void editorRefusesMissingTexts();
    void editorEmptiesAndCopies();
    void editorBoxesSelectTheirText_data();
    void editorBoxesSelectTheirText();
    void search_data();
    void search();
    void allAndCategoryButtons();
    void columnTitlesToggleTheOrder();
    void deleteSelectedAndClear();
    void editNeedsAnEntry();
    void gridMenu();
    void nameListSearches();
    void gridMenuPicksAndRefreshes();
    void treeMenuAndCategoriesAddedElsewhere();
    void treeByArrows();
    void refusedImportRowsAreTold();
    void importFromTheGridMenu();
    void importProgress_data();
    void importProgress();
};

// Adds a good through the editor, adds the same name and 规格 again, and checks that this rewrites
// the stored row. It then edits the row opened by double-click.
void TestGoodsWindows::addThroughEditorThenSameAgainUpdates()
{
    test::TestData data;
    QVERIFY(data.open());
    QVERIFY(data.exec(QStringLiteral("delete from Products")));
    GoodsCatalogWindow window(*data.core);
    window.show();
    // The object name is the key that grid widths are saved under, as gridMenu shows.
    QCOMPARE(window.objectName(), QStringLiteral("frm_GoodsManage"));
    // The title carries the number of listed rows in brackets.
    QCOMPARE(window.windowTitle(), QStringLiteral("商品分类管理 (0)"));
    QCOMPARE(child<QTreeWidget>(&window, "tvCategory")->topLevelItem(0)->text(0), QStringLiteral("全部分类"));
    QVERIFY(gridOf(&window)->isColumnHidden(0));

    throughEditor(&window, "btAdd", [&](QWidget *editor) {
        QCOMPARE(editor->objectName(), QStringLiteral("frm_GoodInfo"));
        QCOMPARE(editor->windowTitle(), QStringLiteral("商品详细资料"));
        fill(editor, "edtName", QStringLiteral("打印纸"));
        fill(editor, "edtModelNo", QStringLiteral("A4"));
        fill(editor, "edtPrice", QStringLiteral("25"));
        // Spaces around the category show that it is stored trimmed.
        fillCombo(editor, "cbCategory", QStringLiteral(" 纸品 "));
        click(editor, "btSave");
        // btSave keeps the editor open, so the checks below run while it is still modal.
        QCOMPARE(data.dialogs.lastText(), QStringLiteral("成功新增一条商品信息！"));
        // The category as stored, trimmed.
        QCOMPARE(child<QComboBox>(editor, "cbCategory")->currentText(), QStringLiteral("纸品"));
        // The window listed the entry while the editor is still open.
        QCOMPARE(listed(&window), QStringList{"打印纸/A4"});
    });
    QCOMPARE(window.windowTitle(), QStringLiteral("商品分类管理 (1)"));
    QCOMPARE(treeCategories(&window), QStringList{"纸品"});
    // Greater than 0 because index 0 of the name list is "所有商品". The new name must come after it.
    QVERIFY(child<QComboBox>(&window, "cbName")->findText(QStringLiteral("打印纸")) > 0);

    // A new entry with the same name and model (规格) rewrites the stored one.
    throughEditor(&window, "btAdd", [&](QWidget *editor) {
        // Each add opens an empty editor, so nothing carries over from the previous one.
        QVERIFY(child<QLineEdit>(editor, "edtName")->text().isEmpty());
        fill(editor, "edtName", QStringLiteral("打印纸"));
        fill(editor, "edtModelNo", QStringLiteral("A4"));
        fill(editor, "edtPrice", QStringLiteral("26.5"));
        fillCombo(editor, "cbUnit", QStringLiteral("包"));
        // btSaveClose hides the editor, as the isVisible check confirms. The later reject in
        // throughEditor then acts on a hidden dialog.
        click(editor, "btSaveClose");
        QCOMPARE(data.dialogs.lastText(), QStringLiteral("历史商品信息修改成功！"));
        QVERIFY(!editor->isVisible());
    });
    // Still one row: a matching name and 规格 updates the row instead of inserting a second one.
    QCOMPARE(data.scalar(QStringLiteral("select count(*) from Products")).toInt(), 1);
    const QAbstractItemModel *model = gridOf(&window)->model();
    // Column 4 shows the unit and column 5 the price of the rewritten row.
    QCOMPARE(model->index(0, 4).data().toString(), QStringLiteral("包"));
    QCOMPARE(model->index(0, 5).data().toString(), QStringLiteral("26.5"));

    // A double-click on the row edits it: saving rewrites it by its ID.
    bool edited = false;
    // The double-click opens the editor modally, so the editor's checks are queued first, as in
    // throughEditor.
    QTimer::singleShot(0, &window, [&] {
        auto *editor = qobject_cast<GoodEntryDialog *>(QApplication::activeModalWidget());
        QVERIFY(editor);
        QCOMPARE(child<QLineEdit>(editor, "edtPrice")->text(), QStringLiteral("26.5"));
        fill(editor, "edtName", QStringLiteral("复印纸"));
        // The message differs from the one for a same-name rewrite, which shows that this save
        // went by the row's ID.
        click(editor, "btSaveClose");
        QCOMPARE(data.dialogs.lastText(), QStringLiteral("历史商品资料更新成功！"));
        edited = true;
    });
    QTableView *grid = gridOf(&window);
    const QPoint at = grid->visualRect(model->index(0, 1)).center();
    // A single click first makes the row current; the double-click then opens it.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    QVERIFY(edited);
    QCOMPARE(listed(&window), QStringList{"复印纸/A4"});
}

void TestGoodsWindows::editorRefusesMissingTexts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focused");
    // Two spaces count as no name, so the name is checked after trimming.
    QTest::newRow("no name") << "  " << "3" << "商品名不能为空！" << "edtName";
    QTest::newRow("no price") << "笔" << "" << "单价不能为空！" << "edtPrice";
}

void TestGoodsWindows::editorRefusesMissingTexts()
{
    QFETCH(QString, name);
    QFETCH(QString, price);
    QFETCH(QString, message);
    QFETCH(QString, focused);
    test::TestData data;
    QVERIFY(data.open());
    QVERIFY(data.exec(QStringLiteral("delete from Products")));
    GoodEntryDialog editor(*data.core);
    editor.show();
    // The editor must be the active window, or QApplication::focusWidget would not report the box
    // that the refusal focuses.
    QApplication::setActiveWindow(&editor);
    int saves = 0;
    // Counts the editor's saved signal. A refused save must emit nothing.
    connect(&editor, &GoodEntryDialog::saved, this, [&] { ++saves; });
    // With this checked, a successful save would empty the boxes. The model check below shows that
    // a refusal does not.
    child<QCheckBox>(&editor, "cbAddNext")->setChecked(true);
    fill(&editor, "edtName", name);
    fill(&editor, "edtModelNo", QStringLiteral("黑"));
    fill(&editor, "edtPrice", price);
    click(&editor, "btSaveClose");
    QCOMPARE(data.dialogs.texts(), QStringList{message});
    // Refusals are shown under the caption "警告".
    QCOMPARE(data.dialogs.lastCaption(), QStringLiteral("警告"));
    QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    QVERIFY(editor.isVisible());
    QCOMPARE(saves, 0);
    // A refused save keeps the boxes even when the next entry is to follow.
    QCOMPARE(child<QLineEdit>(&editor, "edtModelNo")->text(), QStringLiteral("黑"));
    QCOMPARE(data.scalar(QStringLiteral("select count(*) from Products")).toInt(), 0);
}

void TestGoodsWindows::editorEmptiesAndCopies()
{
    test::TestData data;
    QVERIFY(data.open());
    seed(data);
    // The pen's ID, used to check that 置 空 keeps it and that 副 本 drops it.
    const qint64 id = data.scalar(QStringLiteral("select ID from Products where 商品名='笔'")).toLongLong();
    GoodEntryDialog editor(*data.core);
    editor.show();
    QCOMPARE(child<QLineEdit>(&editor, "edtModelNo")->placeholderText(), QStringLiteral("（如：T60/WSDC）"));
    QCOMPARE(child<QLineEdit>(&editor, "edtShortCode")->maxLength(), 12);
    QCOMPARE(child<QLineEdit>(&editor, "edtRemark")->maxLength(), 100);
    auto *categories = child<QComboBox>(&editor, "cbCategory");
    // Two entries, one for each distinct category in the seed data.
    QCOMPARE(categories->count(), 2);
    // The unit list offers the units already stored; "把" comes from the seeded ruler.
    QVERIFY(child<QComboBox>(&editor, "cbUnit")->findText(QStringLiteral("把")) >= 0);

    Good g;
    g.id = id;
    g.name = QStringLiteral("笔");
    g.model = QStringLiteral("黑");
    g.price = QStringLiteral("3");
    g.unit = QStringLiteral("支");
    g.category = QStringLiteral("文具");
    // Loads the good, ID included, as opening an existing row would.
    editor.setGood(g);

    // Prices take digits and points only.
    fill(&editor, "edtPrice", QStringLiteral("1a2.5元"));
    // "1a2.5元" keeps only digits and the point, leaving "12.5".
    QCOMPARE(child<QLineEdit>(&editor, "edtPrice")->text(), QStringLiteral("12.5"));

    // 置  空 keeps the category and the ID: the next save rewrites that entry.
    click(&editor, "btClear");
    // Every text box is emptied and the unit too, but not the category.
    for (const char *box : {"edtName", "edtShortCode", "edtModelNo", "edtArticleNo", "edtPrice",
                            "edtWholesalePrice", "edtRemark"})
        QVERIFY2(child<QLineEdit>(&editor, box)->text().isEmpty(), box);
    QVERIFY(child<QComboBox>(&editor, "cbUnit")->currentText().isEmpty());
    QCOMPARE(categories->currentText(), QStringLiteral("文具"));
    QCOMPARE(editor.good().id, id);
    fill(&editor, "edtName", QStringLiteral("钢笔"));
    fill(&editor, "edtPrice", QStringLiteral("9"));
    click(&editor, "btSave");
    QCOMPARE(data.dialogs.lastText(), QStringLiteral("历史商品资料更新成功！"));
    // The saved name is read back by the kept ID, proving that the row was rewritten in place.
    QCOMPARE(data.scalar(QStringLiteral("select 商品名 from Products where ID=?"), {id}).toString(),
             QStringLiteral("钢笔"));

    // 副  本 forgets the ID: the same texts with another 规格 are a new entry.
    click(&editor, "btCopy");
    // A zero ID is what makes the next save an insert.
    QCOMPARE(editor.good().id, qint64(0));
    fill(&editor, "edtModelNo", QStringLiteral("蓝"));
    // With 客户保存后立即新增 the boxes empty after the save, as 置  空 does.
    child<QCheckBox>(&editor, "cbAddNext")->setChecked(true);
    click(&editor, "btSave");
    QCOMPARE(data.dialogs.lastText(), QStringLiteral("成功新增一条商品信息！"));
    // Two 钢笔 rows now exist: the rewritten pen and the copy with 规格 蓝.
    QCOMPARE(data.scalar(QStringLiteral("select count(*) from Products where 商品名='钢笔'")).toInt(), 2);
    QVERIFY(child<QLineEdit>(&editor, "edtName")->text().isEmpty());
    // Emptying after a save keeps the category, as 置 空 does.
    QCOMPARE(categories->currentText(), QStringLiteral("文具"));
}

void TestGoodsWindows::editorBoxesSelectTheirText_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("name") << "edtName";
    QTest::newRow("remark") << "edtRemark";
    // A combo box is included; its line edit is tested in place of a QLineEdit.
    QTest::newRow("category") << "cbCategory";
}

void TestGoodsWindows::editorBoxesSelectTheirText()
{
    QFETCH(QString, box);
    test::TestData data;
    QVERIFY(data.open());
    GoodEntryDialog editor(*data.core);
    editor.show();
    QApplication::setActiveWindow(&editor);
    // Focus-in only happens in an active window, and the selection under test comes from gaining
    // focus.
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    // A plain line edit is found directly; the combo row falls back to the combo's line edit.
    auto *edit = editor.findChild<QLineEdit *>(box);
    if (!edit)
        edit = child<QComboBox>(&editor, qPrintable(box))->lineEdit();
    // Two words: a plain double-click would select only the first.
    const QString text = QStringLiteral("红笔 刻度");
    edit->setText(text);
    // A point 4 pixels in, on the first word, so a plain click or double-click there would select
    // at most that word.
    const QPoint onFirstWord(4, edit->height() / 2);
    // Moves the focus away first, so the next click is the one that gives the focus.
    child<QLineEdit>(&editor, "edtPrice")->setFocus();

    // The click that gives the focus leaves the whole text selected.
    QTest::mouseClick(edit, Qt::LeftButton, {}, onFirstWord);
    // QTRY_COMPARE waits, because the whole-text selection may be applied after the click's events
    // have been processed.
    QTRY_COMPARE(edit->selectedText(), text);
    // Clears the selection so that the double-click's result is checked on its own.
    edit->deselect();
    QTest::mouseDClick(edit, Qt::LeftButton, {}, onFirstWord);
    QCOMPARE(edit->selectedText(), text);
}

void TestGoodsWindows::search_data()
{
    // Each row sets the keyword box, the name list, the category clicked (empty for the root), the
    // rows expected and the path the window shows.
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QStringList>("found");
    QTest::addColumn<QString>("path");
    // Names descending by their codes: 笔 before 本 before 尺.
    QTest::newRow("everything") << "" << "所有商品" << "" << QStringList{"笔/黑", "本/A5", "尺/红笔刻度"}
                                << "全部分类\\";
    // A whitespace-only keyword counts as none, so only the category filters.
    QTest::newRow("blank keyword, no name: the category") << "  " << "" << "文具"
                                                          << QStringList{"笔/黑", "尺/红笔刻度"} << "全部分类\\文具";
    // 笔 matches the pen by name and the ruler by its 规格 "红笔刻度".
    QTest::newRow("keyword in 商品名 or 规格") << "笔" << "所有商品" << ""
                                                      << QStringList{"笔/黑", "尺/红笔刻度"} << "全部分类\\";
    // Keyword and category must both match: "A" is only in 本's 规格 A5, within 纸品.
    QTest::newRow("keyword within the category") << "A" << "所有商品" << "纸品" << QStringList{"本/A5"}
                                                  << "全部分类\\纸品";
    QTest::newRow("keyword outside the category") << "A" << "所有商品" << "文具" << QStringList{}
                                                  << "全部分类\\文具";
    // A name picked in the list shows only rows with that name.
    QTest::newRow("one name") << "" << "尺" << "" << QStringList{"尺/红笔刻度"} << "全部分类\\";
    // The ruler's 规格 holds 刻度 but its name is not 笔, and the pen has no 刻度, so nothing is listed:
    // name and keyword must both hold.
    QTest::newRow("name and keyword") << "刻度" << "笔" << "" << QStringList{} << "全部分类\\";
}

void TestGoodsWindows::search()
{
    QFETCH(QString, keyword);
    QFETCH(QString, name);
    QFETCH(QString, category);
    QFETCH(QStringList, found);
    QFETCH(QString, path);
    test::TestData data;
    QVERIFY(data.open());
    seed(data);
    GoodsCatalogWindow window(*data.core);
    window.show();
    // Categories listed in the tree's order, 文具 before 纸品.
    QCOMPARE(treeCategories(&window), (QStringList{"文具", "纸品"}));
    auto *names = child<QComboBox>(&window, "cbName");
    QCOMPARE(names->itemText(0), QStringLiteral("所有商品"));
    QCOMPARE(names->currentText(), QStringLiteral("所有商品"));

    // An empty category means the root item "全部分类".
    clickTree(&window, category.isEmpty() ? QStringLiteral("全部分类") : category);
    QCOMPARE(window.categoryPath(), path);
    QCOMPARE(child<QLineEdit>(&window, "edtPath")->text(), path);
    // Sets the name list's text without the key or Enter handling that nameListSearches covers, so
    // the search is started by the Return below.
    names->setCurrentText(name);
    auto *key = child<QLineEdit>(&window, "edtKey");
    replaceText(key, keyword);
    // Return in the keyword box starts the search.
    QTest::keyClick(key, Qt::Key_Return);
    QCOMPARE(listed(&window), found);
    // The title count follows the number of rows found, including zero.
    QCOMPARE(window.windowTitle(), QStringLiteral("商品分类管理 (%1)").arg(found.size()));
    // 查询 lists the same.
    click(&window, "btQuery");
    QCOMPARE(listed(&window), found);
}

void TestGoodsWindows::allAndCategoryButtons()
{
    test::TestData data;
    QVERIFY(data.open());
    seed(data);
    GoodsCatalogWindow window(*data.core);
    window.show();
    auto *names = child<QComboBox>(&window, "cbName");
    auto *key = child<QLineEdit>(&window, "edtKey");

    // A click on the category lists it at once.
    clickTree(&window, QStringLiteral("文具"));
    QCOMPARE(listed(&window), (QStringList{"笔/黑", "尺/红笔刻度"}));
    replaceText(key, QStringLiteral("刻度"));
    click(&window, "btQuery");
    QCOMPARE(listed(&window), QStringList{"尺/红笔刻度"});

    // 分类内所有 drops the keyword and the name, not the category.
    names->setCurrentText(QStringLiteral("尺"));
    // Clearing the keyword and resetting the name to "所有商品" while keeping 文具 lists that category
    // in full.
    click(&window, "btCategoryAll");
    QVERIFY(key->text().isEmpty());
    QCOMPARE(names->currentText(), QStringLiteral("所有商品"));
    QCOMPARE(listed(&window), (QStringList{"笔/黑", "尺/红笔刻度"}));

    // A name stored meanwhile appears in the name list after 全部.
    QVERIFY(data.exec(QStringLiteral("insert into Products (商品名,规格,单价,分类) values('胶水','','4','文具')")));
    replaceText(key, QStringLiteral("刻度"));
    click(&window, "btAll");
    // 全部 also returns the tree to its root and makes the root item current.
    QCOMPARE(window.categoryPath(), QStringLiteral("全部分类\\"));
    QCOMPARE(child<QTreeWidget>(&window, "tvCategory")->currentItem()->text(0), QStringLiteral("全部分类"));
    QVERIFY(key->text().isEmpty());
    QCOMPARE(names->currentText(), QStringLiteral("所有商品"));
    QVERIFY(names->findText(QStringLiteral("胶水")) > 0);
    QCOMPARE(listed(&window).size(), 4);
    // Four rows: the three seeded and the one just inserted.
    QCOMPARE(window.windowTitle(), QStringLiteral("商品分类管理(4)"));

    // 刷新 lists again with the current search.
    QVERIFY(data.exec(QStringLiteral("delete from Products where 商品名='胶水'")));
    // Refresh reruns the current search, now from the root with no keyword, and picks up the
    // deletion.
    click(&window, "btRefresh");
    QCOMPARE(listed(&window).size(), 3);
    QCOMPARE(window.windowTitle(), QStringLiteral("商品信息管理(3)"));
}

void TestGoodsWindows::columnTitlesToggleTheOrder()
{
    test::TestData data;
    QVERIFY(data.open());
    seed(data);
    GoodsCatalogWindow window(*data.core);
    window.show();
    // Without a title click, the grid sorts by 商品名 descending.
    QCOMPARE(window.sort().sortColumn, QStringLiteral("商品名"));
    QVERIFY(window.sort().descending);
    // Column 5 holds the price, as addThroughEditorThenSameAgainUpdates reads it.
    constexpr int priceColumn = 5;
    const QStringList ascending{"尺/红笔刻度", "笔/黑", "本/A5"};
    QStringList descending = ascending;
    // Prices 2, 3, 5 ascending, so the descending list is the reverse.
    std::reverse(descending.begin(), descending.end());

    // The first click on a new column sorts it ascending; each further click flips the direction.
    clickTitle(&window, priceColumn);
    QCOMPARE(window.sort().sortColumn, QStringLiteral("单价"));
    QVERIFY(!window.sort().descending);
    QCOMPARE(listed(&window), ascending);
    clickTitle(&window, priceColumn);
    QVERIFY(window.sort().descending);
    QCOMPARE(listed(&window), descending);
    clickTitle(&window, priceColumn);
    QCOMPARE(listed(&window), ascending);
    // The order holds for a search too.
    clickTree(&window, QStringLiteral("文具"));
    // The price order survives the category search: 尺 (2) before 笔 (3).
    QCOMPARE(listed(&window), (QStringList{"尺/红笔刻度", "笔/黑"}));
}

void TestGoodsWindows::deleteSelectedAndClear()
{
    test::TestData data;
    QVERIFY(data.open());
    seed(data);
    GoodsCatalogWindow window(*data.core);
    window.show();
    QCOMPARE(gridOf(&window)->toolTip(), QStringLiteral("按住ctrl点击方可多选"));
    // Under the default descending name order the rows are 笔, 本, 尺, so rows 0 and 2 are the pen
    // and the ruler.
    clickRow(&window, 0);
    clickRow(&window, 2, Qt::ControlModifier);
    QCOMPARE(gridOf(&window)->selectionModel()->selectedRows().size(), 2);

    // The queued answer "no" to the confirmation leaves all rows in place.
    data.dialogs.answers.enqueue(false);
    click(&window, "btDeleteSelected");
    QCOMPARE(data.dialogs.texts(), QStringList{"真的要删除选中的商品信息吗?"});
    QCOMPARE(data.dialogs.lastCaption(), QStringLiteral("删除确认"));
    QCOMPARE(listed(&window).size(), 3);

    data.dialogs.clear();
    // Confirming deletes both selected rows, leaving 本.
    data.dialogs.answers.enqueue(true);
    click(&window, "btDeleteSelected");
    QCOMPARE(data.dialogs.texts(), QStringList{"真的要删除选中的商品信息吗?"});
    QCOMPARE(listed(&window), QStringList{"本/A5"});
    QCOMPARE(data.scalar(QStringLiteral("select count(*) from Products")).toInt(), 1);
    // The tree drops 文具 once no row in it remains.
    QCOMPARE(treeCategories(&window), QStringList{"纸品"});

    // 清 空 asks with a warning; No keeps everything.
    QCOMPARE(child<QPushButton>(&window, "btClear")->toolTip(), QStringLiteral("删除所有的客户资料"));
    const QString question = QStringLiteral("警告：清空操作将删除所有的客户数据，且不可恢复！确定要清空吗？");
    data.dialogs.clear();
    // No answer is queued here, and the clear is not carried out, as the single row left shows.
    click(&window, "btClear");
    QCOMPARE(data.dialogs.texts(), QStringList{question});
    QCOMPARE(listed(&window).size(), 1);
    data.dialogs.clear();
    data.dialogs.answers.enqueue(true);
    click(&window, "btClear");
    QCOMPARE(data.dialogs.texts(), QStringList{question});
    // After a yes the table, grid and tree are all empty and the title count returns to 0.
    QCOMPARE(data.scalar(QStringLiteral("select count(*) from Products")).toInt(), 0);
    QCOMPARE(listed(&window), QStringList{});
    QCOMPARE(treeCategories(&window), QStringList{});
    QCOMPARE(window.windowTitle(), QStringLiteral("商品分类管理 (0)"));
}

void TestGoodsWindows::editNeedsAnEntry()
{
    test::TestData data;
    QVERIFY(data.open());
    QVERIFY(data.exec(QStringLiteral("delete from Products")));
    GoodsCatalogWindow window(*data.core);
    window.show();
    // With no rows the window shows a message instead of opening the editor.
    click(&window, "btEdit");
    QCOMPARE(data.dialogs.texts(), QStringList{"没有商品可修改，请先选中或添加一个商品！"});
    // No modal editor was left open by the refused edit.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void TestGoodsWindows::gridMenu()
{
    test::TestData data;
    QVERIFY(data.open());
    seed(data);
    GoodsCatalogWindow window(*data.core);
    window.show();
    QTableView *exported = nullptr;
    QString title;
    // Replaces the export step with a recorder, so the test sees which grid and title it receives.
    window.setExporter([&](QTableView *grid, const QString &t) {
        exported = grid;
        title = t;
    });
    child<QAction>(&window, "acExport")->trigger();
    QCOMPARE(exported, gridOf(&window));
    QCOMPARE(title, QStringLiteral("商品导出"));

    // No widths are saved before the action, so what is read back below comes from this test.
    QVERIFY(!data.core->settings().hasGridWidths(QStringLiteral("frm_GoodsManage"), QStringLiteral("gridGoods")));
    // A width on a visible column that the saved list must return.
    gridOf(&window)->setColumnWidth(1, 123);
    child<QAction>(&window, "acSaveWidths")->trigger();
    QVERIFY(data.core->settings().hasGridWidths(QStringLiteral("frm_GoodsManage"), QStringLiteral("gridGoods")));
    const QList<int> widths = data.core->settings().loadGridWidths(QStringLiteral("frm_GoodsManage"),
                                                                   QStringLiteral("gridGoods"), 10);
    // The first column, hidden in the grid, reads back as -1, while the resized one keeps 123.
    QCOMPARE(widths.value(0), -1);
    QCOMPARE(widths.value(1), 123);
}

// 导入商品 from the grid's menu: a sheet without the needed titles is
// refused and another chosen; a good one is added and listed.
void TestGoodsWindows::importFromTheGridMenu()
{
    test::TestData data;
    QVERIFY(data.open());
    QVERIFY(data.exec(QStringLiteral("delete from Products")));
    // Sheets are written to a temporary directory that is removed when the test ends.
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.csv"));
    const QString good = dir.filePath(QStringLiteral("goods.csv"));
    QVERIFY(test::writeFile(bad, QByteArrayLiteral("名称,价格\n笔,3\n")));
    QVERIFY(test::writeFile(good, QByteArrayLiteral("商品名,规格型号,单价,分类\n笔,黑,3,文具\n本,A5,5,纸品\n")));
    // Queued file names answer the dialog's browse requests in order: the bad sheet first, then
    // the good one.
    data.dialogs.files.enqueue(bad);
    data.dialogs.files.enqueue(good);
    GoodsCatalogWindow window(*data.core);
    window.show();

    bool driven = false;
    // The import dialog is opened modally by the action below, so its checks are queued first.
    QTimer::singleShot(0, &window, [&] {
        auto *dialog = qobject_cast<GoodsImportDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(child<QLabel>(dialog, "lbStatus")->text(), QStringLiteral("导入准备就绪！"));
        auto *start = child<QPushButton>(dialog, "btStart");
        // Start stays disabled until a file has been chosen.
        QVERIFY(!start->isEnabled());
        click(dialog, "btBrowse");
        QCOMPARE(child<QLineEdit>(dialog, "edtFile")->text(), bad);
        click(dialog, "btStart");
        // The bad sheet lacks the needed titles, so it is refused before anything is stored.
        QCOMPARE(data.dialogs.lastText(), QStringLiteral("验证数据文件失败，文档的第一行必须含有列：\n商品名,规格,单价"));
        QCOMPARE(child<QLabel>(dialog, "lbStatus")->text(), QStringLiteral("验证数据文件失败,请重新选择有效的数据文件！"));
        // A refused sheet disables Start again until another file is chosen.
        QVERIFY(!start->isEnabled());
        click(dialog, "btBrowse");
        click(dialog, "btStart");
        // Both rows of the good sheet are stored.
        QCOMPARE(data.dialogs.lastText(), QStringLiteral("导入完成，共有 2 条导入成功！"));
        QCOMPARE(data.dialogs.lastCaption(), QStringLiteral("导入结束"));
        click(dialog, "btDone");
        driven = true;
    });
    // Blocks until btDone closes the dialog. The window then lists the imported rows and their
    // categories.
    child<QAction>(&window, "acImport")->trigger();
    QVERIFY(driven);
    QCOMPARE(listed(&window), (QStringList{"笔/黑", "本/A5"}));
    QCOMPARE(treeCategories(&window), (QStringList{"文具", "纸品"}));
}

void TestGoodsWindows::importProgress_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<bool>("bar");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("status");
    // 20 rows import without a progress bar. 600 rows show one, and cancelling it stores nothing.
    QTest::newRow("small sheet, no bar") << 20 << false << false << 20 << "导入结束！";
    QTest::newRow("large sheet to the end") << 600 << false << true << 600 << "导入结束！";
    QTest::newRow("large sheet cancelled") << 600 << true << true << 0 << "导入已取消，没有导入任何商品！";
}

// A large sheet shows its progress while it is imported; 取消 on the bar
// stops the import and leaves nothing of it in the catalogue.
void TestGoodsWindows::importProgress()
{
    QFETCH(int, rowCount);
    QFETCH(bool, cancel);
    QFETCH(bool, bar);
    QFETCH(int, stored);
    QFETCH(QString, status);
    test::TestData data;
    QVERIFY(data.open());
    QVERIFY(data.exec(QStringLiteral("delete from Products")));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("goods.csv"));
    // Each row has its own name, 纸0 up to 纸599 for 600 rows, so no row collides with one already
    // stored.
    QByteArray csv("商品名,规格,单价\n");
    for (int i = 0; i < rowCount; ++i)
        csv += QStringLiteral("纸%1,A4,20\n").arg(i).toUtf8();
    QVERIFY(test::writeFile(file, csv));
    data.dialogs.files.enqueue(file);
    GoodsImportDialog dialog(*data.core);
    dialog.show();
    click(&dialog, "btBrowse");

    // Watches the bar while the import runs and, when asked to, cancels it once it moved.
    int maximum = -1;
    int value = -1;
    bool cancelled = false;
    QTimer watch;
    // A zero-interval timer fires on every pass of the event loop, including those the import runs
    // while the bar is shown.
    watch.setInterval(0);
    connect(&watch, &QTimer::timeout, &dialog, [&] {
        auto *progress = dialog.findChild<QProgressDialog *>(QStringLiteral("progressImport"));
        // Skips ticks before the bar exists or is visible, and all ticks after the cancel, so the
        // button is clicked only once.
        if (!progress || !progress->isVisible() || cancelled)
            return;
        maximum = progress->maximum();
        value = progress->value();
        // Cancels only once the bar has moved, so part of the sheet has been processed before the
        // cancel.
        if (cancel && value > 0) {
            auto *button = progress->findChild<QPushButton *>();
            QCOMPARE(button->text(), QStringLiteral("取消"));
            button->click();
            cancelled = true;
        }
    });
    watch.start();
    // Returns when the import has ended or been cancelled.
    click(&dialog, "btStart");
    watch.stop();

    // With a bar its maximum equals the row count; without one, maximum keeps -1.
    QCOMPARE(maximum, bar ? rowCount : -1);
    QCOMPARE(cancelled, cancel);
    if (bar)
        QCOMPARE(value == rowCount, !cancel);
    QSqlQuery count(data.db());
    QVERIFY(count.exec(QStringLiteral("select count(*) from Products")) && count.next());
    // A cancel leaves no row stored, not even those processed before the click.
    QCOMPARE(count.value(0).toInt(), stored);
    QCOMPARE(child<QLabel>(&dialog, "lbStatus")->text(), status);
    // imported() reports whether any row was stored.
    QCOMPARE(dialog.imported(), stored > 0);
    // The closing message under "导入结束" appears only for a completed import.
    QCOMPARE(data.dialogs.lastCaption() == QStringLiteral("导入结束"), !cancel);
}

// Choosing a name in "商品名：" lists that name, by the arrows or typed with Enter.
void TestGoodsWindows::nameListSearches()
{
    test::TestData data;
    QVERIFY(data.open());
    seed(data);
    GoodsCatalogWindow window(*data.core);
    window.show();
    auto *names = child<QComboBox>(&window, "cbName");
    QCOMPARE(listed(&window).size(), 3);
    names->setFocus();
    // Down moves from "所有商品" at index 0 to the first name and lists it at once.
    QTest::keyClick(names, Qt::Key_Down);
    QCOMPARE(names->currentText(), QStringLiteral("笔"));
    QCOMPARE(listed(&window), QStringList{"笔/黑"});
    replaceText(names->lineEdit(), QStringLiteral("尺"));
    // A typed name is searched when Enter is pressed.
    QTest::keyClick(names->lineEdit(), Qt::Key_Return);
    QCOMPARE(listed(&window), QStringList{"尺/红笔刻度"});
}

// The grid's menu: 选取选中de商品 edits the current row, 选取并关闭 then
// closes the window, 刷新 lists again.
void TestGoodsWindows::gridMenuPicksAndRefreshes()
{
    test::TestData data;
    QVERIFY(data.open());
    seed(data);
    GoodsCatalogWindow window(*data.core);
    window.show();
    QTableView *grid = gridOf(&window);

    QStringList captions;
    // customContextMenuRequested opens the menu, which blocks, so its captions are read and it is
    // closed from a queued timer.
    QTimer::singleShot(0, &window, [&] {
        QWidget *popup = QApplication::activePopupWidget();
        QVERIFY(popup);
        for (const QAction *a : popup->actions())
            captions << a->text();
        popup->close();
    });
    Q_EMIT grid->customContextMenuRequested(QPoint(5, 5));
    // The menu's actions are listed in the order shown.
    QCOMPARE(captions, (QStringList{"选取选中de商品", "选取并关闭", "刷新", "导入商品", "商品导出Excel", "记住表格列宽"}));

    // The name the editor opened by `open` shows.
    const auto editorOpenedBy = [&](const std::function<void()> &open) {
        QString shown;
        QTimer::singleShot(0, &window, [&] {
            auto *editor = qobject_cast<GoodEntryDialog *>(QApplication::activeModalWidget());
            QVERIFY(editor);
            shown = child<QLineEdit>(editor, "edtName")->text();
            editor->reject();
        });
        open();
        return shown;
    };
    const auto editorShows = [&](const char *action) {
        return editorOpenedBy([&] { child<QAction>(&window, action)->trigger(); });
    };
    // Selects row 1, which the pick action must open.
    clickRow(&window, 1);
    QCOMPARE(editorShows("acPick"), listed(&window).at(1).section(QLatin1Char('/'), 0, 0));
    QVERIFY(window.isVisible());
    // By keys: the arrow down and Enter open the next row.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down);
    // Enter opens the current row, which Down moved to row 2.
    QCOMPARE(editorOpenedBy([&] { QTest::keyClick(grid, Qt::Key_Return); }),
             listed(&window).at(2).section(QLatin1Char('/'), 0, 0));

    QVERIFY(data.exec(QStringLiteral("delete from Products where 商品名='本'")));
    // Refresh lists the table again after the deletion made behind the window's back.
    child<QAction>(&window, "acRefresh")->trigger();
    QCOMPARE(listed(&window).size(), 2);
    QCOMPARE(window.windowTitle(), QStringLiteral("商品信息管理(2)"));

    clickRow(&window, 0);
    // Pick-and-close opens the current row, and the window is hidden once the editor closes.
    QCOMPARE(editorShows("acPickAndClose"), listed(&window).at(0).section(QLatin1Char('/'), 0, 0));
    QVERIFY(!window.isVisible());
}

// The tree's menu tells that categories come with their entries and
// rebuilds the tree; coming back to the window shows categories another
// program added meanwhile.
void TestGoodsWindows::treeMenuAndCategoriesAddedElsewhere()
{
    test::TestData data;
    QVERIFY(data.open());
    seed(data);
    GoodsCatalogWindow window(*data.core);
    window.show();
    window.activateWindow();
    // The window must be active, so the later switch away and back is a real activation change.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto *tree = child<QTreeWidget>(&window, "tvCategory");
    // With ActionsContextMenu the tree's own actions form its menu, so they are read directly.
    QCOMPARE(tree->contextMenuPolicy(), Qt::ActionsContextMenu);
    QStringList captions;
    for (const QAction *a : tree->actions())
        captions << a->text();
    QCOMPARE(captions, (QStringList{"添加 商品分类", "刷新"}));
    child<QAction>(&window, "acAddCategory")->trigger();
    // The add-category action only shows this message: categories appear with the goods that carry
    // them.
    QCOMPARE(data.dialogs.lastText(), QStringLiteral("商品分类无需单独添加，当你添加一个新分类商品时，自动添加分类。"));

    // Another program adds goods: on a data file through a connection of its own.
    const QString file = data.root() + QStringLiteral("Data/EPData.ini");
    const auto addElsewhere = [&](const QString &sql) {
        // On a server the test's own connection is used; otherwise the statement runs on the data
        // file through a separate connection.
        return test::onServer() ? data.exec(sql) : test::execOnFile(file, {sql});
    };
    QVERIFY(addElsewhere(QStringLiteral("insert into Products (商品名,规格,单价,分类) values('色带','','25','耗材')")));
    child<QAction>(&window, "acRefreshTree")->trigger();
    // The new category 耗材 is added after the existing ones.
    QCOMPARE(treeCategories(&window), (QStringList{"文具", "纸品", "耗材"}));

    // A second window takes the activation, so returning to the catalogue window counts as coming
    // back.
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
    QVERIFY(addElsewhere(QStringLiteral("insert into Products (商品名,规格,单价,分类) values('锤子','','30','五金')")));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Returning to the window reloads the tree and the name list, showing the category and name
    // inserted while it was inactive.
    QVERIFY(treeCategories(&window).contains(QStringLiteral("五金")));
    QVERIFY(child<QComboBox>(&window, "cbName")->findText(QStringLiteral("锤子")) > 0);
}

// The arrows in the tree list the category they reach, as a click does.
void TestGoodsWindows::treeByArrows()
{
    test::TestData data;
    QVERIFY(data.open());
    seed(data);
    GoodsCatalogWindow window(*data.core);
    window.show();
    auto *tree = child<QTreeWidget>(&window, "tvCategory");
    tree->setFocus();
    // Down moves from the root to its first child, 文具, and lists it as a click would.
    QTest::keyClick(tree, Qt::Key_Down);
    QCOMPARE(window.categoryPath(), QStringLiteral("全部分类\\文具"));
    QCOMPARE(listed(&window), (QStringList{"笔/黑", "尺/红笔刻度"}));
    // Up returns to the root, which lists all three rows.
    QTest::keyClick(tree, Qt::Key_Up);
    QCOMPARE(window.categoryPath(), QStringLiteral("全部分类\\"));
    QCOMPARE(listed(&window).size(), 3);
}

// A row the catalogue refuses is told with its statement and counted as
// skipped; the other rows are stored.
void TestGoodsWindows::refusedImportRowsAreTold()
{
    test::TestData data;
    QVERIFY(data.open());
    QVERIFY(data.exec(QStringLiteral("delete from Products")));
    // This SQLite trigger aborts any insert of the name 坏, so exactly one row of the sheet fails.
    QVERIFY(data.exec(QStringLiteral("create trigger refuse before insert on Products when new.商品名='坏' "
                                     "begin select raise(abort, 'refused'); end")));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("goods.csv"));
    QVERIFY(test::writeFile(file, QByteArrayLiteral("商品名,规格,单价\n笔,黑,3\n坏,x,1\n")));
    data.dialogs.files.enqueue(file);
    GoodsImportDialog dialog(*data.core);
    dialog.show();
    click(&dialog, "btBrowse");
    // Clears the recorded dialogs so that only the import's messages are counted.
    data.dialogs.clear();
    click(&dialog, "btStart");
    const QStringList texts = data.dialogs.texts();
    QCOMPARE(texts.size(), 2);
    // The first message names the refused statement, with its values, followed by the database's
    // error text.
    QVERIFY2(texts.at(0).startsWith(QStringLiteral("Error:Insert into Products (商品名,规格,单价) values('坏','x','1')")),
             qPrintable(texts.at(0)));
    QVERIFY(texts.at(0).contains(QStringLiteral("refused")));
    // The summary counts one stored row and the refused one as skipped.
    QCOMPARE(texts.at(1), QStringLiteral("导入完成，共有 1 条导入成功！ 其中跳过了1 条已经存在的记录！"));
    auto *errors = child<QPlainTextEdit>(&dialog, "memoErrors");
    QVERIFY(errors->isVisible());
    // The error box shows the same text as the first message.
    QCOMPARE(errors->toPlainText(), texts.at(0));
    QCOMPARE(data.scalar(QStringLiteral("select count(*) from Products")).toInt(), 1);
}

// Creates the application object that the widget tests need and runs every private slot of the
// class.
QTEST_MAIN(TestGoodsWindows)
#include "test_goods_windows.moc"
