/*
 * Lays out the search row over the batch list and turns its widgets into signals and a ListFilter.
 * The owner answers queryRequested by calling readFilter and listing again, and showAllRequested
 * pairs with clearKeyword. The column box starts with the entries filterEntries gives for no
 * columns. It is rebuilt once, when offerColumns first brings the grid's columns.
 */
#include "ui/batch/BatchFilterBar.h"

#include "ui/dialogs/CommandButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace moque::ui {

BatchFilterBar::BatchFilterBar(QWidget *parent)
    : QWidget(parent)
{
    m_filterEntry = new QComboBox(this);
    m_filterEntry->setObjectName(QStringLiteral("cbFilter"));
    // Entries available before the grid has loaded; the first offerColumns replaces them.
    m_filterEntry->addItems(batch::BatchList::filterEntries({}));
    m_filterEntry->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_match = new QComboBox(this);
    m_match->setObjectName(QStringLiteral("cbMatch"));
    // readFilter turns index 1 (等于) into exact matching and any other index into contains.
    m_match->addItems({QStringLiteral("包含"), QStringLiteral("等于")});
    m_keyword = new QLineEdit(this);
    m_keyword->setObjectName(QStringLiteral("edtKey"));
    m_keyword->setPlaceholderText(QStringLiteral("查找关键字"));
    m_descending = new QCheckBox(QStringLiteral("倒序"), this);
    m_descending->setObjectName(QStringLiteral("ckDesc"));
    QPushButton *query = commandButton(QStringLiteral("查 询"), QStringLiteral("btQuery"), this);
    QPushButton *all = commandButton(QStringLiteral("全 部"), QStringLiteral("btAll"), this);
    QPushButton *fill = commandButton(QStringLiteral("批量填充列"), QStringLiteral("btFillColumn"), this);

    auto *bar = new QHBoxLayout(this);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(new QLabel(QStringLiteral("查找："), this));
    bar->addWidget(m_filterEntry);
    bar->addWidget(m_match);
    bar->addWidget(m_keyword, 1);
    bar->addWidget(query);
    bar->addWidget(all);
    bar->addSpacing(12);
    bar->addWidget(m_descending);
    bar->addSpacing(12);
    bar->addWidget(fill);

    connect(query, &QPushButton::clicked, this, &BatchFilterBar::queryRequested);
    connect(m_keyword, &QLineEdit::returnPressed, this, &BatchFilterBar::queryRequested);
    connect(all, &QPushButton::clicked, this, &BatchFilterBar::showAllRequested);
    connect(fill, &QPushButton::clicked, this, &BatchFilterBar::fillRequested);
    // Toggling 倒序 queries again even without a keyword, because it changes the order of what is
    // listed.
    connect(m_descending, &QCheckBox::toggled, this, &BatchFilterBar::queryRequested);
    // A new column or match only matters with a keyword to apply it to; with an empty or blank
    // keyword nothing is requested.
    const auto queryForKeyword = [this] {
        if (!m_keyword->text().trimmed().isEmpty())
            Q_EMIT queryRequested();
    };
    connect(m_filterEntry, &QComboBox::activated, this, queryForKeyword);
    connect(m_match, &QComboBox::activated, this, queryForKeyword);
}

batch::ListFilter BatchFilterBar::readFilter()
{
    // The trimmed keyword is written back into the box, so the user sees what is searched; a
    // keyword of only spaces becomes empty.
    m_keyword->setText(m_keyword->text().trimmed());
    batch::ListFilter filter;
    filter.filterEntry = m_filterEntry->currentText();
    filter.keyword = m_keyword->text();
    filter.match = m_match->currentIndex() == 1 ? history::MatchMode::Exact : history::MatchMode::Contains;
    filter.descending = m_descending->isChecked();
    return filter;
}

void BatchFilterBar::clearKeyword()
{
    m_keyword->clear();
}

void BatchFilterBar::offerColumns(const QStringList &gridColumns)
{
    // Only the first call rebuilds the entries; later calls change nothing, even with other
    // columns.
    if (m_columnsOffered)
        return;
    m_columnsOffered = true;
    const QString chosen = m_filterEntry->currentText();
    m_filterEntry->clear();
    m_filterEntry->addItems(batch::BatchList::filterEntries(gridColumns));
    // The previous choice is kept when it is still offered; otherwise findText gives -1 and qMax
    // selects the first entry.
    m_filterEntry->setCurrentIndex(qMax(0, m_filterEntry->findText(chosen)));
}

} // namespace moque::ui
