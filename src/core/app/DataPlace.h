#pragma once

#include "store/DataDirectory.h"
#include "store/ServerAddress.h"

#include <QString>

#include <optional>

namespace moque::store {
class Database;
}

namespace moque::app {

// Where a whole set of the system's data is kept, as moque-cli db copy names
// it: a data directory (its data file Data/EPData.ini, and the templates'
// pictures as files under Image/) or an office's PostgreSQL server, which
// keeps the pictures in its own table.
class DataPlace
{
public:
    // A postgresql:// URI or libpq's "key=value" words (service=NAME) name a
    // server; any other text a data directory. Nothing, with the reason in
    // `error`, for a server address that cannot be read.
    static std::optional<DataPlace> parse(const QString &text, QString *error);

    bool isServer() const { return m_server.has_value(); }
    const store::DataDirectory &dir() const { return m_dir; }
    // How messages and reports name it.
    QString displayName() const;
    // Whether the two name the same data: one directory, or one database of one server.
    bool sameAs(const DataPlace &other) const;

    // Opens the data to be read, never written: through a read-only
    // connection to a data directory's data file. A directory without one is
    // refused, as is data without the system's tables.
    bool openForReading(store::Database &database, const QString &connection, QString *error) const;
    // Opens the data to be written. A directory without a data file is first
    // made as the program makes a new one (`made` tells); a server database
    // must have been made with moque-cli db init.
    bool openForWriting(store::Database &database, const QString &connection, QString *error, bool *made) const;

private:
    store::DataDirectory m_dir;
    std::optional<store::ServerAddress> m_server;
};

} // namespace moque::app
