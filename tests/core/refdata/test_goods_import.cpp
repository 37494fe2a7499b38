/*
 * Tests GoodsImport, which reads a sheet whose first row holds titles and inserts each data row
 * into the Products table. The sheet is given either as rows or as a .csv or .xlsx file. Each test
 * starts from a fresh TestData database seeded with the single entry 笔/黑/3, so duplicate checks
 * and the one-entry catalogue left after a failure have something to compare with. Results come
 * back in GoodsImportResult as stored and skipped counts, a message and errors. Duplicate
 * questions are answered from answers queued on the test dialogs, and an optional progress
 * callback can stop the import, which then keeps none of its rows.
 */
#include "refdata/GoodsImport.h"
#include "sheets/XlsxWriter.h"
#include "support/TestData.h"
#include "support/TestFiles.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace moque;
using refdata::GoodsImport;
using refdata::GoodsImportOptions;
using refdata::GoodsImportResult;
using Rows = QList<QStringList>;

class TestGoodsImport : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestData> m_data;

    // Runs a new GoodsImport on the test database; the first row of rows is the title row, and
    // options are default-constructed when omitted.
    GoodsImportResult run(const Rows &rows, GoodsImportOptions options = {})
    {
        return GoodsImport(m_data->db(), m_data->dialogs).importRows(rows, options);
    }
    // Every entry as name|model|price|article|category, by ID.
    QStringList catalogue() const
    {
        QSqlQuery q(m_data->db());
        q.exec(QStringLiteral("select 商品名,规格,单价,货号,分类 from Products order by ID"));
        QStringList entries;
        // Empty columns read back as empty text, which is why the seeded entry shows as 笔|黑|3||.
        while (q.next())
            entries << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                   q.value(3).toString(), q.value(4).toString()}
                           .join(QLatin1Char('|'));
        return entries;
    }

private Q_SLOTS:
    void init()
    {
        // Every test function gets its own database, cleared and seeded with exactly one entry, so
        // the counts checked below start at 1.
        m_data = std::make_unique<test::TestData>();
        QVERIFY(m_data->open());
        QVERIFY(m_data->exec(QStringLiteral("delete from Products")));
        QVERIFY(m_data->exec(QStringLiteral("insert into Products (商品名,规格,单价) values('笔','黑','3')")));
    }

    void header_data()
    {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<bool>("valid");
        // Titles are matched after trimming, and 规格型号 also names the model. 商品名, 规格 and 单价 must
        // all appear before the first empty title, in any order.
        QTest::newRow("the three") << QStringList{"商品名", "规格", "单价"} << true;
        QTest::newRow("规格型号 names the model") << QStringList{" 单价 ", "规格型号", "商品名"} << true;
        QTest::newRow("no price") << QStringList{"商品名", "规格"} << false;
        QTest::newRow("no model") << QStringList{"商品名", "单价"} << false;
        QTest::newRow("titles end at the first empty one") << QStringList{"商品名", "规格", "", "单价"} << false;
    }
    void header()
    {
        QFETCH(QStringList, titles);
        QFETCH(bool, valid);
        // The header row is followed by one data row of x's, one per title. A refused header gives
        // headerFailure() and leaves only the seeded entry.
        const GoodsImportResult result = run({titles, QStringList(titles.size(), QStringLiteral("x"))});
        QCOMPARE(result.valid, valid);
        if (!valid) {
            QCOMPARE(result.message, GoodsImport::headerFailure());
            QCOMPARE(catalogue().size(), 1);
        }
    }

    // The columns go where their titles say; titles the catalogue does not
    // have, and the model's other names, no longer fail every row.
    void columnsByTitle()
    {
        // The new row is stored with its padded texts trimmed, and 品牌型号 fills the model column
        // while 配置参数 is ignored. The all-empty row and 笔/黑, which already exists, make the 2
        // skipped, and the existing entry keeps price 3 instead of 4.
        const GoodsImportResult result =
            run({{"货号", "品牌型号", "商品名", "配置参数", "单价", "分类"},
                 {" A-1 ", "蓝", " 本子 ", "无关", "5.5", "文具"},
                 {"", "", "", "", "", ""},
                 {"A-2", "黑", "笔", "", "4", ""}});
        QVERIFY(result.valid);
        QCOMPARE(result.stored, 1);
        QCOMPARE(result.skipped, 2);
        QCOMPARE(result.message, QStringLiteral("导入完成，共有 1 条导入成功！ 其中跳过了2 条已经存在的记录！"));
        QCOMPARE(catalogue(), (QStringList{"笔|黑|3||", "本子|蓝|5.5|A-1|文具"}));
    }

    void duplicates_data()
    {
        // Both data rows are named 笔: 黑 matches the seeded entry by name and model, 红 by name
        // only. Queued answers of true mean skip, and one question is asked per duplicate. For
        // example, matching by name with ask set asks twice and, both answers being skip, stores
        // 0. The question shows name(model) when the model is part of the match and the name alone
        // otherwise.
        QTest::addColumn<bool>("byNameOnly");
        QTest::addColumn<bool>("ask");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("question");
        QTest::newRow("name and model") << false << false << QList<bool>{} << 1 << "";
        QTest::newRow("name only") << true << false << QList<bool>{} << 0 << "";
        QTest::newRow("asked, skip") << false << true << QList<bool>{true} << 1
                                     << "商品\"笔(黑)\"已经存在,是否跳过？点击\"是\"跳过,点击\"否\"继续添加！";
        QTest::newRow("asked, add all the same") << false << true << QList<bool>{false} << 2
                                                 << "商品\"笔(黑)\"已经存在,是否跳过？点击\"是\"跳过,点击\"否\"继续添加！";
        QTest::newRow("asked by name") << true << true << QList<bool>{true, true} << 0
                                       << "商品\"笔\"已经存在,是否跳过？点击\"是\"跳过,点击\"否\"继续添加！";
    }
    void duplicates()
    {
        QFETCH(bool, byNameOnly);
        QFETCH(bool, ask);
        QFETCH(QList<bool>, answers);
        QFETCH(int, stored);
        QFETCH(QString, question);
        for (const bool answer : answers)
            m_data->dialogs.answers.enqueue(answer);
        const GoodsImportResult result =
            run({{"商品名", "规格", "单价"}, {"笔", "黑", "3"}, {"笔", "红", "3"}}, {byNameOnly, ask});
        QCOMPARE(result.stored, stored);
        // Whatever of the two data rows is not stored counts as skipped.
        QCOMPARE(result.skipped, 2 - stored);
        QCOMPARE(catalogue().size(), 1 + stored);
        if (question.isEmpty()) {
            QVERIFY(m_data->dialogs.shown.isEmpty());
        } else {
            // Only the first question shown is checked, and its caption is fixed text.
            QCOMPARE(m_data->dialogs.shown.first().text, question);
            QCOMPARE(m_data->dialogs.shown.first().caption, QStringLiteral("记录已经存在"));
        }
    }

    void quotesAreText()
    {
        // A single quote and statement-like text in a field are stored as plain text: one row is
        // stored and it reads back exactly as given.
        const GoodsImportResult result =
            run({{"商品名", "规格", "单价"}, {"O'Neil", "1'); delete from Products; --", "2"}});
        QCOMPARE(result.stored, 1);
        QCOMPARE(catalogue().last(), QStringLiteral("O'Neil|1'); delete from Products; --|2||"));
    }

    // A row the catalogue refuses is told as its statement, quotes doubled,
    // and counted as skipped; the rows around it are stored.
    void refusedRowsAreTold()
    {
        // The trigger aborts any insert whose price is x, so only the middle row fails, and it
        // fails at the database.
        QVERIFY(m_data->exec(QStringLiteral("create trigger refuse before insert on Products when new.单价='x' "
                                            "begin select raise(abort, 'refused'); end")));
        const GoodsImportResult result =
            run({{"商品名", "规格", "单价", "单位"}, {"本", "A5", "5", "本"}, {"O'Neil", "1", "x", "只"}, {"尺", "", "2", ""}});
        QCOMPARE(result.stored, 2);
        QCOMPARE(result.skipped, 1);
        QCOMPARE(result.errors.size(), 1);
        // The error begins with Error: and the insert statement built from the row. That statement
        // lists the columns in title order, includes 单位, and doubles the quote in O'Neil. The
        // database's own message follows it.
        QVERIFY2(result.errors.first().startsWith(
                     QStringLiteral("Error:Insert into Products (商品名,规格,单价,单位) values('O''Neil','1','x','只')")),
                 qPrintable(result.errors.first()));
        QVERIFY(result.errors.first().contains(QStringLiteral("refused")));
        // The third row, with empty model and unit, is still stored beside the seeded entry and
        // the first row.
        QCOMPARE(catalogue().size(), 3);
    }

    void nothingToImport_data()
    {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QString>("message");
        // An empty sheet and a sheet of titles alone give different messages, and neither touches
        // the catalogue.
        QTest::newRow("empty sheet") << Rows{} << "导入完成，所选数据文件不存在有效数据！";
        QTest::newRow("titles only") << Rows{{"商品名", "规格", "单价"}} << "导入完成，共有 0 条导入成功！";
    }
    void nothingToImport()
    {
        QFETCH(Rows, rows);
        QFETCH(QString, message);
        QCOMPARE(run(rows).message, message);
        QCOMPARE(catalogue().size(), 1);
    }

    // The callback hears of every row, before the first and after each one,
    // with the data rows in all; a false answer at any of them rolls the
    // whole import back.
    void progress_data()
    {
        QTest::addColumn<int>("rowCount");
        // cancelAt is the done value at which the callback answers false.
        QTest::addColumn<int>("cancelAt"); // -1: never
        QTest::addColumn<int>("stored");
        QTest::newRow("to the end") << 4 << -1 << 4;
        QTest::newRow("titles only") << 0 << -1 << 0;
        QTest::newRow("cancelled before the first row") << 4 << 0 << 0;
        QTest::newRow("cancelled halfway") << 4 << 2 << 0;
        QTest::newRow("cancelled after the last row") << 4 << 4 << 0;
    }
    void progress()
    {
        QFETCH(int, rowCount);
        QFETCH(int, cancelAt);
        QFETCH(int, stored);
        Rows rows{{"商品名", "规格", "单价"}};
        for (int i = 0; i < rowCount; ++i)
            rows << QStringList{QStringLiteral("本子%1").arg(i), QStringLiteral("A%1").arg(i), QStringLiteral("2")};
        QStringList told; // "rows done/rows in all" of each report
        const GoodsImportResult result = GoodsImport(m_data->db(), m_data->dialogs)
                                             .importRows(rows, {}, [&](int done, int total) {
                                                 told << QStringLiteral("%1/%2").arg(done).arg(total);
                                                 return done != cancelAt;
                                             });
        QStringList expected;
        // The reports run from done 0 up to the cancel point, or up to rowCount, each with
        // rowCount as the total. With 4 rows and cancelAt 2 the reports are 0/4, 1/4 and 2/4, and
        // nothing follows them.
        for (int i = 0; i <= (cancelAt < 0 ? rowCount : cancelAt); ++i)
            expected << QStringLiteral("%1/%2").arg(i).arg(rowCount);
        QCOMPARE(told, expected);
        QCOMPARE(result.cancelled, cancelAt >= 0);
        // A cancelled import reports nothing stored, and the catalogue is back to its seeded
        // entry, even when rows were inserted before the refusal.
        QCOMPARE(result.stored, cancelAt < 0 ? stored : 0);
        QCOMPARE(catalogue().size(), 1 + stored);
        if (cancelAt >= 0)
            QCOMPARE(result.message, GoodsImport::cancelledMessage());
        // The transaction is closed either way: a later write stands on its own.
        QVERIFY(m_data->exec(QStringLiteral("insert into Products (商品名,规格,单价) values('尺','红','1')")));
        QCOMPARE(catalogue().size(), 2 + stored);
    }

    // A large sheet read from an .xlsx file, cancelled late: nothing of it stays.
    void cancelledFileLeavesTheCatalogue()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("goods.xlsx"));
        QList<QStringList> rows;
        // The rows are written as a real workbook. The callback refuses only at done = total - 1,
        // 1999 of 2000, by which point nearly every row has been inserted.
        for (int i = 0; i < 2000; ++i)
            rows << QStringList{QStringLiteral("纸%1").arg(i), QStringLiteral("A4"), QStringLiteral("20")};
        QVERIFY(sheets::writeXlsxTable(path, {"商品名", "规格", "单价"}, rows));
        int last = 0;
        const GoodsImportResult result = GoodsImport(m_data->db(), m_data->dialogs)
                                             .importFile(path, {}, [&last](int done, int total) {
                                                 last = done;
                                                 return done < total - 1;
                                             });
        QVERIFY(result.cancelled);
        // The last report seen is the refused one, so the import stopped there.
        QCOMPARE(last, 1999);
        QCOMPARE(catalogue(), QStringList{"笔|黑|3||"});
    }

    // The file changed after it was counted, while it was being imported:
    // the entries stored from it before the change are taken back.
    void fileChangedHalfway_data()
    {
        // then is the number of rows written into the file during the first report; both 300 and
        // 900 differ from the 600 counted.
        QTest::addColumn<int>("then"); // rows when it is imported
        QTest::newRow("cut short") << 300;
        QTest::newRow("grown") << 900;
    }
    void fileChangedHalfway()
    {
        QFETCH(int, then);
        const auto goods = [](int count) {
            QByteArray csv("商品名,规格,单价\n");
            for (int i = 0; i < count; ++i)
                csv += QStringLiteral("纸%1,A4,20\n").arg(i).toUtf8();
            return csv;
        };
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("goods.csv"));
        QVERIFY(test::writeFile(path, goods(600)));
        int reports = 0;
        const GoodsImportResult result = GoodsImport(m_data->db(), m_data->dialogs)
                                             .importFile(path, {}, [&](int done, int total) {
                                                 // At done 0 the file is rewritten with then rows. A
                                                 // failed write cancels the import, which the
                                                 // not-cancelled check would then catch.
                                                 if (done == 0 && !test::writeFile(path, goods(then)))
                                                     return false;
                                                 // Counts the reports still totalling 600, so reports
                                                 // > 1 shows the import went on past the first
                                                 // report, with the old count, before noticing the
                                                 // change.
                                                 reports += total == 600;
                                                 return true;
                                             });
        QVERIFY(reports > 1);
        QVERIFY(!result.cancelled);
        // A change is not a cancel: cancelled stays false and the message is changedMessage().
        // Nothing counts as stored, and every inserted row is taken back.
        QCOMPARE(result.message, GoodsImport::changedMessage());
        QCOMPARE(result.stored, 0);
        QCOMPARE(catalogue(), QStringList{"笔|黑|3||"});
    }

    void fromFiles()
    {
        QTemporaryDir dir;
        const QString csv = dir.filePath(QStringLiteral("goods.csv"));
        // A .csv file with the title row and one data row stores one entry.
        QVERIFY(test::writeFile(csv, QByteArrayLiteral("商品名,规格,单价\n本子,A5,2.5\n")));
        const GoodsImportResult read = GoodsImport(m_data->db(), m_data->dialogs).importFile(csv, {});
        QCOMPARE(read.stored, 1);

        // A damaged workbook is reported and imports nothing.
        const QString broken = dir.filePath(QStringLiteral("goods.xlsx"));
        QVERIFY(test::writeFile(broken, QByteArrayLiteral("PK\x03\x04 not a workbook")));
        const GoodsImportResult failed = GoodsImport(m_data->db(), m_data->dialogs).importFile(broken, {});
        QVERIFY(!failed.valid);
        // The failure message names the file. The count of 2 is the seeded entry plus the row from
        // the .csv.
        QVERIFY2(failed.message.contains(QStringLiteral("goods.xlsx")), qPrintable(failed.message));
        QCOMPARE(catalogue().size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestGoodsImport)
#include "test_goods_import.moc"
