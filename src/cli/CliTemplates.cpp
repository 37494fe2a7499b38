/*
 * Runs the template package commands. exportTemplates writes the templates with the given numbers
 * into one package file, and importTemplates adds or replaces templates from a package. Both print
 * one tab-separated line per template and a count summary, and return 0 only when none failed.
 * Export first resolves every number to its full name through TemplateCatalog, so an unknown
 * number stops the run before anything is written. Import hands the package's full names to
 * PackageImporter and reports from its imported() list.
 */
#include "CliTemplates.h"

#include "CliErrors.h"

#include "app/AppCore.h"
#include "app/AppVersion.h"
#include "templates/TemplateCatalog.h"
#include "templates/TemplatePackage.h"

#include <QDir>
#include <QStringList>
#include <QTextStream>

namespace moque::cli {

int exportTemplates(app::AppCore &core, const QList<int> &ids, const QString &output)
{
    // Both arguments are checked before any lookup, so a missing one fails without reading the
    // catalog.
    if (ids.isEmpty())
        return fail(QStringLiteral("templates export needs --ids N,N,..."));
    if (output.isEmpty())
        return fail(QStringLiteral("templates export needs --output FILE.tpk"));
    templates::TemplateCatalog catalog(core.db(), core.dialogs(), core.store());
    QStringList names;
    // Numbers are looked up in the order given, which keeps names index-aligned with ids for the
    // listing loop below.
    for (int id : ids) {
        const std::optional<templates::TemplateRow> row = catalog.templateById(id);
        if (!row)
            return fail(QStringLiteral("no template with the number %1").arg(id));
        names << row->fullName;
    }
    templates::PackageExporter exporter(core.db(), core.dialogs(), core.dir(), app::getAppVersion(2),
                                        &core.settings());
    QTextStream out(stdout);
    bool written = false;
    // written tells whether a package file was produced, and count holds how many templates were
    // done and how many failed.
    const templates::TransferCount count = exporter.exportTemplates(names, output, &written);
    // Every requested template is listed, whether its export succeeded or not; the outcome shows
    // only in the summary counts.
    for (int i = 0; i < ids.size(); ++i)
        out << ids.at(i) << QLatin1Char('\t') << names.at(i) << Qt::endl;
    out << QStringLiteral("templates exported: %1, failed: %2, package: %3")
               .arg(count.done)
               .arg(count.failed)
               .arg(written ? QDir::toNativeSeparators(output) : QStringLiteral("none"))
        << Qt::endl;
    // Success needs both a written package and no failed template; missing either gives 1.
    return written && count.failed == 0 ? 0 : 1;
}

int importTemplates(app::AppCore &core, const QString &file, bool keepOld)
{
    templates::PackageReader package;
    if (!package.open(file))
        return fail(package.errorText());
    const QStringList names = package.fullNames();
    // A package without any full names is refused before an importer is made.
    if (names.isEmpty())
        return fail(QStringLiteral("抱歉,墨雀从包里找不到可用于导入的票据！"));
    // A failed run tells why on standard error, through the dialogs.
    templates::PackageImporter importer(core.db(), core.dialogs(), core.dir(), &core.settings());
    // keepOld is inverted into the importer's replace flag, so without --keep-old a template with
    // the same full name is replaced.
    const templates::TransferCount count = importer.importTemplates(package, names, !keepOld);
    QTextStream out(stdout);
    for (const templates::ImportedTemplate &t : importer.imported()) {
        // An entry with id 0 never became a template. It is printed under its package name with an
        // empty id column, so every line keeps three columns.
        if (t.id == 0)
            out << QStringLiteral("failed\t\t") << t.packageName << Qt::endl;
        else
            out << (t.replaced ? QStringLiteral("replaced\t") : QStringLiteral("added\t")) << t.id
                << QLatin1Char('\t') << t.fullName << Qt::endl;
    }
    out << QStringLiteral("templates imported: %1, failed: %2").arg(count.done).arg(count.failed) << Qt::endl;
    // A single failed template makes the exit code 1, even when the others were imported.
    return count.failed == 0 ? 0 : 1;
}

} // namespace moque::cli
