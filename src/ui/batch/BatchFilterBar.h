#pragma once

#include "batch/BatchList.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace moque::ui {

// The search bar over the batch list: a column (or columns) to search, 包含
// or 等于, the keyword, 倒序, and the 批量填充列 button.
class BatchFilterBar : public QWidget
{
    Q_OBJECT
public:
    explicit BatchFilterBar(QWidget *parent);

    // The filter as the bar shows it, the keyword trimmed in its box; the tab sets the print state.
    batch::ListFilter readFilter();
    void clearKeyword();
    // The filter entries follow the grid's columns once they are known.
    void offerColumns(const QStringList &gridColumns);

Q_SIGNALS:
    // 查 询, Enter in the keyword, 倒序, or another column or match for a keyword.
    void queryRequested();
    void showAllRequested();
    void fillRequested();

private:
    QComboBox *m_filterEntry = nullptr;
    QComboBox *m_match = nullptr;
    QLineEdit *m_keyword = nullptr;
    QCheckBox *m_descending = nullptr;
    bool m_columnsOffered = false;
};

} // namespace moque::ui
