/*
 * Reads the NameDict rows of one CheckTypeName, highest ShowOrd first, and rewrites one row's
 * CtlData by its ID through bound queries; a failure leaves its text in m_error.
 */
#include "design/TestTexts.h"

#include "store/BoundQuery.h"
#include "store/WriteTransaction.h"

#include <QSqlQuery>

namespace moque::design {

QList<TestTexts::Row> TestTexts::rows(const QString &kind)
{
    QList<Row> list;
    QSqlQuery q(m_db);
    // On failure the list stays empty, so an empty result alone does not tell a failed query from
    // a kind without rows.
    if (!store::execBound(q,
                          QStringLiteral("select ID,CtlName,CtlLabel,CtlData from NameDict where CheckTypeName=? "
                                         "order by ShowOrd desc"),
                          QVariantList{kind}, m_error))
        return list;
    while (q.next())
        list.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    return list;
}

bool TestTexts::setText(int dictionaryId, const QString &text)
{
    QSqlQuery q(m_db);
    if (store::execBound(q, QStringLiteral("update NameDict set CtlData=? where ID=?"), QVariantList{text, dictionaryId}))
        return true;
    m_error = store::errorMessage(m_db, q.lastError());
    return false;
}

} // namespace moque::design
