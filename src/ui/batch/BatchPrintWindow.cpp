/*
 * Hosts the batch print list window. Around the editable grid sit a filter bar and fill panel
 * above, a date panel at the left, a tab bar of print states, a print panel at the right and
 * commands below. loadList is the hub: it reads the filter bar, adds the tab's print state,
 * rebuilds the model's query, restores column widths and print-column places, and updates the
 * counters. Filters, fills, imports, deletions, prints and recognition all end in it. Printing
 * goes through BatchJobRunner with the side from m_waybillSide; a preview emits the filled bill
 * and closes the window.
 */
#include "ui/batch/BatchPrintWindow.h"

#include "app/AppCore.h"
#include "batch/BatchPrint.h"
#include "common/Dialogs.h"
#include "entry/BillKind.h"
#include "refdata/PersonStore.h"
#include "ui/batch/AddressRecognitionWindow.h"
#include "ui/batch/BatchFillPanel.h"
#include "ui/batch/BatchFilterBar.h"
#include "ui/batch/BatchHelpLinks.h"
#include "ui/batch/BatchJobRunner.h"
#include "ui/batch/BatchListModel.h"
#include "ui/batch/CreationDatePanel.h"
#include "ui/dialogs/CommandButton.h"
#include "ui/grid/GridExport.h"
#include "ui/grid/GridOperations.h"
#include "ui/refdata/AddressBookWindow.h"
#include "ui/refdata/RecipientImportWindow.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelection>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

namespace moque::ui {

namespace {

// Key under which column widths and window size are stored, and the window's object name.
const QString windowName = QStringLiteral("frmMutiPrint");
const QString itemWord = QStringLiteral("收件条目");

// The tabs in order: 【所有】, 【未打印】, 【已打印】, 【临时打印】.
enum PrintStateTab { AllTab, UnprintedTab, PrintedTab, TemporaryTab };

// 【所有】 and 【临时打印】 both list rows in any print state; tab indexes follow the PrintStateTab order
// the tabs are added in.
batch::PrintState printStateOf(int tab)
{
    switch (tab) {
    case UnprintedTab:
        return batch::PrintState::Unprinted;
    case PrintedTab:
        return batch::PrintState::Printed;
    default:
        return batch::PrintState::Any;
    }
}

} // namespace

BatchPrintWindow::BatchPrintWindow(app::AppCore &core, QWidget *parent)
    : QDialog(parent)
    , m_core(core)
    , m_list(core.db())
    , m_exporter([this](QTableView *grid, const QString &title) { exportGridToSpreadsheet(grid, title, m_core.dialogs()); })
{
    setObjectName(windowName);
    setWindowTitle(QStringLiteral("墨雀软件-批量打印快递单-收件人"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    m_model = new BatchListModel(core.db(), this);
    m_filterBar = new BatchFilterBar(this);
    connect(m_filterBar, &BatchFilterBar::queryRequested, this, &BatchPrintWindow::loadList);
    connect(m_filterBar, &BatchFilterBar::showAllRequested, this, &BatchPrintWindow::showAll);
    connect(m_filterBar, &BatchFilterBar::fillRequested, this, &BatchPrintWindow::toggleFillPanel);
    m_fillPanel = new BatchFillPanel(core.db(), core.dialogs(), this);
    connect(m_fillPanel, &BatchFillPanel::columnFilled, this, &BatchPrintWindow::loadList);
    // Creates m_grid, which the layout below uses and whose signals keep the counters current.
    buildGrid();
    m_datePanel = new CreationDatePanel(core.dialogs(), this);
    connect(m_datePanel, &CreationDatePanel::periodChosen, this, &BatchPrintWindow::loadList);
    QLayout *printPanel = buildPrintPanel();
    QLayout *commands = buildCommands();

    m_printState = new QTabBar(this);
    m_printState->setObjectName(QStringLiteral("tabPrintState"));
    for (const char *caption : {"【所有】", "【未打印】", "【已打印】", "【临时打印】"})
        m_printState->addTab(QString::fromUtf8(caption));
    m_printState->setExpanding(false);
    // Switching tabs lists again with that tab's print state.
    connect(m_printState, &QTabBar::currentChanged, this, &BatchPrintWindow::loadList);

    auto *center = new QVBoxLayout;
    center->setSpacing(0);
    center->addWidget(m_printState);
    center->addWidget(m_grid, 1);
    auto *middle = new QHBoxLayout;
    middle->addWidget(m_datePanel);
    middle->addLayout(center, 1);
    middle->addLayout(printPanel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_filterBar);
    layout->addWidget(m_fillPanel);
    layout->addLayout(middle, 1);
    layout->addLayout(commands);
    resize(1200, 680);
    // resize sets a default size, which loadWindowSize may replace with a stored one.
    loadWindowSize(this, m_core.settings());

    // Needs m_import, which buildPrintPanel made above; setImporter enables that button once an
    // importer is set.
    setImporter([this](QWidget *parent) {
        RecipientImportWindow import(m_core, batch::ImportTarget::BatchList, parent);
        import.exec();
    });
}

void BatchPrintWindow::buildGrid()
{
    m_grid = new QTableView(this);
    setUpListGrid(m_grid, QStringLiteral("gridReceiver"), m_model, this);
    // The list is corrected in place, cell by cell.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    // The counters follow the selection, each relisting and each stored cell.
    connect(m_grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, &BatchPrintWindow::updateCounters);
    connect(m_model, &QAbstractItemModel::modelReset, this, &BatchPrintWindow::updateCounters);
    connect(m_model, &BatchListModel::cellStored, this, &BatchPrintWindow::updateCounters);
    // An edit the list refuses shows its reason, and the cell keeps its old value.
    connect(m_model, &BatchListModel::cellRefused, this,
            [this](const QString &reason) { m_core.dialogs().error(QStringLiteral("错误，") + reason); });
    connect(m_grid, &QTableView::customContextMenuRequested, this, &BatchPrintWindow::gridMenu);
}

QLayout *BatchPrintWindow::buildPrintPanel()
{
    auto *box = new QGroupBox(QStringLiteral("批量打印"), this);
    m_import = commandButton(QStringLiteral("1.导入Excel"), QStringLiteral("btImport"), box);
    // Disabled until setImporter sets a non-empty importer.
    m_import->setEnabled(false);
    QPushButton *preview = commandButton(QStringLiteral("2.【预览】第1个"), QStringLiteral("btPreview"), box);
    m_printAll = commandButton(QStringLiteral("3.【开始】批量打印列出条目"), QStringLiteral("btPrintAll"), box);
    m_printSelected = commandButton(QStringLiteral("【批量打印选中】条目"), QStringLiteral("btPrintSelected"), box);
    QPushButton *firstN = commandButton(QStringLiteral("选中前 N 条"), QStringLiteral("btSelectFirstN"), box);
    QPushButton *recognize = commandButton(QStringLiteral("识别复制串或输入"), QStringLiteral("btRecognize"), box);
    QPushButton *pick = commandButton(QStringLiteral("选取地址本"), QStringLiteral("btPickAddress"), box);
    pick->setToolTip(QStringLiteral("从地址薄选取一些地址"));
    QFont bold = m_printAll->font();
    bold.setBold(true);
    m_printAll->setFont(bold);
    // The main print button is bold and one and a half times its natural height.
    m_printAll->setMinimumHeight(m_printAll->sizeHint().height() * 3 / 2);

    auto *buttons = new QVBoxLayout(box);
    buttons->setSpacing(8);
    for (QPushButton *b : {m_import, recognize, pick, preview, m_printAll, m_printSelected, firstN})
        buttons->addWidget(b);
    buttons->addSpacing(12);
    addBatchHelpLinks(*buttons, box, m_core.dialogs());
    buttons->addStretch();

    // The importer runs modally and the list is read again after it returns, whatever it did.
    connect(m_import, &QPushButton::clicked, this, [this] {
        if (!m_importer)
            return;
        m_importer(this);
        loadList();
    });
    connect(preview, &QPushButton::clicked, this, &BatchPrintWindow::previewCurrent);
    connect(m_printAll, &QPushButton::clicked, this, &BatchPrintWindow::printListed);
    connect(m_printSelected, &QPushButton::clicked, this, &BatchPrintWindow::printSelected);
    connect(firstN, &QPushButton::clicked, this, &BatchPrintWindow::selectFirstN);
    connect(recognize, &QPushButton::clicked, this, &BatchPrintWindow::recognizeRecipients);
    connect(pick, &QPushButton::clicked, this, &BatchPrintWindow::pickFromAddressBook);

    auto *panel = new QVBoxLayout;
    panel->addWidget(box);
    return panel;
}

QLayout *BatchPrintWindow::buildCommands()
{
    QPushButton *first = commandButton(QStringLiteral("|<"), QStringLiteral("btFirst"), this);
    QPushButton *last = commandButton(QStringLiteral(">|"), QStringLiteral("btLast"), this);
    QPushButton *deleteSelected = commandButton(QStringLiteral("删除选中条目"), QStringLiteral("btDeleteSelected"), this);
    QPushButton *deleteListed = commandButton(QStringLiteral("删除当前列出条目"), QStringLiteral("btDeleteListed"), this);
    QPushButton *clear = commandButton(QStringLiteral("清空系统所有条目"), QStringLiteral("btClear"), this);
    QPushButton *exportButton = commandButton(QStringLiteral("导出到Excel(列出)"), QStringLiteral("btExport"), this);
    QPushButton *close = commandButton(QStringLiteral("关 闭"), QStringLiteral("btClose"), this);
    m_listed = new QLabel(QStringLiteral("0"), this);
    m_listed->setObjectName(QStringLiteral("lbListed"));
    m_selected = new QLabel(QStringLiteral("0"), this);
    m_selected->setObjectName(QStringLiteral("lbSelected"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lbStatus"));

    auto *commands = new QHBoxLayout;
    commands->addWidget(first);
    commands->addWidget(last);
    commands->addSpacing(8);
    commands->addWidget(new QLabel(QStringLiteral("共列出"), this));
    commands->addWidget(m_listed);
    commands->addSpacing(8);
    commands->addWidget(new QLabel(QStringLiteral("选中"), this));
    commands->addWidget(m_selected);
    commands->addSpacing(8);
    commands->addWidget(m_status, 1);
    for (QPushButton *b : {deleteSelected, deleteListed, clear, exportButton, close})
        commands->addWidget(b);

    connect(first, &QPushButton::clicked, this, [this] { goToRow(0); });
    // rowCount() - 1 is -1 on an empty list, which goToRow ignores.
    connect(last, &QPushButton::clicked, this, [this] { goToRow(m_model->rowCount() - 1); });
    connect(deleteSelected, &QPushButton::clicked, this, &BatchPrintWindow::deleteSelected);
    connect(deleteListed, &QPushButton::clicked, this, &BatchPrintWindow::deleteListed);
    connect(clear, &QPushButton::clicked, this, &BatchPrintWindow::clearAll);
    connect(exportButton, &QPushButton::clicked, this, &BatchPrintWindow::exportListed);
    // Closing through reject still passes through done, so widths and size are saved.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    return commands;
}

void BatchPrintWindow::setImporter(std::function<void(QWidget *)> importer)
{
    m_importer = std::move(importer);
    m_import->setEnabled(bool(m_importer));
}

void BatchPrintWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Each time the window shows, the date range is set from two days before today and the list is
    // read again.
    m_datePanel->setDateRange(QDate::currentDate().addDays(-2));
    loadList();
}

void BatchPrintWindow::done(int result)
{
    // Column widths are saved only while the model reports it is open; the window size is always
    // saved.
    if (m_model->isOpen())
        saveGridColumnWidths(m_grid, windowName, m_core.settings(), m_core.dialogs());
    saveWindowSize(this, m_core.settings());
    QDialog::done(result);
}

void BatchPrintWindow::loadList()
{
    batch::ListFilter filter = m_filterBar->readFilter();
    filter.printState = printStateOf(m_printState->currentIndex());
    const history::BoundStatement s = batch::BatchList::listStatement(filter);
    // Table and key column tell the model where edits go and which column selection and printing
    // read as IDs.
    m_model->setSource(m_core.db(), s.sql, s.values, batch::BatchList::table(), batch::BatchList::keyColumn());
    // On a failed read the error shows, and widths, print columns and counters stay as they were.
    if (!m_model->refresh()) {
        m_core.dialogs().error(QStringLiteral("错误，") + m_model->lastError().text());
        return;
    }
    loadOrFitGridColumnWidths(m_grid, windowName, m_core.settings(), m_core.dialogs());
    // Print columns move up front only on 【已打印】 and go to the end on the other tabs.
    placePrintColumns(m_printState->currentIndex() == PrintedTab);
    // Only the first successful load reaches the filter bar, because offerColumns ignores later
    // calls.
    m_filterBar->offerColumns(gridColumns());
    updateCounters();
}

void BatchPrintWindow::showAll()
{
    m_filterBar->clearKeyword();
    loadList();
}

QStringList BatchPrintWindow::gridColumns() const
{
    QStringList columns;
    const QHeaderView *header = m_grid->horizontalHeader();
    // Columns are taken in the order the user sees them, with hidden ones left out; printing,
    // previews and the fill panel use this order.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            columns << m_model->fieldName(logical);
    }
    return columns;
}

int BatchPrintWindow::listedCount() const
{
    return m_model->rowCount();
}

QList<qint64> BatchPrintWindow::selectedIds() const
{
    QList<qint64> ids;
    const QVariantList keys = gridSelectedKeys(m_grid, batch::BatchList::keyColumn(), m_core.dialogs());
    for (const QVariant &key : keys)
        ids << key.toLongLong();
    return ids;
}

void BatchPrintWindow::updateCounters()
{
    const int listed = m_model->rowCount();
    // The selection is counted only when rows exist; the print buttons below follow both counts.
    const int selected = listed > 0 ? int(selectedIds().size()) : 0;
    m_listed->setText(QString::number(listed));
    m_selected->setText(QString::number(selected));
    m_printAll->setEnabled(listed > 0);
    m_printSelected->setEnabled(selected > 0);
}

void BatchPrintWindow::printListed()
{
    QList<qint64> ids;
    // Every listed row, as the model holds it, whether selected or not.
    for (const QVariant &key : m_model->allKeys())
        ids << key.toLongLong();
    printRows(ids);
}

void BatchPrintWindow::printSelected()
{
    printRows(selectedIds());
}

// 已打印: when and on which template each row was printed, right after ID
// where the grid shows it without scrolling; elsewhere at the end.
void BatchPrintWindow::placePrintColumns(bool upFront)
{
    QHeaderView *header = m_grid->horizontalHeader();
    const QStringList columns = batch::BatchList::printColumns();
    for (int i = 0; i < columns.size(); ++i) {
        const int logical = m_model->fieldIndex(columns[i]);
        if (logical < 0)
            continue;
        // Example with two print columns: up front, the first goes to visual place 1 and the
        // second to 2, right after the first column. Otherwise each in turn goes to the last
        // place, so the second one ends last.
        header->moveSection(header->visualIndex(logical), upFront ? 1 + i : header->count() - 1);
    }
}

void BatchPrintWindow::printRows(const QList<qint64> &ids)
{
    if (ids.isEmpty())
        return;
    // The runner exists for this call only; no status means nothing was sent, and the list stays
    // as it is.
    const std::optional<QString> status = BatchJobRunner(m_core, this).print(
        ids, m_waybillSide, gridColumns(), [this](bool busy) { setBusy(busy); });
    if (!status)
        return;
    // The tabs list the rows by what was printed.
    loadList();
    m_status->setText(*status);
}
void BatchPrintWindow::markUnprinted()
{
    const QList<qint64> ids = selectedIds();
    if (ids.isEmpty())
        return;
    QString error;
    // The list is read again even when clearing failed, so the grid shows what is stored.
    if (!m_list.clearMarks(ids, &error))
        m_core.dialogs().error(QStringLiteral("错误，") + error);
    loadList();
}

void BatchPrintWindow::setBusy(bool busy)
{
    m_grid->setEnabled(!busy);
    m_printAll->setEnabled(!busy);
    m_printSelected->setEnabled(!busy);
    // When busy ends, the counters set the print buttons from the list and the selection, instead
    // of enabling both.
    if (!busy)
        updateCounters();
}

void BatchPrintWindow::selectFirstN()
{
    if (m_model->rowCount() == 0)
        return;
    Dialogs &dialogs = m_core.dialogs();
    const QString answer =
        dialogs.inputValue(QStringLiteral("输入重复打印的张数"), QStringLiteral("1"), QStringLiteral("integer"));
    if (answer.isEmpty())
        return;
    bool ok = false;
    // Text that is not a number stops with a message. Zero or less clears the selection and
    // selects nothing, and more than the list holds selects every row. Example: 5 on a list of 3
    // rows selects rows 0 to 2.
    const int n = answer.trimmed().toInt(&ok);
    if (!ok) {
        dialogs.info(QStringLiteral("输入错误的数字！"));
        return;
    }
    m_grid->clearSelection();
    const int rows = qMin(n, m_model->rowCount());
    if (rows < 1)
        return;
    // The range spans all columns, and the Rows flag selects whole rows.
    const QItemSelection range(m_model->index(0, 0), m_model->index(rows - 1, m_model->columnCount() - 1));
    m_grid->selectionModel()->select(range, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Pasted shop addresses go into the list: the clipboard is read on opening,
// one address at a time (2.0 粘贴不关闭 keeps the window for the next) or many at once.
void BatchPrintWindow::recognizeRecipients()
{
    // A modal window that lives only for this call; batch mode sends every handover to the list,
    // and each change lists this window again.
    AddressRecognitionWindow window(m_core, this);
    window.setBatchMode(true);
    connect(&window, &AddressRecognitionWindow::batchListChanged, this, &BatchPrintWindow::loadList);
    // The clipboard is read before exec, so the result is already shown as the window opens.
    window.pasteAndRecognize();
    window.exec();
}

void BatchPrintWindow::previewCurrent()
{
    if (m_model->rowCount() == 0)
        return;
    const std::optional<batch::WaybillSide> side = waybillSide();
    if (!side) {
        m_core.dialogs().info(entry::waybillKind().noTemplateMessage);
        return;
    }
    const QModelIndex current = m_grid->currentIndex();
    // Without a current cell, the first row is previewed.
    const int row = current.isValid() ? current.row() : 0;
    const qint64 id = m_model->fieldValue(row, batch::BatchList::keyColumn()).toLongLong();
    const std::optional<batch::Receiver> receiver = m_list.row(id);
    if (!receiver)
        m_core.dialogs().info(QStringLiteral("调用错误，找不到记录，编号=") + QString::number(id));
    // The bill is built from the side, the stored record and the visible columns in their order.
    Q_EMIT billPreviewRequested(batch::billFor(*side, receiver, gridColumns()));
    // The filled bill is looked over in the waybill window.
    accept();
}

void BatchPrintWindow::deleteSelected()
{
    // Both delete helpers work on the grid; the list is read again afterward in either case.
    deleteGridSelection(m_grid, batch::BatchList::table(), itemWord, QStringLiteral("int"),
                       batch::BatchList::keyColumn(), m_core.db(), m_core.dialogs());
    loadList();
}

void BatchPrintWindow::deleteListed()
{
    deleteGridListed(m_grid, m_core.db(), m_core.dialogs());
    loadList();
}

void BatchPrintWindow::clearAll()
{
    if (!m_core.dialogs().ask(QStringLiteral("提示：确认要【清空系统所有列表】的收件人吗？清除后流水ID后会重置，"
                                             "清除操作将无法恢复！"),
                              QStringLiteral("提示"), Dialogs::Icon::Question))
        return;
    // Clears the whole stored list, not only the listed rows, and then lists again.
    batch::BatchList::clear(m_core.store());
    loadList();
}

void BatchPrintWindow::exportListed()
{
    if (m_exporter)
        m_exporter(m_grid, QStringLiteral("批量打印导出Excel"));
}

std::optional<batch::WaybillSide> BatchPrintWindow::waybillSide() const
{
    // With no side source set, both preview and print report that there is no template.
    if (!m_waybillSide)
        return std::nullopt;
    return m_waybillSide();
}

void BatchPrintWindow::goToRow(int row)
{
    // Rows outside the list, such as -1 for an empty one, are ignored.
    if (row < 0 || row >= m_model->rowCount())
        return;
    m_grid->selectRow(row);
    m_grid->scrollTo(m_model->index(row, 0));
}

void BatchPrintWindow::gridMenu(const QPoint &pos)
{
    const int selected = int(selectedIds().size());
    const bool rows = m_model->rowCount() > 0;
    // The selected count is appended to the captions of the actions on the selection, for example
    // (3条).
    const QString count = selected > 0 ? QStringLiteral("(%1条)").arg(selected) : QString();
    QMenu menu(this);
    menu.addAction(QStringLiteral("【批量打印所有】列出条目"), this, &BatchPrintWindow::printListed)->setEnabled(rows);
    menu.addAction(QStringLiteral("【批量打印选中】条目") + count, this, &BatchPrintWindow::printSelected)
        ->setEnabled(selected > 0);
    menu.addAction(QStringLiteral("【预览】第1个"), this, &BatchPrintWindow::previewCurrent)->setEnabled(rows);
    menu.addSeparator();
    menu.addAction(QStringLiteral("【删除】选中条目") + count, this, &BatchPrintWindow::deleteSelected)
        ->setEnabled(selected > 0);
    menu.addAction(QStringLiteral("【删除】所有列出条目"), this, &BatchPrintWindow::deleteListed)->setEnabled(rows);
    // Always enabled, even on an empty list; clearAll asks first.
    menu.addAction(QStringLiteral("【清空】系统所有条目"), this, &BatchPrintWindow::clearAll);
    menu.addSeparator();
    menu.addAction(QStringLiteral("标记为未打印") + count, this, &BatchPrintWindow::markUnprinted)
        ->setEnabled(selected > 0);
    // A row becomes printed only by printing it, and 标记为未打印 takes that back.
    QMenu *move = menu.addMenu(QStringLiteral("【移动到】.."));
    // One entry for each tab after 【所有】, all disabled.
    for (int tab = 1; tab < m_printState->count(); ++tab)
        move->addAction(m_printState->tabText(tab))->setEnabled(false);
    menu.addSeparator();
    menu.addAction(QStringLiteral("【记住】当前表格列宽"), this,
                   [this] { saveGridColumnWidths(m_grid, windowName, m_core.settings(), m_core.dialogs()); });
    menu.addAction(QStringLiteral("【隐藏/显示】表格列"), this,
                   [this] { configureGridColumns(m_grid, windowName, m_core.settings(), m_core.dialogs(), this); });
    menu.addAction(QStringLiteral("【刷新】"), this, &BatchPrintWindow::loadList);
    menu.exec(m_grid->viewport()->mapToGlobal(pos));
}

void BatchPrintWindow::toggleFillPanel()
{
    // Opening the panel maximizes the window to make room for it; when offer refuses, nothing is
    // shown.
    if (m_fillPanel->isVisible())
        m_fillPanel->hide();
    else if (m_fillPanel->offer(gridColumns()))
        showMaximized();
}

// One address book entry a pick; it joins the default list as a recipient.
void BatchPrintWindow::pickFromAddressBook()
{
    const std::optional<refdata::Person> picked =
        AddressBookWindow::fetchOnePerson(m_core, QString(), QStringLiteral("从地址薄选取一些地址"), this);
    if (!picked)
        return;
    refdata::WaybillParty person;
    person.setID(picked->ID());
    // The full record is loaded by ID; anything but exactly one match stops without a message.
    if (m_core.people().loadById(person) != 1)
        return;
    person.setGroup(QString());
    QString error;
    // A failure is reported only when add returned 0 and also set an error; the list is read again
    // in every case.
    if (m_list.add(batch::BatchList::rowOf(person), &error) == 0 && !error.isEmpty())
        m_core.dialogs().info(QStringLiteral("添加失败！"));
    loadList();
}

void BatchPrintWindow::chooseDatePeriod(const QString &caption)
{
    // Hands the caption to the date panel, which chooses the period.
    m_datePanel->choosePeriod(caption);
}

} // namespace moque::ui
