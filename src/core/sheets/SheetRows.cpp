/*
 * Gathers each row's cells in place(). A cell of a later row hands the gathered row on, then an
 * empty list for each skipped row, and every handed-on cell is charged to the cell budget.
 * finish() hands on the last row.
 */
#include "sheets/SheetRows.h"

namespace moque::sheets {

bool RowStream::spend(qint64 cells)
{
    m_spent += cells;
    return m_spent <= m_budget || halt(Stop::TooLarge);
}

bool RowStream::handOn(qint64 row, const QStringList &cells)
{
    m_width = qMax<qint64>(m_width, cells.size());
    m_next = row + 1;
    return m_row(int(row), cells) || halt(Stop::Consumer);
}

bool RowStream::place(qint64 row, qint64 column, QString &&text)
{
    if (text.isEmpty())
        return true;
    if (row < 0 || column < 0 || row >= m_limits.maxRows || column >= m_limits.maxColumns)
        return halt(Stop::TooLarge);
    if (row < m_current)
        return halt(Stop::OutOfOrder);
    if (row > m_current) {
        // m_current starts at -1, so the first cell placed has no earlier row to hand on.
        if (m_current >= 0 && !handOn(m_current, m_cells))
            return false;
        m_cells.clear();
        static const QStringList empty;
        for (qint64 gap = m_next; gap < row; ++gap) {
            if (!spend(1) || !handOn(gap, empty))
                return false;
        }
        m_current = row;
    }
    if (column < m_cells.size()) {
        m_cells[column] = std::move(text);
        return true;
    }
    if (!spend(column + 1 - m_cells.size()))
        return false;
    // resize() fills the places before column with empty strings. With two cells held and column
    // 4, spend() is charged 3 cells, places 2 and 3 stay empty and the text goes to place 4.
    m_cells.resize(column);
    m_cells.append(std::move(text));
    return true;
}

bool RowStream::finish()
{
    // m_next passes m_current only once that row was handed on, so with no cell ever placed (-1 <
    // 0) nothing is handed on.
    return m_current < m_next || handOn(m_current, m_cells);
}

} // namespace moque::sheets
