// The price-quote desk's own dialogs, offscreen on a real database: each
// opens over the desk and the press returns at once; its answer is applied
// once it closed (the line found again by its key, the quote by its id); a
// cancel changes nothing; and a desk closed while one is open takes it with
// it and applies nothing.
#include "catalog/catalog_service.h"
#include "catalog/product_sale_unit_input.h"
#include "foundation/uuid_text.h"
#include "invoicing/ui/quote_desk_customers_dialog.h"
#include "invoicing/ui/quote_desk_dialog.h"
#include "invoicing/ui/quote_desk_number_dialog.h"
#include "invoicing/ui/quote_desk_opener.h"
#include "invoicing/ui/quote_desk_saved_quotes_dialog.h"
#include "invoicing/ui/quote_desk_unit_dialog.h"
#include "support/catalog_test_scope.h"
#include "support/queued_events.h"
#include "support/test_rows.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

namespace {

// Whether the widget's chain of parents (across windows) reaches `owner`.
bool ownedBy(const QWidget* w, const QWidget* owner) {
    for (const QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget()) {
        if (p == owner) {
            return true;
        }
    }
    return false;
}
struct Shop {
    CatalogTestScope scope;
    QString tea, customer;
    QWidget window;
    Shop() {
        tea = scope.addProduct(QStringLiteral("Tea"), QStringLiteral("TEA-1"), 100);
        ProductSaleUnitInput box;
        box.unitName = QStringLiteral("box");
        box.toBaseFactor = 12;
        box.salePrice = 60;
        scope.service().catalog().replaceProductSaleUnits(tea, {box});
        customer = UuidText::v4();
        QSqlDatabase db = scope.db();
        TestRows::insert(db, "customers",
                         {{"id", customer}, {"organizationId", CatalogTestScope::kOrg},
                          {"branchId", CatalogTestScope::kBranch}, {"name", "Huda"}, {"phone", "0555"},
                          {"createdAt", "2026-01-01T00:00:00.000"}});
        window.resize(1600, 1000);
        window.show();
    }
    // A desk with one line of tea, as the opener shows it.
    QPointer<QuoteDeskDialog> desk() {
        auto* d = new QuoteDeskDialog(scope.service(), QuoteDeskDialog::Setup{EditorMoneyFormat("SAR", 2), 15}, &window);
        d->setAttribute(Qt::WA_DeleteOnClose);
        d->show();
        d->bootstrap();
        d->applyBarcodeOrSearch(QStringLiteral("TEA-1"));
        return d;
    }
    qint64 count(const QString& sql) { return scope.count(sql); }
};

// The shown dialog of that name over the desk, if any.
template <typename T>
T* shownOver(QWidget* desk, const char* name) {
    T* d = desk ? desk->findChild<T*>(QLatin1String(name)) : nullptr;
    return d && d->isVisible() ? d : nullptr;
}
} // namespace

class TestQuoteDeskDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A line's quantity, price and sale unit: the press returns with the
    // dialog open over the desk; "تطبيق" changes the line once it closed,
    // "إلغاء" or a text that is no number leaves it.
    void linePrompts_data() {
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<double>("qty");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("unit");
        QTest::newRow("quantity") << "quantity" << "3" << 3.0 << 10.0 << QuoteDeskLine::kBaseUnit;
        QTest::newRow("price, comma") << "price" << "7,5" << 1.0 << 7.5 << QuoteDeskLine::kBaseUnit;
        QTest::newRow("quantity, not a number") << "quantity" << "abc" << 1.0 << 10.0 << QuoteDeskLine::kBaseUnit;
        QTest::newRow("quantity, cancelled") << "quantity" << "" << 1.0 << 10.0 << QuoteDeskLine::kBaseUnit;
        QTest::newRow("unit") << "unit" << "box" << 1.0 << 60.0 << "box";
        QTest::newRow("unit, cancelled") << "unit" << "" << 1.0 << 10.0 << QuoteDeskLine::kBaseUnit;
    }
    void linePrompts() {
        QFETCH(QString, prompt);
        QFETCH(QString, answer);
        QFETCH(double, qty);
        QFETCH(double, price);
        QFETCH(QString, unit);
        Shop shop;
        QPointer<QuoteDeskDialog> d = shop.desk();
        QCOMPARE(d->lines().count(), 1);
        QDialog* dialog = nullptr;
        if (prompt == QLatin1String("unit")) {
            d->editLineSaleUnit(0);
            dialog = shownOver<QuoteDeskUnitDialog>(d, "quoteDeskUnitDialog");
        } else {
            prompt == QLatin1String("price") ? d->editLinePrice(0) : d->editLineQuantity(0);
            dialog = shownOver<QuoteDeskNumberDialog>(d, "quoteDeskNumberDialog");
        }
        QVERIFY2(dialog, "the press returns with its dialog open");
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        QCOMPARE(QApplication::activeModalWidget(), dialog);
        QPointer<QDialog> open(dialog);
        if (answer.isEmpty()) {
            dialog->reject();
        } else if (auto* number = qobject_cast<QuoteDeskNumberDialog*>(dialog)) {
            number->field()->setText(answer);
            number->findChild<QPushButton*>(QStringLiteral("quoteDeskNumberApply"))->click();
        } else {
            auto* units = qobject_cast<QuoteDeskUnitDialog*>(dialog);
            units->select(answer);
            units->accept();
        }
        QTRY_VERIFY(!open);
        QCOMPARE(d->lines().count(), 1);
        const QuoteDeskLine line = d->lines().lines().front();
        QCOMPARE(line.entryQty, qty);
        QCOMPARE(line.entryPrice, price);
        QCOMPARE(line.unitKey, unit);
    }

    // "اختيار العميل" opens over the desk and searches as it is typed into;
    // a tapped row becomes the quote's customer once the dialog has closed.
    void customersDialogPicks() {
        Shop shop;
        QPointer<QuoteDeskDialog> d = shop.desk();
        d->showCustomersDialog();
        QPointer<QuoteDeskCustomersDialog> dialog = shownOver<QuoteDeskCustomersDialog>(d, "quoteDeskCustomersDialog");
        QVERIFY(dialog);
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        QVERIFY(!d->customerId());
        // It searches as it is typed into.
        dialog->searchField()->setText(QStringLiteral("Hud"));
        QTRY_COMPARE(dialog->rowCount(), 1);
        dialog->chooseRow(0);
        QTRY_VERIFY(!dialog);
        QCOMPARE(d->customerId().value_or(QString()), shop.customer);
    }

    // The saved list: "edit" loads the quote once the list has closed;
    // "delete" asks over the list, deletes only on yes and the last delete
    // closes the list; "issue sale" asks over the desk and posts on yes.
    void savedQuotesAnswerOnceClosed() {
        Shop shop;
        QPointer<QuoteDeskDialog> d = shop.desk();
        d->saveQuote();
        const QString id = shop.scope.text(QStringLiteral("SELECT id FROM salesInvoices"));
        d->newQuote();
        QVERIFY(!d->editingQuoteId());

        d->openSavedQuotes();
        QPointer<QuoteDeskSavedQuotesDialog> list =
            shownOver<QuoteDeskSavedQuotesDialog>(d, "quoteDeskSavedQuotesDialog");
        QVERIFY(list);
        QCOMPARE(list->windowModality(), Qt::WindowModal);
        list->choose(0, QuoteDeskSavedQuotesDialog::Action::Edit);
        QTRY_VERIFY(!list);
        QCOMPARE(d->editingQuoteId().value_or(QString()), id);

        // Issuing the sale asks first; "إلغاء" posts nothing.
        const QString posted = QStringLiteral("SELECT COUNT(*) FROM salesInvoices WHERE invoiceStatus = 'posted'");
        const qint64 before = shop.count(posted);
        for (const char* button : {"cancel", "quoteDeskIssueSaleYes"}) {
            d->issueSaleFromQuote(id);
            QPointer<QMessageBox> box = shownOver<QMessageBox>(d, "quoteDeskIssueSaleConfirm");
            QVERIFY(box);
            QCOMPARE(box->windowModality(), Qt::WindowModal);
            QCOMPARE(shop.count(posted), before);
            if (qstrcmp(button, "cancel") == 0) {
                box->reject();
            } else {
                box->findChild<QPushButton*>(QLatin1String(button))->click();
            }
            QTRY_VERIFY(!box);
        }
        QCOMPARE(shop.count(posted), before + 1);

        // A second quote, then delete it from the list: "إلغاء" keeps it.
        d->newQuote();
        d->applyBarcodeOrSearch(QStringLiteral("TEA-1"));
        d->saveQuote();
        const QString quotes = QStringLiteral("SELECT COUNT(*) FROM salesInvoices WHERE invoiceStatus = 'quote'");
        const qint64 kept = shop.count(quotes);
        QVERIFY(kept >= 1);
        d->openSavedQuotes();
        list = shownOver<QuoteDeskSavedQuotesDialog>(d, "quoteDeskSavedQuotesDialog");
        QVERIFY(list);
        const int rows = list->rowCount();
        list->deleteRow(0);
        QPointer<QMessageBox> ask = shownOver<QMessageBox>(list, "quoteDeskDeleteConfirm");
        QVERIFY(ask);
        QCOMPARE(list->rowCount(), rows);
        ask->reject();
        QTRY_VERIFY(!ask);
        QCOMPARE(list->rowCount(), rows);
        QCOMPARE(shop.count(quotes), kept);
        for (int left = rows; left > 0; --left) {
            list->deleteRow(0);
            ask = shownOver<QMessageBox>(list, "quoteDeskDeleteConfirm");
            QVERIFY(ask);
            ask->findChild<QPushButton*>(QStringLiteral("quoteDeskDeleteYes"))->click();
            QTRY_VERIFY(!ask);
            if (left > 1) {
                QCOMPARE(list->rowCount(), left - 1);
            }
        }
        QTRY_VERIFY(!list);
        QCOMPARE(shop.count(quotes), kept - rows);
    }

    // The desk closed while one of its dialogs is open: the dialog goes with
    // it and nothing is applied.
    void closingTheDeskAppliesNothing_data() {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("quantity") << "quantity";
        QTest::newRow("unit") << "unit";
        QTest::newRow("customers") << "customers";
        QTest::newRow("saved quotes") << "saved quotes";
        QTest::newRow("issue sale") << "issue sale";
    }
    void closingTheDeskAppliesNothing() {
        QFETCH(QString, dialog);
        Shop shop;
        QPointer<QuoteDeskDialog> d = shop.desk();
        d->saveQuote();
        const QString id = shop.scope.text(QStringLiteral("SELECT id FROM salesInvoices"));
        d->newQuote();
        d->applyBarcodeOrSearch(QStringLiteral("TEA-1"));
        if (dialog == QLatin1String("quantity")) {
            d->editLineQuantity(0);
        } else if (dialog == QLatin1String("unit")) {
            d->editLineSaleUnit(0);
        } else if (dialog == QLatin1String("customers")) {
            d->showCustomersDialog();
        } else if (dialog == QLatin1String("saved quotes")) {
            d->openSavedQuotes();
        } else {
            d->issueSaleFromQuote(id);
        }
        QPointer<QWidget> open = QApplication::activeModalWidget();
        QVERIFY(open);
        QVERIFY(ownedBy(open, d));
        delete d.data();
        QVERIFY(!open);
        QVERIFY(queuedEventsRun());
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(shop.count("SELECT COUNT(*) FROM salesInvoices WHERE invoiceStatus = 'posted'"), qint64(0));
    }

    // Through the opener: window-modal over the caller, the call returns at
    // once, `closed` runs once the desk has closed and never when the
    // caller went first.
    void openerReturnsAtOnce() {
        Shop shop;
        const StoreUiPreferences prefs =
            StoreUiPreferences().withBoolField(QStringLiteral("allowPriceQuotes"), true);
        int closed = 0;
        QVERIFY(openPriceQuoteDesk(shop.scope.service(), &shop.window, EditorMoneyFormat("SAR", 2), prefs, 15,
                                   [&closed] { ++closed; }));
        QPointer<QuoteDeskDialog> desk = shownOver<QuoteDeskDialog>(&shop.window, "quoteDeskDialog");
        QVERIFY(desk);
        QCOMPARE(desk->windowModality(), Qt::WindowModal);
        QCOMPARE(closed, 0);
        desk->reject();
        QTRY_VERIFY(!desk);
        QCOMPARE(closed, 1);

        auto caller = std::make_unique<QWidget>();
        caller->resize(1024, 700);
        caller->show();
        QVERIFY(QTest::qWaitForWindowExposed(caller.get()));
        QVERIFY(openPriceQuoteDesk(shop.scope.service(), caller.get(), EditorMoneyFormat("SAR", 2), prefs, 15,
                                   [&closed] { ++closed; }));
        desk = shownOver<QuoteDeskDialog>(caller.get(), "quoteDeskDialog");
        QVERIFY(desk);
        caller.reset();
        QVERIFY(!desk);
        QVERIFY(queuedEventsRun());
        QCOMPARE(closed, 1);
    }
};

QTEST_MAIN(TestQuoteDeskDialogs)
#include "tst_quote_desk_dialogs.moc"
