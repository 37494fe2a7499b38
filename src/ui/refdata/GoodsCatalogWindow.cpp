/*
 * Builds the goods catalogue window: a search bar, a category tree beside a list grid, and a row
 * of commands, all leading to one listing path. Each search gathers the sort held in m_sort, the
 * keyword, the chosen name and the category of m_path into a GoodsFilter and hands it to list,
 * which loads the model and writes the row count into the caption. m_path is the shared state: the
 * tree and 全部 change it through setPath, and the next search reads it. After a save, deletion,
 * clear or successful import the tree and names are rebuilt and the list is asked for again, so
 * new or emptied categories show at once.
 */
#include "ui/refdata/GoodsCatalogWindow.h"

#include "app/AppCore.h"
#include "common/Dialogs.h"
#include "ui/dialogs/CommandButton.h"
#include "ui/grid/GridExport.h"
#include "ui/grid/GridOperations.h"
#include "ui/refdata/GoodEntryDialog.h"
#include "ui/refdata/GoodsImportDialog.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace moque::ui {

using refdata::Good;
using refdata::GoodsCatalog;
using refdata::GoodsFilter;

namespace {

// Also the key under which the grid's column widths are saved and loaded again on every listing.
const QString windowName = QStringLiteral("frm_GoodsManage");
// The caption counts the entries listed; its words say how the list was last asked for.
const QString openedCaption = QStringLiteral("商品分类管理 (%1)");
// 全部 switches to this caption and 刷新 to the next; a plain search keeps whichever was set last.
const QString allCaption = QStringLiteral("商品分类管理(%1)");
const QString refreshedCaption = QStringLiteral("商品信息管理(%1)");

// Every action gets an object name, as the buttons and boxes do; the owner parents it, so it is
// deleted with the owner.
QAction *namedAction(const QString &caption, const QString &name, QObject *owner)
{
    auto *action = new QAction(caption, owner);
    action->setObjectName(name);
    return action;
}

} // namespace

// m_path starts as the path of all categories, so the first listing covers every category;
// m_exporter can be replaced later through setExporter.
GoodsCatalogWindow::GoodsCatalogWindow(moque::app::AppCore &core, QWidget *parent)
    : QDialog(parent)
    , m_core(core)
    , m_goods(core.db())
    , m_exporter([this](QTableView *grid, const QString &title) { exportGridToSpreadsheet(grid, title, m_core.dialogs()); })
    , m_path(GoodsCatalog::categoryPath(QString()))
    , m_caption(openedCaption)
{
    setObjectName(windowName);
    setWindowTitle(QStringLiteral("产品分类管理"));

    // Made before buildGrid, which attaches it to the grid.
    m_model = new refdata::GoodsListModel(this);

    QLayout *searchBar = buildSearchBar();
    buildTree();
    buildGrid();
    // buildCommands writes m_path into the path box, so m_path is set in the initializer list
    // before this runs.
    QLayout *commands = buildCommands();

    auto *splitter = new QSplitter(this);
    splitter->addWidget(m_tree);
    splitter->addWidget(m_grid);
    // On resize the grid takes the extra width; the tree keeps its 180 pixels.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({180, 760});

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(searchBar);
    layout->addWidget(splitter, 1);
    layout->addLayout(commands);
    resize(960, 580);

    // The tree is filled first with its signals blocked, so choosing the current item does not
    // list on its own; the names follow, and then the single listing.
    reloadTree();
    reloadNames();
    search();
}

QLayout *GoodsCatalogWindow::buildSearchBar()
{
    m_keyword = new QLineEdit(this);
    m_keyword->setObjectName(QStringLiteral("edtKey"));
    m_names = new QComboBox(this);
    m_names->setObjectName(QStringLiteral("cbName"));
    // Typed text filters by name but is never added as an item; the items come only from
    // reloadNames.
    m_names->setEditable(true);
    m_names->setInsertPolicy(QComboBox::NoInsert);
    m_names->setMinimumContentsLength(12);
    QPushButton *queryButton = commandButton(QStringLiteral("查询(&C)"), QStringLiteral("btQuery"), this);
    QPushButton *allButton = commandButton(QStringLiteral("全部"), QStringLiteral("btAll"), this);
    QPushButton *categoryButton = commandButton(QStringLiteral("分类内所有"), QStringLiteral("btCategoryAll"), this);
    QPushButton *closeButton = commandButton(QStringLiteral("关 闭(&X)"), QStringLiteral("btClose"), this);

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("商品关键字："), this));
    bar->addWidget(m_keyword, 2);
    bar->addSpacing(8);
    bar->addWidget(new QLabel(QStringLiteral("商品名："), this));
    bar->addWidget(m_names, 2);
    for (QPushButton *b : {queryButton, allButton, categoryButton})
        bar->addWidget(b);
    bar->addStretch(1);
    bar->addWidget(closeButton);

    // Enter in either box, picking a name and 查询 all run the same search with whatever the boxes
    // hold then.
    connect(m_keyword, &QLineEdit::returnPressed, this, &GoodsCatalogWindow::search);
    connect(m_names, &QComboBox::activated, this, &GoodsCatalogWindow::search);
    connect(m_names->lineEdit(), &QLineEdit::returnPressed, this, &GoodsCatalogWindow::search);
    connect(queryButton, &QPushButton::clicked, this, &GoodsCatalogWindow::search);
    connect(allButton, &QPushButton::clicked, this, &GoodsCatalogWindow::showAll);
    connect(categoryButton, &QPushButton::clicked, this, &GoodsCatalogWindow::showCategory);
    // Closing rejects; only 选取并关闭 accepts the dialog.
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    return bar;
}

void GoodsCatalogWindow::buildTree()
{
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tvCategory"));
    m_tree->setHeaderHidden(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // This single top-level item stands for all categories; reloadTree hangs the categories under
    // it, and treeClicked tells it apart by its having no parent.
    m_tree->addTopLevelItem(new QTreeWidgetItem(QStringList{GoodsCatalog::allCategories()}));
    // The tree's right-click menu lists the actions addMenuAction adds to the widget.
    m_tree->setContextMenuPolicy(Qt::ActionsContextMenu);
    // A category is born with its first entry: there is nothing to add on its own.
    addMenuAction(m_tree, QStringLiteral("acAddCategory"), QStringLiteral("添加 商品分类"), [this] {
        m_core.dialogs().info(QStringLiteral("商品分类无需单独添加，当你添加一个新分类商品时，自动添加分类。"));
    });
    addMenuAction(m_tree, QStringLiteral("acRefreshTree"), QStringLiteral("刷新"), [this] { reloadTree(); });

    // Whatever makes a category current lists it: a click, the arrows, the menu's right click.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        // The signal can pass no item at all, and treeClicked reads the item, so that case is
        // skipped.
        if (item)
            treeClicked(item);
    });
}

void GoodsCatalogWindow::buildGrid()
{
    m_grid = new QTableView(this);
    setUpListGrid(m_grid, QStringLiteral("gridGoods"), m_model, this);
    // Column 0 stays in the model but is kept out of view.
    m_grid->setColumnHidden(0, true);
    // Fitted to a few short rows the columns would be narrower than their titles read well.
    m_grid->horizontalHeader()->setMinimumSectionSize(64);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setToolTip(QStringLiteral("按住ctrl点击方可多选"));

    // The actions belong to the window, not to a menu, because gridMenu builds a new menu on each
    // right click and adds these same actions to it.
    m_pickAction = namedAction(QStringLiteral("选取选中de商品"), QStringLiteral("acPick"), this);
    m_pickAndCloseAction = namedAction(QStringLiteral("选取并关闭"), QStringLiteral("acPickAndClose"), this);
    m_refreshAction = namedAction(QStringLiteral("刷新"), QStringLiteral("acRefresh"), this);
    m_exportAction = namedAction(QStringLiteral("商品导出Excel"), QStringLiteral("acExport"), this);
    m_importAction = namedAction(QStringLiteral("导入商品"), QStringLiteral("acImport"), this);
    m_widthsAction = namedAction(QStringLiteral("记住表格列宽"), QStringLiteral("acSaveWidths"), this);

    // A header click changes the sort kept in m_sort, and the search lists again with it.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &GoodsCatalogWindow::headerClicked);
    // The double click has already made that row current, and editGood opens the current row.
    connect(m_grid, &QTableView::doubleClicked, this, &GoodsCatalogWindow::editGood);
    // Enter on a row opens it, as a double click does, so the list is worked by keys alone.
    openRowOnEnter(m_grid, [this] {
        editGood();
        return true;
    });
    connect(m_grid, &QTableView::customContextMenuRequested, this, &GoodsCatalogWindow::gridMenu);
    // 选取选中de商品 does what 修改 does: opens the current row in the editor.
    connect(m_pickAction, &QAction::triggered, this, &GoodsCatalogWindow::editGood);
    // exec in openEditor is modal, so the window accepts only after the editor has closed.
    connect(m_pickAndCloseAction, &QAction::triggered, this, [this] {
        editGood();
        accept();
    });
    connect(m_refreshAction, &QAction::triggered, this, &GoodsCatalogWindow::refresh);
    connect(m_exportAction, &QAction::triggered, this,
            [this] { m_exporter(m_grid, QStringLiteral("商品导出")); });
    connect(m_importAction, &QAction::triggered, this, &GoodsCatalogWindow::importGoods);
    connect(m_widthsAction, &QAction::triggered, this,
            [this] { saveGridColumnWidths(m_grid, windowName, m_core.settings(), m_core.dialogs()); });
}

QLayout *GoodsCatalogWindow::buildCommands()
{
    QPushButton *addButton = commandButton(QStringLiteral("添加"), QStringLiteral("btAdd"), this);
    QPushButton *editButton = commandButton(QStringLiteral("修改"), QStringLiteral("btEdit"), this);
    QPushButton *deleteButton = commandButton(QStringLiteral("删除选中"), QStringLiteral("btDeleteSelected"), this);
    QPushButton *clearButton = commandButton(QStringLiteral("清 空"), QStringLiteral("btClear"), this);
    clearButton->setToolTip(QStringLiteral("删除所有的客户资料"));
    QPushButton *refreshButton = commandButton(QStringLiteral("刷新"), QStringLiteral("btRefresh"), this);
    m_pathBox = new QLineEdit(this);
    m_pathBox->setObjectName(QStringLiteral("edtPath"));
    // Only shows m_path; setPath is what keeps the two alike.
    m_pathBox->setReadOnly(true);
    m_pathBox->setFocusPolicy(Qt::NoFocus);
    m_pathBox->setText(m_path);

    auto *commands = new QHBoxLayout;
    for (QPushButton *b : {addButton, editButton, deleteButton, clearButton, refreshButton})
        commands->addWidget(b);
    commands->addStretch(1);
    commands->addWidget(m_pathBox, 1);

    connect(addButton, &QPushButton::clicked, this, &GoodsCatalogWindow::addGood);
    connect(editButton, &QPushButton::clicked, this, &GoodsCatalogWindow::editGood);
    connect(deleteButton, &QPushButton::clicked, this, &GoodsCatalogWindow::deleteSelected);
    connect(clearButton, &QPushButton::clicked, this, &GoodsCatalogWindow::clearAll);
    connect(refreshButton, &QPushButton::clicked, this, &GoodsCatalogWindow::refresh);
    return commands;
}

void GoodsCatalogWindow::reloadTree()
{
    // Rebuilding keeps the category listed; it is no choice of the user's.
    const QSignalBlocker blocker(m_tree);
    QTreeWidgetItem *root = m_tree->topLevelItem(0);
    // takeChildren detaches the old category items and qDeleteAll frees them; the root item itself
    // is kept.
    qDeleteAll(root->takeChildren());
    // The root stays current when m_path names no category or one the catalogue no longer has.
    QTreeWidgetItem *current = root;
    const QString category = GoodsCatalog::categoryOfPath(m_path);
    for (const QString &c : m_goods.categories()) {
        auto *item = new QTreeWidgetItem(root, QStringList{c});
        if (c == category)
            current = item;
    }
    m_tree->expandAll();
    m_tree->setCurrentItem(current);
}

void GoodsCatalogWindow::reloadNames()
{
    // The text survives the rebuild; when it is empty the all-names item, which is always added
    // first at index 0, is chosen.
    const QString name = m_names->currentText();
    m_names->clear();
    m_names->addItem(GoodsCatalog::allNames());
    m_names->addItems(m_goods.names());
    m_names->setCurrentText(name.isEmpty() ? GoodsCatalog::allNames() : name);
}

void GoodsCatalogWindow::search()
{
    // An empty keyword with every name lists the category; find treats both alike.
    GoodsFilter filter = m_sort;
    // Starting from m_sort carries the chosen sort into the filter; keyword, name and category are
    // read fresh on every search.
    filter.keyword = m_keyword->text().trimmed();
    filter.name = m_names->currentText();
    filter.category = GoodsCatalog::categoryOfPath(m_path);
    list(filter);
}

void GoodsCatalogWindow::refresh()
{
    // Only the caption changes; the filter is built as for 查询.
    m_caption = refreshedCaption;
    search();
}

void GoodsCatalogWindow::showAll()
{
    m_caption = allCaption;
    // The path is reset before the tree's current item changes: treeClicked then finds the path
    // unchanged and returns, so the list is not loaded twice.
    setPath(GoodsCatalog::categoryPath(QString()));
    m_tree->setCurrentItem(m_tree->topLevelItem(0));
    m_keyword->clear();
    // Emptying the text makes reloadNames fall back to the all-names item.
    m_names->setCurrentText(QString());
    reloadNames();
    search();
}

void GoodsCatalogWindow::showCategory()
{
    // At the root there is no category to list inside, so 分类内所有 becomes 全部 with its caption.
    if (GoodsCatalog::categoryOfPath(m_path).isEmpty()) {
        showAll();
        return;
    }
    m_keyword->clear();
    // Index 0 is the all-names item reloadNames always puts first.
    m_names->setCurrentIndex(0);
    search();
}

void GoodsCatalogWindow::list(const GoodsFilter &filter)
{
    QString error;
    // A failing load reports through error; the widths and caption are still updated for whatever
    // rows the model holds.
    m_model->load(m_core.db(), filter, &error);
    if (!error.isEmpty())
        m_core.dialogs().error(error);
    loadOrFitGridColumnWidths(m_grid, windowName, m_core.settings(), m_core.dialogs());
    // With the refresh caption and 12 rows loaded the title reads 商品信息管理(12).
    setWindowTitle(m_caption.arg(m_model->rowCount()));
}

void GoodsCatalogWindow::setPath(const QString &path)
{
    m_path = path;
    m_pathBox->setText(path);
}

void GoodsCatalogWindow::treeClicked(QTreeWidgetItem *item)
{
    // The root has no parent and maps to the path of the empty category, the same path the window
    // opens with.
    const QString path = GoodsCatalog::categoryPath(item->parent() ? item->text(0) : QString());
    // Choosing the category already listed does not search again; showAll relies on this.
    if (path == m_path)
        return;
    setPath(path);
    search();
}

void GoodsCatalogWindow::headerClicked(int column)
{
    // value gives a default-constructed entry for a column past the end of the list.
    m_sort.sortBy(GoodsCatalog::columns().value(column));
    search();
}

void GoodsCatalogWindow::addGood()
{
    // Opens the editor on a default-constructed Good rather than on a listed row.
    openEditor(Good());
}

void GoodsCatalogWindow::editGood()
{
    // With nothing listed there is no row to open.
    if (m_model->rowCount() == 0) {
        m_core.dialogs().info(QStringLiteral("没有商品可修改，请先选中或添加一个商品！"));
        return;
    }
    const QModelIndex current = m_grid->currentIndex();
    // Without a current index, for example before any row was clicked, the first row is opened.
    openEditor(m_model->good(current.isValid() ? current.row() : 0));
}

void GoodsCatalogWindow::openEditor(const Good &good)
{
    // The editor lives on the stack for its modal exec; every save made while it is open, 副  本
    // ones included, lists the catalogue again.
    GoodEntryDialog editor(m_core, this);
    editor.setGood(good);
    connect(&editor, &GoodEntryDialog::saved, this, &GoodsCatalogWindow::listAgain);
    editor.exec();
}

void GoodsCatalogWindow::deleteSelected()
{
    QList<qint64> ids;
    // selectedRows yields one index per fully selected row, and the IDs are gathered before the
    // question is asked.
    for (const QModelIndex &index : m_grid->selectionModel()->selectedRows())
        ids << m_model->good(index.row()).id;
    // With nothing selected the method returns quietly without asking.
    if (ids.isEmpty()
        || !m_core.dialogs().ask(QStringLiteral("真的要删除选中的商品信息吗?"), QStringLiteral("删除确认"),
                                 Dialogs::Icon::Question))
        return;
    QString error;
    if (!m_goods.remove(ids, &error))
        m_core.dialogs().error(QStringLiteral("删除失败,") + error);
    // Lists again whether or not removal failed, so the grid shows what the catalogue now holds.
    listAgain();
}

void GoodsCatalogWindow::clearAll()
{
    if (!m_core.dialogs().ask(QStringLiteral("警告：清空操作将删除所有的客户数据，且不可恢复！确定要清空吗？"),
                              QStringLiteral("警告"), Dialogs::Icon::Warning))
        return;
    QString error;
    if (!m_goods.clear(&error))
        m_core.dialogs().error(QStringLiteral("清空失败！"));
    listAgain();
}

// After the catalogue changed: its categories, its names and the list.
void GoodsCatalogWindow::listAgain()
{
    // The tree, the names and then the list, in the order the constructor uses.
    reloadTree();
    reloadNames();
    search();
}

void GoodsCatalogWindow::importGoods()
{
    GoodsImportDialog dialog(m_core, this);
    dialog.exec();
    // Nothing is reloaded unless at least one entry was stored; showAll then resets the path,
    // keyword and name, so every entry is listed.
    if (dialog.imported()) {
        reloadTree();
        showAll();
    }
}

void GoodsCatalogWindow::gridMenu(const QPoint &pos)
{
    // The menu lives only for its exec; the actions outlive it because the window owns them.
    QMenu menu(this);
    menu.addAction(m_pickAction);
    menu.addAction(m_pickAndCloseAction);
    menu.addAction(m_refreshAction);
    menu.addAction(m_importAction);
    menu.addAction(m_exportAction);
    menu.addAction(m_widthsAction);
    // The position arrives relative to the grid's viewport, so it is mapped from there to screen
    // coordinates.
    menu.exec(m_grid->viewport()->mapToGlobal(pos));
}

// Categories and names another window or program added show when the
// window is come back to.
void GoodsCatalogWindow::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Activation changes arrive both on gaining and on losing focus; only gaining it reloads, and
    // the list itself is left as it is.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        reloadTree();
        reloadNames();
    }
}

void GoodsCatalogWindow::addMenuAction(QWidget *owner, const QString &name, const QString &caption,
                                       const std::function<void()> &run)
{
    // The action is parented to the widget whose menu shows it; connecting with this as context
    // drops the call when the window is gone.
    QAction *action = namedAction(caption, name, owner);
    connect(action, &QAction::triggered, this, run);
    owner->addAction(action);
}

} // namespace moque::ui
