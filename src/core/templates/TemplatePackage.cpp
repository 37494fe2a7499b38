/*
 * Imports chosen templates from a package database into the data file, and exports templates of
 * the data file into a new package file. On import, importTemplates checks every chosen name first
 * and plans each template (its kind, whether it replaces one, its type code) before anything is
 * written. importPlans then writes the template rows, print items and configuration entries in one
 * write transaction, and stages the pictures through PendingFiles so they are committed with it.
 * On export, a skeleton is written into a WholeFile and its temporary path is opened as a separate
 * SQLite connection; each template goes in under its own savepoint, so a failing template is left
 * out while the others stay. Both sides show errors through the dialogs and, when settings are
 * given, record the engine message there.
 */
#include "templates/TemplatePackage.h"

#include "common/Dialogs.h"
#include "common/WholeFile.h"
#include "settings/UserSettings.h"
#include "store/BoundQuery.h"
#include "store/PendingFiles.h"
#include "store/Store.h"
#include "store/WriteTransaction.h"
#include "templates/DatabaseUpgrade.h"
#include "templates/StoredPictures.h"
#include "templates/TemplateCatalog.h"
#include "templates/TemplateRow.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>

namespace moque::templates {

using store::execBound;

namespace {

// Gives each package connection its own name, e.g. "moque-export-1" and then "moque-export-2". Qt
// keeps connections by name, and the atomic counter keeps the names apart even when called from
// several threads.
QString newConnectionName(const char *what)
{
    static std::atomic<int> serial{0};
    return QStringLiteral("moque-%1-%2").arg(QLatin1String(what)).arg(++serial);
}

// The names of packageItemColumns() in their order, joined by commas. Both the import insert into
// ckControl and the export select and insert use this list, so the values bound later must follow
// the same order.
QString itemColumnList()
{
    QStringList names;
    for (const PackageItemColumn &c : packageItemColumns())
        names << QLatin1String(c.name);
    return names.join(QLatin1Char(','));
}

// Keeps a failed step's reason in `why`; false, for `return failed(why, ...)`.
bool failed(QString &why, const QString &reason)
{
    why = reason;
    return false;
}

} // namespace

// --- importing -----------------------------------------------------------

// One chosen template as the checks found it, and what it becomes here.
struct PackageImporter::Plan
{
    // The package's entry for this template, as returned by PackageReader::entry.
    const PackageEntry *entry = nullptr;
    QString kind;
    QString code;          // the kind's type code; empty for a kind without one
    bool replacing = false; // a template of the same full name is replaced
    // The number of the replaced template; the new row takes it over, so its print items and
    // entries keep that number.
    int oldId = 0;
    bool wasDefault = false;
    // The CheckTypeID the template gets here; set in writeTemplates, not in plan.
    int number = 0;
    // The full name actually written, which can differ from the package's once ".新" is appended to
    // avoid a clash.
    QString fullName;
};

PackageImporter::PackageImporter(QSqlDatabase db, Dialogs &dialogs, const store::DataDirectory &dir,
                                 settings::UserSettings *settings)
    : m_db(db), m_dialogs(dialogs), m_dir(dir), m_settings(settings)
{
}

// Settings are optional: without them the error is only shown; with them the engine message is
// stored under ERROR/LASTERROR and flushed at once.
void PackageImporter::noteError(const QString &text, const QString &engineMessage)
{
    m_dialogs.warning(text);
    if (m_settings) {
        m_settings->file().setValue(QStringLiteral("ERROR"), QStringLiteral("LASTERROR"), engineMessage);
        m_settings->flush();
    }
}

// Empties m_imported so no template is reported as imported, and builds m_error from the failing
// template's name (or the no-template message when the name is empty) plus the reason. Every
// chosen template counts as failed: {0, total}.
TransferCount PackageImporter::failRun(const QString &fullName, const QString &why, int total)
{
    m_imported.clear();
    m_error = (fullName.isEmpty() ? QStringLiteral("导入失败，没有导入任何票据")
                                  : QStringLiteral("导入失败，单据：") + fullName)
              + QLatin1Char('\n') + why;
    noteError(m_error, why);
    return {0, total};
}

TransferCount PackageImporter::importTemplates(const PackageReader &package, const QStringList &fullNames,
                                               bool replaceOld, const std::function<void(int, int)> &progress)
{
    // Results of an earlier run must not mix with this one.
    m_imported.clear();
    m_error.clear();
    const int total = int(fullNames.size());
    TransferCount count;
    QList<Plan> plans;
    // Each chosen name gets a result that holds only its package name for now; it is filled in
    // after the run succeeds.
    for (const QString &name : fullNames) {
        const PackageEntry *entry = package.entry(name);
        // A name the package lacks stops the whole run before anything is written.
        if (!entry)
            return failRun(name, QStringLiteral("票据包里没有这个票据"), total);
        ImportedTemplate chosen;
        chosen.packageName = name;
        m_imported.append(chosen);
        // Rows marked -1 are no templates of the package.
        if (entry->isTemplate()) {
            Plan p;
            p.entry = entry;
            plans.append(p);
        } else {
            // A non-template row counts as failed but does not stop the others.
            ++count.failed;
        }
    }
    // With no template among the names nothing is opened: e.g. three non-template names return {0
    // done, 3 failed} with progress at its end.
    if (plans.isEmpty()) {
        if (progress)
            progress(total, total);
        return count;
    }

    QString failedName;
    QString why;
    // Reported once the transaction is rolled back and the pending pictures are gone, so that the note of
    // the failure finds the space they took.
    if (!importPlans(package, plans, replaceOld, progress, total, failedName, why))
        return failRun(failedName, why, total);

    // Failed keeps the count of non-template rows, e.g. five names with one non-template give {4,
    // 1}.
    count.done = int(plans.size());
    // Matches each result to its plan by package full name and fills in the number, the written
    // full name and whether it replaced one; a non-template row keeps only its package name.
    for (ImportedTemplate &t : m_imported)
        for (const Plan &p : std::as_const(plans))
            if (p.entry->fullName == t.packageName)
                t = {t.packageName, p.number, p.fullName, p.replacing};
    // Without the configuration table, copyItems and copyConfig copied nothing, so each imported
    // template gets its own warning.
    if (!package.hasConfig())
        for (const Plan &p : std::as_const(plans))
            noteError(QStringLiteral("导入配置项目失败-") + p.entry->fullName, QStringLiteral("no such table: _Config"));
    if (progress)
        progress(total, total);
    return count;
}

bool PackageImporter::importPlans(const PackageReader &package, QList<Plan> &plans, bool replaceOld,
                                  const std::function<void(int, int)> &progress, int total, QString &failedName,
                                  QString &why)
{
    // Every write of the run goes through this one transaction; an early return leaves it
    // uncommitted.
    store::WriteTransaction transaction(m_db);
    if (!transaction)
        return failed(why, transaction.errorText());
    // Pictures of an earlier import that a kill interrupted go first, in this same lock.
    if (!store::PendingFiles::completeInterrupted(m_db, m_dir.imageDir(), &why))
        return false;
    // Every plan is checked before the first write, so a refused template stops the run with
    // nothing written, and failedName names it.
    for (Plan &p : plans) {
        if (!plan(*p.entry, replaceOld, p, why)) {
            failedName = p.entry->fullName;
            return false;
        }
    }
    // Pictures are staged here, not written to imageDir directly, so they go in only with a
    // successful commit.
    store::PendingFiles pictures(m_db, m_dir.imageDir());
    if (!writeTemplates(package, plans, pictures, progress, total, failedName, why)
        || !copyItems(package, plans, failedName, why) || !copyConfig(package, plans, failedName, why))
        return false;
    // Nothing else commits the transaction; if this fails, its error text becomes the reason for
    // the failed run.
    if (!pictures.commit(transaction))
        return failed(why, pictures.errorText());
    return true;
}

// What can refuse the template, found before anything is written.
bool PackageImporter::plan(const PackageEntry &entry, bool replaceOld, Plan &plan, QString &why)
{
    // The kind is the entry's own or is taken from the full name. If it comes out equal to the
    // whole full name, no kind could be split off, so it is treated as empty and refused.
    plan.kind = entry.kind.isEmpty() ? TemplateCatalog::kindByFullName(entry.fullName) : entry.kind;
    if (plan.kind == entry.fullName)
        plan.kind.clear();
    if (plan.kind.isEmpty())
        return failed(why, QStringLiteral("票据种类为空"));
    QSqlQuery q(m_db);
    // A kind is known here by its fields: without them no print item of the template could be filled.
    if (!execBound(q, QStringLiteral("select count(*) from NameDict where CheckTypeName=:kind"), {{":kind", plan.kind}})
        || !q.next())
        return failed(why, store::errorMessage(m_db, q.lastError()));
    if (q.value(0).toInt() == 0)
        return failed(why, QStringLiteral("数据文件里没有票据种类“%1”").arg(plan.kind));
    // Looks for a template here with the same full name, which decides between replacing and
    // making a new one.
    if (!execBound(q, QStringLiteral("select CheckTypeID,IsDefault from CKTypeTable where TypeName=:name"),
                   {{":name", entry.fullName}}))
        return failed(why, store::errorMessage(m_db, q.lastError()));
    plan.code = TemplateCatalog::typeCode(plan.kind);
    // Only an existing template with replaceOld set is replaced. Otherwise a new template is made,
    // and a new one needs the kind's type code; an existing name without replaceOld is renamed
    // later in writeTemplates.
    if (q.next() && replaceOld) {
        plan.replacing = true;
        plan.oldId = q.value(0).toInt();
        // Keeps whether the replaced template was its kind's default, so the new row keeps that
        // marker.
        plan.wasDefault = q.value(1).toString() == marker::isDefault;
    } else if (plan.code.isEmpty()) {
        return failed(why, QStringLiteral("票据种类“%1”没有类型代码，不能新建票据").arg(plan.kind));
    }
    return true;
}

bool PackageImporter::writeTemplates(const PackageReader &package, QList<Plan> &plans, store::PendingFiles &pictures,
                                     const std::function<void(int, int)> &progress, int total, QString &failedName,
                                     QString &why)
{
    // New numbers continue after the largest here: an empty table gives 1, and a largest of 41
    // gives 42, then 43. Replaced templates keep their old numbers and take none.
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("select max(CheckTypeID) from CKTypeTable")) || !q.next())
        return failed(why, store::errorMessage(m_db, q.lastError()));
    int nextNumber = q.value(0).isNull() ? 1 : q.value(0).toInt() + 1;
    // Releases the result so the same query can run the later statements.
    q.finish();
    store::Store store(m_db, m_dialogs);
    TemplateCatalog catalog(m_db, m_dialogs, store);
    StoredPictures stored(m_db);
    int done = 0;
    for (Plan &p : plans) {
        const PackageEntry &e = *p.entry;
        // Set before each step so that any failure in this pass names this template; it is cleared
        // once every row is written.
        failedName = e.fullName;
        QString displayName = e.displayName;
        p.fullName = e.fullName;
        if (p.replacing) {
            // The old row and its print items are deleted and the new row is inserted under the
            // old number; copyConfig later replaces its entries.
            p.number = p.oldId;
            if (!execBound(q, QStringLiteral("delete from CKTypeTable where TypeName=:name"), {{":name", e.fullName}})
                || !execBound(q, QStringLiteral("delete from ckControl where CheckTypeID=:id"), {{":id", p.number}}))
                return failed(why, store::errorMessage(m_db, q.lastError()));
        } else {
            p.number = nextNumber++;
            // The full name is built again from the new display name so that no two templates share one.
            for (;;) {
                if (!execBound(q, QStringLiteral("select count(*) from CKTypeTable where TypeName=:name"),
                               {{":name", p.fullName}})
                    || !q.next())
                    return failed(why, store::errorMessage(m_db, q.lastError()));
                if (q.value(0).toInt() == 0)
                    break;
                // E.g. if "Name" is taken, the display name becomes "Name.新" and the full name is
                // built again; if that is taken too, it becomes "Name.新.新", and so on.
                displayName += QStringLiteral(".新");
                p.fullName = TemplateRow::makeFullName(p.kind, displayName);
            }
            q.finish();
        }
        // The picture's name is the program's own, never the package's, so it lands in Image/ whatever the package says.
        const QString pictureName =
            (p.code.isEmpty() ? QStringLiteral("img") : p.code) + QString::number(p.number) + QStringLiteral(".jpg");
        // ImgFile is written with this name even when the package brings no picture.
        if (e.hasPicture) {
            const QByteArray bytes = package.pictureBytes(e);
            if (!pictures.add(pictureName, bytes))
                return failed(why, pictures.errorText());
            // The office's server keeps it as well, for every PC to show.
            if (stored.keepsPictures())
                if (const QString error = stored.put(pictureName, bytes); !error.isEmpty())
                    return failed(why, error);
        }

        int x = 0;
        int y = 0;
        QString offsetError;
        QVariant xMove;
        QVariant yMove;
        // The user's own offset for the kind wins. If it cannot be read and an error is given, the
        // package's offsets are used; if it is not found and no error is given, both stay null.
        if (catalog.userOffset(p.kind, x, y, &offsetError)) {
            xMove = x;
            yMove = y;
        } else if (!offsetError.isEmpty()) {
            xMove = e.xMove;
            yMove = e.yMove;
        }
        // A package never brings a default; a replaced template stays its kind's default when it was one.
        if (!execBound(q,
                       QStringLiteral("insert into CKTypeTable (CheckTypeID,TypeName,TypeFirstName,TypeDescribe,XMove,"
                                      "YMove,THeight,TWidth,HVPrint,ImgFile,Visiable,CheckBoxs,IsCommon,ShowOrd,"
                                      "IsDefault,PWidth,PHeight) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                       QVariantList{p.number, p.fullName, p.kind, displayName, xMove, yMove, e.height, e.width,
                                    e.orientation, pictureName, marker::enabled, e.checkBoxes, marker::common, 0,
                                    p.wasDefault ? marker::isDefault : marker::notDefault, e.paperWidth,
                                    e.paperHeight}))
            return failed(why, store::errorMessage(m_db, q.lastError()));
        // Progress counts template rows written; print items and entries are not counted.
        if (progress)
            progress(++done, total);
    }
    failedName.clear();
    return true;
}

// The print items of the chosen templates, in one pass over the package's items.
bool PackageImporter::copyItems(const PackageReader &package, const QList<Plan> &plans, QString &failedName,
                                QString &why)
{
    // A package without its configuration table brings no print items either, so none are copied;
    // importTemplates then warns once per template.
    if (!package.hasConfig())
        return true;
    // Keys are the package's template ids; an item whose id belongs to no chosen template is
    // skipped.
    QHash<int, const Plan *> byId;
    for (const Plan &p : plans)
        byId.insert(p.entry->id, &p);
    // Optional columns the package lacks are left out of the select, so the read columns are
    // packageItemColumns in order minus the absent ones.
    QStringList names{QStringLiteral("CheckTypeID")};
    for (const PackageItemColumn &c : packageItemColumns())
        if (!c.optional || package.hasItemColumn(c.name))
            names << QLatin1String(c.name);
    QSqlQuery items(package.db());
    items.setForwardOnly(true);
    if (!items.exec(QStringLiteral("select %1 from _ckControl order by rowid").arg(names.join(QLatin1Char(',')))))
        return failed(why, package.readError(items.lastError()));
    QSqlQuery q(m_db);
    // The insert always names every column: three item columns give "values (?,?,?,?)".
    const QString insert = QStringLiteral("insert into ckControl (CheckTypeID,%1) values (?%2)")
                               .arg(itemColumnList(), QStringLiteral(",?").repeated(packageItemColumns().size()));
    if (!q.prepare(insert))
        return failed(why, store::errorMessage(m_db, q.lastError()));
    while (items.next()) {
        // The id is read through wholeNumber; a value that is not a whole number would turn into 0
        // and could match a plan, hence the validity check.
        const Plan *p = byId.value(wholeNumber(items.value(0)).toInt(), nullptr);
        if (!p || !wholeNumber(items.value(0)).isValid())
            continue;
        q.bindValue(0, p->number);
        // at walks the columns read from the package, place walks every placeholder. E.g. with
        // columns A, B (optional, absent), C: A binds value 1, B binds packageItemValue of a null
        // value, C binds value 2.
        int at = 1;
        int place = 1;
        for (const PackageItemColumn &c : packageItemColumns()) {
            const bool read = !c.optional || package.hasItemColumn(c.name);
            q.bindValue(place++, packageItemValue(c, read ? items.value(at++) : QVariant()));
        }
        if (!q.exec()) {
            failedName = p->entry->fullName;
            return failed(why, store::errorMessage(m_db, q.lastError()));
        }
    }
    // A read error ends the forward-only loop just as the end does, so it is checked here.
    if (items.lastError().isValid())
        return failed(why, package.readError(items.lastError()));
    return true;
}

// The configuration entries of the chosen templates take the place of those of their numbers here.
bool PackageImporter::copyConfig(const PackageReader &package, const QList<Plan> &plans, QString &failedName,
                                 QString &why)
{
    if (!package.hasConfig())
        return true;
    QSqlQuery q(m_db);
    // The entries of each number are deleted first, so a replaced template loses its old entries
    // and a new number loses any entries left under it.
    QHash<int, const Plan *> byId;
    for (const Plan &p : plans) {
        byId.insert(p.entry->id, &p);
        if (!execBound(q, QStringLiteral("delete from DMTable where CheckTypeId=:id"), {{":id", p.number}})) {
            failedName = p.entry->fullName;
            return failed(why, store::errorMessage(m_db, q.lastError()));
        }
    }
    QSqlQuery entries(package.db());
    entries.setForwardOnly(true);
    // Read in rowid order, so the entries keep the package's order.
    if (!entries.exec(QStringLiteral("select CheckTypeId,DMName,DMValue from _Config order by rowid")))
        return failed(why, package.readError(entries.lastError()));
    if (!q.prepare(QStringLiteral("insert into DMTable (DMName,DMValue,CheckTypeId) values (?,?,?)")))
        return failed(why, store::errorMessage(m_db, q.lastError()));
    while (entries.next()) {
        const QVariant id = wholeNumber(entries.value(0));
        // An id that is not a whole number matches no plan.
        const Plan *p = id.isValid() ? byId.value(id.toInt(), nullptr) : nullptr;
        // The package's own version row is no entry of a template.
        if (!p || (id.toInt() == 0 && entries.value(1).toString() == QLatin1String("version")))
            continue;
        q.bindValue(0, entries.value(1));
        q.bindValue(1, entries.value(2));
        q.bindValue(2, p->number);
        if (!q.exec()) {
            failedName = p->entry->fullName;
            return failed(why, store::errorMessage(m_db, q.lastError()));
        }
    }
    if (entries.lastError().isValid())
        return failed(why, package.readError(entries.lastError()));
    return true;
}

// Three wordings: all done, none done, or both counts.
QString PackageImporter::summaryText(const TransferCount &count)
{
    if (count.failed == 0)
        return QStringLiteral("导入结束，成功导入单据%1个!").arg(count.done);
    if (count.done == 0)
        return QStringLiteral("导入结束，失败%1个!").arg(count.failed);
    return QStringLiteral("导入结束，成功导入单据%1个，失败%2个!").arg(count.done).arg(count.failed);
}

// --- exporting -----------------------------------------------------------

PackageExporter::PackageExporter(QSqlDatabase db, Dialogs &dialogs, const store::DataDirectory &dir,
                                 QString appVersion, settings::UserSettings *settings)
    : m_db(db), m_dialogs(dialogs), m_dir(dir), m_version(std::move(appVersion)), m_settings(settings)
{
}

void PackageExporter::noteError(const QString &text, const QString &engineMessage)
{
    m_dialogs.warning(text);
    if (m_settings) {
        m_settings->file().setValue(QStringLiteral("ERROR"), QStringLiteral("LASTERROR"), engineMessage);
        m_settings->flush();
    }
}

// E.g. a first name "A（B）" gives "A-B.tpk", and three names give "A-B等3个模板.tpk"; only full-width
// parentheses are changed.
QString PackageExporter::proposedFileName(const QStringList &fullNames)
{
    if (fullNames.isEmpty())
        return QStringLiteral("墨雀票据模板.tpk");
    QString name = fullNames.first();
    name.replace(QStringLiteral("（"), QStringLiteral("-")).remove(QStringLiteral("）"));
    if (fullNames.size() == 1)
        return name + QStringLiteral(".tpk");
    return name + QStringLiteral("等%1个模板.tpk").arg(fullNames.size());
}

QString PackageExporter::summaryText(const TransferCount &count)
{
    if (count.failed == 0)
        return QStringLiteral("导出完成,成功导出%1个单据！").arg(count.done);
    const QString head = QStringLiteral("导出结束,失败%1个模板！").arg(count.failed);
    return count.done == 0 ? head + QStringLiteral(",模板未能导出成功！")
                           : head + QStringLiteral("成功导出%1个模板").arg(count.done);
}

TransferCount PackageExporter::exportTemplates(const QStringList &fullNames, const QString &target, bool *written,
                                               const std::function<void(int done, int total)> &progress)
{
    // Stays false unless the new package is committed in place.
    if (written)
        *written = false;
    TransferCount count;
    const int total = int(fullNames.size());
    if (progress)
        progress(0, total);
    // Made whole beside the target; the older file stays until the new one is complete.
    WholeFile file(target);
    QString why;
    if (file.open()) {
        // The skeleton is copied as raw bytes into the temporary file, which is then opened as a
        // database. Without a skeleton zero bytes are written, and writePackage builds the tables
        // in the empty file.
        QFile skeleton(m_dir.packageSkeleton());
        // Without its skeleton the package's tables are made from the schema.
        const QByteArray tables = skeleton.open(QIODevice::ReadOnly) ? skeleton.readAll() : QByteArray();
        if (file.write(tables) == tables.size())
            why = writePackage(file.temporaryPath(), fullNames, count, progress);
    }
    // A file error outranks the package's own reason.
    if (!file.errorText().isEmpty())
        why = file.errorText();
    // With no error but no template exported, the temporary file is dropped and the target stays
    // as it was; the count still carries the failures.
    if (why.isEmpty() && count.done == 0) {
        file.cancel();
        return count;
    }
    if (why.isEmpty() && file.commit()) {
        if (written)
            *written = true;
        return count;
    }
    // The package is written whole or not at all: what went into it is lost with it.
    if (why.isEmpty())
        why = file.errorText();
    noteError(QStringLiteral("导出失败，无法写入：") + QDir::toNativeSeparators(target) + QLatin1Char('\n') + why, why);
    file.cancel();
    // On failure every chosen template counts as failed, since none reached the target.
    return {0, total};
}

QString PackageExporter::writePackage(const QString &path, const QStringList &fullNames, TransferCount &count,
                                      const std::function<void(int done, int total)> &progress)
{
    // A connection of its own keeps the package apart from m_db. The inner block destroys pkg, q
    // and the transaction before removeDatabase, as Qt needs the connection out of use when it is
    // removed.
    const QString connection = newConnectionName("export");
    QString why;
    {
        QSqlDatabase pkg = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        pkg.setDatabaseName(path);
        QSqlQuery q(pkg);
        // The file is new and private until it is put in place: no journal beside it, the sync comes with the file.
        if (!pkg.open() || !q.exec(QStringLiteral("PRAGMA journal_mode=MEMORY"))
            || !q.exec(QStringLiteral("PRAGMA synchronous=OFF")))
            why = store::errorMessage(pkg, q.lastError().isValid() ? q.lastError() : pkg.lastError());
        // A skeleton of an earlier layout gains the tables and columns it lacks.
        if (why.isEmpty())
            why = DatabaseUpgrade::upgradePackageStructure(pkg);
        // Made even after an error so the block's end can roll it back; it is checked only when
        // nothing failed so far.
        store::WriteTransaction transaction(pkg);
        if (why.isEmpty() && !transaction)
            why = transaction.errorText();
        // The skeleton should be empty; whatever it holds stays out of the package.
        if (why.isEmpty()
            && (!q.exec(QStringLiteral("delete from _CKTypeTable")) || !q.exec(QStringLiteral("delete from _ckControl"))
                || !q.exec(QStringLiteral("delete from _Config"))
                || !execBound(q,
                              QStringLiteral("insert into _Config (DMName,DMValue,CheckTypeId) values "
                                             "('version',:version,0)"),
                              {{":version", m_version}})))
            why = store::errorMessage(pkg, q.lastError());
        if (why.isEmpty()) {
            QSet<QString> exported;
            int at = 0;
            for (const QString &name : fullNames) {
                ++at;
                // A template listed twice goes into the package once: two of one name could not be imported.
                if (!name.isEmpty() && !exported.contains(name)) {
                    exported.insert(name);
                    q.exec(QStringLiteral("SAVEPOINT package_template"));
                    const bool ok = exportOne(pkg, name);
                    if (!ok)
                        q.exec(QStringLiteral("ROLLBACK TO package_template"));
                    q.exec(QStringLiteral("RELEASE package_template"));
                    // Duplicate and empty names are counted neither done nor failed, though
                    // progress still advances for them.
                    ok ? ++count.done : ++count.failed;
                }
                if (progress)
                    progress(at, int(fullNames.size()));
            }
            // Commits only when at least one template went in; otherwise nothing is kept and
            // exportTemplates cancels the file because done is 0.
            if (count.done > 0 && !transaction.commit())
                why = transaction.errorText();
        }
        q.finish();
        // Discards the writes on every path that did not reach the commit.
        transaction.rollback();
        pkg.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return why;
}

bool PackageExporter::exportOne(QSqlDatabase package, const QString &fullName)
{
    QSqlQuery row(m_db);
    if (!execBound(row,
                   QStringLiteral("select CheckTypeID,TypeName,TypeFirstName,TypeDescribe,XMove,YMove,THeight,TWidth,"
                                  "HVPrint,ImgFile,CheckBoxs,IsDefault,PWidth,PHeight from CKTypeTable "
                                  "where TypeName=:name"),
                   {{":name", fullName}})
        || !row.next()) {
        noteError(QStringLiteral("导出失败，单据：") + fullName,
                  row.lastError().isValid() ? row.lastError().text() : QStringLiteral("没有这个票据"));
        return false;
    }
    // The package keeps the template's own number, and its items and entries are written with the
    // same id so they belong to it.
    const int id = row.value(0).toInt();
    const QString imageFile = row.value(9).toString();
    const QString picturePath = m_dir.imageDir() + imageFile;
    QByteArray picture;
    QFile file(picturePath);
    // A missing or unnamed picture only warns; the template is still exported, with empty picture
    // bytes.
    if (!imageFile.isEmpty() && file.open(QIODevice::ReadOnly))
        picture = file.readAll();
    else
        m_dialogs.warning(QStringLiteral("图片获取失败,") + QDir::toNativeSeparators(picturePath));

    QSqlQuery q(package);
    // Values in insert order: the package row is always enabled and common with ShowOrd 0, and
    // IsDefault is reduced to one of its two markers. The picture bytes and a single blank fill
    // Img_Bytes and Ini_Text.
    const QVariantList values{id,
                              row.value(1),
                              row.value(2),
                              row.value(3),
                              row.value(4),
                              row.value(5),
                              row.value(6),
                              row.value(7),
                              row.value(8),
                              imageFile,
                              marker::enabled,
                              row.value(10),
                              marker::common,
                              0,
                              row.value(11).toString() == marker::isDefault ? marker::isDefault : marker::notDefault,
                              row.value(12),
                              row.value(13),
                              picture,
                              QStringLiteral(" ")};
    // Releases the source row before the next statements run on m_db.
    row.finish();
    if (!execBound(q,
                   QStringLiteral("insert into _CKTypeTable (CheckTypeID,TypeName,TypeFirstName,TypeDescribe,XMove,"
                                  "YMove,THeight,TWidth,HVPrint,ImgFile,Visiable,CheckBoxs,IsCommon,ShowOrd,IsDefault,"
                                  "PWidth,PHeight,Img_Bytes,Ini_Text) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                   values)) {
        noteError(QStringLiteral("导出失败，单据：") + fullName, q.lastError().text());
        return false;
    }

    const QString columns = itemColumnList();
    QSqlQuery items(m_db);
    items.setForwardOnly(true);
    // The select lists exactly itemColumnList, so value index at lines up with placeholder at + 1;
    // items go in their ID order.
    bool ok = execBound(items, QStringLiteral("select %1 from ckControl where CheckTypeID=:id order by ID").arg(columns),
                        {{":id", id}})
              && q.prepare(QStringLiteral("insert into _ckControl (CheckTypeID,%1) values (?%2)")
                               .arg(columns, QStringLiteral(",?").repeated(packageItemColumns().size())));
    while (ok && items.next()) {
        q.bindValue(0, id);
        int at = 0;
        for (const PackageItemColumn &c : packageItemColumns()) {
            q.bindValue(at + 1, packageItemValue(c, items.value(at)));
            ++at;
        }
        ok = q.exec();
    }
    // Any item failure fails the whole template, and the caller's savepoint rollback then removes
    // its row as well.
    if (!ok || items.lastError().isValid()) {
        const QString message = q.lastError().isValid() ? q.lastError().text() : items.lastError().text();
        noteError(QStringLiteral("Export Controls Error:") + message, message);
        return false;
    }

    // Configuration entries: a failure here is reported, the template stays in the package.
    QSqlQuery entries(m_db);
    // Nested inside the template's savepoint, so a failure here drops only the entries.
    q.exec(QStringLiteral("SAVEPOINT package_config"));
    bool configured = execBound(entries,
                                QStringLiteral("select DMName,DMValue from DMTable where CheckTypeId=:id order by ID"),
                                {{":id", id}})
                      && q.prepare(QStringLiteral("insert into _Config (DMName,DMValue,CheckTypeId) values (?,?,?)"));
    while (configured && entries.next()) {
        q.bindValue(0, entries.value(0));
        q.bindValue(1, entries.value(1));
        q.bindValue(2, id);
        configured = q.exec();
    }
    if (!configured || entries.lastError().isValid()) {
        const QString message = q.lastError().isValid() ? q.lastError().text() : entries.lastError().text();
        q.exec(QStringLiteral("ROLLBACK TO package_config"));
        noteError(QStringLiteral("导出配置项目失败-") + fullName, message);
    }
    q.exec(QStringLiteral("RELEASE package_config"));
    // True even when the entries failed: the template and its items stay in the package.
    return true;
}

} // namespace moque::templates
