/*
 * Drives the recipient import window, the column alias editor and the address book's import button
 * through Qt Test, against a fresh TestData database whose dialogs are scripted. `init` gives
 * every test empty ReceiverList and CKPersonalInfoTable tables and a temporary directory. `openOn`
 * builds an import window and feeds it a file through a queued file-chooser answer. The tests then
 * read the match boxes, queue yes/no answers, press 开始 and compare the stored rows, shown dialog
 * captions and texts with `tableRows`, `captions` and `matches`. Clicks that open a modal window
 * block, so those windows are driven from zero-delay timers that run inside the modal loop.
 */
#include "batch/ColumnMatching.h"
#include "batch/ImportLog.h"
#include "batch/RecipientImport.h"
#include "sheets/XlsxWriter.h"
#include "support/TestData.h"
#include "support/TestFiles.h"
#include "support/Widgets.h"
#include "ui/refdata/AddressBookWindow.h"
#include "ui/refdata/ImportColumnsWindow.h"
#include "ui/refdata/RecipientImportWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace moque;
using batch::ImportTarget;
using test::child;
using test::click;
using ui::ImportColumnsWindow;
using ui::RecipientImportWindow;

// Registers ImportTarget as a metatype so that `QTest::addColumn` and `QFETCH` can carry it in the
// data tables.
Q_DECLARE_METATYPE(moque::batch::ImportTarget)

namespace {

// The GBK-encoded order sheet read by most tests; the fixture directory macro is pasted in front
// of the name as adjacent string literals.
const QString kGbkOrders = QStringLiteral(MOQUE_IMPORT_FIXTURES "/orders-gbk.csv");

// "box=entry" of every match box that holds a column, sorted.
QStringList matches(const QWidget *window)
{
    QStringList list;
    for (const QComboBox *box : window->findChildren<QComboBox *>()) {
        // The sheet selector and the party type box hold no column, so they are kept out of the
        // list even when they have text.
        if (box->objectName() == QLatin1String("cbSheet") || box->objectName() == QLatin1String("cbPartyType"))
            continue;
        // An empty current text means the box is set to the empty entry, i.e. matched to nothing,
        // so it is left out.
        if (!box->currentText().isEmpty())
            list << box->objectName() + QLatin1Char('=') + box->currentText();
    }
    // Sorting makes the comparison independent of the order in which `findChildren` returns the
    // boxes.
    list.sort();
    return list;
}

void choose(const QWidget *window, const char *box, const QString &entry)
{
    auto *combo = child<QComboBox>(window, box);
    // The entry must match the box text exactly. When it is missing, `QVERIFY2` records a failure
    // with the entry as its message and returns from this helper before the box is changed.
    const int index = combo->findText(entry);
    QVERIFY2(index >= 0, qPrintable(entry));
    combo->setCurrentIndex(index);
}

// The columns of every row of the table, joined by "/", in store order.
QStringList tableRows(const test::TestData &data, const QString &table, const QString &columns)
{
    QSqlQuery q(data.db());
    // Table and column names are pasted into the SQL text, so the test supplies them. On an error
    // the list holds one "<error>" entry, so the caller's `QCOMPARE` fails and shows the SQL error
    // rather than an empty list.
    if (!q.exec(QStringLiteral("select %1 from %2 order by ID").arg(columns, table)))
        return {QStringLiteral("<%1>").arg(q.lastError().text())};
    QStringList rows;
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << q.value(i).toString();
        // Empty or null values leave nothing between the slashes; for example "/李四//13900139000"
        // is an empty 全称, then 李四, an empty 电话 and the mobile.
        rows << values.join(QLatin1Char('/'));
    }
    return rows;
}

QString tableOf(ImportTarget target)
{
    // BatchList rows land in ReceiverList; any other target is stored in CKPersonalInfoTable.
    return target == ImportTarget::BatchList ? QStringLiteral("ReceiverList") : QStringLiteral("CKPersonalInfoTable");
}

QStringList captions(const test::ScriptedDialogs &dialogs)
{
    QStringList list;
    // One "kind:caption" entry per dialog, in the order shown, such as "ask:重复匹配确认" or
    // "message:导入结束".
    for (const auto &shown : dialogs.shown)
        list << shown.kind + QLatin1Char(':') + shown.caption;
    return list;
}

} // namespace

// Every test slot gets its own database and directory from `init`, and both are dropped again in
// `cleanup`.
class TestImportWindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestData> m_data;
    // Holds files that `write` generates; resetting it removes the directory together with the
    // files.
    std::unique_ptr<QTemporaryDir> m_dir;

    // A window on the file; the sheet is read and matched.
    std::unique_ptr<RecipientImportWindow> openOn(ImportTarget target, const QString &path)
    {
        // The window is shown before browsing so that a later `isVisible` check can tell whether
        // the import closed it.
        auto window = std::make_unique<RecipientImportWindow>(*m_data->core, target);
        window->show();
        // Queued before the click, because the browse click asks the scripted dialogs for a file
        // name and takes this path.
        m_data->dialogs.files.enqueue(path);
        click(window.get(), "btBrowse");
        // The file chooser is not what the tests look at.
        m_data->dialogs.shown.removeIf([](const test::ScriptedDialogs::Shown &s) { return s.kind == QLatin1String("open"); });
        return window;
    }
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir->filePath(name);
        // A failed write yields an empty path, which `openOn` then passes to browse like any other
        // answer.
        return test::writeFile(path, bytes) ? path : QString();
    }

private Q_SLOTS:
    void init();
    void cleanup();

    void csvTitlesMatched_data();
    void csvTitlesMatched();
    void xlsxAliasedTitles_data();
    void xlsxAliasedTitles();
    void correctedMatch();
    void importWithDuplicates_data();
    void importWithDuplicates();
    void progressCancelled_data();
    void progressCancelled();
    void badFiles_data();
    void badFiles();
    void brokenAfterTheTitles();
    void aliasEditorCleansAliases_data();
    void aliasEditorCleansAliases();
    void aliasEditorAddsAndDeletes();
    void columnRulesRematch();
    void addressBookOpensImport();
};

void TestImportWindows::init()
{
    m_data = std::make_unique<test::TestData>();
    QVERIFY(m_data->open());
    // Emptying both target tables makes every stored-row comparison see only the rows the test
    // inserts or imports.
    QVERIFY(m_data->exec(QStringLiteral("delete from ReceiverList")));
    QVERIFY(m_data->exec(QStringLiteral("delete from CKPersonalInfoTable")));
    // A new temporary directory per test keeps generated files from leaking between data rows.
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestImportWindows::cleanup()
{
    // The database goes first, then the directory and any files in it.
    m_data.reset();
    m_dir.reset();
}

void TestImportWindows::csvTitlesMatched_data()
{
    // The columns are the target, the sorted box matches, the column index `currentMapping` gives
    // for the order number (0 when unmatched) and the text of the unmatched label.
    QTest::addColumn<ImportTarget>("target");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("orderColumn");
    QTest::addColumn<QString>("unmatched");
    const QStringList common{"cbAddress=列4:收件地址", "cbCity=列6:城市",     "cbContact=列1:收货人",
                             "cbFullName=列8:公司名称", "cbMobile=列3:手机号码", "cbPhone=列2:联系方式",
                             "cbProvince=列5:省份",     "cbTown=列7:区县"};
    // The batch list has goods and pieces boxes as well; the list is sorted again because
    // `matches` returns a sorted list.
    QStringList batch = common + QStringList{"cbGoods=列9:宝贝标题", "cbPieces=列10:数量"};
    batch.sort();
    // Only the batch list matches column 11, 订单号, to the order number, so nothing is left over.
    // The address book leaves columns 9, 10 and 11 unmatched.
    QTest::newRow("batch list") << ImportTarget::BatchList << batch << 11 << "所有列都已匹配。";
    QTest::newRow("address book") << ImportTarget::AddressBook << common << 0 << "未匹配的列：列9:宝贝标题、列10:数量、列11:订单号";
}

// The GBK titles find their items through the aliases; the order number,
// which has no box, is matched for the batch list only.
void TestImportWindows::csvTitlesMatched()
{
    QFETCH(ImportTarget, target);
    QFETCH(QStringList, expected);
    QFETCH(int, orderColumn);
    QFETCH(QString, unmatched);
    const auto window = openOn(target, kGbkOrders);
    QCOMPARE(child<QLabel>(window.get(), "lbUnmatched")->text(), unmatched);
    QCOMPARE(child<QLineEdit>(window.get(), "edtFile")->text(), kGbkOrders);
    QCOMPARE(child<QComboBox>(window.get(), "cbSheet")->count(), 1);
    QCOMPARE(matches(window.get()), expected);
    // `value` with a default of 0 turns a missing order number entry into 0, which is the address
    // book row's expectation.
    QCOMPARE(window->currentMapping().value(batch::item::orderId, 0), orderColumn);
    QVERIFY(child<QPushButton>(window.get(), "btStart")->isEnabled());
    // Every box offers the empty entry and the eleven titles.
    QCOMPARE(child<QComboBox>(window.get(), "cbRemark")->count(), 12);
    // Reading a well-formed file shows no message; the file chooser's own record was removed by
    // `openOn`.
    QVERIFY(m_data->dialogs.shown.isEmpty());
}

void TestImportWindows::xlsxAliasedTitles_data()
{
    // `stored` lists the stored row in the column order that the test body asks `tableRows` for.
    QTest::addColumn<ImportTarget>("target");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("stored");
    const QStringList common{"cbAddress=列4:详细地址", "cbCity=列5:城市", "cbContact=列1:收件人姓名",
                             "cbFullName=列6:会员ID", "cbMobile=列3:Mobile", "cbPhone=列2:联系电话"};
    QStringList batch = common + QStringList{"cbGoods=列7:商品名称", "cbWeight=列8:重量"};
    batch.sort();
    QTest::newRow("batch list") << ImportTarget::BatchList << batch
                                << QStringList{"wx001/王五/020-7654321/13600136000/广州市/天河路1号/茶叶/1.5"};
    QTest::newRow("address book") << ImportTarget::AddressBook << common
                                  << QStringList{"wx001/王五/020-7654321/13600136000/广州市/天河路1号"};
}

// An .xlsx whose titles are other aliases: the member ID title goes to the
// full name (its alias list comes first), the contains-alias finds 详细地址.
void TestImportWindows::xlsxAliasedTitles()
{
    QFETCH(ImportTarget, target);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, stored);
    const QString path = m_dir->filePath(QStringLiteral("orders.xlsx"));
    QString error;
    // Writes one title row and one data row into a sheet named 订单, which the sheet box must then
    // show as current.
    QVERIFY2(sheets::writeXlsxTable(path, {"收件人姓名", "联系电话", "Mobile", "详细地址", "城市", "会员ID", "商品名称", "重量"},
                                    {{"王五", "020-7654321", "13600136000", "天河路1号", "广州市", "wx001", "茶叶", "1.5"}},
                                    &error, QStringLiteral("订单")),
             qPrintable(error));
    const auto window = openOn(target, path);
    QCOMPARE(child<QComboBox>(window.get(), "cbSheet")->currentText(), QStringLiteral("订单"));
    QCOMPARE(matches(window.get()), expected);

    const bool batch = target == ImportTarget::BatchList;
    if (batch)
        m_data->dialogs.answers.enqueue(true); // without duplicate criteria
    click(window.get(), "btStart");
    // The batch list also stores the goods and the weight, so it is read with two extra columns.
    QCOMPARE(tableRows(*m_data, tableOf(target),
                       batch ? QStringLiteral("全称,联系人,电话,手机,市,地址,内件说明,重量")
                             : QStringLiteral("全称,联系人,电话,手机,市,地址")),
             stored);
    // The address book has no goods or weight boxes, so its summary adds columns 7 and 8 as
    // unmatched.
    QCOMPARE(m_data->dialogs.lastText(), QStringLiteral("导入结束，共有 1 条导入成功！\r\n")
                                             + (batch ? QString() : QStringLiteral("\r\n未匹配的列：列7:商品名称、列8:重量")));
    // A successful import reports that it imported something and closes the window.
    QVERIFY(window->importedAny());
    QVERIFY(!window->isVisible());
}

// The user moves the address column to the remark and drops the full name;
// the order number goes into the remark when asked to.
void TestImportWindows::correctedMatch()
{
    const auto window = openOn(ImportTarget::BatchList, kGbkOrders);
    // The empty string selects the box's empty entry and frees column 4 for the remark.
    choose(window.get(), "cbAddress", QString());
    choose(window.get(), "cbRemark", QStringLiteral("列4:收件地址"));
    choose(window.get(), "cbFullName", QString());
    // The list of columns left follows every change of the boxes.
    QCOMPARE(child<QLabel>(window.get(), "lbUnmatched")->text(), QStringLiteral("未匹配的列：列8:公司名称"));
    // With this box checked, the order number is appended to the remark as " 订单号:A001;" and the
    // like, as the expected rows show.
    child<QCheckBox>(window.get(), "ckOrderIDOn")->setChecked(true);
    // The first click turns duplicate checking on and checks 按电话; the second turns it off and
    // clears the criteria again. The import therefore runs without criteria and asks the question
    // answered by the queued true.
    click(window.get(), "ckCheckDuplicates");
    QVERIFY(child<QCheckBox>(window.get(), "ckByPhone")->isChecked());
    click(window.get(), "ckCheckDuplicates");
    QVERIFY(!child<QCheckBox>(window.get(), "ckByContact")->isChecked());
    m_data->dialogs.answers.enqueue(true); // repeated rows allowed

    click(window.get(), "btStart");
    // 全称 is empty because its box was cleared and 地址 because its column went to the remark. 张三
    // appears twice because repeated rows were allowed; sheet row 4 is the invalid one and is not
    // stored.
    QCOMPARE(tableRows(*m_data, QStringLiteral("ReceiverList"), QStringLiteral("全称,联系人,地址,备注")),
             (QStringList{"/张三//深圳市南山区科技园1号 订单号:A001;", "/李四//北京市朝阳区建国路2号 订单号:A002;",
                          "/张三//深圳市南山区科技园1号 订单号:A003;"}));
    // The checkbox state is saved to the options as "1".
    QCOMPARE(m_data->core->options().getConfigByname(QStringLiteral("ckOrderIDOn")), QStringLiteral("1"));
}

void TestImportWindows::importWithDuplicates_data()
{
    QTest::addColumn<ImportTarget>("target");
    QTest::addColumn<bool>("checkDuplicates"); // click 判断重复 before the import
    QTest::addColumn<bool>("askOnDuplicate");
    QTest::addColumn<QString>("answers");      // y or n for every question, in order
    QTest::addColumn<QStringList>("rows");     // 全称/联系人/电话/手机 of the table afterwards
    QTest::addColumn<QStringList>("shown");    // what the window showed
    QTest::addColumn<bool>("closed");
    // The fixture's data rows are sheet rows 2 to 5: row 2 repeats the existing entry, row 3 is
    // 李四, row 4 is invalid and row 5 equals row 2.
    QTest::addColumn<QList<int>>("skipped"); // the sheet rows skipped: 4 as invalid, the others as repeats

    const QString existing = QStringLiteral("甲公司/张三/0755-1234567/");
    const QString first = QStringLiteral("甲公司/张三/0755-1234567/13800138000");
    const QString second = QStringLiteral("/李四//13900139000");
    // The sheet's last row carries the same values as its first, so whether it is stored depends
    // on the same duplicate decision.
    const QString fourth = first;
    const QString dupQuestion = QStringLiteral("ask:记录已经存在");
    const QString done = QStringLiteral("message:导入结束");

    // No criteria means one 重复匹配确认 question. "y" imports everything valid, so only invalid row 4
    // is skipped.
    QTest::newRow("batch list, repeats allowed") << ImportTarget::BatchList << false << false << "y"
                                                 << QStringList{existing, first, second, fourth}
                                                 << QStringList{"ask:重复匹配确认", done} << true << QList<int>{4};
    // Refusing the question stops the import before anything is stored, so no summary is shown,
    // the window stays open and the skipped list is not checked.
    QTest::newRow("batch list, repeats refused") << ImportTarget::BatchList << false << false << "n" << QStringList{existing}
                                                 << QStringList{"ask:重复匹配确认"} << false << QList<int>{};
    // Clicking 判断重复 turns the criteria on, so rows 2 and 5 are skipped as matches of the existing
    // entry without any question.
    QTest::newRow("batch list, repeats skipped") << ImportTarget::BatchList << true << false << ""
                                                 << QStringList{existing, second} << QStringList{done} << true
                                                 << QList<int>{2, 4, 5};
    // The address book starts with every criterion on. Asking once per duplicate row gives two
    // questions, and "y" skips both rows.
    QTest::newRow("address book, both skipped") << ImportTarget::AddressBook << false << true << "yy"
                                                << QStringList{existing, second}
                                                << QStringList{dupQuestion, dupQuestion, done} << true << QList<int>{2, 4, 5};
    QTest::newRow("address book, both added") << ImportTarget::AddressBook << false << true << "nn"
                                              << QStringList{existing, first, second, fourth}
                                              << QStringList{dupQuestion, dupQuestion, done} << true << QList<int>{4};
    // "n" adds row 2; row 5 then repeats it and the existing entry, and "y" skips it.
    QTest::newRow("address book, first added") << ImportTarget::AddressBook << false << true << "ny"
                                               << QStringList{existing, first, second}
                                               << QStringList{dupQuestion, dupQuestion, done} << true << QList<int>{4, 5};
    // With asking off, duplicates are skipped silently and only the summary appears.
    QTest::newRow("address book, skipped unasked") << ImportTarget::AddressBook << false << false << ""
                                                   << QStringList{existing, second} << QStringList{done} << true
                                                   << QList<int>{2, 4, 5};
}

// The GBK orders into either target, against an entry that is already there
// (全称 甲公司, 联系人 张三, 电话 0755-1234567): the duplicate questions
// decide, the summary counts what was skipped.
void TestImportWindows::importWithDuplicates()
{
    QFETCH(ImportTarget, target);
    QFETCH(bool, checkDuplicates);
    QFETCH(bool, askOnDuplicate);
    QFETCH(QString, answers);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, shown);
    QFETCH(bool, closed);
    QFETCH(QList<int>, skipped);
    // The pre-existing entry has an empty 手机, so it matches sheet rows 2 and 5 on 全称, 联系人 and 电话
    // only.
    QVERIFY(m_data->exec(QStringLiteral("insert into %1 (全称,联系人,电话,手机) values(?,?,?,?)").arg(tableOf(target)),
                         {"甲公司", "张三", "0755-1234567", ""}));
    const auto window = openOn(target, kGbkOrders);
    // The address book checks every criterion from the start, the batch list none.
    const bool book = target == ImportTarget::AddressBook;
    for (const char *box : {"ckCheckDuplicates", "ckByFullName", "ckByContact", "ckByPhone"})
        QCOMPARE(child<QCheckBox>(window.get(), box)->isChecked(), book);
    if (checkDuplicates)
        click(window.get(), "ckCheckDuplicates");
    child<QCheckBox>(window.get(), "ckAskOnDuplicate")->setChecked(askOnDuplicate);
    // One queued answer per character; the check below that the queue is empty proves the window
    // asked exactly as many questions as there are characters.
    for (const QChar answer : answers)
        m_data->dialogs.answers.enqueue(answer == QLatin1Char('y'));
    QSignalSpy importedSpy(window.get(), &RecipientImportWindow::imported);

    click(window.get(), "btStart");
    QCOMPARE(tableRows(*m_data, tableOf(target), QStringLiteral("全称,联系人,电话,手机")), rows);
    QCOMPARE(captions(m_data->dialogs), shown);
    QVERIFY(m_data->dialogs.answers.isEmpty());
    QCOMPARE(window->isVisible(), !closed);
    // `imported` is emitted once when an import finishes and closes the window, and never for the
    // refused row.
    QCOMPARE(importedSpy.count(), closed ? 1 : 0);
    if (askOnDuplicate)
        QCOMPARE(m_data->dialogs.shown.first().text,
                 QStringLiteral("单位\"甲公司(联系人:张三)\"已经存在,是否跳过？点击\"是\"跳过,点击\"否\"继续添加！"));
    if (closed) {
        // The pre-inserted row is not counted, and the fixture has 4 data rows. For "address book,
        // first added": 3 rows give 2 stored and 4 − 2 = 2 skipped, namely rows 4 and 5.
        const int stored = int(rows.size()) - 1;
        QString expected = QStringLiteral("导入结束，共有 %1 条导入成功！\r\n 其中跳过了 %2 条重复的或无效(单位、联系人、电话都为空)的记录！")
                               .arg(stored)
                               .arg(4 - stored);
        if (book)
            expected += QStringLiteral("\r\n未匹配的列：列9:宝贝标题、列10:数量、列11:订单号");
        expected += QStringLiteral("\r\n跳过的行：");
        for (const int row : skipped)
            expected += QStringLiteral("\r\n第%1行：%2，已跳过").arg(row).arg(row == 4 ? QStringLiteral("单位、联系人、电话都为空")
                                                                                   : QStringLiteral("与已有记录重复"));
        QCOMPARE(m_data->dialogs.lastText(), expected);
        // The log names the row without 全称, 联系人 and 电话, and ends with the summary.
        const QString log = batch::ImportLog::pathIn(m_data->core->dir());
        QVERIFY(batch::ImportLog::readSection(log, QStringLiteral("LOG"))
                    .contains({QStringLiteral("N4"), QStringLiteral("无效行，联系人、电话、全称均为空！")}));
        const auto info = batch::ImportLog::readSection(log, QStringLiteral("INFO"));
        QCOMPARE(info.value(0).second, QStringLiteral("数据文件来源:") + kGbkOrders);
        // The first INFO entry names the source file. The last entry is the summary with each CRLF
        // turned into a space.
        QCOMPARE(info.last().second, QString(m_data->dialogs.lastText()).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
    }
    // The log button is enabled after every start, including the refused one that stored nothing.
    QVERIFY(child<QPushButton>(window.get(), "btLog")->isEnabled());
}

void TestImportWindows::progressCancelled_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("message");
    QTest::newRow("stop confirmed") << true << 0 << batch::RecipientImport::cancelledMessage();
    // A withdrawn stop lets the import reach all 600 rows and close normally.
    QTest::newRow("stop withdrawn") << false << 600 << QStringLiteral("导入结束，共有 600 条导入成功！\r\n");
}

// 取消 on the bar of a large sheet asks; a confirmed stop leaves nothing of
// the import in the list, a withdrawn one goes on to the end.
void TestImportWindows::progressCancelled()
{
    QFETCH(bool, confirm);
    QFETCH(int, stored);
    QFETCH(QString, message);
    QByteArray csv("收货人,电话,地址\n");
    for (int i = 0; i < 600; ++i)
        csv += QStringLiteral("客户%1,138%2,路%1号\n").arg(i).arg(i, 8, 10, QLatin1Char('0')).toUtf8();
    const auto window = openOn(ImportTarget::BatchList, write(QStringLiteral("large.csv"), csv));
    // One click turns the duplicate criteria on, so no 重复匹配确认 question comes first. The single
    // queued answer then goes to the stop question.
    click(window.get(), "ckCheckDuplicates");
    m_data->dialogs.answers.enqueue(confirm);

    int maximum = -1;
    bool cancelled = false;
    QTimer watch;
    watch.setInterval(0);
    // The zero-interval timer fires while the blocking start click processes events. It acts once,
    // only after the bar is visible and has advanced past 0, so the cancel lands in the middle of
    // the import.
    connect(&watch, &QTimer::timeout, window.get(), [&] {
        auto *progress = window->findChild<QProgressDialog *>(QStringLiteral("progressImport"));
        if (!progress || !progress->isVisible() || cancelled || progress->value() <= 0)
            return;
        // The bar's maximum is recorded before cancelling; it must equal the 600 data rows.
        maximum = progress->maximum();
        auto *button = progress->findChild<QPushButton *>();
        QCOMPARE(button->text(), QStringLiteral("取消"));
        button->click();
        cancelled = true;
    });
    watch.start();
    // This returns only after the import has ended, whether it was stopped or ran to the end.
    click(window.get(), "btStart");
    watch.stop();

    QVERIFY(cancelled);
    QCOMPARE(maximum, 600);
    // A confirmed stop leaves 0 rows, so rows already processed before the cancel are not kept.
    QCOMPARE(m_data->scalar(QStringLiteral("select count(*) from ReceiverList")).toInt(), stored);
    QCOMPARE(m_data->dialogs.shown.first().text, QStringLiteral("需要中止导出操作吗？"));
    QCOMPARE(m_data->dialogs.shown.first().caption, QStringLiteral("询问"));
    QCOMPARE(m_data->dialogs.lastText(), message);
    QCOMPARE(m_data->dialogs.lastCaption(), QStringLiteral("导入结束"));
    // A confirmed stop keeps the window open; a withdrawn one finishes the import, which closes
    // it.
    QCOMPARE(window->isVisible(), confirm);
}

void TestImportWindows::badFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("openMessage");  // the start of what opening shows, empty for nothing
    QTest::addColumn<bool>("startEnabled");
    QTest::addColumn<QString>("startMessage"); // what the import shows
    // A broken workbook or an empty file fails at opening with a message and leaves 开始 disabled.
    QTest::newRow("broken workbook") << "broken.xlsx" << QByteArray("this is no workbook") << "EXCEL导入错误," << false
                                     << "";
    QTest::newRow("empty file") << "empty.csv" << QByteArray() << "Excel的[" << false << "";
    // A titles-only file and a file without a key column open silently; the import itself refuses
    // them with the given message.
    QTest::newRow("titles only") << "titles.csv" << QByteArray("收货人,电话\n") << "" << true
                                 << batch::RecipientImport::noDataMessage();
    QTest::newRow("no key column") << "keyless.csv" << QByteArray("电话,手机\n123,456\n") << "" << true
                                   << batch::RecipientImport::noKeyColumnMessage();
}

// A file that cannot be read or has nothing to import says so and stores nothing.
void TestImportWindows::badFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, openMessage);
    QFETCH(bool, startEnabled);
    QFETCH(QString, startMessage);
    // Every row imports into the address book, whose table the last check counts.
    const auto window = openOn(ImportTarget::AddressBook, write(name, bytes));
    if (openMessage.isEmpty()) {
        QVERIFY(m_data->dialogs.shown.isEmpty());
    } else {
        QCOMPARE(m_data->dialogs.shown.size(), 1);
        // Only the start of the message is compared, because the rest may carry details of the
        // file.
        QVERIFY2(m_data->dialogs.lastText().startsWith(openMessage), qPrintable(m_data->dialogs.lastText()));
    }
    QCOMPARE(child<QPushButton>(window.get(), "btStart")->isEnabled(), startEnabled);
    if (startEnabled) {
        click(window.get(), "btStart");
        QCOMPARE(m_data->dialogs.lastText(), startMessage);
    }
    QCOMPARE(m_data->scalar(QStringLiteral("select count(*) from CKPersonalInfoTable")).toInt(), 0);
}

// Opening reads only the titles: a file that breaks further down is matched,
// and its import says why it stores nothing.
void TestImportWindows::brokenAfterTheTitles()
{
    const QString path = QStringLiteral(MOQUE_SPREADSHEET_FIXTURES "/broken-at-row-5.xlsx");
    const auto window = openOn(ImportTarget::AddressBook, path);
    // Opening reads only the title row, so the damage further down shows no message yet.
    QVERIFY(m_data->dialogs.shown.isEmpty());
    QVERIFY(matches(window.get()).contains(QStringLiteral("cbContact=列1:姓名")));
    QVERIFY(child<QPushButton>(window.get(), "btStart")->isEnabled());
    click(window.get(), "btStart");
    // The import's error names the file and says it is damaged, and nothing is stored.
    QVERIFY2(m_data->dialogs.lastText().contains(QStringLiteral("broken-at-row-5.xlsx"))
                 && m_data->dialogs.lastText().contains(QStringLiteral("文件已损坏")),
             qPrintable(m_data->dialogs.lastText()));
    QCOMPARE(m_data->scalar(QStringLiteral("select count(*) from CKPersonalInfoTable")).toInt(), 0);
    // The failed import leaves the window open.
    QVERIFY(window->isVisible());
}

void TestImportWindows::aliasEditorCleansAliases_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("message");
    // Full-width commas split the list, empty pieces are dropped, and ? and quotes are stripped
    // before trimming: " 收货人，，客户姓名?,'name' " becomes "收货人,客户姓名,name".
    QTest::newRow("cleaned") << " 收货人，，客户姓名?,'name' " << "收货人,客户姓名,name" << "";
    // Input with nothing left after cleaning is refused, and the contact row keeps the alias list
    // already in MatchColumn.
    QTest::newRow("nothing left") << " ?' " << "联系人,收件人姓名,收货人,收件联系人,*姓名*,name,fullname,收件人,收货人名称,收件人名称"
                                  << "请输入有效的Excel/csv列名";
}

// 提交修改 stores the cleaned alias list of the row; nothing left of it is refused.
void TestImportWindows::aliasEditorCleansAliases()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, message);
    ImportColumnsWindow editor(*m_data->core);
    editor.show();
    auto *grid = child<QTableView>(&editor, "gridColumns");
    // Searches column 1, the item names, from row 0 for exactly one exact 联系人 hit.
    const QModelIndexList found =
        grid->model()->match(grid->model()->index(0, 1), Qt::DisplayRole, QStringLiteral("联系人"), 1, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    grid->setCurrentIndex(found.first());
    auto *itemName = child<QLineEdit>(&editor, "edtItemName");
    QCOMPARE(itemName->text(), QStringLiteral("联系人"));
    // Selecting a row fills the item name but keeps it read-only, and 添加 stays hidden without the
    // code entered in `aliasEditorAddsAndDeletes`.
    QVERIFY(itemName->isReadOnly());
    QVERIFY(!child<QPushButton>(&editor, "btAdd")->isVisibleTo(&editor));
    child<QLineEdit>(&editor, "edtSourceName")->setText(typed);

    click(&editor, "btSubmit");
    QCOMPARE(m_data->scalar(QStringLiteral("select SourceName from MatchColumn where ItemName=?"), {"联系人"}).toString(),
             stored);
    QCOMPARE(m_data->dialogs.lastText(), message);
    if (message.isEmpty()) {
        // After a successful submit, grid column 2 and the alias field both show the cleaned list.
        QCOMPARE(grid->model()->index(grid->currentIndex().row(), 2).data().toString(), stored);
        QCOMPARE(child<QLineEdit>(&editor, "edtSourceName")->text(), stored);
    }
}

// The maintenance code shows 添加 and 删除 and opens the item name; another
// value closes them again.
void TestImportWindows::aliasEditorAddsAndDeletes()
{
    ImportColumnsWindow editor(*m_data->core);
    editor.show();
    const int rowsBefore = m_data->scalar(QStringLiteral("select count(*) from MatchColumn")).toInt();
    auto *showOrd = child<QLineEdit>(&editor, "edtShowOrd");
    // Typing this value into the code field reveals 添加 and 删除 and unlocks the item name.
    test::replaceText(showOrd, QStringLiteral("7260395"));
    QVERIFY(child<QPushButton>(&editor, "btAdd")->isVisibleTo(&editor));
    QVERIFY(child<QPushButton>(&editor, "btDelete")->isVisibleTo(&editor));
    auto *itemName = child<QLineEdit>(&editor, "edtItemName");
    QVERIFY(!itemName->isReadOnly());
    test::replaceText(itemName, QStringLiteral("寄件人"));
    // The full-width comma is stored as an ASCII comma, as the query below shows.
    test::replaceText(child<QLineEdit>(&editor, "edtSourceName"), QStringLiteral("发货人，发件人"));

    click(&editor, "btAdd");
    // The columns are joined with || so that one value checks the aliases, a ShowOrd of 0 and the
    // 收件信息导入 match type.
    QCOMPARE(m_data->scalar(QStringLiteral("select SourceName||'/'||ShowOrd||'/'||MatchType from MatchColumn where ItemName=?"),
                            {"寄件人"})
                 .toString(),
             QStringLiteral("发货人,发件人/0/收件信息导入"));
    auto *grid = child<QTableView>(&editor, "gridColumns");
    QCOMPARE(grid->model()->rowCount(), rowsBefore + 1);
    // The grid grows by one and its current row is the new item.
    QCOMPARE(grid->model()->index(grid->currentIndex().row(), 1).data().toString(), QStringLiteral("寄件人"));

    // 删除 removes the current row, which is the new item, from the table and the grid.
    click(&editor, "btDelete");
    QCOMPARE(m_data->scalar(QStringLiteral("select count(*) from MatchColumn where ItemName=?"), {"寄件人"}).toInt(), 0);
    QCOMPARE(m_data->scalar(QStringLiteral("select count(*) from MatchColumn")).toInt(), rowsBefore);
    QCOMPARE(grid->model()->rowCount(), rowsBefore);

    // Any other code hides 添加 again and locks the item name.
    test::replaceText(showOrd, QStringLiteral("1"));
    QVERIFY(!child<QPushButton>(&editor, "btAdd")->isVisibleTo(&editor));
    QVERIFY(itemName->isReadOnly());
}

// 【列匹配规则】 opens the alias editor; the changed aliases match the titles again.
void TestImportWindows::columnRulesRematch()
{
    const auto window = openOn(ImportTarget::BatchList, kGbkOrders);
    QCOMPARE(child<QComboBox>(window.get(), "cbContact")->currentText(), QStringLiteral("列1:收货人"));
    bool driven = false;
    // The 列匹配规则 click opens the editor modally and blocks, so this zero-delay timer runs inside
    // its loop. It selects 联系人, sets the aliases to just 客户, submits and closes the editor with
    // reject.
    QTimer::singleShot(0, window.get(), [&] {
        auto *editor = qobject_cast<ImportColumnsWindow *>(QApplication::activeModalWidget());
        QVERIFY(editor);
        QCOMPARE(editor->objectName(), QStringLiteral("frmImportColumnCfg"));
        auto *grid = child<QTableView>(editor, "gridColumns");
        grid->setCurrentIndex(grid->model()->match(grid->model()->index(0, 1), Qt::DisplayRole,
                                                   QStringLiteral("联系人"), 1, Qt::MatchExactly)
                                  .value(0));
        child<QLineEdit>(editor, "edtSourceName")->setText(QStringLiteral("客户"));
        click(editor, "btSubmit");
        driven = true;
        editor->reject();
    });
    click(window.get(), "btColumnRules");
    QVERIFY(driven);
    // 收货人 no longer matches the contact item, so the box is empty, while the other matches such as
    // the address are kept.
    QCOMPARE(child<QComboBox>(window.get(), "cbContact")->currentText(), QString());
    QCOMPARE(child<QComboBox>(window.get(), "cbAddress")->currentText(), QStringLiteral("列4:收件地址"));
}

// The address book's Excel导入 opens the import fixed on the address book.
void TestImportWindows::addressBookOpensImport()
{
    ui::AddressBookWindow book(*m_data->core);
    book.show();
    auto *button = child<QPushButton>(&book, "btImport");
    QVERIFY(button->isEnabled());
    bool driven = false;
    // The import window opens modally from 导入, so it is checked and driven from inside its loop;
    // the `driven` flag proves the timer ran.
    QTimer::singleShot(0, &book, [&] {
        auto *window = qobject_cast<RecipientImportWindow *>(QApplication::activeModalWidget());
        QVERIFY(window);
        QCOMPARE(window->objectName(), QStringLiteral("frmImport"));
        QCOMPARE(window->windowTitle(), QStringLiteral("墨雀软件-收、发件人资料导入"));
        QCOMPARE(window->target(), ImportTarget::AddressBook);
        // The target is fixed to the address book: both radio buttons are disabled and only the
        // book items group exists.
        QVERIFY(child<QRadioButton>(window, "rbToBook")->isChecked());
        QVERIFY(!child<QRadioButton>(window, "rbToBook")->isEnabled());
        QVERIFY(!child<QRadioButton>(window, "rbToBatch")->isEnabled());
        QVERIFY(window->findChild<QGroupBox *>(QStringLiteral("gbBookItems")));
        QVERIFY(!window->findChild<QGroupBox *>(QStringLiteral("gbBatchItems")));
        // Queues the file name just as `openOn` does, because this window is not built through it.
        m_data->dialogs.files.enqueue(kGbkOrders);
        click(window, "btBrowse");
        click(window, "btStart");
        driven = true;
    });
    button->click();
    QVERIFY(driven);
    // Each stored row gets the party type 往来单位. Row 5 does not appear because it repeats row 2.
    QCOMPARE(tableRows(*m_data, QStringLiteral("CKPersonalInfoTable"), QStringLiteral("全称,联系人,单位类型")),
             (QStringList{"甲公司/张三/往来单位", "/李四/往来单位"}));
}

// `QTEST_MAIN` creates the QApplication that the widgets need and runs every private slot.
QTEST_MAIN(TestImportWindows)
#include "test_import_windows.moc"
