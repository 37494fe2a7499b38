/*
 * Edits one address book entry: the constructor fills and caps the combo boxes and routes their
 * key and focus events through eventFilter, which moves focus on Enter and loads the province,
 * city, country and group lists when a box gains focus. setPerson copies an entry into the boxes
 * and person() reads them back; save() hands that Person to the PersonStore and reports the
 * outcome through the core's dialogs. savePersonToBook is the static path from bill windows: it
 * stores a party with an ID at once, or opens a modal editor filled from the matching stored entry
 * with the party laid over it.
 */
#include "ui/refdata/AddressEntryDialog.h"

#include "app/AppCore.h"
#include "common/Dialogs.h"
#include "refdata/PersonStore.h"
#include "ui_AddressEntryDialog.h"

#include <QKeyEvent>

namespace moque::ui {

using refdata::PersonStore;
using refdata::Person;

namespace {

// The town box's only list item; leaveTown and person() treat this text as empty, so it never
// reaches the address or the store.
const QString townPlaceholder = QStringLiteral("请直接输入");
const QString defaultCountry = QStringLiteral("中国"); // where a new entry starts
// QPlainTextEdit has no maximum length of its own, so the textChanged handler cuts the address
// back to this many characters.
constexpr int addressLimit = 160;

const QString codeHelpText = QStringLiteral(
    "助记码不是必填项目，该项目主要用来辅助输入。\r\r例如：在收方单位输入\"qvx01\"按回车键,调入助记码等于\"qvx01\"的第1个单位;\r"
    "例如：在收方单位输入\"qvx%\"或\"qvx*\"按回车键,调入助记码含有\"qvx\"的第1个单位;");

// clear() also wipes the edit text, so the typed text is kept first and put back over the new
// items.
void refill(QComboBox *box, const QStringList &items)
{
    const QString text = box->currentText();
    box->clear();
    box->addItems(items);
    box->setCurrentText(text);
}

} // namespace

AddressEntryDialog::AddressEntryDialog(moque::app::AppCore &core, QWidget *parent)
    : QDialog(parent)
    , m_core(core)
    , m_persons(core.people())
    , m_ui(std::make_unique<Ui::AddressEntryDialog>())
{
    // The form's tab stops keep the order Enter walks through the boxes.
    m_ui->setupUi(this);
    // Filtering each line edit lets eventFilter turn Return or Enter into a move to the next box.
    for (QLineEdit *edit : typedEdits())
        edit->installEventFilter(this);
    // A combo box makes its edit at run time, so the edit's limit is set here.
    const std::pair<QComboBox *, int> boxLimits[] = {{m_ui->edtCountry, 24}, {m_ui->edtProvince, 32},
                                                     {m_ui->edtCity, 32},    {m_ui->edtTown, 32},
                                                     {m_ui->edtGroup, 32}};
    // Both the box and its inner edit are filtered because key presses reach the edit; eventFilter
    // maps the edit back to its box so one comparison covers both.
    for (const auto &[box, maxLength] : boxLimits) {
        box->lineEdit()->setMaxLength(maxLength);
        box->installEventFilter(this);
        box->lineEdit()->installEventFilter(this);
    }
    // The placeholder is only a drop-down item; the next line empties the shown text so the box
    // starts blank.
    m_ui->edtTown->addItem(townPlaceholder);
    m_ui->edtTown->setCurrentText(QString());
    // The stored party types, from the same constants the data is read with.
    m_ui->cbAcountType->addItems({refdata::partyOwn, refdata::partyPartner});
    // Index 1 is the second of the two types just added, partyPartner, so a new entry starts as
    // that type.
    m_ui->cbAcountType->setCurrentIndex(1);
    m_ui->cbAcountType->installEventFilter(this);
    m_ui->edtCountry->setCurrentText(defaultCountry);
    // The default-issuer group is offered next to the groups already stored.
    m_ui->edtGroup->addItems(m_persons.loadPersonTableGroupList() << refdata::groupDefaultIssuer);
    m_ui->edtGroup->setCurrentText(QString());
    m_ui->lbInputCode->installEventFilter(this);
    m_ui->StatusBar1->showMessage(QStringLiteral(
        "注意:带*必填. 对于一个单位多个收件人情况，修改时点击[多头单位]按钮，保存后即新增一个多头单位。"));

    connect(m_ui->btSave, &QPushButton::clicked, this, &AddressEntryDialog::save);
    connect(m_ui->btMulti, &QPushButton::clicked, this, &AddressEntryDialog::makeNewCopy);
    // Closes only when save() returned true, so a failed save leaves the editor open with its
    // texts.
    connect(m_ui->btSaveClose, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(m_ui->btReset, &QPushButton::clicked, this, &AddressEntryDialog::clearEditor);
    connect(m_ui->btClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->edtProvince, &QComboBox::currentTextChanged, this, &AddressEntryDialog::fillCities);
    // Setting the cut text emits textChanged again; that second pass finds the text within the
    // limit and stops.
    connect(m_ui->edtAddress, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_ui->edtAddress->toPlainText();
        if (text.size() > addressLimit)
            m_ui->edtAddress->setPlainText(text.left(addressLimit));
    });
}

AddressEntryDialog::~AddressEntryDialog() = default;

bool AddressEntryDialog::eventFilter(QObject *watched, QEvent *event)
{
    // A click on the code label shows the help text, and the release is consumed.
    if (watched == m_ui->lbInputCode && event->type() == QEvent::MouseButtonRelease) {
        m_core.dialogs().message(codeHelpText, QStringLiteral("message"), Dialogs::Icon::Information);
        return true;
    }
    QWidget *box = qobject_cast<QWidget *>(watched);
    // Maps a combo box's inner edit to the box itself, so the checks below compare against the
    // boxes only.
    if (box && qobject_cast<QComboBox *>(box->parentWidget()))
        box = box->parentWidget();
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (box == m_ui->cbAcountType) {
            // Any key hands on to the group, after the type box took it.
            m_ui->edtGroup->setFocus();
            // Returning false lets the type box still act on the key before focus has moved to the
            // group box.
            return false;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter in the town box jumps to the address instead of the next tab stop.
            if (box == m_ui->edtTown)
                m_ui->edtAddress->setFocus();
            else
                focusNextChild();
            return true;
        }
    } else if (event->type() == QEvent::FocusIn && watched == box) {
        // Focus events count only when they arrive on the box itself, not its inner edit; the
        // group list is read again only if it is empty.
        if (box == m_ui->edtGroup && m_ui->edtGroup->count() == 0)
            m_ui->edtGroup->addItems(m_persons.loadPersonTableGroupList() << refdata::groupDefaultIssuer);
        else if (box == m_ui->edtProvince && !m_provincesFilled) {
            // Provinces are read once per editor; later focus keeps the list and the flag stays
            // set.
            m_provincesFilled = true;
            refill(m_ui->edtProvince, m_persons.loadProvinces());
        } else if (box == m_ui->edtCity && !m_ui->edtProvince->currentText().trimmed().isEmpty()) {
            m_ui->edtCity->clear();
            m_ui->edtCity->addItems(m_persons.loadCitiesOfProvince(m_ui->edtProvince->currentText()));
            m_ui->edtCity->setCurrentText(QString());
        } else if (box == m_ui->edtCountry)
            refill(m_ui->edtCountry, m_persons.loadCountries());
    } else if (event->type() == QEvent::FocusOut && watched == m_ui->edtTown) {
        // Only focus leaving the town box itself runs leaveTown, not its inner edit.
        leaveTown();
    }
    return QDialog::eventFilter(watched, event);
}

// Runs on each province text change, keeping the typed city while its list follows the new
// province.
void AddressEntryDialog::fillCities()
{
    const QString city = m_ui->edtCity->currentText();
    m_ui->edtCity->clear();
    m_ui->edtCity->addItems(m_persons.loadCitiesOfProvince(m_ui->edtProvince->currentText()));
    m_ui->edtCity->setCurrentText(city);
}

// Example: town "西湖区" and address "文三路1号" become "西湖区文三路1号"; leaving the town again adds nothing,
// since the address now contains it.
void AddressEntryDialog::leaveTown()
{
    QString town = m_ui->edtTown->currentText();
    if (town == townPlaceholder) {
        m_ui->edtTown->setCurrentText(QString());
        return;
    }
    const QString address = m_ui->edtAddress->toPlainText();
    if (!town.isEmpty() && !address.contains(town))
        m_ui->edtAddress->setPlainText(town + address);
}

QList<QLineEdit *> AddressEntryDialog::typedEdits() const
{
    // The number box edtID is left out; clearEditor empties it separately and it is never
    // filtered.
    return {m_ui->edtName,    m_ui->edtInputCode, m_ui->edtBank,      m_ui->edtBankAcct, m_ui->edtBankAddr,
            m_ui->edtBankNo,  m_ui->edtIdentity,  m_ui->edtContactor, m_ui->edtPhone,    m_ui->edtHandset,
            m_ui->edtZipcode, m_ui->edtRemark,    m_ui->edtDef1,      m_ui->edtDef2,     m_ui->edtDef3};
}

void AddressEntryDialog::clearEditor()
{
    m_ui->edtID->clear();
    for (QLineEdit *e : typedEdits())
        e->clear();
    // Combo boxes keep their lists; only their shown text is emptied.
    for (QComboBox *c : {m_ui->edtCountry, m_ui->edtProvince, m_ui->edtCity, m_ui->edtTown, m_ui->edtGroup})
        c->setCurrentText(QString());
    m_ui->edtAddress->clear();
}

void AddressEntryDialog::startNewEntry()
{
    clearEditor();
    m_ui->edtCountry->setCurrentText(defaultCountry);
}

void AddressEntryDialog::makeNewCopy()
{
    // Without an ID the next save appends a new entry holding the same texts; focus goes to the
    // contact box.
    m_ui->edtID->clear();
    m_ui->edtContactor->setFocus();
}

bool AddressEntryDialog::loadPerson(int id)
{
    Person p;
    p.setID(id);
    // Only a count of exactly 1 shows the entry; any other result leaves the boxes as they were
    // and returns false.
    if (m_persons.loadById(p) != 1)
        return false;
    setPerson(p);
    return true;
}

void AddressEntryDialog::setPerson(const Person &p)
{
    // An ID of 0 or less shows as empty, which editorId() reads back as 0.
    m_ui->edtID->setText(p.ID() > 0 ? QString::number(p.ID()) : QString());
    m_ui->edtName->setText(p.fullName());
    m_ui->edtInputCode->setText(p.inputCode());
    m_ui->edtIdentity->setText(p.taxNo());
    m_ui->edtBank->setText(p.bank());
    m_ui->edtBankAcct->setText(p.bankAccount());
    m_ui->edtBankAddr->setText(p.bankAddress());
    m_ui->edtBankNo->setText(p.bankNo());
    m_ui->edtContactor->setText(p.contact());
    m_ui->edtPhone->setText(p.phone());
    m_ui->edtHandset->setText(p.mobile());
    m_ui->edtZipcode->setText(p.zipCode());
    m_ui->edtCountry->setCurrentText(p.country());
    m_ui->edtProvince->setCurrentText(p.province());
    m_ui->edtCity->setCurrentText(p.city());
    m_ui->edtTown->setCurrentText(p.town());
    m_ui->edtAddress->setPlainText(p.address());
    m_ui->edtGroup->setCurrentText(p.group());
    setPartyType(p.partyType());
    m_ui->edtRemark->setText(p.remark());
    m_ui->edtDef1->setText(p.def1());
    m_ui->edtDef2->setText(p.def2());
    m_ui->edtDef3->setText(p.def3());
}

void AddressEntryDialog::setPartyType(const QString &type)
{
    // Normalized so the text matches one of the two items the constructor added.
    m_ui->cbAcountType->setCurrentText(refdata::normalizedPartyType(type));
}

void AddressEntryDialog::setGroup(const QString &group)
{
    m_ui->edtGroup->setCurrentText(group);
}

int AddressEntryDialog::editorId() const
{
    // Empty or non-numeric text gives 0, the ID person() passes for a new entry.
    return m_ui->edtID->text().toInt();
}

Person AddressEntryDialog::person() const
{
    Person p;
    p.setID(editorId());
    p.setFullName(m_ui->edtName->text());
    // Only the mnemonic code and bank name and account are trimmed; the other texts are stored as
    // typed.
    p.setInputCode(m_ui->edtInputCode->text().trimmed());
    p.setTaxNo(m_ui->edtIdentity->text());
    p.setBank(m_ui->edtBank->text().trimmed());
    p.setBankAccount(m_ui->edtBankAcct->text().trimmed());
    p.setBankAddress(m_ui->edtBankAddr->text());
    p.setBankNo(m_ui->edtBankNo->text());
    p.setContact(m_ui->edtContactor->text());
    p.setPhone(m_ui->edtPhone->text());
    p.setMobile(m_ui->edtHandset->text());
    p.setZipCode(m_ui->edtZipcode->text());
    p.setCountry(m_ui->edtCountry->currentText());
    p.setProvince(m_ui->edtProvince->currentText());
    p.setCity(m_ui->edtCity->currentText());
    // A town box left at the placeholder is stored as no town.
    p.setTown(m_ui->edtTown->currentText() == townPlaceholder ? QString() : m_ui->edtTown->currentText());
    p.setAddress(m_ui->edtAddress->toPlainText());
    p.setGroup(m_ui->edtGroup->currentText());
    p.setPartyType(refdata::normalizedPartyType(m_ui->cbAcountType->currentText()));
    p.setRemark(m_ui->edtRemark->text());
    p.setDef1(m_ui->edtDef1->text());
    p.setDef2(m_ui->edtDef2->text());
    p.setDef3(m_ui->edtDef3->text());
    return p;
}

bool AddressEntryDialog::save()
{
    const Person p = person();
    QString error;
    // A negative result carries the store's error text; 0 means nothing was stored.
    const int result = m_persons.save(p, &error);
    Dialogs &dialogs = m_core.dialogs();
    if (result < 0)
        dialogs.error(QStringLiteral("添加更新失败，Error=") + error);
    else if (result == 0)
        dialogs.error(QStringLiteral("数据添加或更新失败！"));
    else
        dialogs.info(p.ID() > 0 ? QStringLiteral("历史单位资料资料更新成功！") : QStringLiteral("新增单位资料添加成功！"));
    // The steps below run only on a result of 1.
    if (result != 1)
        return false;
    // Only an editor opened from the window emits saved, so the window lists again.
    if (m_fromWindow)
        Q_EMIT saved();
    m_ui->btMulti->setFocus();
    // With the add-next box checked the editor empties for another entry, starting in 中国.
    if (m_ui->cbAddNext->isChecked())
        startNewEntry();
    return true;
}

void AddressEntryDialog::savePersonToBook(moque::app::AppCore &core, const Person *party, QWidget *parent)
{
    // A null party does nothing.
    if (!party)
        return;
    const PersonStore &people = core.people();
    // A party with an ID is stored without an editor; only a negative result is reported, and
    // success shows no message.
    if (party->ID() > 0) {
        QString error;
        if (people.save(*party, &error) < 0)
            core.dialogs().error(QStringLiteral("添加更新失败，Error=") + error);
        return;
    }
    AddressEntryDialog editor(core, parent);
    // With no stored match the overlay starts from an empty Person, so the editor shows only the
    // party's own texts.
    const std::optional<Person> found = people.findForBill(*party);
    editor.setPerson(refdata::overlayBillParty(found.value_or(Person()), *party));
    // The editor lives on the stack until exec returns; it is not marked as opened from the
    // window, so it emits no saved.
    editor.exec();
}

} // namespace moque::ui
