#pragma once

#include <QString>

// The refusal and failure texts of the catalogue, as the screens show them:
// the product pictures, the products with their sale units and trash, and
// the master data (units, categories, taxes, price lists). They read the
// same in both interface languages; paths and system error texts are
// inserted as given. Texts the inventory area shares (an unknown product
// or warehouse, a service product's stock) come from there.
class CatalogMessages {
public:
    // The product pictures folder and its copies.
    static QString imagesFolderCreateFailed(const QString& folder);
    static QString folderCreateFailed(const QString& folder);
    static QString imageReplaceFailed(const QString& target);
    static QString imageCopyFailed(const QString& source, const QString& target);
    static QString previousImagesFolderDeleteFailed(const QString& folder);
    static QString imageImportFailed();

    // Reading, encoding and writing one picture.
    static QString imageReadFailed(const QString& error);
    static QString imageSaveFailed(const QString& error);
    static QString imageEncodeFailed(const QString& error);
    static QString imageEncodeFailed();

    // Products, their sale units and the trash.
    static QString productNotFound();
    static QString productNameRequired();
    static QString productNameTaken();
    static QString negativeQuantity();
    // Refusals of a product written by name (the spreadsheet import).
    static QString importedTextTooLong(int maxLength);
    static QString importedPriceOutOfRange();
    static QString importedQuantityOutOfRange();
    static QString warehouseNotFound();
    static QString serviceProductHoldsNoStock();
    static QString categoryNotInBranch();
    static QString barcodeTaken();
    static QString saleUnitFactorNotPositive(const QString& unitName);
    static QString restoreDataInvalid();
    static QString signInFirst();
    static QString permanentDeleteBlocked(qint64 referenceCount);

    // Units, categories, taxes and price lists.
    static QString unitNotFound();
    static QString unitNameRequired();
    static QString categoryNotFound();
    static QString categoryNameRequired();
    static QString taxNotFound();
    static QString taxNameRequired();
    static QString priceListNotFound();
    static QString priceListNameRequired();
    // Another tax or price list of the branch has the name (letter case aside).
    static QString taxNameTaken();
    static QString priceListNameTaken();
};
