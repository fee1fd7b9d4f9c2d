// The partner of the invoice being edited: the customers or suppliers
// read for the field, the choice made in it or in the partners dialog, a
// partner added on the spot, and the customer's standing against the
// credit limit.
#include "invoicing/ui/invoice_editor_screen.h"

#include "domain/accounting_service.h"
#include "invoicing/invoicing_service.h"
#include "invoicing/ui/partner_picker_block.h"
#include "invoicing/ui/partner_picker_dialog.h"
#include "invoicing/ui/partner_quick_form_dialog.h"
#include "l10n/app_localizations.h"
#include "partners/partner_kind.h"
#include "partners/partner_service.h"
#include "storage/user_error_text.h"

#include <QApplication>
#include <QDebug>
#include <QPointer>
#include <exception>

using L = AppLocalizations;

// When the read fails the picker keeps the partners it had. The selection is passed on in both
// cases, so the field agrees with _selectedPartnerId after every load.
void InvoiceEditorScreen::loadPartners() {
    try {
        _partnerPicker.setPartners(_service.partners().records().listMaster(
            isSale() ? PartnerKind::Customer : PartnerKind::Supplier));
    } catch (const std::exception& e) {
        qWarning().noquote() << "InvoiceEditorScreen partners:" << UserErrorText::of(e);
    }
    syncPartnerFieldFromSelection();
}

// Carries the screen's selection to the picker, the opposite direction of
// afterPartnerSelectionChanged. Code that sets _selectedPartnerId directly must call this
// afterwards, or the picker keeps the former partner.
void InvoiceEditorScreen::syncPartnerFieldFromSelection() {
    _partnerPicker.setSelectedId(_selectedPartnerId);
    if (_partnerBlock) {
        _partnerBlock->refresh();
    }
}

// The shared end of every choice made through the picker. The id is copied first, so that the
// receivers of partnerChanged find the new partner in place.
void InvoiceEditorScreen::afterPartnerSelectionChanged() {
    _selectedPartnerId = _partnerPicker.selectedId();
    refreshCustomerCreditSnapshot();
    flushActiveDraft();
    refreshDraftsIndicators();
    Q_EMIT partnerChanged();
}

void InvoiceEditorScreen::selectWalkInPartner() {
    _partnerPicker.selectWalkIn();
    _customerCreditSnapshot.reset();
    if (_partnerBlock) {
        _partnerBlock->refresh();
    }
    // At this moment _selectedPartnerId still holds the former partner; the next call replaces it.
    Q_EMIT walkInPartnerChosen();
    afterPartnerSelectionChanged();
}

void InvoiceEditorScreen::applySelectedPartner(const PartnerRow& row) {
    _partnerPicker.applySelected(row);
    if (_partnerBlock) {
        _partnerBlock->refresh();
    }
    afterPartnerSelectionChanged();
}

void InvoiceEditorScreen::refreshCustomerCreditSnapshot() {
    // Purchases and walk-in customers have no credit to check, so an older snapshot must not
    // linger.
    if (!isSale() || !_partnerPicker.isNamedPartnerSelected()) {
        _customerCreditSnapshot.reset();
        return;
    }
    try {
        // What this sale leaves on the customer's account counts against the limit.
        const double onAccount = _payment.currentSaleArAmount();
        // Reading the id without a check relies on the named-partner test at the top.
        _customerCreditSnapshot = _service.invoicing().evaluateCustomerCreditForSale(
            *_partnerPicker.selectedId(), _editingInvoiceId, onAccount);
    } catch (const std::exception& e) {
        // The last snapshot stays.
        qWarning().noquote() << "InvoiceEditorScreen credit snapshot:" << UserErrorText::of(e);
    }
}

void InvoiceEditorScreen::showPartnersDialog() {
    if (_partnerBlock && _partnerBlock->isReadOnly()) {
        return;
    }
    const QString title = isSale() ? L::txEditorCustomersManagement() : L::txSuppliersPlural();
    // exec() runs its own event loop, in which the screen may be destroyed. The pointer turns null
    // then and is tested before members are used again.
    QPointer<InvoiceEditorScreen> self(this);
    const PartnerKind kind = isSale() ? PartnerKind::Customer : PartnerKind::Supplier;
    PartnerPickerDialog dialog(
        title, _partnerPicker.partners(), _selectedPartnerId, L::noneOfPartners(title),
        [this, self, kind](const PartnerRow& row) -> std::optional<std::vector<PartnerRow>> {
            // The parent is the active modal window, normally the picker itself, so the form opens
            // above it.
            PartnerQuickFormDialog form(_service.partners(), kind, row, QApplication::activeModalWidget());
            if (form.exec() != QDialog::Accepted || !self) {
                return std::nullopt;
            }
            reload();
            return _partnerPicker.partners();
        },
        this);
    if (dialog.exec() != QDialog::Accepted || !self || !dialog.chosen()) {
        return;
    }
    applySelectedPartner(*dialog.chosen());
}

void InvoiceEditorScreen::showAddPartnerDialog() {
    if (_partnerBlock && _partnerBlock->isReadOnly()) {
        return;
    }
    // The ids are noted before the form opens, as the form's result does not say which partner was
    // added. With a and b before and a, b and c after the reload, c is the one selected.
    const QSet<QString> before = _partnerPicker.partnerIds();
    QPointer<InvoiceEditorScreen> self(this);
    PartnerQuickFormDialog form(_service.partners(), isSale() ? PartnerKind::Customer : PartnerKind::Supplier,
                                std::nullopt, this);
    if (form.exec() != QDialog::Accepted || !self) {
        return;
    }
    reload();
    if (!self) {
        return;
    }
    // If no new id turns up, for instance because the partner read failed, the selection stays as
    // it was.
    if (const std::optional<QString> added = _partnerPicker.newestAddedSince(before)) {
        if (const PartnerRow* row = _partnerPicker.partnerById(*added)) {
            applySelectedPartner(*row);
        }
    }
    showNotice(L::partnerAddedOk(isSale() ? L::txCustomer() : L::txSupplier()));
}

// Asks the service by id and does not depend on the picker's list. A partner with a blank name
// reads as a dash; no selection, an unknown id or a failed read gives the walk-in caption.
QString InvoiceEditorScreen::selectedPartnerDisplayName() const {
    if (_selectedPartnerId && !_selectedPartnerId->trimmed().isEmpty()) {
        try {
            const auto partner = _service.partners().records().partnerById(
                isSale() ? PartnerKind::Customer : PartnerKind::Supplier, *_selectedPartnerId);
            if (partner) {
                return partner->name.trimmed().isEmpty() ? QStringLiteral("-") : partner->name;
            }
        } catch (const std::exception& e) {
            qWarning().noquote() << "InvoiceEditorScreen partner caption:" << UserErrorText::of(e);
        }
    }
    return isSale() ? L::walkInCustomer() : L::walkInSupplier();
}
