/*
 * Builds one bill kind's picture panel and places its fixed parts. build makes the background
 * picture, then a hidden control for each input field, the option boxes, the date picker, the two
 * red party circles, the pickers, the kind's aids and the option strip, in that order. Each of
 * these is registered with the BillForm. fitTo sizes the panel and picture to a template row.
 * placeFixedParts then sets the date picker and circles beside the controls they belong to,
 * reading those controls' current geometry and visibility.
 */
#include "ui/entry/BillPanel.h"

#include "templates/TemplateRow.h"
#include "ui/entry/BillForm.h"
#include "ui/entry/FieldPickers.h"
#include "ui/entry/KindAids.h"
#include "ui/entry/OptionStrip.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QToolButton>

namespace moque::ui {

using entry::BillField;
using refdata::Person;
using Party = entry::BillField::Party;

BillPanel::BillPanel(const entry::BillKind &kind) : m_kind(kind), m_panel(new QWidget), m_picture(new QLabel(m_panel))
{
    m_panel->setObjectName(QStringLiteral("panelImgBg"));
    m_picture->setObjectName(QStringLiteral("bgImage"));
    // This is only a starting size; fitTo resizes the picture for each template.
    m_picture->setGeometry(0, 0, 400, 300);
}

void BillPanel::build(BillForm &form, FieldPickers &pickers, KindAids &aids)
{
    m_form = &form;
    // Registration order matters because the first control under a name keeps it, so the picture
    // and the field controls win over later parts of the same name.
    form.addControl(m_picture);
    makeFields(form, pickers);
    form.makeOptionBoxes();
    makeDatePicker(form);
    m_ownShape = makeShape(m_kind.ownShape);
    m_partnerShape = makeShape(m_kind.partnerShape);
    form.addControl(m_ownShape);
    form.addControl(m_partnerShape);
    pickers.makePickers(m_panel);
    aids.buildKindAids();
    m_strip = new OptionStrip(m_panel);
    aids.addStripOptions(m_strip);
    for (QWidget *option : m_strip->options())
        form.addControl(option);
}

void BillPanel::makeFields(BillForm &form, FieldPickers &pickers)
{
    for (const BillField &field : m_kind.fields) {
        if (!field.isInput())
            continue;
        QWidget *w = nullptr;
        switch (field.control) {
        case BillField::Control::Combo:
            w = editableCombo(m_panel);
            break;
        case BillField::Control::Memo: {
            auto *memo = new QPlainTextEdit(m_panel);
            // Tab moves on to the next field; an address needs no tab characters.
            memo->setTabChangesFocus(true);
            w = memo;
            break;
        }
        default:
            w = new QLineEdit(m_panel);
            break;
        }
        w->setObjectName(field.name);
        w->setToolTip(field.hint);
        // The read-only setting applies only to line edits.
        if (auto *edit = qobject_cast<QLineEdit *>(w); edit && field.readOnly)
            edit->setReadOnly(true);
        w->hide();
        pickers.watchField(w);
        form.addField(w, field);
        // Fixed lists fill the combo box from the table's values.
        if (field.list.kind == entry::ListSource::Kind::Fixed)
            replaceItems(qobject_cast<QComboBox *>(w), field.list.values);
    }
}

void BillPanel::makeDatePicker(BillForm &form)
{
    m_datePicker = new QDateEdit(m_panel);
    m_datePicker->setObjectName(QStringLiteral("SelDate"));
    m_datePicker->setCalendarPopup(true);
    m_datePicker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_datePicker->setDate(QDate::currentDate());
    form.setDatePicker(m_datePicker);
}

QToolButton *BillPanel::makeShape(const entry::PartyShape &kindShape)
{
    auto *b = new QToolButton(m_panel);
    b->setObjectName(kindShape.name);
    b->setToolTip(kindShape.hint);
    // A 14 by 14 button with a 7 pixel radius draws as a circle.
    b->setFixedSize(14, 14);
    b->setStyleSheet(QStringLiteral("QToolButton { border: 2px solid red; border-radius: 7px; background: "
                                    "transparent; } QToolButton:hover { background: #ff8080; }"));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QToolButton *BillPanel::shape(Party party) const
{
    return party == Party::Own ? m_ownShape : m_partnerShape;
}

void BillPanel::showPicture()
{
    m_picture->move(0, 0);
    m_picture->show();
}

void BillPanel::fitTo(const templates::TemplateRow &row, const QString &imageDir)
{
    const int w = row.screenWidth;
    const int h = row.screenHeight;
    const int stripHeight = m_strip->stripHeight();
    // The strip sits under the picture. For example, an 800 by 600 template with a 40 pixel strip
    // gives an 800 by 640 panel with the strip at y 600.
    m_panel->setFixedSize(w, h + stripHeight);
    m_picture->setGeometry(0, 0, w, h);
    m_strip->setGeometry(0, h, w, stripHeight);
    const QString file = row.imageFile.isEmpty() ? QStringLiteral("dhd_default.jpg") : row.imageFile;
    // imageDir is joined without a separator, so it must end with one. A row with no image uses
    // the default picture.
    const QPixmap picture(imageDir + file);
    // A missing picture leaves a plain panel.
    m_picture->setPixmap(picture.isNull() ? QPixmap() : picture.scaled(w, h));
}

QWidget *BillPanel::datePickerAnchor() const
{
    QWidget *day = nullptr;
    for (const BillField &box : entry::dateBoxFields(m_kind.fields))
        if (box.dateBox == BillField::DateBox::Day) {
            day = m_form->control(box.name);
            break;
        }
    QWidget *line = m_form->control(m_kind.dateLineField);
    // The day box anchors the picker. The date line field is used only when the day box is missing
    // or hidden and the line is shown. The result may be null.
    return (!day || day->isHidden()) && line && !line->isHidden() ? line : day;
}

void BillPanel::placeFixedParts(bool optionsShowDate)
{
    const QWidget *anchor = datePickerAnchor();
    // The picker sits 2 pixels right of the anchor, 20 pixels wide and at least 18 high.
    if (anchor)
        m_datePicker->setGeometry(anchor->x() + anchor->width() + 2, anchor->y(), 20, qMax(anchor->height(), 18));
    // The picker is shown only when the options ask for the date and the anchor exists and is not
    // hidden.
    m_datePicker->setVisible(optionsShowDate && anchor && !anchor->isHidden());
    // The red circles sit left of the party name boxes.
    const auto putBeside = [](QWidget *shape, const QWidget *box) {
        if (!box)
            return;
        // The position is clamped at the panel's left edge: a name box at x 10 puts the 14 pixel
        // circle at 0 rather than -6.
        shape->move(qMax(0, box->x() - shape->width() - 2), box->y());
        shape->raise();
    };
    putBeside(m_ownShape, m_form->control(entry::partyControl(m_kind.fields, Party::Own, Person::FullName)));
    putBeside(m_partnerShape, m_form->control(entry::partyControl(m_kind.fields, Party::Partner, Person::FullName)));
    // The strip is raised last so that it stays above the picture and the fields.
    m_strip->raise();
}

} // namespace moque::ui
