/*
 * Changes the stock movements, partner ledger and cash rows that belong to one document, and
 * proves afterwards that the books agree. The constructor records the state before the change, the
 * writing methods move warehouse stock together with the movement rows and add each move to
 * _moved, and verify reads everything again and throws on the first disagreement. The object must
 * therefore be created before the first write, inside an open transaction, and verify must run
 * after the last write and before the commit. Stock of this document changed past these methods is
 * missing from _moved and shows up as a difference. For Replace and Restore the result is also
 * held against the expected sums.
 */
#include "posting/change/posting_change.h"

#include "cash/ledger/cash_row_writer.h"
#include "foundation/double_text.h"
#include "foundation/service_exception.h"
#include "inventory/stock/warehouse_stock_mutator.h"
#include "l10n/app_localizations.h"
#include "storage/sql.h"

#include <QSet>
#include <cmath>
#include <optional>

namespace {
// Stock and ledger amounts are compared as written; the cash box in whole
// cents (a void answers the net of whole-cent rows, settled on its cents).
constexpr double kChangeQuantityTolerance = 1e-6;
// Half a cent: a difference of 0.01 is reported, while rounding noise of a sum of doubles stays
// below it.
constexpr double kChangeCashTolerance = 0.005;

QString changeNumber(double v) { return DoubleText::toQString(v); }

// The document's rows are found by their reference; the "+" keeps SQLite
// from walking the branch's whole table through its scope indexes.
QString changeReferenceFilter(const PostingChange::Scope& scope, QVariantList& binds) {
    // The values are added in the order of the question marks: organization, branch, each type,
    // then the document id. Two reference types give five values. The filter text and binds belong
    // together and are reused for several tables, which must all have these four columns.
    binds << scope.organizationId << scope.branchId;
    QStringList marks;
    for (const QString& type : scope.referenceTypes) {
        marks << QStringLiteral("?");
        binds << type;
    }
    binds << scope.referenceId;
    return QStringLiteral(" WHERE +organizationId = ? AND +branchId = ? AND referenceType IN (") +
           marks.join(QStringLiteral(", ")) + QStringLiteral(") AND referenceId = ?");
}

// Any type other than "in" counts as outgoing: "in" with 3 gives 3, "out" with 3 gives -3.
double signedMovement(const QString& movementType, double quantity) {
    return movementType == QLatin1String("in") ? quantity : -quantity;
}

// The first key whose values differ by more than the tolerance.
std::optional<PostingChange::Key> firstDifference(const QHash<PostingChange::Key, double>& a,
                                                  const QHash<PostingChange::Key, double>& b, double tolerance) {
    // The keys of both sides are joined, because a key found on one side alone is a difference
    // too: value() answers 0 for the absent one. A key with 0 on one side and none on the other
    // counts as equal.
    QSet<PostingChange::Key> keys;
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        keys.insert(it.key());
    }
    for (auto it = b.cbegin(); it != b.cend(); ++it) {
        keys.insert(it.key());
    }
    QList<PostingChange::Key> sorted = keys.values();
    // A QHash has no fixed order; sorting makes the same data report the same key each time.
    std::sort(sorted.begin(), sorted.end());
    for (const PostingChange::Key& key : sorted) {
        if (std::fabs(a.value(key) - b.value(key)) > tolerance) {
            return key;
        }
    }
    return std::nullopt;
}

QString keyText(const PostingChange::Key& key) { return key.first + QLatin1Char('/') + key.second; }
} // namespace

PostingChange::PostingChange(QSqlDatabase& db, Kind kind, Scope scope)
    : _db(db), _kind(kind), _scope(std::move(scope)) {
    // The check comes before the first read, so the state before the change and the later writes
    // belong to one transaction.
    Sql::requireOpenTransaction(_db, "PostingChange");
    _before = readBooks();
    QVariantList binds;
    const QString filter = changeReferenceFilter(_scope, binds);
    // The ids are kept because a Reverse has to leave the earlier rows in place; finding looks for
    // each of them again.
    for (const char* table : {"stockMovements", "partnerLedger", "cashTransactions"}) {
        for (const QVariantMap& row :
             Sql::rows(_db, QStringLiteral("SELECT id FROM ") + QString::fromLatin1(table) + filter, binds)) {
            _idsBefore << row.value(QStringLiteral("id")).toString();
        }
    }
}

QString PostingChange::defaultWarehouse() {
    // Looked up on first need and kept for the life of this object, so rows without a warehouse
    // are counted under the same one before and after the change.
    if (_defaultWarehouse.isEmpty()) {
        _defaultWarehouse =
            WarehouseStockMutator::resolveDefaultWarehouseId(_db, _scope.branchId, _scope.organizationId);
    }
    return _defaultWarehouse;
}

// Sums the document's rows as they stand in the database: stock by product and warehouse, ledger
// by partner kind and id, cash as one figure. It is run once before the change and once in
// finding, and the difference between the two is what the change did.
PostingChange::Books PostingChange::readBooks() {
    Books books;
    QVariantList binds;
    const QString filter = changeReferenceFilter(_scope, binds);
    for (const QVariantMap& m :
         Sql::rows(_db, QStringLiteral("SELECT productId, warehouseId, movementType, quantity FROM stockMovements") + filter,
                   binds)) {
        QString warehouse = m.value(QStringLiteral("warehouseId")).toString().trimmed();
        // A movement without a warehouse is counted under the default one, so that its key can
        // meet the warehouse id that applyDelta reports in _moved.
        if (warehouse.isEmpty()) {
            warehouse = defaultWarehouse();
        }
        books.stock[{m.value(QStringLiteral("productId")).toString(), warehouse}] +=
            signedMovement(m.value(QStringLiteral("movementType")).toString(), m.value(QStringLiteral("quantity")).toDouble());
    }
    for (const QVariantMap& l :
         Sql::rows(_db,
                   QStringLiteral("SELECT partnerKind, partnerId, COALESCE(SUM(amountSigned), 0) AS net FROM partnerLedger") +
                       filter + QStringLiteral(" GROUP BY partnerKind, partnerId"),
                   binds)) {
        books.ledger[{l.value(QStringLiteral("partnerKind")).toString(), l.value(QStringLiteral("partnerId")).toString()}] +=
            l.value(QStringLiteral("net")).toDouble();
    }
    // A sum without GROUP BY gives one row even when nothing matches, and COALESCE turns its null
    // into 0, so there is a value to read for a document without cash.
    books.cash = Sql::scalar(_db,
                             QStringLiteral("SELECT COALESCE(SUM(CASE WHEN transactionType = 'in' THEN amount ELSE "
                                            "-amount END), 0) FROM cashTransactions") +
                                 filter,
                             binds)
                     ->toDouble();
    return books;
}

// Must run before the product's stock is touched, since finding measures the movement of
// product_stock from these levels.
void PostingChange::snapshotProduct(const QString& productId) {
    // The first snapshot stands. A second one, taken after a move, would hide that move from the
    // check.
    if (_levelsBefore.contains(productId)) {
        return;
    }
    QHash<QString, double> levels;
    for (const QVariantMap& row :
         Sql::rows(_db, QStringLiteral("SELECT warehouseId, qty FROM product_stock WHERE productId = ?"), {productId})) {
        levels[row.value(QStringLiteral("warehouseId")).toString()] += row.value(QStringLiteral("qty")).toDouble();
    }
    _levelsBefore.insert(productId, levels);
}

// Moves of the same product and warehouse add up: taking back an incoming 3 and adding an incoming
// 5 leaves -3 + 5 = 2.
void PostingChange::noteStock(const QString& productId, const QString& warehouseId, double delta) {
    _moved[{productId, warehouseId}] += delta;
}

// Moves the stock first and writes the movement row second, because the row has to name the
// warehouse that applyDelta settled on. The answer is that warehouse id.
QString PostingChange::addMovement(StockMovementRow row) {
    snapshotProduct(row.productId);
    const QString asked = row.warehouseId.trimmed();
    const double delta = signedMovement(row.movementType, row.quantity);
    const auto applied = WarehouseStockMutator::applyDelta(_db, _scope.branchId, _scope.organizationId, row.productId,
                                                           delta, asked.isEmpty() ? std::nullopt
                                                                                  : std::optional<QString>(asked),
                                                           true);
    // The row is a copy, so the caller's warehouse stays as asked while the stored one names where
    // the goods moved. A blank request would otherwise be stored blank.
    row.warehouseId = applied.warehouseId;
    noteStock(row.productId, applied.warehouseId, delta);
    StockMovementWriter::write(_db, row);
    return applied.warehouseId;
}

// Undoes one stored movement: the opposite delta is applied to the stock and the row is deleted by
// its id. The map must hold id, productId, warehouseId, movementType and quantity.
void PostingChange::takeBackMovement(const QVariantMap& stored) {
    const QString productId = stored.value(QStringLiteral("productId")).toString();
    snapshotProduct(productId);
    const QString warehouse = stored.value(QStringLiteral("warehouseId")).toString().trimmed();
    // The sign is turned round: a stored "out" of 4 counts as -4, so 4 goes back into the
    // warehouse.
    const double delta = -signedMovement(stored.value(QStringLiteral("movementType")).toString(),
                                         stored.value(QStringLiteral("quantity")).toDouble());
    const auto applied = WarehouseStockMutator::applyDelta(_db, _scope.branchId, _scope.organizationId, productId, delta,
                                                           warehouse.isEmpty() ? std::nullopt
                                                                               : std::optional<QString>(warehouse),
                                                           true);
    noteStock(productId, applied.warehouseId, delta);
    StockMovementWriter::remove(_db, stored.value(QStringLiteral("id")).toString());
}

void PostingChange::addLedger(const PartnerLedgerRow& row) { PartnerLedgerWriter::write(_db, row); }

void PostingChange::removeLedger(const QString& id) { PartnerLedgerWriter::remove(_db, id); }

void PostingChange::addCash(const CashPayloadInput& row, bool recordOutbox) {
    CashRowWriter::write(_db, row, recordOutbox ? CashRowWriter::Outbox::Record : CashRowWriter::Outbox::None);
}

void PostingChange::removeCash(const QString& id) { CashRowWriter::remove(_db, id); }

// Takes the document out of the books and hands back its complete rows, which restoreAll and
// booksOf accept later.
PostingChange::RemovedRows PostingChange::removeAll() {
    RemovedRows rows;
    QVariantList binds;
    const QString filter = changeReferenceFilter(_scope, binds);
    const QString order = QStringLiteral(" ORDER BY rowid");
    // All three tables are read in full before the first deletion, since these maps are all that
    // is left of the rows afterwards. The rowid order keeps them in the order in which they are
    // stored.
    rows.stockMovements = Sql::rows(_db, QStringLiteral("SELECT * FROM stockMovements") + filter + order, binds);
    rows.cashTransactions = Sql::rows(_db, QStringLiteral("SELECT * FROM cashTransactions") + filter + order, binds);
    rows.partnerLedger = Sql::rows(_db, QStringLiteral("SELECT * FROM partnerLedger") + filter + order, binds);
    // Every movement is taken back where it happened: a posted document
    // gives its goods back, a voided one (whose void already did) nets to
    // nothing.
    for (const QVariantMap& m : rows.stockMovements) {
        takeBackMovement(m);
    }
    StockMovementWriter::removeOf(_db, _scope.organizationId, _scope.branchId, _scope.referenceTypes, _scope.referenceId);
    CashRowWriter::removeOf(_db, _scope.organizationId, _scope.branchId, _scope.referenceTypes, _scope.referenceId);
    PartnerLedgerWriter::removeOf(_db, _scope.organizationId, _scope.branchId, _scope.referenceTypes,
                                  _scope.referenceId);
    return rows;
}

// The counterpart of removeAll: stored rows go back as they were, and the stock follows them. It
// does not set the expected sums itself, which a Restore is compared with in finding.
void PostingChange::restoreAll(const RemovedRows& rows) {
    // The levels of every product concerned are taken before the first write of the restoration.
    for (const QVariantMap& m : rows.stockMovements) {
        snapshotProduct(m.value(QStringLiteral("productId")).toString());
    }
    StockMovementWriter::restore(_db, rows.stockMovements);
    for (const QVariantMap& m : rows.stockMovements) {
        const QString productId = m.value(QStringLiteral("productId")).toString();
        const QString warehouse = m.value(QStringLiteral("warehouseId")).toString().trimmed();
        // The sign is the stored one, not turned round as in takeBackMovement: an "out" of 4 takes
        // 4 from the stock again.
        const double delta =
            signedMovement(m.value(QStringLiteral("movementType")).toString(), m.value(QStringLiteral("quantity")).toDouble());
        const auto applied = WarehouseStockMutator::applyDelta(_db, _scope.branchId, _scope.organizationId, productId,
                                                               delta, warehouse.isEmpty() ? std::nullopt
                                                                                          : std::optional<QString>(warehouse),
                                                               true);
        noteStock(productId, applied.warehouseId, delta);
    }
    CashRowWriter::restore(_db, rows.cashTransactions);
    PartnerLedgerWriter::restore(_db, rows.partnerLedger);
}

// Adds up removed rows without reading the database. A blank warehouse stays blank in the key;
// finding replaces it with the default one before it compares.
PostingChange::Books PostingChange::booksOf(const RemovedRows& rows) {
    Books books;
    for (const QVariantMap& m : rows.stockMovements) {
        books.stock[{m.value(QStringLiteral("productId")).toString(), m.value(QStringLiteral("warehouseId")).toString()}] +=
            signedMovement(m.value(QStringLiteral("movementType")).toString(), m.value(QStringLiteral("quantity")).toDouble());
    }
    for (const QVariantMap& l : rows.partnerLedger) {
        books.ledger[{l.value(QStringLiteral("partnerKind")).toString(), l.value(QStringLiteral("partnerId")).toString()}] +=
            l.value(QStringLiteral("amountSigned")).toDouble();
    }
    for (const QVariantMap& c : rows.cashTransactions) {
        const double amount = c.value(QStringLiteral("amount")).toDouble();
        books.cash += c.value(QStringLiteral("transactionType")).toString() == QLatin1String("in") ? amount : -amount;
    }
    return books;
}

namespace {
// The planned rows no stored row matches, and the stored rows no planned
// row matches, one to one in order.
template <typename Planned, typename Same>
void unmatchedRows(const std::vector<QVariantMap>& stored, const std::vector<Planned>& planned, Same same,
                   std::vector<QVariantMap>& drop, std::vector<const Planned*>& write) {
    // Each stored row can answer for one planned row, so duplicates are counted. With two equal
    // rows stored and one planned, the first is kept and the second is dropped; with one stored
    // and two planned, one more is written.
    std::vector<bool> used(stored.size(), false);
    for (const Planned& p : planned) {
        bool found = false;
        for (size_t i = 0; i < stored.size() && !found; ++i) {
            if (!used[i] && same(stored[i], p)) {
                used[i] = true;
                found = true;
            }
        }
        if (!found) {
            // A pointer into the plan is kept, not a copy, so the plan must outlive the list.
            write.push_back(&p);
        }
    }
    for (size_t i = 0; i < stored.size(); ++i) {
        if (!used[i]) {
            drop.push_back(stored[i]);
        }
    }
}
} // namespace

// Brings the stored rows to the plan by writing just the differences: matching rows keep their
// ids, the others are removed or added. The answer tells whether anything was written, so applying
// a plan that already matches returns false.
bool PostingChange::replaceWith(const Plan& plan) {
    QVariantList binds;
    const QString filter = changeReferenceFilter(_scope, binds);
    bool wrote = false;

    std::vector<QVariantMap> dropMoves;
    std::vector<const StockMovementRow*> writeMoves;
    unmatchedRows(
        Sql::rows(_db,
                  QStringLiteral("SELECT id, productId, warehouseId, movementType, quantity FROM stockMovements") + filter +
                      QStringLiteral(" ORDER BY rowid"),
                  binds),
        plan.movements,
        [](const QVariantMap& s, const StockMovementRow& p) {
            // Every field compared must be equal, the quantity without tolerance. Two rows that
            // differ in warehouse alone count as different, so the old one is taken back and the
            // new one written.
            return s.value(QStringLiteral("productId")).toString() == p.productId &&
                   s.value(QStringLiteral("warehouseId")).toString() == p.warehouseId &&
                   s.value(QStringLiteral("movementType")).toString() == p.movementType &&
                   s.value(QStringLiteral("quantity")).toDouble() == p.quantity;
        },
        dropMoves, writeMoves);
    // An outgoing 2 that becomes 3 is not edited in place: the old row returns 2, the new one
    // takes 3, and _moved ends at -1.
    for (const QVariantMap& m : dropMoves) {
        takeBackMovement(m);
        wrote = true;
    }
    for (const StockMovementRow* m : writeMoves) {
        addMovement(*m);
        wrote = true;
    }

    std::vector<QVariantMap> dropLedger;
    std::vector<const PartnerLedgerRow*> writeLedger;
    unmatchedRows(
        Sql::rows(_db, QStringLiteral("SELECT id, partnerKind, partnerId, amountSigned FROM partnerLedger") + filter +
                           QStringLiteral(" ORDER BY rowid"),
                  binds),
        plan.ledger,
        [](const QVariantMap& s, const PartnerLedgerRow& p) {
            // Kind, partner and signed amount decide the match; a plan row that differs in other
            // fields alone leaves the stored row untouched.
            return s.value(QStringLiteral("partnerKind")).toString() == p.partnerKind &&
                   s.value(QStringLiteral("partnerId")).toString() == p.partnerId &&
                   s.value(QStringLiteral("amountSigned")).toDouble() == p.amountSigned;
        },
        dropLedger, writeLedger);
    for (const QVariantMap& l : dropLedger) {
        removeLedger(l.value(QStringLiteral("id")).toString());
        wrote = true;
    }
    for (const PartnerLedgerRow* l : writeLedger) {
        addLedger(*l);
        wrote = true;
    }

    std::vector<QVariantMap> dropCash;
    std::vector<const CashPayloadInput*> writeCash;
    unmatchedRows(
        Sql::rows(_db, QStringLiteral("SELECT id, transactionType, amount, transactionDate FROM cashTransactions") +
                           filter + QStringLiteral(" ORDER BY rowid"),
                  binds),
        plan.cash,
        [](const QVariantMap& s, const CashPayloadInput& p) {
            // The date takes part here, so a payment moved to another day is rewritten even when
            // its amount stays the same.
            return s.value(QStringLiteral("transactionType")).toString() == p.transactionType &&
                   s.value(QStringLiteral("amount")).toDouble() == p.amount &&
                   s.value(QStringLiteral("transactionDate")).toString() == p.transactionDate;
        },
        dropCash, writeCash);
    for (const QVariantMap& c : dropCash) {
        removeCash(c.value(QStringLiteral("id")).toString());
        wrote = true;
    }
    for (const CashPayloadInput* c : writeCash) {
        addCash(*c, true);
        wrote = true;
    }
    // Set even when nothing was written, so that verify also holds the rows that were kept against
    // the plan.
    expect(booksOf(plan));
    return wrote;
}

// The same sums as for removed rows, taken from the planned ones; the warehouse is again used as
// given.
PostingChange::Books PostingChange::booksOf(const Plan& plan) {
    Books books;
    for (const StockMovementRow& m : plan.movements) {
        books.stock[{m.productId, m.warehouseId}] += signedMovement(m.movementType, m.quantity);
    }
    for (const PartnerLedgerRow& l : plan.ledger) {
        books.ledger[{l.partnerKind, l.partnerId}] += l.amountSigned;
    }
    for (const CashPayloadInput& c : plan.cash) {
        books.cash += c.transactionType == QLatin1String("in") ? c.amount : -c.amount;
    }
    return books;
}

// Answers the first disagreement as text, or an empty string when the books agree. The general
// checks come first: movement rows against noted moves, then warehouse levels and product totals.
// After them come the checks for this kind of change.
QString PostingChange::finding() {
    const Books after = readBooks();

    // The stock the movements say against the stock that moved.
    QHash<Key, double> rowsMoved = after.stock;
    // Subtracting the state before leaves the effect of the change. A document that went from -2
    // to -3 gives -1, which must equal the -1 in _moved; one whose rows are gone gives 0 - (-2) =
    // 2.
    for (auto it = _before.stock.cbegin(); it != _before.stock.cend(); ++it) {
        rowsMoved[it.key()] -= it.value();
    }
    if (const auto key = firstDifference(rowsMoved, _moved, kChangeQuantityTolerance)) {
        return QStringLiteral("movements of %1 say %2, the stock moved %3")
            .arg(keyText(*key), changeNumber(rowsMoved.value(*key)), changeNumber(_moved.value(*key)));
    }
    // Just the products with a snapshot are checked here, those whose stock was touched through
    // this object. Their levels are read again and compared with the first snapshot.
    for (auto p = _levelsBefore.cbegin(); p != _levelsBefore.cend(); ++p) {
        QHash<Key, double> levelMoved;
        double sum = 0;
        for (const QVariantMap& row :
             Sql::rows(_db, QStringLiteral("SELECT warehouseId, qty FROM product_stock WHERE productId = ?"), {p.key()})) {
            const double qty = row.value(QStringLiteral("qty")).toDouble();
            levelMoved[{p.key(), row.value(QStringLiteral("warehouseId")).toString()}] += qty;
            sum += qty;
        }
        // The earlier levels are subtracted from the present ones. A warehouse whose row has gone
        // counts as 0 now, so its former quantity appears as a negative move.
        for (auto w = p.value().cbegin(); w != p.value().cend(); ++w) {
            levelMoved[{p.key(), w.key()}] -= w.value();
        }
        QHash<Key, double> movedHere;
        // The moves of other products are left out, as their keys would be reported as differences
        // against this product's levels.
        for (auto m = _moved.cbegin(); m != _moved.cend(); ++m) {
            if (m.key().first == p.key()) {
                movedHere.insert(m.key(), m.value());
            }
        }
        if (const auto key = firstDifference(levelMoved, movedHere, kChangeQuantityTolerance)) {
            return QStringLiteral("stock of %1 moved %2, its movements %3")
                .arg(keyText(*key), changeNumber(levelMoved.value(*key)), changeNumber(movedHere.value(*key)));
        }
        const auto total = Sql::scalar(_db, QStringLiteral("SELECT stockQty FROM products WHERE id = ?"), {p.key()});
        // The product's total must equal the sum over its warehouses: 5 and 3 in two warehouses
        // call for 8. If the query gives no total, this comparison is skipped.
        if (total && std::fabs(total->toDouble() - sum) > kChangeQuantityTolerance) {
            return QStringLiteral("total stock of %1 is %2, its warehouses hold %3")
                .arg(p.key(), changeNumber(total->toDouble()), changeNumber(sum));
        }
    }

    switch (_kind) {
    // A reversal adds opposite rows and keeps the old ones: an outgoing 4 stays and an incoming 4
    // joins it. So each stock key, each account and the cash must net to zero, and every earlier
    // id must still be present.
    case Kind::Reverse: {
        const QHash<Key, double> none;
        if (const auto key = firstDifference(after.stock, none, kChangeQuantityTolerance)) {
            return QStringLiteral("stock of %1 keeps %2 after the reversal")
                .arg(keyText(*key), changeNumber(after.stock.value(*key)));
        }
        if (const auto key = firstDifference(after.ledger, none, kChangeQuantityTolerance)) {
            return QStringLiteral("account %1 keeps %2 after the reversal")
                .arg(keyText(*key), changeNumber(after.ledger.value(*key)));
        }
        if (std::fabs(after.cash) > kChangeCashTolerance) {
            return QStringLiteral("the cash box keeps %1 after the reversal").arg(changeNumber(after.cash));
        }
        QVariantList binds;
        const QString filter = changeReferenceFilter(_scope, binds);
        QSet<QString> present;
        for (const char* table : {"stockMovements", "partnerLedger", "cashTransactions"}) {
            for (const QVariantMap& row :
                 Sql::rows(_db, QStringLiteral("SELECT id FROM ") + QString::fromLatin1(table) + filter, binds)) {
                present.insert(row.value(QStringLiteral("id")).toString());
            }
        }
        // Sums alone would not show this: deleting the old rows also gives zero.
        for (const QString& id : _idsBefore) {
            if (!present.contains(id)) {
                return QStringLiteral("row %1 went with the reversal").arg(id);
            }
        }
        break;
    }
    case Kind::Replace:
    case Kind::Restore: {
        // Blank warehouses become the default one, as in readBooks, and the quantities are added:
        // 2 under a blank id and 3 under the default id form one entry of 5. Without this the same
        // stock would look different on the two sides.
        QHash<Key, double> expectedStock;
        for (auto it = _expected.stock.cbegin(); it != _expected.stock.cend(); ++it) {
            const QString warehouse = it.key().second.trimmed();
            expectedStock[{it.key().first, warehouse.isEmpty() ? defaultWarehouse() : warehouse}] += it.value();
        }
        if (const auto key = firstDifference(after.stock, expectedStock, kChangeQuantityTolerance)) {
            return QStringLiteral("stock of %1 holds %2, planned %3")
                .arg(keyText(*key), changeNumber(after.stock.value(*key)), changeNumber(expectedStock.value(*key)));
        }
        if (const auto key = firstDifference(after.ledger, _expected.ledger, kChangeQuantityTolerance)) {
            return QStringLiteral("account %1 holds %2, planned %3")
                .arg(keyText(*key), changeNumber(after.ledger.value(*key)), changeNumber(_expected.ledger.value(*key)));
        }
        if (std::fabs(after.cash - _expected.cash) > kChangeCashTolerance) {
            return QStringLiteral("the cash box holds %1, planned %2")
                .arg(changeNumber(after.cash), changeNumber(_expected.cash));
        }
        break;
    }
    // Rows are counted here because sums can hide them: an incoming 4 and an outgoing 4 left
    // behind net to zero.
    case Kind::Remove: {
        QVariantList binds;
        const QString filter = changeReferenceFilter(_scope, binds);
        for (const char* table : {"stockMovements", "partnerLedger", "cashTransactions"}) {
            const qint64 left =
                Sql::count(_db, QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table) + filter, binds);
            if (left > 0) {
                return QStringLiteral("%1 rows of %2 are left after the removal").arg(left).arg(QString::fromLatin1(table));
            }
        }
        break;
    }
    }
    return QString();
}

// The last step of a change: returns quietly when the books agree and throws otherwise, so the
// caller's transaction must still be open and must not be committed after the exception.
void PostingChange::verify() {
    const QString found = finding();
    if (found.isEmpty()) {
        return;
    }
    // The exact finding goes to the log with the document id, while the exception carries a
    // general localized message.
    qWarning("book change of %s refused: %s", qPrintable(_scope.referenceId), qPrintable(found));
    throw ServiceException(AppLocalizations::bookChangeRefused());
}
