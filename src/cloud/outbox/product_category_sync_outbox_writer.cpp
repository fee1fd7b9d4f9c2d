/*
 * Screens a category change and hands it to MasterDataRowRecorder::write with its operation mapped
 * by MasterDataUpdateContract. Before the write, the category's stored snapshot is decoded purely
 * for the report that malformed JSON produces; the decoded object is dropped. Decoding itself
 * turns unusable text into an empty object, so a caller needs no null or type check on the result.
 */
#include "cloud/outbox/product_category_sync_outbox_writer.h"

#include "cloud/cloud_diagnostic_sanitizer.h"
#include "cloud/cloud_exception_reporter.h"
#include "cloud/outbox/master_data_sync_outbox_writers.h"
#include "storage/sql.h"

OrderedJson CategorySyncOutboxWriter::decodeSnapshot(const std::optional<QString>& text, const char* phase) {
    // Absent or blank text counts as "no snapshot yet" and is not reported, unlike text that fails
    // to parse.
    if (!text || text->trimmed().isEmpty()) {
        return OrderedJson::object();
    }
    QString error;
    const auto parsed = JsonText::parse(text->toUtf8(), &error);
    if (!parsed) {
        // The snapshot only describes what the cloud last saw; a broken one
        // is reported and the write goes on.
        OrderedJson context = OrderedJson::object();
        context["phase"] = phase;
        context["response_body"] = CloudDiagnosticSanitizer::body(*text);
        CloudExceptionReporter::reportUnawaited({QStringLiteral("FormatException"), error}, QString(), context);
        return OrderedJson::object();
    }
    // Valid JSON of another kind, such as [1,2], also gives {} but without a report.
    return parsed->is_object() ? *parsed : OrderedJson::object();
}

bool CategorySyncOutboxWriter::record(QSqlDatabase& db, const MasterDataOutboxEntry& entry,
                                      const DeviceIdentityStore* store) {
    if (entry.entityType != QLatin1String("product_category") ||
        !MasterDataRowRecorder::isContractOperation(entry.operation)) {
        return false;
    }
    // A delete goes straight to the write, as does any change when the table has no
    // cloudRowVersion column.
    if (entry.operation != QLatin1String("delete") &&
        Sql::columnNames(db, QStringLiteral("product_categories")).contains(QStringLiteral("cloudRowVersion"))) {
        // Read for the report of a malformed snapshot only; the row written
        // does not depend on it.
        const auto snapshot = Sql::scalar(
            db, QStringLiteral("SELECT cloudCatalogSnapshotJson FROM product_categories WHERE id = ? LIMIT 1"),
            {entry.entityId});
        if (snapshot && !snapshot->isNull()) {
            decodeSnapshot(snapshot->toString(), "decode_category_sync_snapshot");
        }
    }
    return MasterDataRowRecorder::write(db, entry, MasterDataUpdateContract::buildIntentOperation(entry.operation), store);
}
