// The desktop program started as a user starts it, from a folder of its own.

#include "app/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestProgramStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void insideArchiveEndsAfterTheMessage()
    {
        QTemporaryDir parent;
        QVERIFY(parent.isValid());
        // An archive tool's temporary folder; the program finds its folder from its own file, so it is copied.
        const QString folder = parent.path() + QStringLiteral("/Rar$EXa4.812");
        QVERIFY(QDir().mkpath(folder));
        const QString program = folder + QStringLiteral("/moque");
        QVERIFY(QFile::copy(QStringLiteral(MOQUE_PROGRAM), program));

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("MOQUE_MESSAGES_TO_STDERR"), QStringLiteral("1"));
        p.setProcessEnvironment(env);
        p.start(program, {QStringLiteral("--data-dir"), parent.path() + QStringLiteral("/data")});
        const bool ended = p.waitForFinished(30000);
        if (!ended) {
            p.kill();
            p.waitForFinished();
        }
        QVERIFY2(ended, "the program kept running after the message");
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains(moque::app::insideArchiveMessage()));
    }
};

QTEST_GUILESS_MAIN(TestProgramStart)
#include "test_program_start.moc"
