#pragma once

#include "shell/root/ui/desktop_window_geometry.h"

class QWidget;

// Titles, sizes and shows the main window from the primary display.
class DesktopWindowSetup {
public:
    static DesktopWindowGeometry configure(QWidget& window);
    static void displaySize(double* width, double* height);
};
