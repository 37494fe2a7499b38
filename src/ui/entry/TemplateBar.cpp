/*
 * Builds the template bar: a tab bar of common templates ending in a manage tab, beside a combo
 * box of all templates. A choice in the combo emits templateChosen, and a tab emits tabChosen with
 * its name or manageChosen for the manage tab. The setters and select change both widgets with
 * their signals blocked, so only the user's choices reach listeners; leaveManageTab deselects the
 * manage tab in the same quiet way once it has been handled.
 */
#include "ui/entry/TemplateBar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QTabBar>

namespace moque::ui {

TemplateBar::TemplateBar(const QString &comboHint, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("panelTab"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(2, 0, 2, 0);
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("tbcCheckTypeName"));
    m_tabs->setExpanding(false);
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("cbFirstTypeName"));
    m_combo->setToolTip(comboHint);
    m_combo->setMinimumContentsLength(16);
    row->addWidget(m_tabs, 1);
    row->addWidget(m_combo);
    // Every index change emits here, not only the user's; the setters and select block it.
    connect(m_combo, &QComboBox::currentIndexChanged, this, &TemplateBar::templateChosen);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        const QString name = m_tabs->tabText(index);
        // Index -1 gives an empty tab text, so deselecting a tab emits nothing.
        if (name == manageTab())
            Q_EMIT manageChosen();
        else if (!name.isEmpty())
            Q_EMIT tabChosen(name);
    });
}

void TemplateBar::leaveManageTab()
{
    // Only the manage tab is deselected; a current template tab stays current.
    if (m_tabs->currentIndex() >= 0 && m_tabs->tabText(m_tabs->currentIndex()) == manageTab()) {
        const QSignalBlocker blocker(m_tabs);
        m_tabs->setCurrentIndex(-1);
    }
}

QString TemplateBar::currentName() const
{
    return m_combo->currentText();
}

bool TemplateBar::isEmpty() const
{
    return m_combo->count() == 0;
}

void TemplateBar::setTemplates(const QStringList &displayNames)
{
    const QSignalBlocker blocker(m_combo);
    m_combo->clear();
    // Filling an empty combo makes its first item current with no templateChosen, since its
    // signals are blocked.
    m_combo->addItems(displayNames);
}

void TemplateBar::setCommonTemplates(const QStringList &displayNames)
{
    const QSignalBlocker blocker(m_tabs);
    while (m_tabs->count() > 0)
        m_tabs->removeTab(0);
    for (const QString &name : displayNames)
        m_tabs->addTab(name);
    // The manage tab always comes last, and no tab is current until select or a click.
    m_tabs->addTab(manageTab());
    m_tabs->setCurrentIndex(-1);
}

bool TemplateBar::select(const QString &displayName)
{
    bool changed = false;
    // A name that is not in the combo leaves it unchanged.
    if (m_combo->currentText() != displayName) {
        const int index = m_combo->findText(displayName, Qt::MatchExactly);
        if (index >= 0) {
            const QSignalBlocker blocker(m_combo);
            m_combo->setCurrentIndex(index);
            changed = true;
        }
    }
    // The tabs are updated even when the combo did not move; a name that is not among the tabs
    // leaves the tab choice as it is.
    if (m_tabs->currentIndex() < 0 || m_tabs->tabText(m_tabs->currentIndex()) != displayName) {
        // The last tab of that name, when a name stands twice.
        for (int i = m_tabs->count() - 1; i >= 0; --i) {
            if (m_tabs->tabText(i) == displayName) {
                const QSignalBlocker blocker(m_tabs);
                m_tabs->setCurrentIndex(i);
                break;
            }
        }
    }
    // True only when the combo moved, which happened without templateChosen because its signals
    // were blocked.
    return changed;
}

void TemplateBar::fitListToScreen(int screenHeight)
{
    // Screens up to 1000 px high show 26 templates in the open list, taller screens 35.
    m_combo->setMaxVisibleItems(screenHeight <= 1000 ? 26 : 35);
}

} // namespace moque::ui
