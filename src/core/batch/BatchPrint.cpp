/*
 * Builds the values a batch of waybills prints from and drives one print job over the chosen rows
 * of the list. waybillSideFor makes a new waybill's values from a template, its stored options and
 * an optional sender; resetParcelValues puts the per-parcel controls of a window's side back at
 * those start values; billFor writes one recipient row over a side. BatchFeed hands printBills one
 * bill per row, marking each row printed in the same step that claims it. Each claim is kept when
 * the next bill is asked for. BatchPrint::print then keeps or restores those marks by how the job
 * ended.
 */
#include "batch/BatchPrint.h"

#include "app/AppCore.h"
#include "app/BillPrinting.h"
#include "common/Dialogs.h"
#include "entry/Amounts.h"
#include "entry/BillFields.h"
#include "entry/BillKind.h"
#include "entry/BillValues.h"
#include "entry/FieldLists.h"
#include "entry/WaybillAids.h"
#include "refdata/PersonStore.h"
#include "store/BoundQuery.h"
#include "templates/PrintItemStore.h"
#include "templates/TemplateCatalog.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

namespace moque::batch {

namespace {

// Written twice in billFor: first from the 目的站 column when the grid shows it, then again once the
// city rule has been applied to whatever it then holds.
const QString destinationControl = QStringLiteral("cbDestSite");
// The only content control whose text is checked for digits and then converted by the amount
// format.
const QString amountControl = QStringLiteral("zdJEDX1");

// Columns copied only while the grid shows them, in the order they are copied.
struct ShownColumn
{
    const char *column;
    const char *control;
};
// resetParcelValues resets every control here, but billFor copies a column only while gridShows
// finds it among the visible columns.
constexpr ShownColumn contentColumns[] = {
    {"内件说明", "zdWPNR"},   {"金额大写1", "zdJEDX1"}, {"件数", "edtAmount"},    {"重量", "edtWeight"},
    {"费用", "edtMoney"},     {"备注", "zdBz"},         {"代收金额", "zdDaisJE"}, {"手续费", "zdShouxuFee"},
    {"体积", "zdTiJi"},       {"保价金额", "zdBJJE"},   {"保价费", "zdBJFee"},    {"运费", "zdYunFee"},
    {"送货费", "zdSongHFee"}, {"加急费", "zdJiaJiFee"}, {"其他费", "zdQiTaFee"},  {"包装费", "zdBaoZFee"},
    {"自定义3", "zdDef3"},    {"自定义4", "zdDef4"},    {"自定义5", "zdDef5"},
};

// The tracking number belongs to one parcel as much as the contents do.
const QString trackingNumberControl = QStringLiteral("zdPJBH");

// A per-template option as stored; empty when never stored.
QString templateOption(QSqlDatabase db, int templateId, const QString &name)
{
    // Matches the option name case-insensitively and takes the first row found. A failed query or
    // a missing row gives the empty text, so any test against "1" is then false.
    QSqlQuery q(db);
    return store::execBound(q, QStringLiteral("select DMValue from DMTable where CheckTypeId=? and upper(DMName)=upper(?)"),
                            QVariantList{templateId, name})
                   && q.next()
               ? q.value(0).toString()
               : QString();
}

} // namespace

// An empty name goes through the kind's default template id, and an id of 0 or less ends in
// kind.noTemplateMessage. A sender is loaded only for senderId above 0, and only a load that
// returns exactly 1 is accepted.
std::optional<WaybillSide> waybillSideFor(app::AppCore &core, const QString &templateName, int senderId,
                                          QString *error)
{
    const entry::BillKind &kind = entry::waybillKind();
    templates::TemplateCatalog catalog(core.db(), core.dialogs(), core.store());
    std::optional<templates::TemplateRow> tpl;
    if (templateName.isEmpty()) {
        const int id = catalog.defaultTemplateId(kind.name);
        tpl = id > 0 ? catalog.templateById(id) : std::nullopt;
    } else {
        tpl = catalog.templateByFullName(templateName);
        // A template found by full name must still be of the waybill kind. Any other kind is
        // refused rather than printed.
        if (tpl && tpl->kind != kind.name) {
            if (error)
                *error = QStringLiteral("%1 is not a %2 template").arg(templateName, kind.name);
            return std::nullopt;
        }
    }
    if (!tpl) {
        if (error)
            *error = templateName.isEmpty() ? kind.noTemplateMessage
                                            : QStringLiteral("unknown template: %1").arg(templateName);
        return std::nullopt;
    }
    refdata::Person sender;
    if (senderId > 0) {
        sender.setID(senderId);
        if (refdata::PersonStore(core.db()).loadById(sender) != 1) {
            if (error)
                *error = QStringLiteral("no address book entry %1").arg(senderId);
            return std::nullopt;
        }
    }

    WaybillSide side;
    side.templateId = tpl->id;
    side.templateName = tpl->fullName;
    const templates::PrintItemSet items = templates::PrintItemStore(core.db()).itemsOf(tpl->id);
    // A control is on the form when the template shows its item.
    const auto shown = [&](const QString &control) {
        const templates::PrintItem *item = items.find(control);
        return item && item->needShow != 0;
    };
    // Only the stored text "1" turns these options on. Any other text, or none, leaves them off.
    const bool printDate = templateOption(core.db(), tpl->id, QStringLiteral("cfgWantPrintRQ")) == QLatin1String("1");
    side.destinationIsCity = templateOption(core.db(), tpl->id, QStringLiteral("cfgDestSiteIsCity")) == QLatin1String("1");
    side.amountFormat = templateOption(core.db(), tpl->id, QStringLiteral("cfgJEDXFormat"));
    // No stored choice means the plain (lower-case) amount is printed.
    if (side.amountFormat.isEmpty())
        side.amountFormat = QStringLiteral("打印小写金额");

    // A new waybill: every control empty or at its start value, the date boxes on today.
    const entry::BillFields &fields = kind.fields;
    const entry::DateBoxes today = entry::dateBoxes(QDate::currentDate());
    for (const entry::BillField &f : fields) {
        if (f.name.isEmpty())
            continue;
        // Date boxes other than Time get today's part but show only when dates are printed. Other
        // fields start empty: a field with no date box shows as the template says, and a Time box
        // only when dates are printed as well.
        if (f.dateBox != entry::BillField::DateBox::None && f.dateBox != entry::BillField::DateBox::Time)
            side.values.set(f.name, today.of(f.dateBox), printDate && shown(f.name));
        else
            side.values.set(f.name, QString(), shown(f.name) && (printDate || f.dateBox == entry::BillField::DateBox::None));
    }
    // Runs after the empty start values, so a template's init value replaces them.
    for (const templates::PrintItem &item : items.items())
        if (!item.initValue.isEmpty())
            side.values.set(item.name, item.initValue, shown(item.name));
    const entry::FieldLists lists(core.db(), kind);
    // A list whose first entry is the default fills the field only while it is still empty after
    // the init values.
    for (const entry::BillField &f : fields) {
        if (!f.list.firstByDefault || !side.values.value(f.name).text.isEmpty())
            continue;
        // The lookup passed in returns the empty text for every name it is asked about.
        const auto values = lists.values(f, tpl->id, [](const QString &) { return QString(); });
        if (values && !values->isEmpty())
            side.values.set(f.name, values->first(), shown(f.name));
    }
    // One DEFCHECK control per option caption, numbered from 0, each starting empty.
    for (int i = 0; i < entry::optionCaptions(tpl->checkBoxes).size(); ++i) {
        const QString name = QStringLiteral("DEFCHECK%1").arg(i);
        side.values.set(name, QString(), shown(name));
    }
    // Set last, so the sender's own-party texts replace any init or list value in those controls.
    if (senderId > 0)
        for (const entry::BillField &f : entry::partyFields(fields, entry::BillField::Party::Own, true))
            side.values.set(f.name, sender.text(*f.role), shown(f.name));
    return side;
}

void resetParcelValues(WaybillSide &side, const WaybillSide &newWaybill)
{
    // Takes only the text from the new waybill. Whether a control shows stays as the side has it.
    const auto reset = [&](const QString &control) {
        const print::FieldValue start = newWaybill.values.value(control);
        side.values.set(control, start.text, side.values.value(control).shown);
    };
    reset(trackingNumberControl);
    for (const ShownColumn &c : contentColumns)
        reset(QString::fromLatin1(c.control));
}

print::MapValueSource billFor(const WaybillSide &side, const std::optional<Receiver> &row,
                              const QStringList &gridColumns)
{
    // Starts from a copy of the side, so every control the row does not touch keeps the window's
    // value.
    print::MapValueSource bill = side.values;
    const auto write = [&](const QString &control, const QString &text) {
        bill.set(control, text, side.values.value(control).shown);
    };
    // With no row every column reads as empty, which empties the recipient fields.
    const auto column = [&](const char *name) { return row ? row->value(QString::fromUtf8(name)) : QString(); };
    const auto gridShows = [&](const QString &name) {
        // Starts at 1, so the grid's first column never counts as shown. 目的地 in the grid stands
        // for the 目的站 column.
        for (qsizetype i = 1; i < gridColumns.size(); ++i) {
            const QString c = gridColumns[i] == QStringLiteral("目的地") ? QStringLiteral("目的站") : gridColumns[i];
            if (c == name)
                return true;
        }
        return false;
    };

    write(QStringLiteral("zdSKR"), column("全称"));
    write(QStringLiteral("zdSKRLXR"), column("联系人"));
    // With the handset box off the form the handset rides along in the phone box.
    QString phone = column("电话");
    const QString mobile = column("手机");
    // With the handset box hidden the mobile is appended to the phone box. For example, phone
    // "123" and mobile "139" give "123/139", and an empty phone gives "139".
    if (!side.values.value(QStringLiteral("skrHandset")).shown && !mobile.isEmpty())
        phone = phone.isEmpty() ? mobile : phone + QLatin1Char('/') + mobile;
    write(QStringLiteral("zdskrDH"), phone);
    write(QStringLiteral("skrHandset"), mobile);
    write(QStringLiteral("edtCountryDest"), column("国家"));
    write(QStringLiteral("zdSKRS"), column("省"));
    if (gridShows(QStringLiteral("目的站")))
        write(destinationControl, column("目的站"));
    const QString city = column("市");
    write(QStringLiteral("zdSKRXS"), city);
    // The city rule gets the destination as it stands after the column write above, or the
    // window's own value when the grid hides 目的站.
    write(destinationControl,
          entry::destinationAfterCityChange(side.destinationIsCity, bill.value(destinationControl).text, city));
    write(QStringLiteral("edtSJRTown"), column("镇区"));
    write(QStringLiteral("zdSkrDZ"), column("地址"));
    write(QStringLiteral("zdSKRYB"), column("邮编"));

    // Amount text is kept only when it is all digits. For example, "120" stays, while "12.5" or
    // "120元" is cleared.
    static const QRegularExpression digitsOnly(QStringLiteral("^[0-9]+$"));
    bool amountWritten = false;
    for (const ShownColumn &c : contentColumns) {
        const QString name = QString::fromUtf8(c.column);
        if (!gridShows(name))
            continue;
        QString text = column(c.column);
        if (QLatin1String(c.control) == amountControl) {
            if (!digitsOnly.match(text).hasMatch())
                text.clear();
            // Set even when the text was cleared, so an empty amount is also passed through the
            // conversion.
            amountWritten = true;
        }
        write(QString::fromLatin1(c.control), text);
    }
    // The capital amount box converts what was written into it, as on leaving it.
    if (amountWritten) {
        // Uses the template's chosen format. When the conversion fails, the digits written above
        // stay as they are.
        const entry::AmountText converted = entry::waybillAmount(bill.value(amountControl).text, side.amountFormat);
        if (converted.ok())
            write(amountControl, converted.text);
    }
    return bill;
}

namespace {

// The rows of a batch, each claimed and marked printed as its bill goes to the
// job. A claim becomes a mark once the page for its bill was opened.
class BatchFeed : public app::BillFeed
{
public:
    // Holds references to the side, the IDs, the grid columns, the progress callback and the
    // result, so all of them must outlive the feed, as the locals of BatchPrint::print do.
    BatchFeed(app::AppCore &core, const WaybillSide &side, const QList<qint64> &ids, const QStringList &gridColumns,
              const BatchPrint::Progress &progress, BatchResult &result)
        : m_core(core)
        , m_list(core.db())
        , m_side(side)
        , m_ids(ids)
        , m_gridColumns(gridColumns)
        , m_progress(progress)
        , m_result(result)
    {
    }

    bool onlyUnprinted = false;
    // IDs printed even though already marked. No claim is made for them, so their mark is simply
    // overwritten.
    QSet<qint64> reprints;
    // Stays Failed unless stop() records another status.
    BatchResult::Status stopStatus = BatchResult::Status::Failed;

    Step next(app::BillToPrint &bill) override
    {
        // Being asked for another bill means the last one reached the job, so its claim becomes a
        // mark first.
        keepClaim();
        const int total = int(m_ids.size());
        if (m_index == total) {
            // The end also goes through the progress callback as (total, total), so a cancel at
            // that point still stops the job.
            if (m_progress && !m_progress(total, total))
                return stop(BatchResult::Status::Cancelled);
            return Step::End;
        }
        const qint64 id = m_ids[m_index];
        if (m_progress && !m_progress(m_index, total))
            return stop(BatchResult::Status::Cancelled);
        // Advanced before marking, so a row that failed or was skipped is never tried again.
        ++m_index;
        QString error;
        const bool claiming = onlyUnprinted && !reprints.contains(id);
        const std::optional<QList<MarkedRow>> claim =
            m_list.markPrinted({id}, m_side.templateName, QDateTime::currentDateTime(), claiming, &error);
        if (!claim) {
            m_core.dialogs().error(QStringLiteral("错误，") + error);
            return stop(BatchResult::Status::Failed);
        }
        // The row was already printed, or is gone, so another program's claim stands and this row
        // is left out.
        if (claiming && claim->isEmpty()) {
            m_result.skipped << id;
            return Step::Skip;
        }
        const std::optional<Receiver> row = m_list.row(id);
        if (!row) {
            m_core.dialogs().info(QStringLiteral("调用错误，找不到记录，编号=") + QString::number(id));
            // The bill is still sent, and billFor with no row empties the recipient fields.
            m_result.missing << id;
        }
        // Held as pending until the next call keeps it or a failed page drops it. At most one
        // claim is pending at a time.
        m_claim = *claim;
        m_bill = billFor(m_side, row, m_gridColumns);
        // The job reads the bill through this pointer, which is why m_bill is a member: it has to
        // stay alive past this call, and the next call overwrites it.
        bill.values = &m_bill;
        return Step::Send;
    }

    // The bill last given reached the job.
    void keepClaim()
    {
        if (m_claim) {
            m_marked << *m_claim;
            m_claim.reset();
        }
    }
    // The page for the bill last given could not be opened: its row is as before.
    void dropClaim()
    {
        if (m_claim) {
            // Writes back the marks the claimed rows had before this job, so a row not printed
            // before is unprinted again.
            unmark(*m_claim);
            m_claim.reset();
        }
    }
    void unmark(const QList<MarkedRow> &rows)
    {
        QString error;
        // A failed restore is only reported; the rows keep this job's mark.
        if (!m_list.restoreMarks(rows, &error))
            m_core.dialogs().error(QStringLiteral("错误，") + error);
    }
    // Returned by reference so print() can undo the marks and then empty the list.
    QList<MarkedRow> &marked() { return m_marked; }

private:
    Step stop(BatchResult::Status status)
    {
        stopStatus = status;
        return Step::Stop;
    }

    app::AppCore &m_core;
    BatchList m_list;
    const WaybillSide &m_side;
    const QList<qint64> &m_ids;
    const QStringList &m_gridColumns;
    const BatchPrint::Progress &m_progress;
    BatchResult &m_result;
    int m_index = 0;
    std::optional<QList<MarkedRow>> m_claim;
    QList<MarkedRow> m_marked; // the rows this job marked, with the marks they had
    print::MapValueSource m_bill;
};

} // namespace

BatchResult BatchPrint::print(const WaybillSide &side, const QList<qint64> &ids, const QStringList &gridColumns,
                              const Progress &progress)
{
    // With no IDs the result keeps its defaults: status Failed and nothing printed or marked.
    BatchResult result;
    const int total = int(ids.size());
    if (total == 0)
        return result;
    BatchFeed feed(m_core, side, ids, gridColumns, progress, result);
    feed.onlyUnprinted = m_onlyUnprinted;
    feed.reprints = m_reprints;
    app::PrintRequest request;
    request.templateId = side.templateId;
    request.templateName = side.templateName;
    request.copies = 0;
    // The text names the bill count, so 3 rows give "共3张".
    request.queueBills = QStringLiteral("共%1张").arg(total);
    request.printerSetup = m_printerSetup;
    request.paperShort = m_paperShort;
    // printBills pulls the bills from feed.next() and reports how the job ended.
    const app::PrintOutcome outcome = app::printBills(m_core, m_device, request, feed);
    result.itemsOk = outcome.itemsOk;
    switch (outcome.status) {
    case app::PrintOutcome::Status::NotStarted:
        // The status stays Failed and nothing is marked, because no claim was ever kept.
        feed.dropClaim(); // the first bill's row, claimed before the device refused to open
        return result;
    case app::PrintOutcome::Status::PageFailed:
        feed.dropClaim(); // the job has shown the device's failure and aborted before this bill
        // Overrides a Cancelled that progress may have recorded, then continues as a stopped job.
        feed.stopStatus = BatchResult::Status::Failed;
        [[fallthrough]];
    case app::PrintOutcome::Status::Stopped:
        // A file is not written when its job stops; a printer's queue prints what it was sent.
        if (!m_device.isPrinter()) {
            // On a file every kept mark is undone and the list emptied, so marked comes out 0. On
            // a printer the marks stay, because those bills were sent.
            feed.unmark(feed.marked());
            feed.marked().clear();
        }
        result.status = feed.stopStatus;
        result.marked = int(feed.marked().size());
        return result;
    // Every row was skipped, so the job counts as printed with 0 bills.
    case app::PrintOutcome::Status::NothingSent:
        // Another program printed every row first: no empty page is made.
        result.status = BatchResult::Status::Printed;
        return result;
    case app::PrintOutcome::Status::EndFailed:
        // Nothing of the job reached the printer or the file.
        feed.keepClaim();
        feed.unmark(feed.marked());
        return result;
    case app::PrintOutcome::Status::Printed:
        break;
    }
    // Keeps any claim still pending, so the last bill's row is counted in marked.
    feed.keepClaim();
    result.status = BatchResult::Status::Printed;
    result.printed = outcome.sent;
    result.marked = int(feed.marked().size());
    return result;
}

} // namespace moque::batch
