#include "store/ServerAddress.h"

#include <QSqlDatabase>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

namespace moque::store {

namespace {

// libpq's quoting of a value inside its "key=value" words.
QString quotedValue(const QString &value)
{
    // Backslashes are doubled before quotes are escaped, so the backslash added for a quote is not
    // doubled again; e.g. it's becomes 'it\'s'.
    QString v = value;
    v.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

// libpq's "key=value" words: values may be single-quoted with backslash escapes.
std::optional<QList<QPair<QString, QString>>> splitWords(const QString &text)
{
    // Each round skips spaces, reads a key, an '=' and a value; only spaces left ends the list, so
    // blank text gives an empty list.
    QList<QPair<QString, QString>> words;
    int i = 0;
    const int n = int(text.size());
    while (true) {
        while (i < n && text[i].isSpace())
            ++i;
        if (i == n)
            return words;
        const int keyStart = i;
        // A key ends at '=' or at a space, so "host = x" reads the same as "host=x".
        while (i < n && text[i] != QLatin1Char('=') && !text[i].isSpace())
            ++i;
        const QString key = text.mid(keyStart, i - keyStart);
        while (i < n && text[i].isSpace())
            ++i;
        // An empty key, text ending after the key, or anything but '=' after it means the whole
        // text is not words.
        if (key.isEmpty() || i == n || text[i] != QLatin1Char('='))
            return std::nullopt;
        ++i;
        while (i < n && text[i].isSpace())
            ++i;
        QString value;
        if (i < n && text[i] == QLatin1Char('\'')) {
            ++i;
            bool closed = false;
            while (i < n) {
                if (text[i] == QLatin1Char('\\') && i + 1 < n) {
                    value += text[i + 1];
                    i += 2;
                } else if (text[i] == QLatin1Char('\'')) {
                    ++i;
                    closed = true;
                    break;
                } else {
                    value += text[i++];
                }
            }
            if (!closed)
                return std::nullopt;
        } else {
            while (i < n && !text[i].isSpace()) {
                if (text[i] == QLatin1Char('\\') && i + 1 < n)
                    ++i;
                value += text[i++];
            }
        }
        // Repeated keys are all kept in order; for the named parts parse lets the last one win.
        words.append({key, value});
    }
}

} // namespace

std::optional<ServerAddress> ServerAddress::parse(const QString &text, QString *error)
{
    const QString t = text.trimmed();
    auto refuse = [&](const QString &why) -> std::optional<ServerAddress> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (t.isEmpty())
        return refuse(QStringLiteral("没有给出数据库地址"));
    const QString unknown =
        QStringLiteral("数据库地址无法识别：%1（应为 postgresql://用户@主机:端口/数据库 或 service=服务名）").arg(t);

    QList<QPair<QString, QString>> words;
    // Only these two prefixes are read as URIs; any other text, "service=office" included, goes to
    // the word splitter.
    if (t.startsWith(QLatin1String("postgresql://")) || t.startsWith(QLatin1String("postgres://"))) {
        // StrictMode makes QUrl mark a malformed URI invalid instead of correcting it.
        const QUrl url(t, QUrl::StrictMode);
        if (!url.isValid())
            return refuse(unknown);
        if (!url.host().isEmpty())
            words.append({QStringLiteral("host"), url.host()});
        // QUrl gives -1 when the URI names no port, so none is added.
        if (url.port() != -1)
            words.append({QStringLiteral("port"), QString::number(url.port())});
        // The leading slash is dropped: "/moque" gives database moque, a bare "/" gives none.
        const QString path = url.path(QUrl::FullyDecoded).mid(1);
        if (!path.isEmpty())
            words.append({QStringLiteral("dbname"), path});
        if (!url.userName().isEmpty())
            words.append({QStringLiteral("user"), url.userName(QUrl::FullyDecoded)});
        if (!url.password().isEmpty())
            words.append({QStringLiteral("password"), url.password(QUrl::FullyDecoded)});
        // Query items such as sslmode=require become further words and so further libpq options.
        const QUrlQuery query(url);
        for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded))
            words.append({key, value});
    } else {
        const auto split = splitWords(t);
        // Text that does not split, or splits into no words, gets the same refusal as a bad URI.
        if (!split || split->isEmpty())
            return refuse(unknown);
        words = *split;
    }

    ServerAddress a;
    for (const auto &[key, value] : words) {
        if (key == QLatin1String("host")) {
            a.m_host = value;
        } else if (key == QLatin1String("port")) {
            // The port must be a whole number from 1 to 65535; "0", "x" or "70000" refuse the
            // address.
            bool ok = false;
            a.m_port = value.toInt(&ok);
            if (!ok || a.m_port <= 0 || a.m_port > 65535)
                return refuse(QStringLiteral("数据库端口无效：%1").arg(value));
        } else if (key == QLatin1String("dbname")) {
            a.m_database = value;
        } else if (key == QLatin1String("user")) {
            a.m_user = value;
        } else if (key == QLatin1String("password")) {
            a.m_password = value;
        } else if (key == QLatin1String("service")) {
            a.m_service = value;
        } else {
            // Any other key is kept for the connection options with its value quoted again, since
            // splitting removed the quoting; e.g. sslmode=require becomes sslmode='require'.
            a.m_options << key + QLatin1Char('=') + quotedValue(value);
        }
    }
    return a;
}

ServerAddress ServerAddress::fromParts(const QString &host, int port, const QString &database, const QString &user)
{
    ServerAddress a;
    a.m_host = host.trimmed();
    // A port of 0 or less means none, kept as -1 just as parse leaves it.
    a.m_port = port > 0 ? port : -1;
    a.m_database = database.trimmed();
    a.m_user = user.trimmed();
    return a;
}

QString ServerAddress::displayName() const
{
    // A service with no host is named by the service; once a host is given the host form is used.
    if (!m_service.isEmpty() && m_host.isEmpty())
        return QStringLiteral("service=") + m_service;
    // E.g. no host, port 5432 and database moque give "localhost:5432/moque".
    QString name = m_host.isEmpty() ? QStringLiteral("localhost") : m_host;
    if (m_port > 0)
        name += QLatin1Char(':') + QString::number(m_port);
    if (!m_database.isEmpty())
        name += QLatin1Char('/') + m_database;
    return name;
}

void ServerAddress::applyTo(QSqlDatabase &db) const
{
    db.setHostName(m_host);
    db.setPort(m_port);
    db.setDatabaseName(m_database);
    db.setUserName(m_user);
    db.setPassword(m_password);
    QStringList options = m_options;
    // The service word goes ahead of the words taken from the address.
    if (!m_service.isEmpty())
        options.prepend(QStringLiteral("service=") + quotedValue(m_service));
    const auto addUnlessGiven = [&options](const QString &key, const QString &value) {
        // A default is added only when no option starts with its key and '=', so an address's own
        // sslmode='require' wins over prefer.
        const QString word = key + QLatin1Char('=');
        if (std::none_of(options.cbegin(), options.cend(), [&](const QString &o) { return o.startsWith(word); }))
            options << word + value;
    };
    // TLS whenever the server offers it.
    addUnlessGiven(QStringLiteral("sslmode"), QStringLiteral("prefer"));
    // A server that does not answer is told within seconds, not after the system's long TCP wait.
    addUnlessGiven(QStringLiteral("connect_timeout"), QStringLiteral("10"));
    // The server's notices ("already exists, skipping") are for its administrator, not a PC's user.
    addUnlessGiven(QStringLiteral("options"), QStringLiteral("'-c client_min_messages=warning'"));
    // Qt's PostgreSQL driver takes the libpq words as one semicolon-separated text.
    db.setConnectOptions(options.join(QLatin1Char(';')));
}

} // namespace moque::store
