#pragma once

#include "store/DataDirectory.h"

#include <QString>

namespace moque::app {

// Makes a data directory ready for use: its folders, a new data file with the
// whole schema and the default data when none exists, the package skeleton,
// Config.ini and the default pictures. Existing files are never overwritten,
// except pictures of ours cut short and a Config.ini that holds no settings
// (left empty by a full disk), which gets the defaults again. Safe against
// other programs setting up the same directory at the same time.
class DataSetup
{
public:
    explicit DataSetup(const store::DataDirectory &dir) : m_dir(dir) {}

    // False with a message in errorText() when the directory cannot be written
    // or a new file cannot be created. Without the data file (a PC whose data
    // is on the office's server) the rest of the directory is still made.
    bool prepare(bool withDataFile = true);

    bool createdDataFile() const { return m_createdDataFile; }
    QString errorText() const { return m_error; }
    // What went wrong without stopping the start (a picture or the rebuilt
    // Config.ini not written, a Config.ini that cannot be read): the first
    // such message, else empty.
    QString notice() const { return m_notice; }

    // Writes a new database file holding the given tables (and, for the data
    // file, the default data). The file appears whole or not at all.
    static QString createDatabaseFile(const QString &path, bool dataFile);

private:
    bool isComplete() const;
    bool makeFolders();
    bool createMissingFiles();
    bool writeConfigIni();
    void rebuildEmptyConfigIni();
    void drawMissingPictures();
    void noteFailure(const QString &message);

    store::DataDirectory m_dir;
    bool m_withDataFile = true;
    bool m_createdDataFile = false;
    QString m_error;
    QString m_notice;
};

} // namespace moque::app
