// The numbers the program hands out next (invoices, vouchers, customer and
// supplier numbers): what taking one costs does not grow with the store's
// history, two programs on one file never hand out the same one, a number
// once handed out is not handed out again, and an interrupted save holds
// none out of sight. Upgraded files lose their shared invoice numbers.
#include "core/domain_context.h"
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"
#include "invoicing/invoicing_service.h"
#include "partners/partner_service.h"
#include "storage/database_migrate_log.h"
#include "storage/database_service.h"
#include "storage/schema/database_schema.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"
#include "support/catalog_test_scope.h"
#include "support/statement_work.h"
#include "support/test_app_data.h"
#include "support/test_rows.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSet>
#include <QtTest>
#include <functional>

namespace {
// Checks the numbering on stores built for the purpose: a test acts through the program's services
// and reads the numbers back with plain SQL. Cost is measured by running one operation on two
// stores that differ only in the length of their history. Upgrades, restores and refusals are
// brought about by writing to the tables directly, by dropping or adding schema objects and by
// setting the schema version back. Where a second program is needed, the sale writer is started as
// a process of its own, and its exit code and printed ids are checked against the database.
const QString kOrg = CatalogTestScope::kOrg;
const QString kBranch = CatalogTestScope::kBranch;
// Products in a store, and so lines in a test sale. The payment split in sale() depends on it.
constexpr int kLines = 20;

// A store with history: `invoices` numbered sales, as many numbered
// customers, suppliers and receipts in the ledger, written straight into the
// tables in one transaction.
void writeHistory(QSqlDatabase& db, int invoices) {
    SqlTransaction tx(db);
    QSqlQuery sale(db), customer(db), supplier(db), ledger(db);
    sale.prepare("INSERT INTO salesInvoices (id, organizationId, branchId, customerId, invoiceDate, total, paymentType, "
                 "invoiceStatus, createdBy, invoiceNumber) VALUES (?, ?, ?, 'old', '2025-01-01T10:00:00.000', 10, "
                 "'cash', 'posted', 'u', ?)");
    customer.prepare("INSERT INTO customers (id, organizationId, branchId, customerNumber, name, createdAt) "
                     "VALUES (?, ?, ?, ?, ?, '2025-01-01T10:00:00.000')");
    supplier.prepare("INSERT INTO suppliers (id, organizationId, branchId, supplierNumber, name, createdAt) "
                     "VALUES (?, ?, ?, ?, ?, '2025-01-01T10:00:00.000')");
    ledger.prepare("INSERT INTO partnerLedger (id, organizationId, branchId, partnerKind, partnerId, entryType, "
                   "referenceType, referenceId, amountSigned, voucherNumber, entryDate, createdBy) VALUES (?, ?, ?, "
                   "'customer', 'old', 'customer_payment', 'customer_payment', ?, -1, ?, '2025-01-01T10:00:00.000', 'u')");
    // One counter numbers all four kinds of row: round 7 writes sale 7, customer C-7, supplier S-7
    // and voucher Zorv-7. Every kind of number therefore has a history of the same length.
    for (int i = 1; i <= invoices; ++i) {
        const QString n = QString::number(i);
        for (auto [q, binds] : {std::pair{&sale, QVariantList{"s" + n, kOrg, kBranch, i}},
                                std::pair{&customer, QVariantList{"c" + n, kOrg, kBranch, "C-" + n, "Old " + n}},
                                std::pair{&supplier, QVariantList{"v" + n, kOrg, kBranch, "S-" + n, "Old " + n}},
                                std::pair{&ledger, QVariantList{"l" + n, kOrg, kBranch, "p" + n, "Zorv-" + n}}}) {
            // The statements are prepared once and bound by position, so each list must follow the
            // order of the question marks in its INSERT; the fixed values are in the SQL itself.
            for (int b = 0; b < binds.size(); ++b) {
                q->bindValue(b, binds.at(b));
            }
            QVERIFY2(q->exec(), qPrintable(q->lastError().text()));
        }
    }
    tx.commit();
}

// Both are counted because neither is enough alone: a single statement that reads through the
// whole history adds one to the statements but very many steps.
struct Work {
    qint64 statements = 0;
    qint64 steps = 0;
};

// A new catalog scope with stocked products and one customer, plus short ways to act on it and
// read from it. The constructor already works through the scope's services, so a Store is ready
// for a sale as soon as it exists.
struct Store {
    CatalogTestScope scope;
    QStringList products;
    QString buyer;

    Store() {
        for (int i = 0; i < kLines; ++i) {
            // A stock of 1000 outlasts every test. The heaviest, with two programs making 150
            // sales each over 20 products, takes at most 16 of any one.
            products << scope.addProduct(QStringLiteral("Item %1").arg(i), {}, 1000);
        }
        buyer = addCustomer(QStringLiteral("Buyer"));
    }
    // Asks the scope each time instead of keeping a connection, so that the helpers below still
    // work after the upgrade test has reset the database service.
    QSqlDatabase db() { return scope.db(); }
    // Without a number the program picks the next one; a given number is stored as typed and has
    // to be counted from then on.
    QString addCustomer(const QString& name, const std::optional<QString>& number = std::nullopt) {
        MasterEntity e;
        e.id = UuidText::v4();
        e.name = name;
        e.partnerNumber = number;
        scope.service().partners().records().addMaster(PartnerKind::Customer, e);
        return e.id;
    }
    QString customerNumber(const QString& id) {
        QSqlDatabase d = db();
        // The result is dereferenced unchecked, so the id must be that of an existing customer.
        return Sql::scalar(d, "SELECT customerNumber FROM customers WHERE id = ?", {id})->toString();
    }
    // Takes "cash", "split" or a stored payment kind such as "deferred". "split" is no stored
    // kind, so it goes in as cash with the splits added below. All but plain cash sales name the
    // buyer.
    InvoiceCreateInput sale(const QString& type) {
        InvoiceCreateInput in;
        in.invoiceDate = LocalTimestamp::currentDateTime();
        in.paymentKind = type == "split" ? PaymentKind::Cash : PaymentKinds::fromStored(type);
        if (type != "cash") {
            in.partnerId = buyer;
        }
        for (const QString& p : products) {
            InvoiceLineInput l;
            l.productId = p;
            l.quantity = 1;
            l.unitPrice = 5;
            in.lines.push_back(l);
        }
        if (type == "split") {
            // 60 + 40 matches the invoice total of 20 lines x 1 x 5 = 100. A change to kLines or
            // to the unit price has to be carried over here.
            in.paymentSplits =
                QList<InvoicePaymentSplitInput>{{PaymentKind::Cash, 60}, {PaymentKind::Deferred, 40}};
        }
        return in;
    }
    // An empty voucher leaves the choice of number to the program. The returned id is the
    // payment's key in customerPayments.
    QString receipt(const QString& voucher = {}) {
        return scope.service().partners().settlements().recordCustomerPayment(
            buyer, {}, LocalTimestamp::currentDateTime(), PaymentKind::Cash, voucher, 1);
    }
    // Looks in salesInvoices only, and the id must exist there, since the result is dereferenced
    // unchecked.
    qint64 number(const QString& invoiceId) {
        QSqlDatabase d = db();
        return Sql::scalar(d, "SELECT invoiceNumber FROM salesInvoices WHERE id = ?", {invoiceId})->toLongLong();
    }
    QStringList column(const QString& sql, const QVariantList& binds = {}) {
        QSqlDatabase d = db();
        QStringList out;
        for (const QVariantMap& r : Sql::rows(d, sql, binds)) {
            // A QVariantMap is sorted by key, so first() is the first column by name and not the
            // first selected. Queries passed in should therefore select a single expression, which
            // is why the callers join id and number with ||.
            out << r.first().toString();
        }
        return out;
    }
};

// Turns a data row's name into the action to measure. For names ending in " sale" the first word
// becomes the sale's type: "split sale" calls sale("split").
std::function<void(Store&)> operation(const QString& name) {
    if (name.endsWith(" sale")) {
        const QString type = name.section(' ', 0, 0);
        return [type](Store& s) { s.scope.service().invoicing().createSale(s.sale(type)).invoiceId; };
    }
    if (name == "customer payment") {
        return [](Store& s) { s.receipt(); };
    }
    if (name == "new customer") {
        return [](Store& s) { s.addCustomer(QStringLiteral("New")); };
    }
    // Reached by every name not matched above, which is how "new supplier" gets here. A new row
    // needs its own branch before this one.
    return [](Store& s) {
        MasterEntity e;
        e.id = UuidText::v4();
        e.name = QStringLiteral("Supplier");
        s.scope.service().partners().records().addMaster(PartnerKind::Supplier, e);
    };
}

// The work of one run of the operation on a store of that much history,
// after a first run has settled what is counted once.
Work workOn(int invoices, const std::function<void(Store&)>& run) {
    // Each call builds its own store with the same products and buyer, so a difference between two
    // results comes from the length of the history.
    Store store;
    QSqlDatabase db = store.db();
    writeHistory(db, invoices);
    StatementWork work(db);
    run(store);
    // Drops what the first run was counted for; only the second run is reported.
    work.reset();
    run(store);
    return {work.statements(), work.steps()};
}

// The writer is looked for beside the test's own executable, so both have to be built into the
// same folder.
QString writerPath() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/ruzidov-test-sale-writer");
}
} // namespace

// Keeps no fields and has no init or cleanup: each test makes the Store it needs, so none relies
// on rows left by another.
class TestDocumentNumbers : public QObject {
    Q_OBJECT

private slots:
    void workDoesNotGrowWithHistory_data() {
        QTest::addColumn<QString>("operation");
        // These names are also the keys operation() goes by, so a name changed here has to be
        // changed there.
        for (const char* name : {"cash sale", "deferred sale", "split sale", "customer payment", "new customer",
                                 "new supplier"}) {
            QTest::newRow(name) << QString::fromLatin1(name);
        }
    }

    void workDoesNotGrowWithHistory() {
        QFETCH(QString, operation);
        // The leading :: is needed because QFETCH has declared a local variable of the same name,
        // which hides the function.
        const auto run = ::operation(operation);
        const Work small = workOn(1000, run);
        const Work large = workOn(50000, run);
        const QString both = QStringLiteral("1,000 invoices: %1 statements, %2 steps; 50,000: %3 statements, %4 steps")
                                 .arg(small.statements)
                                 .arg(small.steps)
                                 .arg(large.statements)
                                 .arg(large.steps);
        // Without this, an operation that ran no statement at all would pass the two comparisons
        // below as 0 <= 0.
        QVERIFY2(small.statements > 0, qPrintable(both));
        // The history grows fifty times and the work may at most double. That leaves room for
        // slightly deeper indexes, while work that followed the history would go far beyond it.
        QVERIFY2(large.statements <= 2 * small.statements, qPrintable(both));
        QVERIFY2(large.steps <= 2 * small.steps, qPrintable(both));
    }

    void liveInvoicesNeverShareANumber() {
        Store s;
        QSqlDatabase db = s.db();
        // Writes the row directly and returns whether the database took it, so it is the table's
        // own rule that is tested and not a check in the services.
        const auto insert = [&](const QString& id, const QString& status, int number) {
            QSqlQuery q(db);
            q.prepare("INSERT INTO salesInvoices (id, organizationId, branchId, invoiceDate, total, paymentType, "
                      "invoiceStatus, createdBy, invoiceNumber) VALUES (?, ?, ?, '2026-01-01', 1, 'cash', ?, 'u', ?)");
            for (const QVariant& v : QVariantList{id, kOrg, kBranch, status, number}) {
                q.addBindValue(v);
            }
            return q.exec();
        };
        // The posted 7 goes in first and holds the number. A voided invoice may repeat it, but a
        // draft or a quote may not, so both count as live. The 8 at the end differs from the first
        // row only in id and number, which shows that the number was the cause of the refusals.
        QVERIFY(insert("a", "posted", 7));
        QVERIFY(insert("voided", "voided", 7));
        QVERIFY(!insert("b", "draft", 7));
        QVERIFY(!insert("q", "quote", 7));
        QVERIFY(insert("other", "posted", 8));
    }

    // A file of the previous version whose live invoices share numbers, and
    // whose voucher counters are behind the vouchers it holds.
    void upgradeRenumbersSharedNumbersAndCatchesUpTheCounters() {
        Store s;
        QSqlDatabase db = s.db();
        // Has to come before the inserts: the unique indexes would refuse the shared numbers, and
        // the triggers are there to move the voucher counters that are meant to lag behind.
        for (const char* sql :
             {"DROP INDEX uq_sales_live_number", "DROP INDEX uq_purchase_live_number",
              "DROP TRIGGER trg_partner_ledger_voucher_sequence_insert",
              "DROP TRIGGER trg_supplier_payments_voucher_sequence_insert", "DROP TABLE partnerNumberSequences"}) {
            Sql::exec(db, sql);
        }
        const auto invoice = [&](const char* table, const QString& id, const QString& status, int number) {
            TestRows::insert(db, table,
                             {{"id", id}, {"organizationId", kOrg}, {"branchId", kBranch},
                              {"invoiceDate", "2026-01-01T10:00:00.000"}, {"total", 1}, {"paymentType", "cash"},
                              {"invoiceStatus", status}, {"createdBy", "u"}, {"invoiceNumber", number}});
        };
        // Of two live invoices with one number the earlier row keeps it, and the later gets the
        // next above the highest in its table. The highest sale is 7, so "second" goes from 5 to 8
        // and "quote" from 7 to 9, while the voided 5 stays. Purchases are numbered apart: "bought
        // again" goes from 3 to 4.
        invoice("salesInvoices", "first", "posted", 5);
        invoice("salesInvoices", "second", "posted", 5);
        invoice("salesInvoices", "voided", "voided", 5);
        invoice("salesInvoices", "seven", "posted", 7);
        invoice("salesInvoices", "quote", "quote", 7);
        invoice("purchaseInvoices", "bought", "posted", 3);
        invoice("purchaseInvoices", "bought again", "draft", 3);
        // The blanks around Zorv-41 are deliberate: the number has to be read in spite of them,
        // making the next customer voucher Zorv-42.
        TestRows::insert(db, "partnerLedger",
                         {{"id", "l1"}, {"organizationId", kOrg}, {"branchId", kBranch}, {"partnerKind", "customer"},
                          {"partnerId", s.buyer}, {"entryType", "opening_balance"}, {"referenceType", "opening_balance"},
                          {"referenceId", "r1"}, {"amountSigned", -1}, {"voucherNumber", " Zorv-41 "},
                          {"entryDate", "2026-01-01T10:00:00.000"}, {"createdBy", "u"}});
        // The leading zeros count for nothing: 0045 is read as 45, and the next supplier voucher
        // is written without them as Zorv-46.
        TestRows::insert(db, "supplierPayments",
                         {{"id", "sp1"}, {"organizationId", kOrg}, {"branchId", kBranch}, {"supplierId", "x"},
                          {"amount", 1}, {"paymentDate", "2026-01-01T10:00:00.000"}, {"voucherNumber", "Zorv-0045"},
                          {"createdBy", "u"}});
        // Emptied after the inserts, so that whatever they may have counted is gone and the
        // upgrade must find the highest numbers in the rows themselves.
        Sql::exec(db, "DELETE FROM partnerVoucherSequences");
        Sql::exec(db, "PRAGMA user_version = 87");
        // With the version set back to 87, the next s.db() opens the file again and brings it up
        // to date. The old db is not used past this point; `reopened` is fetched for the checks
        // that follow.
        DatabaseService::instance().resetForTesting();

        QCOMPARE(s.column("SELECT id || '=' || invoiceNumber FROM salesInvoices WHERE invoiceNumber IS NOT NULL "
                          "ORDER BY rowid"),
                 (QStringList{"first=5", "second=8", "voided=5", "seven=7", "quote=9"}));
        QCOMPARE(s.column("SELECT id || '=' || invoiceNumber FROM purchaseInvoices ORDER BY rowid"),
                 (QStringList{"bought=3", "bought again=4"}));
        QSqlDatabase reopened = s.db();
        QCOMPARE(DatabaseService::userVersion(reopened), DatabaseSchema::kVersion);
        // The log has to name the invoice with its old and new number, so that a renumbered
        // document can still be traced.
        const QString log = QString::fromUtf8(TestAppData::readFile(*DatabaseMigrateLog::path()));
        QVERIFY2(log.contains("salesInvoices second: number 5 was shared, now 8"), qPrintable(log));
        QVERIFY2(log.contains("purchaseInvoices bought again: number 3 was shared, now 4"), qPrintable(log));
        QCOMPARE(s.scope.service().partners().openingBalances().peekNextCustomerOpeningVoucherNumber(),
                 QStringLiteral("Zorv-42"));
        QCOMPARE(s.scope.service().partners().openingBalances().peekNextSupplierOpeningVoucherNumber(),
                 QStringLiteral("Zorv-46"));
        // The upgrade gave out 9 as its last sales number, so a new sale continues at 10.
        QCOMPARE(s.number(s.scope.service().invoicing().createSale(s.sale("cash")).invoiceId), qint64(10));
    }

    // Numbers handed out stay handed out: a cancelled receipt's voucher and a
    // deleted customer's number are not given again, and numbers written by
    // other means (a restore, another program) are counted.
    void numbersAreNotHandedOutAgain() {
        Store s;
        PartnerService& partners = s.scope.service().partners();
        QSqlDatabase db = s.db();
        // The receipt is made while the arguments are put together, so its id is ready for the
        // query. It is the store's first and gets Zorv-1.
        QCOMPARE(s.column("SELECT voucherNumber FROM customerPayments WHERE id = ?", {s.receipt()}),
                 QStringList{"Zorv-1"});
        QVERIFY(partners.settlements().cancelPartnerPayment(
            QStringLiteral("customer"), s.column("SELECT id FROM customerPayments").first()));
        // Removes the row as well as cancelling it, so customerPayments no longer shows that
        // Zorv-1 was ever used.
        Sql::exec(db, "DELETE FROM customerPayments");
        QCOMPARE(partners.openingBalances().peekNextCustomerOpeningVoucherNumber(), QStringLiteral("Zorv-2"));
        // Written past the services, as a restore would do it. The jump from Zorv-2 to Zorv-11
        // shows that such a row moves the counter too.
        TestRows::insert(db, "partnerLedger",
                         {{"id", "restored"}, {"organizationId", kOrg}, {"branchId", kBranch},
                          {"partnerKind", "customer"}, {"partnerId", s.buyer}, {"entryType", "opening_balance"},
                          {"referenceType", "opening_balance"}, {"referenceId", "r"}, {"amountSigned", -1},
                          {"voucherNumber", "Zorv-10"}, {"entryDate", "2026-01-01T10:00:00.000"}, {"createdBy", "u"}});
        QCOMPARE(partners.openingBalances().peekNextCustomerOpeningVoucherNumber(),
                 QStringLiteral("Zorv-11"));
        // Supplier vouchers are counted separately, so the customer's Zorv-10 leaves them at the
        // start.
        QCOMPARE(partners.openingBalances().peekNextSupplierOpeningVoucherNumber(), QStringLiteral("Zorv-1"));

        QCOMPARE(s.customerNumber(s.buyer), QStringLiteral("1"));
        const QString second = s.addCustomer(QStringLiteral("Second"));
        QCOMPARE(s.customerNumber(second), QStringLiteral("2"));
        // Deletes the holder of the highest number: looking only at the remaining customers would
        // give 2 again, but the next one must get 3.
        partners.records().deleteCustomer(second);
        QCOMPARE(s.customerNumber(s.addCustomer(QStringLiteral("Third"))), QStringLiteral("3"));
        // Only the digits count: C-0050 is read as 50, so the next number offered is 51, without
        // prefix or zeros.
        TestRows::insert(db, "customers",
                         {{"id", "restored"}, {"organizationId", kOrg}, {"branchId", kBranch},
                          {"customerNumber", "C-0050"}, {"name", "Restored"}, {"createdAt", "2026-01-01T10:00:00.000"}});
        QCOMPARE(partners.records().generatePartnerNumber(PartnerKind::Customer), QStringLiteral("51"));
        // A number typed by the user counts as well: after 52 the program goes on with 53.
        s.addCustomer(QStringLiteral("Typed"), QStringLiteral("52"));
        QCOMPARE(s.customerNumber(s.addCustomer(QStringLiteral("After typed"))), QStringLiteral("53"));
        QCOMPARE(partners.records().generatePartnerNumber(PartnerKind::Supplier), QStringLiteral("1"));
    }

    // A save cut off in the middle of its posting (the process ends there)
    // leaves no draft holding a number: the next sale takes that number.
    void interruptedSaveHoldsNoNumber() {
        Store s;
        // Gives the number to measure from: the sale after the interrupted one must get exactly
        // this plus one.
        const QString first = s.scope.service().invoicing().createSale(s.sale("cash")).invoiceId;
        QProcess writer;
        writer.start(writerPath(), QStringList{kOrg, kBranch, "1", "die"} + s.products);
        QVERIFY(writer.waitForFinished(60000));
        // 9 is the code the writer leaves with from inside its trigger; an error would give 1 and
        // wrong arguments 2. This makes sure the process really ended during the posting.
        QCOMPARE(writer.exitCode(), 9);
        QCOMPARE(s.column("SELECT id FROM salesInvoices WHERE invoiceStatus = 'draft'"), QStringList());
        QCOMPARE(s.number(s.scope.service().invoicing().createSale(s.sale("cash")).invoiceId),
                 s.number(first) + 1);
    }

    // A draft refused while it is written (here its items) is taken back
    // whole by the sale's own transaction: no invoice, item, outbox row or
    // audit row stays, and the next sale takes the number it would have had.
    void refusedDraftLeavesNothing() {
        Store s;
        QSqlDatabase db = s.db();
        const QString first = s.scope.service().invoicing().createSale(s.sale("cash")).invoiceId;
        // Counts the rows of the five tables a sale could leave traces in, so that one comparison
        // covers them all.
        const auto counts = [&] {
            return QList<qint64>{Sql::count(db, "SELECT COUNT(*) FROM salesInvoices"),
                                 Sql::count(db, "SELECT COUNT(*) FROM salesInvoiceItems"),
                                 Sql::count(db, "SELECT COUNT(*) FROM sync_outbox"),
                                 Sql::count(db, "SELECT COUNT(*) FROM auditLogs"),
                                 Sql::count(db, "SELECT COUNT(*) FROM stockMovements")};
        };
        const QList<qint64> before = counts();
        // In SQLite, RAISE(ABORT) undoes just the failing statement and leaves the transaction
        // open. The invoice row written before the items therefore goes away only if the sale
        // rolls its transaction back.
        Sql::exec(db, "CREATE TRIGGER refuse_items BEFORE INSERT ON salesInvoiceItems "
                      "BEGIN SELECT RAISE(ABORT, 'items refused'); END");
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 s.scope.service().invoicing().createSale(s.sale("cash")).invoiceId);
        // The connection is used again below, so the failed sale must not leave its transaction
        // open on it.
        QVERIFY(!SqlTransaction::isOpenOn(db.connectionName()));
        QCOMPARE(counts(), before);
        // Has to go before the next sale, which would otherwise be refused in the same way.
        Sql::exec(db, "DROP TRIGGER refuse_items");
        QCOMPARE(s.number(s.scope.service().invoicing().createSale(s.sale("cash")).invoiceId),
                 s.number(first) + 1);
    }

    void twoProgramsNeverShareANumber() {
        Store s;
        constexpr int kEach = 150;
        QProcess a, b;
        for (QProcess* p : {&a, &b}) {
            p->start(writerPath(), QStringList{kOrg, kBranch, QString::number(kEach), "sell"} + s.products);
        }
        // Waits until both have opened the file before either may sell; otherwise the first could
        // be done before the second begins, and they would never compete for a number.
        for (QProcess* p : {&a, &b}) {
            QVERIFY(p->waitForReadyRead(60000));
            QCOMPARE(p->readLine().trimmed(), QByteArray("ready"));
        }
        for (QProcess* p : {&a, &b}) {
            p->write("go\n");
            QVERIFY(p->waitForBytesWritten(10000));
        }
        QStringList ids;
        for (QProcess* p : {&a, &b}) {
            QVERIFY(p->waitForFinished(180000));
            // Checked before the ids are read, so that a failed writer shows its own error text
            // and not just a count that is too low.
            QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
            // The "ready" line was already taken by readLine above, so what is left is one invoice
            // id per line.
            ids << QString::fromUtf8(p->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        }
        QCOMPARE(ids.size(), 2 * kEach);
        QStringList numbers;
        for (const QString& id : ids) {
            numbers << QString::number(s.number(id));
        }
        // A set drops repeats, so 300 numbers stay 300 only if no two sales share one.
        QCOMPARE(QSet<QString>(numbers.begin(), numbers.end()).size(), 2 * kEach);
        // The Store has made no sale of its own, so numbering starts at 1. 300 different numbers
        // between 1 and 300 also mean that none was skipped while the two programs competed.
        QCOMPARE(s.column("SELECT COUNT(*) || '/' || MIN(invoiceNumber) || '/' || MAX(invoiceNumber) FROM salesInvoices "
                          "WHERE invoiceStatus = 'posted'"),
                 QStringList{QStringLiteral("%1/1/%1").arg(2 * kEach)});
    }
};

// No widgets are involved, so a core application is enough; it is still needed for
// applicationDirPath in writerPath().
QTEST_GUILESS_MAIN(TestDocumentNumbers)
#include "tst_document_numbers.moc"
