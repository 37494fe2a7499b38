// The batch print list window driven through its controls: the recipients
// listed and filtered, a cell corrected in place, the list printed in one PDF
// job with every recipient at its place, the chosen rows printed, a cancelled
// job keeping every row, clearing with the numbering restarted, and the window
// opened from the waybill window's 批量打印 with a row previewed there, a
// column filled over the whole table, address book entries picked into the
// list, the creation-date periods, and the print-state tabs that list the
// rows by what was printed, with a reprint asked first.

#include "app/FontSetup.h"
#include "batch/BatchList.h"
#include "support/EntryWindows.h"
#include "support/PdfText.h"
#include "support/TestData.h"
#include "support/Widgets.h"
#include "ui/app/WindowNavigator.h"
#include "ui/batch/AddressRecognitionWindow.h"
#include "ui/batch/BatchPrintWindow.h"
#include "ui/entry/ReceiptWindow.h"
#include "ui/entry/WaybillWindow.h"
#include "ui/refdata/AddressBookWindow.h"
#include "ui/refdata/RecipientImportWindow.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>

using namespace moque;
using Row = QHash<QString, QString>;

// Fixture for the batch print window tests. init gives every test function, and every data row,
// its own TestData holding the four recipients of addRecipients and the PDF printer. openWindow
// builds a waybill window and a batch window linked to it. Dialogs are scripted: a test queues the
// file path, input or yes/no answer before the click that raises the dialog, then reads the shown
// texts afterwards.
class TestBatchPrintWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestData> m_data;
    // Output folder for the PDFs, kept for the whole run. Data rows reuse the same file name, so
    // tests remove the file first; otherwise a file left by an earlier row could pass the check.
    QTemporaryDir m_out;
    // Held by the fixture, not by the test, so the waybill outlives the batch window each test
    // keeps in a local. That local is destroyed when the test function returns, before cleanup
    // resets this one.
    std::unique_ptr<ui::WaybillWindow> m_waybill;

    test::ScriptedDialogs &dialogs() { return m_data->dialogs; }
    // A new BatchList on the test database at each call, so every read sees what the window has
    // written. Its count covers all four rows, the other group's included.
    batch::BatchList list() { return batch::BatchList(m_data->db()); }

    // Three recipients of the default list and one of another group, which the window does not list.
    void addRecipients()
    {
        batch::BatchList l = list();
        QVERIFY(l.add({{"全称", "XingheTrading"}, {"联系人", "Zhang"}, {"电话", "0571-1"}, {"省", "浙江省"}}));
        // MoonShop has a 手机 in place of 电话 and is the only 广东省 row; the filter data rows rely on
        // both.
        QVERIFY(l.add({{"全称", "MoonShop"}, {"联系人", "Li"}, {"手机", "13912345678"}, {"省", "广东省"}}));
        QVERIFY(l.add({{"全称", "SunriseCo"}, {"联系人", "Wang"}, {"电话", "0571-3"}, {"省", "浙江省"}}));
        // A 批打分组 other than the default keeps this row out of the window. So list().count() starts
        // at 4 while lbListed shows 3. Rows added without the field, such as NewShop, LateShop or
        // ImportedShop, are listed.
        QVERIFY(l.add({{"全称", "GroupShop"}, {"联系人", "Zhao"}, {"批打分组", "其他"}}));
    }

    // Each call opens a fresh waybill window, replacing any earlier one, and types the sender into
    // zdHKR. It then links the batch window to that waybill. Prints use the waybill's template,
    // whose receiver item place printedReceivers looks up, and every printed page must show the
    // typed MoqueTech.
    std::unique_ptr<ui::BatchPrintWindow> openWindow()
    {
        m_waybill = std::make_unique<ui::WaybillWindow>(*m_data->core);
        m_waybill->show();
        test::enterText(*m_waybill, QStringLiteral("zdHKR"), QStringLiteral("MoqueTech"));
        auto w = std::make_unique<ui::BatchPrintWindow>(*m_data->core);
        ui::WindowNavigator::link(*w, *m_waybill);
        w->show();
        return w;
    }

    static QTableView *grid(const ui::BatchPrintWindow &w) { return test::child<QTableView>(&w, "gridReceiver"); }
    // Finds a column by its header text and gives -1 when none matches, so the tests do not depend
    // on column order.
    static int columnOf(const ui::BatchPrintWindow &w, const QString &name)
    {
        const QAbstractItemModel *m = grid(w)->model();
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == name)
                return c;
        return -1;
    }
    // Row names in the order the grid's model holds them, which is the listed order. For example,
    // {XingheTrading, MoonShop, SunriseCo} when nothing is filtered.
    static QStringList listedNames(const ui::BatchPrintWindow &w)
    {
        const QAbstractItemModel *m = grid(w)->model();
        const int c = columnOf(w, QStringLiteral("全称"));
        QStringList names;
        for (int r = 0; r < m->rowCount(); ++r)
            names << m->index(r, c).data().toString();
        return names;
    }
    // Reads one column straight from ReceiverList in ID order, bypassing the window's group and
    // filters. This is why the fill tests see GroupShop as the fourth value. The column name goes
    // into the SQL quoted as an identifier.
    QStringList tableColumn(const QString &column)
    {
        QSqlQuery q(m_data->db());
        q.exec(QStringLiteral("select \"%1\" from ReceiverList order by ID").arg(column));
        QStringList values;
        while (q.next())
            values << q.value(0).toString();
        return values;
    }
    static QStringList items(const QComboBox *box)
    {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    }
    // Picks the fill target the way a user would. QComboBox emits activated only for user choices,
    // not for setCurrentIndex, so the signal is emitted by hand. A target missing from the list
    // fails the check, with its name as the message.
    static void chooseTarget(ui::BatchPrintWindow &w, const QString &target)
    {
        auto *box = test::child<QComboBox>(&w, "cbField");
        const int index = box->findText(target);
        QVERIFY2(index >= 0, qPrintable(target));
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }
    static QString label(const ui::BatchPrintWindow &w, const char *name) { return test::child<QLabel>(&w, name)->text(); }

    // Where the template's receiver item prints: the ZDSKR control's CtlX/CtlY, matched regardless
    // of case, plus the template's XMove/YMove shift. For example, CtlX 300 with XMove 20 gives x
    // 320. A template without the item, or a failed query, gives a null point.
    QPoint receiverItemPlace(int templateId)
    {
        QSqlQuery q(m_data->db());
        q.prepare("select c.CtlX,c.CtlY,t.XMove,t.YMove from ckControl c join CKTypeTable t on "
                  "t.CheckTypeID=c.CheckTypeID where c.CheckTypeID=? and upper(c.CtlName)='ZDSKR'");
        q.addBindValue(templateId);
        if (!q.exec() || !q.next())
            return {};
        return {q.value(0).toInt() + q.value(2).toInt(), q.value(1).toInt() + q.value(3).toInt()};
    }

    // The receiver name on each page of the PDF, each checked at the receiver item's place.
    QStringList printedReceivers(const QString &path, const QStringList &candidates)
    {
        // Each page yields one entry. It is the first word that is one of the candidates, or an
        // empty string when the page has none. It gets " misplaced" appended when the name is off
        // the receiver item's place or the page lacks MoqueTech. A correct three-page job
        // therefore compares equal to the plain name list, page order included.
        const QPoint place = receiverItemPlace(m_waybill->templateId());
        // 72/254 points is one tenth of a millimetre (72 points per 25.4 mm), about 0.28 pt,
        // allowed on each axis.
        const double tolerance = 72.0 / 254.0;
        QStringList printed;
        for (const test::PdfPage &page : test::readPdfPages(path)) {
            const auto it = std::find_if(page.words.begin(), page.words.end(),
                                         [&](const test::PdfWord &word) { return candidates.contains(word.text); });
            if (it == page.words.end()) {
                printed << QString();
                continue;
            }
            const bool atPlace = qAbs(it->x - test::tenthsToPoints(place.x())) <= tolerance
                                 && qAbs(it->y - test::tenthsToPoints(place.y())) <= tolerance;
            const bool sender = std::any_of(page.words.begin(), page.words.end(),
                                            [](const test::PdfWord &word) { return word.text == "MoqueTech"; });
            printed << (atPlace && sender ? it->text : it->text + QStringLiteral(" misplaced"));
        }
        return printed;
    }

private Q_SLOTS:
    // Runs once, before any window is made. The output folder is checked here because every print
    // test writes into it.
    void initTestCase()
    {
        app::installFontSubstitutions();
        QVERIFY(m_out.isValid());
    }
    void init()
    {
        // Fresh for each test function and each data row, since init runs before every row. IDs
        // therefore start at 1, and no print, mark or deletion carries over.
        m_data = std::make_unique<test::TestData>();
        QVERIFY(m_data->open());
        // Bills go to the printer named PDF. The print tests queue the output path on
        // dialogs().files before each print click.
        m_data->core->session().billPrinterName = QStringLiteral("PDF");
        addRecipients();
    }
    void cleanup()
    {
        // The waybill is destroyed before the data because it was built on m_data's core.
        m_waybill.reset();
        m_data.reset();
    }

    void listsAndFiltersTheRecipients_data()
    {
        QTest::addColumn<QString>("filterEntry");
        QTest::addColumn<QString>("match");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QStringList>("listed");
        // Each row holds the filter entry (columns joined by |), the match mode, the keyword, the
        // 倒序 box state, and the names expected in listed order.
        QTest::newRow("no keyword: the default list") << "联系人|全称|电话" << "包含" << "" << false
                                                     << QStringList{"XingheTrading", "MoonShop", "SunriseCo"};
        QTest::newRow("倒序") << "联系人|全称|电话" << "包含" << "" << true
                            << QStringList{"SunriseCo", "MoonShop", "XingheTrading"};
        QTest::newRow("province contains") << "省|市|镇区" << "包含" << "浙江" << false
                                           << QStringList{"XingheTrading", "SunriseCo"};
        QTest::newRow("phone or handset") << "电话|手机" << "包含" << "139" << false << QStringList{"MoonShop"};
        QTest::newRow("one column equal") << "全称" << "等于" << "MoonShop" << false << QStringList{"MoonShop"};
        // 等于 needs the whole cell to match. Moon matches MoonShop only under 包含, so nothing is
        // listed.
        QTest::newRow("equal is not contains") << "全称" << "等于" << "Moon" << false << QStringList{};
        // GroupShop is in the table but belongs to group 其他, so even a matching keyword lists
        // nothing.
        QTest::newRow("another group is not listed") << "全称" << "包含" << "GroupShop" << false << QStringList{};
    }

    // Also checks three things: btPrintAll is enabled only while rows are listed, lbListed follows
    // the filtered count, and btAll brings back the three default rows whatever was queried.
    void listsAndFiltersTheRecipients()
    {
        QFETCH(QString, filterEntry);
        QFETCH(QString, match);
        QFETCH(QString, keyword);
        QFETCH(bool, descending);
        QFETCH(QStringList, listed);
        auto w = openWindow();
        // frmMutiPrint is also the name opensFromTheWaybillAndPreviewsARow uses to find the
        // window.
        QCOMPARE(w->objectName(), QStringLiteral("frmMutiPrint"));
        QCOMPARE(w->windowTitle(), QStringLiteral("墨雀软件-批量打印快递单-收件人"));
        QCOMPARE(label(*w, "lbListed"), QStringLiteral("3"));
        auto *entries = test::child<QComboBox>(w.get(), "cbFilter");
        // The three combined entries, then the grid's columns but the first.
        QCOMPARE(entries->itemText(3), QStringLiteral("全称"));
        QCOMPARE(entries->currentText(), QStringLiteral("联系人|全称|电话"));
        // An entry that is not found gives index -1, which the next check catches.
        entries->setCurrentIndex(entries->findText(filterEntry));
        QVERIFY(entries->currentIndex() >= 0);
        auto *matchBox = test::child<QComboBox>(w.get(), "cbMatch");
        matchBox->setCurrentIndex(matchBox->findText(match));
        test::replaceText(test::child<QLineEdit>(w.get(), "edtKey"), keyword);
        test::child<QCheckBox>(w.get(), "ckDesc")->setChecked(descending);
        test::click(w.get(), "btQuery");
        QCOMPARE(listedNames(*w), listed);
        QCOMPARE(label(*w, "lbListed"), QString::number(listed.size()));
        QCOMPARE(test::child<QPushButton>(w.get(), "btPrintAll")->isEnabled(), !listed.isEmpty());
        test::click(w.get(), "btAll");
        QCOMPARE(listedNames(*w).size(), 3);
    }

    void aCellEditedInPlaceIsStored()
    {
        auto w = openWindow();
        QTableView *view = grid(*w);
        // Row 1 is MoonShop, whose 联系人 is Li.
        const QModelIndex contact = view->model()->index(1, columnOf(*w, QStringLiteral("联系人")));
        view->setCurrentIndex(contact);
        view->edit(contact);
        auto *editor = view->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        test::replaceText(editor, QStringLiteral("Qian"));
        QTest::keyClick(editor, Qt::Key_Return);
        // The item delegate commits after the key, from the event loop.
        QTRY_COMPARE(contact.data().toString(), QStringLiteral("Qian"));
        // Read back from the database: only row 1 changed, row 0 still has Zhang, and the listed
        // count is unchanged.
        const auto rows = list().list({});
        QVERIFY(rows);
        QCOMPARE(rows->at(1).value(QStringLiteral("联系人")), QStringLiteral("Qian"));
        QCOMPARE(rows->at(0).value(QStringLiteral("联系人")), QStringLiteral("Zhang"));
        QCOMPARE(label(*w, "lbListed"), QStringLiteral("3"));
        // The key is not a cell to correct.
        const QModelIndex id = view->model()->index(1, columnOf(*w, QStringLiteral("ID")));
        QVERIFY(!(view->model()->flags(id) & Qt::ItemIsEditable));
    }

    // The three listed rows print into the one queued PDF as three pages in listed order. Each
    // page has its receiver at the item's place and the sender present.
    void printsTheListedRowsInOneJob()
    {
        auto w = openWindow();
        const QString path = m_out.filePath(QStringLiteral("all.pdf"));
        dialogs().files.enqueue(path);
        test::click(w.get(), "btPrintAll");
        // On failure, the message lists every dialog text shown, such as an error raised instead
        // of a print.
        QVERIFY2(QFile::exists(path), qPrintable(dialogs().texts().join('|')));
        const QStringList names{"XingheTrading", "MoonShop", "SunriseCo"};
        QCOMPARE(printedReceivers(path, names), names);
        QCOMPARE(label(*w, "lbStatus"), QStringLiteral("已打印3张快递单"));
        QVERIFY(grid(*w)->isEnabled());
        // Printing keeps every row: the table still holds all 4, GroupShop included.
        QCOMPARE(list().count(), 4);
        // The waybill window keeps its own bill.
        QCOMPARE(test::shownText(*m_waybill, QStringLiteral("zdHKR")), QStringLiteral("MoqueTech"));
    }

    // What the clerk typed for the single parcel on the open waybill (its tracking number,
    // goods, weight, fee, collected amount) prints on none of the batch's waybills.
    void theOpenBillsParcelStaysOffTheBatch()
    {
        auto w = openWindow();
        const QStringList parcel{"SF99887766", "OpenBillGoods", "9.9", "77.5", "1280"};
        const QStringList controls{"zdPJBH", "zdWPNR", "edtWeight", "edtMoney", "zdDaisJE"};
        for (int i = 0; i < controls.size(); ++i) {
            // Controls that are a QPlainTextEdit get their text set directly; the others are typed
            // through enterText. Each value is read back, so the print starts from a bill that
            // really holds them.
            if (auto *memo = qobject_cast<QPlainTextEdit *>(m_waybill->control(controls[i])))
                memo->setPlainText(parcel[i]);
            else
                test::enterText(*m_waybill, controls[i], parcel[i]);
            QCOMPARE(test::shownText(*m_waybill, controls[i]), parcel[i]);
        }
        const QString path = m_out.filePath(QStringLiteral("parcel.pdf"));
        dialogs().files.enqueue(path);
        test::click(w.get(), "btPrintAll");
        QVERIFY2(QFile::exists(path), qPrintable(dialogs().texts().join('|')));
        const QStringList names{"XingheTrading", "MoonShop", "SunriseCo"};
        QCOMPARE(printedReceivers(path, names), names);
        // Words are compared whole, so a value counts only when a page prints it as a word of its
        // own, such as 9.9.
        for (const test::PdfWord &word : test::readPdfWords(path))
            QVERIFY2(!parcel.contains(word.text), qPrintable(word.text));
        // The single bill itself is left as typed.
        QCOMPARE(test::shownText(*m_waybill, QStringLiteral("zdPJBH")), QStringLiteral("SF99887766"));
    }

    void printsTheChosenRows_data()
    {
        QTest::addColumn<QList<int>>("clicked"); // rows selected in this order; none: 选中前 N 条
        QTest::addColumn<QString>("firstN");
        QTest::addColumn<QStringList>("printed");
        // Selection order decides print order: rows 2 then 0 print SunriseCo before XingheTrading.
        QTest::newRow("selected, in the order selected") << QList<int>{2, 0} << QString()
                                                         << QStringList{"SunriseCo", "XingheTrading"};
        QTest::newRow("one selected") << QList<int>{1} << QString() << QStringList{"MoonShop"};
        QTest::newRow("the first 2") << QList<int>{} << "2" << QStringList{"XingheTrading", "MoonShop"};
        // Asking for 5 when 3 rows are listed selects the 3 there are.
        QTest::newRow("the first 5 of 3") << QList<int>{} << "5"
                                          << QStringList{"XingheTrading", "MoonShop", "SunriseCo"};
    }

    void printsTheChosenRows()
    {
        QFETCH(QList<int>, clicked);
        QFETCH(QString, firstN);
        QFETCH(QStringList, printed);
        auto w = openWindow();
        QTableView *view = grid(*w);
        // Without clicked rows, the count goes through the input dialog that btSelectFirstN opens,
        // and its prompt is checked. Otherwise whole rows are added to the selection one by one,
        // in the given order.
        if (clicked.isEmpty()) {
            dialogs().inputs.enqueue(firstN);
            test::click(w.get(), "btSelectFirstN");
            QCOMPARE(dialogs().shown.last().text, QStringLiteral("输入重复打印的张数"));
        } else {
            for (int row : clicked)
                view->selectionModel()->select(view->model()->index(row, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        // lbSelected counts the chosen rows before printing, e.g. 3 for "the first 5 of 3".
        QCOMPARE(label(*w, "lbSelected"), QString::number(printed.size()));
        const QString path = m_out.filePath(QStringLiteral("chosen.pdf"));
        // Every data row writes chosen.pdf. Removing it first stops a row that printed nothing
        // from passing on an earlier row's file.
        QFile::remove(path);
        dialogs().files.enqueue(path);
        test::click(w.get(), "btPrintSelected");
        QCOMPARE(printedReceivers(path, {"XingheTrading", "MoonShop", "SunriseCo"}), printed);
    }

    void aWrongNumberSelectsNothing()
    {
        auto w = openWindow();
        // A word in place of a number shows the error text, selects nothing, and leaves
        // btPrintSelected disabled.
        dialogs().inputs.enqueue(QStringLiteral("two"));
        test::click(w.get(), "btSelectFirstN");
        QCOMPARE(dialogs().lastText(), QStringLiteral("输入错误的数字！"));
        QCOMPARE(label(*w, "lbSelected"), QStringLiteral("0"));
        QVERIFY(!test::child<QPushButton>(w.get(), "btPrintSelected")->isEnabled());
    }

    void cancelKeepsEveryRow()
    {
        auto w = openWindow();
        const QString path = m_out.filePath(QStringLiteral("cancelled.pdf"));
        QFile::remove(path);
        dialogs().files.enqueue(path);
        // 取消 as soon as the progress dialog is there.
        bool cancelled = false;
        // A zero-interval timer fires on each pass of the event loop while the job runs. It acts
        // only once the pdPrinting progress dialog is visible: it clicks the dialog's 取消 button
        // and stops itself.
        QTimer canceller;
        canceller.setInterval(0);
        connect(&canceller, &QTimer::timeout, this, [&] {
            auto *progress = w->findChild<QProgressDialog *>(QStringLiteral("pdPrinting"));
            if (!progress || !progress->isVisible())
                return;
            const QList<QPushButton *> buttons = progress->findChildren<QPushButton *>();
            for (QPushButton *b : buttons)
                if (b->text() == QStringLiteral("取消")) {
                    b->click();
                    // Records that the button was really clicked, so a job that was never
                    // cancelled fails the check below.
                    cancelled = true;
                    canceller.stop();
                }
        });
        canceller.start();
        test::click(w.get(), "btPrintAll");
        // Stopped again in case the progress dialog never appeared.
        canceller.stop();
        QVERIFY(cancelled);
        // A cancelled job leaves no PDF at all. Every row stays listed and stored, and the grid
        // and btPrintAll are usable again.
        QVERIFY(!QFile::exists(path));
        QCOMPARE(label(*w, "lbStatus"), QStringLiteral("批量打印已取消"));
        QCOMPARE(listedNames(*w), (QStringList{"XingheTrading", "MoonShop", "SunriseCo"}));
        QCOMPARE(list().count(), 4);
        QVERIFY(grid(*w)->isEnabled());
        QVERIFY(test::child<QPushButton>(w.get(), "btPrintAll")->isEnabled());
    }

    void clearingRestartsTheNumbering_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("rowsLeft");
        QTest::addColumn<qint64>("nextId");
        // Yes empties every group, GroupShop's too, so the next row gets ID 1. No keeps IDs 1 to 4
        // in use, so the next row gets 5.
        QTest::newRow("yes: every group emptied") << true << 0 << qint64(1);
        QTest::newRow("no: nothing changes") << false << 4 << qint64(5);
    }

    void clearingRestartsTheNumbering()
    {
        QFETCH(bool, answer);
        QFETCH(int, rowsLeft);
        QFETCH(qint64, nextId);
        auto w = openWindow();
        dialogs().answers.enqueue(answer);
        test::click(w.get(), "btClear");
        QCOMPARE(dialogs().lastText(),
                 QStringLiteral("提示：确认要【清空系统所有列表】的收件人吗？清除后流水ID后会重置，清除操作将无法恢复！"));
        QCOMPARE(list().count(), rowsLeft);
        // lbListed shows at most the 3 default-group rows: 0 after yes, and 3 of the 4 after no.
        QCOMPARE(label(*w, "lbListed"), QString::number(qMin(rowsLeft, 3)));
        QCOMPARE(list().add({{"全称", "NewShop"}}), nextId);
    }

    void deletesTheSelectedRows()
    {
        auto w = openWindow();
        // Row 1, MoonShop, is deleted after a yes. The table goes from 4 rows to 3, with GroupShop
        // still among them.
        grid(*w)->selectRow(1);
        dialogs().answers.enqueue(true);
        test::click(w.get(), "btDeleteSelected");
        QCOMPARE(listedNames(*w), (QStringList{"XingheTrading", "SunriseCo"}));
        QCOMPARE(label(*w, "lbListed"), QStringLiteral("2"));
        QCOMPARE(list().count(), 3);
    }

    void importOpensTheImportIntoTheList()
    {
        auto w = openWindow();
        std::optional<batch::ImportTarget> target;
        // Runs once the import window's own event loop has started. It records the target the
        // window was opened for, adds ImportedShop directly to the table, and rejects the window.
        // If w has no import window child, target stays empty and the check below fails.
        QTimer::singleShot(0, this, [&] {
            auto *import = w->findChild<ui::RecipientImportWindow *>();
            if (!import)
                return;
            target = import->target();
            list().add({{"全称", "ImportedShop"}});
            import->reject();
        });
        test::click(w.get(), "btImport");
        QVERIFY(target);
        QCOMPARE(int(*target), int(batch::ImportTarget::BatchList));
        // The list is read again after the import.
        QCOMPARE(listedNames(*w).last(), QStringLiteral("ImportedShop"));
    }

    void onlyTheWaybillShowsBatchPrint()
    {
        auto receipt = test::openActive<ui::ReceiptWindow>(*m_data->core);
        // isVisibleTo asks whether the button would show with its window, so the answer does not
        // depend on the window being on screen.
        QVERIFY(!test::child<QToolButton>(receipt.get(), "btMultiPrintS")->isVisibleTo(receipt.get()));
        m_waybill = std::make_unique<ui::WaybillWindow>(*m_data->core);
        m_waybill->show();
        auto *button = test::child<QToolButton>(m_waybill.get(), "btMultiPrintS");
        QVERIFY(button->isVisibleTo(m_waybill.get()));
        QVERIFY(button->isEnabled());
    }

    void pastedAddressesJoinTheList()
    {
        auto w = openWindow();
        const int before = list().count();
        const int listedBefore = int(listedNames(*w).size());
        bool batchMode = false;
        QTimer::singleShot(0, this, [&] {
            auto *recognition = qobject_cast<ui::AddressRecognitionWindow *>(QApplication::activeModalWidget());
            if (!recognition)
                return;
            // The test takes a shown btPasteNoClose as the sign that the window opened in batch
            // mode.
            batchMode = !recognition->findChild<QPushButton *>("btPasteNoClose")->isHidden();
            // Two lines in different forms: first commas with the region parts spaced, then spaces
            // with the region run together. The first is added with btPasteNoClose, which keeps
            // the window open for the second; the second goes in through btPasteToSJR.
            recognition->setInputText(QStringLiteral("张小明,13800138000,广东省 深圳市 南山区 科苑路15号"));
            test::click(recognition, "btMatch");
            test::click(recognition, "btPasteNoClose");
            recognition->setInputText(QStringLiteral("李华 13900139000 浙江省杭州市西湖区文三路90号"));
            test::click(recognition, "btMatch");
            test::click(recognition, "btPasteToSJR");
        });
        test::click(w.get(), "btRecognize");
        QVERIFY(batchMode);
        QCOMPARE(list().count(), before + 2);
        // 地址 holds only the street part, with province, city and district removed. 市 is split out
        // even from the unspaced line.
        QCOMPARE(m_data->scalar("select 地址 from ReceiverList where 联系人='张小明'").toString(),
                 QStringLiteral("科苑路15号"));
        QCOMPARE(m_data->scalar("select 手机 from ReceiverList where 联系人='李华'").toString(),
                 QStringLiteral("13900139000"));
        QCOMPARE(m_data->scalar("select 市 from ReceiverList where 联系人='李华'").toString(), QStringLiteral("杭州市"));
        // Both join the default group, which the window lists.
        QCOMPARE(int(listedNames(*w).size()), listedBefore + 2);
    }

    // The batch list's recognition window reads the clipboard on opening: a
    // chat block of 20 addresses shows as 20 recipients, added in one step,
    // each row with its own handset.
    void twentyPastedAddressesJoinTheListTogether()
    {
        // Twenty different surnames, so each name occurs once and can be looked up by 联系人.
        const QStringList surnames{"张", "李", "王", "刘", "陈", "杨", "黄", "赵", "周", "吴",
                                   "徐", "孙", "朱", "马", "胡", "郭", "林", "何", "高", "罗"};
        const QStringList regions{"广东省深圳市南山区", "浙江省杭州市西湖区", "江苏省南京市鼓楼区", "四川省成都市武侯区"};
        QStringList names;
        QStringList handsets;
        QStringList block;
        for (int i = 0; i < 20; ++i) {
            // Given names cycle every 5 and regions every 4. For example, i = 1 gives 李娜, handset
            // 13800138041 (8000 + 41) and street 浙江省杭州市西湖区幸福路2号.
            names << surnames.at(i) + QStringList{"伟", "娜", "敏", "静", "磊"}.at(i % 5);
            // The suffixes run from 8000 to 8779 in steps of 41, all four digits, so the 20
            // handsets differ.
            handsets << QStringLiteral("1380013%1").arg(8000 + i * 41);
            const QString street = regions.at(i % 4) + QStringLiteral("幸福路%1号").arg(i + 1);
            // A chat mixes the ways buyers write: one a line, labelled lines, numbered items.
            block << (i % 4 == 0   ? QStringLiteral("收货人：%1\n手机：%2\n地址：%3\n").arg(names.last(), handsets.last(), street)
                      : i % 4 == 1 ? QStringLiteral("%1. %2 %3 %4").arg(i + 1).arg(names.last(), handsets.last(), street)
                                   : QStringLiteral("%1，%2，%3").arg(names.last(), handsets.last(), street));
        }
        QGuiApplication::clipboard()->setText(block.join(QLatin1Char('\n')));
        auto w = openWindow();
        const int before = list().count();
        const int listedBefore = int(listedNames(*w).size());
        int shownRows = -1;
        bool senderOff = false;
        QTimer::singleShot(0, this, [&] {
            auto *recognition = qobject_cast<ui::AddressRecognitionWindow *>(QApplication::activeModalWidget());
            if (!recognition)
                return;
            // Read inside the modal window: the number of rows it recognised, and whether
            // btPasteToFJR is disabled there. Then btAddAllToList adds every row at once.
            shownRows = recognition->findChild<QTableView *>("grdRecipients")->model()->rowCount();
            senderOff = !recognition->findChild<QPushButton *>("btPasteToFJR")->isEnabled();
            test::click(recognition, "btAddAllToList");
        });
        test::click(w.get(), "btRecognize");
        // Cleared so no later test opens the recognition window onto these addresses.
        QGuiApplication::clipboard()->clear();
        QCOMPARE(shownRows, 20);
        QVERIFY(senderOff);
        QCOMPARE(list().count(), before + 20);
        QCOMPARE(m_data->dialogs.lastText(), QStringLiteral("已添加20个收件人到批量列表。"));
        // Counts distinct handsets across the table, so two rows sharing a handset would give
        // fewer than 20.
        QCOMPARE(m_data->scalar("select count(distinct 手机) from ReceiverList where 手机 like '1380013%'").toInt(), 20);
        for (int i = 0; i < 20; ++i) {
            QCOMPARE(m_data->scalar("select count(*) from ReceiverList where 联系人=?", {names.at(i)}).toInt(), 1);
            QCOMPARE(m_data->scalar("select 手机 from ReceiverList where 联系人=?", {names.at(i)}).toString(),
                     handsets.at(i));
            // 地址 keeps the street alone, e.g. 幸福路2号 for i = 1, with the region removed.
            QCOMPARE(m_data->scalar("select 地址 from ReceiverList where 联系人=?", {names.at(i)}).toString(),
                     QStringLiteral("幸福路%1号").arg(i + 1));
        }
        QCOMPARE(int(listedNames(*w).size()), listedBefore + 20);
    }

    // Opened from the list, the window pastes and recognises at once and says
    // who was added each time.
    void recognitionPastesOnOpening()
    {
        // Labelled lines, with the region spaced and the street on a line of its own.
        QGuiApplication::clipboard()->setText(QStringLiteral("收货人:李四\n手机:13912345678\n"
                                                             "所在地区:浙江省 杭州市 西湖区\n详细地址:文三路90号3号楼"));
        auto w = openWindow();
        QString name;
        QString status;
        QTimer::singleShot(0, this, [&] {
            auto *recognition = qobject_cast<ui::AddressRecognitionWindow *>(QApplication::activeModalWidget());
            if (!recognition)
                return;
            // edtName is read before any click, so 李四 there shows the text was pasted and
            // recognised as the window opened.
            name = recognition->findChild<QComboBox *>("edtName")->currentText();
            // btPasteNoClose adds the recipient and reports it in lbStatus. btClose then ends the
            // modal window so the test's click returns.
            test::click(recognition, "btPasteNoClose");
            status = recognition->findChild<QLabel *>("lbStatus")->text();
            test::click(recognition, "btClose");
        });
        test::click(w.get(), "btRecognize");
        QGuiApplication::clipboard()->clear();
        QCOMPARE(name, QStringLiteral("李四"));
        QCOMPARE(status, QStringLiteral("已添加收件人：李四"));
        QCOMPARE(m_data->scalar("select 手机 from ReceiverList where 联系人='李四'").toString(),
                 QStringLiteral("13912345678"));
    }

    void fillsAColumnOfEveryRow_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("contacts"); // 联系人 of every row of the table afterwards
        QTest::addColumn<QStringList>("messages");
        const QStringList before{"Zhang", "Li", "Wang", "Zhao"};
        // Parts starting with @ take that column of the row; the other parts are literal text, and
        // all are joined in order. For example, XingheTrading, ":" and Zhang give
        // XingheTrading:Zhang. Every table row is filled, GroupShop's included, hence 4 values.
        QTest::newRow("columns and text joined, other groups too")
            << "@联系人" << QStringList{"@全称", ":", "@联系人"} << true
            << QStringList{"XingheTrading:Zhang", "MoonShop:Li", "SunriseCo:Wang", "GroupShop:Zhao"}
            << QStringList{"4条收件人的【联系人】修改成功！"};
        QTest::newRow("fixed text") << "@联系人" << QStringList{"Front", "", ""} << true
                                    << QStringList{"Front", "Front", "Front", "Front"}
                                    << QStringList{"4条收件人的【联系人】修改成功！"};
        // All three parts empty means emptying the column, which is confirmed first. Yes empties
        // all 4 rows and reports success.
        QTest::newRow("emptied after yes") << "@联系人" << QStringList{"", "", ""} << true
                                           << QStringList{"", "", "", ""}
                                           << QStringList{"你确信要置空所有的[联系人]列吗？",
                                                          "4条收件人的【联系人】修改成功！"};
        QTest::newRow("no keeps every row") << "@联系人" << QStringList{"", "", ""} << false << before
                                            << QStringList{"你确信要置空所有的[联系人]列吗？"};
        // With no target chosen, the fill stops at a prompt and no row changes.
        QTest::newRow("no target") << "" << QStringList{"Front", "", ""} << true << before
                                   << QStringList{"请选择要批量改写列~"};
    }

    void fillsAColumnOfEveryRow()
    {
        QFETCH(QString, target);
        QFETCH(QStringList, parts);
        QFETCH(bool, answer);
        QFETCH(QStringList, contacts);
        QFETCH(QStringList, messages);
        auto w = openWindow();
        auto *panel = test::child<QGroupBox>(w.get(), "gbFill");
        // The fill panel starts hidden, and btFillColumn shows it.
        QVERIFY(!panel->isVisible());
        test::click(w.get(), "btFillColumn");
        QVERIFY(panel->isVisible());
        if (!target.isEmpty())
            chooseTarget(*w, target);
        for (int i = 0; i < 3; ++i)
            test::child<QComboBox>(w.get(), QStringLiteral("cbField%1").arg(i + 1).toUtf8())->setEditText(parts[i]);
        // Cleared so texts() holds only this apply's dialogs, in order.
        dialogs().clear();
        dialogs().answers.enqueue(answer);
        test::click(w.get(), "btApplyFill");
        QCOMPARE(dialogs().texts(), messages);
        QCOMPARE(tableColumn(QStringLiteral("联系人")), contacts);
        // The grid shows the table as it now is.
        const int contact = columnOf(*w, QStringLiteral("联系人"));
        QCOMPARE(grid(*w)->model()->index(0, contact).data().toString(), contacts.first());
        // The panel closes after a success. It stays open when the only message is a prompt or a
        // refused emptying; in the emptied-after-yes row, two messages mean it closed.
        QCOMPARE(panel->isVisible(), messages.size() == 1 && !messages.first().contains(QStringLiteral("成功")));
    }

    void fillPartsOfferColumnsAndDictionaryTexts()
    {
        // Dictionary texts for CheckTypeId 0: FragileNote under 备注 and BooksGoods under 物品内容.
        QVERIFY(m_data->exec(QStringLiteral("insert into DMTable (CheckTypeId,DMName,DMValue) values (0,'备注','FragileNote')")));
        QVERIFY(m_data->exec(QStringLiteral("insert into DMTable (CheckTypeId,DMName,DMValue) values (0,'物品内容','BooksGoods')")));
        auto w = openWindow();
        test::click(w.get(), "btFillColumn");
        auto *target = test::child<QComboBox>(w.get(), "cbField");
        auto *first = test::child<QComboBox>(w.get(), "cbField1");
        auto *second = test::child<QComboBox>(w.get(), "cbField2");
        auto *third = test::child<QComboBox>(w.get(), "cbField3");
        // Targets are the grid columns written as @name, without ID, starting at @全称. cbField2
        // offers just those. Before a target is chosen, cbField1 adds 光盘数: and 书刊数: after them,
        // and cbField3 adds 个 and 本.
        QVERIFY(!items(target).contains(QStringLiteral("@ID")));
        QCOMPARE(items(target).first(), QStringLiteral("@全称"));
        QCOMPARE(items(second), items(target));
        QCOMPARE(items(first), (items(target) + QStringList{"光盘数:", "书刊数:"}));
        QCOMPARE(items(third), (items(target) + QStringList{"个", "本"}));

        // The dictionary texts come before the columns.
        const auto offers = [&](const char *text) {
            const QStringList offered = items(first);
            // The extra items sit in front of the columns. For example, with FragileNote alone
            // before N columns, offered holds N + 1 items and this gives 1. The tail must then
            // equal the columns, and FragileNote must be at index 0, below 1.
            const qsizetype columns = offered.size() - items(target).size();
            return offered.mid(columns) == items(target) && offered.indexOf(QString::fromUtf8(text)) >= 0
                   && offered.indexOf(QString::fromUtf8(text)) < columns;
        };
        // @备注 brings in the 备注 dictionary text, and @内件说明 the one stored under 物品内容. @地址 has none,
        // so the extra texts go and cbField1 equals the columns.
        chooseTarget(*w, QStringLiteral("@备注"));
        QVERIFY(offers("FragileNote"));
        QVERIFY(!offers("BooksGoods"));
        chooseTarget(*w, QStringLiteral("@内件说明"));
        QVERIFY(offers("BooksGoods"));
        QVERIFY(!offers("FragileNote"));
        chooseTarget(*w, QStringLiteral("@地址"));
        QCOMPARE(items(first), items(target));

        // 置空 empties the parts; a part taken from a list unticks it.
        auto *empty = test::child<QCheckBox>(w.get(), "ckEmpty");
        // Ticking ckEmpty clears all three parts, even after one was typed. Then choosing a list
        // item in cbField2, with activated emitted by hand, unticks the box.
        second->setEditText(QStringLiteral("@省"));
        empty->setChecked(true);
        QVERIFY(first->currentText().isEmpty() && second->currentText().isEmpty() && third->currentText().isEmpty());
        second->setCurrentIndex(1);
        Q_EMIT second->activated(1);
        QVERIFY(!empty->isChecked());

        // A second btFillColumn click hides the panel again.
        test::click(w.get(), "btFillColumn");
        QVERIFY(!test::child<QGroupBox>(w.get(), "gbFill")->isVisible());
    }

    void picksAddressBookEntriesIntoTheList_data()
    {
        QTest::addColumn<bool>("pick");
        QTest::newRow("an entry picked") << true;
        QTest::newRow("closed without a pick") << false;
    }

    void picksAddressBookEntriesIntoTheList()
    {
        QFETCH(bool, pick);
        // An address book entry in group 华东客户, with FragileNote in 扩展信息.
        QVERIFY(m_data->exec(QStringLiteral("insert into CKPersonalInfoTable (全称,联系人,手机,省,市,地址,单位类型,分组,扩展信息) "
                                            "values (?,?,?,?,?,?,?,?,?)"),
                             {"BookShop", "Sun", "13700000000", "江苏省", "南京市", "中山路1号", "往来单位", "华东客户",
                              "FragileNote"}));
        auto w = openWindow();
        bool opened = false;
        // Runs inside the modal address book. It finds the cell showing BookShop and clicks, then
        // double-clicks, its centre to pick it. In the no-pick row, or when no cell matches, the
        // book is rejected.
        QTimer::singleShot(0, this, [&] {
            auto *book = qobject_cast<ui::AddressBookWindow *>(QApplication::activeModalWidget());
            if (!book)
                return;
            opened = true;
            QTableView *people = test::child<QTableView>(book, "gridPerson");
            if (!pick) {
                book->reject();
                return;
            }
            const QAbstractItemModel *m = people->model();
            for (int r = 0; r < m->rowCount(); ++r)
                for (int c = 0; c < m->columnCount(); ++c)
                    if (m->index(r, c).data().toString() == QStringLiteral("BookShop")) {
                        const QPoint at = people->visualRect(m->index(r, c)).center();
                        QTest::mouseClick(people->viewport(), Qt::LeftButton, {}, at);
                        QTest::mouseDClick(people->viewport(), Qt::LeftButton, {}, at);
                        return;
                    }
            book->reject();
        });
        test::click(w.get(), "btPickAddress");
        QVERIFY(opened);
        if (!pick) {
            // Closing without a pick adds nothing: still 4 rows, 3 listed.
            QCOMPARE(list().count(), 4);
            QCOMPARE(listedNames(*w).size(), 3);
            return;
        }
        QCOMPARE(list().count(), 5);
        // The entry's group is not carried: it joins the list this window shows.
        QCOMPARE(listedNames(*w).last(), QStringLiteral("BookShop"));
        const auto rows = list().list({});
        QVERIFY(rows);
        // The new row comes last and carries the entry's fields, with 扩展信息 stored in 备注.
        const batch::Receiver &added = rows->last();
        QCOMPARE(added.value(QStringLiteral("联系人")), QStringLiteral("Sun"));
        QCOMPARE(added.value(QStringLiteral("手机")), QStringLiteral("13700000000"));
        QCOMPARE(added.value(QStringLiteral("市")), QStringLiteral("南京市"));
        QCOMPARE(added.value(QStringLiteral("地址")), QStringLiteral("中山路1号"));
        QCOMPARE(added.value(QStringLiteral("备注")), QStringLiteral("FragileNote"));
        // lbListed shows 4: the three default rows plus BookShop.
        QCOMPARE(label(*w, "lbListed"), QStringLiteral("4"));
    }

    void datePeriodsSetTheRange_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QString>("message");
        const QDate today = QDate::currentDate();
        // Each row holds the item text in the tvDate tree, the from date it must set, and the
        // prompt it must show, if any. The to date is always today.
        QTest::newRow("今天") << "今天" << today << QString();
        // Periods count today, so 最近三天 starts two days back and 最近一周 six. On the 10th of a month,
        // 最近三天 gives the 8th.
        QTest::newRow("最近三天") << "最近三天" << today.addDays(-2) << QString();
        QTest::newRow("最近一周") << "最近一周" << today.addDays(-6) << QString();
        QTest::newRow("最近一个月") << "最近一个月" << today.addDays(-30) << QString();
        QTest::newRow("最近三个月") << "最近三个月" << today.addDays(-90) << QString();
        QTest::newRow("最近一年") << "最近一年" << today.addDays(-365) << QString();
        // 本月内 and 本年度内 start on the first day of the month and of the year.
        QTest::newRow("本月内") << "本月内" << QDate(today.year(), today.month(), 1) << QString();
        QTest::newRow("本年度内") << "本年度内" << QDate(today.year(), 1, 1) << QString();
        // 其他日期 sets the date 548 days back and asks for a start date to be chosen before 查询.
        QTest::newRow("其他日期") << "其他日期" << today.addDays(-548)
                              << QStringLiteral("请选择右侧限定的起始年月日~再点击【查询】按钮");
    }

    void datePeriodsSetTheRange()
    {
        QFETCH(QString, period);
        QFETCH(QDate, from);
        QFETCH(QString, message);
        auto w = openWindow();
        auto *fromBox = test::child<QDateEdit>(w.get(), "dtFrom");
        auto *toBox = test::child<QDateEdit>(w.get(), "dtTo");
        // Shown with the last three days.
        QCOMPARE(fromBox->date(), QDate::currentDate().addDays(-2));
        QCOMPARE(toBox->date(), QDate::currentDate());
        // Moved far from every period's start, so each click visibly changes from.
        fromBox->setDate(QDate(2001, 1, 1));
        // Added after the window read its list, so four names below show the click read the table
        // again.
        QVERIFY(list().add({{"全称", "LateShop"}}));
        auto *tree = test::child<QTreeWidget>(w.get(), "tvDate");
        const QList<QTreeWidgetItem *> found = tree->findItems(period, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        // Cleared so only the period's own prompt is compared.
        dialogs().clear();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found.first()).center());
        QCOMPARE(fromBox->date(), from);
        QCOMPARE(toBox->date(), QDate::currentDate());
        QCOMPARE(dialogs().texts(), message.isEmpty() ? QStringList{} : QStringList{message});
        // The list is read again and not narrowed by date.
        QCOMPARE(listedNames(*w).size(), 4);
    }

    void printStateTabsListByWhatWasPrinted()
    {
        auto w = openWindow();
        auto *tabs = test::child<QTabBar>(w.get(), "tabPrintState");
        QStringList captions;
        for (int i = 0; i < tabs->count(); ++i)
            captions << tabs->tabText(i);
        QCOMPARE(captions, (QStringList{"【所有】", "【未打印】", "【已打印】", "【临时打印】"}));
        QTableView *view = grid(*w);
        // Rows 2 and 0 are selected and printed, in that order.
        for (int row : {2, 0})
            view->selectionModel()->select(view->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        const QString path = m_out.filePath(QStringLiteral("two.pdf"));
        QFile::remove(path);
        dialogs().files.enqueue(path);
        // Taken before printing. The print time must fall between this and a time taken
        // afterwards, both compared as timeText strings.
        const QString before = batch::BatchList::timeText(QDateTime::currentDateTime());
        test::click(w.get(), "btPrintSelected");
        QCOMPARE(printedReceivers(path, {"XingheTrading", "MoonShop", "SunriseCo"}),
                 (QStringList{"SunriseCo", "XingheTrading"}));

        tabs->setCurrentIndex(1);
        // 未打印 now lists only MoonShop. 已打印 lists the two printed rows in list order, XingheTrading
        // first, not in print order.
        QCOMPARE(listedNames(*w), QStringList{"MoonShop"});
        QCOMPARE(label(*w, "lbListed"), QStringLiteral("1"));
        tabs->setCurrentIndex(2);
        QCOMPARE(listedNames(*w), (QStringList{"XingheTrading", "SunriseCo"}));
        QCOMPARE(label(*w, "lbListed"), QStringLiteral("2"));
        // When and on which template, right after ID.
        QCOMPARE(w->gridColumns().mid(0, 3), (QStringList{"ID", "打印时间", "打印模板"}));
        const QString printedAt = view->model()->index(0, columnOf(*w, QStringLiteral("打印时间"))).data().toString();
        QVERIFY2(printedAt >= before && printedAt <= batch::BatchList::timeText(QDateTime::currentDateTime()),
                 qPrintable(printedAt));
        // The template recorded is the waybill's batch-side template.
        QCOMPARE(view->model()->index(1, columnOf(*w, QStringLiteral("打印模板"))).data().toString(),
                 m_waybill->batchSide()->templateName);
        // 打印时间 is shown but cannot be edited in the grid.
        QVERIFY(!(view->model()->flags(view->model()->index(0, columnOf(*w, QStringLiteral("打印时间"))))
                  & Qt::ItemIsEditable));
        // 【所有】 and 【临时打印】 both list the three default rows.
        for (int i : {0, 3}) {
            tabs->setCurrentIndex(i);
            QCOMPARE(listedNames(*w).size(), 3);
        }

        // 标记为未打印 sends a row back to 【未打印】.
        tabs->setCurrentIndex(2);
        view->selectRow(0);
        // Row 0 of 已打印 is XingheTrading. After markUnprinted the tab shows SunriseCo alone, and
        // 未打印 lists XingheTrading and MoonShop.
        w->markUnprinted();
        QCOMPARE(listedNames(*w), QStringList{"SunriseCo"});
        tabs->setCurrentIndex(1);
        QCOMPARE(listedNames(*w), (QStringList{"XingheTrading", "MoonShop"}));
    }

    void aReprintIsAskedFirst_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("No prints nothing") << false;
        QTest::newRow("Yes prints every chosen row again") << true;
    }

    void aReprintIsAskedFirst()
    {
        QFETCH(bool, answer);
        // MoonShop went out on an earlier day.
        const batch::PrintMark earlier{QStringLiteral("2026-01-02 08:00:00"), QStringLiteral("旧模板")};
        const auto rows = list().list({});
        QVERIFY(rows);
        QList<qint64> ids;
        for (const batch::Receiver &r : *rows)
            ids << r.id;
        // ids[1] is MoonShop, the second row in ID order, and restoreMarks writes the earlier mark
        // onto it.
        QVERIFY(list().restoreMarks({batch::MarkedRow{ids[1], earlier}}));
        auto w = openWindow();
        const QString path = m_out.filePath(QStringLiteral("again.pdf"));
        QFile::remove(path);
        dialogs().files.enqueue(path);
        // The yes/no goes to the reprint question, which must be the first dialog shown. Its text
        // counts the 1 row printed before.
        dialogs().answers.enqueue(answer);
        test::click(w.get(), "btPrintAll");
        QCOMPARE(dialogs().shown.first().kind, QStringLiteral("ask"));
        QCOMPARE(dialogs().shown.first().text, QStringLiteral("其中1条已经打印过，要再打印吗？"));
        const QHash<qint64, batch::PrintMark> marks = list().marksOf(ids);
        // No prints nothing, and every mark stays as it was, MoonShop's earlier one included.
        if (!answer) {
            QVERIFY(!QFile::exists(path));
            QCOMPARE(marks.value(ids[1]), earlier);
            QVERIFY(!marks.value(ids[0]).isPrinted());
            QVERIFY(!marks.value(ids[2]).isPrinted());
            return;
        }
        const QStringList names{"XingheTrading", "MoonShop", "SunriseCo"};
        QCOMPARE(printedReceivers(path, names), names);
        // Yes prints all three, and each row gets a fresh mark with the waybill's batch-side
        // template. MoonShop's new time sorts after the earlier one as text.
        for (qint64 id : ids)
            QCOMPARE(marks.value(id).templateName, m_waybill->batchSide()->templateName);
        QVERIFY(marks.value(ids[1]).printedAt > earlier.printedAt);
    }

    void printerSetupOptionStillPrintsToPdf()
    {
        // popPrinterSetup is on, yet the print still reaches the queued PDF path: 3 pages and the
        // status for 3 bills.
        m_data->core->session().params.popPrinterSetup = true;
        auto w = openWindow();
        const QString path = m_out.filePath(QStringLiteral("setup.pdf"));
        QFile::remove(path);
        dialogs().files.enqueue(path);
        test::click(w.get(), "btPrintAll");
        QCOMPARE(label(*w, "lbStatus"), QStringLiteral("已打印3张快递单"));
        QCOMPARE(test::readPdfPages(path).size(), 3);
    }

    void opensFromTheWaybillAndPreviewsARow()
    {
        // Built without openWindow: WindowNavigator wires the waybill's btMultiPrintS to open the
        // batch window itself.
        m_waybill = std::make_unique<ui::WaybillWindow>(*m_data->core);
        ui::WindowNavigator navigator(*m_data->core, nullptr);
        navigator.connectWaybill(*m_waybill);
        m_waybill->show();
        test::enterText(*m_waybill, QStringLiteral("zdHKR"), QStringLiteral("MoqueTech"));
        QString title;
        bool modal = false;
        QStringList listed;
        // Runs inside the modal batch window that the click below opens. It records the title,
        // modality and list, selects row 1 (MoonShop) and previews it; this hides the window and
        // lets the click return.
        QTimer::singleShot(0, this, [&] {
            auto *w = m_waybill->findChild<ui::BatchPrintWindow *>(QStringLiteral("frmMutiPrint"));
            if (!w)
                return;
            title = w->windowTitle();
            modal = w->isModal() && w->isVisible();
            listed = listedNames(*w);
            grid(*w)->selectRow(1);
            test::click(w, "btPreview");
        });
        test::click(m_waybill.get(), "btMultiPrintS");
        QCOMPARE(title, QStringLiteral("墨雀软件-批量打印快递单-收件人"));
        QVERIFY(modal);
        QCOMPARE(listed, (QStringList{"XingheTrading", "MoonShop", "SunriseCo"}));
        auto *w = m_waybill->findChild<ui::BatchPrintWindow *>(QStringLiteral("frmMutiPrint"));
        QVERIFY(w && !w->isVisible());
        // The row is in the waybill window; what the list does not carry stays.
        QCOMPARE(test::shownText(*m_waybill, QStringLiteral("zdSKR")), QStringLiteral("MoonShop"));
        QCOMPARE(test::shownText(*m_waybill, QStringLiteral("zdSKRLXR")), QStringLiteral("Li"));
        QCOMPARE(test::shownText(*m_waybill, QStringLiteral("zdSKRS")), QStringLiteral("广东省"));
        QCOMPARE(test::shownText(*m_waybill, QStringLiteral("zdHKR")), QStringLiteral("MoqueTech"));

        // The same window opens again, the list read afresh.
        QVERIFY(list().add({{"全称", "LateShop"}}));
        // Records the list on reopening, then rejects the window so the click returns. LateShop
        // makes the count 4.
        QTimer::singleShot(0, this, [&] {
            listed = listedNames(*w);
            w->reject();
        });
        test::click(m_waybill.get(), "btMultiPrintS");
        QCOMPARE(listed.size(), 4);
        // Still one batch window under the waybill, so the second click reused the first.
        QCOMPARE(m_waybill->findChildren<ui::BatchPrintWindow *>().size(), 1);
    }
};

// QTEST_MAIN supplies main and the application object. The moc include after it is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestBatchPrintWindow)
#include "test_batch_print_window.moc"
