#pragma once

#include <QList>
#include <QString>
#include <optional>

// The paper of printed invoices: an A4 sheet or an 80 mm / 58 mm receipt
// roll. Stored in the preferences by its code ("a4", "thermal80",
// "thermal58").
enum class InvoicePaperFormat { a4, thermal80, thermal58 };

// Codes and reading of InvoicePaperFormat.
class InvoicePaperFormatCodec {
public:
    static QList<InvoicePaperFormat> all() {
        return {InvoicePaperFormat::a4, InvoicePaperFormat::thermal80, InvoicePaperFormat::thermal58};
    }
    // "a4", "thermal80" or "thermal58".
    static QString storedCode(InvoicePaperFormat format);
    // Trimmed and lower-cased: "thermal80", "roll80", "80" give thermal80;
    // "thermal58", "roll57", "58", "57" give thermal58; anything else, none
    // included, gives a4.
    static InvoicePaperFormat fromStoredCode(const std::optional<QString>& code);
};
