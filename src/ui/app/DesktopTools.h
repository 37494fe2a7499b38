#pragma once

class QString;

namespace moque {
class Dialogs;
}

namespace moque::ui {

// The desktop's own programs the tools menu reaches; each tells the user when it cannot start.
void lockScreen(Dialogs &dialogs);
void startCalculator(Dialogs &dialogs);
void openWebPage(const QString &url, Dialogs &dialogs);

} // namespace moque::ui
