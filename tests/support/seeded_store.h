#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class AccountingService;

// A store the seeding tool fills in a test's own data folder, opened with
// the default user's working session, and the sqlite3 program's reading of
// its database file.
class SeededStore {
public:
    // The seeding tool built beside the tests, or empty when it is not built.
    static QString seedTool();
    // Runs the tool on the data folder with the given counts; false when it
    // failed, its output in `output`.
    static bool seed(const QString& localAppData, const QStringList& args, QByteArray* output);
    // The seeded store from fresh paths and database state: made ready, the
    // defaults bootstrapped and a working session open.
    static std::unique_ptr<AccountingService> open();
    // The sqlite3 program's answer (read-only) to a statement with :org and
    // :branch bound; "<no sqlite3>" when the program cannot start.
    static QString sqliteAnswer(const QString& dbPath, const QString& org, const QString& branch, const QString& sql);
};
