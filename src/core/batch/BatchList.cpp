/*
 * Keeps the receiver rows for batch printing in the ReceiverList table and prints, marks and edits
 * them. Listing goes through listStatement, which turns a ListFilter into SQL with bound values;
 * execList runs it and readReceiver turns each row into a Receiver. Every column name a caller
 * passes is checked against columns() (or printColumns() when filtering) before it is quoted into
 * SQL, and all other text is bound as a value. Writes that touch many rows run in one
 * WriteTransaction and stop at the first failure, reporting -1, false or nullopt with a message.
 * markPrinted returns each row's earlier print mark, so restoreMarks can undo the print later.
 */
#include "batch/BatchList.h"

#include "store/BoundQuery.h"
#include "store/Store.h"
#include "store/WriteTransaction.h"

#include <QSqlRecord>

#include <algorithm>

namespace moque::batch {

namespace {

// The batch-print group column. listStatement filters on it, and rowOf leaves it empty, so a new
// row falls into the blank group.
const QString groupColumn = QStringLiteral("批打分组");

// The grid may call the destination station 目的地.
QString tableColumn(const QString &name)
{
    // The name is trimmed first, so " 目的地 " also maps to 目的站. Any other name passes through
    // trimmed but unchecked, so callers still test it against columns().
    const QString trimmed = name.trimmed();
    return trimmed == QStringLiteral("目的地") ? QStringLiteral("目的站") : trimmed;
}

// The key column is matched without regard to case and goes into r.id. Every other field is stored
// as text under its own field name, so a null cell reads as an empty string.
Receiver readReceiver(const QSqlQuery &q)
{
    Receiver r;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) {
        if (rec.fieldName(i).compare(BatchList::keyColumn(), Qt::CaseInsensitive) == 0)
            r.id = q.value(i).toLongLong();
        else
            r.values.insert(rec.fieldName(i), q.value(i).toString());
    }
    return r;
}

// Runs the list statement for what it selects; false with the engine's message in *error.
bool execList(QSqlQuery &q, const ListFilter &filter, const QString &selected, QString *error)
{
    const history::BoundStatement s = BatchList::listStatement(filter, selected);
    // Forward-only is enough because both callers read each row once, in order.
    q.setForwardOnly(true);
    QString message;
    if (store::execBound(q, s.sql, s.values, message))
        return true;
    if (error)
        *error = message;
    return false;
}

// A row waits for the printer while it has no print time.
QString notPrintedCondition()
{
    // Null and empty both count as unprinted. The same quoted name fills both %1 places.
    return QStringLiteral("(%1 is null or %1='')").arg(store::quoteIdentifier(BatchList::printedAtColumn()));
}

// Writes the print mark (time, template) of the row whose ID is bound last.
QString markUpdate()
{
    // The three values are bound as print time, template and then ID. markPrinted may append
    // notPrintedCondition after "ID=?", which has no placeholders, so the binding positions stay
    // the same.
    return QStringLiteral("update ReceiverList set %1=?,%2=? where ID=?")
        .arg(store::quoteIdentifier(BatchList::printedAtColumn()),
             store::quoteIdentifier(BatchList::printTemplateColumn()));
}

// The print mark of the row whose ID is bound.
QString markStatement()
{
    return QStringLiteral("select %1,%2 from ReceiverList where ID=?")
        .arg(store::quoteIdentifier(BatchList::printedAtColumn()),
             store::quoteIdentifier(BatchList::printTemplateColumn()));
}

} // namespace

QStringList BatchList::columns()
{
    // This is the list of names every write is checked against. keyColumn() comes first and is
    // refused by insert, setCell and fillColumn.
    return {keyColumn(),         QStringLiteral("全称"),   QStringLiteral("联系人"),   QStringLiteral("电话"),
            QStringLiteral("手机"), QStringLiteral("国家"),   QStringLiteral("省"),       QStringLiteral("市"),
            QStringLiteral("镇区"), QStringLiteral("地址"),   QStringLiteral("邮编"),     QStringLiteral("目的站"),
            QStringLiteral("内件说明"), QStringLiteral("件数"), QStringLiteral("重量"),  QStringLiteral("费用"),
            QStringLiteral("备注"), groupColumn,              QStringLiteral("体积"),     QStringLiteral("代收金额"),
            QStringLiteral("手续费"), QStringLiteral("保价金额"), QStringLiteral("保价费"), QStringLiteral("运费"),
            QStringLiteral("加急费"), QStringLiteral("包装费"), QStringLiteral("送货费"), QStringLiteral("其他费"),
            QStringLiteral("金额大写1"), QStringLiteral("自定义3"), QStringLiteral("自定义4"), QStringLiteral("自定义5")};
}

QStringList BatchList::filterEntries(const QStringList &gridColumns)
{
    // Three combined entries that search several columns at once come first, then the grid's own
    // columns. mid(1) drops the grid's first column: a grid of three columns adds only its last
    // two.
    QStringList entries{QStringLiteral("联系人|全称|电话"), QStringLiteral("电话|手机"), QStringLiteral("省|市|镇区")};
    entries << gridColumns.mid(1);
    return entries;
}

history::BoundStatement BatchList::listStatement(const ListFilter &filter, const QString &selected)
{
    history::BoundStatement s;
    const QString group = store::quoteIdentifier(groupColumn);
    s.sql = QStringLiteral("select %1 from ReceiverList where ").arg(selected);
    // The allGroups() value matches every row. An empty group matches blank or null cells, and any
    // other group is bound as a value.
    if (filter.group == ListFilter::allGroups()) {
        s.sql += QStringLiteral("1=1");
    } else if (filter.group.isEmpty()) {
        s.sql += QStringLiteral("(trim(%1)='' or %1 is null)").arg(group);
    } else {
        s.sql += QStringLiteral("(%1=?)").arg(group);
        s.values << filter.group;
    }
    if (filter.printState != PrintState::Any) {
        const QString printedAt = store::quoteIdentifier(printedAtColumn());
        // In SQL a null compared with <> '' is not true, so Printed leaves out null print times as
        // well as empty ones.
        s.sql += filter.printState == PrintState::Printed ? QStringLiteral(" and %1<>''").arg(printedAt)
                                                          : QStringLiteral(" and ") + notPrintedCondition();
    }
    // Only the list's own columns reach the statement: a name is never taken as text.
    const QStringList known = columns() + printColumns();
    QStringList filterColumns;
    // For example, "联系人|全称|电话" gives three columns, and "目的地" becomes 目的站. Unknown names and
    // repeats are dropped.
    for (const QString &name : filter.filterEntry.split(QLatin1Char('|'))) {
        const QString column = tableColumn(name);
        if (known.contains(column) && !filterColumns.contains(column))
            filterColumns << column;
    }
    const QString keyword = filter.keyword.trimmed();
    if (!keyword.isEmpty() && filterColumns.isEmpty())
        s.sql += QStringLiteral(" and 1=0"); // a keyword over no column of the list finds nothing
    history::Conditions c;
    c.addText(filterColumns, keyword, filter.match);
    s.sql += c.sql();
    s.values << c.values();
    // Rows always come out in ID order, so list and listedIds return the same sequence for the
    // same filter.
    s.sql += QStringLiteral(" order by ID ") + (filter.descending ? QStringLiteral("DESC") : QStringLiteral("ASC"));
    return s;
}

std::optional<QList<Receiver>> BatchList::list(const ListFilter &filter, QString *error) const
{
    QSqlQuery q(m_db);
    if (!execList(q, filter, QStringLiteral("*"), error))
        return std::nullopt;
    QList<Receiver> rows;
    while (q.next())
        rows << readReceiver(q);
    return rows;
}

std::optional<QList<qint64>> BatchList::listedIds(const ListFilter &filter, QString *error) const
{
    QSqlQuery q(m_db);
    // This runs the same statement as list, but it selects only the key, for callers that need IDs
    // alone.
    if (!execList(q, filter, keyColumn(), error))
        return std::nullopt;
    QList<qint64> ids;
    while (q.next())
        ids << q.value(0).toLongLong();
    return ids;
}

std::optional<Receiver> BatchList::row(qint64 id) const
{
    QSqlQuery q(m_db);
    // A failed query and a missing ID both give nullopt.
    if (!store::execBound(q, QStringLiteral("select * from ReceiverList where ID=?"), QVariantList{id}) || !q.next())
        return std::nullopt;
    return readReceiver(q);
}

int BatchList::count() const
{
    QSqlQuery q(m_db);
    // A failed query also gives 0, so an error looks the same as an empty list.
    return q.exec(QStringLiteral("select count(*) from ReceiverList")) && q.next() ? q.value(0).toInt() : 0;
}

QHash<QString, QString> BatchList::rowOf(const refdata::WaybillParty &person)
{
    using F = refdata::Person;
    // Only the party's fields are given, plus an empty 批打分组. The result passes insert's column
    // check because every key is in columns().
    return {
        {QStringLiteral("全称"), person.text(F::FullName)},
        {QStringLiteral("省"), person.text(F::Province)},
        {QStringLiteral("市"), person.text(F::City)},
        {QStringLiteral("地址"), person.text(F::Address)},
        {QStringLiteral("镇区"), person.text(F::Town)},
        {QStringLiteral("电话"), person.text(F::Phone)},
        {QStringLiteral("联系人"), person.text(F::Contact)},
        {QStringLiteral("邮编"), person.text(F::ZipCode)},
        {QStringLiteral("手机"), person.text(F::Mobile)},
        {QStringLiteral("国家"), person.text(F::Country)},
        {QStringLiteral("内件说明"), person.goodsDescription()},
        {QStringLiteral("备注"), person.text(F::Remark)},
        {QStringLiteral("目的站"), person.destination()},
        {QStringLiteral("批打分组"), QString()},
    };
}

qint64 BatchList::add(const QHash<QString, QString> &values, QString *error)
{
    QString message;
    // insert returns 0 both for a skipped row and for a failed one. error is set only when there
    // is a message, so a row without 联系人, 全称 or 地址 returns 0 and leaves *error alone.
    const qint64 id = insert(values, message);
    if (error && !message.isEmpty())
        *error = message;
    return id;
}

int BatchList::addAll(const QList<QHash<QString, QString>> &rows, QString *error)
{
    // A failure to open the transaction shows up as its errorText and stops the loop before any
    // insert.
    store::WriteTransaction t(m_db);
    QString message = t.errorText();
    int added = 0;
    for (qsizetype i = 0; t && message.isEmpty() && i < rows.size(); ++i)
        added += insert(rows.at(i), message) > 0 ? 1 : 0;
    if (t && message.isEmpty() && t.commit())
        return added;
    if (error)
        *error = !t.errorText().isEmpty() ? t.errorText() : message;
    return -1;
}

qint64 BatchList::insert(const QHash<QString, QString> &values, QString &error)
{
    // A row without a contact, a full name or an address is skipped. It returns 0 without an
    // error, so addAll simply goes on.
    const auto filled = [&](const char *column) { return !values.value(QString::fromUtf8(column)).isEmpty(); };
    if (!filled("联系人") && !filled("全称") && !filled("地址"))
        return 0;
    const QStringList known = columns();
    QStringList names;
    QStringList marks;
    QVariantList bound;
    // Names, placeholders and values are built in one pass, so each value lines up with its column
    // whatever order the hash gives. A single unknown key or the key column refuses the whole row.
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (it.key() == keyColumn() || !known.contains(it.key())) {
            error = QStringLiteral("没有这一列：") + it.key();
            return 0;
        }
        names << store::quoteIdentifier(it.key());
        marks << QStringLiteral("?");
        bound << it.value();
    }
    QSqlQuery q(m_db);
    if (!store::execBound(q,
                          QStringLiteral("insert into ReceiverList (%1) values (%2)")
                              .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                          bound)) {
        error = store::errorMessage(m_db, q.lastError());
        return 0;
    }
    return q.lastInsertId().toLongLong();
}

bool BatchList::setCell(qint64 id, const QString &column, const QString &text, QString *error)
{
    const QString name = tableColumn(column);
    // Only columns() is accepted here, not printColumns(), so the print mark cannot be edited this
    // way.
    if (name == keyColumn() || !columns().contains(name)) {
        if (error)
            *error = QStringLiteral("不能修改这一列：") + column;
        return false;
    }
    QSqlQuery q(m_db);
    QString message;
    if (!store::execBound(q, QStringLiteral("update ReceiverList set %1=? where ID=?").arg(store::quoteIdentifier(name)),
                          {text, id}, message)) {
        if (error)
            *error = message;
        return false;
    }
    // No affected row means the ID does not exist. This is reported as an error, not as success.
    if (q.numRowsAffected() < 1) {
        if (error)
            *error = QStringLiteral("调用错误，找不到记录，编号=") + QString::number(id);
        return false;
    }
    return true;
}

int BatchList::remove(const QList<qint64> &ids, QString *error)
{
    if (ids.isEmpty())
        return 0;
    store::WriteTransaction t(m_db);
    QSqlQuery q(m_db);
    int removed = 0;
    // The statement is prepared once and rebound for each ID. The loop stops at the first failed
    // delete.
    bool ok = t && q.prepare(QStringLiteral("delete from ReceiverList where ID=?"));
    for (qsizetype i = 0; ok && i < ids.size(); ++i) {
        q.bindValue(0, ids.at(i));
        ok = q.exec();
        // Counting affected rows means IDs that are already gone add nothing to the result.
        removed += ok ? q.numRowsAffected() : 0;
    }
    if (ok && t.commit())
        return removed;
    if (error)
        *error = !t.errorText().isEmpty() ? t.errorText() : store::errorMessage(m_db, q.lastError());
    return -1;
}

QStringList BatchList::fillDictionaryValues(const QString &target) const
{
    QString name;
    // Both goods targets read the dictionary's 物品内容 entries. Any other target, or a failed query,
    // gives an empty list.
    if (target == QStringLiteral("@备注"))
        name = QStringLiteral("备注");
    else if (target == QStringLiteral("@内件说明") || target == QStringLiteral("@物品内容"))
        name = QStringLiteral("物品内容");
    else
        return {};
    QStringList values;
    QSqlQuery q(m_db);
    if (!store::execBound(q, QStringLiteral("select distinct DMValue from DMTable where DMName=? order by 1"),
                          QVariantList{name}))
        return values;
    while (q.next())
        values << q.value(0).toString();
    return values;
}

int BatchList::fillColumn(const QString &target, const QStringList &parts, QString *error)
{
    const auto refuse = [&](const QString &message) {
        if (error)
            *error = message;
        return -1;
    };
    // A target such as "@备注" becomes the column 备注, and a bare "@" leaves an empty name, which is
    // refused.
    const QString column = tableColumn(QString(target).remove(QLatin1Char('@')));
    if (column.isEmpty())
        return refuse(QStringLiteral("请选择要批量改写列~"));
    const QStringList known = columns();
    if (column == keyColumn() || !known.contains(column))
        return refuse(QStringLiteral("不能修改这一列：") + target);
    QStringList terms;
    QVariantList bound;
    // A part with '@' names a column; any other part is bound as text. For example, {"@省", "-",
    // "@市"} gives 省 || ? || 市 with "-" bound. The SQL || operator joins them.
    for (const QString &part : parts) {
        if (part.contains(QLatin1Char('@'))) {
            const QString source = tableColumn(QString(part).remove(QLatin1Char('@')));
            if (!known.contains(source))
                return refuse(QStringLiteral("没有这一列：") + part);
            terms << store::quoteIdentifier(source);
        } else {
            terms << QStringLiteral("?");
            // An empty part is bound as an empty string rather than a null string.
            bound << (part.isEmpty() ? QStringLiteral("") : part);
        }
    }
    // With no parts at all, the column is set to the empty string.
    if (terms.isEmpty()) {
        terms << QStringLiteral("?");
        bound << QStringLiteral("");
    }
    QSqlQuery q(m_db);
    QString message;
    // The update has no where clause, so every row in ReceiverList is rewritten. The result counts
    // all of them.
    if (!store::execBound(q,
                          QStringLiteral("update ReceiverList set %1=%2")
                              .arg(store::quoteIdentifier(column), terms.join(QStringLiteral(" || "))),
                          bound, message))
        return refuse(message);
    return q.numRowsAffected();
}

QString BatchList::timeText(const QDateTime &when)
{
    // Every field has a fixed width, so these texts sort in time order.
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

std::optional<QList<MarkedRow>> BatchList::markPrinted(const QList<qint64> &ids, const QString &templateName,
                                                       const QDateTime &when, bool onlyUnprinted, QString *error)
{
    QList<MarkedRow> marked;
    if (ids.isEmpty())
        return marked;
    store::WriteTransaction t(m_db);
    QSqlQuery read(m_db);
    QSqlQuery write(m_db);
    // The condition is checked again as the row is written: on a server the
    // write waits for another program's claim and then finds the row printed.
    QString update = markUpdate();
    if (onlyUnprinted)
        update += QStringLiteral(" and ") + notPrintedCondition();
    bool ok = t && read.prepare(markStatement()) && write.prepare(update);
    const QString time = timeText(when);
    for (qsizetype i = 0; ok && i < ids.size(); ++i) {
        read.bindValue(0, ids[i]);
        ok = read.exec();
        if (!ok || !read.next())
            continue; // a row deleted meanwhile is not marked
        const PrintMark before{read.value(0).toString(), read.value(1).toString()};
        // The read's result is released before the write runs on the same connection.
        read.finish();
        if (onlyUnprinted && before.isPrinted())
            continue;
        write.bindValue(0, time);
        write.bindValue(1, templateName);
        write.bindValue(2, ids[i]);
        ok = write.exec();
        // When the repeated check in the update finds the row printed, no row is affected and the
        // row is left out. An undo then never touches it.
        if (ok && write.numRowsAffected() == 1)
            marked << MarkedRow{ids[i], before};
    }
    if (ok && t.commit())
        return marked;
    if (error) {
        // The read's error is reported first, then the write's, unless the transaction has its own
        // message.
        const QSqlError failed = read.lastError().isValid() ? read.lastError() : write.lastError();
        *error = !t.errorText().isEmpty() ? t.errorText() : store::errorMessage(m_db, failed);
    }
    return std::nullopt;
}

bool BatchList::restoreMarks(const QList<MarkedRow> &rows, QString *error)
{
    if (rows.isEmpty())
        return true;
    store::WriteTransaction t(m_db);
    QSqlQuery q(m_db);
    // The update has no printed condition, so each row gets its earlier time and template back
    // regardless of its current mark.
    bool ok = t && q.prepare(markUpdate());
    for (qsizetype i = 0; ok && i < rows.size(); ++i) {
        const PrintMark &mark = rows[i].before;
        // A row never printed has no mark at all, as a new row.
        q.bindValue(0, mark.isPrinted() ? QVariant(mark.printedAt) : QVariant());
        q.bindValue(1, mark.isPrinted() ? QVariant(mark.templateName) : QVariant());
        q.bindValue(2, rows[i].id);
        ok = q.exec();
    }
    if (ok && t.commit())
        return true;
    if (error)
        *error = !t.errorText().isEmpty() ? t.errorText() : store::errorMessage(m_db, q.lastError());
    return false;
}

bool BatchList::clearMarks(const QList<qint64> &ids, QString *error)
{
    QList<MarkedRow> rows;
    // Each row gets a default mark, which restoreMarks writes back as nulls when that mark reads
    // as unprinted.
    for (qint64 id : ids)
        rows << MarkedRow{id, {}};
    return restoreMarks(rows, error);
}

QHash<qint64, PrintMark> BatchList::marksOf(const QList<qint64> &ids) const
{
    QHash<qint64, PrintMark> marks;
    QSqlQuery q(m_db);
    // A failed prepare gives an empty hash. IDs with no row are left out, so callers must not
    // assume every ID has a key.
    if (!q.prepare(markStatement()))
        return marks;
    for (qint64 id : ids) {
        q.bindValue(0, id);
        if (q.exec() && q.next())
            marks.insert(id, PrintMark{q.value(0).toString(), q.value(1).toString()});
    }
    return marks;
}

bool BatchList::clear(store::Store &store)
{
    // Emptying the list is left to the store, which owns the table.
    return store.clearReceiverList();
}

QList<qint64> BatchList::chosenRows(const QList<Receiver> &listed, RowChoice choice, const QList<qint64> &selected, int n)
{
    QList<qint64> ids;
    // All keeps the listed order. Selected keeps the selection's order, drops repeats and drops
    // IDs no longer listed. FirstN takes the first n rows listed, and none when n ≤ 0. For
    // example, listed [5,7,9] with selection [9,4,9] gives [9].
    switch (choice) {
    case RowChoice::All:
        for (const Receiver &r : listed)
            ids << r.id;
        break;
    case RowChoice::Selected:
        // A selected row no longer listed is not printed.
        for (qint64 id : selected)
            if (!ids.contains(id)
                && std::any_of(listed.begin(), listed.end(), [id](const Receiver &r) { return r.id == id; }))
                ids << id;
        break;
    case RowChoice::FirstN:
        for (qsizetype i = 0; i < listed.size() && i < n; ++i)
            ids << listed[i].id;
        break;
    }
    return ids;
}

} // namespace moque::batch
