#pragma once

#include <QString>
#include <optional>

// What the program asks of the operating system about folders and the
// environment. The Windows program reads LOCALAPPDATA, APPDATA, USERPROFILE
// and a shell query for the desktop; here the same questions are answered
// from the environment and QStandardPaths.
class PlatformEnvironment {
public:
    // The variable's value, or none when it is not set at all.
    static std::optional<QString> variable(const char* name);
    // The variable's value when it is set and not blank after trimming.
    static std::optional<QString> nonBlankVariable(const char* name);

    // The XDG data home (e.g. ~/.local/share); none when it cannot be told.
    static std::optional<QString> xdgDataHome();
    // The user's desktop folder; none when there is none.
    static std::optional<QString> desktopFolder();
    // The shared desktop of all users; none on systems without one.
    static std::optional<QString> publicDesktopFolder();
    // The folder of the running executable; none when unknown.
    static std::optional<QString> executableFolder();
    static QString workingFolder();
    static QString tempFolder();

    // Joins path segments with the platform separator, removing redundant
    // separators and "." / ".." segments.
    static QString join(const QString& base, const QString& name);
    static QString normalize(const QString& path);
};
