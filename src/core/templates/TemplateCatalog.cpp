/*
 * Answers template and bill-kind lookups against CKTypeTable and NameDict, with each public call
 * running its own query on m_db and keeping nothing between calls. Lookups with parameters go
 * through execBound with named binds. Whole rows pass through readTemplates and rowFromRecord,
 * which fill a TemplateRow column by column. History-table queries first resolve the table and
 * column through the schema with historyColumn, so only identifiers spelled as the schema spells
 * them are quoted into SQL. kindById may call repairKindNames, which asks the Store to add the
 * TypeFirstName column and then fills it from each full name.
 */
#include "templates/TemplateCatalog.h"

#include "common/Dialogs.h"
#include "store/BoundQuery.h"
#include "store/Schema.h"
#include "store/Store.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <utility>

namespace moque::templates {

using store::Bind;
using store::execBound;

namespace {

// The values of one column of every row, in query order; a failure keeps the rows read so far.
QStringList readColumn(QSqlQuery &q)
{
    QStringList values;
    while (q.next())
        values << q.value(0).toString();
    return values;
}

// Looks a column up by name in the record. A column this data file's table lacks gives an invalid
// QVariant, so rowFromRecord works on tables with fewer columns than TemplateRow has fields.
QVariant field(const QSqlRecord &r, const char *name)
{
    const int i = r.indexOf(QLatin1String(name));
    return i < 0 ? QVariant() : r.value(i);
}

// A null value, from a missing column or an SQL NULL, leaves the target's own default in place.
// Any other value goes through toInt, so text that is not a number becomes 0.
void setInt(int &target, const QVariant &v)
{
    if (!v.isNull())
        target = v.toInt();
}

// Columns are found by name, so the column order of a `select *` does not matter. A missing text
// column gives empty text, and a missing or null numeric column keeps the TemplateRow default.
TemplateRow rowFromRecord(const QSqlRecord &r)
{
    TemplateRow t;
    setInt(t.id, field(r, "CheckTypeID"));
    t.fullName = field(r, "TypeName").toString();
    t.kind = field(r, "TypeFirstName").toString();
    t.displayName = field(r, "TypeDescribe").toString();
    setInt(t.xMove, field(r, "XMove"));
    setInt(t.yMove, field(r, "YMove"));
    setInt(t.screenHeight, field(r, "THeight"));
    setInt(t.screenWidth, field(r, "TWidth"));
    setInt(t.paperWidth, field(r, "PWidth"));
    setInt(t.paperHeight, field(r, "PHeight"));
    setInt(t.orientation, field(r, "HVPrint"));
    t.imageFile = field(r, "ImgFile").toString();
    t.visible = field(r, "Visiable").toString();
    t.isDefault = field(r, "IsDefault").toString();
    t.isCommon = field(r, "IsCommon").toString();
    setInt(t.showOrder, field(r, "ShowOrd"));
    t.checkBoxes = field(r, "CheckBoxs").toString();
    t.iniFile = field(r, "IniFile").toString();
    t.inputBgColor = field(r, "InputBgColor").toString();
    t.inputFtColor = field(r, "InputFtColor").toString();
    t.preImgUrl = field(r, "PreImgURL").toString();
    return t;
}

// A failed execution gives an empty list, the same result as a query that matched nothing; the
// callers treat both as "no template".
QList<TemplateRow> readTemplates(QSqlDatabase db, const QString &sql, std::initializer_list<Bind> binds)
{
    QList<TemplateRow> rows;
    QSqlQuery q(db);
    if (!execBound(q, sql, binds))
        return rows;
    while (q.next())
        rows << rowFromRecord(q.record());
    return rows;
}

// The history table and the column as the schema spells them; empty when the
// schema has no such table or column, so that no caller's text reaches the SQL.
std::pair<QString, QString> historyColumn(const QString &table, const QString &column)
{
    // The table name is trimmed before the schema lookup, and the column is matched without regard
    // to case. The pair carries the schema's spelling, so a caller passing a column in another
    // case or with stray blanks still gets the exact schema name back for quoting.
    const store::TableDef *def = store::findTable(store::dataFileTables(), table.trimmed());
    if (!def)
        return {};
    for (const QString &c : def->columnNames())
        if (c.compare(column.trimmed(), Qt::CaseInsensitive) == 0)
            return {def->name, c};
    return {};
}

} // namespace

TemplateCatalog::TemplateCatalog(QSqlDatabase db, Dialogs &dialogs, store::Store &store)
    : m_db(db)
    , m_dialogs(dialogs)
    , m_store(store)
{
}

// Both queries order by CheckTypeId, so when names repeat the lowest number wins. A failed first
// query falls through to the full-name lookup in the same way as an empty result.
int TemplateCatalog::idByName(const QString &kind, const QString &displayName)
{
    QSqlQuery q(m_db);
    if (execBound(q,
                  QStringLiteral("select CheckTypeId from ckTypeTable where TypeFirstName=:kind and "
                                 "TypeDescribe=:name order by CheckTypeId"),
                  {{":kind", kind}, {":name", displayName}})
        && q.next())
        return q.value(0).toInt();
    // Templates of older data files may lack their kind; their full name still has it.
    QSqlQuery byFullName(m_db);
    if (execBound(byFullName,
                  QStringLiteral("select CheckTypeId from ckTypeTable where TypeName=:full order by CheckTypeId"),
                  {{":full", TemplateRow::makeFullName(kind, displayName)}})
        && byFullName.next())
        return byFullName.value(0).toInt();
    // 0 covers both "no such template" and both queries failing; the caller cannot tell these
    // apart.
    return 0;
}

// The lowest number wins when full names repeat. The result is text, and "0" stands both for no
// row and for a failed query.
QString TemplateCatalog::idByFullName(const QString &fullName)
{
    QSqlQuery q(m_db);
    if (execBound(q, QStringLiteral("select CheckTypeId from ckTypeTable where TypeName=:full order by CheckTypeId"),
                  {{":full", fullName}})
        && q.next())
        return QString::number(q.value(0).toInt());
    return QStringLiteral("0");
}

QString TemplateCatalog::fullNameById(int templateId)
{
    QSqlQuery q(m_db);
    if (execBound(q, QStringLiteral("select TypeName from ckTypeTable where CheckTypeId=:id"), {{":id", templateId}})
        && q.next())
        return q.value(0).toString();
    return {};
}

// The full-width bracket is searched first and wins even when an ASCII one comes earlier:
// "X(1)（2）" cuts at index 4 and gives "X(1)". A name starting with a bracket gives empty text.
QString TemplateCatalog::kindByFullName(const QString &fullName)
{
    qsizetype cut = fullName.indexOf(QStringLiteral("（"));
    if (cut < 0)
        cut = fullName.indexOf(QLatin1Char('('));
    return cut < 0 ? fullName : fullName.left(cut);
}

// A failed query whose message names TypeFirstname is read as the column missing from an older
// data file. repairKindNames then adds and fills it, but this call still returns empty, so the
// kind shows up only on the next call. An existing but empty TypeFirstName falls back to the
// prefix of the full name.
QString TemplateCatalog::kindById(int templateId)
{
    QSqlQuery q(m_db);
    if (!execBound(q, QStringLiteral("select TypeFirstname,TypeName from ckTypeTable where CheckTypeId=:id"),
                   {{":id", templateId}})) {
        if (q.lastError().text().contains(QLatin1String("TypeFirstname"), Qt::CaseInsensitive))
            repairKindNames();
        return {};
    }
    if (!q.next())
        return {};
    const QString kind = q.value(0).toString();
    return kind.isEmpty() ? kindByFullName(q.value(1).toString()) : kind;
}

// If the column cannot be added, this stops quietly. All rows are read into `kinds` before the
// first update, so no update runs while the select is still being stepped through. The result of
// each update is ignored, so one failing row does not stop the rest.
void TemplateCatalog::repairKindNames()
{
    if (!m_store.aAddColumn(QStringLiteral("CKTypeTable"), QStringLiteral("TypeFirstName"), {}, QStringLiteral("50"),
                            QStringLiteral("String")))
        return;
    QSqlQuery rows(m_db);
    // Only rows whose TypeFirstName is null or empty are filled; rows that already carry a kind
    // keep it.
    if (!rows.exec(QStringLiteral("select CheckTypeID,TypeName from CKTypeTable "
                                  "where TypeFirstName is null or TypeFirstName=''")))
        return;
    QList<std::pair<int, QString>> kinds;
    while (rows.next())
        kinds.append({rows.value(0).toInt(), kindByFullName(rows.value(1).toString())});
    for (const auto &[id, kind] : kinds) {
        QSqlQuery update(m_db);
        execBound(update, QStringLiteral("update CKTypeTable set TypeFirstName=:kind where CheckTypeID=:id"),
                  {{":kind", kind}, {":id", id}});
    }
}

QString TemplateCatalog::displayNameById(int templateId)
{
    QSqlQuery q(m_db);
    if (execBound(q, QStringLiteral("select TypeDescribe from ckTypeTable where CheckTypeId=:id"),
                  {{":id", templateId}})
        && q.next())
        return q.value(0).toString();
    return {};
}

// "First" means the lowest NameDict ID, not the first in alphabetical order. A failed query and an
// empty dictionary both give empty text.
QString TemplateCatalog::defaultKind()
{
    QSqlQuery q(m_db);
    if (q.exec(QStringLiteral("select CheckTypeName from NameDict order by ID limit 1")) && q.next())
        return q.value(0).toString();
    return {};
}

QStringList TemplateCatalog::kinds()
{
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("select distinct CheckTypeName from NameDict order by CheckTypeName")))
        return {};
    return readColumn(q);
}

// Only rows whose visiable column equals marker::enabled are listed, so hidden templates never
// appear. Unlike fullNames, an empty kind stops here with a message instead of listing every kind.
QStringList TemplateCatalog::displayNames(const QString &kind)
{
    if (kind.isEmpty()) {
        m_dialogs.info(QStringLiteral("没有指定单据类型，无法调入确定的模板种类！"));
        return {};
    }
    QSqlQuery q(m_db);
    if (!execBound(q,
                   QStringLiteral("select TypeDescribe from ckTypeTable where visiable=:enabled and "
                                  "TypeFirstName=:kind order by TypeDescribe"),
                   {{":enabled", marker::enabled}, {":kind", kind}}))
        return {};
    return readColumn(q);
}

// Two statements are used rather than one optional condition. An empty kind drops the
// TypeFirstName filter entirely, so templates whose kind is null are listed too; a filter on
// TypeFirstName would leave them out.
QStringList TemplateCatalog::fullNames(const QString &kind)
{
    QSqlQuery q(m_db);
    const bool ok = kind.isEmpty()
                        ? execBound(q,
                                    QStringLiteral("select TypeName from ckTypeTable where visiable=:enabled "
                                                   "order by TypeName"),
                                    {{":enabled", marker::enabled}})
                        : execBound(q,
                                    QStringLiteral("select TypeName from ckTypeTable where visiable=:enabled and "
                                                   "TypeFirstName=:kind order by TypeName"),
                                    {{":enabled", marker::enabled}, {":kind", kind}});
    return ok ? readColumn(q) : QStringList();
}

QStringList TemplateCatalog::commonDisplayNames(const QString &kind)
{
    if (kind.isEmpty())
        return {};
    QSqlQuery q(m_db);
    if (!execBound(q,
                   QStringLiteral("select TypeDescribe,IsDefault from CKTypeTable where Visiable=:enabled and "
                                  "IsCommon=:common and TypeFirstName=:kind order by CheckTypeID"),
                   {{":enabled", marker::enabled}, {":common", marker::common}, {":kind", kind}})) {
        // A data file from before common templates existed: the upgrade adds the column.
        if (q.lastError().text().contains(QLatin1String("IsCommon"), Qt::CaseInsensitive))
            m_dialogs.info(QStringLiteral("数据文件来自旧版本，请先升级（帮助 → 升级）！"));
        return {};
    }
    // Rows arrive in number order, and each default row is prepended. With rows (A,0), (B,1),
    // (A,0), (C,1), where 1 is the default flag, the result is C, B, A. `seen` drops only an exact
    // repeat of the name and flag pair, so one name with two different flags is listed twice.
    QStringList names;
    QList<std::pair<QString, QString>> seen;
    while (q.next()) {
        const std::pair<QString, QString> row{q.value(0).toString(), q.value(1).toString()};
        if (seen.contains(row))
            continue;
        seen << row;
        if (row.second == marker::isDefault)
            names.prepend(row.first);
        else
            names.append(row.first);
    }
    return names;
}

// The default lookup ignores visibility, while the fallback needs visiable to be enabled; both
// order by number, so the lowest id wins. A query failure in either step is treated like finding
// no row and goes on to that step's message.
int TemplateCatalog::defaultTemplateId(const QString &kind)
{
    QSqlQuery q(m_db);
    if (execBound(q,
                  QStringLiteral("select CheckTypeID from ckTypeTable where IsDefault=:default and "
                                 "TypeFirstName=:kind order by CheckTypeID"),
                  {{":default", marker::isDefault}, {":kind", kind}})
        && q.next())
        return q.value(0).toInt();

    m_dialogs.info(QStringLiteral("没有设定默认的") + kind + QStringLiteral(",请到【系统管理】-【模板管理】，设定!"));
    QSqlQuery enabled(m_db);
    if (execBound(enabled,
                  QStringLiteral("select CheckTypeID from ckTypeTable where visiable=:enabled and "
                                 "TypeFirstName=:kind order by CheckTypeId"),
                  {{":enabled", marker::enabled}, {":kind", kind}})
        && enabled.next())
        return enabled.value(0).toInt();

    m_dialogs.info(QStringLiteral("没有找到任何启用的【") + kind + QStringLiteral("】模板！"));
    return -1;
}

// `error` is written only on an engine failure; a plain "no" leaves it untouched. cloneTemplate
// and renameTemplate rely on this to tell a failed check from a free name.
bool TemplateCatalog::exists(const QString &kind, const QString &displayName, QString *error)
{
    QSqlQuery q(m_db);
    if (!execBound(q, QStringLiteral("select 1 from CkTypeTable where TypeFirstName=:kind and TypeDescribe=:name"),
                   {{":kind", kind}, {":name", displayName}})) {
        if (error)
            *error = QStringLiteral("CheckTypeExists:") + q.lastError().text();
        return false;
    }
    return q.next();
}

// Only the first row's XMove and YMove are taken, after sorting by IsCommon, then IsDefault, then
// number, as the engine compares the stored values. A failed query and a kind without templates
// both give false, but only the failure writes `error`.
bool TemplateCatalog::userOffset(const QString &kind, int &xMove, int &yMove, QString *error)
{
    QSqlQuery q(m_db);
    if (!execBound(q,
                   QStringLiteral("select XMove,YMove from CkTypeTable where TypeFirstName=:kind "
                                  "order by IsCommon,IsDefault,CheckTypeID"),
                   {{":kind", kind}})) {
        if (error)
            *error = QStringLiteral("用户常用单据偏移参数获取失败!:") + q.lastError().text();
        return false;
    }
    if (!q.next())
        return false;
    xMove = q.value(0).toInt();
    yMove = q.value(1).toInt();
    return true;
}

// The statement computes max+1 over the whole table. On an empty table max is NULL, which gives
// the "1" fallback. The value is read as a 64-bit integer before it becomes text.
QString TemplateCatalog::newTemplateId(QString *error)
{
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("select max(checktypeid)+1 as MaxId from CkTypeTable"))) {
        if (error)
            *error = QStringLiteral("NewMaxCheckTypeId:") + q.lastError().text();
        return {};
    }
    if (!q.next() || q.value(0).isNull())
        return QStringLiteral("1");
    return QString::number(q.value(0).toLongLong());
}

// The kind must match a table entry exactly, including case. Two of the kinds share one code. An
// unknown kind gives empty text, which cloneTemplate turns into a failure.
QString TemplateCatalog::typeCode(const QString &kind)
{
    static const QList<std::pair<QString, QString>> codes{
        {QStringLiteral("电汇单"), QStringLiteral("dhd")},
        {QStringLiteral("支票"), QStringLiteral("zp")},
        {QStringLiteral("进账单"), QStringLiteral("jzd")},
        {QStringLiteral("汇票申请书"), QStringLiteral("hp")},
        {QStringLiteral("承兑汇票"), QStringLiteral("cdhp")},
        {QStringLiteral("缴款单"), QStringLiteral("jkd")},
        {QStringLiteral("境外汇款申请书"), QStringLiteral("jwh")},
        {QStringLiteral("贷记凭证"), QStringLiteral("djpz")},
        {QStringLiteral("快递单"), QStringLiteral("kdd")},
        {QStringLiteral("海关缴款单"), QStringLiteral("hgjkd")},
        {QStringLiteral("海关载货单"), QStringLiteral("hgzhd")},
        {QStringLiteral("普通发票收据"), QStringLiteral("fpiv")},
        {QStringLiteral("发票及收据"), QStringLiteral("fpiv")},
        {QStringLiteral("货运发票"), QStringLiteral("hyfp")},
        {QStringLiteral("出口商品发票"), QStringLiteral("cksp")},
        {QStringLiteral("国际货运发票"), QStringLiteral("ivIntel")},
        {QStringLiteral("定制单"), QStringLiteral("def")},
    };
    for (const auto &[name, code] : codes)
        if (name == kind)
            return code;
    return {};
}

// The stored HVPrint value is returned as text, unconverted; empty covers both a missing template
// and a failed query.
QString TemplateCatalog::orientationText(int templateId)
{
    QSqlQuery q(m_db);
    if (execBound(q, QStringLiteral("select HVPrint from ckTypeTable where CheckTypeId=:id"), {{":id", templateId}})
        && q.next())
        return q.value(0).toString();
    return {};
}

// The column name is fixed here. When the schema does not know the history table or that column,
// no query runs at all. "order by 1" sorts by the single selected column.
QStringList TemplateCatalog::historyTemplateNames(const QString &historyTable)
{
    const auto [table, column] = historyColumn(historyTable, QStringLiteral("模板种类"));
    if (table.isEmpty())
        return {};
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("select distinct ") + store::quoteIdentifier(column) + QStringLiteral(" from ")
                + store::quoteIdentifier(table) + QStringLiteral(" order by 1")))
        return {};
    return readColumn(q);
}

// The selected column comes from the caller but reaches the SQL only after historyColumn has
// matched it against the schema. The status column in the filter is fixed text, and only its value
// is bound.
QStringList TemplateCatalog::billNumbers(const QString &historyTable, const QString &status,
                                             const QString &column)
{
    const auto [table, col] = historyColumn(historyTable, column);
    if (table.isEmpty())
        return {};
    QString sql = QStringLiteral("select distinct ") + store::quoteIdentifier(col) + QStringLiteral(" from ")
                  + store::quoteIdentifier(table);
    QSqlQuery q(m_db);
    const bool ok = status.isEmpty() ? execBound(q, sql + QStringLiteral(" order by 1"))
                                     : execBound(q, sql + QStringLiteral(" where \"票据状态\"=:status order by 1"),
                                                 {{":status", status}});
    return ok ? readColumn(q) : QStringList();
}

// The row is selected with `select *` and a bound id; if several rows share the id, the first row
// read is taken.
std::optional<TemplateRow> TemplateCatalog::templateById(int templateId)
{
    const QList<TemplateRow> rows =
        readTemplates(m_db, QStringLiteral("select * from CKTypeTable where CheckTypeID=:id"), {{":id", templateId}});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

// When full names repeat, the ordering by CheckTypeID makes the lowest number win.
std::optional<TemplateRow> TemplateCatalog::templateByFullName(const QString &fullName)
{
    const QList<TemplateRow> rows = readTemplates(
        m_db, QStringLiteral("select * from CKTypeTable where TypeName=:full order by CheckTypeID"),
        {{":full", fullName}});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

// A failed query gives an empty list, the same as an empty catalogue.
QList<TemplateRow> TemplateCatalog::allTemplates()
{
    return readTemplates(m_db, QStringLiteral("select * from CKTypeTable order by TypeFirstName,CheckTypeID"), {});
}

} // namespace moque::templates
