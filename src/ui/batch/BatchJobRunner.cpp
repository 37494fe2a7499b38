/*
 * Runs one batch print for the batch list window. print first asks before printing rows already
 * marked printed. It then gets the waybill side from the caller and opens the bill printer. Last,
 * it drives BatchPrint under a window-modal progress dialog whose 取消 is checked between bills.
 * statusOf turns the BatchResult into the line the window shows.
 */
#include "ui/batch/BatchJobRunner.h"

#include "app/AppCore.h"
#include "app/Session.h"
#include "batch/BatchList.h"
#include "common/Dialogs.h"
#include "entry/BillKind.h"
#include "ui/print/SystemPrintDevice.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <QSet>
#include <QWidget>

#include <memory>

namespace moque::ui {

namespace {

// Example: 10 printed with 2 skipped reads 已打印10张快递单，2条已由其他程序打印，未再打印.
QString statusOf(const batch::BatchResult &result)
{
    QString status;
    switch (result.status) {
    case batch::BatchResult::Status::Printed:
        status = QStringLiteral("已打印%1张快递单").arg(result.printed);
        break;
    case batch::BatchResult::Status::Cancelled:
        status = QStringLiteral("批量打印已取消");
        break;
    case batch::BatchResult::Status::Failed:
        status = QStringLiteral("批量打印失败");
        break;
    }
    if (!result.skipped.isEmpty())
        status += QStringLiteral("，%1条已由其他程序打印，未再打印").arg(result.skipped.size());
    return status;
}

} // namespace

BatchJobRunner::BatchJobRunner(app::AppCore &core, QWidget *window)
    : m_core(core)
    , m_list(core.db())
    , m_window(window)
{
}

std::optional<QString> BatchJobRunner::print(const QList<qint64> &ids, const SideSource &sideSource,
                                             const QStringList &gridColumns, const std::function<void(bool)> &busy)
{
    Dialogs &dialogs = m_core.dialogs();
    // A parcel printed twice ships twice: a reprint is the user's choice.
    const QHash<qint64, batch::PrintMark> marks = m_list.marksOf(ids);
    QSet<qint64> printedBefore;
    for (auto it = marks.cbegin(); it != marks.cend(); ++it)
        if (it->isPrinted())
            printedBefore.insert(it.key());
    if (!printedBefore.isEmpty()
        && !dialogs.ask(QStringLiteral("其中%1条已经打印过，要再打印吗？").arg(printedBefore.size()),
                        QStringLiteral("提示"), Dialogs::Icon::Question))
        return std::nullopt;
    // An empty SideSource counts as no side: the no-template message shows and nothing is printed.
    const std::optional<batch::WaybillSide> side = sideSource ? sideSource() : std::nullopt;
    if (!side) {
        dialogs.info(entry::waybillKind().noTemplateMessage);
        return std::nullopt;
    }
    const std::unique_ptr<print::PrintDevice> device =
        makeBillPrintDevice(m_core.session().billPrinterName, dialogs, entry::waybillKind().pdfFileName);
    // No device ends the job here with no message from this function; busy has not been called
    // yet.
    if (!device)
        return std::nullopt;

    // From here on, busy(false) is reached before returning, after the progress dialog closes.
    busy(true);
    const int total = int(ids.size());
    QProgressDialog progress(QStringLiteral("正在批量打印快递单..."), QStringLiteral("取消"), 0, total, m_window);
    progress.setObjectName(QStringLiteral("pdPrinting"));
    progress.setWindowTitle(m_window->windowTitle());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    // With auto reset and auto close off, the dialog keeps its last value until close is called
    // below.
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.show();
    batch::BatchPrint job(m_core, *device);
    job.setPrinterSetup(printerSetupFor(*device, m_window));
    // Only the rows the user agreed to print again are; one another program
    // prints meanwhile is left out rather than printed twice.
    job.setOnlyUnprinted(true);
    // The rows the user agreed to print again are exempt from the only-unprinted rule.
    job.setReprints(printedBefore);
    const batch::BatchResult result =
        job.print(*side, ids, gridColumns, [&progress](int done, int) {
            progress.setValue(done);
            progress.setLabelText(QStringLiteral("正在批量打印快递单 %1/%2 ...").arg(done).arg(progress.maximum()));
            // 取消 is heard between two bills.
            QCoreApplication::processEvents();
            return !progress.wasCanceled();
        });
    progress.close();
    busy(false);
    // Cancelled and failed jobs also return a status, so the caller lists again and shows it.
    return statusOf(result);
}

} // namespace moque::ui
