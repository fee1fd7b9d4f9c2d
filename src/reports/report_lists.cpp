#include "reports/report_lists.h"

#include "reports/invoice_list_query.h"
#include "reports/period_figures_reader.h"
#include "reports/report_day_runs.h"
#include "reports/report_name_ranges.h"
#include "reports/report_parts_reader.h"
#include "storage/concurrent_reads.h"
#include "storage/direct_statement.h"
#include "storage/row_columns.h"
#include "storage/schema/payment_kind_sql.h"
#include "storage/stored_text_set.h"
#include "storage/text_set_function.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <thread>
#include <unordered_set>

namespace {
// Whether the statement (a SELECT of the period's candidate rows, at most
// ReportLists::kPartsFromRows of them) finds fewer than that many.
bool fewListRows(QSqlDatabase& db, const QString& select, const QVariantList& binds) {
    DirectStatement q(db, QStringLiteral("SELECT COUNT(*) FROM (%1 LIMIT %2)").arg(select).arg(ReportLists::kPartsFromRows));
    q.bind(binds);
    return q.next() && q.whole(0) < ReportLists::kPartsFromRows;
}

// The first and last day of the period that hold a candidate row: the
// least and the greatest stored date `column` of the candidates (FROM ...
// WHERE ...), each asked on its own, so each is one seek on the index.
// Stored dates whose first ten characters are no calendar day leave the
// period's own days.
std::optional<ReportPeriod> heldDays(QSqlDatabase& db, const QString& column, const QString& candidates,
                                     const QVariantList& binds) {
    DirectStatement q(db, QStringLiteral("SELECT (SELECT MIN(%1) %2), (SELECT MAX(%1) %2)").arg(column, candidates));
    q.bind(binds + binds);
    if (!q.next() || q.isNull(0) || q.isNull(1)) {
        return std::nullopt;
    }
    const QDate first = QDate::fromString(q.text(0).left(10).toString(), Qt::ISODate);
    const QDate last = QDate::fromString(q.text(1).left(10).toString(), Qt::ISODate);
    if (!first.isValid() || !last.isValid()) {
        return std::nullopt;
    }
    return ReportPeriod(first, last);
}

// How many runs of days a period's list is read in: one for a short
// period or few rows (`few` asks), else as many as the machine is worth.
int listDayRuns(const ReportPeriod& period, int parts, const std::function<bool()>& few) {
    if (parts > 0) {
        return parts;
    }
    if (period.span() + 1 < ReportLists::kPartsFromDays || few()) {
        return 1;
    }
    return ConcurrentReads::usefulParts();
}

// The part statements of a period's list: `sql` holds "%1" where the
// run's condition on `column` goes; `before` and `after` are the values
// bound before and after the run's two.
std::vector<ReportStatement> dayRunStatements(const ReportPeriod& period, int runs,
                                              const std::optional<ReportPeriod>& held, const QString& sql,
                                              const QString& column, const QVariantList& before,
                                              const QVariantList& after) {
    std::vector<ReportStatement> parts;
    for (const ReportDayRuns::Run& run : ReportDayRuns::newestFirst(period, runs, held)) {
        parts.push_back({sql.arg(run.condition(column)), before + run.binds() + after});
    }
    return parts;
}

// A deferred sale from its list's statement: the invoice's columns first.
DeferredSaleRow deferredSaleOf(const DirectStatement& q) {
    return {InvoiceListQuery::rowOf(q), RowColumns::real(q, 7), RowColumns::real(q, 8)};
}

// The description repeats down the rows (a payment's fixed words): the
// text of the row before is shared when it is the same.
InvoiceCashRow invoiceCashOf(const DirectStatement& q, const InvoiceCashRow* before) {
    return {RowColumns::text(q, 0), RowColumns::real(q, 1),
            before ? RowColumns::text(q, 2, before->description) : RowColumns::text(q, 2), RowColumns::text(q, 3)};
}

// A stored reference's kind as a set of them holds it: none for a value
// that no text id is equal to.
std::optional<StoredTextSet::Kind> referenceKind(const DirectStatement& q, int column) {
    switch (q.kind(column)) {
    case DirectStatement::Kind::text:
        return StoredTextSet::Kind::text;
    case DirectStatement::Kind::bytes:
        return StoredTextSet::Kind::bytes;
    default:
        return std::nullopt;
    }
}
QByteArrayView referenceOf(const DirectStatement& q, int column, StoredTextSet::Kind kind) {
    return kind == StoredTextSet::Kind::bytes ? q.bytes(column) : q.utf8(column);
}

// A partner's cash rows of a period from the period's own rows: the
// period's invoices (`invoicesSql`: id and whether it is the partner's
// counted one) tell of most cash rows whose invoice they are; the period's
// cash rows of the kind (`cashSql`: the shown columns and the rowid, read
// whole from the cash index in their order) are kept when their invoice is
// the partner's and left when it is another's. Only those whose invoice
// lies outside the period are asked about (`lookedUp`, bound to `partner`,
// each row found by its rowid and still of the kind and the period,
// `sameRows` bound as the cash rows were).
QList<InvoiceCashRow> periodInvoicesCash(QSqlDatabase& db, const QString& invoicesSql, const QVariantList& invoiceBinds,
                                         const QString& cashSql, const QVariantList& cashBinds,
                                         const QString& sameRows, const QString& lookedUp,
                                         const QVariantList& partner) {
    StoredTextSet theirs, others;
    {
        DirectStatement q(db, invoicesSql);
        q.bind(invoiceBinds);
        while (q.next()) {
            const std::optional<StoredTextSet::Kind> kind = referenceKind(q, 0);
            if (!kind) {
                continue; // no reference is equal to a null id
            }
            const bool partners = q.kind(1) != DirectStatement::Kind::null && q.whole(1) != 0;
            (partners ? theirs : others).insert(*kind, referenceOf(q, 0, *kind));
        }
    }
    QList<InvoiceCashRow> out;
    std::vector<std::pair<qsizetype, qint64>> asked; // a row's place in out, and its rowid
    {
        DirectStatement q(db, cashSql);
        q.bind(cashBinds);
        while (q.next()) {
            const std::optional<StoredTextSet::Kind> kind = referenceKind(q, 3);
            bool known = false;
            if (kind) {
                const QByteArrayView reference = referenceOf(q, 3, *kind);
                known = theirs.contains(*kind, reference);
                if (!known && others.contains(*kind, reference)) {
                    continue;
                }
            }
            if (!known) {
                asked.emplace_back(out.size(), q.whole(4));
            }
            out.append(invoiceCashOf(q, out.isEmpty() ? nullptr : &out.constLast()));
        }
    }
    if (asked.empty()) {
        return out;
    }
    QByteArray rowids("[");
    for (const auto& [at, rowid] : asked) {
        if (rowids.size() > 1) {
            rowids.append(',');
        }
        rowids.append(QByteArray::number(rowid));
    }
    rowids.append(']');
    std::unordered_set<qint64> theirRows;
    {
        DirectStatement q(db, QStringLiteral("SELECT c.rowid FROM cashTransactions c WHERE c.rowid IN (SELECT value "
                                             "FROM json_each(?)) AND ") +
                                  sameRows + QStringLiteral(" AND ") + lookedUp);
        q.bind(QVariantList{QString::fromLatin1(rowids)} + cashBinds + partner);
        while (q.next()) {
            theirRows.insert(q.whole(0));
        }
    }
    QList<InvoiceCashRow> kept;
    kept.reserve(out.size());
    std::size_t next = 0;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (next < asked.size() && asked[next].first == i) {
            if (!theirRows.contains(asked[next++].second)) {
                continue;
            }
        }
        kept.append(std::move(out[i]));
    }
    return kept;
}

InventoryReportRow inventoryRowOf(const DirectStatement& q) {
    return {q.value(0).toString(), ReportNumber::of(q, 1), ReportNumber::of(q, 2), ReportNumber::of(q, 3),
            ReportNumber::of(q, 4)};
}

} // namespace

// How many name ranges a catalogue's list is read in.
int ReportLists::nameRanges(qint64 products, int parts) {
    if (parts > 0) {
        return parts;
    }
    return products < ReportLists::kPartsFromProducts ? 1 : std::max(2, ConcurrentReads::usefulParts());
}


std::vector<ReportStatement> ReportLists::deferredSaleStatements(QSqlDatabase& db, const QString& organizationId,
                                                                const QString& branchId, const ReportPeriod& period,
                                                                int parts) {
    // Stored exactly as "deferred", so listed under the deferred kind too:
    // the kind's index (idx_salesInvoices_payment_kind) gives the period's
    // deferred invoices alone, newest first. The unary plus keeps SQLite
    // from putting the stored text into the kind's expression, which would
    // then no longer be the indexed one.
    const QString kind = QStringLiteral(" AND %1 = 'deferred' AND +i.paymentType = 'deferred'")
                             .arg(PaymentKindSql::of(QStringLiteral("i.paymentType")));
    const QString counted = QStringLiteral(" AND ") + PeriodFiguresReader::reportableSale(QStringLiteral("i"));
    const QVariantList scope{organizationId, branchId};
    const QString candidates = QStringLiteral(" FROM salesInvoices i WHERE i.organizationId = ? AND i.branchId = ? AND "
                                              "i.invoiceDate >= ? AND i.invoiceDate <= ?") +
                               counted + kind;
    const QVariantList periodBinds = scope + QVariantList{period.start(), period.end()};
    // One run unless asked for more: each run reads its stretch of the
    // kind's index and the invoices' rows, and on one connection they ended
    // sooner than at once on connections of their own (a month of 200,000
    // sales: 10.5 ms against 16.5 ms; a year of 20,000: 12.6 ms against
    // 18.6 ms).
    const int runs = parts > 0 ? listDayRuns(period, parts, [] { return false; }) : 1;
    const std::optional<ReportPeriod> held =
        runs > 1 ? heldDays(db, QStringLiteral("i.invoiceDate"), candidates, periodBinds) : std::nullopt;
    return dayRunStatements(period, runs, held,
                            QStringLiteral("SELECT ") + InvoiceListQuery::rowColumns(true) +
                                QStringLiteral(", i.paidAmount, i.discountAmount FROM salesInvoices i LEFT JOIN "
                                               "customers pa ON pa.id = i.customerId AND pa.organizationId = "
                                               "i.organizationId AND pa.branchId = i.branchId WHERE i.organizationId "
                                               "= ? AND i.branchId = ? AND %1") +
                                counted + kind + QStringLiteral(" ORDER BY i.invoiceDate DESC, i.id DESC"),
                            QStringLiteral("i.invoiceDate"), scope, {});
}

QList<DeferredSaleRow> ReportLists::deferredSales(QSqlDatabase& db, const QString& organizationId,
                                                  const QString& branchId, const ReportPeriod& period, int parts) {
    return ReportPartsReader::records<DeferredSaleRow>(
        db, deferredSaleStatements(db, organizationId, branchId, period, parts), &deferredSaleOf);
}

void ReportLists::readDeferredSales(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                                    const ReportPeriod& period, const std::function<void(const DirectStatement&)>& each) {
    const ReportStatement statement = deferredSaleStatements(db, organizationId, branchId, period, 1).front();
    DirectStatement q(db, statement.sql);
    q.bind(statement.binds);
    while (q.next()) {
        each(q);
    }
}

QList<InvoiceCashRow> ReportLists::cashAgainstInvoices(QSqlDatabase& db, const QString& organizationId,
                                                       const QString& branchId, bool sales, const QString& partnerId,
                                                       const ReportPeriod& period, int parts) {
    const QString invoices = sales ? QStringLiteral("salesInvoices") : QStringLiteral("purchaseInvoices");
    const QString partnerColumn = sales ? QStringLiteral("customerId") : QStringLiteral("supplierId");
    const QString counted = sales ? PeriodFiguresReader::reportableSale(QStringLiteral("i"))
                                  : PeriodFiguresReader::countedPurchase(QStringLiteral("i"));
    // The cash rows are read whole from the cash index by reference type and
    // date (idx_cash_scope_reference_rows); the partner's invoices, from its
    // own index, only answer which references are theirs, so neither side
    // walks the other's history.
    const QString rowsOfKind = QStringLiteral("FROM cashTransactions c WHERE c.organizationId = ? AND c.branchId = ? "
                                              "AND c.referenceType = '%1' AND c.transactionType = '%2' AND ")
                                   .arg(sales ? QStringLiteral("sale") : QStringLiteral("purchase"),
                                        sales ? QStringLiteral("in") : QStringLiteral("out"));
    const QString columns = QStringLiteral("SELECT c.transactionDate, c.amount, c.description, c.referenceId ");
    const QString order = QStringLiteral(" ORDER BY c.transactionDate DESC, c.id DESC");
    const QString theirs = QStringLiteral("SELECT i.id FROM %1 i WHERE i.%2 = ? AND i.organizationId = ? AND "
                                          "i.branchId = ? AND %3")
                               .arg(invoices, partnerColumn, counted);
    const QVariantList scope{organizationId, branchId};
    const QVariantList partner{partnerId, organizationId, branchId};
    // Few cash rows of the kind in the period: few of the partner's.
    const QString candidates = rowsOfKind + QStringLiteral("c.transactionDate >= ? AND c.transactionDate <= ?");
    const QVariantList periodBinds = scope + QVariantList{period.start(), period.end()};
    // The same conditions asked of a row found by its rowid (unary plus: no
    // index is sought for them).
    const QString sameRows = QStringLiteral("+c.organizationId = ? AND +c.branchId = ? AND +c.referenceType = '%1' "
                                            "AND +c.transactionType = '%2' AND +c.transactionDate >= ? AND "
                                            "+c.transactionDate <= ?")
                                 .arg(sales ? QStringLiteral("sale") : QStringLiteral("purchase"),
                                      sales ? QStringLiteral("in") : QStringLiteral("out"));
    // A partner with many invoices against the period's cash rows (the
    // walk-in customer, a busy supplier): the read costs what the period
    // holds, not the partner's whole history (which an IN list, or a set of
    // it on each part's connection, reads and sorts in full), nor a look at
    // an invoice for each of the period's rows. The period's cash rows are
    // told by the branch's kept days (of every kind, so at least those of
    // the kind); past kWithPeriodInvoicesAtMost the parts below end sooner.
    // The partner's invoices are counted only as far as a quarter of them:
    // an IN list of fewer is cheaper than the period's invoices.
    constexpr qint64 kWithPeriodInvoicesAtMost = 50000;
    if (parts <= 0 && period.from().isValid() && period.to().isValid()) {
        DirectStatement moves(db, QStringLiteral("SELECT COALESCE(SUM(cashMoves), 0) FROM branchDailyTotals WHERE "
                                                 "organizationId = ? AND branchId = ? AND day >= ? AND day <= ?"));
        moves.bind(scope + QVariantList{period.from().toString(Qt::ISODate), period.to().toString(Qt::ISODate)});
        const qint64 inPeriod = moves.next() ? moves.whole(0) : 0;
        const qint64 many = inPeriod / 4;
        DirectStatement invoicesOf(db, QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM %1 i WHERE i.%2 = ? AND "
                                                      "i.organizationId = ? AND i.branchId = ? LIMIT ?)")
                                           .arg(invoices, partnerColumn));
        invoicesOf.bind(partner + QVariantList{many});
        if (inPeriod > 0 && inPeriod <= kWithPeriodInvoicesAtMost && invoicesOf.next() &&
            invoicesOf.whole(0) >= many) {
            const QString lookedUp = QStringLiteral("EXISTS (SELECT 1 FROM %1 i WHERE i.id = c.referenceId AND "
                                                    "i.%2 = ? AND i.organizationId = ? AND i.branchId = ? AND %3)")
                                         .arg(invoices, partnerColumn, counted);
            return periodInvoicesCash(db,
                                      QStringLiteral("SELECT i.id, i.%1 = ? AND %2 FROM %3 i WHERE "
                                                     "i.organizationId = ? AND i.branchId = ? AND i.invoiceDate >= ? "
                                                     "AND i.invoiceDate <= ?")
                                          .arg(partnerColumn, counted, invoices),
                                      QVariantList{partnerId} + periodBinds,
                                      columns + QStringLiteral(", c.rowid ") + candidates + order, periodBinds,
                                      sameRows, lookedUp, partner);
        }
    }
    const int runs = listDayRuns(
        period, parts, [&] { return fewListRows(db, QStringLiteral("SELECT 1 ") + candidates, periodBinds); });
    const std::optional<ReportPeriod> held =
        runs > 1 ? heldDays(db, QStringLiteral("c.transactionDate"), candidates, periodBinds) : std::nullopt;
    const std::vector<ReportDayRuns::Run> cut = ReportDayRuns::newestFirst(period, runs, held);
    // On the caller's connection the partner's invoices are an IN list.
    const auto listed = [&](const ReportDayRuns::Run& run) {
        return ReportStatement{columns + rowsOfKind + run.condition(QStringLiteral("c.transactionDate")) +
                                   QStringLiteral(" AND c.referenceId IN (") + theirs + QLatin1Char(')') + order,
                               scope + run.binds() + partner};
    };
    if (cut.size() == 1) {
        return ReportPartsReader::recordsOf<InvoiceCashRow>(db, listed(cut.front()), invoiceCashOf);
    }
    // On a part's own connection they are a set in C++, asked about through
    // a function from the cash index's references: a list of many invoices
    // costs more to build as each part's temporary index than its rows do
    // to read, and the rows of other invoices are not read at all.
    std::vector<QList<InvoiceCashRow>> read(cut.size());
    std::vector<ReportPartsReader::Read> reads;
    for (std::size_t i = 0; i < cut.size(); ++i) {
        reads.push_back([&, i](QSqlDatabase& on) {
            if (on.connectionName() == db.connectionName()) {
                read[i] = ReportPartsReader::recordsOf<InvoiceCashRow>(on, listed(cut[i]), invoiceCashOf);
                return;
            }
            TextSetFunction set(on, QStringLiteral("ruzidov_partner_invoice"));
            {
                DirectStatement q(on, QStringLiteral("SELECT id, typeof(id) = 'blob' FROM (%1)").arg(theirs));
                q.bind(partner);
                while (q.next()) {
                    if (q.isNull(0)) {
                        continue;
                    }
                    if (q.whole(1) != 0) {
                        set.insertBytes(q.utf8(0));
                    } else {
                        set.insertText(q.utf8(0));
                    }
                }
            }
            read[i] = ReportPartsReader::recordsOf<InvoiceCashRow>(
                on,
                {columns + rowsOfKind + cut[i].condition(QStringLiteral("c.transactionDate")) +
                     QStringLiteral(" AND ruzidov_partner_invoice(c.referenceId)") + order,
                 scope + cut[i].binds()},
                invoiceCashOf);
        });
    }
    ReportPartsReader::run(db, reads);
    return ReportPartsReader::joined(read);
}

QList<InventoryReportRow> ReportLists::inventory(QSqlDatabase& db, const QString& organizationId,
                                                const QString& branchId, int parts) {
    const QVariantList scope{organizationId, branchId};
    const qint64 products = ReportNameRanges::branchProducts(db, organizationId, branchId);
    const int ranges = nameRanges(products, parts);
    const auto statement = [&](const ReportNameRanges::Range& range) {
        return ReportStatement{
            QStringLiteral("SELECT name, COALESCE(stockQty, 0) AS stockQty, costPrice, salePrice, COALESCE(stockQty, "
                           "0) * COALESCE(costPrice, 0) AS stockValue FROM products WHERE organizationId = ? AND "
                           "branchId = ? AND COALESCE(isFrozen, 0) = 0") +
                range.condition(QStringLiteral("name"), ReportNameRanges::Order::binary) +
                QStringLiteral(" ORDER BY name, id"),
            scope + range.binds()};
    };
    if (ranges <= 1) {
        return ReportPartsReader::recordsOf<InventoryReportRow>(db, statement({}), inventoryRowOf);
    }
    std::vector<ReportStatement> statements;
    for (const ReportNameRanges::Range& range :
         ReportNameRanges::of(db, organizationId, branchId, ReportNameRanges::Order::binary, ranges, products)) {
        statements.push_back(statement(range));
    }
    return ReportPartsReader::records<InventoryReportRow>(db, statements, inventoryRowOf);
}
