// moque-cli: the system's core driven from a shell.

#include "CliAmount.h"
#include "CliBatch.h"
#include "CliDatabase.h"
#include "CliErrors.h"
#include "CliImport.h"
#include "CliPrint.h"
#include "CliRecognize.h"
#include "CliSheet.h"
#include "CliTemplates.h"
#include "CliUpgrade.h"
#include "app/AppCore.h"
#include "app/AppVersion.h"
#include "app/FontSetup.h"
#include "common/Dialogs.h"
#include "store/DataDirectory.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QApplication>
#include <QTextStream>

#include <unistd.h>

#include <cstdio>

namespace {

// Messages of the core go to standard error; questions are answered No and choices left unmade.
class StderrDialogs : public moque::Dialogs
{
public:
    // Each message becomes one line on standard error, captioned; the icon is dropped.
    void message(const QString &text, const QString &caption, Icon) override { print(caption, text); }
    // Every question is printed and then answered false, so any question the core asks during a
    // command gets a refusal.
    bool ask(const QString &text, const QString &caption, Icon) override
    {
        print(caption, text);
        return false;
    }
    // The options are not printed, and -1 is returned as the answer.
    int choose(const QString &text, const QString &caption, const QStringList &, Icon) override
    {
        print(caption, text);
        return -1;
    }
    // No text value and no file name is ever supplied; each picker returns an empty string.
    QString inputValue(const QString &, const QString &, const QString &) override { return {}; }
    QString openFileName(const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }

private:
    // Line breaks become spaces so that one message stays one line on standard error. For example,
    // text "a\nb" with caption C prints "C: a b".
    static void print(const QString &caption, const QString &text)
    {
        QString line = text;
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        QTextStream(stderr) << caption << QStringLiteral(": ") << line << Qt::endl;
    }
};

using moque::cli::fail;

// Reached for init once main has constructed and opened the core. It prints the data directory's
// root on standard output whether or not a setup notice exists.
int runInit(moque::app::AppCore &core)
{
    QTextStream out(stdout);
    out << QDir::toNativeSeparators(core.dir().root()) << Qt::endl;
    // Making the directory's files is this command's whole work: one not written is a failure.
    return core.setupNotice().isEmpty() ? 0 : 1;
}

} // namespace

// Prepares the environment before QApplication exists, defines the options of every command in one
// parser, and dispatches on the first positional argument. sheet, recognize and amount return
// before any data directory is resolved. db gets the resolved directory but no AppCore. Every
// other command needs an AppCore placed by --database or the saved choice and then opened. init is
// whatever remains once the others are matched.
int main(int argc, char *argv[])
{
    // Drawing pictures and measuring text needs a GUI application, never a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without a session (cron, ssh) Qt would warn about the runtime directory on every run.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        // The directory is named by user id, so each user gets a separate one. For example, uid
        // 1000 with temp path /tmp gives /tmp/runtime-moque-cli-1000.
        const QString runtime = QDir::tempPath() + QStringLiteral("/runtime-moque-cli-")
            + QString::number(::getuid()); // one per user, also where USER is not set
        // The variable is set only when the directory exists; if it cannot be made,
        // XDG_RUNTIME_DIR stays unset.
        if (QDir().mkpath(runtime)) {
            // Permissions are narrowed to the owner on every run, because mkpath also succeeds
            // when the directory already exists.
            QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
        }
    }
    // QApplication is constructed only after both environment variables are settled, since the
    // platform plugin is chosen during its construction.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("moque-cli"));
    QApplication::setApplicationVersion(moque::app::getAppVersion(4));
    // Font substitutions are installed before any command draws or measures text.
    moque::app::installFontSubstitutions();

    // One parser holds the options of all commands. Each command reads only those it uses, so an
    // option given to a command that never reads it has no effect.
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("墨雀票据打印 command-line program.\n\n"
                                                    "Commands:\n"
                                                    "  init       create the data directory with its default data "
                                                    "(when missing) and print where it is\n"
                                                    "  templates  list the templates; templates export --ids N,N,... --output FILE.tpk:\n"
                                                    "             a template package of those templates; templates import FILE.tpk\n"
                                                    "             [--keep-old]: its templates, each replacing the template of its full name\n"
                                                    "             (--keep-old: added beside it, named ….新)\n"
                                                    "  print      print bills: --template FULLNAME --values FILE.json "
                                                    "[--output FILE.pdf | --printer NAME] [--copies N]\n"
                                                    "             print --saved KIND:流水号 [--output FILE.pdf | --printer NAME]:\n"
                                                    "             a saved 快递单, 普通发票收据, 国际货运发票 or 出口商品发票 on its own\n"
                                                    "             template; an invoice's amounts, capitals, digit boxes and date are\n"
                                                    "             filled as its window fills them (a receipt draws a new verification\n"
                                                    "             code; an export invoice converts at its saved 当期汇率)\n"
                                                    "  amount     convert amounts (no data directory needed):\n"
                                                    "             amount capital AMOUNT...\n"
                                                    "             amount digits AMOUNT... --count N --format 0.00\n"
                                                    "             amount money AMOUNT... [--thousands]\n"
                                                    "             amount clean TEXT...\n"
                                                    "             put -- before negative amounts\n"
                                                    "  batch      batch print [--template FULLNAME] [--sender ID] [--unprinted]\n"
                                                    "             [--output FILE.pdf | --printer NAME]: every recipient of the batch print\n"
                                                    "             list (with --unprinted those not printed yet) on its own waybill, in one\n"
                                                    "             job, as the batch window prints it, each marked printed as it goes; the\n"
                                                    "             default waybill template unless --template, the sender from that address\n"
                                                    "             book entry\n"
                                                    "  import     import recipients from a spreadsheet (.xlsx, .xls, .csv), columns\n"
                                                    "             matched by their titles: import FILE [--into batch|book] [--sheet N];\n"
                                                    "             prints a summary line, the columns left unmatched and the rows skipped,\n"
                                                    "             and writes ImportLog.txt into the data directory\n"
                                                    "  sheet      print a spreadsheet (.xlsx, .xls, .csv) as the program reads it "
                                                    "(no data directory needed):\n"
                                                    "             sheet FILE [--sheet N]: one row a line, cells separated by tabs;\n"
                                                    "             a tab, line break, carriage return or \\ in a cell as \\t, \\n, \\r, \\\\\n"
                                                    "             sheet FILE --sheet-names: the worksheet names, one a line\n"
                                                    "             a .csv's separator (comma, tab, semicolon, bar) goes to standard error\n"
                                                    "  recognize  split address text on standard input into name, mobile, phone,\n"
                                                    "             province, city, district, address and zipcode, printed as one JSON\n"
                                                    "             object (no data directory needed; at most 64 KB); recognize --lines:\n"
                                                    "             every input line one text as a JSON string, every output line its\n"
                                                    "             object (a line over 384 KB gets an empty object and exit status 1);\n"
                                                    "             recognize --many: the input a pasted block of many addresses, one\n"
                                                    "             JSON object a line for each recipient found, in the order written\n"
                                                    "  upgrade    bring the data file and the package skeleton of an earlier version\n"
                                                    "             to this version (after a backup beside the data file) and print\n"
                                                    "             what changed, one line each, or \"nothing to upgrade\"\n"
                                                    "  db         an office's PostgreSQL server: db init URI makes the tables and the\n"
                                                    "             default data on an empty database; db check URI says what it holds\n"
                                                    "             and whether it needs the upgrade;\n"
                                                    "             db copy --from SOURCE --to TARGET [--merge]: every table, row and\n"
                                                    "             template picture from SOURCE to TARGET, each a data directory or a\n"
                                                    "             server (URI or service=NAME), in one transaction on TARGET; the\n"
                                                    "             source is only read. TARGET holds nothing beyond the default data\n"
                                                    "             (a new data directory is made); --merge adds to what it holds:\n"
                                                    "             rows it has already are skipped, taken numbers renumbered, rows\n"
                                                    "             whose name it holds with other values kept as it has them\n\n"
                                                    "With --database URI (a postgresql:// URI or service=NAME) the commands work on\n"
                                                    "the office's server instead of the data directory's data file; without it they\n"
                                                    "work where the program's 工具 → 数据库连接 chose (Config.ini [Database]).\n"
                                                    "Passwords come from ~/.pgpass or the service file."));
    // process() below handles --help and --version itself and ends the program for them.
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({QStringLiteral("data-dir"), QStringLiteral("The data directory to use."),
                      QStringLiteral("DIR")});
    parser.addOption({QStringLiteral("database"),
                      QStringLiteral("The office's PostgreSQL server to work on: a postgresql:// URI or service=NAME."),
                      QStringLiteral("URI")});
    parser.addOption({QStringLiteral("template"), QStringLiteral("Full name of the template to print on."),
                      QStringLiteral("FULLNAME")});
    parser.addOption({QStringLiteral("values"),
                      QStringLiteral("JSON file: an object of field name to text, or an array of them."),
                      QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("saved"), QStringLiteral("A saved bill to print again: 快递单:流水号, 普通发票收据:流水号, "
                                     "国际货运发票:流水号 or 出口商品发票:流水号."),
                      QStringLiteral("KIND:ID")});
    parser.addOption({QStringLiteral("output"), QStringLiteral("PDF file to print into."), QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("printer"), QStringLiteral("Printer to print on (\"PDF\" writes --output). With neither --printer nor "
                                     "--output: the locked bill printer, else the system's default printer."),
                      QStringLiteral("NAME")});
    // With a default of 1, --copies always has a value, so its parse in the print branch fails
    // only on text that is not a whole number.
    parser.addOption({QStringLiteral("copies"), QStringLiteral("Copies of each bill."), QStringLiteral("N"),
                      QStringLiteral("1")});
    parser.addOption({QStringLiteral("count"), QStringLiteral("amount digits: integer digit boxes."),
                      QStringLiteral("N")});
    // --format defaults to "0", while --count has no default: an absent --count reads as 0 through
    // toInt in the amount branch.
    parser.addOption({QStringLiteral("format"), QStringLiteral("amount digits: decimals pattern such as 0.00."),
                      QStringLiteral("PATTERN"), QStringLiteral("0")});
    parser.addOption({QStringLiteral("thousands"), QStringLiteral("amount money: group thousands with \",\".")});
    parser.addOption({QStringLiteral("sheet"), QStringLiteral("sheet, import: the worksheet to read, counted from 1."),
                      QStringLiteral("N")});
    parser.addOption({QStringLiteral("sheet-names"), QStringLiteral("sheet: print the worksheet names instead.")});
    // No default is given here, so an absent --into reaches importRecipients as an empty string.
    parser.addOption({QStringLiteral("into"), QStringLiteral("import: batch (the batch print list, the default) or book (the address book)."),
                      QStringLiteral("TARGET")});
    parser.addOption({QStringLiteral("lines"), QStringLiteral("recognize: one text a line, each a JSON string.")});
    parser.addOption({QStringLiteral("many"),
                      QStringLiteral("recognize: the input holds many addresses; one JSON object a line for each.")});
    parser.addOption({QStringLiteral("sender"), QStringLiteral("batch print: the address book entry (its ID) that sends."),
                      QStringLiteral("ID")});
    parser.addOption({QStringLiteral("unprinted"), QStringLiteral("batch print: only the recipients not printed yet.")});
    parser.addOption({QStringLiteral("ids"), QStringLiteral("templates export: the template numbers, separated by commas."),
                      QStringLiteral("N,N")});
    parser.addOption({QStringLiteral("from"),
                      QStringLiteral("db copy: the data to copy, a data directory or a server (URI or service=NAME)."),
                      QStringLiteral("SOURCE")});
    parser.addOption({QStringLiteral("to"),
                      QStringLiteral("db copy: where to copy it, a data directory or a server (URI or service=NAME)."),
                      QStringLiteral("TARGET")});
    parser.addOption({QStringLiteral("merge"), QStringLiteral("db copy: add to the data the target already holds.")});
    parser.addOption({QStringLiteral("keep-old"),
                      QStringLiteral("templates import: keep a template of the same full name; the imported one is added as ….新.")});
    parser.addPositionalArgument(QStringLiteral("command"),
                                 QStringLiteral("The command to run: init, templates, print, amount, sheet, recognize, import, batch, upgrade, db."));
    // process() reports an unknown option or an option missing its value and ends the program, so
    // everything below works on parsed input.
    parser.process(app);

    // The words after the command belong to it. For example, "templates import a.tpk" gives args
    // ["templates", "import", "a.tpk"].
    const QStringList args = parser.positionalArguments();
    if (args.isEmpty())
        return fail(QStringLiteral("no command given; try --help"));
    const QString command = args.first();
    const QStringList commands{QStringLiteral("init"), QStringLiteral("templates"), QStringLiteral("print"),
                               QStringLiteral("amount"), QStringLiteral("sheet"), QStringLiteral("recognize"),
                               QStringLiteral("import"), QStringLiteral("batch"),
                               QStringLiteral("upgrade"), QStringLiteral("db")};
    // An unknown command is refused before any data directory is resolved or opened.
    if (!commands.contains(command))
        return fail(QStringLiteral("unknown command: %1").arg(command));
    // sheet, recognize and amount need no data directory, so they are dispatched before one is
    // resolved and before the dialogs exist.
    if (command == QLatin1String("sheet")) {
        // Exactly the command and one file are accepted; a second file name is refused rather than
        // ignored.
        if (args.size() != 2)
            return fail(QStringLiteral("sheet needs one spreadsheet file"));
        moque::cli::SheetOptions options;
        options.file = args.at(1);
        options.sheet = parser.value(QStringLiteral("sheet"));
        options.names = parser.isSet(QStringLiteral("sheet-names"));
        return moque::cli::printSheet(options);
    }
    // recognize takes no positional argument at all, since its text comes from standard input.
    if (command == QLatin1String("recognize")) {
        if (args.size() != 1)
            return fail(QStringLiteral("recognize reads its text on standard input"));
        const bool lines = parser.isSet(QStringLiteral("lines"));
        const bool many = parser.isSet(QStringLiteral("many"));
        // The two input modes exclude each other; with neither set, the whole input is one address
        // text.
        if (lines && many)
            return fail(QStringLiteral("recognize takes --lines or --many, not both"));
        return moque::cli::recognizeAddresses(lines  ? moque::cli::Input::Lines
                                              : many ? moque::cli::Input::Many
                                                     : moque::cli::Input::One);
    }
    if (command == QLatin1String("amount")) {
        moque::cli::AmountOptions options;
        // args.value(1) gives an empty conversion when none is named, and every word after it is
        // passed on as an amount. For example, "amount capital 12.5 3" gives conversion capital
        // and amounts [12.5, 3].
        options.conversion = args.value(1);
        options.amounts = args.mid(2);
        options.count = parser.value(QStringLiteral("count")).toInt();
        options.format = parser.value(QStringLiteral("format"));
        options.thousands = parser.isSet(QStringLiteral("thousands"));
        return moque::cli::convertAmounts(options);
    }

    // dialogs is declared before core, so it outlives the core that is given it; both last to the
    // end of main.
    StderrDialogs dialogs;
    // resolve gets --data-dir, which is empty when not given, and the program's own directory.
    const auto dir = moque::store::DataDirectory::resolve(parser.value(QStringLiteral("data-dir")),
                                                          QCoreApplication::applicationDirPath());
    // db works on the resolved directory and the --from and --to places without opening this
    // directory's data through an AppCore, so it also runs where that data is missing or of an
    // earlier version.
    if (command == QLatin1String("db"))
        return moque::cli::runDatabase(args.mid(1), dir,
                                       {parser.value(QStringLiteral("from")), parser.value(QStringLiteral("to")),
                                        parser.isSet(QStringLiteral("merge"))});
    moque::app::AppCore core(dir, dialogs);
    // A given --database chooses the server before open(); an error in that choice stops the run
    // before anything is opened.
    if (const QString error = core.useChosenPlace(parser.value(QStringLiteral("database"))); !error.isEmpty())
        return fail(error);
    // Every command below works on opened data, so a failure to open ends the run with the core's
    // reason.
    if (!core.open())
        return fail(core.errorText());
    // upgrade takes nothing after its name; any extra word is refused before the upgrade is looked
    // at.
    if (command == QLatin1String("upgrade"))
        return args.size() == 1 ? moque::cli::runUpgrade(core) : fail(QStringLiteral("upgrade takes no arguments"));
    // templates export takes its numbers from --ids, not from positional arguments.
    if (command == QLatin1String("templates") && args.value(1) == QLatin1String("export")) {
        QList<int> ids;
        // Empty pieces are skipped, so "3,,5," gives [3, 5], while a piece that is not a number,
        // such as "3,x", refuses the whole list. An absent --ids gives an empty list, which
        // exportTemplates refuses.
        for (const QString &id : parser.value(QStringLiteral("ids")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            ids << id.trimmed().toInt(&ok);
            if (!ok)
                return fail(QStringLiteral("--ids must be template numbers separated by commas"));
        }
        return moque::cli::exportTemplates(core, ids, parser.value(QStringLiteral("output")));
    }
    // templates import needs exactly the package file after the action word; --keep-old decides
    // whether same-named templates are replaced.
    if (command == QLatin1String("templates") && args.value(1) == QLatin1String("import")) {
        if (args.size() != 3)
            return fail(QStringLiteral("templates import needs one package file"));
        return moque::cli::importTemplates(core, args.at(2), parser.isSet(QStringLiteral("keep-old")));
    }
    // Any other word after templates, or none at all, lists the templates.
    if (command == QLatin1String("templates"))
        return moque::cli::listTemplates(core);
    // The sheet number and target are passed on as given, and importRecipients checks them.
    if (command == QLatin1String("import")) {
        if (args.size() != 2)
            return fail(QStringLiteral("import needs one spreadsheet file"));
        moque::cli::ImportOptions options;
        options.file = args.at(1);
        options.into = parser.value(QStringLiteral("into"));
        options.sheet = parser.value(QStringLiteral("sheet"));
        return moque::cli::importRecipients(core, options);
    }
    // print is the only batch action, and any other action or extra word is refused.
    if (command == QLatin1String("batch")) {
        if (args.size() != 2 || args.at(1) != QLatin1String("print"))
            return fail(QStringLiteral("batch takes one action: batch print"));
        moque::cli::BatchOptions options;
        // Every option is passed as text, and an empty template or sender is left for printBatch
        // to settle.
        options.templateName = parser.value(QStringLiteral("template"));
        options.sender = parser.value(QStringLiteral("sender"));
        options.output = parser.value(QStringLiteral("output"));
        options.printer = parser.value(QStringLiteral("printer"));
        options.unprinted = parser.isSet(QStringLiteral("unprinted"));
        return moque::cli::printBatch(core, options);
    }
    if (command == QLatin1String("print")) {
        moque::cli::PrintOptions options;
        options.templateName = parser.value(QStringLiteral("template"));
        options.valuesFile = parser.value(QStringLiteral("values"));
        options.saved = parser.value(QStringLiteral("saved"));
        options.output = parser.value(QStringLiteral("output"));
        options.printer = parser.value(QStringLiteral("printer"));
        bool copiesOk = false;
        // Only whether --copies is a whole number is checked here; printBills checks the range and
        // the template kind's copy limit.
        options.copies = parser.value(QStringLiteral("copies")).toInt(&copiesOk);
        if (!copiesOk)
            return fail(QStringLiteral("--copies must be a whole number"));
        // Either --saved, or both --template and --values, is required. When --saved is given,
        // printBills takes the template and values from the saved bill and does not read these two
        // options.
        if (options.saved.isEmpty() && (options.templateName.isEmpty() || options.valuesFile.isEmpty()))
            return fail(QStringLiteral("print needs --template FULLNAME and --values FILE.json, or --saved KIND:流水号"));
        return moque::cli::printBills(core, options);
    }
    // Only init is left here, since every other listed command has returned above; extra words
    // after init are not looked at.
    return runInit(core);
}
