// moque-cli importing a package of 1,000 templates, new ones or replacing an
// older version of them, killed with SIGKILL at random moments and at the
// moment its first picture lands: after each kill the data file holds all of
// the package or none of it, and after the next start every template has its
// own version's picture and no picture is left over.

#include "support/CliRun.h"
#include "support/PackageFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

constexpr int templates = 1000;

const QString newVersion = QStringLiteral("新版");

// What a kill left: the package's templates in the data file, their pictures, the pending files.
struct Left
{
    int rows = -1;
    int newRows = 0;          // rows of the package's newer version
    int listed = 0;           // pending pictures listed as committed
    QStringList pictures;     // the package's templates' pictures in place
    QStringList missing;      // pictures of templates that are not in place
    QStringList otherVersion; // pictures in place of the other version than their row's
    QStringList pending;      // hidden files of pictures not yet in place
    QStringList strays;       // pictures of the package's numbers without a template
};

Left leftIn(const QString &root, const QByteArray &olderPicture, const QByteArray &newerPicture)
{
    Left left;
    const QString images = root + QStringLiteral("/Image/");
    QStringList owned;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(root + QStringLiteral("/Data/EPData.ini"));
        if (db.open()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("select ImgFile from CKTypeTable"));
            while (q.next())
                owned << q.value(0).toString();
            if (q.exec(QStringLiteral("select count(*) from PendingFile")) && q.next())
                left.listed = q.value(0).toInt();
            left.rows = 0;
            q.exec(QStringLiteral("select ImgFile,CheckBoxs from CKTypeTable where TypeName like '快递单（甲%'"));
            while (q.next()) {
                ++left.rows;
                const bool newer = q.value(1).toString() == newVersion;
                left.newRows += newer ? 1 : 0;
                QFile picture(images + q.value(0).toString());
                if (!picture.open(QIODevice::ReadOnly))
                    left.missing << q.value(0).toString();
                else if (picture.readAll() != (newer ? newerPicture : olderPicture))
                    left.otherVersion << q.value(0).toString();
                else
                    left.pictures << q.value(0).toString();
            }
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    for (const QString &f : QDir(images).entryList(QDir::Files | QDir::Hidden)) {
        if (f.startsWith(QLatin1Char('.')))
            left.pending << f;
        else if (!owned.contains(f) && f.startsWith(QLatin1String("kdd")))
            left.strays << f;
    }
    return left;
}

} // namespace

class TestCliPackageKills : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_package;  // 1,000 new templates
    QString m_newer;    // a newer version of them, with other pictures
    QByteArray m_olderPicture;
    QByteArray m_newerPicture;
    qint64 m_wholeMs = 0;
    qint64 m_replacingMs = 0;

    QString base() const { return m_dir.filePath(QStringLiteral("base")); }
    // The base with the older version imported.
    QString imported() const { return m_dir.filePath(QStringLiteral("imported")); }
    Left left(const QString &root) const { return leftIn(root, m_olderPicture, m_newerPicture); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QCOMPARE(moque::test::runCli({"--data-dir", base(), "init"}).exitCode, 0);
        const QString one = m_dir.filePath(QStringLiteral("一个.tpk"));
        QCOMPARE(moque::test::runCli({"--data-dir", base(), "templates", "export", "--ids", "1", "--output", one}).exitCode, 0);
        m_package = m_dir.filePath(QStringLiteral("甲.tpk"));
        QVERIFY(moque::test::craftPackage(one, m_package, moque::test::manyTemplates(templates, QStringLiteral("甲"), 1000)));
        m_olderPicture = moque::test::jpegBytes(48, 24);
        m_newerPicture = moque::test::jpegBytes(64, 40);
        m_newer = m_dir.filePath(QStringLiteral("甲新版.tpk"));
        QVERIFY(moque::test::craftPackage(m_package, m_newer,
                                          {QStringLiteral("update _CKTypeTable set CheckBoxs='%1',Img_Bytes=%2")
                                               .arg(newVersion, moque::test::blobLiteral(m_newerPicture))}));
        // How long a whole import takes here, new and replacing, for the moments to kill it at.
        QCOMPARE(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), base(), imported()}), 0);
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(moque::test::runCli({"--data-dir", imported(), "templates", "import", m_package}).exitCode, 0);
        m_wholeMs = timer.elapsed();
        QCOMPARE(left(imported()).pictures.size(), templates);
        const QString replaced = m_dir.filePath(QStringLiteral("replaced"));
        QCOMPARE(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), imported(), replaced}), 0);
        timer.restart();
        QCOMPARE(moque::test::runCli({"--data-dir", replaced, "templates", "import", m_newer}).exitCode, 0);
        m_replacingMs = timer.elapsed();
        QCOMPARE(left(replaced).newRows, templates);
        QCOMPARE(left(replaced).pictures.size(), templates);
        qInfo("a whole import of %d templates: %lld ms new, %lld ms replacing", templates, m_wholeMs, m_replacingMs);
    }

    void killedImportLeavesAllOrNothing_data()
    {
        QTest::addColumn<bool>("replacing");
        QTest::addColumn<bool>("whenPicturesLand");
        for (int trial = 1; trial <= 20; ++trial)
            QTest::addRow("trial %d", trial) << (trial % 2 == 0) << (trial > 14);
    }
    void killedImportLeavesAllOrNothing()
    {
        QFETCH(bool, replacing);
        QFETCH(bool, whenPicturesLand);
        const QString root = m_dir.filePath(QStringLiteral("trial-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
        QCOMPARE(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), replacing ? imported() : base(), root}), 0);
        // The first template of the package takes the number after the default ones, and its picture that name.
        const QString firstPicture = root + QStringLiteral("/Image/kdd6.jpg");
        QCOMPARE(QFile::exists(firstPicture), replacing);
        auto landed = [&] {
            return replacing ? QFileInfo(firstPicture).size() == m_newerPicture.size() : QFile::exists(firstPicture);
        };

        QProcess import;
        QElapsedTimer timer;
        const qint64 moment = QRandomGenerator::global()->bounded((replacing ? m_replacingMs : m_wholeMs) + 1);
        import.start(QStringLiteral(MOQUE_CLI), {"--data-dir", root, "templates", "import", replacing ? m_newer : m_package});
        QVERIFY(import.waitForStarted());
        timer.start();
        if (whenPicturesLand) {
            while (!landed() && import.state() == QProcess::Running && timer.elapsed() < 60000)
                QThread::usleep(200);
        } else {
            QThread::msleep(quint64(moment));
        }
        const bool finished = import.state() != QProcess::Running;
        import.kill(); // SIGKILL
        QVERIFY(import.waitForFinished(10000));
        const qint64 killedAt = timer.elapsed();

        // All of the package or none of it: the newer version of every template or of none.
        const Left killed = left(root);
        if (replacing)
            QCOMPARE(killed.rows, templates);
        else
            QVERIFY2(killed.rows == 0 || killed.rows == templates, qPrintable(QString::number(killed.rows)));
        QVERIFY2(killed.newRows == 0 || killed.newRows == templates, qPrintable(QString::number(killed.newRows)));

        // The next start completes or undoes what the kill interrupted.
        QCOMPARE(moque::test::runCli({"--data-dir", root, "templates"}).exitCode, 0);
        const Left after = left(root);
        qInfo("%s %s killed at %lld ms%s: %d of %d templates (%d of the newer version), %d pictures in place, "
              "%d pending (%d listed as committed); after the next start: %d templates (%d newer), %d pictures of "
              "their version, %d of the other, %d missing, %d pending, %d without template",
              QTest::currentDataTag(), replacing ? "replacing" : "new", killedAt,
              finished ? " (had finished)" : whenPicturesLand ? " (as pictures landed)" : "", killed.rows, templates,
              killed.newRows, int(killed.pictures.size()), int(killed.pending.size()), killed.listed, after.rows,
              after.newRows, int(after.pictures.size()), int(after.otherVersion.size()), int(after.missing.size()),
              int(after.pending.size()), int(after.strays.size()));
        QCOMPARE(after.rows, killed.rows);
        QCOMPARE(after.newRows, killed.newRows);
        QCOMPARE(after.missing, QStringList());
        QCOMPARE(after.otherVersion, QStringList());
        QCOMPARE(after.pictures.size(), after.rows);
        QCOMPARE(after.pending, QStringList());
        QCOMPARE(after.strays, QStringList());
        QCOMPARE(after.listed, 0);
        QDir(root).removeRecursively();
    }
};

QTEST_GUILESS_MAIN(TestCliPackageKills)
#include "test_cli_package_kills.moc"
