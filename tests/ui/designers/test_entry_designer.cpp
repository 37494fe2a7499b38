// The entry layout designer driven through its controls: selecting items on
// the picture and in the list, saving, moving by buttons, keys and the mouse,
// the tick-box captions, undo and redo (also across the print layout
// designer it opens), the help pictures, and the cache its closing rebuilds.

#include "support/TemplateFixture.h"
#include "support/Widgets.h"
#include "templates/TemplateCache.h"
#include "templates/TemplateCatalog.h"
#include "ui/designers/DesignControls.h"
#include "ui/designers/EntryLayoutDesigner.h"
#include "ui/designers/LayoutCanvas.h"
#include "ui/designers/PrintLayoutDesigner.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QSet>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace moque;
using test::addField;
using test::addItem;
using test::child;
using test::testKind;

namespace {

// Appended to the end of every message a keyboard move shows; the Shift rows in
// keyboardMoves_data, which change size instead of position, expect an empty message instead.
const QString reminder = QStringLiteral("移动后不要忘记修正打印距左距顶参数，否则不会影响打印效果哦。");
// Appears only after a one-pixel Ctrl move, between the move report and the reminder; the
// ten-pixel Ctrl+Shift rows expect the report followed directly by the reminder.
const QString fasterHint = QStringLiteral("(Ctrl+Shift+方向键：可更快的移动),");

// Template 1001 (600 x 400 with a picture): ZDSKR placed at 120,45 (200 x 24),
// ZDNEW without a print item, a horizontal line LINE1 printed with Bold 2,
// the tick box DEFCHECK0. Template 1002 has no picture and no print items.
struct DesignerFixture
{
    // Owns the test database, the core the designers are built on, and the recorder of dialog
    // texts and queued input answers that the tests read through data.dialogs.
    test::TestData data;

    // Builds templates 1001 and 1002 and their items in one && chain, so the first step that fails
    // ends it and returns false for QVERIFY to catch. Only t1001.jpg is written to the image
    // directory; 1002 names none.jpg, which is never created, so its picture is missing. The four
    // fields are added in the order ZDSKR, ZDNEW, LINE1, DEFCHECK0, and ZDNEW is the only one left
    // without an item row.
    bool open()
    {
        if (!test::openWithoutTemplates(data))
            return false;
        QImage picture(600, 400, QImage::Format_RGB32);
        picture.fill(Qt::white);
        return QDir().mkpath(data.core->dir().imageDir())
               && picture.save(data.core->dir().imageDir() + QStringLiteral("t1001.jpg"))
               && test::addTemplate(data, {.id = 1001, .name = QStringLiteral("样张")})
               && test::addTemplate(data, {.id = 1002, .name = QStringLiteral("无图")})
               && data.exec(QStringLiteral("update CKTypeTable set TWidth=600,THeight=400,ImgFile='t1001.jpg',"
                                           "CheckBoxs='甲,乙' where CheckTypeID=1001"))
               && data.exec(QStringLiteral("update CKTypeTable set TWidth=500,THeight=300,ImgFile='none.jpg' "
                                           "where CheckTypeID=1002"))
               && addField(data, QStringLiteral("ZDSKR"), 1) && addField(data, QStringLiteral("ZDNEW"), 2)
               && addField(data, QStringLiteral("LINE1"), 3, 1, testKind, QStringLiteral("LINE"))
               && addField(data, QStringLiteral("DEFCHECK0"), 4, 1, testKind, QStringLiteral("CHECKBOX"))
               && addItem(data, {.templateId = 1001, .name = QStringLiteral("ZDSKR"), .srcX = 120, .srcY = 45,
                                 .srcW = 200, .srcH = 24})
               && addItem(data, {.templateId = 1001, .name = QStringLiteral("LINE1"), .srcX = 50, .srcY = 300,
                                 .srcW = 200, .srcH = 1})
               && data.exec(QStringLiteral("update ckControl set CtlType='LINE',CtlW=500,CtlH=5,Bold=2 "
                                           "where CtlName='LINE1'"))
               && addItem(data, {.templateId = 1001, .name = QStringLiteral("DEFCHECK0"), .srcX = 300,
                                 .srcY = 200, .srcW = 60, .srcH = 20});
    }
    // Reads one column of a template's item row. The name is compared with upper(CtlName), so
    // callers pass upper-case names. The column name is put into the SQL text with arg(), while
    // the template id and item name are bound values.
    QVariant column(const QString &name, const QString &column, int templateId = 1001) const
    {
        return data.scalar(
            QStringLiteral("select %1 from ckControl where CheckTypeID=? and upper(CtlName)=?").arg(column),
            {templateId, name});
    }
    // Counts the item rows of a name in a template: 0 before a designer has made one, 1 after.
    int rows(const QString &name, int templateId = 1001) const
    {
        return data
            .scalar(QStringLiteral("select count(*) from ckControl where CheckTypeID=? and upper(CtlName)=?"),
                    {templateId, name})
            .toInt();
    }
    // The designer has no parent and is shown at once, so geometry, visibility and mouse tests act
    // on a live window; the unique_ptr destroys it when the test returns.
    std::unique_ptr<ui::EntryLayoutDesigner> openDesigner(int templateId = 1001)
    {
        auto designer = std::make_unique<ui::EntryLayoutDesigner>(*data.core, templateId);
        designer->show();
        return designer;
    }
};

// Looks the name up under panelImgBg, so it finds only the controls standing on the form picture
// and not the list or spin boxes of the same window.
QWidget *panelControl(const ui::EntryLayoutDesigner &designer, const char *name)
{
    return child(child(&designer, "panelImgBg"), name);
}

// Presses and releases the mouse on a control of the picture, as a click selects it.
void pick(const ui::EntryLayoutDesigner &designer, const char *name)
{
    // A press and release at the same point with no move in between, so it selects the control
    // without dragging it. Compare draggingWritesOnceOnDrop, where a move between the two changes
    // the stored place.
    QWidget *control = panelControl(designer, name);
    QTest::mousePress(control, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseRelease(control, Qt::LeftButton, {}, QPoint(3, 3));
}

// Selects an item the way a user does, by clicking its row in the caption list.
void clickCaption(const ui::EntryLayoutDesigner &designer, const QString &caption)
{
    auto *list = child<QListWidget>(&designer, "listCtlLabel");
    const QList<QListWidgetItem *> found = list->findItems(caption, Qt::MatchExactly);
    // Exactly one row must match the caption; zero or duplicate matches fail with the caption as
    // the message.
    QVERIFY2(found.size() == 1, qPrintable(caption));
    // The list is scrolled first so that visualItemRect lies inside the viewport; otherwise the
    // click could land outside every row.
    list->scrollToItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
}

// Reads what the designer shows for a position or size, as opposed to what the database holds
// (DesignerFixture::column).
int spin(const ui::EntryLayoutDesigner &designer, const char *name)
{
    return child<QSpinBox>(&designer, name)->value();
}

// The text of the message label, where moves and missing-picture notices are reported.
QString message(const ui::EntryLayoutDesigner &designer)
{
    return child<QLabel>(&designer, "lbMessage")->text();
}

} // namespace

// Each test builds its own fixture and designer, so no database rows, history or dialog records
// carry over from one test to the next.
class TestEntryDesigner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensOnTheTemplate()
    {
        DesignerFixture f;
        QVERIFY(f.open());
        auto designer = f.openDesigner();
        QVERIFY(designer->isUsable());
        QCOMPARE(designer->objectName(), QStringLiteral("fmCheckDesign"));
        QCOMPARE(child<QComboBox>(designer.get(), "cbCheckTypeNameList")->currentText(), testKind);
        QCOMPARE(child<QComboBox>(designer.get(), "cbTypeLastName")->currentText(), QStringLiteral("样张"));
        auto *list = child<QListWidget>(designer.get(), "listCtlLabel");
        // Four rows, one per field added by the fixture. Row 0 is DEFCHECK0, although ZDSKR was
        // added first.
        QCOMPARE(list->count(), 4);
        QCOMPARE(list->item(0)->text(), QStringLiteral("DEFCHECK0标签"));
        QVERIFY(!child<QLabel>(designer.get(), "bgImage")->pixmap().isNull());
        QCOMPARE(child<QLabel>(designer.get(), "bgImage")->size(), QSize(600, 400));

        auto *edit = qobject_cast<QLineEdit *>(panelControl(*designer, "ZDSKR"));
        QVERIFY(edit);
        QVERIFY(edit->isReadOnly());
        // The control stands exactly on the stored source rectangle 120,45 with size 200 x 24.
        QCOMPARE(edit->geometry(), QRect(120, 45, 200, 24));
        QVERIFY(edit->isVisible());
        // ZDNEW has no item row, so its control exists on the picture but is hidden.
        QVERIFY(panelControl(*designer, "ZDNEW")->isHidden());
        auto *line = qobject_cast<ui::DesignShape *>(panelControl(*designer, "LINE1"));
        QVERIFY(line && line->isLine());
        // A line keeps its stored source size 200 x 1 until it is selected;
        // lineShowsItsPrintedThickness shows what selection changes.
        QCOMPARE(line->size(), QSize(200, 1));
        // The tick box carries the template's first option caption.
        auto *box = qobject_cast<QCheckBox *>(panelControl(*designer, "DEFCHECK0"));
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("甲"));
    }

    // Selecting a field that has no item row inserts one, a TEXT item whose caption is the list
    // text, and the insertion is itself an undo step.
    void selectingAFieldWithoutItemCreatesIt()
    {
        DesignerFixture f;
        QVERIFY(f.open());
        auto designer = f.openDesigner();
        QCOMPARE(f.rows(QStringLiteral("ZDNEW")), 0);
        clickCaption(*designer, QStringLiteral("ZDNEW标签"));
        QCOMPARE(f.rows(QStringLiteral("ZDNEW")), 1);
        QCOMPARE(f.column(QStringLiteral("ZDNEW"), QStringLiteral("CtlType")).toString(), QStringLiteral("TEXT"));
        QCOMPARE(f.column(QStringLiteral("ZDNEW"), QStringLiteral("CtlCName")).toString(),
                 QStringLiteral("ZDNEW标签"));
        QCOMPARE(child<QLabel>(designer.get(), "lbStatus0")->text(),
                 QStringLiteral("还没有该项打印配置信息,添加一个！"));
        QCOMPARE(child<QLabel>(designer.get(), "lbStatus1")->text(), QStringLiteral("ZDNEW"));
        // The success text goes to the window title here, not to a dialog.
        QCOMPARE(designer->windowTitle(), QStringLiteral("'ZDNEW标签' 打印细节修改成功！"));

        // Undo deletes the row made by the selection, redo makes it again.
        test::click(designer.get(), "btUndo");
        QCOMPARE(f.rows(QStringLiteral("ZDNEW")), 0);
        test::click(designer.get(), "btRedo");
        QCOMPARE(f.rows(QStringLiteral("ZDNEW")), 1);
    }

    // Ticking ckHidden hides the control at once; saving then writes 0 to both NeedShow and
    // NeedPrint.
    void hiddenAndSavedStopsShowAndPrint()
    {
        DesignerFixture f;
        QVERIFY(f.open());
        auto designer = f.openDesigner();
        pick(*designer, "ZDSKR");
        QCOMPARE(child<QLabel>(designer.get(), "lbStatus0")->text(), QStringLiteral("当前调整:ZDSKR标签"));
        auto *hidden = child<QCheckBox>(designer.get(), "ckHidden");
        QVERIFY(!hidden->isChecked());
        hidden->click();
        QVERIFY(panelControl(*designer, "ZDSKR")->isHidden());
        // Cleared so that lastText can only be the text the save produces.
        f.data.dialogs.clear();
        test::click(designer.get(), "btSaveCheck");
        QCOMPARE(f.data.dialogs.lastText(), QStringLiteral("'ZDSKR标签' 打印细节修改成功！"));
        QCOMPARE(f.column(QStringLiteral("ZDSKR"), QStringLiteral("NeedShow")).toInt(), 0);
        QCOMPARE(f.column(QStringLiteral("ZDSKR"), QStringLiteral("NeedPrint")).toInt(), 0);
    }

    // Rows go through the margin clamps. At x 15, Ctrl+Shift+Left would reach 5 but stops at 10.
    // The picture is 400 high, so 390 is its bottom limit: Ctrl+Down at 390 stays put, yet the
    // message still reports one pixel; Ctrl+Shift+Down from 385 would reach 395 but stops at 390
    // while reporting ten. Shift with an arrow changes size instead: Right widens 200 to 201, Up
    // lowers 24 to 23.
    void keyboardMoves_data()
    {
        QTest::addColumn<QPoint>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<QString>("shown");
        const int ctrl = Qt::ControlModifier;
        const int ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
        QTest::newRow("ctrl+shift+left at 15 stops at 10")
            << QPoint(15, 100) << int(Qt::Key_Left) << ctrlShift << QRect(10, 100, 200, 24)
            << QStringLiteral("左移了10像素") + reminder;
        QTest::newRow("ctrl+down at the bottom margin stays")
            << QPoint(40, 390) << int(Qt::Key_Down) << ctrl << QRect(40, 390, 200, 24)
            << QStringLiteral("下移了1像素") + fasterHint + reminder;
        QTest::newRow("ctrl+shift+down near the bottom stops at height-10")
            << QPoint(40, 385) << int(Qt::Key_Down) << ctrlShift << QRect(40, 390, 200, 24)
            << QStringLiteral("下移了10像素") + reminder;
        QTest::newRow("ctrl+up moves by 1") << QPoint(40, 100) << int(Qt::Key_Up) << ctrl << QRect(40, 99, 200, 24)
                                            << QStringLiteral("上移了1像素") + fasterHint + reminder;
        QTest::newRow("shift+right widens") << QPoint(40, 100) << int(Qt::Key_Right) << int(Qt::ShiftModifier)
                                            << QRect(40, 100, 201, 24) << QString();
        QTest::newRow("shift+up lowers") << QPoint(40, 100) << int(Qt::Key_Up) << int(Qt::ShiftModifier)
                                         << QRect(40, 100, 200, 23) << QString();
    }
    // The control, the four spin boxes and the stored row must all show the same rectangle after
    // one key press.
    void keyboardMoves()
    {
        QFETCH(QPoint, start);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QRect, place);
        QFETCH(QString, shown);
        DesignerFixture f;
        QVERIFY(f.open());
        // The start is written to the database before the designer opens, so the designer loads it
        // as the item's place.
        QVERIFY(f.data.exec(QStringLiteral("update ckControl set SrcX=?,SrcY=? where CtlName='ZDSKR'"),
                            {start.x(), start.y()}));
        auto designer = f.openDesigner();
        pick(*designer, "ZDSKR");
        // The key goes to the designer window, not to the control; the earlier pick is what makes
        // ZDSKR the item it moves.
        QTest::keyClick(designer.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(panelControl(*designer, "ZDSKR")->geometry(), place);
        QCOMPARE(QRect(spin(*designer, "SrcX"), spin(*designer, "SrcY"), spin(*designer, "SrcW"),
                       spin(*designer, "SrcH")),
                 place);
        QCOMPARE(message(*designer), shown);
        // A key change is written at once, quietly.
        QCOMPARE(designer->windowTitle(), QStringLiteral("模板设计"));
        QCOMPARE(QRect(f.column(QStringLiteral("ZDSKR"), QStringLiteral("SrcX")).toInt(),
                       f.column(QStringLiteral("ZDSKR"), QStringLiteral("SrcY")).toInt(),
                       f.column(QStringLiteral("ZDSKR"), QStringLiteral("SrcW")).toInt(),
                       f.column(QStringLiteral("ZDSKR"), QStringLiteral("SrcH")).toInt()),
                 place);
    }

    // Two ways of ending a spin-box entry: Return, and a letter key, which the box also treats as
    // the end of entry.
    void spinBoxesMoveAtOnceAndSaveWhenLeft_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("enter") << int(Qt::Key_Return);
        QTest::newRow("a letter ends the entry as enter does") << int(Qt::Key_A);
    }
    void spinBoxesMoveAtOnceAndSaveWhenLeft()
    {
        QFETCH(int, key);
        DesignerFixture f;
        QVERIFY(f.open());
        auto designer = f.openDesigner();
        auto *srcX = child<QSpinBox>(designer.get(), "SrcX");
        f.data.dialogs.clear();
        // With no item selected, a value change only shows the prompt to choose an item first.
        srcX->setValue(77);
        QCOMPARE(f.data.dialogs.lastText(), QStringLiteral("请选择左侧需要配置或修改的项目！"));

        pick(*designer, "ZDSKR");
        srcX->setValue(150);
        // After selection a new value moves the control at once, to 150,45, while the database
        // still holds 120.
        QCOMPARE(panelControl(*designer, "ZDSKR")->pos(), QPoint(150, 45));
        QCOMPARE(f.column(QStringLiteral("ZDSKR"), QStringLiteral("SrcX")).toInt(), 120);
        // Only the key press that ends the entry writes 150 and reports success; the value itself
        // stays 150.
        QTest::keyClick(srcX, Qt::Key(key));
        QCOMPARE(srcX->value(), 150);
        QCOMPARE(f.column(QStringLiteral("ZDSKR"), QStringLiteral("SrcX")).toInt(), 150);
        QCOMPARE(designer->windowTitle(), QStringLiteral("'ZDSKR标签' 打印细节修改成功！"));
    }

    void savingWithoutAnItemSaysHowToChoose()
    {
        DesignerFixture f;
        QVERIFY(f.open());
        auto designer = f.openDesigner();
        f.data.dialogs.clear();
        test::click(designer.get(), "btSaveCheck");
        // Exactly one dialog, and with its own text, different from the prompts that the move and
        // size buttons show.
        QCOMPARE(f.data.dialogs.texts(),
                 QStringList{QStringLiteral("部分未启用项目，可以点击左侧列表中的数据项目选中！")});
    }

    void mouseOverThePictureShowsWhere()
    {
        DesignerFixture f;
        QVERIFY(f.open());
        auto designer = f.openDesigner();
        auto *picture = child<QLabel>(designer.get(), "bgImage");
        // The move is sent straight to the picture label with no button held, so only the position
        // readout reacts.
        QMouseEvent move(QEvent::MouseMove, QPointF(40, 30), picture->mapToGlobal(QPointF(40, 30)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(picture, &move);
        // The status shows (42,30) for an event at 40,30: the reported x is two more than the
        // event's x, and y is unchanged.
        QCOMPARE(child<QLabel>(designer.get(), "lbStatus0")->text(), QStringLiteral("(42,30)"));
    }

    void lineShowsItsPrintedThickness()
    {
        DesignerFixture f;
        QVERIFY(f.open());
        auto designer = f.openDesigner();
        clickCaption(*designer, QStringLiteral("LINE1标签"));
        // On selection the line's height changes from the stored 1 to 3, in the spin box and on
        // the picture, while its width stays 200.
        QCOMPARE(spin(*designer, "SrcH"), 3);
        QCOMPARE(spin(*designer, "SrcW"), 200);
        QCOMPARE(panelControl(*designer, "LINE1")->size(), QSize(200, 3));
    }

    // During a drag the control and spin boxes follow the mouse, but nothing is stored and no
    // history is kept. The drop writes both coordinates, adds one undo step and reports nothing.
    void draggingWritesOnceOnDrop()
    {
        DesignerFixture f;
        QVERIFY(f.open());
        auto designer = f.openDesigner();
        QWidget *control = panelControl(*designer, "ZDSKR");
        QTest::mousePress(control, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseMove(control, QPoint(20, 10));
        QTest::mouseMove(control, QPoint(30, 20));
        // This drag and the one in eachDragAndNudgeIsOneUndoStep both end at 170,75, which is 50
        // right of and 30 below the stored 120,45.
        QCOMPARE(control->pos(), QPoint(170, 75));
        QCOMPARE(spin(*designer, "SrcX"), 170);
        QCOMPARE(message(*designer),
                 QStringLiteral("拖动了【ZDSKR标签】(精确移动请试试，Ctrl+方向键),拖动不会影响打印位置！"));
        QCOMPARE(f.column(QStringLiteral("ZDSKR"), QStringLiteral("SrcX")).toInt(), 120);
        // The history is still empty mid-drag, so the intermediate positions never become undo
        // steps.
        QCOMPARE(designer->history().stack().count(), 0);
        f.data.dialogs.clear();
        QTest::mouseRelease(control, Qt::LeftButton, {}, QPoint(0, 0));
        QCOMPARE(f.column(QStringLiteral("ZDSKR"), QStringLiteral("SrcX")).toInt(), 170);
        QCOMPARE(f.column(QStringLiteral("ZDSKR"), QStringLiteral("SrcY")).toInt(), 75);
        QCOMPARE(designer->history().stack().count(), 1);
        // A drop reports nothing.
        QVERIFY(f.data.dialogs.shown.isEmpty());
        QCOMPARE(designer->windowTitle(), QStringLiteral("模板设计"));
    }

    // The step comes from the barMM slider, set to 7 below: 120+7=127, 120-7=113, 45-7=38,
    // 45+7=52.
    void moveButtonsStepByTheBar_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QPoint>("place");
        QTest::newRow("right") << QStringLiteral("btRunR") << QPoint(127, 45);
        QTest::newRow("left") << QStringLiteral("btRunL") << QPoint(113, 45);
        QTest::newRow("up") << QStringLiteral("btRunU") << QPoint(120, 38);
        QTest::newRow("down") << QStringLiteral("btRunD") << QPoint(120, 52);
    }
    void moveButtonsStepByTheBar()
    {
        QFETCH(QString, button);
        QFETCH(QPoint, place);
        DesignerFixture f;
        QVERIFY(f.open());
        auto designer = f.openDesigner();
        f.data.dialogs.clear();
        test::click(designer.get(), qPrintable(button));
        // With no item picked, each move button shows this prompt and moves nothing.
        QCOMPARE(f.data.dialogs.lastText(), QStringLiteral("请选取或点中需要配置或修改的项目！"));

        pick(*designer, "ZDSKR");
        child<QSlider>(designer.get(), "barMM")->setValue(7);
        test::click(designer.get(), qPrintable(button));
        QCOMPARE(QPoint(f.column(QStringLiteral("ZDSKR"), QStringLiteral("SrcX")).toInt(),
                        f.column(QStringLiteral("ZDSKR"), QStringLiteral("SrcY")).toInt()),
                 place);
        QCOMPARE(panelControl(*designer, "ZDSKR")->pos(), place);
        // A button move is written to the database and is also reported in the title.
        QCOMPARE(message(*designer), QStringLiteral("移动填写项目并不会影响打印位置"));
        QCOMPARE(designer->windowTitle(), QStringLiteral("'ZDSKR标签' 打印细节修改成功！"));
    }

    // These buttons change the size by one pixel whatever the bar is set to: 24 to 25 or 23 high,
    // 200 to 201 or 199 wide.
    void sizeButtonsReportTheSave_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QSize>("size");
        QTest::newRow("higher") << QStringLiteral("btHJia") << QSize(200, 25);
        QTest::newRow("lower") << QStringLiteral("btHJian") << QSize(200, 23);
        QTest::newRow("wider") << QStringLiteral("btWJia") << QSize(201, 24);
        QTest::newRow("narrower") << QStringLiteral("btWJian") << QSize(199, 24);
    }
    void sizeButtonsReportTheSave()
    {
        QFETCH(QString, button);
        QFETCH(QSize, size);
        DesignerFixture f;
        QVERIFY(f.open());
        auto designer = f.openDesigner();
        f.data.dialogs.clear();
        test::click(designer.get(), qPrintable(button));
        // Before a pick the size buttons show the same prompt as the spin boxes, not the one the
        // move buttons show.
        QCOMPARE(f.data.dialogs.lastText(), QStringLiteral("请选择左侧需要配置或修改的项目！"));

        pick(*designer, "ZDSKR");
        f.data.dialogs.clear();
        test::click(designer.get(), qPrintable(button));
        // A size change is saved and reported in exactly one dialog.
        QCOMPARE(f.data.dialogs.texts(), QStringList{QStringLiteral("'ZDSKR标签' 打印细节修改成功！")});
        QCOMPARE(QSize(f.column(QStringLiteral("ZDSKR"), QStringLiteral("SrcW")).toInt(),
                       f.column(QStringLiteral("ZDSKR"), QStringLiteral("SrcH")).toInt()),
                 size);
        QCOMPARE(panelControl(*designer, "ZDSKR")->size(), size);
    }

    // Two moves of 5 make two undo steps. Right then Down takes 120,45 to 125,50. The first undo
    // restores only y 45, the second restores x 120 in the database, the spin box and on the
    // picture, after which Undo is disabled.
    void undoAndRedoAMove()
    {
        DesignerFixture f;
        QVERIFY(f.open());
        auto designer = f.openDesigner();
        pick(*designer, "ZDSKR");
        child<QSlider>(designer.get(), "barMM")->setValue(5);
        test::click(designer.get(), "btRunR");
        test::click(designer.get(), "btRunD");
        QCOMPARE(f.column(QStringLiteral("ZDSKR"), QStringLiteral("SrcX")).toInt(), 125);

        test::click(designer.get(), "btUndo");
        QCOMPARE(f.column(QStringLiteral("ZDSKR"), QStringLiteral("SrcY")).toInt(), 45);
        QCOMPARE(f.column(QStringLiteral("ZDSKR"), QStringLiteral("SrcX")).toInt(), 125);
        test::click(designer.get(), "btUndo");
        QCOMPARE(f.column(QStringLiteral("ZDSKR"), QStringLiteral("SrcX")).toInt(), 120);
        QCOMPARE(spin(*designer, "SrcX"), 120);
        QCOMPARE(panelControl(*designer, "ZDSKR")->pos(), QPoint(120, 45));
        QVERIFY(!child<QWidget>(designer.get(), "btUndo")->isEnabled());

        test::click(designer.get(), "btRedo");
        QCOMPARE(f.column(QStringLiteral("ZDSKR"), QStringLiteral("SrcX")).toInt(), 125);
        QCOMPARE(spin(*designer, "SrcX"), 125);
        QCOMPARE(panelControl(*designer, "ZDSKR")->pos(), QPoint(125, 45));
    }

    // One drag and three Ctrl+Right nudges make four undo steps, and Ctrl+Z and Ctrl+Y walk
    // through the five states one step at a time. The window is activated first so that the key
    // shortcuts reach it.
    void eachDragAndNudgeIsOneUndoStep()
    {
        DesignerFixture f;
        QVERIFY(f.open());
        auto designer = f.openDesigner();
        designer->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(designer.get()));
        const auto stored = [&f] {
            return QPoint(f.column(QStringLiteral("ZDSKR"), QStringLiteral("SrcX")).toInt(),
                          f.column(QStringLiteral("ZDSKR"), QStringLiteral("SrcY")).toInt());
        };
        QWidget *control = panelControl(*designer, "ZDSKR");
        QTest::mousePress(control, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseMove(control, QPoint(50, 30));
        QTest::mouseRelease(control, Qt::LeftButton, {}, QPoint(0, 0));
        QCOMPARE(stored(), QPoint(170, 75));
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(designer.get(), Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(control->pos(), QPoint(173, 75));

        // Each state in order: the stored place, the drop point, then each nudge one pixel further
        // right.
        const QList<QPoint> steps{{120, 45}, {170, 75}, {171, 75}, {172, 75}, {173, 75}};
        // Starts at index 3, the state before the last one, so four undos end at the original
        // 120,45.
        for (int i = steps.size() - 2; i >= 0; --i) {
            QTest::keyClick(designer.get(), Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(stored(), steps[i]);
            QCOMPARE(control->pos(), steps[i]);
            QCOMPARE(QPoint(spin(*designer, "SrcX"), spin(*designer, "SrcY")), steps[i]);
        }
        QVERIFY(!child<QWidget>(designer.get(), "btUndo")->isEnabled());
        // Redo goes forward from index 1 back to the last state, after which Redo is disabled.
        for (int i = 1; i < steps.size(); ++i) {
            QTest::keyClick(designer.get(), Qt::Key_Y, Qt::ControlModifier);
            QCOMPARE(stored(), steps[i]);
            QCOMPARE(control->pos(), steps[i]);
        }
        QVERIFY(!child<QWidget>(designer.get(), "btRedo")->isEnabled());
    }

    // Uses the full default data and its template 1. The entry designer and a print designer
    // opened from it share one history, yet each undoes only its own moves, and the print
    // designer's moves survive that designer closing.
    void undoSurvivesThePrintDesigner()
    {
        test::TestData data;
        QVERIFY(data.open());
        const auto column = [&data](const QString &name) {
            return data.scalar(QStringLiteral("select %1 from ckControl where CheckTypeID=1 and CtlName='ZDUSERCODE'")
                                   .arg(name))
                .toInt();
        };
        const int srcX = column(QStringLiteral("SrcX"));
        const int ctlX = column(QStringLiteral("CtlX"));
        ui::EntryLayoutDesigner designer(*data.core, 1);
        designer.show();
        designer.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&designer));
        // The main window's part: the print designer opens on the history the entry designer keeps.
        std::function<void(ui::PrintLayoutDesigner &)> inPrintDesigner;
        // Plays the main window's part. The print designer is built on the history the signal
        // hands over, runs inPrintDesigner, and is destroyed when the slot returns, all while the
        // btPreview click is being handled.
        connect(&designer, &ui::EntryLayoutDesigner::printDesignRequested, this,
                [&](int templateId, design::DesignHistory *history) {
                    QVERIFY(history);
                    ui::PrintLayoutDesigner print(*data.core, templateId, *history, &designer);
                    print.show();
                    inPrintDesigner(print);
                });

        pick(designer, "ZDUSERCODE");
        child<QSlider>(&designer, "barMM")->setValue(4);
        test::click(&designer, "btRunR");
        QCOMPARE(column(QStringLiteral("SrcX")), srcX + 4);
        // Must be set before each btPreview click, since the slot calls whatever it holds at that
        // moment.
        inPrintDesigner = [](ui::PrintLayoutDesigner &print) {
            // Double-clicking the list row that ends in =ZDUSERCODE selects that item in the print
            // designer; a plain Right key on the canvas then moves its CtlX by 5.
            Q_EMIT child<QListWidget>(&print, "lstAllCtlNames")
                ->itemDoubleClicked(child<QListWidget>(&print, "lstAllCtlNames")
                                        ->findItems(QStringLiteral("=ZDUSERCODE"), Qt::MatchEndsWith)
                                        .first());
            QTest::keyClick(print.canvas(), Qt::Key_Right);
        };
        test::click(&designer, "btPreview");
        QCOMPARE(column(QStringLiteral("CtlX")), ctlX + 5);

        // Back in the entry designer, Ctrl+Z takes back its own move.
        designer.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&designer));
        // Ctrl+Z restores only SrcX and leaves the print designer's later CtlX nudge in place.
        QTest::keyClick(&designer, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(column(QStringLiteral("SrcX")), srcX);
        QCOMPARE(column(QStringLiteral("CtlX")), ctlX + 5);

        // Opened again, the print designer still undoes and redoes its nudge.
        inPrintDesigner = [&](ui::PrintLayoutDesigner &print) {
            // The nudge made in the first print designer can still be undone and redone here.
            // After it is undone, Undo is disabled, because the entry designer's step is not this
            // designer's to undo.
            QVERIFY(child<QWidget>(&print, "btUndo")->isEnabled());
            test::click(&print, "btUndo");
            QCOMPARE(column(QStringLiteral("CtlX")), ctlX);
            test::click(&print, "btRedo");
            QCOMPARE(column(QStringLiteral("CtlX")), ctlX + 5);
            test::click(&print, "btUndo");
            QVERIFY(!child<QWidget>(&print, "btUndo")->isEnabled());
        };
        test::click(&designer, "btPreview");
        QCOMPARE(column(QStringLiteral("CtlX")), ctlX);
        designer.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&designer));
        // Ctrl+Y in the entry designer redoes its own move to srcX+4.
        QTest::keyClick(&designer, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(column(QStringLiteral("SrcX")), srcX + 4);
    }

    // Each help button opens the image viewer with a picture of a fixed size.
    void helpPicturesAreShown_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QSize>("size");
        QTest::newRow("纵向票据示例") << QStringLiteral("btHelpZX") << QSize(400, 400);
        QTest::newRow("横向票据示例") << QStringLiteral("btHelpHX") << QSize(400, 400);
        QTest::newRow("位置参数说明") << QStringLiteral("btHelpPos") << QSize(600, 360);
    }
    void helpPicturesAreShown()
    {
        QFETCH(QString, button);
        QFETCH(QSize, size);
        test::TestData data;
        QVERIFY(data.open());
        ui::EntryLayoutDesigner designer(*data.core, 1);
        designer.show();
        QString text;
        QImage shown;
        // The zero timer runs inside the modal loop that the click opens. It records the viewer's
        // label text and picture, then closes the viewer so that the click returns. Any other
        // modal window is left alone.
        QTimer::singleShot(0, this, [&] {
            QWidget *viewer = QApplication::activeModalWidget();
            if (!viewer || viewer->objectName() != QStringLiteral("frmImageShow"))
                return;
            auto *picture = child<QLabel>(viewer, "imgShow");
            text = picture->text();
            shown = picture->pixmap().toImage();
            viewer->close();
        });
        test::click(&designer, qPrintable(button));
        // The label shows a pixmap and no text.
        QCOMPARE(text, QString());
        QCOMPARE(shown.size(), size);
        // A drawn picture, not a plain sheet: many colours, dark lines and text on a light ground.
        QSet<QRgb> colours;
        int dark = 0;
        for (int y = 0; y < shown.height(); y += 2)
            for (int x = 0; x < shown.width(); x += 2) {
                const QRgb c = shown.pixel(x, y);
                colours.insert(c);
                dark += qGray(c) < 128;
            }
        QVERIFY2(colours.size() > 50, qPrintable(QString::number(colours.size())));
        QVERIFY2(dark > 200, qPrintable(QString::number(dark)));
    }

    // The first row's answer uses a full-width comma, a space and brackets; only an ordinary comma
    // is kept between captions. An empty answer leaves the stored list alone. An answer with
    // nothing valid also leaves it alone and shows an error as the last dialog.
    void tickBoxCaptions_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("firstCaption");
        QTest::addColumn<QString>("shown");
        QTest::newRow("cleaned list") << QStringLiteral("丙，丁 (戊)") << QStringLiteral("丙,丁戊") << QStringLiteral("丙")
                                      << QString();
        QTest::newRow("empty answer keeps the list") << QString() << QStringLiteral("甲,乙") << QStringLiteral("甲")
                                                     << QString();
        QTest::newRow("nothing valid") << QStringLiteral("(*?)") << QStringLiteral("甲,乙") << QStringLiteral("甲")
                                       << QStringLiteral("输入了无效的字符(引号\\?\\*\\(\\)\\%)!");
    }
    void tickBoxCaptions()
    {
        QFETCH(QString, answer);
        QFETCH(QString, stored);
        QFETCH(QString, firstCaption);
        QFETCH(QString, shown);
        DesignerFixture f;
        QVERIFY(f.open());
        auto designer = f.openDesigner();
        f.data.dialogs.clear();
        // Queued before the action runs, so the input dialog it opens returns this answer.
        f.data.dialogs.inputs.enqueue(answer);
        child<QAction>(designer.get(), "miCheckBoxSet")->trigger();
        // The first recorded dialog is always the input prompt; its caption field holds the
        // current list followed by |string.
        QCOMPARE(f.data.dialogs.shown.first().text, QStringLiteral("输入勾选项目(以逗号分隔,最多13个,不得重复)："));
        QCOMPARE(f.data.dialogs.shown.first().caption, QStringLiteral("甲,乙|string"));
        QCOMPARE(f.data.scalar(QStringLiteral("select CheckBoxs from CKTypeTable where CheckTypeID=1001")).toString(),
                 stored);
        QCOMPARE(qobject_cast<QCheckBox *>(panelControl(*designer, "DEFCHECK0"))->text(), firstCaption);
        // The error text is read only when a dialog followed the prompt, so an empty expected
        // string means nothing followed it.
        QCOMPARE(f.data.dialogs.shown.size() > 1 ? f.data.dialogs.lastText() : QString(), shown);
    }

    // With an empty caption list the tick box shows its list caption. Setting a caption and
    // undoing it restores both the empty stored value and that text.
    void undoingTickBoxCaptions()
    {
        DesignerFixture f;
        QVERIFY(f.open());
        QVERIFY(f.data.exec(QStringLiteral("update CKTypeTable set CheckBoxs='' where CheckTypeID=1001")));
        auto designer = f.openDesigner();
        auto *box = qobject_cast<QCheckBox *>(panelControl(*designer, "DEFCHECK0"));
        QCOMPARE(box->text(), QStringLiteral("DEFCHECK0标签"));
        f.data.dialogs.inputs.enqueue(QStringLiteral("急件"));
        child<QAction>(designer.get(), "miCheckBoxSet")->trigger();
        // Looked up again after the action, and its text is read from the new lookup instead of
        // the old pointer.
        box = qobject_cast<QCheckBox *>(panelControl(*designer, "DEFCHECK0"));
        QCOMPARE(box->text(), QStringLiteral("急件"));
        test::click(designer.get(), "btUndo");
        QCOMPARE(f.data.scalar(QStringLiteral("select CheckBoxs from CKTypeTable where CheckTypeID=1001")).toString(),
                 QString());
        QCOMPARE(box->text(), QStringLiteral("DEFCHECK0标签"));
    }

    void listMenuChecksAndInverts()
    {
        DesignerFixture f;
        QVERIFY(f.open());
        auto designer = f.openDesigner();
        auto *list = child<QListWidget>(designer.get(), "listCtlLabel");
        // Row 1 is ticked by hand. Invert then flips every row, so row 0 ends ticked and row 1
        // unticked, and Select All then ticks all four.
        list->item(1)->setCheckState(Qt::Checked);
        child<QAction>(designer.get(), "miInvert")->trigger();
        QCOMPARE(list->item(0)->checkState(), Qt::Checked);
        QCOMPARE(list->item(1)->checkState(), Qt::Unchecked);
        child<QAction>(designer.get(), "miSelectAll")->trigger();
        for (int i = 0; i < list->count(); ++i)
            QCOMPARE(list->item(i)->checkState(), Qt::Checked);
    }

    // Saving does not touch the template's cache file: it still shows x 120 after a move of 10 and
    // a hide are saved. Only closing the designer rebuilds it, to x 130 and hidden.
    void closingRebuildsTheCache()
    {
        DesignerFixture f;
        QVERIFY(f.open());
        templates::TemplateCatalog catalog(f.data.db(), f.data.dialogs, f.data.core->store());
        templates::TemplateCache cache(catalog, f.data.dialogs, f.data.core->dir());
        // The cache is built first, so the later checks compare against a file that already
        // exists.
        QVERIFY(cache.buildCheckIniFile(1001));
        QCOMPARE(templates::TemplateCacheFile(cache.cacheFilePath(1001)).placement(QStringLiteral("ZDSKR")).x, 120);

        auto designer = f.openDesigner();
        pick(*designer, "ZDSKR");
        child<QSlider>(designer.get(), "barMM")->setValue(10);
        test::click(designer.get(), "btRunR");
        child<QCheckBox>(designer.get(), "ckHidden")->click();
        test::click(designer.get(), "btSaveCheck");
        QCOMPARE(templates::TemplateCacheFile(cache.cacheFilePath(1001)).placement(QStringLiteral("ZDSKR")).x, 120);
        designer->close();
        const templates::Placement placed =
            templates::TemplateCacheFile(cache.cacheFilePath(1001)).placement(QStringLiteral("ZDSKR"));
        QCOMPARE(placed.x, 130);
        QVERIFY(!placed.visible);
    }

    // Choosing page 1 only asks for the offset designer, with the template id, and the page goes
    // back to 0. btPreview after a pick asks for the print designer in the same way.
    void pagesAndPrintDesignerHandOver()
    {
        DesignerFixture f;
        QVERIFY(f.open());
        auto designer = f.openDesigner();
        QSignalSpy offset(designer.get(), &ui::EntryLayoutDesigner::offsetRequested);
        QSignalSpy print(designer.get(), &ui::EntryLayoutDesigner::printDesignRequested);
        auto *pages = child<QTabWidget>(designer.get(), "pcDesign");
        pages->setCurrentIndex(1);
        QCOMPARE(offset.count(), 1);
        QCOMPARE(offset.first().first().toInt(), 1001);
        QCOMPARE(pages->currentIndex(), 0);

        pick(*designer, "ZDSKR");
        test::click(designer.get(), "btPreview");
        QCOMPARE(print.count(), 1);
        QCOMPARE(print.first().first().toInt(), 1001);
    }

    // Without its picture the label still takes the stored 500 x 300 size. The message names the
    // missing file under Image/, and ZDSKR is hidden because 1002 has no item for it. Clicking its
    // caption makes the row in 1002.
    void templateWithoutPictureOrItems()
    {
        DesignerFixture f;
        QVERIFY(f.open());
        auto designer = f.openDesigner(1002);
        QVERIFY(designer->isUsable());
        QVERIFY(child<QLabel>(designer.get(), "bgImage")->pixmap().isNull());
        QCOMPARE(child<QLabel>(designer.get(), "bgImage")->size(), QSize(500, 300));
        QCOMPARE(message(*designer), QStringLiteral("模板图片不存在：Image/none.jpg"));
        QCOMPARE(child<QLabel>(designer.get(), "lbStatus0")->text(),
                 QStringLiteral("该模板还没有打印项目，点击左侧列表中的项目即可添加"));
        QVERIFY(panelControl(*designer, "ZDSKR")->isHidden());
        clickCaption(*designer, QStringLiteral("ZDSKR标签"));
        QCOMPARE(f.rows(QStringLiteral("ZDSKR"), 1002), 1);
    }

    // Changing the template in the combo box switches the designer to 1002: the title names the
    // kind, the template and its id, and the picture is rebuilt at 500 x 300.
    void switchingTemplatesRebuildsThePicture()
    {
        DesignerFixture f;
        QVERIFY(f.open());
        auto designer = f.openDesigner();
        child<QComboBox>(designer.get(), "cbTypeLastName")->setCurrentText(QStringLiteral("无图"));
        QCOMPARE(designer->templateId(), 1002);
        QCOMPARE(designer->windowTitle(), QStringLiteral("票据设计调整（") + testKind + QStringLiteral("-无图）,ID=1002"));
        QCOMPARE(child<QLabel>(designer.get(), "bgImage")->size(), QSize(500, 300));
        QVERIFY(panelControl(*designer, "ZDSKR")->isHidden());
    }

    void switchingKindOpensItsDefaultTemplate()
    {
        DesignerFixture f;
        QVERIFY(f.open());
        const QString otherKind = QStringLiteral("测试单二");
        // 1003 is marked as the default of the second kind, so switching to that kind opens it.
        QVERIFY(test::addTemplate(f.data, {.id = 1003, .kind = otherKind, .name = QStringLiteral("二号"),
                                           .isDefault = templates::marker::isDefault}));
        QVERIFY(addField(f.data, QStringLiteral("ZDTWO"), 1, 1, otherKind));
        QVERIFY(addItem(f.data, {.templateId = 1003, .name = QStringLiteral("ZDTWO"), .srcX = 70, .srcY = 80}));
        auto designer = f.openDesigner();
        pick(*designer, "ZDSKR");
        // With the bar untouched the move button steps by 3, here 120 to 123.
        test::click(designer.get(), "btRunR");

        child<QComboBox>(designer.get(), "cbCheckTypeNameList")->setCurrentText(otherKind);
        QCOMPARE(designer->templateId(), 1003);
        QCOMPARE(child<QComboBox>(designer.get(), "cbTypeLastName")->currentText(), QStringLiteral("二号"));
        auto *list = child<QListWidget>(designer.get(), "listCtlLabel");
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->item(0)->text(), QStringLiteral("ZDTWO标签"));
        QCOMPARE(panelControl(*designer, "ZDTWO")->pos(), QPoint(70, 80));
        // The previous template's controls are removed from the picture, not just hidden.
        QVERIFY(!child(designer.get(), "panelImgBg")->findChild<QWidget *>(QStringLiteral("ZDSKR")));
        // The template left behind has its cache rebuilt with the move.
        templates::TemplateCatalog catalog(f.data.db(), f.data.dialogs, f.data.core->store());
        templates::TemplateCache cache(catalog, f.data.dialogs, f.data.core->dir());
        // Leaving template 1001 rebuilds its cache file with the unsaved-looking button move, x
        // 123.
        QCOMPARE(templates::TemplateCacheFile(cache.cacheFilePath(1001)).placement(QStringLiteral("ZDSKR")).x, 123);
    }

    // Id 0, with no current template in the session, opens the default template of the kind shown.
    // Its list holds one row per NameDict field of that kind.
    void defaultDataOpensOnTheDefaultTemplate()
    {
        test::TestData data;
        QVERIFY(data.open());
        data.core->session().currentTemplateId = 0;
        ui::EntryLayoutDesigner designer(*data.core, 0);
        designer.show();
        QVERIFY(designer.isUsable());
        const QString kind = child<QComboBox>(&designer, "cbCheckTypeNameList")->currentText();
        QCOMPARE(designer.templateId(),
                 data.scalar(QStringLiteral("select CheckTypeID from CKTypeTable where IsDefault='默认' and "
                                            "TypeFirstName=?"),
                             {kind})
                     .toInt());
        QVERIFY(!child<QLabel>(&designer, "bgImage")->pixmap().isNull());
        QCOMPARE(child<QListWidget>(&designer, "listCtlLabel")->count(),
                 data.scalar(QStringLiteral("select count(*) from NameDict where CheckTypeName=?"), {kind}).toInt());
    }

    // With no templates at all, construction leaves the designer unusable and reports that no
    // template is available.
    void noTemplateAtAll()
    {
        DesignerFixture f;
        QVERIFY(f.open());
        QVERIFY(f.data.exec(QStringLiteral("delete from CKTypeTable")));
        f.data.core->session().currentTemplateId = 0;
        ui::EntryLayoutDesigner designer(*f.data.core, 0);
        QVERIFY(!designer.isUsable());
        QCOMPARE(f.data.dialogs.lastText(), QStringLiteral("系统没有任何可用的模板信息，请确保软件数据完整~"));
    }
};

// Creates the QApplication and runs every private slot of TestEntryDesigner as a test.
QTEST_MAIN(TestEntryDesigner)
#include "test_entry_designer.moc"
