/*
 * Builds every widget of the address book dialog, parents it to the window and lays it out: a
 * search bar, a group tree and grid side by side in a splitter, a row of command buttons, and a
 * status bar. Qt's default Tab order follows the order in which widgets are created, so setUp and
 * its helpers create them in Tab order. The window keeps the public pointers and does all the
 * connecting. Some buttons start disabled or hidden until the window turns them on.
 */
#include "ui/refdata/AddressBookWidgets.h"

#include "refdata/Person.h"
#include "ui/dialogs/CommandButton.h"
#include "ui/grid/GridOperations.h"
#include "ui/refdata/AddressGroupTree.h"
#include "ui/refdata/ExactSearchPanel.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace moque::ui {

namespace {

// The filter is installed on the window, not on the label. The window's eventFilter therefore sees
// the label's mouse releases and treats them as clicks.
QLabel *clickableLabel(const QString &text, const char *name, QWidget *window)
{
    auto *l = new QLabel(text, window);
    l->setObjectName(QString::fromLatin1(name));
    l->setCursor(Qt::PointingHandCursor);
    l->installEventFilter(window);
    return l;
}

} // namespace

// Must run before the window connects anything, because every pointer here stays null until this
// call.
void AddressBookWidgets::setUp(QDialog *window, QAbstractItemModel *model)
{
    makeSearchBar(window);
    tree = new AddressGroupTree(window);
    grid = new QTableView(window);
    setUpListGrid(grid, QStringLiteral("gridPerson"), model, window);
    // The title copies the window title as it is now. A later caption is set on it separately.
    title = new QLabel(window->windowTitle(), window);
    title->setObjectName(QStringLiteral("lbTitle"));

    auto *page = new QWidget(window);
    page->setObjectName(QStringLiteral("tsPerson"));
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(grid);
    tabs = new QTabWidget(window);
    tabs->setObjectName(QStringLiteral("pcPerson"));
    // The single tab starts captioned with the all-entries group in brackets. The window later
    // rewrites this caption for the chosen group or type.
    tabs->addTab(page, QStringLiteral("【") + refdata::groupAll + QStringLiteral("】"));
    auto *lists = new QSplitter(window);
    lists->addWidget(tree);
    lists->addWidget(tabs);
    lists->setStretchFactor(1, 1);
    // The tree starts at 160 pixels and the grid at 640. Stretch factor 1 gives all later growth
    // to the tabs.
    lists->setSizes({160, 640});

    // Created after the grid, so the command buttons follow the lists in Tab order.
    makeCommands(window);
    auto *status = new QStatusBar(window);
    makeStatusBar(status);
    auto *menuBar = new QMenuBar(window);
    howToGroup = menuBar->addMenu(QStringLiteral("帮助"))->addAction(QStringLiteral("分组如何添加?"));
    howToGroup->setObjectName(QStringLiteral("acHowToGroup"));

    auto *search = new QHBoxLayout;
    search->addWidget(keyHint);
    search->addWidget(keyEdit, 1);
    search->addWidget(queryButton);
    search->addWidget(allButton);
    search->addWidget(advancedButton);
    search->addWidget(exactSearch, 2);
    auto *commands = new QHBoxLayout;
    // The buttons are added to the layout in the same order they were created in makeCommands.
    for (QPushButton *b : {addButton, editButton, deleteSelectedButton, deleteListedButton, defaultButton,
                           refreshButton, exportButton, importButton})
        commands->addWidget(b);
    // The stretch pushes the delete-all controls and Close to the right edge.
    commands->addStretch();
    commands->addWidget(deleteAllLabel);
    commands->addWidget(deleteAllButton);
    commands->addWidget(closeButton);

    // Installing the layout on the window reparents the layouts and widgets added to it.
    auto *layout = new QVBoxLayout(window);
    layout->setMenuBar(menuBar);
    layout->addWidget(title);
    layout->addLayout(search);
    layout->addWidget(lists, 1);
    layout->addLayout(commands);
    layout->addWidget(status);
}

void AddressBookWidgets::makeSearchBar(QDialog *window)
{
    keyHint = clickableLabel(QStringLiteral("?查找关键字："), "lbKeyHint", window);
    keyEdit = new QLineEdit(window);
    keyEdit->setObjectName(QStringLiteral("KeyEdit"));
    queryButton = commandButton(QStringLiteral("查询(&C)"), "btQuery", window);
    allButton = commandButton(QStringLiteral("全部(&A)"), "btAll", window);
    advancedButton = commandButton(QStringLiteral("<<"), "btAdvanced", window);
    advancedButton->setToolTip(QStringLiteral("高级"));
    exactSearch = new ExactSearchPanel(window);
}

void AddressBookWidgets::makeCommands(QDialog *window)
{
    addButton = commandButton(QStringLiteral("添 加"), "btAdd", window);
    editButton = commandButton(QStringLiteral("修 改"), "btEdit", window);
    deleteSelectedButton = commandButton(QStringLiteral("删除选中"), "btDeleteSelected", window);
    deleteListedButton = commandButton(QStringLiteral("删除列出"), "btDeleteListed", window);
    defaultButton = commandButton(QStringLiteral("设为默认出票人"), "btSetDefault", window);
    refreshButton = commandButton(QStringLiteral("刷新(&R)"), "btRefresh", window);
    // Stays disabled until the window's first listing enables it.
    refreshButton->setEnabled(false);
    exportButton = commandButton(QStringLiteral("Excel导出"), "btExport", window);
    importButton = commandButton(QStringLiteral("Excel导入"), "btImport", window);
    // Enabled only once the window supplies an importer.
    importButton->setEnabled(false);
    deleteAllLabel = clickableLabel(QStringLiteral("删除所有点击我->>"), "lbDeleteAll", window);
    deleteAllButton = commandButton(QStringLiteral("删除所有"), "btDeleteAll", window);
    // Hidden until the label beside it is clicked, which widens the window and shows the button.
    deleteAllButton->hide();
    closeButton = commandButton(QStringLiteral("关 闭"), "btClose", window);
}

void AddressBookWidgets::makeStatusBar(QStatusBar *status)
{
    status->setObjectName(QStringLiteral("StatusBar1"));
    selectedPanel = new QLabel(status);
    selectedPanel->setObjectName(QStringLiteral("lbSelected"));
    totalPanel = new QLabel(status);
    totalPanel->setObjectName(QStringLiteral("lbTotal"));
    status->addWidget(selectedPanel);
    // Stretch 1 gives the total panel the rest of the bar after the selected-count panel.
    status->addWidget(totalPanel, 1);
}

} // namespace moque::ui
