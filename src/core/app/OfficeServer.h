#pragma once

#include "store/Database.h"
#include "store/ServerAddress.h"

#include <QString>
#include <QStringList>

namespace moque::app {

// An office's PostgreSQL server as its administrator sets it up: making the
// system's tables and default data on an empty database, and saying what a
// database holds.
class OfficeServer
{
public:
    explicit OfficeServer(const store::ServerAddress &address);

    // Connects, whether or not the database holds the system's tables yet.
    bool connect();
    QSqlDatabase db() const { return m_database.db(); }
    QString errorText() const { return m_error; }

    // Makes the extensions and functions the statements need, every table,
    // the default data and the contains-search indexes, in one transaction:
    // all of it or nothing. Refuses a
    // database that already holds the system's tables.
    bool initialize();

    // One line each: the server and database, whether the system's tables are
    // there (and which are missing), the rows of the main tables, the version
    // the data records.
    QStringList describe() const;
    // True when the database holds the system's tables.
    bool hasTables() const;

    // Connects once and says, in one line, what a PC choosing this server
    // needs to know: that it answers and holds the system's tables, or why
    // not. `usable` tells whether a PC can work on it.
    static QString testConnection(const store::ServerAddress &address, bool *usable = nullptr);

private:
    store::ServerAddress m_address;
    store::Database m_database;
    QString m_error;
};

} // namespace moque::app
