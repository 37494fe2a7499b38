/*
 * Works out what a bill window of one kind offers after the templates change. It fills the combo
 * and tab names from the catalog, then walks the kind's enabled templates. It returns at once when
 * the template in use is among them; otherwise it picks a replacement and a message for the user.
 */
#include "entry/TemplateOffer.h"

#include "templates/TemplateCatalog.h"

#include <optional>

namespace moque::entry {

namespace marker = templates::marker;

TemplateOffer templateOffer(templates::TemplateCatalog &catalog, const QString &kind, int inUseId,
                            const QString &inUseName)
{
    TemplateOffer offer;
    offer.names = catalog.displayNames(kind);
    offer.commonNames = catalog.commonDisplayNames(kind);

    std::optional<templates::TemplateRow> replacement;
    // A default met later displaces an earlier non-default. The first default kept is never
    // displaced by another.
    for (const templates::TemplateRow &row : catalog.allTemplates()) {
        if (row.kind != kind || row.visible != marker::enabled)
            continue;
        if (row.id == inUseId) {
            offer.templateId = row.id;
            offer.templateName = row.displayName;
            return offer;
        }
        // Templates come by number: the first enabled one, unless a default follows.
        if (!replacement || (row.isDefault == marker::isDefault && replacement->isDefault != marker::isDefault))
            replacement = row;
    }

    const QString gone = QStringLiteral("模板【") + inUseName + QStringLiteral("】已被隐藏或删除，");
    // With no enabled template left, templateId stays 0 and only the message is set.
    if (!replacement) {
        offer.message = gone + QStringLiteral("已没有启用的") + kind + QStringLiteral("模板！");
        return offer;
    }
    offer.templateId = replacement->id;
    offer.templateName = replacement->displayName;
    offer.message = gone
                    + (replacement->isDefault == marker::isDefault ? QStringLiteral("已换用默认模板【")
                                                                   : QStringLiteral("已换用模板【"))
                    + replacement->displayName + QStringLiteral("】");
    return offer;
}

} // namespace moque::entry
