// The template catalogue: default, common and named lookups, kinds from full
// names, the type codes, new numbers, history lists and the repair of older
// data files.

#include "support/TemplateFixture.h"
#include "templates/TemplateCatalog.h"

#include <QTest>

using namespace moque;
using templates::TemplateCatalog;
using test::addTemplate;
using test::TemplateSpec;
using test::testKind;
namespace marker = templates::marker;

namespace {

// Builds a new catalogue over the test data each time it is called, so every call sees the tables
// as they stand at that moment.
TemplateCatalog catalogOf(test::TestData &data)
{
    return TemplateCatalog(data.db(), data.dialogs, data.core->store());
}

// Dialog text expected when the kind has no template marked default.
const QString noDefaultText = QStringLiteral("没有设定默认的测试单,请到【系统管理】-【模板管理】，设定!");
// Dialog text expected when the kind has no enabled template either.
const QString noneEnabledText = QStringLiteral("没有找到任何启用的【测试单】模板！");

} // namespace

class TestTemplatesCatalog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // --- defaultTemplateId ---

    void defaultTemplate_data()
    {
        // Each template: "number visibility default", in insertion order.
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QStringList>("messages");

        // All templates are hidden and none is default: the result is -1, and both messages appear
        // in this order.
        QTest::newRow("all hidden, none default")
            << QStringList{"1001 停用隐藏 0", "1002 停用隐藏 0"} << -1 << QStringList{noDefaultText, noneEnabledText};
        // A template marked default is returned even when it is hidden, and no message is shown.
        QTest::newRow("hidden default still wins")
            << QStringList{"1001 启用 0", "1002 停用隐藏 默认"} << 1002 << QStringList{};
        // 1004 is inserted first, yet 1003 is expected. Of the two defaults, the lower number
        // wins, not the earlier insertion.
        QTest::newRow("two defaults: the first row")
            << QStringList{"1004 启用 默认", "1003 启用 默认"} << 1003 << QStringList{};
        // With no default, 1005 is skipped as hidden and 1006 beats 1007. Only the no-default
        // message is shown.
        QTest::newRow("no default: lowest enabled")
            << QStringList{"1007 启用 0", "1005 停用隐藏 0", "1006 启用 0"} << 1006 << QStringList{noDefaultText};
        // An empty table gives -1 with the same two messages as the all-hidden case.
        QTest::newRow("no template at all") << QStringList{} << -1 << QStringList{noDefaultText, noneEnabledText};
    }

    void defaultTemplate()
    {
        QFETCH(QStringList, rows);
        QFETCH(int, expected);
        QFETCH(QStringList, messages);
        test::TestData data;
        QVERIFY(test::openWithoutTemplates(data));
        for (const QString &row : rows) {
            // Every row string must hold exactly three space-separated fields: the number, the
            // visibility marker and the default marker.
            const QStringList p = row.split(QLatin1Char(' '));
            QVERIFY(addTemplate(data, {.id = p[0].toInt(), .name = QStringLiteral("T") + p[0], .visible = p[1],
                                       .isDefault = p[2]}));
        }
        // A default template of another kind must not be taken.
        QVERIFY(addTemplate(data, {.id = 1000, .kind = QStringLiteral("快递单"), .name = QStringLiteral("顺丰"),
                                   .isDefault = marker::isDefault}));

        // The default template of the other kind, 1000, is never the answer. The dialog texts are
        // compared in the order they were shown.
        QCOMPARE(catalogOf(data).defaultTemplateId(testKind), expected);
        QCOMPARE(data.dialogs.texts(), messages);
    }

    // --- commonDisplayNames ---

    void commonListPutsDefaultFirst()
    {
        test::TestData data;
        QVERIFY(test::openWithoutTemplates(data));
        QVERIFY(addTemplate(data, {.id = 1001, .name = QStringLiteral("甲"), .isCommon = marker::common}));
        QVERIFY(addTemplate(data, {.id = 1002, .name = QStringLiteral("乙")}));
        QVERIFY(addTemplate(data, {.id = 1003, .name = QStringLiteral("丙"), .visible = marker::hidden,
                                   .isCommon = marker::common}));
        QVERIFY(addTemplate(data, {.id = 1004, .name = QStringLiteral("丁"), .isCommon = marker::common}));
        QVERIFY(addTemplate(data, {.id = 1005, .name = QStringLiteral("戊"), .isDefault = marker::isDefault,
                                   .isCommon = marker::common}));
        QVERIFY(addTemplate(data, {.id = 1006, .kind = QStringLiteral("快递单"), .name = QStringLiteral("己"),
                                   .isCommon = marker::common}));

        TemplateCatalog catalog = catalogOf(data);
        // 戊 comes first as the default, then the other common, visible templates by number. 丙 is
        // hidden, 乙 is not common and 己 is of another kind.
        QCOMPARE(catalog.commonDisplayNames(testKind),
                 (QStringList{QStringLiteral("戊"), QStringLiteral("甲"), QStringLiteral("丁")}));
        // An empty kind gives an empty list and shows no dialog.
        QVERIFY(catalog.commonDisplayNames(QString()).isEmpty());
        QVERIFY(data.dialogs.shown.isEmpty());
    }

    void commonListWithoutIsCommonColumn()
    {
        test::TestData data;
        QVERIFY(test::openWithoutTemplates(data));
        QVERIFY(addTemplate(data, {.id = 1001, .name = QStringLiteral("甲"), .isCommon = marker::common}));
        // Drops IsCommon to act as an older data file. The lookup then returns nothing and asks
        // for an upgrade instead of failing on the missing column.
        QVERIFY(data.exec(QStringLiteral("alter table CKTypeTable drop column IsCommon")));

        QVERIFY(catalogOf(data).commonDisplayNames(testKind).isEmpty());
        QCOMPARE(data.dialogs.texts(), QStringList{QStringLiteral("数据文件来自旧版本，请先升级（帮助 → 升级）！")});
    }

    // --- lookups by name ---

    void idByKindAndDisplayName()
    {
        test::TestData data;
        QVERIFY(test::openWithoutTemplates(data));
        QVERIFY(addTemplate(data, {.id = 1001, .name = QStringLiteral("圆通")}));
        // An older template without its kind, found through its full name.
        QVERIFY(addTemplate(data, {.id = 1002, .kind = QString(), .name = QStringLiteral("旧版")}));
        // 1002 has no stored kind. It can only be matched through its full name in the form
        // "kind（name）".
        QVERIFY(data.exec(QStringLiteral("update CKTypeTable set TypeName=? where CheckTypeID=1002"),
                          {QStringLiteral("测试单（旧版）")}));

        TemplateCatalog catalog = catalogOf(data);
        QCOMPARE(catalog.idByName(testKind, QStringLiteral("圆通")), 1001);
        QCOMPARE(catalog.idByName(testKind, QStringLiteral("旧版")), 1002);
        // Lookups that find nothing return 0. The last check shows the kind must match as well as
        // the name.
        QCOMPARE(catalog.idByName(testKind, QStringLiteral("没有")), 0);
        QCOMPARE(catalog.idByName(QStringLiteral("快递单"), QStringLiteral("圆通")), 0);
    }

    void quoteAndPercentAreJustCharacters()
    {
        test::TestData data;
        QVERIFY(test::openWithoutTemplates(data));
        // Holds a quote and a percent sign, so the tests can show that neither is treated as SQL
        // syntax or as a LIKE wildcard.
        const QString odd = QStringLiteral("O'Neil%速递");
        QVERIFY(addTemplate(data, {.id = 1001, .name = odd}));
        QVERIFY(addTemplate(data, {.id = 1002, .name = QStringLiteral("O'Neil")}));

        TemplateCatalog catalog = catalogOf(data);
        QString error;
        // A lookup that succeeds leaves the error text empty.
        QVERIFY(catalog.exists(testKind, odd, &error));
        QVERIFY(error.isEmpty());
        QCOMPARE(catalog.idByName(testKind, odd), 1001);
        // idByFullName returns the number as text. It returns "0" when nothing matches.
        QCOMPARE(catalog.idByFullName(QStringLiteral("测试单（O'Neil%速递）")), QStringLiteral("1001"));
        QCOMPARE(catalog.idByName(testKind, QStringLiteral("O'Neil")), 1002);
        // "%" matches only itself.
        QVERIFY(!catalog.exists(testKind, QStringLiteral("%"), &error));
        // "O'Neil%" does not match "O'Neil" or "O'Neil%速递", so there is no prefix matching. A
        // plain miss leaves error empty.
        QVERIFY(!catalog.exists(testKind, QStringLiteral("O'Neil%"), &error));
        QCOMPARE(catalog.idByFullName(QStringLiteral("测试单（%）")), QStringLiteral("0"));
        QVERIFY(error.isEmpty());
    }

    void namesById()
    {
        test::TestData data;
        QVERIFY(test::openWithoutTemplates(data));
        QVERIFY(addTemplate(data, {.id = 1001, .name = QStringLiteral("圆通")}));
        // HVPrint set to 1 on 1001 only. orientationText returns that column as text, with "0" for
        // 1002.
        QVERIFY(data.exec(QStringLiteral("update CKTypeTable set HVPrint=1 where CheckTypeID=1001")));
        QVERIFY(addTemplate(data, {.id = 1002, .name = QStringLiteral("申通")}));

        TemplateCatalog catalog = catalogOf(data);
        QCOMPARE(catalog.fullNameById(1001), QStringLiteral("测试单（圆通）"));
        QCOMPARE(catalog.displayNameById(1001), QStringLiteral("圆通"));
        QCOMPARE(catalog.orientationText(1001), QStringLiteral("1"));
        QCOMPARE(catalog.orientationText(1002), QStringLiteral("0"));
        QCOMPARE(catalog.fullNameById(999), QString());
        QCOMPARE(catalog.displayNameById(999), QString());
        // An unknown number gives empty strings from every by-number lookup.
        QCOMPARE(catalog.orientationText(999), QString());
        QCOMPARE(catalog.idByFullName(QStringLiteral("测试单（没有）")), QStringLiteral("0"));
    }

    // --- kindById ---

    void kindById_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QString>("expected");

        // A stored kind wins over anything in the full name.
        QTest::newRow("kind stored") << QStringLiteral("快递单") << QStringLiteral("别的（x）") << QStringLiteral("快递单");
        QTest::newRow("half-width parenthesis")
            << QString() << QStringLiteral("快递单(顺丰)") << QStringLiteral("快递单");
        // The full-width parenthesis is looked for first. The kind is the text before it, so
        // "快递单(a)" keeps its half-width part.
        QTest::newRow("full-width before half-width")
            << QString() << QStringLiteral("快递单(a)（b）") << QStringLiteral("快递单(a)");
        // With no parenthesis, the whole full name is the kind.
        QTest::newRow("no parenthesis") << QString() << QStringLiteral("快递单") << QStringLiteral("快递单");
    }

    void kindById()
    {
        QFETCH(QString, kind);
        QFETCH(QString, fullName);
        QFETCH(QString, expected);
        test::TestData data;
        QVERIFY(test::openWithoutTemplates(data));
        QVERIFY(data.exec(QStringLiteral("insert into CKTypeTable (CheckTypeID,TypeName,TypeFirstName) values (1001,?,?)"),
                          {fullName, kind}));
        TemplateCatalog catalog = catalogOf(data);
        QCOMPARE(catalog.kindById(1001), expected);
        QCOMPARE(catalog.kindById(1002), QString());
    }

    void kindColumnAddedToOlderDataFile()
    {
        test::TestData data;
        QVERIFY(test::openWithoutTemplates(data));
        QVERIFY(addTemplate(data, {.id = 1001, .kind = QStringLiteral("快递单"), .name = QStringLiteral("顺丰")}));
        QVERIFY(data.exec(QStringLiteral("insert into CKTypeTable (CheckTypeID,TypeName) values (1002,?)"),
                          {QStringLiteral("普通发票收据(通用)")}));
        // Drops TypeFirstName to act as a data file made before the kind column existed.
        QVERIFY(data.exec(QStringLiteral("alter table CKTypeTable drop column TypeFirstName")));

        TemplateCatalog catalog = catalogOf(data);
        // The first lookup of 1001 returns empty. By the time of the select below, the column
        // exists again and 1001's row holds "快递单", taken from its full name "快递单（顺丰）".
        QCOMPARE(catalog.kindById(1001), QString());
        QCOMPARE(data.scalar(QStringLiteral("select TypeFirstName from CKTypeTable where CheckTypeID=1001")).toString(),
                 QStringLiteral("快递单"));
        // 1002 was stored with only a half-width full name. Its kind is the text before "(".
        QCOMPARE(catalog.kindById(1002), QStringLiteral("普通发票收据"));
        QVERIFY(data.dialogs.shown.isEmpty());
    }

    // --- lists ---

    void templateLists()
    {
        test::TestData data;
        QVERIFY(test::openWithoutTemplates(data));
        QVERIFY(addTemplate(data, {.id = 1001, .name = QStringLiteral("b")}));
        QVERIFY(addTemplate(data, {.id = 1002, .name = QStringLiteral("a")}));
        QVERIFY(addTemplate(data, {.id = 1003, .name = QStringLiteral("c"), .visible = marker::hidden}));
        QVERIFY(addTemplate(data, {.id = 1004, .kind = QStringLiteral("快递单"), .name = QStringLiteral("z")}));

        TemplateCatalog catalog = catalogOf(data);
        // Only visible templates of the kind are listed, in name order: "a" (1002) comes before
        // "b" (1001). Hidden "c" and the other kind's "z" are left out.
        QCOMPARE(catalog.displayNames(testKind), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        QCOMPARE(catalog.fullNames(testKind),
                 (QStringList{QStringLiteral("测试单（a）"), QStringLiteral("测试单（b）")}));
        // An empty kind lists the full names of every kind's visible templates.
        QCOMPARE(catalog.fullNames(QString()),
                 (QStringList{QStringLiteral("快递单（z）"), QStringLiteral("测试单（a）"), QStringLiteral("测试单（b）")}));
        QVERIFY(data.dialogs.shown.isEmpty());

        // displayNames with an empty kind returns nothing and shows a message, whereas fullNames
        // accepts an empty kind.
        QVERIFY(catalog.displayNames(QString()).isEmpty());
        QCOMPARE(data.dialogs.texts(), QStringList{QStringLiteral("没有指定单据类型，无法调入确定的模板种类！")});
    }

    void kindsOfTheDictionary()
    {
        test::TestData data;
        QVERIFY(data.open());
        // Empties the field dictionary, so the catalogue starts with no kinds.
        QVERIFY(data.exec(QStringLiteral("delete from NameDict")));
        TemplateCatalog catalog = catalogOf(data);
        QCOMPARE(catalog.defaultKind(), QString());
        QVERIFY(catalog.kinds().isEmpty());

        QVERIFY(test::addField(data, QStringLiteral("ZDB"), 0, 1, QStringLiteral("kind-b")));
        QVERIFY(test::addField(data, QStringLiteral("ZDA"), 0, 1, QStringLiteral("kind-a")));
        QVERIFY(test::addField(data, QStringLiteral("ZDC"), 0, 1, QStringLiteral("kind-b")));
        // Fields of kind-b and kind-a are added. The test expects kind-b as the default kind and
        // both kinds listed once, in ascending order.
        QCOMPARE(catalog.defaultKind(), QStringLiteral("kind-b"));
        QCOMPARE(catalog.kinds(), (QStringList{QStringLiteral("kind-a"), QStringLiteral("kind-b")}));
    }

    void wholeRows()
    {
        test::TestData data;
        QVERIFY(test::openWithoutTemplates(data));
        QVERIFY(addTemplate(data, {.id = 1003, .name = QStringLiteral("c"), .isDefault = marker::isDefault}));
        QVERIFY(addTemplate(data, {.id = 1001, .kind = QStringLiteral("快递单"), .name = QStringLiteral("a")}));
        QVERIFY(addTemplate(data, {.id = 1002, .name = QStringLiteral("b")}));
        // Sets offsets, paper width and image on 1003 only. No paper height is set, and
        // effectivePaperHeight is expected to give 1270.
        QVERIFY(data.exec(QStringLiteral("update CKTypeTable set XMove=-5,YMove=7,PWidth=2000,ImgFile='x.jpg' "
                                         "where CheckTypeID=1003")));

        TemplateCatalog catalog = catalogOf(data);
        const auto row = catalog.templateById(1003);
        QVERIFY(row.has_value());
        QCOMPARE(row->fullName, QStringLiteral("测试单（c）"));
        QCOMPARE(row->kind, testKind);
        QCOMPARE(row->displayName, QStringLiteral("c"));
        QCOMPARE(row->xMove, -5);
        QCOMPARE(row->yMove, 7);
        QCOMPARE(row->paperWidth, 2000);
        QCOMPARE(row->effectivePaperHeight(), 1270);
        QCOMPARE(row->imageFile, QStringLiteral("x.jpg"));
        QCOMPARE(row->isDefault, marker::isDefault);
        QVERIFY(!catalog.templateById(999).has_value());

        const auto byName = catalog.templateByFullName(QStringLiteral("测试单（b）"));
        QVERIFY(byName.has_value());
        QCOMPARE(byName->id, 1002);
        // A full name without the bracketed part matches no row.
        QVERIFY(!catalog.templateByFullName(QStringLiteral("测试单")).has_value());

        QList<int> order;
        for (const auto &t : catalog.allTemplates())
            order << t.id;
        // The templates were inserted as 1003, 1001, 1002, but allTemplates returns them ordered
        // by number.
        QCOMPARE(order, (QList<int>{1001, 1002, 1003}));
    }

    // --- numbers, offsets, errors ---

    void nextTemplateNumber()
    {
        test::TestData data;
        QVERIFY(test::openWithoutTemplates(data));
        TemplateCatalog catalog = catalogOf(data);
        // An empty table gives "1".
        QCOMPARE(catalog.newTemplateId(), QStringLiteral("1"));
        QVERIFY(addTemplate(data, {.id = 1436, .name = QStringLiteral("a")}));
        QVERIFY(addTemplate(data, {.id = 7, .name = QStringLiteral("b")}));
        // The next number is the highest number plus one: 1436 becomes 1437. The lower 7 has no
        // effect, so this is not a count of rows.
        QCOMPARE(catalog.newTemplateId(), QStringLiteral("1437"));
    }

    void offsetOfTheKind()
    {
        test::TestData data;
        QVERIFY(test::openWithoutTemplates(data));
        // Ordered by IsCommon, then IsDefault: 否 sorts before 是, "0" before 默认.
        QVERIFY(addTemplate(data, {.id = 1001, .name = QStringLiteral("a"), .isDefault = marker::isDefault,
                                   .isCommon = marker::common}));
        QVERIFY(addTemplate(data, {.id = 1002, .name = QStringLiteral("b"), .isCommon = marker::notCommon}));
        // Each template's offset comes from its number: 1001 gets (1, -1) and 1002 gets (2, -2).
        QVERIFY(data.exec(QStringLiteral("update CKTypeTable set XMove=CheckTypeID-1000, YMove=-(CheckTypeID-1000)")));

        TemplateCatalog catalog = catalogOf(data);
        // Starting at 99 shows that the call overwrites both values.
        int x = 99;
        int y = 99;
        QString error;
        QVERIFY(catalog.userOffset(testKind, x, y, &error));
        // 1002 is not common, so it sorts first, and its offsets (2, -2) are the ones taken.
        QCOMPARE(x, 2);
        QCOMPARE(y, -2);
        // A kind with no template returns false and leaves error empty, so a missing template is
        // not treated as an engine error.
        QVERIFY(!catalog.userOffset(QStringLiteral("快递单"), x, y, &error));
        QVERIFY(error.isEmpty());
    }

    void engineErrorsCarryTheirPrefix()
    {
        test::TestData data;
        QVERIFY(test::openWithoutTemplates(data));
        // Dropping the main table makes every query fail, so each method's error path can be
        // checked.
        QVERIFY(data.exec(QStringLiteral("drop table CKTypeTable")));
        TemplateCatalog catalog = catalogOf(data);

        QString error;
        QVERIFY(!catalog.exists(testKind, QStringLiteral("a"), &error));
        QVERIFY2(error.startsWith(QStringLiteral("CheckTypeExists:")) && error.contains(QStringLiteral("CKTypeTable"),
                                                                                       Qt::CaseInsensitive),
                 qPrintable(error));
        // The error is cleared between calls so each check sees only the text from the call just
        // made.
        error.clear();
        int x = 0;
        int y = 0;
        QVERIFY(!catalog.userOffset(testKind, x, y, &error));
        // The length check makes sure driver text follows the label, not just the label alone.
        QVERIFY2(error.startsWith(QStringLiteral("用户常用单据偏移参数获取失败!:")) && error.size() > 20,
                 qPrintable(error));
        error.clear();
        QCOMPARE(catalog.newTemplateId(&error), QString());
        QVERIFY2(error.startsWith(QStringLiteral("NewMaxCheckTypeId:")) && error.size() > 20, qPrintable(error));
        // Every failure in this test is reported through return values and error text; none shows
        // a dialog.
        QCOMPARE(catalog.orientationText(1), QString());
        QVERIFY(data.dialogs.shown.isEmpty());
    }

    // --- type codes ---

    void typeCodes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("code");
        // Unknown kinds, a kind with a trailing space and the empty kind all give an empty code.
        // Two different kinds share "fpiv".
        const char *table[][2] = {{"电汇单", "dhd"},      {"支票", "zp"},           {"进账单", "jzd"},
                                  {"汇票申请书", "hp"},   {"承兑汇票", "cdhp"},     {"缴款单", "jkd"},
                                  {"境外汇款申请书", "jwh"}, {"贷记凭证", "djpz"},   {"快递单", "kdd"},
                                  {"海关缴款单", "hgjkd"}, {"海关载货单", "hgzhd"}, {"普通发票收据", "fpiv"},
                                  {"发票及收据", "fpiv"},  {"货运发票", "hyfp"},     {"出口商品发票", "cksp"},
                                  {"国际货运发票", "ivIntel"}, {"定制单", "def"},    {"测试单", ""},
                                  {"快递单 ", ""},         {"", ""}};
        // The empty kind gets the row name "empty" because its own text is empty.
        for (const auto &row : table)
            QTest::newRow(row[0][0] ? row[0] : "empty") << QString::fromUtf8(row[0]) << QString::fromUtf8(row[1]);
    }

    void typeCodes()
    {
        QFETCH(QString, kind);
        QFETCH(QString, code);
        QCOMPARE(TemplateCatalog::typeCode(kind), code);
    }

    // --- history lists ---

    void historyLists()
    {
        test::TestData data;
        QVERIFY(data.open());
        const QString insert =
            QStringLiteral("insert into DataCheckReceipt (模板种类,票据编号,票据状态) values (?,?,?)");
        QVERIFY(data.exec(insert, {QStringLiteral("普通发票收据（a）"), QStringLiteral("001"), QStringLiteral("正常")}));
        QVERIFY(data.exec(insert, {QStringLiteral("普通发票收据（b）"), QStringLiteral("002"), QStringLiteral("作废")}));
        QVERIFY(data.exec(insert, {QStringLiteral("普通发票收据（a）"), QStringLiteral("003"), QStringLiteral("正常")}));
        // Same row as the one above, so the lists below can show that duplicates are returned
        // once.
        QVERIFY(data.exec(insert, {QStringLiteral("普通发票收据（a）"), QStringLiteral("003"), QStringLiteral("正常")}));

        TemplateCatalog catalog = catalogOf(data);
        // Sorted because the test does not rely on the order the catalogue returns.
        QStringList names = catalog.historyTemplateNames(QStringLiteral("DataCheckReceipt"));
        names.sort();
        QCOMPARE(names, (QStringList{QStringLiteral("普通发票收据（a）"), QStringLiteral("普通发票收据（b）")}));

        QStringList normal =
            catalog.billNumbers(QStringLiteral("DataCheckReceipt"), QStringLiteral("正常"), QStringLiteral("票据编号"));
        normal.sort();
        QCOMPARE(normal, (QStringList{QStringLiteral("001"), QStringLiteral("003")}));
        QStringList all =
            catalog.billNumbers(QStringLiteral("datacheckreceipt"), QString(), QStringLiteral("票据编号"));
        all.sort();
        QCOMPARE(all, (QStringList{QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("003")}));
        // A status containing quotes is matched as a plain value, so no row matches.
        QVERIFY(catalog.billNumbers(QStringLiteral("DataCheckReceipt"), QStringLiteral("正常' or '1'='1"),
                                        QStringLiteral("票据编号"))
                    .isEmpty());

        // Names outside the schema never reach the statement.
        QVERIFY(catalog.historyTemplateNames(QStringLiteral("DataCheckReceipt; drop table UserTable")).isEmpty());
        // A column text that is not a real column gives an empty list.
        QVERIFY(catalog.billNumbers(QStringLiteral("DataCheckReceipt"), QString(),
                                        QStringLiteral("票据编号 from UserTable --"))
                    .isEmpty());
        // UserTable still exists after both rejected calls.
        QVERIFY(data.scalar(QStringLiteral("select count(*) from UserTable")).isValid());
        QVERIFY(data.dialogs.shown.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestTemplatesCatalog)
#include "test_templates_catalog.moc"
