// Master-data outbox on a real database: walk-in partners with their
// name-based ids, the writers of each family with their accepted types and
// operations, the product writer's single unsent row, and the cloud
// payloads with their key order.
#include "storage/database_service.h"
#include "cloud/outbox/catalog_sync_outbox_writer.h"
#include "cloud/outbox/device_binding.h"
#include "cloud/outbox/device_identity_store.h"
#include "cloud/outbox/master_data_cloud_payloads.h"
#include "cloud/outbox/master_data_sync_outbox.h"
#include "cloud/outbox/master_data_sync_outbox_writers.h"
#include "cloud/outbox/product_category_sync_outbox_writer.h"
#include "cloud/outbox/product_sync_outbox_writer.h"
#include "posting/transactions/transaction_walk_in_partners.h"
#include "foundation/service_exception.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"
#include "support/test_app_data.h"
#include "support/test_rows.h"

#include "support/console_lines.h"
#include <QtTest>

namespace {
// The walk-in ids expected in several tests are derived from this text, so another value here
// would call for new ids there.
const QString kOrg = QStringLiteral("org-1");
const QString kBranch = QStringLiteral("br-1");

// Returns the keys in the order they stand in the object, so comparing with a list checks the
// order as well as which keys are present.
std::vector<std::string> keys(const OrderedJson& object) {
    std::vector<std::string> out;
    for (auto it = object.begin(); it != object.end(); ++it) out.push_back(it.key());
    return out;
}

QSqlDatabase database() { return DatabaseService::instance().database(); }

// The condition is pasted into the statement as it is, so it must be valid SQL; count("1") counts
// every row of the outbox.
qint64 count(const QString& where) {
    QSqlDatabase db = database();
    return Sql::count(db, "SELECT COUNT(*) FROM sync_outbox WHERE " + where);
}

// Sorted by the change counter, so the first element is the oldest change still kept. Neither
// state nor entity type is filtered, so sent rows are returned too.
std::vector<QVariantMap> outboxRows(const QString& entityId) {
    QSqlDatabase db = database();
    return Sql::rows(db, "SELECT * FROM sync_outbox WHERE entity_id = ? ORDER BY client_row_version", {entityId});
}

// Parsed into the ordered type, so dump() gives the keys back in their stored order and can be
// compared with literal text.
OrderedJson payloadOf(const QVariantMap& row) { return OrderedJson::parse(row.value("payload_json").toString().toStdString()); }

// The default payload has an id of its own that need not match the entry. It is meant for tests
// that look at the row and its counters, not at the payload.
MasterDataOutboxEntry entry(const QString& type, const QString& id, const QString& operation,
                            OrderedJson payload = OrderedJson::parse(R"({"id":"x","name":"n"})")) {
    return {kOrg, kBranch, type, id, operation, std::move(payload)};
}

void addProduct(const QVariantMap& extra = {}) {
    QSqlDatabase db = database();
    QVariantMap row = {{"id", "p-1"}, {"organizationId", kOrg}, {"branchId", kBranch}, {"name", "Tea"},
                       {"salePrice", 5.0}, {"costPrice", 3.0}, {"stockQty", 2.0}, {"createdAt", "2026-01-01T00:00:00.000"}};
    // A key in extra replaces the default of the same name or adds a column. A test therefore
    // names only what differs, as with {"barcode", ""}.
    for (auto it = extra.begin(); it != extra.end(); ++it) row[it.key()] = it.value();
    TestRows::insert(db, "products", row);
}

// The request carries no product data: for a create or an update the writer reads the products
// table itself. A test has to change the table before it calls record().
ProductSyncOutboxWriter::Request productChange(const QString& operation) {
    ProductSyncOutboxWriter::Request r;
    r.organizationId = kOrg;
    r.branchId = kBranch;
    r.productId = QStringLiteral("p-1");
    r.operation = operation;
    return r;
}
} // namespace

// Tests that touch the database each create their own TestAppData as their first local. It is thus
// destroyed last, after the transactions and handles declared below it, and every outbox count
// starts from zero.
class TstMasterOutbox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void walkInIds_data() {
        QTest::addColumn<QString>("organization");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("supplier");
        // uuid.uuid5(namespace, name) of Python's standard library.
        QTest::newRow("org-1") << "org-1" << "0dde0bcc-b888-5247-b1e8-c367384b1bd5" << "a9d0b8a1-3fc6-5da0-a23b-b498e8330d4f";
        QTest::newRow("org-2") << "org-2" << "b0a847e6-21cc-502d-ad87-8fd69fa56d52" << "98738758-97b6-5c7d-aa12-c10a785ab45d";
        // An organization id that is itself a UUID gets no special treatment: it is just the text
        // the name is built from.
        QTest::newRow("uuid org") << "a2c4e6f8-0000-4000-8000-000000000001" << "aa27bd55-e109-58cc-a71e-687603a4085a"
                                  << "4ddf2075-4005-57c4-bcfa-6a0a08eb9a6f";
    }
    void walkInIds() {
        QFETCH(QString, organization);
        QFETCH(QString, customer);
        QFETCH(QString, supplier);
        // Name-based ids give the same result for the same organization every time, so they can be
        // computed wherever they are needed and never have to be looked up.
        QCOMPARE(TransactionWalkInPartners::walkInCustomerId(organization), customer);
        QCOMPARE(TransactionWalkInPartners::walkInSupplierId(organization), supplier);
        QCOMPARE(TransactionWalkInPartners::resolveCustomerId(QStringLiteral("   "), organization), customer);
        QCOMPARE(TransactionWalkInPartners::resolveCustomerId(std::nullopt, organization), customer);
        // A real partner id is trimmed and returned. Only a blank or absent one, as in the two
        // lines above, falls back to the walk-in partner.
        QCOMPARE(TransactionWalkInPartners::resolveSupplierId(QStringLiteral(" s-7 "), organization), QStringLiteral("s-7"));
        QVERIFY(TransactionWalkInPartners::isSystemWalkInCustomer(customer, organization));
        // The two walk-in ids of one organization differ, so a supplier can never be taken for the
        // cash customer.
        QVERIFY(!TransactionWalkInPartners::isSystemWalkInCustomer(supplier, organization));
        // The name is enough on its own: with a foreign id, the trimmed walk-in name still marks
        // the system partner. In the next line a blank id with an ordinary name does not.
        QVERIFY(TransactionWalkInPartners::isSystemWalkInSupplier(QStringLiteral("other"), organization, QStringLiteral(" مورد نقدي ")));
        QVERIFY(!TransactionWalkInPartners::isSystemWalkInSupplier(QStringLiteral(" "), organization, QStringLiteral("x")));
    }

    void walkInRowsExistOncePerOrganization() {
        TestAppData env;
        QSqlDatabase db = database();
        // The second pass uses another branch and the third returns to the first. The partner must
        // be found by organization, or the second branch would get a row of its own.
        for (const QString& branch : {kBranch, QStringLiteral("br-2"), kBranch}) {
            SqlTransaction tx(db);
            QCOMPARE(TransactionWalkInPartners::ensureCustomer(db, branch, kOrg),
                     QStringLiteral("0dde0bcc-b888-5247-b1e8-c367384b1bd5"));
            TransactionWalkInPartners::ensureSupplier(db, branch, kOrg);
            tx.commit();
        }
        {
            SqlTransaction tx(db);
            // Another organization needs its own customer even in the same branch.
            TransactionWalkInPartners::ensureCustomer(db, kBranch, "org-2");
            tx.commit();
        }
        QCOMPARE(Sql::count(db, "SELECT COUNT(*) FROM customers WHERE organizationId = 'org-1'"), qint64(1));
        QCOMPARE(Sql::count(db, "SELECT COUNT(*) FROM suppliers"), qint64(1));
        // One customer for org-1 after three calls plus one for org-2 makes two; the calls that
        // found an existing row added none.
        QCOMPARE(Sql::count(db, "SELECT COUNT(*) FROM customers"), qint64(2));
        const auto row = Sql::row(db, "SELECT * FROM customers WHERE organizationId = 'org-1'");
        QCOMPARE(row->value("name").toString(), QStringLiteral("عميل نقدي"));
        // The row keeps the branch of the call that created it; the later call for br-2 does not
        // move it.
        QCOMPARE(row->value("branchId").toString(), kBranch);
        QCOMPARE(row->value("creditLimit").toDouble(), 0.0);
        // One outbox row for each customer, not for each call. Writing one every time would queue
        // the same create again with every document.
        QCOMPARE(count("entity_type = 'customer'"), qint64(2));
        QCOMPARE(count("entity_type = 'supplier'"), qint64(1));
        const auto rows = outboxRows("0dde0bcc-b888-5247-b1e8-c367384b1bd5");
        QCOMPARE(rows.size(), size_t(1));
        QCOMPARE(rows[0].value("operation").toString(), QStringLiteral("create"));
        // The whole text is compared, so the key order counts, and so does 0.0: a credit limit of
        // zero is sent, and as a decimal number.
        QCOMPARE(QString::fromStdString(payloadOf(rows[0]).dump()),
                 QStringLiteral("{\"id\":\"0dde0bcc-b888-5247-b1e8-c367384b1bd5\",\"company_id\":\"org-1\","
                                "\"branch_id\":\"br-1\",\"name\":\"عميل نقدي\",\"credit_limit\":0.0}"));
    }

    void walkInRowWithoutOutboxGetsOneAndRollbackLeavesNothing() {
        TestAppData env;
        QSqlDatabase db = database();
        const QString id = TransactionWalkInPartners::walkInCustomerId(kOrg);
        // Restored from a backup: the row is there, its outbox row is not.
        Sql::exec(db, "INSERT INTO customers (id, organizationId, branchId, name, createdAt) VALUES (?, ?, ?, 'عميل نقدي', 'x')",
                  {id, kOrg, kBranch});
        // The first pass has to notice that the outbox row is missing although the customer
        // exists. The second has to find that row and add nothing.
        for (int i = 0; i < 2; ++i) {
            SqlTransaction tx(db);
            TransactionWalkInPartners::ensureCustomer(db, kBranch, kOrg);
            tx.commit();
        }
        QCOMPARE(count("entity_id = '" + id + "'"), qint64(1));
        {
            // The document draft fails after the walk-in supplier was ensured.
            SqlTransaction tx(db);
            // The block ends without commit(), so the transaction rolls back when it is destroyed.
            // The supplier and its outbox row must disappear together; an outbox row left alone
            // would announce a partner that does not exist.
            TransactionWalkInPartners::ensureSupplier(db, kBranch, kOrg);
        }
        QCOMPARE(Sql::count(db, "SELECT COUNT(*) FROM suppliers"), qint64(0));
        QCOMPARE(count("entity_type = 'supplier'"), qint64(0));
    }

    void productUpdatesKeepOnePendingRow() {
        TestAppData env;
        addProduct({{"barcode", ""}, {"unitName", "box"}});
        QSqlDatabase db = database();
        QVERIFY(ProductSyncOutboxWriter::record(db, productChange("create")));
        QVERIFY(ProductSyncOutboxWriter::record(db, productChange("update")));
        Sql::exec(db, "UPDATE products SET salePrice = 6 WHERE id = 'p-1'");
        QVERIFY(ProductSyncOutboxWriter::record(db, productChange("update")));
        auto rows = outboxRows("p-1");
        QCOMPARE(rows.size(), size_t(1));
        // The last operation wins: the unsent create was replaced, so the single row that waits is
        // an update.
        QCOMPARE(rows[0].value("operation").toString(), QStringLiteral("update"));
        QCOMPARE(rows[0].value("sync_state").toString(), QStringLiteral("pending"));
        // The counter rises with every recorded change (1, 2, 3), even though each row took the
        // place of the one before. A receiver can still tell the newer change from the older.
        QCOMPARE(rows[0].value("client_row_version").toInt(), 3);
        const OrderedJson p = payloadOf(rows[0]);
        // The empty barcode is left out of an update, while the unit name, which has a value, is
        // sent. A delete made from a snapshot behaves differently and keeps the empty barcode; see
        // productDeletePayloads().
        QCOMPARE(keys(p), (std::vector<std::string>{"id", "company_id", "branch_id", "name", "sale_price", "cost_price",
                                                    "stock_qty", "unit_name", "is_hidden", "is_frozen", "is_service"}));
        // The price was set to a whole 6 and is still written as 6.0, so the number does not
        // change its form with its value.
        QCOMPARE(p["sale_price"].dump(), std::string("6.0"));
        QCOMPARE(p["is_hidden"].dump(), std::string("false"));
        const QString key = rows[0].value("idempotency_key").toString();
        // The key is built from installation, product and operation and ends with the id of the
        // outbox row. That last part keeps two updates of one product from sharing a key.
        QVERIFY(key.startsWith(DeviceBinding::installationId() + ":p-1:update:"));
        QVERIFY(key.endsWith(rows[0].value("id").toString()));

        // A row already sent stays; only unsent rows are replaced.
        Sql::exec(db, "UPDATE sync_outbox SET sync_state = 'synced'");
        QVERIFY(ProductSyncOutboxWriter::record(db, productChange("update")));
        // The sent row with counter 3 stays beside the new pending one, which goes on with 4
        // rather than starting over.
        QCOMPARE(outboxRows("p-1").size(), size_t(2));
        QCOMPARE(count("entity_id = 'p-1' AND sync_state = 'pending' AND client_row_version = 4"), qint64(1));
    }

    void failedReplacementKeepsTheUnsentRow() {
        TestAppData env;
        addProduct();
        QSqlDatabase db = database();
        QVERIFY(ProductSyncOutboxWriter::record(db, productChange("create")));
        const QString before = outboxRows("p-1")[0].value("id").toString();
        // The trigger refuses product inserts only and leaves deletes alone. If the writer removed
        // the old row first and did not undo that, the old row would be gone after the failure.
        Sql::exec(db, "CREATE TRIGGER refuse_product_rows BEFORE INSERT ON sync_outbox WHEN NEW.entity_type = 'product' "
                      "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
        bool thrown = false;
        try {
            ProductSyncOutboxWriter::record(db, productChange("update"));
        } catch (const DatabaseException&) {
            thrown = true;
        }
        QVERIFY(thrown);
        auto rows = outboxRows("p-1");
        QCOMPARE(rows.size(), size_t(1));
        // The same id shows that this is the original row, not one written again with equal
        // content.
        QCOMPARE(rows[0].value("id").toString(), before);
        QCOMPARE(rows[0].value("operation").toString(), QStringLiteral("create"));

        // Through the router the failure is logged, never thrown.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("outbox row not written: product p-1 update"));
        // The router returns false for a row that was not written. The expected warning above is
        // part of the check, because QTest fails a test whose announced message never comes.
        QVERIFY(!MasterDataSyncOutbox::recordProduct(db, productChange("update")));
        QCOMPARE(outboxRows("p-1").size(), size_t(1));
        // Inside a caller's transaction the replacement is a savepoint: the
        // caller's own work survives the failure.
        SqlTransaction tx(db);
        Sql::exec(db, "UPDATE products SET name = 'Green tea' WHERE id = 'p-1'");
        // An announced message is used up by one match, so the second failure needs its own line.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("outbox row not written"));
        QVERIFY(!MasterDataSyncOutbox::recordProduct(db, productChange("update")));
        tx.commit();
        // The new name was committed although the outbox write in the same transaction failed:
        // only the part inside the savepoint was undone.
        QCOMPARE(Sql::scalar(db, "SELECT name FROM products WHERE id = 'p-1'")->toString(), QStringLiteral("Green tea"));
        QCOMPARE(outboxRows("p-1").size(), size_t(1));
    }

    void productImageUrl_data() {
        QTest::addColumn<QVariant>("imagePath");
        QTest::addColumn<QVariant>("uploadedPath");
        QTest::addColumn<bool>("sent");
        // The blanks around the uploaded path are ignored, so both paths name the same picture and
        // its address may be sent.
        QTest::newRow("uploaded picture is current") << QVariant("/img/a.png") << QVariant(" /img/a.png ") << true;
        // The stored address still belongs to the old picture a.png. Sending it would show the
        // wrong image for the product.
        QTest::newRow("picture changed after upload") << QVariant("/img/b.png") << QVariant("/img/a.png") << false;
        QTest::newRow("no upload recorded") << QVariant("/img/a.png") << QVariant() << false;
        QTest::newRow("no picture") << QVariant() << QVariant("/img/a.png") << false;
    }
    void productImageUrl() {
        QFETCH(QVariant, imagePath);
        QFETCH(QVariant, uploadedPath);
        QFETCH(bool, sent);
        TestAppData env;
        // An empty QVariant is stored as NULL, which is how the rows without a picture or without
        // an upload are made. The cloud address is set in every case, so only the two paths
        // decide.
        addProduct({{"imagePath", imagePath}, {"cloudImageUrl", "https://cdn.example/a.png"}, {"cloudImageLocalPath", uploadedPath}});
        QSqlDatabase db = database();
        QVERIFY(ProductSyncOutboxWriter::record(db, productChange("update")));
        const OrderedJson p = payloadOf(outboxRows("p-1")[0]);
        // When the picture is not current the key is missing altogether; it is not sent as null or
        // as empty text.
        QCOMPARE(p.contains("image_url"), sent);
        if (sent) QCOMPARE(p["image_url"].get<std::string>(), std::string("https://cdn.example/a.png"));
    }

    void productDeletePayloads() {
        TestAppData env;
        QSqlDatabase db = database();
        // No product row and no snapshot exist at this point, so the payload can hold only the id,
        // the tenant and the deleted mark.
        QVERIFY(ProductSyncOutboxWriter::record(db, productChange("delete")));
        QCOMPARE(payloadOf(outboxRows("p-1")[0]).dump(),
                 std::string(R"({"id":"p-1","company_id":"org-1","branch_id":"br-1","deleted":true})"));
        addProduct({{"barcode", ""}, {"isFrozen", 1}, {"cloudImageUrl", "u"}, {"imagePath", "i"}, {"cloudImageLocalPath", "i"}});
        auto r = productChange("delete");
        // The caller supplies the last state of the product, so the writer can send a full payload
        // even when the row itself is already gone.
        r.deletedSnapshot = Sql::row(db, "SELECT * FROM products WHERE id = 'p-1'");
        QVERIFY(ProductSyncOutboxWriter::record(db, r));
        const auto rows = outboxRows("p-1");
        // The fuller delete replaces the unsent one from above, so there is still one row, now
        // with counter 2.
        QCOMPARE(rows.size(), size_t(1));
        QCOMPARE(rows[0].value("client_row_version").toInt(), 2);
        // The image address is left out even though both paths agree. The empty barcode is kept as
        // the snapshot has it, and the flags are written as true or false, not as 0 or 1.
        QCOMPARE(payloadOf(rows[0]).dump(),
                 std::string(R"({"id":"p-1","company_id":"org-1","branch_id":"br-1","name":"Tea","sale_price":5.0,)"
                             R"("cost_price":3.0,"stock_qty":2.0,"barcode":"","is_hidden":false,"is_frozen":true,)"
                             R"("is_service":false,"deleted":true})"));
        // Neither a row nor an entity: nothing written.
        Sql::exec(db, "DELETE FROM products");
        QVERIFY(!ProductSyncOutboxWriter::record(db, productChange("update")));
        QVERIFY(!ProductSyncOutboxWriter::record(db, productChange("patch")));
        // A refused change must not touch what is already waiting, so the delete from above is
        // still there.
        QCOMPARE(outboxRows("p-1").size(), size_t(1));
    }

    void writersAcceptTheirTypesAndOperations_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("recorded"); // empty: nothing written
        // Where a family accepts patch, it is stored as update, so no row ever carries patch as
        // its operation.
        QTest::newRow("tax patch") << "tax" << "patch" << "update";
        QTest::newRow("tax delete") << "tax" << "delete" << "delete";
        // Patch is not accepted everywhere: warehouse and expense refuse it, and the empty third
        // column says that no row may appear.
        QTest::newRow("warehouse patch") << "warehouse" << "patch" << "";
        QTest::newRow("warehouse update") << "warehouse" << "update" << "update";
        QTest::newRow("price list create") << "price_list" << "create" << "create";
        QTest::newRow("unit patch") << "product_unit" << "patch" << "update";
        QTest::newRow("category patch") << "product_category" << "patch" << "update";
        QTest::newRow("category void") << "product_category" << "void" << "";
        QTest::newRow("customer delete") << "customer" << "delete" << "delete";
        QTest::newRow("supplier patch") << "supplier" << "patch" << "update";
        QTest::newRow("expense update") << "expense" << "update" << "update";
        QTest::newRow("expense patch") << "expense" << "patch" << "";
    }
    void writersAcceptTheirTypesAndOperations() {
        QFETCH(QString, type);
        QFETCH(QString, operation);
        QFETCH(QString, recorded);
        TestAppData env;
        QSqlDatabase db = database();
        const OrderedJson payload = OrderedJson::parse(R"({"id":"e-1","b":2.0,"a":"x"})");
        // The result of record() tells whether a row was written, and the row count below has to
        // agree with it.
        QCOMPARE(MasterDataSyncOutbox::record(db, entry(type, "e-1", operation, payload)), !recorded.isEmpty());
        const auto rows = outboxRows("e-1");
        QCOMPARE(rows.size(), size_t(recorded.isEmpty() ? 0 : 1));
        // A refused operation leaves no row, and the checks below read rows[0].
        if (rows.empty()) return;
        QCOMPARE(rows[0].value("entity_type").toString(), type);
        QCOMPARE(rows[0].value("operation").toString(), recorded);
        // The payload is stored as given: b stays before a, and 2.0 does not become 2.
        QCOMPARE(rows[0].value("payload_json").toString(), QStringLiteral(R"({"id":"e-1","b":2.0,"a":"x"})"));
        QCOMPARE(rows[0].value("sync_state").toString(), QStringLiteral("pending"));
        // A new row carries one and the same time in both columns, so reading the clock twice
        // while building it could break this check.
        QCOMPARE(rows[0].value("created_at"), rows[0].value("updated_at"));
    }

    void writersRefuseForeignTypes() {
        TestAppData env;
        QSqlDatabase db = database();
        // The writers are called directly here, without the router that picks one by type. Each
        // has to check the type itself, or a wrong call would store a row of the wrong family.
        QVERIFY(!PriceListSyncOutboxWriter::record(db, entry("product", "e-1", "update")));
        QVERIFY(!TaxSyncOutboxWriter::record(db, entry("price_list", "e-1", "update")));
        QVERIFY(!PartnerSyncOutboxWriter::record(db, entry("tax", "e-1", "update")));
        QVERIFY(!CategorySyncOutboxWriter::record(db, entry("product_unit", "e-1", "update")));
        QCOMPARE(count("1"), qint64(0));
    }

    void repeatedChangesAddRowsWithRisingCounters() {
        TestAppData env;
        QSqlDatabase db = database();
        // Unlike the product writer, this one keeps every unsent change as a row of its own, so
        // two equal updates give two rows.
        QVERIFY(PriceListSyncOutboxWriter::record(db, entry("price_list", "pl-1", "update")));
        QVERIFY(PriceListSyncOutboxWriter::record(db, entry("price_list", "pl-1", "update")));
        // The entry has another type but the same entity id, and it gets counter 3: counting goes
        // by the id, not by type and id together.
        QVERIFY(CatalogSyncOutboxWriter::record(db, entry("cash_transaction", "pl-1", "create")));
        const auto rows = outboxRows("pl-1");
        QCOMPARE(rows.size(), size_t(3));
        QCOMPARE(rows[0].value("client_row_version").toInt(), 1);
        QCOMPARE(rows[1].value("client_row_version").toInt(), 2);
        QCOMPARE(rows[2].value("client_row_version").toInt(), 3);
        // Both rows agree in device, entity and operation. With equal keys the second change could
        // be taken for a repeat of the first.
        QVERIFY(rows[0].value("idempotency_key") != rows[1].value("idempotency_key"));
        QVERIFY(rows[0].value("idempotency_key").toString().startsWith(DeviceBinding::installationId() + ":pl-1:update:"));
    }

    void deviceIdComesFromTheStoreFirst() {
        TestAppData env;
        QSqlDatabase db = database();
        DeviceIdentityStore store;
        // The blanks are there to be trimmed: the key below starts with dev-9 and has no blank
        // before the colon.
        store.write(DeviceIdentityStore::kDeviceIdKey, QStringLiteral(" dev-9 "));
        QVERIFY(TaxSyncOutboxWriter::record(db, entry("tax", "t-1", "create"), &store));
        QVERIFY(outboxRows("t-1")[0].value("idempotency_key").toString().startsWith("dev-9:t-1:create:"));
        // Without a store the writers of this family ask none.
        QVERIFY(TaxSyncOutboxWriter::record(db, entry("tax", "t-2", "create")));
        QVERIFY(outboxRows("t-2")[0].value("idempotency_key").toString().startsWith(DeviceBinding::installationId() + ":"));
        // The product writer falls back to this installation's device row
        // (the store is shared by every writer, so its id goes first).
        store.write(DeviceIdentityStore::kDeviceIdKey, QString());
        // Created only now, because the product writer reads its product from the table and the
        // tax rows above need none.
        addProduct();
        Sql::exec(db, "INSERT INTO sync_devices (id, organization_id, installation_id, cloud_device_id, is_self, registered_at, "
                      "updated_at) VALUES ('d', ?, ?, ' cloud-7 ', 0, 'x', 'x')",
                  {kOrg, DeviceBinding::installationId()});
        // The device id was emptied above, so the lookup goes on to the device row. That row is
        // found by its installation id, although is_self is 0, and its cloud id is trimmed to
        // cloud-7.
        QVERIFY(ProductSyncOutboxWriter::record(db, productChange("create"), nullptr));
        QVERIFY(outboxRows("p-1")[0].value("idempotency_key").toString().startsWith("cloud-7:p-1:create:"));

        // No user id is stored yet, so the caller's id is used, trimmed. Once the store has one,
        // as in the last line, it wins over the argument.
        QCOMPARE(CatalogSyncOutboxWriter::resolveCreatedByUserId(QStringLiteral(" u-1 "), &store), QStringLiteral("u-1"));
        store.write(DeviceIdentityStore::kUserIdKey, QStringLiteral("cloud-user"));
        QCOMPARE(CatalogSyncOutboxWriter::resolveCreatedByUserId(QStringLiteral(" u-1 "), &store), QStringLiteral("cloud-user"));
    }

    void partnerWriterFollowsTheCallersTransaction() {
        TestAppData env;
        QSqlDatabase db = database();
        {
            SqlTransaction tx(db);
            // The writer may report success here, but its row belongs to the open transaction. The
            // block ends without a commit, so the row must go with it; a writer that committed by
            // itself would leave one behind.
            QVERIFY(PartnerSyncOutboxWriter::record(db, entry("customer", "c-1", "create")));
        }
        QCOMPARE(count("1"), qint64(0));
    }

    void looksLikeUuid_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("uuid");
        // The third group begins with 6, so the check accepts versions beyond the usual 4 and 5.
        QTest::newRow("guest user") << "d2847723-2236-6283-9467-427515167826" << true;
        QTest::newRow("upper case, blanks") << "  0DDE0BCC-B888-5247-B1E8-C367384B1BD5 " << true;
        QTest::newRow("all zero") << "00000000-0000-0000-0000-000000000000" << false;
        // The fourth group holds the variant and must begin with 8, 9, a or b. Here b1e8 was
        // changed to c1e8, and that one digit makes the id invalid.
        QTest::newRow("variant c") << "0dde0bcc-b888-5247-c1e8-c367384b1bd5" << false;
        // The first digit of the third group is the version, and 9 is not a defined one. The
        // all-zero id above fails too, as its version would be 0.
        QTest::newRow("version 9") << "0dde0bcc-b888-9247-b1e8-c367384b1bd5" << false;
        QTest::newRow("plain number") << "42" << false;
        QTest::newRow("empty") << "" << false;
    }
    void looksLikeUuid() {
        QFETCH(QString, text);
        QFETCH(bool, uuid);
        QCOMPARE(CatalogSyncOutboxWriter::looksLikeUuid(text), uuid);
    }

    void payloadBuilders() {
        // The reference type is trimmed to sale, while the reference id 42 is not a UUID and
        // therefore gets no key in the payload.
        CashPayloadInput cash{"c-1", kOrg, kBranch, "in", 10.0, "sale", " sale ", " 42 ", "2026-03-05T10:00:00.000",
                              "d2847723-2236-6283-9467-427515167826"};
        QCOMPARE(cashEntityCloudPayload(cash).dump(),
                 std::string(R"({"id":"c-1","company_id":"org-1","branch_id":"br-1","transaction_type":"in","amount":10.0,)"
                             R"("description":"sale","reference_type":"sale","transaction_date":"2026-03-05T10:00:00.000",)"
                             R"("created_by_user_id":"d2847723-2236-6283-9467-427515167826"})"));
        // Now the reference is a UUID and is sent, while the blank type and the blank user drop
        // out: optional text without content leaves no key.
        cash.referenceId = "0dde0bcc-b888-5247-b1e8-c367384b1bd5";
        cash.createdByUserId = " ";
        cash.referenceType = " ";
        QCOMPARE(keys(cashEntityCloudPayload(cash)),
                 (std::vector<std::string>{"id", "company_id", "branch_id", "transaction_type", "amount", "description",
                                           "reference_id", "transaction_date"}));

        PartnerPayloadInput supplier;
        supplier.id = "s-1";
        supplier.organizationId = kOrg;
        supplier.branchId = kBranch;
        supplier.name = "Supplier";
        // An empty phone differs from one never set: it is sent as empty text, while the unset
        // partner number has no key at all. The credit limit is sent as 0.0 without being set.
        supplier.phone = "";
        QCOMPARE(partnerEntityCloudPayload(supplier).dump(),
                 std::string(R"({"id":"s-1","company_id":"org-1","branch_id":"br-1","name":"Supplier","phone":"","credit_limit":0.0})"));
        supplier.partnerNumber = "7";
        supplier.overdueAlertDays = 30;
        supplier.creditLimit = 500.0;
        supplier.deleted = true;
        // The order is fixed by the builder, not by the order of the assignments: partner_number
        // stands before phone although it was set later.
        QCOMPARE(keys(partnerEntityCloudPayload(supplier)),
                 (std::vector<std::string>{"id", "company_id", "branch_id", "name", "partner_number", "phone", "credit_limit",
                                           "overdue_alert_days", "deleted"}));

        QCOMPARE(taxEntityCloudPayload({"t-1", kOrg, kBranch, "VAT", 15.0, true, false}).dump(),
                 std::string(R"({"id":"t-1","company_id":"org-1","branch_id":"br-1","name":"VAT","percent":15.0,"is_default":true,"sort_order":0})"));
        WarehousePayloadInput warehouse{"w-1", kOrg, kBranch, "Main", std::nullopt};
        warehouse.deleted = true;
        // A warehouse without a code sends null, where the partner payload leaves unset fields
        // out. The two forms are not interchangeable for a receiver that tells a missing key from
        // null.
        QCOMPARE(warehouseEntityCloudPayload(warehouse).dump(),
                 std::string(R"({"id":"w-1","company_id":"org-1","branch_id":"br-1","name":"Main","code":null,)"
                             R"("is_default":false,"is_active":true,"sort_order":0,"deleted":true})"));
        PriceListPayloadInput list{"pl-1", kOrg, kBranch, "Retail"};
        list.items = OrderedJson::parse(R"([{"id":"i-1","product_id":"p-1","sale_price":4.0}])");
        // The items go in after sort_order, at the end of the list, as a nested array.
        QCOMPARE(keys(priceListEntityCloudPayload(list)),
                 (std::vector<std::string>{"id", "company_id", "branch_id", "name", "is_default", "sort_order", "items"}));
        QCOMPARE(namedEntityCloudPayload({"u-1", kOrg, kBranch, "Box", true}).dump(),
                 std::string(R"({"id":"u-1","company_id":"org-1","branch_id":"br-1","name":"Box","deleted":true})"));
        // The empty text and user-1, which is not a UUID, both leave no trace in the payload.
        ExpensePayloadInput expense{"x-1", kOrg, kBranch, "Rent", 100.0, QStringLiteral("2026-03-01"), QStringLiteral(""), "user-1"};
        QCOMPARE(expenseEntityCloudPayload(expense).dump(),
                 std::string(R"({"id":"x-1","company_id":"org-1","branch_id":"br-1","title":"Rent","amount":100.0,"expense_date":"2026-03-01"})"));
    }

    void snapshotDecoding() {
        // A missing snapshot and valid JSON that is not an object both give an empty object, so
        // callers can read keys without checking the kind first.
        QCOMPARE(CategorySyncOutboxWriter::decodeSnapshot(std::nullopt, "p").dump(), std::string("{}"));
        QCOMPARE(CategorySyncOutboxWriter::decodeSnapshot(QStringLiteral("[1]"), "p").dump(), std::string("{}"));
        QCOMPARE(CategorySyncOutboxWriter::decodeSnapshot(QStringLiteral(R"({"a":1})"), "p").dump(), std::string(R"({"a":1})"));
        // A broken snapshot is reported once the writer has gone on, with
        // its phase and its body; a secret in it never reaches the console.
        ConsoleLines console;
        // The text is not JSON and holds a token. The caller still gets the empty object at once,
        // whatever happens to the report.
        QCOMPARE(CategorySyncOutboxWriter::decodeSnapshot(QStringLiteral("{broken token=abc123secret"),
                                                          "decode_category_sync_snapshot")
                     .dump(),
                 std::string("{}"));
        // Nothing may be printed yet. The wait in the next line runs the event loop, which lets
        // the postponed report come out.
        QVERIFY(ConsoleLines::startingWith("[ZORV_SYNC_ERROR] ").isEmpty());
        QTRY_COMPARE(ConsoleLines::startingWith("[ZORV_SYNC_ERROR] ").size(), 1);
        const QString line = ConsoleLines::startingWith("[ZORV_SYNC_ERROR] ").first();
        QVERIFY2(line.startsWith("[ZORV_SYNC_ERROR] FormatException: "), qPrintable(line));
        // The report spans several lines and its last one holds the JSON, so section() with -1
        // takes the text after the final line break.
        const QString json = line.section('\n', -1);
        const auto details = JsonText::parseObject(json.toUtf8());
        QVERIFY2(details, qPrintable(json));
        QCOMPARE((*details)["phase"].get<std::string>(), std::string("decode_category_sync_snapshot"));
        // The body could not be parsed, so it is kept as a string. The http_status key is present
        // but null, as no request was involved.
        QVERIFY((*details)["response_body"].is_string());
        QVERIFY((*details)["http_status"].is_null());
        QCOMPARE(ConsoleLines::startingWith("[ZORV_SYNC_DIAGNOSTIC_BODY_PARSE] ").size(), 1);
        // All captured lines are joined before the search, so the secret may appear neither in the
        // error report nor in the diagnostic line about the body.
        QVERIFY(!ConsoleLines::lines().join('|').contains("abc123secret"));
    }
};

// This main function creates a core application without a user interface. That is enough here,
// since the tests need an event loop only for the postponed report.
QTEST_GUILESS_MAIN(TstMasterOutbox)
#include "tst_master_outbox.moc"
