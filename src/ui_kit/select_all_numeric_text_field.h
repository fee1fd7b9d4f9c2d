#pragma once

#include <QLineEdit>

// A number field that selects its whole text when it gains focus or is
// clicked, so typing overwrites the value. Only 0-9, "." and "," get in:
// everything else typed or pasted is dropped (no minus sign, no
// Arabic-Indic digits). The text is centred.
class SelectAllNumericTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit SelectAllNumericTextField(QWidget* parent = nullptr);

    // Keeps only the characters the field accepts.
    static QString filterText(const QString& text);

Q_SIGNALS:
    // The text after every edit.
    void changed(const QString& text);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
};

// Selects the whole text of the field when it is not empty.
void selectAllNumericFieldText(QLineEdit* field);
