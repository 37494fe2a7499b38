// Measures the waybill window: opening it on the default template and
// switching between the two default waybill templates, on a data file and on
// an office's server in the same run. The server is the one given
// (--database URI, a database made by moque-cli db init) or a throwaway one
// started here; --file-only leaves it out.

#include "BenchSetup.h"
#include "app/AppCore.h"
#include "app/FontSetup.h"
#include "app/OfficeServer.h"
#include "store/ServerAddress.h"
#include "support/PostgresServer.h"
#include "ui/entry/WaybillWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// All three figures are in milliseconds.
struct Figures
{
    double openMedian = 0; // ms
    double switchAverage = 0;
    qint64 switchWorst = 0;
};

// The list is taken by value and sorted; an odd count gives the middle element and an even count
// the mean of the two middle ones, e.g. 3,4,5,9 gives 4.5.
double median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? double(values[n / 2]) : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// Opens the window several times (the first open of a run also loads fonts
// and pictures, on either engine) and switches templates in the last one.
std::optional<Figures> measure(moque::app::AppCore &core, QTextStream &out, const QString &where)
{
    // With seven opens the median is the fourth-fastest, so a slow first open that loads fonts and
    // pictures does not set it.
    constexpr int opens = 7;
    QList<qint64> openTimes;
    std::unique_ptr<moque::ui::WaybillWindow> window;
    for (int i = 0; i < opens; ++i) {
        // The previous window is destroyed before the clock starts, so its teardown is not timed
        // and only one window exists at a time.
        window.reset();
        QElapsedTimer t;
        t.start();
        window = std::make_unique<moque::ui::WaybillWindow>(core);
        window->resize(1200, 800);
        window->show();
        // Processing events lets the queued show and layout work run before the time is read.
        QCoreApplication::processEvents();
        openTimes << t.elapsed();
    }
    Figures f;
    f.openMedian = median(openTimes);
    QStringList all;
    for (qint64 v : openTimes)
        all << QString::number(v);
    out << where << ": open the waybill window on the default template: " << f.openMedian << " ms median of "
        << opens << " (" << all.join(QLatin1Char(' ')) << ")" << Qt::endl;

    // The template list is found by object name; switching needs at least two entries.
    auto *templates = window->findChild<QComboBox *>(QStringLiteral("cbFirstTypeName"));
    if (!templates || templates->count() < 2) {
        out << where << ": fewer than two waybill templates" << Qt::endl;
        return std::nullopt;
    }
    constexpr int switches = 20;
    int loads = 0;
    QElapsedTimer t;
    t.start();
    for (int i = 1; i <= switches; ++i) {
        QElapsedTimer one;
        one.start();
        const int before = window->templateId();
        // i % count cycles the index; with two templates it alternates 1, 0, 1, and loads counts
        // the switches that changed the window's template id.
        templates->setCurrentIndex(i % templates->count());
        QCoreApplication::processEvents();
        f.switchWorst = qMax(f.switchWorst, one.elapsed());
        loads += window->templateId() != before ? 1 : 0;
    }
    // The average divides the time of the whole loop, including the per-switch timers, by 20.
    f.switchAverage = double(t.elapsed()) / switches;
    out << where << ": " << switches << " template switches (" << loads << " loaded another template): "
        << f.switchAverage << " ms each on average, " << f.switchWorst << " ms the slowest (target under 150 ms)"
        << Qt::endl;
    return f;
}

} // namespace

int main(int argc, char *argv[])
{
    BenchApp bench(argc, argv);
    moque::app::installFontSubstitutions();
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("database"), QStringLiteral("An office's server made by moque-cli db init."),
                      QStringLiteral("URI")});
    parser.addOption({QStringLiteral("file-only"), QStringLiteral("Only the data file.")});
    parser.process(bench.app);
    QTextStream out(stdout);

    // The data file is measured first and gives the baseline for the ratios below.
    if (!bench.open())
        return 1;
    const std::optional<Figures> file = measure(bench.core, out, QStringLiteral("data file"));
    if (!file)
        return 1;
    if (parser.isSet(QStringLiteral("file-only")))
        return 0;

    // own stays empty when --database is given; otherwise it keeps the throwaway server running
    // until main returns.
    std::unique_ptr<moque::test::PostgresServer> own;
    QString uri = parser.value(QStringLiteral("database"));
    if (uri.isEmpty()) {
        own = std::make_unique<moque::test::PostgresServer>();
        if (!own->isReady() || !own->createDatabase(QStringLiteral("office"))) {
            std::fprintf(stderr, "cannot start a server: %s\n", qPrintable(own->errorText()));
            return 1;
        }
        uri = own->uri(QStringLiteral("office"));
        // The office connection creates the tables in the new database before any client opens it.
        moque::app::OfficeServer office(*moque::store::ServerAddress::parse(uri));
        if (!office.connect() || !office.initialize()) {
            std::fprintf(stderr, "cannot make the tables: %s\n", qPrintable(office.errorText()));
            return 1;
        }
        out << "server: a throwaway PostgreSQL server on this machine (fsync off), reached by its Unix socket"
            << Qt::endl;
    }
    QTemporaryDir pcDir;
    BenchDialogs dialogs;
    // A second core with its own temporary directory is pointed at the server before it opens; the
    // error shown is the one from useServer, or else the one from open.
    moque::app::AppCore pc(moque::store::DataDirectory(pcDir.path()), dialogs);
    if (const QString error = pc.useServer(uri); !error.isEmpty() || !pc.open()) {
        std::fprintf(stderr, "cannot open the server: %s\n", qPrintable(error.isEmpty() ? pc.errorText() : error));
        return 1;
    }
    const std::optional<Figures> server = measure(pc, out, QStringLiteral("server"));
    if (!server)
        return 1;
    // Divisors are clamped to 1 ms and 0.1 ms, so a data-file open measured as 0 ms is divided as
    // 1 ms instead of by zero.
    out << "server / data file: opening " << server->openMedian / std::max(file->openMedian, 1.0)
        << "x (target at most 2x), switching " << server->switchAverage / std::max(file->switchAverage, 0.1) << "x"
        << Qt::endl;
    return 0;
}
