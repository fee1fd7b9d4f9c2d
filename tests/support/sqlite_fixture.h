#pragma once

#include <QString>
#include <QStringList>

// Builds small SQLite files for tests through a private connection.
class SqliteFixture {
public:
    // Runs the statements on a new or existing file, then closes it.
    static void run(const QString& path, const QStringList& statements);
    // A file with `organizations` and `users` tables holding the given rows
    // (and an unrelated blob table padding it with `paddingBytes`).
    static void makeScoredDatabase(const QString& path, int organizations, int users, int paddingBytes = 0);
    static int userVersion(const QString& path);
    static QString journalMode(const QString& path);
    static QStringList query(const QString& path, const QString& sql);
    // Closes and removes every connection a test left open.
    static void closeAllConnections();
};
