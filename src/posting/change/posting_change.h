#pragma once

#include "cloud/outbox/master_data_cloud_payloads.h"
#include "inventory/stock/stock_movement_writer.h"
#include "partners/ledger/partner_ledger_writer.h"

#include <QHash>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <vector>

// The one road of a change to a saved document's books: an edit (Replace),
// a void (Reverse), a delete (Remove) and the restore of a deleted one
// (Restore). Every stock movement, ledger row and cash row the change adds
// or takes away goes through here and the tables' one writers, each stock
// movement together with the stock it moves; verify() then checks, in the
// same transaction and before the caller commits, that the books hold what
// the kind promises:
// - Reverse: every account, the cash box and each product's stock in each
//   warehouse hold nothing of the document, and no row it had is gone;
// - Replace and Restore: they hold exactly what was expected (the new
//   version's plan, the deleted rows put back);
// - Remove: no row of the document is left;
// - every kind: each warehouse's stock (and the product's total) moved by
//   exactly the movements the change wrote or took away.
// A finding is logged and refused with the user's sentence
// (ServiceException), so the caller's transaction rolls back whole.
class PostingChange {
public:
    enum class Kind { Replace, Reverse, Remove, Restore };

    // The document's rows: those of its reference types and id in the
    // branch.
    struct Scope {
        QString organizationId;
        QString branchId;
        QStringList referenceTypes;
        QString referenceId;
    };
    using Key = QPair<QString, QString>;
    // What a Replace or Restore leaves: the signed stock per product and
    // warehouse (blank: the branch's default), the signed net per partner
    // account (kind, id), and the cash box's net (in minus out).
    struct Books {
        QHash<Key, double> stock;
        QHash<Key, double> ledger;
        double cash = 0;
    };

    PostingChange(QSqlDatabase& db, Kind kind, Scope scope);
    PostingChange(const PostingChange&) = delete;
    PostingChange& operator=(const PostingChange&) = delete;

    Kind kind() const { return _kind; }

    // Moves the row's stock ("in" adds, "out" takes) in its warehouse (blank:
    // the branch's default) and writes the row with the warehouse it moved
    // in; gives that warehouse back.
    QString addMovement(StockMovementRow row);
    // Gives a stored movement's stock back where it moved and takes the row
    // away (a map with id, productId, warehouseId, movementType, quantity).
    void takeBackMovement(const QVariantMap& stored);
    void addLedger(const PartnerLedgerRow& row);
    void removeLedger(const QString& id);
    void addCash(const CashPayloadInput& row, bool recordOutbox);
    void removeCash(const QString& id);
    // Every row of the document taken away, its stock given back; the rows
    // as they were, for a later restore.
    struct RemovedRows {
        std::vector<QVariantMap> stockMovements;
        std::vector<QVariantMap> cashTransactions;
        std::vector<QVariantMap> partnerLedger;
    };
    RemovedRows removeAll();
    // Puts back rows a removal kept, moving their stock again.
    void restoreAll(const RemovedRows& rows);

    // A version's rows as the document is to hold them.
    struct Plan {
        std::vector<StockMovementRow> movements;
        std::vector<PartnerLedgerRow> ledger;
        std::vector<CashPayloadInput> cash;
    };
    // Replace: keeps each stored row of the document that a planned row
    // matches (one to one, the first in stored order; a movement by product,
    // warehouse, direction and quantity, a ledger row by account and amount,
    // a cash row by direction, amount and date), takes away the others (a
    // movement's stock given back where it moved) and writes the planned
    // rows left over (their stock moved), the cash rows with their outbox
    // rows. The plan's books are what verify() then expects. True when a
    // row was written or taken away.
    bool replaceWith(const Plan& plan);
    static Books booksOf(const Plan& plan);

    // What a Replace or Restore must leave.
    void expect(const Books& books) { _expected = books; }
    static Books booksOf(const RemovedRows& rows);

    // Throws ServiceException (the change is refused) on the first finding.
    void verify();
    // The first finding, none when the books hold what the kind promises.
    QString finding();

private:
    Books readBooks();
    void noteStock(const QString& productId, const QString& warehouseId, double delta);
    void snapshotProduct(const QString& productId);
    QString defaultWarehouse();

    QSqlDatabase& _db;
    Kind _kind;
    Scope _scope;
    Books _before;
    QStringList _idsBefore;
    Books _expected;
    QString _defaultWarehouse;
    // Per product touched: its stock per warehouse and its total before the
    // change; and the stock the change moved per product and warehouse.
    QHash<QString, QHash<QString, double>> _levelsBefore;
    QHash<QString, double> _totalBefore;
    QHash<Key, double> _moved;
};
