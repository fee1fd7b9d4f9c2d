/*
 * Derives the main window's minimum, maximum and opening size from the display size alone. The
 * maxima come first because they cap the minima, and the opening size is held below the maxima
 * last.
 */
#include "shell/root/ui/desktop_window_geometry.h"

#include <algorithm>
#include <cmath>

namespace {
double clampTo(double v, double lo, double hi) {
    // Limits like Dart's clamp: the lower bound wins if the range is empty.
    if (hi < lo) {
        hi = lo;
    }
    return std::min(std::max(v, lo), hi);
}
} // namespace

DesktopWindowGeometry DesktopWindowGeometry::forDisplay(double w, double h) {
    DesktopWindowGeometry g;
    g.maxWidth = clampTo(w - 40, 640, 1920);
    g.maxHeight = clampTo(h - 40, 480, 1080);
    g.smallDisplay = !std::isnan(h) && h <= 900;
    g.minWidth = clampTo(g.smallDisplay ? 1024 : 980, 640, g.maxWidth);
    g.minHeight = clampTo(g.smallDisplay ? 600 : 620, 480, g.maxHeight);
    if (g.smallDisplay) {
        // A 1366 x 768 display gives maxima of 1326 x 728 and an opening size of about 1311 x 722.
        g.width = std::min(std::max(w * 0.96, 1280.0), g.maxWidth);
        g.height = std::min(std::max(h * 0.94, 700.0), g.maxHeight);
    } else {
        g.width = clampTo(w * 0.92, g.minWidth, g.maxWidth);
        g.height = clampTo(h * 0.90, g.minHeight, g.maxHeight);
    }
    g.maximize = !g.smallDisplay;
    return g;
}
