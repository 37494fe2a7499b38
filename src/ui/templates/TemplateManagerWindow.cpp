/*
 * Manages the bill templates in one dialog. A state tab, a kind combo and a keyword select a list
 * query from TemplateManagement, which is loaded into a SqlListModel shown in a grid. The state
 * commands act on the selected or current template numbers. After each change that succeeds, the
 * list is reloaded and the change is announced through the core. refresh carries the cursor and
 * the selection across the reload by template number. It also enables the buttons and the matching
 * menu actions per tab, so every change of tab, kind or data ends in refresh. Design and import
 * are only passed on as signals.
 */
#include "ui/templates/TemplateManagerWindow.h"

#include "app/AppCore.h"
#include "common/Dialogs.h"
#include "store/SqlListModel.h"
#include "templates/TemplateCatalog.h"
#include "templates/TemplateManagement.h"
#include "ui/designers/ImageViewer.h"
#include "ui/dialogs/CommandButton.h"
#include "ui/grid/GridOperations.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlError>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace moque::ui {

using templates::TemplateManagement;
using Tab = TemplateManagement::Tab;

namespace {

// Grid columns of the list, in the order the query gives them.
enum Column { Number, FullName, Default, Common, Enabled, Kind, Picture };

} // namespace

// The start template's kind is applied on the first refresh, which runs from showEvent, not here.
TemplateManagerWindow::TemplateManagerWindow(moque::app::AppCore &core, int startTemplateId, QWidget *parent)
    : QDialog(parent)
    , m_core(core)
    , m_management(core.db(), core.dialogs(), core.store(), core.dir().imageDir())
    , m_startTemplateId(startTemplateId)
{
    setObjectName(QStringLiteral("frmCheckTypeMng"));
    setWindowTitle(QStringLiteral("票据模板管理"));

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("tabState"));
    // The casts Tab(m_tabs->currentIndex()) further down rely on these captions being added in the
    // order of the Tab values.
    for (const char *tab : {"所有可用模板", "常用的模板", "默认的模板", "隐藏的模板"})
        m_tabs->addTab(QString::fromUtf8(tab));

    m_kinds = new QComboBox(this);
    m_kinds->setObjectName(QStringLiteral("cbTypeFirstName"));
    // Index 0 is the "all kinds" entry, so refresh and kindChosen treat index 0 as no kind filter.
    m_kinds->addItem(TemplateManagement::allKinds);
    m_kinds->addItems(core.catalog().kinds());
    m_keyword = new QLineEdit(this);
    m_keyword->setObjectName(QStringLiteral("edtKeyword"));
    QPushButton *query = commandButton(QStringLiteral("查询"), QStringLiteral("btQuery"), this);
    QPushButton *filter = commandButton(QStringLiteral("过滤模板(&F)"), QStringLiteral("btFilter"), this);
    QPushButton *all = commandButton(QStringLiteral("全部模板列表"), QStringLiteral("btAll"), this);

    m_model = new SqlListModel(this);
    m_grid = new QTableView(this);
    setUpListGrid(m_grid, QStringLiteral("gridTemplates"), m_model, this);
    // The wheel moves the cursor row by row, starting from the grid's current row.
    stepRowsOnWheel(m_grid, [this] { return m_grid->currentIndex().row(); });

    m_setDefault = commandButton(QStringLiteral("设置为【默认票据模板】"), QStringLiteral("btSetDefault"), this);
    m_setCommon = commandButton(QStringLiteral("设置为【常用】票据模板"), QStringLiteral("btSetCommon"), this);
    m_hide = commandButton(QStringLiteral("【隐藏选中】票据模版(&H)"), QStringLiteral("btHide"), this);
    m_enable = commandButton(QStringLiteral("【启用】选中票据模版(&H)"), QStringLiteral("btEnable"), this);
    m_removeCommon = commandButton(QStringLiteral("从常用模板【移出】(&M)"), QStringLiteral("btRemoveCommon"), this);
    m_delete = commandButton(QStringLiteral("【删除选中】票据模板(&K)"), QStringLiteral("btDelete"), this);
    QPushButton *clone = commandButton(QStringLiteral("克隆为新模板"), QStringLiteral("btClone"), this);
    QPushButton *rename = commandButton(QStringLiteral("模板重命名"), QStringLiteral("btRename"), this);
    QPushButton *import = commandButton(QStringLiteral("外部【导入】模板"), QStringLiteral("btImport"), this);
    QPushButton *close = commandButton(QStringLiteral("关闭"), QStringLiteral("btClose"), this);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("pmTemplates"));
    // Each state command exists twice, as a button and as a menu action. setCommandStates enables
    // the two together.
    m_menuDefault = m_menu->addAction(QStringLiteral("设为默认模板"), this, &TemplateManagerWindow::setDefaultTemplate);
    m_menuCommon = m_menu->addAction(QStringLiteral("设为常用模板"), this, [this] { setCommon(true); });
    m_menuRemoveCommon = m_menu->addAction(QStringLiteral("移出常用模板"), this, [this] { setCommon(false); });
    m_menu->addSeparator();
    m_menuHide = m_menu->addAction(QStringLiteral("隐藏模板-停用"), this, &TemplateManagerWindow::hideTemplates);
    m_menuEnable = m_menu->addAction(QStringLiteral("启用模板-不隐藏"), this, &TemplateManagerWindow::enableTemplates);
    m_menuDelete = m_menu->addAction(QStringLiteral("删除选中模板"), this, &TemplateManagerWindow::deleteTemplates);
    m_menu->addSeparator();
    m_menuDesign = m_menu->addAction(QStringLiteral("模板设计"), this, &TemplateManagerWindow::designTemplate);
    m_menuClone = m_menu->addAction(QStringLiteral("克隆为新模板"), this, &TemplateManagerWindow::cloneTemplate);
    m_menu->addAction(QStringLiteral("模板重命名"), this, &TemplateManagerWindow::renameTemplate);
    m_menu->addSeparator();
    m_menu->addAction(QStringLiteral("导入模板"), this, &TemplateManagerWindow::importRequested);
    m_menu->addAction(QStringLiteral("导出模板"))->setVisible(false);
    m_menu->addAction(QStringLiteral("刷新"), this, &TemplateManagerWindow::refresh);

    auto *filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("模板种类"), this));
    filters->addWidget(m_kinds);
    filters->addWidget(new QLabel(QStringLiteral("关键字"), this));
    filters->addWidget(m_keyword, 1);
    for (QPushButton *b : {query, filter, all})
        filters->addWidget(b);

    auto *commands = new QVBoxLayout;
    for (QPushButton *b : {m_setDefault, m_setCommon, m_hide, m_enable, m_removeCommon, m_delete})
        commands->addWidget(b);
    commands->addSpacing(12);
    for (QPushButton *b : {clone, rename, import})
        commands->addWidget(b);
    commands->addStretch();
    commands->addWidget(close);

    auto *body = new QHBoxLayout;
    body->addWidget(m_grid, 1);
    body->addLayout(commands);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addLayout(filters);
    layout->addLayout(body, 1);
    resize(820, 520);

    // Selecting a tab reloads the list. showTab relies on this and refreshes by hand only when the
    // tab is already current.
    connect(m_tabs, &QTabBar::currentChanged, this, &TemplateManagerWindow::refresh);
    connect(m_kinds, &QComboBox::currentIndexChanged, this, &TemplateManagerWindow::kindChosen);
    connect(m_keyword, &QLineEdit::returnPressed, this, &TemplateManagerWindow::search);
    connect(query, &QPushButton::clicked, this, &TemplateManagerWindow::search);
    // The filter button reloads with the current tab, kind and keyword, without trimming the
    // keyword the way search does.
    connect(filter, &QPushButton::clicked, this, &TemplateManagerWindow::refresh);
    connect(all, &QPushButton::clicked, this, &TemplateManagerWindow::showAll);
    connect(m_setDefault, &QPushButton::clicked, this, &TemplateManagerWindow::setDefaultTemplate);
    connect(m_setCommon, &QPushButton::clicked, this, [this] { setCommon(true); });
    connect(m_removeCommon, &QPushButton::clicked, this, [this] { setCommon(false); });
    connect(m_hide, &QPushButton::clicked, this, &TemplateManagerWindow::hideTemplates);
    connect(m_enable, &QPushButton::clicked, this, &TemplateManagerWindow::enableTemplates);
    connect(m_delete, &QPushButton::clicked, this, &TemplateManagerWindow::deleteTemplates);
    connect(clone, &QPushButton::clicked, this, &TemplateManagerWindow::cloneTemplate);
    connect(rename, &QPushButton::clicked, this, &TemplateManagerWindow::renameTemplate);
    connect(import, &QPushButton::clicked, this, &TemplateManagerWindow::importRequested);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // An invalid index gives row -1, which showPicture ignores.
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex &index) { showPicture(index.row()); });
    connect(m_grid, &QTableView::customContextMenuRequested, this,
            [this](const QPoint &at) { m_menu->popup(m_grid->viewport()->mapToGlobal(at)); });

    // Disables the commands the starting tab does not allow before any list is loaded.
    setCommandStates();
}

void TemplateManagerWindow::setStartTemplate(int templateId)
{
    m_startTemplateId = templateId;
}

// Selection order follows the clicks, so the rows are sorted first. For example, selecting rows 5
// then 2 gives the numbers of rows 2 and 5, in that order.
QList<int> TemplateManagerWindow::selectedTemplateIds() const
{
    QList<int> rows;
    for (const QModelIndex &index : m_grid->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    QList<int> ids;
    for (int row : rows)
        ids << m_model->index(row, Number).data().toInt();
    return ids;
}

int TemplateManagerWindow::currentTemplateId() const
{
    // Without a valid current index the first row counts, so commands that need a template work
    // right after a load.
    const QModelIndex current = m_grid->currentIndex();
    if (m_model->rowCount() == 0)
        return 0;
    return m_model->index(current.isValid() ? current.row() : 0, Number).data().toInt();
}

void TemplateManagerWindow::refresh()
{
    // The cursor and the selection stay on their templates wherever the list now puts them.
    const int current = m_model->rowCount() > 0 ? currentTemplateId() : 0;
    const QList<int> selected = selectedTemplateIds();
    // The combo's signals are blocked here. Otherwise kindChosen would reset m_startTemplateId and
    // call refresh again from inside this refresh. The start number is kept, so select can still
    // place the cursor on that template.
    if (m_startTemplateId > 0) {
        const QString kind = m_core.catalog()
                                 .kindById(m_startTemplateId);
        const int index = m_kinds->findText(kind);
        // A kind missing from the combo leaves the current filter unchanged.
        if (index >= 0) {
            const QSignalBlocker blocker(m_kinds);
            m_kinds->setCurrentIndex(index);
            setKindCaptions(kind);
        }
    }
    const QString kind = m_kinds->currentIndex() > 0 ? m_kinds->currentText() : QString();
    const TemplateManagement::ListQuery list =
        TemplateManagement::listQuery(Tab(m_tabs->currentIndex()), kind, m_keyword->text());
    m_model->setSource(m_core.db(), list.sql, list.values, QStringLiteral("CKTypeTable"),
                       QStringLiteral("CheckTypeID"));
    // On failure the error is shown, but the title, widths and commands below are still set from
    // whatever rows the model holds.
    if (!m_model->refresh())
        m_core.dialogs().error(QStringLiteral("模板列表失败:Error=") + m_model->lastError().text());

    // The title is built from the combo text, which at index 0 is the "all kinds" entry, and from
    // the row count.
    setWindowTitle(TemplateManagement::windowCaption(m_kinds->currentText(), m_model->rowCount()));
    const QList<std::pair<Column, int>> widths{{Number, 35}, {FullName, 200}, {Default, 30}, {Common, 30},
                                               {Enabled, 50}};
    // The form's widths, or as much as a value needs in this font ("默认" is wider than 30 pixels here).
    for (const auto &[column, width] : widths) {
        m_grid->resizeColumnToContents(column);
        m_grid->setColumnWidth(column, qMax(width, m_grid->columnWidth(column)));
    }
    // The Kind column is fetched by the query but never shown.
    m_grid->setColumnHidden(Kind, true);
    m_grid->horizontalHeader()->setStretchLastSection(true);

    select(current, selected);
    setCommandStates();
    // The keyword filters a single load. Clearing it means the next tab or kind change lists
    // without it.
    m_keyword->clear();
}

void TemplateManagerWindow::select(int current, const QList<int> &selected)
{
    // With no rows there is nothing to select, and the grid keeps no cursor.
    if (m_model->rowCount() == 0)
        return;
    // Without a listed template under the cursor, it starts on the one the
    // window was opened for, else on the first row.
    int currentRow = -1;
    int startRow = 0;
    QItemSelection rows;
    // A single pass finds both candidate rows and gathers the selection. For example, with current
    // 7 not listed and start template 12 on row 3, the cursor goes to row 3. If neither is listed,
    // it goes to row 0.
    for (int r = 0; r < m_model->rowCount(); ++r) {
        const QModelIndex index = m_model->index(r, Number);
        const int id = index.data().toInt();
        if (id == current)
            currentRow = r;
        if (id == m_startTemplateId)
            startRow = r;
        if (selected.contains(id))
            rows.select(index, index);
    }
    m_grid->setCurrentIndex(m_model->index(currentRow >= 0 ? currentRow : startRow, Number));
    // An empty selection leaves the grid with just the cursor row set above. ClearAndSelect drops
    // whatever the model reset left selected.
    if (!rows.isEmpty())
        m_grid->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TemplateManagerWindow::search()
{
    m_keyword->setText(m_keyword->text().trimmed());
    // An empty keyword still reloads the list, unfiltered, and moves the focus to the box for
    // typing.
    if (m_keyword->text().isEmpty())
        m_keyword->setFocus();
    refresh();
}

void TemplateManagerWindow::showAll()
{
    {
        const QSignalBlocker kinds(m_kinds);
        const QSignalBlocker tabs(m_tabs);
        m_kinds->setCurrentIndex(0);
        m_tabs->setCurrentIndex(int(Tab::Usable));
    }
    // Without this, refresh would switch the combo back to the start template's kind.
    m_startTemplateId = 0;
    refresh();
    // The captions are reset after refresh, because refresh can set them for a start template.
    setKindCaptions({});
}

void TemplateManagerWindow::kindChosen(int index)
{
    // Choosing a kind by hand overrides the template the window was opened for.
    setKindCaptions(index > 0 ? m_kinds->itemText(index) : QString());
    m_startTemplateId = 0;
    refresh();
}

void TemplateManagerWindow::setKindCaptions(const QString &kind)
{
    m_setDefault->setText(TemplateManagement::defaultButtonCaption(kind));
    m_setCommon->setText(TemplateManagement::commonButtonCaption(kind));
}

void TemplateManagerWindow::setCommandStates()
{
    // Each enabled state comes from the current tab only, not from the selection.
    const TemplateManagement::Buttons on = TemplateManagement::buttonsFor(Tab(m_tabs->currentIndex()));
    const QList<std::pair<bool, std::pair<QPushButton *, QAction *>>> commands{
        {on.setDefault, {m_setDefault, m_menuDefault}}, {on.setCommon, {m_setCommon, m_menuCommon}},
        {on.hide, {m_hide, m_menuHide}},                {on.enable, {m_enable, m_menuEnable}},
        {on.removeCommon, {m_removeCommon, m_menuRemoveCommon}}, {on.remove, {m_delete, m_menuDelete}}};
    for (const auto &[enabled, controls] : commands) {
        controls.first->setEnabled(enabled);
        controls.second->setEnabled(enabled);
    }
    // Design is allowed on the tabs that allow hiding, or that disallow setting the default.
    m_menuDesign->setEnabled(on.hide || !on.setDefault);
    // Cloning needs a current template, so it is disabled on an empty list.
    m_menuClone->setEnabled(m_model->rowCount() > 0);
}

void TemplateManagerWindow::showTab(int tab)
{
    // Setting the tab that is already current would not emit currentChanged, so the list is
    // reloaded directly.
    if (m_tabs->currentIndex() == tab)
        refresh();
    else
        m_tabs->setCurrentIndex(tab);
}

void TemplateManagerWindow::setDefaultTemplate()
{
    // After success the window switches to the default tab, so the new default can be seen there.
    if (m_management.setDefault(currentTemplateId())) {
        showTab(int(Tab::Default));
        m_core.templateChanges().announce();
    }
}

void TemplateManagerWindow::setCommon(bool common)
{
    const QList<int> ids = selectedTemplateIds();
    // A negative count means failure. Zero changes still switch to the common tab and announce.
    if ((common ? m_management.setCommon(ids) : m_management.removeFromCommon(ids)) >= 0) {
        showTab(int(Tab::Common));
        m_core.templateChanges().announce();
    }
}

void TemplateManagerWindow::hideTemplates()
{
    if (m_management.hide(selectedTemplateIds())) {
        refresh();
        m_core.templateChanges().announce();
    }
}

void TemplateManagerWindow::enableTemplates()
{
    if (m_management.enable(selectedTemplateIds())) {
        refresh();
        m_core.templateChanges().announce();
    }
}

void TemplateManagerWindow::deleteTemplates()
{
    // With nothing selected, neither the store nor the list is touched.
    const QList<int> ids = selectedTemplateIds();
    if (ids.isEmpty())
        return;
    const int deleted = m_management.deleteTemplates(ids);
    // The list is reloaded even when nothing was deleted, for example after a refusal, and others
    // are told only when rows went.
    refresh();
    if (deleted > 0)
        m_core.templateChanges().announce();
}

void TemplateManagerWindow::cloneTemplate()
{
    const int id = currentTemplateId();
    // Number 0 means an empty list, so clone and rename never reach TemplateManagement without a
    // template.
    if (id > 0 && m_management.cloneTemplate(id) > 0) {
        refresh();
        m_core.templateChanges().announce();
    }
}

void TemplateManagerWindow::renameTemplate()
{
    const int id = currentTemplateId();
    if (id > 0 && m_management.renameTemplate(id)) {
        refresh();
        m_core.templateChanges().announce();
    }
}

void TemplateManagerWindow::designTemplate()
{
    const int id = currentTemplateId();
    // The main window opens the offset window for this template number.
    if (id > 0)
        Q_EMIT offsetRequested(id);
}

void TemplateManagerWindow::showPicture(int row)
{
    if (row < 0)
        return;
    // The viewer is modal and lives on the stack, so it is gone when exec returns.
    ImageViewer viewer(m_core.catalog(), m_core.dir().imageDir(), this);
    viewer.loadPictureByFullName(m_model->index(row, FullName).data().toString());
    viewer.exec();
}

void TemplateManagerWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The saved size is restored each time the window is shown. The list is reloaded each time
    // too, so changes made while it was closed appear.
    loadWindowSize(this, m_core.settings());
    refresh();
}

void TemplateManagerWindow::done(int result)
{
    // The size is saved on every way of closing, since accept, reject and the close button all
    // pass through done.
    saveWindowSize(this, m_core.settings());
    QDialog::done(result);
}

} // namespace moque::ui
