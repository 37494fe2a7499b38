#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace moque::design {

// What the print layout designer edits of one print item. Each maps to its
// ckControl column in one place (columnOf), so that windows name what they
// change, not where it is kept.
enum class ItemProperty {
    X,             // CtlX, 0.1 mm from the page's left edge
    Y,             // CtlY, 0.1 mm from the page's top edge
    Width,         // CtlW
    Height,        // CtlH
    LineHeight,    // CtlLH, the pitch of broken lines
    FontName,      // CtlFontName
    FontSize,      // CtlFontSize
    BreakFontSize, // BreakFontSize, the size of broken lines
    Bold,          // Bold, 0 or 1
    Italic,        // Italic, 0 or 1
    Underline,     // UnderLine, 0 or 1
    FitParam,      // FitParam, the pitch of evenly spread characters; empty: off
    Align,         // Align, 0 left, 1 centre, 2 right
    BreakNum,      // BreakNum, characters before a line breaks; empty: off
    DefaultValue,  // InitValue
};

// The ckControl column that keeps the property; status messages name it too.
QString columnOf(ItemProperty property);

// The range a property allows; the page height bounds Y.
struct ColumnRange
{
    int min = 0;
    int max = 0;
};
std::optional<ColumnRange> rangeOf(ItemProperty property, int pageHeight);

// One value of one print item.
struct ItemValue
{
    int id = 0; // ckControl.ID
    QVariant value;
};

} // namespace moque::design
