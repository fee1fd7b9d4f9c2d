#pragma once

#include <QString>
#include <QStringList>

// Whether the program looks for new versions at all, and where the update
// manifest is. In order: UPDATE_REMOTE_DISABLED ("1", "true" or "yes", any
// case, blanks around allowed) switches it off; else UPDATE_MANIFEST_URL when
// not blank; else "manifest_url" of the first usable update-source file
// ("update_manifest.json", then "remote_update.json") in the application-data
// folder, the working folder and the executable's folder; else the maker's
// default address (MakerEndpoints). The environment is read at every query;
// the files are searched once per run.
class RemoteUpdateConfig {
public:
    static constexpr const char* kDisabledVariable = "UPDATE_REMOTE_DISABLED";
    static constexpr const char* kManifestUrlVariable = "UPDATE_MANIFEST_URL";

    // The manifest address; empty means remote update is off. Never fails.
    static QString manifestUrl();
    static bool enabled() { return !manifestUrl().isEmpty(); }

    static bool remoteDisabled();
    static QStringList fileNames();
    // The folders searched, in order, without duplicates.
    static QStringList candidateFolders();

    // Forgets the file search so a test can run it again.
    static void resetForTesting();

private:
    static QString fileManifestUrl();
};
