#pragma once

#include <QString>

// The failure texts of the device's cloud identity files, as the screens
// show them. They read the same in both interface languages.
class CloudMessages {
public:
    static QString accountIdsSaveFailed();
    static QString installIdSaveFailed();
};
