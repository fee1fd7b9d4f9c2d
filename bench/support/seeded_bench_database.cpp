/*
 * Sets up the store a scale benchmark runs on and turns its per-call times into percentiles. The
 * constructor takes one of three routes: open the named folder in place, copy it into the
 * temporary folder and open the copy, or seed products into an empty temporary folder. On each
 * route the folder is settled before SeedDatabase is created on it.
 */
#include "support/seeded_bench_database.h"

#include "seed/seed_kinds.h"
#include "seed/seed_run.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace {
// Only files are walked, so an empty folder is not recreated. The first file that cannot be copied
// ends the copy with an exception.
void copyTree(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (file.endsWith(QStringLiteral(".bak"))) {
            continue; // an earlier upgrade's safety copy
        }
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(file);
        // QFile::copy does not create missing folders, so the target's folder is made first.
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!QFile::copy(file, target)) {
            throw std::runtime_error(("cannot copy " + file).toStdString());
        }
    }
}
// The safety copies the opening upgrade made of the file in `folder`.
void removeSafetyCopies(const QString& folder) {
    QDirIterator it(folder + QStringLiteral("/RuziDov"), {QStringLiteral("*.bak")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        std::fprintf(stderr, "removing the upgrade's safety copy %s\n", qPrintable(file));
        QFile::remove(file);
    }
}
} // namespace

SeededBenchDatabase::SeededBenchDatabase() {
    const QString seeded = qEnvironmentVariable("RUZIDOV_BENCH_DATA_DIR");
    _folder = _dir.path();
    if (!seeded.isEmpty()) {
        if (!QFileInfo(seeded + QStringLiteral("/RuziDov")).isDir()) {
            throw std::runtime_error(("RUZIDOV_BENCH_DATA_DIR has no RuziDov folder: " + seeded).toStdString());
        }
        if (qEnvironmentVariableIntValue("RUZIDOV_BENCH_IN_PLACE") == 1) {
            _folder = QDir(seeded).absolutePath();
            _source = seeded + QStringLiteral(" (in place)");
            _database = std::make_unique<SeedDatabase>(_folder);
            // Runs after the open, since it is the open that may upgrade the file and leave a
            // safety copy.
            removeSafetyCopies(_folder);
            return;
        }
        copyTree(seeded, _dir.path());
        // The copied pointer file still names the seeded file: point it at
        // the copy, so the benchmark never writes into the seeded folder.
        const QString pointer = _dir.path() + QStringLiteral("/RuziDov/active_database_path.txt");
        QFile file(pointer);
        if (file.open(QIODevice::ReadOnly)) {
            QString path = QString::fromUtf8(file.readAll()).trimmed();
            // A QFile that is still open cannot be opened again for writing.
            file.close();
            const QString from = QDir(seeded).absolutePath();
            // The added slash keeps a sibling from matching: with /data/seed as the folder,
            // /data/seed2/x.db is left alone, while /data/seed/RuziDov/x.db keeps its tail
            // /RuziDov/x.db behind the temporary folder's path.
            if (path.startsWith(from + QLatin1Char('/'))) {
                path = QDir(_dir.path()).absolutePath() + path.mid(from.size());
            }
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(path.toUtf8()) < 0) {
                throw std::runtime_error("cannot rewrite the copied database pointer");
            }
        }
        _source = seeded;
        _database = std::make_unique<SeedDatabase>(_dir.path());
        removeSafetyCopies(_dir.path());
        return;
    }
    bool ok = false;
    qint64 products = qEnvironmentVariableIntValue("RUZIDOV_BENCH_PRODUCTS", &ok);
    // An unset variable, text that is no number and a count too large for an int all clear ok and
    // take the default.
    if (!ok || products <= 0) {
        products = 100000;
    }
    _source = QStringLiteral("seeded here, %1 products").arg(products);
    _database = std::make_unique<SeedDatabase>(_dir.path());
    SeedRun run(_database->service(), 1);
    SeedKinds::products(run, products);
}

// The database goes before _dir deletes the temporary folder that may hold its file.
SeededBenchDatabase::~SeededBenchDatabase() { _database.reset(); }

// Sorts the kept times in place, so the order of the calls is lost. Gives 0 when there are none.
double CallTimes::percentileMs(double p) {
    if (_ns.empty()) {
        return 0;
    }
    std::sort(_ns.begin(), _ns.end());
    // Nearest rank, with no averaging: of 10 times, p = 50 gives rank 5, index 4, and p = 95 gives
    // ceil(9.5) = 10, index 9, the longest.
    const auto rank = static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(_ns.size()))) ;
    const std::size_t at = std::min(_ns.size() - 1, rank == 0 ? 0 : rank - 1);
    return static_cast<double>(_ns[at]) / 1e6;
}
