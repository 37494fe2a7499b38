#pragma once

class QComboBox;
class QLabel;
class QString;
class QWidget;

namespace moque::ui {

// A filter in the current query is yellow, one not in use white.
void markInUse(QWidget *filter, bool inUse);
QLabel *filterLabel(const QString &text, QWidget *parent);
// A drop-down box the user may also type into, under its component name.
QComboBox *editableCombo(const char *name, QWidget *parent);

} // namespace moque::ui
