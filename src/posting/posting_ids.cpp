#include "posting/posting_ids.h"

#include "foundation/uuid_text.h"

#include <stdexcept>

// Read once: every posted row's id is made under one of these.
QUuid PostingIds::salesNamespace() {
    static const QUuid ns(QStringLiteral("6ba7b810-9dad-11d1-80b4-00c04fd430c8"));
    return ns;
}
QUuid PostingIds::purchaseNamespace() {
    static const QUuid ns(QStringLiteral("6ba7b810-9dad-11d1-80b4-00c04fd430c9"));
    return ns;
}
QUuid PostingIds::customerPaymentNamespace() {
    static const QUuid ns(QStringLiteral("6ba7b810-9dad-11d1-80b4-00c04fd430ca"));
    return ns;
}
QUuid PostingIds::supplierPaymentNamespace() {
    static const QUuid ns(QStringLiteral("6ba7b810-9dad-11d1-80b4-00c04fd430cb"));
    return ns;
}
QUuid PostingIds::stockDocumentNamespace() {
    static const QUuid ns(QStringLiteral("6ba7b810-9dad-11d1-80b4-00c04fd430cc"));
    return ns;
}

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
    return {};
}

QString PostingIds::forName(const QString& name) {
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    const QUuid ns = namespaceForPrefix(colon < 0 ? QStringView(name) : QStringView(name).left(colon));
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
