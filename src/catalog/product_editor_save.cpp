/*
 * Turns the values returned by the product editor into a catalogue write or a refreshed list row.
 * createProduct and updateProduct each fill a record, pass it to CatalogService and then replace
 * the sale units under the same product id. applyToRow calls no service and repeats
 * updateProduct's field rules on a row in memory, so a rule changed in one belongs in the other
 * too. All three trim the name, turn blank optional texts into no value and give a service zero
 * stock.
 */
#include "catalog/product_editor_save.h"

#include "catalog/product_details_change.h"
#include "catalog/catalog_service.h"
#include "cloud/outbox/product_entity.h"
#include "foundation/uuid_text.h"

#include <QTime>

namespace {

// Gives the trimmed text, or none when it is missing or only whitespace: "  box " becomes "box"
// and "   " becomes none, so the fields filled through it hold no empty strings.
std::optional<QString> nonBlank(const std::optional<QString>& text) {
    if (!text) {
        return std::nullopt;
    }
    const QString t = text->trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

}  // namespace

QString ProductEditorSave::createProduct(CatalogService& catalog, const AppUserSession& session,
                                         const AddProductDialogResult& result,
                                         const QString& fallbackWarehouseId) {
    ProductEntity product;
    // The id is made before the first catalogue call because the sale units and the caller both
    // need it.
    product.id = UuidText::v4();
    product.organizationId = session.organizationId;
    product.branchId = session.branchId;
    product.name = result.name.trimmed();
    product.salePrice = result.salePrice;
    product.costPrice = result.costPrice;
    product.stockQty = result.isService ? 0.0 : result.stockQty;
    product.barcode = nonBlank(result.barcode);
    product.categoryId = nonBlank(result.categoryId);
    product.description = nonBlank(result.description);
    product.unitName = nonBlank(result.unitName);
    product.imagePath = nonBlank(result.imagePath);
    // A date can be set and still be invalid, so both are tested. The entity holds a moment, hence
    // the day's first moment in local time.
    if (result.expiryDate && result.expiryDate->isValid()) {
        product.expiryDate = (*result.expiryDate).startOfDay();
    }
    product.isService = result.isService;
    product.isHidden = result.isHidden;
    product.isFrozen = result.isFrozen;

    std::optional<QString> warehouse = nonBlank(result.warehouseId);
    if (!warehouse) {
        warehouse = nonBlank(std::optional<QString>(fallbackWarehouseId));
    }
    catalog.addProduct(product, warehouse);
    catalog.replaceProductSaleUnits(product.id, result.saleUnits);
    return product.id;
}

void ProductEditorSave::updateProduct(CatalogService& catalog, const QString& productId,
                                      const AddProductDialogResult& result, const QString& warehouseId) {
    ProductDetailsChange change;
    change.productId = productId;
    change.name = result.name.trimmed();
    change.salePrice = result.salePrice;
    change.costPrice = result.costPrice;
    change.quantity = result.isService ? 0.0 : result.stockQty;
    change.barcode = nonBlank(result.barcode);
    change.categoryId = nonBlank(result.categoryId);
    change.description = nonBlank(result.description);
    change.unitName = nonBlank(result.unitName);
    change.imagePath = nonBlank(result.imagePath);
    change.expiryDate = result.expiryDate;
    change.isService = result.isService;
    change.isFrozen = result.isFrozen;
    // The warehouse comes from the argument; result.warehouseId is not read here.
    change.warehouseId = nonBlank(std::optional<QString>(warehouseId));
    catalog.updateProductDetails(change);
    catalog.replaceProductSaleUnits(productId, result.saleUnits);
}

void ProductEditorSave::applyToRow(ProductRow& row, const AddProductDialogResult& result) {
    row.name = result.name.trimmed();
    row.salePrice = result.salePrice;
    row.costPrice = result.costPrice;
    row.stockQty = result.isService ? 0.0 : result.stockQty;
    row.barcode = nonBlank(result.barcode);
    row.categoryId = nonBlank(result.categoryId);
    row.description = nonBlank(result.description);
    row.unitName = nonBlank(result.unitName);
    row.imagePath = nonBlank(result.imagePath);
    row.isService = result.isService;
    // Cleared whatever result.isHidden says.
    row.isHidden = false;
    row.isFrozen = result.isFrozen;
    // The row holds the day as text, unlike the moment in ProductEntity; a missing or invalid date
    // becomes none.
    row.expiryDate = result.expiryDate && result.expiryDate->isValid()
                         ? std::optional<QString>(result.expiryDate->toString(QStringLiteral("yyyy-MM-dd")))
                         : std::nullopt;
}
