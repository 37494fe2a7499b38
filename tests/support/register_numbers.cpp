// Registers a range of export invoice numbers as another PC of the office would:
//   moque-register-numbers DATADIR URI|- CODE FIRST LAST
// opens the data directory, or the server at URI, prints
// "registered N duplicates M failed F" and ends with 0; 1 when it cannot.

#include "app/AppCore.h"
#include "history/InvoiceNumbers.h"
#include "store/DataDirectory.h"
#include "support/ScriptedDialogs.h"

#include <QCoreApplication>

#include <cstdio>

using namespace moque;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6) {
        std::fprintf(stderr, "usage: moque-register-numbers DATADIR URI|- CODE FIRST LAST\n");
        return 2;
    }
    test::ScriptedDialogs dialogs;
    app::AppCore core(store::DataDirectory(args[1]), dialogs);
    if (args[2] != QLatin1String("-")) {
        const QString refused = core.useServer(args[2]);
        if (!refused.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(refused));
            return 1;
        }
    }
    if (!core.open()) {
        std::fprintf(stderr, "%s\n", qPrintable(core.errorText()));
        return 1;
    }
    const history::RegistrationReport report =
        history::registerNumbers(core.db(), {QStringLiteral("通用出口发票"), args[3], args[4].toLongLong(),
                                             args[5].toLongLong(), 8});
    if (!report.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(report.error));
        return 1;
    }
    std::printf("registered %d duplicates %d failed %d\n", report.registered, report.duplicates,
                int(report.failedNumbers.size()));
    return 0;
}
