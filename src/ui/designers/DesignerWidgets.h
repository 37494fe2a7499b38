#pragma once

#include <QString>
#include <QStringList>

class QSpinBox;
class QWidget;

namespace moque::ui {

// A number box of the print designer: typing writes once, when the value is
// confirmed; the arrows write each step.
QSpinBox *designSpinBox(const char *name, int min, int max, QWidget *parent);
// Installed faces; names beginning with "@" are vertical variants of others.
QStringList installedFonts();

} // namespace moque::ui
