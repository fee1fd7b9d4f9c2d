// The product editor driven like a user would, on a real database signed in
// as the owner: adding (the proposed barcode), editing (fields from the row),
// validation, the service switch, the purchase variant, the main unit and
// the sub-units panel's report, expiry, image, categories deleted meanwhile,
// the compact / desktop breakpoint and a submit that runs once.
#include "l10n/app_locale_state.h"
#include "catalog/ui/add_product_dialog.h"
#include "catalog/ui/qt_product_image_picker.h"
#include "catalog/ui/product_expiry_strip.h"
#include "catalog/ui/product_image_preview.h"
#include "catalog/ui/product_units_summary.h"
#include "domain/accounting_service.h"
#include "catalog/catalog_service.h"
#include "core/domain_context.h"
#include "inventory/inventory_service.h"
#include "catalog/product_image_storage.h"
#include "support/modal_script.h"
#include "support/catalog_test_scope.h"
#include "catalog/unit_tree.h"
#include "catalog/ui/product_image_picker.h"
#include "ui_kit/snack_bar.h"

#include "catalog/product_units_inline_result.h"
#include "catalog/ui/product_inline_sub_units_panel.h"
#include "ui_kit/hardware_barcode_scanner.h"
#include "support/queued_events.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// Hands the editor a path instead of showing the file dialog.
class FixedImagePicker : public ProductImagePicker {
public:
    // When empty, pickImage returns without calling back, which is how a cancelled file dialog
    // looks to the editor.
    std::optional<QString> next;
    // Counted before next is looked at, so a cancelled pick counts too.
    int calls = 0;
    // Calls back before it returns, unlike a real file dialog, so a test can read the editor's
    // image path straight after the click that opened the picker.
    void pickImage(QWidget*, std::function<void(const QString&)> picked) override {
        ++calls;
        if (next) {
            picked(*next);
        }
    }
};

// Searches the whole tree below root and matches both type and name. The result is null when
// nothing matches, and most callers use it unchecked, so the warning is what tells a misspelt name
// from another crash.
template <typename T> T* child(QObject* root, const QString& name) {
    T* w = root->findChild<T*>(name);
    if (!w)
        qWarning("missing child %s", qPrintable(name));
    return w;
}

// Replaces the content through key events, so whatever the field does with typed characters
// applies here. setText goes round that, which is why some tests use it to plant text the field
// would not take from the keyboard.
void typeInto(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    // Deletes the selection first. With an empty text no other key follows, and the field must
    // still end up empty.
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

// A double click as a mouse delivers it: press, release, double-click
// (a second press) and release. QTest::mouseDClick sends only the third.
void doubleClick(QWidget* w) {
    QTest::mousePress(w, Qt::LeftButton);
    QTest::mouseRelease(w, Qt::LeftButton);
    QTest::mouseDClick(w, Qt::LeftButton);
    QTest::mouseRelease(w, Qt::LeftButton);
}

// Lets the deferred loads and the barcode proposal run.
void settle() {
    // A failed QVERIFY returns from this helper and marks the test as failed, but the calling test
    // goes on with its next line.
    QVERIFY(queuedEventsRun(4));
}

// A box of 12 pieces as the sub-units panel reports it.
UnitTree boxOfTwelve(double pieceSale) {
    // The box costs exactly twelve single pieces: a piece price of 2 gives a box price of 24. The
    // 0.5 is the same figure mainUnitThenPanelChain reports as the stock cost price.
    ProductPackingDraft box;
    box.outer = QStringLiteral("box");
    box.qty = 12;
    box.salePrice = pieceSale * 12;
    return productUnitChainToTree(QString(), 0.5, QStringLiteral("piece"), {box}, pieceSale);
}

} // namespace

// Each test, and each row of a data-driven test, runs against its own database scope. The editor
// under test is shown without exec(), so the test function keeps control and can read the result
// after the dialog has closed. Locals holding a dialog end with the test function, then cleanup()
// drops the host window and last the scope the dialogs work on.
class TstAddProductDialog : public QObject {
    Q_OBJECT

private:
    // Declared before _host so that it is destroyed after it: the dialogs under the host use the
    // service that lives in this scope.
    std::unique_ptr<CatalogTestScope> _s;
    // Parent window of the editors. Its size decides between the compact and the desktop layout.
    std::unique_ptr<QWidget> _host;
    AccountingService& svc() { return _s->service(); }

    // Each call deletes the previous host along with its children. A dialog still held by a
    // unique_ptr at that moment would be deleted twice, so tests that open several editors end
    // each one in its own block first.
    QWidget* host(int width = 1280, int height = 860) {
        _host = std::make_unique<QWidget>();
        _host->resize(width, height);
        _host->show();
        return _host.get();
    }

    // The dialog has two owners, the returned pointer and its Qt parent. That works as long as the
    // pointer goes first, because a deleted child takes itself off its parent. The width is that
    // of the host window, not of the dialog.
    std::unique_ptr<AddProductDialog> open(AddProductDialogVariant variant = AddProductDialogVariant::inventory,
                                           const std::optional<ProductRow>& existing = std::nullopt,
                                           const std::optional<QString>& warehouse = std::nullopt,
                                           ProductImagePicker* picker = nullptr, int width = 1280) {
        auto d = std::make_unique<AddProductDialog>(svc(), variant, existing, warehouse, host(width), picker);
        d->show();
        // After this the proposed barcode is already in its field. A test that needs the moment
        // before must build the dialog itself, as typedBarcodeIsNeverOverwritten does.
        settle();
        return d;
    }

    // These shortcuts take a reference, so with the dialog in a unique_ptr they are called as
    // field(*d, ...), while child() wants d.get().
    static QLineEdit* field(AddProductDialog& d, const QString& name) { return child<QLineEdit>(&d, name); }
    static QString caption(AddProductDialog& d, const QString& name) { return child<QLabel>(&d, name)->text(); }
    static QPushButton* submitButton(AddProductDialog& d) { return child<QPushButton>(&d, "editorSubmit"); }
    static void clickSubmit(AddProductDialog& d) { QTest::mouseClick(submitButton(d), Qt::LeftButton); }

    // Fills what the inventory form checks on submit and leaves barcode, unit, category and expiry
    // alone. The quantity is typed with a comma and reads as 1.5.
    void fillEssentials(AddProductDialog& d, const QString& name = "Tea") {
        typeInto(field(d, "productName"), name);
        typeInto(field(d, "salePrice"), "12");
        typeInto(field(d, "costPrice"), "8");
        typeInto(field(d, "quantity"), "1,5");
    }

    // A product counted in pieces; empty when its unit could not be set.
    QString addPieceProduct(const QString& name, const QString& barcode, double qty) {
        // The unit is written straight into the table after the product exists, so a row read
        // before this point would not have it.
        const QString id = _s->addProduct(name, barcode, qty);
        QSqlDatabase db = _s->db();
        QSqlQuery q(db);
        q.prepare("UPDATE products SET unitName = 'piece' WHERE id = ?");
        q.addBindValue(id);
        return q.exec() ? id : QString();
    }

    // Reads the product again on each call. Call it after the direct SQL updates and after
    // replaceProductSaleUnits, since the editor fills itself from the row passed in.
    ProductRow storedRow(const QString& id) { return svc().catalog().getProductById(id).value(); }

private slots:
    // Qt Test runs this before each test function and each data row. English is set because the
    // tests compare the English texts literally.
    void init() {
        _s = std::make_unique<CatalogTestScope>();
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
    }
    // Runs after a failed test as well. The host goes before the scope so that no widget outlives
    // the service it was given, and the language, which is shared by the whole process, is put
    // back to Arabic.
    void cleanup() {
        _host.reset();
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        _s.reset();
    }

    // --- Adding -----------------------------------------------------------

    void addFlowProposesABarcode() {
        auto d = open();
        // The code proposed for an empty database. It is there without any typing because open()
        // has already let the queued proposal run.
        QCOMPARE(field(*d, "productBarcode")->text(), QStringLiteral("100000000001"));
        QCOMPARE(d->windowTitle(), QStringLiteral("Add product"));
        QCOMPARE(submitButton(*d)->text(), QStringLiteral("Add product"));
        QCOMPARE(caption(*d, "qtyCaption"), QStringLiteral("Quantity"));
        QCOMPARE(caption(*d, "saleCaption"), QStringLiteral("Sale price"));
        QVERIFY(child<QLabel>(d.get(), "priceForStockHint")->isHidden());
        fillEssentials(*d);
        // The blanks around the word are dropped on submit, so the result holds "green".
        child<QPlainTextEdit>(d.get(), "productDescription")->setPlainText("  green  ");
        clickSubmit(*d);
        // Accepting hides the dialog but does not delete it, so its result can still be read here.
        const auto r = d->submittedResult();
        QVERIFY(r);
        QCOMPARE(d->result(), int(QDialog::Accepted));
        QCOMPARE(r->name, QStringLiteral("Tea"));
        QCOMPARE(r->salePrice, 12.0);
        QCOMPARE(r->costPrice, 8.0);
        QCOMPARE(r->stockQty, 1.5);
        QCOMPARE(r->barcode.value_or(QString()), QStringLiteral("100000000001"));
        QCOMPARE(r->description.value_or(QString()), QStringLiteral("green"));
        // Choices left untouched come back as empty optionals, not as empty strings, so the caller
        // can tell "not chosen" from a value.
        QVERIFY(!r->unitName);
        QVERIFY(!r->categoryId);
        QVERIFY(!r->expiryDate);
        QVERIFY(r->saleUnits.empty());
        // One warehouse: no picker, no warehouse in the result.
        QVERIFY(!d->warehousePickerShown());
        QVERIFY(!r->warehouseId);
    }

    void typedBarcodeIsNeverOverwritten() {
        // Built by hand because open() would let the proposal fill the field before anything could
        // be typed.
        auto d = std::make_unique<AddProductDialog>(svc(), AddProductDialogVariant::inventory, std::nullopt,
                                                    std::nullopt, host());
        d->show();
        // Typed before the proposed code arrives.
        QTest::keyClicks(field(*d, "productBarcode"), "AB-7 x#");
        // The proposal runs now and finds a field that is no longer empty.
        settle();
        // The space and the # are dropped, the letters, digit and hyphen stay: "AB-7 x#" becomes
        // "AB-7x".
        QCOMPARE(field(*d, "productBarcode")->text(), QStringLiteral("AB-7x"));
        // The auto-barcode button keeps a code that is there...
        auto* autoAction = child<QAction>(d.get(), "autoBarcodeAction");
        autoAction->trigger();
        QCOMPARE(field(*d, "productBarcode")->text(), QStringLiteral("AB-7x"));
        // ... and fills an empty field.
        field(*d, "productBarcode")->clear();
        autoAction->trigger();
        QCOMPARE(field(*d, "productBarcode")->text(), QStringLiteral("100000000001"));
    }

    void barcodeEnterMovesToTheName() {
        auto d = open();
        // hasFocus() is true only inside the active window, so the focus check below depends on
        // this.
        QApplication::setActiveWindow(d.get());
        field(*d, "productBarcode")->setFocus();
        // A scanner that types its code ends it with Enter. In this field Enter must move on and
        // not submit, unlike in the fields of keysSubmitAndCancel.
        QTest::keyClick(field(*d, "productBarcode"), Qt::Key_Return);
        QVERIFY(!d->submittedResult());
        QVERIFY(d->isVisible());
        // Retried because the focus may change only once pending events have run.
        QTRY_VERIFY(field(*d, "productName")->hasFocus());
    }

    // The form opened from a sale takes the keyboard: Enter in a filled
    // field saves the product, Esc closes the form without one.
    void keysSubmitAndCancel_data() {
        QTest::addColumn<QString>("fieldName");
        // Stored as an int and cast back to Qt::Key where the key is sent.
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("saved");
        QTest::newRow("enter in the name") << "productName" << int(Qt::Key_Return) << true;
        // Qt reports the keypad key as Key_Enter and the main one as Key_Return, so each needs its
        // own row.
        QTest::newRow("keypad enter in the quantity") << "quantity" << int(Qt::Key_Enter) << true;
        QTest::newRow("esc in the sale price") << "salePrice" << int(Qt::Key_Escape) << false;
    }
    void keysSubmitAndCancel() {
        QFETCH(QString, fieldName);
        QFETCH(int, key);
        QFETCH(bool, saved);
        auto d = open(AddProductDialogVariant::saleInvoice);
        QApplication::setActiveWindow(d.get());
        fillEssentials(*d);
        // fillEssentials leaves the focus in the quantity. Each row has to send its key from the
        // field it names.
        field(*d, fieldName)->setFocus();
        QTest::keyClick(field(*d, fieldName), Qt::Key(key));
        QTRY_VERIFY(!d->isVisible());
        // Esc is pressed on a completely filled, valid form, so a missing result comes from the
        // cancelling and not from validation.
        QCOMPARE(bool(d->submittedResult()), saved);
        QCOMPARE(d->result(), int(saved ? QDialog::Accepted : QDialog::Rejected));
    }

    void warehousePickerFirstChoice_data() {
        QTest::addColumn<QString>("initial"); // "second", "unknown"
        QTest::addColumn<bool>("expectSecond");
        QTest::newRow("listed initial warehouse") << "second" << true;
        QTest::newRow("unknown initial takes the default") << "unknown" << false;
    }
    void warehousePickerFirstChoice() {
        QFETCH(QString, initial);
        QFETCH(bool, expectSecond);
        // Read before the second warehouse is added, so it names the one that was there from the
        // start.
        const QString main = svc().inventory().getDefaultWarehouseId();
        // The picker appears once there is a choice. With the single warehouse of
        // addFlowProposesABarcode it stays away.
        const QString second = _s->addWarehouse("W2");
        // "nope" matches no warehouse id. The editor has to fall back to the default one and still
        // return a real id on submit.
        auto d = open(AddProductDialogVariant::inventory, std::nullopt,
                      initial == "second" ? second : QStringLiteral("nope"));
        QVERIFY(d->warehousePickerShown());
        QVERIFY(child<QWidget>(d.get(), "warehouseBlock")->isVisible());
        fillEssentials(*d);
        clickSubmit(*d);
        QCOMPARE(d->submittedResult()->warehouseId.value_or(QString()), expectSecond ? second : main);
    }

    // --- Editing ------------------------------------------------------------

    void editFlowFillsFromTheRow() {
        // A new product would now get the warehouse picker, so its absence further down is due to
        // editing and not to a single warehouse.
        _s->addWarehouse("W2");
        const QString id = _s->addProduct("Rice", "RICE-1", 3);
        // The cost comes first and the sale price second, as the two field checks below show.
        svc().catalog().updateProductPrices(id, 7.25, 12);
        QSqlDatabase db = _s->db();
        QSqlQuery q(db);
        // The stored expiry has a time of day. The editor keeps the date alone, so 15:20 on 7
        // March 2025 shows as 2025/03/07 and is returned as that day.
        q.prepare("UPDATE products SET unitName = 'kilo', expiryDate = '2025-03-07T15:20:00', isFrozen = 1 WHERE id = ?");
        q.addBindValue(id);
        QVERIFY(q.exec());
        auto d = open(AddProductDialogVariant::inventory, storedRow(id));
        QVERIFY(d->isEditing());
        QCOMPARE(d->windowTitle(), QStringLiteral("Edit product"));
        QCOMPARE(submitButton(*d)->text(), QStringLiteral("Save changes"));
        QCOMPARE(field(*d, "productName")->text(), QStringLiteral("Rice"));
        QCOMPARE(field(*d, "productBarcode")->text(), QStringLiteral("RICE-1"));
        // Numbers loaded from a row keep at least one decimal, so 12 shows as "12.0" and 7.25
        // stays as it is. Numbers reported by the sub-units panel are written without it, see
        // mainUnitThenPanelChain.
        QCOMPARE(field(*d, "salePrice")->text(), QStringLiteral("12.0"));
        QCOMPARE(field(*d, "costPrice")->text(), QStringLiteral("7.25"));
        QCOMPARE(field(*d, "quantity")->text(), QStringLiteral("3.0"));
        QCOMPARE(caption(*d, "qtyCaption"), QStringLiteral("Quantity in warehouse"));
        QCOMPARE(caption(*d, "saleCaption"), QStringLiteral("Sale price per «kilo»"));
        QVERIFY(child<QCheckBox>(d.get(), "frozenSwitch")->isChecked());
        QCOMPARE(d->expiryDate().value_or(QDate()), QDate(2025, 3, 7));
        QCOMPARE(child<QLabel>(d.get(), "expiryValue")->text(), QStringLiteral("2025/03/07"));
        // No warehouse picker when editing, whatever the warehouses.
        QVERIFY(!d->warehousePickerShown());
        // Its stored unit is the main unit offered.
        QCOMPARE(child<QComboBox>(d.get(), "unitsCombo")->currentData().toString(), QStringLiteral("kilo"));
        // Nothing was edited, so the result must repeat what was loaded, including the unit, the
        // date and the frozen mark.
        clickSubmit(*d);
        const auto r = d->submittedResult();
        QVERIFY(r);
        QCOMPARE(r->salePrice, 12.0);
        QCOMPARE(r->unitName.value_or(QString()), QStringLiteral("kilo"));
        QCOMPARE(r->expiryDate.value_or(QDate()), QDate(2025, 3, 7));
        QVERIFY(r->isFrozen);
        QVERIFY(!r->warehouseId);
    }

    void editKeepsStoredPackings() {
        const QString id = addPieceProduct("Soap", "S-1", 24);
        QVERIFY(!id.isEmpty());
        ProductSaleUnitInput box;
        box.unitName = "box";
        box.toBaseFactor = 12;
        box.salePrice = 100;
        // Passes the whole list of sale units for the product. It runs before storedRow so that
        // the editor opens on the finished product.
        svc().catalog().replaceProductSaleUnits(id, {box});
        auto d = open(AddProductDialogVariant::inventory, storedRow(id));
        // The tree is rebuilt from the stored piece and its box. The outermost unit is then "box",
        // while the price caption below still names the piece the stored prices belong to.
        QCOMPARE(productUnitOuterName(d->unitTree()), QStringLiteral("box"));
        // The labels keep naming the stored unit until a unit is chosen.
        QCOMPARE(caption(*d, "saleCaption"), QStringLiteral("Sale price per «piece»"));
        clickSubmit(*d);
        const auto r = d->submittedResult();
        // unitName is the unit the stock is counted in, the smallest of the chain. Larger packings
        // travel in saleUnits with the number of pieces they hold, here 12.
        QCOMPARE(r->unitName.value_or(QString()), QStringLiteral("piece"));
        QCOMPARE(r->saleUnits.size(), std::size_t(1));
        QCOMPARE(r->saleUnits[0].unitName, QStringLiteral("box"));
        QCOMPARE(r->saleUnits[0].toBaseFactor, 12.0);
    }

    // Units stored beside the chain the sub-units panel edits (a tray of 24,
    // 2 to a carton, next to the boxes) are shown and survive both an
    // unchanged save and a change made in the panel.
    void editKeepsUnitsOffTheChain() {
        const QString id = addPieceProduct("Juice", "J-1", 48);
        QVERIFY(!id.isEmpty());
        // These are filled by position, so the order of the struct's fields matters. The factors
        // are in pieces and have to agree with the carton: 4 boxes of 12 and 2 trays of 24 both
        // make 48.
        ProductSaleUnitInput box{"box", 12, QString("carton"), 4.0, std::nullopt, 12.0, std::nullopt, 1};
        ProductSaleUnitInput carton{"carton", 48, std::nullopt, std::nullopt, std::nullopt, 45.0, std::nullopt, 2};
        ProductSaleUnitInput tray{"tray", 24, QString("carton"), 2.0, QString("TR-24"), 23.0, std::nullopt, 3};
        svc().catalog().replaceProductSaleUnits(id, {box, carton, tray});
        // Turns the units into one comparable text such as "box:12:,tray:24:TR-24". A unit without
        // a barcode ends in a bare colon.
        auto unitsOf = [](const AddProductDialogResult& r) {
            QStringList out;
            for (const ProductSaleUnitInput& u : r.saleUnits) {
                out << u.unitName + ":" + QString::number(u.toBaseFactor) + ":" + u.barcode.value_or("");
            }
            // Sorted so that the comparison does not depend on the order in which the editor lists
            // the units.
            out.sort();
            return out.join(",");
        };
        {
            // This editor ends with its block. The next open() replaces the host window, which
            // must not happen while this one is alive.
            auto d = open(AddProductDialogVariant::inventory, storedRow(id));
            auto* others = child<QLabel>(d.get(), "offChainUnits");
            QVERIFY(others->isVisible());
            QVERIFY2(others->text().contains("1 tray = 24 piece"), qPrintable(others->text()));
            clickSubmit(*d);
            QVERIFY(d->submittedResult());
            QCOMPARE(unitsOf(*d->submittedResult()), QStringLiteral("box:12:,carton:48:,tray:24:TR-24"));
        }
        {
            auto d = open(AddProductDialogVariant::inventory, storedRow(id));
            QVERIFY(d->subUnitsPanel());
            // A box of 10 now: the carton holds 40 pieces, the tray 20.
            // The piece row counts the pieces in a box.
            QLineEdit* count = nullptr;
            // Looked up by name prefix and current content. The "12" picks out the count of pieces
            // in a box and passes over the 4 boxes in a carton.
            for (QLineEdit* e : d->subUnitsPanel()->findChildren<QLineEdit*>()) {
                if (e->objectName().startsWith("subUnitCount_") && e->text() == "12") {
                    count = e;
                }
            }
            QVERIFY(count);
            // Typed key by key, since QLineEdit emits textEdited for user input and not for
            // setText.
            typeInto(count, "10");
            settle();
            QVERIFY(child<QLabel>(d.get(), "offChainUnits")->text().contains("1 tray = 20 piece"));
            clickSubmit(*d);
            QVERIFY(d->submittedResult());
            // Each packing keeps its count in the carton: 4 boxes of 10 make 40 pieces, and 2
            // trays to a carton leave 40 / 2 = 20 for a tray. The tray also keeps its own barcode.
            QCOMPARE(unitsOf(*d->submittedResult()), QStringLiteral("box:10:,carton:40:,tray:20:TR-24"));
        }
    }

    void editWithoutUnitKeepsNoUnit() {
        const QString id = _s->addProduct("Pen", "", 0);
        auto d = open(AddProductDialogVariant::inventory, storedRow(id));
        QVERIFY(d->unitTree().empty());
        // "__none__" is the item data of the "No unit" entry. It marks the absence of a unit and
        // must not reach the result as a unit name, which the checks after the submit cover.
        QCOMPARE(child<QComboBox>(d.get(), "unitsCombo")->currentData().toString(), QStringLiteral("__none__"));
        clickSubmit(*d);
        QVERIFY(!d->submittedResult()->unitName);
        QVERIFY(d->submittedResult()->saleUnits.empty());
    }

    // --- Validation ---------------------------------------------------------

    void validation_data() {
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("errorName");
        QTest::addColumn<QString>("message");
        const QString number = "Enter a valid non-negative number.";
        // Blanks alone count as an empty name.
        QTest::newRow("empty name") << "productName" << "   " << "nameError" << "Enter a product name.";
        QTest::newRow("empty price") << "salePrice" << "" << "saleError" << number;
        // With a second point the text is no longer one number. It has to be refused as a whole
        // and not read as 1.2.
        QTest::newRow("1.2.3 cost") << "costPrice" << "1.2.3" << "costError" << number;
        QTest::newRow("negative quantity") << "quantity" << "-1" << "qtyError" << number;
        // An empty number is an error of its own and is not taken as zero.
        QTest::newRow("empty quantity") << "quantity" << "" << "qtyError" << number;
    }
    void validation() {
        QFETCH(QString, fieldName);
        QFETCH(QString, text);
        QFETCH(QString, errorName);
        QFETCH(QString, message);
        auto d = open();
        fillEssentials(*d);
        // Set directly: the number fields drop a typed "-".
        field(*d, fieldName)->setText(text);
        // A refused submit leaves the dialog open and without a result.
        clickSubmit(*d);
        QVERIFY(!d->submittedResult());
        QVERIFY(d->isVisible());
        auto* error = child<QLabel>(d.get(), errorName);
        QVERIFY(error->isVisible());
        QCOMPARE(error->text(), message);
        // Mended, the next submit passes and clears the message.
        field(*d, fieldName)->setText(fieldName == "productName" ? "Tea" : "2");
        // The same dialog is submitted a second time, so a refused attempt must not use up the
        // single submit that doubleClickSubmitsOnce checks.
        clickSubmit(*d);
        QVERIFY(d->submittedResult());
        QVERIFY(!error->isVisible());
    }

    void numberFieldsReadCommas() {
        auto d = open();
        fillEssentials(*d);
        // A comma is the decimal sign here and not a thousands separator, so "1,000" is one and
        // not a thousand.
        typeInto(field(*d, "quantity"), "1,000");
        typeInto(field(*d, "salePrice"), "2,5");
        clickSubmit(*d);
        QCOMPARE(d->submittedResult()->stockQty, 1.0);
        QCOMPARE(d->submittedResult()->salePrice, 2.5);
    }

    // --- Switches and variants ---------------------------------------------

    void serviceSwitch() {
        // With a second warehouse the warehouse block is visible at first, so its vanishing can be
        // put down to the switch.
        _s->addWarehouse("W2");
        auto d = open();
        QVERIFY(child<QWidget>(d.get(), "warehouseBlock")->isVisible());
        fillEssentials(*d);
        // A real quantity is entered first, so the 0 in the result shows that the service discards
        // it.
        typeInto(field(*d, "quantity"), "5");
        // QCheckBox reacts to clicks on its indicator and text, not on its whole width. The middle
        // of a stretched box may lie outside that area, so the click goes near the left edge,
        // where the indicator sits in English.
        QTest::mouseClick(child<QCheckBox>(d.get(), "serviceSwitch"), Qt::LeftButton, {}, QPoint(6, 8));
        QVERIFY(child<QCheckBox>(d.get(), "serviceSwitch")->isChecked());
        QVERIFY(!child<QWidget>(d.get(), "warehouseBlock")->isVisible());
        QVERIFY(!field(*d, "quantity")->isEnabled());
        QVERIFY(child<QLabel>(d.get(), "qtyServiceNote")->isVisible());
        QCOMPARE(child<QLabel>(d.get(), "qtyServiceNote")->text(), QStringLiteral("Services have no stock quantity."));
        // Even an unreadable quantity does not stop a service.
        field(*d, "quantity")->setText("x");
        // The same "x" would be refused for goods. For a service the quantity is not checked and
        // is returned as 0, and the hidden warehouse choice is left out.
        clickSubmit(*d);
        const auto r = d->submittedResult();
        QVERIFY(r);
        QVERIFY(r->isService);
        QCOMPARE(r->stockQty, 0.0);
        QVERIFY(!r->warehouseId);
    }

    void purchaseVariantHasOnePrice() {
        // The purchase form has one price field, the one named "salePrice", with its caption
        // changed. What is typed there is returned as both the sale and the cost price.
        auto d = open(AddProductDialogVariant::purchaseInvoice);
        QVERIFY(!child<QWidget>(d.get(), "costBlock")->isVisible());
        QVERIFY(!child<QCheckBox>(d.get(), "frozenSwitch")->isVisible());
        QCOMPARE(caption(*d, "saleCaption"), QStringLiteral("Purchase / cost price"));
        QVERIFY(child<QLabel>(d.get(), "purchasePriceHelper")->isVisible());
        typeInto(field(*d, "productName"), "Oil");
        typeInto(field(*d, "salePrice"), "9,75");
        // A cost left behind in the hidden field plays no part.
        field(*d, "costPrice")->setText("1.2.3");
        // Passes although the quantity was not typed and the hidden cost holds "1.2.3". Had the
        // cost field been read, this submit would be refused.
        clickSubmit(*d);
        const auto r = d->submittedResult();
        QVERIFY(r);
        QCOMPARE(r->salePrice, 9.75);
        QCOMPARE(r->costPrice, 9.75);
        QVERIFY(!r->isFrozen);
    }

    void saleInvoiceVariantDropsFrozen() {
        // Unlike the purchase form, this one keeps the separate cost field and hides just the
        // frozen switch.
        auto d = open(AddProductDialogVariant::saleInvoice);
        QVERIFY(!child<QCheckBox>(d.get(), "frozenSwitch")->isVisible());
        QVERIFY(child<QWidget>(d.get(), "costBlock")->isVisible());
        fillEssentials(*d);
        clickSubmit(*d);
        QCOMPARE(d->submittedResult()->costPrice, 8.0);
        QVERIFY(!d->submittedResult()->isFrozen);
    }

    // --- Units --------------------------------------------------------------

    void mainUnitThenPanelChain() {
        // Added before the editor opens, so that the unit is among the entries the drop-down is
        // first filled with.
        svc().catalog().addProductUnit("box");
        auto d = open();
        auto* combo = child<QComboBox>(d.get(), "unitsCombo");
        const int boxIndex = combo->findData("box");
        // findData returns -1 when nothing matches, and 0 is the "No unit" entry, so anything
        // above 0 is a real unit.
        QVERIFY(boxIndex > 0);
        QCOMPARE(combo->itemData(0).toString(), QStringLiteral("__none__"));
        QCOMPARE(combo->itemText(0), QStringLiteral("No unit"));
        fillEssentials(*d);
        combo->setCurrentIndex(boxIndex);
        // Changing the index from code does not emit activated, which Qt keeps for a choice made
        // by the user. The test emits it to stand for that choice.
        Q_EMIT combo->activated(boxIndex);
        QCOMPARE(d->unitText(), QStringLiteral("box"));
        // Choosing a main unit starts a tree with that unit as its single node. Packings come in
        // later through the panel's report.
        QCOMPARE(d->unitTree().size(), std::size_t(1));
        QCOMPARE(caption(*d, "saleCaption"), QStringLiteral("Sale price per «box»"));
        QCOMPARE(caption(*d, "qtyCaption"), QStringLiteral("Quantity (box)"));
        QVERIFY(child<QLabel>(d.get(), "priceForStockHint")->isVisible());
        // Choosing it again (any case) keeps the tree.
        const QString firstId = d->unitTree().front().id;
        d->selectMainUnit(QStringLiteral("BOX"));
        QCOMPARE(d->unitTree().front().id, firstId);
        QVERIFY(d->subUnitsPanel());
        QVERIFY(d->subUnitsPanel()->isVisible());
        // Stands for an edit in the panel: the test fills the report and emits the panel's own
        // signal, so the editor takes the same path as for real input. Prices and stock are per
        // piece, so 24 means two boxes.
        ProductUnitsInlineResult report;
        report.tree = boxOfTwelve(2);
        report.stockSalePrice = 2;
        report.stockCostPrice = 0.5;
        report.stockQty = 24;
        Q_EMIT d->subUnitsPanel()->changed(report);
        settle();
        // The numbers come from the panel and are the stock unit's: the
        // labels name that unit.
        QCOMPARE(d->unitText(), QStringLiteral("box"));
        QCOMPARE(caption(*d, "saleCaption"), QStringLiteral("Sale price per «piece»"));
        QCOMPARE(caption(*d, "costCaption"), QStringLiteral("Cost price per «piece»"));
        QCOMPARE(field(*d, "salePrice")->text(), QStringLiteral("2"));
        QCOMPARE(field(*d, "costPrice")->text(), QStringLiteral("0.5"));
        QCOMPARE(field(*d, "quantity")->text(), QStringLiteral("24"));
        // The drop-down no longer offers the stock unit of the chain.
        QVERIFY(!child<ProductUnitsSummary>(d.get(), "productUnitsSummary")->entryValues().contains("piece"));
        clickSubmit(*d);
        const auto r = d->submittedResult();
        QVERIFY(r);
        // On saving, the piece at the bottom of the chain becomes the product's unit, and the
        // chosen box becomes a sale unit of 12 pieces.
        QCOMPARE(r->unitName.value_or(QString()), QStringLiteral("piece"));
        const auto expected = productSaleUnitsFromTree(d->unitTree());
        QCOMPARE(r->saleUnits.size(), expected.size());
        QCOMPARE(r->saleUnits.size(), std::size_t(1));
        QCOMPARE(r->saleUnits[0].unitName, QStringLiteral("box"));
        QCOMPARE(r->saleUnits[0].toBaseFactor, 12.0);
        // The stock is returned in pieces as reported, neither divided nor multiplied by the 12 of
        // the box.
        QCOMPARE(r->stockQty, 24.0);
    }

    void noUnitEmptiesTheTree() {
        auto d = open();
        d->selectMainUnit(QStringLiteral("kilo"));
        QCOMPARE(d->unitText(), QStringLiteral("kilo"));
        auto* combo = child<QComboBox>(d.get(), "unitsCombo");
        // Index 0 is the "No unit" entry. As with any choice made from code, activated has to be
        // emitted by hand.
        combo->setCurrentIndex(0);
        Q_EMIT combo->activated(0);
        QVERIFY(d->unitTree().empty());
        QVERIFY(d->unitText().isEmpty());
        QCOMPARE(caption(*d, "saleCaption"), QStringLiteral("Sale price"));
    }

    // --- Expiry -------------------------------------------------------------

    void expirySetThenCleared() {
        auto d = open();
        fillEssentials(*d);
        // The middle of June next year exists in each calendar year and lies inside the range the
        // picker allows.
        const QDate chosen(QDate::currentDate().year() + 1, 6, 15);
        // The script is set up before the click, so that it is already waiting when the picker
        // opens.
        ModalScript script;
        script.then("expiryPickerDialog", [chosen](QWidget* picker) {
            picker->findChild<QCalendarWidget*>("expiryCalendar")->setSelectedDate(chosen);
            QTest::mouseClick(picker->findChild<QPushButton*>("expiryPickerOk"), Qt::LeftButton);
        });
        auto* strip = child<ProductExpiryStrip>(d.get(), "expiryStrip");
        QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(strip->width() / 2, strip->height() / 2));
        // The click returns while the picker is still open. The scripted step runs from the event
        // loop that this retry keeps going.
        QTRY_VERIFY(script.finished());
        QCOMPARE(d->expiryDate().value_or(QDate()), chosen);
        QCOMPARE(child<QLabel>(d.get(), "expiryValue")->text(), chosen.toString("yyyy/MM/dd"));
        auto* clear = child<QToolButton>(d.get(), "expiryClearButton");
        QVERIFY(clear->isVisible());
        QCOMPARE(clear->toolTip(), QStringLiteral("Clear date"));
        QTest::mouseClick(clear, Qt::LeftButton);
        // Clearing removes the date at once and asks no question, and the label goes back to "Not
        // set".
        QVERIFY(!d->expiryDate());
        QCOMPARE(child<QLabel>(d.get(), "expiryValue")->text(), QStringLiteral("Not set"));
        clickSubmit(*d);
        QVERIFY(!d->submittedResult()->expiryDate);
    }

    void expiryPickerRangeAndCancel() {
        auto d = open();
        QDate first, last;
        ModalScript script;
        // Captures by reference because the step has to hand both dates out. They must live until
        // the script has finished, which is awaited below.
        script.then("expiryPickerDialog", [&](QWidget* picker) {
            auto* calendar = picker->findChild<QCalendarWidget*>("expiryCalendar");
            first = calendar->minimumDate();
            last = calendar->maximumDate();
            // A date is selected before cancelling, so the check at the end shows that the
            // selection itself changes nothing without OK.
            calendar->setSelectedDate(QDate::currentDate().addDays(3));
            QTest::mouseClick(picker->findChild<QPushButton*>("expiryPickerCancel"), Qt::LeftButton);
        });
        child<ProductExpiryStrip>(d.get(), "expiryStrip")->pickDate();
        QTRY_VERIFY(script.finished());
        const int year = QDate::currentDate().year();
        // The range covers whole years around today: in 2025 it runs from 1 January 2023 to 31
        // December 2045.
        QCOMPARE(first, QDate(year - 2, 1, 1));
        QCOMPARE(last, QDate(year + 20, 12, 31));
        QVERIFY(!d->expiryDate());
    }

    // The press returns with the picker open, a second press opens no other,
    // and closing the product dialog under it sets nothing and crashes nothing.
    void expiryPickerOpensWithoutALoop() {
        auto d = open();
        auto* strip = child<ProductExpiryStrip>(d.get(), "expiryStrip");
        strip->pickDate();
        // Found straight after pickDate with no waiting, which shows that the call does not block.
        // The QPointer turns null when the picker is deleted, and the last check reads that.
        QPointer<QDialog> picker = d->findChild<QDialog*>("expiryPickerDialog");
        QVERIFY(picker && picker->isVisible());
        strip->pickDate();
        QCOMPARE(d->findChildren<QDialog*>("expiryPickerDialog").size(), 1);
        // Leaves an unconfirmed selection in the picker, the state in which closing the editor
        // must have no effect.
        picker->findChild<QCalendarWidget*>("expiryCalendar")->setSelectedDate(QDate::currentDate().addDays(9));
        // Destroys the editor, and the picker has to go with it. The retry below allows for a
        // deletion that waits for the event loop.
        d.reset();
        QTRY_VERIFY(!picker);
    }

    // --- Categories ---------------------------------------------------------

    void deletedCategoryEndsAsNoCategory() {
        svc().catalog().addProductCategory("Drinks");
        const QString id = svc().catalog().listProductCategories().front().id;
        auto d = open();
        auto* combo = child<QComboBox>(d.get(), "categoryCombo");
        QCOMPARE(combo->itemText(0), QStringLiteral("No category"));
        // Items carry the category id as their data, so the choice is found by id and not by its
        // text.
        const int index = combo->findData(id);
        QVERIFY(index > 0);
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
        QCOMPARE(d->categoryId().value_or(QString()), id);
        // Deleted in the category manager while selected.
        ModalScript script;
        // The steps run in the order given. The manager stays open under the confirmation, so it
        // is named twice: once to delete and again to close it.
        script.then("manageCategoriesDialog", [](QWidget* manager) {
            // The category added above is the only one, so the first delete button belongs to it.
            QTest::mouseClick(manager->findChildren<QPushButton*>("rowDelete").value(0), Qt::LeftButton);
        });
        script.then("deleteConfirmDialog", [](QWidget* confirm) {
            QTest::mouseClick(confirm->findChild<QPushButton*>("deleteConfirmYes"), Qt::LeftButton);
        });
        script.then("manageCategoriesDialog", [](QWidget* manager) {
            QTest::mouseClick(manager->findChild<QPushButton*>("masterDataClose"), Qt::LeftButton);
        });
        auto* manage = child<QToolButton>(d.get(), "manageCategoriesButton");
        QVERIFY(manage->isVisible());
        QCOMPARE(manage->toolTip(), QStringLiteral("Manage categories"));
        QTest::mouseClick(manage, Qt::LeftButton);
        QTRY_VERIFY(script.finished());
        QVERIFY(svc().catalog().listProductCategories().empty());
        // Once the manager has closed, the selected id is no longer listed. The editor has to fall
        // back to no category and not keep an id that points to nothing.
        QVERIFY(!d->categoryId());
        QCOMPARE(combo->currentText(), QStringLiteral("No category"));
        fillEssentials(*d);
        clickSubmit(*d);
        QVERIFY(!d->submittedResult()->categoryId);
    }

    void unitAddedInTheManagerIsOffered() {
        auto d = open();
        auto* manage = child<QToolButton>(d.get(), "manageUnitsButton");
        QVERIFY(manage->isVisible());
        QCOMPARE(manage->toolTip(), QStringLiteral("Manage units"));
        // Checked before the manager opens, so that finding "crate" afterwards can be put down to
        // the manager.
        QVERIFY(!child<ProductUnitsSummary>(d.get(), "productUnitsSummary")->entryValues().contains("crate"));
        ModalScript script;
        script.then("manageUnitsDialog", [](QWidget* manager) {
            manager->findChild<QLineEdit*>("unitNewName")->setText("crate");
            QTest::mouseClick(manager->findChild<QPushButton*>("masterDataAdd"), Qt::LeftButton);
        });
        // Adding a unit brings up a notice that has to be accepted before the manager can be
        // closed.
        script.then("appNoticeDialog", [](QWidget* notice) { static_cast<QDialog*>(notice)->accept(); });
        script.then("manageUnitsDialog", [](QWidget* manager) {
            QTest::mouseClick(manager->findChild<QPushButton*>("masterDataClose"), Qt::LeftButton);
        });
        QTest::mouseClick(manage, Qt::LeftButton);
        QTRY_VERIFY(script.finished());
        // The editor is still the same one, so the new unit appears without opening it again.
        QVERIFY(child<ProductUnitsSummary>(d.get(), "productUnitsSummary")->entryValues().contains("crate"));
    }

    void manageButtonsNeedThePermission() {
        // Signed in before the editor is opened, so that it is built for this user.
        _s->signInAs("cashier");
        // What a cashier may do is decided outside this test. If the role can manage products,
        // hidden buttons would be the wrong expectation, so the test is skipped.
        if (svc().context().permissions().canManageProductsBasic())
            QSKIP("the cashier role manages products here");
        auto d = open();
        QVERIFY(!child<QToolButton>(d.get(), "manageCategoriesButton")->isVisible());
        QVERIFY(!child<QToolButton>(d.get(), "manageUnitsButton")->isVisible());
    }

    // --- Image --------------------------------------------------------------

    void imageChosenShownAndRemoved() {
        QTemporaryDir dir;
        const QString png = QDir(dir.path()).filePath("red.png");
        QImage img(64, 48, QImage::Format_RGB32);
        img.fill(QColor(200, 30, 30));
        // A real picture file is needed because this test expects the preview to draw it.
        QVERIFY(img.save(png));
        // Declared before the dialog, which uses it by pointer, so that it is destroyed after it.
        FixedImagePicker picker;
        picker.next = png;
        // A width of 600 gives the compact layout, where the button for choosing a picture is a
        // QToolButton. On the desktop the same name belongs to a QPushButton, as in
        // unreadableImageCannotPreview.
        auto d = open(AddProductDialogVariant::inventory, std::nullopt, std::nullopt, &picker, 600);
        auto* remove = child<QToolButton>(d.get(), "imageRemoveButton");
        QVERIFY(!remove->isEnabled());
        auto* preview = child<ProductImagePreview>(d.get(), "productImagePreview");
        QVERIFY(!preview->isVisible());
        QTest::mouseClick(child<QToolButton>(d.get(), "imageChooseButton"), Qt::LeftButton);
        QCOMPARE(picker.calls, 1);
        // The editor holds a path under the image storage and not the one the picker gave. It has
        // to be resolved before it can be used as a file name.
        QVERIFY(d->imagePath().startsWith("product_images/"));
        QVERIFY(QFileInfo::exists(ProductImageStorage::resolveDisplayPath(d->imagePath())));
        QVERIFY(preview->isVisible());
        QVERIFY(preview->showsPicture());
        QCOMPARE(preview->height(), 96);
        QVERIFY(remove->isEnabled());
        fillEssentials(*d);
        const QString stored = d->imagePath();
        // A cancelled picker leaves the picture.
        picker.next.reset();
        // The second click calls the picker again, but no path comes back.
        QTest::mouseClick(child<QToolButton>(d.get(), "imageChooseButton"), Qt::LeftButton);
        QCOMPARE(d->imagePath(), stored);
        QTest::mouseClick(remove, Qt::LeftButton);
        QVERIFY(d->imagePath().isEmpty());
        QVERIFY(!preview->isVisible());
        clickSubmit(*d);
        // A removed picture comes back as an empty optional and not as an empty path.
        QVERIFY(!d->submittedResult()->imagePath);
    }

    // The program's picker and the editor itself open without a loop of
    // their own: the press returns with the window shown over its parent;
    // the parent closing takes it along and nothing is chosen or saved.
    void openWithoutALoopOfTheirOwn_data() {
        QTest::addColumn<bool>("picker");
        QTest::newRow("image file picker") << true;
        QTest::newRow("product editor") << false;
    }
    void openWithoutALoopOfTheirOwn() {
        QFETCH(bool, picker);
        // Made with new and not through host(), because deleting it in mid-test is the point here.
        auto* parent = new QWidget;
        parent->resize(1280, 860);
        parent->show();
        QPointer<AddProductDialog> editor;
        bool answered = false;
        if (picker) {
            // This editor is shown plainly and not as a modal window, so the active modal widget
            // found below is the picker.
            editor = new AddProductDialog(svc(), AddProductDialogVariant::inventory, std::nullopt, std::nullopt, parent);
            editor->show();
            settle();
            QtProductImagePicker::instance().pickImage(editor, [&answered](const QString&) { answered = true; });
        } else {
            editor = openAddProductDialog(parent, svc(), AddProductDialogVariant::inventory, std::nullopt, std::nullopt,
                                          [&answered](const AddProductDialogResult&) { answered = true; });
        }
        // Read straight after the call, with no events run in between, so the window must already
        // be open when the opening function returns.
        QPointer<QWidget> shown = QApplication::activeModalWidget();
        QVERIFY(shown);
        QCOMPARE(shown->objectName(), picker ? QStringLiteral("productImagePicker") : QStringLiteral("addProductDialog"));
        QVERIFY(shown->isVisible());
        // Window modal blocks the windows it belongs to and not the whole application.
        QCOMPARE(shown->windowModality(), Qt::WindowModal);
        // The picker belongs to the editor and the editor to the test window, so each is blocked
        // by the window it opened.
        QCOMPARE(shown->parentWidget()->window(), picker ? static_cast<QWidget*>(editor.data()) : parent);
        // One delete takes the whole chain: the parent deletes the editor, and the editor its
        // picker.
        delete parent;
        QVERIFY(!shown);
        QVERIFY(!editor);
        // Gives a callback that may have been queued the chance to run before answered is checked.
        QVERIFY(queuedEventsRun());
        QVERIFY(!answered);
        QCOMPARE(svc().catalog().countProducts(false), qint64(0));
    }

    void unreadableImageCannotPreview() {
        QTemporaryDir dir;
        // The ending says PNG but the content is plain text, so the file can be copied but not
        // decoded.
        const QString bogus = QDir(dir.path()).filePath("broken.png");
        QFile f(bogus);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
        // Closing writes out the buffered text, so the editor finds the complete file.
        f.close();
        FixedImagePicker picker;
        picker.next = bogus;
        auto d = open(AddProductDialogVariant::inventory, std::nullopt, std::nullopt, &picker);
        QVERIFY(child<QWidget>(d.get(), "imageUploadPrompt")->isVisible());
        QTest::mouseClick(child<QPushButton>(d.get(), "imageChooseButton"), Qt::LeftButton);
        // The file is taken although it cannot be drawn. Failing to preview is a message to the
        // user and not a reason to refuse the picture.
        QVERIFY(!d->imagePath().isEmpty());
        auto* message = child<QLabel>(d.get(), "imageCannotPreview");
        QVERIFY(message->isVisible());
        QCOMPARE(message->text(), QStringLiteral("Cannot preview"));
        fillEssentials(*d);
        clickSubmit(*d);
        // The path is saved with the product all the same, and the message does not stop the
        // submit.
        QCOMPARE(d->submittedResult()->imagePath.value_or(QString()), d->imagePath());
    }

    // --- Layout -------------------------------------------------------------

    void layoutBreakpoint_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("compact");
        QTest::newRow("899 compact") << 899 << true;
        QTest::newRow("900 desktop") << 900 << false;
    }
    void layoutBreakpoint() {
        QFETCH(int, width);
        QFETCH(bool, compact);
        auto d = open(AddProductDialogVariant::inventory, std::nullopt, std::nullopt, nullptr, width);
        QCOMPARE(d->isCompact(), compact);
        // Just one of the two containers may exist. The other one is absent and not merely hidden.
        QCOMPARE(d->findChild<QWidget*>("productEditorCompact") != nullptr, compact);
        QCOMPARE(d->findChild<QWidget*>("productEditorDesktop") != nullptr, !compact);
        // Compact keeps 16 pixels of the host's width free, so a host of 899 allows a dialog of
        // 883. The desktop form is limited to 860.
        QVERIFY(d->width() <= (compact ? width - 16 : 860));
        // Here 860 is the default height of the host and not the width limit above. Compact may
        // take 92 percent, 791 after cutting off the fraction, and desktop 88 percent, 756. The
        // extra 1 allows for rounding.
        QVERIFY(d->height() <= int(860 * (compact ? 0.92 : 0.88)) + 1);
        // English compact keeps the Arabic description label.
        QCOMPARE(caption(*d, "descriptionCaption"),
                 compact ? QStringLiteral("وصف المنتج") : QStringLiteral("Description"));
    }

    void resizingTheWindowSwitchesLayout() {
        auto d = open();
        fillEssentials(*d, "Kept");
        QVERIFY(!d->isCompact());
        // Only the parent window is resized. The editor has to notice this itself, and 700 is
        // below the limit of 900.
        _host->resize(700, 800);
        QTRY_VERIFY(d->isCompact());
        QVERIFY(d->findChild<QWidget*>("productEditorCompact"));
        // The fields and what they hold survive the switch.
        QCOMPARE(field(*d, "productName")->text(), QStringLiteral("Kept"));
        // Being visible shows that the field was moved into the new container and not left behind
        // in the old one.
        QVERIFY(field(*d, "productName")->isVisible());
        clickSubmit(*d);
        QCOMPARE(d->submittedResult()->name, QStringLiteral("Kept"));
    }

    // --- Submit ---------------------------------------------------------------

    void doubleClickSubmitsOnce() {
        auto d = open();
        fillEssentials(*d);
        QSignalSpy accepted(d.get(), &QDialog::accepted);
        QSignalSpy submitted(d.get(), &AddProductDialog::submitted);
        // The first release already submits and closes the dialog. The second press and release
        // reach the same button and must have no effect.
        doubleClick(submitButton(*d));
        QCOMPARE(submitted.count(), 1);
        QTest::mouseClick(submitButton(*d), Qt::LeftButton);
        // Called directly as well, so the guard has to sit in submit() and not just in a disabled
        // or hidden button.
        d->submit();
        QCOMPARE(submitted.count(), 1);
        QCOMPARE(accepted.count(), 1);
    }

    void openerReturnsTheResultOrNone() {
        QWidget* parent = host();
        ModalScript script;
        // The script hands over a plain QWidget. The cast holds because openAddProductDialog
        // creates the window with this name.
        script.then("addProductDialog", [](QWidget* w) {
            auto* d = static_cast<AddProductDialog*>(w);
            // Only the name is set. The prices and the quantity keep what a new form opens with,
            // and that passes validation.
            d->findChild<QLineEdit*>("productName")->setText("Salt");
            doubleClick(d->findChild<QPushButton*>("editorSubmit"));
        });
        std::optional<AddProductDialogResult> r;
        // Counts the answers from both openings. The double click may add one, and the cancelled
        // form none.
        int answers = 0;
        openAddProductDialog(parent, svc(), AddProductDialogVariant::inventory, std::nullopt, std::nullopt,
                             [&](const AddProductDialogResult& result) {
                                 r = result;
                                 ++answers;
                             });
        QTRY_VERIFY(script.finished());
        QTRY_VERIFY(r);
        QCOMPARE(r->name, QStringLiteral("Salt"));
        QCOMPARE(answers, 1);

        ModalScript cancel;
        cancel.then("addProductDialog", [](QWidget* w) {
            QTest::mouseClick(w->findChild<QPushButton*>("editorCancel"), Qt::LeftButton);
        });
        // The QPointer lets the test see the window being deleted after it closes. The opener's
        // caller does not delete it.
        QPointer<AddProductDialog> second =
            openAddProductDialog(parent, svc(), AddProductDialogVariant::saleInvoice, std::nullopt, std::nullopt,
                                 [&](const AddProductDialogResult&) { ++answers; });
        QTRY_VERIFY(cancel.finished());
        QTRY_VERIFY(!second);
        QCOMPARE(answers, 1);
    }

    void scannedCodeFillsTheBarcodeThenTheNameHasFocus() {
        qint64 now = 50'000'000;
        // The test's own clock makes the gaps between keys the same on any machine. It reads now
        // by reference, so it is tied to the life of this function.
        HardwareBarcodeScanner::instance().setClockForTesting([&now] { return now; });
        auto d = open();
        d->activateWindow();
        // The keys below go to whichever widget has the focus, and there is none until the window
        // is active.
        QVERIFY(QTest::qWaitForWindowActive(d.get()));
        auto* service = child<QCheckBox>(d.get(), "serviceSwitch");
        // The focus is on a check box, which takes no text, so the digits can reach the barcode
        // field only by being recognised as a scan.
        service->setFocus();
        now += 2'000'000; // long after any typing in a field
        bool first = true;
        for (const char c : QByteArray("4001")) {
            // The first key keeps the time set above and each later one comes 30'000 after the one
            // before, the even, short gaps of a scanner.
            now += first ? 0 : 30'000;
            first = false;
            // The focused widget is looked up for each key because the focus may move during the
            // scan.
            QTest::keyClick(QApplication::focusWidget(), c);
        }
        now += 30'000;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The scan replaces the code that open() had already let the editor propose, whereas that
        // proposal does not replace a typed code.
        QCOMPARE(field(*d, "productBarcode")->text(), QStringLiteral("4001"));
        QTRY_VERIFY(field(*d, "productName")->hasFocus());
        QVERIFY(d->isVisible());
        // The Enter that ends the scan belongs to the scan. It must neither submit the form nor
        // close it.
        QVERIFY(!d->submittedResult());
        // An empty function takes the place of the clock that reads the local variable.
        HardwareBarcodeScanner::instance().setClockForTesting({});
    }

    void scannerSwitchIsRestored() {
        // Starts from off, so that both changes can be seen: the editor turns the shared scanner
        // on while it is open and puts the earlier state back when it is destroyed.
        HardwareBarcodeScanner::instance().setEnabled(false);
        {
            // The block destroys the editor before the second check.
            auto d = open();
            QVERIFY(HardwareBarcodeScanner::instance().enabled());
        }
        QVERIFY(!HardwareBarcodeScanner::instance().enabled());
    }

    // --- Pictures for a person to look at --------------------------------------

    void screenshots() {
        QTemporaryDir pictures;
        const QString folder = qEnvironmentVariable("RUZIDOV_EDITOR_SHOTS");
        // Without the variable nothing is written, so an ordinary run leaves no files behind.
        if (folder.isEmpty())
            QSKIP("set RUZIDOV_EDITOR_SHOTS to a folder to write the screenshots");
        QDir().mkpath(folder);
        svc().catalog().addProductCategory("Drinks");
        _s->addWarehouse("W2");
        for (const bool arabic : {true, false}) {
            AppLocaleState::instance().setLanguage(arabic ? AppLocaleState::Language::Arabic
                                                          : AppLocaleState::Language::English);
            // 600 gives the compact layout and 1280 the desktop one, on either side of the limit
            // of 900.
            for (const int width : {600, 1280}) {
                auto d = open(AddProductDialogVariant::inventory, std::nullopt, std::nullopt, nullptr, width);
                field(*d, "productName")->setText(arabic ? QStringLiteral("شاي أخضر") : QStringLiteral("Green tea"));
                typeInto(field(*d, "salePrice"), "2");
                typeInto(field(*d, "costPrice"), "1,25");
                typeInto(field(*d, "quantity"), "24");
                const QString piece = arabic ? QStringLiteral("قطعة") : QStringLiteral("piece");
                const QString box = arabic ? QStringLiteral("علبة") : QStringLiteral("box");
                // The figures agree with the typed ones: a box of 12 at 2 a piece sells for 24
                // and, at 1.25 a piece, costs 15.
                ProductUnitsInlineResult report;
                ProductPackingDraft packing;
                packing.outer = box;
                packing.qty = 12;
                packing.salePrice = 24;
                packing.costPrice = 15;
                report.tree = productUnitChainToTree(QString(), 1.25, piece, {packing}, 2);
                report.stockSalePrice = 2;
                // Hands the report over directly, without going through the panel's signal.
                d->applyUnitTree(report);
                settle();
                // The name tells language and width, for example editor-ar-600.png, so the
                // pictures of one run do not overwrite each other.
                const QString name = QStringLiteral("%1/editor-%2-%3.png").arg(folder, arabic ? "ar" : "en").arg(width);
                QVERIFY(d->grab().save(name));
                // The dialog's own picture shows what fits in the window. Grabbing the content
                // widget gives the whole form, including what would have to be scrolled to.
                QWidget* scroll = d->findChild<QWidget*>("editorFormContent");
                if (scroll)
                    QVERIFY(scroll->grab().save(
                        QStringLiteral("%1/editor-%2-%3-form.png").arg(folder, arabic ? "ar" : "en").arg(width)));
            }
            // Editing a product with a picture and a stored box of 12.
            const QString png = QDir(pictures.path()).filePath("tea.png");
            QImage img(300, 200, QImage::Format_RGB32);
            img.fill(QColor(46, 125, 50));
            QVERIFY(img.save(png));
            // The product row refers to a picture in the image storage, so the temporary file is
            // imported first. value() throws if the import failed.
            const QString stored = ProductImageStorage::importFromPicker(png).value();
            // Both languages add their product to the same database, so each gets its own barcode.
            const QString id = _s->addProduct(arabic ? QStringLiteral("شاي") : QStringLiteral("Tea"), arabic ? "T-1" : "T-2", 24);
            QSqlDatabase db = _s->db();
            QSqlQuery q(db);
            q.prepare("UPDATE products SET unitName = ?, imagePath = ? WHERE id = ?");
            q.addBindValue(arabic ? QStringLiteral("قطعة") : QStringLiteral("piece"));
            q.addBindValue(stored);
            q.addBindValue(id);
            QVERIFY(q.exec());
            ProductSaleUnitInput box;
            box.unitName = arabic ? QStringLiteral("علبة") : QStringLiteral("box");
            box.toBaseFactor = 12;
            box.salePrice = 110;
            svc().catalog().replaceProductSaleUnits(id, {box});
            for (const int width : {600, 1280}) {
                // The row is read for each width, after the unit, the picture and the box have
                // been stored.
                auto d = open(AddProductDialogVariant::inventory, storedRow(id), std::nullopt, nullptr, width);
                QVERIFY(d->grab().save(
                    QStringLiteral("%1/editor-edit-%2-%3.png").arg(folder, arabic ? "ar" : "en").arg(width)));
                if (QWidget* form = d->findChild<QWidget*>("editorFormContent"))
                    QVERIFY(form->grab().save(
                        QStringLiteral("%1/editor-edit-%2-%3-form.png").arg(folder, arabic ? "ar" : "en").arg(width)));
            }
        }
    }
};

// Creates the QApplication and runs the private slots as tests. The class has Q_OBJECT inside a
// .cpp file, so the moc output has to be included below it.
QTEST_MAIN(TstAddProductDialog)
#include "tst_add_product_dialog.moc"
