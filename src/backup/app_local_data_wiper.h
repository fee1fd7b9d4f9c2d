#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Erases the program's local files for a factory reset: the cloud-account
// session, the settings and session files of the application-data folder,
// the content of its backups, exports, product photo, cheque image, avatar
// and server-backup download folders (the folders stay), and the key-value
// preferences. Every step goes on past its own failure; what could not be
// deleted is returned so the reset can name it.
class AppLocalDataWiper {
public:
    // Files of the application-data folder removed by wipeAll.
    static const QStringList& wipedFileNames();
    // Folders of the application-data folder emptied by wipeAll, backups
    // and exports first.
    static const QStringList& emptiedFolderNames();

    // The cloud runtime installs the clearing of its session store (stored
    // session, offline credentials, remembered e-mail); until then there is
    // none to clear.
    static void setCloudSessionClearer(std::function<void()> clearer);

    // Returns the paths (or stores) that could not be deleted; never throws.
    static QStringList wipeAll();
};
