/*
 * Digests a template with SHA-1 by passing one hash through addRows twice: first its CKTypeTable
 * row, then its ckControl rows in ID order. A fixed table and row order means the same data always
 * gives the same bytes. A failed query on either table stops at once and gives an empty array,
 * with the engine's message in error when a pointer is given.
 */
#include "templates/TemplateStamp.h"

#include "store/BoundQuery.h"
#include "store/Store.h"

#include <QCryptographicHash>
#include <QSqlQuery>
#include <QSqlRecord>

namespace moque::templates {

namespace {

// Adds every row the statement gives, each value with its column's name.
bool addRows(QCryptographicHash &hash, QSqlDatabase db, const QString &statement, int templateId, QString *error)
{
    QSqlQuery q(db);
    QString failure;
    if (!store::execBound(q, statement, QVariantList{templateId}, failure)) {
        if (error)
            *error = failure;
        return false;
    }
    while (q.next()) {
        const QSqlRecord record = q.record();
        for (int i = 0; i < record.count(); ++i) {
            // The column is matched by name without regard to case, so a row that differs only in
            // IniFile gives the same digest.
            if (record.fieldName(i).compare(QLatin1String("IniFile"), Qt::CaseInsensitive) == 0)
                continue;
            // Each value is fed with its column name, so moving a value to another column changes
            // the digest.
            hash.addData(record.fieldName(i).toUtf8());
            hash.addData(QByteArrayView("\x1f"));
            hash.addData(store::textOf(q.value(i)).toUtf8());
            // Null and non-null fields end with different separator bytes, so a NULL hashes apart
            // from a field whose text is the same.
            hash.addData(QByteArrayView(q.value(i).isNull() ? "\x1d" : "\x1f"));
        }
        hash.addData(QByteArrayView("\x1e"));
    }
    return true;
}

} // namespace

QByteArray templateStamp(QSqlDatabase db, int templateId, QString *error)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (!addRows(hash, db, QStringLiteral("select * from CKTypeTable where CheckTypeID=?"), templateId, error)
        || !addRows(hash, db, QStringLiteral("select * from ckControl where CheckTypeID=? order by ID"), templateId,
                    error))
        return {};
    return hash.result();
}

} // namespace moque::templates
