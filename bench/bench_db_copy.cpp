// moque-cli db copy on an office's data: a data directory holding 100,000
// waybills, 10,000 address book entries and 10,000 batch print recipients
// goes to a throwaway PostgreSQL server, back to a new data directory, and is
// merged into the server again (every row already there). Prints each run's
// time and the peak memory of moque-cli. Target: each run under 60 s, memory
// not growing with the rows.

#include "support/CliRun.h"
#include "support/PostgresServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUuid>

#include <functional>

#include <sys/resource.h>

namespace {

// The three counts set how many rows fill writes to each table, and main prints them before the
// runs so each timing can be read against the data size.
constexpr int waybillCount = 100000;
constexpr int personCount = 10000;
constexpr int receiverCount = 10000;

// Writes every row into the SQLite data file in one transaction and returns false if opening, any
// prepare or insert, or the commit fails. The connection name is a fresh UUID so it cannot clash
// with another connection.
bool fill(const QString &dataFile)
{
    const QString connection = QUuid::createUuid().toString();
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(dataFile);
        ok = db.open() && db.transaction();
        // Each call prepares its statement once and binds each row by position. ok is shared
        // across calls, so after one statement fails, the later calls skip their prepare and all
        // of their rows.
        const auto insert = [&](const QString &sql, int rows, const std::function<QVariantList(int)> &values) {
            QSqlQuery q(db);
            ok = ok && q.prepare(sql);
            for (int i = 0; ok && i < rows; ++i) {
                const QVariantList row = values(i);
                for (int c = 0; c < row.size(); ++c)
                    q.bindValue(c, row.at(c));
                // Taking the result of exec stops the loop at the first row that fails.
                ok = q.exec();
            }
            if (!ok)
                QTextStream(stderr) << sql << ": " << q.lastError().text() << Qt::endl;
        };
        insert(QStringLiteral("insert into DataKDDTable (模板种类,寄件单位,收件单位,收件地址,收件联系人,收件电话,寄件日期,"
                              "物品内容,件数,总费用,快递单号,备注) values (?,?,?,?,?,?,?,?,?,?,?,?)"),
               waybillCount, [](int i) {
                   // Most values repeat in cycles, so waybills share senders, receivers and
                   // addresses, while the waybill number is unique (i = 5 gives SF100000005). i =
                   // 13 gives the date 2024-02-14. The remark is an empty string when i % 3 is
                   // nonzero and a null QVariant on multiples of 3, so the copies carry both kinds
                   // of empty value.
                   return QVariantList{QStringLiteral("快递单（通用快递单）"), QStringLiteral("我方贸易有限公司%1部").arg(i % 5),
                                       QStringLiteral("客户公司%1有限公司").arg(i % 2000),
                                       QStringLiteral("某某省某某市某某路%1号").arg(i % 700),
                                       QStringLiteral("联系人%1").arg(i % 2000),
                                       QStringLiteral("1380000%1").arg(i % 10000, 4, 10, QLatin1Char('0')),
                                       QStringLiteral("2024-%1-%2").arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                                       QStringLiteral("文件资料"), QString::number(1 + i % 5), QString::number(10 + i % 90),
                                       QStringLiteral("SF%1").arg(100000000 + i), i % 3 ? QVariant(QStringLiteral("")) : QVariant()};
               });
        // Every address book entry is distinct, and the last value stores the index in 排序.
        insert(QStringLiteral("insert into CKPersonalInfoTable (全称,联系人,电话,省,市,地址,排序) values (?,?,?,?,?,?,?)"),
               personCount, [](int i) {
                   return QVariantList{QStringLiteral("客户公司%1有限公司").arg(i), QStringLiteral("联系人%1").arg(i),
                                       QStringLiteral("0755-8%1").arg(i, 7, 10, QLatin1Char('0')), QStringLiteral("广东省"),
                                       QStringLiteral("深圳市"), QStringLiteral("南山区科技路%1号").arg(i), i};
               });
        // i = 42 gives the phone 13900000042.
        insert(QStringLiteral("insert into ReceiverList (全称,联系人,手机,省,市,地址,件数) values (?,?,?,?,?,?,?)"),
               receiverCount, [](int i) {
                   return QVariantList{QStringLiteral("收件公司%1").arg(i), QStringLiteral("收件人%1").arg(i),
                                       QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("浙江省"),
                                       QStringLiteral("杭州市"), QStringLiteral("西湖区文三路%1号").arg(i), QStringLiteral("1")};
               });
        // The commit runs only if every earlier step succeeded.
        ok = ok && db.commit();
    }
    // This runs after the block so the QSqlDatabase handle has already gone out of scope, which Qt
    // needs in order to remove the connection cleanly.
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

// Runs moque-cli and prints its time and the peak memory of the runs so far.
bool timed(const QString &what, const QStringList &args)
{
    // The timer covers only the runCli call.
    QElapsedTimer timer;
    timer.start();
    const moque::test::CliRun run = moque::test::runCli(args);
    const qint64 ms = timer.elapsed();
    rusage usage{};
    // RUSAGE_CHILDREN reports the largest resident size among the terminated children that have
    // been waited for, in kilobytes on Linux, so dividing by 1024 gives MB. It covers every
    // earlier moque-cli run too, including the init in main, so it is the peak so far and not this
    // run's peak.
    getrusage(RUSAGE_CHILDREN, &usage);
    QTextStream out(stdout);
    out << what << ": " << ms << " ms, exit " << run.exitCode << ", peak memory of moque-cli so far "
        << usage.ru_maxrss / 1024 << " MB" << Qt::endl;
    // Only the last line of standard output is shown, but every line of standard error is shown.
    if (!run.out.isEmpty())
        out << "  " << run.out.last() << Qt::endl;
    for (const QString &line : run.err)
        out << "  " << line << Qt::endl;
    // A nonzero exit makes false, which stops main's chain of runs.
    return run.exitCode == 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The temporary directory holds both data directories and is removed when main returns.
    QTemporaryDir work;
    const QString source = work.filePath(QStringLiteral("source"));
    // init creates the source data directory and its data file, which fill then writes. If either
    // step fails, the bench exits with 1 before any server is started.
    if (moque::test::runCli({"--data-dir", source, "init"}).exitCode != 0
        || !fill(source + QStringLiteral("/Data/EPData.ini")))
        return 1;
    moque::test::PostgresServer server;
    // The server must be up and hold the office database before any run is made.
    if (!server.isReady() || !server.createDatabase(QStringLiteral("office"))) {
        QTextStream(stderr) << server.errorText() << Qt::endl;
        return 1;
    }
    const QString uri = server.uri(QStringLiteral("office"));
    QTextStream(stdout) << waybillCount << " waybills, " << personCount << " address book entries, " << receiverCount
                        << " batch list rows" << Qt::endl;
    // The && chain runs the steps in order, each only if the one before exited with 0. db init
    // makes the tables that the first copy writes into, the second copy reads back what the first
    // wrote, and the merge copies the same source again so that every row is already on the
    // server.
    const bool ok = timed(QStringLiteral("db init"), {"db", "init", uri})
                    && timed(QStringLiteral("data directory to server"), {"db", "copy", "--from", source, "--to", uri})
                    && timed(QStringLiteral("server to new data directory"),
                             {"db", "copy", "--from", uri, "--to", work.filePath(QStringLiteral("back"))})
                    && timed(QStringLiteral("merge into the server, all there"),
                             {"db", "copy", "--from", source, "--to", uri, "--merge"});
    return ok ? 0 : 1;
}
