// The expenses on a real database file: recording under the per-method cash
// rule with the bank, card, wallet or cheque side in the same transaction,
// the form's idempotent id, renaming, cancelling with the reversal of every
// instrument (and nothing cancelled when the reversal fails), the period,
// title and grouped reads, the notes that carry the method, and random
// sequences after which every balance sits where the surviving expenses put it.
#include "banking/banking_service.h"
#include "cash/cash_book.h"
#include "cash/cash_messages.h"
#include "cash/cash_service.h"
#include "cash/expense_payment_method.h"
#include "cash/expense_service.h"
#include "core/domain_context.h"
#include "foundation/local_timestamp.h"
#include "foundation/service_exception.h"
#include "foundation/uuid_text.h"
#include "l10n/app_locale_state.h"
#include "settings/held_store_settings.h"
#include "settings/store_ui_preferences.h"
#include "storage/sql.h"
#include "support/banking_test_scope.h"

#include <QRandomGenerator>
#include <QtTest>
#include <cmath>

namespace {
// Starts from the default preferences and sets only the four cash-box rules. The setters' names do
// not match the parameters one to one: card goes to postBankPaymentsToCashBox, while bankAcc goes
// to postBankAccountPaymentsToCashBox. Swapping the two would make the bank and card cases test
// each other's rule.
StoreUiPreferences prefsWith(bool bankAcc, bool card, bool wallet, bool check) {
    StoreUiPreferences::Changes ch;
    ch.postBankAccountPaymentsToCashBox = bankAcc;
    ch.postBankPaymentsToCashBox = card;
    ch.postWalletPaymentsToCashBox = wallet;
    ch.postCheckPaymentsToCashBox = check;
    return StoreUiPreferences().copyWith(ch);
}

// Ids of the three accounts that a test pays from, as returned when the accounts were added to the
// current scope.
struct ExpenseAccounts {
    QString bank;
    QString card;
    QString wallet;
};
} // namespace

// QtTest calls init before and cleanup after each test function and each data row, so a row starts
// on its own store with three accounts of 1000. The slots drive the services through the helpers
// below, then read the tables with plain SQL, so a wrong service read cannot hide a wrong write.
class TestExpenseService : public QObject {
    Q_OBJECT

    std::unique_ptr<BankingTestScope> _scope;
    // Valid only for the store held by the current scope; init fills it again whenever it builds a
    // new one.
    ExpenseAccounts _acc;

    // This and the next helpers look the service up through the scope on every call. A reference
    // kept across cleanup and init would point into a destroyed scope, which matters in the random
    // test, where the store is rebuilt midway.
    ExpenseService& expenses() { return _scope->service().cash().expenses(); }
    CashBook& book() { return _scope->service().cash().book(); }
    BankingService& banking() { return _scope->banking(); }
    qint64 count(const QString& sql, const QVariantList& binds = {}) { return _scope->count(sql, binds); }

    // Records as the expenses screen does, under the given cash-box rules
    // stored as the store's preferences: one call for the expense, its
    // cash row and its bank, card, wallet or cheque side.
    QString record(const QString& method, double amount, const StoreUiPreferences& prefs,
                   const QString& title = QStringLiteral("Rent"), std::optional<QDateTime> date = std::nullopt,
                   const QString& id = {}, bool withAccount = true) {
        // Copies just the four cash-box rules onto the stored preferences and leaves the other
        // settings as they are. The rules stay stored after the call, so they also govern a later
        // expense that a test records without this helper.
        _scope->service().context().storeSettings().patchPreferences([&](const StoreUiPreferences& p) {
            StoreUiPreferences::Changes ch;
            ch.postBankAccountPaymentsToCashBox = prefs.postBankAccountPaymentsToCashBox();
            ch.postBankPaymentsToCashBox = prefs.postBankPaymentsToCashBox();
            ch.postWalletPaymentsToCashBox = prefs.postWalletPaymentsToCashBox();
            ch.postCheckPaymentsToCashBox = prefs.postCheckPaymentsToCashBox();
            return p.copyWith(ch);
        });
        NewExpense e;
        // An empty id leaves the choice to the service, and the tests then work with the returned
        // one. A test that repeats a call passes its own id.
        e.id = id;
        e.title = title;
        e.amount = amount;
        e.expenseDate = date;
        const ExpensePayment::Instrument instrument = ExpensePaymentMethod::instrumentOf(method);
        if (instrument == ExpensePayment::Instrument::cheque) {
            if (withAccount) {
                // The draft takes the expense's own amount and the bank account. Six characters of
                // a fresh UUID go into the number so that several cheques in one store do not
                // share it.
                e.payment = ExpensePayment::byCheque(_scope->draft(QStringLiteral("CH-") + UuidText::v4().left(6), amount, _acc.bank));
            } else {
                // Names the cheque instrument but gives no draft, which is the incomplete payment
                // that the failure test expects to be refused.
                e.payment.instrument = instrument;
            }
        } else if (instrument != ExpensePayment::Instrument::cash) {
            // Without an account the id is empty, so the service gets an instrument with nothing
            // to draw on. The last branch is the wallet: cash and cheque were ruled out above, and
            // bank account and card are tested first. A new instrument would fall into it too.
            const QString account = !withAccount ? QString()
                                    : instrument == ExpensePayment::Instrument::bankAccount ? _acc.bank
                                    : instrument == ExpensePayment::Instrument::card        ? _acc.card
                                                                                            : _acc.wallet;
            e.payment = ExpensePayment::fromAccount(instrument, account);
        }
        // Cash reaches this point with the payment left at its default, since neither branch above
        // touches it.
        return _scope->service().cash().recordExpense(e);
    }
    // Adds the three accounts, so a new store gives 3000. One expense draws on at most one of
    // them, so the drop in the sum is what that expense took: 3000 to 2960 for a payment of 40.
    double instrumentBalances() {
        return banking().bankBalance(_acc.bank) + banking().cardBalance(_acc.card) + banking().walletBalance(_acc.wallet);
    }
    // Cancelling voids a cheque instead of counting on its row being gone, so the status has to be
    // filtered; a plain count of rows could still include cancelled ones.
    qint64 liveCheques() { return count("SELECT COUNT(*) FROM cheques WHERE status != 'voided'"); }

private slots:
    // Also called directly by the random test, so it must be able to run more than once and leave
    // nothing from the earlier store in the ids.
    void init() {
        _scope = std::make_unique<BankingTestScope>();
        _acc.bank = _scope->addBank("Bank A", 1000);
        _acc.card = _scope->addCard("Card A", 1000);
        _acc.wallet = _scope->addWallet("Wallet A", 1000);
    }
    // Destroying the scope ends the store, and the account ids mean nothing until init runs again.
    void cleanup() { _scope.reset(); }

    // Each method writes its cash row only under its own rule, and its
    // non-cash side always.
    void methodRuleDecidesTheCashRow_data() {
        // The instrumentDrop column is what the three accounts lose together, whatever the rule
        // says. A cheque row expects 0.0 there because writing a cheque does not lower the bank
        // balance; its trace is the one row in cheques.
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("ruleOn");
        QTest::addColumn<int>("cashRows");
        QTest::addColumn<double>("instrumentDrop");
        QTest::addColumn<int>("cheques");
        // The rules are off here and a cash row is still expected: cash has no rule to switch it
        // off.
        QTest::newRow("cash") << "cash" << false << 1 << 0.0 << 0;
        QTest::newRow("bank on") << "bank_acc" << true << 1 << 40.0 << 0;
        QTest::newRow("bank off") << "bank_acc" << false << 0 << 40.0 << 0;
        QTest::newRow("card on") << "card" << true << 1 << 40.0 << 0;
        QTest::newRow("card off") << "card" << false << 0 << 40.0 << 0;
        QTest::newRow("wallet on") << "wallet" << true << 1 << 40.0 << 0;
        QTest::newRow("wallet off") << "wallet" << false << 0 << 40.0 << 0;
        QTest::newRow("check on") << "check" << true << 1 << 0.0 << 1;
        QTest::newRow("check off") << "check" << false << 0 << 0.0 << 1;
    }
    void methodRuleDecidesTheCashRow() {
        QFETCH(QString, method);
        QFETCH(bool, ruleOn);
        QFETCH(int, cashRows);
        QFETCH(double, instrumentDrop);
        QFETCH(int, cheques);
        const double before = instrumentBalances();
        // All four rules get the same value, so a row only tells on from off. Mixed rules are
        // covered by the random sequences.
        const QString id = record(method, 40, prefsWith(ruleOn, ruleOn, ruleOn, ruleOn));
        QCOMPARE(count("SELECT COUNT(*) FROM expenses WHERE id = ?", {id}), 1);
        // The query also asks for the direction, amount and title, so a cash row with a wrong
        // value counts as missing, not as present.
        QCOMPARE(count("SELECT COUNT(*) FROM cashTransactions WHERE referenceType = 'expense' AND referenceId = ? "
                       "AND transactionType = 'out' AND amount = 40 AND description = 'Rent'",
                       {id}),
                 cashRows);
        QCOMPARE(before - instrumentBalances(), instrumentDrop);
        QCOMPARE(count("SELECT COUNT(*) FROM cheques WHERE invoiceId = ? AND invoiceKind = 'expense'", {id}), cheques);
        // The defaults: every rule on but the cheque one.
        QCOMPARE(ExpensePaymentMethod::recordsCash(method, StoreUiPreferences()), method != QLatin1String("check"));
    }

    // The cash row carries the moment of recording, the expense its own day:
    // it counts in today's cash and in last month's expenses.
    void cashRowIsDatedNow() {
        // The day given to the expense lies in a different month from the store's current day, so
        // the two dates cannot be mistaken for each other in the checks below.
        const QDateTime lastMonth(QDate(2026, 2, 5), QTime(9, 0));
        const QString id = record("cash", 25, StoreUiPreferences(), "Rent", lastMonth);
        QSqlDatabase db = _scope->db();
        const QString cashDate =
            Sql::scalar(db, "SELECT transactionDate FROM cashTransactions WHERE referenceId = ?", {id})->toString();
        // Only the day is compared, since the time of recording is of no interest. The expected
        // day is 10 March 2026, not the 5 February handed to record.
        QVERIFY2(cashDate.startsWith("2026-03-10T"), qPrintable(cashDate));
        const auto today = book().cashPeriodSummary(QDateTime(QDate(2026, 3, 10), QTime(0, 0)), 1,
                                                    QDateTime(QDate(2026, 3, 11), QTime(0, 0)));
        QCOMPARE(today.cashOut, 25.0);
        // Found under its own day in February and absent from March, although its cash row belongs
        // to March.
        QCOMPARE(expenses().expensesBetween(QDate(2026, 2, 1), QDate(2026, 2, 28)).size(), size_t(1));
        QCOMPARE(expenses().expensesBetween(QDate(2026, 3, 1), QDate(2026, 3, 31)).size(), size_t(0));
    }

    // A failure of the non-cash side leaves no expense, no cash row, no audit
    // and no outbox row behind; the same id recorded again writes once.
    void failedSettlementLeavesNothingAndIdIsIdempotent_data() {
        QTest::addColumn<QString>("method");
        QTest::newRow("wallet without wallet") << "wallet";
        QTest::newRow("card without card") << "card";
        QTest::newRow("cheque without data") << "check";
    }
    void failedSettlementLeavesNothingAndIdIsIdempotent() {
        QFETCH(QString, method);
        // The caller picks the id before the first try, because the refused call returns none and
        // the retry must name the same expense.
        const QString id = UuidText::v4();
        // Compared with itself later instead of with zero, so rows queued while the accounts were
        // set up do not matter. The count is taken before record, so the stored rules that record
        // patches must not add a row either.
        const qint64 outbox = count("SELECT COUNT(*) FROM sync_outbox");
        const double before = instrumentBalances();
        // The last argument withholds the account or the cheque draft. All rules are on, so a cash
        // row would be due as well, and its absence shows that the refusal took the whole
        // recording with it.
        const QString refusal = BankingTestScope::refusal(
            [&] { record(method, 30, prefsWith(true, true, true, true), "Fuel", std::nullopt, id, false); });
        // The helper returns the text of the refusal, or this marker when the call went through.
        QVERIFY2(refusal != "<no refusal>", qPrintable(refusal));
        QCOMPARE(count("SELECT COUNT(*) FROM expenses"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM cashTransactions"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM cheques"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM auditLogs WHERE entityType = 'expense'"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM sync_outbox"), outbox);
        QCOMPARE(instrumentBalances(), before);
        // The form keeps its id: the retry records once, a further press nothing.
        QCOMPARE(record(method, 30, prefsWith(true, true, true, true), "Fuel", std::nullopt, id), id);
        // Returns the same id without writing again. In the cheque case this call even carries a
        // new cheque number, so it is the expense id that marks it as a repeat.
        QCOMPARE(record(method, 30, prefsWith(true, true, true, true), "Fuel", std::nullopt, id), id);
        QCOMPARE(count("SELECT COUNT(*) FROM expenses"), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM cashTransactions"), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM sync_outbox WHERE entity_type = 'expense' AND operation = 'create'"), 1);
    }

    // The one call writes the method into the notes in the interface
    // language of the moment, followed by the capture's notes, and hands
    // the reference on to the account's movement.
    void recordedNotesFollowLanguageAndCapture_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("notes");
        // Only the label before the colon follows the language; the method's own word stays Arabic
        // in both rows. The capture's notes lose their outer spaces and are joined with a dash.
        QTest::newRow("arabic") << false << "طريقة الدفع: محفظة — at pump";
        QTest::newRow("english") << true << "Payment method: محفظة — at pump";
    }
    void recordedNotesFollowLanguageAndCapture() {
        QFETCH(bool, english);
        QFETCH(QString, notes);
        // Must come before the recording, because the notes are composed at that moment and stored
        // as text.
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        NewExpense e;
        e.title = QStringLiteral("  Fuel ");
        e.amount = 12.5;
        e.payment = ExpensePayment::fromAccount(ExpensePayment::Instrument::wallet, _acc.wallet,
                                                QStringLiteral("R-9"), QStringLiteral(" at pump "));
        const QString id = _scope->service().cash().recordExpense(e);
        // The language lives in a singleton that outlasts the store. It is put back before the
        // first check, since a failing QCOMPARE returns at once and would leave English on for the
        // following tests.
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        const std::optional<ExpenseRow> row = expenses().expenseById(id);
        QVERIFY(row);
        QCOMPARE(row->title, QStringLiteral("Fuel"));
        QCOMPARE(row->notes, notes);
        // The wallet began at 1000, so 987.5 must remain.
        QCOMPARE(banking().walletBalance(_acc.wallet), 1000 - 12.5);
        QCOMPARE(count("SELECT COUNT(*) FROM wallet_movements WHERE referenceId = ? AND referenceNumber = 'R-9'", {id}), 1);
        // The wallet rule is on by default: the box pays too.
        QCOMPARE(count("SELECT COUNT(*) FROM cashTransactions WHERE referenceId = ?", {id}), 1);
    }

    // Switching a method's cash-box rule turns over that rule alone in the
    // stored preferences; the next expense of the method follows it. The
    // cash rule cannot be switched; without the store-settings right
    // nothing changes.
    void switchingACashBoxRule() {
        HeldStoreSettings& settings = _scope->service().context().storeSettings();
        // A value that has nothing to do with the cash box is stored first. Finding 7 again after
        // the switch shows that the switch patches the preferences and does not write them anew
        // from defaults.
        settings.patchPreferences([](const StoreUiPreferences& p) { return p.copyWith({.returnWindowDays = 7}); });
        const StoreUiPreferences before = settings.preferences();
        const StoreUiPreferences after = _scope->service().cash().switchCashBoxRule(ExpensePaymentMethod::wallet);
        QCOMPARE(after.postWalletPaymentsToCashBox(), !before.postWalletPaymentsToCashBox());
        QCOMPARE(settings.preferences().postWalletPaymentsToCashBox(), after.postWalletPaymentsToCashBox());
        QCOMPARE(settings.preferences().postBankPaymentsToCashBox(), before.postBankPaymentsToCashBox());
        QCOMPARE(settings.preferences().postCheckPaymentsToCashBox(), before.postCheckPaymentsToCashBox());
        QCOMPARE(settings.preferences().returnWindowDays(), 7);
        NewExpense e;
        e.title = QStringLiteral("Fuel");
        e.amount = 5;
        e.payment = ExpensePayment::fromAccount(ExpensePayment::Instrument::wallet, _acc.wallet);
        const QString id = _scope->service().cash().recordExpense(e);
        // Recorded without the record helper, which would overwrite the rule just switched. The
        // expected count comes from the switched preferences: no cash row if the rule is now off,
        // one if it is on.
        QCOMPARE(count("SELECT COUNT(*) FROM cashTransactions WHERE referenceId = ?", {id}),
                 after.postWalletPaymentsToCashBox() ? 1 : 0);
        // Asking for the cash method is accepted without a refusal and hands back the preferences
        // unchanged.
        QCOMPARE(_scope->service().cash().switchCashBoxRule(ExpensePaymentMethod::cash), settings.preferences());

        // Replaces the session with one whose role lacks the store-settings right; the refused
        // switch must leave the card rule as it was at the start.
        _scope->service().context().setSession(AppUserSession{BankingTestScope::kOrg, BankingTestScope::kBranch,
                                                              "user-2", "cashier", "cashier"});
        QVERIFY(BankingTestScope::refusal([&] { _scope->service().cash().switchCashBoxRule(ExpensePaymentMethod::card); }) !=
                "<no refusal>");
        QCOMPARE(settings.preferences().postBankPaymentsToCashBox(), before.postBankPaymentsToCashBox());
    }

    void refusalsOfAdd_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank title") << "   " << 5.0 << CashMessages::expenseTitleRequired();
        QTest::newRow("zero") << "Rent" << 0.0 << CashMessages::expenseAmountInvalid();
        QTest::newRow("negative") << "Rent" << -3.0 << CashMessages::expenseAmountInvalid();
        // Every comparison with NaN is false, so a check for an amount of zero or less would let
        // it pass. It needs a row of its own beside zero and negative.
        QTest::newRow("nan") << "Rent" << std::nan("") << CashMessages::expenseAmountInvalid();
    }
    void refusalsOfAdd() {
        QFETCH(QString, title);
        QFETCH(double, amount);
        QFETCH(QString, message);
        QCOMPARE(BankingTestScope::refusal([&] { record("cash", amount, StoreUiPreferences(), title); }), message);
        QCOMPARE(count("SELECT COUNT(*) FROM expenses"), 0);
    }

    // Adds the expense through the expense service directly, with recordCash set by hand, so no
    // card movement is involved although the notes name the card. Renaming must reach the title
    // and the cash row's description and leave amount, date and notes alone.
    void renameChangesTitleAndCashDescription() {
        const QDateTime day(QDate(2026, 3, 1), QTime(8, 30));
        ExpenseInput in;
        in.title = "Rent";
        in.amount = 120.5;
        in.expenseDate = day;
        in.notes = ExpensePaymentMethod::composeNotes("card", true, " paid online ");
        in.recordCash = true;
        in.paymentKind = PaymentKind::Cash;
        const QString id = expenses().addExpense(in);
        // Both arguments carry outer spaces: the id must still find its expense, and the title
        // must be stored trimmed.
        expenses().updateExpense(" " + id + " ", "  Shop rent ");
        QCOMPARE(expenses().expenseById(id)->title, QString("Shop rent"));
        QCOMPARE(count("SELECT COUNT(*) FROM cashTransactions WHERE referenceId = ? AND description = 'Shop rent'", {id}),
                 1);
        const auto row = expenses().expenseById(id);
        QCOMPARE(row->amount, 120.5);
        QCOMPARE(row->expenseDate, LocalTimestamp::format(day));
        QCOMPARE(row->notes, QString("Payment method: بطاقة — paid online"));
        QSqlDatabase db = _scope->db();
        // The queued update has to hold the full expense and not just the new title, so the
        // payload is searched for the amount, date and notes too.
        const auto outbox = Sql::row(db,
                                     "SELECT payload_json FROM sync_outbox WHERE entity_type = 'expense' AND operation = "
                                     "'update' AND entity_id = ?",
                                     {id});
        QVERIFY(outbox);
        const QString payload = outbox->value("payload_json").toString();
        // The date is compared over its first 16 characters only, so the payload may write the
        // part after them differently.
        QVERIFY2(payload.contains("Shop rent") && payload.contains("120.5") &&
                     payload.contains(LocalTimestamp::format(day).left(16)) && payload.contains("paid online"),
                 qPrintable(payload));
        QCOMPARE(count("SELECT COUNT(*) FROM auditLogs WHERE action = 'update' AND entityType = 'expense' AND "
                       "entityId = ?",
                       {id}),
                 1);
    }

    // In the English interface the refusals read English, except the
    // refusal for want of the right, which reads Arabic in both languages.
    void renameRefusals_data() {
        // QtTest fills this table before init runs, when no expense exists yet, so the text ID
        // stands in for an id that the test puts in later. The messages are likewise built in the
        // language in force at that moment, which is why the English cases spell their text out.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank title") << "ID" << "  " << "owner" << false << CashMessages::expenseTitleRequired();
        QTest::newRow("blank id") << " " << "x" << "owner" << false << CashMessages::expenseIdInvalid();
        QTest::newRow("unknown") << "nope" << "x" << "owner" << false << CashMessages::expenseNotFound();
        QTest::newRow("no right") << "ID" << "x" << "distributor" << false << CashMessages::expenseEditRefused();
        QTest::newRow("blank id, English") << " " << "x" << "owner" << true << "The expense id is not valid.";
        QTest::newRow("no right, English")
            << "ID" << "x" << "distributor" << true << QStringLiteral("لا يمكن تعديل المصروف في هذه الجلسة.");
    }
    void renameRefusals() {
        QFETCH(QString, id);
        QFETCH(QString, title);
        QFETCH(QString, role);
        QFETCH(bool, english);
        QFETCH(QString, message);
        // Recorded before the role changes, since a distributor may not add expenses either.
        const QString stored = record("cash", 10, StoreUiPreferences());
        _scope->service().context().setSession(AppUserSession{BankingTestScope::kOrg, BankingTestScope::kBranch,
                                                              "user-1", role, role});
        const QString target = id == "ID" ? stored : id;
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        // The refusal is caught while the row's language is on and compared only after Arabic is
        // back, so a failed check cannot leak the language into other tests.
        const QString refusal = BankingTestScope::refusal([&] { expenses().updateExpense(target, title); });
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        QCOMPARE(refusal, message);
        QCOMPARE(expenses().expenseById(stored)->title, QString("Rent"));
        QCOMPARE(count("SELECT COUNT(*) FROM cashTransactions WHERE description = 'Rent'"), 1);
    }

    // Cancelling removes the expense and its cash row and reverses the
    // instrument: every balance returns to where it was.
    void cancelReversesEveryInstrument_data() {
        QTest::addColumn<QString>("method");
        // Takes the methods from the code list, so a method added there is tested here without a
        // new row, provided record can build its payment.
        for (const QString& m : ExpensePaymentMethod::codes()) {
            QTest::newRow(qPrintable(m)) << m;
        }
    }
    void cancelReversesEveryInstrument() {
        QFETCH(QString, method);
        const StoreUiPreferences prefs = prefsWith(true, true, true, true);
        const double cash = book().cashBalance();
        const double instruments = instrumentBalances();
        const QString id = record(method, 55, prefs);
        // All rules are on, so each method wrote a cash row as well and the cancel has both sides
        // to take back.
        QVERIFY(expenses().cancelExpenseWithCashById(id));
        QCOMPARE(book().cashBalance(), cash);
        QCOMPARE(instrumentBalances(), instruments);
        QCOMPARE(liveCheques(), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM expenses"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM cashTransactions WHERE referenceId = ?", {id}), 0);
        // Cancelling again returns false and does not throw; a blank or unknown id is answered the
        // same way. The balances and the single audit row below show that these calls neither
        // reverse twice nor log anything.
        QVERIFY(!expenses().cancelExpenseWithCashById(id));
        QVERIFY(!expenses().cancelExpenseWithCashById("  "));
        QVERIFY(!expenses().cancelExpenseWithCashById("unknown"));
        QCOMPARE(instrumentBalances(), instruments);
        QCOMPARE(count("SELECT COUNT(*) FROM auditLogs WHERE action = 'delete' AND entityType = 'expense'"), 1);
    }

    // A reversal that fails keeps the expense, its cash row and its card
    // movement, and the caller hears of it: it is never reported cancelled.
    void failedReversalCancelsNothing() {
        const QString id = record("card", 70, prefsWith(true, true, true, true));
        const double cash = book().cashBalance();
        const double card = banking().cardBalance(_acc.card);
        // Replaces the step by which a cancel reverses the payment. Its exception must pass
        // through to the caller with its text unchanged.
        expenses().setInstrumentVoider([](const QString&) { throw ServiceException("reversal failed"); });
        QCOMPARE(BankingTestScope::refusal([&] { expenses().cancelExpenseWithCashById(id); }), QString("reversal failed"));
        QCOMPARE(count("SELECT COUNT(*) FROM expenses WHERE id = ?", {id}), 1);
        QCOMPARE(book().cashBalance(), cash);
        QCOMPARE(banking().cardBalance(_acc.card), card);
        QCOMPARE(count("SELECT COUNT(*) FROM auditLogs WHERE action = 'delete' AND entityType = 'expense'"), 0);
        // A reversal that reached the database and then failed is undone too.
        expenses().setInstrumentVoider([this](const QString& expenseId) {
            // Does the real reversal first and throws afterwards. The card balance can only come
            // back if the reversal and the cancel share one transaction that is rolled back.
            banking().voidExpenseInstruments(expenseId);
            throw ServiceException("late failure");
        });
        QCOMPARE(BankingTestScope::refusal([&] { expenses().cancelExpenseWithCashById(id); }), QString("late failure"));
        QCOMPARE(banking().cardBalance(_acc.card), card);
        QCOMPARE(count("SELECT COUNT(*) FROM expenses WHERE id = ?", {id}), 1);
    }

    void cancelNeedsTheRight() {
        // Made under the starting session, so there is one expense to protect; at the end the
        // count is still 1, neither cancelled nor joined by the second.
        const QString id = record("cash", 10, StoreUiPreferences());
        _scope->service().context().setSession(AppUserSession{BankingTestScope::kOrg, BankingTestScope::kBranch,
                                                              "user-1", "distributor", "distributor"});
        QCOMPARE(BankingTestScope::refusal([&] { expenses().cancelExpenseWithCashById(id); }),
                 CashMessages::expenseCancelRefused());
        QCOMPARE(BankingTestScope::refusal([&] { record("cash", 10, StoreUiPreferences()); }),
                 CashMessages::expenseAddRefused());
        QCOMPARE(count("SELECT COUNT(*) FROM expenses"), 1);
    }

    void readsByPeriodTitleAndGroup() {
        // Times default to noon. The entries on 1 February at 00:00 and 28 February at 23:00 sit
        // at the edges of the month on purpose.
        const auto at = [](int month, int day, int h = 12) { return QDateTime(QDate(2026, month, day), QTime(h, 0)); };
        record("cash", 100, StoreUiPreferences(), "Rent", at(1, 15));
        record("cash", 50, StoreUiPreferences(), "rent", at(2, 1, 0));
        record("cash", 25, StoreUiPreferences(), "Rent", at(2, 28, 23));
        record("cash", 300, StoreUiPreferences(), "Salaries", at(2, 10));
        // Both days are included in full: the entry at 00:00 on the first day and the one at 23:00
        // on the last both count, and 15 January does not.
        const auto feb = expenses().expensesBetween(QDate(2026, 2, 1), QDate(2026, 2, 28));
        QCOMPARE(feb.size(), size_t(3));
        QCOMPARE(feb.front().amount, 25.0); // newest first
        QCOMPARE(feb.back().amount, 50.0);
        // The title is matched by exact case, so the 50 under rent is left out and the entries of
        // 100 and 25 remain.
        const auto rent = expenses().expensesForTitleBetween("Rent", QDate(2026, 1, 1), QDate(2026, 12, 31));
        QCOMPARE(rent.size(), size_t(2));
        const auto groups = expenses().expensesGroupedByTitleBetween(QDate(2026, 1, 1), QDate(2026, 12, 31));
        QCOMPARE(groups.size(), size_t(3)); // "Rent" and "rent" stay apart
        // Groups come by falling total: Salaries 300, Rent 100 + 25 = 125, then rent 50.
        QCOMPARE(groups[0].expenseTitle, QString("Salaries"));
        QCOMPARE(groups[1].expenseTitle, QString("Rent"));
        QCOMPARE(groups[1].entriesCount, qint64(2));
        QCOMPARE(groups[1].totalAmount, 125.0);
        QCOMPARE(*expenses().expenseFirstEntryDay(), QDate(2026, 1, 15));
        // Half-open: an expense at the end instant is outside.
        const auto s = expenses().expensePeriodSummary(at(2, 1, 0), 2, at(2, 28, 23));
        QCOMPARE(s.count, qint64(2));
        QCOMPARE(s.total, 350.0);
        QCOMPARE(s.recent.size(), size_t(2));
        QCOMPARE(s.recent[0].title, QString("Salaries"));
        // A period without expenses gives a count and total of zero and an empty list, not an
        // error.
        const auto none = expenses().expensePeriodSummary(at(5, 1), 5, at(5, 2));
        QCOMPARE(none.count, qint64(0));
        QCOMPARE(none.total, 0.0);
        QVERIFY(none.recent.empty());
    }

    void notesCarryTheMethod_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("capture");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("readBack");
        QTest::newRow("arabic cash") << "cash" << false << "" << "طريقة الدفع: نقدي" << "cash";
        QTest::newRow("english card") << "card" << true << " x " << "Payment method: بطاقة — x" << "card";
        QTest::newRow("english wallet") << "wallet" << true << "" << "Payment method: محفظة" << "wallet";
        QTest::newRow("cheque") << "check" << false << "" << "طريقة الدفع: شيك" << "check";
        // Reading the method back is not a strict inverse of writing it. The words are looked for
        // in the whole text, and the card's word in the capture wins over the bank's word in the
        // label.
        QTest::newRow("bank notes naming a card") << "bank_acc" << false << "بطاقة" << "طريقة الدفع: بنك — بطاقة"
                                                  << "card";
        // A code outside the list is written as cash, so it reads back as cash as well.
        QTest::newRow("unknown code") << "other" << false << "" << "طريقة الدفع: نقدي" << "cash";
    }
    void notesCarryTheMethod() {
        QFETCH(QString, method);
        QFETCH(bool, english);
        QFETCH(QString, capture);
        QFETCH(QString, notes);
        QFETCH(QString, readBack);
        QCOMPARE(ExpensePaymentMethod::composeNotes(method, english, capture), notes);
        QCOMPARE(ExpensePaymentMethod::fromNotes(notes).value_or("none"), readBack);
        // Notes that name no method yield no value, so callers have to handle an expense of
        // unknown method.
        QVERIFY(!ExpensePaymentMethod::fromNotes("imported").has_value());
    }

    // Random adds, renames and cancels over all methods and rules: the cash
    // box and each account always sit exactly where the surviving expenses
    // put them.
    void randomSequencesKeepEveryBalance() {
        // Fixed seeds repeat the same run, and the seed and step in a failure message tell where
        // to look.
        for (quint32 seed : {11u, 29u, 47u}) {
            // QtTest runs init once for the whole function, so the store is rebuilt by hand to
            // give each seed an empty one.
            cleanup();
            init();
            QRandomGenerator rng(seed);
            // The test's own record of an expense that should still exist. The cash flag is
            // settled at recording, because the next add stores other rules and those must not
            // change what an older expense did to the box.
            struct Live {
                QString id;
                QString method;
                double amount;
                bool cash;
            };
            std::vector<Live> live;
            const double cash0 = book().cashBalance();
            const double bank0 = banking().bankBalance(_acc.bank);
            const double card0 = banking().cardBalance(_acc.card);
            const double wallet0 = banking().walletBalance(_acc.wallet);
            const QStringList methods = ExpensePaymentMethod::codes();
            for (int step = 0; step < 60; ++step) {
                const int op = rng.bounded(10);
                const QString where = QStringLiteral("seed %1 step %2").arg(seed).arg(step);
                // Draws 0 to 5 add, 6 and 7 rename, 8 and 9 cancel. With nothing live the step
                // adds whatever was drawn, which also keeps the later picks from an empty list.
                if (op < 6 || live.empty()) {
                    const QString method = methods[rng.bounded(int(methods.size()))];
                    const StoreUiPreferences prefs = prefsWith(rng.bounded(2), rng.bounded(2), rng.bounded(2),
                                                               rng.bounded(2));
                    // Runs from 0.25 to 100 in quarters. Quarters are exact in binary, so the sums
                    // gather no rounding error over the steps.
                    const double amount = 0.25 * (1 + rng.bounded(400));
                    // Only four titles are in use, so several live expenses share one and a rename
                    // or cancel has to go by id.
                    const QString id = record(method, amount, prefs, QStringLiteral("T%1").arg(rng.bounded(4)));
                    live.push_back({id, method, amount, ExpensePaymentMethod::recordsCash(method, prefs)});
                } else if (op < 8) {
                    // The live list is left alone here: a rename may not move any balance or
                    // change the number of expenses.
                    const Live& e = live[rng.bounded(int(live.size()))];
                    expenses().updateExpense(e.id, QStringLiteral("R%1").arg(step));
                } else {
                    const size_t at = rng.bounded(int(live.size()));
                    QVERIFY2(expenses().cancelExpenseWithCashById(live[at].id), qPrintable(where));
                    live.erase(live.begin() + at);
                }
                // Added up afresh from the survivors after each step and not adjusted along the
                // way, so a cancel that takes back too much or too little shows at once.
                double cash = 0, bank = 0, card = 0, wallet = 0;
                for (const Live& e : live) {
                    cash += e.cash ? e.amount : 0;
                    bank += e.method == ExpensePaymentMethod::bankAccount ? e.amount : 0;
                    card += e.method == ExpensePaymentMethod::card ? e.amount : 0;
                    wallet += e.method == ExpensePaymentMethod::wallet ? e.amount : 0;
                }
                // The opening balance less what the survivors took must equal the balance the
                // service reports; for example, 1000 with live card payments of 20 and 5.25 must
                // read 974.75.
                QVERIFY2(std::fabs(cash0 - cash - book().cashBalance()) < 1e-6, qPrintable(where));
                QVERIFY2(std::fabs(bank0 - bank - banking().bankBalance(_acc.bank)) < 1e-6, qPrintable(where));
                QVERIFY2(std::fabs(card0 - card - banking().cardBalance(_acc.card)) < 1e-6, qPrintable(where));
                QVERIFY2(std::fabs(wallet0 - wallet - banking().walletBalance(_acc.wallet)) < 1e-6, qPrintable(where));
                // Cheques move no account balance, so they are checked by number: one unvoided
                // cheque for each live cheque expense.
                qint64 cheques = 0;
                for (const Live& e : live) {
                    cheques += e.method == ExpensePaymentMethod::check ? 1 : 0;
                }
                QCOMPARE(liveCheques(), cheques);
                QCOMPARE(count("SELECT COUNT(*) FROM expenses"), qint64(live.size()));
            }
        }
    }
};

// Runs the tests on a QCoreApplication, without a display, as no widget is used here.
QTEST_GUILESS_MAIN(TestExpenseService)
#include "tst_expense_service.moc"
