/*
 * Turns a text into a place to keep the data, either a server address or a data directory, and
 * opens the data there through store::Database. Both open methods end in holdsSystemTables, which
 * closes the database when its tables are not the system's. Server places are compared by their
 * display names, and directories by their canonical paths.
 */
#include "app/DataPlace.h"

#include "app/DataSetup.h"
#include "store/Database.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace moque::app {

std::optional<DataPlace> DataPlace::parse(const QString &text, QString *error)
{
    const QString t = text.trimmed();
    // A path that looks like "key=value" is written ./key=value to be taken as a directory.
    static const QRegularExpression words(QStringLiteral("^[A-Za-z_]+\\s*="));
    DataPlace place;
    // The server test comes before the empty check. For example, "service=office" matches `words`
    // and is read as a server, while "./service=office" starts with a dot, fails the match and is
    // taken as a directory.
    if (t.startsWith(QLatin1String("postgresql://")) || t.startsWith(QLatin1String("postgres://"))
        || words.match(t).hasMatch()) {
        place.m_server = store::ServerAddress::parse(t, error);
        if (!place.m_server)
            return std::nullopt;
        return place;
    }
    if (t.isEmpty()) {
        if (error)
            *error = QStringLiteral("没有给出数据目录或数据库地址");
        return std::nullopt;
    }
    // A relative path is made absolute against the current directory now, so later changes of
    // directory do not move the place.
    place.m_dir = store::DataDirectory(QFileInfo(t).absoluteFilePath());
    return place;
}

QString DataPlace::displayName() const
{
    return m_server ? m_server->displayName() : QDir::toNativeSeparators(QDir::cleanPath(m_dir.root()));
}

bool DataPlace::sameAs(const DataPlace &other) const
{
    if (isServer() != other.isServer())
        return false;
    if (isServer())
        return displayName() == other.displayName();
    const QString mine = QFileInfo(m_dir.root()).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist, so two missing directories are
    // never the same place.
    return !mine.isEmpty() && mine == QFileInfo(other.m_dir.root()).canonicalFilePath();
}

namespace {

// Whether the opened data holds the system's tables; closed with the reason when not.
bool holdsSystemTables(store::Database &database, QString *error)
{
    if (store::Database::holdsSystemTables(database.db()))
        return true;
    *error = QStringLiteral("数据文件中没有本软件的数据表：%1").arg(database.displayName());
    // Closed so that the caller keeps no open connection to data that is not the system's.
    database.close();
    return false;
}

} // namespace

bool DataPlace::openForReading(store::Database &database, const QString &connection, QString *error) const
{
    const bool opened = m_server ? database.openServer(*m_server, connection)
                                 : database.open(m_dir.dataFile(), connection, store::Database::busyWaitMs,
                                                 store::Database::Access::ReadOnly);
    if (!opened) {
        *error = database.errorText();
        return false;
    }
    return holdsSystemTables(database, error);
}

bool DataPlace::openForWriting(store::Database &database, const QString &connection, QString *error, bool *made) const
{
    *made = false;
    if (m_server) {
        if (database.openServer(*m_server, connection))
            return true;
        *error = database.errorText();
        return false;
    }
    DataSetup setup(m_dir);
    // Passing true also makes the data file, under the setup lock, when the directory lacks it.
    if (!setup.prepare(true)) {
        *error = setup.errorText();
        return false;
    }
    *made = setup.createdDataFile();
    if (!database.open(m_dir.dataFile(), connection)) {
        *error = database.errorText();
        return false;
    }
    return holdsSystemTables(database, error);
}

} // namespace moque::app
