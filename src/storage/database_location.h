#pragma once

#include <QString>
#include <optional>
#include <vector>

// Decides which SQLite file is the working database: the one the pointer
// file names when it is large enough, else the candidate holding the most
// business rows, else a new file. Every decision goes to db_migrate.log.
class DatabaseLocation {
public:
    static constexpr qint64 kFastPathMinBytes = 16384;

    struct Candidate {
        QString path;
        qint64 length = 0;
        int score = 0;
    };

    // The whole resolution; never fails.
    static QString resolveDatabasePath();

    // The ordered, de-duplicated candidate list (without ranking). The
    // pointer path is appended when given.
    static std::vector<QString> candidatePaths(const std::optional<QString>& pointerPath);
    // The path that a first start creates when no candidate holds data.
    static QString fallbackPath();

    // The pointer file's text for a database path: relative to the pointer's
    // folder (the application-data folder) for a file inside it, else the
    // absolute path; and the path such a text names.
    static QString pointerText(const QString& path, const QString& pointerFolder);
    static QString pointedPath(const QString& pointerText, const QString& pointerFolder);

    // The database path the pointer file names, when that file exists; a
    // pointer to a missing file is logged and gives nothing.
    static std::optional<QString> readPersistedDatabasePath();
    // Points the pointer file at the path, replacing it whole; false (and the
    // reason in db_migrate.log) when it could not be written, the old pointer
    // then left as it was. Without a local state folder there is no pointer
    // to keep, which is no failure.
    [[nodiscard]] static bool persistDatabasePath(const QString& path);
    static std::optional<QString> activeDatabasePointerFile();

    // Business rows in the file (products, salesInvoices, customers, users,
    // organizations), read through a private read-only connection; 0 on any
    // failure.
    static int operationalScoreForPath(const QString& path);
    // Ranks one candidate: a missing file is 0/0; a file with no counted rows
    // but at least 16384 bytes scores by its size in KiB (1..999999).
    static Candidate rank(const QString& path);
};
