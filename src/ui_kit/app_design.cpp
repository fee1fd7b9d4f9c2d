/*
 * Turns one seed colour into a complete light or dark theme and puts it on the running
 * application. schemeFromSeed() derives the tonal roles, baseTheme() adds the named colours, fonts
 * and radii, and applyTo() makes the palette and the style sheet from that same AppThemeData, so
 * both agree. The named colours come from the APP_STYLE_COLORS list, expanded into static tables
 * that are built on first use and shared by later calls. Apart from those tables nothing is kept
 * here, so a theme can be rebuilt whenever the seed or the brightness changes.
 */
#include "ui_kit/app_design.h"

#include "foundation/bundled_fonts.h"
#include "l10n/app_locale_state.h"
#include "ui_kit/shell_fonts.h"
#include "ui_kit/tonal_palette.h"

#include <QApplication>
#include <QFont>

// Each role is one tone of a palette, and the distance between two tones makes the contrast:
// primary and onPrimary are 40 and 100 in the light scheme, 80 and 20 in the dark one. When one
// tone of such a pair changes, the other has to be checked with it.
AppColorScheme AppDesign::schemeFromSeed(const QColor& seed, bool dark) {
    const TonalPalette p = TonalPalette::fromSeed(seed, 48.0);
    const TonalPalette s(p.hue(), 16.0);
    // The tertiary hue lies 60 degrees further round the colour circle and is wrapped at 360: a
    // seed hue of 330 gives 390, then 30. One subtraction is enough for any seed hue below 360.
    double tertiaryHue = p.hue() + 60.0;
    if (tertiaryHue >= 360.0) {
        tertiaryHue -= 360.0;
    }
    const TonalPalette t(tertiaryHue, 24.0);
    const TonalPalette n(p.hue(), 4.0);
    const TonalPalette nv(p.hue(), 8.0);
    // Both numbers are fixed, so the error colours do not move with the chosen seed.
    const TonalPalette e(25.0, 84.0);

    AppColorScheme c;
    c.dark = dark;
    c.shadow = styleColors(dark ? Brightness::Dark : Brightness::Light).schemeShadow;
    if (!dark) {
        c.primary = p.tone(40), c.onPrimary = p.tone(100), c.primaryContainer = p.tone(90), c.onPrimaryContainer = p.tone(10);
        c.secondary = s.tone(40), c.onSecondary = s.tone(100), c.secondaryContainer = s.tone(90), c.onSecondaryContainer = s.tone(10);
        c.tertiary = t.tone(40), c.onTertiary = t.tone(100), c.tertiaryContainer = t.tone(90), c.onTertiaryContainer = t.tone(10);
        c.error = e.tone(40), c.onError = e.tone(100), c.errorContainer = e.tone(90), c.onErrorContainer = e.tone(10);
        c.surface = n.tone(98), c.onSurface = n.tone(10), c.onSurfaceVariant = nv.tone(30);
        // The containers run in opposite directions in the two schemes: here from 100 (lowest)
        // down to 90 (highest) around a surface of 98, in the dark one from 4 up to 22 around a
        // surface of 6. Either way "highest" stands out most from the surface.
        c.surfaceContainerLowest = n.tone(100), c.surfaceContainerLow = n.tone(96), c.surfaceContainer = n.tone(94);
        c.surfaceContainerHigh = n.tone(92), c.surfaceContainerHighest = n.tone(90);
        c.outline = nv.tone(50), c.outlineVariant = nv.tone(80);
        // inversePrimary is the primary tone of the opposite scheme, 80 here and 40 in the dark
        // one, because it has to show on an inverted surface.
        c.inverseSurface = n.tone(20), c.onInverseSurface = n.tone(95), c.inversePrimary = p.tone(80);
    } else {
        c.primary = p.tone(80), c.onPrimary = p.tone(20), c.primaryContainer = p.tone(30), c.onPrimaryContainer = p.tone(90);
        c.secondary = s.tone(80), c.onSecondary = s.tone(20), c.secondaryContainer = s.tone(30), c.onSecondaryContainer = s.tone(90);
        c.tertiary = t.tone(80), c.onTertiary = t.tone(20), c.tertiaryContainer = t.tone(30), c.onTertiaryContainer = t.tone(90);
        c.error = e.tone(80), c.onError = e.tone(20), c.errorContainer = e.tone(30), c.onErrorContainer = e.tone(90);
        c.surface = n.tone(6), c.onSurface = n.tone(90), c.onSurfaceVariant = nv.tone(80);
        c.surfaceContainerLowest = n.tone(4), c.surfaceContainerLow = n.tone(10), c.surfaceContainer = n.tone(12);
        c.surfaceContainerHigh = n.tone(17), c.surfaceContainerHighest = n.tone(22);
        c.outline = nv.tone(60), c.outlineVariant = nv.tone(30);
        c.inverseSurface = n.tone(90), c.onInverseSurface = n.tone(20), c.inversePrimary = p.tone(40);
    }
    return c;
}

// Both tables are filled by expanding the same list, so a new entry in APP_STYLE_COLORS needs no
// change here. They are function-local statics: the returned reference stays valid while the
// program runs, and initialisation is thread-safe.
const AppStyleColors& AppDesign::styleColors(Brightness brightness) {
    static const AppStyleColors light = [] {
        AppStyleColors c;
// fromRgba keeps the alpha byte, which translucent entries depend on: 0x99000000 becomes black
// with alpha 153, where fromRgb would make it opaque.
#define APP_STYLE_COLOR_LIGHT(name, lightValue, darkValue) c.name = QColor::fromRgba(lightValue);
        APP_STYLE_COLORS(APP_STYLE_COLOR_LIGHT)
#undef APP_STYLE_COLOR_LIGHT
        return c;
    }();
    static const AppStyleColors dark = [] {
        AppStyleColors c;
#define APP_STYLE_COLOR_DARK(name, lightValue, darkValue) c.name = QColor::fromRgba(darkValue);
        APP_STYLE_COLORS(APP_STYLE_COLOR_DARK)
#undef APP_STYLE_COLOR_DARK
        return c;
    }();
    return brightness == Brightness::Dark ? dark : light;
}

// Each entry pairs the spelled-out name with a pointer to member, not with a colour, so one list
// serves both themes: the value is read as styleColors(brightness).*entry.member.
const QList<AppDesign::StyleColorEntry>& AppDesign::styleColorEntries() {
    static const QList<StyleColorEntry> entries = {
#define APP_STYLE_COLOR_ENTRY(name, lightValue, darkValue) {#name, &AppStyleColors::name},
        APP_STYLE_COLORS(APP_STYLE_COLOR_ENTRY)
#undef APP_STYLE_COLOR_ENTRY
    };
    return entries;
}

AppThemeData AppDesign::baseTheme(const AppColorScheme& scheme) {
    AppThemeData d;
    d.scheme = scheme;
    // The named colours follow the scheme's own dark flag, which keeps the two halves of a theme
    // on the same brightness.
    d.colors = styleColors(scheme.dark ? Brightness::Dark : Brightness::Light);
    // "Segoe UI" first where it exists; elsewhere the bundled Noto Sans
    // Arabic, as the program starts with, so lines are measured at the
    // height Arabic text takes, then Noto Sans.
    BundledFonts::ensureLoaded();
    d.fontFamilies = {QStringLiteral("Segoe UI"), BundledFonts::arabicFamily(), BundledFonts::latinFamily()};
    d.cardElevation = 0.5;
    // styleSheet() writes the card, field and button radii into its rules, so a change here
    // reaches the widgets the next time the theme is applied.
    d.cardRadius = borderRadiusLg;
    d.dialogRadius = borderRadiusXl;
    d.fieldRadius = borderRadiusMd;
    d.filledButtonRadius = borderRadiusMd;
    d.textButtonRadius = borderRadiusSm;
    return d;
}

AppThemeData AppDesign::lightTheme(const QColor& seed) { return baseTheme(schemeFromSeed(seed, false)); }

AppThemeData AppDesign::darkTheme(const QColor& seed) { return baseTheme(schemeFromSeed(seed, true)); }

AppThemeData AppDesign::theme(Brightness brightness, const QColor& seed) {
    return brightness == Brightness::Dark ? darkTheme(seed) : lightTheme(seed);
}

// Alpha is written as a whole number from 0 to 255, unlike css() with an opacity, which writes a
// fraction: white with alpha 0x8C gives "rgba(255, 255, 255, 140)".
QString AppDesign::rgba(const QColor& c) {
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

QString AppDesign::css(const QColor& c) {
    return c.alpha() == 255 ? c.name(QColor::HexRgb).toUpper() : rgba(c);
}

// The opacity multiplies the colour's own alpha instead of replacing it, so a translucent colour
// gets fainter still.
QString AppDesign::css(const QColor& c, double opacity) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF() * opacity);
}

// Works on a copy and scales the existing alpha: an opaque colour at 0.35 ends with alpha 89 of
// 255. The opacity has to stay within 0 to 1, the range setAlphaF accepts.
QColor AppDesign::withOpacity(const QColor& color, double opacity) {
    QColor c = color;
    c.setAlphaF(float(color.alphaF() * opacity));
    return c;
}

QPalette AppDesign::palette(const AppThemeData& theme) {
    const AppColorScheme& s = theme.scheme;
    QPalette p;
    p.setColor(QPalette::Window, s.surface);
    p.setColor(QPalette::WindowText, s.onSurface);
    // Input areas differ slightly from the window around them: tone 100 on 98 in the light scheme,
    // 4 on 6 in the dark one.
    p.setColor(QPalette::Base, s.surfaceContainerLowest);
    p.setColor(QPalette::AlternateBase, s.surfaceContainerLow);
    p.setColor(QPalette::Text, s.onSurface);
    p.setColor(QPalette::PlaceholderText, s.onSurfaceVariant);
    p.setColor(QPalette::Button, s.surfaceContainerLow);
    p.setColor(QPalette::ButtonText, s.primary);
    p.setColor(QPalette::Highlight, s.primary);
    p.setColor(QPalette::HighlightedText, s.onPrimary);
    p.setColor(QPalette::ToolTipBase, s.inverseSurface);
    p.setColor(QPalette::ToolTipText, s.onInverseSurface);
    p.setColor(QPalette::Link, s.primary);
    p.setColor(QPalette::Mid, s.outlineVariant);
    p.setColor(QPalette::Dark, s.outline);
    p.setColor(QPalette::Shadow, s.shadow);
    // setColor without a group writes every group, the disabled one included, so these three lines
    // must come after the general ones or they would be overwritten.
    p.setColor(QPalette::Disabled, QPalette::Text, withOpacity(s.onSurface, 0.38));
    p.setColor(QPalette::Disabled, QPalette::WindowText, withOpacity(s.onSurface, 0.38));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, withOpacity(s.onSurface, 0.38));
    return p;
}

QString AppDesign::styleSheet(const AppThemeData& t) {
    const AppColorScheme& s = t.scheme;
    // This local string hides the css() functions inside the method, which is why the rules below
    // call rgba().
    QString css;
    // Rules are added in a deliberate order, since of two equally specific rules the later one
    // wins. Within a rule, arg() fills the lowest-numbered marker still left, so chained calls
    // must follow the numbering.
    auto add = [&css](const QString& rule) { css += rule + QLatin1Char('\n'); };
    add(QStringLiteral("QWidget { color: %1; }").arg(rgba(s.onSurface)));
    add(QStringLiteral("QToolTip { color: %1; background: %2; border: none; padding: 4px 8px; border-radius: 4px; }")
            .arg(rgba(s.onInverseSurface), rgba(s.inverseSurface)));
    // Text fields: filled, outline at 35 % when enabled, primary 2 wide when focused.
    add(QStringLiteral("QLineEdit, QPlainTextEdit, QTextEdit, QSpinBox, QDoubleSpinBox, QComboBox, QDateEdit {"
                       " background: %1; border: 1px solid %2; border-radius: %3px; padding: 12px 16px; }")
            .arg(rgba(s.surfaceContainerHighest), rgba(withOpacity(s.outline, 0.35)))
            .arg(t.fieldRadius));
    // The drop-down's arrow sits in the field, without a box of its own.
    add(QStringLiteral("QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: center right;"
                       " width: 24px; border: none; }"));
    add(QStringLiteral("QComboBox::down-arrow { image: url(:/assets/icons/expand_more.svg); width: 18px; height: 18px; }"));
    // The border grows by one pixel and the padding shrinks by one, so the text does not jump on
    // focus: 1 + 12 equals 2 + 11 vertically, 1 + 16 equals 2 + 15 horizontally.
    add(QStringLiteral("QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QSpinBox:focus, QDoubleSpinBox:focus,"
                       " QComboBox:focus, QDateEdit:focus { border: 2px solid %1; padding: 11px 15px; }")
            .arg(rgba(s.primary)));
    // Buttons: "filled" (the default action), "outlined", "text" and "tonal".
    add(QStringLiteral("QPushButton { min-width: 64px; min-height: 48px; padding: 8px 24px; border-radius: %1px;"
                       " border: 1px solid %2; background: transparent; color: %3; font-weight: 600; }")
            .arg(t.filledButtonRadius)
            .arg(rgba(s.outline), rgba(s.primary)));
    // As specific as a plain variant rule, so a variant below that sets its own background
    // overrides this tint, while outlined, text and unchecked chip buttons show it.
    add(QStringLiteral("QPushButton:hover { background: %1; }").arg(rgba(withOpacity(s.primary, 0.08))));
    // The variant is a dynamic property. Qt does not match the selectors again by itself when it
    // changes on a widget already styled; that widget has to be polished again.
    add(QStringLiteral("QPushButton[variant=\"filled\"] { background: %1; color: %2; border: none; }")
            .arg(rgba(s.primary), rgba(s.onPrimary)));
    // Needed because the filled rule above beats the general hover rule; without this one a filled
    // button would not react to the pointer.
    add(QStringLiteral("QPushButton[variant=\"filled\"]:hover { background: %1; }")
            .arg(rgba(s.primary.lighter(110))));
    add(QStringLiteral("QPushButton[variant=\"tonal\"] { background: %1; color: %2; border: none; }")
            .arg(rgba(s.secondaryContainer), rgba(s.onSecondaryContainer)));
    // The base rule's minimum of 64 by 48 is reset to zero here, otherwise a text button would
    // keep the full button size.
    add(QStringLiteral("QPushButton[variant=\"text\"] { border: none; min-width: 0px; min-height: 0px;"
                       " padding: 8px 16px; border-radius: %1px; }")
            .arg(t.textButtonRadius));
    // Filter chips: a row of small checkable choices, the chosen one tinted.
    add(QStringLiteral("QPushButton[variant=\"chip\"] { min-width: 0px; min-height: 0px; padding: 4px 12px;"
                       " border-radius: 14px; font-weight: 600; }"));
    add(QStringLiteral("QPushButton[variant=\"chip\"]:checked { background: %1; color: %2; border-color: %1; }")
            .arg(rgba(s.secondaryContainer), rgba(s.onSecondaryContainer)));
    // Flat buttons (icon buttons such as a dialog's close cross) keep their
    // own small size and no outline.
    add(QStringLiteral("QPushButton[flat=\"true\"] { border: none; background: transparent; min-width: 0px;"
                       " min-height: 0px; padding: 4px; }"));
    add(QStringLiteral("QPushButton[flat=\"true\"]:hover { background: %1; }")
            .arg(rgba(withOpacity(s.primary, 0.08))));
    // Stays after the variant rules: it is only as specific as they are, and its text colour wins
    // over theirs by coming last.
    add(QStringLiteral("QPushButton:disabled { color: %1; border-color: %2; }")
            .arg(rgba(withOpacity(s.onSurface, 0.38)), rgba(withOpacity(s.onSurface, 0.12))));
    // Cards and dialogs.
    add(QStringLiteral("QFrame[card=\"true\"] { background: %1; border: 1px solid %2; border-radius: %3px; }")
            .arg(rgba(s.surfaceContainerLow), rgba(withOpacity(s.outlineVariant, 0.6)))
            .arg(t.cardRadius));
    // In the light scheme a dialog has tone 92 and a card 96, in the dark one 17 and 10, so a card
    // stays visible on a dialog.
    add(QStringLiteral("QDialog { background: %1; }").arg(rgba(s.surfaceContainerHigh)));
    add(QStringLiteral("QHeaderView::section { font-weight: 700; padding: 4px 8px; border: none; }"));
    add(QStringLiteral("QTableView { gridline-color: %1; background: %2; }")
            .arg(rgba(s.outlineVariant), rgba(s.surfaceContainerLowest)));
    return css;
}

void AppDesign::applyTo(QApplication& app, const AppThemeData& theme) {
    app.setPalette(palette(theme));
    QFont font = app.font();
    font.setFamilies(theme.fontFamilies);
    // The text scale works on the program's base size, as ShellFonts does.
    const double scale = AppLocaleState::instance().textScale();
    // Starting from the base size keeps repeated calls from compounding: a base of 10 at scale 1.2
    // gives 12 every time, where scaling the current font would give 14.4 on the second call.
    font.setPointSizeF(ShellFonts::basePointSize() * scale);
    app.setFont(font);
    ShellFonts::refreshAll();
    app.setStyleSheet(styleSheet(theme));
    app.setLayoutDirection(AppLocaleState::instance().layoutDirection());
}
