#pragma once

#include <QDateTime>
#include <QString>

class BackupService;

// The automatic backup that the program update makes before it installs:
// pre_update_<stamp>.json in the application-data "backups" folder. No
// permission is asked and nothing is shown; the result says whether the
// backup was written (a missing backups folder is a failure, not created).
class PreUpdateBackup {
public:
    static QString path(const QDateTime& when);
    static bool run(BackupService& backup);
};
