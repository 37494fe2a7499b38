/*
 * Shared helpers for list windows built on table views. They set up the grid and its Enter and
 * wheel filters, and they keep window sizes and column widths in UserSettings. They find the
 * SqlListModel behind any chain of proxy models and collect the key values of selected or listed
 * rows. The delete flows wrap a RowRemover in a confirmation and a report. Functions that read
 * keys go through sourceRow and gridListModel, so they work on a bare list model or on proxies
 * stacked over it.
 */
#include "ui/grid/GridOperations.h"

#include "common/Dialogs.h"
#include "settings/UserSettings.h"
#include "store/SqlListModel.h"
#include "ui/grid/GridColumnsDialog.h"

#include <QAbstractProxyModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QScreen>
#include <QSet>
#include <QTableView>
#include <QWheelEvent>

#include <algorithm>

namespace moque::ui {

namespace {

bool inNormalState(const QWidget *window)
{
    // A window counts as normal when none of the maximised, minimised or full-screen flags is set.
    return !(window->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
}

// A list model counts as open once it ran its statement; any other model once it has columns.
bool holdsOpenData(const QTableView *grid)
{
    if (!grid || !grid->model())
        return false;
    // The list model is found through any proxies, so a proxied grid is judged by whether its list
    // is open.
    if (const SqlListModel *list = gridListModel(grid))
        return list->isOpen();
    return grid->model()->columnCount() > 0;
}

// An empty key shows an error and returns false, and the width functions then do nothing.
bool checkWidthKey(const QString &key, Dialogs &dialogs)
{
    if (!key.isEmpty())
        return true;
    dialogs.error(QStringLiteral("保存表格列宽异常！"));
    return false;
}

int sourceRow(QModelIndex index)
{
    // Each proxy layer is mapped in turn until the index belongs to a non-proxy model. An invalid
    // index ends the loop with row -1.
    while (const auto *proxy = qobject_cast<const QAbstractProxyModel *>(index.model()))
        index = proxy->mapToSource(index);
    return index.row();
}

// Keys of the rows the grid lists: every row of the list's statement, read
// yet or not; through a filtering proxy only the rows it shows.
QVariantList listedKeys(const QTableView *grid, const SqlListModel *list)
{
    // Without a proxy, allKeys supplies the keys. Through a proxy, only the proxy's current rows
    // are walked.
    if (grid->model() == list)
        return list->allKeys();
    const int keyIndex = list->fieldIndex(list->keyColumn());
    const QAbstractItemModel *shown = grid->model();
    QVariantList keys;
    for (int r = 0; r < shown->rowCount(); ++r)
        keys << list->index(sourceRow(shown->index(r, 0)), keyIndex).data(Qt::EditRole);
    return keys;
}

class EnterKeyFilter : public QObject
{
public:
    EnterKeyFilter(QObject *parent, std::function<bool()> open) : QObject(parent), m_open(std::move(open)) {}

    // Return and keypad Enter both run m_open, whose result decides whether the key is consumed.
    // Every other event goes through unchanged.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                return m_open();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool()> m_open;
};

class WheelStepFilter : public QObject
{
public:
    WheelStepFilter(QTableView *grid, std::function<int()> currentRow, std::function<void()> moved)
        : QObject(grid), m_grid(grid), m_currentRow(std::move(currentRow)), m_moved(std::move(moved))
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Wheel events scroll the grid normally unless the grid has focus.
        if (event->type() != QEvent::Wheel || !m_grid->hasFocus())
            return QObject::eventFilter(watched, event);
        const int rows = m_grid->model()->rowCount();
        if (rows > 0) {
            // A downward turn (negative y) moves one row down. Example: with 10 rows, a current
            // row of 9 stays 9 because of the clamp, and a current row of -1 moving up clamps to
            // 0.
            const int step = static_cast<QWheelEvent *>(event)->angleDelta().y() < 0 ? 1 : -1;
            m_grid->selectRow(std::clamp(m_currentRow() + step, 0, rows - 1));
            if (m_moved)
                m_moved();
        }
        // The event is consumed even when there are no rows, so a focused grid never scrolls by
        // the wheel.
        return true;
    }

private:
    QTableView *m_grid;
    std::function<int()> m_currentRow;
    std::function<void()> m_moved;
};

} // namespace

void setUpListGrid(QTableView *grid, const QString &name, QAbstractItemModel *model, QObject *filter)
{
    grid->setObjectName(name);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    grid->setStyleSheet(QStringLiteral("QTableView { selection-background-color: blue; selection-color: white; }"));
    // Rows are the font's line height plus 6 pixels.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->horizontalHeader()->setSectionsClickable(true);
    // Mouse events reach the viewport rather than the view itself, so the filter goes there.
    grid->viewport()->installEventFilter(filter);
}

void openRowOnEnter(QTableView *grid, std::function<bool()> open)
{
    // The filter's parent is the grid, which owns and deletes it.
    grid->installEventFilter(new EnterKeyFilter(grid, std::move(open)));
}

void stepRowsOnWheel(QTableView *grid, std::function<int()> currentRow, std::function<void()> moved)
{
    grid->viewport()->installEventFilter(new WheelStepFilter(grid, std::move(currentRow), std::move(moved)));
}

void saveWindowSize(QWidget *window, settings::UserSettings &settings)
{
    // Without an objectName there is no settings key, so nothing is stored.
    if (!window || window->objectName().isEmpty() || !inNormalState(window))
        return;
    settings.saveFormSize(window->objectName(), window->size());
}

void loadWindowSize(QWidget *window, settings::UserSettings &settings)
{
    if (!window || window->objectName().isEmpty() || !inNormalState(window))
        return;
    const QScreen *screen = window->screen();
    // With no screen known, the size is not capped.
    const QSize available = screen ? screen->availableGeometry().size() : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window->resize(settings.loadFormSize(window->objectName(), window->size(), available));
}

bool saveGridColumnWidths(QTableView *grid, const QString &key, settings::UserSettings &settings, Dialogs &dialogs,
                       settings::UserSettings::OnFailure onFailure)
{
    // Doing nothing still returns true. False comes only from the settings write.
    if (!holdsOpenData(grid) || !checkWidthKey(key, dialogs))
        return true;
    return settings.saveGridWidths(key, grid->objectName(), gridColumnWidths(grid), onFailure);
}

QList<int> gridColumnWidths(const QTableView *grid)
{
    QList<int> widths;
    if (!grid || !grid->model())
        return widths;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        widths << (grid->isColumnHidden(c) ? -1 : grid->columnWidth(c));
    return widths;
}

void loadGridColumnWidths(QTableView *grid, const QString &key, settings::UserSettings &settings, Dialogs &dialogs)
{
    if (!holdsOpenData(grid) || !checkWidthKey(key, dialogs))
        return;
    const QList<int> widths = settings.loadGridWidths(key, grid->objectName(), grid->model()->columnCount());
    for (int c = 0; c < widths.size(); ++c) {
        // Example: stored widths {120, -1, 0} show column 0 at 120 pixels and hide columns 1 and
        // 2.
        if (widths[c] > 0) {
            grid->setColumnHidden(c, false);
            grid->setColumnWidth(c, widths[c]);
        } else {
            grid->setColumnHidden(c, true);
            // Remembered as 0 wide, so that showing it again gives it a fresh width.
            grid->setColumnWidth(c, 0);
        }
    }
}

void loadOrFitGridColumnWidths(QTableView *grid, const QString &key, settings::UserSettings &settings,
                            Dialogs &dialogs)
{
    // Stored widths take priority. A null grid or model also goes to loadGridColumnWidths, which
    // returns at its holdsOpenData check.
    if (!grid || !grid->model() || settings.hasGridWidths(key, grid->objectName())) {
        loadGridColumnWidths(grid, key, settings, dialogs);
        return;
    }
    // Contents are measured over the first rows only, so a long list stays quick.
    grid->horizontalHeader()->setResizeContentsPrecision(100);
    // Example: a column measured at 400 pixels is cut to 260, while one measured at 90 keeps 90.
    constexpr int widest = 260;
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        grid->resizeColumnToContents(c);
        if (grid->columnWidth(c) > widest)
            grid->setColumnWidth(c, widest);
    }
}

void configureGridColumns(QTableView *grid, const QString &key, settings::UserSettings &settings,
                          Dialogs &dialogs, QWidget *parent)
{
    if (!grid || !grid->model())
        return;
    // The dialog lives on the stack, and exec blocks until it closes.
    GridColumnsDialog dialog(grid, key, settings, dialogs, parent);
    dialog.exec();
}

QString gridFieldName(const QTableView *grid, int column)
{
    // Only a SqlListModel set directly on the grid gives field names; a proxy falls back to header
    // text. The grid must have a model.
    if (const auto *list = qobject_cast<const SqlListModel *>(grid->model()))
        return list->fieldName(column);
    return grid->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

SqlListModel *gridListModel(const QTableView *grid)
{
    QAbstractItemModel *model = grid ? grid->model() : nullptr;
    // Each proxy's source is followed until a non-proxy model is reached, which is then cast.
    while (const auto *proxy = qobject_cast<const QAbstractProxyModel *>(model))
        model = proxy->sourceModel();
    return qobject_cast<SqlListModel *>(model);
}

QVariantList gridSelectedKeys(QTableView *grid, const QString &keyColumn, Dialogs &dialogs)
{
    const QString failed = QStringLiteral("DBGrid记录选取失败~");
    // Errors are shown only for an empty or unknown key column. A closed list, a missing selection
    // model or an empty selection returns no keys quietly.
    if (keyColumn.isEmpty()) {
        dialogs.error(failed + QStringLiteral("没有指定列名~"));
        return {};
    }
    const SqlListModel *list = gridListModel(grid);
    if (!list || !list->isOpen() || !grid->selectionModel())
        return {};
    const QItemSelection selection = grid->selectionModel()->selection();
    if (selection.isEmpty())
        return {};
    const int keyIndex = list->fieldIndex(keyColumn);
    if (keyIndex < 0) {
        dialogs.error(failed + QStringLiteral("没有找到列：") + keyColumn);
        return {};
    }

    // Ranges come in the order they were selected; a row selected twice counts once.
    QVariantList keys;
    QSet<int> seen;
    for (const QItemSelectionRange &range : selection) {
        for (int r = range.top(); r <= range.bottom(); ++r) {
            // Each row is mapped to the list's row through any proxies. An unmappable row (-1) is
            // skipped. Example: ranges of rows 1–3 and 3–5 give the keys of rows 1 to 5 once each.
            const int row = sourceRow(grid->model()->index(r, range.left(), range.parent()));
            if (row < 0 || seen.contains(row))
                continue;
            seen.insert(row);
            keys << list->index(row, keyIndex).data(Qt::EditRole);
        }
    }
    return keys;
}

int fetchGridSelection(QTableView *grid, const QString &keyColumn, const QString &keyType, QString &text,
                      Dialogs &dialogs)
{
    const QVariantList keys = gridSelectedKeys(grid, keyColumn, dialogs);
    // text is replaced by appendKeyList's result, and the return value counts the keys, not the
    // items in text.
    text = appendKeyList(text, keys, keyType);
    return int(keys.size());
}

bool confirmDeleteSelected(int selected, const QString &itemWord, const RowRemover &remove, Dialogs &dialogs)
{
    // Zero or a negative count returns false without asking.
    if (selected <= 0)
        return false;
    if (!dialogs.alert(QStringLiteral("确认要删除所选中的") + QString::number(selected) + QStringLiteral("个") + itemWord
                           + QStringLiteral("吗?"),
                       QStringLiteral("删除确认"), true))
        return false;
    QString error;
    // remove runs only after the user says yes. A failure is reported, yet true is still returned,
    // so the caller lists the grid afresh either way.
    const int deleted = remove(&error);
    if (deleted < 0)
        dialogs.error(QStringLiteral("删除失败，错误=") + error);
    else
        dialogs.alert(QString::number(deleted) + QStringLiteral("个") + itemWord + QStringLiteral("删除成功！"),
                      QStringLiteral("提示"));
    return true;
}

bool confirmDeleteListed(const RowRemover &remove, Dialogs &dialogs)
{
    if (!dialogs.alert(QStringLiteral("此操作将删除当前查询到的所有记录，确定删除吗？"), QStringLiteral("警告"), true))
        return false;
    QString error;
    // In this flow the remover's error text is not shown to the user.
    const int deleted = remove(&error);
    if (deleted < 0)
        dialogs.error(QStringLiteral("删除出现异常！"));
    else
        dialogs.alert(QString::number(deleted) + QStringLiteral("条记录删除成功！"), QStringLiteral("提示"));
    return true;
}

void deleteGridSelection(QTableView *grid, const QString &table, const QString &itemWord, const QString &keyType,
                        const QString &keyColumn, QSqlDatabase db, Dialogs &dialogs)
{
    QVariantList keys = gridSelectedKeys(grid, keyColumn, dialogs);
    // Text keys are compared as text, whatever type the model read them as.
    if (keyType.toUpper() == QLatin1String("STR"))
        for (QVariant &k : keys)
            k = k.toString();
    const QString word = itemWord.isEmpty() ? QStringLiteral("数据记录") : itemWord;
    // The remover captures keys by reference and runs inside confirmDeleteSelected before it
    // returns.
    if (confirmDeleteSelected(int(keys.size()), word,
                              [&](QString *error) { return deleteRowsByKeys(db, table, keyColumn, keys, error); },
                              dialogs))
        gridListModel(grid)->refresh();
}

void deleteGridListed(QTableView *grid, QSqlDatabase db, Dialogs &dialogs)
{
    SqlListModel *list = gridListModel(grid);
    if (!list)
        return;
    // An empty grid deletes nothing and returns 0 without touching the database. A key column
    // missing from the list returns -1, which is reported as a failure.
    const auto remove = [&](QString *) {
        if (grid->model()->rowCount() == 0)
            return 0;
        if (list->fieldIndex(list->keyColumn()) < 0)
            return -1;
        return deleteRowsByKeys(db, list->table(), list->keyColumn(), listedKeys(grid, list));
    };
    if (confirmDeleteListed(remove, dialogs))
        list->refresh();
}

} // namespace moque::ui
