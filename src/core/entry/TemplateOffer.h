#pragma once

#include <QString>
#include <QStringList>

namespace moque::templates {
class TemplateCatalog;
}

namespace moque::entry {

// What a bill window offers once the templates have changed: the kind's
// enabled templates for its combo box, the common ones for its tabs, and the
// template it shows from now on.
struct TemplateOffer
{
    QStringList names;       // display names of the kind's enabled templates
    QStringList commonNames; // the common ones, the default first
    int templateId = 0;      // the template to show; 0 when the kind has none enabled
    QString templateName;    // its display name
    // For the user when the template in use is gone; empty while it stays.
    QString message;
};

// The offer to a window of the kind that shows template inUseId under the
// display name inUseName. The template in use stays while it is enabled (under
// its new name after a rename); otherwise the kind's enabled default takes
// its place, or its first enabled template when the default is hidden.
TemplateOffer templateOffer(templates::TemplateCatalog &catalog, const QString &kind, int inUseId,
                            const QString &inUseName);

} // namespace moque::entry
