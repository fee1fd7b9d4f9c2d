/*
 * Turns a typed or scanned text into one decision by asking the sources in a fixed order, cheapest
 * certainty first: exact barcode, loaded rows, then search. Each return ends the chain and records
 * the step that decided, so a later source is asked only when the earlier ones settled nothing.
 * The function keeps no state and adds nothing itself; the caller acts on the outcome and can get
 * its notice from noticeText.
 */
#include "invoicing/quick_add_resolver.h"

#include "invoicing/barcode_scan_match.h"
#include "l10n/app_localizations.h"

#include <QDebug>
#include <exception>

QuickAddResolver::Decision QuickAddResolver::resolve(const QString& text, bool fromScanner, const Sources& sources) {
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        return {};
    }
    // An unset source is skipped like one that found nothing.
    if (sources.exactBarcode) {
        try {
            const std::vector<ProductRow> found = sources.exactBarcode(t);
            if (found.size() > 1) {
                // Two hits stop here rather than fall through, since a later step could pick one
                // of them by chance.
                return {Outcome::ambiguous, std::nullopt, 1};
            }
            if (found.size() == 1) {
                return {Outcome::add, found.front(), 1};
            }
        } catch (const std::exception& e) {
            qWarning().noquote() << "Quick add barcode lookup:" << e.what();
        }
    }
    const BarcodeScanMatch match =
        BarcodeScanMatch::matchProducts(sources.loadedRows ? sources.loadedRows() : std::vector<ProductRow>{}, t);
    if (match.exact.size() > 1) {
        return {Outcome::ambiguous, std::nullopt, 2};
    }
    if (match.exact.size() == 1) {
        return {Outcome::add, match.exact.front(), 2};
    }
    // Must come before the partial matches: a scanned 123 would otherwise add a product whose
    // barcode is 91234.
    if (fromScanner) {
        return {Outcome::noMatch, std::nullopt, 2};
    }
    if (!match.partial.empty()) {
        return {Outcome::quickAdd, match.partial.front(), 2};
    }
    if (sources.search) {
        try {
            const std::vector<ProductRow> rows = sources.search(t, kSearchLimit);
            if (!rows.empty()) {
                return {Outcome::quickAdd, rows.front(), 3};
            }
        } catch (const std::exception& e) {
            qWarning().noquote() << "Quick add search:" << e.what();
        }
    }
    return {Outcome::noMatch, std::nullopt, 3};
}

// Outcomes without a notice, including nothing, give a null QString.
QString QuickAddResolver::noticeText(Outcome outcome) {
    switch (outcome) {
    case Outcome::ambiguous:
        return AppLocalizations::txQuickAddAmbiguousBarcode();
    case Outcome::noMatch:
        return AppLocalizations::txQuickAddNoMatch();
    default:
        return QString();
    }
}
