// Windows that save to a full disk, as a user meets them: the message names
// the file and the cause, the earlier file stays byte for byte, and window
// places saved on every close are told once, not on every close.

#include "app/AppCore.h"
#include "app/PrintJob.h"
#include "entry/WaybillWindow.h"
#include "grid/GridColumnsDialog.h"
#include "grid/GridExport.h"
#include "print/KeptPrinters.h"
#include "print/SystemPrintDevice.h"
#include "support/DataOnSmallDisk.h"
#include "support/TestFiles.h"
#include "templates/TemplateCatalog.h"

#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

using namespace moque;
using test::readAll;

namespace {

// A list of a few rows, as the history and address book windows show.
struct ListGrid
{
    QStandardItemModel model{3, 2};
    QTableView view;

    ListGrid()
    {
        model.setHorizontalHeaderLabels({QStringLiteral("收件人"), QStringLiteral("城市")});
        for (int r = 0; r < model.rowCount(); ++r) {
            model.setItem(r, 0, new QStandardItem(QStringLiteral("收件人%1").arg(r)));
            model.setItem(r, 1, new QStandardItem(QStringLiteral("杭州")));
        }
        view.setObjectName(QStringLiteral("dbGrid"));
        view.setModel(&model);
    }
};

} // namespace

class TestFullDiskWindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::DataOnSmallDisk> m_data;

    app::AppCore &core() { return m_data->core(); }
    QString configIni() { return core().dir().configIni(); }
    static QString fullDisk(const QString &file)
    {
        return QStringLiteral("无法写入文件：%1（磁盘空间已满）").arg(file);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_data = std::make_unique<test::DataOnSmallDisk>();
        if (!m_data->mounted())
            QSKIP(qPrintable(m_data->whyNot()));
        QVERIFY2(m_data->open(), qPrintable(core().errorText()));
    }

    void init()
    {
        // Each test starts with a settings file the disk took and a write that succeeded.
        m_data->disk().drain();
        QVERIFY(core().settings().flush());
        m_data->dialogs.clear();
    }

    void cleanupTestCase() { m_data.reset(); }

    // The column settings say in one box why they were not kept.
    void columnSettingsOnAFullDisk()
    {
        ListGrid grid;
        ui::GridColumnsDialog dialog(&grid.view, QStringLiteral("fmHistory"), core().settings(), m_data->dialogs);
        const QByteArray earlier = readAll(configIni());
        QVERIFY(m_data->disk().fill());
        dialog.findChild<QPushButton *>(QStringLiteral("btnApply"))->click();
        QCOMPARE(m_data->dialogs.texts(), QStringList{QStringLiteral("设置出现意外错误~") + fullDisk(configIni())});
        QCOMPARE(readAll(configIni()), earlier);
    }

    // The waybill window keeps its place on every close: a full disk is told at
    // the first close, and the settings file stays as it was.
    void windowPlacesAreToldOnce()
    {
        const auto openAndClose = [this](int x) {
            ui::WaybillWindow window(core());
            window.show();
            window.move(x, 30);
            return window.close();
        };
        // A desk in use: the template's cache was built while there was room.
        QVERIFY(openAndClose(20));
        m_data->dialogs.clear();
        const QByteArray earlier = readAll(configIni());
        QVERIFY(m_data->disk().fill());
        for (int x = 40; x < 70; x += 10)
            QVERIFY(openAndClose(x));
        QCOMPARE(m_data->dialogs.shown.size(), 1);
        QVERIFY2(m_data->dialogs.lastText().startsWith(fullDisk(configIni())), qPrintable(m_data->dialogs.lastText()));
        QCOMPARE(readAll(configIni()), earlier);
    }

    // An export saved where the disk is full: the file the user chose keeps what it held.
    void exportOntoAFullDisk()
    {
        ListGrid grid;
        const QString target = core().dir().root() + QStringLiteral("收件人.xlsx");
        const QByteArray earlier = "PK an earlier export";
        QVERIFY(test::writeFile(target, earlier));
        QVERIFY(m_data->disk().fill());
        m_data->dialogs.files.enqueue(target);
        QVERIFY(!ui::exportGridToSpreadsheet(&grid.view, QStringLiteral("收件人"), m_data->dialogs, [](const QUrl &) { return false; }));
        QCOMPARE(m_data->dialogs.lastText(), QStringLiteral("数据导出Excel出错,错误提示:") + fullDisk(target));
        QCOMPARE(readAll(target), earlier);
    }

    // A printer the user set up to print into a PDF file writes it whole or not at all.
    void printerSetToAFileOnAFullDisk()
    {
        const QString pdf = core().dir().root() + QStringLiteral("打印.pdf");
        const QByteArray earlier = "%PDF an earlier job";
        QVERIFY(test::writeFile(pdf, earlier));
        QPrinter &printer = ui::KeptPrinters::session().printer(QStringLiteral("文件打印机"));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        ui::SystemPrintDevice device(QStringLiteral("文件打印机"));
        app::PrintJob job(core(), device);
        templates::TemplateCatalog catalog(core().db(), m_data->dialogs, core().store());
        QVERIFY(job.PrintPrepare(catalog.templateByFullName(QStringLiteral("快递单（通用快递单）"))->id));
        QVERIFY(m_data->disk().fill());
        QVERIFY(job.PrinterTransBegin(1));
        print::MapValueSource bill;
        bill.set(QStringLiteral("zdHKR"), QStringLiteral("墨雀公司"));
        job.SendCheckToPrinter(bill);
        QVERIFY(!job.PrinterTransEnd());
        QCOMPARE(m_data->dialogs.texts(), QStringList{fullDisk(pdf)});
        QCOMPARE(readAll(pdf), earlier);
    }
};

QTEST_MAIN(TestFullDiskWindows)
#include "test_full_disk_windows.moc"
