#pragma once

class QBoxLayout;
class QWidget;

namespace moque {
class Dialogs;
}

namespace moque::ui {

// The batch list's help links (【怎样点击多选?】 …), each showing its tip when clicked.
void addBatchHelpLinks(QBoxLayout &layout, QWidget *parent, Dialogs &dialogs);

} // namespace moque::ui
