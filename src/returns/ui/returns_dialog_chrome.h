#pragma once

#include <QIcon>
#include <QString>
#include <functional>

class HardwareBarcodeScanHost;
class QLineEdit;
class QToolButton;
class QWidget;

// One look for the returns dialogs and one way of taking scans: the title
// row with its back button, the scan button of a search field, and the
// binding of a dialog's search field to the keyboard-wedge scanner. None
// keeps any state of its own.
class ReturnsDialogChrome {
public:
    // Back button ("عودة"), the title at the reading start taking the rest
    // of the row, the returns mark in the primary colour.
    static QWidget* titleBar(QWidget* parent, const QString& title, std::function<void()> back);
    static QIcon scanIcon(int size = 20);
    static QString scanTooltip();
    // Pressing it focuses the field and, when the field holds text, runs
    // the search.
    static QToolButton* scanIconButton(QWidget* parent, QLineEdit* field, std::function<void()> search);
    // The field, with the scan action, on top of the scanner's receivers
    // while the host is enabled; a disabled host takes no scans and moves
    // no focus. The host lives as long as `scope`.
    static HardwareBarcodeScanHost* wrapHardwareBarcode(QWidget* scope, QLineEdit* field, bool enabled,
                                                        std::function<void(const QString& code)> onScan);
};
