// A new data directory: every table and column of the data file and of the
// package skeleton, Config.ini, and the default data written into the new file.

#include "store/Schema.h"
#include "support/TestData.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace moque;

namespace {

struct ColumnInfo
{
    QString name;
    QString type;
    bool primaryKey = false;
    QString defaultValue;
};

QList<ColumnInfo> tableInfo(QSqlDatabase db, const QString &table)
{
    QList<ColumnInfo> cols;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table)))
        return cols;
    while (q.next())
        cols << ColumnInfo{q.value(1).toString(), q.value(2).toString(), q.value(5).toInt() > 0,
                           q.value(4).toString()};
    return cols;
}

// Keeps tableInfo's declared order, so callers can compare the result with an ordered list.
QStringList columnNames(QSqlDatabase db, const QString &table)
{
    QStringList names;
    for (const ColumnInfo &c : tableInfo(db, table))
        names << c.name;
    return names;
}

// Both ends are included: numbered("自定义", 1, 5) gives 自定义1 to 自定义5, and from > to gives an empty
// list.
QStringList numbered(const QString &stem, int from, int to)
{
    QStringList names;
    for (int i = from; i <= to; ++i)
        names << stem + QString::number(i);
    return names;
}

// A database file opened on a connection of its own for the test's duration.
class FileConnection
{
public:
    // A UUID names the connection, so several connections to the same file, or a skeleton and a
    // copy, can be open together.
    explicit FileConnection(const QString &path)
        : m_name(QUuid::createUuid().toString())
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.open();
    }
    // Owners must destroy their QSqlQuery objects before this runs; defaults does so by declaring
    // its query after the connection.
    ~FileConnection()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    // Passing false looks up the connection without trying to open it again.
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
};

} // namespace

class TestSchema : public QObject
{
    Q_OBJECT

private:
    // One data directory for every slot, made in initTestCase; slots run in the order declared and
    // see each other's leftover rows.
    test::TestData m_data;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_data.open()); }

    void filesOfNewDirectory_data()
    {
        QTest::addColumn<QString>("path");
        // Paths are relative to m_data.root().
        QTest::newRow("data file") << "Data/EPData.ini";
        QTest::newRow("package skeleton") << "Data/Template.a01";
        QTest::newRow("settings file") << "Config.ini";
        QTest::newRow("splash picture") << "Image/Sys_boot.jpg";
        QTest::newRow("background picture") << "Image/sys_bg.jpg";
        QTest::newRow("cache folder") << "Temp/CheckIni";
    }
    void filesOfNewDirectory()
    {
        QFETCH(QString, path);
        QVERIFY2(QFileInfo::exists(m_data.root() + path), qPrintable(path));
        // The data file was made in this run, not found already present.
        QVERIFY(m_data.core->createdDataFile());
        // No ".new" file remains next to the data file or the skeleton after they have been made.
        QVERIFY(!QFileInfo::exists(m_data.root() + QStringLiteral("Data/EPData.ini.new")));
        QVERIFY(!QFileInfo::exists(m_data.root() + QStringLiteral("Data/Template.a01.new")));
    }

    void dataFileHasEveryTable()
    {
        // Only presence is checked, so extra tables do not fail here.
        const QStringList expected{
            "CKTypeTable", "ckControl", "NameDict", "DMTable", "DMTable2", "coins", "configtable", "UserTable",
            "CKPersonalInfoTable", "ClassPerson", "Products", "DataSaleDetail", "ReceiverList", "MatchColumn",
            "DataKDDTable", "DataCheckReceipt", "DataCheckIntel", "DataCKSPTable"};
        const QStringList tables = m_data.db().tables();
        for (const QString &t : expected)
            QVERIFY2(tables.contains(t), qPrintable(t));
    }

    // Every column the store describes exists, in the order described.
    void everyDescribedColumnExists_data()
    {
        QTest::addColumn<bool>("package");
        QTest::addColumn<QString>("table");
        for (const store::TableDef &t : store::dataFileTables())
            QTest::newRow(qPrintable(t.name)) << false << t.name;
        for (const store::TableDef &t : store::packageTables())
            QTest::newRow(qPrintable(t.name)) << true << t.name;
    }
    void everyDescribedColumnExists()
    {
        QFETCH(bool, package);
        QFETCH(QString, table);
        // findTable returns null for a name that is not described, which the QVERIFY turns into a
        // failure.
        const store::TableDef *def = store::findTable(package ? store::packageTables() : store::dataFileTables(), table);
        QVERIFY(def);
        FileConnection skeleton(m_data.core->dir().packageSkeleton());
        // Compares with the store's own column list, so this test alone cannot catch a wrong
        // description; fullColumnLists pins some tables down by hand.
        QCOMPARE(columnNames(package ? skeleton.db() : m_data.db(), table), def->columnNames());
    }

    void fullColumnLists_data()
    {
        QTest::addColumn<bool>("package");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");
        QTest::newRow("MatchColumn") << false << "MatchColumn"
                                     << QStringList{"Id", "MatchType", "ItemName", "SourceName", "ShowOrd"};
        QTest::newRow("CKTypeTable")
            << false << "CKTypeTable"
            << QStringList{"CheckTypeID", "TypeName",  "TypeFirstName", "TypeDescribe", "XMove",       "YMove",
                           "THeight",     "TWidth",    "PWidth",        "PHeight",      "HVPrint",     "ImgFile",
                           "Visiable",    "IsDefault", "IsCommon",      "ShowOrd",      "CheckBoxs",   "IniFile",
                           "InputBgColor", "InputFtColor", "PreImgURL"};
        QTest::newRow("UserTable") << false << "UserTable"
                                   << QStringList{"ID", "UserName", "Passwd", "RoleName", "lastlogin", "Remark"};
        QStringList kdd{"流水号",   "模板种类", "备注",     "寄件单位", "寄件地址",   "寄件国家", "始发站",
                        "寄件省",   "寄件市县", "寄件镇区", "寄件联系人", "寄件电话", "寄方手机", "寄方邮编",
                        "寄件日期", "寄件时间", "收件单位", "收件地址",   "目的站",   "收件国家", "收件省",
                        "收件市县", "收件镇区", "收件联系人", "收件电话", "收方手机", "收方邮编", "物品内容",
                        "件数",     "重量",     "总费用",   "快递帐号",   "快递单号", "其他选项", "代收金额",
                        "体积",     "手续费",   "保价金额", "保价费",     "运费",     "加急费",   "包装费",
                        "送货费",   "其他费",   "金额大写1"};
        // 45 named columns plus 自定义1 to 自定义5 make 50, the same count historyKeyColumns expects for
        // DataKDDTable.
        kdd << numbered(QStringLiteral("自定义"), 1, 5);
        QTest::newRow("DataKDDTable") << false << "DataKDDTable" << kdd;
        QTest::newRow("_Config") << true << "_Config" << QStringList{"Id", "DMName", "DMValue", "CheckTypeId"};
        QTest::newRow("_CKTypeTable")
            << true << "_CKTypeTable"
            << QStringList{"CheckTypeID", "TypeName", "TypeFirstName", "TypeDescribe", "XMove",   "YMove",
                           "THeight",     "TWidth",   "HVPrint",       "ImgFile",      "Visiable", "CheckBoxs",
                           "IsCommon",    "ShowOrd",  "IsDefault",     "PWidth",       "PHeight", "Img_Bytes",
                           "Ini_Text"};
        QTest::newRow("_ckControl")
            << true << "_ckControl"
            << QStringList{"CheckTypeID", "CtlName",  "CtlCName",    "CtlType",     "CtlX",          "CtlY",
                           "CtlH",        "CtlW",     "CtlLH",       "SrcX",        "SrcY",          "SrcH",
                           "SrcW",        "NeedPrint", "NeedShow",   "CtlFontName", "CtlFontSize",   "BreakFontSize",
                           "Bold",        "Italic",   "UnderLine",   "FitParam",    "BreakNum",      "InitValue",
                           "ShowOrd",     "CtlFontColor", "Align"};
    }
    void fullColumnLists()
    {
        QFETCH(bool, package);
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        FileConnection skeleton(m_data.core->dir().packageSkeleton());
        QCOMPARE(columnNames(package ? skeleton.db() : m_data.db(), table), columns);
    }

    // The numbered line-item columns end where each bill kind's form ends.
    void historyLineItems_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("present");
        QTest::addColumn<QString>("absent");
        // In each "last" row, present is the last numbered column and absent is the next number,
        // so one column too many or too few shows up.
        QTest::newRow("receipt last item") << "DataCheckReceipt" << "金额5" << "金额6";
        QTest::newRow("receipt last custom") << "DataCheckReceipt" << "自定义10" << "自定义11";
        QTest::newRow("receipt seller") << "DataCheckReceipt" << "销货方名称" << "购方单位";
        QTest::newRow("freight last item") << "DataCheckIntel" << "收费内容6" << "收费内容7";
        // Pairs of this kind check that columns belonging to another bill kind's form are not in
        // this table.
        QTest::newRow("freight no seller") << "DataCheckIntel" << "顾客税号" << "销货方名称";
        QTest::newRow("freight no customer address") << "DataCheckIntel" << "顾客名称" << "顾客地址";
        QTest::newRow("freight no customer phone") << "DataCheckIntel" << "开票人" << "顾客电话";
        QTest::newRow("export last item") << "DataCKSPTable" << "离岸价7" << "离岸价8";
        QTest::newRow("export last custom") << "DataCKSPTable" << "自定义3" << "自定义4";
        QTest::newRow("export ticks") << "DataCKSPTable" << "勾选项" << "其他选项";
        QTest::newRow("waybill last custom") << "DataKDDTable" << "自定义5" << "自定义6";
    }
    void historyLineItems()
    {
        QFETCH(QString, table);
        QFETCH(QString, present);
        QFETCH(QString, absent);
        const QStringList cols = columnNames(m_data.db(), table);
        QVERIFY2(cols.contains(present), qPrintable(present));
        QVERIFY2(!cols.contains(absent), qPrintable(absent));
    }

    void historyKeyColumns_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("columnCount");
        // These totals include 流水号 and every numbered column, so a column added to or lost from
        // any of the four tables changes the count.
        QTest::newRow("DataKDDTable") << "DataKDDTable" << 50;
        QTest::newRow("DataCheckReceipt") << "DataCheckReceipt" << 68;
        QTest::newRow("DataCheckIntel") << "DataCheckIntel" << 66;
        QTest::newRow("DataCKSPTable") << "DataCKSPTable" << 80;
    }
    void historyKeyColumns()
    {
        QFETCH(QString, table);
        QFETCH(int, columnCount);
        const QList<ColumnInfo> cols = tableInfo(m_data.db(), table);
        QCOMPARE(cols.size(), columnCount);
        QCOMPARE(cols[0].name, QStringLiteral("流水号"));
        QVERIFY(cols[0].primaryKey);
        // An INTEGER primary key in SQLite is the rowid itself, so 流水号 is filled in when an insert
        // leaves it out.
        QCOMPARE(cols[0].type, QStringLiteral("INTEGER"));
        QVERIFY(columnNames(m_data.db(), table).contains(QStringLiteral("模板种类")));
        QVERIFY(columnNames(m_data.db(), table).contains(QStringLiteral("备注")));

        // The serial number counts from 1 and is never reused after a delete.
        QVERIFY(m_data.exec(QStringLiteral("insert into %1 (模板种类) values (?)").arg(table), {QStringLiteral("a")}));
        // The insert gives no 流水号, so 1 is expected only if the table has never held a row.
        QCOMPARE(m_data.scalar(QStringLiteral("select max(流水号) from %1").arg(table)).toInt(), 1);
        QVERIFY(m_data.exec(QStringLiteral("delete from %1").arg(table)));
        QVERIFY(m_data.exec(QStringLiteral("insert into %1 (模板种类) values (?)").arg(table), {QStringLiteral("b")}));
        // After the delete the table is empty, yet the new row gets 2. That rules out a plain
        // rowid key, which would hand out 1 again for an empty table.
        QCOMPARE(m_data.scalar(QStringLiteral("select max(流水号) from %1").arg(table)).toInt(), 2);
        // Deleted again so that emptyTablesOfNewFile, which runs later, still counts 0 rows.
        QVERIFY(m_data.exec(QStringLiteral("delete from %1").arg(table)));
    }

    void fixedWidthsAndKinds_data()
    {
        QTest::addColumn<bool>("package");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("columnName");
        QTest::addColumn<QString>("type");
        // Each row is named "table.column", for example "MatchColumn.ShowOrd".
        const auto row = [](bool package, const char *table, const char *col, const char *type) {
            QTest::addRow("%s.%s", table, col) << package << QString::fromUtf8(table) << QString::fromUtf8(col)
                                               << QString::fromUtf8(type);
        };
        row(false, "MatchColumn", "MatchType", "VARCHAR(50)");
        row(false, "MatchColumn", "ItemName", "VARCHAR(50)");
        row(false, "MatchColumn", "SourceName", "VARCHAR(200)");
        row(false, "MatchColumn", "ShowOrd", "INTEGER");
        row(false, "CKTypeTable", "CheckTypeID", "INTEGER");
        row(false, "CKTypeTable", "TypeFirstName", "VARCHAR(50)");
        row(false, "CKTypeTable", "IsCommon", "VARCHAR(10)");
        row(false, "CKTypeTable", "IniFile", "VARCHAR(50)");
        row(false, "ckControl", "CtlType", "VARCHAR(30)");
        row(false, "ckControl", "InitValue", "VARCHAR(80)");
        row(false, "ckControl", "CtlX", "INTEGER");
        row(false, "NameDict", "CtlData", "VARCHAR(100)");
        row(false, "NameDict", "CtlType", "VARCHAR(20)");
        // Dates and times are declared TEXT, so SQLite gives them text affinity.
        row(false, "UserTable", "lastlogin", "TEXT");
        row(false, "ReceiverList", "体积", "VARCHAR(50)");
        row(false, "ReceiverList", "代收金额", "VARCHAR(30)");
        row(false, "ReceiverList", "其他费", "VARCHAR(50)");
        row(false, "ReceiverList", "金额大写1", "VARCHAR(50)");
        row(false, "ReceiverList", "自定义5", "VARCHAR(50)");
        row(false, "DataKDDTable", "代收金额", "VARCHAR(30)");
        row(false, "DataKDDTable", "体积", "VARCHAR(50)");
        row(false, "DataKDDTable", "送货费", "VARCHAR(50)");
        row(false, "DataKDDTable", "金额大写1", "VARCHAR(50)");
        row(false, "DataKDDTable", "自定义1", "VARCHAR(50)");
        row(false, "DataKDDTable", "寄件日期", "TEXT");
        row(false, "DataCheckReceipt", "出票日期", "TEXT");
        row(false, "DataCheckIntel", "出票日期", "TEXT");
        row(false, "DataCKSPTable", "出票日期", "TEXT");
        row(false, "coins", "顺序", "INTEGER");
        row(false, "CKPersonalInfoTable", "排序", "INTEGER");
        // The skeleton's InitValue is VARCHAR(60), while the data file's ckControl declares
        // VARCHAR(80); each file is checked on its own.
        row(true, "_ckControl", "InitValue", "VARCHAR(60)");
        row(true, "_ckControl", "CtlType", "VARCHAR(30)");
        row(true, "_Config", "DMName", "VARCHAR(50)");
        row(true, "_Config", "DMValue", "VARCHAR(200)");
        row(true, "_CKTypeTable", "Img_Bytes", "BLOB");
    }
    // A separate slot. With TEXT affinity, SQLite keeps "20240305" as text; a column with numeric
    // affinity would store it as the integer 20240305 and typeof would answer integer.
    void datesStayText()
    {
        // A date typed without separators must not turn into a number.
        QVERIFY(m_data.exec("insert into DataKDDTable (寄件日期) values (?)", {QStringLiteral("20240305")}));
        QCOMPARE(m_data.scalar("select typeof(寄件日期) from DataKDDTable where 寄件日期='20240305'").toString(),
                 QStringLiteral("text"));
        QVERIFY(m_data.exec("delete from DataKDDTable"));
    }

    void fixedWidthsAndKinds()
    {
        QFETCH(bool, package);
        QFETCH(QString, table);
        QFETCH(QString, columnName);
        QFETCH(QString, type);
        FileConnection skeleton(m_data.core->dir().packageSkeleton());
        const QList<ColumnInfo> cols = tableInfo(package ? skeleton.db() : m_data.db(), table);
        // The type is compared exactly as declared, so "varchar(50)" would not match
        // "VARCHAR(50)".
        auto it = std::find_if(cols.begin(), cols.end(), [&](const ColumnInfo &c) { return c.name == columnName; });
        QVERIFY2(it != cols.end(), qPrintable(columnName));
        QCOMPARE(it->type, type);
    }

    // Columns the import copies unquoted into SQL and rows inserted without them carry defaults.
    void defaults_data()
    {
        QTest::addColumn<bool>("package");
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QString>("select");
        QTest::addColumn<QString>("expected");
        // Each row inserts with only one column given and reads back a column that was left out,
        // so the expected text is that column's default.
        QTest::newRow("ckControl SrcW") << false << "insert into ckControl (CheckTypeID) values (900)"
                                        << "select SrcW from ckControl where CheckTypeID=900" << "50";
        QTest::newRow("ckControl NeedPrint") << false << "insert into ckControl (CheckTypeID) values (901)"
                                             << "select NeedPrint from ckControl where CheckTypeID=901" << "1";
        QTest::newRow("ckControl BreakFontSize") << false << "insert into ckControl (CheckTypeID) values (902)"
                                                 << "select BreakFontSize from ckControl where CheckTypeID=902"
                                                 << "7";
        QTest::newRow("MatchColumn ShowOrd") << false << "insert into MatchColumn (ItemName) values ('x1')"
                                             << "select ShowOrd from MatchColumn where ItemName='x1'" << "0";
        QTest::newRow("coins order") << false << "insert into coins (币种) values ('x2')"
                                     << "select 顺序 from coins where 币种='x2'" << "0";
        QTest::newRow("_ckControl CtlX") << true << "insert into _ckControl (CtlName) values ('x3')"
                                         << "select CtlX from _ckControl where CtlName='x3'" << "0";
        QTest::newRow("_ckControl Bold") << true << "insert into _ckControl (CtlName) values ('x4')"
                                         << "select Bold from _ckControl where CtlName='x4'" << "0";
        // In the empty skeleton copy, the first row is expected to get Id 1.
        QTest::newRow("_Config id") << true << "insert into _Config (DMName) values ('x5')"
                                    << "select Id from _Config where DMName='x5'" << "1";
    }
    void defaults()
    {
        QFETCH(bool, package);
        QFETCH(QString, insert);
        QFETCH(QString, select);
        QFETCH(QString, expected);
        // A copy of the file, so that the default data stays as written for the other tests.
        QTemporaryDir tmp;
        const QString copy = tmp.filePath(QStringLiteral("copy.db"));
        // Copies whichever file the row names; the QTemporaryDir deletes the copy when the test
        // ends.
        QVERIFY(QFile::copy(package ? m_data.core->dir().packageSkeleton() : m_data.core->dir().dataFile(), copy));
        // Declared before q, so q is destroyed first and the connection can close cleanly.
        FileConnection connection(copy);
        QSqlQuery q(connection.db());
        QVERIFY(q.exec(insert));
        QVERIFY(q.exec(select));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), expected);
    }

    void packageSkeletonIsEmpty()
    {
        FileConnection skeleton(m_data.core->dir().packageSkeleton());
        // The skeleton is expected to have its tables, even though they hold no rows.
        QCOMPARE(skeleton.db().tables(QSql::Tables).contains(QStringLiteral("_CKTypeTable")), true);
        for (const char *table : {"_CKTypeTable", "_ckControl", "_Config"}) {
            QSqlQuery q(skeleton.db());
            QVERIFY(q.exec(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 0);
        }
        // The package skeleton holds none of the data file's tables.
        QVERIFY(!skeleton.db().tables().contains(QStringLiteral("CKTypeTable")));
    }

    // --- default data ---

    void fieldDictionaryOfEachKind_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *k : {"快递单", "普通发票收据", "国际货运发票", "出口商品发票"})
            QTest::newRow(k) << QString::fromUtf8(k);
    }
    void fieldDictionaryOfEachKind()
    {
        QFETCH(QString, kind);
        QSqlQuery q(m_data.db());
        q.prepare(QStringLiteral("select CtlName, CtlLabel, CtlType from NameDict where CheckTypeName=?"));
        q.bindValue(0, kind);
        QVERIFY(q.exec());
        QHash<QString, QPair<QString, QString>> fields;
        QStringList duplicates;
        int rows = 0;
        while (q.next()) {
            ++rows;
            const QString name = q.value(0).toString();
            // Every field name is stored upper case.
            QCOMPARE(name, name.toUpper());
            QVERIFY2(!name.trimmed().isEmpty(), qPrintable(kind));
            // Repeated names are collected rather than failing at the first one, so the message
            // lists them all.
            if (fields.contains(name))
                duplicates << name;
            fields.insert(name, {q.value(1).toString(), q.value(2).toString()});
        }
        QVERIFY2(duplicates.isEmpty(), qPrintable(duplicates.join(QLatin1Char(','))));
        // More than 13 rows means each kind has text fields besides its 13 check boxes.
        QVERIFY(rows > 13);
        // Check boxes DEFCHECK0 to DEFCHECK12 carry the labels 勾选0 to 勾选12.
        for (int i = 0; i <= 12; ++i) {
            const QString name = QStringLiteral("DEFCHECK%1").arg(i);
            QVERIFY2(fields.contains(name), qPrintable(name));
            QCOMPARE(fields[name].first, QStringLiteral("勾选%1").arg(i));
            QCOMPARE(fields[name].second, QStringLiteral("CHECKBOX"));
        }
        // Every other field is a text field.
        int checkBoxes = 0;
        for (const auto &f : std::as_const(fields))
            checkBoxes += f.second == QLatin1String("CHECKBOX");
        // Exactly 13 check boxes among the unique names means that no field apart from DEFCHECK0
        // to DEFCHECK12 is a check box.
        QCOMPARE(checkBoxes, 13);
    }

    void matchColumnRows()
    {
        // Entries are in Id order; the list holds 加急费 twice, so the check requires two identical
        // rows at those two places.
        const QList<QPair<QString, QString>> expected{
            {"联系人", "联系人,收件人姓名,收货人,收件联系人,*姓名*,name,fullname,收件人,收货人名称,收件人名称"},
            {"单位全称", "会员ID,买家会员名,全称,单位全称,收件单位,收件公司,收货公司,公司,公司名称,单位名称,企业名称"},
            {"电话", "收件电话,固定电话,联系方式,联系电话,座机,*电话*"},
            {"手机", "收件手机,Mobile,移动电话,*手机*"},
            {"地址", "收件地址,*地址*,address,街道"},
            {"省", "省,省份,所在省,所在省份,收货省份,收件省份,省/直辖市,州,Province"},
            {"市", "市,县市,城市,二级区划,city,所在市,所在城市,收货城市,收件城市,地级市"},
            {"镇区", "镇区,区县,三级区划,区镇,区,县区,所在区,所在区县,区/县,县/区,区域,收货区县,收件区县,district"},
            {"银行账号", "账号,银行账号,开户行账号,帐号"},
            {"开户银行", "开户行,开户银行,银行名称,银行"},
            {"物品内容", "物品内容,内件说明,商品名称,宝贝名称,宝贝标题,商品,选购商品,商品标题"},
            {"重量", "重量,计费重量,weight"},
            {"国家", "国家,country"},
            {"邮编", "邮编,邮政编码,收货邮编,收件邮编,postcode,zip"},
            {"备注", "备注,买家留言,买家备注,留言"},
            {"目的站", "目的地,目的站,城市"},
            {"件数", "件数,数量,商品数量,商品数量(件),宝贝总数量,购买数量,订购数量"},
            {"费用", "费用,总费用,费用合计"},
            {"订单号", "订单编号,订单号,订单ID,主订单编号,主订单号"},
            {"会员ID", "QQ,旺旺,会员ID,客户编号,下单帐号,下单账号"},
            {"保价金额", "保价金额,声明价值,保险金额"},
            {"保价费", "保价费,保险费"},
            {"运费", "运费,运输费"},
            {"加急费", "加急费"},
            {"加急费", "加急费"},
            {"包装费", "包装费"},
            {"体积", "体积"},
            {"代收金额", "代收金额,代收金额小写,代收款"},
            {"手续费", "手续费,代收费"},
            {"金额大写1", "金额大写1,金额"},
            {"自定义3", "自定义3"},
            {"自定义4", "自定义4"},
            {"自定义5", "自定义5"},
            {"助记码", "助记码"},
            {"批打分组", "分组,批打分组,导入分组"}};
        QSqlQuery q(m_data.db());
        QVERIFY(q.exec(QStringLiteral("select Id, MatchType, ItemName, SourceName, ShowOrd from MatchColumn order by Id")));
        int i = 0;
        while (q.next()) {
            QVERIFY2(i < expected.size(), "more MatchColumn rows than expected");
            // Ids must run 1, 2, 3 … with no gaps, matching the list's positions.
            QCOMPARE(q.value(0).toInt(), i + 1);
            QCOMPARE(q.value(1).toString(), QStringLiteral("收件信息导入"));
            QCOMPARE(q.value(2).toString(), expected[i].first);
            QCOMPARE(q.value(3).toString(), expected[i].second);
            QCOMPARE(q.value(4).toInt(), 0);
            ++i;
        }
        // The loop catches extra rows, and this count of 35 catches rows that are missing.
        QCOMPARE(i, 35);
    }

    void currencies_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *c : {"人民币", "美元", "欧元", "港币", "日元", "英镑"})
            QTest::newRow(c) << QString::fromUtf8(c);
    }
    void currencies()
    {
        QFETCH(QString, name);
        // Exactly one row per currency, and its abbreviation is not empty.
        QCOMPARE(m_data.scalar(QStringLiteral("select count(*) from coins where 币种=?"), {name}).toInt(), 1);
        QVERIFY(!m_data.scalar(QStringLiteral("select 缩写 from coins where 币种=?"), {name}).toString().isEmpty());
    }

    void currencyNamesUniqueAndRmbFirst()
    {
        QCOMPARE(m_data.scalar(QStringLiteral("select count(*) - count(distinct 币种) from coins")).toInt(), 0);
        // The highest 顺序 belongs to 人民币, so sorting by 顺序 descending puts it first.
        QCOMPARE(m_data.scalar(QStringLiteral("select 币种 from coins order by 顺序 desc limit 1")).toString(),
                 QStringLiteral("人民币"));
    }

    void provincesAndCities_data()
    {
        QTest::addColumn<QString>("province");
        QTest::addColumn<QString>("city");
        QTest::newRow("广东省") << "广东省" << "深圳市";
        QTest::newRow("浙江省") << "浙江省" << "杭州市";
        QTest::newRow("新疆") << "新疆维吾尔自治区" << "乌鲁木齐市";
        // An empty city means only the province's presence is checked.
        QTest::newRow("台湾省") << "台湾省" << QString();
        QTest::newRow("香港") << "香港特别行政区" << QString();
        QTest::newRow("澳门") << "澳门特别行政区" << QString();
    }
    void provincesAndCities()
    {
        QFETCH(QString, province);
        QFETCH(QString, city);
        // Both codes are trimmed before comparing, so spaces stored around a code do not matter.
        QVERIFY(m_data.scalar(QStringLiteral("select count(*) from DMTable2 where 类型='省市' and trim(一级代码)=?"),
                              {province})
                    .toInt()
                > 0);
        if (!city.isEmpty())
            QCOMPARE(m_data.scalar(QStringLiteral("select count(*) from DMTable2 where 类型='省市' and "
                                                  "trim(一级代码)=? and trim(二级代码)=?"),
                                   {province, city})
                         .toInt(),
                     1);
    }

    void thirtyFourProvinces()
    {
        // Counted after trimming, so a name stored with and without padding counts once.
        QCOMPARE(m_data.scalar(QStringLiteral("select count(distinct trim(一级代码)) from DMTable2 where 类型='省市'"))
                     .toInt(),
                 34);
        // No city is listed under two provinces of the same name twice.
        QCOMPARE(m_data.scalar(QStringLiteral("select count(*) from (select 一级代码, 二级代码 from DMTable2 where "
                                              "类型='省市' group by 一级代码, 二级代码 having count(*) > 1)"))
                     .toInt(),
                 0);
    }

    void dropDownDictionaries_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *n : {"物品内容", "备注", "始发站"})
            QTest::newRow(n) << QString::fromUtf8(n);
    }
    void dropDownDictionaries()
    {
        QFETCH(QString, name);
        // Shared drop-down lists are stored with CheckTypeId 0.
        QVERIFY(m_data.scalar(QStringLiteral("select count(*) from DMTable where CheckTypeId=0 and DMName=?"), {name})
                    .toInt()
                > 0);
    }

    void systemOptions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::newRow("login") << "进入系统需验证" << "no";
        QTest::newRow("printer dialog") << "打印前弹出打印机设置" << "no";
        QTest::newRow("default issuer") << "启用默认出票人" << "yes";
        QTest::newRow("background") << "启用系统背景" << "yes";
        // An empty expected value; systemOptions also requires that it be stored as text, not
        // NULL.
        QTest::newRow("default printer") << "DefaultPrinter" << QStringLiteral("");
        QTest::newRow("panel date") << "HideADPanelDate" << QStringLiteral("");
        QTest::newRow("excel") << "MS EXCEL FIRST" << "0";
    }
    void systemOptions()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        // Exactly one row per option name, so the cvalue read next cannot come from a duplicate.
        QCOMPARE(m_data.scalar(QStringLiteral("select count(*) from configtable where cname=?"), {name}).toInt(), 1);
        const QVariant stored = m_data.scalar(QStringLiteral("select cvalue from configtable where cname=?"), {name});
        QCOMPARE(stored.toString(), value);
        // An empty option is empty text, not NULL.
        QVERIFY(!stored.isNull());
    }

    void versionOptionIsSet()
    {
        // The version option must hold some value; which value is not checked.
        QVERIFY(!m_data.scalar(QStringLiteral("select cvalue from configtable where cname='version'"))
                     .toString()
                     .isEmpty());
    }

    void administratorWithEmptyPassword()
    {
        // The new file has exactly one user, so the name and password reads below cannot pick up
        // another row.
        QCOMPARE(m_data.scalar(QStringLiteral("select count(*) from UserTable")).toInt(), 1);
        QCOMPARE(m_data.scalar(QStringLiteral("select UserName from UserTable")).toString(), QStringLiteral("管理员"));
        const QVariant password = m_data.scalar(QStringLiteral("select Passwd from UserTable"));
        // The password is an empty string, not NULL.
        QVERIFY(!password.isNull());
        QCOMPARE(password.toString(), QString());
    }

    void emptyTablesOfNewFile_data()
    {
        QTest::addColumn<QString>("table");
        // Tables that begin empty; slots that wrote to DataKDDTable and the history tables deleted
        // those rows before this runs.
        for (const char *t : {"CKPersonalInfoTable", "ClassPerson", "Products", "DataSaleDetail", "ReceiverList",
                              "DataKDDTable", "DataCheckReceipt", "DataCheckIntel", "DataCKSPTable"})
            QTest::newRow(t) << QString::fromUtf8(t);
    }
    void emptyTablesOfNewFile()
    {
        QFETCH(QString, table);
        QCOMPARE(m_data.scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(TestSchema)
#include "test_schema.moc"
