/*
 * Holds the fixed values that set customer payments apart from supplier payments, and derives the
 * ids of a payment's ledger and cash rows. The shared payment code reads these values instead of
 * branching on the kind, so a difference between the two belongs here.
 */
#include "posting/payment/payment_posting_kind.h"

#include "posting/posting_ids.h"

const PaymentPostingKind& PaymentPostingKind::customer() {
    // Values are matched to the struct's fields by position. Most neighbours are strings, so a
    // swapped pair still compiles; keep the order of the declaration. The static object lives on
    // after the call, so callers may keep the reference.
    static const PaymentPostingKind kind{
        QStringLiteral("customer_payment"),
        QStringLiteral("customerPayments"),
        QStringLiteral("customerId"),
        "customer_id",
        QStringLiteral("customers"),
        QStringLiteral("customer"),
        QStringLiteral("in"),
        QStringLiteral("دفعة عميل"),
        QStringLiteral("تسديد دين عميل"),
        QStringLiteral("cp"),
        QStringLiteral("missing_customer"),
        QStringLiteral("customer_id is required for post"),
        QStringLiteral("customer_not_found"),
        QStringLiteral("Customer does not exist"),
        QStringLiteral("Customer payment must not have line items"),
    };
    return kind;
}

const PaymentPostingKind& PaymentPostingKind::supplier() {
    // Cash goes "out" here and "in" for customers, while the ledger row is minus the amount for
    // both kinds.
    static const PaymentPostingKind kind{
        QStringLiteral("supplier_payment"),
        QStringLiteral("supplierPayments"),
        QStringLiteral("supplierId"),
        "supplier_id",
        QStringLiteral("suppliers"),
        QStringLiteral("supplier"),
        QStringLiteral("out"),
        QStringLiteral("دفعة مورد"),
        QStringLiteral("سداد ذمة مورد"),
        QStringLiteral("sp"),
        QStringLiteral("missing_supplier"),
        QStringLiteral("supplier_id is required for post"),
        QStringLiteral("supplier_not_found"),
        QStringLiteral("Supplier does not exist"),
        QStringLiteral("Supplier payment must not have line items"),
    };
    return kind;
}

// The same payment gives the same id each time, which keeps a replay on the same row. For customer
// payment "77" the scoped name is "cp:77:ledger", and the cash row ends in "cash" instead.
QString PaymentPostingKind::ledgerEntryId(const QString& paymentId) const {
    return PostingIds::documentScopedId(idPrefix, paymentId, QStringLiteral("ledger"));
}

QString PaymentPostingKind::cashTransactionId(const QString& paymentId) const {
    return PostingIds::documentScopedId(idPrefix, paymentId, QStringLiteral("cash"));
}
