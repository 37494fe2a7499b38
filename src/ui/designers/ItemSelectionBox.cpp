#include "designers/ItemSelectionBox.h"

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

ItemSelectionBox::ItemSelectionBox(const QString &groupHint, QWidget *parent)
    : QGroupBox(QStringLiteral("选取"), parent)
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
    m_groups->setEditable(true);
    m_groups->setInsertPolicy(QComboBox::NoInsert);
    m_groups->setToolTip(groupHint);
    m_groups->setEnabled(false);
    auto *example = new QLabel(QStringLiteral("例如: 数量*"), this);
    grid->addWidget(m_single, 0, 0);
    grid->addWidget(m_multiple, 0, 1);
    grid->addWidget(m_groups, 1, 0, 1, 2);
    grid->addWidget(example, 2, 0, 1, 2);

    m_allNames = new QListWidget(this);
    m_allNames->setObjectName(QStringLiteral("lstAllCtlNames"));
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
    setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("收件人详细地址=ZDSJRXXDZ")) + 40);
    m_allNames->viewport()->installEventFilter(this);
    m_selectedNames->viewport()->installEventFilter(this);

    connect(m_single, &QRadioButton::toggled, this, [this](bool on) {
        if (!on)
            return;
        m_groups->setCurrentIndex(m_groups->count() - 1);
        m_groups->setEnabled(false);
        Q_EMIT singleChosen();
    });
    connect(m_multiple, &QRadioButton::toggled, this, [this](bool on) {
        if (!on)
            return;
        m_groups->setEnabled(true);
        Q_EMIT multipleChosen();
    });
    connect(m_groups, &QComboBox::activated, this, [this](int index) { Q_EMIT groupChosen(m_groups->itemText(index)); });
    connect(m_groups->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { Q_EMIT groupChosen(m_groups->currentText()); });
    connect(m_allNames, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *entry) { Q_EMIT entryClicked(entry->text()); });
    connect(m_allNames, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *entry) { Q_EMIT entryDoubleClicked(entry->text()); });
    addActions();
}

void ItemSelectionBox::addActions()
{
    auto *selectAll = new QAction(QStringLiteral("全选"), m_allNames);
    selectAll->setObjectName(QStringLiteral("actSelectAll"));
    connect(selectAll, &QAction::triggered, this, &ItemSelectionBox::selectAllRequested);
    auto *invert = new QAction(QStringLiteral("反选"), m_allNames);
    invert->setObjectName(QStringLiteral("actInvertSelection"));
    connect(invert, &QAction::triggered, this, &ItemSelectionBox::invertRequested);
    m_allNames->addActions({selectAll, invert});
    auto *clear = new QAction(QStringLiteral("清空选择"), m_selectedNames);
    clear->setObjectName(QStringLiteral("actClearSelection"));
    connect(clear, &QAction::triggered, this, &ItemSelectionBox::clearRequested);
    m_selectedNames->addAction(clear);
}

void ItemSelectionBox::setEntries(const QStringList &entries, const QStringList &groups)
{
    m_allNames->addItems(entries);
    m_groups->addItems(groups);
    m_groups->setCurrentIndex(m_groups->count() - 1);
}

QStringList ItemSelectionBox::entries() const
{
    QStringList texts;
    for (int i = 0; i < m_allNames->count(); ++i)
        texts << m_allNames->item(i)->text();
    return texts;
}

void ItemSelectionBox::showSelected(const QStringList &entries)
{
    m_selectedNames->clear();
    m_selectedNames->addItems(entries);
}

void ItemSelectionBox::chooseMultiple()
{
    m_multiple->setChecked(true);
}

bool ItemSelectionBox::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel
        && (watched == m_allNames->viewport() || watched == m_selectedNames->viewport())) {
        auto *list = watched == m_allNames->viewport() ? m_allNames : m_selectedNames;
        const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
        const int row = std::clamp(list->currentRow() + (delta > 0 ? -1 : 1), 0, list->count() - 1);
        if (list->count() > 0)
            list->setCurrentRow(row);
        return true;
    }
    return QGroupBox::eventFilter(watched, event);
}

} // namespace moque::ui
