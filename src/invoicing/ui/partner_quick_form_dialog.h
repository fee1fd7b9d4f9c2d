#pragma once

#include "partners/partner_kind.h"
#include "partners/partner_row.h"

#include <QDialog>
#include <optional>

class PartnerService;
class QLabel;
class QLineEdit;
class QPushButton;

// The editor's own small form for a customer or supplier: name, phone,
// address and, for a customer, the credit limit. A new partner is added
// through PartnerService (numbered by the service), an existing one is
// updated with its other fields kept. A refusal stays on the form in the
// user's language and nothing is closed or lost.
class PartnerQuickFormDialog : public QDialog {
    Q_OBJECT
public:
    PartnerQuickFormDialog(PartnerService& partners, PartnerKind kind, const std::optional<PartnerRow>& existing,
                           QWidget* parent = nullptr);

    // The id written by the last successful save.
    const QString& savedId() const { return _savedId; }
    QLineEdit* nameField() const { return _name; }
    QLineEdit* phoneField() const { return _phone; }
    QLineEdit* addressField() const { return _address; }
    QLineEdit* creditLimitField() const { return _creditLimit; }
    QLabel* errorLabel() const { return _error; }
    // Saves and closes with Accepted; false (the form stays) on a refusal.
    bool save();

private:
    PartnerService& _partners;
    const PartnerKind _kind;
    const std::optional<PartnerRow> _existing;
    QString _savedId;
    QLineEdit* _name = nullptr;
    QLineEdit* _phone = nullptr;
    QLineEdit* _address = nullptr;
    QLineEdit* _creditLimit = nullptr;
    QLabel* _error = nullptr;
};
