/*
 * Fills in the receipt kind on top of InvoiceWindow: the constructor passes the receipt kind, five
 * charge lines and the receipt form, and the base calls the overrides here at its steps.
 * buildKindAids creates the goods picker, which later fills or clears the charge line whose box
 * opened it. addStripOptions adds the verification code options, and each change to them draws a
 * new code. connectKindAids mirrors bill fields into the counterfoil boxes, and applyTemplateAids
 * resizes the capital and unit boxes for their fonts and draws a code. Saving adds the code column
 * and drops any column the history table lacks; opening reads the code back along with the seller.
 */
#include "ui/entry/ReceiptWindow.h"

#include "app/AppCore.h"
#include "entry/Amounts.h"
#include "entry/InvoiceAmounts.h"
#include "entry/InvoiceControls.h"
#include "entry/InvoiceOptions.h"
#include "entry/NumberedFields.h"
#include "entry/ReceiptAids.h"
#include "refdata/PersonStore.h"
#include "store/Store.h"
#include "ui/entry/GoodsPicker.h"
#include "ui/entry/OptionStrip.h"
#include "ui/refdata/AddressEntryDialog.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QSqlRecord>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>

#include <algorithm>

namespace moque::ui {

using entry::BillField;
using refdata::Person;
using Party = entry::BillField::Party;

namespace {

constexpr int kLines = 5;
const QString kCode = QStringLiteral("zdCodeAuto");
const QString kCodeColumn = QStringLiteral("验证码");


// The charge line of a 收费内容 box, or 0.
int chargeLine(const QString &name)
{
    // A number past the fifth line is treated as no line, so a box numbered 6 gives 0 and never
    // opens the goods list.
    const int line = entry::numberOf(name, "zdSFNR");
    return line <= kLines ? line : 0;
}

} // namespace

ReceiptWindow::ReceiptWindow(app::AppCore &core, QWidget *parent)
    : InvoiceWindow(core, entry::receiptKind(), kLines, entry::InvoiceForm::Receipt, parent)
{
    setUp(*this);
}

QString ReceiptWindow::kindName()
{
    return entry::receiptKind().name;
}

void ReceiptWindow::setOurCompany(const std::optional<Person> &person)
{
    if (person)
        setParty(Party::Own, person);
}

void ReceiptWindow::setCustomer(const std::optional<Person> &person)
{
    if (person)
        setParty(Party::Partner, person);
}

void ReceiptWindow::addKindButtons()
{
    connect(addToolButton(QStringLiteral("btSaveSKRen"), QStringLiteral("存收款人")), &QToolButton::clicked, this,
            &ReceiptWindow::saveCustomerToAddressBook);
}

void ReceiptWindow::buildKindAids()
{
    // The picker is a child of the panel, so it lies over the form's boxes; fillLine and clearLine
    // act on whichever box opened it last.
    m_goods = new GoodsPicker(core(), panel());
    connect(m_goods, &GoodsPicker::picked, this, &ReceiptWindow::fillLine);
    connect(m_goods, &GoodsPicker::clearRequested, this, &ReceiptWindow::clearLine);
}

void ReceiptWindow::addStripOptions(OptionStrip *strip)
{
    addAmountOptions(strip);
    strip->startRow();
    // The code options begin a row of their own below the amount options.
    m_autoCode = new QCheckBox(QStringLiteral("验证码自动生成"));
    m_autoCode->setObjectName(QStringLiteral("cfgAutoCodeBuild"));
    strip->addOption(m_autoCode, true);
    // The box is tagged only when entry::tickedUnlessStoredOff says so for its name; otherwise it
    // is on only when stored as "1".
    if (entry::tickedUnlessStoredOff(m_autoCode->objectName()))
        OptionStrip::tickedUnlessStoredOff(m_autoCode);
    // Each number box gets a label in front of it that is not remembered, and is itself remembered
    // under its object name. The range is set before the value so the start is not clamped to
    // QSpinBox's default range.
    const auto spin = [strip](const char *name, const QString &label, int start, int most) {
        strip->addOption(new QLabel(label), false);
        auto *box = new QSpinBox;
        box->setObjectName(QString::fromLatin1(name));
        box->setRange(0, most);
        box->setValue(start);
        strip->addOption(box, true);
        return box;
    };
    m_codeLength = spin("cfgCodeLen", QStringLiteral("验证码位数:"), 20, entry::kMostCodeChars);
    m_codeGroupWidth = spin("cfgCodeSpinWidth", QStringLiteral("分割位数:"), 0, entry::kMostCodeChars);
    strip->addOption(new QLabel(QStringLiteral("验证码构成：")), false);
    m_codeCharacters = new QComboBox;
    m_codeCharacters->setObjectName(QStringLiteral("cfgCodeSeeds"));
    // Editable, so a character set that is not in the list can be typed in and, through
    // storedChoice, restored.
    m_codeCharacters->setEditable(true);
    m_codeCharacters->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_codeCharacters->addItems(entry::invoiceCodeSeeds());
    // Set before addOption, which records this text as the fallback for a stored value that
    // matches nothing.
    m_codeCharacters->setCurrentText(entry::invoiceCodeSeeds().first());
    strip->addOption(m_codeCharacters, true);

    // applyStored blocks these signals, so restored values draw no code on their own;
    // applyTemplateAids draws one.
    connect(m_autoCode, &QCheckBox::toggled, this, &ReceiptWindow::newVerificationCode);
    connect(m_codeLength, &QSpinBox::valueChanged, this, &ReceiptWindow::newVerificationCode);
    connect(m_codeGroupWidth, &QSpinBox::valueChanged, this, &ReceiptWindow::newVerificationCode);
    connect(m_codeCharacters, &QComboBox::currentTextChanged, this, &ReceiptWindow::newVerificationCode);
}

void ReceiptWindow::connectKindAids()
{
    InvoiceWindow::connectKindAids();
    // The three zdDef fields, and each line's zdJE and zdSFNR boxes, are copied into their cg
    // counterparts.
    for (int n = 1; n <= 3; ++n)
        keepCounterfoil(entry::numbered("zdDef", n), entry::numbered("cgDef", n));
    for (int line = 1; line <= kLines; ++line) {
        keepCounterfoil(entry::numbered("zdJE", line), entry::numbered("cgJE", line));
        keepCounterfoil(entry::numbered("zdSFNR", line), entry::numbered("cgSFNR", line));
        auto *charge = qobject_cast<QLineEdit *>(control(entry::numbered("zdSFNR", line)));
        // Typing lists the goods named so, the list opening again after Esc.
        connect(charge, &QLineEdit::textEdited, this, [this, charge](const QString &typed) {
            if (m_goods->isVisible() && m_goods->box() == charge)
                m_goods->filter(typed);
            else if (charge->hasFocus())
                openGoods(charge);
        });
    }
    keepCounterfoil(entry::control::customer, QStringLiteral("cgGKMC"));
    keepCounterfoil(QStringLiteral("SKRen"), QStringLiteral("cgSKRen"));
}

// The counterfoil box shows what its source shows, the customer's prompt aside.
void ReceiptWindow::keepCounterfoil(const QString &source, const QString &copy)
{
    // field is null when the source is not in the kind's field table; the raw text is copied then.
    const BillField *field = entry::findField(kind().fields, source);
    const auto follow = [this, field, copy](const QString &value) {
        setText(copy, field ? field->valueOf(value) : value);
        if (auto *box = qobject_cast<QLineEdit *>(control(copy)))
            showWhole(box);
    };
    // A source that is neither a line edit nor a combo box gets no connection and is copied only
    // once, below.
    QWidget *w = control(source);
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        connect(edit, &QLineEdit::textChanged, this, follow);
    else if (auto *combo = qobject_cast<QComboBox *>(w))
        connect(combo, &QComboBox::editTextChanged, this, follow);
    // The copy is filled at once, so it matches its source before any edit.
    follow(text(source));
}

// The counterfoil's boxes are narrow: a long text is set smaller until it
// fits, never cut at its start; below the smallest readable size it shows
// from its start, whole in the box's tooltip.
void ReceiptWindow::showWhole(QLineEdit *box)
{
    constexpr int smallestPixels = 9;
    // Starting from the parent's font lets a box shrunk earlier grow back when its text gets
    // shorter.
    QFont font = box->parentWidget()->font();
    // A line edit keeps 2 px beside its text, and the frame its own width.
    const int room = box->contentsRect().width() - box->textMargins().left() - box->textMargins().right() - 4
                     - 2 * box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
    const int startPixels = QFontInfo(font).pixelSize();
    // Steps down one pixel at a time and keeps the first size that fits; when none fits, the font
    // stays at 9 px. A font already below 9 px skips the loop and stays unchanged.
    for (int pixels = startPixels; pixels >= smallestPixels; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).horizontalAdvance(box->text()) <= room)
            break;
    }
    box->setFont(font);
    // With the cursor at 0, an overflowing text shows from its start rather than its end.
    box->setCursorPosition(0);
    box->setToolTip(box->text());
}

void ReceiptWindow::applyTemplateAids()
{
    InvoiceWindow::applyTemplateAids();
    // Runs after the base has applied the template, so the boxes already have their template
    // places and fonts.
    fitCapitalBoxes();
    for (int line = 1; line <= kLines; ++line)
        if (auto *unit = qobject_cast<QComboBox *>(control(entry::numbered("zdDW", line))))
            unit->view()->setMinimumWidth(unit->view()->sizeHintForColumn(0) + 2 * unit->view()->frameWidth());
    newVerificationCode();
}

// The capitals are drawn in the Chinese face the form prints them in, whose
// line holds its glyphs whole (a Latin face's line is lower and cuts the tops
// of 零 and 叁 it borrows), and each box grows around its middle until the
// widest capital and that line fit.
void ReceiptWindow::fitCapitalBoxes()
{
    for (const QString &name : entry::capitalBoxNames()) {
        auto *box = qobject_cast<QLineEdit *>(control(name));
        if (!box)
            continue;
        QFont font = box->font();
        font.setFamily(QStringLiteral("黑体"));
        box->setFont(font);
        const QFontMetrics metrics(font);
        int widest = 0;
        // The widest capital digit sets the width every capital needs.
        for (const QChar digit : entry::kCapitalDigits)
            widest = std::max(widest, metrics.horizontalAdvance(digit));
        // A line edit keeps 2 px beside its text and 1 px above and below it.
        QRect place = box->geometry();
        const QPoint middle = place.center();
        // expandedTo only grows: a 20×16 box with widest 22 and line height 17 needs 26×19 and
        // takes that size about the same centre, while a box already larger keeps its size.
        place.setSize(place.size().expandedTo(QSize(widest + 4, metrics.height() + 2)));
        place.moveCenter(middle);
        box->setGeometry(place);
    }
}

void ReceiptWindow::newVerificationCode()
{
    // Before addStripOptions has built the code options there is nothing to draw from, so nothing
    // is written.
    if (!m_codeCharacters)
        return;
    // m_random is kept across calls, so each call draws a new code from the current length, group
    // width and characters.
    setText(kCode, entry::verificationCode(m_codeLength->value(), m_codeGroupWidth->value(),
                                           m_codeCharacters->currentText(), m_random));
}

bool ReceiptWindow::lineCounted(int line) const
{
    const auto shown = [this](const QString &name) {
        const QWidget *w = control(name);
        return w && !w->isHidden();
    };
    // A line counts only when its zdJE or zdY box exists and is not hidden; a template hiding both
    // leaves the line out.
    return shown(entry::numbered("zdJE", line)) || shown(entry::numbered("zdY", line));
}

void ReceiptWindow::totalShown(const QString &shown)
{
    setText(QStringLiteral("cgHJJE"), shown);
}

void ReceiptWindow::fieldEvent(const BillField &field, QWidget *w, QEvent *event)
{
    InvoiceWindow::fieldEvent(field, w, event);
    const QEvent::Type type = event->type();
    // A unit box widens when it gains focus and goes back when it loses focus.
    if (type == QEvent::FocusIn && field.name.startsWith(QLatin1String("zdDW")))
        if (auto *unit = qobject_cast<QComboBox *>(w))
            widenUnitBox(unit, true);
    if (type == QEvent::FocusIn || type == QEvent::MouseButtonPress) {
        // Focus or a click in a charge box opens the goods list; focus in any other field hides
        // it, while a click elsewhere leaves it as it is.
        if (chargeLine(field.name) > 0)
            openGoods(w);
        else if (type == QEvent::FocusIn) {
            m_goods->hide();
        }
    } else if (type == QEvent::FocusOut && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
        if (auto *unit = qobject_cast<QComboBox *>(w))
            widenUnitBox(unit, false);
    } else if (type == QEvent::MouseButtonDblClick
               && (field.name == kCode || field.name == QLatin1String("zdInBank")
                   || field.name == QLatin1String("zdInBankAcct"))) {
        newVerificationCode();
    }
}

void ReceiptWindow::widenUnitBox(QComboBox *unit, bool inUse)
{
    if (!inUse) {
        // Restores the recorded place and then forgets it; a box that was never widened has
        // nothing to restore.
        if (const auto it = m_unitPlaces.constFind(unit); it != m_unitPlaces.cend())
            unit->setGeometry(*it);
        m_unitPlaces.remove(unit);
        return;
    }
    // Recording again while the box is wide would store the wide place as the form's place.
    if (m_unitPlaces.contains(unit))
        return;
    m_unitPlaces.insert(unit, unit->geometry());
    int widest = 0;
    for (int i = 0; i < unit->count(); ++i)
        widest = std::max(widest, unit->fontMetrics().horizontalAdvance(unit->itemText(i)));
    QStyleOptionComboBox option;
    option.initFrom(unit);
    option.editable = unit->isEditable();
    // The box's frame and arrow around an edit field that holds the widest unit.
    const QRect field = unit->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, unit);
    // The box's width less its edit field's width gives the frame and arrow, to which 6 px and the
    // widest text are added. Widest 40 in a 50 px box with a 30 px field needs 40 + 6 + 20 = 66,
    // so the box grows to 66.
    const int needed = widest + 6 + unit->width() - field.width();
    // A box already wide enough is never narrowed.
    if (needed > unit->width())
        unit->resize(needed, unit->height());
    // Raised so that it covers its neighbour instead of sliding under it.
    unit->raise();
}

// The goods list beside the box, within the picture, leaving the capital
// amount and the total in sight.
void ReceiptWindow::openGoods(QWidget *box)
{
    const QWidget *picture = control(QStringLiteral("bgImage"));
    // Without a bgImage control, the whole panel bounds the list.
    const QRect area = picture ? picture->geometry() : panel()->rect();
    QRect totals;
    QStringList names = entry::digitBoxNames(kLines + 1) + entry::capitalBoxNames();
    names << entry::control::capital << entry::control::totalShown;
    // totals starts empty and becomes the union of every shown digit, capital and total box;
    // hidden or missing boxes add nothing.
    for (const QString &name : std::as_const(names)) {
        if (const QWidget *w = control(name); w && !w->isHidden())
            totals |= w->geometry();
    }
    m_goods->open(box, area, totals);
}

void ReceiptWindow::fillLine(const refdata::Good &good)
{
    // The line comes from the box the list was opened for; no box, or a box beyond kLines, does
    // nothing.
    const int line = m_goods->box() ? chargeLine(m_goods->box()->objectName()) : 0;
    if (line == 0)
        return;
    setText(entry::numbered("zdSFNR", line), good.name);
    setText(entry::numbered("zdHuoHao", line), good.articleNo);
    setText(entry::numbered("zdGuiGe", line), good.model);
    setText(entry::numbered("zdDJ", line), good.price);
    setText(entry::numbered("zdDW", line), good.unit);
    const QString quantityBox = entry::numbered("zdSL", line);
    const QString quantity = text(quantityBox).trimmed();
    // The quantity is set to 1 only when it is empty or "0", so a quantity already typed stays.
    if (quantity.isEmpty() || quantity == QLatin1String("0"))
        setText(quantityBox, QStringLiteral("1"));
    // Focus moves to a shown quantity box, ready for typing; when that box is hidden, focus stays
    // where it is.
    if (QWidget *w = control(quantityBox); w && !w->isHidden())
        w->setFocus(Qt::OtherFocusReason);
    // Run after all the line's boxes are set, so it sees the new price and quantity together.
    computeLine(line);
}

// [选空]: the line that opened the goods list is emptied.
void ReceiptWindow::clearLine()
{
    const int line = m_goods->box() ? chargeLine(m_goods->box()->objectName()) : 0;
    if (line == 0)
        return;
    // These are the same six boxes that fillLine fills.
    for (const char *box : {"zdSFNR", "zdHuoHao", "zdGuiGe", "zdDJ", "zdDW", "zdSL"})
        setText(entry::numbered(box, line), QString());
    computeLine(line);
}

void ReceiptWindow::readKindColumns(const QHash<QString, QString> &row)
{
    // The seller is set from the saved row before the base reads its columns.
    setOurCompany(entry::savedSeller(kind().fields, row, core().people()));
    // A receipt saved before the code was kept with it keeps the code just drawn.
    if (const QString code = row.value(kCodeColumn); !code.isEmpty())
        setText(kCode, code);
    InvoiceWindow::readKindColumns(row);
}

void ReceiptWindow::addKindColumns(QHash<QString, QString> &row)
{
    InvoiceWindow::addKindColumns(row);
    // Added after the base's columns, and then the whole row, base columns included, is filtered
    // against the history table.
    row.insert(kCodeColumn, text(kCode));
    // A data file not upgraded yet lacks the columns that keep the company's
    // details and the code: the receipt is saved without them.
    const QSqlRecord table = store::tableColumns(core().db(), kind().historyTable);
    // erase returns the next iterator, so the loop steps forward itself only past the keys it
    // keeps.
    for (auto it = row.begin(); it != row.end();)
        it = table.contains(it.key()) ? std::next(it) : row.erase(it);
}

void ReceiptWindow::newBillAids()
{
    InvoiceWindow::newBillAids();
    // A new bill's code is drawn with group width 0 rather than the strip's group width option.
    setText(kCode, entry::verificationCode(m_codeLength->value(), 0, m_codeCharacters->currentText(), m_random));
}

void ReceiptWindow::saveCustomerToAddressBook()
{
    Person person;
    const BillField *name = entry::findField(kind().fields, entry::control::customer);
    person.setText(Person::FullName, name->valueOf(text(entry::control::customer)).trimmed());
    // The person saved has only the full name and the partner party type set.
    person.setText(Person::PartyType, refdata::partyPartner);
    AddressEntryDialog::savePersonToBook(core(), &person, this);
}

} // namespace moque::ui
