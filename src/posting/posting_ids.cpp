#include "posting/posting_ids.h"

#include "foundation/uuid_text.h"

#include <stdexcept>

QUuid PostingIds::salesNamespace() { return QUuid(QStringLiteral("6ba7b810-9dad-11d1-80b4-00c04fd430c8")); }
QUuid PostingIds::purchaseNamespace() { return QUuid(QStringLiteral("6ba7b810-9dad-11d1-80b4-00c04fd430c9")); }
QUuid PostingIds::customerPaymentNamespace() { return QUuid(QStringLiteral("6ba7b810-9dad-11d1-80b4-00c04fd430ca")); }
QUuid PostingIds::supplierPaymentNamespace() { return QUuid(QStringLiteral("6ba7b810-9dad-11d1-80b4-00c04fd430cb")); }
QUuid PostingIds::stockDocumentNamespace() { return QUuid(QStringLiteral("6ba7b810-9dad-11d1-80b4-00c04fd430cc")); }

QUuid PostingIds::namespaceForPrefix(const QString& prefix) {
    if (prefix == QLatin1String("si") || prefix == QLatin1String("sr")) {
        return salesNamespace();
    }
    if (prefix == QLatin1String("pi") || prefix == QLatin1String("pr")) {
        return purchaseNamespace();
    }
    if (prefix == QLatin1String("cp")) {
        return customerPaymentNamespace();
    }
    if (prefix == QLatin1String("sp")) {
        return supplierPaymentNamespace();
    }
    if (prefix == QLatin1String("ia") || prefix == QLatin1String("os")) {
        return stockDocumentNamespace();
    }
    return {};
}

QString PostingIds::forName(const QString& name) {
    const QUuid ns = namespaceForPrefix(name.section(QLatin1Char(':'), 0, 0));
    if (ns.isNull()) {
        throw std::invalid_argument("unknown posting id prefix: " + name.toStdString());
    }
    return UuidText::v5(ns, name);
}

QString PostingIds::stockMovementId(const QString& prefix, const QString& documentId, const QString& lineId) {
    return forName(prefix + QLatin1Char(':') + documentId + QStringLiteral(":stock:") + lineId);
}

QString PostingIds::accountingEntryId(const QString& prefix, const QString& documentId, const QString& role) {
    return forName(prefix + QLatin1Char(':') + documentId + QStringLiteral(":acct:") + role);
}

QString PostingIds::cashTransactionId(const QString& prefix, const QString& documentId) {
    return forName(prefix + QLatin1Char(':') + documentId + QStringLiteral(":cash:0"));
}

QString PostingIds::voidCashTransactionId(const QString& prefix, const QString& documentId) {
    return forName(prefix + QLatin1Char(':') + documentId + QStringLiteral(":void-cash"));
}

QString PostingIds::organizationScopedId(const QString& prefix, const QString& key, const QString& organizationId) {
    return forName(prefix + QLatin1Char(':') + key + QLatin1Char(':') + organizationId);
}

QString PostingIds::documentScopedId(const QString& prefix, const QString& documentId, const QString& suffix) {
    return forName(prefix + QLatin1Char(':') + documentId + QLatin1Char(':') + suffix);
}

QString PostingIds::walkInCustomerId(const QString& organizationId) {
    return organizationScopedId(QStringLiteral("si"), QStringLiteral("walk-in-customer"), organizationId);
}

QString PostingIds::walkInSupplierId(const QString& organizationId) {
    return organizationScopedId(QStringLiteral("pi"), QStringLiteral("walk-in-supplier"), organizationId);
}
