// The products window as a user drives it: add a product with a box of 12
// pieces, a barcode and a photo through the product editor, find it by name
// and by barcode, and edit it without losing its packing.
#include "l10n/app_locale_state.h"
#include "catalog/ui/product_catalog_screen.h"
#include "domain/accounting_service.h"
#include "catalog/catalog_service.h"
#include "core/domain_context.h"
#include "inventory/inventory_service.h"
#include "support/catalog_test_scope.h"
#include "support/modal_script.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// Searches the whole tree below root by object name and by type, so a widget with the right name
// but another class counts as missing too. A miss ends the test program through qFatal, which is
// why callers use the result without a null check.
template <typename T>
T* child(QWidget* root, const QString& name) {
    auto* w = root->findChild<T*>(name);
    if (!w) {
        qFatal("no child %s", qPrintable(name));
    }
    return w;
}

// Empties the field with select-all and Backspace, then sends one key event per character.
// Validators, length limits and textEdited handlers therefore run as they do for a user; setText
// would not emit textEdited.
void typeInto(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

// A choice as the popup makes it: the index, then the signal the widget
// listens to.
void choose(QComboBox* combo, const QString& text, bool byText = false) {
    // MatchFixedString compares the whole text without regard to case. On a miss QVERIFY2 records
    // the failure and leaves only this helper.
    const int index = combo->findText(text, Qt::MatchFixedString);
    QVERIFY2(index >= 0, qPrintable(text));
    // setCurrentIndex alone does not emit activated or textActivated, which Qt keeps for user
    // interaction, so one of them is emitted by hand below.
    combo->setCurrentIndex(index);
    if (byText) {
        Q_EMIT combo->textActivated(combo->itemText(index));
    } else {
        Q_EMIT combo->activated(index);
    }
}

// Runs several short rounds because handling one event can queue another, such as a queued call
// that starts a zero timer. A single pass could return before the last one has run.
void settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(1);
    }
}

}  // namespace

class TstProductCatalogScreen : public QObject {
    Q_OBJECT
    std::unique_ptr<CatalogTestScope> _s;
    QTemporaryDir _pictures;
    AccountingService& svc() { return _s->service(); }

    // Writes a real PNG to disk, as the file dialog needs an existing file to accept. The format
    // follows from the .png suffix.
    QString picture() {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(QColor("#FB8C00"));
        const QString path = _pictures.filePath("juice.png");
        image.save(path);
        return path;
    }

private Q_SLOTS:
    // Runs before each test function, so each starts with its own scope and no products left by
    // another.
    void init() {
        _s = std::make_unique<CatalogTestScope>();
        svc().inventory().getDefaultWarehouseId();
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
    }
    // Runs after a failed test as well. The language belongs to a process-wide singleton, so it
    // has to be set again here; the screens are locals of the tests and are gone before the scope
    // is released.
    void cleanup() {
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        _s.reset();
    }

    void addFindAndEditABoxOfTwelve() {
        // choose() needs an entry that is already listed, so the unit is stored before the screen
        // and its editor are created.
        svc().catalog().addProductUnit(QStringLiteral("Carton"));
        const QString photo = picture();
        ProductCatalogScreen screen(svc());
        screen.resize(1280, 800);
        screen.show();
        settle();

        {
            // The steps are queued before the click that opens the editor, because that click
            // returns only after the modal dialogs have closed.
            ModalScript script;
            script.then("addProductDialog", [](QWidget* d) {
                settle();
                typeInto(child<QLineEdit>(d, "productName"), "Orange juice");
                typeInto(child<QLineEdit>(d, "productBarcode"), "629100000001");
                choose(child<QComboBox>(d, "unitsCombo"), "Carton");
                // Handles pending events first: the packing fields are looked up next, and child()
                // would end the run if they did not exist yet.
                settle();
                typeInto(child<QLineEdit>(d, "subUnitsOuterPrice"), "30");
                typeInto(child<QLineEdit>(d, "subUnitsOuterCost"), "24");
                typeInto(child<QLineEdit>(d, "subUnitsOuterQty"), "2");
                QTest::mouseClick(child<QAbstractButton>(d, "subUnitsAdd"), Qt::LeftButton);
                settle();
                // This combo is driven through textActivated, while unitsCombo above gets
                // activated with an index.
                choose(child<QComboBox>(d, "subUnitName_0"), "Piece", true);
                typeInto(child<QLineEdit>(d, "subUnitCount_0"), "12");
                settle();
                QTest::mouseClick(child<QAbstractButton>(d, "imageChooseButton"), Qt::LeftButton);
            });
            script.then("QFileDialog", [photo](QWidget* w) {
                // Typed into the dialog's file name field, then Enter.
                auto* name = w->findChild<QLineEdit*>("fileNameEdit");
                // fileNameEdit is the object name inside Qt's own file dialog widget. A native
                // platform dialog has no such child, and the step would stop here.
                QVERIFY(name);
                name->setText(photo);
                QTest::keyClick(name, Qt::Key_Return);
            });
            // Submitting is a step of its own because the file dialog has to close before the
            // editor can take input again.
            script.then("addProductDialog", [](QWidget* d) {
                settle();
                QTest::mouseClick(child<QPushButton>(d, "editorSubmit"), Qt::LeftButton);
            });
            QTest::mouseClick(child<QPushButton>(&screen, "catalogAddProduct"), Qt::LeftButton);
            QVERIFY(script.finished());
        }
        settle();

        const auto found = svc().catalog().findProductsByExactBarcode("629100000001", false);
        QCOMPARE(found.size(), size_t(1));
        const ProductRow product = found.front();
        const QString id = product.id;
        QCOMPARE(product.name, QStringLiteral("Orange juice"));
        QCOMPARE(product.unitName.value_or(QString()), QStringLiteral("Piece"));
        // Prices were typed per carton but are stored per piece: 30 / 12 = 2.5 for sale and 24 /
        // 12 = 2.0 for cost.
        QCOMPARE(product.salePrice, 2.5);
        QCOMPARE(product.costPrice, 2.0);
        // The product keeps a relative path under product_images/, not the temporary path that was
        // picked.
        QVERIFY(product.imagePath.value_or(QString()).startsWith("product_images/"));
        // Stock is counted in pieces: 2 cartons of 12 give 24.
        QCOMPARE(_s->qty(id, svc().inventory().getDefaultWarehouseId()), 24.0);
        // Only the carton is listed as a sale unit; the piece is the product's own unit and is not
        // repeated here.
        const auto units = svc().catalog().listProductSaleUnits(id);
        QCOMPARE(int(units.size()), 1);
        QCOMPARE(units[0].unitName, QStringLiteral("Carton"));
        QCOMPARE(units[0].toBaseFactor, 12.0);
        QCOMPARE(units[0].salePrice, std::optional<double>(30.0));

        // Found by name and by barcode from the search field.
        auto* search = child<QLineEdit>(&screen, "catalogSearch");
        // Lower case and only part of the name, so the search has to ignore case and match
        // fragments.
        typeInto(search, "orange");
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(int(screen.rows().size()), 1);
        QCOMPARE(screen.rows().front().id, id);
        typeInto(search, "629100000001");
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(int(screen.rows().size()), 1);
        // Enter ran the search only: no editor opened (the test would hang).
        QVERIFY(!QApplication::activeModalWidget());
        typeInto(search, "apple");
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(int(screen.rows().size()), 0);
        // Brings the product back into the list after the empty result, since the edit below
        // selects row 0.
        typeInto(search, "629100000001");
        QTest::keyClick(search, Qt::Key_Return);

        // Edit from the list: the packing comes back and survives the save.
        {
            ModalScript script;
            script.then("addProductDialog", [](QWidget* d) {
                settle();
                // The editor shows the outer unit as the main one, although the product row itself
                // stores Piece.
                QCOMPARE(child<QComboBox>(d, "unitsCombo")->currentText(), QStringLiteral("Carton"));
                QCOMPARE(child<QComboBox>(d, "subUnitName_0")->currentText(), QStringLiteral("Piece"));
                typeInto(child<QLineEdit>(d, "productName"), "Orange juice 1L");
                QTest::mouseClick(child<QPushButton>(d, "editorSubmit"), Qt::LeftButton);
            });
            auto* table = child<QTableWidget>(&screen, "catalogTable");
            table->selectRow(0);
            QTest::mouseClick(child<QPushButton>(&screen, "catalogEditProduct"), Qt::LeftButton);
            QVERIFY(script.finished());
        }
        const auto edited = svc().catalog().getProductById(id);
        QCOMPARE(edited->name, QStringLiteral("Orange juice 1L"));
        QCOMPARE(edited->unitName.value_or(QString()), QStringLiteral("Piece"));
        const auto keptUnits = svc().catalog().listProductSaleUnits(id);
        QCOMPARE(int(keptUnits.size()), 1);
        QCOMPARE(keptUnits[0].toBaseFactor, 12.0);
        // Saving with only the name changed must not book the opening quantity again, so stock
        // stays at 24 and not 48.
        QCOMPARE(_s->qty(id, svc().inventory().getDefaultWarehouseId()), 24.0);
        QCOMPARE(child<QTableWidget>(&screen, "catalogTable")->item(0, 0)->text(), QStringLiteral("Orange juice 1L"));
    }

    // No modal script is set up here: the click is expected to open nothing, and an editor that
    // did open would block the test.
    void cashierCannotAddProducts() {
        _s->signInAs(QStringLiteral("cashier"));
        if (svc().context().permissions().canManageProductsBasic()) {
            QSKIP("cashiers may manage products here");
        }
        ProductCatalogScreen screen(svc());
        screen.show();
        QTest::mouseClick(child<QPushButton>(&screen, "catalogAddProduct"), Qt::LeftButton);
        settle();
        QCOMPARE(_s->count("SELECT COUNT(*) FROM products"), 0);
    }
};

QTEST_MAIN(TstProductCatalogScreen)
#include "tst_product_catalog_screen.moc"
