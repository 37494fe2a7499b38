/*
 * Parses plain decimals into a whole number of digits and a count of decimals, multiplies them
 * exactly and prints the shortest text, so charge-line amounts never touch floating point. It also
 * turns a date into year, month and day boxes or into a line in one of a fixed set of formats. It
 * draws a random verification code from a seed string. It rebuilds the issuing company a saved row
 * printed with, from the row's own columns laid over the address book entry of the row's company
 * name.
 */
#include "entry/ReceiptAids.h"

#include <QRegularExpression>

#include <optional>

namespace moque::entry {

namespace {

// A plain decimal as digits and a count of decimals: "-12.50" → (-1250, 2).
struct Decimal
{
    qint64 digits = 0;
    int scale = 0;
};

std::optional<Decimal> parseDecimal(const QString &text)
{
    // Captures 1 to 3 are the sign, the whole digits and the fraction digits, so "1,5", "1e3" or
    // inner blanks do not match.
    static const QRegularExpression plain(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
    const QRegularExpressionMatch m = plain.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QString whole = m.captured(2);
    QString fraction = m.captured(3);
    // This is checked before trailing zeros go, so "." and "-" fail while ".0" passes and gives 0.
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    // Trailing fraction zeros are dropped, so "12.50" becomes digits 125 at scale 1.
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    // Too many digits for 64 bits is not a quantity or price either.
    const QString all = whole + fraction;
    bool ok = all.isEmpty();
    // toLongLong reports failure on overflow, which rejects the text.
    const qint64 digits = ok ? 0 : all.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return Decimal{m.captured(1) == QStringLiteral("-") ? -digits : digits, int(fraction.size())};
}

QString decimalText(qint64 digits, int scale)
{
    const bool negative = digits < 0;
    QString text = QString::number(negative ? -digits : digits);
    if (scale > 0) {
        // Left zeros keep a digit before the point: 5 at scale 3 becomes "0005" and then "0.005".
        text = text.rightJustified(scale + 1, QLatin1Char('0'));
        text.insert(text.size() - scale, QLatin1Char('.'));
        // Trailing zeros and a bare point are dropped, so 100 at scale 2 goes "1.00", "1." and
        // then "1".
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return negative && text != QStringLiteral("0") ? QLatin1Char('-') + text : text;
}

} // namespace

LineAmount lineAmount(const QString &quantity, const QString &price)
{
    const QString q = quantity.trimmed();
    const QString p = price.trimmed();
    const std::optional<Decimal> count = parseDecimal(q.isEmpty() ? QStringLiteral("1") : q);
    const std::optional<Decimal> each = parseDecimal(p.isEmpty() ? QStringLiteral("0") : p);
    if (!count || !each)
        return {{}, kBadQuantityOrPrice};
    qint64 product = 0;
    // Scales add under multiplication. "0.5" × "0.25" is 5 × 25 = 125 at scale 1 + 2 = 3, printed
    // as "0.125"; a product beyond 64 bits is refused.
    if (__builtin_mul_overflow(count->digits, each->digits, &product))
        return {{}, kBadQuantityOrPrice};
    return {decimalText(product, count->scale + each->scale), {}};
}

DateBoxes receiptDateBoxes(const QDate &date, bool twoDigitYear)
{
    DateBoxes boxes = dateBoxes(date);
    if (twoDigitYear && date.isValid())
        boxes.year = QStringLiteral("%1").arg(date.year() - 2000, 2, 10, QLatin1Char('0'));
    return boxes;
}

QString billDateLine(const QDateTime &when, const QString &formatChoice)
{
    const QString choice = formatChoice.trimmed();
    static const QStringList known{QStringLiteral("YYYY-MM-DD"),       QStringLiteral("YYYY/MM/DD"),
                                   QStringLiteral("YYYY年MM月DD日"),   QStringLiteral("YYYYMMDD hh:nn"),
                                   QStringLiteral("YYYY-MM-DD hh:nn"), QStringLiteral("YYYY/MM/DD hh:nn")};
    QString format = known.contains(choice) ? choice : known.first();
    // The choices' own words for year, day and minutes in Qt's.
    format.replace(QStringLiteral("YYYY"), QStringLiteral("yyyy"))
        .replace(QStringLiteral("DD"), QStringLiteral("dd"))
        .replace(QStringLiteral("nn"), QStringLiteral("mm"));
    // After the replacements, "YYYYMMDD hh:nn" is the Qt pattern "yyyyMMdd hh:mm"; MM and hh
    // already mean month and hour to Qt.
    return when.toString(format);
}

QString verificationCode(int length, int groupSize, const QString &seeds, QRandomGenerator &random)
{
    if (seeds.isEmpty() || length <= 0)
        return {};
    QString code;
    for (int i = 0; i < length; ++i) {
        // bounded returns an index in [0, size), so every seed position can be drawn.
        code += seeds.at(random.bounded(int(seeds.size())));
        if (groupSize > 0 && (i + 1) % groupSize == 0)
            code += QLatin1Char(' ');
    }
    // With length 6 and groupSize 3 the loop builds "abc def ", and trimming drops the last space.
    return code.toUpper().trimmed();
}

refdata::Person savedSeller(const BillFields &fields, const QHash<QString, QString> &row,
                             const refdata::PersonStore &book)
{
    using Party = BillField::Party;
    const BillField *name = findField(fields, partyControl(fields, Party::Own, refdata::Person::FullName));
    const std::optional<refdata::Person> entry = book.findByFullName(row.value(name->column));
    // Without an entry the seller starts empty, so only the row's values fill it.
    refdata::Person seller = entry.value_or(refdata::Person{});
    for (const BillField &f : partyFields(fields, Party::Own, true)) {
        const QString kept = f.column.isEmpty() ? QString() : row.value(f.column);
        // A null text (no column, or a key the row lacks) keeps the book's value. An empty but
        // present text overwrites it, and with no entry every field is set, even to null.
        if (!kept.isNull() || !entry)
            seller.setText(*f.role, kept);
    }
    return seller;
}

} // namespace moque::entry
