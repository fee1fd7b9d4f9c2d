#pragma once

#include <QString>

// Noto Sans and Noto Sans Arabic, compiled into the program, so screens and
// PDFs shape Arabic the same on every machine.
class BundledFonts {
public:
    // Registers the bundled fonts once; true when the Arabic face is there.
    static bool ensureLoaded();
    static QString arabicFamily();
    static QString latinFamily();
};
