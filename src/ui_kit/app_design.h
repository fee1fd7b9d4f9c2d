#pragma once

#include "ui_kit/app_theme_data.h"

#include <QColor>
#include <QList>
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
    // Form fields, buttons, tiles and chips of the screens' own styles.
    static constexpr int borderRadiusControl = 10;

    static AppThemeData theme(Brightness brightness, const QColor& seed);
    static AppThemeData lightTheme(const QColor& seed);
    static AppThemeData darkTheme(const QColor& seed);
    static AppColorScheme schemeFromSeed(const QColor& seed, bool dark);
    // The named colours of the light or the dark theme.
    static const AppStyleColors& styleColors(Brightness brightness);
    // Every named colour with its name, in the order of APP_STYLE_COLORS.
    struct StyleColorEntry {
        const char* name;
        QColor AppStyleColors::*member;
    };
    static const QList<StyleColorEntry>& styleColorEntries();

    static QPalette palette(const AppThemeData& theme);
    static QString styleSheet(const AppThemeData& theme);
    // Puts the theme on the application: palette, font and style sheet.
    // AppTheme::applyAndFollow keeps the theme in force on it.
    static void applyTo(QApplication& app, const AppThemeData& theme);

    static QString rgba(const QColor& color);
    // A colour as a style sheet writes it: "#RRGGBB" when opaque, rgba()
    // otherwise; with an opacity, "rgba(r,g,b,opacity)" with the opacity as
    // a fraction.
    static QString css(const QColor& color);
    static QString css(const QColor& color, double opacity);
    static QColor withOpacity(const QColor& color, double opacity);

private:
    static AppThemeData baseTheme(const AppColorScheme& scheme);
};
