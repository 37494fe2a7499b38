// Applying a template cache to a window: controls found by name in any letter
// case, placed or hidden, and given their start values.

#include "support/TemplateFixture.h"
#include "support/Widgets.h"
#include "templates/PrintItemStore.h"
#include "templates/TemplateCache.h"
#include "templates/TemplateCatalog.h"
#include "ui/templates/FormPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

using namespace moque;
using test::addField;
using test::addItem;
using test::child;
using test::testKind;

namespace {

// A window's controls by component name in any letter case, as a window that
// keeps its controls by name answers.
ui::ControlLookup controlsOf(QWidget *window)
{
    // The lambda keeps the window pointer, so a null window answers nullptr for every name.
    // findChildren searches recursively, so controls inside pnlMain are found, and the first
    // case-insensitive match wins.
    return [window](const QString &name) -> QWidget * {
        if (!window)
            return nullptr;
        for (QWidget *w : window->findChildren<QWidget *>())
            if (w->objectName().compare(name, Qt::CaseInsensitive) == 0)
                return w;
        return nullptr;
    };
}

// An entry window whose controls carry field names in mixed letter case, some
// inside a frame, with a template whose cache places them.
struct PlacementFixture
{
    test::TestData data;
    std::unique_ptr<templates::TemplateCatalog> catalog;
    std::unique_ptr<templates::TemplateCache> cache;
    QWidget window;

    bool open()
    {
        // Template 1001 is the one whose cache every test opens.
        if (!test::openWithoutTemplates(data) || !test::addTemplate(data, {.id = 1001, .name = QStringLiteral("样张")}))
            return false;
        // ZDNOITEM is a field with no print item, so its control gets hidden. ZDOTHER further on
        // has an item but no field, so its control is left alone.
        for (const char *name : {"ZDSKR", "ZDHIDE", "ZDNOITEM", "DEFCHECK0", "DEFCHECK1", "ZDCOMBO", "ZDLIST",
                                 "ZDMEMO", "ZDLABEL"})
            if (!addField(data, QLatin1String(name)))
                return false;
        // The item name "zdskr", the field "ZDSKR" and the control "zdSKR" differ only in case, so
        // placing zdSKR needs case-blind matching at each step.
        const QList<test::ItemSpec> items{
            {.templateId = 1001, .name = QStringLiteral("zdskr"), .srcX = 120, .srcY = 45, .srcW = 200, .srcH = 24,
             .initValue = QStringLiteral("某公司")},
            {.templateId = 1001, .name = QStringLiteral("ZDHIDE"), .needShow = 0, .initValue = QStringLiteral("藏")},
            {.templateId = 1001, .name = QStringLiteral("DEFCHECK0"), .srcX = 300, .initValue = QStringLiteral("1")},
            {.templateId = 1001, .name = QStringLiteral("DEFCHECK1"), .srcX = 320},
            {.templateId = 1001, .name = QStringLiteral("ZDCOMBO"), .initValue = QStringLiteral("顺丰")},
            {.templateId = 1001, .name = QStringLiteral("ZDLIST"), .initValue = QStringLiteral("乙")},
            {.templateId = 1001, .name = QStringLiteral("ZDMEMO"), .initValue = QStringLiteral("多行")},
            {.templateId = 1001, .name = QStringLiteral("ZDLABEL"), .initValue = QStringLiteral("标题")},
            // Not a field of the kind: its control is left alone.
            {.templateId = 1001, .name = QStringLiteral("ZDOTHER"), .needShow = 0},
        };
        for (const test::ItemSpec &i : items)
            if (!addItem(data, i))
                return false;
        // The catalog and cache are built after all rows exist, so the cache file covers every
        // item.
        catalog = std::make_unique<templates::TemplateCatalog>(data.db(), data.dialogs, data.core->store());
        cache = std::make_unique<templates::TemplateCache>(*catalog, data.dialogs, data.core->dir());

        auto *frame = new QFrame(&window);
        frame->setObjectName(QStringLiteral("pnlMain"));
        // Every control starts at (1, 2, 3, 4), so an unchanged geometry shows the control was not
        // placed.
        addControl(new QLineEdit(frame), "zdSKR");
        addControl(new QLineEdit(&window), "ZDHIDE");
        addControl(new QLineEdit(&window), "zdNoItem");
        addControl(new QCheckBox(frame), "defCheck0");
        // Starts ticked to show that an empty start value keeps the tick.
        addControl(new QCheckBox(&window), "DEFCHECK1")->setChecked(true);
        auto *combo = addControl(new QComboBox(&window), "zdCombo");
        // The editable box lacks the start value in its list, while ZDLIST holds it at index 1.
        // Together they show both ways a start value is set.
        combo->setEditable(true);
        combo->addItems({QStringLiteral("申通"), QStringLiteral("圆通")});
        addControl(new QComboBox(&window), "ZDLIST")->addItems({QStringLiteral("甲"), QStringLiteral("乙"),
                                                                QStringLiteral("丙")});
        addControl(new QPlainTextEdit(&window), "zdMemo");
        addControl(new QLabel(&window), "zdLabel");
        // Given a text of its own so the test can see it was not overwritten.
        addControl(new QLineEdit(&window), "zdOther")->setText(QStringLiteral("原值"));
        return true;
    }

    // Returns the same pointer with its own type, so a caller can go on configuring the control.
    template<typename T>
    T *addControl(T *control, const char *name)
    {
        control->setObjectName(QLatin1String(name));
        control->setGeometry(1, 2, 3, 4);
        return control;
    }

    // A null file is passed through unchanged; nothingWithoutCache relies on it.
    void apply(const templates::TemplateCacheFile *file)
    {
        templates::PrintItemStore items(data.db());
        ui::placeControls(testKind, controlsOf(&window), file, items, data.dialogs);
    }
};

} // namespace

class TestTemplatesPlacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void controlsPlacedOrHidden_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<QRect>("geometry");

        QTest::newRow("shown at its place") << QStringLiteral("zdSKR") << false << QRect(120, 45, 200, 24);
        QTest::newRow("NeedShow 0") << QStringLiteral("ZDHIDE") << true << QRect(1, 2, 3, 4);
        QTest::newRow("no print item") << QStringLiteral("zdNoItem") << true << QRect(1, 2, 3, 4);
        QTest::newRow("tick box") << QStringLiteral("defCheck0") << false << QRect(300, 10, 50, 20);
        QTest::newRow("not a field of the kind") << QStringLiteral("zdOther") << false << QRect(1, 2, 3, 4);
    }

    void controlsPlacedOrHidden()
    {
        QFETCH(QString, control);
        QFETCH(bool, hidden);
        QFETCH(QRect, geometry);
        PlacementFixture f;
        QVERIFY(f.open());
        const auto file = f.cache->openCacheFile(1001);
        QVERIFY(file);
        f.apply(file.get());

        // Finds the control by its exact object name, as written in the data row.
        QWidget *w = child(&f.window, control.toLatin1().constData());
        QCOMPARE(w->isHidden(), hidden);
        QCOMPARE(w->geometry(), geometry);
        // Placing a valid cache must show no dialog.
        QVERIFY(f.data.dialogs.shown.isEmpty());
    }

    void startValues()
    {
        PlacementFixture f;
        QVERIFY(f.open());
        // The unticked box, its field and an item with no start value are added before the cache
        // file is opened, so the cache includes them.
        auto *unticked = new QCheckBox(&f.window);
        unticked->setObjectName(QStringLiteral("DEFCHECK2"));
        QVERIFY(addField(f.data, QStringLiteral("DEFCHECK2")));
        QVERIFY(addItem(f.data, {.templateId = 1001, .name = QStringLiteral("DEFCHECK2")}));
        const auto file = f.cache->openCacheFile(1001);
        f.apply(file.get());

        QCOMPARE(child<QLineEdit>(&f.window, "zdSKR")->text(), QStringLiteral("某公司"));
        QCOMPARE(child<QLineEdit>(&f.window, "ZDHIDE")->text(), QStringLiteral("藏"));
        QVERIFY(child<QCheckBox>(&f.window, "defCheck0")->isChecked());
        // An empty start value leaves a tick box as it is, ticked or not.
        QVERIFY(child<QCheckBox>(&f.window, "DEFCHECK1")->isChecked());
        QVERIFY(!unticked->isChecked());
        // The editable box takes the text even though its list lacks it.
        QCOMPARE(child<QComboBox>(&f.window, "zdCombo")->currentText(), QStringLiteral("顺丰"));
        QCOMPARE(child<QComboBox>(&f.window, "ZDLIST")->currentIndex(), 1);
        QCOMPARE(child<QPlainTextEdit>(&f.window, "zdMemo")->toPlainText(), QStringLiteral("多行"));
        QCOMPARE(child<QLabel>(&f.window, "zdLabel")->text(), QStringLiteral("标题"));
        QCOMPARE(child<QLineEdit>(&f.window, "zdOther")->text(), QStringLiteral("原值"));
    }

    void oneFieldByName()
    {
        PlacementFixture f;
        QVERIFY(f.open());
        const auto file = f.cache->openCacheFile(1001);
        // Placing one name moves only that control. ZDHIDE, which a full placement hides, stays
        // visible.
        ui::placeControl(QStringLiteral("ZDSKR"), *file, controlsOf(&f.window));
        QCOMPARE(child(&f.window, "zdSKR")->geometry(), QRect(120, 45, 200, 24));
        QVERIFY(!child(&f.window, "ZDHIDE")->isHidden());
        // An unknown field and a window that finds nothing are both expected to return quietly,
        // with nothing to check afterwards.
        ui::placeControl(QStringLiteral("NOSUCHFIELD"), *file, controlsOf(&f.window));
        ui::placeControl(QStringLiteral("ZDSKR"), *file, controlsOf(nullptr));
    }

    void nothingWithoutCache()
    {
        PlacementFixture f;
        QVERIFY(f.open());
        // Without a cache file, nothing is placed, hidden or reported.
        f.apply(nullptr);
        QVERIFY(!child(&f.window, "ZDHIDE")->isHidden());
        QCOMPARE(child(&f.window, "zdSKR")->geometry(), QRect(1, 2, 3, 4));
        QVERIFY(f.data.dialogs.shown.isEmpty());
    }

    void dictionaryErrorIsShown()
    {
        PlacementFixture f;
        QVERIFY(f.open());
        const auto file = f.cache->openCacheFile(1001);
        // The table is dropped after the cache file is opened, so the failure comes while placing,
        // when the item parameters are read.
        QVERIFY(f.data.exec(QStringLiteral("drop table NameDict")));
        f.apply(file.get());
        QCOMPARE(f.data.dialogs.shown.size(), 1);
        QVERIFY2(f.data.dialogs.lastText().startsWith(QStringLiteral("调入项目参数失败!"))
                     && f.data.dialogs.lastText().contains(QStringLiteral("NameDict"), Qt::CaseInsensitive),
                 qPrintable(f.data.dialogs.lastText()));
        // The failure stops placement before any control is hidden.
        QVERIFY(!child(&f.window, "ZDHIDE")->isHidden());
    }
};

QTEST_MAIN(TestTemplatesPlacement)
#include "test_templates_placement.moc"
