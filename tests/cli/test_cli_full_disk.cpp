// moque-cli on a disk that is full or read-only, as a script meets it: the
// earlier file stays byte for byte, the exit status is not 0, standard error
// says which file and why, and nothing claims the job was done.

#include "support/CliRun.h"
#include "support/SmallDisk.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using moque::test::CliRun;
using moque::test::readAll;
using moque::test::runCli;
using moque::test::SmallDisk;

namespace {

const QString waybill = QStringLiteral("快递单（通用快递单）");

// Bills of the default waybill, each with texts of its own.
QByteArray bills(int count, const QString &sender)
{
    QJsonArray all;
    for (int i = 0; i < count; ++i)
        all.append(QJsonObject{{QStringLiteral("zdHKR"), QStringLiteral("%1%2").arg(sender).arg(i)},
                               {QStringLiteral("ZDSKR"), QStringLiteral("收件人%1 某某某").arg(i)}});
    return QJsonDocument(all).toJson();
}

} // namespace

class TestCliFullDisk : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString dataDir() const { return m_dir.filePath(QStringLiteral("data")); }

    CliRun print(const QString &values, const QString &pdf)
    {
        return runCli({QStringLiteral("--data-dir"), dataDir(), QStringLiteral("print"), QStringLiteral("--template"),
                       waybill, QStringLiteral("--values"), values, QStringLiteral("--output"), pdf});
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QCOMPARE(runCli({QStringLiteral("--data-dir"), dataDir(), QStringLiteral("init")}).exitCode, 0);
    }

    // A PDF printed again onto a disk that cannot take it: the earlier one stays.
    void earlierPdfStays_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("cause");
        QTest::newRow("full disk, one bill") << false << 1 << QStringLiteral("磁盘空间已满");
        QTest::newRow("full disk, many bills") << false << 200 << QStringLiteral("磁盘空间已满");
        QTest::newRow("read-only disk") << true << 1 << QStringLiteral("磁盘或文件夹只读");
    }
    void earlierPdfStays()
    {
        QFETCH(bool, readOnly);
        QFETCH(int, count);
        QFETCH(QString, cause);
        const QString folder = m_dir.filePath(QStringLiteral("out"));
        MOQUE_SMALL_DISK(disk, folder, 1024);
        const QString values = m_dir.filePath(QStringLiteral("bills.json"));
        const QString pdf = folder + QStringLiteral("/X.pdf");
        QVERIFY(moque::test::writeFile(values, bills(3, QStringLiteral("上次寄件公司"))));
        QCOMPARE(print(values, pdf).exitCode, 0);
        const QByteArray earlier = readAll(pdf);
        QVERIFY(earlier.startsWith("%PDF") && earlier.trimmed().endsWith("%%EOF"));

        QVERIFY(moque::test::writeFile(values, bills(count, QStringLiteral("这次寄件公司"))));
        QVERIFY(readOnly ? disk.setReadOnly(true) : disk.fill());
        const CliRun r = print(values, pdf);
        QVERIFY(disk.setReadOnly(false));
        QVERIFY(r.exitCode != 0);
        QVERIFY2(r.out.filter(QStringLiteral("printed")).isEmpty(), qPrintable(r.out.join(QLatin1Char('\n'))));
        QVERIFY2(r.err.join(QLatin1Char('\n')).contains(QStringLiteral("无法写入文件：%1（%2）").arg(pdf, cause)),
                 qPrintable(r.err.join(QLatin1Char('\n'))));
        QCOMPARE(readAll(pdf), earlier);
        QCOMPARE(SmallDisk::filesIn(folder), QStringList{QStringLiteral("X.pdf")});
    }

    // The disk fills while the pages are written: no PDF at all, not a part of one.
    void jobThatFailsMidwayLeavesNoPdf()
    {
        const QString folder = m_dir.filePath(QStringLiteral("midway"));
        MOQUE_SMALL_DISK(disk, folder, 1024);
        const QString values = m_dir.filePath(QStringLiteral("many.json"));
        QVERIFY(moque::test::writeFile(values, bills(300, QStringLiteral("寄件公司"))));
        QVERIFY(disk.fill(64));
        const QString pdf = folder + QStringLiteral("/批量.pdf");
        const CliRun r = print(values, pdf);
        QVERIFY(r.exitCode != 0);
        QVERIFY(r.out.filter(QStringLiteral("printed")).isEmpty());
        QVERIFY2(r.err.join(QLatin1Char('\n')).contains(QStringLiteral("无法写入文件：%1（磁盘空间已满）").arg(pdf)),
                 qPrintable(r.err.join(QLatin1Char('\n'))));
        QVERIFY(!QFileInfo::exists(pdf));
        QVERIFY(SmallDisk::filesIn(folder).isEmpty());
    }

    // What a start writes into an existing directory (a picture drawn again, the
    // settings of an emptied Config.ini) that the disk cannot take is said, and
    // init, whose whole work that is, fails.
    void initOnAFullDiskSaysWhatWasNotWritten_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("picture drawn again") << QStringLiteral("Image/Sys_boot.jpg") << QByteArray();
        QTest::newRow("emptied Config.ini") << QStringLiteral("Config.ini") << QByteArray();
    }
    void initOnAFullDiskSaysWhatWasNotWritten()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        const QString data = m_dir.filePath(QStringLiteral("init-data"));
        MOQUE_SMALL_DISK(disk, data, 6144);
        const QStringList init{QStringLiteral("--data-dir"), data, QStringLiteral("init")};
        QCOMPARE(runCli(init).exitCode, 0);
        const QString path = data + QLatin1Char('/') + file;
        QVERIFY(moque::test::writeFile(path, content));
        QVERIFY(disk.fill());
        const CliRun r = runCli(init);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, QStringList{QStringLiteral("警告: 无法写入文件：%1（磁盘空间已满）").arg(path)});
        QCOMPARE(readAll(path), content);
        disk.drain();
        QCOMPARE(runCli(init).exitCode, 0);
        QVERIFY(readAll(path).size() > 100);
    }

    // A failed export writes its error note into Config.ini; on a full disk the
    // note is lost, never the settings file it was meant for.
    void errorNoteOnAFullDiskKeepsConfigIni()
    {
        const QString data = m_dir.filePath(QStringLiteral("small-data"));
        MOQUE_SMALL_DISK(disk, data, 6144);
        QCOMPARE(runCli({QStringLiteral("--data-dir"), data, QStringLiteral("init")}).exitCode, 0);
        const QString config = data + QStringLiteral("/Config.ini");
        const QByteArray earlier = readAll(config);
        QVERIFY(disk.fill());
        const QString package = data + QStringLiteral("/导出.tpk");
        const CliRun r = runCli({QStringLiteral("--data-dir"), data, QStringLiteral("templates"), QStringLiteral("export"),
                                 QStringLiteral("--ids"), QStringLiteral("1"), QStringLiteral("--output"), package});
        QVERIFY(r.exitCode != 0);
        QCOMPARE(readAll(config), earlier);
        QVERIFY2(r.err.join(QLatin1Char('\n')).contains(QStringLiteral("无法写入文件：%1（磁盘空间已满）").arg(config)),
                 qPrintable(r.err.join(QLatin1Char('\n'))));
        QVERIFY(!QFileInfo::exists(package));
    }
};

QTEST_GUILESS_MAIN(TestCliFullDisk)
#include "test_cli_full_disk.moc"
