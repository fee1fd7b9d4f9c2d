#pragma once

#include <QString>

class QDialog;
class QFrame;
class QHBoxLayout;
class QPushButton;
class QWidget;

// The dark title band across the top of the cash and expenses windows (its
// texts in the on-primary colour) and the close button at its end.
class CashDialogBand {
public:
    // A band named `objectName` (its style sheet is scoped to that name).
    static QFrame* make(QWidget* owner, const QString& objectName);
    // The flat close icon at the band's end, rejecting `dialog`.
    static QPushButton* addCloseButton(QHBoxLayout* row, QFrame* band, const QString& toolTip, QDialog* dialog);
};
