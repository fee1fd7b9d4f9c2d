/*
 * Holds the two fixed descriptions, sales and purchase, that let one set of return stages, queries
 * and effect builders serve both documents. The values are matched to the struct's members by
 * position, so both lists must follow the declaration order and change together. All but the first
 * are strings, so two swapped entries would still compile and show up only as wrong SQL, ids or
 * directions.
 */
#include "posting/returns/return_posting_kind.h"

// The object is built on the first call and each later call returns the same one, so holding the
// reference is fine.
const ReturnPostingKind& ReturnPostingKind::sales() {
    // The leading true selects the sales branch of buildAccounting. Goods come back "in" to stock
    // while the refund goes "out" of the cash box.
    static const ReturnPostingKind kind{true,
                                        QStringLiteral("sr"),
                                        QStringLiteral("sales_return"),
                                        QStringLiteral("salesReturns"),
                                        QStringLiteral("salesReturnItems"),
                                        QStringLiteral("customerId"),
                                        QStringLiteral("customer_id"),
                                        QStringLiteral("customers"),
                                        QStringLiteral("customer"),
                                        QStringLiteral("unitPrice"),
                                        QStringLiteral("unit_price"),
                                        QStringLiteral("sale_return"),
                                        QStringLiteral("in"),
                                        QStringLiteral("out"),
                                        QStringLiteral("salesInvoices"),
                                        QStringLiteral("salesInvoiceItems"),
                                        QStringLiteral("unitPrice"),
                                        QStringLiteral("sale"),
                                        QStringLiteral("مرتجع بيع نقدي")};
    return kind;
}

const ReturnPostingKind& ReturnPostingKind::purchase() {
    // The mirror of the sales entry: goods go "out", money comes "in", and unitCost stands where
    // sales has unitPrice. The "pr" prefix feeds the movement, ledger and cash ids, but
    // buildAccounting spells the same prefix out for its organization-scoped accounts, so a change
    // here would not reach those.
    static const ReturnPostingKind kind{false,
                                        QStringLiteral("pr"),
                                        QStringLiteral("purchase_return"),
                                        QStringLiteral("purchaseReturns"),
                                        QStringLiteral("purchaseReturnItems"),
                                        QStringLiteral("supplierId"),
                                        QStringLiteral("supplier_id"),
                                        QStringLiteral("suppliers"),
                                        QStringLiteral("supplier"),
                                        QStringLiteral("unitCost"),
                                        QStringLiteral("unit_cost"),
                                        QStringLiteral("purchase_return"),
                                        QStringLiteral("out"),
                                        QStringLiteral("in"),
                                        QStringLiteral("purchaseInvoices"),
                                        QStringLiteral("purchaseInvoiceItems"),
                                        QStringLiteral("unitCost"),
                                        QStringLiteral("purchase"),
                                        QStringLiteral("مرتجع شراء نقدي")};
    return kind;
}
