// Editing a posted invoice: the new version's effects are planned the way a
// posting plans them and written by difference against what the invoice
// holds, through one PostingChange that checks the result against the plan,
// in one transaction.
#include "invoicing/invoicing_service.h"

#include "posting/change/posting_change.h"
#include "cloud/outbox/master_data_cloud_payloads.h"
#include "core/domain_context.h"
#include "foundation/local_timestamp.h"
#include "foundation/money_rounding.h"
#include "foundation/service_exception.h"
#include "foundation/uuid_text.h"
#include "inventory/stock/warehouse_stock_mutator.h"
#include "invoicing/invoice_stored_header.h"
#include "invoicing/invoicing_messages.h"
#include "posting/lines/line_post_db.h"
#include "posting/lines/line_post_effects.h"
#include "posting/lines/line_posting_kind.h"
#include "posting/invoice/invoice_posting_kind.h"
#include "posting/post_effect_writer.h"
#include "posting/transactions/transaction_walk_in_partners.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"

#include <cmath>

namespace {
// Turns NULL and blank text into an empty string, so a stored row without a unit compares equal to
// a wanted line without one.
QString unitNameOf(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }
// A factor has to be positive to be used. NULL, 0, a negative number or text that is no number
// reads as 1, while a stored 12 stays 12.
double savedItemFactor(const QVariant& v) {
    const double f = v.isNull() ? 1.0 : v.toDouble();
    return f > 0 ? f : 1.0;
}

// Keeps each stored row that a wanted row matches (one to one, first match
// in stored order) and reports the rest: stored rows to drop and wanted rows
// to write.
template <typename Wanted, typename Same>
void matchRows(const std::vector<QVariantMap>& stored, const std::vector<Wanted>& wanted, Same same,
               std::vector<QVariantMap>& drop, std::vector<const Wanted*>& write,
               std::vector<QString>* keptIds = nullptr) {
    // One flag per stored row keeps the match one to one, which matters for duplicate lines. With
    // A, A stored and A, B wanted, the first A is kept, the second is dropped and B is written.
    std::vector<bool> used(stored.size(), false);
    for (const Wanted& w : wanted) {
        bool found = false;
        for (size_t i = 0; i < stored.size(); ++i) {
            if (!used[i] && same(stored[i], w)) {
                used[i] = true;
                found = true;
                if (keptIds) {
                    keptIds->push_back(stored[i].value(QStringLiteral("id")).toString());
                }
                break;
            }
        }
        if (!found) {
            // Stores a pointer into the caller's wanted vector, so that vector must not grow or be
            // destroyed while the list is in use.
            write.push_back(&w);
            if (keptIds) {
                // An empty id holds the place of a row still to be written, so keptIds has one
                // entry per wanted row at the same index.
                keptIds->push_back(QString());
            }
        }
    }
    // Runs after every wanted row has had its chance, so what is still unused here has no
    // counterpart in the new version.
    for (size_t i = 0; i < stored.size(); ++i) {
        if (!used[i]) {
            drop.push_back(stored[i]);
        }
    }
}

// One line of the new version, reduced to the fields that decide whether a stored item row can
// stay. An empty unitName stands for no unit and is stored as NULL.
struct WantedItem {
    QString productId;
    double quantity = 0;
    double price = 0;
    QString unitName;
    double factor = 1;
};
// The partner rows of the new version, as a posting plans them, with the
// edit's own entry type and notes on the partner's open amount and a kept
// overpayment.
struct EditedAmounts {
    double total = 0;
    double taxAmount = 0;
    double paid = 0;
    bool hasSplits = false;
    // Set when an overpayment stays on the customer's account; editedLedger then adds a credit row
    // for it.
    bool keepCredit = false;
    // The overpaid amount as a positive number. It is read when keepCredit is set and enters the
    // ledger negated.
    double change = 0;
};

// Starts from the ledger plan that LinePostEffects builds, sets the invoice date on each entry,
// relabels the entry for the partner's open amount and, for a kept overpayment, appends one credit
// entry. It writes nothing to the database; updateInvoice turns the result into planned ledger
// rows.
std::vector<PostAccountingEffect> editedLedger(const InvoicePostingKind& kind, const EditedAmounts& amounts,
                                               const InvoiceCreateInput& input, const QString& partnerId,
                                               const QString& invoiceId, const QString& org, const QString& author,
                                               const QString& invoiceDate) {
    const bool sale = kind.sale;
    const bool hasSplits = amounts.hasSplits;
    std::vector<PostAccountingEffect> ledger = LinePostEffects::invoiceLedger(
        LinePostingKind::of(kind), amounts.total, amounts.taxAmount, author, partnerId, invoiceId, org, amounts.paid);
    // The entry type used to find the partner's open amount among the planned entries. For a sale
    // it is then changed from sale_post_dr to sale_ar; for a purchase it stays purchase_ap and the
    // notes alone change.
    const QString accountType = sale ? QStringLiteral("sale_post_dr") : QStringLiteral("purchase_ap");
    for (PostAccountingEffect& e : ledger) {
        e.entryDate = invoiceDate;
        // The partner is compared as well as the type, so an entry of the same type for another
        // partner keeps its type and notes.
        if (e.entryType == accountType && e.partnerId == partnerId) {
            e.entryType = sale ? QStringLiteral("sale_ar") : QStringLiteral("purchase_ap");
            // With payment splits the note speaks of a remaining amount, without them of an
            // invoice on credit. Both say that it was written after an edit.
            e.notes = sale ? (hasSplits ? QStringLiteral("فاتورة بيع — متبقي (بعد التعديل)")
                                        : QStringLiteral("فاتورة بيع آجل (بعد التعديل)"))
                           : (hasSplits ? QStringLiteral("فاتورة شراء — متبقي (بعد التعديل)")
                                        : QStringLiteral("فاتورة شراء آجل (بعد التعديل)"));
        }
    }
    if (amounts.keepCredit) {
        PostAccountingEffect credit;
        credit.partnerKind = QStringLiteral("customer");
        credit.partnerId = input.partnerId.value_or(QString()).trimmed();
        credit.entryType = QStringLiteral("sale_overpay_credit");
        // Negative because it lowers what the customer owes: with a total of 100 and a kept
        // overpayment of 15, the entry is -15.
        credit.amountSigned = -amounts.change;
        credit.notes = QStringLiteral("باقي دفع زائد — رصيد دائن للعميل");
        credit.entryDate = invoiceDate;
        ledger.push_back(credit);
    }
    return ledger;
}

} // namespace

bool InvoicingService::updateSaleInvoice(const QString& invoiceId, const InvoiceCreateInput& input) {
    return updateInvoice(DocumentSide::Sale, invoiceId, input);
}

bool InvoicingService::updatePurchaseInvoice(const QString& invoiceId, const InvoiceCreateInput& input) {
    return updateInvoice(DocumentSide::Purchase, invoiceId, input);
}

// Brings the stored invoice to the state described by input and returns whether anything had to be
// written. Input that needs no database is checked first; the rest happens in one transaction:
// header, items, postings and splits in turn, each compared with what is stored. Input it refuses
// and invoices that may not be edited end in a ServiceException, so false means that nothing
// differed.
bool InvoicingService::updateInvoice(DocumentSide side, const QString& invoiceId,
                                     const InvoiceCreateInput& input) {
    _context.permissions().requireModifyInvoices();
    const AppUserSession session = _context.requireSession();
    const InvoicePostingKind& kind = InvoicePostingKind::forSide(side);
    QSqlDatabase db = _context.database();
    const QString org = session.organizationId;
    const QString branch = session.branchId;

    // An edit without lines is refused; emptying an invoice is not a way to delete it.
    if (input.lines.empty()) {
        throw ServiceException(InvoicingMessages::missingLines());
    }
    for (const InvoiceLineInput& line : input.lines) {
        if (line.productId.trimmed().isEmpty()) {
            throw ServiceException(InvoicingMessages::missingProductId());
        }
        // Written as a negated test so that NaN is refused along with zero and negative values;
        // "quantity <= 0" would let NaN through.
        if (!(line.quantity > 0)) {
            throw ServiceException(InvoicingMessages::invalidQuantity());
        }
        // The same negated form, but zero passes, so a line may be free of charge.
        if (!(line.unitPrice >= 0)) {
            throw ServiceException(InvoicingMessages::invalidPrice(side));
        }
    }
    // Amounts, splits and header payment kind are worked out before the transaction opens. The
    // header, ledger and cash steps below read this one result, which keeps their totals in
    // agreement.
    const PreparedInvoice prepared = prepareInvoice(side, input, invoiceId);
    const double total = prepared.amounts.grandTotal;
    // Formatted once and reused for the header, stock movements, ledger and cash, so they carry
    // the same text. The header comparison below works on text too, so another format would count
    // as a change.
    const QString invoiceDate = LocalTimestamp::format(input.invoiceDate);

    // Gathers the outcome of every step. Each step may set it to true and none sets it back, and
    // it decides the return value, the audit entry and the notice.
    bool changed = false;
    {
        SqlTransaction tx(db);
        // The stored row as it is: the new header is compared with it
        // column by column.
        const auto row = InvoiceStoredHeader::read(db, side, invoiceId, org, branch);
        if (!row) {
            throw ServiceException(InvoicingMessages::editNotFound());
        }
        const InvoiceHeaderRow storedRow = InvoiceHeaderRow::fromMap(*row, side);
        // Tested before the general status check so that a voided invoice gets its own message
        // instead of the "not posted" one.
        if (storedRow.status == InvoiceStatus::Voided) {
            throw ServiceException(InvoicingMessages::invoiceVoided());
        }
        if (storedRow.status != InvoiceStatus::Posted) {
            // A draft never moved anything and a quote has its own desk.
            throw ServiceException(InvoicingMessages::notPosted());
        }
        // Its returns were valued and capped against the invoice as it
        // stands; they go first.
        if (hasLiveReturns(db, side, invoiceId)) {
            throw ServiceException(InvoicingMessages::editHasLiveReturns());
        }

        // The partner as a posting stores it: blank is the walk-in one.
        const QString partnerId = side == DocumentSide::Sale
                                      ? TransactionWalkInPartners::resolveCustomerId(input.partnerId, org)
                                      : TransactionWalkInPartners::resolveSupplierId(input.partnerId, org);
        // The walk-in partner is ensured inside this transaction, before the header and ledger
        // refer to it. Any other partner has to exist already, and a missing one ends the edit
        // before the first change to the invoice.
        if (side == DocumentSide::Sale && TransactionWalkInPartners::isSystemWalkInCustomer(partnerId, org)) {
            TransactionWalkInPartners::ensureCustomer(db, branch, org);
        } else if (side == DocumentSide::Purchase &&
                   TransactionWalkInPartners::isSystemWalkInSupplier(partnerId, org)) {
            TransactionWalkInPartners::ensureSupplier(db, branch, org);
        } else if (!LinePostDb::rowExists(db, kind.partnerTable, partnerId)) {
            throw ServiceException(InvoicingMessages::partnerNotFound(side));
        }

        // The warehouse of the new version: the one asked for, else the
        // stored one, else the branch's default.
        const QString askedWarehouse = input.warehouseId.value_or(QString()).trimmed();
        const QString storedWarehouse = storedRow.warehouseId.value_or(QString());
        // Example: W1 stored and W2 asked for gives W2; W1 stored and nothing asked for gives W1;
        // with both blank the branch's default is looked up.
        QString warehouseId = askedWarehouse.isEmpty() ? storedWarehouse : askedWarehouse;
        if (warehouseId.isEmpty()) {
            warehouseId = WarehouseStockMutator::resolveDefaultWarehouseId(db, branch, org);
        }

        // ---- Header ----
        QVariantMap header;
        // The map names the columns an edit may touch. Columns left out, such as invoiceNumber,
        // are neither compared nor written and keep their stored value.
        header.insert(kind.partnerColumn, partnerId);
        header.insert(QStringLiteral("invoiceDate"), invoiceDate);
        header.insert(QStringLiteral("total"), total);
        header.insert(QStringLiteral("paymentType"), PaymentKinds::toStored(prepared.headerKind));
        header.insert(QStringLiteral("invoiceStatus"), QStringLiteral("posted"));
        // Missing notes become NULL, so clearing them in an edit clears the column instead of
        // leaving the old text.
        header.insert(QStringLiteral("notes"), prepared.notes ? QVariant(*prepared.notes) : QVariant());
        header.insert(QStringLiteral("discountAmount"), prepared.amounts.discount);
        header.insert(QStringLiteral("taxPercent"), input.taxPercent);
        header.insert(QStringLiteral("lineSubtotal"), prepared.amounts.lineSubtotal);
        header.insert(QStringLiteral("totalsFormat"), 1);
        header.insert(QStringLiteral("paidAmount"), prepared.paid);
        // The taxes the new version applies, written with it (none: no taxes).
        header.insert(QStringLiteral("appliedTaxesJson"),
                      input.appliedTaxesJson ? QVariant(*input.appliedTaxesJson) : QVariant());
        if (side == DocumentSide::Sale) {
            // A blank price list is stored as NULL. For a purchase the column is not put into the
            // map and so is not touched.
            const QString list = input.priceListId.value_or(QString()).trimmed();
            header.insert(QStringLiteral("priceListId"), list.isEmpty() ? QVariant() : QVariant(list));
        }
        // Written when the caller names a warehouse. Otherwise the column stays as it is, even
        // when the movements below use the branch's default.
        if (!askedWarehouse.isEmpty()) {
            header.insert(QStringLiteral("warehouseId"), askedWarehouse);
        }
        QStringList sets;
        QVariantList binds;
        for (auto it = header.cbegin(); it != header.cend(); ++it) {
            const QVariant stored = row->value(it.key());
            // NULL equals nothing but NULL; other values are compared as text, so a stored integer
            // 150 and a new double 150.0 both read "150" and count as equal. An empty string
            // against NULL counts as a change.
            const bool same = it.value().isNull() ? stored.isNull()
                                                  : !stored.isNull() && stored.toString() == it.value().toString();
            if (!same) {
                // Name and value are added in the same pass, so the placeholders and the bound
                // values stay in the same order.
                sets << it.key() + QStringLiteral(" = ?");
                binds << it.value();
            }
        }
        if (!sets.isEmpty()) {
            // The id is bound last because its placeholder stands in the WHERE clause, after those
            // of the SET list.
            binds << invoiceId;
            Sql::exec(db,
                      QStringLiteral("UPDATE ") + kind.table + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) +
                          QStringLiteral(" WHERE id = ?"),
                      binds);
            changed = true;
        }

        // ---- Items ----
        std::vector<WantedItem> wantedItems;
        for (const InvoiceLineInput& line : input.lines) {
            // Takes the unit name and factor in the form used for the item table, so they can be
            // compared with stored rows and inserted without further conversion.
            const QVariantMap unit = line.entryUnitDbFields();
            wantedItems.push_back({line.productId.trimmed(), line.quantity, line.unitPrice,
                                   unit.value(QStringLiteral("entryUnitName")).toString(),
                                   unit.value(QStringLiteral("toBaseFactor")).toDouble()});
        }
        // The price column differs between the two sides; the alias lets one comparison below
        // serve both.
        const auto storedItems = Sql::rows(db,
                                           QStringLiteral("SELECT id, productId, quantity, ") + kind.priceColumn +
                                               QStringLiteral(" AS price, entryUnitName, toBaseFactor FROM ") +
                                               kind.itemTable + QStringLiteral(" WHERE invoiceId = ?"),
                                           {invoiceId});
        std::vector<QVariantMap> dropItems;
        std::vector<const WantedItem*> writeItems;
        std::vector<QString> itemIds;
        // A row stays when product, quantity, price, unit and factor all agree, with numbers
        // compared exactly. Changing a quantity from 5 to 7 therefore does not update the row: the
        // old one is dropped and a new one with a new id is inserted. Untouched lines keep their
        // ids.
        matchRows(
            storedItems, wantedItems,
            [](const QVariantMap& s, const WantedItem& w) {
                return s.value(QStringLiteral("productId")).toString() == w.productId &&
                       s.value(QStringLiteral("quantity")).toDouble() == w.quantity &&
                       s.value(QStringLiteral("price")).toDouble() == w.price &&
                       unitNameOf(s.value(QStringLiteral("entryUnitName"))) == w.unitName &&
                       savedItemFactor(s.value(QStringLiteral("toBaseFactor"))) == w.factor;
            },
            dropItems, writeItems, &itemIds);
        for (const QVariantMap& item : dropItems) {
            Sql::run(db, QStringLiteral("DELETE FROM ") + kind.itemTable + QStringLiteral(" WHERE id = ?"),
                      {item.value(QStringLiteral("id"))});
            changed = true;
        }
        for (size_t i = 0; i < wantedItems.size(); ++i) {
            // A filled id means that a stored row already represents this line; an empty one marks
            // a line still to be inserted.
            if (!itemIds[i].isEmpty()) {
                continue;
            }
            const WantedItem& w = wantedItems[i];
            itemIds[i] = UuidText::v4();
            // A missing unit name is written as NULL, which unitNameOf reads back as empty, so the
            // next edit finds the row unchanged.
            Sql::run(db,
                      QStringLiteral("INSERT INTO ") + kind.itemTable +
                          QStringLiteral(" (id, invoiceId, productId, quantity, ") + kind.priceColumn +
                          QStringLiteral(", lineTotal, entryUnitName, toBaseFactor) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                      {itemIds[i], invoiceId, w.productId, w.quantity, w.price, MoneyRounding::round(w.quantity * w.price),
                       w.unitName.isEmpty() ? QVariant() : QVariant(w.unitName), w.factor});
            changed = true;
        }
        // At this point changed covers the header and the items, since postings and splits come
        // later. When a product appears on several lines, the last one decides: prices 10 and then
        // 12 leave a costPrice of 12.
        if (side == DocumentSide::Purchase && changed) {
            for (const WantedItem& w : wantedItems) {
                Sql::run(db, "UPDATE products SET costPrice = ? WHERE id = ?", {w.price, w.productId});
            }
        }

        // ---- Stock, partner rows and cash ----
        // The edit replaces the effects of the old version with those of the
        // new one, planned as a posting plans them: rows the new version
        // keeps stay, the rest are taken back and the new ones written, all
        // through one change that is checked against the plan before the
        // commit.
        PostingChange change(db, PostingChange::Kind::Replace, {org, branch, {kind.referenceType}, invoiceId});
        PostingChange::Plan plan;
        // Goes through all wanted lines, not just the inserted ones. The plan must describe the
        // whole new version, since replaceWith compares it with what the invoice holds; a line
        // left out would look like one to take back.
        for (const WantedItem& item : wantedItems) {
            // A service holds no stock and gets no movement.
            if (PostEffectWriter::productIsService(db, item.productId)) {
                continue;
            }
            // Uses the warehouse resolved above, so moving an invoice from W1 to W2 plans each
            // movement in W2 even when no line has changed.
            plan.movements.push_back({UuidText::v4(), org, branch, item.productId, warehouseId, kind.movementType,
                                      item.quantity, kind.referenceType, invoiceId, invoiceDate, session.userId});
        }
        // The values are matched to the fields of EditedAmounts by position. Several neighbours
        // are doubles, so a swapped pair would compile and post wrong amounts; keep both orders in
        // step.
        const EditedAmounts amounts{total,           prepared.amounts.taxAmount, prepared.paid,
                                    !prepared.splits.isEmpty(), prepared.keepCredit,       prepared.change};
        for (const PostAccountingEffect& e :
             editedLedger(kind, amounts, input, partnerId, invoiceId, org, session.userId, invoiceDate)) {
            PartnerLedgerRow row = PostEffectWriter::ledgerRowOf(e, org, branch);
            // The effect describes the amount and the partner. The id, the link to the invoice and
            // the author are set here, with the same reference type and id that the change was
            // opened with.
            row.id = UuidText::v4();
            row.referenceType = kind.referenceType;
            row.referenceId = invoiceId;
            row.createdBy = session.userId;
            plan.ledger.push_back(row);
        }
        // The same rule as a posting: what changed hands at once, the change
        // handed back left out unless it stays on the partner's account.
        const bool kept =
            side == DocumentSide::Sale
                ? prepared.keepCredit
                : LinePostEffects::purchaseKeepsOverpayment(partnerId, org, total, prepared.paid);
        // The cash amount is cashBoxAmount when the prepared invoice has one, otherwise the full
        // paid amount. The flag recordCashBoxMovement is handed on, so the planner and not this
        // loop decides whether there are cash rows.
        for (const PostCashEffect& c : LinePostEffects::invoiceCash(
                 LinePostingKind::of(kind), session.userId, invoiceId, input.recordCashBoxMovement,
                 invoiceDate, prepared.cashBoxAmount.value_or(prepared.paid), total, kept)) {
            CashPayloadInput cash;
            cash.id = UuidText::v4();
            cash.organizationId = org;
            cash.branchId = branch;
            cash.transactionType = c.transactionType;
            cash.amount = c.amount;
            // The suffix lets a reader of the cash list tell rows planned by an edit from those
            // with the plain description.
            cash.description = kind.cashDescription + QStringLiteral(" (updated)");
            cash.referenceType = kind.referenceType;
            cash.referenceId = invoiceId;
            cash.transactionDate = c.transactionDate;
            cash.createdByUserId = session.userId;
            plan.cash.push_back(cash);
        }
        // Called even when header and items are unchanged, since the postings may still differ.
        // The result is added to changed rather than assigned, so a false here does not wipe out
        // an earlier change.
        if (change.replaceWith(plan)) {
            changed = true;
        }

        // ---- Payment splits ----
        const auto storedSplits = Sql::rows(db,
                                            "SELECT paymentType, amount FROM invoice_payment_splits WHERE organizationId "
                                            "= ? AND branchId = ? AND invoiceKind = ? AND invoiceId = ? ORDER BY "
                                            "lineOrder ASC",
                                            {org, branch, kind.invoiceKind, invoiceId});
        // The sizes are compared first and sameSplits is part of the loop condition, so the index
        // stays within both lists and the loop ends at the first difference. Position counts: cash
        // 60 then card 40 differs from card 40 then cash 60.
        bool sameSplits = storedSplits.size() == static_cast<size_t>(prepared.splits.size());
        for (size_t i = 0; sameSplits && i < storedSplits.size(); ++i) {
            const InvoicePaymentSplitInput& split = prepared.splits.at(static_cast<qsizetype>(i));
            sameSplits = storedSplits[i].value(QStringLiteral("paymentType")).toString() ==
                             PaymentKinds::toStored(split.paymentKind()) &&
                         storedSplits[i].value(QStringLiteral("amount")).toDouble() == split.amount();
        }
        // A single difference rewrites the whole list, with new ids and lineOrder counted from 0
        // again. An empty new list just deletes the old rows.
        if (!sameSplits) {
            Sql::run(db,
                      "DELETE FROM invoice_payment_splits WHERE organizationId = ? AND branchId = ? AND invoiceKind = ? "
                      "AND invoiceId = ?",
                      {org, branch, kind.invoiceKind, invoiceId});
            int order = 0;
            for (const InvoicePaymentSplitInput& split : prepared.splits) {
                Sql::run(db,
                         "INSERT INTO invoice_payment_splits (id, organizationId, branchId, invoiceKind, "
                         "invoiceId, "
                         "paymentType, amount, lineOrder) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                         {UuidText::v4(), org, branch, kind.invoiceKind, invoiceId,
                          PaymentKinds::toStored(split.paymentKind()), split.amount(), order++});
            }
            changed = true;
        }
        // Comes after the last write and before the commit, so an exception from it keeps the edit
        // from being committed.
        change.verify();
        tx.commit();
    }
    // Saving an invoice without changes ends here, with no audit entry and no notice to listeners.
    if (!changed) {
        return false;
    }
    // Reached after the commit, so the audit trail and the listeners hear of an edit that is
    // already stored.
    _context.audit().record(QStringLiteral("update"),
                            side == DocumentSide::Sale ? QStringLiteral("salesInvoice")
                                                       : QStringLiteral("purchaseInvoice"),
                            invoiceId,
                            side == DocumentSide::Sale ? QStringLiteral("Updated sales invoice")
                                                       : QStringLiteral("Updated purchase invoice"));
    _context.changes().notify(ChangeNotices::invoices());
    return true;
}
