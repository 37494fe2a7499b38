/*
 * Tests for exportGridToSpreadsheet, run against a QTableView over a QStandardItemModel (Grid),
 * scripted message and save dialogs (ScriptedDialogs), and an Opener that records each file the
 * export asks to open. The export writes the view's visible columns in on-screen order to an xlsx
 * file in the temporary folder and hands it to the opener. When the opener fails, the user is
 * asked where to save a copy, and the temporary file is removed. initTestCase must run first: it
 * points TMPDIR into m_dir, so every export, and the export folder that failuresShowTheExportError
 * blocks, lands inside this test's own folder.
 */
#include "sheets/SpreadsheetReader.h"
#include "grid/GridExport.h"
#include "support/ScriptedDialogs.h"
#include "support/TestFiles.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using moque::sheets::SpreadsheetReader;
using moque::test::ScriptedDialogs;
using moque::ui::exportGridToSpreadsheet;
using Rows = QList<QStringList>;

namespace {

// Every message box of the export is expected to carry this caption; the empty-grid case compares
// it with lastCaption.
const QString exportCaption = QStringLiteral("提示");

// A grid of three columns, the middle one hidden and the last one moved first.
class Grid
{
public:
    // The header labels exist even with no rows, so emptyGridExportsNothing checks that a header
    // alone still counts as nothing to export.
    Grid()
    {
        model.setHorizontalHeaderLabels({"单位名称", "内部编号", "编码"});
        view.setModel(&model);
    }

    // The code is stored under DisplayRole as a QVariant, so a row can hold text such as "00123"
    // or a number such as 1005.5; the export test reads them back as "00123" and "1005.5", so
    // leading zeros survive and the number is written as plain text.
    void addRow(const QString &name, const QString &key, const QVariant &code)
    {
        auto *codeItem = new QStandardItem;
        codeItem->setData(code, Qt::DisplayRole);
        model.appendRow({new QStandardItem(name), new QStandardItem(key), codeItem});
    }

    // Hiding logical column 1 and moving logical section 2 to visual position 0 gives the
    // on-screen order code, name; the expected sheet follows that order and has no key column.
    // Without arrange, as in the save test, all three columns come out in model order.
    void arrange()
    {
        view.setColumnHidden(1, true);
        view.horizontalHeader()->moveSection(2, 0);
    }

    // Declared before view, so it is built first and destroyed after the view that holds a pointer
    // to it.
    QStandardItemModel model;
    QTableView view;
};

// Records the files it was asked to open and answers as told.
struct Opener
{
    bool succeeds = true;
    QStringList opened;

    // The lambda captures this, so the Opener must outlive every call of the returned function;
    // each call records the local path and answers with succeeds as it is at call time.
    moque::ui::FileOpener function()
    {
        return [this](const QUrl &url) {
            opened.append(url.toLocalFile());
            return succeeds;
        };
    }
};

} // namespace

class TestSpreadsheetExport : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        // QTemporaryDir deletes its folder when the test object is destroyed, so exports left
        // behind do not outlast the run.
        QVERIFY(m_dir.isValid());
        // Exports go to the temporary location: keep them inside this test's folder.
        qputenv("TMPDIR", m_dir.filePath(QStringLiteral("tmp")).toLocal8Bit());
        // Setting TMPDIR alone does not create the folder, so it is made here before any export
        // needs it.
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("tmp"))));
    }

    // Two empty cases: a model with headers but no rows, and a view with no model at all. Both
    // return false, show only the no-data message, and never reach the opener.
    void emptyGridExportsNothing()
    {
        Grid grid;
        ScriptedDialogs dialogs;
        Opener opener;
        QVERIFY(!exportGridToSpreadsheet(&grid.view, QStringLiteral("单位信息导出"), dialogs, opener.function()));
        QCOMPARE(dialogs.texts(), QStringList{"没有可导出的数据~"});
        QCOMPARE(dialogs.lastCaption(), exportCaption);
        QVERIFY(opener.opened.isEmpty());

        QTableView noModel;
        dialogs.clear();
        QVERIFY(!exportGridToSpreadsheet(&noModel, QStringLiteral("单位信息导出"), dialogs, opener.function()));
        QCOMPARE(dialogs.texts(), QStringList{"没有可导出的数据~"});
        QVERIFY(opener.opened.isEmpty());
    }

    void exportWritesVisibleColumnsAndOpensTheFile()
    {
        Grid grid;
        grid.addRow(QStringLiteral("北京墨雀科技有限公司"), QStringLiteral("k1"), QStringLiteral("00123"));
        grid.addRow(QStringLiteral("甲\"乙\",丙\n第二行"), QStringLiteral("k2"), 1005.5);
        grid.arrange();
        ScriptedDialogs dialogs;
        Opener opener;

        QVERIFY(exportGridToSpreadsheet(&grid.view, QStringLiteral("单位信息导出"), dialogs, opener.function()));
        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(opener.opened.size(), 1);
        const QFileInfo file(opener.opened.first());
        QVERIFY(file.fileName().startsWith(QStringLiteral("单位信息导出_")));
        QCOMPARE(file.suffix(), QStringLiteral("xlsx"));
        // The folder is accepted in canonical or in as-given form, because the temporary path the
        // export reports may have its links resolved.
        QVERIFY(file.absolutePath().startsWith(QDir(m_dir.filePath(QStringLiteral("tmp"))).canonicalPath())
                || file.absolutePath().startsWith(m_dir.filePath(QStringLiteral("tmp"))));

        QString error;
        // The second data row holds a quote, a comma and a line break, and it must read back
        // unchanged from the sheet.
        QCOMPARE(SpreadsheetReader::readFirstSheet(file.filePath(), &error),
                 (Rows{{"编码", "单位名称"},
                       {"00123", "北京墨雀科技有限公司"},
                       {"1005.5", "甲\"乙\",丙\n第二行"}}));

        // A second export the same second does not overwrite the first, which may be open.
        QVERIFY(exportGridToSpreadsheet(&grid.view, QStringLiteral("单位信息导出"), dialogs, opener.function()));
        QCOMPARE(opener.opened.size(), 2);
        QVERIFY(opener.opened.at(0) != opener.opened.at(1));
        QVERIFY(QFile::exists(opener.opened.at(0)));
    }

    void withoutSpreadsheetProgramTheUserSavesTheFile_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("saved");
        QTest::newRow("with suffix") << "单位.xlsx" << "单位.xlsx";
        QTest::newRow("suffix added") << "单位" << "单位.xlsx";
    }

    // With the opener failing, one save dialog is shown, and its text carries the title followed
    // by an underscore. The file is written where the user chose, and ".xlsx" is appended when the
    // chosen name lacks it. Without arrange, all three columns appear in model order, and "007"
    // keeps its zeros.
    void withoutSpreadsheetProgramTheUserSavesTheFile()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, saved);
        Grid grid;
        grid.addRow(QStringLiteral("甲"), QStringLiteral("k"), QStringLiteral("007"));
        ScriptedDialogs dialogs;
        dialogs.files.enqueue(m_dir.filePath(chosen));
        Opener opener;
        opener.succeeds = false;

        QVERIFY(exportGridToSpreadsheet(&grid.view, QStringLiteral("商品导出Excel"), dialogs, opener.function()));
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown.first().kind, QStringLiteral("save"));
        QVERIFY(dialogs.shown.first().text.contains(QStringLiteral("商品导出Excel_")));
        QCOMPARE(SpreadsheetReader::readFirstSheet(m_dir.filePath(saved)),
                 (Rows{{"单位名称", "内部编号", "编码"}, {"甲", "k", "007"}}));
        // The temporary file that could not be opened is not left behind.
        QCOMPARE(opener.opened.size(), 1);
        QVERIFY(!QFile::exists(opener.opened.first()));
        // The saved copy is removed so the next data row, which expects the same name, does not
        // find it already there.
        QFile::remove(m_dir.filePath(saved));
    }

    // No file is queued for the save dialog, which the export treats as a cancel: it returns
    // false. The temporary file it first tried to open is gone.
    void cancellingTheSaveWritesNothing()
    {
        Grid grid;
        grid.addRow(QStringLiteral("甲"), QStringLiteral("k"), QStringLiteral("1"));
        ScriptedDialogs dialogs;
        Opener opener;
        opener.succeeds = false;

        QVERIFY(!exportGridToSpreadsheet(&grid.view, QStringLiteral("批量打印导出Excel"), dialogs, opener.function()));
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown.first().kind, QStringLiteral("save"));
        QVERIFY(!QFile::exists(opener.opened.first()));
    }

    // Two write failures, each reported with the same error prefix.
    void failuresShowTheExportError()
    {
        Grid grid;
        grid.addRow(QStringLiteral("甲"), QStringLiteral("k"), QStringLiteral("1"));
        ScriptedDialogs dialogs;
        Opener opener;
        opener.succeeds = false;
        // The chosen place cannot be written: a folder that does not exist.
        dialogs.files.enqueue(m_dir.filePath(QStringLiteral("missing folder/out.xlsx")));
        QVERIFY(!exportGridToSpreadsheet(&grid.view, QStringLiteral("导出"), dialogs, opener.function()));
        QVERIFY(dialogs.lastText().startsWith(QStringLiteral("数据导出Excel出错,错误提示:")));

        // The export folder cannot be made: a plain file holds its name.
        const QString blocker = m_dir.filePath(QStringLiteral("tmp/moque-export"));
        // removeRecursively clears any export folder left by earlier tests, so the plain file can
        // take its name.
        QVERIFY(QDir(blocker).removeRecursively());
        QVERIFY(moque::test::writeFile(blocker, "x"));
        dialogs.clear();
        opener.opened.clear();
        const bool exported = exportGridToSpreadsheet(&grid.view, QStringLiteral("导出"), dialogs, opener.function());
        // The blocking file is removed before the checks, so a failed check does not leave it in
        // the way of later tests.
        QFile::remove(blocker);
        QVERIFY(!exported);
        QCOMPARE(dialogs.shown.size(), 1);
        QVERIFY(dialogs.lastText().startsWith(QStringLiteral("数据导出Excel出错,错误提示:")));
        // When the folder cannot be made, no file exists to open, so the opener is never called.
        QVERIFY(opener.opened.isEmpty());
    }

    void exportFileNames_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        // The fixed moment passed in exportFileName is written as year, month and day, an
        // underscore, then hour, minute and second, each padded to two digits.
        const QString stamp = QStringLiteral("_20240131_093005.xlsx");
        QTest::newRow("plain") << "单位信息导出" << "单位信息导出" + stamp;
        // Each of / : * ? becomes one underscore, so the last two characters of the title become
        // two underscores. An empty title falls back to a default stem.
        QTest::newRow("characters a file name cannot hold") << "发票/收据:2024*?" << "发票_收据_2024__" + stamp;
        QTest::newRow("empty") << "" << "导出" + stamp;
    }

    void exportFileNames()
    {
        QFETCH(QString, title);
        QFETCH(QString, name);
        QCOMPARE(moque::ui::exportFileName(title, QDateTime(QDate(2024, 1, 31), QTime(9, 30, 5))), name);
    }
};

QTEST_MAIN(TestSpreadsheetExport)
#include "test_spreadsheet_export.moc"
