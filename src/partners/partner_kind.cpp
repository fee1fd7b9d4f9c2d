/*
 * Keeps one fixed description per partner kind, so that code shared by customers and suppliers can
 * take its table, column and reference names from data instead of branching. The walk-in names and
 * ids come from TransactionWalkInPartners.
 */
#include "partners/partner_kind.h"

#include "posting/transactions/transaction_walk_in_partners.h"

// The two descriptions are built on the first call and live until the program ends, so callers can
// hold the returned reference.
const PartnerKindInfo& PartnerKindInfo::of(PartnerKind kind) {
    // The values are matched to the fields by position, and nearly all are strings, so a field
    // moved or inserted in the struct without the same change in both lists would compile and put
    // names in the wrong place.
    static const PartnerKindInfo customer{PartnerKind::Customer,
                                          QStringLiteral("customers"),
                                          QStringLiteral("customerNumber"),
                                          QStringLiteral("customer"),
                                          QStringLiteral("salesInvoices"),
                                          QStringLiteral("customerId"),
                                          QStringLiteral("si"),
                                          QStringLiteral("salesInvoiceItems"),
                                          QStringLiteral("customerPayments"),
                                          QStringLiteral("customer_payment"),
                                          TransactionWalkInPartners::walkInCustomerName()};
    static const PartnerKindInfo supplier{PartnerKind::Supplier,
                                          QStringLiteral("suppliers"),
                                          QStringLiteral("supplierNumber"),
                                          QStringLiteral("supplier"),
                                          QStringLiteral("purchaseInvoices"),
                                          QStringLiteral("supplierId"),
                                          QStringLiteral("pi"),
                                          QStringLiteral("purchaseInvoiceItems"),
                                          QStringLiteral("supplierPayments"),
                                          QStringLiteral("supplier_payment"),
                                          TransactionWalkInPartners::walkInSupplierName()};
    return kind == PartnerKind::Customer ? customer : supplier;
}

// Worked out on each call because the id depends on the organization, unlike the walk-in name,
// which is stored.
QString PartnerKindInfo::walkInId(const QString& organizationId) const {
    return kind == PartnerKind::Customer ? TransactionWalkInPartners::walkInCustomerId(organizationId)
                                         : TransactionWalkInPartners::walkInSupplierId(organizationId);
}
