// Deleting an invoice with everything it wrote, and putting it back.
#include "invoicing/invoicing_service.h"

#include "banking/invoice_instrument_rows.h"
#include "core/domain_context.h"
#include "foundation/service_exception.h"
#include "posting/change/posting_change.h"
#include "invoicing/invoice_stored_header.h"
#include "invoicing/invoicing_messages.h"
#include "posting/invoice/invoice_posting_kind.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"

namespace {
// The column list is read once per call and handed to every insert, and an empty list returns
// before that read. Rows are written in list order, so items captured in rowid order go back in
// the order they had.
void insertAll(QSqlDatabase& db, const QString& table, const std::vector<QVariantMap>& rows) {
    if (rows.empty()) {
        return;
    }
    const QStringList columns = Sql::columnNames(db, table);
    for (const QVariantMap& row : rows) {
        Sql::insertKnownColumns(db, table, row, columns);
    }
}

} // namespace

InvoiceDeletionRecord InvoicingService::deleteSaleInvoice(const QString& invoiceId) {
    return deleteInvoice(DocumentSide::Sale, invoiceId);
}

InvoiceDeletionRecord InvoicingService::deletePurchaseInvoice(const QString& invoiceId) {
    return deleteInvoice(DocumentSide::Purchase, invoiceId);
}

// The record must come from deleteSaleInvoice: restoreInvoice compares its stored side with the
// one passed here and throws on a mismatch.
void InvoicingService::restoreDeletedSaleInvoice(const InvoiceDeletionRecord& record) {
    restoreInvoice(DocumentSide::Sale, record);
}

void InvoicingService::restoreDeletedPurchaseInvoice(const InvoiceDeletionRecord& record) {
    restoreInvoice(DocumentSide::Purchase, record);
}

// Fills the record step by step, reading each group of rows before or while it is deleted, because
// afterwards the record is what restoreInvoice has to work from. The caller gets it after the
// commit; when any step throws, no record is returned.
InvoiceDeletionRecord InvoicingService::deleteInvoice(DocumentSide side, const QString& invoiceId) {
    _context.permissions().requireModifyInvoices();
    const AppUserSession session = _context.requireSession();
    const InvoicePostingKind& kind = InvoicePostingKind::forSide(side);
    QSqlDatabase db = _context.database();
    const QString org = session.organizationId;
    const QString branch = session.branchId;
    // Rows written by voiding carry their own reference type, the invoice's type with "_void"
    // appended. Both types go to the PostingChange, so a voided invoice loses its original rows
    // and those of the void together.
    const QString voidReference = kind.referenceType + QStringLiteral("_void");
    InvoiceDeletionRecord record;
    record.side = side;
    {
        SqlTransaction tx(db);
        // The whole row as stored: the record puts it back as it was.
        const auto row = InvoiceStoredHeader::read(db, side, invoiceId, org, branch);
        if (!row) {
            throw ServiceException(InvoicingMessages::deleteNotFound());
        }
        // Returned goods came back through the return; deleting the invoice
        // would give them back a second time.
        if (hasLiveReturns(db, side, invoiceId)) {
            throw ServiceException(InvoicingMessages::hasLiveReturns());
        }
        record.invoice = *row;
        // Must run before the DELETE below. The rowid order carries the line order into the
        // record.
        record.items = Sql::rows(db, QStringLiteral("SELECT * FROM ") + kind.itemTable +
                                         QStringLiteral(" WHERE invoiceId = ? ORDER BY rowid"),
                                 {invoiceId});
        // The splits table is shared by sales and purchases, so invoiceKind has to be part of the
        // filter here and in the DELETE.
        record.paymentSplits = Sql::rows(db,
                                         "SELECT * FROM invoice_payment_splits WHERE organizationId = ? AND branchId = ? "
                                         "AND invoiceKind = ? AND invoiceId = ? ORDER BY lineOrder",
                                         {org, branch, kind.invoiceKind, invoiceId});
        // Every movement is taken back where it happened: a posted invoice
        // gives its goods back, a voided one (whose void already did) and a
        // quote (which moved nothing) leave stock as it is.
        PostingChange change(db, PostingChange::Kind::Remove,
                             {org, branch, {kind.referenceType, voidReference}, invoiceId});
        // Removes the posted rows and hands them back in one call. Its three lists are what
        // restoreInvoice later passes to restoreAll, so dropping one of these assignments would
        // lose those rows for good.
        const PostingChange::RemovedRows removed = change.removeAll();
        record.stockMovements = removed.stockMovements;
        record.cashTransactions = removed.cashTransactions;
        record.partnerLedger = removed.partnerLedger;
        // Filters by invoice id alone; the header read above, made with the session's organization
        // and branch, has already found the invoice.
        Sql::run(db, QStringLiteral("DELETE FROM ") + kind.itemTable + QStringLiteral(" WHERE invoiceId = ?"),
                  {invoiceId});
        Sql::run(db,
                  "DELETE FROM invoice_payment_splits WHERE organizationId = ? AND branchId = ? AND invoiceKind = ? "
                  "AND invoiceId = ?",
                  {org, branch, kind.invoiceKind, invoiceId});
        // Its cheques and card, wallet and bank movements leave with it, so
        // no account keeps money of an invoice that is gone.
        record.instrumentRows = InvoiceInstrumentRows::take(db, org, branch, invoiceId, side);
        // The header goes after the items, splits, postings and instrument rows, so none of those
        // still points at it when it disappears.
        Sql::run(db, QStringLiteral("DELETE FROM ") + kind.table + QStringLiteral(" WHERE id = ?"), {invoiceId});
        // Runs after the last write and before the commit, so an exception from it keeps the
        // commit from being reached.
        change.verify();
        tx.commit();
    }
    // Audit entry and change notice wait for the commit, so neither reports a deletion that failed
    // halfway.
    _context.audit().record(QStringLiteral("delete"),
                            side == DocumentSide::Sale ? QStringLiteral("salesInvoice")
                                                       : QStringLiteral("purchaseInvoice"),
                            invoiceId,
                            side == DocumentSide::Sale ? QStringLiteral("Deleted sales invoice")
                                                       : QStringLiteral("Deleted purchase invoice"));
    _context.changes().notify(ChangeNotices::invoices());
    return record;
}

void InvoicingService::restoreInvoice(DocumentSide side, const InvoiceDeletionRecord& record) {
    _context.permissions().requireModifyInvoices();
    const AppUserSession session = _context.requireSession();
    const InvoicePostingKind& kind = InvoicePostingKind::forSide(side);
    QSqlDatabase db = _context.database();
    const QString org = session.organizationId;
    const QString branch = session.branchId;
    // The side picks the tables. A purchase record restored as a sale would send its header and
    // items to the sale tables, so it is refused before a transaction opens.
    if (record.invoice.isEmpty() || record.side != side) {
        throw ServiceException(InvoicingMessages::restoreRecordInvalid());
    }
    // The invoice returns under its old id, which its captured items, splits and postings still
    // refer to.
    const QString invoiceId = record.invoice.value(QStringLiteral("id")).toString();
    // A record of another branch never lands in this one.
    if (invoiceId.trimmed().isEmpty() || record.invoice.value(QStringLiteral("organizationId")).toString() != org ||
        record.invoice.value(QStringLiteral("branchId")).toString() != branch) {
        throw ServiceException(InvoicingMessages::restoreInvoiceInvalid());
    }
    {
        SqlTransaction tx(db);
        // Stops a second restore of the same record: the header from the first is found here,
        // before any item or posting could be written twice.
        if (scopedInvoiceRow(db, side, invoiceId, org, branch)) {
            throw ServiceException(InvoicingMessages::restoreExists());
        }
        // Works on a copy, since the record is const and the number may have to change.
        QVariantMap header = record.invoice;
        // The number came free with the deletion; when a newer invoice has
        // taken it, the restored one takes the next free number.
        const QVariant number = header.value(QStringLiteral("invoiceNumber"));
        // Example: invoice 57 is deleted and a newer one takes 57. The count is 1, so a new number
        // is allocated; with a count of 0 it stays 57. The test must precede the header insert, or
        // the restored row would count itself. A null number skips it and stays null.
        if (!number.isNull() && number.isValid() &&
            Sql::count(db,
                       QStringLiteral("SELECT COUNT(*) FROM ") + kind.table +
                           QStringLiteral(" WHERE organizationId = ? AND branchId = ? AND invoiceNumber = ?"),
                       {org, branch, number}) > 0) {
            header.insert(QStringLiteral("invoiceNumber"), allocateInvoiceNumber(db, side, org, branch));
        }
        // The reverse of the deletion order: the header exists before the rows that refer to it.
        Sql::insertKnownColumns(db, kind.table, header);
        insertAll(db, kind.itemTable, record.items);
        const QString voidReference = kind.referenceType + QStringLiteral("_void");
        // Names the same two reference types as the deletion, so the rows of a void are covered on
        // the way back too.
        PostingChange change(db, PostingChange::Kind::Restore,
                             {org, branch, {kind.referenceType, voidReference}, invoiceId});
        const PostingChange::RemovedRows rows{record.stockMovements, record.cashTransactions, record.partnerLedger};
        // The expected result is worked out from the captured rows and set before they are
        // written, so that verify below has something to check against.
        change.expect(PostingChange::booksOf(rows));
        change.restoreAll(rows);
        // The splits go back as captured, with the ids and lineOrder they had.
        insertAll(db, QStringLiteral("invoice_payment_splits"), record.paymentSplits);
        InvoiceInstrumentRows::put(db, record.instrumentRows);
        change.verify();
        tx.commit();
    }
    // Uses the same entity name and invoice id as the deletion's entry, so the two can be matched
    // in the audit trail.
    _context.audit().record(QStringLiteral("restore"),
                            side == DocumentSide::Sale ? QStringLiteral("salesInvoice")
                                                       : QStringLiteral("purchaseInvoice"),
                            invoiceId,
                            side == DocumentSide::Sale ? QStringLiteral("Restored deleted sales invoice")
                                                       : QStringLiteral("Restored deleted purchase invoice"));
    _context.changes().notify(ChangeNotices::invoices());
}
