/*
 * Builds the returns report for one side, sales or purchases, over a period of days: totals and
 * return rate, the leading reasons, products and partners, repeated returns, and returns made
 * after the store's window. The period and the session's organization and branch become one list
 * of bound values, which the report's queries share together with one condition text. Reasons are
 * tallied in memory because they may have to be read out of the notes, while the other rankings
 * are grouped and cut off in SQL. The repeated-returns query also stands alone, with optional
 * partner and product filters.
 */
#include "returns/returns_service.h"

#include "core/catalog_text.h"
#include "core/domain_context.h"
#include "foundation/local_timestamp.h"
#include "l10n/app_localizations.h"
#include "partners/partner_service.h"
#include "posting/returns/return_post_db.h"
#include "posting/returns/return_posting_kind.h"
#include "settings/held_store_settings.h"
#include "storage/row_columns.h"
#include "storage/sql.h"

#include <QHash>
#include <algorithm>

namespace {
constexpr int kReasons = 12;
constexpr int kTopProducts = 10;
constexpr int kTopPartners = 10;
constexpr int kAnomalies = 25;
constexpr int kAnomalyReturns = 3;


// days holds the clamped count, not the one asked for; from and to are bound into the queries as
// text, with both ends included.
struct Period {
    int days = 1;
    QString from;
    QString to;
};

// From the start of the day `days` x 24 hours ago to the end of today.
Period periodOf(int days) {
    Period p;
    p.days = std::clamp(days, 1, 365);
    const QDateTime now = LocalTimestamp::currentDateTime();
    // With days = 7 on 10 March the period opens at the start of 3 March, so it covers today and
    // the seven days before it. A request for 0 days is treated as 1, and 1000 as 365.
    p.from = LocalTimestamp::dayStart(now.addSecs(-static_cast<qint64>(p.days) * 86400).date());
    p.to = LocalTimestamp::dayEnd(now.date());
    return p;
}

// The reason typed, else the one the note carries ("سبب: ..."), else the
// words for a reason not given.
QString reasonOf(const QVariant& returnReason, const QVariant& notes) {
    const QString typed = CatalogText::text(returnReason).trimmed();
    if (!typed.isEmpty()) {
        return typed;
    }
    const QString marker = QStringLiteral("سبب:");
    const QString note = CatalogText::text(notes);
    // Only a note that begins with the marker counts, and only its first line is used: "سبب: تالف"
    // followed by other lines gives "تالف". A marker with nothing after it falls through to the
    // words for no reason.
    if (note.startsWith(marker)) {
        QString first = note.section(QLatin1Char('\n'), 0, 0);
        first.remove(marker);
        first = first.trimmed();
        if (!first.isEmpty()) {
            return first;
        }
    }
    return AppLocalizations::rtnReasonUnspecified();
}
} // namespace

ReturnsInsights ReturnsService::returnsInsightsReport(int days, DocumentSide side) {
    _context.permissions().requireCreateReturns();
    const AppUserSession session = _context.requireSession();
    const ReturnPostingKind& kind = ReturnPostingKind::forSide(side);
    const Period period = periodOf(days);
    QSqlDatabase db = _context.database();
    const QString org = session.organizationId;
    const QString branch = session.branchId;
    const QString live = ReturnPostDb::liveReturnCondition(QStringLiteral("r"));
    // Every query that appends this must name the returns table r and bind scope first, in this
    // order. Placeholders of its own come after this text, so their values are appended to a copy
    // of scope.
    const QString counted = QStringLiteral(" r.organizationId = ? AND r.branchId = ? AND r.returnDate >= ? AND "
                                           "r.returnDate <= ? AND ") +
                            live;
    const QVariantList scope{org, branch, period.from, period.to};

    ReturnsInsights out;
    out.days = period.days;
    out.side = side;
    // A blank or null invoice status counts as posted. The sum has no GROUP BY, so it yields one
    // row even when no invoice matches, and COALESCE turns its null into 0.
    out.salesTotal =
        Sql::scalar(db,
                    QStringLiteral("SELECT COALESCE(SUM(total), 0) FROM %1 WHERE organizationId = ? AND branchId = ? "
                                   "AND invoiceDate >= ? AND invoiceDate <= ? AND COALESCE(NULLIF(TRIM(invoiceStatus), "
                                   "''), 'posted') = 'posted'")
                        .arg(kind.invoiceTable),
                    scope)
            ->toDouble();

    // Reasons, in order of first appearance for equal counts.
    QStringList reasonOrder;
    // The hash has no order of its own, so reasonOrder remembers when each reason was first met;
    // the query's sort by date and rowid makes that order repeatable.
    QHash<QString, ReturnReasonRow> reasons;
    for (const QVariantMap& r :
         Sql::rows(db,
                   QStringLiteral("SELECT r.total, r.returnReason, r.notes FROM %1 r WHERE").arg(kind.table) + counted +
                       QStringLiteral(" ORDER BY r.returnDate, r.rowid"),
                   scope)) {
        const double total = r.value(QStringLiteral("total")).toDouble();
        out.returnsTotal += total;
        ++out.returnsCount;
        const QString reason = reasonOf(r.value(QStringLiteral("returnReason")), r.value(QStringLiteral("notes")));
        if (!reasons.contains(reason)) {
            reasonOrder << reason;
            reasons.insert(reason, {reason, 0, 0});
        }
        ReturnReasonRow& row = reasons[reason];
        ++row.cnt;
        row.amount += total;
    }
    // Returns of 50 against sales of 1000 give 5.0. Returns are picked by their own date, not
    // their invoice's, so the rate can pass 100 when earlier sales come back. With practically no
    // sales it is 0 instead of a division by zero.
    out.returnRatePercent = out.salesTotal > 0.0001 ? out.returnsTotal / out.salesTotal * 100.0 : 0.0;
    for (const QString& reason : reasonOrder) {
        out.reasons.push_back(reasons.value(reason));
    }
    std::stable_sort(out.reasons.begin(), out.reasons.end(),
                     [](const ReturnReasonRow& a, const ReturnReasonRow& b) { return a.cnt > b.cnt; });
    // Cut only after sorting, so the most frequent reasons stay; returnsTotal and returnsCount
    // still include the returns whose reasons are dropped here.
    if (out.reasons.size() > static_cast<size_t>(kReasons)) {
        out.reasons.resize(kReasons);
    }

    QVariantList limited = scope;
    limited << kTopProducts;
    // The join gives a row per returned line, so DISTINCT keeps a product on two lines of one
    // return from counting as two returns. The LEFT JOIN keeps a product that has no catalogue
    // row, with its name missing.
    for (const QVariantMap& r :
         Sql::rows(db,
                   QStringLiteral("SELECT ri.productId, pr.name, SUM(ri.quantity) AS qty, SUM(ri.lineTotal) AS amount, "
                                  "COUNT(DISTINCT r.id) AS returnsCount FROM %1 ri JOIN %2 r ON r.id = ri.returnId "
                                  "LEFT JOIN products pr ON pr.id = ri.productId WHERE")
                           .arg(kind.itemTable, kind.table) +
                       counted + QStringLiteral(" GROUP BY ri.productId ORDER BY qty DESC LIMIT ?"),
                   limited)) {
        ReturnProductTotalRow row;
        row.id = RowColumns::text(r, QStringLiteral("productId"));
        row.name = RowColumns::optionalText(r, QStringLiteral("name"));
        row.qty = r.value(QStringLiteral("qty")).toDouble();
        row.amount = r.value(QStringLiteral("amount")).toDouble();
        row.returnsCount = r.value(QStringLiteral("returnsCount")).toLongLong();
        out.topProducts.push_back(row);
    }

    limited = scope;
    limited << kTopPartners;
    // Ranked by number of returns, not by amount. Returns with a blank partner are left out here,
    // though they still count in the totals and reasons above.
    for (const QVariantMap& r :
         Sql::rows(db,
                   QStringLiteral("SELECT r.%1 AS partnerId, pa.name, COUNT(*) AS returnsCount, SUM(r.total) AS amount "
                                  "FROM %2 r LEFT JOIN %3 pa ON pa.id = r.%1 WHERE")
                           .arg(kind.partnerColumn, kind.table, kind.partnerTable) +
                       counted +
                       QStringLiteral(" AND TRIM(COALESCE(r.%1, '')) <> '' GROUP BY r.%1 ORDER BY returnsCount DESC "
                                      "LIMIT ?")
                           .arg(kind.partnerColumn),
                   limited)) {
        ReturnPartnerTotalRow row;
        row.id = RowColumns::text(r, QStringLiteral("partnerId"));
        row.name = RowColumns::optionalText(r, QStringLiteral("name"));
        row.returnsCount = r.value(QStringLiteral("returnsCount")).toLongLong();
        row.amount = r.value(QStringLiteral("amount")).toDouble();
        out.topPartners.push_back(row);
    }

    // period.days is already clamped, so clamping it again inside the call changes nothing and
    // both cover the same number of days.
    out.anomalies = listReturnAnomalies(side, period.days);
    out.returnWindowDays = _context.storeSettings().preferences().returnWindowDays();
    if (out.returnWindowDays >= 1) {
        QVariantList binds = scope;
        binds << out.returnWindowDays;
        // The cast drops the fraction of a day: with a window of 14, a return 14.9 days after its
        // invoice counts as 14 and is on time, while one at 15.0 is late. A return with no
        // matching invoice row is not counted.
        out.lateReturnsCount =
            Sql::count(db,
                       QStringLiteral("SELECT COUNT(*) FROM %1 r JOIN %2 i ON i.id = r.originalInvoiceId WHERE")
                               .arg(kind.table, kind.invoiceTable) +
                           counted +
                           QStringLiteral(" AND CAST(julianday(r.returnDate) - julianday(i.invoiceDate) AS INTEGER) > ?"),
                       binds);
    }
    return out;
}

// Groups returned lines by partner and product and keeps the pairs that recur. A filter that is
// absent or blank after trimming adds no condition, so the listing then spans all partners or
// products that have a partner on the return.
std::vector<ReturnAnomalyRow> ReturnsService::listReturnAnomalies(DocumentSide side, int days,
                                                                  const std::optional<QString>& partnerId,
                                                                  const std::optional<QString>& productId) {
    const AppUserSession session = _context.requireSession();
    const ReturnPostingKind& kind = ReturnPostingKind::forSide(side);
    const Period period = periodOf(days);
    QSqlDatabase db = _context.database();
    QVariantList binds{session.organizationId, session.branchId, period.from, period.to};
    QString filters;
    const QString partner = partnerId.value_or(QString()).trimmed();
    if (!partner.isEmpty()) {
        filters += QStringLiteral(" AND r.%1 = ?").arg(kind.partnerColumn);
        binds << partner;
    }
    const QString product = productId.value_or(QString()).trimmed();
    if (!product.isEmpty()) {
        filters += QStringLiteral(" AND ri.productId = ?");
        binds << product;
    }
    // Values are bound by position, so these two must follow the optional filters: the HAVING
    // threshold first, then the LIMIT.
    binds << kAnomalyReturns << kAnomalies;
    std::vector<ReturnAnomalyRow> out;
    // The threshold counts distinct returns, not lines: a product on two lines in each of two
    // returns makes four rows but only two returns, and stays below 3.
    for (const QVariantMap& r :
         Sql::rows(db,
                   QStringLiteral("SELECT r.%1 AS partnerId, pa.name AS partnerName, ri.productId, pr.name AS "
                                  "productName, COUNT(DISTINCT r.id) AS returnsCount, SUM(ri.quantity) AS qty, "
                                  "SUM(ri.lineTotal) AS amount FROM %2 ri JOIN %3 r ON r.id = ri.returnId LEFT JOIN %4 "
                                  "pa ON pa.id = r.%1 LEFT JOIN products pr ON pr.id = ri.productId WHERE "
                                  "r.organizationId = ? AND r.branchId = ? AND r.returnDate >= ? AND r.returnDate <= ? "
                                  "AND %5 AND TRIM(COALESCE(r.%1, '')) <> ''")
                           .arg(kind.partnerColumn, kind.itemTable, kind.table, kind.partnerTable,
                                ReturnPostDb::liveReturnCondition(QStringLiteral("r"))) +
                       filters +
                       QStringLiteral(" GROUP BY r.%1, ri.productId HAVING COUNT(DISTINCT r.id) >= ? ORDER BY "
                                      "returnsCount DESC LIMIT ?")
                           .arg(kind.partnerColumn),
                   binds)) {
        ReturnAnomalyRow row;
        row.partnerId = RowColumns::text(r, QStringLiteral("partnerId"));
        row.partnerName = RowColumns::optionalText(r, QStringLiteral("partnerName"));
        row.productId = RowColumns::text(r, QStringLiteral("productId"));
        row.productName = RowColumns::optionalText(r, QStringLiteral("productName"));
        row.returnsCount = r.value(QStringLiteral("returnsCount")).toLongLong();
        row.qty = r.value(QStringLiteral("qty")).toDouble();
        row.amount = r.value(QStringLiteral("amount")).toDouble();
        out.push_back(row);
    }
    return out;
}
