#pragma once

// Data with every table filled, as a copy of the whole data must carry it,
// and a dump of every table to compare two data row for row.

#include "store/Schema.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QBuffer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

namespace moque::test {

// The user's own table and columns the filled data adds to a data file: what
// either engine keeps unchanged, and a REAL that no kind does.
const QStringList ownTableStatements{
    QStringLiteral("create table 客户附件 (编号 INTEGER PRIMARY KEY AUTOINCREMENT, 名称 VARCHAR(40), 内容 BLOB, "
                   "数量 INTEGER, 登记日 DATE, 比率 REAL)"),
    QStringLiteral("alter table Products add column 照片 BLOB"),
    QStringLiteral("alter table Products add column 库存 BIGINT"),
    QStringLiteral("alter table Products add column 折扣 REAL")};
// The columns no kind carries: left out of a copy.
const QStringList leftOutColumns{QStringLiteral("比率"), QStringLiteral("折扣")};

// The template of the filled data that has a picture, and its picture file.
const QString filledPictureName = QStringLiteral("fixture_9001.jpg");
// The waybill the filled data numbers highest.
constexpr int highestWaybill = 5000;

inline QByteArray smallJpeg(QRgb colour)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return bytes;
}

// A value of the kind for row r (0, 1 or 2): text with Chinese, quotes and a
// number too large for any integer; empty text; NULL. Numbers at both ends of
// a 32-bit integer. Bytes of every value, and an empty blob.
inline QVariant filledValue(const store::ColumnDef &column, int r)
{
    switch (column.kind) {
    case store::ColumnKind::Long:
        return r == 0 ? QVariant(2147483647) : r == 1 ? QVariant(-2147483647 - 1) : QVariant(QMetaType(QMetaType::Int));
    case store::ColumnKind::Date:
        return r == 0 ? QVariant(QStringLiteral("2024-02-29")) : r == 1 ? QVariant(QStringLiteral("")) : QVariant(QMetaType(QMetaType::QString));
    case store::ColumnKind::Binary: {
        QByteArray all;
        for (int i = 0; i < 256; ++i)
            all += char(i);
        return r == 0 ? QVariant(all) : r == 1 ? QVariant(QByteArray("")) : QVariant(QMetaType(QMetaType::QByteArray));
    }
    case store::ColumnKind::Memo:
    case store::ColumnKind::Text:
        if (r == 0)
            return QStringLiteral("%1：中文“全角”'单引号' \"双引号\" 99999999999999999999.99;--\n第二行\t制表\\反斜杠")
                .arg(column.name);
        return r == 1 ? QVariant(QStringLiteral("")) : QVariant(QMetaType(QMetaType::QString));
    default:
        return {};
    }
}

// Adds the user's own table and columns and, to every table the schema
// describes, three rows of the values above (the templates' pictures table
// aside: a data file keeps pictures as files). The rows of the templates'
// table are templates 9001 to 9003, their print items and settings belong to
// 9001 and 9002, and the waybills are numbered on up to highestWaybill.
// Writes template 9001's picture into imageDir. The engine's message on
// failure, empty on success.
inline QString fillEveryTable(QSqlDatabase db, const QString &imageDir)
{
    QSqlQuery q(db);
    for (const QString &statement : ownTableStatements)
        if (!q.exec(statement))
            return statement + QStringLiteral(": ") + q.lastError().text();
    for (const store::TableDef &table : store::dataFileTables()) {
        if (table.name == QLatin1String("TemplatePicture"))
            continue;
        for (int r = 0; r < 3; ++r) {
            QStringList columns;
            QVariantList values;
            for (const store::ColumnDef &column : table.columns) {
                QVariant value = filledValue(column, r);
                if (column.kind == store::ColumnKind::Counter) {
                    // The first rows numbered by the data, the last with a number far on.
                    if (r < 2)
                        continue;
                    value = table.name == QLatin1String("DataKDDTable") ? highestWaybill : 1000 + r;
                }
                if (column.kind == store::ColumnKind::Key)
                    value = 9001 + r;
                if (column.name.compare(QLatin1String("CheckTypeID"), Qt::CaseInsensitive) == 0
                    && column.kind == store::ColumnKind::Long)
                    value = r < 2 ? QVariant(9001 + r) : QVariant(QMetaType(QMetaType::Int));
                if (table.name == QLatin1String("CKTypeTable") && column.name == QLatin1String("ImgFile"))
                    value = r == 0 ? QVariant(filledPictureName) : filledValue(column, r);
                if (table.name == QLatin1String("CKTypeTable") && column.name == QLatin1String("TypeName"))
                    value = QStringLiteral("快递单（填满的模板%1 'x'）").arg(r);
                columns << store::quoteIdentifier(column.name);
                values << value;
            }
            if (table.name == QLatin1String("Products")) {
                columns << QStringLiteral("照片") << QStringLiteral("库存") << QStringLiteral("折扣");
                values << filledValue({{}, store::ColumnKind::Binary, 0, {}}, r)
                       << (r == 0 ? QVariant(123456789) : QVariant(QMetaType(QMetaType::Int))) << QVariant(0.25 * r);
            }
            q.prepare(QStringLiteral("insert into %1 (%2) values (%3)")
                          .arg(table.name, columns.join(QLatin1Char(',')),
                               QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','))));
            for (int i = 0; i < values.size(); ++i)
                q.bindValue(i, values.at(i));
            if (!q.exec())
                return table.name + QStringLiteral(": ") + q.lastError().text();
        }
    }
    for (int r = 0; r < 3; ++r) {
        q.prepare(QStringLiteral("insert into 客户附件 (名称,内容,数量,登记日,比率) values (?,?,?,?,?)"));
        q.addBindValue(filledValue({QStringLiteral("名称"), store::ColumnKind::Text, 40, {}}, r));
        q.addBindValue(filledValue({{}, store::ColumnKind::Binary, 0, {}}, r));
        q.addBindValue(filledValue({{}, store::ColumnKind::Long, 0, {}}, r));
        q.addBindValue(filledValue({{}, store::ColumnKind::Date, 0, {}}, r));
        q.addBindValue(1.5 * r);
        if (!q.exec())
            return QStringLiteral("客户附件: ") + q.lastError().text();
    }
    QFile picture(QDir(imageDir).filePath(filledPictureName));
    if (!picture.open(QIODevice::WriteOnly) || picture.write(smallJpeg(qRgb(200, 40, 40))) <= 0)
        return picture.errorString();
    return {};
}

// Every row of every table of a SQLite data file, one line a row in the
// order the rows were written: the table and each column's value with its
// type (NULL, integer, text or bytes), so that two data compare value for
// value. The given columns, and the store's own tables, are left out.
inline QStringList dumpTables(QSqlDatabase db, const QStringList &skippedColumns = {})
{
    QStringList lines;
    QSqlQuery tables(db);
    tables.exec(QStringLiteral("select name from sqlite_master where type='table' and name not like 'sqlite%' "
                               "and name<>'PendingFile' order by name"));
    while (tables.next()) {
        const QString table = tables.value(0).toString();
        QSqlQuery rows(db);
        rows.exec(QStringLiteral("select * from \"%1\" order by rowid").arg(table));
        while (rows.next()) {
            QStringList values{table};
            const QSqlRecord record = rows.record();
            for (int i = 0; i < record.count(); ++i) {
                if (skippedColumns.contains(record.fieldName(i)))
                    continue;
                const QVariant v = rows.value(i);
                QString shown = v.isNull() ? QStringLiteral("NULL")
                                : v.typeId() == QMetaType::QByteArray ? QStringLiteral("B:") + QString::fromLatin1(v.toByteArray().toHex())
                                : v.typeId() == QMetaType::QString   ? QStringLiteral("T:") + v.toString()
                                                                      : QStringLiteral("N:") + v.toString();
                values << record.fieldName(i) + QLatin1Char('=') + shown;
            }
            lines << values.join(QLatin1Char('|'));
        }
    }
    return lines;
}

} // namespace moque::test
