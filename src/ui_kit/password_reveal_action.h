#pragma once

#include <QAction>

class QLineEdit;

// The show/hide control of a password field: an eye at the field's end that
// shows the typed characters while it is on and hides them again when it is
// off. Its tooltip says what a click does, in the interface language.
class PasswordRevealAction : public QAction {
    Q_OBJECT
public:
    // Hides the field's characters and gives it the control (named after
    // the field with "Eye" appended).
    static PasswordRevealAction* attach(QLineEdit* field);

    bool revealed() const { return isChecked(); }

private:
    explicit PasswordRevealAction(QLineEdit* field);
    void refresh();

    QLineEdit* _field;
};
