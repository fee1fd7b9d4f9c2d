#pragma once

#include <QString>
#include <QStringView>
#include <QUuid>

// Deterministic posting identifiers: name-based UUIDs of version 5 (SHA-1)
// in fixed namespaces, so posting the same document again always yields the
// same effect ids, on every device.
class PostingIds {
public:
    // 6ba7b810-9dad-11d1-80b4-00c04fd430c8 (the DNS namespace): "si:", "sr:",
    // walk-in customer.
    static QUuid salesNamespace();
    // ...c9: "pi:", "pr:", walk-in supplier.
    static QUuid purchaseNamespace();
    // ...ca: "cp:".
    static QUuid customerPaymentNamespace();
    // ...cb: "sp:".
    static QUuid supplierPaymentNamespace();
    // ...cc: "ia:" and "os:".
    static QUuid stockDocumentNamespace();

    // The namespace of a name prefix ("si", "sr", "pi", "pr", "cp", "sp",
    // "ia", "os"); a null UUID for an unknown prefix.
    static QUuid namespaceForPrefix(QStringView prefix);
    // v5 of name in the namespace of its own prefix (the text before the
    // first ":"). Throws std::invalid_argument for an unknown prefix.
    static QString forName(const QString& name);

    // "<p>:<documentId>:stock:<lineId>"
    static QString stockMovementId(const QString& prefix, const QString& documentId, const QString& lineId);
    // "<p>:<documentId>:acct:<role>"
    static QString accountingEntryId(const QString& prefix, const QString& documentId, const QString& role);
    // "<p>:<documentId>:cash:0"
    static QString cashTransactionId(const QString& prefix, const QString& documentId);
    // "<p>:<documentId>:void-cash"
    static QString voidCashTransactionId(const QString& prefix, const QString& documentId);
    // "<p>:<key>:<organizationId>", e.g. pseudo partners "si:sales-revenue:<org>".
    static QString organizationScopedId(const QString& prefix, const QString& key, const QString& organizationId);
    // "<p>:<documentId>:<suffix>", e.g. "cp:<id>:ledger", "ia:<id>:stock".
    static QString documentScopedId(const QString& prefix, const QString& documentId, const QString& suffix);

    static QString walkInCustomerId(const QString& organizationId);
    static QString walkInSupplierId(const QString& organizationId);
};
