#pragma once

#include <QString>

// The refusal texts of the store settings that are not in the text table.
// They read the same in both interface languages.
class SettingsMessages {
public:
    // The store settings file could not be read and the reader gave no
    // reason of its own.
    static QString storeSettingsReadFailed();
};
