#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace moque::store {

// A copy of the data file beside it, <file>.bak-yyyyMMddHHmmss (-2, -3 … when
// one of that second exists), made before a change that cannot be taken back.
// The copy is one consistent state of the file even while another program
// writes it (SQLite's VACUUM INTO reads one snapshot) and is written whole;
// only the newest `kept` copies stay, older ones going once a new one is made.
class DataFileBackup
{
public:
    static constexpr int kept = 3;

    // The data file's open connection, with no transaction open on it.
    explicit DataFileBackup(QSqlDatabase db) : m_db(db) {}

    // Makes a new copy; false with cause() when it could not be made, and
    // then nothing of it is left behind and no older copy is removed.
    bool make();
    // The new copy's path.
    QString path() const { return m_path; }
    // Why the copy could not be made: 磁盘空间已满, 磁盘或文件夹只读, 没有写入权限, the file in use …
    QString cause() const { return m_cause; }

    // The copies beside the data file, oldest first.
    static QStringList existing(const QString &dataFile);

private:
    QString freeName(const QString &dataFile) const;
    QString vacuumInto(const QString &target);
    void removeOldest(const QString &dataFile);

    QSqlDatabase m_db;
    QString m_path;
    QString m_cause;
};

} // namespace moque::store
