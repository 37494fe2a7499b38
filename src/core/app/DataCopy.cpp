/*
 * Copies every stored table from one data place to another inside a single write transaction on
 * the target, either replacing the target's rows or, with merge, adding only the rows it lacks.
 * run opens both places and copy reads the source under a read snapshot. copy checks that the
 * target's tables are current, makes the source's own tables and columns there, empties the target
 * when not merging, copies table by table with PictureCopy handling pictures, and commits
 * everything together. In a merge, decide weighs each source row against what the target held, by
 * content, by naming columns and by number, renumbering clashing rows and carrying new template
 * numbers into their print items and settings. After a copy into a data directory, missing
 * pictures are drawn and the caches of written templates are removed, and report turns the counts
 * gathered on the way into lines of text.
 */
#include "app/DataCopy.h"

#include "app/PictureCopy.h"
#include "store/Database.h"
#include "store/DefaultData.h"
#include "store/ReadSnapshot.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "store/StoredTables.h"
#include "store/WriteTransaction.h"
#include "templates/TemplatePicture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QScopeGuard>
#include <QUuid>

namespace moque::app {

using store::ColumnKind;
using store::StoredTable;
using store::StoredTables;

namespace {

// These names are compared without regard to case everywhere below.
const QString templateTable = QStringLiteral("CKTypeTable");
const QString templateNumber = QStringLiteral("CheckTypeID");
const QString pictureColumn = QStringLiteral("ImgFile");
// The pictures travel as pictures, to files or to the server's table, not as rows.
const QString pictureTable = QStringLiteral("TemplatePicture");

// The columns that name what a row is, in the tables that keep one row of a name.
QStringList namingColumns(const QString &table)
{
    // A table that is not listed has no naming columns, so a merge matches its rows by content and
    // number only; the lookup ignores case.
    static const QList<std::pair<QString, QStringList>> naming{
        {templateTable, {QStringLiteral("TypeName")}},
        {QStringLiteral("UserTable"), {QStringLiteral("UserName")}},
        {QStringLiteral("configtable"), {QStringLiteral("cname")}},
        {QStringLiteral("coins"), {QStringLiteral("币种")}},
        {QStringLiteral("NameDict"), {QStringLiteral("CheckTypeName"), QStringLiteral("CtlName")}},
        {QStringLiteral("ClassPerson"), {QStringLiteral("FullPathName")}},
        {QStringLiteral("Products"), {QStringLiteral("商品名"), QStringLiteral("规格")}}};
    for (const auto &[name, columns] : naming)
        if (name.compare(table, Qt::CaseInsensitive) == 0)
            return columns;
    return {};
}

// The column that gives the template a row belongs to: its print items and its settings.
QString templatePartColumn(const QString &table)
{
    // Any other table gets empty text here, and matchColumns then finds no template-part column
    // for it.
    if (table.compare(QLatin1String("ckControl"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("CheckTypeID");
    if (table.compare(QLatin1String("DMTable"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("CheckTypeId");
    return {};
}

// A value as the target's column takes it: a NULL of the column's type, a
// text for a binary column as its bytes, anything else as it was read.
QVariant bindable(const QVariant &value, ColumnKind kind)
{
    // A NULL is given the type the target column stores, so the driver binds a typed NULL; a NULL
    // read for a Counter column binds as a LongLong NULL.
    if (value.isNull()) {
        switch (kind) {
        case ColumnKind::Counter:
        case ColumnKind::Key:
        case ColumnKind::Long:
            return QVariant(QMetaType(QMetaType::LongLong));
        case ColumnKind::Binary:
            return QVariant(QMetaType(QMetaType::QByteArray));
        default:
            return QVariant(QMetaType(QMetaType::QString));
        }
    }
    // A text read for a binary column is bound as its UTF-8 bytes, so text "ab" becomes the two
    // bytes 0x61 0x62.
    if (kind == ColumnKind::Binary && value.typeId() == QMetaType::QString)
        return value.toString().toUtf8();
    // Empty bytes or text read as a null array or string would be written as NULL.
    if (value.typeId() == QMetaType::QByteArray && value.toByteArray().isNull())
        return QByteArray("", 0);
    if (value.typeId() == QMetaType::QString && value.toString().isNull())
        return QStringLiteral("");
    return value;
}

// One row's values, every column but the skipped one, as one fingerprint:
// the same values read from either engine give the same one.
QByteArray fingerprint(const QVariantList &values, int skipped)
{
    // Each part is written with its length and a colon first, so values cannot run together:
    // "a","bc" gives 2:Ta and 3:Tbc, while "ab","c" gives 3:Tab and 2:Tc. A NULL (N) differs from
    // empty text (T), and the number 5 and the text "5" both give T5.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (int i = 0; i < values.size(); ++i) {
        if (i == skipped)
            continue;
        const QVariant &v = values.at(i);
        QByteArray part;
        if (v.isNull())
            part = QByteArrayLiteral("N");
        else if (v.typeId() == QMetaType::QByteArray)
            part = 'B' + v.toByteArray();
        else
            part = 'T' + v.toString().toUtf8();
        hash.addData(QByteArray::number(part.size()) + ':');
        hash.addData(part);
    }
    return hash.result();
}

// A table as the schema names it, a table of the user's own as the data does.
QString shownName(const QString &table)
{
    const store::TableDef *described = store::findTable(store::dataFileTables(), table);
    return described ? described->name : table;
}

} // namespace

// The columns a table's rows travel in: those both sides have, by their
// positions in the rows read.
struct DataCopy::Columns
{
    // source and target have the same length and order: the value read for source[i] is written to
    // target[i], the target's own name for the column that was found.
    QStringList source;
    QStringList target;
    QList<ColumnKind> kinds;
    // The first shared Counter column of the target; -1 when there is none.
    int counter = -1;        // the target's counter
    // Set only in the templates' table.
    int key = -1;            // the template's number, in the templates' table
    int templatePart = -1;   // the template a print item or setting belongs to
    int picture = -1;        // the template's picture file
    // Positions in the order namingColumns lists the columns; empty unless every listed column is
    // shared.
    QList<int> naming;

    // The column that numbers the rows; a row is the same row whatever its number.
    int number() const { return counter >= 0 ? counter : key; }
    // How a failure names the row: by its number, else by its place.
    QString rowName(const QVariantList &values, qint64 ordinal) const
    {
        const int at = number();
        // A row with no number column, or with a NULL number, is named by its 1-based place in the
        // source's order.
        if (at >= 0 && !values.value(at).isNull())
            return QStringLiteral("%1=%2").arg(store::describedName(target.at(at)), values.value(at).toString());
        return QStringLiteral("第 %1 行").arg(ordinal);
    }
    QString nameOf(const QVariantList &values) const
    {
        // Values joined with '/', so naming values A and B give A/B; merges compare this text in
        // lower case.
        QStringList parts;
        for (int i : naming)
            parts << store::textOf(values.value(i));
        return parts.join(QLatin1Char('/'));
    }
};

// What the target holds of a table before a merge adds to it.
struct DataCopy::TargetRows
{
    // A count rather than a set: two identical target rows absorb two identical source rows, and a
    // third identical source row is added.
    QHash<QByteArray, int> content; // how often each row is held
    QSet<QString> names;            // lower case
    QSet<qint64> numbers;
    // Starts at 0, so a row given a new number gets at least 1.
    qint64 highest = 0;
};

DataCopy::DataCopy(DataPlace from, DataPlace to, bool merge)
    : m_from(std::move(from)), m_to(std::move(to)), m_merge(merge)
{
}

DataCopy::~DataCopy() = default;

// Used only after the write transaction is open; fail rolls it back, which is what keeps the
// target untouched.
QString DataCopy::unchanged() const
{
    return QStringLiteral("复制失败，目标 %1 未做任何改动：").arg(m_to.displayName());
}

// Always returns false, so callers can write return fail(...) or chain it after ||.
bool DataCopy::fail(const QString &message)
{
    m_error = message;
    // The server then forgets the copy's statements before they are freed.
    if (m_transaction)
        m_transaction->rollback();
    return false;
}

bool DataCopy::run()
{
    m_error.clear();
    if (m_from.sameAs(m_to))
        return fail(QStringLiteral("源和目标是同一份数据：%1").arg(m_from.displayName()));
    // A fresh id gives each copy's two connections names of their own.
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    store::Database source;
    store::Database target;
    QString error;
    if (!m_from.openForReading(source, QStringLiteral("copy-from-") + id, &error))
        return fail(error);
    if (!m_to.openForWriting(target, QStringLiteral("copy-to-") + id, &error, &m_madeTarget))
        return fail(error);
    const bool copied = copy(source.db(), target.db());
    // Only a data directory has picture and cache folders to tidy; this runs after copy committed,
    // so nothing here can undo the copy.
    if (copied && !m_to.isServer())
        tidyTargetDirectory(target.db());
    return copied;
}

bool DataCopy::copy(QSqlDatabase source, QSqlDatabase target)
{
    // Every table is read under this one snapshot, so rows of different tables agree with each
    // other.
    store::ReadSnapshot snapshot(source);
    if (!snapshot)
        return fail(QStringLiteral("无法读取 %1：%2").arg(m_from.displayName(), snapshot.errorText()));
    const StoredTables from = store::readStoredTables(source);
    if (!from.error.isEmpty())
        return fail(QStringLiteral("无法读取 %1 的数据表：%2").arg(m_from.displayName(), from.error));

    store::WriteTransaction transaction(target);
    if (!transaction)
        return fail(unchanged() + transaction.errorText());
    // fail rolls back through this pointer; the guard clears it on every way out, so no later fail
    // reaches the destroyed transaction.
    m_transaction = &transaction;
    const auto forget = qScopeGuard([this] { m_transaction = nullptr; });
    StoredTables to = store::readStoredTables(target);
    if (!to.error.isEmpty())
        return fail(unchanged() + to.error);
    // Order matters: the schema check comes first, then, without merge, the refusal of user data,
    // then the user's own tables are made; makeOwnTables may re-read to for the steps below.
    if (!targetIsCurrent(to) || (!m_merge && !refuseDataBeyondDefaults(target, to))
        || !makeOwnTables(target, from, to))
        return false;

    PictureCopy pictures(m_from, source, m_to, target);
    QString error;
    if (!pictures.begin(&error) || (!m_merge && !pictures.clearTarget(&error)))
        return fail(unchanged() + error);
    // Without merge, each source table the target holds is emptied before any row is written;
    // tables only the target has stay as they are, and the picture table is left to PictureCopy.
    if (!m_merge) {
        for (const StoredTable &table : from.tables) {
            const StoredTable *emptied = to.find(table.table.name);
            if (!emptied || table.table.name.compare(pictureTable, Qt::CaseInsensitive) == 0)
                continue;
            QSqlQuery q(target);
            if (!q.exec(emptied->deleteStatement()))
                return fail(unchanged() + shownName(table.table.name) + QStringLiteral("：")
                            + store::errorMessage(target, q.lastError()));
        }
    }
    QList<store::TableDef> counted;
    for (const StoredTable &table : from.tables) {
        // Tables with no column kept are skipped here as in makeOwnTables.
        if (table.table.name.compare(pictureTable, Qt::CaseInsensitive) == 0 || table.table.columns.isEmpty())
            continue;
        // Every remaining table exists on the target, since makeOwnTables made the missing ones
        // and re-read to, so into is dereferenced below without a check.
        const StoredTable *into = to.find(table.table.name);
        CopiedTable done;
        done.name = shownName(table.table.name);
        done.created = m_created.contains(table.table.name.toLower());
        if (!copyTable(source, target, table, *into, pictures, done))
            return false;
        m_tables << done;
        counted << into->table;
    }
    // Runs over all copied tables before the commit, so the target's counters follow the rows just
    // written.
    error = store::continueCounters(target, counted);
    if (!error.isEmpty())
        return fail(unchanged() + error);
    m_pictures = pictures.written();
    if (!pictures.commit(transaction, &error))
        return fail(unchanged() + error);
    return true;
}

bool DataCopy::targetIsCurrent(const StoredTables &to)
{
    // The target has this version's tables: an earlier one is upgraded first.
    for (const store::TableDef &described : store::dataFileTables()) {
        const StoredTable *held = to.find(described.name);
        QString missing = held ? QString() : described.name;
        for (const store::ColumnDef &column : described.columns)
            if (held && missing.isEmpty() && !held->column(column.name))
                missing = described.name + QLatin1Char('.') + column.name;
        if (!missing.isEmpty())
            return fail(QStringLiteral("目标 %1 的数据表还是旧版本的（缺少 %2），未做任何改动；请先用 moque-cli upgrade 升级目标。")
                            .arg(m_to.displayName(), missing));
    }
    return true;
}

bool DataCopy::makeOwnTables(QSqlDatabase target, const StoredTables &from, StoredTables &to)
{
    // The user's own tables and columns are made on the target as the source has them.
    bool changed = false;
    for (const StoredTable &table : from.tables) {
        // Left-out columns are recorded for the report even for a table that keeps no column at
        // all.
        for (const QString &column : table.leftOut)
            m_leftOut << shownName(table.table.name) + QLatin1Char('.') + column;
        if (table.table.columns.isEmpty())
            continue;
        const StoredTable *held = to.find(table.table.name);
        QString error;
        if (!held) {
            error = store::createStoredTable(target, table.table);
            // Recorded in lower case so the report can say the table was made on the target.
            m_created.insert(table.table.name.toLower());
            changed = true;
        }
        for (const store::ColumnDef &column : table.table.columns)
            if (held && error.isEmpty() && !held->column(column.name)) {
                error = store::addStoredColumn(target, *held, column);
                changed = true;
            }
        if (!error.isEmpty())
            return fail(unchanged() + shownName(table.table.name) + QStringLiteral("：") + error);
    }
    // Re-read so that later lookups see the new tables and columns.
    if (changed) {
        to = store::readStoredTables(target);
        if (!to.error.isEmpty())
            return fail(unchanged() + to.error);
    }
    return true;
}

// Runs only without merge and before anything is deleted: a target holding nothing beyond its
// default rows may be replaced, anything more is refused with a row count for each table.
bool DataCopy::refuseDataBeyondDefaults(QSqlDatabase target, const StoredTables &to)
{
    QStringList found;
    for (const StoredTable &table : to.tables) {
        QString error;
        const qint64 beyond = store::DefaultData::rowsBeyond(target, table, &error);
        // A negative count means the target's rows could not be read.
        if (beyond < 0)
            return fail(QStringLiteral("无法读取目标 %1 的 %2：%3").arg(m_to.displayName(), shownName(table.table.name), error));
        if (beyond > 0)
            found << QStringLiteral("%1 %2 行").arg(shownName(table.table.name)).arg(beyond);
    }
    if (found.isEmpty())
        return true;
    return fail(QStringLiteral("目标 %1 已有默认数据以外的数据（%2），未做任何改动。要把数据并入其中，请加 --merge。")
                    .arg(m_to.displayName(), found.join(QStringLiteral("，"))));
}

bool DataCopy::readTargetRows(QSqlDatabase target, const StoredTable &to, const Columns &columns, TargetRows &rows)
{
    QSqlQuery q(target);
    q.setForwardOnly(true);
    // Selected in columns.target order, so position i of a target row lines up with position i of
    // a source row in fingerprints.
    if (!q.exec(to.selectStatement(columns.target)))
        return fail(QStringLiteral("无法读取目标 %1 的 %2：%3")
                        .arg(m_to.displayName(), shownName(to.table.name), store::errorMessage(target, q.lastError())));
    const int number = columns.number();
    while (q.next()) {
        QVariantList values;
        for (int i = 0; i < columns.target.size(); ++i)
            values << q.value(i);
        // The number column is left out, so a row held under another number still counts as the
        // same row.
        ++rows.content[fingerprint(values, columns.number())];
        if (!columns.naming.isEmpty())
            rows.names.insert(columns.nameOf(values).toLower());
        if (number >= 0 && !values.at(number).isNull()) {
            rows.numbers.insert(values.at(number).toLongLong());
            rows.highest = qMax(rows.highest, values.at(number).toLongLong());
        }
    }
    return true;
}

bool DataCopy::copyPicture(QVariantList &values, const Columns &columns, PictureCopy &pictures)
{
    QString name = store::textOf(values.at(columns.picture)).trimmed();
    // A template with no picture name needs nothing.
    if (name.isEmpty())
        return true;
    const QByteArray bytes = pictures.sourcePicture(name);
    // A name the target already uses: the same bytes mean the picture is already there; other
    // bytes make PictureCopy give a free name, which is written into the row before it is
    // inserted.
    if (m_merge && pictures.nameTaken(name)) {
        if (!bytes.isEmpty() && pictures.targetHolds(name, bytes))
            return true;
        // The name is the target's for another picture: the added template's goes under a new one.
        name = pictures.freeName(name);
        values[columns.picture] = name;
    }
    // The source has no bytes for it: the name is reserved and the file left for
    // tidyTargetDirectory to draw.
    if (bytes.isEmpty()) {
        m_toDraw.insert(QFileInfo(name).fileName());
        pictures.reserve(name);
        return true;
    }
    QString error;
    // || fail returns false with m_error set when the write fails.
    return pictures.write(name, bytes, &error) || fail(error);
}

// Points a print item or setting at the number its template was added under: source template 7
// added as 12 turns items with 7 into 12. Templates that kept their number are not in the map and
// leave items alone.
void DataCopy::followTemplateNumber(QVariantList &values, const Columns &columns) const
{
    if (columns.templatePart < 0 || values.at(columns.templatePart).isNull())
        return;
    const auto renumbered = m_templateNumbers.constFind(values.at(columns.templatePart).toLongLong());
    if (renumbered != m_templateNumbers.cend())
        values[columns.templatePart] = *renumbered;
}

bool DataCopy::decide(QVariantList &values, const Columns &columns, TargetRows &rows, CopiedTable &done, bool *later)
{
    *later = false;
    // m_keptTemplates is filled only while the templates' table is decided; items and settings of
    // a template the target kept as it was are not added.
    if (columns.templatePart >= 0 && !values.at(columns.templatePart).isNull()
        && m_keptTemplates.contains(values.at(columns.templatePart).toLongLong())) {
        ++done.ofKeptTemplates;
        return false;
    }
    // The number is followed first, so the fingerprint compares the item as it would be written.
    followTemplateNumber(values, columns);
    auto match = rows.content.find(fingerprint(values, columns.number()));
    // Each held copy absorbs one source row, so duplicates beyond what the target holds are added.
    if (match != rows.content.end() && match.value() > 0) {
        --match.value();
        ++done.alreadyThere;
        if (columns.key >= 0)
            m_keptTemplates.insert(values.at(columns.key).toLongLong());
        return false;
    }
    // A same-named row with other content is not added: the target's row stays and the name is
    // listed as kept. The name is recorded once added, so a second source row of that name is kept
    // out too.
    if (!columns.naming.isEmpty()) {
        const QString name = columns.nameOf(values);
        if (rows.names.contains(name.toLower())) {
            done.kept << name;
            if (columns.key >= 0)
                m_keptTemplates.insert(values.at(columns.key).toLongLong());
            return false;
        }
        rows.names.insert(name.toLower());
    }
    const int number = columns.number();
    // A table with no number column is added as read.
    if (number < 0)
        return true;
    const QVariant given = values.at(number);
    // free only when the source gives a number and the target does not hold it yet.
    const bool free = !given.isNull() && !rows.numbers.contains(given.toLongLong());
    // A counter table's clashing or NULL-numbered row waits for the second pass in copyTable.
    if (columns.counter >= 0 && !free) {
        // Numbered by the target after every row that keeps its number.
        *later = true;
        return false;
    }
    // Templates' key instead: source template 3 against target numbers {1,3,5} gives highest 5, so
    // it becomes 6, and 3 to 6 is recorded for its items.
    qint64 taken = given.toLongLong();
    if (!free) {
        taken = rows.highest + 1;
        values[number] = taken;
        m_templateNumbers.insert(given.toLongLong(), taken);
        ++done.renumbered;
    }
    rows.numbers.insert(taken);
    rows.highest = qMax(rows.highest, taken);
    // Only templates actually added are recorded; tidyTargetDirectory removes their caches after a
    // merge.
    if (columns.key >= 0)
        m_addedTemplates.insert(taken);
    return true;
}

namespace {

DataCopy::Columns matchColumns(const StoredTable &from, const StoredTable &to)
{
    DataCopy::Columns columns;
    const bool templates = to.table.name.compare(templateTable, Qt::CaseInsensitive) == 0;
    // Source columns the target lacks are skipped; positions follow the source's column order.
    for (const store::ColumnDef &c : from.table.columns) {
        const store::ColumnDef *into = to.column(c.name);
        if (!into)
            continue;
        const int at = int(columns.target.size());
        columns.source << c.name;
        columns.target << into->name;
        columns.kinds << into->kind;
        if (into->kind == ColumnKind::Counter && columns.counter < 0)
            columns.counter = at;
        if (templates && c.name.compare(templateNumber, Qt::CaseInsensitive) == 0)
            columns.key = at;
        if (templates && c.name.compare(pictureColumn, Qt::CaseInsensitive) == 0)
            columns.picture = at;
        if (c.name.compare(templatePartColumn(to.table.name), Qt::CaseInsensitive) == 0)
            columns.templatePart = at;
    }
    const QStringList naming = namingColumns(to.table.name);
    for (const QString &name : naming)
        for (int i = 0; i < columns.target.size(); ++i)
            if (columns.target.at(i).compare(name, Qt::CaseInsensitive) == 0)
                columns.naming << i;
    // A table sharing only some of its naming columns gets none, so rows are never matched by half
    // a name.
    if (columns.naming.size() != naming.size())
        columns.naming.clear();
    return columns;
}

// The source's rows of a table, in their order. The templates' rows are read
// whole first: their pictures are read from the source on the way, and the
// server's driver gives up a result still being read when the same
// connection runs another statement.
class SourceRows
{
public:
    SourceRows(QSqlDatabase source, const StoredTable &table, const DataCopy::Columns &columns)
        : m_query(source), m_statement(table.selectStatement(columns.source)), m_width(int(columns.source.size())),
          m_whole(columns.picture >= 0)
    {
        m_query.setForwardOnly(true);
    }

    // Starts reading from the first row; false with error() when the source cannot be read.
    bool start()
    {
        m_rows.clear();
        m_at = 0;
        // Finishing the earlier result lets start run a second time for the second pass.
        m_query.finish();
        if (!m_query.exec(m_statement))
            return false;
        // Only the templates' table is buffered whole; other tables are streamed row by row.
        if (m_whole) {
            QVariantList values;
            while (readOne(values))
                m_rows << values;
            m_query.finish();
        }
        return true;
    }
    bool next(QVariantList &values)
    {
        if (!m_whole)
            return readOne(values);
        if (m_at >= m_rows.size())
            return false;
        values = m_rows.at(m_at++);
        return true;
    }
    QSqlError error() const { return m_query.lastError(); }

private:
    bool readOne(QVariantList &values)
    {
        if (!m_query.next())
            return false;
        values.clear();
        for (int i = 0; i < m_width; ++i)
            values << m_query.value(i);
        return true;
    }

    QSqlQuery m_query;
    QString m_statement;
    int m_width = 0;
    bool m_whole = false;
    QList<QVariantList> m_rows;
    qsizetype m_at = 0;
};

} // namespace

bool DataCopy::copyTable(QSqlDatabase source, QSqlDatabase target, const StoredTable &from, const StoredTable &to,
                         PictureCopy &pictures, CopiedTable &done)
{
    const Columns columns = matchColumns(from, to);
    TargetRows rows;
    // Target rows are read before any source row is written, so contents are matched only against
    // what the target held before; names and numbers are added to during the copy.
    if (m_merge && !readTargetRows(target, to, columns, rows))
        return false;

    SourceRows read(source, from, columns);
    const auto start = [&] {
        return read.start()
               || fail(QStringLiteral("无法读取 %1 的 %2：%3")
                           .arg(m_from.displayName(), shownName(from.table.name), store::errorMessage(source, read.error())));
    };
    // Writes the row, without its number where the target is to give one.
    const auto insert = [&](QSqlQuery &q, const QVariantList &values, int unnumbered, qint64 ordinal) {
        // Binds by position, skipping the unnumbered column so the places match the shorter insert
        // statement.
        int bound = 0;
        for (int i = 0; i < values.size(); ++i)
            if (i != unnumbered)
                q.bindValue(bound++, bindable(values.at(i), columns.kinds.at(i)));
        if (q.exec()) {
            ++done.added;
            return true;
        }
        return fail(unchanged() + QStringLiteral("%1 中 %2 的行未能写入：%3")
                                    .arg(done.name, columns.rowName(values, ordinal),
                                         store::errorMessage(target, q.lastError())));
    };
    QSqlQuery write(target);
    if (!write.prepare(to.insertStatement(columns.target)))
        return fail(unchanged() + done.name + QStringLiteral("：") + store::errorMessage(target, write.lastError()));

    if (!start())
        return false;
    QSet<qint64> later;
    qint64 ordinal = 0;
    QVariantList values;
    while (read.next(values)) {
        ++ordinal;
        // Recorded for every source template, added or not; without merge tidyTargetDirectory
        // removes all their caches.
        if (columns.key >= 0)
            m_sourceTemplates.insert(values.at(columns.key).toLongLong());
        bool numberLater = false;
        // Without merge every row is written with its own number, the table having been emptied.
        if (m_merge && !decide(values, columns, rows, done, &numberLater)) {
            if (numberLater)
                later.insert(ordinal);
            continue;
        }
        if (columns.picture >= 0 && !copyPicture(values, columns, pictures))
            return false;
        if (!insert(write, values, -1, ordinal))
            return false;
    }
    if (later.isEmpty())
        return true;

    // Rows whose numbers the target held: numbered after the highest it now holds, in their order.
    const QString error = store::continueCounters(target, {to.table});
    if (!error.isEmpty())
        return fail(unchanged() + done.name + QStringLiteral("：") + error);
    QStringList unnumbered = columns.target;
    // later is filled only where columns.counter is 0 or more, so this position exists.
    unnumbered.removeAt(columns.counter);
    QSqlQuery writeUnnumbered(target);
    if (!writeUnnumbered.prepare(to.insertStatement(unnumbered)))
        return fail(unchanged() + done.name + QStringLiteral("：")
                    + store::errorMessage(target, writeUnnumbered.lastError()));
    // The second pass reads the source again and finds the waiting rows by their place in the
    // source's order.
    if (!start())
        return false;
    ordinal = 0;
    while (read.next(values)) {
        if (!later.contains(++ordinal))
            continue;
        // The values are read afresh, so the template number is followed again.
        followTemplateNumber(values, columns);
        if (!insert(writeUnnumbered, values, columns.counter, ordinal))
            return false;
        // These rows were counted as added by insert and are counted as renumbered as well.
        ++done.renumbered;
    }
    return true;
}

void DataCopy::tidyTargetDirectory(QSqlDatabase target)
{
    const store::DataDirectory &dir = m_to.dir();
    // A picture of a copied template that the source had none of is drawn
    // from the template's own items, as a new data file's are.
    for (const QString &name : std::as_const(m_toDraw))
        if (!name.isEmpty())
            QFile::remove(QDir(dir.imageDir()).filePath(name));
    m_pictureNotice = templates::writeMissingPictures(target, dir.imageDir());
    // The entry windows' caches of templates the copy wrote are built again from them.
    QList<qint64> written(m_addedTemplates.cbegin(), m_addedTemplates.cend());
    // Without merge every source template replaced the target's, so the caches of all of them go;
    // with merge, only those of added templates.
    if (!m_merge)
        written = QList<qint64>(m_sourceTemplates.cbegin(), m_sourceTemplates.cend());
    for (qint64 id : std::as_const(written))
        QFile::remove(dir.cacheDir() + QString::number(id) + QStringLiteral(".ini"));
}

QStringList DataCopy::report() const
{
    QStringList lines;
    const auto kind = [](const DataPlace &place) {
        return place.isServer() ? QStringLiteral("server") : QStringLiteral("data directory");
    };
    lines << QStringLiteral("from: %1 (%2)").arg(m_from.displayName(), kind(m_from));
    lines << QStringLiteral("to: %1 (%2%3)")
                 .arg(m_to.displayName(), kind(m_to), m_madeTarget ? QStringLiteral(", made new") : QString());
    qint64 added = 0;
    qint64 alreadyThere = 0;
    qint64 kept = 0;
    for (const CopiedTable &t : m_tables) {
        added += t.added;
        alreadyThere += t.alreadyThere;
        kept += t.kept.size();
        QString line = t.name + QStringLiteral(": ");
        if (t.created)
            line += QStringLiteral("table made on the target, ");
        if (!m_merge) {
            // Without merge, only the rows written are given.
            line += t.added == 1 ? QStringLiteral("1 row") : QStringLiteral("%1 rows").arg(t.added);
        } else {
            line += QStringLiteral("%1 added").arg(t.added);
            if (t.renumbered > 0)
                line += QStringLiteral(" (%1 under new numbers)").arg(t.renumbered);
            line += QStringLiteral(", %1 already there").arg(t.alreadyThere);
            if (t.ofKeptTemplates > 0)
                line += QStringLiteral(", %1 of templates kept as on the target").arg(t.ofKeptTemplates);
            if (!t.kept.isEmpty()) {
                // At most five kept names are listed, followed by an ellipsis when there are more.
                QStringList names = t.kept.mid(0, 5);
                if (t.kept.size() > names.size())
                    names << QStringLiteral("…");
                line += QStringLiteral(", %1 kept as on the target: %2").arg(t.kept.size()).arg(names.join(QStringLiteral(", ")));
            }
        }
        lines << line;
    }
    for (const QString &column : m_leftOut)
        lines << QStringLiteral("left out: %1, no column kind keeps its values unchanged").arg(column);
    lines << QStringLiteral("pictures: %1").arg(m_pictures);
    if (!m_pictureNotice.isEmpty())
        lines << QStringLiteral("pictures not drawn: %1").arg(m_pictureNotice);
    const qsizetype tables = m_tables.size();
    // The summary line adds up the per-table counts summed above.
    lines << (m_merge ? QStringLiteral("merged %1 tables: %2 rows added, %3 already there, %4 kept as on the target, "
                                       "%5 pictures")
                            .arg(tables)
                            .arg(added)
                            .arg(alreadyThere)
                            .arg(kept)
                            .arg(m_pictures)
                      : QStringLiteral("copied %1 tables, %2 rows, %3 pictures").arg(tables).arg(added).arg(m_pictures));
    return lines;
}

} // namespace moque::app
