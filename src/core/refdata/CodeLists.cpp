/*
 * Reads and edits the province and city code list kept in DMTable2 under the type provinceKind,
 * with 一级代码 holding the province and 二级代码 the city. Every match trims the stored columns, so
 * values stored with spaces still match trimmed input. Lists come back in pinyin order through
 * sortChinese. addCity and renameCity check and write inside one WriteTransaction and confirm with
 * cityExists before committing. Each edit returns an Outcome of result, message and the dialog
 * title hint.
 */
#include "refdata/CodeLists.h"

#include "store/BoundQuery.h"
#include "store/WriteTransaction.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

#include <QSqlError>
#include <QSqlQuery>

namespace moque::refdata {

namespace {

const QString hint = QStringLiteral("提示");
const QChar quote = QLatin1Char('"');

using store::execBound;

// Formats a pair for messages: province 广东 and city 深圳 give "广东--深圳", quotes included.
QString pair(const QString &province, const QString &city)
{
    return quote + province + QStringLiteral("--") + city + quote;
}

// The database orders Chinese names by code point, which means nothing to a
// reader; names are listed in the order of their pinyin, as a Chinese system lists them.
void sortChinese(QStringList &names)
{
    // The collator has a fixed locale, so the order does not depend on the system locale.
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    std::sort(names.begin(), names.end(), [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
}

} // namespace

const QString CodeLists::provinceKind = QStringLiteral("省市");

QStringList CodeLists::loadProvinces() const
{
    QStringList provinces;
    QSqlQuery q(m_db);
    if (!execBound(q,
             QStringLiteral("select distinct trim(一级代码) from DMTable2 where trim(类型)=? and trim(一级代码)<>'' "
                            "order by 1"),
             {provinceKind}, m_error))
        return provinces;
    while (q.next())
        provinces << q.value(0).toString();
    sortChinese(provinces);
    return provinces;
}

QStringList CodeLists::loadCitysByProvince(const QString &province) const
{
    QStringList cities;
    QSqlQuery q(m_db);
    if (!execBound(q,
             QStringLiteral("select distinct trim(二级代码) from DMTable2 where trim(一级代码)=? and trim(类型)=? "
                            "and trim(二级代码)<>'' order by 1"),
             {province.trimmed(), provinceKind}, m_error))
        return cities;
    while (q.next())
        cities << q.value(0).toString();
    sortChinese(cities);
    return cities;
}

bool CodeLists::cityExists(const QString &province, const QString &city) const
{
    QSqlQuery q(m_db);
    // True only when the query ran and gave a row; a failed query reads as not existing, with its
    // error in m_error.
    return execBound(q,
               QStringLiteral("select 1 from DMTable2 where trim(类型)=? and trim(一级代码)=? and trim(二级代码)=?"),
               {provinceKind, province.trimmed(), city.trimmed()}, m_error)
           && q.next();
}

CodeLists::Outcome CodeLists::addCity(const QString &province, const QString &city)
{
    const QString p = province.trimmed();
    const QString c = city.trimmed();
    if (p.isEmpty() || c.isEmpty())
        return {Result::Empty, QStringLiteral("省和市输入不能为空！"), hint};
    const QString failed = QStringLiteral("意外错误！插入数据失败！");
    store::WriteTransaction t(m_db);
    if (!t)
        return {Result::Failed, t.failureText(failed), hint};
    // Checked inside the transaction, so the look-up and the insert see the same data.
    if (cityExists(p, c))
        return {Result::Exists, pair(p, c) + QStringLiteral("已经存在，不需要添加！"), hint};
    QSqlQuery q(m_db);
    // The inserted pair is read back before commit; if any step fails, nothing is committed and
    // the text comes from the transaction.
    if (!execBound(q, QStringLiteral("insert into DMTable2 (类型,一级代码,二级代码) values(?,?,?)"), {provinceKind, p, c},
             m_error)
        || !cityExists(p, c) || !t.commit())
        return {Result::Failed, t.failureText(failed), hint};
    return {Result::Done, pair(p, c) + QStringLiteral("代码添加成功！"), hint};
}

CodeLists::Outcome CodeLists::renameCity(const QString &province, const QString &oldCity, const QString &newCity)
{
    const QString p = province.trimmed();
    const QString c = newCity.trimmed();
    if (p.isEmpty() || c.isEmpty())
        return {Result::Empty, QStringLiteral("省和市输入不能为空！"), hint};
    store::WriteTransaction t(m_db);
    QSqlQuery q(m_db);
    // A rename that matched no row counts as a failure, as does a new name that cannot be found
    // afterwards.
    if (!t
        || !execBound(q,
             QStringLiteral("update DMTable2 set 二级代码=? where trim(类型)=? and trim(一级代码)=? and trim(二级代码)=?"),
             {c, provinceKind, p, oldCity.trimmed()}, m_error)
        || q.numRowsAffected() <= 0 || !cityExists(p, c) || !t.commit())
        return {Result::Failed, t.failureText(QStringLiteral("修改失败！")), hint};
    return {Result::Done, QStringLiteral("修改成功！"), hint};
}

CodeLists::Outcome CodeLists::deleteCity(const QString &province, const QString &city)
{
    const QString p = province.trimmed();
    const QString c = city.trimmed();
    // Only the city must be given; an empty province is matched against the stored, trimmed value.
    if (c.isEmpty())
        return {Result::Empty, QStringLiteral("删除失败！"), hint};
    // Runs outside a transaction, and success is judged by the pair being absent afterwards, so
    // deleting a pair that was never stored reports success.
    QSqlQuery q(m_db);
    const bool deleted =
        execBound(q, QStringLiteral("delete from DMTable2 where trim(类型)=? and trim(一级代码)=? and trim(二级代码)=?"),
            {provinceKind, p, c}, m_error);
    if (!deleted || cityExists(p, c))
        return {Result::Failed, store::failureMessage(m_db, q.lastError(), QStringLiteral("删除失败！")), hint};
    return {Result::Done, QStringLiteral("删除成功！"), hint};
}

} // namespace moque::refdata
