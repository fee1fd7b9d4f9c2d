#pragma once

// What a screen test sets up before it opens a screen: the program's own
// fonts and theme on the test application (so screens lay out and draw as
// in the running program), and a shown window of a given size to open
// dialogs over. Header only: the tests that use it link the UI library.
#include "support/program_fonts.h"
#include "ui_kit/app_theme.h"

#include <QApplication>
#include <QSize>
#include <QTest>
#include <QWidget>
#include <memory>

namespace ScreenTestSetup {

// False when the bundled fonts cannot be loaded.
inline bool applyProgramLook() {
    if (!useProgramFonts()) {
        return false;
    }
    AppTheme::applyAndFollow(*qApp);
    return true;
}

// A plain window of that size, shown; null when it never comes up.
inline std::unique_ptr<QWidget> shownHost(QSize size = QSize(1600, 1000)) {
    auto host = std::make_unique<QWidget>();
    host->resize(size);
    host->show();
    return QTest::qWaitForWindowExposed(host.get()) ? std::move(host) : nullptr;
}

} // namespace ScreenTestSetup
