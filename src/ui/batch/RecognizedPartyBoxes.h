#pragma once

#include "refdata/Person.h"

#include <QGroupBox>
#include <QSqlDatabase>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;

namespace moque::settings {
class Options;
}

namespace moque::batch {
struct RecognizedAddress;
}

namespace moque::ui {

// 识别结果: one drop-down box per part of the recognised party, each holding
// the candidates found, with the remark and its options (kept in the system
// options as they are clicked).
class RecognizedPartyBoxes : public QGroupBox
{
    Q_OBJECT
public:
    RecognizedPartyBoxes(settings::Options &options, QSqlDatabase db, QWidget *parent);

    // The candidates found, the chosen one in each box.
    void showFound(const batch::RecognizedAddress &found);
    // The party the boxes describe.
    refdata::WaybillParty person() const;
    QString contact() const;
    void focusContact();
    QString remark() const;
    void setRemark(const QString &remark);
    void focusRemark();
    bool containDivisions() const;
    bool remarkToGoods() const;
    bool remarkToRemark() const;

Q_SIGNALS:
    // 存为附注>>
    void saveRemarkRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void readOptions(settings::Options &options, QSqlDatabase db);
    void applyAddressRule();

    QComboBox *m_company = nullptr;
    QComboBox *m_name = nullptr;
    QComboBox *m_phone = nullptr;
    QComboBox *m_handset = nullptr;
    QComboBox *m_country = nullptr;
    QComboBox *m_province = nullptr;
    QComboBox *m_city = nullptr;
    QComboBox *m_town = nullptr;
    QComboBox *m_address = nullptr;
    QComboBox *m_zipcode = nullptr;
    QPlainTextEdit *m_remark = nullptr;
    QCheckBox *m_containDivisions = nullptr;
    QCheckBox *m_remarkToRemark = nullptr;
    QCheckBox *m_remarkToGoods = nullptr;
};

} // namespace moque::ui
