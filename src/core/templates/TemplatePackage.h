#pragma once

#include "store/DataDirectory.h"
#include "templates/PackageReader.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

namespace moque {
class Dialogs;
}

namespace moque::settings {
class UserSettings;
}

namespace moque::store {
class PendingFiles;
}

namespace moque::templates {

// Counts of one import or export run.
struct TransferCount
{
    int done = 0;
    int failed = 0;
};

// What became of one template chosen for import.
struct ImportedTemplate
{
    QString packageName;   // its full name in the package
    int id = 0;            // its number in this installation; 0 when it was not imported
    QString fullName;      // its TypeName here
    bool replaced = false; // an older template of that full name was replaced
};

// Imports templates of a package into the data file, all of them or none. The
// chosen templates go in one write transaction, which waits for another
// program writing; everything that can refuse them (a kind the data file
// lacks, a kind without a type code where a new number is needed) is checked
// before anything is written. Their pictures are written beside their final
// names and moved in only after the commit (store::PendingFiles). A run that
// fails writes nothing and tells why through the dialogs; the reason is also
// kept in Config.ini, section ERROR, key LASTERROR.
class PackageImporter
{
public:
    PackageImporter(QSqlDatabase db, Dialogs &dialogs, const store::DataDirectory &dir,
                    settings::UserSettings *settings = nullptr);

    // Imports the templates of those full names. With replaceOld a template
    // of the same full name is replaced and keeps its number; without it the
    // new template's display name gains ".新". Rows of the package marked -1
    // are no templates: they count as failures and the others still import.
    // The summary is left to the caller (summaryText).
    TransferCount importTemplates(const PackageReader &package, const QStringList &fullNames, bool replaceOld,
                                  const std::function<void(int done, int total)> &progress = {});
    // The chosen templates of the last run, in order, once it committed.
    QList<ImportedTemplate> imported() const { return m_imported; }
    // Why the last run imported nothing; empty when it committed.
    QString errorText() const { return m_error; }

    static QString summaryText(const TransferCount &count);

private:
    struct Plan;
    // The run inside one write transaction; false with the reason (and the template it concerns, if any).
    bool importPlans(const PackageReader &package, QList<Plan> &plans, bool replaceOld,
                     const std::function<void(int done, int total)> &progress, int total, QString &failedName,
                     QString &why);
    bool plan(const PackageEntry &entry, bool replaceOld, Plan &plan, QString &why);
    bool writeTemplates(const PackageReader &package, QList<Plan> &plans, store::PendingFiles &pictures,
                        const std::function<void(int done, int total)> &progress, int total, QString &failedName,
                        QString &why);
    bool copyItems(const PackageReader &package, const QList<Plan> &plans, QString &failedName, QString &why);
    bool copyConfig(const PackageReader &package, const QList<Plan> &plans, QString &failedName, QString &why);
    TransferCount failRun(const QString &fullName, const QString &why, int total);
    void noteError(const QString &text, const QString &engineMessage);

    QSqlDatabase m_db;
    Dialogs &m_dialogs;
    store::DataDirectory m_dir;
    settings::UserSettings *m_settings;
    QList<ImportedTemplate> m_imported;
    QString m_error;
};

// Exports templates of the data file into a new package. The package is
// written whole beside the target (moque::WholeFile) and put in place only
// when complete, so that a failed export leaves the older file as it was.
class PackageExporter
{
public:
    PackageExporter(QSqlDatabase db, Dialogs &dialogs, const store::DataDirectory &dir, QString appVersion,
                    settings::UserSettings *settings = nullptr);

    // Exports the templates of those full names into target; `written` tells
    // whether the package file was made.
    TransferCount exportTemplates(const QStringList &fullNames, const QString &target, bool *written = nullptr,
                                  const std::function<void(int done, int total)> &progress = {});

    static QString summaryText(const TransferCount &count);
    // The file name proposed for a package of those templates.
    static QString proposedFileName(const QStringList &fullNames);

private:
    // The templates into the package at `path`; the reason when it could not be written.
    QString writePackage(const QString &path, const QStringList &fullNames, TransferCount &count,
                         const std::function<void(int done, int total)> &progress);
    // One template into the open package; false when it could not be exported.
    bool exportOne(QSqlDatabase package, const QString &fullName);
    void noteError(const QString &text, const QString &engineMessage);

    QSqlDatabase m_db;
    Dialogs &m_dialogs;
    store::DataDirectory m_dir;
    QString m_version;
    settings::UserSettings *m_settings;
};

} // namespace moque::templates
