/*
 * Turns customer balances into the receivables dialog and three PDF previews, all started from the
 * customers directory page. The full and single reports query the balances service afresh, while
 * the opening cash sheet works on the rows visible in the directory. Each path collects its rows,
 * stops if there are none, builds the PDF bytes inside a try block and then previews them under a
 * time-stamped file name. Failures caught on the way become notices on the directory page.
 */
#include "partners/ui/customer_receivables_reports.h"

#include "domain/accounting_service.h"
#include "l10n/app_localizations.h"
#include "partners/partner_service.h"
#include "partners/ui/customer_receivables_dialog.h"
#include "partners/ui/customers_directory_page.h"
#include "partners/ui/partner_voucher_printer.h"
#include "printing/report_export_helper.h"
#include "storage/user_error_text.h"
#include "ui_kit/window_modal.h"

#include <QPointer>
#include <QRegularExpression>

using L = AppLocalizations;

namespace {
// Copies the rows in order and leaves names as they are, so a blank name gets no dash here, unlike
// on the dialog's cards.
QList<ReceivablesPdfRow> pdfRows(const std::vector<ReceivablesSplitRow>& rows) {
    QList<ReceivablesPdfRow> out;
    for (const ReceivablesSplitRow& r : rows) {
        out << ReceivablesPdfRow{r.name, r.balanceDeferredInvoices, r.balanceOpeningCash, r.balanceTotal};
    }
    return out;
}
// Zero-padded parts from year down to second make names with the same prefix sort by time; 9:05:07
// in the morning ends as "_090507".
QString stamp(const QDateTime& now) { return now.toString(QStringLiteral("yyyyMMdd_HHmmss")); }
} // namespace

void CustomerReceivablesReports::openFull(CustomersDirectoryPage& dir) {
    if (dir.isLoading()) {
        dir.notice(false, L::customersLoadingShort());
        return;
    }
    // Declared outside the try block because the dialog and its PDF callback use the rows after
    // the query.
    std::vector<ReceivablesSplitRow> rows;
    try {
        rows = dir.context().service->partners().balances().customersReceivablesDebtsSplitReport();
    } catch (const std::exception& e) {
        dir.notice(false, L::receivablesLoadFailed(UserErrorText::of(e)));
        return;
    }
    if (rows.empty()) {
        dir.notice(false, L::receivablesNone());
        return;
    }
    // The context is copied because the PDF button can be pressed after this function has
    // returned; a reference to a local would then dangle.
    const PartnerModuleContext ctx = dir.context();
    const auto format = [ctx](double v) { return ctx.formatCell(v); };
    // Turns null once the directory page is destroyed, which the callback tests before using the
    // page.
    QPointer<CustomersDirectoryPage> self(&dir);
    // The callback keeps its own copy of the rows, so the PDF shows the same figures as the cards
    // even if balances have changed since the dialog opened.
    auto* dialog = new CustomerReceivablesDialog(
        rows, format,
        [rows, ctx, self](QWidget* host) {
            QByteArray pdf;
            try {
                pdf = ReportExportHelper::buildCustomerReceivablesDebtsPdfBytes(
                    L::isEnglish(), [ctx](const QVariant& v) { return ctx.formatCell(v); }, pdfRows(rows));
            } catch (const std::exception& e) {
                // With the directory page gone there is nowhere to show the notice, so the failure
                // ends the attempt silently.
                if (self) self->notice(false, L::receivablesPdfFailed(UserErrorText::of(e)));
                return;
            }
            // Over the directory, at its window's size; the cards stay beneath.
            PartnerVoucherPrinter::preview(self ? static_cast<QWidget*>(self.data()) : host, pdf,
                                           QStringLiteral("customers_receivables_full_") +
                                               stamp(QDateTime::currentDateTime()) + QStringLiteral(".pdf"),
                                           L::receivablesFullPreviewTitle());
        },
        &dir);
    WindowModal::open(dialog);
}

// Each run of characters other than ASCII letters, digits, "_" and "-" becomes a single
// underscore, which keeps separators such as slashes out of the file name: "C/ 12" turns into
// "C_12". The time is a parameter, so the result depends on the arguments alone.
QString CustomerReceivablesReports::singleFileName(const QString& customerId, const QDateTime& now) {
    QString id = customerId;
    id.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]+")), QStringLiteral("_"));
    return QStringLiteral("customer_receivables_") + id + QStringLiteral("_") + stamp(now) + QStringLiteral(".pdf");
}

// Runs the same report as openFull and keeps the rows with this customer's id, so both documents
// draw on the same figures. A customer the report does not list gets a notice instead of an empty
// document.
void CustomerReceivablesReports::openSingle(CustomersDirectoryPage& dir, const PartnerDirectoryRow& row) {
    // The balances are today's: the document says so instead of asking for
    // a period it could not apply.
    std::vector<ReceivablesSplitRow> kept;
    try {
        for (const ReceivablesSplitRow& r :
             dir.context().service->partners().balances().customersReceivablesDebtsSplitReport()) {
            // The loop goes on after a match, so if the report holds several rows for the id, all
            // are kept.
            if (r.id == row.id) {
                kept.push_back(r);
            }
        }
    } catch (const std::exception& e) {
        dir.notice(false, L::receivablesLoadFailed(UserErrorText::of(e)));
        return;
    }
    if (kept.empty()) {
        dir.notice(false, L::receivablesSingleNotListed());
        return;
    }
    const QString name = row.name.trimmed().isEmpty() ? QStringLiteral("—") : row.name;
    const QString number = row.partnerNumber.trimmed();
    // The subtitle mentions the customer number when there is one; a number of spaces alone counts
    // as missing.
    const QString subtitle = number.isEmpty() ? L::customersOpeningPdfCustomerLine(name)
                                              : L::receivablesSingleSubtitle(name, number);
    const PartnerModuleContext ctx = dir.context();
    QByteArray pdf;
    try {
        // The two std::nullopt arguments stand where a period would go, and today's date is passed
        // at the end.
        pdf = ReportExportHelper::buildCustomerReceivablesDebtsPdfBytes(
            L::isEnglish(), [ctx](const QVariant& v) { return ctx.formatCell(v); }, pdfRows(kept), std::nullopt,
            std::nullopt, subtitle, QDate::currentDate());
    } catch (const std::exception& e) {
        dir.notice(false, L::receivablesPdfFailed(UserErrorText::of(e)));
        return;
    }
    PartnerVoucherPrinter::preview(&dir, pdf, singleFileName(row.id, QDateTime::currentDateTime()),
                                   L::receivablesSingleTitle());
}

// Builds one line per row with running number, name, credit, due and net, plus a totals line in
// the same column order. It touches neither page nor printer, so it can be called with plain rows
// and any formatter. Without rows it gives no lines and totals of zero.
CustomerReceivablesReports::Sheet
CustomerReceivablesReports::openingCashSheet(const std::vector<PartnerDirectoryRow>& rows,
                                             const std::function<QString(double)>& format) {
    Sheet sheet;
    double credit = 0;
    double due = 0;
    double net = 0;
    int n = 0;
    for (const PartnerDirectoryRow& r : rows) {
        // Uses the directory page's own split into credit, due and net, so the sheet cannot drift
        // from that rule.
        const CustomersDirectoryPage::Sides s = CustomersDirectoryPage::customerSides(r);
        // Sums the raw values and formats them at the end, so rounding in the printed cells does
        // not build up in the totals. Two rows with credits 30 and 20 add up to 50 before format
        // is called.
        credit += s.credit;
        due += s.due;
        net += s.net;
        // The number is raised before it is used, so the first line is 1.
        sheet.lines << QStringList{QString::number(++n), r.name.trimmed().isEmpty() ? QStringLiteral("—") : r.name,
                                   format(s.credit), format(s.due), format(s.net)};
    }
    // The empty first cell stands under the running number and keeps the sums in their columns.
    sheet.totals = QStringList{QString(), L::receivablesChipTotal(), format(credit), format(due), format(net)};
    return sheet;
}

void CustomerReceivablesReports::exportOpeningCash(CustomersDirectoryPage& dir) {
    // The sheet shows the rows' current sums, so it is dated today.
    const std::vector<PartnerDirectoryRow> rows = dir.visibleRows();
    // Nothing visible means nothing to export, and here the function returns without a notice.
    if (rows.empty()) {
        return;
    }
    const PartnerModuleContext ctx = dir.context();
    const Sheet sheet = openingCashSheet(rows, [ctx](double v) { return ctx.formatCell(v); });
    QByteArray pdf;
    try {
        // Both language versions of the empty-data text are passed along with the current language
        // flag, whichever language is active.
        pdf = ReportExportHelper::buildCustomersOpeningCashBalancesPdfBytes(
            sheet.lines, AppTextTable::text(AppTextKey::emptyData, AppLocaleState::Language::Arabic),
            AppTextTable::text(AppTextKey::emptyData, AppLocaleState::Language::English), L::isEnglish(),
            QDate::currentDate(), QDate::currentDate(), sheet.totals, QDate::currentDate());
    } catch (const std::exception& e) {
        dir.notice(false, L::receivablesPdfFailed(UserErrorText::of(e)));
        return;
    }
    PartnerVoucherPrinter::preview(&dir, pdf,
                                   QStringLiteral("customers_opening_cash_") + stamp(QDateTime::currentDateTime()) +
                                       QStringLiteral(".pdf"),
                                   L::openingCashPreviewTitle());
}
