// Template packages: every default template exported and imported again,
// replacing or keeping older templates, old packages, and damaged packages
// refused before anything is written.

#include "support/EarlierLayout.h"
#include "support/PackageFiles.h"
#include "support/TemplateFixture.h"
#include "support/TestData.h"
#include "templates/StoredPictures.h"
#include "templates/TemplateCatalog.h"
#include "templates/TemplatePackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using namespace moque;
using templates::PackageExporter;
using templates::PackageImporter;
using templates::PackageReader;
using templates::TransferCount;

namespace {

// Full names take the shape kind（description）. The sameFullName test reads TypeFirstName '快递单' and
// TypeDescribe '通用快递单.新' back from such a name, and proposedFileName turns it into
// "kind-description".
const QString waybill = QStringLiteral("快递单（通用快递单）");
const QString waybill2 = QStringLiteral("快递单（标准快递单）");

// The print item columns a package carries.
const QStringList itemColumns{"CtlName", "CtlCName", "CtlType", "CtlX", "CtlY", "CtlLH", "SrcX", "SrcY", "SrcH",
                              "SrcW", "NeedPrint", "NeedShow", "CtlFontName", "CtlFontSize", "BreakFontSize",
                              "Bold", "Italic", "UnderLine", "FitParam", "BreakNum", "InitValue", "ShowOrd"};

// Rows of a query, each as its values joined by tabs (NULL as "<null>").
QStringList rows(QSqlDatabase db, const QString &sql, const QVariantList &values = {})
{
    // Values are bound by position, in list order. A failed exec returns one "error: …" row
    // instead of failing the test, so a comparison that hits an SQL error shows the error text in
    // its diff.
    QStringList out;
    QSqlQuery q(db);
    q.prepare(sql);
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec()) {
        out << QStringLiteral("error: ") + q.lastError().text();
        return out;
    }
    while (q.next()) {
        QStringList cells;
        for (int c = 0; c < q.record().count(); ++c)
            cells << (q.value(c).isNull() ? QStringLiteral("<null>") : q.value(c).toString());
        out << cells.join(QLatin1Char('\t'));
    }
    return out;
}

// Lists every template the catalog of the given data knows, in catalog order. The tests export
// this list and later look up each entry by TypeName in both databases.
QStringList allFullNames(test::TestData &data)
{
    templates::TemplateCatalog catalog(data.db(), data.dialogs, data.core->store());
    QStringList names;
    for (const templates::TemplateRow &row : catalog.allTemplates())
        names << row.fullName;
    return names;
}

} // namespace

// Each test function and data row gets two fresh data directories from init, a source and a
// target. m_files belongs to the object, so it lives across all tests, and every package lands in
// the same file inside it.
class TestTemplatesPackage : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::TestData> m_source;
    std::unique_ptr<test::TestData> m_target;
    QTemporaryDir m_files;

    // Every test uses the same default name, so each export overwrites the last test's package.
    // exportOverOlderFile relies on this when it expects the directory to hold only this one file.
    QString packagePath(const QString &name = QStringLiteral("包.tpk")) const { return m_files.filePath(name); }

    // Exports from the source data directory.
    TransferCount exportFrom(const QStringList &names, const QString &file, bool *written = nullptr)
    {
        // "9.8" is the version string the exporter stores in the package's _Config.
        // packageContents reads it back from there.
        PackageExporter exporter(m_source->db(), m_source->dialogs, m_source->core->dir(), QStringLiteral("9.8"),
                                 &m_source->core->settings());
        return exporter.exportTemplates(names, file, written);
    }
    // Imports into the target data directory.
    TransferCount importInto(const QString &file, const QStringList &names, bool replace)
    {
        // The package is opened apart from the importer so a damaged file is refused before any
        // importer touches the target.
        PackageReader package;
        if (!package.open(file)) {
            qWarning() << package.errorText();
            // When opening fails, the returned count pairs 0 with the number of requested names,
            // the reader's error goes to the test log, and the import never runs.
            return {0, int(names.size())};
        }
        PackageImporter importer(m_target->db(), m_target->dialogs, m_target->core->dir(),
                                 &m_target->core->settings());
        return importer.importTemplates(package, names, replace);
    }
    QVariant targetValue(const QString &sql, const QVariantList &values = {}) const
    {
        return m_target->scalar(sql, values);
    }
    // Returns -1 when no template has that full name, so QVERIFY(id > 0) catches a template that
    // never arrived.
    int targetId(const QString &fullName) const
    {
        const QVariant id = targetValue(QStringLiteral("select CheckTypeID from CKTypeTable where TypeName=?"), {fullName});
        return id.isValid() ? id.toInt() : -1;
    }
    QStringList itemsOf(const test::TestData &data, int id) const
    {
        // Columns come in itemColumns order, so cell 5 of each row is CtlLH (CtlName 0, CtlCName
        // 1, CtlType 2, CtlX 3, CtlY 4, CtlLH 5). Ordering by ID makes source and target lists
        // comparable when items are inserted in the same order.
        return rows(data.db(), QStringLiteral("select %1 from ckControl where CheckTypeID=? order by ID").arg(itemColumns.join(',')),
                    {id});
    }
    QStringList configOf(const test::TestData &data, int id) const
    {
        return rows(data.db(), QStringLiteral("select DMName,DMValue from DMTable where CheckTypeId=? order by ID"), {id});
    }

private Q_SLOTS:
    // Runs before each test function and each data row. Recreating both TestData objects gives
    // every case untouched databases.
    void init()
    {
        QVERIFY(m_files.isValid());
        m_source = std::make_unique<test::TestData>();
        m_target = std::make_unique<test::TestData>();
        QVERIFY(m_source->open());
        QVERIFY(m_target->open());
        // Configuration entries of the source's first template, to travel with it.
        QVERIFY(m_source->exec(QStringLiteral("insert into DMTable (DMName,DMValue,CheckTypeId) values "
                                              "('cfgDateFormat','yyyy年m月d日',1),('备注','易碎',1)")));
        // cfgOld on the target's template 1 shows whether an import removes the old template's
        // entries. sameFullName expects it gone when replacing and kept when keeping.
        QVERIFY(m_target->exec(QStringLiteral("insert into DMTable (DMName,DMValue,CheckTypeId) values "
                                              "('cfgOld','旧',1)")));
    }

    // Every default template goes out and comes back: its row, every print
    // item column a package carries, its configuration entries and every
    // byte of its picture.
    void roundTripsEveryDefaultTemplate_data()
    {
        // true empties the target's templates, items, per-template configuration and default
        // pictures first; false imports over the existing defaults.
        QTest::addColumn<bool>("removeFirst");
        QTest::newRow("into an installation without them") << true;
        QTest::newRow("replacing them (更新旧版本单据)") << false;
    }
    void roundTripsEveryDefaultTemplate()
    {
        QFETCH(bool, removeFirst);
        const QStringList names = allFullNames(*m_source);
        // The other tests assume five defaults: a newly added template gets id 6, and keeping the
        // old one leaves 6 templates.
        QVERIFY(names.size() >= 5);
        bool written = false;
        QCOMPARE(exportFrom(names, packagePath(), &written).done, int(names.size()));
        QVERIFY(written);
        // dialogs.texts() records every message shown to the user. An empty list means the export
        // raised none.
        QCOMPARE(m_source->dialogs.texts(), QStringList());
        if (removeFirst) {
            QVERIFY(m_target->exec(QStringLiteral("delete from CKTypeTable")));
            QVERIFY(m_target->exec(QStringLiteral("delete from ckControl")));
            // Entries with CheckTypeId 0 are not tied to a template and survive. Package-wide
            // values such as the version use that id too.
            QVERIFY(m_target->exec(QStringLiteral("delete from DMTable where CheckTypeId<>0")));
            QDir images(m_target->core->dir().imageDir());
            // Deleting the picture files with these prefixes forces the import to write every
            // picture itself. kdd is the prefix the waybill pictures carry in the later tests,
            // such as kdd6.jpg.
            for (const QString &f : images.entryList({QStringLiteral("kdd*"), QStringLiteral("fpiv*"),
                                                      QStringLiteral("cksp*"), QStringLiteral("ivIntel*")}))
                QVERIFY(images.remove(f));
        }
        // Captured before the import so the replacing row can prove that names and default flags
        // come through unchanged.
        const QString oldDefaults = rows(m_target->db(), QStringLiteral("select TypeName,IsDefault from CKTypeTable order by TypeName")).join('|');

        // Both rows import with replace ticked. After removeFirst nothing of the same name exists,
        // so every template is added instead.
        const TransferCount count = importInto(packagePath(), names, true);
        QCOMPARE(count.done, int(names.size()));
        QCOMPARE(count.failed, 0);
        QCOMPARE(m_target->dialogs.texts(), QStringList());

        // Ids may differ between source and target once the target was emptied, so each side is
        // looked up by its own id for the same full name.
        for (const QString &name : names) {
            const int sourceId = m_source->scalar(QStringLiteral("select CheckTypeID from CKTypeTable where TypeName=?"), {name}).toInt();
            const int id = targetId(name);
            QVERIFY2(id > 0, qPrintable(name));
            const QString columns = QStringLiteral("TypeName,TypeFirstName,TypeDescribe,THeight,TWidth,HVPrint,CheckBoxs");
            const QString sql = QStringLiteral("select %1 from CKTypeTable where CheckTypeID=?").arg(columns);
            QCOMPARE(rows(m_target->db(), sql, {id}), rows(m_source->db(), sql, {sourceId}));
            // Whatever the source holds, an imported template arrives with these three fixed
            // values.
            QCOMPARE(rows(m_target->db(), QStringLiteral("select Visiable,IsCommon,ShowOrd from CKTypeTable where CheckTypeID=?"), {id}),
                     QStringList{QStringLiteral("启用\t是\t0")});

            const QString kind = templates::TemplateCatalog::kindByFullName(name);
            // The picture is renamed to the kind's type code plus the target id. A waybill stored
            // as id 6, for example, becomes kdd6.jpg.
            const QString picture = templates::TemplateCatalog::typeCode(kind) + QString::number(id) + ".jpg";
            QCOMPARE(targetValue(QStringLiteral("select ImgFile from CKTypeTable where CheckTypeID=?"), {id}).toString(), picture);
            const QString sourcePicture = m_source->scalar(QStringLiteral("select ImgFile from CKTypeTable where CheckTypeID=?"), {sourceId}).toString();
            // Checks that the source picture is non-empty so the byte comparison below cannot pass
            // on two missing files.
            QVERIFY(QFileInfo(m_source->core->dir().imageDir() + sourcePicture).size() > 0);
            const QByteArray bytes = test::readAll(m_source->core->dir().imageDir() + sourcePicture);
            QCOMPARE(test::readAll(m_target->core->dir().imageDir() + picture), bytes);
            // The office's server keeps the picture for every PC.
            QCOMPARE(templates::StoredPictures(m_target->db()).picture(picture),
                     test::onServer() ? bytes : QByteArray());

            // A line height of 0 travels as the standard 50.
            QStringList expectedItems = itemsOf(*m_source, sourceId);
            // Mirrors the import rule on the expected rows. A row whose cell 5 (CtlLH) is "0" or
            // "<null>" is expected back with "50"; every other cell must match exactly.
            for (QString &item : expectedItems) {
                QStringList cells = item.split('\t');
                if (cells[5] == QLatin1String("0") || cells[5] == QLatin1String("<null>"))
                    cells[5] = QStringLiteral("50");
                item = cells.join('\t');
            }
            QVERIFY(!expectedItems.isEmpty());
            QCOMPARE(itemsOf(*m_target, id), expectedItems);
            // The print sizes, colour and alignment and the paper travel too: the bill prints as it did.
            const QString carried = QStringLiteral("select coalesce(CtlW,0),coalesce(CtlH,0),coalesce(CtlFontColor,''),"
                                                   "coalesce(Align,'') from ckControl where CheckTypeID=? order by ID");
            // coalesce makes NULL and 0 (or NULL and '') compare equal, so only a real difference
            // in size, colour or alignment fails.
            QCOMPARE(rows(m_target->db(), carried, {id}), rows(m_source->db(), carried, {sourceId}));
            const QString paper = QStringLiteral("select PWidth,PHeight from CKTypeTable where CheckTypeID=?");
            QCOMPARE(rows(m_target->db(), paper, {id}), rows(m_source->db(), paper, {sourceId}));
            QCOMPARE(configOf(*m_target, id), configOf(*m_source, sourceId));
        }
        // When replacing, waybill keeps id 1 and every name's default flag matches the snapshot.
        // Into an empty target, no imported template is marked default.
        if (!removeFirst) {
            // Replacing keeps each template's number and default flag.
            QCOMPARE(targetId(waybill), 1);
            QCOMPARE(rows(m_target->db(), QStringLiteral("select TypeName,IsDefault from CKTypeTable order by TypeName")).join('|'), oldDefaults);
        } else {
            QCOMPARE(targetValue(QStringLiteral("select count(*) from CKTypeTable where IsDefault<>'0'")).toInt(), 0);
        }
        // The count equals the export list, so replacing added no duplicates and adding created
        // exactly one template per name.
        QCOMPARE(targetValue(QStringLiteral("select count(*) from CKTypeTable")).toInt(), int(names.size()));
    }

    // Ticked, the template of the same full name is replaced under its number
    // with its configuration entries; unticked, a second template ".新" is added.
    void sameFullName_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("templates");
        QTest::addColumn<QStringList>("oldConfig");
        // Replacing keeps waybill at id 1 with 5 templates and drops cfgOld. Keeping adds the ".新"
        // name at id 6, making 6 templates, and leaves cfgOld on template 1.
        QTest::newRow("更新旧版本单据") << true << waybill << 1 << 5 << QStringList{};
        QTest::newRow("保留旧版本") << false << QStringLiteral("快递单（通用快递单.新）") << 6 << 6
                                 << QStringList{QStringLiteral("cfgOld\t旧")};
    }
    void sameFullName()
    {
        QFETCH(bool, replace);
        QFETCH(QString, fullName);
        QFETCH(int, id);
        QFETCH(int, templates);
        QFETCH(QStringList, oldConfig);
        // The source's template differs in its items; the target's templates of the kind carry the user's offsets.
        QVERIFY(m_source->exec(QStringLiteral("delete from ckControl where CheckTypeID=1 and ID not in "
                                              "(select ID from ckControl where CheckTypeID=1 order by ID limit 3)")));
        QVERIFY(m_source->exec(QStringLiteral("update ckControl set CtlX=CtlX+7 where CheckTypeID=1")));
        // The source's offsets of 500 must not travel. Both rows expect the target's 33 and -7 for
        // this kind on the imported template.
        QVERIFY(m_source->exec(QStringLiteral("update CKTypeTable set XMove=500,YMove=500 where CheckTypeID=1")));
        QVERIFY(m_target->exec(QStringLiteral("update CKTypeTable set XMove=33,YMove=-7 where TypeFirstName='快递单'")));
        // Snapshot of target template 1's items, used to show that keeping the old version leaves
        // them untouched.
        const QStringList oldItems = itemsOf(*m_target, 1);
        QCOMPARE(exportFrom({waybill}, packagePath()).done, 1);

        QCOMPARE(importInto(packagePath(), {waybill}, replace).done, 1);
        QCOMPARE(targetId(fullName), id);
        QCOMPARE(targetValue(QStringLiteral("select count(*) from CKTypeTable")).toInt(), templates);
        QCOMPARE(rows(m_target->db(), QStringLiteral("select TypeFirstName,XMove,YMove from CKTypeTable where CheckTypeID=?"), {id}),
                 QStringList{QStringLiteral("快递单\t33\t-7")});
        QCOMPARE(itemsOf(*m_target, id).size(), 3);
        // Replacing or not, the imported template gets exactly the source's configuration entries,
        // and no entries from the target's old template.
        QCOMPARE(configOf(*m_target, id), configOf(*m_source, 1));
        if (!replace) {
            QCOMPARE(targetValue(QStringLiteral("select TypeDescribe from CKTypeTable where CheckTypeID=6")).toString(),
                     QStringLiteral("通用快递单.新"));
            QCOMPARE(itemsOf(*m_target, 1), oldItems);
            QVERIFY(QFile::exists(m_target->core->dir().imageDir() + "kdd6.jpg"));
        }
        // cfgOld survives on template 1 only in the keeping row, where oldConfig is non-empty.
        QCOMPARE(configOf(*m_target, 1).contains(QStringLiteral("cfgOld\t旧")), !oldConfig.isEmpty());
        // Unticked twice: the names stay unique.
        if (!replace) {
            // The second unticked import finds the ".新" name taken and appends ".新" again, giving
            // id 7.
            QCOMPARE(importInto(packagePath(), {waybill}, false).done, 1);
            QCOMPARE(targetId(QStringLiteral("快递单（通用快递单.新.新）")), 7);
        }
    }

    // Without a template of the kind in the installation the offsets stay empty.
    void noTemplateOfTheKindLeavesOffsetsEmpty()
    {
        // The source offsets of 120 and 80 are set to show that offsets in the package are
        // ignored.
        QVERIFY(m_source->exec(QStringLiteral("update CKTypeTable set XMove=120,YMove=80 where CheckTypeID=1")));
        // Removing every waybill-kind template leaves the target no offsets to copy. The import
        // then adds the waybill as id 6, and XMove and YMove read as 0 through coalesce, whether
        // stored as NULL or 0.
        QVERIFY(m_target->exec(QStringLiteral("delete from CKTypeTable where TypeFirstName='快递单'")));
        QCOMPARE(exportFrom({waybill}, packagePath()).done, 1);
        QCOMPARE(importInto(packagePath(), {waybill}, true).done, 1);
        const int id = targetId(waybill);
        QCOMPARE(id, 6);
        QCOMPARE(rows(m_target->db(), QStringLiteral("select coalesce(XMove,0),coalesce(YMove,0) from CKTypeTable where CheckTypeID=?"), {id}),
                 QStringList{QStringLiteral("0\t0")});
    }

    // An older package without _Config: the row and picture arrive, no items, and the configuration step says it failed.
    void olderPackageWithoutConfig()
    {
        QCOMPARE(exportFrom({waybill}, packagePath()).done, 1);
        // Dropping _Config from the package makes it look like an older package that has no such
        // table.
        QVERIFY(test::execOnFile(packagePath(), {QStringLiteral("drop table _Config")}));
        // Template 1 and its items are removed from the target first, so an empty item list cannot
        // come from leftovers.
        QVERIFY(m_target->exec(QStringLiteral("delete from CKTypeTable where CheckTypeID=1")));
        QVERIFY(m_target->exec(QStringLiteral("delete from ckControl where CheckTypeID=1")));
        PackageReader package;
        QVERIFY(package.open(packagePath()));
        // Confirms the reader sees the package as lacking _Config before the import is tried.
        QVERIFY(!package.hasConfig());
        QCOMPARE(importInto(packagePath(), {waybill}, true).done, 1);
        const int id = targetId(waybill);
        QVERIFY(id > 0);
        QCOMPARE(itemsOf(*m_target, id), QStringList());
        QVERIFY(QFile::exists(m_target->core->dir().imageDir() + QStringLiteral("kdd%1.jpg").arg(id)));
        // The import still counts the template as done; the failed configuration step is reported
        // with the template's full name appended.
        QVERIFY(m_target->dialogs.texts().contains(QStringLiteral("导入配置项目失败-") + waybill));
    }

    // A kind without a type code can only replace a template of the same full name.
    void kindWithoutTypeCode_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<int>("imported");
        QTest::addColumn<QString>("message");
        QTest::newRow("replacing") << true << 1 << QStringLiteral("导入结束，成功导入单据1个!");
        QTest::newRow("as a new template") << false << 0
                                           << QStringLiteral("导入失败，单据：测试单（样张）\n"
                                                             "票据种类“测试单”没有类型代码，不能新建票据");
    }
    void kindWithoutTypeCode()
    {
        QFETCH(bool, present);
        QFETCH(int, imported);
        QFETCH(QString, message);
        // Template 1000 has the full name 测试单（样张）, whose kind has no type code. It borrows
        // kdd1.jpg so the export has a picture to carry.
        QVERIFY(test::addTemplate(*m_source, {.id = 1000, .name = QStringLiteral("样张")}));
        QVERIFY(m_source->exec(QStringLiteral("update CKTypeTable set ImgFile='kdd1.jpg' where CheckTypeID=1000")));
        // The kind is known here by its fields.
        QVERIFY(test::addField(*m_target, QStringLiteral("ZDSKR")));
        // Only in the "replacing" row does the target hold a template of the same full name, at id
        // 900, for the import to replace.
        if (present)
            QVERIFY(test::addTemplate(*m_target, {.id = 900, .name = QStringLiteral("样张")}));
        QCOMPARE(exportFrom({QStringLiteral("测试单（样张）")}, packagePath()).done, 1);
        const QStringList before = test::importedState(*m_target);
        const TransferCount count = importInto(packagePath(), {QStringLiteral("测试单（样张）")}, true);
        QCOMPARE(count.done, imported);
        if (present) {
            QCOMPARE(PackageImporter::summaryText(count), message);
            // The replaced template keeps id 900, and its picture is named with "img" plus that id
            // rather than a type code.
            QCOMPARE(targetValue(QStringLiteral("select ImgFile from CKTypeTable where CheckTypeID=900")).toString(),
                     QStringLiteral("img900.jpg"));
        } else {
            QCOMPARE(m_target->dialogs.texts().first(), message);
            // When no same-name template exists, the import is refused with the message shown and
            // the target's imported state unchanged.
            QCOMPARE(test::importedState(*m_target), before);
            QCOMPARE(PackageImporter::summaryText(count), QStringLiteral("导入结束，失败1个!"));
        }
    }

    void proposedFileName_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("file");
        // No names gives the fixed default name. One name becomes kind-description. With more
        // names, the first name's file name gets the total count added.
        QTest::newRow("none") << QStringList{} << QStringLiteral("墨雀票据模板.tpk");
        QTest::newRow("one") << QStringList{waybill} << QStringLiteral("快递单-通用快递单.tpk");
        QTest::newRow("two") << QStringList{waybill, waybill2} << QStringLiteral("快递单-通用快递单等2个模板.tpk");
    }
    void proposedFileName()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, file);
        QCOMPARE(PackageExporter::proposedFileName(names), file);
    }

    // A damaged package is refused by name before anything is written.
    void damagedPackageRefused_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("why");
        // "text" and "truncate" are handled by the test itself; every other damage value is run as
        // SQL on the package. An empty why always matches contains(), so the truncated row checks
        // only the prefix.
        QTest::newRow("not a database") << "text" << "不是数据库";
        QTest::newRow("truncated") << "truncate" << "";
        QTest::newRow("missing table") << "drop table _CKTypeTable" << "缺少表 _CKTypeTable";
        QTest::newRow("missing column") << "alter table _CKTypeTable drop column TypeDescribe" << "缺少列 TypeDescribe";
        QTest::newRow("missing item column") << "alter table _ckControl drop column SrcX" << "缺少列 SrcX";
        // The picture bytes are replaced with a short blob the reader must reject as not being a
        // picture.
        QTest::newRow("picture not a picture") << "update _CKTypeTable set Img_Bytes=x'FFD8FFE000104A46'" << "图片无法识别";
        // The recursive query adds rows 101 to 1100, 1000 templates. With the two exported ones
        // the package holds 1002, over the limit.
        QTest::newRow("more than 1000 templates")
            << "insert into _CKTypeTable (CheckTypeID,TypeName) with recursive n(i) as (select 1 union all "
               "select i+1 from n where i<1000) select i+100,'快递单（'||i||'）' from n"
            << "超过 1000 个";
    }
    void damagedPackageRefused()
    {
        QFETCH(QString, damage);
        QFETCH(QString, why);
        QCOMPARE(exportFrom({waybill, waybill2}, packagePath()).done, 2);
        if (damage == QLatin1String("text")) {
            QFile f(packagePath());
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("快递单（通用快递单）\n");
        } else if (damage == QLatin1String("truncate")) {
            // Cutting the file to a third of its size leaves a database the reader cannot open.
            QVERIFY(QFile::resize(packagePath(), QFileInfo(packagePath()).size() / 3));
        } else {
            QVERIFY(test::execOnFile(packagePath(), {damage}));
        }
        // The raw bytes of the target's data file are captured to prove that a refused open writes
        // nothing there.
        const QByteArray dataFile = test::readAll(m_target->core->dir().dataFile());
        const QStringList before = test::importedState(*m_target);
        PackageReader package;
        QVERIFY(!package.open(packagePath()));
        // The error text starts with a fixed prefix, the package path and a newline; the reason
        // follows.
        QVERIFY2(package.errorText().startsWith(QStringLiteral("票据包无法读取：") + packagePath() + '\n'), qPrintable(package.errorText()));
        QVERIFY2(package.errorText().contains(why), qPrintable(package.errorText()));
        QVERIFY(!package.isOpen());
        QCOMPARE(test::readAll(m_target->core->dir().dataFile()), dataFile);
        QCOMPARE(test::importedState(*m_target), before);
    }

    // A failure halfway leaves the data file as it was and writes no picture.
    void failureHalfwayLeavesNothing_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("replacing") << true;
        QTest::newRow("adding") << false;
    }
    void failureHalfwayLeavesNothing()
    {
        QFETCH(bool, replace);
        QCOMPARE(exportFrom({waybill}, packagePath()).done, 1);
        // The trigger aborts every insert into ckControl with a fixed message, so the import fails
        // after its first steps. An unchanged state afterwards shows those steps were undone in
        // both rows.
        QVERIFY(m_target->exec(QStringLiteral("create trigger no_items before insert on ckControl "
                                              "begin select raise(abort,'磁盘已满'); end")));
        const QStringList before = test::importedState(*m_target);
        const TransferCount count = importInto(packagePath(), {waybill}, replace);
        QCOMPARE(count.failed, 1);
        // The reason reaches the user, not only Config.ini.
        QCOMPARE(m_target->dialogs.texts().size(), 1);
        QVERIFY(m_target->dialogs.texts().first().startsWith(QStringLiteral("导入失败，单据：") + waybill + QLatin1Char('\n')));
        QVERIFY(m_target->dialogs.texts().first().contains(QStringLiteral("磁盘已满")));
        QCOMPARE(test::importedState(*m_target), before);
        // kdd6.jpg would be the picture's name if the failed import had gone on to add the
        // waybill.
        QVERIFY(!QFile::exists(m_target->core->dir().imageDir() + QStringLiteral("kdd6.jpg")));
        // Besides the dialog, the reason is saved under ERROR/LASTERROR in the settings file.
        QVERIFY(m_target->core->settings().file().value(QStringLiteral("ERROR"), QStringLiteral("LASTERROR")).contains(QStringLiteral("磁盘已满")));
    }

    // An export over an older file replaces it only when the package is whole; no temporary file is left.
    void exportOverOlderFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("summary");
        // A name missing from the source counts as one failure, and the older file must survive.
        QTest::newRow("finished") << waybill2 << true << QStringLiteral("导出完成,成功导出1个单据！");
        QTest::newRow("nothing exported") << QStringLiteral("快递单（没有这个）") << false
                                          << QStringLiteral("导出结束,失败1个模板！,模板未能导出成功！");
    }
    void exportOverOlderFile()
    {
        QFETCH(QString, name);
        QFETCH(bool, written);
        QFETCH(QString, summary);
        // The older file holds known bytes, so either the new package or the untouched old file
        // can be told apart.
        QFile old(packagePath());
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("older package");
        old.close();
        // made starts opposite to the expected result, so the comparison proves exportFrom set the
        // flag.
        bool made = !written;
        const TransferCount count = exportFrom({name}, packagePath(), &made);
        QCOMPARE(made, written);
        QCOMPARE(PackageExporter::summaryText(count), summary);
        if (written) {
            PackageReader package;
            QVERIFY(package.open(packagePath()));
            QCOMPARE(package.fullNames(), QStringList{name});
        } else {
            QCOMPARE(test::readAll(packagePath()), QByteArray("older package"));
        }
        // Hidden files are listed too, so a leftover temporary file next to the package would fail
        // this check.
        QCOMPARE(QDir(m_files.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("包.tpk")});
    }

    // A package skeleton of an earlier layout (until the upgrade runs) still
    // makes a package: every template goes out and comes back whole, with the
    // colour, alignment and box sizes the skeleton had no column for, and the
    // skeleton itself stays as it was.
    void exportWithEarlierSkeleton_data()
    {
        QTest::addColumn<QStringList>("statements");
        // Builds statements that drop the given columns from one package table, applied below to
        // the source's package skeleton.
        const auto earlier = [](const QString &table, const QStringList &drop) {
            return test::dropColumnStatements(store::packageTables(), table, drop);
        };
        const QStringList printLook{"CtlW", "CtlH", "CtlFontColor", "Align"};
        QTest::newRow("items without colour, alignment and box")
            << earlier(QStringLiteral("_ckControl"), printLook);
        // The second row also drops the screen-place, line-height, type and initial-value columns,
        // the paper columns and the whole _Config table.
        QTest::newRow("before screen places, paper and configuration")
            << earlier(QStringLiteral("_ckControl"), printLook + QStringList{"SrcX", "SrcY", "SrcH", "SrcW", "NeedShow",
                                                                             "NeedPrint", "CtlLH", "CtlType",
                                                                             "InitValue"})
                   + earlier(QStringLiteral("_CKTypeTable"), {"PWidth", "PHeight"})
                   + QStringList{QStringLiteral("drop table _Config")};
    }
    void exportWithEarlierSkeleton()
    {
        QFETCH(QStringList, statements);
        const QString skeleton = m_source->core->dir().packageSkeleton();
        // The skeleton is altered on disk before the export, and its bytes are taken afterwards to
        // show the export leaves it as is.
        QVERIFY(test::execOnFile(skeleton, statements));
        const QByteArray skeletonBytes = test::readAll(skeleton);
        // A red colour is set on the ZDPJBH items so a carried colour can be found in the target
        // afterwards.
        QVERIFY(m_source->exec(QStringLiteral("update ckControl set CtlFontColor='clRed' where CtlName='ZDPJBH'")));
        const QStringList names = allFullNames(*m_source);

        bool written = false;
        QCOMPARE(exportFrom(names, packagePath(), &written).done, int(names.size()));
        QVERIFY(written);
        QCOMPARE(m_source->dialogs.texts(), QStringList());
        QCOMPARE(test::readAll(skeleton), skeletonBytes);

        // The target is emptied as in the first test, so every template is imported as new.
        QVERIFY(m_target->exec(QStringLiteral("delete from CKTypeTable")));
        QVERIFY(m_target->exec(QStringLiteral("delete from ckControl")));
        QVERIFY(m_target->exec(QStringLiteral("delete from DMTable where CheckTypeId<>0")));
        QCOMPARE(importInto(packagePath(), names, true).done, int(names.size()));
        QCOMPARE(m_target->dialogs.texts(), QStringList());
        const QString looks = QStringLiteral("select CtlName,CtlX,CtlY,CtlFontName,CtlFontSize,coalesce(CtlW,0),"
                                             "coalesce(CtlH,0),coalesce(CtlFontColor,''),coalesce(Align,'') "
                                             "from ckControl where CheckTypeID=? order by ID");
        const QString paper = QStringLiteral("select PWidth,PHeight from CKTypeTable where CheckTypeID=?");
        for (const QString &name : names) {
            const int sourceId =
                m_source->scalar(QStringLiteral("select CheckTypeID from CKTypeTable where TypeName=?"), {name}).toInt();
            const int id = targetId(name);
            QVERIFY2(id > 0, qPrintable(name));
            QVERIFY(!itemsOf(*m_target, id).isEmpty());
            // Coordinates, font, box size, colour and alignment must match item by item, although
            // the skeleton had no column for some of them.
            QCOMPARE(rows(m_target->db(), looks, {id}), rows(m_source->db(), looks, {sourceId}));
            QCOMPARE(rows(m_target->db(), paper, {id}), rows(m_source->db(), paper, {sourceId}));
            QCOMPARE(configOf(*m_target, id), configOf(*m_source, sourceId));
        }
        QVERIFY(targetValue(QStringLiteral("select count(*) from ckControl where CtlFontColor='clRed'")).toInt() > 0);
        // Align '2' is not set here, so this check relies on some default items already having
        // that alignment.
        QVERIFY(targetValue(QStringLiteral("select count(*) from ckControl where Align='2'")).toInt() > 0);
    }

    // The package says which program wrote it and lists its templates in order.
    void packageContents()
    {
        // Marking template 1 as default shows that the package keeps IsDefault as the source had
        // it, unlike an import into an empty target.
        QVERIFY(m_source->exec(QStringLiteral("update CKTypeTable set IsDefault='默认' where CheckTypeID=1")));
        QCOMPARE(exportFrom({waybill2, waybill}, packagePath()).done, 2);
        PackageReader package;
        QVERIFY(package.open(packagePath()));
        QVERIFY(package.hasConfig());
        // The names come back in the order given to the export, not in id order.
        QCOMPARE(package.fullNames(), (QStringList{waybill2, waybill}));
        // The version row carries CheckTypeId 0 and holds the string given to the exporter in
        // exportFrom.
        QCOMPARE(rows(package.db(), QStringLiteral("select DMValue from _Config where DMName='version' and CheckTypeId=0")),
                 QStringList{QStringLiteral("9.8")});
        // Rows in rowid order follow the export order. Visiable, IsCommon and ShowOrd are already
        // the fixed values an import writes, and Ini_Text is a single space.
        QCOMPARE(rows(package.db(), QStringLiteral("select TypeName,Visiable,IsCommon,ShowOrd,IsDefault,Ini_Text from _CKTypeTable order by rowid")),
                 (QStringList{waybill2 + QStringLiteral("\t启用\t是\t0\t0\t "), waybill + QStringLiteral("\t启用\t是\t0\t默认\t ")}));
    }
};

// QTEST_MAIN supplies main() and runs every private slot with its data rows. The .moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestTemplatesPackage)
#include "test_templates_package.moc"
