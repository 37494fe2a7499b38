/*
 * Builds the designer's selection box and keeps a LayoutSelection in step with the user's choices.
 * The mode buttons, the group combo, clicks on the two lists and the lists' context actions each
 * change the selection and then emit selectionChanged, leaving the owner to redraw and call
 * showSelection. Names taken from list entries and groups are resolved against the drawn items
 * given by setItems, so they resolve to nothing until setItems has been called. The PrintLayout
 * reference supplies the group lookup, the hint text and the text for selected items that have no
 * label.
 */
#include "ui/designers/ItemSelectionBox.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QWheelEvent>

#include <algorithm>

namespace moque::ui {

ItemSelectionBox::ItemSelectionBox(design::PrintLayout &layout, QWidget *parent)
    : QGroupBox(QStringLiteral("选取"), parent), m_layout(layout)
{
    setObjectName(QStringLiteral("gbSelect"));
    auto *grid = new QGridLayout(this);
    m_single = new QRadioButton(QStringLiteral("单选"), this);
    m_single->setObjectName(QStringLiteral("rbSingle"));
    m_multiple = new QRadioButton(QStringLiteral("多选"), this);
    m_multiple->setObjectName(QStringLiteral("rbMulti"));
    m_single->setChecked(true);
    m_groups = new QComboBox(this);
    m_groups->setObjectName(QStringLiteral("cbSelGroup"));
    // Editable so that a group pattern can be typed; NoInsert keeps typed text out of the list.
    m_groups->setEditable(true);
    m_groups->setInsertPolicy(QComboBox::NoInsert);
    m_groups->setToolTip(design::PrintLayout::groupHint());
    m_groups->setEnabled(false);
    auto *example = new QLabel(QStringLiteral("例如: 数量*"), this);
    grid->addWidget(m_single, 0, 0);
    grid->addWidget(m_multiple, 0, 1);
    grid->addWidget(m_groups, 1, 0, 1, 2);
    grid->addWidget(example, 2, 0, 1, 2);
    buildLists(grid);
    // The box is as wide as that sample entry plus 40 pixels of room.
    setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("收件人详细地址=ZDSJRXXDZ")) + 40);
    connectChoices();
    addActions();
}

void ItemSelectionBox::buildLists(QGridLayout *grid)
{
    m_allNames = new QListWidget(this);
    m_allNames->setObjectName(QStringLiteral("lstAllCtlNames"));
    // ActionsContextMenu makes the actions added in addActions form each list's right-click menu.
    m_allNames->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_selectedNames = new QListWidget(this);
    m_selectedNames->setObjectName(QStringLiteral("lstSelectedNames"));
    m_selectedNames->setContextMenuPolicy(Qt::ActionsContextMenu);
    // One above the other, each as wide as the column, the list of every item taking most of the height.
    grid->addWidget(new QLabel(QStringLiteral("可用的:"), this), 3, 0, 1, 2);
    grid->addWidget(m_allNames, 4, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("选中的:"), this), 5, 0, 1, 2);
    grid->addWidget(m_selectedNames, 6, 0, 1, 2);
    grid->setRowStretch(4, 3);
    grid->setRowStretch(6, 1);
    // The wheel reaches the list's viewport, not the list itself, so the filters go there.
    m_allNames->viewport()->installEventFilter(this);
    m_selectedNames->viewport()->installEventFilter(this);
}

void ItemSelectionBox::connectChoices()
{
    connect(m_single, &QRadioButton::toggled, this, [this](bool on) {
        if (!on)
            return;
        m_selection.setMultiple(false);
        // The last entry is the one setEntries selects, which is the hint when groups are given as
        // setEntries expects.
        m_groups->setCurrentIndex(m_groups->count() - 1);
        m_groups->setEnabled(false);
        Q_EMIT selectionChanged();
    });
    connect(m_multiple, &QRadioButton::toggled, this, [this](bool on) {
        if (!on)
            return;
        m_selection.setMultiple(true);
        m_groups->setEnabled(true);
        // No selectionChanged is sent when only the mode switches to multiple.
        Q_EMIT multipleChosen();
    });
    // A group can be picked from the list, or typed and confirmed with Enter.
    connect(m_groups, &QComboBox::activated, this, [this](int index) { chooseGroup(m_groups->itemText(index)); });
    connect(m_groups->lineEdit(), &QLineEdit::returnPressed, this, [this] { chooseGroup(m_groups->currentText()); });
    connect(m_allNames, &QListWidget::itemClicked, this, [this](QListWidgetItem *entry) {
        // A single click on the full list selects only while nothing is selected; once something
        // is, a click adds nothing.
        if (m_selection.size() != 0)
            return;
        m_selection.add(design::PrintLayout::nameOfEntry(entry->text()));
        Q_EMIT selectionChanged();
    });
    connect(m_allNames, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *entry) {
        m_selection.doubleClickEntry(design::PrintLayout::nameOfEntry(entry->text()));
        Q_EMIT selectionChanged();
    });
}

void ItemSelectionBox::addActions()
{
    auto *selectAll = new QAction(QStringLiteral("全选"), m_allNames);
    selectAll->setObjectName(QStringLiteral("actSelectAll"));
    connect(selectAll, &QAction::triggered, this, [this] {
        m_selection.selectAll(allItemNames());
        // When the box was not already ticked, this also runs the multiple handler, so
        // multipleChosen goes out before selectionChanged.
        m_multiple->setChecked(true);
        Q_EMIT selectionChanged();
    });
    auto *invert = new QAction(QStringLiteral("反选"), m_allNames);
    invert->setObjectName(QStringLiteral("actInvertSelection"));
    connect(invert, &QAction::triggered, this, [this] {
        m_selection.invert(allItemNames());
        if (m_selection.multiple())
            m_multiple->setChecked(true);
        Q_EMIT selectionChanged();
    });
    m_allNames->addActions({selectAll, invert});
    auto *clear = new QAction(QStringLiteral("清空选择"), m_selectedNames);
    clear->setObjectName(QStringLiteral("actClearSelection"));
    connect(clear, &QAction::triggered, this, [this] {
        m_selection.clear();
        Q_EMIT selectionChanged();
    });
    m_selectedNames->addAction(clear);
}

QString ItemSelectionBox::singleSelected() const
{
    // None or several selected names both give an empty string.
    return m_selection.size() == 1 ? m_selection.names().first() : QString();
}

void ItemSelectionBox::setEntries(const QStringList &entries, const QStringList &groups)
{
    // Entries and groups are appended to what the lists already hold; nothing is cleared first.
    m_allNames->addItems(entries);
    m_groups->addItems(groups);
    m_groups->setCurrentIndex(m_groups->count() - 1);
}

void ItemSelectionBox::setItems(const QList<design::DesignItem> &items)
{
    m_itemOrder.clear();
    m_labels.clear();
    for (const design::DesignItem &item : items) {
        m_itemOrder << item.name;
        m_labels.insert(item.name, item.label);
    }
}

void ItemSelectionBox::showSelection()
{
    m_selectedNames->clear();
    for (const QString &name : m_selection.names()) {
        const QString label = m_labels.value(name);
        // An item with a label shows as label=name; for one without a label, the layout supplies
        // the text.
        m_selectedNames->addItem(label.isEmpty() ? m_layout.selectedEntry(name) : label + QLatin1Char('=') + name);
    }
}

void ItemSelectionBox::clickLabel(const QString &name)
{
    m_selection.click(name);
    Q_EMIT selectionChanged();
}

void ItemSelectionBox::doubleClickLabel(const QString &name)
{
    m_selection.doubleClickLabel(name);
    Q_EMIT selectionChanged();
}

void ItemSelectionBox::chooseGroup(const QString &text)
{
    // Blank text and the hint itself select nothing and leave the mode unchanged.
    if (text.trimmed().isEmpty() || text == design::PrintLayout::groupHint())
        return;
    QStringList names;
    const QStringList found = m_layout.groupItems(text);
    for (const QString &n : found) {
        const QString name = itemNameFor(n);
        // Group members that match no drawn item are dropped, and so are repeats: "a" and "A" both
        // resolving to "A" give one name.
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    // Multiple mode is ticked before the group is applied, so the mode handler runs first.
    m_multiple->setChecked(true);
    m_selection.selectGroup(names);
    Q_EMIT selectionChanged();
}

QString ItemSelectionBox::itemNameFor(const QString &name) const
{
    // An exact hit in the labels hash is tried first, then a case-insensitive scan in drawing
    // order, so the first drawn match wins; "qty" finds "QTY".
    if (m_labels.contains(name))
        return name;
    for (const QString &known : m_itemOrder)
        if (known.compare(name, Qt::CaseInsensitive) == 0)
            return known;
    return {};
}

QStringList ItemSelectionBox::allItemNames() const
{
    QStringList names;
    for (int i = 0; i < m_allNames->count(); ++i) {
        // Entries whose name resolves to no drawn item are left out.
        const QString name = itemNameFor(design::PrintLayout::nameOfEntry(m_allNames->item(i)->text()));
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

bool ItemSelectionBox::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel
        && (watched == m_allNames->viewport() || watched == m_selectedNames->viewport())) {
        auto *list = watched == m_allNames->viewport() ? m_allNames : m_selectedNames;
        const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
        // Wheel up (positive delta) moves one row up and wheel down one row down, held within the
        // list; on row 0, wheel up stays at row 0.
        const int row = std::clamp(list->currentRow() + (delta > 0 ? -1 : 1), 0, list->count() - 1);
        if (list->count() > 0)
            list->setCurrentRow(row);
        // The wheel event is consumed, so the list does not scroll as well.
        return true;
    }
    return QGroupBox::eventFilter(watched, event);
}

} // namespace moque::ui
