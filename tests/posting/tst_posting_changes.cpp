// Every change to a saved document's books (an edit, a void, a delete, the
// restore of a deleted invoice, the cancel of a payment) is checked before it
// commits: a wrong effect planted into it (a trigger of the test's own that
// bends a row or the stock as the change writes) is refused with the user's
// sentence, and the books stay exactly as they were. With the plant gone the
// same change goes through. The tables' writers refuse to write outside an
// open transaction.
#include "banking/partner_settlement_input.h"
#include "cash/cash_service.h"
#include "cash/expense_input.h"
#include "cash/expense_service.h"
#include "cash/ledger/cash_row_writer.h"
#include "foundation/uuid_text.h"
#include "inventory/stock/stock_movement_writer.h"
#include "invoicing/invoicing_service.h"
#include "l10n/app_localizations.h"
#include "partners/ledger/partner_ledger_writer.h"
#include "partners/partner_service.h"
#include "partners/partner_settlements.h"
#include "returns/returns_service.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"
#include "support/catalog_test_scope.h"

#include <QtTest>
#include <functional>
#include <stdexcept>

namespace {
// Runs changes to saved documents against a database trigger that spoils one of their effects, and
// checks both the refusal and the untouched books. The data table pairs three things: a Document
// that creates something in a ChangeShop and returns its id, a Change that acts on that id, and
// the SQL of a plant. The test creates the document first, then fills its id into the plant, takes
// a snapshot, and tries the change with and without the trigger. A second, separate test calls the
// row writers directly, first outside and then inside a transaction.
const QString kOrg = CatalogTestScope::kOrg;
const QString kBranch = CatalogTestScope::kBranch;

// Quantity and price only; other fields of the line keep their defaults.
InvoiceLineInput changeLine(const QString& product, double q, double p) {
    InvoiceLineInput l;
    l.productId = product;
    l.quantity = q;
    l.unitPrice = p;
    return l;
}

// The constructor makes only a product and two partners. Documents are created later by the case
// itself, so the books hold just what that case needs.
struct ChangeShop {
    CatalogTestScope scope;
    QString tea, customer, supplier;
    // Carries the record of a deleted sale from the step that deletes it to the change that
    // restores it; empty in the other cases.
    std::optional<InvoiceDeletionRecord> deleted;

    ChangeShop() {
        tea = scope.addProduct(QStringLiteral("Tea"), {}, 50);
        customer = scope.addPartner("customers", QStringLiteral("C"));
        supplier = scope.addPartner("suppliers", QStringLiteral("S"));
    }
    AccountingService& s() { return scope.service(); }
    // Builds the input for creating and for editing alike, so an edit differs from the saved
    // invoice in quantity alone: 4 at 10 becomes 6 at 10, or 40 becomes 60 before anything else is
    // added.
    InvoiceCreateInput input(bool sale, double quantity) {
        InvoiceCreateInput in;
        in.partnerId = sale ? customer : supplier;
        in.invoiceDate = QDateTime(QDate(2026, 3, 5), QTime(10, 0));
        in.lines = {changeLine(tea, quantity, 10)};
        in.paymentKind = PaymentKind::Cash;
        return in;
    }
    QString invoice(bool sale) {
        return sale ? s().invoicing().createSale(input(true, 4)).invoiceId
                    : s().invoicing().createPurchase(input(false, 4)).invoiceId;
    }
    // Posts an invoice of 4 and returns 1 of it, but hands back the id of the return. The plant is
    // then bound to the rows of the return, and those of the invoice do not set it off.
    QString documentReturn(bool sale) {
        const QString original = invoice(sale);
        return sale ? s().returns().createSaleReturn(customer, {changeLine(tea, 1, 10)}, original,
                                                     RefundKind::Cash, {})
                    : s().returns().createPurchaseReturn({changeLine(tea, 1, 10)}, original, RefundKind::Cash,
                                                         {}, supplier);
    }
    QString expense() {
        ExpenseInput e;
        e.title = QStringLiteral("Rent");
        e.amount = 7.5;
        // The cancel case plants on the deletion of a cash row, so the expense has to have one.
        e.recordCash = true;
        return s().cash().addExpense(e);
    }
    // Settles 12.5 for the customer; the cancel case names the same partner kind when it undoes
    // this.
    QString payment() {
        PartnerSettlementInput instrument;
        instrument.method = SettlementMethod::Cash;
        return s().partners().settlements().settlePartner(PartnerKind::Customer, customer, {},
                                                           QDateTime::currentDateTime(), {}, 12.5, instrument);
    }
    void exec(const QString& sql) {
        QSqlDatabase db = scope.db();
        Sql::exec(db, sql);
    }
    // Every row of the books, the stock and the documents, in one text.
    QString books() {
        QStringList out;
        QSqlDatabase db = scope.db();
        // Columns are read with SELECT *, so times and versions count as well: a refused change
        // may not even touch a timestamp in these tables.
        for (const char* table : {"stockMovements", "partnerLedger", "cashTransactions", "product_stock", "products",
                                  "salesInvoices", "purchaseInvoices", "salesInvoiceItems", "salesReturns",
                                  "purchaseReturns", "customerPayments", "expenses"}) {
            QStringList rows;
            for (const QVariantMap& r : Sql::rows(db, QStringLiteral("SELECT * FROM ") + table)) {
                QStringList cells;
                // QVariantMap runs through its keys in sorted order, so the cells of a row come
                // out in the same sequence each time.
                for (auto it = r.cbegin(); it != r.cend(); ++it) {
                    cells << it.key() + QLatin1Char('=') + it.value().toString();
                }
                rows << cells.join(QLatin1Char(','));
            }
            // The query has no ORDER BY, and a row removed and written again could come back in
            // another place; sorting makes the text depend on content only.
            rows.sort();
            out << QString::fromLatin1(table) + QLatin1Char(':') + rows.join(QLatin1Char(';'));
        }
        return out.join(QLatin1Char('\n'));
    }
};

// A trigger bending what the change writes. %1 is the document's id.
const QString kPlantLedger = QStringLiteral(
    "CREATE TRIGGER planted AFTER INSERT ON partnerLedger WHEN NEW.referenceId = '%1' BEGIN "
    "UPDATE partnerLedger SET amountSigned = amountSigned + 1 WHERE id = NEW.id; END");
// Bends the amount of each cash row the change inserts for this document. It fires on insert and
// performs an update, so it does not set itself off again. All plants share the name "planted",
// which lets one DROP remove whichever is in place.
const QString kPlantCash = QStringLiteral(
    "CREATE TRIGGER planted AFTER INSERT ON cashTransactions WHEN NEW.referenceId = '%1' BEGIN "
    "UPDATE cashTransactions SET amount = amount + 1 WHERE id = NEW.id; END");
// The movement row stays as written, but the stock on hand moves one further for each such row, so
// the two no longer agree.
const QString kPlantStock = QStringLiteral(
    "CREATE TRIGGER planted AFTER INSERT ON stockMovements WHEN NEW.referenceId = '%1' BEGIN "
    "UPDATE product_stock SET qty = qty + 1 WHERE productId = NEW.productId; END");
// The reverse of the stock plant: the movement row is one off while this trigger leaves
// product_stock alone.
const QString kPlantMovement = QStringLiteral(
    "CREATE TRIGGER planted AFTER INSERT ON stockMovements WHEN NEW.referenceId = '%1' BEGIN "
    "UPDATE stockMovements SET quantity = quantity + 1 WHERE id = NEW.id; END");
// For a removal, which writes no row: a row left behind, or stock that moves
// as a row goes.
const QString kPlantLeftLedger = QStringLiteral(
    "CREATE TRIGGER planted AFTER DELETE ON partnerLedger WHEN OLD.referenceId = '%1' AND OLD.id NOT LIKE "
    "'planted-%' BEGIN INSERT OR IGNORE INTO partnerLedger (id, organizationId, branchId, partnerKind, partnerId, "
    "entryType, referenceType, referenceId, amountSigned, entryDate, createdBy) VALUES ('planted-' || "
    "OLD.referenceId, OLD.organizationId, OLD.branchId, OLD.partnerKind, OLD.partnerId, 'x', OLD.referenceType, "
    "OLD.referenceId, 0, OLD.entryDate, 'u'); END");
// Fires when a ledger row of the document goes and leaves a cash row of 1 under the same
// reference. The new id is built from the reference, so after the first deleted row OR IGNORE
// drops further copies. The % in LIKE 'planted-%' survives QString::arg, because a place marker
// needs a digit after the sign.
const QString kPlantLeftCash = QStringLiteral(
    "CREATE TRIGGER planted AFTER DELETE ON partnerLedger WHEN OLD.referenceId = '%1' AND OLD.id NOT LIKE "
    "'planted-%' BEGIN INSERT OR IGNORE INTO cashTransactions (id, organizationId, branchId, transactionType, amount, "
    "description, referenceType, referenceId, transactionDate, createdBy) VALUES ('planted-' || OLD.referenceId, "
    "OLD.organizationId, OLD.branchId, 'in', 1, 'x', OLD.referenceType, OLD.referenceId, OLD.entryDate, 'u'); END");
// Fires on the deletion of cash rows themselves and puts back a copy with the same type and
// amount, one per deleted row since the id comes from OLD.id. The NOT LIKE condition keeps the
// deletion of a planted row from planting another. Used for the expense.
const QString kPlantLeftCashRow = QStringLiteral(
    "CREATE TRIGGER planted AFTER DELETE ON cashTransactions WHEN OLD.referenceId = '%1' AND OLD.id NOT LIKE "
    "'planted-%' BEGIN INSERT OR IGNORE INTO cashTransactions (id, organizationId, branchId, transactionType, amount, "
    "description, referenceType, referenceId, transactionDate, createdBy) VALUES ('planted-' || OLD.id, "
    "OLD.organizationId, OLD.branchId, OLD.transactionType, OLD.amount, 'x', OLD.referenceType, OLD.referenceId, "
    "OLD.transactionDate, 'u'); END");
// Adds one to the stock for each movement deleted, so the removal ends with a quantity its own
// movements do not explain.
const QString kPlantRemovedStock = QStringLiteral(
    "CREATE TRIGGER planted AFTER DELETE ON stockMovements WHEN OLD.referenceId = '%1' BEGIN "
    "UPDATE product_stock SET qty = qty + 1 WHERE productId = OLD.productId; END");

using Change = std::function<void(ChangeShop&, const QString&)>;
using Document = std::function<QString(ChangeShop&)>;
} // namespace

// Lets the test table carry the functions as column values. The alias is needed for Change:
// written out, its type contains a comma, which the macro would take as a second argument.
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(Document)

class TestPostingChanges : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The lambdas capture nothing and get the shop as an argument, because the table is filled
    // before the shop of a case exists.
    void aPlantedEffectIsRefused_data() {
        QTest::addColumn<Document>("document");
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("plant");

        const Document sale = [](ChangeShop& shop) { return shop.invoice(true); };
        const Document purchase = [](ChangeShop& shop) { return shop.invoice(false); };
        const Document saleReturn = [](ChangeShop& shop) { return shop.documentReturn(true); };
        const Document purchaseReturn = [](ChangeShop& shop) { return shop.documentReturn(false); };
        const Document payment = [](ChangeShop& shop) { return shop.payment(); };
        const Document expense = [](ChangeShop& shop) { return shop.expense(); };
        // QVERIFY returns from this lambda only; a false result still marks the running test as
        // failed.
        const Change cancelExpense = [](ChangeShop& shop, const QString& id) {
            QVERIFY(shop.s().cash().expenses().cancelExpenseWithCashById(id));
        };
        const Change editSale = [](ChangeShop& shop, const QString& id) {
            shop.s().invoicing().updateSaleInvoice(id, shop.input(true, 6));
        };
        const Change editPurchase = [](ChangeShop& shop, const QString& id) {
            shop.s().invoicing().updatePurchaseInvoice(id, shop.input(false, 6));
        };
        const Change voidSale = [](ChangeShop& shop, const QString& id) { shop.s().invoicing().voidSaleInvoice(id); };
        const Change voidPurchase = [](ChangeShop& shop, const QString& id) {
            shop.s().invoicing().voidPurchaseInvoice(id);
        };
        const Change deleteSale = [](ChangeShop& shop, const QString& id) { shop.s().invoicing().deleteSaleInvoice(id); };
        const Change deletePurchase = [](ChangeShop& shop, const QString& id) {
            shop.s().invoicing().deletePurchaseInvoice(id);
        };
        // Creates and deletes the sale before the plant is installed, so that only the restore
        // meets the trigger. The id returned is that of the deleted sale, which the restored rows
        // refer to again.
        const Document deletedSale = [](ChangeShop& shop) {
            const QString id = shop.invoice(true);
            shop.deleted = shop.s().invoicing().deleteSaleInvoice(id);
            return id;
        };
        // Ignores the id and reads the stored record, so it may be paired only with deletedSale,
        // which fills it.
        const Change restoreSale = [](ChangeShop& shop, const QString&) {
            shop.s().invoicing().restoreDeletedSaleInvoice(*shop.deleted);
        };
        const Change voidSaleReturn = [](ChangeShop& shop, const QString& id) { shop.s().returns().voidSaleReturn(id); };
        const Change voidPurchaseReturn = [](ChangeShop& shop, const QString& id) {
            shop.s().returns().voidPurchaseReturn(id);
        };
        // The kind must match the customer that payment() settles for.
        const Change cancelPayment = [](ChangeShop& shop, const QString& id) {
            QVERIFY(shop.s().partners().settlements().cancelPartnerPayment(QStringLiteral("customer"), id));
        };

        struct Row {
            const char* name;
            Document document;
            Change change;
            QString plant;
        };
        // The plant has to suit what the change does. Edits, voids and the restore insert rows
        // under the document's id, so they take the AFTER INSERT plants; deletes and cancels
        // remove rows and take the AFTER DELETE ones. With the wrong sort the trigger would never
        // fire and the expected refusal would not come.
        const QList<Row> rows{
            {"sale edit, ledger", sale, editSale, kPlantLedger},
            {"sale edit, cash", sale, editSale, kPlantCash},
            {"sale edit, stock", sale, editSale, kPlantStock},
            {"sale edit, movement", sale, editSale, kPlantMovement},
            {"purchase edit, ledger", purchase, editPurchase, kPlantLedger},
            {"purchase edit, cash", purchase, editPurchase, kPlantCash},
            {"purchase edit, stock", purchase, editPurchase, kPlantStock},
            {"purchase edit, movement", purchase, editPurchase, kPlantMovement},
            {"sale void, ledger", sale, voidSale, kPlantLedger},
            {"sale void, cash", sale, voidSale, kPlantCash},
            {"sale void, stock", sale, voidSale, kPlantStock},
            {"sale void, movement", sale, voidSale, kPlantMovement},
            {"purchase void, ledger", purchase, voidPurchase, kPlantLedger},
            {"purchase void, cash", purchase, voidPurchase, kPlantCash},
            {"purchase void, stock", purchase, voidPurchase, kPlantStock},
            {"purchase void, movement", purchase, voidPurchase, kPlantMovement},
            {"sale delete, ledger left", sale, deleteSale, kPlantLeftLedger},
            {"sale delete, cash left", sale, deleteSale, kPlantLeftCash},
            {"sale delete, stock", sale, deleteSale, kPlantRemovedStock},
            {"purchase delete, ledger left", purchase, deletePurchase, kPlantLeftLedger},
            {"purchase delete, cash left", purchase, deletePurchase, kPlantLeftCash},
            {"purchase delete, stock", purchase, deletePurchase, kPlantRemovedStock},
            {"sale restore, ledger", deletedSale, restoreSale, kPlantLedger},
            {"sale restore, stock", deletedSale, restoreSale, kPlantStock},
            {"sale restore, movement", deletedSale, restoreSale, kPlantMovement},
            {"sale return void, ledger", saleReturn, voidSaleReturn, kPlantLedger},
            {"sale return void, cash", saleReturn, voidSaleReturn, kPlantCash},
            {"sale return void, stock", saleReturn, voidSaleReturn, kPlantStock},
            {"sale return void, movement", saleReturn, voidSaleReturn, kPlantMovement},
            {"purchase return void, ledger", purchaseReturn, voidPurchaseReturn, kPlantLedger},
            {"purchase return void, cash", purchaseReturn, voidPurchaseReturn, kPlantCash},
            {"purchase return void, stock", purchaseReturn, voidPurchaseReturn, kPlantStock},
            {"purchase return void, movement", purchaseReturn, voidPurchaseReturn, kPlantMovement},
            {"payment cancel, ledger left", payment, cancelPayment, kPlantLeftLedger},
            {"payment cancel, cash left", payment, cancelPayment, kPlantLeftCash},
            {"expense cancel, cash left", expense, cancelExpense, kPlantLeftCashRow},
        };
        for (const Row& r : rows) {
            QTest::newRow(r.name) << r.document << r.change << r.plant;
        }
    }
    // Proves two things per case: the planted change is refused with nothing left behind, and the
    // plant was the only reason, since the same call succeeds on the same shop once it is gone.
    void aPlantedEffectIsRefused() {
        QFETCH(Document, document);
        QFETCH(Change, change);
        QFETCH(QString, plant);
        ChangeShop shop;
        const QString id = document(shop);
        QVERIFY(!id.isEmpty());
        // Done after the document is created, both because the id is needed and so that the
        // creation itself is not bent. The id is put into the text because SQLite accepts no bound
        // parameters inside CREATE TRIGGER.
        shop.exec(plant.arg(id));
        const QString before = shop.books();
        QCOMPARE(CatalogTestScope::refusal([&] { change(shop, id); }), AppLocalizations::bookChangeRefused());
        // The trigger was created outside the change, so undoing the change does not remove it. It
        // must be dropped before the second try.
        shop.exec(QStringLiteral("DROP TRIGGER IF EXISTS planted"));
        // Compares all columns of the listed tables, so a partial write that was not rolled back
        // would show here, planted or not.
        QCOMPARE(shop.books(), before);
        // Without the plant the same change goes through.
        QCOMPARE(CatalogTestScope::refusal([&] { change(shop, id); }), QStringLiteral("<no refusal>"));
        // Rules out a change that reports no refusal but does nothing.
        QVERIFY(shop.books() != before);
    }

    // Each entry is one writer call that the test makes twice, so the ids are made inside the
    // lambda and differ between the two calls.
    void writersNeedAnOpenTransaction_data() {
        QTest::addColumn<std::function<void(QSqlDatabase&)>>("write");
        QTest::newRow("stock movement") << std::function<void(QSqlDatabase&)>([](QSqlDatabase& db) {
            // The fields are filled by position, and most are strings, so two swapped values would
            // still compile. After the branch come product, an empty field, direction, quantity,
            // reference type and id, date and user.
            StockMovementWriter::write(db, {UuidText::v4(), kOrg, kBranch, QStringLiteral("p"), {}, QStringLiteral("in"),
                                            1, QStringLiteral("test"), QStringLiteral("t-1"),
                                            QStringLiteral("2026-03-05T10:00:00.000"), QStringLiteral("u")});
        });
        QTest::newRow("ledger row") << std::function<void(QSqlDatabase&)>([](QSqlDatabase& db) {
            PartnerLedgerRow row;
            row.id = UuidText::v4();
            row.organizationId = kOrg;
            row.branchId = kBranch;
            row.partnerKind = QStringLiteral("customer");
            row.partnerId = QStringLiteral("c");
            row.entryType = QStringLiteral("test");
            row.referenceType = QStringLiteral("test");
            row.referenceId = QStringLiteral("t-1");
            row.amountSigned = 5;
            row.entryDate = QStringLiteral("2026-03-05T10:00:00.000");
            row.createdBy = QStringLiteral("u");
            PartnerLedgerWriter::write(db, row);
        });
        QTest::newRow("cash row") << std::function<void(QSqlDatabase&)>([](QSqlDatabase& db) {
            CashPayloadInput row;
            row.id = UuidText::v4();
            row.organizationId = kOrg;
            row.branchId = kBranch;
            row.transactionType = QStringLiteral("in");
            row.amount = 5;
            row.description = QStringLiteral("test");
            row.referenceType = QStringLiteral("test");
            row.referenceId = QStringLiteral("t-1");
            row.transactionDate = QStringLiteral("2026-03-05T10:00:00.000");
            row.createdByUserId = QStringLiteral("u");
            CashRowWriter::write(db, row, CashRowWriter::Outbox::None);
        });
        // No cash row is written under "t-1" beforehand, so the refusal has to come from the
        // missing transaction and not from anything found to remove.
        QTest::newRow("removal") << std::function<void(QSqlDatabase&)>([](QSqlDatabase& db) {
            CashRowWriter::removeOf(db, kOrg, kBranch, {QStringLiteral("test")}, QStringLiteral("t-1"));
        });
    }
    // Each writer must throw std::logic_error before it writes, and the same call must then go
    // through inside a transaction. The second half shows that the data was acceptable and the
    // transaction was what the first call lacked.
    void writersNeedAnOpenTransaction() {
        QFETCH(std::function<void(QSqlDatabase&)>, write);
        ChangeShop shop;
        QSqlDatabase db = shop.scope.db();
        const QString before = shop.books();
        QVERIFY_THROWS_EXCEPTION(std::logic_error, write(db));
        // The exception alone would not show that the check came first; the unchanged books do.
        QCOMPARE(shop.books(), before);
        {
            // There is no check after the commit: an exception from write or commit would leave
            // the test function and fail it.
            SqlTransaction tx(db);
            write(db);
            tx.commit();
        }
    }
};

// As the tests need no window, a GUI-less main is enough; the .moc include serves the Q_OBJECT
// class defined in this .cpp file.
QTEST_GUILESS_MAIN(TestPostingChanges)
#include "tst_posting_changes.moc"
