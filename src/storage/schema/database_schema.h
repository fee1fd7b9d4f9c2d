#pragma once

#include <QSqlDatabase>

struct DatabaseRuntimeState;

// The schema of the working database: creation of a new file, the upgrade
// chain from earlier versions, and the idempotent patches re-applied on every
// use of the connection.
class DatabaseSchema {
public:
    static constexpr int kVersion = 123;
    // Rows sampled per index when the planner's statistics are gathered
    // (PRAGMA analysis_limit): on opening, by PRAGMA optimize and by the
    // upgrade steps that add an index, so every index's figures are of the
    // same kind and the planner weighs them alike.
    static constexpr int kStatsSampleRows = 400;

    // Runs inside the open transaction for a new file (user version 0): the
    // version 2 schema, then every upgrade step up to version.
    static void onCreate(QSqlDatabase& db, int version);
    // Runs inside the open transaction for a file below kVersion.
    static void onUpgrade(QSqlDatabase& db, int oldVersion, int newVersion);
    // Runs on every database() call; must be idempotent and cheap. While the
    // file's schema is unchanged since the last complete run on this
    // connection, it costs one PRAGMA; otherwise each table's columns are
    // read once and only missing columns are added.
    static void applyRuntimePatches(QSqlDatabase& db, DatabaseRuntimeState& state);
    // Refuses a file the engine cannot write to (read-only file, folder or
    // medium) with a message naming the file. Writes the user version it
    // already has, which changes nothing else.
    static void ensureWritable(QSqlDatabase& db);
    // Before a restore writes rows: the users columns that restored rows may
    // carry (jobTitle, teamSubscriptionEmail, avatarPath), each only when missing.
    static void addRestoreUserColumns(QSqlDatabase& db, DatabaseRuntimeState& state);
    // The full list, whatever the cached state says.
    static void runRuntimePatchList(QSqlDatabase& db, DatabaseRuntimeState& state);
};
