#include "CliUpgrade.h"

#include "CliErrors.h"
#include "app/AppCore.h"
#include "app/AppVersion.h"
#include "store/DataFileBackup.h"
#include "templates/DatabaseUpgrade.h"

#include <QDir>
#include <QTextStream>

namespace moque::cli {

int runUpgrade(app::AppCore &core)
{
    templates::DatabaseUpgrade upgrade(core.db(), core.dir().packageSkeleton(), app::getAppVersion(2));
    QTextStream out(stdout);
    if (!upgrade.isNeeded()) {
        out << "nothing to upgrade" << Qt::endl;
        return 0;
    }
    // A server's data is backed up by the server's own means (pg_dump); the
    // upgrade runs in one transaction there as on a file.
    store::DataFileBackup backup(core.db());
    if (!core.onServer() && !backup.make())
        return fail(QStringLiteral("cannot back up %1: %2")
                        .arg(QDir::toNativeSeparators(core.dir().dataFile()), backup.cause()));
    if (!upgrade.run())
        return fail(upgrade.message());
    for (const QString &line : upgrade.changes())
        out << line << Qt::endl;
    if (!core.onServer())
        out << "backup: " << QDir::toNativeSeparators(backup.path()) << Qt::endl;
    return 0;
}

} // namespace moque::cli
