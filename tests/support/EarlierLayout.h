#pragma once

// Tables as earlier versions of the program had them, made from this
// version's schema by leaving columns out.

#include "store/Schema.h"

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

} // namespace moque::test
