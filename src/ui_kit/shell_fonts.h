#pragma once

class QWidget;

// Text sizes relative to the application font. A widget given a factor here
// keeps it as a property, so that when the text scale (and with it the
// application font) changes, refreshAll gives every such widget its size
// again and the whole interface follows the new scale at once.
class ShellFonts {
public:
    static void apply(QWidget* widget, double factor, bool bold = false, int weight = -1);
    static void refresh(QWidget* widget);
    static void refreshAll();
    // The point size of the application font before any text scale.
    static double basePointSize();
    static void setBasePointSize(double points);
    // Applies the current text scale of AppLocaleState to the application font.
    static void applyTextScale();
};
