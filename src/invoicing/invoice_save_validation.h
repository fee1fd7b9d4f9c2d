#pragma once

#include "catalog/product_row.h"
#include "foundation/document_side.h"
#include "invoicing/invoice_line_draft.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class InvoicePaymentState;

// The checks a save of the invoice screen runs before it asks for
// confirmation, in their order; the first that fails gives the message the
// cashier sees. Also the below-cost rule, which the save runs first of all
// and answers with its own dialog.
class InvoiceSaveValidation {
public:
    struct Rules {
        DocumentSide side = DocumentSide::Sale;
        // A price quote is being saved (quotes allowed, quote mode on).
        bool quoteSave = false;
        // A saved document is being edited.
        bool editing = false;
        bool allowCreditSales = true;
        bool preventSaleWhenOutOfStock = false;
        bool allowSellBelowCost = false;
    };
    struct BelowCost {
        double costPrice = 0;
        QString productName;
        double unitPrice = 0;
    };
    using RowLookup = std::function<const ProductRow*(const QString& productId)>;

    // Sale mode (quotes too) without the store's leave to sell below cost:
    // the first line priced below its product's cost per base unit.
    static std::optional<BelowCost> firstBelowCostViolation(const Rules& rules,
                                                            const std::vector<InvoiceLineDraft>& lines,
                                                            const RowLookup& rowOf);
    // The first failing rule of an invoice (or of a quote when the rules
    // say quote), none when it may be saved.
    static std::optional<QString> validate(const Rules& rules, const std::vector<InvoiceLineDraft>& lines,
                                           const RowLookup& rowOf, const InvoicePaymentState& payment,
                                           const std::optional<QString>& partnerId);
    static std::optional<QString> validateQuote(const Rules& rules, const std::vector<InvoiceLineDraft>& lines,
                                                const RowLookup& rowOf, const InvoicePaymentState& payment);
};
