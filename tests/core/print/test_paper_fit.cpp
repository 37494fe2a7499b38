// Whether a printer's paper holds a form, and which strips of the form are lost when it does not.

#include "print/PaperFit.h"
#include "print/PrintDevice.h"

#include <QTest>

using namespace moque;
using print::PaperFit;
using print::PrinterPaper;

namespace {

// A4 upright as the test queue has it: 5 mm left and right, 2 mm top, 3 mm bottom.
const PrinterPaper a4Margins{QStringLiteral("A4"), {210, 297}, QRectF(5, 2, 200, 292)};
// The same sheet with the whole page printable, for cases where only the sheet's size can cut off
// the form.
const PrinterPaper a4Full{QStringLiteral("A4"), {210, 297}, QRectF(0, 0, 210, 297)};
// The same sheet turned for a landscape form.
const PrinterPaper a4LandscapeMargins{QStringLiteral("A4"), {297, 210}, QRectF(2, 5, 292, 200)};

} // namespace

// Lets PrinterPaper serve as a QTest data column.
Q_DECLARE_METATYPE(moque::print::PrinterPaper)

class TestPaperFit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sizes are entered in tenths of a millimetre (2410 is 241 mm). For a landscape form,
    // uprightPaper puts the shorter side first and formOnPage the longer side first, whichever
    // order they were entered in. A portrait form keeps its entered order in both.
    void formLiesOnThePageAsItIsTurned_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<QSizeF>("upright");
        QTest::addColumn<QSizeF>("onPage");
        QTest::newRow("portrait receipt") << 2410 << 1400 << false << QSizeF(241, 140) << QSizeF(241, 140);
        QTest::newRow("landscape, entered wide") << 2970 << 2100 << true << QSizeF(210, 297) << QSizeF(297, 210);
        QTest::newRow("landscape, entered tall") << 1400 << 2410 << true << QSizeF(140, 241) << QSizeF(241, 140);
        QTest::newRow("portrait, entered tall") << 2100 << 2970 << false << QSizeF(210, 297) << QSizeF(210, 297);
    }
    void formLiesOnThePageAsItIsTurned()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, landscape);
        QFETCH(QSizeF, upright);
        QFETCH(QSizeF, onPage);
        print::PageSetup setup;
        setup.paperWidth = width;
        setup.paperHeight = height;
        setup.landscape = landscape;
        QCOMPARE(print::uprightPaper(setup), upright);
        QCOMPARE(print::formOnPage(setup), onPage);
    }

    // The lost strips are the parts of the form outside the printable area. For example, a 241×140
    // receipt on a4Margins loses 5 mm left and 2 mm top to the margins, and 241 − 205 = 36 mm on
    // the right. Its bottom, at 140, is within 294.
    void lostStripsOfTheForm_data()
    {
        QTest::addColumn<QSizeF>("form");
        QTest::addColumn<PrinterPaper>("paper");
        QTest::addColumn<bool>("holds");
        // Left, right, top, bottom, in millimetres.
        QTest::addColumn<QList<double>>("lost");
        QTest::newRow("receipt on A4 with margins") << QSizeF(241, 140) << a4Margins << false
                                                    << QList<double>{5, 36, 2, 0};
        // Without margins, only the overrun past the sheet is lost: 241 − 210 = 31 mm.
        QTest::newRow("receipt on A4 without margins") << QSizeF(241, 140) << a4Full << false
                                                       << QList<double>{0, 31, 0, 0};
        QTest::newRow("waybill on A4 turned") << QSizeF(230, 127) << a4LandscapeMargins << true
                                              << QList<double>{0, 0, 0, 0};
        // A 297×210 form on the turned sheet's area from (2, 5) to (294, 205) loses 2 mm left, 3
        // mm right, 5 mm top and 5 mm bottom.
        QTest::newRow("landscape A4 form on A4 turned") << QSizeF(297, 210) << a4LandscapeMargins << false
                                                        << QList<double>{2, 3, 5, 5};
        QTest::newRow("landscape form on upright A4") << QSizeF(241, 140) << a4Margins << false
                                                      << QList<double>{5, 36, 2, 0};
        // The width fits, but 297 − 294 = 3 mm at the bottom is lost, along with the left and top
        // margins.
        QTest::newRow("too tall") << QSizeF(180, 297) << a4Margins << false << QList<double>{5, 0, 2, 3};
        QTest::newRow("exact fit") << QSizeF(200, 292) << a4Margins << true << QList<double>{0, 0, 0, 0};
        QTest::newRow("exact fit of the whole sheet") << QSizeF(210, 297) << a4Full << true
                                                      << QList<double>{0, 0, 0, 0};
        QTest::newRow("1 mm over") << QSizeF(211, 297) << a4Full << false << QList<double>{0, 1, 0, 0};
        // 201 mm ends inside the sheet's right margin, so no right strip is lost, yet the form
        // still does not hold because of the left and top margins.
        QTest::newRow("1 mm over, inside the far margin") << QSizeF(201, 140) << a4Margins << false
                                                          << QList<double>{5, 0, 2, 0};
        // A 0.4 mm overrun past the sheet still holds and reports no loss, while 1 mm does not
        // hold.
        QTest::newRow("within paper tolerance") << QSizeF(210.4, 297) << a4Full << true
                                                << QList<double>{0, 0, 0, 0};
        // A nameless paper exactly the form's size, with no margins, holds it.
        QTest::newRow("form paper of its own size") << QSizeF(241, 140)
                                                    << PrinterPaper{{}, {241, 140}, QRectF(0, 0, 241, 140)} << true
                                                    << QList<double>{0, 0, 0, 0};
    }
    void lostStripsOfTheForm()
    {
        QFETCH(QSizeF, form);
        QFETCH(PrinterPaper, paper);
        QFETCH(bool, holds);
        QFETCH(QList<double>, lost);
        const PaperFit fit(form, paper);
        QCOMPARE(fit.holds(), holds);
        QCOMPARE(QList<double>({fit.left(), fit.right(), fit.top(), fit.bottom()}), lost);
    }

    // A form of the paper's own size on a printer with margins: only boxes that reach into a
    // margin make the user choose.
    void marginsMatterOnlyWhereValuesPrint_data()
    {
        // printed is where the values print, in form millimetres. Against an area from (3, 2) to
        // (238, 137), a box reaching 239 or starting at y = 1 fails. An empty rect means the value
        // positions are unknown, so the margins count and the form does not hold.
        QTest::addColumn<QRectF>("printed");
        QTest::addColumn<bool>("holds");
        QTest::newRow("boxes inside the printable area") << QRectF(10, 8, 220, 120) << true;
        QTest::newRow("boxes up to the area's edge") << QRectF(3, 2, 234.2, 134) << true;
        QTest::newRow("a box 1 mm into the right margin") << QRectF(10, 8, 229, 120) << false;
        QTest::newRow("a box in the top margin") << QRectF(10, 1, 220, 120) << false;
        QTest::newRow("where values print unknown") << QRectF() << false;
    }
    void marginsMatterOnlyWhereValuesPrint()
    {
        QFETCH(QRectF, printed);
        QFETCH(bool, holds);
        const PrinterPaper formPaper{{}, {241, 140}, QRectF(3, 2, 235, 135)};
        // The three-argument PaperFit judges margins only by where values print, and only when the
        // paper is the form's own size.
        QCOMPARE(PaperFit(QSizeF(241, 140), formPaper, printed).holds(), holds);
        // On A4 the receipt's right part is lost whatever prints where.
        QCOMPARE(PaperFit(QSizeF(241, 140), a4Margins, printed.isValid() ? printed : QRectF(10, 8, 220, 120)).holds(),
                 false);
    }

    // The question names the paper and its size, the printable area and the form size, and lists
    // only the nonzero lost strips. 230.5 − 229.84 = 0.66 is shown as 0.7, and 229.84 as 229.8.
    void theUserIsToldWhatIsLost_data()
    {
        QTest::addColumn<QSizeF>("form");
        QTest::addColumn<PrinterPaper>("paper");
        QTest::addColumn<QString>("question");
        QTest::newRow("receipt on A4") << QSizeF(241, 140) << a4Margins
                                       << QStringLiteral("纸张（A4 210×297毫米，可打印 200×292毫米）小于票据（241×140毫米）："
                                                         "左侧 5 毫米、右侧 36 毫米、上方 2 毫米将打印不出。继续打印吗？");
        QTest::newRow("paper of no name, in tenths") << QSizeF(230.5, 127)
                                                     << PrinterPaper{{}, {230, 127}, QRectF(0, 0, 229.84, 127)}
                                                     << QStringLiteral("纸张（230×127毫米，可打印 229.8×127毫米）小于票据"
                                                                       "（230.5×127毫米）：右侧 0.7 毫米将打印不出。继续打印吗？");
    }
    void theUserIsToldWhatIsLost()
    {
        QFETCH(QSizeF, form);
        QFETCH(PrinterPaper, paper);
        QFETCH(QString, question);
        const PaperFit fit(form, paper);
        QVERIFY(!fit.holds());
        QCOMPARE(fit.question(), question);
        // description() is the leading part of the question, so the two texts cannot drift apart.
        QVERIFY(question.startsWith(fit.description()));
    }
};

// Runs the tests without any application object; PaperFit and the page helpers are exercised
// without one.
QTEST_APPLESS_MAIN(TestPaperFit)
#include "test_paper_fit.moc"
