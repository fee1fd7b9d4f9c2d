/*
 * Translates between the paper enum and its stored text; a code written here reads back as the
 * same format, and unknown text still resolves to a4.
 */
#include "settings/invoice_paper_format.h"

QString InvoicePaperFormatCodec::storedCode(InvoicePaperFormat format) {
    switch (format) {
    case InvoicePaperFormat::thermal80:
        return QStringLiteral("thermal80");
    case InvoicePaperFormat::thermal58:
        return QStringLiteral("thermal58");
    // Leaves the switch for the final return, which also answers a value outside the enum.
    case InvoicePaperFormat::a4:
        break;
    }
    return QStringLiteral("a4");
}

InvoicePaperFormat InvoicePaperFormatCodec::fromStoredCode(const std::optional<QString>& code) {
    if (!code) {
        return InvoicePaperFormat::a4;
    }
    // For example " ROLL57 " becomes "roll57" and so gives thermal58.
    const QString c = code->trimmed().toLower();
    if (c == QLatin1String("thermal80") || c == QLatin1String("roll80") || c == QLatin1String("80")) {
        return InvoicePaperFormat::thermal80;
    }
    if (c == QLatin1String("thermal58") || c == QLatin1String("roll57") || c == QLatin1String("58") ||
        c == QLatin1String("57")) {
        return InvoicePaperFormat::thermal58;
    }
    return InvoicePaperFormat::a4;
}
