#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <optional>

struct StockDocumentKind;
class PostInventoryEffect;
class MapTransactionAggregate;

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
    static std::optional<MapTransactionAggregate> loadDraftAggregate(QSqlDatabase& db, const StockDocumentKind& kind,
                                                                     const QString& id);

    // Moves the stock of the document's movement through the stock writer,
    // in the warehouse stored on the document (else the branch's default),
    // and returns that warehouse. An adjustment adds or removes the
    // movement's quantity; a removal that would leave the warehouse below
    // zero is refused ("insufficient_stock:<product>"), while an addition is
    // always accepted, so that stock driven negative by sales can be
    // corrected upward. An opening stock always adds its quantity.
    static QString applyStock(QSqlDatabase& db, const StockDocumentKind& kind, const QString& branchId,
                              const QString& organizationId, const PostInventoryEffect& effect);
};
