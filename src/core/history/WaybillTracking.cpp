/*
 * Turns a template name and a waybill number into a tracking-site query, or into a refusal in the
 * user's words when the number is blank or the name names no known courier. The courier table is
 * searched in order and the first word found in the name wins, so "邮政EMS" gets the EMS code, not
 * the 邮政 one.
 */
#include "history/WaybillTracking.h"

#include <QUrlQuery>

namespace moque::history {

namespace {

// Courier words of template names and the tracking site's codes for them; EMS before 邮政 ("邮政EMS").
struct Courier
{
    const char16_t *word;
    const char *code;
};
constexpr Courier couriers[] = {
    {u"顺丰", "shunfeng"},    {u"圆通", "yuantong"},     {u"韵达", "yunda"},          {u"中通", "zhongtong"},
    {u"申通", "shentong"},    {u"百世", "huitongkuaidi"}, {u"汇通", "huitongkuaidi"}, {u"EMS", "ems"},
    {u"邮政", "youzhengguonei"}, {u"京东", "jd"},         {u"德邦", "debangwuliu"},    {u"天天", "tiantian"},
    {u"宅急送", "zhaijisong"}, {u"极兔", "jtexpress"},
};

QString courierCode(const QString &templateName)
{
    // Case-insensitive, so "ems" in a name matches too; a name with no courier word gives an empty
    // code.
    for (const Courier &c : couriers)
        if (templateName.contains(QString::fromUtf16(c.word), Qt::CaseInsensitive))
            return QLatin1String(c.code);
    return {};
}

} // namespace

WaybillTracking trackWaybill(const QString &templateName, const QString &number)
{
    // The number is trimmed before both the check and the query, so a number of spaces only is
    // refused.
    const QString trimmed = number.trimmed();
    if (trimmed.isEmpty())
        return {{}, QStringLiteral("该快递单没有快递单号，请先补录入单号！")};
    const QString code = courierCode(templateName);
    if (code.isEmpty())
        return {{},
                QStringLiteral("无法从模板种类【%1】得知快递公司，请到快递公司网站查询单号%2！").arg(templateName, trimmed)};
    QUrl url(QStringLiteral("https://www.kuaidi100.com/chaxun"));
    QUrlQuery query;
    // The courier's code goes in as com and the trimmed number as nu.
    query.addQueryItem(QStringLiteral("com"), code);
    query.addQueryItem(QStringLiteral("nu"), trimmed);
    url.setQuery(query);
    return {url, {}};
}

} // namespace moque::history
