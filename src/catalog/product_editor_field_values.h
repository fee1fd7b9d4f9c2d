#pragma once

#include "catalog/add_product_dialog_variant.h"
#include "catalog/unit_tree.h"

#include <QDate>
#include <QString>
#include <optional>

// The product editor's fields as they stand at submit, before any reading
// of numbers; ProductEditorRules turns them into the dialog's result.
struct ProductEditorFieldValues {
    AddProductDialogVariant variant = AddProductDialogVariant::inventory;
    QString name;
    // In the purchase variant the one price field.
    QString saleText;
    QString costText;
    QString qtyText;
    QString barcode;
    std::optional<QString> categoryId;
    QString description;
    // The main unit as the editor shows it.
    QString unitText;
    QString imagePath;
    std::optional<QDate> expiryDate;
    bool isService = false;
    bool isFrozen = false;
    UnitTree unitTree;
    bool warehousePickerShown = false;
    std::optional<QString> warehouseId;
};
