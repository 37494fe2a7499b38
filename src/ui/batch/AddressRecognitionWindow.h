#pragma once

#include "batch/BatchList.h"
#include "batch/RecipientRecognition.h"
#include "batch/RemarkLists.h"
#include "entry/BillFields.h"
#include "refdata/Person.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QStringListModel;
class QTabWidget;
class QTableView;

namespace moque::app {
class AppCore;
}

namespace moque::ui {

class RecognizedPartyBoxes;
class RecognizedRecipientsModel;

// 收发件人资料识别: an address text from an online shop, pasted from the
// clipboard or typed, split into one drop-down box per part, each holding the
// candidates found, and handed to the waybill window as its receiver or
// sender, or to the batch print list (batch mode). A text of many addresses
// shows a list of the recipients found instead, added to the batch print
// list in one step.
class AddressRecognitionWindow : public QDialog
{
    Q_OBJECT
public:
    explicit AddressRecognitionWindow(moque::app::AppCore &core, QWidget *parent = nullptr);

    // Batch mode: every handover goes to the batch list, 粘贴不关闭 shows and
    // 粘贴为发件人 is off.
    void setBatchMode(bool batch);
    bool batchMode() const { return m_batchMode; }

    QString inputText() const;
    void setInputText(const QString &text);

    // The party the boxes describe, as the handover passes it on.
    refdata::WaybillParty person() const;
    // Whether the text held many addresses and the list of them shows.
    bool showsRecipientList() const;

public Q_SLOTS:
    // 1.1 粘贴剪切板并识别 (also on opening).
    void pasteAndRecognize();
    // 1.2 只识别以上内容>>
    void recognize();
    // 全部添加到批量列表: every recipient of the list, in one transaction.
    void addAllToBatchList();

Q_SIGNALS:
    // Recipients joined the batch print list, which lists again.
    void batchListChanged();
    // Waybill mode: 粘贴为收件人 / 粘贴为发件人 fill the waybill window's party;
    // without a receiver of this signal the handover does nothing.
    void partyRecognized(moque::entry::BillField::Party party, const moque::refdata::Person &person);
    // The remark written into the waybill's field (its goods or remark box).
    void remarkRecognized(const QString &field, const QString &remark);

private:
    enum class Handover { NoClose, Sender, Receiver };
    enum class Format { Taobao, Ebay, Paipai, Other };

    void buildInput();
    void buildBoxes();
    QWidget *buildRecipientList();
    void showRecipientList(const QStringList &texts);
    void showBoxes();
    void describeRecipientList();
    bool addToBatchList(const refdata::WaybillParty &party);
    QWidget *buildRemarkLists();
    void showRemarkList(int tab);
    void saveRemark();
    void buildButtons();
    void chooseFormat(Format format);
    void fillSample();
    void handOver(Handover target);
    void fillWaybillContents();
    Format format() const;
    // How the chosen format writes an address, for the recognizer.
    batch::AddressRecognizer::Layout shopLayout() const;

    moque::app::AppCore &m_core;
    batch::BatchList m_list;
    batch::RemarkLists m_remarks;
    batch::RecipientRecognition m_recognition;
    bool m_batchMode = false;

    QPlainTextEdit *m_input = nullptr;
    QString m_buyersText;      // what was pasted or typed before recognition normalised it
    QString m_shownNormalized; // what recognition wrote back into the box
    QList<QRadioButton *> m_formats;
    QLabel *m_note = nullptr;
    RecognizedPartyBoxes *m_boxes = nullptr;
    QTabWidget *m_remarkTabs = nullptr;
    // One list per tab, in tab order, each read once when first shown.
    QList<QStringListModel *> m_remarkLists;
    QList<bool> m_remarkListRead;
    QPushButton *m_pasteNoClose = nullptr;
    QPushButton *m_pasteToSender = nullptr;
    QPushButton *m_pasteToReceiver = nullptr;
    QLabel *m_status = nullptr;
    // The boxes of one recipient, or the list of many.
    QStackedWidget *m_results = nullptr;
    RecognizedRecipientsModel *m_recipients = nullptr;
    QTableView *m_recipientGrid = nullptr;
    QLabel *m_recipientNote = nullptr;
};

} // namespace moque::ui
