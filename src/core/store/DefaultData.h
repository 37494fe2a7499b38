#pragma once

#include <QString>

class QSqlDatabase;

namespace moque::store {

struct StoredTable;

// Loads the default data kept as text files (one file a table, named after it,
// tab-separated with a header of column names) into a new data file, or into
// an empty database on the office server.
class DefaultData
{
public:
    // The folder of the compiled-in default data.
    static QString builtInFolder();

    // Inserts every <Table>.tsv of the folder into its table. Returns the
    // error text, empty on success. The caller holds the transaction.
    static QString load(QSqlDatabase db, const QString &folder = builtInFolder());

    // How many rows of the table are not rows of the default data: rows of a
    // table without default rows, and rows whose values differ from every
    // default row in any column but the counter (a column the default data
    // leaves out counts as its default). -1 with *error when the table cannot
    // be read.
    static qint64 rowsBeyond(QSqlDatabase db, const StoredTable &table, QString *error,
                             const QString &folder = builtInFolder());

    // Splits one line of such a file into values, undoing the \t, \n and \\ escapes.
    static QStringList splitLine(const QString &line);
};

} // namespace moque::store
