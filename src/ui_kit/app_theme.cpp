/*
 * Holds the process-wide theme choice, a colour key and a dark flag, and announces changes through
 * changed(). Settings pass through applyFromSettingsMap() into apply(), whose signal makes the
 * function set up by applyAndFollow() rebuild the theme and put it on the application.
 */
#include "ui_kit/app_theme.h"

#include "l10n/app_locale_state.h"
#include "ui_kit/app_design.h"
#include "ui_kit/reading_direction_style.h"

#include <QApplication>
#include <cmath>
#include <stdexcept>

AppTheme& AppTheme::instance() {
    // Allocated once and not deleted, so it can still be used while other static objects are being
    // destroyed.
    static AppTheme* theme = new AppTheme();
    return *theme;
}

const QStringList& AppTheme::colorKeys() {
    static const QStringList keys = {
#define APP_THEME_SEED_KEY(key, seed) QStringLiteral(#key),
        APP_THEME_SEEDS(APP_THEME_SEED_KEY)
#undef APP_THEME_SEED_KEY
    };
    return keys;
}

// Keys and seeds expand from the same list, so their indexes match: "teal" is at 1 in both. An
// unknown key gives index -1, for which value() returns the fallback.
QColor AppTheme::seedColorFor(const QString& key) {
    static const QList<QRgb> seeds = {
#define APP_THEME_SEED_VALUE(key, seed) seed,
        APP_THEME_SEEDS(APP_THEME_SEED_VALUE)
#undef APP_THEME_SEED_VALUE
    };
    // An unknown key has the seed of the default theme colour.
    return QColor::fromRgba(seeds.value(colorKeys().indexOf(key), seeds.first()));
}

QColor AppTheme::blendTowardsBlack(const QColor& c, double f) {
    // Red 37 at 0.22 becomes 28.86, rounded to 29. Alpha moves towards 255 instead, so the result
    // never gets more transparent.
    auto mix = [f](int from, int to) { return static_cast<int>(std::lround(from + (to - from) * f)); };
    return QColor(mix(c.red(), 0), mix(c.green(), 0), mix(c.blue(), 0), mix(c.alpha(), 255));
}

AppThemeData AppTheme::themeData() const {
    return AppDesign::theme(_dark ? AppDesign::Brightness::Dark : AppDesign::Brightness::Light, seedColor());
}

const AppStyleColors& AppTheme::colors() const {
    return AppDesign::styleColors(_dark ? AppDesign::Brightness::Dark : AppDesign::Brightness::Light);
}

void AppTheme::applyAndFollow(QApplication& app) {
    ReadingDirectionStyle::install();
    auto reapply = [&app]() { AppDesign::applyTo(app, instance().themeData()); };
    reapply();
    // With the application as context the connections end with it. A second call would connect
    // again and apply the theme twice per change.
    QObject::connect(&instance(), &AppTheme::changed, &app, reapply);
    QObject::connect(&AppLocaleState::instance(), &AppLocaleState::languageChanged, &app, reapply);
    QObject::connect(&AppLocaleState::instance(), &AppLocaleState::textScaleChanged, &app, reapply);
}

QColor AppTheme::seedDark() const { return blendTowardsBlack(seedColor(), 0.22); }

QColor AppTheme::seedDarker() const { return blendTowardsBlack(seedColor(), 0.35); }

void AppTheme::apply(std::optional<bool> darkMode, std::optional<QString> themeColorKey) {
    bool changedAny = false;
    if (themeColorKey) {
        const QString key = themeColorKey->trimmed();
        if (colorKeys().contains(key) && key != _colorKey) {
            _colorKey = key;
            changedAny = true;
        }
    }
    if (darkMode && *darkMode != _dark) {
        _dark = *darkMode;
        changedAny = true;
    }
    // One signal covers both values, and none is sent when nothing changed, which spares restyling
    // the whole program.
    if (changedAny) {
        Q_EMIT changed();
    }
}

void AppTheme::applyFromSettingsMap(const OrderedJson& settings) {
    std::optional<QString> key;
    std::optional<bool> dark;
    if (settings.contains("themeColorKey") && !settings["themeColorKey"].is_null()) {
        if (!settings["themeColorKey"].is_string()) {
            throw std::invalid_argument("themeColorKey is not a text");
        }
        key = QString::fromStdString(settings["themeColorKey"].get<std::string>());
    }
    if (settings.contains("isDarkMode") && !settings["isDarkMode"].is_null()) {
        if (!settings["isDarkMode"].is_boolean()) {
            throw std::invalid_argument("isDarkMode is not a bool");
        }
        dark = settings["isDarkMode"].get<bool>();
    }
    apply(dark, key);
}

// Sends no signal, so an application already themed keeps its look until the next apply.
void AppTheme::resetForTesting() {
    _colorKey = QStringLiteral("blue");
    _dark = false;
}
