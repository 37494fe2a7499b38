#pragma once

#include "sheets/SheetRows.h"

#include <QChar>
#include <QString>

class QFile;
class QStringDecoder;

namespace moque::sheets {

// Comma, tab, semicolon or vertical bar separated text, read a piece at a
// time: UTF-8 with or without BOM, UTF-16 with BOM, else GBK (GB18030). Quoted
// fields may hold the separator, doubled quotes and line breaks; lines end in
// CRLF, LF or CR. The separator is the one the first lines use alike.
class CsvFile
{
public:
    using Failure = SpreadsheetReader::Failure;

    CsvFile(const QString &path, const SpreadsheetLimits &limits) : m_path(path), m_limits(limits) {}

    // Reads the fields into rows, holding at most a piece of the text and one
    // field, counted against held; false with failure() set.
    bool read(RowStream &rows, MemoryBudget held);

    Failure failure() const { return m_failure; }
    // The separator found in the first lines, once read() has looked at them.
    QChar separator() const { return m_separator; }
    // How much of the file has been read, in thousandths.
    int permille() const { return m_size > 0 ? int(m_done * 1000 / m_size) : 0; }

private:
    enum class Encoding { Utf8, Utf16LE, Utf16BE, Gb18030 };
    enum class State { FieldStart, Quoted, QuoteSeen, Unquoted, AfterCarriageReturn };

    bool fail(Failure failure)
    {
        m_failure = failure;
        return false;
    }
    bool examine(QFile &file);
    QStringDecoder decoder() const;
    bool parse(QStringView text, RowStream &rows, const MemoryBudget &held);
    bool append(const QChar *from, const QChar *to, const MemoryBudget &held);
    bool endField(RowStream &rows);

    QString m_path;
    const SpreadsheetLimits &m_limits;
    Failure m_failure = Failure::None;
    qint64 m_size = 0;
    qint64 m_done = 0;
    Encoding m_encoding = Encoding::Utf8;
    qint64 m_bom = 0;
    QChar m_separator = u',';

    State m_state = State::FieldStart;
    QString m_field;
    qint64 m_row = 0;
    qint64 m_column = 0;
};

} // namespace moque::sheets
