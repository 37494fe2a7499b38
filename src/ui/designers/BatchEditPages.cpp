/*
 * Builds a tab widget of four pages, each turning a button click into one signal that carries the
 * current input of that page. It changes no layout itself; the receiver of the signals acts on the
 * selection. Each page is built once in the constructor, and its widgets are owned by the page.
 * The click lambdas capture raw pointers to the spin boxes and the combo box, which live as long
 * as the tabs do, and they read the values at click time rather than when the values change.
 */
#include "ui/designers/BatchEditPages.h"

#include "ui/designers/DesignerWidgets.h"
#include "ui/dialogs/CommandButton.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace moque::ui {

using design::BatchOp;

BatchEditPages::BatchEditPages(QWidget *parent) : QTabWidget(parent)
{
    setObjectName(QStringLiteral("pcBatch"));
    // Tab order follows the calls: font size, font face, alignment and size, distribution.
    addTab(buildFontSizePage(), QStringLiteral("批量改字号"));
    addTab(buildFontNamePage(), QStringLiteral("批量改字体"));
    addTab(buildAlignPage(), QStringLiteral("批量对齐、大小"));
    addTab(buildDistributePage(), QStringLiteral("批量纵向分布"));
}

QWidget *BatchEditPages::buildFontSizePage()
{
    auto *page = new QWidget(this);
    auto *row = new QHBoxLayout(page);
    // Font sizes run from 8 to 20 and start at 11; a value typed outside that range is clamped by
    // the spin box.
    QSpinBox *size = designSpinBox("edtBatchFontSize", 8, 20, page);
    size->setValue(11);
    QPushButton *apply = commandButton(QStringLiteral("批量应用"), QStringLiteral("btBatchFontSize"), page);
    row->addWidget(new QLabel(QStringLiteral("字号:"), page));
    row->addWidget(size);
    row->addWidget(apply);
    connect(apply, &QPushButton::clicked, this, [this, size] { Q_EMIT fontSizeRequested(size->value()); });
    return page;
}

QWidget *BatchEditPages::buildFontNamePage()
{
    auto *page = new QWidget(this);
    auto *row = new QHBoxLayout(page);
    auto *fontName = new QComboBox(page);
    fontName->setObjectName(QStringLiteral("cbBatchFontName"));
    fontName->addItems(installedFonts());
    // The box is sized for about 12 characters rather than its longest font name, so long names do
    // not widen the page.
    fontName->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    fontName->setMinimumContentsLength(12);
    // No font is chosen at first; for this non-editable combo, currentText is then empty, so
    // clicking apply before choosing emits an empty name.
    fontName->setCurrentIndex(-1);
    QPushButton *apply = commandButton(QStringLiteral("批量应用"), QStringLiteral("btBatchFontName"), page);
    row->addWidget(fontName, 1);
    row->addWidget(apply);
    connect(apply, &QPushButton::clicked, this, [this, fontName] { Q_EMIT fontNameRequested(fontName->currentText()); });
    return page;
}

QWidget *BatchEditPages::buildAlignPage()
{
    auto *page = new QWidget(this);
    auto *grid = new QGridLayout(page);
    // Each row gives a button's object name, its caption and the BatchOp its click emits; adding a
    // row adds a button to the grid.
    const struct
    {
        const char *name;
        const char *caption;
        BatchOp op;
    } ops[] = {
        {"btAlignLeft", "最左对齐", BatchOp::AlignLeft},
        {"btAlignRight", "最右对齐", BatchOp::AlignRight},
        {"btAlignTop", "最顶对齐", BatchOp::AlignTop},
        {"btAlignBottom", "最底对齐", BatchOp::AlignBottom},
        {"btSameWidthMax", "等宽-最宽", BatchOp::SameWidthMax},
        {"btSameHeightMax", "等高-最高", BatchOp::SameHeightMax},
        {"btSameWidthMin", "等宽-最窄", BatchOp::SameWidthMin},
        {"btSameHeightMin", "等高-最矮", BatchOp::SameHeightMin},
        {"btWiden", "+宽", BatchOp::Widen},
        {"btNarrow", "-宽", BatchOp::Narrow},
        {"btHeighten", "+高", BatchOp::Heighten},
        {"btLower", "-高", BatchOp::Lower},
    };
    int i = 0;
    for (const auto &op : ops) {
        // Captions are UTF-8 literals and need fromUtf8, while the object names are plain ASCII.
        QPushButton *b = commandButton(QString::fromUtf8(op.caption), QLatin1String(op.name), page);
        // The op is copied into a local so the lambda captures the value; the ops array is local
        // and is gone once this method returns.
        const BatchOp which = op.op;
        connect(b, &QPushButton::clicked, this, [this, which] { Q_EMIT batchRequested(which); });
        // Four buttons per row: entry i=5 lands at row 1, column 1, and the 12 entries fill three
        // rows.
        grid->addWidget(b, i / 4, i % 4);
        ++i;
    }
    return page;
}

QWidget *BatchEditPages::buildDistributePage()
{
    auto *page = new QWidget(this);
    auto *grid = new QGridLayout(page);
    // Both increments range from 20 to 1000; width starts at 40 and height at 50.
    QSpinBox *width = designSpinBox("edtIncWidth", 20, 1000, page);
    width->setValue(40);
    QSpinBox *height = designSpinBox("edtIncHeight", 20, 1000, page);
    height->setValue(50);
    QPushButton *horizontal = commandButton(QStringLiteral("批量应用-横向"), QStringLiteral("btDistributeH"), page);
    QPushButton *vertical = commandButton(QStringLiteral("批量应用-纵向"), QStringLiteral("btDistributeV"), page);
    grid->addWidget(new QLabel(QStringLiteral("递增宽度:"), page), 0, 0);
    grid->addWidget(width, 0, 1);
    grid->addWidget(horizontal, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("递增高度:"), page), 1, 0);
    grid->addWidget(height, 1, 1);
    grid->addWidget(vertical, 1, 2);
    // Horizontal sends true with the width increment, and vertical sends false with the height
    // increment.
    connect(horizontal, &QPushButton::clicked, this, [this, width] { Q_EMIT distributeRequested(true, width->value()); });
    connect(vertical, &QPushButton::clicked, this, [this, height] { Q_EMIT distributeRequested(false, height->value()); });
    return page;
}

} // namespace moque::ui
