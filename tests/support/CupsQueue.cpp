/*
 * Sets up a private cups-pdf print queue for tests and later undoes every change it made, and also
 * renders and compares the PDFs that queue writes. The constructor runs setUp, which starts cupsd
 * if none is running and patches cups-pdf's PPD so A4 has margins. It then adds the queue, makes
 * it the default destination and disables it, so jobs wait until waitForPdf enables it and
 * collects the one PDF that appears. The destructor removes the queue and its configuration,
 * restores the old default and stops a scheduler this object started. renderPdfPage, inkBox and
 * compareInk turn two such PDFs into grey images and check, region by region, that their ink boxes
 * agree within a tolerance in millimetres.
 */
#include "support/CupsQueue.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QThread>
#include <QtMath>

#include <algorithm>
#include <climits>

#include <pwd.h>
#include <unistd.h>

namespace moque::test {

namespace {

// setUp stops with an error unless this file contains fullA4Area byte for byte, so a PPD with a
// different A4 line is refused rather than silently left without margins.
const QString sourcePpd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd");
// Coordinates are in points, so 595 × 842 is the whole A4 sheet; the match includes the quotes
// exactly as the PPD writes them.
const QByteArray fullA4Area = "*ImageableArea A4/A4: \"0 0 595 842\"";
// In points from the bottom-left corner: 5 mm left and right, 3 mm bottom, 2 mm top.
const QByteArray marginsA4Area = "*ImageableArea A4/A4: \"14.17 8.50 580.83 836.33\"";

// Limit for starting and for finishing each external command, and for the wait until a freshly
// started cupsd answers.
constexpr int commandTimeoutMs = 30000;

// Name of the effective user for the IPP Get-Jobs request; "root" when the user id has no passwd
// entry.
QByteArray userName()
{
    const passwd *user = getpwuid(geteuid());
    return user ? QByteArray(user->pw_name) : QByteArray("root");
}
// Interval between polls while waiting for cupsd to come up and for a PDF to be complete.
constexpr int pollMs = 250;

} // namespace

// The process id in the name keeps queues of concurrent test processes apart; a failed setUp
// leaves the object alive but not ready, with m_error set.
CupsQueue::CupsQueue()
    : m_name(QStringLiteral("MoqueTest_%1").arg(QCoreApplication::applicationPid()))
{
    m_ready = setUp();
}

// Order matters: the queue is deleted and the default restored while the scheduler still runs,
// since lpadmin talks to it; a scheduler this object started is stopped last.
CupsQueue::~CupsQueue()
{
    if (m_queueAdded) {
        run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), m_name});
        QFile::remove(configPath());
    }
    // Removing the default queue leaves none, which is right when there was none before.
    if (!m_previousDefault.isEmpty() && m_previousDefault != m_name)
        run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), m_previousDefault});
    // terminate asks cupsd to exit; after 10 s without exiting it is killed and given 5 s more.
    if (m_scheduler) {
        m_scheduler->terminate();
        if (!m_scheduler->waitForFinished(10000)) {
            m_scheduler->kill();
            m_scheduler->waitForFinished(5000);
        }
    }
}

// The file name carries the queue's name, so each test queue has a configuration of its own and no
// other queue's is touched.
QString CupsQueue::configPath() const
{
    return QStringLiteral("/etc/cups/cups-pdf-%1.conf").arg(m_name);
}

// Runs a program and waits for it. It returns true only on a normal exit with code 0, and on every
// failure it sets m_error. When out is given it receives stdout even if the command fails, which
// lpstat's callers rely on.
bool CupsQueue::run(const QString &program, const QStringList &args, QString *out)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(commandTimeoutMs)) {
        m_error = QStringLiteral("%1 could not be run: %2").arg(program, p.errorString());
        return false;
    }
    // Closing stdin gives a program that reads input an end of file instead of leaving it waiting
    // until the timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(commandTimeoutMs)) {
        // Killed and then waited for, so the process is reaped before p goes out of scope.
        p.kill();
        p.waitForFinished();
        m_error = QStringLiteral("%1 %2 did not finish").arg(program, args.join(QLatin1Char(' ')));
        return false;
    }
    const QString stdOut = QString::fromLocal8Bit(p.readAllStandardOutput());
    if (out)
        *out = stdOut;
    // A crash counts as failure just like a non-zero exit code; the message joins stdout and
    // stderr.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_error = QStringLiteral("%1 %2 failed: %3%4")
                      .arg(program, args.join(QLatin1Char(' ')), stdOut,
                           QString::fromLocal8Bit(p.readAllStandardError()))
                      .trimmed();
        return false;
    }
    return true;
}

// Judged by the text of lpstat -r rather than by its exit code; a failing lpstat makes this false
// and may leave m_error set, which setUp clears on success.
bool CupsQueue::schedulerRunning()
{
    QString out;
    run(QStringLiteral("lpstat"), {QStringLiteral("-r")}, &out);
    return out.contains(QLatin1String("scheduler is running"));
}

// Starts cupsd as a child and polls lpstat -r until it answers, at most commandTimeoutMs; a cupsd
// that exits early fails at once, with its log as the reason.
bool CupsQueue::startScheduler()
{
    // In the foreground as our own child, so that it can be stopped by its process id afterwards.
    // Its output goes to a file: a pipe nobody reads could fill up and stall it.
    const QString log = m_work.filePath(QStringLiteral("cupsd.log"));
    m_scheduler = std::make_unique<QProcess>();
    m_scheduler->setProcessChannelMode(QProcess::MergedChannels);
    m_scheduler->setStandardOutputFile(log);
    m_scheduler->start(QStringLiteral("cupsd"), {QStringLiteral("-f")});
    if (!m_scheduler->waitForStarted(commandTimeoutMs)) {
        m_error = QStringLiteral("cupsd could not be started: %1 (is the cups package installed?)")
                      .arg(m_scheduler->errorString());
        m_scheduler.reset();
        return false;
    }
    // waitForFinished(pollMs) below doubles as the sleep: it returns early if cupsd exits, and the
    // next turn reports that.
    const QDeadlineTimer deadline(commandTimeoutMs);
    while (!deadline.hasExpired()) {
        if (m_scheduler->state() == QProcess::NotRunning) {
            QFile output(log);
            m_error = QStringLiteral("cupsd stopped at once: %1")
                          .arg(output.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(output.readAll()).trimmed()
                                                                : QString());
            m_scheduler.reset();
            return false;
        }
        if (schedulerRunning())
            return true;
        m_scheduler->waitForFinished(pollMs);
    }
    m_error = QStringLiteral("cupsd was started but lpstat -r does not see it running");
    return false;
}

// Parses "system default destination: NAME" from lpstat -d; any other output, such as when no
// default is set, gives an empty string.
QString CupsQueue::defaultDestination()
{
    QString out;
    run(QStringLiteral("lpstat"), {QStringLiteral("-d")}, &out);
    const QLatin1String prefix("system default destination: ");
    for (const QString &line : out.split(QLatin1Char('\n')))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed();
    return {};
}

// Checks are ordered cheapest first: root, temporary folder, cups-pdf files, then the scheduler.
// Only after them does it change CUPS, so early failures leave nothing to undo.
bool CupsQueue::setUp()
{
    if (geteuid() != 0) {
        m_error = QStringLiteral("adding a CUPS queue and its cups-pdf configuration needs root");
        return false;
    }
    if (!m_work.isValid()) {
        m_error = QStringLiteral("no temporary folder: %1").arg(m_work.errorString());
        return false;
    }
    if (!QFileInfo::exists(QStringLiteral("/usr/lib/cups/backend/cups-pdf")) || !QFileInfo::exists(sourcePpd)) {
        m_error = QStringLiteral("the cups-pdf backend or its PPD is missing (printer-driver-cups-pdf)");
        return false;
    }
    // An already running scheduler is used as it is; m_scheduler then stays null and the
    // destructor leaves that scheduler alone.
    if (!schedulerRunning() && !startScheduler())
        return false;
    // Read before this queue becomes the default, so the destructor can give the old default back.
    m_previousDefault = defaultDestination();

    QFile source(sourcePpd);
    if (!source.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("cannot read %1").arg(sourcePpd);
        return false;
    }
    QByteArray ppd = source.readAll();
    if (!ppd.contains(fullA4Area)) {
        m_error = QStringLiteral("%1 has no full-page A4 printable area to replace").arg(sourcePpd);
        return false;
    }
    ppd.replace(fullA4Area, marginsA4Area);
    // Kept unchanged for acceptCustomSizes, which derives the named-sizes PPD from it each time.
    m_ppd = ppd;
    const QString ppdPath = m_work.filePath(QStringLiteral("margins.ppd"));
    if (!writeFile(ppd, ppdPath))
        return false;

    // cups-pdf writes as the job's user, maybe not root: the folder must be open to all.
    m_outDir = m_work.filePath(QStringLiteral("out"));
    // out becomes mode 0777 so a job running as another user can write there; the work folder
    // becomes 0711, so others can pass through it to out but not list it.
    if (!QDir().mkpath(m_outDir)
        || !QFile::setPermissions(m_outDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                 | QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                 | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                 | QFileDevice::WriteOther | QFileDevice::ExeOther)
        || !QFile::setPermissions(m_work.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                     | QFileDevice::ExeOwner | QFileDevice::ExeGroup
                                                     | QFileDevice::ExeOther)) {
        m_error = QStringLiteral("cannot prepare the output folder %1").arg(m_outDir);
        return false;
    }
    // The file's name comes from the job's title; waitForPdf takes whatever appears, so the name does not matter.
    QFile config(configPath());
    // "Out" sends the PDFs to m_outDir; the file name is encoded for the file system.
    const QByteArray configText = "Out " + QFile::encodeName(m_outDir) + "\nLabel 0\n";
    if (!config.open(QIODevice::WriteOnly) || config.write(configText) != configText.size()) {
        m_error = QStringLiteral("cannot write %1").arg(configPath());
        return false;
    }
    config.close();
    // The flag is set before lpadmin runs, so a queue that was only half added is still removed.
    m_queueAdded = true;   // from here on the destructor cleans up, even if lpadmin fails half-way

    // -E enables the queue and lets it accept jobs; the device URI sends jobs to the cups-pdf
    // backend, and -P installs the patched PPD.
    if (!run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), m_name, QStringLiteral("-E"), QStringLiteral("-v"),
                                         QStringLiteral("cups-pdf:/") + m_name, QStringLiteral("-P"), ppdPath}))
        return false;
    // Disabled right after becoming the default: jobs are still accepted but wait, so
    // waitingJobTitles can read their names before they print.
    if (!run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), m_name})
        || !run(QStringLiteral("cupsdisable"), {m_name}))
        return false;
    // PRINTER, LPDEST or an lpoptions file would override the system default for this process.
    const QString nowDefault = defaultDestination();
    // A name other than this queue's means the environment overrides the system default, so jobs
    // sent to the default would go elsewhere; setUp fails rather than test the wrong printer.
    if (nowDefault != m_name) {
        m_error = QStringLiteral("%1 was made the default destination, but lpstat -d gives \"%2\" "
                                 "(PRINTER, LPDEST or lpoptions override it)")
                      .arg(m_name, nowDefault);
        return false;
    }
    // Earlier commands whose failure was tolerated, such as lpstat in schedulerRunning, may have
    // set m_error; readiness leaves it empty.
    m_error.clear();
    return true;
}

// Does nothing before the queue exists; otherwise it cancels every job on this queue and deletes
// the files in the output folder.
void CupsQueue::clear()
{
    if (!m_queueAdded)
        return;
    run(QStringLiteral("cancel"), {QStringLiteral("-a"), m_name});
    const QDir out(m_outDir);
    for (const QString &file : out.entryList(QDir::Files))
        QFile::remove(out.filePath(file));
}

bool CupsQueue::writeFile(const QByteArray &contents, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size()) {
        m_error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

// Installs on the queue either m_ppd as is (custom sizes allowed) or a copy with every custom-size
// entry removed, under a separate file name.
bool CupsQueue::acceptCustomSizes(bool accept)
{
    if (!m_ready)
        return false;
    QByteArray ppd = m_ppd;
    if (!accept) {
        // Everything that offers a size of the job's own: the variable size, its
        // limits, its PostScript code (up to *End) and its parameters.
        QByteArrayList kept;
        // A *CustomPageSize line whose value does not close with setpagedevice" on the same line
        // opens a multi-line PostScript block. inCode skips that block's lines up to and including
        // the one starting with *End.
        bool inCode = false;
        for (const QByteArray &line : m_ppd.split('\n')) {
            if (inCode) {
                inCode = !line.startsWith("*End");
                continue;
            }
            if (line.startsWith("*CustomPageSize")) {
                inCode = !line.endsWith("setpagedevice\"");
                continue;
            }
            if (line.startsWith("*VariablePaperSize") || line.startsWith("*MaxMedia")
                || line.startsWith("*ParamCustomPageSize") || line.contains("AnySetup *CustomPageSize"))
                continue;
            kept << line;
        }
        ppd = kept.join('\n');
        // Any mention left over means a form of the entry that the filter does not know;
        // reinstalling would still offer custom sizes, so it fails instead.
        if (ppd.contains("CustomPageSize")) {
            m_error = QStringLiteral("the PPD still offers custom page sizes");
            return false;
        }
    }
    const QString path = m_work.filePath(accept ? QStringLiteral("margins.ppd") : QStringLiteral("named-sizes.ppd"));
    // lpadmin -P on an existing queue replaces its PPD; m_ppd is written back too, so accepting
    // again undoes an earlier refusal.
    return writeFile(ppd, path) && run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), m_name, QStringLiteral("-P"), path});
}

// Asks the queue over IPP for its not-completed jobs. Results are returned in ascending job id,
// and an empty list is returned when the queue is not ready or the request fails.
QStringList CupsQueue::waitingJobTitles()
{
    if (!m_ready)
        return {};
    // Another user's job names are private: the request names this process's user.
    const QByteArray test = "{\n"
                            "  NAME \"jobs\"\n"
                            "  OPERATION Get-Jobs\n"
                            "  GROUP operation-attributes-tag\n"
                            "  ATTR charset attributes-charset utf-8\n"
                            "  ATTR naturalLanguage attributes-natural-language en\n"
                            "  ATTR uri printer-uri $uri\n"
                            "  ATTR name requesting-user-name " + userName() + "\n"
                            "  ATTR keyword which-jobs not-completed\n"
                            "  ATTR keyword requested-attributes job-id,job-name\n"
                            "  STATUS successful-ok\n"
                            "  DISPLAY job-id\n"
                            "  DISPLAY job-name\n"
                            "}\n";
    const QString testPath = m_work.filePath(QStringLiteral("jobs.test"));
    if (!writeFile(test, testPath))
        return {};
    QString out;
    // With -c, ipptool prints the DISPLAY attributes as CSV, a header row first, which the loop
    // below skips; $uri stands for the printer URI given here.
    if (!run(QStringLiteral("ipptool"), {QStringLiteral("-c"), QStringLiteral("ipp://localhost/printers/") + m_name,
                                         testPath},
             &out))
        return {};
    // Keyed by job id, so values() come out in ascending id whatever order the response lists them
    // in.
    QMap<int, QString> titles;
    for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(1)) {
        const int comma = line.indexOf(QLatin1Char(','));
        bool ok = false;
        const int id = line.left(comma).toInt(&ok);
        if (ok)
            titles.insert(id, line.mid(comma + 1));
    }
    return titles.values();
}

// The queue is disabled again whatever the outcome, so jobs submitted later wait as well.
QString CupsQueue::waitForPdf(int timeoutMs)
{
    if (!m_ready)
        return {};
    if (!run(QStringLiteral("cupsenable"), {m_name}))
        return {};
    const QString pdf = waitForFinishedPdf(timeoutMs);
    run(QStringLiteral("cupsdisable"), {m_name});
    return pdf;
}

// Polls the output folder until it holds exactly one PDF, lpstat -o lists no pending job, and the
// file's size is non-zero and the same on two polls in a row. Sizes 0, 5120, 5120 over three
// polls, for example, return on the third. The file is then moved to jobN.pdf in the work folder,
// so the next wait starts from an empty folder.
QString CupsQueue::waitForFinishedPdf(int timeoutMs)
{
    const QDir out(m_outDir);
    const QDeadlineTimer deadline(timeoutMs);
    QString pending;
    QStringList files;
    qint64 lastSize = -1;
    while (true) {
        files = out.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
        run(QStringLiteral("lpstat"), {QStringLiteral("-o"), m_name}, &pending);
        // A pending job or several files resets the size history, so a file still growing cannot
        // pass as finished.
        if (files.size() == 1 && pending.trimmed().isEmpty()) {
            const qint64 size = QFileInfo(out.filePath(files.first())).size();
            // Two polls with the same size: the backend has finished writing it.
            if (size > 0 && size == lastSize) {
                const QString taken = m_work.filePath(QStringLiteral("job%1.pdf").arg(++m_taken));
                if (!QFile::rename(out.filePath(files.first()), taken)) {
                    m_error = QStringLiteral("cannot move %1 out of the queue's folder").arg(files.first());
                    return {};
                }
                return taken;
            }
            lastSize = size;
        } else {
            lastSize = -1;
        }
        // More than one PDF cannot be matched to a single job, so it gives up at once instead of
        // waiting for the deadline.
        if (files.size() > 1 || deadline.hasExpired())
            break;
        QThread::msleep(pollMs);
    }
    // The failure message records the files seen, the jobs still pending and the printer's state
    // from lpstat -p.
    QString state;
    run(QStringLiteral("lpstat"), {QStringLiteral("-p"), m_name}, &state);
    m_error = QStringLiteral("no single finished PDF from %1 after %2 s; files: [%3]; pending jobs: [%4]; "
                             "printer: %5")
                  .arg(m_name)
                  .arg(timeoutMs / 1000)
                  .arg(files.join(QStringLiteral(", ")), pending.trimmed(), state.trimmed());
    return {};
}

// With no output root, pdftoppm writes the image to stdout, a greyscale PGM here because of -gray;
// only page 1 is rendered.
QImage renderPdfPage(const QString &pdfPath, int dpi, QString *error)
{
    QProcess p;
    // -q: cups-pdf's Type 3 glyphs make poppler warn about every bounding box.
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-q"), QStringLiteral("-r"), QString::number(dpi),
                                         QStringLiteral("-gray"), QStringLiteral("-f"), QStringLiteral("1"),
                                         QStringLiteral("-l"), QStringLiteral("1"), pdfPath});
    QImage image;
    // waitForFinished is also false when pdftoppm could not be started, so a missing program is
    // reported here as well.
    if (!p.waitForFinished(commandTimeoutMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("pdftoppm could not render %1 (%2, exit code %3): %4")
                         .arg(pdfPath, p.errorString())
                         .arg(p.exitCode())
                         .arg(QString::fromLocal8Bit(p.readAllStandardError()).trimmed());
        return image;
    }
    // When the data cannot be read the image stays null, and converting a null image gives a null
    // image as well.
    if (!image.loadFromData(p.readAllStandardOutput(), "PGM") && error)
        *error = QStringLiteral("pdftoppm gave no readable image of %1").arg(pdfPath);
    return image.convertToFormat(QImage::Format_Grayscale8);
}

// Reads one byte per pixel, so page must be 8-bit grey such as renderPdfPage gives. An area wholly
// outside the page clips to nothing and yields a null rectangle.
QRect inkBox(const QImage &page, const QRect &area)
{
    const QRect clipped = area & page.rect();
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        const uchar *line = page.constScanLine(y);
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            if (line[x] < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // Built from two points, so right and bottom are inclusive: a single dark pixel gives a 1 × 1
    // box.
    return left == INT_MAX ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

QStringList compareInk(const QImage &expected, const QImage &actual, int dpi, const QList<InkRegion> &regions,
                       double toleranceMm, double *worstMm)
{
    // At 300 dpi this is 300 / 254 ≈ 1.181 px per 0.1 mm, so a box edge at 100 (10 mm) lands at
    // pixel 118.
    const double pxPerTenthMm = dpi / 254.0;
    const double mmPerPx = 25.4 / dpi;
    // Near edges round down and far edges round up minus one, so every pixel the box even partly
    // covers is searched.
    auto toPixels = [&](const QRect &tenths) {
        return QRect(QPoint(qFloor(tenths.left() * pxPerTenthMm), qFloor(tenths.top() * pxPerTenthMm)),
                     QPoint(qCeil((tenths.left() + tenths.width()) * pxPerTenthMm) - 1,
                            qCeil((tenths.top() + tenths.height()) * pxPerTenthMm) - 1));
    };
    // The far edges are reported as right + 1 and bottom + 1, which is the outer border of the
    // last inked pixel, matching the millimetre position on paper.
    auto describe = [&](const QRect &px) {
        return px.isNull() ? QStringLiteral("no ink")
                           : QStringLiteral("%1,%2-%3,%4 mm")
                                 .arg(px.left() * mmPerPx, 0, 'f', 2)
                                 .arg(px.top() * mmPerPx, 0, 'f', 2)
                                 .arg((px.right() + 1) * mmPerPx, 0, 'f', 2)
                                 .arg((px.bottom() + 1) * mmPerPx, 0, 'f', 2);
    };
    QStringList differences;
    double worst = 0;
    for (const InkRegion &region : regions) {
        const QRect area = toPixels(region.box);
        const QRect a = inkBox(expected, area);
        const QRect b = inkBox(actual, area);
        // Ink on one page only is a difference; no ink on either page is reported too, since the
        // region then tests nothing.
        if (a.isNull() || b.isNull()) {
            if (a.isNull() != b.isNull())
                differences << QStringLiteral("%1: expected %2, got %3").arg(region.name, describe(a), describe(b));
            else
                differences << QStringLiteral("%1: no ink on either page").arg(region.name);
            continue;
        }
        // Signed as actual minus expected: a positive value means the actual ink lies further
        // right or lower.
        const double dLeft = (b.left() - a.left()) * mmPerPx;
        const double dTop = (b.top() - a.top()) * mmPerPx;
        const double dRight = (b.right() - a.right()) * mmPerPx;
        const double dBottom = (b.bottom() - a.bottom()) * mmPerPx;
        const double regionWorst = std::max({qAbs(dLeft), qAbs(dTop), qAbs(dRight), qAbs(dBottom)});
        worst = std::max(worst, regionWorst);
        // Strictly greater: a region whose worst edge is exactly toleranceMm away still agrees.
        if (regionWorst > toleranceMm)
            differences << QStringLiteral("%1: expected %2, got %3 (left %4, top %5, right %6, bottom %7 mm)")
                               .arg(region.name, describe(a), describe(b))
                               .arg(dLeft, 0, 'f', 2)
                               .arg(dTop, 0, 'f', 2)
                               .arg(dRight, 0, 'f', 2)
                               .arg(dBottom, 0, 'f', 2);
    }
    if (worstMm)
        *worstMm = worst;
    return differences;
}

} // namespace moque::test
