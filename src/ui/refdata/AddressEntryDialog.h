#pragma once

#include "refdata/Person.h"
#include "refdata/PersonStore.h"

#include <QDialog>
#include <QList>

#include <memory>

class QLineEdit;

namespace Ui {
class AddressEntryDialog;
}

namespace moque::app {
class AppCore;
}

namespace moque::ui {

// The entry editor ("单位详细资料"): every text of one address book entry.
// Saving an editor without an ID appends a new entry; 多头单位 drops the ID
// so that the next save stores a copy (another contact of the same company).
class AddressEntryDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AddressEntryDialog(moque::app::AppCore &core, QWidget *parent = nullptr);
    ~AddressEntryDialog() override;

    // Empties every box and the ID; the party type keeps its value.
    void clearEditor();
    // Empties the editor for a new entry, which starts in 中国.
    void startNewEntry();
    // Shows the stored entry of the ID; false when there is none.
    bool loadPerson(int id);
    // Shows the entry's texts and its ID (none when 0 or less).
    void setPerson(const refdata::Person &person);
    // The entry the boxes describe, as 保  存 stores it.
    refdata::Person person() const;
    int editorId() const;

    void setPartyType(const QString &type);
    void setGroup(const QString &group);
    // Opened from the address book window: each save asks it to list again.
    void setFromWindow(bool fromWindow) { m_fromWindow = fromWindow; }
    bool fromWindow() const { return m_fromWindow; }

    // 保  存: stores the entry and shows the outcome; true when stored.
    bool save();

    // Saves the party of a bill to the book: an entry with an ID is stored at
    // once; otherwise the stored entry it belongs to (or an empty one) is
    // shown with the party's non-empty texts over it in a modal editor.
    static void savePersonToBook(moque::app::AppCore &core, const refdata::Person *party, QWidget *parent = nullptr);

Q_SIGNALS:
    // An entry was stored while the editor was opened from the window.
    void saved();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The one-line boxes the user types into (the number box is shown only).
    QList<QLineEdit *> typedEdits() const;
    void makeNewCopy();
    void leaveTown();
    void fillCities();

    moque::app::AppCore &m_core;
    // The address book's reads and writes.
    const refdata::PersonStore &m_persons;
    std::unique_ptr<Ui::AddressEntryDialog> m_ui;
    bool m_fromWindow = false;
    bool m_provincesFilled = false;
};

} // namespace moque::ui
