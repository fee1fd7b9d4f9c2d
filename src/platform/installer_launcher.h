#pragma once

#include <QString>
#include <QStringList>

// Starts a downloaded setup program as a detached process. Only the Windows
// build runs installers; everywhere else canRunInstallers() is false and the
// program offers the download page and the verified file's folder instead.
class InstallerLauncher {
public:
    virtual ~InstallerLauncher() = default;
    virtual bool canRunInstallers() const = 0;
    // True when the process was started; it outlives the program.
    virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;
};

class SystemInstallerLauncher : public InstallerLauncher {
public:
    bool canRunInstallers() const override;
    bool startDetached(const QString& program, const QStringList& arguments) override;
    static SystemInstallerLauncher& instance();
};
