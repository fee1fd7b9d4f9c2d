/*
 * Runs a deletion over the picked products row by row and counts the results in an Outcome, which
 * the message functions then turn into the lines to show. Each row has its own try block, so an
 * exception becomes lastFailure and the loop continues. Failure texts pass through one helper that
 * replaces a blank text with a general sentence.
 */
#include "inventory/browse/product_bulk_deletion.h"

#include "catalog/catalog_service.h"
#include "l10n/app_localizations.h"
#include "storage/user_error_text.h"

using L = AppLocalizations;

namespace {

QString orGeneral(const QString& text) {
    const QString t = text.trimmed();
    return t.isEmpty() ? L::invActionFailed() : t;
}

} // namespace

ProductBulkDeletion::Outcome ProductBulkDeletion::moveToTrash(CatalogService& catalog,
                                                             const std::vector<ProductRow>& picked) {
    Outcome out;
    out.picked = static_cast<int>(picked.size());
    for (const ProductRow& row : picked) {
        // A row with a blank id still counts in picked, but adds to no other counter and leaves no
        // failure.
        if (row.id.trimmed().isEmpty()) {
            continue;
        }
        try {
            catalog.deleteProduct(row.id);
            ++out.moved;
        } catch (...) {
            out.lastFailure = actionErrorMessageOfCurrentException();
        }
    }
    return out;
}

ProductBulkDeletion::Outcome ProductBulkDeletion::deletePermanently(CatalogService& catalog,
                                                                   const std::vector<ProductRow>& picked) {
    Outcome out;
    out.picked = static_cast<int>(picked.size());
    for (const ProductRow& row : picked) {
        if (row.id.trimmed().isEmpty()) {
            continue;
        }
        try {
            // The count is read inside the try block, so when it fails the product is not deleted
            // and the failure is recorded instead.
            if (catalog.productTransactionalReferenceCount(row.id) > 0) {
                ++out.skipped;
                continue;
            }
            catalog.permanentlyDeleteProduct(row.id, false);
            ++out.deleted;
        } catch (...) {
            out.lastFailure = actionErrorMessageOfCurrentException();
        }
    }
    return out;
}

QStringList ProductBulkDeletion::moveMessages(const Outcome& outcome) {
    QStringList out;
    if (outcome.moved > 0) {
        out << (outcome.moved == 1 ? L::invDeletedToCart() : L::invDeletedToCartMany(outcome.moved));
    }
    // With three picked, two moved and one failed, both lines appear: the count of two first, then
    // the failure.
    if (outcome.lastFailure && outcome.moved < outcome.picked) {
        out << *outcome.lastFailure;
    }
    return out;
}

QStringList ProductBulkDeletion::deleteMessages(const Outcome& outcome) {
    QStringList out;
    if (outcome.deleted > 0) {
        out << L::invPermanentDeletedMany(outcome.deleted);
    }
    if (outcome.skipped > 0) {
        out << L::invPermanentDeleteSkippedMany(outcome.skipped);
    }
    if (outcome.lastFailure && outcome.deleted == 0 && outcome.skipped == 0) {
        out << *outcome.lastFailure;
    }
    return out;
}

QString ProductBulkDeletion::actionErrorMessage(const std::exception& error) {
    return orGeneral(UserErrorText::of(error));
}

// Works on the exception being handled, so it belongs inside a catch block; this lets the loops
// above use catch (...) and still get a text.
QString ProductBulkDeletion::actionErrorMessageOfCurrentException() {
    return orGeneral(UserErrorText::ofCurrentException());
}
