#pragma once

#include "partners/partner_balance_row.h"
#include "partners/partner_kind.h"
#include "partners/partner_risk_status.h"
#include "partners/receivables_split_row.h"

#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <vector>

class DomainContext;

// Risk and balance lists of customers and suppliers: credit-limit and
// overdue flags, the balance, outstanding, check and receivables-split
// lists, supplier reminders, and the open amount of an invoice. Every
// figure is taken per row of the partner table (its kept totals).
class PartnerBalances {
public:
    explicit PartnerBalances(DomainContext& context);
    PartnerBalances(const PartnerBalances&) = delete;
    PartnerBalances& operator=(const PartnerBalances&) = delete;

    std::optional<PartnerRiskStatus> customerRiskStatus(const QString& id);
    std::optional<PartnerRiskStatus> supplierRiskStatus(const QString& id);
    std::optional<double> partnerPreviousBalanceDue(const QString& invoiceId, bool isCustomer,
                                                    const QString& partnerId);
    QSet<QString> customerIdsWithCreditOrOverdueRisk();
    // The same on a given connection (a worker's own), scoped by the
    // organization and branch handed in; no session or right is looked at
    // here.
    static QSet<QString> customerIdsWithCreditOrOverdueRiskOn(QSqlDatabase& db, const QString& organizationId,
                                                              const QString& branchId);
    std::vector<PartnerBalanceRow> customerBalancesReport();
    std::vector<PartnerBalanceRow> supplierBalancesReport();
    // The balance list of one kind on a given connection (a worker's own),
    // scoped by the organization and branch handed in; no session or
    // right is looked at here.
    static std::vector<PartnerBalanceRow> balancesReportOn(QSqlDatabase& db, const QString& organizationId,
                                                           const QString& branchId, PartnerKind kind);
    std::vector<PartnerBalanceRow> customersOutstandingReport();
    std::vector<PartnerBalanceRow> suppliersOutstandingReport();
    std::vector<ReceivablesSplitRow> customersReceivablesDebtsSplitReport();
    // The report's two parts summed over its customers.
    ReceivablesSplitTotals customersReceivablesDebtsSplitTotals();
    // The same on a given connection, as customerIdsWithCreditOrOverdueRiskOn.
    static ReceivablesSplitTotals customersReceivablesDebtsSplitTotalsOn(QSqlDatabase& db, const QString& organizationId,
                                                                         const QString& branchId);
    std::vector<PartnerBalanceRow> customerBalancesCheckReport();
    std::vector<PartnerBalanceRow> supplierBalancesCheckReport();
    std::vector<PartnerBalanceRow> supplierDeferredPaymentReminders(int limit = 32);
    // The same on a given connection, as customerIdsWithCreditOrOverdueRiskOn.
    static std::vector<PartnerBalanceRow> supplierDeferredPaymentRemindersOn(QSqlDatabase& db,
                                                                            const QString& organizationId,
                                                                            const QString& branchId, int limit = 32);
    // Total minus paid, not below 0, of a deferred or split invoice; else 0.
    double saleInvoiceOpenReceivableAmount(const QString& invoiceId);
    double purchaseInvoiceOpenPayableAmount(const QString& invoiceId);

private:
    const PartnerKindInfo& info(PartnerKind kind) const { return PartnerKindInfo::of(kind); }
    std::optional<PartnerRiskStatus> riskStatus(PartnerKind kind, const QString& id);
    std::vector<PartnerBalanceRow> balancesReport(PartnerKind kind);
    std::vector<PartnerBalanceRow> outstandingReport(PartnerKind kind);
    std::vector<PartnerBalanceRow> balancesCheckReport(PartnerKind kind);
    double invoiceOpenAmount(PartnerKind kind, const QString& invoiceId);

    DomainContext& _context;
};
