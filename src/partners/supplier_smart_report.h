#pragma once

#include "foundation/report_id.h"

#include "l10n/app_locale_state.h"
#include "partners/partner_invoice_row.h"
#include "partners/partner_ledger_movement.h"
#include "partners/partner_product_total_row.h"
#include "partners/supplier_cash_voucher_row.h"
#include "partners/supplier_opening_balance_row.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class PartnerService;

// The six reports about one supplier for a period, as lines (title,
// subtitle, trailing text, cells for the printed table), summary figures
// and column headers, in Arabic or English.
class SupplierSmartReport {
public:
    enum class Kind { openingBalance, invoices, invoiceTotals, cashVouchers, settlement, products };
    // What a line's trailing text or a summary figure means.
    enum class Tone { standard, blue, purple, red, green };
    struct Line {
        QString title;
        QString subtitle;
        QString trailing;
        Tone tone = Tone::standard;
        QStringList cells;
    };
    struct Summary {
        QString label;
        QString value;
        Tone tone = Tone::standard;
    };
    struct Content {
        std::vector<Line> lines;
        std::vector<Summary> summaries;
        QStringList headers;
    };
    using Language = AppLocaleState::Language;
    using Money = std::function<QString(double)>;

    static constexpr Kind kKinds[] = {Kind::openingBalance, Kind::invoices, Kind::invoiceTotals,
                                      Kind::cashVouchers, Kind::settlement, Kind::products};

    // What a supplier row report shows; none for a report that is no
    // per-supplier report of this dialog.
    static std::optional<Kind> kindOf(ReportId report);
    static QString title(Kind kind, Language language);

    // Runs the kind's query for the supplier and period and builds its content.
    static Content load(PartnerService& partners, Kind kind, const QString& supplierId, const QDate& from,
                        const QDate& to, Language language, const Money& money);

    static Content openingBalances(const std::vector<SupplierOpeningBalanceRow>& rows, Language language,
                                   const Money& money);
    static Content invoices(const std::vector<PartnerInvoiceRow>& rows, Language language, const Money& money);
    static Content invoiceTotals(const std::vector<PartnerInvoiceRow>& rows, Language language, const Money& money);
    static Content cashVouchers(const std::vector<SupplierCashVoucherRow>& rows, Language language,
                                const Money& money);
    static Content settlement(const std::vector<PartnerLedgerMovement>& rows, Language language, const Money& money);
    static Content products(const std::vector<PartnerProductTotalRow>& rows, Language language, const Money& money);

    // The stored date as "yyyy-MM-dd"; a text that is no date unchanged;
    // empty gives "—".
    static QString dateText(const QString& value);
    // "cash", "deferred" and "split" by name; another code unchanged; "—"
    // for none.
    static QString paymentLabel(const QString& code, Language language);
    // Whole numbers without decimals, others with two.
    static QString quantityText(double quantity);
    // The lines whose title, subtitle or trailing text contains the
    // trimmed search text, ignoring case.
    static std::vector<Line> filtered(const std::vector<Line>& lines, const QString& search);
    // The lines printed under the title: supplier, period, store name and
    // the store's lines.
    static QStringList printMeta(const QString& supplierName, const QDate& from, const QDate& to,
                                 const QString& storeName, const QStringList& storeLines, Language language);
};
