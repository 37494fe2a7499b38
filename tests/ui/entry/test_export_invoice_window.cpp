// The export invoice window through a user's day: goods lines computed in
// the foreign currency, the totals in yuan at the typed rate, the FOB totals,
// the rate kept per currency, the buyer's details from the address book,
// saving every time, registered and voided numbers, and the invoice on paper.

#include "entry/BillKind.h"
#include "refdata/PersonStore.h"
#include "settings/Options.h"
#include "store/Schema.h"
#include "support/EntryFixture.h"
#include "support/EntryWindows.h"
#include "support/PdfText.h"
#include "support/Widgets.h"
#include "ui/entry/ExportInvoiceWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QInputMethodEvent>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace moque;

// Every test runs against the DataCKSPTable history table through EntryFixture. Before acting, a
// test queues answers and file paths in dialogs(). Afterwards it reads back the texts and kinds
// dialogs() recorded, and reads the saved row with column, rowCount and lastId.
class TestExportInvoiceWindow : public test::EntryFixture
{
    Q_OBJECT

public:
    TestExportInvoiceWindow() : EntryFixture(QStringLiteral("DataCKSPTable")) {}

private:
    std::unique_ptr<ui::ExportInvoiceWindow> openWindow()
    {
        // Opens the export invoice window on its active template.
        return test::openActive<ui::ExportInvoiceWindow>(*m_data->core);
    }
    // Types the rate on the strip and ends it with Enter.
    static void typeRate(ui::ExportInvoiceWindow &w, const QString &rate)
    {
        // The strip acts on Return. replaceText only sets the text, and zdExchRate and the yuan
        // totals follow once Return is pressed, as totalsInYuanAtTheTypedRate shows.
        auto *edit = test::child<QLineEdit>(&w, "edtHuiLv");
        test::replaceText(edit, rate);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // A buyer and one line of 1000 × 12.5 in the window's currency.
    static void fillInvoice(ui::ExportInvoiceWindow &w)
    {
        test::enterText(w, "zdGouHComp", QStringLiteral("HarborTrading"));
        test::enterText(w, "zdGoodName1", QStringLiteral("丝绸围巾"));
        test::enterText(w, "zdAmount1", QStringLiteral("1000"));
        test::enterText(w, "zdPrice1", QStringLiteral("12.5"));
        test::enterText(w, "zdD2Price1", QStringLiteral("12000"));
    }
    QString printTo(ui::ExportInvoiceWindow &w, const QString &name)
    {
        // The queued path answers the print's file question. An empty return means no PDF was
        // written, and callers then report the recorded dialog texts.
        const QString path = m_out.filePath(name);
        dialogs().files.enqueue(path);
        test::click(&w, "btPrint1");
        return QFile::exists(path) ? path : QString();
    }
    void addCompany(const QString &name, const QString &type, const QString &bank, const QString &account)
    {
        // Puts a company into the address book, with a made-up address derived from its name and a
        // shared phone. A failed save reports the store's error text.
        refdata::Person p;
        p.setFullName(name);
        p.setText(refdata::Person::PartyType, type);
        p.setText(refdata::Person::Bank, bank);
        p.setText(refdata::Person::BankAccount, account);
        p.setText(refdata::Person::Address, name + QStringLiteral("路1号"));
        p.setText(refdata::Person::Phone, QStringLiteral("0755-2888"));
        QString error;
        QVERIFY2(refdata::PersonStore(m_data->db()).save(p, &error) > 0, qPrintable(error));
    }
    // Writes a bare row with a fixed code 4403 and number 00000042 in the given state and returns
    // its id. An unused state acts as a registered number waiting to be filled; 已用 acts as a
    // historic invoice.
    int insertRow(const QString &state)
    {
        m_data->exec(QStringLiteral("insert into DataCKSPTable (模板种类,发票代码,发票编号,票据状态) "
                                    "values('通用出口发票','4403','00000042',?)"),
                     {state});
        return lastId();
    }

private Q_SLOTS:
    void opensOnItsDefaultTemplate()
    {
        auto w = openWindow();
        // A fresh window opens on USD, a neutral rate of 100:100 on both the strip and the form,
        // and today's date in the Chinese long format. No message is shown.
        QVERIFY(w->isUsable());
        QCOMPARE(w->objectName(), QStringLiteral("fmCheckCKSP"));
        QCOMPARE(w->windowTitle(), QStringLiteral("出口商品发票（通用出口发票）-ID=-1"));
        QCOMPARE(w->optionBoxes().size(), 3);
        QVERIFY(w->findChild<QWidget *>(QStringLiteral("DEFCHECK12")));
        auto *toolbar = test::child<QToolBar>(w.get(), "toolBarCheck");
        // isVisibleTo the toolbar checks that the multi-print button is hidden within the bar
        // itself, whether or not the window is on screen.
        QVERIFY(!test::child<QToolButton>(w.get(), "btMultiPrintF")->isVisibleTo(toolbar));
        QCOMPARE(w->moneyName(), QStringLiteral("美元"));
        QCOMPARE(w->moneyCode(), QStringLiteral("USD"));
        QCOMPARE(test::shownText(*w, "zdWaiBiName"), QStringLiteral("美元"));
        QCOMPARE(test::shownText(*w, "edtHuiLv"), QStringLiteral("100:100"));
        QCOMPARE(test::shownText(*w, "zdExchRate"), QStringLiteral("100:100"));
        QCOMPARE(test::shownText(*w, "zdNianYueRi"), QDate::currentDate().toString(QStringLiteral("yyyy年MM月dd日")));
        QVERIFY(dialogs().shown.isEmpty());
    }

    // Nothing typed yet: no total, no capitals, no yuan amount on screen or on paper.
    void aBlankInvoiceShowsAndPrintsNoAmount()
    {
        auto w = openWindow();
        // With nothing typed, neither the foreign, yuan and FOB totals nor their capitals show
        // anything. The printout must contain neither 零 nor 0.00, so an empty total is not printed
        // as zero.
        for (const char *box : {"zdWaiHJXX", "ZDWAIHJDX", "zdRmbHJXX", "zdRmbHJDX", "zdFobWaiHJXX", "zdFobRmbHJXX"})
            QVERIFY2(test::shownText(*w, QString::fromLatin1(box)).isEmpty(), box);
        const QString path = m_out.filePath("blank.pdf");
        dialogs().files.enqueue(path);
        test::click(w.get(), "btPrint1");
        QVERIFY2(QFile::exists(path), qPrintable(dialogs().texts().join('|')));
        const QString printed = test::readPdfText(path);
        QVERIFY2(!printed.contains(QStringLiteral("零")) && !printed.contains(QStringLiteral("0.00")),
                 qPrintable(printed));
        // Printing a blank invoice must not complain about the exchange rate either.
        QVERIFY(dialogs().texts().filter(QStringLiteral("汇率")).isEmpty());
    }

    // The template's print items and the kind's field dictionary name only fields of the window.
    void everyPrintItemIsAField()
    {
        QSqlQuery q(m_data->db());
        // The union gathers every control of template 5 and every dictionary name of this bill
        // kind. DEFCHECK names must be check boxes on the window; every other name must be a field
        // of exportInvoiceKind.
        QVERIFY(q.exec(QStringLiteral("select CtlName from ckControl where CheckTypeID=5 union "
                                      "select CtlName from NameDict where CheckTypeName='出口商品发票'")));
        int names = 0;
        auto w = openWindow();
        while (q.next()) {
            const QString name = q.value(0).toString();
            ++names;
            if (name.startsWith(QStringLiteral("DEFCHECK")))
                QVERIFY2(w->findChild<QCheckBox *>(name), qPrintable(name));
            else
                QVERIFY2(entry::findField(entry::exportInvoiceKind().fields, name), qPrintable(name));
        }
        // Guards against a query that returns nothing and would let the loop pass without checking
        // anything.
        QVERIFY(names > 90);
    }

    void everyHistoryColumnIsWritten()
    {
        // Every table column but 流水号 and 发票编号 must be written on save. The kind's save columns
        // plus 币种 and the state column must match the table exactly, so a column added to the
        // table without a field fails here. Both lists are sorted, so order does not matter.
        QStringList table = store::findTable(store::dataFileTables(), QStringLiteral("DataCKSPTable"))->columnNames();
        // 发票编号 belongs to the registration of numbers.
        for (const char *c : {"流水号", "发票编号"})
            table.removeAll(QString::fromUtf8(c));
        QStringList written = entry::saveColumns(entry::exportInvoiceKind().fields);
        written << QStringLiteral("币种") << entry::exportInvoiceKind().stateColumn;
        table.sort();
        written.sort();
        QCOMPARE(written, table);
    }

    void aLineIsQuantityTimesPrice_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("sum");
        QTest::addColumn<QString>("foreign");
        // A missing price counts as 0, which gives "0.00" on the line and no foreign total. A
        // missing quantity counts as 1: 1 × 2.5 = 2.50. The line sum uses a thousands separator
        // ("12,500.00") but the foreign total does not ("USD12500.00"). Blanks are trimmed: 4 ×
        // 0.25 = 1.00. With both empty the line shows nothing.
        QTest::newRow("no price counts 0") << "3" << "" << "0.00" << "";
        QTest::newRow("no quantity counts 1") << "" << "2.5" << "2.50" << "USD2.50";
        QTest::newRow("thousands") << "1000" << "12.5" << "12,500.00" << "USD12500.00";
        QTest::newRow("blanks around") << " 4 " << " 0.25 " << "1.00" << "USD1.00";
        QTest::newRow("both empty") << "" << "" << "" << "";
    }
    void aLineIsQuantityTimesPrice()
    {
        QFETCH(QString, quantity);
        QFETCH(QString, price);
        QFETCH(QString, sum);
        QFETCH(QString, foreign);
        auto w = openWindow();
        test::enterText(*w, "zdAmount2", QStringLiteral("9"));
        test::enterText(*w, "zdAmount2", QString());
        test::enterText(*w, "zdAmount1", quantity);
        test::enterText(*w, "zdPrice1", price);
        QCOMPARE(test::shownText(*w, "zdSum1"), sum);
        QCOMPARE(test::shownText(*w, "zdWaiHJXX"), foreign);
        // A line emptied again gives no amount.
        QCOMPARE(test::shownText(*w, "zdSum2"), QString());
    }

    void aQuantityThatIsNoNumberShowsWhy()
    {
        auto w = openWindow();
        test::enterText(*w, "zdPrice1", QStringLiteral("5"));
        QCOMPARE(test::shownText(*w, "zdSum1"), QStringLiteral("5.00"));
        // An invalid quantity is refused with a message. The sum stays 5.00, from the price alone
        // with the quantity counted as 1. The box also caps input at 12 characters.
        test::enterText(*w, "zdAmount1", QStringLiteral("2x"));
        QCOMPARE(dialogs().lastText(), QStringLiteral("非法的数量或单价(必须是英文半角的数字和.)！"));
        QCOMPARE(test::shownText(*w, "zdSum1"), QStringLiteral("5.00"));
        QCOMPARE(test::child<QLineEdit>(w.get(), "zdAmount1")->maxLength(), 12);
    }

    void totalsInYuanAtTheTypedRate_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("rateBox");
        QTest::addColumn<QString>("rmb");
        QTest::addColumn<QString>("rmbCapital");
        QTest::addColumn<QString>("message");
        // The rate reads foreign units : yuan. With 2 × 50 = USD100.00, 100:680.23 gives 100 ×
        // 680.23 / 100 = RMB680.23. Text without a colon, ending at the colon, or using the
        // full-width colon on the strip leaves the rate at 100:100, silently. "00:50" and "ab:cd"
        // are copied into the rate box but give RMB0.00, each with its own message.
        QTest::newRow("rate") << "100:680.23" << "100:680.23" << "RMB680.23" << "人民币陆佰捌拾元贰角叁分" << "";
        QTest::newRow("no colon changes nothing") << "680" << "100:100" << "RMB100.00" << "人民币壹佰元整" << "";
        QTest::newRow("waits for the second number") << "100:" << "100:100" << "RMB100.00" << "人民币壹佰元整"
                                                      << "";
        QTest::newRow("full-width colon dropped") << "100：680" << "100:100" << "RMB100.00" << "人民币壹佰元整"
                                                  << "";
        QTest::newRow("zero foreign units") << "00:50" << "00:50" << "RMB0.00" << "人民币零元整"
                                            << "无效的外汇汇率！";
        QTest::newRow("letters") << "ab:cd" << "ab:cd" << "RMB0.00" << "人民币零元整"
                                 << "没有输入正确的汇率(如: 100:680.23等)！";
    }
    void totalsInYuanAtTheTypedRate()
    {
        QFETCH(QString, typed);
        QFETCH(QString, rateBox);
        QFETCH(QString, rmb);
        QFETCH(QString, rmbCapital);
        QFETCH(QString, message);
        auto w = openWindow();
        test::enterText(*w, "zdAmount1", QStringLiteral("2"));
        test::enterText(*w, "zdPrice1", QStringLiteral("50"));
        dialogs().clear();
        // Nothing is said while the rate is being typed.
        auto *edit = test::child<QLineEdit>(w.get(), "edtHuiLv");
        test::replaceText(edit, typed);
        // Messages wait for Return: none may appear while the text is only being replaced.
        QVERIFY2(dialogs().shown.isEmpty(), qPrintable(dialogs().texts().join('|')));
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(test::shownText(*w, "zdExchRate"), rateBox);
        QCOMPARE(test::shownText(*w, "zdWaiHJXX"), QStringLiteral("USD100.00"));
        QCOMPARE(test::shownText(*w, "ZDWAIHJDX"), QStringLiteral("美元壹佰元整"));
        QCOMPARE(test::shownText(*w, "zdRmbHJXX"), rmb);
        QCOMPARE(test::shownText(*w, "zdRmbHJDX"), rmbCapital);
        QCOMPARE(dialogs().lastText(), message);
    }

    void theRateBoxTakesAFullWidthColon()
    {
        auto w = openWindow();
        test::enterText(*w, "zdAmount1", QStringLiteral("1"));
        test::enterText(*w, "zdPrice1", QStringLiteral("100"));
        // Unlike the strip, the form's rate box accepts a full-width colon and shows it
        // half-width: 100 × 700 / 100 = RMB700.00.
        test::enterText(*w, "zdExchRate", QStringLiteral("100：700"));
        QCOMPARE(test::shownText(*w, "zdExchRate"), QStringLiteral("100:700"));
        QCOMPARE(test::shownText(*w, "zdRmbHJXX"), QStringLiteral("RMB700.00"));
        // Emptying the rate asks for one and sets the yuan total to RMB0.00.
        test::enterText(*w, "zdExchRate", QString());
        QCOMPARE(dialogs().lastText(), QStringLiteral("没有输入汇率！"));
        QCOMPARE(test::shownText(*w, "zdRmbHJXX"), QStringLiteral("RMB0.00"));
    }

    void optionsShapeTheTotals()
    {
        auto w = openWindow();
        test::enterText(*w, "zdAmount1", QStringLiteral("3"));
        test::enterText(*w, "zdPrice1", QStringLiteral("10"));
        // With these three options off, the totals lose their currency-code prefix and the
        // capitals lose their currency names: 3 × 10 gives plain "30.00" and "叁拾元整" for both
        // currencies.
        test::child<QCheckBox>(w.get(), "cfgTotalJEWithSheep")->setChecked(false);
        test::child<QCheckBox>(w.get(), "cfgJEDXWithMoneyName")->setChecked(false);
        test::child<QCheckBox>(w.get(), "cfgRMBJEDXWithRMB")->setChecked(false);
        QCOMPARE(test::shownText(*w, "zdWaiHJXX"), QStringLiteral("30.00"));
        QCOMPARE(test::shownText(*w, "zdRmbHJXX"), QStringLiteral("30.00"));
        QCOMPARE(test::shownText(*w, "ZDWAIHJDX"), QStringLiteral("叁拾元整"));
        QCOMPARE(test::shownText(*w, "zdRmbHJDX"), QStringLiteral("叁拾元整"));
    }

    void fobTotals()
    {
        auto w = openWindow();
        typeRate(*w, QStringLiteral("100:700"));
        // A FOB value may carry the currency code. USD256.89 plus 100 gives USD356.89, and at
        // 100:700 that is 356.89 × 7 = RMB2,498.23.
        test::enterText(*w, "zdD2Price1", QStringLiteral("USD256.89"));
        test::enterText(*w, "zdD2Price2", QStringLiteral("100"));
        QCOMPARE(test::shownText(*w, "zdFobWaiHJXX"), QStringLiteral("USD356.89"));
        QCOMPARE(test::shownText(*w, "zdFobRmbHJXX"), QStringLiteral("RMB2,498.23"));
        // An invalid FOB value is refused, emptied and given focus again, and the FOB total is
        // left at USD356.89.
        test::enterText(*w, "zdD2Price3", QStringLiteral("abc"));
        QCOMPARE(dialogs().lastText(), QStringLiteral("请输入正确的离岸价(如：256.89 或 USD256.89)！"));
        QCOMPARE(test::shownText(*w, "zdD2Price3"), QString());
        QCOMPARE(QApplication::focusWidget(), w->control("zdD2Price3"));
        QCOMPARE(test::shownText(*w, "zdFobWaiHJXX"), QStringLiteral("USD356.89"));
        // A new rate converts the FOB total again.
        typeRate(*w, QStringLiteral("100:600"));
        // 356.89 × 6 = 2,141.34 at the new rate of 100:600.
        QCOMPARE(test::shownText(*w, "zdFobRmbHJXX"), QStringLiteral("RMB2,141.34"));
    }

    void theRateIsKeptPerCurrency()
    {
        auto w = openWindow();
        auto *currency = test::child<QComboBox>(w.get(), "cfgMoneyType");
        // Switching to EUR starts at the neutral 100:100 until a rate is typed for it.
        currency->setCurrentText(QStringLiteral("欧元"));
        QCOMPARE(test::shownText(*w, "zdWaiBiName"), QStringLiteral("欧元"));
        QCOMPARE(w->moneyCode(), QStringLiteral("EUR"));
        QCOMPARE(test::shownText(*w, "edtHuiLv"), QStringLiteral("100:100"));
        typeRate(*w, QStringLiteral("100:780"));
        test::child<QComboBox>(w.get(), "cfgDateFormat")->setCurrentText(QStringLiteral("YYYY-MM-DD"));
        // The remember command stores the typed rate under the currency's name in the options, as
        // getConfigByname shows.
        test::click(w.get(), "btRmember");
        QCOMPARE(dialogs().lastText(), QStringLiteral("打印勾选及选项已记住！"));
        QCOMPARE(m_data->core->options().getConfigByname(QStringLiteral("欧元")), QStringLiteral("100:780"));
        currency->setCurrentText(QStringLiteral("美元"));
        // Each currency keeps its own rate: USD goes back to 100:100 and EUR to 100:780.
        QCOMPARE(test::shownText(*w, "zdExchRate"), QStringLiteral("100:100"));
        currency->setCurrentText(QStringLiteral("欧元"));
        QCOMPARE(test::shownText(*w, "zdExchRate"), QStringLiteral("100:780"));
        // The template remembers the currency and the date format; the next
        // window starts with them and the currency's rate.
        w.reset();
        auto next = openWindow();
        QCOMPARE(next->moneyName(), QStringLiteral("欧元"));
        QCOMPARE(test::shownText(*next, "zdExchRate"), QStringLiteral("100:780"));
        QCOMPARE(test::shownText(*next, "zdNianYueRi"), QDate::currentDate().toString(Qt::ISODate));
    }

    void theBuyersNameBringsTheLastEntryOfThatName()
    {
        // Two address book rows share a name padded with blanks. The trimmed name typed on the
        // form matches them, and the details shown come from the later row, 9 Quay Street.
        for (const char *address : {"1 Pier Road", "9 Quay Street"})
            QVERIFY(m_data->exec(QStringLiteral("insert into CKPersonalInfoTable(全称,地址,开户行账号,开户银行,电话,单位类型) "
                                                "values(' Harbor Trading ',?,'6222','Bank of Ports','555-01','往来单位')"),
                                 {QString::fromLatin1(address)}));
        auto w = openWindow();
        test::enterText(*w, "zdGouHComp", QStringLiteral("Harbor Trading"));
        QCOMPARE(test::shownText(*w, "zdGouHAddr"), QStringLiteral("9 Quay Street"));
        QCOMPARE(test::shownText(*w, "zdGouHAcct"), QStringLiteral("6222"));
        QCOMPARE(test::shownText(*w, "zdGouHBank"), QStringLiteral("Bank of Ports"));
        QCOMPARE(test::shownText(*w, "zdGouHPhone"), QStringLiteral("555-01"));
    }

    // The buyer's bank and account belong to the buyer's name: they never stay
    // behind for another buyer, and what the clerk typed for a new one stays.
    void theBuyersDetailsFollowTheName_data()
    {
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("address");
        // Emptying the name, or typing one the address book lacks, clears the previous buyer's
        // account and address. Another entry's name brings its own account and address, while its
        // empty bank and phone overwrite Harbor Trading's.
        QTest::newRow("name emptied") << "" << "" << "";
        QTest::newRow("name of no entry") << "Quay Imports" << "" << "";
        QTest::newRow("name of another entry") << "Pier Logistics" << "7788" << "3 Dock Lane";
    }
    void theBuyersDetailsFollowTheName()
    {
        QFETCH(QString, next);
        QFETCH(QString, account);
        QFETCH(QString, address);
        QVERIFY(m_data->exec(QStringLiteral("insert into CKPersonalInfoTable(全称,地址,开户行账号,开户银行,电话,单位类型) "
                                            "values('Harbor Trading','1 Pier Road','6222','Bank of Ports','555-01','往来单位'),"
                                            "('Pier Logistics','3 Dock Lane','7788','','','往来单位')")));
        auto w = openWindow();
        test::enterText(*w, "zdGouHComp", QStringLiteral("Harbor Trading"));
        QCOMPARE(test::shownText(*w, "zdGouHBank"), QStringLiteral("Bank of Ports"));
        test::enterText(*w, "zdGouHComp", next);
        QCOMPARE(test::shownText(*w, "zdGouHAcct"), account);
        QCOMPARE(test::shownText(*w, "zdGouHBank"), QString());
        QCOMPARE(test::shownText(*w, "zdGouHAddr"), address);
        QCOMPARE(test::shownText(*w, "zdGouHPhone"), QString());
    }

    void whatTheClerkTypedForANewBuyerStays()
    {
        auto w = openWindow();
        test::enterText(*w, "zdGouHComp", QStringLiteral("Quay Imports"));
        test::enterText(*w, "zdGouHAcct", QStringLiteral("9001"));
        // The name completed afterwards.
        QLineEdit *name = test::child<QComboBox>(w.get(), "zdGouHComp")->lineEdit();
        name->setFocus();
        QTest::keyClick(name, Qt::Key_End);
        // The name is extended key by key after the account was typed. The account must survive
        // each change of the name, since no address book entry matches it.
        test::typeText(name, QStringLiteral(" Ltd"));
        QCOMPARE(test::shownText(*w, "zdGouHComp"), QStringLiteral("Quay Imports Ltd"));
        QCOMPARE(test::shownText(*w, "zdGouHAcct"), QStringLiteral("9001"));
    }

    // The rate the clerk typed holds for every invoice of that currency in
    // this run: after 新建, in the next window and on a registered number.
    void theRateLastUsedHoldsForTheNextInvoices()
    {
        auto w = openWindow();
        // The rate survives 新建, carries over to a new window, and is kept when a registered number
        // is opened, for as long as the currency stays USD.
        typeRate(*w, QStringLiteral("100:712.5"));
        test::click(w.get(), "btNewCheck");
        QCOMPARE(test::shownText(*w, "zdExchRate"), QStringLiteral("100:712.5"));
        w.reset();
        auto next = openWindow();
        QCOMPARE(test::shownText(*next, "edtHuiLv"), QStringLiteral("100:712.5"));
        QCOMPARE(test::shownText(*next, "zdExchRate"), QStringLiteral("100:712.5"));
        QVERIFY(next->openSavedBill(QString(), insertRow(entry::kStateUnused)));
        QCOMPARE(test::shownText(*next, "zdExchRate"), QStringLiteral("100:712.5"));
        // Another currency keeps its own.
        test::child<QComboBox>(next.get(), "cfgMoneyType")->setCurrentText(QStringLiteral("欧元"));
        // Switching to EUR shows that currency's own rate, 100:100, not the USD one.
        QCOMPARE(test::shownText(*next, "zdExchRate"), QStringLiteral("100:100"));
    }

    // A saved invoice reopened, even in another window that showed another
    // buyer and seller, prints exactly as it printed the first time.
    void aReprintEqualsTheFirstPrint()
    {
        // Three companies are added: the user's own company as sender, a partner as buyer, and a
        // second partner that the reprint window shows before the saved bill is opened.
        addCompany(QStringLiteral("深圳墨雀进出口"), refdata::partyOwn, QStringLiteral("中国银行深圳分行"),
                   QStringLiteral("7550 1234"));
        addCompany(QStringLiteral("港湾贸易"), refdata::partyPartner, QStringLiteral("汇丰银行"),
                   QStringLiteral("HK-998"));
        addCompany(QStringLiteral("别家公司"), refdata::partyPartner, QStringLiteral("别家银行"),
                   QStringLiteral("000"));
        auto w = openWindow();
        w->setSender(refdata::PersonStore(m_data->db()).findByFullName(QStringLiteral("深圳墨雀进出口")));
        test::child<QComboBox>(w.get(), "cfgMoneyType")->setCurrentText(QStringLiteral("欧元"));
        typeRate(*w, QStringLiteral("100:781.5"));
        test::enterText(*w, "zdGouHComp", QStringLiteral("港湾贸易"));
        test::enterText(*w, "zdCheckDMNo", QStringLiteral("4403"));
        test::enterText(*w, "zdCheckNo", QStringLiteral("00000815"));
        test::enterText(*w, "zdHeTNo", QStringLiteral("HT-2026-7"));
        test::enterText(*w, "zdPortFrom", QStringLiteral("盐田"));
        test::enterText(*w, "zdOrdNo1", QStringLiteral("PO-1"));
        test::enterText(*w, "zdGoodName1", QStringLiteral("丝绸围巾"));
        test::enterText(*w, "zdUnit1", QStringLiteral("条"));
        test::enterText(*w, "zdAmount1", QStringLiteral("300"));
        test::enterText(*w, "zdPrice1", QStringLiteral("4.25"));
        test::enterText(*w, "zdD2Price1", QStringLiteral("1200"));
        test::enterText(*w, "zdGoodName2", QStringLiteral("茶具"));
        test::enterText(*w, "zdAmount2", QStringLiteral("2"));
        test::enterText(*w, "zdPrice2", QStringLiteral("99.9"));
        w->optionBoxes().at(0)->setChecked(true);
        // Printed before saving. The EUR total is 300 × 4.25 = 1275 plus 2 × 99.9 = 199.8, which
        // gives EUR1474.80, checked among the printed words below.
        const QString first = printTo(*w, QStringLiteral("first.pdf"));
        QVERIFY2(!first.isEmpty(), qPrintable(dialogs().texts().join('|')));
        test::click(w.get(), "btSaveCheck");
        const int id = w->state().checkId();
        QVERIFY(id > 0);
        w.reset();

        auto again = openWindow();
        test::enterText(*again, "zdGouHComp", QStringLiteral("别家公司"));
        again->setSender(refdata::PersonStore(m_data->db()).findByFullName(QStringLiteral("别家公司")));
        // The other buyer and sender are set first, so an identical reprint shows that the saved
        // invoice replaces them.
        QVERIFY(again->openSavedBill(QString(), id));
        const QString second = printTo(*again, QStringLiteral("second.pdf"));
        QVERIFY(!second.isEmpty());
        const QStringList words = test::placedWords(first);
        // Guards against a nearly empty PDF that would make the equality check trivial.
        QVERIFY(words.size() > 20);
        for (const char *shown : {"汇丰银行", "HK-998", "中国银行深圳分行", "EUR1474.80"})
            QVERIFY2(!words.filter(QString::fromUtf8(shown)).isEmpty(), shown);
        const QStringList reprinted = test::placedWords(second);
        // Compares each placed word, position included, and prints the difference when they
        // differ.
        QVERIFY2(reprinted == words, qPrintable(test::wordDifference(words, reprinted)));
    }

    // Every command of the bar answers its shown Alt letter and its shortcut
    // wherever the focus is in the bill: a box, a list box, the remark.
    // A whole invoice typed without the mouse: the buyer found by its code and
    // Enter, Tab through every field the form shows, a unit chosen from its
    // list with the arrow keys, Alt+S saves and Alt+P prints.
    void aWholeInvoiceByKeyboardAlone()
    {
        addCompany(QStringLiteral("港湾贸易"), refdata::partyPartner, QStringLiteral("汇丰银行"),
                   QStringLiteral("HK-998"));
        // Gives the buyer the mnemonic gwmy, so typing it and pressing Return fills in the full
        // name.
        QVERIFY(m_data->exec(QStringLiteral("update CKPersonalInfoTable set 助记码='gwmy' where 全称='港湾贸易'")));
        // The unit list is replaced by exactly two entries, so two Down presses land on 箱, the
        // unit the saved row must show.
        QVERIFY(m_data->exec(QStringLiteral("delete from DMTable where DMName='计量单位'")));
        QVERIFY(m_data->exec(QStringLiteral("insert into DMTable(DMName,DMValue,CheckTypeId) values"
                                            "('计量单位','条',0),('计量单位','箱',0)")));
        auto w = openWindow();
        // Focus reaches the buyer only after the window is shown, so the check polls instead of
        // reading focus at once.
        QTRY_COMPARE(QApplication::focusWidget(), w->control("zdGouHComp"));
        test::typeAtFocus(QStringLiteral("gwmy"));
        test::pressKey(Qt::Key_Return);
        QCOMPARE(test::shownText(*w, "zdGouHComp"), QStringLiteral("港湾贸易"));

        const QSet<QString> shown = test::namesOf(test::tabbedFields(*w));
        // Guards against a form that reports only a few tabbable fields.
        QVERIFY(shown.size() > 40);
        const QHash<QString, QString> typed{
            {QStringLiteral("zdCheckDMNo"), QStringLiteral("4403")},
            {QStringLiteral("zdCheckNo"), QStringLiteral("00000815")},
            {QStringLiteral("zdHeTNo"), QStringLiteral("HT-7")},
            {QStringLiteral("zdPortDest"), QStringLiteral("汉堡")},
            {QStringLiteral("zdGoodName1"), QStringLiteral("丝绸围巾")},
            {QStringLiteral("zdAmount1"), QStringLiteral("300")},
            {QStringLiteral("zdPrice1"), QStringLiteral("4.25")},
            {QStringLiteral("zdD2Price1"), QStringLiteral("1200")},
            {QStringLiteral("zdExchRate"), QStringLiteral("100:700")},
        };
        // A unit from its list: the second with the arrow keys.
        const QStringList round = test::tabRound(*w, typed, [](const QString &field) {
            if (field == QStringLiteral("zdUnit1")) {
                test::pressKey(Qt::Key_Down);
                test::pressKey(Qt::Key_Down);
            }
        });
        // Round once through every field and back to the buyer, as the form
        // reads: the buyer, the contract and shipping rows, the goods line by
        // line, the totals' row, the remark, the custom fields with 开票人,
        // the option boxes below them, then the invoice code and number at the
        // top and the seller beside the buyer.
        QCOMPARE(test::focusedField(*w), w->control("zdGouHComp"));
        // The round must visit each tabbable field, and must visit each of them exactly once:
        // equal sets and equal sizes together rule out both gaps and repeats.
        QCOMPARE(QSet<QString>(round.begin(), round.end()), shown);
        QCOMPARE(round.size(), shown.size());
        QCOMPARE(round.mid(0, 19),
                 (QStringList{"zdGouHComp", "zdGouHAddr", "zdGouHPhone", "zdGouHBank", "zdGouHAcct", "zdHeTNo",
                              "zdTrustNo", "zdTradeType", "zdShouHType", "zdYunSTool", "zdPortFrom", "zdPortMid",
                              "zdPortDest", "zdOrdNo1", "zdGoodName1", "zdUnit1", "zdAmount1", "zdPrice1",
                              "zdD2Price1"}));
        QCOMPARE(round.mid(round.indexOf("zdDef2"), 4), (QStringList{"zdDef2", "zdDef3", "zdKaiPRen", "DEFCHECK0"}));
        QCOMPARE(round.mid(round.size() - 8),
                 (QStringList{"zdCheckDMNo", "zdCheckNo", "zdXiaoHComp", "zdXiaoHAddr", "zdXiaoHPhone", "zdXiaoHFax",
                              "zdXiaoHBank", "zdXiaoHAcct"}));
        // Shift+Tab goes back the same way.
        test::pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(test::focusedField(*w)->objectName(), round.last());
        test::pressKey(Qt::Key_Tab);
        QCOMPARE(test::focusedField(*w), w->control("zdGouHComp"));

        test::pressKey(Qt::Key_S, Qt::AltModifier);
        QCOMPARE(dialogs().lastText(), QStringLiteral("【出口商品发票】填写保存成功！ "));
        const int id = w->state().checkId();
        // 300 × 4.25 = 1,275.00 is stored with a separator on the line but without one in 金额合计.
        const QList<std::pair<const char *, const char *>> saved{
            {"购方单位", "港湾贸易"}, {"票据编号", "00000815"}, {"发票代码", "4403"}, {"合同号码", "HT-7"},
            {"目的港", "汉堡"}, {"商品名称1", "丝绸围巾"}, {"单位1", "箱"}, {"数量1", "300"}, {"单价1", "4.25"},
            {"销售额1", "1,275.00"}, {"离岸价1", "1200"}, {"当期汇率", "100:700"}, {"金额合计", "1275.00"}};
        for (const auto &[name, value] : saved)
            QCOMPARE(column(id, QString::fromUtf8(name)), QString::fromUtf8(value));

        const QString path = m_out.filePath("keyboard.pdf");
        dialogs().files.enqueue(path);
        test::pressKey(Qt::Key_P, Qt::AltModifier);
        QVERIFY2(QFile::exists(path), qPrintable(dialogs().texts().join('|')));
        const QStringList words = test::placedWords(path);
        // Each entry of placedWords starts with the word followed by " @". The anchored pattern
        // therefore requires a whole printed word, not a part of one. RMB8925.00 is 1275 × 700 /
        // 100.
        for (const char *printed : {"港湾贸易", "汇丰银行", "HK-998", "00000815", "汉堡", "丝绸围巾", "箱", "1,275.00",
                                    "USD1275.00", "RMB8925.00", "人民币捌仟玖佰贰拾伍元整"})
            QVERIFY2(!words.filter(QRegularExpression(QStringLiteral("^") + QString::fromUtf8(printed) + " @"))
                          .isEmpty(),
                     printed);
    }

    void everyCommandAnswersItsKeys_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("effect");
        // The data rows for both focus targets, a text box and the remark, expect the same effect.
        // Alt+N and Ctrl+N give the new-bill title. Alt+S and Ctrl+S reach the save checks, which
        // refuse the empty buyer. Alt+P and Ctrl+P start a print, whose first dialog has kind
        // "save".
        const int alt = Qt::AltModifier;
        const int ctrl = Qt::ControlModifier;
        for (const char *focus : {"zdGouHComp", "zdRemark"}) {
            const QString at = QString::fromLatin1(focus);
            QTest::addRow("Alt+O in %s", focus) << at << int(Qt::Key_O) << alt << "history";
            QTest::addRow("Alt+N in %s", focus) << at << int(Qt::Key_N) << alt << "新出口商品发票-ID=-1";
            QTest::addRow("Alt+C in %s", focus) << at << int(Qt::Key_C) << alt << "  未保存单据不需要复制！    ";
            QTest::addRow("Alt+S in %s", focus) << at << int(Qt::Key_S) << alt << "购货单位不能为空";
            QTest::addRow("Alt+P in %s", focus) << at << int(Qt::Key_P) << alt << "save";
            QTest::addRow("Ctrl+N in %s", focus) << at << int(Qt::Key_N) << ctrl << "新出口商品发票-ID=-1";
            QTest::addRow("Ctrl+S in %s", focus) << at << int(Qt::Key_S) << ctrl << "购货单位不能为空";
            QTest::addRow("Ctrl+P in %s", focus) << at << int(Qt::Key_P) << ctrl << "save";
        }
    }
    void everyCommandAnswersItsKeys()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, effect);
        auto w = openWindow();
        QSignalSpy history(w.get(), &ui::EntryWindow::openHistoryRequested);
        // Falls back to a child found by object name when control() has no field of that name.
        QWidget *target = w->control(focus);
        if (!target)
            target = test::child<QWidget>(w.get(), focus.toLatin1().constData());
        target->setFocus(Qt::OtherFocusReason);
        // The key goes to whichever widget actually took the focus, which can be an inner part of
        // the target.
        QWidget *typing = QApplication::focusWidget();
        QVERIFY(typing);
        dialogs().clear();
        QTest::keyClick(typing, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        if (effect == QStringLiteral("history"))
            QCOMPARE(history.size(), 1);
        else if (effect.startsWith(QStringLiteral("新")))
            QCOMPARE(w->windowTitle(), effect);
        else if (effect == QStringLiteral("save"))
            QVERIFY2(!dialogs().shown.isEmpty() && dialogs().shown.first().kind == effect,
                     qPrintable(dialogs().texts().join('|')));
        else
            QCOMPARE(dialogs().texts(), QStringList{effect});
    }

    void saveWritesEveryTimeIntoOneRow()
    {
        auto w = openWindow();
        fillInvoice(*w);
        test::enterText(*w, "zdCheckNo", QStringLiteral("00001234"));
        typeRate(*w, QStringLiteral("100:700"));
        // Option box 1 is ticked and saved as CIF in 勾选项. The fixed bill date is stored as
        // 2026-03-05.
        w->setBillDate(QDate(2026, 3, 5));
        w->optionBoxes().at(1)->setChecked(true);
        test::click(w.get(), "btSaveCheck");
        QCOMPARE(dialogs().lastText(), QStringLiteral("【出口商品发票】填写保存成功！ "));
        const int id = w->state().checkId();
        QVERIFY(id > 0);
        QCOMPARE(w->windowTitle(), QStringLiteral("出口商品发票-单号：%1").arg(id));
        const QList<std::pair<QString, QString>> expected{
            {"购方单位", "HarborTrading"}, {"票据编号", "00001234"},  {"出票日期", "2026-03-05"},
            {"币种", "美元"},              {"金额合计", "12500.00"},  {"当期汇率", "100:700"},
            {"离岸价合计", "12,000.00"},   {"商品名称1", "丝绸围巾"}, {"数量1", "1000"},
            {"单价1", "12.5"},             {"销售额1", "12,500.00"},  {"离岸价1", "12000"},
            {"勾选项", "CIF"},             {"票据状态", "已用"},      {"模板种类", "通用出口发票"}};
        for (const auto &[name, value] : expected)
            QCOMPARE(column(id, name), value);
        // The same bill again: no question about changes, the same row written again.
        dialogs().clear();
        // Each later save writes the same row with no question about changes. The change made
        // directly in the table is overwritten by the following save, which puts back HT-7.
        test::enterText(*w, "zdHeTNo", QStringLiteral("HT-7"));
        test::click(w.get(), "btSaveCheck");
        QVERIFY(m_data->exec(QStringLiteral("update DataCKSPTable set 合同号码='changed elsewhere' where 流水号=?"), {id}));
        test::click(w.get(), "btSaveCheck");
        QCOMPARE(dialogs().texts(), QStringList(2, QStringLiteral("【出口商品发票】填写保存成功！ ")));
        QCOMPARE(rowCount(), 1);
        QCOMPARE(w->state().checkId(), id);
        QCOMPARE(column(id, "合同号码"), QStringLiteral("HT-7"));
    }

    void saveIsRefused_data()
    {
        QTest::addColumn<QString>("buyer");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("message");
        // A buyer made only of blanks is refused just as an empty one. A missing price gets the
        // buyer-and-amount message. In every case no row is written and the bill stays unsaved
        // with id -1.
        QTest::newRow("no buyer") << "" << "5" << "购货单位不能为空";
        QTest::newRow("blank buyer") << "  " << "5" << "购货单位不能为空";
        QTest::newRow("no amount") << "HarborTrading" << "" << "购货及金额项目必须填写才能保存~";
    }
    void saveIsRefused()
    {
        QFETCH(QString, buyer);
        QFETCH(QString, price);
        QFETCH(QString, message);
        auto w = openWindow();
        test::enterText(*w, "zdGouHComp", buyer);
        test::enterText(*w, "zdPrice1", price);
        test::click(w.get(), "btSaveCheck");
        QCOMPARE(dialogs().lastText(), message);
        QCOMPARE(rowCount(), 0);
        QCOMPARE(w->state().checkId(), -1);
    }

    void aSavedInvoiceOpensAsItWasSaved()
    {
        auto w = openWindow();
        test::child<QComboBox>(w.get(), "cfgMoneyType")->setCurrentText(QStringLiteral("欧元"));
        fillInvoice(*w);
        typeRate(*w, QStringLiteral("100:790"));
        test::enterText(*w, "zdShouHType", QStringLiteral("T/T"));
        test::enterText(*w, "zdCheckNo", QStringLiteral("00001234"));
        test::click(w.get(), "btSaveCheck");
        const int id = w->state().checkId();
        w.reset();

        auto again = openWindow();
        QVERIFY(again->openSavedBill(QString(), id));
        // Reopened from history, the invoice keeps its currency and rate. At 100:790, 12500 × 7.9
        // gives RMB98750.00. The FOB total shows the separator: EUR12,000.00.
        QCOMPARE(again->windowTitle(), QStringLiteral("历史票据查看（流水号为：%1)").arg(id));
        QVERIFY(again->state().isHistory());
        QCOMPARE(again->moneyName(), QStringLiteral("欧元"));
        QCOMPARE(test::shownText(*again, "zdExchRate"), QStringLiteral("100:790"));
        QCOMPARE(test::shownText(*again, "zdGouHComp"), QStringLiteral("HarborTrading"));
        QCOMPARE(test::shownText(*again, "zdCheckNo"), QStringLiteral("00001234"));
        QCOMPARE(test::shownText(*again, "zdShouHType"), QStringLiteral("T/T"));
        QCOMPARE(test::shownText(*again, "zdSum1"), QStringLiteral("12,500.00"));
        QCOMPARE(test::shownText(*again, "zdWaiHJXX"), QStringLiteral("EUR12500.00"));
        QCOMPARE(test::shownText(*again, "zdRmbHJXX"), QStringLiteral("RMB98750.00"));
        QCOMPARE(test::shownText(*again, "zdFobWaiHJXX"), QStringLiteral("EUR12,000.00"));
        // Saving a historic invoice asks first; No writes nothing.
        dialogs().clear();
        test::click(again.get(), "btSaveCheck");
        QCOMPARE(dialogs().texts(), QStringList{QStringLiteral("该单据来自历史单据，历史单据不能修改！\r另存为新单据吗？")});
        QCOMPARE(rowCount(), 1);
    }

    // A historic invoice is asked about before its buyer and amount are checked.
    void historicSaveAsksBeforeTheChecks_data()
    {
        QTest::addColumn<bool>("saveAsNew");
        QTest::addColumn<QStringList>("shown");
        const QString question = QStringLiteral("该单据来自历史单据，历史单据不能修改！\r另存为新单据吗？");
        // The history question comes before any check: declining stops there, and accepting goes
        // on to the buyer check, which refuses the empty buyer. In both cases there is still only
        // the one row.
        QTest::newRow("no") << false << QStringList{question};
        QTest::newRow("yes") << true << QStringList{question, QStringLiteral("购货单位不能为空")};
    }
    void historicSaveAsksBeforeTheChecks()
    {
        QFETCH(bool, saveAsNew);
        QFETCH(QStringList, shown);
        const int id = insertRow(QStringLiteral("已用"));
        auto w = openWindow();
        QVERIFY(w->openSavedBill(QString(), id));
        QVERIFY(w->state().isHistory());
        // A current bill date keeps any date rule from being the reason the save stops.
        w->setBillDate(QDate::currentDate());
        dialogs().clear();
        dialogs().answers.enqueue(saveAsNew);
        test::click(w.get(), "btSaveCheck");
        QCOMPARE(dialogs().texts(), shown);
        QCOMPARE(rowCount(), 1);
    }

    void aRegisteredNumberIsFilledInAndKeepsItsRow()
    {
        const int id = insertRow(entry::kStateUnused);
        refdata::Person issuer;
        issuer.setFullName(QStringLiteral("深圳墨雀进出口"));
        issuer.setText(refdata::Person::BankAccount, QStringLiteral("7550 1234"));
        // With useDefaultIssuer set, a registered number is filled in with the session's default
        // issuer as seller.
        m_data->core->session().defaultIssuer = issuer;
        m_data->core->session().params.useDefaultIssuer = true;
        auto w = openWindow();
        // What the previous invoice showed of its buyer is not this number's.
        test::enterText(*w, "zdGouHAcct", QStringLiteral("6222"));
        test::enterText(*w, "zdGouHBank", QStringLiteral("Bank of Ports"));
        test::enterText(*w, "zdXiaoHComp", QStringLiteral("Elsewhere Ltd"));
        // Opening the unused row clears what was typed before, fills in its code and number, and
        // is not historic. Saving writes into that same row, turns it to 已用 and stores the number
        // in both number columns.
        QVERIFY(w->openSavedBill(QStringLiteral("通用出口发票"), id));
        QCOMPARE(test::shownText(*w, "zdGouHAcct"), QString());
        QCOMPARE(test::shownText(*w, "zdGouHBank"), QString());
        // The number is issued by the user's own company.
        QCOMPARE(test::shownText(*w, "zdXiaoHComp"), QStringLiteral("深圳墨雀进出口"));
        QCOMPARE(test::shownText(*w, "zdXiaoHAcct"), QStringLiteral("7550 1234"));
        QCOMPARE(w->windowTitle(), QStringLiteral("出口商品发票（流水号为：%1)").arg(id));
        QVERIFY(!w->state().isHistory());
        QCOMPARE(test::shownText(*w, "zdCheckNo"), QStringLiteral("00000042"));
        QCOMPARE(test::shownText(*w, "zdCheckDMNo"), QStringLiteral("4403"));
        QCOMPARE(test::shownText(*w, "zdExchRate"), QStringLiteral("100:100"));
        fillInvoice(*w);
        test::click(w.get(), "btSaveCheck");
        QCOMPARE(dialogs().lastText(), QStringLiteral("【出口商品发票】填写保存成功！ "));
        QCOMPARE(w->state().checkId(), id);
        QCOMPARE(rowCount(), 1);
        QCOMPARE(column(id, "票据状态"), QStringLiteral("已用"));
        QCOMPARE(column(id, "票据编号"), QStringLiteral("00000042"));
        QCOMPARE(column(id, "发票编号"), QStringLiteral("00000042"));
        QCOMPARE(column(id, "购方单位"), QStringLiteral("HarborTrading"));
    }

    void aVoidedInvoiceIsNeverSavedOver()
    {
        auto w = openWindow();
        fillInvoice(*w);
        test::click(w.get(), "btSaveCheck");
        const int id = w->state().checkId();
        // The row is voided behind the window's back. The next save is refused, and the stored
        // total stays at the first save's 12500.00.
        QVERIFY(m_data->exec(QStringLiteral("update DataCKSPTable set 票据状态='作废' where 流水号=?"), {id}));
        test::enterText(*w, "zdPrice1", QStringLiteral("13"));
        test::click(w.get(), "btSaveCheck");
        QCOMPARE(dialogs().lastText(), QStringLiteral("票据已经作废,保存失败！"));
        QCOMPARE(column(id, "金额合计"), QStringLiteral("12500.00"));
        QCOMPARE(rowCount(), 1);
    }

    void newBillEmptiesTheBuyerAndKeepsTheGoods()
    {
        auto w = openWindow();
        fillInvoice(*w);
        test::enterText(*w, "zdGouHAcct", QStringLiteral("6222"));
        test::child<QPlainTextEdit>(w.get(), "zdRemark")->setPlainText(QStringLiteral("唛头"));
        test::enterText(*w, "zdXiaoHComp", QStringLiteral("Moque Export"));
        // 新建 clears the buyer, its account and the remark, keeps the seller and the goods, and
        // disables copying.
        test::click(w.get(), "btNewCheck");
        QCOMPARE(w->windowTitle(), QStringLiteral("新出口商品发票-ID=-1"));
        for (const char *box : {"zdGouHComp", "zdGouHAcct", "zdRemark"})
            QVERIFY2(test::shownText(*w, QString::fromLatin1(box)).isEmpty(), box);
        QCOMPARE(test::shownText(*w, "zdXiaoHComp"), QStringLiteral("Moque Export"));
        QCOMPARE(test::shownText(*w, "zdSum1"), QStringLiteral("12,500.00"));
        QVERIFY(!test::child<QToolButton>(w.get(), "btSaveAs")->isEnabled());
    }

    void copyMakesANewInvoice()
    {
        auto w = openWindow();
        // Copying before any save is refused with a message. After a save, the copy becomes a new
        // unsaved bill, so saving it adds a second row.
        test::click(w.get(), "btSaveAs");
        QCOMPARE(dialogs().lastText(), QStringLiteral("  未保存单据不需要复制！    "));
        fillInvoice(*w);
        test::click(w.get(), "btSaveCheck");
        test::click(w.get(), "btSaveAs");
        QCOMPARE(dialogs().lastText(), QStringLiteral("单据复制成功！"));
        QCOMPARE(w->windowTitle(), QStringLiteral("出口商品发票-通用出口发票 ID=-1"));
        QVERIFY(!test::child<QToolButton>(w.get(), "btSaveAs")->isEnabled());
        test::click(w.get(), "btSaveCheck");
        QCOMPARE(rowCount(), 2);
    }

    void closingAsksToSaveAndKeepsNoPosition_data()
    {
        QTest::addColumn<QString>("buyer");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("rows");
        // The question appears only when a buyer is filled in: Yes saves and No does not. With no
        // buyer, closing asks nothing and saves nothing. In every case no window position is
        // stored under FMCHECKCKSP.
        QTest::newRow("yes") << "HarborTrading" << true << 1;
        QTest::newRow("no") << "HarborTrading" << false << 0;
        QTest::newRow("no buyer") << "" << true << 0;
    }
    void closingAsksToSaveAndKeepsNoPosition()
    {
        QFETCH(QString, buyer);
        QFETCH(bool, answer);
        QFETCH(int, rows);
        auto w = openWindow();
        test::enterText(*w, "zdAmount1", QStringLiteral("2"));
        test::enterText(*w, "zdPrice1", QStringLiteral("3"));
        test::enterText(*w, "zdGouHComp", buyer);
        dialogs().clear();
        dialogs().answers << answer;
        w->close();
        if (buyer.isEmpty()) {
            QVERIFY(dialogs().shown.isEmpty());
        } else {
            QCOMPARE(dialogs().shown.first().text, QStringLiteral("是否保存该单据？"));
            QCOMPARE(dialogs().shown.first().caption, QStringLiteral("关闭"));
        }
        QCOMPARE(rowCount(), rows);
        QCOMPARE(m_data->core->settings().file().value(QStringLiteral("FMCHECKCKSP"), QStringLiteral("PositionX")),
                 QString());
    }

    void noPrintDateHidesTheDate()
    {
        auto w = openWindow();
        auto *noDate = test::child<QCheckBox>(w.get(), "cfgNoPrtDate");
        // The check box toggles both the printed flag of zdNianYueRi and the visibility of the
        // date picker, and unticking it restores both.
        QVERIFY(w->values().value(QStringLiteral("zdNianYueRi")).shown);
        noDate->setChecked(true);
        QVERIFY(!w->values().value(QStringLiteral("zdNianYueRi")).shown);
        QVERIFY(!test::child<QWidget>(w.get(), "SelDate")->isVisible());
        noDate->setChecked(false);
        QVERIFY(w->values().value(QStringLiteral("zdNianYueRi")).shown);
        QVERIFY(test::child<QWidget>(w.get(), "SelDate")->isVisible());
    }

    void printAndSaveKeepsTheNumberSilently()
    {
        auto w = openWindow();
        fillInvoice(*w);
        test::enterText(*w, "zdCheckNo", QStringLiteral("00000077"));
        dialogs().files.enqueue(m_out.filePath("printsave.pdf"));
        dialogs().clear();
        // Print-and-save records only one dialog, the print's file question, and writes one row.
        // The window stays on an unsaved bill (id -1) with the number still typed in.
        test::click(w.get(), "btPrintAndSave");
        QVERIFY(QFile::exists(m_out.filePath("printsave.pdf")));
        QVERIFY2(dialogs().shown.size() == 1 && dialogs().shown.first().kind == QStringLiteral("save"),
                 qPrintable(dialogs().texts().join('|')));
        QCOMPARE(rowCount(), 1);
        QCOMPARE(w->state().checkId(), -1);
        QCOMPARE(test::shownText(*w, "zdCheckNo"), QStringLiteral("00000077"));
    }

    void printPutsTheBuyerAndTheTotalsAtTheirItemPlaces()
    {
        auto w = openWindow();
        fillInvoice(*w);
        typeRate(*w, QStringLiteral("100:700"));
        const QString path = m_out.filePath("export.pdf");
        dialogs().files.enqueue(path);
        test::click(w.get(), "btPrint1");
        QVERIFY2(QFile::exists(path), qPrintable(dialogs().texts().join('|')));
        const QList<test::PdfWord> words = test::readPdfWords(path);
        QSqlQuery q(m_data->db());
        // For each of the five items, the printed text must lie between CtlX+XMove and that plus
        // CtlW across the page, and near CtlY+YMove down it. All of these are in tenths converted
        // to points, with a slack of 10 tenths.
        QVERIFY(q.exec("select c.CtlName,c.CtlX,c.CtlY,c.CtlW,t.XMove,t.YMove from ckControl c join CKTypeTable t "
                       "on t.CheckTypeID=c.CheckTypeID where c.CheckTypeID=5 and upper(c.CtlName) in "
                       "('ZDGOUHCOMP','ZDSUM1','ZDWAIHJXX','ZDRMBHJXX','ZDFOBWAIHJXX')"));
        int checked = 0;
        while (q.next()) {
            const QString value = test::shownText(*w, q.value(0).toString());
            const double left = test::tenthsToPoints(q.value(1).toInt() + q.value(4).toInt());
            const double right = test::tenthsToPoints(q.value(1).toInt() + q.value(4).toInt() + q.value(3).toInt());
            const double top = test::tenthsToPoints(q.value(2).toInt() + q.value(5).toInt());
            const double slack = test::tenthsToPoints(10);
            const auto at = std::find_if(words.begin(), words.end(), [&](const test::PdfWord &word) {
                return word.text == value && word.x >= left - slack && word.x + word.width <= right + slack
                       && qAbs(word.y - top) <= slack;
            });
            QVERIFY2(at != words.end(), qPrintable(q.value(0).toString() + QLatin1Char('=') + value));
            ++checked;
        }
        // Five matches make sure the query found every item, so none was skipped. At 100:700,
        // 12500 × 7 gives RMB87500.00.
        QCOMPARE(checked, 5);
        QCOMPARE(test::shownText(*w, "zdRmbHJXX"), QStringLiteral("RMB87500.00"));
        // Printing alone saves nothing.
        QCOMPARE(rowCount(), 0);
    }
};

QTEST_MAIN(TestExportInvoiceWindow)
#include "test_export_invoice_window.moc"
