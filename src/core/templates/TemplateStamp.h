#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

namespace moque::templates {

// A digest of what the designers show of a template: its row (all but the
// name of its cache file, which every PC writes for itself) and its controls
// with their entry and print places. Two stamps differ when anything a
// designer shows was changed; empty with the engine's message on an error.
QByteArray templateStamp(QSqlDatabase db, int templateId, QString *error = nullptr);

} // namespace moque::templates
