/*
 * Builds two pieces for the print designer: number boxes that take a typed value only once it is
 * confirmed, and the installed font families with those beginning with "@" left out.
 */
#include "ui/designers/DesignerWidgets.h"

#include <QFontDatabase>
#include <QSpinBox>

namespace moque::ui {

QSpinBox *designSpinBox(const char *name, int min, int max, QWidget *parent)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(min, max);
    s->setKeyboardTracking(false);
    return s;
}

QStringList installedFonts()
{
    QStringList fonts;
    const QStringList families = QFontDatabase::families();
    for (const QString &f : families)
        if (!f.startsWith(QLatin1Char('@')))
            fonts << f;
    return fonts;
}

} // namespace moque::ui
