#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace moque {
class Dialogs;
}

namespace moque::templates {
class PrintItemStore;
class TemplateCacheFile;
} // namespace moque::templates

namespace moque::ui {

// The control of a component name, or none.
using ControlLookup = std::function<QWidget *(const QString &name)>;

// setFormCtlPositionFromIni: places the input control of the field, as the
// window's lookup gives it, as the template cache says: shown at its place or
// hidden, with its start value. Without such a control nothing happens.
void placeControl(const QString &fieldName, const templates::TemplateCacheFile &cache, const ControlLookup &control);

// setFormControlsPosition: places the controls of every field of the kind.
// Nothing happens without a cache; a database error shows "调入项目参数失败!"
// + its message.
void placeControls(const QString &kind, const ControlLookup &control, const templates::TemplateCacheFile *cache,
                   templates::PrintItemStore &items, Dialogs &dialogs);

} // namespace moque::ui
