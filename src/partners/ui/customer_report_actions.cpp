/*
 * Builds the reports of one customer as CustomerReportRun objects; no ledger or invoice data is
 * queried until the run calls its `read` step. That step queries the service for the chosen period
 * and returns a second function that makes the PDF from the result, so a failed query and a failed
 * build are told apart. The lambdas hold copies of the context and the row and do not touch the
 * directory page again, but the service behind ctx.service must outlive the run.
 */
#include "partners/ui/customer_report_actions.h"

#include "domain/accounting_service.h"
#include "invoicing/invoicing_service.h"
#include "l10n/app_localizations.h"
#include "partners/customer_invoices_report_pdf.h"
#include "partners/customer_opening_movement_pdf.h"
#include "partners/customer_payment_report_lines.h"
#include "partners/customer_reconciliation_letter_pdf.h"
#include "partners/customer_report_reference.h"
#include "partners/partner_service.h"
#include "partners/ui/customer_reconciliation_date_dialog.h"
#include "partners/ui/customers_directory_page.h"
#include "printing/report_export_helper.h"

#include <QDateTime>
#include <algorithm>

using L = AppLocalizations;

namespace {
using Period = CustomerReportRun::Period;

// The `ask` step of the reports that cover a period. The dialog pointer is dropped, since the
// answer comes through `asked`.
void askPeriod(QWidget* host, std::function<void(const Period&)> asked) {
    CustomerReportPeriodDialog::ask(host, std::move(asked));
}
} // namespace

CustomerReportRun CustomerReportActions::reconciliation(CustomersDirectoryPage& dir, const PartnerDirectoryRow& row) {
    const PartnerModuleContext ctx = dir.context();
    CustomerReportRun run;
    run.ask = [](QWidget* host, std::function<void(const Period&)> asked) {
        // The single day becomes a period that starts and ends on it, which lets this report use
        // the same run as the others; `read` below uses just its `to`.
        CustomerReconciliationDateDialog::ask(host, [asked = std::move(asked)](const QDate& day) {
            asked(Period{day, day});
        });
    };
    // For a letter dated 31 March the sum is taken before 1 April, so entries of the 31st count.
    // The balance is read here and captured, leaving the returned step with formatting and layout.
    run.read = [ctx, row](const Period& p) -> std::function<QByteArray()> {
        // The balance the letter states is the one of its date: every ledger
        // row up to the end of that day, not today's balance.
        const double balance = ctx.service->partners().statements().partnerLedgerSumBeforePeriodStart(
            PartnerKind::Customer, row.id, p.to.addDays(1));
        return [ctx, row, p, balance] {
            CustomerReconciliationLetterPdf::Input in;
            in.customerName = row.name;
            in.balanceText = ctx.money.format(balance);
            in.statementDate = p.to;
            // This input has an `arabic` flag where the other reports have `english`, hence the
            // negation.
            in.arabic = !L::isEnglish();
            return CustomerReconciliationLetterPdf::build(in);
        };
    };
    // The name is made once, before a date is chosen, so asking again for another date keeps it.
    run.fileName = CustomerReportReference::fileName(QStringLiteral("customer_reconciliation_"), row);
    run.title = L::reconciliationPreviewTitle();
    return run;
}

CustomerReportRun CustomerReportActions::invoices(CustomersDirectoryPage& dir, const PartnerDirectoryRow& row) {
    const PartnerModuleContext ctx = dir.context();
    CustomerReportRun run;
    run.ask = askPeriod;
    run.read = [ctx, row](const Period& p) -> std::function<QByteArray()> {
        // Newest first from the query; the report prints oldest first.
        QStringList ids;
        for (const PartnerInvoiceRow& r :
             ctx.service->partners().reports().customerInvoicesBetween(row.id, p.from, p.to)) {
            // Prepending reverses the query's order: rows C, B, A end up as A, B, C.
            ids.prepend(r.id);
        }
        return [ctx, row, p, ids] {
            CustomerInvoicesReportPdf::Input in;
            in.currencyCode = ctx.currencyCode;
            in.customerName = row.name;
            in.invoiceIds = ids;
            in.from = p.from;
            in.to = p.to;
            in.english = L::isEnglish();
            in.money = [ctx](double v) { return ctx.money.format(v); };
            // Just the ids are collected in the read step; the full invoices are loaded through
            // this callback during the build. An exception that escapes from it is therefore
            // reported as a failed PDF, not as a failed reading.
            in.load = [ctx](const QString& id) {
                return ctx.service->invoicing().invoiceForPrint(id, QStringLiteral("sale"));
            };
            return CustomerInvoicesReportPdf::build(in);
        };
    };
    run.fileName = CustomerReportReference::fileName(QStringLiteral("customer_invoices_"), row);
    run.title = L::customersChipInvoicesReport();
    return run;
}

CustomerReportRun CustomerReportActions::openingMovement(CustomersDirectoryPage& dir, const PartnerDirectoryRow& row) {
    const PartnerModuleContext ctx = dir.context();
    CustomerReportRun run;
    run.ask = askPeriod;
    run.read = [ctx, row](const Period& p) -> std::function<QByteArray()> {
        // The language is taken once and captured, so the texts in the rows and the rest of the
        // document agree.
        const bool english = L::isEnglish();
        std::vector<CustomerOpeningMovementRow> rows =
            ctx.service->partners().reports().customerOpeningBalanceAndCashMovementBetween(row.id, p.from,
                                                                                           p.to, english);
        return [ctx, row, p, english, rows] {
            CustomerOpeningMovementPdf::Input in;
            in.customerName = row.name;
            in.from = p.from;
            in.to = p.to;
            in.rows = rows;
            in.english = english;
            in.money = [ctx](double v) { return ctx.money.format(v); };
            in.storeName = ctx.storeName;
            in.storeLines = ctx.storeLines;
            return CustomerOpeningMovementPdf::build(in);
        };
    };
    run.fileName = CustomerReportReference::fileName(QStringLiteral("customer_opening_movement_"), row);
    run.title = L::customerOpeningMovementPreviewTitle();
    return run;
}

CustomerReportRun CustomerReportActions::payments(CustomersDirectoryPage& dir, const PartnerDirectoryRow& row) {
    const PartnerModuleContext ctx = dir.context();
    CustomerReportRun run;
    run.ask = askPeriod;
    run.read = [ctx, row](const Period& p) -> std::function<QByteArray()> {
        const bool english = L::isEnglish();
        const auto money = [ctx](double v) { return ctx.money.format(v); };
        // Rows and total come from one build() call over the same movements, and the PDF below
        // gets both, so the printed total belongs to the printed rows.
        const CustomerPaymentReportLines lines =
            CustomerPaymentReportLines::build(ctx.service->partners().statements().settlementMovementBetween(
                                                  PartnerKind::Customer, row.id, p.from, p.to),
                                              english, money);
        const QString title = CustomerPaymentReportLines::customerTitle(row, english);
        return [lines, title, english, money, p] {
            return ReportExportHelper::buildCustomerSettlementMovementPdfBytes(title, lines.rows, english, money, p.from,
                                                                              p.to, lines.total);
        };
    };
    run.fileName = CustomerReportReference::fileName(QStringLiteral("customer_settlement_"), row);
    run.title = L::paymentMovementPreviewTitle();
    // This report does not return to the date question: the run skips asking again when the flag
    // is false, whatever the preview answers.
    run.backToDate = false;
    return run;
}
