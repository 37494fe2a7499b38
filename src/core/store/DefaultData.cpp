/*
 * Loads the built-in tab-separated default rows into a new data file, and counts how many rows of
 * a table go beyond those defaults. Each .tsv file is named after its table. Its first line that
 * is neither blank nor a # comment lists the columns, and every later line holds one row's values,
 * with backslash escapes decoded by splitLine. load inserts the files in name order. rowsBeyond
 * rebuilds the rows a file would produce as a multiset of comparable keys and matches the table's
 * stored rows against it. Both read an empty value as empty text in text, memo and date columns
 * and as NULL elsewhere, so loading and comparing agree.
 */
#include "store/DefaultData.h"

#include "store/Schema.h"
#include "store/Store.h"
#include "store/StoredTables.h"

#include <QDir>
#include <QHash>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <algorithm>

namespace moque::store {

QString DefaultData::builtInFolder()
{
    return QStringLiteral(":/data/tables");
}

QStringList DefaultData::splitLine(const QString &line)
{
    QStringList values;
    QString current;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == QLatin1Char('\t')) {
            values << current;
            current.clear();
        } else if (c == QLatin1Char('\\') && i + 1 < line.size()) {
            const QChar e = line[++i];
            if (e == QLatin1Char('t'))
                current += QLatin1Char('\t');
            else if (e == QLatin1Char('n'))
                current += QLatin1Char('\n');
            else
                current += e;
        } else {
            current += c;
        }
    }
    values << current;
    return values;
}

namespace {

QString loadFile(QSqlDatabase db, const QFileInfo &file)
{
    // The file's base name names the table, so ckControl.tsv loads into ckControl; an unknown name
    // stops the load.
    const QString tableName = file.completeBaseName();
    const TableDef *table = findTable(dataFileTables(), tableName);
    if (!table)
        return QStringLiteral("%1: no such table").arg(file.fileName());
    QFile f(file.filePath());
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("%1: %2").arg(file.fileName(), f.errorString());
    // Lines are split on \n only; a \r left by CRLF endings is chopped per line below.
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));

    QStringList columns;
    QList<bool> textColumns;
    QSqlQuery insert(db);
    int lineNo = 0;
    for (QString line : lines) {
        // Blank and comment lines are counted too, so error messages give the line's number in the
        // file.
        ++lineNo;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList values = DefaultData::splitLine(line);
        // Every header name must match a column of the table, ignoring case; textColumns records
        // for each position whether an empty value binds as empty text.
        if (columns.isEmpty()) {
            for (const QString &c : values) {
                const auto def = std::find_if(table->columns.cbegin(), table->columns.cend(), [&](const ColumnDef &d) {
                    return d.name.compare(c, Qt::CaseInsensitive) == 0;
                });
                if (def == table->columns.cend())
                    return QStringLiteral("%1: unknown column %2").arg(file.fileName(), c);
                textColumns << (def->kind == ColumnKind::Text || def->kind == ColumnKind::Memo
                                || def->kind == ColumnKind::Date);
            }
            columns = values;
            QStringList quoted;
            for (const QString &c : columns)
                quoted << quoteIdentifier(c);
            const QString sql = QStringLiteral("insert into %1 (%2) values (%3)")
                                    .arg(table->name, quoted.join(QLatin1Char(',')),
                                         QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')));
            if (!insert.prepare(sql))
                return QStringLiteral("%1: %2").arg(file.fileName(), insert.lastError().text());
            continue;
        }
        // Each row must have exactly as many values as the header has names.
        if (values.size() != columns.size())
            return QStringLiteral("%1:%2: %3 values for %4 columns")
                .arg(file.fileName())
                .arg(lineNo)
                .arg(values.size())
                .arg(columns.size());
        // An empty value is empty text in a text column (a null text would be
        // bound as NULL) and NULL in a number column.
        for (int i = 0; i < values.size(); ++i) {
            if (!values[i].isEmpty())
                insert.bindValue(i, values[i]);
            else if (textColumns[i])
                insert.bindValue(i, QStringLiteral(""));
            else
                insert.bindValue(i, QVariant());
        }
        if (!insert.exec())
            return QStringLiteral("%1:%2: %3").arg(file.fileName()).arg(lineNo).arg(insert.lastError().text());
    }
    return {};
}

// One row as compared with the default data: NULL apart from every text.
QString comparable(const QList<QVariant> &values)
{
    QStringList parts;
    for (const QVariant &v : values) {
        // NULL and byte arrays get their own leading marker characters, so a NULL differs from
        // empty text and bytes shown in hex differ from text of the same letters.
        if (v.isNull())
            parts << QStringLiteral("\x01");
        else if (v.typeId() == QMetaType::QByteArray)
            parts << QStringLiteral("\x02") + QString::fromLatin1(v.toByteArray().toHex());
        else
            parts << v.toString();
    }
    // Values are joined with the unit separator (0x1f), so neighbouring values cannot run together
    // into another row's key.
    return parts.join(QChar(0x1f));
}

bool isTextKind(ColumnKind kind)
{
    return kind == ColumnKind::Text || kind == ColumnKind::Memo || kind == ColumnKind::Date;
}

// The rows a table holds in a new data file, each as the table's columns read it.
QHash<QString, int> defaultRowsOf(const StoredTable &table, const QList<ColumnDef> &columns, const QString &folder)
{
    QHash<QString, int> rows;
    QString path;
    // The file whose base name matches the table's name, ignoring case, is read; with no such file
    // the result is empty and rowsBeyond then counts every row.
    for (const QFileInfo &file : QDir(folder).entryInfoList({QStringLiteral("*.tsv")}, QDir::Files))
        if (file.completeBaseName().compare(table.table.name, Qt::CaseInsensitive) == 0)
            path = file.filePath();
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly | QIODevice::Text))
        return rows;
    // Where each column stands in the file's lines; -1 for a column the file leaves out.
    QList<qsizetype> positions;
    bool header = true;
    for (QString line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList values = DefaultData::splitLine(line);
        if (header) {
            header = false;
            for (const ColumnDef &c : columns) {
                qsizetype at = -1;
                for (qsizetype i = 0; i < values.size() && at < 0; ++i)
                    if (values[i].compare(c.name, Qt::CaseInsensitive) == 0)
                        at = i;
                positions << at;
            }
            continue;
        }
        QList<QVariant> row;
        for (qsizetype column = 0; column < columns.size(); ++column) {
            const ColumnDef &c = columns[column];
            const qsizetype at = positions[column];
            // For a column the file leaves out, the column's declared default stands in. A quoted
            // literal such as 'ab''c' becomes ab'c, and an empty default becomes NULL.
            QString value = at >= 0 ? values.value(at) : c.defaultValue;
            if (at < 0 && value.startsWith(QLatin1Char('\'')))
                value = value.mid(1, value.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
            else if (at < 0 && value.isEmpty())
                value = QString();
            // Loaded, an empty value is empty text in a text column and NULL elsewhere.
            if (at >= 0 && value.isEmpty())
                value = isTextKind(c.kind) ? QStringLiteral("") : QString();
            row << (value.isNull() ? QVariant() : QVariant(value));
        }
        // Identical rows are counted, so a default row listed twice can match two stored rows.
        ++rows[comparable(row)];
    }
    return rows;
}

} // namespace

// Counter columns are left out because their values depend on insertion, not on the default data.
// With no defaults or no columns, the table's rows are simply counted. On a failed query the
// result is -1, with the engine's message in error if one was given.
qint64 DefaultData::rowsBeyond(QSqlDatabase db, const StoredTable &table, QString *error, const QString &folder)
{
    QList<ColumnDef> columns;
    QStringList names;
    for (const ColumnDef &c : table.table.columns)
        if (c.kind != ColumnKind::Counter) {
            columns << c;
            names << c.name;
        }
    QHash<QString, int> defaults = defaultRowsOf(table, columns, folder);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const bool read = defaults.isEmpty() || names.isEmpty() ? q.exec(table.countStatement())
                                                            : q.exec(table.selectStatement(names));
    if (!read) {
        if (error)
            *error = q.lastError().text();
        return -1;
    }
    if (defaults.isEmpty() || names.isEmpty())
        return q.next() ? q.value(0).toLongLong() : 0;
    qint64 beyond = 0;
    // Each stored row uses up one matching default. With defaults {A: 2} and stored rows A, A, A,
    // B, the third A and the B count, giving 2.
    while (q.next()) {
        QList<QVariant> row;
        for (int i = 0; i < names.size(); ++i)
            row << q.value(i);
        auto match = defaults.find(comparable(row));
        if (match == defaults.end() || match.value() == 0)
            ++beyond;
        else
            --match.value();
    }
    return beyond;
}

QString DefaultData::load(QSqlDatabase db, const QString &folder)
{
    const QFileInfoList files =
        QDir(folder).entryInfoList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name);
    // Files are loaded in name order, and the first error stops the loop and is returned.
    for (const QFileInfo &file : files) {
        const QString error = loadFile(db, file);
        if (!error.isEmpty())
            return error;
    }
    return {};
}

} // namespace moque::store
