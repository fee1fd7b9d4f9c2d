#pragma once

#include <QColor>
#include <QLabel>

// A short message on the bottom edge of the window that hides by itself.
// One at a time per window: a new message replaces the one shown.
class AppSnackBar : public QLabel {
    Q_OBJECT
public:
    static constexpr int kDefaultMs = 4000;
    // Shows the message in the window of the context; does nothing when the
    // context is gone or not on screen. An invalid colour is the default
    // (dark) background.
    static AppSnackBar* show(QWidget* context, const QString& message, const QColor& background = QColor(),
                             int durationMs = kDefaultMs);
    // The success green (the theme's snackSuccess).
    static QColor successColor();
    // The snack bar currently shown in the context's window, or none.
    static AppSnackBar* current(QWidget* context);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit AppSnackBar(QWidget* host);
    void place();
};
