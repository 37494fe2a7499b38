#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace moque::templates {

// The templates' pictures that the data keeps itself (the table
// TemplatePicture), each under the file name a template's ImgFile gives. The
// office's server keeps them, so that every PC shows the same forms; each PC
// works with its copy under Image/. A data file keeps none: its pictures are
// the files under Image/.
class StoredPictures
{
public:
    explicit StoredPictures(QSqlDatabase db) : m_db(db) {}

    // Whether the data keeps the pictures itself, so that every writer of a
    // template's picture puts it here as well: the office's server does.
    bool keepsPictures() const;

    // The picture kept under that name; empty when there is none (also where
    // the data has no table for them yet).
    QByteArray picture(const QString &fileName) const;
    // The names of the pictures kept, in no particular order.
    QStringList names() const;

    // Keeps the picture under that name, in place of one kept before, in the
    // caller's transaction. The engine's message on failure, empty on success.
    QString put(const QString &fileName, const QByteArray &bytes);
    // Forgets every picture, in the caller's transaction.
    QString clear();

    // Writes into imageDir, whole or not at all, each template's picture kept
    // here where the file there is missing or holds other bytes. Gives the
    // message of the first one that could not be written, empty when all were.
    QString copyInto(const QString &imageDir) const;

private:
    QSqlDatabase m_db;
};

} // namespace moque::templates
