#pragma once

#include "returns/returnable_line.h"

#include <QString>
#include <vector>

// One product of the returns desk's products panel: its returnable lines
// the filter keeps (one per invoice, in the order first listed), what they
// still have to return and how much of them is in the cart. The lines
// point into the desk's own; they hold until its lines change.
struct ReturnsDeskProductGroup {
    QString productId;
    std::vector<const ReturnableLine*> lines;
    double remaining = 0;
    double inCart = 0;
};
