#pragma once

#include <QtGlobal>

// The count and signed sum of one partner's ledger rows.
struct PartnerLedgerAggregate {
    qint64 entryCount = 0;
    double signedTotal = 0.0;
};
