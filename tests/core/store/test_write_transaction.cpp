#include "store/Database.h"
#include "store/WriteTransaction.h"

#include "support/TestData.h"
#include "support/WriteLockHolder.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace moque;

namespace {

// A data file with one table, opened with the given wait for other programs.
struct LockedFile
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("EPData.ini"));
    store::Database db;

    bool open(int busyWait)
    {
        return test::execOnFile(path, {QStringLiteral("create table t (v text)")})
               && db.open(path, QStringLiteral("writer"), busyWait);
    }
    int rows()
    {
        QSqlQuery q(db.db());
        return q.exec(QStringLiteral("select count(*) from t")) && q.next() ? q.value(0).toInt() : -1;
    }
};

} // namespace

class TestWriteTransaction : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A write that reads first waits for another program's write to end
    // instead of failing at once, and then lands.
    void waitsForAnotherProgramsWrite()
    {
        LockedFile file;
        QVERIFY(file.open(10000));
        test::WriteLockHolder holder;
        QVERIFY(holder.hold(file.path, 1500));
        QElapsedTimer waited;
        waited.start();
        store::WriteTransaction t(file.db.db());
        QVERIFY2(t.isOpen(), qPrintable(t.errorText()));
        QVERIFY(waited.elapsed() >= 500);
        QSqlQuery q(file.db.db());
        QVERIFY(q.exec(QStringLiteral("select count(*) from t")) && q.next());
        QVERIFY(q.exec(QStringLiteral("insert into t values ('a')")));
        QVERIFY2(t.commit(), qPrintable(t.errorText()));
        QVERIFY(holder.wait());
        QCOMPARE(file.rows(), 1);
    }

    // A lock held past the wait is reported as the file in use, named, never as damage.
    void lockHeldPastTheWaitIsInUse()
    {
        LockedFile file;
        QVERIFY(file.open(300));
        test::WriteLockHolder holder;
        QVERIFY(holder.hold(file.path, 3000));
        store::WriteTransaction t(file.db.db());
        QVERIFY(!t.isOpen());
        QVERIFY(t.busy());
        QCOMPARE(t.errorText(), store::busyMessage(file.path));
        QVERIFY(t.errorText().startsWith(QStringLiteral("数据文件正被其他程序使用")));
        QVERIFY(holder.wait());
    }

    // Leaving the scope without a commit takes every write back.
    void uncommittedWritesRollBack()
    {
        LockedFile file;
        QVERIFY(file.open(1000));
        {
            store::WriteTransaction t(file.db.db());
            QVERIFY(t.isOpen());
            QSqlQuery q(file.db.db());
            QVERIFY(q.exec(QStringLiteral("insert into t values ('a')")));
        }
        QCOMPARE(file.rows(), 0);
        // and the file is free for the next writer
        store::WriteTransaction next(file.db.db());
        QVERIFY(next.isOpen());
        QVERIFY(next.commit());
    }
};

QTEST_GUILESS_MAIN(TestWriteTransaction)
#include "test_write_transaction.moc"
