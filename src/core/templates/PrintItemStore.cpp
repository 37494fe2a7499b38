/*
 * Reads print items from ckControl and field dictionaries from NameDict through bound queries on
 * the connection the store was given. Every column is read through RowReader, which finds it by
 * name in the result's record, so a column the table lacks or a NULL value leaves the struct's
 * default in place. itemList reads one template's rows in ID order, and itemsOf folds them into a
 * PrintItemSet that keeps the first row of each name. dictionary and printableFields share
 * readFields and differ only in their SQL. A failed query gives an empty result, or 0 from
 * getCellsWidth.
 */
#include "templates/PrintItemStore.h"

#include "store/BoundQuery.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cstdlib>

namespace moque::templates {

using store::execBound;

namespace {

// Reads the columns of a row by name; a column the data file lacks, or a
// NULL value, leaves the target at its default.
class RowReader
{
public:
    // The record is taken here, so the reader must be built after exec and before the rows are
    // read, as readFields does.
    explicit RowReader(const QSqlQuery &q) : m_query(q), m_record(q.record()) {}
    // readItem passes the record taken once by its caller, so the rows of one query share it
    // instead of fetching it per row.
    RowReader(const QSqlQuery &q, const QSqlRecord &record) : m_query(q), m_record(record) {}

    // A value that is not a number still overwrites the target, with 0 from toInt.
    void read(const char *column, int &target) const
    {
        const QVariant v = value(column);
        if (!v.isNull())
            target = v.toInt();
    }
    void read(const char *column, QString &target) const
    {
        const QVariant v = value(column);
        if (!v.isNull())
            target = v.toString();
    }

private:
    QVariant value(const char *column) const
    {
        // An index below zero means the result has no such column, and the null QVariant returned
        // then counts as missing in read().
        const int i = m_record.indexOf(QLatin1String(column));
        return i < 0 ? QVariant() : m_query.value(i);
    }

    // A reference, so value() reads whichever row the caller's next() has reached; the query must
    // outlive the reader.
    const QSqlQuery &m_query;
    QSqlRecord m_record;
};

// A blank or missing type counts as text: " text " gives "TEXT", and "" gives "TEXT".
QString normalType(const QString &type)
{
    const QString t = type.trimmed().toUpper();
    return t.isEmpty() ? QStringLiteral("TEXT") : t;
}

} // namespace

PrintItem PrintItemStore::readItem(const QSqlQuery &q, const QSqlRecord &record)
{
    const RowReader r(q, record);
    PrintItem item;
    r.read("ID", item.id);
    r.read("CheckTypeID", item.templateId);
    r.read("CtlName", item.name);
    // Upper case, so that a lookup by name does not depend on how the row stored it.
    item.name = item.name.toUpper();
    r.read("CtlCName", item.caption);
    r.read("CtlType", item.type);
    item.type = normalType(item.type);
    r.read("CtlX", item.x);
    r.read("CtlY", item.y);
    r.read("CtlW", item.width);
    r.read("CtlH", item.height);
    r.read("CtlLH", item.lineHeight);
    r.read("SrcX", item.screenX);
    r.read("SrcY", item.screenY);
    r.read("SrcW", item.screenW);
    r.read("SrcH", item.screenH);
    r.read("NeedPrint", item.needPrint);
    r.read("NeedShow", item.needShow);
    r.read("CtlFontName", item.fontName);
    r.read("CtlFontSize", item.fontSize);
    r.read("CtlFontColor", item.fontColor);
    r.read("BreakFontSize", item.breakFontSize);
    r.read("Bold", item.bold);
    r.read("Italic", item.italic);
    r.read("UnderLine", item.underline);
    r.read("FitParam", item.fitParam);
    r.read("Align", item.align);
    r.read("BreakNum", item.breakNum);
    r.read("InitValue", item.initValue);
    r.read("ShowOrd", item.showOrder);
    return item;
}

QList<PrintItem> PrintItemStore::itemList(int templateId) const
{
    QList<PrintItem> items;
    QSqlQuery q(m_db);
    // A failed query gives the same empty list as a template with no items.
    if (!execBound(q, QStringLiteral("select * from ckControl where CheckTypeID=:id order by ID"),
                   {{":id", templateId}}))
        return items;
    const QSqlRecord record = q.record();
    while (q.next())
        items << readItem(q, record);
    return items;
}

PrintItemSet PrintItemStore::itemsOf(int templateId) const
{
    PrintItemSet set;
    // itemList's ID order decides which of two rows with one name is kept: the lower ID.
    for (const PrintItem &item : itemList(templateId)) {
        // A name stored twice keeps its first row, the one the designers edit.
        if (!set.find(item.name))
            set.add(item);
    }
    return set;
}

// The SQL must bind :kind, and the rows may hold any subset of NameDict's columns.
QList<DictionaryField> PrintItemStore::readFields(const QString &sql, const QString &kind)
{
    QList<DictionaryField> fields;
    QSqlQuery q(m_db);
    if (!execBound(q, sql, {{":kind", kind}}))
        return fields;
    const RowReader r(q);
    while (q.next()) {
        DictionaryField f;
        r.read("ID", f.id);
        r.read("CheckTypeName", f.kind);
        r.read("CtlName", f.name);
        f.name = f.name.toUpper();
        r.read("CtlLabel", f.label);
        r.read("CtlData", f.testData);
        r.read("PrintItem", f.printItem);
        r.read("ShowOrd", f.showOrder);
        r.read("CtlType", f.type);
        f.type = normalType(f.type);
        r.read("Groups", f.group);
        fields << f;
    }
    return fields;
}

QList<DictionaryField> PrintItemStore::dictionary(const QString &kind)
{
    return readFields(QStringLiteral("select * from NameDict where CheckTypeName=:kind order by ShowOrd,ID"), kind);
}

QList<DictionaryField> PrintItemStore::printableFields(const QString &kind)
{
    return readFields(
        QStringLiteral("select * from NameDict where CheckTypeName=:kind and PrintItem=1 order by ShowOrd,ID"), kind);
}

// Unlike readFields, the names stay in their stored case.
QStringList PrintItemStore::fieldNames(const QString &kind, QString *error)
{
    QSqlQuery q(m_db);
    if (!execBound(q, QStringLiteral("select CtlName from NameDict where CheckTypeName=:kind order by ID"),
                   {{":kind", kind}})) {
        // `error` is written only on failure, so a caller must start it empty to tell the cases
        // apart.
        if (error)
            *error = q.lastError().text();
        return {};
    }
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

int PrintItemStore::getCellsWidth(int templateId, const QString &first, int defaultWidth, const QString &second)
{
    QSqlQuery q(m_db);
    if (!execBound(q,
                   QStringLiteral("select CtlX from ckControl where CheckTypeID=:id and "
                                  "(upper(CtlName)=:first or upper(CtlName)=:second) order by ID"),
                   {{":id", templateId}, {":first", first.toUpper()}, {":second", second.toUpper()}}))
        return 0;
    QList<int> xs;
    // Only the first two matches in ID order count; a third is ignored.
    while (xs.size() < 2 && q.next())
        xs << q.value(0).toInt();
    // The order of the two rows does not matter: CtlX 120 and 95 give abs(120-95) = 25.
    return xs.size() < 2 ? defaultWidth : std::abs(xs[0] - xs[1]);
}

} // namespace moque::templates
