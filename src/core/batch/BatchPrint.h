#pragma once

#include "batch/BatchList.h"
#include "print/ValueSource.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace moque::app {
class AppCore;
}

namespace moque::print {
class PaperFit;
class PrintDevice;
}

namespace moque::batch {

// What the waybill window gives every bill of a batch: its template, each of
// its controls as it shows it (the sender side, the options, the contents the
// list does not overwrite) and the options that change a recipient's values.
struct WaybillSide
{
    int templateId = 0;
    QString templateName; // full name
    print::MapValueSource values;
    bool destinationIsCity = false; // "目的站=城市"
    QString amountFormat;           // "金额大写1格式:" choice
};

// The window's side for a shell: the template's start values, its stored
// options and, with senderId above 0, that address book entry as the sender.
// An empty template name takes the default waybill template. Nothing, with
// the reason in *error, when the template or the entry does not exist.
std::optional<WaybillSide> waybillSideFor(app::AppCore &core, const QString &templateName, int senderId,
                                          QString *error);

// The window's side with every value that belongs to one parcel (its tracking
// number, goods, weight, fees, amounts, notes, the order fields) back at what a
// new waybill of the template shows: a batch prints each parcel from its own
// row, never with the open bill's.
void resetParcelValues(WaybillSide &side, const WaybillSide &newWaybill);

// SendToCheckByID: the side's values with one recipient written over them.
// gridColumns are the list grid's visible columns in order; a column the grid
// hides, or shows first, leaves the window's own value. Without a row the
// recipient fields are emptied.
print::MapValueSource billFor(const WaybillSide &side, const std::optional<Receiver> &row,
                              const QStringList &gridColumns);

// The outcome of one batch job.
struct BatchResult
{
    enum class Status { Printed, Cancelled, Failed };
    Status status = Status::Failed;
    int printed = 0;      // bills in the finished job; 0 unless Printed
    int marked = 0;       // rows the job left marked printed: those that reached the printer
    bool itemsOk = true;  // false when an item of some bill could not be drawn
    QList<qint64> missing; // IDs no longer in the list, printed with empty recipients
    QList<qint64> skipped; // rows another program printed first, left out
};

// One print job over chosen rows of the list, one bill a row, a new page
// between them. Every row stays; each is marked printed (time and template)
// as its bill goes to the device. A job cancelled or failed midway leaves
// marked only what reached paper: on a printer the bills sent before, since
// its queue prints them; on a file none, since the file is not written.
class BatchPrint
{
public:
    BatchPrint(app::AppCore &core, print::PrintDevice &device) : m_core(core), m_device(device) {}

    // Shown before the job when the printer set-up option asks for it; false cancels the job.
    void setPrinterSetup(std::function<bool(bool landscape)> setup) { m_printerSetup = std::move(setup); }
    // Decides whether to print when the printer's paper cannot hold the form (see app::PrintJob).
    void setPaperShort(std::function<bool(const print::PaperFit &)> decide) { m_paperShort = std::move(decide); }
    // Prints a row only when it is still unprinted as its turn comes: the row
    // is claimed in the transaction that marks it, so that another program
    // printing the same list never prints it too.
    void setOnlyUnprinted(bool only) { m_onlyUnprinted = only; }
    // Rows printed again although already printed: the reprint the user agreed to.
    void setReprints(const QSet<qint64> &ids) { m_reprints = ids; }

    // Called with the bills sent so far and the total before each bill and
    // once at the end; false cancels the job, which is then aborted.
    using Progress = std::function<bool(int done, int total)>;

    BatchResult print(const WaybillSide &side, const QList<qint64> &ids, const QStringList &gridColumns,
                      const Progress &progress = {});

private:
    app::AppCore &m_core;
    print::PrintDevice &m_device;
    std::function<bool(bool landscape)> m_printerSetup;
    std::function<bool(const print::PaperFit &)> m_paperShort;
    bool m_onlyUnprinted = false;
    QSet<qint64> m_reprints;
};

} // namespace moque::batch
