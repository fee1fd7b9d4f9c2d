/*
 * Picks barcode scans out of the application's key presses by their speed and hands each code to
 * the newest registered host. An event filter, attached while there are hosts, passes each press
 * to _handleKeyEvent, which gathers characters in a buffer and delivers them on Enter. Keys
 * pressed while a text field has the focus, or shortly after, count as typing and are left to the
 * widgets. The buffer and its two times are reset together, so a burst starts from nothing.
 */
#include "ui_kit/hardware_barcode_scanner.h"

#include "ui_kit/hardware_barcode_scan_host.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace {

// The application owns the scanner, and the QPointer turns null when it is deleted. That lets
// existing() answer null at shutdown where instance() would create a new scanner.
QPointer<HardwareBarcodeScanner>& instancePointer() {
    static QPointer<HardwareBarcodeScanner> pointer;
    return pointer;
}

bool isEditableTextControl(const QWidget* w) {
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
        qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)) {
        return true;
    }
    // A combo box counts only when it can be typed into; a plain drop-down does not hold scans
    // back.
    const auto* combo = qobject_cast<const QComboBox*>(w);
    return combo && combo->isEditable();
}

// A monotonic clock in microseconds, counted from its first use: only differences between readings
// mean anything, and changes to the system time do not disturb them.
qint64 steadyNowUs() {
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.nsecsElapsed() / 1000;
}

bool isEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

} // namespace

bool hardwareBarcodeFocusIsTextEditing(const QWidget* focus) {
    const QWidget* w = focus;
    // The focus may sit on an inner part of a field, such as the line edit of a spin box, so
    // parents are checked too, up to eight widgets with the focus itself included.
    for (int examined = 0; w && examined < 8; ++examined, w = w->parentWidget()) {
        if (isEditableTextControl(w)) {
            return true;
        }
    }
    return false;
}

HardwareBarcodeScanner::HardwareBarcodeScanner() : QObject(QCoreApplication::instance()) {}

HardwareBarcodeScanner& HardwareBarcodeScanner::instance() {
    QPointer<HardwareBarcodeScanner>& p = instancePointer();
    if (!p) {
        p = new HardwareBarcodeScanner();
    }
    return *p;
}

HardwareBarcodeScanner* HardwareBarcodeScanner::existing() { return instancePointer().data(); }

void HardwareBarcodeScanner::push(HardwareBarcodeScanHost* host) {
    if (!host) {
        return;
    }
    // The last entry is the active host. A host must be pushed once only, because pop removes a
    // single entry.
    _hosts.append(host);
    _attachHandler();
}

void HardwareBarcodeScanner::pop(HardwareBarcodeScanHost* host) {
    const qsizetype at = _hosts.indexOf(host);
    if (at >= 0) {
        _hosts.removeAt(at);
    }
    // While other hosts remain, the previous one becomes active and a half-read burst goes on into
    // it.
    if (_hosts.isEmpty()) {
        _detachHandler();
        _resetBuffer();
    }
}

HardwareBarcodeScanHost* HardwareBarcodeScanner::activeHost() const { return _hosts.isEmpty() ? nullptr : _hosts.last(); }

void HardwareBarcodeScanner::setClockForTesting(Clock clock) { _clock = std::move(clock); }

// A replacement clock must also count in microseconds, since its values are compared with the
// limits in that unit.
qint64 HardwareBarcodeScanner::_now() const { return _clock ? _clock() : steadyNowUs(); }

void HardwareBarcodeScanner::_attachHandler() {
    if (_handlerAttached || !QCoreApplication::instance()) {
        return;
    }
    QCoreApplication::instance()->installEventFilter(this);
    _handlerAttached = true;
}

void HardwareBarcodeScanner::_detachHandler() {
    if (!_handlerAttached) {
        return;
    }
    if (QCoreApplication::instance()) {
        QCoreApplication::instance()->removeEventFilter(this);
    }
    _handlerAttached = false;
}

void HardwareBarcodeScanner::_resetBuffer() {
    _buffer.clear();
    _firstKeyAt.reset();
    _lastKeyAt.reset();
}

// A key press travels through the application several times: to the window,
// to the focused widget, and up its parents while they ignore it. Each
// press is examined once, at the control that receives it first: the focus
// widget, or the window itself when nothing has the focus.
bool HardwareBarcodeScanner::_isFirstReceiver(QObject* watched) {
    if (!watched || !watched->isWidgetType()) {
        return false;
    }
    auto* w = static_cast<QWidget*>(watched);
    if (QWidget* focus = QApplication::focusWidget()) {
        // An open popup receives the keys in place of the focus widget, so it counts as a first
        // receiver as well.
        return w == focus || w == QApplication::activePopupWidget();
    }
    return w->isWindow();
}

bool HardwareBarcodeScanner::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) {
        return false;
    }
    if (!_isFirstReceiver(watched)) {
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    if (type == QEvent::ShortcutOverride) {
        // Shortcut bindings are tried before the press is delivered: an Enter
        // that ends a scan claims the key so no shortcut bound to Enter fires.
        if (_enabled && !_hosts.isEmpty() && !key->isAutoRepeat() && isEnterKey(key->key()) &&
            _wouldConsumeEnter(_now())) {
            // Accepting the override makes Qt send the key as an ordinary press, and that press
            // delivers the code.
            key->accept();
            return true;
        }
        return false;
    }
    return _handleKeyEvent(*key);
}

// Applies the same tests as the Enter branch of _handleKeyEvent and must stay in step with it. It
// leaves the buffer alone, because the press that follows still needs it.
bool HardwareBarcodeScanner::_wouldConsumeEnter(qint64 now) {
    if (!_firstKeyAt || now - *_firstKeyAt > kMaxBurstUs || _buffer.size() < kMinCodeLength) {
        return false;
    }
    return !_focusLooksLikeTyping(now);
}

bool HardwareBarcodeScanner::_handleKeyEvent(const QKeyEvent& event) {
    if (!_enabled || _hosts.isEmpty() || event.type() != QEvent::KeyPress || event.isAutoRepeat()) {
        return false;
    }
    const qint64 now = _now();
    if (isEnterKey(event.key())) {
        const QString code = _buffer;
        // Enter is judged by the time since the first character, not since the last. An Enter that
        // ends no scan clears the buffer and goes on to the widgets.
        if (!_firstKeyAt || now - *_firstKeyAt > kMaxBurstUs || code.size() < kMinCodeLength) {
            _resetBuffer();
            return false;
        }
        // Cleared before delivery, from a copy, so whatever the receiver sets off finds the
        // scanner ready for a new burst.
        _resetBuffer();
        if (_focusLooksLikeTyping(now)) {
            return false;
        }
        _deliver(code);
        return true;
    }
    const std::optional<QChar> ch = characterFromKeyEvent(event);
    // Keys without a character, such as Shift, touch neither buffer nor times, so they do not
    // break a burst.
    if (!ch) {
        return false;
    }
    const bool fast = _lastKeyAt && now - *_lastKeyAt <= kMaxKeyGapUs;
    // Too long a gap drops what was gathered, and this character becomes the first of a new burst.
    if (_lastKeyAt && !fast) {
        _resetBuffer();
    }
    if (!_firstKeyAt) {
        _firstKeyAt = now;
    }
    _lastKeyAt = now;
    _buffer.append(*ch);
    // Checked at every character, so typed text never builds up into a code. A scan made with the
    // target focused therefore reaches the field as ordinary keys.
    if (_focusLooksLikeTyping(now)) {
        _resetBuffer();
        return false;
    }
    // The first character cannot be told from typing and passes through; quick followers are
    // swallowed. For a fast "4712" and Enter, "4" reaches the focused widget, "712" does not, and
    // the host gets "4712".
    return fast && _buffer.size() >= 2;
}

std::optional<QChar> HardwareBarcodeScanner::characterFromKeyEvent(const QKeyEvent& event) {
    const QString text = event.text();
    // The event's own text is preferred because it keeps the case. Without a printable one the key
    // code decides: Key_7 gives '0' + 7 = '7', and letters come out as capitals.
    if (text.size() == 1 && text.at(0).unicode() >= 0x20) {
        return text.at(0);
    }
    const int key = event.key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        return QChar(u'0' + (key - Qt::Key_0));
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        return QChar(u'A' + (key - Qt::Key_A));
    }
    switch (key) {
    case Qt::Key_Minus:
        return QChar(u'-');
    case Qt::Key_Period:
        return QChar(u'.');
    case Qt::Key_Underscore:
        return QChar(u'_');
    default:
        return std::nullopt;
    }
}

bool HardwareBarcodeScanner::_focusLooksLikeTyping(qint64 now) {
    if (_focusOnActiveTarget() || _focusInOtherEditable()) {
        _lastTypingAt = now;
        return true;
    }
    // The hold goes on for kTypingHoldUs after the last key seen in a field, so keys still
    // arriving just after the focus leaves it are not taken for a scan.
    return _lastTypingAt && now - *_lastTypingAt <= kTypingHoldUs;
}

bool HardwareBarcodeScanner::_focusOnActiveTarget() const {
    const HardwareBarcodeScanHost* host = activeHost();
    QWidget* target = host ? host->target() : nullptr;
    QWidget* focus = QApplication::focusWidget();
    // A focused child of the target counts as the target.
    return target && focus && (focus == target || target->isAncestorOf(focus));
}

bool HardwareBarcodeScanner::_focusInOtherEditable() const {
    QWidget* focus = QApplication::focusWidget();
    if (!focus) {
        return false;
    }
    const HardwareBarcodeScanHost* host = activeHost();
    if (host && host->target() == focus) {
        return false;
    }
    return hardwareBarcodeFocusIsTextEditing(focus);
}

void HardwareBarcodeScanner::_deliver(const QString& raw) {
    const QString code = raw.trimmed();
    // The length is tested again because trimming may shorten the code: two digits padded with
    // spaces pass the test at Enter but are dropped here.
    if (code.size() < kMinCodeLength) {
        return;
    }
    if (HardwareBarcodeScanHost* host = activeHost()) {
        host->_receiveCode(code);
    }
}
