#pragma once

#include <QSqlDatabase>
#include <QString>

namespace moque::store {

// Reads that see the data as it stood at one moment, even while other
// programs go on writing it, and that cannot write anything themselves: a
// copy of the whole data reads through one. On SQLite it holds the file's
// shared lock (writers wait, as for any reader); on the server it is a
// read-only transaction of repeatable read. Ends when it goes out of scope.
class ReadSnapshot
{
public:
    explicit ReadSnapshot(QSqlDatabase db);
    ~ReadSnapshot();
    ReadSnapshot(const ReadSnapshot &) = delete;
    ReadSnapshot &operator=(const ReadSnapshot &) = delete;

    bool isOpen() const { return m_open; }
    explicit operator bool() const { return m_open; }
    // Why it could not begin, in the user's words.
    QString errorText() const { return m_error; }

private:
    QSqlDatabase m_db;
    bool m_open = false;
    QString m_error;
};

} // namespace moque::store
