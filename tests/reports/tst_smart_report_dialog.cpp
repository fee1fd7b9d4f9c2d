// The smart report dialog as a menu opens it: the progress notice while the
// report is prepared, the header's period line, the search over the row
// cards and what its PDF holds; an answer for a closed caller is dropped.
// And the result screen's movement cards for the store movements on a
// narrow window.
#include "foundation/local_timestamp.h"
#include "l10n/app_locale_state.h"
#include "reports/query_report_spec.h"
#include "reports/report_catalogue.h"
#include "reports/report_sql.h"
#include "reports/ui/query_report_result_screen.h"
#include "reports/ui/query_report_smart_dialog.h"
#include "support/report_test_shop.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/snack_bar.h"
#include "support/queued_events.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>
#include <QtTest>

namespace {
using Item = ReportTestShop::Item;
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// Takes out the isolate marks, so a comparison sees the text and not where the marks sit. Other
// direction marks such as U+200E and U+200F stay in, and the checks that meet them have to expect
// or remove them.
QString plain(QString text) {
    return text.remove(BidiText::kLeftToRightIsolate).remove(BidiText::kPopDirectionalIsolate);
}

// Looks through the application's top-level windows afresh on each call and counts a dialog only
// while it is visible, so one that was closed but still exists is not found. The caller does not
// own the result.
QueryReportSmartDialog* openDialog() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<QueryReportSmartDialog*>(w); d && d->isVisible()) {
            return d;
        }
    }
    return nullptr;
}

// The notice is known by its object name. As a hidden one gives null, waiting for
// `!preparingNotice()` means waiting until it has left the screen.
QWidget* preparingNotice() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QueryReportSmartDialog::preparingNoticeName() && w->isVisible()) {
            return w;
        }
    }
    return nullptr;
}
} // namespace

// Each test follows the same path: fill a shop of its own, show a host window, call `open()`,
// check what holds before the event loop turns, then wait with QTRY for what comes later.
class TestSmartReportDialog : public QObject {
    Q_OBJECT
private slots:
    void preparedBehindANoticeThenSearched() {
        ReportTestShop shop;
        const QString ali = shop.customer(QStringLiteral("Ali"));
        const QString mona = shop.customer(QStringLiteral("Mona"));
        // The two rows differ in customer and in amount, so each search below can single out one
        // of them. 1250 is large enough to be shown with a thousands separator.
        shop.sale("2026-03-05T10:00:00.000", 1250, "deferred", {}, ali);
        shop.sale("2026-03-06T10:00:00.000", 80, "deferred", {}, mona);
        QWidget host;
        host.resize(1400, 900);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QVERIFY(QueryReportSmartDialog::open(
            &host, shop.service(), {ReportId::DeferredSales, QDate(2026, 3, 1), QDate(2026, 3, 31)}));
        // The notice shows at once; the report comes on the next turn.
        QWidget* notice = preparingNotice();
        // No event has run since `open()` returned, so this check and the two after it see the
        // state the caller sees. Waiting before them would let the report arrive and the "no
        // dialog yet" check fail.
        QVERIFY(notice);
        QCOMPARE(notice->findChild<QLabel*>(QStringLiteral("reportPreparingText"))->text(), u("جاري تجهيز التقرير…"));
        QVERIFY(!openDialog());
        QTRY_VERIFY(openDialog());
        QTRY_VERIFY(!preparingNotice());
        // The dialog is fetched once both waits are over. The earlier `notice` pointer is not used
        // from here on, so it does not matter whether closing the notice deletes it.
        QueryReportSmartDialog* dialog = openDialog();
        QCOMPARE(plain(dialog->periodLabel()->text()), u("الفترة 2026-03-01  —  2026-03-31"));
        // One form of date in the window: the report's own period line
        // writes its days as the header does.
        auto* subtitle = dialog->findChild<QLabel*>(QStringLiteral("reportResultSubtitle"));
        QVERIFY(subtitle);
        QVERIFY2(plain(subtitle->text()).contains(QStringLiteral("2026-03-01")) &&
                     !plain(subtitle->text()).contains(QStringLiteral("2026/03")),
                 qPrintable(subtitle->text()));
        QLineEdit* search = dialog->searchField();
        QVERIFY(search);
        QCOMPARE(search->placeholderText(), u("بحث داخل التقرير…"));
        QCOMPARE(dialog->shownCards(), 2);
        // The search runs over the cells as shown: "1,250.00" finds the row.
        search->setText(QStringLiteral("1,250.00"));
        QCOMPARE(dialog->shownCards(), 1);
        // The count alone would also pass with the wrong card left, so the remaining row is read
        // by its key.
        QCOMPARE(ReportSql::value(dialog->filteredRows().first(), QStringLiteral("customerName")).toString(),
                 QStringLiteral("Ali"));
        // The customer is stored as "Mona": the search ignores case.
        search->setText(QStringLiteral("MONA"));
        QCOMPARE(dialog->shownCards(), 1);
        search->setText(QStringLiteral("nobody"));
        QCOMPARE(dialog->shownCards(), 0);
        // A search without a match shows the empty label, yet printing stays possible.
        QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("smartReportEmpty"))->isVisible());
        QVERIFY(dialog->printButton()->isEnabled());
        // Both rows return, so a search narrows the full set and not what the previous search
        // left.
        search->clear();
        QCOMPARE(dialog->shownCards(), 2);
        // `openDialog()` searches the whole application, so a dialog left open here could be taken
        // for a later test's own.
        dialog->close();
    }

    // The subtitles read in their own language's direction inside the
    // right-to-left report: an English period line keeps its words before
    // its days, an Arabic one reads right to left.
    void subtitlesReadInTheirLanguagesDirection_data() {
        // `mark` is the direction mark the subtitle must begin with, U+200E for left-to-right and
        // U+200F for right-to-left; `start` is the text that follows it.
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QChar>("mark");
        QTest::newRow("en") << true << QStringLiteral("Period: from 2026-03-01") << QChar(0x200E);
        QTest::newRow("ar") << false << u("الفترة: من 2026-03-01") << QChar(0x200F);
    }
    void subtitlesReadInTheirLanguagesDirection() {
        QFETCH(bool, english);
        QFETCH(QString, start);
        QFETCH(QChar, mark);
        // Set before the report is opened, so that its texts are made in the language under test.
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        ReportTestShop shop;
        shop.sale("2026-03-05T10:00:00.000", 100, "cash");
        QWidget host;
        host.resize(1400, 900);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QVERIFY(QueryReportSmartDialog::open(&host, shop.service(),
                                             {ReportId::Sales, QDate(2026, 3, 1), QDate(2026, 3, 31)}));
        QTRY_VERIFY(openDialog());
        QueryReportSmartDialog* dialog = openDialog();
        QTRY_VERIFY(dialog->findChild<QLabel*>(QStringLiteral("smartReportSubtitle")));
        // The text is copied out before the language goes back to Arabic, and the language goes
        // back before the checks, because a failing QVERIFY2 returns at once and would leave
        // English to the tests that follow.
        const QString shown = dialog->findChild<QLabel*>(QStringLiteral("smartReportSubtitle"))->text();
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        QVERIFY2(shown.startsWith(mark), qPrintable(shown));
        // `plain()` leaves the direction mark in place, so it is removed here before the words are
        // compared.
        QVERIFY2(plain(shown).remove(mark).startsWith(start), qPrintable(shown));
        dialog->close();
    }

    void answerForAClosedCallerIsDropped() {
        ReportTestShop shop;
        shop.sale("2026-03-05T10:00:00.000", 100, "cash");
        // On the heap, so the test itself decides when the host goes: only after the late answer
        // has had its chance to arrive.
        auto* host = new QWidget;
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host));
        QVERIFY(QueryReportSmartDialog::open(host, shop.service(),
                                             {ReportId::Sales, QDate(2026, 3, 1), QDate(2026, 3, 31)}));
        // Hidden before the event loop has turned since `open()`, so the report is still on its
        // way when its caller disappears.
        host->hide();
        // With the background work finished, a missing dialog means the answer was dropped and not
        // merely that it is late.
        QVERIFY(pooledWorkSettled());
        QVERIFY(!openDialog());
        QVERIFY(!preparingNotice());
        delete host;
        // A closed caller starts nothing.
        QWidget hidden;
        // This host was never shown, and `open()` reports the refusal by returning false.
        QVERIFY(!QueryReportSmartDialog::open(&hidden, shop.service(),
                                              {ReportId::Sales, QDate(2026, 3, 1), QDate(2026, 3, 31)}));
    }

    // A report whose rows cannot be read: the notice closes, no dialog
    // opens and the snack bar says why.
    void aFailedReportClosesTheNotice() {
        ReportTestShop shop;
        shop.sale("2026-03-05T10:00:00.000", 100, "cash");
        // Takes the table away after the sale was written, so the report fails in a real read of
        // the database.
        QSqlQuery(shop.db()).exec(QStringLiteral("DROP TABLE salesInvoices"));
        QWidget host;
        host.resize(1200, 800);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QVERIFY(QueryReportSmartDialog::open(&host, shop.service(),
                                             {ReportId::Sales, QDate(2026, 3, 1), QDate(2026, 3, 31)}));
        // The failure is not known yet: `open()` succeeded and the notice is up as for a good
        // report.
        QVERIFY(preparingNotice());
        QTRY_VERIFY(!preparingNotice());
        // The rows are read on a worker: the failure comes once it ended.
        const QString failed = u("تعذر تحميل التقرير: ");
        QTRY_VERIFY2(SnackBar::lastMessage().startsWith(failed), qPrintable(SnackBar::lastMessage()));
        // Lets events that are still queued run first, so a dialog on its way would be seen by the
        // next check.
        QVERIFY(queuedEventsRun());
        QVERIFY(!openDialog());
        // Longer than the fixed opening words, so a reason follows them.
        QVERIFY(SnackBar::lastMessage().size() > failed.size());
    }

    // A title that answers with a notice: the progress notice gives way to
    // the notice window, which opens without holding the caller; no report
    // dialog opens.
    void aNoticeTitleShowsItsNotice() {
        ReportTestShop shop;
        QWidget host;
        host.resize(1200, 800);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // Taken from the catalogue and not named here, so the test follows changes to that list.
        // The list must not be empty, as `first()` needs an element.
        const ReportId report = ReportCatalogue::unsupportedReports().first();
        QVERIFY(QueryReportSmartDialog::open(&host, shop.service(),
                                             {report, QDate(2026, 3, 1), QDate(2026, 3, 31)}));
        QWidget* notice = nullptr;
        // The assignment belongs inside the condition: QTRY_VERIFY evaluates it again on each try,
        // so the lookup repeats until the window exists and is visible.
        QTRY_VERIFY((notice = host.findChild<QWidget*>(QStringLiteral("reportNoticeDialog"))) && notice->isVisible());
        QTRY_VERIFY(!preparingNotice());
        QVERIFY(!openDialog());
        QCOMPARE(notice->findChild<QLabel*>(QStringLiteral("reportNoticeMessage"))->text(),
                 ReportCatalogue::noticeFor(report));
        // A QPointer turns null when its widget is destroyed, so the last check proves that OK
        // deletes the window and does not just hide it.
        QPointer<QWidget> gone(notice);
        notice->findChild<QPushButton*>(QStringLiteral("reportNoticeOk"))->click();
        QTRY_VERIFY(!gone);
    }

    // Store movements: cards on a narrow window ("الكمية: " and the
    // quantity), the table on a wide one; other titles keep the table.
    void movementCardsOnANarrowWindow_data() {
        // The sales row has the same width as the narrow movement rows and still expects the
        // table, so width alone does not bring the cards.
        QTest::addColumn<ReportId>("report");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("cards");
        QTest::newRow("store movement narrow") << ReportId::StoreMovement << 700 << true;
        QTest::newRow("store movement wide") << ReportId::StoreMovement << 1400 << false;
        QTest::newRow("chart table narrow") << ReportId::StoreMovementChart << 700 << true;
        QTest::newRow("other report narrow") << ReportId::Sales << 700 << false;
    }
    void movementCardsOnANarrowWindow() {
        QFETCH(ReportId, report);
        QFETCH(int, width);
        QFETCH(bool, cards);
        ReportTestShop shop;
        // All rows of the test use these same columns and cells; only the report id and title
        // change. The two reference cells have no column of their own, but the cards show them.
        QueryReportSpec spec{ReportCatalogue::titleOf(report),
                             {{QStringLiteral("movementDate"), u("التاريخ والوقت")},
                              {QStringLiteral("productName"), u("الصنف")},
                              {QStringLiteral("movementType"), u("نوع الحركة")},
                              {QStringLiteral("quantityEffect"), u("الكمية")}},
                             {{{QStringLiteral("movementDate"), QStringLiteral("2026-03-05 10:00")},
                               {QStringLiteral("productName"), QStringLiteral("Tea")},
                               {QStringLiteral("movementType"), u("صادر من المخزون")},
                               {QStringLiteral("quantityEffect"), -2.0},
                               {QStringLiteral("referenceType"), u("فاتورة بيع")},
                               {QStringLiteral("referenceId"), QStringLiteral("INV-7")}}},
                             QString(),
                             std::nullopt,
                             report};
        QWidget window;
        window.resize(width, 700);
        // Declared after its parent, so it is destroyed first and takes itself off the parent's
        // child list. In the other order the window would delete an object that lives on the
        // stack.
        QueryReportResultScreen screen(spec, shop.service(), {}, &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The window is given no layout here, so the screen's width is set by hand.
        screen.resize(width, 600);
        QTRY_COMPARE(screen.showsMovementCards(), cards);
        if (!cards) {
            return;
        }
        auto* quantity = screen.movementCards()->findChild<QLabel*>(QStringLiteral("movementCardQuantity"));
        QVERIFY(quantity);
        // -2.0 is shown as "-2.00" behind a U+200E, which keeps the minus sign on the left of the
        // digits in right-to-left text. `plain()` does not remove that mark, so it is part of the
        // expected text.
        QCOMPARE(plain(quantity->text()), QString(u("الكمية: ") + QChar(0x200E) + QStringLiteral("-2.00")));
        auto* type = screen.movementCards()->findChild<QLabel*>(QStringLiteral("movementCardType"));
        QCOMPARE(plain(type->text()), u("نوع الحركة: صادر من المخزون"));
        auto* reference = screen.movementCards()->findChild<QLabel*>(QStringLiteral("movementCardReference"));
        QCOMPARE(plain(reference->text()), u("فاتورة بيع · INV-7"));
    }
};

QTEST_MAIN(TestSmartReportDialog)
#include "tst_smart_report_dialog.moc"
