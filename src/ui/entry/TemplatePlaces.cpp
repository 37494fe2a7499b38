/*
 * Wraps one template's cache file for an entry window. The constructor builds its own
 * TemplateCache and PrintItemStore. open loads the file of a template id into m_file, and every
 * later call reads that file: placing controls, and reading stored options back into the strip.
 * rememberOptions writes the strip's values, rebuilds the ini file and reopens it. So open must
 * run before place, which does nothing while no file is open.
 */
#include "ui/entry/TemplatePlaces.h"

#include "common/Dialogs.h"
#include "ui/entry/OptionStrip.h"

namespace moque::ui {

TemplatePlaces::TemplatePlaces(templates::TemplateCatalog &catalog, Dialogs &dialogs,
                               const store::DataDirectory &dir, QSqlDatabase db)
    : m_dialogs(dialogs), m_cache(catalog, dialogs, dir), m_items(db)
{
}

TemplatePlaces::~TemplatePlaces() = default;

void TemplatePlaces::open(int templateId)
{
    m_file = m_cache.openCacheFile(templateId);
}

void TemplatePlaces::placeAll(const QString &kindName, const ControlLookup &control)
{
    placeControls(kindName, control, m_file.get(), m_items, m_dialogs);
}

void TemplatePlaces::place(const QStringList &names, const ControlLookup &control)
{
    if (!m_file)
        return;
    for (const QString &name : names)
        placeControl(name, *m_file, control);
}

void TemplatePlaces::applyStoredOptions(OptionStrip &strip) const
{
    strip.applyStored([this](const QString &name) {
        // Each option the strip asks for is looked up by name in the open cache file.
        return templates::TemplateCache::getInifCheckConfigByName(m_file.get(), name);
    });
}

void TemplatePlaces::rememberOptions(int templateId, const OptionStrip &strip)
{
    for (const auto &[name, value] : strip.rememberedValues())
        m_cache.setCheckConfigByName(templateId, name, value);
    m_dialogs.info(QStringLiteral("打印勾选及选项已记住！"));
    // The ini file is rebuilt after all values are written, and then reopened. Later placing and
    // applyStoredOptions calls then read the rebuilt file rather than the one opened before.
    m_cache.buildCheckIniFile(templateId);
    m_file = m_cache.openCacheFile(templateId);
}

} // namespace moque::ui
