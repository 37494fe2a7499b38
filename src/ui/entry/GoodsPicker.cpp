/*
 * A framed pop-up that lists catalogue goods for whichever box last opened it. open() filters by
 * the box's text, places the frame below or above the box, and installs itself as the box's event
 * filter. Arrows, page keys, Enter and Esc typed in the box then steer the list while focus stays
 * in the box. A row clicked or chosen with Enter is read from the model, the frame hides and
 * picked is emitted. The link row above the grid closes or clears the list, opens the catalogue
 * editor, or manages and saves column widths under one settings key.
 */
#include "ui/entry/GoodsPicker.h"

#include "app/AppCore.h"
#include "common/Dialogs.h"
#include "ui/grid/GridOperations.h"
#include "ui/refdata/GoodsCatalogWindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace moque::ui {

namespace {

// Column widths are kept under the picker's own name.
const QString kGridKey = QStringLiteral("PanelGoodList");
// The ID only tells entries apart; nobody picks by it.
constexpr int kIdColumn = 0;
constexpr int kNameColumn = 1;
// Rows the list shows at least before it rather opens above the box.
constexpr int kLeastRows = 4;

} // namespace

GoodsPicker::GoodsPicker(app::AppCore &core, QWidget *parent) : QFrame(parent), m_core(core), m_goods(core.db())

{
    setObjectName(kGridKey);
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    m_links = new QWidget(this);
    auto *links = new QHBoxLayout(m_links);
    links->setContentsMargins(4, 0, 4, 0);
    links->addStretch(1);
    layout->addWidget(m_links);
    m_model = new refdata::GoodsListModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Row height is one text line plus 6 pixels; eventFilter's page step and leastHeight both
    // count rows in this default size, so changing it shifts both.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->verticalHeader()->hide();
    // The ID column is hidden again after each width load and column configuration, so it stays
    // out of sight whatever those helpers restore.
    m_grid->setColumnHidden(kIdColumn, true);
    // The focus stays in the 收费内容 box: its arrows move through the list.
    m_grid->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_grid, 1);
    // A click on a valid row picks it at once, with no separate confirm step.
    connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            pick(index.row());
    });

    addLink(QStringLiteral("lbClose"), QStringLiteral("[关闭]"), [this] { hide(); });
    addLink(QStringLiteral("lbSelectClear"), QStringLiteral("[选空]"), [this] {
        hide();
        Q_EMIT clearRequested();
    });
    addLink(QStringLiteral("lbManageGoods"), QStringLiteral("[管理商品]"), [this] {
        GoodsCatalogWindow catalog(m_core, window());
        catalog.exec();
        // After the catalogue dialog closes, the list is refilled with the remembered box's text,
        // or with every good when no box is remembered or it was deleted, since the QPointer is
        // then null.
        filter(m_box ? m_box->property("text").toString() : QString());
    });
    addLink(QStringLiteral("lbColumns"), QStringLiteral("[管理显示列]"), [this] {
        configureGridColumns(m_grid, kGridKey, m_core.settings(), m_core.dialogs(), window());
        m_grid->setColumnHidden(kIdColumn, true);
    });
    addLink(QStringLiteral("lbSaveWidths"), QStringLiteral("[保存列宽]"), [this] {
        if (saveGridColumnWidths(m_grid, kGridKey, m_core.settings(), m_core.dialogs(),
                              settings::UserSettings::OnFailure::CallerTells))
            m_core.dialogs().info(QStringLiteral("商品各列宽已保存！"));
        else
            m_core.dialogs().warning(m_core.settings().writeError());
    });
    // The frame stays hidden until open() is called.
    hide();
}

void GoodsPicker::addLink(const QString &name, const QString &caption, const std::function<void()> &action)
{
    // The caption is escaped and wrapped in a dummy anchor so the label shows as a link;
    // activating it runs the action and the href is ignored.
    auto *link = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(caption.toHtmlEscaped()), m_links);
    link->setObjectName(name);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    connect(link, &QLabel::linkActivated, this, [action] { action(); });
    auto *row = static_cast<QHBoxLayout *>(m_links->layout());
    // Inserting before the last layout item keeps the constructor's stretch at the end, so links
    // line up from the left in the order they were added.
    row->insertWidget(row->count() - 1, link);
}

void GoodsPicker::open(QWidget *box, const QRect &area, const QRect &keepVisible)
{
    // Only one box is watched at a time: a different box drops the filter from the previous one,
    // so that box's keys no longer steer the list.
    if (m_box && m_box != box)
        m_box->removeEventFilter(this);
    m_box = box;
    // Installed again on every opening, so the list sees the box's keys before the bill does.
    box->installEventFilter(this);
    filter(box->property("text").toString());

    // Below the box (overlapping its lower edge) or above it, each side ending
    // before the rows to keep visible.
    const QRect at = box->geometry();
    // Example: with a box spanning rows 100 to 120 in an area spanning 0 to 500, the space below
    // runs from 119 to 500 (382 px) and the space above from 0 to 101 (102 px); a keepVisible rect
    // starting at 300 cuts the space below to 119 to 299 (181 px).
    int belowTop = at.bottom() - 1;
    int belowBottom = area.bottom();
    int aboveTop = area.top();
    const int aboveBottom = at.top() + 1;
    if (keepVisible.isValid()) {
        // A keepVisible rect trims a side only when its near edge lies within that side's span; a
        // rect elsewhere leaves both sides whole.
        if (keepVisible.top() > belowTop && keepVisible.top() <= belowBottom)
            belowBottom = keepVisible.top() - 1;
        if (keepVisible.bottom() < aboveBottom && keepVisible.bottom() >= aboveTop)
            aboveTop = keepVisible.bottom() + 1;
    }
    const int belowHeight = belowBottom - belowTop + 1;
    const int aboveHeight = aboveBottom - aboveTop + 1;
    // The list opens below when that side meets the minimum height or is at least as tall as the
    // side above; with 181 px below and 102 px above it opens below even if 181 is under
    // leastHeight.
    const bool opensBelow = belowHeight >= leastHeight() || belowHeight >= aboveHeight;
    // The width is at least the box's width and wide enough for the shown columns and links,
    // capped at the area's width. x is then pulled left so the frame ends inside the area, but it
    // never starts left of the area.
    const int width = qMin(qMax(at.width(), columnsWidth()), area.width());
    const int x = qMax(area.left(), qMin(at.x(), area.right() + 1 - width));
    if (opensBelow)
        setGeometry(x, belowTop, width, belowHeight);
    else
        setGeometry(x, aboveTop, width, aboveHeight);
    show();
    // raise() puts the frame above sibling controls it overlaps on the form.
    raise();
}

void GoodsPicker::filter(const QString &text)
{
    refdata::GoodsFilter f;
    // The keyword is trimmed. On a lookup error the message is shown and the model keeps its
    // previous rows and widths.
    f.keyword = text.trimmed();
    f.keywordInModel = false;
    f.descending = false;
    QString error;
    const QList<refdata::Good> goods = m_goods.find(f, &error);
    if (!error.isEmpty()) {
        m_core.dialogs().info(QStringLiteral("查找错误，") + error);
        return;
    }
    m_model->setGoods(goods);
    sizeColumns();
}

bool GoodsPicker::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on the watched box while the list is showing are taken; everything else
    // goes to the base handling, so the box behaves normally while the list is hidden.
    if (watched != m_box || event->type() != QEvent::KeyPress || !isVisible())
        return QFrame::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Any modifier other than the keypad one passes the key through, so for example Shift+Up or
    // Ctrl+Enter stay with the box and the bill.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return QFrame::eventFilter(watched, event);
    // A page is the number of rows fitting in the viewport less one, at least 1: a 200 px viewport
    // with 22 px rows gives 200/22 = 9, minus 1, so 8 rows.
    const int page = qMax(1, m_grid->viewport()->height() / m_grid->verticalHeader()->defaultSectionSize() - 1);
    switch (key->key()) {
    case Qt::Key_Down:
        moveCurrent(1);
        return true;
    case Qt::Key_Up:
        moveCurrent(-1);
        return true;
    case Qt::Key_PageDown:
        moveCurrent(page);
        return true;
    case Qt::Key_PageUp:
        moveCurrent(-page);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Without a chosen row Enter is the bill's, as the box holds free text too.
        if (!m_grid->currentIndex().isValid())
            return QFrame::eventFilter(watched, event);
        pick(m_grid->currentIndex().row());
        return true;
    case Qt::Key_Escape:
        hide();
        return true;
    default:
        return QFrame::eventFilter(watched, event);
    }
}

void GoodsPicker::pick(int row)
{
    // The good is read before hiding, so listeners of picked already see the list closed.
    const refdata::Good good = m_model->good(row);
    hide();
    Q_EMIT picked(good);
}

void GoodsPicker::moveCurrent(int rows)
{
    const int count = m_model->rowCount();
    if (count == 0)
        return;
    const QModelIndex current = m_grid->currentIndex();
    // With no current row any move lands on the first row; otherwise the row is clamped, so
    // PageDown by 8 from row 5 of 10 stops on row 9.
    const int row = current.isValid() ? qBound(0, current.row() + rows, count - 1) : 0;
    // The index uses the name column because the ID column is hidden.
    const QModelIndex index = m_model->index(row, kNameColumn);
    m_grid->setCurrentIndex(index);
    m_grid->scrollTo(index);
}

// Stored widths when the user saved some, else each column as wide as its
// title and the names listed, so that no name is cut to a few characters.
void GoodsPicker::sizeColumns()
{
    loadOrFitGridColumnWidths(m_grid, kGridKey, m_core.settings(), m_core.dialogs());
    m_grid->setColumnHidden(kIdColumn, true);
}

// The width that shows every listed column whole.
int GoodsPicker::columnsWidth() const
{
    // Room for the borders of both frames, 2 spare pixels and a vertical scroll bar is reserved
    // even when no scrolling is needed, so a scroll bar that appears does not cover the last
    // column.
    int width = 2 * (frameWidth() + m_grid->frameWidth()) + 2 + m_grid->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (!m_grid->isColumnHidden(c))
            width += m_grid->columnWidth(c);
    }
    // The link row can be wider than the columns; the frame then takes the links' width so no link
    // is clipped.
    return qMax(width, m_links->sizeHint().width() + 2 * frameWidth() + 2);
}

// The links, the titles and a few rows.
int GoodsPicker::leastHeight() const
{
    return m_links->sizeHint().height() + m_grid->horizontalHeader()->sizeHint().height()
           + kLeastRows * m_grid->verticalHeader()->defaultSectionSize() + 2 * (frameWidth() + m_grid->frameWidth())
           + 2;
}

} // namespace moque::ui
