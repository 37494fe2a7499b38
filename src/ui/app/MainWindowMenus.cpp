// The main window's menus, toolbar and background menu: each item under its
// component name, wired to the command it runs.
#include "ui/app/MainWindow.h"

#include "app/AppCore.h"
#include "common/Dialogs.h"
#include "settings/Options.h"
#include "ui/app/BillPrinterChoice.h"
#include "ui/app/DesignCommands.h"
#include "ui/app/DesktopTools.h"
#include "ui/app/MdiBackdrop.h"
#include "ui/app/OnlinePanel.h"
#include "ui/app/TemplateCommands.h"
#include "ui/app/WindowNavigator.h"
#include "ui/entry/EntryWindow.h"
#include "ui/grid/GridExport.h"
#include "ui/refdata/CurrencyWindow.h"
#include "ui/refdata/ProvinceCityWindow.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace moque::ui {

// Creates the action with the window as its QObject parent, names it, appends it to the menu and
// records it through keepAction. It returns the action so callers can connect it or change its
// visibility, check state or shortcut.
QAction *MainWindow::addItem(QMenu *menu, const QString &name, const QString &caption)
{
    auto *a = new QAction(caption, this);
    a->setObjectName(name);
    menu->addAction(a);
    keepAction(a);
    return a;
}

// Every action built in this file, whether in a menu, the menu bar or the toolbar, is recorded in
// m_actions keyed by its object name, which is what the name lookups later in this file read.
void MainWindow::keepAction(QAction *action)
{
    // A name given twice keeps its first item, as the menu shows it first.
    if (!m_actions.contains(action->objectName()))
        m_actions.insert(action->objectName(), action);
}

// Builds items from a table. Each name is read as Latin-1 and each caption as UTF-16, then the
// enabled and visible flags are applied. For example, {"mCheque", u"支票", false, true} gives an
// item that is shown but greyed. No triggered connection is made here, so these items run nothing.
void MainWindow::addItems(QMenu *menu, std::initializer_list<MenuItem> items)
{
    for (const MenuItem &i : items) {
        QAction *a = addItem(menu, QLatin1String(i.name), QString::fromUtf16(i.caption));
        a->setEnabled(i.enabled);
        a->setVisible(i.visible);
    }
}

// The call order is the left-to-right order of the menu bar. buildToolbar reuses m_newBillMenu,
// and buildBackgroundMenu looks up mReceipt, mKDD, mIntelInvoice, mExportInvoice, mCustomBill and
// mHelp by name. Both therefore depend on the menus built here existing first.
void MainWindow::buildMenus()
{
    buildNewBillMenu();
    buildHistoryMenu();
    buildSystemMenu();
    buildPrintMenu();
    buildToolsMenu();
    buildToolbarToggle();
    buildHelpMenu();
}

void MainWindow::buildNewBillMenu()
{
    // Bill entry. The entry windows come with their own work; until they
    // exist their items stay in place, greyed.
    QMenu *newMenu = menuBar()->addMenu(QStringLiteral("新票据填开(&F)"));
    newMenu->setObjectName(QStringLiteral("mnuNew"));
    // Kept as a member because the toolbar's tbNewBill button shows this same submenu as its
    // drop-down.
    m_newBillMenu = newMenu->addMenu(QStringLiteral("填开新票据"));
    m_newBillMenu->setObjectName(QStringLiteral("mnuNewBill"));
    connect(addItem(m_newBillMenu, QStringLiteral("mReceipt"), QStringLiteral("普通发票收据")), &QAction::triggered,
            this, &MainWindow::openReceiptWindow);
    // The freight and export invoice items are hidden here but stay connected. The background menu
    // reaches them by making them visible for the length of one trigger.
    QAction *freight = addItem(m_newBillMenu, QStringLiteral("mIntelInvoice"), QStringLiteral("国际货运发票"));
    freight->setVisible(false);
    connect(freight, &QAction::triggered, this, &MainWindow::openFreightInvoiceWindow);
    QAction *exportInvoice = addItem(m_newBillMenu, QStringLiteral("mExportInvoice"), QStringLiteral("出口商品发票"));
    exportInvoice->setVisible(false);
    connect(exportInvoice, &QAction::triggered, this, &MainWindow::openExportInvoiceWindow);
    m_newBillMenu->addSeparator();
    addItems(m_newBillMenu, {{"mCheque", u"支票", false, true},
                             {"mJinZhang", u"进账单", false, true},
                             {"mDianHui", u"电汇单", false, true},
                             {"mXianJin", u"现金缴款单", false, true},
                             {"mChengDui", u"承兑汇票", false, true},
                             {"mJingWai", u"境外汇款申请", false, true},
                             {"mCustomBill", u"定制单", false, true}});
    // The shortcuts are attached after addItems by looking the actions up by name, so each name
    // must match a table entry above exactly. While these items stay disabled, their shortcuts do
    // not fire.
    action(QStringLiteral("mCheque"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+B")));
    action(QStringLiteral("mJinZhang"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    action(QStringLiteral("mDianHui"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    m_newBillMenu->addSeparator();
    connect(addItem(m_newBillMenu, QStringLiteral("mKDD"), QStringLiteral("填写快递单")), &QAction::triggered, this,
            &MainWindow::openWaybillWindow);

    // A local submenu that is not kept: every item in it is greyed and unconnected, and nothing
    // else looks it up.
    QMenu *otherMenu = newMenu->addMenu(QStringLiteral("其他定制票据"));
    otherMenu->setObjectName(QStringLiteral("mnuOtherBills"));
    addItems(otherMenu, {{"mSeaFreight", u"海运业发票", false, true},
                         {"mVatInvoice", u"增值税发票", false, true},
                         {"mTaxInvoice", u"国地税发票", false, true},
                         {"mOtherInvoice", u"其他发票", false, true},
                         {"mDeliveryNote", u"送货单", false, true},
                         {"mSalesNote", u"销售单", false, true},
                         {"mJewelryWarranty", u"珠宝质保单", false, true},
                         {"mPaymentNote", u"单位收付款单", false, true}});
    newMenu->addSeparator();
    connect(addItem(newMenu, QStringLiteral("m_CloseALL"), QStringLiteral("关闭所有填开单据")), &QAction::triggered,
            this, &MainWindow::closeAllEntryWindows);
}

void MainWindow::buildHistoryMenu()
{
    QMenu *historyMenu = menuBar()->addMenu(QStringLiteral("历史开票管理(&S)"));
    historyMenu->setObjectName(QStringLiteral("mnuHistory"));
    connect(addItem(historyMenu, QStringLiteral("mReceiptHistory"), QStringLiteral("收据及发票管理")),
            &QAction::triggered, this, &MainWindow::openReceiptHistory);
    connect(addItem(historyMenu, QStringLiteral("mKDDHistory"), QStringLiteral("快递单管理")), &QAction::triggered,
            this, &MainWindow::openWaybillHistory);
    QAction *freightHistory = addItem(historyMenu, QStringLiteral("mIntelHistory"), QStringLiteral("国际货运发票管理"));
    freightHistory->setVisible(false);
    connect(freightHistory, &QAction::triggered, this, &MainWindow::openFreightInvoiceHistory);
    QAction *exportHistory = addItem(historyMenu, QStringLiteral("mExportHistory"), QStringLiteral("出口商品发票管理"));
    exportHistory->setVisible(false);
    connect(exportHistory, &QAction::triggered, this, &MainWindow::openExportInvoiceHistory);
    // Both flags are false, so these history items are neither shown nor clickable. They are still
    // recorded by name.
    addItems(historyMenu, {{"mChequeHistory", u"支票管理(&Z)", false, false},
                           {"mDianHuiHistory", u"电汇单管理(&D)", false, false},
                           {"mChengDuiHistory", u"承兑汇票管理", false, false},
                           {"mJingWaiHistory", u"境外汇款申请书管理", false, false},
                           {"mXianJinHistory", u"现金缴款单管理", false, false},
                           {"mJinZhangHistory", u"进帐单管理(&J)", false, false}});
}

void MainWindow::buildSystemMenu()
{
    QMenu *systemMenu = menuBar()->addMenu(QStringLiteral("系统管理(&M)"));
    systemMenu->setObjectName(QStringLiteral("mnuSystem"));
    // Empty arguments here, whereas the toolbar buttons pass a category and a bracketed label to
    // the same method.
    connect(addItem(systemMenu, QStringLiteral("mPersonManage"), QStringLiteral("单位及客户资料管理(&K)")),
            &QAction::triggered, this, [this] { openPersonManage({}, {}); });
    connect(addItem(systemMenu, QStringLiteral("mDesignMode"), QStringLiteral("设计模式（票据模板界面及打印效果调整）")),
            &QAction::triggered, this, [this] { m_design->openDesignMode(); });
    // Same call as the toolbar's tbTemplateImport button, so both open the template packages with
    // the same false argument.
    connect(addItem(systemMenu, QStringLiteral("mTemplateImport"), QStringLiteral("票据模板导入")), &QAction::triggered,
            this, [this] { m_templates->openTemplatePackages(false); });
    connect(addItem(systemMenu, QStringLiteral("mTemplateManage"), QStringLiteral("票据模板管理（默认、显示、隐藏）")),
            &QAction::triggered, this, [this] { m_templates->openTemplateManager(); });
    systemMenu->addSeparator();
    connect(addItem(systemMenu, QStringLiteral("mDictionary"), QStringLiteral("字典管理设置(&N) 用途、始发站等")),
            &QAction::triggered, this, &MainWindow::openDictionaries);
    // The currency window is built on the stack for each click and runs modally through exec(). It
    // is destroyed when the lambda returns, so the exporter lambda it holds never outlives the
    // click.
    connect(addItem(systemMenu, QStringLiteral("mCurrency"), QStringLiteral("币种设置")), &QAction::triggered, this,
            [this] {
                CurrencyWindow window(m_core, this);
                window.setExporter(
                    [this](QTableView *grid, const QString &title) { exportGridToSpreadsheet(grid, title, m_dialogs); });
                window.exec();
            });
    connect(addItem(systemMenu, QStringLiteral("mProvinceCity"), QStringLiteral("省市代码设置(&O)")),
            &QAction::triggered, this, [this] {
                // Unlike the currency window, this one gets no exporter.
                ProvinceCityWindow window(m_core, this);
                window.exec();
            });
    systemMenu->addSeparator();
    connect(addItem(systemMenu, QStringLiteral("mUserManage"), QStringLiteral("用户管理")), &QAction::triggered, this,
            &MainWindow::openUserManage);
    // The options submenu is nested at the end of the system menu, after the user management item.
    buildOptionsMenu(systemMenu);
}

void MainWindow::buildOptionsMenu(QMenu *systemMenu)
{
    QMenu *optionsMenu = systemMenu->addMenu(QStringLiteral("系统选项(&Y)"));
    optionsMenu->setObjectName(QStringLiteral("mnuOptions"));
    // A local name and caption table for the checkable options. No initial tick is set in this
    // method.
    const struct
    {
        const char *name;
        const char16_t *caption;
    } options[] = {{"mOptPopPrinter", u"打印前弹出打印机配置窗口"},
                   {"mOptLogin", u"进入系统需要密码验证"},
                   {"mOptBackground", u"启用系统背景图"},
                   {"mOptDefaultIssuer", u"启用默认出票人"}};
    for (const auto &o : options) {
        QAction *a = addItem(optionsMenu, QLatin1String(o.name), QString::fromUtf16(o.caption));
        a->setCheckable(true);
    }
    // The items write the opposite of their tick; the tick itself always follows the stored option.
    connect(action(QStringLiteral("mOptPopPrinter")), &QAction::triggered, this,
            [this](bool ticked) { toggleOption(settings::option::popPrinterSetup, ticked); });
    // QAction::triggered carries the new check state of a checkable item, and that state is what
    // arrives here as ticked.
    connect(action(QStringLiteral("mOptLogin")), &QAction::triggered, this,
            [this](bool ticked) { toggleOption(settings::option::loginRequired, ticked); });
    connect(action(QStringLiteral("mOptDefaultIssuer")), &QAction::triggered, this,
            [this](bool ticked) { toggleOption(settings::option::useDefaultIssuer, ticked); });
    // The background option goes to its own member slot instead of toggleOption.
    connect(action(QStringLiteral("mOptBackground")), &QAction::triggered, this, &MainWindow::toggleBackgroundOption);
}

void MainWindow::buildPrintMenu()
{
    QMenu *printMenu = menuBar()->addMenu(QStringLiteral("打印设置(&P)"));
    printMenu->setObjectName(QStringLiteral("mnuPrint"));
    // Printing the open bill from the menu; repeated printing has no button on the waybill window.
    connect(addItem(printMenu, QStringLiteral("mPrintBill"), QStringLiteral("单张打印(&P)")), &QAction::triggered,
            this, [this] {
                // When entryWindow() yields null, an info message is shown instead of printing.
                if (EntryWindow *w = entryWindow())
                    w->printOne();
                else
                    m_dialogs.info(QStringLiteral("没有填开单据，打印什么呢？"));
            });
    connect(addItem(printMenu, QStringLiteral("mPrintRepeat"), QStringLiteral("重复打印")), &QAction::triggered, this,
            [this] {
                if (EntryWindow *w = entryWindow())
                    w->printRepeatedly();
                else
                    m_dialogs.info(QStringLiteral("还没有填开单据呢，打印什么呢？"));
            });
    printMenu->addSeparator();
    // The print offset and design mode both go through the same m_design helper.
    connect(addItem(printMenu, QStringLiteral("mPrintOffset"), QStringLiteral("打印整体偏移调整(&M)")),
            &QAction::triggered, this, [this] { m_design->openPrintOffset(); });
    // The printer lock dialog receives *m_navigator by reference, so m_navigator must be set
    // before this item is clicked.
    connect(addItem(printMenu, QStringLiteral("mLockPrinter"), QStringLiteral("锁定/匹配票据打印机")),
            &QAction::triggered, this, [this] { m_printers->openLockPrinter(*m_navigator); });
    connect(addItem(printMenu, QStringLiteral("mPrinterSetup"), QStringLiteral("打印机设置 (&C)")),
            &QAction::triggered, this, &MainWindow::setUpPrinter);
    // Paper sizes of a printer are added in the printing system's own administration pages.
    connect(addItem(printMenu, QStringLiteral("mPaperSize"), QStringLiteral("添加打印机纸张规格")),
            &QAction::triggered, this, [this] { openWebPage(QStringLiteral("http://localhost:631/printers/"), m_dialogs); });
}

void MainWindow::buildToolsMenu()
{
    QMenu *toolsMenu = menuBar()->addMenu(QStringLiteral("工具(&T)"));
    toolsMenu->setObjectName(QStringLiteral("mnuTools"));
    // The page is chosen before the panel is shown, so the panel opens directly on the upgrade
    // page.
    connect(addItem(toolsMenu, QStringLiteral("mOnlineUpgrade"), QStringLiteral("在线升级")), &QAction::triggered,
            this, [this] {
                m_onlinePanel->showPage(OnlinePanel::Page::Upgrade);
                showOnlinePanel(true);
            });
    // resetCache is told whether an entry window is currently open.
    connect(addItem(toolsMenu, QStringLiteral("mClearCache"), QStringLiteral("清除软件缓存文件")), &QAction::triggered,
            this, [this] { m_templates->resetCache(entryWindow() != nullptr); });
    // This item only shows an info message.
    connect(addItem(toolsMenu, QStringLiteral("mRepairDb"), QStringLiteral("修复压缩数据库")), &QAction::triggered,
            this, [this] { m_dialogs.info(QStringLiteral("正在建设!")); });
    connect(addItem(toolsMenu, QStringLiteral("mDatabaseConnection"), QStringLiteral("数据库连接(&D)")),
            &QAction::triggered, this, &MainWindow::openDatabaseConnection);
    toolsMenu->addSeparator();
    connect(addItem(toolsMenu, QStringLiteral("mLockScreen"), QStringLiteral("锁定电脑屏幕")), &QAction::triggered,
            this, [this] { lockScreen(m_dialogs); });
    // Shows or hides the panel by reversing its current visibility.
    connect(addItem(toolsMenu, QStringLiteral("mOnlineCenter"), QStringLiteral("显示\\隐藏在线中心")),
            &QAction::triggered, this, [this] { showOnlinePanel(!m_onlinePanel->isVisible()); });
    connect(addItem(toolsMenu, QStringLiteral("mPostcode"), QStringLiteral("邮政编码查询")), &QAction::triggered,
            this, [this] { openWebPage(QStringLiteral("https://www.chinapost.com.cn/"), m_dialogs); });
    connect(addItem(toolsMenu, QStringLiteral("mCalculator"), QStringLiteral("计算器 (&U)")), &QAction::triggered,
            this, [this] { startCalculator(m_dialogs); });
}

void MainWindow::buildToolbarToggle()
{
    // Added straight to the menu bar as a top-level item, not inside a menu. addItem needs a
    // QMenu, so keepAction is called here by hand.
    QAction *toolbarToggle = menuBar()->addAction(QStringLiteral("显示/隐藏工具栏(&L)"));
    toolbarToggle->setObjectName(QStringLiteral("mToggleToolbar"));
    keepAction(toolbarToggle);
    connect(toolbarToggle, &QAction::triggered, this, &MainWindow::toggleToolbar);
}

void MainWindow::buildHelpMenu()
{
    QMenu *helpMenu = menuBar()->addMenu(QStringLiteral("帮 助(&H)"));
    helpMenu->setObjectName(QStringLiteral("mnuHelp"));
    // Hidden, as the form ships it: an older data file opens the upgrade at start.
    QAction *upgrade = addItem(helpMenu, QStringLiteral("mUpgrade928"), QStringLiteral("升级到9.28"));
    upgrade->setVisible(false);
    connect(upgrade, &QAction::triggered, this, [this] { m_templates->openUpgrade(); });
    connect(addItem(helpMenu, QStringLiteral("mAbout"), QStringLiteral("关于 (&A)")), &QAction::triggered, this,
            &MainWindow::openAbout);
    // F1 opens the help page in the online panel. The background menu's pmHelp item forwards to
    // this same action.
    QAction *help = addItem(helpMenu, QStringLiteral("mHelp"), QStringLiteral("帮助 (&H)"));
    help->setShortcut(QKeySequence(Qt::Key_F1));
    connect(help, &QAction::triggered, this, [this] {
        m_onlinePanel->showPage(OnlinePanel::Page::Help);
        showOnlinePanel(true);
    });
    helpMenu->addSeparator();
    connect(addItem(helpMenu, QStringLiteral("mRestart"), QStringLiteral("重启软件")), &QAction::triggered, this,
            &MainWindow::restartProgram);
    connect(addItem(helpMenu, QStringLiteral("mExit"), QStringLiteral("退出 (&Q)")), &QAction::triggered, this,
            &MainWindow::exitProgram);
}

// The local add lambda mirrors addItem but takes an icon and appends to the toolbar. Each button
// is still recorded through keepAction, and its icons come from the current style's standard set.
void MainWindow::buildToolbar()
{
    m_toolbar = addToolBar(QStringLiteral("工具栏"));
    m_toolbar->setObjectName(QStringLiteral("ToolBarMain"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->setMovable(false);
    auto add = [this](const QString &name, const QString &caption, const QIcon &icon) {
        auto *a = new QAction(icon, caption, this);
        a->setObjectName(name);
        m_toolbar->addAction(a);
        keepAction(a);
        return a;
    };
    QStyle *s = style();

    QAction *newBill = add(QStringLiteral("tbNewBill"), QStringLiteral("填开新票据"),
                           s->standardIcon(QStyle::SP_FileIcon));
    // The new-bill button shows m_newBillMenu, so buildNewBillMenu must have run first. The action
    // has no triggered connection; its drop-down is the only way it does anything.
    newBill->setMenu(m_newBillMenu);
    // widgetForAction can return null or a widget that is not a QToolButton, hence the checked
    // cast. InstantPopup makes a click open the menu at once instead of needing the arrow.
    if (auto *button = qobject_cast<QToolButton *>(m_toolbar->widgetForAction(newBill)))
        button->setPopupMode(QToolButton::InstantPopup);

    QAction *dictionary = add(QStringLiteral("tbDictionary"), QStringLiteral("字典管理"),
                              s->standardIcon(QStyle::SP_FileDialogDetailedView));
    // The dictionary button is hidden but stays connected, while the system menu's mDictionary
    // item runs the same slot.
    dictionary->setVisible(false);
    connect(dictionary, &QAction::triggered, this, &MainWindow::openDictionaries);
    // These two buttons open the same management as the system menu, but with a category and a
    // bracketed label.
    connect(add(QStringLiteral("tbOwnCompanies"), QStringLiteral("我方单位"), s->standardIcon(QStyle::SP_DirHomeIcon)),
            &QAction::triggered, this,
            [this] { openPersonManage(QStringLiteral("我方单位"), QStringLiteral("【我方单位】")); });
    connect(add(QStringLiteral("tbPartners"), QStringLiteral("往来单位(&K)"), s->standardIcon(QStyle::SP_DirIcon)),
            &QAction::triggered, this,
            [this] { openPersonManage(QStringLiteral("往来单位"), QStringLiteral("【往来单位】")); });
    // Hidden, as the form ships it; the system menu reaches the management.
    QAction *templates = add(QStringLiteral("tbTemplateManage"), QStringLiteral("模板管理"),
                             s->standardIcon(QStyle::SP_FileDialogListView));
    templates->setVisible(false);
    connect(templates, &QAction::triggered, this, [this] { m_templates->openTemplateManager(); });
    connect(add(QStringLiteral("tbPrinter"), QStringLiteral("打印机(&C)"), s->standardIcon(QStyle::SP_ComputerIcon)),
            &QAction::triggered, this, &MainWindow::setUpPrinter);
    connect(add(QStringLiteral("tbTemplateImport"), QStringLiteral("新模板导入"),
                s->standardIcon(QStyle::SP_DialogOpenButton)),
            &QAction::triggered, this, [this] { m_templates->openTemplatePackages(false); });
    QAction *firstUse = add(QStringLiteral("tbFirstUse"), QStringLiteral("第一次用"),
                            s->standardIcon(QStyle::SP_MessageBoxInformation));
    // Pressing the button again closes the notes, since the slot toggles.
    connect(firstUse, &QAction::triggered, this, &MainWindow::toggleFirstUseNotes);
    connect(add(QStringLiteral("tbExit"), QStringLiteral("退出 (&Q)"), s->standardIcon(QStyle::SP_DialogCloseButton)),
            &QAction::triggered, this, &MainWindow::exitProgram);
}

// Each background item forwards to the menu bar action named in its follows field. That action's
// own connection then does the work, so both paths open the same window.
void MainWindow::buildBackgroundMenu()
{
    m_backgroundMenu = new QMenu(this);
    m_backgroundMenu->setObjectName(QStringLiteral("pmBackground"));
    const struct
    {
        const char *name;
        const char16_t *caption;
        const char *follows;
    } items[] = {{"pmReceipt", u"普通发票收据", "mReceipt"},   {"pmKDD", u"快递单", "mKDD"},
                 {"pmIntel", u"国际货运发票", "mIntelInvoice"}, {"pmExport", u"出口商品发票", "mExportInvoice"},
                 {"pmCustom", u"定制单", "mCustomBill"}};
    // The freight and export invoices are hidden in the menu bar: this menu is the way to them.
    for (const auto &i : items) {
        QAction *a = addItem(m_backgroundMenu, QLatin1String(i.name), QString::fromUtf16(i.caption));
        // The follows names are looked up in m_actions, so the menu bar items must already be
        // built.
        QAction *menuItem = action(QLatin1String(i.follows));
        // menuItem is the connection's context object, so the connection goes away if that action
        // is destroyed.
        connect(a, &QAction::triggered, menuItem, [menuItem] {
            // A hidden action does not trigger: show it for the moment it takes.
            const bool visible = menuItem->isVisible();
            menuItem->setVisible(true);
            menuItem->trigger();
            menuItem->setVisible(visible);
        });
    }
    // pmCustom is hidden, while the other four forwarding items stay shown.
    action(QStringLiteral("pmCustom"))->setVisible(false);
    m_backgroundMenu->addSeparator();
    // Refresh shows the online panel and reloads the picture through m_backdrop.
    connect(addItem(m_backgroundMenu, QStringLiteral("pmRefresh"), QStringLiteral("刷新")), &QAction::triggered, this,
            [this] {
                showOnlinePanel(true);
                m_backdrop->loadBackground();
            });
    // Forwards to mHelp's trigger, so F1, the help menu item and this item all reach the same
    // lambda.
    connect(addItem(m_backgroundMenu, QStringLiteral("pmHelp"), QStringLiteral("帮助")), &QAction::triggered,
            action(QStringLiteral("mHelp")), &QAction::trigger);
}

} // namespace moque::ui
