#pragma once

#include "store/WriteTransaction.h"
#include "support/TestData.h"

#include <QSqlQuery>

namespace moque::test {

// Registered, unused numbers first..last of the code (8 digits) in one
// transaction: registering them one transaction each would make the test slow.
inline bool addUnusedNumbers(TestData &data, const QString &code, int first, int last)
{
    store::WriteTransaction t(data.db());
    QSqlQuery q(data.db());
    if (!t || !q.prepare(QStringLiteral("insert into DataCKSPTable(模板种类, 发票代码, 发票编号, 票据状态) "
                                        "values ('t', ?, ?, '未用')")))
        return false;
    for (int n = first; n <= last; ++n) {
        q.bindValue(0, code);
        q.bindValue(1, QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')));
        if (!q.exec())
            return false;
    }
    return t.commit();
}

} // namespace moque::test
