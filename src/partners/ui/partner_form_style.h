#pragma once

#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

// The look of the text fields of the partner dialogs: the theme's outlined
// field with a tighter inset, so a dialog's fields fit on a laptop screen;
// and the labelled fields the partner forms are made of.
class PartnerFormStyle {
public:
    static QString fieldStyle();
    // A bold field label, with a red star when the field is required.
    static QLabel* label(const QString& text, QWidget* parent, bool required = false);
    // A right-aligned one-line field with its hint.
    static QLineEdit* lineField(const QString& hint, QWidget* parent);
    // The label above its input.
    static QWidget* labelled(QLabel* label, QWidget* input, QWidget* parent);
};
