/*
 * Tests HistoryStore deletion and supplement calls, ensureHistoryIndexes, and the two party-code
 * lookups, each against a freshly opened test::TestData. Most slots seed waybills with
 * test::addWaybills, make one call through a store built by waybills, then read the table back
 * with plain SQL through remainingIds, indexCount or data.scalar rather than through the store.
 * The expectations show the seed holds keys 1 to 6, with row 2 carrying number YT002 and no
 * remark. Failing calls are expected to return -1 or false, fill the error text where one is
 * passed, and leave every row in place.
 */
#include "HistoryFixture.h"
#include "history/HistoryQuery.h"
#include "history/HistoryStore.h"
#include "store/SqlListModel.h"
#include "support/EarlierLayout.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace moque;
using namespace moque::history;

namespace {

// Returns every 流水号 in ascending order, so it can be compared directly with a sorted expected
// list; a failed query gives an empty list, which makes the comparison fail.
QList<int> remainingIds(const test::TestData &data)
{
    QSqlQuery q(data.db());
    QList<int> ids;
    if (q.exec(QStringLiteral("select 流水号 from DataKDDTable order by 流水号")))
        while (q.next())
            ids << q.value(0).toInt();
    return ids;
}

// Each call builds a new store on WaybillQuery's own table and key column, so tests never pass
// those names by hand.
HistoryStore waybills(const test::TestData &data)
{
    return HistoryStore(data.db(), WaybillQuery::table(), WaybillQuery::keyColumn());
}

// How many indexes of the name the data holds.
int indexCount(const test::TestData &data, const QString &name)
{
    // The server lookup lowers both sides so the index name matches whatever letter case it was
    // stored in; the SQLite lookup compares the name exactly.
    return data
        .scalar(test::onServer() ? QStringLiteral("select count(*) from pg_indexes where lower(indexname)=lower(?)")
                                 : QStringLiteral("select count(*) from sqlite_master where type='index' and name=?"),
                {name})
        .toInt();
}

} // namespace

class TestHistoryStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void openingADataFileMakesTheIndexes()
    {
        test::TestData data;
        QVERIFY(data.open());
        // Opening the data file alone must already have created this index once.
        QCOMPARE(indexCount(data, QStringLiteral("ix_DataKDDTable_收件单位")), 1);
        // A bill table without one of the columns still gets the other indexes.
        QVERIFY(data.exec("drop index ix_DataKDDTable_快递单号"));
        // With two indexes dropped, the next call has work to do.
        QVERIFY(data.exec("drop index ix_DataKDDTable_寄件单位"));
        // A file of a version before the column had no search index either.
        for (const QString &statement : test::withoutSearchIndexStatements(data.db()))
            QVERIFY(data.exec(statement));
        // Without 寄件单位 the index on that column cannot be built, so the call below is made to fail
        // part way.
        QVERIFY(data.exec("alter table DataKDDTable drop column 寄件单位"));
        QString error;
        // One failing index makes the whole call report false with a message.
        QVERIFY(!history::ensureHistoryIndexes(data.db(), &error));
        QVERIFY(!error.isEmpty());
        // The 快递单号 index is still rebuilt despite the failure, so one bad column does not stop the
        // others.
        QCOMPARE(indexCount(data, QStringLiteral("ix_DataKDDTable_快递单号")), 1);
    }

    void deleteSelected_data()
    {
        QTest::addColumn<QVariantList>("keys");
        QTest::addColumn<int>("deleted");
        QTest::addColumn<QList<int>>("remaining");
        // Each row gives the keys passed, the count deleteRows must return and the ids left
        // afterwards. A key given as the text "6" still matches the integer key; the absent key 99
        // is not counted; an empty list returns 0.
        QTest::newRow("two rows") << QVariantList{1, 3} << 2 << QList<int>{2, 4, 5, 6};
        QTest::newRow("keys as text") << QVariantList{QStringLiteral("6")} << 1 << QList<int>{1, 2, 3, 4, 5};
        QTest::newRow("a missing key is skipped") << QVariantList{2, 99} << 1 << QList<int>{1, 3, 4, 5, 6};
        QTest::newRow("nothing selected") << QVariantList{} << 0 << QList<int>{1, 2, 3, 4, 5, 6};
    }
    void deleteSelected()
    {
        QFETCH(QVariantList, keys);
        QFETCH(int, deleted);
        QFETCH(QList<int>, remaining);
        test::TestData data;
        QVERIFY(data.open());
        QVERIFY(test::addWaybills(data));
        QString error;
        QCOMPARE(waybills(data).deleteRows(keys, &error), deleted);
        QCOMPARE(remainingIds(data), remaining);
    }

    void deleteIsAllOrNothing()
    {
        test::TestData data;
        QVERIFY(data.open());
        // More keys than one statement binds, and the last row refuses to go.
        data.db().transaction();
        QVariantList keys;
        // The inserts run inside one transaction only to keep this setup fast.
        for (int i = 1; i <= 1200; ++i) {
            QVERIFY(data.exec(QStringLiteral("insert into DataKDDTable(流水号, 收件单位) values(?, ?)"),
                              {i, QStringLiteral("r%1").arg(i)}));
            keys << i;
        }
        QVERIFY(data.db().commit());
        // The trigger aborts only on key 1200, the last one, so the failure comes after every
        // earlier key has been handled.
        QVERIFY(data.exec(QStringLiteral("create trigger keep before delete on DataKDDTable when old.流水号 = 1200 "
                                         "begin select raise(abort, 'kept'); end")));
        QString error;
        // The trigger's message must reach the caller through the error text.
        QCOMPARE(waybills(data).deleteRows(keys, &error), -1);
        QVERIFY(error.contains(QStringLiteral("kept")));
        // All 1200 rows survive, so the keys deleted before the failure were rolled back too.
        QCOMPARE(data.scalar(QStringLiteral("select count(*) from DataKDDTable")).toInt(), 1200);

        QVERIFY(data.exec(QStringLiteral("drop trigger keep")));
        // The same key list deletes everything once nothing objects.
        QCOMPARE(waybills(data).deleteRows(keys, &error), 1200);
        QCOMPARE(data.scalar(QStringLiteral("select count(*) from DataKDDTable")).toInt(), 0);
    }

    void deleteListed_data()
    {
        QTest::addColumn<int>("pageSize");
        QTest::newRow("every row read") << 0;
        // With a page size of 1 the model has fetched only one of its three matching rows, yet all
        // three must be deleted.
        QTest::newRow("one row read of three") << 1;
    }
    void deleteListed()
    {
        QFETCH(int, pageSize);
        test::TestData data;
        QVERIFY(data.open());
        QVERIFY(test::addWaybills(data));
        WaybillFilter f;
        // This receiver matches seeded rows 1, 2 and 6, which is why 3, 4 and 5 remain.
        f.receiver = QStringLiteral("广州甲");
        const BoundStatement list = WaybillQuery::listStatement(data.db(), f);
        SqlListModel model;
        model.setPageSize(pageSize);
        model.setSource(data.db(), list.sql, list.values, WaybillQuery::table(), WaybillQuery::keyColumn());
        QVERIFY(model.refresh());
        QString error;
        QCOMPARE(waybills(data).deleteListed(model, &error), 3);
        QCOMPARE(remainingIds(data), (QList<int>{3, 4, 5}));
        // After a refresh the model's own query finds nothing, confirming the deletion went
        // through its filter.
        QVERIFY(model.refresh());
        QCOMPARE(model.rowCount(), 0);
    }

    void deleteListedOfAnotherTableIsRefused()
    {
        test::TestData data;
        QVERIFY(data.open());
        QVERIFY(test::addWaybills(data));
        SqlListModel model;
        // The query reads waybills but the model claims DataCheckReceipt as its table; the waybill
        // store must refuse it because the table differs from its own.
        model.setSource(data.db(), QStringLiteral("select * from DataKDDTable"), {},
                        QStringLiteral("DataCheckReceipt"), QStringLiteral("流水号"));
        QVERIFY(model.refresh());
        QString error;
        QCOMPARE(waybills(data).deleteListed(model, &error), -1);
        QVERIFY(!error.isEmpty());
        QCOMPARE(remainingIds(data).size(), 6);
    }

    void unknownNamesAreRefused_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("valid");
        QTest::newRow("waybills") << "DataKDDTable" << "流水号" << true;
        QTest::newRow("receipts") << "DataCheckReceipt" << "流水号" << true;
        // Table names are accepted in any letter case.
        QTest::newRow("export invoices, letter case") << "datacksptable" << "流水号" << true;
        // Text that is not a bare known table name, or not a bare column name, makes the store
        // invalid.
        QTest::newRow("not a table") << "DataKDDTable; drop table CKTypeTable" << "流水号" << false;
        QTest::newRow("not a column") << "DataKDDTable" << "1=1 or 流水号" << false;
        // Scratch exists in the database, yet it is still refused, so existing is not enough to be
        // accepted.
        QTest::newRow("a created table") << "Scratch" << "id" << false;
    }
    void unknownNamesAreRefused()
    {
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(bool, valid);
        test::TestData data;
        QVERIFY(data.open());
        QVERIFY(test::addWaybills(data));
        // Creating Scratch makes its rejection depend on the name check and not on the table being
        // absent.
        QVERIFY(data.exec(QStringLiteral("create table Scratch(id integer)")));
        const HistoryStore store(data.db(), table, key);
        QCOMPARE(store.isValid(), valid);
        if (valid)
            return;
        QString error;
        // Every writing call of an invalid store must fail.
        QCOMPARE(store.deleteRows({1}, &error), -1);
        QVERIFY(!error.isEmpty());
        QCOMPARE(store.deleteAll(), -1);
        QVERIFY(!store.supplement(1, QStringLiteral("备注"), QStringLiteral("x")));
        QCOMPARE(remainingIds(data).size(), 6);
        // CKTypeTable, named in the table text of one row, must still hold rows.
        QVERIFY(data.scalar(QStringLiteral("select count(*) from CKTypeTable")).toInt() > 0);
    }

    void deleteAll()
    {
        test::TestData data;
        QVERIFY(data.open());
        QVERIFY(test::addWaybills(data));
        const int deleted = waybills(data).deleteAll();
        QCOMPARE(deleted, 6);
        // The report text is built from the count, here 6.
        QCOMPARE(HistoryStore::deleteAllReport(deleted), QStringLiteral("清空成功！共删除6条记录"));
        QVERIFY(remainingIds(data).isEmpty());
    }

    void supplement_data()
    {
        QTest::addColumn<QVariant>("key");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("written");
        // A value holding both quote marks must be stored exactly as given.
        QTest::newRow("number with a quote") << QVariant(2) << "快递单号" << "SF'9\"9" << true;
        // A % in the value is stored as an ordinary character.
        QTest::newRow("remark") << QVariant(2) << "备注" << "已发出 100%" << true;
        // An empty value, an absent key or a column text that is not a bare column name writes
        // nothing and returns false.
        QTest::newRow("empty value") << QVariant(2) << "快递单号" << "" << false;
        QTest::newRow("missing row") << QVariant(99) << "快递单号" << "X" << false;
        QTest::newRow("unknown column") << QVariant(2) << "快递单号='x' --" << "X" << false;
    }
    void supplement()
    {
        QFETCH(QVariant, key);
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(bool, written);
        test::TestData data;
        QVERIFY(data.open());
        QVERIFY(test::addWaybills(data));
        QCOMPARE(waybills(data).supplement(key, column, value), written);
        // Row 2 is read back whatever the case, to check the column that was not targeted stayed
        // as seeded.
        const QString number = data.scalar(QStringLiteral("select 快递单号 from DataKDDTable where 流水号=2")).toString();
        const QString remark = data.scalar(QStringLiteral("select 备注 from DataKDDTable where 流水号=2")).toString();
        if (written && column == QStringLiteral("快递单号"))
            QCOMPARE(number, value);
        else
            QCOMPARE(number, QStringLiteral("YT002"));
        // An unset remark reads back as an empty string.
        QCOMPARE(remark, written && column == QStringLiteral("备注") ? value : QString());
        // Exactly one row carries a written value, so the update touched only the keyed row.
        QCOMPARE(data.scalar(QStringLiteral("select count(*) from DataKDDTable where 快递单号=?"), {value}).toInt(),
                 written && column == QStringLiteral("快递单号") ? 1 : 0);
    }

    void indexesServeTheFilters_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("receiver");
        QTest::addColumn<bool>("period");
        QTest::addColumn<QString>("index");
        // Only a prefix of the receiver index name is given; contains() below accepts any index
        // whose name begins with it.
        QTest::newRow("receiver exact") << "" << "甲" << false << "ix_DataKDDTable_收件";
        QTest::newRow("number exact") << "SF1" << "" << false << "ix_DataKDDTable_快递单号";
        QTest::newRow("period") << "" << "" << true << "ix_DataKDDTable_寄件日期";
    }
    void indexesServeTheFilters()
    {
        // EXPLAIN QUERY PLAN output exists only in SQLite.
        if (test::onServer())
            QSKIP("SQLite's query plan: the server plans by its own statistics");
        QFETCH(QString, number);
        QFETCH(QString, receiver);
        QFETCH(bool, period);
        QFETCH(QString, index);
        test::TestData data;
        QVERIFY(data.open());
        QString error;
        QVERIFY2(ensureHistoryIndexes(data.db(), &error), qPrintable(error));
        // A second call on indexes that already exist must also succeed.
        QVERIFY2(ensureHistoryIndexes(data.db(), &error), qPrintable(error)); // again: nothing to do
        WaybillFilter f;
        f.number = number;
        f.receiver = receiver;
        // Exact matching on one field at a time; setting period turns on a single-day date range,
        // so only that filter is active.
        f.match = MatchMode::Exact;
        f.anyDate = !period;
        f.from = QDate(2024, 3, 1);
        f.to = QDate(2024, 3, 1);
        const BoundStatement list = WaybillQuery::listStatement(data.db(), f);
        QSqlQuery q(data.db());
        // The list statement is planned with its own placeholders, bound by position below.
        q.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + list.sql);
        for (int i = 0; i < list.values.size(); ++i)
            q.bindValue(i, list.values[i]);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        QString plan;
        while (q.next())
            plan += q.value(3).toString() + QLatin1Char('\n');
        QVERIFY2(plan.contains(index), qPrintable(plan));
    }

    void partyCodes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("waybill"); // Enter in a waybill party filter
        QTest::addColumn<QString>("invoice"); // leaving an invoice party filter
        // A plain code: expandPartyCode turns the trimmed code into a full name, while
        // expandMnemonic returns the text unchanged.
        QTest::newRow("code") << " jgs " << "甲公司" << " jgs ";
        // %jgs matches both codes by prefix; the waybill lookup takes the first entry inserted and
        // the invoice lookup takes the shortest code.
        QTest::newRow("% prefix: first entry, or the shortest code") << "%jgs" << "甲公司总部" << "甲公司";
        QTest::newRow("% prefix, trimmed rest") << " %jgsz " << "甲公司总部" << "甲公司总部";
        QTest::newRow("contains with *") << "*zb" << "甲公司总部" << "*zb";
        // Only the leading % is a marker; the next % is literal, so %a% matches code a%b by
        // prefix.
        QTest::newRow("% in a code is a character") << "%a%" << "百分公司" << "百分公司";
        // When nothing matches, the waybill lookup keeps the typed text and the invoice lookup
        // drops the leading %.
        QTest::newRow("_ in a code is a character") << "%_" << "%_" << "_";
        QTest::newRow("nothing found") << "%zz" << "%zz" << "zz";
        // Blank input becomes empty for waybills but stays as typed for invoices.
        QTest::newRow("empty") << " " << "" << " ";
    }
    void partyCodes()
    {
        QFETCH(QString, typed);
        QFETCH(QString, waybill);
        QFETCH(QString, invoice);
        test::TestData data;
        QVERIFY(data.open());
        // The insertion order sets which entry comes first.
        const QList<QStringList> people{{"甲公司总部", "jgszb"}, {"甲公司", "jgs"}, {"百分公司", "a%b"}};
        for (const QStringList &p : people)
            QVERIFY(data.exec(QStringLiteral("insert into CKPersonalInfoTable(全称, 助记码) values(?, ?)"),
                              {p[0], p[1]}));
        QCOMPARE(expandPartyCode(data.db(), typed), waybill);
        QString error;
        QCOMPARE(expandMnemonic(data.db(), typed, &error), invoice);
        // No error is reported even when nothing matches.
        QVERIFY(error.isEmpty());
    }
};

// The test runs without a GUI; the moc include is needed because the Q_OBJECT class lives in this
// .cpp file.
QTEST_GUILESS_MAIN(TestHistoryStore)
#include "test_history_store.moc"
