/*
 * Holds the amount handling shared by invoice-style entry windows. For each numbered charge line,
 * quantity and price become a typed amount in zdJEXX, which showLine formats into the line display
 * and digit boxes. sumAll adds the counted lines, and setTotal spreads the total over the total
 * display, digit boxes and capitals. The option strip's check boxes and combos make up the
 * AmountLook: most toggles reformat everything, while the date options only rewrite the date
 * boxes. Amounts are typed in edits laid over their displays on focus or click and formatted on
 * focus out or Enter, and the currency code is looked up lazily from the name.
 */
#include "ui/entry/InvoiceWindow.h"

#include "app/AppCore.h"
#include "common/Dialogs.h"
#include "entry/Amounts.h"
#include "entry/InvoiceControls.h"
#include "entry/InvoiceOptions.h"
#include "entry/NumberedFields.h"
#include "entry/ReceiptAids.h"
#include "refdata/Currencies.h"
#include "ui/entry/OptionStrip.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace moque::ui {

using entry::BillField;

InvoiceWindow::InvoiceWindow(app::AppCore &core, const entry::BillKind &kind, int lines, entry::InvoiceForm form,
                             QWidget *parent)
    : EntryWindow(core, kind, parent), m_form(form), m_lines(lines), m_currencies(core.db())
{
}

void InvoiceWindow::addAmountOptions(OptionStrip *strip)
{
    const auto box = [this, strip](QCheckBox *&member, const char *name, const QString &caption) {
        member = new QCheckBox(caption);
        member->setObjectName(QString::fromLatin1(name));
        strip->addOption(member, true);
        if (entry::tickedUnlessStoredOff(member->objectName()))
            OptionStrip::tickedUnlessStoredOff(member);
        connect(member, &QCheckBox::toggled, this, &InvoiceWindow::reformatAll);
    };
    const auto combo = [strip](QComboBox *&member, const char *name, const QString &label, const QStringList &items,
                               const QString &start) {
        strip->addOption(new QLabel(label), false);
        member = new QComboBox;
        member->setObjectName(QString::fromLatin1(name));
        member->addItems(items);
        member->setCurrentText(start);
        strip->addOption(member, true);
    };
    // The order of these calls sets the order on the strip: the date options and the currency on
    // the first row, then startRow, then the amount-look options on the second row.
    box(m_printDate, "cfgWantPrintRQ", QStringLiteral("打日期"));
    box(m_twoDigitYear, "cfg2YearChar", QStringLiteral("两位年"));
    combo(m_dateFormat, "cfgDateFormat", QStringLiteral("日期格式："), entry::invoiceDateFormats(),
          entry::defaultDateFormat());
    strip->addOption(new QLabel(QStringLiteral("币种：")), false);
    m_currency = new QComboBox;
    m_currency->setObjectName(QStringLiteral("cfgMoneyType"));
    m_currency->addItems(m_currencies.loadMoneyTypeList());
    m_currency->setCurrentText(entry::kHomeCurrency);
    strip->addOption(m_currency, true);
    OptionStrip::rememberAs(m_currency, QStringLiteral("cfgDefaultMoney"));
    strip->startRow();
    combo(m_digitLimit, "cfgJEDXFormat", QStringLiteral("大写格式："), entry::invoiceDigitLimits(),
          entry::defaultDigitLimit());
    box(m_capitalWithCurrency, "cfgJEDXRMBChecked", QStringLiteral("大写带\"人民币\""));
    box(m_totalCurrencySign, "cfgTotalJEWithSheep", QStringLiteral("合计￥"));
    box(m_totalWithYuan, "cfgHJJEXXWithYuan", QStringLiteral("总计小写带元"));
    box(m_lineCurrencySign, "cfgJENeedSheep", QStringLiteral("小计￥"));
    box(m_totalThousands, "cfgHJJENeedQianFF", QStringLiteral("合计千分符"));
    box(m_lineThousands, "cfgJEXXNeedQianFF", QStringLiteral("小计千分符"));
    box(m_capitalYuan, "cfgJEDXYuan", QStringLiteral("大写圆"));
    box(m_nonStandardCapital, "cfgJEDXFormatNoStandard", QStringLiteral("非标准大写"));

    // The date follows its options; a checked date option no longer reformats amounts.
    disconnect(m_printDate, &QCheckBox::toggled, this, &InvoiceWindow::reformatAll);
    disconnect(m_twoDigitYear, &QCheckBox::toggled, this, &InvoiceWindow::reformatAll);
    // The print-date box shows or hides the date group; the two-digit year and date format only
    // rewrite the dates. A digit-limit change recomputes the total from the lines with again set,
    // so the same sum is reformatted under the new limit.
    connect(m_printDate, &QCheckBox::toggled, this, &InvoiceWindow::applyPrintDateOption);
    connect(m_twoDigitYear, &QCheckBox::toggled, this, [this] { rewriteDateBoxes(); });
    connect(m_dateFormat, &QComboBox::currentTextChanged, this, [this] { rewriteDateBoxes(); });
    connect(m_digitLimit, &QComboBox::currentTextChanged, this, [this] { setTotal(sumAll(), true); });
    connect(m_currency, &QComboBox::currentTextChanged, this, &InvoiceWindow::currencyChosen);
}

// The options hold the money look; the window's own currency stands for the
// bill (a saved bill keeps its currency whatever the template says).
entry::AmountLook InvoiceWindow::look() const
{
    entry::AmountLook look;
    look.lineCurrencySign = m_lineCurrencySign->isChecked();
    look.lineThousands = m_lineThousands->isChecked();
    look.totalCurrencySign = m_totalCurrencySign->isChecked();
    look.totalThousands = m_totalThousands->isChecked();
    look.totalWithYuan = m_totalWithYuan->isChecked();
    look.capitalWithCurrency = m_capitalWithCurrency->isChecked();
    look.capitalYuan = m_capitalYuan->isChecked();
    look.nonStandardCapital = m_nonStandardCapital->isChecked();
    look.currencyName = m_moneyName;
    look.currencyCode = moneyCode();
    return look;
}

void InvoiceWindow::setMoneyName(const QString &name)
{
    // A blank or whitespace-only name falls back to the home currency. The cached code is dropped
    // so moneyCode looks it up again on its next use.
    m_moneyName = name.trimmed().isEmpty() ? entry::kHomeCurrency : name.trimmed();
    m_moneyCodeKnown = false;
    // Signals are blocked so showing the name in the combo does not call currencyChosen and
    // trigger a reformat from inside a load.
    const QSignalBlocker blocker(m_currency);
    m_currency->setCurrentText(m_moneyName);
}

QString InvoiceWindow::moneyCode() const
{
    // The lookup runs once per currency name; const callers such as look() fill the mutable cache.
    if (!m_moneyCodeKnown) {
        m_moneyCode = m_currencies.getMoneyCodeByName(m_moneyName);
        m_moneyCodeKnown = true;
    }
    return m_moneyCode;
}

void InvoiceWindow::currencyChosen()
{
    setMoneyName(m_currency->currentText());
    reformatAll();
}

void InvoiceWindow::computeLine(int line)
{
    const QString quantityBox = entry::numbered("zdSL", line);
    const QString priceBox = entry::numbered("zdDJ", line);
    const QString quantity = text(quantityBox).trimmed();
    // Both boxes are written back trimmed, so stray spaces vanish from the form as well.
    const QString price = text(priceBox).trimmed();
    setText(quantityBox, quantity);
    setText(priceBox, price);
    // A line left blank stays blank instead of holding an amount of 0.
    if (quantity.isEmpty() && price.isEmpty()) {
        setText(entry::numbered("zdJEXX", line), QString());
        formatLine(line);
        return;
    }
    const entry::LineAmount amount = entry::lineAmount(quantity, price);
    // When lineAmount refuses the input, its error is shown, both boxes are emptied and focus
    // returns to the quantity; the line's previous typed amount and the total stay as they were.
    if (!amount.ok()) {
        core().dialogs().info(amount.error);
        setText(quantityBox, QString());
        setText(priceBox, QString());
        if (QWidget *w = control(quantityBox))
            w->setFocus(Qt::OtherFocusReason);
        return;
    }
    setText(entry::numbered("zdJEXX", line), amount.amount);
    formatLine(line);
}

void InvoiceWindow::formatLine(int line)
{
    // The typed edit is hidden whether or not the amount is valid, so the display beneath it shows
    // again.
    const QString typedBox = entry::numbered("zdJEXX", line);
    if (QWidget *w = control(typedBox))
        w->hide();
    // A valid amount updates the total at once; setTotal skips the work when the sum has not
    // changed.
    if (showLine(line)) {
        setTotal(sumAll());
        return;
    }
    // For an amount showLine refuses, the capitals, the line's display and its typed edit are
    // emptied, and kBadLineAmount goes into the total display instead of a sum.
    setText(entry::control::capital, QString());
    setText(entry::numbered("zdJE", line), QString());
    setText(typedBox, QString());
    setText(entry::control::totalShown, entry::kBadLineAmount);
}

bool InvoiceWindow::showLine(int line)
{
    const QString typedBox = entry::numbered("zdJEXX", line);
    const QString typed = text(typedBox).trimmed();
    // lineLook receives the line number, the trimmed amount, the line's zdSFNR text and the
    // current look, and returns the display text plus a map from box names to texts.
    const entry::LineLook shown = entry::lineLook(line, typed, text(entry::numbered("zdSFNR", line)), look());
    // Nothing is written for an invalid amount, leaving the caller to decide what to clear.
    if (shown.invalid)
        return false;
    setText(typedBox, typed);
    setText(entry::numbered("zdJE", line), shown.shown);
    for (auto it = shown.boxes.cbegin(); it != shown.boxes.cend(); ++it)
        setText(it.key(), it.value());
    return true;
}

// The base counts every line; an override can drop lines from sumAll.
bool InvoiceWindow::lineCounted(int) const
{
    return true;
}

QString InvoiceWindow::sumAll()
{
    QStringList amounts;
    // Lines run from 1 to m_lines and blank typed amounts are skipped, so a bill with no amounts
    // sums an empty list.
    for (int line = 1; line <= m_lines; ++line) {
        const QString typed = text(entry::numbered("zdJEXX", line)).trimmed();
        if (!typed.isEmpty() && lineCounted(line))
            amounts << typed;
    }
    // sumLines receives the digit-limit text and the form. Its message, when there is one, is
    // shown, but the total it returns is still used.
    const entry::SumResult sum = entry::sumLines(amounts, m_digitLimit->currentText(), m_form);
    if (!sum.message.isEmpty())
        core().dialogs().info(sum.message);
    return sum.total;
}

void InvoiceWindow::setTotal(const QString &text, bool again)
{
    // Example: typing in a line without changing the sum arrives here with the same text and again
    // false, and returns at once; an option change passes again true to redraw the same text under
    // the new look.
    if (m_totalSet && !again && text == m_lastTotal)
        return;
    const entry::TotalLook total = entry::totalLook(text, look(), m_form);
    // When totalLook refuses the total, its message is shown and nothing is updated, including
    // m_lastTotal, so the same text is tried in full next time.
    if (!total.message.isEmpty()) {
        core().dialogs().info(total.message, total.caption);
        return;
    }
    m_lastTotal = text;
    m_totalSet = true;
    setText(entry::control::total, total.plain);
    setText(entry::control::totalShown, total.shown);
    setText(entry::control::capital, total.capital);
    for (auto it = total.boxes.cbegin(); it != total.boxes.cend(); ++it)
        setText(it.key(), it.value());
    // A zero total empties the typed total edit instead of leaving a zero in it.
    if (total.zero)
        setText(entry::control::totalInput, QString());
    totalShown(total.shown);
}

void InvoiceWindow::reformatAll()
{
    // Lines are redrawn before the total, so every line display matches the look the total is
    // formatted with.
    for (int line = 1; line <= m_lines; ++line)
        showLine(line);
    // A total typed without lines stays as typed.
    setTotal(linesInUse() ? sumAll() : text(entry::control::total), true);
}

bool InvoiceWindow::linesInUse() const
{
    const auto shown = [this](const QString &name) {
        const QWidget *w = control(name);
        return w && !w->isHidden();
    };
    return shown(QStringLiteral("zdDJ1")) || shown(QStringLiteral("zdJE1"));
}

void InvoiceWindow::connectKindAids()
{
    // One character a box: the form draws the boxes, the character sits in the middle.
    QStringList boxes = entry::capitalBoxNames();
    // The digit boxes of rows 1 through kTotalRow join the capital boxes in the borderless,
    // centred style.
    for (int row = 1; row <= entry::kTotalRow; ++row)
        boxes << entry::digitBoxNames(row);
    for (const QString &name : std::as_const(boxes)) {
        if (auto *box = qobject_cast<QLineEdit *>(control(name))) {
            box->setFrame(false);
            box->setTextMargins(0, 0, 0, 0);
            box->setAlignment(Qt::AlignCenter);
            box->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
        }
    }
    // Letters, blanks and signs are no part of a typed total; Enter ends it.
    if (auto *input = qobject_cast<QLineEdit *>(control(entry::control::totalInput))) {
        // The validator refuses only ASCII letters, spaces and hyphens. Other characters pass, and
        // the text is run through normalizeDigits when the input ends.
        input->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^A-Za-z \\-]*")), input));
        connect(input, &QLineEdit::returnPressed, this, &InvoiceWindow::endTotalInput);
    }
    for (int line = 1; line <= m_lines; ++line) {
        // A quantity is recomputed on every edit, while a price is computed only when its box
        // loses focus, in fieldEvent.
        if (auto *quantity = qobject_cast<QLineEdit *>(control(entry::numbered("zdSL", line))))
            connect(quantity, &QLineEdit::textEdited, this, [this, line] { computeLine(line); });
    }
}

void InvoiceWindow::applyTemplateAids()
{
    // The template's remembered currency; a saved bill's own currency comes after.
    setMoneyName(m_currency->currentText());
    // The date group is shown or hidden before the tooltips and the reformat, so rewritten dates
    // land in boxes already placed.
    applyPrintDateOption();
    // The tooltips on the total display and the capitals depend on whether the lines make the
    // total or it is typed.
    const bool fromLines = linesInUse();
    const QString hint = fromLines ? QStringLiteral("汇总无需输入,只需输入项目金额，自动汇总!")
                                   : QStringLiteral("点击输入小写金额，回车自动变大写!");
    const QString capitalHint = fromLines ? QStringLiteral("大写无需输入,只需输入项目单价金额，自动汇总!")
                                          : QStringLiteral("点击输入小写金额，回车自动变大写!");
    if (QWidget *w = control(entry::control::totalShown))
        w->setToolTip(hint);
    if (QWidget *w = control(entry::control::capital))
        w->setToolTip(capitalHint);
    // Everything is reformatted so the loaded template's options show at once.
    reformatAll();
}

void InvoiceWindow::applyPrintDateOption()
{
    // The date box fields, the date line and cgNianYueRi form one group: placed and refilled while
    // the date is printed, hidden otherwise. placeFixedParts runs in both cases.
    QStringList dates = entry::fieldNames(entry::dateBoxFields(kind().fields));
    dates << entry::control::dateLine << QStringLiteral("cgNianYueRi");
    if (m_printDate->isChecked()) {
        placeControls(dates);
        rewriteDateBoxes();
    } else {
        for (const QString &name : dates)
            if (QWidget *w = control(name))
                w->hide();
    }
    placeFixedParts();
}

bool InvoiceWindow::showsDatePicker() const
{
    return m_printDate->isChecked();
}

bool InvoiceWindow::writeOwnDateBoxes(const QDate &date)
{
    // Both options are null-checked; without them the year has four digits and the format is
    // empty.
    const bool twoDigits = m_twoDigitYear && m_twoDigitYear->isChecked();
    // An invalid date writes empty text into every date box and into both date lines.
    const entry::DateBoxes boxes = date.isValid() ? entry::receiptDateBoxes(date, twoDigits) : entry::DateBoxes{};
    for (const BillField &box : entry::dateBoxFields(kind().fields))
        setText(box.name, boxes.of(box.dateBox));
    const QString format = m_dateFormat ? m_dateFormat->currentText() : QString();
    // The date is joined with the current time of day before billDateLine formats it.
    const QString line = date.isValid() ? entry::billDateLine(QDateTime(date, QTime::currentTime()), format) : QString();
    setText(entry::control::dateLine, line);
    setText(QStringLiteral("cgNianYueRi"), line);
    return true;
}

// Entering a line's amount lays its typed edit over it; leaving a price
// computes the line; the total is typed over its display when no lines make it.
void InvoiceWindow::fieldEvent(const BillField &field, QWidget *w, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Both a focus-in and a mouse press lay the edit over its display, so clicking a display that
    // already has focus still opens its edit.
    if (type == QEvent::FocusIn || type == QEvent::MouseButtonPress) {
        if (const int line = entry::numberOf(field.name, "zdJE"))
            layOver(qobject_cast<QLineEdit *>(control(entry::numbered("zdJEXX", line))), w);
        else if ((field.name == entry::control::totalShown || field.name == entry::control::capital) && !linesInUse())
            layOver(qobject_cast<QLineEdit *>(control(entry::control::totalInput)), w);
    } else if (type == QEvent::FocusOut) {
        if (const int line = entry::numberOf(field.name, "zdDJ"))
            computeLine(line);
        else if (const int typedLine = entry::numberOf(field.name, "zdJEXX"))
            formatLine(typedLine);
        else if (field.name == entry::control::totalInput && w->isVisible())
            endTotalInput();
    }
}

void InvoiceWindow::layOver(QLineEdit *edit, const QWidget *display)
{
    // Nothing happens for a missing edit or display, or a hidden display, so a line the template
    // hides cannot be edited this way.
    if (!edit || !display || display->isHidden())
        return;
    // The edit takes the display's geometry, which is relative to the parent, so both must share a
    // parent for the rectangles to match.
    edit->setGeometry(display->geometry());
    edit->show();
    edit->raise();
    edit->setFocus(Qt::OtherFocusReason);
    // All text is selected so typing replaces the old amount.
    edit->selectAll();
}

void InvoiceWindow::endTotalInput()
{
    QWidget *input = control(entry::control::totalInput);
    // The edit keeps the cleaned text and is hidden before setTotal formats it.
    const QString cleaned = entry::normalizeDigits(text(entry::control::totalInput));
    setText(entry::control::totalInput, cleaned);
    input->hide();
    setTotal(cleaned);
}

bool InvoiceWindow::saveRefused()
{
    const QString total = entry::normalizeDigits(text(entry::control::total));
    const std::optional<qint64> fen = entry::parseFen(total);
    // A total that is empty, does not parse as fen, or is zero fen refuses the save.
    if (total.isEmpty() || !fen || *fen == 0) {
        core().dialogs().info(QStringLiteral("金额为空,不能保存！"));
        return true;
    }
    const QWidget *yuan = control(QStringLiteral("zddxY"));
    // A shown but empty zddxY box is taken as a total beyond the form's range or invalid, and the
    // save is refused.
    if (yuan && !yuan->isHidden() && text(QStringLiteral("zddxY")).isEmpty()) {
        core().dialogs().info(QStringLiteral("金额超过发票范围或者非法，拒绝保存~"));
        return true;
    }
    return false;
}

void InvoiceWindow::addKindColumns(QHash<QString, QString> &row)
{
    // Only the currency is added here; the stored total is read back under 合计金额 in
    // readKindColumns.
    row.insert(QStringLiteral("币种"), m_moneyName);
}

void InvoiceWindow::readKindColumns(const QHash<QString, QString> &row)
{
    // The currency is set first, so lines and total are formatted in the bill's own currency
    // rather than the template's; the stored 合计金额 also goes into the typed total edit.
    setMoneyName(row.value(QStringLiteral("币种")));
    for (int line = 1; line <= m_lines; ++line)
        showLine(line);
    const QString total = row.value(QStringLiteral("合计金额"));
    setText(entry::control::totalInput, total);
    // With lines in use, the total is summed from the loaded lines and the stored figure is not
    // used.
    setTotal(linesInUse() ? sumAll() : total, true);
}

void InvoiceWindow::newBillAids()
{
    for (int line = 1; line <= m_lines; ++line) {
        // Every per-line box is emptied, then digitBoxesOf with an empty amount supplies the blank
        // texts for the line's digit boxes.
        for (const char *box : {"zdSFNR", "zdGuiGe", "zdHuoHao", "zdDW", "zdSL", "zdJE", "zdDJ", "zdJEXX"})
            setText(entry::numbered(box, line), QString());
        const QHash<QString, QString> cleared = entry::digitBoxesOf(line, QString(), look());
        for (auto it = cleared.cbegin(); it != cleared.cend(); ++it)
            setText(it.key(), it.value());
    }
    setText(entry::control::capital, QString());
    // again true forces the redraw even when the last total was also empty; the plain total is
    // emptied afterwards in case setTotal wrote one.
    setTotal(QString(), true);
    setText(entry::control::total, QString());
}

} // namespace moque::ui
