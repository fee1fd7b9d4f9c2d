// The recent-invoices strip of the invoice editor on a real database,
// offscreen: how many documents each kind fetches, which ones and in what
// order, the cards they become, and the strip following the editor's saves,
// mode and layout.
#include "catalog/catalog_service.h"
#include "domain/accounting_service.h"
#include "invoicing/invoicing_service.h"
#include "invoicing/ui/invoice_editor_screen.h"
#include "invoicing/ui/recent_invoice_card.h"
#include "invoicing/ui/recent_invoices_ribbon.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "support/catalog_test_scope.h"
#include "support/invoice_editor_test_window.h"
#include "support/test_rows.h"

#include "support/side_of.h"
#include <QApplication>
#include <QDateTime>
#include <QSignalSpy>

#include <QtTest>
#include <memory>

using L = AppLocalizations;
using Kind = RecentInvoicesKind;
// Lets the kind travel inside a QVariant, as QTest::addColumn and QFETCH need for the data-driven
// tests. It stands outside the anonymous namespace because the macro specializes a Qt template.
Q_DECLARE_METATYPE(RecentInvoicesKind)

namespace {
// The preview is switched off after the caller's changes are taken, so it stays off whatever a
// test passes in. The changes arrive by value, so the caller's copy is untouched.
InvoiceEditorConfig configFor(InvoiceEditorMode mode, StoreUiPreferences::Changes changes = {}) {
    changes.showInvoicePreviewAfterSave = false;
    return editorTestConfig(mode, changes);
}

// Reduces rows to their ids, so one comparison checks which documents came back and in what order,
// and a failure prints readable names.
QStringList idsOf(const std::vector<InvoiceListRow>& rows) {
    QStringList out;
    for (const InvoiceListRow& r : rows) {
        out << r.id;
    }
    return out;
}

// Closes modal windows one at a time, running pending events after each so that a dialog
// underneath can become the active one. The loop ends when no modal is left, so each of them must
// accept being closed.
void closeModals() {
    while (QWidget* w = QApplication::activeModalWidget()) {
        w->close();
        QApplication::processEvents();
    }
}
} // namespace

// init() gives every test, and every data row, a new database; cleanup() takes it away again.
// Documents are either written straight into the tables through header(), which allows any status,
// branch or missing number, or saved through a real editor. The strip is then read at three
// levels: the service's query, a ribbon on its own, and the ribbon inside the editor.
class TestRecentInvoices : public QObject {
    Q_OBJECT

    std::unique_ptr<CatalogTestScope> _scope;

    // Valid between init() and cleanup() only, since the scope behind it is replaced for each
    // test.
    AccountingService& service() { return _scope->service(); }

    // A stored header row; the date is "2026-03-<day>T<hour>:00:00.000".
    void header(bool sale, const QString& id, std::optional<qint64> number, int day, int hour,
                const QString& status = QStringLiteral("posted"), const QString& partnerId = {},
                const QString& branch = CatalogTestScope::kBranch) {
        // Day and hour are padded to two digits: day 5 and hour 8 give "2026-03-05T08:00:00.000".
        // Nothing checks the range here, so callers keep to days 1 to 31 and hours 0 to 23.
        QVariantMap row{{"id", id},
                        {"organizationId", CatalogTestScope::kOrg},
                        {"branchId", branch},
                        {"invoiceDate", QStringLiteral("2026-03-%1T%2:00:00.000")
                                            .arg(day, 2, 10, QLatin1Char('0'))
                                            .arg(hour, 2, 10, QLatin1Char('0'))},
                        {"total", 12.5},
                        {"paymentType", QStringLiteral("cash")},
                        {"invoiceStatus", status}};
        // An empty QVariant is stored as NULL, which gives a document without a number, unlike one
        // numbered 0.
        row.insert(QStringLiteral("invoiceNumber"), number ? QVariant(*number) : QVariant());
        // Without a partner the column is left out of the insert altogether, which makes the
        // document a walk-in one.
        if (!partnerId.isEmpty()) {
            row.insert(sale ? QStringLiteral("customerId") : QStringLiteral("supplierId"), partnerId);
        }
        QSqlDatabase db = _scope->db();
        TestRows::insert(db, sale ? QStringLiteral("salesInvoices") : QStringLiteral("purchaseInvoices"), row);
    }

    void customer(const QString& id, const QString& name) {
        QSqlDatabase db = _scope->db();
        TestRows::insert(db, QStringLiteral("customers"),
                         {{"id", id},
                          {"organizationId", CatalogTestScope::kOrg},
                          {"branchId", CatalogTestScope::kBranch},
                          {"name", name}});
    }

    // The default size is wide enough for the full layout with the strip; tests of the dense form
    // pass a smaller one.
    std::unique_ptr<InvoiceEditorScreen> open(InvoiceEditorConfig config, QSize size = QSize(1400, 860)) {
        return openEditorForTest(service(), std::move(config), size);
    }

private Q_SLOTS:
    void init() {
        // The locale state is a single shared object and the expected captions are English, so the
        // language is set again before each test.
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        _scope = std::make_unique<CatalogTestScope>();
    }
    void cleanup() {
        // Dialogs are closed while the database still exists; one left open past the reset could
        // still refer to the service.
        closeModals();
        _scope.reset();
    }

    // The sales and quotes strips take the stored count within 3..100; the
    // purchases strip always 15.
    void fetchLimits_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<int>("fetched");
        QTest::newRow("sales 2 -> 3") << Kind::sales << qint64(2) << 3;
        QTest::newRow("sales 10") << Kind::sales << qint64(10) << 10;
        QTest::newRow("sales 250 -> 100") << Kind::sales << qint64(250) << 100;
        QTest::newRow("quotes 2 -> 3") << Kind::priceQuotes << qint64(2) << 3;
        QTest::newRow("quotes 250 -> 100") << Kind::priceQuotes << qint64(250) << 100;
        QTest::newRow("purchases at 250") << Kind::purchases << qint64(250) << 15;
        QTest::newRow("purchases at 2") << Kind::purchases << qint64(2) << 15;
    }
    void fetchLimits() {
        QFETCH(Kind, kind);
        QFETCH(qint64, stored);
        QFETCH(int, fetched);
        // 110 documents are more than the highest limit of 100, so the number returned shows the
        // limit and not a shortage of rows. The remainders keep dates valid: i = 28 gives day 1 +
        // 0 = 1 and hour 4.
        for (int i = 1; i <= 110; ++i) {
            // Quotes go into the sales table like sales do; only their status sets them apart.
            header(kind != Kind::purchases, QStringLiteral("d%1").arg(i), i, 1 + i % 28, i % 24,
                   kind == Kind::priceQuotes ? QStringLiteral("quote") : QStringLiteral("posted"));
        }
        QCOMPARE(int(service().invoicing().listRecentInvoicesForRibbon(kind, stored).size()), fetched);
    }

    // Voided documents never show; quotes show only in the quotes strip;
    // another branch's documents never; newest date first, the higher
    // number first on the same date.
    void whichDocumentsAndTheirOrder_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QStringList>("expected");
        // By day: s-late is the 6th, the two ties share the 4th at 10:00 and are settled by
        // number, 9 before 8, and s-early is the 2nd.
        QTest::newRow("sales") << Kind::sales << QStringList{"s-late", "s-tie-9", "s-tie-8", "s-early"};
        QTest::newRow("quotes") << Kind::priceQuotes << QStringList{"q-new", "q-old"};
        QTest::newRow("purchases") << Kind::purchases << QStringList{"p-new", "p-old"};
    }
    void whichDocumentsAndTheirOrder() {
        QFETCH(Kind, kind);
        QFETCH(QStringList, expected);
        header(true, "s-early", 1, 2, 9);
        header(true, "s-tie-8", 8, 4, 10);
        header(true, "s-tie-9", 9, 4, 10);
        header(true, "s-late", 12, 6, 8);
        // Dated the 7th, later than any sale expected in the list, so it would come first if
        // voided documents were let through.
        header(true, "s-voided", 13, 7, 8, "voided");
        header(true, "q-old", 14, 3, 8, "quote");
        header(true, "q-new", 15, 8, 8, "quote");
        header(true, "q-deleted", 16, 9, 8, "voided");
        header(false, "p-old", 1, 2, 8);
        header(false, "p-new", 2, 5, 8);
        header(false, "p-voided", 3, 9, 8, "voided");
        QSqlDatabase db = _scope->db();
        TestRows::insert(db, QStringLiteral("branches"),
                         {{"id", "br-2"}, {"organizationId", CatalogTestScope::kOrg}, {"name", "Other"}});
        // Dated the 20th, these two would head their lists if the branch were ignored.
        header(true, "s-elsewhere", 1, 20, 8, "posted", {}, "br-2");
        header(false, "p-elsewhere", 1, 20, 8, "posted", {}, "br-2");
        // The limit of 10 exceeds each expected list, so a missing document was filtered out and
        // not cut off.
        QCOMPARE(idsOf(service().invoicing().listRecentInvoicesForRibbon(kind, 10)), expected);
    }

    // The sheet of a listed document reads it back by id within the branch,
    // whatever its status.
    void oneDocumentByIdWithinTheBranch() {
        customer("c-1", "Huda");
        header(true, "s-1", 7, 3, 14, "voided", "c-1");
        QSqlDatabase db = _scope->db();
        TestRows::insert(db, QStringLiteral("branches"),
                         {{"id", "br-2"}, {"organizationId", CatalogTestScope::kOrg}, {"name", "Other"}});
        header(true, "s-2", 8, 3, 14, "posted", {}, "br-2");
        const auto row = service().invoicing().invoiceListRowById("s-1", DocumentSide::Sale);
        QVERIFY(row);
        QCOMPARE(row->invoiceNumber, std::optional<qint64>(7));
        // The document stores only the customer's id, so the name has to be looked up in the
        // customers table.
        QCOMPARE(row->partnerName, std::optional<QString>("Huda"));
        QVERIFY(!service().invoicing().invoiceListRowById("s-2", DocumentSide::Sale));
        // The side decides which table is searched: a sale's id finds nothing among the purchases.
        // A blank id, tried next, gives no row either.
        QVERIFY(!service().invoicing().invoiceListRowById("s-1", DocumentSide::Purchase));
        QVERIFY(!service().invoicing().invoiceListRowById("  ", DocumentSide::Sale));
    }

    // The strip's cards in list order: number, partner or walk-in caption,
    // total, payment chip, date; "#-" without a number; one line without
    // documents, worded for sales (quotes too) or purchases.
    void cardsOfTheStrip() {
        customer("c-1", "Huda Traders");
        header(true, "s-new", 42, 9, 16, "posted", "c-1");
        // Has neither a number nor a customer, so its card has to fall back on both captions. It
        // is dated before s-new and therefore comes second.
        header(true, "s-walkin", std::nullopt, 5, 11);
        RecentInvoicesRibbon ribbon(service(), Kind::sales);
        ribbon.setMoneyFormat(EditorMoneyFormat(QStringLiteral("USD"), 2));
        ribbon.resize(1400, 140);
        ribbon.show();
        ribbon.refresh();
        QVERIFY(!ribbon.showsEmptyText());
        const QList<RecentInvoiceCard*> cards = ribbon.cards();
        QCOMPARE(cards.size(), 2);
        QCOMPARE(cards[0]->numberText(), QStringLiteral("#0042"));
        QCOMPARE(cards[0]->partnerShown(), QStringLiteral("Huda Traders"));
        QCOMPARE(cards[0]->totalText(), QStringLiteral("12.50 USD"));
        QCOMPARE(cards[0]->paymentText(), L::invoicePaymentMethodLabel(QStringLiteral("cash")));
        QCOMPARE(cards[0]->dateShown(), QStringLiteral("2026-03-09 · 16:00"));
        QCOMPARE(cards[1]->numberText(), QStringLiteral("#-"));
        QCOMPARE(cards[1]->partnerShown(), QStringLiteral("Walk-in customer"));
        QCOMPARE(cards[0]->size(), RecentInvoiceCard::cardSize(ribbon.isDense()));

        QSignalSpy tapped(&ribbon, &RecentInvoicesRibbon::invoiceTapped);
        QTest::mouseClick(cards[1], Qt::LeftButton);
        // Delivered once the click is over.
        QTRY_COMPARE(tapped.count(), 1);
        // The signal carries the whole row, not just an id. The second card was clicked, so it
        // must be the walk-in sale.
        QCOMPARE(tapped.first().at(0).value<InvoiceListRow>().id, QStringLiteral("s-walkin"));

        ribbon.setKind(Kind::priceQuotes);
        ribbon.refresh();
        // Both stored documents are posted sales, so the quotes strip has nothing to list although
        // it reads the same table.
        QVERIFY(ribbon.showsEmptyText());
        QCOMPARE(ribbon.emptyText(), QStringLiteral("No saved invoices yet."));
        ribbon.setKind(Kind::purchases);
        ribbon.refresh();
        QVERIFY(ribbon.showsEmptyText());
        QCOMPARE(ribbon.emptyText(), QStringLiteral("No saved purchase invoices yet."));
        // A row without any partner name takes its caption from the side passed in, so the same
        // empty row can read as customer or supplier.
        QCOMPARE(RecentInvoiceCard::partnerText(InvoiceListRow{}, DocumentSide::Purchase),
                 QStringLiteral("Walk-in supplier"));
    }

    void cardTexts_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("milliseconds") << "2026-03-05T14:07:09.123" << "2026-03-05 · 14:07";
        QTest::newRow("seconds") << "2026-12-31T23:59:59" << "2026-12-31 · 23:59";
        // "now" is a marker for the test below, not a text the card shows.
        QTest::newRow("unreadable") << "not a date" << "now";
    }
    void cardTexts() {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        if (shown == QLatin1String("now")) {
            const QString text = RecentInvoiceCard::dateText(stored);
            // A date that cannot be parsed is shown as the current one. Only the day is compared,
            // because the time part depends on when the test runs.
            QVERIFY2(text.startsWith(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))), qPrintable(text));
        } else {
            QCOMPARE(RecentInvoiceCard::dateText(stored), shown);
        }
        // A long name keeps to its lines and ends in an ellipsis.
        const QString name = QStringLiteral("Abu Khalil Wholesale Trading Company for Foodstuffs and Spices");
        // The name is far too long for two lines of 130 pixels, so exactly one line break and a
        // closing ellipsis are expected. "Huda" fits and must come back unchanged.
        const QString two = RecentInvoiceCard::elideToLines(name, QApplication::font(), 130, 2);
        QCOMPARE(two.count(QLatin1Char('\n')), 1);
        QVERIFY(two.endsWith(QChar(0x2026)));
        QCOMPARE(RecentInvoiceCard::elideToLines(QStringLiteral("Huda"), QApplication::font(), 130, 2),
                 QStringLiteral("Huda"));
    }

    // The editor's strip: empty at first, filled after each save even while
    // hidden, following the quote switch, absent in the compact layout.
    void theEditorsStripFollowsSavesAndMode() {
        const QString milk = _scope->addProduct(QStringLiteral("Milk"), QStringLiteral("MILK-1"), 50);
        Q_UNUSED(milk);
        StoreUiPreferences::Changes prefs;
        // Price quotes are off in default preferences, and this test switches the editor to quote
        // mode further down.
        prefs.allowPriceQuotes = true;
        auto screen = open(configFor(InvoiceEditorMode::sale, prefs));
        RecentInvoicesRibbon* ribbon = screen->recentInvoicesRibbon();
        QVERIFY(ribbon);
        // Waits for the first load to finish; before that, an empty strip would prove nothing
        // about the stored documents.
        QTRY_COMPARE(ribbon->loadRuns(), 1);
        QVERIFY(ribbon->isVisible());
        QVERIFY(ribbon->showsEmptyText());
        QCOMPARE(ribbon->kind(), Kind::sales);

        // Hidden before the save on purpose, so the rows checked afterwards can only have been
        // loaded while the strip was out of sight.
        screen->setShowRecentInvoicesRibbon(false);
        QVERIFY(!ribbon->isVisible());
        InvoiceEditorScreen::SavePrompts prompts;
        // Takes the place of the payment prompt: it chooses cash on the screen being saved and
        // returns true to let the save go on.
        prompts.confirm = [](InvoiceEditorScreen& s) {
            s.payment().choosePaymentKind(PaymentKind::Cash);
            return true;
        };
        screen->setSavePrompts(prompts);
        screen->quickAddBySearch(QStringLiteral("MILK-1"), false);
        QSignalSpy saved(screen.get(), &InvoiceEditorScreen::invoiceSaved);
        screen->saveInvoice();
        QCOMPARE(saved.count(), 1);
        closeModals();
        // The signal's first argument is the id of the saved invoice, so this ties the strip's row
        // to exactly that save.
        QCOMPARE(idsOf(ribbon->rows()), QStringList{saved.first().first().toString()});
        screen->setShowRecentInvoicesRibbon(true);
        QVERIFY(ribbon->isVisible());
        QCOMPARE(ribbon->cards().size(), 1);
        QCOMPARE(ribbon->cards().front()->numberText(), QStringLiteral("#0001"));
        // The sale went to the system walk-in customer: the card shows the
        // caption of the interface, not the stored Arabic name.
        QCOMPARE(ribbon->cards().front()->partnerShown(), QStringLiteral("Walk-in customer"));

        // Quote mode lists the quotes: none yet, then the one saved.
        screen->setPriceQuoteMode(true);
        // Checked without waiting: changing the mode switches the strip's kind and reloads it
        // before the call returns.
        QCOMPARE(ribbon->kind(), Kind::priceQuotes);
        QVERIFY(ribbon->showsEmptyText());
        QCOMPARE(ribbon->emptyText(), QStringLiteral("No saved invoices yet."));
        screen->quickAddBySearch(QStringLiteral("MILK-1"), false);
        screen->saveInvoice();
        closeModals();
        QCOMPARE(ribbon->rows().size(), size_t(1));
        // The quote continues the numbering of the sale, 0002 after 0001. It is alone in the strip
        // because the sale is not listed in quote mode.
        QCOMPARE(ribbon->cards().front()->numberText(), QStringLiteral("#0002"));
        screen->setPriceQuoteMode(false);
        QCOMPARE(ribbon->kind(), Kind::sales);
        QCOMPARE(ribbon->cards().front()->numberText(), QStringLiteral("#0001"));

        // Compact: no strip.
        screen->resize(800, 700);
        // The layout follows the resize through events, so the test waits for it. The strip object
        // still exists in the compact layout and is merely hidden, which keeps the pointer usable.
        QTRY_VERIFY(screen->isCompactLayout());
        QVERIFY(!ribbon->isVisible());
    }

    void thePurchaseEditorsStrip() {
        // Stored before the editor opens, so the strip's first load has to find it without any
        // save.
        header(false, "p-1", 3, 4, 9);
        auto screen = open(configFor(InvoiceEditorMode::purchase), QSize(1200, 700));
        RecentInvoicesRibbon* ribbon = screen->recentInvoicesRibbon();
        QCOMPARE(ribbon->kind(), Kind::purchases);
        QTRY_COMPARE(ribbon->rows().size(), size_t(1));
        // At 1200x700 the strip uses its dense form, with cards of 156x104. The stored purchase
        // has no supplier, hence the walk-in caption.
        QVERIFY(ribbon->isDense());
        QCOMPARE(ribbon->cards().front()->size(), QSize(156, 104));
        QCOMPARE(ribbon->cards().front()->partnerShown(), QStringLiteral("Walk-in supplier"));
    }
};

// The .moc include after this line brings in the generated code for the Q_OBJECT class declared in
// this .cpp file; without it the test slots could not be found or linked.
QTEST_MAIN(TestRecentInvoices)
#include "tst_recent_invoices.moc"
