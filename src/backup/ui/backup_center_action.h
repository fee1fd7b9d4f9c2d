#pragma once

// What the backup centre was closed with, in the order of its cards' meaning.
enum class BackupCenterAction {
    create,        // save a backup on this device
    restoreFile,   // restore from a file
    server,        // the cloud account's server backups
    googleBackup,  // back up into the cloud-drive folder
    googleRestore, // restore from the cloud-drive folder
};
