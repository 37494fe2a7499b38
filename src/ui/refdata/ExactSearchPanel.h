#pragma once

#include <QWidget>

class QComboBox;
class QLineEdit;

namespace moque {
class Dialogs;
namespace refdata {
struct PersonFilter;
}
} // namespace moque

namespace moque::ui {

// The address book's advanced search (<<, 精确查询): one column that holds
// (包含) or equals (等于) the key.
class ExactSearchPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ExactSearchPanel(QWidget *parent);

    // Shows the panel (its columns taken from the list's fields the first
    // time) or hides it; whether it shows now.
    bool toggle(const QStringList &fieldNames);
    // Hidden, the key emptied.
    void collapse();
    void clearKey();
    bool hasKey() const;
    // The key trimmed; false, with the warning shown, when the column or the key is missing.
    bool validate(Dialogs &dialogs);
    void applyTo(refdata::PersonFilter &filter) const;

Q_SIGNALS:
    // 精确查询 or Enter in the key.
    void queryRequested();

private:
    QComboBox *m_column = nullptr;
    QComboBox *m_equalOrContain = nullptr;
    QLineEdit *m_key = nullptr;
};

} // namespace moque::ui
