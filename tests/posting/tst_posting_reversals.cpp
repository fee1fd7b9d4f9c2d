// What a void or a delete takes back, on a real database: every ledger
// account an invoice wrote on, its cheques and card, wallet and bank
// movements, the store's cash-box rule per payment type, and services that
// never get a stock movement.
#include "banking/banking_service.h"
#include "foundation/uuid_text.h"
#include "invoicing/invoicing_service.h"
#include "returns/returns_service.h"
#include "settings/store_settings_store.h"
#include "settings/store_ui_preferences.h"
#include "storage/sql.h"
#include "support/catalog_test_scope.h"
#include "support/test_rows.h"

#include "support/side_of.h"

#include <QtTest>
#include <cmath>

namespace {
const QString kOrg = CatalogTestScope::kOrg;
const QString kBranch = CatalogTestScope::kBranch;

// Tax, warehouse and discount are not set here. A line's worth is simply quantity times price,
// which is what the expected figures below are worked out from.
InvoiceLineInput reversalLine(const QString& product, double q, double p) {
    InvoiceLineInput l;
    l.productId = product;
    l.quantity = q;
    l.unitPrice = p;
    return l;
}

// Each test function builds its own shop, so figures never carry over from one data row to the
// next. The scope is declared first because the constructor body needs it to add the product and
// the partners.
struct ReversalShop {
    CatalogTestScope scope;
    QString tea, customer, supplier;

    ReversalShop() {
        tea = scope.addProduct(QStringLiteral("Tea"), {}, 20);
        customer = addPartner("customers", "C");
        supplier = addPartner("suppliers", "S");
    }
    InvoicingService& invoices() { return scope.service().invoicing(); }
    BankingService& banking() { return scope.service().banking(); }
    // Writes the row straight into the table instead of going through a service. The same column
    // set has to fit both the customers and the suppliers table.
    QString addPartner(const char* table, const char* name) {
        const QString id = UuidText::v4();
        QSqlDatabase db = scope.db();
        TestRows::insert(db, table,
                         {{"id", id}, {"organizationId", kOrg}, {"branchId", kBranch}, {"name", name},
                          {"createdAt", "2026-01-01T00:00:00.000"}});
        return id;
    }
    // No result reads as 0, so a query that finds nothing cannot be told from one whose total is
    // zero. Tests that expect 0 need another check that something was written before.
    double scalar(const QString& sql, const QVariantList& binds = {}) {
        QSqlDatabase db = scope.db();
        const auto v = Sql::scalar(db, sql, binds);
        return v ? v->toDouble() : 0.0;
    }
    // Sums the whole table, not one invoice. Rows of type 'in' add and every other type subtracts,
    // so 25 in followed by 25 out gives 0.
    double cashBox() {
        return scalar("SELECT COALESCE(SUM(CASE WHEN transactionType = 'in' THEN amount ELSE -amount END), 0) "
                      "FROM cashTransactions");
    }
    // Four pieces at 10 make 40 before tax, and the amounts in the tests rest on that. Without a
    // paid amount the field stays unset, which is not the same as paying 0: the card sale below is
    // then expected to count as its full 40.
    InvoiceCreateInput input(bool sale, const QString& type, std::optional<double> paid) {
        InvoiceCreateInput in;
        in.partnerId = sale ? customer : supplier;
        in.invoiceDate = QDateTime(QDate(2026, 3, 5), QTime(10, 0));
        in.lines = {reversalLine(tea, 4, 10)};
        in.paymentKind = PaymentKinds::fromStored(type);
        in.paidAmount = paid;
        return in;
    }
    QString create(bool sale, const InvoiceCreateInput& in) {
        return sale ? invoices().createSale(in).invoiceId : invoices().createPurchase(in).invoiceId;
    }
    // Accounts still holding something of the document: ledger accounts,
    // the cash box and stock per product and warehouse.
    QStringList openEffects(const QString& id) {
        QStringList out;
        QSqlDatabase db = scope.db();
        // Grouping by account matters: 6 left on one account and -6 on another would cancel in a
        // plain sum, but here both are listed. A reversal may delete the rows or add opposite
        // ones; opposite ones only cancel if they carry the same referenceId. The 1e-9 margin
        // absorbs rounding in the sums.
        for (const QVariantMap& r :
             Sql::rows(db, "SELECT partnerKind, partnerId, SUM(amountSigned) AS net FROM partnerLedger WHERE "
                           "referenceId = ? GROUP BY partnerKind, partnerId HAVING ABS(net) > 1e-9",
                       {id})) {
            out << QStringLiteral("ledger %1/%2 %3")
                       .arg(r.value("partnerKind").toString(), r.value("partnerId").toString().left(8))
                       .arg(r.value("net").toDouble());
        }
        const double cash =
            scalar("SELECT COALESCE(SUM(CASE WHEN transactionType = 'in' THEN amount ELSE -amount END), 0) FROM "
                   "cashTransactions WHERE referenceId = ?",
                   {id});
        if (std::fabs(cash) > 1e-9) {
            out << QStringLiteral("cash %1").arg(cash);
        }
        // The warehouse is part of the group, so taking 4 out of one warehouse and putting 4 back
        // into another shows up as two open entries instead of none.
        for (const QVariantMap& r :
             Sql::rows(db, "SELECT productId, warehouseId, SUM(CASE WHEN movementType = 'in' THEN quantity ELSE "
                           "-quantity END) AS net FROM stockMovements WHERE referenceId = ? GROUP BY productId, "
                           "warehouseId HAVING ABS(net) > 1e-9",
                       {id})) {
            out << QStringLiteral("stock %1").arg(r.value("net").toDouble());
        }
        return out;
    }
    // Every row of the finance tables, ids included.
    QString financeDump() {
        QStringList out;
        QSqlDatabase db = scope.db();
        // The tables are dumped in this fixed order, and each writes its name even when it has no
        // rows, so two dumps can be compared as plain text.
        for (const char* table :
             {"cheques", "cheque_events", "bank_movements", "wallet_movements", "card_movements"}) {
            QStringList rows;
            for (const QVariantMap& r : Sql::rows(db, QStringLiteral("SELECT * FROM ") + table)) {
                QStringList cells;
                // QVariantMap iterates in key order, so the cells of a row come out in the same
                // order every time.
                for (auto it = r.cbegin(); it != r.cend(); ++it) {
                    cells << it.key() + "=" + it.value().toString();
                }
                rows << cells.join(',');
            }
            // The query has no ORDER BY, and a restored row may come back in a different position.
            // Sorting makes the comparison depend on the rows' contents only.
            rows.sort();
            out << QString::fromLatin1(table) + ":" + rows.join(';');
        }
        return out.join('\n');
    }
    // Call this before the invoice is created, since the tests expect the rule to hold from the
    // first save. The three flags are plain booleans in the order card, wallet, cheque, and are
    // easy to swap at the call.
    void setStoreRule(bool cardToBox, bool walletToBox, bool chequeToBox, const QString& chequeMode = "onClear") {
        StoreSettingsStore().patchStoreUiPreferences([&](const StoreUiPreferences& p) {
            // Designated initializers must follow the order in which the fields are declared, so
            // these cannot be rearranged freely.
            return p.copyWith({.postBankPaymentsToCashBox = cardToBox,
                               .postWalletPaymentsToCashBox = walletToBox,
                               .postCheckPaymentsToCashBox = chequeToBox,
                               .chequeBankPostingMode = chequeMode});
        });
    }
};
} // namespace

// QtTest runs each private slot as a test and pairs it with the slot of the same name ending in
// _data. Rename both together, or the test loses its rows.
class TestPostingReversals : public QObject {
    Q_OBJECT

private slots:
    // After create and void, no ledger account (the partner's, revenue,
    // tax, paid clearing, overpayment), nor the cash box, nor a warehouse
    // holds anything of the invoice.
    void voidLeavesNoAccountHoldingTheInvoice_data() {
        // Column names and types have to match the QFETCH calls in the test. With 15 percent tax
        // the invoice comes to 40 + 6 = 46, so 46 pays it in full, 10 leaves 36 owing and 60 is 14
        // too much.
        QTest::addColumn<bool>("sale");
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("paid");
        QTest::addColumn<bool>("split");
        QTest::newRow("cash sale with tax") << true << "cash" << 46.0 << false;
        QTest::newRow("deferred sale with down payment") << true << "deferred" << 10.0 << false;
        QTest::newRow("split sale") << true << "cash" << 0.0 << true;
        QTest::newRow("overpaid purchase with tax") << false << "cash" << 60.0 << false;
        QTest::newRow("deferred purchase") << false << "deferred" << 0.0 << false;
    }
    void voidLeavesNoAccountHoldingTheInvoice() {
        QFETCH(bool, sale);
        QFETCH(QString, type);
        QFETCH(double, paid);
        QFETCH(bool, split);
        ReversalShop shop;
        auto in = shop.input(sale, type, paid);
        in.taxPercent = 15;
        // The two parts add up to the taxed total, 30 + 16 = 46. Changing the tax, the quantity or
        // the price means changing them as well.
        if (split) {
            in.paymentSplits =
                QList<InvoicePaymentSplitInput>{{PaymentKind::Cash, 30}, {PaymentKind::Deferred, 16}};
        }
        const QString id = shop.create(sale, in);
        // Without this check an invoice that wrote nothing at all would pass the empty comparison
        // after the void.
        QVERIFY(!shop.openEffects(id).isEmpty());
        sale ? shop.invoices().voidSaleInvoice(id) : shop.invoices().voidPurchaseInvoice(id);
        QCOMPARE(shop.openEffects(id), QStringList());
        // Covers the whole ledger, so it also catches rows written under another reference, which
        // openEffects would not see. QCOMPARE compares doubles relatively, so against 0.0 the sum
        // has to be exactly zero, with no 1e-9 margin.
        QCOMPARE(shop.scalar("SELECT COALESCE(SUM(amountSigned), 0) FROM partnerLedger"), 0.0);
    }

    // Deleting an invoice takes its cheque, card, wallet and bank rows along
    // in the same transaction; restoring puts the very same rows back.
    void deleteTakesTheInstrumentsAlong_data() {
        QTest::addColumn<bool>("sale");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("voidFirst");
        QTest::newRow("card sale") << true << "bank" << false;
        QTest::newRow("wallet purchase") << false << "wallet" << false;
        QTest::newRow("cheque sale posted on issue") << true << "check" << false;
        QTest::newRow("voided card sale") << true << "bank" << true;
        QTest::newRow("voided cheque purchase") << false << "check" << true;
    }
    void deleteTakesTheInstrumentsAlong() {
        QFETCH(bool, sale);
        QFETCH(QString, type);
        QFETCH(bool, voidFirst);
        ReversalShop shop;
        shop.setStoreRule(true, true, false, "onIssue");
        BankingService& banking = shop.banking();
        const QString bank = banking.upsertBank(std::nullopt, "B", "B-1", std::nullopt, 100, std::nullopt, true);
        const QString card = banking.upsertCard(std::nullopt, "K", bank, "B", "4242", std::nullopt, 50, std::nullopt, true);
        const QString wallet = banking.upsertWallet(std::nullopt, "W", "W-1", std::nullopt, 70, std::nullopt, true);
        // Reads everything afresh on each call. The cheque count is included so that a cheque
        // shows up even if it moves none of the three balances.
        const auto balances = [&] {
            return QStringLiteral("%1|%2|%3|%4")
                .arg(banking.bankBalance(bank))
                .arg(banking.cardBalance(card))
                .arg(banking.walletBalance(wallet))
                .arg(shop.scalar("SELECT COUNT(*) FROM cheques"));
        };
        // Taken once the bank, card and wallet exist but before the invoice does, so anything
        // their creation wrote belongs to the state that the delete must return to.
        const QString start = balances();
        const QString startDump = shop.financeDump();
        auto in = shop.input(sale, type, std::nullopt);
        // The same card, wallet and cheque go into the settlement for every data row; only the
        // side and the payment kind vary.
        InvoiceSettlementInput settle;
        settle.side = sideOf(sale);
        settle.paymentKind = PaymentKinds::fromStored(type);
        // Matches the untaxed total of 4 x 10, as does the cheque's amount further down. Keep the
        // three in step.
        settle.paidAmount = 40;
        settle.cardId = card;
        settle.walletId = wallet;
        ChequeDraft cheque;
        cheque.chequeNumber = "777";
        cheque.drawerName = "C";
        cheque.bankId = bank;
        cheque.bankName = "B";
        cheque.dueDate = QDateTime(QDate(2026, 4, 1), QTime(0, 0));
        cheque.amount = 40;
        // The draft is copied here and the settlement is copied into the input on the next line,
        // so both must be filled in before these assignments.
        settle.cheque = cheque;
        in.settlement = settle;
        const QString id = shop.create(sale, in);
        QVERIFY(balances() != start);
        if (voidFirst) {
            sale ? shop.invoices().voidSaleInvoice(id) : shop.invoices().voidPurchaseInvoice(id);
        }
        // Taken after the optional void, so for a voided invoice the restore has to bring back the
        // voided state, not the one right after creation.
        const QString beforeDelete = shop.financeDump();
        const QString balancesBeforeDelete = balances();
        // The record returned by the delete is all that is handed to the restore, so it must hold
        // enough to rebuild the rows with their old ids.
        const InvoiceDeletionRecord record =
            sale ? shop.invoices().deleteSaleInvoice(id) : shop.invoices().deletePurchaseInvoice(id);
        QCOMPARE(balances(), start);
        // Equal balances alone would not prove the rows are gone, because a payment and its
        // counter entry left behind also add up to nothing. The dump compares the rows themselves.
        QCOMPARE(shop.financeDump(), startDump);
        sale ? shop.invoices().restoreDeletedSaleInvoice(record) : shop.invoices().restoreDeletedPurchaseInvoice(record);
        QCOMPARE(shop.financeDump(), beforeDelete);
        QCOMPARE(balances(), balancesBeforeDelete);
    }

    // A payment reaches the cash box only when the store's rule for its
    // type sends it there: each part of a split, a single payment, on
    // create, on edit and back out on void.
    void cashBoxFollowsTheStoreRulePerType_data() {
        QTest::addColumn<bool>("cardToBox");
        QTest::addColumn<bool>("split");
        QTest::addColumn<double>("boxed");
        // The split pays 25 in cash and 15 by card. With the card kept out only the 25 reaches the
        // box; with it sent in, 25 + 15 = 40 does.
        QTest::newRow("split, card kept out") << false << true << 25.0;
        QTest::newRow("split, card sent in") << true << true << 40.0;
        QTest::newRow("card alone, kept out") << false << false << 0.0;
        QTest::newRow("card alone, sent in") << true << false << 40.0;
    }
    void cashBoxFollowsTheStoreRulePerType() {
        QFETCH(bool, cardToBox);
        QFETCH(bool, split);
        QFETCH(double, boxed);
        ReversalShop shop;
        // The wallet flag stays on while the card flag varies. If the card payment were judged by
        // the wallet's rule, the rows that keep the card out would fail.
        shop.setStoreRule(cardToBox, true, false);
        auto in = shop.input(true, "bank", std::nullopt);
        if (split) {
            in.paymentSplits =
                QList<InvoicePaymentSplitInput>{{PaymentKind::Cash, 25}, {PaymentKind::Bank, 15}};
        }
        const QString id = shop.invoices().createSale(in).invoiceId;
        QCOMPARE(shop.cashBox(), boxed);
        // Re-saving the same invoice leaves the box alone; a new version
        // follows the same rule.
        QVERIFY(!shop.invoices().updateSaleInvoice(id, in));
        QCOMPARE(shop.cashBox(), boxed);
        // The total rises from 40 to 50. In the split the cash part stays at 25 and the card part
        // grows from 15 to 25.
        in.lines = {reversalLine(shop.tea, 5, 10)};
        if (split) {
            in.paymentSplits =
                QList<InvoicePaymentSplitInput>{{PaymentKind::Cash, 25}, {PaymentKind::Bank, 25}};
        }
        QVERIFY(shop.invoices().updateSaleInvoice(id, in));
        // The old version's money must leave the box before the new one counts. For a split with
        // the card sent in, the box goes from 40 to 50; keeping the old entry would give 90.
        QCOMPARE(shop.cashBox(), cardToBox ? 50.0 : (split ? 25.0 : 0.0));
        shop.invoices().voidSaleInvoice(id);
        QCOMPARE(shop.cashBox(), 0.0);
    }

    // A service holds no stock: selling, editing, returning and voiding
    // write it no movement, while the stocked line beside it moves.
    void servicesGetNoStockMovements() {
        ReversalShop shop;
        const QString repair = shop.scope.addProduct(QStringLiteral("Repair"), {}, 0, true);
        // Counts rows instead of netting quantities, so an in and an out that cancel each other
        // would still be noticed.
        const auto serviceMovements = [&] {
            return shop.scope.count("SELECT COUNT(*) FROM stockMovements WHERE productId = ?", {repair});
        };
        auto in = shop.input(true, "cash", std::nullopt);
        in.lines = {reversalLine(shop.tea, 2, 10), reversalLine(repair, 1, 30)};
        const QString sale = shop.invoices().createSale(in).invoiceId;
        QCOMPARE(serviceMovements(), qint64(0));
        // Tea starts at 20 and is followed through every step: 18 after selling 2, 17 once the
        // sale is edited to 3, 18 after 1 is returned, and 20 when both documents are voided.
        QCOMPARE(shop.scope.stockQty(shop.tea), 18.0);
        in.lines = {reversalLine(shop.tea, 3, 10), reversalLine(repair, 2, 30)};
        QVERIFY(shop.invoices().updateSaleInvoice(sale, in));
        QCOMPARE(serviceMovements(), qint64(0));
        QCOMPARE(shop.scope.stockQty(shop.tea), 17.0);
        ReturnsService& returns = shop.scope.service().returns();
        const QString back = returns.createSaleReturn(
            shop.customer, {reversalLine(shop.tea, 1, 10), reversalLine(repair, 1, 30)}, sale,
            RefundKind::Cash, {});
        QCOMPARE(serviceMovements(), qint64(0));
        QCOMPARE(shop.scope.stockQty(shop.tea), 18.0);
        // The return is voided before the sale it belongs to. That takes the returned piece out
        // again, leaving 17, and voiding the sale then puts its 3 pieces back.
        returns.voidSaleReturn(back);
        shop.invoices().voidSaleInvoice(sale);
        QCOMPARE(serviceMovements(), qint64(0));
        QCOMPARE(shop.scope.stockQty(shop.tea), 20.0);
        // A purchase made up of nothing but a service, so creating and voiding must both cope with
        // an invoice that has no stocked line.
        auto bought = shop.input(false, "cash", std::nullopt);
        bought.lines = {reversalLine(repair, 1, 5)};
        shop.invoices().voidPurchaseInvoice(shop.invoices().createPurchase(bought).invoiceId);
        QCOMPARE(serviceMovements(), qint64(0));
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc include after it is required
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestPostingReversals)
#include "tst_posting_reversals.moc"
