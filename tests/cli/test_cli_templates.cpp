// moque-cli templates export / import: template packages from a shell, also
// several programs importing at once, a refused package, a full disk.

#include "support/CliRun.h"
#include "support/PackageFiles.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/stat.h>

namespace {

// The lines of Config.ini outside its ERROR section, where a failure is noted.
QStringList settingsBesideErrors(const QString &path)
{
    // Keeps every line outside the ERROR section. A line starting with '[' sets the flag, so the
    // "[ERROR]" header and its body are dropped, and the next header is kept again. The header is
    // matched after trimming and in any letter case. Lines before the first header are kept. For
    // example, "[Main]", "A=1", "[error]", "x=y", "[Print]" gives "[Main]", "A=1", "[Print]".
    QStringList kept;
    bool inErrors = false;
    for (const QString &line : QString::fromUtf8(moque::test::readAll(path)).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('[')))
            inErrors = line.trimmed().compare(QLatin1String("[ERROR]"), Qt::CaseInsensitive) == 0;
        if (!inErrors)
            kept << line;
    }
    return kept;
}

} // namespace

// Each test function, and each data row, gets its own temporary folder. It holds two data
// directories, "from" and "to", set up by init(). Package files sit in the folder's root beside
// them.
class TestCliTemplates : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    QString dataDir(const char *name) const { return m_dir->filePath(QLatin1String(name)); }
    // The package name has Chinese characters, so both commands and the printed "package:" path
    // are checked with a non-ASCII file name.
    QString package() const { return m_dir->filePath(QStringLiteral("快递单.tpk")); }

    // Prefixes every call with the data directory and the "templates" command. For example,
    // run("to", {"import", f}) runs moque-cli --data-dir <tmp>/to templates import f.
    moque::test::CliRun run(const char *dir, const QStringList &args)
    {
        return moque::test::runCli(QStringList{"--data-dir", dataDir(dir), "templates"} + args);
    }
    // Full names of the templates, read through a connection of the test's own.
    QStringList fullNames(const char *dir) const { return column(dir, "TypeName"); }
    // Returns one column of CKTypeTable, ordered by template number, or an empty list if the data
    // file cannot be opened. The connection named "check" lives in an inner scope, so the
    // QSqlDatabase and QSqlQuery are gone before removeDatabase runs.
    QStringList column(const char *dir, const char *name) const
    {
        QStringList values;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
            db.setDatabaseName(dataDir(dir) + QStringLiteral("/Data/EPData.ini"));
            if (db.open()) {
                QSqlQuery q(db);
                // The column name is pasted into the statement, since identifiers cannot be bound.
                // Callers pass only fixed names.
                q.exec(QStringLiteral("select %1 from CKTypeTable order by CheckTypeID").arg(QLatin1String(name)));
                while (q.next())
                    values << q.value(0).toString();
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
        return values;
    }
    // A package of `count` waybills named 快递单（<prefix>N）, made from the first template of "from".
    QString manyWaybills(int count, const QString &prefix, int firstId)
    {
        const QString one = m_dir->filePath(QStringLiteral("一个.tpk"));
        // Template 1 of "from" is exported only on the first call in a test. Later calls reuse
        // 一个.tpk, so the three packages in importsAtOnceAllSucceed share one export. A failed
        // export or craft yields an empty string, which callers check.
        if (!QFile::exists(one) && run("from", {"export", "--ids", "1", "--output", one}).exitCode != 0)
            return {};
        const QString file = m_dir->filePath(prefix + QStringLiteral(".tpk"));
        return moque::test::craftPackage(one, file, moque::test::manyTemplates(count, prefix, firstId)) ? file : QString();
    }

private Q_SLOTS:
    void init()
    {
        // init runs before every test function and data row, so each starts from freshly
        // initialised "from" and "to" directories.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        for (const char *dir : {"from", "to"})
            QCOMPARE(moque::test::runCli({"--data-dir", dataDir(dir), "init"}).exitCode, 0);
    }

    void exportsAndImports_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("templates");
        // Importing templates 1 and 2 into a fresh "to" replaces the templates of the same names,
        // so the count stays at 5. With --keep-old they are added as numbers 6 and 7 with ".新"
        // appended, giving 7.
        QTest::newRow("replacing") << QStringList{}
                                   << QStringList{"replaced\t1\t快递单（通用快递单）", "replaced\t2\t快递单（标准快递单）",
                                                  "templates imported: 2, failed: 0"}
                                   << 5;
        QTest::newRow("--keep-old") << QStringList{"--keep-old"}
                                    << QStringList{"added\t6\t快递单（通用快递单.新）", "added\t7\t快递单（标准快递单.新）",
                                                   "templates imported: 2, failed: 0"}
                                    << 7;
    }
    void exportsAndImports()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, lines);
        QFETCH(int, templates);
        const moque::test::CliRun exported = run("from", {"export", "--ids", "1,2", "--output", package()});
        QCOMPARE(exported.exitCode, 0);
        // Export prints one "number<TAB>full name" line per template, then a summary whose path
        // uses the platform's separators.
        QCOMPARE(exported.out, (QStringList{"1\t快递单（通用快递单）", "2\t快递单（标准快递单）",
                                            "templates exported: 2, failed: 0, package: "
                                                + QDir::toNativeSeparators(package())}));
        const moque::test::CliRun imported = run("to", QStringList{"import", package()} + options);
        QCOMPARE(imported.exitCode, 0);
        QCOMPARE(imported.out, lines);
        QCOMPARE(fullNames("to").size(), templates);
        // The picture is named after the template number. After replacing, template 1 must have
        // kdd1.jpg; after --keep-old, the last added template, 7, must have kdd7.jpg.
        QVERIFY(QFile::exists(dataDir("to") + QStringLiteral("/Image/kdd%1.jpg").arg(templates == 5 ? 1 : 7)));
    }

    // Wrong input: a line on standard error, exit status 1, nothing written.
    void refuses_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown number") << QStringList{"export", "--ids", "1,99", "--output", "OUT"}
                                        << "moque-cli: no template with the number 99";
        QTest::newRow("numbers not numbers") << QStringList{"export", "--ids", "1,x", "--output", "OUT"}
                                             << "moque-cli: --ids must be template numbers separated by commas";
        QTest::newRow("no output") << QStringList{"export", "--ids", "1"}
                                   << "moque-cli: templates export needs --output FILE.tpk";
        QTest::newRow("not a package") << QStringList{"import", "NOTPACKAGE"}
                                       << "moque-cli: 票据包无法读取：NOTPACKAGE；文件不是票据包（不是数据库文件）";
        QTest::newRow("no file") << QStringList{"import"} << "moque-cli: templates import needs one package file";
    }
    void refuses()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        // The non-package file is written for every row, but only the "not a package" row refers
        // to it, through the NOTPACKAGE placeholder.
        const QString notPackage = m_dir->filePath(QStringLiteral("notes.tpk"));
        QFile f(notPackage);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a package\n");
        f.close();
        // Placeholders are replaced inside each argument and in the expected message. For example,
        // "OUT" becomes the package path, so the export rows would write there if they did not
        // refuse.
        args.replaceInStrings(QStringLiteral("NOTPACKAGE"), notPackage);
        args.replaceInStrings(QStringLiteral("OUT"), package());
        error.replace(QStringLiteral("NOTPACKAGE"), notPackage);
        const QStringList before = fullNames("to");
        const moque::test::CliRun result = run("to", args);
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.err, QStringList{error});
        // No export row may leave a package behind. Every row, import included, must leave the
        // templates of "to" as they were.
        QVERIFY(!QFile::exists(package()));
        QCOMPARE(fullNames("to"), before);
    }
    // A package refused, whole: one line on standard error naming why, exit status 1, the data file untouched.
    void refusedPackageSaysWhy_data()
    {
        QTest::addColumn<QStringList>("craft");
        QTest::addColumn<QString>("error");
        // Renaming every template in the copy gives both the same full name.
        QTest::newRow("two templates of one name")
            << QStringList{"update _CKTypeTable set TypeName='快递单（通用快递单）'"}
            << "moque-cli: 票据包无法读取：PACKAGE；票据包里有两个名为“快递单（通用快递单）”的票据";
        QTest::newRow("a kind the data file lacks")
            << QStringList{"update _CKTypeTable set TypeFirstName='电汇单',TypeName='电汇单（样张）' where CheckTypeID=2"}
            << "警告: 导入失败，单据：电汇单（样张） 数据文件里没有票据种类“电汇单”";
        QTest::newRow("a trigger") << QStringList{"create trigger Stamp after insert on _Config begin select 1; end"}
                                   << "moque-cli: 票据包无法读取：PACKAGE；文件含有触发器“Stamp”";
        QTest::newRow("/dev/zero") << QStringList{"/dev/zero"} << "moque-cli: 票据包无法读取：/dev/zero；这是一个设备，不是文件";
        QTest::newRow("a pipe") << QStringList{"fifo"} << "moque-cli: 票据包无法读取：PACKAGE；这是一个管道，不是文件";
        QTest::newRow("a folder") << QStringList{"folder"} << "moque-cli: 票据包无法读取：PACKAGE；这是一个文件夹";
    }
    void refusedPackageSaysWhy()
    {
        QFETCH(QStringList, craft);
        QFETCH(QString, error);
        QCOMPARE(run("from", {"export", "--ids", "1,2", "--output", package()}).exitCode, 0);
        QString file = m_dir->filePath(QStringLiteral("收到的.tpk"));
        // The received file is made in one of four ways: the device path is used as is, a named
        // pipe is made with mode 0600, a folder is made, or the exported package is copied with
        // the row's SQL applied.
        if (craft.first() == QLatin1String("/dev/zero"))
            file = craft.first();
        else if (craft.first() == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        else if (craft.first() == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(file));
        else
            QVERIFY(moque::test::craftPackage(package(), file, craft));
        error.replace(QStringLiteral("PACKAGE"), file);
        const QByteArray before = moque::test::readAll(dataDir("to") + QStringLiteral("/Data/EPData.ini"));
        const moque::test::CliRun result = run("to", {"import", file});
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.err, QStringList{error});
        // Any summary line printed must not claim zero failures.
        QVERIFY(!result.out.join('|').contains(QStringLiteral("failed: 0")));
        // The data file must be byte for byte what it was before the import.
        QCOMPARE(moque::test::readAll(dataDir("to") + QStringLiteral("/Data/EPData.ini")), before);
    }

    // Three programs importing packages into one data directory at once: two of them start while the first
    // is halfway through 1,000 templates. All three succeed.
    void importsAtOnceAllSucceed()
    {
        // A large package and two small ones. Each name runs from <prefix>1 to <prefix>count, with
        // the number after the prefix passed through to manyTemplates.
        const QStringList packages{manyWaybills(1000, QStringLiteral("甲"), 1000), manyWaybills(2, QStringLiteral("乙"), 3000),
                                   manyWaybills(3, QStringLiteral("丙"), 4000)};
        QVERIFY(!packages.contains(QString()));
        const QString images = dataDir("to") + QStringLiteral("/Image/");
        const QStringList pictures = QDir(images).entryList(QDir::Files | QDir::Hidden);
        std::vector<std::unique_ptr<QProcess>> programs;
        for (const QString &file : packages) {
            programs.push_back(std::make_unique<QProcess>());
            programs.back()->start(QStringLiteral(MOQUE_CLI), {"--data-dir", dataDir("to"), "templates", "import", file});
            // The first one is under way once its first picture is written.
            while (programs.size() == 1 && QDir(images).entryList(QDir::Files | QDir::Hidden) == pictures
                   && programs.front()->state() != QProcess::NotRunning)
                QThread::usleep(500);
        }
        for (auto &p : programs) {
            QVERIFY(p->waitForFinished(60000));
            QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0, p->readAllStandardError().constData());
            QVERIFY(p->readAllStandardError().isEmpty());
        }
        const QStringList names = fullNames("to");
        // Every expected name must be present. That is 1,005 in all, across the three prefixes.
        for (const auto &[prefix, count] : {std::pair{"甲", 1000}, std::pair{"乙", 2}, std::pair{"丙", 3}})
            for (int i = 1; i <= count; ++i)
                QVERIFY2(names.contains(QStringLiteral("快递单（%1%2）").arg(QString::fromUtf8(prefix)).arg(i)), prefix);
        // Each picture named in CKTypeTable must exist. No file whose name starts with a dot may
        // remain in Image.
        for (const QString &picture : column("to", "ImgFile"))
            QVERIFY2(QFile::exists(images + picture), qPrintable(picture));
        QCOMPARE(QDir(images).entryList(QDir::Files | QDir::Hidden).filter(QRegularExpression(QStringLiteral("^\\."))),
                 QStringList());
    }

    // Pictures that no longer fit: nothing imported, the cause named, the data file and the settings as they were.
    void fullDiskImportsNothing()
    {
        const QString small = dataDir("small");
        MOQUE_SMALL_DISK(disk, small, 1600);
        QCOMPARE(moque::test::runCli({"--data-dir", small, "init"}).exitCode, 0);
        // The 200-template package is built from "from", not from the small directory.
        const QString file = manyWaybills(200, QStringLiteral("满"), 1000);
        QVERIFY(!file.isEmpty());
        const QString dataFile = small + QStringLiteral("/Data/EPData.ini");
        const QString config = small + QStringLiteral("/Config.ini");
        const QByteArray before = moque::test::readAll(dataFile);
        const QStringList settings = settingsBesideErrors(config);
        const QStringList pictures = QDir(small + QStringLiteral("/Image")).entryList(QDir::Files | QDir::Hidden);
        // fill comes only after init and the snapshots, so those steps run with room. drain runs
        // straight after the import, before any comparison that could end the test early.
        QVERIFY(disk.fill(64));
        const moque::test::CliRun result = run("small", {"import", file});
        disk.drain();
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.err.size(), 1);
        QVERIFY2(result.err.first().contains(QStringLiteral("磁盘空间已满")), qPrintable(result.err.first()));
        // The summary counts all 200 templates as failed and none as imported.
        QCOMPARE(result.out, QStringList{"templates imported: 0, failed: 200"});
        QCOMPARE(moque::test::readAll(dataFile), before);
        QCOMPARE(settingsBesideErrors(config), settings);
        QCOMPARE(QDir(small + QStringLiteral("/Image")).entryList(QDir::Files | QDir::Hidden), pictures);
    }
};

// Builds main() for a test that needs no GUI application.
QTEST_GUILESS_MAIN(TestCliTemplates)
#include "test_cli_templates.moc"
