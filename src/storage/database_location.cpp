/*
 * Chooses the SQLite file to open and remembers the choice in a small text file.
 * resolveDatabasePath drives the rest: it asks readPersistedDatabasePath for the remembered file
 * and returns it at once when it is large enough. Otherwise it sends the paths from candidatePaths
 * through rank, keeps the best or takes fallbackPath, and stores the result with
 * persistDatabasePath for the next start. pointerText and pointedPath are a pair: what the first
 * writes, the second must read back as the same file.
 */
#include "storage/database_location.h"

#include "foundation/whole_file_save.h"
#include "platform/platform_environment.h"
#include "storage/database_migrate_log.h"
#include "storage/database_runtime_config.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <algorithm>

namespace {
QString dbName() { return QString::fromLatin1(DatabaseRuntimeConfig::kDatabaseFileName); }
QString legacyName() { return QString::fromLatin1(DatabaseRuntimeConfig::kLegacyDatabaseFileName); }

// Builds the path at which a base folder would hold a database: the engine's relative folder below
// the base, then the file name. Base folders searched in candidatePaths go through here, so they
// all share one layout.
QString underEngine(const QString& base, const QString& file) {
    return PlatformEnvironment::join(PlatformEnvironment::join(base, DatabaseRuntimeConfig::engineSubPath()), file);
}

QString defaultCandidate() {
    return PlatformEnvironment::join(DatabaseRuntimeConfig::engineDefaultDatabasesFolder(), dbName());
}

QString desktopCandidate() {
    auto desktop = PlatformEnvironment::desktopFolder();
    if (!desktop) {
        // An empty path stands for "no desktop folder"; the add step in candidatePaths drops it.
        return {};
    }
    return underEngine(*desktop, dbName());
}
} // namespace

std::optional<QString> DatabaseLocation::activeDatabasePointerFile() {
    auto folder = DatabaseRuntimeConfig::localStateFolder();
    if (!folder) {
        return std::nullopt;
    }
    return PlatformEnvironment::join(*folder, QStringLiteral("active_database_path.txt"));
}

QString DatabaseLocation::pointedPath(const QString& pointerText, const QString& pointerFolder) {
    // Separators are unified before the relative-path test, so a pointer written with backslashes
    // on Windows is read the same way as one with slashes. Trimming drops a line end left by an
    // editor.
    const QString text = QDir::fromNativeSeparators(pointerText.trimmed());
    if (text.isEmpty()) {
        return {};
    }
    // A relative text counts from the pointer's own folder, not from the working folder:
    // "data/ruzidov.db" beside a pointer in /x/RuziDov names /x/RuziDov/data/ruzidov.db wherever
    // the program was started.
    return PlatformEnvironment::normalize(QDir::isRelativePath(text) ? QDir(pointerFolder).filePath(text) : text);
}

QString DatabaseLocation::pointerText(const QString& path, const QString& pointerFolder) {
    // Both sides are cleaned first because the test below compares plain text: a doubled or
    // trailing slash, or a ".." part, would otherwise hide that the file lies inside the folder.
    const QString file = QDir::cleanPath(QDir::fromNativeSeparators(path));
    const QString folder = QDir::cleanPath(QDir::fromNativeSeparators(pointerFolder));
#ifdef Q_OS_WIN
    // Windows file names ignore case, so a folder spelled in another case still counts as the same
    // one.
    const Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    // The added slash keeps a sibling out: /x/RuziDov2/a.db does not start with "/x/RuziDov/". An
    // empty folder is refused first, since the prefix would then be a bare slash and match
    // absolute paths anywhere.
    if (!folder.isEmpty() && file.startsWith(folder + QLatin1Char('/'), cs)) {
        return PlatformEnvironment::normalize(QDir(folder).relativeFilePath(file));
    }
    return PlatformEnvironment::normalize(file);
}

std::optional<QString> DatabaseLocation::readPersistedDatabasePath() {
    auto pointer = activeDatabasePointerFile();
    if (!pointer) {
        return std::nullopt;
    }
    QFile f(*pointer);
    if (!f.exists() || !f.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QString text = QString::fromUtf8(f.readAll()).trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    const QString path = pointedPath(text, QFileInfo(*pointer).absolutePath());
    // A folder at that path is refused as well as a missing file, and the caller then goes on to
    // rank the candidates.
    if (!QFileInfo(path).isFile()) {
        DatabaseMigrateLog::write(QStringLiteral("pointer names a missing file ") + path +
                                  QStringLiteral("; choosing among the candidates"));
        return std::nullopt;
    }
    return path;
}

bool DatabaseLocation::persistDatabasePath(const QString& path) {
    auto pointer = activeDatabasePointerFile();
    if (!pointer) {
        return true;
    }
    const QString folder = QFileInfo(*pointer).absolutePath();
    // On a first start the state folder may not exist yet, and the pointer is written into it.
    QDir().mkpath(folder);
    // A database inside the application-data folder is named relative to
    // it, so a copy of the whole folder opens its own copy of the database.
    if (const std::optional<QString> failure =
            WholeFileSave::write(*pointer, pointerText(path, folder).toUtf8())) {
        DatabaseMigrateLog::write(QStringLiteral("pointer not written for ") + path + QStringLiteral(": ") +
                                  *failure);
        return false;
    }
    return true;
}

int DatabaseLocation::operationalScoreForPath(const QString& path) {
    // Each call gets a connection name of its own. Qt replaces a connection that is added under a
    // name in use, so a fixed name would let two threads scoring at once disturb each other.
    static QAtomicInt counter;
    const QString name = QStringLiteral("ruzidov_score_%1").arg(counter.fetchAndAddRelaxed(1));
    int score = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // Without this option SQLite would create an empty database at a path where there is none.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            const char* tables[] = {"products", "salesInvoices", "customers", "users", "organizations"};
            for (const char* t : tables) {
                QSqlQuery q(db);
                // A missing table only makes its own query fail and adds nothing. With 12
                // products, 3 users and no customers table, the other two being empty, the score
                // is 15.
                if (q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(t)) && q.next()) {
                    score += q.value(0).toInt();
                }
            }
            db.close();
        }
    }
    // The connection and its queries must be gone before this call, hence the inner block above;
    // Qt warns and leaves queries unusable when a connection is removed while still in use.
    QSqlDatabase::removeDatabase(name);
    return score;
}

DatabaseLocation::Candidate DatabaseLocation::rank(const QString& path) {
    Candidate c;
    c.path = path;
    QFileInfo info(path);
    if (!info.isFile()) {
        // Length 0 is what makes resolveDatabasePath skip this candidate.
        return c;
    }
    c.length = info.size();
    c.score = operationalScoreForPath(path);
    // Lets a sizeable file stay in the running when no rows could be counted, for instance because
    // it would not open. 40960 bytes give a score of 40. The clamp comes before the cast, so a
    // huge file cannot overflow the int.
    if (c.score < 1 && c.length >= kFastPathMinBytes) {
        c.score = static_cast<int>(std::clamp<qint64>(c.length / 1024, 1, 999999));
    }
    return c;
}

QString DatabaseLocation::fallbackPath() {
    // A first start creates the database in the application-data folder's
    // "data" folder when one is known, so the file does not depend on where
    // the program happened to be started from.
    if (auto dataFile = DatabaseRuntimeConfig::windowsMigratedDatabaseFile()) {
        return *dataFile;
    }
    const QString def = defaultCandidate();
    if (!def.isEmpty()) {
        return def;
    }
    return underEngine(PlatformEnvironment::workingFolder(), dbName());
}

std::vector<QString> DatabaseLocation::candidatePaths(const std::optional<QString>& pointerPath) {
    std::vector<QString> out;
    // Drops blank paths and repeats, keeping the first position. Order matters because a full tie
    // in the ranking goes to the earlier entry. Paths are compared as exact text, so two spellings
    // of one file both stay in the list.
    auto add = [&out](const QString& p) {
        if (p.trimmed().isEmpty()) {
            return;
        }
        if (std::find(out.begin(), out.end(), p) == out.end()) {
            out.push_back(p);
        }
    };
    const QString cwd = PlatformEnvironment::workingFolder();
    const auto exe = PlatformEnvironment::executableFolder();
    const auto dataFile = DatabaseRuntimeConfig::windowsMigratedDatabaseFile();

    add(defaultCandidate());
    // Unlike the other entries, this one is listed only if it exists; paths to missing files are
    // otherwise left for rank to sort out.
    if (dataFile && !dataFile->trimmed().isEmpty() && QFileInfo::exists(*dataFile)) {
        add(*dataFile);
    }
    add(underEngine(cwd, dbName()));
    if (exe) {
        add(underEngine(*exe, dbName()));
    }
    add(desktopCandidate());
    add(underEngine(cwd, legacyName()));
    if (auto profile = PlatformEnvironment::nonBlankVariable("USERPROFILE")) {
        // The desktop is tried under its English and Arabic names, directly in the profile and
        // below OneDrive; the documents folder only directly in the profile.
        const QStringList folders = {QStringLiteral("Desktop"),
                                     QStringLiteral("سطح المكتب"),
                                     QStringLiteral("OneDrive/Desktop"),
                                     QStringLiteral("OneDrive/سطح المكتب"),
                                     QStringLiteral("Documents"),
                                     QStringLiteral("المستندات")};
        for (const QString& f : folders) {
            const QString base = PlatformEnvironment::join(*profile, f);
            add(underEngine(base, dbName()));
            add(underEngine(base, legacyName()));
        }
    }
    if (auto pub = PlatformEnvironment::publicDesktopFolder()) {
        const QString base = pub->trimmed();
        if (!base.isEmpty()) {
            add(underEngine(base, dbName()));
            add(underEngine(base, legacyName()));
        }
    }
    if (exe) {
        add(underEngine(*exe, dbName()));
        add(underEngine(*exe, legacyName()));
    }
    // The pointed file comes last. One too small for the fast path is still ranked here, but loses
    // a full tie to any other candidate.
    if (pointerPath) {
        add(*pointerPath);
    }
    return out;
}

QString DatabaseLocation::resolveDatabasePath() {
    // 1. Pointer fast path.
    const auto pointer = readPersistedDatabasePath();
    if (pointer) {
        QFileInfo info(*pointer);
        // Only the size is checked here; the file is not opened and no other candidate is looked
        // at. A smaller file may be a nearly empty database, so it has to compete in the ranking.
        if (info.isFile() && info.size() >= kFastPathMinBytes) {
            DatabaseMigrateLog::write(QStringLiteral("OPEN fast-path ") + *pointer +
                                      QStringLiteral(" size=") + QString::number(info.size()));
            return *pointer;
        }
    }

    // 2-3. Inputs and the resolve line.
    const auto exe = PlatformEnvironment::executableFolder();
    const auto dataFile = DatabaseRuntimeConfig::windowsMigratedDatabaseFile();
    DatabaseMigrateLog::write(QStringLiteral("resolve cwd=") + PlatformEnvironment::workingFolder() +
                              QStringLiteral(" exe=") + exe.value_or(QString()) + QStringLiteral(" ffi=") +
                              defaultCandidate() + QStringLiteral(" migrated=") +
                              dataFile.value_or(QStringLiteral("null")) + QStringLiteral(" desktopFfi=") +
                              desktopCandidate());

    // 4-6. Rank the candidates in order; the best score wins, then the
    // longer file, then the earlier candidate.
    Candidate best;
    // Starting below any real score and length lets the first non-empty file win, even with score
    // 0.
    best.score = -1;
    best.length = -1;
    bool chosen = false;
    for (const QString& path : candidatePaths(pointer)) {
        const Candidate c = rank(path);
        if (c.length < 1) {
            continue;
        }
        DatabaseMigrateLog::write(QStringLiteral("rank ") + c.path + QStringLiteral(" score=") +
                                  QString::number(c.score) + QStringLiteral(" size=") + QString::number(c.length));
        // With equal scores of 15, a file of 40960 bytes beats one of 20480. Both comparisons are
        // strict, so equal files leave the earlier one in place.
        if (c.score > best.score || (c.score == best.score && c.length > best.length)) {
            best = c;
            chosen = true;
        }
    }

    // 7. Nothing usable: a new file.
    if (!chosen || best.score < 1) {
        // Also reached when files exist but none scores: an 8192-byte database with empty tables
        // is chosen above with score 0 and still ends here.
        const QString path = fallbackPath();
        DatabaseMigrateLog::write(QStringLiteral("OPEN FALLBACK ") + path + QStringLiteral(" (no existing db)"));
        // A pointer that cannot be written says so in the log; the file
        // opens all the same and the next start ranks again.
        static_cast<void>(persistDatabasePath(path));
        return path;
    }

    // 8. The winner.
    DatabaseMigrateLog::write(QStringLiteral("OPEN ") + best.path + QStringLiteral(" score=") +
                              QString::number(best.score) + QStringLiteral(" size=") + QString::number(best.length));
    // The next start can then take the fast path, provided the file has reached kFastPathMinBytes.
    static_cast<void>(persistDatabasePath(best.path));
    return best.path;
}
