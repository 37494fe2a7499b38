#pragma once

#include <QString>
#include <QUrl>

namespace moque::history {

// Where 网上查单 looks a waybill up: the courier's tracking on a public
// tracking site, the courier known from the template's name (顺丰, 圆通 …).
struct WaybillTracking
{
    QUrl url;        // empty when the bill cannot be looked up
    QString refusal; // why not, in the user's words
};

WaybillTracking trackWaybill(const QString &templateName, const QString &number);

} // namespace moque::history
