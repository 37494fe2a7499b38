// The freight invoice window: six charge lines saved whatever the form
// shows, the payer and payee, the total without a digit limit, and a saved
// invoice reopened with the payee the window shows.

#include "entry/BillKind.h"
#include "support/EntryFixture.h"
#include "support/EntryWindows.h"
#include "support/PdfText.h"
#include "support/Widgets.h"
#include "ui/entry/FreightInvoiceWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QInputMethodEvent>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <QLineEdit>
#include <QTest>

using namespace moque;

class TestFreightInvoiceWindow : public test::EntryFixture
{
    Q_OBJECT

public:
    TestFreightInvoiceWindow() : EntryFixture(QStringLiteral("DataCheckIntel")) {}

private:
    std::unique_ptr<ui::FreightInvoiceWindow> openWindow()
    {
        return test::openActive<ui::FreightInvoiceWindow>(*m_data->core);
    }
    static refdata::Person company(const QString &name, const QString &bank)
    {
        refdata::Person p;
        p.setFullName(name);
        p.setText(refdata::Person::Bank, bank);
        p.setText(refdata::Person::TaxNo, QStringLiteral("91440300MA5G8K2L3X"));
        return p;
    }

private Q_SLOTS:
    // Nothing typed yet: the amount boxes show nothing and the paper gets none.
    void aBlankInvoiceShowsAndPrintsNoAmount()
    {
        auto w = openWindow();
        for (const char *box : {"zdHJJEXX", "zdHJJE", "zdJEDX", "zddxY", "zddxF"})
            QVERIFY2(test::shownText(*w, QString::fromLatin1(box)).isEmpty(), box);
        const QString path = m_out.filePath("blank.pdf");
        dialogs().files.enqueue(path);
        test::click(w.get(), "btPrint1");
        QVERIFY2(QFile::exists(path), qPrintable(dialogs().texts().join('|')));
        const QString printed = test::readPdfText(path);
        QVERIFY2(!printed.contains(QStringLiteral("零")) && !printed.contains(QStringLiteral("0.00")),
                 qPrintable(printed));
        // A charge typed and emptied again leaves the bill blank as before.
        test::enterText(*w, "zdSL1", QStringLiteral("2"));
        test::enterText(*w, "zdDJ1", QStringLiteral("30"));
        QCOMPARE(test::shownText(*w, "zdHJJEXX"), QStringLiteral("60.00"));
        test::enterText(*w, "zdSL1", QString());
        test::enterText(*w, "zdDJ1", QString());
        QCOMPARE(test::shownText(*w, "zdJEDX"), QString());
        QCOMPARE(test::shownText(*w, "zdHJJEXX"), QString());
    }

    // A saved invoice reopened in the next window, with the user's company as
    // payee, prints exactly as it printed the first time.
    void aReprintEqualsTheFirstPrint()
    {
        m_data->core->session().defaultIssuer = company(QStringLiteral("墨雀国际货运代理"), QStringLiteral("招商银行"));
        m_data->core->session().params.useDefaultIssuer = true;
        auto w = openWindow();
        test::child<QComboBox>(w.get(), "cfgMoneyType")->setCurrentText(QStringLiteral("美元"));
        test::enterText(*w, "zdGKMC", QStringLiteral("星河贸易"));
        test::enterText(*w, "zdGKShuiHao", QStringLiteral("91330106MA27XK4Q8B"));
        test::enterText(*w, "zdFPDM", QStringLiteral("144031900111"));
        test::enterText(*w, "zdPJBH", QStringLiteral("00012345"));
        test::enterText(*w, "zdSFNR1", QStringLiteral("海运费"));
        test::enterText(*w, "zdSL1", QStringLiteral("2"));
        test::enterText(*w, "zdDJ1", QStringLiteral("1250.5"));
        test::enterText(*w, "zdSFNR2", QStringLiteral("报关费"));
        test::enterText(*w, "zdDJ2", QStringLiteral("300"));
        test::enterText(*w, "KPRen", QStringLiteral("李会计"));
        test::enterText(*w, "SKRen", QStringLiteral("王出纳"));
        w->setBillDate(QDate(2026, 11, 3));
        const QString first = m_out.filePath("first.pdf");
        dialogs().files.enqueue(first);
        test::click(w.get(), "btPrint1");
        QVERIFY2(QFile::exists(first), qPrintable(dialogs().texts().join('|')));
        test::click(w.get(), "btSaveCheck");
        const int id = w->state().checkId();
        QVERIFY(id > 0);
        w.reset();

        auto again = openWindow();
        test::enterText(*again, "zdGKMC", QStringLiteral("别家公司"));
        QVERIFY(again->openSavedBill({}, id));
        const QString second = m_out.filePath("second.pdf");
        dialogs().files.enqueue(second);
        test::click(again.get(), "btPrint1");
        QVERIFY(QFile::exists(second));
        const QStringList words = test::placedWords(first);
        for (const char *shown : {"墨雀国际货运代理", "星河贸易", "海运费", "00012345"})
            QVERIFY2(!words.filter(QString::fromUtf8(shown)).isEmpty(), shown);
        const QStringList reprinted = test::placedWords(second);
        QVERIFY2(reprinted == words, qPrintable(test::wordDifference(words, reprinted)));
    }

    // A whole freight invoice typed without the mouse: Tab through every field
    // the form shows in reading order, a charge chosen from its list with the
    // arrow keys, Alt+S saves and Alt+P prints.
    void aWholeInvoiceByKeyboardAlone()
    {
        m_data->core->session().defaultIssuer = company(QStringLiteral("墨雀国际货运代理"), QStringLiteral("招商银行"));
        m_data->core->session().params.useDefaultIssuer = true;
        QVERIFY(m_data->exec(QStringLiteral("delete from DMTable where DMName='收费内容'")));
        QVERIFY(m_data->exec(QStringLiteral("insert into DMTable(DMName,DMValue,CheckTypeId) values"
                                            "('收费内容','海运费',0),('收费内容','报关费',0)")));
        auto w = openWindow();
        QTRY_COMPARE(QApplication::focusWidget(), w->control("zdGKMC"));
        const QSet<QString> shown = test::namesOf(test::tabbedFields(*w));
        QVERIFY(shown.size() > 30);
        const QHash<QString, QString> typed{
            {QStringLiteral("zdGKMC"), QStringLiteral("星河贸易")},
            {QStringLiteral("zdPJBH"), QStringLiteral("00012345")},
            {QStringLiteral("zdSL1"), QStringLiteral("2")},
            {QStringLiteral("zdDJ1"), QStringLiteral("1250.5")},
            {QStringLiteral("zdDef1"), QStringLiteral("提单HB-9")},
            {QStringLiteral("SKRen"), QStringLiteral("王出纳")},
        };
        // A charge from its list: the second with the arrow keys; an option ticked with the space bar.
        const QStringList round = test::tabRound(*w, typed, [](const QString &field) {
            if (field == QStringLiteral("zdSFNR1")) {
                test::pressKey(Qt::Key_Down);
                test::pressKey(Qt::Key_Down);
            }
            if (field == QStringLiteral("DEFCHECK1"))
                test::pressKey(Qt::Key_Space);
        });
        // Round once and back to the payer, as the form reads: the payer, the
        // payee below it, the custom fields, the charges line by line, the
        // remark, 开票人 and 收款人 with the option boxes on their row, then the
        // code and number at the top.
        QCOMPARE(test::focusedField(*w), w->control("zdGKMC"));
        QCOMPARE(QSet<QString>(round.begin(), round.end()), shown);
        QCOMPARE(round.size(), shown.size());
        QCOMPARE(round.mid(0, 6),
                 (QStringList{"zdGKMC", "zdGKShuiHao", "ZDINCOMP", "zdInShuiHao", "zdInBank", "zdInBankAcct"}));
        QCOMPARE(round.indexOf("zdSFNR1"), round.indexOf("zdDef4") + 1);
        QCOMPARE(round.mid(round.indexOf("KPRen"), 3), (QStringList{"KPRen", "SKRen", "DEFCHECK0"}));
        QCOMPARE(round.mid(round.size() - 2), (QStringList{"zdFPDM", "zdPJBH"}));

        test::pressKey(Qt::Key_S, Qt::AltModifier);
        QCOMPARE(dialogs().lastText(), QStringLiteral("新国际货运发票保存成功！ "));
        const int id = w->state().checkId();
        const QList<std::pair<const char *, const char *>> saved{
            {"顾客名称", "星河贸易"}, {"票据编号", "00012345"}, {"收费内容1", "报关费"}, {"数量1", "2"},
            {"单价1", "1250.5"},      {"金额1", "2501"},        {"合计金额", "2501.00"}, {"自定义1", "提单HB-9"},
            {"收款人", "王出纳"},     {"其他选项", "空运"}};
        for (const auto &[name, value] : saved)
            QCOMPARE(column(id, QString::fromUtf8(name)), QString::fromUtf8(value));

        const QString path = m_out.filePath("keyboard.pdf");
        dialogs().files.enqueue(path);
        test::pressKey(Qt::Key_P, Qt::AltModifier);
        QVERIFY2(QFile::exists(path), qPrintable(dialogs().texts().join('|')));
        const QStringList words = test::placedWords(path);
        for (const char *printed : {"星河贸易", "墨雀国际货运代理", "招商银行", "00012345", "报关费", "2501.00",
                                    "提单HB-9", "王出纳"})
            QVERIFY2(!words.filter(QRegularExpression(QStringLiteral("^") + QString::fromUtf8(printed) + " @"))
                          .isEmpty(),
                     qPrintable(QString::fromUtf8(printed) + QStringLiteral(" in ") + words.join(" | ")));
    }

    void aSixthLineAndTheTaxNumberAreSaved()
    {
        auto w = openWindow();
        QCOMPARE(w->objectName(), QStringLiteral("fmCheckIVIntel"));
        QCOMPARE(w->windowTitle(), QStringLiteral("国际货运发票（国际货运代理发票）-ID=-1"));
        w->setSender(company(QStringLiteral("星河贸易"), QString()));
        test::enterText(*w, "zdGKShuiHao", QStringLiteral("91330106MA27XK4Q8B"));
        test::enterText(*w, "zdSFNR6", QStringLiteral("海运费"));
        test::enterText(*w, "zdSL6", QStringLiteral("2"));
        test::enterText(*w, "zdDJ6", QStringLiteral("60000"));
        // No digit limit on the freight invoice: 120,000 stands.
        QCOMPARE(test::shownText(*w, "zdHJJEXX"), QStringLiteral("120000.00"));
        QVERIFY(test::shownText(*w, "zdJEDX").contains(QStringLiteral("拾贰万")));
        // A line the form hides is saved all the same.
        w->control("zdSFNR5")->hide();
        test::enterText(*w, "zdSFNR5", QStringLiteral("报关费"));
        test::click(w.get(), "btSaveCheck");
        QCOMPARE(dialogs().lastText(), QStringLiteral("新国际货运发票保存成功！ "));
        const int id = w->state().checkId();
        QCOMPARE(column(id, "收费内容6"), QStringLiteral("海运费"));
        QCOMPARE(column(id, "金额6"), QStringLiteral("120000"));
        QCOMPARE(column(id, "收费内容5"), QStringLiteral("报关费"));
        QCOMPARE(column(id, "顾客名称"), QStringLiteral("星河贸易"));
        QCOMPARE(column(id, "顾客税号"), QStringLiteral("91330106MA27XK4Q8B"));
        QCOMPARE(column(id, "票据状态"), QStringLiteral("已用"));
    }

    void theDatePickerSitsBesideTheDateLine()
    {
        // The freight form has no day box: the picker goes beside the date it sets.
        auto w = openWindow();
        const QWidget *line = w->control(QStringLiteral("zdNianYueRi"));
        const QWidget *picker = w->control(QStringLiteral("SelDate"));
        QVERIFY(!line->isHidden());
        QVERIFY(!picker->isHidden());
        QCOMPARE(picker->x(), line->geometry().right() + 3);
        QCOMPARE(picker->y(), line->y());
        test::child<QCheckBox>(w.get(), "cfgWantPrintRQ")->setChecked(false);
        QVERIFY(picker->isHidden());
    }

    void reopeningKeepsThePayeeShown()
    {
        auto w = openWindow();
        w->setReceiver(company(QStringLiteral("墨雀物流"), QStringLiteral("招商银行")));
        test::enterText(*w, "zdSL1", QStringLiteral("1"));
        test::enterText(*w, "zdDJ1", QStringLiteral("10"));
        test::click(w.get(), "btSaveCheck");
        const int id = w->state().checkId();

        auto again = openWindow();
        again->setReceiver(company(QStringLiteral("另一家公司"), QStringLiteral("工商银行")));
        QVERIFY(again->openSavedBill({}, id));
        QCOMPARE(test::shownText(*again, "ZDINCOMP"), QStringLiteral("另一家公司"));
        QCOMPARE(test::shownText(*again, "zdInBank"), QStringLiteral("工商银行"));
        QCOMPARE(test::shownText(*again, "zdJE1"), QStringLiteral("10.00"));
        QCOMPARE(test::shownText(*again, "zdHJJEXX"), QStringLiteral("10.00"));
        // The payee's name goes into the address book as one of the user's companies.
        QTimer::singleShot(0, [] {
            if (QWidget *editor = QApplication::activeModalWidget())
                test::click(editor, "btSaveClose");
        });
        test::click(again.get(), "btSaveSKRen");
        QCOMPARE(m_data->scalar("select 单位类型 from CKPersonalInfoTable where 全称='另一家公司'").toString(),
                 QStringLiteral("我方单位"));
    }
};

QTEST_MAIN(TestFreightInvoiceWindow)
#include "test_freight_invoice_window.moc"
