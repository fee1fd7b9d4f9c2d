#pragma once

#include <QString>

// The payment-type codes stored on invoices and payments, and their
// normalisation: every code the program reads ends up as one of the six.
class ZorvPaymentTypes {
public:
    static inline const QString cash = QStringLiteral("cash");
    static inline const QString bank = QStringLiteral("bank");
    static inline const QString wallet = QStringLiteral("wallet");
    static inline const QString check = QStringLiteral("check");
    static inline const QString deferred = QStringLiteral("deferred");
    static inline const QString split = QStringLiteral("split");

    // Trimmed and lower-cased; a null or empty code is "cash"; "transfer" and
    // "wire" are "bank"; "card" is "wallet"; the six codes stay; anything else
    // is "cash". Never fails.
    static QString normalize(const QString& code);

    static bool isDeferred(const QString& code) { return normalize(code) == deferred; }
    static bool isSplit(const QString& code) { return normalize(code) == split; }
    // True when the payment moves money at once: neither deferred nor split.
    static bool postsToCashBox(const QString& code) {
        const QString c = normalize(code);
        return c != deferred && c != split;
    }
};
