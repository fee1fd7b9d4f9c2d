#pragma once

#include "foundation/document_side.h"
#include "foundation/refund_kind.h"
#include "invoicing/invoice_line_input.h"
#include "returns/return_document.h"
#include "returns/return_list_row.h"
#include "returns/return_partner_row.h"
#include "returns/return_save_group.h"
#include "returns/return_search_hit.h"
#include "returns/returnable_line.h"
#include "returns/returns_insights.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

class CatalogService;
class DomainContext;

// Sales and purchase returns against earlier invoices (reached as
// AccountingService::returns()): creating them under the store's return
// policies, voiding them, what may still be returned, the returns desk's
// search and partner picker, the saved returns, and the returns insights.
// Every operation runs under the working session's organization and
// branch. Refusals are ServiceExceptions carrying the text the screen shows.
//
// A return takes back goods of one posted invoice. Its posting checks,
// inside the posting transaction, that every product is on that invoice and
// that no product comes back beyond what it sold less what the invoice's
// posted returns already took; it carries the invoice's tax percent and its
// share of the invoice's discount, so returning a whole invoice gives back
// exactly what was charged. A cash refund pays the money out of (or, for a
// purchase, into) the cash box in the same transaction and leaves the
// partner's account as it was; a credit refund settles it on the account.
class ReturnsService {
public:
    ReturnsService(DomainContext& context, CatalogService& catalog);
    ReturnsService(const ReturnsService&) = delete;
    ReturnsService& operator=(const ReturnsService&) = delete;

    // ---- Creating ----
    // Both return the new return's id. An empty partner is the walk-in
    // partner. A refused posting is thrown with its text; the draft it
    // leaves moved nothing and never counts as returned.
    QString createSaleReturn(const std::optional<QString>& customerId,
                             const std::vector<InvoiceLineInput>& lines, const QString& originalInvoiceId,
                             RefundKind refund, const QString& reason);
    QString createPurchaseReturn(const std::vector<InvoiceLineInput>& lines, const QString& originalInvoiceId,
                                 RefundKind refund, const QString& reason,
                                 const std::optional<QString>& supplierId);
    // Several invoices' returns of one partner, one return per group, all in
    // one transaction: either every group is recorded or none is, so saving
    // again after a refusal never takes the same goods back twice. Returns
    // the new ids in the order of the groups. Groups without lines are
    // skipped; none left is refused.
    std::vector<QString> createReturnGroups(DocumentSide side, const std::optional<QString>& partnerId,
                                            const std::vector<ReturnSaveGroup>& groups, RefundKind refund,
                                            const QString& reason);
    // Changing a saved return: voids it and records its replacements in one
    // transaction. A refusal of any replacement (quantity, window, amount
    // cap, posting) leaves the saved return standing with all its effects.
    std::vector<QString> replaceReturn(DocumentSide side, const QString& editedReturnId,
                                       const std::optional<QString>& partnerId,
                                       const std::vector<ReturnSaveGroup>& groups, RefundKind refund,
                                       const QString& reason);
    // The amount cap, then the window (both passed by a user who may
    // override). An unknown invoice or an unreadable date passes the window.
    void enforceReturnPolicies(DocumentSide side, const std::optional<QString>& originalInvoiceId,
                               double returnTotal);
    // owner, branch_manager, accountant, manager or supervisor.
    bool canOverrideReturnPolicies() const;
    // "" for a blank reason, else "سبب: " and the trimmed reason.
    static QString mergeReturnNotes(const QString& reason);

    // ---- Voiding ----
    // Puts back exactly what the return's posting wrote: every stock
    // movement to the warehouse it went into (or left), the net of its cash
    // rows, and the net of its ledger rows per account; then marks it
    // "voided". Refuses a voided return and a draft one.
    void voidSaleReturn(const QString& returnId);
    void voidPurchaseReturn(const QString& returnId);

    // ---- Reading ----
    ReturnDocument getReturnDocumentForEdit(DocumentSide side, const QString& returnId);
    // Every status, newest first.
    std::vector<ReturnListRow> listRecentSaleReturns(int limit);
    std::vector<ReturnListRow> listRecentPurchaseReturns(int limit);
    // Posted returns of the days from `first` to `last`, newest first.
    std::vector<ReturnListRow> saleReturnsBetween(const QDate& first, const QDate& last);
    std::vector<ReturnListRow> purchaseReturnsBetween(const QDate& first, const QDate& last);

    // ---- Returnable lines and the search ----
    // Only posted invoices take returns; a line is listed while more than
    // BookLimits::kFinestStep of it remains. The listings marked "window" keep to invoices
    // within the store's return window.
    std::vector<ReturnableLine> returnableItemsForInvoice(const QString& invoiceId, DocumentSide side);
    std::vector<ReturnableLine> listReturnableLinesForPartner(DocumentSide side,
                                                              const QString& partnerId); // window
    std::vector<ReturnableLine> listReturnableLinesForProductPartner(DocumentSide side,
                                                                     const QString& partnerId,
                                                                     const QString& productId);
    std::vector<ReturnableLine> listReturnableInvoicesForProduct(DocumentSide side,
                                                                 const QString& productId); // window, 40
    std::vector<ReturnPartnerRow> listPartnersWhoTradedProduct(DocumentSide side, const QString& productId);
    // Products (exact barcode first, then the catalogue search; at most 12),
    // invoices (number, partner name or phone; at most 12) and partners
    // (name or phone; at most 12). What the user typed is matched
    // literally, "%" and "_" included.
    std::vector<ReturnSearchHit> smartReturnUnifiedSearch(DocumentSide side, const QString& text);
    // limit clamped into 1..80; the walk-in partner never listed. Without a
    // text: the partners with invoices, latest invoice first.
    std::vector<ReturnPartnerRow> searchReturnPartners(DocumentSide side, int limit, const QString& text);

    // ---- Insights ----
    // days clamped into 1..365: from the start of the day that many days ago
    // to the end of today. Only posted returns count.
    ReturnsInsights returnsInsightsReport(int days, DocumentSide side);
    // Partner and product pairs with 3 returns or more, most first, at most 25.
    std::vector<ReturnAnomalyRow> listReturnAnomalies(DocumentSide side, int days,
                                                      const std::optional<QString>& partnerId = std::nullopt,
                                                      const std::optional<QString>& productId = std::nullopt);

private:
    QString createReturn(DocumentSide side, const std::optional<QString>& partnerId,
                         const std::vector<InvoiceLineInput>& lines, const QString& originalInvoiceId,
                         RefundKind refund, const QString& reason);
    void voidReturn(DocumentSide side, const QString& returnId);
    std::vector<QString> saveGroups(DocumentSide side, const std::optional<QString>& editedReturnId,
                                    const std::optional<QString>& partnerId,
                                    const std::vector<ReturnSaveGroup>& groups, RefundKind refund,
                                    const QString& reason);
    // The returns notice, held back while a batch runs in one transaction.
    void noticeReturnsChanged();
    std::vector<ReturnListRow> listReturns(DocumentSide side, const QString& condition,
                                           const QVariantList& binds, std::optional<int> limit);
    // What the three partner/product listings share; `where` narrows the
    // invoices (bound values in `binds`).
    std::vector<ReturnableLine> returnableLines(DocumentSide side, const QString& where,
                                                const QVariantList& binds, const QString& orderBy,
                                                std::optional<int> limit);
    // " AND datetime(i.invoiceDate) >= datetime(?)" with its bound cut-off
    // when the store has a return window, else nothing.
    QString windowCondition(QVariantList& binds) const;

    DomainContext& _context;
    CatalogService& _catalog;
    bool _inBatch = false;
};
