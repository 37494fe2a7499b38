// A waybill printed through a real CUPS queue lands where the direct PDF puts it.
// The queue (cups-pdf, A4 with margins, paper of any size on request) is made the
// system default printer for the run; its page and the direct PDF's page are
// rendered and the ink of every printed value is compared, both pages measured
// from the paper's top-left corner. A job asks the queue for the form's paper;
// where the queue offers only named sizes the clerk is asked before the form is cut.
// A batch cancelled midway prints, and marks, the waybills sent before.

#include "app/FontSetup.h"
#include "batch/BatchList.h"
#include "batch/BatchPrint.h"
#include "support/CupsQueue.h"
#include "support/EntryWindows.h"
#include "support/PdfText.h"
#include "support/TestData.h"
#include "support/TestFiles.h"
#include "support/Widgets.h"
#include "ui/app/MainWindow.h"
#include "ui/entry/ReceiptWindow.h"
#include "ui/entry/WaybillWindow.h"
#include "ui/print/KeptPrinters.h"
#include "ui/print/SystemPrintDevice.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

#include <optional>

#include <unistd.h>

using namespace moque;
using test::child;

namespace {

const QString templateName = QStringLiteral("快递单（通用快递单）");
const QString receiptTemplate = QStringLiteral("普通发票收据（通用收据）");
const QString receiptNumber = QStringLiteral("00012345");
constexpr int dpi = 300;
// A page of the job's own size goes through CUPS's filters to a fraction of a
// point (cups-pdf writes it a point narrower and centres the drawing): a value
// may come out up to 0.2 mm from the direct page, two pixels at 300 dpi.
constexpr double toleranceMm = 0.2;
// Around each item box, in 0.1 mm: room for a value that strays, yet short of
// the ink of the next row of items (about 2.5 mm below a box).
constexpr int regionMargin = 15;

// Fields of the default waybill and their values, all inside an A4 printable area.
const QList<QPair<QString, QString>> &waybill()
{
    static const QList<QPair<QString, QString>> values{
        {QStringLiteral("zdPJBH"), QStringLiteral("SF1234567890")},
        {QStringLiteral("zdHKR"), QStringLiteral("深圳市墨雀科技有限公司")},
        {QStringLiteral("zdHKRLXR"), QStringLiteral("张三")},
        // Two lines on the form.
        {QStringLiteral("zdHKRDZ"),
         QStringLiteral("广东省深圳市南山区粤海街道科技园南区高新南七道18号墨雀大厦12楼1203室（前台代收）")},
        {QStringLiteral("zdSKR"), QStringLiteral("杭州星河贸易有限公司")},
        {QStringLiteral("zdSKRLXR"), QStringLiteral("李四")},
        {QStringLiteral("zdSKRDH"), QStringLiteral("0571-88886666")},
        {QStringLiteral("zdSKRDZ"), QStringLiteral("浙江省杭州市西湖区文三路90号3号楼")},
        {QStringLiteral("zdWPNR"), QStringLiteral("合同文件")},
        {QStringLiteral("edtWeight"), QStringLiteral("2.5")},
        {QStringLiteral("zdYunFee"), QStringLiteral("12.00")},
        {QStringLiteral("DEFCHECK0"), QStringLiteral("√")},
    };
    return values;
}

struct CliRun
{
    int exitCode = -1;
    QString output;
};

CliRun cli(const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(MOQUE_CLI), args);
    if (!p.waitForFinished(60000))
        p.kill();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAll()).trimmed()};
}

// The size of a PDF's first page in millimetres.
QSizeF pageSizeMm(const QString &pdf)
{
    const QList<test::PdfPage> pages = test::readPdfPages(pdf);
    if (pages.isEmpty())
        return {};
    return QSizeF(pages.first().width, pages.first().height) * 25.4 / 72.0;
}

bool within1Mm(const QSizeF &page, const QSizeF &expected)
{
    return qAbs(page.width() - expected.width()) <= 1 && qAbs(page.height() - expected.height()) <= 1;
}

QString describe(const QSizeF &page)
{
    return QStringLiteral("%1 x %2 mm").arg(page.width(), 0, 'f', 1).arg(page.height(), 0, 'f', 1);
}

} // namespace

// Fails the test where CUPS must work (as root, as CI runs), skips it elsewhere.
#define REQUIRE_QUEUE()                                                                                      \
    do {                                                                                                     \
        if (!m_queue->isReady()) {                                                                           \
            if (geteuid() == 0)                                                                              \
                QFAIL(qPrintable(m_queue->errorText()));                                                     \
            QSKIP(qPrintable(QStringLiteral("no CUPS queue: ") + m_queue->errorText()));                     \
        }                                                                                                    \
    } while (false)

class TestPrintCups : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestData> m_data;
    std::unique_ptr<test::CupsQueue> m_queue;
    QTemporaryDir m_out;
    QList<test::InkRegion> m_regions;

    QString dataDir() const { return m_data->tempDir.path(); }
    QString billPath() const { return m_out.filePath(QStringLiteral("bill.json")); }

    QStringList printArgs() const
    {
        return {QStringLiteral("--data-dir"), dataDir(), QStringLiteral("print"), QStringLiteral("--template"),
                templateName, QStringLiteral("--values"), billPath()};
    }

    // The batch list made to hold recipients of these names alone; their IDs.
    QList<qint64> batchOf(const QStringList &names)
    {
        batch::BatchList list(m_data->db());
        QList<qint64> ids;
        if (batch::BatchList::clear(m_data->core->store()))
            for (const QString &name : names)
                ids << list.add({{QStringLiteral("全称"), name}, {QStringLiteral("联系人"), QStringLiteral("Li")}});
        return ids;
    }

    // The rows printed on the queue as a batch of the default waybill, its paper
    // taken whatever the printer holds; nothing when the template cannot be read.
    std::optional<batch::BatchResult> printBatch(const QList<qint64> &ids, bool onlyUnprinted,
                                                 const batch::BatchPrint::Progress &progress)
    {
        QString error;
        const auto side = batch::waybillSideFor(*m_data->core, templateName, 0, &error);
        if (!side) {
            qWarning() << error;
            return std::nullopt;
        }
        ui::SystemPrintDevice device(m_queue->name());
        batch::BatchPrint job(*m_data->core, device);
        job.setPaperShort([](const print::PaperFit &) { return true; });
        job.setOnlyUnprinted(onlyUnprinted);
        return job.print(*side, ids, batch::BatchList::columns(), progress);
    }

    // The waybill printed straight into a PDF whose page is the template's paper.
    QString printDirect()
    {
        const QString path = m_out.filePath(QStringLiteral("direct.pdf"));
        QFile::remove(path);
        const CliRun run = cli(printArgs() << QStringLiteral("--output") << path);
        if (run.exitCode != 0 || !QFile::exists(path)) {
            qWarning() << "moque-cli --output:" << run.output;
            return {};
        }
        return path;
    }

    // Renders both pages and compares the ink of every printed value.
    void compareWithDirect(const QString &cupsPdf)
    {
        const QString direct = printDirect();
        QVERIFY(!direct.isEmpty());
        QString error;
        const QImage expected = test::renderPdfPage(direct, dpi, &error);
        QVERIFY2(!expected.isNull(), qPrintable(error));
        const QImage actual = test::renderPdfPage(cupsPdf, dpi, &error);
        QVERIFY2(!actual.isNull(), qPrintable(error));
        // Both on the template's 230 × 127 mm paper, which the queue was asked for, neither
        // rotated nor resized by CUPS, and measured from their top-left corner.
        QVERIFY2(within1Mm(pageSizeMm(direct), {230, 127}), qPrintable(describe(pageSizeMm(direct))));
        QVERIFY2(within1Mm(pageSizeMm(cupsPdf), {230, 127}), qPrintable(describe(pageSizeMm(cupsPdf))));
        // CUPS's filters make a page of the job's own size in whole points, here one
        // point narrower than the form, and centre the drawing on it.
        QImage centred(expected.size(), QImage::Format_Grayscale8);
        centred.fill(Qt::white);
        QPainter(&centred).drawImage((expected.width() - actual.width()) / 2, (expected.height() - actual.height()) / 2,
                                     actual);
        double worst = 0;
        const QStringList differences = test::compareInk(expected, centred, dpi, m_regions, toleranceMm, &worst);
        // One line each: a failure message alone would be cut short.
        for (const QString &difference : differences)
            qWarning("%s", qPrintable(difference));
        QVERIFY2(differences.isEmpty(), qPrintable(QStringLiteral("%1 of %2 values are elsewhere on the CUPS page")
                                                       .arg(differences.size())
                                                       .arg(m_regions.size())));
        qInfo("largest ink edge difference: %.3f mm over %lld values", worst, qlonglong(m_regions.size()));
    }

private Q_SLOTS:
    void initTestCase()
    {
        app::installFontSubstitutions();
        QVERIFY(m_out.isValid());
        m_data = std::make_unique<test::TestData>();
        QVERIFY(m_data->open());

        QJsonObject bill;
        for (const auto &[name, text] : waybill())
            bill.insert(name, text);
        QVERIFY(test::writeFile(billPath(), QJsonDocument(bill).toJson()));

        QSqlQuery q(m_data->db());
        QVERIFY(q.prepare(QStringLiteral("select c.CtlX+t.XMove, c.CtlY+t.YMove, c.CtlW, c.CtlH from ckControl c "
                                         "join CKTypeTable t on t.CheckTypeID=c.CheckTypeID "
                                         "where t.TypeName=? and upper(c.CtlName)=?")));
        for (const auto &[name, text] : waybill()) {
            q.addBindValue(templateName);
            q.addBindValue(name.toUpper());
            QVERIFY(q.exec());
            QVERIFY2(q.next(), qPrintable(name));
            const QRect box(q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt());
            m_regions << test::InkRegion{name, box.adjusted(-regionMargin, -regionMargin, regionMargin, regionMargin)};
        }

        m_queue = std::make_unique<test::CupsQueue>();
    }
    void init()
    {
        ui::KeptPrinters::session().clear();
        ui::KeptPrinters::session().setDialogRunner({});
        m_data->core->session().params.popPrinterSetup = false;
        if (m_queue) {
            m_queue->clear();
            if (m_queue->isReady())
                QVERIFY2(m_queue->acceptCustomSizes(true), qPrintable(m_queue->errorText()));
        }
    }
    // The queue goes here rather than at exit, so that a failed test leaves CUPS as it was too.
    void cleanupTestCase() { m_queue.reset(); }

    // The comparison itself: a shift beyond the tolerance or a value missing on either page fails.
    void inkComparisonCatchesShiftsAndMissingValues_data()
    {
        QTest::addColumn<QPoint>("shift");
        QTest::addColumn<bool>("inExpected");
        QTest::addColumn<bool>("inActual");
        QTest::addColumn<bool>("same");
        QTest::newRow("identical") << QPoint() << true << true << true;
        QTest::newRow("one pixel right (0.08 mm)") << QPoint(1, 0) << true << true << true;
        QTest::newRow("two pixels right (0.17 mm)") << QPoint(2, 0) << true << true << true;
        QTest::newRow("three pixels right (0.25 mm)") << QPoint(3, 0) << true << true << false;
        QTest::newRow("three pixels up") << QPoint(0, -3) << true << true << false;
        QTest::newRow("missing on the printed page") << QPoint() << true << false << false;
        QTest::newRow("missing on the direct page") << QPoint() << false << true << false;
        QTest::newRow("missing on both") << QPoint() << false << false << false;
    }
    void inkComparisonCatchesShiftsAndMissingValues()
    {
        QFETCH(QPoint, shift);
        QFETCH(bool, inExpected);
        QFETCH(bool, inActual);
        QFETCH(bool, same);
        // A value box at (20 mm, 10 mm), 30 × 5 mm; the ink a grey-edged bar inside it.
        const QList<test::InkRegion> regions{{QStringLiteral("zdSKR"), QRect(200 - 20, 100 - 20, 300 + 40, 50 + 40)},
                                             {QStringLiteral("other"), QRect(800, 800, 100, 100)}};
        auto page = [](bool inked, QPoint offset, bool otherToo) {
            QImage image(1200, 1200, QImage::Format_Grayscale8);
            image.fill(Qt::white);
            QPainter p(&image);
            if (inked) {
                p.fillRect(QRect(QPoint(240, 120) + offset, QSize(300, 40)), Qt::black);
                p.fillRect(QRect(QPoint(239, 119) + offset, QSize(1, 42)), QColor(200, 200, 200));
            }
            if (otherToo)
                p.fillRect(QRect(960, 960, 20, 20), Qt::black);
            return image;
        };
        double worst = -1;
        const QStringList differences = test::compareInk(page(inExpected, {}, true), page(inActual, shift, true), dpi,
                                                         regions, toleranceMm, &worst);
        QCOMPARE(differences.isEmpty(), same);
        if (!same) {
            QCOMPARE(differences.size(), 1);
            QVERIFY2(differences.first().startsWith(QStringLiteral("zdSKR: ")), qPrintable(differences.first()));
        }
        if (inExpected && inActual)
            QCOMPARE(worst, std::max(qAbs(shift.x()), qAbs(shift.y())) * 25.4 / dpi);
    }

    // moque-cli on a printer by name, and with no printer at all on the system default one.
    void cliPrintsThroughTheQueueAsOnTheDirectPage_data()
    {
        QTest::addColumn<bool>("named");
        QTest::newRow("the queue by name") << true;
        QTest::newRow("the system default") << false;
    }
    void cliPrintsThroughTheQueueAsOnTheDirectPage()
    {
        QFETCH(bool, named);
        REQUIRE_QUEUE();
        QStringList args = printArgs();
        if (named)
            args << QStringLiteral("--printer") << m_queue->name();
        const CliRun run = cli(args);
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        // The queue took the form's paper: nothing to warn about.
        QVERIFY2(!run.output.contains(QLatin1String("warning")), qPrintable(run.output));
        const QString printed = m_queue->waitForPdf();
        QVERIFY2(!printed.isEmpty(), qPrintable(m_queue->errorText()));
        compareWithDirect(printed);
    }

    // Paper chosen in 打印机设置 is the paper of every later job on that printer, rather
    // than the form's; as A5 cannot hold the 230 mm waybill, each job asks first.
    void printerDialogSettingsReachEveryLaterJob()
    {
        REQUIRE_QUEUE();
        ui::KeptPrinters &kept = ui::KeptPrinters::session();
        kept.clear();
        QString dialogPrinter;
        kept.setDialogRunner([&](QPrinter &printer, QWidget *, const QString &) {
            dialogPrinter = printer.printerName();
            return printer.setPageSize(QPageSize(QPageSize::A5));
        });
        m_data->core->session().billPrinterName.clear();
        {
            ui::MainWindow main(*m_data->core);
            main.action(QStringLiteral("mPrinterSetup"))->trigger();
        }
        kept.setDialogRunner({});
        QCOMPARE(dialogPrinter, m_queue->name());
        QVERIFY(m_data->core->session().printerReady);

        ui::WaybillWindow w(*m_data->core);
        w.show();
        qobject_cast<QComboBox *>(w.control(QStringLiteral("zdSKR")))->setEditText(QStringLiteral("杭州星河"));
        auto *button = child<QToolButton>(&w, "btPrint1");
        for (int job = 0; job < 2; ++job) {
            m_data->dialogs.clear();
            m_data->dialogs.answers.enqueue(true);
            button->click();
            QCOMPARE(m_data->dialogs.shown.size(), 1);
            QCOMPARE(m_data->dialogs.shown.first().kind, QStringLiteral("ask"));
            const QString question = m_data->dialogs.lastText();
            QVERIFY2(question.startsWith(QStringLiteral("纸张（A5 148×210毫米，可打印 "))
                         && question.contains(QStringLiteral("小于票据（230×127毫米）："))
                         && question.endsWith(QStringLiteral("将打印不出。继续打印吗？")),
                     qPrintable(question));
            const QString printed = m_queue->waitForPdf();
            QVERIFY2(!printed.isEmpty(), qPrintable(m_queue->errorText()));
            QString error;
            const QImage page = test::renderPdfPage(printed, 100, &error);
            QVERIFY2(!page.isNull(), qPrintable(error));
            // A5 portrait: 148 × 210 mm.
            QVERIFY2(qAbs(page.width() - 583) <= 2 && qAbs(page.height() - 827) <= 2,
                     qPrintable(QStringLiteral("job %1: %2 x %3 px").arg(job).arg(page.width()).arg(page.height())));
        }
        kept.clear();
    }

    // With 打印前弹出打印机配置窗口 on, the dialog opens turned as the template is, and
    // the A4 landscape chosen there is the job's; the next job starts on the template again.
    void orientationChosenBeforeTheJobIsTheJobs()
    {
        REQUIRE_QUEUE();
        ui::KeptPrinters &kept = ui::KeptPrinters::session();
        QList<QPageLayout::Orientation> shown;
        kept.setDialogRunner([&](QPrinter &printer, QWidget *, const QString &) {
            shown << printer.pageLayout().orientation();
            const bool first = shown.size() == 1;
            return printer.setPageSize(QPageSize(QPageSize::A5))
                && printer.setPageOrientation(first ? QPageLayout::Landscape : QPageLayout::Portrait);
        });
        m_data->core->session().billPrinterName.clear();
        m_data->core->session().params.popPrinterSetup = true;
        ui::WaybillWindow w(*m_data->core);
        w.show();
        test::enterText(w, QStringLiteral("zdSKR"), QStringLiteral("杭州星河"));
        // The queue turns a landscape job to feed its paper upright: the line of
        // text printed runs down the page then, and across it on a portrait job.
        QList<bool> runsDown;
        for (int job = 0; job < 2; ++job) {
            m_data->dialogs.clear();
            m_data->dialogs.answers.clear();
            m_data->dialogs.answers.enqueue(true);
            child<QToolButton>(&w, "btPrint1")->click();
            const QString printed = m_queue->waitForPdf();
            QVERIFY2(!printed.isEmpty(), qPrintable(m_queue->errorText()));
            QString error;
            const QImage page = test::renderPdfPage(printed, 100, &error);
            QVERIFY2(!page.isNull(), qPrintable(error));
            const QRect ink = test::inkBox(page, page.rect());
            runsDown << (ink.height() > ink.width());
        }
        m_data->dialogs.answers.clear();
        QCOMPARE(runsDown, (QList<bool>{true, false}));
        QCOMPARE(shown, (QList<QPageLayout::Orientation>{QPageLayout::Portrait, QPageLayout::Portrait}));
    }

    // The waybill window with no bill printer locked prints on the system default printer, asking nothing.
    void windowPrintsOnTheDefaultPrinterAsOnTheDirectPage()
    {
        REQUIRE_QUEUE();
        m_data->core->session().billPrinterName.clear();
        ui::WaybillWindow w(*m_data->core);
        w.show();
        QVERIFY(w.isUsable());
        QCOMPARE(w.templateId(), m_data->scalar(QStringLiteral("select CheckTypeID from CKTypeTable where TypeName=?"),
                                               {templateName})
                                     .toInt());
        for (const auto &[name, text] : waybill()) {
            QWidget *c = w.control(name);
            QVERIFY2(c, qPrintable(name));
            if (auto *e = qobject_cast<QLineEdit *>(c))
                e->setText(text);
            else if (auto *cb = qobject_cast<QComboBox *>(c))
                cb->setEditText(text);
            else if (auto *m = qobject_cast<QPlainTextEdit *>(c))
                m->setPlainText(text);
            else if (auto *check = qobject_cast<QCheckBox *>(c))
                check->setChecked(true);
            else
                QFAIL(qPrintable(name + QStringLiteral(" is no input control")));
            const print::FieldValue value = w.values().value(name);
            QVERIFY2(value.shown && !value.text.isEmpty(), qPrintable(name));
            if (!qobject_cast<QCheckBox *>(c))
                QCOMPARE(value.text, text);
        }
        m_data->dialogs.clear();
        auto *button = child<QToolButton>(&w, "btPrint1");
        button->click();
        QVERIFY2(m_data->dialogs.shown.isEmpty(), qPrintable(m_data->dialogs.texts().join(QLatin1Char('|'))));
        QCOMPARE(m_queue->waitingJobTitles(), QStringList{QStringLiteral("墨雀打印-快递单（通用快递单）-SF1234567890")});
        const QString printed = m_queue->waitForPdf();
        QVERIFY2(!printed.isEmpty(), qPrintable(m_queue->errorText()));
        compareWithDirect(printed);
    }

    // A batch cancelled before its third waybill: the queue prints the two sent
    // before, and those two, and no other, are marked printed.
    void aCancelledBatchPrintsAndMarksWhatWasSent()
    {
        REQUIRE_QUEUE();
        batch::BatchList list(m_data->db());
        const QList<qint64> ids = batchOf({"CupsOne", "CupsTwo", "CupsThree"});
        QCOMPARE(ids.size(), 3);
        const auto result = printBatch(ids, false, [](int done, int) { return done != 2; });
        QVERIFY(result);
        QCOMPARE(int(result->status), int(batch::BatchResult::Status::Cancelled));
        QCOMPARE(result->marked, 2);
        const QString printed = m_queue->waitForPdf();
        QVERIFY2(!printed.isEmpty(), qPrintable(m_queue->errorText()));
        // cups-pdf redraws the text as glyphs without their letters: the pages are counted.
        QCOMPARE(test::readPdfPages(printed).size(), 2);
        const QHash<qint64, batch::PrintMark> marks = list.marksOf(ids);
        QVERIFY(marks.value(ids[0]).isPrinted() && marks.value(ids[1]).isPrinted());
        QVERIFY(!marks.value(ids[2]).isPrinted());
    }

    // A batch that ends before its first waybill sends no job: the queue would
    // print an abandoned job as a blank form.
    void aBatchWithNothingToPrintSendsNoJob_data()
    {
        QTest::addColumn<bool>("printedElsewhere");
        QTest::addColumn<int>("status");
        QTest::newRow("another PC printed every row first") << true << int(batch::BatchResult::Status::Printed);
        QTest::newRow("cancelled before the first") << false << int(batch::BatchResult::Status::Cancelled);
    }
    void aBatchWithNothingToPrintSendsNoJob()
    {
        QFETCH(bool, printedElsewhere);
        QFETCH(int, status);
        REQUIRE_QUEUE();
        const QList<qint64> ids = batchOf({"CupsOne", "CupsTwo"});
        QCOMPARE(ids.size(), 2);
        if (printedElsewhere)
            QVERIFY(batch::BatchList(m_data->db()).markPrinted(ids, QStringLiteral("另一台"), QDateTime::currentDateTime(), true));
        const auto result = printBatch(ids, true, [&](int, int) { return printedElsewhere; });
        QVERIFY(result);
        QCOMPARE(int(result->status), status);
        QCOMPARE(result->printed, 0);
        QCOMPARE(m_queue->waitingJobTitles(), QStringList());
        QVERIFY2(m_queue->errorText().isEmpty(), qPrintable(m_queue->errorText()));
    }

    // The default receipt, 241 mm wide, on the queue that takes paper of any size:
    // it arrives on its own paper, asking nothing, its job named after the bill.
    void receiptArrivesOnTheFormsPaper()
    {
        REQUIRE_QUEUE();
        m_data->core->session().billPrinterName.clear();
        ui::ReceiptWindow w(*m_data->core);
        w.show();
        QVERIFY(w.isUsable());
        test::enterText(w, QStringLiteral("zdPJBH"), receiptNumber);
        m_data->dialogs.clear();
        child<QToolButton>(&w, "btPrint1")->click();
        QVERIFY2(m_data->dialogs.shown.isEmpty(), qPrintable(m_data->dialogs.texts().join(QLatin1Char('|'))));
        QCOMPARE(m_queue->waitingJobTitles(),
                 QStringList{QStringLiteral("墨雀打印-") + receiptTemplate + QLatin1Char('-') + receiptNumber});
        const QString printed = m_queue->waitForPdf();
        QVERIFY2(!printed.isEmpty(), qPrintable(m_queue->errorText()));
        QVERIFY2(within1Mm(pageSizeMm(printed), {241, 140}), qPrintable(describe(pageSizeMm(printed))));
    }

    // A queue that offers only its named sizes prints the receipt on its A4, whose
    // printable area is 200 mm wide: the clerk is told what would be lost, and decides.
    void receiptOnNamedSizesOnlyAsksFirst_data()
    {
        QTest::addColumn<bool>("printAnyway");
        QTest::newRow("printed anyway") << true;
        QTest::newRow("cancelled") << false;
    }
    void receiptOnNamedSizesOnlyAsksFirst()
    {
        QFETCH(bool, printAnyway);
        REQUIRE_QUEUE();
        QVERIFY2(m_queue->acceptCustomSizes(false), qPrintable(m_queue->errorText()));
        m_data->core->session().billPrinterName.clear();
        ui::ReceiptWindow w(*m_data->core);
        w.show();
        QVERIFY(w.isUsable());
        test::enterText(w, QStringLiteral("zdPJBH"), receiptNumber);
        m_data->dialogs.clear();
        m_data->dialogs.answers.enqueue(printAnyway);
        child<QToolButton>(&w, "btPrint1")->click();
        QCOMPARE(m_data->dialogs.shown.size(), 1);
        QCOMPARE(m_data->dialogs.shown.first().kind, QStringLiteral("ask"));
        // The form lies from the sheet's corner: the margins' strips are lost too.
        QCOMPARE(m_data->dialogs.lastText(),
                 QStringLiteral("纸张（A4 210×297毫米，可打印 200×292毫米）小于票据（241×140毫米）："
                                "左侧 5 毫米、右侧 36 毫米、上方 2 毫米将打印不出。继续打印吗？"));
        QCOMPARE(m_queue->waitingJobTitles().size(), printAnyway ? 1 : 0);
        if (!printAnyway) {
            QVERIFY(!m_data->core->session().printerReady);
            return;
        }
        const QString printed = m_queue->waitForPdf();
        QVERIFY2(!printed.isEmpty(), qPrintable(m_queue->errorText()));
        QVERIFY2(within1Mm(pageSizeMm(printed), {210, 297}), qPrintable(describe(pageSizeMm(printed))));
    }

    // moque-cli asks nobody: it warns on standard error and prints.
    void cliWarnsWhenThePaperCannotHoldTheForm()
    {
        REQUIRE_QUEUE();
        QVERIFY2(m_queue->acceptCustomSizes(false), qPrintable(m_queue->errorText()));
        const QString values = m_out.filePath(QStringLiteral("receipt.json"));
        QJsonObject bill;
        bill.insert(QStringLiteral("zdPJBH"), receiptNumber);
        bill.insert(QStringLiteral("zdGKMC"), QStringLiteral("杭州星河贸易有限公司"));
        QVERIFY(test::writeFile(values, QJsonDocument(bill).toJson()));
        const CliRun run = cli({QStringLiteral("--data-dir"), dataDir(), QStringLiteral("print"),
                                QStringLiteral("--template"), receiptTemplate, QStringLiteral("--values"), values,
                                QStringLiteral("--printer"), m_queue->name()});
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        QVERIFY2(run.output.contains(QStringLiteral("moque-cli: warning: 纸张（A4 210×297毫米，可打印 200×292毫米）"
                                                    "小于票据（241×140毫米）：左侧 5 毫米、右侧 36 毫米、上方 2 毫米将打印不出\n")),
                 qPrintable(run.output));
        QCOMPARE(m_queue->waitingJobTitles(),
                 QStringList{QStringLiteral("墨雀打印-") + receiptTemplate + QLatin1Char('-') + receiptNumber});
        const QString printed = m_queue->waitForPdf();
        QVERIFY2(!printed.isEmpty(), qPrintable(m_queue->errorText()));
        QVERIFY2(within1Mm(pageSizeMm(printed), {210, 297}), qPrintable(describe(pageSizeMm(printed))));
    }
};

QTEST_MAIN(TestPrintCups)
#include "test_print_cups.moc"
