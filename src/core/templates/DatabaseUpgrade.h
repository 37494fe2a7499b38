#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

namespace moque::templates {

// Brings a data file written by an earlier version, and the package skeleton
// Data/Template.a01, to this version's structure in place: missing tables and
// columns (with this version's types), the contains-search indexes of the
// bill tables (store::TextSearch), on a server its functions as this version
// makes them (store::setUpEngine), the waybill dictionary fields, the
// spreadsheet import's default aliases the user never edited, the
// dictionary's normal form, the templates' kinds and common flags, the
// skeleton's version row and the option `version`. The data file changes in
// one transaction: it is upgraded whole or left as it was.
class DatabaseUpgrade
{
public:
    // position of maximum, and the progress text "进度:" + position + "/" + maximum [+ " >> " + step].
    using Progress = std::function<void(int position, int maximum, const QString &text)>;

    // The data file's open connection, the skeleton's path and the version the upgrade records.
    DatabaseUpgrade(QSqlDatabase db, const QString &packageSkeleton, const QString &version);

    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // True when a table, column, search index or server function this version
    // needs is missing from the data or the skeleton, or the recorded `version` differs.
    bool isNeeded();

    // True when the data file already records this version: run() refuses.
    bool versionRecorded() const { return recordedVersion() == m_version; }

    // Runs the upgrade; false when it was refused (the version is already
    // recorded) or failed, with the reason in message(). On success message()
    // is "恭喜，升级成功啦！" and changes() lists what changed. Another program
    // writing the data file or the skeleton is waited for, as long as any
    // write waits; a lock held past that fails the upgrade with the file in use.
    bool run();

    QString message() const { return m_message; }
    // One line for each change, such as "CKTypeTable: added IsCommon" or "NameDict: added ZDTIJI".
    QStringList changes() const { return m_changes; }

    static QString progressText(int position, int maximum, const QString &step = {});

    // Brings a new package, copied from a skeleton that may have an earlier
    // layout, to this version's tables and columns, so that every column a
    // template is exported with has its place. The engine's message on failure.
    static QString upgradePackageStructure(QSqlDatabase package);

private:
    struct Step;

    QString recordedVersion() const;
    bool isNeededWith(QSqlDatabase skeleton);
    QList<Step> structureSteps(QSqlDatabase db, bool dataFile) const;
    void grow(int by, const QString &step);
    QString upgrade(QSqlDatabase skeleton);
    QString upgradeStructure(QSqlDatabase db, const QList<Step> &steps);
    QString fillTypeFirstName();
    QString writeSkeletonVersion(QSqlDatabase skeleton);
    QString addDictionaryFields();
    QString normaliseDictionary();
    QString updateDefaultAliases();
    QString markCommonTemplates();

    QSqlDatabase m_db;
    QString m_skeletonPath;
    QString m_version;
    Progress m_progress;
    int m_position = 0;
    int m_maximum = 0;
    bool m_typeFirstNameAdded = false;
    QString m_message;
    QStringList m_changes;
};

} // namespace moque::templates
