#pragma once

#include "foundation/ordered_json.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <vector>

class PostingContext;
class MapTransactionAggregate;

// Views of the planned effects that the verifier checks.
struct PostInventoryEffectView {
    QString id;
};
struct PostAccountingEffectView {
    QString id;
    double amountSigned = 0.0;
};

// What the verifier checks of a document: its lines' quantities, prices
// and totals, and the header's amounts.
struct PostLineAmountView {
    double quantity = 0.0;
    double price = 0.0;
    double total = 0.0;
};
struct PostDocumentAmountsView {
    QString documentId;
    std::vector<PostLineAmountView> lines;
    double lineSubtotal = 0.0;
    double discountAmount = 0.0;
    double taxPercent = 0.0;
    double total = 0.0;
};

// The integrity check of the kinds with lines (invoices and returns): runs
// after inventory and accounting, writes nothing, and either returns or
// throws PostingIntegrityException("posting_integrity_violation") naming the
// first finding.
class PostIntegrityVerifier {
public:
    using RowLoader = std::function<std::optional<QVariantMap>(QSqlDatabase&, const QString&)>;

    // The document read from the context's aggregate.
    static void verify(const std::vector<PostAccountingEffectView>& accounting, PostingContext& context,
                       const std::vector<PostInventoryEffectView>& inventory, const RowLoader& loadRow,
                       const QString& referenceType, const QString& statusColumn = QStringLiteral("invoiceStatus"));
    // The same for a document its stages already hold.
    static void verify(const std::vector<PostAccountingEffectView>& accounting, PostingContext& context,
                       const std::vector<PostInventoryEffectView>& inventory, const PostDocumentAmountsView& document,
                       const RowLoader& loadRow, const QString& referenceType, const QString& statusColumn);

    // Each line's field map, with "line_id" set to the line id when the map
    // lacks that key.
    static OrderedJson aggregateLineMaps(const MapTransactionAggregate& aggregate);
};
