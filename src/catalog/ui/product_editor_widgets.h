#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

// The small pieces the product editor's fields and panels are made of. A
// label's role ("fieldCaption", "fieldNote", "fieldError") picks its look in
// the editor's style sheet.
class ProductEditorWidgets {
public:
    // A word-wrapped label of the role, named objectName (the role when empty).
    static QLabel* label(const QString& role, QWidget* parent, const QString& objectName = QString());
    // A field with its caption (may be null) above and its notes and message
    // below, all moved into the block.
    static QWidget* block(const QString& objectName, QLabel* caption, QWidget* field, const QList<QLabel*>& below,
                          QWidget* parent);
    // The message line under a field, hidden while the field passes.
    static QLabel* errorLabel(const QString& objectName, QWidget* parent);
    // Shows the message, or hides the line when there is none.
    static void setError(QLabel* label, const std::optional<QString>& message);
    // A text button that Enter in a field never presses.
    static QPushButton* textButton(const QString& objectName, const QString& text, QWidget* parent);
    // A flat icon button; without a colour the icon is the seed darkened a fifth.
    static QToolButton* iconButton(const QString& objectName, const QString& icon, const QString& tooltip,
                                   QWidget* parent, const QColor& color = QColor());
};
