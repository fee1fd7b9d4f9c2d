#pragma once

#include "ui_kit/app_theme_data.h"

#include <QColor>
#include <QPalette>
#include <QString>

class QApplication;

// The corner-radius scale and the light and dark themes built from one seed
// colour, and the one place where a theme is put on the whole program (the
// application palette, font and style sheet).
class AppDesign {
public:
    enum class Brightness { Light, Dark };

    static constexpr int borderRadiusSm = 8;
    static constexpr int borderRadiusMd = 12;
    static constexpr int borderRadiusLg = 16;
    static constexpr int borderRadiusXl = 20;

    static AppThemeData theme(Brightness brightness, const QColor& seed);
    static AppThemeData lightTheme(const QColor& seed);
    static AppThemeData darkTheme(const QColor& seed);
    static AppColorScheme schemeFromSeed(const QColor& seed, bool dark);

    static QPalette palette(const AppThemeData& theme);
    static QString styleSheet(const AppThemeData& theme);
    // Puts the theme on the application: palette, font and style sheet.
    static void applyTo(QApplication& app, const AppThemeData& theme);
    // Applies the current AppTheme and follows every later change of the
    // theme colour, dark mode, language (layout direction) and text scale.
    static void followAppTheme(QApplication& app);

    static QString rgba(const QColor& color);
    static QColor withOpacity(const QColor& color, double opacity);

private:
    static AppThemeData baseTheme(const AppColorScheme& scheme);
};
