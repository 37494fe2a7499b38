// The whole-template offset, printer calibration, the test pages and the
// preview's picture, without windows.

#include "design/BillPreview.h"
#include "design/PrinterCalibration.h"
#include "design/TemplateOffset.h"
#include "design/TestPages.h"
#include "print/RecordingCanvas.h"
#include "print/Units.h"
#include "support/TemplateFixture.h"
#include "templates/PrintItemStore.h"

#include <QTest>

using namespace moque;
using design::TemplateOffset;
using design::WholeTemplateSettings;

namespace {

// The assignments text is spliced into the statement as it stands, and only the template id is
// bound, so callers pass fixed column text.
bool setColumns(const test::TestData &data, int id, const QString &assignments)
{
    return data.exec(QStringLiteral("update CKTypeTable set %1 where CheckTypeID=?").arg(assignments), {id});
}

} // namespace

class TestOffsetCalibration : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Values are tenths of a millimetre shown as centimetres: 1270 becomes 12.7, 100 loses its
    // decimals and shows as 1, and -35 shows as 0.35 without a sign.
    void centimetreLabels_data()
    {
        QTest::addColumn<int>("tenths");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a negative offset shows its size") << -35 << QStringLiteral("=0.35厘米");
        QTest::newRow("one centimetre") << 100 << QStringLiteral("=1厘米");
        QTest::newRow("paper height") << 1270 << QStringLiteral("=12.7厘米");
        QTest::newRow("none") << 0 << QStringLiteral("=0厘米");
    }
    void centimetreLabels()
    {
        QFETCH(int, tenths);
        QFETCH(QString, shown);
        QCOMPARE(TemplateOffset::centimetres(tenths), shown);
    }

    void arrowsMoveByOneMillimetre()
    {
        // Three clicks of the Y arrow's "up" from 0 leave -30.
        int y = 0;
        for (int i = 0; i < 3; ++i)
            y += TemplateOffset::yStep(true);
        QCOMPARE(y, -30);
        // Each step is 10 tenths, or one millimetre: xStep(true) moves right by +10, and false
        // flips each sign, so yStep(false) is +10.
        QCOMPARE(TemplateOffset::xStep(true), 10);
        QCOMPARE(TemplateOffset::xStep(false), -10);
        QCOMPARE(TemplateOffset::yStep(false), 10);
    }

    void loadsWhatTheTemplateHolds()
    {
        test::TestData data;
        QVERIFY(test::openWithoutTemplates(data));
        // Template 1001 carries the hidden marker, so only 1000 should be listed as enabled.
        QVERIFY(test::addTemplate(data, {1000, test::testKind, QStringLiteral("甲")}));
        QVERIFY(test::addTemplate(data, {1001, test::testKind, QStringLiteral("乙"), templates::marker::hidden}));
        // The widths are set to 0 to bring in the defaults, the heights to real values that must
        // come back unchanged, and HVPrint to '2', which is neither '0' nor '1'.
        QVERIFY(setColumns(data, 1000, QStringLiteral("XMove=-35,YMove=20,TWidth=0,THeight=500,PWidth=0,PHeight=1000,"
                                                      "HVPrint='2'")));
        TemplateOffset offsets(data.db());

        const QList<TemplateOffset::Entry> listed = offsets.enabledTemplates();
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed.first().id, 1000);

        // Loading by name gives the template's id paired with its settings; an unknown name gives
        // nothing.
        const auto loaded = offsets.load(listed.first().name);
        QVERIFY(loaded);
        QCOMPARE(loaded->first, 1000);
        const WholeTemplateSettings s = loaded->second;
        QCOMPARE(s.xMove, -35);
        QCOMPARE(s.yMove, 20);
        // Sizes of 0 are the defaults, never a box's minimum.
        QCOMPARE(s.screenWidth, 780);
        // With TWidth and PWidth stored as 0, the widths come back as 780 and 2300, while the
        // stored heights 500 and 1000 pass through.
        QCOMPARE(s.screenHeight, 500);
        QCOMPARE(s.paperWidth, 2300);
        QCOMPARE(s.paperHeight, 1000);
        // Any orientation but "0" is landscape, and saves back as "1".
        QVERIFY(s.landscape);
        WholeTemplateSettings changed = s;
        changed.xMove = 125;
        // HVPrint held '2'; saving the loaded landscape setting writes '1', while XMove takes the
        // new 125.
        QCOMPARE(offsets.save(1000, changed), TemplateOffset::Outcome::Changed);
        QCOMPARE(data.scalar(QStringLiteral("select HVPrint from CKTypeTable where CheckTypeID=1000")).toString(),
                 QStringLiteral("1"));
        QCOMPARE(data.scalar(QStringLiteral("select XMove from CKTypeTable where CheckTypeID=1000")).toInt(), 125);
        // Saving the same settings again finds nothing to write and reports Unchanged.
        QCOMPARE(offsets.save(1000, changed), TemplateOffset::Outcome::Unchanged);
        QVERIFY(!offsets.load(QStringLiteral("没有这个模板")));
    }

    // Each refused row pins one edge: an X offset as large as the paper's width, one beyond -3000
    // on a 3000-wide paper, a Y offset of -1270, and a paper width of 299.
    void refusesWhatThePaperCannotTake_data()
    {
        QTest::addColumn<int>("xMove");
        QTest::addColumn<int>("yMove");
        QTest::addColumn<int>("paperWidth");
        QTest::addColumn<bool>("stored");
        QTest::newRow("inside") << 200 << -200 << 2300 << true;
        QTest::newRow("as wide as the paper") << 2300 << 0 << 2300 << false;
        QTest::newRow("beyond the range") << -3010 << 0 << 3000 << false;
        QTest::newRow("as tall as the paper") << 0 << -1270 << 2300 << false;
        QTest::newRow("a paper too small") << 0 << 0 << 299 << false;
    }
    void refusesWhatThePaperCannotTake()
    {
        QFETCH(int, xMove);
        QFETCH(int, yMove);
        QFETCH(int, paperWidth);
        QFETCH(bool, stored);
        test::TestData data;
        QVERIFY(test::openWithoutTemplates(data));
        QVERIFY(test::addTemplate(data, {1000, test::testKind, QStringLiteral("甲")}));
        TemplateOffset offsets(data.db());
        WholeTemplateSettings s;
        s.xMove = xMove;
        s.yMove = yMove;
        s.paperWidth = paperWidth;
        const TemplateOffset::Outcome outcome = offsets.save(1000, s);
        // save and rangeFault agree: a row is stored exactly when rangeFault returns empty text.
        QCOMPARE(outcome == TemplateOffset::Outcome::Changed, stored);
        QCOMPARE(TemplateOffset::rangeFault(s).isEmpty(), stored);
        // A refused save leaves XMove at the 0 the new template started with.
        QCOMPARE(data.scalar(QStringLiteral("select XMove from CKTypeTable where CheckTypeID=1000")).toInt(),
                 stored ? xMove : 0);
        // After a refusal, errorText is the same text that rangeFault produces for those settings.
        if (!stored)
            QCOMPARE(offsets.errorText(), TemplateOffset::rangeFault(s));
    }

    // A value stored outside today's ranges (by an earlier version) stays as it
    // is while the others are saved; changed to another such value, it is refused.
    void storedValueOutsideItsRangeIsKept_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("value");
        QTest::newRow("paper 35 cm wide") << "PWidth" << 3500;
        QTest::newRow("paper 1.5 cm high") << "PHeight" << 150;
        QTest::newRow("entry 1500 pixels wide") << "TWidth" << 1500;
        QTest::newRow("shifted 35 cm right") << "XMove" << 3500;
    }
    void storedValueOutsideItsRangeIsKept()
    {
        QFETCH(QString, column);
        QFETCH(int, value);
        test::TestData data;
        QVERIFY(test::openWithoutTemplates(data));
        QVERIFY(test::addTemplate(data, {1000, test::testKind, QStringLiteral("甲")}));
        // Both paper sizes are first set inside the range, so the row's column is the only value
        // outside it.
        QVERIFY(setColumns(data, 1000, QStringLiteral("PWidth=2300,PHeight=1270")));
        QVERIFY(setColumns(data, 1000, QStringLiteral("%1=%2").arg(column).arg(value)));
        TemplateOffset offsets(data.db());
        const std::optional<WholeTemplateSettings> stored = offsets.load(1000);
        QVERIFY(stored);
        // The loaded settings do carry the out-of-range value, so rangeFault is not empty for
        // them.
        QVERIFY(!TemplateOffset::rangeFault(*stored).isEmpty());
        const auto storedValue = [&](const QString &name) {
            return data.scalar(QStringLiteral("select %1 from CKTypeTable where CheckTypeID=1000").arg(name)).toInt();
        };

        WholeTemplateSettings moved = *stored;
        moved.yMove = -30;
        // Changing only yMove still saves, and the out-of-range column is written back exactly as
        // it was.
        QCOMPARE(offsets.save(1000, moved), TemplateOffset::Outcome::Changed);
        QCOMPARE(storedValue(QStringLiteral("YMove")), -30);
        QCOMPARE(storedValue(column), value);
        // saveOffset writes the offsets and also leaves the out-of-range column as stored.
        QCOMPARE(offsets.saveOffset(1000, moved.xMove, -40), TemplateOffset::Outcome::Changed);
        QCOMPARE(storedValue(column), value);

        WholeTemplateSettings further = *offsets.load(1000);
        // Picks the field that the row's column maps to, so the next line can push it further out.
        int &changed = column == QLatin1String("PWidth")    ? further.paperWidth
                       : column == QLatin1String("PHeight") ? further.paperHeight
                       : column == QLatin1String("TWidth")  ? further.screenWidth
                                                            : further.xMove;
        // Values above 1000 grow and the 150 height shrinks: 3500 becomes 3510 and 150 becomes
        // 140, both further from the range.
        changed += value > 1000 ? 10 : -10;
        // This time the out-of-range value itself has changed, so save refuses, errorText matches
        // rangeFault, and the stored value stays.
        QCOMPARE(offsets.save(1000, further), TemplateOffset::Outcome::Refused);
        QCOMPARE(offsets.errorText(), TemplateOffset::rangeFault(further));
        QCOMPARE(storedValue(column), value);
    }

    void calibrationPresetsFromTheSettingsFile()
    {
        test::TestData data;
        QVERIFY(data.open());
        settings::IniFile ini(data.root() + QStringLiteral("presets.ini"));
        design::PrinterCalibration none(ini, data.db());
        // With no presets in the file, knownModels holds only the noPresets entry.
        QCOMPARE(none.knownModels(), QStringList{design::PrinterCalibration::noPresets});
        // The models text has a space after a comma and a trailing comma; the expected list shows
        // the space trimmed and the empty item dropped.
        ini.setValue(QStringLiteral("PrinterWeKnow"), QStringLiteral("printers"), QStringLiteral("甲型, 乙型,"));
        // This section name differs in case from the one above, yet its keys are read, so section
        // names match regardless of case; "default.<model>.x" gives x and ".d" gives direction.
        ini.setValue(QStringLiteral("printerweknow"), QStringLiteral("default.甲型.x"), QStringLiteral("15"));
        ini.setValue(QStringLiteral("printerweknow"), QStringLiteral("default.甲型.d"), QStringLiteral("横向"));
        design::PrinterCalibration calibration(ini, data.db());
        QCOMPARE(calibration.knownModels(), (QStringList{QStringLiteral("甲型"), QStringLiteral("乙型")}));
        const design::CalibrationPreset preset = calibration.preset(QStringLiteral("甲型"));
        QCOMPARE(preset.x, QStringLiteral("15"));
        QCOMPARE(preset.direction, QStringLiteral("横向"));
        // A key the file lacks leaves the box empty.
        QVERIFY(preset.y.isEmpty());
        QVERIFY(calibration.preset(QStringLiteral("乙型")).x.isEmpty());
        // A new data directory ships presets.
        design::PrinterCalibration shipped(data.core->settings().file(), data.db());
        // The settings file of a freshly opened data directory holds several models, and the first
        // one has a board value.
        QVERIFY(shipped.knownModels().size() > 1);
        QVERIFY(!shipped.preset(shipped.knownModels().first()).board.isEmpty());
    }

    void calibrationReachesEveryTemplate()
    {
        test::TestData data;
        QVERIFY(data.open());
        const int templates = data.scalar(QStringLiteral("select count(*) from CKTypeTable")).toInt();
        // Hiding the lowest-id template checks that calibration reaches hidden templates as well.
        QVERIFY(data.exec(QStringLiteral("update CKTypeTable set Visiable=? where CheckTypeID in "
                                         "(select min(CheckTypeID) from CKTypeTable)"),
                          {templates::marker::hidden}));
        design::PrinterCalibration calibration(data.core->settings().file(), data.db());
        QString message;
        // The direction text used here is stored as HVPrint '1', as the query below expects.
        QVERIFY(calibration.applyToAllTemplates(-25, 40, QStringLiteral("横向"), message));
        QCOMPARE(message, QStringLiteral("应用单据成功！"));
        // The number of matching rows must equal the total counted before, the hidden template
        // included.
        QCOMPARE(data.scalar(QStringLiteral("select count(*) from CKTypeTable where XMove=-25 and YMove=40 and "
                                            "HVPrint='1'"))
                     .toInt(),
                 templates);
    }

    // Two rows fail on the direction text; the third adds a trigger that aborts the update of the
    // highest-id template.
    void calibrationChangesAllOrNone_data()
    {
        QTest::addColumn<QString>("direction");
        QTest::addColumn<bool>("failingRow");
        QTest::addColumn<QString>("message");
        QTest::newRow("no direction") << QString() << false << QStringLiteral("请选择打印方向！");
        QTest::newRow("not a direction") << QStringLiteral("斜向") << false << QStringLiteral("非法的打印方向参数！");
        QTest::newRow("one template refuses") << QStringLiteral("纵向") << true << QStringLiteral("应用单据失败！！");
    }
    void calibrationChangesAllOrNone()
    {
        QFETCH(QString, direction);
        QFETCH(bool, failingRow);
        QFETCH(QString, message);
        test::TestData data;
        QVERIFY(data.open());
        // Each template's X, Y and orientation are joined into one text, in id order, so before
        // and after can be compared.
        const QString places =
            QStringLiteral("select XMove||','||YMove||','||HVPrint from CKTypeTable order by CheckTypeID");
        const QStringList before = data.texts(places);
        // The trigger fires only on the last template, so identical texts afterwards show that the
        // earlier templates were put back too.
        if (failingRow)
            QVERIFY(data.exec(QStringLiteral("create trigger refuse before update on CKTypeTable when "
                                             "old.CheckTypeID=(select max(CheckTypeID) from CKTypeTable) "
                                             "begin select raise(abort,'locked'); end")));
        design::PrinterCalibration calibration(data.core->settings().file(), data.db());
        QString shown;
        QVERIFY(!calibration.applyToAllTemplates(30, 30, direction, shown));
        QCOMPARE(shown, message);
        QCOMPARE(data.texts(places), before);
    }

    // A missing model and a missing printer are each refused with their own message; with both
    // present, the calibration is stored.
    void userCalibrationIsKept_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("printer");
        QTest::addColumn<QString>("message");
        QTest::newRow("no model") << QString() << QStringLiteral("PDF") << QStringLiteral("请输入适配打印机类型名！");
        QTest::newRow("no printer") << QStringLiteral("我的630K") << QString() << QStringLiteral("请选择你的票据打印机！");
        QTest::newRow("stored") << QStringLiteral("我的630K") << QStringLiteral("PDF") << QStringLiteral("配置修改成功！");
    }
    void userCalibrationIsKept()
    {
        QFETCH(QString, model);
        QFETCH(QString, printer);
        QFETCH(QString, message);
        test::TestData data;
        QVERIFY(data.open());
        settings::IniFile ini(data.root() + QStringLiteral("use.ini"));
        design::PrinterCalibration calibration(ini, data.db());
        QString shown;
        // The fields are, in order, model, printer name, x, y, direction and board, as the reads
        // below check.
        const bool stored = calibration.storeUserCalibration(
            {model, printer, QStringLiteral("-20"), QStringLiteral("35"), QStringLiteral("纵向"), QStringLiteral("靠左")},
            shown);
        QCOMPARE(shown, message);
        QCOMPARE(stored, message == QStringLiteral("配置修改成功！"));
        // What a later start reads from the file.
        settings::IniFile again(ini.path());
        // A new IniFile on the same path reads only what storing wrote to disk.
        design::PrinterCalibration reread(again, data.db());
        const design::UserCalibration use = reread.userCalibration();
        // A refused call stores nothing, so the model read back is empty.
        QCOMPARE(use.model, stored ? model : QString());
        if (stored) {
            QCOMPARE(use.printerName, printer);
            QCOMPARE(use.x, QStringLiteral("-20"));
            QCOMPARE(use.y, QStringLiteral("35"));
            QCOMPARE(use.direction, QStringLiteral("纵向"));
            QCOMPARE(use.board, QStringLiteral("靠左"));
        }
    }

    void calibrationPageSaysWhereEachTextStarts()
    {
        const QList<design::TestPageText> texts = design::calibrationTexts();
        // There are eight texts, and each names the offsets in millimetres at which it starts.
        QCOMPARE(texts.size(), 8);
        QCOMPARE(texts.first().text, QStringLiteral("这里是向右偏移:-7mm向下偏移：-1mm的起始位"));
        QCOMPARE(texts.last().text, QStringLiteral("这里是向右偏移:10mm向下偏移：120mm的起始位"));
        // At 254 dpi a device unit is 0.1 mm: each text starts where it says, from the sheet's corner.
        print::RecordingCanvas canvas({254, 254, 30, 40});
        // The last two numbers given to the canvas are part of the facts that sheetToDevice reads,
        // so the expected points include them.
        design::drawCalibrationPage(canvas);
        QCOMPARE(canvas.calls.size(), 8);
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(canvas.calls[i].text, texts[i].text);
            // The expected place comes from the same conversion the page drawing must use.
            const print::DevicePoint p = print::sheetToDevice(texts[i].x, texts[i].y, canvas.facts());
            QCOMPARE(canvas.calls[i].x, p.x);
            QCOMPARE(canvas.calls[i].y, p.y);
        }
    }

    void alignmentGridShowsEveryItemBoxAtItsPrintPlace()
    {
        templates::TemplateRow row;
        // Paper of 1000 by 500 tenths is 10 cm by 5 cm, which gives 11 and 6 centimetre lines.
        row.paperWidth = 1000;
        row.paperHeight = 500;
        row.xMove = 20;
        row.yMove = -10;
        templates::PrintItem shown;
        shown.name = QStringLiteral("ZDSKR");
        shown.caption = QStringLiteral("收件人");
        shown.x = 300;
        shown.y = 200;
        shown.width = 400;
        shown.height = 60;
        templates::PrintItem notPrinted = shown;
        notPrinted.name = QStringLiteral("ZDJJR");
        notPrinted.caption = QStringLiteral("寄件人");
        // needPrint 0 keeps this item's caption and box off the grid.
        notPrinted.needPrint = 0;
        print::RecordingCanvas canvas({254, 254, 0, 0});
        design::drawAlignmentGrid(canvas, row, {shown, notPrinted});

        int centimetreLines = 0;
        int thinLines = 0;
        QList<print::RecordingCanvas::Call> box;
        QStringList names;
        // Texts are captions; lines are sorted by pen width, where 3 is a side of an item box, 2 a
        // centimetre line, and anything else a thin line.
        for (const print::RecordingCanvas::Call &c : canvas.calls) {
            if (c.kind == print::RecordingCanvas::Call::Kind::Text) {
                names << c.text;
                continue;
            }
            if (c.penWidth == 3)
                box << c;
            else if (c.penWidth == 2)
                ++centimetreLines;
            else
                ++thinLines;
        }
        // Every centimetre across (11) and down (6), edges included; the 5 mm
        // lines between them (10 + 5) and a tick at every other millimetre of
        // each centimetre line (11 × 40 + 6 × 80).
        QCOMPARE(centimetreLines, 11 + 6);
        QCOMPARE(thinLines, 10 + 5 + 11 * 40 + 6 * 80);
        QVERIFY(names.contains(QStringLiteral("收件人")));
        QVERIFY(!names.contains(QStringLiteral("寄件人")));
        QCOMPARE(box.size(), 4);
        // At 254 dpi with no margins, a device unit is a tenth of a millimetre, so the top side
        // starts at 300 + 20 = 320, 200 - 10 = 190 and runs 400 across to 720.
        QCOMPARE(QPoint(box.first().x, box.first().y), QPoint(320, 190));
        QCOMPARE(QPoint(box.first().x2, box.first().y2), QPoint(720, 190));
        // The second side runs down to y 190 + 60 = 250, the bottom of the item.
        QCOMPARE(QPoint(box[1].x2, box[1].y2), QPoint(720, 250));
    }

    void previewDrawsWhereThePrintEngineDoes()
    {
        test::TestData data;
        QVERIFY(test::openWithoutTemplates(data));
        QVERIFY(test::addTemplate(data, {1000, test::testKind, QStringLiteral("甲"), templates::marker::enabled,
                                         templates::marker::isDefault}));
        // There are three fields: one with short test text, one long enough to break, and one with
        // none.
        QVERIFY(test::addField(data, QStringLiteral("ZDPLAIN"), 3));
        QVERIFY(test::addField(data, QStringLiteral("ZDBROKEN"), 2));
        QVERIFY(test::addField(data, QStringLiteral("ZDNOTEXT"), 1));
        QVERIFY(data.exec(QStringLiteral("update NameDict set CtlData=? where CtlName='ZDPLAIN'"),
                          {QStringLiteral("张三")}));
        QVERIFY(data.exec(QStringLiteral("update NameDict set CtlData=? where CtlName='ZDBROKEN'"),
                          {QStringLiteral("一二三四五六七八九十")}));
        for (const QString &name : {QStringLiteral("ZDPLAIN"), QStringLiteral("ZDBROKEN"), QStringLiteral("ZDNOTEXT")})
            QVERIFY(test::addItem(data, {1000, name}));
        QVERIFY(data.exec(QStringLiteral("update ckControl set CtlX=120,CtlY=250,CtlW=600,CtlH=60,CtlFontName='宋体',"
                                         "CtlFontSize=10 where CtlName='ZDPLAIN'")));
        // BreakNum '4' breaks after four characters, and CtlLH 60 is the pitch between lines.
        QVERIFY(data.exec(QStringLiteral("update ckControl set CtlX=400,CtlY=500,CtlW=600,CtlH=200,CtlLH=60,"
                                         "BreakNum='4',BreakFontSize=9,CtlFontName='宋体',CtlFontSize=10 "
                                         "where CtlName='ZDBROKEN'")));
        QVERIFY(data.exec(QStringLiteral("update ckControl set CtlX=800,CtlY=900,CtlW=600,CtlH=60,CtlFontName='宋体',"
                                         "CtlFontSize=10 where CtlName='ZDNOTEXT'")));

        // Two screen densities check the placement at more than one scale.
        for (const int dpi : {96, 120}) {
            design::BillPreview preview(*data.core, dpi);
            // Template 1000 is drawn with an X offset of 35 and a Y offset of -20 tenths.
            QVERIFY(preview.render(1000, 35, -20));
            QCOMPARE(preview.items().size(), 3);
            QHash<QString, design::PreviewItem> byName;
            for (const design::PreviewItem &item : preview.items())
                byName.insert(item.name, item);
            // Each item starts at its print place plus the offset, at the screen's scale, to the pixel.
            const auto at = [dpi](int x, int y) {
                return QPoint(print::tenthsToScreen(x, dpi), print::tenthsToScreen(y, dpi));
            };
            QCOMPARE(byName.value(QStringLiteral("ZDPLAIN")).rects.size(), 1);
            // 120 + 35 = 155 and 250 - 20 = 230, both converted at this dpi.
            QCOMPARE(byName.value(QStringLiteral("ZDPLAIN")).rects.first().topLeft(), at(155, 230));
            // Ten characters broken at four a line: three lines, a pitch apart.
            const QList<QRect> lines = byName.value(QStringLiteral("ZDBROKEN")).rects;
            // Ten characters at four a line make 4 + 4 + 2, which is three lines.
            QCOMPARE(lines.size(), 3);
            // Every line starts at x 400 + 35 = 435, and the lines run down at y 480, 540 and 600.
            for (int k = 0; k < 3; ++k)
                QCOMPARE(lines[k].topLeft(), at(435, 480 + 60 * k));
            // No test text: the label shows.
            QCOMPARE(byName.value(QStringLiteral("ZDNOTEXT")).rects.first().topLeft(), at(835, 880));
            // The label starts at 800 + 35 = 835 and 900 - 20 = 880, and in the same font it is
            // wider than the plain item's two characters.
            QVERIFY(byName.value(QStringLiteral("ZDNOTEXT")).rects.first().width()
                    > byName.value(QStringLiteral("ZDPLAIN")).rects.first().width());
        }
        const print::MapValueSource values =
            design::BillPreview::testValues(templates::PrintItemStore(data.db()).printableFields(test::testKind));
        // For the field with no stored text, testValues gives its name followed by a fixed suffix.
        QCOMPARE(values.value(QStringLiteral("zdNoText")).text, QStringLiteral("ZDNOTEXT标签"));
    }

    void previewOfAShippedTemplateShowsEveryPrintedItem()
    {
        test::TestData data;
        QVERIFY(data.open());
        // The lowest-id shipped template of the given kind name.
        const int id = data.scalar(QStringLiteral("select min(CheckTypeID) from CKTypeTable where TypeFirstName=?"),
                                   {QStringLiteral("快递单")})
                           .toInt();
        const int dpi = 96;
        design::BillPreview preview(*data.core, dpi);
        // The offsets are 37 and -12, and the loop checks each drawn item against its stored place
        // shifted by them.
        QVERIFY(preview.render(id, 37, -12));
        QVERIFY(preview.items().size() > 10);
        // Every item starts where the print engine places it at the screen's
        // scale, to the pixel: its line at its CtlY, a left-aligned one at its CtlX.
        const templates::PrintItemSet items = templates::PrintItemStore(data.db()).itemsOf(id);
        int drawn = 0;
        for (const design::PreviewItem &shown : preview.items()) {
            const templates::PrintItem *item = items.find(shown.name);
            QVERIFY(item);
            // Items with no drawn rectangles are skipped, but every item shown must still be found
            // in the template.
            if (shown.rects.isEmpty())
                continue;
            ++drawn;
            const QPoint start = shown.rects.first().topLeft();
            QCOMPARE(start.y(), print::tenthsToScreen(item->y - 12, dpi));
            // Empty or "0" alignment counts as left-aligned here.
            if (item->align.trimmed().isEmpty() || item->align.trimmed() == QLatin1String("0"))
                QCOMPARE(start.x(), print::tenthsToScreen(item->x + 37, dpi));
        }
        QVERIFY2(drawn > 10, qPrintable(QString::number(drawn)));
        // 96 dots per inch divided by 0.0254 metres per inch is about 3779.5, which rounds to 3780
        // dots per metre.
        QCOMPARE(preview.image().dotsPerMeterX(), qRound(96 / 0.0254));
        // Rendering a shipped template must show no dialog.
        QVERIFY(data.dialogs.shown.isEmpty());
    }
};

QTEST_MAIN(TestOffsetCalibration)
#include "test_offset_calibration.moc"
