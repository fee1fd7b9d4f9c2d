#pragma once

#include <QString>

// Which document the invoice editor works on. A price quote is a sale whose
// document is a quote (it needs the quotes preference).
enum class InvoiceEditorMode { sale, purchase, quote };

// The editor's side of the trade: sale (quotes included) or purchase.
enum class TransactionMode { sale, purchase };

inline TransactionMode transactionModeOf(InvoiceEditorMode mode) {
    return mode == InvoiceEditorMode::purchase ? TransactionMode::purchase : TransactionMode::sale;
}

// "TransactionMode.sale" / "TransactionMode.purchase".
inline QString transactionModeText(TransactionMode mode) {
    return mode == TransactionMode::sale ? QStringLiteral("TransactionMode.sale")
                                         : QStringLiteral("TransactionMode.purchase");
}
