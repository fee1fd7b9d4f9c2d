/*
 * Answers what can still be returned, and which products, invoices or partners a return can start
 * from, for sales and purchases alike; it writes nothing. The DocumentSide passed in picks a
 * ReturnPostingKind, whose table and column names are put into the SQL, so one query text serves
 * both sides. The methods that list lines differ only in the condition, order and limit they hand
 * to returnableLines(), which subtracts live returns from posted invoice quantities. The search
 * methods run their own queries and report matches without checking that any quantity is left. SQL
 * built here is bound to the session's organization and branch.
 */
#include "returns/returns_service.h"

#include "catalog/catalog_service.h"
#include "core/domain_context.h"
#include "foundation/book_limits.h"
#include "foundation/double_text.h"
#include "foundation/local_timestamp.h"
#include "l10n/app_localizations.h"
#include "posting/returns/return_post_db.h"
#include "posting/returns/return_posting_kind.h"
#include "posting/transactions/transaction_walk_in_partners.h"
#include "printing/invoice_display_number.h"
#include "settings/held_store_settings.h"
#include "storage/row_columns.h"
#include "storage/sql.h"
#include "storage/sql_like_pattern.h"

#include <QSet>
#include <algorithm>

namespace {
// Sold and returned quantities are sums of doubles, so their difference can leave a tiny residue;
// a product is listed only when its remainder is above this step.
constexpr double kListedRemainder = BookLimits::kFinestStep;
constexpr int kProductHits = 12;
constexpr int kBarcodeHits = 4;
constexpr int kInvoiceHits = 12;
constexpr int kPartnerHits = 12;
// Applied after fully returned groups are filtered out, so the cap counts invoices that still have
// some of the product to return.
constexpr int kInvoicesForProduct = 40;


// Invoices that take returns: posted ones. A draft moved nothing, a voided
// one was undone and a quote never sold anything.
QString postedInvoice(const QString& alias) {
    // A NULL or blank status counts as posted, and voidReturn() reads a return's blank status the
    // same way. The alias is pasted in as text and must name the invoice table in the calling
    // query.
    return QStringLiteral("COALESCE(NULLIF(TRIM(%1.invoiceStatus), ''), 'posted') = 'posted'").arg(alias);
}

QString notArchived(const QString& alias) {
    // NULL, empty and all-space values mean the partner is active; other text in archivedAt hides
    // it.
    return QStringLiteral("TRIM(COALESCE(%1.archivedAt, '')) = ''").arg(alias);
}

ReturnPartnerRow partnerRow(const QVariantMap& r) {
    ReturnPartnerRow row;
    row.id = RowColumns::text(r, QStringLiteral("id"));
    row.name = RowColumns::text(r, QStringLiteral("name"));
    row.phone = RowColumns::text(r, QStringLiteral("phone"));
    // Only the empty-query branch of searchReturnPartners() selects this column. For the other
    // queries value() yields an invalid QVariant and the field keeps its initial value, so "not
    // counted" is not turned into a count of 0.
    const QVariant count = r.value(QStringLiteral("invoicesCount"));
    if (count.isValid() && !count.isNull()) {
        row.invoicesCount = count.toLongLong();
    }
    return row;
}
} // namespace

// Returns the clause and appends its one bind value together, or does neither when the window is
// below 1 day. Callers must therefore fill binds with the values of the preceding placeholders
// first and append the returned text last, or the values shift to the wrong "?".
QString ReturnsService::windowCondition(QVariantList& binds) const {
    const qint64 window = _context.storeSettings().preferences().returnWindowDays();
    if (window < 1) {
        return QString();
    }
    // The cutoff is the present time of day moved back, not midnight: with a window of 14, an
    // invoice from exactly 14 days ago still passes and one a minute older does not.
    binds << LocalTimestamp::format(LocalTimestamp::currentDateTime().addDays(-window));
    // datetime() on both sides compares normalized values instead of raw text. It gives NULL for a
    // date SQLite cannot parse, so such an invoice drops out while a window is set.
    return QStringLiteral(" AND datetime(i.invoiceDate) >= datetime(?)");
}

// Gives one row per invoice and product with quantity left. CTE g sums the invoice's lines, h adds
// what live returns took back, and the outer query drops exhausted groups. Lines of 3 and 5 of one
// product give soldQty 8 at the price of the line of 5; with 2 returned, remainingQty is 6. The
// where text must be empty or start with " AND" and may use aliases i and it; orderBy works on h,
// pr and pa. Both are joined in as raw SQL, so values belong in binds.
std::vector<ReturnableLine> ReturnsService::returnableLines(DocumentSide side, const QString& where,
                                                            const QVariantList& binds, const QString& orderBy,
                                                            std::optional<int> limit) {
    const AppUserSession session = _context.requireSession();
    const ReturnPostingKind& kind = ReturnPostingKind::forSide(side);
    QSqlDatabase db = _context.database();
    // One pass groups the invoices' lines by product; the price and entered
    // unit are those of the product's largest line (SQLite takes bare
    // columns from the row that gives the one MAX()); the returned
    // quantity is then looked up once per group through the invoice's
    // returns.
    QString sql =
        QStringLiteral("WITH g AS MATERIALIZED (SELECT i.id AS invoiceId, i.invoiceNumber, i.invoiceDate, "
                       "i.paymentType, i.%1 AS partnerId, i.rowid AS invoiceRow, it.productId, SUM(it.quantity) AS "
                       "soldQty, MAX(it.quantity) AS largestQty, it.%2 AS unitPrice, it.entryUnitName FROM %3 i JOIN "
                       "%4 it ON it.invoiceId = i.id WHERE i.organizationId = ? AND i.branchId = ? AND ")
            .arg(kind.partnerColumn, kind.invoicePriceColumn, kind.invoiceTable, kind.invoiceItemTable) +
        postedInvoice(QStringLiteral("i")) + where +
        QStringLiteral(" GROUP BY i.id, it.productId), h AS MATERIALIZED (SELECT g.*, (SELECT "
                       "COALESCE(SUM(ri.quantity), 0) FROM %1 r JOIN %2 ri ON ri.returnId = r.id WHERE "
                       "r.originalInvoiceId = g.invoiceId AND +r.organizationId = ? AND +r.branchId = ? AND "
                       "+ri.productId = g.productId AND %3) AS returnedQty FROM g) SELECT h.*, pa.name AS partnerName, "
                       "pr.name AS productName, pr.barcode, pr.imagePath, pr.unitName AS productUnit FROM h LEFT JOIN "
                       "products pr ON pr.id = h.productId LEFT JOIN %4 pa ON pa.id = h.partnerId WHERE h.soldQty - "
                       "h.returnedQty > ? ORDER BY ")
            .arg(kind.table, kind.itemTable, ReturnPostDb::liveReturnCondition(QStringLiteral("r")), kind.partnerTable) +
        orderBy;
    // Values follow the order of the placeholders in the text: scope of the invoices, the caller's
    // condition, scope of the returns, the remainder threshold, then the optional limit. Moving a
    // clause in the SQL means moving its value here.
    QVariantList all{session.organizationId, session.branchId};
    all << binds << session.organizationId << session.branchId << kListedRemainder;
    if (limit) {
        sql += QStringLiteral(" LIMIT ?");
        all << *limit;
    }
    std::vector<ReturnableLine> out;
    for (const QVariantMap& r : Sql::rows(db, sql, all)) {
        ReturnableLine line;
        line.invoiceId = RowColumns::text(r, QStringLiteral("invoiceId"));
        const QVariant number = r.value(QStringLiteral("invoiceNumber"));
        // toLongLong() would turn a NULL number into 0, so an invoice without one leaves the field
        // untouched.
        if (number.isValid() && !number.isNull()) {
            line.invoiceNumber = number.toLongLong();
        }
        line.invoiceDate = RowColumns::text(r, QStringLiteral("invoiceDate"));
        line.paymentKind = PaymentKinds::fromStored(RowColumns::text(r, QStringLiteral("paymentType")));
        line.partnerId = RowColumns::text(r, QStringLiteral("partnerId"));
        // Partner and product are LEFT JOINed: a line stays returnable when either row is absent,
        // and its name is then missing rather than the line being lost.
        line.partnerName = RowColumns::optionalText(r, QStringLiteral("partnerName"));
        line.productId = RowColumns::text(r, QStringLiteral("productId"));
        line.productName = RowColumns::optionalText(r, QStringLiteral("productName"));
        line.barcode = RowColumns::text(r, QStringLiteral("barcode"));
        line.imagePath = RowColumns::text(r, QStringLiteral("imagePath"));
        // The unit typed on the largest line wins, then the product's own unit, then a localized
        // fallback word. Trimming first makes an all-space unit fall through to the next choice.
        QString unit = RowColumns::text(r, QStringLiteral("entryUnitName")).trimmed();
        if (unit.isEmpty()) {
            unit = RowColumns::text(r, QStringLiteral("productUnit")).trimmed();
        }
        line.unitLabel = unit.isEmpty() ? AppLocalizations::rdUnitFallback() : unit;
        line.unitPrice = r.value(QStringLiteral("unitPrice")).toDouble();
        line.soldQty = r.value(QStringLiteral("soldQty")).toDouble();
        line.returnedQty = r.value(QStringLiteral("returnedQty")).toDouble();
        line.remainingQty = line.soldQty - line.returnedQty;
        out.push_back(line);
    }
    return out;
}

// No return window is applied to a single chosen invoice, so old invoices still list their lines.
// A blank id returns an empty list before the session is even required.
std::vector<ReturnableLine> ReturnsService::returnableItemsForInvoice(const QString& invoiceId,
                                                                      DocumentSide side) {
    const QString id = invoiceId.trimmed();
    if (id.isEmpty()) {
        return {};
    }
    return returnableLines(side, QStringLiteral(" AND i.id = ?"), {id},
                           QStringLiteral("pr.name COLLATE NOCASE, h.productId"), std::nullopt);
}

// Lists what is left across the partner's invoices inside the return window, newest invoice first
// and by product name within equal dates.
std::vector<ReturnableLine> ReturnsService::listReturnableLinesForPartner(DocumentSide side,
                                                                          const QString& partnerId) {
    const QString id = partnerId.trimmed();
    if (id.isEmpty()) {
        return {};
    }
    // The partner id has to be in the list before windowCondition() runs, because the partner
    // placeholder comes first in the condition.
    QVariantList binds{id};
    const QString where =
        QStringLiteral(" AND i.%1 = ?").arg(ReturnPostingKind::forSide(side).partnerColumn) +
        windowCondition(binds);
    return returnableLines(side, where, binds,
                           QStringLiteral("h.invoiceDate DESC, pr.name COLLATE NOCASE, h.productId"),
                           std::nullopt);
}

// Narrows to one product bought or sold with one partner; both ids must be non-blank. The return
// window is not applied here, unlike in listReturnableLinesForPartner().
std::vector<ReturnableLine> ReturnsService::listReturnableLinesForProductPartner(DocumentSide side,
                                                                                 const QString& partnerId,
                                                                                 const QString& productId) {
    const QString partner = partnerId.trimmed();
    const QString product = productId.trimmed();
    if (partner.isEmpty() || product.isEmpty()) {
        return {};
    }
    // Invoices with the same date are ordered by rowid, the higher first, which keeps the order
    // stable between calls.
    return returnableLines(side,
                           QStringLiteral(" AND i.%1 = ? AND it.productId = ?")
                               .arg(ReturnPostingKind::forSide(side).partnerColumn),
                           {partner, product}, QStringLiteral("h.invoiceDate DESC, h.invoiceRow DESC"),
                           std::nullopt);
}

// With the product fixed, the grouping in returnableLines() leaves one row per invoice, so the
// limit counts invoices.
std::vector<ReturnableLine> ReturnsService::listReturnableInvoicesForProduct(DocumentSide side,
                                                                             const QString& productId) {
    const QString product = productId.trimmed();
    if (product.isEmpty()) {
        return {};
    }
    QVariantList binds{product};
    const QString where = QStringLiteral(" AND it.productId = ?") + windowCondition(binds);
    return returnableLines(side, where, binds, QStringLiteral("h.invoiceDate DESC, h.invoiceRow DESC"),
                           kInvoicesForProduct);
}

// Lists partners with at least one posted invoice holding the product, even if all of it has since
// been returned or the invoice lies outside the return window.
std::vector<ReturnPartnerRow> ReturnsService::listPartnersWhoTradedProduct(DocumentSide side,
                                                                           const QString& productId) {
    const QString product = productId.trimmed();
    if (product.isEmpty()) {
        return {};
    }
    const AppUserSession session = _context.requireSession();
    const ReturnPostingKind& kind = ReturnPostingKind::forSide(side);
    QSqlDatabase db = _context.database();
    std::vector<ReturnPartnerRow> out;
    // EXISTS keeps a partner to one row however many invoices match, where a join would repeat it.
    // Scope is bound twice, once for the partner and once for its invoices.
    for (const QVariantMap& r :
         Sql::rows(db,
                   QStringLiteral("SELECT pa.id, pa.name, pa.phone FROM %1 pa WHERE pa.organizationId = ? AND "
                                  "pa.branchId = ? AND %2 AND EXISTS (SELECT 1 FROM %3 i JOIN %4 it ON it.invoiceId = "
                                  "i.id WHERE i.%5 = pa.id AND i.organizationId = ? AND i.branchId = ? AND %6 AND "
                                  "it.productId = ?) ORDER BY pa.name COLLATE NOCASE, pa.rowid")
                       .arg(kind.partnerTable, notArchived(QStringLiteral("pa")), kind.invoiceTable,
                            kind.invoiceItemTable, kind.partnerColumn, postedInvoice(QStringLiteral("i"))),
                   {session.organizationId, session.branchId, session.organizationId, session.branchId, product})) {
        out.push_back(partnerRow(r));
    }
    return out;
}

// Collects hits in a fixed order: exact barcodes, other product matches, invoices, then partners.
// Each group has its own cap, so many matches in one cannot crowd out the next.
std::vector<ReturnSearchHit> ReturnsService::smartReturnUnifiedSearch(DocumentSide side,
                                                                      const QString& input) {
    const QString query = input.trimmed();
    if (query.isEmpty()) {
        return {};
    }
    const AppUserSession session = _context.requireSession();
    const ReturnPostingKind& kind = ReturnPostingKind::forSide(side);
    QSqlDatabase db = _context.database();
    const QString pattern = SqlLikePattern::contains(query);
    std::vector<ReturnSearchHit> hits;
    // Remembers products already added, so one found by barcode is not repeated by the wider
    // search, and its size counts both passes against the product cap.
    QSet<QString> productIds;
    const auto addProduct = [&](const ProductRow& p, const QString& barcode) {
        ReturnSearchHit hit;
        hit.hitType = QStringLiteral("product");
        hit.id = p.id;
        hit.productId = p.id;
        hit.title = p.name;
        hit.barcode = barcode;
        hit.subtitle =
            barcode.isEmpty() ? AppLocalizations::rtnHitProduct() : AppLocalizations::rtnHitBarcode(barcode);
        hits.push_back(hit);
        productIds.insert(p.id);
    };
    int barcodeHits = 0;
    for (const ProductRow& p : _catalog.findProductsByExactBarcode(query, true)) {
        if (barcodeHits == kBarcodeHits) {
            break;
        }
        // A product matched by barcode but carrying a blank barcode of its own shows the text that
        // was searched for.
        const QString barcode = p.barcode.value_or(QString()).trimmed();
        addProduct(p, barcode.isEmpty() ? query : barcode);
        ++barcodeHits;
    }
    for (const ProductRow& p : _catalog.searchProducts(query, kProductHits, true, false)) {
        // Barcode hits use up part of the cap: after 2 of them, at most 10 more products are
        // added.
        if (static_cast<int>(productIds.size()) >= kProductHits) {
            break;
        }
        if (productIds.contains(p.id)) {
            continue;
        }
        const QString barcode = p.barcode.value_or(QString()).trimmed();
        addProduct(p, barcode);
    }

    const QString walkIn = side == DocumentSide::Sale ? TransactionWalkInPartners::walkInCustomerName()
                                                      : TransactionWalkInPartners::walkInSupplierName();
    // One text is tried against number, partner name and phone. A NULL number is compared as "0",
    // and COALESCE turns the name and phone of an absent partner into empty text, so such an
    // invoice can still be found by number.
    for (const QVariantMap& r :
         Sql::rows(db,
                   QStringLiteral("SELECT i.id, i.invoiceNumber, i.%1 AS partnerId, i.paymentType, i.invoiceDate, "
                                  "i.total, pa.name AS partnerName FROM %2 i LEFT JOIN %3 pa ON pa.id = i.%1 WHERE "
                                  "i.organizationId = ? AND i.branchId = ? AND %4 AND (CAST(COALESCE(i.invoiceNumber, "
                                  "0) AS TEXT) LIKE ? ESCAPE '\\' OR COALESCE(pa.name, '') LIKE ? ESCAPE '\\' OR "
                                  "COALESCE(pa.phone, '') LIKE ? ESCAPE '\\') ORDER BY i.invoiceDate DESC, i.rowid "
                                  "DESC LIMIT ?")
                       .arg(kind.partnerColumn, kind.invoiceTable, kind.partnerTable, postedInvoice(QStringLiteral("i"))),
                   {session.organizationId, session.branchId, pattern, pattern, pattern, kInvoiceHits})) {
        ReturnSearchHit hit;
        hit.hitType = QStringLiteral("invoice");
        hit.id = RowColumns::text(r, QStringLiteral("id"));
        hit.invoiceId = hit.id;
        hit.title = AppLocalizations::rtnHitInvoice(InvoiceDisplayNumber::fromRow(r));
        const QVariant rawNumber = r.value(QStringLiteral("invoiceNumber"));
        if (!rawNumber.isNull() && rawNumber.isValid()) {
            hit.invoiceNumber = rawNumber.toLongLong();
        }
        hit.partnerName = RowColumns::optionalText(r, QStringLiteral("partnerName"));
        hit.total = r.value(QStringLiteral("total")).toDouble();
        // An invoice with no partner name is labelled with the walk-in name of its side.
        const QString name = hit.partnerName.value_or(QString()).trimmed();
        hit.subtitle = (name.isEmpty() ? walkIn : name) + QStringLiteral(" — ") + DoubleText::toQString(hit.total);
        // The id goes into customerId for a sale and supplierId for a purchase; the other field is
        // not set.
        const QString partner = RowColumns::text(r, QStringLiteral("partnerId"));
        (side == DocumentSide::Sale ? hit.customerId : hit.supplierId) = partner;
        hit.paymentKind = PaymentKinds::fromStored(RowColumns::text(r, QStringLiteral("paymentType")));
        hit.invoiceDate = RowColumns::text(r, QStringLiteral("invoiceDate"));
        hits.push_back(hit);
    }

    // Archived partners are left out here, though their invoices can still appear among the
    // invoice hits above.
    for (const QVariantMap& r :
         Sql::rows(db,
                   QStringLiteral("SELECT id, name, phone FROM %1 pa WHERE organizationId = ? AND branchId = ? AND %2 "
                                  "AND (COALESCE(name, '') LIKE ? ESCAPE '\\' OR COALESCE(phone, '') LIKE ? ESCAPE "
                                  "'\\') ORDER BY name COLLATE NOCASE, rowid LIMIT ?")
                       .arg(kind.partnerTable, notArchived(QStringLiteral("pa"))),
                   {session.organizationId, session.branchId, pattern, pattern, kPartnerHits})) {
        ReturnSearchHit hit;
        hit.hitType = QStringLiteral("partner");
        hit.id = RowColumns::text(r, QStringLiteral("id"));
        hit.partnerId = hit.id;
        hit.title = RowColumns::text(r, QStringLiteral("name"));
        const QString phone = RowColumns::text(r, QStringLiteral("phone")).trimmed();
        hit.subtitle = !phone.isEmpty()
                           ? AppLocalizations::rtnHitPhone(phone)
                           : (side == DocumentSide::Sale ? AppLocalizations::rdPartnerWordSale()
                                                         : AppLocalizations::rdPartnerWordPurchase());
        hits.push_back(hit);
    }
    return hits;
}

// Suggests partners for a return: by name or phone when text is given, otherwise those with the
// most recent posted invoices. System walk-in partners are removed in both cases.
std::vector<ReturnPartnerRow> ReturnsService::searchReturnPartners(DocumentSide side, int limit,
                                                                   const QString& input) {
    // Out-of-range limits are pulled in rather than refused: 0 becomes 1 and 500 becomes 80.
    const int wanted = std::clamp(limit, 1, 80);
    const QString query = input.trimmed();
    const AppUserSession session = _context.requireSession();
    const ReturnPostingKind& kind = ReturnPostingKind::forSide(side);
    QSqlDatabase db = _context.database();
    std::vector<QVariantMap> rows;
    if (!query.isEmpty()) {
        const QString pattern = SqlLikePattern::contains(query);
        // Walk-in rows are dropped only after the query, so twice the wanted number is read to
        // leave spares: for a limit of 10, up to 20 rows come back and the loop stops at 10.
        rows = Sql::rows(db,
                         QStringLiteral("SELECT id, name, phone FROM %1 pa WHERE organizationId = ? AND branchId = ? "
                                        "AND %2 AND (COALESCE(name, '') LIKE ? ESCAPE '\\' OR COALESCE(phone, '') LIKE "
                                        "? ESCAPE '\\') ORDER BY name COLLATE NOCASE, rowid LIMIT ?")
                             .arg(kind.partnerTable, notArchived(QStringLiteral("pa"))),
                         {session.organizationId, session.branchId, pattern, pattern, wanted * 2});
    } else {
        // The inner join leaves out partners without a posted invoice, and grouping by partner
        // yields both the count and the latest date used for ordering.
        rows = Sql::rows(db,
                         QStringLiteral("SELECT pa.id, pa.name, pa.phone, COUNT(i.id) AS invoicesCount FROM %1 pa JOIN "
                                        "%2 i ON i.%3 = pa.id WHERE pa.organizationId = ? AND pa.branchId = ? AND %4 "
                                        "AND i.organizationId = ? AND i.branchId = ? AND %5 GROUP BY pa.id ORDER BY "
                                        "MAX(i.invoiceDate) DESC LIMIT ?")
                             .arg(kind.partnerTable, kind.invoiceTable, kind.partnerColumn,
                                  notArchived(QStringLiteral("pa")), postedInvoice(QStringLiteral("i"))),
                         {session.organizationId, session.branchId, session.organizationId, session.branchId,
                          wanted * 2});
    }
    std::vector<ReturnPartnerRow> out;
    for (const QVariantMap& r : rows) {
        if (static_cast<int>(out.size()) >= wanted) {
            break;
        }
        const ReturnPartnerRow row = partnerRow(r);
        // The check takes id, organization and name together, so it runs here on the read row
        // instead of in the SQL.
        const bool walkIn =
            side == DocumentSide::Sale
                ? TransactionWalkInPartners::isSystemWalkInCustomer(row.id, session.organizationId, row.name)
                : TransactionWalkInPartners::isSystemWalkInSupplier(row.id, session.organizationId, row.name);
        if (!walkIn) {
            out.push_back(row);
        }
    }
    return out;
}
