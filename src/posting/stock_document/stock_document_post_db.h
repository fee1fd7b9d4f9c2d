#pragma once

#include "posting/document_posting_service.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <optional>

struct StockDocumentKind;
class PostInventoryEffect;

// Database steps of posting a stock document (an inventory adjustment or an
// opening stock), all on the posting transaction's connection.
class StockDocumentPostDb {
public:
    // All columns of the document row with that id, or none.
    static std::optional<QVariantMap> loadDocument(QSqlDatabase& db, const StockDocumentKind& kind, const QString& id);
    static std::optional<QVariantMap> loadAdjustment(QSqlDatabase& db, const QString& id);
    static std::optional<QVariantMap> loadOpeningStock(QSqlDatabase& db, const QString& id);

    // Whether a stock movement already refers to the document.
    static bool hasPostMovements(QSqlDatabase& db, const StockDocumentKind& kind, const QString& id);

    // The stored row as the posting reads it: status "draft" whatever the
    // row says, the row's versions, the row's fields under snake_case keys
    // as stored, no lines, metadata {"payload_schema_version": 1}. The
    // warehouse stays on the row; the inventory stage reads it from there.
    // storedRow, when given, receives the row the aggregate was built from.
    static std::optional<MapTransactionAggregate> loadDraftAggregate(QSqlDatabase& db, const StockDocumentKind& kind,
                                                                     const QString& id,
                                                                     std::optional<QVariantMap>* storedRow = nullptr);
    // Makes loadDraftAggregate the posting's draft loader and hands the row it
    // read to the stages of the same transaction (under storedRowKey()),
    // with the typed StockDocument read from it, so that one posting reads
    // the document row once.
    static void useDraftLoader(DocumentPostingService::PostSpec& spec, const StockDocumentKind& kind);

    // Moves the stock of the document's movement through the stock writer,
    // in the warehouse stored on the document (else the branch's default),
    // and returns that warehouse. An adjustment adds or removes the
    // movement's quantity; a removal that would leave the warehouse below
    // zero is refused ("insufficient_stock:<product>"), while an addition is
    // always accepted, so that stock driven negative by sales can be
    // corrected upward. An opening stock always adds its quantity.
    // storedRow: the document's row as read earlier in the same transaction
    // (its warehouse is taken from it instead of being read again).
    static QString applyStock(QSqlDatabase& db, const StockDocumentKind& kind, const QString& branchId,
                              const QString& organizationId, const PostInventoryEffect& effect,
                              const QVariantMap* storedRow = nullptr);
    // The scratch key under which the validation stage keeps the document's
    // row for the later stages of the same run.
    static QString storedRowKey();
};
