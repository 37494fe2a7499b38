#include "designers/DesignerWidgets.h"

#include <QFontDatabase>
#include <QPushButton>
#include <QSpinBox>

namespace moque::ui {

QPushButton *designButton(const QString &caption, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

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
