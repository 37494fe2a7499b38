#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

namespace moque {
class WholeFile;
}

namespace moque::store {
class DataDirectory;
}

namespace moque::batch {

// The log of one recipient import, file "ImportLog.txt" in INI form: [LOG]
// says which rows were skipped and why, [ERR] which rows the store refused,
// [INFO] the file, the row count and the result. Starting a log erases those
// three sections; other sections of the file stay.
//
// The new file is written beside the old one as the import goes, [LOG] line
// by line, so that a sheet of a million skipped rows holds none of them in
// memory; [ERR] (its first errorsKept entries, then their count) and [INFO]
// follow when the log is saved. It takes the old file's place whole or not at
// all: on any failure the old log stays as it was and save() names the cause.
class ImportLog
{
public:
    explicit ImportLog(const QString &path);
    ~ImportLog();
    ImportLog(const ImportLog &) = delete;
    ImportLog &operator=(const ImportLog &) = delete;

    // Where the import keeps its log: the data directory.
    static QString pathIn(const store::DataDirectory &dir);

    QString path() const { return m_path; }

    // Keys "N" + sheet row number.
    void log(int sheetRow, const QString &text);
    void error(int sheetRow, const QString &text);
    // Keys "File", "Total", "Unmatched" (the titles no item took), "Finish".
    void info(const QString &key, const QString &text);

    // Puts the file in place; false with the message naming the file and the
    // cause when it cannot be written, the old log then untouched.
    bool save(QString *error = nullptr);

    static constexpr int errorsKept = 1000;

    using Entries = QList<QPair<QString, QString>>;
    // The entries of one section of an INI file, in file order.
    static Entries readSection(const QString &path, const QString &section);

private:
    void write(const QByteArray &bytes);
    void flush();

    QString m_path;
    std::unique_ptr<WholeFile> m_file;
    QByteArray m_pending;
    Entries m_err;
    int m_errorsLeftOut = 0;
    Entries m_info;
};

} // namespace moque::batch
