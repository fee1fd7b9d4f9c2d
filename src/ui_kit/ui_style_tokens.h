#pragma once

#include <QString>

class QWidget;
class QPushButton;
class QLineEdit;
class QFrame;

// Shared decorations of forms and buttons. The colours follow the seed
// colour in force and do not change with dark mode.
class UiStyleTokens {
public:
    // Lays the view out right to left when the interface is Arabic; returns
    // the view unchanged otherwise.
    static QWidget* rtlArabicShell(QWidget* view);
    // Lays the view out right to left whatever the language.
    static QWidget* forceRtlShell(QWidget* view);

    static QString primaryButtonStyle();  // background S, white text, corners 10
    static QString outlinedButtonStyle(); // text mix(S, black, 0.22), border #A8B8C8
    static void applyPrimaryButtonStyle(QPushButton* button);
    static void applyOutlinedButtonStyle(QPushButton* button);

    // Text field on white, inset 12, border #A8B8C8 1 wide, focused border S
    // 1.4 wide, corners 10; the label is shown as the field's placeholder.
    static QString formFieldStyle();
    static void applyFormFieldDecoration(QLineEdit* field, const QString& label);
    // White tile, border #A8B8C8, corners 10, a soft shadow 1 down blur 4.
    static QString optionTileStyle();
    static void applyOptionTileDecoration(QFrame* tile);
};
