/*
 * Keeps the controls of one bill's picture panel, registered as they are made, and reads and
 * writes them by case-insensitive component name. PanelValues hands the visible controls to the
 * print engine. save collects the input fields into a row for the kind's history table, and open
 * writes a saved row back into the controls. BillState frames both save and open between its begin
 * and finish calls and is told of changes. The option boxes, the two parties and the date picker
 * with its date boxes each have their own setters.
 */
#include "ui/entry/BillForm.h"

#include "app/AppCore.h"
#include "app/BillPrinting.h"
#include "common/Dialogs.h"
#include "entry/BillStore.h"
#include "entry/BillValues.h"
#include "entry/WaybillAids.h"
#include "ui/entry/KindAids.h"
#include "ui/entry/TemplateBar.h"
#include "ui/print/SystemPrintDevice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace moque::ui {

using entry::BillField;
using refdata::Person;
using Party = entry::BillField::Party;

namespace {

// The option boxes' colour, light red.
const QString kOptionBoxStyle = QStringLiteral("QCheckBox { background-color: #ffb9b9; }");

// Checkboxes, date pickers and any other type read as empty text.
QString widgetText(const QWidget *w)
{
    if (auto *edit = qobject_cast<const QLineEdit *>(w))
        return edit->text();
    if (auto *combo = qobject_cast<const QComboBox *>(w))
        return combo->currentText();
    if (auto *memo = qobject_cast<const QPlainTextEdit *>(w))
        return memo->toPlainText();
    return {};
}

} // namespace

// What the print engine reads: the visible controls of the picture panel.
class BillForm::PanelValues : public print::ValueSource
{
public:
    // PanelValues holds only a reference to the form and reads its members on each call, which
    // lets the form create it while the form is still being constructed.
    explicit PanelValues(const BillForm &form) : m_form(form) {}

    print::FieldValue value(const QString &fieldName) const override
    {
        // A field the table marks as not printed stays out of the print even when shown. A name
        // with no table row is read from its control as it stands.
        const BillField *field = entry::findField(m_form.m_kind.fields, fieldName);
        if (field && !field->printed)
            return {{}, false};
        const QWidget *w = m_form.control(fieldName);
        // Visibility is judged against the panel, so controls left hidden are skipped even while
        // the panel itself is off screen.
        if (!w || !w->isVisibleTo(m_form.m_panel))
            return {{}, false};
        if (auto *box = qobject_cast<const QCheckBox *>(w))
            return {box->isChecked() ? QStringLiteral("√") : QString(), true};
        if (auto *memo = qobject_cast<const QPlainTextEdit *>(w))
            return {memo->toPlainText().split(QLatin1Char('\n')).join(QStringLiteral("\r\n")), true};
        const QString shown = widgetText(w);
        // Table fields pass the shown text through the field's valueOf before printing.
        return {field ? field->valueOf(shown) : shown, true};
    }

private:
    const BillForm &m_form;
};

BillForm::BillForm(app::AppCore &core, const entry::BillKind &kind, entry::BillState &state, KindAids &aids,
                   QWidget *window, QWidget *panel, TemplateBar *templateBar)
    : m_core(core),
      m_kind(kind),
      m_bills(core.db(), kind.historyTable),
      m_state(state),
      m_aids(aids),
      m_window(window),
      m_panel(panel),
      m_templateBar(templateBar),
      m_values(std::make_unique<PanelValues>(*this))
{
}

BillForm::~BillForm() = default;

void BillForm::makeOptionBoxes()
{
    // Each ready box is made hidden under the name optionBoxName(i), so showOptionBoxes finds and
    // reuses it before making new ones.
    for (int i = 0; i < m_kind.readyOptionBoxes; ++i) {
        auto *box = new QCheckBox(m_panel);
        box->setObjectName(entry::optionBoxName(i));
        box->setStyleSheet(kOptionBoxStyle);
        box->hide();
        addControl(box);
    }
}

void BillForm::addField(QWidget *control, const BillField &field)
{
    // m_fields keeps table order for fields(), and m_fieldOf answers fieldOf for any control
    // pointer.
    m_fields.append({control, &field});
    m_fieldOf.insert(control, &field);
    addControl(control);
}

void BillForm::addControl(QWidget *control)
{
    m_controls.append(control);
    const QString key = control->objectName().toLower();
    // The first control registered under a name keeps that name. A later control with the same
    // name, in any letter case, is held only in m_controls.
    if (!m_byName.contains(key))
        m_byName.insert(key, control);
}

void BillForm::setDatePicker(QDateEdit *picker)
{
    m_datePicker = picker;
    addControl(picker);
}

void BillForm::connectChanges(const std::function<void()> &changed)
{
    for (QWidget *w : std::as_const(m_controls)) {
        // Only direct children of the panel are connected, with the window as context so the
        // connections end with it. Line edits, combo boxes, memos and checkboxes are the only
        // types covered.
        if (w->parentWidget() != m_panel)
            continue;
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            QObject::connect(edit, &QLineEdit::textChanged, m_window, changed);
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            QObject::connect(combo, &QComboBox::editTextChanged, m_window, changed);
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(w))
            QObject::connect(memo, &QPlainTextEdit::textChanged, m_window, changed);
        else if (auto *box = qobject_cast<QCheckBox *>(w))
            QObject::connect(box, &QCheckBox::toggled, m_window, changed);
    }
}

QWidget *BillForm::control(const QString &name) const
{
    // An empty name finds nothing, even though nameless controls are stored under the empty key.
    return name.isEmpty() ? nullptr : m_byName.value(name.toLower());
}

const BillField *BillForm::fieldOf(const QObject *control) const
{
    return m_fieldOf.value(control);
}

QString BillForm::text(const QString &name) const
{
    const QWidget *w = control(name);
    return w ? widgetText(w) : QString();
}

void BillForm::setText(const QString &name, const QString &value)
{
    QWidget *w = control(name);
    // Names without a control are left as they are, and so are controls other than line edits,
    // combos and memos.
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        edit->setText(value);
    else if (auto *combo = qobject_cast<QComboBox *>(w))
        combo->setEditText(value);
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(w))
        memo->setPlainText(value);
}

const print::ValueSource &BillForm::values() const
{
    return *m_values;
}

void BillForm::showOptionBoxes(const QString &list)
{
    for (QCheckBox *box : std::as_const(m_optionBoxes)) {
        // Signals are blocked so that unticking the previous template's boxes does not count as an
        // edit of the bill.
        const QSignalBlocker blocker(box);
        box->setChecked(false);
        box->hide();
    }
    m_optionBoxes.clear();
    const QStringList captions = entry::optionCaptions(list);
    for (int i = 0; i < captions.size(); ++i) {
        auto *box = qobject_cast<QCheckBox *>(control(entry::optionBoxName(i)));
        if (!box) {
            box = new QCheckBox(m_panel);
            box->setObjectName(entry::optionBoxName(i));
            box->setStyleSheet(kOptionBoxStyle);
            // A box made here gets its own connection to the state's valueChanged.
            QObject::connect(box, &QCheckBox::toggled, m_window, [this] { m_state.valueChanged(); });
            addControl(box);
        }
        box->setText(captions[i]);
        box->setToolTip(captions[i]);
        // The boxes are laid out on a diagonal step, so box 2 sits at (40, 60), and they are left
        // hidden here.
        box->setGeometry(20 * i, 30 * i, box->sizeHint().width(), box->sizeHint().height());
        box->hide();
        m_optionBoxes << box;
    }
}

QString BillForm::tickedOptions() const
{
    QStringList captions;
    QList<bool> ticked;
    for (const QCheckBox *box : m_optionBoxes) {
        captions << box->text();
        ticked << box->isChecked();
    }
    // Captions and ticks are passed in box order, which is the order of the template's list.
    return entry::tickedOptionsText(captions, ticked);
}

void BillForm::setTickedOptions(const QString &text)
{
    QStringList captions;
    for (const QCheckBox *box : std::as_const(m_optionBoxes))
        captions << box->text();
    const QList<bool> ticks = entry::ticksFromOptionsText(captions, text);
    // A box beyond the list of ticks is unticked. This setChecked is not blocked, so each change
    // reaches the toggled connections.
    for (int i = 0; i < m_optionBoxes.size(); ++i)
        m_optionBoxes[i]->setChecked(ticks.value(i));
}

void BillForm::setParty(Party party, const std::optional<Person> &person)
{
    (party == Party::Own ? m_ownParty : m_partner) = person;
    // The stored party is set first, so party() agrees with the controls. With no person, every
    // control of that party is emptied.
    for (const BillField &f : entry::partyFields(m_kind.fields, party, true))
        setText(f.name, person ? person->text(*f.role) : QString());
}

std::optional<Person> BillForm::party(Party party) const
{
    return party == Party::Own ? m_ownParty : m_partner;
}

QDate BillForm::billDate() const
{
    return m_datePicker->date();
}

void BillForm::setBillDate(const QDate &date)
{
    // A saved bill without a readable date shows and prints no date, not the picker's.
    if (!date.isValid()) {
        // The picker keeps its old date here; only the boxes are written, from the invalid date.
        writeDateBoxes(date);
        return;
    }
    if (m_datePicker->date() == date) {
        // No dateChanged: the boxes and the state still follow.
        writeDateBoxes();
        m_state.valueChanged();
    } else {
        // A different date goes through setDate, and the picker's dateChanged signal carries it
        // on.
        m_datePicker->setDate(date);
    }
}

void BillForm::writeDateBoxes()
{
    writeDateBoxes(m_datePicker->date());
}

void BillForm::writeDateBoxes(const QDate &date)
{
    // The kind's aids may write the boxes their own way. When they do, the general date boxes are
    // left untouched.
    if (m_aids.writeOwnDateBoxes(date))
        return;
    const entry::DateBoxes boxes = entry::dateBoxes(date);
    for (const BillField &box : entry::dateBoxFields(m_kind.fields))
        if (box.dateBox != BillField::DateBox::Time)
            setText(box.name, boxes.of(box.dateBox));
}

std::optional<bool> BillForm::save(const QString &templateName)
{
    // Some kinds ask about history before running their checks. In either order both must pass,
    // and any stop returns none before anything is saved.
    const bool checksFirst = !m_aids.asksHistoryBeforeChecks();
    if (checksFirst && m_aids.saveRefused())
        return std::nullopt;
    const QDate today = QDate::currentDate();
    const entry::SavePlan plan = m_state.beginSave(m_core.dialogs(), billDate(), today);
    if (!plan.proceed)
        return std::nullopt;
    // The plan may move the bill to today, which also rewrites the date boxes before the date is
    // read below.
    if (plan.resetDateToToday)
        setBillDate(today);
    if (!checksFirst && m_aids.saveRefused())
        return std::nullopt;
    if (isVoided())
        return std::nullopt;
    entry::BillInput input;
    for (const BillField &f : entry::savedFields(m_kind.fields)) {
        if (!f.isInput())
            continue;
        // Each input field saves its control's text. The controls in its savedWhenShown list are
        // recorded as shown only when they are visible on the panel at save time.
        input.controls.insert(f.name, text(f.name));
        for (const QString &shownControl : f.savedWhenShown)
            if (const QWidget *w = control(shownControl); w && w->isVisibleTo(m_panel))
                input.shown.insert(shownControl);
    }
    input.date = billDate();
    input.options = tickedOptions();
    input.templateName = templateName;
    QHash<QString, QString> row = entry::billRow(m_kind.fields, input);
    if (!m_kind.stateColumn.isEmpty())
        row.insert(m_kind.stateColumn, entry::kStateUsed);
    m_aids.addKindColumns(row);
    // finishSave decides the result; a none from any earlier step means the bill was not written.
    return m_state.finishSave(m_bills, row, m_core.dialogs());
}

// A voided invoice stays as it was printed: nothing is saved over it.
bool BillForm::isVoided()
{
    // Kinds without a state column are never treated as voided, and neither are bills whose
    // checkId is not positive.
    if (m_kind.stateColumn.isEmpty() || m_state.checkId() <= 0)
        return false;
    const std::optional<QHash<QString, QString>> row = m_bills.load(m_state.checkId());
    // A row that cannot be read counts as not voided.
    if (!row || row->value(m_kind.stateColumn) != entry::kStateVoided)
        return false;
    m_core.dialogs().info(QStringLiteral("票据已经作废,保存失败！"));
    return true;
}

std::optional<QHash<QString, QString>> BillForm::loadRow(int id, QString *error)
{
    // A non-positive id asks nothing of the store and leaves error as it was.
    return id > 0 ? m_bills.load(id, error) : std::nullopt;
}

void BillForm::open(int id, const std::optional<QHash<QString, QString>> &row, const QString &error)
{
    // beginOpen and finishOpen always frame the open, even when no row was read.
    m_state.beginOpen(id);
    bool fillable = false;
    bool voided = false;
    bool dated = false;
    if (row) {
        for (const BillField &f : entry::readBackFields(m_kind.fields)) {
            const QString value = row->value(f.column);
            if (f.control == BillField::Control::OptionBoxes)
                setTickedOptions(value);
            else if (f.control == BillField::Control::DatePicker) {
                const QDate date = entry::dateFromText(value);
                setBillDate(date);
                // An unreadable date still goes through setBillDate, which clears the boxes, but
                // the bill counts as undated.
                dated = date.isValid();
            }
            else
                setText(f.name, value);
        }
        if (!m_kind.stateColumn.isEmpty()) {
            // Fillable and voided are read only when the kind has a state column; otherwise both
            // stay false.
            fillable = entry::opensFillable(row->value(m_kind.stateColumn));
            voided = row->value(m_kind.stateColumn) == entry::kStateVoided;
        }
        // A registered number not used yet is issued today.
        if (fillable && !dated)
            setBillDate(QDate::currentDate());
        // Kind-specific columns are read last, after the general fields.
        m_aids.readKindColumns(*row);
    } else if (!error.isEmpty()) {
        // No row with an empty error, as when loadRow was given a non-positive id, shows nothing.
        m_core.dialogs().info(entry::BillState::openFailedMessage());
    }
    m_state.finishOpen(fillable, voided);
}

bool BillForm::print(int copies, int templateId)
{
    app::Session &session = m_core.session();
    // The template is checked before the PDF printer asks for a file.
    if (m_templateBar->currentName().trimmed().isEmpty()) {
        m_templateBar->combo()->setVisible(true);
        m_core.dialogs().info(m_kind.noTemplateMessage);
        return false;
    }
    // Making the device may ask for a PDF file name. Without a device nothing is printed.
    const std::unique_ptr<print::PrintDevice> device =
        makeBillPrintDevice(session.billPrinterName, m_core.dialogs(), m_kind.pdfFileName);
    if (!device)
        return false;
    app::PrintRequest request;
    request.templateId = templateId;
    request.templateName = m_templateBar->currentName();
    request.copies = copies;
    // queueBills carries the bill number only for kinds that name a number field.
    request.queueBills = m_kind.numberField.isEmpty() ? QString() : text(m_kind.numberField);
    request.printerSetup = printerSetupFor(*device, m_window);
    request.abortOnRefusedItem = true;
    // The panel's values go in as the only source, paired with the aids' money code.
    return app::printBills(m_core, *device, request, {{m_values.get(), m_aids.moneyCode()}}).printed();
}

} // namespace moque::ui
