/*
 * Turns the primary display's size into window sizes through DesktopWindowGeometry and applies
 * them before the window is shown. The display size falls back in steps: primary screen, first
 * listed screen, fixed default.
 */
#include "shell/root/ui/desktop_window_setup.h"

#include <QDebug>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

void DesktopWindowSetup::displaySize(double* width, double* height) {
    *width = DesktopWindowGeometry::kFallbackWidth;
    *height = DesktopWindowGeometry::kFallbackHeight;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // Qt reports the primary display in logical pixels already.
        const QSize s = screen->size();
        *width = s.width();
        *height = s.height();
        return;
    }
    // Reached only without a primary screen. A first screen of 100 pixels or less on either side
    // is ignored, so the 1280 x 720 set above stays.
    const auto screens = QGuiApplication::screens();
    if (!screens.isEmpty()) {
        // Qt's geometry is already physical size divided by the pixel ratio.
        const QScreen* first = screens.first();
        const double w = first->geometry().width();
        const double h = first->geometry().height();
        if (w > 100 && h > 100) {
            *width = w;
            *height = h;
        }
    }
}

DesktopWindowGeometry DesktopWindowSetup::configure(QWidget& window) {
    window.setWindowTitle(QStringLiteral("RuziDov"));
    double w = 0;
    double h = 0;
    displaySize(&w, &h);
    const DesktopWindowGeometry g = DesktopWindowGeometry::forDisplay(w, h);
    window.setMinimumSize(static_cast<int>(std::lround(g.minWidth)), static_cast<int>(std::lround(g.minHeight)));
    window.resize(static_cast<int>(std::lround(g.width)), static_cast<int>(std::lround(g.height)));
    // The size set before showing is the one the window returns to when it leaves the maximized
    // state.
    if (g.maximize) {
        window.showMaximized();
    } else {
        window.show();
    }
    window.activateWindow();
    window.raise();
    return g;
}
