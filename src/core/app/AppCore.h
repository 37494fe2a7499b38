#pragma once

#include "app/Session.h"
#include "settings/Options.h"
#include "settings/UserSettings.h"
#include "store/DataDirectory.h"
#include "store/Database.h"
#include "store/ServerAddress.h"
#include "store/Store.h"
#include "templates/TemplateChanges.h"

#include <memory>
#include <optional>

namespace moque {
class Dialogs;
}

namespace moque::refdata {
class PersonStore;
}

namespace moque::store {
class ChangeNotices;
}

namespace moque::templates {
class TemplateCatalog;
}

namespace moque::users {
class UserStore;
}

namespace moque::app {

// Everything the program keeps for one run, without windows: the data
// directory and its data file, options, settings files and the shared session.
// The desktop program, moque-cli and the tests build one each.
class AppCore
{
public:
    AppCore(const store::DataDirectory &dir, Dialogs &dialogs);
    ~AppCore();

    // Keeps the data on the office's server instead of the data directory's
    // data file; Config.ini, Debug.ini, pictures and caches stay in the
    // directory. Set before open().
    void useServer(const store::ServerAddress &address) { m_server = address; }
    // The same for an address as the user typed it (--database); the reason
    // when it is not an address, empty text when it is kept.
    QString useServer(const QString &address);
    // Where this PC keeps its data: the address given (--database) when there
    // is one, else the choice its Config.ini records. The reason when the
    // address or the recorded choice is not usable, empty text when kept.
    QString useChosenPlace(const QString &givenAddress);
    // Keeps the data in the data directory's own data file again.
    void useDataFile() { m_server.reset(); }
    bool onServer() const { return m_server.has_value(); }
    // How messages name where the data is: the data file's path or the server.
    QString dataName() const;

    // Prepares the data directory (creating a missing data file with its
    // default data) and opens the data file, or connects to the server. False
    // with errorText() when the directory cannot be written or the data is
    // not usable; a broken data file is left untouched. serverUnreachable()
    // then tells a server that did not answer or refused the login.
    bool open();
    QString errorText() const { return m_error; }
    bool serverUnreachable() const { return m_database.unreachable(); }
    bool createdDataFile() const { return m_createdDataFile; }
    // What the preparation could not write or read without stopping the start,
    // already told through the dialogs; empty when all went well.
    QString setupNotice() const { return m_setupNotice; }

    const store::DataDirectory &dir() const { return m_dir; }
    QSqlDatabase db() const { return m_database.db(); }
    Dialogs &dialogs() { return m_dialogs; }
    store::Store &store() { return *m_store; }
    settings::Options &options() { return *m_options; }
    settings::UserSettings &settings() { return *m_settings; }
    settings::DebugLog &debug() { return *m_debug; }
    Session &session() { return m_session; }
    // Windows that change templates announce it here, and so do the other
    // PCs of the office through the server; the bill windows listen.
    templates::TemplateChanges &templateChanges() { return m_templateChanges; }
    // The templates, the address book and the users, made once for the run
    // so that windows read and write them without knowing how they are built.
    templates::TemplateCatalog &catalog() { return *m_catalog; }
    refdata::PersonStore &people() { return *m_people; }
    users::UserStore &users() { return *m_users; }

    // Reads the four option flags into the session.
    void loadOptionFlags();

    // Where a query failed or came back empty where it never should: in one
    // line, the table the data file lacks, or the damage SQLite's quick check
    // finds; empty when the file is sound.
    QString damageFound() const;

private:
    // Listens to the server for templates another PC changed.
    void hearOtherPcs();

    store::DataDirectory m_dir;
    Dialogs &m_dialogs;
    std::optional<store::ServerAddress> m_server;
    store::Database m_database;
    std::unique_ptr<store::Store> m_store;
    std::unique_ptr<settings::Options> m_options;
    std::unique_ptr<settings::UserSettings> m_settings;
    std::unique_ptr<settings::DebugLog> m_debug;
    std::unique_ptr<templates::TemplateCatalog> m_catalog;
    std::unique_ptr<refdata::PersonStore> m_people;
    std::unique_ptr<users::UserStore> m_users;
    std::unique_ptr<store::ChangeNotices> m_notices;
    Session m_session;
    templates::TemplateChanges m_templateChanges;
    QString m_error;
    QString m_setupNotice;
    bool m_createdDataFile = false;
};

} // namespace moque::app
