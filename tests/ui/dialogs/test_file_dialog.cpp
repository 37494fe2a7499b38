// The file dialog under a desktop whose locale is not Chinese (the test runs
// with LC_ALL=C.UTF-8): times and folder types read in Chinese, and no column
// cuts what it shows.

#include "ui/dialogs/FileDialog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using moque::ui::FileDialog;

class TestFileDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listReadsInChineseAndWhole()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("单据")));
        QFile file(dir.filePath(QStringLiteral("收款人名单-2026年第一季度.xlsx")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
        QVERIFY(file.flush());
        QVERIFY(file.setFileTime(QDateTime(QDate(2026, 3, 5), QTime(14, 7)), QFileDevice::FileModificationTime));
        file.close();

        FileDialog dialog(nullptr, QStringLiteral("导入商品"), dir.path(), QStringLiteral("全部文件 (*)"));
        dialog.show();
        QTreeView *view = dialog.detailView();
        QVERIFY(view);
        QAbstractItemModel *model = view->model();
        QTRY_COMPARE(model->rowCount(view->rootIndex()), 2);

        QHash<QString, QStringList> rows;
        for (int row = 0; row < 2; ++row) {
            QStringList texts;
            for (int column = 0; column < 4; ++column)
                texts << model->index(row, column, view->rootIndex()).data().toString();
            rows.insert(texts.first(), texts);
        }
        QCOMPARE(rows.value(QStringLiteral("收款人名单-2026年第一季度.xlsx")).value(3), QStringLiteral("2026/3/5 14:07"));
        QCOMPARE(rows.value(QStringLiteral("单据")).value(2), QStringLiteral("文件夹"));

        // Every text fits its column with the cell's margins; the name also beside its icon.
        const QFontMetrics metrics = view->fontMetrics();
        for (const QStringList &texts : std::as_const(rows))
            for (int column = 0; column < 4; ++column) {
                const int needed = metrics.horizontalAdvance(texts[column]) + (column == 0 ? 30 : 6);
                QVERIFY2(view->columnWidth(column) >= needed,
                         qPrintable(QStringLiteral("%1: %2 < %3").arg(texts[column]).arg(view->columnWidth(column)).arg(needed)));
            }
    }
};

QTEST_MAIN(TestFileDialog)
#include "test_file_dialog.moc"
