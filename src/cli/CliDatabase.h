#pragma once

#include <QStringList>

namespace moque::store {
class DataDirectory;
}

namespace moque::cli {

// db init URI: the system's tables and default data on an empty database of
// the office's server. db check URI: what the database holds and whether it
// needs the upgrade. Exit code 1 with the reason when refused or failed.
int runDatabase(const QStringList &args, const store::DataDirectory &dir);

} // namespace moque::cli
