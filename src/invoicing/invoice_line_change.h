#pragma once

#include <QString>

// What became of one change of the invoice lines.
enum class LineChangeOutcome {
    added,
    merged,
    applied,
    removed,
    // More than the warehouse holds (sale with the out-of-stock rule).
    refusedStock,
    // A sale price under the product's cost.
    refusedBelowCost,
    // A quantity missing, not a number or not above 0.
    invalidQuantity,
    // An index outside the lines.
    outOfRange,
};

struct LineChangeResult {
    LineChangeOutcome outcome = LineChangeOutcome::outOfRange;
    // The line added, merged or changed.
    int index = -1;
    QString productName;
    // For refusals: what the warehouse holds, the cost and the refused price.
    double available = 0;
    double cost = 0;
    double price = 0;

    bool accepted() const {
        return outcome == LineChangeOutcome::added || outcome == LineChangeOutcome::merged ||
               outcome == LineChangeOutcome::applied || outcome == LineChangeOutcome::removed;
    }
};
