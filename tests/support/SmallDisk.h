#pragma once

// A full disk as an office machine meets it: a small tmpfs mounted over a
// folder (tests run as root in CI). Where mounting is refused the test skips
// with the reason.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

#include <sys/statvfs.h>

namespace moque::test {

class SmallDisk
{
public:
    // Mounts a tmpfs of sizeKb over the folder, which is made when missing.
    SmallDisk(const QString &folder, int sizeKb) : m_folder(folder)
    {
        QDir().mkpath(folder);
        QProcess p;
        p.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                          QStringLiteral("size=%1k").arg(sizeKb), QStringLiteral("tmpfs"), folder});
        p.waitForFinished();
        m_mounted = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        if (!m_mounted)
            m_why = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    }
    ~SmallDisk()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_folder});
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }
    QString whyNot() const { return QStringLiteral("cannot mount a small disk here: ") + m_why; }

    // Takes every free block but `leaveKb`, so that the next writes fail.
    bool fill(int leaveKb = 0)
    {
        QFile f(m_folder + QStringLiteral("/.filler"));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return false;
        for (qint64 free = freeKb(); free > leaveKb; free = freeKb()) {
            const QByteArray block(int(qMin<qint64>(free - leaveKb, 1024)) * 1024, 'f');
            if (f.write(block) != block.size())
                break;
        }
        return freeKb() <= leaveKb;
    }
    // Gives the space back.
    void drain() { QFile::remove(m_folder + QStringLiteral("/.filler")); }

    // The files of a folder, hidden ones too, but a disk's filler: what a write left there.
    static QStringList filesIn(const QString &folder)
    {
        QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        names.removeAll(QStringLiteral(".filler"));
        return names;
    }

    // Makes the disk read-only, or writable again.
    bool setReadOnly(bool readOnly)
    {
        return QProcess::execute(QStringLiteral("mount"),
                                 {QStringLiteral("-o"), readOnly ? QStringLiteral("remount,ro") : QStringLiteral("remount,rw"),
                                  m_folder})
               == 0;
    }

    qint64 freeKb() const
    {
        struct statvfs disk {};
        if (::statvfs(QFile::encodeName(m_folder).constData(), &disk) != 0)
            return -1;
        return qint64(disk.f_bavail) * qint64(disk.f_frsize) / 1024;
    }

private:
    QString m_folder;
    bool m_mounted = false;
    QString m_why;
};

} // namespace moque::test

#define MOQUE_SMALL_DISK(disk, folder, sizeKb)                                                                     \
    moque::test::SmallDisk disk(folder, sizeKb);                                                                   \
    if (!disk.mounted())                                                                                           \
        QSKIP(qPrintable(disk.whyNot()));
