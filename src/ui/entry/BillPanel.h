#pragma once

#include "entry/BillKind.h"

#include <QString>

class QDateEdit;
class QLabel;
class QToolButton;
class QWidget;

namespace moque::templates {
struct TemplateRow;
}

namespace moque::ui {

class BillForm;
class FieldPickers;
class KindAids;
class OptionStrip;

// The picture panel of a bill window: the picture of the paper form, the
// input controls of the kind's field table over it, the option boxes, the
// date picker, the circles that pick a party from the address book, the
// floating pickers, the kind's own controls and the option strip below.
class BillPanel
{
public:
    explicit BillPanel(const entry::BillKind &kind);

    // Makes the controls, each kept by the form and watched by the pickers.
    void build(BillForm &form, FieldPickers &pickers, KindAids &aids);

    QWidget *widget() const { return m_panel; }
    OptionStrip *strip() const { return m_strip; }
    QDateEdit *datePicker() const { return m_datePicker; }
    QToolButton *shape(entry::BillField::Party party) const;

    // The picture at the panel's corner, before a template sizes it.
    void showPicture();
    // The panel at the template's size with its picture and the strip below.
    void fitTo(const templates::TemplateRow &row, const QString &imageDir);
    // Places the date picker beside its box, shown when the kind's options
    // let it, and the party circles beside their name boxes.
    void placeFixedParts(bool optionsShowDate);

private:
    void makeFields(BillForm &form, FieldPickers &pickers);
    void makeDatePicker(BillForm &form);
    QToolButton *makeShape(const entry::PartyShape &kindShape);
    // The day box, or the date line when the form shows no day box.
    QWidget *datePickerAnchor() const;

    const entry::BillKind &m_kind;
    const BillForm *m_form = nullptr;
    QWidget *m_panel;
    QLabel *m_picture;
    QDateEdit *m_datePicker = nullptr;
    QToolButton *m_ownShape = nullptr;
    QToolButton *m_partnerShape = nullptr;
    OptionStrip *m_strip = nullptr;
};

} // namespace moque::ui
