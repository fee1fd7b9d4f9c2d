// The expense reports and the account picker: presets in calendar months,
// shares, the picker's ranking, the dialog's three kinds with drill-down,
// account changes, the free range, search, superseded loads, and the PDF of
// what is listed.
#include "cash/cash_service.h"
#include "cash/expense_payment_method.h"
#include "cash/expense_service.h"
#include "cash/ui/expense_account_pick_dialog.h"
#include "cash/ui/expense_smart_report.h"
#include "cash/ui/expense_smart_report_dialog.h"
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "storage/sql.h"
#include "support/banking_test_scope.h"
#include "support/expense_test_rows.h"
#include "support/pdf_probe.h"
#include "support/queued_events.h"
#include "ui_kit/background_task.h"
#include "ui_kit/bidi_text.h"

#include <QApplication>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QThreadPool>
#include <QtTest>

namespace {
// The fixed clock that init() hands to BankingTestScope. The default month range, 2026-03-01 to
// 2026-03-18, follows from it, so moving it shifts the expected days and which stored expenses
// fall inside a period.
const QDateTime kNow(QDate(2026, 3, 18), QTime(12, 0));
// Two decimals: 25 reads "25.00" in the report cells, and 2400 reads "2,400.00" in the picker's
// count line.
const FinanceMoneyFormat kMoney(QString(), 2);

// Gives a nested braced list its type. A plain "const auto list = {{...}}" could not be deduced.
std::vector<ExpenseAccountTotal> accounts(std::initializer_list<ExpenseAccountTotal> list) { return list; }
// Joins title and rank, as in "Car:3", so that one list comparison checks which accounts came
// back, their order and their ranks.
QStringList titlesOf(const std::vector<ExpenseAccountPickDialog::Ranked>& r) {
    QStringList out;
    for (const auto& x : r) {
        out << QStringLiteral("%1:%2").arg(x.account.expenseTitle).arg(x.rank);
    }
    return out;
}
// Runs the event loop until the dialog stops loading, for at most 20 seconds. It is a macro
// because a failed QTRY_VERIFY returns from the enclosing function; inside a helper it would leave
// the helper and the test would carry on.
#define REPORT_SETTLED(d) QTRY_VERIFY_WITH_TIMEOUT(!(d).loading(), 20000)
} // namespace

// Qt Test runs init() and cleanup() around each test function and each data row, so no stored
// expense carries over from one case to the next. The dialogs work on the scope's service and must
// not outlive it.
class TestExpenseSmartReport : public QObject {
    Q_OBJECT
    std::unique_ptr<BankingTestScope> _scope;

private slots:
    void init() {
        _scope = std::make_unique<BankingTestScope>(kNow);
        // The language is held in one process-wide instance and most expected texts below are
        // Arabic, so it is set before anything is built.
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
    }
    void cleanup() {
        // cleanup() also runs after a failed check, so englishTexts() cannot leave English behind.
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        _scope.reset();
    }

    // The period column is a plain number that presets() casts to Period, so these rows also pin
    // the enumerators' values: 0 is the month to date, 1 the whole previous month, 2 the year to
    // date and 3 all history.
    void presets_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("period");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::newRow("last month in January") << QDate(2025, 1, 15) << 1 << QDate(2024, 12, 1) << QDate(2024, 12, 31);
        // 31 March has no counterpart in February. The expected range is still the whole of
        // February: up to the 29th in 2024, up to the 28th in the 2026 row.
        QTest::newRow("last month leap") << QDate(2024, 3, 31) << 1 << QDate(2024, 2, 1) << QDate(2024, 2, 29);
        QTest::newRow("last month plain") << QDate(2026, 3, 31) << 1 << QDate(2026, 2, 1) << QDate(2026, 2, 28);
        QTest::newRow("month") << QDate(2026, 3, 18) << 0 << QDate(2026, 3, 1) << QDate(2026, 3, 18);
        QTest::newRow("year") << QDate(2026, 3, 18) << 2 << QDate(2026, 1, 1) << QDate(2026, 3, 18);
        QTest::newRow("all without expenses") << QDate(2026, 3, 18) << 3 << QDate(2016, 1, 1) << QDate(2026, 3, 18);
    }
    void presets() {
        QFETCH(QDate, today);
        QFETCH(int, period);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        // The last argument stays empty, so the row for period 3 gets the fallback start of
        // 2016-01-01. A start at the earliest expense is covered by
        // forAccountStartsOverAllHistory().
        const auto days = ExpenseSmartReport::periodDays(ExpenseSmartReport::Period(period), today, std::nullopt);
        QCOMPARE(days.first, from);
        QCOMPARE(days.second, to);
    }

    void sharesAndNotes() {
        QCOMPARE(ExpenseSmartReport::share(25, 100), QString("25.0%"));
        // A zero total must give 0.0% instead of a division by zero.
        QCOMPARE(ExpenseSmartReport::share(0, 0), QString("0.0%"));
        const QString notes = ExpensePaymentMethod::composeNotes("card", true, "paid online");
        QCOMPARE(ExpenseSmartReport::paymentFromNotes(notes), QString("بطاقة"));
        QCOMPARE(ExpenseSmartReport::notesDisplay(notes), QString("paid online"));
        // Notes that hold nothing but the method prefix show a dash, not the prefix itself.
        QCOMPARE(ExpenseSmartReport::notesDisplay("طريقة الدفع: نقدي"), QString("-"));
        QCOMPARE(ExpenseSmartReport::paymentFromNotes(""), QString("-"));
        const auto content = ExpenseSmartReport::fromGroups(
            {{"Rent", 2, 75}, {"Fuel", 1, 25}}, kMoney);
        // The cells are account, number of expenses, amount and share. The share is taken of the
        // sum of the groups: 25 of 75 + 25 gives 25.0%.
        QCOMPARE(content.lines[1].cells, QStringList({"Fuel", "1", "25.00", "25.0%"}));
        QCOMPARE(content.summaries.size(), 3);
        QCOMPARE(content.summaries[2].value, QString("100.00"));
        const auto zero = ExpenseSmartReport::fromGroups({{"A", 1, 0}, {"B", 1, 0}}, kMoney);
        QCOMPARE(zero.lines[0].cells.last(), QString("0.0%"));
    }

    // Notes read as every report reads them: without the payment-method
    // prefix (an imported expense) there is no method and the notes stay
    // whole, in the report's lines too.
    void notesWithoutThePrefix_data() {
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("payment");
        QTest::addColumn<QString>("shown");
        QTest::newRow("imported reference") << "Ref: 123" << "-" << "Ref: 123";
        QTest::newRow("plain text") << "office chairs" << "-" << "office chairs";
        // The long dash separates method from notes only behind a recognised prefix, so a dash in
        // ordinary text must not split it.
        QTest::newRow("dash in plain text") << "a — b" << "-" << "a — b";
        // The English prefix is recognised while the interface is Arabic, and the method word
        // comes back as stored, untranslated.
        QTest::newRow("english prefix") << "payment method: Cash — fuel" << "Cash" << "fuel";
        QTest::newRow("arabic prefix only") << "طريقة الدفع: نقدي" << "نقدي" << "-";
        QTest::newRow("blank") << "   " << "-" << "-";
    }
    void notesWithoutThePrefix() {
        QFETCH(QString, notes);
        QFETCH(QString, payment);
        QFETCH(QString, shown);
        QCOMPARE(ExpenseSmartReport::paymentFromNotes(notes), payment);
        QCOMPARE(ExpenseSmartReport::notesDisplay(notes), shown);
        ExpenseRow row;
        row.title = QStringLiteral("Rent");
        row.amount = 10;
        row.expenseDate = QStringLiteral("2026-03-10T10:00:00.000");
        row.notes = notes;
        const auto content = ExpenseSmartReport::fromRows({row}, kMoney);
        // Cells 0 to 2 hold the time, account and amount, cells 3 and 4 the method and notes. The
        // row must give the same two texts as the direct calls above.
        QCOMPARE(content.lines[0].cells.at(3), payment);
        QCOMPARE(content.lines[0].cells.at(4), shown);
    }

    // Expected entries read "title:rank", and a lower rank comes first. A typed query gives 0 for
    // an equal title, 1 for a title that begins with it, 2 for one that contains it and 3 for a
    // match by separate words. An empty query gives 9 to the current account and 10 to the others.
    void pickerRanks_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("equal, begins, contains") << "rent" << "" << QStringList{"Rent:0", "Rent deposit:1", "Car rent:2"};
        // No title contains the whole query. "car" matches the title and "1,200" the formatted
        // total of 1200, which gives rank 3.
        QTest::newRow("by words and amount") << "car 1,200" << "" << QStringList{"Car:3"};
        // Behind the current account the order goes by falling total: 1500, 900, 300.
        QTest::newRow("empty query, current first") << "" << "Car" << QStringList{"Car:9", "Rent deposit:10", "Rent:10", "Car rent:10"};
        QTest::newRow("nothing") << "zzz" << "" << QStringList{};
    }
    void pickerRanks() {
        QFETCH(QString, query);
        QFETCH(QString, current);
        QFETCH(QStringList, expected);
        const auto list = accounts({{"Rent", 3, 900}, {"Rent deposit", 1, 1500}, {"Car rent", 2, 300}, {"Car", 1, 1200}});
        auto ranked = ExpenseAccountPickDialog::ranked(list, query, current, kMoney);
        QStringList got = titlesOf(ranked);
        if (query == "car 1,200") {
            // This row checks Car alone. The colon right after the name keeps "Car rent:..." out
            // of the filtered list.
            got = got.filter("Car:");
        }
        QCOMPARE(got, expected);
        // Case and surrounding blanks in the stored title are ignored, so this still counts as
        // equal.
        QCOMPARE(ExpenseAccountPickDialog::ranked(accounts({{"  RENT  ", 1, 1}}), "rent", "", kMoney)[0].rank, 0);
        QCOMPARE(ExpenseAccountPickDialog::tintFor("Rent"), ExpenseAccountPickDialog::tintFor("Rent"));
    }

    void pickerDialog() {
        const auto list = accounts({{"Rent", 3, 900}, {"Fuel", 1, 1500}});
        ExpenseAccountPickDialog d(list, kMoney, "Rent", nullptr);
        QCOMPARE(d.shown().front().account.expenseTitle, QString("Rent"));
        // The line counts the accounts shown and adds up their totals: 900 + 1500 = 2,400.00.
        QCOMPARE(d.countLine(), QString("2 ظاهر · ") + BidiText::amountUnit(QStringLiteral("2,400.00")));
        d.setSearchText("zzz");
        QVERIFY(!d.selectFirstEnabled());
        // Choosing with nothing listed must leave the choice empty; the next search then picks
        // Fuel normally.
        d.chooseFirst();
        QVERIFY(!d.chosen());
        d.setSearchText("fu");
        d.chooseFirst();
        QCOMPARE(d.chosen().value_or(""), QString("Fuel"));
        QCOMPARE(AppLocalizations::expensePickEntriesOne(1), QString("1 قيد"));
    }

    // The log lists the period's expenses with their method and notes; the
    // by-account report opens an account's expenses, keeping the days.
    void logByAccountAndDrillDown() {
        ExpenseTestRows::store(*_scope, "Rent", 300, QDateTime(QDate(2026, 3, 2), QTime(9, 0)),
                      ExpensePaymentMethod::composeNotes("card", true, "online"));
        ExpenseTestRows::store(*_scope, "Rent", 100, QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
        ExpenseTestRows::store(*_scope, "Fuel", 100, QDateTime(QDate(2026, 3, 11), QTime(9, 0)));
        // February lies outside the default month, so this 999 must stay out of the lines and of
        // the 500.00 total checked below.
        ExpenseTestRows::store(*_scope, "Fuel", 999, QDateTime(QDate(2026, 2, 11), QTime(9, 0)));
        ExpenseSmartReportDialog log(_scope->service(), ExpenseSmartReport::Kind::Log, kMoney, nullptr);
        log.start();
        REPORT_SETTLED(log);
        QCOMPARE(log.content().lines.size(), 3);
        // The newest expense comes first, so the last line is the one of 2 March.
        const auto last = log.content().lines.last();
        QCOMPARE(last.cells, QStringList({"2026-03-02 09:00", "Rent", "300.00", "بطاقة", "online"}));
        QCOMPARE(log.content().lines.first().cells.last(), QString("-"));
        QCOMPARE(log.content().summaries[1].value, QString("500.00"));

        ExpenseSmartReportDialog by(_scope->service(), ExpenseSmartReport::Kind::ByAccount, kMoney, nullptr);
        by.start();
        REPORT_SETTLED(by);
        QCOMPARE(by.content().lines.size(), 2);
        // Rent holds 300 + 100 of the month's 500, which is 80.0%. openLine(0) below relies on
        // Rent being the first line.
        QCOMPARE(by.content().lines[0].cells, QStringList({"Rent", "2", "400.00", "80.0%"}));
        by.openLine(0);
        REPORT_SETTLED(by);
        QCOMPARE(by.kind(), ExpenseSmartReport::Kind::ForAccount);
        QCOMPARE(by.account(), QString("Rent"));
        QCOMPARE(by.fromDay(), QDate(2026, 3, 1));
        QCOMPARE(by.content().lines.size(), 2);
        QVERIFY(by.headerText().startsWith("Rent · "));
        // A dismissed change of account keeps everything.
        by.setAccountPickerForTesting(
            [](QWidget*, const std::vector<ExpenseAccountTotal>&, const QString& current, const auto& chosen) {
                // Dismisses the choice only when the dialog passes "Rent" as the current account.
                // With any other value the account would become "x" and the check below would
                // fail.
                chosen(current == "Rent" ? std::optional<QString>() : std::optional<QString>("x"));
            });
        by.pickAccount();
        QCOMPARE(by.account(), QString("Rent"));
        QCOMPARE(by.content().lines.size(), 2);
        // Search narrows the lines but not the figures, and the PDF holds
        // the lines shown.
        by.setSearchText("zzz");
        QVERIFY(by.shownLines().isEmpty());
        QCOMPARE(by.content().summaries[0].value, QString("2"));
        PdfProbe empty(by.pdfBytes());
        QVERIFY(empty.text().contains("لا توجد بيانات في هذه الفترة."));
        by.setSearchText("300");
        QCOMPARE(by.shownLines().size(), 1);
        PdfProbe pdf(by.pdfBytes());
        QVERIFY(pdf.isValid());
        // The other Rent line is 100.00 and the account's total is 400.00, so finding no "100.00"
        // in the text shows that the filtered line was left out.
        QVERIFY2(pdf.text().contains("300.00") && pdf.text().contains("Rent") && !pdf.text().contains("100.00"),
                 qPrintable(pdf.text()));
    }

    void forAccountWithoutExpensesCloses() {
        ExpenseSmartReportDialog d(_scope->service(), ExpenseSmartReport::Kind::ForAccount, kMoney, nullptr);
        QString noticed;
        d.setNoticeForTesting([&](const QString& title, const QString&) { noticed = title; });
        d.show();
        d.start();
        // No wait is needed: with no account to offer, start() gives the notice and closes the
        // dialog before it returns.
        QCOMPARE(noticed, QString("لا حسابات بعد"));
        QVERIFY(!d.isVisible());
        QCOMPARE(d.period(), ExpenseSmartReport::Period::All);
        QCOMPARE(d.fromDay(), QDate(2016, 1, 1));
    }

    void forAccountStartsOverAllHistory() {
        ExpenseTestRows::store(*_scope, "Rent", 50, QDateTime(QDate(2025, 6, 1), QTime(9, 0)));
        ExpenseTestRows::store(*_scope, "Rent", 70, QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
        ExpenseSmartReportDialog dismissed(_scope->service(), ExpenseSmartReport::Kind::ForAccount, kMoney, nullptr);
        dismissed.setAccountPickerForTesting(
            [](QWidget*, const std::vector<ExpenseAccountTotal>&, const QString&, const auto& chosen) { chosen(std::nullopt); });
        // Shown first, so that being invisible after start() proves the dialog closed when its
        // picker was dismissed.
        dismissed.show();
        dismissed.start();
        QVERIFY(!dismissed.isVisible());

        ExpenseSmartReportDialog d(_scope->service(), ExpenseSmartReport::Kind::ForAccount, kMoney, nullptr);
        std::vector<ExpenseAccountTotal> offered;
        d.setAccountPickerForTesting([&](QWidget*, const std::vector<ExpenseAccountTotal>& a, const QString&, const auto& chosen) {
            offered = a;
            chosen(QString("Rent"));
        });
        d.start();
        REPORT_SETTLED(d);
        // Two expenses with the same title are offered as one account, and the range then opens on
        // the earlier one's day.
        QCOMPARE(offered.size(), size_t(1));
        QCOMPARE(d.fromDay(), QDate(2025, 6, 1));
        QCOMPARE(d.content().lines.size(), 2);
    }

    void freeRangeAndSupersededLoads() {
        ExpenseTestRows::store(*_scope, "Rent", 50, QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
        ExpenseSmartReportDialog d(_scope->service(), ExpenseSmartReport::Kind::Log, kMoney, nullptr);
        d.start();
        REPORT_SETTLED(d);
        // 2 April lies after the current end of 18 March, so the end moves along to 2 April.
        // Picking 4 March as the end below pulls the start back the same way; a range never ends
        // up reversed.
        d.setDayPickerForTesting([](QWidget*, const QDate&, const auto& picked) { picked(QDate(2026, 4, 2)); });
        d.pickFromDay();
        QCOMPARE(d.fromDay(), QDate(2026, 4, 2));
        QCOMPARE(d.toDay(), QDate(2026, 4, 2));
        QCOMPARE(d.period(), ExpenseSmartReport::Period::Custom);
        d.setDayPickerForTesting([](QWidget*, const QDate&, const auto& picked) { picked(QDate(2026, 3, 4)); });
        d.pickToDay();
        QCOMPARE(d.fromDay(), QDate(2026, 3, 4));
        QCOMPARE(d.toDay(), QDate(2026, 3, 4));
        REPORT_SETTLED(d);
        // The range is now 4 March alone and the stored expense is of the 5th.
        QVERIFY(d.content().lines.isEmpty());
        // The first of two overlapping loads is dropped.
        const int applied = d.appliedLoads();
        bool once = true;
        d.setAfterReadHook([&] {
            // The hook runs for the month's own read as well. Without this flag each read would
            // ask for another and loading would never settle.
            if (once) {
                once = false;
                d.applyPeriod(ExpenseSmartReport::Period::Month);
            }
        });
        d.applyPeriod(ExpenseSmartReport::Period::Year);
        REPORT_SETTLED(d);
        // Two loads were asked for but one was applied. The line count cannot tell them apart,
        // since the expense of 5 March lies in both the month and the year.
        QCOMPARE(d.appliedLoads(), applied + 1);
        QCOMPARE(d.period(), ExpenseSmartReport::Period::Month);
        QCOMPARE(d.content().lines.size(), 1);
        // A failed load shows its error and keeps the lines.
        d.setAfterReadHook({});
        QSqlDatabase db = _scope->db();
        // With the table renamed the read fails in SQL. The name is put back at the end so the
        // scope is left with its usual table.
        Sql::exec(db, "ALTER TABLE expenses RENAME TO expenses_gone");
        d.reload();
        REPORT_SETTLED(d);
        QVERIFY(!d.errorText().isEmpty());
        QCOMPARE(d.content().lines.size(), 1);
        Sql::exec(db, "ALTER TABLE expenses_gone RENAME TO expenses");
    }

    // A long log is read on a worker and its cards come a batch at a time
    // as it scrolls: the lines are those the expenses read here give, each
    // with its card in their order.
    void longLogShowsEveryLine() {
        // All 150 fall on 1 to 17 March, inside the default month. Day and minute repeat together
        // only after 1020 steps, so no two share a time and the order is unambiguous.
        for (int i = 0; i < 150; ++i) {
            ExpenseTestRows::store(*_scope, QStringLiteral("E%1").arg(i, 3, 10, QLatin1Char('0')), 10 + i,
                                   QDateTime(QDate(2026, 3, 1 + i % 17), QTime(8 + i % 10, i % 60)));
        }
        ExpenseSmartReportDialog d(_scope->service(), ExpenseSmartReport::Kind::Log, kMoney, nullptr);
        d.resize(800, 700);
        d.show();
        d.start();
        REPORT_SETTLED(d);
        const auto expected = ExpenseSmartReport::fromRows(
            _scope->service().cash().expenses().expensesBetween(d.fromDay(), d.toDay()), kMoney);
        QCOMPARE(d.content().lines.size(), 150);
        for (int i = 0; i < expected.lines.size(); ++i) {
            QCOMPARE(d.content().lines[i].cells, expected.lines[i].cells);
        }
        QCOMPARE(d.content().summaries[1].value, expected.summaries[1].value);
        // The first batch of cards, then the rest as the list scrolls to
        // its end.
        QTRY_VERIFY(d.linesShown());
        // Nothing has been scrolled yet, so exactly one batch of cards exists although all 150
        // lines are already in content().
        QCOMPARE(d.cardsShown(), ExpenseSmartReportDialog::kCardBatch);
        QScrollBar* bar = d.findChild<QScrollArea*>()->verticalScrollBar();
        // The limit of five rounds ends the loop if scrolling stops adding cards; the count of 150
        // below then fails.
        for (int batch = 0; batch < 5 && d.cardsShown() < 150; ++batch) {
            const qsizetype before = d.cardsShown();
            // The maximum stays 0 until the new cards are laid out, and setting the bar before
            // that would scroll nowhere.
            QTRY_VERIFY(bar->maximum() > 0);
            bar->setValue(bar->maximum());
            QTRY_VERIFY(d.linesShown() && d.cardsShown() > before);
        }
        const QList<QPushButton*> cards = d.findChildren<QPushButton*>(QStringLiteral("expenseReportLine"));
        QCOMPARE(cards.size(), 150);
        for (int i = 0; i < cards.size(); ++i) {
            // The first label in a card is its title, which ties each card to the line at the same
            // position.
            QCOMPARE(cards[i]->findChildren<QLabel*>().first()->text(), expected.lines[i].title);
        }
    }

    // A cancelled read shows nothing of it: cancelled before the report was
    // first read it closes; a cancelled change goes back to the period that
    // is shown, with its lines.
    void cancelShowsNothing_data() {
        QTest::addColumn<bool>("first");
        QTest::newRow("first read") << true;
        QTest::newRow("change of period") << false;
    }
    void cancelShowsNothing() {
        QFETCH(bool, first);
        ExpenseTestRows::store(*_scope, "Rent", 50, QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
        // January is in the year but not in the month: a year's result that slipped through would
        // show two lines instead of one.
        ExpenseTestRows::store(*_scope, "Fuel", 70, QDateTime(QDate(2026, 1, 5), QTime(9, 0)));
        ExpenseSmartReportDialog d(_scope->service(), ExpenseSmartReport::Kind::Log, kMoney, nullptr);
        d.show();
        d.start();
        if (!first) {
            REPORT_SETTLED(d);
            QCOMPARE(d.content().lines.size(), 1);
            d.applyPeriod(ExpenseSmartReport::Period::Year);
        }
        // Looked up without settling first, because the progress window is needed while the read
        // is still under way.
        auto* progress = d.findChild<QProgressDialog*>(ExpenseSmartReportDialog::progressWindowName());
        QVERIFY(progress);
        progress->findChild<QPushButton*>()->click();
        QVERIFY(!d.loading());
        // Lets the worker finish and its task be cleared away, so a late result has had its chance
        // to arrive before the checks below.
        QThreadPool::globalInstance()->waitForDone();
        QTRY_VERIFY(BackgroundTask::runningOf(&d).isEmpty());
        QCOMPARE(d.isVisible(), !first);
        // The cancelled read never counts as applied: 0 when it was the first, 1 when the month
        // had been shown before it.
        QCOMPARE(d.appliedLoads(), first ? 0 : 1);
        QCOMPARE(d.content().lines.size(), first ? 0 : 1);
        if (!first) {
            QCOMPARE(d.period(), ExpenseSmartReport::Period::Month);
            QCOMPARE(d.fromDay(), QDate(2026, 3, 1));
            QVERIFY(d.findChild<QPushButton*>(QStringLiteral("expenseReportLine")));
        }
    }

    // A report closed while it reads gets nothing of the read.
    void closedReportRunsNothing() {
        ExpenseTestRows::store(*_scope, "Rent", 50, QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
        auto* d = new ExpenseSmartReportDialog(_scope->service(), ExpenseSmartReport::Kind::Log, kMoney, nullptr);
        bool ran = false;
        d->setAfterReadHook([&] { ran = true; });
        d->show();
        d->start();
        // Deleted while the read may still be running. The pool is waited for first and the queued
        // events run after it, since a finished read could still have a call queued for the
        // dialog.
        delete d;
        QThreadPool::globalInstance()->waitForDone();
        QVERIFY(queuedEventsRun());
        QVERIFY(!ran);
    }

    void englishTexts() {
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        ExpenseSmartReportDialog d(_scope->service(), ExpenseSmartReport::Kind::ByAccount, kMoney, nullptr);
        QCOMPARE(d.layoutDirection(), Qt::LeftToRight);
        QCOMPARE(ExpenseSmartReport::title(d.kind()), QString("Expenses by account"));
        // start() has not been called: the dialog already holds the month to date when built. The
        // direction marks are stripped so that the visible text alone is compared.
        QCOMPARE(QString(d.headerText()).remove(BidiText::kLeftToRightMark), QString("2026-03-01 → 2026-03-18"));
        QCOMPARE(ExpenseSmartReport::kindForReport(ReportId::ExpensesForAccount),
                 ExpenseSmartReport::Kind::ForAccount);
        // This title stays Arabic in the English interface, unlike title() above.
        QCOMPARE(ExpenseSmartReport::reportTitle(ExpenseSmartReport::Kind::ForAccount),
                 QString::fromUtf8("تقرير بالمصروفات لحساب"));
        // A report that is not about expenses maps to no kind.
        QVERIFY(!ExpenseSmartReport::kindForReport(ReportId::Sales));
    }
};

// Creates the QApplication that the widgets need. The moc file is included after the class because
// a Q_OBJECT class defined in a .cpp needs its generated code in the same unit.
QTEST_MAIN(TestExpenseSmartReport)
#include "tst_expense_smart_report.moc"
