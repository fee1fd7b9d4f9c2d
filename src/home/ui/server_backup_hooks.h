#pragma once

class BackupCentreFlows;

// Gives the backup centre its server half: the "server backups" screen and
// the quick backup's upload to the cloud account's server, both through
// the backup centre's own backup and restore (worker and progress dialog).
class ServerBackupHooks {
public:
    static void install(BackupCentreFlows& flows);
};
