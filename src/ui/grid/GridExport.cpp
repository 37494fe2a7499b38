/*
 * Reads every row of a table view into text lists, writes them to an .xlsx file in a temporary
 * folder, and hands that file to an opener. When the opener fails or is empty, the user is asked
 * where to save the file, and the temporary copy is then removed. BusyGrid stops repainting and
 * shows the busy cursor while rows are read, and restores both when its scope ends. exportFileName
 * builds a file name from the title and time, and freshExportPath picks a name no earlier export
 * holds. openWithDesktop asks xdg-mime for a default application before trying QDesktopServices.
 */
#include "grid/GridExport.h"

#include "sheets/XlsxWriter.h"
#include "common/Dialogs.h"
#include "common/Helpers.h"

#include <QAbstractItemModel>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QProcess>
#include <QStandardPaths>
#include <QTableView>

namespace moque::ui {

namespace {

// The MIME type of .xlsx files, passed to xdg-mime when it is asked for the default application.
constexpr auto xlsxMimeType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

QString exportError(const QString &message)
{
    return QStringLiteral("数据导出Excel出错,错误提示:") + message;
}

// A name in the export folder that no earlier export holds (an opened one may still be in use).
QString freshExportPath(const QString &fileName)
{
    // mkpath creates the folder under the temporary location when it is missing, so the writer
    // always has a folder to write into.
    const QDir folder(QStandardPaths::writableLocation(QStandardPaths::TempLocation)
                      + QStringLiteral("/moque-export"));
    folder.mkpath(QStringLiteral("."));
    const QFileInfo name(fileName);
    QString path = folder.filePath(fileName);
    // Example: when "a.xlsx" exists, the name becomes "a(2).xlsx", then "a(3).xlsx", and so on.
    // completeBaseName keeps everything before the last dot.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = folder.filePath(QStringLiteral("%1(%2).%3").arg(name.completeBaseName()).arg(n).arg(name.suffix()));
    return path;
}

// Keeps the grid from repainting and shows the busy cursor while rows are read.
class BusyGrid
{
public:
    // The previous updatesEnabled value is kept so the destructor restores it rather than forcing
    // it on.
    explicit BusyGrid(QTableView *grid) : m_grid(grid), m_wasEnabled(grid->updatesEnabled())
    {
        m_grid->setUpdatesEnabled(false);
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyGrid()
    {
        // Because this runs at the end of the scope, the cursor and repainting come back on every
        // way out of the reading block, before any dialog is shown.
        QGuiApplication::restoreOverrideCursor();
        m_grid->setUpdatesEnabled(m_wasEnabled);
    }
    // Copying is forbidden so the override cursor is never restored twice.
    BusyGrid(const BusyGrid &) = delete;
    BusyGrid &operator=(const BusyGrid &) = delete;

private:
    QTableView *m_grid;
    bool m_wasEnabled;
};

} // namespace

bool openWithDesktop(const QUrl &url)
{
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), QString::fromLatin1(xlsxMimeType)});
    constexpr int waitMs = 3000;
    // Only a query that finished normally with exit code 0 and printed nothing counts as "no
    // application". A timeout, a crash or a failure to start xdg-mime falls through to openUrl.
    if (query.waitForFinished(waitMs) && query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0
        && query.readAllStandardOutput().trimmed().isEmpty())
        return false;
    return QDesktopServices::openUrl(url);
}

QString exportFileName(const QString &title, const QDateTime &when)
{
    QString name;
    for (const QChar c : title.trimmed())
        name += QStringLiteral("/\\:*?\"<>|").contains(c) || !c.isPrint() ? QChar(u'_') : c;
    if (name.isEmpty())
        name = QStringLiteral("导出");
    // The time suffix is "_", eight date digits, "_" and six time digits, followed by ".xlsx".
    return name + when.toString(QStringLiteral("_yyyyMMdd_HHmmss")) + QStringLiteral(".xlsx");
}

bool exportGridToSpreadsheet(QTableView *grid, const QString &title, Dialogs &dialogs, const FileOpener &opener)
{
    // A null grid or model leaves rows empty, so the user gets the "nothing to export" message.
    QAbstractItemModel *model = grid ? grid->model() : nullptr;
    QStringList titles;
    QList<QStringList> rows;
    if (model) {
        BusyGrid busy(grid);
        // Fetching at the root until nothing is left means rowCount below covers every row of a
        // model that reads lazily, not only the rows already loaded.
        while (model->canFetchMore({}))
            model->fetchMore({});
        const QHeaderView *header = grid->horizontalHeader();
        QList<int> columns;
        // Walking visual positions and mapping each one to its logical column gives the columns in
        // the order the user sees them after moving sections. Hidden sections are skipped.
        for (int visual = 0; visual < header->count(); ++visual) {
            const int column = header->logicalIndex(visual);
            if (!header->isSectionHidden(column))
                columns.append(column);
        }
        for (int column : std::as_const(columns))
            titles.append(model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
        rows.reserve(model->rowCount());
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            cells.reserve(columns.size());
            for (int column : std::as_const(columns))
                cells.append(model->index(row, column).data(Qt::DisplayRole).toString());
            rows.append(cells);
        }
    }
    // This also catches a model that has columns but no rows.
    if (rows.isEmpty()) {
        dialogs.info(QStringLiteral("没有可导出的数据~"));
        return false;
    }

    const QString fileName = exportFileName(title, QDateTime::currentDateTime());
    const QString path = freshExportPath(fileName);
    QString error;
    if (!sheets::writeXlsxTable(path, titles, rows, &error, title)) {
        dialogs.error(exportError(error));
        return false;
    }
    // An empty opener skips straight to the save dialog. A file that was opened is left in the
    // temporary folder.
    if (opener && opener(QUrl::fromLocalFile(path)))
        return true;

    QString target = dialogs.saveFileName(QStringLiteral("没有找到可以打开Excel文件的程序，请选择保存位置"),
                                          QDir::home().filePath(fileName), QStringLiteral("Excel文件 (*.xlsx)"));
    // A name with another suffix gets ".xlsx" appended, e.g. "report.xls" becomes
    // "report.xls.xlsx".
    if (!target.isEmpty() && QFileInfo(target).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) != 0)
        target += QStringLiteral(".xlsx");
    // Cancelling the dialog leaves target empty, so saved is false and no error is shown.
    const bool saved = !target.isEmpty() && copyWholeFile(path, target, &error);
    // The temporary file is removed whether or not the copy succeeded.
    QFile::remove(path);
    if (!target.isEmpty() && !saved)
        dialogs.error(exportError(error));
    return saved;
}

} // namespace moque::ui
