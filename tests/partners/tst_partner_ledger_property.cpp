// Random sequences of invoices, receipts, payments, opening balances,
// cancellations and voids: every partner's balance in every list equals
// the sum of its ledger rows, debit − credit is the balance, and cancelling
// a payment gives back the balance and the cash box exactly. Amounts are
// quarters so that sums are exact whatever order they are added in.
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"
#include "partners/partner_service.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"
#include "support/catalog_test_scope.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {
// Drives the partner services through sixty random steps per seed and checks their reports against
// sums taken straight from the tables. ledgerSum and cashBox are the independent measure: they
// read the rows by SQL and use none of the report code. Recorded payments and deferred sales are
// remembered during the run, so later steps can cancel or void something that exists. Cancelling
// is checked at once, with sums taken before and after. The lists, the risk status, the
// receivables split and the voucher numbers are checked at the end, when all steps have left their
// rows.
struct Payment {
    QString id;
    PartnerKind kind;
    QString partner;
    double amount;
};

// Sums over the whole table without a filter on organization or branch, which is right only while
// a test stays in one branch. A partner without rows gives 0 through IFNULL, so the result always
// holds a value.
double ledgerSum(CatalogTestScope& s, const QString& kind, const QString& partner) {
    QSqlDatabase db = s.db();
    return Sql::scalar(db, "SELECT IFNULL(SUM(amountSigned), 0) FROM partnerLedger WHERE partnerKind = ? AND partnerId = ?",
                       {kind, partner})
        ->toDouble();
}

// Every type other than 'in' counts as money going out: an 'in' of 200 and an 'out' of 50 make
// 150. An empty table gives 0.
double cashBox(CatalogTestScope& s) {
    QSqlDatabase db = s.db();
    return Sql::scalar(db, "SELECT IFNULL(SUM(CASE WHEN transactionType = 'in' THEN amount ELSE -amount END), 0) FROM "
                           "cashTransactions")
        ->toDouble();
}
} // namespace

class TestPartnerLedgerProperty : public QObject {
    Q_OBJECT
private slots:
    void balancesFollowTheLedger_data() {
        QTest::addColumn<quint32>("seed");
        // The seeds are fixed, so a failing sequence can be run again under its row name.
        for (quint32 seed : {1u, 7u, 42u, 2024u}) {
            QTest::newRow(qPrintable(QString("seed %1").arg(seed))) << seed;
        }
    }
    void balancesFollowTheLedger() {
        QFETCH(quint32, seed);
        // All choices come from this one generator. An added, removed or moved draw changes every
        // later step of every seed.
        QRandomGenerator rng(seed);
        CatalogTestScope s;
        PartnerService& p = s.service().partners();
        QStringList customers, suppliers;
        // Three partners of each kind for sixty steps, so the same partner is hit again and again
        // and its balance is built from many kinds of rows.
        for (int i = 0; i < 3; ++i) {
            customers << p.records().upsertCustomerByName(QString("C%1").arg(i));
            suppliers << p.records().upsertSupplierByName(QString("S%1").arg(i));
        }
        std::vector<Payment> payments;
        QStringList deferredSales;
        const QDateTime day(QDate(2024, 5, 1), QTime(9, 0));
        const QStringList methods = {"cash", "bank", "card", "wallet", "check"};
        for (int step = 0; step < 60; ++step) {
            // The draw runs from 0 to 3999, which gives amounts from 0.25 to 1000; a draw of 6
            // gives 1.75. Quarters have an exact binary form, so sums carry no rounding error.
            const double amount = (1 + rng.bounded(4000)) * 0.25;
            // A customer and a supplier are drawn in every step, even where the step uses neither,
            // so the draws before the switch are the same for all steps.
            const QString c = customers[rng.bounded(customers.size())];
            const QString sup = suppliers[rng.bounded(suppliers.size())];
            switch (rng.bounded(6)) {
            case 0: { // a deferred sale, booked as the invoice services do
                QSqlDatabase db = s.db();
                // The invoice and its ledger row go in together. An invoice without its ledger row
                // would make the lists and the ledger disagree.
                SqlTransaction tx(db);
                const QString id = UuidText::v4();
                Sql::exec(db,
                          "INSERT INTO salesInvoices (id, organizationId, branchId, customerId, invoiceDate, total, "
                          "paymentType, invoiceStatus, createdBy) VALUES (?, 'org-1', 'br-1', ?, ?, ?, 'deferred', 'posted', 'u')",
                          {id, c, LocalTimestamp::format(day), amount});
                // A deferred sale raises what the customer owes, so the amount goes in with a plus
                // sign, under the invoice's id.
                p.ledger().insertPartnerLedger(db, "sale_ar", "", c, "customer", amount, id, "sale", day);
                tx.commit();
                deferredSales << id;
                break;
            }
            case 1: {
                const bool customer = rng.bounded(2) == 0;
                const QString method = methods[rng.bounded(methods.size())];
                // Payments are posted as cash or through the bank only, so bank, card, wallet and
                // cheque all share the bank posting and differ in the settlement method.
                const QString posting = method == "cash" ? "cash" : "bank";
                const QString id =
                    customer
                        ? p.settlements().recordCustomerPayment(c, "", day, PaymentKinds::fromStored(posting),
                                                                "", amount,
                                                                SettlementMethods::fromStored(method))
                        : p.settlements().recordSupplierPayment(sup, "", day,
                                                                PaymentKinds::fromStored(posting), "", amount,
                                                                SettlementMethods::fromStored(method));
                // The amount is kept as a positive number, while the payment lowers the partner's
                // balance. The cancel step therefore adds it back, for customers and suppliers
                // alike.
                payments.push_back({id, customer ? PartnerKind::Customer : PartnerKind::Supplier, customer ? c : sup, amount});
                break;
            }
            case 2:
                p.openingBalances().addCustomerOpeningBalance(
                    c, amount, rng.bounded(2) == 0, day, std::nullopt,
                    static_cast<CustomerOpeningBalanceCashEffect>(rng.bounded(3)));
                break;
            case 3:
                p.openingBalances().addSupplierOpeningBalance(sup, amount, rng.bounded(2) == 0, day,
                                                              std::nullopt);
                break;
            case 4: { // cancel a payment: balance and cash box come back exactly
                if (payments.empty()) {
                    break;
                }
                // The payment stays in the list, so a later step can draw it again and meet one
                // that is already cancelled.
                const Payment pay = payments[rng.bounded(int(payments.size()))];
                const QString kind = pay.kind == PartnerKind::Customer ? "customer" : "supplier";
                QSqlDatabase db = s.db();
                // Cancelling takes the payment's ledger row away, so a row that is still there
                // means the payment can be cancelled. The call below must return exactly this.
                const bool live = Sql::scalar(db, "SELECT id FROM partnerLedger WHERE referenceId = ?", {pay.id}).has_value();
                const double balance = ledgerSum(s, kind, pay.partner);
                const double cash = cashBox(s);
                // Read before cancelling, because the cash row goes with the payment. The sum is
                // signed: plus for a receipt, minus for money paid to a supplier, zero for a
                // method that leaves no cash row.
                const double cashOfPayment =
                    Sql::scalar(db,
                                "SELECT IFNULL(SUM(CASE WHEN transactionType = 'in' THEN amount ELSE -amount END), 0) FROM "
                                "cashTransactions WHERE referenceId = ?",
                                {pay.id})
                        ->toDouble();
                QCOMPARE(p.settlements().cancelPartnerPayment(kind, pay.id), live);
                if (live) {
                    QCOMPARE(ledgerSum(s, kind, pay.partner), balance + pay.amount);
                    // With 500 in the box and a supplier payment of 200, the payment's share is
                    // -200 and the box must come back to 700.
                    QCOMPARE(cashBox(s), cash - cashOfPayment);
                }
                // A second cancel must return false in every case, whether the payment was live a
                // moment ago or had been cancelled in an earlier step.
                QVERIFY(!p.settlements().cancelPartnerPayment(kind, pay.id));
                break;
            }
            case 5: { // void a deferred sale
                if (deferredSales.isEmpty()) {
                    break;
                }
                // Taken out of the list, so that a sale is voided once. Voiding it again would
                // book a second negative row and push the balance too low.
                const QString id = deferredSales.takeAt(rng.bounded(deferredSales.size()));
                QSqlDatabase db = s.db();
                const auto inv = Sql::row(db, "SELECT customerId, total FROM salesInvoices WHERE id = ?", {id});
                SqlTransaction tx(db);
                Sql::exec(db, "UPDATE salesInvoices SET invoiceStatus = 'voided' WHERE id = ?", {id});
                // Voiding does not remove the sale's row but adds its opposite: +300 and -300
                // leave 0. This differs from cancelling a payment, whose own row disappears.
                p.ledger().insertPartnerLedger(db, "sale_void", "إلغاء فاتورة بيع آجل",
                                               inv->value("customerId").toString(), "customer",
                                               -inv->value("total").toDouble(), id, "sale");
                tx.commit();
                break;
            }
            }
        }
        // Every list agrees with the ledger.
        for (const auto& [kind, ids] : {std::pair{PartnerKind::Customer, customers}, std::pair{PartnerKind::Supplier, suppliers}}) {
            const QString k = kind == PartnerKind::Customer ? "customer" : "supplier";
            const auto check = kind == PartnerKind::Customer ? p.balances().customerBalancesCheckReport()
                                                             : p.balances().supplierBalancesCheckReport();
            const auto balances = kind == PartnerKind::Customer ? p.balances().customerBalancesReport()
                                                                : p.balances().supplierBalancesReport();
            // The check report must list every partner of the kind, including one whose balance is
            // zero or who was never drawn.
            QCOMPARE(check.size(), size_t(ids.size()));
            for (const PartnerBalanceRow& r : check) {
                const double sum = ledgerSum(s, k, r.id);
                // QCOMPARE on doubles allows a tiny relative difference, which is nothing at all
                // near zero. A balance that returns to zero must match exactly, and exact quarter
                // amounts make that possible.
                QCOMPARE(r.balanceDue, sum);
                QVERIFY(r.balanceDebit >= 0 && r.balanceCredit >= 0);
                // Debit and credit are both non-negative, so a partner who owes 75 more than he is
                // owed has debit minus credit of 75, and the reverse gives -75.
                QVERIFY(std::fabs(r.balanceDebit - r.balanceCredit - sum) < 1e-6);
                const auto risk = kind == PartnerKind::Customer ? p.balances().customerRiskStatus(r.id)
                                                                : p.balances().supplierRiskStatus(r.id);
                QCOMPARE(risk->balanceDue, sum);
            }
            for (const PartnerBalanceRow& r : balances) {
                QCOMPARE(r.balanceDue, ledgerSum(s, k, r.id));
            }
        }
        for (const ReceivablesSplitRow& r : p.balances().customersReceivablesDebtsSplitReport()) {
            QCOMPARE(r.balanceTotal, ledgerSum(s, "customer", r.id));
            // The two parts must add up to the total. The tolerance grows with the balance but not
            // below 1e-9: a total of 50,000 allows 0.00005.
            QVERIFY(std::fabs(r.balanceDeferredInvoices + r.balanceOpeningCash - r.balanceTotal) <=
                    1e-9 * std::max(1.0, std::fabs(r.balanceTotal)));
        }
        // Voucher numbers were never handed out twice within a kind.
        QCOMPARE(s.count("SELECT COUNT(*) FROM (SELECT partnerKind, voucherNumber FROM partnerLedger WHERE voucherNumber IS "
                         "NOT NULL GROUP BY partnerKind, voucherNumber HAVING COUNT(*) > 1)"),
                 qint64(0));
        // Bank-account money never sits in the cash box.
        QCOMPARE(s.count("SELECT COUNT(*) FROM cashTransactions WHERE paymentMethod = 'bank'"), qint64(0));
    }
};

QTEST_GUILESS_MAIN(TestPartnerLedgerProperty)
#include "tst_partner_ledger_property.moc"
