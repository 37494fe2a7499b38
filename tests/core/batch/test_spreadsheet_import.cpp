/*
 * These tests follow a recipient sheet from its titles to the stored batch list (ReceiverList) or
 * address book (CKPersonalInfoTable). Titles are read and matched to items through the MatchColumn
 * alias lists, and RecipientImport then stores the rows, checks for duplicates, writes an import
 * log and reports an outcome with a message. init() gives every test a fresh TestData with both
 * recipient tables emptied, so counts and row lists reflect that one test alone. Answers for any
 * question an import asks are queued on m_data->dialogs before the import runs. A progress
 * callback that returns false cancels the import, and the tests expect a cancel or a failure to
 * leave the tables empty.
 */
#include "batch/ColumnMatching.h"
#include "batch/ImportLog.h"
#include "batch/RecipientImport.h"
#include "sheets/SpreadsheetReader.h"
#include "sheets/XlsxWriter.h"
#include "support/SmallDisk.h"
#include "support/TestData.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QSqlQuery>
#include <QTest>

using namespace moque;
using namespace moque::batch;
using Outcome = RecipientImportResult::Outcome;
using Rows = QList<QStringList>;

// Needed so ImportTarget can be a column in the data-driven tests and be read back with QFETCH.
Q_DECLARE_METATYPE(moque::batch::ImportTarget)

namespace {

// Imported by importFile, logSections and failureRollsBack. Its rows are those of kOrders, so the
// .xlsx written from kOrders must give the same result.
const QString kGbkOrders = QStringLiteral(MOQUE_IMPORT_FIXTURES "/orders-gbk.csv");
// Titles and three recipients, then a row whose XML is broken.
const QString kBrokenAtRow5 = QStringLiteral(MOQUE_SPREADSHEET_FIXTURES "/broken-at-row-5.xlsx");

// A recipient sheet as comma separated text: the titles, then rows numbered from first.
QByteArray recipientsCsv(int first, int count)
{
    // The handset is "138" followed by the index padded to eight digits. For example, i = 7 gives
    // "收件人7,13800000007,路7号". Every row has a name and a phone, so every row is valid.
    QByteArray csv("姓名,电话,地址\n");
    for (int i = first; i < first + count; ++i)
        csv += QStringLiteral("收件人%1,138%2,路%1号\n").arg(i).arg(i, 8, 10, QLatin1Char('0')).toUtf8();
    return csv;
}

// The rows of the GBK fixture, as text.
const Rows kOrders{
    {"收货人", "联系方式", "手机号码", "收件地址", "省份", "城市", "区县", "公司名称", "宝贝标题", "数量", "订单号"},
    {"张三", "0755-1234567", "'13800138000", "深圳市南山区科技园1号", "广东省", "深圳市", "南山区", "甲公司", "手机壳", "2", "A001"},
    {"李四", "", "13900139000", "北京市朝阳区建国路2号", "北京", "北京市", "朝阳区", "", "数据线", "1", "A002"},
    {"", "", "13700137000", "上海市浦东新区世纪大道3号", "", "", "", "", "", "", ""},
    {"张三", "0755-1234567", "13800138000", "深圳市南山区科技园1号", "广东省", "深圳市", "南山区", "甲公司", "耳机", "1", "A003"}};

// The matches in column order, as "item=column".
QString mappingText(const ColumnMapping &mapping)
{
    // Keyed by column, so the text follows column order rather than the mapping's item order. For
    // example, contact on column 1 gives "联系人=1".
    QMap<int, QString> byColumn;
    for (auto it = mapping.cbegin(); it != mapping.cend(); ++it)
        byColumn.insert(it.value(), it.key() + QLatin1Char('=') + QString::number(it.value()));
    return byColumn.values().join(QLatin1Char(' '));
}

// An empty section gives an empty string, which is how tests assert that nothing was logged there.
QString entriesText(const ImportLog::Entries &entries)
{
    QStringList parts;
    for (const auto &entry : entries)
        parts << entry.first + QLatin1Char('=') + entry.second;
    return parts.join(QLatin1Char('|'));
}

} // namespace

class TestSpreadsheetImport : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestData> m_data;

    // Plain concatenation, so this relies on root() ending with a separator.
    QString logPath() const { return m_data->root() + QStringLiteral("ImportLog.txt"); }
    // A new importer for each call, sharing the test database, the scripted dialogs and this log
    // path.
    RecipientImport importer() { return RecipientImport(m_data->db(), m_data->dialogs, logPath()); }
    // confirmWithoutCriteria is off, so a batch-list import with no duplicate criteria never asks
    // the question that noCriteriaQuestion covers. The address book checks all criteria, which
    // makes row 5 of kOrders a duplicate of row 2.
    static RecipientImportOptions optionsFor(ImportTarget target)
    {
        RecipientImportOptions options;
        options.target = target;
        options.confirmWithoutCriteria = false;
        if (target == ImportTarget::AddressBook)
            options.duplicates = DuplicateCriteria::all();
        return options;
    }
    // The first row is taken as the titles. value(0) gives an empty list for an empty table
    // instead of failing.
    ColumnMapping matched(const Rows &rows, ImportTarget target) const
    {
        return autoMatch(readTitles(rows.value(0)), MatchColumnStore(m_data->db()).aliasLists(), target);
    }
    // The given columns of every row of the table, joined by "|", in store order.
    QStringList table(const QString &name, const QStringList &columns) const
    {
        // Rows are read in ID order, so expected lists follow the order rows were stored. toString
        // turns NULL and empty alike into "", as in "|李四||…" where 全称 is empty.
        QSqlQuery q(m_data->db());
        q.exec(QStringLiteral("select %1 from %2 order by ID").arg(columns.join(QLatin1Char(',')), name));
        QStringList rows;
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < columns.size(); ++i)
                values << q.value(i).toString();
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    }
    int count(const QString &name) const
    {
        return m_data->scalar(QStringLiteral("select count(*) from ") + name).toInt();
    }

private Q_SLOTS:
    void init()
    {
        // Each test gets a new data file, so rows, aliases and logs from one test never reach the
        // next.
        m_data = std::make_unique<test::TestData>();
        QVERIFY(m_data->open());
        // Both tables start at zero, so count() equals the rows the test itself stored.
        QVERIFY(m_data->exec(QStringLiteral("delete from ReceiverList")));
        QVERIFY(m_data->exec(QStringLiteral("delete from CKPersonalInfoTable")));
    }

    // An alias without a star must equal the whole title, ignoring case. A star anywhere makes it
    // a contains test that keeps case, so "*mobile*" misses "Mobile Phone". Aliases that are empty
    // or only stars are skipped, and an empty list matches nothing.
    void matchColumnOK_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("aliases");
        QTest::addColumn<bool>("matches");
        QTest::newRow("equal") << "收货人" << "联系人,收货人" << true;
        QTest::newRow("equal ignores case") << "Name" << "name,fullname" << true;
        QTest::newRow("equal is whole") << "收货人电话" << "收货人" << false;
        QTest::newRow("star: contains") << "买家姓名(必填)" << "*姓名*" << true;
        QTest::newRow("star anywhere means contains") << "客户姓名" << "姓*名" << true;
        QTest::newRow("contains keeps case") << "Mobile Phone" << "*mobile*" << false;
        QTest::newRow("only stars match nothing") << "任何" << "**,*" << false;
        QTest::newRow("empty aliases are ignored") << "电话" << ",,电话" << true;
        QTest::newRow("empty list") << "电话" << "" << false;
        QTest::newRow("later alias") << "我的公司" << "全称,*公司*" << true;
    }
    void matchColumnOK()
    {
        QFETCH(QString, title);
        QFETCH(QString, aliases);
        QFETCH(bool, matches);
        QCOMPARE(columnMatches(title, aliases), matches);
    }

    void titles()
    {
        // The row has 70 entries; column 2 is blank and column 1 has spaces to trim.
        QStringList row{" 收货人 ", "", "电话"};
        for (int i = 3; i < 70; ++i)
            row << QStringLiteral("T%1").arg(i + 1);
        // Only the first 61 columns are read. With the blank one dropped, 60 titles remain,
        // numbered from 1 by their column, so the last is 61.
        const QList<SheetTitle> titles = readTitles(row);
        QCOMPARE(titles.size(), 60); // 61 columns read, the empty one left out
        QCOMPARE(titles.first().entry(), QStringLiteral("列1:收货人"));
        QCOMPARE(titles.at(1).entry(), QStringLiteral("列3:电话"));
        QCOMPARE(titles.last().column, 61);
    }

    // Each column goes to at most one item, and items claim columns in a fixed order. 会员ID goes to
    // the full name because that item's list begins with 会员ID. Of two 城市 columns, the first gets 市
    // and the second 目的站. The target decides which items exist, and 单位类型 is matched only when the
    // party type is not fixed.
    void autoMatching_data()
    {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<ImportTarget>("target");
        QTest::addColumn<bool>("typeFixed");
        QTest::addColumn<QString>("mapping");
        QTest::newRow("会员ID is the full name's first alias")
            << QStringList{"会员ID", "订单号"} << ImportTarget::BatchList << true << "单位全称=1 订单号=2";
        QTest::newRow("城市 is the city before the destination")
            << QStringList{"城市", "城市"} << ImportTarget::BatchList << true << "市=1 目的站=2";
        // Both titles match 电话; only column 1 is taken, and column 2 stays unmatched.
        QTest::newRow("a column goes to one item")
            << QStringList{"收件电话", "联系电话"} << ImportTarget::BatchList << true << "电话=1";
        QTest::newRow("batch items are not the book's")
            << QStringList{"宝贝标题", "分组", "助记码", "订单号"} << ImportTarget::AddressBook << true << "批打分组=2 助记码=3";
        QTest::newRow("the book's items are not the batch list's")
            << QStringList{"宝贝标题", "助记码", "数量"} << ImportTarget::BatchList << true << "物品内容=1 件数=3";
        QTest::newRow("party type from a column when not fixed")
            << QStringList{"单位类型", "姓名"} << ImportTarget::AddressBook << false << "单位类型=1 联系人=2";
        QTest::newRow("party type fixed") << QStringList{"单位类型", "姓名"} << ImportTarget::AddressBook << true
                                          << "联系人=2";
        QTest::newRow("the fixture's titles")
            << kOrders.first() << ImportTarget::BatchList << true
            << "联系人=1 电话=2 手机=3 地址=4 省=5 市=6 镇区=7 单位全称=8 物品内容=9 件数=10 订单号=11";
    }
    void autoMatching()
    {
        QFETCH(QStringList, titles);
        QFETCH(ImportTarget, target);
        QFETCH(bool, typeFixed);
        QFETCH(QString, mapping);
        // typeFixed is passed explicitly here, unlike matched(), which uses autoMatch's default.
        const auto found = autoMatch(readTitles(titles), MatchColumnStore(m_data->db()).aliasLists(), target, typeFixed);
        QCOMPARE(mappingText(found), mapping);
    }

    void aliasLists()
    {
        // After renaming 会员ID to 会员Id, the list is still found by item::memberId, so item names
        // are compared without case.
        QVERIFY(m_data->exec(QStringLiteral("update MatchColumn set ItemName='会员Id' where ItemName='会员ID'")));
        QVERIFY(m_data->exec(QStringLiteral("update MatchColumn set SourceName='' where ItemName='助记码'")));
        const AliasLists lists = MatchColumnStore(m_data->db()).aliasLists();
        QCOMPARE(lists.value(item::memberId), QStringLiteral("QQ,旺旺,会员ID,客户编号,下单帐号,下单账号"));
        // An item with no row, or with an empty alias list, falls back to its own name as its only
        // alias.
        QCOMPARE(lists.value(QStringLiteral("送货费")), QStringLiteral("送货费")); // no row
        QCOMPARE(lists.value(item::inputCode), item::inputCode); // an empty list
        QCOMPARE(lists.value(item::fullName),
                 QStringLiteral("会员ID,买家会员名,全称,单位全称,收件单位,收件公司,收货公司,公司,公司名称,单位名称,企业名称"));
    }

    // Full-width commas become commas, quotes and question marks are dropped, runs of commas merge
    // and outer spaces are trimmed. Text that cleans to nothing gives "".
    void cleanAliases_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("full-width commas") << " 联系人，收货人 " << "联系人,收货人";
        QTest::newRow("quotes and question marks") << "收'货?人" << "收货人";
        QTest::newRow("doubled commas") << "a,,,,b" << "a,b";
        QTest::newRow("nothing left") << " '? " << "";
    }
    void cleanAliases()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(MatchColumnStore::cleanAliases(typed), stored);
    }

    void aliasEditing()
    {
        const MatchColumnStore store(m_data->db());
        const int rows = store.rows().size();
        // The default MatchColumn table has 35 rows; the test returns to this count at the end.
        QCOMPARE(rows, 35);
        const int id = store.addRow(QStringLiteral("送货费"), QStringLiteral("邮政编码"));
        QVERIFY(id > 0);
        QCOMPARE(store.aliasLists().value(QStringLiteral("送货费")), QStringLiteral("邮政编码"));
        QString error;
        // Text that cleans to nothing is refused with the fixed message, and the row keeps its
        // aliases.
        QVERIFY(!store.changeAliases(id, QStringLiteral(" ' "), &error));
        QCOMPARE(error, MatchColumnStore::emptyAliasesMessage());
        QVERIFY(store.changeAliases(id, QStringLiteral("邮编，邮政编码'"), &error));
        // The stored aliases are the cleaned text: the full-width comma and the quote are gone.
        QCOMPARE(store.rows().last().sourceName, QStringLiteral("邮编,邮政编码"));
        QVERIFY(store.renameItem(id, QStringLiteral("其他费")));
        // Renaming moves the aliases to the new item name.
        QCOMPARE(store.aliasLists().value(QStringLiteral("其他费")), QStringLiteral("邮编,邮政编码"));
        QVERIFY(store.removeRow(id));
        QCOMPARE(store.rows().size(), rows);
        // isMaintenanceCode is checked with one accepted text and one refused text.
        QVERIFY(MatchColumnStore::isMaintenanceCode(QStringLiteral("7260395")));
        QVERIFY(!MatchColumnStore::isMaintenanceCode(QStringLiteral("0")));
    }

    // The GBK text and an .xlsx of the same rows, into both targets.
    void importFile_data()
    {
        QTest::addColumn<bool>("xlsx");
        QTest::addColumn<ImportTarget>("target");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("duplicates");
        QTest::addColumn<QStringList>("rows");
        // Row 4 of kOrders has only a handset and is invalid for both targets. Row 5 repeats row
        // 2's company, contact and phone: the batch list stores it, while the address book skips
        // it as a duplicate. The leading apostrophe on row 2's handset is not stored. The address
        // book stores 往来单位 and 0 instead of goods and pieces.
        const QStringList batch{"甲公司|张三|0755-1234567|13800138000|广东省|深圳市|南山区|深圳市南山区科技园1号|手机壳|2",
                                "|李四||13900139000|北京|北京市|朝阳区|北京市朝阳区建国路2号|数据线|1",
                                "甲公司|张三|0755-1234567|13800138000|广东省|深圳市|南山区|深圳市南山区科技园1号|耳机|1"};
        const QStringList book{"甲公司|张三|0755-1234567|13800138000|广东省|深圳市|南山区|深圳市南山区科技园1号|往来单位|0",
                               "|李四||13900139000|北京|北京市|朝阳区|北京市朝阳区建国路2号|往来单位|0"};
        QTest::newRow("gbk csv, batch list") << false << ImportTarget::BatchList << 3 << 0 << batch;
        QTest::newRow("xlsx, batch list") << true << ImportTarget::BatchList << 3 << 0 << batch;
        QTest::newRow("gbk csv, address book") << false << ImportTarget::AddressBook << 2 << 1 << book;
        QTest::newRow("xlsx, address book") << true << ImportTarget::AddressBook << 2 << 1 << book;
    }
    void importFile()
    {
        QFETCH(bool, xlsx);
        QFETCH(ImportTarget, target);
        QFETCH(int, stored);
        QFETCH(int, duplicates);
        QFETCH(QStringList, rows);
        QString path = kGbkOrders;
        if (xlsx) {
            // An .xlsx of kOrders in the data root, so both formats meet the same expectations.
            path = m_data->root() + QStringLiteral("orders.xlsx");
            QVERIFY(sheets::writeXlsxTable(path, kOrders.first(), kOrders.mid(1)));
        }
        // Sheet index 0; every target totals 4 data rows, split into stored, duplicates and one
        // invalid row.
        const RecipientImportResult result = importer().importFile(path, 0, optionsFor(target));
        QCOMPARE(result.outcome, Outcome::Imported);
        QCOMPARE(result.total, 4);
        QCOMPARE(result.stored, stored);
        QCOMPARE(result.duplicates, duplicates);
        QCOMPARE(result.invalid, 1);
        // Rows are numbered as in the file, with the titles as row 1, so kOrders' fourth entry is
        // 第4行.
        QString skipped = QStringLiteral("\r\n第4行：单位、联系人、电话都为空，已跳过");
        if (duplicates > 0)
            skipped += QStringLiteral("\r\n第5行：与已有记录重复，已跳过");
        // Only the address book lacks items for goods, pieces and order number, so only it reports
        // unmatched columns.
        const QString unmatched = target == ImportTarget::AddressBook
            ? QStringLiteral("\r\n未匹配的列：列9:宝贝标题、列10:数量、列11:订单号")
            : QString();
        // The skipped count is total minus stored: 4 − 3 = 1 for the batch list and 4 − 2 = 2 for
        // the address book.
        QCOMPARE(result.message, QStringLiteral("导入结束，共有 %1 条导入成功！\r\n 其中跳过了 %2 条重复的或无效(单位、联系人、电话都为空)的记录！"
                                                "%3\r\n跳过的行：%4")
                                     .arg(stored)
                                     .arg(4 - stored)
                                     .arg(unmatched, skipped));
        if (target == ImportTarget::BatchList) {
            QCOMPARE(table(QStringLiteral("ReceiverList"), {"全称", "联系人", "电话", "手机", "省", "市", "镇区", "地址", "内件说明", "件数"}),
                     rows);
        } else {
            QCOMPARE(table(QStringLiteral("CKPersonalInfoTable"),
                           {"全称", "联系人", "电话", "手机", "省", "市", "镇区", "地址", "单位类型", "排序"}),
                     rows);
        }
    }

    // The duplicate check compares with what the table held before too.
    void duplicatesOfStoredRows_data()
    {
        QTest::addColumn<bool>("byName");
        QTest::addColumn<bool>("byContact");
        QTest::addColumn<bool>("byPhone");
        QTest::addColumn<int>("stored");
        QTest::newRow("name, contact and phone") << true << true << true << 1;
        QTest::newRow("name only") << true << false << false << 1;
        QTest::newRow("contact only") << false << true << false << 0;
        QTest::newRow("contact and phone") << false << true << true << 1;
        QTest::newRow("phone only") << false << false << true << 1;
    }
    void duplicatesOfStoredRows()
    {
        QFETCH(bool, byName);
        QFETCH(bool, byContact);
        QFETCH(bool, byPhone);
        QFETCH(int, stored);
        // Stored by another window with the texts never typed left NULL.
        QVERIFY(m_data->exec(QStringLiteral("insert into ReceiverList (全称,联系人,电话) values('乙公司','王五',NULL)")));
        RecipientImportOptions options = optionsFor(ImportTarget::BatchList);
        options.duplicates = {byName, byContact, byPhone};
        // Against the stored row 乙公司/王五/NULL, NULL counts as an empty phone. Contact only skips
        // both rows (0 stored); name only or phone only skips just the first row; contact and
        // phone skip the first, since "1" differs.
        const Rows rows{{"全称", "联系人", "电话"}, {"乙公司", "王五", ""}, {"丙公司", "王五", "1"}};
        const auto result = importer().importRows(rows, matched(rows, ImportTarget::BatchList), options);
        QCOMPARE(result.stored, stored);
        // The count includes the row inserted before the import.
        QCOMPARE(count(QStringLiteral("ReceiverList")), 1 + stored);
    }

    void askOnDuplicate_data()
    {
        QTest::addColumn<bool>("skip");
        QTest::newRow("yes skips") << true;
        QTest::newRow("no adds") << false;
    }
    void askOnDuplicate()
    {
        QFETCH(bool, skip);
        RecipientImportOptions options = optionsFor(ImportTarget::AddressBook);
        options.askOnDuplicate = true;
        // One answer is queued because row 5 is the only duplicate in kOrders under all criteria.
        // Yes skips it (2 stored); no adds it (3 stored).
        m_data->dialogs.answers.enqueue(skip);
        const auto result = importer().importRows(kOrders, matched(kOrders, ImportTarget::AddressBook), options);
        QCOMPARE(result.stored, skip ? 2 : 3);
        QCOMPARE(m_data->dialogs.lastCaption(), QStringLiteral("记录已经存在"));
        // The question is asked exactly once, and it names the company and contact of the existing
        // record.
        QCOMPARE(m_data->dialogs.texts().count(m_data->dialogs.lastText()), 1);
        QCOMPARE(m_data->dialogs.lastText(),
                 QStringLiteral("单位\"甲公司(联系人:张三)\"已经存在,是否跳过？点击\"是\"跳过,点击\"否\"继续添加！"));
    }

    // While the user thinks about a duplicate, another program may write: the
    // question is asked before the import takes the write lock.
    void duplicateQuestionLeavesTheFileFree()
    {
        // Skipped when test::onServer() is true.
        if (test::onServer())
            QSKIP("another program holding the data file is a matter of the data file");
        RecipientImportOptions options = optionsFor(ImportTarget::AddressBook);
        options.askOnDuplicate = true;
        bool otherWrote = false;
        // Runs while the question is open. Another connection writes to Data/EPData.ini with a 200
        // ms busy timeout; if the import held the write lock then, that insert would time out and
        // otherWrote would stay false.
        m_data->dialogs.whileAsking = [&] {
            otherWrote = test::execOnFile(m_data->root() + QStringLiteral("Data/EPData.ini"),
                                          {QStringLiteral("PRAGMA busy_timeout=200"),
                                           QStringLiteral("insert into DMTable (DMName,DMValue,CheckTypeId) "
                                                          "values ('备注','另一个程序写的',0)")});
        };
        m_data->dialogs.answers.enqueue(false);
        const auto result = importer().importRows(kOrders, matched(kOrders, ImportTarget::AddressBook), options);
        // Cleared because the callback holds references to locals of this function.
        m_data->dialogs.whileAsking = {};
        QVERIFY(otherWrote);
        QCOMPARE(result.outcome, Outcome::Imported);
        QCOMPARE(result.stored, 3);
    }

    void noCriteriaQuestion_data()
    {
        QTest::addColumn<bool>("allow");
        QTest::newRow("allowed: every row stored") << true;
        QTest::newRow("refused: nothing") << false;
    }
    void noCriteriaQuestion()
    {
        QFETCH(bool, allow);
        // Default options name no duplicate criteria, so the import asks "重复匹配确认" first. Yes
        // stores the 3 valid rows of kOrders; no declines and stores nothing.
        RecipientImportOptions options;
        m_data->dialogs.answers.enqueue(allow);
        const auto result = importer().importRows(kOrders, matched(kOrders, ImportTarget::BatchList), options);
        QCOMPARE(m_data->dialogs.lastCaption(), QStringLiteral("重复匹配确认"));
        QCOMPARE(result.outcome, allow ? Outcome::Imported : Outcome::Declined);
        QCOMPARE(count(QStringLiteral("ReceiverList")), allow ? 3 : 0);
    }

    // The user moves the phone column to the remark and leaves the province out.
    void correctedMatch()
    {
        ColumnMapping mapping = matched(kOrders, ImportTarget::BatchList);
        // Column 2 (联系方式) now feeds the remark, and the province column is left out.
        mapping.insert(item::remark, mapping.take(item::phone));
        mapping.remove(item::province);
        const auto result = importer().importRows(kOrders, mapping, optionsFor(ImportTarget::BatchList));
        QCOMPARE(result.stored, 3);
        // The first stored row has an empty phone, the landline in its remark and no province.
        QCOMPARE(table(QStringLiteral("ReceiverList"), {"联系人", "电话", "备注", "省"}).first(),
                 QStringLiteral("张三||0755-1234567|"));
        // Row 4 has its mobile only, and a mobile is no key text.
        QCOMPARE(ImportLog::readSection(logPath(), QStringLiteral("LOG")).size(), 1);
    }

    void orderAndMemberIds_data()
    {
        QTest::addColumn<bool>("orderOn");
        QTest::addColumn<bool>("memberOn");
        QTest::addColumn<QString>("remark");
        QTest::newRow("off") << false << false << "留言";
        QTest::newRow("order number") << true << false << "留言 订单号:A001;";
        QTest::newRow("both") << true << true << "留言 订单号:A001;会员ID:wang";
    }
    void orderAndMemberIds()
    {
        QFETCH(bool, orderOn);
        QFETCH(bool, memberOn);
        QFETCH(QString, remark);
        RecipientImportOptions options = optionsFor(ImportTarget::BatchList);
        options.appendOrderId = orderOn;
        options.appendMemberId = memberOn;
        // 订单编号 and 旺旺 must land on columns 3 and 4 for the remark appendix to have values.
        const Rows rows{{"姓名", "买家留言", "订单编号", "旺旺"}, {"张三", "留言", "A001", "wang"}};
        const ColumnMapping mapping = matched(rows, ImportTarget::BatchList);
        QCOMPARE(mapping.value(item::orderId), 3);
        QCOMPARE(mapping.value(item::memberId), 4);
        importer().importRows(rows, mapping, options);
        // Without a message the appended text starts with no space; with one it follows after a
        // space, as in "留言 订单号:A001;".
        QCOMPARE(table(QStringLiteral("ReceiverList"), {"备注"}), QStringList{remark});
    }

    void memberIdAsFullName()
    {
        const Rows rows{{"姓名", "旺旺"}, {"张三", "wang"}, {"李四", ""}};
        // Full name and member id share column 2.
        const ColumnMapping mapping{{item::contact, 1}, {item::fullName, 2}, {item::memberId, 2}};
        importer().importRows(rows, mapping, optionsFor(ImportTarget::BatchList));
        // A member id is stored as "会员ID:" plus its value in the full name. An empty value leaves
        // the full name empty, while the row itself is still stored.
        QCOMPARE(table(QStringLiteral("ReceiverList"), {"全称"}), (QStringList{"会员ID:wang", ""}));
    }

    void partyType_data()
    {
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QStringList>("types");
        // Fixed with a chosen type stores it on every row; fixed and empty stores 往来单位.
        QTest::newRow("fixed, ours") << true << "我方单位" << QStringList{"我方单位", "我方单位"};
        QTest::newRow("fixed, empty") << true << "" << QStringList{"往来单位", "往来单位"};
        // Read from the column, 我方单位 is kept and 客户 is stored as 往来单位.
        QTest::newRow("from the column") << false << "" << QStringList{"我方单位", "往来单位"};
    }
    void partyType()
    {
        QFETCH(bool, fixed);
        QFETCH(QString, chosen);
        QFETCH(QStringList, types);
        RecipientImportOptions options = optionsFor(ImportTarget::AddressBook);
        options.partyTypeFixed = fixed;
        options.partyType = chosen;
        const Rows rows{{"姓名", "单位类型"}, {"张三", "我方单位"}, {"李四", "客户"}};
        // fixed is also passed to autoMatch, so the 单位类型 column is matched only when the type
        // comes from the sheet.
        importer().importRows(rows, autoMatch(readTitles(rows.first()), MatchColumnStore(m_data->db()).aliasLists(),
                                              ImportTarget::AddressBook, fixed),
                              options);
        QCOMPARE(table(QStringLiteral("CKPersonalInfoTable"), {"单位类型"}), types);
    }

    void logSections()
    {
        // An existing log with a foreign section and old LOG and INFO entries.
        QVERIFY(test::writeFile(logPath(), "[Other]\nkeep=1\n[LOG]\nN99=old\n[INFO]\nFinish=old\n"));
        importer().importFile(kGbkOrders, 0, optionsFor(ImportTarget::AddressBook));
        // Foreign sections survive; LOG and INFO hold only this run, keyed "N" plus the file row
        // number.
        QCOMPARE(entriesText(ImportLog::readSection(logPath(), QStringLiteral("Other"))), QStringLiteral("keep=1"));
        QCOMPARE(entriesText(ImportLog::readSection(logPath(), QStringLiteral("LOG"))),
                 QStringLiteral("N4=无效行，联系人、电话、全称均为空！|N5=重复，单位：甲公司,联系人：张三,电话：0755-1234567"));
        QCOMPARE(entriesText(ImportLog::readSection(logPath(), QStringLiteral("ERR"))), QString());
        const auto info = ImportLog::readSection(logPath(), QStringLiteral("INFO"));
        // INFO holds four entries, in the order File, Unmatched, Total, then the finishing
        // message.
        QCOMPARE(info.size(), 4);
        QCOMPARE(info.at(0), qMakePair(QStringLiteral("File"), QStringLiteral("数据文件来源:") + kGbkOrders));
        // The address book has no 宝贝标题, 数量 or 订单号.
        QCOMPARE(info.at(1), qMakePair(QStringLiteral("Unmatched"), QStringLiteral("未匹配的列：列9:宝贝标题、列10:数量、列11:订单号")));
        QCOMPARE(info.at(2), qMakePair(QStringLiteral("Total"), QStringLiteral("本次任务数据共有：4行")));
        QVERIFY(info.at(3).second.startsWith(QStringLiteral("导入结束，共有 2 条导入成功！")));
    }

    // Titles of shop order exports each go to the one item they mean, by the
    // default aliases. One table checked in one run: a fresh data file per
    // title would cost a second each.
    void shopTitles()
    {
        const QList<std::pair<QStringList, QString>> cases{
            {{"区", "县区", "所在区", "区域", "区县", "镇区"}, item::town},
            {{"订单编号", "订单号", "主订单编号"}, item::orderId},
            {{"收货人", "收件人", "买家姓名", "收货人姓名", "客户姓名"}, item::contact},
            {{"联系手机", "手机号码", "收货人手机", "收件人手机号", "手机"}, item::mobile},
            {{"联系电话", "收货人电话", "固定电话"}, item::phone},
            {{"省", "所在省", "省份"}, item::province},
            {{"市", "所在市", "城市"}, item::city},
            {{"详细地址", "收货地址", "街道地址", "街道", "收货地址(省市区)"}, item::address},
            {{"邮编", "邮政编码"}, item::zipCode},
            {{"备注", "买家留言"}, item::remark},
            {{"宝贝标题", "商品", "选购商品", "商品名称"}, item::goods},
            {{"宝贝总数量", "商品数量", "商品数量(件)", "订购数量"}, item::pieces},
            {{"买家会员名", "公司名称"}, item::fullName},
            {{"下单帐号", "旺旺"}, item::memberId},
            // A combined region, a courier and the seller's own notes are no recipient's.
            {{"省市区", "快递公司", "物流公司", "子订单编号", "商家备注", "订单状态", "快递单号", "实付款"}, QString()}};
        // Read once, so all titles are matched against the same aliases.
        const AliasLists aliases = MatchColumnStore(m_data->db()).aliasLists();
        QStringList wrong;
        for (const auto &[titles, name] : cases) {
            for (const QString &title : titles) {
                // Each title alone is column 1. key(1) gives an empty string when nothing matched,
                // which is what the last case expects.
                const QString found = autoMatch(readTitles({title}), aliases, ImportTarget::BatchList).key(1);
                if (found != name)
                    wrong << QStringLiteral("%1: %2, not %3").arg(title, found, name);
            }
        }
        QCOMPARE(wrong, QStringList());
    }

    // Order exports of several shops, as they save them: every recipient
    // column is matched, the rest listed, skipped rows told with their reason.
    void orderExports_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("unmatched");
        QTest::addColumn<QStringList>("skipped");
        QTest::addColumn<QStringList>("rows"); // 全称|联系人|电话|手机|省|市|镇区|地址|邮编|内件说明|件数|备注
        QTest::newRow("taobao, gbk")
            << "taobao-orders-gbk.csv"
            << "未匹配的列：列3:买家实际支付金额、列4:订单状态、列8:运送方式、列11:订单创建时间、列14:物流单号、列15:物流公司、列16:订单备注"
            << QStringList{"第4行：单位、联系人、电话都为空，已跳过"}
            << QStringList{"小林的店铺粉|林晓雨||13857120001||||浙江省 杭州市 西湖区 文三路478号华星时代广场A座1203室(310012)||"
                           "加厚保温杯 500ml|1|周末也可以送 订单号:3120456789012345678;",
                           "tb_8812|王建国|0755-26880001|13923450002||||广东省 深圳市 南山区 科技园南区高新南七道12号(518057)||"
                           "加厚保温杯 500ml|2|订单号:3120456789012345679;"};
        const QStringList pinduoduo{
            "|赵敏||13600010001|四川省|成都市|武侯区|玉林街道芳草街22号||家用抽纸 3层120抽*24包|1|放门卫 订单号:261102-584930217745123;",
            "|孙丽||13800030003|河南省|郑州市|金水区|花园路街道经三路66号||厨房湿巾 80抽*6包|1|订单号:261102-584930217745125;"};
        const QString pinduoduoUnmatched =
            "未匹配的列：列3:订单状态、列4:商品总价(元)、列5:用户实付金额(元)、列7:商家备注、列14:快递单号、列15:快递公司";
        // A handset alone makes no recipient: 全称, 联系人 and 电话 decide.
        const QStringList pinduoduoSkipped{"第3行：单位、联系人、电话都为空，已跳过"};
        QTest::newRow("pinduoduo, utf-8") << "pinduoduo-orders.csv" << pinduoduoUnmatched << pinduoduoSkipped
                                          << pinduoduo;
        QTest::newRow("pinduoduo, xlsx") << "pinduoduo-orders.xlsx" << pinduoduoUnmatched << pinduoduoSkipped
                                         << pinduoduo;
        QTest::newRow("douyin, semicolons")
            << "douyin-orders-semicolon.csv" << "未匹配的列：列2:子订单编号、列5:订单应付金额、列14:订单提交时间" << QStringList{}
            << QStringList{"|周杰||15900040004|上海市|上海市|浦东新区|张江镇科苑路88号||冻干草莓脆 100g|3|订单号:6925118800112233;",
                           "|吴芳||15900050005|福建省|厦门市|思明区|鹭江道2号第一广场18楼||冻干草莓脆 100g|1|"
                           "工作日送 订单号:6925118800112235;"};
        QTest::newRow("jd, tabs")
            << "jd-orders-tab.csv" << "未匹配的列：列9:订单备注、列10:订单金额" << QStringList{}
            << QStringList{"|郑浩|13501060006|||||北京 北京市 朝阳区 建国路93号万达广场B座|100022|不锈钢保温饭盒|1|订单号:288811223344;",
                           "|何静|0532-85010007|||||山东 青岛市 市南区 香港中路10号|266071|不锈钢保温饭盒|2|订单号:288811223345;"};
    }
    void orderExports()
    {
        QFETCH(QString, file);
        QFETCH(QString, unmatched);
        QFETCH(QStringList, skipped);
        QFETCH(QStringList, rows);
        QString path = QStringLiteral(MOQUE_IMPORT_FIXTURES "/") + file;
        // The .xlsx case is written from the pinduoduo text, so both rows of data expect the same
        // table.
        if (file.endsWith(QLatin1String(".xlsx"))) {
            // The same rows saved by a spreadsheet program.
            const QList<QStringList> sheet = sheets::SpreadsheetReader::readFirstSheet(
                QStringLiteral(MOQUE_IMPORT_FIXTURES "/pinduoduo-orders.csv"));
            QVERIFY(!sheet.isEmpty());
            path = m_data->root() + file;
            QVERIFY(sheets::writeXlsxTable(path, sheet.first(), sheet.mid(1)));
        }
        RecipientImportOptions options = optionsFor(ImportTarget::BatchList);
        options.appendOrderId = true;
        const RecipientImportResult result = importer().importFile(path, 0, options);
        QCOMPARE(result.outcome, Outcome::Imported);
        // unmatchedText builds the same line the message and the log carry.
        QCOMPARE(unmatchedText(result.unmatched), unmatched);
        QCOMPARE(result.skippedRows, skipped);
        QVERIFY2(result.message.contains(QStringLiteral("\r\n") + unmatched), qPrintable(result.message));
        for (const QString &row : skipped)
            QVERIFY2(result.message.contains(QStringLiteral("\r\n") + row), qPrintable(result.message));
        QCOMPARE(table(QStringLiteral("ReceiverList"),
                       {"全称", "联系人", "电话", "手机", "省", "市", "镇区", "地址", "邮编", "内件说明", "件数", "备注"}),
                 rows);
        const auto info = ImportLog::readSection(logPath(), QStringLiteral("INFO"));
        // The INFO section carries the same unmatched line as the message.
        QVERIFY(info.contains(qMakePair(QStringLiteral("Unmatched"), unmatched)));
    }

    // The window's message names the first skipped rows and counts the rest.
    void manySkippedRows()
    {
        // 备注列 is not an exact alias, so column 3 stays unmatched.
        Rows rows{{"姓名", "地址", "备注列"}};
        // File rows 2 to 31 have an address only; row 32 is the one valid recipient.
        for (int i = 0; i < 30; ++i)
            rows.append({QString(), QStringLiteral("路%1号").arg(i), QString()});
        rows.append({QStringLiteral("张三"), QStringLiteral("路1号"), QString()});
        const RecipientImportResult result =
            importer().importRows(rows, matched(rows, ImportTarget::BatchList), optionsFor(ImportTarget::BatchList));
        QCOMPARE(result.stored, 1);
        QCOMPARE(result.skippedRows.size(), 30);
        QCOMPARE(result.skippedRows.last(), QStringLiteral("第31行：单位、联系人、电话都为空，已跳过"));
        QVERIFY(result.message.contains(QStringLiteral("\r\n未匹配的列：列3:备注列\r\n跳过的行：\r\n第2行：")));
        // The message lists the first 20 skipped rows (2 to 21) and counts the other 30 − 20 = 10.
        QVERIFY(result.message.contains(QStringLiteral("第21行：单位、联系人、电话都为空，已跳过\r\n……另有 10 行，详见导入日志")));
        QVERIFY(!result.message.contains(QStringLiteral("第22行")));
    }

    void cancelRollsBack_data()
    {
        // The callback returns done < cancelAt, so it refuses when done reaches cancelAt.
        QTest::addColumn<int>("cancelAt");
        QTest::newRow("before the first row") << 0;
        QTest::newRow("in the middle") << 2;
        // Even when all 4 rows are stored, refusing the final report with done = 4 cancels and
        // takes them back.
        QTest::newRow("after the last row") << 4;
    }
    void cancelRollsBack()
    {
        QFETCH(int, cancelAt);
        QList<QPair<int, int>> calls;
        const auto result = importer().importRows(
            kOrders, matched(kOrders, ImportTarget::BatchList), optionsFor(ImportTarget::BatchList),
            [&](int done, int total) {
                calls.append({done, total});
                return done < cancelAt;
            });
        QCOMPARE(result.outcome, Outcome::Cancelled);
        QCOMPARE(result.message, RecipientImport::cancelledMessage());
        QCOMPARE(result.stored, 0);
        // Reports start with (0, 4) before any row, so cancelAt 2 gives the calls (0,4), (1,4),
        // (2,4).
        QCOMPARE(calls.size(), cancelAt + 1);
        QCOMPARE(calls.last(), qMakePair(cancelAt, 4));
        QCOMPARE(count(QStringLiteral("ReceiverList")), 0);
    }

    // The store refuses row 3: rows 2 and 5 are not left behind.
    void failureRollsBack_data()
    {
        QTest::addColumn<ImportTarget>("target");
        QTest::newRow("batch list") << ImportTarget::BatchList;
        QTest::newRow("address book") << ImportTarget::AddressBook;
    }
    void failureRollsBack()
    {
        QFETCH(ImportTarget, target);
        const QString name =
            target == ImportTarget::BatchList ? QStringLiteral("ReceiverList") : QStringLiteral("CKPersonalInfoTable");
        // The trigger aborts the insert of 李四, file row 3, after row 2 was stored.
        QVERIFY(m_data->exec(QStringLiteral("create trigger refuse before insert on %1 when new.联系人='李四' "
                                            "begin select raise(abort,'refused'); end")
                                 .arg(name)));
        const auto result = importer().importFile(kGbkOrders, 0, optionsFor(target));
        QCOMPARE(result.outcome, Outcome::Failed);
        QVERIFY2(result.message.startsWith(QStringLiteral("意外导入错误,E=")), qPrintable(result.message));
        // Row 2 is taken back too, so the table is empty.
        QCOMPARE(count(name), 0);
        // ERR names the refused row with its empty company and phone.
        QCOMPARE(entriesText(ImportLog::readSection(logPath(), QStringLiteral("ERR"))),
                 QStringLiteral("N3=错误，单位：,联系人：李四,电话："));
    }

    void badFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("message");
        // An empty expected message means the reader's own error text is expected.
        QTest::newRow("broken workbook") << "broken.xlsx" << QByteArray("PK\x03\x04 not really a zip", 22)
                                         << int(Outcome::Rejected) << "";
        QTest::newRow("encrypted") << "encrypted.xls" << test::readAll(QStringLiteral(MOQUE_ENCRYPTED_XLS))
                                   << int(Outcome::Rejected) << "";
        // An empty file names its base name "empty" in the message.
        QTest::newRow("empty") << "empty.csv" << QByteArray() << int(Outcome::Rejected)
                               << RecipientImport::noTitlesMessage(QStringLiteral("empty"));
        QTest::newRow("titles only") << "titles.csv" << QByteArray("姓名,电话\r\n") << int(Outcome::NoData)
                                     << RecipientImport::noDataMessage();
        // Titles that match only 电话 and 手机 are refused before any row is stored.
        QTest::newRow("no key column") << "phones.csv" << QByteArray("电话,手机\n1,2\n") << int(Outcome::Rejected)
                                       << RecipientImport::noKeyColumnMessage();
    }
    void badFiles()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(int, outcome);
        QFETCH(QString, message);
        const QString path = m_data->root() + name;
        QVERIFY(test::writeFile(path, bytes));
        const auto result = importer().importFile(path, 0, optionsFor(ImportTarget::BatchList));
        QCOMPARE(int(result.outcome), outcome);
        if (message.isEmpty()) {
            // The reader's own message, naming the file.
            sheets::SpreadsheetReader reader;
            QVERIFY(!reader.open(path));
            QCOMPARE(result.message, reader.errorString());
        } else {
            QCOMPARE(result.message, message);
        }
        QCOMPARE(result.stored, 0);
        QCOMPARE(count(QStringLiteral("ReceiverList")), 0);
        // In every case the last INFO entry repeats the result message.
        QCOMPARE(ImportLog::readSection(logPath(), QStringLiteral("INFO")).last().second, result.message);
    }

    // The file is changed after it was counted, while it is being imported:
    // the rows stored before the change are taken back with the rest.
    void fileChangedHalfway_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("first");  // the file as it is counted
        QTest::addColumn<QByteArray>("then");   // and as it is imported
        QTest::addColumn<QString>("message");   // empty: the reader's
        // An empty first means a 600-row .xlsx is written instead, then replaced by the broken
        // fixture.
        QTest::newRow("xlsx broken at row 5")
            << "orders.xlsx" << QByteArray() << test::readAll(kBrokenAtRow5) << QString();
        // Counted as 600 rows, then imported as 300 or 900: either difference is reported as a
        // change.
        QTest::newRow("csv cut short") << "orders.csv" << recipientsCsv(0, 600) << recipientsCsv(0, 300)
                                       << RecipientImport::changedMessage();
        QTest::newRow("csv grown") << "orders.csv" << recipientsCsv(0, 600) << recipientsCsv(0, 900)
                                   << RecipientImport::changedMessage();
    }
    void fileChangedHalfway()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, then);
        QFETCH(QString, message);
        const QString path = m_data->root() + name;
        if (first.isEmpty()) {
            Rows rows;
            for (int i = 0; i < 600; ++i)
                rows << QStringList{QStringLiteral("收件人%1").arg(i), QString::number(i), QStringLiteral("地址")};
            QVERIFY(sheets::writeXlsxTable(path, {"姓名", "电话", "地址"}, rows));
        } else {
            QVERIFY(test::writeFile(path, first));
        }
        int reports = 0;
        // The report with done 0 comes after counting and before storing. A failed write refuses,
        // which cancels and fails the outcome check below.
        const auto result = importer().importFile(path, 0, optionsFor(ImportTarget::BatchList), [&](int done, int) {
            // Between the counting and the storing.
            if (done == 0 && !test::writeFile(path, then))
                return false;
            ++reports;
            return true;
        });
        QCOMPARE(result.outcome, Outcome::Rejected);
        if (message.isEmpty()) {
            // The expected text is the reader's own error from reading every row of the broken
            // file.
            sheets::SpreadsheetReader reader;
            QVERIFY(reader.open(path));
            QVERIFY(!reader.readRows(0, [](int, const QStringList &) { return true; }));
            message = reader.errorString();
        }
        QCOMPARE(result.message, message);
        // More than one report means rows were being stored before the change was found, yet none
        // remain.
        QVERIFY(reports > 1);
        QCOMPARE(result.stored, 0);
        QCOMPARE(count(QStringLiteral("ReceiverList")), 0);
        QCOMPARE(ImportLog::readSection(logPath(), QStringLiteral("INFO")).last().second, message);
    }

    // A file that breaks after its titles is found by the counting, before
    // anything is stored.
    void brokenFileFoundBeforeStoring()
    {
        int reports = 0;
        // Counting reads the whole file first, so the break is found before any progress report.
        const auto result = importer().importFile(kBrokenAtRow5, 0, optionsFor(ImportTarget::BatchList), [&](int, int) {
            ++reports;
            return true;
        });
        QCOMPARE(result.outcome, Outcome::Rejected);
        QVERIFY2(result.message.contains(QStringLiteral("broken-at-row-5.xlsx")), qPrintable(result.message));
        QCOMPARE(reports, 0);
        QCOMPARE(count(QStringLiteral("ReceiverList")), 0);
    }

    // The log does not fit on the disk: the old log stays byte for byte, the
    // rows are in, and the result says why the log is not.
    void logOnAFullDisk()
    {
        const QString folder = m_data->root() + QStringLiteral("disk");
        // A small disk mounted at folder for this test.
        MOQUE_SMALL_DISK(disk, folder, 256);
        const QString log = folder + QStringLiteral("/ImportLog.txt");
        const QByteArray old = "[Other]\nkeep=1\n[LOG]\nN2=old\n[INFO]\nFinish=old\n";
        QVERIFY(test::writeFile(log, old));
        // Every row without name and phone is a line of the log: far more than the disk holds.
        QByteArray csv = recipientsCsv(0, 3);
        // 20000 rows with only an address, each invalid and each a LOG line.
        for (int i = 0; i < 20000; ++i)
            csv += QStringLiteral(",,路%1号\n").arg(i).toUtf8();
        const QString sheet = m_data->root() + QStringLiteral("invalid.csv");
        QVERIFY(test::writeFile(sheet, csv));
        // The disk is filled so the new log cannot be written.
        QVERIFY(disk.fill(16));

        const auto result = RecipientImport(m_data->db(), m_data->dialogs, log)
                                .importFile(sheet, 0, optionsFor(ImportTarget::BatchList));
        // The rows still go in; only logError reports that the log is full and names its path.
        QCOMPARE(result.outcome, Outcome::Imported);
        QCOMPARE(result.stored, 3);
        QCOMPARE(result.invalid, 20000);
        QVERIFY2(result.logError.contains(QStringLiteral("磁盘空间已满")) && result.logError.contains(log),
                 qPrintable(result.logError));
        QCOMPARE(test::readAll(log), old);
        // Only the filler and the log remain, so no partial log file is left beside it.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), (QStringList{".filler", "ImportLog.txt"}));
    }

    // A log of very many refused rows keeps the first of them and counts the rest.
    void logErrorsCapped()
    {
        ImportLog log(logPath());
        // errorsKept + 500 errors, keyed from N2.
        for (int i = 0; i < ImportLog::errorsKept + 500; ++i)
            log.error(i + 2, QStringLiteral("错误"));
        log.log(2, QStringLiteral("无效行"));
        log.info(QStringLiteral("Finish"), QStringLiteral("完"));
        QString error;
        QVERIFY2(log.save(&error), qPrintable(error));
        const ImportLog::Entries errors = ImportLog::readSection(logPath(), QStringLiteral("ERR"));
        QCOMPARE(errors.size(), ImportLog::errorsKept + 1);
        // The last kept error is N(errorsKept + 1), because keys start at row 2.
        QCOMPARE(errors.at(ImportLog::errorsKept - 1), qMakePair(QStringLiteral("N%1").arg(ImportLog::errorsKept + 1),
                                                                 QStringLiteral("错误")));
        // One "More" entry counts the 500 errors not listed.
        QCOMPARE(errors.last(), qMakePair(QStringLiteral("More"), QStringLiteral("另有 500 行错误未列出")));
        // LOG and INFO are not affected by the cap on errors.
        QCOMPARE(entriesText(ImportLog::readSection(logPath(), QStringLiteral("LOG"))), QStringLiteral("N2=无效行"));
        QCOMPARE(entriesText(ImportLog::readSection(logPath(), QStringLiteral("INFO"))), QStringLiteral("Finish=完"));
    }

    void manyRows()
    {
        Rows rows{{"姓名", "电话", "地址"}};
        for (int i = 0; i < 7000; ++i)
            rows << QStringList{QStringLiteral("收件人%1").arg(i), QString::number(i), QStringLiteral("地址")};
        int calls = 0;
        const auto result = importer().importRows(rows, matched(rows, ImportTarget::BatchList),
                                                  optionsFor(ImportTarget::BatchList), [&](int, int) {
                                                      ++calls;
                                                      return true;
                                                  });
        QCOMPARE(result.stored, 7000);
        // One report at 0, then one after each of the 7000 rows.
        QCOMPARE(calls, 7001);
        QCOMPARE(count(QStringLiteral("ReceiverList")), 7000);
    }
};

QTEST_GUILESS_MAIN(TestSpreadsheetImport)
#include "test_spreadsheet_import.moc"
