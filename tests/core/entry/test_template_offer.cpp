// What an open bill window shows after the templates changed: the template in
// use while it is enabled, else the kind's enabled default, else its first
// enabled template, with the message that tells the user.

#include "entry/TemplateOffer.h"
#include "support/TemplateFixture.h"
#include "templates/TemplateCatalog.h"

#include <QTest>

using namespace moque;
using test::addTemplate;
namespace marker = templates::marker;

class TestTemplateOffer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row names the template in use, one SQL change applied after the catalog is built (empty
    // for none) and the expected id, name and message; an empty message means the change needs no
    // telling. In "the default hidden", 1001 is gone and no other default exists, so 1002 is
    // offered as the first enabled template by number. In "none enabled" the update has no where
    // clause, so every template of every kind is hidden and id 0 comes back with an empty name.
    void offer_data()
    {
        QTest::addColumn<int>("inUse");
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("still enabled") << 1002 << "" << 1002 << "乙" << "";
        QTest::newRow("renamed") << 1002 << "update CKTypeTable set TypeDescribe='丁' where CheckTypeID=1002" << 1002
                                 << "丁" << "";
        QTest::newRow("hidden") << 1002 << "update CKTypeTable set Visiable='停用隐藏' where CheckTypeID=1002"
                                << 1001 << "甲" << "模板【乙】已被隐藏或删除，已换用默认模板【甲】";
        QTest::newRow("deleted") << 1002 << "delete from CKTypeTable where CheckTypeID=1002" << 1001 << "甲"
                                 << "模板【乙】已被隐藏或删除，已换用默认模板【甲】";
        QTest::newRow("the default hidden")
            << 1001 << "update CKTypeTable set Visiable='停用隐藏' where CheckTypeID=1001" << 1002 << "乙"
            << "模板【甲】已被隐藏或删除，已换用模板【乙】";
        QTest::newRow("moved to another kind")
            << 1002 << "update CKTypeTable set TypeFirstName='快递单' where CheckTypeID=1002" << 1001 << "甲"
            << "模板【乙】已被隐藏或删除，已换用默认模板【甲】";
        QTest::newRow("none enabled") << 1002 << "update CKTypeTable set Visiable='停用隐藏'" << 0 << ""
                                      << "模板【乙】已被隐藏或删除，已没有启用的测试单模板！";
    }
    // Builds the same five templates for each row: 丙 hidden, 甲 the common default, 乙 and 戊 plain,
    // and 顺丰 of another kind, which must never be offered for the test kind.
    void offer()
    {
        QFETCH(int, inUse);
        QFETCH(QString, change);
        QFETCH(int, shown);
        QFETCH(QString, name);
        QFETCH(QString, message);
        test::TestData data;
        // The hidden template comes first by number: the default is chosen before it.
        QVERIFY(test::openWithoutTemplates(data));
        QVERIFY(addTemplate(data, {.id = 1000, .name = QStringLiteral("丙"), .visible = marker::hidden}));
        QVERIFY(addTemplate(data, {.id = 1001, .name = QStringLiteral("甲"), .isDefault = marker::isDefault,
                                   .isCommon = marker::common}));
        QVERIFY(addTemplate(data, {.id = 1002, .name = QStringLiteral("乙")}));
        QVERIFY(addTemplate(data, {.id = 1003, .name = QStringLiteral("戊")}));
        QVERIFY(addTemplate(data, {.id = 999, .kind = QStringLiteral("快递单"), .name = QStringLiteral("顺丰")}));
        templates::TemplateCatalog catalog(data.db(), data.dialogs, data.core->store());
        // Taken before the change, because after a delete the catalog no longer holds the name the
        // user saw, and each message names the template as it was shown.
        const QString shownBefore = catalog.displayNameById(inUse);
        if (!change.isEmpty())
            QVERIFY(data.exec(change));

        const entry::TemplateOffer offer = entry::templateOffer(catalog, test::testKind, inUse, shownBefore);
        QCOMPARE(offer.templateId, shown);
        QCOMPARE(offer.templateName, name);
        QCOMPARE(offer.message, message);
        // The offer's lists must equal the catalog's lists read after the change, so hidden
        // templates such as 丙 stay out of them.
        QCOMPARE(offer.names, catalog.displayNames(test::testKind));
        QCOMPARE(offer.commonNames, catalog.commonDisplayNames(test::testKind));
        QVERIFY(!offer.names.contains(QStringLiteral("丙")));
        // The offer reports only through its message; no dialog may have been opened.
        QVERIFY(data.dialogs.shown.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestTemplateOffer)
#include "test_template_offer.moc"
