/*
 * Checks that WholeFile replaces a file's contents in one step that either lands whole or leaves
 * the old file untouched. Callers either pass every byte to writeBytes, which fills an optional
 * error string on failure, or build a WholeFile, open it, write or let a writer fill
 * temporaryPath, and then commit or cancel. After a failed open or commit, cause holds the reason,
 * and errorText wraps the path and that reason into one message. Where it matters, each test also
 * checks that no second file stays behind in the folder.
 */
#include "common/WholeFile.h"

#include "support/SmallDisk.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace moque;

namespace {

// Files of the folder, hidden ones too: what a failed write might leave behind.
QStringList filesIn(const QString &folder)
{
    // The list is sorted by name so it can be compared with a one-name list, and any leftover
    // beside the target makes that comparison fail.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

class TestWholeFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void replacesTheFileAndKeepsItsPermissions()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Config.ini"));
        QVERIFY(test::writeFile(path, "old"));
        // Owner read and write plus group read is mode 0640, and the replacement must carry that
        // mode over instead of taking a fresh default.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        QString error;
        QVERIFY2(WholeFile::writeBytes(path, "[a]\nb=1\n", &error), qPrintable(error));
        QCOMPARE(test::readAll(path), QByteArray("[a]\nb=1\n"));
        struct stat st {};
        QVERIFY(::stat(QFile::encodeName(path).constData(), &st) == 0);
        // The 07777 mask drops the file-type bits of st_mode and keeps the permission, setuid,
        // setgid and sticky bits for the comparison with 0640.
        QCOMPARE(st.st_mode & 07777, 0640u);
        // Only the target remains, so whatever was used on the way to it is gone after a success.
        QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("Config.ini")});
    }

    // Through a link the linked file gets the bytes; the link stays a link.
    void writesThroughALink()
    {
        QTemporaryDir dir;
        const QString real = dir.filePath(QStringLiteral("real.pdf"));
        const QString link = dir.filePath(QStringLiteral("link.pdf"));
        QVERIFY(test::writeFile(real, "old"));
        QVERIFY(QFile::link(real, link));
        QVERIFY(WholeFile::writeBytes(link, "new"));
        // The link was not swapped for a regular file; the new bytes reached real through it.
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(test::readAll(real), QByteArray("new"));
    }

    // Each row names how the target is made and the exact cause text that open must report for it.
    void refusesWhatIsNotAFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("cause");
        QTest::newRow("folder") << "folder" << "这是一个文件夹";
        QTest::newRow("pipe") << "fifo" << "这是一个管道，不是文件";
        QTest::newRow("device") << "device" << "这是一个设备，不是文件";
        QTest::newRow("missing folder") << "missing" << "文件夹不存在";
    }
    void refusesWhatIsNotAFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, cause);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("target"));
        // There are four kinds: a real folder, a named pipe with mode 0600, the existing character
        // device /dev/null, and a path whose parent folders do not exist.
        if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(path));
        else if (kind == QLatin1String("fifo"))
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        else if (kind == QLatin1String("device"))
            path = QStringLiteral("/dev/null");
        else
            path = dir.filePath(QStringLiteral("no/such/folder/target"));
        WholeFile file(path);
        QVERIFY(!file.open());
        QCOMPARE(file.cause(), cause);
        // errorText is a fixed prefix with the path, followed by the cause in full-width
        // parentheses.
        QCOMPARE(file.errorText(), QStringLiteral("无法写入文件：%1（%2）").arg(path, cause));
        // A refused open must leave the folder in place.
        if (kind == QLatin1String("folder"))
            QVERIFY(QFileInfo(path).isDir());
    }

    // A full disk: the write fails, the old file is byte for byte as it was and
    // nothing is left beside it, whether the bytes fit in one block or not.
    void fullDiskLeavesTheOldFile_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("a few bytes") << 100;
        QTest::newRow("a little over a block") << 5000;
        QTest::newRow("far more than the disk") << 400000;
    }
    void fullDiskLeavesTheOldFile()
    {
        QFETCH(int, size);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("disk"));
        MOQUE_SMALL_DISK(disk, folder, 256);
        const QString path = folder + QStringLiteral("/Config.ini");
        // The old 3000 bytes are written before the disk is filled, so the old file exists in full
        // and only its replacement lacks room.
        const QByteArray old(3000, 'o');
        QVERIFY(test::writeFile(path, old));
        QVERIFY(disk.fill());
        WholeFile file(path);
        // Open succeeds on the full disk; for every size, the failure is expected only from
        // commit.
        QVERIFY(file.open());
        file.write(QByteArray(size, 'n'));
        QVERIFY(!file.commit());
        QCOMPARE(file.cause(), QStringLiteral("磁盘空间已满"));
        QVERIFY(file.errorText().contains(path));
        QCOMPARE(test::readAll(path), old);
        disk.drain();
        QCOMPARE(filesIn(folder), QStringList{QStringLiteral("Config.ini")});
    }

    void readOnlyDiskSaysSo()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("disk"));
        MOQUE_SMALL_DISK(disk, folder, 256);
        const QString path = folder + QStringLiteral("/Debug.ini");
        QVERIFY(test::writeFile(path, "old"));
        // The disk turns read-only only after the old file exists, so the refusal comes from the
        // write itself.
        QVERIFY(disk.setReadOnly(true));
        QString error;
        QVERIFY(!WholeFile::writeBytes(path, "new", &error));
        // When writeBytes is given an error pointer, it fills it with the same composed message
        // that errorText gives.
        QCOMPARE(error, QStringLiteral("无法写入文件：%1（磁盘或文件夹只读）").arg(path));
        QVERIFY(disk.setReadOnly(false));
        QCOMPARE(test::readAll(path), QByteArray("old"));
    }

    // A writer that opens files by name writes the temporary file; nothing
    // reaches the target before commit, and cancel leaves it as it was.
    void writersByNameUseTheTemporaryFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.xlsx"));
        QVERIFY(test::writeFile(path, "old"));
        {
            WholeFile file(path);
            QVERIFY(file.open());
            // writeFile opens temporaryPath by name, like any outside writer would, and the target
            // keeps "old" until commit.
            QVERIFY(test::writeFile(file.temporaryPath(), "half"));
            QCOMPARE(test::readAll(path), QByteArray("old"));
            file.cancel();
        }
        QCOMPARE(test::readAll(path), QByteArray("old"));
        // Cancel followed by destruction leaves only the target in the folder.
        QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("out.xlsx")});
        WholeFile file(path);
        QVERIFY(file.open());
        QVERIFY(test::writeFile(file.temporaryPath(), "whole"));
        // Commit puts what the writer left at temporaryPath in place of the target.
        QVERIFY(file.commit());
        QCOMPARE(test::readAll(path), QByteArray("whole"));
    }
};

QTEST_GUILESS_MAIN(TestWholeFile)
#include "test_whole_file.moc"
