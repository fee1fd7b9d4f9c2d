/*
 * Builds the partner parts in member order; the ledger must stay declared first because other
 * parts receive it.
 */
#include "partners/partner_service.h"

PartnerService::PartnerService(DomainContext& context, BankingService& banking)
    : _ledger(context), _records(context, _ledger), _search(context), _openingBalances(context, _ledger),
      _settlements(context, _ledger, banking), _balances(context), _statements(context), _reports(context),
      _vouchers(context) {}
