/*
 * Keeps the invoice's partner id in step with the picker state behind the partner field. A choice
 * made in the field or in a dialog goes into the picker first, is then copied to the invoice's id
 * and reported by signal; a partner set from a draft or saved invoice travels the other way,
 * through syncField. The dialogs answer later by callback, so their callbacks check that the bar
 * still exists. After a partner is added or edited the editor is asked to reload before the
 * picker's list is read again.
 */
#include "invoicing/ui/invoice_editor_partner_bar.h"

#include "domain/accounting_service.h"
#include "invoicing/invoice_payment_state.h"
#include "invoicing/invoicing_service.h"
#include "invoicing/ui/partner_picker_block.h"
#include "invoicing/ui/partner_picker_dialog.h"
#include "invoicing/ui/partner_quick_form_dialog.h"
#include "l10n/app_localizations.h"
#include "partners/partner_service.h"
#include "storage/user_error_text.h"
#include "ui_kit/window_modal.h"

#include <QApplication>
#include <QPointer>
#include <QDebug>
#include <exception>

using L = AppLocalizations;

InvoiceEditorPartnerBar::InvoiceEditorPartnerBar(AccountingService& service, DocumentSide side, QWidget* page)
    : _service(service), _side(side), _page(page) {
    // Kind and caption are set before picker() can hand the state out, so a field built on it
    // starts with both.
    _picker.setKind(kind());
    _picker.setWalkInLabel(side == DocumentSide::Sale ? L::walkInCustomer() : L::walkInSupplier());
}

PartnerKind InvoiceEditorPartnerBar::kind() const {
    return _side == DocumentSide::Sale ? PartnerKind::Customer : PartnerKind::Supplier;
}

void InvoiceEditorPartnerBar::attach(PartnerPickerBlock* block) {
    _block = block;
    // Only a change away from a named partner drops the credit standing here; after a change to
    // another named partner, refreshCreditSnapshot has to be called to replace it.
    connect(block, &PartnerPickerBlock::selectionChanged, this, [this] {
        if (!_picker.isNamedPartnerSelected()) {
            _creditSnapshot.reset();
        }
        afterSelectionChanged();
    });
    connect(block, &PartnerPickerBlock::walkInChosen, this, [this] {
        _creditSnapshot.reset();
        Q_EMIT walkInChosen();
    });
    connect(block, &PartnerPickerBlock::partnersDialogRequested, this, [this] { showPartnersDialog(); });
    connect(block, &PartnerPickerBlock::addPartnerRequested, this, [this] { showAddPartnerDialog(); });
}

// Before attach this does nothing and the value is not remembered, so it has to be set again once
// the field exists.
void InvoiceEditorPartnerBar::setDense(bool dense) {
    if (_block) {
        _block->setDense(dense);
    }
}

void InvoiceEditorPartnerBar::syncField() {
    _picker.setSelectedId(_selectedId);
    if (_block) {
        _block->refresh();
    }
}

void InvoiceEditorPartnerBar::loadPartners() {
    try {
        // The read finishes before setPartners is called, so a failed read leaves the previous
        // list in the picker. The sync below runs in both cases and puts the invoice's own partner
        // back on the field.
        _picker.setPartners(_service.partners().records().listMaster(kind()));
    } catch (const std::exception& e) {
        qWarning().noquote() << "InvoiceEditorScreen partners:" << UserErrorText::of(e);
    }
    syncField();
}

void InvoiceEditorPartnerBar::afterSelectionChanged() {
    _selectedId = _picker.selectedId();
    Q_EMIT selectionChanged();
}

void InvoiceEditorPartnerBar::selectWalkIn() {
    _picker.selectWalkIn();
    _creditSnapshot.reset();
    if (_block) {
        _block->refresh();
    }
    // The invoice's id is copied from the picker in afterSelectionChanged, after this signal, so a
    // slot that needs the new selectedId() should listen to selectionChanged instead.
    Q_EMIT walkInChosen();
    afterSelectionChanged();
}

void InvoiceEditorPartnerBar::applySelected(const PartnerRow& row) {
    _picker.applySelected(row);
    if (_block) {
        _block->refresh();
    }
    afterSelectionChanged();
}

void InvoiceEditorPartnerBar::refreshCreditSnapshot(const InvoicePaymentState& payment,
                                                    const std::optional<QString>& editingInvoiceId) {
    // This test is also what allows the selected id to be dereferenced below.
    if (_side == DocumentSide::Purchase || !_picker.isNamedPartnerSelected()) {
        _creditSnapshot.reset();
        return;
    }
    try {
        // What this sale leaves on the customer's account counts against the limit.
        const double onAccount = payment.currentSaleArAmount();
        _creditSnapshot = _service.invoicing().evaluateCustomerCreditForSale(*_picker.selectedId(),
                                                                             editingInvoiceId, onAccount);
    } catch (const std::exception& e) {
        // The last snapshot stays.
        qWarning().noquote() << "InvoiceEditorScreen credit snapshot:" << UserErrorText::of(e);
    }
}

void InvoiceEditorPartnerBar::showPartnersDialog() {
    if (_block && _block->isReadOnly()) {
        return;
    }
    const QString title =
        _side == DocumentSide::Sale ? L::txEditorCustomersManagement() : L::txSuppliersPlural();
    QPointer<InvoiceEditorPartnerBar> self(this);
    const PartnerKind partnerKind = kind();
    auto* dialog = new PartnerPickerDialog(
        title, _picker.partners(), _selectedId, L::noneOfPartners(title),
        [self, partnerKind](const PartnerRow& row, std::function<void(std::vector<PartnerRow>)> edited) {
            if (!self) {
                return;
            }
            // Over the partners dialog, which asked.
            auto* form = new PartnerQuickFormDialog(self->_service.partners(), partnerKind, row,
                                                    QApplication::activeModalWidget());
            // The form answers after the enclosing callback has returned, so `edited` is moved
            // into the handler to live that long.
            WindowModal::ask(form, [self, edited = std::move(edited)] {
                if (!self) {
                    return;
                }
                // The list is handed to the partners dialog right after this signal, so the editor
                // has to reload within the emit; a queued connection would pass on the old rows.
                // The second check of `self` covers a slot that destroys the bar.
                Q_EMIT self->reloadRequested();
                if (self) {
                    edited(self->_picker.partners());
                }
            });
        },
        _page);
    WindowModal::ask(dialog, [self, dialog] {
        // Closing the dialog without a choice leaves the invoice's partner as it was and sends no
        // signal.
        if (self && dialog->chosen()) {
            self->applySelected(*dialog->chosen());
        }
    });
}

void InvoiceEditorPartnerBar::showAddPartnerDialog() {
    if (_block && _block->isReadOnly()) {
        return;
    }
    // Taken before the form opens, because its handler receives no id: the new partner is found
    // later by comparing the lists.
    const QSet<QString> before = _picker.partnerIds();
    QPointer<InvoiceEditorPartnerBar> self(this);
    WindowModal::ask(new PartnerQuickFormDialog(_service.partners(), kind(), std::nullopt, _page),
                     [self, before] {
                         if (self) {
                             self->addedPartner(before);
                         }
                     });
}

void InvoiceEditorPartnerBar::addedPartner(const QSet<QString>& before) {
    QPointer<InvoiceEditorPartnerBar> self(this);
    Q_EMIT reloadRequested();
    if (!self) {
        return;
    }
    // With ids A and B before the form and A, B and C after the reload, C is chosen. When no new
    // id turns up the choice stays as it was, and the notice below is still sent.
    if (const std::optional<QString> added = _picker.newestAddedSince(before)) {
        if (const PartnerRow* row = _picker.partnerById(*added)) {
            applySelected(*row);
        }
    }
    // applySelected emits selectionChanged, whose slots may have destroyed the bar.
    if (self) {
        Q_EMIT noticeRequested(
            L::partnerAddedOk(_side == DocumentSide::Sale ? L::txCustomer() : L::txSupplier()));
    }
}

// The name comes from the partner records and not from the picker's list, so it also fits an id
// that was set but not yet synced to the field. A blank name gives "-"; an unknown id or a failed
// read gives the walk-in caption, just as when no partner is set.
QString InvoiceEditorPartnerBar::selectedDisplayName() const {
    if (hasNamedPartner()) {
        try {
            const auto partner = _service.partners().records().partnerById(kind(), *_selectedId);
            if (partner) {
                return partner->name.trimmed().isEmpty() ? QStringLiteral("-") : partner->name;
            }
        } catch (const std::exception& e) {
            qWarning().noquote() << "InvoiceEditorScreen partner caption:" << UserErrorText::of(e);
        }
    }
    return _side == DocumentSide::Sale ? L::walkInCustomer() : L::walkInSupplier();
}
