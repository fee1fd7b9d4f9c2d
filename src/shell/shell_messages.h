#pragma once

#include <QString>

// The refusal and failure texts of the program update, as the screens show
// them. They read the same in both interface languages; versions and paths
// are inserted as given.
class ShellMessages {
public:
    static QString installedVersionUnreadable(const QString& version);
    static QString installersNotSupported();
    static QString setupFileMissing(const QString& path);
    static QString setupFileStartFailed(const QString& path);
};
