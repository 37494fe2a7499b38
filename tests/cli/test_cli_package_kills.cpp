// moque-cli importing a package of 1,000 templates, killed with SIGKILL at
// random moments and at the moment its first picture lands: after each kill
// the data file holds all of the package or none of it, and after the next
// start every template has its picture and no picture is left over.

#include "support/CliRun.h"
#include "support/PackageFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

constexpr int templates = 1000;

// What a kill left: the package's templates in the data file, their pictures, the pending files.
struct Left
{
    int rows = -1;
    int listed = 0;         // pending pictures listed as committed
    QStringList pictures;   // the package's templates' pictures in place
    QStringList missing;    // pictures of templates that are not in place
    QStringList pending;    // hidden files of pictures not yet in place
    QStringList strays;     // pictures of the package's numbers without a template
};

Left leftIn(const QString &root)
{
    Left left;
    const QString images = root + QStringLiteral("/Image/");
    QStringList owned;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(root + QStringLiteral("/Data/EPData.ini"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("select count(*) from CKTypeTable where TypeName like '快递单（甲%'")) && q.next())
                left.rows = q.value(0).toInt();
            q.exec(QStringLiteral("select ImgFile from CKTypeTable"));
            while (q.next())
                owned << q.value(0).toString();
            if (q.exec(QStringLiteral("select count(*) from PendingFile")) && q.next())
                left.listed = q.value(0).toInt();
            q.exec(QStringLiteral("select ImgFile from CKTypeTable where TypeName like '快递单（甲%'"));
            while (q.next())
                (QFile::exists(images + q.value(0).toString()) ? left.pictures : left.missing) << q.value(0).toString();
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
    QString m_package;
    qint64 m_wholeMs = 0;

    QString base() const { return m_dir.filePath(QStringLiteral("base")); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QCOMPARE(moque::test::runCli({"--data-dir", base(), "init"}).exitCode, 0);
        const QString one = m_dir.filePath(QStringLiteral("一个.tpk"));
        QCOMPARE(moque::test::runCli({"--data-dir", base(), "templates", "export", "--ids", "1", "--output", one}).exitCode, 0);
        m_package = m_dir.filePath(QStringLiteral("甲.tpk"));
        QVERIFY(moque::test::craftPackage(one, m_package, moque::test::manyTemplates(templates, QStringLiteral("甲"), 1000)));
        // How long a whole import takes here, for the moments to kill it at.
        const QString whole = m_dir.filePath(QStringLiteral("whole"));
        QCOMPARE(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), base(), whole}), 0);
        QElapsedTimer timer;
        timer.start();
        const moque::test::CliRun run = moque::test::runCli({"--data-dir", whole, "templates", "import", m_package});
        m_wholeMs = timer.elapsed();
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(leftIn(whole).pictures.size(), templates);
        qInfo("a whole import of %d templates: %lld ms", templates, m_wholeMs);
    }

    void killedImportLeavesAllOrNothing_data()
    {
        QTest::addColumn<bool>("whenPicturesLand");
        for (int trial = 1; trial <= 20; ++trial)
            QTest::addRow("trial %d", trial) << (trial > 14);
    }
    void killedImportLeavesAllOrNothing()
    {
        QFETCH(bool, whenPicturesLand);
        const QString root = m_dir.filePath(QStringLiteral("trial-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
        QCOMPARE(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), base(), root}), 0);
        // The first new template takes the number after the default ones, and its picture that name.
        const QString firstPicture = root + QStringLiteral("/Image/kdd6.jpg");
        QVERIFY(!QFile::exists(firstPicture));

        QProcess import;
        QElapsedTimer timer;
        const qint64 moment = QRandomGenerator::global()->bounded(m_wholeMs + 1);
        import.start(QStringLiteral(MOQUE_CLI), {"--data-dir", root, "templates", "import", m_package});
        QVERIFY(import.waitForStarted());
        timer.start();
        if (whenPicturesLand) {
            while (!QFile::exists(firstPicture) && import.state() == QProcess::Running && timer.elapsed() < 60000)
                QThread::usleep(200);
        } else {
            QThread::msleep(quint64(moment));
        }
        const bool finished = import.state() != QProcess::Running;
        import.kill(); // SIGKILL
        QVERIFY(import.waitForFinished(10000));
        const qint64 killedAt = timer.elapsed();

        const Left killed = leftIn(root);
        QVERIFY2(killed.rows == 0 || killed.rows == templates, qPrintable(QString::number(killed.rows)));
        QCOMPARE(killed.strays.size() + killed.pictures.size() <= templates, true);

        // The next start completes or undoes what the kill interrupted.
        QCOMPARE(moque::test::runCli({"--data-dir", root, "templates"}).exitCode, 0);
        const Left after = leftIn(root);
        qInfo("%s killed at %lld ms%s: %d of %d templates, %d pictures in place, %d pending (%d listed as "
              "committed), %d without template; after the next start: %d templates, %d pictures, %d pending, %d "
              "without template",
              QTest::currentDataTag(), killedAt,
              finished ? " (had finished)" : whenPicturesLand ? " (as pictures landed)" : "", killed.rows, templates,
              int(killed.pictures.size()), int(killed.pending.size()), killed.listed, int(killed.strays.size()),
              after.rows, int(after.pictures.size()), int(after.pending.size()), int(after.strays.size()));
        QCOMPARE(after.rows, killed.rows);
        QCOMPARE(after.missing, QStringList());
        QCOMPARE(after.pictures.size(), after.rows);
        QCOMPARE(after.pending, QStringList());
        QCOMPARE(after.strays, QStringList());
        QCOMPARE(after.listed, 0);
        QDir(root).removeRecursively();
    }
};

QTEST_GUILESS_MAIN(TestCliPackageKills)
#include "test_cli_package_kills.moc"
