// The expense screen on a real database file: the period figures in
// calendar days, the form's refusals, the capture step of each method and
// what it writes, a save that cannot record twice, rename and cancel with
// their refusals, the cash-box rules written over the stored file, and
// superseded and failed loads.
#include "banking/banking_service.h"
#include "cash/cash_book.h"
#include "cash/cash_messages.h"
#include "cash/cash_service.h"
#include "cash/expense_payment_method.h"
#include "cash/expense_service.h"
#include "banking/ui/cheque_capture_dialog.h"
#include "banking/ui/instrument_capture_dialog.h"
#include "cash/ui/expense_form.h"
#include "cash/ui/expense_screen.h"
#include "cash/ui/expense_account_pick_dialog.h"
#include "cash/ui/expense_smart_report_dialog.h"
#include "core/domain_context.h"
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_home.h"
#include "l10n/app_locale_state.h"
#include "foundation/service_exception.h"
#include "settings/held_store_settings.h"
#include "settings/store_settings_store.h"
#include "storage/sql.h"
#include "support/banking_test_scope.h"
#include "support/expense_test_rows.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/snack_bar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <QtTest>

namespace {
// Drives the expense screen through its test hooks against a store that is built anew for each
// test, with its time set to this moment. The form hook stands in for the user's typing, the
// capturer for the instrument step and the confirm hook for the answer to the cancel question.
// Results are read from the screen's own figures, the last snack bar message and the rows in the
// database. Loads run asynchronously, so a test waits for the screen to settle before it trusts a
// figure.
const QDateTime kNow(QDate(2026, 3, 18), QTime(12, 0)); // a Wednesday

// A macro, because the Qt check inside it returns from the function it stands in: on a timeout it
// ends the test itself, where a helper function would end only the helper. The parentheses let a
// dereferenced pointer such as *screen be passed.
#define EXPENSE_SCREEN_SETTLED(screen) QTRY_VERIFY_WITH_TIMEOUT(!(screen).isLoading(), 20000)
} // namespace

// The scope owns the store that the screens work on. Screens are locals of the test functions, so
// they are destroyed when a test returns, before cleanup() releases the scope beneath them.
class TestExpenseScreen : public QObject {
    Q_OBJECT
    std::unique_ptr<BankingTestScope> _scope;

    qint64 count(const QString& sql, const QVariantList& binds = {}) { return _scope->count(sql, binds); }
    // Fills the form as a user would and presses Save once.
    static std::function<void(ExpenseForm&)> fill(const QString& title, const QString& amount, const QString& method) {
        // Captures by value, because the screen keeps the returned function and runs it later,
        // when the caller's strings may be gone. Save comes last, since it judges the fields as
        // they stand at that moment.
        return [=](ExpenseForm& f) {
            f.setTitleText(title);
            f.setAmountText(amount);
            f.chooseMethod(method);
            f.pressSave();
        };
    }

private slots:
    void init() {
        _scope = std::make_unique<BankingTestScope>(kNow);
        // The language is shared by the whole process and some tests leave it in English, so each
        // test starts from Arabic again.
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
    }
    void cleanup() { _scope.reset(); }

    // Calendar-day periods: an expense before 2020 counts nowhere, one after
    // today only where a custom range reaches it.
    void figuresByPeriod() {
        ExpenseTestRows::store(*_scope, "Rent", 100, kNow.addSecs(-3600));
        ExpenseTestRows::store(*_scope, "Fuel", 30, QDateTime(QDate(2026, 3, 12), QTime(0, 0))); // 6 days back
        ExpenseTestRows::store(*_scope, "Fuel", 7, QDateTime(QDate(2026, 3, 11), QTime(23, 59))); // 7 days back
        ExpenseTestRows::store(*_scope, "Old", 1000, QDateTime(QDate(2019, 12, 31), QTime(12, 0)));
        ExpenseTestRows::store(*_scope, "Future", 50, kNow.addDays(3));
        ExpenseTestRows::store(*_scope, "Feb", 5, QDateTime(QDate(2026, 2, 27), QTime(9, 0)));
        ExpenseScreen screen(_scope->service(), nullptr);
        EXPENSE_SCREEN_SETTLED(screen);
        // Today holds only the 100. The week runs from 12 to 18 March and adds the 30, while the 7
        // misses it by one minute. The month adds that 7 but not the 5 of 27 February, although
        // that is only 19 days back, so it is the calendar month and not a rolling 30 days. The
        // total adds the 5 and leaves out 2019 and the future: 100 + 30 + 7 + 5 = 142.
        QCOMPARE(screen.periodTotal(ExpenseScreen::Period::Today), 100.0);
        QCOMPARE(screen.periodTotal(ExpenseScreen::Period::Week), 130.0);
        QCOMPARE(screen.periodTotal(ExpenseScreen::Period::Month), 137.0);
        QCOMPARE(screen.periodTotal(ExpenseScreen::Period::All), 142.0);
        // The count and the recent list cover the same four expenses as the total. The newest
        // comes first, so the expense of 21 March would head the list if it were let in.
        QCOMPARE(screen.allCount(), qint64(4));
        QCOMPARE(screen.recentRows().size(), size_t(4));
        QCOMPARE(screen.recentRows().front().title, QString("Rent"));
        // The range reaches past today, so it takes in the 50 of 21 March beside today's 100. The
        // overall total still ends with today and stays at 142.
        screen.setCustomRange(QDate(2026, 3, 18), QDate(2026, 3, 31));
        EXPENSE_SCREEN_SETTLED(screen);
        QCOMPARE(screen.periodTotal(ExpenseScreen::Period::Custom), 150.0);
        QCOMPARE(screen.periodTotal(ExpenseScreen::Period::All), 142.0);
    }

    // With no rows the sums must arrive as a real zero that formats normally, and the count line
    // must read sensibly for a count of 0, where no average can be worked out by division.
    void emptyStoreReadsZero() {
        ExpenseScreen screen(_scope->service(), nullptr);
        EXPENSE_SCREEN_SETTLED(screen);
        QCOMPARE(screen.allCount(), qint64(0));
        QCOMPARE(screen.money().format(screen.periodTotal(ExpenseScreen::Period::All)), QString("0.00"));
        QVERIFY(screen.recentRows().empty());
        QCOMPARE(AppLocalizations::expenseCountAverage(0, screen.money().format(0)), QString("0 حركة · متوسط 0.00"));
    }

    void formRefusals_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");
        // Each row has one thing wrong: here the amount is valid, and in the rows below the title
        // is, so the message expected can come only from the field under test. A title of spaces
        // counts as empty.
        QTest::newRow("blank title") << "   " << "5" << CashMessages::expenseTitleRequired();
        QTest::newRow("empty amount") << "Rent" << "" << CashMessages::expenseAmountInvalid();
        QTest::newRow("zero") << "Rent" << "0" << CashMessages::expenseAmountInvalid();
        // This row and the next use only characters that a decimal number may contain, so a filter
        // on characters would let them through. The whole text has to be read as a number.
        QTest::newRow("lone point") << "Rent" << "." << CashMessages::expenseAmountInvalid();
        QTest::newRow("two points") << "Rent" << "1.2.3" << CashMessages::expenseAmountInvalid();
    }
    void formRefusals() {
        QFETCH(QString, title);
        QFETCH(QString, amount);
        QFETCH(QString, message);
        ExpenseScreen screen(_scope->service(), nullptr);
        // Starts as false, so the check after the hook also fails if the form was never opened.
        // Visibility is read inside the hook, right after Save, while the form is sure to exist.
        bool stillOpen = false;
        screen.setFormHookForTesting([&](ExpenseForm& f) {
            fill(title, amount, "cash")(f);
            stillOpen = f.isVisible();
        });
        screen.openNewExpense();
        QVERIFY(stillOpen);
        QCOMPARE(SnackBar::lastMessage(), message);
        QCOMPARE(count("SELECT COUNT(*) FROM expenses"), 0);
    }

    // A cash expense: one expense row with the Arabic notes and one cash row.
    void cashExpenseIsSaved() {
        ExpenseScreen screen(_scope->service(), nullptr);
        // The spaces around the title are trimmed and the comma is taken as a decimal separator,
        // so "12,5" is stored as 12.5.
        screen.setFormHookForTesting(fill(" Rent ", "12,5", "cash"));
        screen.openNewExpense();
        QCOMPARE(SnackBar::lastMessage(), AppLocalizations::expPaymentsSaveOk());
        QSqlDatabase db = _scope->db();
        const auto row = Sql::row(db, "SELECT title, amount, notes FROM expenses");
        QVERIFY(row);
        QCOMPARE(row->value("title").toString(), QString("Rent"));
        QCOMPARE(row->value("amount").toDouble(), 12.5);
        // The payment method is kept as text within the notes, in the language in use at the time
        // of saving, which is Arabic here.
        QCOMPARE(row->value("notes").toString(), QString("طريقة الدفع: نقدي"));
        QCOMPARE(count("SELECT COUNT(*) FROM cashTransactions WHERE referenceType = 'expense' AND amount = 12.5"), 1);
        // The test asks for no reload: the screen starts one itself after a save, and the new
        // count shows once it has settled.
        EXPENSE_SCREEN_SETTLED(screen);
        QCOMPARE(screen.allCount(), qint64(1));
    }

    // Each method asks its capture; leaving it saves nothing. Under its rule
    // the method writes or skips the cash row, and always its own movement.
    void captureByMethod_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("ruleOn");
        QTest::newRow("card off") << "card" << false;
        QTest::newRow("card on") << "card" << true;
        QTest::newRow("wallet on") << "wallet" << true;
        QTest::newRow("bank off") << "bank_acc" << false;
        QTest::newRow("cheque on") << "check" << true;
    }
    void captureByMethod() {
        QFETCH(QString, method);
        QFETCH(bool, ruleOn);
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        // Three accounts of 500 each make the 1500 from which the drop is worked out below.
        const QString bank = _scope->addBank("Bank A", 500);
        const QString card = _scope->addCard("Card A", 500);
        const QString wallet = _scope->addWallet("Wallet A", 500);
        // The four flags get the same value, so the test needs no table of which flag belongs to
        // which method. The check of recordsCash below then shows that the screen has picked up
        // the stored rule.
        StoreUiPreferences::Changes ch;
        ch.postBankAccountPaymentsToCashBox = ruleOn;
        ch.postBankPaymentsToCashBox = ruleOn;
        ch.postWalletPaymentsToCashBox = ruleOn;
        ch.postCheckPaymentsToCashBox = ruleOn;
        _scope->service().context().storeSettings().patchPreferences(
            [&](const StoreUiPreferences& p) { return p.copyWith(ch); });
        ExpenseScreen screen(_scope->service(), nullptr);
        QCOMPARE(ExpensePaymentMethod::recordsCash(method, screen.shownPreferences()), ruleOn);
        int asked = 0;
        bool give = false;
        // An empty result means the capture was left. It is also returned when the method, title
        // or amount is not the one typed into the form, so a wrong argument shows up below as a
        // missing expense.
        screen.setCapturerForTesting([&](const QString& m, const QString& title, double amount)
                                         -> std::optional<ExpenseScreen::Capture> {
            ++asked;
            if (m != method || title != "Fuel" || amount != 40 || !give) {
                return std::nullopt;
            }
            ExpenseScreen::Capture c;
            if (m == "check") {
                c.cheque = _scope->draft("C-77", 40, bank);
            } else {
                FinanceInstrumentPick p;
                // Of the methods that get here, "card" and "wallet" take their own account, and
                // what is left, "bank_acc", takes the bank. The cheque names its bank in its
                // draft.
                p.accountId = m == "card" ? card : m == "wallet" ? wallet : bank;
                p.referenceNumber = QStringLiteral("R-1");
                p.notes = QStringLiteral(" paid at pump ");
                c.pick = p;
            }
            return c;
        });
        screen.setFormHookForTesting(fill("Fuel", "40", method));
        screen.openNewExpense();
        // The first save meets a capturer that gives nothing: it was asked exactly once, and no
        // expense was written before its answer.
        QCOMPARE(asked, 1);
        QCOMPARE(count("SELECT COUNT(*) FROM expenses"), 0);
        give = true;
        screen.setFormHookForTesting(fill("Fuel", "40", method));
        screen.openNewExpense();
        QCOMPARE(count("SELECT COUNT(*) FROM expenses"), 1);
        // The rule decides only on the cash row: "card on" expects one and "card off" none, while
        // the expense itself is recorded in both cases.
        QCOMPARE(count("SELECT COUNT(*) FROM cashTransactions WHERE referenceType = 'expense'"), ruleOn ? 1 : 0);
        BankingService& b = _scope->banking();
        // The sum shows how much left the accounts, whichever one was charged: a card payment
        // gives 1500 - 500 - 460 - 500 = 40. A cheque moves no balance when it is written, so its
        // drop is 0 and a cheque row is expected instead.
        const double drop = 1500 - b.bankBalance(bank) - b.cardBalance(card) - b.walletBalance(wallet);
        QCOMPARE(drop, method == "check" ? 0.0 : 40.0);
        QCOMPARE(count("SELECT COUNT(*) FROM cheques WHERE invoiceKind = 'expense'"), method == "check" ? 1 : 0);
        QSqlDatabase db = _scope->db();
        const QString notes = Sql::scalar(db, "SELECT notes FROM expenses")->toString();
        const QString label = ExpensePaymentMethod::label(method);
        // The pick's own notes follow the label after a dash, trimmed of the spaces they were
        // given with. The cheque's capture brings no such notes, so the text ends with the label.
        QCOMPARE(notes, method == "check" ? "Payment method: " + label : "Payment method: " + label + " — paid at pump");
        // Reads the method back out of the stored text. Should no method be recognised, "none"
        // makes the comparison fail with a readable value.
        QCOMPARE(ExpensePaymentMethod::fromNotes(notes).value_or("none"), method);
    }

    // The real capture of each method opens over the form without a loop of
    // its own: Save returns with it open and stays disabled; a cancel keeps
    // the form and records nothing; a confirmed capture records once; and a
    // screen closed under an open capture takes it along and records nothing.
    void captureOpensOverTheForm_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("capture");
        QTest::newRow("card") << "card" << "instrumentCaptureDialog";
        QTest::newRow("wallet") << "wallet" << "instrumentCaptureDialog";
        QTest::newRow("bank") << "bank_acc" << "instrumentCaptureDialog";
        QTest::newRow("cheque") << "check" << "chequeCaptureDialog";
    }
    void captureOpensOverTheForm() {
        QFETCH(QString, method);
        QFETCH(QString, capture);
        // One account of each kind lets the test confirm a capture without choosing an account
        // first.
        _scope->addBank("Bank A", 500);
        _scope->addCard("Card A", 500);
        _scope->addWallet("Wallet A", 500);
        // Held by pointer, so the test can destroy the screen halfway through, while a capture is
        // open.
        auto screen = std::make_unique<ExpenseScreen>(_scope->service(), nullptr);
        screen->show();
        EXPENSE_SCREEN_SETTLED(*screen);
        // Opens a new form, fills it and presses Save, then returns the capture now open on top.
        // The result is null when there is no form or when the active modal window is not the
        // capture expected for the method. That it returns at all shows Save does not wait for the
        // dialog to close.
        const auto pressSave = [&]() -> QDialog* {
            screen->openNewExpense();
            ExpenseForm* form = screen->form();
            if (!form) {
                return nullptr;
            }
            form->setTitleText("Fuel");
            form->setAmountText("40");
            form->chooseMethod(method);
            form->pressSave();
            auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            return open && open->objectName() == capture ? open : nullptr;
        };
        // A guarded pointer turns null when the dialog is deleted, which is how the test later
        // tells a deleted dialog from one that is merely hidden.
        QPointer<QDialog> dialog = pressSave();
        QVERIFY(dialog);
        QPointer<ExpenseForm> form = screen->form();
        // Window modality blocks the form and the windows above it, not the whole application.
        // With the form as its parent, the capture is also destroyed together with it.
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        QCOMPARE(dialog->parentWidget(), static_cast<QWidget*>(form.data()));
        QVERIFY(!form->saveEnabled());
        dialog->reject();
        // Waits with the event loop running, because a dialog may be deleted only after reject()
        // has returned.
        QTRY_VERIFY(!dialog);
        QVERIFY(form && form->isVisible());
        QVERIFY(form->saveEnabled());
        QCOMPARE(count("SELECT COUNT(*) FROM expenses"), 0);

        // The same form is saved again without retyping, so this also shows that leaving the
        // capture kept the title, amount and method.
        form->pressSave();
        dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog && dialog->objectName() == capture);
        // A cheque needs its number before it can be saved, while an instrument capture can be
        // confirmed as it opened. The static cast in the other branch rests on the object name
        // checked just above.
        if (auto* cheque = qobject_cast<ChequeCaptureDialog*>(dialog)) {
            cheque->setNumberText("C-40");
            cheque->save();
        } else {
            static_cast<InstrumentCaptureDialog*>(dialog.data())->confirm();
        }
        // A recorded expense closes and deletes the form, unlike the cancelled capture before it.
        QTRY_VERIFY(!form);
        QCOMPARE(count("SELECT COUNT(*) FROM expenses"), 1);

        dialog = pressSave();
        QVERIFY(dialog);
        // The dialog has to be gone as soon as the screen's destructor returns, so the next check
        // does not wait. A modal window left behind would go on blocking input.
        screen.reset();
        QVERIFY(!dialog);
        QCOMPARE(count("SELECT COUNT(*) FROM expenses"), 1);
        QVERIFY(!QApplication::activeModalWidget());
    }

    // A save whose instrument fails records nothing and keeps the form; Save
    // is disabled while it works, so a second press records nothing twice,
    // and the retry after the failure records once.
    void failedSaveKeepsFormAndNeverRecordsTwice() {
        const QString bank = _scope->addBank("Bank A", 500);
        ExpenseScreen screen(_scope->service(), nullptr);
        // brokenCheque makes the first attempt fail and the retry succeed. enabledDuringSave
        // starts as true, so the test also fails if the capturer never ran.
        bool brokenCheque = true;
        bool enabledDuringSave = true;
        screen.setCapturerForTesting([&](const QString&, const QString&, double) -> std::optional<ExpenseScreen::Capture> {
            enabledDuringSave = screen.form()->saveEnabled();
            // The capturer runs in the middle of a save, which makes it the place to press again.
            // A press that got through would start a second save inside the first and come back
            // here.
            screen.form()->pressSave(); // a second press while the first works
            ExpenseScreen::Capture c;
            if (!brokenCheque) {
                c.cheque = _scope->draft("C-9", 60, bank);
            } else {
                c.pick = FinanceInstrumentPick{}; // no cheque: the banking side refuses
            }
            return c;
        });
        bool openAfterFailure = false;
        // Both attempts use one form. fill() makes the failing press, then the hook finds the form
        // open with Save enabled, mends the cheque and presses again without typing anything.
        screen.setFormHookForTesting([&](ExpenseForm& f) {
            fill("Supplies", "60", "check")(f);
            openAfterFailure = f.isVisible();
            QVERIFY(f.saveEnabled());
            brokenCheque = false;
            f.pressSave();
        });
        screen.openNewExpense();
        QVERIFY(openAfterFailure);
        QVERIFY(!enabledDuringSave);
        // Save was pressed four times, twice by the hook and twice from inside the capturer, and
        // one expense with one cheque is the whole result.
        QCOMPARE(count("SELECT COUNT(*) FROM expenses"), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM cheques"), 1);
        QCOMPARE(SnackBar::lastMessage(), AppLocalizations::expPaymentsSaveOk());
    }

    // Follows one cash expense through a rename, a declined cancel, a confirmed cancel and a
    // second cancel of the same row.
    void renameAndCancel() {
        ExpenseScreen screen(_scope->service(), nullptr);
        screen.setFormHookForTesting(fill("Rent", "90", "cash"));
        screen.openNewExpense();
        EXPENSE_SCREEN_SETTLED(screen);
        // A copy taken before the rename, so it still carries the title "Rent". The later calls
        // pass it on with its old title, and it remains usable after the expense is gone.
        const ExpenseRow row = screen.recentRows().front();
        screen.setFormHookForTesting([](ExpenseForm& f) {
            // Shows that the form was opened on an existing expense. Only the title is changed, so
            // the amount of 90 must come through the save untouched, and the cash row's
            // description must follow the new title.
            QVERIFY(f.editing());
            f.setTitleText("Shop rent");
            f.pressSave();
        });
        screen.openEditExpense(row);
        QCOMPARE(count("SELECT COUNT(*) FROM expenses WHERE title = 'Shop rent' AND amount = 90"), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM cashTransactions WHERE description = 'Shop rent'"), 1);
        QString asked;
        // Keeps the question but does not call the function it is given, as when a user declines,
        // so the expense must remain.
        screen.setConfirmForTesting([&](const QString& body, const std::function<void()>&) { asked = body; });
        screen.cancelExpense(row);
        QCOMPARE(count("SELECT COUNT(*) FROM expenses"), 1);
        // The search is case-sensitive and "Shop rent" has a small r, so the question must name
        // the title of the row handed in.
        QVERIFY(asked.contains("Rent"));
        screen.setConfirmForTesting([](const QString&, const std::function<void()>& yes) { yes(); });
        screen.cancelExpense(row);
        QCOMPARE(SnackBar::lastMessage(), AppLocalizations::expenseCancelled());
        QCOMPARE(count("SELECT COUNT(*) FROM expenses"), 0);
        // Cancelling removes the cash row together with the expense; it does not add an opposite
        // one.
        QCOMPARE(count("SELECT COUNT(*) FROM cashTransactions"), 0);
        // Cancelled meanwhile from elsewhere.
        screen.cancelExpense(row);
        // The copied row still names an expense that no longer exists. This is answered with the
        // "not found" message, and the list is empty after loading.
        QCOMPARE(SnackBar::lastMessage(), AppLocalizationsHome::cancelListNotFound());
        EXPENSE_SCREEN_SETTLED(screen);
        QVERIFY(screen.recentRows().empty());
    }

    // A cancel whose reversal fails says so and cancels nothing.
    void failedReversalIsShown() {
        ExpenseScreen screen(_scope->service(), nullptr);
        screen.setFormHookForTesting(fill("Rent", "90", "cash"));
        screen.openNewExpense();
        EXPENSE_SCREEN_SETTLED(screen);
        // Set after the expense is saved, so only the cancel meets it. The voider is called even
        // though this expense was paid in cash.
        _scope->service().cash().expenses().setInstrumentVoider(
            [](const QString&) { throw ServiceException("the bank side could not be reversed"); });
        screen.setConfirmForTesting([](const QString&, const std::function<void()>& yes) { yes(); });
        screen.cancelExpense(screen.recentRows().front());
        // The exception's text reaches the user unchanged. Both the expense and its cash row are
        // still there, so a failed reversal undoes the cancel as a whole.
        QCOMPARE(SnackBar::lastMessage(), QString("the bank side could not be reversed"));
        QCOMPARE(count("SELECT COUNT(*) FROM expenses"), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM cashTransactions"), 1);
    }

    // Edit, cancel, add and the rule switch are each refused with a message of their own, and
    // nothing stored changes.
    void refusalsWithoutTheRight() {
        ExpenseTestRows::store(*_scope, "Rent", 10, kNow);
        ExpenseScreen screen(_scope->service(), nullptr);
        EXPENSE_SCREEN_SETTLED(screen);
        // The session changes only after the screen has loaded, so there is a row on show to try
        // the edit and the cancel on.
        _scope->service().context().setSession(AppUserSession{BankingTestScope::kOrg, BankingTestScope::kBranch,
                                                              "user-1", "distributor", "distributor"});
        screen.openEditExpense(screen.recentRows().front());
        QCOMPARE(SnackBar::lastMessage(), CashMessages::expenseEditRefused());
        screen.cancelExpense(screen.recentRows().front());
        QCOMPARE(SnackBar::lastMessage(), CashMessages::expenseCancelRefused());
        // Counts how often the instrument is asked for. It must stay at 0: the right is checked
        // first, so nobody picks a wallet for an expense that would then be refused.
        int captures = 0;
        screen.setCapturerForTesting([&](const QString&, const QString&, double) {
            ++captures;
            return std::optional<ExpenseScreen::Capture>();
        });
        screen.setFormHookForTesting(fill("Fuel", "5", "wallet"));
        screen.openNewExpense();
        QCOMPARE(SnackBar::lastMessage(), CashMessages::expenseAddRefused());
        QCOMPARE(captures, 0);
        screen.toggleRule("card");
        QCOMPARE(SnackBar::lastMessage(), AppLocalizations::expenseRuleRefused());
        // The flag was on before the refused switch and has to stay on. The one expense counted
        // next is the row stored at the start.
        QVERIFY(screen.shownPreferences().postBankPaymentsToCashBox());
        QCOMPARE(count("SELECT COUNT(*) FROM expenses"), 1);
    }

    // A switch changes only its flag in the stored file; the cash rule
    // cannot be switched off.
    void rulesAreStored() {
        ExpenseScreen screen(_scope->service(), nullptr);
        // Each call flips one flag from its starting value: the cheque rule goes from off to on
        // and the wallet rule from on to off. The bank rule is not touched and stays on.
        screen.toggleRule("check");
        screen.toggleRule("wallet");
        screen.toggleRule("cash");
        // Read through a settings store of its own, so the values come from what was written and
        // not from what the screen holds in memory.
        const StoreUiPreferences stored = StoreSettingsStore().loadStoreUiPreferences();
        QVERIFY(stored.postCheckPaymentsToCashBox());
        QVERIFY(!stored.postWalletPaymentsToCashBox());
        QVERIFY(stored.postBankPaymentsToCashBox());
        QVERIFY(ExpensePaymentMethod::recordsCash("cash", screen.shownPreferences()));
        QVERIFY(screen.shownPreferences().postCheckPaymentsToCashBox());
    }

    // A load overtaken by a newer one is never shown; a failed load keeps
    // the previous figures and shows its error with a retry.
    void supersededAndFailedLoads() {
        ExpenseTestRows::store(*_scope, "Rent", 10, kNow);
        ExpenseScreen screen(_scope->service(), nullptr);
        EXPENSE_SCREEN_SETTLED(screen);
        // Taken as a base, so the check below does not depend on how many loads were applied while
        // the screen opened.
        const int applied = screen.appliedLoads();
        bool once = true;
        // Runs when a load has read its rows but not yet shown them. The first call adds an
        // expense and starts a newer load, which leaves the older result out of date. The newer
        // load runs the hook as well, and without the flag it would start another one each time.
        screen.setAfterReadHook([&] {
            if (once) {
                once = false;
                ExpenseTestRows::store(*_scope, "Fuel", 5, kNow);
                screen.reload();
            }
        });
        screen.reload();
        EXPENSE_SCREEN_SETTLED(screen);
        // Two loads were started but only one was applied. Its total of 15 is 10 + 5, which the
        // older load, having read before the 5 was stored, could not show.
        QCOMPARE(screen.appliedLoads(), applied + 1);
        QCOMPARE(screen.periodTotal(ExpenseScreen::Period::All), 15.0);
        screen.setAfterReadHook({});
        QSqlDatabase db = _scope->db();
        // With the table renamed the next read fails inside SQLite itself. The total must stay at
        // 15 and not fall to zero, and once the name is back a good load has to clear the error.
        Sql::exec(db, "ALTER TABLE expenses RENAME TO expenses_away");
        screen.reload();
        EXPENSE_SCREEN_SETTLED(screen);
        QVERIFY(!screen.errorText().isEmpty());
        QCOMPARE(screen.periodTotal(ExpenseScreen::Period::All), 15.0);
        Sql::exec(db, "ALTER TABLE expenses_away RENAME TO expenses");
        screen.reload();
        EXPENSE_SCREEN_SETTLED(screen);
        QVERIFY(screen.errorText().isEmpty());
    }

    // A recent tile's day and the form's date row: "yyyy-MM-dd" with Western
    // digits as one unit, in both languages.
    void shownDays_data() {
        QTest::addColumn<bool>("english");
        QTest::newRow("arabic") << false;
        QTest::newRow("english") << true;
    }
    void shownDays() {
        QFETCH(bool, english);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        // A day and a month of one digit show that both are padded with a zero.
        ExpenseTestRows::store(*_scope, "Rent", 100, QDateTime(QDate(2026, 3, 9), QTime(8, 30)));
        ExpenseScreen screen(_scope->service(), nullptr);
        screen.show();
        EXPENSE_SCREEN_SETTLED(screen);
        const QString tileDay = screen.findChild<QLabel*>(QStringLiteral("expenseTileDay"))->text();
        screen.openNewExpense();
        QTRY_VERIFY(screen.form());
        const QString formDate = screen.form()->findChild<QPushButton*>(QStringLiteral("expenseFormDate"))->text();
        // Both texts were read in the language of the row, while the expected label is built after
        // this switch. The form's date label must therefore read the same in both languages.
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        // The isolate marks keep the date as one left-to-right unit. Without them, right-to-left
        // text around it could put the groups between the hyphens in another order.
        const QString I(BidiText::kLeftToRightIsolate);
        const QString P(BidiText::kPopDirectionalIsolate);
        QCOMPARE(tileDay, I + QStringLiteral("2026-03-09") + P);
        QCOMPARE(formDate, AppLocalizations::expenseFormDateLabel() + QStringLiteral(": ") + I + QStringLiteral("2026-03-18") + P);
    }

    // The screen, its form and the reports fit 1600 × 1000 and 1024 × 700 in
    // both languages: every card and tile lies inside the window, laid out
    // right to left. Pictures are kept when RUZIDOV_SCREENSHOT_DIR is set.
    void fitsBothSizesInBothLanguages_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QSize>("size");
        QTest::newRow("ar 1600") << false << QSize(1600, 1000);
        QTest::newRow("ar 1024") << false << QSize(1024, 700);
        QTest::newRow("en 1600") << true << QSize(1600, 1000);
        QTest::newRow("en 1024") << true << QSize(1024, 700);
    }
    void fitsBothSizesInBothLanguages() {
        QFETCH(bool, english);
        QFETCH(QSize, size);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        // The rows cover the four methods that compose notes in the row's language and one without
        // notes, spread over 40 days, so the tiles and reports have varied content to lay out.
        ExpenseTestRows::store(*_scope, "إيجار المحل", 2500, kNow.addSecs(-600));
        ExpenseTestRows::store(*_scope, "كهرباء", 340.75, kNow.addDays(-2), ExpensePaymentMethod::composeNotes("card", english, "فاتورة مارس"));
        ExpenseTestRows::store(*_scope, "Fuel", 120, kNow.addDays(-9), ExpensePaymentMethod::composeNotes("wallet", english));
        ExpenseTestRows::store(*_scope, "صيانة", 80, kNow.addDays(-20), ExpensePaymentMethod::composeNotes("check", english));
        ExpenseTestRows::store(*_scope, "رواتب", 9000, kNow.addDays(-40), ExpensePaymentMethod::composeNotes("bank_acc", english));
        QWidget host;
        host.resize(size);
        host.show();
        ExpenseScreen screen(_scope->service(), &host);
        screen.resize(size);
        screen.show();
        EXPENSE_SCREEN_SETTLED(screen);
        QCoreApplication::processEvents();
        QCOMPARE(screen.layoutDirection(), Qt::RightToLeft);
        // Positions are mapped to the screen's own coordinates, since a button's geometry is
        // relative to its direct parent. Hidden buttons are passed over, as they may not have been
        // laid out.
        for (QPushButton* b : screen.findChildren<QPushButton*>()) {
            if (!b->isVisible()) {
                continue;
            }
            const QRect r(b->mapTo(&screen, QPoint(0, 0)), b->size());
            QVERIFY2(r.left() >= 0 && r.right() <= screen.width(), qPrintable(b->objectName() + " " + b->text()));
        }
        const QString dir = qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR");
        const QString tag = QStringLiteral("%1_%2").arg(english ? "en" : "ar").arg(size.width());
        if (!dir.isEmpty()) {
            screen.grab().save(QStringLiteral("%1/expense_screen_%2.png").arg(dir, tag));
        }
        screen.setFormHookForTesting([&](ExpenseForm& f) {
            f.setTitleText("إيجار");
            f.setAmountText("150");
            f.chooseMethod("card");
            QCoreApplication::processEvents();
            // The form is only filled here and not saved, so the reports below see just the five
            // stored expenses. Its width limit holds at both window sizes.
            QVERIFY(f.width() <= 460);
            if (!dir.isEmpty()) {
                f.grab().save(QStringLiteral("%1/expense_form_%2.png").arg(dir, tag));
            }
        });
        screen.openNewExpense();
        ExpenseSmartReportDialog report(_scope->service(), ExpenseSmartReport::Kind::ByAccount, screen.money(), &host);
        report.show();
        report.start();
        QTRY_VERIFY_WITH_TIMEOUT(!report.loading(), 20000);
        QCoreApplication::processEvents();
        // The screen stays right to left in English too, but the report takes the direction of the
        // language.
        QCOMPARE(report.layoutDirection(), english ? Qt::LeftToRight : Qt::RightToLeft);
        QVERIFY(report.width() <= size.width() && report.height() <= size.height());
        if (!dir.isEmpty()) {
            report.grab().save(QStringLiteral("%1/expense_report_%2.png").arg(dir, tag));
        }
        // Opens the first line of the report, which loads again, so a second wait is needed before
        // the picture.
        report.openLine(0);
        QTRY_VERIFY_WITH_TIMEOUT(!report.loading(), 20000);
        QCoreApplication::processEvents();
        if (!dir.isEmpty()) {
            report.grab().save(QStringLiteral("%1/expense_report_account_%2.png").arg(dir, tag));
        }
        // The range is wide enough to take in the five expenses, so the picker has several titles
        // to offer.
        ExpenseAccountPickDialog picker(_scope->service().cash().expenses().expensesGroupedByTitleBetween(
                                            QDate(2020, 1, 1), QDate(2026, 12, 31)),
                                        screen.money(), "Fuel", &host);
        picker.show();
        QCoreApplication::processEvents();
        QVERIFY(picker.width() <= 460);
        if (!dir.isEmpty()) {
            picker.grab().save(QStringLiteral("%1/expense_picker_%2.png").arg(dir, tag));
        }
    }

    // Switched to English while open, every text of the screen that has an
    // English wording reads it (the window, the toolbar, the headings), none
    // keeps its Arabic; switched back, Arabic again.
    void followsALanguageChange() {
        ExpenseTestRows::store(*_scope, "Rent", 250, kNow.addSecs(-600));
        ExpenseScreen screen(_scope->service(), nullptr);
        EXPENSE_SCREEN_SETTLED(screen);
        // Collects what a user can read or have read out. Tooltips and accessible names are
        // included, so a button without a visible text is covered as well.
        const auto shown = [&screen] {
            QStringList texts{screen.windowTitle()};
            for (QLabel* l : screen.findChildren<QLabel*>()) {
                texts << l->text();
            }
            for (QAbstractButton* b : screen.findChildren<QAbstractButton*>()) {
                texts << b->text() << b->toolTip() << b->accessibleName();
            }
            return texts;
        };
        using L = AppLocalizations;
        // A function and not a fixed list, because each wording is looked up in the language in
        // use at the moment of the call. The Arabic list has to be taken before the switch.
        const auto expected = [] {
            return QStringList{L::expenseScreenTitle(),        L::expenseShortcutLog(),
                               L::expenseShortcutByAccount(), L::expenseShortcutForAccount(),
                               L::expenseRulesHeading(),       L::close()};
        };
        const QStringList arabic = expected();
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        const QStringList english = shown();
        const QStringList englishTexts = expected();
        // The English texts are already copied, so the language can go back before the checks. A
        // check that fails then leaves the process in Arabic.
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        for (qsizetype i = 0; i < englishTexts.size(); ++i) {
            // Were a wording the same in both languages, the next two checks would contradict each
            // other: one wants the text on the screen and the other wants it gone.
            QVERIFY2(englishTexts[i] != arabic[i], qPrintable(arabic[i]));
            QVERIFY2(english.contains(englishTexts[i]), qPrintable(englishTexts[i] + " in " + english.join(" | ")));
            QVERIFY2(!english.contains(arabic[i]), qPrintable(arabic[i] + " in " + english.join(" | ")));
        }
        const QStringList back = shown();
        for (const QString& text : arabic) {
            QVERIFY2(back.contains(text), qPrintable(text + " in " + back.join(" | ")));
        }
    }

    // Ranges start at the midnight that opens the first day and end at the midnight after the
    // last, which is outside the range. For 18 March the week is the 12th at 00:00 up to the 19th
    // at 00:00, seven whole days. The empty dates are for the custom bounds, which the other
    // periods do without.
    void periodRangesInCalendarDays() {
        const QDate today(2026, 3, 18);
        const auto week = ExpenseScreen::periodRange(ExpenseScreen::Period::Week, today, {}, {});
        QCOMPARE(week.first, QDateTime(QDate(2026, 3, 12), QTime(0, 0)));
        QCOMPARE(week.second, QDateTime(QDate(2026, 3, 19), QTime(0, 0)));
        const auto all = ExpenseScreen::periodRange(ExpenseScreen::Period::All, today, {}, {});
        // The overall period has a fixed start, which is why an expense of 31 December 2019 is not
        // counted in the figures.
        QCOMPARE(all.first, QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
        const auto custom =
            ExpenseScreen::periodRange(ExpenseScreen::Period::Custom, today, QDate(2026, 3, 1), QDate(2026, 3, 5));
        // The chosen last day counts in full: with 5 March as the end, an expense at 23:59 that
        // day is still inside.
        QCOMPARE(custom.second, QDateTime(QDate(2026, 3, 6), QTime(0, 0)));
    }
};

QTEST_MAIN(TestExpenseScreen)
#include "tst_expense_screen.moc"
