// Balances, credit-limit and overdue flags, and the balance lists of
// customers and suppliers. Every figure is taken per row of the partner
// table, so the posting accounts of the ledger never enter one.
#include "partners/partner_balances.h"

#include "core/domain_context.h"
#include "foundation/local_timestamp.h"
#include "foundation/zorv_payment_types.h"
#include "invoicing/invoicing_service.h"
#include "partners/partner_ledger.h"
#include "posting/transactions/transaction_walk_in_partners.h"
#include "storage/direct_statement.h"
#include "storage/row_columns.h"
#include "storage/sql.h"

#include <QHash>
#include <QSqlQuery>
#include <tuple>
#include <utility>

#include <algorithm>
#include <cmath>

namespace {
// Reads through a double, so 30 and 30.0 both give 30, while 30.5, text that is not a number, null
// and infinity give none. Callers therefore treat a damaged alert value as no alert at all rather
// than as a rounded one.
std::optional<qint64> wholeNumber(const QVariant& v) {
    if (v.isNull() || !v.isValid()) {
        return std::nullopt;
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d) || d != std::floor(d)) {
        return std::nullopt;
    }
    return static_cast<qint64>(d);
}

// The parts of the balance-list queries that only differ by partner kind.
// A list reads each partner's kept figures by key; a single partner's
// figures are correlated lookups on the partner indexes.
struct Sqls {
    QString balance;   // correlated sum, alias c
    QString lastDate;  // correlated MAX(invoiceDate)
    QString kept;      // the partner's kept figures t, LEFT JOINed on c; binds the ledger kind
    QString walkIn;    // " AND c.id <> ? AND TRIM(IFNULL(c.name, '')) <> ?"
    QString live;      // walk-in exclusion and not archived
};

// Table, column and alias names cannot be bound, so they are written into the text from the kind's
// description. Values stay as placeholders, and each caller must list them in the order the
// fragments stand in its statement: the ledger kind of the join first, then organization and
// branch, then the walk-in id and name.
Sqls sqlsFor(const PartnerKindInfo& k) {
    Sqls s;
    // The ledger kind is written into the text here, so this fragment adds no placeholder to the
    // caller's list. A partner without ledger rows sums to 0 instead of null.
    s.balance = QStringLiteral("(SELECT IFNULL(SUM(l.amountSigned), 0) FROM partnerLedger l WHERE l.organizationId = "
                               "c.organizationId AND l.branchId = c.branchId AND l.partnerKind = '%1' AND l.partnerId = c.id)")
                    .arg(k.ledgerKind);
    // Voided invoices do not count, and an invoice with a null status counts as posted. The result
    // is null for a partner with no counted invoice, which later means no overdue days.
    s.lastDate = QStringLiteral("(SELECT MAX(%1.invoiceDate) FROM %2 %1 WHERE %1.organizationId = c.organizationId AND "
                                "%1.branchId = c.branchId AND %1.%3 = c.id AND IFNULL(%1.invoiceStatus,'posted') <> "
                                "'voided')")
                     .arg(k.invoiceAlias, k.invoiceTable, k.invoiceColumn);
    // The LEFT JOIN keeps a partner that has no kept row; its figures then come back null, and the
    // readers must take that as 0. The placeholder stands before those of the WHERE clause.
    s.kept = QStringLiteral("LEFT JOIN partnerTotals t ON t.organizationId = c.organizationId AND t.branchId = "
                            "c.branchId AND t.partnerKind = ? AND t.partnerId = c.id");
    // Needs two values, the walk-in id and then its name, so a walk-in partner is left out by
    // either one. IFNULL matters: comparing a null name would give null, and the partner would
    // drop out of the list.
    s.walkIn = QStringLiteral(" AND c.id <> ? AND TRIM(IFNULL(c.name, '')) <> ?");
    // Takes the same two values as the walk-in fragment. A null or blank archivedAt counts as not
    // archived.
    s.live = s.walkIn + QStringLiteral(" AND IFNULL(TRIM(c.archivedAt), '') = ''");
    return s;
}

// Whole days from the latest invoice to `now`, none without a readable one.
std::optional<qint64> overdueDaysBetween(const QString& lastInvoiceDate, const QDateTime& now) {
    if (lastInvoiceDate.trimmed().isEmpty()) {
        return std::nullopt;
    }
    const QDateTime last = LocalTimestamp::parse(lastInvoiceDate.trimmed());
    if (!last.isValid()) {
        return std::nullopt;
    }
    const qint64 seconds = last.secsTo(now);
    // Counts full spans of 24 hours, not calendar days: 47 hours give 1. Rounding down also keeps
    // a later date apart from today, since an invoice one hour ahead of `now` gives -1 and not 0.
    return static_cast<qint64>(std::floor(static_cast<double>(seconds) / 86400.0));
}

// Takes the clock at each call, which suits a single partner; a loop over many should read it once
// and call overdueDaysBetween, so that all are judged at the same moment.
std::optional<qint64> overdueDaysSince(const QString& lastInvoiceDate) {
    return overdueDaysBetween(lastInvoiceDate, LocalTimestamp::currentDateTime());
}

// The share of a balance t that comes from deferred invoices with lines (d)
// and from item-less opening invoices (o); payments and other entries are
// shared between the two in proportion.
std::pair<double, double> receivablesSplit(double t, double d, double o) {
    // Without a deferred part there is no proportion to share by, and the division below would be
    // by about zero. The whole balance then goes to the opening side: t = 40 with d = o = 0 gives
    // {0, 40}.
    if (std::fabs(d + o) < PartnerLedger::kZeroTolerance) {
        return {0.0, t};
    }
    // What payments and other entries changed, usually negative. With t = 100, d = 150 and o = 50
    // it is -100, shared 3 to 1: the invoices keep 150 - 75 = 75 and the opening part 50 - 25 =
    // 25, which add up to t again.
    const double rest = t - d - o;
    return {d + rest * d / (d + o), o + rest * o / (d + o)};
}

// A limit of 0 or less means no ceiling. A balance exactly at the limit is still within it: 500
// against 500 is not over.
bool overLimit(double balance, double limit) { return limit > 0 && balance > limit; }

// A partner is late only while something is owed: a settled partner with an
// old invoice is not.
bool overdue(double balance, std::optional<qint64> alertDays, std::optional<qint64> days) {
    // The alert day itself is not late: with an alert of 30, day 30 gives false and day 31 true. A
    // missing alert or a missing day count gives false, and both are tested before they are read.
    return balance > PartnerLedger::kZeroTolerance && alertDays && *alertDays >= 1 && days && *days > *alertDays;
}

// Serves queries that select different columns: a number whose column is absent from the map reads
// as 0, and an absent alert as none. The short balance list relies on this, as it selects only id,
// name and balance.
PartnerBalanceRow balanceRow(const QVariantMap& r, const PartnerKindInfo& k) {
    PartnerBalanceRow row;
    row.id = RowColumns::text(r, QStringLiteral("id"));
    // Looked up under the kind's own column name, so a query that feeds this function must select
    // that column without renaming it.
    row.partnerNumber = RowColumns::text(r, k.numberColumn);
    row.name = RowColumns::text(r, QStringLiteral("name"));
    row.phone = RowColumns::text(r, QStringLiteral("phone"));
    row.address = RowColumns::text(r, QStringLiteral("address"));
    row.creditLimit = r.value(QStringLiteral("creditLimit")).toDouble();
    row.overdueAlertDays = wholeNumber(r.value(QStringLiteral("overdueAlertDays")));
    row.notes = RowColumns::text(r, QStringLiteral("notes"));
    row.createdAt = RowColumns::text(r, QStringLiteral("createdAt"));
    row.balanceDue = r.value(QStringLiteral("balanceDue")).toDouble();
    row.balanceDebit = r.value(QStringLiteral("balanceDebit")).toDouble();
    row.balanceCredit = r.value(QStringLiteral("balanceCredit")).toDouble();
    row.invoicesCount = r.value(QStringLiteral("invoicesCount")).toLongLong();
    row.lastInvoiceDate = RowColumns::text(r, QStringLiteral("lastInvoiceDate"));
    return row;
}
} // namespace

PartnerBalances::PartnerBalances(DomainContext& context) : _context(context) {}

std::optional<PartnerRiskStatus> PartnerBalances::customerRiskStatus(const QString& id) {
    return riskStatus(PartnerKind::Customer, id);
}

std::optional<PartnerRiskStatus> PartnerBalances::supplierRiskStatus(const QString& id) {
    return riskStatus(PartnerKind::Supplier, id);
}

// Sums the ledger rows at the time of the call instead of reading partnerTotals as the lists do.
// Walk-in and archived partners are not left out here, so a caller that must not see them has to
// check first, as partnerPreviousBalanceDue does for walk-ins. An id outside the session's
// organization and branch gives none.
std::optional<PartnerRiskStatus> PartnerBalances::riskStatus(PartnerKind kind, const QString& id) {
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    const PartnerKindInfo& k = info(kind);
    const Sqls s = sqlsFor(k);
    const auto r = Sql::row(db,
                            QStringLiteral("SELECT c.id, c.name, c.%1 AS partnerNumber, c.creditLimit, c.overdueAlertDays, "
                                           "c.notes, %2 AS balanceDue, %3 AS lastInvoiceDate FROM %4 c WHERE c.id = ? AND "
                                           "c.organizationId = ? AND c.branchId = ? LIMIT 1")
                                .arg(k.numberColumn, s.balance, s.lastDate, k.table),
                            {id, session.organizationId, session.branchId});
    if (!r) {
        return std::nullopt;
    }
    PartnerRiskStatus status;
    status.id = RowColumns::text(*r, QStringLiteral("id"));
    status.name = RowColumns::text(*r, QStringLiteral("name"));
    status.partnerNumber = RowColumns::text(*r, QStringLiteral("partnerNumber"));
    status.creditLimit = r->value(QStringLiteral("creditLimit")).toDouble();
    status.overdueAlertDays = wholeNumber(r->value(QStringLiteral("overdueAlertDays")));
    status.notes = RowColumns::text(*r, QStringLiteral("notes"));
    status.balanceDue = r->value(QStringLiteral("balanceDue")).toDouble();
    status.lastInvoiceDate = RowColumns::text(*r, QStringLiteral("lastInvoiceDate"));
    // The day count must be set before the overdue flag below, which reads it. It stays none when
    // the partner has no readable invoice date, and the flag is then false.
    status.overdueDays = overdueDaysSince(status.lastInvoiceDate);
    status.isOverLimit = overLimit(status.balanceDue, status.creditLimit);
    status.isOverdue = overdue(status.balanceDue, status.overdueAlertDays, status.overdueDays);
    return status;
}

double PartnerBalances::saleInvoiceOpenReceivableAmount(const QString& invoiceId) {
    return invoiceOpenAmount(PartnerKind::Customer, invoiceId);
}

double PartnerBalances::purchaseInvoiceOpenPayableAmount(const QString& invoiceId) {
    return invoiceOpenAmount(PartnerKind::Supplier, invoiceId);
}

// Limits the invoice to the session's organization and branch; the kind only chooses whether it is
// looked up as a sale or as a purchase.
double PartnerBalances::invoiceOpenAmount(PartnerKind kind, const QString& invoiceId) {
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    return InvoicingService::invoiceOpenAmount(
        db, kind == PartnerKind::Customer ? DocumentSide::Sale : DocumentSide::Purchase,
        session.organizationId, session.branchId, invoiceId);
}

// What the partner owed apart from the given invoice: the current balance less that invoice's open
// amount. None means there is no such figure (blank id, walk-in or unknown partner) and must be
// kept apart from 0, which is a settled partner.
std::optional<double> PartnerBalances::partnerPreviousBalanceDue(const QString& invoiceId, bool isCustomer,
                                                                const QString& partnerId) {
    const QString id = partnerId.trimmed();
    if (id.isEmpty()) {
        return std::nullopt;
    }
    const AppUserSession session = _context.requireSession();
    // Tested before the balance is read, because riskStatus would return a figure for a walk-in
    // partner like for any other.
    const bool walkIn = isCustomer ? TransactionWalkInPartners::isSystemWalkInCustomer(id, session.organizationId)
                                   : TransactionWalkInPartners::isSystemWalkInSupplier(id, session.organizationId);
    if (walkIn) {
        return std::nullopt;
    }
    const auto risk = isCustomer ? customerRiskStatus(id) : supplierRiskStatus(id);
    if (!risk) {
        return std::nullopt;
    }
    double balance = risk->balanceDue;
    // With a blank invoice id the whole balance is returned. Otherwise a balance of 300 with 120
    // open on the invoice gives 180. Nothing holds the result at 0: a balance of 50 with the same
    // 120 open gives -70.
    if (!invoiceId.trimmed().isEmpty()) {
        balance -= isCustomer ? saleInvoiceOpenReceivableAmount(invoiceId) : purchaseInvoiceOpenPayableAmount(invoiceId);
    }
    return balance;
}

QSet<QString> PartnerBalances::customerIdsWithCreditOrOverdueRisk() {
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    return customerIdsWithCreditOrOverdueRiskOn(db, session.organizationId, session.branchId);
}

// Works without a session: the caller hands over the connection, the organization and the branch.
// The result is a set, so it carries no order.
QSet<QString> PartnerBalances::customerIdsWithCreditOrOverdueRiskOn(QSqlDatabase& db, const QString& organizationId,
                                                                    const QString& branchId) {
    const PartnerKindInfo& k = PartnerKindInfo::of(PartnerKind::Customer);
    const Sqls s = sqlsFor(k);
    // Only a customer who owes something can be over the limit or late: the
    // listed customers with a positive kept balance, unordered. The database
    // keeps only those that can be at risk (a ceiling below the balance, or
    // an alert after some days and a latest invoice); the rules below decide.
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT c.id, c.creditLimit, c.overdueAlertDays, t.due, t.lastInvoiceDate "
                                           "FROM customers c JOIN partnerTotals t ON t.organizationId = "
                                           "c.organizationId AND t.branchId = c.branchId AND t.partnerKind = ? AND "
                                           "t.partnerId = c.id WHERE c.organizationId = ? AND c.branchId = ? AND "
                                           "t.due > 0 AND ((c.creditLimit > 0 AND t.due > c.creditLimit) OR "
                                           "(c.overdueAlertDays >= 1 AND t.lastInvoiceDate IS NOT NULL))") +
                                s.live,
                            {k.ledgerKind, organizationId, branchId, k.walkInId(organizationId), k.walkInName});
    // Read once before the loop, so every customer is measured against the same moment.
    const QDateTime now = LocalTimestamp::currentDateTime();
    QSet<QString> out;
    while (q.next()) {
        const QString id = q.value(0).toString();
        const double due = q.value(3).toDouble();
        if (id.isEmpty()) {
            continue;
        }
        // The query lets through more than belongs here, since it only asks that an alert and a
        // latest invoice exist. A customer owing 200 under a limit of 1000, with an alert of 30
        // and an invoice 12 days old, is read but not added. An alert of 7.5 also passes the query
        // and counts as none here.
        if (overLimit(due, q.value(1).toDouble()) ||
            overdue(due, wholeNumber(q.value(2)), overdueDaysBetween(q.value(4).toString(), now))) {
            out.insert(id);
        }
    }
    return out;
}

std::vector<PartnerBalanceRow> PartnerBalances::balancesReport(PartnerKind kind) {
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    return balancesReportOn(db, session.organizationId, session.branchId, kind);
}

// Lists settled partners, those in credit and archived ones too; only the walk-in partner is left
// out. A partner without kept figures shows 0. Just id, name and balance are selected, so the
// other fields of each row hold no data.
std::vector<PartnerBalanceRow> PartnerBalances::balancesReportOn(QSqlDatabase& db, const QString& organizationId,
                                                                const QString& branchId, PartnerKind kind) {
    const PartnerKindInfo& k = PartnerKindInfo::of(kind);
    const Sqls s = sqlsFor(k);
    std::vector<PartnerBalanceRow> out;
    for (const QVariantMap& r : Sql::rows(db,
                                          QStringLiteral("SELECT c.id, c.name, IFNULL(t.due, 0) AS balanceDue FROM %1 c ")
                                                  .arg(k.table) +
                                              s.kept +
                                              QStringLiteral(" WHERE c.organizationId = ? AND c.branchId = ?") +
                                              s.walkIn + QStringLiteral(" ORDER BY c.name"),
                                          {k.ledgerKind, organizationId, branchId, k.walkInId(organizationId),
                                           k.walkInName})) {
        out.push_back(balanceRow(r, k));
    }
    return out;
}

std::vector<PartnerBalanceRow> PartnerBalances::customerBalancesReport() { return balancesReport(PartnerKind::Customer); }
std::vector<PartnerBalanceRow> PartnerBalances::supplierBalancesReport() { return balancesReport(PartnerKind::Supplier); }

// Those who owe more than the tolerance, largest balance first; name and then id settle ties, so
// the order stays the same between runs. Archived partners are left out, and so are those in
// credit. The inner query exists so that the outer one can filter and sort on the computed
// balance.
std::vector<PartnerBalanceRow> PartnerBalances::outstandingReport(PartnerKind kind) {
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    const PartnerKindInfo& k = info(kind);
    const Sqls s = sqlsFor(k);
    std::vector<PartnerBalanceRow> out;
    // Read by column, not through a map per row: a store's list of those
    // who owe runs to thousands of partners.
    Sql::read(db,
              QStringLiteral("SELECT * FROM (SELECT c.id, c.%1, c.name, c.phone, c.address, IFNULL(t.due, 0) AS "
                             "balanceDue, IFNULL(t.invoices, 0) AS invoicesCount, t.lastInvoiceDate AS "
                             "lastInvoiceDate FROM %2 c ")
                      .arg(k.numberColumn, k.table) +
                  s.kept + QStringLiteral(" WHERE c.organizationId = ? AND c.branchId = ?") + s.live +
                  QStringLiteral(") WHERE balanceDue > ? ORDER BY balanceDue DESC, name, id"),
              {k.ledgerKind, session.organizationId, session.branchId, k.walkInId(session.organizationId),
               k.walkInName, PartnerLedger::kZeroTolerance},
              [&out](QSqlQuery& q) {
                  // The numbers are positions in the inner SELECT, so adding or moving a column
                  // there means changing the reads below. A null column becomes an empty text.
                  const auto text = [&q](int column) {
                      const QVariant v = q.value(column);
                      return v.isNull() ? QString() : v.toString();
                  };
                  while (q.next()) {
                      // The limit, alert days, notes, debit and credit are not selected for this
                      // list and keep their defaults.
                      PartnerBalanceRow row;
                      row.id = text(0);
                      row.partnerNumber = text(1);
                      row.name = text(2);
                      row.phone = text(3);
                      row.address = text(4);
                      row.balanceDue = q.value(5).toDouble();
                      row.invoicesCount = q.value(6).toLongLong();
                      row.lastInvoiceDate = text(7);
                      out.push_back(std::move(row));
                  }
              });
    return out;
}

std::vector<PartnerBalanceRow> PartnerBalances::customersOutstandingReport() { return outstandingReport(PartnerKind::Customer); }
std::vector<PartnerBalanceRow> PartnerBalances::suppliersOutstandingReport() { return outstandingReport(PartnerKind::Supplier); }

// Unlike the outstanding list this one keeps settled partners and those in credit, so every
// partner that is neither archived nor walk-in appears.
std::vector<PartnerBalanceRow> PartnerBalances::balancesCheckReport(PartnerKind kind) {
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    const PartnerKindInfo& k = info(kind);
    const Sqls s = sqlsFor(k);
    const QString& o = session.organizationId;
    const QString& b = session.branchId;
    const QString walkInId = k.walkInId(o);
    // The partners in name order, each with its kept figures (balance,
    // counted invoices, latest invoice) found by key: the work follows the
    // number of partners, never the length of their history.
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT c.id, c.%1, c.name, c.phone, c.address, c.creditLimit, "
                                           "c.overdueAlertDays, c.notes, c.createdAt, t.due, t.debit, t.credit, "
                                           "t.invoices, t.lastInvoiceDate FROM %2 c LEFT JOIN partnerTotals t ON "
                                           "t.organizationId = c.organizationId AND t.branchId = c.branchId AND "
                                           "t.partnerKind = ? AND t.partnerId = c.id WHERE c.organizationId = ? "
                                           "AND c.branchId = ?")
                                    .arg(k.numberColumn, k.table) +
                                s.live + QStringLiteral(" ORDER BY c.name COLLATE NOCASE"),
                            {k.ledgerKind, o, b, walkInId, k.walkInName});
    std::vector<PartnerBalanceRow> out;
    while (q.next()) {
        PartnerBalanceRow row;
        row.id = q.value(0).toString();
        row.partnerNumber = q.value(1).toString();
        row.name = q.value(2).toString();
        row.phone = q.value(3).toString();
        row.address = q.value(4).toString();
        row.creditLimit = q.value(5).toDouble();
        row.overdueAlertDays = wholeNumber(q.value(6));
        row.notes = q.value(7).toString();
        row.createdAt = q.value(8).toString();
        // From here on most columns come from the LEFT JOIN and are null for a partner without
        // kept figures. The conversions turn null into 0, so such a partner shows as settled with
        // no invoices; this is why the query needs no IFNULL.
        row.balanceDue = q.value(9).toDouble();
        row.balanceDebit = q.value(10).toDouble();
        row.balanceCredit = q.value(11).toDouble();
        row.invoicesCount = q.value(12).toLongLong();
        row.lastInvoiceDate = q.value(13).toString();
        out.push_back(std::move(row));
    }
    return out;
}

std::vector<PartnerBalanceRow> PartnerBalances::customerBalancesCheckReport() { return balancesCheckReport(PartnerKind::Customer); }
std::vector<PartnerBalanceRow> PartnerBalances::supplierBalancesCheckReport() { return balancesCheckReport(PartnerKind::Supplier); }

// Archived customers who still owe are included, because the debt is part of the total either way.
// Customers without kept figures or with a balance within the tolerance are left out. The totals
// method below repeats the same conditions and must change together with this one.
std::vector<ReceivablesSplitRow> PartnerBalances::customersReceivablesDebtsSplitReport() {
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    const PartnerKindInfo& k = info(PartnerKind::Customer);
    const Sqls s = sqlsFor(k);
    // Each customer's balance with the deferred sales' part of it, split by
    // whether the sale has lines (an invoice) or not (an opening amount kept
    // as a sale), all from the kept figures: the work follows the number of
    // customers, never the length of their history.
    // Read in place, a row at a time: a map of named values for each of
    // thousands of customers cost more than the statement itself.
    DirectStatement q(db, QStringLiteral("SELECT c.id, c.name, t.deferredInvoices, t.deferredOpening, t.due "
                                         "FROM customers c JOIN partnerTotals t ON t.organizationId = c.organizationId AND "
                                         "t.branchId = c.branchId AND t.partnerKind = ? AND t.partnerId = c.id WHERE "
                                         "c.organizationId = ? AND c.branchId = ? AND t.due > ?") +
                              s.walkIn + QStringLiteral(" ORDER BY t.due DESC, c.name, c.id"));
    q.bind({k.ledgerKind, session.organizationId, session.branchId, PartnerLedger::kZeroTolerance,
            k.walkInId(session.organizationId), k.walkInName});
    std::vector<ReceivablesSplitRow> out;
    while (q.next()) {
        // The reference points into the vector and holds only until the next emplace_back, so the
        // row is filled completely within this pass.
        ReceivablesSplitRow& row = out.emplace_back();
        row.id = RowColumns::text(q, 0);
        row.name = RowColumns::text(q, 1);
        const double t = RowColumns::real(q, 4);
        row.balanceTotal = t;
        // The first share goes to the invoices and the second to the opening amounts. The balance
        // is column 4 but the first argument, so the column order and the argument order differ.
        std::tie(row.balanceDeferredInvoices, row.balanceOpeningCash) =
            receivablesSplit(t, RowColumns::real(q, 2), RowColumns::real(q, 3));
    }
    return out;
}

ReceivablesSplitTotals PartnerBalances::customersReceivablesDebtsSplitTotals() {
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    return customersReceivablesDebtsSplitTotalsOn(db, session.organizationId, session.branchId);
}

// Works on a given connection, organization and branch without a session. Keeping the report's
// order matters for the last digits, since a sum of doubles can depend on the order of its terms.
ReceivablesSplitTotals PartnerBalances::customersReceivablesDebtsSplitTotalsOn(QSqlDatabase& db,
                                                                               const QString& organizationId,
                                                                               const QString& branchId) {
    const PartnerKindInfo& k = PartnerKindInfo::of(PartnerKind::Customer);
    const Sqls s = sqlsFor(k);
    // The same customers and split as the report, summed in the report's
    // order, without a row of names for each of them.
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT t.due, t.deferredInvoices, t.deferredOpening FROM customers c JOIN "
                                           "partnerTotals t ON t.organizationId = c.organizationId AND t.branchId = "
                                           "c.branchId AND t.partnerKind = ? AND t.partnerId = c.id WHERE "
                                           "c.organizationId = ? AND c.branchId = ? AND t.due > ?") +
                                s.walkIn + QStringLiteral(" ORDER BY t.due DESC, c.name, c.id"),
                            {k.ledgerKind, organizationId, branchId, PartnerLedger::kZeroTolerance,
                             k.walkInId(organizationId), k.walkInName});
    ReceivablesSplitTotals out;
    while (q.next()) {
        // The balance is column 0 here, while the report selects it last. The split is made per
        // customer before adding: splitting the summed figures once would give other shares.
        const auto [invoices, opening] =
            receivablesSplit(q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble());
        out.deferredInvoices += invoices;
        out.openingCash += opening;
    }
    return out;
}

std::vector<PartnerBalanceRow> PartnerBalances::supplierDeferredPaymentReminders(int limit) {
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    return supplierDeferredPaymentRemindersOn(db, session.organizationId, session.branchId, limit);
}

// Suppliers whose latest invoice has reached their alert day, with late ones first. The query
// checks the balance and that an alert is set; the age of the invoice is checked in the loop
// below.
std::vector<PartnerBalanceRow> PartnerBalances::supplierDeferredPaymentRemindersOn(QSqlDatabase& db,
                                                                                  const QString& organizationId,
                                                                                  const QString& branchId, int limit) {
    // Keeps the list between 1 and 128 rows: a limit of 0 or less gives 1, and 500 gives 128.
    const int take = std::clamp(limit, 1, 128);
    const PartnerKindInfo& k = PartnerKindInfo::of(PartnerKind::Supplier);
    const Sqls s = sqlsFor(k);
    const auto rows = Sql::rows(
        db,
        QStringLiteral("SELECT c.id, c.supplierNumber, c.name, c.phone, c.address, c.creditLimit, c.overdueAlertDays, "
                       "c.notes, c.createdAt, t.due AS balanceDue, t.lastInvoiceDate AS lastInvoiceDate FROM suppliers "
                       "c JOIN partnerTotals t ON t.organizationId = c.organizationId AND t.branchId = c.branchId AND "
                       "t.partnerKind = ? AND t.partnerId = c.id WHERE c.organizationId = ? AND c.branchId = ? AND "
                       "c.overdueAlertDays IS NOT NULL AND c.overdueAlertDays > 0 AND t.due > ?") +
            s.live + QStringLiteral(" ORDER BY c.name COLLATE NOCASE LIMIT ?"),
        {k.ledgerKind, organizationId, branchId, PartnerLedger::kZeroTolerance, k.walkInId(organizationId), k.walkInName,
         take * 8});
    // Only the date is kept, so days here are calendar days, unlike the 24-hour spans of
    // overdueDaysBetween. An invoice from 23:00 yesterday is one day old at 01:00 today, where the
    // other count gives 0.
    const QDate today = LocalTimestamp::currentDateTime().date();
    std::vector<PartnerBalanceRow> out;
    for (const QVariantMap& r : rows) {
        PartnerBalanceRow row = balanceRow(r, k);
        // The alert has to be tested again after the query: 7.5 is above 0 there but reads as none
        // here, and the lines below use the value without asking.
        if (row.balanceDue <= PartnerLedger::kZeroTolerance || !row.overdueAlertDays || *row.overdueAlertDays < 1) {
            continue;
        }
        const QDateTime last = LocalTimestamp::parse(row.lastInvoiceDate.trimmed());
        // Without a readable date there is nothing to count from, so the supplier is passed over
        // rather than shown with a false age.
        if (row.lastInvoiceDate.trimmed().isEmpty() || !last.isValid()) {
            continue;
        }
        const qint64 days = last.date().daysTo(today);
        // The alert day itself counts here, while the overdue flag starts one day later. With an
        // alert of 30, day 29 is skipped, day 30 is "due_today" and day 31 is "overdue".
        if (days < *row.overdueAlertDays) {
            continue;
        }
        row.overdueDays = days;
        row.payStatus = days > *row.overdueAlertDays ? QStringLiteral("overdue") : QStringLiteral("due_today");
        out.push_back(std::move(row));
        if (static_cast<int>(out.size()) >= take) {
            break;
        }
    }
    // The status goes before the age: a supplier 8 days old with an alert of 7 stands above one 60
    // days old with an alert of 60, which is only due today. Within a status the oldest comes
    // first, and the stable sort leaves equal ages in the query's name order.
    std::stable_sort(out.begin(), out.end(), [](const PartnerBalanceRow& a, const PartnerBalanceRow& b) {
        const bool ao = a.payStatus == QLatin1String("overdue");
        const bool bo = b.payStatus == QLatin1String("overdue");
        if (ao != bo) {
            return ao;
        }
        return a.overdueDays > b.overdueDays;
    });
    return out;
}
