#pragma once

#include <QString>

class QLabel;
class QWidget;

// The word-wrapping text label of the cash and expenses windows, optionally
// bold and scaled from the default font size.
class CashUiLabel {
public:
    static QLabel* make(const QString& text, QWidget* parent, bool bold = false, double scale = 1.0);
};
