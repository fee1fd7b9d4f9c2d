// Creating, voiding and reading sales and purchase invoices on a real
// database: posting effects, numbering, credit limit, splits, overpayments,
// the void round trip and the print payload.
#include "banking/banking_service.h"
#include "core/domain_context.h"
#include "foundation/local_timestamp.h"
#include "foundation/service_exception.h"
#include "foundation/uuid_text.h"
#include "invoicing/invoice_amounts.h"
#include "invoicing/invoicing_service.h"
#include "l10n/app_locale_state.h"
#include "posting/invoice/invoice_posting_kind.h"
#include "posting/invoice/transaction_invoice_sync_service.h"
#include "posting/invoice/transaction_invoice_void_outbox.h"
#include "posting/posting_ids.h"
#include "storage/database_service.h"
#include "posting/transactions/transaction_walk_in_partners.h"
#include "settings/store_settings_store.h"
#include "storage/sql.h"
#include "support/outbox_payload_lists.h"
#include "support/catalog_test_scope.h"
#include "support/test_rows.h"
#include "support/sqlite_work_count.h"
#include "storage/schema/branch_totals_schema.h"

#include "support/side_of.h"

#include <sqlite3.h>

#include <QRandomGenerator>

#include <QtTest>
#include <cmath>

namespace {
// Rows the tests insert by hand carry the same organization and branch ids as the catalog scope,
// so that services and queries narrowed to one branch find them next to the rows the services
// write.
const QString kOrg = CatalogTestScope::kOrg;
const QString kBranch = CatalogTestScope::kBranch;

// Only product, quantity and unit price are set, and the other fields of InvoiceLineInput keep
// their defaults. A test that needs a unit label or an entry factor sets it on the returned line.
InvoiceLineInput line(const QString& product, double q, double p) {
    InvoiceLineInput l;
    l.productId = product;
    l.quantity = q;
    l.unitPrice = p;
    return l;
}

// One store per test: a catalog scope with two products of 10 units each, one customer and one
// supplier, plus shortcuts for writing invoices and reading their effects. The tests judge an
// operation by comparing state() or dump() before and after it. state() holds the figures that a
// void must bring back, and dump() holds the stored rows themselves, which an unchanged edit or a
// delete with restore must leave equal.
struct Shop {
    CatalogTestScope scope;
    // w2 stays empty until a test adds a second warehouse and stores its id here. Until then,
    // assigning it to an invoice is the same as giving a blank warehouse.
    QString p1, p2, customer, supplier, w2;

    Shop() {
        p1 = scope.addProduct(QStringLiteral("Tea"), {}, 10);
        p2 = scope.addProduct(QStringLiteral("Sugar"), {}, 10);
        // Both partners get a credit limit of 0, which counts as no limit, so sales on account to
        // this customer are not refused whatever their size. Tests of the limit add a partner of
        // their own with a limit above zero.
        customer = addPartner("customers", "C", 0);
        supplier = addPartner("suppliers", "S", 0);
    }
    InvoicingService& invoices() { return scope.service().invoicing(); }
    // The table name decides whether this makes a customer or a supplier. Only the partner row is
    // written and no ledger row, so the new partner's balance is 0 until a test inserts an opening
    // entry.
    QString addPartner(const char* table, const char* name, double limit) {
        const QString id = UuidText::v4();
        QSqlDatabase db = scope.db();
        TestRows::insert(db, table,
                         {{"id", id}, {"organizationId", kOrg}, {"branchId", kBranch}, {"name", name},
                          {"creditLimit", limit}, {"createdAt", "2026-01-01T00:00:00.000"}});
        return id;
    }
    // A query that finds no value gives an empty text, so an absent row and an empty column look
    // alike here. A test that must tell them apart needs a count as well.
    QString text(const QString& sql, const QVariantList& binds = {}) {
        QSqlDatabase db = scope.db();
        const auto v = Sql::scalar(db, sql, binds);
        return v ? v->toString() : QString();
    }
    // A missing value reads as 0.0, which means that a check against zero also passes when no row
    // matched.
    double scalar(const QString& sql, const QVariantList& binds = {}) {
        QSqlDatabase db = scope.db();
        const auto v = Sql::scalar(db, sql, binds);
        return v ? v->toDouble() : 0.0;
    }
    // Money coming in counts up, and any other transaction type counts down. A cash sale of 40
    // gives 40 and a purchase paid with 60 gives -60, so the figure goes below zero in a store
    // that has only bought.
    double cashBox() {
        return scalar("SELECT COALESCE(SUM(CASE WHEN transactionType = 'in' THEN amount ELSE -amount END), 0) "
                      "FROM cashTransactions");
    }
    // A positive customer balance is money the customer owes the store; after an overpayment kept
    // as credit it is negative. For a supplier, positive is what the store owes, and -26 means
    // that the supplier holds 26 of the store's money.
    double balance(const QString& kind, const QString& partner) {
        return scalar("SELECT COALESCE(SUM(amountSigned), 0) FROM partnerLedger WHERE partnerKind = ? AND partnerId = ?",
                      {kind, partner});
    }
    // The sum runs over all accounts, not just the partners. An invoice's posting writes rows that
    // cancel out, so the sum stays 0 after it. An opening entry inserted by a test has no counter
    // row and shifts the sum by its own amount.
    double ledgerSum() { return scalar("SELECT COALESCE(SUM(amountSigned), 0) FROM partnerLedger"); }
    // Stock per warehouse, cash box and both partners' balances as one text.
    QString state() {
        QStringList parts;
        QSqlDatabase db = scope.db();
        // Rows at zero are left out because a warehouse that an invoice has touched can keep a
        // stock row of 0 after the void. With such rows included, a complete round trip would
        // differ from the start, where the row did not exist yet.
        for (const auto& r : Sql::rows(db, "SELECT productId, warehouseId, qty FROM product_stock WHERE ABS(qty) > 1e-9 "
                                           "ORDER BY productId, warehouseId")) {
            parts << r.value("productId").toString().left(4) + "/" + QString::number(r.value("qty").toDouble(), 'g', 12);
        }
        // Twelve significant digits hide the rounding noise of added and subtracted amounts. Only
        // the shop's own customer and supplier are covered, so a test that sells to another
        // partner has to check that balance itself.
        parts << QString::number(cashBox(), 'g', 12) << QString::number(balance("customer", customer), 'g', 12)
              << QString::number(balance("supplier", supplier), 'g', 12);
        return parts.join('|');
    }
    // Without lines this gives the standard document of 3 at 10 and 2 at 5, which comes to 40, the
    // figure behind most expected amounts here. An empty list therefore cannot ask for an invoice
    // without lines; a test clears in.lines afterwards for that. An absent paid amount on a cash
    // document settles it in full.
    InvoiceCreateInput input(std::optional<QString> partner, const QString& type, std::optional<double> paid,
                             std::vector<InvoiceLineInput> lines = {}) {
        InvoiceCreateInput in;
        in.partnerId = std::move(partner);
        // The fixed date keeps the clock out of the invoice date, so two inputs built at different
        // moments are equal and an edit with the second one counts as unchanged.
        in.invoiceDate = QDateTime(QDate(2026, 3, 5), QTime(10, 0));
        in.lines = lines.empty() ? std::vector<InvoiceLineInput>{line(p1, 3, 10), line(p2, 2, 5)} : lines;
        in.paymentKind = PaymentKinds::fromStored(type);
        in.paidAmount = paid;
        return in;
    }
    qint64 count(const QString& sql, const QVariantList& binds = {}) { return scope.count(sql, binds); }
    // Every row an invoice can touch, as text, ids included; the stock as
    // quantities only (the stock writer stamps its own times).
    QString dump() {
        // Audit and outbox rows are not part of this text. Tests that claim nothing was written
        // count those two tables separately.
        QStringList out;
        QSqlDatabase db = scope.db();
        for (const char* table : {"salesInvoices", "purchaseInvoices", "salesInvoiceItems", "purchaseInvoiceItems",
                                  "stockMovements", "cashTransactions", "partnerLedger", "invoice_payment_splits"}) {
            QStringList rows;
            for (const QVariantMap& r : Sql::rows(db, QStringLiteral("SELECT * FROM ") + table)) {
                QStringList cells;
                // A QVariantMap runs in key order, so the cells of a row come out in the same
                // order each time. Null gets a marker of its own, which makes a column that turned
                // from null into an empty text show up as a difference.
                for (auto it = r.cbegin(); it != r.cend(); ++it) {
                    cells << it.key() + "=" + (it.value().isNull() ? QStringLiteral("<null>") : it.value().toString());
                }
                rows << cells.join(',');
            }
            // The query has no ORDER BY, and a restored row may sit at another place in its table.
            // Sorting makes the comparison depend on the content of the rows alone.
            rows.sort();
            out << QString::fromLatin1(table) + ":" + rows.join(';');
        }
        QStringList stock;
        // Unlike state(), this keeps rows with zero quantity and prints 17 significant digits,
        // enough to tell any two different doubles apart. A restore that left the stock off by a
        // rounding error would be seen here.
        for (const QVariantMap& r : Sql::rows(db, "SELECT productId, warehouseId, qty FROM product_stock")) {
            stock << r.value("productId").toString() + "/" + r.value("warehouseId").toString() + "/" +
                         QString::number(r.value("qty").toDouble(), 'g', 17);
        }
        for (const QVariantMap& r : Sql::rows(db, "SELECT id, stockQty, costPrice FROM products")) {
            stock << r.value("id").toString() + "=" + QString::number(r.value("stockQty").toDouble(), 'g', 17) + "@" +
                         r.value("costPrice").toString();
        }
        stock.sort();
        out << stock.join(';');
        return out.join('\n');
    }
    QString create(bool sale, const InvoiceCreateInput& in) {
        return sale ? invoices().createSale(in).invoiceId : invoices().createPurchase(in).invoiceId;
    }
    // The result tells whether the edit changed anything: false means that the stored invoice
    // already matched the input and nothing was written.
    bool edit(bool sale, const QString& id, const InvoiceCreateInput& in) {
        return sale ? invoices().updateSaleInvoice(id, in) : invoices().updatePurchaseInvoice(id, in);
    }
    // The returned record is what restore() needs to bring the invoice back; once the rows are
    // deleted, the test holds their content only in this record.
    InvoiceDeletionRecord remove(bool sale, const QString& id) {
        return sale ? invoices().deleteSaleInvoice(id) : invoices().deletePurchaseInvoice(id);
    }
    void restore(bool sale, const InvoiceDeletionRecord& r) {
        sale ? invoices().restoreDeletedSaleInvoice(r) : invoices().restoreDeletedPurchaseInvoice(r);
    }
    void voidIt(bool sale, const QString& id) {
        sale ? invoices().voidSaleInvoice(id) : invoices().voidPurchaseInvoice(id);
    }
    // The inner query returns one row per number used twice within an organization and branch, so
    // a count of 0 means no duplicates. Sales and purchases are checked apart because each has its
    // own sequence: sale 1 and purchase 1 may stand side by side.
    bool numbersUnique() {
        return count("SELECT COUNT(*) FROM (SELECT invoiceNumber FROM salesInvoices GROUP BY organizationId, branchId, "
                     "invoiceNumber HAVING COUNT(*) > 1)") == 0 &&
               count("SELECT COUNT(*) FROM (SELECT invoiceNumber FROM purchaseInvoices GROUP BY organizationId, "
                     "branchId, invoiceNumber HAVING COUNT(*) > 1)") == 0;
    }
    // A product's stockQty must equal the sum of its warehouse rows. The query counts the products
    // that break this, with COALESCE so that a product without warehouse rows is compared with 0
    // and not with null, which would let it slip through the WHERE. The tolerance of 1e-9 absorbs
    // rounding.
    bool stockSumsHold() {
        return count("SELECT COUNT(*) FROM products p WHERE ABS(p.stockQty - (SELECT COALESCE(SUM(qty), 0) FROM "
                     "product_stock s WHERE s.productId = p.id)) > 1e-9") == 0;
    }
};
} // namespace

// Qt Test runs the private slots as test functions, and a slot ending in _data supplies the rows
// for the slot of the same name. The tests build their shops inside the test function, so invoice
// numbers start at 1 and balances at 0 in each. The interface language is shared beyond a shop, so
// a test that changes it must set it back.
class TestInvoiceServices : public QObject {
    Q_OBJECT
private slots:
    // Follows one cash sale of 40 through the places it writes to: stock, cash box, ledger,
    // header, outbox and audit log. The customer's balance stays at 0 because the sale is paid in
    // full, and the ledger as a whole sums to 0 as well.
    void cashSalePostsEverythingOnce() {
        Shop shop;
        const QString id =
            shop.invoices().createSale(shop.input(shop.customer, "cash", std::nullopt)).invoiceId;
        // 10 in stock less the 3 sold leaves 7. The two movements counted below are one for each
        // line of the document.
        QCOMPARE(shop.scope.stockQty(shop.p1), 7.0);
        QVERIFY(shop.stockSumsHold());
        QCOMPARE(shop.count("SELECT COUNT(*) FROM stockMovements WHERE referenceType = 'sale' AND movementType = 'out' "
                            "AND referenceId = ?",
                            {id}),
                 qint64(2));
        QCOMPARE(shop.cashBox(), 40.0);
        QCOMPARE(shop.balance("customer", shop.customer), 0.0);
        QCOMPARE(shop.ledgerSum(), 0.0);
        const auto header = shop.invoices().invoiceHeaderById(id, DocumentSide::Sale);
        QCOMPARE(header->status, InvoiceStatus::Posted);
        // A stored draft stands at transactionVersion 0 and rowVersion 1, and posting raises both
        // by one. The void tests go on from here and expect a rowVersion of 3.
        QCOMPARE(header->transactionVersion, std::optional<qint64>(1));
        QCOMPARE(header->rowVersion, std::optional<qint64>(2));
        QCOMPARE(header->paidAmount, 40.0);
        QVERIFY(!shop.text("SELECT postedAt FROM salesInvoices WHERE id = ?", {id}).isEmpty());
        QCOMPARE(shop.count("SELECT COUNT(*) FROM sync_outbox WHERE entity_id = ? AND operation IN ('create', 'post')",
                            {id}),
                 qint64(2));
        QSqlDatabase db = shop.scope.db();
        const auto post = OrderedJson::parse(
            Sql::scalar(db, "SELECT payload_json FROM sync_outbox WHERE entity_id = ? AND operation = 'post'", {id})
                ->toString()
                .toStdString());
        // The payload carries the row version after posting, the same 2 the header shows, and not
        // the draft's 1.
        QCOMPARE(post["client_row_version"].get<int>(), 2);
        QCOMPARE(post["aggregate"]["header"]["status"].get<std::string>(), std::string("posted"));
        // The posting time in the payload must be the very text stored in the header. Taking the
        // clock a second time for the payload could give another millisecond and make the two
        // disagree.
        QCOMPARE(post["aggregate"]["header"]["posted_at"].get<std::string>(),
                 shop.text("SELECT postedAt FROM salesInvoices WHERE id = ?", {id}).toStdString());
        QCOMPARE(post["aggregate"]["cash"].size(), size_t(1));
        QCOMPARE(shop.count("SELECT COUNT(*) FROM auditLogs WHERE entityId = ?", {id}), qint64(1));
    }

    // A sale or purchase stored and posted at once writes its header once,
    // as posted, and reads neither its header nor its lines back.
    void headerWrittenOnceAndNotReadBack_data() {
        QTest::addColumn<bool>("sale");
        QTest::newRow("sale") << true;
        QTest::newRow("purchase") << false;
    }
    void headerWrittenOnceAndNotReadBack() {
        QFETCH(bool, sale);
        Shop shop;
        const QString table = sale ? QStringLiteral("salesInvoices") : QStringLiteral("purchaseInvoices");
        const QString items = sale ? QStringLiteral("salesInvoiceItems") : QStringLiteral("purchaseInvoiceItems");
        QStringList ran;
        QString id;
        {
            // The work counter watches the connection while the document is made. The statement
            // texts are copied out before the test reads the header, so the test's own queries
            // cannot be mistaken for the service's.
            SqliteWorkCount work(shop.scope.db());
            id = sale ? shop.invoices().createSale(shop.input(shop.customer, "cash", std::nullopt)).invoiceId
                      : shop.invoices().createPurchase(shop.input(std::nullopt, "cash", std::nullopt)).invoiceId;
            ran = work.statementTexts();
        }
        QStringList written;
        QStringList readBack;
        for (const QString& text : ran) {
            // simplified() folds line breaks and repeated blanks into single spaces, so a
            // statement laid out over several source lines can still be recognised by how it
            // begins.
            const QString flat = text.simplified();
            // The blank or quote after the table name makes the whole name match and not just its
            // beginning. An update is looked for with the name bare and quoted, since both are
            // valid spellings in SQLite.
            if (flat.startsWith(QStringLiteral("INSERT INTO ") + table + QLatin1Char(' ')) ||
                flat.startsWith(QStringLiteral("UPDATE ") + table + QLatin1Char(' ')) ||
                flat.startsWith(QStringLiteral("UPDATE \"") + table + QLatin1Char('"'))) {
                written << flat;
            }
            // A read of the lines is recognised by the start of its column list together with the
            // items table. Changing the order of columns in that query means changing this prefix
            // too, or the check finds nothing to look at.
            if (flat.startsWith(QStringLiteral("SELECT id, productId, quantity,")) && flat.contains(items)) {
                readBack << flat;
            }
        }
        // Exactly one write is expected, and it must be the insert: the header goes in as posted,
        // with no update after it. The versions below still read 1 and 2, the same as for a draft
        // that was posted in a second step.
        QCOMPARE(written.size(), 1);
        QVERIFY2(written.first().startsWith("INSERT"), qPrintable(written.join("\n")));
        QVERIFY2(readBack.isEmpty(), qPrintable(readBack.join("\n")));
        const auto header = shop.invoices().invoiceHeaderById(id, sale ? DocumentSide::Sale : DocumentSide::Purchase);
        QCOMPARE(header->status, InvoiceStatus::Posted);
        QCOMPARE(header->transactionVersion, std::optional<qint64>(1));
        QCOMPARE(header->rowVersion, std::optional<qint64>(2));
        QVERIFY(shop.stockSumsHold());
    }

    // After each document the shared connection holds no read: a statement
    // left running keeps the state it began in, and with it the log, which
    // then can never start again while sales come.
    void documentsLeaveNoReadOpen_data() {
        QTest::addColumn<QString>("step");
        for (const char* step : {"cash sale", "deferred sale", "refused sale", "purchase", "edit", "void", "read"}) {
            QTest::newRow(step) << QString::fromLatin1(step);
        }
    }

    void documentsLeaveNoReadOpen() {
        QFETCH(QString, step);
        Shop shop;
        // This first sale gives the edit, void and read steps an invoice to work on. The other
        // steps make a document of their own after it.
        const QString sold = shop.invoices().createSale(shop.input(shop.customer, "cash", std::nullopt)).invoiceId;
        if (step == QLatin1String("cash sale")) {
            shop.invoices().createSale(shop.input(std::nullopt, "cash", std::nullopt));
        } else if (step == QLatin1String("deferred sale")) {
            shop.invoices().createSale(shop.input(shop.customer, "deferred", 0.0));
        } else if (step == QLatin1String("refused sale")) {
            QVERIFY(!CatalogTestScope::refusal([&] {
                         shop.invoices().createSale(shop.input(QStringLiteral("no-such-customer"), "cash", std::nullopt));
                     }).isEmpty());
        } else if (step == QLatin1String("purchase")) {
            shop.invoices().createPurchase(shop.input(shop.supplier, "cash", std::nullopt));
        } else if (step == QLatin1String("edit")) {
            // The edit brings the document down to a single line, so it really rewrites lines,
            // stock and cash. An edit equal to the stored invoice would return false and fail
            // here.
            QVERIFY(shop.invoices().updateSaleInvoice(
                sold, shop.input(shop.customer, "cash", std::nullopt, {line(shop.p1, 1, 10)})));
        } else if (step == QLatin1String("void")) {
            shop.invoices().voidSaleInvoice(sold);
        } else {
            QVERIFY(shop.invoices().invoiceHeaderById(sold, DocumentSide::Sale).has_value());
            QCOMPARE(shop.invoices().invoiceDisplayNumber(sold, DocumentSide::Sale), QStringLiteral("0001"));
        }
        QSqlDatabase db = shop.scope.db();
        sqlite3* handle = Sql::sqliteHandle(db);
        QVERIFY(handle);
        // Without a schema name SQLite reports the highest transaction state over all attached
        // databases. NONE therefore says that neither a read nor a write transaction is open
        // anywhere on this connection.
        QCOMPARE(sqlite3_txn_state(handle, nullptr), SQLITE_TXN_NONE);
        QStringList running;
        // Walks all prepared statements of the connection. Prepared statements may stay around for
        // reuse; only one that has been stepped and neither finished nor reset counts as busy.
        // Collecting their SQL makes a failure name the query that was left open.
        for (sqlite3_stmt* st = sqlite3_next_stmt(handle, nullptr); st; st = sqlite3_next_stmt(handle, st)) {
            if (sqlite3_stmt_busy(st)) {
                running << QString::fromUtf8(sqlite3_sql(st));
            }
        }
        QVERIFY2(running.isEmpty(), qPrintable(running.join(QStringLiteral("\n"))));
    }

    // A sale to an unknown customer is refused only after its draft was stored, so the draft keeps
    // number 2 and the next sale gets 3. The purchase starts at 1, which shows that the two sides
    // do not share a sequence.
    void numbersFollowEachOtherAndFailedPostingsKeepTheirs() {
        Shop shop;
        const QString a =
            shop.invoices().createSale(shop.input(std::nullopt, "cash", std::nullopt)).invoiceId;
        const QString refused = CatalogTestScope::refusal(
            [&] { shop.invoices().createSale(shop.input(QStringLiteral("no-such-customer"), "cash", std::nullopt)).invoiceId; });
        QCOMPARE(refused, QStringLiteral("العميل غير موجود."));
        const QString b =
            shop.invoices().createSale(shop.input(std::nullopt, "cash", std::nullopt)).invoiceId;
        const QString p =
            shop.invoices().createPurchase(shop.input(std::nullopt, "cash", std::nullopt)).invoiceId;
        QCOMPARE(shop.invoices().invoiceDisplayNumber(a, DocumentSide::Sale), QStringLiteral("0001"));
        QCOMPARE(shop.invoices().invoiceDisplayNumber(b, DocumentSide::Sale), QStringLiteral("0003"));
        QCOMPARE(shop.invoices().invoiceDisplayNumber(p, DocumentSide::Purchase), QStringLiteral("0001"));
        // An unknown id gives a dash and not an error, so a caller can show the result as it is.
        QCOMPARE(shop.invoices().invoiceDisplayNumber(QStringLiteral("nope"), DocumentSide::Sale),
                 QStringLiteral("-"));
        // The refused one stays a draft with nothing posted for it, at the
        // draft's versions, and the kept figures leave it out as a draft.
        QCOMPARE(shop.count("SELECT COUNT(*) FROM salesInvoices WHERE invoiceStatus = 'draft' AND invoiceNumber = 2 "
                            "AND postedAt IS NULL AND transactionVersion = 0 AND rowVersion = 1"),
                 qint64(1));
        {
            QSqlDatabase db = shop.scope.db();
            QVERIFY(BranchTotalsSchema::disagreements(db).isEmpty());
        }
        // The join goes from the movements to the draft by its id. Zero means that the refusal
        // came before any stock moved for it, or that the movement was taken back.
        QCOMPARE(shop.count("SELECT COUNT(*) FROM stockMovements m JOIN salesInvoices s ON s.id = m.referenceId "
                            "WHERE s.invoiceStatus = 'draft'"),
                 qint64(0));
        // Walk-in sales use the organization's walk-in customer.
        QCOMPARE(shop.invoices().invoiceHeaderById(a, DocumentSide::Sale)->partnerId,
                 std::optional<QString>(TransactionWalkInPartners::walkInCustomerId(kOrg)));
    }

    // The messages carry figures after the code. paid_short gives the total and then the amount
    // paid. credit_limit_exceeded gives the limit, the room left and the amount going on account:
    // a limit of 50 with 30 already owed leaves 20, and the sale needs 40.
    void refusalsWriteNothing_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("paid");
        QTest::addColumn<QString>("message");
        QTest::newRow("cash paid short") << "cash" << 30.0 << "paid_short:40.0:30.0";
        QTest::newRow("card paid short") << "card" << 0.0 << "paid_short:40.0:0.0";
        QTest::newRow("deferred over limit") << "deferred" << 0.0 << "credit_limit_exceeded:50.0:20.0:40.0";
    }
    void refusalsWriteNothing() {
        QFETCH(QString, type);
        QFETCH(double, paid);
        Shop shop;
        const QString limited = shop.addPartner("customers", "L", 50);
        QSqlDatabase db = shop.scope.db();
        // The opening entry makes the customer owe 30 before the sale. It is inserted straight
        // into the ledger, without an invoice, so the count of sales invoices below still starts
        // at 0.
        TestRows::insert(db, "partnerLedger",
                         {{"id", "old"}, {"organizationId", kOrg}, {"branchId", kBranch}, {"partnerKind", "customer"},
                          {"partnerId", limited}, {"entryType", "opening"}, {"referenceType", "opening"},
                          {"referenceId", "x"}, {"amountSigned", 30.0}, {"entryDate", "2026-01-01T00:00:00.000"},
                          {"createdBy", "u"}});
        const QString before = shop.state();
        QTEST(CatalogTestScope::refusal([&] { shop.invoices().createSale(shop.input(limited, type, paid)).invoiceId; }),
              "message");
        QCOMPARE(shop.state(), before);
        // These refusals come before a draft is stored, so no row and no number is used up. This
        // differs from the sale to an unknown customer, which leaves a numbered draft behind.
        QCOMPARE(shop.count("SELECT COUNT(*) FROM salesInvoices"), qint64(0));
        // With the override the sale on account goes through.
        if (type == QLatin1String("deferred")) {
            auto in = shop.input(limited, type, paid);
            in.allowCreditLimitOverride = true;
            shop.invoices().createSale(in);
            // 30 owed before plus 40 for this sale gives 70, above the limit of 50. The override
            // lifts the check only; the amount is still booked in full on the customer's account.
            QCOMPARE(shop.balance("customer", limited), 70.0);
        }
    }

    // The customer's balance of 1000 stands exactly at the limit of 1000, so the test can probe
    // both sides of the boundary with very small amounts.
    void creditEvaluation() {
        Shop shop;
        const QString c = shop.addPartner("customers", "L", 1000);
        QSqlDatabase db = shop.scope.db();
        TestRows::insert(db, "partnerLedger",
                         {{"id", "o1"}, {"organizationId", kOrg}, {"branchId", kBranch}, {"partnerKind", "customer"},
                          {"partnerId", c}, {"entryType", "opening"}, {"referenceType", "opening"}, {"referenceId", "x"},
                          {"amountSigned", 1000.0}, {"entryDate", "2026-01-01T00:00:00.000"}, {"createdBy", "u"}});
        // Being at the limit and exceeding it are two separate answers. An extra 0.0000005 lies
        // within the rounding tolerance and does not exceed, while 0.01, the smallest step of an
        // amount with two decimals, does.
        auto s = shop.invoices().evaluateCustomerCreditForSale(c, std::nullopt, 0.0000005);
        QVERIFY(s && s->isAtOrOverLimit && !s->wouldExceed);
        QVERIFY(shop.invoices().evaluateCustomerCreditForSale(c, std::nullopt, 0.01)->wouldExceed);
        // A limit of 0 means that there is none: even 1e9 does not exceed it. Reading 0 as an
        // amount would block every sale on account to the customers who have no limit set.
        QVERIFY(!shop.invoices().evaluateCustomerCreditForSale(shop.customer, std::nullopt, 1e9)->wouldExceed);
        QVERIFY(!shop.invoices().evaluateCustomerCreditForSale(shop.customer, std::nullopt, 1)->remainingCredit);
        // A blank customer id gives no evaluation at all, so a caller has to test the result
        // before reading it.
        QVERIFY(!shop.invoices().evaluateCustomerCreditForSale(QStringLiteral("  "), std::nullopt, 1));
    }

    // The cash and customerBalance columns are the expected figures for a total of 40. Paying 50
    // with change handed back leaves 40 in the box and a balance of 0. Keeping the change puts 50
    // in the box and gives -10, a credit of the customer. A down payment of 15 leaves 25 owed.
    void overpaymentAndDownPayments_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("paid");
        QTest::addColumn<bool>("keepCredit");
        QTest::addColumn<double>("cash");
        QTest::addColumn<double>("customerBalance");
        QTest::newRow("change handed back") << "cash" << 50.0 << false << 40.0 << 0.0;
        QTest::newRow("change kept as credit") << "cash" << 50.0 << true << 50.0 << -10.0;
        QTest::newRow("deferred, nothing paid") << "deferred" << 0.0 << false << 0.0 << 40.0;
        QTest::newRow("deferred with down payment") << "deferred" << 15.0 << false << 15.0 << 25.0;
    }
    void overpaymentAndDownPayments() {
        QFETCH(QString, type);
        QFETCH(double, paid);
        QFETCH(bool, keepCredit);
        Shop shop;
        auto in = shop.input(shop.customer, type, paid);
        in.creditOverpayToCustomer = keepCredit;
        const QString id = shop.invoices().createSale(in).invoiceId;
        QTEST(shop.cashBox(), "cash");
        QTEST(shop.balance("customer", shop.customer), "customerBalance");
        QCOMPARE(shop.invoices().saleInvoiceHasOverpayCredit(id), keepCredit);
        // The open amount belongs to the invoice and not to the customer's account. The kept
        // credit makes the balance -10, yet the open amount is 0 and does not go negative.
        QCOMPARE(shop.invoices().saleInvoiceOpenReceivableAmount(id), type == "deferred" ? 40.0 - paid : 0.0);
    }

    void splitsAreStoredWithThePosting() {
        Shop shop;
        auto in = shop.input(shop.customer, "cash", std::nullopt);
        // The parts add up to the total: 20 + 5 + 15 = 40. The bank part of 0 is there to show
        // that empty parts are dropped before storing, which leaves three rows in the order given.
        in.paymentSplits = QList<InvoicePaymentSplitInput>{{PaymentKind::Cash, 20},
                                                           {PaymentKind::Wallet, 5},
                                                           {PaymentKind::Deferred, 15},
                                                           {PaymentKind::Bank, 0}};
        const QString id = shop.invoices().createSale(in).invoiceId;
        QCOMPARE(shop.invoices().listInvoicePaymentSplits(id, "sale"),
                 (QList<InvoicePaymentSplitInput>{
                     {PaymentKind::Cash, 20}, {PaymentKind::Wallet, 5}, {PaymentKind::Deferred, 15}}));
        // The rows count from 0, so three stored parts end at 2. A kept bank part would make this
        // 3.
        QCOMPARE(shop.count("SELECT MAX(lineOrder) FROM invoice_payment_splits WHERE invoiceId = ?", {id}), qint64(2));
        const auto header = shop.invoices().invoiceHeaderById(id, DocumentSide::Sale);
        // The input says cash, but the presence of splits makes the stored kind Split. The paid
        // amount is the sum of the parts that are not deferred, 20 + 5 = 25, and the deferred 15
        // becomes both the customer's balance and the open amount.
        QCOMPARE(header->paymentKind, PaymentKind::Split);
        QCOMPARE(header->paidAmount, 25.0);
        QCOMPARE(shop.balance("customer", shop.customer), 15.0);
        QCOMPARE(shop.invoices().saleInvoiceOpenReceivableAmount(id), 15.0);
        const InvoicePrintPayload payload = shop.invoices().invoiceForPrint(id, "sale");
        QCOMPARE(payload.paymentSplits.size(), 3);
    }

    void purchaseSetsCostAndOverpaymentStaysWithTheSupplier() {
        Shop shop;
        // The same product stands on two lines, at 5 and at 6. The total is 2 x 5 + 4 x 6 = 34,
        // and 60 is paid.
        auto in = shop.input(shop.supplier, "cash", 60.0, {line(shop.p1, 2, 5), line(shop.p1, 4, 6)});
        const QString id = shop.invoices().createPurchase(in).invoiceId;
        // The cost becomes 6, the price on the later line, and not the weighted average of 34 / 6,
        // about 5.67. The quantities of both lines are added to the stock: 10 + 2 + 4 = 16.
        QCOMPARE(shop.scalar("SELECT costPrice FROM products WHERE id = ?", {shop.p1}), 6.0);
        QCOMPARE(shop.scope.stockQty(shop.p1), 16.0);
        QCOMPARE(shop.cashBox(), -60.0);
        QCOMPARE(shop.balance("supplier", shop.supplier), -26.0); // the supplier owes the store the 26 over 34
        QCOMPARE(shop.ledgerSum(), 0.0); // the overpayment rows cancel out
        // The surplus of 26 sits on the supplier's account and does not make the invoice's open
        // amount negative; a fully paid purchase has nothing left to pay.
        QCOMPARE(shop.invoices().purchaseInvoiceOpenPayableAmount(id), 0.0);
    }

    // The split rows give a paid amount of 0 on a cash document, which would be refused as paid
    // short without splits. With splits, the parts of 25 and 15 decide what is paid and what stays
    // open.
    void voidPutsEverythingBack_data() {
        QTest::addColumn<bool>("sale");
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("paid");
        QTest::addColumn<bool>("keepCredit");
        QTest::addColumn<bool>("split");
        QTest::newRow("cash sale") << true << "cash" << 40.0 << false << false;
        QTest::newRow("overpaid sale, change back") << true << "cash" << 50.0 << false << false;
        QTest::newRow("overpaid sale, credit kept") << true << "cash" << 50.0 << true << false;
        QTest::newRow("deferred sale") << true << "deferred" << 0.0 << false << false;
        QTest::newRow("deferred sale, down payment") << true << "deferred" << 10.0 << false << false;
        QTest::newRow("split sale") << true << "cash" << 0.0 << false << true;
        QTest::newRow("cash purchase") << false << "cash" << 40.0 << false << false;
        QTest::newRow("overpaid purchase") << false << "cash" << 55.0 << false << false;
        QTest::newRow("deferred purchase, down payment") << false << "deferred" << 10.0 << false << false;
        QTest::newRow("split purchase") << false << "cash" << 0.0 << false << true;
    }
    // Compares the figures before the document with those after its void, for sales and purchases
    // and the ways of paying them. Stock comes from or goes to the second warehouse, so a void
    // that used the default warehouse would leave both of them wrong.
    void voidPutsEverythingBack() {
        QFETCH(bool, sale);
        QFETCH(QString, type);
        QFETCH(double, paid);
        QFETCH(bool, keepCredit);
        QFETCH(bool, split);
        Shop shop;
        shop.w2 = shop.scope.addWarehouse(QStringLiteral("W2"));
        const QString before = shop.state();
        auto in = shop.input(sale ? shop.customer : shop.supplier, type, paid);
        in.creditOverpayToCustomer = keepCredit;
        in.warehouseId = shop.w2;
        if (split) {
            in.paymentSplits =
                QList<InvoicePaymentSplitInput>{{PaymentKind::Cash, 25}, {PaymentKind::Deferred, 15}};
        }
        const QString id =
            sale ? shop.invoices().createSale(in).invoiceId : shop.invoices().createPurchase(in).invoiceId;
        // The document must first change something. Without this check, a create that posted
        // nothing would pass as a perfect round trip.
        QVERIFY(shop.state() != before);
        // W2 starts empty, so selling 3 from it brings it to -3: a sale is not held back by
        // missing stock. The void must bring the quantity back to 0.
        QCOMPARE(shop.scope.qty(shop.p1, shop.w2), sale ? -3.0 : 3.0);
        sale ? shop.invoices().voidSaleInvoice(id) : shop.invoices().voidPurchaseInvoice(id);
        QCOMPARE(shop.state(), before);
        QVERIFY(shop.stockSumsHold());
        QCOMPARE(shop.invoices().invoiceHeaderById(id, sideOf(sale))->status, InvoiceStatus::Voided);
        // The draft is version 1, the posting 2 and the void 3. The void also journals exactly one
        // row of its own.
        QCOMPARE(shop.invoices().invoiceHeaderById(id, sideOf(sale))->rowVersion, std::optional<qint64>(3));
        QCOMPARE(shop.count("SELECT COUNT(*) FROM sync_outbox WHERE entity_id = ? AND operation = 'void'", {id}),
                 qint64(1));
        // A second void is refused with a text saying that the invoice is already voided. If it
        // went through, stock and money would be reversed twice.
        QCOMPARE(CatalogTestScope::refusal([&] {
                     sale ? shop.invoices().voidSaleInvoice(id) : shop.invoices().voidPurchaseInvoice(id);
                 }),
                 QStringLiteral("الفاتورة ملغاة مسبقًا."));
        QVERIFY(sale ? shop.invoices().listRecentSalesInvoices(10).empty()
                     : shop.invoices().listRecentPurchaseInvoices(10).empty());
    }

    // Two reasons for refusing a void: the document was not posted, or goods were already returned
    // against it. Voiding an invoice with a return would give back the returned goods and money a
    // second time.
    void voidRefusesDraftsAndInvoicesWithReturns() {
        Shop shop;
        // The refusal is wanted here for the draft it leaves behind. It is the only row in
        // salesInvoices at this point, which is why the query below can take its id without a
        // condition.
        CatalogTestScope::refusal(
            [&] { shop.invoices().createSale(shop.input(QStringLiteral("ghost"), "cash", std::nullopt)).invoiceId; });
        QSqlDatabase db = shop.scope.db();
        const QString draft = Sql::scalar(db, "SELECT id FROM salesInvoices")->toString();
        QCOMPARE(CatalogTestScope::refusal([&] { shop.invoices().voidSaleInvoice(draft); }),
                 QStringLiteral("لا يمكن تعديل أو إلغاء إلا فاتورة مرحّلة."));
        const QString id =
            shop.invoices().createSale(shop.input(shop.customer, "cash", std::nullopt)).invoiceId;
        // The return row is written directly, so the return itself moves no stock or money in this
        // test. Its status matters: a posted return blocks the invoice.
        TestRows::insert(db, "salesReturns",
                         {{"id", "r1"}, {"organizationId", kOrg}, {"branchId", kBranch}, {"originalInvoiceId", id},
                          {"returnDate", "2026-03-06T00:00:00.000"}, {"total", 10.0}, {"refundPaymentType", "cash"},
                          {"createdBy", "u"}, {"returnStatus", "posted"}});
        const QString before = shop.state();
        QVERIFY(CatalogTestScope::refusal([&] { shop.invoices().voidSaleInvoice(id); }).contains("مرتجعات"));
        QCOMPARE(shop.state(), before);
    }

    // The wallet payment is attached to the invoice through the banking service after the sale was
    // posted. The void is given only the invoice id and still has to find that movement and take
    // it back.
    void voidTakesBackTheWalletMovement() {
        Shop shop;
        BankingService& banking = shop.scope.service().banking();
        const QString wallet =
            banking.upsertWallet(std::nullopt, "W", "W-1", std::nullopt, 0, std::nullopt, true);
        auto in = shop.input(shop.customer, "wallet", std::nullopt);
        // With the cash box movement switched off, the 40 appears in the wallet alone. Otherwise
        // the same payment would stand in the cash box as well as in the wallet.
        in.recordCashBoxMovement = false;
        const QString id = shop.invoices().createSale(in).invoiceId;
        InvoiceSettlementInput settle;
        settle.invoiceId = id;
        settle.side = DocumentSide::Sale;
        settle.paymentKind = PaymentKind::Wallet;
        settle.paidAmount = 40;
        settle.walletId = wallet;
        banking.attachInvoiceSettlement(settle);
        QCOMPARE(banking.walletBalance(wallet), 40.0);
        QCOMPARE(shop.cashBox(), 0.0);
        shop.invoices().voidSaleInvoice(id);
        QCOMPARE(banking.walletBalance(wallet), 0.0);
    }

    // An old invoice must still print after its product or warehouse is gone. Of the two lines,
    // the one whose product was deleted stays in the payload, without a product name and without
    // sale units.
    void printPayload() {
        Shop shop;
        const QString id =
            shop.invoices().createSale(shop.input(shop.customer, "cash", std::nullopt)).invoiceId;
        QSqlDatabase db = shop.scope.db();
        Sql::exec(db, "DELETE FROM products WHERE id = ?", {shop.p2});
        const InvoicePrintPayload payload = shop.invoices().invoiceForPrint(id, "sale");
        QCOMPARE(payload.items.size(), 2);
        QCOMPARE(payload.partnerName, std::optional<QString>("C"));
        QVERIFY(payload.warehouseName.has_value());
        QCOMPARE(payload.invoice.value("id").toString(), id);
        int missing = 0;
        for (const auto& item : payload.items) {
            if (!item.productName) {
                ++missing;
                QVERIFY(item.saleUnits.isEmpty());
            }
        }
        QCOMPARE(missing, 1);
        // The keys come sorted because QVariantMap orders them. The list is complete, so a field
        // added to the payload or renamed has to be changed here as well.
        QCOMPARE(payload.toVariantMap().keys(),
                 (QStringList{"invoice", "items", "partnerName", "paymentSplits", "type", "warehouseName"}));
        // A blank warehouse prints the branch's default one; an unknown one none.
        Sql::exec(db, "UPDATE salesInvoices SET warehouseId = NULL WHERE id = ?", {id});
        QVERIFY(shop.invoices().invoiceForPrint(id, "sale").warehouseName.has_value());
        Sql::exec(db, "UPDATE salesInvoices SET warehouseId = 'gone' WHERE id = ?", {id});
        QVERIFY(!shop.invoices().invoiceForPrint(id, "sale").warehouseName.has_value());
        QCOMPARE(CatalogTestScope::refusal([&] { shop.invoices().invoiceForPrint(QStringLiteral("x"), "sale"); }),
                 QStringLiteral("لم يتم العثور على الفاتورة."));
    }

    // Random create/void sequences: stock sums hold after every step, the
    // ledger of every posting balances, and voiding everything brings stock,
    // cash box and partner balances back to where they started.
    void randomSequencesKeepTheBooks() {
        // Fixed seeds make a run repeatable, so a failure can be followed again with the same
        // sequence of documents. The failure text names the seed.
        for (quint32 seed : {1u, 7u, 42u}) {
            Shop shop;
            shop.w2 = shop.scope.addWarehouse(QStringLiteral("W2"));
            QRandomGenerator rng(seed);
            const QString start = shop.state();
            // Holds the documents not yet voided, with their side, since a void needs to know
            // whether to call the sale or the purchase function.
            std::vector<std::pair<QString, bool>> live;
            const QStringList types{"cash", "card", "bank", "deferred", "check"};
            for (int step = 0; step < 30; ++step) {
                const bool sale = rng.bounded(2) == 0;
                if (!live.empty() && rng.bounded(4) == 0) {
                    // The pair is copied and not bound by reference, because the element is erased
                    // two lines below and the id is still needed to find it.
                    const auto [id, isSale] = live[rng.bounded(int(live.size()))];
                    isSale ? shop.invoices().voidSaleInvoice(id) : shop.invoices().voidPurchaseInvoice(id);
                    live.erase(std::find(live.begin(), live.end(), std::make_pair(id, isSale)));
                } else {
                    const QString type = types[rng.bounded(types.size())];
                    const double q = 1 + rng.bounded(5);
                    // Quantities are whole numbers from 1 to 5 at a price of 2.5, so the totals
                    // are exact in binary and the books can return to the start without rounding
                    // drift.
                    const double total = q * 2.5;
                    const bool deferred = type == "deferred";
                    // The payment is chosen so that it is not refused. A deferred document pays 0
                    // to 2, less than the smallest total of 2.5, and the other kinds pay the total
                    // plus 0 to 2, which also brings in overpayments.
                    const double paid = deferred ? rng.bounded(3) * 1.0 : total + rng.bounded(3);
                    auto in = shop.input(sale ? shop.customer : shop.supplier, type, paid,
                                         {line(rng.bounded(2) ? shop.p1 : shop.p2, q, 2.5)});
                    in.creditOverpayToCustomer = rng.bounded(2) == 0;
                    in.warehouseId = rng.bounded(2) ? shop.w2 : QString();
                    if (rng.bounded(5) == 0) {
                        // One cash unit and the rest deferred add up to the total. The smallest
                        // total of 2.5 leaves 1.5 deferred, so both parts stay above zero.
                        in.paymentSplits = QList<InvoicePaymentSplitInput>{
                            {PaymentKind::Cash, 1}, {PaymentKind::Deferred, total - 1}};
                    }
                    const QString id = sale ? shop.invoices().createSale(in).invoiceId
                                            : shop.invoices().createPurchase(in).invoiceId;
                    live.emplace_back(id, sale);
                }
                QVERIFY2(shop.stockSumsHold(), qPrintable(QString::number(seed)));
            }
            // Voiding what remains, in the order it was created, must end at the starting figures.
            // The earlier voids hit documents in random order, so this also shows that the order
            // of voids does not matter.
            for (const auto& [id, isSale] : live) {
                isSale ? shop.invoices().voidSaleInvoice(id) : shop.invoices().voidPurchaseInvoice(id);
            }
            QCOMPARE(shop.state(), start);
        }
    }

    // ---- Editing ----

    // Editing A into B leaves stock, cash box and balances exactly as
    // creating B directly would have, and the rows say what the edit did.
    void editEndsWhereCreatingTheNewVersionWould_data() {
        // A paid amount of -1 stands for no amount given, since a table column cannot easily hold
        // an absent value. The test turns it back into an empty optional. toQty is the new
        // quantity of the first product; the second stays at 2 units of 5.
        QTest::addColumn<bool>("sale");
        QTest::addColumn<QString>("fromType");
        QTest::addColumn<double>("fromPaid");
        QTest::addColumn<QString>("toType");
        QTest::addColumn<double>("toPaid");
        QTest::addColumn<double>("toQty");
        QTest::addColumn<bool>("toSplits");
        QTest::addColumn<bool>("cashBox");
        QTest::addColumn<bool>("keepCredit");
        QTest::newRow("cash 3 -> 5 units") << true << "cash" << -1.0 << "cash" << -1.0 << 5.0 << false << true << false;
        QTest::newRow("deferred -> cash") << true << "deferred" << 0.0 << "cash" << -1.0 << 3.0 << false << true << false;
        QTest::newRow("cash -> deferred") << true << "cash" << -1.0 << "deferred" << 0.0 << 3.0 << false << true << false;
        QTest::newRow("cash -> split") << true << "cash" << -1.0 << "cash" << 0.0 << 3.0 << true << true << false;
        QTest::newRow("split, cash box off") << true << "cash" << -1.0 << "cash" << 0.0 << 3.0 << true << false << false;
        QTest::newRow("overpaid, credit kept") << true << "cash" << -1.0 << "cash" << 50.0 << 3.0 << false << true
                                               << true;
        QTest::newRow("down payment -> more") << true << "deferred" << 5.0 << "deferred" << 12.0 << 4.0 << false
                                              << true << false;
        QTest::newRow("purchase 3 -> 1 deferred") << false << "cash" << -1.0 << "deferred" << 0.0 << 1.0 << false
                                                  << true << false;
        QTest::newRow("purchase overpaid") << false << "deferred" << 0.0 << "cash" << 70.0 << 3.0 << false << true
                                           << false;
        QTest::newRow("purchase split") << false << "cash" << -1.0 << "cash" << 0.0 << 2.0 << true << true << false;
    }
    // Builds the target document in a fresh shop for the expected figures, then reaches it in
    // another shop by creating the old version and editing it. Anything the edit forgets to take
    // back, or books twice, shows as a difference between the two lists.
    void editEndsWhereCreatingTheNewVersionWould() {
        QFETCH(bool, sale);
        QFETCH(QString, fromType);
        QFETCH(double, fromPaid);
        QFETCH(QString, toType);
        QFETCH(double, toPaid);
        QFETCH(double, toQty);
        QFETCH(bool, toSplits);
        QFETCH(bool, cashBox);
        QFETCH(bool, keepCredit);
        const auto paid = [](double v) { return v < 0 ? std::optional<double>() : std::optional<double>(v); };
        // The input is built for the shop it is given, because product and partner ids differ
        // between the two shops. Apart from those ids the two documents are equal.
        const auto target = [&](Shop& shop) {
            auto in = shop.input(sale ? shop.customer : shop.supplier, toType, paid(toPaid),
                                 {line(shop.p1, toQty, 10), line(shop.p2, 2, 5)});
            in.recordCashBoxMovement = cashBox;
            in.creditOverpayToCustomer = keepCredit;
            if (toSplits) {
                // The new total is the first line at 10 each plus 10 for the second line. Three
                // units give 40, split into 25 cash and 15 deferred; two units give 30, split into
                // 15 and 15.
                const double total = toQty * 10 + 10;
                in.paymentSplits = QList<InvoicePaymentSplitInput>{{PaymentKind::Cash, total - 15},
                                                                   {PaymentKind::Deferred, 15}};
            }
            return in;
        };
        // Figures and header as the shop ends; the two shops' products and
        // partners differ by id.
        const auto figures = [&](Shop& shop, const QString& id) {
            QStringList out{QString::number(shop.scope.stockQty(shop.p1)), QString::number(shop.scope.stockQty(shop.p2)),
                            QString::number(shop.cashBox(), 'g', 17),
                            QString::number(shop.balance("customer", shop.customer), 'g', 17),
                            QString::number(shop.balance("supplier", shop.supplier), 'g', 17),
                            QString::number(shop.ledgerSum(), 'g', 17)};
            const auto header = shop.invoices().invoiceHeaderById(id, sideOf(sale));
            out << QString::number(header->total, 'g', 17) << QString::number(header->lineSubtotal, 'g', 17)
                << QString::number(header->paidAmount, 'g', 17) << PaymentKinds::toStored(header->paymentKind)
                << QString::number(int(header->status));
            return out;
        };
        QStringList expected;
        {
            // The block ends the life of this shop before the second one is made. Only the texts
            // in expected outlive it, which is why the figures are kept without ids.
            Shop direct;
            expected = figures(direct, direct.create(sale, target(direct)));
        }
        Shop shop;
        const QString id = shop.create(sale, shop.input(sale ? shop.customer : shop.supplier, fromType, paid(fromPaid)));
        QVERIFY(shop.edit(sale, id, target(shop)));
        QCOMPARE(figures(shop, id), expected);
        QVERIFY(shop.stockSumsHold());
        // Still two movements, one for each line: the edit leaves no trail of reversals next to
        // the new ones. A reversal that was kept would raise this count and distort the sum of
        // quantities checked next.
        QCOMPARE(shop.count("SELECT COUNT(*) FROM stockMovements WHERE referenceId = ?", {id}), qint64(2));
        QCOMPARE(shop.scalar("SELECT SUM(quantity) FROM stockMovements WHERE referenceId = ? AND productId = ?",
                             {id, shop.p1}),
                 toQty);
        QCOMPARE(shop.count("SELECT COUNT(*) FROM invoice_payment_splits WHERE invoiceId = ?", {id}),
                 qint64(toSplits ? 2 : 0));
        const auto header = shop.invoices().invoiceHeaderById(id, sideOf(sale));
        // The edited invoice keeps its number, and rowVersion stays at 2, the value from posting.
        // An edit therefore cannot be detected by watching that version.
        QCOMPARE(header->invoiceNumber, std::optional<qint64>(1));
        QCOMPARE(header->rowVersion, std::optional<qint64>(2));
        // The partner row of an edit says so.
        const double owed = shop.balance(sale ? "customer" : "supplier", sale ? shop.customer : shop.supplier);
        // Checked only where the old version was paid in cash and the new one leaves something
        // open, so that the partner row comes from the edit. With a kept credit the balance is
        // below zero, and the check is passed over.
        if (owed > 1e-9 && fromType == QLatin1String("cash")) {
            QSqlDatabase db = shop.scope.db();
            const QString notes = Sql::scalar(db, "SELECT notes FROM partnerLedger WHERE referenceId = ? AND partnerId = ?",
                                              {id, sale ? shop.customer : shop.supplier})
                                      ->toString();
            // The note carries an Arabic suffix meaning "after the edit". The word before it
            // depends on the payment: "remaining" for the open part of a split, "on account" for a
            // deferred document.
            QVERIFY2(notes.contains(QStringLiteral("(بعد التعديل)")), qPrintable(notes));
            QVERIFY(notes.contains(toSplits ? QStringLiteral("متبقي") : QStringLiteral("آجل")));
        }
        QCOMPARE(shop.count("SELECT COUNT(*) FROM auditLogs WHERE entityId = ? AND action = 'update'", {id}), qint64(1));
    }

    // Saving an invoice again as it is writes nothing at all.
    void unchangedEditChangesNothing_data() {
        // The amounts match a total of 52: the standard 40 plus 24 pieces at 0.5. Paying 52 is
        // exact, 55 leaves 3 over, and the split parts are 30 + 2 + 20.
        QTest::addColumn<bool>("sale");
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("paid");
        QTest::addColumn<bool>("splits");
        QTest::addColumn<bool>("keepCredit");
        QTest::newRow("cash sale") << true << "cash" << 52.0 << false << false;
        QTest::newRow("deferred sale, down payment") << true << "deferred" << 10.0 << false << false;
        QTest::newRow("split sale") << true << "cash" << 0.0 << true << false;
        QTest::newRow("overpaid sale, credit kept") << true << "cash" << 55.0 << false << true;
        QTest::newRow("overpaid sale, change back") << true << "cash" << 55.0 << false << false;
        QTest::newRow("overpaid purchase") << false << "cash" << 55.0 << false << false;
        QTest::newRow("split purchase") << false << "cash" << 0.0 << true << false;
    }
    // Saves the same input again and expects false, equal rows and no new audit or outbox entries.
    // The rows vary in payment because an edit has to recognise the stored form of each, for
    // example change that was handed back, as what the input asks for.
    void unchangedEditChangesNothing() {
        QFETCH(bool, sale);
        QFETCH(QString, type);
        QFETCH(double, paid);
        QFETCH(bool, splits);
        QFETCH(bool, keepCredit);
        Shop shop;
        shop.w2 = shop.scope.addWarehouse(QStringLiteral("W2"));
        auto in = shop.input(sale ? shop.customer : shop.supplier, type, paid);
        in.creditOverpayToCustomer = keepCredit;
        in.warehouseId = shop.w2;
        // The quantity is in pieces and the factor tells how many go into the unit shown: 24
        // pieces at a factor of 12 are 2 boxes. The product already stands on another line of this
        // document, so lines cannot be matched by product alone.
        InvoiceLineInput boxes = line(shop.p2, 24, 0.5);
        boxes.unitLabel = QStringLiteral("Box");
        boxes.entryFactor = 12;
        in.lines.push_back(boxes);
        if (splits) {
            in.paymentSplits = QList<InvoicePaymentSplitInput>{
                {PaymentKind::Cash, 30}, {PaymentKind::Wallet, 2}, {PaymentKind::Deferred, 20}};
        }
        const QString id = shop.create(sale, in);
        const QString before = shop.dump();
        const qint64 audits = shop.count("SELECT COUNT(*) FROM auditLogs");
        const qint64 outbox = shop.count("SELECT COUNT(*) FROM sync_outbox");
        // A blank warehouse keeps the stored one.
        in.warehouseId.reset();
        QVERIFY(!shop.edit(sale, id, in));
        QCOMPARE(shop.dump(), before);
        QCOMPARE(shop.count("SELECT COUNT(*) FROM auditLogs"), audits);
        QCOMPARE(shop.count("SELECT COUNT(*) FROM sync_outbox"), outbox);
        // Only the notes change: the header alone is written.
        in.notes = QStringLiteral("late delivery");
        // A change in the notes is enough for the edit to return true. The outbox count stays as
        // it was, as edits journal no document.
        QVERIFY(shop.edit(sale, id, in));
        QCOMPARE(shop.invoices().invoiceHeaderById(id, sideOf(sale))->notes, QStringLiteral("late delivery"));
        QCOMPARE(shop.count("SELECT COUNT(*) FROM sync_outbox"), outbox);
        // The unit name and factor must still be on the line after the edit; losing them would
        // show 24 pieces where the customer bought 2 boxes.
        QCOMPARE(shop.count(QStringLiteral("SELECT COUNT(*) FROM ") + (sale ? "salesInvoiceItems" : "purchaseInvoiceItems") +
                                " WHERE invoiceId = ? AND entryUnitName = 'Box' AND toBaseFactor = 12",
                            {id}),
                 qint64(1));
    }

    // A split paid partly by card puts only the parts the store's rule
    // sends to the cash box there, on creating and editing alike.
    void splitCashBoxFollowsTheRule() {
        Shop shop;
        auto in = shop.input(shop.customer, "cash", std::nullopt);
        in.paymentSplits = QList<InvoicePaymentSplitInput>{
            {PaymentKind::Cash, 25}, {PaymentKind::Wallet, 5}, {PaymentKind::Deferred, 10}};
        // The rule is asked for each payment kind and lets only cash into the box. Of 25 cash, 5
        // wallet and 10 deferred, the box gets 25, while the customer owes 10 whatever the rule
        // says.
        in.cashBoxRule = [](PaymentKind kind) { return kind == PaymentKind::Cash; };
        const QString id = shop.invoices().createSale(in).invoiceId;
        QCOMPARE(shop.cashBox(), 25.0);
        QCOMPARE(shop.balance("customer", shop.customer), 10.0);
        // The same input with the same rule is no change. Removing the rule alone is one: both
        // paid parts then go to the box, 25 + 5 = 30, although lines and payments are equal.
        QVERIFY(!shop.invoices().updateSaleInvoice(id, in));
        in.cashBoxRule = nullptr;
        QVERIFY(shop.invoices().updateSaleInvoice(id, in));
        QCOMPARE(shop.cashBox(), 30.0);
        in.recordCashBoxMovement = false;
        QVERIFY(shop.invoices().updateSaleInvoice(id, in));
        // Switching the movement off takes the earlier cash row away and leaves the box at 0. What
        // the customer owes does not depend on the box and stays at 10.
        QCOMPARE(shop.cashBox(), 0.0);
        QCOMPARE(shop.balance("customer", shop.customer), 10.0);
        shop.invoices().voidSaleInvoice(id);
        QCOMPARE(shop.balance("customer", shop.customer), 0.0);
    }

    // The store's cash-box rule holds for the sale after it changed, by the
    // settings screen's write or by a rewrite of the file outside the
    // program, also when the file's preferences were kept from before.
    void cashBoxRuleChangeHoldsForTheNextSale_data() {
        QTest::addColumn<bool>("outside");
        QTest::newRow("changed by the program") << false;
        QTest::newRow("file rewritten outside") << true;
    }
    // Makes three bank sales of 40 with the rule on, off and on again. The box shows 40, 40 and
    // 80, so the middle sale must have seen the new rule and not the preferences kept from the
    // first.
    void cashBoxRuleChangeHoldsForTheNextSale() {
        QFETCH(bool, outside);
        Shop shop;
        StoreSettingsStore store;
        // Writes through the settings store, as the program does. The value is captured by copy,
        // so the patch function does not depend on this call's parameter.
        const auto boxBank = [&](bool boxed) {
            store.patchStoreUiPreferences(
                [boxed](const StoreUiPreferences& p) { return p.copyWith({.postBankPaymentsToCashBox = boxed}); });
        };
        // Lain unchanged for an hour: its preferences are kept in memory.
        const auto setBack = [&] {
            QFile file(store.path());
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        };
        boxBank(true);
        setBack();
        shop.invoices().createSale(shop.input(shop.customer, "bank", std::nullopt));
        QCOMPARE(shop.cashBox(), 40.0);
        if (outside) {
            QFile file(store.path());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QByteArray text = file.readAll();
            file.close();
            // The exact text must be found first. Otherwise the replacement would change nothing,
            // and the test would fail later at the cash box for a reason that is hard to see.
            QVERIFY(text.contains("\"postBankPaymentsToCashBox\": true,"));
            text.replace("\"postBankPaymentsToCashBox\": true,", "\"postBankPaymentsToCashBox\": false,");
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(text);
            file.close();
            // The rewritten file is dated an hour back as well, so the change has to be noticed
            // even though the file does not look recent. Its length differs by one byte, as
            // "false" is longer than "true".
            setBack();
        } else {
            boxBank(false);
        }
        shop.invoices().createSale(shop.input(shop.customer, "bank", std::nullopt));
        QCOMPARE(shop.cashBox(), 40.0);
        boxBank(true);
        shop.invoices().createSale(shop.input(shop.customer, "bank", std::nullopt));
        QCOMPARE(shop.cashBox(), 80.0);
    }

    void editMovesStockFromTheWarehouseItCameFrom() {
        Shop shop;
        shop.w2 = shop.scope.addWarehouse(QStringLiteral("W2"));
        QSqlDatabase db = shop.scope.db();
        const QString main = Sql::scalar(db, "SELECT id FROM warehouses WHERE isDefault = 1")->toString();
        // A single line of 3 is sold from W2. The default warehouse is measured after this sale,
        // which did not touch it, so mainBefore is its undisturbed quantity.
        auto in = shop.input(shop.customer, "cash", std::nullopt, {line(shop.p1, 3, 10)});
        in.warehouseId = shop.w2;
        const QString id = shop.invoices().createSale(in).invoiceId;
        const double mainBefore = shop.scope.qty(shop.p1, main);
        // Only the warehouse changes: the same 3 move from W2 to the default.
        in.warehouseId = main;
        QVERIFY(shop.invoices().updateSaleInvoice(id, in));
        QCOMPARE(shop.scope.qty(shop.p1, shop.w2), 0.0);
        QCOMPARE(shop.scope.qty(shop.p1, main), mainBefore - 3);
        // The quantity goes from 3 to 4 in the same warehouse. Taking off the full 4 without first
        // giving back the 3 would end at mainBefore - 7.
        in.lines = {line(shop.p1, 4, 10)};
        QVERIFY(shop.invoices().updateSaleInvoice(id, in));
        QCOMPARE(shop.scope.qty(shop.p1, shop.w2), 0.0);
        QCOMPARE(shop.scope.qty(shop.p1, main), mainBefore - 4);
        QCOMPARE(shop.invoices().invoiceHeaderById(id, DocumentSide::Sale)->warehouseId, std::optional<QString>(main));
        // The void then gives the 4 back to the default warehouse.
        shop.invoices().voidSaleInvoice(id);
        QCOMPARE(shop.scope.qty(shop.p1, main), mainBefore);
        QCOMPARE(shop.scope.qty(shop.p1, shop.w2), 0.0);
    }

    // The purchase goes from 10 units at 4 to 8 units at 5. Stock must fall from 20 to 18, which
    // is 10 + 8, and the cost must follow the new price of 5.
    void purchaseEditSetsCostAndStock() {
        Shop shop;
        const QString id =
            shop.invoices()
                .createPurchase(shop.input(shop.supplier, "cash", std::nullopt, {line(shop.p1, 10, 4)}))
                .invoiceId;
        QCOMPARE(shop.scope.stockQty(shop.p1), 20.0);
        QVERIFY(shop.invoices().updatePurchaseInvoice(
            id, shop.input(shop.supplier, "cash", std::nullopt, {line(shop.p1, 8, 5)})));
        QCOMPARE(shop.scope.stockQty(shop.p1), 18.0);
        QCOMPARE(shop.scalar("SELECT costPrice FROM products WHERE id = ?", {shop.p1}), 5.0);
        // Both versions cost 40, so the box must read -40. A payment left over from the first
        // version would make it -80.
        QCOMPARE(shop.cashBox(), -40.0);
    }

    void editRefusals() {
        Shop shop;
        const QString limited = shop.addPartner("customers", "L", 100);
        QSqlDatabase db = shop.scope.db();
        TestRows::insert(db, "partnerLedger",
                         {{"id", "o1"}, {"organizationId", kOrg}, {"branchId", kBranch}, {"partnerKind", "customer"},
                          {"partnerId", limited}, {"entryType", "opening"}, {"referenceType", "opening"},
                          {"referenceId", "x"}, {"amountSigned", 50.0}, {"entryDate", "2026-01-01T00:00:00.000"},
                          {"createdBy", "u"}});
        // 50 opening + 40 on this invoice; raised to 50 the account stands at
        // exactly the limit once the invoice's own 40 is left out.
        const QString id = shop.invoices().createSale(shop.input(limited, "deferred", 0.0)).invoiceId;
        // The new total is 4 x 10 + 2 x 5 = 50. Counting the invoice's own earlier 40 as well
        // would give 140 and a refusal; with it left out, 50 + 50 reaches the limit of 100
        // exactly, which is allowed.
        QVERIFY(shop.invoices().updateSaleInvoice(
            id, shop.input(limited, "deferred", 0.0, {line(shop.p1, 4, 10), line(shop.p2, 2, 5)})));
        QCOMPARE(shop.balance("customer", limited), 100.0);
        QCOMPARE(CatalogTestScope::refusal([&] {
                     shop.invoices().updateSaleInvoice(
                         id, shop.input(limited, "deferred", 0.0, {line(shop.p1, 5, 10), line(shop.p2, 2, 5)}));
                 }),
                 QStringLiteral("credit_limit_exceeded:100.0:50.0:60.0"));
        // Another customer's limit is checked against that customer's own
        // account in full.
        const QString other = shop.addPartner("customers", "M", 30);
        QVERIFY(CatalogTestScope::refusal([&] {
                    // Moving the invoice to another customer puts the whole 40 on that account,
                    // above its limit of 30. Nothing is left out there, since that customer owed
                    // nothing for this invoice before.
                    shop.invoices().updateSaleInvoice(id, shop.input(other, "deferred", 0.0));
                }).startsWith("credit_limit_exceeded:"));
        // Taken before the two refusals that follow, so the comparison after them shows that
        // neither a short payment nor an unknown product leaves a half-made edit behind.
        const QString before = shop.dump();
        QCOMPARE(CatalogTestScope::refusal([&] { shop.invoices().updateSaleInvoice(id, shop.input(limited, "cash", 10.0)); }),
                 QStringLiteral("paid_short:40.0:10.0"));
        QCOMPARE(CatalogTestScope::refusal([&] {
                     shop.invoices().updateSaleInvoice(id, shop.input(limited, "cash", std::nullopt,
                                                                      {line(QStringLiteral("ghost"), 1, 1)}));
                 }),
                 QStringLiteral("product_not_found:ghost"));
        QCOMPARE(shop.dump(), before);
        QCOMPARE(CatalogTestScope::refusal([&] { shop.invoices().updateSaleInvoice("nope", shop.input(limited, "cash", {})); }),
                 QStringLiteral("الفاتورة غير موجودة أو لا يمكن تعديلها."));
        // A price quote lives in the same table as sales, so its id can reach the sale edit. It is
        // refused with the text for documents that are not posted, while a voided invoice gets a
        // text of its own.
        const QString quote = shop.invoices().createPriceQuote({limited, {line(shop.p1, 1, 10)}, {}, 0, 0, {}, {}, {}});
        QCOMPARE(CatalogTestScope::refusal([&] { shop.invoices().updateSaleInvoice(quote, shop.input(limited, "cash", {})); }),
                 QStringLiteral("لا يمكن تعديل أو إلغاء إلا فاتورة مرحّلة."));
        shop.invoices().voidSaleInvoice(id);
        QCOMPARE(CatalogTestScope::refusal([&] { shop.invoices().updateSaleInvoice(id, shop.input(limited, "cash", {})); }),
                 QStringLiteral("لا يمكن تعديل فاتورة ملغاة."));
    }

    // ---- Deleting and restoring ----

    void deleteThenRestoreIsTheIdentity_data() {
        // A paid amount of -1 means that none is given. The voidFirst rows delete a document whose
        // effects were already reversed, so the delete must not give stock or money back a second
        // time.
        QTest::addColumn<bool>("sale");
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("paid");
        QTest::addColumn<bool>("splits");
        QTest::addColumn<bool>("keepCredit");
        QTest::addColumn<bool>("voidFirst");
        QTest::newRow("cash sale") << true << "cash" << -1.0 << false << false << false;
        QTest::newRow("deferred sale, down payment") << true << "deferred" << 10.0 << false << false << false;
        QTest::newRow("split sale") << true << "cash" << 0.0 << true << false << false;
        QTest::newRow("overpaid, credit kept") << true << "cash" << 55.0 << false << true << false;
        QTest::newRow("voided sale") << true << "deferred" << 10.0 << false << false << true;
        QTest::newRow("cash purchase") << false << "cash" << -1.0 << false << false << false;
        QTest::newRow("overpaid purchase") << false << "cash" << 55.0 << false << false << false;
        QTest::newRow("voided purchase") << false << "cash" << -1.0 << false << false << true;
    }
    void deleteThenRestoreIsTheIdentity() {
        QFETCH(bool, sale);
        QFETCH(QString, type);
        QFETCH(double, paid);
        QFETCH(bool, splits);
        QFETCH(bool, keepCredit);
        QFETCH(bool, voidFirst);
        Shop shop;
        shop.w2 = shop.scope.addWarehouse(QStringLiteral("W2"));
        const QString start = shop.state();
        auto in = shop.input(sale ? shop.customer : shop.supplier, type,
                             paid < 0 ? std::optional<double>() : std::optional<double>(paid));
        in.warehouseId = shop.w2;
        in.creditOverpayToCustomer = keepCredit;
        if (splits) {
            in.paymentSplits =
                QList<InvoicePaymentSplitInput>{{PaymentKind::Cash, 25}, {PaymentKind::Deferred, 15}};
        }
        const QString id = shop.create(sale, in);
        if (voidFirst) {
            shop.voidIt(sale, id);
        }
        // The rows are saved after the optional void, so the restore is measured against the
        // document as it stood when it was deleted, whether posted or voided.
        const QString saved = shop.dump();
        const QString savedState = shop.state();
        const InvoiceDeletionRecord record = shop.remove(sale, id);
        QCOMPARE(shop.state(), start);
        QVERIFY(shop.stockSumsHold());
        QCOMPARE(shop.count("SELECT COUNT(*) FROM stockMovements WHERE referenceId = ?", {id}), qint64(0));
        QCOMPARE(shop.count("SELECT COUNT(*) FROM partnerLedger WHERE referenceId = ?", {id}), qint64(0));
        QCOMPARE(shop.count("SELECT COUNT(*) FROM invoice_payment_splits WHERE invoiceId = ?", {id}), qint64(0));
        QCOMPARE(record.items.size(), size_t(2));
        // Two lines make two movements, and a void adds two that reverse them, so the record of a
        // voided document holds four. All of them are needed to restore the history and not just
        // the final stock.
        QCOMPARE(record.stockMovements.size(), size_t(voidFirst ? 4 : 2));
        QCOMPARE(record.invoice.value("id").toString(), id);
        shop.restore(sale, record);
        // The comparison includes ids and times, so the restore must write the recorded values
        // back and not create new rows that merely have the same amounts.
        QCOMPARE(shop.dump(), saved);
        QCOMPARE(shop.state(), savedState);
        // Restoring the same record again is refused while the invoice stands. This attempt adds
        // no audit entry either: the count below finds just one delete and one restore.
        QCOMPARE(CatalogTestScope::refusal([&] { shop.restore(sale, record); }),
                 QStringLiteral("لا يمكن الاسترجاع لأن الفاتورة موجودة بالفعل."));
        QCOMPARE(shop.count("SELECT COUNT(*) FROM auditLogs WHERE entityId = ? AND action IN ('delete', 'restore')", {id}),
                 qint64(2));
    }

    // Numbers 1 and 2 are given out, and 2 is deleted. The next sale takes 2 again, so when the
    // deleted invoice returns, its number is in use and it gets 3. A number is kept on restore
    // only if nobody took it in between.
    void restoredNumberIsNeverShared() {
        Shop shop;
        const QString a =
            shop.invoices().createSale(shop.input(std::nullopt, "cash", std::nullopt)).invoiceId;
        const QString b =
            shop.invoices().createSale(shop.input(std::nullopt, "cash", std::nullopt)).invoiceId;
        const InvoiceDeletionRecord record = shop.invoices().deleteSaleInvoice(b);
        const QString c =
            shop.invoices().createSale(shop.input(std::nullopt, "cash", std::nullopt)).invoiceId;
        QCOMPARE(shop.invoices().invoiceDisplayNumber(c, DocumentSide::Sale), QStringLiteral("0002"));
        shop.invoices().restoreDeletedSaleInvoice(record);
        QCOMPARE(shop.invoices().invoiceDisplayNumber(b, DocumentSide::Sale), QStringLiteral("0003"));
        QCOMPARE(shop.invoices().invoiceDisplayNumber(a, DocumentSide::Sale), QStringLiteral("0001"));
        QVERIFY(shop.numbersUnique());
        // Without a clash the number comes back as it was.
        const InvoiceDeletionRecord again = shop.invoices().deleteSaleInvoice(a);
        shop.invoices().restoreDeletedSaleInvoice(again);
        QCOMPARE(shop.invoices().invoiceDisplayNumber(a, DocumentSide::Sale), QStringLiteral("0001"));
    }

    void deleteRefusals() {
        Shop shop;
        const QString id =
            shop.invoices().createSale(shop.input(shop.customer, "cash", std::nullopt)).invoiceId;
        QSqlDatabase db = shop.scope.db();
        TestRows::insert(db, "salesReturns",
                         {{"id", "r1"}, {"organizationId", kOrg}, {"branchId", kBranch}, {"originalInvoiceId", id},
                          {"returnDate", "2026-03-06T00:00:00.000"}, {"total", 10.0}, {"refundPaymentType", "cash"},
                          {"createdBy", "u"}, {"returnStatus", "posted"}});
        const QString before = shop.dump();
        QVERIFY(CatalogTestScope::refusal([&] { shop.invoices().deleteSaleInvoice(id); }).contains("مرتجعات"));
        QCOMPARE(shop.dump(), before);
        // A voided return no longer counts against the invoice, so the same delete that was
        // refused above now goes through.
        Sql::exec(db, "UPDATE salesReturns SET returnStatus = 'voided'");
        shop.invoices().deleteSaleInvoice(id);
        QCOMPARE(CatalogTestScope::refusal([&] { shop.invoices().deleteSaleInvoice(id); }),
                 QStringLiteral("الفاتورة غير موجودة أو لا يمكن حذفها."));
        QCOMPARE(CatalogTestScope::refusal([&] { shop.invoices().restoreDeletedSaleInvoice({}); }),
                 QStringLiteral("بيانات الاسترجاع غير صالحة."));
        // This record has an invoice map but no id in it. It gets another text than the wholly
        // empty record above, which shows that the two cases are told apart.
        InvoiceDeletionRecord noId;
        noId.invoice.insert("total", 3.0);
        QCOMPARE(CatalogTestScope::refusal([&] { shop.invoices().restoreDeletedSaleInvoice(noId); }),
                 QStringLiteral("بيانات الفاتورة غير صالحة للاسترجاع."));
    }

    // The invoicing refusals read in the interface language: the Arabic as
    // the counter has always seen it, an English text on an English screen.
    void refusalsReadInTheInterfaceLanguage_data() {
        // The cause column is a key that the test turns into one failing call. The other two
        // columns are the expected texts of that same call in the two languages.
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("arabic");
        QTest::addColumn<QString>("english");
        QTest::newRow("print an unknown invoice")
            << "print" << "لم يتم العثور على الفاتورة." << "The invoice was not found.";
        QTest::newRow("void a quote")
            << "voidQuote" << "لا يمكن تعديل أو إلغاء إلا فاتورة مرحّلة." << "Only a posted invoice can be edited or voided.";
        QTest::newRow("edit an unknown invoice")
            << "edit" << "الفاتورة غير موجودة أو لا يمكن تعديلها." << "The invoice does not exist or cannot be edited.";
        QTest::newRow("delete an unknown invoice")
            << "delete" << "الفاتورة غير موجودة أو لا يمكن حذفها." << "The invoice does not exist or cannot be deleted.";
        QTest::newRow("restore an empty record")
            << "restoreEmpty" << "بيانات الاسترجاع غير صالحة." << "The restore data is invalid.";
        QTest::newRow("restore a record of another branch")
            << "restoreElsewhere" << "بيانات الفاتورة غير صالحة للاسترجاع." << "The invoice data cannot be restored.";
        QTest::newRow("restore an invoice that stands")
            << "restoreTwice" << "لا يمكن الاسترجاع لأن الفاتورة موجودة بالفعل."
            << "The invoice cannot be restored because it already exists.";
        QTest::newRow("edit an unknown quote")
            << "editQuote" << "عرض السعر غير موجود أو لا يمكن تعديله."
            << "The price quote does not exist or cannot be edited.";
        QTest::newRow("a sale as a quote") << "notAQuote" << "هذه الوثيقة ليست عرض سعر." << "This document is not a price quote.";
        QTest::newRow("a blank quote id") << "blankQuote" << "معرّف عرض السعر غير صالح." << "The price quote id is invalid.";
        QTest::newRow("sell an unknown quote") << "sellQuote" << "عرض السعر غير موجود." << "The price quote does not exist.";
        // An edit's lines and partner are refused before it posts, in the
        // words a new sale's posting refusal reads in.
        QTest::newRow("edit to no lines") << "editNoLines" << "أضف صنفاً واحداً على الأقل." << "Add at least one line.";
        QTest::newRow("edit a line to no product")
            << "editNoProduct" << "اختر صنفاً لكل سطر." << "Choose a product for every line.";
        QTest::newRow("edit a line to zero")
            << "editZero" << "الكمية يجب أن تكون أكبر من صفر." << "Quantity must be greater than zero.";
        QTest::newRow("edit a price below zero") << "editNegativePrice" << "السعر غير صالح." << "Invalid price.";
        QTest::newRow("edit to an unknown customer") << "editGhost" << "العميل غير موجود." << "Customer not found.";
        // Lines that come to less than zero, in a new sale or a quote.
        QTest::newRow("a sale below zero")
            << "saleBelowZero" << "مجموع بنود الفاتورة أقل من صفر؛ راجع الأسعار والكميات."
            << "The invoice lines come to less than zero; check the prices and quantities.";
        QTest::newRow("a quote below zero")
            << "quoteBelowZero" << "مجموع بنود الفاتورة أقل من صفر؛ راجع الأسعار والكميات."
            << "The invoice lines come to less than zero; check the prices and quantities.";
    }
    void refusalsReadInTheInterfaceLanguage() {
        QFETCH(QString, cause);
        Shop shop;
        InvoicingService& invoices = shop.invoices();
        const QString sale = invoices.createSale(shop.input(shop.customer, "cash", std::nullopt)).invoiceId;
        PriceQuoteInput q;
        q.lines = {line(shop.p1, 1, 10)};
        const QString quote = invoices.createPriceQuote(q);
        // The record has an id and the right organization, and only the branch is foreign, so it
        // is the branch that gets it refused.
        InvoiceDeletionRecord elsewhere;
        elsewhere.invoice = {{"id", "x-1"}, {"organizationId", kOrg}, {"branchId", "another-branch"}};
        // The call is kept as a function because it runs twice, once in each language. It must be
        // repeatable, which holds as long as the refused call changes nothing; the dump at the end
        // checks that.
        const std::function<void()> refused = [&] {
            if (cause == "print") {
                invoices.invoiceForPrint(QStringLiteral("nope"), QStringLiteral("sale"));
            } else if (cause == "voidQuote") {
                invoices.voidSaleInvoice(quote);
            } else if (cause == "edit") {
                invoices.updateSaleInvoice(QStringLiteral("nope"), shop.input(shop.customer, "cash", std::nullopt));
            } else if (cause == "delete") {
                invoices.deleteSaleInvoice(QStringLiteral("nope"));
            } else if (cause == "restoreEmpty") {
                invoices.restoreDeletedSaleInvoice({});
            } else if (cause == "restoreElsewhere") {
                invoices.restoreDeletedSaleInvoice(elsewhere);
            } else if (cause == "restoreTwice") {
                InvoiceDeletionRecord standing;
                // An id, an organization and a branch are enough to reach the check for an invoice
                // that already exists, since the sale with this id still stands.
                standing.invoice = {{"id", sale}, {"organizationId", kOrg}, {"branchId", kBranch}};
                invoices.restoreDeletedSaleInvoice(standing);
            } else if (cause == "editQuote") {
                invoices.updatePriceQuote(QStringLiteral("nope"), q);
            } else if (cause == "notAQuote") {
                invoices.deletePriceQuote(sale);
            } else if (cause == "blankQuote") {
                invoices.deletePriceQuote(QStringLiteral("  "));
            } else if (cause == "saleBelowZero") {
                InvoiceCreateInput in = shop.input(shop.customer, "cash", std::nullopt);
                // The second line becomes 2 x -1000, so the lines come to 30 - 2000 = -1970. The
                // expected text is the one about the sum and not the one about an invalid price,
                // so the sum is looked at first for a new sale.
                in.lines.back().unitPrice = -1000;
                invoices.createSale(in);
            } else if (cause == "quoteBelowZero") {
                PriceQuoteInput below;
                below.lines = {line(shop.p1, 1, -10)};
                invoices.createPriceQuote(below);
            } else if (cause.startsWith("edit") && cause != "editQuote") {
                InvoiceCreateInput in = shop.input(cause == "editGhost" ? QStringLiteral("ghost") : shop.customer,
                                                   "cash", std::nullopt);
                if (cause == "editNoLines") {
                    // The lines are cleared after the input was built, because the helper fills an
                    // empty list with the standard lines.
                    in.lines.clear();
                } else if (cause == "editNoProduct") {
                    in.lines.front().productId = QStringLiteral(" ");
                } else if (cause == "editZero") {
                    in.lines.back().quantity = 0;
                } else if (cause == "editNegativePrice") {
                    // With a price of -1 the lines still come to 30 - 2 = 28. The sum is therefore
                    // no reason to refuse, and the text must come from the check of the price
                    // itself.
                    in.lines.back().unitPrice = -1;
                }
                invoices.updateSaleInvoice(sale, in);
            } else {
                invoices.convertPriceQuoteToSale(std::nullopt, QStringLiteral("nope"), true, 1);
            }
        };
        const QString before = shop.dump();
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        const QString english = CatalogTestScope::refusal(refused);
        // The language is shared by the whole process. It is set back to Arabic before the first
        // comparison, because a failing comparison leaves the function and would otherwise hand an
        // English interface to the tests that follow.
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        QTEST(CatalogTestScope::refusal(refused), "arabic");
        QTEST(english, "english");
        QCOMPARE(shop.dump(), before);
    }

    // ---- Price quotes ----

    void quotesNeverPost() {
        Shop shop;
        const QString sale1 =
            shop.invoices().createSale(shop.input(std::nullopt, "cash", std::nullopt)).invoiceId;
        const QString before = shop.state();
        const qint64 outbox = shop.count("SELECT COUNT(*) FROM sync_outbox");
        PriceQuoteInput q;
        q.customerId = shop.customer;
        q.lines = {line(shop.p1, 2, 10), line(shop.p2, 1, 5)};
        q.discountAmount = 5;
        q.taxPercent = 10;
        q.notes = QStringLiteral("  valid a week ");
        q.invoiceDate = QDateTime(QDate(2026, 2, 20), QTime(9, 0));
        const QString quote = shop.invoices().createPriceQuote(q);
        QCOMPARE(shop.state(), before);
        QCOMPARE(shop.count("SELECT COUNT(*) FROM sync_outbox"), outbox);
        auto header = shop.invoices().invoiceHeaderById(quote, DocumentSide::Sale);
        QVERIFY(header->isPriceQuote());
        QCOMPARE(header->invoiceNumber, std::optional<qint64>(2));
        // The lines come to 2 x 10 + 5 = 25. The discount of 5 is taken off first and the tax of
        // 10 percent is added to the remaining 20, which gives 22. Tax before discount would give
        // 22.5.
        QCOMPARE(header->total, 22.0);
        // The blanks around the notes are trimmed when storing.
        QCOMPARE(header->notes, QStringLiteral("valid a week"));
        const QString sale3 =
            shop.invoices().createSale(shop.input(std::nullopt, "cash", std::nullopt)).invoiceId;
        QCOMPARE(shop.invoices().invoiceDisplayNumber(sale3, DocumentSide::Sale), QStringLiteral("0003"));
        // Changing replaces the items and keeps the number.
        q.lines = {line(shop.p2, 4, 5)};
        shop.invoices().updatePriceQuote(quote, q);
        QCOMPARE(shop.count("SELECT COUNT(*) FROM salesInvoiceItems WHERE invoiceId = ?", {quote}), qint64(1));
        QCOMPARE(shop.invoices().invoiceHeaderById(quote, DocumentSide::Sale)->invoiceNumber,
                 std::optional<qint64>(2));
        QCOMPARE(shop.invoices().listRecentPriceQuotes(10).size(), size_t(1));
        QVERIFY(shop.invoices().listRecentPriceQuotes(0).empty());
        // Quote operations on a real invoice are refused.
        QCOMPARE(CatalogTestScope::refusal([&] { shop.invoices().updatePriceQuote(sale1, q); }),
                 QStringLiteral("هذه الوثيقة ليست عرض سعر."));
        QCOMPARE(CatalogTestScope::refusal([&] { shop.invoices().deletePriceQuote(sale1); }),
                 QStringLiteral("هذه الوثيقة ليست عرض سعر."));
        QCOMPARE(CatalogTestScope::refusal([&] { shop.invoices().deletePriceQuote("  "); }),
                 QStringLiteral("معرّف عرض السعر غير صالح."));
        QCOMPARE(CatalogTestScope::refusal([&] { shop.invoices().updatePriceQuote("nope", q); }),
                 QStringLiteral("عرض السعر غير موجود أو لا يمكن تعديله."));
        // Converting makes a cash sale of the quote, dated as the quote, from
        // the default warehouse; the quote stays and converts again.
        const double stock = shop.scope.stockQty(shop.p2);
        // The sale gets number 4, after sale 1, quote 2 and sale 3. It carries over the customer,
        // the date and the total, while the quote keeps its own row and number.
        const QString sold = shop.invoices().convertPriceQuoteToSale(std::nullopt, quote, true, 16.5);
        const auto saleHeader = shop.invoices().invoiceHeaderById(sold, DocumentSide::Sale);
        QCOMPARE(saleHeader->status, InvoiceStatus::Posted);
        QCOMPARE(LocalTimestamp::format(saleHeader->invoiceDate), QStringLiteral("2026-02-20T09:00:00.000"));
        QCOMPARE(saleHeader->partnerId, std::optional<QString>(shop.customer));
        QCOMPARE(saleHeader->total, 16.5);
        QCOMPARE(saleHeader->paymentKind, PaymentKind::Cash);
        QCOMPARE(saleHeader->invoiceNumber, std::optional<qint64>(4));
        QCOMPARE(shop.scope.stockQty(shop.p2), stock - 4);
        QVERIFY(shop.invoices().invoiceHeaderById(quote, DocumentSide::Sale)->isPriceQuote());
        shop.invoices().convertPriceQuoteToSale(std::nullopt, quote, true, 16.5);
        QCOMPARE(shop.invoices().listRecentPriceQuotes(10).size(), size_t(1));
        // Removing keeps the row and number as "voided", out of the list.
        shop.invoices().deletePriceQuote(quote);
        QCOMPARE(
            shop.invoices().invoiceHeaderById(quote, DocumentSide::Sale)->status, InvoiceStatus::Voided);
        QVERIFY(shop.invoices().listRecentPriceQuotes(10).empty());
        // A removed quote counts as one that does not exist, although its row is still there. Its
        // status decides, not the presence of the row.
        QCOMPARE(CatalogTestScope::refusal([&] { shop.invoices().convertPriceQuoteToSale({}, quote, true, 1); }),
                 QStringLiteral("عرض السعر غير موجود."));
        // A quote without a customer or lines can be stored, unlike a sale. It is only the
        // conversion that asks for lines.
        const QString empty = shop.invoices().createPriceQuote({});
        QCOMPARE(CatalogTestScope::refusal([&] { shop.invoices().convertPriceQuoteToSale({}, empty, true, 1); }),
                 QStringLiteral("عرض السعر لا يحتوي أصنافاً."));
        // Deleting and restoring a quote moves no stock.
        const QString stockBefore = shop.state();
        // Quotes share the delete and restore of sales. Having posted nothing, they give the
        // delete nothing to reverse, so the figures must stay the same after both steps.
        const auto record = shop.invoices().deleteSaleInvoice(empty);
        shop.invoices().restoreDeletedSaleInvoice(record);
        QCOMPARE(shop.state(), stockBefore);
    }

    // ---- Void outbox and replays ----

    void voidEnvelopeCarriesTheReversal_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("paid");
        QTest::addColumn<int>("ledgerEntries");
        QTest::addColumn<int>("cashEntries");
        // One reversal per ledger account the sale wrote on: revenue always,
        // the customer for what was left open, the paid clearing for what
        // was paid.
        QTest::newRow("cash sale") << "cash" << 40.0 << 2 << 1;
        QTest::newRow("deferred sale") << "deferred" << 0.0 << 2 << 0;
        QTest::newRow("deferred, down payment") << "deferred" << 15.0 << 3 << 1;
    }
    // Reads the journaled void of a sale and checks it against the stored rows: versions, lines,
    // stock reversal, ledger entries and cash. It then checks that a void is journaled once and
    // only for documents that are voided.
    void voidEnvelopeCarriesTheReversal() {
        QFETCH(QString, type);
        QFETCH(double, paid);
        Shop shop;
        const QString id = shop.invoices().createSale(shop.input(shop.customer, type, paid)).invoiceId;
        shop.invoices().voidSaleInvoice(id);
        QSqlDatabase db = shop.scope.db();
        const auto envelope = OrderedJson::parse(
            Sql::scalar(db, "SELECT payload_json FROM sync_outbox WHERE entity_id = ? AND operation = 'void'", {id})
                ->toString()
                .toStdString());
        QCOMPARE(envelope["operation"].get<std::string>(), std::string("void"));
        // The row version has reached 3 with the void, and the transaction version 2: each step
        // from draft to posted to voided raises both by one. The payload's status reads "void",
        // while the invoices table stores "voided".
        QCOMPARE(envelope["client_row_version"].get<int>(), 3);
        const OrderedJson& aggregate = envelope["aggregate"];
        QCOMPARE(aggregate["header"]["status"].get<std::string>(), std::string("void"));
        QVERIFY(aggregate["header"].contains("voided_at"));
        QCOMPARE(aggregate["header"]["customer_id"].get<std::string>(), shop.customer.toStdString());
        QCOMPARE(aggregate["header"]["transaction_version"].get<int>(), 2);
        QCOMPARE(aggregate["lines"].size(), size_t(2));
        QVERIFY(aggregate["metadata"].contains("voided_at"));
        // The stock reversal is named after the lines, as stored.
        QCOMPARE(aggregate["inventory"].size(), size_t(2));
        for (const auto& entry : aggregate["inventory"]) {
            const QString movement = QString::fromStdString(entry["movement_id"].get<std::string>());
            QCOMPARE(shop.count("SELECT COUNT(*) FROM stockMovements WHERE id = ? AND referenceType = 'sale_void'",
                                {movement}),
                     qint64(1));
            bool named = false;
            for (const auto& l : aggregate["lines"]) {
                // The id of a void movement is derived from the invoice id and the line id.
                // Working it out again for each line and finding the movement among the results
                // shows that the payload and the stored row carry the same derived id.
                named = named || movement == TransactionInvoiceVoidOutbox::voidMovementId(
                                                 InvoicePostingKind::sales(), id,
                                                 QString::fromStdString(l["line_id"].get<std::string>()));
            }
            QVERIFY(named);
            QCOMPARE(entry["movement_type"].get<std::string>(), std::string("in"));
        }
        QTEST(int(aggregate["accounting"].size()), "ledgerEntries");
        QTEST(int(aggregate["cash"].size()), "cashEntries");
        double reversed = 0;
        bool customerEntry = false;
        for (const auto& entry : aggregate["accounting"]) {
            // The signed amounts must cancel out. For a deferred sale with 15 paid, the customer's
            // entry is -25 and the other two entries have to make up the opposite 25.
            reversed += entry["amount_signed"].get<double>();
            if (entry["entry_id"].get<std::string>() ==
                PostingIds::accountingEntryId("si", id, "void_customer").toStdString()) {
                customerEntry = true;
                QCOMPARE(entry["amount_signed"].get<double>(), -(40.0 - paid));
                QCOMPARE(QString::fromStdString(entry["notes"].get<std::string>()),
                         QStringLiteral("إلغاء فاتورة بيع آجل"));
            }
        }
        // A sale paid in full left nothing on the customer's account, so there must be no entry
        // for it, not even one of zero. With 0 or 15 paid the entry must be present, or the amount
        // checks in the loop would never run.
        QCOMPARE(customerEntry, paid < 40.0);
        QCOMPARE(reversed, 0.0);
        // A deferred sale without a down payment has no cash entry, so the list may be empty.
        // Otherwise its single entry pays out what the sale took in.
        if (!aggregate["cash"].empty()) {
            QCOMPARE(aggregate["cash"][0]["amount"].get<double>(), paid);
            QCOMPARE(aggregate["cash"][0]["transaction_type"].get<std::string>(), std::string("out"));
        }
        QCOMPARE(OutboxPayloadLists::repeated(db), QStringList());
        // A second call on the same installation adds no row.
        TransactionInvoiceVoidOutbox outbox(shop.scope.service().context().databaseService());
        QVERIFY(!outbox.enqueueSalesVoid(kBranch, id, kOrg, "u"));
        QCOMPARE(shop.count("SELECT COUNT(*) FROM sync_outbox WHERE entity_id = ? AND operation = 'void'", {id}),
                 qint64(1));
        // A posted invoice and an unknown one are passed over.
        const QString live =
            shop.invoices().createSale(shop.input(shop.customer, "cash", std::nullopt)).invoiceId;
        // The second sale is posted and not voided, so there is no envelope to build for it. An
        // empty result tells the caller that there is nothing to journal.
        QVERIFY(!TransactionInvoiceVoidOutbox::voidEnvelope(db, InvoicePostingKind::sales(), live, kOrg, kBranch, "u",
                                                            "2026-01-01T00:00:00.000"));
        QVERIFY(!outbox.enqueueSalesVoid(kBranch, "nope", kOrg, "u"));
    }

    // A draft whose stock already moved (a run cut short) is completed by a
    // replay: its ledger rows and cash row are written, nothing twice.
    void replayWritesTheMissingLedgerRows() {
        Shop shop;
        const QString id = shop.invoices().createSale(shop.input(shop.customer, "deferred", 10.0)).invoiceId;
        QSqlDatabase db = shop.scope.db();
        const qint64 ledgerRows = shop.count("SELECT COUNT(*) FROM partnerLedger WHERE referenceId = ?", {id});
        const QString full = shop.state();
        // Ledger and cash rows are removed and the header goes back to the draft's status and
        // versions, while the stock movements stay. That is the state in which a new posting must
        // not move the stock again.
        Sql::exec(db, "DELETE FROM partnerLedger WHERE referenceId = ?", {id});
        Sql::exec(db, "DELETE FROM cashTransactions WHERE referenceId = ?", {id});
        Sql::exec(db, "UPDATE salesInvoices SET invoiceStatus = 'draft', transactionVersion = 0, rowVersion = 1 "
                      "WHERE id = ?",
                  {id});
        TransactionInvoiceSyncService documents(shop.scope.service().context().databaseService());
        const PostingResult result = documents.postDraft(InvoicePostingKind::sales(), id, {});
        QVERIFY(result.success());
        // The posting reports success and also that it was a replay, because it met movements that
        // already existed. The state must equal the one from before the rows were removed: stock
        // moved once, the 10 in the box and 30 owed.
        QVERIFY(result.idempotentReplay());
        QCOMPARE(shop.count("SELECT COUNT(*) FROM partnerLedger WHERE referenceId = ?", {id}), ledgerRows);
        QCOMPARE(shop.state(), full);
        QCOMPARE(shop.invoices().invoiceHeaderById(id, DocumentSide::Sale)->status, InvoiceStatus::Posted);
        // Once more: nothing is added.
        documents.postDraft(InvoicePostingKind::sales(), id, {});
        QCOMPARE(shop.count("SELECT COUNT(*) FROM partnerLedger WHERE referenceId = ?", {id}), ledgerRows);
        QCOMPARE(shop.state(), full);
    }

    // Random sequences of create, edit, void, delete, restore and quote
    // conversion over sales and purchases. After every step: stock sums
    // hold, numbers are unique, stored headers equal their computed
    // amounts; create+void and delete+restore return stock, cash box and
    // balances exactly; an unchanged edit changes nothing; voiding what is
    // left brings everything back to the start.
    void randomLifecyclesKeepTheBooks() {
        for (quint32 seed : {3u, 11u, 2026u}) {
            Shop shop;
            shop.w2 = shop.scope.addWarehouse(QStringLiteral("W2"));
            const QString limited = shop.addPartner("customers", "L", 120);
            QRandomGenerator rng(seed);
            const QString start = shop.state();
            // The input is kept beside the id so that a later step can save the invoice again
            // exactly as it was last written and expect no change.
            struct Live {
                QString id;
                bool sale;
                InvoiceCreateInput input;
            };
            std::vector<Live> live;
            std::vector<QString> quotes;
            const QStringList types{"cash", "card", "deferred", "check"};
            // Draws one to three lines with quantities from 1 to 4 and prices from 0.5 to 4.5 in
            // steps of 0.5. Such sums are exact in binary, so the checks can compare amounts with
            // ==. The other choices are partner, payment, credit, cash box and warehouse.
            const auto randomInput = [&](bool sale) {
                const QString type = types[rng.bounded(types.size())];
                std::vector<InvoiceLineInput> lines;
                double total = 0;
                for (int i = 0, n = 1 + rng.bounded(3); i < n; ++i) {
                    const double q = 1 + rng.bounded(4);
                    const double p = 0.5 * (1 + rng.bounded(9));
                    lines.push_back(line(rng.bounded(2) ? shop.p1 : shop.p2, q, p));
                    total += q * p;
                }
                const bool deferred = type == "deferred";
                const QString partner =
                    sale ? (rng.bounded(3) == 0 ? limited : shop.customer) : shop.supplier;
                auto in = shop.input(rng.bounded(5) == 0 ? std::optional<QString>() : std::optional<QString>(partner),
                                     type, deferred ? rng.bounded(3) * 1.0 : total + rng.bounded(3), lines);
                in.creditOverpayToCustomer = rng.bounded(2) == 0;
                in.recordCashBoxMovement = rng.bounded(4) != 0;
                in.warehouseId = rng.bounded(2) ? shop.w2 : QString();
                // The draw stands before the test of the partner, so a random number is used up
                // whether or not there is a partner. Swapping the two conditions would change the
                // sequence that a seed produces.
                if (rng.bounded(4) == 0 && in.partnerId) {
                    in.paymentSplits = QList<InvoicePaymentSplitInput>{{PaymentKind::Cash, 1},
                                                                       {PaymentKind::Deferred, total - 1}};
                }
                return in;
            };
            // The small allowance covers rounding in the summed ledger. No step uses the override,
            // so the limited customer must stay at or below 120 throughout.
            const auto limitHolds = [&] { return shop.balance("customer", limited) <= 120 + 1e-6; };
            for (int step = 0; step < 40; ++step) {
                const QString context = QStringLiteral("seed %1 step %2").arg(seed).arg(step);
                const int op = rng.bounded(7);
                // Creating has two of the seven draws, and it also stands in for any other step
                // while there is no invoice to work on.
                if (op <= 1 || live.empty()) {
                    const bool sale = rng.bounded(2) == 0;
                    const InvoiceCreateInput in = randomInput(sale);
                    const QString before = shop.state();
                    QString id;
                    const QString refusal = CatalogTestScope::refusal([&] { id = shop.create(sale, in); });
                    // The id is assigned only if create returns, so an empty one means that it was
                    // refused. The credit limit is the only accepted reason: the random inputs are
                    // meant to be valid in every other respect, and a different refusal fails the
                    // test.
                    if (id.isEmpty()) {
                        QVERIFY2(refusal.startsWith("credit_limit_exceeded:"), qPrintable(context + refusal));
                        QCOMPARE(shop.state(), before);
                        continue;
                    }
                    QVERIFY2(limitHolds(), qPrintable(context));
                    if (rng.bounded(3) == 0) {
                        // Create then void is a round trip.
                        shop.voidIt(sale, id);
                        QVERIFY2(shop.state() == before, qPrintable(context));
                    } else {
                        live.push_back({id, sale, in});
                    }
                } else if (op == 2) {
                    Live& l = live[rng.bounded(int(live.size()))];
                    // Unchanged first, then a random new version.
                    const QString dump = shop.dump();
                    QVERIFY2(!shop.edit(l.sale, l.id, l.input), qPrintable(context));
                    QVERIFY2(shop.dump() == dump, qPrintable(context));
                    const InvoiceCreateInput in = randomInput(l.sale);
                    const QString before = shop.state();
                    bool done = false;
                    const QString refusal = CatalogTestScope::refusal([&] { done = shop.edit(l.sale, l.id, in); });
                    // The helper returns this fixed text when the call went through. An edit that
                    // returns false also ends up here, as the random version may happen to equal
                    // the stored one.
                    if (refusal != QLatin1String("<no refusal>")) {
                        QVERIFY2(refusal.startsWith("credit_limit_exceeded:"), qPrintable(context + refusal));
                        QCOMPARE(shop.state(), before);
                    } else {
                        // The remembered input follows the edit. Left at the old one, a later
                        // unchanged save would really alter the invoice and fail the check above.
                        l.input = in;
                        QVERIFY2(limitHolds(), qPrintable(context));
                        const auto header = shop.invoices().invoiceHeaderById(l.id, sideOf(l.sale));
                        // Works out the amounts from the input again and requires equal doubles,
                        // not just close ones. The stored header must therefore come from the same
                        // calculation and pass through the database without rounding.
                        const InvoiceHeaderAmounts amounts =
                            InvoiceAmounts::computeInvoiceHeaderAmounts(in.lines, in.discountAmount, in.taxPercent);
                        QVERIFY2(header->total == amounts.grandTotal, qPrintable(context));
                        QVERIFY2(header->lineSubtotal == amounts.lineSubtotal, qPrintable(context));
                    }
                    Q_UNUSED(done);
                } else if (op == 3) {
                    // The position is kept and the element erased last, since both the id and the
                    // side are read from it for the void.
                    const size_t at = rng.bounded(int(live.size()));
                    shop.voidIt(live[at].sale, live[at].id);
                    live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
                } else if (op == 4) {
                    // Delete, do something else, restore: the identity.
                    Live& l = live[rng.bounded(int(live.size()))];
                    const QString dump = shop.dump();
                    const InvoiceDeletionRecord record = shop.remove(l.sale, l.id);
                    // The restore follows the delete directly, so no other invoice can have taken
                    // the number and the dump must be the same to the last cell. With a sale in
                    // between, the number could change.
                    shop.restore(l.sale, record);
                    QVERIFY2(shop.dump() == dump, qPrintable(context));
                } else if (op == 5) {
                    const InvoiceCreateInput in = randomInput(true);
                    PriceQuoteInput q;
                    q.customerId = in.partnerId;
                    q.lines = in.lines;
                    const QString before = shop.state();
                    // Storing a quote must leave the figures alone, even for the limited customer,
                    // because nothing is put on an account yet.
                    quotes.push_back(shop.invoices().createPriceQuote(q));
                    QVERIFY2(shop.state() == before, qPrintable(context));
                } else if (!quotes.empty()) {
                    const QString quote = quotes[rng.bounded(int(quotes.size()))];
                    const double total = shop.invoices()
                                             .invoiceHeaderById(quote, DocumentSide::Sale)
                                             ->total;
                    const QString id = shop.invoices().convertPriceQuoteToSale(std::nullopt, quote, true, total);
                    InvoiceCreateInput in;
                    // The sale came from a quote, so there is no input to remember. It is put
                    // together from the stored lines and header, with the warehouse left blank,
                    // which keeps the stored one. A later unchanged save has to accept this
                    // rebuilt input as equal.
                    for (const InvoiceItemRow& item : shop.invoices().salesInvoiceItemsForEdit(id)) {
                        in.lines.push_back(line(item.productId, item.quantity, item.unitPrice));
                    }
                    const auto header = shop.invoices().invoiceHeaderById(id, DocumentSide::Sale);
                    in.partnerId = header->partnerId;
                    in.invoiceDate = header->invoiceDate;
                    in.paymentKind = PaymentKind::Cash;
                    live.push_back({id, true, in});
                }
                // Runs after each step that was not refused; a refused create leaves the loop
                // earlier, after its own comparison of the figures.
                QVERIFY2(shop.stockSumsHold(), qPrintable(context));
                QVERIFY2(shop.numbersUnique(), qPrintable(context));
            }
            for (const Live& l : live) {
                shop.voidIt(l.sale, l.id);
            }
            QCOMPARE(shop.state(), start);
            // Every posted invoice journaled one create and one post, every
            // void one void; edits, deletes and restores journal no document.
            QCOMPARE(shop.count("SELECT COUNT(*) FROM (SELECT entity_id FROM sync_outbox WHERE entity_type IN "
                                "('sales_invoice', 'purchase_invoice') GROUP BY entity_id, operation HAVING COUNT(*) > 1)"),
                     qint64(0));
            // The two sides must match in number. Removed quotes would also be stored as voided,
            // but this test removes none, so the voided rows counted here are real invoices.
            QCOMPARE(shop.count("SELECT COUNT(*) FROM sync_outbox WHERE entity_type IN ('sales_invoice', "
                                "'purchase_invoice') AND operation = 'void'"),
                     shop.count("SELECT COUNT(*) FROM salesInvoices WHERE invoiceStatus = 'voided'") +
                         shop.count("SELECT COUNT(*) FROM purchaseInvoices WHERE invoiceStatus = 'voided'"));
        }
    }
};

// The guiless form creates a QCoreApplication, so the tests run without a display. The moc file is
// included after it because the class with Q_OBJECT is defined in a source file and not in a
// header.
QTEST_GUILESS_MAIN(TestInvoiceServices)
#include "tst_invoice_services.moc"
