#pragma once

#include "app/DataPlace.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace moque::store {
struct StoredTable;
struct StoredTables;
class WriteTransaction;
}

namespace moque::app {

class PictureCopy;

// What a copy did with one table.
struct CopiedTable
{
    QString name;
    bool created = false;       // a table of the user's own, made on the target
    qint64 added = 0;           // rows written to the target
    qint64 renumbered = 0;      // of those, rows that took a new number: the target held theirs
    qint64 alreadyThere = 0;    // rows the target held already, value for value
    qint64 ofKeptTemplates = 0; // print items and settings of templates the target keeps as it has them
    QStringList kept;           // names the target holds with other values: its rows stay
};

// Copies the whole of the system's data from one place to another: every
// table the source holds (the system's own, and the user's own whose
// columns a kind of both engines carries unchanged), every row with its
// values as they are (NULL apart from empty text, numbers, dates as their
// ISO text, bytes), the counters going on after the highest number copied,
// and every template's picture. The source is read in one snapshot and never
// written; the target changes in one transaction, all of it or nothing.
//
// Without merge the target must hold nothing beyond the default data of a
// new data directory (or of moque-cli db init), and the source's data takes
// its place. With merge the source's rows are added to the target's:
// - a row the target holds already, value for value in every column but its
//   counter, is not added again (once for each time the target holds it), so
//   the same merge run twice adds nothing the second time;
// - an added row keeps its number where the target has no row of that
//   number, and otherwise takes a new one after the highest;
// - where a table names things (a template's full name, a user, an option, a
//   currency, a field of a bill kind, an address book group, a product of a
//   规格 (size or model)), a row whose name the target holds with other values is
//   not added: the target's row stays as it is, and the report names it;
// - a template the target keeps brings none of its print items, settings or
//   picture; an added template whose number the target uses takes a new
//   number with its print items and settings, and its picture a new name
//   where the target uses the name for other bytes.
class DataCopy
{
public:
    DataCopy(DataPlace from, DataPlace to, bool merge);
    ~DataCopy();

    // False with errorText() when refused or failed; the target is then as it was.
    bool run();
    QString errorText() const { return m_error; }

    // What was copied, one line each, for the report.
    QStringList report() const;
    const QList<CopiedTable> &tables() const { return m_tables; }
    int pictures() const { return m_pictures; }

    // How a table's columns travel; used inside the copy.
    struct Columns;

private:
    struct TargetRows;

    bool copy(QSqlDatabase source, QSqlDatabase target);
    bool targetIsCurrent(const store::StoredTables &to);
    bool makeOwnTables(QSqlDatabase target, const store::StoredTables &from, store::StoredTables &to);
    bool refuseDataBeyondDefaults(QSqlDatabase target, const store::StoredTables &to);
    bool copyTable(QSqlDatabase source, QSqlDatabase target, const store::StoredTable &from,
                   const store::StoredTable &to, PictureCopy &pictures, CopiedTable &done);
    bool readTargetRows(QSqlDatabase target, const store::StoredTable &to, const Columns &columns, TargetRows &rows);
    // Whether a merge adds the source's row, which it may change (a template's new number or picture name).
    bool decide(QVariantList &values, const Columns &columns, TargetRows &rows, CopiedTable &done, bool *later);
    // A print item or setting of a template added under a new number follows it there.
    void followTemplateNumber(QVariantList &values, const Columns &columns) const;
    bool copyPicture(QVariantList &values, const Columns &columns, PictureCopy &pictures);
    void tidyTargetDirectory(QSqlDatabase target);
    // The start of every message of a copy that failed once the target was open.
    QString unchanged() const;
    bool fail(const QString &message);

    DataPlace m_from;
    DataPlace m_to;
    bool m_merge = false;
    bool m_madeTarget = false;
    QList<CopiedTable> m_tables;
    QStringList m_leftOut;
    QSet<QString> m_created; // tables made on the target, lower case
    store::WriteTransaction *m_transaction = nullptr; // while the copy writes
    int m_pictures = 0;
    QString m_pictureNotice;
    // Template numbers of the source: those the target keeps as it has them,
    // and those added under another number.
    QSet<qint64> m_sourceTemplates;
    QSet<qint64> m_keptTemplates;
    QHash<qint64, qint64> m_templateNumbers;
    QSet<qint64> m_addedTemplates;
    // Pictures of copied templates the source has none of: drawn on the target.
    QSet<QString> m_toDraw;
    QString m_error;
};

} // namespace moque::app
