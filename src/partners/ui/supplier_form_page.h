#pragma once

#include "partners/ui/partner_form_dialog.h"

// The card in which a supplier is added or edited: name, phone, address,
// the days after which an unpaid purchase is recalled, and notes (Arabic
// texts in both languages). An edit keeps the supplier's credit limit as
// stored. Closes with true after a save, false from its close buttons; a
// save in progress ignores further presses.
class SupplierFormPage : public PartnerFormDialog {
    Q_OBJECT
public:
    SupplierFormPage(AccountingService& service, std::optional<PartnerRow> supplier, QWidget* parent = nullptr);

    // Shows the form over the parent and returns at once; `saved` runs
    // after it closed, only when it was saved.
    static SupplierFormPage* open(AccountingService& service, QWidget* parent, std::optional<PartnerRow> supplier,
                                 std::function<void()> saved);

protected:
    void update(const QString& name, std::optional<qint64> alertDays) override;
    QString savedText() const override;
};
