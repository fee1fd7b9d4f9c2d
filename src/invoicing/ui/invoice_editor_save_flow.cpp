// The invoice editor's save: the checks in their order, the cashier's
// confirmation, the capture dialogs a new invoice's cheque, wallet and card
// parts need, the document written, the feedback afterwards, a sale issued
// from a saved quote.
#include "invoicing/ui/invoice_editor_save_flow.h"

#include "banking/banking_service.h"
#include "domain/accounting_service.h"
#include "foundation/invoice_applied_taxes_codec.h"
#include "foundation/swallowed_failure.h"
#include "invoicing/invoice_amounts.h"
#include "invoicing/invoice_save_plan.h"
#include "invoicing/invoice_tax_selection.h"
#include "invoicing/invoicing_service.h"
#include "invoicing/ui/invoice_editor_drafts.h"
#include "invoicing/ui/invoice_editor_host.h"
#include "invoicing/ui/invoice_editor_loader.h"
#include "invoicing/ui/invoice_editor_partner_bar.h"
#include "invoicing/ui/invoice_editor_state.h"
#include "invoicing/ui/invoice_editor_totals.h"
#include "banking/ui/cheque_capture_dialog.h"
#include "banking/ui/instrument_capture_dialog.h"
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
#include <memory>

using L = AppLocalizations;

namespace {
// The wallet or card capture over the editor's page. A cancel, or a kind
// without an active account (after a notice), is told as none, which ends
// the save.
template <typename Taken>
void askInstrument(AccountingService& service, QWidget* parent, FinanceAccountKind kind, bool incoming,
                   const QString& caption, double amount, const Taken& taken) {
    // Both callbacks hold their own copy of taken, because the dialog can answer after this
    // function has returned. A pick and a cancel both arrive as one optional, so the caller
    // handles dialogs and preset prompts the same way.
    InstrumentCaptureDialog::openInstrumentCapture(
        parent, service, kind, incoming, caption, amount,
        [taken](const FinanceInstrumentPick& pick) { taken(std::optional<FinanceInstrumentPick>(pick)); },
        [taken] { taken(std::optional<FinanceInstrumentPick>()); });
}
} // namespace

// All six collaborators are kept as references and must outlive the flow, including any dialog
// callback that still reaches it.
InvoiceEditorSaveFlow::InvoiceEditorSaveFlow(AccountingService& service, InvoiceEditorState& state,
                                             InvoiceEditorParts& parts, InvoiceEditorHost& host,
                                             InvoiceEditorLoader& loader, InvoiceEditorDrafts& drafts)
    : _service(service), _state(state), _parts(parts), _host(host), _loader(loader), _drafts(drafts) {}

// Set only when presentSavedFeedback makes a dialog; a save answered with a notice leaves the
// earlier value in place.
InvoiceSavedResultDialog* InvoiceEditorSaveFlow::lastResultDialog() const {
    return _lastResultDialog.data();
}

// Starts a save and may return long before it ends, since each question answers through a
// callback. The steps run beginSave, saveConfirmed, askCaptures, writeConfirmed. _saveFlowActive
// spans them all, while _saving is set only from the confirmation to the write.
void InvoiceEditorSaveFlow::saveInvoice() {
    if (_saving || _saveFlowActive || _state.loading) {
        return;
    }
    // Counted after the guard, so a press refused during a running save does not add to it.
    ++_saveRuns;
    QPointer<InvoiceEditorSaveFlow> self(this);
    if (_saveHook) {
        // The hook replaces the whole flow: no checks, questions or feedback run, and
        // _saveFlowActive is not touched.
        setSaving(true);
        try {
            _saveHook();
        } catch (const std::exception& e) {
            if (self) {
                _host.showNotice(UserErrorText::of(e), true);
            }
        }
        // The hook may destroy this object, so members are used again only after the pointer has
        // been tested.
        if (self) {
            setSaving(false);
        }
        return;
    }
    // Until the save has ended, through its questions, no second one starts.
    _saveFlowActive = true;
    runStep([this] { beginSave(); });
}

// Runs one stage so that an exception ends the save with a notice and both flags released. Stages
// started from a dialog's callback need their own call, because the one around beginSave has
// returned by then.
void InvoiceEditorSaveFlow::runStep(const std::function<void()>& step) {
    QPointer<InvoiceEditorSaveFlow> self(this);
    try {
        step();
    } catch (const std::exception& e) {
        if (self) {
            _host.showNotice(UserErrorText::of(e), true);
            setSaving(false);
            endSave();
        }
    }
}

// Every way out of a started save has to come through here, or the guard in saveInvoice would
// refuse all later ones.
void InvoiceEditorSaveFlow::endSave() { _saveFlowActive = false; }

void InvoiceEditorSaveFlow::setSaving(bool on) {
    _saving = on;
    // Refreshed after the flag has changed, so the button is drawn from the new value.
    _host.refreshSaveButton();
}

// Built afresh from the state and preferences for each check, so the checks repeated from the
// confirmation dialog use the values of that moment.
InvoiceSaveValidation::Rules InvoiceEditorSaveFlow::saveRules() const {
    InvoiceSaveValidation::Rules rules;
    rules.side = _state.side();
    rules.quoteSave = _state.isPriceQuoteFlow();
    rules.editing = _state.editingInvoiceId.has_value();
    rules.allowCreditSales = _state.config.uiPrefs.allowCreditSales();
    rules.preventSaleWhenOutOfStock = _state.config.uiPrefs.preventSaleWhenOutOfStock();
    rules.allowSellBelowCost = _state.config.uiPrefs.allowSellBelowCost();
    return rules;
}

// Returns the message to show, or none when the save may go on. Both beginSave and the
// confirmation dialog call it, so the same rules hold before and during the question.
std::optional<QString> InvoiceEditorSaveFlow::validateForSave() const {
    return InvoiceSaveValidation::validate(
        saveRules(), _state.book.lines(), [this](const QString& id) { return _state.rows.row(id); },
        _state.payment, _parts.partner->selectedId());
}

void InvoiceEditorSaveFlow::confirmSave(std::function<void(bool confirmed)> answered) {
    if (_state.isPriceQuoteFlow()) {
        // A quote gets a plain question; the payment, credit and tax scope below is built for
        // invoices only.
        PriceQuoteSaveQuestion::ask(&_host.page(), std::move(answered));
        return;
    }
    const bool partnerSelected =
        _parts.partner->hasNamedPartner();
    SaveInvoiceConfirmScope scope;
    scope.side = _state.side();
    // Purchases may always be deferred; a sale may only when credit sales are allowed.
    scope.allowDeferredPayment =
        _state.side() == DocumentSide::Purchase || _state.config.uiPrefs.allowCreditSales();
    scope.allowBalanceActions = _state.config.uiPrefs.allowAddBalanceFromTransaction();
    // The dialog gets the editor's own payment and not a copy, so saveConfirmed reads it as it
    // stands when the answer comes.
    scope.payment = &_state.payment;
    scope.invoiceLineCount = _state.book.count();
    scope.partnerCaption = _parts.partner->selectedDisplayName();
    scope.partnerSelected = partnerSelected;
    if (partnerSelected) {
        try {
            // A new invoice passes an empty id. The balance only informs the cashier: if it can't
            // be read, the failure is logged, the value stays unset and the question is still
            // asked.
            scope.previousPartnerBalance = _service.partners().balances().partnerPreviousBalanceDue(
                _state.editingInvoiceId.value_or(QString()), _state.side() == DocumentSide::Sale,
                *_parts.partner->selectedId());
        } catch (const std::exception& e) {
            qWarning().noquote() << "InvoiceEditorScreen previous balance:" << UserErrorText::of(e);
        }
    }
    if (_state.side() == DocumentSide::Sale && partnerSelected) {
        // Partner and invoice id are copied for the callback, while the amount is read from the
        // payment at each call, so the credit status follows changes made in the dialog. A failed
        // check gives none and does not end the save.
        const QString partner = *_parts.partner->selectedId();
        const std::optional<QString> editing = _state.editingInvoiceId;
        scope.refreshCredit = [this, partner, editing]() -> std::optional<CustomerCreditStatus> {
            try {
                return _service.invoicing().evaluateCustomerCreditForSale(
                    partner, editing, _state.payment.currentSaleArAmount());
            } catch (const std::exception& e) {
                qWarning().noquote() << "InvoiceEditorScreen credit:" << UserErrorText::of(e);
                return std::nullopt;
            }
        };
    }
    scope.taxes = _parts.totals->taxes();
    // The list of taxes is taken once, but ticks and the combined percent are read live. A change
    // goes through the host, so the editor and the dialog work on the same selection.
    scope.taxTicked = [this](const QString& id) { return _parts.totals->selectedTaxIds().contains(id); };
    scope.setTaxTicked = [this](const QString& id, bool on) { _host.setTaxSelected(id, on); };
    scope.taxPercent = [this] { return _parts.totals->combinedTaxPercent(); };
    scope.validateForSave = [this] { return validateForSave(); };
    scope.checkBelowCost = [this] {
        // The same test as in beginSave, made again because the dialog can call it at a later
        // moment; returning false tells it that a line is below cost.
        const auto below = InvoiceSaveValidation::firstBelowCostViolation(
            saveRules(), _state.book.lines(), [this](const QString& id) { return _state.rows.row(id); });
        if (!below) {
            return true;
        }
        if (_prompts.belowCost) {
            _prompts.belowCost(*below);
        } else {
            // The active modal widget is the parent, so the message opens over the confirmation
            // and not behind it.
            SellBelowCostDialog::showSellBelowCostBlockedDialog(
                QApplication::activeModalWidget(), below->productName, below->costPrice, below->unitPrice);
        }
        return false;
    };
    scope.setCreditLimitOverride = [this](bool on) { _creditLimitOverride = on; };
    scope.money = _state.money;
    // Cleared before each invoice confirmation, so an override granted for one save does not carry
    // over to the next.
    _creditLimitOverride = false;
    SaveInvoiceConfirmDialog::showSaveInvoiceConfirmDialog(&_host.page(), std::move(scope), std::move(answered));
}

void InvoiceEditorSaveFlow::beginSave() {
    QPointer<InvoiceEditorSaveFlow> self(this);
    // The active draft is flushed first and the tax is then synced into the payment, so the checks
    // below judge current lines and totals.
    _host.flushActiveDraft();
    _parts.totals->syncPaymentTax();
    const InvoiceSaveValidation::Rules rules = saveRules();
    const auto rowOf = [this](const QString& id) { return _state.rows.row(id); };
    // 1. Below cost: its own blocking dialog, before anything else.
    if (const auto below =
            InvoiceSaveValidation::firstBelowCostViolation(rules, _state.book.lines(), rowOf)) {
        if (_prompts.belowCost) {
            _prompts.belowCost(*below);
        } else {
            SellBelowCostDialog::showSellBelowCostBlockedDialog(&_host.page(), below->productName,
                                                                below->costPrice, below->unitPrice);
        }
        // The prompt or the notice may end this object's life, so the pointer is tested before the
        // save is ended.
        if (self) {
            endSave();
        }
        return;
    }
    // 2. The rules, first failing one wins.
    if (const std::optional<QString> message = validateForSave()) {
        _host.showNotice(*message, true);
        if (self) {
            endSave();
        }
        return;
    }
    // 3. The cashier's confirmation; Back or a closed dialog saves nothing.
    const auto answered = [self](bool confirmed) {
        // One answer per question: a save that has ended takes none.
        if (!self || !self->_saveFlowActive) {
            return;
        }
        if (!confirmed) {
            self->endSave();
            return;
        }
        // With a dialog this runs after beginSave has returned, so the confirmed stage gets its
        // own runStep to catch what it throws.
        self->runStep([self] { self->saveConfirmed(); });
    };
    if (_confirm) {
        // A preset answer is taken at once, within the same call; the dialog calls the same
        // function later.
        answered(_confirm());
    } else {
        confirmSave(answered);
    }
}

void InvoiceEditorSaveFlow::saveConfirmed() {
    // 4. From here one save runs; the state read below is the confirmed one.
    setSaving(true);
    // Synced a second time because taxes can be ticked in the confirmation dialog after beginSave
    // did it.
    _parts.totals->syncPaymentTax();
    const bool quote = _state.isPriceQuoteFlow();
    InvoiceSavePlan::Input in;
    in.side = _state.side();
    in.quoteSave = quote;
    in.editingId = _state.editingInvoiceId;
    in.lines = _state.book.toInvoiceLineInputs();
    in.partnerId = _parts.partner->selectedId();
    in.partnerCaption = _parts.partner->selectedDisplayName();
    // The day on the screen at the time of saving; an edit whose day was
    // left alone keeps its stored time.
    in.invoiceDate =
        _state.editingInvoiceDate && _state.editingInvoiceDate->date() == _state.invoiceDate
            ? *_state.editingInvoiceDate
            : QDateTime(_state.invoiceDate, QTime::currentTime());
    if (_state.side() == DocumentSide::Sale) {
        // Only a sale carries a price list; for a purchase the field stays unset even if one is
        // selected.
        in.priceListId = _state.selectedPriceListId;
    }
    in.warehouseId = _state.selectedWarehouseId;
    // Only ticked taxes found in the catalogue are stored. With none, the field stays unset and no
    // empty list is written.
    const QList<InvoiceAppliedTax> applied = InvoiceAppliedTaxesCodec::selectedFromCatalog(
        InvoiceTaxSelection::catalogue(_parts.totals->taxes()), _parts.totals->selectedTaxIds());
    if (!applied.isEmpty()) {
        in.appliedTaxesJson = InvoiceAppliedTaxesCodec::encode(applied);
    }
    in.allowCreditLimitOverride = _creditLimitOverride;
    // Shared ownership keeps the plan and the captures alive between dialogs, since each callback
    // outlives the call that opened it. The plan is built once here, and the later steps all work
    // from it.
    auto run = std::make_shared<ConfirmedSave>(ConfirmedSave{
        InvoiceSavePlan::build(in, _state.payment, _state.config.uiPrefs), {}, in.partnerCaption, quote});
    askCaptures(run, CaptureStep::cheque);
}

void InvoiceEditorSaveFlow::askCaptures(const std::shared_ptr<ConfirmedSave>& run, CaptureStep step) {
    // 5. What a new invoice's cheque, wallet and card parts need, in this
    // order, each asked once the one before was answered; a cancelled
    // dialog saves nothing.
    QPointer<InvoiceEditorSaveFlow> self(this);
    const bool sale = _state.side() == DocumentSide::Sale;
    const InvoiceSavePlan& plan = run->plan;
    // Keeps what was taken and asks the next, or ends the save.
    const auto taking = [self, run](auto slot, CaptureStep then) {
        // Makes the answer handler for one dialog. A cheque, for example, is stored in
        // captures.cheque and askCaptures then runs again from the wallet step. No answer releases
        // both flags, and nothing has been written by then.
        return [self, run, slot, then](auto taken) {
            if (!self) {
                return;
            }
            if (!taken) {
                self->setSaving(false);
                self->endSave();
                return;
            }
            run->captures.*slot = std::move(taken);
            // The handler can run from a dialog's callback, outside any earlier runStep, so the
            // next step is wrapped again.
            self->runStep([self, run, then] { self->askCaptures(run, then); });
        };
    };
    using Captures = InvoiceSavePlan::Captures;
    if (step == CaptureStep::cheque && plan.asksCheque()) {
        const double amount = plan.amountFor(PaymentKind::Check);
        auto taken = taking(&Captures::cheque, CaptureStep::wallet);
        // A preset prompt stands in for the dialog and answers at once, through the same handler.
        if (_prompts.cheque) {
            taken(_prompts.cheque(amount));
        } else {
            // A cancel is told as none, which ends the save.
            ChequeCaptureDialog::openChequeCaptureDialog(
                _service, &_host.page(), run->caption, sale, amount,
                [taken](const ChequeDraft& draft) { taken(std::optional<ChequeDraft>(draft)); },
                [taken] { taken(std::optional<ChequeDraft>()); });
        }
        // The handler starts the next step, so going on from here would write the invoice before
        // the cheque was answered.
        return;
    }
    // The comparison needs the steps to be ordered cheque, wallet, card, done. A plan with only a
    // card part enters at cheque, passes this test's first half, finds no wallet and reaches the
    // card. After a wallet answer the step is card, so the wallet is not asked twice.
    if (step <= CaptureStep::wallet && plan.asksWallet()) {
        const double amount = plan.amountFor(PaymentKind::Wallet);
        auto taken = taking(&Captures::wallet, CaptureStep::card);
        if (_prompts.wallet) {
            taken(_prompts.wallet(amount));
        } else {
            askInstrument(_service, &_host.page(), FinanceAccountKind::Wallet, sale, run->caption, amount, taken);
        }
        return;
    }
    if (step <= CaptureStep::card && plan.asksCard()) {
        const double amount = plan.amountFor(PaymentKind::Bank);
        auto taken = taking(&Captures::card, CaptureStep::done);
        if (_prompts.card) {
            taken(_prompts.card(amount));
        } else {
            askInstrument(_service, &_host.page(), FinanceAccountKind::Card, sale, run->caption, amount, taken);
        }
        return;
    }
    // Reached when nothing is left to ask; a payment without cheque, wallet or card parts gets
    // here on the first call.
    writeConfirmed(*run);
}

void InvoiceEditorSaveFlow::writeConfirmed(const ConfirmedSave& run) {
    QPointer<InvoiceEditorSaveFlow> self(this);
    const InvoiceSavePlan& plan = run.plan;
    const bool quote = run.quote;
    // 6. The document.
    InvoicingService& invoicing = _service.invoicing();
    QString id;
    // A new invoice comes back with its number and stored total.
    std::optional<InvoiceCreated> created;
    try {
        // Quotes and invoices each split into new and edited. An edit keeps its own id, while a
        // new document takes the id the service returns.
        if (plan.kind() == InvoiceSavePlan::Kind::quote) {
            if (plan.isNew()) {
                id = invoicing.createPriceQuote(plan.quote());
            } else {
                invoicing.updatePriceQuote(*plan.editingId(), plan.quote());
                id = *plan.editingId();
            }
        } else if (plan.isNew()) {
            // A copy, so the settlement can be added without changing the plan. Edits take no
            // settlement, which matches the captures being asked for new invoices only.
            InvoiceCreateInput input = plan.invoice();
            if (plan.needsSettlement()) {
                // The cheque, card or wallet of the payment: the service
                // writes its record with the invoice, in its transaction.
                input.settlement = plan.settlementFor(run.captures);
            }
            created = _state.side() == DocumentSide::Sale ? invoicing.createSale(input)
                                                          : invoicing.createPurchase(input);
            id = created->invoiceId;
        } else {
            if (_state.side() == DocumentSide::Sale) {
                invoicing.updateSaleInvoice(*plan.editingId(), plan.invoice());
            } else {
                invoicing.updatePurchaseInvoice(*plan.editingId(), plan.invoice());
            }
            id = *plan.editingId();
        }
    } catch (const std::exception& e) {
        if (self) {
            // A failed write ends the save here, before the cleanup, so the editor's content is
            // not cleared by this flow.
            _host.showNotice(L::invoicePostingUserMessage(UserErrorText::of(e)));
            setSaving(false);
            endSave();
        }
        return;
    }

    // 7. The document is saved: whatever fails from here on is a warning,
    // and the editor moves on to the next invoice either way.
    QStringList warnings;
    if (!self) {
        return;
    }
    // Total and partner are taken before the cleanup and reload below, so the feedback describes
    // the saved document and not what the editor holds afterwards. Edits and quotes have no
    // returned total and use the payment's.
    const double savedTotal = created ? created->amounts.grandTotal : _state.payment.grandTotal();
    const std::optional<QString> savedPartnerId = _parts.partner->selectedId();
    QString number = created ? created->displayNumber : QStringLiteral("-");
    if (!created) {
        try {
            // Only a new invoice already has its number. If the lookup fails, the dash stays and
            // the save still counts as done.
            number = invoicing.invoiceDisplayNumber(id, _state.side());
        } catch (const std::exception& e) {
            qWarning().noquote() << "InvoiceEditorScreen display number:" << UserErrorText::of(e);
        }
    }
    // The button is released here, yet _saveFlowActive stays set until endSave, so no new save can
    // start during the cleanup and reload.
    setSaving(false);
    _drafts.afterInvoiceSavedCleanup();
    _loader.reloadProductsWithWarehouseStock();
    if (_state.config.onAfterMutation) {
        // Caught on its own, or runStep would report a document already written as a failed save.
        try {
            _state.config.onAfterMutation();
        } catch (const std::exception& e) {
            qWarning().noquote() << "InvoiceEditorScreen after save:" << UserErrorText::of(e);
        }
    }
    // The callback belongs to the owner and may have closed the editor, so the pointer is tested
    // before members are used again.
    if (!self) {
        return;
    }
    _host.announceSaved(id);
    if (!warnings.isEmpty()) {
        SnackBar::show(&_host.page(), warnings.join(QLatin1Char('\n')), SnackBar::Kind::Error);
    }
    // Ended before the feedback, so an open result dialog does not block the next save.
    endSave();
    presentSavedFeedback(id, number, savedTotal, savedPartnerId, quote);
}

// Turns a saved quote into a sale without the checks and questions of saveInvoice. Only _saving is
// set, which is enough to make saveInvoice refuse while the conversion runs.
void InvoiceEditorSaveFlow::issueSaleFromPriceQuote(const QString& quoteId) {
    QPointer<InvoiceEditorSaveFlow> self(this);
    try {
        const auto header = _service.invoicing().invoiceHeaderById(quoteId, DocumentSide::Sale);
        if (!self) {
            return;
        }
        // Without a header the conversion is called with a total of 0 and no customer.
        const double total = header ? header->total : 0.0;
        const std::optional<QString> customer = header ? header->partnerId : std::nullopt;
        setSaving(true);
        const QString saleId = _service.invoicing().convertPriceQuoteToSale(
            customer, quoteId, _state.config.uiPrefs.recordsCashBoxFor(PaymentKind::Cash), total);
        if (!self) {
            return;
        }
        setSaving(false);
        // Quote mode is left only after the conversion succeeded; a failure jumps to the catch
        // below and leaves the mode as it was.
        _host.setPriceQuoteMode(false);
        _host.flushActiveDraft();
        _loader.reloadProductsWithWarehouseStock();
        if (_state.config.onAfterMutation) {
            // The sale exists by now, so a failing callback is only logged and the feedback still
            // follows.
            try {
                _state.config.onAfterMutation();
            } catch (const std::exception& e) {
                qWarning().noquote() << "InvoiceEditorScreen after issue:" << UserErrorText::of(e);
            }
        }
        if (!self) {
            return;
        }
        QString number = QStringLiteral("-");
        try {
            number = _service.invoicing().invoiceDisplayNumber(saleId, DocumentSide::Sale);
        } catch (const std::exception& e) {
            SwallowedFailure::log("the saved invoice's number (shown as -)", e);
        }
        _host.announceSaved(saleId);
        // The result is a sale, so false is passed and the dialog gets no handler for issuing it
        // again.
        presentSavedFeedback(saleId, number, total, customer, false);
    } catch (const std::exception& e) {
        if (self) {
            _host.showNotice(UserErrorText::of(e), true);
            // Reached also when the header read fails before the flag was set; clearing it then
            // changes nothing but refreshes the button.
            setSaving(false);
        }
    }
}

void InvoiceEditorSaveFlow::presentSavedFeedback(const QString& id, const QString& displayCode, double total,
                                                 const std::optional<QString>& partnerId, bool priceQuote) {
    const QString money = _state.money.format(total);
    // With the preview switched off, a notice with number and total is all the feedback, and no
    // dialog is made.
    if (!_state.config.uiPrefs.showInvoicePreviewAfterSave()) {
        _host.showNotice(L::txInvoiceSavedSnackWithTotal(displayCode, money));
        return;
    }
    InvoiceSavedResultActions::Saved saved;
    saved.id = id;
    saved.displayCode = displayCode;
    saved.totalText = money;
    saved.partnerId = partnerId;
    saved.side = _state.side();
    saved.priceQuote = priceQuote;
    QPointer<InvoiceEditorSaveFlow> self(this);
    InvoiceSavedResultDialog* dialog =
        InvoiceSavedResultActions::makeDialog(&_host.page(), _service, saved, [self](const std::exception& e) {
            // The dialog's actions can fail after the flow is gone, so the error is shown only
            // while it still exists.
            if (self) {
                self->_host.showNotice(UserErrorText::of(e), true);
            }
        });
    if (priceQuote) {
        // The zero timer lets the dialog's signal handler return to the event loop before the
        // conversion starts. With this as its context, the call is dropped if the flow is
        // destroyed first; the id is held by value.
        connect(dialog, &InvoiceSavedResultDialog::issueSaleRequested, this,
                [this, id] { QTimer::singleShot(0, this, [this, id] { issueSaleFromPriceQuote(id); }); });
    }
    _lastResultDialog = dialog;
    // open() returns at once, so the caller does not wait for the dialog to close.
    dialog->open();
}
