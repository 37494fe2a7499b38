/*
 * Qt test of how bill printers are listed and how a print device is built from a printer name. The
 * list ends with exactly one "PDF" entry. Choosing PDF gives a PdfPrintDevice that asks where to
 * save through scripted dialogs. A missing or empty name falls back to the same device as having
 * no printer. A last data-driven case checks that installed font substitutions turn template faces
 * into installed families. ScriptedDialogs records each dialog shown and hands out the queued file
 * paths in order.
 */
#include "app/FontSetup.h"
#include "print/PdfPrintDevice.h"
#include "support/ScriptedDialogs.h"
#include "ui/print/SystemPrintDevice.h"

#include <QFontInfo>
#include <QPrinterInfo>
#include <QTest>

using namespace moque;

class TestBillPrinters : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pdfPrinterIsListedLast()
    {
        const QStringList names = ui::billPrinterNames();
        QVERIFY(!names.isEmpty());
        QCOMPARE(names.last(), QStringLiteral("PDF"));
        QCOMPARE(names.count(QStringLiteral("PDF")), 1);
    }

    void pdfPrinterAsksWhereToSave()
    {
        test::ScriptedDialogs dialogs;
        // No path is queued, so the save dialog returns nothing and no device is made, yet that
        // one save dialog has still been shown.
        QVERIFY(!ui::makeBillPrintDevice(QStringLiteral("PDF"), dialogs, QStringLiteral("快递单.pdf")));
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].kind, QStringLiteral("save"));

        dialogs.files.enqueue(QStringLiteral("/tmp/bill"));
        // The lower-case "pdf" and the empty suggested name are still expected to give a PDF
        // device, once a path is queued.
        auto device = ui::makeBillPrintDevice(QStringLiteral("pdf"), dialogs, QString());
        QVERIFY(dynamic_cast<print::PdfPrintDevice *>(device.get()));
        QVERIFY(!device->makesCopies());

        ui::SystemPrintDevice printer(QStringLiteral("Epson_LQ"));
        QVERIFY(printer.makesCopies());
    }

    // A locked printer that is no longer installed leaves the bill to the printer an unlocked one gets.
    void missingBillPrinterIsNotUsed()
    {
        test::ScriptedDialogs dialogs;
        // Two paths are queued because each of the two calls below may open a save dialog when the
        // fallback is PDF.
        dialogs.files << QStringLiteral("/tmp/a.pdf") << QStringLiteral("/tmp/b.pdf");
        auto gone = ui::makeBillPrintDevice(QStringLiteral("Printer_Removed_Long_Ago"), dialogs, QString());
        auto none = ui::makeBillPrintDevice(QString(), dialogs, QString());
        QVERIFY(gone && none);
        // Equal dynamic types mean the removed printer fell back to the same kind of device as no
        // printer at all.
        QCOMPARE(typeid(*gone).name(), typeid(*none).name());
        if (auto *system = dynamic_cast<ui::SystemPrintDevice *>(gone.get()))
            QCOMPARE(system->printer().printerName(), ui::jobPrinterName(QString()));
    }

    void noBillPrinterUsesTheSystemDefaultOrPdf()
    {
        test::ScriptedDialogs dialogs;
        dialogs.files.enqueue(QStringLiteral("/tmp/bill.pdf"));
        auto device = ui::makeBillPrintDevice(QString(), dialogs, QStringLiteral("快递单.pdf"));
        // The expected device depends on what an empty name resolves to on the machine running the
        // test.
        if (ui::jobPrinterName(QString()) == QStringLiteral("PDF")) {
            QVERIFY(dynamic_cast<print::PdfPrintDevice *>(device.get()));
            QCOMPARE(dialogs.shown.size(), 1);
        } else {
            auto *system = dynamic_cast<ui::SystemPrintDevice *>(device.get());
            QVERIFY(system);
            // The expected name is the default printer, or the first available one when no default
            // is set; value(0) gives an empty string when none are installed.
            QCOMPARE(system->printer().printerName(), QPrinterInfo::defaultPrinterName().isEmpty()
                                                          ? QPrinterInfo::availablePrinterNames().value(0)
                                                          : QPrinterInfo::defaultPrinterName());
            QVERIFY(dialogs.shown.isEmpty());
        }
    }

    // Template faces print in installed faces of the same style, Chinese never in Japanese shapes.
    void windowsFacesMapToInstalledFaces_data()
    {
        // Each row pairs a template face with the family the substitutions should resolve it to.
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("family");
        QTest::newRow("宋体") << "宋体" << "Noto Serif CJK SC";
        QTest::newRow("SimSun") << "SimSun" << "Noto Serif CJK SC";
        QTest::newRow("仿宋") << "仿宋" << "Noto Serif CJK SC";
        QTest::newRow("楷体") << "楷体" << "Noto Serif CJK SC";
        QTest::newRow("黑体") << "黑体" << "Noto Sans CJK SC";
        QTest::newRow("微软雅黑") << "微软雅黑" << "Noto Sans CJK SC";
        QTest::newRow("Arial") << "Arial" << "Liberation Sans";
        QTest::newRow("Times New Roman") << "Times New Roman" << "Liberation Serif";
    }
    void windowsFacesMapToInstalledFaces()
    {
        QFETCH(QString, face);
        QFETCH(QString, family);
        app::installFontSubstitutions();
        // QFontInfo reports the family actually matched, not the one requested, so this checks the
        // substitution result.
        QCOMPARE(QFontInfo(QFont(face)).family(), family);
    }
};

QTEST_MAIN(TestBillPrinters)
#include "test_bill_printers.moc"
