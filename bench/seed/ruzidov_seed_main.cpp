// ruzidov-seed: builds a realistic database through the program's own
// services, where the program looks when LOCALAPPDATA is the given folder.
//   ruzidov-seed --data-dir DIR --products N [--movements N] [--customers N]
//                [--sales N] [--purchases N] [--returns N] [--payments N]
//                [--seed S] [--profile]
// The same seed gives the same names, barcodes, prices, quantities and
// choices. Progress goes to standard error.
#include "seed/seed_database.h"
#include "seed/seed_kinds.h"
#include "seed/seed_run.h"
#include "support/statement_profile.h"

#include "core/domain_context.h"
#include "domain/accounting_service.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <cstdio>
#include <exception>

namespace {
int fail(const QString& message) {
    std::fputs((QStringLiteral("ruzidov-seed: ") + message + QLatin1Char('\n')).toUtf8().constData(), stderr);
    return 2;
}
} // namespace

namespace {
// A seeded folder is made again from its seed when a run breaks off, so the
// run trades the program's power-loss care for speed on its own connection:
// no sync to the disk, the write-ahead log copied back every 40 MB instead of
// every 4 MB (the same index pages are then written once, not per group),
// and the file read through memory mapping instead of a copy per page.
// A run writes far more than the program's page cache holds, but with the
// file mapped the cache only has to hold what a group of documents changes:
// 64 MB. A larger one costs more than it saves (every page it grows by is
// one more allocation of the page's size, a fifth of a run on a store with
// history). The benchmarks that open the folder keep the program's own.
void writeFastForSeeding(QSqlDatabase db) {
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA cache_size=-65536"));
    q.exec(QStringLiteral("PRAGMA synchronous=OFF"));
    q.exec(QStringLiteral("PRAGMA wal_autocheckpoint=10000"));
    q.exec(QStringLiteral("PRAGMA mmap_size=17179869184"));
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ruzidov-seed"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Builds a RuziDov database for benchmarks and trials."));
    parser.addHelpOption();
    const QCommandLineOption dataDir(QStringLiteral("data-dir"),
                                     QStringLiteral("Folder used as LOCALAPPDATA (the database goes in DIR/RuziDov)."),
                                     QStringLiteral("DIR"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed number (default 1)."),
                                  QStringLiteral("S"), QStringLiteral("1"));
    const QCommandLineOption profile(QStringLiteral("profile"),
                                     QStringLiteral("Print the statements that took the most time, per kind."));
    parser.addOption(dataDir);
    parser.addOption(seed);
    parser.addOption(profile);
    std::vector<QCommandLineOption> kindOptions;
    for (const SeedKind& kind : SeedKinds::all()) {
        kindOptions.emplace_back(kind.option,
                                 QStringLiteral("How many %1%2.")
                                     .arg(kind.description, kind.build ? QString() : QStringLiteral(" (not built yet)")),
                                 QStringLiteral("N"));
        parser.addOption(kindOptions.back());
    }
    parser.process(app);

    if (!parser.isSet(dataDir) || parser.value(dataDir).trimmed().isEmpty()) {
        return fail(QStringLiteral("--data-dir DIR is required"));
    }
    bool seedOk = false;
    const quint32 seedNumber = parser.value(seed).toUInt(&seedOk);
    if (!seedOk) {
        return fail(QStringLiteral("--seed needs a whole number from 0 to 4294967295"));
    }

    struct Planned {
        const SeedKind* kind;
        qint64 count;
    };
    std::vector<Planned> plan;
    for (const SeedKind& kind : SeedKinds::all()) {
        if (!parser.isSet(kind.option)) {
            continue;
        }
        bool ok = false;
        const qint64 n = parser.value(kind.option).toLongLong(&ok);
        if (!ok || n < 0) {
            return fail(QStringLiteral("--%1 needs a whole number of 0 or more").arg(kind.option));
        }
        if (!kind.build) {
            return fail(QStringLiteral("--%1: seeding %2 is not built yet").arg(kind.option, kind.description));
        }
        if (n > 0) {
            plan.push_back({&kind, n});
        }
    }
    if (plan.empty()) {
        return fail(QStringLiteral("nothing to seed: give --products N (see --help)"));
    }

    try {
        SeedDatabase database(parser.value(dataDir));
        writeFastForSeeding(database.service().context().database());
        std::fputs((QStringLiteral("database: ") + database.databasePath() + QLatin1Char('\n')).toUtf8().constData(),
                   stderr);
        SeedRun run(database.service(), seedNumber);
        for (const Planned& p : plan) {
            if (parser.isSet(profile)) {
                StatementProfile statements(database.service().context().database());
                p.kind->build(run, p.count);
                std::fputs((QStringLiteral("-- statements of ") + p.kind->option + QStringLiteral(":\n") +
                            statements.report())
                               .toUtf8()
                               .constData(),
                           stderr);
            } else {
                p.kind->build(run, p.count);
            }
        }
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    return 0;
}
