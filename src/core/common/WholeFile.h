#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace moque {

// Why a file could not be written, in the user's words: the disk is full, the
// disk or folder is read-only, no permission, or the system's own text.
QString fileErrorCause(int errorNumber);
// "无法写入文件：<path>（<cause>）", the one message for a file not written.
QString fileWriteMessage(const QString &path, const QString &cause);
// What a path names when it is not a plain file ("这是一个文件夹", a pipe, a
// device); empty for a plain file, a link to one, or nothing at all.
QString notAPlainFile(const QString &path);

// A file written whole or not at all. The bytes go into a temporary file beside
// the target; commit() checks that every write reached the disk, syncs it and
// renames it over the target in one step. Until then, and whenever anything
// fails, the target stays exactly as it was and the temporary file is removed.
//
// Every write is checked as it happens (QSaveFile of Qt 6.4 renames a file cut
// short by a full disk into place and reports success). Writers that want a
// device (QPdfWriter, QImageWriter, QTextStream) write into this object;
// writers that want a file name (SQLite, libxlsxwriter) write into
// temporaryPath() and call commit() after they have closed it.
class WholeFile : public QIODevice
{
public:
    explicit WholeFile(QString target);
    ~WholeFile() override;
    WholeFile(const WholeFile &) = delete;
    WholeFile &operator=(const WholeFile &) = delete;

    QString target() const { return m_target; }
    // Makes the temporary file; only WriteOnly is offered. A target that is a
    // folder, device or pipe is refused, a link is followed to its file.
    bool open(OpenMode mode = WriteOnly) override;
    bool isSequential() const override { return true; }
    // The temporary file, for writers that open a file by its name; empty
    // before open().
    QString temporaryPath() const { return m_temporary; }

    // Puts the file in place; false with errorText() when any write, the sync
    // or the rename failed, and then the target is untouched.
    bool commit();
    // Drops what was written; the target stays as it was.
    void cancel();
    // For a batch of files that the caller syncs at once before anything
    // depends on them (store::PendingFiles): commit() then leaves out the sync
    // of this one file, which costs milliseconds each on a real disk.
    void setSyncedByCaller(bool byCaller) { m_syncedByCaller = byCaller; }

    // The message for the user: the target and the cause; empty while all went well.
    QString errorText() const { return m_error; }
    // The cause alone ("磁盘空间已满" …).
    QString cause() const { return m_cause; }

    // Writes the bytes as the whole new content of the file; false with the
    // message in *error.
    static bool writeBytes(const QString &target, const QByteArray &bytes, QString *error = nullptr);

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

private:
    bool fail(int errorNumber);
    bool fail(const QString &cause);
    void removeTemporary();

    QString m_target;   // the file to put in place; a link resolved to its file
    QString m_shown;    // the name the caller gave, for messages
    QString m_temporary;
    int m_fd = -1;
    bool m_failed = false;
    bool m_syncedByCaller = false;
    QString m_error;
    QString m_cause;
};

} // namespace moque
