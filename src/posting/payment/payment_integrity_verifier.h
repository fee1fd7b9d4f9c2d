#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

class PostingContext;

// The narrow views of a payment's planned rows that the verifier checks.
struct PaymentAccountingEffectView {
    QString id;
    double amountSigned = 0.0;
};
struct PaymentCashEffectView {
    QString id;
    QString transactionType;
    double amount = 0.0;
};

// The integrity check shared by customer receipts and supplier payments.
// Throws PostingIntegrityException ("posting_integrity_violation") naming
// the first finding; returns when every check passes. A payment that books
// no cash-box row (money that went to a bank, card, wallet or cheque) is
// checked without a cash view, and then no cash row may exist for it.
class PaymentIntegrityVerifier {
public:
    using DocumentLoader = std::function<std::optional<QVariantMap>(QSqlDatabase&, const QString&)>;

    static void verify(const PaymentAccountingEffectView& accounting, const std::optional<PaymentCashEffectView>& cash,
                       const QString& expectedDirection, PostingContext& context, const DocumentLoader& loadDocument,
                       const QString& referenceType, double headerAmount);
};
