#pragma once

#include <QString>
#include <QStringList>

namespace moque::store {
class DataDirectory;
}

namespace moque::cli {

// Where db copy copies from and to, each a data directory or a server address.
struct CopyOptions
{
    QString from;
    QString to;
    bool merge = false;
};

// db init URI: the system's tables and default data on an empty database of
// the office's server. db check URI: what the database holds and whether it
// needs the upgrade. db copy: the whole data from one place to another
// (app::DataCopy), and what was copied. Exit code 1 with the reason when
// refused or failed.
int runDatabase(const QStringList &args, const store::DataDirectory &dir, const CopyOptions &copy);

} // namespace moque::cli
