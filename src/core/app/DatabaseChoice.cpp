/*
 * Maps the [Database] section of an ini file to a DatabaseChoice and back, builds a server address
 * from it, and checks that a server choice is filled in. Values are trimmed both when read and
 * when written. Any Place other than server leaves the data file chosen, and port 5432 stays
 * unless a valid port is read.
 */
#include "app/DatabaseChoice.h"

#include "settings/IniFile.h"

namespace moque::app {

namespace {

const QString section = QStringLiteral("Database");
const QString placeKey = QStringLiteral("Place");
const QString serverPlace = QStringLiteral("server");
const QString filePlace = QStringLiteral("file");

} // namespace

DatabaseChoice DatabaseChoice::read(const settings::IniFile &ini)
{
    DatabaseChoice choice;
    // Only server picks the server, in any letter case and with spaces around it; file, an empty
    // value or anything else keeps the data file.
    choice.onServer = ini.value(section, placeKey).trimmed().compare(serverPlace, Qt::CaseInsensitive) == 0;
    choice.host = ini.value(section, QStringLiteral("Host")).trimmed();
    bool ok = false;
    const int port = ini.value(section, QStringLiteral("Port")).trimmed().toInt(&ok);
    // A port such as 0, 70000 or abc is ignored, so the default 5432 stays.
    if (ok && port > 0 && port < 65536)
        choice.port = port;
    choice.database = ini.value(section, QStringLiteral("Name")).trimmed();
    choice.user = ini.value(section, QStringLiteral("User")).trimmed();
    return choice;
}

void DatabaseChoice::writeTo(settings::IniFile &ini) const
{
    ini.setValue(section, placeKey, onServer ? serverPlace : filePlace);
    ini.setValue(section, QStringLiteral("Host"), host.trimmed());
    ini.setValue(section, QStringLiteral("Port"), QString::number(port));
    ini.setValue(section, QStringLiteral("Name"), database.trimmed());
    ini.setValue(section, QStringLiteral("User"), user.trimmed());
}

store::ServerAddress DatabaseChoice::address() const
{
    return store::ServerAddress::fromParts(host, port, database, user);
}

QString DatabaseChoice::problem() const
{
    if (!onServer)
        return {};
    if (host.trimmed().isEmpty())
        return QStringLiteral("请填写办公室数据库的服务器地址。");
    if (database.trimmed().isEmpty())
        return QStringLiteral("请填写办公室数据库的数据库名。");
    if (port < 1 || port > 65535)
        return QStringLiteral("端口应为 1 到 65535 之间的数。");
    return {};
}

} // namespace moque::app
