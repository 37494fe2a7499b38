/*
 * Imports a recipient sheet into ReceiverList or CKPersonalInfoTable. importSheet() first counts
 * rows and reads titles, maps columns (given, or matched by the stored aliases) and rejects sheets
 * without titles or key columns. When asked to, a second reading puts every duplicate question to
 * the user before the write transaction starts; a final reading then inserts rows one by one
 * inside it, skipping empty and duplicate rows. Any failure, cancellation or change of the file
 * rolls everything back, and each exit passes through finish(), which saves the ImportLog.
 */
#include "batch/RecipientImport.h"

#include "batch/ImportLog.h"
#include "common/Dialogs.h"
#include "refdata/Person.h"
#include "sheets/SheetSource.h"
#include "store/BoundQuery.h"
#include "store/WriteTransaction.h"

#include <QSet>
#include <QSqlQuery>

namespace moque::batch {

using Result = RecipientImportResult;
using store::execBound;

namespace {

// The store column of each batch list item, in the order they are written.
const QList<QPair<QString, QString>> kBatchColumns{
    {QStringLiteral("全称"), item::fullName},     {QStringLiteral("国家"), item::country},
    {QStringLiteral("省"), item::province},       {QStringLiteral("市"), item::city},
    {QStringLiteral("镇区"), item::town},         {QStringLiteral("地址"), item::address},
    {QStringLiteral("邮编"), item::zipCode},      {QStringLiteral("联系人"), item::contact},
    {QStringLiteral("电话"), item::phone},        {QStringLiteral("手机"), item::mobile},
    {QStringLiteral("批打分组"), item::group},    {QStringLiteral("目的站"), item::destination},
    {QStringLiteral("内件说明"), item::goods},    {QStringLiteral("重量"), item::weight},
    {QStringLiteral("件数"), item::pieces},       {QStringLiteral("费用"), item::fee},
    {QStringLiteral("备注"), item::remark},       {QStringLiteral("保价金额"), QStringLiteral("保价金额")},
    {QStringLiteral("保价费"), QStringLiteral("保价费")}, {QStringLiteral("体积"), QStringLiteral("体积")},
    {QStringLiteral("包装费"), QStringLiteral("包装费")}, {QStringLiteral("代收金额"), QStringLiteral("代收金额")},
    {QStringLiteral("手续费"), QStringLiteral("手续费")}, {QStringLiteral("运费"), QStringLiteral("运费")},
    {QStringLiteral("送货费"), QStringLiteral("送货费")}, {QStringLiteral("加急费"), QStringLiteral("加急费")},
    {QStringLiteral("其他费"), QStringLiteral("其他费")}, {QStringLiteral("自定义3"), QStringLiteral("自定义3")},
    {QStringLiteral("自定义4"), QStringLiteral("自定义4")}, {QStringLiteral("自定义5"), QStringLiteral("自定义5")},
    {QStringLiteral("金额大写1"), item::capital1}};

// The same for the address book; 单位类型 and 排序 are written apart.
const QList<QPair<QString, QString>> kBookColumns{
    {QStringLiteral("全称"), item::fullName},      {QStringLiteral("助记码"), item::inputCode},
    {QStringLiteral("国家"), item::country},       {QStringLiteral("省"), item::province},
    {QStringLiteral("市"), item::city},            {QStringLiteral("镇区"), item::town},
    {QStringLiteral("地址"), item::address},       {QStringLiteral("邮编"), item::zipCode},
    {QStringLiteral("联系人"), item::contact},     {QStringLiteral("电话"), item::phone},
    {QStringLiteral("手机"), item::mobile},        {QStringLiteral("开户行账号"), item::bankAccount},
    {QStringLiteral("开户银行"), item::bank},      {QStringLiteral("分组"), item::group},
    {QStringLiteral("扩展信息"), item::remark}};

QString tableOf(ImportTarget target)
{
    return target == ImportTarget::BatchList ? QStringLiteral("ReceiverList") : QStringLiteral("CKPersonalInfoTable");
}

// What makes two rows the same to the duplicate check. A text never typed
// counts as an empty one, so a stored entry without 全称 is still found by
// its contact.
QString keyOf(const DuplicateCriteria &c, const QString &fullName, const QString &contact, const QString &phone)
{
    // The QChar(0) separators keep fields apart, so ("ab","c") and ("a","bc") give different keys.
    // A criterion that is off adds an empty field, so with phone only every key is "\0\0" + phone.
    QString key;
    if (c.fullName)
        key += fullName;
    key += QChar(0);
    if (c.contact)
        key += contact;
    key += QChar(0);
    if (c.phone)
        key += phone;
    return key;
}

// The first single quote goes: a spreadsheet's mark for a number kept as text.
QString withoutQuote(QString text)
{
    // Only the first quote goes, wherever it stands: "'0755" becomes "0755".
    const qsizetype quote = text.indexOf(QLatin1Char('\''));
    if (quote >= 0)
        text.remove(quote, 1);
    return text;
}

// One data row read through the mapping; an unmatched item reads empty.
class RowReader
{
public:
    // Keeps references, so the mapping and options must outlive the reader.
    RowReader(const ColumnMapping &mapping, const RecipientImportOptions &options)
        : m_mapping(mapping), m_options(options)
    {
    }

    QHash<QString, QString> read(const QStringList &row) const
    {
        QHash<QString, QString> v;
        const auto cell = [&](const QString &name) {
            const int column = m_mapping.value(name, 0);
            // Stored as '' rather than NULL, so the duplicate check finds it again.
            return column > 0 ? row.value(column - 1).trimmed() : QStringLiteral("");
        };
        // Every mapped item is read first; full name, phone, mobile, remark and party type are
        // then overwritten with their derived values.
        for (auto it = m_mapping.cbegin(); it != m_mapping.cend(); ++it)
            v.insert(it.key(), cell(it.key()));
        QString fullName = cell(item::fullName);
        const int memberColumn = m_mapping.value(item::memberId, 0);
        // When 会员ID and 全称 share one column, "abc" becomes "会员ID:abc": the leading blank is
        // trimmed away.
        if (memberColumn > 0 && memberColumn == m_mapping.value(item::fullName, 0) && !fullName.isEmpty())
            fullName = (QStringLiteral(" 会员ID:") + fullName).trimmed();
        v.insert(item::fullName, fullName);
        v.insert(item::phone, withoutQuote(cell(item::phone)));
        v.insert(item::mobile, withoutQuote(cell(item::mobile)));
        QString remark = cell(item::remark);
        const QString order = cell(item::orderId);
        if (m_options.appendOrderId && !order.isEmpty())
            remark = (remark + QStringLiteral(" 订单号:") + order + QLatin1Char(';')).trimmed();
        const QString member = cell(item::memberId);
        if (m_options.appendMemberId && !member.isEmpty())
            remark = (remark + QStringLiteral("会员ID:") + member).trimmed();
        v.insert(item::remark, remark);
        if (m_options.target == ImportTarget::AddressBook)
            v.insert(item::partyType, partyType(cell(item::partyType)));
        return v;
    }

private:
    QString partyType(const QString &cellText) const
    {
        const QString chosen = m_options.partyTypeFixed ? m_options.partyType.trimmed() : cellText;
        // Any text other than partyOwn, the empty one included, becomes partyPartner.
        return chosen == refdata::partyOwn ? refdata::partyOwn : refdata::partyPartner;
    }

    const ColumnMapping &m_mapping;
    const RecipientImportOptions &m_options;
};

// The keys of the stored rows, read once: a query per row would scan the table each time.
bool storedKeys(QSqlDatabase db, const QString &table, const DuplicateCriteria &criteria, QSet<QString> *keys,
                QString *error)
{
    // No criterion means no duplicate check, so the table is not read.
    if (!criteria.any())
        return true;
    QSqlQuery q(db);
    // Forward-only, since the rows are read once in order.
    q.setForwardOnly(true);
    if (!execBound(q, QStringLiteral("select 全称,联系人,电话 from ") + table)) {
        *error = store::errorMessage(db, q.lastError());
        return false;
    }
    while (q.next())
        keys->insert(keyOf(criteria, q.value(0).toString(), q.value(1).toString(), q.value(2).toString()));
    return true;
}

// Asks for every row that repeats a stored one (or an earlier row) whether to
// skip it, as the import would meet them; the rows to add anyway go into
// *addedAnyway. False when the stored keys or the sheet cannot be read.
bool askAboutDuplicates(Dialogs &dialogs, QSqlDatabase db, sheets::SheetSource &rows, const RowReader &reader,
                        const DuplicateCriteria &criteria, const QString &table, int total, QSet<int> *addedAnyway,
                        QString *error)
{
    QSet<QString> keys;
    if (!storedKeys(db, table, criteria, &keys, error))
        return false;
    return rows.readRows([&](int r, const QStringList &cells) {
        // Row 0 is the title row.
        if (r == 0)
            return true;
        if (r > total) // a file that grew since it was counted is refused by the import itself
            return false;
        const QHash<QString, QString> v = reader.read(cells);
        const QString fullName = v.value(item::fullName);
        const QString contact = v.value(item::contact);
        const QString phone = v.value(item::phone);
        // Rows the import would skip as invalid are not asked about and add no key.
        if (fullName.isEmpty() && contact.isEmpty() && phone.isEmpty())
            return true;
        const QString key = keyOf(criteria, fullName, contact, phone);
        if (keys.contains(key)) {
            QString shown = QStringLiteral("单位\"") + fullName;
            if (criteria.contact)
                shown += QStringLiteral("(联系人:") + contact + QLatin1Char(')');
            shown += QStringLiteral("\"已经存在,是否跳过？点击\"是\"跳过,点击\"否\"继续添加！");
            // A "yes" skips the row; the import then skips it too, since its key stays among the
            // stored ones.
            if (dialogs.ask(shown, QStringLiteral("记录已经存在"), Dialogs::Icon::Question))
                return true;
            addedAnyway->insert(r);
        }
        // Recording the key makes a later row repeating this one count as a duplicate, as it would
        // during the import.
        keys.insert(key);
        return true;
    });
}

// Then the columns left out and the rows skipped, so that nothing is dropped unseen.
QString summaryOf(const Result &result)
{
    // The trailing-row count comes from skipped(), not from the kept list, so it stays right when
    // skippedRows stopped at skippedRowsKept.
    QString text = QStringLiteral("导入结束，共有 %1 条导入成功！\r\n").arg(result.stored);
    if (result.skipped() > 0)
        text += QStringLiteral(" 其中跳过了 %1 条重复的或无效(单位、联系人、电话都为空)的记录！").arg(result.skipped());
    const QString unmatched = unmatchedText(result.unmatched);
    if (!unmatched.isEmpty())
        text += QStringLiteral("\r\n") + unmatched;
    if (result.skipped() > 0) {
        text += QStringLiteral("\r\n跳过的行：");
        for (const QString &row : result.skippedRows.mid(0, Result::skippedRowsShown))
            text += QStringLiteral("\r\n") + row;
        if (result.skipped() > Result::skippedRowsShown)
            text += QStringLiteral("\r\n……另有 %1 行，详见导入日志").arg(result.skipped() - Result::skippedRowsShown);
    }
    return text;
}

void noteSkipped(Result *result, int sheetRow, const QString &reason)
{
    // The reason list stops growing at skippedRowsKept; the counters are kept by the caller.
    if (result->skippedRows.size() < Result::skippedRowsKept)
        result->skippedRows << QStringLiteral("第%1行：%2，已跳过").arg(sheetRow).arg(reason);
}

} // namespace

RecipientImportResult RecipientImport::importFile(const QString &path, int sheet, const RecipientImportOptions &options,
                                                  const RecipientImportProgress &progress)
{
    // Without a mapping, importSheet() matches the columns by the stored aliases.
    sheets::SheetInFile rows(path, sheet);
    return importSheet(rows, nullptr, options, progress, path);
}

RecipientImportResult RecipientImport::importFile(const QString &path, int sheet, const ColumnMapping &mapping,
                                                  const RecipientImportOptions &options,
                                                  const RecipientImportProgress &progress)
{
    sheets::SheetInFile rows(path, sheet);
    return importSheet(rows, &mapping, options, progress, path);
}

RecipientImportResult RecipientImport::importRows(const QList<QStringList> &rows, const ColumnMapping &mapping,
                                                  const RecipientImportOptions &options,
                                                  const RecipientImportProgress &progress, const QString &fileName,
                                                  const QString &sheetName)
{
    sheets::SheetInMemory sheet(rows, sheetName);
    return importSheet(sheet, &mapping, options, progress, fileName);
}

RecipientImportResult RecipientImport::importSheet(sheets::SheetSource &rows, const ColumnMapping *givenMapping,
                                                   const RecipientImportOptions &options,
                                                   const RecipientImportProgress &progress, const QString &fileName)
{
    Result result;
    // The log is opened before anything else, so every outcome, rejections included, ends up in
    // it.
    ImportLog log(m_logPath);
    log.info(QStringLiteral("File"), QStringLiteral("数据文件来源:") + fileName);
    const auto finish = [&](Result::Outcome outcome, const QString &message) {
        result.outcome = outcome;
        result.message = message;
        log.info(QStringLiteral("Finish"), message);
        // A log that cannot be saved only fills logError; the outcome stays as given.
        log.save(&result.logError);
        return result;
    };

    // The first reading takes the titles and counts the rows.
    QStringList titles;
    int rowCount = 0;
    // The counted rows include the title row.
    if (!rows.countRows(&titles, &rowCount))
        return finish(Result::Outcome::Rejected, rows.errorString());
    const QList<SheetTitle> sheetTitles = readTitles(titles);
    // The alias table is read for matching before the empty-title check below.
    const ColumnMapping mapping = givenMapping ? *givenMapping
                                               : autoMatch(sheetTitles, MatchColumnStore(m_db).aliasLists(),
                                                           options.target, options.partyTypeFixed);

    if (sheetTitles.isEmpty())
        return finish(Result::Outcome::Rejected, noTitlesMessage(rows.sheetName()));
    result.unmatched = unmatchedTitles(sheetTitles, mapping);
    if (!result.unmatched.isEmpty())
        log.info(QStringLiteral("Unmatched"), unmatchedText(result.unmatched));
    // Asked only when no duplicate criterion is set and the options want confirmation; a refusal
    // ends with an empty message.
    if (!options.duplicates.any() && options.confirmWithoutCriteria
        && !m_dialogs.ask(noCriteriaQuestion(), QStringLiteral("重复匹配确认"), Dialogs::Icon::Question))
        return finish(Result::Outcome::Declined, {});
    // At least one of 全称, 联系人 or 地址 must have a column.
    if (!mapping.contains(item::fullName) && !mapping.contains(item::contact) && !mapping.contains(item::address))
        return finish(Result::Outcome::Rejected, noKeyColumnMessage());

    // With a title row only, rowCount is 1 and total 0, which ends as NoData.
    result.total = rowCount - 1;
    log.info(QStringLiteral("Total"), QStringLiteral("本次任务数据共有：%1行").arg(result.total));
    if (result.total == 0)
        return finish(Result::Outcome::NoData, noDataMessage());

    // Without a progress callback the import cannot be cancelled; a callback returning false
    // cancels it.
    const auto goOn = [&](int done) { return !progress || progress(done, result.total); };
    if (!goOn(0))
        return finish(Result::Outcome::Cancelled, cancelledMessage());

    const bool book = options.target == ImportTarget::AddressBook;
    const auto &columns = book ? kBookColumns : kBatchColumns;
    QStringList names;
    for (const auto &column : columns)
        names << column.first;
    if (book)
        names << QStringLiteral("单位类型") << QStringLiteral("排序");
    const QString table = tableOf(options.target);
    // The address book gives 15 listed columns plus 单位类型 and 排序, so 17 placeholders; the batch
    // list gives 31.
    const QString insert = QStringLiteral("insert into ") + table + QStringLiteral(" (") + names.join(QLatin1Char(','))
        + QStringLiteral(") values(") + QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');

    const QString failed = QStringLiteral("意外导入错误,E=");
    const RowReader reader(mapping, options);
    // Questions about duplicates are asked before the write lock is taken, so
    // that no other program waits on a question left open.
    QSet<int> addedAnyway;
    QString keysError;
    // This is another full reading of the sheet. An empty keysError means the sheet itself failed,
    // so its own error is shown instead.
    if (options.askOnDuplicate && options.duplicates.any()
        && !askAboutDuplicates(m_dialogs, m_db, rows, reader, options.duplicates, table, result.total, &addedAnyway,
                               &keysError))
        return finish(Result::Outcome::Failed, keysError.isEmpty() ? rows.errorString() : failed + keysError);
    store::WriteTransaction transaction(m_db);
    // Rolling back also clears stored and skippedRows, so the summary reports no row that was
    // undone.
    const auto abandon = [&](Result::Outcome outcome, const QString &message) {
        transaction.rollback();
        result.stored = 0;
        result.skippedRows.clear();
        return finish(outcome, message);
    };
    if (!transaction)
        return finish(Result::Outcome::Failed, failed + transaction.errorText());
    QSet<QString> keys;
    // The keys are read again inside the transaction, so rows stored since the question pass count
    // as well.
    if (!storedKeys(m_db, table, options.duplicates, &keys, &keysError))
        return abandon(Result::Outcome::Failed, failed + keysError);
    QSqlQuery q(m_db);
    if (!q.prepare(insert))
        return abandon(Result::Outcome::Failed, failed + store::errorMessage(m_db, q.lastError()));

    // The second reading stores the rows as they come.
    QString storeError;
    bool cancelled = false;
    bool changed = false;
    // The last row index seen; less than total at the end means the file shrank after it was
    // counted.
    int lastRow = 0;
    const bool read = rows.readRows([&](int r, const QStringList &cells) {
        lastRow = r;
        if (r == 0)
            return true;
        if (r > result.total) {
            changed = true;
            return false;
        }
        // r counts from the title row at 0, so data row r=1 is sheet row 2.
        const int sheetRow = r + 1;
        const QHash<QString, QString> v = reader.read(cells);
        const QString fullName = v.value(item::fullName);
        const QString contact = v.value(item::contact);
        const QString phone = v.value(item::phone);
        bool skip = false;
        if (fullName.isEmpty() && contact.isEmpty() && phone.isEmpty()) {
            log.log(sheetRow, QStringLiteral("无效行，联系人、电话、全称均为空！"));
            noteSkipped(&result, sheetRow, QStringLiteral("单位、联系人、电话都为空"));
            ++result.invalid;
            skip = true;
        }
        const QString key = keyOf(options.duplicates, fullName, contact, phone);
        // A duplicate of a stored row or of an earlier row of this sheet is skipped unless the
        // user chose to add it in the question pass.
        if (!skip && options.duplicates.any() && keys.contains(key)) {
            skip = !addedAnyway.contains(r);
            if (skip) {
                ++result.duplicates;
                noteSkipped(&result, sheetRow, QStringLiteral("与已有记录重复"));
                // Without a contact the log names the address instead of the party.
                log.log(sheetRow, contact.isEmpty()
                                      ? QStringLiteral("无效行，地址：") + v.value(item::address)
                                      : QStringLiteral("重复，单位：") + fullName + QStringLiteral(",联系人：") + contact
                                            + QStringLiteral(",电话：") + phone);
            }
        }
        if (!skip) {
            int i = 0;
            for (const auto &column : columns)
                q.bindValue(i++, v.value(column.second, QStringLiteral("")));
            if (book) {
                q.bindValue(i++, v.value(item::partyType));
                // The 排序 column is always 0.
                q.bindValue(i++, 0);
            }
            // One failed insert stops the reading; abandon() below then rolls back every row
            // already inserted.
            if (!q.exec()) {
                storeError = store::errorMessage(m_db, q.lastError());
                log.error(sheetRow, QStringLiteral("错误，单位：") + fullName + QStringLiteral(",联系人：") + contact
                                        + QStringLiteral(",电话：") + phone);
                return false;
            }
            ++result.stored;
            // Later rows repeating this one are now treated as duplicates.
            keys.insert(key);
        }
        // Progress is reported after every data row, skipped rows included, with r as the number
        // done.
        if (!goOn(r)) {
            cancelled = true;
            return false;
        }
        return true;
    });
    // A store error is checked before cancellation, read failure and a changed file, so its
    // message wins when several hold.
    if (!storeError.isEmpty())
        return abandon(Result::Outcome::Failed, failed + storeError);
    if (cancelled)
        return abandon(Result::Outcome::Cancelled, cancelledMessage());
    if (!read)
        return abandon(Result::Outcome::Rejected, rows.errorString());
    if (changed || lastRow != result.total)
        return abandon(Result::Outcome::Rejected, changedMessage());
    // Only a successful commit reports the rows as imported.
    if (!transaction.commit())
        return abandon(Result::Outcome::Failed, failed + transaction.errorText());
    return finish(Result::Outcome::Imported, summaryOf(result));
}

} // namespace moque::batch
