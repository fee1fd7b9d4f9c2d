// The home dashboard's screens: tiles in their fixed order with their titles
// and geometry, what a tap opens, the figures strip after a sale, the
// notifications hub's sections, the quick search dialog and the admin menu.
#include "core/domain_context.h"
#include "home/ui/global_search_dialog.h"
#include "home/ui/home_admin_menu.h"
#include "home/ui/home_screen.h"
#include "settings/store_settings_store.h"
#include "storage/database_service.h"
#include "support/test_app_data.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/snack_bar.h"
#include "home/ui/home_dashboard.h"
#include "home/ui/home_greeting_header.h"
#include "home/ui/home_kpi_strip.h"
#include "home/ui/home_tile_grid.h"
#include "home/ui/notifications_hub_dialog.h"
#include "invoicing/invoicing_service.h"
#include "catalog/catalog_service.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "platform/app_data_paths.h"
#include "shell/remote_update_config.h"
#include "storage/sql.h"
#include "support/booted_home_screen.h"
#include "support/catalog_test_scope.h"
#include "support/modal_script.h"
#include "support/sqlite_work_count.h"

#include "home/ui/home_desk_tools_footer.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QLabel>
#include <QTextDocumentFragment>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {
// A window holding nothing but the dashboard, over a catalogue scope with one product. The scope
// is declared before the window, so the window and the dashboard it owns are destroyed while the
// service they use still exists.
struct Home {
    CatalogTestScope scope;
    // The dashboard asks for the time through a lambda that reads this field, so a test moves the
    // clock by assigning to it. Nine o'clock is also what makes the greeting "Good morning".
    QDateTime now = QDateTime(QDate(2026, 12, 16), QTime(9, 0));
    QWidget window;
    HomeDashboard* dashboard = nullptr;
    QString product;

    explicit Home(QSize size = QSize(1600, 1000)) {
        AppDataPaths::initAppDataDirectory();
        window.resize(size);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        dashboard = new HomeDashboard(scope.service(), [this]() { return now; }, &window);
        layout->addWidget(dashboard);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // This product has stock and stays out of the low-stock list, while products that tests
        // add without a quantity appear in it. Tests that count low-stock rows rely on that
        // difference.
        product = scope.addProduct(QStringLiteral("Tea"), {}, 100);
    }
    // Reads the cards anew each time, in grid order, because reloading the settings can change
    // which tiles exist.
    QStringList tileKeys() const {
        QStringList keys;
        for (HomeTileCard* c : dashboard->tileGrid()->cards()) {
            keys << c->config().key;
        }
        return keys;
    }
    // Runs what reloads the dashboard and waits until its reads are shown.
    void andWait(const std::function<void()>& reloadNow) {
        // The spy is attached before the reload starts, so a reload that finishes inside the call
        // is already counted and the wait is skipped. Otherwise the signal has 5 seconds to
        // arrive.
        QSignalSpy shown(dashboard, &HomeDashboard::reloaded);
        reloadNow();
        QVERIFY(!shown.isEmpty() || shown.wait(5000));
    }
    // One line with quantity 1, so the unit price is the invoice total. The sale is dated by the
    // fixture's clock and does not touch the dashboard; the caller decides when to reload.
    void sale(double total) {
        InvoiceCreateInput in;
        in.invoiceDate = now;
        InvoiceLineInput l;
        l.productId = product;
        l.quantity = 1;
        l.unitPrice = total;
        in.lines = {l};
        in.paymentKind = PaymentKind::Cash;
        scope.service().invoicing().createSale(in);
    }
};
// The expected order for a role that sees every tile. Tests also use positions in it, such as
// index 4 for the banks.
const QStringList kTen = {"sales", "purchases", "customers", "suppliers", "banks", "cash",
                          "expenses", "inventory", "queries", "zorv_cloud"};
} // namespace

class TestHomeDashboard : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test and each data row. Language and update configuration outlive a test
    // object, so both are put into a known state here; the variable is cleared before the reset so
    // that the reset state has no source.
    void init() {
        AppLocaleState::instance().resetForTesting();
        qunsetenv("UPDATE_MANIFEST_URL");
        RemoteUpdateConfig::resetForTesting();
    }
    // Runs after a failed test as well, so a test that switched to English and stopped early does
    // not pass that language on.
    void cleanup() { AppLocaleState::instance().resetForTesting(); }

    void tenOrNineTilesInTheFixedOrder() {
        Home home;
        QCOMPARE(home.tileKeys(), kTen);
        QCOMPARE(home.dashboard->tileGrid()->cards().first()->config().title, QStringLiteral("إدارة المبيعات"));
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        // The title is read straight after the language switch with no reload between, so the
        // cards must follow the language by themselves.
        QCOMPARE(home.dashboard->tileGrid()->cards().at(4)->config().title, QStringLiteral("Banks and cheques"));
        home.scope.signInAs(QStringLiteral("cashier"));
        // Signing in as another role is followed by this call, which makes the grid apply the new
        // role's permissions.
        home.dashboard->reloadSettings();
        QStringList nine = kTen;
        nine.removeAll("queries");
        QCOMPARE(home.tileKeys(), nine);
        // With the queries tile gone the cloud tile moves up from index 9 to 8; no gap is left in
        // the grid.
        QCOMPARE(home.tileKeys().at(8), QStringLiteral("zorv_cloud"));
    }

    // The last two rows sit on either side of the 900 pixel limit: 899 gives two columns and no
    // footer, 900 gives five columns and the footer. The height bounds are ranges because the
    // tiles share out the space the window leaves them.
    void gridGeometry_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("minHeight");
        QTest::addColumn<int>("maxHeight");
        QTest::addColumn<bool>("footer");
        QTest::newRow("1600x1000") << QSize(1600, 1000) << 5 << 120 << 210 << true;
        QTest::newRow("1300x700 laptop") << QSize(1300, 700) << 5 << 108 << 180 << true;
        QTest::newRow("899 compact") << QSize(899, 700) << 2 << 120 << 320 << false;
        QTest::newRow("900 wide again") << QSize(900, 700) << 5 << 108 << 180 << true;
    }
    void gridGeometry() {
        QFETCH(QSize, window);
        Home home(window);
        // Lets pending resize and layout events run, so the grid is measured at its final size.
        QCoreApplication::processEvents();
        HomeTileGrid* grid = home.dashboard->tileGrid();
        QTEST(grid->columns(), "columns");
        // Ten tiles fill 2 rows of five columns, or 5 rows of two columns in the compact layout.
        QCOMPARE(grid->rows(), window.width() < 900 ? 5 : 2);
        QFETCH(int, minHeight);
        QFETCH(int, maxHeight);
        QVERIFY2(grid->tileHeight() >= minHeight && grid->tileHeight() <= maxHeight,
                 qPrintable(QString::number(grid->tileHeight())));
        // isHidden tells whether the footer itself was hidden, regardless of whether it can be
        // seen on the screen at this moment.
        QTEST(!home.dashboard->deskTools()->isHidden(), "footer");
        // The figure cards are narrow when either side of the window is short: 1600x1000 passes
        // both limits and gets 196, while 1300x700 misses both and gets 156.
        QCOMPARE(home.dashboard->kpiStrip()->findChild<QWidget*>("kpi_sales")->width(),
                 window.width() < 1440 || window.height() < 800 ? 156 : 196);
    }

    // One card is given growing heights, so parts dropped at 100 have to come back at 120. The
    // card is never shown, so its answers must come from the height and not from what is visible
    // on screen.
    void tileCardSizes() {
        HomeTileCard card({"sales", "Sales", "Sub", "cart", QColor(Qt::green), {}, {}});
        card.setTileHeight(100, false);
        QVERIFY(!card.subtitleShown());
        QVERIFY(!card.arrowShown());
        QCOMPARE(card.badgeSide(), 46);
        card.setTileHeight(120, false);
        QVERIFY(card.subtitleShown());
        QVERIFY(card.arrowShown());
        QCOMPARE(card.badgeSide(), 56);
        card.setTileHeight(150, false);
        QCOMPARE(card.badgeSide(), 66);
    }

    // A title that does not fit its column goes on two lines rather than
    // being cut; only a title two lines cannot hold is cut.
    void tileTitlesStayWhole_data() {
        // Width is the card's, not the label's: padding, badge and arrow take their share, so the
        // title has less room than the number here. The last row leaves too little for one word,
        // where wrapping cannot help.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dense");
        QTest::addColumn<bool>("whole");
        QTest::newRow("wide") << 420 << false << true;
        QTest::newRow("narrow column") << 230 << false << true;
        QTest::newRow("dense narrow column") << 200 << true << true;
        QTest::newRow("too narrow for a word") << 120 << true << false;
    }
    void tileTitlesStayWhole() {
        QFETCH(int, width);
        QFETCH(bool, dense);
        QFETCH(bool, whole);
        const QString title = QStringLiteral("Sales management");
        HomeTileCard card({"sales", title, "Invoices, returns and price quotes", "cart", QColor(Qt::green), {}, {}});
        card.resize(width, 150);
        card.setTileHeight(150, dense);
        card.show();
        // The label gets its real width and height only once the card is laid out, so nothing is
        // measured before the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        auto* label = card.findChild<QLabel*>("tileTitle");
        QVERIFY(label);
        // The label may hold rich text, so it is turned into plain text before it is compared with
        // the title; markup would otherwise make a whole title look cut.
        const QString shown = QTextDocumentFragment::fromHtml(label->text()).toPlainText();
        QCOMPARE(shown == title, whole);
        if (whole) {
            // What the label shows fits it: one line its width, or the
            // wrapped lines its height.
            if (label->wordWrap()) {
                // Asks how tall the text becomes at the label's present width. If that is more
                // than the label's height, the second line is clipped although the text itself is
                // complete.
                QVERIFY2(label->heightForWidth(label->width()) <= label->height(),
                         qPrintable(QStringLiteral("%1 > %2").arg(label->heightForWidth(label->width())).arg(label->height())));
            } else {
                QVERIFY(label->fontMetrics().horizontalAdvance(title) <= label->width());
            }
        } else {
            // A cut title must say so: 0x2026 is the single ellipsis character, not three dots.
            QVERIFY(shown.endsWith(QChar(0x2026)));
        }
    }

    // A press anywhere on a tile opens it: its title (one line or wrapped
    // on two), its subtitle and its badge do not swallow the click.
    void wholeTileTakesTheClick_data() {
        // The title appears twice because a wrapped and a one-line title may be set up differently
        // in the label, and both have to let the click through.
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("part");
        QTest::newRow("wrapped title") << 230 << QStringLiteral("tileTitle");
        QTest::newRow("one-line title") << 520 << QStringLiteral("tileTitle");
        QTest::newRow("subtitle") << 520 << QStringLiteral("tileSubtitle");
        QTest::newRow("badge") << 230 << QStringLiteral("tileBadge");
    }
    void wholeTileTakesTheClick() {
        QFETCH(int, width);
        QFETCH(QString, part);
        HomeTileCard card({"inventory", QStringLiteral("Inventory management"), "Products, warehouses and stock counts",
                           "box", QColor(Qt::blue), {}, {}});
        card.resize(width, 150);
        card.setTileHeight(150, false);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        auto* label = card.findChild<QLabel*>(part);
        QVERIFY(label && label->isVisible());
        QStringList taps;
        connect(&card, &HomeTileCard::tapped, this, [&taps](const QString& key) { taps << key; });
        // The click is sent to the inner label and not to the card. A label that kept the mouse
        // events for itself would leave taps empty.
        QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
        // Compares the whole list, so a click that reached the card twice would fail as well.
        QCOMPARE(taps, QStringList{QStringLiteral("inventory")});
    }

    // A tile opens its module through its opener; without one it says the
    // module is not available yet. Either way the figures reload.
    void tilesOpenTheirModules() {
        Home home;
        QStringList notices;
        connect(home.dashboard, &HomeDashboard::notice, this, [&notices](const QString& t, bool) { notices << t; });
        QStringList opened;
        // The opener records what it was asked instead of opening a window, so the calls below
        // return at once and their order can be compared.
        home.dashboard->openers().set("inventory", [&opened](const HomeModuleOpeners::Request& r) {
            opened << r.module + "/" + r.shortcut;
        });
        home.dashboard->openers().set("sales", [&opened](const HomeModuleOpeners::Request& r) {
            opened << r.module + (r.openArchiveOnStart ? "/archive" : "");
        });
        home.dashboard->openTile("inventory");
        home.dashboard->runShortcut("inventory", "inventory_low_stock");
        home.dashboard->runShortcut("sales", "sales_archive");
        // A plain tap has no shortcut, hence "inventory/" with nothing after the slash. The
        // archive shortcut reaches the sales opener as the openArchiveOnStart flag.
        QCOMPARE(opened, QStringList({"inventory/", "inventory/inventory_low_stock", "sales/archive"}));
        QVERIFY(notices.isEmpty());
        // No opener was set for the customers, so this must give a notice and leave the opened
        // list as it is.
        home.dashboard->openTile("customers");
        QCOMPARE(notices, QStringList({AppLocalizations::homeModuleNotAvailable()}));

        // A role that may not sell gets the no-permission dialog, not the editor.
        home.scope.signInAs(QStringLiteral("cashier"));
        QVERIFY(!home.scope.service().context().permissions().canCreatePurchases());
        // An opener is registered on purpose: without one the tile would report a missing module,
        // and the permission check would not be what stops it.
        home.dashboard->openers().set("purchases", [&opened](const HomeModuleOpeners::Request& r) { opened << r.module; });
        bool refused = false;
        ModalScript script;
        // The step is registered before the tile is opened, so the dialog is answered whenever it
        // appears.
        script.then("noPermissionDialog", [&refused](QWidget* w) {
            refused = true;
            w->close();
        });
        home.dashboard->openTile("purchases");
        QTRY_VERIFY(refused);
        // Still the three earlier entries, so the purchases opener was not called.
        QCOMPARE(opened.size(), 3);
    }

    void figuresStripAfterASale() {
        Home home;
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        home.sale(200);
        home.andWait([&] { home.dashboard->reload(); });
        HomeKpiStrip* strip = home.dashboard->kpiStrip();
        QVERIFY(strip->amountText("sales").contains("200.00"));
        // There is no earlier load to compare with, so the first figure shows no change.
        QCOMPARE(strip->trendText("sales"), QStringLiteral("Flat"));
        // Within 45 seconds a plain reload shows the cached figures.
        home.sale(50);
        // Ten seconds is well inside the cache time, so the new sale of 50 must not show yet and
        // the amount stays at 200.
        home.now = home.now.addSecs(10);
        home.andWait([&] { home.dashboard->reload(); });
        QVERIFY(strip->amountText("sales").contains("200.00"));
        // After the sale's change the caches are emptied first.
        home.andWait([&] { home.dashboard->refreshAfterMutation(); });
        // 200 and 50 give 250. Against the 200 shown before, the rise is 50 / 200, which is the
        // 25.0% expected on the strip and on the greeting's chip.
        QVERIFY(strip->amountText("sales").contains("250.00"));
        QCOMPARE(strip->trendText("sales"), QStringLiteral("Up 25.0%"));
        // Both loads have the same expenses, so an unchanged figure reads as flat even when
        // another one moved.
        QCOMPARE(strip->trendText("expenses"), QStringLiteral("Flat"));
        QCOMPARE(home.dashboard->greetingHeader()->changeChipText(), QStringLiteral("Up 25.0%"));
        // In English too the greeting comes first and the store name after it.
        const QString greeting = home.dashboard->greetingHeader()->greetingLine();
        // 0x2004 is a fixed-width Unicode space, so an ordinary space between greeting and name
        // would fail. Only the beginning of the store name is compared.
        QVERIFY2(greeting.startsWith(QStringLiteral("Good morning") + QChar(0x2004) + QStringLiteral("محلات")),
                 qPrintable(greeting));
        // Another period: no previous load of it, so everything is flat.
        home.andWait([&] { home.dashboard->choosePeriod(DashboardKpiPeriod::today); });
        QCOMPARE(strip->trendText("sales"), QStringLiteral("Flat"));
        // With nothing to compare the chip is left empty, while the strip spells out "Flat" for
        // the same case.
        QVERIFY(home.dashboard->greetingHeader()->changeChipText().isEmpty());
        QCOMPARE(home.dashboard->greetingHeader()->periodButton()->text(), QStringLiteral("Today"));
        // The period goes back to all time and the loaded figures are dropped, so a guest does not
        // see what the previous session had on screen.
        home.dashboard->resetForGuestSession();
        QCOMPARE(home.dashboard->period(), DashboardKpiPeriod::allTime);
        QVERIFY(!home.dashboard->currentFigures());
    }

    // The dashboard's figures are no financial report: a role without that
    // right still sees them, read for its own branch.
    void figuresWithoutTheReportsRight() {
        Home home;
        // The sale is saved before the role changes, because this test is about who may read the
        // figure and not about who may sell.
        home.sale(40);
        home.scope.signInAs(QStringLiteral("cashier"));
        // Confirms that the role lacks the right; if it were ever granted, the test would no
        // longer show anything.
        QVERIFY(!home.scope.service().context().permissions().canViewFinancialReports());
        home.andWait([&] { home.dashboard->reload(); });
        QVERIFY(home.dashboard->currentFigures());
        QCOMPARE(home.dashboard->currentFigures()->sales, 40.0);
    }

    // The figures and the low-stock list are read on a worker's own
    // connection: none of their statements runs on the interface's
    // connection, and what the worker read is shown.
    void reloadReadsOffTheInterfaceConnection() {
        Home home;
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        home.sale(200);
        home.scope.addProduct(QStringLiteral("Empty shelf"));
        // Counting starts after the sale and the product are saved, so their own statements on
        // this connection are not mixed with those of the reload.
        SqliteWorkCount work(home.scope.db());
        home.andWait([&] { home.dashboard->reload(); });
        for (const QString& sql : work.statementTexts()) {
            // The two reads are recognised by pieces of their SQL. If those queries are reworded,
            // these pieces must be changed too, or the check passes without looking at anything.
            QVERIFY2(!(sql.contains("FROM salesInvoices") && sql.contains("SUM(total)")) &&
                         !sql.contains("LEFT JOIN product_stock"),
                     qPrintable(sql));
        }
        QVERIFY(home.dashboard->kpiStrip()->amountText("sales").contains("200.00"));
        // The product without stock proves that the worker's list arrived. Without the checks on
        // the results, a reload that read nothing would pass the loop above.
        QCOMPARE(int(home.dashboard->lowStock().size()), 1);
        QCOMPARE(home.dashboard->lowStock().front().name, QStringLiteral("Empty shelf"));
    }

    void bellCountsEveryLowStockRow() {
        Home home;
        QList<int> counts;
        connect(home.dashboard, &HomeDashboard::alertsChanged, this, [&counts](int c) { counts << c; });
        // Twenty products without stock are more than the list takes, which shows where it ends.
        for (int i = 0; i < 20; ++i) {
            home.scope.addProduct(QStringLiteral("Empty %1").arg(i));
        }
        home.andWait([&] { home.dashboard->reload(); });
        // The list stops at 16 rows and the bell shows the number of rows in it, not the 20
        // products that are low.
        QCOMPARE(int(home.dashboard->lowStock().size()), 16);
        // The signal may come more than once during the reloads, so only the last count is
        // compared.
        QCOMPARE(counts.last(), 16);
    }

    // The input is filled by hand, so the limits can be tested without a database. It has more
    // low-stock rows and cheques than the hub shows, a due backup, and neither a supplier nor an
    // update.
    void hubSections() {
        NotificationsHubDialog::Input in;
        for (int i = 0; i < 16; ++i) {
            in.lowStock.push_back({QString::number(i), QStringLiteral("P%1").arg(i), 0, 0, 0});
        }
        for (int i = 0; i < 20; ++i) {
            ChequeAlertRow r;
            // The id is the row's index, which lets the click further down tell exactly which row
            // was hit.
            r.cheque.id = QString::number(i);
            r.cheque.chequeNumber = QStringLiteral("C%1").arg(i);
            r.alertKind = QStringLiteral("upcoming");
            r.daysUntilDue = 2;
            in.chequeAlerts.push_back(r);
        }
        in.backupDue = true;
        in.backupReminderDays = 3;
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        NotificationsHubDialog hub(in);
        QStringList sections;
        for (QLabel* l : hub.findChildren<QLabel*>("hubSection")) {
            sections << l->text();
        }
        // The supplier and update headings are there although their input is empty; only the
        // buttons that would act on them are missing, as the checks below show.
        QCOMPARE(sections, QStringList({"Low stock", "Supplier balances (credit)", "Due cheques", "Backup",
                                        "System updates"}));
        // Five of the 16 rows are listed, and the line after them counts the remaining 11.
        QCOMPARE(hub.findChild<QLabel*>("hubLowStockMore")->text(), QStringLiteral("+ 11"));
        int chequeRows = 0;
        for (QLabel* l : hub.findChildren<QLabel*>()) {
            // Counts the cheque rows by the start of their English text, which is why the language
            // is set before the hub is built.
            chequeRows += l->text().startsWith(QStringLiteral("Cheque C")) ? 1 : 0;
        }
        // Twenty cheques were given and the hub shows 8 of them.
        QCOMPARE(chequeRows, 8);
        QVERIFY(hub.findChild<QPushButton*>("hubBackupNow"));
        QVERIFY(!hub.findChild<QPushButton*>("hubInstallUpdate"));
        QVERIFY(!hub.findChild<QPushButton*>("hubOpenSuppliers"));

        ChequeAlertRow overdue;
        overdue.cheque.chequeNumber = "77";
        overdue.alertKind = "overdue";
        // Negative days mean the due date has passed; the text drops the sign, so -3 reads as 3
        // days overdue.
        overdue.daysUntilDue = -3;
        QCOMPARE(NotificationsHubDialog::chequeAlertText(overdue), QStringLiteral("Cheque 77 is overdue by 3 day(s)."));
        PartnerBalanceRow supplier;
        supplier.name = "S";
        supplier.payStatus = "overdue";
        supplier.overdueDays = 10;
        supplier.overdueAlertDays = 7;
        // Days late count from the supplier's own alert limit: 10 days overdue with a limit of 7
        // leaves 3.
        QCOMPARE(NotificationsHubDialog::supplierDaysLate(supplier), qint64(3));
        supplier.overdueDays = 5;
        // 5 - 7 would be -2; a supplier still inside the limit counts as 0 and never as a negative
        // number.
        QCOMPARE(NotificationsHubDialog::supplierDaysLate(supplier), qint64(0));

        // Six is the smallest number that leaves a remainder: five rows are listed and one is
        // counted.
        in.lowStock.resize(6);
        NotificationsHubDialog six(in);
        QCOMPARE(six.findChild<QLabel*>("hubLowStockMore")->text(), QStringLiteral("+ 1"));

        // A tap on a due cheque closes the hub with that cheque.
        const QList<QWidget*> rows = six.findChildren<QWidget*>("hubChequeRow");
        QCOMPARE(rows.size(), 8);
        six.show();
        // The third row carries the id "2", because the cheques were added with ids counting from
        // 0 and the hub keeps their order.
        QTest::mouseClick(rows[2], Qt::LeftButton);
        QCOMPARE(six.chosen(), std::optional<NotificationsHubDialog::Action>(NotificationsHubDialog::Action::cheque));
        QCOMPARE(six.chosenChequeId(), QStringLiteral("2"));
        QCOMPARE(six.result(), int(QDialog::Accepted));
    }

    // A tap on a supplier reminder opens the suppliers; one on a cheque
    // opens that cheque, unless the cheque has no id to open.
    void hubRowsOpenWhatTheyName_data() {
        QTest::addColumn<QString>("rowName");
        QTest::addColumn<QString>("chequeId");
        QTest::addColumn<int>("action"); // -1: the row does not react
        QTest::newRow("supplier") << QStringLiteral("hubSupplierRow") << QStringLiteral("c1")
                                  << int(NotificationsHubDialog::Action::suppliers);
        QTest::newRow("cheque") << QStringLiteral("hubChequeRow") << QStringLiteral("c1")
                                << int(NotificationsHubDialog::Action::cheque);
        // The id is a single space and not an empty string, so the hub has to treat a blank id as
        // no id at all.
        QTest::newRow("cheque without an id") << QStringLiteral("hubChequeRow") << QStringLiteral(" ") << -1;
    }
    // The supplier and the cheque are present in every data row; only the row that is clicked
    // differs, so a click must not be taken for the other kind.
    void hubRowsOpenWhatTheyName() {
        QFETCH(QString, rowName);
        QFETCH(QString, chequeId);
        QFETCH(int, action);
        NotificationsHubDialog::Input in;
        PartnerBalanceRow supplier;
        supplier.id = QStringLiteral("s1");
        supplier.name = QStringLiteral("Supplier");
        supplier.payStatus = QStringLiteral("due_today");
        in.supplierReminders.push_back(supplier);
        ChequeAlertRow cheque;
        cheque.cheque.id = chequeId;
        cheque.cheque.chequeNumber = QStringLiteral("C1");
        cheque.alertKind = QStringLiteral("due_today");
        in.chequeAlerts.push_back(cheque);
        NotificationsHubDialog hub(in);
        hub.show();
        QWidget* row = hub.findChild<QWidget*>(rowName);
        QVERIFY(row);
        // The cursor tells the user beforehand whether a row reacts, so it has to agree with what
        // the click below does.
        QCOMPARE(row->cursor().shape(), action < 0 ? Qt::ArrowCursor : Qt::PointingHandCursor);
        QTest::mouseClick(row, Qt::LeftButton);
        if (action < 0) {
            // A row that does not react leaves the hub open with no choice made.
            QVERIFY(!hub.chosen());
            QVERIFY(hub.isVisible());
            return;
        }
        // The column holds a plain int so that -1 can stand beside the real actions; it is turned
        // back into the enum only after that case has returned.
        QCOMPARE(hub.chosen(), std::optional<NotificationsHubDialog::Action>(NotificationsHubDialog::Action(action)));
        QCOMPARE(hub.result(), int(QDialog::Accepted));
        if (action == int(NotificationsHubDialog::Action::cheque)) {
            QCOMPARE(hub.chosenChequeId(), chequeId);
        }
    }

    // An older, slower search never replaces the hits of a newer one.
    void searchKeepsTheNewestAnswer() {
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        // The search function given to the dialog only stores the request and its callback. The
        // test then answers when and in what order it likes, without threads or waiting.
        QList<std::pair<QString, std::function<void(GlobalSearchDialog::Hits)>>> pending;
        GlobalSearchDialog dialog([&pending](const QString& text, std::function<void(GlobalSearchDialog::Hits)> done) {
            pending.append({text, std::move(done)});
        });
        QCOMPARE(dialog.emptyText(), QStringLiteral("Start typing to search."));
        dialog.field()->setText("a");
        // The text under the list changes as soon as the field has content, before any search has
        // been answered.
        QCOMPARE(dialog.emptyText(), QStringLiteral("No matching results."));
        dialog.runSearch("a");
        dialog.runSearch("ab");
        QCOMPARE(pending.size(), 2);
        // The newer search is answered first. The late answer to "a" has two hits, so a count of 1
        // below shows that it was dropped and not merged or shown.
        pending[1].second({{"product", "p2", "ab", "s"}});
        pending[0].second({{"product", "p1", "a", "s"}, {"product", "p3", "a2", "s"}});
        QCOMPARE(int(dialog.hits().size()), 1);
        QCOMPARE(dialog.hits().front().id, QStringLiteral("p2"));
        QVERIFY(!dialog.busy());
        // Typing waits 280 ms after the last key and then searches once.
        pending.clear();
        // Both texts are set without going back to the event loop, so the second one restarts the
        // delay and "x" is never searched.
        dialog.field()->setText("x");
        dialog.field()->setText("xy");
        QTRY_COMPARE_WITH_TIMEOUT(pending.size(), 1, 2000);
        QCOMPARE(pending.first().first, QStringLiteral("xy"));
        pending.first().second({});
        QCOMPARE(dialog.emptyText(), QStringLiteral("No matching results."));
        // Picking a hit answers it.
        dialog.runSearch("z");
        pending.last().second({{"customer", "c1", "Zed", "عميل"}});
        // Emits the list's own signal in place of a double click or the Enter key, so no focus or
        // window is needed.
        emit dialog.list()->itemActivated(dialog.list()->item(0));
        QCOMPARE(dialog.chosen()->id, QStringLiteral("c1"));
    }

    // The sales tile's quote chip opens the price-quote desk, which refuses
    // while quotes are switched off in the store preferences.
    void quoteChipOpensTheQuoteDesk() {
        BootedHomeScreen booted;
        QVERIFY(booted.show());
        HomeScreen& home = booted.home;
        // Nothing has been saved yet, so quotes are off and the desk must not open; the refusal is
        // read from the last snack bar message.
        home.dashboard()->runShortcut(QStringLiteral("sales"), QStringLiteral("sales_quote"));
        QCOMPARE(SnackBar::lastMessage(), QStringLiteral("عروض الأسعار غير مفعّلة من إعدادات المتجر."));
        // The preference is written straight to the store. The same home screen must see it on the
        // next call, so it cannot go on using a value read at start.
        StoreSettingsStore().patchStoreUiPreferences(
            [](const StoreUiPreferences& p) { return p.withBoolField(QStringLiteral("allowPriceQuotes"), true); });
        bool opened = false;
        ModalScript script;
        script.then("quoteDeskDialog", [&opened](QWidget* w) {
            opened = true;
            qobject_cast<QDialog*>(w)->reject();
        });
        home.dashboard()->runShortcut(QStringLiteral("sales"), QStringLiteral("sales_quote"));
        QTRY_VERIFY(opened);
        // The opened flag is set before the dialog is rejected, so the end of the script is
        // awaited separately before the home screen is destroyed.
        QTRY_VERIFY(script.finished());
    }

    // The banks tile opens the finance hub as a page; its cheques shortcut
    // opens the cheque register on its own. Both close back to the home.
    void banksTileOpensTheFinanceHub() {
        BootedHomeScreen booted;
        QVERIFY(booted.show(QSize(1400, 900)));
        HomeScreen& home = booted.home;
        // The home screen has to register this opener itself; without it the call below would end
        // in a notice and no page.
        QVERIFY(home.dashboard()->openers().has(QStringLiteral("banks")));
        QStringList seen;
        ModalScript script;
        // The steps are answered in the order they are added, and each one notes its page only if
        // the expected content is inside, so an empty frame with the right name is not enough.
        script.then(QStringLiteral("banksScreenPage"), [&seen](QWidget* w) {
            if (w->findChild<QWidget*>(QStringLiteral("banksScreen"))) seen << QStringLiteral("hub");
            static_cast<QDialog*>(w)->reject();
        });
        script.then(QStringLiteral("chequesScreenPage"), [&seen](QWidget* w) {
            if (w->findChild<QWidget*>(QStringLiteral("chequesTitleBar"))) seen << QStringLiteral("cheques");
            static_cast<QDialog*>(w)->reject();
        });
        // Each opens over the home and returns at once; the next opens once
        // the first has closed.
        home.dashboard()->openModule({QStringLiteral("banks"), QString(), false});
        QTRY_COMPARE(seen, QStringList{QStringLiteral("hub")});
        // The first page must be gone before the next is asked for; otherwise the second could
        // open on top of a window that is still closing.
        QTRY_VERIFY(!QApplication::activeModalWidget());
        home.dashboard()->openModule(HomeModuleOpeners::requestForShortcut(QStringLiteral("banks"),
                                                                           QStringLiteral("cheques_open")));
        QTRY_VERIFY(script.finished());
        QCOMPARE(seen, (QStringList{QStringLiteral("hub"), QStringLiteral("cheques")}));
    }

    // On the home screen itself: a sale saved anywhere shows in the figures
    // at once (the change notice empties the caches first), the bell counts
    // the low-stock rows, Ctrl+D switches and saves the theme, and closing
    // the greeting band is remembered.
    void homeScreenFollowsSavedSales() {
        BootedHomeScreen booted;
        QVERIFY(booted.show());
        AccountingService& service = booted.service;
        HomeScreen& home = booted.home;
        // The first load has to finish before the sale. It supplies the zero that later becomes
        // the previous figure.
        QTRY_VERIFY_WITH_TIMEOUT(home.dashboard()->currentFigures().has_value(), 3000);
        QCOMPARE(home.dashboard()->currentFigures()->sales, 0.0);

        ProductEntity p;
        // The id is chosen here so that the invoice line can name the product without reading it
        // back.
        p.id = QStringLiteral("p-1");
        p.organizationId = service.context().session()->organizationId;
        p.branchId = service.context().session()->branchId;
        p.name = QStringLiteral("Tea");
        p.salePrice = 10;
        p.costPrice = 6;
        p.stockQty = 3;
        service.catalog().addProduct(p);
        InvoiceCreateInput in;
        in.invoiceDate = QDateTime::currentDateTime();
        InvoiceLineInput l;
        l.productId = p.id;
        l.quantity = 1;
        l.unitPrice = 40;
        in.lines = {l};
        in.paymentKind = PaymentKind::Cash;
        // Saved through the service and not through any screen, and nothing here asks for a
        // reload, so the new figure can only come from the home screen following the change.
        service.invoicing().createSale(in);
        QTRY_COMPARE_WITH_TIMEOUT(home.dashboard()->currentFigures()->sales, 40.0, 5000);
        QCOMPARE(home.dashboard()->previousFigures()->sales, 0.0);
        // The net cash box beside the cash card says what it is.
        auto* net = home.dashboard()->greetingHeader()->findChild<QLabel*>("homeNetLine");
        QVERIFY(net);
        QVERIFY(net->toolTip().contains(AppLocalizations::cashBoxVsBody()));
        // Tea is down to 2, under the threshold of 5: one row on the bell.
        QTRY_COMPARE_WITH_TIMEOUT(home.badgeText(), QStringLiteral("1"), 5000);

        // The starting theme is remembered and not assumed, so the test works from either one.
        const bool dark = AppTheme::instance().isDarkMode();
        home.activateWindow();
        home._toggleDarkMode();
        QCOMPARE(AppTheme::instance().isDarkMode(), !dark);
        // Read from the store and not from the running theme, so a switch that was shown but not
        // saved would fail.
        QCOMPARE(StoreSettingsStore().loadSettings().bundle.isDarkMode, !dark);
        // Switches back, because the theme belongs to the whole process and later tests should
        // find it unchanged.
        home._toggleDarkMode();

        // Ctrl+K opens the quick search; a product and the invoice are found.
        QVERIFY(QTest::qWaitForWindowActive(&home));
        // -1 means the dialog step never ran, which keeps it apart from a search that ran and
        // found 0.
        int found = -1;
        ModalScript script;
        script.then("globalSearchDialog", [&found](QWidget* w) {
            auto* dialog = static_cast<GlobalSearchDialog*>(w);
            dialog->runSearch(QStringLiteral("tea"));
            // The hits are read right after runSearch, so this relies on the home screen's search
            // having answered by the time that call returns.
            found = int(dialog->hits().size());
            dialog->reject();
        });
        QTest::keyClick(&home, Qt::Key_K, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(script.finished(), 3000);
        QTRY_COMPARE(found, 1);
        QTRY_VERIFY(!QApplication::activeModalWidget());

        auto* close = home.dashboard()->greetingHeader()->findChild<QToolButton*>("homeGreetingClose");
        close->click();
        QVERIFY(home.dashboard()->greetingHeader()->isHidden());
        // A new store object reads the preference back, so the closed band is known to be saved
        // and not just hidden in this window.
        QVERIFY(!StoreSettingsStore().loadStoreUiPreferences().showDashboardGreetingBanner());
    }

    void adminMenuHasItsTwelveEntries() {
        CatalogTestScope scope;
        QWidget host;
        HomeAdminMenu menu(scope.service(), &host);
        QStringList keys;
        QStringList titles;
        for (QAction* a : menu.button()->menu()->actions()) {
            if (!a->isSeparator()) {
                // Drops the six characters of "admin_", so "admin_login" becomes "login".
                // Separators are kept as "-", which pins the grouping as well as the order.
                keys << a->objectName().mid(6);
                titles << a->text();
            } else {
                keys << "-";
            }
        }
        QCOMPARE(keys, QStringList({"login", "users", "-", "settings", "-", "printer", "-", "cancel_amounts", "cancel_cash",
                                    "-", "backup", "agents", "help", "about", "program_update", "owner_feedback"}));
        QCOMPARE(titles.first(), QStringLiteral("حسابي"));
        // Titles leave the separators out, so their positions differ from those in the key list:
        // the cancel amounts entry is number 4 here and 7 there.
        QCOMPARE(titles.at(4), QStringLiteral("إلغاء مبلغ صندوق / مصروفات"));
        QCOMPARE(titles.at(7), QStringLiteral("وكلاؤنا"));
        QCOMPARE(menu.button()->text(), QStringLiteral("إدارة النظام"));
        QSignalSpy reloaded(&menu, &HomeAdminMenu::settingsChanged);
        // Help opens the help catalogue; the figures reload after it too.
        bool helpShown = false;
        ModalScript script;
        script.then(QStringLiteral("helpFaqDialog"), [&helpShown](QWidget* w) {
            helpShown = true;
            static_cast<QDialog*>(w)->reject();
        });
        // Takes the key without its "admin_" prefix and goes straight to the action, past the menu
        // itself.
        menu.handleAction("help");
        QTRY_VERIFY(helpShown);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        // Exactly one notice, sent although reading the help changes no setting.
        QCOMPARE(reloaded.count(), 1);
    }
};

QTEST_MAIN(TestHomeDashboard)
#include "tst_home_dashboard.moc"
