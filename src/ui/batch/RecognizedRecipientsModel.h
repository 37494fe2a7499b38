#pragma once

#include "refdata/Person.h"

#include <QAbstractTableModel>
#include <QList>

namespace moque::ui {

// The recipients found in a pasted block of many addresses, one row each,
// every cell open to correction. A row that lacks a name, a number, the
// province or city or the street is marked, its tooltip saying what is missing.
class RecognizedRecipientsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Contact, Mobile, Phone, Province, City, Town, Address, ColumnCount };

    explicit RecognizedRecipientsModel(QObject *parent = nullptr);

    void setRecipients(const QList<refdata::WaybillParty> &recipients);
    const QList<refdata::WaybillParty> &recipients() const { return m_recipients; }
    // Rows marked as doubtful.
    int doubtfulCount() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<refdata::WaybillParty> m_recipients;
};

} // namespace moque::ui
