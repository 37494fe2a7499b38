/*
 * Runs the design windows modally for the main window and refreshes the open entry window after
 * them. openDesignMode picks a template id and runs the entry layout designer, relaying its
 * requests to openPrintDesigner and openPrintOffset. openPrintOffset may in turn request design
 * mode, which starts only after its own window is destroyed. The entry-layout and offset paths end
 * in reapplyTemplates, which announces the template change and has the found entry window place
 * its controls again.
 */
#include "ui/app/DesignCommands.h"

#include "app/AppCore.h"
#include "ui/designers/EntryLayoutDesigner.h"
#include "ui/designers/PrintLayoutDesigner.h"
#include "ui/designers/PrintOffsetWindow.h"
#include "ui/entry/ExportInvoiceWindow.h"

#include <memory>
#include <optional>

namespace moque::ui {

DesignCommands::DesignCommands(app::AppCore &core, QWidget *parent, EntryWindowFinder entryWindow)
    : QObject(parent)
    , m_core(core)
    , m_parent(parent)
    , m_entryWindow(std::move(entryWindow))
{
}

void DesignCommands::openDesignMode(int templateId)
{
    // An id of zero or below means none was given, e.g. openDesignMode() while a window shows
    // template 7 designs template 7. With no such window the designer gets the non-positive id.
    if (templateId <= 0)
        if (EntryWindow *w = m_entryWindow(); w && w->templateId() > 0)
            templateId = w->templateId();
    {
        EntryLayoutDesigner designer(m_core, templateId, m_parent);
        if (!designer.isUsable())
            return;
        connect(&designer, &EntryLayoutDesigner::printDesignRequested, this, &DesignCommands::openPrintDesigner);
        connect(&designer, &EntryLayoutDesigner::offsetRequested, this,
                [this](int id) { openPrintOffset(id); });
        designer.exec();
    }
    reapplyTemplates();
}

void DesignCommands::openPrintOffset(int templateId)
{
    if (templateId <= 0)
        templateId = m_core.session().currentTemplateId;
    std::optional<int> designTemplate;
    {
        PrintOffsetWindow window(m_core, templateId, m_parent);
        // The request is only recorded, so design mode opens after the offset window is gone
        // rather than on top of it.
        connect(&window, &PrintOffsetWindow::designRequested, this, [&](int id) { designTemplate = id; });
        window.exec();
    }
    // The entry picture's size may have changed.
    reapplyTemplates();
    if (designTemplate)
        openDesignMode(*designTemplate);
}

void DesignCommands::openPrintDesigner(int templateId, design::DesignHistory *history)
{
    // With a history the print designer records its steps there, shared with the entry layout
    // designer that passed it.
    std::unique_ptr<PrintLayoutDesigner> designer =
        history ? std::make_unique<PrintLayoutDesigner>(m_core, templateId, *history, m_parent)
                : std::make_unique<PrintLayoutDesigner>(m_core, templateId, m_parent);
    if (designer->isUsable())
        designer->exec();
}

void DesignCommands::reapplyTemplates()
{
    m_core.templateChanges().announce();
    EntryWindow *w = m_entryWindow();
    // The export invoice keeps its controls where its form puts them.
    if (!w || qobject_cast<ExportInvoiceWindow *>(w))
        return;
    w->reapplyTemplate();
}

} // namespace moque::ui
