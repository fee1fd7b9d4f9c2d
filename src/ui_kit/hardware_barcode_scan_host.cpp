#include "ui_kit/hardware_barcode_scan_host.h"

#include "ui_kit/hardware_barcode_scanner.h"

#include <QDebug>
#include <QEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <exception>

HardwareBarcodeScanHost::HardwareBarcodeScanHost(QWidget* scope, QLineEdit* target,
                                                 std::function<void(const QString& code)> onScan, bool autofocus)
    : QObject(scope), _scope(scope), _target(target), _onScan(std::move(onScan)), _autofocus(autofocus) {
    _register();
}

HardwareBarcodeScanHost::~HardwareBarcodeScanHost() { _unregister(); }

void HardwareBarcodeScanHost::setEnabled(bool on) {
    if (on == _enabled) {
        return;
    }
    _unregister();
    _enabled = on;
    _register();
}

void HardwareBarcodeScanHost::_register() {
    if (!_enabled || _registered) {
        return;
    }
    HardwareBarcodeScanner::instance().push(this);
    _registered = true;
    if (_autofocus) {
        _scheduleAutofocus();
    }
}

void HardwareBarcodeScanHost::_unregister() {
    if (!_registered) {
        return;
    }
    _registered = false;
    // At the end of the run the scanner may already be gone with the
    // application object.
    if (HardwareBarcodeScanner* scanner = HardwareBarcodeScanner::existing()) {
        scanner->pop(this);
    }
}

// The focus moves after the scope has been drawn, and only while it is
// still shown and the host still registered.
void HardwareBarcodeScanHost::_scheduleAutofocus() {
    if (!_scope) {
        return;
    }
    if (!_scope->isVisible()) {
        if (!_waitingForShow) {
            _waitingForShow = true;
            _scope->installEventFilter(this);
        }
        return;
    }
    QTimer::singleShot(0, this, [this]() {
        if (_registered && _scope && _scope->isVisible() && _target) {
            _target->setFocus(Qt::OtherFocusReason);
        }
    });
}

bool HardwareBarcodeScanHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _scope && event->type() == QEvent::Show && _waitingForShow) {
        _waitingForShow = false;
        _scope->removeEventFilter(this);
        if (_registered && _autofocus) {
            _scheduleAutofocus();
        }
    }
    return QObject::eventFilter(watched, event);
}

void HardwareBarcodeScanHost::_receiveCode(const QString& code) {
    if (!_target) {
        return;
    }
    _target->setText(code);
    _target->setCursorPosition(static_cast<int>(code.size()));
    _target->setFocus(Qt::OtherFocusReason);
    Q_EMIT scanned(code);
    // The callback may search, open dialogs or fail; it runs from the event
    // loop, not inside the key filter.
    QTimer::singleShot(0, this, [this, code]() {
        if (!_onScan) {
            return;
        }
        try {
            _onScan(code);
        } catch (const std::exception& e) {
            qWarning().noquote() << "barcode scan handler failed:" << QString::fromUtf8(e.what());
        } catch (...) {
            qWarning() << "barcode scan handler failed";
        }
    });
}
