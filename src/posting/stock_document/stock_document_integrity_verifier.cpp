#include "posting/stock_document/stock_document_integrity_verifier.h"

#include "posting/posting_context.h"
#include "posting/posting_integrity_exception.h"
#include "posting/stock_document/stock_document_kind.h"
#include "posting/stock_document/stock_document_post_db.h"
#include "storage/sql.h"
#include "foundation/double_text.h"

#include <cmath>

namespace {
constexpr double kZero = 1e-9;

[[noreturn]] void fail(const QString& message) { throw PostingIntegrityException(message); }
QString num(double v) { return DoubleText::toQString(v); }

qint64 countFor(QSqlDatabase& db, const char* table, const QString& referenceType, const QString& id) {
    return Sql::count(db,
                      QStringLiteral("SELECT COUNT(id) FROM %1 WHERE referenceType = ? AND referenceId = ?")
                          .arg(QString::fromLatin1(table)),
                      {referenceType, id});
}
} // namespace

void StockDocumentIntegrityVerifier::verifyAdjustment(PostingContext& context, const StockDocumentEffectView& view,
                                                      double quantityDelta) {
    if (std::fabs(quantityDelta) < kZero) {
        fail(QStringLiteral("quantity_delta must be non-zero"));
    }
    const QString expected = quantityDelta > 0 ? QStringLiteral("in") : QStringLiteral("out");
    if (view.movementType != expected) {
        fail(QStringLiteral("Movement type mismatch: expected ") + expected + QStringLiteral(" got ") + view.movementType);
    }
    if (std::fabs(view.quantity - std::fabs(quantityDelta)) > kZero) {
        fail(QStringLiteral("Movement quantity mismatch: movement=") + num(view.quantity) + QStringLiteral(" delta=") +
             num(quantityDelta));
    }
    verifyStoredRows(context, StockDocumentKind::inventoryAdjustment(), view);
}

void StockDocumentIntegrityVerifier::verifyOpeningStock(PostingContext& context, const StockDocumentEffectView& view,
                                                        double openingQuantity) {
    if (openingQuantity < kZero) {
        fail(QStringLiteral("opening_quantity must be positive"));
    }
    if (view.movementType != QLatin1String("in")) {
        fail(QStringLiteral("Movement type mismatch: expected in got ") + view.movementType);
    }
    if (std::fabs(view.quantity - openingQuantity) > kZero) {
        fail(QStringLiteral("Movement quantity mismatch: movement=") + num(view.quantity) + QStringLiteral(" opening=") +
             num(openingQuantity));
    }
    verifyStoredRows(context, StockDocumentKind::openingStock(), view);
}

void StockDocumentIntegrityVerifier::verifyStoredRows(PostingContext& context, const StockDocumentKind& kind,
                                                      const StockDocumentEffectView& view) {
    if (context.scratch().contains(QStringLiteral("cash")) || context.scratch().contains(QStringLiteral("accounting"))) {
        fail(kind.effectsMessage);
    }
    if (view.movementId.isEmpty()) {
        fail(QStringLiteral("Stock movement UUID is required"));
    }
    QSqlDatabase& db = context.transaction();
    const QString id = context.aggregate().header.id;
    if (!context.isReplay()) {
        const QVariantMap* kept = context.scratch().get<QVariantMap>(StockDocumentPostDb::storedRowKey());
        const auto row = kept && kept->value(QStringLiteral("id")).toString() == id
                             ? std::optional<QVariantMap>(*kept)
                             : StockDocumentPostDb::loadDocument(db, kind, id);
        if (row && row->value(kind.statusColumn).toString() == QLatin1String("posted")) {
            fail(QStringLiteral("Document is already posted"));
        }
    }
    if (const qint64 n = countFor(db, "cashTransactions", kind.entityType, id); n > 0) {
        fail(QStringLiteral("Unexpected cash transactions for ") + kind.verifierSubject + QStringLiteral(": ") +
             QString::number(n));
    }
    if (const qint64 n = countFor(db, "partnerLedger", kind.entityType, id); n > 0) {
        fail(QStringLiteral("Unexpected ledger entries for ") + kind.verifierSubject + QStringLiteral(": ") +
             QString::number(n));
    }
    if (const qint64 n = countFor(db, "stockMovements", kind.entityType, id); n > 1) {
        fail(QStringLiteral("Unexpected stock movements in DB: ") + QString::number(n));
    }
}
