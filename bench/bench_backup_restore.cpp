// Backup and restore at scale, on the seeded database (see ruzidov-seed;
// RUZIDOV_BENCH_DATA_DIR names a seeded folder, e.g. one built with
// --products 100000 --copied-movements 500000, which is copied first; else
// 100,000 products are seeded here). Each benchmark runs the program's
// operation and, in the same iteration on the same data, the bare work of
// the same rows, and reports both:
//   median_s / bare_median_s   the program's call / the bare work
//   p99_s, max_s (and bare_)   the tail of the same calls
//   ratio                      program median / bare median
//   file_mb / bare_file_mb     the size of what was written
//   peak_mb / bare_peak_mb     the resident-memory peak during the call
// Restore also reports, from the same iteration, how long SQLite takes to
// write a copy of the restored database (VACUUM INTO): the least any restore
// needs for writing a file of that size on this machine at that moment.
//   copy_median_s / copy_ratio the copy / program median over the copy
// Backup: backupToJson against a plain SELECT * of every backed-up table in
// one read snapshot, each row written with the same JSON writer in the same
// layout. ZIP: the program writes no ZIP itself; a JSON backup is packed
// with libzip as a user would, and the program's restore unpacks it. Restore
// (over the database that already holds the rows, the usual case): the
// program's restore against a bare streaming parse of the same file (by the
// same JSON reader) that deletes and inserts the rows with prepared
// statements in one transaction, into a copy of the same tables and indexes.
#include "support/seeded_bench_database.h"

#include "backup/backup_service.h"
#include "backup/backup_table_registry.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "foundation/ordered_json.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <rapidjson/filereadstream.h>
#include <rapidjson/reader.h>
#include <zip.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {
SeededBenchDatabase* g_db = nullptr;
QTemporaryDir* g_files = nullptr;

AccountingService& app() { return g_db->service(); }
QSqlDatabase db() { return app().context().database(); }
QString filePath(const QString& name) { return g_files->filePath(name); }

// The peak of resident memory since the last reset, in MiB (Linux).
void resetPeakMemory() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly)) {
        refs.write("5");
    }
}
double peakMemoryMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
        }
    }
    return 0;
}

struct Measured {
    double seconds = 0;
    double peakMb = 0;
};
Measured measure(const std::function<void()>& f) {
    resetPeakMemory();
    QElapsedTimer t;
    t.start();
    f();
    return {static_cast<double>(t.nsecsElapsed()) / 1e9, peakMemoryMb()};
}

double fileMb(const QString& path) { return static_cast<double>(QFileInfo(path).size()) / (1024.0 * 1024.0); }

void throwIf(bool failed, const QSqlQuery& q, const QString& what) {
    if (failed) {
        throw std::runtime_error((what + QStringLiteral(": ") + q.lastError().text()).toStdString());
    }
}

// ---- Bare dump: SELECT * of every table, the same writer, the same layout.
void writeAll(QFile& f, const QByteArray& bytes) {
    if (f.write(bytes) != bytes.size()) {
        throw std::runtime_error("bare dump: write failed");
    }
}

void bareDump(const QString& path) {
    QSqlDatabase d = db();
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw std::runtime_error("bare dump: cannot create the file");
    }
    SqlTransaction snapshot(d);
    writeAll(f, QByteArrayLiteral("{\n  \"metadata\": {\"backupSchemaVersion\":2}"));
    for (const QString& table : BackupTableRegistry::allTables()) {
        if (!Sql::tableExists(d, table)) {
            continue;
        }
        writeAll(f, QByteArrayLiteral(",\n  \"") + table.toUtf8() + QByteArrayLiteral("\": ["));
        QSqlQuery q(d);
        q.setForwardOnly(true);
        throwIf(!q.exec(QStringLiteral("SELECT * FROM ") + Sql::quoteIdentifier(table)), q, table);
        std::vector<std::string> names;
        bool first = true;
        while (q.next()) {
            if (names.empty()) {
                const QSqlRecord rec = q.record();
                for (int i = 0; i < rec.count(); ++i) {
                    names.push_back(rec.fieldName(i).toStdString());
                }
            }
            OrderedJson row = OrderedJson::object();
            for (size_t i = 0; i < names.size(); ++i) {
                const QVariant v = q.value(int(i));
                if (v.isNull()) {
                    row[names[i]] = nullptr;
                } else if (v.typeId() == QMetaType::LongLong) {
                    row[names[i]] = v.toLongLong();
                } else if (v.typeId() == QMetaType::Double) {
                    row[names[i]] = v.toDouble();
                } else {
                    row[names[i]] = v.toString().toStdString();
                }
            }
            if (!first) {
                writeAll(f, QByteArrayLiteral(","));
            }
            first = false;
            writeAll(f, JsonText::dumpCompact(row));
        }
        writeAll(f, QByteArrayLiteral("]"));
    }
    writeAll(f, QByteArrayLiteral("\n}"));
    snapshot.commit();
}

// ---- Bare restore: stream the file, delete and insert with prepared
// statements in one transaction.
class BareRestoreSax {
public:
    explicit BareRestoreSax(QSqlDatabase& target) : _db(target) {}

    bool Null() { return value(QVariant()); }
    bool Bool(bool b) { return value(qlonglong(b ? 1 : 0)); }
    bool Int(int v) { return value(qlonglong(v)); }
    bool Uint(unsigned v) { return value(qlonglong(v)); }
    bool Int64(std::int64_t v) { return value(qlonglong(v)); }
    bool Uint64(std::uint64_t v) { return value(qlonglong(v)); }
    bool Double(double v) { return value(v); }
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return false; }
    bool String(const char* s, rapidjson::SizeType n, bool) { return value(QString::fromUtf8(s, qsizetype(n))); }
    bool StartObject() {
        if (++_depth == 3) {
            _keys.clear();
            _values.clear();
        }
        return true;
    }
    bool EndObject(rapidjson::SizeType) {
        if (_depth-- == 3) {
            insertRow();
        }
        return true;
    }
    bool StartArray() {
        ++_depth;
        return true;
    }
    bool EndArray(rapidjson::SizeType) {
        --_depth;
        return true;
    }
    bool Key(const char* k, rapidjson::SizeType n, bool) {
        if (_depth == 1) {
            _table = QString::fromUtf8(k, qsizetype(n));
        } else if (_depth == 3) {
            _keys.push_back(QString::fromUtf8(k, qsizetype(n)));
        }
        return true;
    }

private:
    bool value(QVariant v) {
        if (_depth == 3) {
            _values.push_back(std::move(v));
        }
        return true;
    }
    void insertRow() {
        const QString key = _table + QLatin1Char('|') + _keys.join(QLatin1Char(','));
        auto it = _statements.find(key);
        if (it == _statements.end()) {
            QStringList quoted;
            QStringList marks;
            for (const QString& k : _keys) {
                quoted << Sql::quoteIdentifier(k);
                marks << QStringLiteral("?");
            }
            auto q = std::make_unique<QSqlQuery>(_db);
            throwIf(!q->prepare(QStringLiteral("INSERT INTO ") + Sql::quoteIdentifier(_table) + QStringLiteral(" (") +
                                quoted.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
                                marks.join(QLatin1Char(',')) + QLatin1Char(')')),
                    *q, _table);
            it = _statements.emplace(key, std::move(q)).first;
        }
        QSqlQuery& q = *it->second;
        for (int i = 0; i < _values.size(); ++i) {
            q.bindValue(i, _values.at(i));
        }
        throwIf(!q.exec(), q, _table);
    }

    QSqlDatabase& _db;
    int _depth = 0;
    QString _table;
    QStringList _keys;
    QVariantList _values;
    std::map<QString, std::unique_ptr<QSqlQuery>> _statements;
};

QSqlDatabase bareTarget() { return QSqlDatabase::database(QStringLiteral("bare_restore")); }

// A database with the backed-up tables and their indexes, no triggers.
void createBareTarget() {
    QSqlDatabase target = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare_restore"));
    target.setDatabaseName(filePath(QStringLiteral("bare_restore.db")));
    if (!target.open()) {
        throw std::runtime_error("cannot open the bare restore database");
    }
    Sql::exec(target, QStringLiteral("PRAGMA journal_mode=WAL"));
    Sql::exec(target, QStringLiteral("PRAGMA synchronous=NORMAL"));
    QSqlDatabase source = db();
    for (const QString& table : BackupTableRegistry::allTables()) {
        for (const QVariantMap& r :
             Sql::rows(source,
                       QStringLiteral("SELECT sql FROM sqlite_master WHERE tbl_name = ? AND type IN ('table', 'index') "
                                      "AND sql IS NOT NULL ORDER BY type DESC"),
                       {table})) {
            Sql::exec(target, r.value(QStringLiteral("sql")).toString());
        }
    }
}

void bareRestore(const QString& path) {
    QSqlDatabase target = bareTarget();
    SqlTransaction tx(target);
    for (const QString& table : BackupTableRegistry::allTables()) {
        if (Sql::tableExists(target, table)) {
            Sql::exec(target, QStringLiteral("DELETE FROM ") + Sql::quoteIdentifier(table));
        }
    }
    // Read in large chunks, parsed as a stream by the same parser the
    // program reads backups with.
    FILE* f = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!f) {
        throw std::runtime_error("bare restore: cannot read the file");
    }
    std::vector<char> buffer(1 << 20);
    rapidjson::FileReadStream in(f, buffer.data(), buffer.size());
    BareRestoreSax sax(target);
    rapidjson::Reader reader;
    const bool parsed = !reader.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseFullPrecisionFlag>(in, sax).IsError();
    std::fclose(f);
    if (!parsed) {
        throw std::runtime_error("bare restore: the file did not parse");
    }
    tx.commit();
}

// ---- ZIP: the JSON backup packed as "backup.json", and unpacked again.
void zipJson(const QString& jsonPath, const QString& zipPath) {
    QFile::remove(zipPath);
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) {
        throw std::runtime_error("cannot create the zip");
    }
    zip_source_t* src = zip_source_file(z, QFile::encodeName(jsonPath).constData(), 0, -1);
    if (!src || zip_file_add(z, "backup.json", src, ZIP_FL_ENC_UTF_8) < 0) {
        zip_discard(z);
        throw std::runtime_error("cannot add to the zip");
    }
    if (zip_close(z) != 0) {
        zip_discard(z);
        throw std::runtime_error("cannot write the zip");
    }
}

void unzipJson(const QString& zipPath, const QString& jsonPath) {
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &err);
    zip_file_t* entry = z ? zip_fopen(z, "backup.json", 0) : nullptr;
    QFile out(jsonPath);
    if (!entry || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw std::runtime_error("cannot unpack the zip");
    }
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (zip_int64_t n; (n = zip_fread(entry, buffer.data(), zip_uint64_t(buffer.size()))) > 0;) {
        writeAll(out, QByteArray::fromRawData(buffer.constData(), qsizetype(n)));
    }
    zip_fclose(entry);
    zip_discard(z);
}

struct Series {
    CallTimes times;
    double fileMb = 0;
    double peakMb = 0;
    void add(const Measured& m) {
        times.add(static_cast<qint64>(m.seconds * 1e9));
        peakMb = std::max(peakMb, m.peakMb);
    }
};

// SQLite's own copy of the working database into a new file.
void copyWorkingFile(const QString& path) {
    QFile::remove(path);
    QSqlDatabase d = db();
    QSqlQuery q(d);
    q.prepare(QStringLiteral("VACUUM INTO ?"));
    q.addBindValue(path);
    throwIf(!q.exec(), q, QStringLiteral("VACUUM INTO"));
}

void reportCopy(benchmark::State& state, Series& program, Series& copy) {
    const double p = program.times.medianMs() / 1000.0;
    const double c = copy.times.medianMs() / 1000.0;
    state.counters["copy_median_s"] = c;
    state.counters["copy_p99_s"] = copy.times.percentileMs(99) / 1000.0;
    state.counters["copy_max_s"] = copy.times.maxMs() / 1000.0;
    state.counters["copy_ratio"] = c > 0 ? p / c : 0.0;
}

void report(benchmark::State& state, Series& program, Series& bare) {
    const double p = program.times.medianMs() / 1000.0;
    const double b = bare.times.medianMs() / 1000.0;
    state.counters["median_s"] = p;
    state.counters["p99_s"] = program.times.percentileMs(99) / 1000.0;
    state.counters["max_s"] = program.times.maxMs() / 1000.0;
    state.counters["bare_median_s"] = b;
    state.counters["bare_p99_s"] = bare.times.percentileMs(99) / 1000.0;
    state.counters["bare_max_s"] = bare.times.maxMs() / 1000.0;
    state.counters["ratio"] = b > 0 ? p / b : 0.0;
    state.counters["file_mb"] = program.fileMb;
    state.counters["bare_file_mb"] = bare.fileMb;
    state.counters["peak_mb"] = program.peakMb;
    state.counters["bare_peak_mb"] = bare.peakMb;
}

void BM_BackupJson(benchmark::State& state) {
    Series program, bare;
    const QString path = filePath(QStringLiteral("program.json"));
    const QString barePath = filePath(QStringLiteral("bare.json"));
    for (auto _ : state) {
        const Measured m = measure([&] { app().backup().backupToJson(path); });
        program.add(m);
        bare.add(measure([&] { bareDump(barePath); }));
        state.SetIterationTime(m.seconds);
    }
    program.fileMb = fileMb(path);
    bare.fileMb = fileMb(barePath);
    report(state, program, bare);
}

void BM_BackupZip(benchmark::State& state) {
    Series program, bare;
    const QString json = filePath(QStringLiteral("for_zip.json"));
    const QString zip = filePath(QStringLiteral("program.zip"));
    const QString bareJson = filePath(QStringLiteral("bare_for_zip.json"));
    const QString bareZip = filePath(QStringLiteral("bare.zip"));
    for (auto _ : state) {
        const Measured m = measure([&] {
            app().backup().backupToJson(json);
            zipJson(json, zip);
        });
        program.add(m);
        bare.add(measure([&] {
            bareDump(bareJson);
            zipJson(bareJson, bareZip);
        }));
        state.SetIterationTime(m.seconds);
    }
    program.fileMb = fileMb(zip);
    bare.fileMb = fileMb(bareZip);
    report(state, program, bare);
}

void BM_RestoreJson(benchmark::State& state) {
    Series program, bare, copy;
    const QString copyPath = filePath(QStringLiteral("copy.db"));
    const QString path = filePath(QStringLiteral("program.json"));
    const QString barePath = filePath(QStringLiteral("bare.json"));
    if (!QFileInfo::exists(path)) {
        app().backup().backupToJson(path);
        bareDump(barePath);
    }
    for (auto _ : state) {
        const Measured m = measure([&] { app().backup().restoreFromJson(path); });
        program.add(m);
        copy.add(measure([&] { copyWorkingFile(copyPath); }));
        QFile::remove(copyPath);
        bare.add(measure([&] { bareRestore(barePath); }));
        state.SetIterationTime(m.seconds);
    }
    program.fileMb = fileMb(path);
    bare.fileMb = fileMb(barePath);
    report(state, program, bare);
    reportCopy(state, program, copy);
}

void BM_RestoreZip(benchmark::State& state) {
    Series program, bare, copy;
    const QString copyPath = filePath(QStringLiteral("copy.db"));
    const QString zip = filePath(QStringLiteral("program.zip"));
    const QString bareZip = filePath(QStringLiteral("bare.zip"));
    const QString unpacked = filePath(QStringLiteral("bare_unpacked.json"));
    if (!QFileInfo::exists(zip)) {
        app().backup().backupToJson(filePath(QStringLiteral("for_zip.json")));
        zipJson(filePath(QStringLiteral("for_zip.json")), zip);
        bareDump(filePath(QStringLiteral("bare_for_zip.json")));
        zipJson(filePath(QStringLiteral("bare_for_zip.json")), bareZip);
    }
    for (auto _ : state) {
        const Measured m = measure([&] { app().backup().restoreFromJson(zip); });
        program.add(m);
        copy.add(measure([&] { copyWorkingFile(copyPath); }));
        QFile::remove(copyPath);
        bare.add(measure([&] {
            unzipJson(bareZip, unpacked);
            bareRestore(unpacked);
        }));
        state.SetIterationTime(m.seconds);
    }
    program.fileMb = fileMb(zip);
    bare.fileMb = fileMb(bareZip);
    report(state, program, bare);
    reportCopy(state, program, copy);
}

BENCHMARK(BM_BackupJson)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BackupZip)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RestoreJson)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RestoreZip)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    try {
        SeededBenchDatabase database;
        g_db = &database;
        QTemporaryDir files;
        g_files = &files;
        QSqlDatabase d = db();
        std::fprintf(stderr, "database: %s; %lld products, %lld stock movements\n", qPrintable(database.source()),
                     static_cast<long long>(Sql::count(d, QStringLiteral("SELECT COUNT(*) FROM products"))),
                     static_cast<long long>(Sql::count(d, QStringLiteral("SELECT COUNT(*) FROM stockMovements"))));
        createBareTarget();
        // The bare target starts full, as the program's database does.
        bareDump(filePath(QStringLiteral("bare.json")));
        bareRestore(filePath(QStringLiteral("bare.json")));
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        QSqlDatabase::removeDatabase(QStringLiteral("bare_restore"));
        g_files = nullptr;
        g_db = nullptr;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_backup_restore: %s\n", e.what());
        return 1;
    }
    return 0;
}
