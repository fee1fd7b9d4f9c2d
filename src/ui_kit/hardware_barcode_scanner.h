#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class HardwareBarcodeScanHost;
class QKeyEvent;
class QWidget;

// True when the widget or one of its seven nearest ancestors is an editable
// text control (line edit, text edit, spin box, editable combo box), so a
// key pressed there is ordinary typing.
bool hardwareBarcodeFocusIsTextEditing(const QWidget* focus);

// Recognises a keyboard-wedge barcode scanner among all the key presses of
// the application: a burst of characters at most 120 ms apart, ended by
// Enter no later than 1.2 s after its first character and holding at least
// three characters, is taken away from the focused control and handed to
// the newest registered scan host. The first character of a burst always
// reaches the focused control; the following fast ones and the Enter do not.
// Nothing is taken while the focus is in a text field, or was there less
// than 0.8 s earlier.
//
// One object for the whole run. Its application event filter is installed
// exactly while at least one host is registered.
class HardwareBarcodeScanner : public QObject {
    Q_OBJECT
public:
    // Monotonic time in microseconds.
    using Clock = std::function<qint64()>;

    static constexpr qint64 kMaxKeyGapUs = 120'000;
    static constexpr qint64 kMaxBurstUs = 1'200'000;
    static constexpr qint64 kTypingHoldUs = 800'000;
    static constexpr int kMinCodeLength = 3;

    static HardwareBarcodeScanner& instance();

    bool enabled() const { return _enabled; }
    // When false every key passes untouched (the burst in progress is kept).
    void setEnabled(bool on) { _enabled = on; }

    // The host stack; the last pushed host receives the codes. pop removes
    // the host wherever it stands; the last pop detaches the filter and
    // forgets the burst in progress.
    void push(HardwareBarcodeScanHost* host);
    void pop(HardwareBarcodeScanHost* host);
    HardwareBarcodeScanHost* activeHost() const;
    int hostCount() const { return static_cast<int>(_hosts.size()); }
    bool handlerAttached() const { return _handlerAttached; }

    // Replaces the steady clock; an empty clock restores it.
    void setClockForTesting(Clock clock);
    // The scanner's clock now, in microseconds.
    qint64 nowUs() const { return _now(); }

    // The one character a key press contributes to a burst: its text when
    // that is one printable code unit, else the digit or letter of the key,
    // else "-", "." or "_" for those keys.
    static std::optional<QChar> characterFromKeyEvent(const QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    HardwareBarcodeScanner();
    // The instance when one was made, without making one.
    static HardwareBarcodeScanner* existing();
    friend class HardwareBarcodeScanHost;

    bool _handleKeyEvent(const QKeyEvent& event);
    bool _wouldConsumeEnter(qint64 now);
    bool _focusLooksLikeTyping(qint64 now);
    bool _focusOnActiveTarget() const;
    bool _focusInOtherEditable() const;
    void _deliver(const QString& code);
    void _resetBuffer();
    void _attachHandler();
    void _detachHandler();
    qint64 _now() const;
    static bool _isFirstReceiver(QObject* watched);

    bool _enabled = true;
    QList<HardwareBarcodeScanHost*> _hosts;
    bool _handlerAttached = false;
    QString _buffer;
    std::optional<qint64> _firstKeyAt;
    std::optional<qint64> _lastKeyAt;
    std::optional<qint64> _lastTypingAt;
    Clock _clock;
};
