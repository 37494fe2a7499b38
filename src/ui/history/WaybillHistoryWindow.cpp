/*
 * A modal search window over saved waybills. buildFilterBar adds receiver and sender party edits
 * to the base class's date, template, number and match controls. takeFilter copies the controls
 * into m_filter and builds the list statement from that copy. totalsStatement and markFiltersInUse
 * then read the same copy, so the total and the highlighted filters follow the last search, not
 * later edits. The row menu adds supplementing a waybill number or remark, and web tracking
 * through a replaceable URL opener.
 */
#include "ui/history/WaybillHistoryWindow.h"

#include "app/AppCore.h"
#include "common/Dialogs.h"
#include "history/WaybillTracking.h"
#include "refdata/Person.h"
#include "store/SqlListModel.h"
#include "templates/TemplateCatalog.h"
#include "ui/dialogs/CommandButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QDesktopServices>

namespace moque::ui {

using history::BoundStatement;
using history::WaybillFilter;
using history::WaybillQuery;

namespace {

// Used as both the tooltip and the placeholder of the two party edits.
const QString partyHint = QStringLiteral("支持简码输入（%+简码）");

// The names handed to the HistoryWindow constructor, including the table and key column that
// WaybillQuery supplies.
HistoryNames waybillNames()
{
    return {QStringLiteral("fmSearch_KDD"),
            QStringLiteral("快递单查询"),
            QStringLiteral("gridKDD"),
            QStringLiteral("KDDView_DBLOPEN"),
            QStringLiteral("开启/关闭鼠标双击列表打开快递单"),
            QStringLiteral("快递单"),
            WaybillQuery::table(),
            WaybillQuery::keyColumn(),
            QStringLiteral("快递单号")};
}

} // namespace

// The opener defaults to the desktop browser; setUrlOpener can replace it after construction.
WaybillHistoryWindow::WaybillHistoryWindow(moque::app::AppCore &core, QWidget *parent)
    : HistoryWindow(core, waybillNames(), parent)
    , m_openUrl([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
    // start runs in this constructor's body, where virtual calls reach this class's overrides; the
    // model gets this window as its Qt parent.
    start(new SqlListModel(this));
}

// Falls back to the contact when the full name is empty, e.g. a person with no full name and
// contact "X" shows "X".
QString WaybillHistoryWindow::partyText(const refdata::Person &person) const
{
    return person.fullName().isEmpty() ? person.contact() : person.fullName();
}

// Three rows by eight columns, with the two party edits in columns 1 and 5, which take the spare
// width.
QGroupBox *WaybillHistoryWindow::buildFilterBar()
{
    QGroupBox *filters = newFilterBox();
    m_receiver = new QLineEdit(filters);
    m_receiver->setObjectName(QStringLiteral("filterSKR"));
    m_sender = new QLineEdit(filters);
    m_sender->setObjectName(QStringLiteral("filterOutComp"));
    for (QLineEdit *edit : {m_receiver, m_sender}) {
        edit->setToolTip(partyHint);
        edit->setPlaceholderText(partyHint);
        // Lets eventFilter see both edits lose focus, so it can open the address book.
        edit->installEventFilter(this);
    }
    m_clearReceiver = commandButton(QStringLiteral("清空"), QStringLiteral("btClearSKR"), filters);
    m_pickReceiver = commandButton(QStringLiteral("选"), QStringLiteral("Button2"), filters);
    m_clearSender = commandButton(QStringLiteral("清空"), QStringLiteral("btClearOutComp"), filters);
    m_pickSender = commandButton(QStringLiteral("选"), QStringLiteral("Button3"), filters);

    // These builders run before the grid is filled because the grid places m_template,
    // m_clearTemplate and m_number, which they provide.
    QHBoxLayout *dates = buildDates(filters);
    buildTemplateFilter(filters);
    buildNumberFilter(filters);
    QGroupBox *match = buildMatchChoice(filters);

    auto *grid = new QGridLayout(filters);
    grid->addWidget(filterLabel(QStringLiteral("收件人或单位："), filters), 0, 0);
    grid->addWidget(m_receiver, 0, 1);
    grid->addWidget(m_clearReceiver, 0, 2);
    grid->addWidget(m_pickReceiver, 0, 3);
    grid->addWidget(filterLabel(QStringLiteral("寄件人或单位："), filters), 0, 4);
    grid->addWidget(m_sender, 0, 5);
    grid->addWidget(m_clearSender, 0, 6);
    grid->addWidget(m_pickSender, 0, 7);
    grid->addWidget(filterLabel(QStringLiteral("寄件日期："), filters), 1, 0);
    grid->addLayout(dates, 1, 1, 1, 3);
    grid->addWidget(filterLabel(QStringLiteral("模板种类："), filters), 1, 4);
    grid->addWidget(m_template, 1, 5);
    grid->addWidget(m_clearTemplate, 1, 6);
    grid->addWidget(filterLabel(QStringLiteral("快递单号："), filters), 2, 0);
    grid->addWidget(m_number, 2, 1);
    grid->addWidget(match, 2, 4, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(5, 1);
    return filters;
}

// The base presets come first; the template list is then filled and set to its first entry.
void WaybillHistoryWindow::presetFilters()
{
    HistoryWindow::presetFilters();
    fillOnFirstEntry(m_template);
    m_template->setCurrentIndex(0);
}

void WaybillHistoryWindow::connectFilters()
{
    HistoryWindow::connectFilters();
    // Enter expands a short code in place; it does not search.
    connect(m_receiver, &QLineEdit::returnPressed, this, [this] { expandParty(m_receiver); });
    connect(m_sender, &QLineEdit::returnPressed, this, [this] { expandParty(m_sender); });
    // Clearing also drops the in-use mark, so the edit no longer looks like an active filter.
    connect(m_clearReceiver, &QPushButton::clicked, this, [this] {
        m_receiver->clear();
        markInUse(m_receiver, false);
    });
    connect(m_clearSender, &QPushButton::clicked, this, [this] {
        m_sender->clear();
        markInUse(m_sender, false);
    });
    connect(m_pickReceiver, &QPushButton::clicked, this,
            [this] { pickParty(m_receiver, QStringLiteral("我方单位"), QStringLiteral("选择寄件单位")); });
    connect(m_pickSender, &QPushButton::clicked, this,
            [this] { pickParty(m_sender, QStringLiteral("往来单位"), QStringLiteral("选择发件单位")); });
    // Changing the template is routed to changedFilterQuery, unlike the party edits, which change
    // only on search.
    connect(m_template, &QComboBox::currentIndexChanged, this, &WaybillHistoryWindow::changedFilterQuery);
}

WaybillFilter WaybillHistoryWindow::filter() const
{
    // The shared fields come from the base class; the two parties are added here and everything is
    // trimmed together.
    WaybillFilter f = commonFilter<WaybillFilter>();
    f.sender = m_sender->text();
    f.receiver = m_receiver->text();
    return f.trimmed();
}

BoundStatement WaybillHistoryWindow::takeFilter()
{
    // The trimmed filter is written back to the controls, so they show exactly what was searched.
    m_filter = filter();
    m_receiver->setText(m_filter.receiver);
    m_sender->setText(m_filter.sender);
    writeBack(m_filter.number, m_filter.templateName);
    return WaybillQuery::listStatement(m_core.db(), m_filter, sortColumn());
}

BoundStatement WaybillHistoryWindow::totalsStatement() const
{
    return WaybillQuery::totalsStatement(m_core.db(), m_filter);
}

QString WaybillHistoryWindow::totalLabel(const history::Totals &totals) const
{
    return totals.waybillLabel();
}

// The error text is ignored; the user sees a generic box, then the failing statement in a second
// box.
void WaybillHistoryWindow::showDatabaseError(const QString &statement, const QString &)
{
    Dialogs &dialogs = m_core.dialogs();
    dialogs.message(QStringLiteral("数据库操作错误！"), QStringLiteral("查询"), Dialogs::Icon::Error);
    dialogs.message(statement, QStringLiteral("错误"), Dialogs::Icon::Error);
}

void WaybillHistoryWindow::markFiltersInUse()
{
    markInUse(m_number, !m_filter.number.isEmpty());
    markInUse(m_sender, !m_filter.sender.isEmpty());
    markInUse(m_receiver, !m_filter.receiver.isEmpty());
    markInUse(m_template, !m_filter.templateName.isEmpty());
    // One anyDate flag marks both date controls at once.
    markInUse(m_date1, !m_filter.anyDate);
    markInUse(m_date2, !m_filter.anyDate);
}

// Only the two party edits are cleared and unmarked here.
void WaybillHistoryWindow::clearOwnFilters()
{
    for (QLineEdit *edit : {m_receiver, m_sender}) {
        edit->clear();
        markInUse(edit, false);
    }
}

void WaybillHistoryWindow::expandParty(QLineEdit *edit)
{
    const QString text = edit->text().trimmed();
    // Blank input becomes empty without a database lookup, e.g. "   " turns into "".
    edit->setText(text.isEmpty() ? text : history::expandPartyCode(m_core.db(), text));
}

void WaybillHistoryWindow::requestOpen(int row)
{
    // The key column is read as an int; a value that does not convert gives 0.
    const int id = m_model->fieldValue(row, WaybillQuery::keyColumn()).toInt();
    const QString templateName = m_model->fieldValue(row, QStringLiteral("模板种类")).toString();
    Q_EMIT openBillRequested(templateName, id);
}

// Does nothing when no row is current or the input comes back empty. A failed store call shows its
// error only when one was given, and a success re-runs the list.
void WaybillHistoryWindow::supplement(const QString &column, const QString &prompt)
{
    const int row = currentRow();
    if (row < 0)
        return;
    const QVariant key = m_model->fieldValue(row, WaybillQuery::keyColumn());
    const QString current = m_model->fieldValue(row, column).toString();
    const QString value = m_core.dialogs().inputValue(prompt, current, QStringLiteral("STRING"));
    if (value.isEmpty())
        return;
    QString error;
    if (store().supplement(key, column, value, &error))
        refresh();
    else if (!error.isEmpty())
        m_core.dialogs().error(error);
}

void WaybillHistoryWindow::supplementNumber()
{
    supplement(QStringLiteral("快递单号"), QStringLiteral("补录,输入已发出的快递单号"));
}

void WaybillHistoryWindow::supplementRemark()
{
    supplement(QStringLiteral("备注"), QStringLiteral("补录,输入备注内容:"));
}

// An empty tracking URL means the waybill cannot be tracked, and its refusal text is shown.
// Otherwise the URL goes to m_openUrl, and a false return is reported as no browser.
void WaybillHistoryWindow::trackCurrentRow()
{
    const int row = currentRow();
    if (row < 0) {
        m_core.dialogs().info(QStringLiteral("没有可查询的快递单！"));
        return;
    }
    const history::WaybillTracking tracking =
        history::trackWaybill(m_model->fieldValue(row, QStringLiteral("模板种类")).toString(),
                              m_model->fieldValue(row, QStringLiteral("快递单号")).toString());
    if (tracking.url.isEmpty())
        m_core.dialogs().info(tracking.refusal);
    else if (!m_openUrl(tracking.url))
        m_core.dialogs().error(QStringLiteral("网页打开失败，请确认已安装浏览器！"));
}

void WaybillHistoryWindow::addRowCommands(QMenu &menu)
{
    // Supplementing needs a listed row; tracking stays enabled and reports an empty list itself.
    const bool rows = m_model->rowCount() > 0;
    menu.addAction(QStringLiteral("补录入单号"), this, &WaybillHistoryWindow::supplementNumber)->setEnabled(rows);
    menu.addAction(QStringLiteral("补录备注"), this, &WaybillHistoryWindow::supplementRemark)->setEnabled(rows);
    menu.addAction(QStringLiteral("网上查单"), this, &WaybillHistoryWindow::trackCurrentRow);
}

bool WaybillHistoryWindow::eventFilter(QObject *watched, QEvent *event)
{
    // m_resetting keeps clears and resets from opening the address book.
    if ((watched == m_receiver || watched == m_sender) && event->type() == QEvent::FocusOut && !m_resetting) {
        // Leaving a party filter for another field picks the party from the
        // address book; buttons (清空, 选, 查询, 关闭) act for themselves.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Only Tab, Backtab and mouse focus changes count; other focus losses, such as window
        // switches, do nothing.
        const bool left = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                          || reason == Qt::MouseFocusReason;
        if (left && !qobject_cast<QAbstractButton *>(QApplication::focusWidget())) {
            auto *edit = static_cast<QLineEdit *>(watched);
            const QString caption = edit == m_receiver ? QStringLiteral("选择收件单位") : QStringLiteral("选择发件单位");
            // After the focus change has finished: the address book is modal.
            QMetaObject::invokeMethod(
                this, [this, edit, caption] { pickParty(edit, QStringLiteral("往来单位"), caption); },
                Qt::QueuedConnection);
        }
    }
    // The event is always passed on, so the edits still handle their own focus change.
    return HistoryWindow::eventFilter(watched, event);
}

} // namespace moque::ui
