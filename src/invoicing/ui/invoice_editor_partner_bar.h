#pragma once

#include "foundation/document_side.h"
#include "invoicing/customer_credit_status.h"
#include "partners/partner_picker_state.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <optional>

class AccountingService;
class InvoicePaymentState;
class PartnerPickerBlock;
class QWidget;

// The partner of the invoice being edited: the customers (sale) or
// suppliers (purchase) read for the partner field, the choice made in the
// field or in the partners dialog, a partner added on the spot, and the
// customer's standing against the credit limit. The field itself stands in
// the search band; this part drives it and reports each change of choice.
class InvoiceEditorPartnerBar : public QObject {
    Q_OBJECT
public:
    // Dialogs open over the page.
    InvoiceEditorPartnerBar(AccountingService& service, DocumentSide side, QWidget* page);

    // The field's state, for the field to be built on.
    PartnerPickerState& picker() { return _picker; }
    const PartnerPickerState& picker() const { return _picker; }
    // The field built on the state; its choices are followed from here on.
    void attach(PartnerPickerBlock* block);
    PartnerPickerBlock* block() const { return _block; }
    void setDense(bool dense);

    // The invoice's partner (none: the walk-in customer or supplier).
    const std::optional<QString>& selectedId() const { return _selectedId; }
    bool hasNamedPartner() const { return _selectedId && !_selectedId->trimmed().isEmpty(); }
    // Puts a partner on the invoice as a draft or a saved invoice holds it;
    // nothing is reported. The field shows it once synced.
    void setSelectedId(const std::optional<QString>& partnerId) { _selectedId = partnerId; }
    // The field shows the invoice's partner.
    void syncField();
    // The selected partner's name, else the walk-in caption of the mode.
    QString selectedDisplayName() const;

    // Reads the customers or suppliers for the field again.
    void loadPartners();
    void selectWalkIn();
    void applySelected(const PartnerRow& row);
    void showPartnersDialog();
    void showAddPartnerDialog();

    // The chosen customer's standing against the credit limit (sales only).
    const std::optional<CustomerCreditStatus>& creditSnapshot() const { return _creditSnapshot; }
    void clearCreditSnapshot() { _creditSnapshot.reset(); }
    // Reads the standing again with what this sale leaves on the customer's
    // account (none for a purchase or the walk-in customer); a failed read
    // keeps the last one.
    void refreshCreditSnapshot(const InvoicePaymentState& payment, const std::optional<QString>& editingInvoiceId);

Q_SIGNALS:
    // The user (or a typed call) changed the invoice's partner.
    void selectionChanged();
    // The walk-in partner was chosen.
    void walkInChosen();
    // A partner was added or edited: the editor reads its lists again.
    void reloadRequested();
    void noticeRequested(const QString& message);

private:
    // After the add form was saved: the new partner chosen and told.
    void addedPartner(const QSet<QString>& before);
    void afterSelectionChanged();
    PartnerKind kind() const;

    AccountingService& _service;
    DocumentSide _side = DocumentSide::Sale;
    QWidget* _page = nullptr;
    PartnerPickerState _picker;
    PartnerPickerBlock* _block = nullptr;
    std::optional<QString> _selectedId;
    std::optional<CustomerCreditStatus> _creditSnapshot;
};
