#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QSqlDatabase;

namespace moque::store {

// Where an office's PostgreSQL server is, as libpq's own tools take it: a
// connection URI ("postgresql://user@host:5432/moque?sslmode=require"), a
// service of the user's service file ("service=office"), or libpq's
// "key=value" words. Passwords are not kept here: libpq reads them from
// ~/.pgpass or the service file. TLS is used whenever the server offers it
// unless the address says otherwise.
class ServerAddress
{
public:
    // Nothing, with the reason in `error`, when the text is not an address.
    static std::optional<ServerAddress> parse(const QString &text, QString *error = nullptr);
    // An address made of its parts, as the connection window asks for them.
    static ServerAddress fromParts(const QString &host, int port, const QString &database, const QString &user);

    QString host() const { return m_host; }
    int port() const { return m_port; }
    QString database() const { return m_database; }
    QString user() const { return m_user; }
    QString service() const { return m_service; }

    // How messages name the server: "host:port/database", or the service.
    QString displayName() const;

    // Sets the connection up to reach the server; open() then connects.
    void applyTo(QSqlDatabase &db) const;

private:
    QString m_host;
    int m_port = -1;
    QString m_database;
    QString m_user;
    QString m_password;
    QString m_service;
    // Further libpq words, "key=value" each.
    QStringList m_options;
};

} // namespace moque::store
