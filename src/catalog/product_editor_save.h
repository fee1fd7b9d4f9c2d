#pragma once

#include "catalog/add_product_dialog_result.h"
#include "catalog/product_row.h"

#include <QString>
#include <QVariantMap>

#include "core/app_user_session.h"

class CatalogService;

// Writes what the product editor returned: a new product (with its opening
// stock and sale units) or the changes to an existing one.
class ProductEditorSave {
public:
    // Creates the product in the working organization and branch, posts its
    // opening quantity into the result's warehouse (or fallbackWarehouseId,
    // else the default one) and stores its sale units. Returns the new id.
    static QString createProduct(CatalogService& catalog, const AppUserSession& session,
                                 const AddProductDialogResult& result,
                                 const QString& fallbackWarehouseId = QString());
    // Saves the editor's fields over the product and replaces its sale units.
    static void updateProduct(CatalogService& catalog, const QString& productId,
                              const AddProductDialogResult& result, const QString& warehouseId = QString());
    // A listed copy of the product as updateProduct leaves it stored (the
    // quantity is the one asked for; the product is no longer hidden).
    static void applyToRow(ProductRow& row, const AddProductDialogResult& result);
};
