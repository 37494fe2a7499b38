/*
 * Shows the result of recognising a pasted party as editable drop-down boxes, one per field, plus
 * a remark memo and three option check boxes. showFound fills each box from a RecognizedAddress,
 * choosing the found value, and then applies the address rule; person reads the current texts back
 * into a WaybillParty. Clicking 含省市, picking an address or finishing an address edit runs
 * applyAddressRule, which rewrites the address through batch::addressWithDivisions. The two remark
 * options are read from Options at construction and written back on each click, and pastes into
 * the contact line are cleaned by an event filter.
 */
#include "ui/batch/RecognizedPartyBoxes.h"

#include "batch/RecipientRecognition.h"
#include "settings/Options.h"
#include "ui/batch/MemoText.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace moque::ui {

namespace {

// Option keys under which the two remark check boxes are kept; kTicked and kUnticked are the
// values stored for them.
const QString kOptionRemark = QStringLiteral("ckRemark");
const QString kOptionGoods = QStringLiteral("ckWPNR");
const QString kTicked = QStringLiteral("checked");
const QString kUnticked = QStringLiteral("no");
// kMaxRemarkLength caps the remark memo in characters; kMaxContactPasteBytes caps a paste into the
// contact box as gbkBytes counts it, so 32 Chinese characters (64) pass and 33 (66) do not.
constexpr int kMaxRemarkLength = 60;
constexpr int kMaxContactPasteBytes = 65;

// Every result box is editable, but NoInsert keeps typed text out of the item list, so the list
// holds only the candidates setCandidates gives it.
QComboBox *resultBox(const char *name, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(10);
    return box;
}

// The box offers the candidates, showing the chosen one.
void setCandidates(QComboBox *box, const QStringList &candidates, const QString &chosen)
{
    box->clear();
    box->addItems(candidates);
    // A chosen value missing from the candidates is shown as edit text without being added as an
    // item; with no candidates and no choice the box simply ends up cleared, which 清空单位内容 relies
    // on.
    const int index = int(candidates.indexOf(chosen));
    if (index >= 0)
        box->setCurrentIndex(index);
    else
        box->setEditText(chosen);
}

} // namespace

RecognizedPartyBoxes::RecognizedPartyBoxes(settings::Options &options, QSqlDatabase db, QWidget *parent)
    : QGroupBox(QStringLiteral("识别结果（可下拉选择其他结果或手工修改）"), parent)
{
    auto *grid = new QGridLayout(this);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    const auto label = [this](const QString &text) { return new QLabel(text, this); };

    m_company = resultBox("edtCompany", this);
    m_name = resultBox("edtName", this);
    m_phone = resultBox("edtPhone", this);
    m_handset = resultBox("edtHandset", this);
    m_country = resultBox("cbCountry", this);
    m_province = resultBox("edtProvince", this);
    m_city = resultBox("edtCity", this);
    m_town = resultBox("edtTown", this);
    m_address = resultBox("edtAddress", this);
    m_zipcode = resultBox("edtZipcode", this);

    // The filter on the contact's line edit lets eventFilter intercept paste key presses there.
    m_name->lineEdit()->installEventFilter(this);

    auto *clearCompany = new QPushButton(QStringLiteral("清空单位内容"), this);
    clearCompany->setObjectName(QStringLiteral("btClearCompany"));
    connect(clearCompany, &QPushButton::clicked, this, [this] { setCandidates(m_company, {}, {}); });

    grid->addWidget(label(QStringLiteral("单位全称")), 0, 0);
    grid->addWidget(m_company, 0, 1, 1, 3);
    grid->addWidget(clearCompany, 0, 4);
    grid->addWidget(label(QStringLiteral("联系人")), 1, 0);
    grid->addWidget(m_name, 1, 1);
    grid->addWidget(label(QStringLiteral("国家")), 1, 2);
    grid->addWidget(m_country, 1, 3, 1, 2);
    grid->addWidget(label(QStringLiteral("电话")), 2, 0);
    grid->addWidget(m_phone, 2, 1);
    grid->addWidget(label(QStringLiteral("手机")), 2, 2);
    grid->addWidget(m_handset, 2, 3, 1, 2);
    grid->addWidget(label(QStringLiteral("省")), 3, 0);
    grid->addWidget(m_province, 3, 1);
    grid->addWidget(label(QStringLiteral("市/县")), 3, 2);
    grid->addWidget(m_city, 3, 3, 1, 2);
    grid->addWidget(label(QStringLiteral("镇/区")), 4, 0);
    grid->addWidget(m_town, 4, 1);
    grid->addWidget(label(QStringLiteral("邮编")), 4, 2);
    grid->addWidget(m_zipcode, 4, 3, 1, 2);

    m_containDivisions = new QCheckBox(QStringLiteral("含省市"), this);
    m_containDivisions->setObjectName(QStringLiteral("checkContainSS"));
    // The address rule runs on a click of 含省市, when an address candidate is picked and when
    // editing of the address line ends.
    connect(m_containDivisions, &QCheckBox::clicked, this, &RecognizedPartyBoxes::applyAddressRule);
    grid->addWidget(label(QStringLiteral("地址")), 5, 0);
    grid->addWidget(m_address, 5, 1, 1, 3);
    grid->addWidget(m_containDivisions, 5, 4);
    connect(m_address, &QComboBox::activated, this, &RecognizedPartyBoxes::applyAddressRule);
    connect(m_address->lineEdit(), &QLineEdit::editingFinished, this, &RecognizedPartyBoxes::applyAddressRule);

    m_remark = new QPlainTextEdit(this);
    m_remark->setObjectName(QStringLiteral("edtRemark"));
    m_remark->setFixedHeight(m_remark->fontMetrics().lineSpacing() * 3 + 12);
    limitLength(m_remark, kMaxRemarkLength);
    auto *saveRemark = new QPushButton(QStringLiteral("存为附注>>"), this);
    saveRemark->setObjectName(QStringLiteral("btSaveRemark"));
    connect(saveRemark, &QPushButton::clicked, this, &RecognizedPartyBoxes::saveRemarkRequested);
    m_remarkToRemark = new QCheckBox(QStringLiteral("附注填充备注"), this);
    m_remarkToRemark->setObjectName(QStringLiteral("ckRemark"));
    m_remarkToGoods = new QCheckBox(QStringLiteral("附注填充物品"), this);
    m_remarkToGoods->setObjectName(QStringLiteral("ckWPNR"));
    auto *remarkOptions = new QVBoxLayout;
    remarkOptions->addWidget(m_remarkToRemark);
    remarkOptions->addWidget(m_remarkToGoods);
    remarkOptions->addWidget(saveRemark);
    remarkOptions->addStretch();
    grid->addWidget(label(QStringLiteral("附注内容")), 6, 0, Qt::AlignTop);
    grid->addWidget(m_remark, 6, 1, 1, 3);
    grid->addLayout(remarkOptions, 6, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // Needs the check boxes created above, since it ticks them and connects their clicks.
    readOptions(options, db);
}

void RecognizedPartyBoxes::showFound(const batch::RecognizedAddress &found)
{
    setCandidates(m_name, found.names, found.name);
    setCandidates(m_handset, found.mobiles, found.mobile);
    setCandidates(m_phone, found.phones, found.phone);
    setCandidates(m_zipcode, found.zipcodes, found.zipcode);
    setCandidates(m_province, found.provinces, found.province);
    setCandidates(m_city, found.cities, found.city);
    setCandidates(m_town, found.districts, found.district);
    setCandidates(m_address, found.addresses, found.address);
    setCandidates(m_country, found.countries, found.country);
    setCandidates(m_company, found.companies, found.company);
    // Runs after the province, city and town boxes are filled, since the rule reads their current
    // texts.
    applyAddressRule();
}

refdata::WaybillParty RecognizedPartyBoxes::person() const
{
    refdata::WaybillParty p;
    // reset clears the party first, so any field not set below keeps what reset leaves.
    p.reset();
    p.setFullName(m_company->currentText().trimmed());
    p.setContact(m_name->currentText().trimmed());
    p.setPhone(m_phone->currentText().trimmed());
    p.setMobile(m_handset->currentText().trimmed());
    p.setZipCode(m_zipcode->currentText().trimmed());
    p.setCountry(m_country->currentText().trimmed());
    p.setProvince(m_province->currentText().trimmed());
    p.setCity(m_city->currentText().trimmed());
    p.setAddress(m_address->currentText().trimmed());
    p.setTown(m_town->currentText().trimmed());
    // The remark memo goes into the goods description, and the destination copies the trimmed
    // city.
    p.setGoodsDescription(m_remark->toPlainText().trimmed());
    p.setDestination(p.city());
    return p;
}

QString RecognizedPartyBoxes::contact() const
{
    return m_name->currentText();
}

void RecognizedPartyBoxes::focusContact()
{
    m_name->setFocus();
}

QString RecognizedPartyBoxes::remark() const
{
    return m_remark->toPlainText();
}

void RecognizedPartyBoxes::setRemark(const QString &remark)
{
    m_remark->setPlainText(remark);
}

void RecognizedPartyBoxes::focusRemark()
{
    m_remark->setFocus();
}

bool RecognizedPartyBoxes::containDivisions() const
{
    return m_containDivisions->isChecked();
}

bool RecognizedPartyBoxes::remarkToGoods() const
{
    return m_remarkToGoods->isChecked();
}

bool RecognizedPartyBoxes::remarkToRemark() const
{
    return m_remarkToRemark->isChecked();
}

bool RecognizedPartyBoxes::eventFilter(QObject *watched, QEvent *event)
{
    // Only a paste key press on the contact line is handled here; every other event goes to
    // QGroupBox.
    if (watched == m_name->lineEdit() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste)) {
        QClipboard *clipboard = QGuiApplication::clipboard();
        QString text = clipboard->text();
        // Returning false for an oversized clipboard lets the line edit do its normal paste of the
        // untouched text.
        if (gbkBytes(text) > kMaxContactPasteBytes)
            return false;
        // Line breaks are dropped and the result trimmed; the cleaned text is also written back to
        // the clipboard, and it replaces the whole contact text instead of being inserted at the
        // cursor.
        text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        text = text.trimmed();
        clipboard->setText(text);
        m_name->setEditText(text);
        // true consumes the key press so the line edit does not paste a second time.
        return true;
    }
    return QGroupBox::eventFilter(watched, event);
}

void RecognizedPartyBoxes::readOptions(settings::Options &options, QSqlDatabase db)
{
    // Any stored value other than kUnticked ticks the box, so only an explicit kUnticked leaves it
    // clear.
    m_remarkToRemark->setChecked(options.getConfigByname(kOptionRemark) != kUnticked);
    m_remarkToGoods->setChecked(options.getConfigByname(kOptionGoods) != kUnticked);
    // 含省市 starts from the database setting but, unlike the two remark options, is not written back
    // on click.
    m_containDivisions->setChecked(batch::RecipientRecognition::containDivisionsOption(db));
    const auto keep = [this, &options](QCheckBox *box, const QString &option) {
        // The click handler holds a reference to options, so that object must outlive these boxes;
        // setChecked does not emit clicked, so the initial ticks above store nothing.
        connect(box, &QCheckBox::clicked, this, [&options, option](bool ticked) {
            options.setConfigByname(option, ticked ? kTicked : kUnticked);
        });
    };
    keep(m_remarkToRemark, kOptionRemark);
    keep(m_remarkToGoods, kOptionGoods);
}

void RecognizedPartyBoxes::applyAddressRule()
{
    const QString address =
        batch::addressWithDivisions(m_address->currentText(), m_province->currentText(), m_city->currentText(),
                                    m_town->currentText(), m_containDivisions->isChecked());
    // Setting the edit text only on a change leaves the typed address untouched when the rule adds
    // nothing.
    if (address != m_address->currentText())
        m_address->setEditText(address);
}

} // namespace moque::ui
