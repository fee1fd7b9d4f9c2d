#pragma once

#include <QDialog>
#include <functional>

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

    // Opens it over the parent's window and returns it at once; `answered`
    // gets the answer once it has closed (none when closed otherwise).
    static InvoiceLeaveDialog* ask(QWidget* parent, std::function<void(Answer)> answered);

private:
    Answer _answer = Answer::none;
    QPushButton* _cancel = nullptr;
    QPushButton* _discard = nullptr;
    QPushButton* _save = nullptr;
};
