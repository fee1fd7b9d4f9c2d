#pragma once

#include <QDialog>

class QPushButton;

// The question asked when the user leaves an invoice editor that holds
// work: Cancel, exit without saving, or save the invoice.
class InvoiceLeaveDialog : public QDialog {
    Q_OBJECT
public:
    enum class Answer { none, cancel, discard, save };

    explicit InvoiceLeaveDialog(QWidget* parent = nullptr);

    Answer answer() const { return _answer; }
    QPushButton* cancelButton() const { return _cancel; }
    QPushButton* discardButton() const { return _discard; }
    QPushButton* saveButton() const { return _save; }

    static Answer ask(QWidget* parent);

private:
    Answer _answer = Answer::none;
    QPushButton* _cancel = nullptr;
    QPushButton* _discard = nullptr;
    QPushButton* _save = nullptr;
};
