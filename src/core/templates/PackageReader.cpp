/*
 * Opens a template package and checks everything the import will read before anything is imported:
 * tables and columns, row counts, value lengths, duplicate names and numbers, print items per
 * template and each picture's header. open() clears earlier state, opens the file through m_file
 * with size limits, then check() runs the steps in a fixed order and stops at the first reason,
 * which refuse() turns into m_error after closing. checkColumns fills m_typeColumns and
 * m_itemColumns, which decide the optional columns later steps read. readEntries fills m_entries,
 * which checkEntries, checkItems, nameOfId and the picture checks all use. Lengths and counts are
 * measured inside SQLite, so an oversized value is refused without being copied out.
 */
#include "templates/PackageReader.h"

#include "store/BoundQuery.h"
#include "store/Database.h"

#include <QBuffer>
#include <QDir>
#include <QHash>
#include <QImageReader>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <functional>
#include <limits>

namespace moque::templates {

using store::execBound;

namespace {

// No single value a package needs comes near this; anything larger cannot even be read.
constexpr int maxValueBytes = 32 * 1024 * 1024;
// Longest text of a name, a caption list, a number written as text.
constexpr int maxNameLength = 200;
// Lengths as SQLite's length() counts them. A number is checked on its text, so a 30-character
// limit refuses a huge digit string before toInt ever sees it.
constexpr int maxKindLength = 50;
constexpr int maxListLength = 4000;
constexpr int maxNumberLength = 30;
constexpr int maxConfigNameLength = 200;
constexpr int maxConfigValueLength = 4000;
// The longest file name a file system takes, in bytes.
constexpr int maxFileNameBytes = 255;

// These names are put into SQL text with arg(), not bound, so they must stay plain identifiers.
const QString types = QStringLiteral("_CKTypeTable");
const QString controls = QStringLiteral("_ckControl");
const QString config = QStringLiteral("_Config");

// A column the reader reads, and the longest value it takes from it.
struct ReadColumn
{
    // Goes into SQL unquoted, both in length() tests and in the select list.
    QString name;
    int maxLength;
};

// Column names of a table, lower case; empty when the table cannot be read.
QStringList columnsOf(QSqlDatabase db, const QString &table)
{
    QStringList names;
    QSqlQuery q(db);
    // A failed query gives an empty list, so every required column then reads as missing.
    if (!execBound(q, QStringLiteral("select name from pragma_table_info(:t)"), {{":t", table}}))
        return names;
    while (q.next())
        names << q.value(0).toString().toLower();
    return names;
}

int toInt(const QVariant &v)
{
    // Anything that is not a whole number in int32 range becomes 0, e.g. "abc" or "3e10" → 0,
    // while "12.6" → 13.
    const QVariant n = wholeNumber(v);
    return n.isValid() ? n.toInt() : 0;
}

// Why a picture's file name could not name a file in Image/; empty when it could.
QString unusableFileName(const QString &name)
{
    // These two are refused before the character loop, which would let them through.
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("指向上级文件夹");
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            return QStringLiteral("含有路径分隔符");
        // This includes tab and newline.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return QStringLiteral("含有控制字符");
    }
    // Counted in UTF-8 bytes, so 100 Chinese characters are 300 bytes and refused though only 100
    // characters long.
    if (name.toUtf8().size() > maxFileNameBytes)
        return QStringLiteral("超过 %1 字节").arg(maxFileNameBytes);
    return {};
}

// A name as a message can show it: control characters as the replacement mark.
QString shown(QString name)
{
    // The string is taken by value, so the caller's name is untouched.
    for (QChar &c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QChar::ReplacementCharacter;
    return name;
}

// Names compare as the data file compares them, without regard to letter case.
QString nameKey(const QString &name)
{
    // Case folding makes checkEntries treat "ABC" and "abc" as one name.
    return name.toCaseFolded();
}

} // namespace

const QList<PackageItemColumn> &packageItemColumns()
{
    // Number columns carry 0 as their longest text because checkItems uses maxNumberLength for
    // them instead; a nullptr fallback leaves a bad or missing number null. The last three entries
    // are the only columns checkColumns lets a package lack.
    static const QList<PackageItemColumn> columns{
        {"CtlName", false, "", false, 100},         {"CtlCName", false, "", false, 200},
        {"CtlType", false, "Text", false, 30},      {"CtlX", true, nullptr, false, 0},
        {"CtlY", true, nullptr, false, 0},          {"CtlH", true, nullptr, false, 0},
        {"CtlW", true, nullptr, false, 0},          {"CtlLH", true, "50", false, 0},
        {"SrcX", true, "10", false, 0},             {"SrcY", true, "10", false, 0},
        {"SrcH", true, "20", false, 0},             {"SrcW", true, "50", false, 0},
        {"NeedPrint", true, "1", false, 0},         {"NeedShow", true, "1", false, 0},
        {"CtlFontName", false, "", false, 100},     {"CtlFontSize", true, nullptr, false, 0},
        {"BreakFontSize", true, "7", false, 0},     {"Bold", true, "0", false, 0},
        {"Italic", true, "0", false, 0},            {"UnderLine", true, "0", false, 0},
        {"FitParam", false, "", false, 100},        {"BreakNum", false, "", false, 100},
        {"InitValue", false, "", true, 1000},       {"ShowOrd", true, "0", false, 0},
        {"CtlFontColor", false, "", true, 100},     {"Align", false, "", true, 100},
    };
    // Static, so the returned reference stays valid for the program's life.
    return columns;
}

QVariant wholeNumber(const QVariant &v)
{
    // Null gives an invalid variant, the same as unreadable text.
    if (v.isNull())
        return {};
    bool ok = false;
    const QString s = v.toString().trimmed();
    // Integer text is tried first so large whole numbers keep their exact value instead of passing
    // through a double.
    qlonglong n = s.toLongLong(&ok);
    if (!ok) {
        const double d = s.toDouble(&ok);
        // The range test comes before qRound64 so the rounding cannot overflow; !(…) also rejects
        // NaN. "1.5" → 2, "1e10" → invalid.
        if (!ok || !(d > -2e9 && d < 2e9))
            return {};
        n = qRound64(d);
    }
    // Integer text outside int32 is refused too, e.g. "3000000000".
    if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
        return {};
    return n;
}

QVariant packageItemValue(const PackageItemColumn &c, const QVariant &v)
{
    // A bad number falls back to the column's fallback parsed as a number, or null without one:
    // CtlLH "0" → 50, SrcX "x" → 10, CtlX "x" → null.
    if (c.number) {
        QVariant n = wholeNumber(v);
        // A line height of 0 means the standard 50 as much as a missing one.
        if (!n.isValid() || (qstrcmp(c.name, "CtlLH") == 0 && n.toLongLong() == 0))
            return c.fallback ? QVariant(QString::fromLatin1(c.fallback).toLongLong()) : QVariant();
        return n;
    }
    // Text keeps any non-empty value; null or empty takes the fallback.
    const QString s = v.isNull() ? QString() : v.toString();
    return s.isEmpty() ? QString::fromLatin1(c.fallback) : s;
}

// --- opening -------------------------------------------------------------

bool PackageReader::isPackageName(const QString &file)
{
    // The extension is matched anywhere in the name and in any case, so "X.TPK" and "a.tpk.old"
    // both count.
    return file.contains(QLatin1String(".tpk"), Qt::CaseInsensitive)
           || file.contains(QLatin1String(".qvx"), Qt::CaseInsensitive);
}

void PackageReader::close()
{
    // Everything check() fills is reset, so a failed open never leaves an earlier package's
    // entries behind; m_fileName and m_error are left for the caller.
    m_entries.clear();
    m_hasConfig = false;
    m_itemColumns.clear();
    m_typeColumns.clear();
    m_file.close();
}

bool PackageReader::refuse(const QString &why)
{
    // Closing first means a refused package has no entries, and the message shows the path with
    // native separators.
    close();
    m_error = QStringLiteral("票据包无法读取：%1\n%2").arg(QDir::toNativeSeparators(m_fileName), why);
    return false;
}

bool PackageReader::hasItemColumn(const char *column) const
{
    // Lower-cased because m_itemColumns holds lower-case names.
    return m_itemColumns.contains(QString::fromLatin1(column).toLower());
}

QStringList PackageReader::fullNames() const
{
    QStringList names;
    for (const PackageEntry &e : m_entries)
        names << e.fullName;
    return names;
}

const PackageEntry *PackageReader::entry(const QString &fullName) const
{
    // Exact comparison; checkEntries already refused names differing only in case, so at most one
    // entry matches.
    for (const PackageEntry &e : m_entries)
        if (e.fullName == fullName)
            return &e;
    return nullptr;
}

QString PackageReader::nameOfId(int id) const
{
    // Falls back to the number as text, so a message about an item whose CheckTypeID matches no
    // template still names something.
    for (const PackageEntry &e : m_entries)
        if (e.isTemplate() && e.id == id)
            return e.fullName;
    return QString::number(id);
}

bool PackageReader::open(const QString &file)
{
    close();
    m_fileName = file;
    m_error.clear();
    // The file's own error text becomes the reason.
    if (!m_file.open(file, {maxFileBytes, maxValueBytes, QStringLiteral("票据包")}))
        return refuse(m_file.errorText());
    const QString why = check();
    return why.isEmpty() ? true : refuse(why);
}

// Everything the import reads, checked before anything is imported; the reason when refused.
QString PackageReader::check()
{
    // checkColumns must run first: readEntries reads only the columns it found, and checkItems
    // needs both m_itemColumns and m_entries.
    QString why = checkColumns();
    if (why.isEmpty())
        why = readEntries();
    if (why.isEmpty())
        why = checkEntries();
    // Without _Config the item and config checks are skipped entirely, and _ckControl is never
    // required.
    if (why.isEmpty() && m_hasConfig)
        why = checkItems();
    if (why.isEmpty() && m_hasConfig)
        why = checkConfig();
    // Pictures are checked last, one at a time; the loop stops at the first reason.
    for (qsizetype i = 0; why.isEmpty() && i < m_entries.size(); ++i)
        if (m_entries.at(i).isTemplate() && m_entries.at(i).hasPicture)
            why = checkPicture(m_entries.at(i));
    return why;
}

QString PackageReader::checkColumns()
{
    QSqlDatabase db = this->db();
    if (!store::Database::missingTable(db, {types}).isEmpty())
        return QStringLiteral("缺少表 ") + types;
    m_typeColumns = columnsOf(db, types);
    // Columns every package must have; others are read only when readEntries finds them.
    for (const char *c : {"CheckTypeID", "TypeName", "TypeDescribe", "XMove", "YMove", "TWidth", "THeight", "HVPrint",
                          "CheckBoxs", "Img_Bytes"})
        if (!m_typeColumns.contains(QString::fromLatin1(c).toLower()))
            return QStringLiteral("表 %1 缺少列 %2").arg(types, QLatin1String(c));
    // Whether _Config exists decides whether _ckControl and its columns are required.
    m_hasConfig = store::Database::missingTable(db, {config}).isEmpty();
    if (!m_hasConfig)
        return {};
    if (!store::Database::missingTable(db, {controls}).isEmpty())
        return QStringLiteral("缺少表 ") + controls;
    m_itemColumns = columnsOf(db, controls);
    // CheckTypeID is not among packageItemColumns(), so it is required separately.
    if (!m_itemColumns.contains(QStringLiteral("checktypeid")))
        return QStringLiteral("表 %1 缺少列 CheckTypeID").arg(controls);
    for (const PackageItemColumn &c : packageItemColumns())
        if (!c.optional && !hasItemColumn(c.name))
            return QStringLiteral("表 %1 缺少列 %2").arg(controls, QLatin1String(c.name));
    const QStringList configColumns = columnsOf(db, config);
    for (const char *c : {"DMName", "DMValue", "CheckTypeId"})
        if (!configColumns.contains(QString::fromLatin1(c).toLower()))
            return QStringLiteral("表 _Config 缺少列 ") + QLatin1String(c);
    return {};
}

namespace {

// The first row of the table with a value longer than its column takes, as
// "<whose> <column> <length> <most>", found by SQLite one value at a time so
// that no long value is ever copied out. `who` names the row in messages.
QString tooLongValue(QSqlDatabase db, const QString &table, const QString &who, const QList<ReadColumn> &columns,
                     const std::function<QString(const QVariant &who, const QString &column, int most)> &say,
                     const store::OutsideDatabase &file)
{
    QStringList tests;
    // E.g. "length(TypeName)>200"; each test yields 1, 0 or, for a null value, null.
    for (const ReadColumn &c : columns)
        tests << QStringLiteral("length(%1)>%2").arg(c.name).arg(c.maxLength);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // E.g. "select who,length(A)>200,length(B)>4000 from T where length(A)>200 or length(B)>4000
    // limit 1".
    if (!q.exec(QStringLiteral("select %1,%2 from %3 where %4 limit 1")
                    .arg(who, tests.join(QLatin1Char(',')), table, tests.join(QStringLiteral(" or ")))))
        return file.readError(q.lastError());
    // No row means no value is too long, unless the query stopped on an error.
    if (!q.next())
        return q.lastError().isValid() ? file.readError(q.lastError()) : QString();
    for (int i = 0; i < columns.size(); ++i)
        if (q.value(i + 1).toInt() != 0)
            return say(q.value(0), columns.at(i).name, columns.at(i).maxLength);
    return {};
}

// The rows of the table counted (SQLite counts them without reading them); the
// reason, worded by `tooMany` (%1 the rows, %2 the most), when there are more than `most`.
QString tooManyRows(QSqlDatabase db, const QString &table, qlonglong most, const QString &tooMany,
                    const store::OutsideDatabase &file)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select count(*) from %1").arg(table)) || !q.next())
        return file.readError(q.lastError());
    const qlonglong count = q.value(0).toLongLong();
    // E.g. 1200 rows with most 1000 gives the message with 1200 and 1000.
    return count > most ? tooMany.arg(count).arg(most) : QString();
}

} // namespace

QString PackageReader::readEntries()
{
    QSqlDatabase db = this->db();
    // Rows are counted before any is read, so the loop below never walks more than maxTemplates
    // rows.
    if (const QString why = tooManyRows(db, types, maxTemplates, QStringLiteral("票据包列出 %1 个票据，超过 %2 个"), m_file);
        !why.isEmpty())
        return why;

    const bool hasKind = m_typeColumns.contains(QStringLiteral("typefirstname"));
    // The paper size, for a preview and a PDF as they were; older packages lack it.
    const bool hasPaper = m_typeColumns.contains(QStringLiteral("pwidth")) && m_typeColumns.contains(QStringLiteral("pheight"));
    const bool hasImageName = m_typeColumns.contains(QStringLiteral("imgfile"));
    QList<ReadColumn> read{{QStringLiteral("TypeName"), maxNameLength}, {QStringLiteral("TypeDescribe"), maxNameLength},
                           {QStringLiteral("CheckBoxs"), maxListLength}, {QStringLiteral("CheckTypeID"), maxNumberLength}};
    for (const char *c : {"XMove", "YMove", "TWidth", "THeight", "HVPrint"})
        read.append({QLatin1String(c), maxNumberLength});
    if (hasKind)
        read.append({QStringLiteral("TypeFirstName"), maxKindLength});
    if (hasPaper)
        read << ReadColumn{QStringLiteral("PWidth"), maxNumberLength} << ReadColumn{QStringLiteral("PHeight"), maxNumberLength};
    if (hasImageName)
        read.append({QStringLiteral("ImgFile"), maxFileNameBytes});
    // The row is named by its TypeName when that is short enough, otherwise as "第N行", so a message
    // never shows an overlong name.
    const QString tooLong = tooLongValue(
        db, types,
        QStringLiteral("case when length(TypeName)<=%1 then TypeName else '第'||rowid||'行' end").arg(maxNameLength), read,
        [](const QVariant &name, const QString &column, int most) {
            return QStringLiteral("票据“%1”的 %2 过长（最多 %3 个字符）").arg(name.toString(), column).arg(most);
        },
        m_file);
    if (!tooLong.isEmpty())
        return tooLong;

    QStringList columns;
    for (const ReadColumn &c : read)
        columns << c.name;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The picture's type and size are measured in SQL, so no picture bytes are fetched here; the
    // read columns start at index 3.
    if (!q.exec(QStringLiteral("select rowid,typeof(Img_Bytes),length(Img_Bytes),%1 from _CKTypeTable order by rowid")
                    .arg(columns.join(QLatin1Char(',')))))
        return m_file.readError(q.lastError());
    while (q.next()) {
        // Looks the column up by exact name in the read list, so the names here must match those
        // above character for character.
        auto value = [&](const char *column) { return q.value(int(3 + columns.indexOf(QLatin1String(column)))); };
        PackageEntry e;
        e.row = q.value(0).toLongLong();
        e.id = toInt(value("CheckTypeID"));
        e.fullName = value("TypeName").toString();
        e.displayName = value("TypeDescribe").toString();
        e.checkBoxes = value("CheckBoxs").toString();
        e.xMove = toInt(value("XMove"));
        e.yMove = toInt(value("YMove"));
        e.width = toInt(value("TWidth"));
        e.height = toInt(value("THeight"));
        e.orientation = toInt(value("HVPrint"));
        if (hasKind)
            e.kind = value("TypeFirstName").toString();
        // Only positive paper sizes are kept; otherwise the entry keeps its default.
        if (hasPaper && toInt(value("PWidth")) > 0)
            e.paperWidth = toInt(value("PWidth"));
        if (hasPaper && toInt(value("PHeight")) > 0)
            e.paperHeight = toInt(value("PHeight"));
        const QString pictureType = q.value(1).toString();
        const qlonglong pictureSize = q.value(2).toLongLong();
        // The picture and file-name checks apply only to templates; other entries are still
        // listed.
        if (e.isTemplate()) {
            // Integer division, so a 33.9 MB picture is shown as 33 MB.
            if (pictureSize > maxPictureBytes)
                return QStringLiteral("票据“%1”的图片有 %2 MB，超过 %3 MB")
                    .arg(e.fullName)
                    .arg(pictureSize / (1024 * 1024))
                    .arg(maxPictureBytes / (1024 * 1024));
            // A picture stored as text or a number is refused; a size of 0 or null skips this
            // test.
            if (pictureSize > 0 && pictureType != QLatin1String("blob"))
                return QStringLiteral("票据“%1”的图片无法识别").arg(e.fullName);
            if (hasImageName) {
                const QString imageFile = value("ImgFile").toString();
                // An empty name passes, since the character loop finds nothing to refuse.
                if (const QString why = unusableFileName(imageFile); !why.isEmpty())
                    return QStringLiteral("票据“%1”的图片文件名“%2”不可用：%3").arg(e.fullName, shown(imageFile), why);
            }
        }
        // Set for every entry, but check() reads pictures only for templates.
        e.hasPicture = pictureSize > 0;
        m_entries << e;
    }
    // Tells the end of the rows apart from a read that failed.
    if (q.lastError().isValid())
        return m_file.readError(q.lastError());
    return {};
}

// Two templates of one full name would import the first twice, two of one number would share print items.
QString PackageReader::checkEntries() const
{
    QHash<QString, QString> names;
    QHash<int, QString> ids;
    for (const PackageEntry &e : m_entries) {
        // Names are compared for every entry, numbers only for templates.
        const QString key = nameKey(e.fullName);
        if (names.contains(key))
            return QStringLiteral("票据包里有两个名为“%1”的票据").arg(e.fullName);
        names.insert(key, e.fullName);
        if (!e.isTemplate())
            continue;
        if (ids.contains(e.id))
            return QStringLiteral("票据包里的票据“%1”和“%2”编号都是 %3").arg(ids.value(e.id), e.fullName).arg(e.id);
        ids.insert(e.id, e.fullName);
    }
    return {};
}

QString PackageReader::checkItems() const
{
    QSqlDatabase db = this->db();
    // Counted first so the per-template loop below stays bounded by maxItems.
    if (const QString why = tooManyRows(db, controls, maxItems, QStringLiteral("票据包有 %1 个打印项目，超过 %2 个"), m_file);
        !why.isEmpty())
        return why;

    QList<ReadColumn> read{{QStringLiteral("CheckTypeID"), maxNumberLength}};
    for (const PackageItemColumn &c : packageItemColumns())
        if (hasItemColumn(c.name))
            read.append({QLatin1String(c.name), c.number ? maxNumberLength : c.maxLength});
    // An overlong CheckTypeID becomes null, which toInt turns into 0, so the message names
    // template 0 or just "0".
    const QString tooLong = tooLongValue(
        db, controls, QStringLiteral("case when length(CheckTypeID)<=%1 then CheckTypeID end").arg(maxNumberLength),
        read,
        [this](const QVariant &id, const QString &column, int most) {
            return QStringLiteral("票据“%1”的打印项目的 %2 过长（最多 %3 个字符）")
                .arg(nameOfId(toInt(id)), column)
                .arg(most);
        },
        m_file);
    if (!tooLong.isEmpty())
        return tooLong;

    // Only template numbers are counted; items pointing at any other number are passed over here.
    QHash<int, int> perTemplate;
    for (const PackageEntry &e : m_entries)
        if (e.isTemplate())
            perTemplate.insert(e.id, 0);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select CheckTypeID from _ckControl")))
        return m_file.readError(q.lastError());
    while (q.next()) {
        const auto it = perTemplate.find(toInt(q.value(0)));
        // The counter goes up before the comparison, so the (max + 1)th item of a template is the
        // one refused.
        if (it != perTemplate.end() && ++*it > maxItemsPerTemplate)
            return QStringLiteral("票据“%1”有超过 %2 个打印项目").arg(nameOfId(it.key())).arg(maxItemsPerTemplate);
    }
    if (q.lastError().isValid())
        return m_file.readError(q.lastError());
    return {};
}

QString PackageReader::checkConfig() const
{
    QSqlDatabase db = this->db();
    if (const QString why =
            tooManyRows(db, config, maxConfigEntries, QStringLiteral("票据包有 %1 个配置项目，超过 %2 个"), m_file);
        !why.isEmpty())
        return why;
    // Config rows get only a total count and length checks, no per-template limit.
    return tooLongValue(
        db, config, QStringLiteral("case when length(CheckTypeId)<=%1 then CheckTypeId end").arg(maxNumberLength),
        {{QStringLiteral("CheckTypeId"), maxNumberLength},
         {QStringLiteral("DMName"), maxConfigNameLength},
         {QStringLiteral("DMValue"), maxConfigValueLength}},
        [this](const QVariant &id, const QString &column, int most) {
            return QStringLiteral("票据“%1”的配置项目的 %2 过长（最多 %3 个字符）")
                .arg(nameOfId(toInt(id)), column)
                .arg(most);
        },
        m_file);
}

// A picture is read as far as its header: its kind and size, never its pixels.
QString PackageReader::checkPicture(const PackageEntry &entry) const
{
    // readEntries has already bounded the blob's size by maxPictureBytes.
    QByteArray bytes = pictureBytes(entry);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // Only kinds whose header tells the size; the pictures are saved as .jpg files.
    static const QList<QByteArray> pictureFormats{"jpeg", "png", "bmp", "gif"};
    // Reading the format consumes header bytes, hence the seek back to the start before the size
    // is read.
    const QByteArray format = QImageReader::imageFormat(&buffer);
    if (!pictureFormats.contains(format))
        return QStringLiteral("票据“%1”的图片无法识别").arg(entry.fullName);
    buffer.seek(0);
    QImageReader reader(&buffer, format);
    const QSize size = reader.size();
    // A size the header cannot give, or a zero width or height, is refused.
    if (!size.isValid() || size.isEmpty())
        return QStringLiteral("票据“%1”的图片无法识别").arg(entry.fullName);
    // Multiplied in 64 bits so that, e.g., 50000×50000 cannot overflow int.
    if (qint64(size.width()) * size.height() > maxPicturePixels)
        return QStringLiteral("票据“%1”的图片有 %2×%3 像素，超过 %4 万像素")
            .arg(entry.fullName)
            .arg(size.width())
            .arg(size.height())
            .arg(maxPicturePixels / 10000);
    return {};
}

QByteArray PackageReader::pictureBytes(const PackageEntry &entry) const
{
    QSqlQuery q(db());
    // Found by the rowid readEntries recorded; a failed read gives empty bytes, which checkPicture
    // reports as an unrecognised picture.
    if (!execBound(q, QStringLiteral("select Img_Bytes from _CKTypeTable where rowid=:row"), {{":row", entry.row}})
        || !q.next())
        return {};
    return q.value(0).toByteArray();
}

QByteArray PackageReader::pictureBytes(const QString &fullName) const
{
    // An unknown name gives empty bytes.
    const PackageEntry *e = entry(fullName);
    return e ? pictureBytes(*e) : QByteArray();
}

} // namespace moque::templates
