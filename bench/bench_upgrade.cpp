// Upgrades an older data file holding 100,000 waybills and 10,000 batch print
// recipients to this version's structure, and times the check, the backup and
// the upgrade. Target: under 5 s in all.

#include "BenchDialogs.h"
#include "app/AppCore.h"
#include "app/AppVersion.h"
#include "store/DataFileBackup.h"
#include "store/Schema.h"
#include "templates/DatabaseUpgrade.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUuid>

using namespace moque;

namespace {

// These sizes set how much data the upgrade has to carry across.
constexpr int waybillCount = 100000;
constexpr int receiverCount = 10000;

// The columns earlier versions lacked, as their tables had them.
const QList<std::pair<QString, QStringList>> droppedColumns{
    {QStringLiteral("ckControl"),
     {"CtlLH", "CtlH", "CtlW", "NeedShow", "NeedPrint", "SrcX", "SrcY", "SrcW", "SrcH", "CtlType", "InitValue"}},
    {QStringLiteral("NameDict"), {"CtlData", "CtlType"}},
    {QStringLiteral("CKTypeTable"), {"IsCommon", "PWidth", "PHeight", "IniFile", "TypeFirstName"}},
    {QStringLiteral("ReceiverList"),
     {"体积", "代收金额", "手续费", "保价金额", "保价费", "运费", "加急费", "包装费", "送货费", "其他费", "金额大写1",
      "自定义3", "自定义4", "自定义5"}},
    {QStringLiteral("DataKDDTable"),
     {"体积", "代收金额", "手续费", "保价金额", "保价费", "运费", "加急费", "包装费", "送货费", "其他费", "金额大写1",
      "自定义1", "自定义2", "自定义3", "自定义4", "自定义5"}},
};

// Prints the failing statement with its error and returns false, so callers can chain steps with
// && and stop at the first failure.
bool run(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    QTextStream(stderr) << sql << ": " << q.lastError().text() << Qt::endl;
    return false;
}

// The table as an earlier version had it: without the given columns, rows kept.
bool dropColumns(QSqlDatabase db, const QString &table, const QStringList &drop)
{
    // The copy is named "<table>_kept" and takes the current definition minus the dropped columns,
    // compared case-insensitively; rows must be copied before the original is dropped, and the
    // copy takes the original name last.
    const store::TableDef *def = store::findTable(store::dataFileTables(), table);
    store::TableDef kept{def->name + QStringLiteral("_kept"), {}};
    for (const store::ColumnDef &c : def->columns)
        if (!drop.contains(c.name, Qt::CaseInsensitive))
            kept.columns << c;
    const QString names = kept.columnNames().join(QLatin1Char(','));
    return run(db, kept.createStatement())
           && run(db, QStringLiteral("insert into %1 (%2) select %2 from %3").arg(kept.name, names, def->name))
           && run(db, QStringLiteral("drop table ") + def->name)
           && run(db, QStringLiteral("alter table %1 rename to %2").arg(kept.name, def->name));
}

// All rows go in one transaction with one prepared statement reused per table, binding values by
// position; for i = 12345 the phone is "13800002345" (12345 % 10000 padded to four digits) and the
// number is "SF100012345".
bool fill(QSqlDatabase db)
{
    db.transaction();
    QSqlQuery waybill(db);
    waybill.prepare(QStringLiteral("insert into DataKDDTable (模板种类,寄件单位,收件单位,收件地址,收件联系人,收件电话,"
                                   "物品内容,件数,总费用,快递单号) values (?,?,?,?,?,?,?,?,?,?)"));
    for (int i = 0; i < waybillCount; ++i) {
        for (const QVariant &v : QVariantList{QStringLiteral("快递单"), QStringLiteral("我方贸易有限公司%1部").arg(i % 5),
                                              QStringLiteral("客户公司%1有限公司").arg(i % 2000),
                                              QStringLiteral("某某省某某市某某路%1号").arg(i % 700),
                                              QStringLiteral("联系人%1").arg(i % 2000),
                                              QStringLiteral("1380000%1").arg(i % 10000, 4, 10, QLatin1Char('0')),
                                              QStringLiteral("文件资料"), QString::number(1 + i % 5),
                                              QString::number(10 + i % 90), QStringLiteral("SF%1").arg(100000000 + i)})
            waybill.addBindValue(v);
        // Stops at the first row that fails, and main then reports that the old file could not be
        // prepared.
        if (!waybill.exec())
            return false;
    }
    QSqlQuery receiver(db);
    receiver.prepare(QStringLiteral("insert into ReceiverList (全称,联系人,手机,地址,内件说明) values (?,?,?,?,?)"));
    // Every recipient gets distinct values; i = 7 gives the phone "13912340007".
    for (int i = 0; i < receiverCount; ++i) {
        for (const QVariant &v : QVariantList{QStringLiteral("收件公司%1").arg(i), QStringLiteral("收件人%1").arg(i),
                                              QStringLiteral("1391234%1").arg(i, 4, 10, QLatin1Char('0')),
                                              QStringLiteral("某某区某某街%1号").arg(i), QStringLiteral("样品")})
            receiver.addBindValue(v);
        if (!receiver.exec())
            return false;
    }
    return db.commit();
}

// In one transaction, removes the columns listed above, drops MatchColumn, deletes the listed
// NameDict rows of the waybill kind and the configtable row named version.
bool makeOld(QSqlDatabase db)
{
    db.transaction();
    for (const auto &[table, columns] : droppedColumns)
        if (!dropColumns(db, table, columns))
            return false;
    return run(db, QStringLiteral("drop table MatchColumn"))
           && run(db, QStringLiteral("delete from NameDict where CheckTypeName='快递单' and (CtlName like 'DEFCHECK%' "
                                     "or CtlName in ('ZDTIJI','ZDDAISJE','ZDYUNFEE','ZDDEF3','ZDDEF4','ZDDEF5'))"))
           && run(db, QStringLiteral("delete from configtable where cname='version'")) && db.commit();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    BenchDialogs dialogs;
    // Opening on an empty temporary directory writes a data file of the current structure, which
    // fill and makeOld then turn into the older one.
    app::AppCore core{store::DataDirectory(dir.path()), dialogs};
    if (!core.open()) {
        QTextStream(stderr) << "cannot open data: " << core.errorText() << Qt::endl;
        return 1;
    }
    QElapsedTimer timer;
    // Preparation is timed apart and does not count toward the 5 s target.
    timer.start();
    if (!fill(core.db()) || !makeOld(core.db())) {
        QTextStream(stderr) << "cannot prepare the old data file" << Qt::endl;
        return 1;
    }
    out << "prepare " << waybillCount << " waybills, " << receiverCount << " recipients, old structure: "
        << timer.elapsed() << " ms (" << QFile(core.dir().dataFile()).size() / (1024 * 1024) << " MB)" << Qt::endl;

    templates::DatabaseUpgrade upgrade(core.db(), core.dir().packageSkeleton(), app::getAppVersion(2));
    int steps = 0;
    // The progress callback ignores its arguments and only counts how often it is called.
    upgrade.setProgress([&](int, int, const QString &) { ++steps; });
    QElapsedTimer total;
    // total spans the check, the backup and the upgrade, while timer restarts before each so every
    // part prints its own time.
    total.start();
    timer.start();
    const bool needed = upgrade.isNeeded();
    out << "check (needed: " << (needed ? "yes" : "no") << "): " << timer.elapsed() << " ms" << Qt::endl;
    timer.start();
    store::DataFileBackup backup(core.db());
    // The backup result is checked only at the end, so all three times are printed even when a
    // step fails.
    const bool backedUp = backup.make();
    out << "backup: " << timer.elapsed() << " ms" << Qt::endl;
    timer.start();
    const bool ok = upgrade.run();
    out << "upgrade: " << timer.elapsed() << " ms (" << upgrade.changes().size() << " changes, " << steps
        << " progress steps)" << Qt::endl;
    const qint64 ms = total.elapsed();
    out << "total: " << ms << " ms, target under 5000 ms: " << (ms < 5000 ? "met" : "missed") << Qt::endl;
    if (!ok || !backedUp) {
        // The reason comes from the backup when the backup failed, and otherwise from the upgrade.
        QTextStream(stderr) << "upgrade failed: " << (backedUp ? upgrade.message() : backup.cause()) << Qt::endl;
        return 1;
    }
    return 0;
}
