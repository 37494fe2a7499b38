/*
 * Builds the 批量填充列 panel: a target column, three editable parts joined with +, a 置空 box and 应用修改,
 * above fixed example lines. offer fills the target and part boxes from the grid's visible columns
 * each time the panel opens. targetChosen then refills the first part with the values BatchList
 * keeps for that target, ahead of the columns. apply hands the three texts, as typed, to
 * BatchList::fillColumn, which rewrites the rows. It then emits columnFilled so the owner lists
 * again, and hides the panel.
 */
#include "ui/batch/BatchFillPanel.h"

#include "batch/BatchList.h"
#include "common/Dialogs.h"
#include "ui/dialogs/CommandButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace moque::ui {

namespace {

// Shown as they are beneath the input row; each line shows one way to combine columns written as
// @name with fixed words.
constexpr const char *fillExamples[] = {
    "例如（多列拼加）：       @地址 = @省 + @市 + @地址",
    "例如（前置特定句子）：   @地址 = 收货地址: + @地址 ",
    "例如（后置特定句子）：   @地址 = @地址 + 【务必本人签收】",
    "例如（前后置特定句子）： @内件说明 = 光盘数: +  @数量  + 张.",
    "例如（置为特定句子）：   @内件说明 =  文件或发票",
};

} // namespace

BatchFillPanel::BatchFillPanel(QSqlDatabase db, Dialogs &dialogs, QWidget *parent)
    : QGroupBox(QStringLiteral("批量填充列"), parent)
    , m_dialogs(dialogs)
    , m_list(db)
{
    setObjectName(QStringLiteral("gbFill"));
    m_target = new QComboBox(this);
    m_target->setObjectName(QStringLiteral("cbField"));
    m_target->setMinimumWidth(140);
    m_empty = new QCheckBox(QStringLiteral("置空"), this);
    m_empty->setObjectName(QStringLiteral("ckEmpty"));
    QPushButton *applyButton = commandButton(QStringLiteral("应用修改"), QStringLiteral("btApplyFill"), this);

    auto *row = new QHBoxLayout;
    row->addWidget(m_target);
    row->addWidget(new QLabel(QStringLiteral("="), this));
    // Exactly three parts, named cbField1 to cbField3; offer and targetChosen index them as
    // m_parts[0] and m_parts[2], so the count must stay at least three.
    for (int i = 1; i <= 3; ++i) {
        auto *part = new QComboBox(this);
        part->setObjectName(QStringLiteral("cbField%1").arg(i));
        part->setEditable(true);
        part->setMinimumWidth(130);
        if (i > 1)
            row->addWidget(new QLabel(QStringLiteral("+"), this));
        row->addWidget(part, 1);
        // A part chosen from the list is no longer an emptying.
        connect(part, &QComboBox::activated, this, [this] { m_empty->setChecked(false); });
        m_parts << part;
    }
    row->addWidget(m_empty);
    row->addWidget(applyButton);

    auto *examples = new QVBoxLayout;
    examples->setSpacing(2);
    for (const char *example : fillExamples)
        examples->addWidget(new QLabel(QString::fromUtf8(example), this));
    auto *tip = new QLabel(
        QStringLiteral("【技巧】：可进行多次拼合达到多列合并的目的！也可用于批量修改某列为固定文字或置空。"), this);
    tip->setObjectName(QStringLiteral("lbFillTip"));
    tip->setWordWrap(true);
    examples->addWidget(tip);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(examples);
    hide();

    connect(m_target, &QComboBox::activated, this, &BatchFillPanel::targetChosen);
    // Ticking 置空 blanks all three parts, so apply sees only empty parts and asks before emptying
    // the column; unticking leaves the parts as they are.
    connect(m_empty, &QCheckBox::toggled, this, [this](bool empty) {
        if (!empty)
            return;
        for (QComboBox *part : std::as_const(m_parts))
            part->setEditText(QString());
    });
    connect(applyButton, &QPushButton::clicked, this, &BatchFillPanel::apply);
}

bool BatchFillPanel::offer(QStringList columns)
{
    // The key column and the print columns are never offered, as a target or as a part, so neither
    // can be rewritten from here.
    columns.removeAll(batch::BatchList::keyColumn());
    // The print mark is written by printing alone.
    for (const QString &column : batch::BatchList::printColumns())
        columns.removeAll(column);
    if (columns.isEmpty()) {
        m_dialogs.info(QStringLiteral("列表为空，没法儿修改，加点批打收件人资料再试吧 :)"));
        return false;
    }
    // Each name gets an @ so the boxes read like the example lines; apply strips the @ from the
    // target only, and the parts keep theirs for fillColumn.
    for (QString &column : columns)
        column.prepend(QLatin1Char('@'));
    m_target->clear();
    m_target->addItems(columns);
    // No target is chosen yet: index -1 leaves the box blank, so apply refuses until one is
    // picked.
    m_target->setCurrentIndex(-1);
    for (QComboBox *part : std::as_const(m_parts)) {
        part->clear();
        part->addItems(columns);
        part->setEditText(QString());
    }
    // Fixed words offered besides the columns: prefixes in the first part and units in the third,
    // as in the 内件说明 example.
    m_parts[0]->addItems({QStringLiteral("光盘数:"), QStringLiteral("书刊数:")});
    m_parts[2]->addItems({QStringLiteral("个"), QStringLiteral("本")});
    show();
    return true;
}

void BatchFillPanel::targetChosen()
{
    // Only the first part is rebuilt: BatchList's values for the chosen target text, then the same
    // column list. What the user had already typed is kept.
    QStringList columns;
    for (int i = 0; i < m_target->count(); ++i)
        columns << m_target->itemText(i);
    QComboBox *first = m_parts[0];
    const QString typed = first->currentText();
    first->clear();
    first->addItems(m_list.fillDictionaryValues(m_target->currentText()) + columns);
    first->setEditText(typed);
}

void BatchFillPanel::apply()
{
    Dialogs &dialogs = m_dialogs;
    // remove strips every @ in the text, so @地址 becomes 地址; an unchosen target gives empty text
    // and stops here.
    const QString target = m_target->currentText().remove(QLatin1Char('@'));
    if (target.isEmpty()) {
        dialogs.info(QStringLiteral("请选择要批量改写列~"));
        return;
    }
    QStringList parts;
    for (const QComboBox *part : std::as_const(m_parts))
        parts << part->currentText();
    // All three parts empty means the column is emptied, whether through 置空 or blank boxes; only
    // that case asks for confirmation.
    const bool allEmpty = std::all_of(parts.cbegin(), parts.cend(), [](const QString &p) { return p.isEmpty(); });
    if (allEmpty
        && !dialogs.ask(QStringLiteral("你确信要置空所有的[") + target + QStringLiteral("]列吗？"),
                        QStringLiteral("提示"), Dialogs::Icon::Question))
        return;
    // The parts are passed in order and as typed, @ included; changed is the number of rewritten
    // rows, and 0 or less is reported as nothing changed.
    const int changed = m_list.fillColumn(target, parts);
    // Emitted even when nothing changed, so the owner lists again in every case.
    Q_EMIT columnFilled();
    if (changed > 0)
        dialogs.info(QString::number(changed) + QStringLiteral("条收件人的【") + target + QStringLiteral("】修改成功！"));
    else
        dialogs.info(QStringLiteral("没有修改任何记录或修改失败~"));
    hide();
}

} // namespace moque::ui
