// One description of the tables makes them on both engines: a SQLite file and
// a PostgreSQL server started for the test. The same statements then behave
// alike on both: numbers the engine gives, text compared without regard to
// letter case, text longer than its declared size kept, keys kept unique.

#include "store/DefaultData.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "support/PostgresServer.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <algorithm>
#include <memory>

using namespace moque;
using store::ColumnKind;
using store::Engine;

Q_DECLARE_METATYPE(moque::store::Engine)

namespace {

// A new empty database of the engine, on a connection of its own, removed with the object.
class EmptyDatabase
{
public:
    EmptyDatabase(Engine engine, test::PostgresServer &server, const QTemporaryDir &dir)
        : m_name(QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        if (engine == Engine::Sqlite) {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
            db.setDatabaseName(dir.filePath(m_name + QStringLiteral(".db")));
        } else {
            const QString database = QStringLiteral("t_") + QString(m_name).remove(QLatin1Char('-'));
            if (!server.createDatabase(database)) {
                m_error = server.errorText();
                return;
            }
            server.connection(m_name, database);
        }
        QSqlDatabase db = QSqlDatabase::database(m_name);
        if (!db.isOpen()) {
            m_error = db.lastError().text();
            return;
        }
        m_error = store::setUpEngine(db);
    }
    ~EmptyDatabase()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }

    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    QString errorText() const { return m_error; }

private:
    QString m_name;
    QString m_error;
};

// A table with a column of every kind.
store::TableDef everyKind()
{
    return {QStringLiteral("KindTable"),
            {{QStringLiteral("流水号"), ColumnKind::Counter, 0, {}},
             {QStringLiteral("CheckTypeID"), ColumnKind::Key, 0, {}},
             {QStringLiteral("XMove"), ColumnKind::Long, 0, QStringLiteral("0")},
             {QStringLiteral("单位名称"), ColumnKind::Text, 20, {}},
             {QStringLiteral("开票日期"), ColumnKind::Date, 0, {}},
             {QStringLiteral("Img_Bytes"), ColumnKind::Binary, 0, {}},
             {QStringLiteral("Ini_Text"), ColumnKind::Memo, 0, {}}}};
}

// Every row of the table as one line of text, in a stable order.
QStringList rowsOf(QSqlDatabase db, const store::TableDef &table)
{
    QStringList rows;
    QSqlQuery q(db);
    QStringList columns = table.columnNames();
    for (QString &c : columns)
        c = store::quoteIdentifier(c);
    if (!q.exec(QStringLiteral("select %1 from %2").arg(columns.join(QLatin1Char(',')), table.name)))
        return {QStringLiteral("error: ") + q.lastError().text()};
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << (q.isNull(i) ? QStringLiteral("<null>") : q.value(i).toString());
        rows << values.join(QLatin1Char('\t'));
    }
    rows.sort();
    return rows;
}

QVariant scalar(QSqlDatabase db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec() || !q.next())
        return QStringLiteral("error: ") + q.lastError().text();
    return q.value(0);
}

bool insert(QSqlDatabase db, int key, const QString &name, const QString &date, const QVariant &bytes = {},
            const QString &memo = {}, QString *error = nullptr)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("insert into KindTable (CheckTypeID, 单位名称, 开票日期, Img_Bytes, Ini_Text) "
                             "values (?, ?, ?, ?, ?)"));
    for (const QVariant &v : QVariantList{key, name, date, bytes, memo})
        q.addBindValue(v);
    const bool ok = q.exec();
    if (!ok && error)
        *error = q.lastError().text();
    return ok;
}

} // namespace

class SchemaEnginesTest : public QObject
{
    Q_OBJECT

private:
    void engines()
    {
        QTest::addColumn<Engine>("engine");
        QTest::newRow("SQLite file") << Engine::Sqlite;
        QTest::newRow("PostgreSQL server") << Engine::Postgres;
    }

    std::unique_ptr<test::PostgresServer> m_server;
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        m_server = std::make_unique<test::PostgresServer>();
        QVERIFY2(m_server->isReady(), qPrintable(m_server->errorText()));
        QVERIFY(m_dir.isValid());
    }

    void everyTableIsMadeWithItsColumns_data() { engines(); }
    void everyTableIsMadeWithItsColumns()
    {
        QFETCH(Engine, engine);
        EmptyDatabase data(engine, *m_server, m_dir);
        QVERIFY2(data.errorText().isEmpty(), qPrintable(data.errorText()));
        QCOMPARE(store::engineOf(data.db()), engine);
        for (const QList<store::TableDef> *tables : {&store::dataFileTables(), &store::packageTables()}) {
            const QString error = store::createMissingTables(data.db(), *tables);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            for (const store::TableDef &table : *tables) {
                // The server folds the unquoted names' Latin letters to lower case.
                const bool folded = engine == Engine::Postgres;
                const QSqlRecord record = data.db().record(folded ? table.name.toLower() : table.name);
                QStringList made;
                for (int i = 0; i < record.count(); ++i)
                    made << record.fieldName(i);
                QStringList described = table.columnNames();
                if (folded) {
                    for (QString &name : described)
                        name = name.toLower();
                    // A list without a key is numbered by the server as SQLite numbers every row.
                    const bool keyed = std::any_of(table.columns.cbegin(), table.columns.cend(), [](const auto &c) {
                        return c.kind == ColumnKind::Counter || c.kind == ColumnKind::Key;
                    });
                    if (!keyed)
                        described << QStringLiteral("rowid");
                }
                QCOMPARE(made, described);
            }
        }
        // Made a second time, nothing changes and nothing fails.
        QCOMPARE(store::createMissingTables(data.db(), store::dataFileTables()), QString());
    }

    // The default data of a new data file, loaded into an empty server
    // database, is the same row for row; new rows are numbered after it.
    void defaultDataIsTheSameOnBothEngines()
    {
        EmptyDatabase file(Engine::Sqlite, *m_server, m_dir);
        EmptyDatabase server(Engine::Postgres, *m_server, m_dir);
        for (const EmptyDatabase *data : {&file, &server}) {
            QVERIFY2(data->errorText().isEmpty(), qPrintable(data->errorText()));
            QCOMPARE(store::createMissingTables(data->db(), store::dataFileTables()), QString());
            QCOMPARE(store::DefaultData::load(data->db()), QString());
        }
        int tablesWithRows = 0;
        for (const store::TableDef &table : store::dataFileTables()) {
            const QStringList rows = rowsOf(file.db(), table);
            tablesWithRows += rows.isEmpty() ? 0 : 1;
            QCOMPARE(rowsOf(server.db(), table), rows);
        }
        QVERIFY(tablesWithRows >= 9);
        for (const EmptyDatabase *data : {&file, &server}) {
            const int highest = scalar(data->db(), QStringLiteral("select max(ID) from ckControl")).toInt();
            QVERIFY(highest > 0);
            QSqlQuery q(data->db());
            QVERIFY2(q.exec(QStringLiteral("insert into ckControl (CheckTypeID, CtlName) values (1, 'extra')")),
                     qPrintable(q.lastError().text()));
            QCOMPARE(scalar(data->db(), QStringLiteral("select ID from ckControl where CtlName='extra'")).toInt(),
                     highest + 1);
        }
    }

    // The currencies are listed in the order they were added among equals,
    // also after one of them was changed.
    void listsKeepTheOrderRowsWereAddedIn_data() { engines(); }
    void listsKeepTheOrderRowsWereAddedIn()
    {
        QFETCH(Engine, engine);
        EmptyDatabase data(engine, *m_server, m_dir);
        QVERIFY2(data.errorText().isEmpty(), qPrintable(data.errorText()));
        QSqlDatabase db = data.db();
        QCOMPARE(store::createMissingTables(db, store::dataFileTables()), QString());
        QSqlQuery q(db);
        for (const QString &name : {QStringLiteral("乙元"), QStringLiteral("甲元"), QStringLiteral("丙元")})
            QVERIFY(q.exec(QStringLiteral("insert into coins (币种, 缩写, 顺序) values ('%1', 'X', 0)").arg(name)));
        QVERIFY(q.exec(QStringLiteral("update coins set 缩写='Y' where 币种='乙元'")));
        QVERIFY(q.exec(QStringLiteral("select 币种 from coins order by 顺序 desc, rowid")));
        QStringList order;
        while (q.next())
            order << q.value(0).toString();
        QCOMPARE(order, (QStringList{QStringLiteral("乙元"), QStringLiteral("甲元"), QStringLiteral("丙元")}));
    }

    void columnsBehaveAlike_data() { engines(); }
    void columnsBehaveAlike()
    {
        QFETCH(Engine, engine);
        EmptyDatabase data(engine, *m_server, m_dir);
        QVERIFY2(data.errorText().isEmpty(), qPrintable(data.errorText()));
        QSqlDatabase db = data.db();
        QCOMPARE(store::createMissingTables(db, {everyKind()}), QString());

        const QByteArray picture("\x89PNG\0\r\n\x1a\0\xff", 10);
        const QString longName = QStringLiteral("北京市朝阳区建国路八十八号现代城二号楼十层");
        QVERIFY(longName.size() > 20);
        QVERIFY(insert(db, 7, QStringLiteral("Acme Trading"), QStringLiteral("2024-03-05"), picture,
                       QStringLiteral("Memo Text")));
        QVERIFY(insert(db, 8, longName, QStringLiteral("2024-12-01")));

        // The engine numbers the rows from 1; a column not written takes its default.
        QCOMPARE(scalar(db, QStringLiteral("select 流水号 from KindTable where CheckTypeID=?"), {7}).toInt(), 1);
        QCOMPARE(scalar(db, QStringLiteral("select 流水号 from KindTable where CheckTypeID=?"), {8}).toInt(), 2);
        QCOMPARE(scalar(db, QStringLiteral("select XMove from KindTable where CheckTypeID=?"), {7}).toInt(), 0);
        // Text longer than its declared size is kept whole, as a PC's file keeps it.
        QCOMPARE(scalar(db, QStringLiteral("select 单位名称 from KindTable where CheckTypeID=?"), {8}).toString(),
                 longName);
        // Names and codes are found however their letters are typed, equal or contained.
        QCOMPARE(scalar(db, QStringLiteral("select CheckTypeID from KindTable where 单位名称=?"),
                        {QStringLiteral("acme TRADING")})
                     .toInt(),
                 7);
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from KindTable where 单位名称 like ?"),
                        {QStringLiteral("%ME tra%")})
                     .toInt(),
                 1);
        // Long text compares exactly.
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from KindTable where Ini_Text=?"),
                        {QStringLiteral("memo text")})
                     .toInt(),
                 0);
        // Dates are text in ISO order, so a period's bounds compare correctly.
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from KindTable where 开票日期 between ? and ?"),
                        {QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31")})
                     .toInt(),
                 1);
        // File bytes come back as they went in, zero bytes included.
        QCOMPARE(scalar(db, QStringLiteral("select Img_Bytes from KindTable where CheckTypeID=?"), {7}).toByteArray(),
                 picture);
        // A key the program gives stays unique.
        QString error;
        QVERIFY(!insert(db, 7, QStringLiteral("Other"), QStringLiteral("2024-01-01"), {}, {}, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from KindTable")).toInt(), 2);
    }
};

QTEST_GUILESS_MAIN(SchemaEnginesTest)
#include "test_schema_engines.moc"
