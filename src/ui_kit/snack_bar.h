#pragma once

#include <QString>

class QWidget;

// A short message at the bottom of a window that goes away by itself: red
// for an error, green for a success, the neutral surface otherwise. A new
// message replaces the one shown in the same window.
class SnackBar {
public:
    enum class Kind { Info, Success, Error };
    static void show(QWidget* context, const QString& text, Kind kind = Kind::Info, int durationMs = 4000);
    // The text shown last in the whole program (diagnostics and tests).
    static QString lastMessage();
    static Kind lastKind();
};
