/*
 * Provides the address book's hidden exact-search row: a column combo, a contains/equals choice, a
 * key field and a search button. toggle shows or hides the row and fills the columns once, the
 * first time it shows, from the list's field names. The button and Enter in the key both emit
 * queryRequested. validate trims the key and checks that a column and a key are present. Calling
 * validate before applyTo therefore passes the trimmed key into the PersonFilter.
 */
#include "ui/refdata/ExactSearchPanel.h"

#include "common/Dialogs.h"
#include "refdata/PersonListModel.h"
#include "ui/dialogs/CommandButton.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace moque::ui {

ExactSearchPanel::ExactSearchPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlAdvanced"));
    m_column = new QComboBox(this);
    m_column->setObjectName(QStringLiteral("Column1"));
    m_equalOrContain = new QComboBox(this);
    m_equalOrContain->setObjectName(QStringLiteral("EqualOrContain1"));
    m_equalOrContain->addItems({QStringLiteral("包含"), QStringLiteral("等于")});
    m_key = new QLineEdit(this);
    m_key->setObjectName(QStringLiteral("key1"));
    QPushButton *exactButton = commandButton(QStringLiteral("精确查询"), "btExactQuery", this);
    auto *advanced = new QHBoxLayout(this);
    advanced->setContentsMargins(0, 0, 0, 0);
    advanced->addWidget(m_column);
    advanced->addWidget(m_equalOrContain);
    advanced->addWidget(m_key, 1);
    advanced->addWidget(exactButton);
    // The panel starts hidden; toggle is what shows it.
    hide();

    connect(exactButton, &QPushButton::clicked, this, &ExactSearchPanel::queryRequested);
    connect(m_key, &QLineEdit::returnPressed, this, &ExactSearchPanel::queryRequested);
}

bool ExactSearchPanel::toggle(const QStringList &fieldNames)
{
    const bool show = isHidden();
    // Columns are filled only once. Later calls with other field names leave the list unchanged.
    if (show && m_column->count() == 0) {
        // The loop starts at 1, so the first field name is never offered; "排序" is skipped as well.
        for (int i = 1; i < fieldNames.size(); ++i)
            if (fieldNames[i] != QStringLiteral("排序"))
                m_column->addItem(fieldNames[i]);
        // No column starts chosen, so validate asks for one before a search can run.
        m_column->setCurrentIndex(-1);
    }
    setVisible(show);
    return show;
}

void ExactSearchPanel::collapse()
{
    hide();
    m_key->clear();
}

void ExactSearchPanel::clearKey()
{
    m_key->clear();
}

bool ExactSearchPanel::hasKey() const
{
    // The raw text is tested, so a key of spaces counts as present.
    return !m_key->text().isEmpty();
}

bool ExactSearchPanel::validate(Dialogs &dialogs)
{
    m_key->setText(m_key->text().trimmed());
    if (m_column->currentText().isEmpty()) {
        dialogs.warning(QStringLiteral("请选择要查询的列."));
        m_column->setFocus();
        return false;
    }
    if (m_key->text().isEmpty()) {
        dialogs.warning(QStringLiteral("请输入精确查询的关键字"));
        m_key->setFocus();
        return false;
    }
    return true;
}

void ExactSearchPanel::applyTo(refdata::PersonFilter &filter) const
{
    filter.column = m_column->currentText();
    filter.key = m_key->text();
    // equals is true only for "等于"; "包含" gives false.
    filter.equals = m_equalOrContain->currentText() == QStringLiteral("等于");
}

} // namespace moque::ui
