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

// The integrity check of the kinds with lines (invoices and returns): runs
// after inventory and accounting, writes nothing, and either returns or
// throws PostingIntegrityException("posting_integrity_violation") naming the
// first finding.
class PostIntegrityVerifier {
public:
    using RowLoader = std::function<std::optional<QVariantMap>(QSqlDatabase&, const QString&)>;

    static void verify(const std::vector<PostAccountingEffectView>& accounting, PostingContext& context,
                       const std::vector<PostInventoryEffectView>& inventory, const RowLoader& loadRow,
                       const QString& referenceType, const QString& statusColumn = QStringLiteral("invoiceStatus"));

    // Each line's field map, with "line_id" set to the line id when the map
    // lacks that key.
    static OrderedJson aggregateLineMaps(const MapTransactionAggregate& aggregate);
};
