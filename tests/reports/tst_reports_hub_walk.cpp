// A walk through the reports hub as a shopkeeper takes it: the hub on a
// month with sales, purchases, returns, an expense and ledger rows, then
// every entry of its sales and purchases menus, through the hub's own
// opener, in both languages at 1600×1000 and 1024×700. Each entry must open
// a window of its own (a report, a picker or a dedicated screen) and never
// the catalogue's notice; no window that opens is larger than the display.
// With RUZIDOV_SCREENSHOT_DIR set, the hub and every window are saved as
// pictures.
#include "foundation/local_timestamp.h"
#include "l10n/app_locale_state.h"
#include "reports/ui/queries_screen.h"
#include "reports/ui/store_movement_summary_page.h"
#include "reports/report_catalogue.h"
#include "support/report_test_shop.h"
#include "support/settled_modals.h"
#include "support/queued_events.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QtTest>

namespace {
using Item = ReportTestShop::Item;

struct WalkShop {
    ReportTestShop shop;
    WalkShop() {
        LocalTimestamp::setClockForTesting([] { return QDateTime(QDate(2026, 3, 12), QTime(9, 30)); });
        const QString customer = shop.customer(QStringLiteral("Ali"));
        const QString supplier = shop.supplier(QStringLiteral("Sami"));
        const QString tea = shop.product(QStringLiteral("Tea"), 5, 10);
        const QString rice = shop.product(QStringLiteral("Rice"), 12, 40);
        const QString store = shop.defaultWarehouse();
        shop.sale("2026-03-05T10:00:00.000", 100, "cash", {}, customer, {Item{tea, 2, 100}}, 0, store, 7);
        shop.sale("2026-03-06T10:00:00.000", 80, "deferred", {}, customer, {Item{rice, 1, 80}}, 0, store, 8);
        shop.sale("2026-03-09T12:00:00.000", 240, "card", {}, {}, {Item{tea, 4, 140}, Item{rice, 2, 100}}, 0, store,
                  9);
        shop.purchase("2026-03-07T10:00:00.000", 60, "cash", {}, supplier, {Item{tea, 3, 60}});
        shop.purchase("2026-03-08T10:00:00.000", 300, "deferred", {}, supplier, {Item{rice, 20, 300}});
        shop.salesReturn("2026-03-08T10:00:00.000", 20);
        shop.purchaseReturn("2026-03-09T10:00:00.000", 15);
        shop.expense("2026-03-10T10:00:00.000", 40, QStringLiteral("Rent"));
        shop.cash("2026-03-05T10:00:00.000", "in", 100, "sale");
        shop.ledger("customer", customer, "sale_deferred", 80, "2026-03-06T10:00:00.000", "sale");
        shop.ledger("supplier", supplier, "purchase_deferred", 300, "2026-03-08T11:00:00.000", "purchase");
    }
    ~WalkShop() { LocalTimestamp::resetClock(); }
};

QString pictureDir() { return qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR"); }

void savePicture(QWidget* w, const QString& name) {
    if (pictureDir().isEmpty()) {
        return;
    }
    QCoreApplication::processEvents();
    w->grab().save(pictureDir() + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Every modal window that opens while an entry runs: waited for until it
// has settled (its first load done), checked to lie on the screen, saved as
// a picture and closed, so the entry's own exec() returns.
class ModalWalker {
public:
    ModalWalker(QString prefix, QSize display) : _prefix(std::move(prefix)), _display(display) {}
    QStringList seen;
    QStringList faults;

private:
    void settled(QWidget* w) {
        const QString name = SettledModals::nameOf(w);
        seen << name;
        // The window the walk stands for is the whole display: nothing may be
        // larger than it.
        if (w->width() > _display.width() || w->height() > _display.height()) {
            faults << QStringLiteral("%1 is larger than the window (%2×%3 in %4×%5)")
                          .arg(name)
                          .arg(w->width())
                          .arg(w->height())
                          .arg(_display.width())
                          .arg(_display.height());
        }
        savePicture(w, QStringLiteral("%1_%2").arg(_prefix).arg(seen.size()));
    }

    QString _prefix;
    QSize _display;
    // Its first load finished and its layout settled.
    SettledModals _modals{600, [this](QWidget* w) { settled(w); }};
};
} // namespace

class TestReportsHubWalk : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { AppLocaleState::instance().applySavedLanguageCode(QStringLiteral("ar")); }

    void everyMenuEntryOpensItsWindow_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        QTest::newRow("ar 1600") << "ar" << QSize(1600, 1000);
        QTest::newRow("en 1600") << "en" << QSize(1600, 1000);
        QTest::newRow("ar 1024") << "ar" << QSize(1024, 700);
        QTest::newRow("en 1024") << "en" << QSize(1024, 700);
    }
    void everyMenuEntryOpensItsWindow() {
        QFETCH(QString, language);
        QFETCH(QSize, size);
        AppLocaleState::instance().applySavedLanguageCode(language);
        WalkShop walk;
        QWidget window;
        window.resize(size);
        window.show();
        QueriesScreen hub(walk.shop.service(), {15, QStringLiteral("SAR")}, &window);
        hub.resize(size);
        hub.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hub));
        hub.setFromDay(QDate(2026, 3, 1));
        hub.setToDay(QDate(2026, 3, 31));
        QTRY_VERIFY(hub.dashboardPage() && !hub.dashboardPage()->isLoading());
        QVERIFY(pooledWorkSettled());
        const QString tag = QStringLiteral("%1_%2").arg(language).arg(size.width());
        savePicture(&hub, QStringLiteral("walk_%1_hub").arg(tag));

        const QList<QAction*> entries = hub.salesMenu()->actions() + hub.purchasesMenu()->actions();
        QCOMPARE(entries.size(), 13);
        for (int i = 0; i < entries.size(); ++i) {
            const QString title = entries.at(i)->text();
            ModalWalker walker(QStringLiteral("walk_%1_%2").arg(tag).arg(i + 1, 2, 10, QLatin1Char('0')),
                               size);
            entries.at(i)->trigger();
            // A window may open after the entry returns (a deferred load): the
            // walk waits until one was seen and closed, however long it takes.
            QTRY_VERIFY_WITH_TIMEOUT(!walker.seen.isEmpty() && (!QApplication::activeModalWidget() ||
                                                                QApplication::activeModalWidget() == &hub),
                                     20000);
            QVERIFY2(!walker.seen.isEmpty(), qPrintable(tag + ": nothing opened for " + title));
            QVERIFY2(!walker.seen.contains(QStringLiteral("reportNoticeDialog")),
                     qPrintable(tag + ": " + title + " answered with the catalogue's notice"));
            QVERIFY2(walker.faults.isEmpty(), qPrintable(tag + ": " + title + ": " + walker.faults.join("; ")));
        }
    }
};

QTEST_MAIN(TestReportsHubWalk)
#include "tst_reports_hub_walk.moc"
