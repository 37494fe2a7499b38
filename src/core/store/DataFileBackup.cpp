#include "store/DataFileBackup.h"

#include "common/WholeFile.h"
#include "store/WriteTransaction.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cerrno>

namespace moque::store {

namespace {

// SQLite's primary result codes for a disk that is full or read-only.
constexpr int sqliteReadOnly = 8;
constexpr int sqliteFull = 13;

} // namespace

namespace {

// A copy beside the data file: when it was made, its number within that second, its path.
struct Copy
{
    QString stamp;
    int number;
    QString path;
};

// The copies beside the data file, oldest first.
QList<Copy> copiesOf(const QString &dataFile)
{
    const QFileInfo file(dataFile);
    const QRegularExpression name(QStringLiteral("^") + QRegularExpression::escape(file.fileName())
                                  + QStringLiteral("\\.bak-(\\d{14})(?:-(\\d+))?$"));
    QList<Copy> copies;
    const QDir folder = file.absoluteDir();
    for (const QString &entry : folder.entryList({file.fileName() + QStringLiteral(".bak-*")}, QDir::Files)) {
        const QRegularExpressionMatch m = name.match(entry);
        if (m.hasMatch())
            copies.append({m.captured(1), m.captured(2).isEmpty() ? 1 : m.captured(2).toInt(), folder.filePath(entry)});
    }
    std::sort(copies.begin(), copies.end(), [](const Copy &a, const Copy &b) {
        return a.stamp != b.stamp ? a.stamp < b.stamp : a.number < b.number;
    });
    return copies;
}

} // namespace

QStringList DataFileBackup::existing(const QString &dataFile)
{
    QStringList paths;
    for (const Copy &c : copiesOf(dataFile))
        paths << c.path;
    return paths;
}

QString DataFileBackup::freeName(const QString &dataFile) const
{
    // The new copy sorts after every other, also within one second, so that it
    // is never taken for one of the oldest.
    QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    int number = 1;
    const QList<Copy> copies = copiesOf(dataFile);
    if (!copies.isEmpty() && copies.last().stamp >= stamp) {
        stamp = copies.last().stamp;
        number = copies.last().number + 1;
    }
    QString name = dataFile + QStringLiteral(".bak-") + stamp;
    if (number > 1)
        name += QLatin1Char('-') + QString::number(number);
    return name;
}

QString DataFileBackup::vacuumInto(const QString &target)
{
    QSqlQuery q(m_db);
    if (q.prepare(QStringLiteral("VACUUM INTO ?"))) {
        q.addBindValue(target);
        if (q.exec())
            return {};
    }
    const QSqlError error = q.lastError();
    switch (error.nativeErrorCode().toInt() & 0xff) {
    case sqliteFull:
        return fileErrorCause(ENOSPC);
    case sqliteReadOnly:
        return fileErrorCause(EROFS);
    default:
        return errorMessage(m_db, error);
    }
}

void DataFileBackup::removeOldest(const QString &dataFile)
{
    const QStringList copies = existing(dataFile);
    for (qsizetype i = 0; i + kept < copies.size(); ++i)
        QFile::remove(copies[i]);
}

bool DataFileBackup::make()
{
    m_path.clear();
    m_cause.clear();
    const QString dataFile = m_db.databaseName();
    // The snapshot goes into the whole file's temporary file, which is made
    // empty as VACUUM INTO wants it, and is put in place only when complete.
    WholeFile file(freeName(dataFile));
    if (!file.open()) {
        m_cause = file.cause();
        return false;
    }
    m_cause = vacuumInto(file.temporaryPath());
    if (!m_cause.isEmpty())
        return false;
    if (!file.commit()) {
        m_cause = file.cause();
        return false;
    }
    m_path = file.target();
    removeOldest(dataFile);
    return true;
}

} // namespace moque::store
