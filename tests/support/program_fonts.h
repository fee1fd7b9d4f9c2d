#pragma once

// The program's own fonts on the test's application, as the program starts
// with them: its Arabic font (tall lines) first, its Latin font after. False
// when the bundled fonts cannot be loaded. Header only: the tests that use
// it link the UI library.
#include "foundation/bundled_fonts.h"

#include <QApplication>
#include <QFont>

inline bool useProgramFonts() {
    if (!BundledFonts::ensureLoaded()) {
        return false;
    }
    QFont font(BundledFonts::arabicFamily());
    font.setFamilies({BundledFonts::arabicFamily(), BundledFonts::latinFamily()});
    QApplication::setFont(font);
    return true;
}
