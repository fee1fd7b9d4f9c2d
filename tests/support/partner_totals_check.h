#pragma once

#include <QSqlDatabase>
#include <QString>

// The kept figures of every partner (partnerTotals) against the same
// figures read fresh from the rows, grouped by partner: the balance and its
// two sides from the ledger, the counted invoices and the latest invoice
// stamp from both invoice tables. The first difference (a sum more than
// `tolerance` apart, a count or a stamp not equal), named by partner and
// column, or empty when every kept figure is the fresh one (a kept row of
// zeros and no stamp counts as a missing one).
class PartnerTotalsCheck {
public:
    static QString firstDifference(QSqlDatabase db, double tolerance = 1e-6);
};
