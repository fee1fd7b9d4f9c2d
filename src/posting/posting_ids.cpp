/*
 * Derives posting ids purely from text: the builders join a prefix, a key and a role into a name,
 * and forName hashes it in the namespace its prefix selects. No state or clock is involved, so
 * equal inputs give equal ids. The joined text is therefore part of the stored data's identity:
 * changing a separator or a fixed word gives new ids, and rows already stored would no longer be
 * recognized as the same.
 */
#include "posting/posting_ids.h"

#include "foundation/uuid_text.h"

#include <stdexcept>

namespace {
// Read once: every posted row's id is made under one of these (sales,
// purchases, customer payments, supplier payments, stock documents).
const QUuid& postingNamespace(int kind) {
    // The order matches the indexes used by the accessors below; reordering would move prefixes to
    // other namespaces and change their ids.
    static const QUuid all[] = {QUuid(QStringLiteral("6ba7b810-9dad-11d1-80b4-00c04fd430c8")),
                                QUuid(QStringLiteral("6ba7b810-9dad-11d1-80b4-00c04fd430c9")),
                                QUuid(QStringLiteral("6ba7b810-9dad-11d1-80b4-00c04fd430ca")),
                                QUuid(QStringLiteral("6ba7b810-9dad-11d1-80b4-00c04fd430cb")),
                                QUuid(QStringLiteral("6ba7b810-9dad-11d1-80b4-00c04fd430cc"))};
    // The index is not range-checked, so callers must pass 0 to 4.
    return all[kind];
}
} // namespace

QUuid PostingIds::salesNamespace() { return postingNamespace(0); }
QUuid PostingIds::purchaseNamespace() { return postingNamespace(1); }
QUuid PostingIds::customerPaymentNamespace() { return postingNamespace(2); }
QUuid PostingIds::supplierPaymentNamespace() { return postingNamespace(3); }
QUuid PostingIds::stockDocumentNamespace() { return postingNamespace(4); }

QUuid PostingIds::namespaceForPrefix(QStringView prefix) {
    if (prefix == u"si" || prefix == u"sr") {
        return salesNamespace();
    }
    if (prefix == u"pi" || prefix == u"pr") {
        return purchaseNamespace();
    }
    if (prefix == u"cp") {
        return customerPaymentNamespace();
    }
    if (prefix == u"sp") {
        return supplierPaymentNamespace();
    }
    if (prefix == u"ia" || prefix == u"os") {
        return stockDocumentNamespace();
    }
    // The null UUID is the signal for an unknown prefix, which forName turns into an exception.
    return {};
}

QString PostingIds::forName(const QString& name) {
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    // "si:42:stock:1" selects by "si"; a name without a colon is taken whole as its prefix.
    const QUuid ns = namespaceForPrefix(colon < 0 ? QStringView(name) : QStringView(name).left(colon));
    if (ns.isNull()) {
        throw std::invalid_argument("unknown posting id prefix: " + name.toStdString());
    }
    // The whole name is hashed, prefix included, so "si:42:cash:0" and "sr:42:cash:0" differ
    // although they share a namespace.
    return UuidText::v5(ns, name);
}

QString PostingIds::stockMovementId(const QString& prefix, const QString& documentId, const QString& lineId) {
    return forName(prefix + QLatin1Char(':') + documentId + QStringLiteral(":stock:") + lineId);
}

// The role tells the entries of one document apart, so it must be unique within the document.
QString PostingIds::accountingEntryId(const QString& prefix, const QString& documentId, const QString& role) {
    return forName(prefix + QLatin1Char(':') + documentId + QStringLiteral(":acct:") + role);
}

QString PostingIds::cashTransactionId(const QString& prefix, const QString& documentId) {
    // The fixed ending allows one such id per prefix and document.
    return forName(prefix + QLatin1Char(':') + documentId + QStringLiteral(":cash:0"));
}

// Ends differently from cashTransactionId, so a void's row can stand beside the original cash row.
QString PostingIds::voidCashTransactionId(const QString& prefix, const QString& documentId) {
    return forName(prefix + QLatin1Char(':') + documentId + QStringLiteral(":void-cash"));
}

QString PostingIds::organizationScopedId(const QString& prefix, const QString& key, const QString& organizationId) {
    return forName(prefix + QLatin1Char(':') + key + QLatin1Char(':') + organizationId);
}

// The suffix is joined as given, so "cash:0" here would yield the same id as cashTransactionId.
QString PostingIds::documentScopedId(const QString& prefix, const QString& documentId, const QString& suffix) {
    return forName(prefix + QLatin1Char(':') + documentId + QLatin1Char(':') + suffix);
}

// Depends on the organization alone, so repeated calls lead to one walk-in customer per
// organization.
QString PostingIds::walkInCustomerId(const QString& organizationId) {
    return organizationScopedId(QStringLiteral("si"), QStringLiteral("walk-in-customer"), organizationId);
}

QString PostingIds::walkInSupplierId(const QString& organizationId) {
    return organizationScopedId(QStringLiteral("pi"), QStringLiteral("walk-in-supplier"), organizationId);
}
