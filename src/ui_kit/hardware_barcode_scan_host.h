#pragma once

#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

// Puts a screen or dialog among the receivers of the keyboard-wedge scanner
// (HardwareBarcodeScanner) for as long as the host lives and is enabled: the
// newest enabled host receives the codes. A received code (trimmed, at least
// three characters) is written into the target field with the caret at its
// end, the field takes the focus, and the scan callback runs with the code
// from the event loop right after the key press. A failure inside the
// callback ends that scan only.
class HardwareBarcodeScanHost : public QObject {
    Q_OBJECT
public:
    // scope: the widget (screen/dialog) the host belongs to and is parented
    // to; target: the field a code is written to. With autofocus the target
    // takes the focus once the scope is first shown.
    HardwareBarcodeScanHost(QWidget* scope, QLineEdit* target, std::function<void(const QString& code)> onScan,
                            bool autofocus = false);
    ~HardwareBarcodeScanHost() override;

    // Enabling registers the host as the newest receiver; disabling
    // unregisters it. Setting the same value again changes nothing.
    void setEnabled(bool on);
    bool isEnabled() const { return _enabled; }

    QWidget* scope() const { return _scope; }
    QLineEdit* target() const { return _target; }

Q_SIGNALS:
    // After a code was written into the target, before the callback runs.
    void scanned(const QString& code);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class HardwareBarcodeScanner;
    void _register();
    void _unregister();
    void _receiveCode(const QString& code);
    void _scheduleAutofocus();

    QPointer<QWidget> _scope;
    QPointer<QLineEdit> _target;
    std::function<void(const QString&)> _onScan;
    bool _autofocus = false;
    bool _enabled = true;
    bool _registered = false;
    bool _waitingForShow = false;
};
