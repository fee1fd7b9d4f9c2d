// Settlements end to end with the banking area: cheques, bank transfers,
// cards and wallets attached to the payment, the cash box per method, a
// refused instrument that leaves no payment behind, and cancelling that
// voids the instruments with the rows.
#include "banking/banking_service.h"
#include "banking/partner_settlement_input.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "foundation/uuid_text.h"
#include "partners/partner_service.h"
#include "storage/sql.h"
#include "support/catalog_test_scope.h"

#include <QtTest>

namespace {
// Payments and the cheque's issue date share this moment; the cheque falls due 30 days later, on
// 2024-04-09.
const QDateTime kDate(QDate(2024, 3, 10), QTime(9, 0));

// The id is made here and handed to addMaster inside the entity, so the same id can be returned
// and used in the ledger queries. The partner starts with no movements, which makes each balance
// checked below the effect of one payment.
QString addPartner(CatalogTestScope& s, PartnerKind kind) {
    MasterEntity e;
    e.id = UuidText::v4();
    e.organizationId = CatalogTestScope::kOrg;
    e.branchId = CatalogTestScope::kBranch;
    e.name = "P";
    s.service().partners().records().addMaster(kind, e);
    return e.id;
}

// Sets the method and the partner name only. The bank, card, wallet and cheque details stay unset,
// so a test must add the one that fits its method; the refusal test passes this input on as it is.
PartnerSettlementInput instrument(const QString& type) {
    PartnerSettlementInput in;
    in.method = SettlementMethods::fromStored(type);
    in.partnerName = "P";
    return in;
}
} // namespace

// Each test function makes its own CatalogTestScope. Several checks count a whole table without a
// filter, so sharing a scope between tests would break them.
class TestPartnerSettlements : public QObject {
    Q_OBJECT
private slots:
    void chequePaymentToSupplier() {
        CatalogTestScope s;
        PartnerService& p = s.service().partners();
        const QString sup = addPartner(s, PartnerKind::Supplier);
        PartnerSettlementInput in = instrument("check");
        ChequeDraft d;
        d.chequeNumber = "CH-1";
        d.drawerName = "Store";
        d.bankName = "Bank";
        d.issueDate = kDate;
        d.dueDate = kDate.addDays(30);
        in.cheque = d;
        const QString pay = p.settlements().settlePartner(PartnerKind::Supplier, sup, "", kDate, "", 50, in);
        QSqlDatabase db = s.db();
        // The payment row stores "bank" although the input said "check". That it was a cheque can
        // be read from the cheques row, which points back through invoiceId and invoiceKind.
        QCOMPARE(Sql::scalar(db, "SELECT paymentMethod FROM supplierPayments WHERE id = ?", {pay})->toString(), QString("bank"));
        QCOMPARE(p.ledger().partnerBalance(PartnerKind::Supplier, sup), -50.0);
        // A cheque puts nothing in the cash box, unlike the card and wallet cases below, which
        // each add a row.
        QCOMPARE(s.count("SELECT COUNT(*) FROM cashTransactions"), qint64(0));
        QCOMPARE(s.count("SELECT COUNT(*) FROM cheques WHERE invoiceId = ? AND invoiceKind = 'supplier_payment' AND amount = 50",
                         {pay}),
                 qint64(1));
        // Cancelling keeps the cheque row and marks it voided, while the ledger goes from -50 back
        // to 0. The return value tells whether anything was cancelled, so the repeated call for
        // the same id gives false.
        QVERIFY(p.settlements().cancelPartnerPayment("supplier", pay));
        QCOMPARE(s.count("SELECT COUNT(*) FROM cheques WHERE invoiceId = ? AND status = 'voided'", {pay}), qint64(1));
        QCOMPARE(p.ledger().partnerBalance(PartnerKind::Supplier, sup), 0.0);
        QVERIFY(!p.settlements().cancelPartnerPayment("supplier", pay));
    }

    void bankCardAndWalletReceipts_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("table");
        // cashRows is the number of cash box rows expected for the payment: none for a bank
        // transfer, one each for card and wallet.
        QTest::addColumn<qint64>("cashRows");
        QTest::newRow("bank transfer") << "bank" << "bank_movements" << qint64(0);
        QTest::newRow("card with fee") << "card" << "card_movements" << qint64(1);
        QTest::newRow("wallet") << "wallet" << "wallet_movements" << qint64(1);
    }
    void bankCardAndWalletReceipts() {
        QFETCH(QString, type);
        QFETCH(QString, table);
        QFETCH(qint64, cashRows);
        CatalogTestScope s;
        PartnerService& p = s.service().partners();
        BankingService& b = s.service().banking();
        const QString c = addPartner(s, PartnerKind::Customer);
        PartnerSettlementInput in = instrument(type);
        // The input must carry the id that belongs to its method, so each branch creates one
        // account and fills just that field.
        if (type == "bank") {
            in.bankId = b.upsertBank(std::nullopt, "Bank A", "1", std::nullopt, 0, std::nullopt, true);
        } else if (type == "card") {
            in.cardId = b.upsertCard(std::nullopt, "Card A", std::nullopt, "", "1234", std::nullopt, 0, std::nullopt, true);
            // The fee does not reduce the recorded amounts: the card movement is still 200 and the
            // customer's balance still falls by the full 200.
            in.feeAmount = 5;
        } else {
            in.walletId = b.upsertWallet(std::nullopt, "Wallet A", "1", std::nullopt, 0, std::nullopt, true);
        }
        const QString pay = p.settlements().settlePartner(PartnerKind::Customer, c, "", kDate, "", 200, in);
        // An SQL placeholder can stand for a value but not for a table name, so the name goes in
        // through arg() and the payment id is bound.
        QCOMPARE(s.count(QString("SELECT COUNT(*) FROM %1 WHERE referenceId = ? AND movementType = 'in' AND amount = 200").arg(table),
                         {pay}),
                 qint64(1));
        QCOMPARE(s.count("SELECT COUNT(*) FROM cashTransactions WHERE referenceId = ?", {pay}), cashRows);
        QCOMPARE(p.ledger().partnerBalance(PartnerKind::Customer, c), -200.0);
        QVERIFY(p.settlements().cancelPartnerPayment("customer", pay));
        // The instrument is reversed by a new movement of type customer_payment_void. The cash box
        // works differently: its row is gone afterwards, so the whole table counts 0.
        QCOMPARE(s.count(QString("SELECT COUNT(*) FROM %1 WHERE referenceType = 'customer_payment_void'").arg(table)),
                 qint64(1));
        QCOMPARE(s.count("SELECT COUNT(*) FROM cashTransactions"), qint64(0));
    }

    void refusedInstrumentLeavesNoPayment_data() {
        QTest::addColumn<QString>("type");
        // The refusal text is compared word for word, so a change of wording in the service must
        // be made here too.
        QTest::addColumn<QString>("refusal");
        QTest::newRow("wallet without wallet") << "wallet" << "اختر المحفظة لطريقة الدفع محفظة.";
        QTest::newRow("card without card") << "card" << "اختر البطاقة لطريقة الدفع بطاقة.";
        QTest::newRow("cheque without data") << "check" << "بيانات الشيك مطلوبة لطريقة الدفع شيك.";
    }
    void refusedInstrumentLeavesNoPayment() {
        QFETCH(QString, type);
        QFETCH(QString, refusal);
        CatalogTestScope s;
        PartnerService& p = s.service().partners();
        const QString c = addPartner(s, PartnerKind::Customer);
        QCOMPARE(CatalogTestScope::refusal([&] {
                     p.settlements().settlePartner(PartnerKind::Customer, c, "", kDate, "", 75,
                                                   instrument(type));
                 }),
                 refusal);
        // Balance and cash box are both read after the refusal, because a payment written before
        // the instrument check would show in one of them.
        QCOMPARE(p.ledger().partnerBalance(PartnerKind::Customer, c), 0.0);
        QCOMPARE(s.count("SELECT COUNT(*) FROM cashTransactions"), qint64(0));
        // A second try is a new, whole payment; the refused one is not counted twice.
        PartnerSettlementInput cash = instrument("cash");
        p.settlements().settlePartner(PartnerKind::Customer, c, "", kDate, "", 75, cash);
        // One payment of 75 gives -75; had the refused try left its ledger row, this would be
        // -150.
        QCOMPARE(p.ledger().partnerBalance(PartnerKind::Customer, c), -75.0);
    }
};

// No widget is created here, so the tests run on a QCoreApplication without a GUI.
QTEST_GUILESS_MAIN(TestPartnerSettlements)
#include "tst_partner_settlements.moc"
