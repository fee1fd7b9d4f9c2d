// The cash screen on a real database file: the balance beside the net
// cashbox and the period cards, edit and cancel only on manual rows, the
// movement form's refusals, the cash-box rules written over the stored
// file, superseded and failed loads, and weeks counted in calendar days.
#include "cash/cash_book.h"
#include "cash/cash_service.h"
#include "cash/ui/cash_screen.h"
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"
#include "home/home_figures_service.h"
#include "settings/store_settings_store.h"
#include "storage/sql.h"
#include "support/catalog_test_scope.h"
#include "ui_kit/snack_bar.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <time.h>

namespace {
const QDateTime kNow(QDate(2026, 3, 18), QTime(12, 0));

void cashScreenRow(CatalogTestScope& scope, const QString& type, double amount, const QString& reference,
                   const QDateTime& when) {
    QSqlDatabase db = scope.db();
    Sql::exec(db,
              "INSERT INTO cashTransactions (id, organizationId, branchId, transactionType, amount, description, "
              "referenceType, referenceId, transactionDate, createdBy) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
              {UuidText::v4(), CatalogTestScope::kOrg, CatalogTestScope::kBranch, type, amount, reference,
               reference, UuidText::v4(), LocalTimestamp::format(when), "user-1"});
}
void settle(CashScreen& screen) {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
    }
    Q_UNUSED(screen);
}
} // namespace

class TestCashScreen : public QObject {
    Q_OBJECT
    std::unique_ptr<CatalogTestScope> _scope;

private slots:
    void initTestCase() {
        // A zone with a clock change in the week checked below.
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }
    void init() {
        _scope = std::make_unique<CatalogTestScope>();
        QDateTime t = kNow;
        LocalTimestamp::setClockForTesting([t]() mutable {
            t = t.addMSecs(1);
            return t;
        });
    }
    void cleanup() {
        LocalTimestamp::resetClock();
        _scope.reset();
    }

    // The balance is the whole book, a movement dated after today included;
    // the cards, the count and the recent list stop at today's end.
    void figuresAndRowButtons() {
        cashScreenRow(*_scope, "in", 100, "sale", kNow.addSecs(-3600));
        cashScreenRow(*_scope, "out", 30, "manual", kNow.addDays(-3));
        cashScreenRow(*_scope, "in", 50, "manual", kNow.addDays(2));
        cashScreenRow(*_scope, "in", 5, "expense", QDateTime(QDate(2026, 2, 27), QTime(9, 0)));
        CashScreen screen(_scope->service(), std::nullopt, nullptr);
        settle(screen);
        QCOMPARE(screen.shownBalance(), 125.0);
        HomeFiguresService home(_scope->service());
        QCOMPARE(screen.shownBalance(), home.kpiSummary().cashBalance);
        QCOMPARE(screen.shownNetCashbox(), home.kpiSummary().net());
        QCOMPARE(screen.periodNet(CashScreen::Period::Today), 100.0);
        QCOMPARE(screen.periodNet(CashScreen::Period::Week), 70.0);
        QCOMPARE(screen.periodNet(CashScreen::Period::Month), 70.0);
        QCOMPARE(screen.recentRows().size(), size_t(3));
        // Only the manual row carries edit and cancel.
        QCOMPARE(screen.findChildren<QPushButton*>("cashEditRow").size(), 1);
        QCOMPARE(screen.findChildren<QPushButton*>("cashCancelRow").size(), 1);
    }

    void movementFormRefusals_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("saved");
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("two points") << "1.2.3" << false;
        QTest::newRow("valid") << "12.5" << true;
    }
    void movementFormRefusals() {
        QFETCH(QString, amount);
        QFETCH(bool, saved);
        CashScreen screen(_scope->service(), CashScreen::Direction::Withdrawal, nullptr);
        bool stayedOpen = false;
        QTimer::singleShot(50, &screen, [&] {
            CashMovementForm* form = screen.movementForm();
            QVERIFY(form);
            form->amountField()->setText(amount);
            form->saveButton()->click();
            stayedOpen = form->isVisible();
            if (stayedOpen) {
                form->reject();
            }
        });
        settle(screen);
        QTRY_VERIFY(!screen.movementForm());
        QCOMPARE(stayedOpen, !saved);
        QCOMPARE(_scope->count("SELECT COUNT(*) FROM cashTransactions"), saved ? 1 : 0);
        if (saved) {
            QCOMPARE(_scope->count("SELECT COUNT(*) FROM cashTransactions WHERE transactionType = 'out' AND "
                                   "description = 'حركة صندوق' AND amount = 12.5"),
                     1);
        } else {
            QCOMPARE(SnackBar::lastMessage(), QString("أدخل مبلغًا صحيحًا أكبر من صفر."));
        }
    }

    // A switch flips only its own rule in the file as stored now.
    void ruleSwitchKeepsOtherWriters() {
        CashScreen screen(_scope->service(), std::nullopt, nullptr);
        settle(screen);
        QVERIFY(screen.shownPreferences().postWalletPaymentsToCashBox());
        // Another screen turns the cheque rule on meanwhile.
        StoreSettingsStore().patchStoreUiPreferences(
            [](const StoreUiPreferences& p) { return p.copyWith({.postCheckPaymentsToCashBox = true}); });
        screen.toggleRule("wallet");
        const StoreUiPreferences stored = StoreSettingsStore().loadStoreUiPreferences();
        QVERIFY(!stored.postWalletPaymentsToCashBox());
        QVERIFY(stored.postCheckPaymentsToCashBox());
        QVERIFY(!screen.shownPreferences().postWalletPaymentsToCashBox());

        _scope->signInAs("cashier");
        screen.toggleRule("card");
        QVERIFY(StoreSettingsStore().loadStoreUiPreferences().postBankPaymentsToCashBox());
    }

    // A load overtaken while it reads is not shown; a failed load shows an
    // error line whose retry loads again.
    void supersededAndFailedLoads() {
        cashScreenRow(*_scope, "in", 10, "sale", kNow.addSecs(-60));
        CashScreen screen(_scope->service(), std::nullopt, nullptr);
        settle(screen);
        QCOMPARE(screen.appliedLoads(), 1);
        bool once = true;
        screen.setAfterReadHook([&] {
            if (once) {
                once = false;
                cashScreenRow(*_scope, "in", 7, "sale", kNow.addSecs(-30));
                screen.selectPeriod(CashScreen::Period::Today);
            }
        });
        screen.reload();
        settle(screen);
        QCOMPARE(screen.appliedLoads(), 2);
        QCOMPARE(screen.shownBalance(), 17.0);

        QSqlDatabase db = _scope->db();
        Sql::exec(db, "ALTER TABLE cashTransactions RENAME TO cashTransactionsAside");
        screen.reload();
        settle(screen);
        QVERIFY(!screen.errorText().isEmpty());
        QWidget* retry = screen.findChild<QPushButton*>("cashRetry");
        QVERIFY(retry && retry->isVisibleTo(&screen));
        QCOMPARE(screen.shownBalance(), 17.0);
        Sql::exec(db, "ALTER TABLE cashTransactionsAside RENAME TO cashTransactions");
        static_cast<QPushButton*>(retry)->click();
        settle(screen);
        QVERIFY(screen.errorText().isEmpty());
        QVERIFY(!retry->isVisibleTo(&screen));
    }

    void weeksInCalendarDays_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDateTime>("weekStart");
        QTest::newRow("after spring change") << QDate(2026, 3, 31) << QDateTime(QDate(2026, 3, 25), QTime(0, 0));
        QTest::newRow("after autumn change") << QDate(2026, 10, 27) << QDateTime(QDate(2026, 10, 21), QTime(0, 0));
    }
    void weeksInCalendarDays() {
        QFETCH(QDate, today);
        QFETCH(QDateTime, weekStart);
        const auto [from, to] = CashScreen::periodRange(CashScreen::Period::Week, today, {}, {});
        QCOMPARE(from, weekStart);
        QCOMPARE(to, QDateTime(today.addDays(1), QTime(0, 0)));
    }
};

QTEST_MAIN(TestCashScreen)
#include "tst_cash_screen.moc"
