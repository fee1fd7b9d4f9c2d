#pragma once

#include <QLabel>
#include <QString>

class QTimer;
class QWidget;

// The program's one snack bar: a short message at the bottom of a window
// that goes away by itself. Red for an error, the warning colour for a
// warning, green for a success, the neutral surface otherwise. One at a time
// per window: a new message replaces the one shown. Clicks go through it.
class SnackBar : public QLabel {
    Q_OBJECT
public:
    enum class Kind { Info, Success, Warning, Error };
    static constexpr int kDefaultMs = 4000;

    // Shows the text in the window of the context and returns the bar; none
    // without a context. The text is kept as the last message either way.
    static SnackBar* show(QWidget* context, const QString& text, Kind kind = Kind::Info,
                          int durationMs = kDefaultMs);
    // The snack bar of the context's window (shown or hidden again), or none.
    static SnackBar* current(QWidget* context);
    Kind kind() const { return _kind; }

    // The text shown last in the whole program (diagnostics and tests).
    static QString lastMessage();
    static Kind lastKind();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit SnackBar(QWidget* host);
    void present(const QString& text, Kind kind, int durationMs);
    void place();

    Kind _kind = Kind::Info;
    QTimer* _timer = nullptr;
};
