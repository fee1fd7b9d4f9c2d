#pragma once

#include "posting/transactions/map_transaction_aggregate.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

struct ReturnPostingKind;

// The stored return as its posting reads it, and what the posting asks of
// the original invoice: its status, what it sold and what live returns
// already took back.
class ReturnPostDb {
public:
    static std::optional<QVariantMap> loadReturn(QSqlDatabase& db, const ReturnPostingKind& kind, const QString& id);
    static std::vector<QVariantMap> loadReturnLines(QSqlDatabase& db, const ReturnPostingKind& kind,
                                                    const QString& id);
    // "line_id", "product_id", "quantity", the price key, "line_total"
    // (null when not stored), in the order the rows came.
    static OrderedJson lineMapsFromDb(const ReturnPostingKind& kind, const std::vector<QVariantMap>& rows);
    // Header status "draft" whatever is stored, the stored versions, and the
    // partner, original invoice, date, refund type, amounts, notes and
    // author as stored.
    static std::optional<MapTransactionAggregate> loadDraftAggregate(QSqlDatabase& db, const ReturnPostingKind& kind,
                                                                     const QString& id);
    static bool hasPostMovementsForReturn(QSqlDatabase& db, const ReturnPostingKind& kind, const QString& id);
    static bool rowExists(QSqlDatabase& db, const QString& table, const QString& id);

    // The original invoice's status in the organization and branch ("posted"
    // when the column is empty); none when there is no such invoice.
    static std::optional<QString> originalInvoiceStatus(QSqlDatabase& db, const ReturnPostingKind& kind,
                                                        const QString& invoiceId, const QString& organizationId,
                                                        const QString& branchId);
    // The invoice's customer (supplier), trimmed; empty when it names none.
    static QString originalInvoicePartner(QSqlDatabase& db, const ReturnPostingKind& kind, const QString& invoiceId);
    // The quantity of the product the invoice holds (all its lines); none
    // when the product is not on it.
    static std::optional<double> soldQuantity(QSqlDatabase& db, const ReturnPostingKind& kind,
                                              const QString& invoiceId, const QString& productId);
    // What the posted returns of the invoice took back of the product,
    // leaving out the return being posted.
    static double returnedQuantity(QSqlDatabase& db, const ReturnPostingKind& kind, const QString& invoiceId,
                                   const QString& productId, const QString& organizationId, const QString& branchId,
                                   const QString& exceptReturnId);
    // Where the returned goods go (sales) or leave from (purchases): the
    // warehouse the original invoice moved the product in, else the
    // invoice's own warehouse; none when neither is known.
    static std::optional<QString> originalWarehouse(QSqlDatabase& db, const ReturnPostingKind& kind,
                                                    const QString& invoiceId, const QString& productId);

    // The condition that keeps the returns that count: posted ones. A draft
    // (its posting failed) moved nothing and a voided one was undone.
    // `alias` is the return table's alias in the statement.
    static QString liveReturnCondition(const QString& alias);
};
