#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

struct ReturnPostingKind;

// What a return's posting asks of its original invoice: its status, its
// partner, what it sold, what live returns already took back and where it
// moved the goods.
class ReturnPostDb {
public:
    // The original invoice's status in the organization and branch ("posted"
    // when the column is empty); none when there is no such invoice.
    static std::optional<QString> originalInvoiceStatus(QSqlDatabase& db, const ReturnPostingKind& kind,
                                                        const QString& invoiceId, const QString& organizationId,
                                                        const QString& branchId);
    // The invoice's customer (supplier), trimmed; empty when it names none.
    static QString originalInvoicePartner(QSqlDatabase& db, const ReturnPostingKind& kind, const QString& invoiceId);
    // The quantity of the product the invoice holds (all its lines); none
    // when the product is not on it.
    static std::optional<double> soldQuantity(QSqlDatabase& db, const ReturnPostingKind& kind,
                                              const QString& invoiceId, const QString& productId);
    // What the posted returns of the invoice took back of the product,
    // leaving out the return being posted.
    static double returnedQuantity(QSqlDatabase& db, const ReturnPostingKind& kind, const QString& invoiceId,
                                   const QString& productId, const QString& organizationId, const QString& branchId,
                                   const QString& exceptReturnId);
    // Where the returned goods go (sales) or leave from (purchases): the
    // warehouse the original invoice moved the product in, else the
    // invoice's own warehouse; none when neither is known.
    static std::optional<QString> originalWarehouse(QSqlDatabase& db, const ReturnPostingKind& kind,
                                                    const QString& invoiceId, const QString& productId);

    // The condition that keeps the returns that count: posted ones. A draft
    // (its posting failed) moved nothing and a voided one was undone.
    // `alias` is the return table's alias in the statement.
    static QString liveReturnCondition(const QString& alias);
};
