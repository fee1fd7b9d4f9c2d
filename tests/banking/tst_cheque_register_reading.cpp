// The cheque register reads on a worker: a cancelled read shows nothing of
// it, and a register closed while it reads gets nothing. Its cards come a
// few each turn and end up as a register laid out anew.
#include "banking/banking_service.h"
#include "banking/cheque_register_filter.h"
#include "banking/ui/cheques_screen.h"
#include "banking/ui/finance_filter_chip.h"
#include "support/language_and_size_rows.h"
#include "support/banking_test_scope.h"
#include "support/queued_events.h"
#include "support/screen_pictures.h"
#include "l10n/app_locale_state.h"
#include "ui_kit/background_task.h"

#include <QImage>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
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

    // The height the list keeps for the cards of a batch still to come is
    // given back once they are made: the register whose cards came a few
    // each turn looks, pixel for pixel, as the same register laid out anew
    // (its scroll bar as long), in both languages and at both sizes.
    void cardsMadeInStepsLookAsLaidOutAnew_data() { addLanguageAndSizeRows(); }
    void cardsMadeInStepsLookAsLaidOutAnew() {
        QFETCH(bool, english);
        QFETCH(QSize, size);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        const auto arabic = qScopeGuard([] { AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic); });
        BankingTestScope scope;
        const QString bank = scope.addBank();
        for (int i = 0; i < 25; ++i) {
            scope.banking().createChequeForInvoice(
                scope.draft(QStringLiteral("CH-%1").arg(i, 2, 10, QLatin1Char('0')), 100 + 17.5 * i,
                            i % 4 ? std::optional<QString>(bank) : std::nullopt, kToday.addDays(i - 10)),
                QStringLiteral("INV-%1").arg(i), i % 3 != 0, QStringLiteral("Partner %1").arg(i % 5));
        }
        ChequesScreen stepped(scope.service(), false);
        stepped.resize(size);
        stepped.show();
        QTRY_VERIFY(!stepped.isLoading() && stepped.cardsMade());
        QVERIFY(queuedEventsRun());
        QCOMPARE(stepped.cardsShown(), 25);
        // The list scrolls as far as its cards go, no further.
        QWidget* list = stepped.findChild<QWidget*>(QStringLiteral("chequeList"));
        auto* area = qobject_cast<QScrollArea*>(list->parentWidget()->parentWidget());
        QVERIFY(area);
        QCOMPARE(area->verticalScrollBar()->maximum(),
                 qMax(0, list->layout()->sizeHint().height() - area->viewport()->height()));
        const QImage made = stepped.grab().toImage();
        // Laid out anew: shown at another width first, then at this one.
        stepped.resize(size.width() - 300, size.height() + 200);
        QVERIFY(queuedEventsRun());
        stepped.resize(size);
        QVERIFY(queuedEventsRun());
        const QImage anew = stepped.grab().toImage();
        QCOMPARE(made.size(), anew.size());
        QVERIFY(made == anew);
        ScreenPictures::save(&stepped, QStringLiteral("cheques_%1_%2x%3")
                                           .arg(english ? "en" : "ar")
                                           .arg(size.width())
                                           .arg(size.height()));
    }
};

QTEST_MAIN(TestChequeRegisterReading)
#include "tst_cheque_register_reading.moc"
