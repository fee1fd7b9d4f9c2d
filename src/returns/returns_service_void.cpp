/*
 * Voids a posted sale or purchase return by writing opposite stock, partner ledger and cash rows
 * and marking the return voided; the original rows stay. Both public methods lead to voidReturn(),
 * which checks permission and status, reads what the posting wrote by its reference, and collects
 * the reversals in one PostingChange. Status, reversals and verification share one transaction, so
 * verify() has to run before the commit. The audit entry and the change notice follow only after
 * the commit has succeeded.
 */
#include "returns/returns_service.h"

#include "cash/ledger/cash_row_writer.h"
#include "posting/change/posting_change.h"
#include "core/domain_context.h"
#include "foundation/local_timestamp.h"
#include "foundation/money_rounding.h"
#include "foundation/service_exception.h"
#include "invoicing/invoice_amounts.h"
#include "partners/ledger/partner_ledger_writer.h"
#include "posting/posting_ids.h"
#include "posting/posting_version_rules.h"
#include "posting/returns/return_posting_kind.h"
#include "returns/returns_messages.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"

#include <cmath>

void ReturnsService::voidSaleReturn(const QString& returnId) {
    voidReturn(DocumentSide::Sale, returnId);
}

void ReturnsService::voidPurchaseReturn(const QString& returnId) {
    voidReturn(DocumentSide::Purchase, returnId);
}

void ReturnsService::voidReturn(DocumentSide side, const QString& returnId) {
    // Voiding asks for the same permission as creating returns, and asks before the database is
    // touched.
    _context.permissions().requireCreateReturns();
    const AppUserSession session = _context.requireSession();
    const ReturnPostingKind& kind = ReturnPostingKind::forSide(side);
    const QString id = returnId.trimmed();
    const QString org = session.organizationId;
    const QString branch = session.branchId;
    // Reversals are stored under this separate reference type, so the queries below, which filter
    // on kind.referenceType, read only what the posting wrote.
    const QString voidReference = kind.voidReferenceType();
    const QString now = LocalTimestamp::now();
    QSqlDatabase db = _context.database();
    // The rows of this return are found by their reference (the "+" keeps
    // SQLite from walking the branch's whole ledger through its scope index).
    {
        // The status is read inside the transaction that later changes it, so the check and the
        // update belong to one unit of work.
        SqlTransaction tx(db);
        // Organization and branch are part of the lookup, so a return of another branch is
        // reported as not found.
        const auto row = Sql::row(db,
                                  QStringLiteral("SELECT * FROM ") + kind.table +
                                      QStringLiteral(" WHERE id = ? AND organizationId = ? AND branchId = ? LIMIT 1"),
                                  {id, org, branch});
        if (!row) {
            throw ServiceException(ReturnsMessages::returnNotFound());
        }
        // A blank status is treated as posted and can be voided. A second void is refused with its
        // own message, and other statuses get the draft message.
        QString status = row->value(QStringLiteral("returnStatus")).toString().trimmed();
        if (status.isEmpty()) {
            status = QStringLiteral("posted");
        }
        if (status == QLatin1String("voided")) {
            throw ServiceException(ReturnsMessages::alreadyVoided());
        }
        if (status != QLatin1String("posted")) {
            throw ServiceException(ReturnsMessages::draftCannotBeVoided());
        }
        const QString note = row->value(QStringLiteral("notes")).toString().trimmed();
        QDateTime returnDate = LocalTimestamp::parse(row->value(QStringLiteral("returnDate")).toString());
        // Ledger reversals carry the return's own date, or the current time if that date does not
        // parse. Stock and cash reversals use now instead.
        const QString entryDate =
            returnDate.isValid() ? LocalTimestamp::format(returnDate) : LocalTimestamp::now();

        // Stock: every movement the posting wrote goes back in the warehouse
        // it moved in. A sales return's goods may have been sold again, so
        // taking them out may leave the warehouse below zero.
        PostingChange change(db, PostingChange::Kind::Reverse, {org, branch, {kind.referenceType, voidReference}, id});
        for (const QVariantMap& m :
             Sql::rows(db,
                       "SELECT id, productId, quantity, movementType, warehouseId FROM stockMovements WHERE "
                       "+organizationId = ? AND +branchId = ? AND referenceType = ? AND referenceId = ? ORDER BY rowid",
                       {org, branch, kind.referenceType, id})) {
            const double quantity = m.value(QStringLiteral("quantity")).toDouble();
            // Only the direction flips and the quantity is kept: 3 pieces brought "in" by a sale
            // return go "out" again. A type other than "in" is reversed as "in".
            const bool wasIn = m.value(QStringLiteral("movementType")).toString() == QLatin1String("in");
            // The id is built from the original movement's id, so each movement gets its own
            // reversal id, even when several share a product and warehouse.
            change.addMovement({PostingIds::documentScopedId(kind.prefix, id,
                                                             QStringLiteral("void-stock:") +
                                                                 m.value(QStringLiteral("id")).toString()),
                                org, branch, m.value(QStringLiteral("productId")).toString(),
                                m.value(QStringLiteral("warehouseId")).toString().trimmed(),
                                wasIn ? QStringLiteral("out") : QStringLiteral("in"), quantity, voidReference, id, now,
                                session.userId});
        }

        // Ledger: the net the posting left on each account, taken back.
        for (const QVariantMap& net :
             Sql::rows(db,
                       "SELECT partnerKind, partnerId, SUM(amountSigned) AS net FROM partnerLedger WHERE "
                       "+organizationId = ? AND +branchId = ? AND referenceType = ? AND referenceId = ? GROUP BY "
                       "partnerKind, partnerId ORDER BY MIN(rowid)",
                       {org, branch, kind.referenceType, id})) {
            const double amount = net.value(QStringLiteral("net")).toDouble();
            // An account whose rows already cancel out needs no reversal; the tolerance absorbs
            // leftovers from adding doubles.
            if (std::fabs(amount) <= InvoiceAmounts::kZero) {
                continue;
            }
            const QString partnerKind = net.value(QStringLiteral("partnerKind")).toString();
            const QString partnerId = net.value(QStringLiteral("partnerId")).toString();
            const QString notes = !note.isEmpty()
                                      ? QStringLiteral("إلغاء مرتجع: ") + note
                                      : (side == DocumentSide::Sale ? QStringLiteral("إلغاء مرتجع بيع")
                                                                    : QStringLiteral("إلغاء مرتجع شراء"));
            PartnerLedgerRow reversal;
            // Kind and partner id together match the GROUP BY above, which keeps the ids of one
            // return's ledger reversals distinct.
            reversal.id = PostingIds::documentScopedId(kind.prefix, id,
                                                       QStringLiteral("void-acct:") + partnerKind + QLatin1Char(':') +
                                                           partnerId);
            reversal.organizationId = org;
            reversal.branchId = branch;
            reversal.partnerKind = partnerKind;
            reversal.partnerId = partnerId;
            // The entry type stays that of the return, while the reference type marks the row as
            // belonging to the void.
            reversal.entryType = kind.referenceType;
            reversal.referenceType = voidReference;
            reversal.referenceId = id;
            reversal.amountSigned = -amount;
            reversal.notes = notes;
            reversal.entryDate = entryDate;
            reversal.createdBy = session.userId;
            change.addLedger(reversal);
        }

        // Cash: the net the refund took out of (or put into) the box.
        const double cashNet =
            Sql::scalar(db,
                        "SELECT COALESCE(SUM(CASE WHEN transactionType = 'in' THEN amount ELSE -amount END), 0) "
                        "FROM cashTransactions WHERE +organizationId = ? AND +branchId = ? AND referenceType = ? "
                        "AND referenceId = ?",
                        {org, branch, kind.referenceType, id})
                ->toDouble();
        if (std::fabs(cashNet) > InvoiceAmounts::kZero) {
            const QString description =
                !note.isEmpty() ? note
                                : (side == DocumentSide::Sale ? QStringLiteral("إلغاء مرتجع بيع نقدي")
                                                              : QStringLiteral("إلغاء مرتجع شراء نقدي"));
            CashPayloadInput reversal;
            reversal.id = PostingIds::voidCashTransactionId(kind.prefix, id);
            reversal.organizationId = org;
            reversal.branchId = branch;
            // The amount is stored positive and the direction carries the sign: a refund of 50
            // paid out gives a net of -50, so 50 goes back "in".
            reversal.transactionType = cashNet > 0 ? QStringLiteral("out") : QStringLiteral("in");
            // The net of whole-cent rows, settled back onto its cents.
            reversal.amount = MoneyRounding::round(std::fabs(cashNet), 2);
            reversal.description = description;
            reversal.referenceType = voidReference;
            reversal.referenceId = id;
            reversal.transactionDate = now;
            reversal.createdByUserId = session.userId;
            change.addCash(reversal, true);
        }

        // Both counters go one above their stored values, so the voided row differs in version
        // from the one read before.
        const qint64 tv = PostingVersionRules::storedVersion(row->value(QStringLiteral("transactionVersion")), 1);
        const qint64 rv = PostingVersionRules::storedVersion(row->value(QStringLiteral("rowVersion")), 2);
        // The id alone is enough in this WHERE, since the row was already matched to the
        // organization and branch earlier in the same transaction.
        Sql::exec(db,
                  QStringLiteral("UPDATE ") + kind.table +
                      QStringLiteral(" SET returnStatus = 'voided', transactionVersion = ?, rowVersion = ? WHERE id = ?"),
                  {tv + 1, rv + 1, id});
        // The void is the reversal of every effect the return had: checked
        // before it commits.
        change.verify();
        // Reached only if no step above threw, so the status and the reversals take effect
        // together.
        tx.commit();
    }
    // Placed after the transaction block, so a refused or failed void leaves no audit entry and
    // sends no notice.
    _context.audit().record(
        QStringLiteral("void"),
        side == DocumentSide::Sale ? QStringLiteral("sale_return") : QStringLiteral("purchase_return"), id,
        side == DocumentSide::Sale ? QStringLiteral("Voided sale return")
                                   : QStringLiteral("Voided purchase return"));
    noticeReturnsChanged();
}
