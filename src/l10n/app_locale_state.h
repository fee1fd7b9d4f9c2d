#pragma once

#include "foundation/ordered_json.h"

#include <QObject>
#include <QString>

// The interface language and the text scale, process-wide and observable.
// Arabic (right to left) is the default; English is the alternative.
class AppLocaleState : public QObject {
    Q_OBJECT
public:
    enum class Language { Arabic, English };
    static constexpr double kMinTextScale = 0.85;
    static constexpr double kMaxTextScale = 1.35;

    static AppLocaleState& instance();

    Language language() const { return _language; }
    bool isArabic() const { return _language == Language::Arabic; }
    QString languageCode() const { return isArabic() ? QStringLiteral("ar") : QStringLiteral("en"); }
    Qt::LayoutDirection layoutDirection() const { return isArabic() ? Qt::RightToLeft : Qt::LeftToRight; }
    double textScale() const { return _textScale; }

    void setLanguage(Language language);
    // "en" (trimmed, any case) selects English, anything else Arabic.
    void applySavedLanguageCode(const QString& code);
    // A JSON number limited to 0.85..1.35; anything else gives 1.0.
    void applySavedTextScale(const OrderedJson& value);
    void setTextScale(double scale);

    static double clampTextScale(const OrderedJson& value);

    void resetForTesting();

Q_SIGNALS:
    void languageChanged();
    void textScaleChanged();

private:
    AppLocaleState() = default;
    Language _language = Language::Arabic;
    double _textScale = 1.0;
};
