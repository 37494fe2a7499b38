/*
 * Imports spreadsheet rows into the Products table. importRows and importFile wrap their data in a
 * sheet source, and both go through importSheet, which reads that source twice: countRows for the
 * title row and the row count, then readRows with a callback that stores each data row. Between
 * the two readings it maps titles to columns, builds one prepared insert, opens a write
 * transaction and loads the stored keys with readKeys. The callback both checks and extends that
 * key set, so duplicates within the file are caught as well as those already stored. summarize or
 * the early exits fill the result's counts and message.
 */
#include "refdata/GoodsImport.h"

#include "common/Dialogs.h"
#include "sheets/SheetSource.h"
#include "store/BoundQuery.h"
#include "store/WriteTransaction.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace moque::refdata {

using store::execBound;

namespace {

// Spreadsheet titles of the model column (规格); the rightmost one present is read.
const QStringList kModelTitles{QStringLiteral("规格"), QStringLiteral("规格型号"),
                                       QStringLiteral("品牌型号")};
// Titles read into the catalogue column of the same name.
const QStringList kOtherColumns{QStringLiteral("货号"), QStringLiteral("单位"), QStringLiteral("批价"),
                                QStringLiteral("简码"), QStringLiteral("备注"), QStringLiteral("分类")};

// Builds a fresh result that is valid and flagged cancelled, so its counts are zero whatever rows
// the import had handled.
GoodsImportResult cancelled()
{
    GoodsImportResult result;
    result.valid = true;
    result.cancelled = true;
    result.message = GoodsImport::cancelledMessage();
    return result;
}

void summarize(GoodsImportResult &result)
{
    // Example: stored 5 and skipped 2 give the completion text with 5, followed by the skipped
    // note with 2. With skipped 0 the note is left off.
    result.message = QStringLiteral("导入完成，共有 %1 条导入成功！").arg(result.stored);
    if (result.skipped > 0)
        result.message += QStringLiteral(" 其中跳过了%1 条已经存在的记录！").arg(result.skipped);
}

// What makes two entries the same to the import: the name, and the model unless only names count.
QString keyOf(const QString &name, const QString &model, bool byNameOnly)
{
    // QChar(0) separates name and model, so name "ab" with model "c" and name "a" with model "bc"
    // give different keys.
    return byNameOnly ? name : name + QChar(0) + model;
}

QString cell(const QStringList &row, qsizetype column)
{
    // A column of -1 (not in the sheet), or one past the row's end, gives an empty text. Cells are
    // trimmed, so a name of spaces counts as no name.
    return column >= 0 ? row.value(column).trimmed() : QString();
}

// The statement a refused row ran, with its values written in, as the user reads it.
QString shownInsert(const QStringList &columns, const QStringList &values)
{
    // Each value is quoted and its single quotes are doubled, e.g. O'Brien becomes 'O''Brien'.
    // This text is only shown in the error lines; the real insert binds its values.
    QStringList quoted;
    for (const QString &v : values)
        quoted << QLatin1Char('\'') + QString(v).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    return QStringLiteral("Insert into Products (") + columns.join(QLatin1Char(',')) + QStringLiteral(") values(")
           + quoted.join(QLatin1Char(',')) + QLatin1Char(')');
}

} // namespace

// The keys of the entries stored, read once: a query per imported row would
// scan the whole catalogue each time.
bool GoodsImport::readKeys(bool byNameOnly, QSet<QString> *keys)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!execBound(q, QStringLiteral("select 商品名,规格 from Products")))
        return false;
    // Keys are built with the same keyOf as the imported rows, so byNameOnly must be the one
    // importSheet uses when it checks rows.
    while (q.next()) {
        // In SQL a NULL model equals no text, so it matches no imported row.
        if (!q.value(0).isNull() && (byNameOnly || !q.value(1).isNull()))
            keys->insert(keyOf(q.value(0).toString(), q.value(1).toString(), byNameOnly));
    }
    return true;
}

GoodsImportResult GoodsImport::importRows(const QList<QStringList> &rows, const GoodsImportOptions &options,
                                          const GoodsImportProgress &progress)
{
    sheets::SheetInMemory sheet(rows, QString());
    return importSheet(sheet, options, progress);
}

GoodsImportResult GoodsImport::importFile(const QString &path, const GoodsImportOptions &options,
                                          const GoodsImportProgress &progress)
{
    sheets::SheetInFile sheet(path, 0);
    return importSheet(sheet, options, progress);
}

GoodsImportResult GoodsImport::importSheet(sheets::SheetSource &rows, const GoodsImportOptions &options,
                                           const GoodsImportProgress &progress)
{
    GoodsImportResult result;
    // The first reading takes the titles and counts the rows.
    QStringList titles;
    int rowCount = 0;
    // A source that cannot be counted leaves the result invalid, with the reader's message.
    if (!rows.countRows(&titles, &rowCount)) {
        result.message = rows.errorString();
        return result;
    }
    // No rows at all, not even titles: the result is valid but there is nothing to store.
    if (rowCount == 0) {
        result.valid = true;
        result.message = QStringLiteral("导入完成，所选数据文件不存在有效数据！");
        return result;
    }
    // The titles up to the first empty one.
    QHash<QString, qsizetype> columnOf;
    qsizetype model = -1;
    // Example titles 商品名, 规格, 单价, (empty), 货号: the loop stops at the empty title, so 货号 is never
    // read. With both 规格 and 品牌型号 present, the later one wins because model is overwritten. For
    // any other repeated title, the first column is kept.
    for (qsizetype i = 0; i < titles.size(); ++i) {
        const QString title = titles.at(i).trimmed();
        if (title.isEmpty())
            break;
        if (kModelTitles.contains(title))
            model = i;
        else if (!columnOf.contains(title))
            columnOf.insert(title, i);
    }
    const qsizetype name = columnOf.value(QStringLiteral("商品名"), -1);
    const qsizetype price = columnOf.value(QStringLiteral("单价"), -1);
    // Missing any of the three required columns leaves the result invalid, with headerFailure as
    // its message.
    if (name < 0 || price < 0 || model < 0) {
        result.message = headerFailure();
        return result;
    }
    result.valid = true;

    // The three required columns come first, then those of kOtherColumns the sheet has, in
    // kOtherColumns order. sources holds the sheet column for each one, index for index, and that
    // index is also the bind position.
    QStringList columns{QStringLiteral("商品名"), QStringLiteral("规格"), QStringLiteral("单价")};
    QList<qsizetype> sources{name, model, price};
    for (const QString &column : kOtherColumns) {
        if (columnOf.contains(column)) {
            columns << column;
            sources << columnOf.value(column);
        }
    }
    // Example: a sheet that also has 单位 and 备注 gives insert into Products (商品名,规格,单价,单位,备注)
    // values(?,?,?,?,?).
    const QString insert = QStringLiteral("insert into Products (") + columns.join(QLatin1Char(','))
        + QStringLiteral(") values(") + QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','))
        + QLatin1Char(')');

    // Row 0 is the title row, so total counts data rows only. Without a callback, goOn always
    // returns true.
    const int total = rowCount - 1;
    const auto goOn = [&progress, total](qsizetype done) { return !progress || progress(int(done), total); };
    if (!goOn(0))
        return cancelled();
    store::WriteTransaction transaction(m_db);
    if (!transaction) {
        result.message = transaction.errorText();
        return result;
    }
    QSet<QString> keys;
    QSqlQuery q(m_db);
    // If the keys cannot be read or the insert cannot be prepared, the transaction is rolled back
    // and every data row is counted as skipped in the summary.
    if (!readKeys(options.byNameOnly, &keys) || !q.prepare(insert)) {
        transaction.rollback();
        result.skipped = total;
        summarize(result);
        return result;
    }

    // The second reading stores the rows as they come.
    bool stopped = false;
    int lastRow = 0;
    const bool read = rows.readRows([&](int r, const QStringList &row) {
        lastRow = r;
        // Row 0 holds the titles, which were taken already.
        if (r == 0)
            return true;
        const QString goodName = cell(row, name);
        const QString goodModel = cell(row, model);
        const QString key = keyOf(goodName, goodModel, options.byNameOnly);
        // A nameless row or a known key is skipped. Only a named duplicate prompts the user, and
        // the answer replaces the skip decision.
        bool skip = goodName.isEmpty() || keys.contains(key);
        if (!goodName.isEmpty() && skip && options.askOnDuplicate) {
            const QString shown = options.byNameOnly ? goodName : goodName + QLatin1Char('(') + goodModel + QLatin1Char(')');
            skip = m_dialogs.ask(QStringLiteral("商品\"") + shown
                                     + QStringLiteral("\"已经存在,是否跳过？点击\"是\"跳过,点击\"否\"继续添加！"),
                                 QStringLiteral("记录已经存在"), Dialogs::Icon::Question);
        }
        if (!skip) {
            QStringList values;
            for (qsizetype i = 0; i < sources.size(); ++i) {
                values << cell(row, sources.at(i));
                q.bindValue(int(i), values.last());
            }
            // keep is called only when the insert ran. A failing row adds an error line and is
            // counted as skipped, and the import goes on.
            store::RowAttempt attempt(m_db);
            skip = !q.exec();
            if (!skip)
                attempt.keep();
            if (skip)
                result.errors << QStringLiteral("Error:") + shownInsert(columns, values) + QStringLiteral("  ")
                                     + store::errorMessage(m_db, q.lastError());
        }
        if (skip) {
            ++result.skipped;
        } else {
            ++result.stored;
            // The stored key joins the set, so a later row in the same file with the same key
            // counts as a duplicate.
            keys.insert(key);
        }
        // A row number beyond total means the sheet grew after countRows. This stops the reading,
        // and because lastRow then exceeds total, the import ends with the changed message rather
        // than as a cancel.
        stopped = r > total || !goOn(r);
        return !stopped;
    });
    // Only a stop by the callback within the counted rows is treated as a cancel.
    if (stopped && lastRow <= total)
        return cancelled();
    // A file that broke halfway, or changed between the readings, leaves the catalogue as it was.
    if (!read || lastRow != total) {
        // lastRow short of total means the sheet shrank; read false means the reader failed, and
        // its error string is shown. Either way the returned result is invalid.
        transaction.rollback();
        GoodsImportResult failed;
        failed.message = read ? changedMessage() : rows.errorString();
        return failed;
    }
    // A failed commit keeps valid true, since the headers were fine, but the result reports no
    // counts.
    if (!transaction.commit()) {
        GoodsImportResult failed;
        failed.valid = true;
        failed.message = transaction.errorText();
        return failed;
    }
    summarize(result);
    return result;
}

} // namespace moque::refdata
