/*
 * Remakes the products' two kept-figure update triggers, each through the schema class that
 * defines it.
 */
#include "storage/schema/sale_kept_totals_schema.h"

#include "storage/schema/branch_totals_schema.h"
#include "storage/schema/stock_figures_schema.h"

void SaleKeptTotalsSchema::upgrade(QSqlDatabase& db) {
    BranchTotalsSchema::recreateProductTrigger(db);
    StockFiguresSchema::recreateUpdateTrigger(db);
}
