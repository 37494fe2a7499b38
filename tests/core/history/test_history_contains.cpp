// The histories' contains searches go through the trigram index and still
// find exactly the rows, count and sum that LIKE finds on the same engine:
// texts with LIKE's wildcards, backslashes and quotes, letters of either case
// beyond ASCII, Chinese, texts of one or two characters, and texts found only
// across two columns, which must find nothing. The index follows every write.

#include "history/HistoryQuery.h"
#include "store/BoundQuery.h"
#include "store/Schema.h"
#include "support/TestData.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace moque;
using namespace moque::history;

namespace {

// 流水号 1..10: receiver company, receiver contact, waybill number, fee.
const QList<QVariantList> waybills{
    {"客户公司0123有限公司", "联系人0123", "SF100000001", "10"},
    {"ABC def", "xyz", "SF100000002", "20元"},
    {"abc DEF", "", "sf100000003", " 5.5"},
    {"50%折扣店", "赵_六", "YT_0004", ""},
    {"C:\\path\\x", "反斜\\杠", "YD\\0005", "abc"},
    {"Ärger GmbH", "ärger", "SF100000006", "1"},
    {"甲乙", "丙丁", "SF100000007", "2"},
    {"ＡＢＣ全角", QVariant(), "SF100000008", QVariant()},
    {QVariant(), "ghi", QVariant(), "3"},
    {"O'Brien \"Ltd\"", "", "SF100000010", "4"},
};

// Inserts the ten rows with 流水号 i + 1 put before each row's four values, so waybills[0] becomes
// 流水号 1; stops and returns false at the first insert that fails.
bool addWaybills(const test::TestData &data)
{
    for (int i = 0; i < waybills.size(); ++i)
        if (!data.exec(QStringLiteral("insert into DataKDDTable(流水号, 收件单位, 收件联系人, 快递单号, 总费用) "
                                      "values(?, ?, ?, ?, ?)"),
                       QVariantList{i + 1} + waybills[i]))
            return false;
    return true;
}

// The 流水号 of the rows a statement lists, in its order.
QList<int> idsOf(QSqlDatabase db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db);
    if (!store::execBound(q, sql, values)) {
        qWarning() << sql << q.lastError().text();
        // No search can give this list, so a failed statement never compares equal, not even to an
        // expected empty list.
        return {-1};
    }
    // The key is found by name, so a statement listing more columns than 流水号 still works.
    const int key = q.record().indexOf(QStringLiteral("流水号"));
    QList<int> ids;
    while (q.next())
        ids << q.value(key).toInt();
    return ids;
}

// What the search gives: the listed rows' keys and the totals, as one text.
QString searched(QSqlDatabase db, const WaybillFilter &filter)
{
    const BoundStatement list = WaybillQuery::listStatement(db, filter);
    const std::optional<Totals> totals = readTotals(db, WaybillQuery::totalsStatement(db, filter));
    QStringList ids;
    for (int id : idsOf(db, list.sql, list.values))
        ids << QString::number(id);
    // Rows, count and sum are joined into one text such as "3,2 | 2 ..." so one comparison checks
    // all three, and a failed totals read shows as "no totals".
    return ids.join(QLatin1Char(',')) + QStringLiteral(" | ")
           + (totals ? QString::number(totals->count) + QLatin1Char(' ') + totals->waybillLabel()
                     : QStringLiteral("no totals"));
}

// The same by LIKE alone, as the histories searched before the index.
QString searchedByLike(QSqlDatabase db, const WaybillFilter &filter)
{
    // Trimmed first, so blanks around the typed text are not searched for.
    const WaybillFilter f = filter.trimmed();
    Conditions c;
    c.addText({QStringLiteral("快递单号")}, f.number, f.match);
    // Company and contact go into one condition, so a row is found when either column alone holds
    // the text; text that spans both columns matches neither.
    c.addText({QStringLiteral("收件单位"), QStringLiteral("收件联系人")}, f.receiver, f.match);
    QStringList ids;
    // WHERE 1=1 gives the appended conditions a clause to join even when there are none; the
    // descending key order matches the expected lists, such as "3,2".
    for (int id : idsOf(db, QStringLiteral("SELECT 流水号 FROM DataKDDTable WHERE 1=1") + c.sql()
                                + QStringLiteral(" ORDER BY 流水号 DESC"),
                        c.values()))
        ids << QString::number(id);
    // Only fees that are not blank after trimming enter the sum, while count(*) still counts every
    // matching row.
    const std::optional<Totals> totals =
        readTotals(db, {QStringLiteral("SELECT count(*), sum(CASE WHEN trim(总费用) <> '' THEN val(总费用) END) "
                                       "FROM DataKDDTable WHERE 1=1")
                            + c.sql(),
                        c.values()});
    return ids.join(QLatin1Char(',')) + QStringLiteral(" | ")
           + (totals ? QString::number(totals->count) + QLatin1Char(' ') + totals->waybillLabel()
                     : QStringLiteral("no totals"));
}

QString listedIds(const QString &searchedText)
{
    // Keeps the text before the first " | ", which is the row keys: "3,2 | 2 ..." gives "3,2".
    return searchedText.section(QStringLiteral(" | "), 0, 0);
}

// Any column other than "number" sets the receiver text, which covers company and contact; the
// match mode stays at WaybillFilter's default.
WaybillFilter containsFilter(const QString &column, const QString &text)
{
    WaybillFilter f;
    (column == QLatin1String("number") ? f.number : f.receiver) = text;
    return f;
}

bool onSqlite(QSqlDatabase db)
{
    return store::engineOf(db) == store::Engine::Sqlite;
}

// SQLite's own check that the index holds exactly what the table holds.
bool indexMatchesTable(QSqlDatabase db)
{
    QSqlQuery q(db);
    // FTS5's integrity check with a rank of 1 also compares the index with the table's rows and
    // fails the statement on any difference.
    if (q.exec(QStringLiteral("INSERT INTO DataKDDTable_search(DataKDDTable_search, rank) VALUES('integrity-check', 1)")))
        return true;
    qWarning() << q.lastError().text();
    return false;
}

// The statement with its values written in, for EXPLAIN, which the server does not prepare.
QString withValues(QSqlDatabase db, const BoundStatement &statement)
{
    QString sql = statement.sql;
    // Each value replaces the next '?' with the driver's literal, then the search resumes after
    // that literal, so a '?' inside a value, as in the text a?b, is not taken for the next
    // placeholder.
    qsizetype at = 0;
    for (const QVariant &value : statement.values) {
        at = sql.indexOf(QLatin1Char('?'), at);
        QSqlField field(QString(), value.metaType());
        field.setValue(value);
        const QString literal = db.driver()->formatValue(field);
        sql.replace(at, 1, literal);
        at += literal.size();
    }
    return sql;
}

} // namespace

// init rebuilds m_data before each test function and each data row, and cleanup drops it, so every
// check starts from the same ten rows.
class TestHistoryContains : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestData> m_data;

private Q_SLOTS:
    void init()
    {
        m_data = std::make_unique<test::TestData>();
        QVERIFY(m_data->open());
        QVERIFY(addWaybills(*m_data));
    }
    void cleanup() { m_data.reset(); }

    void findsWhatLikeFinds_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fileIds");   // on a data file
        QTest::addColumn<QString>("serverIds"); // on the server, whose text ignores the case of every letter
        QTest::newRow("Chinese and digits") << "receiver" << "公司0123" << "1" << "1";
        QTest::newRow("contact") << "receiver" << "联系人01" << "1" << "1";
        QTest::newRow("ASCII letters of either case") << "receiver" << "abc" << "3,2" << "3,2";
        QTest::newRow("with a blank, cases mixed") << "receiver" << "C d" << "3,2" << "3,2";
        QTest::newRow("whole text in capitals") << "receiver" << "ABC DEF" << "3,2" << "3,2";
        // On a file only ASCII letters match in either case, so Ä against ä and full-width ｂｃ
        // against ＡＢＣ find nothing there, while the server finds rows 6 and 8.
        QTest::newRow("other letters: only the same case on a file") << "receiver" << "äRGER GMBH" << "" << "6";
        QTest::newRow("same case beyond ASCII") << "receiver" << "Ärger" << "6" << "6";
        QTest::newRow("full-width letters") << "receiver" << "ｂｃ全" << "" << "8";
        QTest::newRow("% is a character") << "receiver" << "50%折" << "4" << "4";
        QTest::newRow("% alone") << "receiver" << "%" << "4" << "4";
        QTest::newRow("_ is a character") << "receiver" << "赵_六" << "4" << "4";
        // Wildcards are plain characters here: as LIKE's wildcard, _ would let a_c match abc in
        // rows 2 and 3, and %BC would match those rows too.
        QTest::newRow("_ between letters matches no letter") << "receiver" << "a_c" << "" << "";
        QTest::newRow("wildcards before letters") << "receiver" << "%BC" << "" << "";
        QTest::newRow("backslashes") << "receiver" << "C:\\path\\" << "5" << "5";
        QTest::newRow("backslash alone") << "receiver" << "\\" << "5" << "5";
        QTest::newRow("backslash in a contact") << "receiver" << "斜\\杠" << "5" << "5";
        QTest::newRow("quotes") << "receiver" << "'Brien \"L" << "10" << "10";
        QTest::newRow("double quote alone") << "receiver" << "\"" << "10" << "10";
        QTest::newRow("one Chinese character") << "receiver" << "乙" << "7" << "7";
        QTest::newRow("two characters") << "receiver" << "ef" << "3,2" << "3,2";
        QTest::newRow("two characters in a contact only") << "receiver" << "gh" << "9" << "9";
        // Row 7 holds 甲乙 and 丙丁 in two columns; the text 乙丙 exists only across them, so nothing
        // must be found.
        QTest::newRow("across company and contact: nothing") << "receiver" << "乙丙" << "" << "";
        QTest::newRow("across company and contact, longer: nothing") << "receiver" << "甲乙丙丁" << "" << "";
        QTest::newRow("across company and contact, letters: nothing") << "receiver" << "defxyz" << "" << "";
        QTest::newRow("nothing like it") << "receiver" << "不存在的公司" << "" << "";
        QTest::newRow("number, letters of either case") << "number" << "sf10000000" << "8,7,6,3,2,1"
                                                        << "8,7,6,3,2,1";
        QTest::newRow("number with _") << "number" << "T_0" << "4" << "4";
        QTest::newRow("number with a backslash") << "number" << "D\\0" << "5" << "5";
        // Two characters are searched by LIKE alone: "10" is in every number starting SF10 and in
        // SF100000010, while row 9 has no number and the numbers of rows 4 and 5 lack it.
        QTest::newRow("number, two characters") << "number" << "10" << "10,8,7,6,3,2,1" << "10,8,7,6,3,2,1";
    }
    void findsWhatLikeFinds()
    {
        QFETCH(QString, column);
        QFETCH(QString, text);
        QFETCH(QString, fileIds);
        QFETCH(QString, serverIds);
        QSqlDatabase db = m_data->db();
        const WaybillFilter f = containsFilter(column, text);

        const QString found = searched(db, f);
        // The indexed search must equal the LIKE reference in rows, count and sum, and the rows
        // must also be the ones this engine is expected to give.
        QCOMPARE(found, searchedByLike(db, f));
        QCOMPARE(listedIds(found), onSqlite(db) ? fileIds : serverIds);
        // On a file the index is asked from the third character on; shorter texts are LIKE's alone.
        if (onSqlite(db))
            QCOMPARE(WaybillQuery::listStatement(db, f).sql.contains(QStringLiteral(" MATCH ")),
                     text.toUcs4().size() >= 3);
    }

    // Each kind of write is checked in turn against the LIKE reference: an update of the company,
    // an update of the contact, an insert, a delete and a key change. "new abc" starts in no row,
    // so every listed key comes from a write.
    void indexFollowsEveryWrite()
    {
        QSqlDatabase db = m_data->db();
        const auto check = [&](const QString &text, const QString &ids) {
            const WaybillFilter f = containsFilter(QStringLiteral("receiver"), text);
            const QString found = searched(db, f);
            QCOMPARE(found, searchedByLike(db, f));
            QCOMPARE(listedIds(found), ids);
        };
        check(QStringLiteral("new abc"), QString());
        QVERIFY(m_data->exec(QStringLiteral("update DataKDDTable set 收件单位 = ? where 流水号 = 2"),
                             {QStringLiteral("a new abc text")}));
        check(QStringLiteral("new abc"), QStringLiteral("2"));
        QVERIFY(m_data->exec(QStringLiteral("update DataKDDTable set 收件联系人 = ? where 流水号 = 9"),
                             {QStringLiteral("contact of the new abc")}));
        check(QStringLiteral("new abc"), QStringLiteral("9,2"));
        QVERIFY(m_data->exec(QStringLiteral("insert into DataKDDTable(流水号, 收件单位) values(11, ?)"),
                             {QStringLiteral("another new abc")}));
        check(QStringLiteral("new abc"), QStringLiteral("11,9,2"));
        QVERIFY(m_data->exec(QStringLiteral("delete from DataKDDTable where 流水号 = 2")));
        check(QStringLiteral("new abc"), QStringLiteral("11,9"));
        // Changing the key must move the index entry too: the row is listed as 20, not 11.
        QVERIFY(m_data->exec(QStringLiteral("update DataKDDTable set 流水号 = 20 where 流水号 = 11")));
        check(QStringLiteral("new abc"), QStringLiteral("20,9"));
        // A write undone leaves the index as it was.
        QVERIFY(db.transaction());
        QVERIFY(m_data->exec(QStringLiteral("insert into DataKDDTable(流水号, 收件单位) values(21, ?)"),
                             {QStringLiteral("rolled back new abc")}));
        QVERIFY(db.rollback());
        check(QStringLiteral("new abc"), QStringLiteral("20,9"));
        // Other columns change without the index.
        QVERIFY(m_data->exec(QStringLiteral("update DataKDDTable set 备注 = ? where 流水号 = 20"), {QStringLiteral("x")}));
        check(QStringLiteral("new abc"), QStringLiteral("20,9"));
        // The integrity-check command belongs to SQLite's FTS5 index, so the server skips it.
        if (onSqlite(db))
            QVERIFY(indexMatchesTable(db));
    }

    // The engine reads the rows the index names instead of every row.
    void indexServesTheSearch()
    {
        // Explains the contains search for 公司0123, which is six characters long, so on a file it
        // takes the MATCH path.
        QSqlDatabase db = m_data->db();
        const BoundStatement list = WaybillQuery::listStatement(db, containsFilter(QStringLiteral("receiver"),
                                                                                   QStringLiteral("公司0123")));
        QStringList plan;
        QSqlQuery q(db);
        if (onSqlite(db)) {
            QVERIFY(store::execBound(q, QStringLiteral("EXPLAIN QUERY PLAN ") + list.sql, list.values));
            // Column 3 of EXPLAIN QUERY PLAN is its detail text; exactly one step must scan the
            // virtual table's index.
            while (q.next())
                plan << q.value(3).toString();
            QVERIFY2(plan.filter(QStringLiteral("VIRTUAL TABLE INDEX")).size() == 1, qPrintable(plan.join('\n')));
        } else {
            // A handful of rows are read fastest one by one, or in the key's
            // order; the trigram indexes must serve when rows are many.
            QVERIFY(q.exec(QStringLiteral("SET enable_seqscan = off")));
            // With sequential and plain index scans off, the planner can still use bitmap scans on
            // the trigram indexes, and each of the two must appear exactly once in the plan.
            QVERIFY(q.exec(QStringLiteral("SET enable_indexscan = off")));
            QVERIFY2(q.exec(QStringLiteral("EXPLAIN ") + withValues(db, list)), qPrintable(q.lastError().text()));
            while (q.next())
                plan << q.value(0).toString();
            for (const char *index : {"datakddtable_search_收件单位", "datakddtable_search_收件联系人"})
                QVERIFY2(plan.filter(QString::fromUtf8(index)).size() == 1, qPrintable(plan.join('\n')));
        }
    }
};

QTEST_GUILESS_MAIN(TestHistoryContains)
#include "test_history_contains.moc"
