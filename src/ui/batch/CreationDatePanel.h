#pragma once

#include <QWidget>

class QCheckBox;
class QDate;
class QDateEdit;
class QTreeWidget;

namespace moque {
class Dialogs;
}

namespace moque::ui {

// The creation-date periods of the batch list (今天, 最近三天 … 其他日期)
// beside the start and end dates they set.
class CreationDatePanel : public QWidget
{
    Q_OBJECT
public:
    CreationDatePanel(Dialogs &dialogs, QWidget *parent);

    // A period's caption: sets the date range and tells the list to list again.
    void choosePeriod(const QString &caption);
    // From the day given to today.
    void setDateRange(const QDate &from);

Q_SIGNALS:
    void periodChosen();

private:
    Dialogs &m_dialogs;
    QTreeWidget *m_tree = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QCheckBox *m_anyDate = nullptr;
};

} // namespace moque::ui
