#pragma once

#include "app/DataPlace.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QString>

#include <memory>

namespace moque::store {
class PendingFiles;
class WriteTransaction;
}

namespace moque::app {

// The templates' pictures on their way from one place to another, each under
// the name a template's ImgFile gives: read where the source keeps them (the
// files under its Image/, or the server's table) and written where the
// target keeps them, with the rows of the copy's transaction: into the
// server's table, or as files that are put in place once the rows are
// committed.
class PictureCopy
{
public:
    PictureCopy(const DataPlace &from, QSqlDatabase source, const DataPlace &to, QSqlDatabase target);
    ~PictureCopy();
    PictureCopy(const PictureCopy &) = delete;
    PictureCopy &operator=(const PictureCopy &) = delete;

    // Inside the target's open transaction, before anything is written: puts
    // in place the files of an import a kill interrupted, and notes the names
    // the target uses. False with *error when the target cannot be read.
    bool begin(QString *error);

    // The source's picture of the template; empty when it keeps none.
    QByteArray sourcePicture(const QString &imgFile) const;
    // Whether the target uses the name already, for a picture or a template.
    bool nameTaken(const QString &imgFile) const;
    // Whether the target holds exactly these bytes under the name (written by this copy or before).
    bool targetHolds(const QString &imgFile, const QByteArray &bytes) const;
    // A name like the given one that the target does not use yet.
    QString freeName(const QString &imgFile) const;
    // Marks the name used, for a template added under it without a picture.
    void reserve(const QString &imgFile);

    // Forgets the pictures the server target keeps, for a copy that replaces
    // its data; a directory's files are replaced one by one as they come.
    bool clearTarget(QString *error);
    bool write(const QString &imgFile, const QByteArray &bytes, QString *error);
    int written() const { return int(m_written.size()); }

    // Commits the transaction; a directory's files are put in place after it.
    bool commit(store::WriteTransaction &transaction, QString *error);

private:
    DataPlace m_from;
    QSqlDatabase m_source;
    DataPlace m_to;
    QSqlDatabase m_target;
    std::unique_ptr<store::PendingFiles> m_files;
    QSet<QString> m_taken; // lower case
    QHash<QString, QByteArray> m_written; // by lower-case name
};

} // namespace moque::app
