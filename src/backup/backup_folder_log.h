#pragma once

#include <QString>
#include <QStringList>

// The folders backups were written to, kept in the application-data folder
// (one absolute path a line, newest first, at most kMaxFolders), so that the
// start-up can clean what a killed backup left beside its file there. A
// folder is noted before the backup writes anything into it. Failures to
// read or write the note are ignored: the next backup into a folder cleans
// it as well.
class BackupFolderLog {
public:
    static constexpr int kMaxFolders = 20;

    static void remember(const QString& folder);
    static QStringList folders();
};
