#pragma once

#include <QString>

// What the running program says about itself: the package name, the version
// text and the build number (empty when the build has none), and the
// operating system for the update dialog's details.
struct PackageInfo {
    QString packageName;
    QString version;
    QString buildNumber;

    static PackageInfo current();
    // "windows (10)", "linux (12)", ...
    static QString platformText();
};
