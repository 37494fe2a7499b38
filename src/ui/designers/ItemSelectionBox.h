#pragma once

#include <QGroupBox>
#include <QStringList>

class QComboBox;
class QListWidget;
class QRadioButton;

namespace moque::ui {

// The print designer's "选取" box: single or multiple selection, the item
// groups, the list of every item ("可用的:") and of the selected ones
// ("选中的:"). It tells what the user asked; the designer keeps the selection.
class ItemSelectionBox : public QGroupBox
{
    Q_OBJECT
public:
    explicit ItemSelectionBox(const QString &groupHint, QWidget *parent = nullptr);

    void setEntries(const QStringList &entries, const QStringList &groups);
    // The "可用的:" list's entries, in their order.
    QStringList entries() const;
    void showSelected(const QStringList &entries);
    // Ticks "多选" (telling multipleChosen when it was not ticked).
    void chooseMultiple();

Q_SIGNALS:
    void singleChosen();
    void multipleChosen();
    void groupChosen(const QString &text);
    void entryClicked(const QString &entry);
    void entryDoubleClicked(const QString &entry);
    void selectAllRequested();
    void invertRequested();
    void clearRequested();

protected:
    // The wheel over a list steps its current row instead of scrolling.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addActions();

    QRadioButton *m_single = nullptr;
    QRadioButton *m_multiple = nullptr;
    QComboBox *m_groups = nullptr;
    QListWidget *m_allNames = nullptr;
    QListWidget *m_selectedNames = nullptr;
};

} // namespace moque::ui
