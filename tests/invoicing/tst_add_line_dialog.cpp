// With "instant add on barcode match" off, a pick or a scan opens the
// add-line dialog: the unit, the quantity and the price, checked before the
// line goes in. With it on, nothing is asked.

#include "catalog/catalog_service.h"
#include "catalog/product_sale_unit_input.h"
#include "domain/accounting_service.h"
#include "invoicing/ui/add_line_dialog.h"
#include "invoicing/ui/invoice_editor_screen.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "support/catalog_test_scope.h"
#include "support/invoice_editor_test_window.h"
#include "support/modal_script.h"
#include "support/queued_events.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using L = AppLocalizations;

// Drives the sale editor through quickAddBySearch on a catalog that init rebuilds for each test
// with one product, and answers the modal dialog from a script. A test opens an editor with the
// preferences it is about, queues the script step, starts the search, waits until the script has
// finished and the dialog is gone, and only then reads the editor's line book and last notice. The
// script has to be queued before the search, because the dialog waits for an answer once it is
// open. Texts are expected in Arabic, which init sets; cleanup puts English back.
class TstAddLineDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<CatalogTestScope> _scope;
    // The id addProduct returned. Only init needs it, for the price and the sale unit; the tests
    // find the product by searching for MILK-1.
    QString _milk;

    // Sets the two preferences most tests differ in. typedIntoTheDialog and pictures open their
    // editors themselves, as one needs the stock check switched on and the other a window size.
    std::unique_ptr<InvoiceEditorScreen> editor(bool instantAdd, bool editPrice = true) {
        StoreUiPreferences::Changes changes;
        changes.barcodeQuickAddInTransaction = instantAdd;
        changes.editPriceInSales = editPrice;
        return openEditorForTest(_scope->service(), editorTestConfig(InvoiceEditorMode::sale, changes));
    }

private Q_SLOTS:
    void init() {
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        _scope = std::make_unique<CatalogTestScope>();
        // The stock of 100 is in base units, and the "more than the stock" row depends on it.
        _milk = _scope->addProduct(QStringLiteral("Milk"), QStringLiteral("MILK-1"), 100);
        // 2.5 is the price the dialog offers, shown as 2.50, and the one a line gets when none is
        // typed.
        _scope->service().catalog().updateProductPrices(_milk, 1.0, 2.5);
        ProductSaleUnitInput box;
        box.unitName = QStringLiteral("Box");
        // One box is twelve base units, so two boxes reach the invoice as 24 and nine boxes ask
        // for 108.
        box.toBaseFactor = 12;
        box.barcode = QStringLiteral("BOX-777");
        _scope->service().catalog().replaceProductSaleUnits(_milk, {box});
    }
    void cleanup() {
        // The language belongs to one shared instance and outlives the scope, so it has to be put
        // back by hand.
        _scope.reset();
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
    }

    // What the cashier types, in which unit, and what the invoice gets.
    void typedIntoTheDialog_data() {
        QTest::addColumn<QString>("unit");      // empty: the base unit
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("price");     // empty: leave the one shown
        QTest::addColumn<double>("baseQuantity"); // -1: refused
        QTest::addColumn<double>("unitPrice");
        QTest::addColumn<QString>("notice");
        // The comma is the decimal sign here: "0,5" has to arrive as 0.5.
        QTest::newRow("base unit, a fraction") << QString() << QStringLiteral("0,5") << QString() << 0.5 << 2.5
                                               << QString();
        // The price stays per base unit whatever unit is typed: 2 boxes become 24 at 2.50, not 2
        // at 30.
        QTest::newRow("two boxes") << QStringLiteral("Box") << QStringLiteral("2") << QString() << 24.0 << 2.5
                                   << QString();
        QTest::newRow("a typed price") << QString() << QStringLiteral("3") << QStringLiteral("2,75") << 3.0 << 2.75
                                       << QString();
        // In the refused rows the -1 steers the test to the notice, and the 0.0 after it is never
        // compared.
        QTest::newRow("zero quantity") << QString() << QStringLiteral("0") << QString() << -1.0 << 0.0
                                       << QStringLiteral("يرجى إدخال كمية أكبر من صفر.");
        // A lone "." is text without a number, unlike the empty price of the other rows, which
        // leaves the offered price in its field.
        QTest::newRow("no price") << QString() << QStringLiteral("1") << QStringLiteral(".") << -1.0 << 0.0
                                  << QStringLiteral("يرجى إدخال سعر صالح.");
        // 9 x 12 = 108 is over the stock of 100, though 9 alone would pass: the check has to come
        // after the conversion. The notice gives the stock in base units.
        QTest::newRow("more than the stock") << QStringLiteral("Box") << QStringLiteral("9") << QString() << -1.0
                                             << 0.0 << L::txStockShortage(QStringLiteral("Milk"), 100);
    }
    void typedIntoTheDialog() {
        QFETCH(QString, unit);
        QFETCH(QString, quantity);
        QFETCH(QString, price);
        QFETCH(double, baseQuantity);
        QFETCH(double, unitPrice);
        QFETCH(QString, notice);
        StoreUiPreferences::Changes changes;
        changes.barcodeQuickAddInTransaction = false;
        // The last data row is refused only because of this preference, so the shared editor()
        // helper does not serve here.
        changes.preventSaleWhenOutOfStock = true;
        auto screen = openEditorForTest(_scope->service(), editorTestConfig(InvoiceEditorMode::sale, changes));
        QString title;
        ModalScript script;
        script.then(QStringLiteral("addLineDialog"), [&](QWidget* w) {
            // static_cast checks nothing, so the name given to the script must belong to an
            // AddLineDialog.
            auto* d = static_cast<AddLineDialog*>(w);
            title = d->windowTitle();
            if (!unit.isEmpty()) {
                d->chooseUnit(unit);
            }
            d->quantityField()->setText(quantity);
            if (!price.isEmpty()) {
                d->priceField()->setText(price);
            }
            // Enter adds.
            QTest::keyClick(d->quantityField(), Qt::Key_Return);
        });
        screen->quickAddBySearch(QStringLiteral("MILK-1"), false);
        QTRY_VERIFY(script.finished());
        // The dialog's answer is taken once it has closed.
        QTRY_VERIFY(!screen->findChild<AddLineDialog*>());
        QCOMPARE(title, QStringLiteral("إضافة: Milk"));
        // A refused entry leaves the book empty, so the test returns before front(), which needs
        // at least one line.
        if (baseQuantity < 0) {
            QCOMPARE(screen->lineBook().count(), 0);
            QCOMPARE(screen->lastNotice(), notice);
            return;
        }
        QCOMPARE(screen->lineBook().count(), 1);
        const InvoiceLineDraft& line = screen->lineBook().lines().front();
        // The line holds base units even when boxes were typed.
        QCOMPARE(line.quantity, baseQuantity);
        QCOMPARE(line.unitPrice, unitPrice);
        // Compares two yes-or-no answers: the line remembers "Box" exactly when the row chose it.
        // What it holds for the base unit is left open.
        QCOMPARE(line.entryUnitChoice == QLatin1String("Box"), unit == QLatin1String("Box"));
    }

    // The unit's texts and price follow the choice.
    void theUnitChangesTheTextsAndThePrice() {
        auto screen = editor(false);
        // Takes label, hint and price before the change of unit (0 to 2) and after it (3 to 5), so
        // they can be compared once the dialog has closed.
        QStringList seen;
        ModalScript script;
        script.then(QStringLiteral("addLineDialog"), [&](QWidget* w) {
            auto* d = static_cast<AddLineDialog*>(w);
            QVERIFY(d->unitBox());
            // The base unit and the Box that init added.
            QCOMPARE(d->unitBox()->count(), 2);
            seen << d->quantityLabelText() << d->unitHintText() << d->priceField()->text();
            d->chooseUnit(QStringLiteral("Box"));
            seen << d->quantityLabelText() << d->unitHintText() << d->priceField()->text();
            d->reject();
        });
        screen->quickAddBySearch(QStringLiteral("MILK-1"), false);
        QTRY_VERIFY(script.finished());
        // The dialog's answer is taken once it has closed.
        QTRY_VERIFY(!screen->findChild<AddLineDialog*>());
        // value() gives an empty string past the end of the list, so a text that was never
        // collected shows up as a mismatch.
        QCOMPARE(seen.value(0), QStringLiteral("الكمية"));
        QCOMPARE(seen.value(1), QStringLiteral("الكمية بنفس وحدة السعر والمخزون."));
        QCOMPARE(seen.value(2), QStringLiteral("2.50"));
        QCOMPARE(seen.value(3), QStringLiteral("الكمية (Box)"));
        QCOMPARE(seen.value(4), QStringLiteral("تُحوَّل الكمية تلقائيًا إلى وحدة المخزون والسعر للمخزون ولحساب الإجمالي."));
        // Still the price of one base unit; a price per box would read 30.00.
        QCOMPARE(seen.value(5), QStringLiteral("2.50"));
        // Cancelled: nothing added.
        QCOMPARE(screen->lineBook().count(), 0);
    }

    void aLockedPriceCannotBeTyped() {
        auto screen = editor(false, false);
        bool readOnly = false;
        ModalScript script;
        script.then(QStringLiteral("addLineDialog"), [&](QWidget* w) {
            auto* d = static_cast<AddLineDialog*>(w);
            readOnly = d->priceField()->isReadOnly();
            // Besides being read-only, the field must come with the widget that marks the price as
            // locked.
            QVERIFY(d->findChild<QWidget*>(QStringLiteral("addLinePriceLocked")));
            // Nothing is typed before accepting, so the one line expected below also shows that
            // the offered quantity and price are enough to add.
            d->accept();
        });
        screen->quickAddBySearch(QStringLiteral("MILK-1"), false);
        QTRY_VERIFY(script.finished());
        // The dialog's answer is taken once it has closed.
        QTRY_VERIFY(!screen->findChild<AddLineDialog*>());
        QVERIFY(readOnly);
        QCOMPARE(screen->lineBook().count(), 1);
    }

    // Pictures of the dialog in both languages, over an editor at both
    // window sizes, when RUZIDOV_SCREENSHOT_DIR names a folder.
    void pictures_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QSize>("size");
        QTest::newRow("ar 1600") << false << QSize(1600, 1000);
        QTest::newRow("en 1600") << true << QSize(1600, 1000);
        QTest::newRow("ar 1024") << false << QSize(1024, 700);
        QTest::newRow("en 1024") << true << QSize(1024, 700);
    }
    void pictures() {
        const QString dir = qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR");
        // Skips before the language is changed or an editor is opened, so an ordinary run pays
        // nothing for the four rows.
        if (dir.isEmpty()) {
            QSKIP("RUZIDOV_SCREENSHOT_DIR is not set");
        }
        QFETCH(bool, english);
        QFETCH(QSize, size);
        // Set before the editor is opened, so that it and the dialog are both built in the row's
        // language; it replaces the Arabic from init.
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        StoreUiPreferences::Changes changes;
        changes.barcodeQuickAddInTransaction = false;
        auto screen = openEditorForTest(_scope->service(), editorTestConfig(InvoiceEditorMode::sale, changes), size);
        ModalScript script;
        script.then(QStringLiteral("addLineDialog"), [&](QWidget* w) {
            auto* d = static_cast<AddLineDialog*>(w);
            d->chooseUnit(QStringLiteral("Box"));
            // Lets pending events run first, so the picture shows the dialog after the change to
            // Box.
            QVERIFY(queuedEventsRun());
            const QString name = QStringLiteral("%1/add_line_%2_%3.png")
                                     .arg(dir, english ? QStringLiteral("en") : QStringLiteral("ar"))
                                     .arg(size.width());
            d->grab().save(name);
            // replace() changes the string it is called on, hence the copy. English at 1600 gives
            // add_line_en_1600.png and add_line_en_1600_editor.png.
            screen->grab().save(QString(name).replace(QStringLiteral(".png"), QStringLiteral("_editor.png")));
            d->reject();
        });
        screen->quickAddBySearch(QStringLiteral("MILK-1"), false);
        QTRY_VERIFY(script.finished());
        // The dialog's answer is taken once it has closed.
        QTRY_VERIFY(!screen->findChild<AddLineDialog*>());
    }

    // With the setting on, a scan adds one unit and asks nothing.
    void instantAddAsksNothing() {
        auto screen = editor(true);
        // Has no steps on purpose: a dialog that opened would find no answer, and
        // closedStuckDialog would tell of it.
        ModalScript script;
        screen->quickAddBySearch(QStringLiteral("MILK-1"), false);
        // Queued events have to run before the check, or a dialog opened through the event queue
        // would be missed.
        QVERIFY(queuedEventsRun());
        QVERIFY(!script.closedStuckDialog());
        QCOMPARE(screen->lineBook().count(), 1);
        QCOMPARE(screen->lineBook().lines().front().quantity, 1.0);
    }
};

// Widgets need the full application object this macro creates. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TstAddLineDialog)
#include "tst_add_line_dialog.moc"
