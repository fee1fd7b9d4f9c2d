// Saved invoices back in the editor, offscreen on a real database: what a
// stored invoice loads as (lines, units, taxes, payment), the archive's
// search and its limit of the latest invoices, an invoice re-opened from
// the edit list or the archive and saved again in place (same id and
// number, lines replaced, stock corrected in its own warehouse), voiding
// from the archive, and deleting from the edit list with its undo.
#include "catalog/catalog_service.h"
#include "core/domain_context.h"
#include "core/permission_guard.h"
#include "core/security_preferences.h"
#include "inventory/inventory_service.h"
#include "domain/accounting_service.h"
#include "home/home_quick_search.h"
#include "invoicing/invoice_archive_rules.h"
#include "invoicing/invoicing_service.h"
#include "returns/return_save_group.h"
#include "returns/returns_service.h"
#include "invoicing/invoicing_messages.h"
#include "invoicing/saved_invoice_load.h"
#include "invoicing/ui/invoice_archive_dialog.h"
#include "invoicing/ui/recent_invoices_ribbon.h"
#include "invoicing/ui/invoice_archive_openers.h"
#include "invoicing/ui/invoice_edit_list_dialog.h"
#include "invoicing/ui/invoice_editor_screen.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "support/catalog_test_scope.h"
#include "support/delivery_guard_application.h"
#include "support/invoice_editor_test_window.h"
#include "support/modal_script.h"
#include "ui_kit/app_notice_dialog.h"
#include "ui_kit/snack_bar.h"
#include "storage/sql.h"
#include "support/queued_events.h"
#include "support/screen_pictures.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QRegularExpression>
#include <QSqlError>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include "ui_kit/snack_bar.h"

#include "support/side_of.h"

#include <QtTest>
#include <memory>

using L = AppLocalizations;
using Splits = QList<InvoicePaymentSplitInput>;

namespace {
// The preview after saving is switched off because the saving test has no script step for such a
// window.
InvoiceEditorConfig configFor(InvoiceEditorMode mode) {
    StoreUiPreferences::Changes changes;
    changes.showInvoicePreviewAfterSave = false;
    return editorTestConfig(mode, changes);
}

// An empty partner leaves partnerName unset, which is how a row without a name looks to the
// search. The fields not set here keep their defaults.
InvoiceListRow listRow(const QString& id, const QString& partner, double total, qint64 number) {
    InvoiceListRow r;
    r.id = id;
    r.invoiceNumber = number;
    r.total = total;
    if (!partner.isEmpty()) {
        r.partnerName = partner;
    }
    return r;
}

// A missing button fails the test, but QVERIFY2 returns from this helper alone; the step that
// called it carries on.
void press(QWidget* dialog, const QString& buttonName) {
    auto* b = dialog->findChild<QPushButton*>(buttonName);
    QVERIFY2(b, qPrintable(buttonName));
    b->click();
}

// Modal windows can be stacked, so after each one is closed the active one is asked for again
// until none is left. Events are processed in between so that the close takes effect.
void closeNotices() {
    while (QWidget* w = QApplication::activeModalWidget()) {
        w->close();
        QApplication::processEvents();
    }
}
} // namespace

// Each test runs on its own CatalogTestScope, built in init() and dropped in cleanup(). Tests that
// work through dialogs add their ModalScript steps first and then start the action that opens the
// first dialog. They wait for the script to finish before they check the database, the stock and
// the editor.
class TestInvoiceArchive : public QObject {
    Q_OBJECT

    std::unique_ptr<CatalogTestScope> _scope;
    // These three ids belong to the current scope's database and are set again in init() for each
    // test, so they must not be kept from one test to the next.
    QString _milk;
    QString _branchStore;
    QString _mainStore;

    // The service belongs to the scope. Tests hold their screens in local variables, so a screen
    // is destroyed when the test returns, before cleanup() drops the service it refers to.
    AccountingService& service() { return _scope->service(); }

    // Opens a visible editor with the archive and edit list connected. The openers are installed
    // before the screen is shown, and the caller gets it once its loading has ended, so a test can
    // act on it at once.
    std::unique_ptr<InvoiceEditorScreen> open(InvoiceEditorMode mode = InvoiceEditorMode::sale) {
        auto screen = std::make_unique<InvoiceEditorScreen>(service(), configFor(mode));
        InvoiceEditorOpeners openers;
        InvoiceArchiveOpeners::install(openers, service());
        screen->setOpeners(std::move(openers));
        screen->resize(1400, 860);
        screen->show();
        // QTRY_VERIFY contains a bare return, which does not compile in a function that returns a
        // value, hence the lambda. If the wait runs out, the failure is recorded and the screen is
        // still returned.
        [&] { QTRY_VERIFY(!screen->isLoading()); }();
        return screen;
    }

    // A cash sale of the milk from a warehouse, through the service.
    QString sell(double qty, const std::optional<QString>& warehouse = std::nullopt,
                 const std::optional<QString>& priceList = std::nullopt, const QDateTime& when = {}) {
        // The unit price is 25 whatever price list is given, so a test can tell the price stored
        // on the line from the price on the list. Without a valid date the sale is dated now; the
        // new invoice's id is returned.
        InvoiceCreateInput in;
        in.invoiceDate = when.isValid() ? when : QDateTime::currentDateTime();
        in.lines.push_back(InvoiceLineInput{_milk, qty, 25.0, std::nullopt, 1});
        in.paymentKind = PaymentKind::Cash;
        in.warehouseId = warehouse;
        in.priceListId = priceList;
        return service().invoicing().createSale(in).invoiceId;
    }

    InvoiceEditorScreen::SavePrompts cashPrompts() {
        InvoiceEditorScreen::SavePrompts p;
        // Stands in for the payment question when an invoice is saved: it picks cash and answers
        // yes, so the save goes through without a dialog.
        p.confirm = [](InvoiceEditorScreen& s) {
            s.payment().choosePaymentKind(PaymentKind::Cash);
            return true;
        };
        return p;
    }

    // Reads the first column of the first row. A query that fails and one that finds nothing both
    // give an invalid value, which then reads as 0 or empty text, so a mistyped query shows up as
    // a wrong value and not as an SQL error.
    QVariant value(const QString& sql, const QVariantList& binds = {}) {
        QSqlQuery q(_scope->db());
        q.prepare(sql);
        for (const QVariant& b : binds) {
            q.addBindValue(b);
        }
        if (!q.exec() || !q.next()) {
            return {};
        }
        return q.value(0);
    }

private Q_SLOTS:
    void init() {
        // The language is shared by the whole process, so it is set back here in case an earlier
        // test stopped before restoring it.
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        _scope = std::make_unique<CatalogTestScope>();
        _milk = _scope->addProduct(QStringLiteral("Milk"), QStringLiteral("MILK-1"));
        service().catalog().updateProductPrices(_milk, 10.0, 25.0);
        const auto warehouses = service().inventory().listWarehouses(true);
        for (const WarehouseRow& w : warehouses) {
            // The main store is the warehouse marked as default, the one a new editor starts on.
            if (w.isDefault) {
                _mainStore = w.id;
            }
        }
        _branchStore = _scope->addWarehouse(QStringLiteral("W2"));
        // 100 in each warehouse, through purchases.
        for (const QString& w : {_mainStore, _branchStore}) {
            InvoiceCreateInput in;
            // Dated a month back so that the stock is already there for the sale that is dated ten
            // days ago.
            in.invoiceDate = QDateTime::currentDateTime().addDays(-30);
            in.lines.push_back(InvoiceLineInput{_milk, 100, 10.0, std::nullopt, 1});
            in.paymentKind = PaymentKind::Cash;
            // Each warehouse receives its own purchase of 100, and the stock figures in the tests
            // are counted from there: selling 2 from the branch leaves 98 in it and 100 in the
            // main store.
            in.warehouseId = w;
            service().invoicing().createPurchase(in);
        }
    }
    void cleanup() {
        // A test that failed halfway can leave a dialog open. It is closed before the scope goes,
        // because the dialogs work on the scope's data.
        closeNotices();
        _scope.reset();
    }

    // ---- What a stored invoice loads as ----

    void storedItemsBecomeLines_data() {
        // The first three columns are the unit texts the item and its product offer; the last two
        // are the expected choice and the unit name shown. "__base__" is the choice for the
        // product's own base unit.
        QTest::addColumn<QString>("entryUnit");
        QTest::addColumn<QString>("productUnit");
        QTest::addColumn<QString>("fallbackUnit");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("unitName");
        // With no entry unit the line is in the base unit, and its name comes from the product
        // unit stored with the item.
        QTest::newRow("no entry unit") << "" << "kg" << "" << "__base__" << "kg";
        // The Arabic word for a piece counts as the base unit even for a product kept in kg, so
        // the line takes the name kg.
        QTest::newRow("a piece word") << "قطعة" << "kg" << "" << "__base__" << "kg";
        QTest::newRow("the base unit in other case") << "KG" << "kg" << "" << "__base__" << "kg";
        // A unit that is neither a piece word nor the base unit is kept as its own choice, under
        // its own name.
        QTest::newRow("a packing unit") << "Box" << "pcs" << "" << "Box" << "Box";
        // The fallback name is used when the item carries neither an entry unit nor a product
        // unit.
        QTest::newRow("base unit from the product row") << "" << "" << "bottle" << "__base__" << "bottle";
        QTest::newRow("no unit at all") << "" << "" << "" << "__base__" << "";
    }
    void storedItemsBecomeLines() {
        QFETCH(QString, entryUnit);
        QFETCH(QString, productUnit);
        QFETCH(QString, fallbackUnit);
        const QVariantMap item{{QStringLiteral("productId"), QStringLiteral("p1")},
                               {QStringLiteral("productName"), QString()},
                               {QStringLiteral("quantity"), 12.0},
                               {QStringLiteral("unitPrice"), 2.5},
                               {QStringLiteral("entryUnitName"), entryUnit},
                               {QStringLiteral("productUnitName"), productUnit}};
        const InvoiceLineDraft line = SavedInvoiceLoad::lineFromStoredItem(InvoiceItemRow::fromMap(item), fallbackUnit);
        QTEST(line.entryUnitChoice, "choice");
        // value_or makes a missing unit name and an empty one count as the same result, which the
        // "no unit at all" row depends on.
        QTEST(line.unitName.value_or(QString()), "unitName");
        // The stored name is empty in each row, and the line shows a dash in its place. Quantity
        // and price come through unchanged.
        QCOMPARE(line.productName, QStringLiteral("-"));
        QCOMPARE(line.quantity, 12.0);
        QCOMPARE(line.unitPrice, 2.5);
    }

    // The columns are the stored tax list as JSON, the stored rate, and the ids expected to be
    // ticked. An invalid rate stands for a header that has none.
    void storedTaxesAreTickedAgain_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QVariant>("percent");
        QTest::addColumn<QStringList>("ticked");
        // When the taxes themselves are stored, both come back: City at 5 and VAT at 15, together
        // the stored rate of 20. The expected ids are in text order, where "t15" comes before
        // "t5".
        QTest::newRow("the stored taxes")
            << R"([{"id":"t5","name":"City","percent":5},{"id":"t15","name":"VAT","percent":15}])" << QVariant(20.0)
            << QStringList{"t15", "t5"};
        QTest::newRow("only a rate: the catalogue's default") << "" << QVariant(15.0) << QStringList{"t15"};
        // Saved without tax: a re-save must not add the default tax.
        QTest::newRow("saved untaxed") << "" << QVariant(0.0) << QStringList{};
        QTest::newRow("no rate stored: the store's rate") << "" << QVariant() << QStringList{"t15"};
    }
    void storedTaxesAreTickedAgain() {
        QFETCH(QString, json);
        QFETCH(QVariant, percent);
        // Neither tax is marked as default, so the tick on t15 in the rate-only cases cannot come
        // from that flag. It has to come from the rate of 15, either stored in the header or
        // passed as the last argument.
        const QList<QVariantMap> catalogue{
            {{"id", "t5"}, {"name", "City"}, {"percent", 5.0}, {"isDefault", 0}},
            {{"id", "t15"}, {"name", "VAT"}, {"percent", 15.0}, {"isDefault", 0}},
        };
        QVariantMap header{{QStringLiteral("appliedTaxesJson"), json}};
        // A rate of 0 is stored, whereas an absent one leaves the key out. The two must stay
        // apart: 0 ticks nothing, and absence falls back to the store's rate.
        if (percent.isValid()) {
            header.insert(QStringLiteral("taxPercent"), percent);
        }
        QStringList ids =
            SavedInvoiceLoad::taxIdsFromHeader(InvoiceHeaderRow::fromMap(header, DocumentSide::Sale), catalogue, 15)
                .values();
        // The ids come from a set, which has no fixed order, so they are sorted before being
        // compared with the list.
        ids.sort();
        QTEST(ids, "ticked");
    }

    // The first four columns describe the stored invoice and the store's setting. The last three
    // say which kind is loaded, whether the split is on, and whether a paid amount is carried
    // over.
    void paymentComesBackAsStored_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("splitRows");
        QTest::addColumn<bool>("creditSales");
        QTest::addColumn<double>("paid");
        QTest::addColumn<QString>("loadedType");
        QTest::addColumn<bool>("splitOn");
        QTest::addColumn<bool>("paidKept");
        QTest::newRow("cash paid") << "cash" << 0 << true << 40.0 << "cash" << false << true;
        // The header says bank while the single split row made below is cash. The expected "bank"
        // shows that the header's kind wins and that one row does not switch the split on.
        QTest::newRow("one split row is no split") << "bank" << 1 << true << 40.0 << "bank" << false << true;
        // Two rows switch the split on even though the header's kind is cash, and that kind is
        // still loaded as cash.
        QTest::newRow("two split rows") << "cash" << 2 << true << 40.0 << "cash" << true << true;
        QTest::newRow("split type") << "split" << 2 << true << 40.0 << "split" << true << true;
        QTest::newRow("deferred, credit sales on") << "deferred" << 0 << true << 0.0 << "deferred" << false << false;
        // Where credit sales are off, a deferred invoice is loaded as cash. Its stored 0 is still
        // not carried over as a paid amount, the same as when credit sales are on.
        QTest::newRow("deferred, credit sales off") << "deferred" << 0 << false << 0.0 << "cash" << false << false;
    }
    void paymentComesBackAsStored() {
        QFETCH(QString, type);
        QFETCH(int, splitRows);
        QFETCH(bool, creditSales);
        QFETCH(double, paid);
        SavedInvoiceLoad::Source source;
        source.side = DocumentSide::Sale;
        source.allowCreditSales = creditSales;
        source.invoiceId = QStringLiteral("inv-1");
        // The header is built from a map, as a stored row would be. The warehouse id has spaces
        // around it on purpose, so the trimming is tested as well.
        source.header = InvoiceHeaderRow::fromMap({{QStringLiteral("id"), QStringLiteral("inv-1")},
                         {QStringLiteral("invoiceNumber"), 42},
                         {QStringLiteral("paymentType"), type},
                         {QStringLiteral("paidAmount"), paid},
                         {QStringLiteral("discountAmount"), 3.5},
                         {QStringLiteral("notes"), QStringLiteral("door 4")},
                         {QStringLiteral("warehouseId"), QStringLiteral(" w2 ")},
                         {QStringLiteral("priceListId"), QStringLiteral("pl-9")},
                         {QStringLiteral("customerId"), QStringLiteral("c-1")},
                         {QStringLiteral("invoiceDate"), QStringLiteral("2026-03-04T09:05:00")}},
                                                   DocumentSide::Sale);
        for (int i = 0; i < splitRows; ++i) {
            // The first part is cash and any further one is bank, 20 each, so two parts add up to
            // the paid 40.
            source.splits.push_back(InvoicePaymentSplitInput(i ? PaymentKind::Bank : PaymentKind::Cash, 20));
        }
        const SavedInvoiceLoad load = SavedInvoiceLoad::build(source);
        QTEST(PaymentKinds::toStored(load.paymentKind), "loadedType");
        QTEST(load.splitOn, "splitOn");
        // With the split off the loaded list has to be empty, even when the invoice has one split
        // row stored.
        QCOMPARE(load.splits.size(), load.splitOn ? splitRows : 0);
        QFETCH(bool, paidKept);
        QCOMPARE(load.paidAmount.has_value(), paidKept);
        // The invoice's own warehouse and price list, trimmed.
        QCOMPARE(load.warehouseId, std::optional<QString>(QStringLiteral("w2")));
        QCOMPARE(load.priceListId, std::optional<QString>(QStringLiteral("pl-9")));
        QCOMPARE(load.partnerId, std::optional<QString>(QStringLiteral("c-1")));
        QCOMPARE(load.displayNumber, QStringLiteral("0042"));
        QCOMPARE(load.invoiceDate, QDateTime(QDate(2026, 3, 4), QTime(9, 5)));
        QCOMPARE(load.discount, 3.5);
        QCOMPARE(load.notes, QStringLiteral("door 4"));
    }

    // ---- The archive's search and limit ----

    void archiveSearch_data() {
        // A search is run over three rows, and the expected ids are listed in the order of those
        // rows, which filtering has to keep.
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("found");
        // Blanks alone count as no search and show all rows.
        QTest::newRow("empty shows all") << "  " << QStringList{"a1b2", "c3d4", "e5f6"};
        // The search ignores case and matches inside an id: "3D" is found in c3d4.
        QTest::newRow("part of an id") << "3D" << QStringList{"c3d4"};
        QTest::newRow("partner name in any case") << "LAYLA" << QStringList{"a1b2"};
        QTest::newRow("digits of a total") << "150" << QStringList{"c3d4"};
        // The number can be found in its shown form, 0042, as well as without the zeros.
        QTest::newRow("display number") << "0042" << QStringList{"a1b2"};
        QTest::newRow("invoice number without its zeros") << "42" << QStringList{"a1b2"};
        // The sign and the spaces around the number are ignored, so "#0044" finds number 44.
        QTest::newRow("invoice number as the row shows it") << " #0044 " << QStringList{"e5f6"};
        // The sign without digits is not an empty search: it finds nothing, where blanks would
        // show all rows.
        QTest::newRow("the sign alone") << "#" << QStringList{};
        // Arabic-Indic digits are read as ordinary ones: this text is 43, and the one tried on
        // totals below is 150.
        QTest::newRow("invoice number in Arabic-Indic digits") << "٤٣" << QStringList{"c3d4"};
        // Part of a shown number is enough: 0042, 0043 and 0044 all contain 004, while 0045
        // matches none of them.
        QTest::newRow("shared digits of the numbers") << "004" << QStringList{"a1b2", "c3d4", "e5f6"};
        QTest::newRow("a number no row has") << "0045" << QStringList{};
        QTest::newRow("total in Arabic-Indic digits") << "١٥٠" << QStringList{"c3d4"};
        // The second row has no partner name, so typing the start of a walk-in caption finds
        // nothing.
        QTest::newRow("walk-in rows have no name") << "walk" << QStringList{};
    }
    void archiveSearch() {
        QFETCH(QString, search);
        const std::vector<InvoiceListRow> rows{listRow("a1b2", "Layla Store", 99.5, 42),
                                               listRow("c3d4", "", 150, 43), listRow("e5f6", "Omar", 12, 44)};
        QStringList ids;
        for (const InvoiceListRow& r : InvoiceArchiveRules::filter(rows, search)) {
            ids << r.id;
        }
        QTEST(ids, "found");
    }

    // Every reader that lists invoices leaves the walk-in partner's stored
    // name out and marks the row as walk-in, so each screen shows its own
    // caption in its own language; a named customer keeps the name. The
    // home's quick search is the screen of the table's reader of that name.
    void walkInRowsCarryNoStoredName_data() {
        // Each row names one way of reading invoices. All of them have to give the same result for
        // the same two invoices.
        QTest::addColumn<QString>("reader");
        QTest::newRow("archive, returns desk and picker, snapshot") << QStringLiteral("recent");
        QTest::newRow("recent strip") << QStringLiteral("ribbon");
        QTest::newRow("partner's invoices") << QStringLiteral("partner");
        QTest::newRow("sheet by id") << QStringLiteral("byId");
        QTest::newRow("home quick search") << QStringLiteral("quickSearch");
    }
    void walkInRowsCarryNoStoredName() {
        QFETCH(QString, reader);
        // Sold without a partner; the invoice is then stored under the walk-in partner, whose id
        // is looked up below.
        const QString walkIn = sell(1);
        QSqlDatabase db = _scope->db();
        Sql::exec(db, "INSERT INTO customers (id, organizationId, branchId, name, createdAt) VALUES (?, ?, ?, 'Layla', ?)",
                  {QStringLiteral("cust-1"), CatalogTestScope::kOrg, CatalogTestScope::kBranch,
                   "2026-01-01T00:00:00.000"});
        InvoiceCreateInput in;
        in.partnerId = QStringLiteral("cust-1");
        in.invoiceDate = QDateTime::currentDateTime();
        in.lines.push_back(InvoiceLineInput{_milk, 1, 25.0, std::nullopt, 1});
        // A deferred sale here and a cash one for the walk-in, so a reader that mixed up the
        // payment kinds would be noticed too.
        in.paymentKind = PaymentKind::Deferred;
        const QString named = service().invoicing().createSale(in).invoiceId;
        // The walk-in partner is stored with a name of its own.
        const QString walkInId =
            value("SELECT customerId FROM salesInvoices WHERE id = ?", {walkIn}).toString();
        // Makes sure that a name really is stored for the walk-in partner. Without it the later
        // check for a missing name would prove nothing.
        QVERIFY(!value("SELECT name FROM customers WHERE id = ?", {walkInId}).toString().isEmpty());

        InvoicingService& invoicing = service().invoicing();
        std::vector<InvoiceListRow> rows;
        if (reader == QLatin1String("recent")) {
            rows = invoicing.listRecentSalesInvoices(10);
        } else if (reader == QLatin1String("ribbon")) {
            rows = invoicing.listRecentInvoicesForRibbon(RecentInvoicesKind::sales, 10);
        } else if (reader == QLatin1String("partner")) {
            // This reader lists one partner at a time, so the walk-in's invoices and the named
            // customer's are read separately and joined.
            rows = invoicing.listSalesInvoicesForCustomer(walkInId);
            for (const InvoiceListRow& r : invoicing.listSalesInvoicesForCustomer(QStringLiteral("cust-1"))) {
                rows.push_back(r);
            }
        } else if (reader == QLatin1String("byId")) {
            rows = {*invoicing.invoiceListRowById(walkIn, DocumentSide::Sale),
                    *invoicing.invoiceListRowById(named, DocumentSide::Sale)};
        } else {
            // Each invoice is searched for by its own id, and the two results are put together as
            // with the partner reader.
            rows = invoicing.quickSearchInvoices(DocumentSide::Sale, walkIn, 5);
            for (const InvoiceListRow& r : invoicing.quickSearchInvoices(DocumentSide::Sale, named, 5)) {
                rows.push_back(r);
            }
            // The home search is checked at the level of its text: the subtitles are collected by
            // invoice id and compared with the caption in the current language.
            HomeQuickSearch search(service());
            QHash<QString, QString> subtitles;
            for (const QuickSearchHit& hit : search.globalQuickSearch(walkIn)) {
                subtitles.insert(hit.id, hit.subtitle);
            }
            for (const QuickSearchHit& hit : search.globalQuickSearch(named)) {
                subtitles.insert(hit.id, hit.subtitle);
            }
            QVERIFY2(subtitles.value(walkIn).startsWith(L::walkInCustomer() + QStringLiteral(" — ")),
                     qPrintable(subtitles.value(walkIn)));
            // The payment reads as the screen's label, not the stored code.
            QVERIFY2(subtitles.value(named).startsWith(QStringLiteral("Layla — ")) &&
                         subtitles.value(named).contains(QStringLiteral(" (") +
                                                         L::invoicePaymentMethodLabel(PaymentKind::Deferred) +
                                                         QStringLiteral(") — ")),
                     qPrintable(subtitles.value(named)));
        }
        QCOMPARE(int(rows.size()), 2);
        for (const InvoiceListRow& r : rows) {
            QVERIFY2(r.id == walkIn || r.id == named, qPrintable(r.id));
            const bool isWalkIn = r.id == walkIn;
            QCOMPARE(r.isWalkIn, isWalkIn);
            // For the walk-in the name has to be absent, not empty or replaced by a caption,
            // because it is the screen that adds the caption.
            QCOMPARE(r.partnerName, isWalkIn ? std::nullopt : std::optional<QString>(QStringLiteral("Layla")));
            // The partner id is kept for walk-in rows as well; it is just the name that is left
            // out.
            QCOMPARE(r.partnerId, std::optional<QString>(isWalkIn ? walkInId : QStringLiteral("cust-1")));
            QCOMPARE(r.paymentKind, isWalkIn ? PaymentKind::Cash : PaymentKind::Deferred);
        }
        // Another organization's walk-in id is no walk-in there: the stored
        // name stays as read.
        const InvoiceListRow elsewhere = InvoiceListRow::fromMap(
            {{"id", walkIn}, {"customerId", walkInId}, {"customerName", "Stored"}, {"paymentType", ""}},
            DocumentSide::Sale, QStringLiteral("org-2"));
        QVERIFY(!elsewhere.isWalkIn);
        QCOMPARE(elsewhere.partnerName, std::optional<QString>(QStringLiteral("Stored")));
        QCOMPARE(elsewhere.paymentKind, PaymentKind::Cash);
    }

    // 401 invoices: the archive lists and searches the 400 with the latest dates.
    void archiveHoldsTheLatest400() {
        const QDateTime start(QDate(2026, 1, 1), QTime(8, 0));
        const QString oldest = sell(1, std::nullopt, std::nullopt, start);
        // Copies of a saved invoice's row, one a minute later each.
        QSqlQuery cols(_scope->db());
        QVERIFY(cols.exec(QStringLiteral("SELECT * FROM salesInvoices WHERE id = '%1'").arg(oldest)));
        QVERIFY(cols.next());
        QStringList names;
        for (int i = 0; i < cols.record().count(); ++i) {
            // The column names are read from the saved row, so this test does not have to be
            // changed when the table gains a column.
            names << cols.record().fieldName(i);
        }
        QStringList picks = names;
        // In the list of values to copy, the id, the number and the date become placeholders, and
        // the other columns are copied as they are. The anchors in the patterns keep names that
        // merely contain these words from being replaced.
        picks.replaceInStrings(QRegularExpression(QStringLiteral("^id$")), QStringLiteral("?"));
        picks.replaceInStrings(QRegularExpression(QStringLiteral("^invoiceNumber$")), QStringLiteral("?"));
        picks.replaceInStrings(QRegularExpression(QStringLiteral("^invoiceDate$")), QStringLiteral("?"));
        QSqlDatabase db = _scope->db();
        // All 400 inserts share one transaction, so the database commits once and not after each
        // row.
        db.transaction();
        QSqlQuery copy(db);
        QVERIFY(copy.prepare(QStringLiteral("INSERT INTO salesInvoices (%1) SELECT %2 FROM salesInvoices WHERE id = ?")
                                 .arg(names.join(QLatin1Char(',')), picks.join(QLatin1Char(',')))));
        for (int i = 1; i <= 400; ++i) {
            QVariantList binds;
            // The values have to be bound in the order of the placeholders, which is the order of
            // the columns. Walking through the same list of names ensures that; the id for the
            // WHERE clause is bound last.
            for (const QString& n : names) {
                if (n == QStringLiteral("id")) {
                    binds << QStringLiteral("copy-%1").arg(i);
                } else if (n == QStringLiteral("invoiceNumber")) {
                    // The copies get the numbers 1001 to 1400, so a number leads straight to its
                    // copy: 1400 is copy-400.
                    binds << 1000 + i;
                } else if (n == QStringLiteral("invoiceDate")) {
                    // Copy 1 is dated a minute after the original and copy 400 is the latest. That
                    // makes the original the oldest of the 401, the one the limit leaves out.
                    binds << start.addSecs(60 * i).toString(Qt::ISODateWithMs);
                }
            }
            binds << oldest;
            for (const QVariant& b : binds) {
                // Positional binding starts again after each exec, so one prepared statement
                // serves all the copies.
                copy.addBindValue(b);
            }
            QVERIFY2(copy.exec(), qPrintable(copy.lastError().text()));
        }
        db.commit();
        auto screen = open();
        InvoiceArchiveDialog::Hooks hooks;
        // As the editor's archive reads them.
        hooks.load = [this] {
            return service().invoicing().listRecentSalesInvoices(InvoiceArchiveRules::kArchiveLimit);
        };
        InvoiceArchiveDialog archive(screen.get(), DocumentSide::Sale,
                                     EditorMoneyFormat(QStringLiteral("USD"), 2), hooks);
        QCOMPARE(archive.loadedRowCount(), 400);
        // The newest invoice comes first.
        QCOMPARE(archive.shownIds().first(), QStringLiteral("copy-400"));
        QVERIFY(!archive.shownIds().contains(oldest));
        // The search looks through the loaded rows and does not go back to the database, so the
        // invoice beyond the limit cannot be found by its id either.
        archive.setSearchText(oldest.left(8));
        QVERIFY(archive.shownIds().isEmpty());
        QCOMPARE(archive.searchField()->placeholderText(), L::txSaleInvoiceArchiveSearchHint());
        // Upper case is used because ids are matched without regard to case. The count is 1 + 10 +
        // 100 = 111.
        archive.setSearchText(QStringLiteral("COPY-1"));
        // copy-1, copy-10..19, copy-100..199
        QCOMPARE(archive.shownIds().size(), 111);
        // The number the hint names, as typed at the counter.
        archive.setSearchText(QStringLiteral("1400"));
        QCOMPARE(archive.shownIds(), QStringList{QStringLiteral("copy-400")});
        archive.setSearchText(QStringLiteral("١٣٩٩"));
        QCOMPARE(archive.shownIds(), QStringList{QStringLiteral("copy-399")});
        archive.setSearchText(QStringLiteral("139"));
        // 1139 and 1390 to 1399.
        QCOMPARE(archive.shownIds().size(), 11);
        ScreenPictures::save(&archive, QStringLiteral("invoice-archive-number-search-en"));
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        // A second dialog is made after the language has changed. The first one stays open to give
        // the expected ids: the Arabic digits for 139 have to find the same eleven rows in the
        // same order.
        InvoiceArchiveDialog arabic(screen.get(), DocumentSide::Sale, EditorMoneyFormat(QStringLiteral("USD"), 2), hooks);
        arabic.setSearchText(QStringLiteral("١٣٩"));
        QCOMPARE(arabic.shownIds(), archive.shownIds());
        ScreenPictures::save(&arabic, QStringLiteral("invoice-archive-number-search-ar"));
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
    }

    // ---- Loading and saving again in place ----

    void aLoadedInvoiceSavesInPlace_data() {
        // The invoice can be opened by two roads, and all the checks after loading and saving are
        // the same for both.
        QTest::addColumn<bool>("fromArchive");
        QTest::newRow("from the edit list") << false;
        QTest::newRow("from the archive") << true;
    }
    void aLoadedInvoiceSavesInPlace() {
        QFETCH(bool, fromArchive);
        service().catalog().addPriceList(false, QStringLiteral("Wholesale"));
        // No other list was added to this fresh database, so the first one is the list just
        // created.
        const QString wholesale = service().catalog().listPriceLists().front().id;
        service().catalog().updatePriceList(false, {PriceListItemInput{_milk, 20.0}}, QStringLiteral("Wholesale"),
                                            wholesale);
        // Sold from the second warehouse at the wholesale price.
        const QString id = sell(2, _branchStore, wholesale, QDateTime::currentDateTime().addDays(-10));
        const qint64 number = value(QStringLiteral("SELECT invoiceNumber FROM salesInvoices WHERE id = ?"), {id})
                                  .toLongLong();
        QCOMPARE(_scope->qty(_milk, _branchStore), 98.0);
        auto screen = open();
        // A new editor starts on the main store, so finding the branch selected later shows that
        // it came from the invoice.
        QCOMPARE(screen->selectedWarehouseId(), std::optional<QString>(_mainStore));
        ModalScript script;
        if (fromArchive) {
            script.then(QStringLiteral("invoiceArchiveDialog"), [id](QWidget* w) {
                auto* archive = static_cast<InvoiceArchiveDialog*>(w);
                QVERIFY(archive->shownIds().contains(id));
                // Choosing the row closes the archive and loads the invoice into the editor, which
                // is why no dialog may be left open afterwards.
                archive->openRowToEdit(id);
            });
            screen->runOverflowAction(QStringLiteral("archive"));
        } else {
            script.then(QStringLiteral("invoiceEditListDialog"), [id](QWidget* w) {
                static_cast<InvoiceEditListDialog*>(w)->choose(id);
            });
            screen->runOverflowAction(QStringLiteral("edit"));
        }
        QTRY_VERIFY(script.finished());
        // Loading may end after the dialog has closed, so the id is waited for before the loaded
        // fields are compared.
        QTRY_COMPARE(screen->editingInvoiceId(), std::optional<QString>(id));
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(screen->lastNotice(), L::txLoadedForEdit());
        // The invoice's own warehouse and price list, whichever road.
        QCOMPARE(screen->selectedWarehouseId(), std::optional<QString>(_branchStore));
        QCOMPARE(screen->selectedPriceListId(), std::optional<QString>(wholesale));
        QCOMPARE(screen->lineBook().count(), 1);
        QCOMPARE(screen->lineBook().lines().front().quantity, 2.0);
        QCOMPARE(screen->invoiceDate(), QDate::currentDate().addDays(-10));

        // The quantity goes from 2 to 5, and the new total, line and stock are all worked out from
        // that.
        screen->applyLineEntryQuantityText(0, QStringLiteral("5"));
        // The prompts have to be in place before saving; otherwise the save would stop at the
        // payment question.
        screen->setSavePrompts(cashPrompts());
        QSignalSpy saved(screen.get(), &InvoiceEditorScreen::invoiceSaved);
        screen->saveInvoice();
        // Exactly one signal is expected, and it has to carry the id of the edited invoice, not a
        // new one.
        QCOMPARE(saved.count(), 1);
        QCOMPARE(saved.first().first().toString(), id);
        // One invoice, same id and number, its line replaced, its stock
        // taken from its own warehouse only.
        QCOMPARE(_scope->count(QStringLiteral("SELECT COUNT(*) FROM salesInvoices")), qint64(1));
        QCOMPARE(value(QStringLiteral("SELECT invoiceNumber FROM salesInvoices WHERE id = ?"), {id}).toLongLong(),
                 number);
        // One line must remain. Two would mean that the new line was added beside the old one
        // instead of replacing it.
        QCOMPARE(_scope->count(QStringLiteral("SELECT COUNT(*) FROM salesInvoiceItems WHERE invoiceId = ?"), {id}),
                 qint64(1));
        QCOMPARE(value(QStringLiteral("SELECT quantity FROM salesInvoiceItems WHERE invoiceId = ?"), {id}).toDouble(),
                 5.0);
        // 5 x 25 = 125, the price stored on the line. Taking the price from the wholesale list
        // again would give 100.
        QCOMPARE(value(QStringLiteral("SELECT total FROM salesInvoices WHERE id = ?"), {id}).toDouble(), 125.0);
        QCOMPARE(value(QStringLiteral("SELECT priceListId FROM salesInvoices WHERE id = ?"), {id}).toString(),
                 wholesale);
        // The earlier 2 go back before the new 5 are taken: 98 + 2 - 5 = 95. If the old line still
        // counted, the branch would hold 93.
        QCOMPARE(_scope->qty(_milk, _branchStore), 95.0);
        QCOMPARE(_scope->qty(_milk, _mainStore), 100.0);
        // Saving again keeps the invoice's own day; it is not moved to the day of the edit.
        QVERIFY(value(QStringLiteral("SELECT invoiceDate FROM salesInvoices WHERE id = ?"), {id})
                    .toString()
                    .startsWith(QDate::currentDate().addDays(-10).toString(Qt::ISODate)));
        // The next invoice is dated today, not on the edited one's day.
        QVERIFY(!screen->editingInvoiceId());
        QCOMPARE(screen->invoiceDate(), QDate::currentDate());
    }

    // ---- Voiding from the archive ----

    void voidingFromTheArchive_data() {
        QTest::addColumn<bool>("theEditedOne");
        QTest::newRow("the invoice being edited") << true;
        QTest::newRow("another invoice") << false;
    }
    void voidingFromTheArchive() {
        QFETCH(bool, theEditedOne);
        const QString edited = sell(3, _mainStore);
        const QString other = sell(4, _mainStore);
        // 100 - 3 - 4 = 93, the starting point for the stock checks after the void.
        QCOMPARE(_scope->qty(_milk, _mainStore), 93.0);
        auto screen = open();
        // The same invoice is open in the editor in both cases; what differs is which of the two
        // is voided.
        QVERIFY(screen->loadSavedInvoice(edited));
        const QString target = theEditedOne ? edited : other;
        QStringList shownAfter;
        ModalScript script;
        // The steps follow the dialogs as they appear: the archive, the question, the outcome, and
        // the archive once more. A different order would leave a dialog waiting for its answer.
        script.then(QStringLiteral("invoiceArchiveDialog"), [target, &shownAfter](QWidget* w) {
            auto* archive = static_cast<InvoiceArchiveDialog*>(w);
            QCOMPARE(archive->shownIds().size(), 2);
            archive->voidRow(target);
        });
        script.then(QStringLiteral("invoiceActionConfirm"),
                    [](QWidget* w) { press(w, QStringLiteral("invoiceActionConfirmYes")); });
        script.then(QStringLiteral("invoiceActionOutcome"),
                    [](QWidget* w) { press(w, QStringLiteral("invoiceActionOutcomeButton")); });
        // The second visit to the archive notes the remaining rows and closes it, which lets the
        // editor's action end.
        script.then(QStringLiteral("invoiceArchiveDialog"), [&shownAfter](QWidget* w) {
            shownAfter = static_cast<InvoiceArchiveDialog*>(w)->shownIds();
            static_cast<QDialog*>(w)->reject();
        });
        screen->runOverflowAction(QStringLiteral("archive"));
        QTRY_VERIFY(script.finished());
        QTRY_VERIFY(!QApplication::activeModalWidget());
        // Gone from the archive, kept stored as voided, its stock back.
        QVERIFY(!shownAfter.contains(target));
        QCOMPARE(shownAfter.size(), 1);
        QCOMPARE(value(QStringLiteral("SELECT invoiceStatus FROM salesInvoices WHERE id = ?"), {target}).toString(),
                 QStringLiteral("voided"));
        // Voiding puts back the quantity of the chosen invoice: 93 + 3 = 96 for the edited one, 93
        // + 4 = 97 for the other.
        QCOMPARE(_scope->qty(_milk, _mainStore), theEditedOne ? 96.0 : 97.0);
        // Only a voided invoice that was being edited leaves the editor.
        QCOMPARE(screen->editingInvoiceId().has_value(), !theEditedOne);
        // Voiding the edited invoice empties the editor, while voiding another one leaves the
        // single loaded line where it is.
        QCOMPARE(screen->lineBook().count(), theEditedOne ? 0 : 1);
        // The recent-invoices strip drops it at once, keeping the other.
        QStringList ribbonIds;
        for (const InvoiceListRow& row : screen->recentInvoicesRibbon()->rows()) {
            ribbonIds << row.id;
        }
        QVERIFY(!ribbonIds.contains(target));
        QVERIFY(ribbonIds.contains(theEditedOne ? other : edited));
    }

    // The walk a user makes: the archive opened with the mouse from the
    // toolbar's chip (or the overflow menu), the void chosen from the row's
    // menu, confirmed, and the archive closed with its button. The void
    // rebuilds the archive's rows and the editor's toolbar while the clicks
    // that led there are still being delivered: nothing may be deleted inside
    // its own event (under AddressSanitizer such a widget is a crash).
    void voidFromTheRowMenuThenClose_data() {
        // The language matters because the menu entry is found by its text, and the chip because
        // it is part of the toolbar that is rebuilt during the void.
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("fromChip");
        QTest::newRow("arabic, toolbar chip") << QStringLiteral("ar") << true;
        QTest::newRow("english, toolbar chip") << QStringLiteral("en") << true;
        QTest::newRow("arabic, overflow menu") << QStringLiteral("ar") << false;
    }
    void voidFromTheRowMenuThenClose() {
        QFETCH(QString, language);
        QFETCH(bool, fromChip);
        // Set before the editor opens, so that its texts and the menu's are made in the language
        // under test.
        AppLocaleState::instance().setLanguage(language == QStringLiteral("ar") ? AppLocaleState::Language::Arabic
                                                                               : AppLocaleState::Language::English);
        const QString first = sell(3, _mainStore);
        const QString second = sell(4, _mainStore);
        auto screen = open();
        // The first invoice is being edited and the second one is voided, so the editor has to
        // keep its invoice to the end.
        QVERIFY(screen->loadSavedInvoice(first));
        bool closedByButton = false;
        QStringList shownAfter;
        ModalScript script;
        script.then(QStringLiteral("invoiceArchiveDialog"), [second](QWidget* w) {
            QFrame* row = nullptr;
            for (QFrame* f : w->findChildren<QFrame*>(QStringLiteral("invoiceArchiveRow"))) {
                // All archive rows share one object name; the invoiceId property tells them apart.
                if (f->property("invoiceId").toString() == second) {
                    row = f;
                }
            }
            QVERIFY(row);
            auto* more = row->findChild<QToolButton*>(QStringLiteral("invoiceArchiveMenu"));
            QVERIFY(more);
            // The menu runs its own loop: its last entry (the void) is picked
            // with the mouse from inside it.
            QTimer::singleShot(50, [] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                QVERIFY(menu);
                const QList<QAction*> actions = menu->actions();
                QAction* voidEntry = nullptr;
                for (QAction* a : actions) {
                    // The entry is looked up by its caption in the current language, so its place
                    // in the menu does not matter.
                    if (a->text() == L::txDeleteInvoiceTooltip()) {
                        voidEntry = a;
                    }
                }
                QVERIFY(voidEntry);
                // The click goes to the middle of the entry's own area in the menu, as a menu
                // entry is an action and not a widget of its own.
                const QRect where = menu->actionGeometry(voidEntry);
                QTest::mouseMove(menu, where.center());
                QTest::mouseClick(menu, Qt::LeftButton, {}, where.center());
            });
            // The tool button opens its menu on the press.
            QTest::mousePress(more, Qt::LeftButton);
        });
        script.then(QStringLiteral("invoiceActionConfirm"), [](QWidget* w) {
            auto* yes = w->findChild<QPushButton*>(QStringLiteral("invoiceActionConfirmYes"));
            QVERIFY(yes);
            QTest::mouseClick(yes, Qt::LeftButton);
        });
        script.then(QStringLiteral("invoiceActionOutcome"), [](QWidget* w) {
            auto* ok = w->findChild<QPushButton*>(QStringLiteral("invoiceActionOutcomeButton"));
            QVERIFY(ok);
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        // Back in the archive, which shows the rest and is closed with its
        // own button.
        script.then(QStringLiteral("invoiceArchiveDialog"), [&](QWidget* w) {
            auto* archive = static_cast<InvoiceArchiveDialog*>(w);
            shownAfter = archive->shownIds();
            auto* close = archive->findChild<QPushButton*>(QStringLiteral("invoiceArchiveClose"));
            QVERIFY(close);
            // The close button gets a full mouse click, not a call to reject(), so the events of
            // the click are still being handled while the dialog closes.
            QTest::mouseMove(close);
            QTest::mouseClick(close, Qt::LeftButton);
            // Set after the click, so it also shows that this step ran through to its last line.
            closedByButton = true;
        });
        if (fromChip) {
            // Chips are recognised by their toolbarControl property. Hidden ones are passed over,
            // because a click has to land on a chip the user can see.
            const auto archiveChip = [&screen]() -> QWidget* {
                for (QWidget* w : screen->findChildren<QWidget*>()) {
                    if (w->property("toolbarControl").toString() == QLatin1String("archive") && w->isVisible()) {
                        return w;
                    }
                }
                return nullptr;
            };
            // The window has to be on screen and laid out before a position inside the chip means
            // anything.
            QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
            QTRY_VERIFY(archiveChip());
            QWidget* chip = archiveChip();
            // Pressed and released on the chip's label, as a mouse does.
            QTest::mouseMove(chip, chip->rect().center());
            QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
        } else {
            screen->runOverflowAction(QStringLiteral("archive"));
        }
        QTRY_VERIFY(script.finished());
        QTRY_VERIFY(closedByButton);
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        // Events still queued for the rows that were replaced are delivered.
        QVERIFY(queuedEventsRun());
        // Ordinary event processing can leave deferred deletions waiting, so they are sent
        // explicitly. This has to come before the guard is read, or a late deletion would not be
        // counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The guard's list has to be empty: no widget was deleted during the delivery of its own
        // event.
        QCOMPARE(DeliveryGuardApplication::guard()->takeViolations(), QStringList());
        QCOMPARE(shownAfter, QStringList{first});
        QCOMPARE(value(QStringLiteral("SELECT invoiceStatus FROM salesInvoices WHERE id = ?"), {second}).toString(),
                 QStringLiteral("voided"));
        // 100 - 3 - 4 leaves 93, and the voided 4 come back to make 97.
        QCOMPARE(_scope->qty(_milk, _mainStore), 97.0);
        // The editor still works after it.
        QCOMPARE(screen->editingInvoiceId(), std::optional<QString>(first));
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
    }

    // A return saved while the editor is open (from its returns desk or
    // another window) puts stock back: the products panel shows it without
    // waiting for the editor's own next save.
    void aReturnRefreshesTheProductsPanel() {
        const QString sold = sell(3, _mainStore);
        auto screen = open();
        // Read once the editor has loaded, when the sale of 3 is already taken off, so the one
        // returned piece is all that should be added.
        const double before = screen->rowStore().stockQtyOf(_milk);
        // A group ties the returned lines to the invoice they were sold on; here it is one piece
        // of the three.
        std::vector<ReturnSaveGroup> groups{{sold, {InvoiceLineInput{_milk, 1, 25.0, std::nullopt, 1}}}};
        service().returns().createReturnGroups(DocumentSide::Sale, std::nullopt, groups, RefundKind::Cash,
                                               QString());
        // The panel refreshes after the return has been saved, not within the call, so the new
        // figure is waited for.
        QTRY_COMPARE(screen->rowStore().stockQtyOf(_milk), before + 1);
    }

    // A refused void (voided meanwhile elsewhere) says why and leaves the
    // editor as it was.
    void aRefusedVoidLeavesTheEditor() {
        const QString id = sell(3, _mainStore);
        auto screen = open();
        QVERIFY(screen->loadSavedInvoice(id));
        // Voided directly through the service while the editor still holds the invoice as live,
        // just as another window would do it.
        service().invoicing().voidSaleInvoice(id);
        QString failure;
        ModalScript script;
        script.then(QStringLiteral("invoiceActionConfirm"),
                    [](QWidget* w) { press(w, QStringLiteral("invoiceActionConfirmYes")); });
        script.then(QStringLiteral("invoiceActionOutcome"), [&failure](QWidget* w) {
            // The title is read before the button is pressed, since pressing it closes the dialog.
            failure = w->windowTitle();
            press(w, QStringLiteral("invoiceActionOutcomeButton"));
        });
        bool voided = false;
        // The void is started without the archive, so the first dialog is the question. The
        // callback belongs to a void that went through and must not run here.
        InvoiceArchiveOpeners::voidInvoice(service(), *screen, screen.get(), id,
                                           InvoiceArchiveOpeners::VoidOutcome::ArchiveDialog,
                                           [&voided] { voided = true; });
        QTRY_VERIFY(script.finished());
        QTRY_COMPARE(failure, L::txArchiveVoidFailedTitle());
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QVERIFY(!voided);
        // The first void already put the 3 back, making 100. If the refused one also corrected the
        // stock, it would be 103.
        QCOMPARE(_scope->qty(_milk, _mainStore), 100.0);
        QCOMPARE(screen->editingInvoiceId(), std::optional<QString>(id));
        QCOMPARE(screen->lineBook().count(), 1);
    }

    // The edit list tells a void in its short notice, in the interface
    // language; the archive keeps its own dialog.
    void voidingFromTheEditListSaysSo_data() {
        QTest::addColumn<bool>("arabic");
        QTest::newRow("arabic") << true;
        QTest::newRow("english") << false;
    }
    void voidingFromTheEditListSaysSo() {
        QFETCH(bool, arabic);
        AppLocaleState::instance().setLanguage(arabic ? AppLocaleState::Language::Arabic
                                                      : AppLocaleState::Language::English);
        const QString id = sell(2, _mainStore);
        auto screen = open();
        // All the texts of the question are collected before it is answered, because they go away
        // with the dialog.
        QStringList texts;
        ModalScript script;
        script.then(QStringLiteral("invoiceEditListDialog"), [id](QWidget* w) {
            static_cast<InvoiceEditListDialog*>(w)->voidRow(id);
        });
        script.then(QStringLiteral("invoiceActionConfirm"), [&texts](QWidget* w) {
            for (QLabel* l : w->findChildren<QLabel*>()) {
                texts << l->text();
            }
            for (QPushButton* b : w->findChildren<QPushButton*>()) {
                texts << b->text();
            }
            press(w, QStringLiteral("invoiceActionConfirmYes"));
        });
        // Starts with a marker, so the later check for an empty list can pass only if the step
        // really ran and read the rows.
        QStringList rowsAfter{QStringLiteral("?")};
        script.then(QStringLiteral("invoiceEditListDialog"), [&rowsAfter](QWidget* w) {
            rowsAfter = static_cast<InvoiceEditListDialog*>(w)->rowIds();
            static_cast<QDialog*>(w)->reject();
        });
        screen->runOverflowAction(QStringLiteral("edit"));
        QTRY_VERIFY(script.finished());
        QTRY_VERIFY(!QApplication::activeModalWidget());
        // The voided row left the list.
        QVERIFY(rowsAfter.isEmpty());
        // The question says the invoice stays on record, and its yes voids.
        QVERIFY2(texts.contains(arabic ? QStringLiteral("سيتم إلغاء فاتورة المبيعات مع عكس أثرها على المخزون "
                                                        "والصندوق/العميل. تبقى الفاتورة مسجّلة كـ «ملغاة».")
                                       : L::txEditListVoidBodySale()),
                 qPrintable(texts.join(QLatin1Char('|'))));
        QVERIFY(texts.contains(arabic ? QStringLiteral("إلغاء الفاتورة") : QStringLiteral("Void invoice")));
        // The archive has its own wording for the yes button, and that must not appear in the edit
        // list's question.
        QVERIFY(!texts.contains(L::txArchiveVoidYes()));
        // The outcome in a snack bar.
        QTRY_COMPARE(SnackBar::lastMessage(), arabic ? QStringLiteral("تم إلغاء فاتورة المبيعات.")
                                                     : QStringLiteral("Sales invoice voided."));
        QCOMPARE(value(QStringLiteral("SELECT invoiceStatus FROM salesInvoices WHERE id = ?"), {id}).toString(),
                 QStringLiteral("voided"));
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
    }

    // An invoice with a live return cannot be voided from the edit list:
    // the refusal's own text is shown, and the invoice, its stock and the
    // return stay as they were.
    void aVoidRefusedForReturnsSaysWhy() {
        const QString id = sell(4, _mainStore);
        service().returns().createSaleReturn(std::nullopt,
                                             {InvoiceLineInput{_milk, 1, 25.0, std::nullopt, 1}}, id,
                                             RefundKind::Cash, QString());
        // Taken after the return: 100 - 4 + 1 = 97. The refused void must leave this figure alone.
        const double stock = _scope->qty(_milk, _mainStore);
        auto screen = open();
        QStringList texts;
        ModalScript script;
        script.then(QStringLiteral("invoiceEditListDialog"),
                    [id](QWidget* w) { static_cast<InvoiceEditListDialog*>(w)->voidRow(id); });
        script.then(QStringLiteral("invoiceActionConfirm"),
                    [](QWidget* w) { press(w, QStringLiteral("invoiceActionConfirmYes")); });
        QStringList rowsAfter;
        script.then(QStringLiteral("invoiceEditListDialog"), [&rowsAfter](QWidget* w) {
            // The reason is waited for while the list is still open, and the rows are read after
            // that, so they show the state after the refusal.
            QTRY_VERIFY2(SnackBar::lastMessage().contains(InvoicingMessages::hasLiveReturns()),
                         qPrintable(SnackBar::lastMessage()));
            rowsAfter = static_cast<InvoiceEditListDialog*>(w)->rowIds();
            static_cast<QDialog*>(w)->reject();
        });
        screen->runOverflowAction(QStringLiteral("edit"));
        QTRY_VERIFY(script.finished());
        QTRY_VERIFY(!QApplication::activeModalWidget());
        // The refused row stays in the list.
        QCOMPARE(rowsAfter, QStringList{id});
        QCOMPARE(value(QStringLiteral("SELECT invoiceStatus FROM salesInvoices WHERE id = ?"), {id}).toString(),
                 QStringLiteral("posted"));
        QCOMPARE(_scope->qty(_milk, _mainStore), stock);
        // The return must still be posted; a void that first undid the return and then failed
        // would show up here.
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM salesReturns WHERE originalInvoiceId = ? AND "
                                      "returnStatus = 'posted'"),
                       {id})
                     .toInt(),
                 1);
    }

    // The menu of a saved invoice in the edit list, for each pair of the
    // rights to modify invoices and to create returns (a cashier's rights
    // set for each case): the entries it offers, in order, or no menu.
    void theEditListMenuFollowsTheRights_data() {
        // Two rights give four cases. The expected entries are the Arabic captions, in the order
        // in which the menu shows them.
        QTest::addColumn<bool>("mayVoid");
        QTest::addColumn<bool>("mayReturn");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("neither") << false << false << QStringList{};
        QTest::newRow("returns only") << false << true << QStringList{"مرتجع"};
        // The right to modify invoices brings two entries, the void and the permanent deletion, so
        // "both" makes three together with the return.
        QTest::newRow("void only") << true << false << QStringList{"إلغاء الفاتورة", "حذف نهائي"};
        QTest::newRow("both") << true << true << QStringList{"مرتجع", "إلغاء الفاتورة", "حذف نهائي"};
    }
    void theEditListMenuFollowsTheRights() {
        QFETCH(bool, mayVoid);
        QFETCH(bool, mayReturn);
        QFETCH(QStringList, entries);
        // The rule itself is checked first, without any window, so a failure here points to the
        // list of entries and not to the dialog.
        QCOMPARE(InvoiceArchiveOpeners::lifecycleItems(mayVoid, mayReturn).size(), entries.size());
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        // The sale is made before the sign-in as cashier, whose rights are about to be limited.
        sell(1, _mainStore);
        _scope->signInAs(QStringLiteral("cashier"));
        DomainContext& context = service().context();
        const SecurityPreferences before = context.security();
        SecurityPreferences::Changes rights;
        // Both rights are set explicitly, whether given or refused, so the result does not depend
        // on what a cashier may do by default.
        rights.roleOverrides = SecurityPreferences::RoleOverrides{
            {QStringLiteral("cashier"),
             {{QStringLiteral("modifyInvoices"), mayVoid}, {QStringLiteral("createReturns"), mayReturn}}}};
        context.setSecurity(before.copyWith(rights));
        // Confirms that the override has taken effect, so a wrong menu later cannot be blamed on
        // the setup.
        QCOMPARE(context.permissions().canModifyInvoices(), mayVoid);
        QCOMPARE(context.permissions().canCreateReturns(), mayReturn);
        auto screen = open();
        QStringList offered;
        bool hasMenu = false;
        ModalScript script;
        script.then(QStringLiteral("invoiceEditListDialog"), [&](QWidget* w) {
            auto* more = w->findChild<QToolButton*>(QStringLiteral("invoiceEditListMenu"));
            // No button at all is the expected result when neither right is given; an empty menu
            // would not do.
            hasMenu = more != nullptr;
            if (more) {
                // The entries are read from the menu without opening it, so no popup loop has to
                // be handled here.
                for (QAction* a : more->menu()->actions()) {
                    offered << a->text();
                }
            }
            static_cast<QDialog*>(w)->reject();
        });
        screen->runOverflowAction(QStringLiteral("edit"));
        QTRY_VERIFY(script.finished());
        QTRY_VERIFY(!QApplication::activeModalWidget());
        // Rights and language are put back before the last two comparisons, because a failing
        // QCOMPARE leaves the test at once.
        context.setSecurity(before);
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        QCOMPARE(hasMenu, !entries.isEmpty());
        QCOMPARE(offered, entries);
    }

    // ---- Deleting from the edit list, and its undo ----

    void deletingFromTheEditListAndUndo() {
        const QString id = sell(6, _mainStore);
        auto screen = open();
        QVERIFY(screen->loadSavedInvoice(id));
        // Notes typed after loading belong to the payment fields, which the editor has to keep
        // when it lets go of the deleted invoice.
        screen->payment().setNotesText(QStringLiteral("kept"));
        QStringList rowsAfter;
        ModalScript script;
        // The chain here is the edit list, the question, a notice whose action button undoes the
        // deletion, a second notice after the undo, and the list again.
        script.then(QStringLiteral("invoiceEditListDialog"),
                    [id](QWidget* w) { static_cast<InvoiceEditListDialog*>(w)->deleteRow(id); });
        script.then(QStringLiteral("invoiceActionConfirm"),
                    [](QWidget* w) { press(w, QStringLiteral("invoiceActionConfirmYes")); });
        script.then(QStringLiteral("appNoticeDialog"), [this](QWidget* w) {
            // While the notice is up the invoice is gone with its stock.
            QCOMPARE(_scope->count(QStringLiteral("SELECT COUNT(*) FROM salesInvoices")), qint64(0));
            QCOMPARE(_scope->qty(_milk, _mainStore), 100.0);
            // The action button on this notice is the undo. The checks above have to come before
            // the click, as the invoice is restored by it.
            static_cast<AppNoticeDialog*>(w)->actionButton()->click();
        });
        script.then(QStringLiteral("appNoticeDialog"), [](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
        script.then(QStringLiteral("invoiceEditListDialog"), [&rowsAfter](QWidget* w) {
            rowsAfter = static_cast<InvoiceEditListDialog*>(w)->rowIds();
            static_cast<QDialog*>(w)->reject();
        });
        screen->runOverflowAction(QStringLiteral("edit"));
        QTRY_VERIFY(script.finished());
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QVERIFY(rowsAfter.isEmpty());
        // The editor let go of the deleted invoice but kept its money fields.
        QVERIFY(!screen->editingInvoiceId());
        QCOMPARE(screen->lineBook().count(), 0);
        QCOMPARE(screen->payment().notesText(), QStringLiteral("kept"));
        // Undone: the same invoice back with its stock, not in the editor.
        QCOMPARE(_scope->count(QStringLiteral("SELECT COUNT(*) FROM salesInvoices WHERE id = ?"), {id}), qint64(1));
        // The restored sale takes its 6 again, so the stock goes from 100 back to 94.
        QCOMPARE(_scope->qty(_milk, _mainStore), 94.0);
        QVERIFY(!screen->editingInvoiceId());
    }

    // init() records purchases but no sales, so the sales edit list has nothing to offer. The user
    // then gets a notice in place of an empty list.
    void anEmptyEditListSaysSo() {
        auto screen = open();
        QString shown;
        ModalScript script;
        script.then(QStringLiteral("appNoticeDialog"), [&shown](QWidget* w) {
            // The message is read before the notice is accepted and closed.
            shown = w->findChild<QLabel*>(QStringLiteral("noticeMessage"))->text();
            static_cast<QDialog*>(w)->accept();
        });
        screen->runOverflowAction(QStringLiteral("edit"));
        QTRY_VERIFY(script.finished());
        QTRY_COMPARE(shown, L::txEditListEmptySale());
    }
};

// The row-menu test reads the guard of DeliveryGuardApplication, so this suite uses the main that
// goes with it and not one of the plain QTest ones.
DELIVERY_GUARD_TEST_MAIN(TestInvoiceArchive)
#include "tst_invoice_archive.moc"
