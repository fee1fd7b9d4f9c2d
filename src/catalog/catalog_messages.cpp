/*
 * Gives the catalogue code one place to ask for its refusal and failure texts. Each function is a
 * plain forward that keeps no state: the wording comes from AppLocalizations, or from
 * InventoryMessages for the refusals shared with the inventory. Callers get finished text, with
 * any path, name, limit or count already handed to the localization. To change a wording, edit the
 * entry behind the function, after checking who else uses it.
 */
#include "catalog/catalog_messages.h"

#include "inventory/inventory_messages.h"
#include "l10n/app_localizations.h"

QString CatalogMessages::imagesFolderCreateFailed(const QString& folder) {
    return AppLocalizations::catalogMsgImagesFolderCreateFailed(folder);
}

QString CatalogMessages::folderCreateFailed(const QString& folder) {
    return AppLocalizations::catalogMsgFolderCreateFailed(folder);
}

QString CatalogMessages::imageReplaceFailed(const QString& target) {
    return AppLocalizations::catalogMsgImageReplaceFailed(target);
}

QString CatalogMessages::imageCopyFailed(const QString& source, const QString& target) {
    // Both arguments are strings, so swapping source and target would compile and name the wrong
    // file; keep this order down to the localization.
    return AppLocalizations::catalogMsgImageCopyFailed(source, target);
}

QString CatalogMessages::previousImagesFolderDeleteFailed(const QString& folder) {
    return AppLocalizations::catalogMsgPreviousImagesFolderDeleteFailed(folder);
}

QString CatalogMessages::imageImportFailed() {
    return AppLocalizations::catalogMsgImageImportFailed();
}

QString CatalogMessages::imageReadFailed(const QString& error) {
    return AppLocalizations::catalogMsgImageReadFailed(error);
}

QString CatalogMessages::imageSaveFailed(const QString& error) {
    return AppLocalizations::catalogMsgImageSaveFailed(error);
}

QString CatalogMessages::imageEncodeFailed(const QString& error) {
    return AppLocalizations::catalogMsgImageEncodeFailed(error);
}

QString CatalogMessages::imageEncodeFailed() {
    // Has its own entry without an argument, for callers with no error text to insert; passing an
    // empty string to the other overload would use the entry that expects one.
    return AppLocalizations::catalogMsgImageEncodeFailedPlain();
}

QString CatalogMessages::productNotFound() {
    // Taken from the inventory texts, so an unknown product is reported in the same words in both
    // areas.
    return InventoryMessages::productNotFound();
}
QString CatalogMessages::productNameRequired() {
    return AppLocalizations::catalogMsgProductNameRequired();
}
QString CatalogMessages::productNameTaken() {
    // Reads a dbError entry rather than a catalogMsg one; rewording that entry changes the text
    // wherever else it is used.
    return AppLocalizations::dbErrorProductNameTaken();
}
QString CatalogMessages::negativeQuantity() {
    return AppLocalizations::catalogMsgNegativeQuantity();
}
QString CatalogMessages::importedTextTooLong(int maxLength) {
    // The limit is passed in by the caller, so the text follows the check that refused the value
    // instead of repeating a number here.
    return AppLocalizations::catalogMsgImportedTextTooLong(maxLength);
}
QString CatalogMessages::importedPriceOutOfRange() {
    // The range refusals for imported prices and quantities use the book entries, so their wording
    // is not the import's own to change.
    return AppLocalizations::bookPriceOutOfRange();
}
QString CatalogMessages::importedQuantityOutOfRange() {
    return AppLocalizations::bookQuantityEitherWay();
}
QString CatalogMessages::warehouseNotFound() {
    return InventoryMessages::warehouseNotFound();
}
QString CatalogMessages::serviceProductHoldsNoStock() {
    return InventoryMessages::serviceProductHoldsNoStock();
}
QString CatalogMessages::categoryNotInBranch() {
    return AppLocalizations::catalogMsgCategoryNotInBranch();
}
QString CatalogMessages::barcodeTaken() {
    // Like the taken product name, this uses a dbError entry, not one of the catalogue's own.
    return AppLocalizations::dbErrorBarcodeTaken();
}

QString CatalogMessages::saleUnitFactorNotPositive(const QString& unitName) {
    // Names the unit, since a product may have several sale units and the user must find the one
    // with the refused factor.
    return AppLocalizations::catalogMsgSaleUnitFactorNotPositive(unitName);
}

QString CatalogMessages::restoreDataInvalid() {
    return AppLocalizations::catalogMsgRestoreDataInvalid();
}
QString CatalogMessages::signInFirst() {
    return AppLocalizations::catalogMsgSignInFirst();
}

QString CatalogMessages::permanentDeleteBlocked(qint64 referenceCount) {
    // The count goes over as a number, not as text, which leaves its formatting to the
    // localization.
    return AppLocalizations::catalogMsgPermanentDeleteBlocked(referenceCount);
}

QString CatalogMessages::unitNotFound() {
    return AppLocalizations::catalogMsgUnitNotFound();
}
QString CatalogMessages::unitNameRequired() {
    return AppLocalizations::catalogMsgUnitNameRequired();
}
QString CatalogMessages::categoryNotFound() {
    return AppLocalizations::catalogMsgCategoryNotFound();
}
QString CatalogMessages::categoryNameRequired() {
    return AppLocalizations::catalogMsgCategoryNameRequired();
}
QString CatalogMessages::taxNotFound() {
    return AppLocalizations::catalogMsgTaxNotFound();
}
QString CatalogMessages::taxNameRequired() {
    return AppLocalizations::catalogMsgTaxNameRequired();
}
QString CatalogMessages::priceListNotFound() {
    return AppLocalizations::catalogMsgPriceListNotFound();
}
QString CatalogMessages::priceListNameRequired() {
    return AppLocalizations::catalogMsgPriceListNameRequired();
}
QString CatalogMessages::taxNameTaken() {
    // The two name-taken texts for taxes and price lists come from entries without the Msg part in
    // their names, so a search for catalogMsg does not find them.
    return AppLocalizations::catalogTaxNameTaken();
}
QString CatalogMessages::priceListNameTaken() {
    return AppLocalizations::catalogPriceListNameTaken();
}
