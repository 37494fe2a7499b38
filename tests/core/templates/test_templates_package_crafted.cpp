// Template packages as a hostile sender makes them, and the conditions of a
// real office: each crafted package is refused whole with its reason before
// anything is written; a package in WAL mode or in a read-only folder is read
// without leaving a file beside it; an import waits for another program
// writing; an export onto a full disk leaves the older package as it was.

#include "support/PackageFiles.h"
#include "support/SmallDisk.h"
#include "support/TemplateFixture.h"
#include "support/TestData.h"
#include "support/WriteLockHolder.h"
#include "templates/TemplatePackage.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace moque;
using templates::PackageExporter;
using templates::PackageImporter;
using templates::PackageReader;
using templates::TransferCount;

namespace {

const QString waybill = QStringLiteral("快递单（通用快递单）");
const QString waybill2 = QStringLiteral("快递单（标准快递单）");

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

class TestTemplatesPackageCrafted : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::TestData> m_data;
    QTemporaryDir m_files;

    // A package of the two waybills of the default data.
    QString soundPackage() const { return m_files.filePath(QStringLiteral("sound.tpk")); }
    QString crafted() const { return m_files.filePath(QStringLiteral("crafted.tpk")); }

    TransferCount importAll(const QString &file, bool replace = true)
    {
        PackageReader package;
        if (!package.open(file)) {
            m_data->dialogs.warning(package.errorText());
            return {0, -1};
        }
        PackageImporter importer(m_data->db(), m_data->dialogs, m_data->core->dir(), &m_data->core->settings());
        return importer.importTemplates(package, package.fullNames(), replace);
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_files.isValid());
        m_data = std::make_unique<test::TestData>();
        QVERIFY(m_data->open());
        PackageExporter exporter(m_data->db(), m_data->dialogs, m_data->core->dir(), QStringLiteral("9.8"));
        QCOMPARE(exporter.exportTemplates({waybill, waybill2}, soundPackage()).done, 2);
        m_data->dialogs.clear();
    }

    // What a package holds is refused, with its reason, before anything is read into the data file.
    void craftedPackageRefusedWhole_data()
    {
        QTest::addColumn<QStringList>("craft");
        QTest::addColumn<QString>("reason");
        const QString second = QStringLiteral(" where rowid=(select max(rowid) from _CKTypeTable)");
        QTest::newRow("two templates of one name")
            << QStringList{QStringLiteral("update _CKTypeTable set TypeName='快递单（通用快递单）'")}
            << QStringLiteral("票据包里有两个名为“快递单（通用快递单）”的票据");
        QTest::newRow("two templates of one number") << QStringList{QStringLiteral("update _CKTypeTable set CheckTypeID=7")}
                                                     << QStringLiteral("编号都是 7");
        QTest::newRow("picture name ..") << QStringList{QStringLiteral("update _CKTypeTable set ImgFile='..'") + second}
                                         << QStringLiteral("的图片文件名“..”不可用：指向上级文件夹");
        QTest::newRow("picture name in the parent folder")
            << QStringList{QStringLiteral("update _CKTypeTable set ImgFile='../evil.jpg'") + second}
            << QStringLiteral("的图片文件名“../evil.jpg”不可用：含有路径分隔符");
        QTest::newRow("picture name absolute")
            << QStringList{QStringLiteral("update _CKTypeTable set ImgFile='/tmp/moque-evil.jpg'")}
            << QStringLiteral("不可用：含有路径分隔符");
        QTest::newRow("picture name with a backslash")
            << QStringList{QStringLiteral("update _CKTypeTable set ImgFile='..\\evil.jpg'")}
            << QStringLiteral("不可用：含有路径分隔符");
        QTest::newRow("picture name with NUL")
            << QStringList{QStringLiteral("update _CKTypeTable set ImgFile='kdd'||char(0)||'.jpg'")}
            << QStringLiteral("的图片文件名“kdd\uFFFD.jpg”不可用：含有控制字符");
        QTest::newRow("picture name over 255 bytes")
            << QStringList{QStringLiteral("update _CKTypeTable set ImgFile='%1.jpg'").arg(QString(100, QChar(0x56FE)))}
            << QStringLiteral("不可用：超过 255 字节");
        QTest::newRow("picture name over 255 characters")
            << QStringList{QStringLiteral("update _CKTypeTable set ImgFile=printf('%.300c','x')")}
            << QStringLiteral("的 ImgFile 过长（最多 255 个字符）");
        QTest::newRow("generated column")
            << QStringList{QStringLiteral("alter table _ckControl add column Twice as (CtlX*2)")}
            << QStringLiteral("表“_ckControl”含有生成列“Twice”");
        QTest::newRow("generated column that costs a second a row")
            << QStringList{QStringLiteral("alter table _CKTypeTable add column Slow as (length(printf('%.*c',300000000,'x')))")}
            << QStringLiteral("表“_CKTypeTable”含有生成列“Slow”");
        QTest::newRow("stored generated column")
            << QStringList{QStringLiteral("create table Extra (a, b as (a*2) stored)")}
            << QStringLiteral("表“Extra”含有生成列“b”");
        QTest::newRow("view") << QStringList{QStringLiteral("create view Templates as select * from _CKTypeTable")}
                              << QStringLiteral("文件含有视图“Templates”");
        QTest::newRow("virtual table") << QStringList{QStringLiteral("create virtual table Words using fts5(a)")}
                                       << QStringLiteral("文件含有虚拟表“Words”");
        QTest::newRow("trigger")
            << QStringList{QStringLiteral("create trigger Stamp after insert on _Config begin select 1; end")}
            << QStringLiteral("文件含有触发器“Stamp”");
        QStringList tables;
        for (int i = 0; i < 70; ++i)
            tables << QStringLiteral("create table Extra%1 (a)").arg(i);
        QTest::newRow("a schema of 70 tables") << tables << QStringLiteral("表结构过大");
        const QString numbers = QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<%1) ");
        QTest::newRow("2001 print items for one template")
            << QStringList{QStringLiteral("insert into _ckControl (CheckTypeID,CtlName) %1 select 1,'ZD'||i from n").arg(numbers.arg(2001))}
            << QStringLiteral("票据“快递单（通用快递单）”有超过 2000 个打印项目");
        QTest::newRow("100001 print items in all")
            << QStringList{QStringLiteral("insert into _ckControl (CheckTypeID,CtlName) %1 select 9,'ZD' from n").arg(numbers.arg(100001))}
            << QStringLiteral("个打印项目，超过 100000 个");
        QTest::newRow("100001 configuration entries")
            << QStringList{QStringLiteral("insert into _Config (DMName,DMValue,CheckTypeId) %1 select 'cfg',i,9 from n").arg(numbers.arg(100001))}
            << QStringLiteral("个配置项目，超过 100000 个");
        QTest::newRow("a caption of 300 characters")
            << QStringList{QStringLiteral("update _ckControl set CtlCName=printf('%.300c','x') where rowid=3")}
            << QStringLiteral("的打印项目的 CtlCName 过长（最多 200 个字符）");
        QTest::newRow("a configuration value of 5000 characters")
            << QStringList{QStringLiteral("insert into _Config (DMName,DMValue,CheckTypeId) values ('备注',printf('%.5000c','x'),1)")}
            << QStringLiteral("票据“快递单（通用快递单）”的配置项目的 DMValue 过长");
        QTest::newRow("a picture of 21 MB")
            << QStringList{QStringLiteral("update _CKTypeTable set Img_Bytes=zeroblob(21*1024*1024) where CheckTypeID=1")}
            << QStringLiteral("票据“快递单（通用快递单）”的图片有 21 MB，超过 20 MB");
        QTest::newRow("a name of 33 MB")
            << QStringList{QStringLiteral("update _CKTypeTable set TypeDescribe=printf('%.*c',33*1024*1024,'x')")}
            << QStringLiteral("文件中有一项数据超过 32 MB");
        QTest::newRow("a picture claiming 9000×9000 pixels")
            << QStringList{QStringLiteral("update _CKTypeTable set Img_Bytes=%1").arg(test::blobLiteral(test::jpegClaiming(9000, 9000)))}
            << QStringLiteral("的图片有 9000×9000 像素，超过 6400 万像素");
        QTest::newRow("a picture that is text")
            << QStringList{QStringLiteral("update _CKTypeTable set Img_Bytes='not a picture'")}
            << QStringLiteral("的图片无法识别");
    }
    void craftedPackageRefusedWhole()
    {
        QFETCH(QStringList, craft);
        QFETCH(QString, reason);
        QVERIFY(test::craftPackage(soundPackage(), crafted(), craft));
        const QByteArray dataFile = test::readAll(m_data->core->dir().dataFile());
        const QStringList before = test::importedState(*m_data);
        QElapsedTimer timer;
        timer.start();
        PackageReader package;
        QVERIFY(!package.open(crafted()));
        QVERIFY2(package.errorText().startsWith(QStringLiteral("票据包无法读取：") + crafted() + QLatin1Char('\n')),
                 qPrintable(package.errorText()));
        QVERIFY2(package.errorText().contains(reason), qPrintable(package.errorText()));
        QVERIFY(!package.isOpen());
        QCOMPARE(test::readAll(m_data->core->dir().dataFile()), dataFile);
        QCOMPARE(test::importedState(*m_data), before);
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/moque-evil.jpg")));
        QVERIFY(!QFile::exists(m_data->root() + QStringLiteral("evil.jpg")));
        // Nothing is written beside the package, and it stays as it was.
        QCOMPARE(filesIn(m_files.path()), (QStringList{QStringLiteral("crafted.tpk"), QStringLiteral("sound.tpk")}));
    }

    // What is no file is named for what it is, and nothing waits on a pipe.
    void notAFileNamedForWhatItIs_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a device") << "device" << QStringLiteral("这是一个设备，不是文件");
        QTest::newRow("a pipe") << "fifo" << QStringLiteral("这是一个管道，不是文件");
        QTest::newRow("a folder") << "folder" << QStringLiteral("这是一个文件夹");
        QTest::newRow("nothing") << "missing" << QStringLiteral("文件不存在");
    }
    void notAFileNamedForWhatItIs()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QString path = m_files.filePath(kind + QStringLiteral(".tpk"));
        if (kind == QLatin1String("device"))
            path = QStringLiteral("/dev/zero");
        else if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(path));
        PackageReader package;
        QVERIFY(!package.open(path));
        QCOMPARE(package.errorText(), QStringLiteral("票据包无法读取：%1\n%2").arg(path, reason));
    }

    // Two templates, the second of which the data file cannot take: neither comes in, and the user hears why.
    void refusedAtImportLeavesNothing_data()
    {
        QTest::addColumn<QStringList>("craft");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("reason");
        const QString second = QStringLiteral(" where rowid=(select max(rowid) from _CKTypeTable)");
        QTest::newRow("a kind the data file lacks")
            << QStringList{QStringLiteral("update _CKTypeTable set TypeFirstName='电汇单',TypeName='电汇单（样张）'") + second}
            << QStringLiteral("电汇单（样张）") << QStringLiteral("数据文件里没有票据种类“电汇单”");
        QTest::newRow("the kind part of the name unknown")
            << QStringList{QStringLiteral("alter table _CKTypeTable drop column TypeFirstName"),
                           QStringLiteral("update _CKTypeTable set TypeName='支票（样张）'") + second}
            << QStringLiteral("支票（样张）") << QStringLiteral("数据文件里没有票据种类“支票”");
        QTest::newRow("no kind")
            << QStringList{QStringLiteral("update _CKTypeTable set TypeFirstName='',TypeName='样张'") + second}
            << QStringLiteral("样张") << QStringLiteral("票据种类为空");
        QTest::newRow("a kind without a type code, as a new template")
            << QStringList{QStringLiteral("update _CKTypeTable set TypeFirstName='测试单',TypeName='测试单（样张）'") + second}
            << QStringLiteral("测试单（样张）") << QStringLiteral("票据种类“测试单”没有类型代码，不能新建票据");
    }
    void refusedAtImportLeavesNothing()
    {
        QFETCH(QStringList, craft);
        QFETCH(QString, refused);
        QFETCH(QString, reason);
        QVERIFY(test::addField(*m_data, QStringLiteral("ZDSKR")));
        QVERIFY(test::craftPackage(soundPackage(), crafted(), craft));
        const QStringList before = test::importedState(*m_data);
        const TransferCount count = importAll(crafted());
        QCOMPARE(count.done, 0);
        QCOMPARE(count.failed, 2);
        QCOMPARE(PackageImporter::summaryText(count), QStringLiteral("导入结束，失败2个!"));
        QCOMPARE(m_data->dialogs.texts(), QStringList{QStringLiteral("导入失败，单据：%1\n%2").arg(refused, reason)});
        QCOMPARE(test::importedState(*m_data), before);
        QCOMPARE(m_data->core->settings().file().value(QStringLiteral("ERROR"), QStringLiteral("LASTERROR")), reason);
    }

    // A row marked -1 is no template: it counts as a failure and the others still come in.
    void rowMarkedMinusOneIsNoTemplate()
    {
        QVERIFY(test::craftPackage(soundPackage(), crafted(),
                                   {QStringLiteral("update _CKTypeTable set CheckTypeID=-1,TypeDescribe='新' where CheckTypeID=2")}));
        const QVariant before = m_data->scalar(QStringLiteral("select TypeDescribe from CKTypeTable where TypeName=?"), {waybill2});
        const TransferCount count = importAll(crafted());
        QCOMPARE(count.done, 1);
        QCOMPARE(count.failed, 1);
        QCOMPARE(PackageImporter::summaryText(count), QStringLiteral("导入结束，成功导入单据1个，失败1个!"));
        QCOMPARE(m_data->dialogs.texts(), QStringList());
        QCOMPARE(m_data->scalar(QStringLiteral("select TypeDescribe from CKTypeTable where TypeName=?"), {waybill2}), before);
        QCOMPARE(m_data->scalar(QStringLiteral("select count(*) from CKTypeTable where TypeName=?"), {waybill}).toInt(), 1);
    }

    // A package in WAL mode is read from its own file alone: no -wal or -shm made beside it, also in a read-only folder.
    void walPackageReadWithoutFilesBeside_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("writable folder") << false;
        QTest::newRow("read-only folder") << true;
    }
    void walPackageReadWithoutFilesBeside()
    {
        QFETCH(bool, readOnly);
        QVERIFY(test::craftPackage(soundPackage(), crafted(), {QStringLiteral("pragma journal_mode=wal")}));
        QCOMPARE(test::readAll(crafted()).at(18), char(2)); // the header says WAL
        const QString folder = m_files.filePath(QStringLiteral("收到的包"));
        std::unique_ptr<test::SmallDisk> disk;
        if (readOnly) {
            disk = std::make_unique<test::SmallDisk>(folder, 4096);
            if (!disk->mounted())
                QSKIP(qPrintable(disk->whyNot()));
        }
        QVERIFY(QDir().mkpath(folder));
        const QString package = folder + QStringLiteral("/快递单.tpk");
        QVERIFY(QFile::copy(crafted(), package));
        if (readOnly)
            QVERIFY(disk->setReadOnly(true));
        QCOMPARE(importAll(package).done, 2);
        QCOMPARE(m_data->dialogs.texts(), QStringList());
        QCOMPARE(filesIn(folder), QStringList{QStringLiteral("快递单.tpk")});
        if (readOnly)
            disk->setReadOnly(false);
    }

    // Another program holding the write lock for two seconds makes the import wait, not fail.
    void importWaitsForAnotherWriter()
    {
        QVERIFY(m_data->exec(QStringLiteral("delete from CKTypeTable where TypeName in (?,?)"), {waybill, waybill2}));
        test::WriteLockHolder holder;
        QVERIFY(holder.hold(m_data->core->dir().dataFile(), 2000));
        QElapsedTimer timer;
        timer.start();
        const TransferCount count = importAll(soundPackage());
        QCOMPARE(count.done, 2);
        QCOMPARE(m_data->dialogs.texts(), QStringList());
        QVERIFY(timer.elapsed() > 1000);
        QVERIFY(holder.wait());
        QCOMPARE(m_data->scalar(QStringLiteral("select count(*) from CKTypeTable where TypeName in (?,?)"),
                                {waybill, waybill2}).toInt(),
                 2);
    }

    // An export onto a full disk keeps the older package byte for byte and names the cause.
    void exportOnFullDiskKeepsOlderPackage()
    {
        const QString folder = m_files.filePath(QStringLiteral("小盘"));
        MOQUE_SMALL_DISK(disk, folder, 512);
        const QString target = folder + QStringLiteral("/快递单.tpk");
        QVERIFY(QFile::copy(soundPackage(), target));
        const QByteArray older = test::readAll(target);
        QVERIFY(disk.fill());
        bool written = true;
        PackageExporter exporter(m_data->db(), m_data->dialogs, m_data->core->dir(), QStringLiteral("9.8"));
        const TransferCount count = exporter.exportTemplates({waybill, waybill2}, target, &written);
        disk.drain();
        QVERIFY(!written);
        QCOMPARE(count.done, 0);
        QCOMPARE(PackageExporter::summaryText(count), QStringLiteral("导出结束,失败2个模板！,模板未能导出成功！"));
        QCOMPARE(test::readAll(target), older);
        QVERIFY2(m_data->dialogs.texts().join('|').contains(QStringLiteral("磁盘空间已满")),
                 qPrintable(m_data->dialogs.texts().join('|')));
        QCOMPARE(filesIn(folder), QStringList{QStringLiteral("快递单.tpk")});
    }
};

QTEST_MAIN(TestTemplatesPackageCrafted)
#include "test_templates_package_crafted.moc"
