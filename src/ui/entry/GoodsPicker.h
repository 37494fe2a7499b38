#pragma once

#include "refdata/GoodsCatalog.h"

#include <QFrame>
#include <QPointer>

class QTableView;

namespace moque::app {
class AppCore;
}

namespace moque::ui {

// The goods list that opens beside a charge line's 收费内容 box
// (`PanelGoodList`): the catalogue filtered by what the box holds. A click on
// a row, or the arrows and Enter in the box, fill the line that opened it;
// Esc closes the list and leaves the box as it is.
class GoodsPicker : public QFrame
{
    Q_OBJECT
public:
    GoodsPicker(moque::app::AppCore &core, QWidget *parent);

    // Opens right below the box within `area`, listing the goods whose name
    // holds the box's text. It never covers `keepVisible`: when too little room
    // is left below, it opens above the box.
    void open(QWidget *box, const QRect &area, const QRect &keepVisible = {});
    // The box that opened the list last.
    QWidget *box() const { return m_box; }
    // Lists the goods whose name holds the text (every good for an empty text).
    void filter(const QString &text);

    QTableView *grid() const { return m_grid; }

Q_SIGNALS:
    void picked(const moque::refdata::Good &good);
    // [选空]: the line that opened the list is emptied.
    void clearRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addLink(const QString &name, const QString &caption, const std::function<void()> &action);
    void pick(int row);
    void moveCurrent(int rows);
    void sizeColumns();
    int columnsWidth() const;
    int leastHeight() const;

    moque::app::AppCore &m_core;

    refdata::GoodsCatalog m_goods;
    refdata::GoodsListModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QPointer<QWidget> m_box;
    QWidget *m_links = nullptr;
};

} // namespace moque::ui
