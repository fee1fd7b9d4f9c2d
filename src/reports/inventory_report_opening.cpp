/*
 * Maps each of the six menu reports to its inventory kind and back, and builds the starting state
 * of one report. The mapping rests on two lists matched by position, so an entry added to or moved
 * in one has to change in the other too. prepare fills the titles, the warehouse, the period and
 * the picked products without reading any rows. open calls prepare first, because the first query
 * takes its warehouse, period and products from those live parameters.
 */
#include "reports/inventory_report_opening.h"

#include "inventory/inventory_service.h"
#include "l10n/app_localizations.h"
#include "reports/inventory_report_table.h"
#include "reports/report_catalogue.h"
#include "reports/reports_service.h"

using L = AppLocalizations;

const QList<ReportId>& InventoryReportOpening::reports() {
    static const QList<ReportId> r{ReportId::StockCount,           ReportId::StockCountByCategory,
                                   ReportId::StockCountForProduct, ReportId::Expiry,
                                   ReportId::ProductMovement,      ReportId::Damaged};
    return r;
}

namespace {
// The kind of each report, in menu order (the menu lists the product
// movement before the damaged stock).
constexpr InventoryReportKind kMenuKinds[] = {InventoryReportKind::stock,     InventoryReportKind::byCategory,
                                              InventoryReportKind::singleProduct, InventoryReportKind::expiry,
                                              InventoryReportKind::productMovement, InventoryReportKind::damaged};
} // namespace

// A report outside the menu list has the index -1 and gives no kind, which keeps the array from
// being read out of its bounds.
std::optional<InventoryReportKind> InventoryReportOpening::kindOf(ReportId report) {
    const qsizetype i = reports().indexOf(report);
    if (i < 0) {
        return std::nullopt;
    }
    return kMenuKinds[i];
}

// Walks the same two lists the other way. All six kinds are in kMenuKinds, so the stock report at
// the end is reached only by a value outside the enum.
ReportId InventoryReportOpening::reportOf(InventoryReportKind kind) {
    for (qsizetype i = 0; i < reports().size(); ++i) {
        if (kMenuKinds[i] == kind) {
            return reports().at(i);
        }
    }
    return ReportId::StockCount;
}

QString InventoryReportOpening::titleOf(InventoryReportKind kind) {
    return ReportCatalogue::titleOf(reportOf(kind));
}

QString InventoryReportOpening::titleFor(InventoryReportKind kind, const std::vector<Picked>& products) {
    if (kind != InventoryReportKind::productMovement) {
        return titleOf(kind);
    }
    // Only a single pick puts its name in the title; none, or two and more, give the general one.
    return products.size() == 1 ? L::invRepProductMovementOf(products.front().name) : L::invRepProductMovement();
}

bool InventoryReportOpening::needsProducts(InventoryReportKind kind) {
    return kind == InventoryReportKind::singleProduct || kind == InventoryReportKind::productMovement;
}

// The switch has no default, so a compiler that warns about unhandled enum values can point here
// when a kind is added.
QString InventoryReportOpening::descriptionOf(InventoryReportKind kind) {
    switch (kind) {
    case InventoryReportKind::stock:
        return L::invRepDescStock();
    case InventoryReportKind::byCategory:
        return L::invRepDescByCategory();
    case InventoryReportKind::singleProduct:
        return L::invRepDescSingleProduct();
    case InventoryReportKind::expiry:
        return L::invRepDescExpiry();
    case InventoryReportKind::productMovement:
        return L::invRepDescProductMovement();
    case InventoryReportKind::damaged:
        return L::invRepDescDamaged();
    }
    return {};
}

InventoryReportOpening::Opened InventoryReportOpening::prepare(InventoryService& inventory, InventoryReportKind kind,
                                                               const Request& request) {
    Opened o;
    o.kind = kind;
    o.title = request.title;
    o.description = descriptionOf(kind);
    InventoryReportLive& live = o.live;
    live.name = L::invRepAllWarehouses();
    live.from = request.from;
    live.to = request.to;
    const bool byWarehouse = kind == InventoryReportKind::stock || kind == InventoryReportKind::byCategory ||
                             kind == InventoryReportKind::singleProduct;
    // The other kinds ignore the initial warehouse and keep the all-warehouses label set above. So
    // does an id that matches no listed warehouse: warehouseId then stays empty, which
    // allWarehouses reads as no filter.
    if (byWarehouse && request.initialWarehouseId && !request.initialWarehouseId->trimmed().isEmpty()) {
        const QString wanted = request.initialWarehouseId->trimmed();
        for (const WarehouseRow& w : inventory.listWarehouses(true)) {
            if (w.id == wanted) {
                live.warehouseId = w.id;
                live.name = w.name.isEmpty() ? L::invRepWarehouseFallback() : w.name;
                break;
            }
        }
    }
    // An end equal to today is moved as well; a later end is kept, and the start is never touched.
    if (kind == InventoryReportKind::expiry && !(live.to > request.today)) {
        live.to = request.today.addDays(90);
    }
    // Picks handed in for any other kind are dropped. Ids and names are collected in one pass, so
    // both follow the pick order.
    if (needsProducts(kind)) {
        QStringList names;
        for (const Picked& p : request.products) {
            live.productIds << p.id;
            names << p.name;
        }
        // Only the product movement keeps the joined names and replaces the requested title; the
        // single product count keeps request.title.
        if (kind == InventoryReportKind::productMovement) {
            live.productName = names.join(QStringLiteral("، "));
            o.title = titleFor(kind, request.products);
        }
    }
    return o;
}

InventoryReportOpening::Opened InventoryReportOpening::open(ReportsService& reports, InventoryService& inventory,
                                                            InventoryReportKind kind, const Request& request) {
    Opened o = prepare(inventory, kind, request);
    // This goes to the page query directly because InventoryReportTable::query hands back the rows
    // alone, and the cursor in next is needed to read the following page.
    if (kind == InventoryReportKind::stock) {
        // The stock report opens on its first page.
        InventoryStockQuery query;
        query.warehouseId = o.live.warehouseId;
        InventoryStockPage page = reports.inventoryStockPage(query);
        o.live.rows = std::move(page.rows);
        o.live.next = page.next;
        return o;
    }
    o.live.rows = InventoryReportTable::query(reports, kind, o.live);
    return o;
}
