// Screens whose read starts again while one runs (a filter or period
// changed, a retry after a cancel): only the newest read's progress window
// stands, the older read's late answer changes nothing, and the newest
// read's answer is shown once it ends.
#include "banking/cheque_register_filter.h"
#include "banking/ui/cheques_screen.h"
#include "cash/ui/expense_smart_report_dialog.h"
#include "l10n/app_locale_state.h"
#include "reports/ui/query_sales_invoices_screen.h"
#include "support/banking_test_scope.h"
#include "support/expense_test_rows.h"
#include "support/held_worker_reads.h"
#include "support/queued_events.h"
#include "support/report_test_shop.h"
#include "support/screen_pictures.h"
#include "ui_kit/background_task.h"

#include <QApplication>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QThreadPool>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The stored days are chosen around this moment: the fuel expense of 5 January lies in its year
// but outside its month, so going from month to year must add a line.
const QDateTime kNow(QDate(2026, 3, 18), QTime(12, 0));

// The table carries these values as plain ints and the test casts them back. The int also goes
// into the name of the saved picture, so reordering the values changes those names.
enum class Restart { ChequeChip, ChequeFromDay, ExpensePeriod, BrowserRetryAfterCancel };

// A screen with its store, how its read starts again, and what it shows.
struct Subject {
    // Members are destroyed in reverse order, so the widget goes before the store whose service it
    // was given. Keep the stores declared above it.
    std::unique_ptr<BankingTestScope> banking;
    std::unique_ptr<ReportTestShop> shop;
    std::unique_ptr<QWidget> widget;
    // The object name shared by the screen's progress windows; shownWindows finds them by it, and
    // HeldWorkerReads is built from it.
    QString windowName;
    std::function<void()> open;
    std::function<void(QProgressDialog* olderWindow)> restart;
    std::function<bool()> loading;
    // Whether what is shown is the newer read's answer.
    std::function<bool()> showsNewer;
    // Whether anything read is shown.
    std::function<bool()> showsAny;
};

Subject chequeRegister(Restart restart) {
    Subject s;
    s.banking = std::make_unique<BankingTestScope>(kNow);
    BankingTestScope& scope = *s.banking;
    const QString bank = scope.addBank();
    scope.banking().createChequeForInvoice(scope.draft(QStringLiteral("IN-1"), 10, bank, QDate(2026, 3, 10)),
                                           QStringLiteral("I1"), true, QStringLiteral("P"));
    scope.banking().createChequeForInvoice(scope.draft(QStringLiteral("IN-2"), 10, bank, QDate(2026, 3, 20)),
                                           QStringLiteral("I2"), true, QStringLiteral("P"));
    scope.banking().createChequeForInvoice(scope.draft(QStringLiteral("OUT-1"), 10, bank, QDate(2026, 3, 22)),
                                           QStringLiteral("O1"), false, QStringLiteral("P"));
    // The lambdas capture this raw pointer and not the Subject, which may be moved on return; the
    // screen itself stays where it is, owned by widget.
    auto* screen = new ChequesScreen(scope.service(), true);
    s.widget.reset(screen);
    s.windowName = ChequesScreen::progressWindowName();
    // Does nothing, since this screen's first read needs no call after it is shown. It still has
    // to be set: calling an empty std::function throws std::bad_function_call.
    s.open = [] {};
    // All three cheques are read first; the newer read has one (outgoing)
    // or two (due from the 15th).
    const size_t newer = restart == Restart::ChequeChip ? 1 : 2;
    s.restart = [screen, restart](QProgressDialog*) {
        if (restart == Restart::ChequeChip) {
            screen->tapChip(ChequeRegisterFilter::Chip::Outgoing);
        } else {
            screen->setFromDate(QDate(2026, 3, 15));
        }
    };
    s.loading = [screen] { return screen->isLoading(); };
    // Checks the rows held and the cards drawn, so an answer that was stored but not yet laid out
    // does not count as shown.
    s.showsNewer = [screen, newer] { return screen->rows().size() == newer && screen->cardsShown() == int(newer); };
    s.showsAny = [screen] { return !screen->rows().empty(); };
    return s;
}

Subject expenseReport() {
    Subject s;
    s.banking = std::make_unique<BankingTestScope>(kNow);
    ExpenseTestRows::store(*s.banking, "Rent", 50, QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
    ExpenseTestRows::store(*s.banking, "Fuel", 70, QDateTime(QDate(2026, 1, 5), QTime(9, 0)));
    auto* dialog = new ExpenseSmartReportDialog(s.banking->service(), ExpenseSmartReport::Kind::Log,
                                                FinanceMoneyFormat(QString(), 2), nullptr);
    s.widget.reset(dialog);
    s.windowName = ExpenseSmartReportDialog::progressWindowName();
    s.open = [dialog] { dialog->start(); };
    // The month has the rent; the year has the fuel too.
    s.restart = [dialog](QProgressDialog*) { dialog->applyPeriod(ExpenseSmartReport::Period::Year); };
    s.loading = [dialog] { return dialog->loading(); };
    // The load count must be exactly one: had the older answer been applied before the newer one,
    // two lines would still show, but the count would be two.
    s.showsNewer = [dialog] {
        return dialog->appliedLoads() == 1 && dialog->content().lines.size() == 2 && dialog->linesShown();
    };
    s.showsAny = [dialog] { return dialog->appliedLoads() > 0 || !dialog->content().lines.isEmpty(); };
    return s;
}

Subject invoiceBrowser() {
    Subject s;
    s.shop = std::make_unique<ReportTestShop>();
    // The sale's day lies inside the 1 to 31 March range set below, so a finished read has exactly
    // one row to show.
    s.shop->sale(QStringLiteral("2026-03-03T10:00:00.000"), 10);
    QuerySalesInvoicesScreen::Inputs in;
    in.from = QDate(2026, 3, 1);
    in.to = QDate(2026, 3, 31);
    auto* screen = new QuerySalesInvoicesScreen(s.shop->service(), in);
    s.widget.reset(screen);
    s.windowName = QuerySalesInvoicesScreen::progressWindowName();
    s.open = [] {};
    // The page's read is cancelled, then read again by the retry while the
    // cancelled one still runs on its worker.
    s.restart = [screen](QProgressDialog* olderWindow) {
        // click() runs the connected handlers before it returns, so the checks around the retry
        // need no waiting.
        olderWindow->findChild<QPushButton*>()->click();
        QVERIFY(!screen->isLoading());
        screen->errorView()->findChild<QPushButton*>(QStringLiteral("browserRetry"))->click();
        QVERIFY(screen->isLoading());
    };
    s.loading = [screen] { return screen->isLoading(); };
    // The cancel leaves an error view with the retry button, so the newer answer must also have
    // cleared the page's error.
    s.showsNewer = [screen] { return screen->loadedRows().size() == 1 && screen->pageError().isEmpty(); };
    s.showsAny = [screen] { return !screen->loadedRows().isEmpty(); };
    return s;
}

Subject subjectFor(Restart restart) {
    switch (restart) {
    case Restart::ChequeChip:
    case Restart::ChequeFromDay:
        return chequeRegister(restart);
    case Restart::ExpensePeriod:
        return expenseReport();
    case Restart::BrowserRetryAfterCancel:
        return invoiceBrowser();
    }
    // Reached only by a value outside the enum. The switch has no default, which lets a compiler
    // warn when a new enumerator is left out.
    return {};
}

// A closed dialog can stay a child of its owner until it is deleted, so visible windows are
// counted and not merely existing ones.
QList<QProgressDialog*> shownWindows(QWidget* owner, const QString& name) {
    QList<QProgressDialog*> shown;
    for (QProgressDialog* w : owner->findChildren<QProgressDialog*>(name)) {
        if (w->isVisible()) {
            shown << w;
        }
    }
    return shown;
}

} // namespace

// Each row holds two reads of one screen on their workers and lets them go in a chosen order: the
// older first, while the newer still waits, then the newer. Between these steps the test looks at
// the windows, the loading state and the rows shown.
class TestReplacedReadWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after each row, a failed one too. Waiting for the pool keeps a worker of one row from
    // running into the next; language and direction belong to the whole process and are put back
    // to Arabic.
    void cleanup() {
        QThreadPool::globalInstance()->waitForDone();
        QApplication::setLayoutDirection(Qt::RightToLeft);
        AppLocaleState::instance().applySavedLanguageCode(QStringLiteral("ar"));
    }

    void onlyTheNewestReadsWindowStands_data() {
        QTest::addColumn<int>("restart");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        QTest::newRow("cheque register, a filter chip, ar 1600x1000")
            << int(Restart::ChequeChip) << QStringLiteral("ar") << QSize(1600, 1000);
        QTest::newRow("cheque register, a due day, en 1024x700")
            << int(Restart::ChequeFromDay) << QStringLiteral("en") << QSize(1024, 700);
        QTest::newRow("expense report, a period, ar 1024x700")
            << int(Restart::ExpensePeriod) << QStringLiteral("ar") << QSize(1024, 700);
        QTest::newRow("expense report, a period, en 1600x1000")
            << int(Restart::ExpensePeriod) << QStringLiteral("en") << QSize(1600, 1000);
        QTest::newRow("invoice browser, a retry after a cancel, ar 1600x1000")
            << int(Restart::BrowserRetryAfterCancel) << QStringLiteral("ar") << QSize(1600, 1000);
    }
    void onlyTheNewestReadsWindowStands() {
        QFETCH(int, restart);
        QFETCH(QString, language);
        QFETCH(QSize, size);
        // The language is set before subjectFor builds the screen, so the screen is made in the
        // row's language and not switched afterwards.
        AppLocaleState::instance().applySavedLanguageCode(language);
        QApplication::setLayoutDirection(AppLocaleState::instance().layoutDirection());
        Subject s = subjectFor(Restart(restart));
        // Needs the window name from the Subject, yet has to stand before show() and open(), so
        // that the first read is held.
        HeldWorkerReads held(s.windowName);
        QWidget* w = s.widget.get();
        w->resize(size);
        w->show();
        s.open();
        QTRY_VERIFY(held.entered(1));
        QCOMPARE(BackgroundTask::runningOf(w).size(), 1);
        // Task and window can be deleted while the test runs. A QPointer turns null then, where a
        // plain pointer would dangle.
        const QPointer<BackgroundTask> olderTask = BackgroundTask::runningOf(w).first();
        const QPointer<QProgressDialog> olderWindow = olderTask->dialog();
        QVERIFY(olderWindow);
        QTRY_VERIFY(olderWindow->isVisible());

        s.restart(olderWindow);
        // A QVERIFY that fails inside the restart lambda returns from that lambda only, so the
        // failure has to be looked for here before going on.
        if (QTest::currentTestFailed()) {
            return;
        }
        // The older window is gone at once, before the newer read began.
        QVERIFY(!olderWindow || !olderWindow->isVisible());
        QVERIFY(shownWindows(w, s.windowName).isEmpty());
        QTRY_VERIFY(held.entered(2));
        QTRY_COMPARE(shownWindows(w, s.windowName).size(), 1);
        // The list has just been seen to hold one window, so first() is valid and the pointer is
        // not null when compared with the older one.
        const QPointer<QProgressDialog> newerWindow = shownWindows(w, s.windowName).first();
        QVERIFY(newerWindow != olderWindow);
        ScreenPictures::saveOverItsWindow(newerWindow, QStringLiteral("replaced_read_%1_%2_%3").arg(restart).arg(language).arg(size.width()));

        // The older read ends first: nothing of it shows, and no window of
        // it comes back.
        held.release(1);
        QTRY_VERIFY(held.left(1));
        // Once the task object is gone, running the queued events gives a late effect of the older
        // read its chance to happen. The checks below would prove little if made earlier.
        QTRY_VERIFY(olderTask.isNull());
        QVERIFY(queuedEventsRun());
        QVERIFY(s.loading());
        QVERIFY(!s.showsAny());
        QCOMPARE(shownWindows(w, s.windowName), (QList<QProgressDialog*>{newerWindow.data()}));

        held.release(2);
        QTRY_VERIFY(!s.loading());
        QTRY_VERIFY(s.showsNewer());
        QVERIFY(newerWindow.isNull() || !newerWindow->isVisible());
        QVERIFY(shownWindows(w, s.windowName).isEmpty());
        // The task may outlive its answer by some turns of the event loop, hence a wait and not a
        // plain check.
        QTRY_VERIFY(BackgroundTask::runningOf(w).isEmpty());
    }
};

QTEST_MAIN(TestReplacedReadWindows)
#include "tst_replaced_read_windows.moc"
