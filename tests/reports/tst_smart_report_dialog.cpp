// The smart report dialog as a menu opens it: the progress notice while the
// report is prepared, the header's period line, the search over the row
// cards and what its PDF holds, a long report's search on a worker; an
// answer for a closed caller is dropped.
// And the result screen's movement cards for the store movements on a
// narrow window.
#include "foundation/local_timestamp.h"
#include "l10n/app_locale_state.h"
#include "reports/query_report_spec.h"
#include "reports/report_catalogue.h"
#include "reports/report_sql.h"
#include "reports/ui/query_report_result_screen.h"
#include "reports/ui/query_report_smart_dialog.h"
#include "reports/ui/report_row_search.h"
#include "reports/ui/table_spec_reading.h"
#include "reports/query_report_formatters.h"
#include "support/report_test_shop.h"
#include "ui_kit/adaptive_data_table.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/snack_bar.h"
#include "support/queued_events.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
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

QWidget* preparingNotice() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QueryReportSmartDialog::preparingNoticeName() && w->isVisible()) {
            return w;
        }
    }
    return nullptr;
}

QWidget* readingWindow() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == TableSpecReading::windowName() && w->isVisible()) {
            return w;
        }
    }
    return nullptr;
}
} // namespace

class TestSmartReportDialog : public QObject {
    Q_OBJECT
private slots:
    void preparedBehindANoticeThenSearched() {
        ReportTestShop shop;
        const QString ali = shop.customer(QStringLiteral("Ali"));
        const QString mona = shop.customer(QStringLiteral("Mona"));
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
        QVERIFY(notice);
        QCOMPARE(notice->findChild<QLabel*>(QStringLiteral("reportPreparingText"))->text(), u("جاري تجهيز التقرير…"));
        QVERIFY(!openDialog());
        // While the rows are read on a worker, the notice, or the read's
        // own progress window once it came up, is always shown.
        QElapsedTimer waited;
        waited.start();
        while (!openDialog()) {
            QVERIFY2(preparingNotice() || readingWindow(), "nothing shows while the report is read");
            QVERIFY(waited.elapsed() < 20000);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        QTRY_VERIFY(!preparingNotice());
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
        QCOMPARE(ReportSql::value(dialog->filteredRows().first(), QStringLiteral("customerName")).toString(),
                 QStringLiteral("Ali"));
        search->setText(QStringLiteral("MONA"));
        QCOMPARE(dialog->shownCards(), 1);
        search->setText(QStringLiteral("nobody"));
        QCOMPARE(dialog->shownCards(), 0);
        QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("smartReportEmpty"))->isVisible());
        QVERIFY(dialog->printButton()->isEnabled());
        search->clear();
        QCOMPARE(dialog->shownCards(), 2);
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

    // A long report is searched on a worker: each text typed keeps exactly
    // the rows a plain pass over every row keeps (Arabic, English in any
    // case, digits, amounts as shown, moments as shown, nothing, a blank),
    // in their order, whether typed a letter at a time (each narrowing the
    // last answer) or at once; an answer for an older text never replaces
    // a newer one's.
    void searchOfALongReport_data() {
        QTest::addColumn<QStringList>("typed");
        QTest::newRow("arabic") << QStringList{u("س"), u("سا"), u("سارة")};
        QTest::newRow("english any case") << QStringList{QStringLiteral("m"), QStringLiteral("MO"), QStringLiteral("mOnA")};
        QTest::newRow("digits") << QStringList{QStringLiteral("1"), QStringLiteral("12"), QStringLiteral("123")};
        QTest::newRow("amount as shown") << QStringList{QStringLiteral("1,2"), QStringLiteral("1,250.5")};
        QTest::newRow("moment as shown") << QStringList{QStringLiteral("2026-03-0"), QStringLiteral("2026-03-05 1")};
        QTest::newRow("no match then back") << QStringList{QStringLiteral("zz"), QStringLiteral("z"), QString()};
        QTest::newRow("blank") << QStringList{QStringLiteral("   ")};
        QTest::newRow("wider again") << QStringList{QStringLiteral("ali"), QStringLiteral("al"), QStringLiteral("a")};
    }
    void searchOfALongReport() {
        QFETCH(QStringList, typed);
        ReportTestShop shop;
        const QStringList names{u("علي حسن"), u("سارة محمد"), QStringLiteral("Mona Lisa"), QStringLiteral("ALI Baba")};
        QueryReportSpec spec{QStringLiteral("Long"),
                             {{QStringLiteral("customerName"), u("العميل")},
                              {QStringLiteral("invoiceDate"), u("التاريخ")},
                              {QStringLiteral("total"), u("الإجمالي")},
                              {QStringLiteral("count"), u("العدد")}},
                             {},
                             QString(),
                             std::nullopt,
                             ReportId::DeferredSales};
        const int rows = int(ReportRowSearch::kSearchedAtOnce) + 1200;
        for (int i = 0; i < rows; ++i) {
            const QString when = QStringLiteral("2026-03-%1T1%2:%3:00.000")
                                     .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                     .arg(i % 10)
                                     .arg(i % 60, 2, 10, QLatin1Char('0'));
            spec.rows.append({{QStringLiteral("customerName"), names.at(i % names.size())},
                              {QStringLiteral("invoiceDate"), QueryReportFormatters::dateTimeCell(when)},
                              {QStringLiteral("total"), 1250.5 + (i % 7) * 1000.25},
                              {QStringLiteral("count"), qint64(i)}});
        }
        // What a plain pass over every row keeps.
        const auto expected = [&spec](const QString& text) {
            const QString needle = text.trimmed().toLower();
            QList<ReportRow> out;
            for (const ReportRow& row : spec.rows) {
                bool kept = needle.isEmpty();
                for (const auto& [key, value] : row) {
                    kept = kept || QueryReportResultScreen::formatCell(value).toLower().contains(needle);
                }
                if (kept) {
                    out.append(row);
                }
            }
            return out;
        };
        QWidget host;
        host.resize(1400, 900);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        auto* screen = new QueryReportResultScreen(spec, shop.service(), {});
        QueryReportRequest request{ReportId::DeferredSales, QDate(2026, 3, 1), QDate(2026, 3, 31)};
        QueryReportSmartDialog dialog(shop.service(), request, screen, &host);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.shownCards(), rows);
        QStringList answered;
        auto* search = dialog.findChild<ReportRowSearch*>();
        QVERIFY(search);
        connect(search, &ReportRowSearch::shown, this, [&] { answered << search->shownNeedle(); });
        // Typed a letter at a time, each as the last answer is in.
        for (const QString& text : typed) {
            dialog.searchField()->setText(text);
            QTRY_VERIFY_WITH_TIMEOUT(dialog.searchSettled(), 20000);
            const QList<ReportRow> kept = expected(text);
            QCOMPARE(dialog.shownCards(), int(kept.size()));
            QCOMPARE(dialog.filteredRows(), kept);
            QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("smartReportEmpty"))->isVisible(), kept.isEmpty());
        }
        // Typed at once from nothing: only the last text's answer shows.
        dialog.searchField()->clear();
        QVERIFY(dialog.searchSettled());
        answered.clear();
        for (const QString& text : typed) {
            dialog.searchField()->setText(text);
        }
        QTRY_VERIFY_WITH_TIMEOUT(dialog.searchSettled(), 20000);
        QVERIFY(pooledWorkSettled());
        QVERIFY(queuedEventsRun());
        const QString last = ReportRowSearch::needleOf(typed.last());
        QVERIFY2(answered.isEmpty() ? last.isEmpty() : answered.last() == last, qPrintable(answered.join(u"|")));
        QCOMPARE(dialog.filteredRows(), expected(typed.last()));
        QCOMPARE(dialog.shownCards(), int(expected(typed.last()).size()));
    }

    // Pictures of a long cash movement in the dialog, opened and searched,
    // in both languages and window sizes (only when RUZIDOV_SCREENSHOT_DIR
    // is set).
    void picturesOfALongSearch_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        for (const char* language : {"ar", "en"}) {
            for (const QSize size : {QSize(1600, 1000), QSize(1024, 700)}) {
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(language)).arg(size.width())))
                    << QString::fromLatin1(language) << size;
            }
        }
    }
    void picturesOfALongSearch() {
        QFETCH(QString, language);
        QFETCH(QSize, size);
        const QString dir = qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR");
        if (dir.isEmpty()) {
            QSKIP("pictures only when RUZIDOV_SCREENSHOT_DIR is set");
        }
        AppLocaleState::instance().applySavedLanguageCode(language);
        ReportTestShop shop;
        for (int i = 0; i < 2600; ++i) {
            const QString when = QStringLiteral("2026-03-%1T1%2:00:00.000").arg(1 + i % 28, 2, 10, QLatin1Char('0')).arg(i % 10);
            shop.cash(when, i % 3 ? QStringLiteral("in") : QStringLiteral("out"), 125.5 + (i % 40) * 10,
                      i % 2 ? QStringLiteral("sale") : QStringLiteral("expense"));
        }
        QWidget host;
        host.resize(size);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QueryReportSmartDialog* dialog = nullptr;
        QueryReportSmartDialog* atOnce = QueryReportSmartDialog::create(
            &host, shop.service(), {ReportId::CashMovement, QDate(2026, 3, 1), QDate(2026, 3, 31)},
            [&](QueryReportSmartDialog* late) { dialog = late; });
        if (atOnce) {
            dialog = atOnce;
        }
        QTRY_VERIFY_WITH_TIMEOUT(dialog, 20000);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // The first cards are laid out on a turn of their own.
        auto* cards = dialog->findChild<QListView*>(QStringLiteral("smartReportCards"));
        QVERIFY(cards);
        QTRY_VERIFY(cards->indexAt(QPoint(cards->viewport()->width() / 2, 20)).isValid());
        QVERIFY(queuedEventsRun());
        const QString tag = QStringLiteral("%1_%2x%3").arg(language).arg(size.width()).arg(size.height());
        dialog->grab().save(dir + QStringLiteral("/smart_long_opened_") + tag + QStringLiteral(".png"));
        dialog->searchField()->setText(QStringLiteral("255.5"));
        QTRY_VERIFY_WITH_TIMEOUT(dialog->searchSettled(), 20000);
        QVERIFY(dialog->shownCards() > 0);
        QTRY_VERIFY(cards->indexAt(QPoint(cards->viewport()->width() / 2, 20)).isValid());
        QVERIFY(queuedEventsRun());
        dialog->grab().save(dir + QStringLiteral("/smart_long_searched_") + tag + QStringLiteral(".png"));
        dialog->close();
        AppLocaleState::instance().applySavedLanguageCode(QStringLiteral("ar"));
    }

    // Store movements: cards on a narrow window ("الكمية: " and the
    // quantity), the table on a wide one; other titles keep the table.
    void movementCardsOnANarrowWindow_data() {
        QTest::addColumn<ReportId>("report");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("cards");
        QTest::addColumn<int>("rows");
        QTest::newRow("store movement narrow") << ReportId::StoreMovement << 700 << true << 1;
        QTest::newRow("store movement wide") << ReportId::StoreMovement << 1400 << false << 1;
        QTest::newRow("chart table narrow") << ReportId::StoreMovementChart << 700 << true << 1;
        QTest::newRow("other report narrow") << ReportId::Sales << 700 << false << 1;
        // A long list: its table is built once shown; the screen paints
        // once whole, cards or table.
        QTest::newRow("long chart table narrow") << ReportId::StoreMovementChart << 700 << true << 300;
        QTest::newRow("long chart table wide") << ReportId::StoreMovementChart << 1400 << false << 300;
    }
    void movementCardsOnANarrowWindow() {
        QFETCH(ReportId, report);
        QFETCH(int, width);
        QFETCH(bool, cards);
        QFETCH(int, rows);
        ReportTestShop shop;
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
        while (spec.rows.size() < rows) {
            spec.rows.append(spec.rows.first());
        }
        QWidget window;
        window.resize(width, 700);
        QueryReportResultScreen screen(spec, shop.service(), {}, &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        screen.resize(width, 600);
        QTRY_COMPARE(screen.showsMovementCards(), cards);
        QTRY_VERIFY(screen.updatesEnabled());
        if (!cards) {
            QTRY_VERIFY(screen.table()->currentView());
            return;
        }
        auto* quantity = screen.movementCards()->findChild<QLabel*>(QStringLiteral("movementCardQuantity"));
        QVERIFY(quantity);
        QCOMPARE(plain(quantity->text()), QString(u("الكمية: ") + QChar(0x200E) + QStringLiteral("-2.00")));
        auto* type = screen.movementCards()->findChild<QLabel*>(QStringLiteral("movementCardType"));
        QCOMPARE(plain(type->text()), u("نوع الحركة: صادر من المخزون"));
        auto* reference = screen.movementCards()->findChild<QLabel*>(QStringLiteral("movementCardReference"));
        QCOMPARE(plain(reference->text()), u("فاتورة بيع · INV-7"));
    }
};

QTEST_MAIN(TestSmartReportDialog)
#include "tst_smart_report_dialog.moc"
