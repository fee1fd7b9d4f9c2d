#pragma once

#include <QMarginsF>
#include <QSizeF>

class QWidget;

// Size limits of a dialog body or a bottom sheet; minimums are always 0.
struct BoxConstraints {
    double minWidth = 0;
    double maxWidth = 0;
    double minHeight = 0;
    double maxHeight = 0;
};

// The window-size tests every screen uses to choose its compact or desktop
// layout, and the sizes of dialogs and sheets. Each takes the logical size of
// the window (W × H) as it is at layout time; nothing is cached, so a screen
// changes layout live while the window is dragged across a threshold. Every
// comparison is a strict "less than".
class LayoutBreakpoints {
public:
    static bool isCompactWidth(const QSizeF& window);  // W < 900
    static bool isCompactLayout(const QSizeF& window); // same as isCompactWidth
    static bool isDenseUiLayout(const QSizeF& window); // compact, W < 1366 or H < 720
    static bool isDenseHomeLayout(const QSizeF& window); // W < 1280 or H < 720
    static bool isLaptopViewport(const QSizeF& window);  // W < 1440 or H < 800
    static QMarginsF compactScreenPadding(const QSizeF& window);
    static double compactAppBarTitleSize(const QSizeF& window);
    static BoxConstraints responsiveDialogConstraints(const QSizeF& window);
    static BoxConstraints responsiveBottomSheetConstraints(const QSizeF& window, double maxWidth,
                                                           double heightFraction = 0.92);

    // The logical size of the window that holds the widget (the widget's own
    // size when it has no window yet).
    static QSizeF windowSizeOf(const QWidget* widget);
    static bool isCompactLayout(const QWidget* widget) { return isCompactLayout(windowSizeOf(widget)); }
    static bool isDenseUiLayout(const QWidget* widget) { return isDenseUiLayout(windowSizeOf(widget)); }

    // a when the value is below a, b when it is above b.
    static double clamp(double value, double a, double b);
};
