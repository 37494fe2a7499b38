#include "support/TestData.h"

#include "app/OfficeServer.h"
#include "store/BoundQuery.h"
#include "store/Schema.h"
#include "support/PostgresServer.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

namespace moque::test {

namespace {

// The server the tests of one program share when they run on PostgreSQL: a
// database with the tables and default data is made once, and every test
// data gets a copy of it, as fresh as a new data file.
class SharedServer
{
public:
    static SharedServer &instance()
    {
        static SharedServer server;
        return server;
    }

    // The address of a new database like a new office's; empty when the server failed.
    QString newDatabase()
    {
        if (!m_error.isEmpty())
            return {};
        const QString name = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128);
        if (!m_server.createDatabase(name, templateName())) {
            m_error = m_server.errorText();
            qWarning() << m_error;
            return {};
        }
        return m_server.uri(name);
    }

private:
    static QString templateName() { return QStringLiteral("moque_new"); }

    SharedServer()
    {
        if (!m_server.isReady()) {
            m_error = m_server.errorText();
        } else if (!m_server.createDatabase(templateName())) {
            m_error = m_server.errorText();
        } else {
            app::OfficeServer office(*store::ServerAddress::parse(m_server.uri(templateName())));
            if (!office.connect() || !office.initialize())
                m_error = office.errorText();
        }
        if (!m_error.isEmpty())
            qWarning() << m_error;
    }

    PostgresServer m_server;
    QString m_error;
};

} // namespace

bool onServer()
{
    return qEnvironmentVariable("MOQUE_TEST_ENGINE") == QLatin1String("postgres");
}

bool TestData::open()
{
    if (!tempDir.isValid())
        return false;
    core = std::make_unique<app::AppCore>(store::DataDirectory(tempDir.path()), dialogs);
    if (onServer()) {
        serverUri = SharedServer::instance().newDatabase();
        const auto address = store::ServerAddress::parse(serverUri);
        if (!address)
            return false;
        core->useServer(*address);
    }
    if (!core->open()) {
        qWarning() << core->errorText();
        return false;
    }
    return true;
}

namespace {

// Prepares and runs a statement with its values bound by position; warns with the engine's message on failure.
// The tests refuse writes with SQLite's triggers ("create trigger … when …
// begin select raise(abort, 'why'); end"). On the server the same refusal is
// a trigger function raising the same message; dropping it needs its table.
QStringList onServerAsWell(const QString &sql, const QVariantList &values)
{
    static QHash<QString, QString> tableOfTrigger;
    static const QRegularExpression create(
        QStringLiteral("^\\s*create trigger (\\w+) (before|after) (insert|delete|update(?: of \\w+)?) on (\\w+)"
                       "(?: when (.*?))? begin select raise\\(abort,\\s*'([^']*)'\\); end\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression drop(QStringLiteral("^\\s*drop trigger (\\w+)\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (const auto m = drop.match(sql); m.hasMatch())
        return {sql + QStringLiteral(" on ") + tableOfTrigger.value(m.captured(1))};
    const auto m = create.match(sql);
    if (!m.hasMatch())
        return {sql};
    QString condition = m.captured(5).isEmpty() ? QStringLiteral("true") : m.captured(5);
    // A value bound to the condition goes into the function's text.
    for (const QVariant &value : values)
        condition.replace(condition.indexOf(QLatin1Char('?')), 1,
                          QLatin1Char('\'') + value.toString().replace(QLatin1Char('\''), QStringLiteral("''"))
                              + QLatin1Char('\''));
    const QString name = m.captured(1);
    tableOfTrigger.insert(name, m.captured(4));
    return {QStringLiteral("create or replace function %1_refuses() returns trigger language plpgsql as $f$ "
                           "begin if (%2) then raise exception '%3'; end if; "
                           "return case when TG_OP = 'DELETE' then old else new end; end $f$")
                .arg(name, condition, m.captured(6)),
            QStringLiteral("create trigger %1 %2 %3 on %4 for each row execute function %1_refuses()")
                .arg(name, m.captured(2), m.captured(3), m.captured(4))};
}

bool runBound(QSqlQuery &q, const QString &sql, const QVariantList &values)
{
    // The server prepares only statements that read or write rows: one that
    // makes or changes a table runs as it is.
    if (values.isEmpty() ? q.exec(sql) : store::execBound(q, sql, values))
        return true;
    qWarning() << sql << q.lastError().text();
    return false;
}

} // namespace

QVariant TestData::scalar(const QString &sql, const QVariantList &values) const
{
    QSqlQuery q(db());
    if (!runBound(q, sql, values))
        return {};
    return q.next() ? q.value(0) : QVariant();
}

QStringList TestData::texts(const QString &sql, const QVariantList &values) const
{
    QSqlQuery q(db());
    QStringList all;
    if (runBound(q, sql, values))
        while (q.next())
            all << q.value(0).toString();
    return all;
}

bool TestData::exec(const QString &sql, const QVariantList &values) const
{
    QSqlQuery q(db());
    if (store::engineOf(db()) == store::Engine::Sqlite)
        return runBound(q, sql, values);
    const QStringList statements = onServerAsWell(sql, values);
    if (statements.size() == 1 && statements.first() == sql)
        return runBound(q, sql, values);
    for (const QString &statement : statements)
        if (!runBound(q, statement, {}))
            return false;
    return true;
}

bool execOnFile(const QString &path, const QStringList &statements)
{
    const QString name = QUuid::createUuid().toString();
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q(db);
        for (const QString &s : statements)
            ok = ok && q.exec(s);
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

QVariant scalarOnFile(const QString &path, const QString &sql)
{
    const QString name = QUuid::createUuid().toString();
    QVariant value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QSqlQuery q(db);
        if (db.open() && q.exec(sql) && q.next())
            value = q.value(0);
    }
    QSqlDatabase::removeDatabase(name);
    return value;
}

} // namespace moque::test
