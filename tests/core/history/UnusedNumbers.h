#pragma once

#include "support/TestData.h"

namespace moque::test {

// Registered, unused numbers first..last of the code (8 digits) in one
// statement: registering them one transaction each would make the test slow.
inline bool addUnusedNumbers(TestData &data, const QString &code, int first, int last)
{
    return data.exec(QStringLiteral("with recursive n(v) as (select ? union all select v + 1 from n where v < ?) "
                                    "insert into DataCKSPTable(模板种类, 发票代码, 发票编号, 票据状态) "
                                    "select 't', ?, substr('0000000' || v, -8), '未用' from n"),
                     {first, last, code});
}

} // namespace moque::test
