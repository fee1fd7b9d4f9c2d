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

    // The language of this thread's pin (a worker making texts), else the
    // interface language.
    Language language() const {
        const Language* pinned = pinnedSlot();
        return pinned ? *pinned : _language;
    }
    bool isArabic() const { return language() == Language::Arabic; }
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

    // While alive, the texts made on this thread are in `language`, whatever
    // the interface switches to meanwhile: a worker that makes a report's
    // texts takes the language it started in and never reads the one the
    // interface thread may be changing.
    class PinnedLanguage {
    public:
        explicit PinnedLanguage(Language language) : _pinned(language), _before(pinnedSlot()) {
            pinnedSlot() = &_pinned;
        }
        ~PinnedLanguage() { pinnedSlot() = _before; }
        PinnedLanguage(const PinnedLanguage&) = delete;
        PinnedLanguage& operator=(const PinnedLanguage&) = delete;

    private:
        Language _pinned;
        const Language* _before;
    };

Q_SIGNALS:
    void languageChanged();
    void textScaleChanged();

private:
    AppLocaleState() = default;
    static const Language*& pinnedSlot() {
        thread_local const Language* pinned = nullptr;
        return pinned;
    }
    Language _language = Language::Arabic;
    double _textScale = 1.0;
};
