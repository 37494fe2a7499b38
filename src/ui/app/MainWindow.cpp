/*
 * Builds the program's MDI frame and runs its start-up. The constructor creates helpers sharing
 * the AppCore, builds menus, toolbar, status bar and background menu, runs runCreationSequence,
 * and starts the one-second clock only when the start was not refused. Entry windows are MDI
 * children, one at a time: openEntryWindow creates them and wires their history, design, offset
 * and template requests. reopenBill routes a bill picked in a history window into its kind's
 * window, closing another kind first if the user agrees. Printer calls go to BillPrinterChoice,
 * and background and notes calls to the backdrop.
 */
#include "ui/app/MainWindow.h"

#include "app/AppCore.h"
#include "app/AppVersion.h"
#include "app/ProgramFolder.h"
#include "app/Session.h"
#include "common/Dialogs.h"
#include "refdata/PersonStore.h"
#include "settings/Options.h"
#include "ui/app/AboutDialog.h"
#include "ui/app/BillPrinterChoice.h"
#include "ui/app/DatabaseConnectionDialog.h"
#include "ui/app/DesignCommands.h"
#include "ui/app/MdiBackdrop.h"
#include "ui/app/OnlinePanel.h"
#include "ui/app/TemplateCommands.h"
#include "ui/app/WindowNavigator.h"
#include "ui/entry/ExportInvoiceWindow.h"
#include "ui/entry/FreightInvoiceWindow.h"
#include "ui/entry/ReceiptWindow.h"
#include "ui/entry/WaybillWindow.h"
#include "ui/grid/GridExport.h"
#include "ui/history/InvoiceHistoryWindow.h"
#include "ui/history/WaybillHistoryWindow.h"
#include "ui/refdata/AddressBookWindow.h"
#include "ui/refdata/DictionaryWindow.h"
#include "ui/users/LoginDialog.h"
#include "ui/users/UserManagerWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>

namespace moque::ui {

MainWindow::MainWindow(app::AppCore &core, QWidget *parent, const QString &programFolder)
    : QMainWindow(parent)
    , m_core(core)
    , m_dialogs(core.dialogs())
{
    // The window keeps the form name the system knows it by.
    setObjectName(QStringLiteral("fmMain"));
    setObjectName(QStringLiteral("fm_Main"));
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("MDIArea"));
    setCentralWidget(m_mdi);
    // The backdrop draws on the MDI area; hiding its notes shows the online panel again, and its
    // menu request pops m_backgroundMenu, which buildBackgroundMenu fills before any event can
    // arrive.
    m_backdrop = new MdiBackdrop(core, *m_mdi);
    connect(m_backdrop, &MdiBackdrop::notesHidden, this, [this] { showOnlinePanel(true); });
    connect(m_backdrop, &MdiBackdrop::menuRequested, this, [this](const QPoint &pos) { m_backgroundMenu->popup(pos); });
    // Both command objects find the entry window through a callback rather than a stored pointer,
    // because entry windows come and go with their subwindows.
    m_design = new DesignCommands(core, this, [this] { return entryWindow(); });
    m_templates = new TemplateCommands(core, this, *m_design, [this] { closeAllEntryWindows(); },
                                       [this] { return entryWindow(); });
    m_navigator = new WindowNavigator(core, this);
    m_printers = new BillPrinterChoice(core, this);

    m_onlinePanel = new OnlinePanel(this);
    addDockWidget(Qt::RightDockWidgetArea, m_onlinePanel);
    connect(m_onlinePanel, &OnlinePanel::hideForTodayRequested, this, [this] {
        // The day stamp stored here is compared in runCreationSequence on the next start, so the
        // panel stays hidden only for the rest of today.
        const QDate today = QDate::currentDate();
        m_core.options().setConfigByname(settings::option::hideAdPanelDate,
                                         QString::number(app::dayStamp(today.year(), today.month(), today.day())));
        showOnlinePanel(false);
    });

    // The login dialog runs through this function object so setLoginRunner can replace it;
    // timerTick calls it on the first tick.
    m_loginRunner = [this] {
        LoginDialog login(m_core, this);
        login.exec();
    };

    buildMenus();
    buildToolbar();
    buildStatusBar();
    buildBackgroundMenu();

    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &MainWindow::timerTick);

    // The clock starts only when the start was not refused; a refused start therefore never ticks
    // and never asks for a login.
    runCreationSequence(programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder);
    if (!m_startRefused)
        m_timer->start();
}

MainWindow::~MainWindow() = default;

QString MainWindow::exitQuestion(const QString &brandWord)
{
    return QStringLiteral("真的要退出【") + brandWord + QStringLiteral("票据打印】系统吗？");
}

QAction *MainWindow::action(const QString &name) const
{
    return m_actions.value(name);
}

void MainWindow::buildStatusBar()
{
    // Panels 0 to 2 are normal status widgets, which a temporary status message may cover; panel
    // 3, the executable's path, is permanent at the right.
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        label->setContentsMargins(6, 0, 6, 0);
        m_panels << label;
        if (i < 3)
            statusBar()->addWidget(label);
        else
            statusBar()->addPermanentWidget(label);
    }
    m_panels[0]->setText(QStringLiteral("系统已就绪"));
    m_panels[0]->setMinimumWidth(140);
    m_panels[2]->setMinimumWidth(260);
}

void MainWindow::runCreationSequence(const QString &programFolder)
{
    const QString version = app::getAppVersion(2);
    loadOptionFlags();

    const QDate today = QDate::currentDate();
    const QString hiddenOn = m_core.options().getConfigByname(settings::option::hideAdPanelDate);
    // Shown unless hidden today, e.g. a stamp stored yesterday differs from today's, so the panel
    // shows again.
    showOnlinePanel(hiddenOn != QString::number(app::dayStamp(today.year(), today.month(), today.day())));

    m_core.settings().reread();
    m_toolbar->setVisible(m_core.settings().toolbarVisible());

    // The warning replaces the ready text in panel 0 when the primary screen is under 750 pixels
    // high.
    if (QScreen *screen = QGuiApplication::primaryScreen(); screen && screen->size().height() < 750)
        m_panels[0]->setText(QStringLiteral("显示器分辨率太低"));

    if (m_core.session().params.systemBackground)
        m_backdrop->loadBackground();
    else
        m_backdrop->showBackground(false);

    m_tickCount = 0;
    const QString executable = QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
    m_panels[3]->setText(executable);

    // The folder an archive tool unpacked the program into vanishes with it: nothing is recorded then.
    if (app::startedInsideArchive(programFolder)) {
        // Returns before the install record, window title, printers and default issuer are
        // touched.
        m_dialogs.error(app::insideArchiveMessage(), QStringLiteral("提示"));
        m_startRefused = true;
        return;
    }

    const QString runPath = m_core.dir().root();
    settings::InstallRecord record(m_core.settings().file());
    // A failed install-record update is reported but does not stop the start.
    if (!record.update(QDir::toNativeSeparators(runPath), version, executable))
        m_dialogs.error(QStringLiteral("注册表读写错误！\n") + m_core.settings().writeError());

    setWindowTitle(QStringLiteral("墨雀票据打印V") + version);

    m_printers->readInstalled();

    if (m_core.session().params.useDefaultIssuer)
        loadDefaultIssuer();
}

void MainWindow::loadDefaultIssuer()
{
    m_core.session().defaultIssuer = m_core.people().loadDefaultIssuer();
}

void MainWindow::loadOptionFlags()
{
    m_core.loadOptionFlags();
    const settings::SysParams &p = m_core.session().params;
    // Each option item mirrors one flag in the session params, so the ticks are read back after
    // every change.
    action(QStringLiteral("mOptPopPrinter"))->setChecked(p.popPrinterSetup);
    action(QStringLiteral("mOptLogin"))->setChecked(p.loginRequired);
    action(QStringLiteral("mOptBackground"))->setChecked(p.systemBackground);
    action(QStringLiteral("mOptDefaultIssuer"))->setChecked(p.useDefaultIssuer);
}

void MainWindow::toggleOption(const QString &option, bool ticked)
{
    // The menu has already flipped the tick: the stored value is the opposite of the old tick.
    m_core.options().setConfigByname(option, ticked ? QStringLiteral("yes") : QStringLiteral("no"));
    // Reloading makes both the session params and the ticks follow the value just stored.
    loadOptionFlags();
}

void MainWindow::toggleBackgroundOption()
{
    QAction *item = action(QStringLiteral("mOptBackground"));
    // Read after the menu flipped the tick, so the old state is its opposite: e.g. an item now
    // unchecked was ticked, and the background is turned off.
    const bool wasTicked = !item->isChecked();
    if (wasTicked) {
        m_core.options().setConfigByname(settings::option::systemBackground, QStringLiteral("no"));
        item->setChecked(false);
        m_core.session().params.systemBackground = false;
        // Turning the background off takes effect only on restart, while turning it on loads it at
        // once.
        m_dialogs.info(QStringLiteral("需要重启软件才生效哦！"));
    } else {
        m_core.options().setConfigByname(settings::option::systemBackground, QStringLiteral("yes"));
        item->setChecked(true);
        m_core.session().params.systemBackground = true;
        m_backdrop->loadBackground();
    }
}

void MainWindow::setDefaultPrinter(const QString &name)
{
    m_printers->setDefaultPrinter(name);
}

QStringList MainWindow::installedPrinters() const
{
    return m_printers->installed();
}

void MainWindow::setInstalledPrinters(const QStringList &names)
{
    m_printers->setInstalled(names);
}

int MainWindow::currentPrinterIndex() const
{
    return m_printers->currentIndex();
}

void MainWindow::setUpPrinter()
{
    m_printers->setUpPrinter();
}

bool MainWindow::canOpenEntryWindow()
{
    // Any open MDI child, whatever its kind, blocks a new entry window.
    if (m_mdi->subWindowList().isEmpty())
        return true;
    m_dialogs.message(QStringLiteral("请先关闭打开的单据！"), QStringLiteral("提示"), Dialogs::Icon::Information);
    return false;
}

QString MainWindow::statusText(int panel) const
{
    // An index outside the panels gives an empty string.
    return panel >= 0 && panel < m_panels.size() ? m_panels[panel]->text() : QString();
}

void MainWindow::timerTick()
{
    m_panels[2]->setText(QStringLiteral(" 当前时间：")
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    ++m_tickCount;
    // The login gate runs once, on the first tick; an empty user name afterwards, e.g. a cancelled
    // login, stops the clock and asks for the program to end.
    if (m_tickCount == 1 && m_core.session().params.loginRequired) {
        m_loginRunner();
        if (m_core.session().currentUserName.isEmpty()) {
            m_timer->stop();
            Q_EMIT terminateRequested();
            return;
        }
    }
    const QString user = m_core.session().currentUserName;
    // Refreshed on every tick, so a change of operator shows within a second.
    m_panels[1]->setText(user.isEmpty() ? QString() : QStringLiteral("操作员：") + user);
}

void MainWindow::upgradeIfNeeded()
{
    m_templates->upgradeIfNeeded();
}

void MainWindow::closeAllEntryWindows()
{
    m_mdi->closeAllSubWindows();
}

void MainWindow::exitProgram()
{
    const QString question = exitQuestion(m_core.settings().brandWord());
    if (m_dialogs.ask(question, QStringLiteral("确认"), Dialogs::Icon::Information)) {
        // close runs closeEvent, which closes entry windows, stops the clock and flushes settings,
        // before termination is signalled.
        close();
        Q_EMIT terminateRequested();
    }
}

void MainWindow::restartProgram()
{
    if (!m_dialogs.alert(QStringLiteral("确定要重开软件吗?"), QStringLiteral("重启软件"), true))
        return;
    m_mdi->closeAllSubWindows();
    close();
    Q_EMIT restartRequested();
}

void MainWindow::openDatabaseConnection()
{
    DatabaseConnectionDialog dialog(m_core.settings(), m_dialogs, m_core.dataName(), this);
    // Nothing more happens when the dialog was cancelled or the saved choice equals the one it
    // opened with.
    if (dialog.exec() != QDialog::Accepted || !dialog.changed())
        return;
    if (!m_dialogs.ask(QStringLiteral("数据库连接已保存，重新启动软件后生效。现在重新启动吗？"),
                       QStringLiteral("数据库连接"), Dialogs::Icon::Question))
        return;
    // Emitted before the entry windows close and the restart is requested.
    Q_EMIT dataPlaceChosen();
    m_mdi->closeAllSubWindows();
    close();
    Q_EMIT restartRequested();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Entry windows close through their own path first: their save question and their stored places.
    m_mdi->closeAllSubWindows();
    m_timer->stop();
    // Settings are flushed on every close, including exit and restart.
    m_core.settings().flush();
    event->accept();
}

void MainWindow::toggleToolbar()
{
    const bool shown = !m_toolbar->isVisible();
    m_toolbar->setVisible(shown);
    // Saved so that runCreationSequence restores the toolbar's visibility on the next start.
    m_core.settings().setToolbarVisible(shown);
}

bool MainWindow::notesVisible() const
{
    return m_backdrop->notesVisible();
}

bool MainWindow::backgroundShown() const
{
    return m_backdrop->backgroundShown();
}

void MainWindow::toggleFirstUseNotes()
{
    m_backdrop->toggleNotes();
}
void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    m_backdrop->areaResized();
}
void MainWindow::wheelEvent(QWheelEvent *event)
{
    // The wheel scrolls like the arrow keys: towards the user is down.
    const int key = event->angleDelta().y() < 0 ? Qt::Key_Down : Qt::Key_Up;
    // E.g. a negative vertical delta becomes a Down key press sent to this window itself.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(this, &press);
    event->accept();
}

void MainWindow::openUserManage()
{
    UserManagerWindow window(m_core, this);
    window.exec();
}

void MainWindow::openPersonManage(const QString &type, const QString &tabCaption)
{
    AddressBookWindow window(m_core, this, [this](QTableView *grid, const QString &title) {
        exportGridToSpreadsheet(grid, title, m_dialogs);
    });
    if (!type.isEmpty())
        window.setTypeFilter(type, tabCaption);
    // The address book asks through this callback whether entry windows are open, and can ask for
    // them closed through closeEntryWindowsRequested.
    window.setEntryWindowsOpen([this] { return !m_mdi->subWindowList().isEmpty(); });
    connect(&window, &AddressBookWindow::defaultIssuerChanged, this, &MainWindow::loadDefaultIssuer);
    connect(&window, &AddressBookWindow::closeEntryWindowsRequested, this, &MainWindow::closeAllEntryWindows);
    window.exec();
}

void MainWindow::openDictionaries()
{
    DictionaryWindow window(m_core, m_core.session().currentTemplateId, this);
    window.setExporter([this](QTableView *grid, const QString &title) { exportGridToSpreadsheet(grid, title, m_dialogs); });
    window.exec();
}

EntryWindow *MainWindow::entryWindow() const
{
    // Returns the first subwindow whose widget is an EntryWindow; openEntryWindow opens one only
    // when the MDI area is empty.
    for (QMdiSubWindow *sub : m_mdi->subWindowList())
        if (auto *w = qobject_cast<EntryWindow *>(sub->widget()))
            return w;
    return nullptr;
}

WaybillWindow *MainWindow::waybillWindow() const
{
    return qobject_cast<WaybillWindow *>(entryWindow());
}

WaybillWindow *MainWindow::openWaybillWindow()
{
    WaybillWindow *window = openEntryWindow<WaybillWindow>(&MainWindow::openWaybillHistory);
    if (window)
        m_navigator->connectWaybill(*window);
    return window;
}

ReceiptWindow *MainWindow::openReceiptWindow()
{
    return openEntryWindow<ReceiptWindow>(&MainWindow::openReceiptHistory);
}

FreightInvoiceWindow *MainWindow::openFreightInvoiceWindow()
{
    return openEntryWindow<FreightInvoiceWindow>(&MainWindow::openFreightInvoiceHistory);
}

ExportInvoiceWindow *MainWindow::openExportInvoiceWindow()
{
    return openEntryWindow<ExportInvoiceWindow>(&MainWindow::openExportInvoiceHistory);
}

// The kind's window as the one MDI child, unless another is open or the kind
// has no template to open on.
template<class Window>
Window *MainWindow::openEntryWindow(void (MainWindow::*openHistory)())
{
    if (!canOpenEntryWindow())
        return nullptr;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Held in unique_ptr so an unusable window is destroyed on return; release hands it over to
    // the subwindow, which deletes itself and it on close.
    auto window = std::make_unique<Window>(m_core);
    QApplication::restoreOverrideCursor();
    if (!window->isUsable())
        return nullptr;
    QMdiSubWindow *sub = m_mdi->addSubWindow(window.get());
    sub->setAttribute(Qt::WA_DeleteOnClose);
    connect(window.get(), &EntryWindow::openHistoryRequested, this, openHistory);
    connect(window.get(), &EntryWindow::designRequested, m_design, &DesignCommands::openDesignMode);
    connect(window.get(), &EntryWindow::offsetRequested, m_design, &DesignCommands::openPrintOffset);
    connect(window.get(), &EntryWindow::templateManageRequested, m_templates, &TemplateCommands::openTemplateManager);
    window->show();
    sub->show();
    window->fitToForm();
    return window.release();
}

void MainWindow::openWaybillHistory()
{
    WaybillHistoryWindow history(m_core, this);
    history.setExporter([this](QTableView *grid, const QString &title) { exportGridToSpreadsheet(grid, title, m_dialogs); });
    // The direct connection runs the lambda inside the history window's signal, so the captured
    // local history is still alive and can take cancelOpen.
    connect(&history, &WaybillHistoryWindow::openBillRequested, this,
            [this, &history](const QString &templateName, int id) { openSavedWaybill(history, templateName, id); },
            Qt::DirectConnection);
    history.exec();
}

void MainWindow::openReceiptHistory()
{
    openInvoiceHistory(history::InvoiceKind::Receipt);
}

void MainWindow::openFreightInvoiceHistory()
{
    openInvoiceHistory(history::InvoiceKind::Freight);
}

void MainWindow::openExportInvoiceHistory()
{
    openInvoiceHistory(history::InvoiceKind::Export);
}

void MainWindow::openInvoiceHistory(history::InvoiceKind kind)
{
    InvoiceHistoryWindow history(m_core, kind, this);
    history.setExporter([this](QTableView *grid, const QString &title) { exportGridToSpreadsheet(grid, title, m_dialogs); });
    connect(&history, &InvoiceHistoryWindow::openBill, this,
            [this, &history](const QString &kindName, qint64 id) {
                // An unknown kind name opens nothing; the 64-bit id is narrowed to int for
                // reopenBill.
                if (kindName == ReceiptWindow::kindName())
                    reopenBill(history, &MainWindow::openReceiptWindow, {}, int(id));
                else if (kindName == FreightInvoiceWindow::kindName())
                    reopenBill(history, &MainWindow::openFreightInvoiceWindow, {}, int(id));
                else if (kindName == ExportInvoiceWindow::kindName())
                    reopenBill(history, &MainWindow::openExportInvoiceWindow, {}, int(id));
            },
            Qt::DirectConnection);
    history.exec();
}

void MainWindow::openSavedWaybill(WaybillHistoryWindow &history, const QString &templateName, int id)
{
    reopenBill(history, &MainWindow::openWaybillWindow, templateName, id);
}

// A saved bill opens in its kind's window; another kind's window must close first.
template<class Window, class History>
void MainWindow::reopenBill(History &history, Window *(MainWindow::*open)(), const QString &templateName, int id)
{
    // A window of the same kind is reused; e.g. a receipt picked while a waybill window is open
    // asks first, and a refusal calls cancelOpen on the history.
    auto *window = qobject_cast<Window *>(entryWindow());
    if (!window && !m_mdi->subWindowList().isEmpty()) {
        if (!m_dialogs.ask(QStringLiteral("自动关闭已打开的单据吗？"), QStringLiteral("确认"), Dialogs::Icon::Question)) {
            m_dialogs.info(QStringLiteral("请先关闭正在编辑的单据模块！"));
            history.cancelOpen();
            return;
        }
        closeAllEntryWindows();
    }
    // open may still return null, e.g. when the new window is unusable, and then no bill is
    // opened.
    if (!window)
        window = (this->*open)();
    if (window)
        window->openSavedBill(templateName, id);
}

void MainWindow::openAbout()
{
    AboutDialog about(this);
    about.exec();
}

void MainWindow::showOnlinePanel(bool shown)
{
    m_onlinePanel->setVisible(shown);
}

} // namespace moque::ui
