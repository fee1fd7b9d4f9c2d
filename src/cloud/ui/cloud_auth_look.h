#pragma once

#include <QString>
#include <Qt>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The shared look of the cloud-account forms, from the theme in force: the
// full-width accent button, the outlined fields with a leading icon, the
// error box and the offline hint box.
class CloudAuthLook {
public:
    static void stylePrimaryButton(QPushButton* button);
    static void styleField(QLineEdit* field, const QString& iconName);
    // A field typed left to right (an e-mail, a phone number) in a form of
    // either reading side: its icon stays at the form's reading start, on
    // the right in Arabic, like the other fields' icons. After styleField.
    static void typedLeftToRight(QLineEdit* field);
    static QLabel* errorBox(QWidget* parent);
    static QLabel* hintBox(QWidget* parent);
    // Shows the text in the box, or hides the box when the text is empty.
    static void showText(QLabel* box, const QString& text);
    // Puts the label's text at the start of the page's reading direction,
    // whatever script the text is in.
    static void alignToReadingStart(QLabel* label, Qt::LayoutDirection direction);
};
