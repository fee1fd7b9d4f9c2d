#pragma once

#include "partners/partner_row.h"

#include <QDialog>
#include <optional>

class AccountingService;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// The card in which a customer is added or edited: name, phone, address,
// credit limit, overdue alert days and notes (Arabic texts in both
// languages). Closes with true after a save, false from its close buttons;
// a save in progress ignores further presses.
class CustomerFormPage : public QDialog {
    Q_OBJECT
public:
    CustomerFormPage(AccountingService& service, std::optional<PartnerRow> customer, QWidget* parent = nullptr);

    // Shows the form; true after a save, false after the close buttons,
    // none when dismissed otherwise (Escape).
    static std::optional<bool> open(AccountingService& service, QWidget* parent,
                                    std::optional<PartnerRow> customer = std::nullopt);

    bool isEdit() const { return _customer.has_value(); }
    bool isSaving() const { return _saving; }
    // The customer's number in the header, "—" without one.
    QString serialNumber() const;
    // The message shown last (validation or failure), for tests.
    QString lastMessage() const { return _lastMessage; }
    std::optional<bool> result() const { return _result; }

    QLineEdit* nameField() const { return _name; }
    QLineEdit* phoneField() const { return _phone; }
    QLineEdit* addressField() const { return _address; }
    QLineEdit* creditLimitField() const { return _creditLimit; }
    QLineEdit* alertDaysField() const { return _alertDays; }
    QPlainTextEdit* notesField() const { return _notes; }
    QPushButton* saveButton() const { return _save; }
    QPushButton* closeButton() const { return _close; }

    void save();

private:
    void closeWith(bool saved);
    void showMessage(const QString& text);
    void setSaving(bool saving);

    AccountingService& _service;
    std::optional<PartnerRow> _customer;
    bool _saving = false;
    std::optional<bool> _result;
    QString _lastMessage;

    QLineEdit* _name = nullptr;
    QLabel* _nameError = nullptr;
    QLineEdit* _phone = nullptr;
    QLineEdit* _address = nullptr;
    QLineEdit* _creditLimit = nullptr;
    QLineEdit* _alertDays = nullptr;
    QPlainTextEdit* _notes = nullptr;
    QPushButton* _save = nullptr;
    QPushButton* _close = nullptr;
    QToolButton* _closeIcon = nullptr;
};
