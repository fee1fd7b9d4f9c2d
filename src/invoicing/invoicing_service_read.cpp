/*
 * Reads stored sales and purchase invoices back for printing, editing, lists and balance
 * questions. A DocumentSide value picks the tables and columns, customers and unitPrice for sales,
 * suppliers and unitCost for purchases, and SQL aliases bring the prices of both sides under one
 * name. Methods that start from an invoice id mostly take organization and branch from the
 * session, while scopedInvoiceRow gets them from its caller and hasLiveReturns matches on the id
 * alone. The recent, per-partner and quick-search lists all run through listInvoices, except for
 * quotes, which have their own query.
 */
#include "invoicing/invoicing_service.h"

#include "catalog/catalog_service.h"
#include "core/domain_context.h"
#include "foundation/payment_kind.h"
#include "foundation/service_exception.h"
#include "invoicing/invoice_amounts.h"
#include "invoicing/invoice_stored_header.h"
#include "invoicing/invoicing_messages.h"
#include "posting/returns/return_post_db.h"
#include "posting/transactions/transaction_walk_in_partners.h"
#include "printing/invoice_display_number.h"
#include "storage/counted_documents.h"
#include "storage/row_columns.h"
#include "storage/sql.h"
#include "storage/sql_like_pattern.h"

#include <QSet>
#include <map>
#include <algorithm>

namespace {
// The name is spliced into the SQL text because a table name cannot be bound as a parameter. It is
// one of two fixed literals.
QString headerTable(DocumentSide side) {
    return side == DocumentSide::Sale ? QStringLiteral("salesInvoices") : QStringLiteral("purchaseInvoices");
}

std::optional<double> optionalDouble(const QVariant& v) {
    return v.isNull() || !v.isValid() ? std::nullopt : std::optional<double>(v.toDouble());
}
} // namespace

// Loads the header first, then the lines, sale units, partner name, warehouse name and payment
// splits, and gathers them in one payload. Only the exact text "sale" selects the sales tables;
// other text, including "Sale", is read as a purchase.
InvoicePrintPayload InvoicingService::invoiceForPrint(const QString& invoiceId, const QString& kind) {
    const DocumentSide side = kind == QLatin1String("sale") ? DocumentSide::Sale : DocumentSide::Purchase;
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    // Only the session's own organization and branch, like the lists: an id
    // from another branch reads as missing.
    const auto stored = InvoiceStoredHeader::read(db, side, invoiceId, session.organizationId, session.branchId);
    if (!stored) {
        throw ServiceException(InvoicingMessages::invoiceNotFound());
    }
    // The typed header serves the lookups below, while the payload carries the raw stored map.
    const InvoiceHeaderRow header = InvoiceHeaderRow::fromMap(*stored, side);
    const QString itemTable = side == DocumentSide::Sale ? QStringLiteral("salesInvoiceItems")
                                                         : QStringLiteral("purchaseInvoiceItems");
    const QString price =
        side == DocumentSide::Sale ? QStringLiteral("i.unitPrice") : QStringLiteral("i.unitCost");
    // The lines are matched by invoice id alone, which relies on the scoped header read above
    // having succeeded. The LEFT JOIN keeps a line whose product row is gone, with a NULL name.
    // Both subqueries pick the unit with the largest factor: with a box of 12 and a carton of 144,
    // the carton and 144 come back as the primary sale unit.
    const auto lines = Sql::rows(
        db,
        QStringLiteral("SELECT i.productId, i.quantity, ") + price +
            QStringLiteral(" AS unitPrice, i.lineTotal, p.name AS productName, i.entryUnitName, i.toBaseFactor, "
                           "p.unitName AS productUnitName, "
                           "(SELECT su.unitName FROM product_sale_units su WHERE su.productId = i.productId "
                           "ORDER BY su.toBaseFactor DESC LIMIT 1) AS primarySaleUnitName, "
                           "(SELECT su.toBaseFactor FROM product_sale_units su WHERE su.productId = i.productId "
                           "ORDER BY su.toBaseFactor DESC LIMIT 1) AS primarySaleUnitFactor FROM ") +
            itemTable + QStringLiteral(" i LEFT JOIN products p ON p.id = i.productId WHERE i.invoiceId = ? "
                                        "ORDER BY i.rowid"),
        {invoiceId});
    const QString org = header.organizationId;
    const QString branch = header.branchId;
    QStringList productIds;
    QSet<QString> seen;
    // Collects each product id once, in the order of first appearance, so that one lookup serves
    // the whole invoice. Blank ids are skipped, as they name no product to look up.
    for (const QVariantMap& line : lines) {
        const QString id = line.value(QStringLiteral("productId")).toString();
        if (!id.trimmed().isEmpty() && !seen.contains(id)) {
            seen.insert(id);
            productIds << id;
        }
    }
    std::map<QString, QList<ProductSaleUnitRow>> unitsByProduct;
    if (!productIds.isEmpty()) {
        const auto found = CatalogService::productSaleUnitsForIds(db, org, branch, productIds);
        for (auto it = found.begin(); it != found.end(); ++it) {
            for (const ProductSaleUnitRow& unit : it.value()) {
                unitsByProduct[it.key()].append(unit);
            }
        }
        // Units are ordered by sortOrder, then by name without regard to case, so "box" comes
        // before "Carton" when both have sortOrder 1. The stable sort leaves units that tie on
        // both in the order the catalog returned them.
        for (auto& [id, units] : unitsByProduct) {
            std::stable_sort(units.begin(), units.end(), [](const ProductSaleUnitRow& a, const ProductSaleUnitRow& b) {
                if (a.sortOrder != b.sortOrder) {
                    return a.sortOrder < b.sortOrder;
                }
                return a.unitName.compare(b.unitName, Qt::CaseInsensitive) < 0;
            });
        }
    }

    InvoicePrintPayload payload;
    payload.invoice = *stored;
    // The caller's text is kept as given, even where it was only taken for a purchase by default.
    payload.type = kind;
    for (const QVariantMap& row : lines) {
        InvoicePrintLine line;
        line.productId = row.value(QStringLiteral("productId")).toString();
        line.quantity = row.value(QStringLiteral("quantity")).toDouble();
        line.unitPrice = row.value(QStringLiteral("unitPrice")).toDouble();
        line.lineTotal = row.value(QStringLiteral("lineTotal")).toDouble();
        line.productName = RowColumns::optionalText(row, QStringLiteral("productName"));
        line.entryUnitName = RowColumns::optionalText(row, QStringLiteral("entryUnitName"));
        line.toBaseFactor = optionalDouble(row.value(QStringLiteral("toBaseFactor")));
        line.productUnitName = RowColumns::optionalText(row, QStringLiteral("productUnitName"));
        line.primarySaleUnitName = RowColumns::optionalText(row, QStringLiteral("primarySaleUnitName"));
        line.primarySaleUnitFactor = optionalDouble(row.value(QStringLiteral("primarySaleUnitFactor")));
        // Uses find rather than operator[], which would add an empty entry for each product
        // without units. Such a line keeps its default saleUnits.
        const auto it = unitsByProduct.find(line.productId);
        if (it != unitsByProduct.end()) {
            line.saleUnits = it->second;
        }
        payload.items.append(line);
    }
    // The partner's name is looked up within the invoice's own organization and branch. If no row
    // matches, partnerName stays at its default and the invoice still prints.
    if (header.partnerId) {
        const auto name = Sql::row(
            db,
            QStringLiteral("SELECT name FROM ") +
                (side == DocumentSide::Sale ? QStringLiteral("customers") : QStringLiteral("suppliers")) +
                QStringLiteral(" WHERE id = ? AND organizationId = ? AND branchId = ? LIMIT 1"),
            {*header.partnerId, org, branch});
        if (name) {
            payload.partnerName = name->value(QStringLiteral("name")).toString();
        }
    }
    const QString warehouseId = header.warehouseId.value_or(QString());
    std::optional<QVariantMap> warehouse;
    // An invoice without a warehouse shows the branch's default one. When an id is stored but
    // matches no warehouse of this branch, there is no fall back to the default, and the name
    // stays unset.
    if (warehouseId.isEmpty() && !org.isEmpty() && !branch.isEmpty()) {
        warehouse = Sql::row(db,
                             "SELECT name FROM warehouses WHERE organizationId = ? AND branchId = ? AND isDefault = 1 "
                             "LIMIT 1",
                             {org, branch});
    } else if (!warehouseId.isEmpty()) {
        warehouse = Sql::row(db, "SELECT name FROM warehouses WHERE id = ? AND organizationId = ? AND branchId = ? LIMIT 1",
                             {warehouseId, org, branch});
    }
    if (warehouse) {
        payload.warehouseName = warehouse->value(QStringLiteral("name")).toString();
    }
    // The kind bound here is derived from the side, not from the caller's text, so it is either
    // "sale" or "purchase". Ordering by lineOrder gives the splits in their stored sequence.
    for (const QVariantMap& split : Sql::rows(
             db,
             "SELECT paymentType, amount, lineOrder FROM invoice_payment_splits WHERE organizationId = ? AND "
             "branchId = ? AND invoiceKind = ? AND invoiceId = ? ORDER BY lineOrder ASC",
             {org, branch, side == DocumentSide::Sale ? QStringLiteral("sale") : QStringLiteral("purchase"),
              invoiceId})) {
        payload.paymentSplits.append(InvoicePaymentSplitInput(
            PaymentKinds::fromStored(split.value(QStringLiteral("paymentType")).toString()),
            split.value(QStringLiteral("amount")).toDouble()));
    }
    return payload;
}

// Shared by the receivable and payable methods below, which differ only in the side. The amount
// itself is worked out by invoiceOpenAmount within the session's branch.
double InvoicingService::openAmount(const QString& invoiceId, DocumentSide side) {
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    return invoiceOpenAmount(db, side, session.organizationId, session.branchId, invoiceId);
}

double InvoicingService::saleInvoiceOpenReceivableAmount(const QString& invoiceId) {
    return openAmount(invoiceId, DocumentSide::Sale);
}

double InvoicingService::purchaseInvoiceOpenPayableAmount(const QString& invoiceId) {
    return openAmount(invoiceId, DocumentSide::Purchase);
}

QString InvoicingService::invoiceDisplayNumber(const QString& invoiceId, DocumentSide side) {
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    const auto row =
        Sql::row(db,
                 QStringLiteral("SELECT invoiceNumber, id FROM ") + headerTable(side) +
                     QStringLiteral(" WHERE id = ? AND organizationId = ? AND branchId = ? LIMIT 1"),
                 {invoiceId, session.organizationId, session.branchId});
    // An id that is not found in this branch gives "-" instead of an exception, so callers can
    // show the result directly.
    return row ? InvoiceDisplayNumber::fromRow(*row) : QStringLiteral("-");
}

// Gives nullopt for an unknown id or one from another branch; the caller decides whether that is
// an error, as convertPriceQuoteToSale does.
std::optional<InvoiceHeaderRow> InvoicingService::invoiceHeaderById(const QString& invoiceId, DocumentSide side) {
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    return scopedInvoiceRow(db, side, invoiceId, session.organizationId, session.branchId);
}

// Takes the connection and the scope as arguments instead of asking the session, which lets
// requireQuote run the read on the connection that holds its open transaction.
std::optional<InvoiceHeaderRow> InvoicingService::scopedInvoiceRow(QSqlDatabase& db, DocumentSide side,
                                                                   const QString& invoiceId,
                                                                   const QString& organizationId,
                                                                   const QString& branchId) {
    const auto stored = InvoiceStoredHeader::read(db, side, invoiceId, organizationId, branchId);
    return stored ? std::optional<InvoiceHeaderRow>(InvoiceHeaderRow::fromMap(*stored, side)) : std::nullopt;
}

// True when at least one return that meets the live condition points at the invoice. The alias r
// in the FROM clause must match the one passed to liveReturnCondition. There is no organization or
// branch filter, so the id alone decides.
bool InvoicingService::hasLiveReturns(QSqlDatabase& db, DocumentSide side, const QString& invoiceId) {
    return Sql::count(db,
                      QStringLiteral("SELECT COUNT(*) FROM ") +
                          (side == DocumentSide::Sale ? QStringLiteral("salesReturns")
                                                      : QStringLiteral("purchaseReturns")) +
                          QStringLiteral(" r WHERE originalInvoiceId = ? AND ") +
                          ReturnPostDb::liveReturnCondition(QStringLiteral("r")),
                      {invoiceId}) > 0;
}

// The kind is compared with invoiceKind exactly as passed, without the mapping to "sale" or
// "purchase" that invoiceForPrint does. Text that equals no stored kind gives an empty list, not
// an error.
QList<InvoicePaymentSplitInput> InvoicingService::listInvoicePaymentSplits(const QString& invoiceId,
                                                                           const QString& kind) {
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    QList<InvoicePaymentSplitInput> out;
    for (const QVariantMap& row :
         Sql::rows(db,
                   "SELECT paymentType, amount FROM invoice_payment_splits WHERE organizationId = ? AND branchId = ? "
                   "AND invoiceKind = ? AND invoiceId = ? ORDER BY lineOrder ASC",
                   {session.organizationId, session.branchId, kind, invoiceId})) {
        out.append(InvoicePaymentSplitInput(
            PaymentKinds::fromStored(row.value(QStringLiteral("paymentType")).toString()),
            row.value(QStringLiteral("amount")).toDouble()));
    }
    return out;
}

// Answers from the partner ledger, not from the invoice row: one 'sale_overpay_credit' entry that
// refers to this sale is enough. The amount of the credit is not looked at.
bool InvoicingService::saleInvoiceHasOverpayCredit(const QString& invoiceId) {
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    return Sql::count(db,
                      "SELECT COUNT(*) FROM partnerLedger WHERE organizationId = ? AND branchId = ? AND partnerKind = "
                      "'customer' AND referenceType = 'sale' AND referenceId = ? AND entryType = 'sale_overpay_credit'",
                      {session.organizationId, session.branchId, invoiceId}) > 0;
}

// Joins the header because the organization and branch filter is applied to its columns. An
// invoice from another branch therefore gives an empty list, just like one without items. A line
// whose product is gone is kept, with a NULL product name, and rowid keeps the lines in stored
// order.
std::vector<InvoiceItemRow> InvoicingService::itemsForEdit(const QString& invoiceId, DocumentSide side) {
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    const QString items = side == DocumentSide::Sale ? QStringLiteral("salesInvoiceItems")
                                                     : QStringLiteral("purchaseInvoiceItems");
    const QString price =
        side == DocumentSide::Sale ? QStringLiteral("i.unitPrice") : QStringLiteral("i.unitCost");
    return RowColumns::all<InvoiceItemRow>(Sql::rows(
        db,
        QStringLiteral("SELECT i.productId, p.name AS productName, i.quantity, ") + price +
            QStringLiteral(" AS unitPrice, i.entryUnitName, i.toBaseFactor, p.unitName AS productUnitName "
                           "FROM ") +
            items + QStringLiteral(" i JOIN ") + headerTable(side) +
            QStringLiteral(" h ON h.id = i.invoiceId LEFT JOIN products p ON p.id = i.productId "
                           "WHERE i.invoiceId = ? AND h.organizationId = ? AND h.branchId = ? "
                           "ORDER BY i.rowid"),
        {invoiceId, session.organizationId, session.branchId}));
}

std::vector<InvoiceItemRow> InvoicingService::salesInvoiceItemsForEdit(const QString& invoiceId) {
    return itemsForEdit(invoiceId, DocumentSide::Sale);
}

std::vector<InvoiceItemRow> InvoicingService::purchaseInvoiceItemsForEdit(const QString& invoiceId) {
    return itemsForEdit(invoiceId, DocumentSide::Purchase);
}

// Builds one query for the two sides, with an optional partner filter and an optional search in
// the id. The values are bound, and only fixed table, column and condition text is joined into the
// SQL.
std::vector<InvoiceListRow> InvoicingService::listInvoices(DocumentSide side,
                                                           const std::optional<QString>& partnerId, int limit,
                                                           const QString& idFragment) {
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    const QString partnerColumn =
        side == DocumentSide::Sale ? QStringLiteral("customerId") : QStringLiteral("supplierId");
    const QString partnerTable =
        side == DocumentSide::Sale ? QStringLiteral("customers") : QStringLiteral("suppliers");
    const QString nameAlias =
        side == DocumentSide::Sale ? QStringLiteral("customerName") : QStringLiteral("supplierName");
    // The condition is written for alias h, so the header table must keep that alias below.
    // invoiceListRowById does not apply it and can return a document that this list leaves out.
    const QString counted = side == DocumentSide::Sale ? CountedDocuments::sale(QStringLiteral("h"))
                                                       : CountedDocuments::purchase(QStringLiteral("h"));
    QString sql = QStringLiteral("SELECT h.id, h.invoiceNumber, h.invoiceDate, h.total, h.paymentType, h.") +
                  partnerColumn + QStringLiteral(", p.name AS ") + nameAlias + QStringLiteral(" FROM ") +
                  headerTable(side) + QStringLiteral(" h LEFT JOIN ") + partnerTable +
                  QStringLiteral(" p ON p.id = h.") + partnerColumn +
                  QStringLiteral(" WHERE h.organizationId = ? AND h.branchId = ? AND ") + counted;
    // The binds are positional and must grow in the same order as the placeholders: organization,
    // branch, then the partner if given, the id pattern if given, and the limit last.
    QVariantList binds{session.organizationId, session.branchId};
    if (partnerId) {
        sql += QStringLiteral(" AND h.") + partnerColumn + QStringLiteral(" = ?");
        binds << *partnerId;
    }
    // A search matches a part of h.id, not the invoice number, and breaks date ties by id. The
    // ESCAPE clause belongs to the pattern from SqlLikePattern::contains and names the backslash
    // as the escape character.
    if (!idFragment.isEmpty()) {
        sql += QStringLiteral(" AND h.id LIKE ? ESCAPE '\\' ORDER BY h.invoiceDate DESC, h.id DESC LIMIT ?");
        binds << SqlLikePattern::contains(idFragment);
    } else {
        sql += QStringLiteral(" ORDER BY h.invoiceDate DESC, h.invoiceNumber DESC LIMIT ?");
    }
    // A negative limit becomes 0 and gives no rows, because SQLite treats a negative LIMIT as
    // unlimited.
    binds << std::max(0, limit);
    std::vector<InvoiceListRow> out;
    for (const QVariantMap& row : Sql::rows(db, sql, binds)) {
        out.push_back(InvoiceListRow::fromMap(row, side, session.organizationId));
    }
    return out;
}

std::optional<InvoiceListRow> InvoicingService::invoiceListRowById(const QString& invoiceId,
                                                                   DocumentSide side) {
    // A blank id is answered before a session is required, so this path also works when nobody is
    // signed in.
    if (invoiceId.trimmed().isEmpty()) {
        return std::nullopt;
    }
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    const QString partnerColumn =
        side == DocumentSide::Sale ? QStringLiteral("customerId") : QStringLiteral("supplierId");
    const QString partnerTable =
        side == DocumentSide::Sale ? QStringLiteral("customers") : QStringLiteral("suppliers");
    const QString nameAlias =
        side == DocumentSide::Sale ? QStringLiteral("customerName") : QStringLiteral("supplierName");
    // Selects the same columns and aliases as listInvoices, so InvoiceListRow::fromMap can read
    // both results. A change to the columns there has to be repeated here.
    const auto row =
        Sql::row(db,
                 QStringLiteral("SELECT h.id, h.invoiceNumber, h.invoiceDate, h.total, h.paymentType, h.") +
                     partnerColumn + QStringLiteral(", p.name AS ") + nameAlias + QStringLiteral(" FROM ") +
                     headerTable(side) + QStringLiteral(" h LEFT JOIN ") + partnerTable +
                     QStringLiteral(" p ON p.id = h.") + partnerColumn +
                     QStringLiteral(" WHERE h.id = ? AND h.organizationId = ? AND h.branchId = ? LIMIT 1"),
                 {invoiceId, session.organizationId, session.branchId});
    if (!row) {
        return std::nullopt;
    }
    return InvoiceListRow::fromMap(*row, side, session.organizationId);
}

// Holds the stored setting between 3 and 100: 0 becomes 3, 50 stays 50 and 500 becomes 100. The
// clamp runs on the 64-bit value, before the cast, so a huge setting cannot wrap around in int.
int InvoicingService::recentSaleRibbonFetchLimit(qint64 storedLimit) {
    return static_cast<int>(std::clamp<qint64>(storedLimit, 3, 100));
}

// The stored limit applies to both sales and quotes, while purchases use their own fixed constant
// and ignore it. Any kind other than quotes or purchases falls through to sales.
std::vector<InvoiceListRow> InvoicingService::listRecentInvoicesForRibbon(RecentInvoicesKind kind,
                                                                        qint64 storedSaleLimit) {
    const int saleLimit = recentSaleRibbonFetchLimit(storedSaleLimit);
    return kind == RecentInvoicesKind::priceQuotes ? listRecentPriceQuotes(saleLimit)
           : kind == RecentInvoicesKind::purchases ? listRecentPurchaseInvoices(kRecentPurchaseRibbonLimit)
                                                   : listRecentSalesInvoices(saleLimit);
}

std::vector<InvoiceListRow> InvoicingService::listRecentSalesInvoices(int limit) {
    return listInvoices(DocumentSide::Sale, std::nullopt, limit);
}
std::vector<InvoiceListRow> InvoicingService::listRecentPurchaseInvoices(int limit) {
    return listInvoices(DocumentSide::Purchase, std::nullopt, limit);
}
// Returns the 500 newest invoices at most, so a customer with more does not get a complete history
// here. The same cap applies to suppliers below.
std::vector<InvoiceListRow> InvoicingService::listSalesInvoicesForCustomer(const QString& customerId) {
    return listInvoices(DocumentSide::Sale, customerId, 500);
}
std::vector<InvoiceListRow> InvoicingService::listPurchaseInvoicesForSupplier(const QString& supplierId) {
    return listInvoices(DocumentSide::Purchase, supplierId, 500);
}

// Empty text has to be caught here, since listInvoices takes an empty fragment as "no filter" and
// would return the most recent invoices as if they were matches. Text made of spaces is not empty
// and is searched for as it stands.
std::vector<InvoiceListRow> InvoicingService::quickSearchInvoices(DocumentSide side, const QString& text,
                                                                  int limit) {
    return text.isEmpty() ? std::vector<InvoiceListRow>{} : listInvoices(side, std::nullopt, limit, text);
}
