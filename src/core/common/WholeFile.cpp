/*
 * Writes a file whole or not at all. WholeFile is a write-only QIODevice that writes to a hidden
 * temporary file beside the target and renames it over the target only in commit. Callers open,
 * write, then commit; destroying or cancelling without a commit removes the temporary and leaves
 * the target untouched. The first failure's cause is kept and turned into a Chinese message
 * through fileErrorCause and fileWriteMessage, and writeBytes runs the whole sequence for one byte
 * array.
 */
#include "common/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace moque {

QString fileErrorCause(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC:
    // A quota limit is reported the same way as a full disk.
    case EDQUOT:
        return QStringLiteral("磁盘空间已满");
    case EROFS:
        return QStringLiteral("磁盘或文件夹只读");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有写入权限");
    case ENOENT:
        return QStringLiteral("文件夹不存在");
    case EISDIR:
        return QStringLiteral("这是一个文件夹");
    default:
        return QString::fromLocal8Bit(std::strerror(errorNumber));
    }
}

QString fileWriteMessage(const QString &path, const QString &cause)
{
    return QStringLiteral("无法写入文件：%1（%2）").arg(QDir::toNativeSeparators(path), cause);
}

QString notAPlainFile(const QString &path)
{
    struct stat st {};
    // A path that cannot be stat'ed, such as one not yet created, counts as a plain file here.
    // stat follows links, so a link to a folder is reported as a folder.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return {};
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("这是一个文件夹");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("这是一个管道，不是文件");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QStringLiteral("这是一个设备，不是文件");
    return QStringLiteral("不是普通文件");
}

WholeFile::WholeFile(QString target)
    : m_target(std::move(target)), m_shown(m_target)
{
}

WholeFile::~WholeFile()
{
    cancel();
}

bool WholeFile::fail(int errorNumber)
{
    return fail(fileErrorCause(errorNumber));
}

bool WholeFile::fail(const QString &cause)
{
    // The first failure is the one worth telling.
    if (!m_failed) {
        m_failed = true;
        m_cause = cause;
        m_error = fileWriteMessage(m_shown, cause);
        // setErrorString makes the same message visible through QIODevice::errorString.
        setErrorString(m_error);
    }
    return false;
}

bool WholeFile::open(OpenMode mode)
{
    // Only write modes are accepted, and opening while already open fails. The failure state of an
    // earlier use is cleared, so a reused object starts fresh.
    if (isOpen() || (mode & ~(WriteOnly | Truncate | Unbuffered)) != 0 || !(mode & WriteOnly))
        return false;
    m_failed = false;
    m_error.clear();
    m_cause.clear();
    // Through a link the file it names is replaced, the link stays.
    const QFileInfo named(m_target);
    if (named.isSymLink())
        m_target = named.exists() ? named.canonicalFilePath() : named.symLinkTarget();
    const QByteArray target = QFile::encodeName(m_target);
    if (const QString what = notAPlainFile(m_target); !what.isEmpty())
        return fail(what);

    const QFileInfo info(m_target);
    // The temporary sits in the target's own folder, so the final rename stays within one file
    // system.
    const QString base = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".part-");
    // A file being replaced keeps its permissions; a new one gets the user's usual ones.
    struct stat old {};
    const bool replacing = ::stat(target.constData(), &old) == 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = base + QString::number(QRandomGenerator::global()->generate(), 16);
        const QByteArray encoded = QFile::encodeName(name);
        // O_EXCL makes a name collision fail with EEXIST, which simply tries another random name,
        // up to 100 times; the 0666 mode is narrowed by the umask.
        const int fd = ::open(encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return fail(errno);
        }
        if (replacing)
            ::fchmod(fd, old.st_mode & 07777);
        m_fd = fd;
        m_temporary = name;
        // The device is opened Unbuffered, so every write reaches writeData at once and a failure
        // shows in the caller's write result.
        return QIODevice::open(WriteOnly | Unbuffered);
    }
    return fail(EEXIST);
}

qint64 WholeFile::writeData(const char *data, qint64 size)
{
    if (m_failed || m_fd < 0)
        return -1;
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::write(m_fd, data + done, size_t(size - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
            return -1;
        }
        // A write of zero bytes is taken as a full disk instead of retrying without end.
        if (n == 0) {
            fail(ENOSPC);
            return -1;
        }
        done += n;
    }
    return done;
}

bool WholeFile::commit()
{
    if (m_fd < 0)
        return fail(m_failed ? m_cause : QStringLiteral("文件未打开"));
    QIODevice::close();
    bool ok = !m_failed;
    // The data is flushed before the rename, so the target name never points at unsynced contents.
    // When m_syncedByCaller is set, this flush and the folder flush below are both skipped.
    if (ok && !m_syncedByCaller && ::fsync(m_fd) != 0)
        ok = fail(errno);
    if (::close(m_fd) != 0 && ok)
        ok = fail(errno);
    m_fd = -1;
    if (ok && ::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_target).constData()) != 0)
        ok = fail(errno);
    if (!ok) {
        removeTemporary();
        return false;
    }
    m_temporary.clear();
    if (m_syncedByCaller)
        return true;
    // The rename itself reaches the disk with its folder.
    const int dir = ::open(QFile::encodeName(QFileInfo(m_target).absolutePath()).constData(), O_RDONLY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void WholeFile::cancel()
{
    if (isOpen())
        QIODevice::close();
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    removeTemporary();
}

void WholeFile::removeTemporary()
{
    if (!m_temporary.isEmpty())
        ::unlink(QFile::encodeName(m_temporary).constData());
    m_temporary.clear();
}

bool WholeFile::writeBytes(const QString &target, const QByteArray &bytes, QString *error)
{
    WholeFile file(target);
    const bool ok = file.open() && file.write(bytes) == bytes.size() && file.commit();
    if (!ok && error)
        *error = file.errorText();
    return ok;
}

} // namespace moque
