#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

namespace moque::store {

// A database file from outside (a template package someone sent) opened as
// data, never as code. It is opened read-only and immutable: nothing is
// written beside it, no journal or WAL file is needed or made, and a file in
// a read-only folder opens. Before SQLite reads the schema, the size of the
// file and of its schema are read from the file itself; once open, no value
// larger than the limit can be read at all; and a schema that would run
// anything while the file is read (views, triggers, virtual tables,
// generated columns) is refused.
class OutsideDatabase
{
public:
    struct Limits
    {
        qint64 fileBytes = 0;
        int valueBytes = 0;
        QString kind; // what the file should be, for the message when it is no database ("票据包")
    };

    OutsideDatabase() = default;
    ~OutsideDatabase();
    OutsideDatabase(const OutsideDatabase &) = delete;
    OutsideDatabase &operator=(const OutsideDatabase &) = delete;

    // False with errorText(), the reason in the user's words, when the file is
    // refused; then nothing stays open.
    bool open(const QString &file, const Limits &limits);
    void close();
    bool isOpen() const { return !m_connection.isEmpty(); }
    QSqlDatabase db() const;
    QString errorText() const { return m_error; }

    // The reason for a failed read in the user's words: a value over the
    // limit is named as such, anything else as damage.
    QString readError(const QSqlError &error) const;

private:
    bool refuse(const QString &why);
    QString checkSchema();

    QString m_connection;
    QString m_error;
    Limits m_limits;
};

} // namespace moque::store
