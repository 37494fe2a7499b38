/*
 * Runs one print job on a device through its states: prepare loads the template, items, fields and
 * kind rules and sets the ready flag; begin opens the device and builds the item renderer; send
 * draws bills; finish or abort closes the job. Every step checks m_ready, which is copied into the
 * session's printerReady; after prepare, every step also checks m_open, true only between a
 * successful begin and finish or abort. Template and device failures show a warning dialog, while
 * a declined paper check or a cancelled set-up says nothing.
 */
#include "app/PrintJob.h"

#include "app/AppCore.h"
#include "common/Dialogs.h"
#include "templates/PrintItemStore.h"
#include "templates/TemplateCatalog.h"

#include <QSqlQuery>

namespace moque::app {

using print::BillRenderer;
using print::ItemRenderer;
using print::KindRules;
using print::PageSetup;
using print::PrintDevice;
using print::ValueSource;

namespace {
const QString deviceFailure = QStringLiteral("打印出错，请检查打印机是否可用！");
}

PrintJob::PrintJob(AppCore &core, PrintDevice &device)
    : m_core(core)
    , m_dialogs(core.dialogs())
    , m_device(device)
{
}

PrintJob::~PrintJob()
{
    // An open job is abandoned on the device, not left running.
    if (m_open)
        abort();
}

void PrintJob::setReady(bool ready)
{
    m_ready = ready;
    m_core.session().printerReady = ready;
}

void PrintJob::failDevice()
{
    const QString reason = m_device.errorText();
    // A device that is not a printer and has its own error text shows that text alone; otherwise
    // the generic message is shown, with the reason on a second line when there is one.
    if (!m_device.isPrinter() && !reason.isEmpty())
        fail(reason);
    else
        fail(reason.isEmpty() ? deviceFailure : deviceFailure + QLatin1Char('\n') + reason);
}

void PrintJob::fail(const QString &message)
{
    m_dialogs.message(message, QStringLiteral("提示"), Dialogs::Icon::Warning);
}

bool PrintJob::prepare(int templateId, const QString &templateName)
{
    setReady(false);
    templates::PrintItemStore store(m_core.db());
    templates::TemplateCatalog catalog(m_core.db(), m_dialogs, m_core.store());
    const std::optional<templates::TemplateRow> row = catalog.templateById(templateId);
    // With no template row, a query that can return no rows tells a broken connection from a
    // template never set up: only whether it runs matters.
    if (!row && !QSqlQuery(m_core.db()).exec(QStringLiteral("select 1 from CKTypeTable where 1>2"))) {
        fail(QStringLiteral("Err:数据库连接错误，无法取得整体打印偏移量！"));
        return false;
    }
    if (!row) {
        fail(QStringLiteral("Err:\"") + templateName + QStringLiteral("\"没有进行初始化，无法取得整体打印偏移量！"));
        return false;
    }
    m_template = *row;
    m_items = store.itemsOf(templateId);
    m_fields = store.printableFields(m_template.kind);
    // A template without print items, or a kind without fields, is what a damaged file looks like.
    if (m_items.isEmpty() || m_fields.isEmpty()) {
        // Preparation stops only when damage is reported; otherwise empty items or fields are let
        // through.
        if (const QString damage = m_core.damageFound(); !damage.isEmpty()) {
            fail(damage);
            return false;
        }
    }
    m_rules = KindRules::forKind(m_template.kind);
    m_moneyCellWidth = m_rules.usesMoneyCode ? store.getCellsWidth(templateId, QStringLiteral("zdQY"), 35,
                                                                   QStringLiteral("zdBY"))
                                             : 0;
    setReady(true);
    // Cancelling the set-up prints nothing and says nothing.
    if (m_core.session().params.popPrinterSetup && m_printerSetup)
        setReady(m_printerSetup(m_template.landscape()));
    return m_ready;
}

bool PrintJob::begin(int copies, const QString &title)
{
    if (!m_ready)
        return false;
    // A count of 0 becomes 1, and 80 with a kind maximum of 50 becomes 50.
    m_copies = qMax(1, copies);
    if (m_rules.maxCopies > 0)
        m_copies = qMin(m_copies, m_rules.maxCopies);
    PageSetup setup;
    setup.landscape = m_device.landscapeChosen().value_or(m_template.landscape());
    setup.paperWidth = m_template.effectivePaperWidth();
    setup.paperHeight = m_template.effectivePaperHeight();
    setup.copies = m_copies;
    setup.title = title;
    // Paper is checked only when the device reports it; if the printed area does not fit, the
    // callback or the user decides, and a refusal aborts without a message.
    if (const std::optional<print::PrinterPaper> paper = m_device.setUpPaper(setup)) {
        const print::PaperFit fit(print::formOnPage(setup), *paper, printedArea());
        const bool print = fit.holds()
            || (m_paperShort ? m_paperShort(fit) : m_dialogs.ask(fit.question(), QStringLiteral("提示"),
                                                                  Dialogs::Icon::Warning));
        if (!print) {
            setReady(false);
            m_device.abort();
            return false;
        }
    }
    if (!m_device.begin(setup)) {
        setReady(false);
        failDevice();
        m_device.abort();
        return false;
    }
    m_open = true;
    m_pageUsed = false;
    // The renderer draws on the canvas of the job that has just opened.
    m_renderer = std::make_unique<ItemRenderer>(*m_device.canvas(), &m_dialogs);
    m_renderer->setMoneyCellWidth(m_moneyCellWidth);
    return true;
}

QRectF PrintJob::printedArea() const
{
    // Each printed item's box on the page, shifted with the whole template; a
    // box of no size is as wide as a character and a line high.
    QRectF area;
    for (const templates::PrintItem &item : m_items.items()) {
        if (item.needPrint != 1)
            continue;
        // Points become millimetres: a 9-point font gives 9 × 25.4 / 72 ≈ 3.18 mm. Positions are
        // in tenths of a millimetre: x 150 with xMove 20 starts at 17 mm.
        const double character = qMax(item.fontSize, item.breakFontSize) * 25.4 / 72;
        area |= QRectF((item.x + m_template.xMove) / 10.0, (item.y + m_template.yMove) / 10.0,
                       item.width > 0 ? item.width / 10.0 : character, item.height > 0 ? item.height / 10.0 : character);
    }
    return area;
}

QString PrintJob::titleFor(const QString &bills) const
{
    QString title = QStringLiteral("墨雀打印-") + m_template.fullName;
    if (!bills.trimmed().isEmpty())
        title += QLatin1Char('-') + bills.trimmed();
    return title;
}

bool PrintJob::send(const ValueSource &values, const QString &moneyCode)
{
    if (!m_ready || !m_open)
        return false;
    if (m_rules.usesMoneyCode)
        m_renderer->setMoneyCode(moneyCode);
    BillRenderer bill(*m_renderer, m_fields, m_items, m_rules, m_template.xMove, m_template.yMove);
    // A device that makes copies itself gets one rendering; otherwise each copy is drawn on its
    // own page.
    const int pages = m_device.makesCopies() ? 1 : m_copies;
    bool ok = true;
    for (int copy = 0; copy < pages; ++copy) {
        if (copy > 0 && !newPage())
            return false;
        // Every copy is drawn even after one fails; ok only records the failure.
        ok = bill.render(values) && ok;
    }
    m_pageUsed = true;
    return ok;
}

bool PrintJob::newPage()
{
    if (!m_ready || !m_open)
        return false;
    if (!m_device.newPage()) {
        failDevice();
        abort();
        return false;
    }
    return true;
}

bool PrintJob::finish()
{
    if (!m_ready || !m_open)
        return false;
    // Readiness is cleared, so the next job needs prepare again.
    m_renderer.reset();
    m_open = false;
    setReady(false);
    if (!m_device.end()) {
        failDevice();
        m_device.abort();
        return false;
    }
    return true;
}

void PrintJob::abort()
{
    // Both flags are reset, so send, newPage and finish refuse until prepare and begin succeed
    // again.
    m_renderer.reset();
    m_device.abort();
    m_open = false;
    setReady(false);
}

} // namespace moque::app
