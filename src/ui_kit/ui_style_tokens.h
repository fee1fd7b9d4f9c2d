#pragma once

#include <QString>

class QWidget;
class QPushButton;
class QLineEdit;
class QFrame;

// Shared decorations of forms and buttons. The accents follow the seed
// colour in force; the rest are named colours of the theme.
class UiStyleTokens {
public:
    // Lays the view out right to left when the interface is Arabic; returns
    // the view unchanged otherwise.
    static QWidget* rtlArabicShell(QWidget* view);
    // Lays the view out right to left whatever the language.
    static QWidget* forceRtlShell(QWidget* view);

    static QString primaryButtonStyle();  // background S, onAccent text, control corners
    static QString outlinedButtonStyle(); // text mix(S, black, 0.22), border fieldLine
    static void applyPrimaryButtonStyle(QPushButton* button);
    static void applyOutlinedButtonStyle(QPushButton* button);

    // Text field on fieldBackground, inset 12, border fieldLine 1 wide,
    // focused border S 1.4 wide, control corners; the label is shown as the
    // field's placeholder.
    static QString formFieldStyle();
    static void applyFormFieldDecoration(QLineEdit* field, const QString& label);
    // surfaceCard tile, border fieldLine, control corners, a soft shadow
    // (tileShadow) 1 down blur 4.
    static QString optionTileStyle();
    static void applyOptionTileDecoration(QFrame* tile);
};
