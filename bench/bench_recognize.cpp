// Recognises shop address texts and reports, per format of the recognition window, how many come out
// with every field right and the time a text takes; then 10,000 texts in this process and through
// `moque-cli recognize --lines` (beside this program).
// Targets: every field right for at least 97 of 100 texts of each format; under 0.1 ms a text;
// under 2 s for the whole run through moque-cli.
//
//   bench_recognize                 the held-apart texts (bench/data/heldout-address-texts.tsv)
//   bench_recognize FILE            another file of the same columns, each miss printed

#include "batch/AddressRecognizer.h"
#include "support/ShopTexts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QProcess>
#include <QTextStream>

#include <cstdio>

namespace {

using moque::testing::ShopText;

struct Figures
{
    int texts = 0;
    int allRight = 0;
    QList<int> fieldsRight = QList<int>(ShopText::fieldNames().size(), 0);
    double nanoseconds = 0;
};

// Each format's figures; every text is recognised `rounds` times for the timing.
QMap<QString, Figures> measure(const QList<ShopText> &texts, bool showMisses)
{
    constexpr int rounds = 20;
    const moque::batch::AddressRecognizer recognizer;
    QMap<QString, Figures> byFormat;
    QElapsedTimer timer;
    for (const ShopText &s : texts) {
        Figures &f = byFormat[s.format];
        timer.start();
        moque::batch::RecognizedAddress r;
        for (int i = 0; i < rounds; ++i)
            r = recognizer.recognize(s.text, s.layout());
        f.nanoseconds += double(timer.nsecsElapsed()) / rounds;
        const QStringList got = ShopText::fieldsOf(r);
        ++f.texts;
        for (qsizetype i = 0; i < got.size(); ++i)
            f.fieldsRight[i] += got.at(i) == s.expected.at(i) ? 1 : 0;
        if (got == s.expected)
            ++f.allRight;
        else if (showMisses)
            std::printf("miss [%s] %s\n   got  %s\n   want %s\n", qPrintable(s.format), qPrintable(s.text),
                        qPrintable(got.join(QLatin1Char('|'))), qPrintable(s.expected.join(QLatin1Char('|'))));
    }
    return byFormat;
}

void report(const QMap<QString, Figures> &byFormat)
{
    std::printf("%-6s %6s %9s %8s", "format", "texts", "all right", "percent");
    for (const QString &field : ShopText::fieldNames())
        std::printf(" %8s", qPrintable(field));
    std::printf(" %9s\n", "µs/text");
    for (auto it = byFormat.cbegin(); it != byFormat.cend(); ++it) {
        const Figures &f = it.value();
        std::printf("%-6s %6d %9d %7.1f%%", qPrintable(it.key()), f.texts, f.allRight, 100.0 * f.allRight / f.texts);
        for (int right : f.fieldsRight)
            std::printf(" %8d", right);
        std::printf(" %9.1f\n", f.nanoseconds / f.texts / 1000.0);
    }
}

int throughput(const QList<ShopText> &samples)
{
    constexpr int count = 10000;
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts << samples.at(i % samples.size()).text;
    const moque::batch::AddressRecognizer recognizer;
    QElapsedTimer t;
    t.start();
    int withDistrict = 0;
    for (const QString &text : std::as_const(texts))
        withDistrict += recognizer.recognize(text).district.isEmpty() ? 0 : 1;
    const double inProcess = t.nsecsElapsed() / 1e6;
    std::printf("%d texts in process: %.1f ms, %.4f ms a text (target under 0.1 ms); %d with a district\n", count,
                inProcess, inProcess / count, withDistrict);

    QByteArray input;
    for (const QString &text : std::as_const(texts))
        input += QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact).mid(1).chopped(1) + '\n';
    QProcess cli;
    t.restart();
    cli.start(QCoreApplication::applicationDirPath() + QStringLiteral("/moque-cli"),
              {QStringLiteral("recognize"), QStringLiteral("--lines")});
    cli.write(input);
    cli.closeWriteChannel();
    cli.waitForFinished(120000);
    const double throughCli = t.nsecsElapsed() / 1e9;
    const int lines = cli.readAllStandardOutput().count('\n');
    if (cli.exitCode() != 0 || lines != count) {
        std::fprintf(stderr, "moque-cli recognize --lines failed: %d lines, %s\n", lines,
                     cli.readAllStandardError().constData());
        return 1;
    }
    std::printf("%d texts through moque-cli recognize --lines: %.3f s (target under 2 s)\n", count, throughCli);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Misses are shown only for a file named on the command line: the held-apart texts are measured, never read
    // for tuning.
    const bool heldApart = args.size() < 2;
    const QString path = heldApart ? QStringLiteral(MOQUE_HELDOUT_TEXTS) : args.at(1);
    const QList<ShopText> texts = moque::testing::readShopTexts(path);
    if (texts.isEmpty()) {
        std::fprintf(stderr, "cannot read the shop texts of %s\n", qPrintable(path));
        return 1;
    }
    moque::batch::AddressRecognizer().recognize(texts.first().text); // loads the division list once
    std::printf("%s\n", qPrintable(path));
    report(measure(texts, !heldApart));
    return throughput(texts);
}
