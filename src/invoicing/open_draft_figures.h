#pragma once

#include "catalog/tax_row.h"
#include "foundation/document_side.h"
#include "invoicing/open_draft_state.h"

#include <vector>

// The figures of a draft that is not the one on screen.
class OpenDraftFigures {
public:
    // Its lines less its own discount, with its own ticked taxes (the
    // store's single rate when the branch has no taxes).
    static double parkedGrandTotal(const OpenDraftState& draft, const std::vector<TaxRow>& taxes,
                                   double storeTaxPercent, DocumentSide side, int currencyDigits);
};
