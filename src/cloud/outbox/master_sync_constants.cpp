/*
 * Supplies the fixed list of exchanged entity types. The first ten are the nine types the
 * master-data registries name, plus "product", which none of them lists. The order differs too:
 * "warehouse" leads here but closes the catalog registry's list.
 */
#include "cloud/outbox/master_sync_constants.h"

QStringList MasterSyncConstants::allSyncEntityTypes() {
    return {QStringLiteral("warehouse"),        QStringLiteral("product_category"), QStringLiteral("product_unit"),
            QStringLiteral("tax"),              QStringLiteral("price_list"),       QStringLiteral("product"),
            QStringLiteral("customer"),         QStringLiteral("supplier"),         QStringLiteral("cash_transaction"),
            QStringLiteral("expense"),          QStringLiteral("sales_invoice"),    QStringLiteral("purchase_invoice"),
            QStringLiteral("sales_return"),     QStringLiteral("purchase_return"),  QStringLiteral("customer_payment"),
            QStringLiteral("supplier_payment"), QStringLiteral("inventory_adjustment"), QStringLiteral("opening_stock"),
            QStringLiteral("warehouse_transfer")};
}
