#pragma once

#include "shell/app_update_manifest.h"
#include "platform/package_info.h"
#include "shell/installer_download.h"

#include <QObject>
#include <QUrl>
#include <functional>
#include <optional>

class InstallerLauncher;

// Fetches the update manifest from RemoteUpdateConfig::manifestUrl(),
// decides whether it offers a version newer than the installed one, and
// prepares the installer. Keeps no state between calls.
//
// Transport: HTTPS only (plain HTTP to this machine for tests), never a
// fall-back to HTTP. Installing: the download must match the manifest's
// SHA-256 before anything is offered; only the Windows build starts the
// setup program (runInstaller), elsewhere the caller offers the download page
// and the verified file's folder.
class AppUpdateService {
public:
    static constexpr int kManifestTimeoutMs = 18000;
    static constexpr const char* kSetupFileName = "RuziDov_Update_Setup.exe";
    static constexpr const char* kSetupLogFileName = "RuziDov_Update_Setup.log";

    struct Options {
        int manifestTimeoutMs = kManifestTimeoutMs;
        InstallerDownload::Timeouts downloadTimeouts;
        // Package information of the running program; tests set the
        // installed version here.
        std::function<PackageInfo()> packageInfo = [] { return PackageInfo::current(); };
        // Milliseconds since the epoch, for the cache-busting "cb" parameter.
        std::function<qint64()> nowMs;
        // Folder the setup program is downloaded into; empty: the system's
        // temporary folder.
        QString downloadFolder;
    };

    AppUpdateService();
    explicit AppUpdateService(Options options);

    const Options& options() const { return _options; }

    // Answers none for every failure (no address, refused or unreachable
    // address, status other than 200, a body that is no JSON object, an
    // unusable manifest). Never blocks: done runs on context's thread,
    // unless context was destroyed meanwhile.
    void fetchManifestAsync(QObject* context, std::function<void(std::optional<AppUpdateManifest>)> done) const;

    // The manifest when it offers a newer version than the installed one.
    // Throws ServiceException when the installed version cannot be read.
    std::optional<AppUpdateManifest> newerThanInstalledFromManifest(const AppUpdateManifest& manifest) const;

    // The installed version: version text "+" build number when that parses,
    // else the version text alone (throws ServiceException when that fails).
    SemanticVersion installedVersion() const;
    static SemanticVersion installedVersionFrom(const PackageInfo& info);

    // The manifest address with "cb" set to nowMs (other parameters kept).
    static QUrl manifestRequestUrl(const QString& manifestUrl, qint64 nowMs);

    // Full path of the setup file the download writes.
    QString setupFilePath() const;
    // A download of the manifest's setup program to setupFilePath(); the
    // caller starts it and owns it (parent).
    InstallerDownload* createInstallerDownload(const AppUpdateManifest& manifest, QObject* parent) const;

    // The five arguments the maker's setup program is started with.
    QStringList installerArguments() const;
    // Starts the verified setup file detached. Throws ServiceException when
    // this platform does not run installers or the start fails; the caller
    // then lets the program exit (about 2 s later) on success.
    void runInstaller(const QString& setupPath, InstallerLauncher& launcher) const;

private:
    Options _options;
};
