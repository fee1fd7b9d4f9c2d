/*
 * Voids a posted sale or purchase invoice by writing opposites of the rows its posting left,
 * rather than deleting them. Two thin entry points fix the side and share one routine. Inside one
 * SQL transaction that routine reads the invoice's stock, cash and ledger rows back, feeds their
 * reversals to a PostingChange, sets the status, runs the instrument voider if one is set, and
 * verifies before committing. The outbox entry, audit record and change notice follow only once
 * the commit is done.
 */
#include "invoicing/invoicing_service.h"

#include "cash/ledger/cash_row_writer.h"
#include "posting/change/posting_change.h"
#include "core/domain_context.h"
#include "foundation/local_timestamp.h"
#include "foundation/money_rounding.h"
#include "foundation/service_exception.h"
#include "foundation/uuid_text.h"
#include "invoicing/invoice_amounts.h"
#include "invoicing/invoicing_messages.h"
#include "l10n/app_localizations.h"
#include "partners/ledger/partner_ledger_writer.h"
#include "posting/invoice/invoice_posting_kind.h"
#include "posting/invoice/transaction_invoice_void_outbox.h"
#include "posting/posting_ids.h"
#include "storage/database_service.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"

#include <QHash>
#include <cmath>

// Sale and purchase differ only in the side passed on; the shared routine takes the table names,
// reference type and id prefix from the InvoicePostingKind of that side.
void InvoicingService::voidSaleInvoice(const QString& invoiceId) {
    voidInvoice(DocumentSide::Sale, invoiceId);
}

void InvoicingService::voidPurchaseInvoice(const QString& invoiceId) {
    voidInvoice(DocumentSide::Purchase, invoiceId);
}

// Each refusal below (not found, already voided, not posted, live returns) is thrown before this
// routine adds its first reversal. The reversals are computed from the stored rows, not from the
// invoice's lines or totals, so whatever the posting or a later edit wrote under this reference is
// what gets undone.
void InvoicingService::voidInvoice(DocumentSide side, const QString& invoiceId) {
    _context.permissions().requireModifyInvoices();
    const AppUserSession session = _context.requireSession();
    const InvoicePostingKind& kind = InvoicePostingKind::forSide(side);
    QSqlDatabase db = _context.database();
    // Taken once, so the stock, cash and ledger reversals of one void all carry the same time.
    const QString now = LocalTimestamp::now();
    // Stock and cash reversals use this as their reference type, which keeps them apart from the
    // rows the queries below select by kind.referenceType. Ledger reversals use it as their entry
    // type instead.
    const QString voidReference = kind.referenceType + QStringLiteral("_void");
    {
        SqlTransaction tx(db);
        // Looked up with the session's organization and branch and inside the transaction, so the
        // status is judged in the same unit of work that changes it.
        const auto row = scopedInvoiceRow(db, side, invoiceId, session.organizationId, session.branchId);
        if (!row) {
            throw ServiceException(InvoicingMessages::invoiceNotFoundShort());
        }
        // Tested ahead of the general status check; otherwise a second void would be answered with
        // the less exact "not posted" message.
        if (row->status == InvoiceStatus::Voided) {
            throw ServiceException(InvoicingMessages::alreadyVoided());
        }
        if (row->status != InvoiceStatus::Posted) {
            // A draft moved nothing and a quote is voided by the quote desk.
            throw ServiceException(InvoicingMessages::notPosted());
        }
        // The loop over the movements reverses each one in full and makes no allowance for
        // quantities a return has already brought back.
        if (hasLiveReturns(db, side, invoiceId)) {
            throw ServiceException(InvoicingMessages::hasLiveReturns());
        }
        // Stock: every movement the posting wrote goes back to the warehouse
        // it came from.
        const auto movements = Sql::rows(db,
                                         "SELECT id, productId, quantity, movementType, warehouseId FROM stockMovements "
                                         "WHERE referenceType = ? AND referenceId = ? ORDER BY rowid",
                                         {kind.referenceType, invoiceId});
        // A posting's movement carries its line; its reversal is named
        // after that line, as the outbox entry names it.
        QHash<QString, QString> lineOfMovement;
        for (const QVariantMap& item :
             Sql::rows(db, QStringLiteral("SELECT id FROM ") + kind.itemTable + QStringLiteral(" WHERE invoiceId = ?"),
                       {invoiceId})) {
            const QString lineId = item.value(QStringLiteral("id")).toString();
            // The movement id is recomputed from each line rather than taken apart, so the lookup
            // matches only while posting builds its ids through the same PostingIds rule.
            lineOfMovement.insert(PostingIds::stockMovementId(kind.prefix, invoiceId, lineId), lineId);
        }
        // Collects the reversals under both the original and the void reference; verify() near the
        // end checks them, so it has to stay after the last addition.
        PostingChange change(db, PostingChange::Kind::Reverse,
                             {session.organizationId, session.branchId, {kind.referenceType, voidReference}, invoiceId});
        for (const QVariantMap& m : movements) {
            const double quantity = m.value(QStringLiteral("quantity")).toDouble();
            // Only "out" counts as outgoing; another type is treated as incoming and reversed as
            // "out". A movement of 3 out of a warehouse thus becomes 3 into the same warehouse.
            const bool wasOut = m.value(QStringLiteral("movementType")).toString() == QLatin1String("out");
            const QString movementId = m.value(QStringLiteral("id")).toString();
            // A movement that matches no current line falls back to its own id as the name, so it
            // is still reversed and still gets a distinct key.
            change.addMovement({TransactionInvoiceVoidOutbox::voidMovementId(kind, invoiceId,
                                                                             lineOfMovement.value(movementId, movementId)),
                                session.organizationId, session.branchId, m.value(QStringLiteral("productId")).toString(),
                                m.value(QStringLiteral("warehouseId")).toString(),
                                wasOut ? QStringLiteral("in") : QStringLiteral("out"), quantity, voidReference, invoiceId,
                                now, session.userId});
        }
        // Cash: the net the invoice put into (or took out of) the box.
        const double cashNet =
            Sql::scalar(db,
                        "SELECT COALESCE(SUM(CASE WHEN transactionType = 'in' THEN amount ELSE -amount END), 0) "
                        "FROM cashTransactions WHERE organizationId = ? AND branchId = ? AND referenceType = ? "
                        "AND referenceId = ?",
                        {session.organizationId, session.branchId, kind.referenceType, invoiceId})
                ->toDouble();
        // SUM over no rows is null and COALESCE makes it 0, so an invoice without cash rows gets
        // no reversal. Otherwise the sign picks the direction: 100 in and 30 out leave 70,
        // answered by one "out" row of 70.
        if (std::fabs(cashNet) > InvoiceAmounts::kZero) {
            const bool reverseOut = cashNet > 0;
            CashPayloadInput reversal;
            // Built from the prefix and invoice id alone, which leaves room for one cash reversal
            // per invoice; this is why the rows are netted first instead of being reversed one by
            // one.
            reversal.id = PostingIds::voidCashTransactionId(kind.prefix, invoiceId);
            reversal.organizationId = session.organizationId;
            reversal.branchId = session.branchId;
            reversal.transactionType = reverseOut ? QStringLiteral("out") : QStringLiteral("in");
            // The net of whole-cent rows, settled back onto its cents.
            reversal.amount = MoneyRounding::round(std::fabs(cashNet), 2);
            // Stored in Arabic whatever the interface language.
            reversal.description = side == DocumentSide::Sale ? AppLocalizations::cashRowVoidSaleCash()
                                                              : AppLocalizations::cashRowVoidPurchaseCash();
            reversal.referenceType = voidReference;
            reversal.referenceId = invoiceId;
            reversal.transactionDate = now;
            reversal.createdByUserId = session.userId;
            change.addCash(reversal, true);
        }
        // Ledger: every account the posting (and any edit) wrote a row on
        // is answered by the net of its rows, so after the void each
        // account, the partner's as much as revenue, tax and the paid
        // clearing, holds nothing of this invoice. The partner's open amount
        // and a kept overpayment are answered on their own.
        const QString partnerId = row->partnerId.value_or(QString());
        // The overpay flag is part of the grouping, so a partner can yield two nets: one for the
        // open amount and one for the kept credit. Without it the two would merge, and a +50 and a
        // -50 would cancel and leave both unanswered. MIN(rowid) keeps the accounts in the order
        // they were first written.
        const auto nets = Sql::rows(db,
                                    "SELECT partnerKind, partnerId, (entryType IN ('sale_overpay_credit', "
                                    "'purchase_overpay_credit')) AS overpay, COALESCE(SUM(amountSigned), 0) AS net "
                                    "FROM partnerLedger WHERE organizationId = ? AND branchId = ? AND referenceType = ? "
                                    "AND referenceId = ? GROUP BY partnerKind, partnerId, overpay "
                                    "ORDER BY MIN(rowid)",
                                    {session.organizationId, session.branchId, kind.referenceType, invoiceId});
        for (const QVariantMap& account : nets) {
            const double net = account.value(QStringLiteral("net")).toDouble();
            // An account whose rows already cancel out needs no answer, and skipping it avoids a
            // ledger row of zero.
            if (std::fabs(net) <= InvoiceAmounts::kZero) {
                continue;
            }
            const QString accountKind = account.value(QStringLiteral("partnerKind")).toString();
            const QString accountId = account.value(QStringLiteral("partnerId")).toString();
            const bool overpay = account.value(QStringLiteral("overpay")).toInt() != 0;
            // The role goes into the reversal's id, so it must differ between the groups of one
            // invoice. Overpay is tested first because its group shares the partner kind and id
            // with the partner's open amount and would otherwise take the same role.
            QString role;
            QString notes;
            if (overpay) {
                role = QStringLiteral("void_overpay");
                notes = side == DocumentSide::Sale ? QStringLiteral("إلغاء رصيد باقي دفع زائد")
                                                   : QStringLiteral("إلغاء رصيد دفع زائد للمورد");
            } else if (!partnerId.isEmpty() && accountKind == kind.partnerKind && accountId == partnerId) {
                role = side == DocumentSide::Sale ? QStringLiteral("void_customer")
                                                  : QStringLiteral("void_supplier");
                notes = side == DocumentSide::Sale ? QStringLiteral("إلغاء فاتورة بيع آجل")
                                                   : QStringLiteral("إلغاء فاتورة شراء آجل");
            } else {
                // Accounts other than the invoice's partner put their kind and id into the role to
                // stay distinct. An invoice without a partner sends its non-overpay accounts here
                // too.
                role = QStringLiteral("void_") + accountKind + QLatin1Char('_') + accountId;
                notes = side == DocumentSide::Sale ? QStringLiteral("إلغاء قيد فاتورة بيع")
                                                   : QStringLiteral("إلغاء قيد فاتورة شراء");
            }
            PartnerLedgerRow reversal;
            reversal.id = PostingIds::accountingEntryId(kind.prefix, invoiceId, role);
            reversal.organizationId = session.organizationId;
            reversal.branchId = session.branchId;
            reversal.partnerKind = accountKind;
            reversal.partnerId = accountId;
            reversal.entryType = voidReference;
            // Unlike the stock and cash reversals, this row keeps the invoice's own reference
            // type, so summing the ledger by that reference includes it: a net of 80 plus this -80
            // gives 0.
            reversal.referenceType = kind.referenceType;
            reversal.referenceId = invoiceId;
            reversal.amountSigned = -net;
            reversal.notes = notes;
            reversal.entryDate = now;
            reversal.createdBy = session.userId;
            change.addLedger(reversal);
        }
        // Rows without stored versions count as 1 and 2, so the update writes 2 and 3 for them;
        // stored values go up by one each.
        const qint64 tv = row->transactionVersion.value_or(1);
        const qint64 rv = row->rowVersion.value_or(2);
        Sql::run(db,
                  QStringLiteral("UPDATE ") + kind.table +
                      QStringLiteral(" SET invoiceStatus = 'voided', transactionVersion = ?, rowVersion = ? WHERE id = ?"),
                  {tv + 1, rv + 1, invoiceId});
        // Its cheques and card, wallet and bank movements go back in the
        // same transaction: a void that cannot take them back takes back
        // nothing.
        if (_instrumentVoider) {
            _instrumentVoider(invoiceId, side);
        }
        // The void is the reversal of every effect the invoice had: checked
        // before it commits.
        change.verify();
        tx.commit();
    }
    // Journaled after the commit; a failure there is logged and never
    // turns the done void into an error.
    try {
        TransactionInvoiceVoidOutbox(_context.databaseService())
            .enqueueVoid(kind, session.branchId, invoiceId, session.organizationId, session.userId);
    } catch (const std::exception& error) {
        qWarning("invoice void outbox: %s", error.what());
    }
    // Reached whether or not the outbox entry succeeded, because the void itself is already
    // committed.
    _context.audit().record(QStringLiteral("void"),
                            side == DocumentSide::Sale ? QStringLiteral("salesInvoice")
                                                       : QStringLiteral("purchaseInvoice"),
                            invoiceId,
                            side == DocumentSide::Sale ? QStringLiteral("Voided sales invoice")
                                                       : QStringLiteral("Voided purchase invoice"));
    // Sent last, so listeners that reload the invoices find the committed status.
    _context.changes().notify(ChangeNotices::invoices());
}
