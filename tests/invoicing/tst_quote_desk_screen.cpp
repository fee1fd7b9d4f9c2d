// The price-quote desk as a cashier uses it, offscreen on a real database:
// its size and panels by window width, the barcode-or-search entry, the
// customer field, saving into the success view with the stored number and
// taxed total, printing, starting anew, editing a saved quote, the saved
// list and the opening checks.
#include "catalog/catalog_service.h"
#include "catalog/product_sale_unit_input.h"
#include "foundation/uuid_text.h"
#include "invoicing/invoicing_service.h"
#include "invoicing/ui/quote_desk_dialog.h"
#include "invoicing/ui/quote_desk_lines_table.h"
#include "invoicing/ui/quote_desk_opener.h"
#include "invoicing/ui/quote_desk_saved_quotes_dialog.h"
#include "storage/sql.h"
#include "support/catalog_test_scope.h"
#include "support/pdf_probe.h"
#include "support/test_rows.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/snack_bar.h"
#include "support/queued_events.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {
// Every test that needs data builds its own Shop, so document numbers start again at 0001 in each.
// Members are destroyed in reverse order: the window goes before the scope that holds the
// database. A desk is a child of the window yet owned by the test's unique_ptr, so it must be
// declared after the Shop and die first; otherwise the window would delete it and the pointer
// would delete it again.
struct Shop {
    CatalogTestScope scope;
    QString tea, salt, customer;
    QWidget window;
    Shop(QSize size = QSize(1600, 1000)) {
        // The third argument is the opening stock: issuing one salt later in these tests takes its
        // 50 down to 49.
        tea = scope.addProduct(QStringLiteral("Tea"), QStringLiteral("TEA-1"), 100);
        salt = scope.addProduct(QStringLiteral("Salt"), QStringLiteral("SALT-1"), 50);
        ProductSaleUnitInput box;
        box.unitName = QStringLiteral("box");
        // One box is 12 stock units at 60, which makes 5 per unit. The save tests rely on these
        // numbers when they look for 36 units at 5.
        box.toBaseFactor = 12;
        box.salePrice = 60;
        box.barcode = QStringLiteral("TEA-BOX");
        scope.service().catalog().replaceProductSaleUnits(tea, {box});
        customer = UuidText::v4();
        QSqlDatabase db = scope.db();
        TestRows::insert(db, "customers",
                         {{"id", customer}, {"organizationId", CatalogTestScope::kOrg},
                          {"branchId", CatalogTestScope::kBranch}, {"name", "Huda"}, {"phone", "0555"},
                          {"createdAt", "2026-01-01T00:00:00.000"}});
        window.resize(size);
        window.show();
    }
    // Hands back a desk that is shown and already loaded: bootstrap() has finished reading when it
    // returns, so tests can use the products at once. The tax is a percentage; 15 turns 190.00
    // into 218.50, and 0 leaves the amounts untaxed.
    std::unique_ptr<QuoteDeskDialog> desk(double tax = 15) {
        auto d = std::make_unique<QuoteDeskDialog>(scope.service(),
                                                   QuoteDeskDialog::Setup{EditorMoneyFormat("SAR", 2), tax}, &window);
        d->show();
        d->bootstrap();
        return d;
    }
    qint64 count(const QString& sql) { return scope.count(sql); }
};

// A key press carrying the text, as a keyboard of any language sends it.
void type(QWidget* field, const QString& text) {
    // The key code is 0, so the field can go only by the text. sendEvent delivers before it
    // returns and does not take ownership, which is why the event may live on the stack.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(field, &press);
}

// Finds a label by its object name. A missing one yields a visible marker text, so the comparison
// fails with a readable message instead of a null pointer being followed.
QString labelText(QWidget* root, const char* name) {
    auto* l = root->findChild<QLabel*>(QString::fromLatin1(name));
    return l ? l->text() : QStringLiteral("<none>");
}
} // namespace

class TestQuoteDeskScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // In the two middle rows the expected desk is 128 narrower than the window and 84% of its
    // height: 1024 - 128 = 896 and 700 * 0.84 = 588. The desktop row stops at 1040x640, and the
    // tiny row stays at 320x380 although that is larger than its window. The product panel is
    // expected at widths 1040 and 896, but not at 672 or 320.
    void sizeAndPanels_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSize>("desk");
        QTest::addColumn<bool>("panel");
        QTest::newRow("desktop") << QSize(1600, 1000) << QSize(1040, 640) << true;
        QTest::newRow("laptop") << QSize(1024, 700) << QSize(896, 588) << true;
        QTest::newRow("narrow") << QSize(800, 600) << QSize(672, 504) << false;
        QTest::newRow("tiny") << QSize(300, 300) << QSize(320, 380) << false;
    }
    void sizeAndPanels() {
        QFETCH(QSize, window);
        QFETCH(QSize, desk);
        QFETCH(bool, panel);
        // The size rule is a static function of the window size, so it is checked on its own
        // before any widget exists.
        QCOMPARE(QuoteDeskDialog::deskSizeFor(window), desk);
        Shop shop(window);
        auto d = shop.desk();
        QCOMPARE(d->productPanelShown(), panel);
        QVERIFY(!d->isLoading());
        QCOMPARE(d->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(d->products().size(), size_t(2));
        // The desk follows the window's size.
        shop.window.resize(QSize(1600, 1000));
        // QTRY_COMPARE keeps running the event loop until the sizes agree, so the check does not
        // depend on the desk resizing within the resize() call itself.
        QTRY_COMPARE(d->size(), QSize(1040, 640));
        QVERIFY(d->productPanelShown());
        shop.window.resize(window);
        QTRY_COMPARE(d->productPanelShown(), panel);
        // Products are still added through the filter field.
        d->applyBarcodeOrSearch(QStringLiteral("SALT-1"));
        // On the narrow and tiny rows the panel is hidden at this point, so this proves that
        // adding by code does not depend on the panel being visible.
        QCOMPARE(d->lines().count(), 1);
    }

    void barcodeOrSearch() {
        Shop shop;
        auto d = shop.desk();
        // A scanner ends its code with Enter: the product is added and
        // nothing is saved, also on the next scan.
        d->filterField()->setFocus();
        d->filterField()->setText(QStringLiteral("TEA-1"));
        QTest::keyClick(d->filterField(), Qt::Key_Return);
        QCOMPARE(d->lines().count(), 1);
        QVERIFY(d->filterField()->text().isEmpty());
        // The field is empty now, so this Enter has no code to add. A QDialog answers an Enter
        // that nobody handles by clicking its default button, which could save the one-line quote.
        QTest::keyClick(d->filterField(), Qt::Key_Return);
        QVERIFY(!d->showsSuccess());
        // Quotes are stored in salesInvoices as well, with the status 'quote', so an empty table
        // rules out both a saved quote and a sale.
        QCOMPARE(shop.count("SELECT COUNT(*) FROM salesInvoices"), qint64(0));
        // A sale unit's barcode adds the product in its stock unit.
        d->applyBarcodeOrSearch(QStringLiteral("TEA-BOX"));
        QCOMPARE(d->lines().count(), 1);
        // The tea line goes from 1 to 2: scanning the box counts as one stock unit, not as 12, and
        // joins the existing line instead of opening a second one.
        QCOMPARE(d->lines().lines()[0].entryQty, 2.0);
        QCOMPARE(d->lines().lines()[0].unitKey, QuoteDeskLine::kBaseUnit);
        // Nothing found: the code stays with a message.
        d->applyBarcodeOrSearch(QStringLiteral("nothing-like-it"));
        QCOMPARE(d->filterField()->text(), QStringLiteral("nothing-like-it"));
        QCOMPARE(SnackBar::lastMessage(), QStringLiteral("لم يُعثر على صنف لهذا الباركود."));
        // The unmatched code stays in the field as the filter, so the product list is empty too.
        QCOMPARE(d->filteredProducts().size(), size_t(0));
        // One local match by name is added; two leave the text silently.
        d->applyBarcodeOrSearch(QStringLiteral("sal"));
        QCOMPARE(d->lines().count(), 2);
        // lastMessage() keeps the latest text, so a marker is planted first; finding it unchanged
        // afterwards proves that the ambiguous search showed no message.
        SnackBar::show(d.get(), QStringLiteral("-"));
        d->applyBarcodeOrSearch(QStringLiteral("a"));
        QCOMPARE(d->lines().count(), 2);
        QCOMPARE(d->filterField()->text(), QStringLiteral("a"));
        QCOMPARE(d->filteredProducts().size(), size_t(2));
        QCOMPARE(SnackBar::lastMessage(), QStringLiteral("-"));
        QCOMPARE(d->linesTable()->rowCount(), 2);
        // The table's own buttons: each press redraws the table.
        auto* plus = d->findChild<QToolButton*>(QStringLiteral("quoteLinePlus0"));
        QVERIFY(plus);
        QTest::mouseClick(plus, Qt::LeftButton);
        QTRY_COMPARE(d->lines().lines()[0].entryQty, 3.0);
        // The button is looked up again for each press, because a redraw may have replaced it and
        // left an older pointer dangling.
        QTest::mouseClick(d->findChild<QToolButton*>(QStringLiteral("quoteLineMinus0")), Qt::LeftButton);
        QTRY_COMPARE(d->lines().lines()[0].entryQty, 2.0);
        QTest::mouseClick(d->findChild<QToolButton*>(QStringLiteral("quoteLineRemove1")), Qt::LeftButton);
        QTRY_COMPARE(d->lines().count(), 1);
        QTRY_COMPARE(d->linesTable()->rowCount(), 1);
    }

    void customerField() {
        Shop shop;
        auto d = shop.desk();
        QLineEdit* field = d->customerField();
        // The placeholder is the field's real text, not a QLineEdit placeholder, so text() returns
        // it whenever no customer is chosen.
        QCOMPARE(field->text(), QStringLiteral("اختر العميل (اختياري)"));
        // Typing the placeholder itself neither searches nor suggests.
        field->setFocus();
        field->selectAll();
        // The selection is replaced by the typed caption. QTest::keyClicks works from Latin key
        // codes, so the Arabic text is sent through type() instead.
        type(field, QStringLiteral("اختر العميل (اختياري)"));
        // Past the customer search's debounce (a time of 260 ms).
        QVERIFY(timersDueWithin(320));
        // Without the wait above, this would pass merely because the search had not had its turn
        // yet.
        QVERIFY(d->customerOverlayRows().empty());
        field->selectAll();
        // Lower case "hu" has to find "Huda", so the search ignores case. The selection made
        // before it removes the placeholder, which would otherwise become part of the search text.
        QTest::keyClicks(field, QStringLiteral("hu"));
        QTRY_COMPARE(d->customerOverlayRows().size(), size_t(1));
        QVERIFY(d->customerOverlayOpen());
        d->pickCustomer(d->customerOverlayRows()[0].id, d->customerOverlayRows()[0].name);
        QCOMPARE(d->customerId().value_or(QString()), shop.customer);
        QCOMPARE(field->text(), QStringLiteral("Huda"));
        QVERIFY(!d->customerOverlayOpen());
        // Editing the chosen name un-chooses at the first differing key.
        field->setFocus();
        // Puts the cursor behind the name without selecting it, so the "x" is appended; with the
        // name selected, it would replace the whole text.
        field->end(false);
        QTest::keyClicks(field, QStringLiteral("x"));
        // Only the choice is dropped; the text stays as typed. A changed name must not keep
        // pointing at the customer chosen before.
        QVERIFY(!d->customerId());
        QCOMPARE(field->text(), QStringLiteral("Hudax"));
        d->pickCustomer(shop.customer, QStringLiteral("Huda"));
        d->clearCustomer();
        QVERIFY(!d->customerId());
        QCOMPARE(field->text(), QStringLiteral("اختر العميل (اختياري)"));
    }

    void saveShowsTheStoredNumberAndTotal() {
        Shop shop;
        auto d = shop.desk(15);
        QVERIFY(!d->saveButton()->isEnabled());
        QCOMPARE(d->footerSummary()->text(), QStringLiteral("لا بنود بعد"));
        // The button is disabled without lines, but saveQuote() can also be called directly, so it
        // checks for an empty quote itself and answers with a message.
        d->saveQuote();
        QCOMPARE(SnackBar::lastMessage(), QStringLiteral("أضف أصنافاً أولاً."));
        d->applyBarcodeOrSearch(QStringLiteral("TEA-1"));
        // From here the line's quantity counts boxes, so the 3 set next means 3 * 12 = 36 stock
        // units.
        d->lines().changeSaleUnit(0, QStringLiteral("box"));
        d->lines().setQty(0, 3);
        d->applyBarcodeOrSearch(QStringLiteral("SALT-1"));
        d->pickCustomer(shop.customer, QStringLiteral("Huda"));
        // Three boxes at 60 make 180 and one salt at 10 makes 190.00. The 2 counts lines, not
        // pieces. Tax at 15% is 28.50, which gives the 218.50 expected below and again in the
        // success view.
        QCOMPARE(d->footerSummary()->text(), QStringLiteral("2 صنف · ") + BidiText::amountUnit(QStringLiteral("190.00 SAR")));
        QCOMPARE(labelText(d.get(), "quoteDeskFooterTax"),
                 QStringLiteral("الضريبة 15%: 28.50 SAR · الإجمالي شامل الضريبة: 218.50 SAR"));
        QCOMPARE(d->saveButton()->text(), QStringLiteral("حفظ عرض السعر"));
        d->saveQuote();
        QVERIFY(d->showsSuccess());
        QCOMPARE(labelText(d.get(), "quoteDeskSuccessNumber"), QStringLiteral("رقم العرض: 0001"));
        QCOMPARE(labelText(d.get(), "quoteDeskSuccessTotal"), QStringLiteral("218.50 SAR"));
        QCOMPARE(shop.count("SELECT COUNT(*) FROM salesInvoices WHERE invoiceStatus = 'quote'"), qint64(1));
        // The stored row is in stock units: 3 * 12 = 36 at 60 / 12 = 5. The line total stays 180
        // either way.
        QCOMPARE(shop.count("SELECT COUNT(*) FROM salesInvoiceItems WHERE quantity = 36 AND unitPrice = 5"), qint64(1));
        // Saving empties the lines but keeps the customer; newQuote() is what clears the customer
        // later on.
        QCOMPARE(d->lines().count(), 0);
        QCOMPARE(d->customerId().value_or(QString()), shop.customer);

        // Printing from the success view prints what was saved.
        QByteArray printed;
        QString fileName;
        // The presenter receives the finished PDF and its file name before printSaved() returns.
        // It holds references to the two locals above, so nothing may print after they go out of
        // scope.
        d->setPdfPresenter([&](const QByteArray& pdf, const QString& name) {
            printed = pdf;
            fileName = name;
        });
        d->printSaved();
        QCOMPARE(fileName, QStringLiteral("quote_0001.pdf"));
        const QString text = PdfProbe(printed).text();
        // The desk's lines are already empty here, so number, total, net amount, tax and customer
        // must come from the saved quote.
        for (const char* piece : {"0001", "218.50", "190.00", "28.50", "Huda"}) {
            QVERIFY2(text.contains(QString::fromUtf8(piece)), qPrintable(QString::fromUtf8(piece) + " / " + text));
        }

        d->newQuote();
        QVERIFY(!d->showsSuccess());
        // Escape does not throw the desk away.
        d->applyBarcodeOrSearch(QStringLiteral("SALT-1"));
        // QDialog rejects and hides itself on Escape by default, which would lose the unsaved
        // line.
        QTest::keyClick(d.get(), Qt::Key_Escape);
        QVERIFY(d->isVisible());
        QCOMPARE(d->lines().count(), 1);
        d->newQuote();
        QVERIFY(!d->customerId());
        QCOMPARE(d->customerField()->text(), QStringLiteral("اختر العميل (اختياري)"));
        QCOMPARE(d->savedQuote().number, QString());
    }

    void editingASavedQuote() {
        Shop shop;
        auto d = shop.desk(0);
        d->applyBarcodeOrSearch(QStringLiteral("TEA-1"));
        d->lines().changeSaleUnit(0, QStringLiteral("box"));
        d->lines().setQty(0, 3);
        d->saveQuote();
        QSqlDatabase db = shop.scope.db();
        // The table holds a single row at this point, so the query needs no condition.
        const QString id = Sql::scalar(db, "SELECT id FROM salesInvoices")->toString();
        d->newQuote();
        // The quote was saved without a customer. The cash-customer caption passed as its name
        // must not turn into a chosen customer, so the field is expected to show its placeholder.
        d->loadQuoteForEdit(id, QStringLiteral("عميل نقدي"));
        QCOMPARE(SnackBar::lastMessage(), QStringLiteral("تم تحميل العرض 0001 للتعديل."));
        QCOMPARE(d->editingQuoteId().value_or(QString()), id);
        QCOMPARE(labelText(d.get(), "quoteDeskEditingLine"), QStringLiteral("تعديل العرض 0001"));
        QCOMPARE(d->saveButton()->text(), QStringLiteral("حفظ التعديلات"));
        QCOMPARE(d->customerField()->text(), QStringLiteral("اختر العميل (اختياري)"));
        QCOMPARE(d->lines().count(), 1);
        // Loading brings back the entered unit, 3 boxes at 60, and not the 36 units at 5 that are
        // stored.
        QCOMPARE(d->lines().lines()[0].entryQty, 3.0);
        QCOMPARE(d->lines().lines()[0].entryPrice, 60.0);
        // The product is in the catalogue, so its unit can change.
        QVERIFY(d->lines().lineCanChangeUnit(d->lines().lines()[0]));
        // Three boxes become four, so the stored quantity is expected to be 4 * 12 = 48. The
        // number stays 0001 because the save updates the loaded quote instead of adding another.
        d->lines().bumpQty(0, 1);
        d->saveQuote();
        QCOMPARE(labelText(d.get(), "quoteDeskSuccessNumber"), QStringLiteral("رقم العرض: 0001"));
        QCOMPARE(shop.count("SELECT COUNT(*) FROM salesInvoiceItems WHERE quantity = 48"), qint64(1));
        QVERIFY(!d->editingQuoteId());

        // Deleting the quote being edited: the next save makes a new one.
        d->newQuote();
        d->loadQuoteForEdit(id, QString());
        shop.scope.service().invoicing().deletePriceQuote(id);
        // The service removes the quote, and this call tells the desk about it. The desk drops the
        // id but keeps the line on screen; the save then takes 0002, so the deleted number is not
        // used again.
        d->forgetDeletedQuote(id);
        QVERIFY(!d->editingQuoteId());
        QCOMPARE(d->lines().count(), 1);
        d->saveQuote();
        QCOMPARE(labelText(d.get(), "quoteDeskSuccessNumber"), QStringLiteral("رقم العرض: 0002"));
        // A deleted or unknown quote does not open.
        d->newQuote();
        d->loadQuoteForEdit(id, QString());
        QCOMPARE(SnackBar::lastMessage(), QStringLiteral("تعذر فتح عرض السعر."));
        QVERIFY(!d->editingQuoteId());
    }

    void issuingASaleFromTheDesk() {
        Shop shop;
        auto d = shop.desk(15);
        d->applyBarcodeOrSearch(QStringLiteral("SALT-1"));
        d->saveQuote();
        QSqlDatabase db = shop.scope.db();
        const QString id = Sql::scalar(db, "SELECT id FROM salesInvoices")->toString();
        d->issueSaleFromQuote(id, true);
        // Quotes and sales draw on one number sequence: the quote took 0001, so the sale gets
        // 0002.
        QCOMPARE(SnackBar::lastMessage(), QStringLiteral("تم إصدار فاتورة البيع رقم 0002."));
        QCOMPARE(shop.scope.stockQty(shop.salt), 49.0);
        // One salt at 10 plus 15% tax is 11.5. The total is a floating-point value, hence the
        // comparison within a small tolerance.
        QCOMPARE(shop.count("SELECT COUNT(*) FROM salesInvoices WHERE invoiceStatus = 'posted' AND ABS(total - 11.5) < 1e-9"),
                 qint64(1));
    }

    void savedQuotesList() {
        std::vector<InvoiceListRow> rows(2);
        rows[0].id = QStringLiteral("q1");
        rows[0].invoiceNumber = 7;
        rows[0].total = 115;
        rows[0].invoiceDate = QStringLiteral("2026-03-05T14:07:09.123");
        rows[1].id = QStringLiteral("q2");
        rows[1].invoiceNumber = 8;
        rows[1].partnerName = QStringLiteral("Huda");
        QStringList deleted;
        // The delete callback captures this flag by reference, so the same list can first meet a
        // refusal and then a success.
        bool refuse = true;
        QuoteDeskSavedQuotesDialog list(nullptr, rows, [](double v) { return QString::number(v, 'f', 2); },
                                        [&](const InvoiceListRow& r) {
                                            if (refuse) {
                                                return false;
                                            }
                                            deleted << r.id;
                                            return true;
                                        });
        list.show();
        QStringList texts;
        for (QLabel* l : list.findChildren<QLabel*>()) {
            texts << l->text();
        }
        QVERIFY(texts.contains(QStringLiteral("عرض 0007")));
        // The first row has no partner name, so it is listed under the cash-customer caption.
        QVERIFY(texts.contains(QStringLiteral("عميل نقدي")));
        // The date and its time are one unit inside the right-to-left line.
        QVERIFY(texts.contains(BidiText::unit(QStringLiteral("2026/03/05 14:07")) + QStringLiteral(" · 115.00")));
        // A failed delete keeps the row.
        list.deleteRow(0, true);
        QCOMPARE(list.rowCount(), 2);
        refuse = false;
        // Once q1 is gone, q2 moves up to index 0; that is why choose(0) below returns q2.
        list.deleteRow(0, true);
        QCOMPARE(deleted, QStringList{"q1"});
        QCOMPARE(list.rowCount(), 1);
        QVERIFY(list.isVisible());
        list.choose(0, QuoteDeskSavedQuotesDialog::Action::Edit);
        QCOMPARE(list.choice().row.id, QStringLiteral("q2"));
        QCOMPARE(list.result(), int(QDialog::Accepted));
        // The last delete closes the list.
        QuoteDeskSavedQuotesDialog last(nullptr, {rows[1]}, {}, [](const InvoiceListRow&) { return true; });
        last.show();
        last.deleteRow(0, true);
        QVERIFY(!last.isVisible());
        // Closing by the last delete leaves the action at None, so a caller can tell it apart from
        // a chosen row.
        QCOMPARE(last.choice().action, QuoteDeskSavedQuotesDialog::Action::None);
    }

    void openingChecks() {
        Shop shop;
        StoreUiPreferences prefs;
        QVERIFY(!prefs.allowPriceQuotes());
        QVERIFY(!openPriceQuoteDesk(shop.scope.service(), &shop.window, EditorMoneyFormat("SAR", 2), prefs, 0));
        QCOMPARE(SnackBar::lastMessage(), QStringLiteral("عروض الأسعار غير مفعّلة من إعدادات المتجر."));
        // A hidden caller gets neither the desk nor a message.
        prefs = prefs.withBoolField(QStringLiteral("allowPriceQuotes"), true);
        QVERIFY(prefs.allowPriceQuotes());
        shop.window.hide();
        SnackBar::show(&shop.window, QStringLiteral("-"));
        QVERIFY(!openPriceQuoteDesk(shop.scope.service(), &shop.window, EditorMoneyFormat("SAR", 2), prefs, 0));
    }
};

// Supplies main() with a QApplication, which widgets need. The .moc include after it is required
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestQuoteDeskScreen)
#include "tst_quote_desk_screen.moc"
