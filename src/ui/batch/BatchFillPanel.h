#pragma once

#include "batch/BatchList.h"

#include <QGroupBox>

class QCheckBox;
class QComboBox;

namespace moque {
class Dialogs;
}

namespace moque::ui {

// 批量填充列: one column of the whole batch list rewritten as up to three
// parts joined (other columns as @name, or fixed words), or emptied.
class BatchFillPanel : public QGroupBox
{
    Q_OBJECT
public:
    BatchFillPanel(QSqlDatabase db, Dialogs &dialogs, QWidget *parent);

    // Offers the grid's columns as targets and parts and shows the panel;
    // false, with a message, when the list has no column to fill.
    bool offer(QStringList gridColumns);

Q_SIGNALS:
    // Rows of the list were rewritten.
    void columnFilled();

private:
    void targetChosen();
    void apply();

    Dialogs &m_dialogs;
    batch::BatchList m_list;
    QComboBox *m_target = nullptr;
    QList<QComboBox *> m_parts;
    QCheckBox *m_empty = nullptr;
};

} // namespace moque::ui
