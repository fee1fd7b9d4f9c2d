/*
 * Builds the stock report in memory and prepares it for the table, the export and the PDF.
 * Products and warehouse stock rows are joined into report rows, each with its quantity, value at
 * cost and distribution text. Filtering and sorting leave those rows in place and give a list of
 * indexes, which the totals and both outputs take as the rows to show. Such a list therefore holds
 * only as long as the rows are neither reordered nor replaced. The join and the reading of a
 * product row also serve the paged SQL reader, so their rules apply to both ways of loading.
 */
#include "reports/warehouse_stock_report.h"

#include "core/domain_context.h"
#include "inventory/inventory_service.h"
#include "l10n/app_localizations.h"
#include "printing/report_export_helper.h"
#include "reports/query_report_formatters.h"
#include "storage/database_service.h"
#include "storage/schema/warehouse_schema.h"
#include "storage/sql.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

using L = AppLocalizations;

namespace {

// Between the warehouses of a product's distribution on one line.
const QString kSummarySeparator = QStringLiteral(" · ");
// The distribution's place among the export columns.
constexpr int kDistributionColumn = 10;

// Only a blank text becomes a dash; any other comes back as stored, its outer spaces included.
QString warehouseReportOrDash(const QVariant& v) {
    const QString t = v.isNull() ? QString() : v.toString();
    return t.trimmed().isEmpty() ? QStringLiteral("-") : t;
}

} // namespace

// Reads by position, so a SELECT used with it must keep this order: id, name, category, unit,
// barcode, sale price, cost price, quantity, description, service, hidden. Further columns may
// follow, as the page query's sort key does. The category gets its dash in the SQL, which is why
// it is taken as it comes.
WarehouseStockSource::Product WarehouseStockSource::productFrom(const QSqlQuery& q) {
    Product p;
    p.id = q.value(0).toString();
    p.name = warehouseReportOrDash(q.value(1));
    p.categoryName = q.value(2).toString();
    p.unitName = warehouseReportOrDash(q.value(3));
    p.barcode = warehouseReportOrDash(q.value(4));
    p.salePrice = q.value(5).toDouble();
    p.costPrice = q.value(6).toDouble();
    p.stockQty = q.value(7).toDouble();
    p.description = q.value(8).isNull() ? QString() : q.value(8).toString();
    // Only a stored 1 sets the flag; null, 0 or any other number leaves it off.
    p.isService = q.value(9).toLongLong() == 1;
    p.isHidden = q.value(10).toLongLong() == 1;
    return p;
}

const QString& WarehouseStockReport::allWarehousesId() {
    static const QString id = QStringLiteral("__all__");
    return id;
}

bool WarehouseStockReport::isAllWarehouses(const QString& selectedWarehouseId) {
    // A blank selection means all warehouses too, so callers must ask here instead of comparing
    // with the id alone.
    return selectedWarehouseId.trimmed().isEmpty() || selectedWarehouseId == allWarehousesId();
}

WarehouseStockSource WarehouseStockReport::readSource(DomainContext& context) {
    const AppUserSession s = context.requireSession();
    QSqlDatabase db = context.database();
    // Has to come before the reads below, which rely on the warehouse tables.
    WarehouseSchema::ensureMultiWarehouseSchema(db, context.databaseService().runtimeState());
    WarehouseStockSource src;
    InventoryService inventory(context);
    src.warehouses = inventory.listWarehouses(true);
    {
        // The category is joined within the same branch and may be missing, in which case the
        // product stays with a dash. The order matters later: build sorts stably, so products
        // equal in value and name keep it.
        QSqlQuery q = Sql::exec(
            db,
            QStringLiteral(
                "SELECT p.id, p.name, CASE WHEN c.id IS NULL THEN '-' ELSE COALESCE(c.name, '') END, p.unitName, "
                "p.barcode, p.salePrice, p.costPrice, p.stockQty, p.description, p.isService, p.isHidden "
                "FROM products p LEFT JOIN product_categories c ON c.id = p.categoryId AND c.organizationId = "
                "p.organizationId AND c.branchId = p.branchId WHERE p.organizationId = ? AND p.branchId = ? AND "
                "COALESCE(p.isFrozen, 0) = 0 ORDER BY p.sortOrder, p.name COLLATE NOCASE, p.id"),
            {s.organizationId, s.branchId});
        while (q.next()) {
            src.products.push_back(WarehouseStockSource::productFrom(q));
        }
    }
    {
        QSqlQuery q = Sql::exec(db,
                                QStringLiteral("SELECT productId, warehouseId, qty FROM product_stock WHERE "
                                               "organizationId = ? AND branchId = ?"),
                                {s.organizationId, s.branchId});
        while (q.next()) {
            src.stock.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble()});
        }
    }
    return src;
}

// Joins products with their stock rows in two passes: the stock is first grouped by product, then
// each product looks up its group. With Main at 5 and Annex at -2 and a cost of 10, the row for
// all warehouses has quantity 3, value 30 and the text "Main: 5 · Annex: -2"; for Main alone it
// has 5, 50 and "Main: 5".
WarehouseStockReport WarehouseStockReport::build(const WarehouseStockSource& source,
                                                 const QString& selectedWarehouseId) {
    WarehouseStockReport report;
    report.warehouses = source.warehouses;
    QHash<QString, QString> names;
    for (const WarehouseRow& w : source.warehouses) {
        names.insert(w.id, w.name.isEmpty() ? QStringLiteral("—") : w.name);
    }
    QHash<QString, std::vector<WarehouseStockEntry>> byProduct;
    QHash<QString, double> sums;
    byProduct.reserve(qsizetype(source.stock.size()));
    for (const WarehouseStockSource::Stock& st : source.stock) {
        if (st.productId.trimmed().isEmpty()) {
            continue;
        }
        // Summed before the near-zero test, so a tiny quantity still counts in the total though it
        // is left out of the distribution. It also records that the product has stock rows at all,
        // which the fallback below depends on.
        sums[st.productId] += st.qty;
        if (std::abs(st.qty) < kEpsilon) {
            continue;
        }
        // A warehouse not among the source's warehouses is shown by its id, so its stock stays
        // visible and the distribution still adds up to the total.
        byProduct[st.productId].push_back({st.warehouseId, names.value(st.warehouseId, st.warehouseId), st.qty});
    }
    for (auto it = byProduct.begin(); it != byProduct.end(); ++it) {
        // Largest quantity first. Equal ones keep the order of the source, so that order decides
        // what the reader sees.
        std::stable_sort(it->begin(), it->end(),
                         [](const WarehouseStockEntry& a, const WarehouseStockEntry& b) { return a.qty > b.qty; });
    }
    const bool all = isAllWarehouses(selectedWarehouseId);
    const QString selected = selectedWarehouseId.trimmed();
    QString label;
    if (!all) {
        // Stays empty when the chosen warehouse is not among the source's; the rows are still
        // built from its stock.
        label = names.value(selected, QString());
    }
    report.rows.reserve(source.products.size());
    for (const WarehouseStockSource::Product& p : source.products) {
        WarehouseStockReportRow row;
        row.productId = p.id;
        row.name = p.name;
        row.categoryName = p.categoryName;
        row.unitName = p.unitName;
        row.barcode = p.barcode;
        row.salePrice = p.salePrice;
        row.costPrice = p.costPrice;
        row.description = p.description;
        row.isService = p.isService;
        row.isHidden = p.isHidden;
        const auto found = byProduct.constFind(p.id);
        std::vector<WarehouseStockEntry> breakdown = found == byProduct.cend() ? std::vector<WarehouseStockEntry>{}
                                                                                : *found;
        // The distribution is cut down to the chosen warehouse, so its text agrees with the
        // quantity shown beside it.
        if (!all) {
            std::vector<WarehouseStockEntry> kept;
            for (const WarehouseStockEntry& e : breakdown) {
                if (e.warehouseId == selected) {
                    kept.push_back(e);
                }
            }
            const double q = kept.empty() ? 0 : kept.front().qty;
            // A product with nothing there, or a negative quantity such as -2, is not listed for a
            // single warehouse. A service is kept whatever its quantity, with 0 when it has no
            // entry.
            if (!p.isService && q < kEpsilon) {
                continue;
            }
            row.stockQty = q;
            breakdown = std::move(kept);
        } else if (p.isService) {
            row.stockQty = p.stockQty;
        } else {
            // The product's own quantity is used only when it has no stock rows. Rows of 5 and -5
            // sum to 0, and that 0 is the answer, not a reason to fall back.
            const auto sum = sums.constFind(p.id);
            row.stockQty = sum == sums.cend() ? p.stockQty : *sum;
        }
        if (breakdown.empty()) {
            row.warehouseSummary = L::invWhNoStock();
        } else {
            QStringList parts;
            for (const WarehouseStockEntry& e : breakdown) {
                parts << e.name + QStringLiteral(": ") + formatWhQty(e.qty);
            }
            row.warehouseSummary = parts.join(kSummarySeparator);
        }
        // Worked out from the quantity chosen above, so it follows the selected warehouse. A
        // negative total gives a negative value, and a service has none.
        row.stockValue = p.isService ? 0 : p.costPrice * row.stockQty;
        row.breakdown = std::move(breakdown);
        report.rows.push_back(std::move(row));
    }
    // Highest value first, then by name. This is only the starting order: sortedFiltered makes its
    // own index list, and the paged reader puts back the order of its query.
    std::stable_sort(report.rows.begin(), report.rows.end(),
                     [](const WarehouseStockReportRow& a, const WarehouseStockReportRow& b) {
                         if (a.stockValue != b.stockValue) {
                             return a.stockValue > b.stockValue;
                         }
                         return a.name < b.name;
                     });
    report.warehouseLabel = all ? QString() : label;
    return report;
}

WarehouseStockReport WarehouseStockReport::load(DomainContext& context, const QString& selectedWarehouseId) {
    return build(readSource(context), selectedWarehouseId);
}

// A row must pass the kind filter and then, if there is a search, contain it in at least one text.
// The conditions mirror those the paged reader writes in SQL, so a change here needs the same
// change there.
bool WarehouseStockReport::passes(const WarehouseStockReportRow& row, WarehouseStockFilter filter,
                                  const QString& search) {
    switch (filter) {
    case WarehouseStockFilter::all:
        break;
    case WarehouseStockFilter::stock:
        if (row.isService) {
            return false;
        }
        break;
    case WarehouseStockFilter::service:
        if (!row.isService) {
            return false;
        }
        break;
    case WarehouseStockFilter::low:
        // Negative quantities count as low as well as zero, the same limit that stats uses for its
        // low figure.
        if (row.isService || row.stockQty > 0) {
            return false;
        }
        break;
    case WarehouseStockFilter::hidden:
        if (!row.isHidden) {
            return false;
        }
        break;
    }
    const QString q = search.trimmed().toLower();
    if (q.isEmpty()) {
        return true;
    }
    // Each text is tested by itself, so a search spanning two of them, such as the end of a name
    // and the start of a category, finds nothing.
    for (const QString* t : {&row.name, &row.categoryName, &row.barcode, &row.unitName, &row.description,
                             &row.warehouseSummary}) {
        if (t->trimmed().toLower().contains(q)) {
            return true;
        }
    }
    return false;
}

// Returns positions in rows, not copies. The rows themselves stay untouched, so the same report
// can be filtered and sorted again and again.
std::vector<int> WarehouseStockReport::sortedFiltered(WarehouseStockFilter filter, const QString& search,
                                                      int sortColumn, bool ascending) const {
    std::vector<int> out;
    out.reserve(rows.size());
    for (int i = 0; i < int(rows.size()); ++i) {
        if (passes(rows[size_t(i)], filter, search)) {
            out.push_back(i);
        }
    }
    // Lower-cased names once, for the comparisons.
    std::vector<QString> lowerNames(rows.size());
    // Both lists are as long as rows and are addressed by row index, though only the entries of
    // the rows that passed are filled. The comparison must therefore never be given an index that
    // is not in out.
    std::vector<QString> lowerKey;
    const auto textKey = [&](const WarehouseStockReportRow& r) -> const QString& {
        switch (sortColumn) {
        case 1:
            return r.categoryName;
        case 7:
            return r.barcode;
        default:
            return r.name;
        }
    };
    // These must be the columns that num below knows. One added only here would silently sort by
    // value, num's default.
    const bool numeric = sortColumn == 2 || sortColumn == 4 || sortColumn == 5 || sortColumn == 6;
    for (int i : out) {
        lowerNames[size_t(i)] = rows[size_t(i)].name.trimmed().toLower();
    }
    if (!numeric) {
        lowerKey.resize(rows.size());
        for (int i : out) {
            lowerKey[size_t(i)] = textKey(rows[size_t(i)]).trimmed().toLower();
        }
    }
    const auto num = [&](const WarehouseStockReportRow& r) {
        switch (sortColumn) {
        case 2:
            return r.stockQty;
        case 4:
            return r.costPrice;
        case 5:
            return r.salePrice;
        default:
            return r.stockValue;
        }
    };
    // Only the key follows the direction; ties go by name upwards in both. Descending by value,
    // Bolt 50, Anchor 50 and Cable 80 come out as Cable, Anchor, Bolt. Rows equal in both keep the
    // order they have in rows.
    std::stable_sort(out.begin(), out.end(), [&](int a, int b) {
        int c = 0;
        if (numeric) {
            const double x = num(rows[size_t(a)]);
            const double y = num(rows[size_t(b)]);
            c = x < y ? -1 : (x > y ? 1 : 0);
        } else {
            c = lowerKey[size_t(a)].compare(lowerKey[size_t(b)]);
        }
        if (c == 0) {
            return lowerNames[size_t(a)].compare(lowerNames[size_t(b)]) < 0;
        }
        return ascending ? c < 0 : c > 0;
    });
    return out;
}

// Services are counted as shown but left out of the rest. A product with quantity 3 worth 30, one
// with 0 and a service give count 3, quantity 3, value 30 and low 1.
WarehouseStockStats WarehouseStockReport::stats(const std::vector<int>& shown) const {
    WarehouseStockStats s;
    s.count = double(shown.size());
    for (int i : shown) {
        const WarehouseStockReportRow& r = rows[size_t(i)];
        if (r.isService) {
            continue;
        }
        s.qty += r.stockQty;
        s.value += r.stockValue;
        if (r.stockQty <= 0) {
            s.low += 1;
        }
    }
    return s;
}

QString WarehouseStockReport::formatWhQty(double qty) {
    // The test for a finite number keeps infinity away from llround, which has no defined result
    // for it; infinity equals its own rounding and would pass the second test.
    if (std::isfinite(qty) && qty == std::round(qty)) {
        return QString::number(qint64(std::llround(qty)));
    }
    return QString::number(qty, 'f', 2);
}

QString WarehouseStockReport::filterLabel(WarehouseStockFilter filter) {
    switch (filter) {
    case WarehouseStockFilter::all:
        return L::invWhFilterAll();
    case WarehouseStockFilter::stock:
        return L::invWhFilterStock();
    case WarehouseStockFilter::service:
        return L::invWhServiceItem();
    case WarehouseStockFilter::low:
        return L::invWhOutOfStock();
    case WarehouseStockFilter::hidden:
        return L::invProductHiddenState();
    }
    return {};
}

// The order of the columns is a contract: the PDF's total row and the distribution's line breaks
// address them by position. A column put in or moved here means changing kDistributionColumn and
// the indexes in pdfSummaryRow too. Prices and value stay numbers for the receiver to format,
// while the stock quantity is already text.
QList<ReportRow> WarehouseStockReport::exportRows(const std::vector<int>& shown) const {
    QList<ReportRow> out;
    out.reserve(qsizetype(shown.size()));
    for (int i : shown) {
        const WarehouseStockReportRow& r = rows[size_t(i)];
        out.append({{L::invWhColName(), r.name},
                    {L::invWhColCategory(), r.categoryName},
                    {L::invWhColUnit(), r.unitName},
                    {L::invWhColBarcode(), r.barcode},
                    {L::invWhColSalePrice(), r.salePrice},
                    {L::invWhColCostPrice(), r.costPrice},
                    {L::invWhColStockQty(), QueryReportFormatters::formatQty(r.stockQty)},
                    {L::invWhColDescription(), r.description.trimmed().isEmpty() ? QStringLiteral("-") : r.description},
                    {L::invWhColVisibility(), r.isHidden ? L::invProductHiddenState() : L::invProductVisibleState()},
                    {L::invWhColItemType(), r.isService ? L::invWhServiceItem() : L::invProductTypeStock()},
                    {L::invWhColDistribution(), r.warehouseSummary.isEmpty() ? QStringLiteral("-") : r.warehouseSummary},
                    {L::invWhColValueAtCost(), r.stockValue}});
    }
    return out;
}

std::optional<QStringList> WarehouseStockReport::pdfSummaryRow(const std::vector<int>& shown,
                                                               const std::function<QString(double)>& money) const {
    if (shown.empty()) {
        return std::nullopt;
    }
    const WarehouseStockStats s = stats(shown);
    // One cell for each export column, empty unless set: the item count under the name, the
    // quantity under the stock quantity and the total under the value at cost. The last two leave
    // services out, though the item count includes them.
    QStringList out(12);
    out[0] = L::invWhTotalItems(qint64(shown.size()));
    out[6] = QueryReportFormatters::formatQty(s.qty);
    out[11] = money(s.value);
    return out;
}

QByteArray WarehouseStockReport::pdfBytes(const std::vector<int>& shown,
                                          const std::function<QString(const QVariant&)>& cell,
                                          const std::function<QString(double)>& money) const {
    QList<QStringList> summary;
    // With nothing shown there is no total row, and the summary goes on empty.
    if (const auto row = pdfSummaryRow(shown, money)) {
        summary << *row;
    }
    const bool english = L::isEnglish();
    // On paper the distribution reads one warehouse a line, its figure
    // never parted from its name.
    QList<ReportRow> rows = exportRows(shown);
    for (ReportRow& row : rows) {
        // Changes this call's own copy of the rows, so the table and other exports keep the
        // one-line text. "Main: 5 · Annex: -2" is split at the separator build joined it with and
        // becomes two lines, which is why both must use the same constant.
        QVariant& distribution = row[kDistributionColumn].second;
        distribution = distribution.toString().split(kSummarySeparator).join(QLatin1Char('\n'));
    }
    return ReportExportHelper::buildPdfBytes(L::invWhNoData(), cell, {}, {}, rows, !english,
                                             L::invWarehouseReportTitle(), {}, summary, {kDistributionColumn});
}
