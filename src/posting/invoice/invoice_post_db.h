#pragma once

#include "posting/transactions/map_transaction_aggregate.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

struct InvoicePostingKind;

// The stored invoice as the posting reads it: the header row, its item rows
// and the draft aggregate built from both.
class InvoicePostDb {
public:
    // The header's columns the draft aggregate is built from.
    static std::optional<QVariantMap> loadInvoice(QSqlDatabase& db, const InvoicePostingKind& kind, const QString& id);
    // Only the stored state a post checks: invoiceStatus and
    // transactionVersion.
    static std::optional<QVariantMap> loadInvoiceState(QSqlDatabase& db, const InvoicePostingKind& kind,
                                                       const QString& id);
    // The items' id, product, quantity, price and total, in their order.
    static std::vector<QVariantMap> loadInvoiceLines(QSqlDatabase& db, const InvoicePostingKind& kind,
                                                     const QString& id);
    // The line payloads of stored items. Sales lines carry "line_id", "id",
    // "product_id", "quantity", "unit_price", "line_total" (a missing total
    // is quantity x price); purchase lines "line_id", "product_id",
    // "quantity", "unit_cost", "line_total" (null when not stored).
    static OrderedJson lineMapsFromDb(const InvoicePostingKind& kind, const std::vector<QVariantMap>& rows);
    // Header status "draft" whatever is stored, the stored versions, the
    // partner, date, payment type, amounts, notes and author as stored.
    static std::optional<MapTransactionAggregate> loadDraftAggregate(QSqlDatabase& db, const InvoicePostingKind& kind,
                                                                     const QString& id);
    static bool hasPostMovementsForInvoice(QSqlDatabase& db, const InvoicePostingKind& kind, const QString& id);
    static bool partnerExists(QSqlDatabase& db, const QString& table, const QString& id);
};
