// Holds the write lock of a SQLite file, as another program writing would:
//   moque-hold-write-lock FILE MILLISECONDS
// prints "held" once it has the lock, keeps it that long, then lets it go.

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: moque-hold-write-lock FILE MILLISECONDS\n");
        return 2;
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
        db.setDatabaseName(args.at(1));
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
        QSqlQuery q(db);
        if (!db.open() || !q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
            std::fprintf(stderr, "cannot take the lock: %s\n", qPrintable(q.lastError().text()));
            return 1;
        }
        std::printf("held\n");
        std::fflush(stdout);
        QThread::msleep(args.at(2).toULong());
        q.exec(QStringLiteral("COMMIT"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    return 0;
}
