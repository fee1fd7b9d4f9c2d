#pragma once

#include "seed/seed_database.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

class AccountingService;

// The database a scale benchmark runs on: a private copy of the folder named
// by RUZIDOV_BENCH_DATA_DIR (built with ruzidov-seed, so every benchmark
// starts from the same data and the seeded folder is never changed), else a
// folder seeded here with RUZIDOV_BENCH_PRODUCTS products (100,000 by
// default) through the seeding tool's kinds. The copy leaves out the
// safety copies an upgrade left beside the file (*.bak), and the one the
// copy's own upgrade makes is deleted once the file is open.
// With RUZIDOV_BENCH_IN_PLACE=1 the named folder itself is opened and
// written: for a scratch copy of a seeded folder that several benchmarks
// share, so the store is copied (and upgraded) once, not per benchmark.
class SeededBenchDatabase {
public:
    SeededBenchDatabase();
    ~SeededBenchDatabase();

    AccountingService& service() { return _database->service(); }
    QString localAppData() const { return _folder; }
    QString source() const { return _source; }

private:
    QTemporaryDir _dir;
    QString _folder;
    QString _source;
    std::unique_ptr<SeedDatabase> _database;
};

// Median and high percentiles of per-call times, in milliseconds.
class CallTimes {
public:
    void add(qint64 ns) { _ns.push_back(ns); }
    double percentileMs(double p);
    double medianMs() { return percentileMs(50); }
    double maxMs() { return percentileMs(100); }
    bool empty() const { return _ns.empty(); }

private:
    std::vector<qint64> _ns;
};
