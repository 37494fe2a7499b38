#pragma once

#include <QTableView>

namespace moque::ui {

// A grid over a model that reads its rows as they are shown (a paged
// SqlListModel): selecting all rows (Ctrl+A) and going to the last row
// (Ctrl+End) first read the rows not read yet, so that they reach every row
// of the list, as they do over a model that holds them all.
class PagedTableView : public QTableView
{
    Q_OBJECT
public:
    using QTableView::QTableView;

    void selectAll() override;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

private:
    void fetchAll();
};

} // namespace moque::ui
