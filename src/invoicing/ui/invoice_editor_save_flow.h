#pragma once

#include "banking/cheque_draft.h"
#include "banking/finance_instrument_pick.h"
#include "invoicing/invoice_save_plan.h"
#include "invoicing/invoice_save_validation.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class AccountingService;
class InvoiceEditorDrafts;
class InvoiceEditorHost;
class InvoiceEditorLoader;
class InvoiceEditorScreen;
struct InvoiceEditorParts;
struct InvoiceEditorState;
class InvoiceSavedResultDialog;

// The invoice editor's save: the checks in their order, the cashier's
// confirmation, the capture dialogs a new invoice's cheque, wallet and card
// parts need, the document written, the feedback afterwards (the result
// dialog with the A4 preview, or a notice), and a sale issued from a saved
// quote. It works on the edited invoice's state and lives as long as the
// editor.
class InvoiceEditorSaveFlow : public QObject {
    Q_OBJECT
public:
    // The questions a save asks, each answered by its dialog unless given
    // here (tests answer them without modal dialogs).
    struct SavePrompts {
        std::function<void(const InvoiceSaveValidation::BelowCost&)> belowCost;
        // In place of the confirmation dialog, or the quote question; true
        // saves. The editor hands it itself.
        std::function<bool(InvoiceEditorScreen&)> confirm;
        std::function<std::optional<ChequeDraft>(double amount)> cheque;
        std::function<std::optional<FinanceInstrumentPick>(double amount)> wallet;
        std::function<std::optional<FinanceInstrumentPick>(double amount)> card;
    };

    InvoiceEditorSaveFlow(AccountingService& service, InvoiceEditorState& state, InvoiceEditorParts& parts,
                          InvoiceEditorHost& host, InvoiceEditorLoader& loader, InvoiceEditorDrafts& drafts);

    // F4 / Ctrl+Enter: runs the save hook (else the built-in save) once at a time.
    void saveInvoice();
    // The validation of the save as it stands, none when it may be saved.
    std::optional<QString> validateForSave() const;
    // A saved quote becomes a cash sale paid in full, with the same feedback.
    void issueSaleFromPriceQuote(const QString& quoteId);
    // Replaces the built-in save (which creates the invoice paid in cash);
    // returns true when the invoice was saved.
    void setSaveHook(std::function<bool()> hook) { _saveHook = std::move(hook); }
    // The prompts, with their confirmation bound to the editor.
    void setSavePrompts(SavePrompts prompts, std::function<bool()> confirm) {
        _prompts = std::move(prompts);
        _confirm = std::move(confirm);
    }
    const SavePrompts& prompts() const { return _prompts; }

    // Set from the confirmation until the save has ended.
    bool isSaving() const { return _saving; }
    int saveRuns() const { return _saveRuns; }
    // The result dialog of the last save, while it is open.
    InvoiceSavedResultDialog* lastResultDialog() const;

private:
    // A confirmed save on its way through the capture dialogs.
    struct ConfirmedSave {
        InvoiceSavePlan plan;
        InvoiceSavePlan::Captures captures;
        QString caption;
        bool quote = false;
    };
    enum class CaptureStep { cheque, wallet, card, done };

    // The steps of the built-in save, each run after the answer of the
    // question before it; a failure in one ends the save with a notice.
    void runStep(const std::function<void()>& step);
    void beginSave();
    void saveConfirmed();
    void askCaptures(const std::shared_ptr<ConfirmedSave>& run, CaptureStep step);
    void writeConfirmed(const ConfirmedSave& run);
    void endSave();
    InvoiceSaveValidation::Rules saveRules() const;
    // The confirmation dialog, or the quote question; `answered` runs once
    // it has closed.
    void confirmSave(std::function<void(bool confirmed)> answered);
    void setSaving(bool on);
    // After a save: the result dialog with the A4 preview, or a notice with
    // the total when the store turned the preview off.
    void presentSavedFeedback(const QString& id, const QString& displayCode, double total,
                              const std::optional<QString>& partnerId, bool priceQuote);

    AccountingService& _service;
    InvoiceEditorState& _state;
    InvoiceEditorParts& _parts;
    InvoiceEditorHost& _host;
    InvoiceEditorLoader& _loader;
    InvoiceEditorDrafts& _drafts;
    bool _saving = false;
    bool _saveFlowActive = false;
    bool _creditLimitOverride = false;
    SavePrompts _prompts;
    std::function<bool()> _confirm;
    int _saveRuns = 0;
    QPointer<InvoiceSavedResultDialog> _lastResultDialog;
    std::function<bool()> _saveHook;
};
