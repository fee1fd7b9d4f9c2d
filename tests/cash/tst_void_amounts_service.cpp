// What the voiding pages of the admin menu stand on: the lists of manual
// cash lines and of vouchers that went through the cash box, and voiding
// them. Voiding a voucher takes back its cheque, bank, wallet or card rows
// in the same transaction, or nothing at all; listing and voiding need the
// cash right, which a guest has.
#include "banking/banking_service.h"
#include "banking/partner_settlement_input.h"
#include "cash/cash_book.h"
#include "cash/cash_service.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"
#include "partners/partner_service.h"
#include "storage/sql.h"
#include "support/catalog_test_scope.h"

#include <QtTest>

namespace {
// Base date of the rows. The tests add whole days to it, so the expected newest-first order is
// never left to a tie.
const QDateTime kDate(QDate(2024, 3, 10), QTime(9, 0));

// Creates a customer or supplier in the scope's own organization and branch, and returns the new
// id for payments and balance checks.
QString addPartner(CatalogTestScope& s, PartnerKind kind, const QString& name) {
    MasterEntity e;
    e.id = UuidText::v4();
    e.organizationId = CatalogTestScope::kOrg;
    e.branchId = CatalogTestScope::kBranch;
    e.name = name;
    s.service().partners().records().addMaster(kind, e);
    return e.id;
}

// Inserts the line directly, past the cash service, so a test can also plant a row of another
// organization. The branch stays the same even then, which leaves the organization as the only
// thing that sets the foreign row apart. The amount is stored as given; the direction is in the
// type.
QString manualLine(CatalogTestScope& s, const QString& type, double amount, const QDateTime& when,
                   const QString& org = CatalogTestScope::kOrg) {
    const QString id = UuidText::v4();
    QSqlDatabase db = s.db();
    Sql::exec(db,
              "INSERT INTO cashTransactions (id, organizationId, branchId, transactionType, amount, description, "
              "referenceType, referenceId, transactionDate, createdBy) VALUES (?, ?, ?, ?, ?, 'line', 'manual', ?, ?, "
              "'user-1')",
              {id, org, CatalogTestScope::kBranch, type, amount, UuidText::v4(), LocalTimestamp::format(when)});
    return id;
}

// Keeps the order of the rows, so comparing the result with a list checks sorting and duplicates
// as well as membership.
QStringList paymentIds(const std::vector<PartnerPaymentVoucherRow>& rows) {
    QStringList out;
    for (const auto& r : rows) {
        out << r.paymentId;
    }
    return out;
}
} // namespace

// Each test row builds its own CatalogTestScope, acts through the partner and cash services, and
// then counts rows in the tables. The counts show what a void really left behind, whatever the
// call returned.
class TestVoidAmountsService : public QObject {
    Q_OBJECT
private slots:
    // A wallet, card or bank reversal, or a cheque, that cannot be written
    // leaves the voucher whole: its ledger and cash rows stay, no reversal
    // row is left, and the failure reaches the caller.
    void failedInstrumentReversalVoidsNothing_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("blocker");
        // The trigger fires only for the row that a void writes. RAISE(ABORT) undoes the failing
        // statement but leaves earlier changes of an open transaction standing, so the ledger and
        // cash rows survive only if the service rolls back.
        QTest::newRow("wallet") << "wallet"
                                << "CREATE TRIGGER block BEFORE INSERT ON wallet_movements WHEN "
                                   "NEW.referenceType = 'customer_payment_void' BEGIN SELECT RAISE(ABORT, 'disk'); END";
        QTest::newRow("card") << "card"
                              << "CREATE TRIGGER block BEFORE INSERT ON card_movements WHEN "
                                 "NEW.referenceType = 'customer_payment_void' BEGIN SELECT RAISE(ABORT, 'disk'); END";
        QTest::newRow("bank") << "bank"
                              << "CREATE TRIGGER block BEFORE INSERT ON bank_movements WHEN "
                                 "NEW.referenceType = 'customer_payment_void' BEGIN SELECT RAISE(ABORT, 'disk'); END";
        // For a cheque the trigger blocks updates of the cheques table instead of an insert of a
        // movement. The stored name of this method is "check".
        QTest::newRow("cheque") << "check"
                                << "CREATE TRIGGER block BEFORE UPDATE ON cheques BEGIN SELECT RAISE(ABORT, 'disk'); END";
    }
    void failedInstrumentReversalVoidsNothing() {
        QFETCH(QString, type);
        QFETCH(QString, blocker);
        CatalogTestScope s;
        PartnerService& p = s.service().partners();
        BankingService& b = s.service().banking();
        const QString c = addPartner(s, PartnerKind::Customer, "C");
        PartnerSettlementInput in;
        in.method = SettlementMethods::fromStored(type);
        in.partnerName = "C";
        // One instrument is filled in, the one that matches the method; the last branch serves
        // "check".
        if (type == "bank") {
            in.bankId = b.upsertBank(std::nullopt, "Bank A", "1", std::nullopt, 0, std::nullopt, true);
        } else if (type == "card") {
            in.cardId = b.upsertCard(std::nullopt, "Card A", std::nullopt, "", "1234", std::nullopt, 0, std::nullopt, true);
        } else if (type == "wallet") {
            in.walletId = b.upsertWallet(std::nullopt, "Wallet A", "1", std::nullopt, 0, std::nullopt, true);
        } else {
            ChequeDraft d;
            d.chequeNumber = "CH-9";
            d.drawerName = "C";
            d.bankName = "Bank";
            d.issueDate = kDate;
            d.dueDate = kDate.addDays(30);
            in.cheque = d;
        }
        // Settles before the trigger exists, so the payment itself is stored whole. Its id is the
        // referenceId by which the ledger and cash rows are counted below.
        const QString pay =
            p.settlements().settlePartner(PartnerKind::Customer, c, "", kDate, "V-1", 120, in);
        // The counts are taken now and compared after the failed void, since a payment by these
        // methods need not have a cash row. The ledger count must be above zero, or an unchanged
        // count would prove nothing.
        const qint64 ledger = s.count("SELECT COUNT(*) FROM partnerLedger WHERE referenceId = ?", {pay});
        const qint64 cash = s.count("SELECT COUNT(*) FROM cashTransactions WHERE referenceId = ?", {pay});
        QVERIFY(ledger > 0);
        QSqlDatabase db = s.db();
        Sql::exec(db, blocker);

        bool threw = false;
        try {
            // The return value is not looked at here: a plain false would leave threw unset and
            // fail the test, as the failure has to arrive as an exception.
            p.settlements().cancelPartnerPayment("customer", pay);
        } catch (const std::exception&) {
            threw = true;
        }
        QVERIFY2(threw, "a reversal that failed must not be reported as a void");
        QCOMPARE(s.count("SELECT COUNT(*) FROM partnerLedger WHERE referenceId = ?", {pay}), ledger);
        QCOMPARE(s.count("SELECT COUNT(*) FROM cashTransactions WHERE referenceId = ?", {pay}), cash);
        // The customer has no other entries, so the payment of 120 alone gives -120. The same
        // balance after the failed void shows that the payment still counts.
        QCOMPARE(p.ledger().partnerBalance(PartnerKind::Customer, c), -120.0);
        // All three movement tables are checked whatever the method, so a reversal written to the
        // wrong one is found too. A table name cannot be bound as a parameter, hence the text
        // substitution.
        for (const char* table : {"bank_movements", "wallet_movements", "card_movements"}) {
            QCOMPARE(s.count(QString("SELECT COUNT(*) FROM %1 WHERE referenceType = 'customer_payment_void'").arg(table)),
                     qint64(0));
        }
        QCOMPARE(s.count("SELECT COUNT(*) FROM cheques WHERE status = 'voided'"), qint64(0));

        // Once the fault is gone the same void goes through whole.
        Sql::exec(db, "DROP TRIGGER block");
        // Repeating the call on the same voucher also shows that the failed attempt left no open
        // transaction or half-done state in its way.
        QVERIFY(p.settlements().cancelPartnerPayment("customer", pay));
        // A completed void removes the ledger rows instead of adding opposite ones, which brings
        // the balance from -120 back to 0.
        QCOMPARE(s.count("SELECT COUNT(*) FROM partnerLedger WHERE referenceId = ?", {pay}), qint64(0));
        QCOMPARE(p.ledger().partnerBalance(PartnerKind::Customer, c), 0.0);
    }

    // Who may list and void: the cash right decides, a guest follows the
    // store's guest rule (allowed), a role without the right is refused
    // before anything is read or deleted.
    void listingAndVoidingNeedTheCashRight_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("owner") << "owner" << true;
        QTest::newRow("cashier") << "cashier" << true;
        QTest::newRow("guest") << "guest" << true;
        QTest::newRow("distributor") << "distributor" << false;
    }
    void listingAndVoidingNeedTheCashRight() {
        QFETCH(QString, role);
        QFETCH(bool, allowed);
        CatalogTestScope s;
        PartnerService& p = s.service().partners();
        CashBook& book = s.service().cash().book();
        const QString c = addPartner(s, PartnerKind::Customer, "C");
        // The voucher and the manual line are made before the role changes, so the setup does not
        // depend on the right being tested.
        const QString pay = p.settlements().recordCustomerPayment(c, "", kDate, PaymentKind::Cash, "V-7", 40,
                                                                  SettlementMethod::Cash);
        const QString line = manualLine(s, "in", 15, kDate);
        s.signInAs(role);

        // The helper yields the text of the refusal, or "<no refusal>" when the call went through.
        // The first text is kept because its wording is checked below; for the other calls only
        // the fact of a refusal counts.
        const QString refused = CatalogTestScope::refusal([&] { book.listManualCashTransactions(QString()); });
        QCOMPARE(refused == "<no refusal>", allowed);
        QCOMPARE(CatalogTestScope::refusal(
                     [&] { p.vouchers().listCashPartnerPaymentVouchers("customer"); }) == "<no refusal>",
                 allowed);
        QCOMPARE(CatalogTestScope::refusal([&] { p.vouchers().listMergedPartnerPayments(); }) ==
                     "<no refusal>",
                 allowed);
        // A QVERIFY inside the lambda returns from the lambda alone, but its failure is still
        // recorded for the test. For a refused role the call throws before there is a result to
        // verify.
        QCOMPARE(CatalogTestScope::refusal([&] { QVERIFY(book.cancelManualCashTransactionById(line)); }) ==
                     "<no refusal>",
                 allowed);
        QCOMPARE(CatalogTestScope::refusal([&] {
                     QVERIFY(p.settlements().cancelPartnerPayment("customer", pay));
                 }) == "<no refusal>",
                 allowed);
        if (!allowed) {
            QCOMPARE(refused, QString("لا يمكن تسجيل حركات الصندوق في هذه الجلسة."));
            // Both records must still be there after the refused calls, so the refusal came before
            // any deletion.
            QCOMPARE(s.count("SELECT COUNT(*) FROM cashTransactions WHERE id = ?", {line}), qint64(1));
            QCOMPARE(s.count("SELECT COUNT(*) FROM partnerLedger WHERE referenceId = ?", {pay}), qint64(1));
        } else {
            // The count has no filter: the manual line and the cash row of the voucher must both
            // be gone.
            QCOMPARE(s.count("SELECT COUNT(*) FROM cashTransactions"), qint64(0));
            QCOMPARE(s.count("SELECT COUNT(*) FROM partnerLedger WHERE referenceId = ?", {pay}), qint64(0));
        }
    }

    // The void lists offer only vouchers with a cash row, of the asked kind
    // alone even when the search matches both, newest first; the merged list
    // carries both kinds by date.
    void voidListsHoldCashVouchersOfTheirKind() {
        CatalogTestScope s;
        PartnerService& p = s.service().partners();
        BankingService& b = s.service().banking();
        const QString c = addPartner(s, PartnerKind::Customer, "Cust");
        const QString sup = addPartner(s, PartnerKind::Supplier, "Supp");
        // The four vouchers are dated 10 to 13 March in the order of their numbers, R-100 to
        // R-103, so the expected lists can be read off the numbers.
        const QString older = p.settlements().recordCustomerPayment(c, "", kDate, PaymentKind::Cash, "R-100",
                                                                    10, SettlementMethod::Cash);
        const QString supplierPay = p.settlements().recordSupplierPayment(
            sup, "", kDate.addDays(1), PaymentKind::Cash, "R-101", 20, SettlementMethod::Cash);
        const QString newer = p.settlements().recordCustomerPayment(
            c, "", kDate.addDays(2), PaymentKind::Cash, "R-102", 30, SettlementMethod::Cash);
        // The bank voucher is the newest of all. If the cash filter failed, it would come first in
        // the lists below.
        PartnerSettlementInput bank;
        bank.method = SettlementMethod::Bank;
        bank.partnerName = "Cust";
        bank.bankId = b.upsertBank(std::nullopt, "Bank A", "1", std::nullopt, 0, std::nullopt, true);
        const QString byBank =
            p.settlements().settlePartner(PartnerKind::Customer, c, "", kDate.addDays(3), "R-103", 40, bank);
        // Makes sure of the premise: a payment by bank leaves no cash row, which is why the void
        // lists must leave it out.
        QCOMPARE(s.count("SELECT COUNT(*) FROM cashTransactions WHERE referenceId = ?", {byBank}), qint64(0));

        QCOMPARE(paymentIds(p.vouchers().listCashPartnerPaymentVouchers("customer")),
                 QStringList({newer, older}));
        // "R-10" is part of all four numbers, so the search narrows nothing. What keeps the
        // supplier's R-101 and the bank's R-103 out is the kind and the cash row.
        QCOMPARE(paymentIds(p.vouchers().listCashPartnerPaymentVouchers("customer", "R-10")),
                 QStringList({newer, older}));
        QCOMPARE(paymentIds(p.vouchers().listCashPartnerPaymentVouchers("supplier", "R-10")),
                 QStringList({supplierPay}));
        QCOMPARE(paymentIds(p.vouchers().listCashPartnerPaymentVouchers("customer", "R-103")), QStringList());
        // The archive still finds the bank voucher to print it again.
        QVERIFY(paymentIds(p.vouchers().listPartnerPaymentVouchers("customer", "R-103")).contains(byBank));

        const auto merged = p.vouchers().listMergedPartnerPayments();
        // The supplier's voucher of 11 March has to stand between the customer's of 12 and 10
        // March, so the kinds are sorted together and not one after the other.
        QCOMPARE(paymentIds(merged), QStringList({newer, supplierPay, older}));
        // The merged list mixes the kinds, so each row has to carry its own, along with the
        // partner's name.
        QCOMPARE(merged[1].ledgerPartnerKind, QString("supplier"));
        QCOMPARE(merged[1].partnerName, QString("Supp"));
        QCOMPARE(merged[0].amount, 30.0);
        QVERIFY(!merged[0].cashRowId.isEmpty());
    }

    // Manual lines: only "manual" rows of the working branch, by direction
    // and by a fragment of the row or reference id; a line of another
    // organization is neither listed nor voided.
    void manualLinesOfTheBranchOnly() {
        CatalogTestScope s;
        CashBook& book = s.service().cash().book();
        const QString in = manualLine(s, "in", 5, kDate);
        const QString out = manualLine(s, "out", 6, kDate.addDays(1));
        // Dated last, so it would head the list if rows of other organizations got in.
        const QString foreign = manualLine(s, "in", 7, kDate.addDays(2), "org-2");
        const auto ids = [](const std::vector<CashMovementRow>& rows) {
            QStringList o;
            for (const auto& r : rows) {
                o << r.id;
            }
            return o;
        };
        QCOMPARE(ids(book.listManualCashTransactions(QString(), QString(), 80)), QStringList({out, in}));
        QCOMPARE(ids(book.listManualCashTransactions("in")), QStringList({in}));
        // The fragment is the first six characters of the id in upper case, so the search has to
        // ignore case.
        QCOMPARE(ids(book.listManualCashTransactions(QString(), in.left(6).toUpper())), QStringList({in}));
        // An id that cannot be voided here gives false and no exception. The same holds for a
        // blank id and for a line already voided, which the next calls check in turn; the first
        // void of the line must succeed for the second to mean anything.
        QVERIFY(!book.cancelManualCashTransactionById(foreign));
        QVERIFY(!book.cancelManualCashTransactionById("  "));
        QVERIFY(book.cancelManualCashTransactionById(out));
        QVERIFY(!book.cancelManualCashTransactionById(out));
        // Looks at the table itself, since the false above does not prove that the foreign row was
        // left alone.
        QCOMPARE(s.count("SELECT COUNT(*) FROM cashTransactions WHERE id = ?", {foreign}), qint64(1));
    }
};

QTEST_MAIN(TestVoidAmountsService)
#include "tst_void_amounts_service.moc"
