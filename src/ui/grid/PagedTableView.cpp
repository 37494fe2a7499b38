/*
 * Makes select-all and Ctrl+End first read every row that has not been read yet, so both reach the
 * end of a list that is read page by page.
 */
#include "ui/grid/PagedTableView.h"

#include "store/SqlListModel.h"
#include "ui/grid/GridOperations.h"

namespace moque::ui {

void PagedTableView::fetchAll()
{
    // A SqlListModel behind the grid reads its remaining rows itself. Any other model is fetched
    // at the root until it has nothing more.
    if (SqlListModel *list = gridListModel(this)) {
        list->fetchAll();
        return;
    }
    QAbstractItemModel *shown = model();
    while (shown && shown->canFetchMore({}))
        shown->fetchMore({});
}

void PagedTableView::selectAll()
{
    fetchAll();
    QTableView::selectAll();
}

QModelIndex PagedTableView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    if (cursorAction == MoveEnd && (modifiers & Qt::ControlModifier))
        fetchAll();
    return QTableView::moveCursor(cursorAction, modifiers);
}

} // namespace moque::ui
