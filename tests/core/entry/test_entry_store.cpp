/*
 * Exercises BillStore against the test data file through its insert, update, load and exists calls
 * on DataKDDTable. The cases cover rows of awkward text, a placeholder receiver, a read-only
 * connection, an exclusive lock held by a second connection, and a write lock held by another
 * program that BillState::finishSave must wait out. initTestCase opens the shared TestData once,
 * and init deletes every row before each test, so every test starts from an empty table.
 * ExtraConnection opens a second QSQLITE connection on the same file with chosen connect options,
 * so a store can be driven through it while the main connection stays as it is.
 */
#include "entry/BillKind.h"
#include "entry/BillState.h"
#include "entry/BillStore.h"
#include "entry/BillValues.h"
#include "support/TestData.h"
#include "support/WriteLockHolder.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace moque;
using namespace moque::entry;

namespace {

// A row with a different, awkward text in every saved column.
QHash<QString, QString> awkwardRow(const QString &seed)
{
    QHash<QString, QString> row;
    int i = 0;
    // Cycles four kinds of text over the waybill kind's saved columns, so neighbouring columns get
    // different kinds: quotes in two scripts, mixed line endings, a 2000-character run, and text
    // shaped like SQL that must be stored as plain data. The fifth column (i = 4) wraps back to
    // case 0.
    for (const QString &column : saveColumns(waybillKind().fields)) {
        QString text;
        switch (i++ % 4) {
        case 0: text = QStringLiteral("O'Brien \"引号\" ") + seed; break;
        case 1: text = QStringLiteral("第一行\r\n第二行\n第三行") + seed; break;
        // This case takes no seed, so every fourth column holds the same 2000 characters whatever
        // the seed, and only the other columns tell two rows apart.
        case 2: text = QString(2000, QChar(u'长')); break;
        default: text = QStringLiteral("'); drop table DataKDDTable; --") + seed; break;
        }
        row.insert(column, text);
    }
    // QHash::insert replaces any value the loop gave this key, so the date column always holds a
    // well-formed date.
    row.insert(QStringLiteral("寄件日期"), QStringLiteral("2026-05-06"));
    return row;
}

// A second connection to the data file with extra connect options; removed on destruction.
struct ExtraConnection
{
    // Kept so the destructor removes the same registration that addDatabase made.
    QString name;
    QSqlDatabase db;
    ExtraConnection(const QString &file, const QString &connectName, const QString &options) : name(connectName)
    {
        // Registering under its own name leaves TestData's connection untouched.
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        // Options are set before open, because QSQLITE applies connect options when it opens the
        // file.
        db.setConnectOptions(options);
        // The result of open is not checked here; each test checks db.isOpen() itself.
        db.open();
    }
    ~ExtraConnection()
    {
        db.close();
        // The handle is dropped before removeDatabase, because Qt warns when a connection is
        // removed while a QSqlDatabase still refers to it.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
};

} // namespace

class TestEntryStore : public QObject
{
    Q_OBJECT

private:
    // Shared data file and connection, opened once in initTestCase and used by every test.
    test::TestData data;
    // Counts rows with plain SQL rather than through BillStore, so a test sees what actually
    // reached the table.
    int rows() { return data.scalar(QStringLiteral("select count(*) from DataKDDTable")).toInt(); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(data.open()); }
    // Runs before every test function, so each test starts from an empty table.
    void init() { QVERIFY(data.exec(QStringLiteral("delete from DataKDDTable"))); }

    void everyColumnRoundTrips()
    {
        BillStore store(data.db());
        const QHash<QString, QString> row = awkwardRow(QStringLiteral("一"));
        QString error;
        // insert gives the new row's number, or nothing with the reason written into error.
        const std::optional<int> id = store.insert(row, &error);
        QVERIFY2(id.has_value(), qPrintable(error));
        QVERIFY(*id > 0);
        QCOMPARE(rows(), 1);
        const std::optional<QHash<QString, QString>> loaded = store.load(*id);
        QVERIFY(loaded.has_value());
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            QVERIFY2(loaded->value(it.key()) == it.value(), qPrintable(it.key()));
        // The 流水号 column loads as the decimal text of the number that insert returned.
        QCOMPARE(loaded->value(QStringLiteral("流水号")), QString::number(*id));
    }

    void newRowsGetNewNumbers()
    {
        BillStore store(data.db());
        const std::optional<int> a = store.insert(awkwardRow(QStringLiteral("a")));
        const std::optional<int> b = store.insert(awkwardRow(QStringLiteral("b")));
        QVERIFY(a && b);
        // Only the order of the numbers is checked, not that they are consecutive.
        QVERIFY(*b > *a);
    }

    void updateKeepsNumber()
    {
        BillStore store(data.db());
        const int id = *store.insert(awkwardRow(QStringLiteral("一")));
        const QHash<QString, QString> changed = awkwardRow(QStringLiteral("二"));
        QString error;
        // update writes into the row with that number and adds no row, as the count of 1 shows.
        QVERIFY2(store.update(id, changed, &error), qPrintable(error));
        QCOMPARE(rows(), 1);
        const QHash<QString, QString> loaded = *store.load(id);
        for (auto it = changed.cbegin(); it != changed.cend(); ++it)
            QVERIFY2(loaded.value(it.key()) == it.value(), qPrintable(it.key()));
        QCOMPARE(loaded.value(QStringLiteral("流水号")), QString::number(id));
    }

    void updateOfMissingRowFails()
    {
        BillStore store(data.db());
        QString error;
        // No row has the number 999 because init emptied the table; update must fail with a reason
        // rather than create the row.
        QVERIFY(!store.update(999, {{QStringLiteral("备注"), QStringLiteral("x")}}, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(rows(), 0);
        QVERIFY(!store.exists(999));
        QVERIFY(!store.load(999).has_value());
    }

    void unknownColumnIsRefused()
    {
        BillStore store(data.db());
        QString error;
        // One known column and one unknown: the whole row is refused, the error names the unknown
        // column, and nothing is written.
        QVERIFY(!store.insert({{QStringLiteral("备注"), QStringLiteral("x")}, {QStringLiteral("无此列"), QStringLiteral("y")}},
                              &error));
        QVERIFY(error.contains(QStringLiteral("无此列")));
        QCOMPARE(rows(), 0);
    }

    void placeholderReceiverSavesEmpty()
    {
        BillStore store(data.db());
        BillInput in;
        // billRow builds the saved row from the controls; a receiver control holding the
        // placeholder text must save as an empty 收件单位.
        in.controls.insert(QStringLiteral("zdSKR"), receiverPlaceholder());
        in.date = QDate(2026, 1, 1);
        const int id = *store.insert(billRow(waybillKind().fields, in));
        QCOMPARE(store.load(id)->value(QStringLiteral("收件单位")), QString());
        // The check is repeated in SQL because = '' matches only an empty string, so the column
        // holds empty text and not a null.
        QCOMPARE(data.scalar(QStringLiteral("select count(*) from DataKDDTable where 收件单位 = ''")).toInt(), 1);
    }

    void readOnlyDatabaseWritesNothing()
    {
        if (test::onServer())
            QSKIP("a data file's own condition: the server has no file to hold");
        BillStore writable(data.db());
        const int id = *writable.insert(awkwardRow(QStringLiteral("原")));
        // The second connection is read-only and opens on the same file after a row has been
        // written through the writable one.
        ExtraConnection ro(data.core->dir().dataFile(), QStringLiteral("entry_readonly"),
                           QStringLiteral("QSQLITE_OPEN_READONLY"));
        QVERIFY(ro.db.isOpen());
        BillStore store(ro.db);
        QString error;
        QVERIFY(!store.insert(awkwardRow(QStringLiteral("新")), &error).has_value());
        QVERIFY(!error.isEmpty());
        error.clear();
        QVERIFY(!store.update(id, {{QStringLiteral("备注"), QStringLiteral("改")}}, &error));
        QVERIFY(!error.isEmpty());
        // Both the row count and the 备注 value read back through the writable store show that
        // nothing changed.
        QCOMPARE(rows(), 1);
        QCOMPARE(writable.load(id)->value(QStringLiteral("备注")), awkwardRow(QStringLiteral("原")).value(QStringLiteral("备注")));
    }

    void lockedDatabaseWritesNothing()
    {
        if (test::onServer())
            QSKIP("a data file's own condition: the server has no file to hold");
        ExtraConnection other(data.core->dir().dataFile(), QStringLiteral("entry_locked"),
                              QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        QVERIFY(other.db.isOpen());
        QSqlQuery lock(data.db());
        // begin exclusive on the main connection holds the file, so the other connection cannot
        // write.
        QVERIFY(lock.exec(QStringLiteral("begin exclusive")));
        BillStore store(other.db);
        QString error;
        const std::optional<int> id = store.insert(awkwardRow(QStringLiteral("锁")), &error);
        // The lock is released before any check, so a failing QVERIFY cannot return early and
        // leave the file locked for later tests.
        QVERIFY(lock.exec(QStringLiteral("rollback")));
        QVERIFY(!id.has_value());
        QVERIFY(!error.isEmpty());
        QCOMPARE(rows(), 0);
        // The connection is usable again once the lock is gone.
        QVERIFY(store.insert(awkwardRow(QStringLiteral("再"))).has_value());
    }

    // A waybill saved while another program writes the data file waits for it
    // and lands: a new bill, and a saved bill written over.
    void saveWaitsForAnotherProgram_data()
    {
        // With saved false the timed save makes a new bill; with true a bill is saved first, so
        // the timed save writes over it.
        QTest::addColumn<bool>("saved");
        QTest::newRow("new bill") << false;
        QTest::newRow("saved bill") << true;
    }
    void saveWaitsForAnotherProgram()
    {
        if (test::onServer())
            QSKIP("a data file's own condition: the server has no file to hold");
        QFETCH(bool, saved);
        BillStore store(data.db());
        BillState state;
        // A template is chosen on the state before any save is made.
        state.templateChosen(QStringLiteral("顺丰速运"));
        if (saved)
            QVERIFY(state.finishSave(store, awkwardRow(QStringLiteral("原")), data.dialogs));
        // The first save's dialogs are cleared, so a failure message shows only the timed save's
        // dialog texts.
        data.dialogs.clear();

        test::WriteLockHolder holder;
        // The holder takes a write lock on the data file from outside this connection; the save
        // that follows has to wait until it is released.
        QVERIFY(holder.hold(data.core->dir().dataFile(), 2500));
        QElapsedTimer waited;
        waited.start();
        const QHash<QString, QString> row = awkwardRow(QStringLiteral("等"));
        QVERIFY2(state.finishSave(store, row, data.dialogs), qPrintable(data.dialogs.texts().join(QLatin1Char('\n'))));
        // QElapsedTimer counts milliseconds, so the save must have blocked for at least a second
        // rather than failing at once.
        QVERIFY(waited.elapsed() >= 1000);
        // wait lets the holder finish, so the lock is gone before the table is counted.
        QVERIFY(holder.wait());
        QCOMPARE(rows(), 1);
        // checkId is the bill number the state now holds; in the saved case a single row shows
        // that the first bill was written over and not duplicated.
        QCOMPARE(store.load(state.checkId())->value(QStringLiteral("备注")), row.value(QStringLiteral("备注")));
    }
};

// Runs the tests without creating a GUI application object.
QTEST_GUILESS_MAIN(TestEntryStore)
#include "test_entry_store.moc"
