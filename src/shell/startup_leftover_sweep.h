#pragma once

#include "posting/unfinished_draft_sweep.h"

#include <QStringList>

class DatabaseService;

// What an interrupted run left behind, cleaned once at start on the
// start-up worker, after the database is prepared and before any window
// writes: unposted drafts of a save cut off between draft and post
// (UnfinishedDraftSweep), and the photo copies a killed backup left beside
// its file (BackupLeftoverSweeper) in every folder a backup was written to,
// the configured backup folder and the program's own backups folder.
// Failures are logged; start-up goes on.
class StartupLeftoverSweep {
public:
    struct Outcome {
        UnfinishedDraftSweep::Outcome drafts;
        int backupLeftovers = 0;
    };

    static Outcome run(DatabaseService& databaseService);
    // The folders whose backup leftovers are swept.
    static QStringList backupFolders();
};
