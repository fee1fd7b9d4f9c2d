/*
 * Decides which documents count, once as SQL text for queries and once in C++ for a status already
 * read. The two forms must be changed together, or totals and single documents would disagree.
 */
#include "storage/counted_documents.h"

namespace {
// The alias goes into the SQL unquoted, so it must be a plain identifier: "s" gives
// s.invoiceStatus.
QString column(const QString& alias, const char* name) {
    return alias.isEmpty() ? QString::fromLatin1(name) : alias + QLatin1Char('.') + QLatin1String(name);
}

// A null or blank status is a document written before statuses were kept.
QString statusOf(const QString& status) {
    const QString s = status.trimmed();
    return s.isEmpty() ? QStringLiteral("posted") : s;
}
} // namespace

QString CountedDocuments::sale(const QString& alias) {
    // Without COALESCE a null status would make the condition null, and a WHERE would drop the
    // row.
    return QStringLiteral("COALESCE(%1, 'posted') NOT IN ('voided', 'quote')").arg(column(alias, "invoiceStatus"));
}

QString CountedDocuments::purchase(const QString& alias) {
    return QStringLiteral("COALESCE(%1, 'posted') <> 'voided'").arg(column(alias, "invoiceStatus"));
}

QString CountedDocuments::salesReturn(const QString& alias) {
    return QStringLiteral("COALESCE(%1, 'posted') <> 'voided'").arg(column(alias, "returnStatus"));
}

bool CountedDocuments::saleCounts(const QString& status) {
    const QString s = statusOf(status);
    return s != QLatin1String("voided") && s != QLatin1String("quote");
}

bool CountedDocuments::purchaseCounts(const QString& status) { return statusOf(status) != QLatin1String("voided"); }

bool CountedDocuments::returnCounts(const QString& status) { return statusOf(status) != QLatin1String("voided"); }
