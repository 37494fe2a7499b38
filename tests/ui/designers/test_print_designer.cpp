// The print layout designer window driven offscreen: items drawn at their
// print places, a drag written once on release, arrow keys, Ctrl+Z and Ctrl+Y,
// property controls, batch buttons, paper size and zoom, and templates without
// a picture or without items.

#include "app/FontSetup.h"
#include "print/Units.h"
#include "support/PdfText.h"
#include "support/TemplateFixture.h"
#include "support/Widgets.h"
#include "ui/designers/LayoutCanvas.h"
#include "ui/designers/PrintLayoutDesigner.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QSqlQuery>
#include <QTest>

#include <memory>

using namespace moque;
using ui::LayoutCanvas;
using ui::PrintLayoutDesigner;

namespace {

// The default waybill template of a new data file.
constexpr int kWaybill = 1;

// Name and stored place of one printable item as read from ckControl; x and y are in the same
// tenth-of-a-millimetre units that canvasToTenths produces and that the CtlX and CtlY columns
// hold.
struct Place
{
    QString name;
    int x = 0;
    int y = 0;
};

} // namespace

// Each test function works on its own data set, which init opens and cleanup drops, so database
// edits made by one test never reach the next; designers are local unique_ptrs and are gone before
// cleanup runs.
class TestPrintDesigner : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestData> m_data;

    // Returns the designer even when it is not usable, so a test can check isUsable and the
    // message it gave; only a usable designer is shown and activated.
    std::unique_ptr<PrintLayoutDesigner> openDesigner(int templateId)
    {
        // The designer reads its template through the data set's core, so database edits must come
        // before this call to be seen.
        auto d = std::make_unique<PrintLayoutDesigner>(*m_data->core, templateId);
        if (d->isUsable()) {
            d->show();
            d->activateWindow();
            // Keyboard tests need the window active for the canvas to take focus and for Ctrl+Z
            // and Ctrl+Y to fire; a failed wait only warns, and the later focus check reports it.
            if (!QTest::qWaitForWindowActive(d.get()))
                qWarning("designer window not active");
        }
        return d;
    }

    // The printable items of the waybill template as stored.
    QList<Place> waybillPlaces() const
    {
        QList<Place> places;
        QSqlQuery q(m_data->db());
        // Joins the two tables on CtlName and keeps only items marked printable in both, for
        // template 1 under the waybill type name; these are exactly the items the canvas is
        // expected to draw. With no order by, first() means the first row the database returns.
        q.exec(QStringLiteral("select a.CtlName,a.CtlX,a.CtlY from ckControl a, NameDict b where a.CtlName=b.CtlName "
                              "and b.CheckTypeName='快递单' and b.PrintItem=1 and a.NeedPrint=1 and a.CheckTypeID=1"));
        while (q.next())
            places << Place{q.value(0).toString(), q.value(1).toInt(), q.value(2).toInt()};
        return places;
    }
    // The column name is spliced into the SQL text, so only pass literal column names; toInt turns
    // an empty or non-numeric value into 0.
    int stored(const QString &name, const QString &column, int templateId = kWaybill) const
    {
        return m_data->scalar(QStringLiteral("select %1 from ckControl where CheckTypeID=? and CtlName=?").arg(column),
                              {templateId, name})
            .toInt();
    }
    // Page width in tenths of a millimetre over 10 gives millimetres, divided by the canvas width
    // in pixels gives millimetres per pixel: 2300 gives 230 mm, and a 920-pixel canvas gives 0.25.
    static double ratioOf(const PrintLayoutDesigner &d, int pageWidth = 2300)
    {
        return pageWidth / 10.0 / d.canvas()->width();
    }
    // The top-left corner of everything drawn for an item.
    static QPoint originOf(const LayoutCanvas *canvas, const QString &item)
    {
        // Starting at INT_MAX lets the first label's corner win; an item with no labels returns
        // (INT_MAX, INT_MAX), which no real place equals.
        QPoint p(INT_MAX, INT_MAX);
        // One item may be drawn as several labels, as with equal-width printing, so the corner is
        // the minimum over all of them.
        for (const QString &label : canvas->labelNamesOf(item)) {
            const QRect r = canvas->itemRect(label);
            p = QPoint(std::min(p.x(), r.x()), std::min(p.y(), r.y()));
        }
        return p;
    }
    // An item drawn as one label, whose label lies on top where it is clicked.
    static QString singleLabelItem(const LayoutCanvas *canvas, const QList<Place> &places)
    {
        // Picks the first place drawn as exactly one label named like the item, lying on top at
        // its own centre, with that centre more than 40 pixels from the left edge; returns an
        // empty string when none qualifies.
        for (const Place &p : places) {
            const QStringList labels = canvas->labelNamesOf(p.name);
            if (labels == QStringList{p.name} && canvas->itemAt(canvas->itemRect(p.name).center()) == p.name
                && canvas->itemRect(p.name).center().x() > 40)
                return p.name;
        }
        return {};
    }
    static void clickItem(LayoutCanvas *canvas, const QString &item)
    {
        // A click at the centre reaches the item only if its label is on top there, which
        // singleLabelItem checks.
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, canvas->itemRect(item).center());
    }

private Q_SLOTS:
    // Runs once for the whole run, before any designer is built.
    void initTestCase() { app::installFontSubstitutions(); }

    void init()
    {
        m_data = std::make_unique<test::TestData>();
        // Every test needs the data set open; a failure here stops that test before any designer
        // is built.
        QVERIFY(m_data->open());
    }
    void cleanup() { m_data.reset(); }

    // An id with no template: the designer stays unusable and reports through the data set's
    // dialogs instead of opening.
    void unknownTemplateDoesNotOpen()
    {
        const auto d = openDesigner(4711);
        QVERIFY(!d->isUsable());
        QCOMPARE(m_data->dialogs.lastText(), QStringLiteral("没有找到对应的单据信息~"));
    }

    void labelsStandAtTheirPrintPlaces()
    {
        const auto d = openDesigner(kWaybill);
        QVERIFY(d->isUsable());
        QCOMPARE(d->objectName(), QStringLiteral("fmTemplateDesigner"));
        QCOMPARE(d->windowTitle(), QStringLiteral("【快递单（通用快递单）】打印设置"));
        const QList<Place> places = waybillPlaces();
        // More than 30 rows guards against the query matching nothing, which would let the loop
        // below pass without checking anything.
        QVERIFY(places.size() > 30);
        QCOMPARE(d->canvas()->itemCount(), places.size());
        const double ratio = ratioOf(*d);
        for (const Place &p : places) {
            // Checked before the origin so that a missing item fails with its name rather than
            // with an INT_MAX corner.
            QVERIFY2(!d->canvas()->labelNamesOf(p.name).isEmpty(), qPrintable(p.name));
            QCOMPARE(originOf(d->canvas(), p.name),
                     QPoint(print::tenthsToCanvas(p.x, ratio), print::tenthsToCanvas(p.y, ratio)));
        }
        // The item list holds one entry per printable item.
        QCOMPARE(test::child<QListWidget>(d.get(), "lstAllCtlNames")->count(), places.size());
        // A complete template leaves the status empty, unlike the notes shown for a template
        // without a picture or items.
        QVERIFY(d->statusMessage().isEmpty());
    }

    void dragWritesThePlaceOnceOnRelease()
    {
        const auto d = openDesigner(kWaybill);
        LayoutCanvas *canvas = d->canvas();
        const QString item = singleLabelItem(canvas, waybillPlaces());
        QVERIFY(!item.isEmpty());
        const int x = stored(item, QStringLiteral("CtlX"));
        const int y = stored(item, QStringLiteral("CtlY"));
        const QRect before = canvas->itemRect(item);
        const QPoint start = before.center();

        // The press alone selects the item under it.
        QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, start);
        QCOMPARE(d->selectedNames(), QStringList{item});
        // Only the final offset of (30, 20) from the press point counts; the first move is an
        // intermediate step.
        QTest::mouseMove(canvas, start + QPoint(10, 5));
        QTest::mouseMove(canvas, start + QPoint(30, 20));
        // The boxes follow the mouse; nothing is written yet.
        const double ratio = ratioOf(*d);
        // The X box follows the label live, converted with the current ratio: with before.x() at
        // 100 it shows canvasToTenths(130, ratio).
        QCOMPARE(test::child<QSpinBox>(d.get(), "edtCtlX")->value(), print::canvasToTenths(before.x() + 30, ratio));
        QCOMPARE(stored(item, QStringLiteral("CtlX")), x);
        // An empty stack proves the moves recorded nothing.
        QCOMPARE(d->history().stack().count(), 0);
        QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, start + QPoint(30, 20));

        // The release writes both columns from the same offset used during the drag.
        QCOMPARE(stored(item, QStringLiteral("CtlX")), print::canvasToTenths(before.x() + 30, ratio));
        QCOMPARE(stored(item, QStringLiteral("CtlY")), print::canvasToTenths(before.y() + 20, ratio));
        // The whole drag is one command, not one per move event.
        QCOMPARE(d->history().stack().count(), 1);
        // The label stays exactly where it was dropped.
        QCOMPARE(canvas->itemRect(item).topLeft(), before.topLeft() + QPoint(30, 20));

        // One undo puts the item back where it was.
        d->history().stack().undo();
        // Undo restores both the stored place and the label's position.
        QCOMPARE(stored(item, QStringLiteral("CtlX")), x);
        QCOMPARE(stored(item, QStringLiteral("CtlY")), y);
        QCOMPARE(canvas->itemRect(item).topLeft(), before.topLeft());
    }

    void arrowKeysNudgeAndCtrlZUndoes()
    {
        const auto d = openDesigner(kWaybill);
        LayoutCanvas *canvas = d->canvas();
        const QString item = singleLabelItem(canvas, waybillPlaces());
        const int x = stored(item, QStringLiteral("CtlX"));
        const int y = stored(item, QStringLiteral("CtlY"));
        clickItem(canvas, item);
        // The click must give the canvas focus, or the arrow keys and shortcuts below would not
        // reach it.
        QVERIFY(canvas->hasFocus());
        QCOMPARE(d->history().stack().count(), 0);

        QTest::keyClick(canvas, Qt::Key_Right);
        QTest::keyClick(canvas, Qt::Key_Up);
        // With the default step each key moves 5 tenths; Up lowers y because y grows downward.
        QCOMPARE(stored(item, QStringLiteral("CtlX")), x + 5);
        QCOMPARE(stored(item, QStringLiteral("CtlY")), y - 5);
        QCOMPARE(test::child<QSpinBox>(d.get(), "edtCtlX")->value(), x + 5);

        // Each key press is its own command, so undo goes in reverse: first the Up move, leaving x
        // at x + 5.
        QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(stored(item, QStringLiteral("CtlY")), y);
        QCOMPARE(stored(item, QStringLiteral("CtlX")), x + 5);
        QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(stored(item, QStringLiteral("CtlX")), x);
        QCOMPARE(test::child<QSpinBox>(d.get(), "edtCtlX")->value(), x);
        QTest::keyClick(canvas, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(stored(item, QStringLiteral("CtlX")), x + 5);
        // Redo stays enabled because the Up move is still waiting to be redone.
        QVERIFY(test::child<QPushButton>(d.get(), "btRedo")->isEnabled());
        test::click(d.get(), "btUndo");
        QCOMPARE(stored(item, QStringLiteral("CtlX")), x);
    }

    void selectedLabelLiesOnTopOfItsNeighbours()
    {
        // Two items at one place: the one lying underneath gets selected.
        const QList<Place> places = waybillPlaces();
        QList<QString> singles;
        {
            // The probe sits in its own block so it is destroyed before the update below, and the
            // designer opened later reads the changed places.
            const auto probe = openDesigner(kWaybill);
            for (const Place &p : places)
                if (probe->canvas()->labelNamesOf(p.name) == QStringList{p.name})
                    singles << p.name;
        }
        QVERIFY(singles.size() >= 2);
        // Both items get the same stored place, so their labels must overlap.
        QVERIFY(m_data->exec(QStringLiteral("update ckControl set CtlX=400,CtlY=300 where CheckTypeID=1 and "
                                            "CtlName in (?,?)"),
                             {singles.first(), singles.last()}));
        const auto d = openDesigner(kWaybill);
        LayoutCanvas *canvas = d->canvas();
        const QRect overlap = canvas->itemRect(singles.first()).intersected(canvas->itemRect(singles.last()));
        QVERIFY(!overlap.isEmpty());
        // The item not returned by itemAt at the overlap's centre is the one lying underneath.
        const QString below = canvas->itemAt(overlap.center()) == singles.last() ? singles.first() : singles.last();
        QListWidget *list = test::child<QListWidget>(d.get(), "lstAllCtlNames");
        // Entries end with "=" plus the item name; the leading '=' keeps a name from matching
        // another name it is a suffix of: "=DA" does not match an entry ending in "=ZDA".
        const QList<QListWidgetItem *> entries = list->findItems(QLatin1Char('=') + below, Qt::MatchEndsWith);
        QCOMPARE(entries.size(), 1);
        // Emitting the signal selects through the list the way a double click would, without
        // finding the row on screen.
        Q_EMIT list->itemDoubleClicked(entries.first());
        QCOMPARE(d->selectedNames(), QStringList{below});

        QCOMPARE(canvas->itemAt(overlap.center()), below);
        // Where the labels overlap, the red of the selected one covers its neighbour's light blue.
        const QColor lightBlue(0x84, 0xa2, 0xf9);
        // Grabs the canvas as it is drawn, so the check below sees the stacking order.
        const QImage shown = canvas->grab().toImage();
        int red = 0;
        // QRect's bottom and right are inclusive, so every pixel of the overlap is visited; for a
        // 40 by 20 overlap, more than 400 of its 800 pixels must be pure red.
        for (int y = overlap.top(); y <= overlap.bottom(); ++y)
            for (int x = overlap.left(); x <= overlap.right(); ++x) {
                const QColor c = shown.pixelColor(x, y);
                QVERIFY2(c != lightBlue, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
                // The comparison yields 0 or 1, so this counts the red pixels.
                red += c == QColor(Qt::red);
            }
        QVERIFY(red > overlap.width() * overlap.height() / 2);
        // A click where they overlap reaches the label on top, not the neighbour.
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, overlap.center());
        QCOMPARE(d->selectedNames(), QStringList{below});
    }

    void stepButtonsMoveByTheStep()
    {
        const auto d = openDesigner(kWaybill);
        const QString item = singleLabelItem(d->canvas(), waybillPlaces());
        const int y = stored(item, QStringLiteral("CtlY"));
        clickItem(d->canvas(), item);
        // The step button sets the step to 20 tenths and shows it as 2 mm.
        test::click(d.get(), "btStep2");
        QCOMPARE(test::child<QSpinBox>(d.get(), "StepLenth")->value(), 20);
        QCOMPARE(test::child<QLabel>(d.get(), "lbStepLenth")->text(), QStringLiteral("2mm"));
        test::click(d.get(), "btDown");
        // Down moves by the step: a y of 300 becomes 320.
        QCOMPARE(stored(item, QStringLiteral("CtlY")), y + 20);
    }

    void propertyControlsWriteTheirColumn()
    {
        const auto d = openDesigner(kWaybill);
        const QString item = singleLabelItem(d->canvas(), waybillPlaces());
        clickItem(d->canvas(), item);
        QSpinBox *size = test::child<QSpinBox>(d.get(), "edtFontSize");
        // Toggles between 14 and 15 so the value always changes; setting the same value would emit
        // no change and write nothing.
        size->setValue(size->value() == 14 ? 15 : 14);
        const int chosen = size->value();
        QCOMPARE(stored(item, QStringLiteral("CtlFontSize")), chosen);
        // The status names the item, the column and the new value.
        QCOMPARE(d->statusMessage(), item + QStringLiteral(":CtlFontSize=%1属性保存成功~").arg(chosen));

        test::child<QRadioButton>(d.get(), "rbAlignRight")->click();
        // Align is read as text, and right alignment is stored as "2".
        QCOMPARE(m_data->scalar(QStringLiteral("select Align from ckControl where CheckTypeID=1 and CtlName=?"), {item})
                     .toString(),
                 QStringLiteral("2"));
        test::child<QCheckBox>(d.get(), "ckBold")->click();
        QCOMPARE(stored(item, QStringLiteral("Bold")), 1);
        // Font size, alignment and bold give one command each; selecting the item gave none.
        QCOMPARE(d->history().stack().count(), 3);
    }

    // Tab walks the property panel as the user reads it, row by row.
    void tabOrderOfThePropertyPanel()
    {
        const auto d = openDesigner(kWaybill);
        QWidget *panel = test::child<QWidget>(d.get(), "pnlProperty");
        QStringList order;
        QWidget *w = test::child<QWidget>(d.get(), "edtCtlX");
        // Walks the focus chain once around from edtCtlX, keeping only direct children of the
        // panel that accept Tab focus; it stops when the next widget would be the start again, and
        // a null widget ends it too.
        for (QWidget *start = w; w; w = w->nextInFocusChain()) {
            if (w->parentWidget() == panel && (w->focusPolicy() & Qt::TabFocus))
                order << w->objectName();
            if (w->nextInFocusChain() == start)
                break;
        }
        QCOMPARE(order, QStringList({"edtCtlX",      "edtCtlY",     "edtCtlW",       "edtCtlH",          "cbFontName",
                                     "edtFontSize",  "ckBold",      "ckItalic",      "ckUnderLine",      "rbAlignLeft",
                                     "rbAlignCenter", "rbAlignRight", "ckMutiLineOn", "edtBreakNum",     "edtLineH",
                                     "edtFontSizeBreak", "ckWidthAveOn", "edtAveWidth", "edtTestText",   "btTestText",
                                     "edtDefaultValue", "btSaveItem"}));
    }

    void untickingLineBreakClearsBreakNum()
    {
        // The first row the query returns; BreakNum is set before the designer opens so it loads
        // the item with a break number.
        const QString item = waybillPlaces().first().name;
        QVERIFY(m_data->exec(QStringLiteral("update ckControl set BreakNum='10' where CheckTypeID=1 and CtlName=?"),
                             {item}));
        const auto d = openDesigner(kWaybill);
        // The list's double click selects the item and loads it.
        QListWidget *list = test::child<QListWidget>(d.get(), "lstAllCtlNames");
        const QList<QListWidgetItem *> entries = list->findItems(QLatin1Char('=') + item, Qt::MatchEndsWith);
        QCOMPARE(entries.size(), 1);
        Q_EMIT list->itemDoubleClicked(entries.first());
        QCOMPARE(d->selectedNames(), QStringList{item});
        QCheckBox *multiLine = test::child<QCheckBox>(d.get(), "ckMutiLineOn");
        // With BreakNum set, the box loads ticked and the number shows in edtBreakNum.
        QVERIFY(multiLine->isChecked());
        QCOMPARE(test::child<QSpinBox>(d.get(), "edtBreakNum")->value(), 10);
        multiLine->click();
        QCOMPARE(multiLine->text(), QStringLiteral("无需换行打印."));
        // Unticking clears the column to an empty value, not to 0.
        QVERIFY(m_data->scalar(QStringLiteral("select BreakNum from ckControl where CheckTypeID=1 and CtlName=?"),
                               {item})
                    .toString()
                    .isEmpty());
        // isVisibleTo checks that the box is hidden within the window, whatever the window's own
        // state.
        QVERIFY(!test::child<QSpinBox>(d.get(), "edtBreakNum")->isVisibleTo(d.get()));
    }

    void batchAlignInMultipleMode()
    {
        const auto d = openDesigner(kWaybill);
        LayoutCanvas *canvas = d->canvas();
        QStringList items;
        // Takes at most two single-label items lying on top, the second with a stored x different
        // from the first, so aligning them must move one of them.
        for (const Place &p : waybillPlaces())
            if (canvas->labelNamesOf(p.name) == QStringList{p.name}
                && canvas->itemAt(canvas->itemRect(p.name).center()) == p.name && items.size() < 2
                && (items.isEmpty() || stored(items.first(), QStringLiteral("CtlX")) != p.x))
                items << p.name;
        QCOMPARE(items.size(), 2);
        // In multiple mode each click adds to the selection instead of replacing it.
        test::child<QRadioButton>(d.get(), "rbMulti")->click();
        clickItem(canvas, items[0]);
        clickItem(canvas, items[1]);
        QCOMPARE(d->selectedNames(), items);
        QCOMPARE(test::child<QListWidget>(d.get(), "lstSelectedNames")->count(), 2);
        // Saving needs exactly one selected item; with two it only shows a message.
        test::click(d.get(), "btSaveItem");
        QCOMPARE(d->statusMessage(), QStringLiteral("单选一个项目才可以保存！"));

        const int left = std::min(stored(items[0], QStringLiteral("CtlX")), stored(items[1], QStringLiteral("CtlX")));
        const int right = std::max(stored(items[0], QStringLiteral("CtlX")), stored(items[1], QStringLiteral("CtlX")));
        test::click(d.get(), "btAlignLeft");
        // The message starts with the number of items changed.
        QCOMPARE(d->statusMessage(), QStringLiteral("2批量修改最左对齐成功！"));
        QCOMPARE(stored(items[1], QStringLiteral("CtlX")), left);
        QCOMPARE(stored(items[0], QStringLiteral("CtlX")), left);
        QCOMPARE(canvas->itemRect(items[0]).x(), canvas->itemRect(items[1]).x());
        // One Ctrl+Z undoes the whole batch: the larger x returns only if the item that moved is
        // put back.
        QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(std::max(stored(items[0], QStringLiteral("CtlX")), stored(items[1], QStringLiteral("CtlX"))), right);

        // A second click deselects in multiple mode.
        clickItem(canvas, items[0]);
        QCOMPARE(d->selectedNames(), QStringList{items[1]});
    }

    void paperSizeSaveResizesAndTells_data()
    {
        // Width and height are typed in centimetres as text: 20 by 32.04 is accepted while 32.1
        // high or 30.1 wide is refused, which pins down the limits between them.
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("saved");
        QTest::newRow("accepted") << "20" << "32.04" << QStringLiteral("底图实际长和宽保存成功！") << true;
        QTest::newRow("too high") << "20" << "32.1" << QStringLiteral("失败，票据最高不能大于32厘米。") << false;
        QTest::newRow("too wide") << "30.1" << "10" << QStringLiteral("失败，票据最宽不能大于30厘米。") << false;
    }
    void paperSizeSaveResizesAndTells()
    {
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(QString, message);
        QFETCH(bool, saved);
        const auto d = openDesigner(kWaybill);
        // The spy records each paperSizeSaved emission and its template id.
        QSignalSpy spy(d.get(), &PrintLayoutDesigner::paperSizeSaved);
        const QSize before = d->canvas()->size();
        // The waybill starts 12.7 cm high, the 1270 tenths used in the zoom test.
        QCOMPARE(test::child<QLineEdit>(d.get(), "edtPHeight")->text(), QStringLiteral("12.7"));
        test::replaceText(test::child<QLineEdit>(d.get(), "edtPWidth"), width);
        test::replaceText(test::child<QLineEdit>(d.get(), "edtPHeight"), height);
        test::click(d.get(), "btSavePaper");
        QCOMPARE(d->statusMessage(), message);
        QCOMPARE(spy.size(), saved ? 1 : 0);
        // A refused size emits nothing and leaves the canvas as it was.
        if (!saved) {
            QCOMPARE(d->canvas()->size(), before);
            return;
        }
        QCOMPARE(spy.first().first().toInt(), kWaybill);
        // 20 by 32.04 cm becomes 2000 by 3204 tenths, and the canvas takes the full-scale size for
        // that page.
        QCOMPARE(d->canvas()->size(), design::PrintLayout::scaleFor(2000, 3204, 100).size);
        // The Y box's maximum follows the new height, 3199 for a height of 3204.
        QCOMPARE(test::child<QSpinBox>(d.get(), "edtCtlY")->maximum(), 3199);
    }

    void zoomRelaysTheCanvas()
    {
        const auto d = openDesigner(kWaybill);
        const QList<Place> places = waybillPlaces();
        QComboBox *zoom = test::child<QComboBox>(d.get(), "cbZoom");
        zoom->setCurrentIndex(zoom->findText(QStringLiteral("50")));
        // setCurrentIndex alone does not emit activated, a signal Qt sends only for user choices,
        // so it is emitted here to apply the zoom.
        Q_EMIT zoom->activated(zoom->currentIndex());
        QCOMPARE(d->canvas()->size(), design::PrintLayout::scaleFor(2300, 1270, 50).size);
        // The ratio is taken from the halved canvas, so the item must sit at its stored place
        // scaled down.
        const double ratio = ratioOf(*d);
        QCOMPARE(originOf(d->canvas(), places.first().name),
                 QPoint(print::tenthsToCanvas(places.first().x, ratio), print::tenthsToCanvas(places.first().y, ratio)));
        // Text that is not a zoom value falls back to 100 and the canvas returns to full scale.
        test::replaceText(zoom->lineEdit(), QStringLiteral("abc"));
        QTest::keyClick(zoom->lineEdit(), Qt::Key_Return);
        QCOMPARE(zoom->currentText(), QStringLiteral("100"));
        QCOMPARE(d->canvas()->size(), design::PrintLayout::scaleFor(2300, 1270, 100).size);
    }

    void templatesWithoutPictureOrItems_data()
    {
        QTest::addColumn<bool>("withItems");
        QTest::addColumn<QString>("note");
        // Without items both notes show, joined in one message; with an item only the picture note
        // remains.
        QTest::newRow("no picture, no items") << false << QStringLiteral("该模板没有背景图片；该模板没有可打印的项目");
        QTest::newRow("no picture") << true << QStringLiteral("该模板没有背景图片");
    }
    void templatesWithoutPictureOrItems()
    {
        QFETCH(bool, withItems);
        QFETCH(QString, note);
        // Template 1000 is added without a picture; with withItems it also gets one field and one
        // item.
        QVERIFY(test::addTemplate(*m_data, {1000, test::testKind, QStringLiteral("空")}));
        if (withItems) {
            QVERIFY(test::addField(*m_data, QStringLiteral("ZDA")));
            QVERIFY(test::addItem(*m_data, {1000, QStringLiteral("ZDA"), 10, 10, 80, 20, 1, QString(), 300}));
        }
        const auto d = openDesigner(1000);
        QVERIFY(d->isUsable());
        QCOMPARE(d->statusMessage(), note);
        QCOMPARE(d->canvas()->itemCount(), withItems ? 1 : 0);
        // The designer still works: a move with nothing selected changes nothing.
        test::click(d.get(), "btUp");
        QCOMPARE(d->history().stack().count(), 0);
        if (withItems) {
            // The item had no box: it takes its entry control's width.
            QCOMPARE(stored(QStringLiteral("ZDA"), QStringLiteral("CtlW"), 1000), print::canvasToTenths(80, ratioOf(*d)));
        }
    }

    void testTextIsUpdatedAndShown()
    {
        const auto d = openDesigner(kWaybill);
        const QString item = singleLabelItem(d->canvas(), waybillPlaces());
        // InitValue is cleared first so that only the text typed below can supply the sample.
        QVERIFY(m_data->exec(QStringLiteral("update ckControl set InitValue='' where CheckTypeID=1 and CtlName=?"),
                             {item}));
        clickItem(d->canvas(), item);
        QComboBox *text = test::child<QComboBox>(d.get(), "edtTestText");
        // The surrounding spaces must be trimmed before the text is stored in NameDict.CtlData.
        text->setEditText(QStringLiteral("  样本文字 "));
        test::click(d.get(), "btTestText");
        QCOMPARE(d->statusMessage(), QStringLiteral("更新成功！"));
        QCOMPARE(m_data->scalar(QStringLiteral("select CtlData from NameDict where CheckTypeName='快递单' and "
                                               "CtlName=?"),
                                {item})
                     .toString(),
                 QStringLiteral("样本文字"));
    }

    void listMenusSelectInvertAndClear()
    {
        const auto d = openDesigner(kWaybill);
        const int items = d->canvas()->itemCount();
        // Select all switches to multiple mode, selects every item, shows the batch tabs and hides
        // the property panel.
        test::child<QAction>(d.get(), "actSelectAll")->trigger();
        QVERIFY(test::child<QRadioButton>(d.get(), "rbMulti")->isChecked());
        QCOMPARE(d->selectedNames().size(), items);
        QCOMPARE(test::child<QListWidget>(d.get(), "lstSelectedNames")->count(), items);
        QVERIFY(test::child<QTabWidget>(d.get(), "pcBatch")->isVisible());
        QVERIFY(!test::child<QWidget>(d.get(), "pnlProperty")->isVisible());

        test::child<QAction>(d.get(), "actClearSelection")->trigger();
        QCOMPARE(d->selectedNames().size(), 0);
        QListWidget *list = test::child<QListWidget>(d.get(), "lstAllCtlNames");
        // Still in multiple mode after clearing, so these two double clicks add to the selection.
        Q_EMIT list->itemDoubleClicked(list->item(0));
        Q_EMIT list->itemDoubleClicked(list->item(1));
        QCOMPARE(d->selectedNames().size(), 2);
        test::child<QAction>(d.get(), "actInvertSelection")->trigger();
        QCOMPARE(d->selectedNames().size(), items - 2);
        // The part after the last '=' of an entry is the item's name.
        QVERIFY(!d->selectedNames().contains(list->item(0)->text().section(QLatin1Char('='), -1)));
        QVERIFY(!d->selectedNames().contains(list->item(1)->text().section(QLatin1Char('='), -1)));

        // Back in single mode the selection empties and the group box returns to its prompt.
        test::child<QRadioButton>(d.get(), "rbSingle")->click();
        QCOMPARE(d->selectedNames().size(), 0);
        QCOMPARE(test::child<QComboBox>(d.get(), "cbSelGroup")->currentText(), QStringLiteral("请选择分组"));
    }

    void groupBoxSelectsAGroupOrALabelPattern_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("condition");
        // A typed group name matches the Groups column exactly; a trailing * becomes a LIKE
        // pattern on the label, with % in its place.
        QTest::newRow("group") << QStringLiteral("寄件方") << QStringLiteral("b.Groups='寄件方'");
        QTest::newRow("label pattern") << QStringLiteral("寄方*") << QStringLiteral("b.CtlLabel like '寄方%'");
    }
    void groupBoxSelectsAGroupOrALabelPattern()
    {
        QFETCH(QString, typed);
        QFETCH(QString, condition);
        QStringList expected;
        QSqlQuery q(m_data->db());
        // The condition is spliced into the SQL; order by ShowOrd means the selection must come
        // back in display order.
        QVERIFY(q.exec(QStringLiteral("select a.CtlName from ckControl a, NameDict b where a.CtlName=b.CtlName and "
                                      "a.CheckTypeID=1 and a.NeedPrint=1 and b.PrintItem=1 and "
                                      "b.CheckTypeName='快递单' and %1 order by b.ShowOrd")
                           .arg(condition)));
        while (q.next())
            expected << q.value(0).toString();
        // At least two matches, so the order of the selection is actually tested.
        QVERIFY(expected.size() >= 2);

        const auto d = openDesigner(kWaybill);
        QComboBox *groups = test::child<QComboBox>(d.get(), "cbSelGroup");
        // The group box works only in multiple mode.
        QVERIFY(!groups->isEnabled());
        test::child<QRadioButton>(d.get(), "rbMulti")->click();
        QVERIFY(groups->isEnabled());
        test::replaceText(groups->lineEdit(), typed);
        QTest::keyClick(groups->lineEdit(), Qt::Key_Return);
        QCOMPARE(d->selectedNames(), expected);
    }

    void fullScreenHidesThePanelsAndReturns()
    {
        const auto d = openDesigner(kWaybill);
        // The side panel is hidden in full screen and shown again on return, and the button's text
        // changes with it.
        QWidget *side = test::child<QWidget>(d.get(), "pnlSide");
        QVERIFY(side->isVisible());
        test::click(d.get(), "btFullScreen");
        QCOMPARE(test::child<QPushButton>(d.get(), "btFullScreen")->text(), QStringLiteral("返回"));
        QVERIFY(!side->isVisible());
        test::click(d.get(), "btFullScreen");
        QCOMPARE(test::child<QPushButton>(d.get(), "btFullScreen")->text(), QStringLiteral("满屏"));
        QVERIFY(side->isVisible());
    }

    void equalWidthTickWritesFitParam()
    {
        const auto d = openDesigner(kWaybill);
        const QString item = singleLabelItem(d->canvas(), waybillPlaces());
        // FitParam is cleared first so the box loads unticked.
        QVERIFY(m_data->exec(QStringLiteral("update ckControl set FitParam='' where CheckTypeID=1 and CtlName=?"),
                             {item}));
        Q_EMIT test::child<QListWidget>(d.get(), "lstAllCtlNames")
            ->itemDoubleClicked(test::child<QListWidget>(d.get(), "lstAllCtlNames")
                                    ->findItems(QLatin1Char('=') + item, Qt::MatchEndsWith)
                                    .first());
        QCheckBox *widthAve = test::child<QCheckBox>(d.get(), "ckWidthAveOn");
        QVERIFY(!widthAve->isChecked());
        // Ticking writes a default of "20" and shows a reminder through the data set's dialogs.
        widthAve->click();
        QCOMPARE(widthAve->text(), QStringLiteral("需等宽打印,"));
        QCOMPARE(m_data->dialogs.lastText(), QStringLiteral("等宽打印勾选后，需要修改字宽后才生效（大于25=2.5mm）！"));
        // Rereads the column on each call, so every check sees the latest write.
        const auto fit = [&] {
            return m_data->scalar(QStringLiteral("select FitParam from ckControl where CheckTypeID=1 and CtlName=?"),
                                  {item})
                .toString();
        };
        QCOMPARE(fit(), QStringLiteral("20"));
        // 20 is not above 25: still one label.
        QCOMPARE(d->canvas()->labelNamesOf(item), QStringList{item});
        // At 40 the item is split into several labels whose names start with the item name and
        // 'R'.
        test::child<QSpinBox>(d.get(), "edtAveWidth")->setValue(40);
        QCOMPARE(fit(), QStringLiteral("40"));
        QVERIFY(d->canvas()->labelNamesOf(item).first().startsWith(item + QLatin1Char('R')));
        widthAve->click();
        QCOMPARE(widthAve->text(), QStringLiteral("无需等宽打印."));
        // Unticking clears FitParam to an empty value.
        QVERIFY(fit().isEmpty());
    }

    void testPrintGoesThroughThePrintEngine()
    {
        // The temporary directory and the PDF in it are removed when the test ends.
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("test.pdf"));
        // The printer name and the queued file path make the test print write a PDF, which is then
        // read back as text.
        m_data->core->session().billPrinterName = QStringLiteral("PDF");
        m_data->dialogs.files.enqueue(pdf);
        // The marker text is stored as ZDHKR's sample data and must appear in the printed output.
        QVERIFY(m_data->exec(QStringLiteral("update NameDict set CtlData='墨雀测试打印' where CheckTypeName='快递单' "
                                            "and CtlName='ZDHKR'")));
        const auto d = openDesigner(kWaybill);
        test::click(d.get(), "btTestPrint");
        const QString text = test::readPdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("墨雀测试打印")), qPrintable(text));
    }
};

// The class is declared in this .cpp with Q_OBJECT, so the moc output included below is needed for
// its slots to run as tests.
QTEST_MAIN(TestPrintDesigner)
#include "test_print_designer.moc"
