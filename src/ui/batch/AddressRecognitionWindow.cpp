/*
 * A dialog that reads postal addresses from pasted or typed text and hands the result on. A single
 * address is shown in the party boxes for correction. From there it is sent by signal to a waybill
 * window as sender or recipient, or, in batch mode, added to the batch print list. A text holding
 * several addresses fills an editable recipient table, whose rows are added to the batch list
 * together. A stacked widget switches between the two result views, and the chosen shop format
 * picks the help note, the sample text and the recognizer's layout.
 */
#include "ui/batch/AddressRecognitionWindow.h"

#include "app/AppCore.h"
#include "batch/AddressBlockSplitter.h"
#include "batch/BatchList.h"
#include "common/Dialogs.h"
#include "entry/BillFields.h"
#include "ui/batch/MemoText.h"
#include "ui/batch/RecognizedPartyBoxes.h"
#include "ui/batch/RecognizedRecipientsModel.h"

#include <QButtonGroup>
#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMetaMethod>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStringListModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <array>

namespace moque::ui {

namespace {

const QString kCaption = QStringLiteral("墨雀软件-收发件人资料识别");
const QString kNoClipboardText = QStringLiteral("剪切板中没有复制地址内容~");
const QString kContactRequired = QStringLiteral(":),联系人不能为空，但未能识别出来，请手工调整或输入！");
// A clipboard text shorter than this (in GBK bytes) holds no address.
constexpr int kMinClipboardBytes = 20;

} // namespace

// The batch list, the remark lists and the recognition each work on the core's database.
AddressRecognitionWindow::AddressRecognitionWindow(moque::app::AppCore &core, QWidget *parent)
    : QDialog(parent), m_core(core), m_list(core.db()), m_remarks(core.db()), m_recognition(core.db())
{
    setObjectName(QStringLiteral("frmMatchAddr"));
    setWindowTitle(kCaption);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(8);
    // Each build step appends to this layout through layout(), so the order of these three calls
    // is the order of the sections on screen.
    buildInput();
    buildBoxes();
    buildButtons();
    // The input is still empty here, so this only sets the Taobao help note and no recognition
    // runs yet.
    chooseFormat(Format::Taobao);
    resize(760, 620);
}

void AddressRecognitionWindow::buildInput()
{
    auto *group = new QGroupBox(QStringLiteral("复制的地址内容（可直接输入）"), this);
    auto *grid = new QGridLayout(group);

    m_input = new QPlainTextEdit(group);
    m_input->setObjectName(QStringLiteral("memoFrom"));
    m_input->setMinimumHeight(120);
    // Room for a day's orders pasted at once; each address is read on its own.
    limitLength(m_input, batch::AddressBlockSplitter::maxTextLength);
    grid->addWidget(m_input, 0, 0, 5, 1);

    const QList<QPair<Format, QString>> formats{{Format::Taobao, QStringLiteral("淘宝收货地址")},
                                                {Format::Ebay, QStringLiteral("易趣收货地址")},
                                                {Format::Paipai, QStringLiteral("拍拍收货地址")},
                                                {Format::Other, QStringLiteral("其他地址")}};
    // Object names pair with formats by position, and m_formats keeps that same order for format()
    // to read back.
    const char *names[] = {"rbTaobao", "rbEbay", "rbPaipai", "rbOther"};
    auto *buttons = new QButtonGroup(group);
    for (int i = 0; i < formats.size(); ++i) {
        auto *radio = new QRadioButton(formats[i].second, group);
        radio->setObjectName(QLatin1String(names[i]));
        buttons->addButton(radio);
        m_formats.append(radio);
        grid->addWidget(radio, i, 1);
        const Format f = formats[i].first;
        connect(radio, &QRadioButton::clicked, this, [this, f] { chooseFormat(f); });
    }
    // The first radio is Taobao, which matches the format chosen in the constructor.
    m_formats.first()->setChecked(true);
    auto *sample = new QPushButton(QStringLiteral("示例地址格式"), group);
    sample->setObjectName(QStringLiteral("btSample"));
    connect(sample, &QPushButton::clicked, this, &AddressRecognitionWindow::fillSample);
    grid->addWidget(sample, 4, 1);
    grid->setColumnStretch(0, 1);

    m_note = new QLabel(group);
    m_note->setObjectName(QStringLiteral("lbNote"));
    m_note->setWordWrap(true);
    grid->addWidget(m_note, 5, 0, 1, 2);

    auto *actions = new QHBoxLayout;
    auto *paste = new QPushButton(QStringLiteral("1.1 粘贴剪切板并识别"), group);
    paste->setObjectName(QStringLiteral("btPasteAndMatch"));
    connect(paste, &QPushButton::clicked, this, &AddressRecognitionWindow::pasteAndRecognize);
    auto *match = new QPushButton(QStringLiteral("1.2 只识别以上内容>>"), group);
    match->setObjectName(QStringLiteral("btMatch"));
    connect(match, &QPushButton::clicked, this, &AddressRecognitionWindow::recognize);
    actions->addWidget(paste);
    actions->addWidget(match);
    actions->addStretch();
    grid->addLayout(actions, 6, 0, 1, 2);

    // The cast holds because the constructor installed a QVBoxLayout before calling this.
    static_cast<QVBoxLayout *>(layout())->addWidget(group, 1);
}

void AddressRecognitionWindow::buildBoxes()
{
    m_boxes = new RecognizedPartyBoxes(m_core.options(), m_core.db(), this);
    connect(m_boxes, &RecognizedPartyBoxes::saveRemarkRequested, this, &AddressRecognitionWindow::saveRemark);
    auto *boxes = new QWidget(this);
    auto *row = new QHBoxLayout(boxes);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_boxes, 1);
    row->addWidget(buildRemarkLists());
    m_results = new QStackedWidget(this);
    m_results->setObjectName(QStringLiteral("stkResults"));
    m_results->addWidget(boxes);
    // Page 0 holds the party boxes with the remark lists, and page 1 holds the recipient table.
    // showsRecipientList and the show methods rely on this order.
    m_results->addWidget(buildRecipientList());
    static_cast<QVBoxLayout *>(layout())->addWidget(m_results, 2);
}

// The recipients of a text of many addresses: one row each, every cell open
// to correction, added to the batch print list together.
QWidget *AddressRecognitionWindow::buildRecipientList()
{
    auto *group = new QGroupBox(QStringLiteral("识别出的多个收件人（可在表格中修改）"), this);
    auto *box = new QVBoxLayout(group);
    m_recipientNote = new QLabel(group);
    m_recipientNote->setObjectName(QStringLiteral("lbRecipients"));
    m_recipientNote->setWordWrap(true);
    m_recipients = new RecognizedRecipientsModel(this);
    m_recipientGrid = new QTableView(group);
    m_recipientGrid->setObjectName(QStringLiteral("grdRecipients"));
    m_recipientGrid->setModel(m_recipients);
    m_recipientGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_recipientGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                     | QAbstractItemView::AnyKeyPressed);
    m_recipientGrid->setWordWrap(false);
    m_recipientGrid->horizontalHeader()->setStretchLastSection(true);
    m_recipientGrid->verticalHeader()->setDefaultSectionSize(m_recipientGrid->fontMetrics().height() + 10);
    // An edit in the table can change which rows lack content, so the note's counts are rewritten
    // after every change.
    connect(m_recipients, &QAbstractItemModel::dataChanged, this, &AddressRecognitionWindow::describeRecipientList);
    auto *addAll = new QPushButton(QStringLiteral("全部添加到批量列表"), group);
    addAll->setObjectName(QStringLiteral("btAddAllToList"));
    connect(addAll, &QPushButton::clicked, this, &AddressRecognitionWindow::addAllToBatchList);
    auto *actions = new QHBoxLayout;
    actions->addWidget(m_recipientNote, 1);
    actions->addWidget(addAll);
    box->addLayout(actions);
    box->addWidget(m_recipientGrid, 1);
    return group;
}

// Texts for 附注内容: a double-click copies one into the box.
QWidget *AddressRecognitionWindow::buildRemarkLists()
{
    m_remarkTabs = new QTabWidget(this);
    m_remarkTabs->setObjectName(QStringLiteral("tabRemarks"));
    const QList<QPair<QString, const char *>> tabs{{QStringLiteral("字典管理"), "lstRemarkDictionary"},
                                                   {QStringLiteral("历史物品"), "lstHistoryGoods"},
                                                   {QStringLiteral("历史备注"), "lstHistoryRemarks"}};
    // Each tab gets its own string model and a read flag, kept in the same order as the sources in
    // showRemarkList.
    for (const auto &[title, name] : tabs) {
        auto *model = new QStringListModel(this);
        auto *view = new QListView(m_remarkTabs);
        view->setObjectName(QLatin1String(name));
        view->setModel(model);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        connect(view, &QListView::doubleClicked, this,
                [this](const QModelIndex &index) { m_boxes->setRemark(index.data().toString()); });
        m_remarkTabs->addTab(view, title);
        m_remarkLists.append(model);
        m_remarkListRead.append(false);
    }
    m_remarkTabs->setMinimumWidth(180);
    connect(m_remarkTabs, &QTabWidget::currentChanged, this, &AddressRecognitionWindow::showRemarkList);
    // Adding the first tab already made it current before the connection existed, so the first
    // list is loaded by this explicit call.
    showRemarkList(m_remarkTabs->currentIndex());
    return m_remarkTabs;
}

void AddressRecognitionWindow::showRemarkList(int tab)
{
    // A list is read from the database once, the first time it is shown; later switches reuse the
    // loaded model until its flag is cleared.
    if (tab < 0 || tab >= m_remarkLists.size() || m_remarkListRead[tab])
        return;
    // The array is indexed by tab, so its order must match the tab titles: dictionary, history
    // goods, history remarks.
    const auto source = std::array{batch::RemarkLists::Source::Dictionary, batch::RemarkLists::Source::HistoryGoods,
                                   batch::RemarkLists::Source::HistoryRemarks}[tab];
    m_remarkLists[tab]->setStringList(m_remarks.load(source));
    m_remarkListRead[tab] = true;
}

// 存为附注>>: the remark joins the 附注内容 dictionary, which then lists it.
void AddressRecognitionWindow::saveRemark()
{
    const QString text = m_boxes->remark();
    const batch::RemarkLists::Saved saved = m_remarks.save(text);
    switch (saved) {
    case batch::RemarkLists::Saved::Empty:
        m_core.dialogs().message(batch::RemarkLists::message(saved, text), kCaption, Dialogs::Icon::Warning);
        // An empty remark sends the focus back to the box that needs filling.
        m_boxes->focusRemark();
        return;
    case batch::RemarkLists::Saved::Exists:
        m_core.dialogs().message(batch::RemarkLists::message(saved, text), kCaption, Dialogs::Icon::Information);
        return;
    case batch::RemarkLists::Saved::Added:
        m_core.dialogs().message(batch::RemarkLists::message(saved, text), kCaption, Dialogs::Icon::Information);
        // Clearing the dictionary tab's flag and showing it again reloads it, so the new remark
        // appears in the list.
        m_remarkListRead[0] = false;
        showRemarkList(0);
        return;
    case batch::RemarkLists::Saved::Failed:
        // A failed save shows the remark lists' own error text instead of the fixed message.
        m_core.dialogs().message(m_remarks.lastError(), kCaption, Dialogs::Icon::Error);
        return;
    }
}

void AddressRecognitionWindow::buildButtons()
{
    auto *row = new QHBoxLayout;
    m_pasteNoClose = new QPushButton(QStringLiteral("2.0 粘贴不关闭"), this);
    m_pasteNoClose->setObjectName(QStringLiteral("btPasteNoClose"));
    // Hidden until setBatchMode shows it; it adds the party to the batch list without closing the
    // window.
    m_pasteNoClose->hide();
    m_pasteToSender = new QPushButton(QStringLiteral("2.1 粘贴为发件人"), this);
    m_pasteToSender->setObjectName(QStringLiteral("btPasteToFJR"));
    m_pasteToReceiver = new QPushButton(QStringLiteral("2.2 粘贴为收件人"), this);
    m_pasteToReceiver->setObjectName(QStringLiteral("btPasteToSJR"));
    // As the default button, Enter pastes the party as recipient.
    m_pasteToReceiver->setDefault(true);
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("btClose"));
    connect(m_pasteNoClose, &QPushButton::clicked, this, [this] { handOver(Handover::NoClose); });
    connect(m_pasteToSender, &QPushButton::clicked, this, [this] { handOver(Handover::Sender); });
    connect(m_pasteToReceiver, &QPushButton::clicked, this, [this] { handOver(Handover::Receiver); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Says what the last handover did while the window stays open.
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lbStatus"));
    row->addWidget(m_pasteNoClose);
    row->addWidget(m_status, 1);
    row->addWidget(m_pasteToSender);
    row->addWidget(m_pasteToReceiver);
    row->addWidget(close);
    static_cast<QVBoxLayout *>(layout())->addLayout(row);
}

refdata::WaybillParty AddressRecognitionWindow::person() const
{
    return m_boxes->person();
}

void AddressRecognitionWindow::setBatchMode(bool batch)
{
    m_batchMode = batch;
    // The sender button is disabled in batch mode and while the recipient table is shown.
    m_pasteNoClose->setVisible(batch);
    // The batch list takes recipients only.
    m_pasteToSender->setEnabled(!batch && !showsRecipientList());
}

bool AddressRecognitionWindow::showsRecipientList() const
{
    // Index 1 is the recipient table page added in buildBoxes.
    return m_results->currentIndex() == 1;
}

QString AddressRecognitionWindow::inputText() const
{
    return m_input->toPlainText();
}

void AddressRecognitionWindow::setInputText(const QString &text)
{
    m_input->setPlainText(text);
}

void AddressRecognitionWindow::pasteAndRecognize()
{
    const QString text = QGuiApplication::clipboard()->text();
    // The trimmed clipboard text is measured in GBK bytes. An 11-digit phone number on its own
    // counts 11, so the note is shown instead, and recognize() treats the note as no address.
    m_input->setPlainText(gbkBytes(text.trimmed()) < kMinClipboardBytes ? kNoClipboardText : text);
    recognize();
}

void AddressRecognitionWindow::recognize()
{
    // The box shows the text as recognition reads it; while the user has not
    // changed it, the buyer's own text is read again so a second recognition
    // keeps their characters too.
    const QString shown = m_input->toPlainText();
    // Example: the user pastes a raw text, which is shown normalised while the raw text is
    // remembered. Choosing another format recognises again, finds the box equal to
    // m_shownNormalized, and reads the remembered raw text. Once the user edits the box, the
    // edited text is read instead.
    const QString text = !m_shownNormalized.isEmpty() && shown == m_shownNormalized ? m_buyersText : shown;
    // The note that the clipboard held nothing is no address.
    const QStringList addresses = text == kNoClipboardText ? QStringList() : batch::AddressBlockSplitter::split(text);
    // Many addresses are never read as one: each becomes a row of its own.
    if (addresses.size() > 1) {
        showRecipientList(addresses);
        return;
    }
    showBoxes();
    // Normalising runs only when the splitter found exactly one address; otherwise normalized
    // stays empty.
    const QString normalized = addresses.isEmpty() ? QString() : m_recognition.recognizer().normalize(text);
    // The box is rewritten only when normalising gave text or the input is blank. A text that
    // normalises to nothing, such as the clipboard note, stays as typed, and the remembered pair
    // is left alone.
    if (!normalized.isEmpty() || text.trimmed().isEmpty()) {
        m_input->setPlainText(normalized);
        m_buyersText = text;
        m_shownNormalized = normalized;
    }
    // The raw text is recognised, not the normalised one. An empty normalisation shows empty
    // boxes.
    const batch::RecognizedAddress found =
        normalized.isEmpty() ? batch::RecognizedAddress{} : m_recognition.recognizer().recognize(text, shopLayout());
    m_boxes->showFound(found);
}

batch::AddressRecognizer::Layout AddressRecognitionWindow::shopLayout() const
{
    // Only the Paipai format has a layout of its own; every other format, Ebay included, uses Any.
    return format() == Format::Paipai ? batch::AddressRecognizer::Layout::Paipai : batch::AddressRecognizer::Layout::Any;
}

void AddressRecognitionWindow::showBoxes()
{
    m_results->setCurrentIndex(0);
    // The stretch factor sets the results' share of space against the input group's 1: 2 for the
    // boxes and 4 for the table.
    static_cast<QVBoxLayout *>(layout())->setStretchFactor(m_results, 2);
    m_pasteNoClose->setEnabled(true);
    m_pasteToReceiver->setEnabled(true);
    // Whether the sender button is enabled depends on batch mode, because the batch list takes
    // recipients only.
    m_pasteToSender->setEnabled(!m_batchMode);
}

void AddressRecognitionWindow::showRecipientList(const QStringList &texts)
{
    // The boxes' division setting is passed on first, so the table's rows are read the same way as
    // a single address.
    m_recognition.setContainDivisions(m_boxes->containDivisions());
    m_recipients->setRecipients(m_recognition.recipients(texts, shopLayout()));
    // The handovers of one party have nothing to hand over here.
    for (QPushButton *button : {m_pasteNoClose, m_pasteToSender, m_pasteToReceiver})
        button->setEnabled(false);
    m_results->setCurrentIndex(1);
    static_cast<QVBoxLayout *>(layout())->setStretchFactor(m_results, 4);
    m_recipientGrid->resizeColumnsToContents();
    // A handset column keeps room for a whole number when the found ones are short or empty.
    const int number = m_recipientGrid->fontMetrics().horizontalAdvance(QStringLiteral("0571-88886666")) + 16;
    // Each handset column is widened to the sample's width when it is narrower, and never
    // narrowed.
    for (const int column : {RecognizedRecipientsModel::Mobile, RecognizedRecipientsModel::Phone})
        m_recipientGrid->setColumnWidth(column, qMax(number, m_recipientGrid->columnWidth(column)));
    // The list wants room for its rows: the window grows, within the screen
    // and its title bar.
    QSize wanted = size().expandedTo(QSize(980, 700));
    // Example: from 760×620 the wanted size is 980×700. On a screen whose available area is
    // 1366×728, it is capped at 1366×680, so the window becomes 980×680.
    if (const QScreen *shown = screen())
        wanted = wanted.boundedTo(shown->availableGeometry().size() - QSize(0, 48));
    resize(wanted);
    describeRecipientList();
}

void AddressRecognitionWindow::describeRecipientList()
{
    QString note = QStringLiteral("识别出%1个收件人，可双击单元格修改。").arg(m_recipients->rowCount());
    // The second sentence is added only when at least one row is doubtful.
    if (const int doubtful = m_recipients->doubtfulCount())
        note += QStringLiteral("其中%1个缺少内容，已标黄，请核对（鼠标停在该行可看缺什么）。").arg(doubtful);
    m_recipientNote->setText(note);
}

void AddressRecognitionWindow::addAllToBatchList()
{
    QList<QHash<QString, QString>> rows;
    for (const refdata::WaybillParty &person : m_recipients->recipients())
        rows << batch::BatchList::rowOf(person);
    QString error;
    const int added = m_list.addAll(rows, &error);
    // A negative count means the whole addition failed: nothing is announced and the window stays
    // open.
    if (added < 0) {
        m_core.dialogs().message(QStringLiteral("添加失败！\n") + error, kCaption, Dialogs::Icon::Error);
        return;
    }
    Q_EMIT batchListChanged();
    QString done = QStringLiteral("已添加%1个收件人到批量列表。").arg(added);
    // The rows the list skipped are the difference; five recipients with three added report two
    // not added.
    if (const qsizetype passed = rows.size() - added)
        done += QStringLiteral("另有%1个联系人、单位和地址都为空，未添加。").arg(passed);
    m_status->setText(done);
    m_core.dialogs().message(done, kCaption, Dialogs::Icon::Information);
    accept();
}

// One recipient into the batch print list, said in the status line.
bool AddressRecognitionWindow::addToBatchList(const refdata::WaybillParty &party)
{
    QString error;
    // A result of 0 is taken as failure, and the list's error is appended when it gives one.
    if (m_list.add(batch::BatchList::rowOf(party), &error) == 0) {
        m_core.dialogs().message(error.isEmpty() ? QStringLiteral("添加失败！") : QStringLiteral("添加失败！\n") + error,
                                 kCaption, Dialogs::Icon::Error);
        return false;
    }
    m_status->setText(QStringLiteral("已添加收件人：") + party.contact());
    Q_EMIT batchListChanged();
    return true;
}

void AddressRecognitionWindow::handOver(Handover target)
{
    // A blank contact stops every handover, in either mode, and sends the focus to the contact
    // box.
    if (m_boxes->contact().trimmed().isEmpty()) {
        m_core.dialogs().message(kContactRequired, kCaption, Dialogs::Icon::Warning);
        m_boxes->focusContact();
        return;
    }
    const refdata::WaybillParty party = m_boxes->person();
    if (m_batchMode) {
        // In batch mode every target adds the party to the list. The window closes after a
        // successful add unless the target is NoClose.
        if (addToBatchList(party) && target != Handover::NoClose)
            accept();
        return;
    }
    // Outside batch mode, if nothing receives partyRecognized the party would go nowhere, so the
    // window stays open.
    if (!isSignalConnected(QMetaMethod::fromSignal(&AddressRecognitionWindow::partyRecognized)))
        return;
    if (target == Handover::Sender) {
        Q_EMIT partyRecognized(entry::BillField::Party::Own, party);
    } else {
        // Every target other than Sender hands the party over as Partner and also fills the
        // waybill's contents.
        Q_EMIT partyRecognized(entry::BillField::Party::Partner, party);
        fillWaybillContents();
    }
    accept();
}

// The remark also fills the waybill's goods and remark boxes, as ticked;
// an empty remark leaves what the waybill holds.
void AddressRecognitionWindow::fillWaybillContents()
{
    const QString remark = m_boxes->remark().trimmed();
    if (remark.isEmpty())
        return;
    // The two ticks are independent: with both ticked, the remark goes to both fields.
    if (m_boxes->remarkToGoods())
        Q_EMIT remarkRecognized(QStringLiteral("zdWPNR"), remark);
    if (m_boxes->remarkToRemark())
        Q_EMIT remarkRecognized(QStringLiteral("zdBz"), remark);
}

AddressRecognitionWindow::Format AddressRecognitionWindow::format() const
{
    // Format(i) casts the radio's position, so the radios must be appended in the enum's order.
    for (int i = 0; i < m_formats.size(); ++i)
        if (m_formats[i]->isChecked())
            return Format(i);
    // With no radio checked, Taobao is assumed.
    return Format::Taobao;
}

// Each format has its own help note; choosing one recognises the text again.
void AddressRecognitionWindow::chooseFormat(Format format)
{
    switch (format) {
    case Format::Taobao:
        m_note->setText(QStringLiteral("  进入淘宝->已卖出的宝贝->鼠标移动到买主的名字：在提示框中点击【查看收货地址和留言】,"
                                       "复制弹出框里面的内容-粘贴过来。识别率并不能保证100%，请稍加核对~"));
        break;
    case Format::Ebay:
        // For Ebay only the note changes; the text is not recognised again.
        m_note->setText(QStringLiteral("  暂时不支持特别对待易趣的收货地址，请用其他地址匹配！"));
        return;
    case Format::Paipai:
        m_note->setText(QStringLiteral("  进入拍拍->已产生的销售->全部卖出的交易->交易详情：复制收货信息，粘贴到上面的输入区"));
        break;
    case Format::Other:
        m_note->setText(QStringLiteral("  通用地址格式：姓名、电话、手机、省市区、详细地址和邮编，顺序不限，可分行或用逗号、空格隔开。"));
        break;
    }
    // The other formats recognise a non-blank input again, so the boxes follow the chosen layout.
    if (!m_input->toPlainText().trimmed().isEmpty())
        recognize();
}

// 示例地址格式: a made-up address written the way the chosen format writes it.
void AddressRecognitionWindow::fillSample()
{
    switch (format()) {
    case Format::Taobao:
        m_input->setPlainText(QStringLiteral("淘宝新格式（商城地址格式、发货管理地址格式也支持哦）:\n\n"
                                             "收货地址:张小明，0755-86001234，13800138000,广东省 深圳市 "
                                             "南山区科苑路15号科兴科学园A栋（518057）"));
        break;
    case Format::Paipai:
        m_input->setPlainText(QStringLiteral("张小明 广东省深圳市南山区 科苑路15号科兴科学园A栋(518057) "
                                             "13800138000 0755-86001234"));
        break;
    case Format::Ebay:
    // Ebay shares the general sample, since it has no recognition of its own.
    case Format::Other:
        m_input->setPlainText(QStringLiteral("公司:墨雀科技有限公司\n姓名:张小明\n电话:0755-86001234\n"
                                             "手机:13800138000\n国家:中国\n省:广东省\n市:深圳市\n"
                                             "地址:南山区科苑路15号科兴科学园A栋\n邮编:518057"));
        break;
    }
    // The sample is recognised at once, showing how the boxes fill for that format.
    recognize();
}

} // namespace moque::ui
