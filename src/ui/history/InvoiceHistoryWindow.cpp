/*
 * Implements the history window for the invoice kinds: it builds each kind's filter bar, colours
 * rows by their state and turns the filters into the list and totals statements of an
 * InvoiceQuery. The query built from the kind decides which optional controls exist (template,
 * state and contract filters, the void and registration commands), and later methods check the
 * matching pointer or query flag before touching them. takeFilter stores the trimmed filter in
 * m_filter, and totalsStatement and markFiltersInUse read it from there, so it has to run first.
 * Party text can be expanded from a mnemonic on Enter or when its box loses focus. Ranges of
 * numbered invoices are registered through a hidden panel that is laid over the grid.
 */
#include "ui/history/InvoiceHistoryWindow.h"

#include "app/AppCore.h"
#include "common/Dialogs.h"
#include "history/InvoiceNumbers.h"
#include "refdata/Person.h"
#include "store/SqlListModel.h"
#include "templates/TemplateCatalog.h"
#include "ui/dialogs/CommandButton.h"
#include "ui/grid/GridOperations.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

#include <utility>

namespace moque::ui {

using history::BoundStatement;
using history::InvoiceFilter;
using history::InvoiceKind;
using history::InvoiceQuery;

namespace {

// Used as both the tooltip and the placeholder of the party box, and only for kinds whose query
// expands mnemonics.
const QString mnemonicHint = QStringLiteral("支持简码输入（%+简码）");
const QString failedCaption = QStringLiteral("失败");
// The largest count of numbers one registration may cover. registerRange counts both ends, so 1 to
// 100 passes and 1 to 101 is refused.
constexpr int rangeLimit = 100;

// What the three windows show differently.
struct KindLook
{
    QString windowName;
    QString caption;
    QString partyLabel;
    QString numberLabel;
    QString pickCaption;
};

// Export breaks out to the shared return at the end, so Export and any value not named in the
// switch both get the export look.
KindLook lookOf(InvoiceKind kind)
{
    switch (kind) {
    case InvoiceKind::Receipt:
        return {QStringLiteral("fmSearch_Receipts"), QStringLiteral("收据及发票查询"), QStringLiteral("客户单位："),
                QStringLiteral("票据编号："), QStringLiteral("选择购货单位")};
    case InvoiceKind::Freight:
        return {QStringLiteral("fmSearch_IVIntel"), QStringLiteral("国际货运发票查询"), QStringLiteral("  付款人："),
                QStringLiteral("票据编号："), QStringLiteral("选择付款单位")};
    case InvoiceKind::Export:
        break;
    }
    return {QStringLiteral("fmSearch_CKSP"), QStringLiteral("出口商品发票查询"), QStringLiteral("购货单位："),
            QStringLiteral("发票编号："), QStringLiteral("选择购货单位")};
}

// The list of an invoice kind whose rows are drawn by their 票据状态.
class StateColouredModel : public SqlListModel
{
public:
    // The query's coloursByState picks coloured. When it is false, data answers exactly as
    // SqlListModel does.
    StateColouredModel(bool coloured, QObject *parent) : SqlListModel(parent), m_coloured(coloured) {}

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Both colour roles of every cell in a row come from that row's state cell, not from the
        // cell that was asked for.
        if (m_coloured && index.isValid() && (role == Qt::ForegroundRole || role == Qt::BackgroundRole)) {
            // fieldIndex is negative when the result has no state column. An empty state is then
            // passed to rowColoursOfState.
            const int stateColumn = fieldIndex(InvoiceQuery::stateColumn());
            const QString state =
                stateColumn < 0 ? QString() : SqlListModel::data(this->index(index.row(), stateColumn)).toString();
            const history::RowColours colours = history::rowColoursOfState(state);
            return role == Qt::ForegroundRole ? colours.text : colours.background;
        }
        return SqlListModel::data(index, role);
    }

private:
    bool m_coloured;
};

QLineEdit *lineEdit(const char *name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// A whole number as the registration reads it: digits only.
std::optional<qint64> wholeNumber(const QString &typed)
{
    // The pattern rejects signs, decimals and inner spaces. Surrounding spaces are trimmed first,
    // so " 12 " gives 12.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    const QString text = typed.trimmed();
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    // Digits alone can still overflow qint64, for example twenty nines. toLongLong then reports
    // failure and the result is none.
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// Fills HistoryNames in field order: the look's name and caption, the grid name, the double-click
// setting and its tip, the kind name as the item word, then the table, key and number columns.
HistoryNames namesOf(const InvoiceQuery &query)
{
    const KindLook look = lookOf(query.kind());
    return {look.windowName,
            look.caption,
            QStringLiteral("DBGrid1"),
            QStringLiteral("ZPView_DBLOPEN"),
            QStringLiteral("开启/关闭鼠标双击列表打开票据"),
            query.kindName(),
            query.table(),
            InvoiceQuery::keyColumn(),
            InvoiceQuery::numberColumn()};
}

} // namespace

// The base is given names from a temporary InvoiceQuery, because m_query is not constructed until
// after the base.
InvoiceHistoryWindow::InvoiceHistoryWindow(moque::app::AppCore &core, InvoiceKind kind, QWidget *parent)
    : HistoryWindow(core, namesOf(InvoiceQuery(kind)), parent)
    , m_query(kind)
{
    // start runs in this body rather than in the base constructor, because virtual calls made
    // while the base is being constructed would not reach this class's overrides.
    start(new StateColouredModel(m_query.coloursByState(), this));
}

QString InvoiceHistoryWindow::partyText(const refdata::Person &person) const
{
    return person.fullName();
}

// Lays the filters on a seven-column grid. Row 0 holds the party, with its clear and pick buttons,
// and the number. Row 1 holds the dates and the kind's template or state filter. Row 2 holds the
// amounts and an optional contract. Row 3 holds the match choice, which spans every column.
QGroupBox *InvoiceHistoryWindow::buildFilterBar()
{
    const KindLook look = lookOf(m_query.kind());
    QGroupBox *filters = newFilterBox();
    m_party = lineEdit("filterSKR", filters);
    if (m_query.expandsMnemonic()) {
        m_party->setToolTip(mnemonicHint);
        m_party->setPlaceholderText(mnemonicHint);
    }
    // Lets eventFilter expand a mnemonic when the party box loses focus.
    m_party->installEventFilter(this);
    m_clearParty = commandButton(QStringLiteral("清空"), QStringLiteral("btClearSKR"), filters);
    m_pickParty = commandButton(QStringLiteral("选"), QStringLiteral("Button2"), filters);
    // buildNumberFilter creates m_number, so it must run before m_number is placed in column 5.
    buildNumberFilter(filters);
    QHBoxLayout *dates = buildDates(filters);

    m_amountFrom = lineEdit("edtMoney1", filters);
    m_amountTo = lineEdit("edtMoney2", filters);
    auto *amounts = new QHBoxLayout;
    amounts->addWidget(m_amountFrom, 1);
    amounts->addWidget(filterLabel(QStringLiteral("到"), filters));
    amounts->addWidget(m_amountTo, 1);

    auto *grid = new QGridLayout(filters);
    grid->addWidget(filterLabel(look.partyLabel, filters), 0, 0);
    grid->addWidget(m_party, 0, 1);
    grid->addWidget(m_clearParty, 0, 2);
    grid->addWidget(m_pickParty, 0, 3);
    grid->addWidget(filterLabel(look.numberLabel, filters), 0, 4);
    grid->addWidget(m_number, 0, 5);
    grid->addWidget(filterLabel(QStringLiteral("出票日期："), filters), 1, 0);
    grid->addLayout(dates, 1, 1, 1, 3);
    if (m_query.hasTemplateFilter()) {
        // Creates m_template and m_clearTemplate, which the next lines place.
        buildTemplateFilter(filters);
        // Its list is read when it is first entered.
        m_template->installEventFilter(this);
        grid->addWidget(filterLabel(QStringLiteral("模板种类："), filters), 1, 4);
        grid->addWidget(m_template, 1, 5);
        grid->addWidget(m_clearTemplate, 1, 6);
    }
    if (m_query.hasStateFilter()) {
        m_state = editableCombo("cbStates", filters);
        // The leading empty item stands for no state filter. clearOwnFilters goes back to it
        // through index 0.
        m_state->addItems({QString(), QStringLiteral("未用"), QStringLiteral("已用"), QStringLiteral("作废")});
        grid->addWidget(filterLabel(QStringLiteral("票据状态："), filters), 1, 4);
        grid->addWidget(m_state, 1, 5);
    }
    grid->addWidget(filterLabel(QStringLiteral("金额："), filters), 2, 0);
    grid->addLayout(amounts, 2, 1, 1, 3);
    if (m_query.hasContractFilter()) {
        m_contract = lineEdit("edtHeTNo", filters);
        grid->addWidget(filterLabel(QStringLiteral("合同编号："), filters), 2, 4);
        grid->addWidget(m_contract, 2, 5);
    }
    QGroupBox *match = buildMatchChoice(filters);
    // The choice keeps to the left of its wide row.
    static_cast<QHBoxLayout *>(match->layout())->addStretch();
    grid->addWidget(match, 3, 0, 1, 7);
    // Columns 1 and 5 hold the edit boxes, so they take the spare width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(5, 1);
    return filters;
}

// The void and registration buttons go under the base panel. Their pointers stay null for kinds
// that lack them, which connectCommands checks.
QVBoxLayout *InvoiceHistoryWindow::buildPeriodPanel()
{
    QVBoxLayout *left = HistoryWindow::buildPeriodPanel();
    if (m_query.canVoid()) {
        m_void = commandButton(QStringLiteral("作废选中(&F)"), QStringLiteral("btFailedSelects"), this);
        left->addWidget(m_void);
    }
    if (m_query.canRegister()) {
        m_recordNumbers = commandButton(QStringLiteral("领用联号票据"), QStringLiteral("btRecordNOs"), this);
        left->addWidget(m_recordNumbers);
    }
    return left;
}

// The panel is a child of the window but sits in no layout. It stays hidden until showRegistration
// moves it over the grid.
void InvoiceHistoryWindow::buildExtras()
{
    if (!m_query.canRegister())
        return;
    m_panel = new QGroupBox(QStringLiteral("登记领用连号票据"), this);
    m_panel->setObjectName(QStringLiteral("panelImport"));
    m_panel->setAutoFillBackground(true);
    m_panelTemplate = new QComboBox(m_panel);
    m_panelTemplate->setObjectName(QStringLiteral("cbTempName"));
    m_code = lineEdit("edtFPDM", m_panel);
    m_code->setMaxLength(20);
    m_firstNumber = lineEdit("edtBH1", m_panel);
    m_lastNumber = lineEdit("edtBH2", m_panel);
    m_digits = new QSpinBox(m_panel);
    m_digits->setObjectName(QStringLiteral("CtlLen"));
    // Pads numbers to a fixed width of 4 to 20 digits, 8 by default. The label tells the user that
    // missing digits are filled with leading zeros.
    m_digits->setRange(4, 20);
    m_digits->setValue(8);
    m_startImport = commandButton(QStringLiteral("开始登记"), QStringLiteral("btStartImport"), m_panel);
    m_endImport = commandButton(QStringLiteral("结束登记"), QStringLiteral("btEndImport"), m_panel);
    m_status = new QLabel(m_panel);
    m_status->setObjectName(QStringLiteral("lbStatus"));

    auto *range = new QHBoxLayout;
    range->addWidget(m_firstNumber, 1);
    range->addWidget(filterLabel(QStringLiteral("到"), m_panel));
    range->addWidget(m_lastNumber, 1);
    range->addWidget(filterLabel(QStringLiteral("（每批不能超过100张）"), m_panel));
    auto *digits = new QHBoxLayout;
    digits->addWidget(filterLabel(QStringLiteral("编号固定为"), m_panel));
    digits->addWidget(m_digits);
    digits->addWidget(filterLabel(QStringLiteral("位数字，缺少前面补零!"), m_panel));
    digits->addStretch();
    auto *commands = new QHBoxLayout;
    commands->addWidget(m_status, 1);
    commands->addWidget(m_startImport);
    commands->addWidget(m_endImport);

    auto *grid = new QGridLayout(m_panel);
    grid->addWidget(filterLabel(QStringLiteral("发票模板："), m_panel), 0, 0);
    grid->addWidget(m_panelTemplate, 0, 1);
    grid->addWidget(filterLabel(QStringLiteral("发票代码："), m_panel), 1, 0);
    grid->addWidget(m_code, 1, 1);
    grid->addWidget(filterLabel(QStringLiteral("编号从"), m_panel), 2, 0);
    grid->addLayout(range, 2, 1);
    grid->addLayout(digits, 3, 1);
    grid->addLayout(commands, 4, 0, 1, 2);
    // Fixes the panel's size now, so showRegistration can centre it by its width and height.
    m_panel->adjustSize();
    m_panel->hide();
}

void InvoiceHistoryWindow::connectCommands()
{
    HistoryWindow::connectCommands();
    if (m_void)
        connect(m_void, &QPushButton::clicked, this, &InvoiceHistoryWindow::voidSelected);
    if (m_recordNumbers) {
        connect(m_recordNumbers, &QPushButton::clicked, this, &InvoiceHistoryWindow::showRegistration);
        connect(m_startImport, &QPushButton::clicked, this, &InvoiceHistoryWindow::registerRange);
        // Ending registration only hides the panel and keeps what was typed.
        connect(m_endImport, &QPushButton::clicked, m_panel, &QWidget::hide);
    }
}

void InvoiceHistoryWindow::connectFilters()
{
    HistoryWindow::connectFilters();
    // Expands the mnemonic before searching, so the query sees the expanded party text.
    connect(m_party, &QLineEdit::returnPressed, this, [this] {
        expandParty();
        search();
    });
    connect(m_clearParty, &QPushButton::clicked, this, [this] {
        m_party->clear();
        markInUse(m_party, false);
    });
    connect(m_pickParty, &QPushButton::clicked, this,
            [this] { pickParty(m_party, QStringLiteral("往来单位"), lookOf(m_query.kind()).pickCaption); });
    // m_contract is null for kinds without a contract filter, and the check skips it.
    for (QLineEdit *edit : {m_amountFrom, m_amountTo, m_contract})
        if (edit)
            connect(edit, &QLineEdit::returnPressed, this, &InvoiceHistoryWindow::search);
}

// Starts from the shared filters and adds this kind's fields. Fields of controls the kind lacks
// keep their defaults. The whole filter comes back trimmed.
InvoiceFilter InvoiceHistoryWindow::filter() const
{
    InvoiceFilter f = commonFilter<InvoiceFilter>();
    f.party = m_party->text();
    if (m_state)
        f.state = m_state->currentText();
    if (m_contract)
        f.contract = m_contract->text();
    f.amountFrom = m_amountFrom->text();
    f.amountTo = m_amountTo->text();
    return f.trimmed();
}

// Writes the trimmed values back, so the boxes show exactly what was queried. The filter is kept
// in m_filter for totalsStatement and markFiltersInUse.
BoundStatement InvoiceHistoryWindow::takeFilter()
{
    m_filter = filter();
    m_party->setText(m_filter.party);
    writeBack(m_filter.number, m_filter.templateName);
    // Sets the state text only when trimming changed it.
    if (m_state && m_state->currentText() != m_filter.state)
        m_state->setEditText(m_filter.state);
    if (m_contract)
        m_contract->setText(m_filter.contract);
    // An amount that is no number is marked in its box and left out of the query.
    for (auto [edit, typed] : {std::pair{m_amountFrom, m_filter.amountFrom}, std::pair{m_amountTo, m_filter.amountTo}})
        edit->setText(history::isInvalidAmount(typed) ? history::invalidAmountText() : typed);
    return m_query.listStatement(m_core.db(), m_filter, sortColumn());
}

BoundStatement InvoiceHistoryWindow::totalsStatement() const
{
    return m_query.totalsStatement(m_core.db(), m_filter);
}

QString InvoiceHistoryWindow::totalLabel(const history::Totals &totals) const
{
    return InvoiceQuery::totalLabel(totals);
}

// Moves the query's front columns to the first visual places in their listed order. With front {A,
// B}, A goes to place 0 and then B to place 1. Names missing from the result are skipped.
void InvoiceHistoryWindow::listed(int rows)
{
    QHeaderView *header = m_grid->horizontalHeader();
    const QStringList front = m_query.frontColumns();
    for (int place = 0; place < front.size(); ++place)
        if (const int column = model()->fieldIndex(front[place]); column >= 0)
            header->moveSection(header->visualIndex(column), place);
    // A limit of zero or less turns the warning off.
    if (m_query.rowWarningLimit() > 0 && rows > m_query.rowWarningLimit())
        m_core.dialogs().info(InvoiceQuery::rowWarningText());
}

void InvoiceHistoryWindow::showDatabaseError(const QString &, const QString &error)
{
    m_core.dialogs().message(QStringLiteral("数据库错误,Error=") + error, failedCaption, Dialogs::Icon::Error);
}

void InvoiceHistoryWindow::markFiltersInUse()
{
    markInUse(m_number, !m_filter.number.isEmpty());
    markInUse(m_party, !m_filter.party.isEmpty());
    markInUse(m_template, !m_filter.templateName.isEmpty());
    markInUse(m_state, !m_filter.state.isEmpty());
    markInUse(m_contract, !m_filter.contract.isEmpty());
    // An amount counts as in use only when amountBound reads it as a bound, so an amount that is
    // no number stays unmarked.
    markInUse(m_amountFrom, history::amountBound(m_filter.amountFrom).has_value());
    markInUse(m_amountTo, history::amountBound(m_filter.amountTo).has_value());
    // Both dates are marked unless "不限日期" was ticked.
    markInUse(m_date1, !m_filter.anyDate);
    markInUse(m_date2, !m_filter.anyDate);
}

void InvoiceHistoryWindow::clearOwnFilters()
{
    m_party->clear();
    if (m_state) {
        // Index 0 selects the empty item, and clearing the edit text also removes typed text that
        // is not in the list.
        m_state->setCurrentIndex(0);
        m_state->setEditText(QString());
    }
    if (m_contract)
        m_contract->clear();
    m_amountFrom->clear();
    m_amountTo->clear();
    for (QWidget *w : std::initializer_list<QWidget *>{m_party, m_state, m_contract, m_amountFrom, m_amountTo})
        markInUse(w, false);
}

// On an error it shows a message and leaves the text as typed. It sets the text only when the
// expansion differs.
void InvoiceHistoryWindow::expandParty()
{
    if (!m_query.expandsMnemonic())
        return;
    QString error;
    const QString expanded = history::expandMnemonic(m_core.db(), m_party->text(), &error);
    if (!error.isEmpty()) {
        m_core.dialogs().message(history::mnemonicErrorText(), history::mnemonicErrorCaption(),
                                 Dialogs::Icon::Error);
        return;
    }
    if (expanded != m_party->text())
        m_party->setText(expanded);
}

void InvoiceHistoryWindow::requestOpen(int row)
{
    // The row's key value becomes the id. toLongLong gives 0 for a value that is no number.
    const qint64 id = m_model->fieldValue(row, InvoiceQuery::keyColumn()).toLongLong();
    Q_EMIT openBill(m_query.kindName(), id);
}

void InvoiceHistoryWindow::voidSelected()
{
    if (!m_query.canVoid())
        return;
    Dialogs &dialogs = m_core.dialogs();
    const QVariantList keys = gridSelectedKeys(m_grid, InvoiceQuery::keyColumn(), dialogs);
    if (keys.isEmpty()) {
        dialogs.info(QStringLiteral("没有点中要作废的票据!（按住ctrl+点击，可多选哦）"));
        return;
    }
    QString error;
    // A negative count signals failure, with the reason left in error.
    const int voided = history::voidInvoices(m_core.db(), m_query.kind(), keys, &error);
    if (voided < 0) {
        dialogs.message(QStringLiteral("错误,Error=") + error, failedCaption, Dialogs::Icon::Error);
        return;
    }
    // Refreshes before reporting, so the grid already shows the new states behind the message.
    refresh();
    dialogs.info(history::voidReport(voided));
}

void InvoiceHistoryWindow::showRegistration()
{
    if (!m_panel)
        return;
    templates::TemplateCatalog &catalog = m_core.catalog();
    m_panelTemplate->clear();
    // Reloads the kind's template names each time the panel opens.
    m_panelTemplate->addItems(catalog.displayNames(m_query.kindName()));
    // Preselects only a lone template. Otherwise the box stays empty, and registerRange refuses to
    // go on until one is picked.
    m_panelTemplate->setCurrentIndex(m_panelTemplate->count() == 1 ? 0 : -1);
    const QRect grid = m_grid->geometry();
    // Centres the panel over the grid. For a grid at left 10 and width 600 with a panel 300 wide,
    // x is 10 + 150 = 160.
    m_panel->move(grid.left() + (grid.width() - m_panel->width()) / 2,
                  grid.top() + (grid.height() - m_panel->height()) / 2);
    m_panel->raise();
    m_panel->show();
}

void InvoiceHistoryWindow::registerRange()
{
    Dialogs &dialogs = m_core.dialogs();
    const std::optional<qint64> first = wholeNumber(m_firstNumber->text());
    const std::optional<qint64> last = wholeNumber(m_lastNumber->text());
    if (!first || !last) {
        dialogs.info(QStringLiteral("请输入合法的编号范围，只能是数字！"));
        return;
    }
    // Checked before the order test, so a reversed range such as 5 to 3 (count -1) passes here and
    // is refused at the order test.
    if (*last - *first + 1 > rangeLimit) {
        dialogs.info(QStringLiteral("一次不能导入超过100张！"));
        return;
    }
    if (m_panelTemplate->currentText().isEmpty()) {
        dialogs.info(QStringLiteral("模板种类不能为空！"));
        return;
    }
    if (*last < *first) {
        dialogs.info(QStringLiteral("编号范围输入错误！"));
        return;
    }

    const history::NumberRange range{m_panelTemplate->currentText(), m_code->text(), *first, *last,
                                     m_digits->value()};
    history::RegistrationListener listener;
    listener.progress = [this](const QString &number) {
        m_status->setText(QStringLiteral("登记编号为：") + number + QStringLiteral("的票据!"));
        // repaint paints at once, so each number shows while registerNumbers is still running on
        // this thread.
        m_status->repaint();
    };
    // Capturing dialogs by reference holds because the listener is only used during
    // registerNumbers, inside this call.
    listener.duplicate = [&dialogs](const QString &number) { dialogs.info(history::duplicateText(number)); };
    listener.failed = [&dialogs](const QString &number, const QString &error) {
        dialogs.error(QStringLiteral("登记票据“") + number + QStringLiteral("”失败！") + error);
    };
    const history::RegistrationReport report = history::registerNumbers(m_core.db(), range, listener);
    // The status is cleared and the list refreshed whether or not the report is ok.
    m_status->clear();
    refresh();
    if (!report.ok()) {
        dialogs.message(QStringLiteral("登记错误,Error=") + report.error, failedCaption, Dialogs::Icon::Error);
        return;
    }
    dialogs.info(QStringLiteral("登记结束！"));
}

bool InvoiceHistoryWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Does nothing while m_resetting is set, so clearing the filters does not run a mnemonic
    // lookup.
    if (watched == m_party && event->type() == QEvent::FocusOut && !m_resetting) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Switching to another window or opening a menu is no leaving.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            expandParty();
    }
    // Hands every event on to the base filter, which decides whether it is consumed.
    return HistoryWindow::eventFilter(watched, event);
}

} // namespace moque::ui
