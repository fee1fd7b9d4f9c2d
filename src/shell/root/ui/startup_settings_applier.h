#pragma once

#include <QString>

// Applies theme, text scale and language from store_settings.json before
// the first screen exists. A missing file applies nothing; a bad file or
// value stops the reading there, keeping what was applied before.
class StartupSettingsApplier {
public:
    static void applyFromDisk();
    static void applyFromFile(const QString& path);
};
