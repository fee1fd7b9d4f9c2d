/*
 * Gathers the data of the classic reports in one pass over a single connection, with the same
 * organization and branch for each read. A std::exception from one of the reads ends the pass and
 * comes back as text in the result.
 */
#include "reports/classic_reports_reader.h"

#include "cash/cash_book.h"
#include "partners/partner_service.h"
#include "reports/reports_service.h"
#include "storage/user_error_text.h"

ClassicReportsReader::Result ClassicReportsReader::readOn(QSqlDatabase& db, const Request& request) {
    Result out;
    try {
        const QString& org = request.organizationId;
        const QString& branch = request.branchId;
        out.inventory = ReportsService::inventoryReportOn(db, org, branch);
        out.customers = PartnerBalances::balancesReportOn(db, org, branch, PartnerKind::Customer);
        out.suppliers = PartnerBalances::balancesReportOn(db, org, branch, PartnerKind::Supplier);
        // Only the rows the page shows are read.
        const bool period = request.from && request.to;
        // The period counts only when both days are given. With just one of them set, neither is
        // passed on, and the cash rows are read without a period.
        out.cash =
            CashMovementRow::toMaps(CashBook::latestCashMovementsOn(db, org, branch, request.cashRows,
                                                                    period ? request.from : std::nullopt,
                                                                    period ? request.to : std::nullopt),
                                    org, branch);
    } catch (const std::exception& e) {
        // Lists filled before the throw are dropped first: if the supplier read fails, the
        // inventory and customers already read do not stay beside the failure text.
        out = Result{};
        out.failure = UserErrorText::of(e);
    }
    return out;
}
