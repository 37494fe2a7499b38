// The store's operations on the main connection, Jet's val() and the SQL
// functions registered for the system's statements, the default-data loader
// and where the data directory is.

#include "store/DataDirectory.h"
#include "store/DefaultData.h"
#include "store/JetFunctions.h"
#include "store/Schema.h"
#include "support/TestData.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace moque;

namespace {

// The column's type as the engine keeps it: SQLite's declaration, the server's type name.
QString declaredType(QSqlDatabase db, const QString &table, const QString &column)
{
    QSqlQuery q(db);
    if (test::onServer()) {
        // The server keeps unquoted names in lower case, so both names are compared through
        // lower().
        q.prepare(QStringLiteral("select udt_name from information_schema.columns "
                                 "where table_name=lower(?) and column_name=lower(?)"));
        q.addBindValue(table);
        q.addBindValue(column);
        // When no row matches, the result is "<missing>", so a failed comparison shows a readable
        // value.
        return q.exec() && q.next() ? q.value(0).toString() : QStringLiteral("<missing>");
    }
    // table_info returns one row per column, with the name in field 1 and the declared type in
    // field 2; the name comparison here is case-sensitive.
    q.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
    while (q.next())
        if (q.value(1).toString() == column)
            return q.value(2).toString();
    return QStringLiteral("<missing>");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // Succeeds only if the file opens and every byte is written.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// An in-memory database with the data file's tables and nothing in them.
class EmptySchema
{
public:
    // A UUID gives each instance its own connection name, so several of them, and the TestData
    // connection, can exist side by side in Qt's connection list.
    EmptySchema()
        : m_name(QUuid::createUuid().toString())
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        // ":memory:" gives each connection a new, empty database.
        db.setDatabaseName(QStringLiteral(":memory:"));
        db.open();
        // createMissingTables' result is kept as text; the tests treat an empty string as success.
        m_error = store::createMissingTables(db, store::dataFileTables());
    }
    ~EmptySchema()
    {
        // database(name, false) fetches the connection without opening it; the connection is
        // closed before removeDatabase drops its name.
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    // The handle is looked up by name on each call rather than stored in the object.
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    QString error() const { return m_error; }

private:
    QString m_name;
    QString m_error;
};

} // namespace

class TestStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // --- countRows ---

    void countRows()
    {
        test::TestData data;
        QVERIFY(data.open());
        // MatchColumn comes with 35 rows from the default data, the same count that
        // builtInDataLoads checks.
        QCOMPARE(data.core->store().countRows(QStringLiteral("MatchColumn")), 35);
        // An empty table gives 0 and shows no dialog.
        QCOMPARE(data.core->store().countRows(QStringLiteral("ReceiverList")), 0);
        QVERIFY(data.dialogs.shown.isEmpty());
    }

    void countRowsOfMissingTable()
    {
        test::TestData data;
        QVERIFY(data.open());
        // A missing table also gives 0, so only the one dialog tells it apart from an empty table.
        QCOMPARE(data.core->store().countRows(QStringLiteral("NoSuchTable")), 0);
        QCOMPARE(data.dialogs.shown.size(), 1);
        const QString text = data.dialogs.lastText();
        // The message is a fixed prefix, the table name, a dash and then the engine's text.
        QVERIFY2(text.startsWith(QStringLiteral("计算表格总数失败:NoSuchTable-")), qPrintable(text));
        // The engine's message follows the dash.
        QVERIFY2(text.contains(test::onServer() ? QStringLiteral("does not exist") : QStringLiteral("no such table"),
                               Qt::CaseInsensitive),
                 qPrintable(text));
    }

    // --- aIFExistsColumn ---

    void columnExists_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("exists");
        QTest::newRow("existing") << "CKTypeTable" << "IsCommon" << true;
        // Both the table name and the column name are matched without regard to case.
        QTest::newRow("other letter case") << "cktypetable" << "iscommon" << true;
        QTest::newRow("chinese column") << "DataKDDTable" << "总费用" << true;
        QTest::newRow("missing column") << "CKTypeTable" << "NoSuchColumn" << false;
        QTest::newRow("missing chinese column") << "DataKDDTable" << "不存在" << false;
        QTest::newRow("missing table") << "NoSuchTable" << "IsCommon" << false;
        // TypeName exists in another table but not in coins, so the column must belong to the
        // named table.
        QTest::newRow("column of another table") << "coins" << "TypeName" << false;
    }
    void columnExists()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(bool, exists);
        test::TestData data;
        QVERIFY(data.open());
        // Every case, including a missing table, must answer without showing a dialog.
        QCOMPARE(data.core->store().aIFExistsColumn(table, column), exists);
        QVERIFY(data.dialogs.shown.isEmpty());
    }

    // A connection given by the caller is the one asked.
    void columnExistsOnGivenConnection()
    {
        test::TestData data;
        QVERIFY(data.open());
        // A separate in-memory database whose tables the main connection does not have.
        EmptySchema other;
        QVERIFY(other.error().isEmpty());
        QSqlQuery q(other.db());
        QVERIFY(q.exec(QStringLiteral("create table OnlyThere (Extra text)")));
        // The third argument chooses the connection to ask; without it the main connection is
        // asked, and it has no OnlyThere table.
        QVERIFY(data.core->store().aIFExistsColumn(QStringLiteral("OnlyThere"), QStringLiteral("Extra"), other.db()));
        QVERIFY(!data.core->store().aIFExistsColumn(QStringLiteral("OnlyThere"), QStringLiteral("Extra")));
        QVERIFY(!data.core->store().aIFExistsColumn(QStringLiteral("OnlyThere"), QStringLiteral("Other"), other.db()));
    }

    // --- aAddColumn ---

    void addColumn_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("serverType");
        // The server's text compares without regard to case and keeps any length.
        QTest::newRow("Number") << "Number" << "" << "INTEGER" << "int4";
        // A size given for a number kind is ignored: numeric with size 10 still gives INTEGER.
        QTest::newRow("numeric") << "numeric" << "10" << "INTEGER" << "int4";
        QTest::newRow("long") << "long" << "" << "INTEGER" << "int4";
        // An empty size gives a text column of 50.
        QTest::newRow("String empty size") << "String" << "" << "VARCHAR(50)" << "citext";
        // A size of blanks counts as empty.
        QTest::newRow("text blank size") << "text" << "  " << "VARCHAR(50)" << "citext";
        // The size is trimmed before use, so " 30 " gives VARCHAR(30).
        QTest::newRow("varchar 30") << "varchar" << " 30 " << "VARCHAR(30)" << "citext";
        QTest::newRow("TEXT 200") << "TEXT" << "200" << "VARCHAR(200)" << "citext";
    }
    void addColumn()
    {
        QFETCH(QString, kind);
        QFETCH(QString, size);
        QFETCH(QString, type);
        QFETCH(QString, serverType);
        test::TestData data;
        QVERIFY(data.open());
        QStringList progress;
        // The callback collects each progress text that the store reports during the call.
        data.core->store().setProgress([&](const QString &text) { progress << text; });
        QVERIFY(data.core->store().aAddColumn(QStringLiteral("CKTypeTable"), QStringLiteral("NewCol"), {}, size, kind));
        QCOMPARE(declaredType(data.db(), QStringLiteral("CKTypeTable"), QStringLiteral("NewCol")),
                 test::onServer() ? serverType : type);
        QVERIFY(data.core->store().aIFExistsColumn(QStringLiteral("CKTypeTable"), QStringLiteral("NewCol")));
        // One progress text is reported for each call, naming the table.
        QCOMPARE(progress, QStringList{QStringLiteral("升级表存储结构...CKTypeTable")});
        QVERIFY(data.dialogs.shown.isEmpty());
    }

    void addColumnFails_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        // Adding a column that already exists fails, just as adding one to a missing table does.
        QTest::newRow("column exists") << "CKTypeTable" << "IsCommon";
        QTest::newRow("missing table") << "NoSuchTable" << "Col";
    }
    void addColumnFails()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        test::TestData data;
        QVERIFY(data.open());
        QStringList progress;
        data.core->store().setProgress([&](const QString &text) { progress << text; });
        QVERIFY(!data.core->store().aAddColumn(table, column, {}, {}, QStringLiteral("String")));
        QCOMPARE(data.dialogs.shown.size(), 1);
        // The dialog text starts with the column name inside this frame; the engine's error
        // follows "Error=", and the next check makes sure it is not empty.
        const QString prefix = QStringLiteral("修改表结构(") + column + QStringLiteral(")错误,Error=");
        QVERIFY2(data.dialogs.lastText().startsWith(prefix), qPrintable(data.dialogs.lastText()));
        QVERIFY(data.dialogs.lastText().size() > prefix.size());
        // The upgrade progress advances on failure too.
        QCOMPARE(progress, QStringList{QStringLiteral("升级表存储结构...") + table});
    }

    // A column added to a table keeps the rows it has and reads empty in them.
    void addColumnKeepsRows()
    {
        test::TestData data;
        QVERIFY(data.open());
        const int before = data.core->store().countRows(QStringLiteral("NameDict"));
        // Called with only the table and the column; every existing row then holds NULL in the new
        // column, so the null count equals the row count.
        QVERIFY(data.core->store().aAddColumn(QStringLiteral("NameDict"), QStringLiteral("备注2")));
        QCOMPARE(data.core->store().countRows(QStringLiteral("NameDict")), before);
        QCOMPARE(data.scalar(QStringLiteral("select count(*) from NameDict where 备注2 is null")).toInt(), before);
    }

    // --- createTableIfMissing ---

    void createTableOnce()
    {
        test::TestData data;
        QVERIFY(data.open());
        const QString create = QStringLiteral("create table Extra (Id integer, Name text)");
        QVERIFY(!data.core->store().aIFExistsColumn(QStringLiteral("Extra"), QStringLiteral("Name")));
        // The call returns true after the statement has created the table.
        QVERIFY(data.core->store().createTableIfMissing(QStringLiteral("Extra"), create));
        QVERIFY(data.core->store().aIFExistsColumn(QStringLiteral("Extra"), QStringLiteral("Name")));
        QVERIFY(data.exec(QStringLiteral("insert into Extra (Name) values ('kept')")));
        // Present now: the statement is not run again (it would fail) and the row stays.
        QVERIFY(data.core->store().createTableIfMissing(QStringLiteral("Extra"), create));
        QCOMPARE(data.scalar(QStringLiteral("select Name from Extra")).toString(), QStringLiteral("kept"));
        // An existing table of the data file is present too, whatever the statement.
        QVERIFY(data.core->store().createTableIfMissing(QStringLiteral("MatchColumn"), QStringLiteral("nonsense")));
        QVERIFY(data.dialogs.shown.isEmpty());
    }

    void createTableFails()
    {
        test::TestData data;
        QVERIFY(data.open());
        // A misspelled statement fails and shows one dialog holding the prefix and the table name
        // only.
        QVERIFY(!data.core->store().createTableIfMissing(QStringLiteral("Broken"), QStringLiteral("create tabel")));
        QCOMPARE(data.dialogs.texts(), QStringList{QStringLiteral("创建表格失败Broken")});
    }

    // --- template numbers and the batch-print list ---

    void newTemplateId_data()
    {
        QTest::addColumn<QList<int>>("existing");
        QTest::addColumn<int>("expected");
        // With no templates the first number is 1.
        QTest::newRow("empty catalogue") << QList<int>{} << 1;
        // The new number is one above the highest, so {3, 7} gives 8 and the gap below 7 is not
        // reused.
        QTest::newRow("3 and 7") << QList<int>{3, 7} << 8;
        QTest::newRow("one template") << QList<int>{1} << 2;
    }
    void newTemplateId()
    {
        QFETCH(QList<int>, existing);
        QFETCH(int, expected);
        test::TestData data;
        QVERIFY(data.open());
        // The default templates are removed first so that only the listed numbers exist.
        QVERIFY(data.exec(QStringLiteral("delete from CKTypeTable")));
        for (int id : existing)
            QVERIFY(data.exec(QStringLiteral("insert into CKTypeTable (CheckTypeID, TypeName) values (?, ?)"),
                              {id, QStringLiteral("T%1").arg(id)}));
        QCOMPARE(data.core->store().newTemplateId(), expected);
    }

    // The template number is the catalogue's key: given by the program, never twice.
    void templateNumberIsAKey()
    {
        test::TestData data;
        QVERIFY(data.open());
        // Start from an empty catalogue: the default templates hold the low numbers.
        QVERIFY(data.exec(QStringLiteral("delete from CKTypeTable")));
        QVERIFY(data.exec(QStringLiteral("insert into CKTypeTable (CheckTypeID, TypeName) values (5, 'a')")));
        QSqlQuery q(data.db());
        // A second row with the number 5 is refused.
        QVERIFY(!q.exec(QStringLiteral("insert into CKTypeTable (CheckTypeID, TypeName) values (5, 'b')")));
        // A row without a number is refused, so the program must supply one, for example from
        // newTemplateId.
        QVERIFY(!q.exec(QStringLiteral("insert into CKTypeTable (TypeName) values ('c')")));
        QCOMPARE(data.core->store().countRows(QStringLiteral("CKTypeTable")), 1);
        // The one remaining number is 5, so the next is 6.
        QCOMPARE(data.core->store().newTemplateId(), 6);
    }

    void clearReceiverListRestartsNumbers()
    {
        test::TestData data;
        QVERIFY(data.open());
        // The three inserts take IDs 1, 2 and 3 automatically.
        for (int i = 0; i < 3; ++i)
            QVERIFY(data.exec(QStringLiteral("insert into ReceiverList (全称) values (?)"), {QStringLiteral("r%1").arg(i)}));
        QCOMPARE(data.scalar(QStringLiteral("select max(ID) from ReceiverList")).toInt(), 3);
        // clearReceiverList empties the table and restarts its numbering, so the next insert gets
        // ID 1 again.
        QVERIFY(data.core->store().clearReceiverList());
        QCOMPARE(data.core->store().countRows(QStringLiteral("ReceiverList")), 0);
        QVERIFY(data.exec(QStringLiteral("insert into ReceiverList (全称) values (?)"), {QStringLiteral("新")}));
        QCOMPARE(data.scalar(QStringLiteral("select ID from ReceiverList where 全称='新'")).toInt(), 1);
        QVERIFY(data.dialogs.shown.isEmpty());
    }

    // Clearing restarts only the batch-print list's numbers.
    void clearReceiverListLeavesOtherCounters()
    {
        test::TestData data;
        QVERIFY(data.open());
        // DataKDDTable's 流水号 is numbered automatically; this row takes 1, and deleting it does not
        // reset the counter.
        QVERIFY(data.exec(QStringLiteral("insert into DataKDDTable (模板种类) values ('a')")));
        QVERIFY(data.exec(QStringLiteral("delete from DataKDDTable")));
        QVERIFY(data.core->store().clearReceiverList());
        QVERIFY(data.exec(QStringLiteral("insert into DataKDDTable (模板种类) values ('b')")));
        // Had clearing reset this counter too, the new row would get 1 instead of 2.
        QCOMPARE(data.scalar(QStringLiteral("select 流水号 from DataKDDTable")).toInt(), 2);
    }

    // --- Jet's val() ---

    void jetVal_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("digits then letters") << "12abc" << 12.0;
        // Spaces are skipped anywhere among the digits: " 1 2 3" gives 123.
        QTest::newRow("blanks inside") << " 1 2 3" << 123.0;
        // Tabs and line feeds are skipped in the same way.
        QTest::newRow("tab and line feed") << "\t4\n5" << 45.0;
        // A sign, digits and one point are read, and reading stops at the first other character.
        QTest::newRow("negative decimal") << "-12.5x" << -12.5;
        QTest::newRow("leading point") << ".5" << 0.5;
        QTest::newRow("negative leading point") << "-.25" << -0.25;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("blanks only") << "   " << 0.0;
        QTest::newRow("sign only") << "-" << 0.0;
        QTest::newRow("point only") << "." << 0.0;
        // An exponent is read after e, and also after D as in the next row: 2D2 gives 200.
        QTest::newRow("exponent") << "1e3" << 1000.0;
        QTest::newRow("exponent d") << "2D2" << 200.0;
        QTest::newRow("negative exponent") << "5e-1" << 0.5;
        // An exponent marker with no digits after it is dropped, leaving 7.
        QTest::newRow("exponent without digits") << "7e" << 7.0;
        // A comma ends the number, so "1,234" gives 1.
        QTest::newRow("comma stops") << "1,234" << 1.0;
        // "&H" reads hexadecimal digits in either case: 1F gives 31, and ff gives 255.
        QTest::newRow("hexadecimal") << "&H1F" << 31.0;
        QTest::newRow("hexadecimal lower case") << "&hff" << 255.0;
        // "&O" reads octal digits: 17 gives 15.
        QTest::newRow("octal") << "&O17" << 15.0;
        // Reading stops at 8, which is not an octal digit, so only 7 counts.
        QTest::newRow("octal stops at 8") << "&O78" << 7.0;
        // A second point ends the number.
        QTest::newRow("second point stops") << "12.5.6" << 12.5;
        QTest::newRow("plus sign") << "+7" << 7.0;
        QTest::newRow("currency text") << "12.5元" << 12.5;
        // Only ASCII digits count, so full-width digits give 0.
        QTest::newRow("full-width digits") << "１２" << 0.0;
        // A leading character that is neither a blank, a sign, a point nor a digit gives 0.
        QTest::newRow("currency sign first") << "￥12" << 0.0;
    }
    void jetVal()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        // QCOMPARE compares the two doubles with fuzzy equality.
        QCOMPARE(store::jetVal(text), value);
    }

    // --- SQL functions ---

    void sqlFunctions_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariant>("expected");
        // The SQL function val gives the same results as jetVal, here 12.5 for text with a
        // currency character after it.
        QTest::newRow("val text") << "select val('12.5元')" << QVariant(12.5);
        QTest::newRow("val empty") << "select val('')" << QVariant(0.0);
        QTest::newRow("val number") << "select val(42)" << QVariant(42.0);
        // NULL gives NULL, checked through "is null", which yields 1.
        QTest::newRow("val null") << "select val(null) is null" << QVariant(1);
        QTest::newRow("ucase") << "select ucase('abc')" << QVariant(QStringLiteral("ABC"));
        QTest::newRow("ucase null") << "select ucase(null) is null" << QVariant(1);
        QTest::newRow("lcase") << "select lcase('AbC')" << QVariant(QStringLiteral("abc"));
        // len counts characters, not bytes, so two Chinese characters give 2.
        QTest::newRow("len chinese") << "select len('中文')" << QVariant(2);
        QTest::newRow("len mixed") << "select len('ab中')" << QVariant(3);
        QTest::newRow("len empty") << "select len('')" << QVariant(0);
        // A number argument is counted by its digits: 123 gives 3.
        QTest::newRow("len number") << "select len(123)" << QVariant(3);
    }
    void sqlFunctions()
    {
        QFETCH(QString, sql);
        QFETCH(QVariant, expected);
        test::TestData data;
        QVERIFY(data.open());
        QSqlQuery q(data.db());
        QVERIFY(q.exec(sql));
        QVERIFY(q.next());
        if (expected.typeId() == QMetaType::Double)
            QCOMPARE(q.value(0).toDouble(), expected.toDouble());
        else if (expected.typeId() == QMetaType::Int)
            QCOMPARE(q.value(0).toInt(), expected.toInt());
        else
            QCOMPARE(q.value(0).toString(), expected.toString());
    }

    // History totals sum val() over text amounts, empty text and NULL rows included.
    void sumOfVal()
    {
        test::TestData data;
        QVERIFY(data.open());
        // The sum is 12.5 + 0 + 3 + 10 + 0 = 25.5; the NULL row gives NULL, which sum leaves out.
        const QVariantList amounts{QStringLiteral("12.5"), QStringLiteral(""), QVariant(), QStringLiteral("3元"),
                                   QStringLiteral(" 1 0"), QStringLiteral("abc")};
        for (const QVariant &a : amounts)
            QVERIFY(data.exec(QStringLiteral("insert into DataKDDTable (总费用) values (?)"), {a}));
        QCOMPARE(data.scalar(QStringLiteral("select sum(val(总费用)) from DataKDDTable")).toDouble(), 25.5);
        // Empty text is dropped by <>'' and the NULL row by the NULL comparison, neither of which
        // adds anything to the sum, so the total stays 25.5.
        QCOMPARE(data.scalar(QStringLiteral("select sum(val(总费用)) from DataKDDTable where 总费用<>''")).toDouble(),
                 25.5);
        // Only 12.5 exceeds 10; " 1 0" reads as 10, which is not greater than 10.
        QCOMPARE(data.scalar(QStringLiteral("select count(*) from DataKDDTable where val(总费用) > 10")).toInt(), 1);
    }

    // Functions are registered on every connection the core opens, not only the first.
    void functionsOnSecondCore()
    {
        test::TestData first;
        test::TestData second;
        QVERIFY(first.open());
        QVERIFY(second.open());
        // The second core's connection must have its own registration of the functions.
        QCOMPARE(second.scalar(QStringLiteral("select val('&H10')")).toDouble(), 16.0);
        QCOMPARE(first.scalar(QStringLiteral("select ucase('x')")).toString(), QStringLiteral("X"));
    }

    // A name typed wrong in double quotes is an error, never a text value.
    void doubleQuotedNameIsNeverText()
    {
        test::TestData data;
        QVERIFY(data.open());
        QSqlQuery q(data.db());
        // If the quoted name were read as text, the comparison would hold on every row; the failed
        // exec shows the name is read as a column.
        QVERIFY(!q.exec(QStringLiteral("select count(*) from coins where \"NoSuchColumn\" = 'NoSuchColumn'")));
        // Double quotes around a real column work, and coins holds one row for 人民币.
        QVERIFY(q.exec(QStringLiteral("select count(*) from coins where \"币种\" = '人民币'")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
    }

    // --- default-data loader ---

    void splitLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("values");
        // Tabs split the values.
        QTest::newRow("plain") << "a\tb\tc" << QStringList{"a", "b", "c"};
        // Two tabs give three empty values.
        QTest::newRow("empty values") << "\t\t" << QStringList{"", "", ""};
        // The escape \t becomes a tab inside the value instead of splitting it.
        QTest::newRow("escaped tab") << "\\t订单编号\tx" << QStringList{"\t订单编号", "x"};
        QTest::newRow("escaped line feed") << "a\\nb" << QStringList{"a\nb"};
        QTest::newRow("escaped backslash") << "a\\\\t" << QStringList{"a\\t"};
        // A lone backslash at the end is kept as it is.
        QTest::newRow("trailing backslash") << "a\\" << QStringList{"a\\"};
    }
    void splitLine()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, values);
        QCOMPARE(store::DefaultData::splitLine(line), values);
    }

    void loadFolder()
    {
        EmptySchema schema;
        QVERIFY2(schema.error().isEmpty(), qPrintable(schema.error()));
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath(QStringLiteral("coins.tsv")),
                          "# comment line\r\n币种\t缩写\t顺序\r\n\r\n甲币\tJ\\tB\t5\r\n乙币\t\t0\n丙币\tC\t\n"));
        // load returns an empty string when every file loads.
        QCOMPARE(store::DefaultData::load(schema.db(), dir.path()), QString());
        QSqlQuery q(schema.db());
        // In descending order the values 5 and 0 come first and the NULL of 丙币 comes last.
        QVERIFY(q.exec(QStringLiteral("select 币种, 缩写, 顺序 from coins order by 顺序 desc")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("甲币"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("J\tB"));
        QCOMPARE(q.value(2).toInt(), 5);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("乙币"));
        // Empty text stays text; an empty number is no number.
        QVERIFY(!q.value(1).isNull());
        QCOMPARE(q.value(1).toString(), QString());
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("丙币"));
        QVERIFY(q.value(2).isNull());
        QVERIFY(!q.next());
    }

    void loadFolderErrors_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("errorStart");
        // A file whose name, without .tsv, names no table is reported by file name.
        QTest::newRow("unknown table") << "NoTable.tsv" << QByteArray("a\n1\n") << "NoTable.tsv: no such table";
        QTest::newRow("unknown column") << "coins.tsv" << QByteArray("币种\t汇率\n人民币\t1\n")
                                        << "coins.tsv: unknown column 汇率";
        QTest::newRow("too few values") << "coins.tsv" << QByteArray("币种\t缩写\n人民币\tCNY\n美元\n")
                                        << "coins.tsv:3: 1 values for 2 columns";
    }
    void loadFolderErrors()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, content);
        QFETCH(QString, errorStart);
        EmptySchema schema;
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath(fileName), content));
        const QString error = store::DefaultData::load(schema.db(), dir.path());
        QVERIFY2(error.startsWith(errorStart), qPrintable(error));
    }

    // The compiled-in files all load into an empty schema.
    void builtInDataLoads()
    {
        EmptySchema schema;
        // The compiled-in data gives MatchColumn its 35 rows, the same count that countRows
        // expects.
        QCOMPARE(store::DefaultData::load(schema.db()), QString());
        QSqlQuery q(schema.db());
        QVERIFY(q.exec(QStringLiteral("select count(*) from MatchColumn")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 35);
    }

    // --- the data directory ---

    void dataDirectoryPaths()
    {
        // ".." is resolved and the root ends in a slash; every other path is built on that root.
        const store::DataDirectory dir(QStringLiteral("/srv/moque/../bills"));
        QCOMPARE(dir.root(), QStringLiteral("/srv/bills/"));
        QCOMPARE(dir.dataFile(), QStringLiteral("/srv/bills/Data/EPData.ini"));
        QCOMPARE(dir.packageSkeleton(), QStringLiteral("/srv/bills/Data/Template.a01"));
        QCOMPARE(dir.imageDir(), QStringLiteral("/srv/bills/Image/"));
        QCOMPARE(dir.cacheDir(), QStringLiteral("/srv/bills/Temp/CheckIni/"));
        QCOMPARE(dir.configIni(), QStringLiteral("/srv/bills/Config.ini"));
        QCOMPARE(dir.debugIni(), QStringLiteral("/srv/bills/Debug.ini"));
    }

    void resolveDataDirectory_data()
    {
        QTest::addColumn<QString>("explicitDir");
        QTest::addColumn<bool>("portableData");
        QTest::addColumn<QString>("expected"); // "exe", "home" or a path
        // A directory given explicitly wins and gets a trailing slash.
        QTest::newRow("given on the command line") << "/tmp/given" << true << "/tmp/given/";
        // A Data folder next to the executable makes the executable's directory the root.
        QTest::newRow("portable install") << "" << true << "exe";
        // An option that holds only blanks counts as not given.
        QTest::newRow("blank option is not given") << "  " << true << "exe";
        // Without a Data folder the root is a per-user directory under the home directory.
        QTest::newRow("per-user directory") << "" << false << "home";
    }
    void resolveDataDirectory()
    {
        QFETCH(QString, explicitDir);
        QFETCH(bool, portableData);
        QFETCH(QString, expected);
        QTemporaryDir exe;
        // The Data folder is made only for portable rows, and its presence is what leads resolve
        // to choose the executable's directory.
        if (portableData)
            QVERIFY(QDir(exe.path()).mkdir(QStringLiteral("Data")));
        const store::DataDirectory dir = store::DataDirectory::resolve(explicitDir, exe.path());
        if (expected == QLatin1String("exe"))
            expected = exe.path() + QLatin1Char('/');
        else if (expected == QLatin1String("home"))
            expected = QDir::homePath() + QStringLiteral("/.local/share/moque/");
        QCOMPARE(dir.root(), expected);
    }
};

QTEST_GUILESS_MAIN(TestStore)
#include "test_store.moc"
