#include "CliRecognize.h"

#include "CliErrors.h"
#include "batch/AddressBlockSplitter.h"
#include "batch/AddressRecognizer.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace moque::cli {

namespace {

// An address text is a few lines: a longer input is no address, and would
// only take memory and time. A line of --lines holds one text as a JSON
// string, where a character may take up to six bytes.
constexpr qint64 maxTextBytes = 64 * 1024;
constexpr qint64 maxLineBytes = 6 * maxTextBytes;

QByteArray toJson(const batch::RecognizedAddress &a)
{
    const QJsonObject o{{QStringLiteral("name"), a.name},         {QStringLiteral("mobile"), a.mobile},
                        {QStringLiteral("phone"), a.phone},       {QStringLiteral("province"), a.province},
                        {QStringLiteral("city"), a.city},         {QStringLiteral("district"), a.district},
                        {QStringLiteral("address"), a.address},   {QStringLiteral("zipcode"), a.zipcode}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// One input line as a JSON string; a line that is not one is an error.
bool parseLine(const QByteArray &line, QString &text)
{
    // A bare string is not a JSON document, so it is read as the one element of an array.
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson("[" + line + "]", &error);
    if (error.error != QJsonParseError::NoError || doc.array().size() != 1 || !doc.array().at(0).isString())
        return false;
    text = doc.array().at(0).toString();
    return true;
}

} // namespace

int recognizeAddresses(Input input)
{
    QFile in;
    QFile out;
    if (!in.open(stdin, QIODevice::ReadOnly) || !out.open(stdout, QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot read standard input"));
    const batch::AddressRecognizer recognizer;
    if (input != Input::Lines) {
        const QByteArray text = in.read(maxTextBytes + 1);
        if (text.size() > maxTextBytes)
            return fail(QStringLiteral("the text on standard input is longer than %1 KB; an address text is a few "
                                       "lines (give many texts one a line with --lines)")
                            .arg(maxTextBytes / 1024));
        if (input == Input::One) {
            out.write(toJson(recognizer.recognize(QString::fromUtf8(text))) + '\n');
            return 0;
        }
        for (const QString &address : batch::AddressBlockSplitter::split(QString::fromUtf8(text)))
            out.write(toJson(recognizer.recognize(address)) + '\n');
        return 0;
    }
    int failures = 0;
    qint64 number = 0;
    for (;;) {
        // readLine() keeps one byte for its terminating zero.
        QByteArray line = in.readLine(maxLineBytes + 2);
        if (line.isEmpty()) // end of input; an empty line still holds its line break
            break;
        ++number;
        QString problem;
        if (line.endsWith('\n')) {
            line.chop(1);
        } else if (line.size() > maxLineBytes) {
            // The rest of the line is passed over a piece at a time.
            while (!line.endsWith('\n') && !line.isEmpty())
                line = in.readLine(maxLineBytes + 2);
            problem = QStringLiteral("line %1: longer than %2 KB").arg(number).arg(maxLineBytes / 1024);
        }
        if (line.endsWith('\r'))
            line.chop(1);
        QString text;
        if (problem.isEmpty() && !parseLine(line, text))
            problem = QStringLiteral("line %1: not a JSON string").arg(number);
        if (!problem.isEmpty()) {
            // An empty object keeps the output lines paired with the input lines.
            ++failures;
            out.write(toJson({}) + '\n');
            fail(problem);
            continue;
        }
        out.write(toJson(recognizer.recognize(text)) + '\n');
    }
    return failures == 0 ? 0 : 1;
}

} // namespace moque::cli
