/*
 * Runs the home's quick search by asking the partner, catalog and invoicing services in turn and
 * turning their rows into hits of one shape. The typed text is cleaned first, and text with
 * nothing left ends the search at once. Invoice hits also need the store's money format, which is
 * fetched once per search and falls back to default settings when it cannot be read.
 */
#include "home/home_quick_search.h"

#include "catalog/catalog_service.h"
#include "core/domain_context.h"
#include "foundation/swallowed_failure.h"
#include "home/home_money_format.h"
#include "settings/held_store_settings.h"
#include "domain/accounting_service.h"
#include "foundation/local_timestamp.h"
#include "invoicing/invoicing_service.h"
#include "l10n/app_localizations.h"
#include "l10n/ui_date_time_format.h"
#include "partners/partner_service.h"
#include "reports/query_report_formatters.h"
#include "storage/sql_like_pattern.h"

#include <optional>

namespace {
// The store's currency and decimals, as the lists show an amount.
HomeMoneyFormat storeMoney(AccountingService& service) {
    // An amount in the default format is better than no results, so a failure here is logged and
    // the built-in settings are used instead of letting it end the search.
    try {
        const StoreSettingsBundle store = service.context().storeSettings().bundle();
        return HomeMoneyFormat(store.baseCurrencyCode, int(store.currencyParts), AppLocalizations::isEnglish());
    } catch (const std::exception& e) {
        SwallowedFailure::log("the quick search's store settings", e);
        const StoreSettingsBundle defaults;
        return HomeMoneyFormat(defaults.baseCurrencyCode, int(defaults.currencyParts), AppLocalizations::isEnglish());
    }
}

QString invoiceSubtitle(const InvoiceListRow& r, const QString& walkIn, const HomeMoneyFormat& money) {
    // A missing name and a blank one are treated alike: both show the walk-in text.
    QString partner = r.partnerName.value_or(QString()).trimmed();
    if (partner.isEmpty()) {
        partner = walkIn;
    }
    // The date as the screens show it; a stored text that does not read as
    // it was stored.
    const QDateTime when = LocalTimestamp::parse(r.invoiceDate);
    const QString date =
        when.isValid() ? UiDateTimeFormat::formatCalendarDateTime(when, !AppLocalizations::isEnglish()) : r.invoiceDate;
    return partner + QStringLiteral(" — ") + money.format(r.total) + QStringLiteral(" (") +
           AppLocalizations::invoicePaymentMethodLabel(r.paymentKind) + QStringLiteral(") — ") + date;
}
} // namespace
HomeQuickSearch::HomeQuickSearch(AccountingService& service) : _service(service) {}

// For example, "50%_off" becomes "50off", and "%" alone becomes empty.
QString HomeQuickSearch::safeLikeFragment(const QString& input) {
    QString t = input.trimmed();
    t.remove(QLatin1Char('%'));
    t.remove(QLatin1Char('_'));
    t.remove(QLatin1Char('\''));
    return t;
}

QString HomeQuickSearch::containsPattern(const QString& fragment) { return SqlLikePattern::contains(fragment); }

std::vector<QuickSearchHit> HomeQuickSearch::globalQuickSearch(const QString& input) {
    const QString fragment = safeLikeFragment(input);
    // Tested after the cleaning, so that typing only "%" does not send an empty fragment to the
    // services.
    if (fragment.isEmpty()) {
        return {};
    }
    // Each area answers for its own rows: customers, products, then sales
    // and purchase invoices by part of their id.
    std::vector<QuickSearchHit> hits;
    for (const PartnerRow& c : _service.partners().search().quickSearchCustomers(fragment, kPerKind)) {
        // The second line is the phone, or the word for a customer when there is none.
        hits.push_back({QStringLiteral("customer"), c.id, c.name, c.phone.isEmpty() ? AppLocalizations::partnerKindCustomer() : c.phone});
    }
    for (const ProductRow& p : _service.catalog().quickSearchProducts(fragment, kPerKind)) {
        hits.push_back({QStringLiteral("product"), p.id, p.name,
                        AppLocalizations::quickSearchStock(QueryReportFormatters::formatQty(p.stockQty))});
    }
    // Filled at the first invoice row and reused for the later ones on both sides, so a search
    // that finds no invoice does not read the store settings.
    std::optional<HomeMoneyFormat> money;
    // The order of this list puts sales invoices before purchase invoices in the hits.
    for (const DocumentSide side : {DocumentSide::Sale, DocumentSide::Purchase}) {
        const bool sale = side == DocumentSide::Sale;
        for (const InvoiceListRow& r : _service.invoicing().quickSearchInvoices(side, fragment, kPerKind)) {
            if (!money) {
                money = storeMoney(_service);
            }
            hits.push_back({sale ? QStringLiteral("sale_invoice") : QStringLiteral("purchase_invoice"), r.id,
                            sale ? AppLocalizations::quickSearchSaleInvoice() : AppLocalizations::quickSearchPurchaseInvoice(),
                            invoiceSubtitle(r, sale ? AppLocalizations::walkInCustomer() : AppLocalizations::walkInSupplier(),
                                            *money)});
        }
    }
    return hits;
}
