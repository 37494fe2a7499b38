#pragma once

#include "entry/BillKind.h"
#include "entry/BillState.h"
#include "entry/BillStore.h"
#include "print/ValueSource.h"
#include "refdata/Person.h"

#include <QDate>
#include <QHash>
#include <QList>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QDateEdit;
class QWidget;

namespace moque::app {
class AppCore;
}

namespace moque::ui {

class KindAids;
class TemplateBar;

// One bill as its window shows it: each control of the picture panel kept by
// its field or component name when it is made, the values they hold, the
// option boxes, the parties and the date, and saving, reopening and printing
// the bill through core.
class BillForm
{
public:
    BillForm(moque::app::AppCore &core, const entry::BillKind &kind, entry::BillState &state, KindAids &aids,
             QWidget *window, QWidget *panel, TemplateBar *templateBar);
    ~BillForm();

    // An input control of the field table.
    void addField(QWidget *control, const entry::BillField &field);
    // Another control of the panel, kept under its component name.
    void addControl(QWidget *control);
    void setDatePicker(QDateEdit *picker);
    // The kind's ready option boxes, hidden until a template names them.
    void makeOptionBoxes();

    // Every edit of a field, a picker or an option box made so far calls `changed`.
    void connectChanges(const std::function<void()> &changed);

    QWidget *panel() const { return m_panel; }
    // The control of that component name (any letter case), or none.
    QWidget *control(const QString &name) const;
    const entry::BillField *fieldOf(const QObject *control) const;
    // The input controls with their rows of the field table, in table order.
    const QList<std::pair<QWidget *, const entry::BillField *>> &fields() const { return m_fields; }
    QString text(const QString &name) const;
    void setText(const QString &name, const QString &value);
    // The values the print engine reads: visible controls of the panel only.
    const print::ValueSource &values() const;

    // The template's option boxes (its CheckBoxs list), each shown with its caption.
    void showOptionBoxes(const QString &list);
    QList<QCheckBox *> optionBoxes() const { return m_optionBoxes; }
    // The ticked boxes' captions as a bill saves them, and back.
    QString tickedOptions() const;
    void setTickedOptions(const QString &text);

    // Fills every control of one party from an address book entry; none clears them.
    void setParty(entry::BillField::Party party, const std::optional<refdata::Person> &person);
    std::optional<refdata::Person> party(entry::BillField::Party party) const;

    QDate billDate() const;
    void setBillDate(const QDate &date);
    // The date boxes as the picker's date shows them.
    void writeDateBoxes();
    void writeDateBoxes(const QDate &date);

    // Saves the bill with the template name; none when it stopped before saving.
    std::optional<bool> save(const QString &templateName);
    // The saved bill's row, or none (a read error in `error`).
    std::optional<QHash<QString, QString>> loadRow(int id, QString *error);
    // Shows a saved bill's row; none shows the message that it could not be read.
    void open(int id, const std::optional<QHash<QString, QString>> &row, const QString &error);
    bool print(int copies, int templateId);

private:
    class PanelValues;

    bool isVoided();

    moque::app::AppCore &m_core;
    const entry::BillKind &m_kind;
    // The kind's history table, where its bills are saved and read back.
    entry::BillStore m_bills;
    entry::BillState &m_state;
    KindAids &m_aids;
    QWidget *m_window;
    QWidget *m_panel;
    TemplateBar *m_templateBar;
    QDateEdit *m_datePicker = nullptr;
    std::unique_ptr<PanelValues> m_values;
    // By lower-case component name: the system's names differ in letter case
    // between the field tables and the templates' items.
    QHash<QString, QWidget *> m_byName;
    QList<QWidget *> m_controls;
    QList<std::pair<QWidget *, const entry::BillField *>> m_fields;
    QHash<const QObject *, const entry::BillField *> m_fieldOf;
    QList<QCheckBox *> m_optionBoxes;
    std::optional<refdata::Person> m_ownParty;
    std::optional<refdata::Person> m_partner;
};

} // namespace moque::ui
