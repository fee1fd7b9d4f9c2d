/*
 * Writes a test shop's documents straight into the database tables, so a test decides each stored
 * figure itself. The methods take the connection from the scope the class holds, write a header
 * row under one organization and branch, and hand back the new id where other rows may need to
 * refer to it. A test therefore makes partners and products first, then passes their ids to
 * invoices, returns, ledger rows and movements. Nothing is derived from one table to another: a
 * sale adds no cash, ledger or stock row, and a test that needs those writes them with their own
 * calls.
 */
#include "support/report_test_shop.h"

#include "foundation/uuid_text.h"
#include "inventory/inventory_service.h"
#include "support/test_rows.h"

namespace {
const QString kOrg = CatalogTestScope::kOrg;
const QString kBranch = CatalogTestScope::kBranch;

// The schema keeps status and payment type NOT NULL: a status never set is
// the column's default, a payment type never set is stored empty.
QVariantMap invoiceRow(QVariantMap row, const QVariant& paymentType, const QVariant& status) {
    row.insert("paymentType", paymentType.isNull() ? QVariant(QStringLiteral("")) : paymentType);
    // The key is left out for a null status because only a column missing from the insert takes
    // its default; a null written out would break the NOT NULL rule.
    if (!status.isNull()) {
        row.insert("invoiceStatus", status);
    }
    return row;
}

// Gives cash and ledger rows an empty text where the caller left the reference out, so those
// columns are never handed a null string.
QString text(const QString& t) { return t.isNull() ? QStringLiteral("") : t; }
} // namespace

// The warehouse tables are made before any row is written, so the start-up
// back-fill never turns a product's own quantity into a stock row.
ReportTestShop::ReportTestShop() { defaultWarehouse(); }

// The sale price is set to twice the cost, so a cost of 10 sells at 20. The quantity goes into the
// product's own row only; quantities per warehouse need stock() as well.
QString ReportTestShop::product(const QString& name, double cost, double stockQty, bool frozen,
                                const QVariant& categoryId) {
    const QString id = UuidText::v4();
    QSqlDatabase d = db();
    TestRows::insert(d, "products",
                     {{"id", id}, {"organizationId", kOrg}, {"branchId", kBranch}, {"name", name}, {"costPrice", cost},
                      {"salePrice", cost * 2}, {"stockQty", stockQty}, {"isFrozen", frozen ? 1 : 0},
                      {"categoryId", categoryId}});
    return id;
}

QString ReportTestShop::category(const QString& name) {
    const QString id = UuidText::v4();
    QSqlDatabase d = db();
    TestRows::insert(d, "product_categories", {{"id", id}, {"organizationId", kOrg}, {"branchId", kBranch}, {"name", name}});
    return id;
}

QString ReportTestShop::customer(const QString& name) {
    const QString id = UuidText::v4();
    QSqlDatabase d = db();
    TestRows::insert(d, "customers", {{"id", id}, {"organizationId", kOrg}, {"branchId", kBranch}, {"name", name}});
    return id;
}

QString ReportTestShop::supplier(const QString& name) {
    const QString id = UuidText::v4();
    QSqlDatabase d = db();
    TestRows::insert(d, "suppliers", {{"id", id}, {"organizationId", kOrg}, {"branchId", kBranch}, {"name", name}});
    return id;
}

// The total and discount are stored as given and not worked out from the items, so a test has to
// pass figures that agree if its report needs them to. The header goes in before the items, which
// carry its id.
QString ReportTestShop::sale(const QString& date, double total, const QVariant& paymentType, const QVariant& status,
                             const QVariant& customerId, const QList<Item>& items, double discount,
                             const QVariant& warehouseId, const QVariant& invoiceNumber) {
    const QString id = UuidText::v4();
    QSqlDatabase d = db();
    TestRows::insert(d, "salesInvoices",
                     invoiceRow({{"id", id}, {"organizationId", kOrg}, {"branchId", kBranch}, {"invoiceDate", date},
                                 {"total", total}, {"customerId", customerId}, {"discountAmount", discount},
                                 {"warehouseId", warehouseId}, {"invoiceNumber", invoiceNumber}},
                                paymentType, status));
    for (const Item& it : items) {
        // The unit price is worked back from the line total: 3 pieces for 30 give 10. A quantity
        // of zero gives a price of 0, which avoids the division.
        TestRows::insert(d, "salesInvoiceItems",
                         {{"id", UuidText::v4()}, {"invoiceId", id}, {"productId", it.productId},
                          {"quantity", it.quantity}, {"lineTotal", it.lineTotal},
                          {"unitPrice", it.quantity != 0 ? it.lineTotal / it.quantity : 0.0}});
    }
    return id;
}

// Works as sale() does, with the same handling of a missing payment type or status, but its items
// are stored without a unit price.
QString ReportTestShop::purchase(const QString& date, double total, const QVariant& paymentType,
                                 const QVariant& status, const QVariant& supplierId, const QList<Item>& items) {
    const QString id = UuidText::v4();
    QSqlDatabase d = db();
    TestRows::insert(d, "purchaseInvoices",
                     invoiceRow({{"id", id}, {"organizationId", kOrg}, {"branchId", kBranch}, {"invoiceDate", date},
                                 {"total", total}, {"supplierId", supplierId}},
                                paymentType, status));
    for (const Item& it : items) {
        TestRows::insert(d, "purchaseInvoiceItems",
                         {{"id", UuidText::v4()}, {"invoiceId", id}, {"productId", it.productId},
                          {"quantity", it.quantity}, {"lineTotal", it.lineTotal}});
    }
    return id;
}

// Sales and purchases share this table, so the kind must name the side the invoice id comes from.
// The invoice itself is not touched, and the splits are not checked against its total.
void ReportTestShop::split(const QString& invoiceId, const QString& kind, const QString& paymentType, double amount) {
    QSqlDatabase d = db();
    TestRows::insert(d, "invoice_payment_splits",
                     {{"id", UuidText::v4()}, {"organizationId", kOrg}, {"branchId", kBranch}, {"invoiceKind", kind},
                      {"invoiceId", invoiceId}, {"paymentType", paymentType}, {"amount", amount}});
}

// A null status is written out as posted here, where the invoices leave it to the column's
// default.
QString ReportTestShop::salesReturn(const QString& date, double total, const QVariant& status,
                                    const QVariant& originalInvoiceId, const QList<Item>& items) {
    const QString id = UuidText::v4();
    QSqlDatabase d = db();
    TestRows::insert(d, "salesReturns",
                     {{"id", id}, {"organizationId", kOrg}, {"branchId", kBranch}, {"returnDate", date},
                      {"total", total}, {"returnStatus", status.isNull() ? QVariant("posted") : status},
                      {"originalInvoiceId", originalInvoiceId}});
    for (const Item& it : items) {
        TestRows::insert(d, "salesReturnItems",
                         {{"id", UuidText::v4()}, {"returnId", id}, {"productId", it.productId},
                          {"quantity", it.quantity}, {"lineTotal", it.lineTotal}});
    }
    return id;
}

// Writes the header alone, so a report that reads returned items finds none for it.
QString ReportTestShop::purchaseReturn(const QString& date, double total, const QVariant& status) {
    const QString id = UuidText::v4();
    QSqlDatabase d = db();
    TestRows::insert(d, "purchaseReturns",
                     {{"id", id}, {"organizationId", kOrg}, {"branchId", kBranch}, {"returnDate", date},
                      {"total", total}, {"returnStatus", status.isNull() ? QVariant("posted") : status}});
    return id;
}

void ReportTestShop::expense(const QString& date, double amount, const QString& title) {
    QSqlDatabase d = db();
    TestRows::insert(d, "expenses",
                     {{"id", UuidText::v4()}, {"organizationId", kOrg}, {"branchId", kBranch}, {"title", title},
                      {"amount", amount}, {"expenseDate", date}});
}

void ReportTestShop::cash(const QString& date, const QString& type, double amount, const QString& referenceType,
                          const QString& referenceId) {
    QSqlDatabase d = db();
    TestRows::insert(d, "cashTransactions",
                     {{"id", UuidText::v4()}, {"organizationId", kOrg}, {"branchId", kBranch},
                      {"transactionType", type}, {"amount", amount}, {"transactionDate", date},
                      {"referenceType", text(referenceType)}, {"referenceId", text(referenceId)}});
}

// The amount is stored with the sign the caller gives it; neither the entry type nor the partner
// kind changes it.
void ReportTestShop::ledger(const QString& kind, const QString& partnerId, const QString& entryType,
                            double amountSigned, const QString& date, const QString& referenceType,
                            const QString& referenceId) {
    QSqlDatabase d = db();
    TestRows::insert(d, "partnerLedger",
                     {{"id", UuidText::v4()}, {"organizationId", kOrg}, {"branchId", kBranch}, {"partnerKind", kind},
                      {"partnerId", partnerId}, {"entryType", entryType}, {"amountSigned", amountSigned},
                      {"entryDate", date}, {"referenceType", text(referenceType)}, {"referenceId", text(referenceId)}});
}

// The product's own quantity stays as it was, so the two figures agree only if the test makes
// them.
void ReportTestShop::stock(const QString& productId, const QString& warehouseId, double qty) {
    QSqlDatabase d = db();
    TestRows::insert(d, "product_stock",
                     {{"id", UuidText::v4()}, {"organizationId", kOrg}, {"branchId", kBranch},
                      {"productId", productId}, {"warehouseId", warehouseId}, {"qty", qty}});
}

// The reference id is a new one each time, so the movement points at no document written by the
// other methods.
void ReportTestShop::movement(const QString& productId, const QString& date, const QString& type, double quantity,
                              const QVariant& warehouseId, const QString& referenceType) {
    QSqlDatabase d = db();
    TestRows::insert(d, "stockMovements",
                     {{"id", UuidText::v4()}, {"organizationId", kOrg}, {"branchId", kBranch},
                      {"productId", productId}, {"movementType", type}, {"quantity", quantity},
                      {"movementDate", date}, {"warehouseId", warehouseId}, {"referenceType", referenceType},
                      {"referenceId", UuidText::v4()}});
}

// Goes through the inventory service and not through a plain insert; the constructor calls it for
// what it sets up and drops the id.
QString ReportTestShop::defaultWarehouse() { return service().inventory().getDefaultWarehouseId(); }
