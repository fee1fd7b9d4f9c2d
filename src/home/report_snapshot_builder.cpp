/*
 * Builds one JSON snapshot of the store's state: totals, document counts, top products, recent
 * documents, partner balances and stock. build() reads the sections through its helpers and then
 * sets them in one object together with the device's details. Lists are cut to fixed limits, and
 * for partners, warehouses and stock items a total tells how many there were before the cut. A
 * failure to read the store name, the returns, the balances or a warehouse costs only that part,
 * while a failure in the figures, the profit report or the invoice lists ends the build.
 */
#include "home/report_snapshot_builder.h"

#include "cloud/outbox/device_binding.h"
#include "cloud/subscriber_backup_api.h"
#include "domain/accounting_service.h"
#include "foundation/book_limits.h"
#include "reports/dashboard_figures_service.h"
#include "inventory/inventory_service.h"
#include "invoicing/invoicing_service.h"
#include "partners/partner_service.h"
#include "reports/reports_service.h"
#include "returns/returns_service.h"
#include "settings/store_settings_bundle.h"
#include "core/domain_context.h"
#include "settings/held_store_settings.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace {

// Written as UTF-8 bytes because it goes into the same strings as toStdString(), which gives
// UTF-8.
const char* const kSnapshotDash = "\xE2\x80\x94"; // —

std::string snapshotText(const QString& s) { return s.toStdString(); }

// A blank name becomes a dash, so the entry still has something to show; any other name keeps its
// spaces as stored.
std::string snapshotName(const QString& s) { return s.trimmed().isEmpty() ? std::string(kSnapshotDash) : snapshotText(s); }

// A blank value leaves the key out altogether, so whoever reads the snapshot must take a missing
// key as no value.
void snapshotOptional(OrderedJson& into, const char* key, const QString& value) {
    if (const QString t = value.trimmed(); !t.isEmpty()) {
        into[key] = snapshotText(t);
    }
}

// JSON numbers cannot hold NaN or infinity, so both become 0. The sort of the top products relies
// on this too, since a NaN compares false with everything and would break the order.
double snapshotNumber(double d) { return std::isfinite(d) ? d : 0.0; }

OrderedJson snapshotPeriod(const PeriodTotals& p) {
    return OrderedJson{{"sales", p.sales}, {"purchases", p.purchases}, {"expenses", p.expenses}, {"cashNet", p.cashNet}};
}

// Quantities are doubles, so movements that cancel out may leave a tiny remainder; an amount
// within this distance of zero counts as no stock.
constexpr double kSnapshotStockEpsilon = BookLimits::kTolerance;

} // namespace

ReportSnapshotBuilder::ReportSnapshotBuilder(AccountingService& service, DashboardFiguresService& figures, Clock clock)
    : _service(service), _figures(figures), _clock(std::move(clock)) {}

QDateTime ReportSnapshotBuilder::now() const { return _clock ? _clock() : QDateTime::currentDateTime(); }

// The time must be moved to UTC before the "Z" is added, since the format itself writes no zone:
// 14:30 at UTC+1 reads 13:30:00.000Z.
QString ReportSnapshotBuilder::isoUtc(const QDateTime& when) {
    return when.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

OrderedJson ReportSnapshotBuilder::build() const {
    // Taken once, so the day and month ranges and counts below agree even if midnight passes
    // during the build.
    const QDate today = now().date();
    const QDate monthStart(today.year(), today.month(), 1);

    const DashboardFigures all = _figures.kpiSummary();
    const DashboardFigures day = _figures.kpiSummaryForRange(today, today);
    const DashboardFigures month = _figures.kpiSummaryForRange(monthStart, today);
    const MonthOverMonth compare = _figures.dashboardMonthOverMonth();
    const DocumentCounts dayCounts = _figures.kpiDocumentCountsBetween(today, today);
    const DocumentCounts monthCounts = _figures.kpiDocumentCountsBetween(monthStart, today);

    // Stays empty when the name cannot be read or is only a placeholder; the "storeName" key is
    // then left out.
    std::optional<QString> storeName;
    try {
        const QString name = _service.context().storeSettings().storeDisplayName().trimmed();
        if (!StoreSettingsBundle::isPlaceholderStoreName(name)) {
            storeName = name;
        }
    } catch (const std::exception&) {
        // Sent without a store name.
    }

    QList<ProductProfitRow> sold = _service.reports().profitByProductBetween(monthStart, today);
    // Highest revenue first. The sort is stable, so products with equal revenue keep the order the
    // report gave them.
    std::stable_sort(sold.begin(), sold.end(), [](const ProductProfitRow& a, const ProductProfitRow& b) {
        return snapshotNumber(a.revenue) > snapshotNumber(b.revenue);
    });
    OrderedJson top = OrderedJson::array();
    // The cut comes after the sort, so the products left out are those with the least revenue of
    // the month.
    for (qsizetype i = 0; i < sold.size() && i < kTopProducts; ++i) {
        top.push_back(OrderedJson{{"name", snapshotName(sold[i].productName)},
                                  {"revenue", snapshotNumber(sold[i].revenue)},
                                  {"qty", snapshotNumber(sold[i].quantitySold)}});
    }

    const OrderedJson sales = recentInvoices(false);
    const OrderedJson purchases = recentInvoices(true);
    const OrderedJson saleReturns = recentReturns(false);
    const OrderedJson purchaseReturns = recentReturns(true);
    const OrderedJson customers = partners(false);
    const OrderedJson suppliers = partners(true);
    const OrderedJson stock = inventory();
    const QString installationId = DeviceBinding::installationId();

    OrderedJson s = OrderedJson::object();
    s["salesToday"] = day.sales;
    s["salesMonth"] = month.sales;
    s["salesAll"] = all.sales;
    s["purchasesToday"] = day.purchases;
    s["purchasesMonth"] = month.purchases;
    s["purchasesAll"] = all.purchases;
    s["expensesToday"] = day.expenses;
    s["expensesMonth"] = month.expenses;
    s["expensesAll"] = all.expenses;
    s["cashBalance"] = all.cashBalance;
    s["stockValue"] = all.stockValue;
    s["salesCountToday"] = dayCounts.sales;
    s["salesCountMonth"] = monthCounts.sales;
    s["purchasesCountToday"] = dayCounts.purchases;
    s["purchasesCountMonth"] = monthCounts.purchases;
    s["expensesCountToday"] = dayCounts.expenses;
    s["expensesCountMonth"] = monthCounts.expenses;
    s["compare"] = OrderedJson{{"current", snapshotPeriod(compare.currentMonth)}, {"previous", snapshotPeriod(compare.previousMonth)}};
    s["topProducts"] = top;
    s["recentSales"] = sales;
    s["recentPurchases"] = purchases;
    s["recentSaleReturns"] = saleReturns;
    s["recentPurchaseReturns"] = purchaseReturns;
    // partners() returns its list and its count as one object, which is split over two keys here;
    // stock is taken apart the same way below.
    s["customers"] = customers["items"];
    s["customersTotal"] = customers["total"];
    s["suppliers"] = suppliers["items"];
    s["suppliersTotal"] = suppliers["total"];
    s["warehouses"] = stock["warehouses"];
    s["warehousesTotal"] = stock["warehousesTotal"];
    s["stockItems"] = stock["stockItems"];
    s["stockItemsTotal"] = stock["stockItemsTotal"];
    // Reads the clock again, so this is the time after the sections were gathered and not when the
    // build began.
    s["generatedAt"] = snapshotText(isoUtc(now()));
    s["devicePlatform"] = "desktop";
    s["deviceLabel"] = snapshotText(SubscriberBackupApi::deviceLabel());
    s["installationId"] = snapshotText(installationId);
    s["appKind"] = "desktop";
    if (storeName) {
        s["storeName"] = snapshotText(*storeName);
    }
    return s;
}

// Gives the latest invoices of one side with their lines. A failure to read the list itself is
// passed on to the caller; a failure to read one invoice's lines leaves that invoice in place
// without them.
OrderedJson ReportSnapshotBuilder::recentInvoices(bool purchase) const {
    InvoicingService& invoicing = _service.invoicing();
    const std::vector<InvoiceListRow> rows =
        purchase ? invoicing.listRecentPurchaseInvoices(kRecentDocuments) : invoicing.listRecentSalesInvoices(kRecentDocuments);
    OrderedJson out = OrderedJson::array();
    for (const InvoiceListRow& row : rows) {
        // The lines are looked up by id, so a row without one is left out.
        if (row.id.trimmed().isEmpty()) {
            continue;
        }
        OrderedJson lines = OrderedJson::array();
        try {
            const std::vector<InvoiceItemRow> items =
                purchase ? invoicing.purchaseInvoiceItemsForEdit(row.id) : invoicing.salesInvoiceItemsForEdit(row.id);
            for (std::size_t i = 0; i < items.size() && i < std::size_t(kLinesPerDocument); ++i) {
                const InvoiceItemRow& item = items[i];
                const double qty = snapshotNumber(item.quantity);
                const double price = snapshotNumber(item.unitPrice);
                // The line total is worked out here from the cleaned values: 3 at 2.5 gives 7.5.
                // The invoice's own total below is the stored one, so the two need not add up, all
                // the more when the lines are cut at the limit.
                OrderedJson line{{"name", snapshotName(item.productName)},
                                 {"qty", qty},
                                 {"price", price},
                                 {"total", qty * price}};
                // The unit the line was entered in goes before the product's own. An entry unit
                // that is present but blank still wins, and the key is then left out.
                snapshotOptional(line, "unit", item.entryUnitName.value_or(item.productUnitName));
                lines.push_back(std::move(line));
            }
        } catch (const std::exception&) {
            // Throws away lines already added, so a failure part way through leaves an empty list
            // and not a part that looks whole.
            lines = OrderedJson::array();
        }
        // An invoice without a number gets an empty text here, where returns fall back to their
        // id.
        out.push_back(OrderedJson{{"kind", purchase ? "purchase" : "sale"},
                                  {"number", row.invoiceNumber ? std::to_string(*row.invoiceNumber) : std::string()},
                                  {"date", snapshotText(row.invoiceDate)},
                                  {"partner", snapshotName(row.partnerName.value_or(QString()))},
                                  {"payment", snapshotText(PaymentKinds::toStored(row.paymentKind))},
                                  {"total", row.total},
                                  {"lines", lines}});
    }
    return out;
}

// Gives the latest returns of one side. Each entry starts from the values of its list row, which
// the full document then replaces where it has them. When the list cannot be read the result is an
// empty array.
OrderedJson ReportSnapshotBuilder::recentReturns(bool purchase) const {
    OrderedJson out = OrderedJson::array();
    std::vector<ReturnListRow> rows;
    try {
        rows = purchase ? _service.returns().listRecentPurchaseReturns(kRecentDocuments)
                        : _service.returns().listRecentSaleReturns(kRecentDocuments);
    } catch (const std::exception&) {
        return out;
    }
    for (const ReturnListRow& row : rows) {
        if (row.id.trimmed().isEmpty()) {
            continue;
        }
        // These are the fallback values, set before the document is read so that the entry can be
        // written without it.
        QString partner = row.partnerName.value_or(QString());
        QString date = row.returnDate;
        double total = row.total;
        QString payment = row.refundPaymentType;
        QString reason = row.returnReason;
        QString invoiceNumber;
        OrderedJson lines = OrderedJson::array();
        try {
            // Comes first in the try block: if it throws, none of the values above have been
            // touched yet.
            const ReturnDocument doc = _service.returns().getReturnDocumentForEdit(
                purchase ? DocumentSide::Purchase : DocumentSide::Sale, row.id);
            if (doc.partnerName) {
                partner = *doc.partnerName;
            }
            if (!doc.returnDate.isNull()) {
                date = doc.returnDate;
            }
            total = doc.total;
            // The test is for null and not for empty, here as for the date and the reason. A
            // document with an empty reason thus replaces the row's reason, and the "reason" key
            // is then left out.
            if (!doc.refundPaymentType.isNull()) {
                payment = doc.refundPaymentType;
            }
            if (!doc.returnReason.isNull()) {
                reason = doc.returnReason;
            }
            invoiceNumber = doc.originalInvoiceNumber ? QString::number(*doc.originalInvoiceNumber) : QString();
            for (std::size_t i = 0; i < doc.items.size() && i < std::size_t(kLinesPerDocument); ++i) {
                const ReturnDocumentLine& l = doc.items[i];
                // The line total is the stored one, unlike in recentInvoices(), where it is worked
                // out.
                OrderedJson line{{"name", snapshotName(l.productName.value_or(QString()))},
                                 {"qty", l.quantity},
                                 {"price", l.unitPrice},
                                 {"total", l.lineTotal}};
                snapshotOptional(line, "unit", l.unitLabel);
                lines.push_back(std::move(line));
            }
        } catch (const std::exception&) {
            // The list row's values stand.
        }
        // A return is shown under the number of the invoice it came from, or under the first 8
        // characters of its own id when that number is not known. Several returns of one invoice
        // therefore share a number.
        const QString number = invoiceNumber.trimmed().isEmpty() ? row.id.left(8) : invoiceNumber.trimmed();
        OrderedJson entry{{"kind", purchase ? "purchaseReturn" : "saleReturn"},
                          {"number", snapshotText(number)},
                          {"date", snapshotText(date)},
                          {"partner", snapshotName(partner)},
                          {"payment", snapshotText(payment)},
                          {"total", total}};
        snapshotOptional(entry, "reason", reason);
        // The invoice number is given again under its own key, so a number taken from the id can
        // be told apart: the key is then missing.
        snapshotOptional(entry, "original", invoiceNumber);
        entry["lines"] = lines;
        out.push_back(std::move(entry));
    }
    return out;
}

// Gives the balances of customers or suppliers as an object with "items" and "total". A failed
// read gives the same shape, empty and with a total of 0, so build() can take both keys without a
// test.
OrderedJson ReportSnapshotBuilder::partners(bool suppliers) const {
    std::vector<PartnerBalanceRow> rows;
    try {
        rows = suppliers ? _service.partners().balances().supplierBalancesCheckReport()
                         : _service.partners().balances().customerBalancesCheckReport();
    } catch (const std::exception&) {
        return OrderedJson{{"items", OrderedJson::array()}, {"total", 0}};
    }
    // Counted before the list is cut, so it can be larger than the number of items sent.
    const qint64 total = qint64(rows.size());
    std::stable_sort(rows.begin(), rows.end(), [](const PartnerBalanceRow& a, const PartnerBalanceRow& b) {
        // Sorted by the size of the balance whatever its sign, so -900 comes before 500 and large
        // debts in either direction survive the cut.
        return std::abs(a.balanceDue) > std::abs(b.balanceDue);
    });
    OrderedJson items = OrderedJson::array();
    for (std::size_t i = 0; i < rows.size() && i < std::size_t(kPartners); ++i) {
        const PartnerBalanceRow& r = rows[i];
        OrderedJson p = OrderedJson::object();
        snapshotOptional(p, "number", r.partnerNumber);
        p["name"] = snapshotName(r.name);
        snapshotOptional(p, "phone", r.phone);
        snapshotOptional(p, "address", r.address);
        snapshotOptional(p, "notes", r.notes);
        p["creditLimit"] = r.creditLimit;
        p["balance"] = r.balanceDue;
        p["lastInvoice"] = snapshotText(r.lastInvoiceDate);
        items.push_back(std::move(p));
    }
    return OrderedJson{{"items", items}, {"total", total}};
}

// Walks the warehouses once and fills two things side by side: a summary for each warehouse, and
// one item per product that adds up its stock across them. The items are then filtered, sorted by
// value and cut. Only warehouses whose stock was read here count toward a product's quantity and
// value.
OrderedJson ReportSnapshotBuilder::inventory() const {
    std::vector<WarehouseRow> warehouses;
    try {
        warehouses = _service.inventory().listWarehouses(true);
    } catch (const std::exception&) {
        // Without warehouses the loop below does nothing, and the result has empty lists and
        // totals of 0.
        warehouses.clear();
    }
    // The default warehouse comes first, then the sort order decides, then the name. This order
    // also settles which warehouses fall within the limit and how the places of a product are
    // listed.
    std::stable_sort(warehouses.begin(), warehouses.end(), [](const WarehouseRow& a, const WarehouseRow& b) {
        if (a.isDefault != b.isDefault) {
            return a.isDefault;
        }
        if (a.sortOrder != b.sortOrder) {
            return a.sortOrder < b.sortOrder;
        }
        return a.name < b.name;
    });

    // One product across the warehouses: head holds the keys that describe it, qty and value are
    // running sums, and places lists the warehouses that hold some of it.
    struct Item {
        OrderedJson head;
        double qty = 0, value = 0;
        OrderedJson places = OrderedJson::array();
    };
    // Maps a product id to its position in items. A position stays right when the vector grows,
    // where a pointer would be left dangling.
    QHash<QString, qsizetype> index;
    std::vector<Item> items;
    OrderedJson summaries = OrderedJson::array();
    // The limit counts places in the sorted list, so a warehouse skipped below uses up one of them
    // and no later one moves in.
    for (std::size_t w = 0; w < warehouses.size() && w < std::size_t(kWarehouses); ++w) {
        const WarehouseRow& wh = warehouses[w];
        if (wh.id.trimmed().isEmpty()) {
            continue;
        }
        WarehouseStockList list;
        try {
            list = _service.reports().listWarehouseStockReport(wh.id);
        } catch (const std::exception&) {
            // A warehouse whose stock cannot be read gets no summary and adds nothing to the
            // items, yet it is still counted in "warehousesTotal".
            continue;
        }
        const std::string whName = wh.name.trimmed().isEmpty() ? std::string("\xD9\x85\xD8\xAE\xD8\xB2\xD9\x86") // مخزن
                                                               : snapshotText(wh.name);
        qint64 count = 0;
        double whQty = 0, whValue = 0;
        for (const WarehouseStockListRow& row : list.rows) {
            const QString& productId = row.productId;
            // Services hold no stock, and a row without an id could not be matched across
            // warehouses.
            if (row.isService || productId.trimmed().isEmpty()) {
                continue;
            }
            const double qty = snapshotNumber(row.stockQty.toDouble());
            const double value = snapshotNumber(row.stockValue.toDouble());
            // Tests the size, so negative stock counts as stock and lowers the sums of the
            // warehouse.
            const bool has = std::abs(qty) > kSnapshotStockEpsilon;
            if (has) {
                ++count;
                whQty += qty;
                whValue += value;
            }
            auto found = index.constFind(productId);
            // The first warehouse that lists a product supplies its name, barcode, unit, cost and
            // price; later rows add only to the sums and the places.
            if (found == index.constEnd()) {
                Item item;
                item.head["name"] = snapshotName(row.name);
                snapshotOptional(item.head, "barcode", row.barcode);
                snapshotOptional(item.head, "unit", row.unitName);
                item.head["cost"] = snapshotNumber(row.costPrice.toDouble());
                item.head["price"] = snapshotNumber(row.salePrice.toDouble());
                // The size is read before the push, so it is the position the new item is about to
                // take. Swapping the two statements would point the index one too far.
                found = index.insert(productId, qsizetype(items.size()));
                items.push_back(std::move(item));
            }
            // Taken after the push, since growing the vector may move its items and leave an
            // earlier reference invalid.
            Item& item = items[std::size_t(*found)];
            item.qty += qty;
            item.value += value;
            if (has) {
                // The sums take in every row kept above, but a warehouse is named as a place only
                // when it holds more than the tolerance.
                item.places.push_back(OrderedJson{{"name", whName}, {"qty", qty}, {"value", value}});
            }
        }
        OrderedJson summary{{"name", whName}};
        snapshotOptional(summary, "code", wh.code);
        summary["isDefault"] = wh.isDefault;
        summary["items"] = count;
        summary["qty"] = whQty;
        summary["value"] = whValue;
        summaries.push_back(std::move(summary));
    }

    // Points into items, which no longer grows from here on, so the pointers hold while the list
    // is sorted.
    std::vector<const Item*> stocked;
    for (const Item& item : items) {
        // The test is on the sum over the warehouses: 5 in one and -5 in another make 0, so the
        // product is left out here although both summaries counted it.
        if (std::abs(item.qty) > kSnapshotStockEpsilon) {
            stocked.push_back(&item);
        }
    }
    std::stable_sort(stocked.begin(), stocked.end(), [](const Item* a, const Item* b) { return a->value > b->value; });
    OrderedJson stockItems = OrderedJson::array();
    for (std::size_t i = 0; i < stocked.size() && i < std::size_t(kStockItems); ++i) {
        // Copies the describing keys first and then adds the sums, which are known only after all
        // warehouses were read.
        OrderedJson e = stocked[i]->head;
        e["qty"] = stocked[i]->qty;
        e["value"] = stocked[i]->value;
        // The split by warehouse is sent only for a product held in more than one. "qty" and
        // "value" still cover all its places, even those beyond the limit.
        if (stocked[i]->places.size() > 1) {
            OrderedJson places = OrderedJson::array();
            for (std::size_t p = 0; p < stocked[i]->places.size() && p < std::size_t(kWarehousesPerItem); ++p) {
                places.push_back(stocked[i]->places[p]);
            }
            e["warehouses"] = places;
        }
        stockItems.push_back(std::move(e));
    }
    // Both totals are taken before the limits: the first counts the warehouses listed, the second
    // the products with stock left after adding up.
    return OrderedJson{{"warehouses", summaries},
                       {"warehousesTotal", qint64(warehouses.size())},
                       {"stockItems", stockItems},
                       {"stockItemsTotal", qint64(stocked.size())}};
}
