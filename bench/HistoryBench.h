#pragma once

#include "BenchDialogs.h"
#include "app/AppCore.h"
#include "app/OfficeServer.h"
#include "history/HistoryQuery.h"
#include "store/SqlListModel.h"

#include <QElapsedTimer>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>
#include <optional>

// One history search as a window runs it: the list and the totals of a filter.
struct HistorySearch
{
    QString name;
    moque::history::BoundStatement list;
    moque::history::BoundStatement totals;
};

// Where a history's rows are kept and how its total reads.
struct HistoryTable
{
    QString table;
    QString keyColumn;
    std::function<QString(const moque::history::Totals &)> totalLabel;
};

// The core over a fresh data directory, its data in the directory's data
// file or on the server given with --database.
struct BenchCore
{
    QTemporaryDir dir;
    BenchDialogs dialogs;
    moque::app::AppCore core{moque::store::DataDirectory(dir.path()), dialogs};
};

// The arguments of a history bench: [ROWS] [--database URI].
struct BenchArguments
{
    int rows = 0;
    QString database;
    bool valid = true;
};

inline BenchArguments benchArguments(const QStringList &args, int defaultRows)
{
    BenchArguments parsed;
    parsed.rows = defaultRows;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--database") && i + 1 < args.size())
            parsed.database = args[++i];
        else if (bool ok = false; (parsed.rows = args[i].toInt(&ok)), !ok || parsed.rows <= 0)
            parsed.valid = false;
    }
    return parsed;
}

// Opens the core: over its data directory's new data file, or over the
// server's database, which must be empty (the bench makes the system's tables
// there and fills them). Says why on `out` when it cannot.
inline bool openBenchData(moque::app::AppCore &core, const QString &database, QTextStream &out)
{
    if (!database.isEmpty()) {
        QString error;
        const auto address = moque::store::ServerAddress::parse(database, &error);
        if (!address) {
            out << "failed: " << error << Qt::endl;
            return false;
        }
        moque::app::OfficeServer server(*address);
        if (!server.connect() || !server.initialize()) {
            out << "failed (the bench needs an empty database): " << server.errorText() << Qt::endl;
            return false;
        }
        core.useServer(*address);
    }
    if (!core.open()) {
        out << "failed: " << core.errorText() << Qt::endl;
        return false;
    }
    out << "data: " << core.dataName() << Qt::endl;
    return true;
}

// Fills the data in one transaction, saying how long the rows (count and what they are) took.
inline bool fillAndTime(QSqlDatabase db, const std::function<bool(QSqlDatabase)> &fill, int count,
                        const QString &rows, QTextStream &out)
{
    QElapsedTimer t;
    t.start();
    if (!fill(db))
        return false;
    out << count << " " << rows << " inserted in one transaction: " << t.elapsed() << " ms" << Qt::endl;
    return true;
}

// The size of the data as it stands: the data file's, or the server database's.
inline QString dataSize(moque::app::AppCore &core)
{
    QSqlQuery q(core.db());
    const qint64 bytes = core.onServer()
                             ? (q.exec(QStringLiteral("SELECT pg_database_size(current_database())")) && q.next()
                                    ? q.value(0).toLongLong()
                                    : -1)
                             : QFileInfo(core.dir().dataFile()).size();
    return QString::number(bytes / (1024 * 1024)) + QStringLiteral(" MiB");
}

// Inserts rows of `columns` values through one statement of many rows,
// row(i, values) appending the i-th row's values; in one transaction, undone
// on failure with the reason on stderr.
inline bool insertRows(QSqlDatabase db, const QString &table, const QStringList &columns, int count,
                       const std::function<void(int, QVariantList &)> &row)
{
    constexpr int rowsPerStatement = 100;
    if (!db.transaction())
        return false;
    const QString oneRow = QLatin1Char('(') + QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','))
                           + QLatin1Char(')');
    const QString head = QStringLiteral("INSERT INTO %1(%2) VALUES ").arg(table, columns.join(QStringLiteral(", ")));
    QSqlQuery full(db);
    full.prepare(head + QStringList(rowsPerStatement, oneRow).join(QLatin1Char(',')));
    for (int start = 0; start < count; start += rowsPerStatement) {
        const int n = qMin(rowsPerStatement, count - start);
        QSqlQuery last(db);
        QSqlQuery &q = n == rowsPerStatement ? full : last;
        if (n < rowsPerStatement)
            q.prepare(head + QStringList(n, oneRow).join(QLatin1Char(',')));
        QVariantList values;
        for (int i = start; i < start + n; ++i)
            row(i, values);
        for (int v = 0; v < values.size(); ++v)
            q.bindValue(v, values[v]);
        if (!q.exec()) {
            QTextStream(stderr) << q.lastError().text() << Qt::endl;
            db.rollback();
            return false;
        }
    }
    return db.commit();
}

// The best of three runs of a search as the window runs it: the first page
// of the list, then the totals (count and sum), in ms.
inline void timeHistorySearch(QSqlDatabase db, const HistoryTable &history, const HistorySearch &search,
                              QTextStream &out)
{
    qint64 bestList = -1;
    qint64 bestTotals = -1;
    int rows = 0;
    QString label;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer t;
        t.start();
        moque::SqlListModel model;
        model.setPageSize(moque::history::listPageSize);
        model.setSource(db, search.list.sql, search.list.values, history.table, history.keyColumn);
        if (!model.refresh()) {
            out << search.name << ": " << model.lastError().text() << Qt::endl;
            return;
        }
        rows = model.rowCount();
        const qint64 listed = t.restart();
        QString error;
        const std::optional<moque::history::Totals> totals = moque::history::readTotals(db, search.totals, &error);
        const qint64 summed = t.elapsed();
        label = totals ? QString::number(totals->count) + QStringLiteral(" rows, ") + history.totalLabel(*totals)
                       : QStringLiteral("totals failed: ") + error;
        bestList = bestList < 0 ? listed : qMin(bestList, listed);
        bestTotals = bestTotals < 0 ? summed : qMin(bestTotals, summed);
    }
    out << "  " << search.name << ": first " << rows << " rows " << bestList << " ms, totals " << bestTotals
        << " ms, together " << bestList + bestTotals << " ms (" << label << ")" << Qt::endl;
}

inline void timeHistorySearches(QSqlDatabase db, const HistoryTable &history, const QList<HistorySearch> &searches,
                                QTextStream &out)
{
    for (const HistorySearch &search : searches)
        timeHistorySearch(db, history, search, out);
}

// Reads every row of a list at once, as the history windows did before they
// read pages, and says how long it took.
inline void timeWholeList(QSqlDatabase db, const HistoryTable &history, const HistorySearch &search,
                          QTextStream &out)
{
    QElapsedTimer t;
    t.start();
    moque::SqlListModel model;
    model.setSource(db, search.list.sql, search.list.values, history.table, history.keyColumn);
    if (!model.refresh()) {
        out << search.name << ": " << model.lastError().text() << Qt::endl;
        return;
    }
    out << "  " << search.name << ", every row read at once: " << model.rowCount() << " rows " << t.elapsed()
        << " ms" << Qt::endl;
}
