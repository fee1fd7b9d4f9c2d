#pragma once

#include "banking/cheque_draft.h"
#include "banking/finance_instrument_pick.h"
#include "banking/invoice_settlement_input.h"
#include "foundation/document_side.h"
#include "invoicing/invoice_create_input.h"
#include "invoicing/price_quote_input.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

class InvoicePaymentState;
class StoreUiPreferences;

// What one save of the invoice screen hands to the services, decided before
// anything is written: the kind of document, the create or update
// arguments, the amounts the cheque, wallet and card dialogs ask for, and
// the non-cash settlement of a new invoice once the capture dialogs have
// answered.
class InvoiceSavePlan {
public:
    enum class Kind { sale, purchase, quote };

    struct Input {
        DocumentSide side = DocumentSide::Sale;
        bool quoteSave = false;
        std::optional<QString> editingId;
        std::vector<InvoiceLineInput> lines;
        std::optional<QString> partnerId;
        QString partnerCaption;
        QDateTime invoiceDate;
        std::optional<QString> priceListId;
        std::optional<QString> warehouseId;
        std::optional<QString> appliedTaxesJson;
        bool allowCreditLimitOverride = false;
    };
    // The capture dialogs' answers (none where no dialog was asked).
    struct Captures {
        std::optional<ChequeDraft> cheque;
        std::optional<FinanceInstrumentPick> wallet;
        std::optional<FinanceInstrumentPick> card;
    };

    static InvoiceSavePlan build(const Input& input, const InvoicePaymentState& payment,
                                 const StoreUiPreferences& prefs);

    Kind kind() const { return _kind; }
    bool isNew() const { return !_editingId.has_value(); }
    const std::optional<QString>& editingId() const { return _editingId; }
    const std::optional<QString>& appliedTaxesJson() const { return _appliedTaxesJson; }
    // Sale and purchase: the arguments of create and update alike.
    const InvoiceCreateInput& invoice() const { return _invoice; }
    const PriceQuoteInput& quote() const { return _quote; }
    bool splitsInUse() const { return _splitsInUse; }

    // What a payment type T was paid with: the split rows of T, else paid
    // when the invoice's type is T.
    double amountFor(PaymentKind kind) const;
    // The capture dialogs a new invoice needs, in their order; none for an
    // edit or a quote.
    bool asksCheque() const;
    bool asksWallet() const;
    bool asksCard() const;
    // A new invoice paid (in part) by cheque, wallet or card.
    bool needsSettlement() const;
    InvoiceSettlementInput settlementFor(const Captures& captures) const;

private:
    Kind _kind = Kind::sale;
    std::optional<QString> _editingId;
    std::optional<QString> _appliedTaxesJson;
    InvoiceCreateInput _invoice;
    PriceQuoteInput _quote;
    bool _splitsInUse = false;
    QString _partnerCaption;
};
