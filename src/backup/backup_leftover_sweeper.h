#pragma once

#include <QString>

// Cleans what an interrupted backup left beside its file: the photo copies
// under their temporary names ("<name>_images.partial-<ms>", complete only
// once they hold the backup marker) and the previous copies set aside while
// the new one took the name ("<name>_images.old-<ms>"). Where the photo
// folder itself is missing, the newest complete copy becomes it; every other
// leftover is deleted. Folders of any other name are never touched.
class BackupLeftoverSweeper {
public:
    // Returns the number of leftover folders removed.
    static int sweep(const QString& folder);
};
