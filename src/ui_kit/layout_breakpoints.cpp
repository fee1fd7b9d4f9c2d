/*
 * Turns a window size into layout choices, paddings and box limits by plain comparison and
 * scaling, without keeping any state. The scaled values go through clamp, and windowSizeOf
 * supplies the size when a caller has only a widget.
 */
#include "ui_kit/layout_breakpoints.h"

#include <QWidget>

// The lower bound is tested first, so it wins if the bounds cross.
double LayoutBreakpoints::clamp(double value, double a, double b) {
    if (value < a) {
        return a;
    }
    if (value > b) {
        return b;
    }
    return value;
}

bool LayoutBreakpoints::isCompactWidth(const QSizeF& w) { return w.width() < 900; }

bool LayoutBreakpoints::isCompactLayout(const QSizeF& w) { return isCompactWidth(w); }

bool LayoutBreakpoints::isDenseUiLayout(const QSizeF& w) {
    return isCompactLayout(w) || w.width() < 1366 || w.height() < 720;
}

bool LayoutBreakpoints::isDenseHomeLayout(const QSizeF& w) { return w.width() < 1280 || w.height() < 720; }

bool LayoutBreakpoints::isLaptopViewport(const QSizeF& w) { return w.width() < 1440 || w.height() < 800; }

QMarginsF LayoutBreakpoints::compactScreenPadding(const QSizeF& w) {
    if (isCompactLayout(w)) {
        // Three percent of the width: 400 gives 12, 200 gives 6 and is raised to 8, 800 gives 24
        // and is cut to 14.
        const double side = clamp(0.03 * w.width(), 8, 14);
        return QMarginsF(side, 8, side, 8);
    }
    return QMarginsF(16, 12, 16, 12);
}

double LayoutBreakpoints::compactAppBarTitleSize(const QSizeF& w) { return isCompactLayout(w) ? 17 : 20; }

BoxConstraints LayoutBreakpoints::responsiveDialogConstraints(const QSizeF& w) {
    BoxConstraints c;
    // A width of 400 gives 376, while 600 gives 576 and is cut to 480.
    c.maxWidth = clamp(w.width() - 24, 280, 480);
    c.maxHeight = clamp(0.88 * w.height(), 280, w.height());
    return c;
}

BoxConstraints LayoutBreakpoints::responsiveBottomSheetConstraints(const QSizeF& w, double maxWidth,
                                                                   double heightFraction) {
    BoxConstraints c;
    // The margin depends on the layout: 800 leaves 784, 1000 leaves 968, before maxWidth applies.
    const double width = isCompactLayout(w) ? w.width() - 16 : w.width() - 32;
    c.maxWidth = clamp(width, 280, maxWidth);
    c.maxHeight = clamp(heightFraction * w.height(), 320, w.height());
    return c;
}

QSizeF LayoutBreakpoints::windowSizeOf(const QWidget* widget) {
    if (widget == nullptr) {
        // A default QSizeF is -1 by -1, so a null widget counts as compact and dense.
        return {};
    }
    const QWidget* win = widget->window();
    return QSizeF(win ? win->size() : widget->size());
}
