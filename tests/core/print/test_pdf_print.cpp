// Prints through the whole engine into a PDF and reads back where the text
// landed (pdftotext -bbox): every value's top-left within 0.1 mm of its item.

#include "app/BillPrinting.h"
#include "app/FontSetup.h"
#include "print/PdfPrintDevice.h"
#include "support/CupsQueue.h"
#include "support/PdfText.h"
#include "support/TestData.h"
#include "templates/PrintItemStore.h"
#include "templates/TemplateCatalog.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>

using namespace moque;

namespace {

using test::PdfPage;
using test::PdfWord;

// 0.1 mm in points.
constexpr double tolerance = 72.0 / 254.0;

} // namespace

// Prints through the application's bill printing into PDF files and reads the text back. All slots
// share one TestData database and one temporary folder. initTestCase adds templates 901 to 905,
// which later slots print. Any template id from 900 up is skipped when walking the default
// templates.
class TestPdfPrint : public QObject
{
    Q_OBJECT

    test::TestData m_data;
    // Holds every PDF a slot writes; files with the same name are overwritten by later slots.
    QTemporaryDir m_out;

    // Sizes and moves are in tenths of a millimetre, and landscape goes into HVPrint. A template's
    // XMove and YMove shift all its items: 901's 15 and −10 move it 1.5 mm right and 1 mm up.
    void addTemplate(int id, int pWidth, int pHeight, int landscape, int xMove, int yMove)
    {
        QVERIFY(m_data.exec("insert into CKTypeTable (CheckTypeID,TypeName,TypeFirstName,TypeDescribe,XMove,YMove,"
                            "PWidth,PHeight,HVPrint,Visiable,IsDefault,IsCommon) values (?,?,?,?,?,?,?,?,?,?,?,?)",
                            {id, QStringLiteral("快递单（测试%1）").arg(id), QStringLiteral("快递单"),
                             QStringLiteral("测试%1").arg(id), xMove, yMove, pWidth, pHeight, landscape,
                             QStringLiteral("启用"), QStringLiteral("0"), QStringLiteral("是")}));
    }
    // Every item gets a 600×60 box. fit goes into FitParam; for 901's ZDJEDX1, "50" puts each
    // character in its own 5 mm box.
    void addItem(int id, const QString &name, int x, int y, const QString &font, int size, const QString &fit = {})
    {
        QVERIFY(m_data.exec("insert into ckControl (CheckTypeID,CtlName,CtlX,CtlY,CtlW,CtlH,CtlFontName,CtlFontSize,"
                            "FitParam) values (?,?,?,?,600,60,?,?,?)",
                            {id, name, x, y, font, size, fit}));
    }

    // Writes job<templateId>.pdf, so a second print of the same template replaces the first file.
    // Returns no pages when printBills reports nothing printed, which lets callers tell a refused
    // job from an empty page.
    QList<PdfPage> print(int templateId, const QList<print::MapValueSource> &bills, int copies = 1)
    {
        const QString path = m_out.filePath(QStringLiteral("job%1.pdf").arg(templateId));
        print::PdfPrintDevice device(path);
        app::PrintRequest request;
        request.templateId = templateId;
        request.copies = copies;
        QList<app::BillToPrint> toPrint;
        for (const print::MapValueSource &bill : bills)
            toPrint.append(app::BillToPrint{&bill, {}});
        if (!app::printBills(*m_data.core, device, request, toPrint).printed())
            return {};
        return test::readPdfPages(path);
    }

private Q_SLOTS:
    // Font substitutions are installed before anything prints, so that faces named by the
    // templates, such as 宋体, can be resolved.
    void initTestCase()
    {
        app::installFontSubstitutions();
        QVERIFY(m_data.open());
        addTemplate(901, 2300, 1270, 0, 15, -10);
        addItem(901, "ZDHKR", 200, 150, "Arial", 12);
        addItem(901, "ZDSKR", 1200, 150, "黑体", 12);
        addItem(901, "ZDSKRLXR", 1200, 420, "宋体", 10);
        addItem(901, "ZDSKRDH", 1750, 420, "Times New Roman", 10);
        addItem(901, "ZDJEDX1", 300, 1000, "Arial", 11, "50");
        addTemplate(902, 2100, 2970, 1, 0, 0);
        addItem(902, "ZDHKR", 100, 100, "宋体", 10);
        addTemplate(903, 2970, 2100, 1, 0, 0);
        // Template 904 is added without moves, visibility or default flags, and its kind comes
        // from TypeFirstName; it is the non-waybill in the copy-limit rows.
        QVERIFY(m_data.exec("insert into CKTypeTable (CheckTypeID,TypeName,TypeFirstName,TypeDescribe,PWidth,PHeight,"
                            "HVPrint) values (904,'普通发票收据（测试）','普通发票收据','测试',2100,1400,0)"));
        // Template 904 prints only ZDPJBH; template 903's lone item lies near its far corner,
        // which pageIsTheTemplatesPaper relies on.
        addItem(904, "ZDPJBH", 200, 200, "宋体", 10);
        addItem(903, "ZDHKR", 2500, 1900, "Arial", 10);
        addTemplate(905, 2300, 1270, 0, 0, 0);
        addItem(905, "ZDHKR", 200, 150, "Arial", 12);
        addItem(905, "ZDSKR", 1200, 150, "Arial", 12, "1.5"); // an advance the engine refuses
    }

    // Each expected word is looked up by its text; "Moque Ltd" reads back as two words, so only
    // "Moque" is matched.
    void valuesLandAtTheirPlaces()
    {
        print::MapValueSource bill;
        bill.set("ZDHKR", "Moque Ltd");
        bill.set("ZDSKR", "上海浦东");
        bill.set("ZDSKRLXR", "张三丰");
        bill.set("ZDSKRDH", "13800138000");
        const QList<PdfPage> pages = print(901, {bill});
        QCOMPARE(pages.size(), 1);
        const struct
        {
            QString text;
            int x;
            int y;
        } expected[] = {{"Moque", 200, 150}, {"上海浦东", 1200, 150}, {"张三丰", 1200, 420}, {"13800138000", 1750, 420}};
        for (const auto &e : expected) {
            auto it = std::find_if(pages[0].words.begin(), pages[0].words.end(),
                                   [&](const PdfWord &w) { return w.text == e.text; });
            QVERIFY2(it != pages[0].words.end(), qPrintable(e.text));
            // The template is moved 1.5 mm right and 1 mm up as a whole.
            QVERIFY2(qAbs(it->x - test::tenthsToPoints(e.x + 15)) <= tolerance, qPrintable(QStringLiteral("%1 x %2").arg(e.text).arg(it->x)));
            QVERIFY2(qAbs(it->y - test::tenthsToPoints(e.y - 10)) <= tolerance, qPrintable(QStringLiteral("%1 y %2").arg(e.text).arg(it->y)));
        }
    }

    // Every text item of every default template, in whatever face it uses, keeps its value in
    // the PDF's text code point for code point, in order: Latin letters, digits, Chinese and
    // punctuation, and the ideographs whose glyphs the CJK faces share with radicals (人 and ⼈
    // are one glyph). Items near the paper's edge get as much of the value as fits on the paper.
    void everyDefaultTemplateItemReadsBackExactly_data()
    {
        QTest::addColumn<QString>("sample");
        QTest::addColumn<bool>("rotate");
        QTest::newRow("mixed") << QStringLiteral("A0189B深圳，Tel:13(8)#7号") << false;
        QTest::newRow("ideographs shared with radicals")
            << QStringLiteral("一人入八力十口土大女子小山工干心手文方日月木水火父玉生田白目石示立竹米色行衣見言走車金"
                              "長門雨青非面音風食首香高鬼魚鳥鹿麦黄黑龍门马鸟鱼车贝见长风飞龙广东人民币")
            << true;
    }

    void everyDefaultTemplateItemReadsBackExactly()
    {
        QFETCH(QString, sample);
        QFETCH(bool, rotate);
        templates::TemplateCatalog catalog(m_data.db(), m_data.dialogs, m_data.core->store());
        templates::PrintItemStore store(m_data.db());
        // checked counts the pages compared, and readBack gathers every character seen in any of
        // them.
        int checked = 0;
        QSet<QChar> readBack;
        for (const templates::TemplateRow &row : catalog.allTemplates()) {
            if (row.id >= 900)
                continue;
            // A landscape page is as wide as the paper's longer side; room to the right edge is
            // measured against that width.
            const int pageWidth = row.landscape() ? qMax(row.effectivePaperWidth(), row.effectivePaperHeight())
                                                  : row.effectivePaperWidth();
            const templates::PrintItemSet items = store.itemsOf(row.id);
            QList<print::MapValueSource> bills;
            QStringList names;
            QStringList values;
            for (const templates::DictionaryField &field : store.printableFields(row.kind)) {
                const templates::PrintItem *item = items.find(field.name);
                // Only text fields that the template marks for printing take part; other field
                // types and unprinted items are skipped.
                if (!item || item->needPrint != 1 || (!field.type.isEmpty() && field.type.toUpper() != "TEXT"))
                    continue;
                // A character takes its box in digit-box items; elsewhere a Chinese character is
                // about as wide as the point size (1 pt = 0.3528 mm).
                // A right-aligned value grows leftwards from its box's right edge.
                const int right = item->x + row.xMove + item->width;
                // Room is in millimetres. For a right-aligned item (align "2") it runs from the
                // page's left edge to the box's right edge; for any other item it runs from the
                // item's left edge to the page's right edge.
                const double room = (item->align.trimmed() == QLatin1String("2") ? right
                                                                                 : pageWidth - item->x - row.xMove)
                                    / 10.0;
                // Each character's width is FitParam in tenths when that is positive; otherwise it
                // is the larger of the two font sizes times 0.3528 mm.
                const double box = item->fitParam.toInt() > 0 ? item->fitParam.toInt() / 10.0
                                                                : qMax(item->fontSize, item->breakFontSize) * 0.3528;
                // One character is held back as a margin. For example, 100 mm of room at 12 pt
                // gives boxes of 4.23 mm, 23 fit, and 22 are kept.
                const int fits = int(room / box) - 1;
                // Each item starts further into the ideographs, so that together they print them all.
                const QString text = rotate ? sample.mid(bills.size() * 7 % sample.size()) + sample : sample;
                print::MapValueSource bill;
                // The value is kept to between 4 and 24 characters, so even a cramped item is sent
                // four.
                values << text.left(qBound(4, fits, 24));
                bill.set(field.name, values.last());
                bills << bill;
                names << field.name;
            }
            QVERIFY2(!bills.isEmpty(), qPrintable(row.fullName));
            const QList<PdfPage> pages = print(row.id, bills);
            // Each bill prints once, so each bill gives exactly one page, and page i matches
            // values[i].
            QCOMPARE(pages.size(), bills.size());
            for (int i = 0; i < pages.size(); ++i) {
                QString read;
                for (const PdfWord &w : pages[i].words)
                    read += w.text;
                // Words are joined without spaces, which works because the samples contain none.
                QVERIFY2(read == values[i], qPrintable(QStringLiteral("%1 %2: %3").arg(row.fullName, names[i], read)));
                for (const QChar c : read)
                    readBack.insert(c);
                ++checked;
            }
        }
        // Guards against a loop that passes while skipping most items.
        QVERIFY(checked > 200);
        // Every character of the sample must have come back from some page, not merely those of
        // the first item.
        for (const QChar c : sample)
            QVERIFY2(readBack.contains(c), qPrintable(QString(c)));
    }

    // Whatever face an item names, and whatever that face draws with one glyph (radicals and
    // ideographs, the en dash and the figure dash), the text reads back as typed; a character
    // beyond the first 65,536 (𠮷 of a family name) too.
    void everyFaceReadsBackAsTyped_data()
    {
        // The faces mix names that templates use with faces commonly installed, so the
        // substitutions are exercised for each.
        QTest::addColumn<QString>("face");
        for (const char *face : {"宋体", "黑体", "楷体_GB2312", "仿宋_GB2312", "Arial", "Times New Roman",
                                 "Noto Serif CJK SC", "Noto Sans CJK SC", "DejaVu Sans", "Liberation Serif"})
            QTest::newRow(face) << QString::fromUtf8(face);
    }

    void everyFaceReadsBackAsTyped()
    {
        QFETCH(QString, face);
        // Template 902's only item takes the face; the change stays in the shared database for
        // later slots.
        QVERIFY(m_data.exec("update ckControl set CtlFontName=? where CheckTypeID=902", {face}));
        const QString typed = QStringLiteral("人民币12–3 𠮷祥广东一月日山门广大");
        print::MapValueSource bill;
        bill.set("ZDHKR", typed);
        const QList<PdfPage> pages = print(902, {bill});
        QCOMPARE(pages.size(), 1);
        QStringList read;
        for (const PdfWord &w : pages[0].words)
            read << w.text;
        // Words are joined with one space, matching the single space in typed, so the PDF must
        // split words exactly there.
        QCOMPARE(read.join(QLatin1Char(' ')), typed);
    }

    // A face chosen for a value left empty, then used later in the job, is still the face
    // its characters are named by.
    void aFaceFirstUsedLateReadsBackAsTyped()
    {
        // The serif face is chosen and then replaced before anything is drawn, and only later
        // draws text; its characters must still read back as typed.
        const QString path = m_out.filePath(QStringLiteral("late.pdf"));
        {
            print::PdfPrintDevice device(path);
            QVERIFY(device.begin(print::PageSetup{}));
            print::Canvas *canvas = device.canvas();
            canvas->setFont({QStringLiteral("Noto Serif CJK SC"), 12});
            canvas->setFont({QStringLiteral("Noto Sans CJK SC"), 12});
            canvas->drawText(100, 100, QStringLiteral("广东"));
            canvas->setFont({QStringLiteral("Noto Serif CJK SC"), 12});
            canvas->drawText(100, 600, QStringLiteral("人民币𠮷"));
            // The device's scope ends before the file is read.
            QVERIFY(device.end());
        }
        QStringList read;
        for (const PdfWord &w : test::readPdfWords(path))
            read << w.text;
        QCOMPARE(read, QStringList({QStringLiteral("广东"), QStringLiteral("人民币𠮷")}));
    }

    // Only the text layer changes: the PDF as Qt wrote it, without the appended character
    // maps, draws the same pixels.
    void textMapsLeaveThePageAsDrawn()
    {
        // The printed file holds Qt's PDF up to the first %%EOF, with more bytes after it. Cutting
        // at firstEnd + 6 keeps "%%EOF" and one byte after it as the file Qt wrote. Both files are
        // then rendered at 150 dpi and must match pixel for pixel.
        print::MapValueSource bill;
        bill.set("ZDSKR", QStringLiteral("人民币广东"));
        bill.set("ZDHKR", QStringLiteral("Moque 一月"));
        print(901, {bill});
        const QString path = m_out.filePath(QStringLiteral("job901.pdf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray pdf = file.readAll();
        const qsizetype firstEnd = pdf.indexOf("%%EOF");
        QVERIFY(firstEnd > 0);
        // Bytes after the first %%EOF show that the character maps were appended.
        QVERIFY2(firstEnd + 6 < pdf.size(), "the maps were not replaced");
        const QString asQtWrote = m_out.filePath(QStringLiteral("asQtWrote.pdf"));
        QFile original(asQtWrote);
        QVERIFY(original.open(QIODevice::WriteOnly));
        original.write(pdf.left(firstEnd + 6));
        original.close();
        QVERIFY(test::readPdfText(path).contains(QStringLiteral("人民币广东")));
        QString error;
        const QImage page = test::renderPdfPage(path, 150, &error);
        QVERIFY2(!page.isNull(), qPrintable(error));
        QCOMPARE(page, test::renderPdfPage(asQtWrote, 150, &error));
    }

    // Template 901's ZDJEDX1 puts each digit in a 5 mm box; for example, digit k = 2 is expected
    // at 300 + 15 + 100 = 415 tenths.
    void equalWidthCharactersAtTheirBoxes()
    {
        print::MapValueSource bill;
        bill.set("ZDJEDX1", "40715");
        const QList<PdfPage> pages = print(901, {bill});
        QCOMPARE(pages.size(), 1);
        QCOMPARE(pages[0].words.size(), 5);
        for (int k = 0; k < 5; ++k) {
            QCOMPARE(pages[0].words[k].text, QString("40715").mid(k, 1));
            QVERIFY(qAbs(pages[0].words[k].x - test::tenthsToPoints(300 + 15 + k * 50)) <= tolerance);
            QVERIFY(qAbs(pages[0].words[k].y - test::tenthsToPoints(1000 - 10)) <= tolerance);
        }
    }

    // Template 902, entered upright and flagged landscape, must give the same 297×210 mm page as
    // 903, which was entered wide.
    void pageIsTheTemplatesPaper_data()
    {
        QTest::addColumn<int>("templateId");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::newRow("waybill 230 × 127 mm") << 901 << test::tenthsToPoints(2300) << test::tenthsToPoints(1270);
        QTest::newRow("A4 turned for landscape") << 902 << test::tenthsToPoints(2970) << test::tenthsToPoints(2100);
        QTest::newRow("landscape entered as seen") << 903 << test::tenthsToPoints(2970) << test::tenthsToPoints(2100);
    }
    void pageIsTheTemplatesPaper()
    {
        QFETCH(int, templateId);
        QFETCH(double, width);
        QFETCH(double, height);
        print::MapValueSource bill;
        bill.set("ZDHKR", "Page");
        const QList<PdfPage> pages = print(templateId, {bill});
        QCOMPARE(pages.size(), 1);
        // Page sizes are in points and must match within 1 pt.
        QVERIFY(qAbs(pages[0].width - width) < 1);
        QVERIFY(qAbs(pages[0].height - height) < 1);
        // The value lies on the page, where its item is.
        QCOMPARE(pages[0].words.size(), 1);
        // Template 903's item at (2500, 1900) tenths still lies on its page.
        QVERIFY(pages[0].words[0].x < width && pages[0].words[0].y < height);
    }

    // With two copies, each bill's copies come out together before the next bill's pages.
    void billsAndCopiesMakePages()
    {
        print::MapValueSource first;
        first.set("ZDHKR", "First");
        print::MapValueSource second;
        second.set("ZDHKR", "Second");
        const QList<PdfPage> pages = print(901, {first, second}, 2);
        QCOMPARE(pages.size(), 4);
        const QStringList texts{pages[0].words.value(0).text, pages[1].words.value(0).text,
                                pages[2].words.value(0).text, pages[3].words.value(0).text};
        QCOMPARE(texts, (QStringList{"First", "First", "Second", "Second"}));
    }

    // Waybill copies are capped at 50, and 0 copies become 1; the receipt template 904 keeps all
    // 60 copies.
    void copiesOfAWaybillStopAtFifty_data()
    {
        QTest::addColumn<int>("templateId");
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("pages");
        QTest::newRow("waybill 80 → 50") << 901 << 80 << 50;
        QTest::newRow("waybill 0 → 1") << 901 << 0 << 1;
        QTest::newRow("receipt 60 stays") << 904 << 60 << 60;
    }
    void copiesOfAWaybillStopAtFifty()
    {
        QFETCH(int, templateId);
        QFETCH(int, copies);
        QFETCH(int, pages);
        print::MapValueSource bill;
        bill.set("ZDHKR", "Copy");
        bill.set("ZDPJBH", "Copy");
        QCOMPARE(print(templateId, {bill}, copies).size(), pages);
    }

    // With popPrinterSetup on, prepare asks once through the setup callback, and a false answer
    // cancels. After that, begin, send and finish all refuse, no dialog is shown, and no file is
    // made. The flag is cleared right after prepare because m_data is shared.
    void cancelledPrinterSetupPrintsNothing()
    {
        m_data.core->session().params.popPrinterSetup = true;
        const QString path = m_out.filePath(QStringLiteral("cancelled.pdf"));
        print::PdfPrintDevice device(path);
        app::PrintJob job(*m_data.core, device);
        int asked = 0;
        job.setPrinterSetup([&](bool) {
            ++asked;
            return false;
        });
        m_data.dialogs.clear();
        QVERIFY(!job.prepare(901));
        m_data.core->session().params.popPrinterSetup = false;
        QCOMPARE(asked, 1);
        QVERIFY(!m_data.core->session().printerReady);
        QVERIFY(!job.begin(1));
        print::MapValueSource bill;
        bill.set("ZDHKR", "x");
        QVERIFY(!job.send(bill));
        QVERIFY(!job.finish());
        QVERIFY(m_data.dialogs.shown.isEmpty());
        QVERIFY(!QFile::exists(path));
    }

    // A file that cannot be written is the file's fault, said in one line, not the printer's.
    void unwritableOutputLeavesNothing()
    {
        const QString path = m_out.filePath(QStringLiteral("missing-folder/job.pdf"));
        print::PdfPrintDevice device(path);
        app::PrintJob job(*m_data.core, device);
        QVERIFY(job.prepare(901));
        m_data.dialogs.clear();
        QVERIFY(!job.begin(1));
        QVERIFY2(m_data.dialogs.lastText().startsWith(QStringLiteral("无法写入文件：")), qPrintable(m_data.dialogs.lastText()));
        QVERIFY(!m_data.dialogs.lastText().contains(QLatin1Char('\n')));
        QVERIFY(!QFile::exists(path));
    }

    // A device, pipe or folder named as the output is refused, never replaced by a file;
    // a link is written through to its target.
    void outputMustBeAPlainFile()
    {
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("pipe.pdf"));
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        const QString folder = dir.filePath(QStringLiteral("folder.pdf"));
        QVERIFY(QDir().mkpath(folder));
        const QList<std::pair<QString, QString>> refused{{fifo, QStringLiteral("这是一个管道，不是文件")},
                                                         {folder, QStringLiteral("这是一个文件夹")},
                                                         {QStringLiteral("/dev/null"), QStringLiteral("这是一个设备，不是文件")}};
        for (const auto &[path, cause] : refused) {
            print::PdfPrintDevice device(path);
            app::PrintJob job(*m_data.core, device);
            QVERIFY(job.prepare(901));
            m_data.dialogs.clear();
            QVERIFY2(!job.begin(1), qPrintable(path));
            QCOMPARE(m_data.dialogs.lastText(), QStringLiteral("无法写入文件：%1（%2）").arg(path, cause));
        }
        QVERIFY(!QFileInfo(fifo).isFile() && QFileInfo(folder).isDir() && !QFileInfo(QStringLiteral("/dev/null")).isFile());

        const QString target = dir.filePath(QStringLiteral("real.pdf"));
        const QString link = dir.filePath(QStringLiteral("link.pdf"));
        // The link points at a file that does not exist yet. Printing through the link creates the
        // target, and the link stays a link.
        QVERIFY(QFile::link(target, link));
        print::MapValueSource bill;
        bill.set("ZDHKR", "Linked");
        {
            print::PdfPrintDevice device(link);
            app::PrintJob job(*m_data.core, device);
            QVERIFY(job.prepare(901) && job.begin(1) && job.send(bill)
                    && job.finish());
        }
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(test::readPdfPages(target).value(0).words.value(0).text, QStringLiteral("Linked"));
    }

    // The one print call ends a job or abandons it: a bill typed on screen
    // prints whole or not at all, a list prints the rest of a bill with a
    // refused item, and a job that sends no bill or is stopped makes no file.
    void printCallEndsOrAbandonsTheJob_data()
    {
        QTest::addColumn<bool>("wholeBills");
        QTest::addColumn<int>("bills");
        QTest::addColumn<int>("stopAfter"); // -1: the feed ends after its bills
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("printed");
        using S = app::PrintOutcome::Status;
        QTest::newRow("a bill on screen") << true << 1 << -1 << int(S::PageFailed) << QStringList();
        QTest::newRow("a list") << false << 2 << -1 << int(S::Printed) << QStringList{"寄件公司", "寄件公司"};
        QTest::newRow("no bill") << false << 0 << -1 << int(S::NothingSent) << QStringList();
        QTest::newRow("stopped") << false << 2 << 1 << int(S::Stopped) << QStringList();
    }
    void printCallEndsOrAbandonsTheJob()
    {
        QFETCH(bool, wholeBills);
        QFETCH(int, bills);
        QFETCH(int, stopAfter);
        QFETCH(int, status);
        QFETCH(QStringList, printed);
        // Hands out the same bill left times, then returns End. It returns Stop once given reaches
        // stopAfter; a stopAfter of −1 never equals given, so that feed ends normally.
        class Feed : public app::BillFeed
        {
        public:
            int left = 0;
            int stopAfter = -1;
            int given = 0;
            print::MapValueSource bill;
            Step next(app::BillToPrint &out) override
            {
                if (given == stopAfter)
                    return Step::Stop;
                if (left-- <= 0)
                    return Step::End;
                ++given;
                out.values = &bill;
                return Step::Send;
            }
        } feed;
        feed.left = bills;
        feed.stopAfter = stopAfter;
        feed.bill.set("ZDHKR", QStringLiteral("寄件公司"));
        feed.bill.set("ZDSKR", QStringLiteral("收件人"));
        const QString path = m_out.filePath(QStringLiteral("call-%1.pdf").arg(QTest::currentDataTag()));
        print::PdfPrintDevice device(path);
        app::PrintRequest request;
        request.templateId = 905;
        // Template 905's ZDSKR has a fit that the engine refuses. With wholeBills on, the job is
        // abandoned as PageFailed and no file is made; as a list, each bill prints only ZDHKR.
        request.abortOnRefusedItem = wholeBills;
        const app::PrintOutcome outcome = app::printBills(*m_data.core, device, request, feed);
        QCOMPARE(int(outcome.status), status);
        // itemsOk is true only in the row where no bill was sent, since every sent bill meets the
        // refused item.
        QCOMPARE(outcome.itemsOk, bills == 0);
        // A file exists only when something printed; a stopped job or one with nothing sent leaves
        // none.
        QCOMPARE(QFile::exists(path), !printed.isEmpty());
        QStringList words;
        for (const PdfPage &page : test::readPdfPages(path))
            for (const PdfWord &word : page.words)
                words << word.text;
        QCOMPARE(words, printed);
    }

    // abort() after a page was sent removes the partly written file.
    void abortedJobLeavesNoFile()
    {
        const QString path = m_out.filePath(QStringLiteral("aborted.pdf"));
        {
            print::PdfPrintDevice device(path);
            app::PrintJob job(*m_data.core, device);
            QVERIFY(job.prepare(901));
            QVERIFY(job.begin(1));
            print::MapValueSource bill;
            bill.set("ZDHKR", "x");
            QVERIFY(job.send(bill));
            job.abort();
        }
        QVERIFY(!QFile::exists(path));
    }

    // An unknown template id fails in prepare, with a message naming the given name under the
    // caption 提示. begin then refuses, and no file is made.
    void missingTemplateIsReported()
    {
        const QString path = m_out.filePath(QStringLiteral("none.pdf"));
        print::PdfPrintDevice device(path);
        app::PrintJob job(*m_data.core, device);
        m_data.dialogs.clear();
        QVERIFY(!job.prepare(4242, QStringLiteral("快递单（旧）")));
        QCOMPARE(m_data.dialogs.lastText(),
                 QStringLiteral("Err:\"快递单（旧）\"没有进行初始化，无法取得整体打印偏移量！"));
        QCOMPARE(m_data.dialogs.lastCaption(), QStringLiteral("提示"));
        QVERIFY(!job.begin(1));
        QVERIFY(!QFile::exists(path));
    }
};

// Creates a full application object before the tests run.
QTEST_MAIN(TestPdfPrint)
#include "test_pdf_print.moc"
