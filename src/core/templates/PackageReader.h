#pragma once

#include "store/OutsideDatabase.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace moque::templates {

// A print item column as packages carry it, with the value the import takes
// for a missing one and the longest text it accepts.
struct PackageItemColumn
{
    const char *name;
    bool number;
    const char *fallback; // nullptr: a missing number stays empty
    bool optional;        // older packages lack it; then it imports as empty
    int maxLength;        // for a text column
};
const QList<PackageItemColumn> &packageItemColumns();
// The value a print item column takes from a package value (or from nothing).
QVariant packageItemValue(const PackageItemColumn &column, const QVariant &value);
// A whole number of the value; invalid when it holds none that fits 32 bits.
QVariant wholeNumber(const QVariant &value);

// One row of a package's _CKTypeTable, with what the import takes from it.
struct PackageEntry
{
    qint64 row = 0;     // the row in the package, to read its picture by
    int id = 0;         // CheckTypeID in the exporting installation; -1 marks a row that is no template
    QString fullName;   // TypeName
    QString kind;       // TypeFirstName; empty when the package has none
    QString displayName; // TypeDescribe
    int xMove = 0;
    int yMove = 0;
    int width = 0;
    int height = 0;
    int orientation = 0;
    QString checkBoxes;
    QVariant paperWidth;  // null when the package has none
    QVariant paperHeight;
    bool hasPicture = false;

    bool isTemplate() const { return id != -1; }
};

// A template package file (.tpk) opened as data: read-only and immutable, its
// schema free of anything that would run (store::OutsideDatabase), and
// checked whole before anything is imported from it. A package is refused
// when it is damaged or lacks a table or column the import reads, when it
// holds more than the limits below, when two of its templates share a full
// name or a number, when a picture is no picture or claims too many pixels,
// or when a name it gives would be unusable as a file name.
class PackageReader
{
public:
    static constexpr qint64 maxFileBytes = qint64(512) * 1024 * 1024;
    static constexpr int maxTemplates = 1000;
    static constexpr int maxItemsPerTemplate = 2000;
    static constexpr int maxItems = 100000;
    static constexpr int maxConfigEntries = 100000;
    static constexpr qint64 maxPictureBytes = 20 * 1024 * 1024;
    static constexpr qint64 maxPicturePixels = 64 * 1000 * 1000;

    PackageReader() = default;
    PackageReader(const PackageReader &) = delete;
    PackageReader &operator=(const PackageReader &) = delete;

    // False with errorText() "票据包无法读取：<file>\n<why>" when refused.
    bool open(const QString &file);
    void close();
    bool isOpen() const { return m_file.isOpen(); }
    QString fileName() const { return m_fileName; }
    QString errorText() const { return m_error; }
    QSqlDatabase db() const { return m_file.db(); }
    // The reason for a failed read of the open package, in the user's words.
    QString readError(const QSqlError &error) const { return m_file.readError(error); }

    // V928 packages carry _Config (and with it print items and configuration
    // entries); V927 packages lack it.
    bool hasConfig() const { return m_hasConfig; }
    // Whether the package's _ckControl has the column (older ones lack InitValue, CtlFontColor, Align).
    bool hasItemColumn(const char *column) const;
    QList<PackageEntry> entries() const { return m_entries; }
    QStringList fullNames() const;
    // The row of that full name; null when the package has none.
    const PackageEntry *entry(const QString &fullName) const;
    // The picture file's bytes of that row; empty when it has none or it cannot be read.
    QByteArray pictureBytes(const PackageEntry &entry) const;
    QByteArray pictureBytes(const QString &fullName) const;

    // Whether a file name is taken as a package: ".tpk" or the older ".qvx" in it.
    static bool isPackageName(const QString &file);

private:
    bool refuse(const QString &why);
    QString check();
    QString checkColumns();
    QString readEntries();
    QString checkEntries() const;
    QString checkItems() const;
    QString checkConfig() const;
    QString checkPicture(const PackageEntry &entry) const;
    // The full name of the template of that package number, for messages.
    QString nameOfId(int id) const;

    store::OutsideDatabase m_file;
    QString m_fileName;
    QString m_error;
    bool m_hasConfig = false;
    QStringList m_itemColumns; // lower case
    QStringList m_typeColumns; // lower case
    QList<PackageEntry> m_entries;
};

} // namespace moque::templates
