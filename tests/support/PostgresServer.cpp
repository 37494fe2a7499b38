/*
 * Runs a private PostgreSQL cluster for tests. The constructor finds the newest installed server
 * programs, makes a cluster in the temporary folder with initdb and starts it through pg_ctl; the
 * first failure is recorded in m_error and leaves m_ready false. Every program goes through run,
 * which switches to the postgres account when the test runs as root. Databases are made with
 * createdb and reached by the socket folder and fixed port, either as a URI for the program or as
 * an unopened Qt connection. stopImmediately and start may be called in turn to simulate a crash
 * and restart.
 */
#include "support/PostgresServer.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUrlQuery>

#include <algorithm>

#include <pwd.h>
#include <unistd.h>

namespace moque::test {

namespace {

const QString user = QStringLiteral("moque");
// Only the socket in the work folder listens, so every server may use the usual port.
constexpr int port = 5432;

// The newest installed server's programs, e.g. /usr/lib/postgresql/15/bin.
QString newestBinDir()
{
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator numeric;
    numeric.setNumericMode(true);
    // Numeric collation, descending: of 9 and 15 it puts 15 first, where plain string order would
    // put 9 first. The first version that has an initdb wins.
    std::sort(versions.begin(), versions.end(),
              [&](const QString &a, const QString &b) { return numeric.compare(a, b) > 0; });
    for (const QString &v : versions) {
        const QString dir = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(v);
        if (QFile::exists(dir + QStringLiteral("/initdb")))
            return dir;
    }
    return {};
}

} // namespace

PostgresServer::PostgresServer()
{
    m_binDir = newestBinDir();
    if (m_binDir.isEmpty()) {
        m_error = QStringLiteral("no PostgreSQL server installed under /usr/lib/postgresql (scripts/setup.sh installs it)");
        return;
    }
    if (!m_work.isValid()) {
        m_error = QStringLiteral("no temporary folder: ") + m_work.errorString();
        return;
    }
    if (geteuid() == 0) {
        const passwd *account = getpwnam("postgres");
        if (!account) {
            m_error = QStringLiteral("running as root, and there is no postgres account to run the server as");
            return;
        }
        // Under root the server runs as postgres, which must own the folder to write its cluster,
        // socket and log there.
        if (chown(QFile::encodeName(m_work.path()).constData(), account->pw_uid, account->pw_gid) != 0) {
            m_error = QStringLiteral("cannot give the work folder to the postgres account");
            return;
        }
    }
    m_dataDir = m_work.filePath(QStringLiteral("data"));
    // The cluster trusts its single user moque, so no password is needed. A failing initdb leaves
    // its output in m_error.
    if (!run(binary(QStringLiteral("initdb")),
             {QStringLiteral("-D"), m_dataDir, QStringLiteral("-U"), user, QStringLiteral("--auth=trust"),
              QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8"), QStringLiteral("-N")}))
        return;
    m_ready = start();
}

PostgresServer::~PostgresServer()
{
    if (m_running)
        stopImmediately();
}

QString PostgresServer::binary(const QString &name) const
{
    return m_binDir + QLatin1Char('/') + name;
}

bool PostgresServer::run(const QString &program, const QStringList &args, QString *out)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The server's programs refuse to run as root.
    if (geteuid() == 0)
        process.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"),
                                                             QStringLiteral("--"), program}
                                                     + args);
    else
        process.start(program, args);
    // Output of both channels is merged and read once the program ends. On a two-minute timeout
    // the program is killed and the failure is recorded.
    if (!process.waitForFinished(120000)) {
        m_error = program + QStringLiteral(" did not finish: ") + process.errorString();
        process.kill();
        return false;
    }
    const QString output = QString::fromLocal8Bit(process.readAll());
    if (out)
        *out = output;
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        m_error = QFileInfo(program).fileName() + QStringLiteral(" failed: ") + output.trimmed();
        return false;
    }
    return true;
}

bool PostgresServer::start()
{
    // fsync off: a stop -m immediate kills the server, not the machine, so
    // what was committed is still in the operating system's hands.
    const QString options =
        QStringLiteral("-k %1 -p %2 -c listen_addresses='' -c fsync=off").arg(m_work.path()).arg(port);
    // -w waits up to 60 seconds until the server accepts connections, so a true result means the
    // server is usable.
    m_running = run(binary(QStringLiteral("pg_ctl")),
                    {QStringLiteral("-D"), m_dataDir, QStringLiteral("-l"), m_work.filePath(QStringLiteral("log")),
                     QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("-o"), options,
                     QStringLiteral("start")});
    return m_running;
}

bool PostgresServer::stopImmediately()
{
    const bool stopped = run(binary(QStringLiteral("pg_ctl")),
                             {QStringLiteral("-D"), m_dataDir, QStringLiteral("-m"), QStringLiteral("immediate"),
                              QStringLiteral("-w"), QStringLiteral("stop")});
    // m_running stays true if the stop failed, so the destructor tries again.
    m_running = m_running && !stopped;
    return stopped;
}

bool PostgresServer::createDatabase(const QString &name, const QString &copyOf)
{
    QStringList args{QStringLiteral("-h"), m_work.path(), QStringLiteral("-p"), QString::number(port),
                     QStringLiteral("-U"), user};
    // createdb -T uses the named database as the template to copy, and PostgreSQL requires it to
    // have no other connections at that moment.
    if (!copyOf.isEmpty())
        args << QStringLiteral("-T") << copyOf;
    return run(binary(QStringLiteral("createdb")), args << name);
}

QString PostgresServer::uri(const QString &database) const
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("host"), m_work.path());
    query.addQueryItem(QStringLiteral("port"), QString::number(port));
    query.addQueryItem(QStringLiteral("user"), user);
    return QStringLiteral("postgresql:///") + database + QLatin1Char('?') + query.toString(QUrl::FullyEncoded);
}

QSqlDatabase PostgresServer::connection(const QString &connectionName, const QString &database) const
{
    // The host name is the socket folder: a host starting with a slash makes the PostgreSQL client
    // use the Unix socket there rather than TCP.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.setHostName(m_work.path());
    db.setPort(port);
    db.setUserName(user);
    db.setDatabaseName(database);
    return db;
}

} // namespace moque::test
