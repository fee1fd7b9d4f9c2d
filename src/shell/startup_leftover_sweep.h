#pragma once

#include "posting/unfinished_draft_sweep.h"

#include <QStringList>

class DatabaseService;
class HeldStoreSettings;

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

    // The configured backup folder comes from the settings' preferences,
    // which may be read on the start-up worker.
    static Outcome run(DatabaseService& databaseService, const HeldStoreSettings& settings);
    // The folders whose backup leftovers are swept.
    static QStringList backupFolders(const HeldStoreSettings& settings);
};
