#pragma once

#include "partners/partner_kind.h"
#include "partners/partner_row.h"

#include <QString>
#include <vector>

class DomainContext;

// Finding partners by what is typed: the partner pickers' search and the
// home's quick search of customers, with bound LIKE patterns.
class PartnerSearch {
public:
    explicit PartnerSearch(DomainContext& context);
    PartnerSearch(const PartnerSearch&) = delete;
    PartnerSearch& operator=(const PartnerSearch&) = delete;

    // The partners a picker offers (limit clamped to 1..80; archived ones
    // and the walk-in partner left out): for a blank query those with
    // invoices that are neither voided nor quotes, most recently invoiced
    // first; otherwise those whose name (ignoring case) or phone contains
    // the query, by name.
    std::vector<PartnerRow> searchReturnPartners(PartnerKind kind, int limit, const QString& query);
    // The home's quick search: customers not archived whose name or phone
    // contains the text as typed (its wildcards taken literally, letter case
    // ignored), by name; at most limit rows with their id, name and phone.
    std::vector<PartnerRow> quickSearchCustomers(const QString& text, int limit);

private:
    DomainContext& _context;
};
