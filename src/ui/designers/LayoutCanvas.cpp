/*
 * Draws the print designer's page in layers: a white ground, then the background picture stretched
 * to the page size, then each item's labels in paintOrder, and last any note. Labels are filled
 * red when their item is selected and with a fixed colour otherwise, unless the canvas is
 * transparent. Items are kept in a hash by name, and m_order records first insertion, which fixes
 * the paint and lookup order. When a pressed item is the one selected item, a drag starts: moves
 * repaint it shifted and emit dragMoved, and the release emits dragFinished. Arrow keys become
 * nudge signals.
 */
#include "ui/designers/LayoutCanvas.h"

#include "print/ItemRenderer.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace moque::ui {

namespace {

// The system's colour value for an item not selected, light blue.
const QColor &unselectedColor()
{
    static const QColor color = print::ItemRenderer::colorFromText(QStringLiteral("16360068"));
    return color;
}

Qt::Alignment alignmentOf(int align)
{
    // Align 2 is right, 1 is centre and anything else is left; the text always hangs from the top
    // of its rect.
    const Qt::Alignment h = align == 2 ? Qt::AlignRight : align == 1 ? Qt::AlignHCenter : Qt::AlignLeft;
    return h | Qt::AlignTop;
}

} // namespace

LayoutCanvas::LayoutCanvas(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlCanvas"));
    setFocusPolicy(Qt::StrongFocus);
    // A fixed size keeps the canvas from stretching with its container; the default page is
    // 100×100.
    setFixedSize(m_pageSize);
}

void LayoutCanvas::setPageSize(const QSize &size)
{
    m_pageSize = size;
    setFixedSize(size);
    updateScaledPicture();
    update();
}

void LayoutCanvas::setBackground(const QPixmap &picture)
{
    m_picture = picture;
    updateScaledPicture();
    update();
}

void LayoutCanvas::updateScaledPicture()
{
    // The picture is scaled once per change of picture or page, stretched to fill the page with
    // its aspect ratio ignored, so painting only draws the cached copy.
    m_scaled = m_picture.isNull() ? QPixmap()
                                  : m_picture.scaled(m_pageSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void LayoutCanvas::setTransparent(bool transparent)
{
    m_transparent = transparent;
    update();
}

void LayoutCanvas::setNote(const QString &note)
{
    m_note = note;
    update();
}

void LayoutCanvas::clearItems()
{
    m_items.clear();
    m_order.clear();
    // A drag in progress is dropped along with the items, so no move or release refers to an item
    // that is gone.
    m_dragItem.clear();
    update();
}

void LayoutCanvas::setItemLabels(const QString &itemName, const QPoint &origin,
                                 const QList<design::LayoutLabel> &labels)
{
    // A new item goes to the end of the order; replacing an item keeps its place.
    if (!m_items.contains(itemName))
        m_order << itemName;
    m_items.insert(itemName, Item{origin, labels});
    update();
}

void LayoutCanvas::setSelection(const QStringList &itemNames)
{
    m_selected = itemNames;
    update();
}

QRect LayoutCanvas::itemRect(const QString &labelName) const
{
    for (const QString &name : m_order)
        for (const design::LayoutLabel &l : m_items.value(name).labels)
            if (l.name == labelName)
                return name == m_dragItem ? l.rect.translated(m_dragOffset) : l.rect;
    return {};
}

QStringList LayoutCanvas::labelNames() const
{
    QStringList names;
    for (const QString &name : m_order)
        for (const design::LayoutLabel &l : m_items.value(name).labels)
            names << l.name;
    return names;
}

QStringList LayoutCanvas::labelNamesOf(const QString &itemName) const
{
    QStringList names;
    for (const design::LayoutLabel &l : m_items.value(itemName).labels)
        names << l.name;
    return names;
}

QStringList LayoutCanvas::paintOrder() const
{
    // The selected items come last, so that their labels lie on top of their neighbours.
    QStringList order;
    QStringList selected;
    for (const QString &name : m_order)
        (m_selected.contains(name) ? selected : order) << name;
    return order + selected;
}

QString LayoutCanvas::itemAt(const QPoint &pos) const
{
    // The label painted last lies on top.
    const QStringList order = paintOrder();
    // Walks paintOrder backwards; hit testing uses the unshifted rects.
    for (auto it = order.crbegin(); it != order.crend(); ++it)
        for (const design::LayoutLabel &l : m_items.value(*it).labels)
            if (l.rect.contains(pos))
                return *it;
    return {};
}

bool LayoutCanvas::event(QEvent *event)
{
    // Each label's hint is its item's name.
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString name = itemAt(help->pos());
        if (name.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), name, this);
        return true;
    }
    return QWidget::event(event);
}

void LayoutCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!m_scaled.isNull())
        p.drawPixmap(0, 0, m_scaled);
    const QStringList order = paintOrder();
    for (const QString &name : order) {
        const bool selected = m_selected.contains(name);
        const QPoint shift = name == m_dragItem ? m_dragOffset : QPoint();
        for (const design::LayoutLabel &l : m_items.value(name).labels) {
            const QRect r = l.rect.translated(shift);
            if (selected)
                p.fillRect(r, Qt::red);
            else if (!m_transparent)
                p.fillRect(r, unselectedColor());
            QFont font(l.fontName);
            font.setPixelSize(l.pixelSize);
            font.setBold(l.bold);
            font.setItalic(l.italic);
            font.setUnderline(l.underline);
            p.setFont(font);
            p.setPen(Qt::black);
            // TextDontClip lets text longer than its label run past the rect instead of being cut
            // off.
            p.drawText(r, int(alignmentOf(l.align)) | Qt::TextDontClip, l.text);
        }
    }
    if (!m_note.isEmpty()) {
        p.setPen(Qt::darkRed);
        // The note is drawn over the labels, inset 8 pixels and word-wrapped.
        p.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, m_note);
    }
}

void LayoutCanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QString name = itemAt(event->position().toPoint());
    if (name.isEmpty())
        return;
    // The press is told even when no drag starts; a drag needs the item to be the sole selection
    // already when the press arrives.
    Q_EMIT labelPressed(name);
    // A single selected item follows the mouse at once.
    if (m_selected.size() == 1 && m_selected.first() == name) {
        m_dragItem = name;
        m_pressPos = event->position().toPoint();
        m_dragOffset = QPoint();
    }
}

void LayoutCanvas::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragItem.isEmpty())
        return;
    // The offset is measured from the press point, not the last move, so each dragMoved gives the
    // origin plus the total travel: a press at (10,10) with the mouse now at (15,12) gives origin
    // + (5,2).
    m_dragOffset = event->position().toPoint() - m_pressPos;
    update();
    Q_EMIT dragMoved(m_dragItem, m_items.value(m_dragItem).origin + m_dragOffset);
}

void LayoutCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragItem.isEmpty() || event->button() != Qt::LeftButton)
        return;
    const QString name = m_dragItem;
    const QPoint offset = event->position().toPoint() - m_pressPos;
    // The drag state is cleared before emitting, so a handler that reloads the items finds no drag
    // in progress.
    m_dragItem.clear();
    m_dragOffset = QPoint();
    update();
    // A press and release at the same point moves nothing and sends no dragFinished.
    if (!offset.isNull())
        Q_EMIT dragFinished(name, m_items.value(name).origin + offset);
}

void LayoutCanvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QString name = itemAt(event->position().toPoint());
    if (!name.isEmpty())
        Q_EMIT labelDoubleClicked(name);
}

void LayoutCanvas::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        Q_EMIT nudge(design::MoveDirection::Up);
        break;
    case Qt::Key_Down:
        Q_EMIT nudge(design::MoveDirection::Down);
        break;
    case Qt::Key_Left:
        Q_EMIT nudge(design::MoveDirection::Left);
        break;
    case Qt::Key_Right:
        Q_EMIT nudge(design::MoveDirection::Right);
        break;
    default:
        // Other keys go to QWidget, so its default handling still applies.
        QWidget::keyPressEvent(event);
    }
}

} // namespace moque::ui
