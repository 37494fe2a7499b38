/*
 * A dialog that lists address-book entries from the database in a grid. It narrows them by
 * keyword, group tree, sort column or the exact-search panel, and can add, edit or delete entries
 * or mark one as the default issuer. AddressBookWidgets builds the widgets and this class wires
 * them to its slots. Each listing asks m_query for a PersonFilter, loads the model if it is not
 * loaded yet, applies the filter, places the columns and updates the counts. In pick mode a double
 * click or Enter stores the row's person and accepts the dialog.
 */
#include "ui/refdata/AddressBookWindow.h"

#include "app/AppCore.h"
#include "common/Dialogs.h"
#include "ui/grid/GridOperations.h"
#include "ui/refdata/AddressEntryDialog.h"
#include "ui/refdata/AddressGroupTree.h"
#include "ui/refdata/AddressRemoval.h"
#include "ui/refdata/ExactSearchPanel.h"
#include "ui/refdata/RecipientImportWindow.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include <algorithm>

namespace moque::ui {

using refdata::PersonFilter;
using refdata::Person;

namespace {

// The object name, also passed as the key under which this grid's column widths are loaded and
// saved.
const QString windowName = QStringLiteral("fm_PersonManage");

} // namespace

// m_ui.setUp must come before the connect calls, which read its widget pointers. The entries are
// first loaded in showEvent, not here.
AddressBookWindow::AddressBookWindow(moque::app::AppCore &core, QWidget *parent, Exporter exporter)
    : QDialog(parent)
    , m_core(core)
    , m_persons(core.people())
    , m_exporter(std::move(exporter))
{
    setObjectName(windowName);
    setWindowTitle(QStringLiteral("单位及客户资料管理"));

    m_model = new refdata::PersonListModel(this);
    m_ui.setUp(this, m_model);
    resize(900, 560);
    connectSearchBar();
    connectGrid();
    connectCommands();

    // The default importer runs the recipient import window for the address book. The import
    // button's handler then reloads the list.
    setImporter([this](QWidget *parent) {
        RecipientImportWindow window(m_core, batch::ImportTarget::AddressBook, parent);
        window.exec();
    });
    refreshTree();
    loadWindowSize(this, m_core.settings());
}

void AddressBookWindow::connectSearchBar()
{
    connect(m_ui.exactSearch, &ExactSearchPanel::queryRequested, this, &AddressBookWindow::exactQuery);
    connect(m_ui.queryButton, &QPushButton::clicked, this, &AddressBookWindow::runQuery);
    connect(m_ui.keyEdit, &QLineEdit::returnPressed, this, &AddressBookWindow::runQuery);
    connect(m_ui.allButton, &QPushButton::clicked, this, &AddressBookWindow::showAll);
    connect(m_ui.advancedButton, &QPushButton::clicked, this, &AddressBookWindow::toggleAdvanced);
    connect(m_ui.tree, &AddressGroupTree::chosen, this, &AddressBookWindow::groupChosen);
}

void AddressBookWindow::connectGrid()
{
    QTableView *grid = m_ui.grid;
    // The wheel steps rows from currentRow, then updates the count and title.
    stepRowsOnWheel(grid, [this] { return currentRow(); }, [this] { showSelection(); });

    // Enter on a row does what a double click does: picks it, or opens it.
    openRowOnEnter(grid, [this] {
        // currentRow is -1 only when the list is empty, so Enter then opens nothing.
        if (currentRow() < 0)
            return false;
        rowDoubleClicked(currentRow());
        return true;
    });
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &AddressBookWindow::headerClicked);
    connect(grid, &QTableView::doubleClicked, this, [this](const QModelIndex &index) { rowDoubleClicked(index.row()); });
    connect(grid, &QTableView::clicked, this, &AddressBookWindow::showSelection);
    // Watching the selection model as well as clicks keeps the count and title right for keyboard
    // selection.
    connect(grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, &AddressBookWindow::showSelection);
    connect(grid, &QTableView::customContextMenuRequested, this, &AddressBookWindow::gridMenu);
}

void AddressBookWindow::connectCommands()
{
    connect(m_ui.addButton, &QPushButton::clicked, this, &AddressBookWindow::addPerson);
    connect(m_ui.editButton, &QPushButton::clicked, this, &AddressBookWindow::editPerson);
    connect(m_ui.deleteSelectedButton, &QPushButton::clicked, this, &AddressBookWindow::deleteSelected);
    connect(m_ui.deleteListedButton, &QPushButton::clicked, this, &AddressBookWindow::deleteListed);
    connect(m_ui.deleteAllButton, &QPushButton::clicked, this, &AddressBookWindow::deleteAll);
    connect(m_ui.defaultButton, &QPushButton::clicked, this, &AddressBookWindow::setDefaultIssuer);
    connect(m_ui.refreshButton, &QPushButton::clicked, this, &AddressBookWindow::refreshList);
    connect(m_ui.exportButton, &QPushButton::clicked, this, [this] {
        // With no exporter given, the export button does nothing.
        if (m_exporter)
            m_exporter(m_ui.grid, QStringLiteral("单位信息导出"));
    });
    connect(m_ui.importButton, &QPushButton::clicked, this, [this] {
        if (!m_importer)
            return;
        m_importer(this);
        refreshList();
    });
    connect(m_ui.closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui.howToGroup, &QAction::triggered, this, [this] {
        m_core.dialogs().info(QStringLiteral("分组无需添加，当有一个单位的分组属性设置为\"分组A\"时，就会自动添加一个\"分组A\"的组。"));
    });
}

// Only records the type and caption. The list changes on the next query.
void AddressBookWindow::setTypeFilter(const QString &type, const QString &tabCaption)
{
    m_query.setPartyType(type);
    if (!tabCaption.isEmpty())
        m_ui.tabs->setTabText(0, tabCaption);
}

void AddressBookWindow::setCaption(const QString &caption)
{
    setWindowTitle(caption);
    m_ui.title->setText(caption);
}

void AddressBookWindow::setPickMode(bool pick)
{
    // A new mode forgets any person picked before.
    m_pickMode = pick;
    m_picked.reset();
    m_ui.grid->setToolTip(pick ? QStringLiteral("鼠标双击选择指定的单位！") : QString());
}

void AddressBookWindow::setImporter(std::function<void(QWidget *)> importer)
{
    m_importer = std::move(importer);
    m_ui.importButton->setEnabled(bool(m_importer));
}

QString AddressBookWindow::tabCaption() const
{
    return m_ui.tabs->tabText(0);
}

// Shows a modal window in pick mode and returns the person chosen, or nothing when it is closed
// without a pick. Only the partner and own types narrow the list.
std::optional<Person> AddressBookWindow::fetchOnePerson(moque::app::AppCore &core, const QString &type,
                                                        const QString &caption, QWidget *parent)
{
    AddressBookWindow window(core, parent);
    if (!caption.isEmpty())
        window.setCaption(caption);
    window.setPickMode(true);
    if (type == refdata::partyPartner || type == refdata::partyOwn)
        window.setTypeFilter(type, QStringLiteral("【") + type + QStringLiteral("】"));
    window.exec();
    return window.pickedPerson();
}

// Created once and kept as a child. After each save it reloads and requeries so the grid shows the
// stored data.
AddressEntryDialog *AddressBookWindow::editor()
{
    if (!m_editor) {
        m_editor = new AddressEntryDialog(m_core, this);
        connect(m_editor, &AddressEntryDialog::saved, this, [this] {
            reloadEntries();
            runQuery();
        });
    }
    return m_editor;
}

void AddressBookWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Reloading on every show brings in changes made while the window was hidden.
    reloadEntries();
    runQuery();
}

void AddressBookWindow::done(int result)
{
    // Widths are written only when they differ from those set by the last placeColumns, so a mere
    // fit is not saved. This runs for both accept and reject.
    if (gridColumnWidths(m_ui.grid) != m_placedWidths)
        saveGridColumnWidths(m_ui.grid, windowName, m_core.settings(), m_core.dialogs());
    saveWindowSize(this, m_core.settings());
    QDialog::done(result);
}

bool AddressBookWindow::eventFilter(QObject *watched, QEvent *event)
{
    // A release over a label counts as a click. Returning true consumes it.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == m_ui.keyHint) {
            m_core.dialogs().info(QStringLiteral("默认查找单位、联系人、电话、手机、地址、助记码几项。"));
            return true;
        }
        if (watched == m_ui.deleteAllLabel) {
            toggleDeleteAll();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void AddressBookWindow::reloadEntries()
{
    // On a failed load the model is closed and the grid shows no rows. m_loaded is set either way,
    // so later queries do not load again.
    QString error;
    if (!m_model->load(m_core.db(), &error))
        m_model->close();
    m_loaded = true;
}

void AddressBookWindow::runQuery()
{
    query(false);
}

void AddressBookWindow::query(bool advanced)
{
    // A plain query collapses the exact panel. An advanced one ignores the keyword and takes its
    // fields from the panel.
    if (!advanced) {
        m_ui.exactSearch->collapse();
        m_ui.advancedButton->setText(QStringLiteral("<<"));
    }
    const QString keyword = m_ui.keyEdit->text().trimmed();
    // When m_query judges the keyword and panel key to ask for everything, showAll lists all
    // entries, clears the keyword and selects the all group.
    if (m_query.listsEverything(keyword, m_ui.exactSearch->hasKey())) {
        showAll();
        return;
    }
    PersonFilter filter;
    if (advanced)
        m_ui.exactSearch->applyTo(filter);
    m_query.narrow(filter, advanced ? QString() : keyword);
    // Selects the type's top-level node so the tree matches the list.
    if (!m_query.partyType().isEmpty())
        m_ui.tree->selectTopLevel(m_query.partyType());
    if (!m_loaded)
        reloadEntries();
    m_model->apply(filter);
    placeColumns();
    listChanged();
}

// Fitting an empty grid gives every column no more than its title, so the
// fit is never remembered as if the user had chosen it.
void AddressBookWindow::placeColumns()
{
    loadOrFitGridColumnWidths(m_ui.grid, windowName, m_core.settings(), m_core.dialogs());
    m_placedWidths = gridColumnWidths(m_ui.grid);
}

void AddressBookWindow::showAll()
{
    m_ui.exactSearch->collapse();
    m_ui.advancedButton->setText(QStringLiteral("<<"));
    const PersonFilter filter = m_query.everything();
    if (!m_loaded)
        reloadEntries();
    m_model->apply(filter);
    placeColumns();
    m_ui.tree->selectTopLevel(refdata::groupAll);
    // The title counts the rows listed, while the total panel counts every stored person.
    setTitle(QStringLiteral("单位及客户资料管理(") + QString::number(m_model->rowCount()) + QLatin1Char(')'));
    m_ui.totalPanel->setText(QStringLiteral("系统共有[") + QString::number(m_persons.count())
                          + QStringLiteral("]条."));
    m_ui.keyEdit->clear();
    listChanged();
}

void AddressBookWindow::refreshList()
{
    reloadEntries();
    runQuery();
    // This title replaces the one the query just set.
    setTitle(QStringLiteral("单位、客户管理(") + QString::number(m_model->rowCount()) + QLatin1Char(')'));
    m_ui.totalPanel->setText(QStringLiteral("系统共有[") + QString::number(m_persons.count())
                          + QStringLiteral("]条."));
    // Groups appear as soon as an entry names them, so the tree is rebuilt after each reload.
    refreshTree();
}

void AddressBookWindow::refreshTree()
{
    m_ui.tree->refresh(m_persons);
}
void AddressBookWindow::groupChosen(const AddressGroupTree::Choice &choice)
{
    // The choice replaces the keyword, group and type and clears the exact key. When choice.lists
    // is false, the query state is set but nothing is listed.
    m_ui.keyEdit->setText(choice.keyword);
    m_ui.exactSearch->clearKey();
    m_query.setGroup(choice.group);
    m_query.setPartyType(choice.typeFilter);
    if (!choice.lists)
        return;
    m_ui.tabs->setTabText(0, QStringLiteral("【") + choice.path + QStringLiteral("】"));
    runQuery();
}
void AddressBookWindow::toggleAdvanced()
{
    const bool shown = m_ui.exactSearch->toggle(m_model->fieldNames());
    m_ui.advancedButton->setText(shown ? QStringLiteral(">>") : QStringLiteral("<<"));
}
void AddressBookWindow::exactQuery()
{
    // Clearing the type lets an exact search span every type. Input the panel rejects runs no
    // query.
    m_query.setPartyType({});
    if (m_ui.exactSearch->validate(m_core.dialogs()))
        query(true);
}
void AddressBookWindow::headerClicked(int column)
{
    const QStringList fields = m_model->fieldNames();
    // The column index maps to a field name by position, and indices outside the list are ignored.
    // Sorting reruns a plain query, which collapses the exact panel.
    if (column < 0 || column >= fields.size())
        return;
    m_query.sortBy(fields[column]);
    runQuery();
}

int AddressBookWindow::currentRow() const
{
    const QModelIndex current = m_ui.grid->selectionModel()->currentIndex();
    if (current.isValid())
        return current.row();
    // With no current index the first row is used, or -1 on an empty list. Edit and set-default
    // therefore act on row 0 when nothing is chosen.
    return m_model->rowCount() > 0 ? 0 : -1;
}

QList<int> AddressBookWindow::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : m_ui.grid->selectionModel()->selectedRows())
        rows << index.row();
    // Ascending, whatever order the rows were selected in.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void AddressBookWindow::setTitle(const QString &title)
{
    setWindowTitle(title);
}

void AddressBookWindow::listChanged()
{
    m_ui.refreshButton->setEnabled(true);
    showSelectedCount();
}

void AddressBookWindow::showSelectedCount()
{
    m_ui.selectedPanel->setText(QStringLiteral("选中[") + QString::number(selectedRows().size()) + QLatin1Char('/')
                             + QString::number(m_model->rowCount()) + QStringLiteral("]条"));
}

void AddressBookWindow::showSelection()
{
    showSelectedCount();
    const QModelIndex current = m_ui.grid->selectionModel()->currentIndex();
    if (!current.isValid())
        return;
    // The title shows the current row's full-name field, prefixed by the mode.
    const QString name = m_model->value(current.row(), QStringLiteral("全称"));
    setTitle((m_pickMode ? QStringLiteral("选择单位-当前选中:") : QStringLiteral("单位、客户管理-当前选中:")) + name);
}

void AddressBookWindow::rowDoubleClicked(int row)
{
    Person person;
    person.setID(m_model->idAt(row));
    // Goes on only when loading by the row's id yields exactly one person.
    if (m_persons.loadById(person) != 1)
        return;
    if (m_pickMode) {
        m_picked = person;
        Q_EMIT personPicked(person);
        accept();
        return;
    }
    // NoUpdate makes the row current without changing the selection, so editPerson opens this row.
    m_ui.grid->selectionModel()->setCurrentIndex(m_model->index(row, 0), QItemSelectionModel::NoUpdate);
    editPerson();
}

void AddressBookWindow::addPerson()
{
    AddressEntryDialog *ed = editor();
    ed->startNewEntry();
    // A new entry inherits the own type and a real group from the current query. The
    // default-issuer and all pseudo-groups are not copied.
    if (m_query.partyType() == refdata::partyOwn)
        ed->setPartyType(refdata::partyOwn);
    const QString group = m_query.group();
    if (!group.isEmpty() && group != refdata::groupDefaultIssuer && group != refdata::groupAll)
        ed->setGroup(group);
    ed->setFromWindow(true);
    ed->exec();
    // The list itself is refreshed by the editor's saved signal; the tree is refreshed here.
    refreshTree();
}

void AddressBookWindow::editPerson()
{
    // On an empty list a message is shown and no editor opens.
    if (m_model->rowCount() == 0) {
        m_core.dialogs().info(QStringLiteral("没有单位可修改，请先选中一个要修改的单位！"));
        return;
    }
    AddressEntryDialog *ed = editor();
    ed->loadPerson(m_model->idAt(currentRow()));
    ed->setFromWindow(true);
    ed->exec();
    refreshTree();
}

void AddressBookWindow::deleteSelected()
{
    QVariantList ids;
    for (const int row : selectedRows())
        ids << m_model->idAt(row);
    // The list reloads only when the removal reports true.
    if (AddressRemoval(m_persons, m_core.dialogs()).removeSelected(ids))
        refreshList();
}

void AddressBookWindow::deleteListed()
{
    if (AddressRemoval(m_persons, m_core.dialogs()).removeListed(*m_model))
        refreshList();
}

void AddressBookWindow::deleteAll()
{
    // Scoped to the query's trimmed party type, which is empty when no type is set.
    if (AddressRemoval(m_persons, m_core.dialogs()).removeAll(m_query.partyType().trimmed()))
        refreshList();
}

void AddressBookWindow::toggleDeleteAll()
{
    m_widened = !m_widened;
    // Each click widens the window by 120 pixels and shows the button, or shrinks it back and
    // hides the button.
    resize(width() + (m_widened ? 120 : -120), height());
    m_ui.deleteAllButton->setVisible(m_widened);
}

void AddressBookWindow::setDefaultIssuer()
{
    Dialogs &dialogs = m_core.dialogs();
    if (m_model->rowCount() == 0) {
        dialogs.info(QStringLiteral("没有单位资料可设置，请先选中一个要设置的单位资料！"));
        return;
    }
    QString error;
    if (!m_persons.setDefaultIssuer(m_model->idAt(currentRow()), &error)) {
        dialogs.error(error);
        return;
    }
    dialogs.info(QStringLiteral("默认出票人设置成功！"));
    Q_EMIT defaultIssuerChanged();
    // Reloads so the grid shows the new default issuer.
    reloadEntries();
    runQuery();
    // m_entryWindowsOpen is optional. Only when it is set and reports open windows is the user
    // told, and those windows are asked to close.
    if (m_entryWindowsOpen && m_entryWindowsOpen()) {
        dialogs.info(QStringLiteral("默认出票人已经修改，请重新填开票据！"));
        Q_EMIT closeEntryWindowsRequested();
    }
}

void AddressBookWindow::gridMenu(const QPoint &pos)
{
    QMenu menu(this);
    const bool rows = m_model->rowCount() > 0;
    menu.addAction(QStringLiteral("添加新单位"), this, &AddressBookWindow::addPerson);
    menu.addAction(QStringLiteral("修改单位信息"), this, &AddressBookWindow::editPerson);
    menu.addAction(QStringLiteral("删除该单位"), this, &AddressBookWindow::deleteSelected);
    // Only set-default is disabled on an empty list. The other actions check for rows themselves.
    menu.addAction(QStringLiteral("设为默认出票人"), this, &AddressBookWindow::setDefaultIssuer)->setEnabled(rows);
    menu.addSeparator();
    // Saves the current widths whether or not they changed, unlike done.
    menu.addAction(QStringLiteral("【记住列宽】当前数据"), this,
                   [this] { saveGridColumnWidths(m_ui.grid, windowName, m_core.settings(), m_core.dialogs()); });
    menu.addAction(QStringLiteral("【显示/隐藏】数据列"), this,
                   [this] { configureGridColumns(m_ui.grid, windowName, m_core.settings(), m_core.dialogs(), this); });
    menu.addAction(QStringLiteral("【刷新】"), this, &AddressBookWindow::refreshList);
    // The request position is in viewport coordinates, so it is mapped from the viewport to screen
    // coordinates.
    menu.exec(m_ui.grid->viewport()->mapToGlobal(pos));
}

} // namespace moque::ui
