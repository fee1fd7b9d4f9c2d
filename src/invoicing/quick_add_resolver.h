#pragma once

#include "catalog/product_row.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

// What Enter in the search field, the scanner icon or a keyboard-wedge scan
// does with a text, decided in three steps:
//   1. the catalogue's exact barcode (product or sale unit): two or more
//      products give the ambiguity notice, one is added; a failing lookup
//      goes on with step 2;
//   2. the rows already loaded: two or more exact matches give the same
//      notice, one is added; otherwise, for typed text, the first partial
//      match (name or barcode holds the text) is added;
//   3. for typed text, the catalogue search: its first row is added.
// Nothing found, or a failing search, gives the no-match notice. A scanner
// delivery is a code, never a fragment of a name: it takes exact matches
// only (steps 1 and 2) and otherwise the no-match notice.
class QuickAddResolver {
public:
    static constexpr int kSearchLimit = 20;

    enum class Outcome {
        nothing,    // an empty text
        add,        // add the row the way the store chose (quick or dialog)
        quickAdd,   // add one entry unit at once, whatever the store chose
        ambiguous,  // more than one product carries the code
        noMatch,
    };
    struct Decision {
        Outcome outcome = Outcome::nothing;
        std::optional<ProductRow> row;
        // 1 to 3: the step that decided; 0 for an empty text.
        int step = 0;
    };
    struct Sources {
        // Each may throw; a failure counts as described above.
        std::function<std::vector<ProductRow>(const QString& code)> exactBarcode;
        std::function<std::vector<ProductRow>()> loadedRows;
        std::function<std::vector<ProductRow>(const QString& text, int limit)> search;
    };

    static Decision resolve(const QString& text, bool fromScanner, const Sources& sources);
    // The notice of an outcome (empty for the adding ones): Arabic in both
    // languages.
    static QString noticeText(Outcome outcome);
};
