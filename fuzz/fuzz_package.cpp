// Template packages (.tpk) as users are sent them, fed to the importer itself.
// An input that starts like a database file is taken as a package file as it
// is. Any other input is a script that builds a package from a sound one:
// rows of every table with values from the edges (-1, huge numbers, names
// with "..", NUL and separators, long texts, pictures with lying headers),
// columns added and dropped, views, triggers, virtual tables and generated
// columns. The package is then opened by the reader and, when accepted,
// imported into a throwaway data directory. The reader must refuse what it
// cannot read with a reason, and an import must leave all of it or nothing.

#include "common/Dialogs.h"
#include "store/DataDirectory.h"
#include "store/Schema.h"
#include "templates/TemplatePackage.h"

#include "support/CraftedPictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <cstddef>
#include <cstdint>

#include <unistd.h>

using namespace moque;

namespace {

// Messages of the import are not shown; questions are answered No and choices
// are closed without a button.
class QuietDialogs : public Dialogs
{
public:
    void message(const QString &, const QString &, Icon) override {}
    bool ask(const QString &, const QString &, Icon) override { return false; }
    int choose(const QString &, const QString &, const QStringList &, Icon) override { return -1; }
    QString inputValue(const QString &, const QString &, const QString &) override { return {}; }
    QString openFileName(const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
};

const QString dataConnection = QStringLiteral("fuzz-data");
const QString buildConnection = QStringLiteral("fuzz-build");

store::DataDirectory dataDirectory()
{
    static const store::DataDirectory dir(QStringLiteral("/dev/shm/moque-fuzz-data-%1").arg(getpid()));
    return dir;
}

// Reads the script's bytes one at a time; past the end every byte is 0.
class Script
{
public:
    Script(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}
    bool atEnd() const { return m_at >= m_size; }
    int next() { return m_at < m_size ? m_data[m_at++] : 0; }
    int pick(int count) { return next() % count; }
    QByteArray bytes(int most)
    {
        const int n = std::min<int>(next() % (most + 1), int(m_size - std::min(m_at, m_size)));
        QByteArray b(reinterpret_cast<const char *>(m_data + m_at), n);
        m_at += size_t(n);
        return b;
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_at = 0;
};

const QStringList tables{QStringLiteral("_CKTypeTable"), QStringLiteral("_ckControl"), QStringLiteral("_Config"),
                         QStringLiteral("other")};
const QStringList columns{QStringLiteral("CheckTypeID"), QStringLiteral("TypeName"), QStringLiteral("TypeFirstName"),
                          QStringLiteral("TypeDescribe"), QStringLiteral("Img_Bytes"), QStringLiteral("ImgFile"),
                          QStringLiteral("XMove"), QStringLiteral("TWidth"), QStringLiteral("PWidth"),
                          QStringLiteral("CheckBoxs"), QStringLiteral("CtlName"), QStringLiteral("CtlX"),
                          QStringLiteral("CtlLH"), QStringLiteral("InitValue"), QStringLiteral("Align"),
                          QStringLiteral("DMName"), QStringLiteral("DMValue"), QStringLiteral("CheckTypeId"),
                          QStringLiteral("extra")};
const QStringList declarations{QStringLiteral("TEXT"), QStringLiteral("INTEGER"), QStringLiteral("BLOB"),
                               QStringLiteral("AS (1)"), QStringLiteral("AS (length(printf('%.*c',1000000,'x')))"),
                               QStringLiteral("DEFAULT 7")};
const QStringList structures{
    QStringLiteral("create view v as select * from _CKTypeTable"),
    QStringLiteral("create trigger t after insert on _Config begin select 1; end"),
    QStringLiteral("create virtual table vt using fts5(a)"),
    QStringLiteral("create table g (a, b as (a*2) stored)"),
    QStringLiteral("create index i on _ckControl(CheckTypeID)"),
    QStringLiteral("create table other (a, b)"),
    QStringLiteral("create index e on _CKTypeTable(length(TypeName))"),
};

// A value from the edges of what a package may hold.
QVariant value(Script &s)
{
    static const QByteArray picture = test::jpegBytes(16, 8);
    static const QByteArray huge = test::jpegClaiming(30000, 30000);
    switch (s.pick(24)) {
    case 0: return QVariant();
    case 1: return 0;
    case 2: return -1;
    case 3: return 1;
    case 4: return 2;
    case 5: return 1000;
    case 6: return qlonglong(1) << 31;
    case 7: return -(qlonglong(1) << 40);
    case 8: return 1e300;
    case 9: return QString();
    case 10: return QStringLiteral("快递单");
    case 11: return QStringLiteral("快递单（样张）");
    case 12: return QStringLiteral("测试单（样张）");
    case 13: return QStringLiteral("..");
    case 14: return QStringLiteral("../x.jpg");
    case 15: return QStringLiteral("a\\b");
    case 16: return QString(QChar(0)) + QStringLiteral("x");
    case 17: return QString(s.next() * 64, QLatin1Char('x'));
    case 18: return picture;
    case 19: return huge;
    case 20: return picture.left(s.next());
    case 21: return s.bytes(64);
    case 22: return QStringLiteral("version");
    default: return QString::fromUtf8(s.bytes(16));
    }
}

// Runs the script on a sound package of two templates at `path`.
void buildPackage(const QString &path, Script &s)
{
    QFile::remove(path);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), buildConnection);
    db.setDatabaseName(path);
    if (!db.open() || !store::createMissingTables(db, store::packageTables()).isEmpty())
        __builtin_trap();
    QSqlQuery q(db);
    q.exec(QStringLiteral("begin"));
    auto run = [&](const QString &sql, const QVariantList &values = {}) {
        q.prepare(sql);
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        q.exec();
    };
    for (int id : {1, 2}) {
        run(QStringLiteral("insert into _CKTypeTable (CheckTypeID,TypeName,TypeFirstName,TypeDescribe,ImgFile,Img_Bytes) "
                           "values (?,?,'快递单',?,'kdd.jpg',?)"),
            {id, QStringLiteral("快递单（样张%1）").arg(id), QStringLiteral("样张%1").arg(id), test::jpegBytes(16, 8)});
        run(QStringLiteral("insert into _ckControl (CheckTypeID,CtlName,CtlX) values (?,'ZDSKR',10)"), {id});
        run(QStringLiteral("insert into _Config (DMName,DMValue,CheckTypeId) values ('cfgA','b',?)"), {id});
    }
    run(QStringLiteral("insert into _Config (DMName,DMValue,CheckTypeId) values ('version','9.8',0)"));
    for (int step = 0; step < 48 && !s.atEnd(); ++step) {
        const QString table = tables.at(s.pick(int(tables.size())));
        const QString column = columns.at(s.pick(int(columns.size())));
        switch (s.pick(7)) {
        case 0:
            run(QStringLiteral("insert into %1 (%2) values (?)").arg(table, column), {value(s)});
            break;
        case 1:
            run(QStringLiteral("insert into %1 select * from %1 limit ?").arg(table), {s.next() * 8});
            break;
        case 2:
            run(QStringLiteral("update %1 set %2=? where rowid=?").arg(table, column), {value(s), s.pick(4)});
            break;
        case 3:
            run(QStringLiteral("alter table %1 add column %2 %3").arg(table, column, declarations.at(s.pick(int(declarations.size())))));
            break;
        case 4:
            run(QStringLiteral("alter table %1 drop column %2").arg(table, column));
            break;
        case 5:
            run(structures.at(s.pick(int(structures.size()))));
            break;
        default:
            run(QStringLiteral("delete from %1 where rowid=?").arg(table), {s.pick(4)});
            break;
        }
    }
    q.exec(QStringLiteral("commit"));
    q.finish();
    db.close();
}

// Empties what an import writes, so that every input starts from the same data file.
void clearImported(QSqlDatabase db)
{
    QSqlQuery q(db);
    for (const char *table : {"CKTypeTable", "ckControl", "DMTable", "PendingFile"})
        q.exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
    QDir images(dataDirectory().imageDir());
    for (const QString &f : images.entryList(QDir::Files | QDir::Hidden))
        images.remove(f);
}

// An import leaves every chosen template with its picture, or nothing at all.
void checkAllOrNothing(QSqlDatabase db, const templates::PackageImporter &importer, const templates::TransferCount &count)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select count(*) from CKTypeTable")) || !q.next())
        __builtin_trap();
    if (q.value(0).toInt() != count.done || (count.done > 0 && importer.imported().isEmpty()))
        __builtin_trap();
    for (const templates::ImportedTemplate &t : importer.imported())
        if (t.id != 0 && (!q.exec(QStringLiteral("select count(*) from CKTypeTable where CheckTypeID=%1").arg(t.id))
                          || !q.next() || q.value(0).toInt() != 1))
            __builtin_trap();
    for (const QString &f : QDir(dataDirectory().imageDir()).entryList(QDir::Files | QDir::Hidden))
        if (f.startsWith(QLatin1Char('.')))
            __builtin_trap(); // a pending picture left behind
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Pictures are decoded by Qt's image plugins, which an application finds.
    static QCoreApplication app(*argc, *argv);
    // A data file with the program's tables, a field of each kind and no template, to import into.
    const store::DataDirectory dir = dataDirectory();
    QDir().mkpath(dir.root() + QStringLiteral("Data"));
    QFile::remove(dir.dataFile());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), dataConnection);
    db.setDatabaseName(dir.dataFile());
    if (!db.open() || !store::createMissingTables(db, store::dataFileTables()).isEmpty())
        __builtin_trap();
    QSqlQuery q(db);
    for (const char *kind : {"快递单", "普通发票收据", "国际货运发票", "出口商品发票", "测试单"})
        if (!q.exec(QStringLiteral("insert into NameDict (CheckTypeName,CtlName,CtlLabel) values ('%1','ZDSKR','收件人')")
                        .arg(QString::fromUtf8(kind))))
            __builtin_trap();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString path = QStringLiteral("/dev/shm/moque-fuzz-%1.tpk").arg(getpid());
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    if (input.startsWith(QByteArray("SQLite format 3\0", 16))) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(input) != input.size())
            return 0;
    } else {
        Script script(data, size);
        buildPackage(path, script);
        QSqlDatabase::removeDatabase(buildConnection);
    }
    templates::PackageReader package;
    if (!package.open(path)) {
        if (package.errorText().isEmpty())
            __builtin_trap(); // a refusal always says why
        return 0;
    }
    for (const templates::PackageEntry &entry : package.entries())
        package.pictureBytes(entry);
    QSqlDatabase db = QSqlDatabase::database(dataConnection);
    QuietDialogs dialogs;
    templates::PackageImporter importer(db, dialogs, dataDirectory());
    const templates::TransferCount count = importer.importTemplates(package, package.fullNames().mid(0, 8), true);
    checkAllOrNothing(db, importer, count);
    clearImported(db);
    return 0;
}
