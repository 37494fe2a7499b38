/*
 * Qt Test cases drive the main window through its named actions, toolbar buttons, timer tick and
 * status panels, and check the results in a scratch database, the config INI file and a scripted
 * dialog recorder. Each case builds its own Fixture, which opens test data, lets the case adjust
 * it before the window exists, then constructs MainWindow with its login prompt replaced by a
 * counter. Modal windows are inspected and closed from a zero-delay QTimer callback that is queued
 * before the triggering call, because the trigger blocks inside the modal's event loop.
 * Data-driven cases pair a _data method that declares columns and rows with a body that reads them
 * through QFETCH.
 */
#include "app/AppVersion.h"
#include "app/ProgramFolder.h"
#include "settings/IniFile.h"
#include "settings/Options.h"
#include "settings/UserSettings.h"
#include "support/EntryWindows.h"
#include "support/TemplateGrid.h"
#include "support/TestData.h"
#include "support/Widgets.h"
#include "templates/TemplatePackage.h"
#include "ui/app/AboutDialog.h"
#include "ui/app/MainWindow.h"
#include "ui/designers/EntryLayoutDesigner.h"
#include "ui/designers/PrintOffsetWindow.h"
#include "ui/entry/ReceiptWindow.h"
#include "ui/entry/WaybillWindow.h"
#include "ui/history/InvoiceHistoryWindow.h"
#include "ui/history/WaybillHistoryWindow.h"
#include "ui/refdata/AddressBookWindow.h"
#include "ui/templates/TemplateManagerWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QToolButton>
#include <QApplication>
#include <QTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QToolBar>

using namespace moque;
using moque::ui::MainWindow;
using test::child;

// QTest runs the private slots in declaration order, and a data-driven slot runs once per row.
// Every case makes a fresh Fixture, so no window, database or dialog state carries over from one
// case to the next.
class TestMainWindow : public QObject
{
    Q_OBJECT

    // A main window over a fresh data directory whose login window is scripted.
    struct Fixture
    {
        // Holds the scratch data directory, the application core and the scripted dialogs. It is
        // declared before window, so it is destroyed after window, and the window's reference to
        // *data.core stays valid for the window's whole life.
        test::TestData data;
        std::unique_ptr<MainWindow> window;
        // Counts how many times the replacement login runner has been called; loginGate compares
        // it against the expected number of prompts.
        int loginsShown = 0;
        // Name written into the session when the fake login runs. Left empty, the session has no
        // user after login, which is the case where loginGate expects terminateRequested.
        QString userAfterLogin;

        // Returns false when the data directory cannot be opened, so QVERIFY(f.open()) fails the
        // case early. The optional callback runs after the data is open and before MainWindow is
        // constructed, so option rows and INI values it changes are the ones the window reads at
        // start.
        bool open(const std::function<void(test::TestData &)> &before = {})
        {
            if (!data.open())
                return false;
            // A default-constructed std::function is empty and tests false, so cases that pass
            // nothing skip this step.
            if (before)
                before(data);
            window = std::make_unique<MainWindow>(*data.core);
            // The lambda captures this, so the Fixture must stay where it is while the window
            // lives; every case keeps it as a local on the stack. The runner stands in for the
            // real login dialog, counting each call and setting the session user the way a login
            // would.
            window->setLoginRunner([this] {
                ++loginsShown;
                data.core->session().currentUserName = userAfterLogin;
            });
            return true;
        }
        // Makes a new IniFile over the data directory's config path on each call. Assertions use
        // it to look at values the window has stored.
        settings::IniFile configIni() const { return settings::IniFile(data.core->dir().configIni()); }
    };

private Q_SLOTS:
    // The title is a fixed caption followed by the two-part version string, and the window's
    // object name is fm_Main.
    void captionCarriesVersion()
    {
        Fixture f;
        QVERIFY(f.open());
        QCOMPARE(f.window->windowTitle(), QStringLiteral("墨雀票据打印V") + app::getAppVersion(2));
        QCOMPARE(f.window->objectName(), QStringLiteral("fm_Main"));
    }

    // Columns are the action's object name, its exact caption including any & mnemonic, and
    // whether it is visible and enabled. In these rows every hidden action is also disabled, while
    // cheque and jewellery are visible but disabled.
    void menuItems_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("receipt") << "mReceipt" << "普通发票收据" << true << true;
        QTest::newRow("freight hidden") << "mIntelInvoice" << "国际货运发票" << false << false;
        QTest::newRow("export hidden") << "mExportInvoice" << "出口商品发票" << false << false;
        QTest::newRow("cheque disabled") << "mCheque" << "支票" << true << false;
        QTest::newRow("waybill") << "mKDD" << "填写快递单" << true << true;
        QTest::newRow("jewellery") << "mJewelryWarranty" << "珠宝质保单" << true << false;
        QTest::newRow("close all") << "m_CloseALL" << "关闭所有填开单据" << true << true;
        QTest::newRow("waybill history") << "mKDDHistory" << "快递单管理" << true << true;
        QTest::newRow("cheque history hidden") << "mChequeHistory" << "支票管理(&Z)" << false << false;
        QTest::newRow("design mode") << "mDesignMode" << "设计模式（票据模板界面及打印效果调整）" << true << true;
        QTest::newRow("users") << "mUserManage" << "用户管理" << true << true;
        QTest::newRow("option login") << "mOptLogin" << "进入系统需要密码验证" << true << true;
        QTest::newRow("printer setup") << "mPrinterSetup" << "打印机设置 (&C)" << true << true;
        QTest::newRow("bill printer") << "mLockPrinter" << "锁定/匹配票据打印机" << true << true;
        QTest::newRow("offset window") << "mPrintOffset" << "打印整体偏移调整(&M)" << true << true;
        QTest::newRow("calculator") << "mCalculator" << "计算器 (&U)" << true << true;
        QTest::newRow("toolbar toggle") << "mToggleToolbar" << "显示/隐藏工具栏(&L)" << true << true;
        QTest::newRow("upgrade hidden") << "mUpgrade928" << "升级到9.28" << false << false;
        QTest::newRow("exit") << "mExit" << "退出 (&Q)" << true << true;
        QTest::newRow("tb own companies") << "tbOwnCompanies" << "我方单位" << true << true;
        QTest::newRow("tb partners") << "tbPartners" << "往来单位(&K)" << true << true;
        QTest::newRow("address book") << "mPersonManage" << "单位及客户资料管理(&K)" << true << true;
        QTest::newRow("dictionaries") << "mDictionary" << "字典管理设置(&N) 用途、始发站等" << true << true;
        QTest::newRow("currencies") << "mCurrency" << "币种设置" << true << true;
        QTest::newRow("provinces") << "mProvinceCity" << "省市代码设置(&O)" << true << true;
        QTest::newRow("tb dictionary hidden") << "tbDictionary" << "字典管理" << false << false;
        QTest::newRow("tb first use") << "tbFirstUse" << "第一次用" << true << true;
        QTest::newRow("context custom hidden") << "pmCustom" << "定制单" << false << false;
        QTest::newRow("context freight invoice") << "pmIntel" << "国际货运发票" << true << true;
        QTest::newRow("context export invoice") << "pmExport" << "出口商品发票" << true << true;
        QTest::newRow("context refresh") << "pmRefresh" << "刷新" << true << true;
    }
    // Looks up each action by object name. QVERIFY2 prints that name when the lookup returns null,
    // so the failing row can be identified before the dereferences below run.
    void menuItems()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(bool, visible);
        QFETCH(bool, enabled);
        Fixture f;
        QVERIFY(f.open());
        QAction *a = f.window->action(name);
        QVERIFY2(a, qPrintable(name));
        QCOMPARE(a->text(), caption);
        QCOMPARE(a->isVisible(), visible);
        QCOMPARE(a->isEnabled(), enabled);
    }

    // Compares the full list of top-level menu-bar captions in order, so an added, missing or
    // reordered menu fails. The toolbar toggle sits directly on the bar as its own entry.
    void topMenusInOrder()
    {
        Fixture f;
        QVERIFY(f.open());
        QStringList captions;
        for (QAction *a : f.window->menuBar()->actions())
            captions << a->text();
        QCOMPARE(captions, (QStringList{"新票据填开(&F)", "历史开票管理(&S)", "系统管理(&M)", "打印设置(&P)",
                                        "工具(&T)", "显示/隐藏工具栏(&L)", "帮 助(&H)"}));
    }

    // The login option starts unticked. Each trigger flips the tick and writes the new state to
    // the option row: the first trigger writes "yes" and ticks it, the second writes "no" and
    // unticks it. The session flag loginRequired follows the first write.
    void optionItemsWriteTheOppositeOfTheirTick()
    {
        Fixture f;
        QVERIFY(f.open());
        QAction *login = f.window->action("mOptLogin");
        QVERIFY(!login->isChecked());
        login->trigger();
        QCOMPARE(f.data.core->options().getConfigByname("进入系统需验证"), QStringLiteral("yes"));
        QVERIFY(login->isChecked());
        // The session flag is updated at once, so the next timer tick sees the new setting without
        // a restart.
        QVERIFY(f.data.core->session().params.loginRequired);
        login->trigger();
        QCOMPARE(f.data.core->options().getConfigByname("进入系统需验证"), QStringLiteral("no"));
        QVERIFY(!login->isChecked());

        // The pop-printer option is checked only through its session flag after a single trigger
        // from its starting state.
        QAction *pop = f.window->action("mOptPopPrinter");
        pop->trigger();
        QVERIFY(f.data.core->session().params.popPrinterSetup);
    }

    // The option is set to "no" before the window exists, so it starts without a background.
    // Turning it on shows the background immediately and raises no dialog; turning it off writes
    // "no" and shows a notice that a restart is needed.
    void backgroundOption()
    {
        Fixture f;
        QVERIFY(f.open([](test::TestData &d) {
            d.core->options().setConfigByname("启用系统背景", "no");
            // loadOptionFlags rereads the option rows into the session flags. It is called after
            // the change so the window is built on the new value.
            d.core->loadOptionFlags();
        }));
        QAction *bg = f.window->action("mOptBackground");
        QVERIFY(!f.window->backgroundShown());
        bg->trigger();
        QCOMPARE(f.data.core->options().getConfigByname("启用系统背景"), QStringLiteral("yes"));
        QVERIFY(bg->isChecked());
        QVERIFY(f.window->backgroundShown());
        // Enabling the background is silent; only disabling it shows the restart notice checked
        // below.
        QVERIFY(f.data.dialogs.shown.isEmpty());
        bg->trigger();
        QCOMPARE(f.data.core->options().getConfigByname("启用系统背景"), QStringLiteral("no"));
        QVERIFY(!bg->isChecked());
        QCOMPARE(f.data.dialogs.lastText(), QStringLiteral("需要重启软件才生效哦！"));
    }

    // Rows cover the option row being absent, "no", "YES" in upper case and the enabling values.
    // The expected counts show the comparison is case-sensitive: "YES" counts as off, while "yes"
    // and "1" count as on.
    void loginGate_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("loginsShown");
        QTest::addColumn<bool>("terminates");
        QTest::newRow("no option row") << QString() << QString() << 0 << false;
        QTest::newRow("option off") << "no" << QString() << 0 << false;
        QTest::newRow("upper-case YES is off") << "YES" << QString() << 0 << false;
        QTest::newRow("on, nobody logs in") << "yes" << QString() << 1 << true;
        QTest::newRow("1 is on, user logs in") << "1" << "管理员" << 1 << false;
    }
    // The option row is deleted first, then written only when the row supplies a value. Two timer
    // ticks follow, yet at most one login prompt is expected, so the gate runs once and not on
    // every tick. The window asks to terminate only when the login ends with no user in the
    // session.
    void loginGate()
    {
        QFETCH(QString, option);
        QFETCH(QString, user);
        QFETCH(int, loginsShown);
        QFETCH(bool, terminates);
        Fixture f;
        f.userAfterLogin = user;
        QVERIFY(f.open([&](test::TestData &d) {
            // Deleting first makes the null-option row test a table with no such row at all, not
            // one left over from the default data.
            d.exec("delete from configtable where cname='进入系统需验证'");
            if (!option.isNull())
                d.core->options().setConfigByname("进入系统需验证", option);
            d.core->loadOptionFlags();
        }));
        QSignalSpy terminate(f.window.get(), &MainWindow::terminateRequested);
        // Two ticks are needed to show that the second tick does not prompt again.
        f.window->timerTick();
        f.window->timerTick();
        QCOMPARE(f.loginsShown, loginsShown);
        QCOMPARE(terminate.count() > 0, terminates);
        // Status panel 2 shows the current time after a tick, whatever the login outcome.
        QVERIFY(f.window->statusText(2).startsWith(QStringLiteral(" 当前时间：")));
    }

    // Panel 0 depends on the test machine's screen, so either the ready text or the low-resolution
    // text is accepted. Panel 3 shows the executable's path with native separators.
    void statusBarPanels()
    {
        Fixture f;
        QVERIFY(f.open());
        QVERIFY(f.window->statusText(0) == QStringLiteral("系统已就绪")
                || f.window->statusText(0) == QStringLiteral("显示器分辨率太低"));
        QCOMPARE(f.window->statusText(3), QDir::toNativeSeparators(QCoreApplication::applicationFilePath()));
    }

    // With an empty MDI area a new entry window is allowed and no message is shown. Any
    // sub-window, even a plain QWidget, makes the check refuse with a prompt captioned 提示.
    // m_CloseALL then empties the area.
    void entryWindowRuleRefusesASecondWindow()
    {
        Fixture f;
        QVERIFY(f.open());
        QVERIFY(f.window->canOpenEntryWindow());
        QVERIFY(f.data.dialogs.shown.isEmpty());
        f.window->mdiArea()->addSubWindow(new QWidget)->show();
        QVERIFY(!f.window->canOpenEntryWindow());
        QCOMPARE(f.data.dialogs.lastText(), QStringLiteral("请先关闭打开的单据！"));
        QCOMPARE(f.data.dialogs.lastCaption(), QStringLiteral("提示"));
        f.window->action("m_CloseALL")->trigger();
        QVERIFY(f.window->mdiArea()->subWindowList().isEmpty());
    }

    // Each command is either a menu action on the main window or a tool button on the open
    // waybill. opened is the object name of the modal window that should appear.
    void designCommandsOpenOnTheWaybillsTemplate_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("fromWaybill");
        QTest::addColumn<QString>("opened");
        QTest::newRow("design mode from the menu") << "mDesignMode" << false << "fmCheckDesign";
        QTest::newRow("offset from the menu") << "mPrintOffset" << false << "frmPrintOffset";
        QTest::newRow("design button") << "btDesign" << true << "fmCheckDesign";
        QTest::newRow("offset button") << "btMoveXY" << true << "frmPrintOffset";
    }
    // Opens a waybill and records its template id. The timer callback runs inside the modal's
    // loop, reads the template id from whichever of the two window types appeared, sets that
    // template's TWidth to 640 and closes it. Once the trigger returns, the waybill must report
    // the same applied template and a bgImage 640 wide, which shows it reapplied the template
    // after the modal closed.
    void designCommandsOpenOnTheWaybillsTemplate()
    {
        QFETCH(QString, command);
        QFETCH(bool, fromWaybill);
        QFETCH(QString, opened);
        Fixture f;
        QVERIFY(f.open());
        ui::WaybillWindow *waybill = f.window->openWaybillWindow();
        QVERIFY(waybill);
        const int chosen = waybill->templateId();
        QVERIFY(chosen > 0);
        QString openedName;
        int openedOn = 0;
        // Queued before the trigger: the zero-delay timer fires once the modal's event loop
        // starts, and it finds nothing if no modal is active.
        QTimer::singleShot(0, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            openedName = modal->objectName();
            if (auto *offsets = qobject_cast<ui::PrintOffsetWindow *>(modal))
                openedOn = offsets->templateId();
            if (auto *designer = qobject_cast<ui::EntryLayoutDesigner *>(modal))
                openedOn = designer->templateId();
            // A new entry picture size, as the offset window stores it.
            f.data.exec(QStringLiteral("update CKTypeTable set TWidth=640 where CheckTypeID=?"), {openedOn});
            modal->close();
        });
        if (fromWaybill)
            child<QToolButton>(waybill, command.toLatin1().constData())->click();
        else
            f.window->action(command)->trigger();
        QCOMPARE(openedName, opened);
        QCOMPARE(openedOn, chosen);
        // Afterwards the waybill has applied its template again.
        QCOMPARE(waybill->appliedTemplateId(), chosen);
        QCOMPARE(child<QWidget>(waybill, "bgImage")->width(), 640);
    }

    // The same management window is reached from the menu or by selecting the waybill's last tab.
    void templateManagementOpensFromTheMenuAndTheTab_data()
    {
        QTest::addColumn<bool>("fromTab");
        QTest::newRow("menu") << false;
        QTest::newRow("配置常用模板 tab") << true;
    }
    // The last tab is the management tab. After the modal closes, the session's current template
    // equals the waybill's template. The tab strip must then be off the management tab so
    // selecting it again fires again.
    void templateManagementOpensFromTheMenuAndTheTab()
    {
        QFETCH(bool, fromTab);
        Fixture f;
        QVERIFY(f.open());
        ui::WaybillWindow *waybill = f.window->openWaybillWindow();
        QVERIFY(waybill);
        QString opened;
        QTimer::singleShot(0, [&] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                opened = modal->objectName();
                modal->close();
            }
        });
        auto *tabs = child<QTabBar>(waybill, "tbcCheckTypeName");
        if (fromTab)
            tabs->setCurrentIndex(tabs->count() - 1);
        else
            f.window->action(QStringLiteral("mTemplateManage"))->trigger();
        QCOMPARE(opened, QStringLiteral("frmCheckTypeMng"));
        QCOMPARE(f.data.core->session().currentTemplateId, waybill->templateId());
        // The tab can be chosen again: the strip no longer stands on it.
        QVERIFY(tabs->currentIndex() < 0 || tabs->tabText(tabs->currentIndex()) != QStringLiteral("配置常用模板"));
    }

    // The template in use hidden through the waybill's own tab 配置常用模板:
    // when the management window closes, the waybill is on the default.
    void templateInUseHiddenThroughTheManageTab()
    {
        Fixture f;
        QVERIFY(f.open());
        // The window is shown and exposed because the tab is clicked below with a real mouse event
        // at its rectangle's centre, which needs laid-out, visible widgets.
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        ui::WaybillWindow *waybill = f.window->openWaybillWindow();
        QVERIFY(waybill);
        auto *combo = child<QComboBox>(waybill, "cbFirstTypeName");
        // Selects template 2 by its displayed name; the templateId check confirms the combo drives
        // the waybill's template.
        combo->setCurrentIndex(combo->findText(QStringLiteral("标准快递单")));
        QCOMPARE(waybill->templateId(), 2);
        // Clearing the recorded dialogs makes lastText below the notice raised by hiding the
        // template.
        f.data.dialogs.clear();
        bool hidden = false;
        QTimer::singleShot(0, [&] {
            if (auto *manager = qobject_cast<ui::TemplateManagerWindow *>(QApplication::activeModalWidget())) {
                // Selects the grid row for template 2 through the helper, whose bool result
                // records whether the row was found. btHide then hides it before the manager
                // closes.
                hidden = test::clickTemplateRow(child<QTableView>(manager, "gridTemplates"), 2);
                test::click(manager, "btHide");
                manager->close();
            }
        });
        auto *tabs = child<QTabBar>(waybill, "tbcCheckTypeName");
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tabs->count() - 1).center());

        QVERIFY(hidden);
        // With its template hidden, the waybill falls back to template 1. The combo, the tab strip
        // (now two tabs) and the session all move to it, and a notice names both templates.
        QCOMPARE(waybill->templateId(), 1);
        QCOMPARE(combo->currentText(), QStringLiteral("通用快递单"));
        QCOMPARE(tabs->count(), 2);
        QCOMPARE(tabs->tabText(tabs->currentIndex()), QStringLiteral("通用快递单"));
        QCOMPARE(f.data.core->session().currentTemplateId, 1);
        QCOMPARE(f.data.dialogs.lastText(),
                 QStringLiteral("模板【标准快递单】已被隐藏或删除，已换用默认模板【通用快递单】"));
    }

    // The message depends only on whether a bill window was open during the reset.
    void cacheResetClosesTheBillWindows_data()
    {
        QTest::addColumn<bool>("billOpen");
        QTest::addColumn<QString>("message");
        QTest::newRow("no bill window") << false << "缓存清除成功！";
        QTest::newRow("a bill window open") << true << "缓存清除需要关闭开单界面重新打开！";
    }
    // Every template row first gets a non-empty IniFile value, so the reset has something to
    // clear; afterwards no row may keep one. QTRY_VERIFY polls, because the bill windows need not
    // have closed by the time the trigger returns.
    void cacheResetClosesTheBillWindows()
    {
        QFETCH(bool, billOpen);
        QFETCH(QString, message);
        Fixture f;
        QVERIFY(f.open());
        if (billOpen)
            QVERIFY(f.window->openWaybillWindow());
        QVERIFY(f.data.exec(QStringLiteral("update CKTypeTable set IniFile='1.ini'")));
        f.window->action(QStringLiteral("mClearCache"))->trigger();
        QCOMPARE(f.data.dialogs.lastText(), message);
        QCOMPARE(f.data.scalar(QStringLiteral("select count(*) from CKTypeTable where IniFile<>''")).toInt(), 0);
        QTRY_VERIFY(f.window->mdiArea()->subWindowList().isEmpty());
    }

    // Exports the open waybill's template to a package file, then imports it through the import
    // window with updating of old bills unticked. The waybill's combo must gain exactly one entry,
    // named after the current template with a ".新" suffix.
    void importedTemplateReachesTheOpenWaybill()
    {
        Fixture f;
        QVERIFY(f.open());
        ui::WaybillWindow *waybill = f.window->openWaybillWindow();
        QVERIFY(waybill);
        // The full template name is read from the database, because the exporter selects templates
        // by this name and not by id.
        const QString fullName = f.data.scalar(QStringLiteral("select TypeName from CKTypeTable where CheckTypeID=?"),
                                               {waybill->templateId()})
                                     .toString();
        const QString package = f.data.root() + QStringLiteral("one.tpk");
        // The exporter shares the test's database, dialogs and directory, and stamps the same
        // two-part version the running program reports.
        templates::PackageExporter exporter(f.data.db(), f.data.dialogs, f.data.core->dir(), app::getAppVersion(2));
        exporter.exportTemplates({fullName}, package);
        QVERIFY(QFileInfo::exists(package));
        auto *combo = child<QComboBox>(waybill, "cbFirstTypeName");
        const int before = combo->count();

        // 票据模板导入 with 更新旧版本单据 unticked adds the template beside the one in use.
        QString opened;
        // The browse button takes its file from the scripted dialogs' file queue, so the package
        // path is queued before the import window opens.
        f.data.dialogs.files.enqueue(package);
        QTimer::singleShot(0, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            opened = modal->objectName();
            // Order matters: browse fills in the package, the checkbox is set before importing,
            // and only then is the import run.
            child<QAbstractButton>(modal, "btnImpBrowse")->click();
            child<QCheckBox>(modal, "ckUpdateBill")->setChecked(false);
            child<QAbstractButton>(modal, "btnImport")->click();
            modal->close();
        });
        f.window->action(QStringLiteral("mTemplateImport"))->trigger();
        QCOMPARE(opened, QStringLiteral("frmBillImportExport"));
        QCOMPARE(combo->count(), before + 1);
        QVERIFY(combo->findText(waybill->templateDisplayName() + QStringLiteral(".新")) >= 0);
    }

    // An empty version leaves the recorded data version alone, so no window should open. An
    // earlier recorded version opens the upgrade window.
    void olderDataFileOpensTheUpgradeAtStart_data()
    {
        QTest::addColumn<QString>("recordedVersion");
        QTest::addColumn<QString>("opened");
        QTest::newRow("this version") << QString() << QString();
        QTest::newRow("an earlier version") << "9.27" << "frmUp2NewVersion";
    }
    void olderDataFileOpensTheUpgradeAtStart()
    {
        QFETCH(QString, recordedVersion);
        QFETCH(QString, opened);
        Fixture f;
        QVERIFY(f.open());
        if (!recordedVersion.isEmpty())
            f.data.core->options().setConfigByname(settings::option::version, recordedVersion);
        QString shown;
        QTimer::singleShot(0, [&] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                shown = modal->objectName();
                modal->close();
            }
        });
        // processEvents runs the queued timer even when no modal opened. Otherwise the callback,
        // which captures the local shown by reference, could fire after this case returns.
        f.window->upgradeIfNeeded();
        QCoreApplication::processEvents();
        QCOMPARE(shown, opened);
    }

    // An empty brand keeps the default name; the second row sets a brand and answers yes.
    void exitAsksWithBrandWord_data()
    {
        QTest::addColumn<QString>("brand");
        QTest::addColumn<bool>("answer");
        QTest::newRow("default brand, no") << QString() << false;
        QTest::newRow("own brand, yes") << "飞鸟" << true;
    }
    // The brand is written to the Info/nm key of the config INI and the settings reread before the
    // window is built. The exit question uses that brand, or 墨雀 when none is set. A yes emits
    // terminateRequested once and hides the window; a no leaves it visible.
    void exitAsksWithBrandWord()
    {
        QFETCH(QString, brand);
        QFETCH(bool, answer);
        Fixture f;
        QVERIFY(f.open([&](test::TestData &d) {
            if (!brand.isEmpty()) {
                settings::IniFile ini(d.core->dir().configIni());
                ini.setValue("Info", "nm", brand);
                // Flushed before reread so the settings object sees the new value from the file.
                ini.flush();
                d.core->settings().reread();
            }
        }));
        f.window->show();
        QSignalSpy terminate(f.window.get(), &MainWindow::terminateRequested);
        // The queued answer is consumed by the exit confirmation.
        f.data.dialogs.answers.enqueue(answer);
        f.window->action("mExit")->trigger();
        const QString word = brand.isEmpty() ? QStringLiteral("墨雀") : brand;
        QCOMPARE(f.data.dialogs.lastText(), QStringLiteral("真的要退出【") + word + QStringLiteral("票据打印】系统吗？"));
        QCOMPARE(f.data.dialogs.lastCaption(), QStringLiteral("确认"));
        QCOMPARE(terminate.count(), answer ? 1 : 0);
        QCOMPARE(f.window->isVisible(), !answer);
    }

    // Quitting closes an open waybill through its own close path: the save question,
    // then its stored toolbar place.
    void quittingAsksToSaveTheOpenWaybill_data()
    {
        // byMenu chooses between the 退出 action and closing the window directly; save is the answer
        // to the waybill's save question.
        QTest::addColumn<bool>("byMenu");
        QTest::addColumn<bool>("save");
        QTest::newRow("退出, save") << true << true;
        QTest::newRow("退出, do not save") << true << false;
        QTest::newRow("close button, save") << false << true;
    }
    // Fills in two waybill fields and moves its toolbar with btPosition, then quits. The waybill
    // must ask its save question, store a row only when the answer is yes, and leave its stored
    // toolbar place as bottom either way.
    void quittingAsksToSaveTheOpenWaybill()
    {
        QFETCH(bool, byMenu);
        QFETCH(bool, save);
        Fixture f;
        QVERIFY(f.open());
        f.window->show();
        f.window->action("mKDD")->trigger();
        ui::WaybillWindow *waybill = f.window->waybillWindow();
        QVERIFY(waybill);
        qobject_cast<QComboBox *>(waybill->control("zdSKR"))->setEditText(QStringLiteral("杭州星河"));
        qobject_cast<QLineEdit *>(waybill->control("zdSKRLXR"))->setText(QStringLiteral("王五"));
        child<QToolButton>(waybill, "btPosition")->click();
        f.data.dialogs.clear();
        if (byMenu)
            f.data.dialogs.answers.enqueue(true);
        f.data.dialogs.answers.enqueue(save);
        if (byMenu)
            f.window->action("mExit")->trigger();
        else
            f.window->close();
        QVERIFY(!f.window->isVisible());
        QCOMPARE(f.data.dialogs.shown.value(byMenu ? 1 : 0).text, QStringLiteral("是否保存该快递单？"));
        QCOMPARE(f.data.dialogs.shown.value(byMenu ? 1 : 0).caption, QStringLiteral("关闭快递单"));
        QCOMPARE(f.data.scalar("select count(*) from DataKDDTable where 收件单位=?", {QStringLiteral("杭州星河")}).toInt(),
                 save ? 1 : 0);
        QCOMPARE(f.configIni().value("FMCHECKKDD", "PositionBar"), QStringLiteral("bottom"));
    }

    // The waybill opens where it was closed, at its form's size, which follows
    // the template chosen; the user cannot stretch it into a blank band.
    void waybillWindowHasItsFormsSizeAndPlace()
    {
        Fixture f;
        // PositionX and PositionY are stored before the window exists, so the waybill must open at
        // (40, 30) and not maximised.
        QVERIFY(f.open([](test::TestData &data) {
            data.core->settings().file().setValue(QStringLiteral("FMCHECKKDD"), QStringLiteral("PositionX"), QStringLiteral("40"));
            data.core->settings().file().setValue(QStringLiteral("FMCHECKKDD"), QStringLiteral("PositionY"), QStringLiteral("30"));
        }));
        // A fixed 1366x768 window gives the form room to show without scrolling at the start.
        f.window->resize(1366, 768);
        f.window->show();
        f.window->action("mKDD")->trigger();
        ui::WaybillWindow *waybill = f.window->waybillWindow();
        QVERIFY(waybill);
        auto *sub = qobject_cast<QMdiSubWindow *>(waybill->parentWidget());
        QVERIFY(sub);
        QVERIFY(!sub->isMaximized());
        QCOMPARE(sub->pos(), QPoint(40, 30));
        auto *scroll = waybill->findChild<QScrollArea *>();
        QWidget *form = child<QWidget>(waybill, "panelImgBg");
        auto *combo = child<QComboBox>(waybill, "cbFirstTypeName");
        // For each template the scroll viewport must match the form exactly, with no blank band.
        // Growing the sub-window by 120x80 is undone at once, so its size stays as it was.
        for (const QString &name : {QStringLiteral("通用快递单"), QStringLiteral("标准快递单")}) {
            combo->setCurrentIndex(combo->findText(name));
            QTRY_COMPARE(scroll->viewport()->size(), form->size());
            const QSize size = sub->size();
            sub->resize(size + QSize(120, 80));
            QCOMPARE(sub->size(), size);
        }
        // The second template's form is 911 pixels wide.
        QCOMPARE(form->width(), 911);
        // A smaller program window keeps the bill inside it, scrolling; a larger one gives the form back.
        const QSize whole = sub->size();
        // Shrinking the main window to 800x500 pulls the sub-window inside the MDI viewport and
        // makes it smaller in both directions. Restoring 1366x768 gives back the full size and the
        // exact form fit.
        f.window->resize(800, 500);
        QTRY_VERIFY(f.window->mdiArea()->viewport()->rect().contains(sub->geometry()));
        QVERIFY(sub->width() < whole.width() && sub->height() < whole.height());
        f.window->resize(1366, 768);
        QTRY_COMPARE(sub->size(), whole);
        QTRY_COMPARE(scroll->viewport()->size(), form->size());
        // Moving and then closing the waybill stores the new place, (70, 20), in its INI section.
        sub->move(70, 20);
        waybill->close();
        QCOMPARE(f.configIni().value("FMCHECKKDD", "PositionX"), QStringLiteral("70"));
        QCOMPARE(f.configIni().value("FMCHECKKDD", "PositionY"), QStringLiteral("20"));
    }

    // Without a queued answer, the restart question does not lead to restartRequested. With a yes
    // queued and a sub-window open, restartRequested is emitted once and the MDI area is emptied.
    void restartAsksFirst()
    {
        Fixture f;
        QVERIFY(f.open());
        QSignalSpy restart(f.window.get(), &MainWindow::restartRequested);
        f.window->action("mRestart")->trigger();
        QCOMPARE(f.data.dialogs.lastText(), QStringLiteral("确定要重开软件吗?"));
        QCOMPARE(f.data.dialogs.lastCaption(), QStringLiteral("重启软件"));
        QCOMPARE(restart.count(), 0);
        f.window->mdiArea()->addSubWindow(new QWidget)->show();
        f.data.dialogs.answers.enqueue(true);
        f.window->action("mRestart")->trigger();
        QCOMPARE(restart.count(), 1);
        QVERIFY(f.window->mdiArea()->subWindowList().isEmpty());
    }

    // Toggling hides the main toolbar and stores "0"; a window built afterwards on the same core
    // starts with it hidden, and toggling again stores "1". The two reads use different letter
    // case for the section and key, so this check relies on IniFile matching them regardless of
    // case.
    void toolbarToggleIsRemembered()
    {
        Fixture f;
        QVERIFY(f.open());
        f.window->show();
        auto *toolbar = child<QToolBar>(f.window.get(), "ToolBarMain");
        QVERIFY(toolbar->isVisible());
        f.window->action("mToggleToolbar")->trigger();
        QVERIFY(!toolbar->isVisible());
        QCOMPARE(f.configIni().value("FM_MAIN", "TOOLBARMAIN"), QStringLiteral("0"));
        // The first window is destroyed before the second is built, so the second reads only what
        // the first left in the settings.
        f.window.reset();

        // A new start keeps the toolbar hidden.
        MainWindow again(*f.data.core);
        again.show();
        QVERIFY(!child<QToolBar>(&again, "ToolBarMain")->isVisible());
        again.action("mToggleToolbar")->trigger();
        QCOMPARE(f.configIni().value("fm_main", "ToolBarMain"), QStringLiteral("1"));
    }

    // Opening the window writes an install record to NORDAPT_KX: the data root, the two-part
    // version and the executable's full path, with native separators for both paths.
    void installationRecordIsWritten()
    {
        Fixture f;
        QVERIFY(f.open());
        const settings::IniFile ini = f.configIni();
        QCOMPARE(ini.value("NORDAPT_KX", "RunPath"), QDir::toNativeSeparators(f.data.core->dir().root()));
        QCOMPARE(ini.value("NORDAPT_KX", "Version"), app::getAppVersion(2));
        QCOMPARE(ini.value("NORDAPT_KX", "FullPath"), QDir::toNativeSeparators(QCoreApplication::applicationFilePath()));
    }

    // The stored name is matched regardless of case ("hp laserjet" picks index 1). An unknown
    // name, or nothing stored with two real printers, picks none (-1). With one real printer
    // besides PDF and nothing stored, that printer (index 0) is chosen.
    void billPrinterSelection_data()
    {
        QTest::addColumn<QStringList>("printers");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("index");
        QTest::newRow("stored name in other case") << QStringList{"Epson LQ", "HP LaserJet"} << "hp laserjet" << 1;
        QTest::newRow("two printers, nothing stored") << QStringList{"A", "B"} << QString() << -1;
        QTest::newRow("unknown name") << QStringList{"A", "B"} << "C" << -1;
        QTest::newRow("one printer besides PDF, nothing stored") << QStringList{"A", "PDF"} << QString() << 0;
    }
    void billPrinterSelection()
    {
        QFETCH(QStringList, printers);
        QFETCH(QString, stored);
        QFETCH(int, index);
        Fixture f;
        QVERIFY(f.open());
        f.data.core->options().setConfigByname("DefaultPrinter", stored);
        f.window->setInstalledPrinters(printers);
        // An empty system default leaves the choice to the stored name and the printer list alone.
        f.window->setDefaultPrinter(QString());
        QCOMPARE(f.window->currentPrinterIndex(), index);
        // The session's bill printer follows the choice, and is empty when no printer was picked.
        QCOMPARE(f.data.core->session().billPrinterName, index < 0 ? QString() : printers[index]);
    }

    // PDF appears at the end of the list on any machine, since it is not an installed queue.
    void pdfPrinterIsAlwaysListed()
    {
        Fixture f;
        QVERIFY(f.open());
        QCOMPARE(f.window->installedPrinters().last(), QStringLiteral("PDF"));
    }

    // With an empty printer list, printer setup shows a message about missing drivers and the
    // session is left not ready to print.
    void printerSetupWithoutPrinters()
    {
        Fixture f;
        QVERIFY(f.open());
        f.window->setInstalledPrinters({});
        f.window->action("mPrinterSetup")->trigger();
        QCOMPARE(f.data.dialogs.lastText(),
                 QStringLiteral("没有检测到任何打印机驱动，无法设置,如果是新添加的打印机，请重新打开软件！"));
        QVERIFY(!f.data.core->session().printerReady);
    }

    // With the background on, the first-use button shows the notes and hides the background.
    // Double-clicking the notes hides them and brings the background back. Shown again, the notes
    // are hidden by a window resize.
    void firstUseNotesToggle()
    {
        Fixture f;
        QVERIFY(f.open([](test::TestData &d) {
            d.core->options().setConfigByname("启用系统背景", "yes");
            d.core->loadOptionFlags();
        }));
        f.window->resize(900, 600);
        f.window->show();
        QVERIFY(f.window->backgroundShown());
        f.window->action("tbFirstUse")->trigger();
        QVERIFY(f.window->notesVisible());
        QVERIFY(!f.window->backgroundShown());
        auto *notes = child<QPlainTextEdit>(f.window.get(), "memoFirstUse");
        QTest::mouseDClick(notes->viewport(), Qt::LeftButton);
        QVERIFY(!f.window->notesVisible());
        QVERIFY(f.window->backgroundShown());

        f.window->action("tbFirstUse")->trigger();
        QVERIFY(f.window->notesVisible());
        f.window->resize(1000, 700);
        QVERIFY(!f.window->notesVisible());
    }

    // Each row opens a bill, types into one field and gives the exact message its save should
    // show, including the trailing space.
    void billWindowKeysReachTheirCommands_data()
    {
        QTest::addColumn<QString>("menuItem");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("saved");
        QTest::newRow("waybill") << "mKDD" << "zdSKRLXR" << "Li" << "新快递单保存成功！ ";
        QTest::newRow("receipt") << "mReceipt" << "zdSL1" << "1" << "新普通发票收据保存成功！ ";
    }
    // The menu bar's 打印设置(&P) and 历史开票管理(&S) share the letters of 单张打印(&P) and 保存(&S):
    // while the bill window is active its own commands take them.
    void billWindowKeysReachTheirCommands()
    {
        QFETCH(QString, menuItem);
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, saved);
        Fixture f;
        QVERIFY(f.open());
        // The PDF printer, whatever queues this machine has at the moment.
        f.window->setInstalledPrinters({QStringLiteral("PDF")});
        f.window->setDefaultPrinter(QStringLiteral("PDF"));
        f.window->show();
        // The window must be active, or the Alt key clicks would not reach the shortcut system.
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        // Starts with no entry windows, so the menu item opens a fresh bill instead of being
        // refused.
        f.window->closeAllEntryWindows();
        f.window->action(menuItem)->trigger();
        ui::EntryWindow *bill = f.window->entryWindow();
        QVERIFY(bill);
        auto *edit = qobject_cast<QLineEdit *>(bill->control(box));
        QVERIFY(edit);
        edit->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(edit, text);
        // The receipt row also enters a price of 8 in zdDJ1 next to the quantity; enterText moves
        // the focus, so the edit is focused again below.
        if (box == QStringLiteral("zdSL1"))
            test::enterText(*bill, "zdDJ1", QStringLiteral("8"));
        edit->setFocus(Qt::OtherFocusReason);

        QTemporaryDir out;
        const QString pdf = out.filePath("alt-p.pdf");
        f.data.dialogs.files.enqueue(pdf);
        f.data.dialogs.clear();
        // Alt+P must print the bill to the queued PDF path, not open the 打印设置 menu. The failure
        // message lists every dialog text shown. The unchanged edit text shows the key typed
        // nothing.
        QTest::keyClick(edit, Qt::Key_P, Qt::AltModifier);
        QVERIFY2(QFileInfo::exists(pdf), qPrintable(f.data.dialogs.texts().join('|')));
        QCOMPARE(edit->text(), text);

        f.data.dialogs.clear();
        edit->setFocus(Qt::OtherFocusReason);
        // Alt+S must save the bill, showing only the saved message, with no menu-bar action
        // active. A positive checkId afterwards confirms a stored record.
        QTest::keyClick(edit, Qt::Key_S, Qt::AltModifier);
        QCOMPARE(f.data.dialogs.texts(), QStringList{saved});
        QCOMPARE(edit->text(), text);
        QVERIFY(!f.window->menuBar()->activeAction());
        QVERIFY(bill->state().checkId() > 0);

        // 复制(&C) and 关闭&C share a letter: it copies, the first on the bar.
        edit->setFocus(Qt::OtherFocusReason);
        // After Alt+C the same bill window remains and its checkId is -1, so the key copied the
        // bill into an unsaved one instead of closing the window.
        QTest::keyClick(edit, Qt::Key_C, Qt::AltModifier);
        QCOMPARE(f.window->entryWindow(), bill);
        QCOMPARE(bill->state().checkId(), -1);
    }

    void programInsideArchiveEnds()
    {
        QTemporaryDir parent;
        test::ScriptedDialogs dialogs;
        // Built by hand instead of with a Fixture so the program folder can be passed as the
        // window's third argument.
        app::AppCore core(store::DataDirectory(parent.path() + "/data"), dialogs);
        QVERIFY(core.open());
        MainWindow window(core, nullptr, parent.path() + "/Rar$EXa1.2/moque");
        // With this program folder the window refuses to start. Its only dialog is the
        // inside-archive message, and the install record's FullPath holds 空.
        QVERIFY(window.startRefused());
        QCOMPARE(dialogs.texts(), QStringList{app::insideArchiveMessage()});
        // Nothing of the passing folder is recorded.
        QCOMPARE(settings::InstallRecord(core.settings().file()).read("FullPath"), QStringLiteral("空"));
    }

    void dataDirectoryWithDollarStarts()
    {
        QTemporaryDir parent;
        test::ScriptedDialogs dialogs;
        // A '$' in the data directory's name alone does not refuse the start, and no dialog
        // appears.
        app::AppCore core(store::DataDirectory(parent.path() + "/pack$1"), dialogs);
        QVERIFY(core.open());
        MainWindow window(core, nullptr, parent.path() + "/bin");
        QVERIFY(!window.startRefused());
        QVERIFY(dialogs.texts().isEmpty());
    }

    // windowClass is the namespaced class name as the meta-object reports it. The filter and the
    // 【】-wrapped tab caption apply only to the address book's own-company and partner rows.
    void referenceWindowsOpen_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("windowClass");
        QTest::addColumn<QString>("typeFilter");
        QTest::addColumn<QString>("tabCaption");
        QTest::newRow("menu: everything") << "mPersonManage" << "moque::ui::AddressBookWindow" << "" << "";
        QTest::newRow("own companies") << "tbOwnCompanies" << "moque::ui::AddressBookWindow" << "我方单位"
                                       << "【我方单位】";
        QTest::newRow("partners") << "tbPartners" << "moque::ui::AddressBookWindow" << "往来单位" << "【往来单位】";
        QTest::newRow("dictionaries") << "mDictionary" << "moque::ui::DictionaryWindow" << "" << "";
        QTest::newRow("currencies") << "mCurrency" << "moque::ui::CurrencyWindow" << "" << "";
        QTest::newRow("provinces") << "mProvinceCity" << "moque::ui::ProvinceCityWindow" << "" << "";
    }
    void referenceWindowsOpen()
    {
        QFETCH(QString, action);
        QFETCH(QString, windowClass);
        QFETCH(QString, typeFilter);
        QFETCH(QString, tabCaption);
        Fixture f;
        QVERIFY(f.open());
        QString opened;
        QString filter;
        QString caption;
        // The windows are modal: look at the one shown, then close it.
        QTimer::singleShot(0, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            opened = QString::fromLatin1(modal->metaObject()->className());
            if (auto *book = qobject_cast<ui::AddressBookWindow *>(modal)) {
                filter = book->typeFilter();
                // The caption is read only when a filter is expected, so the unfiltered menu row
                // compares two empty strings.
                caption = typeFilter.isEmpty() ? QString() : book->tabCaption();
            }
            modal->close();
        });
        f.window->action(action)->trigger();
        QCOMPARE(opened, windowClass);
        QCOMPARE(filter, typeFilter);
        QCOMPARE(caption, tabCaption);
    }

    void defaultIssuerIsLoadedAtStart_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("option on") << "yes" << true;
        QTest::newRow("option off") << "no" << false;
    }
    // A own-company row in the 默认出票人 group is inserted before the window exists. With the option
    // on it is loaded into the session's defaultIssuer at start; with it off the optional stays
    // empty.
    void defaultIssuerIsLoadedAtStart()
    {
        QFETCH(QString, option);
        QFETCH(bool, loaded);
        Fixture f;
        QVERIFY(f.open([&](test::TestData &d) {
            QVERIFY(d.exec("insert into CKPersonalInfoTable (全称,单位类型,分组) values (?,?,?)",
                           {QStringLiteral("墨雀科技"), QStringLiteral("我方单位"), QStringLiteral("默认出票人")}));
            d.core->options().setConfigByname("启用默认出票人", option);
            d.core->loadOptionFlags();
        }));
        const auto &issuer = f.data.core->session().defaultIssuer;
        QCOMPARE(issuer.has_value(), loaded);
        if (loaded)
            QCOMPARE(issuer->fullName(), QStringLiteral("墨雀科技"));
    }

    void printItemsNeedAWaybill_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("message");
        QTest::newRow("single") << "mPrintBill" << "没有填开单据，打印什么呢？";
        QTest::newRow("repeat") << "mPrintRepeat" << "还没有填开单据呢，打印什么呢？";
    }
    // With no waybill open, single and repeated printing show different refusal texts. With a
    // waybill open, repeated printing first asks for the number of copies.
    void printItemsNeedAWaybill()
    {
        QFETCH(QString, action);
        QFETCH(QString, message);
        Fixture f;
        QVERIFY(f.open());
        f.window->action(action)->trigger();
        QCOMPARE(f.data.dialogs.lastText(), message);
        // With a waybill open, repeated printing asks for the number of copies.
        f.window->action("mKDD")->trigger();
        f.data.dialogs.clear();
        f.window->action("mPrintRepeat")->trigger();
        QCOMPARE(f.data.dialogs.shown.value(0).text, QStringLiteral("输入重复打印的张数"));
    }

    // Opening the waybill sets the session's current template. The context-menu item for the same
    // window is then refused with the close-first prompt, and the MDI area keeps one sub-window.
    void waybillWindowOpensOnce()
    {
        Fixture f;
        QVERIFY(f.open());
        f.window->show();
        f.window->action("mKDD")->trigger();
        QVERIFY(f.window->waybillWindow());
        QCOMPARE(f.window->mdiArea()->subWindowList().size(), 1);
        QVERIFY(f.data.core->session().currentTemplateId > 0);
        f.window->action("pmKDD")->trigger();
        QCOMPARE(f.window->mdiArea()->subWindowList().size(), 1);
        QCOMPARE(f.data.dialogs.lastText(), QStringLiteral("请先关闭打开的单据！"));
    }

    void billChosenInHistoryOpensInTheWaybillWindow()
    {
        Fixture f;
        // One stored waybill row gives the history grid exactly one row to choose.
        QVERIFY(f.open([](test::TestData &d) {
            QVERIFY(d.exec("insert into DataKDDTable (模板种类,收件单位,寄件日期) values (?,?,?)",
                           {QStringLiteral("通用快递单"), QStringLiteral("杭州星河"), QStringLiteral("2026-12-01")}));
        }));
        f.window->show();
        bool listed = false;
        // The history is modal: choose its first row, which opens the bill and closes the history.
        QTimer::singleShot(0, [&] {
            auto *history = qobject_cast<ui::WaybillHistoryWindow *>(QApplication::activeModalWidget());
            if (!history)
                return;
            auto *grid = child<QTableView>(history, "gridKDD");
            listed = grid->model()->rowCount() == 1;
            grid->setCurrentIndex(grid->model()->index(0, 0));
            // Opening the row may close the history itself, so close is called only when the
            // history is still visible.
            history->openCurrentRow();
            if (history->isVisible())
                history->close();
        });
        f.window->action("mKDDHistory")->trigger();
        QVERIFY(listed);
        ui::WaybillWindow *waybill = f.window->waybillWindow();
        QVERIFY(waybill);
        // The waybill opens in history state on the stored row, read back by its 流水号.
        QVERIFY(waybill->state().isHistory());
        QCOMPARE(waybill->state().checkId(),
                 f.data.scalar("select 流水号 from DataKDDTable").toInt());
    }

    void aRegisteredReceiptChosenInItsHistoryOpensToBeFilledIn()
    {
        Fixture f;
        // An unused registered receipt is stored so its history lists one row.
        QVERIFY(f.open([](test::TestData &d) {
            QVERIFY(d.exec("insert into DataCheckReceipt (模板种类,票据编号,票据状态) values (?,?,?)",
                           {QStringLiteral("通用收据"), QStringLiteral("00000001"), QStringLiteral("未用")}));
        }));
        f.window->show();
        // The waybill is open: the receipt may only come after it closes.
        f.window->action("mKDD")->trigger();
        // With a waybill open the receipt is refused, and the waybill stays.
        f.window->action("mReceipt")->trigger();
        QCOMPARE(f.data.dialogs.lastText(), QStringLiteral("请先关闭打开的单据！"));
        QVERIFY(f.window->waybillWindow());
        // Queues a yes for a question raised while the receipt opens from its history; afterwards
        // only the receipt remains in the MDI area.
        f.data.dialogs.answers << true;
        bool listed = false;
        QTimer::singleShot(0, [&] {
            auto *history = qobject_cast<ui::InvoiceHistoryWindow *>(QApplication::activeModalWidget());
            if (!history)
                return;
            auto *grid = child<QTableView>(history, "DBGrid1");
            listed = grid->model()->rowCount() == 1;
            grid->setCurrentIndex(grid->model()->index(0, 0));
            history->openCurrentRow();
            if (history->isVisible())
                history->close();
        });
        f.window->action("mReceiptHistory")->trigger();
        QVERIFY(listed);
        auto *receipt = qobject_cast<ui::ReceiptWindow *>(f.window->entryWindow());
        QVERIFY(receipt);
        QCOMPARE(f.window->mdiArea()->subWindowList().size(), 1);
        // The receipt opens to be filled in, not in history state, on the stored row. Its number
        // field shows the registered number and its date is today.
        QVERIFY(!receipt->state().isHistory());
        QCOMPARE(receipt->state().checkId(), f.data.scalar("select 流水号 from DataCheckReceipt").toInt());
        QCOMPARE(qobject_cast<QLineEdit *>(receipt->control("zdPJBH"))->text(), QStringLiteral("00000001"));
        QCOMPARE(receipt->billDate(), QDate::currentDate());
    }

    void theBackgroundMenuOpensTheInvoicesHiddenInTheMenuBar_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("window");
        QTest::newRow("freight") << "pmIntel" << "fmCheckIVIntel";
        QTest::newRow("export") << "pmExport" << "fmCheckCKSP";
        QTest::newRow("receipt") << "pmReceipt" << "fmCheckReceipts";
    }
    // Each background-menu item opens an entry window whose object name is given by the row.
    void theBackgroundMenuOpensTheInvoicesHiddenInTheMenuBar()
    {
        QFETCH(QString, item);
        QFETCH(QString, window);
        Fixture f;
        QVERIFY(f.open());
        f.window->show();
        f.window->action(item)->trigger();
        QVERIFY(f.window->entryWindow());
        QCOMPARE(f.window->entryWindow()->objectName(), window);
    }

    // The repair item only shows an under-construction message.
    void repairItemSaysUnderConstruction()
    {
        Fixture f;
        QVERIFY(f.open());
        f.window->action("mRepairDb")->trigger();
        QCOMPARE(f.data.dialogs.lastText(), QStringLiteral("正在建设!"));
    }

    // versionLine is static, so no fixture or window is needed; it is the version prefix text, the
    // four-part version and a fixed suffix.
    void aboutShowsVersion()
    {
        QCOMPARE(ui::AboutDialog::versionLine(), QStringLiteral("当前版本：") + app::getAppVersion(4) + "(H1)");
    }
};

// QTEST_MAIN supplies main(), creating the application object the widgets need and running every
// test slot. The moc include compiles the meta-object code for the Q_OBJECT class declared in this
// .cpp file.
QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
