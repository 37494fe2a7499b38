/*
 * Builds the third group of the recipient import, plus a shared helper that makes named tick
 * boxes. The master 判断重复 box and the three criteria boxes all start from the constructor's flag.
 * Clicking the master box sets the three criteria to its new state, and the criteria can still be
 * changed one by one afterwards. applyTo copies only the three criteria and the ask flag into the
 * options, so the master box is never read there.
 */
#include "ui/refdata/ImportOptionsBox.h"

#include "batch/RecipientImport.h"

#include <QCheckBox>
#include <QGridLayout>

namespace moque::ui {

QCheckBox *checkBox(const QString &text, const char *name, bool on, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1StringView(name));
    box->setChecked(on);
    return box;
}

ImportOptionsBox::ImportOptionsBox(bool checkDuplicates, QWidget *parent)
    : QGroupBox(QStringLiteral("3、导入选项"), parent)
{
    m_checkDuplicates = checkBox(QStringLiteral("判断重复"), "ckCheckDuplicates", checkDuplicates, this);
    m_byFullName = checkBox(QStringLiteral("单位全称"), "ckByFullName", checkDuplicates, this);
    m_byContact = checkBox(QStringLiteral("联系人"), "ckByContact", checkDuplicates, this);
    m_byPhone = checkBox(QStringLiteral("联系电话"), "ckByPhone", checkDuplicates, this);
    m_askOnDuplicate = checkBox(QStringLiteral("发现重复记录弹出提示确认"), "ckAskOnDuplicate", false, this);
    m_showLog = checkBox(QStringLiteral("完成后自动弹出查看导入日志"), "ckShowLog", false, this);

    auto *grid = new QGridLayout(this);
    grid->addWidget(m_checkDuplicates, 0, 0);
    grid->addWidget(m_byFullName, 0, 1);
    grid->addWidget(m_byContact, 0, 2);
    grid->addWidget(m_byPhone, 0, 3);
    grid->addWidget(m_askOnDuplicate, 1, 0, 1, 2);
    grid->addWidget(m_showLog, 1, 2, 1, 2);
    grid->setColumnStretch(4, 1);

    // clicked fires only on user clicks, not on setChecked from code, so setting the master box
    // programmatically leaves the criteria as they are.
    connect(m_checkDuplicates, &QCheckBox::clicked, this, &ImportOptionsBox::setAllCriteria);
}

void ImportOptionsBox::applyTo(batch::RecipientImportOptions &options) const
{
    options.duplicates = {m_byFullName->isChecked(), m_byContact->isChecked(), m_byPhone->isChecked()};
    options.askOnDuplicate = m_askOnDuplicate->isChecked();
}

bool ImportOptionsBox::showsLog() const
{
    return m_showLog->isChecked();
}

void ImportOptionsBox::setAllCriteria(bool on)
{
    for (QCheckBox *box : {m_byFullName, m_byContact, m_byPhone})
        box->setChecked(on);
}

} // namespace moque::ui
