#pragma once

#include "partners/partner_balances.h"
#include "partners/partner_ledger.h"
#include "partners/partner_opening_balances.h"
#include "partners/partner_records.h"
#include "partners/partner_reports.h"
#include "partners/partner_search.h"
#include "partners/partner_settlements.h"
#include "partners/partner_statements.h"
#include "partners/partner_voucher_archive.h"

class BankingService;
class DomainContext;

// Customers and suppliers of the working session's organization and
// branch. Each part has its own class, handed out here; they share one
// ledger (see PartnerLedger for the sign convention of balances).
class PartnerService {
public:
    PartnerService(DomainContext& context, BankingService& banking);
    PartnerService(const PartnerService&) = delete;
    PartnerService& operator=(const PartnerService&) = delete;

    static constexpr double kZeroTolerance = PartnerLedger::kZeroTolerance;
    static constexpr double kMaxAmount = PartnerLedger::kMaxAmount;
    static constexpr double kNoAmount = PartnerLedger::kNoAmount;

    // The records: listing, adding with numbers, editing, deleting.
    PartnerRecords& records() { return _records; }
    // The pickers' search and the home's quick search of customers.
    PartnerSearch& search() { return _search; }
    // The ledger's one writer, balances and the voucher numbers.
    PartnerLedger& ledger() { return _ledger; }
    // Opening balances of customers and suppliers.
    PartnerOpeningBalances& openingBalances() { return _openingBalances; }
    // Receipts and payments with their instruments, and cancelling them.
    PartnerSettlements& settlements() { return _settlements; }
    // Risk flags and the balance lists.
    PartnerBalances& balances() { return _balances; }
    // The queries behind partner statements.
    PartnerStatements& statements() { return _statements; }
    // The supplier and customer period reports and purchase totals.
    PartnerReports& reports() { return _reports; }
    // The voucher archive.
    PartnerVoucherArchive& vouchers() { return _vouchers; }

private:
    PartnerLedger _ledger;
    PartnerRecords _records;
    PartnerSearch _search;
    PartnerOpeningBalances _openingBalances;
    PartnerSettlements _settlements;
    PartnerBalances _balances;
    PartnerStatements _statements;
    PartnerReports _reports;
    PartnerVoucherArchive _vouchers;
};
