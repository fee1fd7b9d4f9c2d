// The cheque register reads on a worker: a cancelled read shows nothing of
// it, and a register closed while it reads gets nothing.
#include "banking/banking_service.h"
#include "banking/cheque_register_filter.h"
#include "banking/ui/cheques_screen.h"
#include "banking/ui/finance_filter_chip.h"
#include "support/banking_test_scope.h"
#include "support/queued_events.h"
#include "ui_kit/background_task.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QThreadPool>
#include <QtTest>

namespace {
const QDate kToday(2026, 3, 10);
} // namespace

class TestChequeRegisterReading : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { QThreadPool::globalInstance()->waitForDone(); }

    // A cancelled read of the register shows nothing of it: cancelled at the
    // first read the register stays empty; a cancelled change of filter goes
    // back to the filter of the rows on screen, with their cards.
    void readCancelled_data() {
        QTest::addColumn<bool>("first");
        QTest::newRow("first read") << true;
        QTest::newRow("change of filter") << false;
    }

    void readCancelled() {
        QFETCH(bool, first);
        BankingTestScope scope;
        const QString bank = scope.addBank();
        for (const QString& n : {QStringLiteral("IN-1"), QStringLiteral("IN-2")}) {
            scope.banking().createChequeForInvoice(scope.draft(n, 10, bank, kToday), QStringLiteral("I") + n, true,
                                                   QStringLiteral("P"));
        }
        scope.banking().createChequeForInvoice(scope.draft(QStringLiteral("OUT-1"), 10, bank, kToday),
                                               QStringLiteral("IOUT"), false, QStringLiteral("P"));
        ChequesScreen screen(scope.service(), true);
        QStringList notices;
        screen.setNoticeHandler([&](const QString& m) { notices << m; });
        screen.resize(900, 600);
        screen.show();
        if (!first) {
            QTRY_VERIFY(!screen.isLoading() && screen.cardsMade());
            QCOMPARE(screen.rows().size(), size_t(3));
            screen.tapChip(ChequeRegisterFilter::Chip::Outgoing);
        }
        // The read starts on the screen's next turn, its window with it.
        QCoreApplication::sendPostedEvents(&screen, QEvent::MetaCall);
        auto* progress = screen.findChild<QProgressDialog*>(ChequesScreen::progressWindowName());
        QVERIFY(progress);
        progress->findChild<QPushButton*>()->click();
        QVERIFY(!screen.isLoading());
        QThreadPool::globalInstance()->waitForDone();
        QVERIFY(queuedEventsRun());
        QVERIFY(notices.isEmpty());
        QCOMPARE(screen.rows().size(), size_t(first ? 0 : 3));
        QVERIFY(screen.chip(ChequeRegisterFilter::Chip::All)->isSelected());
        QVERIFY(!screen.chip(ChequeRegisterFilter::Chip::Outgoing)->isSelected());
        QTRY_VERIFY(screen.cardsMade());
        QCOMPARE(screen.cardsShown(), first ? 0 : 3);
    }

    // A register closed while it reads gets nothing of the read.
    void closedScreenRunsNothing() {
        BankingTestScope scope;
        const QString bank = scope.addBank();
        scope.banking().createChequeForInvoice(scope.draft(QStringLiteral("IN-1"), 10, bank, kToday), QStringLiteral("I1"),
                                               true, QStringLiteral("P"));
        bool noticed = false;
        auto* screen = new ChequesScreen(scope.service(), true);
        screen->setNoticeHandler([&](const QString&) { noticed = true; });
        screen->show();
        QCoreApplication::sendPostedEvents(screen, QEvent::MetaCall);
        QVERIFY(!BackgroundTask::runningOf(screen).isEmpty());
        delete screen;
        QThreadPool::globalInstance()->waitForDone();
        QVERIFY(queuedEventsRun());
        QVERIFY(!noticed);
    }
};

QTEST_MAIN(TestChequeRegisterReading)
#include "tst_cheque_register_reading.moc"
