#pragma once

// Shop address texts with the fields recognition must find, as written by
// scripts/make-address-texts.py: format, text, name, mobile, phone, province,
// city, district, street address, post code.

#include "batch/AddressRecognizer.h"

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

namespace moque::testing {

struct ShopText
{
    QString format; // the window's format: 淘宝, 易趣, 拍拍, 其他
    QString text;
    QStringList expected; // name, mobile, phone, province, city, district, address, zipcode

    static const QStringList &fieldNames()
    {
        static const QStringList names{QStringLiteral("name"), QStringLiteral("mobile"), QStringLiteral("phone"),
                                       QStringLiteral("province"), QStringLiteral("city"), QStringLiteral("district"),
                                       QStringLiteral("address"), QStringLiteral("zipcode")};
        return names;
    }

    batch::AddressRecognizer::Layout layout() const
    {
        return format == QStringLiteral("拍拍") ? batch::AddressRecognizer::Layout::Paipai
                                                 : batch::AddressRecognizer::Layout::Any;
    }

    static QStringList fieldsOf(const batch::RecognizedAddress &r)
    {
        return {r.name, r.mobile, r.phone, r.province, r.city, r.district, r.address, r.zipcode};
    }
};

inline QString unescapeShopText(const QString &s)
{
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i) == QLatin1Char('\\') && i + 1 < s.size()) {
            const QChar next = s.at(++i);
            out += next == QLatin1Char('n') ? QStringLiteral("\n") : next == QLatin1Char('t') ? QStringLiteral("\t") : QString(next);
        } else {
            out += s.at(i);
        }
    }
    return out;
}

// Every text of the file; empty when it cannot be read or a line is malformed.
inline QList<ShopText> readShopTexts(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QList<ShopText> texts;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(QLatin1Char('#')) || line.isEmpty())
            continue;
        const QStringList c = line.split(QLatin1Char('\t'));
        if (c.size() != 10)
            return {};
        texts.append({c.at(0), unescapeShopText(c.at(1)), c.mid(2)});
    }
    return texts;
}

} // namespace moque::testing
