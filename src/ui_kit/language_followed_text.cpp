/*
 * Each helper runs a text function at once and hands the same function to the language signal, so
 * one lambda serves both the first text and later ones.
 */
#include "ui_kit/language_followed_text.h"

#include "l10n/app_locale_state.h"

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>

void LanguageFollowedText::onChange(QObject* owner, std::function<void()> apply) {
    // With the owner as context object, Qt drops the connection when the owner is destroyed, so a
    // captured widget pointer is not used afterwards.
    QObject::connect(&AppLocaleState::instance(), &AppLocaleState::languageChanged, owner, std::move(apply));
}

QLabel* LanguageFollowedText::label(QLabel* label, Text text) {
    auto apply = [label, text = std::move(text)] { label->setText(text()); };
    // Must run before the move below, which may leave the captured text function empty.
    apply();
    onChange(label, std::move(apply));
    return label;
}

void LanguageFollowedText::button(QAbstractButton* button, Text text, Text tip) {
    auto apply = [button, text = std::move(text), tip = std::move(tip)] {
        button->setText(text());
        if (tip) {
            button->setToolTip(tip());
        }
    };
    apply();
    onChange(button, std::move(apply));
}

void LanguageFollowedText::windowTitle(QWidget* window, Text text) {
    auto apply = [window, text = std::move(text)] { window->setWindowTitle(text()); };
    apply();
    onChange(window, std::move(apply));
}
