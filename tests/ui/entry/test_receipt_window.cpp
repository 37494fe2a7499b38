// The receipt window through a user's day: charge lines computed and spread
// over the form's digit boxes, the total in figures and capitals within the
// form's limit, goods picked from the catalogue, save, reopen, registered and
// voided numbers, and the digits landing in their boxes on paper.

#include "entry/BillKind.h"
#include "entry/InvoiceAmounts.h"
#include "entry/NumberedFields.h"
#include "refdata/GoodsCatalog.h"
#include "refdata/PersonStore.h"
#include "support/EntryFixture.h"
#include "support/EntryWindows.h"
#include "support/PdfText.h"
#include "support/Widgets.h"
#include "templates/TemplateCache.h"
#include "templates/TemplateCatalog.h"
#include "ui/entry/GoodsPicker.h"
#include "ui/entry/ReceiptWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QComboBox>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace moque;

// Each slot opens its own receipt window on the fixture's core and checks it through shown text,
// scripted dialogs and the rows written to DataCheckReceipt. The fixture's dialogs() stands in for
// every prompt: queued file paths answer save dialogs, queued answers answer yes/no prompts, and
// lastText() and texts() report the messages shown. column(), rowCount() and lastId() read back
// what a save stored.
class TestReceiptWindow : public test::EntryFixture
{
    Q_OBJECT

public:
    // The fixture gets the receipt table's name, and the raw SQL in these tests writes and reads
    // that same DataCheckReceipt table.
    TestReceiptWindow() : EntryFixture(QStringLiteral("DataCheckReceipt")) {}

private:
    // Each call builds a separate window, so a saved window and a reopening window can be alive at
    // once and their boxes compared.
    std::unique_ptr<ui::ReceiptWindow> openWindow()
    {
        return test::openActive<ui::ReceiptWindow>(*m_data->core);
    }
    // A customer and one charge line of 2 × 150.
    static void fillReceipt(ui::ReceiptWindow &w)
    {
        test::enterText(w, "zdGKMC", QStringLiteral("杭州星河"));
        test::enterText(w, "zdSFNR1", QStringLiteral("设计服务费"));
        test::enterText(w, "zdSL1", QStringLiteral("2"));
        test::enterText(w, "zdDJ1", QStringLiteral("150"));
    }
    // Three goods; the pen's model holds the paper's size.
    void saveGoods()
    {
        // Later filters rely on these three rows: nothing typed lists 3, and 复印 or 复印纸 lists 2.
        // Adding a good whose name holds either text changes those counts.
        const QStringList rows[] = {{QStringLiteral("A4复印纸 70克"), QStringLiteral("A4/500张"), QStringLiteral("25")},
                                    {QStringLiteral("A3复印纸"), QStringLiteral("A3"), QStringLiteral("45")},
                                    {QStringLiteral("签字笔"), QStringLiteral("A4笔芯 0.5mm 黑色"), QStringLiteral("3")}};
        for (const QStringList &row : rows) {
            refdata::Good good;
            good.name = row.at(0);
            good.model = row.at(1);
            good.price = row.at(2);
            QString message;
            // A fresh catalogue on the fixture's database for each good; a refused save fails the
            // test with the catalogue's own message.
            QVERIFY2(refdata::GoodsCatalog(m_data->db()).save(good, &message), qPrintable(message));
        }
    }
    // Writes a bare receipt row with the fixed number 00000007 and a total of 12.50, then returns
    // its id through lastId().
    int insertRow(const QString &state, const QString &charge5)
    {
        // The two placeholders bind in order, the state first and then the text for 收费内容5.
        m_data->exec(QStringLiteral("insert into DataCheckReceipt (模板种类,票据编号,票据状态,收费内容5,合计金额) "
                                    "values('通用收据','00000007',?,?,'12.50')"),
                     {state, charge5});
        return lastId();
    }

private Q_SLOTS:
    void opensOnItsDefaultTemplate()
    {
        auto w = openWindow();
        // A window that failed to load its template would not be usable, so every later check here
        // depends on this one.
        QVERIFY(w->isUsable());
        QCOMPARE(w->objectName(), QStringLiteral("fmCheckReceipts"));
        QCOMPARE(w->windowTitle(), QStringLiteral("普通发票收据（通用收据）-ID=-1"));
        // Only four boxes are listed as ready, yet DEFCHECK5 exists as a child and DEFCHECK6 does
        // not.
        QCOMPARE(w->optionBoxes().size(), 4);
        QVERIFY(w->findChild<QWidget *>(QStringLiteral("DEFCHECK5")));
        QVERIFY(!w->findChild<QWidget *>(QStringLiteral("DEFCHECK6")));
        // Repeated printing is on the receipt's toolbar.
        auto *toolbar = test::child<QToolBar>(w.get(), "toolBarCheck");
        // isVisibleTo() is measured against the toolbar, so the check holds whether or not the
        // window itself is on screen.
        QVERIFY(test::child<QToolButton>(w.get(), "btMultiPrintF")->isVisibleTo(toolbar));
        // The customer box's prompt never prints.
        QVERIFY(w->values().value(QStringLiteral("zdGKMC")).text.isEmpty());
        // The automatic code is exactly 20 characters long;
        // newBillEmptiesTheLinesAndKeepsTheParties relies on it changing.
        QCOMPARE(test::shownText(*w, "zdCodeAuto").size(), 20);
        QCOMPARE(test::shownText(*w, "zdNian"), QDate::currentDate().toString("yyyy"));
        QVERIFY(!w->control("zdSFNR1")->isHidden());
        // The line's amount box is hidden on this template, but it still holds the computed
        // amount, which the digit-box test reads.
        QVERIFY(w->control("zdJEXX1")->isHidden());
    }

    // A template may name more option boxes than the window makes ready: every
    // box carries the component name the template's items and the designers use.
    void optionBoxesBeyondTheReadyOnesKeepTheirComponentName()
    {
        auto w = openWindow();
        // Only the stored template changes here; the open window sees the eight names after
        // reapplyTemplate().
        QVERIFY(m_data->exec(QStringLiteral("update CKTypeTable set CheckBoxs='甲,乙,丙,丁,戊,己,庚,辛' "
                                            "where CheckTypeID=?"),
                             {w->templateId()}));
        w->reapplyTemplate();
        // Names run from DEFCHECK0, so the eighth box is DEFCHECK7.
        QCOMPARE(w->optionBoxes().size(), 8);
        for (int i = 0; i < 8; ++i)
            QCOMPARE(w->optionBoxes().at(i)->objectName(), QStringLiteral("DEFCHECK%1").arg(i));
        // Exactly one child carries the last name, so reapplying makes no duplicate alongside an
        // existing box.
        QCOMPARE(w->findChildren<QCheckBox *>(QStringLiteral("DEFCHECK7")).size(), 1);
    }

    void aLineIsComputedAndSpreadOverTheDigitBoxes_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("price");
        QTest::addColumn<bool>("codeBeforeAmounts");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QStringList>("boxes"); // 百 十 元 角 分 of line 1
        QTest::addColumn<QString>("capitalHundreds");
        QTest::newRow("2 x 150") << "2" << "150" << false << "300" << QStringList{"3", "0", "0", "0", "0"} << "叁";
        // An empty quantity counts as 1, so the amount is 12.5. The hundreds box stays empty as a
        // leading zero, the others read 1, 2, 5, 0, and the capital hundreds still reads 零.
        QTest::newRow("no quantity counts 1") << "" << "12.5" << false << "12.5"
                                              << QStringList{"", "1", "2", "5", "0"} << "零";
        // 3 × 4.1 = 12.3. With the code box ticked, the currency sign takes the first empty place,
        // the hundreds box, ahead of the digits 1, 2, 3, 0.
        QTest::newRow("code above the digits") << "3" << "4.1" << true << "12.3"
                                               << QStringList{"￥", "1", "2", "3", "0"} << "零";
    }
    void aLineIsComputedAndSpreadOverTheDigitBoxes()
    {
        QFETCH(QString, quantity);
        QFETCH(QString, price);
        QFETCH(bool, codeBeforeAmounts);
        QFETCH(QString, amount);
        QFETCH(QStringList, boxes);
        QFETCH(QString, capitalHundreds);
        auto w = openWindow();
        // The option is set explicitly for every row, so one row's choice never carries over to
        // the next.
        test::child<QCheckBox>(w.get(), "cfgJENeedSheep")->setChecked(codeBeforeAmounts);
        test::enterText(*w, "zdSL1", quantity);
        test::enterText(*w, "zdDJ1", price);
        // The line amount shows without padded decimals: 300 and 12.5, not 300.00.
        QCOMPARE(test::shownText(*w, "zdJEXX1"), amount);
        QStringList line;
        for (const char *place : {"zdBY1", "zdSY1", "zdY1", "zdJ1", "zdF1"})
            line << test::shownText(*w, place);
        QCOMPARE(line, boxes);
        // The total row and its capitals follow; the counterfoil copies the total.
        QCOMPARE(test::shownText(*w, "zdY6"), boxes.at(2));
        QCOMPARE(test::shownText(*w, "zddxBY"), capitalHundreds);
        // None of the rows has cents, so the capital 分 is 零 in each.
        QCOMPARE(test::shownText(*w, "zddxF"), QStringLiteral("零"));
        QCOMPARE(test::shownText(*w, "cgHJJE"), test::shownText(*w, "zdHJJE"));
        QVERIFY(test::shownText(*w, "zdHJJE").startsWith(QStringLiteral("￥")));
    }

    void aNewReceiptTakesTheCurrencyItsTemplateRemembers()
    {
        {
            // The catalogue and cache live in their own scope, so they are gone before the window
            // opens and reads the rebuilt file.
            templates::TemplateCatalog catalog(m_data->db(), dialogs(), m_data->core->store());
            templates::TemplateCache cache(catalog, dialogs(), m_data->core->dir());
            // Both settings go to template 3, the same template id whose controls
            // digitsPrintInTheirBoxes queries for this window.
            QVERIFY(cache.setCheckConfigByName(3, QStringLiteral("cfgDefaultMoney"), QStringLiteral("美元")));
            QVERIFY(cache.setCheckConfigByName(3, QStringLiteral("cfgJENeedSheep"), QStringLiteral("1")));
            QVERIFY(cache.buildCheckIniFile(3));
        }
        auto w = openWindow();
        QCOMPARE(test::child<QComboBox>(w.get(), "cfgMoneyType")->currentText(), QStringLiteral("美元"));
        QCOMPARE(w->moneyName(), QStringLiteral("美元"));
        test::enterText(*w, "zdSL1", QStringLiteral("1"));
        test::enterText(*w, "zdDJ1", QStringLiteral("12.5"));
        // 1 × 12.5 leaves the hundreds place empty, so with the code option on, that box shows the
        // currency code USD instead of ￥.
        QCOMPARE(test::shownText(*w, "zdBY1"), QStringLiteral("USD"));
        QVERIFY(test::shownText(*w, "zdHJJE").startsWith(QStringLiteral("USD")));
        test::click(w.get(), "btSaveCheck");
        // The stored currency is the name chosen in the combo box, not the code that was shown.
        QCOMPARE(column(w->state().checkId(), "币种"), QStringLiteral("美元"));
    }

    // Each capital fits its box as its font draws it, on a desk whose fonts
    // are set larger than the form's boxes were drawn for: a box too small
    // cuts the tops and sides off 零 and 叁.
    void capitalDigitsFitTheirBoxes()
    {
        // The whole application font is raised, so every box in the window is laid out against
        // 12-point text.
        const QFont desk = QApplication::font();
        QFont larger = desk;
        larger.setPointSize(12);
        QApplication::setFont(larger);
        // The guard puts the desk font back even when a failed check returns from the slot early,
        // so later slots are not run at 12 point.
        const auto restore = qScopeGuard([&desk] { QApplication::setFont(desk); });
        auto w = openWindow();
        test::enterText(*w, "zdSL1", QStringLiteral("3"));
        test::enterText(*w, "zdDJ1", QStringLiteral("101.3")); // 叁佰零拾叁元玖角零分
        int checked = 0;
        for (const QString &name : entry::capitalBoxNames()) {
            // Capital boxes that are not line edits, are hidden or are empty are skipped rather
            // than failed.
            auto *box = qobject_cast<QLineEdit *>(w->control(name));
            if (!box || box->isHidden() || box->text().isEmpty())
                continue;
            // The glyph's ink, measured as text so that a glyph borrowed from another face counts as drawn.
            const QRect ink = box->fontMetrics().boundingRect(box->text());
            // A line edit keeps 2 px beside its text and 1 px above and below it.
            QVERIFY2(ink.width() <= box->width() - 4 && ink.height() <= box->height() - 2,
                     qPrintable(QStringLiteral("%1 %2: %3×%4 in %5×%6")
                                    .arg(name, box->text())
                                    .arg(ink.width())
                                    .arg(ink.height())
                                    .arg(box->width())
                                    .arg(box->height())));
            ++checked;
        }
        // At least five capitals must have been measured, so the loop cannot pass by skipping
        // every box.
        QVERIFY(checked >= 5);
    }

    // The unit boxes show their longest unit whole beside the drop-down arrow.
    void unitBoxesHoldTheirUnits()
    {
        auto w = openWindow();
        for (int line = 1; line <= 5; ++line) {
            auto *unit = qobject_cast<QComboBox *>(w->control(QStringLiteral("zdDW%1").arg(line)));
            QVERIFY(unit && !unit->isHidden());
            // Each combo box is given focus before it is measured, so it is checked in the state a
            // user sees while choosing.
            unit->setFocus(Qt::TabFocusReason);
            // More than ten units must be listed, so the width check covers a real list.
            QVERIFY(unit->count() > 10);
            QStyleOptionComboBox option;
            option.initFrom(unit);
            option.editable = unit->isEditable();
            // The style's edit-field rectangle leaves out the drop-down arrow, so the text must
            // fit without running under it.
            const QRect field = unit->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                              QStyle::SC_ComboBoxEditField, unit);
            for (int i = 0; i < unit->count(); ++i)
                QVERIFY2(unit->fontMetrics().horizontalAdvance(unit->itemText(i)) + 4 <= field.width(),
                         qPrintable(unit->itemText(i) + QStringLiteral(" in %1 px").arg(field.width())));
        }
    }

    // The counterfoil's narrow customer box shows a long name whole, from its first character.
    void counterfoilShowsTheWholeCustomerName()
    {
        auto w = openWindow();
        const QString name = QStringLiteral("广州明远贸易有限公司");
        test::enterText(*w, "zdGKMC", name);
        auto *copy = qobject_cast<QLineEdit *>(w->control("cgGKMC"));
        QCOMPARE(copy->text(), name);
        // A cursor at 0 means the box shows from the first character rather than scrolling to the
        // end of the name.
        QCOMPARE(copy->cursorPosition(), 0);
        // The 4 px matches the line edit's margins on both sides, measured inside the frame by
        // contentsRect().
        QVERIFY2(copy->fontMetrics().horizontalAdvance(name) + 4 <= copy->contentsRect().width(),
                 qPrintable(QStringLiteral("%1 px in %2").arg(copy->fontMetrics().horizontalAdvance(name))
                                .arg(copy->contentsRect().width())));
        // At least 9 px, so the name cannot be made to fit by shrinking the font below that.
        QVERIFY(QFontInfo(copy->font()).pixelSize() >= 9);
    }

    void aBadQuantityIsRefusedAndEmptied()
    {
        auto w = openWindow();
        // The price goes in first, so the bad quantity arrives while a price is already present.
        test::enterText(*w, "zdDJ1", QStringLiteral("5"));
        test::enterText(*w, "zdSL1", QStringLiteral("2x"));
        QCOMPARE(dialogs().lastText(), QStringLiteral("非法的数量或单价(必须是英文半角的数字和.)！"));
        QCOMPARE(test::shownText(*w, "zdSL1"), QString());
        // The refusal empties the price as well as the bad quantity, so no half-computed line
        // remains.
        QCOMPARE(test::shownText(*w, "zdDJ1"), QString());
    }

    void linesBeyondTheFormsLimitGiveNoTotalAndNoSave()
    {
        auto w = openWindow();
        // The 百位 format caps the total at 999.99, as the expected message says.
        test::child<QComboBox>(w.get(), "cfgJEDXFormat")->setCurrentText(QStringLiteral("      000.00 百位发票"));
        test::enterText(*w, "zdSL1", QStringLiteral("10"));
        // 10 × 100 = 1000.00, one cent past the cap.
        test::enterText(*w, "zdDJ1", QStringLiteral("100"));
        QVERIFY2(dialogs().texts().contains(
                     QStringLiteral("溢出，发票金额合计“1000.00”大于限位[999.99],请重填金额数量或者修改发票模版设置~")),
                 qPrintable(dialogs().texts().join('|')));
        // An overflowing total fills no total boxes, and the save below then finds no amount.
        QCOMPARE(test::shownText(*w, "zdY6"), QString());
        test::click(w.get(), "btSaveCheck");
        QCOMPARE(dialogs().lastText(), QStringLiteral("金额为空,不能保存！"));
        // The refused save writes nothing to the table.
        QCOMPARE(rowCount(), 0);
    }

    void aGoodFillsTheLineThatOpenedThePicker()
    {
        refdata::Good good;
        good.name = QStringLiteral("色带");
        good.articleNo = QStringLiteral("MQ-P05");
        good.model = QStringLiteral("LQ-630K");
        good.unit = QStringLiteral("个");
        good.price = QStringLiteral("25.5");
        QString message;
        QVERIFY2(refdata::GoodsCatalog(m_data->db()).save(good, &message), qPrintable(message));
        auto w = openWindow();
        test::enterText(*w, "zdSL2", QStringLiteral("0"));
        // Mouse focus on the line's content box is enough to open the picker under or over it.
        w->control("zdSFNR2")->setFocus(Qt::MouseFocusReason);
        ui::GoodsPicker *picker = w->goodsPicker();
        QVERIFY(picker->isVisible());
        const QRect box = w->control("zdSFNR2")->geometry();
        // The list either hangs from the box's bottom edge or sits on its top edge, overlapping it
        // by one pixel.
        QVERIFY(picker->geometry().top() == box.bottom() - 1 || picker->geometry().bottom() == box.top() + 1);
        QTableView *grid = picker->grid();
        QCOMPARE(grid->model()->rowCount(), 1);
        // Column 1 is clicked because column 0, the ID, is hidden.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(0, 1)).center());
        QVERIFY(!picker->isVisible());
        QCOMPARE(test::shownText(*w, "zdSFNR2"), good.name);
        QCOMPARE(test::shownText(*w, "zdHuoHao2"), good.articleNo);
        QCOMPARE(test::shownText(*w, "zdGuiGe2"), good.model);
        QCOMPARE(test::shownText(*w, "zdDW2"), good.unit);
        QCOMPARE(test::shownText(*w, "zdSL2"), QStringLiteral("1"));
        // 1 × 25.5 = 25.5 fills the line's amount.
        QCOMPARE(test::shownText(*w, "zdJEXX2"), QStringLiteral("25.5"));
        QCOMPARE(test::shownText(*w, "cgSFNR2"), good.name);
        // Typing filters the list by name.
        w->control("zdSFNR1")->setFocus(Qt::MouseFocusReason);
        test::typeText(w->control("zdSFNR1"), QStringLiteral("纸"));
        // The only good is 色带, so 纸 matches nothing.
        QCOMPARE(grid->model()->rowCount(), 0);
    }

    // The goods list by keys alone: typing lists the goods named so, Esc
    // closes it and keeps what was typed, typing opens it again, the arrows
    // choose a row and Enter fills the line.
    void thePickerWorksByKeysAlone()
    {
        saveGoods();
        auto w = openWindow();
        QWidget *box = w->control("zdSFNR3");
        box->setFocus(Qt::TabFocusReason);
        ui::GoodsPicker *picker = w->goodsPicker();
        QVERIFY(picker->isVisible());
        QTableView *grid = picker->grid();
        // An empty box lists every saved good.
        QCOMPARE(grid->model()->rowCount(), 3);

        test::typeText(box, QStringLiteral("复印"));
        // "签字笔" is a model A4 but no 复印 in its name.
        QCOMPARE(grid->model()->rowCount(), 2);
        // Esc goes to the box, not the list, and closes the list without clearing the text.
        QTest::keyClick(box, Qt::Key_Escape);
        QVERIFY(!picker->isVisible());
        QCOMPARE(test::shownText(*w, "zdSFNR3"), QStringLiteral("复印"));
        QCOMPARE(QApplication::focusWidget(), box);

        // The typed text is appended, making 复印纸, which reopens the list with the same two papers.
        test::typeText(box, QStringLiteral("纸"));
        QVERIFY(picker->isVisible());
        QCOMPARE(grid->model()->rowCount(), 2);
        QTest::keyClick(box, Qt::Key_Down);
        QTest::keyClick(box, Qt::Key_Down);
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(!picker->isVisible());
        // Two Downs and Return pick the 70克 paper, and every box the good has fills in.
        QCOMPARE(test::shownText(*w, "zdSFNR3"), QStringLiteral("A4复印纸 70克"));
        QCOMPARE(test::shownText(*w, "zdGuiGe3"), QStringLiteral("A4/500张"));
        // The quantity defaults to 1, so the amount is 1 × 25 = 25.
        QCOMPARE(test::shownText(*w, "zdSL3"), QStringLiteral("1"));
        QCOMPARE(test::shownText(*w, "zdJEXX3"), QStringLiteral("25"));
    }

    // Every column shows its longest text whole, also after a box that
    // matched nothing is emptied, and the ID is not shown.
    void thePickerShowsNamesWhole()
    {
        saveGoods();
        auto w = openWindow();
        // The box holds a name that matches nothing, so the list focused on it starts empty.
        test::enterText(*w, "zdSFNR1", QStringLiteral("无此商品"));
        QWidget *box = w->control("zdSFNR1");
        box->setFocus(Qt::TabFocusReason);
        QTableView *grid = w->goodsPicker()->grid();
        QCOMPARE(grid->model()->rowCount(), 0);
        static_cast<QLineEdit *>(box)->selectAll();
        // Emptying the box refills the list with all three goods. Column widths must hold after
        // this refill, not only on first opening.
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(grid->model()->rowCount(), 3);
        QVERIFY(grid->isColumnHidden(0));
        for (int c = 1; c < grid->model()->columnCount(); ++c) {
            for (int r = 0; r < grid->model()->rowCount(); ++r) {
                const QString shown = grid->model()->index(r, c).data().toString();
                // Strictly wider than the text's advance, so no cell is clipped.
                QVERIFY2(grid->columnWidth(c) > grid->fontMetrics().horizontalAdvance(shown),
                         qPrintable(shown));
            }
        }
    }

    void thePickerLeavesTheTotalsInSight_data()
    {
        QTest::addColumn<int>("line");
        // One row per line, 1 to 5, so the placement is checked from every line.
        for (int line = 1; line <= 5; ++line)
            QTest::addRow("line %d", line) << line;
    }

    // Opened from any line, the list touches its box and covers neither the
    // capital amount (大写) nor the total (合计).
    void thePickerLeavesTheTotalsInSight()
    {
        QFETCH(int, line);
        saveGoods();
        auto w = openWindow();
        // entry::numbered builds the line's content box name, as with zdSFNR1 to zdSFNR5.
        QWidget *box = w->control(entry::numbered("zdSFNR", line));
        box->setFocus(Qt::MouseFocusReason);
        const ui::GoodsPicker *picker = w->goodsPicker();
        QVERIFY(picker->isVisible());
        const QRect at = box->geometry();
        QVERIFY(picker->geometry().top() == at.bottom() - 1 || picker->geometry().bottom() == at.top() + 1);
        // The list must stay at least four rows tall while avoiding the totals.
        QVERIFY(picker->height() >= 4 * picker->grid()->verticalHeader()->defaultSectionSize());
        // The totals are the sixth row of digit boxes, all capital boxes, zdJEDX and zdHJJE.
        QStringList totals = entry::digitBoxNames(6) + entry::capitalBoxNames();
        totals << QStringLiteral("zdJEDX") << QStringLiteral("zdHJJE");
        int checked = 0;
        for (const QString &name : std::as_const(totals)) {
            const QWidget *c = w->control(name);
            if (!c || c->isHidden())
                continue;
            ++checked;
            QVERIFY2(!picker->geometry().intersects(c->geometry()), qPrintable(name));
        }
        // More than ten visible total boxes must have been compared, so hidden ones cannot make
        // the test empty.
        QVERIFY(checked > 10);
    }

    void saveWritesTheReceiptAndReopensIt()
    {
        auto w = openWindow();
        fillReceipt(*w);
        test::enterText(*w, "zdPJBH", QStringLiteral("00012345"));
        test::child<QComboBox>(w.get(), "cfgMoneyType")->setCurrentText(QStringLiteral("美元"));
        // The date is set directly; the stored 出票日期 and the reopened day box must both follow it.
        w->setBillDate(QDate(2026, 3, 5));
        test::click(w.get(), "btSaveCheck");
        QCOMPARE(dialogs().lastText(), QStringLiteral("新普通发票收据保存成功！ "));
        const int id = w->state().checkId();
        QCOMPARE(column(id, "票据状态"), QStringLiteral("已用"));
        QCOMPARE(column(id, "顾客名称"), QStringLiteral("杭州星河"));
        QCOMPARE(column(id, "收费内容1"), QStringLiteral("设计服务费"));
        QCOMPARE(column(id, "金额1"), QStringLiteral("300"));
        QCOMPARE(column(id, "合计金额"), QStringLiteral("300.00"));
        QCOMPARE(column(id, "币种"), QStringLiteral("美元"));
        QCOMPARE(column(id, "出票日期"), QStringLiteral("2026-03-05"));
        QCOMPARE(column(id, "模板种类"), QStringLiteral("通用收据"));
        // After saving, the title uses ASCII parentheses and the new id, unlike the full-width
        // ones on a new window.
        QCOMPARE(w->windowTitle(), QStringLiteral("普通发票收据(通用收据)-ID=%1").arg(id));

        auto again = openWindow();
        // A saved, used bill reopens as history, which the title and the refused save below
        // confirm.
        QVERIFY(again->openSavedBill(QStringLiteral("通用收据"), id));
        QCOMPARE(again->windowTitle(), QStringLiteral("历史票据查看（流水号为：%1)").arg(id));
        QCOMPARE(again->moneyName(), QStringLiteral("美元"));
        QCOMPARE(test::shownText(*again, "zdGKMC"), QStringLiteral("杭州星河"));
        // 300 puts 3 in the hundreds box; the currency code shows in the total instead.
        QCOMPARE(test::shownText(*again, "zdBY1"), QStringLiteral("3"));
        QCOMPARE(test::shownText(*again, "zdHJJEXX"), QStringLiteral("300.00"));
        // The day box is padded to two digits.
        QCOMPARE(test::shownText(*again, "zdRi"), QStringLiteral("05"));
        QVERIFY(test::shownText(*again, "zdHJJE").startsWith(QStringLiteral("USD")));
        test::click(again.get(), "btSaveCheck");
        QCOMPARE(dialogs().lastText(), QStringLiteral("历史单据不能保存，请点击[复制]按钮后,再保存为新单据！"));
    }

    void printAndSaveReadiesTheNextReceiptWithANewNumber()
    {
        auto w = openWindow();
        fillReceipt(*w);
        test::enterText(*w, "zdPJBH", QStringLiteral("00012345"));
        const QString path = m_out.filePath("printsave.pdf");
        // The path is queued before clear(), and the print still finds it, so clear() leaves
        // queued file names alone.
        dialogs().files.enqueue(path);
        dialogs().clear();
        test::click(w.get(), "btPrintAndSave");
        QVERIFY(QFile::exists(path));
        QCOMPARE(rowCount(), 1);
        const int id = lastId();
        QCOMPARE(column(id, "票据编号"), QStringLiteral("00012345"));
        QCOMPARE(column(id, "合计金额"), QStringLiteral("300.00"));
        // No success message; a copy with the same lines waits for the next number.
        for (const auto &shown : std::as_const(dialogs().shown))
            QCOMPARE(shown.kind, QStringLiteral("save"));
        QCOMPARE(test::shownText(*w, "zdPJBH"), QString());
        // The saved row is left behind: the window goes back to id -1 with an empty number and the
        // lines kept.
        QCOMPARE(w->state().checkId(), -1);
        QCOMPARE(test::shownText(*w, "zdSFNR1"), QStringLiteral("设计服务费"));
        test::enterText(*w, "zdPJBH", QStringLiteral("00012346"));
        test::click(w.get(), "btSaveCheck");
        QCOMPARE(rowCount(), 2);
        // The second save is a new row carrying the new number, while the first row keeps
        // 00012345.
        QCOMPARE(m_data->scalar("select 票据编号 from DataCheckReceipt where 流水号<>?", {id}).toString(),
                 QStringLiteral("00012346"));
    }

    // The issuing company as the address book knows it at first; it has no phone then.
    void addCompany()
    {
        // The phone is stored empty, so a later change to it shows whether a reopened receipt
        // reads the book or its own row.
        QVERIFY(m_data->exec(QStringLiteral("insert into CKPersonalInfoTable(全称,识别号,地址,电话,开户银行,开户行账号,单位类型) "
                                            "values(?,?,?,?,?,?,?)"),
                             {QStringLiteral("墨雀科技有限公司"), QStringLiteral("91440101MA5CXXXX1K"),
                              QStringLiteral("广州市天河区体育西路1号"), QStringLiteral(""),
                              QStringLiteral("中国银行天河支行"), QStringLiteral("6216 6100 0001 2345"),
                              refdata::partyOwn}));
    }
    // A missing file gives an empty string, so a failed print fails the comparison that follows.
    QString printTo(ui::ReceiptWindow &w, const QString &name)
    {
        const QString path = m_out.filePath(name);
        dialogs().files.enqueue(path);
        test::click(&w, "btPrint1");
        return QFile::exists(path) ? test::readPdfText(path) : QString();
    }

    // A reprint from the history equals the first print, whatever the address
    // book says of the issuing company by then.
    void aReopenedReceiptReprintsTheCompanyItPrintedWith()
    {
        addCompany();
        auto w = openWindow();
        // The issuing company is looked up by full name in the address book and set on the window
        // before the lines are typed.
        w->setOurCompany(refdata::PersonStore(m_data->db()).findByFullName(QStringLiteral("墨雀科技有限公司")));
        fillReceipt(*w);
        test::click(w.get(), "btSaveCheck");
        const int id = w->state().checkId();
        const QString first = printTo(*w, "first.pdf");
        QVERIFY(first.contains(QStringLiteral("91440101MA5CXXXX1K")));
        QVERIFY(first.contains(QStringLiteral("6216 6100 0001 2345")));

        // Tax number, address, phone and account are all changed after the first print. The
        // reopened receipt must ignore these changes.
        QVERIFY(m_data->exec(QStringLiteral("update CKPersonalInfoTable set 识别号=?, 地址=?, 电话=?, 开户行账号=? "
                                            "where 全称=?"),
                             {QStringLiteral("NEW-TAX"), QStringLiteral("新地址"), QStringLiteral("020-12345678"),
                              QStringLiteral("NEW-ACCOUNT"), QStringLiteral("墨雀科技有限公司")}));
        auto again = openWindow();
        QVERIFY(again->openSavedBill(QStringLiteral("通用收据"), id));
        const QStringList own{"zdInComp", "zdInShuiHao", "zdInAddr", "zdInPhone", "zdInBank", "zdInBankAcct"};
        // Each issuing-company box in the reopened window must match the first window's.
        for (const QString &box : own)
            QCOMPARE(test::shownText(*again, box), test::shownText(*w, box));
        // The book now has a phone, but the receipt kept the empty one it was saved with.
        QCOMPARE(test::shownText(*again, "zdInPhone"), QString());
        const QString reprint = printTo(*again, "reprint.pdf");
        QCOMPARE(reprint.toUcs4(), first.toUcs4());
    }

    // A receipt saved before the company's details were kept with it takes
    // them from the address book by the company's name.
    void anEarlierReceiptTakesTheCompanyFromTheAddressBook()
    {
        addCompany();
        // Only the company's name is on this row; its tax number, address, bank and account must
        // come from the address book.
        QVERIFY(m_data->exec(QStringLiteral("insert into DataCheckReceipt (模板种类,票据状态,销货方名称,合计金额) "
                                            "values('通用收据','已用',?,'12.50')"),
                             {QStringLiteral("墨雀科技有限公司")}));
        auto w = openWindow();
        QVERIFY(w->openSavedBill(QStringLiteral("通用收据"), lastId()));
        QCOMPARE(test::shownText(*w, "zdInComp"), QStringLiteral("墨雀科技有限公司"));
        QCOMPARE(test::shownText(*w, "zdInShuiHao"), QStringLiteral("91440101MA5CXXXX1K"));
        QCOMPARE(test::shownText(*w, "zdInAddr"), QStringLiteral("广州市天河区体育西路1号"));
        QCOMPARE(test::shownText(*w, "zdInBank"), QStringLiteral("中国银行天河支行"));
        QCOMPARE(test::shownText(*w, "zdInBankAcct"), QStringLiteral("6216 6100 0001 2345"));
    }

    // A clerk types a whole receipt without the mouse: the window starts in
    // the customer's name, picked from its list with the arrow keys and Enter;
    // Tab goes round the form as printed (the customer, the charge lines, the
    // payee's block, the remark and the signatures, the invoice numbers at
    // the top last); a unit is picked with the arrow keys; Alt+S saves and
    // Alt+P prints.
    void aWholeReceiptByKeyboardAlone()
    {
        addCompany();
        // A partner company to pick as the customer, with its own tax number, address and phone.
        QVERIFY(m_data->exec(QStringLiteral("insert into CKPersonalInfoTable(全称,识别号,地址,电话,单位类型) "
                                            "values(?,?,?,?,?)"),
                             {QStringLiteral("广州明远贸易有限公司"), QStringLiteral("91440106MA9XYZ0001"),
                              QStringLiteral("广州市越秀区中山五路2号"), QStringLiteral("020-87654321"),
                              refdata::partyPartner}));
        m_data->core->session().params.useDefaultIssuer = false;
        auto w = openWindow();
        // QTRY waits for the event loop to give focus to the customer's box before any key is
        // sent.
        QTRY_COMPARE(QApplication::focusWidget(), w->control("zdGKMC"));
        // Keys go to whichever widget holds focus at the moment of each call, just as a user's
        // keys would.
        const auto keyHere = [](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
        };

        // The customer from its list.
        keyHere(Qt::Key_Down);
        keyHere(Qt::Key_Return);
        QCOMPARE(test::shownText(*w, "zdGKMC"), QStringLiteral("广州明远贸易有限公司"));
        QCOMPARE(test::shownText(*w, "zdGKShuiHao"), QStringLiteral("91440106MA9XYZ0001"));

        QSet<QWidget *> shown;
        // The expected stops are the window's visible, enabled, editable input fields plus its
        // visible option boxes.
        for (const entry::BillField &field : entry::receiptKind().fields) {
            QWidget *c = w->control(field.name);
            if (field.isInput() && !field.readOnly && c && c->isVisibleTo(w.get()) && c->isEnabled())
                shown << c;
        }
        for (QCheckBox *box : w->optionBoxes())
            if (box->isVisibleTo(w.get()))
                shown << box;
        QVERIFY(shown.size() > 30);
        const QHash<QString, QString> typed{
            {QStringLiteral("zdSFNR1"), QStringLiteral("打印纸")},
            {QStringLiteral("zdSL1"), QStringLiteral("3")},
            {QStringLiteral("zdDJ1"), QStringLiteral("101.3")},
            {QStringLiteral("zdInComp"), QStringLiteral("墨雀科技有限公司")},
            {QStringLiteral("zdInShuiHao"), QStringLiteral("91440101MA5CXXXX1K")},
            {QStringLiteral("zdRemark"), QStringLiteral("三月办公用品")},
            {QStringLiteral("zdPJBH"), QStringLiteral("00001234")},
        };
        QStringList round;
        // Exactly one Tab per expected stop. Focus must then be back on the customer box, which
        // proves the round is a closed cycle.
        for (qsizetype step = 0; step < shown.size(); ++step) {
            QWidget *field = QApplication::focusWidget();
            // Each stop must be one of the expected fields, so Tab never lands on a button, a
            // label or a read-only box.
            QVERIFY2(shown.contains(field), qPrintable(field ? field->objectName() : QStringLiteral("nothing")));
            round << field->objectName();
            if (typed.contains(field->objectName()))
                test::typeAtFocus(typed.value(field->objectName()));
            // Two Downs in the first line's unit list pick 件.
            if (field == w->control("zdDW1")) {
                keyHere(Qt::Key_Down);
                keyHere(Qt::Key_Down);
            }
            keyHere(Qt::Key_Tab);
        }
        QCOMPARE(QApplication::focusWidget(), w->control("zdGKMC"));
        // The distinct names equal the stop count, so no field is visited twice in one round.
        QCOMPARE(QSet<QString>(round.begin(), round.end()).size(), shown.size());
        // The form as printed, row by row.
        QCOMPARE(round.mid(0, 10), (QStringList{"zdGKMC", "zdGKShuiHao", "zdGKAddr", "zdGKPhone", "zdSFNR1",
                                                "zdHuoHao1", "zdGuiGe1", "zdDW1", "zdSL1", "zdDJ1"}));
        const qsizetype payee = round.indexOf(QStringLiteral("zdInComp"));
        // The issuing company's block comes straight after the last charge line's price.
        QCOMPARE(round.at(payee - 1), QStringLiteral("zdDJ5"));
        QCOMPARE(round.mid(payee, 7), (QStringList{"zdInComp", "zdInShuiHao", "zdInAddr", "zdInPhone", "zdInBank",
                                                   "zdInBankAcct", "zdRemark"}));
        QVERIFY(round.indexOf("KPRen") > round.indexOf("zdDef3"));
        QCOMPARE(round.mid(round.size() - 2), (QStringList{"zdFPDM", "zdPJBH"}));
        QCOMPARE(test::shownText(*w, "zdDW1"), QStringLiteral("件"));
        // 3 × 101.3 = 303.90.
        QCOMPARE(test::shownText(*w, "zdHJJEXX"), QStringLiteral("303.90"));

        keyHere(Qt::Key_S, Qt::AltModifier);
        QCOMPARE(dialogs().lastText(), QStringLiteral("新普通发票收据保存成功！ "));
        const int id = w->state().checkId();
        QVERIFY(id > 0);
        const QList<std::pair<const char *, QString>> stored{
            {"顾客名称", QStringLiteral("广州明远贸易有限公司")}, {"顾客税号", QStringLiteral("91440106MA9XYZ0001")},
            {"收费内容1", QStringLiteral("打印纸")},             {"单位1", QStringLiteral("件")},
            {"数量1", QStringLiteral("3")},                      {"单价1", QStringLiteral("101.3")},
            {"合计金额", QStringLiteral("303.90")},              {"备注", QStringLiteral("三月办公用品")},
            {"票据编号", QStringLiteral("00001234")},            {"销货方名称", QStringLiteral("墨雀科技有限公司")},
            {"销货方税号", QStringLiteral("91440101MA5CXXXX1K")}, {"票据状态", QStringLiteral("已用")},
        };
        // Each pair names a stored column and the value the round typed or picked into it.
        for (const auto &[name, value] : stored)
            QCOMPARE(column(id, QString::fromUtf8(name)), value);

        const QString path = m_out.filePath("keyboard.pdf");
        dialogs().files.enqueue(path);
        keyHere(Qt::Key_P, Qt::AltModifier);
        QVERIFY2(QFile::exists(path), qPrintable(dialogs().texts().join('|')));
        // Words are compared whole, so each value must be printed as one word.
        QStringList words;
        for (const test::PdfWord &word : test::readPdfWords(path))
            words << word.text;
        for (const QString &printed : {QStringLiteral("广州明远贸易有限公司"), QStringLiteral("打印纸"),
                                       QStringLiteral("件"), QStringLiteral("101.3"), QStringLiteral("00001234"),
                                       QStringLiteral("墨雀科技有限公司"), QStringLiteral("91440101MA5CXXXX1K"),
                                       QStringLiteral("三月办公用品"), QStringLiteral("叁"), QStringLiteral("玖")})
            QVERIFY2(words.contains(printed), qPrintable(printed + QStringLiteral(" not in ") + words.join(' ')));
    }

    // A data file of an earlier version, not upgraded yet, still takes and
    // reopens receipts; the company comes from the address book then.
    void aDataFileNotUpgradedStillSavesReceipts()
    {
        addCompany();
        // Dropping these columns leaves a table without the company's kept details or the 验证码
        // column.
        for (const char *kept : {"销货方税号", "销货方地址", "销货方电话", "销货方开户行", "销货方账号", "验证码"})
            QVERIFY(m_data->exec(QStringLiteral("alter table DataCheckReceipt drop column ") + QString::fromUtf8(kept)));
        auto w = openWindow();
        w->setOurCompany(refdata::PersonStore(m_data->db()).findByFullName(QStringLiteral("墨雀科技有限公司")));
        fillReceipt(*w);
        // Saving must still succeed without those columns.
        test::click(w.get(), "btSaveCheck");
        QCOMPARE(dialogs().lastText(), QStringLiteral("新普通发票收据保存成功！ "));
        auto again = openWindow();
        QVERIFY(again->openSavedBill(QStringLiteral("通用收据"), w->state().checkId()));
        // The tax number can no longer come from the row, so it comes from the address book by the
        // company's name.
        QCOMPARE(test::shownText(*again, "zdInShuiHao"), QStringLiteral("91440101MA5CXXXX1K"));
    }

    void aSavedReceiptCopiedIsSavedAsANewOne()
    {
        auto w = openWindow();
        test::enterText(*w, "zdSL1", QStringLiteral("1"));
        test::enterText(*w, "zdDJ1", QStringLiteral("8"));
        // Copying an unsaved bill changes nothing but shows a message.
        test::click(w.get(), "btSaveAs");
        QCOMPARE(dialogs().lastText(), QStringLiteral("未保存单据不需要复制即为一张新单！"));
        test::click(w.get(), "btSaveCheck");
        const int id = w->state().checkId();
        // Copying a saved bill sets the id back to -1, so the next save inserts rather than
        // updates.
        test::click(w.get(), "btSaveAs");
        QCOMPARE(w->state().checkId(), -1);
        test::click(w.get(), "btSaveCheck");
        QCOMPARE(dialogs().lastText(), QStringLiteral("新普通发票收据保存成功！ "));
        QCOMPARE(rowCount(), 2);
        // The copy has its own, larger id, and the first row stays.
        QVERIFY(w->state().checkId() > id);
    }

    void aRegisteredNumberIsFilledInAndKeepsItsRow()
    {
        // A number registered but not yet used opens as an editable bill, not as history.
        const int id = insertRow(entry::kStateUnused, QStringLiteral("旧内容"));
        auto w = openWindow();
        QVERIFY(w->openSavedBill(QStringLiteral("通用收据"), id));
        QCOMPARE(w->windowTitle(), QStringLiteral("普通发票收据（流水号为：%1)").arg(id));
        QVERIFY(!w->state().isHistory());
        // The registered number comes from the row.
        QCOMPARE(test::shownText(*w, "zdPJBH"), QStringLiteral("00000007"));
        // A line the template does not show keeps what its row held.
        for (const char *box : {"zdSFNR5", "zdHuoHao5", "zdGuiGe5", "zdDW5", "zdSL5", "zdDJ5"})
            w->control(QString::fromLatin1(box))->hide();
        test::enterText(*w, "zdSL1", QStringLiteral("1"));
        test::enterText(*w, "zdDJ1", QStringLiteral("99"));
        test::click(w.get(), "btSaveCheck");
        QCOMPARE(dialogs().lastText(),
                 QStringLiteral("普通发票收据修改保存成功（要修改成新普通发票收据请先点击【复制】按钮）！ "));
        // The save updates the registered row in place under the same id.
        QCOMPARE(w->state().checkId(), id);
        QCOMPARE(rowCount(), 1);
        // Saving marks the number as used.
        QCOMPARE(column(id, "票据状态"), QStringLiteral("已用"));
        QCOMPARE(column(id, "收费内容5"), QStringLiteral("旧内容"));
        // 1 × 99 gives the new total, while the hidden line kept its old text.
        QCOMPARE(column(id, "合计金额"), QStringLiteral("99.00"));
    }

    void aVoidedReceiptIsNeverSavedOver()
    {
        auto w = openWindow();
        test::enterText(*w, "zdSL1", QStringLiteral("1"));
        test::enterText(*w, "zdDJ1", QStringLiteral("8"));
        test::click(w.get(), "btSaveCheck");
        const int id = w->state().checkId();
        // The row is voided directly in the table while the window still holds its id.
        QVERIFY(m_data->exec(QStringLiteral("update DataCheckReceipt set 票据状态='作废' where 流水号=?"), {id}));
        test::enterText(*w, "zdDJ1", QStringLiteral("9"));
        test::click(w.get(), "btSaveCheck");
        QCOMPARE(dialogs().lastText(), QStringLiteral("票据已经作废,保存失败！"));
        // The refused save leaves the stored total at 1 × 8.
        QCOMPARE(column(id, "合计金额"), QStringLiteral("8.00"));

        // Opened again it is historic; saved through the close prompt it becomes a new receipt.
        auto again = openWindow();
        QVERIFY(again->openSavedBill(QStringLiteral("通用收据"), id));
        // A voided receipt reopens as history, and the title says it is voided.
        QVERIFY(again->state().isHistory());
        QCOMPARE(again->windowTitle(), QStringLiteral("【已作废】历史票据查看（流水号为：%1)").arg(id));
        test::enterText(*again, "zdDJ1", QStringLiteral("10"));
        // Three answers are queued for the prompts the close raises, used in the order they are
        // asked.
        dialogs().answers << true << true << false;
        again->close();
        // The close saves the edited bill as a second row marked used. The voided row keeps its
        // state.
        QCOMPARE(rowCount(), 2);
        QCOMPARE(m_data->scalar("select 票据状态 from DataCheckReceipt where 流水号<>?", {id}).toString(),
                 QStringLiteral("已用"));
        QCOMPARE(column(id, "票据状态"), QStringLiteral("作废"));
    }

    void newBillEmptiesTheLinesAndKeepsTheParties()
    {
        auto w = openWindow();
        fillReceipt(*w);
        const QString code = test::shownText(*w, "zdCodeAuto");
        // A new bill goes back to an id of -1, as the title shows.
        test::click(w.get(), "btNewCheck");
        QCOMPARE(w->windowTitle(), QStringLiteral("新单据-ID=-1"));
        // Lines, amounts, place boxes, capitals and the counterfoil copy are all emptied.
        for (const char *box : {"zdSFNR1", "zdSL1", "zdDJ1", "zdJEXX1", "zdBY1", "zdHJJE", "zdY6",
                                "zddxBY", "cgSFNR1"})
            QVERIFY2(test::shownText(*w, QString::fromLatin1(box)).isEmpty(), box);
        QCOMPARE(test::shownText(*w, "zdGKMC"), QStringLiteral("杭州星河"));
        // A new bill draws a new automatic code.
        QVERIFY(test::shownText(*w, "zdCodeAuto") != code);
    }

    void digitsPrintInTheirBoxes()
    {
        auto w = openWindow();
        test::enterText(*w, "zdSL1", QStringLiteral("3"));
        // 3 × 41.23 = 123.69.
        test::enterText(*w, "zdDJ1", QStringLiteral("41.23"));
        const QString path = m_out.filePath("receipt.pdf");
        dialogs().files.enqueue(path);
        test::click(w.get(), "btPrint1");
        QVERIFY2(QFile::exists(path), qPrintable(dialogs().texts().join('|')));
        const QList<test::PdfWord> words = test::readPdfWords(path);
        QSqlQuery q(m_data->db());
        // Every printed control of template 3, with the template's X and Y offset, gives the
        // position each value should print at.
        QVERIFY(q.exec("select c.CtlName,c.CtlX,c.CtlY,c.CtlW,t.XMove,t.YMove from ckControl c join CKTypeTable t "
                       "on t.CheckTypeID=c.CheckTypeID where c.CheckTypeID=3 and c.NeedPrint=1"));
        int checked = 0;
        while (q.next()) {
            const QString name = q.value(0).toString();
            const QString value = test::shownText(*w, name);
            // The name is upper-cased before matching, so a stored name in any case counts. Only
            // place and capital boxes, bare or ending in 1 or 6, are checked.
            const bool digitBox = QRegularExpression(QStringLiteral("^ZD(DX)?(YY|QW|BW|SW|WY|QY|BY|SY|Y|J|F)[16]?$"))
                                      .match(name.toUpper())
                                      .hasMatch();
            if (!digitBox || value.isEmpty())
                continue;
            // The expected centre is the control's left plus the template's X offset plus half its
            // width (integer-halved), converted by tenthsToPoints. A word counts when its centre
            // is within 2 of those units and its top within 10.
            const double centre = test::tenthsToPoints(q.value(1).toInt() + q.value(4).toInt() + q.value(3).toInt() / 2);
            const double top = test::tenthsToPoints(q.value(2).toInt() + q.value(5).toInt());
            const auto at = std::find_if(words.begin(), words.end(), [&](const test::PdfWord &word) {
                return word.text == value && qAbs(word.x + word.width / 2 - centre) <= test::tenthsToPoints(2)
                       && qAbs(word.y - top) <= test::tenthsToPoints(10);
            });
            // A missing match names the box and its value.
            QVERIFY2(at != words.end(), qPrintable(name + QLatin1Char('=') + value));
            ++checked;
        }
        // 123.69 on line 1 and in the total, figures and capitals.
        QVERIFY2(checked >= 15, qPrintable(QString::number(checked)));
    }
};

// QTEST_MAIN creates the application and runs every private slot in turn, each _data slot
// supplying the rows of the slot with the same name.
QTEST_MAIN(TestReceiptWindow)
#include "test_receipt_window.moc"
