// A partner's invoice reports and the purchase reports of a period read
// their rows from the wider indexes alone (no lookup of each row in its
// table), and show exactly what they showed through the narrower indexes
// they replaced: the same rows, order and totals, on a shop with several
// partners, invoices on the period's first and last instants and just
// outside, voided, quoted and draft invoices, opening balances, a supplier
// deleted after buying and items of a deleted product. A file of the
// version before gets the wider indexes and loses the narrow ones.
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "partners/partner_service.h"
#include "reports/dashboard_figures_service.h"
#include "reports/report_catalogue.h"
#include "reports/report_spec_builders.h"
#include "reports/partner_deferred_total_row.h"
#include "reports/report_sql.h"
#include "reports/reports_service.h"
#include "returns/returns_service.h"
#include "cash/cash_service.h"
#include "storage/database_service.h"
#include "storage/schema/database_schema.h"
#include "storage/sql.h"
#include "support/report_rows_match.h"
#include "support/report_test_shop.h"
#include "support/sqlite_work_count.h"
#include "support/test_app_data.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>
#include <algorithm>

namespace {
// The indexes as the version before left them.
const char* const kNarrow[][3] = {
    {"idx_salesInvoices_customer_history", "salesInvoices",
     "customerId, organizationId, branchId, invoiceDate, invoiceStatus, id"},
    {"idx_purchaseInvoices_supplier_history", "purchaseInvoices",
     "supplierId, organizationId, branchId, invoiceDate, invoiceStatus, id"},
    {"idx_purchase_invoice_items_invoice", "purchaseInvoiceItems", "invoiceId"},
    {"idx_purchase_scope", "purchaseInvoices", "organizationId, branchId, invoiceDate"},
};
// These two replace narrow indexes that had other names. The two history indexes kept their names
// and only gained columns, so they are not listed here.
const char* const kWideOnly[] = {"idx_purchase_invoice_items_report", "idx_purchase_scope_report"};
// Whenever a plan step uses one of these it has to be as a covering index;
// readsComeFromTheIndexAlone checks each step against this list.
const char* const kServing[] = {"idx_salesInvoices_customer_history", "idx_purchaseInvoices_supplier_history",
                                "idx_purchase_invoice_items_report", "idx_purchase_scope_report",
                                "idx_salesInvoices_payment_kind", "idx_purchaseInvoices_payment_kind"};
// Written into the file as its schema version by the upgrade test, and must stay below
// DatabaseSchema::kVersion for that test to have an upgrade to run.
constexpr int kVersionBefore = 121;

bool hasIndex(QSqlDatabase db, const QString& name) {
    return Sql::scalar(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?"), {name})
        .has_value();
}

// Gives the CREATE INDEX text as SQLite keeps it, or an empty string when there is no such index,
// so a search for columns in it simply finds nothing.
QString definitionOf(QSqlDatabase db, const QString& name) {
    return Sql::scalar(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?"), {name})
        .value_or(QVariant())
        .toString();
}

// The file's indexes put back as the version before had them.
void narrowBack(QSqlDatabase db) {
    // The wide indexes go first. Left in place, they could still be chosen by the planner, and the
    // comparison would read through them twice.
    for (const char* wide : kWideOnly) {
        Sql::exec(db, QStringLiteral("DROP INDEX IF EXISTS ") + QLatin1String(wide));
    }
    // Two of these names already exist with the wider columns, and CREATE INDEX fails on a name in
    // use, so each is dropped before it is made. The other two are normally absent, hence IF
    // EXISTS.
    for (const auto& n : kNarrow) {
        Sql::exec(db, QStringLiteral("DROP INDEX IF EXISTS ") + QLatin1String(n[0]));
        Sql::exec(db, QStringLiteral("CREATE INDEX %1 ON %2(%3)")
                          .arg(QLatin1String(n[0]), QLatin1String(n[1]), QLatin1String(n[2])));
    }
    // Gathers statistics for the indexes just built, so the planner weighs them by what the tables
    // hold now.
    Sql::exec(db, QStringLiteral("ANALYZE"));
}

// The tables a title's statements may look rows up in, and so must not.
const QStringList kTables{QStringLiteral("salesInvoices"), QStringLiteral("purchaseInvoices"),
                          QStringLiteral("purchaseInvoiceItems")};

// A shop filled once on construction, and the two ways the tests read it: through the report
// catalogue with read, or directly through shop. Its rows are numbered by n, and tests that work
// out expected totals depend on that numbering and on the order of days and statuses.
struct Shop {
    ReportTestShop shop;
    QString customer, otherCustomer, supplier, otherSupplier, gone;

    Shop() {
        customer = shop.customer(QStringLiteral("Busy customer"));
        otherCustomer = shop.customer(QStringLiteral("Other customer"));
        supplier = shop.supplier(QStringLiteral("Busy supplier"));
        otherSupplier = shop.supplier(QStringLiteral("Other supplier"));
        gone = shop.supplier(QStringLiteral("Gone supplier"));
        const QString tea = shop.product(QStringLiteral("Tea"), 2);
        const QString sugar = shop.product(QStringLiteral("Sugar"), 1);
        const QString removed = shop.product(QStringLiteral("Removed"), 1);
        using Item = ReportTestShop::Item;
        // The period's first and last instants, and the instants around them.
        const QStringList days{"2024-02-29T23:59:59.999", "2024-03-01T00:00:00.000", "2024-03-15T12:00:00.000",
                               "2024-03-15T12:00:00.000", "2024-03-31T23:59:59.999", "2024-04-01T00:00:00.000",
                               "2023-04-01T00:00:00.000"};
        // The first is a null status, which the statements read as posted.
        const QList<QVariant> statuses{QVariant(), QStringLiteral("posted"), QStringLiteral("voided"),
                                       QStringLiteral("quote"), QStringLiteral("draft")};
        // Five payments against five statuses, so n % 5 ties each status to one payment: null and
        // quote are deferred, posted is card, voided is split and draft is cash. A change to the
        // length of either list alters which invoices the deferred totals see.
        const QStringList payments{"cash", "deferred", "card", "split", "deferred"};
        int n = 0;
        for (const QString& day : days) {
            for (const QVariant& status : statuses) {
                // Runs from 1 to 35 and sets the amounts, so a row lost or counted twice shows in
                // the totals. For n = 6, the null status on 1 March, the sales are 63.5 and 42 and
                // the purchases 120 and 54, all deferred.
                ++n;
                const QString payment = payments.at(n % payments.size());
                const QList<Item> items{{tea, double(n % 3 + 1), 10.0 * n}, {sugar, 1, 3.5}};
                // Every fourth invoice goes to the other customer, so a report that ignored its
                // partner would show rows too many. The items add up to the total: 10 * n for tea
                // and 3.5 for sugar.
                shop.sale(day, 10.0 * n + 3.5, payment, status, n % 4 == 0 ? otherCustomer : customer, items);
                shop.sale(day, 7.0 * n, payment, status, QVariant(), items); // no customer
                // The line of the removed product is 5 of the total, and tea is the rest. Once
                // that product is deleted, its lines have no name left to join to.
                shop.purchase(day, 20.0 * n, payment, status, n % 4 == 0 ? otherSupplier : supplier,
                              {{tea, double(n), 20.0 * n - 5}, {removed, 2, 5}});
                shop.purchase(day, 9.0 * n, payment, status, gone, {{sugar, 1, 9.0 * n}});
            }
        }
        // Stored under other spellings of deferred, which the deferred
        // totals leave out; two customers whose deferred totals are equal.
        for (const char* spelling : {"Deferred", " deferred"}) {
            shop.sale("2024-03-10T10:00:00.000", 55, QString::fromLatin1(spelling), {}, customer);
            shop.purchase("2024-03-10T10:00:00.000", 66, QString::fromLatin1(spelling), {}, supplier);
        }
        // Two customers of one name must stay two rows, as totals are grouped by the partner's id
        // and not by name alone. Each gets 0.1 + 0.2, which in binary is slightly more than 0.3.
        const QString twinA = shop.customer(QStringLiteral("Twin"));
        const QString twinB = shop.customer(QStringLiteral("Twin"));
        for (const QString& twin : {twinA, twinB}) {
            shop.sale("2024-03-12T10:00:00.000", 0.1, "deferred", {}, twin);
            shop.sale("2024-03-12T11:00:00.000", 0.2, "deferred", {}, twin);
        }
        shop.sale("2024-03-13T10:00:00.000", 0.3, "deferred", {}, otherCustomer);
        // Opening balances: invoices without items.
        shop.sale("2024-03-20T09:00:00.000", 300, "deferred", {}, customer);
        shop.purchase("2024-03-20T09:00:00.000", 400, "deferred", {}, supplier);
        // A supplier deleted after buying, and a product gone from the catalogue.
        QSqlDatabase d = shop.db();
        // Deleted straight from the tables and only after all purchases are in, so invoices and
        // lines remain that point at a partner or product no longer there.
        Sql::exec(d, QStringLiteral("DELETE FROM suppliers WHERE id = ?"), {gone});
        Sql::exec(d, QStringLiteral("DELETE FROM products WHERE id = ?"), {removed});
    }

    // Gathers what the report builders read from. The last member makes a figures service anew at
    // each call and works on this shop's services, so the Shop has to outlive the sources.
    ReportSources sources() {
        AccountingService& a = shop.service();
        return ReportSources{a.reports(), a.partners(), a.returns(), a.cash().book(), a.cash().expenses(),
                             a.context().audit(), [&a] {
                                 DashboardFiguresService figures(a.context(), a.reports(), a.inventory());
                                 return figures.kpiSummary();
                             }};
    }

    QueryReportSpec read(ReportId id, const QDate& from, const QDate& to, const QString& partner) {
        // Reads by way of the catalogue's own builder, so the statements tested are those the
        // report itself runs. An id without a builder ends the whole run, since there would be
        // nothing to compare.
        const ReportCatalogue::Entry* entry = ReportCatalogue::find(id);
        if (!entry || !entry->build) {
            qFatal("no table report %d", int(id));
        }
        return ReportSpecBuilders::readTable(entry->build, sources(), ReportInputs{from, to, partner, {}, 0});
    }
};

// Every statement the read runs, with its plan.
QStringList plansOf(QSqlDatabase db, const QStringList& statements) {
    QStringList out;
    for (const QString& sql : statements) {
        QSqlQuery q(db);
        // A statement that can't be prepared or run leaves its error text in place of a plan. The
        // list keeps one entry for each statement, and the error turns up in the message of a
        // failed check.
        if (!q.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql)) {
            out << q.lastError().text();
            continue;
        }
        // The placeholders outside the statement's quoted texts.
        QString bare = sql;
        // A question mark inside quotes is text and takes no value: in COALESCE(p.name, '?') with
        // p.id = ? after it, only the second is counted. Qt refuses to run a statement given the
        // wrong number of values.
        bare.remove(QRegularExpression(QStringLiteral("'[^']*'")));
        for (int i = 0; i < int(bare.count(QLatin1Char('?'))); ++i) {
            // Any value will do, because EXPLAIN QUERY PLAN describes the statement without
            // running it.
            q.addBindValue(QStringLiteral("x"));
        }
        if (!q.exec()) {
            out << q.lastError().text();
            continue;
        }
        QStringList plan;
        while (q.next()) {
            // The fourth column holds the readable description of the step; the ones before it are
            // numbers that link the steps.
            plan << q.value(3).toString();
        }
        // The separator is the one readsComeFromTheIndexAlone splits on again, so the two must
        // change together.
        out << plan.join(QStringLiteral(" | "));
    }
    return out;
}

// The deferred totals by partner as the statement before read them: every
// invoice of the period stored as "deferred", each with its partner's name.
QList<ReportRow> deferredTotalsOfOldStatement(QSqlDatabase db, bool sales, const QDate& from, const QDate& to) {
    // A quote is left out of sales but counts for purchases, and a draft counts on both sides. The
    // fixture's quotes are all deferred, so using one rule for both sides would change the totals.
    const QString counted = sales ? QStringLiteral("COALESCE(i.invoiceStatus, 'posted') NOT IN ('voided', 'quote')")
                                  : QStringLiteral("COALESCE(i.invoiceStatus, 'posted') <> 'voided'");
    QList<ReportRow> out;
    // Dates are compared as text. A bare 2024-03-01 sorts before 2024-03-01T00:00:00.000, so the
    // first instant is inside, and the end gets its last millisecond added so that the whole last
    // day is too.
    for (const QVariantMap& r :
         Sql::rows(db,
                   QStringLiteral("SELECT COALESCE(pa.name, '?') AS partnerName, COUNT(*) AS n, COALESCE(SUM(i.total), "
                                  "0) AS deferredTotal FROM %1 i LEFT JOIN %2 pa ON pa.id = i.%3 AND pa.organizationId "
                                  "= i.organizationId AND pa.branchId = i.branchId WHERE i.organizationId = ? AND "
                                  "i.branchId = ? AND i.invoiceDate >= ? AND i.invoiceDate <= ? AND %4 AND "
                                  "i.paymentType = 'deferred' GROUP BY i.%3, pa.name ORDER BY deferredTotal DESC, "
                                  "partnerName")
                       .arg(sales ? "salesInvoices" : "purchaseInvoices", sales ? "customers" : "suppliers",
                            sales ? "customerId" : "supplierId", counted),
                   {CatalogTestScope::kOrg, CatalogTestScope::kBranch, from.toString(Qt::ISODate),
                    to.toString(Qt::ISODate) + QStringLiteral("T23:59:59.999")})) {
        // The keys are those cellsOf uses, since the two lists are compared cell by cell.
        out.append({{QStringLiteral("name"), r.value(QStringLiteral("partnerName"))},
                     {QStringLiteral("count"), r.value(QStringLiteral("n")).toLongLong()},
                     {QStringLiteral("total"), r.value(QStringLiteral("deferredTotal")).toDouble()}});
    }
    return out;
}

QList<ReportRow> cellsOf(const QList<PartnerDeferredTotalRow>& rows) {
    QList<ReportRow> out;
    for (const PartnerDeferredTotalRow& r : rows) {
        out.append({{QStringLiteral("name"), r.partnerName},
                    {QStringLiteral("count"), r.invoicesCount},
                    {QStringLiteral("total"), r.deferredTotal}});
    }
    return out;
}

// Rows in one order whatever order they came in, to compare them as sets.
QList<ReportRow> sortedRows(QList<ReportRow> rows) {
    // Sorted by the text of the whole row, so rows with equal totals land in the same place in
    // both lists. Two rows with the same text can swap without any difference. The list is a copy,
    // and the caller's keeps its order.
    std::sort(rows.begin(), rows.end(), [](const ReportRow& a, const ReportRow& b) {
        return ReportRowsMatch::text({a}) < ReportRowsMatch::text({b});
    });
    return rows;
}

// A supplier's products as the statement before read them: each line of
// the period joined to its product, grouped by product and name.
QList<ReportRow> supplierProductsOfOldStatement(QSqlDatabase db, const QString& supplier, const QDate& from,
                                                const QDate& to) {
    QList<ReportRow> out;
    for (const QVariantMap& r :
         Sql::rows(db,
                   QStringLiteral("SELECT it.productId, COALESCE(p.name, '?') AS productName, SUM(it.quantity) AS "
                                  "quantityPurchased, COALESCE(SUM(it.lineTotal), 0) AS lineTotal FROM "
                                  "purchaseInvoiceItems it JOIN purchaseInvoices pi ON pi.id = it.invoiceId LEFT JOIN "
                                  "products p ON p.id = it.productId WHERE pi.organizationId = ? AND pi.branchId = ? "
                                  "AND pi.supplierId = ? AND COALESCE(pi.invoiceStatus, 'posted') <> 'voided' AND "
                                  "pi.invoiceDate >= ? AND pi.invoiceDate <= ? GROUP BY it.productId, p.name ORDER BY "
                                  "productName"),
                   {CatalogTestScope::kOrg, CatalogTestScope::kBranch, supplier, from.toString(Qt::ISODate),
                    to.toString(Qt::ISODate) + QStringLiteral("T23:59:59.999")})) {
        // The quantity stays a QVariant, so a sum that is null remains null and isn't turned into
        // 0; the lines total is already made 0 by the statement.
        out.append({{QStringLiteral("id"), r.value(QStringLiteral("productId")).toString()},
                    {QStringLiteral("name"), r.value(QStringLiteral("productName")).toString()},
                    {QStringLiteral("quantity"), r.value(QStringLiteral("quantityPurchased"))},
                    {QStringLiteral("total"), r.value(QStringLiteral("lineTotal")).toDouble()}});
    }
    return out;
}

// The titles read through both sets of indexes. A supplier's opening balances are compared here,
// though readsComeFromTheIndexAlone has no row for them.
const QList<ReportId> kTitles{ReportId::CustomerInvoices,     ReportId::SupplierInvoices,
                              ReportId::SupplierInvoiceTotals, ReportId::SupplierProducts,
                              ReportId::SuppliersDeferred,     ReportId::SuppliersByPayment,
                              ReportId::Purchases,             ReportId::SupplierOpening,
                              ReportId::CustomersDeferred};

// Gives the partner a title asks for, or an empty string for titles over all partners. The id has
// to be one the catalogue knows, because the entry is used as found.
QString partnerOf(Shop& s, ReportId id) {
    const ReportCatalogue::Entry* entry = ReportCatalogue::find(id);
    if (entry->parameter == ReportCatalogue::Parameter::Customer) {
        return s.customer;
    }
    return entry->parameter == ReportCatalogue::Parameter::Supplier ? s.supplier : QString();
}
} // namespace

// Each test that needs data builds its own Shop, because narrowBack changes the indexes of the
// file for good and must not reach the next test.
class TstPartnerReportIndexes : public QObject {
    Q_OBJECT

private slots:
    void sameRowsAsThroughTheNarrowIndexes_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::newRow("month") << QDate(2024, 3, 1) << QDate(2024, 3, 31);
        // Holds the invoices at 00:00:00.000 on 1 March and must leave out those one millisecond
        // earlier.
        QTest::newRow("first day") << QDate(2024, 3, 1) << QDate(2024, 3, 1);
        // Holds the invoices at 23:59:59.999 on 31 March and must leave out those at midnight just
        // after.
        QTest::newRow("last day") << QDate(2024, 3, 31) << QDate(2024, 3, 31);
        // Begins on the very instant of the oldest invoices, 1 April 2023 at midnight, and spans a
        // full year to the end of March.
        QTest::newRow("year") << QDate(2023, 4, 1) << QDate(2024, 3, 31);
        // Takes in the instants just outside March, which the month's row leaves out.
        QTest::newRow("across months") << QDate(2024, 2, 29) << QDate(2024, 4, 1);
        QTest::newRow("nothing in it") << QDate(2025, 1, 1) << QDate(2025, 1, 31);
    }
    void sameRowsAsThroughTheNarrowIndexes() {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        Shop s;
        // Holds the result of every title until the indexes are changed, since both readings come
        // from the same file.
        QHash<int, QueryReportSpec> wide;
        for (ReportId id : kTitles) {
            wide.insert(int(id), s.read(id, from, to, partnerOf(s, id)));
        }
        // Invoices of one instant: their order is the statement's, not the plan's.
        QCOMPARE(wide[int(ReportId::CustomerInvoices)].rows.isEmpty(), from.year() == 2025);
        // Only now, after the last read through the wide indexes: from here on they are gone from
        // this file.
        narrowBack(s.shop.db());
        for (ReportId id : kTitles) {
            const QueryReportSpec narrow = s.read(id, from, to, partnerOf(s, id));
            const QueryReportSpec& w = wide[int(id)];
            // The rows are compared as they came, unsorted, so a change of order between the two
            // plans fails as well as a change of content.
            QVERIFY2(ReportRowsMatch::same(w.rows, narrow.rows),
                     qPrintable(ReportCatalogue::titleOf(id) + QStringLiteral("\n") + ReportRowsMatch::text(w.rows) +
                                QStringLiteral("\n--\n") + ReportRowsMatch::text(narrow.rows)));
            // Checked before the values, so that the narrow summary is known to be there when it
            // is read below.
            QCOMPARE(w.summary.has_value(), narrow.summary.has_value());
            if (w.summary) {
                QVERIFY(ReportRowsMatch::same({*w.summary}, {*narrow.summary}));
            }
        }
    }

    // The partners' deferred totals read from the deferred kind's index
    // give the rows the statement over every invoice of the period gave:
    // other spellings of deferred left out, deleted partners under "?";
    // equal totals by name.
    void deferredTotalsAsBefore_data() {
        QTest::addColumn<bool>("sales");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        // Both sides go through the same six periods, which makes twelve rows.
        for (const bool sales : {true, false}) {
            const char* side = sales ? "customers" : "suppliers";
            QTest::addRow("%s, month", side) << sales << QDate(2024, 3, 1) << QDate(2024, 3, 31);
            QTest::addRow("%s, first day", side) << sales << QDate(2024, 3, 1) << QDate(2024, 3, 1);
            QTest::addRow("%s, last day", side) << sales << QDate(2024, 3, 31) << QDate(2024, 3, 31);
            QTest::addRow("%s, year", side) << sales << QDate(2023, 4, 1) << QDate(2024, 3, 31);
            QTest::addRow("%s, across months", side) << sales << QDate(2024, 2, 29) << QDate(2024, 4, 1);
            QTest::addRow("%s, nothing in it", side) << sales << QDate(2025, 1, 1) << QDate(2025, 1, 31);
        }
    }
    void deferredTotalsAsBefore() {
        QFETCH(bool, sales);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        Shop s;
        ReportsService& reports = s.shop.service().reports();
        const QList<PartnerDeferredTotalRow> now = sales ? reports.deferredSalesTotalsByCustomerBetween(from, to)
                                                         : reports.deferredPurchasesTotalsBySupplierBetween(from, to);
        const QList<ReportRow> before = deferredTotalsOfOldStatement(s.shop.db(), sales, from, to);
        // Rows must be there in every period but the one in 2025. Without this, two empty lists
        // would count as equal and prove nothing.
        QCOMPARE(now.isEmpty(), from.year() == 2025);
        // Compared without regard to order, because the old statement doesn't settle the order of
        // partners with the same total and name. The order of the new rows is checked on its own
        // below.
        QVERIFY2(ReportRowsMatch::same(sortedRows(cellsOf(now)), sortedRows(before)),
                 qPrintable(ReportRowsMatch::text(cellsOf(now)) + QStringLiteral("\n--\n") +
                            ReportRowsMatch::text(before)));
        // Starts at the second row, so a list of one row or none has nothing to check.
        for (qsizetype i = 1; i < now.size(); ++i) {
            // Totals are compared in whole hundredths, so the tail of a binary sum can't decide
            // the order: 0.1 + 0.2 and 0.3 both become 30, and the name decides.
            const qint64 a = qRound64(now[i - 1].deferredTotal * 100);
            const qint64 b = qRound64(now[i].deferredTotal * 100);
            QVERIFY(a > b || (a == b && now[i - 1].partnerName <= now[i].partnerName));
        }
    }

    // A supplier's products summed before their names are read give the
    // rows the statement over every line joined to its product gave, in
    // the order of the names.
    void supplierProductsAsBefore_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        // The labels follow the numbers that supplierProductsAsBefore turns into suppliers: 0
        // busy, 1 other, 2 deleted.
        const char* const suppliers[] = {"busy", "other", "deleted"};
        // A row for the first day alone would break the check for emptiness: the other supplier's
        // one purchase of 1 March is n = 8, which is voided. On the last day it has n = 24, a
        // quote, and quotes count for purchases.
        for (int w = 0; w < 3; ++w) {
            QTest::addRow("%s, month", suppliers[w]) << w << QDate(2024, 3, 1) << QDate(2024, 3, 31);
            QTest::addRow("%s, last day", suppliers[w]) << w << QDate(2024, 3, 31) << QDate(2024, 3, 31);
            QTest::addRow("%s, year", suppliers[w]) << w << QDate(2023, 4, 1) << QDate(2024, 3, 31);
            QTest::addRow("%s, across months", suppliers[w]) << w << QDate(2024, 2, 29) << QDate(2024, 4, 1);
            QTest::addRow("%s, nothing in it", suppliers[w]) << w << QDate(2025, 1, 1) << QDate(2025, 1, 31);
        }
    }
    void supplierProductsAsBefore() {
        QFETCH(int, which);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        Shop s;
        const QString supplier = which == 0 ? s.supplier : which == 1 ? s.otherSupplier : s.gone;
        QList<ReportRow> now;
        for (const PartnerProductTotalRow& r :
             s.shop.service().partners().reports().supplierProductTotalsBetween(supplier, from, to)) {
            // A missing quantity becomes an empty QVariant and not 0, to match the null the old
            // statement gives.
            now.append({{QStringLiteral("id"), r.productId},
                        {QStringLiteral("name"), r.productName},
                        {QStringLiteral("quantity"), r.quantityPurchased ? QVariant(*r.quantityPurchased) : QVariant()},
                        {QStringLiteral("total"), r.lineTotal}});
        }
        const QList<ReportRow> before = supplierProductsOfOldStatement(s.shop.db(), supplier, from, to);
        QCOMPARE(now.isEmpty(), from.year() == 2025);
        QVERIFY2(ReportRowsMatch::same(sortedRows(now), sortedRows(before)),
                 qPrintable(ReportRowsMatch::text(now) + QStringLiteral("\n--\n") + ReportRowsMatch::text(before)));
        // The sorted comparison above says nothing of order, so the names are checked here. Equal
        // neighbours are allowed, and the deleted product's ? comes before Sugar and Tea.
        for (qsizetype i = 1; i < now.size(); ++i) {
            QVERIFY(ReportSql::value(now[i - 1], QStringLiteral("name")).toString() <=
                    ReportSql::value(now[i], QStringLiteral("name")).toString());
        }
    }

    // The deleted supplier's purchases still count, under no name; voided
    // ones and those of the day after do not.
    void supplierTotalsCountWhatTheyShould() {
        Shop s;
        const QueryReportSpec month = s.read(ReportId::SupplierInvoiceTotals, QDate(2024, 3, 1), QDate(2024, 3, 31),
                                             s.gone);
        // The report is one row of totals, not one row for each invoice.
        QCOMPARE(month.rows.size(), 1);
        // Days 2..5 of the fixture fall in March; of the statuses, null,
        // posted, quote and draft count for a purchase.
        double total = 0;
        int count = 0;
        // Counts exactly as the Shop's loops do, also over the days and statuses that are left
        // out, or the amounts would no longer belong to the same invoices.
        int n = 0;
        for (int day = 0; day < 7; ++day) {
            for (int status = 0; status < 5; ++status) {
                ++n;
                // Days 1 to 4 are n = 6 to 25, which add up to 310. The voided ones, 8, 13, 18 and
                // 23, take away 62, leaving 16 invoices and 9 * 248 = 2232.
                if (day >= 1 && day <= 4 && status != 2) {
                    total += 9.0 * n;
                    ++count;
                }
            }
        }
        const QList<ReportRow> expected{{{QStringLiteral("invoicesCount"), count}, {QStringLiteral("totalAmount"), total}}};
        QVERIFY2(ReportRowsMatch::same(month.rows, expected), qPrintable(ReportRowsMatch::text(month.rows)));
    }

    void readsComeFromTheIndexAlone_data() {
        QTest::addColumn<int>("title");
        // The supplier's opening balances come from the kept table of
        // invoices without items.
        QTest::newRow("a customer's invoices") << int(ReportId::CustomerInvoices);
        QTest::newRow("a supplier's invoices") << int(ReportId::SupplierInvoices);
        QTest::newRow("a supplier's invoice totals") << int(ReportId::SupplierInvoiceTotals);
        QTest::newRow("a supplier's products") << int(ReportId::SupplierProducts);
        QTest::newRow("suppliers' deferred") << int(ReportId::SuppliersDeferred);
        QTest::newRow("customers' deferred") << int(ReportId::CustomersDeferred);
        QTest::newRow("suppliers by payment") << int(ReportId::SuppliersByPayment);
        QTest::newRow("purchases") << int(ReportId::Purchases);
    }
    void readsComeFromTheIndexAlone() {
        QFETCH(int, title);
        const ReportId id = ReportId(title);
        Shop s;
        QSqlDatabase db = s.shop.db();
        // Gives the planner statistics of the filled shop before the report runs, so the plans
        // don't rest on its built-in guesses.
        Sql::exec(db, QStringLiteral("ANALYZE"));
        QStringList statements;
        {
            // The block limits the recording to the report's own read. The texts are copied out
            // before it ends, and the EXPLAIN statements that follow are not among them.
            SqliteWorkCount work(db);
            // The rows are of no interest here; the read is made for the statements it sends.
            s.read(id, QDate(2024, 3, 1), QDate(2024, 3, 31), partnerOf(s, id));
            statements = work.statementTexts();
        }
        const QStringList plans = plansOf(db, statements);
        int served = 0;
        for (const QString& plan : plans) {
            for (const QString& step : plan.split(QStringLiteral(" | "))) {
                for (const char* index : kServing) {
                    // The spaces on both sides make the whole name match, so an index whose name
                    // merely begins the same is not taken for it. A step reads like SEARCH pi
                    // USING COVERING INDEX idx_purchase_scope_report (organizationId=?).
                    if (step.contains(QStringLiteral(" ") + QLatin1String(index) + QStringLiteral(" "))) {
                        // With COVERING, SQLite takes every column it needs from the index.
                        // Without that word it goes on to look up each row in the table.
                        QVERIFY2(step.contains(QStringLiteral("COVERING INDEX")), qPrintable(plan));
                        ++served;
                    }
                }
                for (const QString& table : kTables) {
                    // Refuses a step that goes through one of these tables from end to end, even
                    // when it does so along an index.
                    QVERIFY2(!step.startsWith(QStringLiteral("SCAN ") + table), qPrintable(plan));
                }
            }
        }
        // Without this a report that used none of the listed indexes would pass, as there would
        // have been no step to check.
        QVERIFY2(served > 0, qPrintable(plans.join(QStringLiteral("\n"))));
        // A partner's invoices come in the index's order, unsorted.
        if (id == ReportId::CustomerInvoices || id == ReportId::SupplierInvoices) {
            for (const QString& plan : plans) {
                // SQLite names a temporary b-tree in the plan when it has to sort or group rows by
                // itself. Its absence shows that the rows already come in the order asked for.
                QVERIFY2(!plan.contains(QStringLiteral("TEMP B-TREE")), qPrintable(plan));
            }
        }
    }

    void anUpgradedFileGetsTheWiderIndexes() {
        TestAppData app;
        const QString path = app.path(QStringLiteral("store.db"));
        // QVERIFY returns without a value, so the lambda can't hand back the connection; the
        // blocks below fetch it by its name.
        const auto open = [&path](const QString& name) {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            const DatabaseOpenReport report = DatabaseService::openVersioned(db, path);
            QVERIFY(!report.blocksWork());
        };
        {
            // The first open creates the file with the present schema, which is then taken back to
            // the older state by hand.
            open(QStringLiteral("before"));
            QSqlDatabase db = QSqlDatabase::database(QStringLiteral("before"));
            narrowBack(db);
            Sql::exec(db, QStringLiteral("PRAGMA user_version = %1").arg(kVersionBefore));
            db.close();
        }
        // Outside the block, where the local QSqlDatabase is already gone. Removing a connection
        // while a copy of it lives makes Qt warn that it is still in use.
        QSqlDatabase::removeDatabase(QStringLiteral("before"));
        {
            // This open runs the upgrade; everything below looks at what it left in the file.
            open(QStringLiteral("after"));
            QSqlDatabase db = QSqlDatabase::database(QStringLiteral("after"));
            // The version has to reach the present one, past any steps that lie between.
            QCOMPARE(Sql::scalar(db, QStringLiteral("PRAGMA user_version"))->toInt(), DatabaseSchema::kVersion);
            QVERIFY(!hasIndex(db, QStringLiteral("idx_purchase_scope")));
            QVERIFY(!hasIndex(db, QStringLiteral("idx_purchase_invoice_items_invoice")));
            for (const char* wide : kWideOnly) {
                QVERIFY2(hasIndex(db, QLatin1String(wide)), wide);
            }
            for (const char* history : {"idx_salesInvoices_customer_history", "idx_purchaseInvoices_supplier_history"}) {
                // These names existed before the upgrade too, so finding the index would prove
                // nothing. Its definition is searched for two columns that the narrow form lacks.
                QVERIFY2(definitionOf(db, QLatin1String(history)).contains(QStringLiteral("total, paymentType")),
                         history);
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("after"));
    }
};

QTEST_MAIN(TstPartnerReportIndexes)
#include "tst_partner_report_indexes.moc"
