/*
 * Writes files into a folder under pending names and lists their batch in the PendingFile table
 * inside the caller's write transaction. The files are renamed into place only after that
 * transaction commits. A random batch id drawn at construction ties each pending name to its list
 * rows. commit() syncs the file system before listing the files and again after renaming them.
 * completeInterrupted() handles what a kill left behind: it renames listed files and deletes
 * unlisted pending ones.
 */
#include "store/PendingFiles.h"

#include "common/WholeFile.h"
#include "store/BoundQuery.h"
#include "store/Schema.h"
#include "store/WriteTransaction.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlQuery>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace moque::store {

namespace {

const QString pendingMark = QStringLiteral(".pending-");

// Made by the first batch that needs it, in its own transaction.
const QList<TableDef> &pendingFileTable()
{
    // Batch holds the 64-bit id in hex, at most 16 characters, within the 40 allowed.
    static const QList<TableDef> table{
        {QStringLiteral("PendingFile"),
         {{QStringLiteral("Batch"), ColumnKind::Text, 40, {}},
          {QStringLiteral("FileName"), ColumnKind::Text, 0, {}},
          {QStringLiteral("PendingName"), ColumnKind::Text, 0, {}}}}};
    return table;
}

bool hasPendingTable(QSqlDatabase db)
{
    const QStringList tables = db.tables();
    return std::any_of(tables.begin(), tables.end(), [](const QString &t) {
        return t.compare(QLatin1String("PendingFile"), Qt::CaseInsensitive) == 0;
    });
}

// A pending file, or the temporary file of one cut short: hidden, with the mark in its name.
bool isPendingName(const QString &name)
{
    // For example ".logo.png.pending-3fa9c1"; the leading dot and the mark must both be there, so
    // other files of the folder are never removed.
    return name.startsWith(QLatin1Char('.')) && name.contains(pendingMark);
}

QStringList pendingFilesIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.removeIf([](const QString &n) { return !isPendingName(n); });
    return names;
}

// Every file written in the folder's file system reaches the disk, in one call
// instead of one sync per file.
int syncFileSystem(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int result = ::syncfs(fd) == 0 ? 0 : errno;
    ::close(fd);
    return result;
}

// Puts a pending file in place; true when it is there or another program already put it there.
bool putInPlace(const QString &folder, const QString &pendingName, const QString &finalName)
{
    return ::rename(QFile::encodeName(folder + pendingName).constData(),
                    QFile::encodeName(folder + finalName).constData())
               == 0
           || errno == ENOENT;
}

} // namespace

QString PendingFiles::tableName()
{
    return pendingFileTable().first().name;
}

// Each object draws a fresh random batch id, written in hex (generate64() giving 255 yields "ff"),
// so its commit and clear touch only its own rows.
PendingFiles::PendingFiles(QSqlDatabase db, QString folder)
    : m_db(db), m_folder(std::move(folder)),
      m_batch(QString::number(QRandomGenerator::global()->generate64(), 16))
{
}

PendingFiles::~PendingFiles()
{
    discard();
}

void PendingFiles::discard()
{
    for (const File &f : std::as_const(m_files))
        QFile::remove(m_folder + f.pendingName);
    m_files.clear();
}

bool PendingFiles::add(const QString &finalName, const QByteArray &bytes)
{
    QDir().mkpath(m_folder);
    // With finalName "a.png" and batch "3f9c", this gives ".a.png.pending-3f9c".
    const QString pendingName = QLatin1Char('.') + finalName + pendingMark + m_batch;
    WholeFile file(m_folder + pendingName);
    // No file is synced on its own; commit() syncs the whole file system once for all of them.
    file.setSyncedByCaller(true);
    if (!file.open() || file.write(bytes) != bytes.size() || !file.commit()) {
        m_error = file.errorText();
        return false;
    }
    m_files.append({finalName, pendingName});
    return true;
}

bool PendingFiles::commit(WriteTransaction &transaction)
{
    if (!m_files.isEmpty()) {
        // Synced before the batch is listed, so a committed list never names a file that is not
        // yet on disk.
        if (const int error = syncFileSystem(m_folder); error != 0) {
            m_error = fileWriteMessage(m_folder, fileErrorCause(error));
            transaction.rollback();
            discard();
            return false;
        }
        // Made inside the caller's transaction, so the table and its list rows commit or roll back
        // together.
        QString why = createMissingTables(m_db, pendingFileTable());
        QSqlQuery q(m_db);
        if (why.isEmpty()
            && !q.prepare(QStringLiteral("insert into PendingFile (Batch,FileName,PendingName) values (?,?,?)")))
            why = errorMessage(m_db, q.lastError());
        for (qsizetype i = 0; why.isEmpty() && i < m_files.size(); ++i) {
            q.bindValue(0, m_batch);
            q.bindValue(1, m_files.at(i).finalName);
            q.bindValue(2, m_files.at(i).pendingName);
            if (!q.exec())
                why = errorMessage(m_db, q.lastError());
        }
        if (!why.isEmpty()) {
            m_error = why;
            transaction.rollback();
            discard();
            return false;
        }
    }
    if (!transaction.commit()) {
        m_error = transaction.errorText();
        discard();
        return false;
    }
    if (m_files.isEmpty())
        return true;
    bool placed = true;
    // putInPlace comes first in the &&, so every file still gets its rename after an earlier one
    // fails.
    for (const File &f : std::as_const(m_files))
        placed = putInPlace(m_folder, f.pendingName, f.finalName) && placed;
    // Makes the renames durable before the list that names them is cleared.
    syncFileSystem(m_folder);
    // Emptied before the list is cleared, so the destructor's discard() cannot delete a file that
    // failed to move and must wait for the next start.
    m_files.clear();
    // A file that could not be put in place stays listed for the next start to try again.
    if (placed) {
        WriteTransaction clear(m_db);
        QSqlQuery q(m_db);
        // Runs in a transaction of its own after the commit. If it fails, the rows stay, and a
        // later completeInterrupted finds the files already moved, which putInPlace counts as
        // placed.
        if (clear && execBound(q, QStringLiteral("delete from PendingFile where Batch=:batch"), {{":batch", m_batch}}))
            clear.commit();
    }
    return true;
}

bool PendingFiles::completeInterrupted(QSqlDatabase db, const QString &folder, QString *error)
{
    QSet<QString> listed;
    if (hasPendingTable(db)) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("select FileName,PendingName from PendingFile"))) {
            if (error)
                *error = errorMessage(db, q.lastError());
            return false;
        }
        bool placed = true;
        while (q.next()) {
            listed.insert(q.value(1).toString());
            placed = putInPlace(folder, q.value(1).toString(), q.value(0).toString()) && placed;
        }
        q.finish();
        // Only when every rename succeeded; this deletes the rows of all batches at once.
        if (placed && !q.exec(QStringLiteral("delete from PendingFile"))) {
            if (error)
                *error = errorMessage(db, q.lastError());
            return false;
        }
    }
    // Pending files of no listed batch belong to a transaction that never committed.
    for (const QString &name : pendingFilesIn(folder))
        if (!listed.contains(name))
            QFile::remove(folder + name);
    syncFileSystem(folder);
    return true;
}

void PendingFiles::completeInterruptedAtStart(QSqlDatabase db, const QString &folder)
{
    QSqlQuery q(db);
    // Counted without the write lock, so a start with nothing pending never takes the lock.
    const bool listed = hasPendingTable(db) && q.exec(QStringLiteral("select count(*) from PendingFile")) && q.next()
                        && q.value(0).toInt() > 0;
    q.finish();
    if (!listed && pendingFilesIn(folder).isEmpty())
        return;
    WriteTransaction transaction(db);
    // When the lock cannot be taken or completeInterrupted fails, nothing is committed here.
    if (transaction && completeInterrupted(db, folder))
        transaction.commit();
}

} // namespace moque::store
