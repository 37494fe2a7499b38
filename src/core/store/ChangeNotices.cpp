/*
 * Sets up PostgreSQL triggers that send a notice on a channel whenever a row of a watched table
 * changes, checks whether those triggers are already there, and listens for the notices on one
 * connection. The static methods work on the server. A ChangeNotices object subscribes to channels
 * through the Qt driver, passes on notices sent by other connections as changedElsewhere, and
 * every five seconds probes its connection. When the connection was lost it reopens it and
 * subscribes again. The timer starts only after a successful listen. On any engine but PostgreSQL
 * nothing is done.
 */
#include "store/ChangeNotices.h"

#include "store/Schema.h"
#include "store/Store.h"
#include "store/WriteTransaction.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <utility>

namespace moque::store {

namespace {

// The name of the trigger function and of each table's trigger for a channel.
QString triggerName(const QString &channel)
{
    // The function and every table's trigger share this one name, so announcesChanges can find
    // them all in pg_trigger by it.
    return channel + QStringLiteral("_changed");
}

} // namespace

QStringList ChangeNotices::templateTables()
{
    return {QStringLiteral("ckTypeTable"), QStringLiteral("ckControl"), QStringLiteral("DMTable")};
}

QString ChangeNotices::announceChanges(QSqlDatabase db, const QString &channel, const QStringList &tables)
{
    // Anything but PostgreSQL counts as done: the empty text is the success value.
    if (engineOf(db) != Engine::Postgres)
        return {};
    const QString function = triggerName(channel);
    QStringList statements{
        QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $f$ "
                       "BEGIN PERFORM pg_notify('%2', ''); RETURN NULL; END $f$")
            .arg(function, channel)};
    // Row triggers: a statement that reached no row announces nothing.
    for (const QString &table : tables)
        statements << QStringLiteral("CREATE OR REPLACE TRIGGER %1 AFTER INSERT OR UPDATE OR DELETE ON %2 "
                                     "FOR EACH ROW EXECUTE FUNCTION %1()")
                          .arg(function, quoteIdentifier(table));
    // The function is created first because each trigger executes it; the first statement that
    // fails stops the loop and its message is returned.
    for (const QString &statement : statements) {
        QSqlQuery q(db);
        if (!q.exec(statement))
            return q.lastError().text();
    }
    return {};
}

bool ChangeNotices::announcesChanges(QSqlDatabase db, const QString &channel, const QStringList &tables)
{
    if (engineOf(db) != Engine::Postgres)
        return true;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT count(DISTINCT tgrelid) FROM pg_trigger WHERE tgname = ?"));
    q.addBindValue(triggerName(channel));
    // Only the number of distinct tables carrying a trigger of that name is compared. With
    // triggers on all three template tables, 3 >= 3 gives true. A failed query gives false, so the
    // caller installs the triggers again, which CREATE OR REPLACE allows.
    return q.exec() && q.next() && q.value(0).toInt() >= tables.size();
}

QString ChangeNotices::announceTemplateChanges(QSqlDatabase db)
{
    // Each channel is checked and, if need be, installed on its own; the first installation error
    // ends the whole call.
    for (const auto &[channel, tables] : {std::pair{templatesChannel(), templateTables()},
                                          std::pair{picturesChannel(), pictureTables()}}) {
        if (announcesChanges(db, channel, tables))
            continue;
        if (const QString error = announceChanges(db, channel, tables); !error.isEmpty())
            return error;
    }
    return {};
}

ChangeNotices::ChangeNotices(QSqlDatabase db, QObject *parent)
    : QObject(parent)
    , m_db(db)
{
    // On a data file no signal is connected and the timer never starts, so the object stays
    // silent.
    if (engineOf(m_db) != Engine::Postgres)
        return;
    // The payload is ignored: the trigger always sends an empty one.
    connect(m_db.driver(), &QSqlDriver::notification, this,
            [this](const QString &name, QSqlDriver::NotificationSource source, const QVariant &) {
                heard(name, source);
            });
    // The interval is set here, but the timer only runs once listen has succeeded.
    m_check.setInterval(5000);
    connect(&m_check, &QTimer::timeout, this, &ChangeNotices::keepListening);
}

bool ChangeNotices::listen(const QString &channel)
{
    if (engineOf(m_db) != Engine::Postgres || !m_db.driver()->subscribeToNotification(channel))
        return false;
    // A channel is recorded once; listening again only restarts the timer.
    if (!m_channels.contains(channel))
        m_channels << channel;
    m_check.start();
    return true;
}

void ChangeNotices::heard(const QString &name, int source)
{
    // This PC's own changes reach its windows directly.
    if (source != QSqlDriver::SelfSource && m_channels.contains(name))
        Q_EMIT changedElsewhere(name);
}

// A reopened connection has lost its subscriptions, so each recorded channel missing from the
// driver's list is subscribed again and announced as changed, because notices may have been missed
// meanwhile.
void ChangeNotices::keepListening()
{
    // The driver closes a connection it found broken; one the server dropped
    // while nothing was asked still looks open, and only a statement tells.
    bool lost = !m_db.isOpen();
    if (!lost) {
        QSqlQuery probe(m_db);
        // A failing probe counts as a lost connection only when connectionLost says so; other
        // errors leave the connection as it is.
        lost = !probe.exec(QStringLiteral("SELECT 1")) && connectionLost(m_db, probe.lastError());
    }
    if (lost) {
        m_db.close();
        // If it cannot be opened now, the next tick tries again.
        if (!m_db.open())
            return;
    }
    const QStringList listened = m_db.driver()->subscribedToNotifications();
    for (const QString &channel : std::as_const(m_channels)) {
        // A channel that cannot be subscribed is not announced; the next tick retries it.
        if (listened.contains(channel) || !m_db.driver()->subscribeToNotification(channel))
            continue;
        Q_EMIT changedElsewhere(channel);
    }
}

} // namespace moque::store
