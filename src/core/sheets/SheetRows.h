#pragma once

#include "sheets/SpreadsheetReader.h"

namespace moque::sheets {

// Counts what a reader holds against a limit, at what Qt's containers take
// for it on the heap.
class MemoryBudget
{
public:
    explicit MemoryBudget(qint64 limit) : m_limit(limit) {}

    // False once everything charged passes the limit.
    bool charge(qint64 bytes)
    {
        m_used += bytes;
        return m_used <= m_limit;
    }
    void release(qint64 bytes) { m_used -= bytes; }
    qint64 used() const { return m_used; }
    qint64 limit() const { return m_limit; }

    // A QString in a list, the block of its own characters (a copy of a shared
    // string has none), and a list's block of elements.
    static constexpr qint64 slot = sizeof(QString);
    static qint64 text(const QString &text) { return text.isEmpty() ? 0 : 32 + 2 * text.size(); }
    static constexpr qint64 listBlock = 32;

private:
    qint64 m_limit;
    qint64 m_used = 0;
};

// Turns cells that arrive in sheet order into rows handed on one at a time:
// a row's cells up to its last non-empty one as soon as a later row begins,
// the empty rows before and between non-empty ones as empty lists, nothing
// after the last. Cells of one row may come in any order, a later one at a
// place overwriting an earlier; rows may not go back. Every cell handed on,
// the empty ones inside rows and the empty rows counted as one cell each,
// counts against the budget, so that a small file cannot make the reader
// produce a large sheet.
class RowStream
{
public:
    enum class Stop {
        None,
        TooLarge,   // a place outside the sheet's size, or the budget spent
        OutOfOrder, // a cell of a row before the current one
        Consumer,   // the row callback asked to stop
    };

    RowStream(const SpreadsheetLimits &limits, qint64 cellBudget, const RowCallback &row)
        : m_limits(limits), m_budget(cellBudget), m_row(row)
    {
    }

    // False when the reading must stop; stop() says why. An empty text only
    // keeps its place empty.
    bool place(qint64 row, qint64 column, QString &&text);
    // Hands on the last row; false when the consumer stopped there.
    bool finish();

    Stop stop() const { return m_stop; }
    // Rows handed on, and the most cells one of them had.
    qint64 rows() const { return m_next; }
    qint64 width() const { return m_width; }

private:
    bool halt(Stop why)
    {
        m_stop = why;
        return false;
    }
    bool spend(qint64 cells);
    bool handOn(qint64 row, const QStringList &cells);

    const SpreadsheetLimits &m_limits;
    const qint64 m_budget;
    const RowCallback &m_row;
    qint64 m_spent = 0;
    qint64 m_current = -1; // the row being gathered
    QStringList m_cells;
    qint64 m_next = 0;     // the number of the next row to hand on
    qint64 m_width = 0;
    Stop m_stop = Stop::None;
};

} // namespace moque::sheets
