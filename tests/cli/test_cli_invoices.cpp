// Receipts, freight and export invoices printed from a shell: saved bills
// (waybills too) reprinted and bills given per field, with their digits in their boxes, the
// same words at the same places as their windows print, and clear refusals.

#include "app/FontSetup.h"
#include "refdata/PersonStore.h"
#include "support/CliRun.h"
#include "support/PdfText.h"
#include "support/TestData.h"
#include "support/TestFiles.h"
#include "support/Widgets.h"
#include "templates/TemplateCache.h"
#include "templates/TemplateCatalog.h"
#include "ui/entry/ExportInvoiceWindow.h"
#include "ui/entry/FreightInvoiceWindow.h"
#include "ui/entry/ReceiptWindow.h"
#include "ui/entry/WaybillWindow.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QTest>

#include <optional>

using namespace moque;

namespace {

// These kind names are both the text before the colon in --saved and the keys of kindData.
const QString kReceipt = QStringLiteral("普通发票收据");
const QString kFreight = QStringLiteral("国际货运发票");
const QString kExport = QStringLiteral("出口商品发票");
// An address book entry with bank details.
const QString kBookedBuyer = QStringLiteral("港湾贸易有限公司");
const QString kWaybill = QStringLiteral("快递单");
// These numbers are CheckTypeID values, used by placeOf to find item boxes and by setOptions to
// pick the template.
constexpr int kReceiptTemplate = 3; // 普通发票收据（通用收据）
constexpr int kFreightTemplate = 4; // 国际货运发票（国际货运代理发票）
constexpr int kExportTemplate = 5;  // 出口商品发票（通用出口发票）
constexpr int kWaybillTemplate = 1; // 快递单（通用快递单）

// Where each kind keeps its bills, the display name of its template and the template's number.
struct KindData
{
    // The history table that saveBill inserts into and reads the new 流水号 back from.
    QString table;
    // Written as 模板种类 unless the saved columns name one themselves.
    QString templateName;
    int templateId;
};
// Any kind that matches none of the first three gets the export invoice's data.
KindData kindData(const QString &kind)
{
    if (kind == kReceipt)
        return {QStringLiteral("DataCheckReceipt"), QStringLiteral("通用收据"), kReceiptTemplate};
    if (kind == kFreight)
        return {QStringLiteral("DataCheckIntel"), QStringLiteral("国际货运代理发票"), kFreightTemplate};
    if (kind == kWaybill)
        return {QStringLiteral("DataKDDTable"), QStringLiteral("通用快递单"), kWaybillTemplate};
    return {QStringLiteral("DataCKSPTable"), QStringLiteral("通用出口发票"), kExportTemplate};
}

// "name=value" pairs of a data row.
QList<QPair<QString, QString>> pairs(const QStringList &list)
{
    // Each item is split at its first '=', so a value may hold further '=' or line breaks. For
    // example, "当期汇率=100:785.5" gives ("当期汇率", "100:785.5").
    QList<QPair<QString, QString>> result;
    for (const QString &item : list) {
        const qsizetype at = item.indexOf(QLatin1Char('='));
        result.append({item.left(at), item.mid(at + 1)});
    }
    return result;
}

// Text taken from a PDF can name 角 and 民 by their radical look-alikes.
QString plainText(QString text)
{
    // Used only where the export invoice's printed words are compared, so capitals such as 伍角 or
    // 人民币 match the expected text.
    return text.replace(QChar(0x2EC6), QChar(0x89D2)).replace(QChar(0x2EA0), QChar(0x6C11));
}

QString wordsText(const QList<test::PdfWord> &words)
{
    QStringList texts;
    for (const test::PdfWord &w : words)
        texts << QStringLiteral("%1@%2,%3").arg(w.text).arg(w.x, 0, 'f', 1).arg(w.y, 0, 'f', 1);
    return texts.join(QLatin1Char(' '));
}

} // namespace

// m_data is rebuilt for each test function and row by init() and dropped by cleanup(). m_out lives
// for the whole run, so each test removes its PDF before printing.
class TestCliInvoices : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestData> m_data;
    QTemporaryDir m_out;

    // The command line is pointed at the test data's own directory, so it reads what saveBill and
    // setOptions wrote.
    test::CliRun cli(const QStringList &args) const
    {
        return test::runCli(QStringList{QStringLiteral("--data-dir"), m_data->tempDir.path()} + args);
    }

    // A saved bill of the kind's history table with the given columns; its 流水号.
    int saveBill(const QString &kind, const QStringList &columns)
    {
        const QString table = kindData(kind).table;
        // Waybills keep no bill state.
        QStringList names;
        QVariantList values;
        if (kind != kWaybill) {
            names << QStringLiteral("票据状态");
            values << QStringLiteral("已用");
        }
        // A bill that names its own 模板种类 (the "template gone" refusal uses 旧收据) keeps it;
        // otherwise the kind's template name is added.
        bool named = false;
        for (const auto &[column, value] : pairs(columns)) {
            // Columns are double-quoted as SQL identifiers, while values go in as bound
            // parameters.
            names << QLatin1Char('"') + column + QLatin1Char('"');
            values << value;
            named = named || column == QLatin1String("模板种类");
        }
        if (!named) {
            names << QStringLiteral("模板种类");
            values << kindData(kind).templateName;
        }
        // One placeholder per column; three names give "?,?,?".
        const QString marks = QStringList(QList<QString>(names.size(), QStringLiteral("?"))).join(QLatin1Char(','));
        // A failed insert returns 0, and every caller checks that the id is above 0.
        if (!m_data->exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(table, names.join(QLatin1Char(',')), marks),
                          values))
            return 0;
        // The new bill is taken to be the one with the highest 流水号 in its table.
        return m_data->scalar(QStringLiteral("select max(流水号) from %1").arg(table)).toInt();
    }

    // Remembers print options of a template as 记住选项 does.
    bool setOptions(int templateId, const QStringList &options)
    {
        // The catalog and cache work on the test's database and data directory. The first option
        // the cache refuses makes this return false, and with no options only the ini file is
        // rebuilt.
        templates::TemplateCatalog catalog(m_data->db(), m_data->dialogs, m_data->core->store());
        templates::TemplateCache cache(catalog, m_data->dialogs, m_data->core->dir());
        for (const auto &[name, value] : pairs(options))
            if (!cache.setCheckConfigByName(templateId, name, value))
                return false;
        return cache.buildCheckIniFile(templateId);
    }

    // Where the template prints an item: the middle of its box and its top, in points.
    struct ItemPlace
    {
        // All four are in points, converted from the template's tenths; left and right are the
        // box's edges.
        double centre = 0;
        double top = 0;
        double left = 0;
        double right = 0;
    };
    // A digit sits in the middle of its box; a wider text (a currency code) covers the middle.
    static bool inBox(const test::PdfWord &word, const QString &value, const ItemPlace &place)
    {
        if (word.text != value || qAbs(word.y - place.top) > test::tenthsToPoints(10))
            return false;
        if (value.size() > 1)
            return word.x <= place.centre && place.centre <= word.x + word.width;
        return qAbs(word.x + word.width / 2 - place.centre) <= test::tenthsToPoints(2);
    }
    // The box is the control's CtlX/CtlY shifted by the template's XMove/YMove. Names match
    // regardless of case, and only items marked NeedPrint=1 count. Example: CtlX 100, XMove 5,
    // CtlW 41 gives left 105, centre 125 (41/2 is 20 in integer division) and right 146, in
    // tenths.
    std::optional<ItemPlace> placeOf(int templateId, const QString &name)
    {
        QSqlQuery q(m_data->db());
        q.prepare(QStringLiteral("select c.CtlX,c.CtlY,c.CtlW,t.XMove,t.YMove from ckControl c join CKTypeTable t "
                                 "on t.CheckTypeID=c.CheckTypeID where c.CheckTypeID=? and upper(c.CtlName)=? "
                                 "and c.NeedPrint=1"));
        q.addBindValue(templateId);
        q.addBindValue(name.toUpper());
        if (!q.exec() || !q.next())
            return std::nullopt;
        const int left = q.value(0).toInt() + q.value(3).toInt();
        return ItemPlace{test::tenthsToPoints(left + q.value(2).toInt() / 2),
                         test::tenthsToPoints(q.value(1).toInt() + q.value(4).toInt()), test::tenthsToPoints(left),
                         test::tenthsToPoints(left + q.value(2).toInt())};
    }

    // Prints the window's bill into a PDF as 单张打印 does.
    bool printFromWindow(ui::EntryWindow &w, const QString &path)
    {
        // The path is queued as the answer to the window's file dialog before the print button is
        // clicked. Success means only that the file now exists.
        m_data->dialogs.files.enqueue(path);
        test::click(&w, "btPrint1");
        return QFile::exists(path);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Font substitutions are installed once, before any window prints a bill.
        app::installFontSubstitutions();
        QVERIFY(m_out.isValid());
    }
    void init()
    {
        m_data = std::make_unique<test::TestData>();
        QVERIFY(m_data->open());
        // Names the session's bill printer PDF for the window prints in windowAndCliPrintAlike.
        m_data->core->session().billPrinterName = QStringLiteral("PDF");
    }
    void cleanup() { m_data.reset(); }

    // Worked example for the first row: 3 × 41.23 = 123.69. That fills 佰 1, 拾 2, 元 3, 角 6, 分 9 on
    // the line and in the total. The capitals read 零 for the three highest places, then 壹贰叁陆玖.
    void digitsPrintInTheirBoxes_data()
    {
        QTest::addColumn<bool>("saved");          // a saved receipt, else values given per field
        QTest::addColumn<QStringList>("bill");    // saved columns, or field names of the values file
        QTest::addColumn<QStringList>("options"); // the template's remembered options
        QTest::addColumn<QStringList>("boxes");   // what each digit box prints

        QTest::newRow("saved, amount from quantity and price")
            << true << QStringList{"收费内容1=咨询费", "数量1=3", "单价1=41.23", "出票日期=2026-03-05"} << QStringList{}
            << QStringList{"zdBY1=1",   "zdSY1=2",   "zdY1=3",    "zdJ1=6",    "zdF1=9",   "zdBY6=1",
                           "zdSY6=2",   "zdY6=3",    "zdJ6=6",    "zdF6=9",    "zddxSW=零", "zddxWY=零",
                           "zddxQY=零", "zddxBY=壹", "zddxSY=贰", "zddxY=叁", "zddxJ=陆",  "zddxF=玖"};
        QTest::newRow("saved in US dollars, the code before each amount")
            << true << QStringList{"收费内容1=咨询费", "单价1=41.23", "金额1=41.23", "币种=美元"}
            << QStringList{"cfgJENeedSheep=1"}
            << QStringList{"zdBY1=USD", "zdSY1=4", "zdY1=1", "zdJ1=2", "zdF1=3", "zdBY6=USD", "zdSY6=4", "zddxSY=肆"};
        QTest::newRow("given, a computed line and a typed one")
            << false << QStringList{"zdSFNR1=咨询费", "zdSL1=2", "zdDJ1=150", "zdSFNR2=设计费", "zdJE2=￥1,005.3"}
            << QStringList{}
            << QStringList{"zdBY1=3",   "zdSY1=0",   "zdY1=0",    "zdJ1=0",    "zdF1=0",    "zdQY2=1",
                           "zdBY2=0",   "zdSY2=0",   "zdY2=5",    "zdJ2=3",    "zdF2=0",    "zdQY6=1",
                           "zdBY6=3",   "zdSY6=0",   "zdY6=5",    "zdJ6=3",    "zdF6=0",    "zddxSW=零",
                           "zddxWY=零", "zddxQY=壹", "zddxBY=叁", "zddxSY=零", "zddxY=伍", "zddxJ=叁", "zddxF=零"};
        // 2 × 3.5 = 7.00 in remembered US dollars: the code takes the box left of the highest
        // digit, here 拾 before 元 7.
        QTest::newRow("given on a template remembering US dollars")
            << false << QStringList{"zdSL1=2", "zdDJ1=3.5"} << QStringList{"cfgDefaultMoney=美元", "cfgJENeedSheep=1"}
            << QStringList{"zdSY1=USD", "zdY1=7", "zdJ1=0", "zdF1=0", "zdSY6=USD", "zdY6=7", "zddxY=柒"};
        // 100 × 123.45 = 12,345.00; the ten-thousands form adds a 万 box for the leading 1.
        QTest::newRow("given on a ten-thousands form")
            << false << QStringList{"zdSL1=100", "zdDJ1=123.45"} << QStringList{"cfgJEDXFormat=00000.00 万位发票"}
            << QStringList{"zdWY1=1", "zdQY1=2", "zdBY1=3", "zdSY1=4", "zdY1=5", "zdJ1=0", "zdF1=0", "zddxWY=壹"};
    }
    // Each digit of an amount lands in the middle of its box on paper.
    void digitsPrintInTheirBoxes()
    {
        // A saved row is stored and printed by --saved "普通发票收据:<流水号>"; a given row is written as a
        // JSON object and printed by --template. Every listed box must find its value in the PDF.
        QFETCH(bool, saved);
        QFETCH(QStringList, bill);
        QFETCH(QStringList, options);
        QFETCH(QStringList, boxes);
        QVERIFY(setOptions(kReceiptTemplate, options));
        const QString pdf = m_out.filePath(QStringLiteral("digits.pdf"));
        // Removed first so that the words read afterwards come only from this run.
        QFile::remove(pdf);
        QStringList args{QStringLiteral("print"), QStringLiteral("--output"), pdf};
        if (saved) {
            const int id = saveBill(kReceipt, bill);
            QVERIFY(id > 0);
            args << QStringLiteral("--saved") << QStringLiteral("普通发票收据:%1").arg(id);
        } else {
            QJsonObject values;
            for (const auto &[name, value] : pairs(bill))
                values.insert(name, value);
            const QString file = m_out.filePath(QStringLiteral("values.json"));
            QVERIFY(test::writeFile(file, QJsonDocument(values).toJson()));
            args << QStringLiteral("--template") << QStringLiteral("普通发票收据（通用收据）") << QStringLiteral("--values")
                 << file;
        }
        const test::CliRun run = cli(args);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err.join('|')));
        const QList<test::PdfWord> words = test::readPdfWords(pdf);
        for (const auto &[name, value] : pairs(boxes)) {
            const std::optional<ItemPlace> place = placeOf(kReceiptTemplate, name);
            QVERIFY2(place, qPrintable(name));
            const auto at = std::find_if(words.begin(), words.end(),
                                         [&](const test::PdfWord &word) { return inBox(word, value, *place); });
            QVERIFY2(at != words.end(), qPrintable(name + QLatin1Char('=') + value + QStringLiteral(" in ") + wordsText(words)));
        }
    }

    void windowAndCliPrintAlike_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("bill");
        QTest::addColumn<QStringList>("options");

        // 备注 holds a CRLF line break inside a single saved column.
        QTest::newRow("receipt, two lines and a ticked box")
            << kReceipt
            << QStringList{"收费内容1=咨询费", "数量1=3",      "单价1=41.23",    "金额1=123.69",  "收费内容2=设计费",
                           "金额2=1005.3",     "合计金额=1128.99", "顾客名称=星河贸易", "收款人=李四", "开票人=王五",
                           "自定义1=合同12",   "其他选项=现金",   "出票日期=2026-03-05", "票据编号=00000007",
                           "销货方名称=墨雀科技", "备注=第一行\r\n第二行"}
            << QStringList{};
        QTest::newRow("receipt in US dollars with its options")
            << kReceipt
            << QStringList{"收费内容1=咨询费", "单价1=41.23", "金额1=41.23", "币种=美元", "出票日期=2009-03-05"}
            << QStringList{"cfgJENeedSheep=1", "cfg2YearChar=1", "cfgDateFormat=YYYY/MM/DD", "cfgHJJEXXWithYuan=1",
                           "cfgJEDXFormatNoStandard=1", "cfgJEDXYuan=1"};
        QTest::newRow("freight invoice in US dollars")
            << kFreight
            << QStringList{"收费内容1=海运费", "金额1=1000",      "收费内容2=港杂费", "数量2=2",
                           "单价2=50.5",       "金额2=101",       "收费内容6=报关费", "金额6=88",
                           "合计金额=1189",    "顾客名称=ACME",   "币种=美元",        "出票日期=2026-03-05",
                           "其他选项=海运,快件"}
            << QStringList{};
        QTest::newRow("export invoice in euros with FOB values")
            << kExport
            << QStringList{"购方单位=HarborTrading",  "购方地址=1 Quay Road",  "销方单位=墨雀科技",
                           "币种=欧元",               "当期汇率=100:785.5",    "合同号码=HT-2026-01",
                           "贸易方式=一般贸易",       "启运港=上海",           "目的港=Hamburg",
                           "订单号码1=PO-7",          "商品名称1=Tea",         "单位1=kg",
                           "数量1=1200",              "单价1=41.23",           "离岸价1=EUR48,000.5",
                           "商品名称2=Cups",          "单价2=2.5",             "离岸价2=2",
                           "出票日期=2026-03-05",     "票据编号=00000009",     "开票人=王五",
                           "勾选项=海运"}
            << QStringList{};
        // The rate carries spaces and a full-width colon; both prints must still agree word for
        // word.
        QTest::newRow("export invoice in the template's currency, its looks stored off")
            << kExport
            << QStringList{"购方单位=ACME", "当期汇率= 100：790 ", "数量1=3", "单价1=1005.3", "离岸价1=3000",
                           "出票日期=2026-03-05"}
            << QStringList{"cfgDefaultMoney=欧元", "cfgJEDXWithMoneyName=0", "cfgTotalJEWithSheep=0",
                           "cfgRMBJEDXWithRMB=0", "cfgDateFormat=YYYY/MM/DD"};
        // The reopened window copies the city into 目的站 while "目的站=城市" is on.
        QTest::newRow("waybill whose destination follows the city")
            << kWaybill
            << QStringList{"寄件单位=墨雀科技", "收件单位=星河贸易", "收件联系人=李四", "收件省=浙江省",
                           "收件市县=宁波市", "收件地址=江北区人民路1号", "寄件日期=2026-03-05"}
            << QStringList{"cfgDestSiteIsCity=1"};
        // Its bank details are kept by no column: the window and the command line both take them
        // from the address book entry of the buyer's name.
        QTest::newRow("export invoice whose buyer's bank is in the address book")
            << kExport
            << QStringList{"购方单位=" + kBookedBuyer, "当期汇率=100:700", "数量1=2", "单价1=10", "出票日期=2026-03-05"}
            << QStringList{};
        // The quantity has more digits than its box is wide, and window and command line must
        // still print the same words.
        QTest::newRow("export invoice with a quantity longer than its box")
            << kExport
            << QStringList{"购方单位=ACME", "当期汇率=100:700", "数量1=1234567890.5678", "单价1=2", "出票日期=2026-03-05"}
            << QStringList{};
        // With cfgWantPrintRQ=0, both prints must leave out the same items.
        QTest::newRow("freight invoice without the date")
            << kFreight
            << QStringList{"收费内容1=海运费", "金额1=2500",    "合计金额=2500",    "出票日期=2026-03-05",
                           "顾客名称=ACME",    "票据编号=00000008", "开票人=王五", "收款人=李四"}
            << QStringList{"cfgWantPrintRQ=0", "cfgTotalJEWithSheep=0", "cfgHJJENeedQianFF=0"};
    }
    // The window and the command line print a saved bill with the same words
    // at the same places; only the receipt's verification code is drawn anew.
    void windowAndCliPrintAlike()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, bill);
        QFETCH(QStringList, options);
        const bool receipt = kind == kReceipt;
        // Options are set before the bill is saved and the window opened, so the window and the
        // command line both print under them.
        QVERIFY(setOptions(kindData(kind).templateId, options));
        // Every row saves this address book entry, although only the row whose buyer is
        // kBookedBuyer looks it up.
        refdata::Person buyer;
        buyer.setText(refdata::Person::FullName, kBookedBuyer);
        buyer.setText(refdata::Person::Bank, QStringLiteral("中国银行宁波分行"));
        buyer.setText(refdata::Person::BankAccount, QStringLiteral("6216600100001234"));
        buyer.setText(refdata::Person::PartyType, refdata::partyPartner);
        QString saveError;
        QVERIFY2(refdata::PersonStore(m_data->db()).save(buyer, &saveError) > 0, qPrintable(saveError));
        const int id = saveBill(kind, bill);
        QVERIFY(id > 0);

        // The window matches the kind, and any kind not named falls back to the export invoice
        // window.
        std::unique_ptr<ui::EntryWindow> w;
        if (receipt)
            w = std::make_unique<ui::ReceiptWindow>(*m_data->core);
        else if (kind == kWaybill)
            w = std::make_unique<ui::WaybillWindow>(*m_data->core);
        else if (kind == kFreight)
            w = std::make_unique<ui::FreightInvoiceWindow>(*m_data->core);
        else
            w = std::make_unique<ui::ExportInvoiceWindow>(*m_data->core);
        w->show();
        QVERIFY(w->openSavedBill(QString(), id));
        const QString windowPdf = m_out.filePath(QStringLiteral("window.pdf"));
        const QString cliPdf = m_out.filePath(QStringLiteral("cli.pdf"));
        QFile::remove(windowPdf);
        QFile::remove(cliPdf);
        // On failure the message shows the texts the window's dialogs were given.
        QVERIFY2(printFromWindow(*w, windowPdf), qPrintable(m_data->dialogs.texts().join('|')));
        // The window's verification code is read before the window is destroyed, for matching
        // below.
        const QString code = w->values().value(QStringLiteral("zdCodeAuto")).text;
        w.reset();

        const test::CliRun run = cli({QStringLiteral("print"), QStringLiteral("--saved"),
                                      QStringLiteral("%1:%2").arg(kind).arg(id), QStringLiteral("--output"), cliPdf});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err.join('|')));

        QList<test::PdfWord> fromWindow = test::readPdfWords(windowPdf);
        QList<test::PdfWord> fromCli = test::readPdfWords(cliPdf);
        // More than five words are required so that an empty or unreadable PDF cannot pass the
        // comparison trivially.
        QVERIFY(fromWindow.size() > 5);
        // The verification code differs by design; a new one stands in its place.
        if (receipt) {
            const auto codeWord = std::find_if(fromWindow.begin(), fromWindow.end(),
                                               [&](const test::PdfWord &word) { return word.text == code; });
            QVERIFY2(codeWord != fromWindow.end(), qPrintable(code));
            const test::PdfWord windowCode = *codeWord;
            fromWindow.erase(codeWord);
            const auto newCode = std::find_if(fromCli.begin(), fromCli.end(), [&](const test::PdfWord &word) {
                return qAbs(word.x - windowCode.x) < 0.5 && qAbs(word.y - windowCode.y) < 0.5;
            });
            QVERIFY2(newCode != fromCli.end(), qPrintable(wordsText(fromCli)));
            QCOMPARE(newCode->text.size(), code.size());
            fromCli.erase(newCode);
        }
        // Each window word must match a command line word with the same text within 0.3 pt. The
        // match is erased so repeated words pair one to one, and any left over fails the check
        // below.
        for (const test::PdfWord &word : std::as_const(fromWindow)) {
            const auto same = std::find_if(fromCli.begin(), fromCli.end(), [&](const test::PdfWord &other) {
                return other.text == word.text && qAbs(other.x - word.x) < 0.3 && qAbs(other.y - word.y) < 0.3;
            });
            QVERIFY2(same != fromCli.end(), qPrintable(QStringLiteral("%1 not printed by the command line; it printed %2")
                                                           .arg(wordsText({word}), wordsText(fromCli))));
            fromCli.erase(same);
        }
        QVERIFY2(fromCli.isEmpty(), qPrintable(QStringLiteral("only the command line printed ") + wordsText(fromCli)));
    }

    void givenExportInvoice_data()
    {
        QTest::addColumn<QStringList>("bill");  // field names of the values file
        QTest::addColumn<QString>("keptRate");  // the rate kept for US dollars; empty: none
        QTest::addColumn<QStringList>("shown"); // what each computed item prints

        QTest::newRow("rate given, FOB values")
            << QStringList{"zdAmount1=1200", "zdPrice1=41.23", "zdD2Price1=48000.5", "zdPrice2=2.5",
                           "zdExchRate=100:785.5", "zdNianYueRi=2026-03-05"}
            << QString()
            << QStringList{"zdSum1=49,476.00",          "zdSum2=2.50",
                           "zdWaiHJXX=USD49478.50",     "ZDWAIHJDX=美元肆万玖仟肆佰柒拾捌元伍角整",
                           "zdRmbHJXX=RMB388653.62",    "zdRmbHJDX=人民币叁拾捌万捌仟陆佰伍拾叁元陆角贰分",
                           "zdFobWaiHJXX=USD48,000.50", "zdFobRmbHJXX=RMB377,043.93",
                           "zdWaiBiName=美元",          "zdExchRate=100:785.5",
                           "zdNianYueRi=2026年03月05日"};
        // 3 × 1005.3 = 3,015.90 at the kept 690 per 100 gives 3,015.90 × 6.9 = 20,809.71.
        QTest::newRow("the rate kept for the currency")
            << QStringList{"zdAmount1=3", "zdPrice1=1005.3"} << QStringLiteral("100:690")
            << QStringList{"zdSum1=3,015.90", "zdWaiHJXX=USD3015.90", "zdRmbHJXX=RMB20809.71", "zdExchRate=100:690"};
        // With no rate given or kept, 100:100 prints and the RMB total equals the foreign one.
        QTest::newRow("no rate anywhere")
            << QStringList{"zdAmount1=3", "zdPrice1=1005.3"} << QString()
            << QStringList{"zdWaiHJXX=USD3015.90", "zdRmbHJXX=RMB3015.90", "zdExchRate=100:100"};
    }
    // The boxes the window computes print from the quantities, prices, FOB
    // values and rate given, each at its item's place.
    void givenExportInvoice()
    {
        QFETCH(QStringList, bill);
        QFETCH(QString, keptRate);
        QFETCH(QStringList, shown);
        // The rate is kept under the option named 美元 before printing.
        if (!keptRate.isEmpty())
            QVERIFY(m_data->core->options().setConfigByname(QStringLiteral("美元"), keptRate));
        QJsonObject values;
        for (const auto &[name, value] : pairs(bill))
            values.insert(name, value);
        const QString file = m_out.filePath(QStringLiteral("export.json"));
        QVERIFY(test::writeFile(file, QJsonDocument(values).toJson()));
        const QString pdf = m_out.filePath(QStringLiteral("export.pdf"));
        QFile::remove(pdf);
        const test::CliRun run = cli({QStringLiteral("print"), QStringLiteral("--template"),
                                      QStringLiteral("出口商品发票（通用出口发票）"), QStringLiteral("--values"), file,
                                      QStringLiteral("--output"), pdf});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err.join('|')));
        const QList<test::PdfWord> words = test::readPdfWords(pdf);
        for (const auto &[name, value] : pairs(shown)) {
            const std::optional<ItemPlace> place = placeOf(kExportTemplate, name);
            QVERIFY2(place, qPrintable(name));
            // A word counts when its radical-normalised text matches, it lies within 10 tenths of
            // the box top and it overlaps the box horizontally.
            const auto at = std::find_if(words.begin(), words.end(), [&](const test::PdfWord &word) {
                return plainText(word.text) == value && qAbs(word.y - place->top) <= test::tenthsToPoints(10)
                    && word.x < place->right && word.x + word.width > place->left;
            });
            QVERIFY2(at != words.end(), qPrintable(name + QLatin1Char('=') + value + QStringLiteral(" in ") + wordsText(words)));
        }
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("kind");      // of the saved bill; empty: none saved
        QTest::addColumn<QStringList>("bill");  // saved columns
        QTest::addColumn<QStringList>("args");  // %1 is the saved bill's 流水号
        QTest::addColumn<QByteArray>("values"); // the values file, when args name one
        QTest::addColumn<QString>("error");

        // The limit message for a receipt total above 9,999.99. Both the saved 9,000 + 3,345.67 =
        // 12,345.67 and the given 100 × 100 = 10,000.00 exceed it.
        const QString limit = QStringLiteral("溢出，发票金额合计“%1”大于限位[9999.99],请重填金额数量或者修改发票模版设置~");
        QTest::newRow("unknown receipt") << QString() << QStringList{} << QStringList{"--saved", "普通发票收据:999"}
                                         << QByteArray() << "没有流水号为999的普通发票收据";
        // A receipt is saved but asked for as a freight invoice under its 流水号, so the message
        // names that number as a freight invoice that does not exist.
        QTest::newRow("unknown freight invoice") << kReceipt << QStringList{"金额1=5", "合计金额=5"}
                                                 << QStringList{"--saved", "国际货运发票:%1"} << QByteArray()
                                                 << "的国际货运发票";
        QTest::newRow("unknown kind") << QString() << QStringList{} << QStringList{"--saved", "增值税发票:1"}
                                      << QByteArray()
                                      << "--saved takes 快递单:流水号, 普通发票收据:流水号, 国际货运发票:流水号 or 出口商品发票:流水号";
        QTest::newRow("no number") << QString() << QStringList{} << QStringList{"--saved", "普通发票收据:七"}
                                   << QByteArray() << "--saved takes";
        QTest::newRow("saved total beyond the form")
            << kReceipt << QStringList{"金额1=9000", "金额2=3345.67", "合计金额=12345.67"}
            << QStringList{"--saved", "普通发票收据:%1"} << QByteArray() << limit.arg("12345.67");
        QTest::newRow("template gone") << kReceipt << QStringList{"模板种类=旧收据", "金额1=5"}
                                       << QStringList{"--saved", "普通发票收据:%1"} << QByteArray()
                                       << "普通发票收据模板(旧收据)不存在或被重命名了";
        QTest::newRow("given total beyond the form")
            << QString() << QStringList{} << QStringList{"--template", "普通发票收据（通用收据）", "--values", "v.json"}
            << QByteArray(R"({"zdSL1": "100", "zdDJ1": "100"})") << limit.arg("10000.00");
        QTest::newRow("given quantity not a number")
            << QString() << QStringList{} << QStringList{"--template", "普通发票收据（通用收据）", "--values", "v.json"}
            << QByteArray(R"({"zdSL1": "三", "zdDJ1": "100"})") << "非法的数量或单价(必须是英文半角的数字和.)！";
        QTest::newRow("unknown export invoice") << kFreight << QStringList{"金额1=5", "合计金额=5"}
                                                << QStringList{"--saved", "出口商品发票:%1"} << QByteArray()
                                                << "的出口商品发票";
        const QString badQuantity = QStringLiteral("非法的数量或单价(必须是英文半角的数字和.)！");
        QTest::newRow("saved export quantity not a number")
            << kExport << QStringList{"购方单位=ACME", "当期汇率=100:700", "数量1=3", "数量2=三", "单价2=5"}
            << QStringList{"--saved", "出口商品发票:%1"} << QByteArray() << badQuantity;
        QTest::newRow("saved export price not a number")
            << kExport << QStringList{"购方单位=ACME", "当期汇率=100:700", "单价1=5元"}
            << QStringList{"--saved", "出口商品发票:%1"} << QByteArray() << badQuantity;
        QTest::newRow("saved FOB value not a number")
            << kExport << QStringList{"购方单位=ACME", "当期汇率=100:700", "数量1=3", "单价1=5", "离岸价3=FOB"}
            << QStringList{"--saved", "出口商品发票:%1"} << QByteArray()
            << "请输入正确的离岸价(如：256.89 或 USD256.89)！";
        QTest::newRow("saved rate not readable")
            << kExport << QStringList{"购方单位=ACME", "当期汇率=ab:cd", "数量1=3", "单价1=5"}
            << QStringList{"--saved", "出口商品发票:%1"} << QByteArray() << "没有输入正确的汇率(如: 100:680.23等)！";
        QTest::newRow("saved rate of no foreign units")
            << kExport << QStringList{"购方单位=ACME", "当期汇率=00:50", "数量1=3", "单价1=5"}
            << QStringList{"--saved", "出口商品发票:%1"} << QByteArray() << "无效的外汇汇率！";
        // The second bill of the array fails, so the message carries the "bill 2: " prefix.
        QTest::newRow("given export price not a number")
            << QString() << QStringList{} << QStringList{"--template", "出口商品发票（通用出口发票）", "--values", "v.json"}
            << QByteArray(R"([{"zdAmount1": "2", "zdPrice1": "3"}, {"zdAmount1": "2", "zdPrice1": "3,5"}])")
            << "bill 2: " + badQuantity;
        QTest::newRow("given FOB value not a number")
            << QString() << QStringList{} << QStringList{"--template", "出口商品发票（通用出口发票）", "--values", "v.json"}
            << QByteArray(R"({"zdAmount1": "2", "zdPrice1": "3", "zdD2Price1": "USD"})")
            << "请输入正确的离岸价(如：256.89 或 USD256.89)！";
        QTest::newRow("given line amount not a number")
            << QString() << QStringList{}
            << QStringList{"--template", "国际货运发票（国际货运代理发票）", "--values", "v.json"}
            << QByteArray(R"([{"zdJE1": "12"}, {"zdJE3": "十二"}])") << "bill 2: zdJE3: 错误,非法的数值或溢出！";
    }
    // Nothing is printed, the reason is one line and the exit status says it failed.
    void refusals()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, bill);
        QFETCH(QStringList, args);
        QFETCH(QByteArray, values);
        QFETCH(QString, error);
        // Rows without a kind save nothing and use 流水号 0. The arguments are then built in order:
        // "v.json" becomes a written file under m_out, and "%1" becomes the saved 流水号.
        const int id = kind.isEmpty() ? 0 : saveBill(kind, bill);
        QVERIFY(kind.isEmpty() || id > 0);
        const QString pdf = m_out.filePath(QStringLiteral("refused.pdf"));
        QFile::remove(pdf);
        QStringList full{QStringLiteral("print"), QStringLiteral("--output"), pdf};
        for (const QString &arg : std::as_const(args)) {
            if (arg == QLatin1String("v.json")) {
                QVERIFY(test::writeFile(m_out.filePath(arg), values));
                full << m_out.filePath(arg);
            } else {
                full << (arg.contains(QLatin1String("%1")) ? arg.arg(id) : arg);
            }
        }
        const test::CliRun run = cli(full);
        // Exit code 1 and a single error line holding the expected text; no PDF may appear.
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err.size(), 1);
        QVERIFY2(run.err.first().contains(error), qPrintable(run.err.first()));
        QVERIFY(!QFile::exists(pdf));
    }
};

// A full application is needed because windowAndCliPrintAlike creates and shows entry windows.
QTEST_MAIN(TestCliInvoices)
#include "test_cli_invoices.moc"
