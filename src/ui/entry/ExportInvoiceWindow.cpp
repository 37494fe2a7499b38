/*
 * Runs the export invoice kind, with the window as its own KindAids. It adds the date, look,
 * currency and rate options to the strip and keeps the goods lines and totals computed: each
 * line's quantity and price give its sum through exportLineSum, then the sums and the rate box
 * feed exportTotals and the FOB values feed fobTotals, both shaped by look(). setCurrency holds
 * the chosen currency, its code and the rate in members and fills the strip's rate from this run's
 * session or the kept options. The buyer's name pulls address-book details and remembers what it
 * filled, so a later name change removes only those.
 */
#include "ui/entry/ExportInvoiceWindow.h"

#include "app/AppCore.h"
#include "common/Dialogs.h"
#include "entry/ExportInvoiceAids.h"
#include "entry/InvoiceControls.h"
#include "entry/InvoiceOptions.h"
#include "entry/NumberedFields.h"
#include "entry/ReceiptAids.h"
#include "refdata/Currencies.h"
#include "ui/entry/OptionStrip.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace moque::ui {

using entry::BillField;
using refdata::Person;
using Party = entry::BillField::Party;

namespace {

// kBuyer is required to save and watched for name changes, kSeller may get the default issuer on
// open, kNumber gets 发票编号, and kForeign and kFob receive the sales and FOB totals.
const QString kBuyer = QStringLiteral("zdGouHComp");
const QString kSeller = QStringLiteral("zdXiaoHComp");
const QString kNumber = QStringLiteral("zdCheckNo");
const QString kForeign = QStringLiteral("zdWaiHJXX");
const QString kFob = QStringLiteral("zdFobWaiHJXX");
// What the buyer's name brings from the address book.
const QList<refdata::Person::Field> kBuyerDetails{refdata::Person::Address, refdata::Person::BankAccount,
                                                    refdata::Person::Bank, refdata::Person::Phone};



// The goods line of a numbered field such as zdPrice3, or 0.
int lineOf(const QString &name, const char *prefix)
{
    // Anything numberOf gives above kExportLines becomes 0, so a higher-numbered field counts as
    // no goods line.
    const int line = entry::numberOf(name, prefix);
    return line <= entry::kExportLines ? line : 0;
}

} // namespace

ExportInvoiceWindow::ExportInvoiceWindow(app::AppCore &core, QWidget *parent)
    : EntryWindow(core, entry::exportInvoiceKind(), parent)
    , m_currencies(core.db())
{
    // m_currencies is initialised before this call, so the aids setUp reaches can already use it.
    setUp(*this);
}

QString ExportInvoiceWindow::kindName()
{
    return entry::exportInvoiceKind().name;
}

void ExportInvoiceWindow::setSender(const std::optional<Person> &person)
{
    // An empty person leaves the current sender in place, unlike setParty, which clears on none.
    if (person)
        setParty(Party::Own, person);
}

void ExportInvoiceWindow::setReceiver(const std::optional<Person> &person)
{
    if (person)
        setParty(Party::Partner, person);
}

void ExportInvoiceWindow::addStripOptions(OptionStrip *strip)
{
    // A remembered box starts ticked unless its stored value is off.
    const auto box = [strip](QCheckBox *&member, const char *name, const QString &caption, bool remembered) {
        member = new QCheckBox(caption);
        member->setObjectName(QString::fromLatin1(name));
        strip->addOption(member, remembered);
        if (remembered)
            OptionStrip::tickedUnlessStoredOff(member);
    };
    // Not remembered and not ticked here, so it starts off.
    box(m_noPrintDate, "cfgNoPrtDate", QStringLiteral("不打印出票日期"), false);
    m_noPrintDate->setToolTip(QStringLiteral("如果一直不打印日期，可到设计模式中隐藏日期项目"));
    strip->addOption(new QLabel(QStringLiteral("日期格式：")), false);
    m_dateFormat = new QComboBox;
    m_dateFormat->setObjectName(QStringLiteral("cfgDateFormat"));
    m_dateFormat->addItems(entry::invoiceDateFormats());
    m_dateFormat->setCurrentText(entry::defaultDateFormat());
    strip->addOption(m_dateFormat, true);
    box(m_capitalWithCurrencyName, "cfgJEDXWithMoneyName", QStringLiteral("大写前置币种"), true);
    m_capitalWithCurrencyName->setToolTip(QStringLiteral("大写金额前附带币种名"));
    box(m_rmbCapitalWithRmb, "cfgRMBJEDXWithRMB", QStringLiteral("人民币大写带\"人民币\""), true);
    box(m_totalWithCurrency, "cfgTotalJEWithSheep", QStringLiteral("合计小写带币种"), true);
    strip->startRow();
    strip->addOption(new QLabel(QStringLiteral("外币币种:")), false);
    m_currency = new QComboBox;
    m_currency->setObjectName(QStringLiteral("cfgMoneyType"));
    const QStringList currencies = m_currencies.loadMoneyTypeList();
    m_currency->addItems(currencies);
    m_currency->setCurrentText(entry::exportStartCurrency(currencies));
    strip->addOption(m_currency, true);
    // The currency combo is stored under cfgDefaultMoney rather than its object name.
    OptionStrip::rememberAs(m_currency, QStringLiteral("cfgDefaultMoney"));
    strip->addOption(new QLabel(QStringLiteral("汇率:")), false);
    m_typedRate = new QLineEdit;
    m_typedRate->setObjectName(QStringLiteral("edtHuiLv"));
    m_typedRate->setToolTip(QStringLiteral("汇率格式(如: 100:670)"));
    strip->addOption(m_typedRate, false);

    // Before the strip's own handler, which shows that the options are kept.
    connect(strip, &OptionStrip::rememberRequested, this, &ExportInvoiceWindow::rememberRate);
    // look() reads these three boxes, so toggling any of them recomputes every total with
    // messages.
    for (QCheckBox *look : {m_capitalWithCurrencyName, m_rmbCapitalWithRmb, m_totalWithCurrency})
        connect(look, &QCheckBox::toggled, this, &ExportInvoiceWindow::recomputeAll);
    connect(m_noPrintDate, &QCheckBox::toggled, this, &ExportInvoiceWindow::applyPrintDateOption);
    connect(m_dateFormat, &QComboBox::currentTextChanged, this, [this] { rewriteDateBoxes(); });
    connect(m_currency, &QComboBox::currentTextChanged, this, &ExportInvoiceWindow::currencyChosen);
    // Each keystroke copies a complete rate quietly; finishing the edit recomputes with messages.
    connect(m_typedRate, &QLineEdit::textChanged, this, &ExportInvoiceWindow::rateTyped);
    connect(m_typedRate, &QLineEdit::editingFinished, this, &ExportInvoiceWindow::rateConfirmed);
}

void ExportInvoiceWindow::connectKindAids()
{
    for (int line = 1; line <= entry::kExportLines; ++line)
        if (auto *quantity = qobject_cast<QLineEdit *>(control(entry::numbered("zdAmount", line))))
            quantity->setMaxLength(entry::kExportQuantityLength);
    if (auto *buyer = qobject_cast<QComboBox *>(control(kBuyer)))
        connect(buyer, &QComboBox::editTextChanged, this, &ExportInvoiceWindow::buyerNameChanged);
}

void ExportInvoiceWindow::applyTemplateAids()
{
    // After a template is applied, the date option is applied again and the currency set again,
    // which refills the rate and recomputes every total.
    applyPrintDateOption();
    currencyChosen();
}

entry::ExportLook ExportInvoiceWindow::look() const
{
    // The currency name and code come from setCurrency; before any currency is set both are empty.
    entry::ExportLook look;
    look.totalWithCurrency = m_totalWithCurrency->isChecked();
    look.capitalWithCurrencyName = m_capitalWithCurrencyName->isChecked();
    look.rmbCapitalWithRmb = m_rmbCapitalWithRmb->isChecked();
    look.currencyName = m_moneyName;
    look.currencyCode = m_moneyCode;
    return look;
}

bool ExportInvoiceWindow::computeLine(int line)
{
    const entry::ExportLine sum =
        entry::exportLineSum(text(entry::numbered("zdAmount", line)).trimmed(), text(entry::numbered("zdPrice", line)).trimmed());
    // A bad quantity or price shows exportLineSum's error and leaves the sum box as it was; false
    // keeps fieldEvent from recomputing the sales totals.
    if (!sum.error.isEmpty()) {
        core().dialogs().info(sum.error);
        return false;
    }
    setText(entry::numbered("zdSum", line), sum.amount);
    return true;
}

void ExportInvoiceWindow::recomputeSales()
{
    QStringList messages;
    showSales(messages);
    showMessages(messages);
}

void ExportInvoiceWindow::recomputeFob()
{
    QStringList messages;
    showFob(messages);
    showMessages(messages);
}

// quiet collects the messages but drops them; rateTyped uses it so that typing raises no message
// box.
void ExportInvoiceWindow::recomputeAll(bool quiet)
{
    QStringList messages;
    showSales(messages);
    showFob(messages);
    if (!quiet)
        showMessages(messages);
}

// Each distinct non-empty message is shown once: sales and FOB both giving the same rate message
// raise one box, and an empty rateMessage raises none.
void ExportInvoiceWindow::showMessages(const QStringList &messages)
{
    QStringList shown;
    for (const QString &message : messages) {
        if (message.isEmpty() || shown.contains(message))
            continue;
        shown << message;
        core().dialogs().info(message);
    }
}

void ExportInvoiceWindow::showSales(QStringList &messages)
{
    QStringList sums;
    for (int line = 1; line <= entry::kExportLines; ++line)
        sums << text(entry::numbered("zdSum", line));
    // The rate box text goes in as it stands; the cleaned rate is written back only when it
    // differs from it.
    const entry::ExportTotals totals = entry::exportTotals(sums, text(entry::control::rate), look());
    // On a bad line that line's sum is emptied and focused and no total is written, so the old
    // totals stay until the line is put right.
    if (totals.badLine > 0) {
        messages << totals.message;
        const QString bad = entry::numbered("zdSum", totals.badLine);
        setText(bad, QString());
        if (QWidget *w = control(bad))
            w->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (totals.cleanedRate != text(entry::control::rate))
        setText(entry::control::rate, totals.cleanedRate);
    setText(kForeign, totals.foreign);
    setText(QStringLiteral("ZDWAIHJDX"), totals.foreignCapital);
    setText(QStringLiteral("zdRmbHJXX"), totals.rmb);
    setText(QStringLiteral("zdRmbHJDX"), totals.rmbCapital);
    messages << totals.rateMessage;
}

void ExportInvoiceWindow::showFob(QStringList &messages)
{
    QStringList values;
    for (int line = 1; line <= entry::kExportLines; ++line)
        values << text(entry::numbered("zdD2Price", line));
    const entry::FobTotals totals = entry::fobTotals(values, text(entry::control::rate), look());
    if (totals.badLine > 0) {
        messages << totals.message;
        const QString bad = entry::numbered("zdD2Price", totals.badLine);
        setText(bad, QString());
        if (QWidget *w = control(bad))
            w->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Unlike the sales path, an empty cleaned rate from fobTotals leaves the rate box alone.
    if (!totals.cleanedRate.isEmpty() && totals.cleanedRate != text(entry::control::rate))
        setText(entry::control::rate, totals.cleanedRate);
    setText(kFob, totals.foreign);
    setText(QStringLiteral("zdFobRmbHJXX"), totals.rmb);
    messages << totals.rateMessage;
}

// A rate typed on the strip goes into the rate box once both numbers are
// there; what is wrong with it shows when the typing is done, not at every key.
void ExportInvoiceWindow::rateTyped()
{
    // Only a new, complete rate reaches the rate box; it is then noted for the currency and all
    // totals recompute without messages.
    if (copyTypedRate()) {
        noteRateUsed();
        recomputeAll(true);
    }
}

void ExportInvoiceWindow::noteRateUsed()
{
    const QString rate = text(entry::control::rate).trimmed();
    // Only a complete rate with a currency named is kept in the session's exchangeRates, where
    // setCurrency finds it again for that currency during this run.
    if (entry::typedRate(rate).complete && !m_moneyName.isEmpty())
        core().session().exchangeRates.insert(m_moneyName, rate);
}

void ExportInvoiceWindow::rateConfirmed()
{
    // Leaving the box for the message box itself confirms nothing new.
    if (m_typedRate->text() == m_confirmedRate)
        return;
    // Recorded before recomputing, so the same text is not confirmed twice.
    m_confirmedRate = m_typedRate->text();
    recomputeAll();
}

bool ExportInvoiceWindow::copyTypedRate()
{
    // Returns true only when the rate box got new text. The strip shows typedRate's reshaped text
    // with its signals blocked, so rateTyped does not run again; an incomplete rate, or one equal
    // to the box, changes nothing.
    const QString typed = m_typedRate->text();
    if (typed == text(entry::control::rate))
        return false;
    const entry::TypedRate rate = entry::typedRate(typed);
    if (rate.text != typed) {
        const QSignalBlocker blocker(m_typedRate);
        m_typedRate->setText(rate.text);
    }
    if (!rate.complete || rate.text == text(entry::control::rate))
        return false;
    setText(entry::control::rate, rate.text);
    return true;
}

void ExportInvoiceWindow::currencyChosen()
{
    setCurrency(m_currency->currentText());
    recomputeAll();
}

// The currency with its code and its rate: the one last used with it in this
// run, else the one kept for it ("100:100" when none).
void ExportInvoiceWindow::setCurrency(const QString &name)
{
    // The combo and the strip's rate are set with signals blocked, so neither currencyChosen nor
    // rateTyped runs from inside. m_confirmedRate takes the new text, so finishing the edit
    // unchanged recomputes nothing, and copyTypedRate then moves a complete rate into the rate
    // box.
    m_moneyName = name.trimmed();
    m_moneyCode = m_currencies.getMoneyCodeByName(m_moneyName);
    {
        const QSignalBlocker blocker(m_currency);
        m_currency->setCurrentText(m_moneyName);
    }
    setText(QStringLiteral("zdWaiBiName"), m_moneyName);
    {
        const QSignalBlocker blocker(m_typedRate);
        const QString used = core().session().exchangeRates.value(m_moneyName);
        m_typedRate->setText(used.isEmpty() ? entry::keptRate(core().options(), m_moneyName) : used);
    }
    m_confirmedRate = m_typedRate->text();
    copyTypedRate();
}

void ExportInvoiceWindow::rememberRate()
{
    const QString rate = m_typedRate->text();
    // Only text with a colon is kept, under the currency's name as its option key; with no
    // currency set nothing is kept.
    if (rate.contains(u':') && !m_moneyName.isEmpty())
        core().options().setConfigByname(m_moneyName, rate);
}

// Every change of the buyer's name brings that entry's address, bank and phone.
// A name emptied empties them; a name of no entry takes away what the previous
// buyer's entry put there and keeps what the clerk typed.
void ExportInvoiceWindow::buyerNameChanged(const QString &name)
{
    // While a saved bill loads, the name fills nothing here; refillUnsavedDetails sets the details
    // instead.
    if (state().isLoading())
        return;
    // E.g. buyer A's entry filled the phone, then a name with no entry is typed: the phone is
    // emptied if it still shows A's phone and kept if the clerk changed it.
    const std::optional<Person> entry = entry::lastEntryNamed(core().db(), name);
    const bool emptied = name.trimmed().isEmpty();
    QHash<Person::Field, QString> filled;
    for (const Person::Field role : kBuyerDetails) {
        const QString box = entry::partyControl(kind().fields, Party::Partner, role);
        if (entry) {
            setText(box, entry->text(role));
            filled.insert(role, entry->text(role));
        } else if (emptied || (m_buyerFilled.contains(role) && text(box) == m_buyerFilled.value(role))) {
            setText(box, QString());
        }
    }
    // Replaced, not merged: after a name with no entry nothing is recorded, so the next change
    // clears nothing.
    m_buyerFilled = filled;
}

void ExportInvoiceWindow::applyPrintDateOption()
{
    // Ticked, the date boxes and the date line are hidden together; unticked, they are placed
    // again from the template and rewritten. The fixed parts follow either way, so the date
    // picker's visibility goes with showsDatePicker.
    QStringList dates = entry::fieldNames(entry::dateBoxFields(kind().fields));
    dates << entry::control::dateLine;
    if (m_noPrintDate->isChecked()) {
        for (const QString &name : std::as_const(dates))
            if (QWidget *w = control(name))
                w->hide();
    } else {
        placeControls(dates);
        rewriteDateBoxes();
    }
    placeFixedParts();
}

bool ExportInvoiceWindow::showsDatePicker() const
{
    return !m_noPrintDate->isChecked();
}

bool ExportInvoiceWindow::writeOwnDateBoxes(const QDate &date)
{
    // An invalid date empties every date box and the date line. The line joins the picked date to
    // the current time of day in the strip's format, which is empty before the strip exists.
    const entry::DateBoxes boxes = date.isValid() ? entry::receiptDateBoxes(date, false) : entry::DateBoxes{};
    for (const BillField &box : entry::dateBoxFields(kind().fields))
        setText(box.name, boxes.of(box.dateBox));
    const QString format = m_dateFormat ? m_dateFormat->currentText() : QString();
    setText(entry::control::dateLine,
            date.isValid() ? entry::billDateLine(QDateTime(date, QTime::currentTime()), format) : QString());
    return true;
}

// Leaving a quantity or price computes its line and the totals; leaving a
// FOB value or the rate its totals. A message box taking the focus is no leaving.
void ExportInvoiceWindow::fieldEvent(const BillField &field, QWidget *, QEvent *event)
{
    // A click on either total box recomputes that total. Only a focus loss drives the rest, and a
    // loss to another window or a popup is ignored, so a message box raised by the computing does
    // not start it again.
    if (event->type() == QEvent::MouseButtonPress) {
        if (field.name == kForeign)
            recomputeSales();
        else if (field.name == kFob)
            recomputeFob();
        return;
    }
    if (event->type() != QEvent::FocusOut)
        return;
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return;
    // A field is tried as a quantity, then as a price; either one that gives a line has its line
    // computed before the sales totals.
    int line = lineOf(field.name, "zdAmount");
    if (line == 0)
        line = lineOf(field.name, "zdPrice");
    if (line > 0) {
        if (computeLine(line))
            recomputeSales();
    } else if (lineOf(field.name, "zdD2Price")) {
        recomputeFob();
    } else if (field.name == entry::control::rate) {
        // Leaving the rate box recomputes with messages, then notes the rate for the currency.
        recomputeAll();
        noteRateUsed();
    }
}

bool ExportInvoiceWindow::saveRefused()
{
    // An empty buyer is reported before an empty foreign total; true stops the save.
    if (text(kBuyer).trimmed().isEmpty()) {
        core().dialogs().info(QStringLiteral("购货单位不能为空"));
        return true;
    }
    if (text(kForeign).trimmed().isEmpty()) {
        core().dialogs().info(QStringLiteral("购货及金额项目必须填写才能保存~"));
        return true;
    }
    return false;
}

void ExportInvoiceWindow::addKindColumns(QHash<QString, QString> &row)
{
    // The rate is noted first, so the session keeps the rate saved with the bill; both totals are
    // stored with the currency code prefix removed.
    noteRateUsed();
    row.insert(QStringLiteral("币种"), m_moneyName);
    row.insert(QStringLiteral("金额合计"), entry::withoutCurrencyPrefix(text(kForeign), m_moneyCode));
    row.insert(QStringLiteral("离岸价合计"), entry::withoutCurrencyPrefix(text(kFob), m_moneyCode));
}

// The table keeps no bank details of either party: they come again from the
// address book entry of the name the invoice was saved with, so that the
// invoice prints again as it printed. A name of no entry leaves them empty.
void ExportInvoiceWindow::refillUnsavedDetails(const QList<Party> &parties)
{
    // For the partner, m_buyerFilled is rebuilt from the entry, so a later change of the buyer's
    // name treats these details as filled from the address book.
    for (const Party party : parties) {
        const std::optional<Person> entry =
            entry::lastEntryNamed(core().db(), text(entry::partyControl(kind().fields, party, Person::FullName)));
        const QHash<QString, QString> details = entry::unsavedPartyDetails(kind().fields, party, entry);
        for (auto it = details.cbegin(); it != details.cend(); ++it)
            setText(it.key(), it.value());
        if (party == Party::Partner) {
            m_buyerFilled.clear();
            if (entry)
                for (const Person::Field role : kBuyerDetails)
                    m_buyerFilled.insert(role, entry->text(role));
        }
    }
}

// A registered number not filled in yet has its number in 发票编号 only. The
// invoice keeps the currency and the rate it was saved with.
void ExportInvoiceWindow::readKindColumns(const QHash<QString, QString> &row)
{
    // A registered number is issued by the user's own company.
    const app::Session &session = core().session();
    // When the saved state opens the bill fillable, the seller box is empty and the session uses a
    // default issuer, the seller becomes that issuer and only the buyer's details are refilled;
    // otherwise the details of both parties are.
    if (entry::opensFillable(row.value(kind().stateColumn)) && text(kSeller).trimmed().isEmpty()
        && session.params.useDefaultIssuer && session.defaultIssuer) {
        setParty(Party::Own, session.defaultIssuer);
        refillUnsavedDetails({Party::Partner});
    } else {
        refillUnsavedDetails({Party::Own, Party::Partner});
    }
    // 发票编号 fills the number box only when the loaded row left it empty.
    if (text(kNumber).isEmpty())
        setText(kNumber, row.value(QStringLiteral("发票编号")));
    const QString currency = row.value(QStringLiteral("币种")).trimmed();
    // An empty saved currency falls back to the combo's current one. openedRate then picks between
    // the saved 当期汇率 and the rate setCurrency put on the strip; a non-empty result quietly
    // replaces the strip, the confirmed rate and the rate box.
    setCurrency(currency.isEmpty() ? m_currency->currentText() : currency);
    const QString rate = entry::openedRate(row.value(QStringLiteral("当期汇率")), m_typedRate->text());
    if (!rate.isEmpty()) {
        const QSignalBlocker blocker(m_typedRate);
        m_typedRate->setText(rate);
        m_confirmedRate = rate;
        setText(entry::control::rate, rate);
    }
    // Every line's sum is recomputed from its loaded quantity and price, whether or not a line
    // fails, before all totals are recomputed with messages.
    for (int line = 1; line <= entry::kExportLines; ++line)
        computeLine(line);
    recomputeAll();
}

} // namespace moque::ui
