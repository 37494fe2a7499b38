#include "settings/Options.h"

#include <QSqlQuery>
#include <QVariant>

namespace moque::settings {

QString Options::getConfigByname(const QString &name) const
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("Select cvalue From configtable Where ltrim(rtrim(cname))=:pname"));
    q.bindValue(QStringLiteral(":pname"), name.trimmed());
    if (!q.exec() || !q.next())
        return {};
    return q.value(0).toString();
}

bool Options::setConfigByname(const QString &name, const QString &value)
{
    // Statements that are each whole on their own, so that an option is written
    // alone as well as inside a caller's transaction: when another program adds
    // the same option between the update and the insert, the insert adds nothing
    // and the second update writes this value over it.
    const QString key = name.trimmed();
    const auto update = [&]() {
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral("update configtable set cvalue=:pvalue Where ltrim(rtrim(cname))=:pname"));
        q.bindValue(QStringLiteral(":pvalue"), value);
        q.bindValue(QStringLiteral(":pname"), key);
        return q.exec() ? q.numRowsAffected() : -1;
    };
    const int updated = update();
    if (updated != 0)
        return updated > 0;
    QSqlQuery insert(m_db);
    insert.prepare(QStringLiteral("insert into configtable (cvalue,cname) select :pvalue,:pname where not exists "
                                  "(select 1 from configtable Where ltrim(rtrim(cname))=:pkey)"));
    insert.bindValue(QStringLiteral(":pvalue"), value);
    insert.bindValue(QStringLiteral(":pname"), key);
    insert.bindValue(QStringLiteral(":pkey"), key);
    if (!insert.exec())
        return false;
    return insert.numRowsAffected() > 0 || update() > 0;
}

bool Options::isOnValue(const QString &value)
{
    return value == QLatin1String("yes") || value == QLatin1String("1");
}

SysParams SysParams::load(const Options &options)
{
    SysParams p;
    p.loginRequired = options.isOn(option::loginRequired);
    p.popPrinterSetup = options.isOn(option::popPrinterSetup);
    p.useDefaultIssuer = options.isOn(option::useDefaultIssuer);
    p.systemBackground = options.isOn(option::systemBackground);
    return p;
}

} // namespace moque::settings
