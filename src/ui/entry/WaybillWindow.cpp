/*
 * Adds the waybill's own behaviour to the shared entry window. It adds toolbar buttons and a paste
 * menu, fills the option strip with check boxes and an amount format combo, and reacts to field
 * focus and key events. Each option is connected to a helper that hides or places controls, or
 * rewrites the destination or phone box. The amount in words keeps two values: the figure last
 * typed (m_amountFigure) and the text its conversion produced (m_amountShown). Focus and format
 * changes can then convert again from the figure. batchSide gathers the window's values for batch
 * printing, and showBatchBill writes a batch bill back into the controls.
 */
#include "ui/entry/WaybillWindow.h"

#include "app/AppCore.h"
#include "batch/AddressBlockSplitter.h"
#include "batch/RecipientRecognition.h"
#include "common/Dialogs.h"
#include "entry/Amounts.h"
#include "entry/WaybillAids.h"
#include "refdata/PersonStore.h"
#include "templates/PrintItemStore.h"
#include "templates/TemplateCatalog.h"
#include "ui/entry/OptionStrip.h"
#include "ui/refdata/AddressEntryDialog.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QToolButton>

namespace moque::ui {

using entry::BillField;
using refdata::Person;
using Party = entry::BillField::Party;

namespace {

// The amount typed in figures and shown in words as the option strip says.
const QString kAmountInWords = QStringLiteral("zdJEDX1");
// Name of the destination control. The destination-is-city option and the receiver's city edits
// both rewrite it.
const QString kDestination = QStringLiteral("cbDestSite");

// The combo's items. The chosen text is passed as the format to entry::waybillAmount, and its
// default is "打印小写金额".
const QStringList kAmountFormats{
    QStringLiteral("00000.00  限万位到分"),   QStringLiteral("00000.0   限万位到角"),
    QStringLiteral("00000     限万位无小数"), QStringLiteral("0000.00   限千位到分"),
    QStringLiteral("0000.0    限千位到角"),   QStringLiteral("0000      限千位无小数"),
    QStringLiteral("000.00    限百位到分"),   QStringLiteral("000.0     限百位到角"),
    QStringLiteral("000       限百位无小数"), QStringLiteral("000000.00 限十万位到分"),
    QStringLiteral("000000.0  限十万位到角"), QStringLiteral("000000    限十万位无小数"),
    QStringLiteral("打印小写金额"),           QStringLiteral("打印中国传统大写金额")};

// The control name that the waybill kind's field list gives a party's role, such as the receiver's
// phone.
QString partyField(Party party, Person::Field role)
{
    return entry::partyControl(entry::waybillKind().fields, party, role);
}

} // namespace

WaybillWindow::WaybillWindow(app::AppCore &core, QWidget *parent)
    : EntryWindow(core, entry::waybillKind(), parent)
    , m_recognition(core.db())
    , m_items(core.db())
{
    setUp(*this);
}

QString WaybillWindow::kindName()
{
    return entry::waybillKind().name;
}

void WaybillWindow::addKindButtons()
{
    connect(addToolButton(QStringLiteral("btSaveSKRen"), QStringLiteral("存收件人")), &QToolButton::clicked, this,
            &WaybillWindow::saveReceiverToAddressBook);
    // Clicking the button itself only asks for the recognition window. The arrow's menu, built
    // below, pastes directly.
    QToolButton *paste = addToolButton(QStringLiteral("btPaste"), QStringLiteral("地址串识别(&W)"));
    connect(paste, &QToolButton::clicked, this, &WaybillWindow::addressRecognitionRequested);
    // The arrow beside the button pastes the clipboard straight into one party.
    auto *menu = new QMenu(paste);
    menu->setObjectName(QStringLiteral("pmPaste"));
    // Each menu entry gets an object name and calls pasteClipboardAs with its own party. The party
    // is captured by value, so the two entries stay independent.
    const auto entry = [this, menu](const char *name, const QString &caption, Party party) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, [this, party] { pasteClipboardAs(party); });
    };
    // Partner is the receiver (收件人) and Own is the sender (发件人).
    entry("miPasteToSJR", QStringLiteral("粘贴为收件人"), Party::Partner);
    entry("miPasteToFJR", QStringLiteral("粘贴为发件人"), Party::Own);
    paste->setMenu(menu);
    // With MenuButtonPopup, clicking the button runs its clicked signal, while the arrow opens the
    // menu.
    paste->setPopupMode(QToolButton::MenuButtonPopup);
}

void WaybillWindow::pasteRecognizedParty(Party party, const Person &person)
{
    // A copy is filled in, so the caller's person is untouched. When it has no country, the
    // party's current country box supplies one.
    Person handed = person;
    if (handed.country().isEmpty())
        handed.setCountry(text(partyField(party, Person::Country)));
    setParty(party, handed);
}

void WaybillWindow::pasteClipboardAs(Party party)
{
    // The clipboard text is split into one entry per address block.
    const QStringList addresses = batch::AddressBlockSplitter::split(QGuiApplication::clipboard()->text());
    // Only a single block is filled in directly, and only when recognition finds a contact in it.
    if (addresses.size() == 1) {
        const refdata::WaybillParty person = m_recognition.recipient(addresses.first());
        if (!person.contact().isEmpty()) {
            pasteRecognizedParty(party, person);
            return;
        }
    }
    // Many addresses, none, or one without a contact: the window shows them to choose or correct.
    Q_EMIT addressRecognitionRequested();
}

void WaybillWindow::addStripOptions(OptionStrip *strip)
{
    // Creates a named check box with its tooltip and adds it to the strip. The remembered flag is
    // true for the destination, date and amount format options, so 记住选项 keeps only those with the
    // template.
    const auto box = [strip](const QString &name, const QString &caption, const QString &hint, bool remembered) {
        auto *b = new QCheckBox(caption);
        b->setObjectName(name);
        b->setToolTip(hint);
        strip->addOption(b, remembered);
        return b;
    };
    m_destinationIsCity = box(QStringLiteral("cfgDestSiteIsCity"), QStringLiteral("目的站=城市"), {}, true);
    m_printDate = box(QStringLiteral("cfgWantPrintRQ"), QStringLiteral("打印日期"),
                           QStringLiteral("如果一直不打印日期，可到设计模式中隐藏日期项目"), true);
    strip->addOption(new QLabel(QStringLiteral("金额大写1格式:")), false);
    m_amountFormat = new QComboBox;
    m_amountFormat->setObjectName(QStringLiteral("cfgJEDXFormat"));
    m_amountFormat->addItems(kAmountFormats);
    m_amountFormat->setCurrentText(QStringLiteral("打印小写金额"));
    strip->addOption(m_amountFormat, true);
    m_handsetToPhone = box(QStringLiteral("ckHandset2Phone"), QStringLiteral("合并手机到电话"),
                            QStringLiteral("当手机不可填写时才有效！"), false);
    m_senderOnly = box(QStringLiteral("ckPrintFJROnly"), QStringLiteral("仅打印发件人"),
                           QStringLiteral("国家、省、市、地址、电话、联系人、签名、邮编、(始发站/目的站、快递帐号）"), false);
    m_receiverOnly = box(QStringLiteral("ckPrintSJROnly"), QStringLiteral("仅打印收件方"),
                           QStringLiteral("隐藏发件人信息"), false);

    // Only switching the option on rewrites the destination from its current text and the
    // receiver's city. Switching it off leaves the destination as it is.
    connect(m_destinationIsCity, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            setText(kDestination, entry::destinationWhenOptionOn(text(kDestination),
                                                                 text(partyField(Party::Partner, Person::City))));
    });
    connect(m_printDate, &QCheckBox::toggled, this, &WaybillWindow::applyPrintDateOption);
    // A new format converts the amount again at once; see convertAmount.
    connect(m_amountFormat, &QComboBox::currentIndexChanged, this, &WaybillWindow::convertAmount);
    // The phone is rewritten on both check and uncheck, and mergeHandset is told which one
    // happened.
    connect(m_handsetToPhone, &QCheckBox::toggled, this, [this](bool on) {
        const QString phone = partyField(Party::Partner, Person::Phone);
        setText(phone, entry::mergeHandset(text(phone), text(partyField(Party::Partner, Person::Mobile)), on));
    });
    // "仅打印发件人" hides the receiver's (Partner) fields, and "仅打印收件方" hides the sender's (Own)
    // fields.
    connect(m_senderOnly, &QCheckBox::toggled, this,
            [this] { applyOnePartyOption(Party::Partner, m_senderOnly); });
    connect(m_receiverOnly, &QCheckBox::toggled, this, [this] { applyOnePartyOption(Party::Own, m_receiverOnly); });
}

void WaybillWindow::connectKindAids()
{
    // As the receiver's city is typed, the destination is recomputed, and the helper is told
    // whether the destination-is-city option is on.
    connect(qobject_cast<QLineEdit *>(control(partyField(Party::Partner, Person::City))), &QLineEdit::textChanged,
            this, [this](const QString &city) {
                setText(kDestination, entry::destinationAfterCityChange(m_destinationIsCity->isChecked(),
                                                                        text(kDestination), city));
            });
    // Typing a mobile number copies it into an empty phone box of the same party, without trimming
    // (see copyHandsetToPhone).
    for (const Party party : {Party::Own, Party::Partner})
        connect(qobject_cast<QLineEdit *>(control(partyField(party, Person::Mobile))), &QLineEdit::textChanged, this,
                [this, party] { copyHandsetToPhone(party, false); });
}

void WaybillWindow::applyTemplateAids()
{
    {
        // The signal is blocked, so unchecking resets the box without running its toggled handler,
        // which would rewrite the receiver's phone.
        const QSignalBlocker blocker(m_handsetToPhone);
        m_handsetToPhone->setChecked(false);
    }
    // The date and 仅打印收件方 options are applied again to the controls just placed, and both address
    // boxes get their font refitted.
    applyPrintDateOption();
    applyOnePartyOption(Party::Own, m_receiverOnly);
    for (const Party party : {Party::Own, Party::Partner})
        fitAddressFont(qobject_cast<QPlainTextEdit *>(control(partyField(party, Person::Address))));
}

bool WaybillWindow::showsDatePicker() const
{
    return m_printDate->isChecked();
}

void WaybillWindow::applyPrintDateOption()
{
    // The control names of the kind's date boxes.
    const QStringList dates = entry::fieldNames(entry::dateBoxFields(kind().fields));
    if (m_printDate->isChecked()) {
        // Shown dates are placed from the template and then rewritten. Hidden dates are only
        // hidden. The fixed parts are placed again in both cases.
        placeControls(dates);
        rewriteDateBoxes();
    } else {
        for (const QString &name : dates)
            control(name)->hide();
    }
    placeFixedParts();
}

// "仅打印发件人" hides the receiver's fields, "仅打印收件方" the sender's.
void WaybillWindow::applyOnePartyOption(Party hidden, const QCheckBox *option)
{
    const QStringList names = entry::fieldNames(entry::partyFields(kind().fields, hidden, false));
    // Unchecking puts the hidden party's controls back where the template places them.
    if (option->isChecked()) {
        for (const QString &name : names)
            control(name)->hide();
    } else {
        placeControls(names);
    }
}

void WaybillWindow::fieldEvent(const BillField &field, QWidget *w, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        // Entering a phone box copies the handset in, when the phone is empty apart from
        // whitespace and the handset box is hidden.
        if (field.role == Person::Phone) {
            copyHandsetToPhone(field.party, true);
        } else if (field.name == kAmountInWords && !text(field.name).isEmpty() && !m_amountFigure.isEmpty()) {
            setText(field.name, m_amountFigure);
            static_cast<QLineEdit *>(w)->selectAll();
        }
    } else if (event->type() == QEvent::FocusOut && field.name == kAmountInWords) {
        // Leaving the box takes its text as the new figure, keeps it in the tooltip and converts
        // it.
        m_amountFigure = text(field.name);
        w->setToolTip(m_amountFigure);
        convertAmount();
    } else if (event->type() == QEvent::KeyRelease && field.role == Person::Address) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Only keys that can add or remove a line refit the font.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Backspace || key == Qt::Key_Delete)
            fitAddressFont(static_cast<QPlainTextEdit *>(w));
    }
}

// With the handset box hidden, the handset goes into an empty phone box.
void WaybillWindow::copyHandsetToPhone(Party party, bool trimmed)
{
    const QString phone = partyField(party, Person::Phone);
    const QString handset = partyField(party, Person::Mobile);
    // With trimmed true, a phone box holding only spaces counts as empty. On mobile edits (trimmed
    // false) it does not.
    const QString current = trimmed ? text(phone).trimmed() : text(phone);
    if (current.isEmpty() && control(handset)->isHidden())
        setText(phone, text(handset));
}

void WaybillWindow::convertAmount()
{
    // While the box shows the conversion of the typed figure, a new format
    // converts the figure again: the converted text is no number.
    const QString shown = text(kAmountInWords);
    // For example, typing 123.4 stores the figure "123.4" and puts its words W into the box, with
    // m_amountShown = W. A later format change finds W still shown and converts "123.4" again. If
    // the user has typed over W, the new text itself is converted.
    const QString figure = !m_amountFigure.isEmpty() && shown == m_amountShown ? m_amountFigure : shown;
    // An empty or whitespace-only amount is left alone.
    if (figure.trimmed().isEmpty())
        return;
    const entry::AmountText result = entry::waybillAmount(figure, m_amountFormat->currentText());
    // On failure, the error is shown and the box keeps its current text.
    if (!result.ok()) {
        core().dialogs().info(result.error);
        return;
    }
    setText(kAmountInWords, result.text);
    m_amountShown = result.text;
}

// A second address line gets a smaller font when the box is low.
void WaybillWindow::fitAddressFont(QPlainTextEdit *memo)
{
    if (!memo)
        return;
    // Worked numbers: one line gives 9 points. With two or more lines, a box 21 pixels high or
    // less gives 7, 22 to 23 gives 8, and taller gives 9.
    int points = 9;
    if (memo->blockCount() >= 2) {
        const int h = memo->height();
        points = h <= 21 ? 7 : (h <= 23 ? 8 : 9);
    }
    QFont font = memo->font();
    font.setPointSize(points);
    memo->setFont(font);
}

std::optional<batch::WaybillSide> WaybillWindow::batchSide() const
{
    // Without a catalog row for the template in use, there is no side at all.
    const std::optional<templates::TemplateRow> tpl =
        core().catalog().templateById(templateId());
    if (!tpl)
        return std::nullopt;
    batch::WaybillSide side;
    side.templateId = tpl->id;
    side.templateName = tpl->fullName;
    side.destinationIsCity = m_destinationIsCity->isChecked();
    side.amountFormat = m_amountFormat->currentText();
    // Whatever the print engine may ask for: the bill's fields, its option boxes and the template's items.
    const auto take = [&](const QString &name) {
        // Each name copies both the text and the shown form of its current value into the side.
        const print::FieldValue v = values().value(name);
        side.values.set(name, v.text, v.shown);
    };
    // Fields without a name are skipped, since they have no value to look up.
    for (const BillField &f : kind().fields)
        if (!f.name.isEmpty())
            take(f.name);
    for (const QCheckBox *box : optionBoxes())
        take(box->objectName());
    for (const templates::PrintItem &item : m_items.itemsOf(tpl->id).items())
        take(item.name);
    // When a side can be built for a new waybill of the same template, its parcel values replace
    // the ones taken from this window.
    if (const std::optional<batch::WaybillSide> newWaybill = batch::waybillSideFor(core(), tpl->fullName, 0, nullptr))
        batch::resetParcelValues(side, *newWaybill);
    return side;
}

void WaybillWindow::showBatchBill(const print::ValueSource &bill)
{
    for (const BillField &f : kind().fields) {
        // Fields without a name or without a control on this template are skipped.
        if (f.name.isEmpty() || !control(f.name))
            continue;
        const QString text = bill.value(f.name).text;
        // Only differing text is written, and CRLF is turned into LF before it goes into the
        // control.
        if (text != values().value(f.name).text)
            setText(f.name, QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
}

void WaybillWindow::saveReceiverToAddressBook()
{
    Person person;
    // Each receiver field's role gets the value its field derives from the control's text. The
    // person is then marked as a partner before it is offered to the address book.
    for (const BillField &f : entry::partyFields(kind().fields, Party::Partner, true))
        person.setText(*f.role, f.valueOf(text(f.name)));
    person.setText(Person::PartyType, refdata::partyPartner);
    AddressEntryDialog::savePersonToBook(core(), &person, this);
}

} // namespace moque::ui
