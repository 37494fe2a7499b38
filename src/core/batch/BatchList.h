#pragma once

#include "history/HistoryQuery.h"
#include "refdata/Person.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

namespace moque::store {
class Store;
}

namespace moque::batch {

// One recipient of ReceiverList: its ID and its texts by column.
struct Receiver
{
    qint64 id = 0;
    QHash<QString, QString> values;

    QString value(const QString &column) const { return values.value(column); }
    bool operator==(const Receiver &other) const = default;
};

// Which rows the list shows by whether they were printed.
enum class PrintState { Any, Unprinted, Printed };

// What the list window shows: a group, a keyword over the chosen filter
// entry's columns, the print state and the order.
struct ListFilter
{
    // Empty: the default list (rows without a group); allGroups() lists every row.
    QString group;
    // A filter entry: one column or several joined by "|".
    QString filterEntry = QStringLiteral("联系人|全称|电话");
    QString keyword;
    history::MatchMode match = history::MatchMode::Contains; // "包含" or "等于"
    bool descending = false;                                 // "倒序"
    PrintState printState = PrintState::Any;

    static QString allGroups() { return QStringLiteral("全部列表"); }
};

// Which rows a print takes.
enum class RowChoice { All, Selected, FirstN };

// When and on which template (full name) a row was printed; an empty time
// while it has not been.
struct PrintMark
{
    QString printedAt; // yyyy-MM-dd HH:mm:ss
    QString templateName;

    bool isPrinted() const { return !printedAt.isEmpty(); }
    bool operator==(const PrintMark &other) const = default;
};

// A row a mark was written on, with the mark it had before.
struct MarkedRow
{
    qint64 id = 0;
    PrintMark before;
};

// The batch print list over table ReceiverList, every value bound.
class BatchList
{
public:
    explicit BatchList(QSqlDatabase db) : m_db(db) {}

    static QString table() { return QStringLiteral("ReceiverList"); }
    static QString keyColumn() { return QStringLiteral("ID"); }
    // The columns of the list in table order, ID first: what a user edits and fills.
    static QStringList columns();
    // The print mark's columns, written only by printing.
    static QString printedAtColumn() { return QStringLiteral("打印时间"); }
    static QString printTemplateColumn() { return QStringLiteral("打印模板"); }
    static QStringList printColumns() { return {printedAtColumn(), printTemplateColumn()}; }
    static QString timeText(const QDateTime &when);
    // The filter entries: the three combined ones, then every grid column but the first.
    static QStringList filterEntries(const QStringList &gridColumns);

    // The list statement: the group, the keyword trimmed, ordered by ID; what
    // it selects, every column unless told.
    static history::BoundStatement listStatement(const ListFilter &filter,
                                                 const QString &selected = QStringLiteral("*"));

    // The listed rows; nothing with the engine's message on an error.
    std::optional<QList<Receiver>> list(const ListFilter &filter, QString *error = nullptr) const;
    // The IDs of the listed rows in list order, without their texts: what a
    // print of every listed row needs, however long the list.
    std::optional<QList<qint64>> listedIds(const ListFilter &filter, QString *error = nullptr) const;
    // One row by its ID; nothing when there is no such row.
    std::optional<Receiver> row(qint64 id) const;
    // Rows of the whole table, every group.
    int count() const;

    // addReceiverAndGoods: stores one recipient unless 联系人, 全称 and 地址 are
    // all empty; columns the table lacks are refused. The new ID, or 0 when
    // nothing was stored (with the reason in *error on an engine error).
    qint64 add(const QHash<QString, QString> &values, QString *error = nullptr);
    // Many recipients at once, in one transaction: all of them or, on an
    // error, none (-1 with the reason in *error). Rows that add() would pass
    // over are passed over; the number stored.
    int addAll(const QList<QHash<QString, QString>> &rows, QString *error = nullptr);
    // The row a recognised or picked recipient makes: its address book fields,
    // its remark (扩展信息) as 备注, its goods and destination, in the default group.
    static QHash<QString, QString> rowOf(const refdata::WaybillParty &person);
    // An in-place edit of one cell; ID is not editable.
    bool setCell(qint64 id, const QString &column, const QString &text, QString *error = nullptr);
    // Deletes the rows in one transaction; the number deleted, or -1 on an error.
    int remove(const QList<qint64> &ids, QString *error = nullptr);
    // 批量填充列: sets the target column of every row of the table, whatever
    // its group, to the three parts joined. A part with "@" in it names a
    // column (the "@"s removed), an empty part is the empty text, any other
    // part is literal text; a null column makes the row's result null. The
    // rows changed, or -1 with the reason in *error.
    int fillColumn(const QString &target, const QStringList &parts, QString *error = nullptr);
    // The dictionary texts offered as the first part of a fill: the 备注 values
    // for "@备注", the 物品内容 values for "@内件说明" and "@物品内容", none otherwise.
    QStringList fillDictionaryValues(const QString &target) const;
    // Marks the rows printed at `when` on the template, in one transaction,
    // in the order given. With onlyUnprinted a row that is already printed, or
    // gone, is left alone: the rows returned are those this call claimed, and
    // two programs printing the same list never both claim a row. Nothing,
    // with the reason in *error, when the mark could not be written.
    std::optional<QList<MarkedRow>> markPrinted(const QList<qint64> &ids, const QString &templateName,
                                                const QDateTime &when, bool onlyUnprinted,
                                                QString *error = nullptr);
    // Puts back the marks the rows had before (an empty mark: not printed), in one transaction.
    bool restoreMarks(const QList<MarkedRow> &rows, QString *error = nullptr);
    // 标记为未打印: the rows count as never printed; false with the reason in *error.
    bool clearMarks(const QList<qint64> &ids, QString *error = nullptr);
    // The mark of each of the rows there is.
    QHash<qint64, PrintMark> marksOf(const QList<qint64> &ids) const;

    // Empties every group and restarts the numbering at 1 ("清空失败！" on failure).
    static bool clear(store::Store &store);

    // The IDs a print takes from the listed rows: all of them, the selected
    // ones in the order selected, or the first n (all when n is larger).
    static QList<qint64> chosenRows(const QList<Receiver> &listed, RowChoice choice,
                                    const QList<qint64> &selected = {}, int n = 0);

private:
    // The insert of one row, unless 联系人, 全称 and 地址 are all empty.
    qint64 insert(const QHash<QString, QString> &values, QString &error);

    QSqlDatabase m_db;
};

} // namespace moque::batch
