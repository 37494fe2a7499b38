#pragma once

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace moque::store {

class WriteTransaction;

// Files that belong to the rows of one write transaction (the pictures of
// imported templates), so that a kill at any moment leaves the rows with their
// files or neither. While the transaction is open each file is written beside
// its final name under a pending name; the same transaction lists the batch in
// the table PendingFile, so a listed batch is a committed one. After the
// commit the files are renamed into place and the list is cleared; when
// anything fails they are removed.
//
// A kill between the commit and the renames leaves a listed batch, a kill
// before the commit unlisted pending files: completeInterrupted(), run when a
// program starts and inside every transaction that adds files, renames the
// first into place and removes the second. It runs with the write lock held,
// so that the pending files of a transaction still open elsewhere are never
// taken for leftovers.
class PendingFiles
{
public:
    // Files for `folder` (ending with a slash), listed through db.
    PendingFiles(QSqlDatabase db, QString folder);
    // Removes the pending files unless commit() put them in place.
    ~PendingFiles();
    PendingFiles(const PendingFiles &) = delete;
    PendingFiles &operator=(const PendingFiles &) = delete;

    // Writes the bytes beside folder/finalName under a pending name; false with errorText().
    bool add(const QString &finalName, const QByteArray &bytes);
    // Syncs the files, lists them in the transaction, commits it and puts the
    // files in place. False with errorText() when the files could not be made
    // safe or the commit failed: then neither the rows nor the files remain.
    bool commit(WriteTransaction &transaction);
    // Why add() or commit() failed, in the user's words.
    QString errorText() const { return m_error; }

    // The table that lists the batches: the store's own record, no data of the user's.
    static QString tableName();

    // Inside an open write transaction: completes the batches that a kill
    // interrupted after their commit and removes the files of those it
    // interrupted before. False with *error when the list could not be read.
    static bool completeInterrupted(QSqlDatabase db, const QString &folder, QString *error = nullptr);
    // The same where a program starts: takes the write lock only when there is
    // anything to do, and leaves it for later when another program holds it.
    static void completeInterruptedAtStart(QSqlDatabase db, const QString &folder);

private:
    struct File
    {
        QString finalName;
        QString pendingName;
    };
    void discard();

    QSqlDatabase m_db;
    QString m_folder;
    QString m_batch;
    QList<File> m_files;
    QString m_error;
};

} // namespace moque::store
