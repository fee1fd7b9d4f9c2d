// The report snapshot for the account's web page: its members and their
// order, the cuts and sort orders of each section, what a failing section
// leaves out; and its upload to the local peer: nothing before a sign-in or
// with a blank token, the interval and the switch of the automatic upload,
// one upload at a time, and which replies count as accepted.
#include "cloud/subscriber_session_manager.h"
#include "reports/dashboard_figures_service.h"
#include "home/report_snapshot_builder.h"
#include "home/subscriber_report_sync.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "settings/held_store_settings.h"
#include "settings/store_settings_bundle.h"
#include "settings/store_settings_store.h"
#include "support/cloud_account_test_env.h"
#include "support/report_test_shop.h"
#include "support/queued_events.h"

#include <QSqlQuery>
#include <QtTest>
#include <zlib.h>

namespace {

// Gives local wall-clock text with milliseconds and no zone mark, for example
// 2024-05-01T10:00:00.000 for the default hour.
QString at(const QDate& day, int hour = 10) {
    return QDateTime(day, QTime(hour, 0)).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

// Lists the member names in the order the object holds them, so comparing the list checks order as
// well as presence. An extra, missing or moved member fails the comparison.
QStringList keysOf(const OrderedJson& o) {
    QStringList keys;
    for (auto it = o.begin(); it != o.end(); ++it) {
        keys << QString::fromStdString(it.key());
    }
    return keys;
}

// The value must be a JSON string: get<std::string>() throws on a number or null, so a wrongly
// typed member fails the test instead of being converted.
QString str(const OrderedJson& v) { return QString::fromStdString(v.get<std::string>()); }

// Packs the data in one deflate call. Adding 16 to MAX_WBITS asks zlib for a gzip header and
// trailer instead of its own wrapper. The buffer is sized from deflateBound plus some spare, so
// Z_FINISH can complete without a loop that grows the output.
QByteArray gzip(const QByteArray& data) {
    z_stream zs{};
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&zs, uLong(data.size()))) + 32, Qt::Uninitialized);
    // zlib declares next_in without const, though deflate only reads from it, so the cast does not
    // lead to a write into the caller's data.
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FINISH);
    // Cuts the buffer from its worst-case size to the bytes really written. Without this,
    // uninitialised bytes would follow the gzip trailer.
    out.resize(int(zs.total_out));
    deflateEnd(&zs);
    return out;
}

} // namespace

// Each test gets a new environment, shop and figures service from init(), while
// SubscriberReportSync keeps its state in statics that outlive them and has to be reset
// separately. Tests of the sections call the builder directly; tests of the upload go through the
// local peer and count what arrived there.
class TestReportSnapshot : public QObject {
    Q_OBJECT

    std::unique_ptr<CloudAccountTestEnv> _env;
    std::unique_ptr<ReportTestShop> _shop;
    // Built from the context, reports and inventory of the shop's service, so it is declared after
    // the shop and destroyed before it.
    std::unique_ptr<DashboardFiguresService> _figures;

    // Runs one statement with positional binds on the shop's database. QVERIFY2 returns only from
    // this helper: a failing statement marks the test as failed, but the calling test carries on.
    void exec(const QString& sql, const QVariantList& binds = {}) {
        QSqlQuery q(_shop->db());
        q.prepare(sql);
        for (const QVariant& b : binds) {
            q.addBindValue(b);
        }
        QVERIFY2(q.exec(), qPrintable(sql));
    }
    // Turns the callback of pushNow into a return value by running the event loop until the
    // outcome is set. After 10 seconds without an answer it reports failed, the same value as a
    // refused upload.
    SubscriberReportSync::Outcome pushNowAndWait() {
        std::optional<SubscriberReportSync::Outcome> outcome;
        SubscriberReportSync::pushNow(_shop->service(), *_figures, _env->manager.get(),
                                      [&](SubscriberReportSync::Outcome o) { outcome = o; });
        if (!QTest::qWaitFor([&] { return outcome.has_value(); }, 10000)) {
            return SubscriberReportSync::Outcome::failed;
        }
        return *outcome;
    }
    // Counts the requests that reached the peer on the snapshot path, whatever reply they got, so
    // a rejected or hanging upload counts too.
    int snapshotRequests() const { return _env->peer.count(QStringLiteral("/api/subscriber/reports/snapshot")); }
    // Changes just the two upload preferences. The patch starts from the stored record and copies
    // it with these changes, so the other preferences keep their values.
    void setPrefs(bool on, qint64 minutes) {
        StoreSettingsStore().patchStoreUiPreferences([&](const StoreUiPreferences& p) {
            StoreUiPreferences::Changes c;
            c.subscriberReportSyncEnabled = on;
            c.subscriberReportSyncMinutes = minutes;
            return p.copyWith(c);
        });
    }

private Q_SLOTS:
    // The sync state is cleared before anything is built, so a last upload time left by an earlier
    // test cannot make this one's automatic upload look not yet due.
    void init() {
        SubscriberReportSync::resetForTesting();
        _env = std::make_unique<CloudAccountTestEnv>();
        _shop = std::make_unique<ReportTestShop>();
        _figures = std::make_unique<DashboardFiguresService>(_shop->service().context(), _shop->service().reports(), _shop->service().inventory());
    }
    // Tears down in the reverse of the order in init(): the figures service goes before the shop
    // it draws on. The last reset clears what the test itself left in the statics.
    void cleanup() {
        _figures.reset();
        _shop.reset();
        _env.reset();
        SubscriberReportSync::resetForTesting();
    }

    void theSnapshotHoldsEverySectionInOrder() {
        const QDate today = QDate::currentDate();
        const QString tea = _shop->product(QStringLiteral("Tea"), 2, 0);
        const QString rice = _shop->product(QStringLiteral("Rice"), 3, 0);
        const QString walkIn = _shop->customer(QStringLiteral("Huda"));
        // The line totals 20 and 30 add up to the sale's 50. Each line gives product, quantity and
        // total, and the final 17 is the invoice number that the recent sales and the numbered
        // return are checked against.
        const QString invoice = _shop->sale(at(today), 50, QStringLiteral("cash"), {}, walkIn,
                                            {{tea, 5, 20}, {rice, 2, 30}}, 0, {}, 17);
        // Going back by the day of the month lands on the last day of the previous month, and 40
        // more days pass beyond that whole month. On 15 March that is 55 days back, in January.
        // The sale therefore counts in salesAll (50 + 999 = 1049) but in neither today's nor this
        // month's figures.
        _shop->sale(at(today.addDays(-40 - today.day())), 999, QStringLiteral("cash"), {}, {}, {{tea, 1, 999}});
        _shop->salesReturn(at(today), 6, {}, invoice, {{tea, 1, 4}});
        const QString loose = _shop->salesReturn(at(today), 3);
        _shop->expense(at(today), 7);

        const OrderedJson s = ReportSnapshotBuilder(_shop->service(), *_figures).build();
        QCOMPARE(keysOf(s), QStringList({"salesToday", "salesMonth", "salesAll", "purchasesToday", "purchasesMonth",
                                         "purchasesAll", "expensesToday", "expensesMonth", "expensesAll", "cashBalance",
                                         "stockValue", "salesCountToday", "salesCountMonth", "purchasesCountToday",
                                         "purchasesCountMonth", "expensesCountToday", "expensesCountMonth", "compare",
                                         "topProducts", "recentSales", "recentPurchases", "recentSaleReturns",
                                         "recentPurchaseReturns", "customers", "customersTotal", "suppliers",
                                         "suppliersTotal", "warehouses", "warehousesTotal", "stockItems",
                                         "stockItemsTotal", "generatedAt", "devicePlatform", "deviceLabel",
                                         "installationId", "appKind"}));
        // The two returns of 6 and 3 made today are not taken off: sales stay at the full 50.
        QCOMPARE(s["salesToday"].get<double>(), 50.0);
        QCOMPARE(s["salesAll"].get<double>(), 1049.0);
        QCOMPARE(s["expensesToday"].get<double>(), 7.0);
        QCOMPARE(s["salesCountToday"].get<qint64>(), qint64(1));
        // Checks the JSON type as well as the value, since get<qint64>() would also accept a count
        // written as 1.0.
        QVERIFY(s["salesCountToday"].is_number_integer());
        QCOMPARE(keysOf(s["compare"]["current"]), QStringList({"sales", "purchases", "expenses", "cashNet"}));
        QCOMPARE(s["compare"]["current"]["sales"].get<double>(), 50.0);

        // This month's products by revenue; the old sale is not among them.
        QCOMPARE(s["topProducts"].size(), std::size_t(2));
        // Ordered by revenue and not by quantity: Rice leads with 30 for 2 units, ahead of Tea
        // with 20 for 5. Tea's quantity is still 5 although one unit came back.
        QCOMPARE(str(s["topProducts"][0]["name"]), QString("Rice"));
        QCOMPARE(s["topProducts"][0]["revenue"].get<double>(), 30.0);
        QCOMPARE(s["topProducts"][1]["qty"].get<double>(), 5.0);

        const OrderedJson& first = s["recentSales"][0];
        QCOMPARE(keysOf(first), QStringList({"kind", "number", "date", "partner", "payment", "total", "lines"}));
        // The number travels as text, although the sale was recorded with the integer 17.
        QCOMPARE(str(first["number"]), QString("17"));
        QCOMPARE(str(first["partner"]), QString("Huda"));
        QCOMPARE(first["lines"].size(), std::size_t(2));
        QCOMPARE(first["lines"][0]["total"].get<double>(), 20.0);

        // A return against a numbered invoice carries that number twice;
        // one without gives the first 8 characters of its id.
        QCOMPARE(s["recentSaleReturns"].size(), std::size_t(2));
        // The flags let the loop accept the two returns in either order and still prove that both
        // kinds were met. Both returns carry the same time, so their order is not something to
        // rely on.
        bool sawNumbered = false, sawLoose = false;
        for (const OrderedJson& r : s["recentSaleReturns"]) {
            QCOMPARE(str(r["kind"]), QString("saleReturn"));
            // The member is tested before it is read because indexing a const JSON object with a
            // missing key is undefined, not an empty value.
            if (r.contains("original")) {
                QCOMPARE(str(r["original"]), QString("17"));
                QCOMPARE(str(r["number"]), QString("17"));
                QCOMPARE(r["lines"].size(), std::size_t(1));
                sawNumbered = true;
            } else {
                QCOMPARE(str(r["number"]), loose.left(8));
                sawLoose = true;
            }
        }
        QVERIFY(sawNumbered && sawLoose);
        QCOMPARE(str(s["devicePlatform"]), QString("desktop"));
        QVERIFY(str(s["installationId"]).size() >= 16);
        QVERIFY(QDateTime::fromString(str(s["generatedAt"]), Qt::ISODateWithMs).isValid());
        // The trailing Z marks the time as UTC, unlike the zoneless local times the shop's
        // documents are written with.
        QVERIFY(str(s["generatedAt"]).endsWith('Z'));
        // The placeholder store name is never sent; a real one is.
        QVERIFY(!s.contains("storeName"));
    }

    // A name the shopkeeper never chose, either built-in placeholder or a
    // blank, is left out; any other name goes trimmed.
    void theStoreNameGoesOnlyWhenItWasChosen_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("sent");
        QTest::newRow("blanks") << QStringLiteral("   ") << QString();
        QTest::newRow("the placeholder") << StoreSettingsBundle::kPlaceholderStoreName << QString();
        // The blanks around the placeholder are trimmed before the comparison; otherwise the
        // padded text would pass for a chosen name.
        QTest::newRow("the placeholder in blanks")
            << (QStringLiteral("  ") + StoreSettingsBundle::kPlaceholderStoreName + QStringLiteral(" ")) << QString();
        QTest::newRow("the older placeholder") << StoreSettingsBundle::kOlderPlaceholderStoreName << QString();
        QTest::newRow("a chosen name") << QStringLiteral("  Corner shop ") << QStringLiteral("Corner shop");
        // Only a whole match with a placeholder is held back. A name that merely starts with one
        // is sent unchanged.
        QTest::newRow("a name holding a placeholder")
            << (StoreSettingsBundle::kOlderPlaceholderStoreName + QStringLiteral(" 2"))
            << (StoreSettingsBundle::kOlderPlaceholderStoreName + QStringLiteral(" 2"));
    }
    // Writes the settings file directly, replacing its content with the single storeName member,
    // so blanks and placeholders reach the builder exactly as stored. An empty "sent" column means
    // the member must be absent, not present with an empty text.
    void theStoreNameGoesOnlyWhenItWasChosen() {
        QFETCH(QString, stored);
        QFETCH(QString, sent);
        QFile file(_shop->service().context().storeSettings().path());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        OrderedJson settings = OrderedJson::object();
        settings["storeName"] = stored.toStdString();
        file.write(QByteArray::fromStdString(settings.dump(2)));
        // Closing flushes the text to disk before the builder runs, so it cannot find a
        // half-written file.
        file.close();
        const OrderedJson s = ReportSnapshotBuilder(_shop->service(), *_figures).build();
        if (sent.isEmpty()) {
            QVERIFY(!s.contains("storeName"));
        } else {
            QCOMPARE(str(s["storeName"]), sent);
        }
    }

    // With no sales at all the sections are still present as empty arrays, so a reader of the
    // snapshot can loop over them without first checking for null or a missing member.
    void emptyMonthGivesNoTopProducts() {
        const OrderedJson s = ReportSnapshotBuilder(_shop->service(), *_figures).build();
        QVERIFY(s["topProducts"].is_array());
        QCOMPARE(s["topProducts"].size(), std::size_t(0));
        QCOMPARE(s["recentSales"].size(), std::size_t(0));
    }

    // The order follows the absolute balance, so -500 comes before 300 although it is the smaller
    // number, and the sign is kept in what is sent. The settled customer still counts in the total
    // of 3. A partner without a phone has no phone member.
    void partnersComeByTheSizeOfTheirBalance() {
        const QString a = _shop->customer(QStringLiteral("Owes store"));
        const QString b = _shop->customer(QStringLiteral("In credit"));
        _shop->customer(QStringLiteral("Settled"));
        _shop->ledger(QStringLiteral("customer"), a, QStringLiteral("opening"), 300, at(QDate::currentDate()));
        _shop->ledger(QStringLiteral("customer"), b, QStringLiteral("opening"), -500, at(QDate::currentDate()));
        const OrderedJson p = ReportSnapshotBuilder(_shop->service(), *_figures).partners(false);
        QCOMPARE(p["total"].get<qint64>(), qint64(3));
        QCOMPARE(str(p["items"][0]["name"]), QString("In credit"));
        QCOMPARE(p["items"][0]["balance"].get<double>(), -500.0);
        QCOMPARE(p["items"][1]["balance"].get<double>(), 300.0);
        QVERIFY(!p["items"][0].contains("phone"));
    }

    // Five products cover the cases: stock in two warehouses, in one, below zero, frozen, and a
    // service. The last two have stock rows but must appear neither in the list nor in the counts,
    // which is why both totals are 3 and not 5.
    void stockIsSummedOverWarehouses() {
        const QString main = _shop->defaultWarehouse();
        const QString second = _shop->scope().addWarehouse(QStringLiteral("W2"));
        const QString spread = _shop->product(QStringLiteral("Spread"), 10);
        const QString single = _shop->product(QStringLiteral("Single"), 1);
        const QString owed = _shop->product(QStringLiteral("Owed"), 4);
        const QString frozen = _shop->product(QStringLiteral("Frozen"), 100, 0, true);
        const QString service = _shop->product(QStringLiteral("Delivery"), 100);
        exec(QStringLiteral("UPDATE products SET isService = 1 WHERE id = ?"), {service});
        _shop->stock(spread, main, 3);
        _shop->stock(spread, second, 2);
        _shop->stock(single, main, 5);
        // A row with quantity zero in the second warehouse: it must not make this product look
        // spread over two warehouses.
        _shop->stock(single, second, 0);
        _shop->stock(owed, main, -2);
        _shop->stock(frozen, main, 9);
        _shop->stock(service, main, 9);

        const OrderedJson inv = ReportSnapshotBuilder(_shop->service(), *_figures).inventory();
        QCOMPARE(inv["warehousesTotal"].get<qint64>(), qint64(2));
        QCOMPARE(inv["warehouses"].size(), std::size_t(2));
        QVERIFY(inv["warehouses"][0]["isDefault"].get<bool>());
        QCOMPARE(inv["warehouses"][0]["items"].get<qint64>(), qint64(3));
        QCOMPARE(inv["stockItemsTotal"].get<qint64>(), qint64(3));
        const OrderedJson& items = inv["stockItems"];
        QCOMPARE(str(items[0]["name"]), QString("Spread"));
        QCOMPARE(items[0]["qty"].get<double>(), 5.0);
        // Quantity summed over both warehouses times the unit cost: (3 + 2) x 10 = 50.
        QCOMPARE(items[0]["value"].get<double>(), 50.0);
        QCOMPARE(items[0]["warehouses"].size(), std::size_t(2));
        QCOMPARE(str(items[1]["name"]), QString("Single"));
        // The breakdown by warehouse is sent only when more than one holds a non-zero quantity;
        // here it would merely repeat the total.
        QVERIFY(!items[1].contains("warehouses"));
        // Negative stock is listed, and last. The order is by signed value, not by size as with
        // partners: -2 x 4 = -8 is larger in size than Single's 5, yet comes after it.
        QCOMPARE(str(items[2]["name"]), QString("Owed"));
        QCOMPARE(items[2]["qty"].get<double>(), -2.0);
        for (const OrderedJson& i : items) {
            QVERIFY(str(i["name"]) != QLatin1String("Frozen") && str(i["name"]) != QLatin1String("Delivery"));
        }
    }

    // The shop starts with its default warehouse, so 14 more make 15. The total is taken before
    // the list is cut to 12, which lets the reader tell that some were left out.
    void fifteenWarehousesAreCountedButTwelveSent() {
        for (int i = 0; i < 14; ++i) {
            _shop->scope().addWarehouse(QStringLiteral("X%1").arg(i));
        }
        const OrderedJson inv = ReportSnapshotBuilder(_shop->service(), *_figures).inventory();
        QCOMPARE(inv["warehousesTotal"].get<qint64>(), qint64(15));
        QCOMPARE(inv["warehouses"].size(), std::size_t(12));
    }

    void aUserWhoMayNotSeeTheFiguresSendsNothing() {
        // The cloud account is signed in first, so the refusal comes from the cashier's rights in
        // the shop. Without it the upload would end as notSignedIn and prove nothing about those
        // rights.
        _env->signInOwner();
        _shop->scope().signInAs(QStringLiteral("cashier"));
        QVERIFY_THROWS_EXCEPTION(std::exception, ReportSnapshotBuilder(_shop->service(), *_figures).build());
        QCOMPARE(pushNowAndWait(), SubscriberReportSync::Outcome::failed);
        QCOMPARE(snapshotRequests(), 0);
    }

    // ---- upload ----

    void nothingIsSentBeforeTheFirstSignIn() {
        SubscriberReportSync::pushIfDue(_shop->service(), *_figures, _env->manager.get());
        QCOMPARE(pushNowAndWait(), SubscriberReportSync::Outcome::notSignedIn);
        // pushIfDue takes no callback, so "nothing was sent" can be checked only after background
        // work has settled and the uploading flag is down. Counting at once could miss a request
        // still on its way.
        QVERIFY(pooledWorkSettled());
        QTRY_VERIFY(!SubscriberReportSync::uploading());
        QCOMPARE(snapshotRequests(), 0);
        QVERIFY(!SubscriberReportSync::lastPushAt());
    }

    void aManualUploadReachesThePeer() {
        _env->signInOwner();
        QCOMPARE(pushNowAndWait(), SubscriberReportSync::Outcome::uploaded);
        QCOMPARE(_env->peer.snapshots().size(), 1);
        QVERIFY(_env->peer.snapshots().first().contains("salesToday"));
        // The list is kept in a local because the reference to its last entry must stay valid
        // through the checks below.
        const auto requests = _env->peer.requests();
        const auto& post = requests.last();
        QCOMPARE(post.method, QString("POST"));
        QCOMPARE(post.header("Authorization"), "Bearer " + _env->manager->session()->token.toUtf8());
        QCOMPARE(post.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(post.header("User-Agent"), QByteArray("RuziDov/1.0"));
        QVERIFY(SubscriberReportSync::lastPushAt());
    }

    void theAutomaticUploadWaitsForItsInterval() {
        _env->signInOwner();
        setPrefs(true, 1);
        SubscriberReportSync::pushIfDue(_shop->service(), *_figures, _env->manager.get());
        // The automatic upload reports no outcome, so the recorded time of the last upload serves
        // as the sign that it was accepted.
        QVERIFY(QTest::qWaitFor([&] { return SubscriberReportSync::lastPushAt().has_value(); }, 10000));
        QCOMPARE(snapshotRequests(), 1);
        // A second reload within the minute sends nothing.
        SubscriberReportSync::pushIfDue(_shop->service(), *_figures, _env->manager.get());
        QVERIFY(pooledWorkSettled());
        QTRY_VERIFY(!SubscriberReportSync::uploading());
        QCOMPARE(snapshotRequests(), 1);
        // Switched off: the automatic upload stops, the manual one does not.
        SubscriberReportSync::resetForTesting();
        setPrefs(false, 1);
        SubscriberReportSync::pushIfDue(_shop->service(), *_figures, _env->manager.get());
        QVERIFY(pooledWorkSettled());
        QTRY_VERIFY(!SubscriberReportSync::uploading());
        QCOMPARE(snapshotRequests(), 1);
        QCOMPARE(pushNowAndWait(), SubscriberReportSync::Outcome::uploaded);
        QCOMPARE(snapshotRequests(), 2);
    }

    // The stored minutes are held within 1 to 60 and then turned into seconds: 0 gives 1 x 60 =
    // 60, 90 gives 60 x 60 = 3600, and 7 passes through as 420.
    void intervalIsBounded_data() {
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("zero acts as one") << qint64(0) << qint64(60);
        QTest::newRow("ninety acts as sixty") << qint64(90) << qint64(3600);
        QTest::newRow("seven") << qint64(7) << qint64(420);
    }
    void intervalIsBounded() {
        QFETCH(qint64, stored);
        QFETCH(qint64, seconds);
        // Written as the file holds it, past the record's own bounds.
        StoreSettingsStore store;
        // Starts from the file's present content, so only the one preference differs when it is
        // written back. Going through the store's own patch would not do, as the value could be
        // bounded before it reached the file.
        StoreSettingsStore::FileContent file = store.readFile();
        OrderedJson json = file.object;
        json["uiPrefs"]["subscriberReportSyncMinutes"] = stored;
        QFile f(store.path());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(JsonText::dumpIndented(json));
        f.close();
        QCOMPARE(SubscriberReportSync::intervalSecondsFromPrefs(store.loadStoreUiPreferences()), seconds);
    }

    void uploadsNeverOverlap() {
        _env->signInOwner();
        CloudPeerServer::Override slow;
        slow.hang = true;
        _env->peer.setOverride(QStringLiteral("/api/subscriber/reports/snapshot"), slow);
        // The peer never answers, so this short limit of 600 ms is what ends the first upload,
        // well within the 5 seconds waited for it below.
        SubscriberReportSync::setTimeoutForTesting(600);
        std::optional<SubscriberReportSync::Outcome> first;
        SubscriberReportSync::pushNow(_shop->service(), *_figures, _env->manager.get(),
                                      [&](SubscriberReportSync::Outcome o) { first = o; });
        // Checked before the event loop runs again: the flag must be up as soon as pushNow
        // returns, or a second call made right after it could start another upload.
        QVERIFY(SubscriberReportSync::uploading());
        // While it is on its way: the automatic one sends nothing, a second
        // manual one is told to wait.
        SubscriberReportSync::pushIfDue(_shop->service(), *_figures, _env->manager.get());
        QCOMPARE(pushNowAndWait(), SubscriberReportSync::Outcome::busy);
        QVERIFY(QTest::qWaitFor([&] { return first.has_value(); }, 5000));
        QCOMPARE(*first, SubscriberReportSync::Outcome::failed);
        QCOMPARE(snapshotRequests(), 1);
        QVERIFY(!SubscriberReportSync::uploading());
        // A failed upload records no time, so it does not push the next automatic one back by a
        // whole interval.
        QVERIFY(!SubscriberReportSync::lastPushAt());
        // After the time-out the next call tries again.
        _env->peer.clearOverrides();
        QCOMPARE(pushNowAndWait(), SubscriberReportSync::Outcome::uploaded);
    }

    // The body alone decides. "ok" must be the JSON value true, so 1 and "true" are refused even
    // with status 200, while a 500 carrying true is accepted. Gzip is recognised from the bytes
    // without a header, and an object between stray text is found, but an HTML page holding the
    // same object is refused.
    void theStatusIsNotConsulted_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("500 with ok true") << 500 << QByteArray(R"({"ok": true})") << true;
        QTest::newRow("200 with ok 1") << 200 << QByteArray(R"({"ok": 1})") << false;
        QTest::newRow("200 with ok text") << 200 << QByteArray(R"({"ok": "true"})") << false;
        QTest::newRow("200 empty") << 200 << QByteArray() << false;
        QTest::newRow("200 html") << 200 << QByteArray("<html>{\"ok\":true}</html>") << false;
        QTest::newRow("gzip without header") << 200 << gzip(R"({"ok":true})") << true;
        QTest::newRow("json in noise") << 200 << QByteArray("xx {\"ok\":true} yy") << true;
    }
    void theStatusIsNotConsulted() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, accepted);
        // The rule is checked twice: here on the bare body, then through a real upload, where
        // acceptance must also be what sets the last upload time.
        QCOMPARE(SubscriberReportSync::replyAccepted(body), accepted);
        _env->signInOwner();
        _env->peer.setOverride(QStringLiteral("/api/subscriber/reports/snapshot"), {status, body});
        QCOMPARE(pushNowAndWait(), accepted ? SubscriberReportSync::Outcome::uploaded
                                            : SubscriberReportSync::Outcome::failed);
        QCOMPARE(SubscriberReportSync::lastPushAt().has_value(), accepted);
    }

    void trailingSlashesAreDropped() {
        _env->signInOwner();
        qputenv("SIGNUP_API_BASE_URL", (_env->peer.baseUrl() + QStringLiteral("///")).toUtf8());
        QCOMPARE(pushNowAndWait(), SubscriberReportSync::Outcome::uploaded);
        // The peer counts this path exactly as written, so one hit shows that the three extra
        // slashes did not end up in the request.
        QCOMPARE(snapshotRequests(), 1);
        qputenv("SIGNUP_API_BASE_URL", _env->peer.baseUrl().toUtf8());
    }

    // The token and the shop's figures never leave in clear text: plain
    // http only to this machine ("0.0.0.0" reaches the peer, but is not
    // this machine by the rule).
    void refusesClearTextElsewhere() {
        _env->signInOwner();
        // Drops what signing in sent to the peer, so the check below can demand that no request of
        // any kind arrived, not just no snapshot.
        _env->peer.clearRequests();
        qputenv("SIGNUP_API_BASE_URL", QStringLiteral("http://0.0.0.0:%1").arg(_env->peer.port()).toUtf8());
        QCOMPARE(pushNowAndWait(), SubscriberReportSync::Outcome::failed);
        SubscriberReportSync::pushIfDue(_shop->service(), *_figures, _env->manager.get());
        QVERIFY(pooledWorkSettled());
        QTRY_VERIFY(!SubscriberReportSync::uploading());
        QVERIFY2(_env->peer.requests().isEmpty(), qPrintable(_env->peer.requestLines().join(", ")));
        QVERIFY(!SubscriberReportSync::uploading());
        qputenv("SIGNUP_API_BASE_URL", _env->peer.baseUrl().toUtf8());
    }
};

QTEST_MAIN(TestReportSnapshot)
#include "tst_report_snapshot.moc"
