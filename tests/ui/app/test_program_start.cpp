// The desktop program started as a user starts it, from a folder of its own.

#include "app/AppVersion.h"
#include "app/ProgramFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// An X server of the test's own, so that the program's windows get the titles
// a desktop shows; stopped with the test.
class OwnXServer
{
public:
    // Tries display numbers 90 to 129 and skips any number whose lock file exists. On the first
    // free one it starts Xvfb and waits up to 10 s for its socket file. m_display is set only when
    // the socket exists and the process still runs, and that ends the loop. A server that dies is
    // stopped and the next number is tried.
    OwnXServer()
    {
        // Without Xvfb on the PATH the constructor returns at once, so display() stays empty and
        // the test skips.
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            return;
        for (int number = 90; number < 130 && m_display.isEmpty(); ++number) {
            const QString lock = QStringLiteral("/tmp/.X%1-lock").arg(number);
            // A lock file means some X server already holds that number.
            if (QFile::exists(lock))
                continue;
            // The server listens only on its local socket, with one 1366x768 screen at 24-bit
            // depth.
            m_server.start(QStringLiteral("Xvfb"), {QStringLiteral(":%1").arg(number), QStringLiteral("-screen"),
                                                    QStringLiteral("0"), QStringLiteral("1366x768x24"),
                                                    QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            // If the process cannot start at all, construction ends here with an empty display.
            if (!m_server.waitForStarted(5000))
                return;
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
            QElapsedTimer waited;
            waited.start();
            // The socket file appears only once the server accepts clients. qWait keeps the event
            // loop running while polling, and the loop ends early if Xvfb exits.
            while (!QFile::exists(socket) && m_server.state() == QProcess::Running && waited.elapsed() < 10000)
                QTest::qWait(50);
            // Both conditions are tested again because the wait may have ended by timeout or by
            // the process exiting.
            if (QFile::exists(socket) && m_server.state() == QProcess::Running)
                m_display = QStringLiteral(":%1").arg(number);
            else
                stop();
        }
    }
    // Stopping in the destructor keeps the server from outliving the test, even when a check
    // fails.
    ~OwnXServer() { stop(); }

    // Empty when no server could be started.
    QString display() const { return m_display; }

    // The names of the top-level windows, as xwininfo reads them.
    QStringList windowNames() const
    {
        // Lists the root window's children on this test's display and waits up to 10 s. The output
        // read below is whatever xwininfo wrote by then.
        QProcess info;
        info.start(QStringLiteral("xwininfo"), {QStringLiteral("-display"), m_display, QStringLiteral("-root"),
                                                QStringLiteral("-children")});
        info.waitForFinished(10000);
        QStringList names;
        // Matches lines such as `  0x400001 "Title": (` and captures the text between the quotes.
        // Lines without a quoted name do not match.
        static const QRegularExpression named(QStringLiteral("^\\s*0x[0-9a-f]+ \"(.*)\": \\("));
        for (const QString &line : QString::fromUtf8(info.readAllStandardOutput()).split(QLatin1Char('\n')))
            if (const QRegularExpressionMatch m = named.match(line); m.hasMatch())
                names << m.captured(1);
        return names;
    }

private:
    // Sends terminate and allows 5 s before kill; the last wait reaps the process. Once the server
    // has ended its state is NotRunning, so later calls do nothing.
    void stop()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(5000))
                m_server.kill();
            m_server.waitForFinished();
        }
    }

    // The Xvfb child process, owned by this object.
    QProcess m_server;
    // ":<number>" of the running server, or empty.
    QString m_display;
};

} // namespace

// Runs the built program, MOQUE_PROGRAM, as a child process and checks how it starts.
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
        // The offscreen platform needs no display. The message is read from standard error, where
        // MOQUE_MESSAGES_TO_STDERR is set to route it.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("MOQUE_MESSAGES_TO_STDERR"), QStringLiteral("1"));
        p.setProcessEnvironment(env);
        p.start(program, {QStringLiteral("--data-dir"), parent.path() + QStringLiteral("/data")});
        // Waits up to 30 s. A program still waiting on its message box would time out here and
        // fail the QVERIFY2 below.
        const bool ended = p.waitForFinished(30000);
        // The child is killed before the check so that a stuck program does not outlive the test.
        if (!ended) {
            p.kill();
            p.waitForFinished();
        }
        QVERIFY2(ended, "the program kept running after the message");
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains(moque::app::insideArchiveMessage()));
    }

    // On a desktop the main window's title is its own, not followed by the
    // program's name again (which also cut message boxes' captions to "提…").
    void windowTitlesCarryNoProgramNameSuffix()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty())
            QSKIP("xwininfo (x11-utils) is not installed");
        // Reading titles from a display of the test's own keeps other windows out of the list.
        OwnXServer x;
        if (x.display().isEmpty())
            QSKIP("no X server could be started");
        QTemporaryDir data;
        QVERIFY(data.isValid());
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // xcb makes the program's windows real X windows, which xwininfo can list.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), x.display());
        env.insert(QStringLiteral("MOQUE_MESSAGES_TO_STDERR"), QStringLiteral("1"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(MOQUE_PROGRAM), {QStringLiteral("--data-dir"), data.path()});
        QVERIFY(p.waitForStarted(10000));
        const QString title = QStringLiteral("墨雀票据打印V") + moque::app::getAppVersion(2);
        QStringList names;
        QElapsedTimer waited;
        waited.start();
        // Polls every 200 ms for up to 30 s while the program runs. startsWith also stops on a
        // title that has something appended, so the checks below can report that title.
        while (waited.elapsed() < 30000 && p.state() == QProcess::Running) {
            names = x.windowNames();
            if (std::any_of(names.begin(), names.end(), [&](const QString &n) { return n.startsWith(title); }))
                break;
            QTest::qWait(200);
        }
        // The program is killed before the checks, and its standard error is read afterwards into
        // the failure text.
        p.kill();
        p.waitForFinished();
        // Needs an exact title. The failure text joins all window names with "|" and adds the
        // program's standard error.
        QVERIFY2(names.contains(title), qPrintable(names.join(QLatin1Char('|')) + QString::fromUtf8(p.readAllStandardError())));
        for (const QString &name : std::as_const(names))
            QVERIFY2(!name.contains(QStringLiteral(" — ")), qPrintable(name));
    }
};

// The test process itself needs no GUI; only the child program shows windows, on the Xvfb display.
QTEST_GUILESS_MAIN(TestProgramStart)
#include "test_program_start.moc"
