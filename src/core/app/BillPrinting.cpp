/*
 * Runs one print job from a feed of bills. The template is read first, and the job opens on the
 * device only when the feed first gives a bill. Each later bill gets a new page, and the job is
 * then finished, aborted or never opened, as the feed's answers and the device's results decide. A
 * list known in advance goes through the same loop by wrapping it in a feed that hands out its
 * entries in order.
 */
#include "app/BillPrinting.h"

namespace moque::app {

namespace {

// Holds a reference to the caller's list, so the list must outlive the feed; it never answers Skip
// or Stop.
class ListFeed : public BillFeed
{
public:
    explicit ListFeed(const QList<BillToPrint> &bills) : m_bills(bills) {}

    Step next(BillToPrint &bill) override
    {
        // An empty list ends at once, and printBills then reports NothingSent without opening the
        // job.
        if (m_next >= m_bills.size())
            return Step::End;
        bill = m_bills[m_next++];
        return Step::Send;
    }

private:
    const QList<BillToPrint> &m_bills;
    qsizetype m_next = 0;
};

} // namespace

PrintOutcome printBills(AppCore &core, print::PrintDevice &device, const PrintRequest &request, BillFeed &feed)
{
    PrintOutcome outcome;
    PrintJob job(core, device);
    job.setPrinterSetup(request.printerSetup);
    job.setPaperShort(request.paperShort);
    if (!job.prepare(request.templateId, request.templateName))
        return outcome;
    feed.prepared(job);
    if (request.wholeOffset)
        job.setWholeOffset(request.wholeOffset->x(), request.wholeOffset->y());
    const QString title = request.queueBills ? job.titleFor(*request.queueBills) : QString();
    // The job opens with its first bill: a printer's queue prints even a job
    // abandoned before any page, as one blank form.
    bool begun = false;
    for (;;) {
        BillToPrint bill;
        const BillFeed::Step step = feed.next(bill);
        if (step == BillFeed::Step::End)
            break;
        if (step == BillFeed::Step::Skip)
            continue;
        if (step == BillFeed::Step::Stop) {
            // A job not yet begun has nothing on the device to abort.
            if (begun)
                job.abort();
            outcome.status = PrintOutcome::Status::Stopped;
            return outcome;
        }
        if (!begun) {
            if (!job.begin(request.copies, title))
                return outcome;
            begun = true;
        } else if (!job.newPage()) {
            outcome.status = PrintOutcome::Status::PageFailed; // the job has shown why and aborted
            return outcome;
        }
        const bool whole = job.send(*bill.values, bill.moneyCode);
        // Once any bill had an item refused, itemsOk stays false for the rest of the job.
        outcome.itemsOk = whole && outcome.itemsOk;
        ++outcome.sent;
        if (!whole && request.abortOnRefusedItem) {
            job.abort();
            outcome.status = PrintOutcome::Status::PageFailed;
            return outcome;
        }
    }
    // Reached when the feed only skipped or ended at once; the job was never begun, so there is
    // nothing to finish.
    if (outcome.sent == 0) {
        outcome.status = PrintOutcome::Status::NothingSent;
        return outcome;
    }
    // finish is reached only after at least one bill was sent and no step failed.
    outcome.status = job.finish() ? PrintOutcome::Status::Printed : PrintOutcome::Status::EndFailed;
    return outcome;
}

PrintOutcome printBills(AppCore &core, print::PrintDevice &device, const PrintRequest &request,
                        const QList<BillToPrint> &bills)
{
    ListFeed feed(bills);
    return printBills(core, device, request, feed);
}

} // namespace moque::app
