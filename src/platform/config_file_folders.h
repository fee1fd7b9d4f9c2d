#pragma once

#include <QStringList>

// The folders where the program looks for its small configuration files
// (update source, mail settings), in order: the application-data folder,
// the working folder, then the folder of the running executable. Each folder
// appears once.
class ConfigFileFolders {
public:
    static QStringList standard();
    // Appends folder (absolute, cleaned) unless it is blank or already listed.
    static void appendUnique(QStringList& folders, const QString& folder);
};
