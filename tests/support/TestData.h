#pragma once

#include "app/AppCore.h"
#include "support/ScriptedDialogs.h"

#include <QTemporaryDir>

#include <memory>

namespace moque::test {

// Whether the tests run with their data on a PostgreSQL server
// (MOQUE_TEST_ENGINE=postgres) rather than on a data file.
bool onServer();

// A fresh data directory in a temporary folder with an opened core over it;
// on the server, with a fresh database of its own holding the default data.
struct TestData
{
    QTemporaryDir tempDir;
    ScriptedDialogs dialogs;
    std::unique_ptr<app::AppCore> core;
    QString serverUri; // the database's address when on the server, for other programs to open it

    // Creates the data directory with its default data and opens it; fails the test when it cannot.
    bool open();
    QString root() const { return tempDir.path() + QLatin1Char('/'); }
    QSqlDatabase db() const { return core->db(); }

    // Runs a statement and gives the first value of the first row.
    QVariant scalar(const QString &sql, const QVariantList &values = {}) const;
    // The first value of every row, as text, in the order the statement gives.
    QStringList texts(const QString &sql, const QVariantList &values = {}) const;
    bool exec(const QString &sql, const QVariantList &values = {}) const;
};

// Runs statements on a database file through a connection of its own, as
// another program would; false when the file cannot be opened or one fails.
bool execOnFile(const QString &path, const QStringList &statements);
// The first value of the first row a query gives on a database file, read
// through a connection of its own; invalid when there is none or it fails.
QVariant scalarOnFile(const QString &path, const QString &sql);

} // namespace moque::test
