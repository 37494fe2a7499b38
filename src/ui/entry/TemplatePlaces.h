#pragma once

#include "templates/PrintItemStore.h"
#include "templates/TemplateCache.h"
#include "ui/templates/FormPlacement.h"

#include <QStringList>

#include <memory>

namespace moque {
class Dialogs;
}

namespace moque::store {
class DataDirectory;
}

namespace moque::ui {

class OptionStrip;

// The cache file of the template in use: where it places each control of the
// bill, and the options of the strip it remembers.
class TemplatePlaces
{
public:
    TemplatePlaces(templates::TemplateCatalog &catalog, Dialogs &dialogs, const store::DataDirectory &dir,
                   QSqlDatabase db);
    ~TemplatePlaces();

    void open(int templateId);
    // Places every control of the kind's field dictionary.
    void placeAll(const QString &kindName, const ControlLookup &control);
    // Places the named controls; nothing before a template is open.
    void place(const QStringList &names, const ControlLookup &control);
    // The strip's remembered options as the template keeps them.
    void applyStoredOptions(OptionStrip &strip) const;
    // 记住选项: the strip's options kept with the template, and said so.
    void rememberOptions(int templateId, const OptionStrip &strip);

private:
    Dialogs &m_dialogs;
    templates::TemplateCache m_cache;
    templates::PrintItemStore m_items;
    std::unique_ptr<templates::TemplateCacheFile> m_file;
};

} // namespace moque::ui
