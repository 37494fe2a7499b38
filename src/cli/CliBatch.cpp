#include "CliBatch.h"

#include "CliDevice.h"
#include "CliErrors.h"

#include "app/AppCore.h"
#include "batch/BatchList.h"
#include "batch/BatchPrint.h"

#include <QTextStream>

#include <memory>

namespace moque::cli {

int printBatch(app::AppCore &core, const BatchOptions &options)
{
    int senderId = 0;
    if (!options.sender.isEmpty()) {
        bool ok = false;
        senderId = options.sender.trimmed().toInt(&ok);
        if (!ok || senderId < 1)
            return fail(QStringLiteral("--sender takes the number of an address book entry, not %1").arg(options.sender));
    }
    QString error;
    const std::optional<batch::WaybillSide> side = batch::waybillSideFor(core, options.templateName, senderId, &error);
    if (!side)
        return fail(error);

    // Each bill reads its own row as it is printed: only the IDs are held.
    const batch::BatchList list(core.db());
    batch::ListFilter filter;
    if (options.unprinted)
        filter.printState = batch::PrintState::Unprinted;
    const auto ids = list.listedIds(filter, &error);
    if (!ids)
        return fail(error);
    // Nothing left to print is what a second run finds: not a failure.
    if (ids->isEmpty() && options.unprinted) {
        QTextStream(stdout) << QStringLiteral("nothing to print: every recipient of the batch list is printed")
                            << Qt::endl;
        return 0;
    }
    if (ids->isEmpty())
        return fail(QStringLiteral("the batch list is empty: nothing to print"));

    QString where;
    const std::unique_ptr<print::PrintDevice> device = openPrintDevice(core, options.printer, options.output, where);
    if (!device)
        return 1;

    batch::BatchPrint job(core, *device);
    job.setPaperShort(warnPaperShort);
    job.setOnlyUnprinted(options.unprinted);
    const batch::BatchResult result = job.print(*side, *ids, batch::BatchList::columns());
    if (result.status != batch::BatchResult::Status::Printed)
        return 1;
    QTextStream out(stdout);
    if (result.printed == 0)
        out << QStringLiteral("nothing to print: another program printed the %1 recipient(s) first")
                   .arg(result.skipped.size());
    else
        out << QStringLiteral("printed %1 waybill(s) on %2").arg(result.printed).arg(where);
    if (result.printed > 0 && !result.skipped.isEmpty())
        out << QStringLiteral("; %1 printed by another program meanwhile were left out").arg(result.skipped.size());
    out << Qt::endl;
    // The rest of a bill prints when one item fails, but a script must know.
    return result.itemsOk ? 0 : 2;
}

} // namespace moque::cli
