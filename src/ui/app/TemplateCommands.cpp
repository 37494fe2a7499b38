/*
 * Carries out the main window's template commands; each opens a modal window over the given
 * parent, and that window is gone when the command returns. The template management object is
 * built once from the core's database, dialogs, store and image directory, and it serves the cache
 * reset. Callbacks given at construction let these commands close the open entry windows and reach
 * the open one without knowing who owns them.
 */
#include "ui/app/TemplateCommands.h"

#include "app/AppCore.h"
#include "app/AppVersion.h"
#include "common/Dialogs.h"
#include "templates/DatabaseUpgrade.h"
#include "templates/TemplateManagement.h"
#include "ui/app/DesignCommands.h"
#include "ui/app/UpgradeWindow.h"
#include "ui/entry/EntryWindow.h"
#include "ui/templates/TemplateManagerWindow.h"
#include "ui/templates/TemplatePackageWindow.h"

namespace moque::ui {

TemplateCommands::TemplateCommands(app::AppCore &core, QWidget *parent, DesignCommands &design,
                                   EntryWindowCloser closeEntryWindows, EntryWindowFinder entryWindow)
    : QObject(parent)
    , m_core(core)
    , m_management(core.db(), core.dialogs(), core.store(), core.dir().imageDir())
    , m_parent(parent)
    , m_design(design)
    , m_closeEntryWindows(std::move(closeEntryWindows))
    , m_entryWindow(std::move(entryWindow))
{
}

void TemplateCommands::openTemplateManager(int templateId)
{
    // Zero or a negative id, which is the default, falls back to the session's current template.
    if (templateId <= 0)
        templateId = m_core.session().currentTemplateId;
    TemplateManagerWindow window(m_core, templateId, m_parent);
    connect(&window, &TemplateManagerWindow::offsetRequested, &m_design, &DesignCommands::openPrintOffset);
    // An import asked for from the manager opens the package window on its import page only,
    // stacked over the manager, which stays open.
    connect(&window, &TemplateManagerWindow::importRequested, this, [this] { openTemplatePackages(true); });
    window.exec();
}

void TemplateCommands::openTemplatePackages(bool importOnly)
{
    TemplatePackageWindow window(m_core, importOnly, m_parent);
    // The open entry window lists the templates afresh by itself; the template
    // in use may have been replaced by the package's, so it is applied again.
    connect(&window, &TemplatePackageWindow::templatesImported, this, [this] {
        // The finder may return null when no entry window is open, and then there is nothing to
        // apply again.
        if (EntryWindow *w = m_entryWindow())
            w->reapplyTemplate();
    });
    window.exec();
}

void TemplateCommands::resetCache(bool entryWindowOpen)
{
    QString error;
    m_management.resetCache(&error);
    if (!error.isEmpty())
        m_core.dialogs().info(error);
    else
        m_core.templateChanges().announce();
    if (!entryWindowOpen) {
        m_core.dialogs().info(QStringLiteral("缓存清除成功！"));
        return;
    }
    // With an entry window open, this notice is shown first and the entry windows are closed after
    // it, so the user reads why their window goes away.
    m_core.dialogs().info(QStringLiteral("缓存清除需要关闭开单界面重新打开！"));
    m_closeEntryWindows();
}

void TemplateCommands::openUpgrade()
{
    UpgradeWindow window(m_core, m_parent);
    window.exec();
}

void TemplateCommands::upgradeIfNeeded()
{
    templates::DatabaseUpgrade upgrade(m_core.db(), m_core.dir().packageSkeleton(), app::getAppVersion(2));
    if (upgrade.isNeeded())
        openUpgrade();
}

} // namespace moque::ui
