#pragma once

#include "batch/BatchList.h"
#include "batch/BatchPrint.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace moque::app {
class AppCore;
}

namespace moque::ui {

// One batch print job as the batch list runs it: the question before rows
// printed before are printed again, the bill printer, a progress window that
// can cancel between two bills, and the line that says what was printed.
class BatchJobRunner
{
public:
    using SideSource = std::function<std::optional<batch::WaybillSide>()>;

    BatchJobRunner(app::AppCore &core, QWidget *window);

    // Prints the rows with the waybill window's side; the status line, or none
    // when nothing was sent (a reprint refused, no template, no printer).
    // busy(true) before the first bill, busy(false) after the last.
    std::optional<QString> print(const QList<qint64> &ids, const SideSource &side, const QStringList &gridColumns,
                                 const std::function<void(bool)> &busy);

private:
    app::AppCore &m_core;
    batch::BatchList m_list;
    QWidget *m_window;
};

} // namespace moque::ui
