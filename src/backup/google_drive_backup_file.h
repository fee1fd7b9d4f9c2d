#pragma once

#include <QDateTime>
#include <QString>

// One backup file found in the cloud-drive folder.
struct GoogleDriveBackupFile {
    QString path;
    QString name;
    // The epoch (1970-01-01 00:00 local) when the time could not be read.
    QDateTime modified;
};
