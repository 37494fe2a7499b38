#pragma once

#include <QGroupBox>

class QCheckBox;

namespace moque::batch {
struct RecipientImportOptions;
}

namespace moque::ui {

// 3、导入选项 of the recipient import: which columns make a row a duplicate,
// whether to ask about each one, and whether the log opens afterwards.
class ImportOptionsBox : public QGroupBox
{
    Q_OBJECT
public:
    // The address book checks duplicates from the start; the batch list
    // takes repeated recipients on purpose (several parcels to one person).
    ImportOptionsBox(bool checkDuplicates, QWidget *parent);

    void applyTo(batch::RecipientImportOptions &options) const;
    bool showsLog() const;

private:
    void setAllCriteria(bool on);

    QCheckBox *m_checkDuplicates = nullptr;
    QCheckBox *m_byFullName = nullptr;
    QCheckBox *m_byContact = nullptr;
    QCheckBox *m_byPhone = nullptr;
    QCheckBox *m_askOnDuplicate = nullptr;
    QCheckBox *m_showLog = nullptr;
};

// A tick box under its component name.
QCheckBox *checkBox(const QString &text, const char *name, bool on, QWidget *parent);

} // namespace moque::ui
