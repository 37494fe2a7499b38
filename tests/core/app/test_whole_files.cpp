// Every kind of file the program writes, on a data directory whose disk is
// full or read-only: the earlier file stays byte for byte, nothing is left
// beside it, and the user hears which file and why. Also what a start makes
// of a Config.ini an earlier version left empty or cut short.

#include "app/DataSetup.h"
#include "common/Helpers.h"
#include "common/PictureFiles.h"
#include "common/WholeFile.h"
#include "design/PrinterCalibration.h"
#include "settings/UserSettings.h"
#include "sheets/XlsxWriter.h"
#include "support/DataOnSmallDisk.h"
#include "support/TestData.h"
#include "support/TestFiles.h"
#include "templates/TemplateCache.h"
#include "templates/TemplateCatalog.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace moque;
using test::readAll;

namespace {

// What one write gave: the file it was meant for and the message the user got.
struct Outcome
{
    // The write's own result; for outcomes built by `told` it is the call's boolean.
    bool written = false;
    // Empty on success through `told`; otherwise the dialogs' last text or the error string the
    // write itself handed back.
    QString message;
};

// Fills a 300x200 picture and draws an ellipse on it, so the JPEG has an edge in it rather than
// one flat colour. The temporary QPainter ends painting at the end of its statement, before the
// image is returned.
QImage picture(QColor colour)
{
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(colour);
    QPainter(&image).drawEllipse(20, 20, 200, 120);
    return image;
}

// Runs as another user for a while, where the test runs as root: a file of
// mode 000 is then unreadable, as it is to an ordinary user.
class ActingAsNobody
{
public:
    // Acts only when the effective user is root; otherwise ready() already holds and nothing
    // changes. Each given path is first made the acting user's, so only the mode bits deny access.
    // If any chown fails it returns without switching, and ready() stays false. The group is
    // switched before the user, because once the effective user is no longer root the process
    // cannot change its group.
    explicit ActingAsNobody(const QStringList &paths)
    {
        if (::geteuid() != 0)
            return;
        for (const QString &path : paths)
            if (::chown(QFile::encodeName(path).constData(), nobody, nobody) != 0)
                return;
        m_switched = ::setegid(nobody) == 0 && ::seteuid(nobody) == 0;
    }
    // Restores the user before the group, the reverse of the constructor, since setting the group
    // back needs the effective user to be root again.
    ~ActingAsNobody()
    {
        if (m_switched) {
            (void)::seteuid(0);
            (void)::setegid(0);
        }
    }
    // Not copyable: two copies would each restore the ids in their destructors.
    ActingAsNobody(const ActingAsNobody &) = delete;
    ActingAsNobody &operator=(const ActingAsNobody &) = delete;
    // True whenever the effective user is not root, whether from the switch in the constructor or
    // because the test never ran as root.
    bool ready() const { return ::geteuid() != 0; }

private:
    // Used as both the user id and the group id.
    static constexpr uid_t nobody = 65534;
    // Set only when both the group and the user switch succeeded; only then does the destructor
    // restore them.
    bool m_switched = false;
};

} // namespace

// Most tests share one data directory on the small disk, opened in initTestCase; the last three
// build their own. cleanup gives room back after every test, so a failed check cannot leave the
// disk full or read-only for the next one.
class TestWholeFiles : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::DataOnSmallDisk> m_data;
    // Raised by each changeTemplate, so every call stores a SrcX that the data file has not held
    // before.
    int m_changes = 0;

    app::AppCore &core() { return m_data->core(); }
    test::ScriptedDialogs &dialogs() { return m_data->dialogs; }
    // The data directory's root, where the spreadsheet export is written.
    QString root() { return core().dir().root(); }

    // The file each kind writes.
    QString target(const QString &kind)
    {
        // Every "Config.ini: …" kind maps to the same Config.ini. Any kind not matched here, which
        // is the spreadsheet export, falls through to the .xlsx file in the root. The cache is
        // "1.ini" because changeTemplate and buildCheckIniFile both work on template 1.
        const store::DataDirectory &dir = core().dir();
        if (kind.startsWith(QLatin1String("Config.ini")))
            return dir.configIni();
        if (kind == QLatin1String("Debug.ini"))
            return dir.debugIni();
        if (kind == QLatin1String("template cache"))
            return dir.cacheDir() + QStringLiteral("1.ini");
        if (kind == QLatin1String("picture"))
            return dir.imageDir() + QStringLiteral("kdd2.jpg");
        if (kind == QLatin1String("picture copy"))
            return dir.imageDir() + QStringLiteral("kdd9.jpg");
        return root() + QStringLiteral("导出.xlsx");
    }

    // Writes the kind's file; `round` makes each write's content differ from the last.
    Outcome write(const QString &kind, int round)
    {
        // For example, round 2 gives "第2次", so rounds 1, 2 and 3 each store a different value.
        const QString value = QStringLiteral("第%1次").arg(round);
        settings::UserSettings &settings = core().settings();
        // For calls that report only a boolean and speak through the dialogs; on failure the
        // message is whatever the dialogs showed last.
        const auto told = [&](bool written) {
            return Outcome{written, written ? QString() : dialogs().lastText()};
        };
        // For calls that hand back their own error text, whether or not they also show a dialog.
        const auto returned = [](bool written, const QString &error) { return Outcome{written, error}; };
        // Cleared first, so lastText() can only come from this write.
        dialogs().clear();
        if (kind == QLatin1String("Config.ini: error note")) {
            settings.file().setValue(QStringLiteral("ERROR"), QStringLiteral("LASTERROR"), value);
            return told(settings.flush());
        }
        if (kind == QLatin1String("Config.ini: window size")) {
            settings.saveFormSize(QStringLiteral("fmCheckKDD"), QSize(600 + round, 400));
            // Success is read from the file having no unsaved changes left. The width 600 + round
            // makes each round's size new.
            return told(!settings.file().isModified());
        }
        if (kind == QLatin1String("Config.ini: installation record")) {
            settings::InstallRecord record(settings.file());
            const bool written = record.update(root(), value, QStringLiteral("/opt/moque/moque"));
            return returned(written, settings.writeError());
        }
        if (kind == QLatin1String("Config.ini: printer calibration")) {
            design::PrinterCalibration calibration(settings.file(), core().db());
            QString message;
            const bool written = calibration.storeUserCalibration(
                {QStringLiteral("EPSON LQ-630K"), QStringLiteral("PDF"), QString::number(round), QStringLiteral("0"),
                 QStringLiteral("纵向"), QStringLiteral("挡板推到最左")},
                message);
            return returned(written, message);
        }
        if (kind == QLatin1String("Config.ini: rebuilt at start")) {
            app::DataSetup setup(core().dir());
            // A notice counts as a failure even when prepare() returned true, since the test
            // expects the user to be told.
            const bool written = setup.prepare() && setup.notice().isEmpty();
            return returned(written, setup.notice());
        }
        if (kind == QLatin1String("Debug.ini")) {
            const bool written = core().debug().write(QStringLiteral("打印"), value);
            return returned(written, core().debug().errorText());
        }
        if (kind == QLatin1String("template cache")) {
            templates::TemplateCatalog catalog(core().db(), dialogs(), core().store());
            // Builds template 1's cache file from the data file. changeTemplate runs before each
            // round, so the rebuilt file differs from the earlier one.
            return told(templates::TemplateCache(catalog, dialogs(), core().dir()).buildCheckIniFile(1));
        }
        QString error;
        if (kind == QLatin1String("picture")) {
            const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
            // The colour index is round % 3: round 1 gives green, round 2 blue and round 3 red, so
            // every round saves a different picture.
            return returned(savePictureWhole(picture(colours[round % 3]), target(kind), "JPG", 90, &error), error);
        }
        if (kind == QLatin1String("picture copy")) {
            const char *sources[] = {"kdd1.jpg", "cksp5.jpg", "fpiv3.jpg"};
            // The copy source is chosen by round % 3: round 1 copies cksp5.jpg, round 2 fpiv3.jpg
            // and round 3 kdd1.jpg into kdd9.jpg.
            return returned(copyWholeFile(core().dir().imageDir() + QLatin1String(sources[round % 3]), target(kind),
                                          &error),
                            error);
        }
        // The spreadsheet export has 2000 rows, with r * round in the third column, so rounds 2
        // and 3 give different numbers from round 1.
        QList<QStringList> rows;
        for (int r = 0; r < 2000; ++r)
            rows << QStringList{value, QStringLiteral("收件人%1").arg(r), QString::number(r * round)};
        return returned(sheets::writeXlsxTable(target(kind), {QStringLiteral("次"), QStringLiteral("姓名"),
                                                              QStringLiteral("号")},
                                               rows, &error),
                        error);
    }

    // The data a template's cache is built from, different each time; changed
    // while the disk has room, as the data file is on the same disk.
    bool changeTemplate()
    {
        // Must run while the disk still has room, as it writes the data file on the same disk that
        // is later filled or made read-only.
        return test::execOnFile(core().dir().dataFile(),
                                {QStringLiteral("update ckControl set SrcX=%1 where CheckTypeID=1").arg(++m_changes)});
    }

    // The earlier content of a kind's file, written while the disk had room.
    bool writeEarlier(const QString &kind)
    {
        // A Config.ini made of 1024 zero bytes holds no settings. It is written directly, because
        // the write under test is the rebuild at start, not this one.
        if (kind == QLatin1String("Config.ini: rebuilt at start"))
            return WholeFile::writeBytes(target(kind), QByteArray(1024, '\0'));
        return write(kind, 1).written;
    }

private Q_SLOTS:
    // With no small disk mounted, every test of the class is skipped rather than failed.
    void initTestCase()
    {
        m_data = std::make_unique<test::DataOnSmallDisk>();
        if (!m_data->mounted())
            QSKIP(qPrintable(m_data->whyNot()));
        QVERIFY2(m_data->open(), qPrintable(core().errorText()));
    }

    void cleanup()
    {
        // The check on mounted() covers a run where initTestCase skipped and nothing was opened.
        if (m_data && m_data->mounted())
            QVERIFY(m_data->giveRoomAgain());
    }

    void cleanupTestCase() { m_data.reset(); }

    void earlierFileStaysAndTheCauseIsTold_data()
    {
        // Each kind gets two rows, one on a full disk and one on a read-only disk.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("readOnly");
        for (const char *kind : {"Config.ini: error note", "Config.ini: window size", "Config.ini: installation record",
                                 "Config.ini: printer calibration", "Config.ini: rebuilt at start",
                                 "Debug.ini", "template cache", "picture", "picture copy", "spreadsheet export"}) {
            QTest::addRow("%s, full disk", kind) << QString::fromUtf8(kind) << false;
            QTest::addRow("%s, read-only disk", kind) << QString::fromUtf8(kind) << true;
        }
    }
    void earlierFileStaysAndTheCauseIsTold()
    {
        QFETCH(QString, kind);
        QFETCH(bool, readOnly);
        const QString path = target(kind);
        QVERIFY(writeEarlier(kind));
        const QByteArray earlier = readAll(path);
        QVERIFY(!earlier.isEmpty());
        // The directory listing taken while there is room; comparing it after the failed write
        // shows that no temporary or partial file was left beside the target.
        const QStringList files = test::SmallDisk::filesIn(QFileInfo(path).absolutePath());

        // Changed before the disk fills, so the failing write would have produced new content.
        QVERIFY(changeTemplate());
        QVERIFY(readOnly ? m_data->makeReadOnly() : m_data->disk().fill());
        // Round 2 must fail, and the file must still hold round 1's bytes.
        const Outcome outcome = write(kind, 2);
        QVERIFY(!outcome.written);
        QCOMPARE(readAll(path), earlier);
        QCOMPARE(test::SmallDisk::filesIn(QFileInfo(path).absolutePath()), files);
        // The message must name the file in native separators, which is how the user sees the
        // path.
        QVERIFY2(outcome.message.contains(QDir::toNativeSeparators(path)), qPrintable(outcome.message));
        // The cause expected depends on the row: the read-only text on a read-only disk, otherwise
        // the full-disk text.
        const QString cause = readOnly ? QStringLiteral("磁盘或文件夹只读") : QStringLiteral("磁盘空间已满");
        QVERIFY2(outcome.message.contains(cause), qPrintable(outcome.message));

        // With room again the same write goes through.
        QVERIFY(m_data->giveRoomAgain());
        // The template is changed again, so the round 3 cache cannot equal the earlier file.
        QVERIFY(changeTemplate());
        // On failure, every dialog text is printed, since the reason may be in an earlier box than
        // the last.
        QVERIFY2(write(kind, 3).written, qPrintable(dialogs().texts().join(QLatin1Char('\n'))));
        QVERIFY(readAll(path) != earlier);
    }

    // Config.ini is written on every window move and close: a disk that stays
    // full is told once, not on every write, until a write succeeds again.
    // A template whose cache file cannot be written still gives its window
    // the places of its fields, built from the data file.
    void unwrittenCacheStillPlacesTheFields()
    {
        // The template's IniFile entry is cleared and its old cache file removed, so the cache has
        // to be built anew. The field's SrcX is set to 321, so that value can only have come from
        // the data file.
        const QString dataFile = core().dir().dataFile();
        const QString field =
            test::scalarOnFile(dataFile, QStringLiteral("select CtlName from ckControl where CheckTypeID=1 order by ID"))
                .toString();
        QVERIFY(!field.isEmpty());
        QVERIFY(test::execOnFile(dataFile, {QStringLiteral("update ckTypeTable set IniFile='' where CheckTypeID=1"),
                                            QStringLiteral("update ckControl set SrcX=321 where CheckTypeID=1")}));
        QFile::remove(core().dir().cacheDir() + QStringLiteral("1.ini"));
        QVERIFY(m_data->disk().fill());
        dialogs().clear();
        templates::TemplateCatalog catalog(core().db(), dialogs(), core().store());
        // Opened with the disk full, the cache still gives placements, and the user is told the
        // file could not be written.
        const auto cache = templates::TemplateCache(catalog, dialogs(), core().dir()).openCacheFile(1);
        QVERIFY(cache);
        QCOMPARE(cache->placement(field).x, 321);
        QVERIFY2(dialogs().lastText().contains(QStringLiteral("磁盘空间已满")), qPrintable(dialogs().lastText()));
        // The failed build leaves no partial 1.ini behind.
        QVERIFY(!QFile::exists(core().dir().cacheDir() + QStringLiteral("1.ini")));
    }

    void failedSettingsWritesAreToldOnce()
    {
        settings::UserSettings &settings = core().settings();
        // A size saved while there is room gives the baseline content that every failed write
        // below must leave as it is.
        settings.saveFormSize(QStringLiteral("fmCheckKDD"), QSize(640, 480));
        const QByteArray earlier = readAll(core().dir().configIni());
        dialogs().clear();
        QVERIFY(m_data->disk().fill());
        // Four size saves and a toolbar change all fail on the full disk, yet only one warning box
        // appears.
        for (int width = 641; width < 645; ++width)
            settings.saveFormSize(QStringLiteral("fmCheckKDD"), QSize(width, 480));
        settings.setToolbarVisible(false);
        QCOMPARE(dialogs().shown.size(), 1);
        QCOMPARE(dialogs().shown.first().icon, Dialogs::Icon::Warning);
        // The warning reads "cannot write file: <path> (disk space full)" and names the path as
        // configIni() returns it.
        QVERIFY(dialogs().lastText().startsWith(
            QStringLiteral("无法写入文件：%1（磁盘空间已满）").arg(core().dir().configIni())));
        QVERIFY(settings.writeError().contains(QStringLiteral("磁盘空间已满")));
        QCOMPARE(readAll(core().dir().configIni()), earlier);

        // A successful write after drain() clears writeError, which makes the next failure show a
        // box again; the two failures that follow add exactly one box, giving 2.
        m_data->disk().drain();
        settings.saveFormSize(QStringLiteral("fmCheckKDD"), QSize(700, 480));
        QVERIFY(settings.writeError().isEmpty());
        QVERIFY(m_data->disk().fill());
        settings.saveFormSize(QStringLiteral("fmCheckKDD"), QSize(701, 480));
        settings.saveFormSize(QStringLiteral("fmCheckKDD"), QSize(702, 480));
        QCOMPARE(dialogs().shown.size(), 2);

        // A command that tells its own outcome gets the reason and no second box.
        m_data->disk().drain();
        settings.saveFormSize(QStringLiteral("fmCheckKDD"), QSize(703, 480));
        QVERIFY(m_data->disk().fill());
        // With CallerTells, the failure comes back as false with the reason in writeError and
        // shows no box. The ordinary write that fails after it adds none either, so the count
        // stays at 2.
        QVERIFY(!settings.saveGridWidths(QStringLiteral("fmHistory"), QStringLiteral("dbGrid"), {40, -1},
                                         settings::UserSettings::OnFailure::CallerTells));
        QVERIFY(settings.writeError().contains(QStringLiteral("磁盘空间已满")));
        settings.setINIConfigByname(QStringLiteral("KDDView_DBLOPEN"), QStringLiteral("1"));
        QCOMPARE(dialogs().shown.size(), 2);
    }

    // A file that exists but cannot be read is never written over: all it holds would be lost.
    void unreadableFilesAreNeverWrittenOver_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("Config.ini") << QStringLiteral("Config.ini");
        QTest::newRow("Debug.ini") << QStringLiteral("Debug.ini");
    }
    void unreadableFilesAreNeverWrittenOver()
    {
        QFETCH(QString, name);
        // Uses its own temporary directory, not the small disk, so only the permissions can make
        // the write fail.
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        const QByteArray earlier = "[printeruse]\nprinters=OKI 5100F\nOKI 5100F.x=12\n";
        QVERIFY(test::writeFile(path, earlier));
        // Mode 000: the owner cannot read or write the file either.
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
        // Starts as true, so the check after the block only passes if the write itself reported
        // failure.
        bool written = true;
        QString message;
        {
            // The block ends before the permissions are restored, so the ids are root's again when
            // setPermissions runs.
            ActingAsNobody nobody({dir.path(), path});
            if (!nobody.ready())
                QSKIP("cannot act as a user that the file's permissions apply to");
            if (name == QLatin1String("Debug.ini")) {
                settings::DebugLog log(path);
                written = log.writeNumbered(QStringLiteral("导入"), QStringLiteral("失败"));
                message = log.errorText();
            } else {
                test::ScriptedDialogs told;
                settings::UserSettings settings(path, &told);
                settings.file().setValue(QStringLiteral("ERROR"), QStringLiteral("LASTERROR"), QStringLiteral("x"));
                written = settings.flush();
                message = told.lastText();
            }
        }
        QVERIFY(!written);
        // Read and write permission is given back, so the test can compare the bytes.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(readAll(path), earlier);
        // The message must start with "cannot write file: <path> (original file cannot be read".
        QVERIFY2(message.startsWith(QStringLiteral("无法写入文件：%1（原文件无法读取").arg(path)), qPrintable(message));
    }

    // Earlier versions left Config.ini empty on a full disk, a power cut may
    // leave it zero-filled: a start gives such a file the settings of a new
    // directory. A file that holds any settings stays exactly as it is.
    void configIniWithoutSettingsIsRebuiltAtStart_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("rebuilt");
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("blank lines") << QByteArray("\n\r\n  \n") << true;
        QTest::newRow("zero-filled") << QByteArray(4096, '\0') << true;
        QTest::newRow("a note without settings") << QByteArray("; written by hand\n") << true;
        // A file cut short in the middle of a line still holds settings, so it is kept byte for
        // byte.
        QTest::newRow("cut short in a line") << QByteArray("[FMCHECKKDD]\nPositionX=300\nPositionY=2") << false;
        QTest::newRow("calibration only") << QByteArray("[printeruse]\nprinters=OKI 5100F\nOKI 5100F.x=12\n")
                                          << false;
    }
    void configIniWithoutSettingsIsRebuiltAtStart()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, rebuilt);
        test::TestData data;
        QVERIFY(data.open());
        const QString path = data.core->dir().configIni();
        // The content a new data directory's Config.ini gets, used as the expected result of a
        // rebuild.
        const QByteArray fresh = readAll(path);
        // The core is closed before the file is replaced, and the second open() below starts
        // afresh.
        data.core.reset();
        QVERIFY(test::writeFile(path, content));

        QVERIFY(data.open());
        // A start that rebuilds or keeps the file shows no dialog.
        QVERIFY2(data.dialogs.shown.isEmpty(), qPrintable(data.dialogs.texts().join(QLatin1Char('\n'))));
        const QByteArray after = readAll(path);
        if (!rebuilt) {
            QCOMPARE(after, content);
            return;
        }
        // "Blank" means nothing is left once outer whitespace is trimmed and NUL bytes are
        // removed. For example, 4096 zero bytes leave nothing, so the file must equal fresh; ";
        // written by hand\n" stays, so the note must be kept with the fresh settings after it. The
        // replace works on the trimmed copy, not on content.
        const bool blank = content.trimmed().replace('\0', QByteArray()).isEmpty();
        QCOMPARE(after, blank ? fresh : content + fresh);
        // After a rebuild, the calibration's known models must include "OKI 5100F".
        QVERIFY(design::PrinterCalibration(data.core->settings().file(), data.db())
                    .knownModels()
                    .contains(QStringLiteral("OKI 5100F")));
    }

    // A Config.ini that cannot be read is said so at start and left alone.
    void unreadableConfigIniIsToldAtStart()
    {
        test::TestData data;
        QVERIFY(data.open());
        const QString path = data.core->dir().configIni();
        const QByteArray earlier = readAll(path);
        data.core.reset();
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
        bool opened = false;
        {
            // Every path given becomes the acting user's. Config.ini keeps mode 000 and stays
            // unreadable to that user.
            ActingAsNobody nobody({data.tempDir.path(), data.root() + QStringLiteral("Data"),
                                   data.root() + QStringLiteral("Data/EPData.ini"), path});
            if (!nobody.ready())
                QSKIP("cannot act as a user that the file's permissions apply to");
            // Opening still succeeds; the unreadable file does not stop the start.
            opened = data.open();
            // The core is closed inside the block, while the ids are still switched.
            data.core.reset();
        }
        QVERIFY(opened);
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(readAll(path), earlier);
        // Exactly one dialog is shown: "cannot read settings file: <path> (Permission denied)".
        // The file's bytes are left unchanged.
        QCOMPARE(data.dialogs.texts(),
                 QStringList{QStringLiteral("无法读取设置文件：%1（Permission denied）").arg(path)});
    }
};

// Defines main(), which runs every private slot of TestWholeFiles as a test.
QTEST_MAIN(TestWholeFiles)
#include "test_whole_files.moc"
