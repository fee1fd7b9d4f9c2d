/*
 * Holds the process-wide language and text scale and signals a change only when the stored value
 * differs; the functions for saved settings normalise their input and go through the same setters.
 */
#include "l10n/app_locale_state.h"

#include <algorithm>

AppLocaleState& AppLocaleState::instance() {
    // Not destroyed at exit, so destructors of other static objects can still use it.
    static AppLocaleState* state = new AppLocaleState();
    return *state;
}

void AppLocaleState::setLanguage(Language language) {
    if (language == _language) {
        return;
    }
    _language = language;
    Q_EMIT languageChanged();
}

void AppLocaleState::applySavedLanguageCode(const QString& code) {
    setLanguage(code.trimmed().toLower() == QLatin1String("en") ? Language::English : Language::Arabic);
}

double AppLocaleState::clampTextScale(const OrderedJson& value) {
    double v = 1.0;
    // A stored 2 ends up as 1.35, while the string "1.2" is not a number and gives 1.0.
    if (value.is_number()) {
        v = value.get<double>();
    }
    return std::clamp(v, kMinTextScale, kMaxTextScale);
}

void AppLocaleState::applySavedTextScale(const OrderedJson& value) { setTextScale(clampTextScale(value)); }

void AppLocaleState::setTextScale(double scale) {
    const double v = std::clamp(scale, kMinTextScale, kMaxTextScale);
    if (v == _textScale) {
        return;
    }
    _textScale = v;
    Q_EMIT textScaleChanged();
}

void AppLocaleState::resetForTesting() {
    // The fields are set directly, so no signal is sent.
    _language = Language::Arabic;
    _textScale = 1.0;
}
