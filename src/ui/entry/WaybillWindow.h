#pragma once

#include "batch/BatchPrint.h"
#include "batch/RecipientRecognition.h"
#include "templates/PrintItemStore.h"
#include "ui/entry/EntryWindow.h"
#include "ui/entry/KindAids.h"

class QCheckBox;
class QComboBox;
class QPlainTextEdit;

namespace moque::ui {

// The express waybill entry window (快递单): the shared entry window with the
// waybill's own aids: the sender and receiver, the destination that follows
// the city, the handset merged into the phone, the amount in words, the
// address font that shrinks for a second line, printing the date or one party
// only, and storing the receiver in the address book.
class WaybillWindow : public EntryWindow, public KindAids
{
    Q_OBJECT
public:
    explicit WaybillWindow(moque::app::AppCore &core, QWidget *parent = nullptr);

    static QString kindName();

    void setSender(const std::optional<refdata::Person> &person) { setParty(entry::BillField::Party::Own, person); }
    void setReceiver(const std::optional<refdata::Person> &person)
    {
        setParty(entry::BillField::Party::Partner, person);
    }
    // A party read from address text: shop texts seldom name the country, so
    // the waybill keeps its own when the text names none.
    void pasteRecognizedParty(entry::BillField::Party party, const refdata::Person &person);
    std::optional<refdata::Person> senderPerson() const { return party(entry::BillField::Party::Own); }
    std::optional<refdata::Person> receiverPerson() const { return party(entry::BillField::Party::Partner); }

    // What every bill of a batch takes from this window: the template in use,
    // the controls as they show now and the options; none without a template.
    std::optional<batch::WaybillSide> batchSide() const;
    // The preview of a batch bill: its values that differ from the window's are written into the controls.
    void showBatchBill(const print::ValueSource &bill);

public Q_SLOTS:
    void saveReceiverToAddressBook();
    // 粘贴为收件人 / 粘贴为发件人: the address on the clipboard recognised and
    // filled in without the recognition window; the window opens instead
    // when the clipboard holds many addresses or no contact is found in it.
    void pasteClipboardAs(entry::BillField::Party party);

Q_SIGNALS:
    // 地址串识别: the address text recognition hands its party to setReceiver/setSender.
    void addressRecognitionRequested();

protected:
    void addKindButtons() override;
    void addStripOptions(OptionStrip *strip) override;
    void connectKindAids() override;
    void applyTemplateAids() override;
    void fieldEvent(const entry::BillField &field, QWidget *control, QEvent *event) override;
    bool showsDatePicker() const override;

private:
    void applyPrintDateOption();
    void applyOnePartyOption(entry::BillField::Party hidden, const QCheckBox *option);
    void convertAmount();
    void fitAddressFont(QPlainTextEdit *memo);
    void copyHandsetToPhone(entry::BillField::Party party, bool trimmed);

    batch::RecipientRecognition m_recognition;
    templates::PrintItemStore m_items;
    QString m_amountFigure; // the last number typed into the amount in words
    QString m_amountShown;  // what converting it put into the box
    QCheckBox *m_destinationIsCity = nullptr;
    QCheckBox *m_printDate = nullptr;
    QComboBox *m_amountFormat = nullptr;
    QCheckBox *m_handsetToPhone = nullptr;
    QCheckBox *m_senderOnly = nullptr;
    QCheckBox *m_receiverOnly = nullptr;
};

} // namespace moque::ui
