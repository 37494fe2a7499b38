#pragma once

#include "store/ServerAddress.h"

#include <QString>

namespace moque::settings {
class IniFile;
}

namespace moque::app {

// Where this PC keeps its data, as its Config.ini records it in [Database]:
// the data directory's own data file, or the office's server. No password is
// ever written there: libpq reads it from ~/.pgpass or a service file.
struct DatabaseChoice
{
    bool onServer = false;
    QString host;
    int port = 5432;
    QString database;
    QString user;

    // The choice the file holds; a PC that never chose keeps its data file.
    static DatabaseChoice read(const settings::IniFile &ini);
    void writeTo(settings::IniFile &ini) const;

    store::ServerAddress address() const;
    // What the user still has to fill in before the server can be used;
    // empty when the choice is complete.
    QString problem() const;

    bool operator==(const DatabaseChoice &other) const = default;
};

} // namespace moque::app
