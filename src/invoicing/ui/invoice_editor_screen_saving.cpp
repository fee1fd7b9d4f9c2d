// The invoice editor's save: the checks in their order, the cashier's
// confirmation, the capture dialogs a new invoice's cheque, wallet and card
// parts need, the document written, the feedback afterwards, a sale issued
// from a saved quote, and the leave guard.
#include "invoicing/ui/invoice_editor_screen.h"

#include "banking/banking_service.h"
#include "banking/ui/cheque_capture_dialog.h"
#include "banking/ui/instrument_capture_dialog.h"
#include "domain/accounting_service.h"
#include "foundation/invoice_applied_taxes_codec.h"
#include "foundation/swallowed_failure.h"
#include "invoicing/invoice_amounts.h"
#include "invoicing/invoice_save_plan.h"
#include "invoicing/invoice_tax_selection.h"
#include "invoicing/invoicing_service.h"
#include "invoicing/ui/invoice_editor_footer_bar.h"
#include "invoicing/ui/invoice_leave_dialog.h"
#include "invoicing/ui/invoice_saved_result_actions.h"
#include "invoicing/ui/invoice_saved_result_dialog.h"
#include "invoicing/ui/price_quote_save_question.h"
#include "invoicing/ui/save_invoice_confirm_dialog.h"
#include "invoicing/ui/sell_below_cost_dialog.h"
#include "l10n/app_localizations.h"
#include "partners/partner_kind.h"
#include "partners/partner_service.h"
#include "storage/user_error_text.h"
#include "ui_kit/snack_bar.h"

#include <QApplication>
#include <QDebug>
#include <QPointer>
#include <QTimer>
#include <exception>

using L = AppLocalizations;

// Runs one save at a time. A set _saveHook replaces the built-in flow entirely; otherwise
// builtInSave does the work and its result is ignored here. Both paths can destroy the editor,
// since they may run nested event loops or outside code, so members are touched afterwards only
// while self is still set.
void InvoiceEditorScreen::saveInvoice() {
    // _saving goes on in builtInSave only after the confirmation, so _saveFlowActive is what
    // blocks a second save while the below-cost or confirmation dialog is open.
    if (_saving || _saveFlowActive || _loading) {
        return;
    }
    ++_saveRuns;
    QPointer<InvoiceEditorScreen> self(this);
    if (_saveHook) {
        setSaving(true);
        try {
            _saveHook(*this);
        } catch (const std::exception& e) {
            // An exception ends as a notice here rather than leaving this call, and the code after
            // the catch still switches the saving state off.
            if (self) {
                showNotice(UserErrorText::of(e), true);
            }
        }
        if (self) {
            setSaving(false);
        }
        return;
    }
    _saveFlowActive = true;
    try {
        builtInSave();
    } catch (const std::exception& e) {
        if (self) {
            showNotice(UserErrorText::of(e), true);
            // An exception thrown after builtInSave switched the saving state on would otherwise
            // leave it on, and the guard at the top would then refuse later saves.
            setSaving(false);
        }
    }
    if (self) {
        _saveFlowActive = false;
    }
}

// Keeps the flag and the button together: code that writes _saving directly would leave the footer
// bar showing the old state.
void InvoiceEditorScreen::setSaving(bool on) {
    _saving = on;
    refreshSaveButton();
}

void InvoiceEditorScreen::refreshSaveButton() {
    if (!_footerBar) {
        return;
    }
    const QString label = isPriceQuoteFlow() ? L::txPriceQuoteSave() : L::txEditorSaveButton();
    _footerBar->setSaveState(label, _saving);
}

// Built afresh from the preferences and the editor's mode on each call, so a setting or mode
// changed while the confirmation is open counts in the next check.
InvoiceSaveValidation::Rules InvoiceEditorScreen::saveRules() const {
    InvoiceSaveValidation::Rules rules;
    rules.isSale = isSale();
    rules.quoteSave = isPriceQuoteFlow();
    rules.editing = _editingInvoiceId.has_value();
    rules.allowCreditSales = _config.uiPrefs.allowCreditSales();
    rules.preventSaleWhenOutOfStock = _config.uiPrefs.preventSaleWhenOutOfStock();
    rules.allowSellBelowCost = _config.uiPrefs.allowSellBelowCost();
    return rules;
}

// Returns the message to show, or nullopt when the save may go on. builtInSave calls it before the
// confirmation, and the confirmation dialog gets it as a callback to check again against the
// current lines and payment.
std::optional<QString> InvoiceEditorScreen::validateForSave() const {
    return InvoiceSaveValidation::validate(
        saveRules(), _book.lines(), [this](const QString& id) { return _rows.row(id); }, _payment, _selectedPartnerId);
}

// A record with a blank name gives "-". No selection, a blank id, an id without a record and a
// failed lookup all give the walk-in caption, so a caption is returned even when the partner
// cannot be read.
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

// Asks the cashier and returns whether to go on. A quote gets a plain question; an invoice gets
// the full dialog, whose scope mixes values fixed at opening (captions, line count, previous
// balance) with callbacks that read the editor again when called. Those callbacks capture this and
// must not outlive the editor.
bool InvoiceEditorScreen::confirmSave() {
    if (isPriceQuoteFlow()) {
        return PriceQuoteSaveQuestion::ask(this);
    }
    const bool partnerSelected = _selectedPartnerId && !_selectedPartnerId->trimmed().isEmpty();
    SaveInvoiceConfirmScope scope;
    scope.isSaleInvoice = isSale();
    // Purchases may be deferred regardless of the setting; a sale may be only when credit sales
    // are allowed.
    scope.allowDeferredPayment = !isSale() || _config.uiPrefs.allowCreditSales();
    scope.allowBalanceActions = _config.uiPrefs.allowAddBalanceFromTransaction();
    // The dialog works with the editor's own payment object, not a copy, so builtInSave later
    // builds the plan from the same object.
    scope.payment = &_payment;
    scope.invoiceLineCount = _book.count();
    scope.partnerCaption = selectedPartnerDisplayName();
    scope.partnerSelected = partnerSelected;
    if (partnerSelected) {
        try {
            // The id of the invoice being edited goes along with the query; a new invoice has none
            // and passes an empty string. A failed read is logged and leaves the scope's balance
            // as it was, without stopping the save.
            scope.previousPartnerBalance = _service.partners().balances().partnerPreviousBalanceDue(
                _editingInvoiceId.value_or(QString()), isSale(), *_selectedPartnerId);
        } catch (const std::exception& e) {
            qWarning().noquote() << "InvoiceEditorScreen previous balance:" << UserErrorText::of(e);
        }
    }
    if (isSale() && partnerSelected) {
        // Partner and edited id are copied, so they stay as they were when the dialog opened,
        // while the credit amount is read from _payment at each call and follows changes made in
        // the dialog.
        const QString partner = *_selectedPartnerId;
        const std::optional<QString> editing = _editingInvoiceId;
        scope.refreshCredit = [this, partner, editing]() -> std::optional<CustomerCreditStatus> {
            try {
                return _service.invoicing().evaluateCustomerCreditForSale(partner, editing,
                                                                          _payment.currentSaleArAmount());
            } catch (const std::exception& e) {
                qWarning().noquote() << "InvoiceEditorScreen credit:" << UserErrorText::of(e);
                // No status is returned when the credit cannot be evaluated; the dialog has to
                // cope with nullopt.
                return std::nullopt;
            }
        };
    }
    scope.taxes = _taxes;
    scope.taxTicked = [this](const QString& id) { return _selectedTaxIds.contains(id); };
    // Ticking a tax in the dialog changes the editor's own selection at once. That is why
    // builtInSave syncs the payment tax a second time after the confirmation.
    scope.setTaxTicked = [this](const QString& id, bool on) { setTaxSelected(id, on); };
    scope.taxPercent = [this] { return combinedTaxPercent(); };
    scope.validateForSave = [this] { return validateForSave(); };
    // Repeats the first check of builtInSave with the rules and lines as they are at the time of
    // the call. It returns true when no line is below cost, and false once the violation has been
    // reported.
    scope.checkBelowCost = [this] {
        const auto below = InvoiceSaveValidation::firstBelowCostViolation(
            saveRules(), _book.lines(), [this](const QString& id) { return _rows.row(id); });
        if (!below) {
            return true;
        }
        if (_prompts.belowCost) {
            _prompts.belowCost(*below);
        } else {
            // The confirmation dialog is on top at this point, so the blocking message takes the
            // active modal widget as its parent instead of the editor beneath it.
            SellBelowCostDialog::showSellBelowCostBlockedDialog(QApplication::activeModalWidget(),
                                                                below->productName, below->costPrice, below->unitPrice);
        }
        return false;
    };
    scope.setCreditLimitOverride = [this](bool on) { _creditLimitOverride = on; };
    scope.money = _money;
    // Cleared before the dialog opens, so an override granted in an earlier confirmation does not
    // carry over. The dialog may set it through setCreditLimitOverride, and builtInSave then
    // copies it into the plan's input.
    _creditLimitOverride = false;
    return SaveInvoiceConfirmDialog::showSaveInvoiceConfirmDialog(this, std::move(scope));
}

// Returns true once the document is written, even if the editor is gone by then or a later step
// failed. False means nothing was written: a check failed, a dialog was cancelled, or the write
// threw.
bool InvoiceEditorScreen::builtInSave() {
    QPointer<InvoiceEditorScreen> self(this);
    flushActiveDraft();
    // Has to come before the checks, because validateForSave hands _payment to the rules.
    syncPaymentTax();
    const InvoiceSaveValidation::Rules rules = saveRules();
    const auto rowOf = [this](const QString& id) { return _rows.row(id); };
    // 1. Below cost: its own blocking dialog, before anything else.
    if (const auto below = InvoiceSaveValidation::firstBelowCostViolation(rules, _book.lines(), rowOf)) {
        // A set prompt stands in for the dialog; the confirmation and the three capture dialogs
        // below can be replaced in the same way.
        if (_prompts.belowCost) {
            _prompts.belowCost(*below);
        } else {
            SellBelowCostDialog::showSellBelowCostBlockedDialog(this, below->productName, below->costPrice,
                                                                below->unitPrice);
        }
        return false;
    }
    // 2. The rules, first failing one wins.
    if (const std::optional<QString> message = validateForSave()) {
        showNotice(*message, true);
        return false;
    }
    // 3. The cashier's confirmation.
    const bool confirmed = _prompts.confirm ? _prompts.confirm(*this) : confirmSave();
    // self is tested first because the editor may have been destroyed while the confirmation was
    // open, and the next steps use its members.
    if (!self || !confirmed) {
        return false;
    }
    // 4. From here one save runs; the state read below is the confirmed one.
    setSaving(true);
    syncPaymentTax();
    // Read once here and reused for the feedback at the end, when the cleanup has already run and
    // the editor may be in another state.
    const bool quote = isPriceQuoteFlow();
    InvoiceSavePlan::Input in;
    in.isSale = isSale();
    in.quoteSave = quote;
    in.editingId = _editingInvoiceId;
    in.lines = _book.toInvoiceLineInputs();
    in.partnerId = _selectedPartnerId;
    in.partnerCaption = selectedPartnerDisplayName();
    // The day on the screen at the time of saving; an edit whose day was
    // left alone keeps its stored time.
    in.invoiceDate = _editingInvoiceDate && _editingInvoiceDate->date() == _invoiceDate
                         ? *_editingInvoiceDate
                         : QDateTime(_invoiceDate, QTime::currentTime());
    // A purchase leaves the price list unset, even if one is still selected in the editor.
    if (isSale()) {
        in.priceListId = _selectedPriceListId;
    }
    in.warehouseId = _selectedWarehouseId;
    // The ticked ids are matched against the loaded tax catalogue. With no match the JSON field
    // keeps its default rather than receiving an encoded empty list.
    const QList<InvoiceAppliedTax> applied = InvoiceAppliedTaxesCodec::selectedFromCatalog(
        InvoiceTaxSelection::catalogue(_taxes), _selectedTaxIds);
    if (!applied.isEmpty()) {
        in.appliedTaxesJson = InvoiceAppliedTaxesCodec::encode(applied);
    }
    in.allowCreditLimitOverride = _creditLimitOverride;
    // From here the steps take amounts, kind and edited id from the plan, so what is asked and
    // what is written rest on the same input.
    const InvoiceSavePlan plan = InvoiceSavePlan::build(in, _payment, _config.uiPrefs);

    // 5. What a new invoice's cheque, wallet and card parts need, in this
    // order; a cancelled dialog saves nothing.
    InvoiceSavePlan::Captures captures;
    const QString caption = in.partnerCaption;
    // Each capture asked in turn; closing one saves nothing.
    const auto take = [&](auto& slot, auto&& prompt) {
        // Returns true to continue. If the editor was destroyed while the dialog was open, it
        // leaves without touching members; on a cancelled dialog the slot is empty, and the saving
        // state is switched off so the cashier can try again.
        slot = prompt();
        if (!self) {
            return false;
        }
        if (!slot) {
            setSaving(false);
            return false;
        }
        return true;
    };
    // The take call runs only if the plan asks for a cheque; otherwise the step is skipped and its
    // slot stays empty. An invoice with just cheque and card parts therefore opens two dialogs,
    // cheque first, and cancelling the card dialog also drops the cheque details already entered.
    if (plan.asksCheque() && !take(captures.cheque, [&] {
            // The lookup keys are the plan's own: the cheque part is found under "check", and the
            // card part further down under "bank".
            const double amount = plan.amountFor(QStringLiteral("check"));
            return _prompts.cheque ? _prompts.cheque(amount)
                                   : ChequeCaptureDialog::showChequeCaptureDialog(_service, this, caption, isSale(),
                                                                                  amount);
        })) {
        return false;
    }
    if (plan.asksWallet() && !take(captures.wallet, [&] {
            const double amount = plan.amountFor(QStringLiteral("wallet"));
            return _prompts.wallet ? _prompts.wallet(amount)
                                   : InstrumentCaptureDialog::showWalletCaptureDialog(this, _service, isSale(), caption,
                                                                                      amount);
        })) {
        return false;
    }
    if (plan.asksCard() && !take(captures.card, [&] {
            const double amount = plan.amountFor(QStringLiteral("bank"));
            return _prompts.card ? _prompts.card(amount)
                                 : InstrumentCaptureDialog::showCardCaptureDialog(this, _service, isSale(), caption,
                                                                                  amount);
        })) {
        return false;
    }

    // 6. The document.
    InvoicingService& invoicing = _service.invoicing();
    QString id;
    try {
        // Four ways to write: a quote or an invoice, each new or edited. A new document gets its
        // id from the service, while an edited one keeps its own, so id is set on each path that
        // does not throw.
        if (plan.kind() == InvoiceSavePlan::Kind::quote) {
            if (plan.isNew()) {
                id = invoicing.createPriceQuote(plan.quote());
            } else {
                invoicing.updatePriceQuote(*plan.editingId(), plan.quote());
                id = *plan.editingId();
            }
        } else if (plan.isNew()) {
            // A copy, because the settlement callback is added to it and the plan itself stays
            // unchanged.
            InvoiceCreateInput input = plan.invoice();
            if (plan.needsSettlement()) {
                // The cheque, card or wallet record is written with the
                // invoice, in its transaction.
                BankingService& banking = _service.banking();
                // The settlement needs the new invoice's id, which does not exist before the
                // service creates it, hence a callback. It refers to the local plan and captures,
                // so it has to run before createSale or createPurchase returns and must not be
                // stored for later.
                input.completeInTransaction = [&banking, &plan, &captures](const QString& newId) {
                    banking.attachInvoiceSettlement(plan.settlementFor(newId, captures));
                };
            }
            id = isSale() ? invoicing.createSale(input) : invoicing.createPurchase(input);
        } else {
            if (isSale()) {
                invoicing.updateSaleInvoice(*plan.editingId(), plan.invoice());
            } else {
                invoicing.updatePurchaseInvoice(*plan.editingId(), plan.invoice());
            }
            id = *plan.editingId();
        }
    } catch (const std::exception& e) {
        // The cleanup is skipped on this path, so the lines and the payment stay in the editor for
        // another attempt.
        if (self) {
            showNotice(L::invoicePostingUserMessage(UserErrorText::of(e)));
            setSaving(false);
        }
        return false;
    }

    // 7. The document is saved: whatever fails from here on is a warning,
    // and the editor moves on to the next invoice either way.
    QStringList warnings;
    try {
        invoicing.persistInvoiceAppliedTaxes(plan.appliedTaxesJson(), id, isSale());
    } catch (const std::exception& e) {
        // Kept for the snack bar at the end instead of being thrown: the document exists already,
        // and reporting a failed save would invite the cashier to save it twice.
        warnings << L::txInvoiceSavedTaxesNotStored(UserErrorText::of(e));
    }
    if (!self) {
        return true;
    }
    // Total and partner are taken before afterInvoiceSavedCleanup, which readies the editor for
    // the next invoice; the feedback still needs the values of the saved one.
    const double savedTotal = _payment.grandTotal();
    const std::optional<QString> savedPartnerId = _selectedPartnerId;
    QString number = QStringLiteral("-");
    try {
        number = invoicing.invoiceDisplayNumber(id, isSale());
    } catch (const std::exception& e) {
        // The number is for display only, so a failed lookup leaves the "-" set above and the save
        // goes on.
        qWarning().noquote() << "InvoiceEditorScreen display number:" << UserErrorText::of(e);
    }
    setSaving(false);
    afterInvoiceSavedCleanup();
    reloadProductsWithWarehouseStock();
    if (_config.onAfterMutation) {
        // Has its own try because an exception here would reach saveInvoice and appear as an error
        // notice, although the invoice is stored.
        try {
            _config.onAfterMutation();
        } catch (const std::exception& e) {
            qWarning().noquote() << "InvoiceEditorScreen after save:" << UserErrorText::of(e);
        }
    }
    // The callback is outside code and may close the editor, so self is tested again before the
    // signal and the feedback. The result is still true because the document was written.
    if (!self) {
        return true;
    }
    Q_EMIT invoiceSaved(id);
    if (!warnings.isEmpty()) {
        SnackBar::show(this, warnings.join(QLatin1Char('\n')), SnackBar::Kind::Error);
    }
    presentSavedFeedback(id, number, savedTotal, savedPartnerId, quote);
    return true;
}

// Turns a saved quote into a sale without going through builtInSave: it reads the quote's total
// and customer, converts it, and then does the same follow-up of stock reload, callback, signal
// and feedback. The result dialog of a saved quote leads here.
void InvoiceEditorScreen::issueSaleFromPriceQuote(const QString& quoteId) {
    QPointer<InvoiceEditorScreen> self(this);
    try {
        const auto header = _service.invoicing().invoiceHeaderById(quoteId, true);
        if (!self) {
            return;
        }
        const double total =
            header ? InvoiceAmounts::storedNumber(header->value(QStringLiteral("total")), 0) : 0.0;
        // Stays empty when the quote's customerId is missing or blank; "  " is trimmed to nothing
        // and counts as no customer.
        std::optional<QString> customer;
        if (header) {
            const QString c = header->value(QStringLiteral("customerId")).toString().trimmed();
            if (!c.isEmpty()) {
                customer = c;
            }
        }
        setSaving(true);
        const QString saleId = _service.invoicing().convertPriceQuoteToSale(
            customer, quoteId, _config.uiPrefs.recordsCashBoxForPaymentType(QStringLiteral("cash")), total);
        if (!self) {
            return;
        }
        setSaving(false);
        // Reached only after the conversion succeeded. If it throws, the outer catch shows the
        // error and the editor stays in quote mode.
        setPriceQuoteMode(false);
        flushActiveDraft();
        reloadProductsWithWarehouseStock();
        if (_config.onAfterMutation) {
            // The sale exists by now, so a failing callback is logged here and kept from the outer
            // catch, which would skip the signal and the feedback.
            try {
                _config.onAfterMutation();
            } catch (const std::exception& e) {
                qWarning().noquote() << "InvoiceEditorScreen after issue:" << UserErrorText::of(e);
            }
        }
        if (!self) {
            return;
        }
        QString number = QStringLiteral("-");
        try {
            number = _service.invoicing().invoiceDisplayNumber(saleId, true);
        } catch (const std::exception& e) {
            SwallowedFailure::log("the saved invoice's number (shown as -)", e);
        }
        Q_EMIT invoiceSaved(saleId);
        // Passing false for priceQuote means the dialog for the new sale is not connected to issue
        // another one.
        presentSavedFeedback(saleId, number, total, customer, false);
    } catch (const std::exception& e) {
        if (self) {
            showNotice(UserErrorText::of(e), true);
            setSaving(false);
        }
    }
}

// A preference chooses between a short notice with number and total, and the result dialog. The
// dialog is opened without waiting, so this returns while it is still on screen.
void InvoiceEditorScreen::presentSavedFeedback(const QString& id, const QString& displayCode, double total,
                                               const std::optional<QString>& partnerId, bool priceQuote) {
    const QString money = _money.format(total);
    if (!_config.uiPrefs.showInvoicePreviewAfterSave()) {
        showNotice(L::txInvoiceSavedSnackWithTotal(displayCode, money));
        return;
    }
    InvoiceSavedResultActions::Saved saved;
    saved.id = id;
    saved.displayCode = displayCode;
    saved.totalText = money;
    saved.partnerId = partnerId;
    saved.sale = isSale();
    saved.priceQuote = priceQuote;
    QPointer<InvoiceEditorScreen> self(this);
    InvoiceSavedResultDialog* dialog =
        InvoiceSavedResultActions::makeDialog(this, _service, saved, [self](const std::exception& e) {
            // This runs whenever an action of the dialog fails, long after this method has
            // returned, hence the check that the editor still exists.
            if (self) {
                self->showNotice(UserErrorText::of(e), true);
            }
        });
    if (priceQuote) {
        connect(dialog, &InvoiceSavedResultDialog::issueSaleRequested, this, [this, id] {
            // The zero timer lets the dialog's signal handling finish before the conversion
            // starts, which itself opens another result dialog. With this as context, the call is
            // dropped if the editor is destroyed first.
            QTimer::singleShot(0, this, [this, id] { issueSaleFromPriceQuote(id); });
        });
    }
    _lastResultDialog = dialog;
    dialog->open();
}

// Returns true when the caller may leave now. That holds while loading, when no open draft has
// content, and after the user chose to discard.
bool InvoiceEditorScreen::requestLeave() {
    if (_loading) {
        return true;
    }
    // Flushed first, so that the content check below also sees what is on the screen.
    flushActiveDraft();
    if (!anyOpenDraftHasContent()) {
        return true;
    }
    QPointer<InvoiceEditorScreen> self(this);
    const InvoiceLeaveDialog::Answer answer = InvoiceLeaveDialog::ask(this);
    if (!self) {
        return false;
    }
    switch (answer) {
    case InvoiceLeaveDialog::Answer::discard:
        // Discarding clears the stored drafts as well as the lines on screen. The partner id is
        // reset before syncPartnerFieldFromSelection, which fills the field from that id.
        _drafts.clearAll();
        _book.setLines({});
        _editingInvoiceId.reset();
        _selectedPartnerId.reset();
        syncPartnerFieldFromSelection();
        _customerCreditSnapshot.reset();
        return true;
    case InvoiceLeaveDialog::Answer::save:
        saveInvoice();
        // Leaving is refused even if the save succeeds, because saveInvoice reports no result and
        // may leave a result dialog open. The user has to ask to leave again.
        return false;
    default:
        return false;
    }
}
