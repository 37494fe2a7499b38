#include "support/TestData.h"

#include "app/OfficeServer.h"
#include "store/BoundQuery.h"
#include "support/PostgresServer.h"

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

    // The address of a new database like a new office's; nothing when the server failed.
    std::optional<store::ServerAddress> newDatabase()
    {
        if (!m_error.isEmpty())
            return std::nullopt;
        const QString name = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128);
        if (!m_server.createDatabase(name, templateName())) {
            m_error = m_server.errorText();
            qWarning() << m_error;
            return std::nullopt;
        }
        return store::ServerAddress::parse(m_server.uri(name));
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
        const auto address = SharedServer::instance().newDatabase();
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
bool runBound(QSqlQuery &q, const QString &sql, const QVariantList &values)
{
    QString error;
    if (store::execBound(q, sql, values, error))
        return true;
    qWarning() << sql << error;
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

bool TestData::exec(const QString &sql, const QVariantList &values) const
{
    QSqlQuery q(db());
    return runBound(q, sql, values);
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
