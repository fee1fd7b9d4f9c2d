#pragma once

#include "catalog/product_row.h"

#include <QString>
#include <QStringList>
#include <exception>
#include <optional>
#include <vector>

class CatalogService;

// Moving picked products to the trash, or deleting them for good, one
// after another, each in its own service call: a failure is remembered (the
// last one wins) and the rest go on; nothing done is undone. A product that
// invoices, returns or stock movements still refer to is skipped by the
// permanent deletion.
class ProductBulkDeletion {
public:
    struct Outcome {
        int picked = 0;
        int moved = 0;
        int deleted = 0;
        int skipped = 0;
        std::optional<QString> lastFailure;
    };

    static Outcome moveToTrash(CatalogService& catalog, const std::vector<ProductRow>& picked);
    static Outcome deletePermanently(CatalogService& catalog, const std::vector<ProductRow>& picked);

    // The messages to show after each, in order.
    static QStringList moveMessages(const Outcome& outcome);
    static QStringList deleteMessages(const Outcome& outcome);

    // The text shown for a failed inventory action: a refusal's own message
    // (without the "Exception: " form), the program's sentence for any other
    // failure, and a general sentence when a failure has no text at all.
    static QString actionErrorMessage(const std::exception& error);
    static QString actionErrorMessageOfCurrentException();
};
