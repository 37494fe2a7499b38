/*
 * Maps each print item property to the ckControl column that keeps it and to the whole-number
 * range it accepts. Writers put the column into their SQL and their status texts, and the range is
 * checked before a value is stored.
 */
#include "design/ItemProperty.h"

namespace moque::design {

// DefaultValue breaks out of the switch and reaches the InitValue return after it, as does any
// value the switch does not list.
QString columnOf(ItemProperty property)
{
    switch (property) {
    case ItemProperty::X:
        return QStringLiteral("CtlX");
    case ItemProperty::Y:
        return QStringLiteral("CtlY");
    case ItemProperty::Width:
        return QStringLiteral("CtlW");
    case ItemProperty::Height:
        return QStringLiteral("CtlH");
    case ItemProperty::LineHeight:
        return QStringLiteral("CtlLH");
    case ItemProperty::FontName:
        return QStringLiteral("CtlFontName");
    case ItemProperty::FontSize:
        return QStringLiteral("CtlFontSize");
    case ItemProperty::BreakFontSize:
        return QStringLiteral("BreakFontSize");
    case ItemProperty::Bold:
        return QStringLiteral("Bold");
    case ItemProperty::Italic:
        return QStringLiteral("Italic");
    case ItemProperty::Underline:
        return QStringLiteral("UnderLine");
    case ItemProperty::FitParam:
        return QStringLiteral("FitParam");
    case ItemProperty::Align:
        return QStringLiteral("Align");
    case ItemProperty::BreakNum:
        return QStringLiteral("BreakNum");
    case ItemProperty::DefaultValue:
        break;
    }
    return QStringLiteral("InitValue");
}

// Only numeric properties have bounds; font name, bold, italic, underline, align and default value
// give nullopt, so callers skip the check for them. Y's top bound follows the page: a page height
// of 2970 allows Y from 0 to 2965.
std::optional<ColumnRange> rangeOf(ItemProperty property, int pageHeight)
{
    switch (property) {
    case ItemProperty::X:
    case ItemProperty::Width:
    case ItemProperty::Height:
        return ColumnRange{0, 3000};
    case ItemProperty::Y:
        return ColumnRange{0, pageHeight - 5};
    case ItemProperty::FontSize:
    case ItemProperty::BreakFontSize:
        return ColumnRange{6, 20};
    case ItemProperty::LineHeight:
        return ColumnRange{25, 200};
    case ItemProperty::BreakNum:
        return ColumnRange{1, 200};
    case ItemProperty::FitParam:
        return ColumnRange{20, 200};
    default:
        return std::nullopt;
    }
}

} // namespace moque::design
