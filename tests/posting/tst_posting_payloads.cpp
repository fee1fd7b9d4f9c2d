// The documents' outbox rows, byte for byte: the "create" and "post"
// payloads of a sale, a purchase, a sales return and a purchase return (and
// the "void" of a sale), of customer and supplier payments and of opening
// stocks and stock adjustments are what the cloud peer and the rows already
// stored rely on, so their keys, their order and the form of every
// number stay as they are. The clock is fixed; generated ids are named by
// their first appearance, so the comparison holds across runs.
#include "foundation/local_timestamp.h"
#include "inventory/inventory_service.h"
#include "invoicing/invoicing_service.h"
#include "partners/partner_service.h"
#include "posting/inventory_adjustment/transaction_inventory_adjustment_sync_service.h"
#include "posting/opening_stock/transaction_opening_stock_sync_service.h"
#include "posting/payment/transaction_payment_sync_service.h"
#include "storage/database_service.h"
#include "returns/returns_service.h"
#include "storage/sql.h"
#include "support/catalog_test_scope.h"

#include <QRegularExpression>
#include <QtTest>

namespace {
// Lies after the document dates used below, so a payload shows whether a time came from the
// document or from the clock. It appears in the rows as 2026-04-07T09:30:15.250.
QDateTime fixedNow() { return QDateTime(QDate(2026, 4, 7), QTime(9, 30, 15, 250)); }

// Sets the three fields the scenarios vary and leaves the others of InvoiceLineInput at their
// defaults.
InvoiceLineInput line(const QString& product, double quantity, double price) {
    InvoiceLineInput l;
    l.productId = product;
    l.quantity = quantity;
    l.unitPrice = price;
    return l;
}

// Every generated id becomes "<id N>", N counting from 1 in the order the ids
// first appear across all rows.
QStringList namedIds(const QStringList& rows) {
    // Matches lower-case UUIDs anywhere in a row, inside the JSON text as well. Static, so the
    // pattern is built once.
    static const QRegularExpression uuid(
        QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"));
    // Shared by all rows of one call. An id that returns in a later row therefore gets the same
    // number again, and a reference that points to the wrong document changes the text even though
    // the real ids differ on every run.
    QHash<QString, int> names;
    QStringList out;
    for (const QString& row : rows) {
        QString named;
        // The end of the last match, which is where the text not yet copied begins.
        qsizetype at = 0;
        for (auto it = uuid.globalMatch(row); it.hasNext();) {
            const auto match = it.next();
            named += row.mid(at, match.capturedStart() - at);
            const QString id = match.captured();
            if (!names.contains(id)) {
                // The size is taken before the insert, so the first id gets 1, the second 2, and a
                // repeated id adds nothing.
                names.insert(id, int(names.size()) + 1);
            }
            named += QStringLiteral("<id %1>").arg(names.value(id));
            at = match.capturedEnd();
        }
        // Copies what follows the last id. A row without ids arrives here with the position still
        // 0 and is copied whole.
        named += row.mid(at);
        out << named;
    }
    return out;
}

// Reads a fixture as one expected row per line. A file that cannot be opened gives a single line
// naming its path, so the comparison fails with the reason in sight and cannot pass by matching
// two empty lists.
QStringList expectedRows(const QString& name) {
    QFile f(QStringLiteral(RUZIDOV_TEST_FIXTURES "/posting/") + name);
    if (!f.open(QIODevice::ReadOnly)) {
        return {QStringLiteral("<missing fixture %1>").arg(f.fileName())};
    }
    // Only the line feed separates rows, so a carriage return in a fixture would become part of
    // the row and break the match.
    QStringList rows = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    // The line break at the end of the file leaves an empty last element. Empty lines at the end
    // are dropped; one in the middle stays and counts as a row.
    while (!rows.isEmpty() && rows.last().isEmpty()) {
        rows.removeLast();
    }
    return rows;
}

// The outbox rows of the given entity types in the order they were written,
// each as "<entity type> <operation> <payload>".
QStringList documentRows(CatalogTestScope& s, const QStringList& entityTypes) {
    QStringList rows;
    QSqlDatabase db = s.db();
    QStringList marks;
    QVariantList binds;
    // One question mark per type: two types give IN (?, ?). The type names are bound as values, so
    // just the placeholders enter the SQL text.
    for (const QString& type : entityTypes) {
        marks << QStringLiteral("?");
        binds << type;
    }
    for (const QVariantMap& row :
         Sql::rows(db,
                   QStringLiteral("SELECT entity_type, operation, payload_json FROM sync_outbox WHERE entity_type IN "
                                  "(%1) ORDER BY rowid")
                       .arg(marks.join(QStringLiteral(", "))),
                   binds)) {
        // The payload is taken as stored text and not parsed, because parsing would hide the
        // differences in key order and number form that this test is there to find.
        rows << row.value("entity_type").toString() + QLatin1Char(' ') + row.value("operation").toString() +
                    QLatin1Char(' ') + row.value("payload_json").toString();
    }
    // The ids are named once the rows are complete, so that the numbering runs on from row to row.
    return namedIds(rows);
}
} // namespace

// Two table-driven tests with different ways in. The first creates documents through the services
// and compares whole outbox rows with fixture files. The second puts a draft straight into its
// table, posts it through the matching sync service and compares the document fields and the
// planned effects with text kept in the data table. Both build a fresh CatalogTestScope and fix
// the clock before they write documents.
class TestPostingPayloads : public QObject {
    Q_OBJECT

private slots:
    // Runs after each data row, also after a failed check, so the fixed clock does not reach the
    // next one.
    void cleanup() { LocalTimestamp::resetClock(); }

    // The scenario name picks the branch that creates the documents, and the fixture holds the
    // rows they must leave. The entity types limit which outbox rows are compared, so rows of
    // other kinds written along the way do not count.
    void documentPayloadsKeepTheirBytes_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QStringList>("entityTypes");
        // The three invoice scenarios share all four kinds, even those they do not create. An
        // unexpected row, such as a purchase row written during a sale, would then make the
        // comparison fail.
        const QStringList lineDocuments{QStringLiteral("sales_invoice"), QStringLiteral("purchase_invoice"),
                                        QStringLiteral("sales_return"), QStringLiteral("purchase_return")};
        QTest::newRow("sale on account with discount, tax and notes, then its void")
            << QStringLiteral("sale_payloads.txt") << QStringLiteral("sale") << lineDocuments;
        QTest::newRow("purchase paid in cash, then a cash and a credit purchase return")
            << QStringLiteral("purchase_payloads.txt") << QStringLiteral("purchase") << lineDocuments;
        QTest::newRow("walk-in sale in cash, then a credit and a cash sales return")
            << QStringLiteral("sales_return_payloads.txt") << QStringLiteral("sales_return") << lineDocuments;
        QTest::newRow("customer receipts in cash and by bank, supplier payments in cash and by wallet")
            << QStringLiteral("payment_payloads.txt") << QStringLiteral("payment")
            << QStringList{QStringLiteral("customer_payment"), QStringLiteral("supplier_payment")};
        QTest::newRow("opening stocks and stock adjustments, in the default and a second warehouse")
            << QStringLiteral("stock_document_payloads.txt") << QStringLiteral("stock_document")
            << QStringList{QStringLiteral("opening_stock"), QStringLiteral("inventory_adjustment")};
    }

    // The steps are the same for each scenario: set up products and partners, create the
    // documents, read their outbox rows and compare them with the fixture. The order of the
    // service calls is part of the expectation, since the rows are compared in the order they were
    // written and the ids are numbered by it.
    void documentPayloadsKeepTheirBytes() {
        QFETCH(QString, fixture);
        QFETCH(QString, scenario);
        QFETCH(QStringList, entityTypes);
        CatalogTestScope s;
        // Fixed before products, partners and documents are created, so that times taken from the
        // clock come out the same on every run.
        LocalTimestamp::setClockForTesting(fixedNow);
        const QString tea = s.addProduct(QStringLiteral("Tea"), {}, 40);
        const QString sugar = s.addProduct(QStringLiteral("Sugar"), {}, 25);
        const QString delivery = s.addProduct(QStringLiteral("Delivery"), {}, 0, true);
        const QString customer = s.addPartner("customers", QStringLiteral("Customer"));
        const QString supplier = s.addPartner("suppliers", QStringLiteral("Supplier"));
        InvoicingService& invoices = s.service().invoicing();
        ReturnsService& returns = s.service().returns();
        // Shared by the sale, purchase and sales return branches, which fill in the rest. The
        // payment and stock branches leave it unused. Its date is the day before the fixed clock.
        InvoiceCreateInput in;
        in.invoiceDate = QDateTime(QDate(2026, 4, 6), QTime(17, 45));
        if (scenario == QLatin1String("sale")) {
            in.partnerId = customer;
            in.paymentKind = PaymentKind::Deferred;
            // Tea stands on two separate lines, and whole numbers are mixed with fractions, so the
            // fixture pins both the sequence of the lines and the form of the numbers. The lines
            // come to 37.5 + 6.3 + 7 + 12.5 = 63.3.
            in.lines = {line(tea, 3, 12.5), line(sugar, 1.5, 4.2), line(delivery, 1, 7), line(tea, 1, 12.5)};
            in.discountAmount = 2.5;
            in.taxPercent = 15;
            // Less than the sale comes to, even after the discount of 2.5, so the invoice is
            // partly paid and the rest stays on the customer's account.
            in.paidAmount = 20;
            in.notes = QStringLiteral("على الحساب");
            // The inner call creates the sale first, and its id goes straight into the void. The
            // rows of both steps end up in the one fixture.
            invoices.voidSaleInvoice(invoices.createSale(in).invoiceId);
        } else if (scenario == QLatin1String("purchase")) {
            in.partnerId = supplier;
            in.paymentKind = PaymentKind::Cash;
            in.lines = {line(tea, 10, 6.75), line(sugar, 4, 2)};
            // Both returns below refer to this purchase and stay within it: 2 and then 1 of the 10
            // tea, and 1 of the 4 sugar.
            const QString bought = invoices.createPurchase(in).invoiceId;
            returns.createPurchaseReturn({line(tea, 2, 6.75)}, bought, RefundKind::Cash,
                                         QStringLiteral("تالف"), supplier);
            // Lists sugar before tea, the reverse of the purchase, and leaves out the note that
            // the first return has.
            returns.createPurchaseReturn({line(sugar, 1, 2), line(tea, 1, 6.75)}, bought, RefundKind::Credit,
                                         {}, supplier);
        } else if (scenario == QLatin1String("payment")) {
            PartnerSettlements& settlements = s.service().partners().settlements();
            // Two days before the fixed clock. The payments below use this time, the next day at
            // the same time, or 90 seconds later, which is 11:07:00.
            const QDateTime paid(QDate(2026, 4, 5), QTime(11, 5, 30));
            // The note has spaces around it on purpose; the fixture records the form in which it
            // reaches the payload.
            settlements.recordCustomerPayment(customer, QStringLiteral("  دفعة أولى "), paid,
                                              PaymentKind::Cash, QStringLiteral("R-12"), 150.25,
                                              SettlementMethod::Cash);
            // 0.1 has no exact binary form, so a change in how doubles are printed would show up
            // here first. The note and the text beside the amount are left empty.
            settlements.recordCustomerPayment(customer, {}, paid.addDays(1), PaymentKind::Bank, {}, 0.1,
                                              SettlementMethod::Bank);
            // Gives no settlement method, unlike the other three payments, so that the fixture
            // also covers the case in which it is left out. The amount is a whole number passed as
            // a double.
            settlements.recordSupplierPayment(supplier, {}, paid, PaymentKind::Cash, {}, 1000, std::nullopt);
            settlements.recordSupplierPayment(supplier, QStringLiteral("Wallet"), paid.addSecs(90),
                                              PaymentKind::Cash, QStringLiteral("S-9"), 33.35,
                                              SettlementMethod::Wallet);
        } else if (scenario == QLatin1String("stock_document")) {
            // Each document kind is written once without a warehouse and once for the second one.
            // The stocks are opened first; the adjustment of -2.5 for tea is smaller than the 12.5
            // opened for it.
            InventoryService& stock = s.service().inventory();
            const QString second = s.addWarehouse(QStringLiteral("W2"));
            stock.createOpeningStock(tea, 12.5);
            stock.createOpeningStock(sugar, 3, second);
            // The reason has outer spaces and a capital letter, while the next call passes one
            // that is already in plain form. The two also cover both signs of the change, -2.5 and
            // 0.75.
            stock.createInventoryAdjustment(QStringLiteral("  Damage "), tea, {}, -2.5, QStringLiteral("كسر"));
            stock.createInventoryAdjustment(QStringLiteral("cycle_count"), sugar, second, 0.75, {});
        } else {
            // Handles sales_return and, as the last branch, would also take a misspelled scenario
            // name. No partner is set, which makes this a walk-in sale.
            in.paymentKind = PaymentKind::Cash;
            in.lines = {line(tea, 4, 11), line(sugar, 2, 3.3)};
            const QString sold = invoices.createSale(in).invoiceId;
            // The two returns share one sale: together they take back 2 of the 4 tea and both of
            // the 2 sugar, so the second one still finds enough to return.
            returns.createSaleReturn(std::nullopt, {line(tea, 1, 11)}, sold, RefundKind::Credit, {});
            returns.createSaleReturn(std::nullopt, {line(sugar, 2, 3.3), line(tea, 1, 11)}, sold,
                                     RefundKind::Cash, QStringLiteral("خطأ في الطلب"));
        }
        const QStringList actual = documentRows(s, entityTypes);
        const QStringList expected = expectedRows(fixture);
        // Has to come before the checks, since a failed QCOMPARE leaves the test at once and the
        // rows would not be saved.
        if (actual != expected) {
            // The rows as written, for a look at what moved.
            QFile out(QDir::temp().filePath(fixture + QStringLiteral(".actual")));
            // The file has the layout of the fixture, one row per line with a line break at the
            // end, so the two can be compared with an ordinary diff tool. The next failing run
            // overwrites it.
            if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                out.write(actual.join(QLatin1Char('\n')).toUtf8() + '\n');
            }
            qWarning("rows as written: %s", qPrintable(out.fileName()));
        }
        // Comparing the counts first keeps the index below within both lists. After that, going
        // row by row makes the report show the first row that differs instead of the two lists as
        // a whole.
        QCOMPARE(actual.size(), expected.size());
        for (qsizetype i = 0; i < actual.size(); ++i) {
            QCOMPARE(actual.at(i), expected.at(i));
        }
    }

    // A draft stored by another program (or an older one) may leave its
    // optional fields empty, blank or in another case: the "post" row keeps
    // them as stored, falls back where they are missing, and the planned
    // rows take their defaults.
    void storedDraftsPostWithTheirFieldsAsStored_data() {
        // The columns and values are pieces of the INSERT statement, while the header and effects
        // are pieces of the expected JSON. Names such as <customer> and <doc> are replaced by real
        // ids in the test. <id> stays as it is, because the generated ids in the stored row are
        // turned into the same text.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("columns");
        QTest::addColumn<QString>("values");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("effects");
        // The header keeps ' Bank ' as stored, while the planned entry has the trimmed lower-case
        // bank. Because it is recognised as a bank payment, the cash list is empty. The receipt
        // lowers what the customer owes, hence -12.5. Missing notes are absent from the header but
        // get a default text in the entry.
        QTest::newRow("receipt without voucher or notes, by bank in another case")
            << QStringLiteral("customerPayments") << QStringLiteral("customerId, amount, paymentDate, paymentMethod")
            << QStringLiteral("'<customer>', 12.5, '2026-03-05T10:00:00.000', ' Bank '")
            << QStringLiteral("\"customer_id\":\"<customer>\",\"amount\":12.5,\"payment_date\":\"2026-03-05T10:00:00.000\","
                              "\"payment_method\":\" Bank \",\"created_by_user_id\":\"user-9\",")
            << QStringLiteral("\"cash\":[],\"accounting\":[{\"entry_id\":\"<id>\",\"id\":\"<id>\",\"partner_kind\":\"customer\","
                              "\"partner_id\":\"<customer>\",\"entry_type\":\"customer_payment\",\"reference_type\":"
                              "\"customer_payment\",\"reference_id\":\"<doc>\",\"amount_signed\":-12.5,\"entry_date\":"
                              "\"2026-03-05T10:00:00.000\",\"created_by_user_id\":\"user-9\",\"notes\":\"دفعة عميل\","
                              "\"payment_method\":\"bank\"}]");
        // The blank voucher and notes stay in the header, yet the entry falls back to the default
        // note. One payment of 7 gives two effects: a cash movement with the type out and a
        // positive 7.0, and a partner entry with the signed amount -7.0. The whole number is
        // written as 7.0 in both.
        QTest::newRow("supplier payment in cash with blank notes and a blank voucher")
            << QStringLiteral("supplierPayments")
            << QStringLiteral("supplierId, amount, paymentDate, paymentMethod, voucherNumber, notes")
            << QStringLiteral("'<supplier>', 7, '2026-03-05T10:00:00.000', 'cash', ' ', '   '")
            << QStringLiteral("\"supplier_id\":\"<supplier>\",\"amount\":7.0,\"payment_date\":\"2026-03-05T10:00:00.000\","
                              "\"payment_method\":\"cash\",\"voucher_number\":\" \",\"notes\":\"   \","
                              "\"created_by_user_id\":\"user-9\",")
            << QStringLiteral("\"cash\":[{\"cash_transaction_id\":\"<id>\",\"id\":\"<id>\",\"transaction_type\":\"out\","
                              "\"amount\":7.0,\"description\":\"سداد ذمة مورد\",\"reference_type\":\"supplier_payment\","
                              "\"reference_id\":\"<doc>\",\"transaction_date\":\"2026-03-05T10:00:00.000\","
                              "\"created_by_user_id\":\"user-9\"}],\"accounting\":[{\"entry_id\":\"<id>\",\"id\":\"<id>\","
                              "\"partner_kind\":\"supplier\",\"partner_id\":\"<supplier>\",\"entry_type\":\"supplier_payment\","
                              "\"reference_type\":\"supplier_payment\",\"reference_id\":\"<doc>\",\"amount_signed\":-7.0,"
                              "\"entry_date\":\"2026-03-05T10:00:00.000\",\"created_by_user_id\":\"user-9\",\"notes\":"
                              "\"دفعة مورد\",\"payment_method\":\"cash\"}]");
        // The sign moves into the movement type: -1.25 becomes a movement out of 1.25. The date
        // has a T and milliseconds in the header, but the movement keeps the stored text with its
        // space. Empty notes are present as an empty text, unlike missing ones.
        QTest::newRow("adjustment with a reason to normalize, a date without T and empty notes")
            << QStringLiteral("inventoryAdjustments")
            << QStringLiteral("productId, quantityDelta, adjustmentReason, adjustmentDate, notes")
            << QStringLiteral("'<product>', -1.25, ' Cycle_Count ', '2026-03-05 10:00:00', ''")
            << QStringLiteral("\"product_id\":\"<product>\",\"quantity_delta\":-1.25,\"adjustment_reason\":\" Cycle_Count \","
                              "\"adjustment_date\":\"2026-03-05T10:00:00.000\",\"notes\":\"\",\"created_by_user_id\":\"user-9\",")
            << QStringLiteral("\"inventory\":[{\"movement_id\":\"<id>\",\"id\":\"<id>\",\"product_id\":\"<product>\","
                              "\"quantity\":1.25,\"movement_type\":\"out\",\"reference_type\":\"inventory_adjustment\","
                              "\"reference_id\":\"<doc>\",\"movement_date\":\"2026-03-05 10:00:00\","
                              "\"created_by_user_id\":\"user-9\"}]");
        // The missing warehouse and notes leave no key behind, neither in the header nor in the
        // movement. A stored 4 is written as 4.0, and the opening quantity becomes a movement in.
        QTest::newRow("opening stock without a warehouse or notes")
            << QStringLiteral("openingStocks") << QStringLiteral("productId, openingQuantity, openingDate")
            << QStringLiteral("'<product>', 4, '2026-03-05T10:00:00.000'")
            << QStringLiteral("\"product_id\":\"<product>\",\"opening_quantity\":4.0,\"opening_date\":\"2026-03-05T10:00:00.000\","
                              "\"created_by_user_id\":\"user-9\",")
            << QStringLiteral("\"inventory\":[{\"movement_id\":\"<id>\",\"id\":\"<id>\",\"product_id\":\"<product>\","
                              "\"quantity\":4.0,\"movement_type\":\"in\",\"reference_type\":\"opening_stock\","
                              "\"reference_id\":\"<doc>\",\"movement_date\":\"2026-03-05T10:00:00.000\","
                              "\"created_by_user_id\":\"user-9\"}]");
    }

    // The draft bypasses the creating services, which is how fields can be in a state those
    // services might not produce. Posting it must succeed and leave a post row with the expected
    // parts.
    void storedDraftsPostWithTheirFieldsAsStored() {
        QFETCH(QString, table);
        QFETCH(QString, columns);
        QFETCH(QString, values);
        QFETCH(QString, header);
        QFETCH(QString, effects);
        CatalogTestScope s;
        LocalTimestamp::setClockForTesting(fixedNow);
        const QString product = s.addProduct(QStringLiteral("Tea"), {}, 10);
        const QString customer = s.addPartner("customers", QStringLiteral("Customer"));
        const QString supplier = s.addPartner("suppliers", QStringLiteral("Supplier"));
        // A fixed id in UUID form, so that the pattern further down can tell the document's own id
        // from the generated ones.
        const QString id = QStringLiteral("00000000-0000-4000-8000-000000000103");
        // Takes its text by value because replace() changes the string in place, which keeps the
        // fetched data untouched for the later calls.
        const auto named = [&](QString text) {
            return text.replace(QStringLiteral("<product>"), product)
                .replace(QStringLiteral("<customer>"), customer)
                .replace(QStringLiteral("<supplier>"), supplier)
                .replace(QStringLiteral("<doc>"), id);
        };
        QSqlDatabase db = s.db();
        // The table, columns and values become part of the SQL text, whereas the three ids are
        // bound. The values pass through named() first, so that the foreign ids are those of the
        // partners and the product just created. The user-9 set here must come back as
        // created_by_user_id.
        Sql::exec(db, QStringLiteral("INSERT INTO %1 (id, organizationId, branchId, createdBy, %2) VALUES (?, ?, ?, "
                                     "'user-9', %3)")
                          .arg(table, columns, named(values)),
                  {id, CatalogTestScope::kOrg, CatalogTestScope::kBranch});
        DatabaseService& database = DatabaseService::instance();
        // Starts as a failure, so the success check below depends on what the chosen posting call
        // returns.
        PostingResult result = PostingResult::failed(QStringLiteral("not_run"), std::nullopt, {}, {});
        // The table name decides which service posts the draft; opening stocks are the last
        // branch.
        if (table == QLatin1String("customerPayments")) {
            result = TransactionPaymentSyncService(database).postCustomerPaymentDraft(id);
        } else if (table == QLatin1String("supplierPayments")) {
            result = TransactionPaymentSyncService(database).postSupplierPaymentDraft(id);
        } else if (table == QLatin1String("inventoryAdjustments")) {
            result = TransactionInventoryAdjustmentSyncService(database).postDraft(id);
        } else {
            result = TransactionOpeningStockSyncService(database).postDraft(id);
        }
        // On failure the report shows the message of the result, or its code if there is no
        // message, or an empty text if it has neither.
        QVERIFY2(result.success(), qPrintable(result.message().value_or(result.code().value_or(QString()))));
        const std::optional<QVariant> payload =
            Sql::scalar(db, "SELECT payload_json FROM sync_outbox WHERE entity_id = ? AND operation = 'post'", {id});
        // Separates a missing post row from one with the wrong content, and makes the dereference
        // below valid.
        QVERIFY(payload.has_value());
        // The effect ids are derived from the document's; only their place is
        // checked here.
        static const QRegularExpression effectId(
            QStringLiteral("\"(entry_id|id|cash_transaction_id|movement_id)\":\"(?!%1)[0-9a-f-]{36}\"").arg(id));
        QString row = payload->toString();
        // Keeps the key name through the captured group and replaces the value. The lookahead
        // spares the document's own id, so that stays checkable. Keys such as product_id are
        // untouched, since the pattern wants the quote directly before one of its four names.
        row.replace(effectId, QStringLiteral("\"\\1\":\"<id>\""));
        // The header text ends in a comma, so posted_at and the closing brace must follow it
        // directly, and an extra field in between would fail. posted_at has the fixed clock's
        // time, not the date of the draft. The row is passed along so that a failure shows it.
        QVERIFY2(row.contains(named(header) + QStringLiteral("\"posted_at\":\"2026-04-07T09:30:15.250\"}")),
                 qPrintable(row));
        // Anchored at the end of the row, so metadata and effects must be its last parts, and
        // nothing may follow the effects but the two closing braces.
        QVERIFY2(row.endsWith(QStringLiteral("\"metadata\":{\"payload_schema_version\":1,\"posted_at\":"
                                             "\"2026-04-07T09:30:15.250\"},") +
                              named(effects) + QStringLiteral("}}")),
                 qPrintable(row));
    }
};

// No display is needed, as the tests run under a QCoreApplication. The moc include has to follow
// the class, whose Q_OBJECT code it contains.
QTEST_GUILESS_MAIN(TestPostingPayloads)
#include "tst_posting_payloads.moc"
