// 墨雀票据打印: the desktop program.

#include "app/AppCore.h"
#include "app/AppVersion.h"
#include "app/FontSetup.h"
#include "app/StartConnection.h"
#include "store/DataDirectory.h"
#include "ui/app/MainWindow.h"
#include "ui/app/SplashScreen.h"
#include "ui/dialogs/QtDialogs.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLibraryInfo>
#include <QProcess>
#include <QScreen>
#include <QTranslator>

namespace {

// The arguments without --database and its address.
QStringList withoutDatabaseOption(const QStringList &arguments)
{
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--database"))
            ++i;
        else if (!arguments[i].startsWith(QLatin1String("--database=")))
            kept << arguments[i];
    }
    return kept;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // No display name: the desktop would add it to every window's title, cutting
    // a message box's short caption to "提…".
    QApplication::setApplicationName(QStringLiteral("moque"));
    QApplication::setApplicationVersion(moque::app::getAppVersion(4));
    moque::app::installFontSubstitutions();

    // Qt's own texts (standard buttons, file dialogs, calendars) in Chinese, whatever the desktop's language.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("墨雀票据打印"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({QStringLiteral("data-dir"), QStringLiteral("The data directory to use."),
                      QStringLiteral("DIR")});
    parser.addOption({QStringLiteral("database"),
                      QStringLiteral("The office's PostgreSQL server to work on: a postgresql:// URI or service=NAME."),
                      QStringLiteral("URI")});
    parser.process(app);

    moque::ui::QtDialogs dialogs;
    const auto dir = moque::store::DataDirectory::resolve(parser.value(QStringLiteral("data-dir")),
                                                          QCoreApplication::applicationDirPath());
    moque::app::AppCore core(dir, dialogs);
    if (const QString error = core.useChosenPlace(parser.value(QStringLiteral("database"))); !error.isEmpty()) {
        dialogs.error(error);
        return 1;
    }
    switch (moque::app::openAsking(core)) {
    case moque::app::StartResult::Opened:
        break;
    case moque::app::StartResult::Failed:
        dialogs.error(core.errorText());
        return 1;
    case moque::app::StartResult::GivenUp:
        return 1;
    }

    bool restart = false;
    QStringList restartArguments = QCoreApplication::arguments().mid(1);
    moque::ui::MainWindow mainWindow(core);
    if (mainWindow.startRefused())
        return 1;
    QObject::connect(&mainWindow, &moque::ui::MainWindow::terminateRequested, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    QObject::connect(&mainWindow, &moque::ui::MainWindow::dataPlaceChosen, &app,
                     [&] { restartArguments = withoutDatabaseOption(restartArguments); });
    QObject::connect(&mainWindow, &moque::ui::MainWindow::restartRequested, &app, [&] {
        restart = true;
        QApplication::quit();
    });
    // Without a window manager a maximised window keeps its normal size: make that the screen.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        mainWindow.setGeometry(screen->availableGeometry());
    mainWindow.showMaximized();
    mainWindow.upgradeIfNeeded();
    // The receipt window is the first thing a user sees; a kind without a usable template opens nothing.
    mainWindow.openReceiptWindow();

    {
        moque::ui::SplashScreen splash(dir.imageDir() + QStringLiteral("Sys_boot.jpg"));
        splash.showBriefly();
    }

    const int result = QApplication::exec();
    if (restart)
        QProcess::startDetached(QCoreApplication::applicationFilePath(), restartArguments);
    return result;
}
