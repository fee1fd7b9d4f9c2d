/*
 * Fills a store by running a separate seeding program, opens it in this process, and questions its
 * database file through the sqlite3 command line program. The seeding tool gets its data folder as
 * an argument, while open() takes none and uses the folder AppDataPaths settles on, so both must
 * mean the same folder.
 */
#include "support/seeded_store.h"

#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "identity/identity_service.h"
#include "platform/app_data_paths.h"
#include "storage/database_service.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

QString SeededStore::seedTool() {
    const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/../bench/ruzidov-seed");
    return QFileInfo::exists(tool) ? tool : QString();
}

// Both output channels are merged, so error text lands in `output` too. It is filled before the
// result is judged, so a failed run can still be read.
bool SeededStore::seed(const QString& localAppData, const QStringList& args, QByteArray* output) {
    QProcess seed;
    seed.setProcessChannelMode(QProcess::MergedChannels);
    seed.start(seedTool(), QStringList{QStringLiteral("--data-dir"), localAppData} + args);
    const bool finished = seed.waitForFinished(600000);
    if (output) {
        *output = seed.readAll();
    }
    // The exit code only means something after a normal exit, so a crash is ruled out first.
    return finished && seed.exitStatus() == QProcess::NormalExit && seed.exitCode() == 0;
}

std::unique_ptr<AccountingService> SeededStore::open() {
    AppDataPaths::resetForTesting();
    AppDataPaths::initAppDataDirectory();
    DatabaseService::instance().resetForTesting();
    auto service = std::make_unique<AccountingService>(DatabaseService::instance());
    service->ensureLocalDatabaseReady();
    service->identity().bootstrapDefaults();
    service->context().ensureWorkingSession();
    return service;
}

QString SeededStore::sqliteAnswer(const QString& dbPath, const QString& org, const QString& branch,
                                  const QString& sql) {
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), dbPath});
    if (!p.waitForStarted(20000)) {
        return QStringLiteral("<no sqlite3>");
    }
    // Doubled quotes keep a value inside its SQL literal: O'Neil is sent as O''Neil.
    const QString quotedOrg = QString(org).replace(QLatin1Char('\''), QStringLiteral("''"));
    const QString quotedBranch = QString(branch).replace(QLatin1Char('\''), QStringLiteral("''"));
    p.write(QStringLiteral(".param set :org '%1'\n.param set :branch '%2'\n%3;\n")
                .arg(quotedOrg, quotedBranch, sql)
                .toUtf8());
    // End of input is what makes sqlite3 leave once it has answered.
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}
