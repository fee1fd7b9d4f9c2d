// A sale is one service call: its lines, its payment with the card, wallet or
// cheque it was made with, and its applied taxes go in one typed input, and
// the invoice, its books, its settlement record and its taxes are written in
// its one transaction, or nothing is. An edit writes its applied taxes in
// its own transaction, under its right.
#include "banking/banking_service.h"
#include "invoicing/invoicing_service.h"
#include "storage/sql.h"
#include "support/catalog_test_scope.h"

#include <QtTest>

namespace {
const QString kTaxes = QStringLiteral("[{\"id\":\"t1\",\"name\":\"VAT\",\"rate\":15}]");

struct SettlementShop {
    CatalogTestScope scope;
    QString tea, customer, bank, card, wallet;

    SettlementShop() {
        tea = scope.addProduct(QStringLiteral("Tea"), {}, 20);
        customer = scope.addPartner("customers", QStringLiteral("C"));
        BankingService& banking = scope.service().banking();
        bank = banking.upsertBank(std::nullopt, "B", "B-1", std::nullopt, 100, std::nullopt, true);
        card = banking.upsertCard(std::nullopt, "K", bank, "B", "4242", std::nullopt, 50, std::nullopt, true);
        wallet = banking.upsertWallet(std::nullopt, "W", "W-1", std::nullopt, 70, std::nullopt, true);
    }
    InvoicingService& invoices() { return scope.service().invoicing(); }
    InvoiceCreateInput sale(const QString& paymentType) {
        InvoiceCreateInput in;
        in.partnerId = customer;
        in.invoiceDate = QDateTime(QDate(2026, 3, 5), QTime(10, 0));
        InvoiceLineInput line;
        line.productId = tea;
        line.quantity = 2;
        line.unitPrice = 10;
        in.lines = {line};
        in.paymentKind = PaymentKinds::fromStored(paymentType);
        InvoiceSettlementInput settlement;
        settlement.paymentKind = PaymentKinds::fromStored(paymentType);
        settlement.paidAmount = 20;
        settlement.partnerId = customer;
        if (paymentType == QLatin1String("bank")) {
            settlement.cardId = card;
        } else if (paymentType == QLatin1String("wallet")) {
            settlement.walletId = wallet;
        }
        in.settlement = settlement;
        return in;
    }
    qint64 rowsOf(const QString& table) { return scope.count(QStringLiteral("SELECT COUNT(*) FROM ") + table); }
};
} // namespace

class TestSaleSettlement : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theSettlementIsWrittenWithTheSale_data() {
        QTest::addColumn<QString>("paymentType");
        QTest::addColumn<QString>("movements");
        QTest::newRow("card") << QStringLiteral("bank") << QStringLiteral("card_movements");
        QTest::newRow("wallet") << QStringLiteral("wallet") << QStringLiteral("wallet_movements");
    }
    void theSettlementIsWrittenWithTheSale() {
        QFETCH(QString, paymentType);
        QFETCH(QString, movements);
        SettlementShop shop;
        InvoiceCreateInput in = shop.sale(paymentType);
        in.appliedTaxesJson = kTaxes;
        const QString id = shop.invoices().createSale(in).invoiceId;
        // The record is named after the new invoice by the service.
        QCOMPARE(shop.scope.count(QStringLiteral("SELECT COUNT(*) FROM ") + movements + " WHERE referenceId = ?", {id}),
                 qint64(1));
        QCOMPARE(shop.scope.text("SELECT appliedTaxesJson FROM salesInvoices WHERE id = ?", {id}), kTaxes);
    }

    // A settlement the banking area refuses (a cheque payment without the
    // cheque, a card payment without the card) refuses the sale whole.
    void aRefusedSettlementSavesNothing_data() {
        QTest::addColumn<QString>("paymentType");
        QTest::newRow("cheque without its data") << QStringLiteral("check");
        QTest::newRow("card without a card") << QStringLiteral("bank");
    }
    void aRefusedSettlementSavesNothing() {
        QFETCH(QString, paymentType);
        SettlementShop shop;
        InvoiceCreateInput in = shop.sale(paymentType);
        in.settlement->cardId.reset();
        const QStringList tables{"salesInvoices", "salesInvoiceItems", "stockMovements", "partnerLedger",
                                 "cashTransactions", "cheques",         "card_movements"};
        QList<qint64> before;
        for (const QString& t : tables) {
            before << shop.rowsOf(t);
        }
        QVERIFY(CatalogTestScope::refusal([&] { shop.invoices().createSale(in).invoiceId; }) != QStringLiteral("<no refusal>"));
        QList<qint64> after;
        for (const QString& t : tables) {
            after << shop.rowsOf(t);
        }
        QCOMPARE(after, before);
        QCOMPARE(shop.scope.stockQty(shop.tea), 20.0);
    }

    void anEditWritesItsAppliedTaxes() {
        SettlementShop shop;
        InvoiceCreateInput in = shop.sale(QStringLiteral("cash"));
        in.settlement.reset();
        const QString id = shop.invoices().createSale(in).invoiceId;
        QVERIFY(shop.scope.text("SELECT appliedTaxesJson FROM salesInvoices WHERE id = ?", {id}).isEmpty());
        in.appliedTaxesJson = kTaxes;
        QVERIFY(shop.invoices().updateSaleInvoice(id, in));
        QCOMPARE(shop.scope.text("SELECT appliedTaxesJson FROM salesInvoices WHERE id = ?", {id}), kTaxes);
        in.appliedTaxesJson.reset();
        QVERIFY(shop.invoices().updateSaleInvoice(id, in));
        QCOMPARE(shop.scope.count("SELECT COUNT(*) FROM salesInvoices WHERE id = ? AND appliedTaxesJson IS NULL", {id}),
                 qint64(1));
        // Nothing else changed: the same edit again writes nothing.
        QVERIFY(!shop.invoices().updateSaleInvoice(id, in));
    }
};

QTEST_GUILESS_MAIN(TestSaleSettlement)
#include "tst_sale_settlement.moc"
