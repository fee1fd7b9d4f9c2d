#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// The last question before everything on this computer is erased: the
// list of what goes, and a field where the user types the confirmation
// phrase. The erase button is enabled only while the phrase matches; a
// click outside the dialog does not close it.
class FactoryResetConfirmDialog : public QDialog {
    Q_OBJECT
public:
    FactoryResetConfirmDialog(const QString& phrase, bool english, QWidget* parent);

    // The trimmed input equals the phrase; in English letter case does not
    // matter, in Arabic the comparison is exact.
    static bool phraseMatches(const QString& input, const QString& phrase, bool english);

    QLineEdit* phraseField() const { return _field; }
    QPushButton* eraseButton() const { return _erase; }
    QLabel* errorLabel() const { return _error; }

    // Asks over the parent's window and returns at once; `yes` runs once
    // the user typed the phrase and chose to erase.
    static void confirm(QWidget* parent, std::function<void()> yes);

private:
    void refresh();

    QString _phrase;
    bool _english = false;
    QLineEdit* _field = nullptr;
    QLabel* _error = nullptr;
    QPushButton* _erase = nullptr;
};
