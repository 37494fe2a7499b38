// Prints 1,000 waybills with every field filled into one PDF job on the default
// waybill template, and reports the time and the peak memory of the process.

#include "BenchDialogs.h"
#include "app/AppCore.h"
#include "app/FontSetup.h"
#include "app/PrintJob.h"
#include "print/PdfPrintDevice.h"
#include "templates/PrintItemStore.h"
#include "templates/TemplateCatalog.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

int main(int argc, char *argv[])
{
    // The offscreen platform lets the benchmark run without a display; a platform already set in
    // the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    moque::app::installFontSubstitutions();
    QTextStream out(stdout);
    // The first argument sets the number of bills; text that is not a number gives 0 through
    // toInt, and then no bill is sent.
    const int bills = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000;

    // The temporary directory holds both the data file and the PDF, and it is removed with them
    // when main returns.
    QTemporaryDir dir;
    BenchDialogs dialogs;
    moque::app::AppCore core(moque::store::DataDirectory(dir.path()), dialogs);
    if (!core.open()) {
        out << "failed: " << core.errorText() << Qt::endl;
        return 1;
    }
    moque::templates::TemplateCatalog catalog(core.db(), dialogs, core.store());
    const int templateId = catalog.defaultTemplateId(QStringLiteral("快递单"));
    const auto row = catalog.templateById(templateId);
    if (!row) {
        out << "no default waybill template" << Qt::endl;
        return 1;
    }
    moque::templates::PrintItemStore items(core.db());
    const auto fields = items.printableFields(row->kind);
    QList<moque::print::MapValueSource> values;
    // All values are built before the timer starts, so the time covers printing only; a field with
    // test data "abc" gets "abc2" on bill 12, and a checkbox field gets a tick.
    for (int i = 0; i < bills; ++i) {
        moque::print::MapValueSource v;
        for (const auto &f : fields)
            v.set(f.name, f.type == QLatin1String("CHECKBOX") ? QStringLiteral("√")
                                                              : f.testData + QString::number(i % 10));
        values << v;
    }

    const QString pdf = dir.filePath(QStringLiteral("bench.pdf"));
    QElapsedTimer t;
    t.start();
    moque::print::PdfPrintDevice device(pdf);
    moque::app::PrintJob job(core, device);
    if (!job.prepare(templateId) || !job.begin(1))
        return 1;
    // Each bill after the first asks for a new page, so every bill starts on its own page within
    // the single job.
    for (int i = 0; i < bills; ++i) {
        if (i > 0)
            job.newPage();
        job.send(values[i]);
    }
    if (!job.finish())
        return 1;
    const qint64 ms = t.elapsed();

    rusage usage{};
    // On Linux ru_maxrss is in kilobytes, so dividing by 1024 prints MiB.
    getrusage(RUSAGE_SELF, &usage);
    out << bills << " waybills (" << fields.size() << " printable fields, template " << row->fullName
        << ") into one PDF job: " << ms << " ms, PDF " << QFileInfo(pdf).size() / 1024 << " KiB, peak memory "
        << usage.ru_maxrss / 1024 << " MiB, messages " << dialogs.messages << Qt::endl;
    return 0;
}
