// An office under load: several PCs (processes of this program, each with a
// data directory of its own) on one database, each saving waybills at a steady
// rate, registering invoice numbers every second and printing from one batch
// list every second, all through the calls the windows make. Afterwards the
// database and the PCs' reports must agree: no failure, every bill its own
// 流水号, no invoice number twice, no recipient printed twice. Prints a table
// of counts and latencies per operation.
//
//   bench_office_load [--pcs N] [--seconds S] [--rate R]
//                     [--engine postgres|sqlite|both] [--database URI] [--data-dir DIR]
//
// Without --database the PostgreSQL run starts a throwaway server of its own.
// --database takes an empty database (set up here as moque-cli db init does)
// or one db init made; the run's bills, numbers and list rows carry the run's
// tag and stay there. --data-dir runs on that directory's SQLite data file,
// shared by every PC as an office shares a data folder; without it the SQLite
// run uses a temporary folder.

#include "BenchDialogs.h"
#include "app/AppCore.h"
#include "app/FontSetup.h"
#include "app/OfficeServer.h"
#include "batch/BatchList.h"
#include "batch/BatchPrint.h"
#include "entry/BillKind.h"
#include "entry/BillState.h"
#include "entry/BillStore.h"
#include "history/InvoiceNumbers.h"
#include "print/PdfPrintDevice.h"
#include "store/BoundQuery.h"
#include "support/PostgresServer.h"
#include "templates/TemplateCatalog.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>

using namespace moque;

namespace {

constexpr int recipients = 2000;
// Each PC registers a range every second; a PC's range shares half its
// numbers with the next PC's, so that two PCs race for the same numbers.
constexpr int numbersPerRange = 10;
constexpr int rangeStep = 5;
// Each PC prints a few rows of the list every second, starting a little
// further down the unprinted rows than the PC before: neighbours reach for
// the same rows.
constexpr int rowsPerJob = 4;
constexpr int jobStep = 2;
constexpr int secondMs = 1000;
constexpr int printOffsetMs = 500;

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

// What a run asks of every PC, and the names that mark the run's own rows.
struct LoadPlan
{
    int pcs = 5;
    int seconds = 60;
    int rate = 20;
    QString tag; // digits only: it goes into tracking numbers, invoice codes and a list group

    QString trackingPrefix() const { return QStringLiteral("LOAD%1-").arg(tag); }
    QString trackingNumber(int pc, int bill) const
    {
        return trackingPrefix() + QStringLiteral("%1-%2").arg(pc).arg(bill);
    }
    QString invoiceCode() const { return QStringLiteral("LOAD") + tag; }
    QString listGroup() const { return QStringLiteral("压测") + tag; }
    qint64 firstNumber(int pc, int second) const
    {
        return qint64(second) * rangeStep * (pcs + 1) + qint64(pc) * rangeStep + 1;
    }
};

// Where the office keeps its data: a server database or a shared data directory.
struct DataPlace
{
    QString serverUri;
    QString dataDir;
    QString description;

    bool onServer() const { return !serverUri.isEmpty(); }
};

// Messages a window would show: an error or a warning during an operation
// makes it a failure.
class RecordingDialogs : public BenchDialogs
{
public:
    void message(const QString &text, const QString &caption, Icon icon) override
    {
        BenchDialogs::message(text, caption, icon);
        if (icon == Icon::Error || icon == Icon::Warning)
            m_problems << text;
    }
    // The errors and warnings shown since the last call.
    QStringList takeProblems() { return std::exchange(m_problems, {}); }

private:
    QStringList m_problems;
};

double msSince(const QElapsedTimer &timer, qint64 startNs)
{
    return double(timer.nsecsElapsed() - startNs) / 1e6;
}

QJsonArray numbersOf(const QList<qint64> &ids)
{
    QJsonArray array;
    for (qint64 id : ids)
        array << id;
    return array;
}

// The pages of a PDF file Qt wrote: one page object each.
int pdfPages(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s\\w])"));
    return int(QString::fromLatin1(file.readAll()).count(page));
}

// One PC of the office: its own data directory, the program's core on the
// shared data, and the three jobs it keeps doing on a schedule.
class PcLoad
{
public:
    PcLoad(const LoadPlan &plan, const DataPlace &place, int pc, const QString &workDir)
        : m_plan(plan)
        , m_pc(pc)
        , m_work(workDir)
        , m_core(store::DataDirectory(place.onServer() ? QDir(workDir).filePath(QStringLiteral("data"))
                                                       : place.dataDir),
                 m_dialogs)
        , m_place(place)
    {
    }

    bool open(QString *error)
    {
        if (m_place.onServer())
            m_core.useServer(m_place.serverUri);
        if (!m_core.open()) {
            *error = m_core.errorText();
            return false;
        }
        templates::TemplateCatalog &catalog = m_core.catalog();
        m_waybillTemplate = catalog.displayNameById(catalog.defaultTemplateId(entry::waybillKind().name));
        m_invoiceTemplate = catalog.displayNameById(catalog.defaultTemplateId(entry::exportInvoiceKind().name));
        const auto side = batch::waybillSideFor(m_core, QString(), 0, error);
        if (m_waybillTemplate.isEmpty() || m_invoiceTemplate.isEmpty() || !side) {
            if (error->isEmpty())
                *error = QStringLiteral("no default waybill or export invoice template");
            return false;
        }
        m_side = *side;
        m_bills.emplace(m_core.db(), entry::waybillKind().historyTable);
        m_bill.templateChosen(m_waybillTemplate);
        return true;
    }

    // Runs the schedule for the plan's seconds from now: a save every 1/rate
    // second, a range of numbers and a print job each second. An operation
    // still waiting when the time is up is not run.
    void run()
    {
        const double endMs = m_plan.seconds * double(secondMs);
        const double saveEveryMs = double(secondMs) / m_plan.rate;
        m_clock.start();
        int saves = 0;
        int ranges = 0;
        int jobs = 0;
        for (;;) {
            QCoreApplication::processEvents();
            const double saveDue = saves * saveEveryMs;
            const double rangeDue = ranges * double(secondMs);
            const double jobDue = jobs * double(secondMs) + printOffsetMs;
            const double due = std::min({saveDue, rangeDue, jobDue});
            const double now = msSince(m_clock, 0);
            if (due >= endMs || now >= endMs)
                break;
            if (now < due) {
                QThread::usleep(qMax(1UL, static_cast<unsigned long>((due - now) * 1000)));
                continue;
            }
            if (due == saveDue)
                saveBill(saves++, now - due);
            else if (due == rangeDue)
                registerRange(ranges++);
            else
                printRows(jobs++);
        }
    }

    QJsonObject report() const
    {
        return {{QStringLiteral("pc"), m_pc},
                {QStringLiteral("saves"), m_saves},
                {QStringLiteral("ranges"), m_ranges},
                {QStringLiteral("lists"), m_lists},
                {QStringLiteral("jobs"), m_jobs},
                {QStringLiteral("failures"), m_failures}};
    }

private:
    // What the waybill window does on 新建, typing and 保存.
    void saveBill(int n, double lateMs)
    {
        m_bill.newBill();
        entry::BillInput input;
        input.controls = {{QStringLiteral("zdHKR"), QStringLiteral("第%1台电脑的发货部").arg(m_pc)},
                          {QStringLiteral("zdHKRLXR"), QStringLiteral("发货员%1").arg(m_pc)},
                          {QStringLiteral("zdSKR"), QStringLiteral("客户公司%1有限公司").arg(n % 500, 3, 10, QLatin1Char('0'))},
                          {QStringLiteral("zdSKRLXR"), QStringLiteral("联系人%1").arg(n % 97)},
                          {QStringLiteral("zdskrDH"), QStringLiteral("138%1").arg(10000000 + n)},
                          {QStringLiteral("zdSkrDZ"), QStringLiteral("某某市某某路%1号").arg(n)},
                          {QStringLiteral("zdWPNR"), QStringLiteral("文件资料")},
                          {QStringLiteral("edtAmount"), QString::number(1 + n % 5)},
                          {QStringLiteral("edtWeight"), QString::number(0.5 + (n % 20) * 0.5)},
                          {QStringLiteral("edtMoney"), QString::number(12 + n % 30)},
                          {QStringLiteral("zdPJBH"), m_plan.trackingNumber(m_pc, n)}};
        input.date = QDate::currentDate();
        input.templateName = m_waybillTemplate;
        m_bill.valueChanged();

        const qint64 start = m_clock.nsecsElapsed();
        bool saved = false;
        if (m_bill.saveClicked().action == entry::Decision::Action::RunSave
            && m_bill.beginSave(m_dialogs, input.date, input.date).proceed)
            saved = m_bill.finishSave(*m_bills, entry::billRow(entry::waybillKind().fields, input), m_dialogs);
        const double ms = msSince(m_clock, start);
        const bool failed = fail(QStringLiteral("save"), QStringLiteral("waybill %1").arg(n),
                                 saved ? QStringList() : QStringList{QStringLiteral("not saved")});
        m_saves << QJsonArray{n, failed ? -1 : m_bill.checkId(), ms, lateMs};
    }

    // What the invoice number window does on 登记 with the range typed in.
    void registerRange(int second)
    {
        const history::NumberRange range{m_invoiceTemplate, m_plan.invoiceCode(), m_plan.firstNumber(m_pc, second),
                                         m_plan.firstNumber(m_pc, second) + numbersPerRange - 1, 8};
        history::RegistrationListener listener;
        QStringList failed;
        listener.failed = [&failed](const QString &number, const QString &error) {
            failed << QStringLiteral("number %1: %2").arg(number, error);
        };
        const qint64 start = m_clock.nsecsElapsed();
        const history::RegistrationReport report = history::registerNumbers(m_core.db(), range, listener);
        const double ms = msSince(m_clock, start);
        if (!report.ok())
            failed << report.error;
        fail(QStringLiteral("register"), QStringLiteral("%1..%2").arg(range.first).arg(range.last), failed);
        m_ranges << QJsonObject{{QStringLiteral("first"), range.first},
                                {QStringLiteral("last"), range.last},
                                {QStringLiteral("registered"), report.registered},
                                {QStringLiteral("duplicates"), report.duplicates},
                                {QStringLiteral("ms"), ms}};
    }

    // What the batch print window does: list the unprinted rows, print some
    // of them with 只打印未打印的, here into a PDF file.
    void printRows(int job)
    {
        batch::ListFilter filter;
        filter.group = m_plan.listGroup();
        filter.printState = batch::PrintState::Unprinted;
        QString error;
        qint64 start = m_clock.nsecsElapsed();
        const std::optional<QList<qint64>> unprinted = batch::BatchList(m_core.db()).listedIds(filter, &error);
        m_lists << msSince(m_clock, start);
        if (fail(QStringLiteral("list"), QStringLiteral("the unprinted rows"),
                 unprinted ? QStringList() : QStringList{error}))
            return;
        const qsizetype from =
            qMin<qsizetype>(qsizetype(m_pc) * jobStep, qMax<qsizetype>(0, unprinted->size() - rowsPerJob));
        const QList<qint64> ids = unprinted->mid(from, rowsPerJob);
        if (ids.isEmpty())
            return;

        const QString pdf = QDir(m_work).filePath(QStringLiteral("job%1.pdf").arg(job));
        start = m_clock.nsecsElapsed();
        print::PdfPrintDevice device(pdf);
        batch::BatchPrint print(m_core, device);
        print.setOnlyUnprinted(true);
        const batch::BatchResult result = print.print(m_side, ids, batch::BatchList::columns());
        const double ms = msSince(m_clock, start);

        // A job that did not finish leaves its rows as they were.
        QList<qint64> printed = result.status == batch::BatchResult::Status::Printed ? ids : QList<qint64>();
        for (qint64 id : result.skipped)
            printed.removeAll(id);
        QStringList failed;
        if (result.status != batch::BatchResult::Status::Printed)
            failed << QStringLiteral("the job did not print");
        if (!result.itemsOk)
            failed << QStringLiteral("an item could not be drawn");
        if (!result.missing.isEmpty())
            failed << QStringLiteral("rows gone from the list");
        if (result.printed != printed.size() || result.marked != printed.size())
            failed << QStringLiteral("%1 rows to print, %2 printed, %3 marked")
                          .arg(printed.size())
                          .arg(result.printed)
                          .arg(result.marked);
        const int pages = printed.isEmpty() ? 0 : pdfPages(pdf);
        if (pages != printed.size())
            failed << QStringLiteral("%1 bills printed, the PDF has %2 pages").arg(printed.size()).arg(pages);
        QFile::remove(pdf);
        fail(QStringLiteral("print"), QStringLiteral("job %1").arg(job), failed);
        m_jobs << QJsonObject{{QStringLiteral("asked"), numbersOf(ids)},
                              {QStringLiteral("printed"), numbersOf(printed)},
                              {QStringLiteral("ms"), ms}};
    }

    // Records the operation as failed when it found a fault or showed an error
    // or a warning; true then.
    bool fail(const QString &operation, const QString &what, const QStringList &faults)
    {
        const QStringList found = faults + m_dialogs.takeProblems();
        if (found.isEmpty())
            return false;
        const QString text = what + QStringLiteral(": ") + found.join(QStringLiteral("; "));
        m_failures << QJsonObject{{QStringLiteral("operation"), operation}, {QStringLiteral("text"), text}};
        return true;
    }

    const LoadPlan &m_plan;
    const int m_pc;
    const QString m_work;
    RecordingDialogs m_dialogs;
    app::AppCore m_core;
    std::optional<entry::BillStore> m_bills; // once the core is open, as a window has it
    const DataPlace &m_place;
    QString m_waybillTemplate;
    QString m_invoiceTemplate;
    batch::WaybillSide m_side;
    entry::BillState m_bill{entry::BillTexts::waybill()};
    QElapsedTimer m_clock;
    QJsonArray m_saves;  // [bill, 流水号 (-1: failed), ms, ms late]
    QJsonArray m_ranges;
    QJsonArray m_lists;  // ms
    QJsonArray m_jobs;
    QJsonArray m_failures; // {operation, text}
};

// The hidden role: one PC. Says "ready" once its core is open, waits for
// "go" with the moment to start, runs and writes its report.
int runPc(const LoadPlan &plan, const DataPlace &place, int pc, const QString &workDir, const QString &reportFile)
{
    PcLoad load(plan, place, pc, workDir);
    QString error;
    if (!load.open(&error)) {
        err() << "PC " << pc << ": " << error << Qt::endl;
        return 1;
    }
    std::cout << "ready" << std::endl;
    std::string line;
    if (!std::getline(std::cin, line) || line.rfind("go ", 0) != 0)
        return 1;
    const qint64 startAt = std::stoll(line.substr(3));
    const qint64 wait = startAt - QDateTime::currentMSecsSinceEpoch();
    if (wait > 0)
        QThread::msleep(wait);
    load.run();
    QSaveFile file(reportFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(load.report()).toJson(QJsonDocument::Compact)) < 0
        || !file.commit()) {
        err() << "PC " << pc << ": cannot write " << reportFile << Qt::endl;
        return 1;
    }
    return 0;
}

// Latencies of one operation over every PC.
struct Latencies
{
    QList<double> ms;
    int failed = 0;

    double at(double share) const
    {
        if (ms.isEmpty())
            return 0;
        const auto i = qsizetype(std::ceil(share * double(ms.size()))) - 1;
        return ms.at(qBound<qsizetype>(0, i, ms.size() - 1));
    }
    void sort() { std::sort(ms.begin(), ms.end()); }
};

struct Check
{
    QString what;
    bool ok;
};

// The coordinator's side of one engine's run: prepares the data, starts the
// PCs, then holds their reports against the database.
class OfficeRun
{
public:
    OfficeRun(const LoadPlan &plan, DataPlace place) : m_plan(plan), m_place(std::move(place)) {}

    bool prepare()
    {
        QElapsedTimer t;
        t.start();
        if (m_place.onServer()) {
            const auto address = store::ServerAddress::parse(m_place.serverUri, &m_error);
            if (!address)
                return false;
            app::OfficeServer server(*address);
            if (!server.connect()) {
                m_error = server.errorText();
                return false;
            }
            if (!server.hasTables()) {
                if (!server.initialize()) {
                    m_error = server.errorText();
                    return false;
                }
                out() << "the database set up as moque-cli db init does: " << t.elapsed() << " ms" << Qt::endl;
            }
        }
        const QString dir = m_place.onServer() ? m_work.filePath(QStringLiteral("coordinator")) : m_place.dataDir;
        m_core = std::make_unique<app::AppCore>(store::DataDirectory(dir), m_dialogs);
        if (m_place.onServer())
            m_core->useServer(m_place.serverUri);
        if (!m_core->open()) {
            m_error = m_core->errorText();
            return false;
        }
        t.restart();
        QList<QHash<QString, QString>> rows;
        for (int i = 0; i < recipients; ++i)
            rows << QHash<QString, QString>{{QStringLiteral("全称"), QStringLiteral("收件公司%1").arg(i)},
                                            {QStringLiteral("联系人"), QStringLiteral("收件人%1").arg(i)},
                                            {QStringLiteral("电话"), QStringLiteral("0755-8%1").arg(1000000 + i)},
                                            {QStringLiteral("省"), QStringLiteral("广东省")},
                                            {QStringLiteral("市"), QStringLiteral("深圳市")},
                                            {QStringLiteral("地址"), QStringLiteral("南山区科技园路%1号").arg(i)},
                                            {QStringLiteral("内件说明"), QStringLiteral("样品")},
                                            {QStringLiteral("批打分组"), m_plan.listGroup()}};
        if (batch::BatchList(m_core->db()).addAll(rows, &m_error) != recipients)
            return false;
        out() << recipients << " recipients added to the batch list (group " << m_plan.listGroup()
              << "): " << t.elapsed() << " ms" << Qt::endl;
        return true;
    }

    // Starts the PCs, lets them run together and collects their reports.
    bool runPcs()
    {
        QElapsedTimer t;
        t.start();
        std::vector<std::unique_ptr<QProcess>> pcs;
        for (int pc = 1; pc <= m_plan.pcs; ++pc) {
            const QString work = m_work.filePath(QStringLiteral("pc%1").arg(pc));
            QDir().mkpath(work);
            QStringList args{QStringLiteral("--pc"),      QString::number(pc),
                             QStringLiteral("--pcs"),     QString::number(m_plan.pcs),
                             QStringLiteral("--seconds"), QString::number(m_plan.seconds),
                             QStringLiteral("--rate"),    QString::number(m_plan.rate),
                             QStringLiteral("--run"),     m_plan.tag,
                             QStringLiteral("--work"),    work,
                             QStringLiteral("--report"),  reportFile(pc)};
            args << (m_place.onServer() ? QStringLiteral("--database") : QStringLiteral("--data-dir"))
                 << (m_place.onServer() ? m_place.serverUri : m_place.dataDir);
            auto process = std::make_unique<QProcess>();
            process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process->start(QCoreApplication::applicationFilePath(), args);
            pcs.push_back(std::move(process));
        }
        for (auto &pc : pcs) {
            pc->waitForStarted();
            while (!pc->canReadLine() && pc->state() == QProcess::Running)
                pc->waitForReadyRead(1000);
            if (pc->readLine().trimmed() != "ready") {
                m_error = QStringLiteral("a PC did not get ready: ") + pc->errorString();
                for (auto &other : pcs) {
                    other->kill();
                    other->waitForFinished();
                }
                return false;
            }
        }
        out() << m_plan.pcs << " PCs ready (each its own data directory and connection): " << t.elapsed() << " ms"
              << Qt::endl;
        // One moment for all, far enough ahead for every PC to hear it.
        const QByteArray go = "go " + QByteArray::number(QDateTime::currentMSecsSinceEpoch() + 500) + '\n';
        for (auto &pc : pcs) {
            pc->write(go);
            pc->waitForBytesWritten();
        }
        out() << "running " << m_plan.seconds << " s ..." << Qt::endl;
        for (int pc = 1; pc <= m_plan.pcs; ++pc) {
            QProcess &process = *pcs[pc - 1];
            if (!process.waitForFinished((m_plan.seconds + 600) * 1000)) {
                process.kill();
                process.waitForFinished();
            }
            if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
                m_failures << QStringLiteral("PC %1 ended with status %2").arg(pc).arg(process.exitCode());
                continue;
            }
            QFile file(reportFile(pc));
            if (!file.open(QIODevice::ReadOnly)) {
                m_failures << QStringLiteral("PC %1 left no report").arg(pc);
                continue;
            }
            m_reports << QJsonDocument::fromJson(file.readAll()).object();
        }
        return true;
    }

    // The table and the checks; false when a check failed.
    bool report()
    {
        Latencies saves, late, ranges, lists, jobs;
        QList<int> savesPerPc;
        int registered = 0;
        int duplicates = 0;
        QSet<QString> attempted;
        QList<qint64> printed;
        QHash<qint64, QString> expectedNumbers;
        int savesFailed = 0;
        int rowsAsked = 0;
        QHash<QString, int> failedOperations;
        for (const QJsonObject &pc : std::as_const(m_reports)) {
            const int index = pc.value(QStringLiteral("pc")).toInt();
            const QJsonArray pcSaves = pc.value(QStringLiteral("saves")).toArray();
            savesPerPc << int(pcSaves.size());
            for (const QJsonValue &s : pcSaves) {
                const QJsonArray save = s.toArray();
                if (save.at(1).toInteger() > 0)
                    expectedNumbers.insert(save.at(1).toInteger(), m_plan.trackingNumber(index, save.at(0).toInt()));
                else
                    ++savesFailed;
                saves.ms << save.at(2).toDouble();
                late.ms << save.at(3).toDouble();
            }
            for (const QJsonValue &v : pc.value(QStringLiteral("ranges")).toArray()) {
                const QJsonObject range = v.toObject();
                ranges.ms << range.value(QStringLiteral("ms")).toDouble();
                registered += range.value(QStringLiteral("registered")).toInt();
                duplicates += range.value(QStringLiteral("duplicates")).toInt();
                for (qint64 n = range.value(QStringLiteral("first")).toInteger();
                     n <= range.value(QStringLiteral("last")).toInteger(); ++n)
                    attempted.insert(history::numberText(n, 8));
            }
            for (const QJsonValue &v : pc.value(QStringLiteral("lists")).toArray())
                lists.ms << v.toDouble();
            for (const QJsonValue &v : pc.value(QStringLiteral("jobs")).toArray()) {
                const QJsonObject job = v.toObject();
                jobs.ms << job.value(QStringLiteral("ms")).toDouble();
                rowsAsked += int(job.value(QStringLiteral("asked")).toArray().size());
                for (const QJsonValue &id : job.value(QStringLiteral("printed")).toArray())
                    printed << id.toInteger();
            }
            for (const QJsonValue &v : pc.value(QStringLiteral("failures")).toArray()) {
                const QJsonObject failure = v.toObject();
                ++failedOperations[failure.value(QStringLiteral("operation")).toString()];
                m_failures << QStringLiteral("PC %1, %2 %3")
                                  .arg(index)
                                  .arg(failure.value(QStringLiteral("operation")).toString(),
                                       failure.value(QStringLiteral("text")).toString());
            }
        }
        saves.failed = failedOperations.value(QStringLiteral("save"));
        ranges.failed = failedOperations.value(QStringLiteral("register"));
        lists.failed = failedOperations.value(QStringLiteral("list"));
        jobs.failed = failedOperations.value(QStringLiteral("print"));
        const int failureCount = int(m_failures.size());
        for (Latencies *l : {&saves, &late, &ranges, &lists, &jobs})
            l->sort();

        const double seconds = m_plan.seconds;
        out() << Qt::endl
              << QStringLiteral("%1  %2  %3  %4  %5  %6  %7  %8")
                     .arg(QStringLiteral("operation"), -34)
                     .arg(QStringLiteral("count"), 6)
                     .arg(QStringLiteral("failed"), 6)
                     .arg(QStringLiteral("p50 ms"), 8)
                     .arg(QStringLiteral("p95 ms"), 8)
                     .arg(QStringLiteral("p99 ms"), 8)
                     .arg(QStringLiteral("max ms"), 8)
                     .arg(QStringLiteral("per second: done / asked"))
              << Qt::endl;
        const auto row = [&](const QString &name, const Latencies &l, const QString &rate) {
            out() << QStringLiteral("%1  %2  %3  %4  %5  %6  %7  %8")
                         .arg(name, -34)
                         .arg(l.ms.size(), 6)
                         .arg(l.failed, 6)
                         .arg(l.at(0.50), 8, 'f', 1)
                         .arg(l.at(0.95), 8, 'f', 1)
                         .arg(l.at(0.99), 8, 'f', 1)
                         .arg(l.at(1.0), 8, 'f', 1)
                         .arg(rate)
                  << Qt::endl;
        };
        const auto rate = [&](double done, double asked) {
            return QStringLiteral("%1 / %2").arg(done / seconds, 0, 'f', 1).arg(asked, 0, 'f', 1);
        };
        row(QStringLiteral("save a waybill"), saves, rate(saves.ms.size(), m_plan.pcs * m_plan.rate));
        row(QStringLiteral("register %1 invoice numbers").arg(numbersPerRange), ranges,
            rate(ranges.ms.size(), m_plan.pcs));
        row(QStringLiteral("list the unprinted rows"), lists, rate(lists.ms.size(), m_plan.pcs));
        row(QStringLiteral("batch print up to %1 rows to PDF").arg(rowsPerJob), jobs, rate(jobs.ms.size(), m_plan.pcs));
        out() << "saves started late (behind the schedule of " << m_plan.rate << "/s): p50 "
              << QString::number(late.at(0.5), 'f', 1) << " ms, p95 " << QString::number(late.at(0.95), 'f', 1)
              << " ms, max " << QString::number(late.at(1.0), 'f', 1) << " ms" << Qt::endl;
        QStringList perPc;
        for (int n : savesPerPc)
            perPc << QString::number(n);
        out() << "waybills saved per PC: " << perPc.join(QStringLiteral(", ")) << Qt::endl;
        out() << "invoice numbers: " << attempted.size() << " asked for by overlapping ranges, " << registered
              << " registered, " << duplicates << " skipped as already registered" << Qt::endl;
        const QSet<qint64> printedOnce(printed.cbegin(), printed.cend());
        out() << "batch list: " << printed.size() << " of " << recipients << " rows printed, "
              << rowsAsked - printed.size() << " left out as printed by another PC first" << Qt::endl;

        QList<Check> checks;
        checks << Check{QStringLiteral("failures: %1").arg(failureCount), failureCount == 0};
        checks << waybillCheck(expectedNumbers, int(saves.ms.size()) - savesFailed);
        checks << invoiceCheck(attempted, registered);
        checks << printCheck(printed, printedOnce);

        out() << "checks:" << Qt::endl;
        bool allOk = true;
        for (const Check &check : std::as_const(checks)) {
            out() << "  " << (check.ok ? "ok      " : "FAILED  ") << check.what << Qt::endl;
            allOk = allOk && check.ok;
        }
        // The first few say what went wrong; the counts above say how often.
        for (const QString &failure : m_failures.mid(0, 20))
            out() << "  " << failure << Qt::endl;
        return allOk;
    }

    QString errorText() const { return m_error; }

private:
    QString reportFile(int pc) const { return m_work.filePath(QStringLiteral("pc%1.json").arg(pc)); }

    // Every save its own 流水号, each row of the table the bill its PC saved.
    Check waybillCheck(const QHash<qint64, QString> &expected, int saves)
    {
        QSqlQuery q(m_core->db());
        QHash<qint64, QString> stored;
        if (store::execBound(q, QStringLiteral("select 流水号, 快递单号 from DataKDDTable where 快递单号 like ?"),
                             {m_plan.trackingPrefix() + QLatin1Char('%')}))
            while (q.next())
                stored.insert(q.value(0).toLongLong(), q.value(1).toString());
        return {QStringLiteral("waybills: %1 saved, %2 distinct 流水号, %3 rows in DataKDDTable, "
                               "each the bill its PC saved")
                    .arg(saves)
                    .arg(expected.size())
                    .arg(stored.size()),
                saves == expected.size() && stored == expected};
    }

    // No number twice, and each registered by exactly one PC.
    Check invoiceCheck(const QSet<QString> &attempted, int registered)
    {
        QSqlQuery q(m_core->db());
        QSet<QString> numbers;
        int rows = 0;
        if (store::execBound(q, QStringLiteral("select 发票编号 from DataCKSPTable where 发票代码 = ?"),
                             {m_plan.invoiceCode()}))
            while (q.next()) {
                numbers.insert(q.value(0).toString());
                ++rows;
            }
        return {QStringLiteral("invoice numbers: %1 rows in DataCKSPTable, %2 distinct numbers, "
                               "%3 registered by the PCs, every number asked for is there")
                    .arg(rows)
                    .arg(numbers.size())
                    .arg(registered),
                rows == numbers.size() && rows == registered && numbers == attempted};
    }

    // No row printed by two PCs or twice, and the list marks exactly the rows printed.
    Check printCheck(const QList<qint64> &printed, const QSet<qint64> &printedOnce)
    {
        batch::ListFilter filter;
        filter.group = m_plan.listGroup();
        filter.printState = batch::PrintState::Printed;
        const std::optional<QList<qint64>> marked = batch::BatchList(m_core->db()).listedIds(filter);
        const QSet<qint64> markedSet = marked ? QSet<qint64>(marked->cbegin(), marked->cend()) : QSet<qint64>();
        return {QStringLiteral("batch list: %1 rows printed, %2 distinct, %3 marked printed in the list")
                    .arg(printed.size())
                    .arg(printedOnce.size())
                    .arg(markedSet.size()),
                marked && printed.size() == printedOnce.size() && markedSet == printedOnce};
    }

    const LoadPlan &m_plan;
    DataPlace m_place;
    QTemporaryDir m_work;
    BenchDialogs m_dialogs;
    std::unique_ptr<app::AppCore> m_core;
    QList<QJsonObject> m_reports;
    QStringList m_failures;
    QString m_error;
};

QString serverVersion(const QString &uri)
{
    const auto address = store::ServerAddress::parse(uri);
    if (!address)
        return {};
    app::OfficeServer server(*address);
    QSqlQuery q(server.connect() ? server.db() : QSqlDatabase());
    return q.exec(QStringLiteral("SHOW server_version")) && q.next() ? q.value(0).toString() : QString();
}

// One engine's whole run; false when it could not run or a check failed.
bool runOn(const LoadPlan &plan, const DataPlace &place)
{
    out() << Qt::endl
          << "== " << place.description << ": " << plan.pcs << " PCs, " << plan.seconds << " s, " << plan.rate
          << " waybills/s each ==" << Qt::endl;
    OfficeRun run(plan, place);
    if (!run.prepare() || !run.runPcs()) {
        out() << "failed: " << run.errorText() << Qt::endl;
        return false;
    }
    return run.report();
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    app::installFontSubstitutions();

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Several PCs saving, registering and batch printing on one database."));
    parser.addHelpOption();
    const QCommandLineOption pcsOption(QStringLiteral("pcs"), QStringLiteral("PCs (processes), default 5."),
                                       QStringLiteral("N"), QStringLiteral("5"));
    const QCommandLineOption secondsOption(QStringLiteral("seconds"), QStringLiteral("How long they run, default 60."),
                                           QStringLiteral("S"), QStringLiteral("60"));
    const QCommandLineOption rateOption(QStringLiteral("rate"), QStringLiteral("Waybills a second per PC, default 20."),
                                        QStringLiteral("R"), QStringLiteral("20"));
    const QCommandLineOption engineOption(QStringLiteral("engine"),
                                          QStringLiteral("postgres, sqlite or both; default postgres, or as "
                                                         "--database / --data-dir imply."),
                                          QStringLiteral("ENGINE"));
    const QCommandLineOption databaseOption(QStringLiteral("database"),
                                            QStringLiteral("A server database, empty or made by moque-cli db init."),
                                            QStringLiteral("URI"));
    const QCommandLineOption dataDirOption(QStringLiteral("data-dir"),
                                           QStringLiteral("A data directory whose SQLite data file the PCs share."),
                                           QStringLiteral("DIR"));
    QCommandLineOption pcOption(QStringLiteral("pc"), QStringLiteral("Run as this PC."), QStringLiteral("K"));
    QCommandLineOption runOption(QStringLiteral("run"), QStringLiteral("The run's tag."), QStringLiteral("TAG"));
    QCommandLineOption workOption(QStringLiteral("work"), QStringLiteral("The PC's own folder."),
                                  QStringLiteral("DIR"));
    QCommandLineOption reportOption(QStringLiteral("report"), QStringLiteral("The PC's report."),
                                    QStringLiteral("FILE"));
    for (QCommandLineOption *hidden : {&pcOption, &runOption, &workOption, &reportOption})
        hidden->setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({pcsOption, secondsOption, rateOption, engineOption, databaseOption, dataDirOption, pcOption,
                       runOption, workOption, reportOption});
    parser.process(app);

    LoadPlan plan;
    plan.pcs = parser.value(pcsOption).toInt();
    plan.seconds = parser.value(secondsOption).toInt();
    plan.rate = parser.value(rateOption).toInt();
    if (plan.pcs < 1 || plan.pcs > 50 || plan.seconds < 1 || plan.rate < 1 || plan.rate > 1000) {
        err() << "--pcs takes 1 to 50, --seconds 1 or more, --rate 1 to 1000" << Qt::endl;
        return 2;
    }

    if (parser.isSet(pcOption)) {
        plan.tag = parser.value(runOption);
        DataPlace place{parser.value(databaseOption), parser.value(dataDirOption), {}};
        return runPc(plan, place, parser.value(pcOption).toInt(), parser.value(workOption), parser.value(reportOption));
    }

    QString engine = parser.value(engineOption);
    if (engine.isEmpty())
        engine = parser.isSet(dataDirOption) && !parser.isSet(databaseOption) ? QStringLiteral("sqlite")
                                                                               : QStringLiteral("postgres");
    if (engine != QLatin1String("postgres") && engine != QLatin1String("sqlite") && engine != QLatin1String("both")) {
        err() << "--engine takes postgres, sqlite or both" << Qt::endl;
        return 2;
    }
    plan.tag = QDateTime::currentDateTime().toString(QStringLiteral("yyMMddHHmmsszzz"));
    out() << "run " << plan.tag << ": each PC saves a waybill every " << 1000 / plan.rate << " ms, registers "
          << numbersPerRange << " invoice numbers every second (half of them also asked for by the next PC), "
          << "and prints up to " << rowsPerJob << " unprinted rows of one shared batch list every second" << Qt::endl;

    bool ok = true;
    if (engine != QLatin1String("sqlite")) {
        std::unique_ptr<test::PostgresServer> server;
        DataPlace place;
        if (parser.isSet(databaseOption)) {
            place.serverUri = parser.value(databaseOption);
            place.description =
                QStringLiteral("PostgreSQL %1, %2").arg(serverVersion(place.serverUri), place.serverUri);
        } else {
            server = std::make_unique<test::PostgresServer>();
            if (!server->isReady() || !server->createDatabase(QStringLiteral("office_load"))) {
                err() << "no throwaway PostgreSQL server: " << server->errorText() << Qt::endl;
                return 1;
            }
            place.serverUri = server->uri(QStringLiteral("office_load"));
            place.description = QStringLiteral("PostgreSQL %1, a throwaway server of this machine (fsync off)")
                                    .arg(serverVersion(place.serverUri));
        }
        ok = runOn(plan, place) && ok;
    }
    if (engine != QLatin1String("postgres")) {
        QTemporaryDir temporary;
        DataPlace place;
        place.dataDir = parser.isSet(dataDirOption) ? parser.value(dataDirOption) : temporary.path();
        place.description = QStringLiteral("SQLite, one data file in %1 shared by every PC")
                                .arg(QDir::toNativeSeparators(QDir(place.dataDir).absolutePath()));
        ok = runOn(plan, place) && ok;
    }
    return ok ? 0 : 1;
}
