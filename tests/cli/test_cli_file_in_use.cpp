// Another program holds the data file past the wait: moque-cli says so in one
// line on standard error and exits non-zero, the program says so in its
// message, and neither changes anything. Both meet the same held lock, so the
// long wait is sat out once.

#include "entry/BillState.h"
#include "entry/BillStore.h"
#include "store/Database.h"
#include "store/WriteTransaction.h"
#include "support/TestData.h"
#include "support/WriteLockHolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

using namespace moque;

class TestCliFileInUse : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lockHeldPastTheWait()
    {
        test::TestData data;
        QVERIFY(data.open());
        QVERIFY(data.exec(QStringLiteral("update configtable set cvalue='9.0' where cname='version'")));
        const QString file = data.core->dir().dataFile();
        const QString inUse = store::busyMessage(file);

        test::WriteLockHolder holder;
        QVERIFY(holder.hold(file, store::Database::busyWaitMs + 2500));
        QProcess cli;
        cli.start(QStringLiteral(MOQUE_CLI), {QStringLiteral("--data-dir"), data.root(), QStringLiteral("upgrade")});
        QVERIFY(cli.waitForStarted());

        entry::BillStore store(data.db());
        entry::BillState state;
        state.templateChosen(QStringLiteral("顺丰速运"));
        QElapsedTimer waited;
        waited.start();
        QVERIFY(!state.finishSave(store, {{QStringLiteral("收件单位"), QStringLiteral("甲")}}, data.dialogs));
        QVERIFY(waited.elapsed() >= store::Database::busyWaitMs - 1000);
        QCOMPARE(data.dialogs.texts(), QStringList{QStringLiteral("保存失败,错误信息：") + inUse});

        QVERIFY(cli.waitForFinished(60000));
        QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
        QCOMPARE(cli.exitCode(), 1);
        const QString err = QString::fromUtf8(cli.readAllStandardError());
        QCOMPARE(err, QStringLiteral("moque-cli: 升级失败，意外错误:") + inUse + QLatin1Char('\n'));
        QCOMPARE(cli.readAllStandardOutput(), QByteArray());
        QVERIFY(holder.wait());

        QCOMPARE(data.scalar(QStringLiteral("select count(*) from DataKDDTable")).toInt(), 0);
        QCOMPARE(data.scalar(QStringLiteral("select cvalue from configtable where cname='version'")).toString(),
                 QStringLiteral("9.0"));
    }
};

QTEST_GUILESS_MAIN(TestCliFileInUse)
#include "test_cli_file_in_use.moc"
