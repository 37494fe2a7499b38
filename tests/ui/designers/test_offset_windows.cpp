// The offset window, the print preview and the calibration window, driven as
// a user drives them; the waybill printed before and after an offset change.

#include "print/Units.h"
#include "support/EntryWindows.h"
#include "support/PdfText.h"
#include "support/TemplateFixture.h"
#include "ui/designers/ImageViewer.h"
#include "ui/designers/PreviewCanvas.h"
#include "ui/designers/PrintLayoutDesigner.h"
#include "ui/designers/PrintOffsetWindow.h"
#include "ui/designers/PrintPreviewWindow.h"
#include "ui/entry/WaybillWindow.h"
#include "ui/print/PrinterCalibrationWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>

using namespace moque;
using test::child;

namespace {

// Looks up the id of the default waybill template by its first type name and the default marker.
// Each test below starts from this template. If no row matches, the scalar converts to 0.
int waybillTemplate(const test::TestData &data)
{
    return data
        .scalar(QStringLiteral("select CheckTypeID from CKTypeTable where TypeFirstName=? and IsDefault=?"),
                {QStringLiteral("快递单"), templates::marker::isDefault})
        .toInt();
}

// Reads one integer column of a template straight from CKTypeTable, so each check sees what the
// window saved and not what it shows. The column name is pasted into the SQL text and only the id
// is bound, so the name must be a real column.
int column(const test::TestData &data, int id, const char *name)
{
    return data.scalar(QStringLiteral("select %1 from CKTypeTable where CheckTypeID=?").arg(QLatin1String(name)), {id})
        .toInt();
}

// Types into a box of the window and leaves it with Enter, as a user does.
void typeInto(QSpinBox *box, const QString &keys)
{
    // The box needs focus so that leaving it with Enter finishes the edit, as it does for a user.
    box->setFocus();
    QLineEdit *edit = box->findChild<QLineEdit *>();
    // Clearing the old text first makes the typed keys the whole new value. Otherwise they would
    // be added to the number already shown.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, keys);
    // Return ends the edit, which is where the window saves. Each check after typeInto can
    // therefore read the table at once.
    QTest::keyClick(edit, Qt::Key_Return);
}

QList<test::PdfWord> printWaybill(test::TestData &data, const QString &path)
{
    // Fills in the two name fields so the printed page has words to compare. The path is queued
    // before printOne so the save dialog it raises answers with that file. The words read back
    // from that file are returned.
    auto w = test::openActive<ui::WaybillWindow>(*data.core);
    test::enterText(*w, QStringLiteral("zdSKR"), QStringLiteral("张三"));
    test::enterText(*w, QStringLiteral("zdSKRS"), QStringLiteral("李四"));
    data.dialogs.files.enqueue(path);
    w->printOne();
    w->close();
    return test::readPdfWords(path);
}

// The named controls Tab reaches, in its order.
QStringList tabOrder(QWidget *window)
{
    QStringList order;
    // The focus chain is circular, so the walk stops on getting back to the window. It also stops
    // on a null pointer. Only widgets that take Tab and have a name count. Qt's internal children
    // with a "qt_" prefix, such as a spin box's inner line edit, are skipped so that each control
    // is listed once.
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && !w->objectName().isEmpty()
            && !w->objectName().startsWith(QLatin1String("qt_")))
            order << w->objectName();
    return order;
}

} // namespace

// Each slot builds its own TestData and opens it, so no window or saved value carries over from
// one test to the next. Offsets and sizes are stored as integer tenths of a millimetre: 125 is
// 12.5 mm, shown as 1.25 cm.
class TestOffsetWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void offsetBoxesSaveAsTheyAreLeft()
    {
        test::TestData data;
        QVERIFY(data.open());
        // The window opens on the default waybill template. The label check only confirms which
        // template it is adjusting.
        const int id = waybillTemplate(data);
        ui::PrintOffsetWindow window(*data.core, id);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.templateId(), id);
        QVERIFY(child<QLabel>(&window, "lbTypeName")->text().startsWith(QStringLiteral("当前调整：")));

        // The point is refused as it is typed: 12.5 becomes 125.
        typeInto(child<QSpinBox>(&window, "edtXMove"), QStringLiteral("12.5"));
        // Typing "12.5" into an integer box drops the point, so the digits 1, 2, 5 arrive as 125
        // tenths. The cm label shows 125 / 100 = 1.25.
        QCOMPARE(column(data, id, "XMove"), 125);
        QCOMPARE(window.windowTitle(), QStringLiteral("票据整体属性修改成功！"));
        QCOMPARE(child<QLabel>(&window, "lbXMoveCm")->text(), QStringLiteral("=1.25厘米"));

        // Three clicks of "up" on the Y arrow move the print up by 3 mm.
        for (int i = 0; i < 3; ++i)
            test::click(&window, "udYUp");
        // Each arrow click moves by 10 tenths and saves at once. Up is negative, so three clicks
        // from 0 give -30.
        QCOMPARE(column(data, id, "YMove"), -30);
        test::click(&window, "udXDown");
        // One click down on X from the 125 typed above gives 125 - 10 = 115.
        QCOMPARE(column(data, id, "XMove"), 115);

        // The entry size opens for editing only after a double click.
        QSpinBox *entryWidth = child<QSpinBox>(&window, "edtTWidth");
        QVERIFY(entryWidth->isReadOnly());
        QTest::mouseDClick(entryWidth->findChild<QLineEdit *>(), Qt::LeftButton);
        // The double click goes to the inner line edit because that is the widget that receives
        // the mouse.
        QVERIFY(!entryWidth->isReadOnly());

        // HVPrint is stored as the text "1" for this orientation. It is saved only by btSave, not
        // by an arrow.
        child<QComboBox>(&window, "cbHVPrint")->setCurrentText(QStringLiteral("横向"));
        test::click(&window, "btSave");
        QCOMPARE(data.dialogs.lastText(), QStringLiteral("票据整体属性修改成功！"));
        QCOMPARE(data.scalar(QStringLiteral("select HVPrint from CKTypeTable where CheckTypeID=?"), {id}).toString(),
                 QStringLiteral("1"));
        // A second save with nothing changed gives the "no change" message instead of the success
        // one.
        test::click(&window, "btSave");
        QCOMPARE(data.dialogs.lastText(), QStringLiteral("票据整体属性没有变动！"));
    }

    void offsetOffThePaperIsRefused()
    {
        test::TestData data;
        QVERIFY(data.open());
        const int id = waybillTemplate(data);
        // The offset typed next equals the full paper width, so all of the print would fall off
        // the paper.
        const int paperWidth = column(data, id, "PWidth");
        ui::PrintOffsetWindow window(*data.core, id);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        typeInto(child<QSpinBox>(&window, "edtXMove"), QString::number(paperWidth));
        QCOMPARE(data.dialogs.lastText(), QStringLiteral("整体偏移超出了票据大小，打印内容将落在票据之外，没有保存！"));
        // The refused value is neither saved nor kept in the box; both stay at the template's
        // starting 0.
        QCOMPARE(column(data, id, "XMove"), 0);
        QCOMPARE(child<QSpinBox>(&window, "edtXMove")->value(), 0);
    }

    // A stored value the window's box could not hold before (a paper 32 cm
    // high as the designer takes it, or values of an earlier version) is shown
    // as it is and survives each arrow's automatic save and leaving each box.
    void storedValuesSurviveClicks_data()
    {
        // Each row writes a value straight into one column, then names the box that must show it
        // unchanged.
        QTest::addColumn<QString>("columnName");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("box");
        QTest::newRow("paper 32 cm high") << "PHeight" << 3200 << "edtPHeight";
        QTest::newRow("paper 35 cm wide") << "PWidth" << 3500 << "edtPWidth";
        QTest::newRow("entry 1500 pixels wide") << "TWidth" << 1500 << "edtTWidth";
        QTest::newRow("shifted 35 cm right") << "XMove" << 3500 << "edtXMove";
    }
    void storedValuesSurviveClicks()
    {
        QFETCH(QString, columnName);
        QFETCH(int, value);
        QFETCH(QString, box);
        test::TestData data;
        QVERIFY(data.open());
        const int id = waybillTemplate(data);
        // The value goes in through SQL before the window opens. It reaches the window only by
        // loading, never by being typed.
        QVERIFY(data.exec(QStringLiteral("update CKTypeTable set %1=? where CheckTypeID=?").arg(columnName), {value, id}));
        ui::PrintOffsetWindow window(*data.core, id);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(child<QSpinBox>(&window, box.toLatin1().constData())->value(), value);

        // Every arrow saves on its own, so the column is read back after each click. The arrow
        // that broke the value would show in the failure message.
        for (const char *arrow : {"udXUp", "udXDown", "udYUp", "udYDown"}) {
            test::click(&window, arrow);
            QVERIFY2(column(data, id, columnName.toLatin1().constData()) == value, arrow);
        }
        for (const char *name : {"edtXMove", "edtYMove", "edtPWidth", "edtPHeight"}) {
            QSpinBox *leaving = child<QSpinBox>(&window, name);
            leaving->setFocus();
            // Emitting editingFinished leaves the box without changing its text. This drives the
            // save-on-leave path with the value as loaded.
            Q_EMIT leaving->editingFinished();
            QVERIFY2(column(data, id, columnName.toLatin1().constData()) == value, name);
        }
        // After all the clicks and leaves, a full save must still write the stored value, and the
        // box must still hold it.
        test::click(&window, "btSave");
        QCOMPARE(column(data, id, columnName.toLatin1().constData()), value);
        QCOMPARE(child<QSpinBox>(&window, box.toLatin1().constData())->value(), value);
    }

    // The print designer takes a paper 32 cm high; the offset window shows it so.
    void designersPaperReachesTheOffsetWindow()
    {
        test::TestData data;
        QVERIFY(data.open());
        const int id = waybillTemplate(data);
        {
            ui::PrintLayoutDesigner designer(*data.core, id);
            QVERIFY(designer.isUsable());
            // The designer takes centimetres as text. "32" is stored as 3200 tenths, as the check
            // after the block shows.
            test::replaceText(child<QLineEdit>(&designer, "edtPHeight"), QStringLiteral("32"));
            test::click(&designer, "btSavePaper");
            QCOMPARE(designer.statusMessage(), QStringLiteral("底图实际长和宽保存成功！"));
        }
        QCOMPARE(column(data, id, "PHeight"), 3200);
        ui::PrintOffsetWindow window(*data.core, id);
        QCOMPARE(child<QSpinBox>(&window, "edtPHeight")->value(), 3200);
        QCOMPARE(child<QLabel>(&window, "lbPHeightCm")->text(), QStringLiteral("=32厘米"));
        // Moving down adds 10 to YMove from 0. The 3200 paper height must survive this save even
        // though the box could not hold it before.
        test::click(&window, "udYDown");
        QCOMPARE(column(data, id, "PHeight"), 3200);
        QCOMPARE(column(data, id, "YMove"), 10);
    }

    // Tab goes down the form as the user reads it.
    void tabWalksEachWindowInItsOrder_data()
    {
        QTest::addColumn<bool>("calibration");
        QTest::addColumn<QStringList>("order");
        // The expected order covers the list, then the boxes, the orientation, the four arrows and
        // the buttons, top to bottom as the form reads.
        QTest::newRow("offset") << false
                                << QStringList{"lstCheckType", "edtXMove",    "edtYMove",   "edtTWidth",   "edtTHeight",
                                               "edtPWidth",    "edtPHeight",  "cbHVPrint",  "udXUp",       "udXDown",
                                               "udYUp",        "udYDown",     "btSave",     "btDesign",    "btPreview",
                                               "btGrid",       "btZXPicture", "btHXPicture", "btClose"};
        // For calibration the preset fields come first, then the printer and the user's own
        // values, then the three buttons.
        QTest::newRow("calibration") << true
                                     << QStringList{"cbPrinterModel", "edtPresetX", "edtPresetY", "edtPresetBoard",
                                                    "edtPresetDirection", "cbPrinter", "edtModelName", "edtX", "edtY",
                                                    "edtBoard", "cbDirection", "btTestPage", "btApply", "btExit"};
    }
    void tabWalksEachWindowInItsOrder()
    {
        QFETCH(bool, calibration);
        QFETCH(QStringList, order);
        test::TestData data;
        QVERIFY(data.open());
        std::unique_ptr<QDialog> window;
        // Both windows are held as QDialog so one tabOrder call checks either. The window is never
        // shown; the focus chain exists without it.
        if (calibration)
            window = std::make_unique<ui::PrinterCalibrationWindow>(*data.core, QStringList{"PDF"}, QString(), ui::PrinterCalibrationWindow::PrinterSelector());
        else
            window = std::make_unique<ui::PrintOffsetWindow>(*data.core, waybillTemplate(data));
        QCOMPARE(tabOrder(window.get()), order);
    }

    void unknownTemplateFallsBackToTheFirst()
    {
        test::TestData data;
        QVERIFY(data.open());
        // 99999 is an id no template has. The window reports it and falls back to the first row of
        // its list, whose id must be a real, positive one.
        ui::PrintOffsetWindow window(*data.core, 99999);
        QCOMPARE(data.dialogs.lastText(), QStringLiteral("没有找到编号为99999的票据，请查看是否存在或被隐藏。"));
        QCOMPARE(child<QListWidget>(&window, "lstCheckType")->currentRow(), 0);
        QVERIFY(window.templateId() > 0);
    }

    void anOffsetMovesEveryPrintedValue_data()
    {
        QTest::addColumn<bool>("calibration");
        QTest::newRow("offset window") << false;
        QTest::newRow("calibration of every template") << true;
    }
    void anOffsetMovesEveryPrintedValue()
    {
        QFETCH(bool, calibration);
        test::TestData data;
        QVERIFY(data.open());
        // With the bill printer set to "PDF", printOne writes to the file path queued for the
        // dialog. No paper is used.
        data.core->session().billPrinterName = QStringLiteral("PDF");
        const int id = waybillTemplate(data);
        const QList<test::PdfWord> before = printWaybill(data, data.root() + QStringLiteral("before.pdf"));
        // More than three words guards against a blank print, where the comparison below would
        // pass trivially.
        QVERIFY(before.size() > 3);
        if (calibration) {
            // An empty selector is passed because this test does not check which printer is
            // chosen.
            ui::PrinterCalibrationWindow window(*data.core, {QStringLiteral("PDF")}, QStringLiteral("PDF"), {});
            child<QLineEdit>(&window, "edtModelName")->setText(QStringLiteral("我的打印机"));
            child<QSpinBox>(&window, "edtX")->setValue(20);
            child<QSpinBox>(&window, "edtY")->setValue(20);
            // The queued true answers the confirmation that Apply asks before it writes the offset
            // into every template.
            data.dialogs.answers.enqueue(true);
            test::click(&window, "btApply");
            QCOMPARE(column(data, id, "XMove"), 20);
        } else {
            ui::PrintOffsetWindow window(*data.core, id);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // 2 mm right with the arrow's two clicks, 2 mm down typed.
            test::click(&window, "udXUp");
            test::click(&window, "udXUp");
            typeInto(child<QSpinBox>(&window, "edtYMove"), QStringLiteral("20"));
        }
        const QList<test::PdfWord> after = printWaybill(data, data.root() + QStringLiteral("after.pdf"));
        QCOMPARE(after.size(), before.size());
        // 20 tenths is 2 mm, converted to PDF points to match the word positions. The tolerance is
        // half a tenth, so rounding passes but a one-tenth error does not.
        const double shift = test::tenthsToPoints(20);
        const double tolerance = test::tenthsToPoints(1) / 2; // 0.05 mm
        // Words are matched by index, which needs both prints to produce the same words in the
        // same order. The text comparison checks that first.
        for (qsizetype i = 0; i < before.size(); ++i) {
            QCOMPARE(after[i].text, before[i].text);
            QVERIFY2(qAbs(after[i].x - before[i].x - shift) <= tolerance, qPrintable(before[i].text));
            QVERIFY2(qAbs(after[i].y - before[i].y - shift) <= tolerance, qPrintable(before[i].text));
        }
    }

    void previewPlacesItemsAsThePrintEngine()
    {
        test::TestData data;
        QVERIFY(data.open());
        const int id = waybillTemplate(data);
        // X is set to +5 mm and Y to -2 mm, so the two axes differ in sign and a swapped axis
        // would be caught.
        QVERIFY(data.exec(QStringLiteral("update CKTypeTable set XMove=50,YMove=-20 where CheckTypeID=?"), {id}));
        // Line breaking, fitting and alignment are cleared for zdSKR so its rectangle starts
        // exactly at its stored position plus the offset.
        QVERIFY(data.exec(QStringLiteral("update ckControl set BreakNum=NULL,FitParam=NULL,Align='0' where "
                                         "CheckTypeID=? and upper(CtlName)='ZDSKR'"),
                          {id}));
        const int x = data.scalar(QStringLiteral("select CtlX from ckControl where CheckTypeID=? and "
                                                 "upper(CtlName)='ZDSKR'"),
                                  {id})
                          .toInt();
        const int y = data.scalar(QStringLiteral("select CtlY from ckControl where CheckTypeID=? and "
                                                 "upper(CtlName)='ZDSKR'"),
                                  {id})
                          .toInt();
        ui::PrintPreviewWindow preview(*data.core, id);
        QVERIFY(preview.isUsable());
        QVERIFY(preview.windowTitle().startsWith(QStringLiteral("【")));
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        ui::PreviewCanvas *canvas = preview.canvas();
        const int dpi = preview.dpi();
        // Converts tenths to screen pixels at the preview's dpi. The expected positions use the
        // same conversion as the canvas.
        const auto screen = [dpi](int tenths) { return print::tenthsToScreen(tenths, dpi); };
        QList<QRect> rects = canvas->itemRects(QStringLiteral("zdSKR"));
        QCOMPARE(rects.size(), 1);
        // The item's top left is the text origin plus its stored position plus the offset, each
        // converted from tenths: x + 50 and y - 20.
        QCOMPARE(rects.first().topLeft(), canvas->textOrigin() + QPoint(screen(x + 50), screen(y - 20)));
        QCOMPARE(canvas->hintAt(rects.first().center()).isEmpty(), false);

        // One centimetre of offset moves the panel by one ruler centimetre.
        const QPoint panel = canvas->panelOrigin();
        // Changing the box updates the canvas at once without saving. Only btSaveOffset, later,
        // writes to the table.
        child<QSpinBox>(&preview, "edtXMove")->setValue(150);
        // The expected move is screen(150) - screen(50), not screen(100). Each position is rounded
        // on its own, and the two can differ by a pixel.
        QCOMPARE(canvas->panelOrigin() - panel, QPoint(screen(150) - screen(50), 0));
        // Past the ruler, the panel sits the full 150 tenths from the canvas's zero.
        QCOMPARE(canvas->panelOrigin().x() - canvas->pixels(0), ui::PreviewCanvas::rulerWidth + screen(150));
        rects = canvas->itemRects(QStringLiteral("zdSKR"));
        QCOMPARE(rects.first().topLeft(), canvas->textOrigin() + QPoint(screen(x + 150), screen(y - 20)));

        auto *ignore = child<QCheckBox>(&preview, "ckIgnoreOffset");
        ignore->setChecked(true);
        // With the offset ignored, the panel returns to the corner just inside both rulers, and
        // the item to its bare stored x and y.
        QCOMPARE(canvas->panelOrigin(), QPoint(ui::PreviewCanvas::rulerWidth, ui::PreviewCanvas::rulerWidth));
        QCOMPARE(canvas->itemRects(QStringLiteral("zdSKR")).first().topLeft(),
                 canvas->textOrigin() + QPoint(screen(x), screen(y)));
        ignore->setChecked(false);
        // Unchecking restores the panel to the 150-tenth offset still held in the box.
        QCOMPARE(canvas->panelOrigin(), panel + QPoint(screen(150) - screen(50), 0));

        // A test text typed in the grid shows at once.
        test::click(&preview, "btData");
        auto *grid = child<QTableView>(&preview, "gridData");
        QVERIFY(grid->isVisible());
        auto *model = qobject_cast<QStandardItemModel *>(grid->model());
        int row = -1;
        // The grid's column 1 holds the item name, matched without case. The last matching row
        // wins.
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->item(r, 1)->text().compare(QStringLiteral("zdSKR"), Qt::CaseInsensitive) == 0)
                row = r;
        QVERIFY(row >= 0);
        const int width = canvas->itemRects(QStringLiteral("zdSKR")).first().width();
        model->item(row, 3)->setText(QStringLiteral("欧阳长名字收件人欧阳长名字收件人欧阳长名字收件人"));
        // A longer test text must widen the item's rectangle at once, with no refresh step.
        QVERIFY(canvas->itemRects(QStringLiteral("zdSKR")).first().width() > width);
        // The grid also writes the text to NameDict, keyed by the id in column 0 of the same row.
        QCOMPARE(data.scalar(QStringLiteral("select CtlData from NameDict where ID=?"), {model->item(row, 0)->text()})
                     .toString(),
                 QStringLiteral("欧阳长名字收件人欧阳长名字收件人欧阳长名字收件人"));

        // Saving the offset stores both boxes.
        QSignalSpy saved(&preview, &ui::PrintPreviewWindow::offsetSaved);
        test::click(&preview, "btSaveOffset");
        // One click must emit offsetSaved exactly once. It must store both the edited X and the Y
        // kept from the table.
        QCOMPARE(saved.count(), 1);
        QCOMPARE(column(data, id, "XMove"), 150);
        QCOMPARE(column(data, id, "YMove"), -20);
    }

    void previewOfNoTemplate()
    {
        test::TestData data;
        QVERIFY(data.open());
        // Id 0 gives a fallback title and raises no message box at all.
        ui::PrintPreviewWindow unknown(*data.core, 0);
        QCOMPARE(unknown.windowTitle(), QStringLiteral("未知的单据"));
        QVERIFY(data.dialogs.shown.isEmpty());
        QVERIFY(test::addTemplate(data, {1000, QString(), QStringLiteral("无类")}));
        // Clearing TypeName leaves template 1000 with nothing to look up, so the preview is
        // unusable and says so.
        QVERIFY(data.exec(QStringLiteral("update CKTypeTable set TypeName='' where CheckTypeID=1000")));
        ui::PrintPreviewWindow kindless(*data.core, 1000);
        QVERIFY(!kindless.isUsable());
        QCOMPARE(data.dialogs.lastText(), QStringLiteral("没有找到对应的单据信息~"));

        // A template without print items or picture shows an empty bill and says why.
        data.dialogs.clear();
        QVERIFY(test::addTemplate(data, {1001, test::testKind, QStringLiteral("空")}));
        ui::PrintPreviewWindow empty(*data.core, 1001);
        QVERIFY(empty.isUsable());
        QVERIFY(data.dialogs.shown.isEmpty());
        QCOMPARE(child<QLabel>(&empty, "lbNote")->text(), QStringLiteral("该模板没有可打印的项目，请在设计模式中添加"));
        // An empty template is still usable. It explains itself in the note label and has no item
        // rectangles.
        QVERIFY(empty.canvas()->itemRects(QStringLiteral("zdSKR")).isEmpty());
    }

    void pictureViewerShowsTheTemplatePicture()
    {
        test::TestData data;
        QVERIFY(data.open());
        const QString name =
            data.scalar(QStringLiteral("select TypeName from CKTypeTable where CheckTypeID=?"), {waybillTemplate(data)})
                .toString();
        // The viewer is given the catalog and the image directory and finds the picture from the
        // template's full name.
        ui::ImageViewer viewer(data.core->catalog(), data.core->dir().imageDir());
        viewer.loadPictureByFullName(name);
        QCOMPARE(viewer.windowTitle(), QStringLiteral("墨雀软件-模板图片查看【") + name + QStringLiteral("】"));
        QVERIFY(child<QLabel>(&viewer, "imgShow")->pixmap().width() > 100);
        // With ImgFile emptied the viewer has no file to load and shows a text instead of a
        // picture.
        QVERIFY(data.exec(QStringLiteral("update CKTypeTable set ImgFile='' where TypeName=?"), {name}));
        viewer.loadPictureByFullName(name);
        QCOMPARE(viewer.shownText(), QStringLiteral("没有有效的图片文件~"));
        // The paper feed help pictures come with a new data directory.
        viewer.loadPicture(data.core->dir().imageDir() + QStringLiteral("sys_exHX.jpg"), QSize(400, 400));
        QCOMPARE(child<QLabel>(&viewer, "imgShow")->pixmap().width(), 400);
    }

    void calibrationAppliesToEveryTemplateAndKeepsTheUsersPrinter()
    {
        test::TestData data;
        QVERIFY(data.open());
        QStringList chosen;
        // The selector records every printer name the window chooses, so the test can check it was
        // called once with "PDF".
        ui::PrinterCalibrationWindow window(*data.core, {QStringLiteral("PDF")}, QStringLiteral("PDF"),
                                            [&chosen](const QString &name) { chosen << name; });
        auto *models = child<QComboBox>(&window, "cbPrinterModel");
        QVERIFY(models->count() > 1);
        // Choosing a model fills the preset fields. The user's board field starts equal to the
        // preset, and the model name starts as the printer name.
        models->setCurrentIndex(1);
        QCOMPARE(child<QLineEdit>(&window, "edtPresetBoard")->text(), child<QLineEdit>(&window, "edtBoard")->text());
        QCOMPARE(child<QLineEdit>(&window, "edtModelName")->text(), QStringLiteral("PDF"));
        QVERIFY(!child<QComboBox>(&window, "cbPrinter")->isEnabled());
        child<QLineEdit>(&window, "edtModelName")->setText(QStringLiteral("我的打印机"));
        child<QSpinBox>(&window, "edtX")->setValue(-15);
        child<QSpinBox>(&window, "edtY")->setValue(25);

        // The test page prints where the user chose; its texts read back.
        const QString page = data.root() + QStringLiteral("test.pdf");
        // The true answers the confirmation shown before printing. The queued path is where the
        // test page is saved.
        data.dialogs.answers.enqueue(true);
        data.dialogs.files.enqueue(page);
        test::click(&window, "btTestPage");
        QVERIFY(data.dialogs.texts().first().startsWith(QStringLiteral("你确认打印机的挡板调为“")));
        const QString pageText = test::readPdfText(page);
        // The page text is read back from the PDF and must hold the fixed start-position line. The
        // whole text is shown on failure.
        QVERIFY2(pageText.contains(QStringLiteral("这里是向右偏移:10mm向下偏移：20mm的起始位")), qPrintable(pageText));

        // No: nothing changes.
        test::click(&window, "btApply");
        QCOMPARE(data.scalar(QStringLiteral("select count(*) from CKTypeTable where XMove=-15")).toInt(), 0);
        data.dialogs.answers.enqueue(true);
        test::click(&window, "btApply");
        const QStringList texts = data.dialogs.texts();
        QVERIFY(texts.contains(QStringLiteral("应用单据成功！")));
        QCOMPARE(texts.last(), QStringLiteral("配置修改成功！"));
        // Zero rows differing from -15 and 25 means the offset reached every template, not only
        // the default one.
        QCOMPARE(data.scalar(QStringLiteral("select count(*) from CKTypeTable where XMove<>-15 or YMove<>25")).toInt(),
                 0);
        QCOMPARE(chosen, QStringList{QStringLiteral("PDF")});
        // The settings file is read fresh from disk. The model name and its ".x" key must have
        // been written there, not only held in memory.
        settings::IniFile stored(data.core->settings().file().path());
        QCOMPARE(stored.value(QStringLiteral("printeruse"), QStringLiteral("printers")), QStringLiteral("我的打印机"));
        QCOMPARE(stored.value(QStringLiteral("printeruse"), QStringLiteral("我的打印机.x")), QStringLiteral("-15"));

        // The next opening shows the user's own values.
        ui::PrinterCalibrationWindow again(*data.core, {QStringLiteral("PDF")}, QStringLiteral("PDF"), {});
        QCOMPARE(child<QLineEdit>(&again, "edtModelName")->text(), QStringLiteral("我的打印机"));
        QCOMPARE(child<QSpinBox>(&again, "edtY")->value(), 25);
    }
};

QTEST_MAIN(TestOffsetWindows)
#include "test_offset_windows.moc"
