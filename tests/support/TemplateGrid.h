#pragma once

#include <QAbstractItemModel>
#include <QTableView>
#include <QTest>

namespace moque::test {

// Clicks the row of the template management list whose 编号 is the number;
// false when no row lists it.
inline bool clickTemplateRow(QTableView *grid, int templateId, Qt::KeyboardModifiers modifiers = {})
{
    const QAbstractItemModel *model = grid->model();
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, 0).data().toInt() == templateId) {
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers,
                              grid->visualRect(model->index(r, 1)).center());
            return true;
        }
    return false;
}

} // namespace moque::test
