#pragma once

#include "design/PrintLayout.h"

#include <QGroupBox>
#include <QHash>
#include <QStringList>

class QComboBox;
class QGridLayout;
class QListWidget;
class QRadioButton;

namespace moque::ui {

// The print designer's "选取" box and the selection it keeps: single or
// multiple mode, the item groups, the list of every item ("可用的:") and of
// the selected ones ("选中的:"). Clicks on the page's labels come here too.
class ItemSelectionBox : public QGroupBox
{
    Q_OBJECT
public:
    ItemSelectionBox(design::PrintLayout &layout, QWidget *parent = nullptr);

    const design::LayoutSelection &selection() const { return m_selection; }
    // The single selected item, or empty.
    QString singleSelected() const;
    // The lists' entries; the groups with the hint last.
    void setEntries(const QStringList &entries, const QStringList &groups);
    // The items drawn on the page, in their order: the names the lists resolve to.
    void setItems(const QList<design::DesignItem> &items);
    // Fills "选中的:" from the selection.
    void showSelection();

    void clickLabel(const QString &name);
    void doubleClickLabel(const QString &name);

Q_SIGNALS:
    void selectionChanged();
    // "多选" was ticked: the batch pages show.
    void multipleChosen();

protected:
    // The wheel over a list steps its current row instead of scrolling.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLists(QGridLayout *grid);
    void connectChoices();
    void addActions();
    void chooseGroup(const QString &text);
    // The drawn item a list's name stands for, ignoring case; empty for none.
    QString itemNameFor(const QString &name) const;
    QStringList allItemNames() const;

    design::PrintLayout &m_layout;
    design::LayoutSelection m_selection;
    QStringList m_itemOrder;
    QHash<QString, QString> m_labels;
    QRadioButton *m_single = nullptr;
    QRadioButton *m_multiple = nullptr;
    QComboBox *m_groups = nullptr;
    QListWidget *m_allNames = nullptr;
    QListWidget *m_selectedNames = nullptr;
};

} // namespace moque::ui
