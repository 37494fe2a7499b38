/*
 * A dialog that lists history rows from a SqlListModel read page by page, filtered by a date
 * range, a number, an optional template and further filters. start sets the model and then builds,
 * presets, connects and runs the first search, in that order. search builds a BoundStatement
 * through takeFilter and reruns only when it differs from the last one; refresh clears the last
 * statement to force a rerun. runQuery loads the model, reads totals for every matching row,
 * updates the count, sum and buttons, and restores the previously shown statement when the query
 * fails. m_resetting keeps changedFilterQuery from searching while the code itself changes
 * filters.
 */
#include "ui/history/HistoryWindow.h"

#include "app/AppCore.h"
#include "common/Dialogs.h"
#include "store/SqlListModel.h"
#include "templates/TemplateCatalog.h"
#include "ui/dialogs/CommandButton.h"
#include "ui/grid/GridExport.h"
#include "ui/grid/GridOperations.h"
#include "ui/grid/PagedTableView.h"
#include "ui/history/FilterWidgets.h"
#include "ui/refdata/AddressBookWindow.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlError>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>


namespace moque::ui {

using history::BoundStatement;
using history::HistoryStore;

// The sort column starts at the key column. The exporter and picker are held as function members,
// and both are checked for emptiness before use.
HistoryWindow::HistoryWindow(moque::app::AppCore &core, const HistoryNames &names, QWidget *parent)
    : QDialog(parent)
    , m_core(core)
    , m_names(names)
    , m_store(core.db(), names.table, names.keyColumn)
    , m_sortColumn(names.keyColumn)
{
    setObjectName(m_names.windowName);
    setWindowTitle(m_names.caption);
    // The export's success result is ignored here.
    m_exporter = [this](QTableView *grid, const QString &title) { exportGridToSpreadsheet(grid, title, m_core.dialogs()); };
    m_picker = [this](const QString &type, const QString &caption) -> std::optional<QString> {
        // No person picked gives nullopt, which leaves the edit untouched in pickParty.
        const std::optional<refdata::Person> person = AddressBookWindow::fetchOnePerson(m_core, type, caption, this);
        if (!person)
            return std::nullopt;
        return partyText(*person);
    };
}

void HistoryWindow::start(SqlListModel *model)
{
    // The model must be set before buildWindow, because buildList hands it to the grid. Presetting
    // before the connections keeps setting today's dates from running the date handlers, and
    // search comes last so the window opens with a list.
    m_model = model;
    // Ten years of bills list at once: the rows are read as the grid shows them.
    m_model->setPageSize(history::listPageSize);
    buildWindow();
    presetFilters();
    connectCommands();
    connectFilters();
    connectList();
    search();
}

void HistoryWindow::buildWindow()
{
    QGroupBox *filters = buildFilterBar();
    QLayout *periods = buildPeriodPanel();
    QLayout *list = buildList();
    QLayout *buttons = buildButtons();

    auto *middle = new QHBoxLayout;
    middle->addLayout(periods);
    middle->addLayout(list, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(filters);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);
    buildExtras();
    // This is only the first size; showEvent may replace it with a stored one.
    resize(980, 620);
}

QGroupBox *HistoryWindow::newFilterBox()
{
    auto *filters = new QGroupBox(QStringLiteral("查询条件"), this);
    filters->setObjectName(QStringLiteral("GroupBox1"));
    return filters;
}

QHBoxLayout *HistoryWindow::buildDates(QWidget *filters)
{
    m_date1 = new QDateEdit(filters);
    m_date1->setObjectName(QStringLiteral("Date1"));
    m_date2 = new QDateEdit(filters);
    m_date2->setObjectName(QStringLiteral("Date2"));
    for (QDateEdit *date : {m_date1, m_date2}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    m_anyDate = new QCheckBox(QStringLiteral("不限日期"), filters);
    m_anyDate->setObjectName(QStringLiteral("ckNomatterRQ"));
    auto *dates = new QHBoxLayout;
    dates->addWidget(m_date1, 1);
    dates->addWidget(filterLabel(QStringLiteral("到"), filters));
    dates->addWidget(m_date2, 1);
    dates->addWidget(m_anyDate);
    return dates;
}

void HistoryWindow::buildNumberFilter(QWidget *filters)
{
    m_number = editableCombo("cb_PJBH", filters);
    // The window filters the box's events, so eventFilter fills its drop-down on first focus.
    m_number->installEventFilter(this);
}

void HistoryWindow::buildTemplateFilter(QWidget *filters)
{
    m_template = editableCombo("filterTemplate", filters);
    m_clearTemplate = commandButton(QStringLiteral("清空"), QStringLiteral("btClearTemplate"), filters);
}

QGroupBox *HistoryWindow::buildMatchChoice(QWidget *filters)
{
    auto *match = new QGroupBox(QStringLiteral("匹配方式"), filters);
    match->setObjectName(QStringLiteral("RadioMatch"));
    m_exact = new QRadioButton(QStringLiteral("精确查询"), match);
    m_exact->setObjectName(QStringLiteral("rbExact"));
    m_contains = new QRadioButton(QStringLiteral("模糊查询"), match);
    m_contains->setObjectName(QStringLiteral("rbContains"));
    m_contains->setChecked(true);
    // The group is exclusive, so exactly one of the two buttons stays checked.
    auto *group = new QButtonGroup(match);
    group->addButton(m_exact);
    group->addButton(m_contains);
    auto *layout = new QHBoxLayout(match);
    layout->addWidget(m_exact);
    layout->addWidget(m_contains);
    return match;
}

QVBoxLayout *HistoryWindow::buildPeriodPanel()
{
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("ATreeView1"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    // Each node's text is what a click passes to selectPeriod.
    for (const QString &node : history::periodNodes())
        m_tree->addTopLevelItem(new QTreeWidgetItem(QStringList{node}));
    m_tree->setMaximumWidth(160);
    m_export = commandButton(QStringLiteral("导出Excel(&P)"), QStringLiteral("pri"), this);
    m_delete = commandButton(QStringLiteral("删除选中(&D)"), QStringLiteral("del"), this);
    m_deleteList = commandButton(QStringLiteral("删除列出(&C)"), QStringLiteral("btDeleteList"), this);
    m_deleteAll = commandButton(QStringLiteral("清空所有(&Y)"), QStringLiteral("DelAll"), this);
    auto *left = new QVBoxLayout;
    left->addWidget(m_tree, 1);
    for (QPushButton *b : {m_export, m_delete, m_deleteList, m_deleteAll})
        left->addWidget(b);
    return left;
}

QLayout *HistoryWindow::buildList()
{
    m_grid = new PagedTableView(this);
    // The window is the viewport's event filter, so eventFilter also receives the grid's viewport
    // events; it acts only on focus-in of the two combo boxes.
    setUpListGrid(m_grid, m_names.gridName, m_model, this);
    stepRowsOnWheel(m_grid, [this] { return currentRow(); });

    m_count = new QLabel(QStringLiteral("0"), this);
    m_count->setObjectName(QStringLiteral("Pjcount"));
    auto *counts = new QHBoxLayout;
    counts->addWidget(filterLabel(QStringLiteral("( 共检索到 "), this));
    counts->addWidget(m_count);
    counts->addWidget(filterLabel(QStringLiteral("条记录)"), this));
    counts->addStretch();
    // The sum label exists only when hasTotal is true, and it stays hidden until a totals read
    // succeeds.
    if (hasTotal()) {
        m_sum = new QLabel(this);
        m_sum->setObjectName(QStringLiteral("lbSumMoney"));
        m_sum->hide();
        counts->addWidget(m_sum);
    }

    auto *list = new QVBoxLayout;
    list->addWidget(m_grid, 1);
    list->addLayout(counts);
    return list;
}

QLayout *HistoryWindow::buildButtons()
{
    m_queryButton = commandButton(QStringLiteral("查 询(&Q)"), QStringLiteral("btQur"), this);
    m_all = commandButton(QStringLiteral("全 部(&A)"), QStringLiteral("btAll"), this);
    m_doubleClickOpens = new QCheckBox(QStringLiteral("双击打开"), this);
    m_doubleClickOpens->setObjectName(QStringLiteral("ckDBLClick"));
    m_doubleClickOpens->setToolTip(m_names.doubleClickTip);
    m_open = commandButton(QStringLiteral("打开(&O)"), QStringLiteral("btOpenView"), this);
    m_exit = commandButton(QStringLiteral("关 闭(&X)"), QStringLiteral("btExit"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_queryButton);
    buttons->addWidget(m_all);
    buttons->addSpacing(12);
    buttons->addWidget(m_doubleClickOpens);
    buttons->addWidget(m_open);
    buttons->addWidget(m_exit);
    return buttons;
}

void HistoryWindow::presetFilters()
{
    const QDate today = QDate::currentDate();
    m_date1->setDate(today);
    m_date2->setDate(today);
    m_anyDate->setChecked(true);
    m_date1->setEnabled(false);
    m_date2->setEnabled(false);
    const QString doubleClick = m_core.settings().getINIConfigByname(m_names.doubleClickKey);
    // A missing setting counts as on. Only "1" or an empty value checks the box, so "0" leaves it
    // unchecked.
    m_doubleClickOpens->setChecked(doubleClick.isEmpty() || doubleClick == QLatin1String("1"));
}

void HistoryWindow::connectCommands()
{
    connect(m_queryButton, &QPushButton::clicked, this, &HistoryWindow::search);
    connect(m_all, &QPushButton::clicked, this, [this] { clearFilters(true); });
    connect(m_open, &QPushButton::clicked, this, [this] { openCurrentRow(false); });
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_export, &QPushButton::clicked, this, &HistoryWindow::exportGrid);
    connect(m_delete, &QPushButton::clicked, this, &HistoryWindow::deleteSelected);
    connect(m_deleteList, &QPushButton::clicked, this, &HistoryWindow::deleteListed);
    connect(m_deleteAll, &QPushButton::clicked, this, &HistoryWindow::deleteAll);
}

void HistoryWindow::connectFilters()
{
    if (m_clearTemplate) {
        connect(m_clearTemplate, &QPushButton::clicked, this, [this] {
            // Raising m_resetting means any change handler that goes through changedFilterQuery
            // does not search while the box is cleared.
            m_resetting = true;
            clearTemplate();
            m_resetting = false;
            markInUse(m_template, false);
        });
        // Enter in the template box is connected only when the template filter was built.
        connect(m_template->lineEdit(), &QLineEdit::returnPressed, this, &HistoryWindow::search);
    }
    connect(m_anyDate, &QCheckBox::toggled, this, [this](bool any) {
        m_date1->setEnabled(!any);
        m_date2->setEnabled(!any);
        if (!any)
            m_date1->setFocus();
    });
    // Changing the end date unchecks "any date", and the toggled handler then enables both date
    // fields.
    connect(m_date2, &QDateEdit::dateChanged, this, [this] { m_anyDate->setChecked(false); });
    connect(m_number->lineEdit(), &QLineEdit::returnPressed, this, &HistoryWindow::search);
    // The two buttons are exclusive, so switching either one toggles m_exact, which gives one
    // search per switch.
    connect(m_exact, &QRadioButton::toggled, this, &HistoryWindow::changedFilterQuery);
}

void HistoryWindow::connectList()
{
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        if (item)
            selectPeriod(item->text(0));
    });
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &HistoryWindow::headerClicked);
    // A double click opens only while the double-click box is checked; see openCurrentRow.
    connect(m_grid, &QTableView::doubleClicked, this, [this] { openCurrentRow(true); });
    connect(m_grid, &QTableView::customContextMenuRequested, this, &HistoryWindow::gridMenu);
    // Kept at once, so the choice survives however the window is closed.
    connect(m_doubleClickOpens, &QCheckBox::toggled, this, [this](bool opens) {
        m_core.settings().setINIConfigByname(m_names.doubleClickKey, opens ? QStringLiteral("1") : QStringLiteral("0"));
    });
}

void HistoryWindow::writeBack(const QString &number, const QString &templateName)
{
    // Only text that differs is written, which avoids change signals for equal text.
    if (m_number->currentText() != number)
        m_number->setEditText(number);
    if (m_template && m_template->currentText() != templateName)
        m_template->setEditText(templateName);
}

void HistoryWindow::search()
{
    // The trimmed texts go back into the boxes; that is no change of a filter.
    const bool resetting = m_resetting;
    // The previous flag is restored rather than cleared, so a search started during a reset keeps
    // that reset in force.
    m_resetting = true;
    const BoundStatement statement = takeFilter();
    m_resetting = resetting;

    const QString dateError = history::periodError(m_anyDate->isChecked(), m_date1->date(), m_date2->date());
    // A bad period is reported on every search, and it then blocks the query.
    if (!dateError.isEmpty())
        m_core.dialogs().message(dateError, history::WaybillQuery::dateErrorCaption(), Dialogs::Icon::Warning);
    // An unchanged statement does nothing. refresh resets m_lastStatement so the same filter runs
    // again.
    if (m_lastStatement == statement)
        return;
    m_lastStatement = statement;
    if (dateError.isEmpty())
        runQuery(statement);
}

void HistoryWindow::runQuery(const BoundStatement &statement)
{
    // On failure, the model is switched back to the last shown statement, or cleared when nothing
    // was shown yet.
    m_model->setSource(m_core.db(), statement.sql, statement.values, m_names.table, m_names.keyColumn);
    if (!m_model->refresh()) {
        showDatabaseError(statement.sql, m_model->lastError().text());
        // The list keeps the rows it showed.
        if (m_shownStatement.sql.isEmpty()) {
            m_model->clear();
        } else {
            m_model->setSource(m_core.db(), m_shownStatement.sql, m_shownStatement.values, m_names.table,
                               m_names.keyColumn);
            m_model->refresh();
        }
        return;
    }
    // m_shownStatement changes only after a successful refresh, and it is what a later failure
    // falls back to.
    m_shownStatement = statement;
    // The grid holds the rows read so far; the totals count every matching row.
    const BoundStatement totals = totalsStatement();
    QString error;
    const std::optional<history::Totals> t = history::readTotals(m_core.db(), totals, &error);
    if (!t)
        showDatabaseError(totals.sql, error);
    // If totals cannot be read, the count falls back to rowCount, which covers only the rows read
    // so far.
    const int rows = t ? int(t->count) : m_model->rowCount();
    // Delete and export follow the row count; the list and clear-all buttons are left as they are.
    m_delete->setEnabled(rows > 0);
    m_export->setEnabled(rows > 0);
    m_count->setText(QString::number(rows));
    // When totals fail, the sum label keeps its previous text.
    if (m_sum && t) {
        m_sum->setText(totalLabel(*t));
        m_sum->show();
    }
    markFiltersInUse();
    // Widths are stored under the window's name. A first showing with no stored widths sizes the
    // columns to their contents.
    loadOrFitGridColumnWidths(m_grid, m_names.windowName, m_core.settings(), m_core.dialogs());
    listed(rows);
}

void HistoryWindow::changedFilterQuery()
{
    if (!m_resetting)
        search();
}

void HistoryWindow::refresh()
{
    // Clearing the last statement makes the next comparison fail, so the list is read again, for
    // example after a delete.
    m_lastStatement.reset();
    search();
}

void HistoryWindow::clearFilters(bool query)
{
    // The flag covers every filter reset, so none of them starts a search, and at most one search
    // runs at the end.
    m_resetting = true;
    clearOwnFilters();
    m_number->setEditText(QString());
    if (m_template)
        clearTemplate();
    // Checking "any date" fires the toggled handler, which disables both date fields.
    m_anyDate->setChecked(true);
    m_resetting = false;
    for (QWidget *w : std::initializer_list<QWidget *>{m_number, m_template, m_date1, m_date2})
        markInUse(w, false);
    if (query)
        search();
}

void HistoryWindow::clearTemplate()
{
    // findText finds the empty first item that fillOnFirstEntry adds; before the box is filled, it
    // gives -1, which clears the selection.
    m_template->setCurrentIndex(m_template->findText(QString()));
    m_template->setEditText(QString());
}

void HistoryWindow::selectPeriod(const QString &node)
{
    // Clearing without a query lets the period's dates be set before the single search below.
    clearFilters(false);
    const history::Period period = history::periodOfNode(node, QDate::currentDate());
    m_date1->setDate(period.from);
    m_date2->setDate(period.to);
    m_anyDate->setChecked(false);
    // A node that runs no query shows a hint and puts focus on the start date instead of
    // searching.
    if (!period.runQuery) {
        m_core.dialogs().info(history::otherPeriodHint());
        m_date1->setFocus();
        return;
    }
    search();
}

void HistoryWindow::headerClicked(int column)
{
    const QString field = m_model->fieldName(column);
    // A column without a field name is ignored and starts no search.
    if (field.isEmpty())
        return;
    m_sortColumn = field;
    search();
}

void HistoryWindow::pickParty(QLineEdit *edit, const QString &type, const QString &caption)
{
    if (!m_picker)
        return;
    if (const std::optional<QString> picked = m_picker(type, caption))
        edit->setText(*picked);
}

void HistoryWindow::fillOnFirstEntry(QComboBox *box)
{
    if (box->count() > 0)
        return;
    templates::TemplateCatalog &catalog = m_core.catalog();
    // The template list starts with an empty entry so the user can choose "no template". The
    // number box gets the table's bill numbers.
    const QStringList items = box == m_template
                                  ? QStringList{QString()} + catalog.historyTemplateNames(m_names.table)
                                  : catalog.billNumbers(m_names.table, QString(), m_names.numberColumn);
    // Filling the list must not replace what is typed.
    const bool resetting = m_resetting;
    m_resetting = true;
    // Example: with "123" typed, adding the items and setting index -1 would blank the box, so
    // "123" is written back.
    const QString typed = box->currentText();
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->setEditText(typed);
    m_resetting = resetting;
}

int HistoryWindow::currentRow() const
{
    // With no current index, the first row is used; an empty list gives -1.
    const QModelIndex current = m_grid->currentIndex();
    if (current.isValid())
        return current.row();
    return m_model->rowCount() > 0 ? 0 : -1;
}

void HistoryWindow::openCurrentRow(bool byDoubleClick)
{
    if (byDoubleClick && !m_doubleClickOpens->isChecked())
        return;
    const int row = currentRow();
    if (row < 0)
        return;
    // requestOpen may set m_openCancelled to keep the window open; otherwise the dialog is
    // accepted and closes.
    m_openCancelled = false;
    requestOpen(row);
    if (!m_openCancelled)
        accept();
}

void HistoryWindow::deleteSelected()
{
    Dialogs &dialogs = m_core.dialogs();
    const QVariantList keys = gridSelectedKeys(m_grid, m_names.keyColumn, dialogs);
    // The remover captures keys by reference and runs before confirmDeleteSelected returns.
    if (confirmDeleteSelected(int(keys.size()), m_names.itemWord,
                              [this, &keys](QString *error) { return m_store.deleteRows(keys, error); }, dialogs))
        refresh();
}

void HistoryWindow::deleteListed()
{
    if (confirmDeleteListed([this](QString *error) { return m_store.deleteListed(*m_model, error); },
                            m_core.dialogs()))
        refresh();
}

void HistoryWindow::deleteAll()
{
    Dialogs &dialogs = m_core.dialogs();
    // Declining leaves everything as it is, and the button stays enabled.
    if (!dialogs.ask(QStringLiteral("清空操作将删除所有保存的历史开票数据，确定要清空吗？"), QStringLiteral("确认"),
                     Dialogs::Icon::Warning))
        return;
    const int deleted = m_store.deleteAll();
    if (deleted < 0)
        dialogs.message(QStringLiteral("清空失败！"), QStringLiteral("确认"), Dialogs::Icon::Error);
    else
        dialogs.info(HistoryStore::deleteAllReport(deleted));
    // One emptying per opening of the window.
    m_deleteAll->setEnabled(false);
    // The list is read again even though the filters did not change.
    refresh();
}

void HistoryWindow::exportGrid()
{
    if (m_exporter)
        m_exporter(m_grid, m_names.itemWord + QStringLiteral("历史开票")
                               + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

void HistoryWindow::gridMenu(const QPoint &pos)
{
    QMenu menu(this);
    // The menu's open action passes false, so it works whatever the double-click box says.
    menu.addAction(QStringLiteral("打开查看"), this, [this] { openCurrentRow(false); });
    addRowCommands(menu);
    menu.addSeparator();
    menu.addAction(QStringLiteral("刷新"), this, &HistoryWindow::refresh);
    menu.addAction(QStringLiteral("【记住表格列宽】"), this,
                   [this] { saveGridColumnWidths(m_grid, m_names.windowName, m_core.settings(), m_core.dialogs()); });
    menu.addAction(QStringLiteral("【显示/隐藏数据列】"), this, [this] {
        configureGridColumns(m_grid, m_names.windowName, m_core.settings(), m_core.dialogs(), this);
    });
    // pos arrives in viewport coordinates, so it is mapped to global coordinates for the menu.
    menu.exec(m_grid->viewport()->mapToGlobal(pos));
}

void HistoryWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The stored size is applied after the base class shows the window. A maximised window is left
    // as it is.
    loadWindowSize(this, m_core.settings());
}

void HistoryWindow::done(int result)
{
    // accept and reject both end in done, so the size is stored however the dialog closes, before
    // the base class closes it.
    saveWindowSize(this, m_core.settings());
    QDialog::done(result);
}

bool HistoryWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Focus-in on the number or template box fills its list once. The event still goes on to the
    // base class.
    if (event->type() == QEvent::FocusIn && (watched == m_number || (m_template && watched == m_template)))
        fillOnFirstEntry(static_cast<QComboBox *>(watched));
    return QDialog::eventFilter(watched, event);
}

} // namespace moque::ui
