/*
 * Brings a data file and its template skeleton file up to this version in one run: run() opens the
 * skeleton, takes a WriteTransaction on the skeleton and then on the data file, and checks again
 * under those locks whether anything is still to do. upgrade() then adds missing tables and
 * columns, the search indexes and the skeleton's structure, followed by dictionary, alias and
 * template data fixes, and records the version last. Every data step returns an error text, empty
 * on success, and the first error stops the chain so the uncommitted transactions roll back.
 * m_changes gathers one line per change, and grow() advances the progress callback against
 * m_maximum, which upgrade() computes beforehand.
 */
#include "templates/DatabaseUpgrade.h"

#include "settings/Options.h"
#include "store/BoundQuery.h"
#include "store/DefaultData.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "store/TextSearch.h"
#include "store/WriteTransaction.h"
#include "templates/TemplateRow.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

#include <optional>
#include <utility>

namespace moque::templates {

using store::ColumnDef;
using store::ColumnKind;
using store::execBound;
using store::TableDef;

// One change of structure: a missing table created (column empty) or a missing column added.
struct DatabaseUpgrade::Step
{
    // Points at an entry of the table list structureSteps() read; upgradeStructure() dereferences
    // it without a check.
    const TableDef *table = nullptr;
    // An empty name means the step creates the whole table instead of adding a column.
    ColumnDef column;
};

namespace {

// The CheckTypeName of the waybill rows in NameDict, used for both the lookup and the insert of
// introduced fields.
const QString waybillKind = QStringLiteral("快递单");

// The columns earlier versions lacked, in the order they were introduced;
// every other column of this version's schema follows them.
const QList<std::pair<QString, QStringList>> &introducedColumns()
{
    // Built once. structureSteps() adds these columns before any other, so a file missing several
    // gains them in this order. CKTypeTable appears twice, and the column set in addMissing keeps
    // any column from being added twice.
    static const QList<std::pair<QString, QStringList>> columns{
        {QStringLiteral("ckControl"),
         {QStringLiteral("CtlLH"), QStringLiteral("CtlH"), QStringLiteral("CtlW"), QStringLiteral("NeedShow"),
          QStringLiteral("NeedPrint"), QStringLiteral("SrcX"), QStringLiteral("SrcY"), QStringLiteral("SrcW"),
          QStringLiteral("SrcH"), QStringLiteral("CtlType"), QStringLiteral("InitValue")}},
        {QStringLiteral("NameDict"), {QStringLiteral("CtlData"), QStringLiteral("CtlType")}},
        {QStringLiteral("CKTypeTable"), {QStringLiteral("IsCommon"), QStringLiteral("PWidth"), QStringLiteral("PHeight")}},
        {QStringLiteral("ReceiverList"),
         {QStringLiteral("体积"), QStringLiteral("代收金额"), QStringLiteral("手续费"), QStringLiteral("保价金额"),
          QStringLiteral("保价费"), QStringLiteral("运费"), QStringLiteral("加急费"), QStringLiteral("包装费"),
          QStringLiteral("送货费"), QStringLiteral("其他费"), QStringLiteral("金额大写1"), QStringLiteral("自定义3"),
          QStringLiteral("自定义4"), QStringLiteral("自定义5"), QStringLiteral("打印时间"), QStringLiteral("打印模板")}},
        {QStringLiteral("DataKDDTable"),
         {QStringLiteral("体积"), QStringLiteral("代收金额"), QStringLiteral("手续费"), QStringLiteral("保价金额"),
          QStringLiteral("保价费"), QStringLiteral("运费"), QStringLiteral("加急费"), QStringLiteral("包装费"),
          QStringLiteral("送货费"), QStringLiteral("其他费"), QStringLiteral("金额大写1"), QStringLiteral("自定义1"),
          QStringLiteral("自定义2"), QStringLiteral("自定义3"), QStringLiteral("自定义4"), QStringLiteral("自定义5")}},
        {QStringLiteral("CKTypeTable"), {QStringLiteral("IniFile"), QStringLiteral("TypeFirstName")}},
        {QStringLiteral("_ckControl"),
         {QStringLiteral("SrcX"), QStringLiteral("SrcY"), QStringLiteral("SrcH"), QStringLiteral("SrcW"),
          QStringLiteral("NeedShow"), QStringLiteral("NeedPrint"), QStringLiteral("CtlLH"), QStringLiteral("CtlType"),
          QStringLiteral("InitValue")}},
        {QStringLiteral("_CKTypeTable"), {QStringLiteral("PWidth"), QStringLiteral("PHeight")}},
    };
    return columns;
}

// The waybill fields earlier dictionaries lacked, with the caption and order
// they get when this version's default dictionary has no row for them.
struct DictionaryField
{
    // Stored upper-cased by addDictionaryFields(), e.g. "zdTiJi" becomes "ZDTIJI".
    QString name;
    QString label;
    // The ShowOrd value written when the default dictionary has no row for the field.
    int order;
};

const QList<DictionaryField> &introducedFields()
{
    // Built once: the twelve named fields, then thirteen check boxes and three custom fields, 28
    // entries in all, each one a progress step of addDictionaryFields().
    static const QList<DictionaryField> fields = [] {
        QList<DictionaryField> f{{QStringLiteral("zdTiJi"), QStringLiteral("体积"), 357},
                                 {QStringLiteral("zdDaisJE"), QStringLiteral("代收金额"), 357},
                                 {QStringLiteral("zdShouxuFee"), QStringLiteral("手续费"), 358},
                                 {QStringLiteral("zdBJJE"), QStringLiteral("保价金额"), 359},
                                 {QStringLiteral("zdBJFee"), QStringLiteral("保价费"), 360},
                                 {QStringLiteral("zdYunFee"), QStringLiteral("运费"), 361},
                                 {QStringLiteral("zdJFKHBM"), QStringLiteral("寄方编码"), 29},
                                 {QStringLiteral("zdJiaJiFee"), QStringLiteral("加急费"), 362},
                                 {QStringLiteral("zdBaoZFee"), QStringLiteral("包装费"), 363},
                                 {QStringLiteral("zdSongHFee"), QStringLiteral("送货费"), 364},
                                 {QStringLiteral("zdQiTaFee"), QStringLiteral("其他费"), 365},
                                 {QStringLiteral("zdJEDX1"), QStringLiteral("金额大写1"), 366}};
        // DEFCHECK0..DEFCHECK12 with captions 勾选0..勾选12 and orders 409..421.
        for (int n = 0; n <= 12; ++n)
            f.append({QStringLiteral("DEFCHECK%1").arg(n), QStringLiteral("勾选%1").arg(n), 409 + n});
        // zdDef3..zdDef5 with orders 470..472.
        for (int n = 3; n <= 5; ++n)
            f.append({QStringLiteral("zdDef%1").arg(n), QStringLiteral("自定义%1").arg(n), 467 + n});
        return f;
    }();
    return fields;
}

// Templates of these carriers are offered among the common templates.
const QStringList commonCarriers{QStringLiteral("邮政快递"), QStringLiteral("申通速递"), QStringLiteral("圆通速递"),
                                 QStringLiteral("韵达快运"), QStringLiteral("顺丰速运")};

// Rows of this version's default data for one table: the header's columns and the rows' values.
struct DefaultRows
{
    // The first non-comment line of the file, split the same way as the rows.
    QStringList columns;
    QList<QStringList> rows;
};

// Reads "<folder>/<table>.tsv"; a file that is missing or unreadable yields empty columns and
// rows, so callers insert nothing.
DefaultRows defaultRows(const QString &table, const QString &folder = store::DefaultData::builtInFolder())
{
    DefaultRows d;
    QFile f(folder + QLatin1Char('/') + table + QStringLiteral(".tsv"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return d;
    // Splits on "\n" and chops a trailing "\r" so files with CRLF line ends read the same as LF
    // ones.
    for (QString line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Blank lines and lines starting with "#" are skipped before the header is taken, so a
        // comment may precede it.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList values = store::DefaultData::splitLine(line);
        // A row whose value count differs from the header's is dropped: with a three-column
        // header, a two-value line never reaches rows, which keeps row[i] within range for every
        // caller.
        if (d.columns.isEmpty())
            d.columns = values;
        else if (values.size() == d.columns.size())
            d.rows << values;
    }
    return d;
}

// One default alias list of the spreadsheet import: the first row of its item.
struct AliasDefault
{
    QString scene;
    QString item;
    QString aliases;
};

// The default alias lists of a folder's MatchColumn rows, in their order.
QList<AliasDefault> aliasDefaults(const QString &folder)
{
    // Any of the three columns missing from the header makes every row skip below, so the result
    // is empty.
    const DefaultRows d = defaultRows(QStringLiteral("MatchColumn"), folder);
    const qsizetype scene = d.columns.indexOf(QStringLiteral("MatchType"));
    const qsizetype item = d.columns.indexOf(QStringLiteral("ItemName"));
    const qsizetype source = d.columns.indexOf(QStringLiteral("SourceName"));
    QList<AliasDefault> lists;
    QSet<QString> seen;
    // Only the first row of each item counts, compared without case: "Name" and "name" after it
    // are one item.
    for (const QStringList &row : d.rows) {
        if (scene < 0 || item < 0 || source < 0 || seen.contains(row[item].toLower()))
            continue;
        seen.insert(row[item].toLower());
        lists.append({row[scene], row[item], row[source]});
    }
    return lists;
}

// A change of the stored aliases: a row (id) given this version's default, or
// a row added (id 0) for an item earlier versions had no default for.
struct AliasUpdate
{
    int id = 0;
    AliasDefault list;
};

// The stored alias lists the user never edited (still an earlier default)
// that differ from this version's, and this version's new items. Lists the
// user changed, and rows the user deleted, stay as they are.
QList<AliasUpdate> aliasUpdates(QSqlDatabase db)
{
    // Item (lower case) to the alias list the earlier version shipped, read from the resource
    // folder ":/data/earlier".
    QHash<QString, QString> earlier;
    for (const AliasDefault &list : aliasDefaults(QStringLiteral(":/data/earlier")))
        earlier.insert(list.item.toLower(), list.aliases);
    QList<AliasUpdate> updates;
    for (const AliasDefault &list : aliasDefaults(store::DefaultData::builtInFolder())) {
        // The stored row is the lowest Id with the same scene and the same item compared in lower
        // case.
        QSqlQuery q(db);
        if (!execBound(q, QStringLiteral("select Id,SourceName from MatchColumn where MatchType=? and lower(ItemName)=? "
                                         "order by Id limit 1"),
                       QVariantList{list.scene, list.item.toLower()}))
            return {}; // no table yet: it is created with this version's rows
        const auto before = earlier.constFind(list.item.toLower());
        if (q.next()) {
            const QString stored = q.value(1).toString();
            // Replaced only when the stored list is exactly the earlier default (so never edited)
            // and this version's differs; an item without an earlier default is left alone here.
            if (before != earlier.cend() && stored == *before && stored != list.aliases)
                updates.append({q.value(0).toInt(), list});
        } else if (before == earlier.cend()) {
            updates.append({0, list});
        }
    }
    return updates;
}

// Columns not found in the definition count as text, so their empty values stay empty strings
// instead of NULL.
bool isTextKind(const TableDef &table, const QString &column)
{
    for (const ColumnDef &c : table.columns)
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return c.kind == ColumnKind::Text || c.kind == ColumnKind::Memo || c.kind == ColumnKind::Date;
    return true;
}

// Inserts rows into a table; an empty value is empty text in a text column and NULL elsewhere.
QString insertRows(QSqlDatabase db, const TableDef &table, const QStringList &columns, const QList<QStringList> &rows)
{
    // Column names are quoted for the engine; table.name goes in as it stands.
    QStringList quoted;
    for (const QString &c : columns)
        quoted << store::quoteIdentifier(c);
    QSqlQuery insert(db);
    // Prepared once and executed per row with positional "?"s in the order of columns.
    if (!insert.prepare(QStringLiteral("insert into %1 (%2) values (%3)")
                            .arg(table.name, quoted.join(QLatin1Char(',')),
                                 QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')))))
        return insert.lastError().text();
    for (const QStringList &row : rows) {
        for (int i = 0; i < row.size(); ++i)
            insert.bindValue(i, !row[i].isEmpty() || isTextKind(table, columns[i]) ? QVariant(row[i]) : QVariant());
        // The first failing row stops the insert and its error text is returned; rows before it
        // stay inside the caller's transaction.
        if (!insert.exec())
            return insert.lastError().text();
    }
    return {};
}

// Column names of a table in lower case; empty when the table is missing.
QSet<QString> existingColumns(QSqlDatabase db, const QString &table)
{
    QSet<QString> names;
    // Names are lower-cased so that checks against the schema ignore case.
    const QSqlRecord columns = store::tableColumns(db, table);
    for (int i = 0; i < columns.count(); ++i)
        names.insert(columns.fieldName(i).toLower());
    return names;
}

// Case-insensitive lookup; the pointer refers into table.columns and lives as long as that
// definition.
const ColumnDef *findColumn(const TableDef &table, const QString &name)
{
    for (const ColumnDef &c : table.columns)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// A connection of its own to the package skeleton, closed and removed when it goes.
class SkeletonConnection
{
public:
    // A UUID in the connection name keeps it apart from every other named connection, even when
    // two live at once.
    SkeletonConnection(const QString &path, bool readOnly)
        : m_name(QStringLiteral("upgrade-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        // The busy timeout of 10000 ms lets this connection wait for another program's write
        // instead of failing at once.
        db.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=10000")
                                      : QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        // The result is not checked here; callers test db().isOpen() and read lastError().
        db.open();
    }
    ~SkeletonConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    // Passing false looks up the connection without trying to open it again.
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
};

} // namespace

DatabaseUpgrade::DatabaseUpgrade(QSqlDatabase db, const QString &packageSkeleton, const QString &version)
    : m_db(db)
    , m_skeletonPath(packageSkeleton)
    , m_version(version)
{
}

QString DatabaseUpgrade::progressText(int position, int maximum, const QString &step)
{
    // Example: position 3, maximum 79 and step "升级模板数据.." give "进度:3/79 >> 升级模板数据..".
    QString text = QStringLiteral("进度:%1/%2").arg(position).arg(maximum);
    if (!step.isEmpty())
        text += QStringLiteral(" >> ") + step;
    return text;
}

QString DatabaseUpgrade::recordedVersion() const
{
    return settings::Options(m_db).getConfigByname(settings::option::version);
}

QList<DatabaseUpgrade::Step> DatabaseUpgrade::structureSteps(QSqlDatabase db, bool dataFile) const
{
    // The data file and the skeleton have separate schemas; dataFile picks which one is compared.
    const QList<TableDef> &tables = dataFile ? store::dataFileTables() : store::packageTables();
    QList<Step> steps;
    // Per table, its lower-cased existing columns; an empty set stands for a missing table.
    QHash<QString, QSet<QString>> existing;
    for (const TableDef &t : tables)
        existing.insert(t.name, existingColumns(db, t.name));

    auto addMissing = [&](const TableDef &table, const ColumnDef &column) {
        QSet<QString> &columns = existing[table.name];
        // A missing table gets no column steps because it is created whole later, and a column
        // already present, or already queued, is skipped.
        if (columns.isEmpty() || columns.contains(column.name.toLower()))
            return;
        // Recorded as present so that the full pass below does not queue the column a second time.
        columns.insert(column.name.toLower());
        ColumnDef added = column;
        // A key cannot be added to a table that has rows; it becomes a plain number.
        if (added.kind == ColumnKind::Counter || added.kind == ColumnKind::Key)
            added = {column.name, ColumnKind::Long, 0, {}};
        steps.append(Step{&table, added});
    };
    // First pass: introduced columns in their historical order.
    for (const auto &[tableName, columns] : introducedColumns()) {
        const TableDef *table = store::findTable(tables, tableName);
        if (!table)
            continue;
        for (const QString &name : columns)
            if (const ColumnDef *column = findColumn(*table, name))
                addMissing(*table, *column);
    }
    // Second pass: a missing table gets one create step; an existing one gets whatever schema
    // columns are still missing, in schema order.
    for (const TableDef &table : tables) {
        if (existing.value(table.name).isEmpty())
            steps.append(Step{&table, {}});
        else
            for (const ColumnDef &column : table.columns)
                addMissing(table, column);
    }
    return steps;
}

bool DatabaseUpgrade::isNeeded()
{
    // Opened read-only, a missing skeleton stays missing and counts as needed.
    SkeletonConnection skeleton(m_skeletonPath, true);
    return isNeededWith(skeleton.db());
}

bool DatabaseUpgrade::isNeededWith(QSqlDatabase skeleton)
{
    // Short-circuits left to right: a different recorded version answers at once, and a closed
    // skeleton is reported before structureSteps() would query it.
    return recordedVersion() != m_version || !structureSteps(m_db, true).isEmpty() || !skeleton.isOpen()
           || !structureSteps(skeleton, false).isEmpty() || !aliasUpdates(m_db).isEmpty()
           || !store::tablesLackingTextSearch(m_db).isEmpty() || !store::engineSetUpCurrent(m_db);
}

QString DatabaseUpgrade::upgradePackageStructure(QSqlDatabase package)
{
    // A throwaway instance with no skeleton path or version; only the package's structure steps
    // run, inside whatever transaction the caller holds.
    DatabaseUpgrade upgrade(package, {}, {});
    return upgrade.upgradeStructure(package, upgrade.structureSteps(package, false));
}

void DatabaseUpgrade::grow(int by, const QString &step)
{
    // Clamped so that a step count above the estimate never reports more than the maximum.
    m_position = qMin(m_position + by, m_maximum);
    if (m_progress)
        m_progress(m_position, m_maximum, progressText(m_position, m_maximum, step));
}

bool DatabaseUpgrade::run()
{
    // Reset so that a second run on the same object reports only its own changes.
    m_changes.clear();
    m_typeFirstNameAdded = false;
    const QString refusal = QStringLiteral("当前软件已经是V") + m_version + QStringLiteral("，无需再升级！");
    // A file that records this version but still lacks part of it (written by
    // an earlier build of the same version) is upgraded all the same.
    if (versionRecorded() && !isNeeded()) {
        m_message = refusal;
        return false;
    }
    // Declared before the transactions, so they are destroyed, and so roll back, before this
    // connection is closed and removed.
    SkeletonConnection skeleton(m_skeletonPath, false);
    QString error = skeleton.db().isOpen() ? QString() : skeleton.db().lastError().text();
    // Both files are held from the start, the skeleton first as every upgrade
    // takes them; another program writing either is waited for.
    std::optional<store::WriteTransaction> skeletonWrite;
    std::optional<store::WriteTransaction> dataWrite;
    if (error.isEmpty()) {
        // Each transaction is begun only if everything before it succeeded; errorText() is empty
        // when it began.
        skeletonWrite.emplace(skeleton.db());
        error = skeletonWrite->errorText();
    }
    if (error.isEmpty()) {
        dataWrite.emplace(m_db);
        error = dataWrite->errorText();
    }
    // Another program may have upgraded while this one waited.
    if (error.isEmpty() && versionRecorded() && !isNeededWith(skeleton.db())) {
        m_message = refusal;
        return false;
    }
    if (error.isEmpty()) {
        error = upgrade(skeleton.db());
        // The skeleton goes first: should the data file then fail to commit, it stays as it
        // was and the next run finds the skeleton done.
        if (error.isEmpty() && !skeletonWrite->commit())
            error = skeletonWrite->errorText();
        if (error.isEmpty() && !dataWrite->commit())
            error = dataWrite->errorText();
    }
    if (!error.isEmpty()) {
        // Nothing listed survives a failure, because the uncommitted transactions roll back when
        // they go out of scope.
        m_changes.clear();
        m_message = QStringLiteral("升级失败，意外错误:") + error;
        return false;
    }
    if (m_progress)
        m_progress(m_maximum, m_maximum, progressText(m_maximum, m_maximum) + QStringLiteral("    升级完成！"));
    m_message = QStringLiteral("恭喜，升级成功啦！");
    return true;
}

QString DatabaseUpgrade::upgrade(QSqlDatabase skeleton)
{
    const QList<Step> dataSteps = structureSteps(m_db, true);
    const QList<Step> skeletonSteps = structureSteps(skeleton, false);
    QSqlQuery count(m_db);
    // A failed count, or a file without the table, counts as zero templates.
    const int templates = count.exec(QStringLiteral("select count(*) from CKTypeTable")) && count.next()
                              ? count.value(0).toInt()
                              : 0;
    // Releases the read statement before the writes that follow on the same connection.
    count.finish();
    m_position = 0;
    // One step a column or table, the search indexes, the skeleton, each dictionary field, the
    // three fixes, the import's aliases and each template; five for each of the six common-flag updates.
    m_maximum = int(dataSteps.size() + skeletonSteps.size() + introducedFields().size()) + 1 + 1 + 3 + 1 + templates
                + 5 * int(commonCarriers.size() + 1);
    if (m_progress)
        m_progress(0, m_maximum, progressText(0, m_maximum));

    QString error;
    // The engine setup goes before the structure steps, which may rely on it.
    if (!store::engineSetUpCurrent(m_db)) {
        error = store::setUpEngine(m_db);
        if (error.isEmpty())
            m_changes << QStringLiteral("server: functions set up anew");
    }
    if (error.isEmpty())
        error = upgradeStructure(m_db, dataSteps);
    // The indexes read the columns the structure's steps may just have added.
    if (error.isEmpty()) {
        grow(1, QStringLiteral("建立模糊查询索引..."));
        error = store::makeTextSearch(m_db, &m_changes);
    }
    if (error.isEmpty()) {
        grow(1, QStringLiteral("升级模板样本结构"));
        error = upgradeStructure(skeleton, skeletonSteps);
    }
    // Only when this run added TypeFirstName, so a column the user already filled is never
    // refilled.
    if (error.isEmpty() && m_typeFirstNameAdded)
        error = fillTypeFirstName();
    // The skeleton's version is written in the skeleton's own transaction, before the data fixes.
    if (error.isEmpty())
        error = writeSkeletonVersion(skeleton);
    if (error.isEmpty())
        error = addDictionaryFields();
    // Runs after addDictionaryFields(), so rows copied from the default file get their names
    // upper-cased and their types set too.
    if (error.isEmpty())
        error = normaliseDictionary();
    if (error.isEmpty())
        error = updateDefaultAliases();
    if (error.isEmpty()) {
        // These steps only advance the bar, one per template counted above, before the marking
        // itself.
        for (int i = 0; i < templates; ++i)
            grow(1, QStringLiteral("升级模板数据.."));
        error = markCommonTemplates();
    }
    // The version is recorded last, so it is written only once every earlier step has succeeded.
    if (error.isEmpty() && !settings::Options(m_db).setConfigByname(settings::option::version, m_version))
        error = QStringLiteral("configtable: version");
    if (error.isEmpty())
        m_changes << QStringLiteral("configtable: version %1").arg(m_version);
    return error;
}

QString DatabaseUpgrade::updateDefaultAliases()
{
    grow(1, QStringLiteral("升级导入列匹配..."));
    for (const AliasUpdate &update : aliasUpdates(m_db)) {
        QSqlQuery q(m_db);
        // A positive id rewrites that row's list; id 0 inserts a new row with ShowOrd 0.
        const bool done = update.id > 0
            ? execBound(q, QStringLiteral("update MatchColumn set SourceName=? where Id=?"),
                        QVariantList{update.list.aliases, update.id})
            : execBound(q, QStringLiteral("insert into MatchColumn (MatchType,ItemName,SourceName,ShowOrd) values(?,?,?,0)"),
                        QVariantList{update.list.scene, update.list.item, update.list.aliases});
        if (!done)
            return QStringLiteral("MatchColumn: ") + q.lastError().text();
        m_changes << (update.id > 0 ? QStringLiteral("MatchColumn: new default aliases of ")
                                    : QStringLiteral("MatchColumn: added "))
                + update.list.item;
    }
    return {};
}

QString DatabaseUpgrade::upgradeStructure(QSqlDatabase db, const QList<Step> &steps)
{
    // Steps run in the order structureSteps() produced them; the first failure returns with the
    // table name prefixed.
    for (const Step &step : steps) {
        const TableDef &table = *step.table;
        QSqlQuery q(db);
        if (step.column.name.isEmpty()) {
            // The create statement comes from the definition for this connection's engine.
            if (!q.exec(table.createStatement(store::engineOf(db))))
                return table.name + QStringLiteral(": ") + q.lastError().text();
            m_changes << table.name + QStringLiteral(": created");
            // A table created new gets this version's default rows from the built-in folder, if it
            // has a file for them.
            const DefaultRows defaults = defaultRows(table.name);
            if (!defaults.rows.isEmpty()) {
                const QString error = insertRows(db, table, defaults.columns, defaults.rows);
                if (!error.isEmpty())
                    return table.name + QStringLiteral(": ") + error;
                m_changes << QStringLiteral("%1: added %2 default rows").arg(table.name).arg(defaults.rows.size());
            }
        } else {
            if (!q.exec(QStringLiteral("alter table ") + table.name + QStringLiteral(" add column ")
                        + step.column.declaration(store::engineOf(db))))
                return table.name + QStringLiteral(": ") + q.lastError().text();
            m_changes << table.name + QStringLiteral(": added ") + step.column.name;
            // Matched by table name whichever connection the step runs on; upgrade() reads the
            // flag to call fillTypeFirstName().
            if (table.name == QLatin1String("CKTypeTable") && step.column.name == QLatin1String("TypeFirstName"))
                m_typeFirstNameAdded = true;
        }
        grow(1, QStringLiteral("升级表存储结构...") + table.name);
    }
    return {};
}

QString DatabaseUpgrade::fillTypeFirstName()
{
    QSqlQuery rows(m_db);
    // Only templates whose kind is NULL or empty are read, so kinds the user filled stay as they
    // are.
    if (!rows.exec(QStringLiteral("select CheckTypeID,TypeName from CKTypeTable "
                                  "where TypeFirstName is null or TypeFirstName=''")))
        return rows.lastError().text();
    QList<std::pair<QVariant, QString>> kinds;
    while (rows.next()) {
        const QString name = rows.value(1).toString();
        // The full-width bracket is looked for first: for "A(x)（y）" the kind is "A(x)". For
        // "顺丰速运（新版）" it is "顺丰速运".
        qsizetype cut = name.indexOf(QStringLiteral("（"));
        if (cut < 0)
            cut = name.indexOf(QLatin1Char('('));
        // A name without a bracket names no kind: it stays empty.
        if (cut >= 0)
            kinds.append({rows.value(0), name.left(cut)});
    }
    // All ids are collected and the result set is closed before any update runs on the same
    // connection.
    rows.finish();
    for (const auto &[id, kind] : kinds) {
        QSqlQuery update(m_db);
        if (!execBound(update, QStringLiteral("update CKTypeTable set TypeFirstName=:kind where CheckTypeID=:id"),
                       {{":kind", kind}, {":id", id}}))
            return update.lastError().text();
    }
    if (!kinds.isEmpty())
        m_changes << QStringLiteral("CKTypeTable: TypeFirstName filled for %1 templates").arg(kinds.size());
    return {};
}

QString DatabaseUpgrade::writeSkeletonVersion(QSqlDatabase skeleton)
{
    QSqlQuery q(skeleton);
    if (!execBound(q, QStringLiteral("select DMValue from _Config where DMName=:name"), {{":name", settings::option::version}}))
        return QStringLiteral("_Config: ") + q.lastError().text();
    const bool exists = q.next();
    // An equal version means no write and no change line.
    const bool same = exists && q.value(0).toString() == m_version;
    q.finish();
    if (same)
        return {};
    QSqlQuery write(skeleton);
    // An existing row is updated; otherwise one is inserted with CheckTypeId 0.
    const bool ok =
        exists ? execBound(write, QStringLiteral("update _Config set DMValue=:value where DMName=:name"),
                           {{":value", m_version}, {":name", settings::option::version}})
               : execBound(write,
                           QStringLiteral("insert into _Config (DMName,DMValue,CheckTypeId) values (:name,:value,0)"),
                           {{":name", settings::option::version}, {":value", m_version}});
    if (!ok)
        return QStringLiteral("_Config: ") + write.lastError().text();
    m_changes << QStringLiteral("_Config: version %1").arg(m_version);
    return {};
}

QString DatabaseUpgrade::addDictionaryFields()
{
    const TableDef &nameDict = *store::findTable(store::dataFileTables(), QStringLiteral("NameDict"));
    const DefaultRows defaults = defaultRows(nameDict.name);
    // Either index is -1 when the default file lacks that column; then no default row matches and
    // the fallback row is used.
    const int kindColumn = int(defaults.columns.indexOf(QStringLiteral("CheckTypeName")));
    const int nameColumn = int(defaults.columns.indexOf(QStringLiteral("CtlName")));
    for (const DictionaryField &field : introducedFields()) {
        const QString name = field.name.toUpper();
        QSqlQuery q(m_db);
        // The name is compared upper-cased on both sides, so a stored "zdTiJi" counts as present.
        if (!execBound(q,
                       QStringLiteral("select count(*) from NameDict where CheckTypeName=:kind and upper(CtlName)=:name"),
                       {{":kind", waybillKind}, {":name", name}})
            || !q.next())
            return QStringLiteral("升级模型数据失败(%1,%2):%3").arg(waybillKind, name, q.lastError().text());
        const bool present = q.value(0).toInt() > 0;
        q.finish();
        if (!present) {
            // The row this version's default dictionary has, so that an upgraded dictionary reads as a new one.
            QStringList columns{QStringLiteral("CheckTypeName"), QStringLiteral("CtlName"), QStringLiteral("CtlLabel"),
                                QStringLiteral("PrintItem"), QStringLiteral("ShowOrd"), QStringLiteral("CtlType")};
            // The fallback row: printed, typed TEXT, with the field's own caption and order.
            QStringList row{waybillKind, name, field.label, QStringLiteral("1"),
                            QString::number(field.order), QStringLiteral("TEXT")};
            for (const QStringList &d : defaults.rows) {
                // The default file's row replaces the fallback whole, with all of that file's
                // columns.
                if (kindColumn >= 0 && nameColumn >= 0 && d[kindColumn] == waybillKind
                    && d[nameColumn].toUpper() == name) {
                    columns = defaults.columns;
                    row = d;
                    break;
                }
            }
            const QString error = insertRows(m_db, nameDict, columns, {row});
            if (!error.isEmpty())
                return QStringLiteral("升级模型数据失败(%1,%2):%3").arg(waybillKind, name, error);
            m_changes << QStringLiteral("NameDict: added ") + name;
        }
        grow(1, QStringLiteral("升级单据模型..."));
    }
    return {};
}

QString DatabaseUpgrade::normaliseDictionary()
{
    // One data fix: its statement, the values for its "?"s in order, the progress text, and the
    // change line whose %1 gets the affected row count.
    struct Fix
    {
        QString sql;
        QVariantList values;
        QString progress;
        QString change;
    };
    const QString checkBoxes = QStringLiteral("DEFCHECK%");
    // Each compared expression goes through store::caseExact for this connection before it reaches
    // the statement.
    const auto exact = [this](const char *expression) {
        return store::caseExact(m_db, QLatin1String(expression));
    };
    const QList<Fix> fixes{
        {QStringLiteral("update NameDict set CtlName=upper(CtlName) where %1<>%2")
             .arg(exact("CtlName"), exact("upper(CtlName)")),
         {},
         QStringLiteral("编码大小写修正..."),
         QStringLiteral("NameDict: %1 names upper-cased")},
        {QStringLiteral("update NameDict set CtlType=? where CtlName not like ? "
                        "and (CtlType is null or %1<>%2)")
             .arg(exact("CtlType"), exact("?")),
         {QStringLiteral("TEXT"), checkBoxes, QStringLiteral("TEXT")},
         QStringLiteral("编码修正，控件类型TEXT..."),
         QStringLiteral("NameDict: %1 fields typed TEXT")},
        {QStringLiteral("update NameDict set CtlType=? where CtlName like ? "
                        "and (CtlType is null or %1<>%2)")
             .arg(exact("CtlType"), exact("?")),
         {QStringLiteral("CHECKBOX"), checkBoxes, QStringLiteral("CHECKBOX")},
         QStringLiteral("编码修正，控件类型CHECKBOX..."),
         QStringLiteral("NameDict: %1 fields typed CHECKBOX")},
    };
    for (const Fix &fix : fixes) {
        QSqlQuery q(m_db);
        if (!execBound(q, fix.sql, fix.values))
            return QStringLiteral("NameDict: ") + q.lastError().text();
        // Only fixes that changed rows are listed; progress advances either way.
        if (q.numRowsAffected() > 0)
            m_changes << fix.change.arg(q.numRowsAffected());
        grow(1, fix.progress);
    }
    return {};
}

QString DatabaseUpgrade::markCommonTemplates()
{
    // Rows already carrying the value are excluded, so marked counts only templates that actually
    // changed, and NULL IsCommon rows still match.
    const QString notYet = QStringLiteral(" and (IsCommon is null or IsCommon<>:common)");
    int marked = 0;
    auto mark = [&](const QString &condition, std::initializer_list<store::Bind> binds) -> QString {
        QSqlQuery q(m_db);
        if (!execBound(q, QStringLiteral("update CKTypeTable set IsCommon=:common where ") + condition + notYet, binds))
            return QStringLiteral("CKTypeTable表升级数据失败.") + q.lastError().text();
        marked += q.numRowsAffected();
        // Five progress units per call; six calls, one per carrier plus the default, match the 5 ×
        // 6 that upgrade() reserved.
        grow(5, QStringLiteral("CKTypeTable升级数据"));
        return {};
    };
    for (const QString &carrier : commonCarriers) {
        const QString error = mark(QStringLiteral("TypeName like :pattern and Visiable=:enabled"),
                                   {{":common", marker::common},
                                    {":pattern", QLatin1Char('%') + carrier + QLatin1Char('%')},
                                    {":enabled", marker::enabled}});
        if (!error.isEmpty())
            return error;
    }
    const QString error =
        mark(QStringLiteral("IsDefault=:default"), {{":common", marker::common}, {":default", marker::isDefault}});
    if (!error.isEmpty())
        return error;
    if (marked > 0)
        m_changes << QStringLiteral("CKTypeTable: %1 templates made common").arg(marked);
    return {};
}

} // namespace moque::templates
