#include "ui_kit/select_all_numeric_text_field.h"

#include <QFocusEvent>
#include <QTimer>

void selectAllNumericFieldText(QLineEdit* field) {
    if (field == nullptr || field->text().isEmpty()) {
        return;
    }
    // Anchor at 0, cursor at the end.
    field->setSelection(0, int(field->text().size()));
}

QString SelectAllNumericTextField::filterText(const QString& text) {
    QString out;
    for (const QChar c : text) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char(',')) {
            out += c;
        }
    }
    return out;
}

SelectAllNumericTextField::SelectAllNumericTextField(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignCenter);
    setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Filtering on every edit catches typing and pasting alike; the cursor
    // keeps its place relative to the characters that stay.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString filtered = filterText(text);
        if (filtered != text) {
            const int cursor = cursorPosition();
            const int dropped = int(filterText(text.left(cursor)).size());
            setText(filtered);
            setCursorPosition(dropped);
        }
        Q_EMIT changed(this->text());
    });
}

void SelectAllNumericTextField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // After Qt has placed the cursor for the focus reason.
    QTimer::singleShot(0, this, [this]() { selectAllNumericFieldText(this); });
}

void SelectAllNumericTextField::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    if (!hasSelectedText()) {
        selectAllNumericFieldText(this);
    }
}

