#pragma once

// Tables as earlier versions of the program had them, made from this
// version's schema by leaving columns out.

#include "store/Schema.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

namespace moque::test {

// The statements that make the table as an earlier version had it: this
// version's declarations without the given columns, its rows kept.
inline QStringList dropColumnStatements(const QList<store::TableDef> &tables, const QString &table,
                                        const QStringList &drop)
{
    const store::TableDef *def = store::findTable(tables, table);
    store::TableDef kept{def->name + QStringLiteral("_kept"), {}};
    for (const store::ColumnDef &c : def->columns)
        if (!drop.contains(c.name, Qt::CaseInsensitive))
            kept.columns << c;
    const QString names = kept.columnNames().join(QLatin1Char(','));
    return {kept.createStatement(), QStringLiteral("insert into %1 (%2) select %2 from %3").arg(kept.name, names, def->name),
            QStringLiteral("drop table ") + def->name,
            QStringLiteral("alter table %1 rename to %2").arg(kept.name, def->name)};
}

// The statements that take a data file's contains-search index away, as
// earlier versions had none: its FTS5 tables and the triggers that keep them.
inline QStringList withoutSearchIndexStatements(QSqlDatabase db)
{
    QStringList statements;
    QSqlQuery q(db);
    q.exec(QStringLiteral("select type, name from sqlite_master "
                          "where type = 'trigger' or sql like 'CREATE VIRTUAL TABLE %' order by type"));
    while (q.next())
        statements << QStringLiteral("drop %1 \"%2\"").arg(q.value(0).toString(), q.value(1).toString());
    return statements;
}

} // namespace moque::test
