#pragma once

#include "app/PrintJob.h"

#include <QList>
#include <QPoint>
#include <QString>

#include <optional>

namespace moque::app {

class AppCore;

// What one print job prints on: the template, the copies and how the job is set up.
struct PrintRequest
{
    int templateId = 0;
    QString templateName; // names the template in messages when it cannot be read
    int copies = 1;       // below 1 means 1; a kind may allow fewer
    // The bills the printer's queue names the job after (a number, or how many);
    // none gives the job no title.
    std::optional<QString> queueBills;
    PrintJob::PrinterSetup printerSetup;
    PrintJob::PaperShort paperShort;
    // The preview draws at an offset of its own instead of the template's.
    std::optional<QPoint> wholeOffset;
    // A bill typed on screen is printed whole or not at all; a list of bills
    // prints the rest of a bill when one item of it is refused.
    bool abortOnRefusedItem = false;
};

// One bill of a job: its values, and its currency code for the amount boxes.
struct BillToPrint
{
    const print::ValueSource *values = nullptr;
    QString moneyCode;
};

// Gives a job its bills one at a time.
class BillFeed
{
public:
    enum class Step { Send, Skip, End, Stop };
    virtual ~BillFeed() = default;
    // The template has been read and the job is not open yet.
    virtual void prepared(const PrintJob &job) { Q_UNUSED(job) }
    // Fills the next bill and answers Send, or Skip (nothing this time), End
    // (the job is complete) or Stop (the job is abandoned).
    virtual Step next(BillToPrint &bill) = 0;
};

struct PrintOutcome
{
    enum class Status {
        NotStarted,  // the template could not be read, or the set-up was cancelled or the device refused
                     // (the device opens with the first bill the feed gives)
        Stopped,     // the feed abandoned the job; nothing more is sent
        PageFailed,  // the device failed between bills, or a refused item aborted a bill on screen
        EndFailed,   // every bill was sent, but the job did not reach the printer or the file
        NothingSent, // the feed ended without a bill: no empty page is made
        Printed,
    };
    Status status = Status::NotStarted;
    int sent = 0;        // bills sent to the device
    bool itemsOk = true; // false when an item of some bill could not be drawn

    bool printed() const { return status == Status::Printed; }
};

// The one print call: reads the template, opens the job, sends each bill the
// feed gives with a new page between them, and ends the job, or abandons it
// when anything fails. Messages go to the user through the core's dialogs.
PrintOutcome printBills(AppCore &core, print::PrintDevice &device, const PrintRequest &request, BillFeed &feed);
// The same for bills known before the job starts.
PrintOutcome printBills(AppCore &core, print::PrintDevice &device, const PrintRequest &request,
                        const QList<BillToPrint> &bills);

} // namespace moque::app
