/*
 * Turns typed report rows into lists of named cells, so that one comparison and one printout serve
 * all the report kinds. Each cells overload fixes the names and order of its cells; same then
 * compares two such lists place by place, and text prints them for a failure message. Cells are
 * either text, compared exactly, or anything else, compared as numbers with a small allowance. A
 * field left out of a cells overload is not compared at all, so a new field of a row type has to
 * be added there.
 */
#include "support/report_rows_match.h"

#include "reports/inventory_report_table.h"
#include "reports/report_spec_builders.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {
// Looks at the stored type, not the content: a null value of type QString is still text, while an
// empty QVariant is not and is treated as a number.
bool isText(const QVariant& v) { return v.typeId() == QMetaType::QString; }

// Keeps the type QString for a null text, so the cell is compared as text. A null and an empty
// text then count as equal, since their strings compare equal.
QVariant textCell(const QString& t) { return t.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(t); }

} // namespace

bool ReportRowsMatch::same(const QList<ReportRow>& a, const QList<ReportRow>& b) {
    // Row order counts: the same rows in another order do not match.
    if (a.size() != b.size()) {
        return false;
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].size() != b[i].size()) {
            return false;
        }
        for (qsizetype c = 0; c < a[i].size(); ++c) {
            const QVariant& x = a[i][c].second;
            const QVariant& y = b[i][c].second;
            // Name and kind are checked before the value, so the text "5" does not match the
            // number 5, nor do equal cells in another order.
            if (a[i][c].first != b[i][c].first || isText(x) != isText(y)) {
                return false;
            }
            // Numbers may differ by a millionth of the first one, or of 1 when it is smaller:
            // 250000 and 250000.2 match, as 0.25 is allowed. An empty QVariant reads as 0 and so
            // matches a numeric 0.
            if (isText(x)) {
                if (x.toString() != y.toString()) {
                    return false;
                }
            } else if (std::fabs(x.toDouble() - y.toDouble()) > 1e-6 * std::max(1.0, std::fabs(x.toDouble()))) {
                return false;
            }
        }
    }
    return true;
}

// One line per row, as name=value pairs. Numbers show six decimals, so 1.5 prints as 1.500000 and
// an empty QVariant as 0.000000.
QString ReportRowsMatch::text(const QList<ReportRow>& rows) {
    QStringList out;
    for (const ReportRow& r : rows) {
        QStringList cells;
        for (const auto& [key, value] : r) {
            cells << key + QLatin1Char('=') + (isText(value) ? value.toString() : QString::number(value.toDouble(), 'f', 6));
        }
        out << cells.join(QLatin1Char(' '));
    }
    return out.join(QLatin1Char('\n'));
}

// The profit table's own cells.
QList<ReportRow> ReportRowsMatch::cells(const QList<ProductProfitRow>& rows) {
    // Takes the rows from the builder of the report itself, with its other arguments left empty,
    // so a change of that table's cells reaches the comparison too.
    return ReportSpecBuilders::profit(rows, {}, {}, {}).rows;
}

bool ReportRowsMatch::same(const QList<ProductProfitRow>& a, const QList<ProductProfitRow>& b) {
    // Only what the profit table shows is compared; a field of ProductProfitRow that does not
    // reach its cells can differ unnoticed.
    return same(cells(a), cells(b));
}

QString ReportRowsMatch::text(const QList<ProductProfitRow>& rows) { return text(cells(rows)); }

QList<ReportRow> ReportRowsMatch::cells(const QList<CustomerProductTotalRow>& rows) {
    QList<ReportRow> out;
    for (const CustomerProductTotalRow& r : rows) {
        out.append({{QStringLiteral("productName"), r.productName},
                    {QStringLiteral("quantitySold"), r.quantitySold},
                    {QStringLiteral("lineTotal"), r.lineTotal}});
    }
    return out;
}

QList<ReportRow> ReportRowsMatch::cells(const QList<DeferredSaleRow>& rows) {
    // An absent value becomes an empty QVariant, which is not text, so an invoice without a
    // partner name differs from one whose name is the empty text. This is stricter than textCell,
    // which lets null and empty match.
    const auto text = [](const std::optional<QString>& t) { return t ? QVariant(*t) : QVariant(); };
    QList<ReportRow> out;
    for (const DeferredSaleRow& r : rows) {
        // Most cells come from the nested invoice; paidAmount and discountAmount come from the
        // deferred row itself. The partner's id and name appear under the customer names.
        const InvoiceListRow& i = r.invoice;
        out.append({{QStringLiteral("id"), i.id},
                    {QStringLiteral("invoiceNumber"), i.invoiceNumber ? QVariant(*i.invoiceNumber) : QVariant()},
                    {QStringLiteral("invoiceDate"), i.invoiceDate},
                    {QStringLiteral("total"), i.total},
                    {QStringLiteral("paidAmount"), r.paidAmount},
                    {QStringLiteral("discountAmount"), r.discountAmount},
                    {QStringLiteral("paymentType"), PaymentKinds::toStored(i.paymentKind)},
                    {QStringLiteral("customerId"), text(i.partnerId)},
                    {QStringLiteral("customerName"), text(i.partnerName)}});
    }
    return out;
}

QList<ReportRow> ReportRowsMatch::cells(const QList<InvoiceCashRow>& rows) {
    QList<ReportRow> out;
    for (const InvoiceCashRow& r : rows) {
        // The date is compared as it stands in the row, so two cash rows must carry the same form
        // of it, not just the same moment.
        out.append({{QStringLiteral("transactionDate"), r.transactionDate},
                    {QStringLiteral("amount"), r.amount},
                    {QStringLiteral("description"), r.description},
                    {QStringLiteral("invoiceId"), r.invoiceId}});
    }
    return out;
}

QList<ReportRow> ReportRowsMatch::cells(const QList<EstimatedTaxRow>& rows) {
    QList<ReportRow> out;
    for (const EstimatedTaxRow& r : rows) {
        out.append({{QStringLiteral("name"), r.name}, {QStringLiteral("estimatedTax"), r.estimatedTax}});
    }
    return out;
}

QList<ReportRow> ReportRowsMatch::cells(const InvoiceCountSum& totals) {
    // The totals become a list with a single row, so the outer braces are the list, the next the
    // row and the inner ones its cells.
    return {{{QStringLiteral("invoicesCount"), totals.count}, {QStringLiteral("totalAmount"), totals.sum}}};
}

QList<ReportRow> ReportRowsMatch::cells(const QList<InventoryReportRow>& rows) {
    QList<ReportRow> out;
    for (const InventoryReportRow& r : rows) {
        // The figures go through their own cell(), which decides whether a cell is text or a
        // number; same then compares it by that kind.
        out.append({{QStringLiteral("name"), textCell(r.name)},
                    {QStringLiteral("stockQty"), r.stockQty.cell()},
                    {QStringLiteral("costPrice"), r.costPrice.cell()},
                    {QStringLiteral("salePrice"), r.salePrice.cell()},
                    {QStringLiteral("stockValue"), r.stockValue.cell()}});
    }
    return out;
}

// The warehouse's id, name and code belong to the list and are repeated on every row. A list
// without rows gives no cells, so two empty lists match whatever their warehouses.
QList<ReportRow> ReportRowsMatch::cells(const WarehouseStockList& list) {
    QList<ReportRow> out;
    for (const WarehouseStockListRow& r : list.rows) {
        out.append({{QStringLiteral("productId"), textCell(r.productId)},
                    {QStringLiteral("name"), textCell(r.name)},
                    {QStringLiteral("barcode"), textCell(r.barcode)},
                    {QStringLiteral("unitName"), textCell(r.unitName)},
                    {QStringLiteral("salePrice"), r.salePrice.cell()},
                    {QStringLiteral("costPrice"), r.costPrice.cell()},
                    {QStringLiteral("categoryId"), textCell(r.categoryId)},
                    {QStringLiteral("description"), textCell(r.description)},
                    {QStringLiteral("isService"), r.isService},
                    {QStringLiteral("isHidden"), r.isHidden},
                    {QStringLiteral("stockQty"), r.stockQty.cell()},
                    {QStringLiteral("stockValue"), r.stockValue.cell()},
                    {QStringLiteral("warehouseId"), textCell(list.warehouseId)},
                    {QStringLiteral("warehouseName"), textCell(list.warehouseName)},
                    {QStringLiteral("warehouseCode"), textCell(list.warehouseCode)}});
    }
    return out;
}

// The inventory table's own cells.
QList<ReportRow> ReportRowsMatch::cells(const QList<InventoryProductCountRow>& rows) {
    return InventoryReportTable::cells(rows);
}

QList<ReportRow> ReportRowsMatch::cells(const QList<InventoryCategoryCountRow>& rows) {
    // Category counts take the same way as the product counts above, through the cells of the
    // inventory table, so their names and order are set there and not here.
    return InventoryReportTable::cells(rows);
}
