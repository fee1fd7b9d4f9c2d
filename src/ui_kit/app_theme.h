#pragma once

#include "ui_kit/app_theme_data.h"
#include "foundation/ordered_json.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <optional>

class QApplication;

// The theme colour key and dark mode, process-wide and observable. The
// values are kept in store_settings.json by the home screen, not here.
class AppTheme : public QObject {
    Q_OBJECT
public:
    static AppTheme& instance();
    static const QStringList& colorKeys();

    QString colorKey() const { return _colorKey; }
    bool isDarkMode() const { return _dark; }

    // A known key (trimmed) replaces the current one; an unknown key is
    // ignored; absent values change nothing.
    void apply(std::optional<bool> darkMode, std::optional<QString> themeColorKey = std::nullopt);
    // Reads themeColorKey (text or absent) and isDarkMode (bool or absent)
    // before applying either; another type throws std::invalid_argument.
    void applyFromSettingsMap(const OrderedJson& settings);

    static QColor seedColorFor(const QString& key);
    QColor seedColor() const { return seedColorFor(_colorKey); }
    QColor seedDark() const;   // 22 % towards black
    QColor seedDarker() const; // 35 % towards black
    static QColor blendTowardsBlack(const QColor& color, double fraction);
    // The theme AppDesign builds from the brightness (dark when dark mode is
    // on) and the seed colour.
    AppThemeData themeData() const;
    // The named colours of the theme in force (light or dark).
    const AppStyleColors& colors() const;
    // Puts the theme in force on the application (AppDesign::applyTo) and
    // again at every later change of the theme colour, dark mode, language
    // (layout direction) and text scale; texts follow the reading direction
    // of their window (ReadingDirectionStyle).
    static void applyAndFollow(QApplication& app);

    void resetForTesting();

Q_SIGNALS:
    void changed();

private:
    AppTheme() = default;
    QString _colorKey = QStringLiteral("blue");
    bool _dark = false;
};
