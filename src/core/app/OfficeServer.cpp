/*
 * Connects to an office PostgreSQL database, creates the system's tables and default data on it
 * for an administrator, or reports what it holds. connect() opens a connection held in m_database.
 * hasTables(), initialize() and describe() all work through db() on that connection, so connect()
 * has to succeed before any of them. testConnection() builds a throwaway OfficeServer to answer,
 * in one line, whether a PC can work on the server.
 */
#include "app/OfficeServer.h"

#include "settings/Options.h"
#include "store/ChangeNotices.h"
#include "store/DefaultData.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "store/TextSearch.h"
#include "store/WriteTransaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace moque::app {

OfficeServer::OfficeServer(const store::ServerAddress &address)
    : m_address(address)
{
}

bool OfficeServer::connect()
{
    // A new UUID in the name keeps this connection apart from every other connection open in the
    // process, since Qt keys database connections by name.
    const QString connection = QStringLiteral("office-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (m_database.openServer(m_address, connection, false))
        return true;
    m_error = m_database.errorText();
    return false;
}

bool OfficeServer::hasTables() const
{
    return store::Database::holdsSystemTables(db());
}

bool OfficeServer::initialize()
{
    if (hasTables()) {
        m_error = QStringLiteral("办公室数据库 %1 已经有本软件的数据表，未做任何改动。").arg(m_address.displayName());
        return false;
    }
    QSqlDatabase connection = db();
    store::WriteTransaction t(connection);
    // Each step runs only while error is still empty. The first failure, including a transaction
    // that did not begin, is the message reported, and commit() is then never reached. The engine
    // setup comes first because the later statements need its extensions and functions.
    QString error = t ? store::setUpEngine(connection) : t.errorText();
    if (error.isEmpty())
        error = store::createMissingTables(connection, store::dataFileTables());
    if (error.isEmpty())
        error = store::ChangeNotices::announceTemplateChanges(connection);
    if (error.isEmpty())
        error = store::DefaultData::load(connection);
    if (error.isEmpty())
        error = store::continueCounters(connection, store::dataFileTables());
    if (error.isEmpty())
        error = store::makeTextSearch(connection);
    if (error.isEmpty() && !t.commit())
        error = t.errorText();
    if (error.isEmpty())
        return true;
    m_error = QStringLiteral("无法在办公室数据库 %1 建立数据表：%2").arg(m_address.displayName(), error);
    return false;
}

QString OfficeServer::testConnection(const store::ServerAddress &address, bool *usable)
{
    OfficeServer server(address);
    const bool connected = server.connect();
    // The tables are looked for only once connected, so usable is true only when both checks
    // succeed.
    const bool tables = connected && server.hasTables();
    if (usable)
        *usable = tables;
    if (!connected)
        return server.errorText();
    if (!tables)
        return QStringLiteral("已连上 %1，但它还没有本软件的数据表：请管理员先用 moque-cli db init 建立。")
            .arg(address.displayName());
    return QStringLiteral("连接成功：%1").arg(address.displayName());
}

QStringList OfficeServer::describe() const
{
    QStringList lines;
    QSqlQuery version(db());
    lines << QStringLiteral("server: %1 (%2)")
                 .arg(m_address.displayName(),
                      version.exec(QStringLiteral("SHOW server_version")) && version.next() ? version.value(0).toString()
                                                                                              : QStringLiteral("?"));
    QStringList missing;
    for (const store::TableDef &table : store::dataFileTables())
        if (!store::Database::missingTable(db(), {table.name}).isEmpty())
            missing << table.name;
    // When every table is missing, the report ends here, without row counts or a version.
    if (missing.size() == store::dataFileTables().size()) {
        lines << QStringLiteral("tables: none (an empty database: moque-cli db init makes them)");
        return lines;
    }
    lines << (missing.isEmpty() ? QStringLiteral("tables: all %1").arg(store::dataFileTables().size())
                                : QStringLiteral("tables missing: %1").arg(missing.join(QStringLiteral(", "))));
    const QList<QPair<QString, QString>> counted{
        {QStringLiteral("CKTypeTable"), QStringLiteral("templates")},
        {QStringLiteral("DataKDDTable"), QStringLiteral("waybills")},
        {QStringLiteral("DataCheckReceipt"), QStringLiteral("receipts")},
        {QStringLiteral("DataCheckIntel"), QStringLiteral("freight invoices")},
        {QStringLiteral("DataCKSPTable"), QStringLiteral("export invoices")},
        {QStringLiteral("CKPersonalInfoTable"), QStringLiteral("address book entries")},
        {QStringLiteral("ReceiverList"), QStringLiteral("batch list rows")},
        {QStringLiteral("UserTable"), QStringLiteral("users")}};
    for (const auto &[table, what] : counted) {
        // Missing tables are skipped so that no count runs against them; a count that fails adds
        // no line.
        if (missing.contains(table))
            continue;
        QSqlQuery q(db());
        if (q.exec(QStringLiteral("SELECT count(*) FROM ") + store::quoteIdentifier(table)) && q.next())
            lines << QStringLiteral("%1: %2").arg(what).arg(q.value(0).toLongLong());
    }
    // The version is read from the data's own options, so a database that never recorded one says
    // so.
    const QString recorded = settings::Options(db()).getConfigByname(settings::option::version);
    lines << QStringLiteral("version: %1").arg(recorded.isEmpty() ? QStringLiteral("none recorded") : recorded);
    return lines;
}

} // namespace moque::app
