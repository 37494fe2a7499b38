/*
 * Keeps template pictures as rows of TemplatePicture, keyed by file name, on the connection given,
 * and copies them out to a folder. picture and names read the table, put replaces one name's row
 * by a delete and then an insert, and clear empties the table. copyInto writes to imageDir only
 * the pictures that a CKTypeTable row names and whose file there is missing or differs.
 */
#include "templates/StoredPictures.h"

#include "common/WholeFile.h"
#include "store/BoundQuery.h"
#include "store/Schema.h"
#include "templates/TemplatePicture.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

namespace moque::templates {

using store::execBound;

bool StoredPictures::keepsPictures() const
{
    return store::engineOf(m_db) == store::Engine::Postgres;
}

QByteArray StoredPictures::picture(const QString &fileName) const
{
    QSqlQuery q(m_db);
    // No row and a failed query both give an empty array.
    if (!execBound(q, QStringLiteral("select Picture from TemplatePicture where ImgFile=?"), QVariantList{fileName})
        || !q.next())
        return {};
    return q.value(0).toByteArray();
}

QStringList StoredPictures::names() const
{
    QStringList names;
    QSqlQuery q(m_db);
    if (q.exec(QStringLiteral("select ImgFile from TemplatePicture")))
        while (q.next())
            names << q.value(0).toString();
    return names;
}

QString StoredPictures::put(const QString &fileName, const QByteArray &bytes)
{
    QSqlQuery q(m_db);
    QString error;
    // The insert runs only after the delete succeeded, and either failure leaves its message in
    // `error`. Undoing a half-done replace is left to the caller's transaction.
    if (execBound(q, QStringLiteral("delete from TemplatePicture where ImgFile=?"), QVariantList{fileName}, error)
        && execBound(q, QStringLiteral("insert into TemplatePicture (ImgFile,Picture) values (?,?)"),
                     QVariantList{fileName, bytes}, error))
        return {};
    return error;
}

QString StoredPictures::clear()
{
    QSqlQuery q(m_db);
    return q.exec(QStringLiteral("delete from TemplatePicture")) ? QString() : q.lastError().text();
}

QString StoredPictures::copyInto(const QString &imageDir) const
{
    QSqlQuery q(m_db);
    // The rows are read once in order, so the query need not keep the earlier ones.
    q.setForwardOnly(true);
    // Only pictures a template uses: the folder is the templates' own.
    if (!q.exec(QStringLiteral("select p.ImgFile, p.Picture from TemplatePicture p "
                               "where exists (select 1 from CKTypeTable t where t.ImgFile=p.ImgFile)")))
        return {};
    // The folder is created only once the query has succeeded.
    if (!QDir().mkpath(imageDir))
        return fileWriteMessage(imageDir, QStringLiteral("无法创建文件夹"));
    QString firstError;
    while (q.next()) {
        const QString name = pictureFileName(q.value(0).toString());
        if (name.isEmpty())
            continue;
        const QByteArray bytes = q.value(1).toByteArray();
        const QString path = QDir(imageDir).filePath(name);
        QFile existing(path);
        // Sizes are compared first, so a file of another length is not read. A missing file
        // reports size 0 but fails to open, so even an empty picture is written then.
        if (existing.size() == bytes.size() && existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes)
            continue;
        // The file is closed before it is rewritten.
        existing.close();
        QString error;
        // A failure does not stop the loop, and only the first message is kept.
        if (!WholeFile::writeBytes(path, bytes, &error) && firstError.isEmpty())
            firstError = error;
    }
    return firstError;
}

} // namespace moque::templates
