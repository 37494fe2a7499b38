#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace moque::test {

// A throwaway PostgreSQL server of the machine's own installation, started in
// a temporary folder for as long as the object lives: its own cluster, reached
// only through a Unix socket in that folder, trusting its one user. Run as
// root, the server runs as the unprivileged postgres account, since
// PostgreSQL refuses to run as root. Destruction stops it and removes it all.
class PostgresServer
{
public:
    PostgresServer();
    ~PostgresServer();
    PostgresServer(const PostgresServer &) = delete;
    PostgresServer &operator=(const PostgresServer &) = delete;

    // False, with errorText() saying why, when the server could not start.
    bool isReady() const { return m_ready; }
    QString errorText() const { return m_error; }

    // Makes an empty database, or a copy of the given one; false with
    // errorText() when it could not.
    bool createDatabase(const QString &name, const QString &copyOf = {});
    // The database's address as a user gives it to the program.
    QString uri(const QString &database) const;
    // A connection of that name to the database, not yet opened.
    QSqlDatabase connection(const QString &connectionName, const QString &database) const;

    // Stops the server at once, as a power cut would (pg_ctl stop -m immediate).
    bool stopImmediately();
    bool start();

private:
    bool run(const QString &program, const QStringList &args, QString *out = nullptr);
    QString binary(const QString &name) const;

    QTemporaryDir m_work;
    QString m_binDir;
    QString m_dataDir;
    int m_port = 0;
    bool m_ready = false;
    bool m_running = false;
    QString m_error;
};

} // namespace moque::test
