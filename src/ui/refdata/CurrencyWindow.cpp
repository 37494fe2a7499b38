/*
 * Maintains the currency list through refdata::Currencies in a dialog. reload reads all currencies
 * once and fills three views from that one pass: the visible name combo, a hidden code combo whose
 * indexes match the names, and a three-column table. Choosing a name, in the combo or by clicking
 * a table row, fills the two edit fields. Add, delete and modify pass those fields to Currencies
 * and show its Outcome through the app's dialogs. Depending on the result they then reload the
 * list or move the focus. The export button stays hidden until setExporter supplies a callback.
 */
#include "ui/refdata/CurrencyWindow.h"

#include "app/AppCore.h"
#include "common/Dialogs.h"
#include "refdata/Currencies.h"
#include "ui/dialogs/CommandButton.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace moque::ui {

using refdata::Currencies;

// The Currencies object is built on the app's database and serves every load and change made by
// this window.
CurrencyWindow::CurrencyWindow(moque::app::AppCore &core, QWidget *parent)
    : QDialog(parent)
    , m_core(core)
    , m_currencies(core.db())
{
    // The window keeps the form name the system knows it by.
    setObjectName(QStringLiteral("frmCom"));
    setObjectName(QStringLiteral("frmCom"));
    setWindowTitle(QStringLiteral("币种设置"));

    m_names = new QComboBox(this);
    m_names->setObjectName(QStringLiteral("cbMoneyName"));
    // The placeholder shows while the index is -1, which chosenName reports as no choice.
    m_names->setPlaceholderText(QStringLiteral("(请选择)"));
    // The codes in the order of the names; never shown.
    m_codes = new QComboBox(this);
    m_codes->setObjectName(QStringLiteral("cbMoneyCode"));
    // It is kept index-aligned with m_names by reload and currencyChosen.
    m_codes->hide();
    m_newName = new QLineEdit(this);
    m_newName->setObjectName(QStringLiteral("edtNewName"));
    m_newCode = new QLineEdit(this);
    m_newCode->setObjectName(QStringLiteral("edtNewCode"));

    // Every currency at a glance, in list order; a click chooses it.
    m_list = new QStandardItemModel(0, 3, this);
    m_list->setHorizontalHeaderLabels({QStringLiteral("币种"), QStringLiteral("缩写"), QStringLiteral("顺序")});
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("gridCoins"));
    m_grid->setModel(m_list);
    // The table is read-only; all changes go through the name and code fields below.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setMinimumHeight(180);

    QPushButton *add = commandButton(QStringLiteral("增加"), QStringLiteral("btAdd"), this);
    QPushButton *remove = commandButton(QStringLiteral("删除"), QStringLiteral("btDelete"), this);
    QPushButton *modify = commandButton(QStringLiteral("修改"), QStringLiteral("btModify"), this);
    QPushButton *close = commandButton(QStringLiteral("关闭"), QStringLiteral("btClose"), this);
    m_export = commandButton(QStringLiteral("导出Excel"), QStringLiteral("btExport"), this);
    // It stays hidden until setExporter gives it a callback.
    m_export->hide();

    auto *form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("选择币种"), this), 0, 0);
    form->addWidget(m_names, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("输入新币种"), this), 1, 0);
    form->addWidget(m_newName, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("输入新简码"), this), 2, 0);
    form->addWidget(m_newCode, 2, 1);
    form->setColumnStretch(1, 1);
    form->setHorizontalSpacing(10);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {add, remove, modify})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(m_export);
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumSize(420, 380);

    // reload blocks this signal, so only a user's choice or a row click refills the edit fields.
    connect(m_names, &QComboBox::currentIndexChanged, this, &CurrencyWindow::currencyChosen);
    connect(add, &QPushButton::clicked, this, &CurrencyWindow::addEntry);
    connect(remove, &QPushButton::clicked, this, &CurrencyWindow::deleteEntry);
    connect(modify, &QPushButton::clicked, this, &CurrencyWindow::saveChange);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex &index) {
        // The row's name is looked up in the combo. With duplicate names the first match wins.
        // When the name is not found the index becomes -1, and currencyChosen ignores that.
        m_names->setCurrentIndex(m_names->findText(m_list->item(index.row(), 0)->text()));
    });
    connect(m_export, &QPushButton::clicked, this, [this] {
        if (m_exporter)
            m_exporter(m_grid, QStringLiteral("币种导出"));
    });

    // This first fill uses the default name, so normally nothing is chosen and the fields start
    // empty.
    reload();
}

QString CurrencyWindow::chosenName() const
{
    // An index of -1 yields an empty name even if the combo holds text.
    return m_names->currentIndex() < 0 ? QString() : m_names->currentText();
}

void CurrencyWindow::reload(const QString &name)
{
    // Signals stay blocked for the whole refill. As a result, clearing and re-choosing do not run
    // currencyChosen, and the edit fields keep whatever they held.
    const QSignalBlocker blocker(m_names);
    m_names->clear();
    m_codes->clear();
    m_list->removeRows(0, m_list->rowCount());
    for (const refdata::Currency &c : m_currencies.loadCurrencies()) {
        m_names->addItem(c.name);
        m_codes->addItem(c.code);
        m_list->appendRow({new QStandardItem(c.name), new QStandardItem(c.code),
                           new QStandardItem(QString::number(c.order))});
    }
    // When the name is not listed, findText gives -1 and the combo is left with no choice.
    m_names->setCurrentIndex(m_names->findText(name));
}

void CurrencyWindow::setExporter(Exporter exporter)
{
    m_exporter = std::move(exporter);
    // The button is shown exactly when a non-empty callable is held.
    m_export->setVisible(bool(m_exporter));
}

void CurrencyWindow::currencyChosen(int index)
{
    // An index of -1 comes from clearing or from a name that was not found; the fields are left
    // untouched.
    if (index < 0)
        return;
    const QString name = m_names->itemText(index);
    m_codes->setCurrentIndex(index);
    m_newName->setText(name);
    // The code comes from Currencies by name, not from m_codes.
    m_newCode->setText(m_currencies.getMoneyCodeByName(name));
}

void CurrencyWindow::tell(const QString &text, const QString &caption, bool ok)
{
    // A successful outcome gets the information icon; any other outcome gets the warning icon.
    m_core.dialogs().message(text, caption, ok ? Dialogs::Icon::Information : Dialogs::Icon::Warning);
}

void CurrencyWindow::addEntry()
{
    // The raw field texts are passed on. After success the trimmed name is re-chosen, so " Euro "
    // is shown chosen as "Euro" once the list is reloaded.
    const Currencies::Outcome outcome = m_currencies.addCurrency(m_newName->text(), m_newCode->text());
    tell(outcome.text, outcome.caption, outcome.ok());
    // On failure, the focus goes to the field the result blames.
    switch (outcome.result) {
    case Currencies::Result::Done:
        reload(m_newName->text().trimmed());
        break;
    case Currencies::Result::EmptyName:
    case Currencies::Result::NameExists:
        m_newName->setFocus();
        break;
    case Currencies::Result::EmptyCode:
    case Currencies::Result::CodeExists:
        m_newCode->setFocus();
        break;
    default:
        break;
    }
}

void CurrencyWindow::deleteEntry()
{
    // With nothing chosen, an empty name is passed and Currencies decides the outcome.
    const Currencies::Outcome outcome = m_currencies.deleteCurrency(chosenName());
    tell(outcome.text, outcome.caption, outcome.ok());
    // On success the fields are emptied and the reload leaves no currency chosen.
    if (outcome.ok()) {
        m_newName->clear();
        m_newCode->clear();
        reload();
    }
}

void CurrencyWindow::saveChange()
{
    const QString chosen = chosenName();
    // Currencies receives the chosen name together with the new name and the new code.
    const Currencies::Outcome outcome = m_currencies.changeCode(chosen, m_newName->text(), m_newCode->text());
    tell(outcome.text, outcome.caption, outcome.ok());
    // NameChanged is checked before ok(). For that result the name field is put back to the chosen
    // name and the list is not reloaded. Any other success reloads the list and keeps the old name
    // chosen.
    if (outcome.result == Currencies::Result::NameChanged)
        m_newName->setText(chosen);
    else if (outcome.ok())
        reload(chosen);
    else if (outcome.result == Currencies::Result::EmptyCode || outcome.result == Currencies::Result::CodeExists)
        m_newCode->setFocus();
}

} // namespace moque::ui
