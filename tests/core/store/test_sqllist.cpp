/*
 * Tests the list model and the two helpers declared in SqlListModel.h against a table T that
 * fillTable builds. keyLists checks how appendKeyList turns keys into text. The model tests bind a
 * statement with setSource, run it with refresh, and compare rows, field lookups, keys and paging,
 * often between a model that reads everything and one that reads in pages. The delete tests check
 * what deleteRowsByKeys returns, its error text, and that a failed delete leaves every row in
 * place. Each test builds its own TestData and fills T before using it.
 */
#include "store/SqlListModel.h"
#include "support/TestData.h"

#include <QSqlError>
#include <QTest>

using namespace moque;

namespace {

// Table T holds the rows 1..count named "n1", "n2", ..., plus a name with a quote.
bool fillTable(test::TestData &data, int count)
{
    // Creating T fails if the table already exists, so each caller needs a TestData that has not
    // been filled yet.
    if (!data.exec(QStringLiteral("create table T(ID integer primary key, Name text)")))
        return false;
    // All inserts share one transaction that is committed at the end, so a thousand-row fill
    // commits only once.
    data.db().transaction();
    for (int i = 1; i <= count; ++i)
        if (!data.exec(QStringLiteral("insert into T(ID, Name) values(?, ?)"), {i, QStringLiteral("n%1").arg(i)}))
            return false;
    // The quoted name takes ID count+1, so T holds count+1 rows; with count 5 that is 6, which is
    // what deleteByKeys starts from.
    if (!data.exec(QStringLiteral("insert into T(ID, Name) values(?, ?)"), {count + 1, QStringLiteral("O'Brien")}))
        return false;
    return data.db().commit();
}

// Counts every row of T, including the quoted name.
int rowsOf(const test::TestData &data)
{
    return data.scalar(QStringLiteral("select count(*) from T")).toInt();
}

} // namespace

class TestSqlList : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row gives the starting text, the keys, the key type and the text that appendKeyList
    // should return.
    void keyLists_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariantList>("keys");
        QTest::addColumn<QString>("keyType");
        QTest::addColumn<QString>("expected");
        // With type "int" the keys are joined by commas without quotes, so {1, 22} gives "1,22".
        QTest::newRow("numbers") << "" << QVariantList{1, 22} << "int" << "1,22";
        // With type "str" each key is wrapped in single quotes.
        QTest::newRow("str quoted") << "" << QVariantList{"a", "b"} << "str" << "'a','b'";
        // The type is matched without regard to case, and the number 7 is quoted like text.
        QTest::newRow("type in any case") << "" << QVariantList{7} << "Str" << "'7'";
        // A non-empty starting text gets a comma before the new keys: "'x'" plus {"y"} gives
        // "'x','y'".
        QTest::newRow("appended with comma") << "'x'" << QVariantList{"y"} << "STR" << "'x','y'";
        // An empty key list returns the text unchanged, even though the type is "str".
        QTest::newRow("no keys keeps text") << "5" << QVariantList{} << "str" << "5";
        // Any type other than int or str appends the key as it stands, without quotes.
        QTest::newRow("other type as it stands") << "" << QVariantList{"a b"} << "string" << "a b";
    }
    void keyLists()
    {
        QFETCH(QString, text);
        QFETCH(QVariantList, keys);
        QFETCH(QString, keyType);
        QFETCH(QString, expected);
        QCOMPARE(appendKeyList(text, keys, keyType), expected);
    }

    void modelListsBoundQuery()
    {
        test::TestData data;
        QVERIFY(data.open());
        QVERIFY(fillTable(data, 5));
        SqlListModel model;
        // A new model is not open until refresh has run a statement.
        QVERIFY(!model.isOpen());
        // The bound values 1 and 4 select IDs 2 to 4, listed in descending order; the key column
        // is given in lower case.
        model.setSource(data.db(), QStringLiteral("select ID, Name from T where ID > ? and ID <= ? order by ID desc"),
                        {1, 4}, QStringLiteral("T"), QStringLiteral("id"));
        QVERIFY(model.refresh());
        QVERIFY(model.isOpen());
        // IDs 2, 3 and 4 give three rows.
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.table(), QStringLiteral("T"));
        // fieldIndex matches the name without regard to case and returns -1 for a column the
        // statement does not list.
        QCOMPARE(model.fieldIndex(QStringLiteral("NAME")), 1);
        QCOMPARE(model.fieldIndex(QStringLiteral("Code")), -1);
        QCOMPARE(model.fieldName(0), QStringLiteral("ID"));
        // Row 0 holds ID 4 because of the descending order, so its name is n4; "name" matches the
        // column Name.
        QCOMPARE(model.fieldValue(0, QStringLiteral("name")).toString(), QStringLiteral("n4"));
        // allKeys follows the statement's order, and the key column "id" is matched to ID.
        QCOMPARE(model.allKeys(), (QVariantList{4, 3, 2}));

        // Listing afresh shows what changed in the table.
        QVERIFY(data.exec(QStringLiteral("delete from T where ID = 3")));
        // refresh runs the statement again with the same bound values, so the deleted ID 3 drops
        // out.
        QVERIFY(model.refresh());
        QCOMPARE(model.allKeys(), (QVariantList{4, 2}));
    }

    // Given a page size the model reads the first page, more as it is asked,
    // each time as much as it holds; the rows are those read at once.
    void pagedModelReadsAsAsked()
    {
        test::TestData data;
        QVERIFY(data.open());
        QVERIFY(fillTable(data, 1000));
        // The bound 0 selects every row, the 1000 numbered ones plus the quoted name, for 1001 in
        // all, highest ID first.
        const QString statement = QStringLiteral("select ID, Name from T where ID > ? order by ID desc");
        SqlListModel whole;
        whole.setSource(data.db(), statement, {0}, QStringLiteral("T"), QStringLiteral("ID"));
        QVERIFY(whole.refresh());
        // Without a page size the model reads all 1001 rows at once and has nothing more to fetch.
        QCOMPARE(whole.rowCount(), 1001);
        QVERIFY(!whole.canFetchMore());

        SqlListModel paged;
        // The page size is set before setSource and refresh, so the first read already uses it.
        paged.setPageSize(100);
        paged.setSource(data.db(), statement, {0}, QStringLiteral("T"), QStringLiteral("ID"));
        QVERIFY(paged.refresh());
        // The first refresh reads only one page of 100 rows, with both columns.
        QCOMPARE(paged.rowCount(), 100);
        QCOMPARE(paged.columnCount(), 2);
        QVERIFY(paged.canFetchMore());
        // Every key of the statement, whatever has been read.
        QCOMPARE(paged.allKeys(), whole.allKeys());
        // Asking for every key leaves the number of rows read unchanged.
        QCOMPARE(paged.rowCount(), 100);
        // Each fetchMore reads as many rows as the model already holds: 100 becomes 200, then 400
        // and 800, and the last call reads the remaining 201 rows to reach 1001.
        for (const int rows : {200, 400, 800, 1001}) {
            paged.fetchMore();
            QCOMPARE(paged.rowCount(), rows);
        }
        QVERIFY(!paged.canFetchMore());
        // Rows read in pages must equal the rows read at once, one by one.
        for (int row = 0; row < whole.rowCount(); ++row)
            QCOMPARE(paged.record(row), whole.record(row));
        QCOMPARE(paged.allKeys(), whole.allKeys());

        // Read on at once, from any point.
        QVERIFY(paged.refresh());
        // After refresh the model holds 100 rows again; one fetchMore brings it to 200, and
        // fetchAll reads the rest in a single call.
        paged.fetchMore();
        QVERIFY(paged.fetchAll());
        QCOMPARE(paged.rowCount(), 1001);
        // Row 1000 is the last row in descending order, ID 1, whose Name in column 1 is n1.
        QCOMPARE(paged.index(1000, 1).data().toString(), QStringLiteral("n1"));

        // A list of exactly one page ends when the next finds nothing.
        paged.setSource(data.db(), statement, {901}, QStringLiteral("T"), QStringLiteral("ID"));
        // The bound 901 selects IDs 902 to 1001, exactly 100 rows, which is one full page.
        QVERIFY(paged.refresh());
        QCOMPARE(paged.rowCount(), 100);
        // A full first page does not tell the model that the list has ended; only this fetchMore,
        // finding no rows, leaves 100 rows and turns canFetchMore false.
        paged.fetchMore();
        QCOMPARE(paged.rowCount(), 100);
        QVERIFY(!paged.canFetchMore());
    }

    // A grid's titles are the columns as the tables name them, on a server that folds names as well.
    void headersAreTheColumnsAsNamed()
    {
        test::TestData data;
        QVERIFY(data.open());
        SqlListModel model;
        // The alias is a non-ASCII name, and the other two columns are in mixed case; each title
        // must read exactly as written.
        model.setSource(data.db(), QStringLiteral("select CheckTypeID, TypeFirstName, ImgFile as 底图 from CKTypeTable"),
                        {}, QStringLiteral("CKTypeTable"), QStringLiteral("CheckTypeID"));
        QVERIFY(model.refresh());
        QStringList titles;
        for (int c = 0; c < model.columnCount(); ++c)
            titles << model.headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles, (QStringList{QStringLiteral("CheckTypeID"), QStringLiteral("TypeFirstName"), QStringLiteral("底图")}));
        // setHeaderData replaces the title that the model took from the column's name.
        model.setHeaderData(1, Qt::Horizontal, QStringLiteral("种类"));
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("种类"));
    }

    void modelReportsBadStatement()
    {
        test::TestData data;
        QVERIFY(data.open());
        SqlListModel model;
        // Table Missing does not exist, so refresh fails, lastError is set and no keys are listed.
        model.setSource(data.db(), QStringLiteral("select ID from Missing"), {}, QStringLiteral("Missing"),
                        QStringLiteral("ID"));
        QVERIFY(!model.refresh());
        QVERIFY(model.lastError().isValid());
        QVERIFY(model.allKeys().isEmpty());
    }

    void deleteByKeys_data()
    {
        // Each row gives the key column, the keys and how many of T's six rows should be deleted.
        QTest::addColumn<QString>("keyColumn");
        QTest::addColumn<QVariantList>("keys");
        QTest::addColumn<int>("deleted");
        QTest::newRow("numbers") << "ID" << QVariantList{2, 4} << 2;
        // A key holding a single quote is matched as an ordinary value and deletes its row.
        QTest::newRow("key with a quote") << "Name" << QVariantList{"O'Brien", "n1"} << 2;
        QTest::newRow("missing key") << "ID" << QVariantList{999} << 0;
        // An empty key list deletes nothing and reports no error.
        QTest::newRow("no keys") << "ID" << QVariantList{} << 0;
        // The key's quotes and its always-true comparison match no Name, so nothing is deleted:
        // the whole key is compared as one value.
        QTest::newRow("injection stays a value") << "Name" << QVariantList{"x' or '1'='1"} << 0;
    }
    void deleteByKeys()
    {
        QFETCH(QString, keyColumn);
        QFETCH(QVariantList, keys);
        QFETCH(int, deleted);
        test::TestData data;
        QVERIFY(data.open());
        QVERIFY(fillTable(data, 5));
        QString error;
        // The return is the number of rows deleted, and the error text stays empty whenever the
        // call succeeds, including when it deletes nothing.
        QCOMPARE(deleteRowsByKeys(data.db(), QStringLiteral("T"), keyColumn, keys, &error), deleted);
        QVERIFY(error.isEmpty());
        // T starts with 6 rows, the five numbered ones plus the quoted name.
        QCOMPARE(rowsOf(data), 6 - deleted);
        // Each key is checked through a bound value, so the count finds no row left for any of
        // them.
        for (const QVariant &k : keys)
            QCOMPARE(data.scalar(QStringLiteral("select count(*) from T where ") + keyColumn + QStringLiteral(" = ?"),
                                 {k})
                         .toInt(),
                     0);
    }

    void deleteManyKeys()
    {
        // More keys than one statement may bind.
        test::TestData data;
        QVERIFY(data.open());
        QVERIFY(fillTable(data, 1500));
        QVariantList keys;
        // The 1200 keys cannot be bound in one statement, so the helper must split them into
        // slices.
        for (int i = 1; i <= 1200; ++i)
            keys << i;
        QCOMPARE(deleteRowsByKeys(data.db(), QStringLiteral("T"), QStringLiteral("ID"), keys), 1200);
        // The 1500 numbered rows plus the quoted name make 1501; deleting IDs 1 to 1200 leaves
        // 301, the smallest of them being 1201.
        QCOMPARE(rowsOf(data), 301);
        QCOMPARE(data.scalar(QStringLiteral("select min(ID) from T")).toInt(), 1201);
    }

    void deleteErrorKeepsEveryRow()
    {
        // The second slice of keys meets a row the table refuses to give up:
        // the rows the first slice deleted come back too.
        test::TestData data;
        QVERIFY(data.open());
        QVERIFY(fillTable(data, 1000));
        // The trigger aborts any delete of ID 700 and raises this message, which the helper must
        // pass on.
        QVERIFY(data.exec(QStringLiteral("create trigger Keep700 before delete on T when old.ID = 700 "
                                         "begin select raise(abort, 'row 700 is kept'); end")));
        QVariantList keys;
        for (int i = 1; i <= 1000; ++i)
            keys << i;
        QString error;
        // A failed delete returns -1 and puts the engine's message in the error text.
        QCOMPARE(deleteRowsByKeys(data.db(), QStringLiteral("T"), QStringLiteral("ID"), keys, &error), -1);
        QVERIFY2(error.contains(QStringLiteral("row 700 is kept")), qPrintable(error));
        // All 1001 rows remain, including those whose slice came before the one holding 700.
        QCOMPARE(rowsOf(data), 1001);
        // The failed transaction is closed: the next one works.
        QCOMPARE(deleteRowsByKeys(data.db(), QStringLiteral("T"), QStringLiteral("ID"), {1}), 1);
        // The helper's second call runs on the same connection and must commit normally.
        QCOMPARE(rowsOf(data), 1000);
        // A missing table also returns -1.
        QCOMPARE(deleteRowsByKeys(data.db(), QStringLiteral("Missing"), QStringLiteral("ID"), {1}, &error), -1);
    }
};

// QTEST_GUILESS_MAIN runs the test slots without creating a GUI application.
QTEST_GUILESS_MAIN(TestSqlList)
#include "test_sqllist.moc"
