#pragma once

#include "sheets/SpreadsheetReader.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace moque::sheets {

// The rows of one sheet for a consumer that reads them more than once (an
// import counts them, then stores them): from a file, read again each time,
// or held in memory.
class SheetSource
{
public:
    virtual ~SheetSource() = default;

    // Hands the rows on as SpreadsheetReader::readRows() does; false with
    // errorString() set.
    virtual bool readRows(const RowCallback &row) = 0;
    virtual QString errorString() const = 0;
    // The sheet's name, once it has been read.
    virtual QString sheetName() const = 0;
    // How much of the sheet the current reading has read, in thousandths.
    virtual int permille() const = 0;

    // Reads the sheet through for its first row and its number of rows; false
    // with errorString() set.
    bool countRows(QStringList *firstRow, int *rows);
};

// A worksheet of a file (by position, from 0).
class SheetInFile : public SheetSource
{
public:
    SheetInFile(const QString &path, int index, const SpreadsheetLimits &limits = {})
        : m_path(path), m_index(index), m_reader(limits)
    {
    }

    bool readRows(const RowCallback &row) override;
    QString errorString() const override { return m_reader.errorString(); }
    QString sheetName() const override { return m_reader.sheetNames().value(m_index); }
    int permille() const override { return m_reader.permille(); }

private:
    QString m_path;
    int m_index;
    SpreadsheetReader m_reader;
};

// Rows held in memory, already read.
class SheetInMemory : public SheetSource
{
public:
    SheetInMemory(const QList<QStringList> &rows, const QString &sheetName) : m_rows(rows), m_sheetName(sheetName) {}

    bool readRows(const RowCallback &row) override;
    QString errorString() const override { return {}; }
    QString sheetName() const override { return m_sheetName; }
    int permille() const override { return m_done; }

private:
    const QList<QStringList> &m_rows;
    QString m_sheetName;
    int m_done = 0;
};

} // namespace moque::sheets
