/*
 * Rebuilds a printable InvoiceBill for the receipt, freight and export kinds, either from a saved
 * history row or from values handed in. Both paths make an InvoiceSheet and call useTemplate
 * first; it opens the template's cache, reads the stored print options, records which controls the
 * template shows and lays down start values. The caller then sets the typed texts, date, option
 * ticks and currency over those. A receipt or freight bill then runs computeLine for each line and
 * compute once; an export bill runs computeExport. Both compute calls end by writing the dates,
 * copying every printed control into the bill with whether it shows, and moving the bill out, so
 * one sheet yields one bill.
 */
#include "entry/SavedInvoice.h"

#include "app/AppCore.h"
#include "entry/Amounts.h"
#include "entry/BillStore.h"
#include "entry/BillValues.h"
#include "entry/ExportInvoiceAids.h"
#include "entry/InvoiceAmounts.h"
#include "entry/InvoiceControls.h"
#include "entry/InvoiceOptions.h"
#include "entry/NumberedFields.h"
#include "entry/ReceiptAids.h"
#include "refdata/Currencies.h"
#include "refdata/PersonStore.h"
#include "templates/PrintItemStore.h"
#include "templates/TemplateCache.h"
#include "templates/TemplateCatalog.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <memory>

namespace moque::entry {

namespace {



// Kinds are told apart by name, compared with the name of the shared static kind.
bool isReceipt(const BillKind &kind)
{
    return kind.name == receiptKind().name;
}

bool isExport(const BillKind &kind)
{
    return kind.name == exportInvoiceKind().name;
}

// The print options the template keeps (记住选项), each with the default the
// option strip gives it when nothing is stored.
struct TemplateOptions
{
    bool printDate = true;
    bool twoDigitYear = false;
    QString dateFormat;
    QString digitLimit;
    QString defaultMoney;
    AmountLook look;
    // Characters in the verification code; it is read through number, so a stored value is clamped
    // to 0..kMostCodeChars.
    int codeLength = 20;
    // Characters per space-separated group in the code; 0 leaves the code ungrouped.
    int codeGroup = 0;
    QString codeSeeds;
    ExportLook exportLook;
};

TemplateOptions readOptions(const templates::TemplateCacheFile *cache, const QStringList &moneyNames, bool exportForm)
{
    const auto stored = [cache](const char *name) {
        return templates::TemplateCache::getInifCheckConfigByName(cache, QString::fromLatin1(name));
    };
    // Options that tickedUnlessStoredOff names count as ticked unless "0" is stored; the rest
    // count as ticked only when "1" is stored.
    const auto ticked = [&](const char *name) {
        return tickedUnlessStoredOff(QString::fromLatin1(name)) ? stored(name) != QLatin1String("0")
                                                                : stored(name) == QLatin1String("1");
    };
    // Stored choices are compared trimmed, as some choices start with blanks.
    const auto choice = [&](const char *name, const QStringList &items, const QString &start, bool typedTextStands) {
        const QString value = stored(name);
        const QString wanted = value.trimmed();
        // Nothing stored gives the option strip's start value.
        if (wanted.isEmpty())
            return start;
        for (const QString &item : items)
            if (item.trimmed() == wanted)
                return item;
        // Only the code seeds accept typed text outside the list; any other unknown value falls
        // back to the start.
        return typedTextStands ? value : start;
    };
    const auto number = [&](const char *name, int start) {
        bool ok = false;
        const int n = stored(name).trimmed().toInt(&ok);
        // " 8 " gives 8, "99" is clamped to kMostCodeChars when above it, and text that is not a
        // number gives the start value.
        return ok ? std::clamp(n, 0, kMostCodeChars) : start;
    };

    TemplateOptions o;
    o.printDate = ticked("cfgWantPrintRQ");
    o.twoDigitYear = ticked("cfg2YearChar");
    o.dateFormat = choice("cfgDateFormat", invoiceDateFormats(), defaultDateFormat(), false);
    o.digitLimit = choice("cfgJEDXFormat", invoiceDigitLimits(), defaultDigitLimit(), false);
    // The home currency is the start only when it is in the currency list; otherwise the start is
    // empty.
    o.defaultMoney = choice("cfgDefaultMoney", moneyNames, moneyNames.contains(kHomeCurrency) ? kHomeCurrency : QString(), false);
    o.look.capitalWithCurrency = ticked("cfgJEDXRMBChecked");
    o.look.totalCurrencySign = ticked("cfgTotalJEWithSheep");
    o.look.totalWithYuan = ticked("cfgHJJEXXWithYuan");
    o.look.lineCurrencySign = ticked("cfgJENeedSheep");
    o.look.totalThousands = ticked("cfgHJJENeedQianFF");
    o.look.lineThousands = ticked("cfgJEXXNeedQianFF");
    o.look.capitalYuan = ticked("cfgJEDXYuan");
    o.look.nonStandardCapital = ticked("cfgJEDXFormatNoStandard");
    o.codeLength = number("cfgCodeLen", 20);
    o.codeGroup = number("cfgCodeSpinWidth", 0);
    o.codeSeeds = choice("cfgCodeSeeds", invoiceCodeSeeds(), invoiceCodeSeeds().first(), true);
    if (exportForm) {
        // The export window keeps no 打日期 or two-digit year; its dates always print.
        o.printDate = true;
        o.twoDigitYear = false;
        // The export default currency is chosen again, with its own start from the currency list.
        o.defaultMoney = choice("cfgDefaultMoney", moneyNames, exportStartCurrency(moneyNames), false);
        o.exportLook = storedExportLook([cache](const QString &name) {
            return templates::TemplateCache::getInifCheckConfigByName(cache, name);
        });
    }
    return o;
}

// The invoice window's controls as texts, and the rules by which it fills
// the computed ones.
class InvoiceSheet
{
public:
    InvoiceSheet(app::AppCore &core, const BillKind &kind) : m_core(core), m_kind(kind)
    {
        // The export kind also gets the Freight form, so lineCounted counts all its lines.
        m_form = isReceipt(kind) ? InvoiceForm::Receipt : InvoiceForm::Freight;
        // Line counts are 5 for the receipt, kExportLines for export and 6 for the freight
        // invoice.
        m_lines = isReceipt(kind) ? 5 : (isExport(kind) ? kExportLines : 6);
    }

    // The template, its options, where it shows which control and its start values.
    bool useTemplate(const templates::TemplateRow &tpl, QString *error)
    {
        // The template's id and full name go into the bill before the cache opens, so they are set
        // even when this returns false.
        m_bill.templateId = tpl.id;
        m_bill.templateName = tpl.fullName;
        templates::TemplateCatalog catalog(m_core.db(), m_core.dialogs(), m_core.store());
        templates::TemplateCache cache(catalog, m_core.dialogs(), m_core.dir());
        const std::unique_ptr<templates::TemplateCacheFile> file = cache.openCacheFile(tpl.id);
        if (!file) {
            *error = QStringLiteral("模板(%1)的缓存文件无法建立").arg(tpl.fullName);
            return false;
        }
        m_options = readOptions(file.get(), refdata::Currencies(m_core.db()).loadMoneyTypeList(), isExport(m_kind));
        m_captions = optionCaptions(tpl.checkBoxes);

        // A new window starts with the default own company (出票人); the
        // template's start values come over it.
        if (m_core.session().params.useDefaultIssuer) {
            std::optional<refdata::Person> issuer = m_core.session().defaultIssuer;
            // The session's issuer wins when set; otherwise the stored default issuer is loaded.
            // An absent issuer clears the own party's controls.
            setParty(BillField::Party::Own, issuer ? issuer : refdata::PersonStore(m_core.db()).loadDefaultIssuer());
        }
        QString namesError;
        const QStringList names = templates::PrintItemStore(m_core.db()).fieldNames(m_kind.name, &namesError);
        if (!namesError.isEmpty()) {
            *error = QStringLiteral("调入项目参数失败!") + namesError;
            return false;
        }
        // Visible names are stored upper-cased because every lookup through shown() upper-cases
        // too.
        for (const QString &name : names) {
            const templates::Placement place = file->placement(name);
            if (place.visible)
                m_shown.insert(name.toUpper());
            if (!place.defaultText.isEmpty()) {
                // A start value on a DEFCHECKn control ticks option box n, not a text; the value's
                // content is not read, only that it is non-empty.
                if (optionBox(name) >= 0)
                    m_startTicks.insert(optionBox(name));
                else
                    setText(name, place.defaultText);
            }
        }
        return true;
    }

    // Writes each own or partner field from the person's matching role, or clears them all when no
    // person is given.
    void setParty(BillField::Party party, const std::optional<refdata::Person> &person)
    {
        for (const BillField &f : partyFields(m_kind.fields, party, true))
            setText(f.name, person ? person->text(*f.role) : QString());
    }

    QString text(const QString &name) const { return m_texts.value(name.toUpper()); }
    // Names are matched case-insensitively by upper-casing. A name findField does not find, or
    // whose field is not an input, is dropped without notice, so template start values and given
    // values cannot create controls.
    void setText(const QString &name, const QString &value)
    {
        const BillField *field = findField(m_kind.fields, name);
        if (field && field->isInput())
            m_texts.insert(name.toUpper(), value);
    }
    bool shown(const QString &name) const { return m_shown.contains(name.toUpper()); }

    void setDate(const QDate &date) { m_date = date; }
    void setOptionsText(const QString &ticked) { m_ticked = ticked; }
    // The receipt's verification code as printed; empty draws a new one.
    void keepCode(const QString &code) { m_keptCode = code; }
    // A blank name becomes the home currency, so compute always has a currency to look up.
    void setMoneyName(const QString &name) { m_moneyName = name.trimmed().isEmpty() ? kHomeCurrency : name.trimmed(); }
    QString defaultMoney() const { return m_options.defaultMoney; }
    QString moneyName() const { return m_moneyName; }
    // Lines take part only when the template shows the first line's price or amount box; otherwise
    // the total comes from what was typed.
    bool linesInUse() const { return shown(QStringLiteral("zdDJ1")) || shown(QStringLiteral("zdJE1")); }
    int lines() const { return m_lines; }

    // A line without an amount but with a quantity or a price is computed.
    bool computeLine(int line, QString *error)
    {
        const QString quantity = text(numbered("zdSL", line)).trimmed();
        const QString price = text(numbered("zdDJ", line)).trimmed();
        // A typed amount stands and a line with neither quantity nor price stays empty. zdSL1 "3"
        // with zdDJ1 "2.5" gives zdJEXX1 "7.5"; a lone price "4" gives "4", as an empty quantity
        // counts 1.
        if (!text(numbered("zdJEXX", line)).trimmed().isEmpty() || (quantity.isEmpty() && price.isEmpty()))
            return true;
        const LineAmount amount = lineAmount(quantity, price);
        if (!amount.ok()) {
            *error = amount.error;
            return false;
        }
        setText(numbered("zdJEXX", line), amount.amount);
        return true;
    }

    // Everything the window fills from the typed values; `typedTotal` stands
    // when no lines make the total.
    std::optional<InvoiceBill> compute(const QString &typedTotal, QString *error)
    {
        m_bill.moneyCode = refdata::Currencies(m_core.db()).getMoneyCodeByName(m_moneyName);
        AmountLook look = m_options.look;
        look.currencyName = m_moneyName;
        look.currencyCode = m_bill.moneyCode;

        QStringList counted;
        for (int line = 1; line <= m_lines; ++line) {
            const QString typedBox = numbered("zdJEXX", line);
            const QString typed = text(typedBox).trimmed();
            // lineLook gives the display text and digit boxes; an invalid line writes nothing
            // back, yet its typed amount can still be counted.
            const LineLook shownLine = lineLook(line, typed, text(numbered("zdSFNR", line)), look);
            if (!shownLine.invalid) {
                setText(typedBox, typed);
                setText(numbered("zdJE", line), shownLine.shown);
                for (auto it = shownLine.boxes.cbegin(); it != shownLine.boxes.cend(); ++it)
                    setText(it.key(), it.value());
            }
            if (!typed.isEmpty() && lineCounted(line))
                counted << typed;
        }
        QString totalText = typedTotal;
        // With lines in use, the sum of the counted lines replaces typedTotal; a message from
        // sumLines stops the whole computation.
        if (linesInUse()) {
            const SumResult sum = sumLines(counted, m_options.digitLimit, m_form);
            if (!sum.message.isEmpty()) {
                *error = sum.message;
                return std::nullopt;
            }
            totalText = sum.total;
        }
        const TotalLook total = totalLook(totalText, look, m_form);
        if (!total.message.isEmpty()) {
            *error = total.message;
            return std::nullopt;
        }
        setText(control::total, total.plain);
        setText(control::totalShown, total.shown);
        setText(control::capital, total.capital);
        for (auto it = total.boxes.cbegin(); it != total.boxes.cend(); ++it)
            setText(it.key(), it.value());
        // A zero total clears the typed total box, while the plain, shown and capital totals are
        // still written.
        if (total.zero)
            setText(control::totalInput, QString());

        if (m_form == InvoiceForm::Receipt) {
            // A kept code is printed unchanged, so a reprint shows the first print's code; only an
            // empty kept code draws a new one.
            QRandomGenerator random = QRandomGenerator::securelySeeded();
            setText(QStringLiteral("zdCodeAuto"),
                    m_keptCode.isEmpty()
                        ? verificationCode(m_options.codeLength, m_options.codeGroup, m_options.codeSeeds, random)
                        : m_keptCode);
            // The counterfoil repeats what its sources show, the customer's prompt aside.
            const auto copy = [this](const QString &source, const QString &copyName) {
                const BillField *field = findField(m_kind.fields, source);
                // A source not in the kind's fields is copied as its raw text; a known one goes
                // through valueOf first.
                setText(copyName, field ? field->valueOf(text(source)) : text(source));
            };
            for (int n = 1; n <= 3; ++n)
                copy(numbered("zdDef", n), numbered("cgDef", n));
            for (int line = 1; line <= m_lines; ++line) {
                copy(numbered("zdJE", line), numbered("cgJE", line));
                copy(numbered("zdSFNR", line), numbered("cgSFNR", line));
            }
            copy(control::customer, QStringLiteral("cgGKMC"));
            copy(QStringLiteral("SKRen"), QStringLiteral("cgSKRen"));
            // The counterfoil total takes the shown total directly, since cgHJJE has no source
            // control to copy.
            setText(QStringLiteral("cgHJJE"), total.shown);
        }
        // Dates and values are written last, because fillValues reads every text set above.
        writeDates();
        fillValues();
        // The bill is moved out, leaving m_bill emptied; a second compute would start from a
        // moved-from bill.
        return std::move(m_bill);
    }

    // Everything the export window fills from the typed values at `rate`: the
    // line amounts, the foreign and RMB totals with their capitals, the FOB
    // totals and the currency name. What the window would show a message about
    // (a quantity or price, a FOB value or the rate not readable) refuses.
    std::optional<InvoiceBill> computeExport(const QString &rate, QString *error)
    {
        m_bill.moneyCode = refdata::Currencies(m_core.db()).getMoneyCodeByName(m_moneyName);
        ExportLook look = m_options.exportLook;
        look.currencyName = m_moneyName;
        look.currencyCode = m_bill.moneyCode;
        // The currency name is written first, so the printed name matches the look passed to the
        // totals.
        setText(QStringLiteral("zdWaiBiName"), m_moneyName);

        QStringList sums;
        QStringList fobValues;
        for (int line = 1; line <= m_lines; ++line) {
            // Quantities are cut to kExportQuantityLength and written back before the sum, so the
            // printed and computed quantities agree.
            setText(numbered("zdAmount", line), text(numbered("zdAmount", line)).left(kExportQuantityLength));
            const ExportLine sum =
                exportLineSum(text(numbered("zdAmount", line)).trimmed(), text(numbered("zdPrice", line)).trimmed());
            // The first line that cannot be read stops the computation, and its message is
            // returned.
            if (!sum.error.isEmpty()) {
                *error = sum.error;
                return std::nullopt;
            }
            setText(numbered("zdSum", line), sum.amount);
            sums << sum.amount;
            fobValues << text(numbered("zdD2Price", line));
        }
        const ExportTotals sales = exportTotals(sums, rate, look);
        if (!sales.message.isEmpty() || !sales.rateMessage.isEmpty()) {
            *error = sales.message.isEmpty() ? sales.rateMessage : sales.message;
            return std::nullopt;
        }
        // The cleaned rate is written back and also passed to fobTotals, so the sales and FOB RMB
        // totals use the same rate.
        setText(control::rate, sales.cleanedRate);
        setText(QStringLiteral("zdWaiHJXX"), sales.foreign);
        setText(QStringLiteral("ZDWAIHJDX"), sales.foreignCapital);
        setText(QStringLiteral("zdRmbHJXX"), sales.rmb);
        setText(QStringLiteral("zdRmbHJDX"), sales.rmbCapital);
        const FobTotals fob = fobTotals(fobValues, sales.cleanedRate, look);
        if (!fob.message.isEmpty() || !fob.rateMessage.isEmpty()) {
            *error = fob.message.isEmpty() ? fob.rateMessage : fob.message;
            return std::nullopt;
        }
        setText(QStringLiteral("zdFobWaiHJXX"), fob.foreign);
        setText(QStringLiteral("zdFobRmbHJXX"), fob.rmb);
        writeDates();
        fillValues();
        return std::move(m_bill);
    }

private:
    // The option box of a DEFCHECK name, or -1.
    static int optionBox(const QString &name)
    {
        static const QString prefix = QStringLiteral("DEFCHECK");
        if (!name.startsWith(prefix, Qt::CaseInsensitive))
            return -1;
        bool ok = false;
        // "DEFCHECK3" gives 3, while "defcheck" alone or "DEFCHECKx" gives -1, since an empty or
        // non-numeric tail fails toInt.
        const int n = name.mid(prefix.size()).toInt(&ok);
        return ok ? n : -1;
    }

    // The date boxes and the date line in the template's date format; the
    // receipt's counterfoil repeats the line.
    void writeDates()
    {
        // Without a valid date every box and both date lines are emptied rather than left holding
        // old values.
        const DateBoxes boxes = m_date.isValid() ? receiptDateBoxes(m_date, m_options.twoDigitYear) : DateBoxes{};
        for (const BillField &box : dateBoxFields(m_kind.fields))
            setText(box.name, boxes.of(box.dateBox));
        const QString dateLine =
            m_date.isValid() ? billDateLine(QDateTime(m_date, QTime::currentTime()), m_options.dateFormat) : QString();
        setText(control::dateLine, dateLine);
        setText(control::dateLineCopy, dateLine);
    }

    // On the receipt a line counts towards the total only while the form shows it.
    bool lineCounted(int line) const
    {
        // Freight and export lines always count; a receipt line counts when the template shows its
        // amount (zdJEn) or its zdYn box.
        return m_form == InvoiceForm::Freight || shown(numbered("zdJE", line)) || shown(numbered("zdY", line));
    }

    // What the print engine reads: the printed controls with whether the form shows them.
    void fillValues()
    {
        QSet<QString> dates;
        for (const BillField &box : dateBoxFields(m_kind.fields))
            dates.insert(box.name.toUpper());
        // These names are upper-cased to match the comparison below.
        dates << control::dateLine.toUpper() << control::dateLineCopy.toUpper();
        for (const BillField &f : m_kind.fields) {
            if (!f.isInput() || !f.printed)
                continue;
            // With date printing off, the date boxes and both date lines are still stored but
            // marked as not on the form.
            const bool onForm = shown(f.name) && (m_options.printDate || !dates.contains(f.name.toUpper()));
            QString value = f.valueOf(text(f.name));
            // A memo prints its lines as the window hands them over, ended by CR LF.
            if (f.control == BillField::Control::Memo)
                value = value.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                            .split(QLatin1Char('\n'))
                            .join(QStringLiteral("\r\n"));
            m_bill.values.set(f.name, value, onForm);
        }
        const QList<bool> ticks = ticksFromOptionsText(m_captions, m_ticked);
        // Only option boxes the template shows are written.
        for (const QString &name : std::as_const(m_shown)) {
            const int box = optionBox(name);
            if (box < 0)
                continue;
            // A box with a caption takes its tick from the options text; a box beyond the captions
            // falls back to the template's start ticks.
            const bool ticked = box < m_captions.size() ? ticks.value(box) : m_startTicks.contains(box);
            m_bill.values.set(name, ticked ? QStringLiteral("√") : QString(), true);
        }
    }

    app::AppCore &m_core;
    // Held by reference, so the kind must outlive the sheet; the kinds here come from the shared
    // kind functions.
    const BillKind &m_kind;
    InvoiceForm m_form;
    int m_lines;
    TemplateOptions m_options;
    QStringList m_captions;
    // Control texts keyed by upper-cased control name.
    QHash<QString, QString> m_texts;
    QString m_keptCode;
    QSet<QString> m_shown;
    // Option box numbers whose DEFCHECK control had a start value in the template.
    QSet<int> m_startTicks;
    QDate m_date;
    // The stored option text that ticksFromOptionsText turns into one tick per caption.
    QString m_ticked;
    QString m_moneyName = kHomeCurrency;
    InvoiceBill m_bill;
};

} // namespace

// Returns null when the name matches none of the three invoice kinds.
const BillKind *invoiceKindNamed(const QString &name)
{
    for (const BillKind *kind : {&receiptKind(), &freightInvoiceKind(), &exportInvoiceKind()})
        if (kind->name == name)
            return kind;
    return nullptr;
}

std::optional<InvoiceBill> loadSavedInvoice(app::AppCore &core, const BillKind &kind, qint64 id, QString *error)
{
    QString reason;
    BillStore store(core.db(), kind.historyTable);
    const std::optional<QHash<QString, QString>> row = store.load(id, &reason);
    if (!row) {
        *error = reason.isEmpty() ? QStringLiteral("没有流水号为%1的%2").arg(id).arg(kind.name) : reason;
        return std::nullopt;
    }
    QString savedName;
    for (const BillField &f : kind.fields)
        if (f.control == BillField::Control::TemplateChoice)
            savedName = row->value(f.column);
    templates::TemplateCatalog catalog(core.db(), core.dialogs(), core.store());
    int templateId = catalog.idByName(kind.name, savedName);
    // Lookup by kind and name comes first; otherwise a template whose full name matches is used,
    // but only when it belongs to the same kind.
    if (templateId <= 0)
        if (const auto byFullName = catalog.templateByFullName(savedName); byFullName && byFullName->kind == kind.name)
            templateId = byFullName->id;
    const std::optional<templates::TemplateRow> tpl = templateId > 0 ? catalog.templateById(templateId) : std::nullopt;
    if (!tpl) {
        *error = QStringLiteral("%1模板(%2)不存在或被重命名了").arg(kind.name, savedName);
        return std::nullopt;
    }

    InvoiceSheet sheet(core, kind);
    // The template is applied before the row's values, so the saved texts overwrite the template's
    // start values and the default issuer.
    if (!sheet.useTemplate(*tpl, error))
        return std::nullopt;
    bool dated = false;
    for (const BillField &f : readBackFields(kind.fields)) {
        const QString value = row->value(f.column);
        if (f.control == BillField::Control::OptionBoxes) {
            sheet.setOptionsText(value);
        } else if (f.control == BillField::Control::DatePicker) {
            const QDate date = dateFromText(value);
            sheet.setDate(date);
            // Only a valid saved date counts, so an unreadable date falls through to the check
            // below.
            dated = date.isValid();
        } else {
            sheet.setText(f.name, value);
        }
    }
    // A registered number not used yet is dated today.
    if (!dated && !kind.stateColumn.isEmpty() && opensFillable(row->value(kind.stateColumn)))
        sheet.setDate(QDate::currentDate());
    if (isReceipt(kind)) {
        // The saved seller replaces the issuer useTemplate set, so a reprint shows the company as
        // first printed.
        sheet.setParty(BillField::Party::Own, savedSeller(kind.fields, *row, refdata::PersonStore(core.db())));
        sheet.keepCode(row->value(QStringLiteral("验证码")));
    }
    if (isExport(kind)) {
        for (const BillField::Party party : {BillField::Party::Own, BillField::Party::Partner}) {
            const QString name = sheet.text(partyControl(kind.fields, party, refdata::Person::FullName));
            const QHash<QString, QString> details =
                unsavedPartyDetails(kind.fields, party, lastEntryNamed(core.db(), name));
            for (auto it = details.cbegin(); it != details.cend(); ++it)
                sheet.setText(it.key(), it.value());
        }
        // A registered number not filled in yet has its number in 发票编号 only.
        if (sheet.text(QStringLiteral("zdCheckNo")).isEmpty())
            sheet.setText(QStringLiteral("zdCheckNo"), row->value(QStringLiteral("发票编号")));
        const QString currency = row->value(QStringLiteral("币种")).trimmed();
        // A row without a currency takes the template's default currency.
        sheet.setMoneyName(currency.isEmpty() ? sheet.defaultMoney() : currency);
        const QString rate =
            openedRate(row->value(QStringLiteral("当期汇率")), keptRate(core.options(), sheet.moneyName()));
        return sheet.computeExport(rate, error);
    }
    // A blank saved currency becomes the home currency inside setMoneyName.
    sheet.setMoneyName(row->value(QStringLiteral("币种")));
    for (int line = 1; line <= sheet.lines(); ++line)
        if (!sheet.computeLine(line, error))
            return std::nullopt;
    // The saved total is used only when the template shows no lines; otherwise compute sums the
    // lines.
    return sheet.compute(row->value(QStringLiteral("合计金额")), error);
}

std::optional<InvoiceBill> invoiceFromValues(app::AppCore &core, const BillKind &kind, int templateId,
                                             const print::ValueSource &given, QString *error)
{
    templates::TemplateCatalog catalog(core.db(), core.dialogs(), core.store());
    const std::optional<templates::TemplateRow> tpl = catalog.templateById(templateId);
    // A template of another kind is refused as well, with the same message as a missing one.
    if (!tpl || tpl->kind != kind.name) {
        *error = QStringLiteral("%1模板(%2)不存在或被重命名了").arg(kind.name).arg(templateId);
        return std::nullopt;
    }
    InvoiceSheet sheet(core, kind);
    if (!sheet.useTemplate(*tpl, error))
        return std::nullopt;
    // A value given stands for what the user typed; the computed boxes are the window's.
    for (const BillField &f : kind.fields) {
        // Read-only and non-input controls ignore given values, and a given value that is not
        // shown leaves the template's start value in place.
        if (!f.isInput() || f.readOnly)
            continue;
        const print::FieldValue v = given.value(f.name);
        if (v.shown)
            sheet.setText(f.name, v.text);
    }
    const QStringList captions = optionCaptions(tpl->checkBoxes);
    QList<bool> ticks;
    for (int i = 0; i < captions.size(); ++i)
        ticks << !given.value(QStringLiteral("DEFCHECK%1").arg(i)).text.trimmed().isEmpty();
    sheet.setOptionsText(tickedOptionsText(captions, ticks));
    const QDate typedDate = dateFromText(given.value(control::dateLine).text);
    // An unreadable or missing date line gives today.
    sheet.setDate(typedDate.isValid() ? typedDate : QDate::currentDate());
    sheet.setMoneyName(sheet.defaultMoney());
    if (isExport(kind)) {
        // The typed rate is passed with the rate kept for the template's default currency, and
        // openedRate picks between them.
        const QString rate = openedRate(given.value(control::rate).text, keptRate(core.options(), sheet.moneyName()));
        return sheet.computeExport(rate, error);
    }
    for (int line = 1; line <= sheet.lines(); ++line) {
        // The line amount as typed over its display.
        const print::FieldValue amount = given.value(numbered("zdJE", line));
        if (amount.shown && !amount.text.trimmed().isEmpty()) {
            // The line amount typed over its display is normalized and checked with parseFen, then
            // moved to zdJEXXn so computeLine leaves the line as typed.
            const QString typed = normalizeDigits(amount.text);
            if (!parseFen(typed)) {
                *error = numbered("zdJE", line) + QStringLiteral(": ") + kBadLineAmount;
                return std::nullopt;
            }
            sheet.setText(numbered("zdJEXX", line), typed);
        }
        if (!sheet.computeLine(line, error))
            return std::nullopt;
    }
    QString total = given.value(control::total).text;
    // The plain total is preferred, and the shown total is used only when the plain one is blank.
    if (total.trimmed().isEmpty())
        total = given.value(control::totalShown).text;
    return sheet.compute(normalizeDigits(total), error);
}

} // namespace moque::entry
