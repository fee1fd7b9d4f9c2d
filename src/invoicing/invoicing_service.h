#pragma once

#include "foundation/invoice_payment_split_input.h"
#include "invoicing/customer_credit_status.h"
#include "invoicing/invoice_create_input.h"
#include "invoicing/invoice_list_row.h"
#include "invoicing/invoice_print_payload.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

class DomainContext;
class PostingContext;

// Sales and purchase invoices: creating them through the posting road,
// voiding them, and reading them back for screens, reports and the PDF.
// Every operation runs under the working session's organization and branch.
// Refusals are ServiceExceptions whose message is the text (or the code
// before a ":") the screen shows.
class InvoicingService {
public:
    explicit InvoicingService(DomainContext& context);
    InvoicingService(const InvoicingService&) = delete;
    InvoicingService& operator=(const InvoicingService&) = delete;

    // ---- Credit limit ----
    // None for a blank or unknown customer.
    std::optional<CustomerCreditStatus> evaluateCustomerCreditForSale(const QString& customerId,
                                                                      const std::optional<QString>& excludeInvoiceId,
                                                                      double additionalAmount);
    // Throws "credit_limit_exceeded:<limit>:<remaining>:<additional>" when
    // the sale would pass the customer's limit and no override is given.
    void assertCustomerCreditAllowsSaleAr(bool allowOverride, const std::optional<QString>& customerId,
                                          double additionalAmount,
                                          const std::optional<QString>& excludeInvoiceId = std::nullopt);

    // ---- Creating ----
    // Both return the new invoice's id. The invoice, its stock, ledger and
    // cash rows, its payment splits and any kept overpayment are written in
    // one posting transaction: either all of it is saved or, on a refused
    // posting, only the draft with its number stays and the refusal is
    // thrown. Nothing after the commit can turn a saved invoice into an
    // error.
    QString createSale(const InvoiceCreateInput& input);
    QString createPurchase(const InvoiceCreateInput& input);
    void persistInvoiceAppliedTaxes(const std::optional<QString>& appliedTaxesJson, const QString& invoiceId,
                                    bool isSale);

    // ---- Voiding ----
    // Puts back exactly what the posting moved: the stock of every line, the
    // net of the invoice's cash rows and the net of its partner rows (a kept
    // overpayment included), so stock, cash box and partner balance end
    // where they were before the invoice.
    void voidSaleInvoice(const QString& invoiceId);
    void voidPurchaseInvoice(const QString& invoiceId);

    // ---- Reading ----
    // Throws "لم يتم العثور على الفاتورة." for an unknown invoice.
    InvoicePrintPayload invoiceForPrint(const QString& invoiceId, const QString& kind);
    double saleInvoiceOpenReceivableAmount(const QString& invoiceId);
    double purchaseInvoiceOpenPayableAmount(const QString& invoiceId);
    QString invoiceDisplayNumber(const QString& invoiceId, bool isSale);
    std::optional<QVariantMap> invoiceHeaderById(const QString& invoiceId, bool isSale);
    QList<InvoicePaymentSplitInput> listInvoicePaymentSplits(const QString& invoiceId, const QString& kind);
    bool saleInvoiceHasOverpayCredit(const QString& invoiceId);
    std::vector<QVariantMap> salesInvoiceItemsForEdit(const QString& invoiceId);
    std::vector<QVariantMap> purchaseInvoiceItemsForEdit(const QString& invoiceId);
    std::vector<InvoiceListRow> listRecentSalesInvoices(int limit);
    std::vector<InvoiceListRow> listRecentPurchaseInvoices(int limit);
    std::vector<InvoiceListRow> listSalesInvoicesForCustomer(const QString& customerId);
    std::vector<InvoiceListRow> listPurchaseInvoicesForSupplier(const QString& supplierId);

    // The next number of the branch's sales (quotes share it) or purchases.
    static qint64 allocateInvoiceNumber(QSqlDatabase& db, bool isSale, const QString& organizationId,
                                        const QString& branchId);

private:
    QString createInvoice(bool isSale, const InvoiceCreateInput& input);
    void voidInvoice(bool isSale, const QString& invoiceId);
    double openAmount(const QString& invoiceId, bool isSale);
    std::vector<InvoiceListRow> listInvoices(bool isSale, const std::optional<QString>& partnerId, int limit);
    std::vector<QVariantMap> itemsForEdit(const QString& invoiceId, bool isSale);

    DomainContext& _context;
};
