// The period reports of one supplier and one customer, and the voucher
// archive, on a small fixture in the program's own database.
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"
#include "partners/partner_service.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"
#include "support/catalog_test_scope.h"

#include <QtTest>
#include <algorithm>

namespace {
// Builds invoices, ledger rows and cash rows around March 2024 and compares the reports and
// voucher lists drawn from them. The helpers invoice and cash insert rows by SQL, so a test can
// create states such as voided or unnumbered documents and decide which linked rows exist.
// Payments and most opening balances go through the service instead, which also hands out their
// voucher numbers. Expected lists are written in report order, so the sorting is checked along
// with the filtering.
const QDate kFrom(2024, 3, 1);
// The end day counts in full: a row at 23:59:59.999 belongs to the period, one at midnight on
// April 1 does not.
const QDate kTo(2024, 3, 31);

// Adds a partner without a number, leaving that to the service, and returns the id to which the
// other helpers attach their rows.
QString addPartner(CatalogTestScope& s, PartnerKind kind, const QString& name) {
    MasterEntity e;
    e.id = UuidText::v4();
    e.organizationId = CatalogTestScope::kOrg;
    e.branchId = CatalogTestScope::kBranch;
    e.name = name;
    s.service().partners().records().addMaster(kind, e);
    return e.id;
}

// An invoice row; its items name the given products.
QString invoice(CatalogTestScope& s, bool purchase, const QString& partner, double total, const QString& date,
                const QString& status = "posted", const QList<QPair<QString, double>>& items = {{"gone", 1}},
                const QString& id = UuidText::v4()) {
    QSqlDatabase db = s.db();
    // Table and column names cannot be bound as SQL parameters, so they are put in with arg while
    // the values are bound. No ledger or cash row is written along with the invoice; a test adds
    // those where it needs them.
    Sql::exec(db,
              QString("INSERT INTO %1 (id, organizationId, branchId, %2, invoiceDate, total, paidAmount, paymentType, "
                      "invoiceStatus, createdBy) VALUES (?, 'org-1', 'br-1', ?, ?, ?, 0, 'deferred', ?, 'u')")
                  .arg(purchase ? "purchaseInvoices" : "salesInvoices", purchase ? "supplierId" : "customerId"),
              {id, partner, date, total, status});
    // An empty list leaves an invoice without items, which is how the reports recognise an opening
    // balance. The default item names a product that is not in the catalog.
    for (const auto& item : items) {
        // The line total is ten times the quantity although the unit price is 1, so a report that
        // multiplied instead of adding up the stored totals would show a different figure.
        Sql::exec(db,
                  QString("INSERT INTO %1 (id, invoiceId, productId, quantity, %2, lineTotal) VALUES (?, ?, ?, ?, 1, ?)")
                      .arg(purchase ? "purchaseInvoiceItems" : "salesInvoiceItems", purchase ? "unitCost" : "unitPrice"),
                  {UuidText::v4(), id, item.first, item.second, item.second * 10});
    }
    return id;
}

// Writes a dated ledger row and nothing else. Kind and partner are independent, so a test can book
// an amount for a customer's id under the supplier kind.
void ledger(CatalogTestScope& s, const QString& kind, const QString& partner, double amount, const QString& entryType,
            const QString& referenceType, const QString& referenceId, const QString& date,
            const std::optional<QString>& voucher = std::nullopt, const QString& notes = {}) {
    QSqlDatabase db = s.db();
    SqlTransaction tx(db);
    // The voucher is stored only when a test gives one; without it a report has to fall back to
    // another reference.
    s.service().partners().ledger().insertPartnerLedger(db, entryType, notes, partner, kind, amount,
                                                        referenceId, referenceType,
                                                        LocalTimestamp::parse(date), voucher);
    tx.commit();
}

void cash(CatalogTestScope& s, const QString& type, double amount, const QString& referenceType,
          const QString& referenceId, const QString& date, const QString& description = {},
          const QString& id = UuidText::v4()) {
    QSqlDatabase db = s.db();
    // A default QString is null and Qt would bind it as SQL NULL, so it is replaced by an empty
    // text. The id can be fixed by the caller for reports that show part of it.
    Sql::exec(db,
              "INSERT INTO cashTransactions (id, organizationId, branchId, transactionType, amount, description, "
              "referenceType, referenceId, transactionDate, createdBy) VALUES (?, 'org-1', 'br-1', ?, ?, ?, ?, ?, ?, 'u')",
              {id, type, amount, description.isNull() ? QStringLiteral("") : description, referenceType, referenceId, date});
}

QDateTime at(const QString& text) { return LocalTimestamp::parse(text); }
} // namespace

class TestPartnerReports : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this after each test, also after a failed one, so the clock fixed in
    // supplierCashRows does not reach the next test.
    void cleanup() { LocalTimestamp::resetClock(); }

    // One set of purchases serves three reports: all invoices of the period, the opening balances
    // alone, and the quantities bought per product.
    void supplierReports() {
        CatalogTestScope s;
        PartnerService& p = s.service().partners();
        const QString sup = addPartner(s, PartnerKind::Supplier, "S");
        const QString other = addPartner(s, PartnerKind::Supplier, "Other");
        const QString tea = s.addProduct("Tea");
        // This is the last millisecond of the period. The invoice after it is one millisecond
        // later and must be left out.
        const QString lastDay = invoice(s, true, sup, 100, "2024-03-31T23:59:59.999", "posted", {{tea, 2}, {"gone-1", 1}});
        invoice(s, true, sup, 50, "2024-04-01T00:00:00.000", "posted", {{tea, 5}});
        const QString nullStatus = invoice(s, true, sup, 30, "2024-03-10T10:00:00.000", "posted", {{tea, 1}, {"gone-2", 4}});
        const QString voided = invoice(s, true, sup, 70, "2024-03-11T10:00:00.000", "voided", {{tea, 9}});
        invoice(s, true, other, 80, "2024-03-12T10:00:00.000", "posted", {{tea, 3}});
        // The service books the opening balance as an invoice, so the id returned here is expected
        // both in the invoice list and among the openings. The voucher number given is kept as it
        // is.
        const QString opening = p.openingBalances().addSupplierOpeningBalance(
            sup, 300, true, at("2024-03-05T09:00:00.000"), QString("قديم"), QString("Zorv-4"));

        QStringList ids;
        for (const PartnerInvoiceRow& r : p.reports().supplierInvoicesBetween(sup, kFrom, kTo)) {
            ids << r.id;
        }
        // Newest first: March 31, 10 and 5. The April invoice, the voided one and the one of the
        // other supplier are missing.
        QCOMPARE(ids, QStringList({lastDay, nullStatus, opening}));

        const auto openings = p.reports().supplierOpeningBalancesBetween(sup, kFrom, kTo);
        QCOMPARE(openings.size(), size_t(1));
        QCOMPARE(openings[0].id, opening);
        QCOMPARE(openings[0].total, 300.0);
        QCOMPARE(openings[0].supplierName, std::optional<QString>("S"));
        QCOMPARE(openings[0].voucherNumber, std::optional<QString>("Zorv-4"));

        // Voided and opening invoices buy nothing; a deleted product is "?",
        // one line per product id.
        const auto products = p.reports().supplierProductTotalsBetween(sup, kFrom, kTo);
        // The lines are gone-1, gone-2 and Tea. The two deleted products share the name "?" but
        // are not merged, and "?" sorts before Tea.
        QCOMPARE(products.size(), size_t(3));
        QCOMPARE(products[0].productName, QString("?"));
        QCOMPARE(products[1].productName, QString("?"));
        QCOMPARE(products[2].productName, QString("Tea"));
        // 2 from March 31 and 1 from March 10 make 3. The 5 of April, the 9 voided and the 3 of
        // the other supplier do not count.
        QCOMPARE(products[2].quantityPurchased, std::optional<double>(3.0));
        QCOMPARE(products[2].lineTotal, 30.0);
        // Both lines are called "?", so their order is left open and only the sum of 1 and 4 is
        // checked.
        QCOMPARE(products[0].quantityPurchased.value() + products[1].quantityPurchased.value(), 5.0);
        Q_UNUSED(voided);
    }

    // A cash row holds no partner, only a reference, so the report has to find the supplier
    // through the document or ledger row behind it. Each cash row here tests one such path.
    void supplierCashRows() {
        CatalogTestScope s;
        PartnerService& p = s.service().partners();
        const QString sup = addPartner(s, PartnerKind::Supplier, "S");
        const QString other = addPartner(s, PartnerKind::Supplier, "Other");
        const QString bought = invoice(s, true, sup, 100, "2024-03-03T10:00:00.000");
        // A purchase writes more than one ledger row for its supplier; its
        // cash row is still one line.
        ledger(s, "supplier", sup, 100, "purchase_post_cr", "purchase", bought, "2024-03-03T10:00:00.000");
        // 130 was paid for a purchase of 100, and the extra 30 is a credit. Joining the cash row
        // to both ledger rows by their reference would list the 130 twice.
        ledger(s, "supplier", sup, -30, "purchase_overpay_credit", "purchase", bought, "2024-03-03T10:00:00.000");
        cash(s, "out", 130, "purchase", bought, "2024-03-03T10:00:00.000");
        // No ledger row is written for this purchase, so its refund can be traced to the supplier
        // only through the invoice. The invoice being voided must not hide the cash that came
        // back.
        const QString voided = invoice(s, true, sup, 40, "2024-03-04T10:00:00.000", "voided");
        cash(s, "in", 40, "purchase_void", voided, "2024-03-06T10:00:00.000");
        // From here the program's clock stands still at noon on March 20, so the payments do not
        // depend on the day the test runs.
        LocalTimestamp::setClockForTesting([] { return QDateTime(QDate(2024, 3, 20), QTime(12, 0)); });
        // The id returned is the reference of the cash row, compared below. As the first voucher
        // numbered in this database it becomes Zorv-1.
        const QString paid = p.settlements().recordSupplierPayment(sup, "", at("2024-03-20T12:00:00.000"),
                                                                   PaymentKind::Cash, "", 25);
        p.settlements().recordSupplierPayment(other, "", at("2024-03-21T12:00:00.000"), PaymentKind::Cash, "",
                                              99);
        // Someone else's payment that points at this supplier's id as text
        // only in the cash row is not this supplier's.
        cash(s, "out", 11, "supplier_payment", "not-a-ledger-row", "2024-03-22T10:00:00.000");

        const auto rows = p.reports().supplierCashVouchersBetween(sup, kFrom, kTo);
        QStringList seen;
        for (const SupplierCashVoucherRow& r : rows) {
            seen << QString("%1 %2 %3").arg(r.referenceType).arg(r.amount).arg(r.voucherNumber.value_or("-"));
        }
        // Newest first: the payment of March 20, the refund of March 6 and the purchase of March
        // 3. Only the payment has a voucher number; "-" stands for none.
        QCOMPARE(seen, QStringList({"supplier_payment 25 Zorv-1", "purchase_void 40 -", "purchase 130 -"}));
        QCOMPARE(rows.front().referenceId, paid);
        QCOMPARE(rows.front().transactionType, QString("out"));
    }

    // Checks the customer's sales in the period, then the ledger total, which takes no period at
    // all.
    void customerReports() {
        CatalogTestScope s;
        PartnerService& p = s.service().partners();
        const QString c = addPartner(s, PartnerKind::Customer, "C");
        // Midnight of the first day is the earliest moment inside the period; the third invoice
        // sits on the latest.
        const QString first = invoice(s, false, c, 10, "2024-03-01T00:00:00.000");
        const QString second = invoice(s, false, c, 20, "2024-03-02T12:00:00.000", "posted");
        const QString third = invoice(s, false, c, 30, "2024-03-31T23:59:59.999");
        invoice(s, false, c, 40, "2024-04-01T00:00:00.000");
        invoice(s, false, c, 50, "2024-03-05T10:00:00.000", "voided");
        // A price quote or a draft is not a sale of the customer.
        invoice(s, false, c, 60, "2024-03-06T10:00:00.000", "quote");
        invoice(s, false, c, 70, "2024-03-07T10:00:00.000", "draft");
        QStringList ids;
        for (const PartnerInvoiceRow& r : p.reports().customerInvoicesBetween(c, kFrom, kTo)) {
            ids << r.id;
        }
        QCOMPARE(ids, QStringList({third, second, first}));

        // A customer without ledger rows gets zero for both count and sum, so callers need no
        // special case for an empty result.
        QCOMPARE(p.reports().customerPartnerLedgerAggregate(c).entryCount, 0);
        QCOMPARE(p.reports().customerPartnerLedgerAggregate(c).signedTotal, 0.0);
        ledger(s, "customer", c, 120, "sale_ar", "sale", first, "2024-03-01T10:00:00.000");
        // The date lies far beyond the period, yet the row counts, because the aggregate covers
        // the whole ledger.
        ledger(s, "customer", c, -45.5, "customer_payment", "customer_payment", "pay", "2030-01-01T10:00:00.000");
        // Same id, but booked under the supplier kind: it must not enter the customer's total.
        ledger(s, "supplier", c, 999, "purchase_ap", "purchase", "x", "2024-03-01T10:00:00.000");
        QCOMPARE(p.reports().customerPartnerLedgerAggregate(c).entryCount, 2);
        // 120 less 45.5 is 74.5. With the supplier row included it would be 1073.5.
        QCOMPARE(p.reports().customerPartnerLedgerAggregate(c).signedTotal, 74.5);
    }

    void customerOpeningMovement_data() {
        QTest::addColumn<bool>("english");
        QTest::newRow("Arabic") << false;
        QTest::newRow("English") << true;
    }
    // The report merges opening invoices, opening credits and their cash rows into one list in
    // date order. Only the descriptions change with the language, so both runs share the same
    // fixture.
    void customerOpeningMovement() {
        QFETCH(bool, english);
        CatalogTestScope s;
        PartnerService& p = s.service().partners();
        const QString c = addPartner(s, PartnerKind::Customer, "C");
        // 36 characters, the length of a UUID text. The report shows the first eight, 01234567.
        const QString longId = "0123456789abcdef0123456789abcdef0123";
        // An opening balance owed of 500 with its cash in of 200.
        invoice(s, false, c, 500, "2024-03-02T10:00:00.000", "posted", {}, longId);
        ledger(s, "customer", c, 500, "sale_ar", "sale", longId, "2024-03-02T10:00:00.000");
        // The fixed id makes the reference predictable: its first eight characters are "cash-row".
        cash(s, "in", 200, "customer_opening_balance", longId, "2024-03-03T10:00:00.000", "", "cash-row-0001-long");
        // Too small to list, and an invoice with items is no opening balance.
        invoice(s, false, c, 1e-10, "2024-03-04T10:00:00.000", "posted", {});
        invoice(s, false, c, 70, "2024-03-04T10:00:00.000");
        // An opening credit of 250 with a long stored voucher, one without.
        ledger(s, "customer", c, -250, "opening_balance", "opening_balance", "short", "2024-03-05T10:00:00.000",
               QString("Zorv-123456789012"));
        // Without a voucher number the reference falls back to the first eight characters of the
        // reference id, abcdefgh. The row above keeps its stored voucher whole, although that is
        // longer than eight.
        ledger(s, "customer", c, -10, "opening_balance", "opening_balance", "abcdefghijk", "2024-03-01T09:00:00.000");
        // No invoice has the id abcdefghijk, so the ledger row above is what ties this cash to the
        // customer.
        cash(s, "out", 10, "customer_opening_balance", "abcdefghijk", "2024-03-06T10:00:00.000");
        // Another customer's opening cash is not listed.
        const QString other = addPartner(s, PartnerKind::Customer, "Other");
        const QString otherInvoice = invoice(s, false, other, 90, "2024-03-02T10:00:00.000", "posted", {});
        cash(s, "in", 90, "customer_opening_balance", otherInvoice, "2024-03-02T11:00:00.000");

        const auto rows =
            p.reports().customerOpeningBalanceAndCashMovementBetween("  " + c + " ", kFrom, kTo, english);
        QStringList seen;
        for (const CustomerOpeningMovementRow& r : rows) {
            seen << QString("%1|%2|%3|%4|%5").arg(r.eventDate.left(10), r.ref).arg(r.debit).arg(r.credit).arg(r.description);
        }
        const QString due = english ? "Opening balance (due) — deferred" : "رصيد افتتاحي (عليه) — deferred";
        const QString credit = english ? "Opening balance (credit)" : "رصيد افتتاحي (له)";
        const QString cashIn = english ? "Cash — added to cash box" : "نقد — إضافة للصندوق";
        const QString cashOut = english ? "Cash — removed from cash box" : "نقد — صرف من الصندوق";
        // Oldest first, the reverse of the invoice lists. A balance owed is a debit and the cash
        // received a credit; an opening credit and cash paid out are the other way round. The last
        // cash row has a random id, so its reference is taken from the result itself.
        QCOMPARE(seen, QStringList({"2024-03-01|abcdefgh|0|10|" + credit, "2024-03-02|01234567|500|0|" + due,
                                    "2024-03-03|cash-row|0|200|" + cashIn,
                                    "2024-03-05|Zorv-123456789012|0|250|" + credit, "2024-03-06|" + rows.back().ref +
                                                                                   "|10|0|" + cashOut}));
    }

    // The archive is built on the ledger, so it also holds payments that never touched the cash
    // box. The merged list for both kinds is narrower and keeps cash payments only.
    void settlementVouchers() {
        CatalogTestScope s;
        PartnerService& p = s.service().partners();
        const QString a = addPartner(s, PartnerKind::Customer, "A");
        const QString b = addPartner(s, PartnerKind::Customer, "B");
        const QString cashPaid = p.settlements().recordCustomerPayment(
            a, "نقد", at("2024-03-01T10:00:00.000"), PaymentKind::Cash, "", 100);
        // Paid into the bank: no cash-box row, still in the archive.
        const QString bankPaid = p.settlements().recordCustomerPayment(a, "", at("2024-03-02T10:00:00.000"),
                                                                       PaymentKind::Bank, "", 60);
        const QString cancelled = p.settlements().recordCustomerPayment(a, "", at("2024-03-03T10:00:00.000"),
                                                                        PaymentKind::Cash, "", 5);
        // Cancelling takes the payment out of the archive: seven are recorded, six are listed.
        QVERIFY(p.settlements().cancelPartnerPayment("customer", cancelled));
        for (int i = 0; i < 4; ++i) {
            // The counter goes into both day and amount: March 10 to 13, with 10 to 13 paid. All
            // four are newer than A's payments.
            p.settlements().recordCustomerPayment(b, "", at(QString("2024-03-1%1T10:00:00.000").arg(i)),
                                                  PaymentKind::Cash, "", 10 + i);
        }
        QVERIFY(s.count("SELECT COUNT(*) FROM cashTransactions WHERE referenceId = ?", {bankPaid}) == 0);

        const auto all = p.vouchers().listPartnerPaymentVouchers("customer");
        QCOMPARE(all.size(), size_t(6));
        QCOMPARE(all.front().partnerName, QString("B"));
        // B's four payments fill places 0 to 3, so A's bank payment follows at 4 and the older
        // cash payment at 5. Had the cancelled one of March 3 stayed, it would be at 4.
        const PartnerPaymentVoucherRow& bank = all[4];
        QCOMPARE(bank.paymentId, bankPaid);
        QCOMPARE(bank.amount, 60.0);
        // Without a cash row its id is empty, but date and amount must still be filled, so they
        // cannot depend on that row.
        QVERIFY(bank.cashRowId.isEmpty());
        QCOMPARE(bank.transactionDate, QString("2024-03-02T10:00:00.000"));
        QCOMPARE(bank.settlementMethod, QString("bank"));
        QCOMPARE(all[5].paymentId, cashPaid);
        QVERIFY(!all[5].cashRowId.isEmpty());
        QCOMPARE(all[5].ledgerNotes, QString("نقد"));
        QCOMPARE(all[5].ledgerPartnerKind, QString("customer"));

        // The partner filter comes before the limit: A's older vouchers are
        // found though B's four are newer.
        QCOMPARE(p.vouchers().listPartnerPaymentVouchers("customer", {}, 2).front().partnerId, b);
        // With the limit applied first, the two newest rows would both be B's and nothing of A's
        // would be left.
        const auto mine = p.vouchers().listPartnerPaymentVouchers("customer", {}, 2, a);
        QCOMPARE(mine.size(), size_t(2));
        QCOMPARE(mine[0].paymentId, bankPaid);
        QCOMPARE(mine[1].paymentId, cashPaid);

        // Search in the voucher number, the payment id and the cash row id.
        QCOMPARE(p.vouchers().listPartnerPaymentVouchers("customer", " Zorv-2 ").size(), size_t(1));
        // The stored id is in lower case and the search in upper case, so the match must ignore
        // case. Its first eight characters are enough.
        QCOMPARE(
            p.vouchers().listPartnerPaymentVouchers("customer", bankPaid.left(8).toUpper()).front().paymentId,
            bankPaid);
        // Ten characters from the middle of the cash row's id: a match may lie anywhere in the
        // text, not just at its start.
        QCOMPARE(p.vouchers()
                     .listPartnerPaymentVouchers("customer", all[5].cashRowId.mid(3, 10))
                     .front()
                     .paymentId,
                 cashPaid);
        // A search text of 100000 characters must simply find nothing instead of failing in the
        // database.
        QVERIFY(p.vouchers().listPartnerPaymentVouchers("customer", QString(100000, 'x')).empty());
        // An unknown kind is refused rather than answered with an empty list, which would look
        // like a partner without vouchers.
        QCOMPARE(CatalogTestScope::refusal([&] { p.vouchers().listPartnerPaymentVouchers("client"); }),
                 QString("نوع الشريك غير صالح."));

        // Both kinds together, newest first; only vouchers that went
        // through the cash box, which the voiding page offers (not the bank
        // one).
        const QString sup = addPartner(s, PartnerKind::Supplier, "S");
        p.settlements().recordSupplierPayment(sup, "", at("2024-03-11T12:00:00.000"), PaymentKind::Cash, "",
                                              7);
        const auto merged = p.vouchers().listMergedPartnerPayments();
        // B's four, A's one cash payment and the supplier's make six.
        QCOMPARE(merged.size(), size_t(6));
        QVERIFY(std::none_of(merged.begin(), merged.end(), [&](const auto& r) { return r.paymentId == bankPaid; }));
        QCOMPARE(merged[0].ledgerPartnerKind, QString("customer"));
        QCOMPARE(merged[1].ledgerPartnerKind, QString("customer"));
        // The supplier was paid at noon on March 11, after B's payment at ten that day, so it
        // comes third behind March 13 and 12.
        QCOMPARE(merged[2].ledgerPartnerKind, QString("supplier"));
        QCOMPARE(merged[2].partnerName, QString("S"));
    }

    // Lists a customer's opening balances of one direction at a time, as selected by the last
    // argument: true for what the customer owes, false for credits.
    void openingVouchersForReprint() {
        CatalogTestScope s;
        PartnerService& p = s.service().partners();
        const QString c = addPartner(s, PartnerKind::Customer, "C");
        // No cash effect is asked for, so the vouchers rest on the opening balances alone. The
        // three calls receive Zorv-1, Zorv-2 and Zorv-3 in this order.
        p.openingBalances().addCustomerOpeningBalance(c, 500, true, at("2024-03-01T10:00:00.000"),
                                                      QString("قديم"),
                                                      CustomerOpeningBalanceCashEffect::none);
        p.openingBalances().addCustomerOpeningBalance(c, 250, false, at("2024-03-02T10:00:00.000"),
                                                      std::nullopt, CustomerOpeningBalanceCashEffect::none);
        p.openingBalances().addCustomerOpeningBalance(c, 40, false, at("2024-03-03T10:00:00.000"),
                                                      QString("دفعة مقدمة"),
                                                      CustomerOpeningBalanceCashEffect::none);
        // An old opening invoice without a ledger row or number.
        invoice(s, false, c, 75, "2024-02-01T10:00:00.000", "posted", {}, "legacy-opening-id");
        // An amount this close to zero is no opening balance, so the list of debts below must not
        // grow to three.
        invoice(s, false, c, 1e-10, "2024-02-02T10:00:00.000", "posted", {});

        // Newest first, so the numbered voucher of March comes before the old invoice of February.
        const auto owed = p.vouchers().customerOpeningBalanceVouchersForReprint(c, true);
        QCOMPARE(owed.size(), size_t(2));
        QCOMPARE(owed[0].voucherNumber, QString("Zorv-1"));
        QCOMPARE(owed[0].amount, 500.0);
        // The user's own words come back without the label for the opening balance.
        QCOMPARE(owed[0].statement, std::optional<QString>("قديم"));
        QVERIFY(owed[0].customerOwesUs);
        // Without a ledger row there is no stored number, so the first eight characters of the
        // invoice id stand in, and the statement stays empty.
        QCOMPARE(owed[1].voucherNumber, QString("legacy-o"));
        QCOMPARE(owed[1].statement, std::nullopt);

        const auto credits = p.vouchers().customerOpeningBalanceVouchersForReprint(" " + c, false);
        QCOMPARE(credits.size(), size_t(2));
        // The credit of 40 is the newer one and has the third number. The 250 follows, given
        // without a statement and so returned without one.
        QCOMPARE(credits[0].voucherNumber, QString("Zorv-3"));
        QCOMPARE(credits[0].statement, std::optional<QString>("دفعة مقدمة"));
        QCOMPARE(credits[1].amount, 250.0);
        QCOMPARE(credits[1].statement, std::nullopt);
        QVERIFY(!credits[1].customerOwesUs);
    }

    // Notes may hold the user's text, a dash and the program's label in Arabic or English. These
    // rows show what is left once the label is removed.
    void statementFromNotes_data() {
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("statement"); // "<none>" for none
        QTest::newRow("blank") << "   " << "<none>";
        // A label alone says nothing of the user's, so the result is none rather than the label.
        QTest::newRow("label only") << "رصيد افتتاحي (له)" << "<none>";
        QTest::newRow("English label only") << "Opening balance (due)" << "<none>";
        // What stands before the dash and the label is kept, and the outer blanks are trimmed.
        QTest::newRow("user part") << " قديم — رصيد افتتاحي (عليه) " << "قديم";
        QTest::newRow("English marker") << "old debt — Opening balance (due)" << "old debt";
        // Nothing stands before the dash, so it does not count as a separator and the trimmed
        // notes come back whole.
        QTest::newRow("marker at the start") << " — رصيد افتتاحي" << "— رصيد افتتاحي";
        QTest::newRow("no marker") << "دفعة مقدمة" << "دفعة مقدمة";
    }
    void statementFromNotes() {
        QFETCH(QString, notes);
        QFETCH(QString, statement);
        // value_or turns a missing statement into the marker used in the table, so none and an
        // empty text remain different results.
        QCOMPARE(PartnerVoucherArchive::openingBalanceUserStatementFromNotes(notes).value_or("<none>"),
                 statement);
    }
};

// QTEST_MAIN creates a GUI or widgets application when those Qt modules are linked, unlike the
// guiless variant, so such a build needs a usable platform plugin.
QTEST_MAIN(TestPartnerReports)
#include "tst_partner_reports.moc"
