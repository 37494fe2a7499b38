#pragma once

#include "entry/BillKind.h"

#include <QList>
#include <QObject>
#include <QSqlDatabase>

#include <functional>

class QComboBox;
class QLineEdit;
class QWidget;


namespace moque::ui {

class BillForm;

// An editable combo box that adds nothing typed to its list.
QComboBox *editableCombo(QWidget *parent);
// Fills a combo box's list without touching the text it shows.
void replaceItems(QComboBox *combo, const QStringList &values);

class KindAids;

// What the bill's input controls do as they are entered, left and clicked:
// the floating pickers laid over an edit or memo while it is filled, the
// lists a combo box fills on entering, the whole text taken on a double
// click, and the kind's own aids told of every event of a field.
class FieldPickers : public QObject
{
    Q_OBJECT
public:
    // `templateId` gives the template in use, whose lists some fields show;
    // `tabOn` moves on to the next field as Tab does.
    FieldPickers(QSqlDatabase db, const entry::BillKind &kind, BillForm &form, KindAids &aids,
                 std::function<int()> templateId, std::function<void()> tabOn, QObject *parent = nullptr);

    // The pickers of the kind's fields, on the panel.
    void makePickers(QWidget *panel);
    // Watches an input control of the field table.
    void watchField(QWidget *control);
    // A double click takes the edit's whole text, to type over.
    void selectAllOnDoubleClick(QLineEdit *edit);
    // The box under the picker when the widget is an open picker, else the widget.
    QWidget *standIn(QWidget *focused) const;
    void hidePickers();
    // Fills a combo box's list from the field's list source.
    void fillList(const entry::BillField &field, QComboBox *combo);
    // Lists whose first value stands in an empty box, filled with each template.
    void fillFirstValueLists();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fieldEntered(const entry::BillField &field, QWidget *control, Qt::FocusReason reason);
    bool pickerEvent(QComboBox *picker, QEvent *event);
    bool memoDoubleClicked(QObject *watched);
    QComboBox *pickerOf(const entry::BillField &field) const;
    void openPicker(QComboBox *picker, const entry::BillField &field, QWidget *target);
    void closePicker(QComboBox *picker);
    // Esc: the box gets back what it held, and keeps the focus with its list closed.
    void cancelPicker(QComboBox *picker);

    QSqlDatabase m_db;
    const entry::BillKind &m_kind;
    BillForm &m_form;
    KindAids &m_aids;
    std::function<int()> m_templateId;
    std::function<void()> m_tabOn;
    QList<QObject *> m_selectAllOnDoubleClick;
    QList<QComboBox *> m_pickers;
    QWidget *m_pickTarget = nullptr;
    QString m_textBeforePick;
    QWidget *m_pickerKeptClosed = nullptr; // a box left by Esc, entered without its list
};

} // namespace moque::ui
