// Money on partners: opening balances with their exact rows, the shared
// voucher sequences, receipts and payments through the payment posting,
// the payment verifier, cash-box rules per way of paying, and cancelling.
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"
#include "l10n/app_localizations.h"
#include "partners/partner_service.h"
#include "posting/payment/payment_posting_kind.h"
#include "posting/payment/transaction_payment_sync_service.h"
#include "storage/database_service.h"
#include "storage/sql.h"
#include "support/outbox_payload_lists.h"
#include "support/catalog_test_scope.h"
#include "support/test_app_data.h"

#include <QtTest>
#include <limits>

namespace {
// Runs money operations on partners through the real services and checks the rows they leave in
// the ledger, the cash box, the invoices and the payments. Each test starts with its own
// CatalogTestScope, adds the partners it needs, makes its calls and then reads the tables by SQL.
// The cash-box row is folded into one line of text, so a single comparison covers direction,
// amount, description and method. Refusals are compared by their exact wording, and the tables are
// counted afterwards to show what was or was not written. Posting checks put payment rows straight
// into the table to reach states the normal calls do not leave.
QString addPartner(CatalogTestScope& s, PartnerKind kind, const QString& name) {
    MasterEntity e;
    e.id = UuidText::v4();
    e.organizationId = CatalogTestScope::kOrg;
    e.branchId = CatalogTestScope::kBranch;
    e.name = name;
    s.service().partners().records().addMaster(kind, e);
    return e.id;
}

// A fixed date, so the stored text can be compared exactly: 2024-02-20T10:00:00.000.
const QDateTime kDate(QDate(2024, 2, 20), QTime(10, 0));

// The argument must be a complete JSON object, because it is pasted in as the value of uiPrefs: {}
// becomes {"uiPrefs":{}}. cashBoxPerMethod writes it before it asks for the service, so the
// settings are there at first use.
void writePrefs(CatalogTestScope& s, const QByteArray& uiPrefs) {
    TestAppData::writeFile(s.app().appDataFolder() + "/store_settings.json", "{\"uiPrefs\":" + uiPrefs + "}");
}

QString cashRow(CatalogTestScope& s, const QString& ref) {
    QSqlDatabase db = s.db();
    const auto r = Sql::row(db, "SELECT transactionType, amount, description, paymentMethod FROM cashTransactions WHERE "
                                "referenceId = ?",
                            {ref});
    // The word none stands for no cash row, so tests can expect the absence of a row in the same
    // column as its content.
    if (!r) {
        return "none";
    }
    // The amount is turned into text without trailing zeros, so 500.0 reads as 500 in the expected
    // strings.
    return r->value("transactionType").toString() + " " + r->value("amount").toString() + " " +
           r->value("description").toString() + " " + r->value("paymentMethod").toString();
}
} // namespace

class TestPartnerMoney : public QObject {
    Q_OBJECT
private slots:
    void customerDueWithCashWritesExactRows() {
        CatalogTestScope s;
        PartnerService& p = s.service().partners();
        const QString c = addPartner(s, PartnerKind::Customer, "C");
        // The note has spaces around it on purpose: they must be trimmed before the note is stored
        // or joined with the label.
        const QString x = p.openingBalances().addCustomerOpeningBalance(
            c, 500, true, kDate, QString("  قديم "), CustomerOpeningBalanceCashEffect::addToCashBox);
        QSqlDatabase db = s.db();
        const auto inv = Sql::row(db, "SELECT * FROM salesInvoices WHERE id = ?", {x});
        QVERIFY(inv);
        QCOMPARE(inv->value("total").toDouble(), 500.0);
        QCOMPARE(inv->value("paymentType").toString(), QString("deferred"));
        QCOMPARE(inv->value("invoiceStatus").toString(), QString("posted"));
        // An opening balance uses the invoice table to carry the debt but takes no invoice number,
        // and it has no item lines.
        QVERIFY(inv->value("invoiceNumber").isNull());
        QCOMPARE(inv->value("notes").toString(), QString("قديم"));
        QCOMPARE(inv->value("paidAmount").toDouble(), 0.0);
        QCOMPARE(s.count("SELECT COUNT(*) FROM salesInvoiceItems WHERE invoiceId = ?", {x}), qint64(0));
        const auto l = Sql::row(db, "SELECT * FROM partnerLedger WHERE referenceId = ?", {x});
        QCOMPARE(l->value("entryType").toString(), QString("sale_ar"));
        QCOMPARE(l->value("referenceType").toString(), QString("sale"));
        QCOMPARE(l->value("amountSigned").toDouble(), 500.0);
        // The ledger note is the trimmed note, a dash and the label for the direction, while the
        // invoice keeps the note alone.
        QCOMPARE(l->value("notes").toString(), QString("قديم — رصيد افتتاحي (عليه)"));
        QCOMPARE(l->value("voucherNumber").toString(), QString("Zorv-1"));
        QCOMPARE(l->value("entryDate").toString(), QString("2024-02-20T10:00:00.000"));
        // The cash row carries the same text as the ledger row. The money goes in, because the
        // balance was added with addToCashBox.
        QCOMPARE(cashRow(s, x), QString("in 500 قديم — رصيد افتتاحي (عليه) cash"));
        QCOMPARE(s.count("SELECT COUNT(*) FROM cashTransactions WHERE referenceType = 'customer_opening_balance'"), qint64(1));
        QCOMPARE(s.count("SELECT COUNT(*) FROM auditLogs WHERE entityId = ? AND details = 'Added customer opening AR'", {x}),
                 qint64(1));
    }

    void otherDirections_data() {
        QTest::addColumn<bool>("customer");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<QString>("entryType");
        QTest::addColumn<double>("signedAmount");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<qint64>("invoices");
        // A positive balance is booked as a sale or purchase with an invoice behind it. The
        // opposite direction is only an opening_balance row of -250, without an invoice.
        QTest::newRow("customer credit") << true << false << "opening_balance" << -250.0 << "رصيد افتتاحي (له)" << qint64(0);
        // The same flag value means the partner owes us for a customer and that we owe for a
        // supplier; in both cases the ledger amount is positive.
        QTest::newRow("supplier we owe") << false << true << "purchase_ap" << 250.0 << "رصيد افتتاحي (علينا للمورد)" << qint64(1);
        QTest::newRow("supplier owes us") << false << false << "opening_balance" << -250.0 << "رصيد افتتاحي (لنا على المورد)"
                                          << qint64(0);
    }
    void otherDirections() {
        QFETCH(bool, customer);
        QFETCH(bool, flag);
        QFETCH(QString, entryType);
        QFETCH(double, signedAmount);
        QFETCH(QString, notes);
        QFETCH(qint64, invoices);
        CatalogTestScope s;
        PartnerService& p = s.service().partners();
        const QString id = addPartner(s, customer ? PartnerKind::Customer : PartnerKind::Supplier, "P");
        // A note of blanks for the customer and a missing note for the supplier must come out the
        // same: the label alone, without a dash before it.
        const QString ref =
            customer ? p.openingBalances().addCustomerOpeningBalance(id, 250, flag, kDate, QString("   "),
                                                                     CustomerOpeningBalanceCashEffect::none)
                     : p.openingBalances().addSupplierOpeningBalance(id, 250, flag, kDate, std::nullopt);
        QSqlDatabase db = s.db();
        const auto l = Sql::row(db, "SELECT * FROM partnerLedger WHERE referenceId = ?", {ref});
        QCOMPARE(l->value("entryType").toString(), entryType);
        QCOMPARE(l->value("amountSigned").toDouble(), signedAmount);
        QCOMPARE(l->value("notes").toString(), notes);
        // The two counts are added, so the test sees an invoice of either kind; one expected
        // invoice means one in both tables together.
        QCOMPARE(s.count("SELECT COUNT(*) FROM salesInvoices") + s.count("SELECT COUNT(*) FROM purchaseInvoices"), invoices);
        QCOMPARE(s.count("SELECT COUNT(*) FROM cashTransactions"), qint64(0));
    }

    void badOpeningBalancesWriteNothing_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<bool>("knownPartner");
        QTest::addColumn<QString>("refusal");
        const QString amountText = AppLocalizations::bookAmountOutOfRange();
        // Nothing to open with says so in its own words; a number the books
        // cannot hold gets the amount rule's sentence.
        const QString notAboveZero = QStringLiteral("الرصيد الافتتاحي يجب أن يكون أكبر من صفر.");
        QTest::newRow("zero") << 0.0 << true << notAboveZero;
        // Negative zero compares equal to zero, so it gets the same sentence.
        QTest::newRow("negative zero") << -0.0 << true << notAboveZero;
        QTest::newRow("negative") << -5.0 << true << notAboveZero;
        // Both the amount and the customer are wrong here. The amount sentence shows that the
        // amount is checked first.
        QTest::newRow("negative, unknown customer") << -5.0 << false << notAboveZero;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << true << amountText;
        // NaN is false in every comparison, so a test for zero or below lets it pass on to the
        // amount rule. A check turned round to not above zero would catch it there and change the
        // sentence.
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << true << amountText;
        QTest::newRow("absurd") << 1e15 << true << amountText;
        // Above zero, but finer than the books can hold, so it is the amount rule that refuses it
        // and not the check for zero.
        QTest::newRow("half a cent") << 0.005 << true << amountText;
        QTest::newRow("smallest double") << 5e-324 << true << amountText;
        QTest::newRow("unknown customer") << 10.0 << false << "العميل غير موجود.";
    }
    void badOpeningBalancesWriteNothing() {
        QFETCH(double, amount);
        QFETCH(bool, knownPartner);
        QFETCH(QString, refusal);
        CatalogTestScope s;
        const QString c = knownPartner ? addPartner(s, PartnerKind::Customer, "C") : QString("ghost");
        QCOMPARE(CatalogTestScope::refusal([&] {
                     s.service().partners().openingBalances().addCustomerOpeningBalance(
                         c, amount, true, kDate, std::nullopt,
                         CustomerOpeningBalanceCashEffect::addToCashBox);
                 }),
                 refusal);
        // Counts cannot be negative, so a sum of zero proves that all three tables are empty.
        QCOMPARE(s.count("SELECT COUNT(*) FROM partnerLedger") + s.count("SELECT COUNT(*) FROM cashTransactions") +
                     s.count("SELECT COUNT(*) FROM salesInvoices"),
                 qint64(0));
    }

    void voucherPattern_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<qint64>("seq"); // -1: skipped
        QTest::newRow("plain") << "Zorv-10" << qint64(10);
        QTest::newRow("leading zeros") << "Zorv-007" << qint64(7);
        QTest::newRow("spaces around") << " Zorv-5 " << qint64(5);
        QTest::newRow("other case") << "zorv-12" << qint64(-1);
        QTest::newRow("trailing letter") << "Zorv-12a" << qint64(-1);
        QTest::newRow("space inside") << "Zorv- 3" << qint64(-1);
        QTest::newRow("no digits") << "Zorv" << qint64(-1);
        // Twenty digits do not fit a 64-bit number, whose largest value has nineteen. The form is
        // still accepted, but counting it as 0 keeps it from raising the next number.
        QTest::newRow("too long counts as 0") << "Zorv-99999999999999999999" << qint64(0);
    }
    void voucherPattern() {
        QFETCH(QString, value);
        QFETCH(qint64, seq);
        const auto got = PartnerLedger::voucherSequenceNumber("Zorv", value);
        // An empty result is mapped to -1, which keeps it apart from a real 0 such as the one for
        // the overlong number.
        QCOMPARE(got ? *got : qint64(-1), seq);
        // Spaces are dropped inside the prefix as well as around it, and so is the trailing dash,
        // which is added again when a number is built. A blank prefix falls back to the default.
        QCOMPARE(PartnerLedger::normalizeCustomerOpeningVoucherPrefix(" Zo rv- "), QString("Zorv"));
        QCOMPARE(PartnerLedger::normalizeCustomerOpeningVoucherPrefix("  "), QString("Zorv"));
    }

    void voucherSequencesPerKindUpToEleven() {
        CatalogTestScope s;
        PartnerService& p = s.service().partners();
        const QString c = addPartner(s, PartnerKind::Customer, "C");
        const QString sup = addPartner(s, PartnerKind::Supplier, "S");
        // Peeking does not use up a number. Customers and suppliers each start at 1 because their
        // sequences are separate.
        QCOMPARE(p.openingBalances().peekNextCustomerOpeningVoucherNumber(), QString("Zorv-1"));
        QCOMPARE(p.openingBalances().peekNextSupplierOpeningVoucherNumber(), QString("Zorv-1"));
        // Ten entries take the sequence past one digit. Compared as text, Zorv-9 would rank above
        // Zorv-10 and the next number would be wrong; it has to be compared as a number.
        for (int i = 1; i <= 10; ++i) {
            p.openingBalances().addCustomerOpeningBalance(c, i, i % 2 == 0, kDate, std::nullopt,
                                                          CustomerOpeningBalanceCashEffect::none);
        }
        // A typed number of another form is stored as given and skipped by
        // the sequence; blanks count as none.
        p.openingBalances().addCustomerOpeningBalance(c, 1, true, kDate, std::nullopt,
                                                      CustomerOpeningBalanceCashEffect::none, QString("ABC"));
        // The typed ABC took no number from the sequence, so after ten automatic ones the next is
        // still 11.
        QCOMPARE(p.openingBalances().peekNextCustomerOpeningVoucherNumber(), QString("Zorv-11"));
        // A typed number of blanks is treated as no number, so this entry gets the Zorv-11 that
        // was just peeked.
        p.openingBalances().addCustomerOpeningBalance(c, 1, true, kDate, std::nullopt,
                                                      CustomerOpeningBalanceCashEffect::none, QString("  "));
        QCOMPARE(s.count("SELECT COUNT(*) FROM partnerLedger WHERE voucherNumber = 'Zorv-11'"), qint64(1));
        QCOMPARE(s.count("SELECT COUNT(*) FROM partnerLedger WHERE voucherNumber = 'ABC'"), qint64(1));
        QCOMPARE(p.openingBalances().peekNextSupplierOpeningVoucherNumber(), QString("Zorv-1"));
        p.openingBalances().addSupplierOpeningBalance(sup, 3, true, kDate, std::nullopt);
        QCOMPARE(p.openingBalances().peekNextSupplierOpeningVoucherNumber(), QString("Zorv-2"));
        // Another branch has its own sequence.
        s.service().context().setSession(AppUserSession{"org-1", "br-2", "user-1", "owner", "owner"});
        QCOMPARE(p.openingBalances().peekNextCustomerOpeningVoucherNumber(), QString("Zorv-1"));
    }

    void cancelledVoucherNumberIsNotReissued() {
        CatalogTestScope s;
        PartnerService& p = s.service().partners();
        const QString c = addPartner(s, PartnerKind::Customer, "C");
        p.settlements().recordCustomerPayment(c, "", kDate, PaymentKind::Cash, "", 10);
        const QString last = p.settlements().recordCustomerPayment(c, "", kDate, PaymentKind::Cash, "", 20);
        QCOMPARE(s.count("SELECT COUNT(*) FROM partnerLedger WHERE voucherNumber = 'Zorv-2'"), qint64(1));
        // The cancelled payment held the highest number. Taking the next number from the remaining
        // ledger rows would hand out Zorv-2 a second time.
        QVERIFY(p.settlements().cancelPartnerPayment("customer", last));
        QCOMPARE(p.openingBalances().peekNextCustomerOpeningVoucherNumber(), QString("Zorv-3"));
        // Even when the payment row is gone too, the counter remembers.
        QSqlDatabase db = s.db();
        // With both tables empty no row can tell which numbers were used, so the answer of 3 must
        // come from a counter stored apart from them.
        Sql::exec(db, "DELETE FROM customerPayments");
        Sql::exec(db, "DELETE FROM partnerLedger");
        QCOMPARE(p.openingBalances().peekNextCustomerOpeningVoucherNumber(), QString("Zorv-3"));
        // A number at the 64-bit edge does not overflow the sequence.
        p.openingBalances().addCustomerOpeningBalance(c, 1, true, kDate, std::nullopt,
                                                      CustomerOpeningBalanceCashEffect::none,
                                                      QString("Zorv-9223372036854775807"));
        QCOMPARE(p.openingBalances().peekNextCustomerOpeningVoucherNumber(), QString("Zorv-3"));
    }

    void cashReceiptRows() {
        CatalogTestScope s;
        PartnerService& p = s.service().partners();
        const QString c = addPartner(s, PartnerKind::Customer, "C");
        const QString id = p.settlements().recordCustomerPayment(c, "  ", kDate, PaymentKind::Cash, "", 100);
        QSqlDatabase db = s.db();
        const auto pay = Sql::row(db, "SELECT * FROM customerPayments WHERE id = ?", {id});
        QCOMPARE(pay->value("paymentStatus").toString(), QString("posted"));
        QCOMPARE(pay->value("paymentMethod").toString(), QString("cash"));
        QCOMPARE(pay->value("voucherNumber").toString(), QString("Zorv-1"));
        QCOMPARE(pay->value("transactionVersion").toLongLong(), qint64(1));
        // The payment is saved as a draft first and then posted, so the row has been written
        // twice. The two outbox entries counted below match these two writes.
        QCOMPARE(pay->value("rowVersion").toLongLong(), qint64(2));
        const auto l = Sql::row(db, "SELECT * FROM partnerLedger WHERE referenceId = ?", {id});
        QCOMPARE(l->value("id").toString(), PaymentPostingKind::customer().ledgerEntryId(id));
        // The id is computed from the payment's id and the word ledger, not drawn at random.
        // Posting the same payment again arrives at the same id, so it cannot add a second row.
        // The cash row is built in the same way with its own ending.
        QCOMPARE(l->value("id").toString(),
                 UuidText::v5(QUuid(QStringLiteral("6ba7b810-9dad-11d1-80b4-00c04fd430ca")), "cp:" + id + ":ledger"));
        // A receipt lowers what the customer owes, so it is negative. With no debt booked before,
        // the balance ends at -100, in the customer's favour.
        QCOMPARE(l->value("amountSigned").toDouble(), -100.0);
        QCOMPARE(l->value("notes").toString(), QString("دفعة عميل"));
        QCOMPARE(l->value("entryType").toString(), QString("customer_payment"));
        QCOMPARE(l->value("paymentMethod").toString(), QString("cash"));
        QCOMPARE(cashRow(s, id), QString("in 100 تسديد دين عميل cash"));
        QCOMPARE(Sql::scalar(db, "SELECT id FROM cashTransactions WHERE referenceId = ?", {id})->toString(),
                 UuidText::v5(QUuid(QStringLiteral("6ba7b810-9dad-11d1-80b4-00c04fd430ca")), "cp:" + id + ":cash"));
        QCOMPARE(s.count("SELECT COUNT(*) FROM auditLogs WHERE details = 'Customer payment 100.0'"), qint64(1));
        QCOMPARE(s.count("SELECT COUNT(*) FROM sync_outbox WHERE entity_id = ?", {id}), qint64(2));
        QCOMPARE(OutboxPayloadLists::repeated(db), QStringList());
        QCOMPARE(p.ledger().partnerBalance(PartnerKind::Customer, c), -100.0);
    }

    // Which ways of paying leave a cash-box row (the method is always on
    // the ledger row, so the cash book can tell them apart). A method
    // spelled oddly is read as its code and written as it.
    void cashBoxPerMethod_data() {
        // The cash column holds the expected cash row as text, or none. The written column holds
        // the method stored on the ledger row, which is there whether or not the cash box gets a
        // row.
        QTest::addColumn<bool>("customer");
        QTest::addColumn<QString>("posting");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QByteArray>("prefs");
        QTest::addColumn<QString>("cash");
        QTest::addColumn<QString>("written");
        QTest::newRow("bank account never") << true << "bank"
                                            << "bank" << QByteArray("{}") << "none"
                                            << "bank";
        // An empty method is passed on as no method at all. With a bank posting it is then
        // recorded as bank and leaves the cash box alone.
        QTest::newRow("bank without instrument") << false << "bank"
                                                 << "" << QByteArray("{}") << "none"
                                                 << "bank";
        // With no preference set, a card payment does leave a cash row, marked as card. The next
        // row shows the bank preference turning it off.
        QTest::newRow("card kept by default") << true << "bank"
                                              << "card" << QByteArray("{}") << "in 200 تسديد دين عميل card"
                                              << "card";
        QTest::newRow("card with bank pref off")
            << true << "bank"
            << "card" << QByteArray("{\"postBankPaymentsToCashBox\":false}") << "none"
            << "card";
        QTest::newRow("wallet pref off")
            << false << "bank"
            << "wallet" << QByteArray("{\"postWalletPaymentsToCashBox\":false}") << "none"
            << "wallet";
        // Cheques work the other way round from cards: without a preference they leave no cash
        // row, and the preference has to be turned on to get one.
        QTest::newRow("cheque default removed") << false << "bank"
                                                << "check" << QByteArray("{}") << "none"
                                                << "check";
        QTest::newRow("cheque pref on")
            << false << "bank"
            << "check" << QByteArray("{\"postCheckPaymentsToCashBox\":true}") << "out 200 سداد ذمة مورد check"
            << "check";
        // Spaces and capitals are removed when the method is read. Otherwise this would not be
        // recognised as the bank, and the odd spelling would reach the ledger.
        QTest::newRow("padded bank") << true << "bank"
                                     << " Bank " << QByteArray("{}") << "none"
                                     << "bank";
        QTest::newRow("upper-case cheque") << false << "bank"
                                           << "CHECK" << QByteArray("{}") << "none"
                                           << "check";
        QTest::newRow("card in capitals") << true << "bank"
                                          << "Card " << QByteArray("{}") << "in 200 تسديد دين عميل card"
                                          << "card";
        // Transfer is another stored word for the bank: it is written back as bank and follows the
        // bank's rule for the cash box.
        QTest::newRow("a transfer is the bank") << true << "bank"
                                                << "transfer" << QByteArray("{}") << "none"
                                                << "bank";
        QTest::newRow("cash posted, no method") << true << "cash"
                                                << "" << QByteArray("{}") << "in 200 تسديد دين عميل cash"
                                                << "cash";
    }
    void cashBoxPerMethod() {
        QFETCH(bool, customer);
        QFETCH(QString, posting);
        QFETCH(QString, method);
        QFETCH(QByteArray, prefs);
        QFETCH(QString, cash);
        QFETCH(QString, written);
        CatalogTestScope s;
        // Written before the partner service is asked for, so the payment below is recorded under
        // these preferences.
        writePrefs(s, prefs);
        PartnerService& p = s.service().partners();
        const QString id = addPartner(s, customer ? PartnerKind::Customer : PartnerKind::Supplier, "P");
        // An empty string in the data means that the caller gave no method, which is a different
        // case from passing a method that was read from text.
        const std::optional<SettlementMethod> m =
            method.isEmpty() ? std::nullopt
                             : std::optional<SettlementMethod>(SettlementMethods::fromStored(method));
        const QString pay = customer ? p.settlements().recordCustomerPayment(
                                           id, "", kDate, PaymentKinds::fromStored(posting), "", 200, m)
                                     : p.settlements().recordSupplierPayment(
                                           id, "", kDate, PaymentKinds::fromStored(posting), "", 200, m);
        QCOMPARE(cashRow(s, pay), cash);
        QSqlDatabase db = s.db();
        QCOMPARE(Sql::scalar(db, "SELECT paymentMethod FROM partnerLedger WHERE referenceId = ?", {pay})
                     ->toString(),
                 written);
        // The partner's balance moves by the full 200 for every method, even where the cash box
        // has no row. The preferences decide about the cash box alone.
        QCOMPARE(p.ledger().partnerBalance(customer ? PartnerKind::Customer : PartnerKind::Supplier, id),
                 -200.0);
    }

    void refusedPayments_data() {
        QTest::addColumn<QString>("partner");
        QTest::addColumn<QString>("posting");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("refusal");
        // Tells how far the call got. A bad id or amount is refused before anything is saved and
        // leaves 0 drafts; a refusal at posting leaves the saved draft, so 1.
        QTest::addColumn<qint64>("drafts");
        QTest::newRow("blank id") << "   " << "cash" << 10.0 << "معرف العميل غير صالح." << qint64(0);
        const QString amountText = AppLocalizations::bookAmountOutOfRange();
        const QString notAboveZero = QStringLiteral("المبلغ يجب أن يكون أكبر من صفر.");
        QTest::newRow("zero") << "C" << "cash" << 0.0 << notAboveZero << qint64(0);
        QTest::newRow("negative") << "C" << "cash" << -150.0 << notAboveZero << qint64(0);
        QTest::newRow("nan") << "C" << "cash" << std::numeric_limits<double>::quiet_NaN() << amountText << qint64(0);
        QTest::newRow("infinite") << "C" << "cash" << std::numeric_limits<double>::infinity() << amountText
                                  << qint64(0);
        QTest::newRow("half a cent") << "C" << "cash" << 0.005 << amountText << qint64(0);
        // A finite number, so a check for infinity and NaN would not stop it. The limit on what
        // the books can hold has to.
        QTest::newRow("308 nines") << "C" << "cash" << 1e308 << amountText << qint64(0);
        QTest::newRow("wallet as posting method")
            << "C"
            << "Wallet" << 10.0 << "لا تُرحَّل الدفعة بطريقة الدفع هذه: تُرحَّل الدفعات نقداً أو عبر البنك فقط."
            << qint64(1);
        // The customer is looked up only at posting, after the draft is saved, so one draft
        // remains although the customer does not exist.
        QTest::newRow("unknown customer") << "ghost" << "cash" << 10.0 << "العميل غير موجود." << qint64(1);
    }
    void refusedPayments() {
        QFETCH(QString, partner);
        QFETCH(QString, posting);
        QFETCH(double, amount);
        QFETCH(QString, refusal);
        QFETCH(qint64, drafts);
        CatalogTestScope s;
        const QString c = addPartner(s, PartnerKind::Customer, "C");
        // The real id is made anew in each run, so the data rows write C for it; other texts are
        // passed on as they are.
        const QString id = partner == "C" ? c : partner;
        QCOMPARE(CatalogTestScope::refusal([&] {
                     s.service().partners().settlements().recordCustomerPayment(
                         id, "", kDate, PaymentKinds::fromStored(posting), "", amount);
                 }),
                 refusal);
        QCOMPARE(s.count("SELECT COUNT(*) FROM customerPayments WHERE paymentStatus = 'draft'"), drafts);
        // A draft may remain after a refusal, but it must have no effect: neither the ledger nor
        // the cash box has a row.
        QCOMPARE(s.count("SELECT COUNT(*) FROM partnerLedger") + s.count("SELECT COUNT(*) FROM cashTransactions"), qint64(0));
    }

    // The supplier side refuses an amount of zero or below with the same
    // words as the customer side, before it looks at the supplier.
    void supplierAmountsNotAboveZero() {
        CatalogTestScope s;
        PartnerService& p = s.service().partners();
        const QString sup = addPartner(s, PartnerKind::Supplier, "S");
        QCOMPARE(CatalogTestScope::refusal([&] {
                     p.openingBalances().addSupplierOpeningBalance(sup, -1, true, kDate, std::nullopt);
                 }),
                 QStringLiteral("الرصيد الافتتاحي يجب أن يكون أكبر من صفر."));
        QCOMPARE(CatalogTestScope::refusal([&] {
                     // The supplier does not exist and the amount is zero. The amount sentence
                     // shows which of the two is checked first.
                     p.openingBalances().addSupplierOpeningBalance("ghost", 0, false, kDate, std::nullopt);
                 }),
                 QStringLiteral("الرصيد الافتتاحي يجب أن يكون أكبر من صفر."));
        QCOMPARE(CatalogTestScope::refusal([&] {
                     p.settlements().recordSupplierPayment(sup, "", kDate, PaymentKind::Cash, "", 0);
                 }),
                 QStringLiteral("المبلغ يجب أن يكون أكبر من صفر."));
        // Covers all the tables the supplier calls could have written to, supplierPayments
        // included: an amount of zero must not even leave a draft.
        QCOMPARE(s.count("SELECT COUNT(*) FROM partnerLedger") + s.count("SELECT COUNT(*) FROM cashTransactions") +
                     s.count("SELECT COUNT(*) FROM purchaseInvoices") + s.count("SELECT COUNT(*) FROM supplierPayments"),
                 qint64(0));
    }

    void cancelRestoresBalanceOnce() {
        CatalogTestScope s;
        PartnerService& p = s.service().partners();
        const QString c = addPartner(s, PartnerKind::Customer, "C");
        p.openingBalances().addCustomerOpeningBalance(c, 300, true, kDate, std::nullopt,
                                                      CustomerOpeningBalanceCashEffect::none);
        const QString pay = p.settlements().recordCustomerPayment(c, "n", kDate, PaymentKind::Cash, "", 120);
        // 300 owed less 120 paid leaves 180.
        QCOMPARE(p.ledger().partnerBalance(PartnerKind::Customer, c), 180.0);
        // The wrong kind, an unknown kind and a blank id return false without an error. The
        // payment must come through them untouched, as the successful cancel after them shows.
        QVERIFY(!p.settlements().cancelPartnerPayment("supplier", pay));
        QVERIFY(!p.settlements().cancelPartnerPayment("other", pay));
        QVERIFY(!p.settlements().cancelPartnerPayment("customer", "  "));
        QVERIFY(p.settlements().cancelPartnerPayment("customer", pay));
        QCOMPARE(p.ledger().partnerBalance(PartnerKind::Customer, c), 300.0);
        QCOMPARE(s.count("SELECT COUNT(*) FROM cashTransactions"), qint64(0));
        // Cancelling removes the ledger and cash rows but keeps the payment row, still marked
        // posted. Whether a payment is cancelled therefore cannot be told from its status alone.
        QCOMPARE(s.count("SELECT COUNT(*) FROM customerPayments WHERE id = ? AND paymentStatus = 'posted'", {pay}), qint64(1));
        QVERIFY(!p.settlements().cancelPartnerPayment("customer", pay));
        // Five of the six cancel-related expectations aside, what counts is the log: only the one
        // call that changed something leaves an audit entry.
        QCOMPARE(s.count("SELECT COUNT(*) FROM auditLogs WHERE details = 'Cancelled partner payment'"), qint64(1));
    }

    // The payment verifier's findings, provoked through the real pipeline.
    void postingChecks_data() {
        // An empty code means that posting is expected to succeed; the message is compared as
        // well, with no message read as empty text.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("effects already there") << "cash row" << "post_effects_exist"
                                               << "Cash or ledger effects already exist for this payment";
        // The payment is marked posted but has no ledger or cash row yet. Posting it counts as a
        // replay and succeeds.
        QTest::newRow("replay of a posted payment") << "posted" << "" << "";
        QTest::newRow("unknown payment") << "missing" << "payment_not_found" << "";
        QTest::newRow("unparsable amount") << "amount text" << "invalid_amount" << "Payment amount must be > 0";
    }
    void postingChecks() {
        QFETCH(QString, setup);
        QFETCH(QString, code);
        QFETCH(QString, message);
        CatalogTestScope s;
        const QString c = addPartner(s, PartnerKind::Customer, "C");
        QSqlDatabase db = s.db();
        const QString id = UuidText::v4();
        // Written straight into the table, because the service would not leave a posted payment
        // without its effects or an amount that is not a number. SQLite keeps the text abc as it
        // is in a numeric column.
        Sql::exec(db,
                  "INSERT INTO customerPayments (id, organizationId, branchId, customerId, amount, paymentDate, "
                  "paymentMethod, paymentStatus, createdBy) VALUES (?, 'org-1', 'br-1', ?, ?, ?, 'cash', ?, 'u')",
                  {id, c, setup == "amount text" ? QVariant("abc") : QVariant(12.5), "2024-01-01T00:00:00.000",
                   setup == "posted" ? "posted" : "draft"});
        // The row has a foreign id and another amount and shares only the reference to the
        // payment. It must be found by that reference, not by the id that posting would compute.
        if (setup == "cash row") {
            Sql::exec(db,
                      "INSERT INTO cashTransactions (id, organizationId, branchId, transactionType, amount, description, "
                      "referenceType, referenceId, transactionDate, createdBy) VALUES ('other', 'org-1', 'br-1', 'in', 1, "
                      "'x', 'customer_payment', ?, '2024-01-01T00:00:00.000', 'u')",
                      {id});
        }
        TransactionPaymentSyncService payments(DatabaseService::instance());
        const PostingResult r = payments.postCustomerPaymentDraft(setup == "missing" ? QString("nope") : id);
        QCOMPARE(r.success(), code.isEmpty());
        QCOMPARE(r.code().value_or(QString()), code);
        QCOMPARE(r.message().value_or(QString()), message);
        if (setup == "posted") {
            // The replay flag tells a repeated posting apart from a first one, since both report
            // success.
            QVERIFY(r.idempotentReplay());
            // The replay writes the missing rows again, once.
            QCOMPARE(s.count("SELECT COUNT(*) FROM partnerLedger WHERE referenceId = ?", {id}), qint64(1));
            // Posting a third time must not add to the cash box: the row ids are computed from the
            // payment id, so the rows already there are met again.
            QVERIFY(payments.postCustomerPaymentDraft(id).success());
            QCOMPARE(s.count("SELECT COUNT(*) FROM cashTransactions WHERE referenceId = ?", {id}), qint64(1));
        }
    }
};

QTEST_GUILESS_MAIN(TestPartnerMoney)
#include "tst_partner_money.moc"
