#pragma once

// Window size rules for the main window, in logical pixels, from the size
// of the primary display.
struct DesktopWindowGeometry {
    bool smallDisplay = false;
    double maxWidth = 0;
    double maxHeight = 0;
    double minWidth = 0;
    double minHeight = 0;
    double width = 0;
    double height = 0;
    bool maximize = false;

    static constexpr double kFallbackWidth = 1280;
    static constexpr double kFallbackHeight = 720;

    static DesktopWindowGeometry forDisplay(double displayWidth, double displayHeight);
};
