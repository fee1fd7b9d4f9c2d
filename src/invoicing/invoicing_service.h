#pragma once

#include "foundation/document_side.h"
#include "foundation/invoice_payment_split_input.h"
#include "invoicing/customer_credit_status.h"
#include "invoicing/invoice_create_input.h"
#include "invoicing/invoice_created.h"
#include "invoicing/invoice_deletion_record.h"
#include "invoicing/invoice_header_amounts.h"
#include "invoicing/invoice_header_row.h"
#include "invoicing/invoice_item_row.h"
#include "invoicing/invoice_list_row.h"
#include "invoicing/invoice_print_payload.h"
#include "invoicing/price_quote_input.h"
#include "invoicing/recent_invoices_kind.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class BankingService;
class DomainContext;
class PostingContext;

// Sales and purchase invoices: creating them through the posting road,
// voiding them, and reading them back for screens, reports and the PDF.
// Every operation runs under the working session's organization and branch.
// Refusals are ServiceExceptions whose message is the text (or the code
// before a ":") the screen shows.
class InvoicingService {
public:
    InvoicingService(DomainContext& context, BankingService& banking);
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
    // Both return what was saved: the new invoice's id and number, its
    // figures and payment, and how its posting went. The invoice, its stock, ledger and
    // cash rows, its payment splits, any kept overpayment, its applied taxes
    // and the cheque, card or wallet record of its payment (the input's
    // settlement) are written in one posting transaction, under the right to
    // create sales or purchases: either all of it is saved or, on a refused
    // posting, only the draft with its number stays and the refusal is
    // thrown. Nothing after the commit can turn a saved invoice into an
    // error.
    InvoiceCreated createSale(const InvoiceCreateInput& input);
    InvoiceCreated createPurchase(const InvoiceCreateInput& input);

    // ---- Editing ----
    // Rewrites a posted invoice in place under its id, number and versions:
    // header (its applied taxes too), items, payment splits, and its stock,
    // cash and partner effects
    // re-posted by difference in one transaction. Only what differs is
    // written: stock moves by the change per product and warehouse (what
    // the old version took is given back to the warehouse it came from),
    // and rows that stay the same stay as they are, so an unchanged edit
    // changes nothing. Amounts, splits, the paid-short refusal and the
    // credit limit (this invoice's own open amount left out) follow the
    // rules of creating. A blank warehouse keeps the stored one. Refuses
    // voided invoices, drafts and quotes, and invoices whose posted returns
    // stand. Returns whether anything changed.
    bool updateSaleInvoice(const QString& invoiceId, const InvoiceCreateInput& input);
    bool updatePurchaseInvoice(const QString& invoiceId, const InvoiceCreateInput& input);

    // ---- Deleting and restoring ----
    // Removes the invoice with every row it wrote (items, stock movements,
    // cash and partner rows, payment splits, its cheques and card, wallet
    // and bank movements, the rows of its void) in one transaction, and
    // takes back its net stock; the record holds copies of them all.
    // Refused while the invoice has returns that are not voided.
    InvoiceDeletionRecord deleteSaleInvoice(const QString& invoiceId);
    InvoiceDeletionRecord deletePurchaseInvoice(const QString& invoiceId);
    // Puts every recorded row back as it was and moves the stock again.
    // When another invoice of the branch took the number meanwhile, the
    // restored invoice gets the next free number, so no two invoices of
    // one kind and branch share a number.
    void restoreDeletedSaleInvoice(const InvoiceDeletionRecord& record);
    void restoreDeletedPurchaseInvoice(const InvoiceDeletionRecord& record);

    // ---- Price quotes ----
    // Quotes are sales rows with status "quote" numbered in the sales
    // sequence; they never move stock, cash or a partner's account.
    QString createPriceQuote(const PriceQuoteInput& input);
    void updatePriceQuote(const QString& quoteId, const PriceQuoteInput& input);
    // Marks the quote "voided"; its row, items and number stay.
    void deletePriceQuote(const QString& quoteId);
    // A cash sale of the quote's lines, discount, tax, notes, price list
    // and date from the default warehouse; the quote stays a quote. A blank
    // customer takes the quote's.
    QString convertPriceQuoteToSale(const std::optional<QString>& customerId, const QString& quoteId,
                                    bool recordCashBoxMovement, double paidAmount);
    std::vector<InvoiceListRow> listRecentPriceQuotes(int limit);

    // ---- Voiding ----
    // Puts back exactly what the posting moved: the stock of every line, the
    // net of the invoice's cash rows and, per ledger account (the partner's,
    // revenue, tax, the paid clearing, a kept overpayment), the net of its
    // rows, so every balance ends where it was before the invoice.
    // In the same transaction the invoice's cheques and instrument movements
    // are voided through this hook (the banking area installs it); when that
    // fails the whole void is refused.
    void setInstrumentVoider(std::function<void(const QString& invoiceId, DocumentSide side)> voider) {
        _instrumentVoider = std::move(voider);
    }
    void voidSaleInvoice(const QString& invoiceId);
    void voidPurchaseInvoice(const QString& invoiceId);

    // ---- Reading ----
    // Throws InvoicingMessages::invoiceNotFound for an unknown invoice.
    InvoicePrintPayload invoiceForPrint(const QString& invoiceId, const QString& kind);
    double saleInvoiceOpenReceivableAmount(const QString& invoiceId);
    double purchaseInvoiceOpenPayableAmount(const QString& invoiceId);
    QString invoiceDisplayNumber(const QString& invoiceId, DocumentSide side);
    std::optional<InvoiceHeaderRow> invoiceHeaderById(const QString& invoiceId, DocumentSide side);
    QList<InvoicePaymentSplitInput> listInvoicePaymentSplits(const QString& invoiceId, const QString& kind);
    bool saleInvoiceHasOverpayCredit(const QString& invoiceId);
    // The invoice's stored lines in entry order, with the product's name and
    // stock unit; none for an invoice of another branch.
    std::vector<InvoiceItemRow> salesInvoiceItemsForEdit(const QString& invoiceId);
    std::vector<InvoiceItemRow> purchaseInvoiceItemsForEdit(const QString& invoiceId);
    // The home's quick search: sales (without voided ones and quotes) or
    // purchase invoices (without voided ones) whose id contains the text as
    // typed (its wildcards taken literally), newest first, with the
    // partner's name; at most limit rows.
    std::vector<InvoiceListRow> quickSearchInvoices(DocumentSide side, const QString& text, int limit);
    std::vector<InvoiceListRow> listRecentSalesInvoices(int limit);
    std::vector<InvoiceListRow> listRecentPurchaseInvoices(int limit);
    std::vector<InvoiceListRow> listSalesInvoicesForCustomer(const QString& customerId);
    std::vector<InvoiceListRow> listPurchaseInvoicesForSupplier(const QString& supplierId);
    // One invoice or quote of the branch as a listing row, whatever its
    // status; none when the branch has no such document.
    std::optional<InvoiceListRow> invoiceListRowById(const QString& invoiceId, DocumentSide side);

    // ---- The recent-invoices strip ----
    // Sales and quotes: the stored preference kept within 3..100.
    static int recentSaleRibbonFetchLimit(qint64 storedLimit);
    static constexpr int kRecentPurchaseRibbonLimit = 15;
    // The newest documents of the kind in the branch, newest invoice date
    // first (the higher number first on the same date): sales invoices
    // without voided ones and quotes, or the live quotes, at the sales
    // limit; purchase invoices without voided ones, always 15.
    std::vector<InvoiceListRow> listRecentInvoicesForRibbon(RecentInvoicesKind kind, qint64 storedSaleLimit);

    // The next number of the branch's sales (quotes share it) or purchases:
    // one step down idx_sales_number / idx_purchase_number. Call it inside
    // the write transaction that stores the number.
    static qint64 allocateInvoiceNumber(QSqlDatabase& db, DocumentSide side, const QString& organizationId,
                                        const QString& branchId);
    // The invoice's header row in the given organization and branch.
    static std::optional<InvoiceHeaderRow> scopedInvoiceRow(QSqlDatabase& db, DocumentSide side,
                                                            const QString& invoiceId,
                                                            const QString& organizationId,
                                                            const QString& branchId);
    // Whether posted returns of the invoice stand (voided ones were undone,
    // drafts moved nothing).
    static bool hasLiveReturns(QSqlDatabase& db, DocumentSide side, const QString& invoiceId);
    // Total minus paid, not below 0, of a deferred or split invoice of the
    // branch; 0 for any other or an unknown one.
    static double invoiceOpenAmount(QSqlDatabase& db, DocumentSide side, const QString& organizationId,
                                    const QString& branchId, const QString& invoiceId);

private:
    // The figures of an invoice about to be created or edited, with the
    // paid-short and credit-limit refusals applied.
    struct PreparedInvoice {
        InvoiceHeaderAmounts amounts;
        QList<InvoicePaymentSplitInput> splits;
        PaymentKind headerKind = PaymentKind::Cash;
        double paid = 0;
        std::optional<QString> notes;
        // Sales: the change stays on the customer's account.
        bool keepCredit = false;
        double change = 0;
        // What stays on the partner's account: a deferred or split invoice
        // paid short.
        double openAmount = 0;
        // With splits and a cash-box rule: what of the paid amount goes to
        // the cash box.
        std::optional<double> cashBoxAmount;
    };
    PreparedInvoice prepareInvoice(DocumentSide side, const InvoiceCreateInput& input,
                                   const std::optional<QString>& excludeInvoiceId);
    InvoiceCreated createInvoice(DocumentSide side, const InvoiceCreateInput& input);
    bool updateInvoice(DocumentSide side, const QString& invoiceId, const InvoiceCreateInput& input);
    InvoiceDeletionRecord deleteInvoice(DocumentSide side, const QString& invoiceId);
    void restoreInvoice(DocumentSide side, const InvoiceDeletionRecord& record);
    void voidInvoice(DocumentSide side, const QString& invoiceId);
    double openAmount(const QString& invoiceId, DocumentSide side);
    // Newest first; with an id fragment, only the invoices whose id contains it.
    std::vector<InvoiceListRow> listInvoices(DocumentSide side, const std::optional<QString>& partnerId,
                                             int limit, const QString& idFragment = {});
    std::vector<InvoiceItemRow> itemsForEdit(const QString& invoiceId, DocumentSide side);

    DomainContext& _context;
    BankingService& _banking;
    std::function<void(const QString&, DocumentSide)> _instrumentVoider;
};
