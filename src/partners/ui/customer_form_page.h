#pragma once

#include "partners/ui/partner_form_dialog.h"

// The card in which a customer is added or edited: name, phone, address,
// credit limit, overdue alert days and notes (Arabic texts in both
// languages). Closes with true after a save, false from its close buttons;
// a save in progress ignores further presses.
class CustomerFormPage : public PartnerFormDialog {
    Q_OBJECT
public:
    CustomerFormPage(AccountingService& service, std::optional<PartnerRow> customer, QWidget* parent = nullptr);

    // Shows the form over the parent and returns at once; `saved` runs
    // after it closed, only when it was saved.
    static CustomerFormPage* open(AccountingService& service, QWidget* parent, std::optional<PartnerRow> customer,
                                 std::function<void()> saved);

    QLineEdit* creditLimitField() const { return _creditLimit; }

protected:
    bool readExtraFields() override;
    void update(const QString& name, std::optional<qint64> alertDays) override;
    void fillNew(MasterEntity& entity) override;
    QString savedText() const override;

private:
    QLineEdit* _creditLimit = nullptr;
    double _creditLimitValue = 0;
};
