#pragma once

#include <QString>
#include <functional>

class QAbstractButton;
class QLabel;
class QObject;
class QWidget;

// The texts a screen sets once when it is built and again whenever the
// interface language changes while it is open: each is set at once and then
// after every change, for as long as its widget lives.
class LanguageFollowedText {
public:
    using Text = std::function<QString()>;

    static QLabel* label(QLabel* label, Text text);
    // A button's text and, when given, its tool tip.
    static void button(QAbstractButton* button, Text text, Text tip = {});
    static void windowTitle(QWidget* window, Text text);
    // Runs `apply` after every change of the language while `owner` lives.
    static void onChange(QObject* owner, std::function<void()> apply);
};
