#include "sheets/SheetSource.h"

namespace moque::sheets {

bool SheetSource::countRows(QStringList *firstRow, int *rows)
{
    firstRow->clear();
    *rows = 0;
    return readRows([&](int row, const QStringList &cells) {
        if (row == 0)
            *firstRow = cells;
        *rows = row + 1;
        return true;
    });
}

// Each reading opens the file again: what it reads is the file as it is then.
bool SheetInFile::readRows(const RowCallback &row)
{
    return m_reader.open(m_path) && m_reader.readRows(m_index, row);
}

bool SheetInMemory::readRows(const RowCallback &row)
{
    m_done = 0;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        m_done = int((i + 1) * 1000 / m_rows.size());
        if (!row(int(i), m_rows.at(i)))
            break;
    }
    return true;
}

} // namespace moque::sheets
