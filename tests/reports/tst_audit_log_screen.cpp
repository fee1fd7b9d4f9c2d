// The audit log viewer on a real database: nothing loads before Apply, the
// default period, the filter by actions, record type and days, the labels
// of actions, record types and users, a failed load shown with a retry,
// and a superseded load dropped.
#include "core/audit_log.h"
#include "core/domain_context.h"
#include "foundation/local_timestamp.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_home.h"
#include "reports/ui/audit_log_screen.h"
#include "support/report_test_shop.h"
#include "ui_kit/bidi_text.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

namespace {
// Four entries with known times, actions and record types, written oldest first as a, b, c, d.
// Tests declare it before the screen, so the screen goes first and its service outlives it.
struct AuditShop {
    ReportTestShop shop;
    AuditShop() {
        AuditLog& audit = shop.service().context().audit();
        // The clock is set before each record call because the entry takes its time from there;
        // when is captured by value, as the clock function stays installed after at returns.
        auto at = [&](const QDateTime& when, const char* action, const char* entity, const char* id) {
            LocalTimestamp::setClockForTesting([when] { return when; });
            audit.record(QString::fromLatin1(action), QString::fromLatin1(entity), QString::fromLatin1(id),
                         QStringLiteral("details of ") + QString::fromLatin1(id));
        };
        // The first two entries sit near both ends of 10 March, 00:05 and 23:50, so a filter for
        // that one day has to cover it from start to end.
        at(QDateTime(QDate(2026, 3, 10), QTime(0, 5)), "void", "salesInvoice", "a");
        at(QDateTime(QDate(2026, 3, 10), QTime(23, 50)), "delete", "purchaseInvoice", "b");
        at(QDateTime(QDate(2026, 3, 11), QTime(8, 0)), "update", "salesInvoice", "c");
        at(QDateTime(QDate(2026, 3, 12), QTime(9, 0)), "purge", "cashTransaction", "d");
        // From here on it is 12 March 2026, 15:00. The screen's default period follows from it: 30
        // days back, 10 February, up to 12 March.
        LocalTimestamp::setClockForTesting([] { return QDateTime(QDate(2026, 3, 12), QTime(15, 0)); });
    }
    // The test clock is shared by the whole process, so it is put back here or the next test would
    // start with the fixed day.
    ~AuditShop() { LocalTimestamp::resetClock(); }
};

// Keeps the order of the rows, so comparing with an expected list checks the sorting, newest
// first, as well as the filter.
QStringList entityIds(const AuditLogScreen& screen) {
    QStringList out;
    for (const QVariantMap& row : screen.rows()) {
        out << row.value(QStringLiteral("entityId")).toString();
    }
    return out;
}

// Relies on isLoading being true as soon as apply returns; otherwise the wait would end at once
// and the caller would look at the old rows.
void applyAndWait(AuditLogScreen& screen) {
    screen.apply();
    QTRY_VERIFY(!screen.isLoading());
}
} // namespace

class TestAuditLogScreen : public QObject {
    Q_OBJECT
private slots:
    // A date press returns with the calendar open; the day chosen lands once
    // it closed, and a screen closed under the calendar crashes nothing.
    void datePressesOpenTheCalendarWithoutALoop() {
        AuditShop fixture;
        // Made on the heap because the test deletes it while the calendar is still open.
        auto* screen = new AuditLogScreen(fixture.shop.service());
        screen->show();
        QTest::mouseClick(screen->findChild<QPushButton*>("auditFrom"), Qt::LeftButton);
        QPointer<QDialog> picker = screen->findChild<QDialog*>("financeDatePicker");
        QVERIFY(picker && picker->isVisible());
        // With the calendar open the filter still holds the default start; the day chosen reaches
        // it after accept, which is why the next check on it waits.
        QCOMPARE(screen->filter().from, QDate(2026, 2, 10));
        picker->findChild<QCalendarWidget*>()->setSelectedDate(QDate(2026, 2, 20));
        picker->accept();
        QTRY_COMPARE(screen->filter().from, QDate(2026, 2, 20));
        QTRY_VERIFY(!picker);
        QTest::mouseClick(screen->findChild<QPushButton*>("auditTo"), Qt::LeftButton);
        picker = screen->findChild<QDialog*>("financeDatePicker");
        QVERIFY(picker && picker->isVisible());
        // The calendar is a child of the screen and goes with it, which the QPointer then shows.
        delete screen;
        QVERIFY(!picker);
    }

    void nothingLoadsBeforeApply() {
        AuditShop fixture;
        AuditLogScreen screen(fixture.shop.service());
        screen.show();
        // Gives a load that was merely queued the chance to start, so that the count of 0 below
        // means something.
        QCoreApplication::processEvents();
        QCOMPARE(screen.filter().from, QDate(2026, 2, 10));
        QCOMPARE(screen.filter().to, QDate(2026, 3, 12));
        QVERIFY(screen.rows().empty());
        QCOMPARE(screen.loadsStarted(), 0);
        QVERIFY(screen.emptyLabel()->isVisible());
        QCOMPARE(screen.emptyLabel()->text(), AppLocalizationsHome::auditNoEntries());
        // Changing the filter alone reloads nothing.
        screen.setActionSelected(QStringLiteral("void"), true);
        screen.setEntityType(QStringLiteral("salesInvoice"));
        QCoreApplication::processEvents();
        QCOMPARE(screen.loadsStarted(), 0);
        applyAndWait(screen);
        // Both filters have to hold together: a and c are sales invoices, and of these only a was
        // voided.
        QCOMPARE(entityIds(screen), QStringList({"a"}));
        QVERIFY(screen.list()->isVisible());
        const QString dir = qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            screen.grab().save(dir + QStringLiteral("/audit_log.png"));
        }
    }

    // No actions and no record type mean no limit on either. Both end days are included, so 10
    // March to 10 March finds b at 23:50 and a at 00:05. A start after the end gives an empty
    // list; the two days are not swapped.
    void filterNarrowsTheLog_data() {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QString>("entity");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("ids");
        const QDate start(2026, 3, 1), end(2026, 3, 31);
        QTest::newRow("every action") << QStringList() << QString() << start << end << QStringList({"d", "c", "b", "a"});
        QTest::newRow("void and delete") << QStringList({"void", "delete"}) << QString() << start << end
                                         << QStringList({"b", "a"});
        QTest::newRow("sales invoices") << QStringList() << "salesInvoice" << start << end << QStringList({"c", "a"});
        QTest::newRow("one whole day") << QStringList() << QString() << QDate(2026, 3, 10) << QDate(2026, 3, 10)
                                       << QStringList({"b", "a"});
        QTest::newRow("start after end") << QStringList() << QString() << QDate(2026, 3, 12) << QDate(2026, 3, 10)
                                         << QStringList();
    }
    void filterNarrowsTheLog() {
        QFETCH(QStringList, actions);
        QFETCH(QString, entity);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, ids);
        AuditShop fixture;
        AuditLogScreen screen(fixture.shop.service());
        for (const QString& a : actions) {
            screen.setActionSelected(a, true);
        }
        // An absent record type is passed as nullopt, not as an empty text, so the table's empty
        // entity has to be turned into one here.
        screen.setEntityType(entity.isEmpty() ? std::nullopt : std::optional<QString>(entity));
        screen.setFromDay(from);
        screen.setToDay(to);
        applyAndWait(screen);
        QCOMPARE(entityIds(screen), ids);
    }

    // Labels of actions, record types and users; unknown codes as they are.
    void entryTexts() {
        AuditShop fixture;
        AuditLogScreen screen(fixture.shop.service());
        // The end stays at the default 12 March, so the period is a single day and d is the one
        // entry left in it.
        screen.setFromDay(QDate(2026, 3, 12));
        applyAndWait(screen);
        QCOMPARE(screen.rows().size(), size_t(1));
        const QString headline = AuditLogScreen::entryHeadline(screen.rows().front());
        // The period and the entry's time read as the program writes dates.
        QCOMPARE(screen.findChild<QPushButton*>("auditFrom")->text(), BidiText::leftToRight(QStringLiteral("2026/03/12")));
        QCOMPARE(headline, BidiText::kLeftToRightIsolate + QStringLiteral("2026/03/12 09:00") + BidiText::kPopDirectionalIsolate + QStringLiteral(" — ") + AppLocalizationsHome::auditActionLabel("purge") +
                               QStringLiteral(" (") + AppLocalizationsHome::auditEntityLabel("cashTransaction") +
                               QStringLiteral(")"));
        // The manual cash movements have a label of their own.
        QVERIFY(AppLocalizationsHome::auditEntityLabel("cashTransaction") != QStringLiteral("cashTransaction"));
        // A code without a label comes back unchanged, and so do an unknown user id and a time
        // that cannot be parsed, so the entry still shows what was stored.
        QCOMPARE(AppLocalizationsHome::auditActionLabel("strange"), QStringLiteral("strange"));
        QCOMPARE(screen.userLabel(QStringLiteral("nobody-7")), QStringLiteral("nobody-7"));
        QCOMPARE(AuditLogScreen::dateTimeText(QStringLiteral("not a date")), QStringLiteral("not a date"));
    }

    // A failed load keeps the list, shows why and offers a retry that loads
    // again.
    void failedLoadShowsErrorWithRetry() {
        AuditShop fixture;
        AuditLogScreen screen(fixture.shop.service());
        screen.show();
        screen.setFromDay(QDate(2026, 3, 1));
        applyAndWait(screen);
        QCOMPARE(screen.rows().size(), size_t(4));
        // The loader captures this by reference, so setting it to false later lets the retry
        // succeed with the same loader.
        bool fail = true;
        AccountingService& service = fixture.shop.service();
        screen.setLoader([&](const AuditLogScreen::Filter& f) {
            if (fail) {
                throw std::runtime_error("disk I/O error");
            }
            AuditLogScreen::Loaded out;
            out.rows = service.context().audit().auditLogsBetween(f.actions, f.entityType, f.from, f.to, 500);
            return out;
        });
        // With this filter a successful load would list c alone. Four rows after the failure
        // therefore show that the old list was kept.
        screen.setActionSelected(QStringLiteral("update"), true);
        applyAndWait(screen);
        QCOMPARE(screen.rows().size(), size_t(4));
        QVERIFY(screen.retryButton()->isVisible());
        // The program's sentence for the failure, not the engine's words.
        QCOMPARE(screen.errorText(), AppLocalizations::auditLoadFailed(AppLocalizations::dbErrorDiskIo()));
        QVERIFY(screen.applyButton()->isEnabled());
        fail = false;
        screen.retryButton()->click();
        QTRY_VERIFY(!screen.isLoading());
        // The retry ran with the filter as it now stands, action update, and its single row
        // replaced the four old ones.
        QCOMPARE(entityIds(screen), QStringList({"c"}));
        QVERIFY(!screen.retryButton()->isVisible());
    }

    // Only the newest Apply decides what is listed.
    void supersededLoadIsDropped() {
        AuditShop fixture;
        AuditLogScreen screen(fixture.shop.service());
        // Notes the actions of each load that really ran, so the test can tell a load that was
        // skipped from one whose result was thrown away.
        QList<QStringList> ran;
        AccountingService& service = fixture.shop.service();
        screen.setLoader([&](const AuditLogScreen::Filter& f) {
            ran << f.actions;
            AuditLogScreen::Loaded out;
            out.rows = service.context().audit().auditLogsBetween(f.actions, f.entityType, f.from, f.to, 500);
            return out;
        });
        screen.setFromDay(QDate(2026, 3, 1));
        screen.setActionSelected(QStringLiteral("void"), true);
        screen.apply();
        screen.setActionSelected(QStringLiteral("void"), false);
        screen.setActionSelected(QStringLiteral("delete"), true);
        screen.apply();
        QTRY_VERIFY(!screen.isLoading());
        // One more turn of the event loop, so that a late first load would still show up in ran or
        // in the rows.
        QCoreApplication::processEvents();
        // The load for void did not even reach the loader: apply returns before its load runs, and
        // the second apply took its place.
        QCOMPARE(ran, QList<QStringList>({QStringList({"delete"})}));
        QCOMPARE(entityIds(screen), QStringList({"b"}));
    }

    // Entry i is written i minutes after midnight, so 504 is the newest, at 08:24. With 500 rows
    // kept, 504 down to 5 remain and the five oldest, 0 to 4, drop out.
    void atMostFiveHundredNewest() {
        ReportTestShop shop;
        AuditLog& audit = shop.service().context().audit();
        for (int i = 0; i < 505; ++i) {
            LocalTimestamp::setClockForTesting(
                [i] { return QDateTime(QDate(2026, 3, 10), QTime(0, 0)).addSecs(i * 60); });
            audit.record(QStringLiteral("update"), QStringLiteral("product"), QString::number(i), {});
        }
        // Moves the clock to 12 March so that the default period, from 10 February, takes in the
        // entries of 10 March.
        LocalTimestamp::setClockForTesting([] { return QDateTime(QDate(2026, 3, 12), QTime(15, 0)); });
        AuditLogScreen screen(shop.service());
        applyAndWait(screen);
        QCOMPARE(screen.rows().size(), size_t(500));
        QCOMPARE(screen.rows().front().value("entityId").toString(), QStringLiteral("504"));
        // There is no AuditShop in this test to put the clock back, so it does so itself.
        LocalTimestamp::resetClock();
    }
};

QTEST_MAIN(TestAuditLogScreen)
#include "tst_audit_log_screen.moc"
