#pragma once

#include <QMargins>
#include <QString>
#include <functional>

class QWidget;

// A transient notice near the top of the window with an action. The program
// shows nothing for it: callers hand it the notice and go on.
class OverlayNoticeBanner {
public:
    static void showMessage(QWidget* context, const QString& actionLabel, const QString& message,
                            std::function<void()> action);
    // Left and right 16, top 0, bottom H − (topInset + 56) − 72, at least 72.
    static QMargins nearTopMargin(double windowHeight, double topInset = 0);
    static QMargins nearTopMargin(const QWidget* context);
    // Presents nothing: the notice is dropped.
    static void show(const QString& actionLabel, const QString& message, const QMargins& margin,
                     std::function<void()> action);
};
