#pragma once

#include <QString>

// One result of the home screen's quick search. hitType is "customer",
// "product", "sale_invoice" or "purchase_invoice"; id is the row's id.
struct QuickSearchHit {
    QString hitType;
    QString id;
    QString title;
    QString subtitle;

    bool operator==(const QuickSearchHit&) const = default;
};
