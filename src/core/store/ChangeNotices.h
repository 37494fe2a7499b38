#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTimer>

namespace moque::store {

// Changes one PC of the office makes that the other PCs' open windows must
// show. On the server every committed change of the watched tables is
// announced under a channel (PostgreSQL's NOTIFY, sent by the tables' own
// triggers, so every writer announces whatever code wrote), and each PC
// listens on its connection. A data file belongs to one PC: there is nothing
// to announce or to hear.
class ChangeNotices : public QObject
{
    Q_OBJECT
public:
    // The channel of the templates: their rows, controls, print items and settings.
    static QString templatesChannel() { return QStringLiteral("moque_templates"); }
    static QStringList templateTables();
    // The channel of the templates' pictures, apart: a PC fetches pictures
    // only when one changed, not at every step of a designer.
    static QString picturesChannel() { return QStringLiteral("moque_pictures"); }
    static QStringList pictureTables() { return {QStringLiteral("TemplatePicture")}; }

    // Makes the server announce every change of the tables under the
    // channel; nothing on a data file. The engine's message on failure.
    static QString announceChanges(QSqlDatabase db, const QString &channel, const QStringList &tables);
    // Whether the server already announces changes of the tables under the channel.
    static bool announcesChanges(QSqlDatabase db, const QString &channel, const QStringList &tables);
    // Makes the server announce the templates' and the pictures' changes,
    // unless it does already. The engine's message on failure.
    static QString announceTemplateChanges(QSqlDatabase db);

    explicit ChangeNotices(QSqlDatabase db, QObject *parent = nullptr);

    // Listens on the channel; false on a data file or when the server refused.
    bool listen(const QString &channel);

Q_SIGNALS:
    // Another PC committed a change under the channel, or may have while this
    // PC's connection was lost and opened again.
    void changedElsewhere(const QString &channel);

private:
    void heard(const QString &name, int source);
    // Every few seconds: a connection the server dropped is opened again, and
    // a connection opened again (here or by a writer) listens again; what it
    // may have missed meanwhile counts as changed.
    void keepListening();

    QSqlDatabase m_db;
    QStringList m_channels;
    QTimer m_check;
};

} // namespace moque::store
