/*
 * Works out margins for a notice from the window's height and hands them to show, whose empty body
 * drops them along with the message and the action, so the callback does not run.
 */
#include "ui_kit/overlay_notice_banner.h"

#include "ui_kit/layout_breakpoints.h"

#include <cmath>

void OverlayNoticeBanner::showMessage(QWidget* context, const QString& actionLabel, const QString& message,
                                      std::function<void()> action) {
    show(actionLabel, message, nearTopMargin(context), std::move(action));
}

QMargins OverlayNoticeBanner::nearTopMargin(double windowHeight, double topInset) {
    // A window 800 high without an inset gives 672; at 200 or less the minimum of 72 applies.
    const double bottom = std::max(72.0, windowHeight - (topInset + 56) - 72);
    return QMargins(16, 0, 16, int(std::lround(bottom)));
}

QMargins OverlayNoticeBanner::nearTopMargin(const QWidget* context) {
    return nearTopMargin(LayoutBreakpoints::windowSizeOf(context).height());
}

void OverlayNoticeBanner::show(const QString&, const QString&, const QMargins&, std::function<void()>) {}
