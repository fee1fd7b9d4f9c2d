// Every place an amount enters the books, tried with the values a held key,
// a scanned barcode, a pasted page or a sloppy computation gives: each is
// read by the one rule, a refusal writes nothing and says one sentence in
// the interface's language, and afterwards every kept total and every
// balance equals a recount of its rows.
#include "banking/banking_service.h"
#include "banking/partner_settlement_input.h"
#include "cash/cash_book.h"
#include "cash/cash_service.h"
#include "cash/cash_transaction_input.h"
#include "cash/expense_input.h"
#include "catalog/catalog_messages.h"
#include "catalog/catalog_service.h"
#include "domain/accounting_service.h"
#include "foundation/book_limits.h"
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"
#include "invoicing/invoice_create_input.h"
#include "invoicing/invoicing_service.h"
#include "l10n/amount_entry.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "partners/customer_opening_balance_cash_effect.h"
#include "partners/partner_kind.h"
#include "partners/partner_opening_balances.h"
#include "partners/partner_service.h"
#include "partners/partner_settlements.h"
#include "storage/sql.h"
#include "support/branch_totals_check.h"
#include "support/catalog_test_scope.h"
#include "support/partner_totals_check.h"
#include "support/payment_daily_totals_check.h"

#include <QtTest>
#include <cfloat>
#include <cmath>
#include <functional>
#include <memory>

namespace {
using Sign = BookLimits::Sign;

// What an entry holds its amount to.
enum class Kind {
    Money,    // a payment, a movement, an expense: whole cents above zero
    Balance,  // a balance or an opening balance: whole cents, either sign
    Price,    // a unit price: finite, at most the bound either way
    Quantity, // a quantity: finite, at most the quantity bound
};

struct Entry {
    QString name;
    Kind kind;
    std::function<void(double)> enter;
};

// Must equal the number of entries that initTestCase builds. The data function makes a row for
// each index from 0 to 20, and the test compares the list's size with this count before it indexes
// the list, so a new entry needs a new count here.
constexpr int kEntries = 21;
// A marker that keeps the long text out of the data table. The test swaps it for 10 * 1024 * 1024
// digits just before reading, so only the row that needs the big string builds it.
const QString kTenMegabytes = QStringLiteral("<10 MB of digits>");

// The tables whose rows fingerprint() counts. A write that adds a row to a table outside this list
// would not show as a change, so a new table that amounts are written to belongs here too.
const QStringList kMoneyTables{"cashTransactions", "expenses", "partnerLedger", "bank_movements", "wallet_movements",
                               "card_movements", "cheques", "salesInvoices", "purchaseInvoices",
                               "invoice_payment_splits", "products", "customerPayments", "supplierPayments"};
} // namespace

// The main test crosses every entry with every awkward value. For each pair it takes a fingerprint
// of the books, reads the text if there is one, runs the entry, and expects either an accepted
// write or a refusal that leaves the fingerprint alone. All these rows share one scope, so
// accepted amounts pile up and the recounts at the end of each row cover everything written so
// far. The second test opens a scope of its own, because it needs accounts whose history it knows
// from the start.
class TstAmountEntries : public QObject {
    Q_OBJECT

    std::unique_ptr<CatalogTestScope> _scope;
    // Ids filled by initTestCase and read by the entries when they run, not when they are built.
    QString _bank, _wallet, _card, _customer, _supplier, _product;
    // Counts up for the whole run and is never set back, so next() does not give the same text
    // twice for one prefix.
    int _serial = 0;
    std::vector<Entry> _entries;

    AccountingService& svc() { return _scope->service(); }
    // A fixed moment, so the dates written do not depend on the day the test runs.
    QDateTime now() const { return QDateTime(QDate(2026, 3, 5), QTime(10, 0)); }
    QString next(const QString& prefix) { return prefix + QString::number(++_serial); }

    // A cash sale of one line, so its total is quantity times price. With sale(1, 1) the total is
    // 1 and the paid amount is what gets tested; with sale(1, v) it is the price; the purchase
    // entry uses sale(v, 1) and puts the supplier in the customer's place.
    InvoiceCreateInput sale(double quantity, double price) {
        InvoiceCreateInput in;
        in.partnerId = _customer;
        in.invoiceDate = now();
        InvoiceLineInput line;
        line.productId = _product;
        line.quantity = quantity;
        line.unitPrice = price;
        in.lines = {line};
        in.paymentKind = PaymentKind::Cash;
        return in;
    }

    // Row counts of every table money is written to, and the opening
    // balances of the accounts, as one text.
    QString fingerprint() {
        QSqlDatabase db = _scope->db();
        QStringList out;
        for (const QString& table : kMoneyTables) {
            // A count that cannot be read becomes "-" rather than 0, so it is not mistaken for an
            // empty table.
            const auto n = Sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM ") + table);
            out << table + "=" + (n ? n->toString() : QStringLiteral("-"));
        }
        // Editing an account in place changes no row count, so the opening balances are written
        // out as well. Ordering by id keeps the text the same while the data is the same.
        for (const char* table : {"banks", "wallets", "payment_cards"}) {
            for (const QVariantMap& r : Sql::rows(db, QStringLiteral("SELECT id, openingBalance FROM %1 ORDER BY id")
                                                          .arg(QLatin1String(table)))) {
                // Seventeen significant digits tell any two different doubles apart, so even a
                // change in the last bit alters the fingerprint.
                out << r.value("id").toString() + ":" + QString::number(r.value("openingBalance").toDouble(), 'g', 17);
            }
        }
        return out.join(QLatin1Char('|'));
    }

    // Each account's balance as the service reads it against the opening
    // balance plus its movements added up here, row by row.
    QString firstBalanceDifference() {
        QSqlDatabase db = _scope->db();
        // One row for each kind of account: its table, its movements and the column that ties them
        // together. Bank movements are read without a fee, so the query puts a constant 0 in that
        // place and the loop below stays the same for all three kinds.
        const struct {
            FinanceAccountKind kind;
            const char* accounts;
            const char* movements;
            const char* column;
            bool fees;
        } kinds[] = {{FinanceAccountKind::Bank, "banks", "bank_movements", "bankId", false},
                     {FinanceAccountKind::Wallet, "wallets", "wallet_movements", "walletId", true},
                     {FinanceAccountKind::Card, "payment_cards", "card_movements", "cardId", true}};
        for (const auto& k : kinds) {
            for (const QVariantMap& a :
                 Sql::rows(db, QStringLiteral("SELECT id, openingBalance FROM %1").arg(QLatin1String(k.accounts)))) {
                const QString id = a.value("id").toString();
                double recount = a.value("openingBalance").toDouble();
                for (const QVariantMap& m :
                     Sql::rows(db, QStringLiteral("SELECT movementType, amount%1 AS fee FROM %2 WHERE %3 = ?")
                                       .arg(k.fees ? QStringLiteral(", COALESCE(feeAmount, 0)") : QStringLiteral(", 0"),
                                            QLatin1String(k.movements), QLatin1String(k.column)),
                                   {id})) {
                    const double amount = m.value("amount").toDouble();
                    // Anything that is not "in" counts as money going out. The fee is taken off in
                    // both directions: an opening balance of 50 with 25 in and a fee of 1 recounts
                    // to 74.
                    recount += m.value("movementType").toString() == QLatin1String("in") ? amount : -amount;
                    recount -= m.value("fee").toDouble();
                }
                const double shown = svc().banking().accountBalance(k.kind, id);
                // The finite check comes first because a NaN compares false with everything and
                // would slip past the difference test. The tolerance is a millionth, absolute up
                // to a balance of 1 and relative above it: a recount of 500 allows 0.0005.
                if (!std::isfinite(shown) || std::fabs(shown - recount) > 1e-6 * std::max(1.0, std::fabs(recount))) {
                    return QStringLiteral("%1 %2: %3 read, %4 recounted")
                        .arg(QLatin1String(k.accounts), id, QString::number(shown, 'g', 17),
                             QString::number(recount, 'g', 17));
                }
            }
        }
        // An empty text means that every account agreed; otherwise the first one that differed has
        // already been returned.
        return {};
    }

    // The sentences that count as a proper refusal for a kind. There are several because entries
    // of one kind pass through different services with their own wording. They are fetched in the
    // language set at the moment of the call, so the caller must switch the language first and ask
    // afterwards.
    static QStringList sentences(Kind kind) {
        switch (kind) {
        case Kind::Money:
            // The expense form's own sentence for no amount at all.
            return {AmountEntry::refusal(Sign::Positive), AmountEntry::refusal(Sign::ZeroOrMore),
                    AppLocalizations::expErrAmountInvalid()};
        case Kind::Balance:
            return {AmountEntry::refusal(Sign::Either)};
        case Kind::Price:
            // An invoice can turn down a price for itself or for the total it leads to, and the
            // import has a sentence of its own, so any of the three will do.
            return {AppLocalizations::bookPriceOutOfRange(), AppLocalizations::bookTotalOutOfRange(),
                    CatalogMessages::importedPriceOutOfRange()};
        case Kind::Quantity:
            break;
        }
        return {AmountEntry::quantityRefusal(), CatalogMessages::importedQuantityOutOfRange()};
    }

private Q_SLOTS:
    void initTestCase() {
        _scope = std::make_unique<CatalogTestScope>();
        BankingService& banking = svc().banking();
        // The accounts start from 100, 50 and 0. The card is tied to the bank account, which is
        // why the bank has to be made first.
        _bank = banking.upsertBank(std::nullopt, "Bank A", "1", std::nullopt, 100, std::nullopt, true);
        _wallet = banking.upsertWallet(std::nullopt, "Wallet A", "2", std::nullopt, 50, std::nullopt, true);
        _card = banking.upsertCard(std::nullopt, "Card A", _bank, "Bank A", "1234", std::nullopt, 0, std::nullopt, true);
        _customer = _scope->addPartner("customers", "Customer");
        _supplier = _scope->addPartner("suppliers", "Supplier");
        _product = _scope->addProduct("Tea", {}, 100000);

        // The lambdas below capture these by reference and run long after this function has
        // returned. What they refer to therefore has to live as long as the entries do.
        PartnerSettlements& settle = svc().partners().settlements();
        PartnerOpeningBalances& openings = svc().partners().openingBalances();
        // The position in this list is the entry number shown in the row names, so "entry 2: the
        // bound" is the bank balance set to 1e12. A refusal message gives the entry's name as
        // well.
        _entries = {
            {"cash movement", Kind::Money,
             [this](double v) {
                 CashTransactionInput in;
                 in.transactionType = "in";
                 in.amount = v;
                 in.description = "m";
                 in.referenceType = "manual";
                 // A new reference for each call, so no two movements here point at the same
                 // source.
                 in.referenceId = UuidText::v4();
                 in.transactionDate = now();
                 svc().cash().book().addCashTransaction(in);
             }},
            {"expense", Kind::Money,
             [this](double v) {
                 ExpenseInput e;
                 e.title = "Rent";
                 e.amount = v;
                 e.expenseDate = now();
                 e.recordCash = true;
                 svc().cash().addExpense(e);
             }},
            {"bank balance", Kind::Balance,
             [this](double v) { svc().banking().setBankCurrentBalance(_bank, v); }},
            {"wallet balance", Kind::Balance,
             [this](double v) { svc().banking().setWalletCurrentBalance(_wallet, v); }},
            {"card balance", Kind::Balance,
             [this](double v) { svc().banking().setCardCurrentBalance(_card, v); }},
            {"bank opening balance", Kind::Balance,
             [this](double v) {
                 // Passing the id of the existing bank makes this an edit, where the wallet entry
                 // below passes none and adds an account each time. The edit shows in the
                 // fingerprint through the opening balance, not through a count.
                 svc().banking().upsertBank(_bank, "Bank A", "1", std::nullopt, v, std::nullopt, true);
             }},
            {"new wallet opening balance", Kind::Balance,
             [this](double v) {
                 svc().banking().upsertWallet(std::nullopt, next("W"), "", std::nullopt, v, std::nullopt, true);
             }},
            {"cheque", Kind::Money,
             [this](double v) {
                 ChequeDraft d;
                 // Each cheque gets a number of its own, so a repeated number cannot be the cause
                 // of a refusal.
                 d.chequeNumber = next("C");
                 d.drawerName = "Drawer";
                 d.bankId = _bank;
                 d.bankName = "Bank A";
                 d.issueDate = now();
                 d.dueDate = now().addDays(10);
                 d.amount = v;
                 svc().banking().createChequeForInvoice(d, UuidText::v4(), true, QStringLiteral("Customer"));
             }},
            {"customer receipt", Kind::Money,
             [this, &settle](double v) {
                 settle.recordCustomerPayment(_customer, "", now(), PaymentKind::Cash, "", v);
             }},
            {"supplier payment", Kind::Money,
             [this, &settle](double v) {
                 settle.recordSupplierPayment(_supplier, "", now(), PaymentKind::Cash, "", v);
             }},
            {"customer receipt to a bank account", Kind::Money,
             [this, &settle](double v) {
                 PartnerSettlementInput in;
                 in.method = SettlementMethod::Bank;
                 in.bankId = _bank;
                 settle.settlePartner(PartnerKind::Customer, _customer, "", now(), "", v, in);
             }},
            {"customer receipt by wallet", Kind::Money,
             [this, &settle](double v) {
                 PartnerSettlementInput in;
                 in.method = SettlementMethod::Wallet;
                 in.walletId = _wallet;
                 settle.settlePartner(PartnerKind::Customer, _customer, "", now(), "", v, in);
             }},
            {"card fee of a receipt", Kind::Money,
             [this, &settle](double v) {
                 PartnerSettlementInput in;
                 in.method = SettlementMethod::Card;
                 in.cardId = _card;
                 // Here the tested value is the fee, while the receipt itself stays at 25. The fee
                 // may therefore be far larger than the amount it belongs to and still has to be
                 // accepted up to the bound.
                 in.feeAmount = v;
                 settle.settlePartner(PartnerKind::Customer, _customer, "", now(), "", 25, in);
             }},
            {"customer opening balance", Kind::Money,
             [this, &openings](double v) {
                 openings.addCustomerOpeningBalance(_customer, v, true, now(), std::nullopt,
                                                    CustomerOpeningBalanceCashEffect::addToCashBox);
             }},
            {"supplier opening balance", Kind::Money,
             [this, &openings](double v) {
                 openings.addSupplierOpeningBalance(_supplier, v, true, now(), std::nullopt);
             }},
            {"sale paid in a split", Kind::Money,
             [this](double v) {
                 // The sale comes to 1, so an accepted value such as 123.45 pays 122.45 too much.
                 // The overpayment flag is set so that the surplus has somewhere to go and only
                 // the rule for amounts decides.
                 InvoiceCreateInput in = sale(1, 1);
                 in.paymentKind = PaymentKinds::fromStored("credit");
                 in.paymentSplits =
                     QList<InvoicePaymentSplitInput>{InvoicePaymentSplitInput(PaymentKind::Cash, v)};
                 in.creditOverpayToCustomer = true;
                 svc().invoicing().createSale(in);
             }},
            {"sale paid amount", Kind::Money,
             [this](double v) {
                 InvoiceCreateInput in = sale(1, 1);
                 in.paidAmount = v;
                 in.creditOverpayToCustomer = true;
                 svc().invoicing().createSale(in);
             }},
            {"sale line price", Kind::Price,
             [this](double v) { svc().invoicing().createSale(sale(1, v)).invoiceId; }},
            {"purchase line quantity", Kind::Quantity,
             [this](double v) {
                 // The price is 1, so the line's total equals the quantity under test.
                 InvoiceCreateInput in = sale(v, 1);
                 in.partnerId = _supplier;
                 svc().invoicing().createPurchase(in);
             }},
            {"imported price", Kind::Price,
             [this](double v) {
                 // The value goes in as both prices with a quantity of 0; the next entry does the
                 // reverse, with both prices at 1. A new name each time makes an accepted import
                 // add a product row, which the fingerprint check relies on.
                 svc().catalog().upsertProductByName(next("Imported "), v, v, 0, std::nullopt, std::nullopt);
             }},
            {"imported quantity", Kind::Quantity,
             [this](double v) {
                 svc().catalog().upsertProductByName(next("Stocked "), 1, 1, v, std::nullopt, std::nullopt);
             }},
        };
    }

    // Runs after every data row, also when a check in the English part has failed and left the
    // test early, so the next row starts in Arabic again.
    void cleanup() { AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic); }

    void everyEntryHoldsToTheRule_data() {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("text");  // what was typed; empty when only a value reaches the service
        QTest::addColumn<double>("value");  // what reaches the service when the text does not read
        QTest::addColumn<double>("typed");  // what the text reads as; NaN when it does not read
        // The four flags stand in the order of Kind, since the test uses the kind as the index.
        // Reordering the enum would silently change what each row expects.
        QTest::addColumn<QList<bool>>("accepted"); // as money, a balance, a price, a quantity
        const double none = std::nan("");
        // Ten values for each of the 21 entries give 210 rows. Half a cent shows how the kinds
        // differ: 0.005 is no whole number of cents, so money and balances refuse it, while a
        // price or a quantity only has to be finite and within its bound. 1e12 is the reverse
        // case: it is still allowed as money, a balance or a price, but is already past the bound
        // for a quantity.
        const struct {
            const char* name;
            QString text;
            double value;
            double typed;
            QList<bool> accepted;
        } values[] = {
            {"308 nines", QString(308, QLatin1Char('9')), 1e308, 1e308, {false, false, false, false}},
            {"largest double", QString(), DBL_MAX, none, {false, false, false, false}},
            {"a barcode", QStringLiteral("1000000000000000"), 1e15, 1e15, {false, false, false, false}},
            {"half a cent", QStringLiteral("0.005"), 0.005, 0.005, {false, false, true, true}},
            {"nan text", QStringLiteral("nan"), none, none, {false, false, false, false}},
            {"arabic digits", QStringLiteral("١٢٣٫٤٥"), 123.45, 123.45, {true, true, true, true}},
            {"arabic digits, comma", QStringLiteral("٢٥٠,٥"), 250.5, 250.5, {true, true, true, true}},
            {"10 MB text", kTenMegabytes, HUGE_VAL, none, {false, false, false, false}},
            {"the bound", QStringLiteral("1000000000000"), 1e12, 1e12, {true, true, true, false}},
            {"a cent past the bound", QStringLiteral("1000000000000.01"), 1e12 + 0.01, 1e12 + 0.01,
             {false, false, false, false}},
        };
        for (int e = 0; e < kEntries; ++e) {
            for (const auto& v : values) {
                QTest::newRow(qPrintable(QStringLiteral("entry %1: %2").arg(e).arg(QLatin1String(v.name))))
                    << e << v.text << v.value << v.typed << v.accepted;
            }
        }
    }
    void everyEntryHoldsToTheRule() {
        QFETCH(int, entry);
        QFETCH(QString, text);
        QFETCH(double, value);
        QFETCH(double, typed);
        QFETCH(QList<bool>, accepted);
        QCOMPARE(int(_entries.size()), kEntries);
        const Entry& e = _entries[size_t(entry)];
        if (text == kTenMegabytes) {
            text = QString(10 * 1024 * 1024, QLatin1Char('5'));
        }
        // The forms read the text once, by the rule.
        if (!text.isEmpty()) {
            const std::optional<double> read = BookLimits::readNumber(text);
            // A row whose typed value is NaN expects the text not to read at all.
            QCOMPARE(read.has_value(), !std::isnan(typed));
            if (read) {
                QCOMPARE(*read, typed);
                // From here the service gets what was really read. When the text does not read,
                // the row's own value goes on instead: NaN for "nan" and infinity for the 10 MB
                // text. The service must then refuse by itself, without help from the form.
                value = *read;
            }
        }
        // Taken before the entry runs, since both outcomes are judged against it.
        const QString before = fingerprint();
        const QString refusal = CatalogTestScope::refusal([&] { e.enter(value); });
        if (accepted[int(e.kind)]) {
            QVERIFY2(refusal == "<no refusal>", qPrintable(e.name + ": " + refusal));
            // An accepted amount has to leave a trace, or the entry would have dropped it without
            // a word. Balances are let off, as setting one is not required to add a row or move an
            // opening balance.
            QVERIFY(fingerprint() != before || e.kind == Kind::Balance);
        } else {
            QVERIFY2(sentences(e.kind).contains(refusal), qPrintable(e.name + ": " + refusal));
            QCOMPARE(fingerprint(), before);
            // The same sentence in English.
            AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
            // The entry is run a second time because the refusal is worded when it happens. The
            // expected sentences are fetched after the switch, and the text must differ from the
            // Arabic one, so an untranslated sentence fails. The fingerprint is compared once
            // more, since this second attempt must not write either.
            const QString english = CatalogTestScope::refusal([&] { e.enter(value); });
            QVERIFY2(sentences(e.kind).contains(english) && english != refusal, qPrintable(e.name + ": " + english));
            QCOMPARE(fingerprint(), before);
        }
        // The recounts run after accepted and refused rows alike, and look at all that earlier
        // rows have left behind. A total that has gone wrong therefore also fails the rows that
        // follow, so the first failing row is the one to look at.
        QSqlDatabase db = _scope->db();
        QVERIFY2(BranchTotalsCheck::firstDifference(db).isEmpty(), qPrintable(BranchTotalsCheck::firstDifference(db)));
        QVERIFY2(PartnerTotalsCheck::firstDifference(db).isEmpty(), qPrintable(PartnerTotalsCheck::firstDifference(db)));
        QVERIFY2(PaymentDailyTotalsCheck::firstDifference(db).isEmpty(),
                 qPrintable(PaymentDailyTotalsCheck::firstDifference(db)));
        QVERIFY2(firstBalanceDifference().isEmpty(), qPrintable(firstBalanceDifference()));
    }

    // The shop's own report: 308 nines typed into "set balance" were kept,
    // and from then on the balance read 0 whatever was set and the opening
    // balance was lost. Now the nines are refused and the account keeps
    // answering what it was set to.
    void aRefusedBalanceLeavesTheAccountWorking_data() {
        QTest::addColumn<int>("accountKind");
        QTest::newRow("bank") << int(FinanceAccountKind::Bank);
        QTest::newRow("wallet") << int(FinanceAccountKind::Wallet);
        QTest::newRow("card") << int(FinanceAccountKind::Card);
    }
    void aRefusedBalanceLeavesTheAccountWorking() {
        QFETCH(int, accountKind);
        const auto kind = FinanceAccountKind(accountKind);
        // A scope apart from the shared one, so the account starts at exactly 75 with nothing else
        // entered.
        CatalogTestScope scope;
        BankingService& banking = scope.service().banking();
        const QString id = kind == FinanceAccountKind::Bank
                               ? banking.upsertBank(std::nullopt, "B", "", std::nullopt, 75, std::nullopt, true)
                           : kind == FinanceAccountKind::Wallet
                               ? banking.upsertWallet(std::nullopt, "W", "", std::nullopt, 75, std::nullopt, true)
                               : banking.upsertCard(std::nullopt, "C", std::nullopt, "", "", std::nullopt, 75,
                                                    std::nullopt, true);
        const auto set = [&](double v) {
            kind == FinanceAccountKind::Bank     ? banking.setBankCurrentBalance(id, v)
            : kind == FinanceAccountKind::Wallet ? banking.setWalletCurrentBalance(id, v)
                                                 : banking.setCardCurrentBalance(id, v);
        };
        // 308 nines read as the number they are, and the rule refuses it.
        const std::optional<double> nines = BookLimits::readNumber(QString(308, QLatin1Char('9')));
        // Must hold before the loop below takes the value out of the optional.
        QVERIFY(nines);
        // Seven values that break the rule in different ways: too large on either side, not whole
        // cents, not a number, infinite. All must give the same sentence.
        for (const double hostile : {*nines, DBL_MAX, -DBL_MAX, 1e15, 0.005, std::nan(""), HUGE_VAL}) {
            QCOMPARE(CatalogTestScope::refusal([&] { set(hostile); }), AmountEntry::refusal(Sign::Either));
        }
        // Seven refusals later the balance is still the opening 75.
        QCOMPARE(banking.accountBalance(kind, id), 75.0);
        // Each target starts from the one before, so the balance has to go up, below zero and up
        // to the bound. The sum 0.1 + 0.2 is kept as 0.3, which is why the expected value is put
        // through cents() first.
        for (const double target : {500.0, -20.5, 0.1 + 0.2, 1e12}) {
            set(target);
            QCOMPARE(banking.accountBalance(kind, id), BookLimits::cents(target, Sign::Either).value());
        }
        // Setting a balance must leave the opening balance alone. As the balance is the opening
        // plus its movements, going from 75 to 500 takes movements that come to 425.
        QCOMPARE(banking.accountById(kind, id)->openingBalance, 75.0);
    }
};

// Runs the tests with a core application, so no display is needed. The moc file has to be included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TstAmountEntries)
#include "tst_amount_entries.moc"
