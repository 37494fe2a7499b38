/*
 * Drives the recipient import window: a file box, combo boxes that match sheet columns to items,
 * an options box and a command row. Loading a sheet reads only its first row into m_titles and
 * refills every match box. batch::autoMatch then preselects columns from the stored aliases, and
 * matches for items without a box are kept in m_hiddenMatches. currentMapping merges those with
 * each box's chosen column. startImport passes that mapping, the options and a progress callback
 * to RecipientImport, shows the outcome, and closes the window on NoData or Imported.
 */
#include "ui/refdata/RecipientImportWindow.h"

#include "app/AppCore.h"
#include "batch/ImportLog.h"
#include "batch/RecipientImport.h"
#include "common/Dialogs.h"
#include "refdata/Person.h"
#include "settings/Options.h"
#include "sheets/SpreadsheetReader.h"
#include "ui/dialogs/CommandButton.h"
#include "ui/grid/GridOperations.h"
#include "ui/refdata/ImportColumnsWindow.h"
#include "ui/refdata/ImportFileBox.h"
#include "ui/refdata/ImportOptionsBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace moque::ui {

using batch::ImportTarget;
using batch::RecipientImport;
using batch::RecipientImportResult;
namespace item = batch::item;

namespace {

// From this many data rows on an import shows its progress.
constexpr int largeSheetRows = 500;

// Title of the window and of the progress dialog, and caption of its warnings.
const QString caption = QStringLiteral("墨雀软件-收、发件人资料导入");
// Option names that keep the two remark tick boxes' state: "1" when ticked, otherwise "0".
const QString orderIdOption = QStringLiteral("ckOrderIDOn");
const QString memberIdOption = QStringLiteral("ckMemeberIDOn");

// One match box: the item key it fills in the mapping, the label shown before it, and its combo
// box's object name.
struct MatchBox
{
    QString item;
    QString label;
    const char *name;
};

// The items both targets fill, in the order the window lays them out.
const QList<MatchBox> commonBoxes{
    {item::fullName, item::fullName, "cbFullName"}, {item::contact, item::contact, "cbContact"},
    {item::phone, item::phone, "cbPhone"},          {item::mobile, item::mobile, "cbMobile"},
    {item::country, item::country, "cbCountry"},    {item::province, item::province, "cbProvince"},
    {item::city, item::city, "cbCity"},             {item::town, item::town, "cbTown"},
    {item::zipCode, item::zipCode, "cbZipCode"},    {item::address, item::address, "cbAddress"},
    {item::bank, item::bank, "cbBank"},             {item::bankAccount, item::bankAccount, "cbBankAccount"},
    {item::remark, item::remark, "cbRemark"}};

// Laid out only for the batch list target; the address book gets its own two boxes and the party
// type picker instead.
const QList<MatchBox> batchBoxes{
    {item::group, item::group, "cbGroup"},
    {item::goods, item::goods, "cbGoods"},
    {item::destination, item::destination, "cbDestination"},
    {item::pieces, item::pieces, "cbPieces"},
    {item::weight, item::weight, "cbWeight"},
    {item::fee, item::fee, "cbFee"},
    {QStringLiteral("保价费"), QStringLiteral("保价费"), "cbInsuranceFee"},
    {QStringLiteral("保价金额"), QStringLiteral("保价金额"), "cbInsuredValue"},
    {QStringLiteral("加急费"), QStringLiteral("加急费"), "cbUrgentFee"},
    {QStringLiteral("运费"), QStringLiteral("运费"), "cbFreight"},
    {QStringLiteral("送货费"), QStringLiteral("送货费"), "cbDeliveryFee"},
    {QStringLiteral("体积"), QStringLiteral("体积"), "cbVolume"},
    {QStringLiteral("包装费"), QStringLiteral("包装费"), "cbPackingFee"},
    {QStringLiteral("代收金额"), QStringLiteral("代收金额"), "cbCollectAmount"},
    {QStringLiteral("手续费"), QStringLiteral("手续费"), "cbHandlingFee"},
    {QStringLiteral("其他费"), QStringLiteral("其他费"), "cbOtherFee"},
    {QStringLiteral("自定义3"), QStringLiteral("自定义3"), "cbCustom3"},
    {QStringLiteral("自定义4"), QStringLiteral("自定义4"), "cbCustom4"},
    {QStringLiteral("自定义5"), QStringLiteral("自定义5"), "cbCustom5"},
    {item::capital1, item::capital1, "cbCapital1"}};

} // namespace

// The options box starts with duplicate checks on only for the address book target.
RecipientImportWindow::RecipientImportWindow(app::AppCore &core, ImportTarget target, QWidget *parent)
    : QDialog(parent), m_core(core), m_aliasStore(core.db()), m_target(target)
{
    setObjectName(QStringLiteral("frmImport"));
    setWindowTitle(caption);

    m_status = new QLabel(QStringLiteral("请选择Excel/CSV数据文件，第一行必须为列标题。"), this);
    m_status->setObjectName(QStringLiteral("lbStatus"));
    // The columns no item takes, so that none is left out unseen.
    m_unmatched = new QLabel(this);
    m_unmatched->setObjectName(QStringLiteral("lbUnmatched"));
    m_unmatched->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    m_fileBox = new ImportFileBox(core.options(), core.dialogs(), target, this);
    connect(m_fileBox, &ImportFileBox::browseRequested, this, &RecipientImportWindow::browse);
    connect(m_fileBox, &ImportFileBox::sheetChosen, this, &RecipientImportWindow::loadSheet);
    layout->addWidget(m_fileBox);
    layout->addWidget(buildCommonMatches());
    layout->addWidget(buildTargetMatches());
    m_optionsBox = new ImportOptionsBox(target == ImportTarget::AddressBook, this);
    layout->addWidget(m_optionsBox);
    layout->addWidget(m_status);
    layout->addWidget(m_unmatched);
    layout->addLayout(buildCommands());
    resize(860, 640);
    // A saved size replaces the default 860×640; done writes it back.
    loadWindowSize(this, m_core.settings());
}

// Lays the box out as a label-and-box pair. With four pairs per row, index 5 goes to row 1, with
// the label in column 2 and the box in column 3, and only box columns stretch. Registering the box
// in m_boxes under its item key is what makes fillBoxes refill it and currentMapping read it. Any
// change of choice redraws the unmatched list.
QComboBox *RecipientImportWindow::addMatchBox(QGridLayout *grid, int index, int perRow, const QString &item,
                                              const QString &label, const char *name)
{
    auto *box = new QComboBox(grid->parentWidget());
    box->setObjectName(QLatin1StringView(name));
    box->setMinimumWidth(130);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(10);
    auto *caption = new QLabel(label + QLatin1Char(':'), grid->parentWidget());
    caption->setBuddy(box);
    const int row = index / perRow;
    const int column = (index % perRow) * 2;
    grid->addWidget(caption, row, column, Qt::AlignRight);
    grid->addWidget(box, row, column + 1);
    grid->setColumnStretch(column + 1, 1);
    m_boxes.insert(item, box);
    connect(box, &QComboBox::currentIndexChanged, this, &RecipientImportWindow::showUnmatched);
    return box;
}

QGroupBox *RecipientImportWindow::buildCommonMatches()
{
    auto *area = new QGroupBox(QStringLiteral("2、匹配Excel列（可以手工改正）"), this);
    auto *grid = new QGridLayout(area);
    for (int i = 0; i < commonBoxes.size(); ++i)
        addMatchBox(grid, i, 4, commonBoxes.at(i).item, commonBoxes.at(i).label, commonBoxes.at(i).name);
    m_orderIdOn = checkBox(QStringLiteral("订单号追加到备注"), "ckOrderIDOn",
                           m_core.options().getConfigByname(orderIdOption) == QLatin1String("1"), area);
    m_memberIdOn = checkBox(QStringLiteral("会员ID追加到备注"), "ckMemeberIDOn",
                            m_core.options().getConfigByname(memberIdOption) == QLatin1String("1"), area);
    auto *remarks = new QHBoxLayout;
    remarks->addWidget(m_orderIdOn);
    remarks->addWidget(m_memberIdOn);
    remarks->addStretch(1);
    // rowCount after the match boxes gives the first free row; the remark ticks span all eight
    // columns of the four pairs.
    grid->addLayout(remarks, grid->rowCount(), 0, 1, 8);

    // Each toggle is stored at once, so the next import window opens with the ticks as they were
    // left.
    connect(m_orderIdOn, &QCheckBox::toggled, this, [this](bool on) {
        m_core.options().setConfigByname(orderIdOption, on ? QStringLiteral("1") : QStringLiteral("0"));
    });
    connect(m_memberIdOn, &QCheckBox::toggled, this, [this](bool on) {
        m_core.options().setConfigByname(memberIdOption, on ? QStringLiteral("1") : QStringLiteral("0"));
    });
    return area;
}

QGroupBox *RecipientImportWindow::buildTargetMatches()
{
    if (m_target == ImportTarget::BatchList) {
        auto *area = new QGroupBox(QStringLiteral("批量打印-专有项目"), this);
        area->setObjectName(QStringLiteral("gbBatchItems"));
        auto *grid = new QGridLayout(area);
        for (int i = 0; i < batchBoxes.size(); ++i)
            addMatchBox(grid, i, 4, batchBoxes.at(i).item, batchBoxes.at(i).label, batchBoxes.at(i).name);
        return area;
    }
    auto *area = new QGroupBox(QStringLiteral("地址薄-专有项目"), this);
    area->setObjectName(QStringLiteral("gbBookItems"));
    auto *grid = new QGridLayout(area);
    // Labelled 地址薄分组, but it fills the same group item as the batch list's group box.
    addMatchBox(grid, 0, 4, item::group, QStringLiteral("地址薄分组"), "cbGroup");
    addMatchBox(grid, 1, 4, item::inputCode, item::inputCode, "cbInputCode");
    // The party type picker is not in m_boxes. It lists either the fixed type names or the sheet
    // titles, depending on 固定, and currentMapping reads it only when that box is unticked.
    m_partyType = new QComboBox(area);
    m_partyType->setObjectName(QStringLiteral("cbPartyType"));
    m_partyType->setMinimumWidth(130);
    m_partyTypeFixed = checkBox(QStringLiteral("固定"), "ckPartyTypeFixed", true, area);
    connect(m_partyType, &QComboBox::currentIndexChanged, this, &RecipientImportWindow::showUnmatched);
    grid->addWidget(new QLabel(QStringLiteral("单位类型:"), area), 0, 4, Qt::AlignRight);
    grid->addWidget(m_partyType, 0, 5);
    grid->addWidget(m_partyTypeFixed, 0, 6);
    grid->setColumnStretch(5, 1);
    // Called before the toggle is connected, so the picker holds the fixed names from the start.
    applyPartyTypeFixed();
    connect(m_partyTypeFixed, &QCheckBox::toggled, this, &RecipientImportWindow::applyPartyTypeFixed);
    return area;
}

QLayout *RecipientImportWindow::buildCommands()
{
    QPushButton *rules = commandButton(QStringLiteral("【列匹配规则】"), QStringLiteral("btColumnRules"), this);
    m_log = commandButton(QStringLiteral("查看日志(&L)"), QStringLiteral("btLog"), this);
    m_start = commandButton(QStringLiteral("4、【开始导入】(&M)"), QStringLiteral("btStart"), this);
    // Start stays disabled until a sheet's titles have been read.
    m_start->setEnabled(false);
    m_stop = commandButton(QStringLiteral("中止导入"), QStringLiteral("btStop"), this);
    m_stop->setEnabled(false);
    QPushButton *close = commandButton(QStringLiteral("关 闭"), QStringLiteral("btClose"), this);

    auto *commands = new QHBoxLayout;
    commands->addWidget(rules);
    commands->addWidget(m_log);
    commands->addStretch(1);
    commands->addWidget(m_start);
    commands->addWidget(m_stop);
    commands->addWidget(close);

    connect(rules, &QPushButton::clicked, this, &RecipientImportWindow::openAliasEditor);
    connect(m_log, &QPushButton::clicked, this, &RecipientImportWindow::openLog);
    connect(m_start, &QPushButton::clicked, this, &RecipientImportWindow::startImport);
    // This only requests a stop; the report callback acts on it the next time the import calls it.
    connect(m_stop, &QPushButton::clicked, this, [this] {
        m_stopRequested = true;
        m_stop->setEnabled(false);
        m_start->setEnabled(false);
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    return commands;
}

void RecipientImportWindow::browse()
{
    const QString path = m_core.dialogs().openFileName(
        QStringLiteral("选择Excel数据文件"),
        QStringLiteral("Excel(*.xls *.xlsx *.csv *.xlw *.et);;Excel(*.xlsx);;Excel(*.xls);;Excel(*.csv);;WPS Excel(*.et)"));
    // An empty path changes nothing, so the current file and matches stay.
    if (!path.isEmpty())
        openFile(path);
}

void RecipientImportWindow::openFile(const QString &path)
{
    // The old file's state is cleared first: the log button is disabled, the titles are dropped
    // and the boxes emptied, so nothing of the previous file remains if this one fails to open.
    m_log->setEnabled(false);
    m_fileBox->showFile(path);
    m_fileName = path;
    m_titles.clear();
    fillBoxes();
    sheets::SpreadsheetReader reader;
    if (!reader.open(path)) {
        m_start->setEnabled(false);
        m_status->setText(QStringLiteral("验证数据文件失败,请重新选择有效的数据文件！"));
        m_core.dialogs().warning(QStringLiteral("EXCEL导入错误,") + reader.errorString(), caption);
        return;
    }
    m_sheetNames = reader.sheetNames();
    m_fileBox->showSheets(m_sheetNames);
    // The first sheet is always loaded first, matching the picker's selection from showSheets.
    loadSheet(0);
}

// Only the titles are read here; the import reads the sheet itself.
void RecipientImportWindow::loadSheet(int index)
{
    sheets::SpreadsheetReader reader;
    QStringList titleRow;
    // The callback returns false, so readRows stops after the first row, the title row. A failed
    // open skips readRows, and both cases count as failure.
    const bool read = reader.open(m_fileName) && reader.readRows(index, [&titleRow](int, const QStringList &cells) {
        titleRow = cells;
        return false;
    });
    m_titles.clear();
    if (!read) {
        fillBoxes();
        m_start->setEnabled(false);
        m_status->setText(QStringLiteral("验证数据文件失败,请重新选择有效的数据文件！"));
        m_core.dialogs().warning(QStringLiteral("EXCEL导入错误,") + reader.errorString(), caption);
        return;
    }
    m_titles = batch::readTitles(titleRow);
    // The boxes are refilled before the empty check, so a sheet without titles leaves each of them
    // with only the blank entry.
    fillBoxes();
    if (m_titles.isEmpty()) {
        m_start->setEnabled(false);
        m_status->setText(QStringLiteral("验证数据文件失败,请重新选择有效的数据文件！"));
        m_core.dialogs().warning(RecipientImport::noTitlesMessage(m_sheetNames.value(index)), caption);
        return;
    }
    // Matching runs only after fillBoxes, because selectColumn looks up the column numbers the
    // boxes now hold.
    matchAutomatically();
    // The party type picker is refilled only after the match boxes have taken their columns.
    applyPartyTypeFixed();
    m_status->setText(QStringLiteral("已读取 %1 个列标题，请核对匹配后开始导入。").arg(m_titles.size()));
    m_start->setEnabled(true);
}

void RecipientImportWindow::fillBoxes()
{
    // Each box gets a blank first entry with data 0, then one entry per title carrying its column
    // number; currentMapping treats data 0 as no choice.
    for (QComboBox *box : std::as_const(m_boxes)) {
        box->clear();
        box->addItem(QString(), 0);
        for (const batch::SheetTitle &title : std::as_const(m_titles))
            box->addItem(title.entry(), title.column);
    }
    // Hidden matches belong to the titles just replaced, so they are dropped before the unmatched
    // text is redrawn.
    m_hiddenMatches.clear();
    showUnmatched();
}

void RecipientImportWindow::selectColumn(QComboBox *box, int column)
{
    // findData gives -1 for a column not listed and max turns that into the blank entry; column 0
    // also selects the blank.
    box->setCurrentIndex(std::max(0, box->findData(column)));
}

void RecipientImportWindow::matchAutomatically()
{
    const batch::ColumnMapping mapping = batch::autoMatch(
        m_titles, m_aliasStore.aliasLists(), m_target, true);
    // An item with a box gets its column selected. Any other item the aliases match goes into
    // m_hiddenMatches, so currentMapping still passes it on.
    for (auto it = mapping.cbegin(); it != mapping.cend(); ++it) {
        if (QComboBox *box = m_boxes.value(it.key()))
            selectColumn(box, it.value());
        else
            m_hiddenMatches.insert(it.key(), it.value());
    }
    showUnmatched();
}

void RecipientImportWindow::showUnmatched()
{
    const QList<batch::SheetTitle> left = batch::unmatchedTitles(m_titles, currentMapping());
    // Nothing is shown before titles are read; after that, either a note that all columns are
    // matched or the list of unmatched ones.
    m_unmatched->setText(m_titles.isEmpty() ? QString()
                         : left.isEmpty()   ? QStringLiteral("所有列都已匹配。")
                                            : batch::unmatchedText(left));
}

void RecipientImportWindow::applyPartyTypeFixed()
{
    // Only the address book target builds the picker, so this does nothing for the batch list.
    if (!m_partyType)
        return;
    m_partyType->clear();
    // When fixed, the picker offers the two party type names, and startImport sends the chosen one
    // as the import's party type.
    if (m_partyTypeFixed->isChecked()) {
        m_partyType->addItems({refdata::partyPartner, refdata::partyOwn});
        return;
    }
    // When not fixed, the picker lists the titles like the match boxes, with the blank entry
    // first.
    m_partyType->addItem(QString(), 0);
    for (const batch::SheetTitle &title : std::as_const(m_titles))
        m_partyType->addItem(title.entry(), title.column);
    // The type column the aliases find once the boxes above took theirs.
    const batch::ColumnMapping mapping = batch::autoMatch(
        m_titles, m_aliasStore.aliasLists(), m_target, false);
    // With no party type match the default 0 selects the blank entry.
    selectColumn(m_partyType, mapping.value(item::partyType, 0));
}

batch::ColumnMapping RecipientImportWindow::currentMapping() const
{
    // Starting from the hidden matches, each box with a column adds its item. Blank boxes add
    // nothing, so setting a box to blank drops its item from the mapping.
    batch::ColumnMapping mapping = m_hiddenMatches;
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it) {
        const int column = it.value()->currentData().toInt();
        if (column > 0)
            mapping.insert(it.key(), column);
    }
    // The picker's column counts only when it lists titles, that is when 固定 is unticked.
    if (m_partyType && !m_partyTypeFixed->isChecked()) {
        const int column = m_partyType->currentData().toInt();
        if (column > 0)
            mapping.insert(item::partyType, column);
    }
    return mapping;
}

void RecipientImportWindow::startImport()
{
    batch::RecipientImportOptions options;
    options.target = m_target;
    m_optionsBox->applyTo(options);
    // The batch list has no 固定 box and so always counts as fixed; it sets no partyType because it
    // has no picker.
    options.partyTypeFixed = !m_partyTypeFixed || m_partyTypeFixed->isChecked();
    if (m_partyType && options.partyTypeFixed)
        options.partyType = m_partyType->currentText();
    options.appendOrderId = m_orderIdOn->isChecked();
    options.appendMemberId = m_memberIdOn->isChecked();
    const batch::ColumnMapping mapping = currentMapping();

    // A stop request left from an earlier run is cleared before this import starts.
    m_stopRequested = false;
    m_stop->setEnabled(true);
    m_start->setEnabled(false);
    m_status->setText(QStringLiteral("正在验证数据文件有效性！"));

    // A large sheet shows its progress; 取消 asks, and a confirmed stop rolls
    // the whole import back.
    std::unique_ptr<QProgressDialog> progress;
    // Builds a fresh bar starting at done. It is used both for the first display and to replace a
    // cancelled bar.
    const auto showProgress = [this, &progress](int done, int total) {
        progress = std::make_unique<QProgressDialog>(QStringLiteral("正在导入收、发件人资料..."), QStringLiteral("取消"),
                                                     0, total, this);
        progress->setObjectName(QStringLiteral("progressImport"));
        progress->setWindowTitle(caption);
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(0);
        progress->setAutoClose(false);
        progress->setAutoReset(false);
        progress->setValue(done);
    };
    // The import calls this with rows done and the total, and a false return stops it. For a total
    // of 1000 the bar moves every 5 rows (1000 / 200) and on the last row. Under 500 rows no bar
    // appears, and only the stop button can set m_stopRequested.
    const auto report = [&](int done, int total) {
        // A done of 0 marks the first call, made once the row count is known.
        if (done == 0)
            m_status->setText(QStringLiteral("数据文件有效！共有数据行：%1").arg(total));
        if (total >= largeSheetRows) {
            if (!progress)
                showProgress(done, total);
            // A few hundred steps move the bar smoothly; more would only cost time.
            if (done == total || done % std::max(1, total / 200) == 0)
                progress->setValue(done);
            if (progress->wasCanceled())
                m_stopRequested = true;
        }
        if (!m_stopRequested)
            return true;
        // The flag is cleared before asking, so answering no lets the import go on and a later
        // stop asks again.
        m_stopRequested = false;
        if (m_core.dialogs().ask(QStringLiteral("需要中止导出操作吗？"), QStringLiteral("询问"), Dialogs::Icon::Question))
            return false;
        // The stop button disabled itself when clicked; it is enabled again so the user can ask
        // once more.
        m_stop->setEnabled(true);
        // A cancelled bar stays cancelled: a fresh one goes on from here.
        if (progress && progress->wasCanceled())
            showProgress(done, total);
        return true;
    };

    // The whole import runs inside importFile; while it runs, the report callback is the only code
    // of this window that executes.
    RecipientImport import(m_core.db(), m_core.dialogs(), batch::ImportLog::pathIn(m_core.dir()));
    const RecipientImportResult result = import.importFile(m_fileName, m_fileBox->currentSheet(), mapping, options, report);
    // The bar is closed before any message box is shown.
    progress.reset();
    m_stop->setEnabled(false);
    m_start->setEnabled(true);
    m_log->setEnabled(true);
    // The old log stays when the new one cannot be written: the user hears why.
    if (!result.logError.isEmpty())
        m_core.dialogs().warning(result.logError, caption);

    using Outcome = RecipientImportResult::Outcome;
    switch (result.outcome) {
    case Outcome::Declined:
        // Declined only clears the status and leaves the window open.
        m_status->setText(QString());
        return;
    case Outcome::Rejected:
        m_status->setText(result.message);
        m_core.dialogs().info(result.message);
        // When the rejection is the no-key-column message, focus goes to the full name box so a
        // column can be picked there.
        if (result.message == RecipientImport::noKeyColumnMessage())
            m_boxes.value(item::fullName)->setFocus();
        return;
    // Cancelled, Failed and Rejected all return with the window open, so the matches can be
    // changed and the import started again.
    case Outcome::Cancelled:
        m_status->setText(result.message);
        m_core.dialogs().info(result.message, QStringLiteral("导入结束"));
        return;
    case Outcome::Failed:
        m_status->setText(result.message);
        m_core.dialogs().error(result.message, caption);
        return;
    case Outcome::NoData:
        m_status->setText(result.message);
        m_core.dialogs().info(result.message);
        // NoData and Imported break out of the switch to the closing steps below.
        break;
    case Outcome::Imported:
        m_status->setText(result.message);
        // With the log option ticked, the log opens instead of the finish message.
        if (m_optionsBox->showsLog())
            openLog();
        else
            m_core.dialogs().info(result.message, QStringLiteral("导入结束"));
        break;
    }
    // imported is emitted only when rows were stored, and m_importedAny keeps that fact after this
    // import.
    if (result.stored > 0) {
        m_importedAny = true;
        Q_EMIT imported();
    }
    // Only NoData and Imported reach this point, so only they close the dialog.
    accept();
}

void RecipientImportWindow::openLog()
{
    // Opens the log file with the system's default handler for its type.
    QDesktopServices::openUrl(QUrl::fromLocalFile(batch::ImportLog::pathIn(m_core.dir())));
}

void RecipientImportWindow::openAliasEditor()
{
    // The editor is modal; matching afterwards asks m_aliasStore for the alias lists again.
    ImportColumnsWindow editor(m_core, this);
    editor.exec();
    // Changed aliases take effect on the titles read now.
    if (!m_titles.isEmpty()) {
        // Refilling clears the hidden matches and resets every box, so choices made by hand are
        // replaced by the new automatic match.
        fillBoxes();
        matchAutomatically();
        applyPartyTypeFixed();
    }
}

void RecipientImportWindow::done(int result)
{
    // accept and reject both end in done, so the size is saved however the window closes.
    saveWindowSize(this, m_core.settings());
    QDialog::done(result);
}

} // namespace moque::ui
