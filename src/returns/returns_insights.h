#pragma once

#include "foundation/document_side.h"
#include "returns/return_anomaly_row.h"
#include "returns/return_partner_total_row.h"
#include "returns/return_product_total_row.h"
#include "returns/return_reason_row.h"

#include <vector>

// The figures of the returns insights over a recent period: how much was
// returned against how much was sold, why, which products and partners, how
// many returns came late, and the repeated returns.
struct ReturnsInsights {
    int days = 0;
    DocumentSide side = DocumentSide::Sale;
    double salesTotal = 0;
    double returnsTotal = 0;
    qint64 returnsCount = 0;
    // returnsTotal / salesTotal x 100 when sales are above BookLimits::kFinestStep, else 0.
    double returnRatePercent = 0;
    std::vector<ReturnReasonRow> reasons;          // most frequent first, at most 12
    std::vector<ReturnProductTotalRow> topProducts; // largest quantity first, at most 10
    std::vector<ReturnPartnerTotalRow> topPartners; // most returns first, at most 10
    std::vector<ReturnAnomalyRow> anomalies;
    // Returns made more than the window after their invoice; 0 without a
    // window.
    qint64 lateReturnsCount = 0;
    qint64 returnWindowDays = 0;
};
