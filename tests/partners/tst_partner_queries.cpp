// The read side: risk flags at their edges, balance and outstanding lists,
// the receivables split, the previous balance of an invoice, supplier
// reminders, and statement periods, labels and chunked invoice reads.
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"
#include "partners/partner_service.h"
#include "posting/transactions/transaction_walk_in_partners.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"
#include "support/catalog_test_scope.h"

#include <QtTest>

namespace {
// Noon, so that an invoice's time of day can fall on either side of it. 2024 is a leap year, which
// puts 29 February 31 days before this date.
const QDateTime kNow(QDate(2024, 3, 31), QTime(12, 0));

// Returns the new id for use in invoices and ledger rows. A limit of 0 means no credit ceiling,
// and no alert value means the partner is never overdue.
QString addPartner(CatalogTestScope& s, PartnerKind kind, const QString& name, double limit = 0,
                   std::optional<qint64> alert = std::nullopt) {
    MasterEntity e;
    e.id = UuidText::v4();
    e.organizationId = CatalogTestScope::kOrg;
    e.branchId = CatalogTestScope::kBranch;
    e.name = name;
    e.creditLimit = limit;
    e.overdueAlertDays = alert;
    s.service().partners().records().addMaster(kind, e);
    return e.id;
}

// The sign of the amount carries the direction: for a customer a positive row adds to the debt and
// a negative one reduces it. The default referenceId is evaluated at each call, so rows that don't
// name a document never share one.
void ledger(CatalogTestScope& s, const QString& partner, double amount, const QString& entryType = "sale_ar",
            const QString& referenceType = "sale", const QString& referenceId = UuidText::v4(),
            const QString& kind = "customer", const QString& date = "2024-03-10T10:00:00.000") {
    QSqlDatabase db = s.db();
    SqlTransaction tx(db);
    s.service().partners().ledger().insertPartnerLedger(db, entryType, "", partner, kind, amount, referenceId,
                                                        referenceType, LocalTimestamp::parse(date));
    tx.commit();
}

// A sales (or purchase) invoice row; with items when withItem.
QString invoice(CatalogTestScope& s, const QString& partner, double total, const QString& date,
                const QString& paymentType = "deferred", const QString& status = "posted", bool withItem = true,
                bool purchase = false, double paid = 0) {
    // Only the invoice tables are written, not the ledger. A test that needs the partner to owe
    // the amount must call ledger as well, with the returned id when the two have to be linked.
    QSqlDatabase db = s.db();
    const QString id = UuidText::v4();
    // Only the table and column names are put into the text, chosen by the purchase flag; the
    // values are bound.
    Sql::exec(db,
              QString("INSERT INTO %1 (id, organizationId, branchId, %2, invoiceDate, total, paidAmount, paymentType, "
                      "invoiceStatus, createdBy) VALUES (?, 'org-1', 'br-1', ?, ?, ?, ?, ?, ?, 'u')")
                  .arg(purchase ? "purchaseInvoices" : "salesInvoices", purchase ? "supplierId" : "customerId"),
              {id, partner, date, total, paid, paymentType, status});
    // The line points at product 'gone', which these tests never create, so reads have to cope
    // with an item whose product cannot be found.
    if (withItem) {
        Sql::exec(db,
                  QString("INSERT INTO %1 (id, invoiceId, productId, quantity, %2, lineTotal) VALUES (?, ?, 'gone', 1, ?, ?)")
                      .arg(purchase ? "purchaseInvoiceItems" : "salesInvoiceItems", purchase ? "unitCost" : "unitPrice"),
                  {UuidText::v4(), id, total, total});
    }
    return id;
}
} // namespace

class TestPartnerQueries : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test and every data row, so day counts are measured from kNow and not from
    // the day the tests run.
    void init() { LocalTimestamp::setClockForTesting([] { return kNow; }); }
    // Puts the real clock back even after a failed test, so the fixed time does not leak further.
    void cleanup() { LocalTimestamp::resetClock(); }

    void riskFlags_data() {
        QTest::addColumn<double>("limit");
        QTest::addColumn<double>("balance");
        QTest::addColumn<int>("alert"); // 0: none
        QTest::addColumn<QString>("lastInvoice");
        QTest::addColumn<bool>("overLimit");
        QTest::addColumn<bool>("overdue");
        QTest::newRow("no ceiling") << 0.0 << 5000.0 << 0 << "" << false << false;
        // The ceiling itself is allowed: 1000 against 1000 is fine, and only the next row's
        // 1000.01 is over.
        QTest::newRow("at the ceiling") << 1000.0 << 1000.0 << 0 << "" << false << false;
        QTest::newRow("above the ceiling") << 1000.0 << 1000.01 << 0 << "" << true << false;
        // From 1 March 07:00 to 31 March 12:00 is 30 days and 5 hours. The hours must not push it
        // past an alert of 30; a full 31st day, as in the next row, does.
        QTest::newRow("30 days 5 hours, alert 30") << 0.0 << 10.0 << 30 << "2024-03-01T07:00:00.000" << false << false;
        QTest::newRow("31 days, alert 30") << 0.0 << 10.0 << 30 << "2024-02-29T11:00:00.000" << false << true;
        // The invoice is 90 days old, but with no debt there is nothing to be overdue.
        QTest::newRow("old but owes nothing") << 0.0 << 0.0 << 30 << "2024-01-01T00:00:00.000" << false << false;
        // Either rule alone puts a customer at risk, whatever the other says.
        QTest::newRow("above the ceiling, alert not yet due")
            << 500.0 << 600.0 << 30 << "2024-03-30T09:00:00.000" << true << false;
        QTest::newRow("under the ceiling, alert passed")
            << 1000.0 << 10.0 << 30 << "2024-02-29T11:00:00.000" << false << true;
        QTest::newRow("alert without any invoice") << 0.0 << 10.0 << 30 << "" << false << false;
        // The test strips the "quote:" prefix and stores the row with status quote. From 20
        // February to 31 March is 40 days, past the alert of 30.
        QTest::newRow("quote counts as invoice") << 0.0 << 10.0 << 30 << "quote:2024-02-20T00:00:00.000" << false << true;
    }
    void riskFlags() {
        QFETCH(double, limit);
        QFETCH(double, balance);
        QFETCH(int, alert);
        QFETCH(QString, lastInvoice);
        QFETCH(bool, overLimit);
        QFETCH(bool, overdue);
        CatalogTestScope s;
        PartnerService& p = s.service().partners();
        const QString c = addPartner(s, PartnerKind::Customer, "C", limit,
                                     alert ? std::optional<qint64>(alert) : std::nullopt);
        // A zero balance writes no ledger row, which also covers a customer without any movement.
        if (balance != 0.0) {
            ledger(s, c, balance);
        }
        if (!lastInvoice.isEmpty()) {
            const bool quote = lastInvoice.startsWith("quote:");
            // A cash invoice of 1 with no ledger row supplies a date only, so the balance stays
            // exactly what the row asks for.
            invoice(s, c, 1, quote ? lastInvoice.mid(6) : lastInvoice, "cash", quote ? "quote" : "posted");
        }
        const auto r = p.balances().customerRiskStatus(c);
        QVERIFY(r);
        QCOMPARE(r->balanceDue, balance);
        QCOMPARE(r->isOverLimit, overLimit);
        QCOMPARE(r->isOverdue, overdue);
        // The list of customers at risk must agree with the status of the single customer, or two
        // screens could tell different stories.
        QCOMPARE(p.balances().customerIdsWithCreditOrOverdueRisk().contains(c), overLimit || overdue);
        QVERIFY(!p.balances().customerRiskStatus("nobody"));
    }

    // The sums: 500 opening + 60 sale = 560 debit, 200 payment + 30 return = 230 credit, and 560 -
    // 230 = 330 due.
    void workedExampleBalances() {
        CatalogTestScope s;
        PartnerService& p = s.service().partners();
        const QString c = addPartner(s, PartnerKind::Customer, "C");
        // Dated in February on purpose: the March statement below must carry it as its opening
        // balance and not list it as a movement.
        p.openingBalances().addCustomerOpeningBalance(c, 500, true,
                                                      QDateTime(QDate(2024, 2, 20), QTime(9, 0)),
                                                      std::nullopt, CustomerOpeningBalanceCashEffect::none);
        ledger(s, c, 60, "sale_post_dr", "sale", UuidText::v4(), "customer", "2024-03-05T10:00:00.000");
        // A posting-account row never reaches a partner list.
        ledger(s, "si-sales-revenue", -85, "sale_post_cr_sales", "sale", UuidText::v4(), "supplier");
        // The payment is passed as a positive 200 and recorded as a credit, unlike the ledger
        // helper, where the caller gives the sign.
        p.settlements().recordCustomerPayment(c, "", QDateTime(QDate(2024, 3, 10), QTime(9, 0)),
                                              PaymentKind::Cash, "", 200);
        ledger(s, c, -30, "sale_return_cr_customer", "sale_return", UuidText::v4(), "customer", "2024-03-15T10:00:00.000");
        const auto check = p.balances().customerBalancesCheckReport();
        QCOMPARE(check.size(), size_t(1));
        QCOMPARE(check[0].balanceDue, 330.0);
        QCOMPARE(check[0].balanceDebit, 560.0);
        QCOMPARE(check[0].balanceCredit, 230.0);
        QCOMPARE(p.balances().customersOutstandingReport().size(), size_t(1));
        QVERIFY(p.balances().supplierBalancesReport().empty());
        QVERIFY(p.balances().suppliersOutstandingReport().empty());
        // Statement of March: opening 500, movements newest first.
        QCOMPARE(
            p.statements().partnerLedgerSumBeforePeriodStart(PartnerKind::Customer, c, QDate(2024, 3, 1)),
            500.0);
        // Three of the four customer rows fall in March: the return of the 15th, the payment of
        // the 10th and the sale of the 5th, in that order.
        const auto moves = p.statements().settlementMovementBetween(PartnerKind::Customer, c,
                                                                    QDate(2024, 3, 1), QDate(2024, 3, 31));
        QCOMPARE(moves.size(), size_t(3));
        QCOMPARE(moves[0].amount, -30.0);
        QCOMPARE(moves[0].movementKind, QString("مرتجع بيع"));
        QCOMPARE(moves[1].movementKind, QString("دفعة عميل"));
        QCOMPARE(moves[1].referenceLabel, QString("سند قبض"));
        QCOMPARE(moves[1].voucherNumber, QString("Zorv-2"));
        QCOMPARE(moves[2].referenceLabel, QString("فاتورة بيع"));
        // The first day comes from the whole ledger, not from the period, so it is the day of the
        // opening balance. A partner without entries gives no day at all.
        QCOMPARE(*p.statements().partnerLedgerFirstEntryDay(PartnerKind::Customer, c), QDate(2024, 2, 20));
        QVERIFY(!p.statements().partnerLedgerFirstEntryDay(PartnerKind::Customer, "nobody"));
    }

    // The debts are 300 from a deferred invoice and 100 from the opening balance. Paying 200
    // leaves 200, shared in the same 3 to 1 proportion: 200 * 300 / 400 = 150 and 200 * 100 / 400
    // = 50.
    void splitAndPreviousBalance() {
        CatalogTestScope s;
        PartnerService& p = s.service().partners();
        const QString c = addPartner(s, PartnerKind::Customer, "C");
        const QString inv = invoice(s, c, 300, "2024-03-01T00:00:00.000");
        ledger(s, c, 300, "sale_post_dr", "sale", inv);
        p.openingBalances().addCustomerOpeningBalance(c, 100, true, kNow, std::nullopt,
                                                      CustomerOpeningBalanceCashEffect::none);
        p.settlements().recordCustomerPayment(c, "", kNow, PaymentKind::Cash, "", 200);
        // This customer has only paid, so the balance is -5. A receivables report has to leave it
        // out, hence the single row.
        const QString creditOnly = addPartner(s, PartnerKind::Customer, "D");
        p.settlements().recordCustomerPayment(creditOnly, "", kNow, PaymentKind::Cash, "", 5);
        const auto split = p.balances().customersReceivablesDebtsSplitReport();
        QCOMPARE(split.size(), size_t(1));
        QCOMPARE(split[0].balanceTotal, 200.0);
        QCOMPARE(split[0].balanceDeferredInvoices, 150.0);
        QCOMPARE(split[0].balanceOpeningCash, 50.0);

        const QString e = addPartner(s, PartnerKind::Customer, "E");
        ledger(s, e, 380);
        // 30 of the 150 is paid at once, so 120 is left to owe. That is the amount of the ledger
        // row below, which is linked to the invoice by its id.
        const QString open = invoice(s, e, 150, "2024-03-02T00:00:00.000", "deferred", "posted", true, false, 30);
        ledger(s, e, 120, "sale_post_dr", "sale", open);
        // The balance is 380 + 120 = 500. For the open invoice its own 120 is taken off, giving
        // 380, so a printed invoice does not count itself as older debt. With no invoice id
        // nothing is taken off.
        QCOMPARE(*p.balances().partnerPreviousBalanceDue(open, true, e), 380.0);
        QCOMPARE(*p.balances().partnerPreviousBalanceDue("", true, e), 500.0);
        // The cash invoice put nothing in the ledger, so there is nothing of its own to take off
        // and the full 500 remains.
        const QString cash = invoice(s, e, 70, "2024-03-02T00:00:00.000", "cash");
        QCOMPARE(*p.balances().partnerPreviousBalanceDue(cash, true, e), 500.0);
        // The walk-in customer and a blank id get no value, which is different from a previous
        // balance of 0.
        QVERIFY(!p.balances().partnerPreviousBalanceDue(
            open, true, TransactionWalkInPartners::walkInCustomerId("org-1")));
        QVERIFY(!p.balances().partnerPreviousBalanceDue(open, true, "  "));
    }

    void supplierReminders_data() {
        QTest::addColumn<QString>("lastInvoice");
        QTest::addColumn<QString>("status"); // empty: not listed
        QTest::newRow("29 days") << "2024-03-02T23:00:00.000" << "";
        // Days are counted by calendar date. From 1 March 23:00 to noon on the 31st is less than
        // 30 full days, yet the supplier is due today.
        QTest::newRow("30 days") << "2024-03-01T23:00:00.000" << "due_today";
        QTest::newRow("31 days") << "2024-02-29T01:00:00.000" << "overdue";
    }
    void supplierReminders() {
        QFETCH(QString, lastInvoice);
        QFETCH(QString, status);
        CatalogTestScope s;
        PartnerService& p = s.service().partners();
        const QString sup = addPartner(s, PartnerKind::Supplier, "S");
        // The last argument sets the 30 days that the rows above are measured against.
        p.records().updateSupplier(sup, "S", "", "", "", 30);
        invoice(s, sup, 40, lastInvoice, "deferred", "posted", true, true);
        // The reminder is for money still owed, and the invoice helper posts none, so the 40 is
        // entered in the supplier's ledger here.
        ledger(s, sup, 40, "purchase_ap", "purchase", UuidText::v4(), "supplier");
        // A limit of 0 does not mean an empty result: the due and overdue rows still come back.
        const auto rows = p.balances().supplierDeferredPaymentReminders(0);
        QCOMPARE(rows.empty() ? QString() : rows[0].payStatus, status);
        QVERIFY(rows.size() <= 1);
    }

    void remindersOrderAndLimit() {
        CatalogTestScope s;
        PartnerService& p = s.service().partners();
        // Ages on 31 March are 30, 59 and 40 days, deliberately not in order. The expected result
        // runs from the oldest, S1, through S2 to S0, so insertion order cannot pass.
        const QStringList dates = {"2024-03-01T10:00:00.000", "2024-02-01T10:00:00.000", "2024-02-20T10:00:00.000"};
        for (int i = 0; i < dates.size(); ++i) {
            const QString sup = addPartner(s, PartnerKind::Supplier, QString("S%1").arg(i));
            p.records().updateSupplier(sup, QString("S%1").arg(i), "", "", "", 30);
            invoice(s, sup, 40, dates[i], "deferred", "posted", true, true);
            ledger(s, sup, 40, "purchase_ap", "purchase", UuidText::v4(), "supplier");
        }
        // A limit above the number of suppliers returns them all; the limit of 1 at the end shows
        // the cut.
        const auto rows = p.balances().supplierDeferredPaymentReminders(500);
        QCOMPARE(rows.size(), size_t(3));
        QCOMPARE(rows[0].name, QString("S1"));
        QCOMPARE(rows[1].name, QString("S2"));
        QCOMPARE(rows[2].payStatus, QString("due_today"));
        QCOMPARE(p.balances().supplierDeferredPaymentReminders(1).size(), size_t(1));
    }

    void periodBoundsAreInclusive_data() {
        QTest::addColumn<QString>("entryDate");
        QTest::addColumn<bool>("inPeriod");
        QTest::addColumn<bool>("before");
        // Every row falls in the period, before it, or after it. No entry may be both in the
        // period and in the opening sum, or a statement would count it twice.
        QTest::newRow("midnight of From") << "2024-03-01T00:00:00.000" << true << false;
        QTest::newRow("last millisecond of To") << "2024-03-31T23:59:59.999" << true << false;
        QTest::newRow("day before") << "2024-02-29T23:59:59.999" << false << true;
        QTest::newRow("day after") << "2024-04-01T00:00:00.000" << false << false;
    }
    void periodBoundsAreInclusive() {
        QFETCH(QString, entryDate);
        QFETCH(bool, inPeriod);
        QFETCH(bool, before);
        CatalogTestScope s;
        PartnerService& p = s.service().partners();
        const QString c = addPartner(s, PartnerKind::Customer, "C");
        ledger(s, c, 25, "sale_ar", "sale", UuidText::v4(), "customer", entryDate);
        // The bool becomes the expected count, 1 or 0, as the customer has a single ledger row.
        QCOMPARE(
            p.statements()
                .settlementMovementBetween(PartnerKind::Customer, c, QDate(2024, 3, 1), QDate(2024, 3, 31))
                .size(),
            size_t(inPeriod));
        QCOMPARE(
            p.statements().partnerLedgerSumBeforePeriodStart(PartnerKind::Customer, c, QDate(2024, 3, 1)),
            before ? 25.0 : 0.0);
        // With From later than To the result is empty; the two dates are not swapped.
        QVERIFY(p.statements()
                    .settlementMovementBetween(PartnerKind::Customer, c, QDate(2024, 4, 1), QDate(2024, 3, 1))
                    .empty());
    }

    void labels_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("entryType");
        QTest::addColumn<QString>("label");
        // The same code gets a different label for a customer and a supplier, so the kind must be
        // passed along with the entry type.
        QTest::newRow("customer opening") << 0 << "opening_balance" << "رصيد افتتاحي (له)";
        QTest::newRow("supplier opening") << 1 << "opening_balance" << "رصيد افتتاحي مورد";
        // Plain sale_return is the label of a cancelled return. A posted one has the code
        // sale_return_cr_customer, as in the worked example, so the two codes must not be merged.
        QTest::newRow("voided return is no return") << 0 << "sale_return" << "إلغاء مرتجع بيع";
        QTest::newRow("posted purchase return") << 1 << "purchase_return_ap" << "مرتجع شراء";
        // A code without a label is shown as it is, so the movement stays recognisable on the
        // statement instead of blank.
        QTest::newRow("unknown keeps its code") << 0 << "mystery" << "mystery";
        QTest::newRow("null is empty") << 0 << QString() << "";
    }
    void labels() {
        QFETCH(int, kind);
        QFETCH(QString, entryType);
        QFETCH(QString, label);
        QCOMPARE(PartnerStatements::ledgerMovementKindLabel(
                     kind ? PartnerKind::Supplier : PartnerKind::Customer, entryType),
                 label);
        QCOMPARE(PartnerStatements::ledgerReferenceLabel("sale_return_void"), QString("إلغاء مرتجع بيع"));
        QCOMPARE(PartnerStatements::ledgerReferenceLabel("opening_balance"), QString("رصيد افتتاحي"));
    }

    void invoiceReadsInChunks() {
        CatalogTestScope s;
        PartnerService& p = s.service().partners();
        const QString c = addPartner(s, PartnerKind::Customer, "C");
        QStringList ids;
        for (int i = 0; i < 181; ++i) {
            // Totals run from 1 to 181, so each header can be told apart by its total. The first
            // invoice alone gets no item.
            ids << invoice(s, c, i + 1, "2024-03-01T00:00:00.000", "deferred", "posted", i != 0);
        }
        // A blank id and a repeat of the first one are added: the blank must be dropped and the
        // repeat must not add an entry, so 183 ids still give 181 headers.
        ids << "  " << ids.first();
        const auto headers = p.statements().invoiceHeadersForStatement(PartnerKind::Customer, ids);
        QCOMPARE(headers.size(), 181);
        // ids.last() is now the repeated first id, so the total expected is 1 and not 181.
        QCOMPARE(headers.value(ids.last()).value("total").toDouble(), 1.0);
        const auto items = p.statements().invoiceItemsForStatement(PartnerKind::Customer, ids);
        // The invoice without items has its own empty entry. The size proves it, since value()
        // would return an empty list for a missing key too.
        QCOMPARE(items.size(), 181);
        QVERIFY(items.value(ids.first()).empty());
        // Index 180 is the last real invoice, the one most likely to be lost if reading stopped
        // after a full chunk.
        QCOMPARE(items.value(ids[180]).size(), size_t(1));
        // The item is kept although its product does not exist; only the name is null, so the
        // statement can still show the line and its amount.
        QVERIFY(items.value(ids[180])[0].productName.isNull());
        // When no id is left after the blanks are dropped, the result is empty.
        QVERIFY(p.statements().invoiceHeadersForStatement(PartnerKind::Customer, {" ", ""}).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPartnerQueries)
#include "tst_partner_queries.moc"
