/*
 * Compares the planned movement of a stock document with the document's own quantity and throws
 * PostingIntegrityException at the first mismatch. Each of the two entry points checks direction
 * and size by its own sign rule, then hands over to one shared check of the run's scratch and the
 * database. That shared check counts rows on the posting transaction's connection, so it also sees
 * what earlier stages of the same transaction wrote.
 */
#include "posting/stock_document/stock_document_integrity_verifier.h"

#include "core/catalog_text.h"
#include "posting/posting_context.h"
#include "posting/posting_integrity_exception.h"
#include "posting/stock_document/stock_document_kind.h"
#include "posting/stock_document/stock_document_post_db.h"
#include "storage/sql.h"
#include "foundation/double_text.h"

#include <cmath>

namespace {
[[noreturn]] void failIntegrity(const QString& message) { throw PostingIntegrityException(message); }
QString num(double v) { return DoubleText::toQString(v); }

// The table name is put into the SQL as text because a placeholder cannot stand for an identifier,
// so callers must pass fixed names. The type and id are bound as values.
qint64 countFor(QSqlDatabase& db, const char* table, const QString& referenceType, const QString& id) {
    return Sql::count(db,
                      QStringLiteral("SELECT COUNT(id) FROM %1 WHERE referenceType = ? AND referenceId = ?")
                          .arg(QString::fromLatin1(table)),
                      {referenceType, id});
}
} // namespace

void StockDocumentIntegrityVerifier::verifyAdjustment(PostingContext& context, const StockDocumentEffectView& view,
                                                      double quantityDelta) {
    // This has to come first: a zero delta has no direction, and the test below would take it for
    // "out".
    if (std::fabs(quantityDelta) < CatalogText::kZero) {
        failIntegrity(QStringLiteral("quantity_delta must be non-zero"));
    }
    // A delta of -3 expects the type "out", one of 3 expects "in".
    const QString expected = quantityDelta > 0 ? QStringLiteral("in") : QStringLiteral("out");
    if (view.movementType != expected) {
        failIntegrity(QStringLiteral("Movement type mismatch: expected ") + expected + QStringLiteral(" got ") +
                      view.movementType);
    }
    // The movement carries no sign of its own. For a delta of -3 a quantity of 3 gives a
    // difference of 0 and passes, while -3 gives 6 and fails.
    if (std::fabs(view.quantity - std::fabs(quantityDelta)) > CatalogText::kZero) {
        failIntegrity(QStringLiteral("Movement quantity mismatch: movement=") + num(view.quantity) + QStringLiteral(" delta=") +
                      num(quantityDelta));
    }
    verifyStoredRows(context, StockDocumentKind::inventoryAdjustment(), view);
}

void StockDocumentIntegrityVerifier::verifyOpeningStock(PostingContext& context, const StockDocumentEffectView& view,
                                                        double openingQuantity) {
    // The comparison is signed, so a negative quantity fails here as well as zero.
    if (openingQuantity < CatalogText::kZero) {
        failIntegrity(QStringLiteral("opening_quantity must be positive"));
    }
    if (view.movementType != QLatin1String("in")) {
        failIntegrity(QStringLiteral("Movement type mismatch: expected in got ") + view.movementType);
    }
    if (std::fabs(view.quantity - openingQuantity) > CatalogText::kZero) {
        failIntegrity(QStringLiteral("Movement quantity mismatch: movement=") + num(view.quantity) + QStringLiteral(" opening=") +
                      num(openingQuantity));
    }
    verifyStoredRows(context, StockDocumentKind::openingStock(), view);
}

void StockDocumentIntegrityVerifier::verifyStoredRows(PostingContext& context, const StockDocumentKind& kind,
                                                      const StockDocumentEffectView& view) {
    // The presence of either key is enough to fail, even when the list under it is empty.
    if (context.scratch().contains(QStringLiteral("cash")) || context.scratch().contains(QStringLiteral("accounting"))) {
        failIntegrity(kind.effectsMessage);
    }
    if (view.movementId.isEmpty()) {
        failIntegrity(QStringLiteral("Stock movement UUID is required"));
    }
    QSqlDatabase& db = context.transaction();
    const QString id = context.aggregate().header.id;
    // A replay may meet a row that is already posted, so the status is tested only on a first run.
    if (!context.isReplay()) {
        const QVariantMap* kept = context.scratch().get<QVariantMap>(StockDocumentPostDb::storedRowKey());
        // The kept row counts only if it belongs to this document; otherwise the row is read
        // again.
        const auto row = kept && kept->value(QStringLiteral("id")).toString() == id
                             ? std::optional<QVariantMap>(*kept)
                             : StockDocumentPostDb::loadDocument(db, kind, id);
        if (row && row->value(kind.statusColumn).toString() == QLatin1String("posted")) {
            failIntegrity(QStringLiteral("Document is already posted"));
        }
    }
    // Rows are matched on both type and id, so an equal id under another document type does not
    // count.
    if (const qint64 n = countFor(db, "cashTransactions", kind.entityType, id); n > 0) {
        failIntegrity(QStringLiteral("Unexpected cash transactions for ") + kind.verifierSubject + QStringLiteral(": ") +
                      QString::number(n));
    }
    if (const qint64 n = countFor(db, "partnerLedger", kind.entityType, id); n > 0) {
        failIntegrity(QStringLiteral("Unexpected ledger entries for ") + kind.verifierSubject + QStringLiteral(": ") +
                      QString::number(n));
    }
    // One movement is accepted because it can be the document's own; none passes too, and 2 fails.
    if (const qint64 n = countFor(db, "stockMovements", kind.entityType, id); n > 1) {
        failIntegrity(QStringLiteral("Unexpected stock movements in DB: ") + QString::number(n));
    }
}
