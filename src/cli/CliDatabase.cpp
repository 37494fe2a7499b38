#include "CliDatabase.h"

#include "CliErrors.h"
#include "app/AppVersion.h"
#include "app/DataCopy.h"
#include "app/DataSetup.h"
#include "app/OfficeServer.h"
#include "store/DataDirectory.h"
#include "store/ServerAddress.h"
#include "templates/DatabaseUpgrade.h"

#include <QTextStream>

namespace moque::cli {

namespace {

int initialize(app::OfficeServer &server)
{
    if (!server.initialize())
        return fail(server.errorText());
    for (const QString &line : server.describe())
        QTextStream(stdout) << line << Qt::endl;
    return 0;
}

int check(app::OfficeServer &server, const store::DataDirectory &dir)
{
    QTextStream out(stdout);
    for (const QString &line : server.describe())
        out << line << Qt::endl;
    if (!server.hasTables())
        return 0;
    // The upgrade also brings this PC's package skeleton along; it lives in the data directory.
    app::DataSetup setup(dir);
    if (!setup.prepare(false))
        return fail(setup.errorText());
    templates::DatabaseUpgrade upgrade(server.db(), dir.packageSkeleton(), app::getAppVersion(2));
    out << (upgrade.isNeeded() ? "upgrade: needed (moque-cli --database URI upgrade)" : "upgrade: not needed")
        << Qt::endl;
    return 0;
}

int copy(const CopyOptions &options)
{
    if (options.from.isEmpty() || options.to.isEmpty())
        return fail(QStringLiteral("db copy needs --from SOURCE and --to TARGET (each a data directory, a postgresql:// URI "
                                   "or service=NAME)"));
    QString error;
    const auto from = app::DataPlace::parse(options.from, &error);
    if (!from)
        return fail(error);
    const auto to = app::DataPlace::parse(options.to, &error);
    if (!to)
        return fail(error);
    app::DataCopy copy(*from, *to, options.merge);
    if (!copy.run())
        return fail(copy.errorText());
    QTextStream out(stdout);
    for (const QString &line : copy.report())
        out << line << Qt::endl;
    return 0;
}

} // namespace

int runDatabase(const QStringList &args, const store::DataDirectory &dir, const CopyOptions &copyOptions)
{
    const QString action = args.value(0);
    if (action == QLatin1String("copy"))
        return args.size() == 1 ? copy(copyOptions) : fail(QStringLiteral("db copy takes --from and --to, no other arguments"));
    if (action != QLatin1String("init") && action != QLatin1String("check"))
        return fail(QStringLiteral("db takes one action: db init URI, db check URI or db copy --from SOURCE --to TARGET"));
    if (args.size() != 2)
        return fail(QStringLiteral("db %1 needs the database's address (a postgresql:// URI or service=NAME)").arg(action));
    QString error;
    const auto address = store::ServerAddress::parse(args.at(1), &error);
    if (!address)
        return fail(error);
    app::OfficeServer server(*address);
    if (!server.connect())
        return fail(server.errorText());
    return action == QLatin1String("init") ? initialize(server) : check(server, dir);
}

} // namespace moque::cli
