#pragma once

#include <QString>

// Where the product editor was opened: the inventory (add and edit) or the
// sales / purchase invoice editor (add only). The purchase variant has one
// price field (cost and first sale price); only the inventory keeps the
// freeze switch.
enum class AddProductDialogVariant { inventory, saleInvoice, purchaseInvoice };

// "AddProductDialogVariant." followed by the value's name.
inline QString addProductDialogVariantText(AddProductDialogVariant variant) {
    switch (variant) {
    case AddProductDialogVariant::inventory:
        return QStringLiteral("AddProductDialogVariant.inventory");
    case AddProductDialogVariant::saleInvoice:
        return QStringLiteral("AddProductDialogVariant.saleInvoice");
    case AddProductDialogVariant::purchaseInvoice:
        return QStringLiteral("AddProductDialogVariant.purchaseInvoice");
    }
    return QString();
}
