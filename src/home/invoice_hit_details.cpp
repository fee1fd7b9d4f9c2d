/*
 * Builds the plain text of an invoice's details from its print payload and the store's
 * preferences. text() sets the order: the id, the stored columns, the lines from linesText() and
 * last the footer from taxFooter(), which is empty when no tax identity is set.
 */
#include "home/invoice_hit_details.h"

#include "invoicing/invoice_print_line_units.h"
#include "l10n/app_localizations.h"

QString InvoiceHitDetails::linesText(const InvoicePrintPayload& payload) {
    QString out;
    for (const InvoicePrintLine& line : payload.items) {
        const auto unit = InvoicePrintLineUnits::resolve(line);
        // Quantity, unit and price all come from InvoicePrintLineUnits for the same line, so they
        // speak of the same unit. A blank unit name leaves the quantity bare.
        QString qty = InvoicePrintLineUnits::quantityText(line);
        if (!unit.unitName.trimmed().isEmpty()) {
            qty += QLatin1Char(' ') + unit.unitName.trimmed();
        }
        // Only a missing name becomes a dash; a name that is present but empty stays empty.
        const QString name = line.productName ? *line.productName : QStringLiteral("-");
        out += AppLocalizations::invoiceLineSummary(name, qty, InvoicePrintLineUnits::unitPriceText(line),
                                                    InvoicePrintLineUnits::plainNumber(line.lineTotal)) +
               QLatin1Char('\n');
    }
    return out;
}

QString InvoiceHitDetails::taxFooter(const StoreUiPreferences& prefs) {
    QStringList lines;
    // Drops blank values together with their label, so the footer's heading appears only when at
    // least one identity is left.
    const auto add = [&lines](const QString& label, const QString& value) {
        if (!value.trimmed().isEmpty()) {
            lines << label + QStringLiteral(": ") + value.trimmed();
        }
    };
    add(AppLocalizations::taxNifLbl(), prefs.taxIdNif());
    add(AppLocalizations::taxRcLbl(), prefs.commercialRc());
    add(AppLocalizations::taxAiLbl(), prefs.articleAi());
    add(AppLocalizations::taxNisLbl(), prefs.statisticalNis());
    if (lines.isEmpty()) {
        return QString();
    }
    return AppLocalizations::invoiceTaxFooter() + lines.join(QLatin1Char('\n'));
}

QString InvoiceHitDetails::text(const QString& invoiceId, const InvoicePrintPayload& payload,
                                const StoreUiPreferences& prefs) {
    QStringList details;
    for (auto it = payload.invoice.constBegin(); it != payload.invoice.constEnd(); ++it) {
        details << it.key() + QStringLiteral(": ") + it.value().toString();
    }
    // The dash stands in when the payload has no columns. The lines are trimmed to take off the
    // line break that linesText() puts after the last one.
    return AppLocalizations::invoiceMetaId() + QStringLiteral(": ") + invoiceId + QLatin1Char('\n') +
           AppLocalizations::invoiceMetaDetails() + QStringLiteral(": ") +
           (details.isEmpty() ? QStringLiteral("-") : details.join(QLatin1Char('\n'))) + QStringLiteral("\n\n") +
           AppLocalizations::invoiceMetaLines() + QStringLiteral(":\n") + linesText(payload).trimmed() +
           taxFooter(prefs);
}
