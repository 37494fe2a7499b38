#pragma once

#include <QString>

namespace moque::history {

// What an invoice row's 票据状态 holds: a registered number not used yet, a
// bill saved (on a registered number or without one), a voided bill.
inline const QString kStateUnused = QStringLiteral("未用");
inline const QString kStateUsed = QStringLiteral("已用");
inline const QString kStateVoided = QStringLiteral("作废");

} // namespace moque::history
