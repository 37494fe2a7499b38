// Template management: the list filters, default and common marks, hiding,
// cloning, renaming, deleting and the cache reset, each command whole or not
// at all.

#include "store/Schema.h"
#include "store/Store.h"
#include "support/TemplateFixture.h"
#include "templates/TemplateManagement.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace moque;
using templates::TemplateManagement;
using test::addTemplate;
using test::TemplateSpec;
using test::testKind;
namespace marker = templates::marker;
using Tab = TemplateManagement::Tab;

// Lets QTest::addColumn<Tab> and QFETCH(Tab, ...) carry the list tab in data rows; without this
// declaration the tab columns in listFilters_data and buttons_data would not compile.
Q_DECLARE_METATYPE(TemplateManagement::Tab)

namespace {

// A second kind next to testKind, so that kind filters, per-kind default marks and name clashes
// can be told apart between two kinds.
const QString waybill = QStringLiteral("快递单");

// Each test builds its own Fixture, so every test starts from a data set without templates. The
// tests queue dialog inputs and answers before a command and compare the shown texts after it.
struct Fixture
{
    test::TestData data;
    // Held by pointer because the management object can only be made once the data set is open and
    // its database, store and image directory exist.
    std::unique_ptr<TemplateManagement> mgmt;

    // Returns false when the data set cannot be opened, and mgmt then stays null; so every test
    // checks open() before touching mgmt.
    bool open()
    {
        if (!test::openWithoutTemplates(data))
            return false;
        mgmt = std::make_unique<TemplateManagement>(data.db(), data.dialogs, data.core->store(), imageDir());
        return true;
    }
    // Picture names are appended to this string with no separator, both here and in the ImgFile
    // checks, so the returned directory must end with one.
    QString imageDir() const { return data.core->dir().imageDir(); }
    // Reads one column of a template row as text. The column name is joined into the SQL text and
    // only the id is bound, so callers pass fixed column names only.
    QString value(int id, const QString &column) const
    {
        return data.scalar(QStringLiteral("select ") + column + QStringLiteral(" from CKTypeTable where CheckTypeID=?"),
                           {id})
            .toString();
    }
    // Counts a template's rows in any of the three tables. The tests write DMTable's key as
    // CheckTypeId, and it still matches because unquoted SQL names ignore case.
    int count(const QString &table, int id) const
    {
        return data.scalar(QStringLiteral("select count(*) from ") + table + QStringLiteral(" where CheckTypeID=?"),
                           {id})
            .toInt();
    }
    // Creates the image directory first, because a fresh data set need not have one. Returns true
    // only when the file opened and every byte was written; cloneCopiesTemplate checks the default
    // bytes.
    bool writePicture(const QString &name, const QByteArray &bytes = "picture bytes") const
    {
        QDir().mkpath(imageDir());
        QFile f(imageDir() + name);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
    // Looks only for the file in the image directory and does not check whether any row names it.
    bool pictureExists(const QString &name) const { return QFile::exists(imageDir() + name); }
    // Runs the SQL that listQuery builds, exactly as the window would, and returns the first
    // column as ids in the query's own order.
    QList<int> listed(Tab tab, const QString &kind = {}, const QString &keyword = {}) const
    {
        const TemplateManagement::ListQuery l = TemplateManagement::listQuery(tab, kind, keyword);
        QSqlQuery q(data.db());
        q.prepare(l.sql);
        // The values are bound by position, so their order must follow the order of the ? marks in
        // l.sql.
        for (int i = 0; i < l.values.size(); ++i)
            q.bindValue(i, l.values[i]);
        QList<int> ids;
        // A failing query gives {-1} instead of an empty list, so it cannot pass as the empty
        // result that "hidden of a kind" expects.
        if (!q.exec())
            return {-1};
        while (q.next())
            ids << q.value(0).toInt();
        return ids;
    }
    // Every row of the three tables a template owns, as text, to compare before and after.
    QStringList snapshot() const
    {
        // One string per row, so two snapshots compare with a single QCOMPARE.
        QStringList rows;
        // These are the three tables that the clone, delete, rename, default and cache-reset
        // commands write to, which is why "whole or nothing" is judged on them alone.
        for (const char *table : {"CKTypeTable", "ckControl", "DMTable"}) {
            QSqlQuery q(data.db());
            // Ordering by the first two columns keeps the row order the same from one snapshot to
            // the next, so a command that changes nothing compares equal.
            q.exec(QStringLiteral("select * from %1 order by 1,2").arg(QLatin1String(table)));
            while (q.next()) {
                // The table name leads each row, so that rows of two tables that happen to hold
                // the same values stay distinct.
                QStringList values{QLatin1String(table)};
                for (int i = 0; i < q.record().count(); ++i)
                    values << q.value(i).toString();
                rows << values.join(QLatin1Char('|'));
            }
        }
        return rows;
    }
};

// A waybill template with two print items whose every column differs from the defaults,
// two configuration entries and a picture.
bool addRichTemplate(Fixture &f, int id, const QString &name, const QString &picture)
{
    // The steps are joined with &&, so the first one that fails stops the rest and returns false.
    // ImgFile is bound to the same name that writePicture then creates, so the row's picture
    // really exists on disk. The kind is always waybill and the template is always common.
    return addTemplate(f.data, {.id = id, .kind = waybill, .name = name, .isCommon = marker::common})
           && f.data.exec(QStringLiteral("update CKTypeTable set XMove=11,YMove=-12,THeight=613,TWidth=914,HVPrint=1,"
                                         "CheckBoxs='甲,乙',ShowOrd=5,PWidth=2410,PHeight=1390,InputBgColor='clRed',"
                                         "InputFtColor='clBlue',IniFile='old.ini',ImgFile=? where CheckTypeID=?"),
                          {picture, id})
           && f.data.exec(QStringLiteral(
                              "insert into ckControl (CheckTypeID,CtlName,CtlCName,CtlX,CtlY,CtlH,CtlW,CtlLH,SrcX,SrcY,"
                              "SrcH,SrcW,CtlFontName,CtlFontSize,BreakFontSize,CtlFontColor,Bold,Italic,UnderLine,"
                              "FitParam,BreakNum,ShowOrd,NeedShow,NeedPrint,CtlType,InitValue) values "
                              "(?,'ZDSKR','收件人',101,102,103,104,105,106,107,108,109,'黑体',12,8,'clGreen',1,1,1,"
                              "'fit','4',3,0,0,'TEXT','某公司'),"
                              "(?,'ZDHKR','寄件人',201,202,203,204,205,206,207,208,209,'宋体',14,6,'clNavy',0,1,0,"
                              "'','',4,1,1,'MEMO','')"),
                          {id, id})
           && f.data.exec(QStringLiteral("insert into DMTable (CheckTypeId,DMName,DMValue) values (?,'选项','1'),"
                                         "(?,'ZDSKR','张三')"),
                          {id, id})
           && f.writePicture(picture);
}

// Every print-item column a clone must copy. ID and CheckTypeID are left out because a clone's
// items get their own.
const QString itemColumns = QStringLiteral(
    "CtlName,CtlCName,CtlX,CtlY,CtlH,CtlW,CtlLH,SrcX,SrcY,SrcH,SrcW,CtlFontName,CtlFontSize,BreakFontSize,"
    "CtlFontColor,Bold,Italic,UnderLine,FitParam,BreakNum,ShowOrd,NeedShow,NeedPrint,CtlType,InitValue");

// One '|'-joined string per print item. Source and clone can then be compared as lists, which
// requires both to list their items in the same order.
QStringList itemRows(const Fixture &f, int id)
{
    QSqlQuery q(f.data.db());
    // Ordering by ID gives insertion order, so the clone's items line up with the source's items
    // one by one.
    q.prepare(QStringLiteral("select ") + itemColumns + QStringLiteral(" from ckControl where CheckTypeID=? order by ID"));
    q.addBindValue(id);
    // The result of exec is not checked here: a failing query gives an empty list, which the item
    // count check in cloneCopiesTemplate then catches.
    q.exec();
    QStringList rows;
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << q.value(i).toString();
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

// The columns that number and name a template and its rows: a clone gets its own.
const QStringList ownColumns{QStringLiteral("ID"),       QStringLiteral("CheckTypeID"),  QStringLiteral("ImgFile"),
                             QStringLiteral("TypeFirstName"), QStringLiteral("TypeName"), QStringLiteral("TypeDescribe"),
                             QStringLiteral("IsDefault"), QStringLiteral("IniFile")};

// Configuration entries as "name=value" in ID order, so the clone's entries can be compared with
// the source's entries as one list.
QStringList configRows(const Fixture &f, int id)
{
    QSqlQuery q(f.data.db());
    q.prepare(QStringLiteral("select DMName,DMValue from DMTable where CheckTypeId=? order by ID"));
    q.addBindValue(id);
    q.exec();
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString() + QLatin1Char('=') + q.value(1).toString();
    return rows;
}

// An unreadable or missing file gives empty bytes, which never equals the non-empty picture bytes
// the tests expect.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Most slots build a fresh Fixture of their own. The exception is cloneCopiesEveryColumn, whose
// data rows all check the one clone held in m_everyColumn.
class TestTemplatesManagement : public QObject
{
    Q_OBJECT

    std::unique_ptr<Fixture> m_everyColumn;

    // One clone, made once for every column checked, of a template whose
    // columns and items' columns (those a clone copies, and one the data file
    // gained later) all hold 7707, a value no default has.
    bool cloneEveryColumn()
    {
        // This fixture outlives the call and is kept in m_everyColumn, so the later data rows of
        // cloneCopiesEveryColumn reuse the same source and clone.
        auto f = std::make_unique<Fixture>();
        // The clone's expected id below depends on this source id, 1001.
        if (!f->open() || !addRichTemplate(*f, 1001, QStringLiteral("源"), QStringLiteral("kdd1001.jpg")))
            return false;
        // In both tables the work is done in two steps: first a new column is added, then every
        // column outside ownColumns is set to 7707 in all of template 1001's rows.
        for (const QString &table : {QStringLiteral("CKTypeTable"), QStringLiteral("ckControl")}) {
            // This adds a column that the schema list in dataFileTables does not name. The clone
            // must therefore copy columns it does not know by name, not just a fixed list.
            if (!f->data.exec(QStringLiteral("alter table %1 add column LaterColumn TEXT").arg(table)))
                return false;
            // The columns are read after the alter, so LaterColumn is among the columns set to
            // 7707.
            const QSqlRecord columns = store::tableColumns(f->data.db(), table);
            // The name check ignores case because the server may fold column names to lower case,
            // as listColumns notes. If the names came back folded, a case-sensitive check would
            // overwrite own columns such as CheckTypeID.
            for (int i = 0; i < columns.count(); ++i)
                if (!ownColumns.contains(columns.fieldName(i), Qt::CaseInsensitive)
                    && !f->data.exec(QStringLiteral("update %1 set %2=7707 where CheckTypeID=1001")
                                         .arg(table, columns.fieldName(i))))
                    return false;
        }
        // The name must be queued before cloneTemplate, because the command asks for it. "新"
        // differs from the source's name 源, so the clone is not refused.
        f->data.dialogs.inputs.enqueue(QStringLiteral("新"));
        // The tests expect a clone to take the id after the highest one present. Here 1001 gives
        // 1002; in cloneName, 1001 and 1002 give 1003; in cloneCopiesTemplate, 1436 gives 1437.
        if (f->mgmt->cloneTemplate(1001) != 1002)
            return false;
        // The fixture is stored only on success. After a failure m_everyColumn stays null, so the
        // next data row tries again instead of reading a half-built clone.
        m_everyColumn = std::move(f);
        return true;
    }

private Q_SLOTS:
    // --- the list ---

    void listFilters_data()
    {
        // Kind and keyword may be empty, which means no filter; expected is the list of ids in the
        // order the list shows them.
        QTest::addColumn<Tab>("tab");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QList<int>>("expected");

        // In the order of full names: 快递单（ABC顺丰） 1003, 快递单（O'K） 1004, 测试单（丙） 1005, 测试单（甲） 1001.
        QTest::newRow("usable") << Tab::Usable << QString() << QString() << QList<int>{1003, 1004, 1005, 1001};
        // 1001 and 1003 are the only common templates. Common templates are listed in the same
        // full-name order as the usable ones.
        QTest::newRow("common") << Tab::Common << QString() << QString() << QList<int>{1003, 1001};
        // Only 1001 carries the default mark.
        QTest::newRow("default") << Tab::Default << QString() << QString() << QList<int>{1001};
        // The hidden tab lists 1002 only, and 1002 appears in no other tab.
        QTest::newRow("hidden") << Tab::Hidden << QString() << QString() << QList<int>{1002};
        // Filtering on the waybill kind keeps just its two templates, still ordered by full name.
        QTest::newRow("kind") << Tab::Usable << waybill << QString() << QList<int>{1003, 1004};
        // allKinds is expected to list the same templates as giving no kind at all.
        QTest::newRow("all kinds") << Tab::Usable << TemplateManagement::allKinds << QString()
                                   << QList<int>{1003, 1004, 1005, 1001};
        // The lower-case keyword "abc" must still find "ABC顺丰", so matching the keyword is
        // expected to ignore letter case.
        QTest::newRow("keyword upper-cased") << Tab::Usable << QString() << QStringLiteral("abc")
                                             << QList<int>{1003};
        // A keyword with a quote must find O'K and must not break the query, so the keyword has to
        // travel as a bound value rather than as SQL text.
        QTest::newRow("keyword with a quote") << Tab::Usable << QString() << QStringLiteral("O'K")
                                              << QList<int>{1004};
        // Kind and keyword filters apply together: of testKind's usable templates, only 丙 matches.
        QTest::newRow("kind and keyword") << Tab::Usable << testKind << QStringLiteral("丙") << QList<int>{1005};
        // The only hidden template is of testKind, so the waybill kind's hidden list is empty.
        QTest::newRow("hidden of a kind") << Tab::Hidden << waybill << QString() << QList<int>{};
    }

    // Templates added without .kind take testKind, as the full names 测试单（…） in the data rows show.
    // 1002 is the only hidden template and 1001 the only default.
    void listFilters()
    {
        QFETCH(Tab, tab);
        QFETCH(QString, kind);
        QFETCH(QString, keyword);
        QFETCH(QList<int>, expected);
        Fixture f;
        QVERIFY(f.open());
        QVERIFY(addTemplate(f.data, {.id = 1001, .name = QStringLiteral("甲"), .isDefault = marker::isDefault,
                                     .isCommon = marker::common}));
        QVERIFY(addTemplate(f.data, {.id = 1002, .name = QStringLiteral("乙"), .visible = marker::hidden}));
        QVERIFY(addTemplate(f.data, {.id = 1003, .kind = waybill, .name = QStringLiteral("ABC顺丰"),
                                     .isCommon = marker::common}));
        QVERIFY(addTemplate(f.data, {.id = 1004, .kind = waybill, .name = QStringLiteral("O'K")}));
        QVERIFY(addTemplate(f.data, {.id = 1005, .name = QStringLiteral("丙")}));
        QCOMPARE(f.listed(tab, kind, keyword), expected);
    }

    // The grid shows the columns under the captions the window's users know.
    void listColumns()
    {
        // The data set holds no templates, so the query returns no rows; its record still carries
        // the column names.
        Fixture f;
        QVERIFY(f.open());
        // The hidden tab with a kind and no keyword is used here only to get a valid query whose
        // columns can be named.
        const TemplateManagement::ListQuery l = TemplateManagement::listQuery(Tab::Hidden, testKind, {});
        QSqlQuery q(f.data.db());
        QVERIFY(q.prepare(l.sql));
        for (int i = 0; i < l.values.size(); ++i)
            q.bindValue(i, l.values[i]);
        // The query must prepare and run even with no rows, otherwise the record would hold no
        // columns to check.
        QVERIFY(q.exec());
        // As the grid shows them: the server gives the names it folded to lower case.
        QStringList names;
        // describedName turns each column name into the caption the grid shows. TypeFirstName has
        // no caption and is expected to show unchanged.
        for (int i = 0; i < q.record().count(); ++i)
            names << store::describedName(q.record().fieldName(i));
        QCOMPARE(names, (QStringList{QStringLiteral("编号"), QStringLiteral("模板种类"), QStringLiteral("默认"),
                                     QStringLiteral("常用"), QStringLiteral("是否启用"), QStringLiteral("TypeFirstName"),
                                     QStringLiteral("底图")}));
    }

    // Each expected string holds one character per button, in the order given in the column
    // comment below. For example, "111001" on the usable tab means set default, set common, hide
    // and delete are on, while enable and remove from common are off.
    void buttons_data()
    {
        QTest::addColumn<Tab>("tab");
        // default, common, hide, enable, remove from common, delete
        QTest::addColumn<QString>("expected");
        QTest::newRow("usable") << Tab::Usable << QStringLiteral("111001");
        // On the common tab, set common and enable are off, and remove from common is on.
        QTest::newRow("common") << Tab::Common << QStringLiteral("101011");
        // The default tab offers no button at all, not even delete.
        QTest::newRow("default") << Tab::Default << QStringLiteral("000000");
        // Hidden templates can be enabled, made default or made common, but they cannot be hidden
        // again or removed from common.
        QTest::newRow("hidden") << Tab::Hidden << QStringLiteral("110101");
    }

    void buttons()
    {
        QFETCH(Tab, tab);
        QFETCH(QString, expected);
        const TemplateManagement::Buttons b = TemplateManagement::buttonsFor(tab);
        QString got;
        // The order inside these braces must match the order of the column comment in
        // buttons_data, or the expected strings read wrong.
        for (bool on : {b.setDefault, b.setCommon, b.hide, b.enable, b.removeCommon, b.remove})
            got += on ? QLatin1Char('1') : QLatin1Char('0');
        QCOMPARE(got, expected);
    }

    // An empty kind and allKinds must both give the generic 模板 captions; only a real kind is named
    // inside the caption.
    void captions_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("defaultCaption");
        QTest::addColumn<QString>("commonCaption");
        QTest::newRow("kind") << waybill << QStringLiteral("设置为【默认】快递单") << QStringLiteral("设置为【常用】快递单");
        QTest::newRow("all") << TemplateManagement::allKinds << QStringLiteral("设置为【默认】模板")
                             << QStringLiteral("设置为【常用】模板");
        QTest::newRow("none") << QString() << QStringLiteral("设置为【默认】模板") << QStringLiteral("设置为【常用】模板");
    }

    void captions()
    {
        QFETCH(QString, kind);
        QFETCH(QString, defaultCaption);
        QFETCH(QString, commonCaption);
        QCOMPARE(TemplateManagement::defaultButtonCaption(kind), defaultCaption);
        QCOMPARE(TemplateManagement::commonButtonCaption(kind), commonCaption);
        // The window caption puts the kind and the number of templates found into one fixed text,
        // here "快递单" and 3.
        QCOMPARE(TemplateManagement::windowCaption(QStringLiteral("快递单"), 3), QStringLiteral("快递单模板管理(查询3个)"));
    }

    // --- default, common, hidden ---

    void setDefault_data()
    {
        // 1002 starts either hidden and not common, or enabled and common; setting it as default
        // must end in the same state from both.
        QTest::addColumn<QString>("visible");
        QTest::addColumn<QString>("common");
        QTest::newRow("hidden, not common") << marker::hidden << marker::notCommon;
        QTest::newRow("enabled, common") << marker::enabled << marker::common;
    }

    // Three templates are set up: an old default of the same kind, the template to become default,
    // and a default of another kind, which must stay untouched.
    void setDefault()
    {
        QFETCH(QString, visible);
        QFETCH(QString, common);
        Fixture f;
        QVERIFY(f.open());
        QVERIFY(addTemplate(f.data, {.id = 1001, .name = QStringLiteral("旧"), .isDefault = marker::isDefault,
                                     .isCommon = marker::common}));
        QVERIFY(addTemplate(f.data, {.id = 1002, .name = QStringLiteral("新"), .visible = visible, .isCommon = common}));
        QVERIFY(addTemplate(f.data, {.id = 1003, .kind = waybill, .name = QStringLiteral("别类"),
                                     .isDefault = marker::isDefault}));

        // Making 1002 the default is expected to succeed from either starting state of the data
        // row.
        QVERIFY(f.mgmt->setDefault(1002));

        QCOMPARE(f.value(1002, QStringLiteral("IsDefault")), marker::isDefault);
        // Setting a default is expected to enable a hidden template as well as mark it common, so
        // that it shows in the usable lists.
        QCOMPARE(f.value(1002, QStringLiteral("Visiable")), marker::enabled);
        QCOMPARE(f.value(1002, QStringLiteral("IsCommon")), marker::common);
        // The old default's mark is cleared to the text "0", not to a marker constant, and the
        // test compares it exactly.
        QCOMPARE(f.value(1001, QStringLiteral("IsDefault")), QStringLiteral("0"));
        // Only the kind of the new default loses its old default; the waybill default of 1003
        // stays as it was.
        QCOMPARE(f.value(1003, QStringLiteral("IsDefault")), marker::isDefault);
        QCOMPARE(f.data.dialogs.texts(), QStringList{QStringLiteral("默认【测试单票据】模板设置成功！")});
        // After the command the default tab of testKind lists 1002 alone.
        QCOMPARE(f.listed(Tab::Default, testKind), QList<int>{1002});
    }

    // An id of 0 stands for "nothing selected". The command must return false and show only the
    // selection message, with no success text.
    void setDefaultWithoutRow()
    {
        Fixture f;
        QVERIFY(f.open());
        QVERIFY(!f.mgmt->setDefault(0));
        QCOMPARE(f.data.dialogs.texts(), QStringList{QStringLiteral("没有选中要设置的票据模板！")});
    }

    void commonMarks_data()
    {
        // common picks the command under test: true runs setCommon, false runs removeFromCommon.
        QTest::addColumn<bool>("common");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("marks"); // IsCommon of 1001 (default), 1002, 1003 afterwards
        // 1001 is the default, so it is refused with the first message and keeps its mark; only
        // 1002 and 1003 move, giving 2. The unknown id 4242 is not counted.
        QTest::newRow("remove, default among them")
            << false << 2
            << QStringList{QStringLiteral("默认模板不能从常用模板移出！"),
                           QStringLiteral("共从常用模板移出 2 个模板为普通模板！")}
            << QStringList{marker::common, marker::notCommon, marker::notCommon};
        // 1001 and 1002 are already common, yet they count toward the 3 along with 1003. The
        // unknown id 4242 is not counted. Only one summary message is shown.
        QTest::newRow("add, a missing one not counted")
            << true << 3
            << QStringList{QStringLiteral("共添加 3 个模板为常用模板！\n\n新设置常用快递后，请重开快递单填开界面生效~")}
            << QStringList{marker::common, marker::common, marker::common};
    }

    void commonMarks()
    {
        QFETCH(bool, common);
        QFETCH(int, expected);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, marks);
        Fixture f;
        QVERIFY(f.open());
        QVERIFY(addTemplate(f.data, {.id = 1001, .name = QStringLiteral("默"), .isDefault = marker::isDefault,
                                     .isCommon = marker::common}));
        QVERIFY(addTemplate(f.data, {.id = 1002, .name = QStringLiteral("甲"), .isCommon = marker::common}));
        QVERIFY(addTemplate(f.data, {.id = 1003, .name = QStringLiteral("乙"), .visible = marker::hidden,
                                     .isCommon = common ? marker::notCommon : marker::common}));
        // 4242 matches no template, which checks that the commands count only rows that exist.
        const QList<int> ids{1002, 1001, 1003, 4242};
        // Both commands return the number of templates they counted, and that number also appears
        // in their summary message.
        QCOMPARE(common ? f.mgmt->setCommon(ids) : f.mgmt->removeFromCommon(ids), expected);
        QCOMPARE(f.data.dialogs.texts(), messages);
        QCOMPARE((QStringList{f.value(1001, QStringLiteral("IsCommon")), f.value(1002, QStringLiteral("IsCommon")),
                              f.value(1003, QStringLiteral("IsCommon"))}),
                 marks);
        // Both commands enable what they touch.
        QCOMPARE(f.value(1003, QStringLiteral("Visiable")), marker::enabled);
    }

    // Hiding the default keeps its IsDefault mark but drops it from the usable, common and default
    // tabs. Enabling it brings it back to the default tab.
    void hideDefault()
    {
        Fixture f;
        QVERIFY(f.open());
        QVERIFY(addTemplate(f.data, {.id = 1001, .name = QStringLiteral("默"), .isDefault = marker::isDefault,
                                     .isCommon = marker::common}));
        QVERIFY(f.mgmt->hide({1001}));
        QCOMPARE(f.data.dialogs.texts(), QStringList{QStringLiteral("隐藏的模板，可在【隐藏的模板】中重新启用。")});
        QCOMPARE(f.value(1001, QStringLiteral("IsDefault")), marker::isDefault);
        for (Tab tab : {Tab::Usable, Tab::Common, Tab::Default})
            QCOMPARE(f.listed(tab), QList<int>{});
        QCOMPARE(f.listed(Tab::Hidden), QList<int>{1001});

        QVERIFY(f.mgmt->enable({1001}));
        QCOMPARE(f.listed(Tab::Default), QList<int>{1001});
        // Hiding with no ids is expected to fail.
        QVERIFY(!f.mgmt->hide({}));
    }

    // --- clone ---

    void cleanName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        // Leading blanks, ASCII parentheses and the percent sign are all removed, so " 新%(样)"
        // becomes "新样".
        QTest::newRow("blanks, parentheses, percent") << QStringLiteral(" 新%(样)") << QStringLiteral("新样");
        // Full-width parentheses and the quote are removed too: "（甲）'乙" becomes "甲乙".
        QTest::newRow("full-width and quote") << QStringLiteral("（甲）'乙") << QStringLiteral("甲乙");
        // Star, question mark and a blank inside the name all go: "a *b?c" becomes "abc".
        QTest::newRow("star, question, inner blank") << QStringLiteral("a *b?c") << QStringLiteral("abc");
        // When nothing is left, the result is an empty string. The clone and rename commands
        // refuse such a name with the invalid-characters message.
        QTest::newRow("nothing left") << QStringLiteral(" ()%* ") << QString();
    }

    void cleanName()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QCOMPARE(TemplateManagement::cleanName(typed), expected);
    }

    void cloneName_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("newId");
        QTest::addColumn<QStringList>("messages");
        const QString exists = QStringLiteral("模板名字已经存在,请确认是否输入了重复的名字或该模版正被隐藏。");
        // The typed name is cleaned to 新样 before it is stored. The clone takes id 1003 because
        // 1001 and 1002 already exist.
        QTest::newRow("cleaned") << QStringLiteral(" 新%(样)") << 1003
                                 << QStringList{QStringLiteral("克隆模板成功，已新增一个同类模板~")};
        // 藏 belongs to the hidden waybill template 1002, so hidden templates still count as name
        // clashes.
        QTest::newRow("hidden name") << QStringLiteral("藏") << 0 << QStringList{exists};
        // "(源)" cleans to 源, the source's own name, so the clash check is expected to run on the
        // cleaned name.
        QTest::newRow("same name cleaned") << QStringLiteral("(源)") << 0 << QStringList{exists};
        // "?*" cleans to nothing and is refused with the invalid-characters message. That message
        // text itself contains backslashes and is compared exactly.
        QTest::newRow("nothing left") << QStringLiteral("?*")
                                      << 0 << QStringList{QStringLiteral("输入了无效的字符(引号\\?\\*\\(\\)\\%)!")};
        // Giving back the proposed name 源 unchanged is expected to refuse the clone silently. In
        // contrast, "(源)" above shows the clash message.
        QTest::newRow("unchanged") << QStringLiteral("源") << 0 << QStringList{};
        // An empty answer counts as cancelling the name dialog: no clone is made and no message is
        // shown.
        QTest::newRow("cancelled") << QString() << 0 << QStringList{};
    }

    // Template 1002, which is hidden and of the same kind, is the one whose name the "hidden name"
    // row tries to reuse.
    void cloneName()
    {
        QFETCH(QString, answer);
        QFETCH(int, newId);
        QFETCH(QStringList, messages);
        Fixture f;
        QVERIFY(f.open());
        QVERIFY(addRichTemplate(f, 1001, QStringLiteral("源"), QStringLiteral("kdd1001.jpg")));
        QVERIFY(addTemplate(f.data, {.id = 1002, .kind = waybill, .name = QStringLiteral("藏"),
                                     .visible = marker::hidden}));
        f.data.dialogs.inputs.enqueue(answer);
        // The snapshot is taken after the setup and before the command, so any row a refused clone
        // writes would show in the comparison.
        const QStringList before = f.snapshot();

        QCOMPARE(f.mgmt->cloneTemplate(1001), newId);

        // The first dialog shown is always the name prompt. Its caption carries the source's short
        // name 源 as the proposal.
        QCOMPARE(f.data.dialogs.shown.first().text, QStringLiteral("输入新模板名(15个汉字以内)："));
        QCOMPARE(f.data.dialogs.shown.first().caption, QStringLiteral("源|string"));
        // mid(1) skips the prompt, leaving only the messages the command showed afterwards.
        QCOMPARE(f.data.dialogs.texts().mid(1), messages);
        if (newId == 0) {
            // A refused clone must leave all three tables exactly as they were.
            QCOMPARE(f.snapshot(), before);
        } else {
            // The full name is the kind followed by the cleaned name in full-width parentheses;
            // the cleaned name alone goes into TypeDescribe.
            QCOMPARE(f.value(newId, QStringLiteral("TypeName")), QStringLiteral("快递单（新样）"));
            QCOMPARE(f.value(newId, QStringLiteral("TypeDescribe")), QStringLiteral("新样"));
        }
    }

    void cloneCopiesTemplate()
    {
        Fixture f;
        QVERIFY(f.open());
        QVERIFY(addRichTemplate(f, 1436, QStringLiteral("源"), QStringLiteral("source.jpg")));
        // The source is made default so that the clone's IsDefault of "0" below proves the default
        // mark is not copied.
        QVERIFY(f.data.exec(QStringLiteral("update CKTypeTable set IsDefault=? where CheckTypeID=1436"),
                            {marker::isDefault}));
        f.data.dialogs.inputs.enqueue(QStringLiteral("新"));

        QCOMPARE(f.mgmt->cloneTemplate(1436), 1437);

        // Visiable and IsCommon are copied along with the layout columns, so a clone of a common
        // template is common too.
        const QString copied = QStringLiteral("XMove,YMove,THeight,TWidth,HVPrint,Visiable,CheckBoxs,ShowOrd,IsCommon,"
                                              "PWidth,PHeight,InputBgColor,InputFtColor");
        for (const QString &column : copied.split(QLatin1Char(',')))
            QCOMPARE(f.value(1437, column), f.value(1436, column));
        QCOMPARE(f.value(1437, QStringLiteral("TypeFirstName")), waybill);
        QCOMPARE(f.value(1437, QStringLiteral("TypeName")), QStringLiteral("快递单（新）"));
        QCOMPARE(f.value(1437, QStringLiteral("IsDefault")), QStringLiteral("0"));
        // The clone's IniFile is empty, although the source holds 'old.ini'.
        QCOMPARE(f.value(1437, QStringLiteral("IniFile")), QString());
        QCOMPARE(f.value(1437, QStringLiteral("ImgFile")), QStringLiteral("kdd1437.jpg"));

        const QStringList items = itemRows(f, 1437);
        QCOMPARE(items.size(), 2);
        // The clone's items must equal the source's items in every column of itemColumns, and
        // there must be exactly two of them.
        QCOMPARE(items, itemRows(f, 1436));
        QCOMPARE(configRows(f, 1437), configRows(f, 1436));
        QCOMPARE(configRows(f, 1437).size(), 2);
        QCOMPARE(fileBytes(f.imageDir() + QStringLiteral("kdd1437.jpg")), QByteArray("picture bytes"));
    }

    // Every column of the template row and of its print items arrives in the
    // clone, also one the data file gained after this version.
    void cloneCopiesEveryColumn_data()
    {
        // One data row per column, so a column that the clone does not copy fails on its own named
        // row.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        // The columns come from the schema list dataFileTables, with the own columns left out, in
        // the same way cloneEveryColumn leaves them out when it sets 7707.
        for (const char *table : {"CKTypeTable", "ckControl"})
            for (const QString &column : store::findTable(store::dataFileTables(), QLatin1String(table))->columnNames())
                if (!ownColumns.contains(column, Qt::CaseInsensitive))
                    QTest::addRow("%s.%s", table, qPrintable(column)) << QString::fromLatin1(table) << column;
        // LaterColumn is not in the schema list, so its rows are added by hand. They check that
        // columns added to the data file later are copied too.
        QTest::newRow("ckControl, a later column") << QStringLiteral("ckControl") << QStringLiteral("LaterColumn");
        QTest::newRow("CKTypeTable, a later column") << QStringLiteral("CKTypeTable") << QStringLiteral("LaterColumn");
    }

    // All the data rows share the clone made by cloneEveryColumn, so the clone is made once, not
    // once per column.
    void cloneCopiesEveryColumn()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        // The clone is made lazily on the first row. If it fails, that row fails and m_everyColumn
        // stays null, so the next row tries again.
        if (!m_everyColumn)
            QVERIFY(cloneEveryColumn());
        // Print items are ordered by ID, so the source's and the clone's items pair up.
        // CKTypeTable has one row per template, so its key order is enough.
        const QString key = table == QLatin1String("ckControl") ? QStringLiteral("ID") : QStringLiteral("CheckTypeID");
        const QString values =
            QStringLiteral("select %1 from %2 where CheckTypeID=? order by %3").arg(column, table, key);
        // All values of the column for the clone 1002, joined with '|'; for ckControl that means
        // one value per print item.
        const QString copied = m_everyColumn->data.texts(values, {1002}).join(QLatin1Char('|'));
        QCOMPARE(copied, m_everyColumn->data.texts(values, {1001}).join(QLatin1Char('|')));
        // Checking for 7707 proves the source value was really written. Without it, two empty or
        // default values would compare equal and the row would pass.
        QVERIFY2(copied.startsWith(QLatin1String("7707")), qPrintable(copied));
    }

    // --- whole or nothing ---

    void failsHalfway_data()
    {
        // Each trigger makes the database refuse one step of a command. The step is a statement
        // the command runs, so the command fails partway through.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("message");
        // Any insert into ckControl is aborted, so the clone fails when it copies the print items.
        QTest::newRow("clone, items refused")
            << QStringLiteral("clone")
            << QStringLiteral("create trigger stop before insert on ckControl begin select raise(abort,'stop'); end")
            << QStringLiteral("修改失败，错误=stop");
        // The source's items are deleted first, so the clone is expected to fail with this message
        // rather than make a template without print items.
        QTest::newRow("clone, no items")
            << QStringLiteral("clone") << QStringLiteral("delete from ckControl")
            << QStringLiteral("修改失败，错误=找不到源模板细节数据，ID=1001");
        // Deleting the configuration entries is refused, so the delete must fail as a whole and
        // return -1.
        QTest::newRow("delete, configuration refused")
            << QStringLiteral("delete")
            << QStringLiteral("create trigger stop before delete on DMTable begin select raise(abort,'stop'); end")
            << QStringLiteral("模板删除失败,中止！~");
        // The same check, with the print items refused instead of the configuration entries.
        QTest::newRow("delete, items refused")
            << QStringLiteral("delete")
            << QStringLiteral("create trigger stop before delete on ckControl begin select raise(abort,'stop'); end")
            << QStringLiteral("模板删除失败,中止！~");
        // Any update of the template row is refused, so the rename must fail and keep the old
        // name.
        QTest::newRow("rename refused")
            << QStringLiteral("rename")
            << QStringLiteral("create trigger stop before update on CKTypeTable begin select raise(abort,'stop'); end")
            << QStringLiteral("修改失败，错误=stop");
        // The trigger fires only when IsDefault is set to the default marker. The ? is put in as a
        // quoted literal in failsHalfway.
        QTest::newRow("default refused")
            << QStringLiteral("default")
            << QStringLiteral("create trigger stop before update of IsDefault on CKTypeTable when new.IsDefault=? "
                              "begin select raise(abort,'stop'); end")
            << QStringLiteral("模板设置失败,中止！~");
    }

    // 1002 is the waybill's existing default, so setDefault(1001) must both set 1001 and clear
    // 1002; the snapshot shows that neither change remains.
    void failsHalfway()
    {
        QFETCH(QString, command);
        QFETCH(QString, trigger);
        QFETCH(QString, message);
        Fixture f;
        QVERIFY(f.open());
        QVERIFY(addRichTemplate(f, 1001, QStringLiteral("源"), QStringLiteral("kdd1001.jpg")));
        QVERIFY(addTemplate(f.data, {.id = 1002, .kind = waybill, .name = QStringLiteral("旧默认"),
                                     .isDefault = marker::isDefault}));
        // A trigger's text takes no parameters: the marker goes in as it stands.
        QVERIFY(f.data.exec(QString(trigger).replace(QLatin1Char('?'), QStringLiteral("'默认'"))));
        // The snapshot is taken after the trigger and the setup, so only changes made by the
        // command can make it differ.
        const QStringList before = f.snapshot();
        f.data.dialogs.inputs.enqueue(QStringLiteral("新"));
        // The queued name serves clone and rename, and the two yes answers serve delete's two
        // questions. Each command uses only what it needs.
        f.data.dialogs.answers << true << true;

        if (command == QLatin1String("clone"))
            QCOMPARE(f.mgmt->cloneTemplate(1001), 0);
        else if (command == QLatin1String("delete"))
            QCOMPARE(f.mgmt->deleteTemplates({1001}), -1);
        else if (command == QLatin1String("rename"))
            QVERIFY(!f.mgmt->renameTemplate(1001));
        else
            QVERIFY(!f.mgmt->setDefault(1001));

        // The server puts its severity before the trigger's words.
        QString shown = f.data.dialogs.lastText();
        // When the test runs against the server, the server's severity prefix is removed so that
        // the message can be compared at its start.
        if (test::onServer())
            shown.remove(QStringLiteral("ERROR:  "));
        // The message only has to start with the expected text, because the database's error words
        // may follow it.
        QVERIFY2(shown.startsWith(message), qPrintable(shown));
        // Nothing written before the refused step may remain: the commands must be whole or not at
        // all.
        QCOMPARE(f.snapshot(), before);
        // A failed command keeps the source's picture.
        QVERIFY(f.pictureExists(QStringLiteral("kdd1001.jpg")));
        // A failed clone leaves no picture behind. The clone would have taken id 1003, after 1001
        // and 1002.
        QVERIFY(!f.pictureExists(QStringLiteral("kdd1003.jpg")));
    }

    // --- delete ---

    void deleteTemplate_data()
    {
        // The answers go to delete's two questions in order. After a "no" the second question is
        // not asked.
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<int>("deleted");
        // Two yes answers delete the one template selected.
        QTest::newRow("yes, yes") << QList<bool>{true, true} << 1;
        QTest::newRow("no") << QList<bool>{false} << 0;
        QTest::newRow("yes, no") << QList<bool>{true, false} << 0;
    }

    // 1002 is a second rich template that must survive. Its O'K twin, 1001, tests names with a
    // quote in the confirmation text and in the saved-bill lookup.
    void deleteTemplate()
    {
        QFETCH(QList<bool>, answers);
        QFETCH(int, deleted);
        Fixture f;
        QVERIFY(f.open());
        QVERIFY(addRichTemplate(f, 1001, QStringLiteral("O'K"), QStringLiteral("kdd1001.jpg")));
        QVERIFY(addRichTemplate(f, 1002, QStringLiteral("留"), QStringLiteral("kdd1002.jpg")));
        // A saved waybill that names the template by its full name. It must still be there after
        // the delete.
        QVERIFY(f.data.exec(QStringLiteral("insert into DataKDDTable (模板种类) values (?)"),
                            {QStringLiteral("快递单（O'K）")}));
        for (bool a : answers)
            f.data.dialogs.answers << a;

        QCOMPARE(f.mgmt->deleteTemplates({1001}), deleted);

        QStringList expected{QStringLiteral("确认要删除选中的模板吗?删除的模板无法找回，如果暂时不用，可先设置为隐藏。")};
        // The second question, which names the template, is asked only after a yes to the first.
        if (answers.first())
            expected << QStringLiteral("确认删除票据模板【快递单（O'K）】吗？");
        // The total message is shown even when nothing was deleted, here with a count of 0.
        expected << QStringLiteral("共删除 %1 个模板！").arg(deleted);
        QCOMPARE(f.data.dialogs.texts(), expected);
        // left is 1 when the template must still exist. Each rich template owns two print items
        // and two configuration entries, hence left * 2.
        const int left = deleted ? 0 : 1;
        QCOMPARE(f.count(QStringLiteral("CKTypeTable"), 1001), left);
        QCOMPARE(f.count(QStringLiteral("ckControl"), 1001), left * 2);
        QCOMPARE(f.count(QStringLiteral("DMTable"), 1001), left * 2);
        // The deleted template's picture goes with it, and is kept when the delete is declined.
        QCOMPARE(f.pictureExists(QStringLiteral("kdd1001.jpg")), bool(left));
        // The other template and the saved bill stay.
        QCOMPARE(f.count(QStringLiteral("ckControl"), 1002), 2);
        QCOMPARE(f.count(QStringLiteral("DMTable"), 1002), 2);
        QVERIFY(f.pictureExists(QStringLiteral("kdd1002.jpg")));
        QCOMPARE(f.data.scalar(QStringLiteral("select count(*) from DataKDDTable where 模板种类=?"),
                               {QStringLiteral("快递单（O'K）")})
                     .toInt(),
                 1);
    }

    // Both templates name shared.jpg, so deleting one must keep the file that the other still
    // uses.
    void deleteKeepsSharedPicture()
    {
        Fixture f;
        QVERIFY(f.open());
        QVERIFY(addRichTemplate(f, 1001, QStringLiteral("甲"), QStringLiteral("shared.jpg")));
        QVERIFY(addRichTemplate(f, 1002, QStringLiteral("乙"), QStringLiteral("shared.jpg")));
        f.data.dialogs.answers << true << true;
        // The delete itself succeeds for the one template selected, so it is the picture alone
        // that is kept.
        QCOMPARE(f.mgmt->deleteTemplates({1001}), 1);
        QVERIFY(f.pictureExists(QStringLiteral("shared.jpg")));
    }

    // --- rename ---

    void rename_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QStringList>("messages");
        // The answer is cleaned before use: " 新 名(1)" becomes 新名1, and the kind stays in front of
        // it.
        QTest::newRow("renamed") << QStringLiteral(" 新 名(1)") << QStringLiteral("快递单（新名1）")
                                 << QStringList{QStringLiteral("重名名成功~")};
        // A hidden template's name is refused. This message reads differently from the clone's and
        // must match exactly.
        QTest::newRow("hidden name")
            << QStringLiteral("藏") << QStringLiteral("快递单（O'K）")
            << QStringList{QStringLiteral("模板名字已经存在,请确认是否输入了重复的名字或者改模版正被隐藏。")};
        // A lone quote cleans to nothing, so the rename is refused and the old name stays.
        QTest::newRow("nothing left") << QStringLiteral("'") << QStringLiteral("快递单（O'K）")
                                      << QStringList{QStringLiteral("输入了无效的字符(引号\\?\\*\\(\\)\\%)!")};
        // Giving back the current name changes nothing and shows no message.
        QTest::newRow("unchanged") << QStringLiteral("O'K") << QStringLiteral("快递单（O'K）") << QStringList{};
    }

    // Two waybill templates are set up: the one to rename, and a hidden one whose name the "hidden
    // name" row tries to take.
    void rename()
    {
        QFETCH(QString, answer);
        QFETCH(QString, fullName);
        QFETCH(QStringList, messages);
        Fixture f;
        QVERIFY(f.open());
        QVERIFY(addTemplate(f.data, {.id = 1001, .kind = waybill, .name = QStringLiteral("O'K")}));
        QVERIFY(addTemplate(f.data, {.id = 1002, .kind = waybill, .name = QStringLiteral("藏"),
                                     .visible = marker::hidden}));
        f.data.dialogs.inputs.enqueue(answer);

        // The result is not checked here; the stored names and the shown messages tell the
        // outcome.
        f.mgmt->renameTemplate(1001);

        QCOMPARE(f.value(1001, QStringLiteral("TypeName")), fullName);
        QCOMPARE(f.value(1001, QStringLiteral("TypeFirstName")), waybill);
        // The prompt's caption proposes the current short name, which keeps its quote.
        QCOMPARE(f.data.dialogs.shown.first().caption, QStringLiteral("O'K|string"));
        QCOMPARE(f.data.dialogs.texts().mid(1), messages);
    }

    // The row is inserted with only TypeName and Visiable set, so the kind and short name must
    // come from the full name.
    void renameProposesDisplayName()
    {
        Fixture f;
        QVERIFY(f.open());
        // An older row without its kind: the kind still comes from the full name.
        QVERIFY(f.data.exec(QStringLiteral("insert into CKTypeTable (CheckTypeID,TypeName,Visiable) values (7,?,?)"),
                            {QStringLiteral("快递单（顺丰）"), marker::enabled}));
        f.data.dialogs.inputs.enqueue(QStringLiteral("中通"));
        QVERIFY(f.mgmt->renameTemplate(7));
        // This prompt ends in an ASCII colon, while the clone prompt ends in a full-width one, and
        // both are compared exactly.
        QCOMPARE(f.data.dialogs.shown.first().text, QStringLiteral("输入新模板名(15个汉字以内):"));
        // The proposal 顺丰 is the part inside the full name's full-width parentheses.
        QCOMPARE(f.data.dialogs.shown.first().caption, QStringLiteral("顺丰|string"));
        // After the rename, TypeFirstName, TypeDescribe and TypeName are all filled from the kind
        // and the new name.
        QCOMPARE(f.value(7, QStringLiteral("TypeDescribe")), QStringLiteral("中通"));
        QCOMPARE(f.value(7, QStringLiteral("TypeFirstName")), waybill);
        QCOMPARE(f.value(7, QStringLiteral("TypeName")), QStringLiteral("快递单（中通）"));
    }

    // --- cache reset ---

    void resetCache()
    {
        // 1001 is a rich template whose kind has a dictionary, and it must survive the reset.
        Fixture f;
        QVERIFY(f.open());
        QVERIFY(addRichTemplate(f, 1001, QStringLiteral("用"), QStringLiteral("kdd1001.jpg")));
        // A template of a kind without a dictionary, with its items and entries.
        QVERIFY(addTemplate(f.data, {.id = 1002, .kind = QStringLiteral("废单"), .name = QStringLiteral("旧")}));
        QVERIFY(test::addItem(f.data, {.templateId = 1002, .name = QStringLiteral("ZDSKR")}));
        QVERIFY(f.data.exec(QStringLiteral("insert into DMTable (CheckTypeId,DMName,DMValue) values (1002,'a','b')")));
        // A print item of a field no dictionary has, and one of a known field in lower case.
        QVERIFY(test::addItem(f.data, {.templateId = 1001, .name = QStringLiteral("ZDGONE")}));
        // Together these give 1001 four items, and three must remain. printItems of 2 counts
        // 1002's item and one of 1001's items.
        QVERIFY(test::addItem(f.data, {.templateId = 1001, .name = QStringLiteral("zdskr")}));
        // Entries with CheckTypeId 0 belong to no template, and the reset must leave their number
        // unchanged.
        const int shared = f.data.scalar(QStringLiteral("select count(*) from DMTable where CheckTypeId=0")).toInt();
        // Two system pictures, one used picture, the picture of the template that goes, and one
        // that no template names.
        for (const char *name : {"Sys_boot.jpg", "sys_bg.jpg", "kdd1001.jpg", "kdd1002.jpg", "kdd9.jpg"})
            QVERIFY(f.writePicture(QLatin1String(name)));

        QString error;
        // Failures are reported through the error text; an empty error means the reset succeeded.
        const TemplateManagement::CacheReset removed = f.mgmt->resetCache(&error);

        QCOMPARE(error, QString());
        QCOMPARE(removed.templates, 1);
        QCOMPARE(removed.printItems, 2);
        QCOMPARE(removed.entries, 1);
        // The reset clears IniFile on the templates it keeps.
        QCOMPARE(f.value(1001, QStringLiteral("IniFile")), QString());
        QCOMPARE(f.count(QStringLiteral("CKTypeTable"), 1002), 0);
        QCOMPARE(f.count(QStringLiteral("ckControl"), 1002), 0);
        QCOMPARE(f.count(QStringLiteral("ckControl"), 1001), 3);
        QCOMPARE(f.count(QStringLiteral("DMTable"), 1001), 2);
        // Only 1002's single entry is removed, so the shared entries keep their count.
        QCOMPARE(f.data.scalar(QStringLiteral("select count(*) from DMTable where CheckTypeId=0")).toInt(), shared);
        for (const char *kept : {"Sys_boot.jpg", "sys_bg.jpg", "kdd1001.jpg"})
            QVERIFY2(f.pictureExists(QLatin1String(kept)), kept);
        // Removed pictures must be gone from disk and also listed in the result.
        for (const char *gone : {"kdd1002.jpg", "kdd9.jpg"}) {
            QVERIFY2(!f.pictureExists(QLatin1String(gone)), gone);
            QVERIFY(removed.pictures.contains(QLatin1String(gone)));
        }
    }

    // A trigger refuses deletes from DMTable. The reset must then undo all its table changes and
    // report the error.
    void resetCacheFailsWhole()
    {
        Fixture f;
        QVERIFY(f.open());
        QVERIFY(addRichTemplate(f, 1001, QStringLiteral("用"), QStringLiteral("kdd1001.jpg")));
        QVERIFY(addTemplate(f.data, {.id = 1002, .kind = QStringLiteral("废单"), .name = QStringLiteral("旧")}));
        QVERIFY(f.data.exec(QStringLiteral("insert into DMTable (CheckTypeId,DMName,DMValue) values (1002,'a','b')")));
        // The trigger makes removing 1002's entry fail after the reset has begun.
        QVERIFY(f.data.exec(
            QStringLiteral("create trigger stop before delete on DMTable begin select raise(abort,'stop'); end")));
        QVERIFY(f.writePicture(QStringLiteral("kdd9.jpg")));
        const QStringList before = f.snapshot();

        QString error;
        const TemplateManagement::CacheReset removed = f.mgmt->resetCache(&error);

        // The error starts with the fixed failure text and carries the database's own words.
        QVERIFY(error.startsWith(QStringLiteral("清除软件缓存失败！")));
        QVERIFY(error.contains(QLatin1String("stop")));
        QCOMPARE(f.snapshot(), before);
        // A failed reset reports no templates removed.
        QCOMPARE(removed.templates, 0);
        // The pictures are cleared all the same.
        QVERIFY(!f.pictureExists(QStringLiteral("kdd9.jpg")));
        QVERIFY(f.pictureExists(QStringLiteral("kdd1001.jpg")));
    }
};

// Runs the tests without a GUI application; all dialogs go through the fixture's queued inputs and
// answers.
QTEST_GUILESS_MAIN(TestTemplatesManagement)
#include "test_templates_management.moc"
